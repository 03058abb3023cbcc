// The footballer's ball-contact analysis: one future contact test, one per-tick touch with the long
// ball's segment walk, one whole get-ball choice, and the reach window on a 300-sample path.
#include "match/Ball.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"
#include "tests/support/MovingPlayersMatch.h"

#include <benchmark/benchmark.h>

namespace {

// Home slot 6 at the origin facing +x, a pass rolling toward him from 12 m, nobody owning it.
CPlayer& Receiver(CMovingPlayersMatch& m) {
    CPlayer& p = m.teams->GetTeam(0).m_players[6];
    p.CancelCurrentCommand();
    p.SetState(PS_WAIT, nullptr);
    p.m_vPos = p.m_vPrevPos = M3DXVector3(0, 0, 0);
    p.SetRotation(4 * 4096);
    CFootBall& ball = *m.run.AI().GetBall();
    m.teams->Status().ballOwner = nullptr;
    ball.PutDownFootball(30000, 0);
    ball.SetBallOutTo(FBS_PASS, 0, 0, 0, 0, 0, 0, -1, -1);
    return p;
}

_PlayerKeyFrameInfo Trap() {
    _PlayerKeyFrameInfo r{};
    r.keyFrame = 6;
    r.endFrame = 8;
    r.startFrame = 4;
    r.reach = 1300;
    r.side = -700;
    r.maxMove = 900;
    r.maxHeight = 1700;
    r.action = 18;
    r.behavior = 28;
    return r;
}

} // namespace

static void BM_CheckCanCollideBallInFuture(benchmark::State& state) {
    CMovingPlayersMatch m(75);
    CPlayer& p = Receiver(m);
    _PlayerGetBallParam g{};
    int delay = 0;
    for (auto _ : state) {
        g.keyFrame = Trap();
        benchmark::DoNotOptimize(p.CheckCanCollideBallInFuture(&g, delay));
        delay = (delay + 1) & 15;
    }
}
BENCHMARK(BM_CheckCanCollideBallInFuture);

static void BM_CheckCanCollideBallLongPass(benchmark::State& state) {
    CMovingPlayersMatch m(75);
    CPlayer& p = Receiver(m);
    CFootBall& ball = *m.run.AI().GetBall();
    ball.PutDownFootball(-40000, 0);
    ball.SetBallOutTo(FBS_LONGPASS, 40000, 0, 60, 0, 0, 0, -1, -1);
    // This tick's movement: 3000 through the contact zone, walked in steps of 256.
    ball.m_vPrevPos = M3DXVector3(-1500, 1000, 0);
    ball.m_vPos = M3DXVector3(1500, 1000, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.CheckCanCollideBall(1000, 4, 0, 3328, 600, -1, -1));
}
BENCHMARK(BM_CheckCanCollideBallLongPass);

static void BM_GetPlayerGetBallAction(benchmark::State& state) {
    CMovingPlayersMatch m(75);
    CPlayer& p = Receiver(m);
    m.teams->Status().expectedReceiver[0] = &p;
    // The pass some samples on, so that he may react; it is too far for any record: every try runs.
    CFootBall& ball = *m.run.AI().GetBall();
    ball.m_iCurFrame = 5;
    int dir = 0;
    for (auto _ : state) {
        _PlayerGetBallParam g{};
        benchmark::DoNotOptimize(p.GetPlayerGetBallAction(1, dir, 0, &g));
        dir = (dir + 3) & 15;
    }
}
BENCHMARK(BM_GetPlayerGetBallAction);

static void BM_GetBallFrames300(benchmark::State& state) {
    CMovingPlayersMatch m(75);
    CPlayer& p = Receiver(m);
    CFootBall& ball = *m.run.AI().GetBall();
    // A 300-sample path all above the height limit: every sample is read.
    ball.m_iFrameCount = CFootBall::kMaxFrames;
    ball.m_iCurFrame = 0;
    for (int i = 0; i < CFootBall::kMaxFrames; ++i)
        ball.m_vFrames[i] = M3DXVector3(40000 - 100 * i, 4000, 2000);
    int first = 0, last = 0;
    for (auto _ : state) {
        p.GetBallFrames(&first, &last, nullptr, nullptr);
        benchmark::DoNotOptimize(first + last);
    }
}
BENCHMARK(BM_GetBallFrames300);
