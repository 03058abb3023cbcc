// Costs of the engine's music formats: IMA ADPCM WAV decoding (bytes of input a second), parsing a
// native music file of 30 segments, one playlist draw, and native music playing: three segments mixed,
// a state switch with its fades, a snapshot and a rewind.
#include "audio/qel/DecoderNative.h"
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

// Three moods of 48 kHz stereo music with half-second crossfades between any two.
std::string ThreeMoods(const char* format) {
    std::ostringstream d;
    d << "format " << format << " rate=48000 channels=2\n";
    for (int s = 0; s < 3; ++s)
        d << "segment m" << s << " tone=" << 440 + 110 * s << " seconds=20 cues=4800,900000\n";
    d << "rule cross type=0 sync=0 fade-in=0.5 fade-in-at=0.5 fade-out=0.5\n";
    for (int s = 0; s < 3; ++s)
        d << "playlist p" << s << " loops=-1\ngroup p" << s << " g passes=-1\nelement p" << s << " g m" << s
          << "\nstate m" << s << " p" << s << "\n";
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            d << "transition m" << a << " m" << b << (a == b ? "" : " rule=cross") << "\n";
    std::string bytes, error;
    BuildNativeFile(d.str(), ".", bytes, error);
    return bytes;
}

// One native cursor over a file in memory.
struct SNativePlay {
    SMemory memory;
    qel::QelPtr<qel::DecoderInterface> decoder;
    qel::DecoderNativeCursor* cursor;
    explicit SNativePlay(const std::string& bytes)
        : memory(bytes), decoder(qel::DecoderNativeFactory(nullptr)),
          cursor(static_cast<qel::DecoderNativeCursor*>(decoder->CreateNewCursor(memory.cursor))) {}
    ~SNativePlay() {
        decoder->DestroyCursor(cursor);
        decoder.reset();
        qel::QelNativeSubDecoder::Clean();
    }
};

const char* const kMoods[] = {"m0", "m1", "m2"};

// 1024 frames with three segments sounding: every request switches mood, so the oldest of three fades
// out as the dying one while the other two cross.
void BM_NativeThreeSegmentsPer1024Frames(benchmark::State& state) {
    const std::string bytes = ThreeMoods(state.range(0) ? "ima block-align=2048" : "pcm");
    SNativePlay play(bytes);
    std::vector<short> pcm(2048);
    int mood = 0, three = 0;
    for (auto _ : state) {
        play.cursor->SetInteractiveMusicState(kMoods[++mood % 3]);
        if (play.cursor->Decode(pcm.data(), 4096) != 4096)
            state.SkipWithError("the music stopped");
        three += play.cursor->GetSubDecoder()->GetSequence().active >= 2 ? 1 : 0;
        benchmark::DoNotOptimize(pcm.data());
    }
    state.counters["twoOrMoreAfter"] = three;
}
BENCHMARK(BM_NativeThreeSegmentsPer1024Frames)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A switch from one mood to another and its whole half-second crossfade, in requests of 1024 frames.
void BM_NativeStateSwitchWithFade(benchmark::State& state) {
    const std::string bytes = ThreeMoods("pcm");
    SNativePlay play(bytes);
    std::vector<short> pcm(2048);
    int mood = 0;
    for (auto _ : state) {
        play.cursor->SetInteractiveMusicState(kMoods[++mood % 3]);
        for (int i = 0; i < 24; ++i)
            play.cursor->Decode(pcm.data(), 4096);
        benchmark::DoNotOptimize(pcm.data());
    }
}
BENCHMARK(BM_NativeStateSwitchWithFade)->Unit(benchmark::kMicrosecond);

// A rewind by half of what may be rewound: the snapshot restored and the rest emulated; with the
// snapshot the next request takes.
void BM_NativeSnapshotAndRewind(benchmark::State& state) {
    const std::string bytes = ThreeMoods(state.range(0) ? "ima block-align=2048" : "pcm");
    SNativePlay play(bytes);
    std::vector<short> pcm(2048);
    for (int i = 0; i < 20; ++i)
        play.cursor->Decode(pcm.data(), 4096);
    play.cursor->SetInteractiveMusicState("m1");
    for (int i = 0; i < 40; ++i)
        play.cursor->Decode(pcm.data(), 4096);
    for (auto _ : state) {
        play.cursor->Rewind(play.cursor->GetRewindLimit() / 8 * 4);
        if (play.cursor->Decode(pcm.data(), 4096) != 4096)
            state.SkipWithError("the music stopped");
        benchmark::DoNotOptimize(pcm.data());
    }
}
BENCHMARK(BM_NativeSnapshotAndRewind)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
