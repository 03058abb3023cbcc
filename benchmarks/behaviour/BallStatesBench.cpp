// The states with the ball: the kick test a kick command asks every update while the kick is pending,
// and one tick of a carrier running after his ball, in a kind-0 match in open play.
#include "benchmarks/behaviour/OpenPlay.h"

#include "match/Ball.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include <benchmark/benchmark.h>

namespace {

// Home slot 9 at (-60000, 0) facing +x, the ball 3000 ahead, running with it toward a point 40 m on.
CPlayer& StartCarrier(MatchSim::CRun& run) {
    CTeamManager* teams = run.AI().GetTeamManager();
    CPlayer& p = teams->GetTeam(0).m_players[9];
    const M3DXVector3 at(-60000, 0, 0);
    p.SetPosition(&at);
    p.SetRotation(4 * 4096);
    run.AI().GetBall()->PutDownFootball(-57000, 0);
    teams->Status().ballOwner = &p;
    p.m_nDirToBall = 4;
    p.m_nDistToBall = 3000;
    p.SetState(PS_WAIT, nullptr);
    _State_Param_RunToWithBall r{};
    r.vDest = M3DXVector3(42400, 0, 0);
    r.iKickType = 2;
    Orders::SetState<PS_RUN_TO_WITH_BALL>(p, r);
    return p;
}

} // namespace

static void BM_TestActionAvailablePending(benchmark::State& state) {
    MatchSim::CRun run(OpenPlay());
    CPlayer& p = StartCarrier(run);
    CPlayer* receiver = &run.AI().GetTeamManager()->GetTeam(0).m_players[8];
    M3DXVector3 target(-20000, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.TestActionAvailable(2, 100, receiver, &target, 0));
}
BENCHMARK(BM_TestActionAvailablePending);

static void BM_RunToWithBallTick(benchmark::State& state) {
    MatchSim::CRun run(OpenPlay());
    CPlayer& p = StartCarrier(run);
    const M3DXVector3 at = p.m_vPos;
    for (auto _ : state) {
        p.UpdateState();
        benchmark::DoNotOptimize(p.GetVelocity());
        if (p.IsStateFinished()) {
            state.PauseTiming();
            p.SetPosition(&at);
            StartCarrier(run);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RunToWithBallTick);
