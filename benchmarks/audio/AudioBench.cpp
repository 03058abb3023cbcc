// Costs of the sound manager in a match: one frame of Update with the crowd, the chant timer, a
// commentary sequence and ten effects over an engine double with a fixed emitter pool; and the
// commentary name lookups per call.
#include "audio/SoundCues.h"
#include "audio/SoundEngine.h"
#include "audio/SoundManager.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// An engine whose emitters play for a fixed number of frames; nothing is allocated after start-up.
class CPoolEngine : public ISoundEngine {
public:
    // The frame count is the engine's only clock: emitter ages, and with them the end of a sound,
    // move on only here. The benchmark calls it once per frame, after the manager's Update.
    void Tick() { ++m_frame; }

    bool SetArchive(const char*) override { return true; }
    // Handles count up from 0, so the -1 of an unused pool slot can't match a loaded source.
    int64_t LoadDataSource(const char*, int) override { return m_nextData++; }
    bool IsValid(int64_t) override { return true; }
    bool IsReady(int64_t) override { return true; }
    void ReleaseDataSource(int64_t) override {}
    float GetDuration(int64_t) override { return 2.0f; }
    // Scans the pool in slot order and stops once max handles are written. The return value is the
    // number written, and entries of out past it are left untouched.
    int GetEmitterHandles(int64_t data, int64_t* out, int max) override {
        int n = 0;
        for (int i = 0; i < kPool && n < max; ++i)
            if (m_pool[i].data == data && Live(i))
                out[n++] = i;
        return n;
    }
    // Slots are handed out in turn and the handle is the slot's index. After slot 127 comes slot 0
    // again, which is overwritten even if its emitter is still live.
    int64_t CreateEmitter(int64_t data) override {
        const int i = m_next;
        m_next = (m_next + 1) % kPool;
        m_pool[i] = {data, m_frame, false};
        return i;
    }
    void SetAutoKillAfterDone(int64_t, bool) override {}
    void Set3DEmitterParameterf(int64_t, int, float) override {}
    void SetGroup(int64_t, int) override {}
    bool IsAlive(int64_t e) override { return Live(static_cast<int>(e)); }
    // Live goes first because it rejects handles outside 0 to 127 before the pool is indexed. Play
    // and Stop index directly, so they need a handle that CreateEmitter gave out.
    bool IsPlaying(int64_t e) override { return Live(static_cast<int>(e)) && m_pool[e].playing; }
    void Play(int64_t e, bool, float) override { m_pool[e].playing = true; }
    void Stop(int64_t e, float) override { m_pool[e].playing = false; }
    void Resume(int64_t, float) override {}
    // Seconds since creation at 30 frames a second, not since Play: an emitter made 6 frames ago
    // reports 0.2.
    float GetPlayCursor(int64_t e) override { return static_cast<float>(m_frame - m_pool[e].start) / 30.0f; }
    void ReleaseEmitter(int64_t) override {}
    void StopAllEmitters(uint32_t, float) override {}
    void PauseAllEmitters(uint32_t, float) override {}
    void SetGroupGain(uint32_t, float, float) override {}
    void SetMasterGain(float, float) override {}

private:
    static constexpr int kPool = 128;
    static constexpr int kFrames = 12; // every emitter plays this many frames
    struct SEmitter {
        int64_t data = -1;
        int start = 0;
        bool playing = false;
    };
    // Age alone ends an emitter; Stop and ReleaseEmitter don't. One created at frame 5 is live
    // through frame 16 and gone at 17, when the difference reaches 12.
    bool Live(int i) const { return i >= 0 && i < kPool && m_pool[i].data >= 0 && m_frame - m_pool[i].start < kFrames; }
    std::array<SEmitter, kPool> m_pool{};
    int m_next = 0;
    int m_frame = 0;
    int64_t m_nextData = 0;
};

// A match in play, running, in the first half, with the ball in the other half.
class CPlayingHost : public ISoundHost {
public:
    int GetGameStateId() override { return 3; }
    int GetGameStatePhase() override { return 1; }
    int GetTrainingKind() override { return 0; }
    bool IsResumedMatch() override { return false; }
    bool IsHistoryChallenge() override { return false; }
    bool IsComputerOnlyMatch() override { return false; }
    int GetMultiplayerRole() override { return kNoMultiplayer; }
    bool GetMatch(SSoundMatch& out) override {
        out = SSoundMatch{};
        out.matchState = 1;
        out.period = 1;
        out.clock = 12000 * 30;
        out.homeTeamId = 171;
        out.ballX = 4000;
        return true;
    }
};

void BM_SoundManagerMatchFrame(benchmark::State& state) {
    CPlayingHost host;
    CSoundManager sound;
    auto engine = std::make_unique<CPoolEngine>();
    // Taken before the move below, which hands ownership to the manager; the loop still needs the
    // pool to tick it.
    CPoolEngine* pool = engine.get();
    sound.SetEngine(std::move(engine));
    sound.SetHost(&host);
    sound.SetVolume(66);
    sound.Initialize(true);
    sound.StartBankBGM();
    const std::vector<int> sequence = {4749, 4883, 4750};
    int effect = 0;
    for (auto _ : state) {
        // Started again as soon as it has ended, so that the measured frames keep a sequence
        // running.
        if (!sound.IsSequenceActive())
            sound.PlayConcat(sequence, false);
        for (int i = 0; i < 10; ++i) {
            // Walks cues 8 to 28 without a pause between frames: the first frame plays 8 to 17,
            // the second 18 to 27, the third 28 and then 8 to 16.
            sound.PlaySFX(8 + effect, 0, 0);
            effect = (effect + 1) % 21;
        }
        sound.Update(0);
        pool->Tick();
    }
    state.SetLabel("one frame: sequence step, crowd, chant timer, ten effects");
}
BENCHMARK(BM_SoundManagerMatchFrame);

// Names as the match would pass them: every key of the tables in a readable spelling, and misses.
std::vector<std::string> TeamNames() {
    // A sample of every fifth row, then two names added so that failed lookups are timed as well.
    std::vector<std::string> names;
    for (int r = 0; r < kTeamNameRows; r += 5)
        names.emplace_back(kcTeamNameList[r]);
    names.emplace_back("No Such Club");
    names.emplace_back("9 digits first");
    return names;
}

std::vector<std::string> FootballerNames() {
    std::vector<std::string> names;
    for (int r = 0; r < kNameRows; r += 3)
        names.emplace_back(kcNameList[r]);
    names.emplace_back("A. Nobody-Here"); // a miss
    return names;
}

void BM_FindTeamSound(benchmark::State& state) {
    const std::vector<std::string> names = TeamNames();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CSoundManager::FindTeamSound(names[i].c_str(), 1));
        // One name per iteration, back to the first after the last, so the reported time is a mean
        // over hits and misses. The list is never empty, since the builder adds its misses
        // whatever the table holds.
        i = i + 1 == names.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_FindTeamSound);

void BM_FindSoundIndex(benchmark::State& state) {
    const std::vector<std::string> names = FootballerNames();
    size_t i = 0;
    for (auto _ : state) {
        int count = 0;
        benchmark::DoNotOptimize(CSoundManager::FindSoundIndex(names[i].c_str(), count));
        i = i + 1 == names.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_FindSoundIndex);

} // namespace
