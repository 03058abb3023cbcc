// The command and state layers' share of a tick: UpdateState and UpdateCommand of all 22 players
// standing in Wait, and of the 20 outfielders running under RunTo orders, in a kind-0 match in open play.
#include "tools/matchsim/MatchSim.h"

#include "match/Player.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include <benchmark/benchmark.h>

static void BM_WaitLayersTick(benchmark::State& state) {
    MatchSim::Options o;
    o.kind = 0;
    o.inPlay = true;
    o.teamAI = false;
    MatchSim::CRun run(o);
    CTeamManager* teams = run.AI().GetTeamManager();
    for (int t = 0; t < 2; ++t)
        for (CPlayer& p : teams->GetTeam(t).m_players) {
            p.SetAvailable(1);
            p.SetCommand(PC_WAIT, nullptr);
            p.SetState(PS_WAIT, nullptr);
        }
    for (auto _ : state) {
        for (int t = 0; t < 2; ++t)
            for (CPlayer& p : teams->GetTeam(t).m_players) {
                p.UpdateState();
                p.UpdateCommand();
            }
        benchmark::DoNotOptimize(teams->GetTeam(1).m_players[10].GetBehavior());
    }
}
BENCHMARK(BM_WaitLayersTick);

// RunTo's share of a tick: UpdateState and UpdateCommand of the 20 outfielders, each under a RunTo
// order toward a point of a fixed table (no pools: the run parameters stay as ordered). The players are
// not moved, so every iteration is a tick in the middle of the same runs.
static void BM_RunToLayersTick(benchmark::State& state) {
    MatchSim::Options o;
    o.kind = 0;
    o.inPlay = true;
    o.teamAI = false;
    MatchSim::CRun run(o);
    CTeamManager* teams = run.AI().GetTeamManager();
    static constexpr int kPoints[10][2] = {{60000, 20000},  {-50000, 30000}, {40000, -40000}, {-30000, -20000},
                                           {20000, 50000},  {-70000, 0},     {10000, -60000}, {80000, 10000},
                                           {-20000, 60000}, {0, -70000}};
    for (int t = 0; t < 2; ++t)
        for (int s = 1; s < CTeam::kPlayers; ++s) {
            CPlayer& p = teams->GetTeam(t).m_players[s];
            p.SetAvailable(1);
            p.UpdatePlayerRunSpeeds();
            _Cmd_Param_RunTo order{};
            order.iRunKind = s % 3 == 0 ? 1 : 0;
            order.iSpeed = s % 3 == 0 ? p.GetRunSpeed() : s % 4;
            order.bFaceRun = s % 5 == 0 ? 0 : 1;
            order.vDest = M3DXVector3(kPoints[s - 1][0], 0, kPoints[s - 1][1]);
            Orders::SetCommand<PC_RUN_TO>(p, order);
            p.UpdateCommand();
        }
    for (auto _ : state) {
        for (int t = 0; t < 2; ++t)
            for (int s = 1; s < CTeam::kPlayers; ++s) {
                CPlayer& p = teams->GetTeam(t).m_players[s];
                p.UpdateState();
                p.UpdateCommand();
            }
        benchmark::DoNotOptimize(teams->GetTeam(1).m_players[10].m_vVelocity);
    }
    int running = 0;
    for (int t = 0; t < 2; ++t)
        for (int s = 1; s < CTeam::kPlayers; ++s)
            running += teams->GetTeam(t).m_players[s].GetStateId() == PS_RUN_TO ? 1 : 0;
    state.counters["running"] = running;
}
BENCHMARK(BM_RunToLayersTick);
