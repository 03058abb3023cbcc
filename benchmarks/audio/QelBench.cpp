// Costs of the sound engine's reading side on the pack this build made: indexing the pack, looking a
// name up, a gate's read access beside three readers, and Ogg Vorbis decoding in times real time for a
// streamed music track and an effect held in memory.
#include "audio/qel/Decoders.h"
#include "audio/qel/FileSystem.h"
#include "audio/qel/QelThread.h"
#include "audio/qel/Streams.h"
#include "audio/qel/TrackReader.h"
#include "audio/qel/ZipReader.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kPack[] = ELEVEN_ASSETS_DIR "/sound.pack";

void DropLine(int, const char*) {}

// The file system with the built pack, as the game sets it up.
bool UsePack() {
    qel::QelSetLogSink(DropLine);
    // SetArchive reports success as 0, turned here into true. Callers drop the file system
    // instance when they are done with it.
    return qel::FileSystemInterface::GetInstance()->SetArchive(kPack, false, true, true) == 0;
}

void BM_PackIndex(benchmark::State& state) {
    qel::QelSetLogSink(DropLine);
    int members = 0;
    for (auto _ : state) {
        // Built and destroyed inside the loop, so each iteration opens and indexes the pack from
        // scratch.
        qel::CZipReader reader(kPack, false, true);
        members = reader.getFileCount();
        benchmark::DoNotOptimize(members);
    }
    state.counters["members"] = members;
    qel::FileSystemInterface::DestroyInstance();
}
BENCHMARK(BM_PackIndex)->Unit(benchmark::kMillisecond);

void BM_PackLookup(benchmark::State& state) {
    if (!UsePack()) {
        state.SkipWithError("no sound pack in the build's assets");
        return;
    }
    qel::CZipReader* pack = qel::FileSystemInterface::GetInstance()->GetArchive();
    int offset = 0, size = 0;
    // The archive was set up before the loop, so only the search by name is timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(pack->getFileInfo("vfx_match_score_3_hi.ogg", offset, size));
    qel::FileSystemInterface::DestroyInstance();
}
BENCHMARK(BM_PackLookup);

void BM_GateReadBesideThreeReaders(benchmark::State& state) {
    // The threads hold references to the gate and the stop flag, so both must outlive them; the
    // joins at the end see to that.
    qel::AccessController gate;
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            while (!stop.load()) {
                gate.GetReadAccess();
                // Yields while holding access, which makes it likely that the timed thread finds
                // other readers inside the gate.
                std::this_thread::yield();
                gate.ReleaseReadAccess();
            }
        });
    for (auto _ : state) {
        gate.GetReadAccess();
        gate.ReleaseReadAccess();
    }
    stop = true;
    for (std::thread& t : readers)
        t.join();
}
// Wall time, because a thread blocked at the gate uses no processor time and its wait would
// otherwise not show.
BENCHMARK(BM_GateReadBesideThreeReaders)->UseRealTime();

// Decodes a member whole per iteration; reports how many seconds of sound a second of CPU decodes.
void DecodeMember(benchmark::State& state, const char* name, bool streamed) {
    if (!UsePack()) {
        state.SkipWithError("no sound pack in the build's assets");
        return;
    }
    std::string bytes;
    // For the in-memory case the member's bytes are cut out of the pack by offset and size before
    // timing starts, so no file reading is counted.
    if (!streamed) {
        int offset = 0, size = 0;
        qel::FileSystemInterface::GetInstance()->GetArchive()->getFileInfo(name, offset, size);
        std::ifstream in(kPack, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        bytes = all.str().substr(static_cast<size_t>(offset), static_cast<size_t>(size));
    }
    std::vector<short> pcm;
    long long frames = 0;
    int rate = 1;
    for (auto _ : state) {
        // Emptied each time so that an iteration starts with no samples from the one before.
        pcm.clear();
        if (streamed) {
            qel::TrackParams params;
            qel::QelDecodeFile(name, pcm, params);
            frames = params.numSamples;
            rate = params.samplingRate;
        } else {
            qel::StreamMemoryBufferParams params{bytes.data(), static_cast<int>(bytes.size()), 0, 0};
            qel::StreamMemoryBuffer stream(&params);
            qel::StreamCursorInterface* cursor = stream.CreateNewCursor();
            qel::DecoderStbVorbis decoder;
            qel::DecoderCursorInterface* vorbis = decoder.CreateNewCursor(cursor);
            frames = qel::QelDecodeAll(*vorbis, pcm, 1 << 30);
            // Read while the cursor still exists; it is destroyed on the next line.
            rate = vorbis->GetTrackParams().samplingRate;
            // The decoder's cursor was made over the stream's cursor, so it goes first, and both
            // go before the decoder and stream leave scope.
            decoder.DestroyCursor(vorbis);
            stream.DestroyCursor(cursor);
        }
        benchmark::DoNotOptimize(pcm.data());
    }
    // Frames over rate is the seconds of sound in one iteration, which the flag multiplies by the
    // iterations and divides by the time. With 441000 frames at 44100 Hz, 10 seconds of sound,
    // decoded in 50 ms, the counter shows 200. A rate of 0 or less is replaced by 1 to keep the
    // division valid.
    state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(frames) / (rate > 0 ? rate : 1),
                                                       benchmark::Counter::kIsIterationInvariantRate);
    qel::FileSystemInterface::DestroyInstance();
}

// The streamed path goes through QelDecodeFile by name, so opening the member is part of each
// iteration, unlike in the effect benchmark below.
void BM_OggDecodeStreamedMusic(benchmark::State& state) { DecodeMember(state, "m_title.ogg", true); }
BENCHMARK(BM_OggDecodeStreamedMusic)->Unit(benchmark::kMillisecond);
void BM_OggDecodeEffectFromMemory(benchmark::State& state) { DecodeMember(state, "sfx_menu_confirm.ogg", false); }
BENCHMARK(BM_OggDecodeEffectFromMemory)->Unit(benchmark::kMicrosecond);

} // namespace
