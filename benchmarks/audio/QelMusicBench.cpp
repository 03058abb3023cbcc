// Costs of the engine's music formats: IMA ADPCM WAV decoding (bytes of input a second), parsing a
// native music file of 30 segments, and one playlist draw.
#include "audio/qel/DecoderWav.h"
#include "audio/qel/NativeFile.h"
#include "audio/qel/Streams.h"
#include "tools/qeltool/NativeWriter.h"
#include "tools/qeltool/WavWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A memory stream and one cursor over bytes.
struct SMemory {
    qel::QelPtr<qel::StreamInterface> stream;
    qel::StreamCursorInterface* cursor;
    explicit SMemory(const std::string& bytes) {
        qel::StreamMemoryBufferParams params{bytes.data(), static_cast<int>(bytes.size()), 0, 0};
        stream.reset(qel::StreamMemoryBufferFactory(&params));
        cursor = stream->CreateNewCursor();
    }
    ~SMemory() { stream->DestroyCursor(cursor); }
};

void BM_ImaAdpcmWavDecode(benchmark::State& state) {
    SWavFixture f;
    f.formatTag = 17;
    f.channels = 2;
    f.frames = 22050 * 5;
    f.blockAlign = 2048;
    const std::string wav = MakeWavFixture(f);
    SMemory memory(wav);
    qel::DecoderMSWav decoder;
    qel::DecoderCursorInterface* cursor = decoder.CreateNewCursor(memory.cursor);
    std::vector<short> pcm(4096);
    for (auto _ : state) {
        cursor->Seek(0);
        while (cursor->Decode(pcm.data(), static_cast<int>(pcm.size() * 2)) > 0) {
        }
        benchmark::DoNotOptimize(pcm.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(wav.size()));
    decoder.DestroyCursor(cursor);
}
BENCHMARK(BM_ImaAdpcmWavDecode);

// 30 short segments with cues, five states and their playlists, all transitions ruled.
std::string ThirtySegments() {
    std::ostringstream d;
    d << "format ima rate=22050 channels=1 block-align=256\n";
    for (int s = 0; s < 30; ++s)
        d << "segment s" << s << " tone=" << 200 + 10 * s << " frames=1000 cues=100,800\n";
    d << "rule r type=0 sync=1 fade-in=0.1 fade-in-at=0.1 fade-out=0.2\n";
    for (int p = 0; p < 5; ++p) {
        d << "playlist p" << p << " loops=-1\ngroup p" << p << " g kind=random depth=-1 passes=-1\n";
        for (int e = 0; e < 6; ++e)
            d << "element p" << p << " g s" << 6 * p + e << " weight=" << e + 1 << "\n";
        d << "state p" << p << " p" << p << "\n";
    }
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b)
            d << "transition p" << a << " p" << b << " rule=r\n";
    std::string bytes, error;
    BuildNativeFile(d.str(), ".", bytes, error);
    return bytes;
}

void BM_NativeFileParse30Segments(benchmark::State& state) {
    const std::string bytes = ThirtySegments();
    SMemory memory(bytes);
    {
        qel::NativeFile file;
        if (!qel::ParseNativeFile(memory.cursor, file) || file.segments.size() != 30)
            state.SkipWithError("the 30-segment file does not parse");
    }
    for (auto _ : state) {
        qel::NativeFile file;
        benchmark::DoNotOptimize(qel::ParseNativeFile(memory.cursor, file));
    }
}
BENCHMARK(BM_NativeFileParse30Segments)->Unit(benchmark::kMicrosecond);

void BM_NativePlaylistDraw(benchmark::State& state) {
    const std::string bytes = ThirtySegments();
    SMemory memory(bytes);
    qel::NativeFile file;
    qel::ParseNativeFile(memory.cursor, file);
    srand(1);
    qel::NativePlaylistsManager play(file.playlists);
    for (auto _ : state)
        benchmark::DoNotOptimize(play.GetPlaylistElement(0, 0, 0));
}
BENCHMARK(BM_NativePlaylistDraw);

} // namespace
