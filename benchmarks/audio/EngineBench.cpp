// Costs of the sound engine's core: one emitter tick with 32 looping emitters of the built pack's
// cues, and the synchronous first-play load of an effect from the pack (load and emitter creation).
#include "audio/qel/Engine.h"
#include "audio/qel/FileSystem.h"
#include "audio/qel/OutputDevice.h"
#include "benchmarks/support/SilentOutputDevice.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using BenchAudio::DropLine;
using BenchAudio::SilentOutputDevice;

// A core over the silent device and the built pack, ticked by the benchmark.
struct SCore {
    SCore() {
        qel::QelSetLogSink(DropLine);
        qel::QelSetOutputDevice(&device);
        core = qel::QelEngineInternal::GetQelEngineInternal();
        core->Initialize();
        core->RegisterDefaultTypes();
        qel::FileSystemInterface::GetInstance()->SetArchive(ELEVEN_ASSETS_DIR "/sound.pack", true, true, true);
    }
    ~SCore() {
        qel::QelDelete(core);
        qel::QelSetOutputDevice(nullptr);
    }
    SilentOutputDevice device;
    qel::QelEngineInternal* core;
};

void BM_EmitterTickOf32PlayingEmitters(benchmark::State& state) {
    SCore s;
    const char* cues[] = {"sfx_crowd_busy_loop.ogg", "m_title.ogg", "sfx_menu_confirm.ogg", "sfx_crowd_chant_cdalfamanova.ogg"};
    std::vector<qel::DataHandle> data;
    for (const char* cue : cues)
        data.push_back(qel::QelUtils::LoadDataSourceFromFile(cue, qel::kQelDecoderVorbis, 2));
    std::vector<qel::EmitterHandle> emitters;
    for (int i = 0; i < 32; ++i) {
        emitters.push_back(s.core->CreateEmitter(data[static_cast<size_t>(i) % data.size()], 0, nullptr));
        s.core->Play(emitters.back(), true, 0.0f);
    }
    s.core->UpdateSources();
    for (auto _ : state)
        s.core->UpdateEmitters(0.011f);
    emitters.clear();
    data.clear();
}
BENCHMARK(BM_EmitterTickOf32PlayingEmitters)->Unit(benchmark::kMicrosecond);

void BM_FirstPlayLoadOfAnEffect(benchmark::State& state) {
    SCore s;
    for (auto _ : state) {
        qel::DataHandle data = qel::QelUtils::LoadDataSourceFromFile("sfx_menu_confirm.ogg", qel::kQelDecoderVorbis, 2);
        qel::EmitterHandle emitter = s.core->CreateEmitter(data, 0, nullptr);
        benchmark::DoNotOptimize(emitter.GetId());
        state.PauseTiming();
        s.core->ReleaseDatasource(data);
        emitter = qel::EmitterHandle();
        data = qel::DataHandle();
        s.core->UpdateSources();
        s.core->UpdateSources();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPlayLoadOfAnEffect)->Unit(benchmark::kMillisecond);

} // namespace
