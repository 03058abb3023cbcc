// Fuzz target: arbitrary bytes read as a ".gtx" by each of the four readers and as a ".pvr" with every
// level expanded, and given to the PVRTC decoder directly. Nothing may crash or touch memory outside
// its buffers; the GL-free half of every image loader is exercised.
#include "core/MemoryStream.h"
#include "engine/image/GtxFile.h"
#include "engine/image/Image.h"
#include "engine/image/IndexedImage.h"
#include "engine/image/PvrFile.h"
#include "engine/image/Pvrtc.h"
#include "engine/image/RgbImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Larger pictures are only parsed, so that one input cannot take the fuzzer's time.
static constexpr size_t kLargestDecode = 1u << 20;

static void ReadGtx(std::vector<uint8_t>& bytes) {
    const int size = static_cast<int>(bytes.size());
    for (GtxReader reader : {GtxReader::GLImage, GtxReader::Texture, GtxReader::RgbImage, GtxReader::Indexed}) {
        CMemoryStream stream(bytes.data(), size);
        GtxImage file;
        if (!GtxFile::Read(stream, reader, "fuzz.gtx", file))
            continue;
        if (file.body.size() != static_cast<size_t>(file.layout.bodySize))
            __builtin_trap();
        GtxFile::ConvertPalette(file.body.data(), file.layout.paletteBytes / 2, 0xFFFE);
        GtxFile::FlipRows(file.body.data() + file.layout.paletteBytes, file.header.height, file.layout.pitch);
    }
    CMemoryStream rgbStream(bytes.data(), size);
    CRgbImage rgb(rgbStream, true, "fuzz.gtx");
    CMemoryStream indexedStream(bytes.data(), size);
    CIndexedImage indexed(indexedStream, "fuzz.gtx");
    indexed.SetPaletteColor(0x123456, 255);
    CMemoryStream maskStream(bytes.data(), size);
    indexed.LoadMaskBitmap(maskStream, "fuzz.gtx");
    CMemoryStream anyStream(bytes.data(), size);
    delete CImage::CreateImage(anyStream);
    CImage::GetImageType(anyStream);
}

static void ReadPvr(std::vector<uint8_t>& bytes) {
    CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    PvrHeader header;
    std::vector<uint8_t> data;
    if (!PvrFile::Read(stream, "fuzz.pvr", header, data))
        return;
    if (static_cast<size_t>(header.width) * header.height > kLargestDecode)
        return;
    std::vector<uint8_t> rgba;
    for (int level = 0; level < PvrFile::LevelCount(header); ++level) {
        if (!PvrFile::DecodeLevel(header, data, level, rgba))
            __builtin_trap();
    }
}

// The decoder on the bytes after three that choose the size and mode; data shorter than the level is refused.
static void Decode(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 3)
        return;
    int width = 1 << (bytes[0] % 10), height = 1 << (bytes[1] % 10);
    std::vector<uint8_t> data(bytes.begin() + 3, bytes.end());
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    bool decoded = PVRTCDecompress(data.data(), data.size(), bytes[2] & 1, width, height, rgba.data());
    if (decoded != (data.size() >= PvrtcLevelSize(width, height, bytes[2] & 1)))
        __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (16u << 20))
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    ReadGtx(bytes);
    ReadPvr(bytes);
    Decode(bytes);
    return 0;
}
