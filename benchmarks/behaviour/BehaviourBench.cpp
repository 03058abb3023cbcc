// The command and state layers' share of a tick: UpdateState and UpdateCommand of all 22 players
// standing in Wait, and of the 20 outfielders running under RunTo orders, in a kind-0 match in open play;
// and the ball receivers' worst tick.
#include "benchmarks/behaviour/OpenPlay.h"

#include "match/Ball.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerCmdGetBall.h"
#include "match/behaviour/PlayerParams.h"

#include <benchmark/benchmark.h>

static void BM_WaitLayersTick(benchmark::State& state) {
    MatchSim::CRun run(OpenPlay());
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
    MatchSim::CRun run(OpenPlay());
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

// The receivers' worst tick: a cross in flight, both sides' receivers running GetBall on it (each one's
// re-analysis searches the 33 descent heights). Fresh: every tick as if the ball had just been kicked
// (the per-kick descent table rebuilt); Steady: the table kept from the previous tick.
static void GetBallLongBallTick(benchmark::State& state, bool fresh) {
    MatchSim::CRun run(OpenPlay());
    CTeamManager* teams = run.AI().GetTeamManager();
    CFootBall* ball = run.AI().GetBall();
    CPlayer& kicker = teams->GetTeam(0).m_players[4];
    CPlayer& home = teams->GetTeam(0).m_players[8];
    CPlayer& away = teams->GetTeam(1).m_players[5];
    M3DXVector3 at(-30700, 0, -10000);
    kicker.SetPosition(&at);
    at = M3DXVector3(10000, 0, 8000);
    home.SetPosition(&at);
    at = M3DXVector3(60000, 0, -40000);
    away.SetPosition(&at);
    for (CPlayer* p : {&home, &away}) {
        p->m_nWalkSpeed = 60;
        p->m_nRunSpeed = 150;
        p->m_nFastSpeed = 200;
    }
    ball->PutDownFootball(-30000, -10000);
    teams->Status().ballOwner = &kicker;
    ball->SetCapture(&kicker);
    ball->SetBallOutTo(FBS_CROSS, 12000, 6000, 60, 0, 0, 0, -1, -1);
    teams->Status().ballOwner = nullptr;
    ball->m_iCurFrame = ball->m_iPrevFrame = ball->GetFrameCount() / 4;
    teams->Status().expectedReceiver[0] = &home;
    teams->Status().expectedReceiver[1] = &away;
    home.SetCommand(PC_GET_BALL, nullptr);
    away.SetCommand(PC_GET_BALL, nullptr);
    auto* homeCmd = static_cast<CPlayerCmd_GetBall*>(home.GetPlayerCommand(PC_GET_BALL));
    auto* awayCmd = static_cast<CPlayerCmd_GetBall*>(away.GetPlayerCommand(PC_GET_BALL));
    for (auto _ : state) {
        if (fresh)
            ++ball->m_iKickCount;
        for (CPlayerCmd_GetBall* c : {homeCmd, awayCmd}) {
            c->SetStep(CPlayerCmd_GetBall::kRunLofted);
            c->UpdateCommand();
        }
        benchmark::DoNotOptimize(homeCmd->GetGoDest());
    }
}
static void BM_GetBallLongBallTickFresh(benchmark::State& state) { GetBallLongBallTick(state, true); }
static void BM_GetBallLongBallTickSteady(benchmark::State& state) { GetBallLongBallTick(state, false); }
BENCHMARK(BM_GetBallLongBallTickFresh);
BENCHMARK(BM_GetBallLongBallTickSteady);
