// The match's host tick (CAIManager::Update of a kind-0 match in open play) with its median and 99th
// percentile per tick, one NewMatch on a built AI manager, and the match flow: its per-tick cost in
// open play (set-piece update, clock, officials' pool) and one restart with its takers and wall.
#include "tools/matchsim/MatchSim.h"

#include "benchmarks/support/BuildResPak.h"

#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

MatchSim::Options InPlay() {
    MatchSim::Options o;
    o.kind = 0;
    o.inPlay = true;
    return o;
}

} // namespace

// Times each iteration's tick; `before` runs ahead of it, outside the single ticks' times (it is rare and
// cheap, so the iteration's own time is left running). The counters give the median and the 99th
// percentile of single ticks.
template <class Before> void TimeTicks(benchmark::State& state, MatchSim::CRun& run, Before before) {
    std::vector<double> ticks;
    ticks.reserve(1 << 20);
    for (auto _ : state) {
        before();
        const auto start = std::chrono::steady_clock::now();
        run.Tick();
        const auto end = std::chrono::steady_clock::now();
        if (ticks.size() < ticks.capacity())
            ticks.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    if (ticks.empty())
        return;
    std::sort(ticks.begin(), ticks.end());
    state.counters["median_us"] = ticks[ticks.size() / 2];
    state.counters["p99_us"] = ticks[std::min(ticks.size() - 1, ticks.size() * 99 / 100)];
}

// Each iteration is one tick of open play.
static void BM_HostTick(benchmark::State& state) {
    // The team AI plays from the build's AI data, as in the game.
    if (!OpenBuildResPak(ELEVEN_ASSETS_DIR)) {
        state.SkipWithError("res.pak of the build cannot be opened");
        return;
    }
    MatchSim::CRun run(InPlay());
    TimeTicks(state, run, [] {});
}
BENCHMARK(BM_HostTick);

static void BM_NewMatch(benchmark::State& state) {
    MatchSim::CRun run(InPlay());
    CDevice* device = run.AI().GetDevice();
    for (auto _ : state) {
        device->NewMatch(AI_NORMAL, false);
        benchmark::DoNotOptimize(device->IsMatchReady());
    }
}
BENCHMARK(BM_NewMatch);

static void BM_FlowOpenPlayTick(benchmark::State& state) {
    MatchSim::CRun run(InPlay());
    CTeamManager* tm = run.AI().GetTeamManager();
    for (auto _ : state) {
        // Keep the first half running: the clock never reaches its end.
        if (tm->Status().clock > 500000u)
            tm->Status().clock = 0;
        tm->UpdatePlacement();
        tm->UpdateMatchTime();
        tm->UpdateRefereePool();
        benchmark::DoNotOptimize(tm->Status().clock);
    }
}
BENCHMARK(BM_FlowOpenPlayTick);

// One iteration: a free kick 30 m out (both teams' phase change), its set-up (taker and wall) and
// the return to open play.
static void BM_FlowRestart(benchmark::State& state) {
    MatchSim::CRun run(InPlay());
    CTeamManager* tm = run.AI().GetTeamManager();
    for (auto _ : state) {
        tm->SetMatchState(MS_FOULFREEKICK, &tm->GetTeam(0), 58368, 0);
        tm->SetPlacementState(3);
        tm->Roles().taker = nullptr;
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
        benchmark::DoNotOptimize(tm->Roles().wallSize);
    }
}
BENCHMARK(BM_FlowRestart);

// The whole tick during a stoppage: a throw-in from its reaction through the staged set piece until the
// throw, started again (untimed) whenever play resumes; median and 99th percentile of single ticks.
static void BM_StoppageTick(benchmark::State& state) {
    if (!OpenBuildResPak(ELEVEN_ASSETS_DIR)) {
        state.SkipWithError("res.pak of the build cannot be opened");
        return;
    }
    MatchSim::CRun run(InPlay());
    CTeamManager* tm = run.AI().GetTeamManager();
    TimeTicks(state, run, [&] {
        if (tm->GetMatchState() == MS_PLAY)
            tm->SetMatchState(MS_THROWIN, &tm->GetTeam(0), 20000, -86016);
    });
}
BENCHMARK(BM_StoppageTick);

// Both sides' reaction placements for one tick of a stoppage's first step (22 members standing).
static void BM_ReactionPlacement(benchmark::State& state) {
    MatchSim::CRun run(InPlay());
    CTeamManager* tm = run.AI().GetTeamManager();
    tm->SetMatchState(MS_GOALKICK, &tm->GetTeam(0), -130000, 20000);
    CAIPool* reaction[2] = {tm->GetTeam(0).GetPool(POOL_EMOTION), tm->GetTeam(1).GetPool(POOL_EMOTION)};
    int n = 0;
    for (auto _ : state) {
        reaction[0]->Update();
        reaction[1]->Update();
        // Before the reaction's 50 frames are up, start it again (untimed).
        if (++n == 40) {
            state.PauseTiming();
            n = 0;
            tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
            tm->SetMatchState(MS_GOALKICK, &tm->GetTeam(0), -130000, 20000);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ReactionPlacement);
