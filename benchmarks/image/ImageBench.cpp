// Image costs: expanding a 1024 x 1024 PVRTC level to RGBA (the ".pvr" load's main work), and loading a
// 512 x 512 ".gtx" from a zlib pack into a GL texture on the offscreen display, as a state's loader does.
#include "core/MemoryStream.h"
#include "core/ResFile.h"
#include "core/ResFileWriter.h"
#include "core/ResourceManager.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/image/GtxFile.h"
#include "engine/image/Pvrtc.h"
#include "engine/texture/M3DTexture2.h"
#include "platform/Screen.h"

#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A colourful picture with smooth areas and edges, as textures have.
std::vector<uint8_t> Picture(int side) {
    // Four bytes a pixel in R, G, B, A order, rows from y = 0 with no padding, so the byte offset
    // of a pixel is (y * side + x) * 4.
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * side + x) * 4];
            // The sine keeps this within 1 to 255, so the cast cannot wrap.
            p[0] = static_cast<uint8_t>(128 + 127 * std::sin(x * 0.05));
            // Bits 6 and 7 of x ^ y make hard-edged 64-pixel blocks: x = 70, y = 10 gives 76,
            // which has bit 6 set, so 200; x = 70, y = 100 gives 34, so 40.
            p[1] = static_cast<uint8_t>((x ^ y) & 0xC0 ? 200 : 40);
            p[2] = static_cast<uint8_t>(y * 255 / side);
            p[3] = 255;
        }
    }
    return rgba;
}

void BM_PvrtcDecode(benchmark::State& state) {
    const int side = 1024;
    const bool twoBit = state.range(0) == 2;
    std::vector<uint8_t> data(PvrtcLevelSize(side, side, twoBit));
    // Compressing happens before the loop, so only decoding is timed; the temporary picture lives
    // until this call returns.
    PvrtcCompress(Picture(side).data(), side, side, twoBit, data.data());
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
    for (auto _ : state) {
        PVRTCDecompress(data.data(), data.size(), twoBit, side, side, rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
    // The total is in millions of pixels, about 1.05 an iteration, and kIsRate divides it by the
    // measured time.
    state.counters["MPixel/s"] =
        benchmark::Counter(static_cast<double>(side) * side * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PvrtcDecode)->Arg(4)->Arg(2)->Unit(benchmark::kMillisecond);

// A 512 x 512 ".gtx" in 5-6-5 (range 0) or 8-8-8-8 (range 1).
std::vector<uint8_t> Gtx512(bool rgba8) {
    const int side = 512;
    std::vector<uint8_t> picture = Picture(side);
    TextureHeader header;
    header.format = rgba8 ? GL_RGBA : GL_RGB;
    header.type = rgba8 ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT_5_6_5;
    header.width = header.height = side;
    std::vector<uint8_t> body;
    if (rgba8) {
        body = picture;
    } else {
        for (size_t i = 0; i < picture.size(); i += 4) {
            // Keeps the top 5, 6 and 5 bits and drops alpha. The pixel at 0, 0 is 128, 40, 0: 16
            // << 11 | 10 << 5 | 0 = 0x8140, stored low byte first as 40 81.
            int v = (picture[i] >> 3) << 11 | (picture[i + 1] >> 2) << 5 | picture[i + 2] >> 3;
            body.push_back(static_cast<uint8_t>(v));
            body.push_back(static_cast<uint8_t>(v >> 8));
        }
    }
    std::vector<uint8_t> file(TextureHeader::kSize + body.size());
    CMemoryStream out(file.data(), static_cast<int>(file.size()));
    GtxFile::Write(out, header, body.data(), static_cast<int>(body.size()));
    return file;
}

void BM_LoadGtx512FromPack(benchmark::State& state) {
    // The display comes before the GL context, and a failure returns while there is still nothing
    // to tear down.
    if (!Screen::instance().init()) {
        state.SkipWithError("no offscreen display");
        return;
    }
    g_pGL = new OpenGLES::OpenGLES1::OpenGLES11Context();
    CResFileWriter writer(1);
    std::string error;
    writer.Add("Texture\\Bench.gtx", Gtx512(state.range(0) == 1), error);
    // Room to spare: the larger picture is 1 MiB before packing. The buffer is cut to the written
    // length below, so the reader's stream ends where the pack does.
    std::vector<uint8_t> pack(4 << 20);
    CMemoryStream out(pack.data(), static_cast<int>(pack.size()));
    writer.Write(out, error);
    pack.resize(static_cast<size_t>(out.GetPosition()));
    CResFile res;
    res.OpenStream(new CMemoryStream(pack.data(), static_cast<int>(pack.size())), "bench.pak");
    CResourceManager manager;
    manager.AddResFile(&res, 1);
    CResourceManager::SetCurrent(&manager);

    for (auto _ : state) {
        CM3DTexture2 texture("Texture\\Bench.gtx", false, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, false);
        // Waits for GL to complete its work, so the upload counts in the iteration that issued it.
        g_pGL->glFinish();
        if (texture.IsMissing())
            state.SkipWithError("texture did not load");
    }
    state.counters["textures/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Teardown runs in reverse: the global manager pointer is cleared before the local manager
    // dies, and the context goes before its display. Each texture has already been destroyed at
    // the end of its iteration, while g_pGL was still valid.
    CResourceManager::SetCurrent(nullptr);
    delete g_pGL;
    g_pGL = nullptr;
    Screen::instance().destroy();
}
BENCHMARK(BM_LoadGtx512FromPack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
