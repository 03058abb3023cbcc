// The team AI of a match in open play on the build's AI data: both teams' AI cycles with the per-tick
// match information, the attacking side's support assignment with both support pools, the worst restart
// cell search (16 rings for 10 players), and one tick of the 20 outfielders running to their formation
// places.
#include "tools/matchsim/MatchSim.h"

#include "match/Device.h"
#include "match/FormationPool.h"
#include "match/SupportPool.h"
#include "match/TeamManager.h"

#include "benchmarks/support/BuildResPak.h"

#include <benchmark/benchmark.h>

namespace {

// res.pak of this build, current for the whole program (the device reads its AI data from it).
bool Ready() { return OpenBuildResPak(ELEVEN_ASSETS_DIR); }

MatchSim::Options InPlay(int ballX, int ballZ) {
    MatchSim::Options o;
    o.kind = 0;
    o.inPlay = true;
    o.holdBall = true;
    o.holdX = ballX;
    o.holdZ = ballZ;
    return o;
}

} // namespace

// UpdateInfo and both UpdateTeamAI calls of one tick, the ball held in midfield.
static void BM_TeamAICycleAndUpdateInfo(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("res.pak of the build cannot be opened");
        return;
    }
    MatchSim::CRun run(InPlay(20000, 10000));
    for (int t = 0; t < 300; ++t)
        run.Tick();
    CTeamManager* tm = run.AI().GetTeamManager();
    for (auto _ : state) {
        tm->UpdateInfo();
        tm->GetTeam(0).UpdateTeamAI();
        tm->GetTeam(1).UpdateTeamAI();
    }
}
BENCHMARK(BM_TeamAICycleAndUpdateInfo);

// One tick's support work of both teams while one of them attacks with the ball at a player's feet: the
// support assignment (occupancy grid, candidates, runners and close supporter) and the support pools'
// updates (targets, searches, commands).
static void BM_SupportAssignmentAndPool(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("res.pak of the build cannot be opened");
        return;
    }
    MatchSim::Options o;
    o.kind = 0;
    o.inPlay = true;
    MatchSim::CRun run(o);
    CTeamManager* tm = run.AI().GetTeamManager();
    for (int t = 0; t < 20000; ++t) {
        run.Tick();
        if (t > 300 && tm->Status().ballOwner && tm->GetTeam(0).GetSupportPool()->GetCount() +
                                                         tm->GetTeam(1).GetSupportPool()->GetCount() >= 2)
            break;
    }
    if (!tm->Status().ballOwner) {
        state.SkipWithError("no ball owner in open play");
        return;
    }
    for (auto _ : state)
        for (int t = 0; t < 2; ++t) {
            CTeam& team = tm->GetTeam(t);
            team.AssignSupportPlayerEX();
            team.GetSupportPool()->Update();
        }
    state.counters["supporters"] =
        tm->GetTeam(0).GetSupportPool()->GetCount() + tm->GetTeam(1).GetSupportPool()->GetCount();
}
BENCHMARK(BM_SupportAssignmentAndPool);

// A restart's placement: every cell within 15 rings reserved, so each of 10 players searches 16 rings.
static void BM_SelectPositionSixteenRings(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("res.pak of the build cannot be opened");
        return;
    }
    MatchSim::CRun run(InPlay(0, 0));
    CTeamManager* tm = run.AI().GetTeamManager();
    tm->Status().matchState = MS_KICKOFF;
    CTeam& team = tm->GetTeam(0);
    CAIPool* pool = team.GetPool(POOL_KICK_OFF);
    for (auto _ : state) {
        for (int s = 1; s <= 10; ++s) {
            state.PauseTiming();
            team.ClearPositionGrid();
            for (int x = -16; x <= 16; ++x)
                for (int z = -10; z <= 10; ++z)
                    *team.PositionGridCell(x, z) = 1;
            const M3DXVector3 at{0, 0, 0};
            team.m_players[s].SetPosition(&at);
            state.ResumeTiming();
            pool->SelectPosition(&team.m_players[s], 0);
        }
    }
}
BENCHMARK(BM_SelectPositionSixteenRings);

// One host tick while all 20 outfielders run to their formation places after a restart far away.
static void BM_TickTwentyRunningToFormation(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("res.pak of the build cannot be opened");
        return;
    }
    MatchSim::CRun run(InPlay(100000, -60000));
    for (auto _ : state) {
        state.PauseTiming();
        CTeamManager* tm = run.AI().GetTeamManager();
        for (int t = 0; t < 2; ++t)
            for (int s = 1; s < 11; ++s) {
                const M3DXVector3 far{t ? 120000 : -120000, 0, 70000 - 14000 * s};
                tm->GetTeam(t).m_players[s].SetPosition(&far);
            }
        run.Tick();
        state.ResumeTiming();
        run.Tick();
    }
}
BENCHMARK(BM_TickTwentyRunningToFormation);
