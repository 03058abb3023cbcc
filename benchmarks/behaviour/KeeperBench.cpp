// The goalkeeper: both keepers' command, guard state and save decision while a shot is in flight, one
// tick of a save, and the whole match tick with a shot in flight, in a kind-0 match in open play.
#include "benchmarks/behaviour/OpenPlay.h"
#include "benchmarks/support/BuildResPak.h"

#include "match/Ball.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerKeeperStates.h"
#include "match/behaviour/PlayerParams.h"

#include <benchmark/benchmark.h>

namespace {

// Both keepers on their lines guarding, and a shot from 25 m at the away goal (untimed).
void ShotInFlight(MatchSim::CRun& run) {
    CTeamManager* tm = run.AI().GetTeamManager();
    CFootBall* ball = run.AI().GetBall();
    for (int side = 0; side < 2; ++side) {
        CPlayer& k = tm->GetTeam(side).m_players[0];
        const int own = k.AttackDirection() ? -1 : 1;
        const M3DXVector3 at(own * 132000, 0, 0);
        k.SetPosition(&at);
        k.SetRotation(own > 0 ? 12 * 4096 : 4 * 4096);
        k.SetState(PS_GK_GUARD_MOVE, nullptr);
        k.SetCommand(PC_GK_WAIT, nullptr);
    }
    tm->Status().ballOwner = nullptr;
    tm->Status().lastBallLoser = &tm->GetTeam(0).m_players[9];
    const int goal = tm->GetTeam(0).ConvertPos(135168);
    ball->ResetStatus();
    ball->PutDownFootball(tm->GetTeam(0).ConvertPos(70000), 3000);
    ball->SetBallOutTo(FBS_SHOOT, goal, -3000, 60, 0, 0, 0, -1, -1);
}

bool InFlight(MatchSim::CRun& run) {
    const CFootBall* ball = run.AI().GetBall();
    return ball->GetBallState() == FBS_SHOOT && ball->GetCurFrame() < ball->GetFrameCount() - 2;
}

} // namespace

// Both keepers' GK_Wait, GK_GuardMove and save decision in one tick while the shot flies.
static void BM_KeepersGuardingAShot(benchmark::State& state) {
    if (!WithClips(state))
        return;
    MatchSim::CRun run(OpenPlay());
    CTeamManager* tm = run.AI().GetTeamManager();
    ShotInFlight(run);
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            CPlayer& k = tm->GetTeam(side).m_players[0];
            k.UpdateCommand();
            k.UpdateState();
        }
        state.PauseTiming();
        run.AI().GetBall()->UpdateBallInfo();
        bool again = !InFlight(run);
        for (int side = 0; side < 2; ++side)
            again = again || tm->GetTeam(side).m_players[0].GetStateId() != PS_GK_GUARD_MOVE;
        if (again)
            ShotInFlight(run);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeepersGuardingAShot);

// One tick of a jumping dive (restarted when it ends).
static void BM_KeeperSaveTick(benchmark::State& state) {
    if (!WithClips(state))
        return;
    MatchSim::CRun run(OpenPlay());
    CPlayer& k = run.AI().GetTeamManager()->GetTeam(1).m_players[0];
    const auto start = [&] {
        const M3DXVector3 at(132000, 0, 0);
        k.SetPosition(&at);
        k.SetRotation(12 * 4096);
        k.SetState(PS_WAIT, nullptr);
        _State_Param_GK_Save r{};
        r.KeyFrameInfo = k.GetKeyFrameInfoOf(156);
        r.vMove = M3DXVector3(0, 300, 1500);
        r.iCatchType = 2;
        Orders::SetState<PS_GK_SAVE>(k, r);
    };
    start();
    for (auto _ : state) {
        k.UpdateState();
        benchmark::DoNotOptimize(k.GetVelocity());
        if (k.GetStateId() != PS_GK_SAVE || k.IsStateFinished()) {
            state.PauseTiming();
            start();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_KeeperSaveTick);

// The whole match tick (22 players, ball, team AI) while a shot is in flight at the away keeper.
static void BM_MatchTickShotInFlight(benchmark::State& state) {
    if (!WithClips(state))
        return;
    MatchSim::Options options = OpenPlay();
    options.teamAI = true;
    MatchSim::CRun run(options);
    ShotInFlight(run);
    for (auto _ : state) {
        run.Tick();
        if (!InFlight(run)) {
            state.PauseTiming();
            ShotInFlight(run);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_MatchTickShotInFlight);
