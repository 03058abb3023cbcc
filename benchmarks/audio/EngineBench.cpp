// Costs of the sound engine's core: one emitter tick with 32 looping emitters of the built pack's
// cues, the synchronous first-play load of an effect from the pack (load and emitter creation); and,
// with the engine's own threads over a device that pulls in real time, a match's sound load as a share
// of one core and the time from playing an effect to its first sample in the device's buffer.
#include "audio/qel/Engine.h"
#include "audio/qel/FileSystem.h"
#include "audio/qel/OutputDevice.h"
#include "audio/SoundCues.h"
#include "benchmarks/support/SilentOutputDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <string>
#include <thread>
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

// A cue asked for again and again with a bound of three voices (its own priority bank, the oldest
// giving way): each play past the bound stops the oldest voice and admits the new one; an emitter tick
// follows, as in the game, which drops the stopped ones.
void BM_PlayOneCueBeyondItsBound(benchmark::State& state) {
    SCore s;
    qel::DataHandle data = qel::QelUtils::LoadDataSourceFromFile("sfx_crowd_busy_loop.ogg", qel::kQelDecoderVorbis, 2);
    const int bank = s.core->AddPriorityBank(-INT_MAX, 3, qel::kQelEvictOldest);
    s.core->SetPriorityBankId(data, bank);
    s.core->UpdateSources();
    for (auto _ : state) {
        qel::EmitterHandle e = s.core->CreateEmitter(data, 0, nullptr);
        s.core->SetAutoKillAfterDone(e, true);
        s.core->Play(e, false, 0.0f);
        s.core->UpdateEmitters(0.011f);
    }
    data = qel::DataHandle();
}
BENCHMARK(BM_PlayOneCueBeyondItsBound)->Unit(benchmark::kMicrosecond);

using Clock = std::chrono::steady_clock;

// A device that calls the fill function from its own thread every fragment, at the pace of the rate,
// and notes when a block first carries sound after Arm.
class CPacedDevice final : public qel::QelOutputDevice {
public:
    bool Open(int rate, int fragmentFrames, qel::QelFillFunction fill, void* user) override {
        m_rate = rate, m_frames = fragmentFrames, m_fill = fill, m_user = user;
        m_running = true;
        m_thread = std::thread([this] { Run(); });
        return true;
    }
    void Pause() override { m_paused = true; }
    void Resume() override { m_paused = false; }
    void Close() override {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    const char* GetError() override { return ""; }
    // From now, the time of the first block with a sample other than 0 is kept.
    void Arm() {
        m_heard = false;
        m_armed = true;
    }
    bool Heard(Clock::time_point& at) const {
        if (!m_heard)
            return false;
        at = m_heardAt;
        return true;
    }
    double CpuSeconds() const { return m_cpuSeconds; }

private:
    void Run() {
        std::vector<short> block(static_cast<size_t>(2 * m_frames));
        const auto period = std::chrono::nanoseconds(1000000000LL * m_frames / m_rate);
        auto next = Clock::now();
        while (m_running) {
            next += period;
            std::this_thread::sleep_until(next);
            if (m_paused)
                continue;
            m_fill(m_user, block.data(), m_frames);
            if (m_armed)
                for (short v : block)
                    if (v != 0) {
                        m_heardAt = Clock::now();
                        m_armed = false;
                        m_heard = true;
                        break;
                    }
            timespec cpu{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
            m_cpuSeconds = static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9;
        }
    }
    int m_rate = 48000, m_frames = 1024;
    qel::QelFillFunction m_fill = nullptr;
    void* m_user = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_running{false}, m_paused{true}, m_armed{false}, m_heard{false};
    Clock::time_point m_heardAt;
    std::atomic<double> m_cpuSeconds{0};
};

// Seconds of processor time the engine's update threads have run, from the system's per-thread
// accounting (the two share the name the engine gives them, cut by the system to 15 characters).
double EngineThreadSeconds() {
    double total = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return 0;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string dir = std::string("/proc/self/task/") + entry->d_name;
        char name[32] = {};
        if (FILE* comm = std::fopen((dir + "/comm").c_str(), "r")) {
            if (!std::fgets(name, sizeof name, comm))
                name[0] = '\0';
            std::fclose(comm);
        }
        if (std::strncmp(name, "QelEngine::", 11) != 0)
            continue;
        unsigned long long runNs = 0;
        if (FILE* stat = std::fopen((dir + "/schedstat").c_str(), "r")) {
            if (std::fscanf(stat, "%llu", &runNs) != 1)
                runNs = 0;
            std::fclose(stat);
        }
        total += static_cast<double>(runNs) * 1e-9;
    }
    closedir(tasks);
    return total;
}

// The engine as the game runs it: its two threads, the paced device, the built pack.
struct SThreadedEngine {
    SThreadedEngine() {
        qel::QelSetLogSink(DropLine);
        qel::QelSetOutputDevice(&device);
        engine = qel::QelEngine::GetQelEngine();
        engine->Initialize();
        core = engine->Internal();
        qel::FileSystemInterface::GetInstance()->SetArchive(ELEVEN_ASSETS_DIR "/sound.pack", true, true, true);
    }
    ~SThreadedEngine() {
        qel::QelEngine::DestroyQelEngine();
        qel::QelSetOutputDevice(nullptr);
    }
    qel::DataHandle Load(int cue) {
        return qel::QelUtils::LoadDataSourceFromFile((std::string(kcSFXFiles[cue]) + ".ogg").c_str(),
                                                     qel::kQelDecoderVorbis, 2);
    }
    CPacedDevice device;
    qel::QelEngine* engine = nullptr;
    qel::QelEngineInternal* core = nullptr;
};

// A match's sound for three seconds: the crowd loop, music and a commentary clip looping, and ten
// effects a second (each a new emitter left to die at its end). The counters give the engine's two
// threads and the device's mixing as a share of one core.
void BM_MatchSoundLoadShareOfACore(benchmark::State& state) {
    SThreadedEngine s;
    std::vector<qel::DataHandle> loops = {s.Load(SoundCue::kBusyLoop), s.Load(0), s.Load(4878)};
    std::vector<qel::DataHandle> effects;
    for (int cue = 8; cue <= 28; ++cue)
        effects.push_back(s.Load(cue));
    std::vector<qel::EmitterHandle> playing;
    for (qel::DataHandle& d : loops) {
        playing.push_back(s.core->CreateEmitter(d, 0, nullptr));
        s.core->Play(playing.back(), true, 0.0f);
    }
    double enginePct = 0, devicePct = 0;
    for (auto _ : state) {
        const double engine0 = EngineThreadSeconds(), device0 = s.device.CpuSeconds();
        const auto start = Clock::now();
        for (int i = 0; i < 30; ++i) {
            qel::EmitterHandle e = s.core->CreateEmitter(effects[static_cast<size_t>(i) % effects.size()], 0, nullptr);
            s.core->SetAutoKillAfterDone(e, true);
            s.core->Play(e, false, 0.0f);
            std::this_thread::sleep_until(start + std::chrono::milliseconds(100 * (i + 1)));
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        enginePct = 100 * (EngineThreadSeconds() - engine0) / wall;
        devicePct = 100 * (s.device.CpuSeconds() - device0) / wall;
        state.SetIterationTime(wall);
    }
    state.counters["engine_threads_pct"] = enginePct;
    state.counters["device_mixing_pct"] = devicePct;
    state.counters["all_pct_of_a_core"] = enginePct + devicePct;
    playing.clear();
}
BENCHMARK(BM_MatchSoundLoadShareOfACore)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

// From playing an effect (emitter creation and Play, its data source loaded) to the device's first
// block that carries it, over silence; twenty plays, 150 ms apart. The time is the mean; the counter
// the longest.
void BM_PlayToFirstSampleInTheDevice(benchmark::State& state) {
    SThreadedEngine s;
    qel::DataHandle click = s.Load(SoundCue::kMenuResume);
    double longest = 0;
    for (auto _ : state) {
        s.device.Arm();
        const auto start = Clock::now();
        qel::EmitterHandle e = s.core->CreateEmitter(click, 0, nullptr);
        s.core->Play(e, false, 0.0f);
        Clock::time_point heard;
        while (!s.device.Heard(heard) && Clock::now() - start < std::chrono::milliseconds(500))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const double latency = std::chrono::duration<double>(heard - start).count();
        state.SetIterationTime(latency > 0 ? latency : 0.5);
        longest = std::max(longest, latency);
        s.core->Stop(e, 0.0f);
        e = qel::EmitterHandle();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    state.counters["longest_ms"] = 1000 * longest;
}
BENCHMARK(BM_PlayToFirstSampleInTheDevice)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
