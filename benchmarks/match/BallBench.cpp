// The ball: its share of a tick (both updates with collisions, out of play and goal tests), one kick of
// each kind (the physics kinds run their solvers), and the constant-time path queries.
#include "tools/matchsim/MatchSim.h"

#include "benchmarks/support/InPlayRun.h"

#include "match/Ball.h"
#include "match/TeamManager.h"

#include <benchmark/benchmark.h>

namespace {

struct KickCase {
    const char* name;
    int state, x, z, p3, p4, p5, p6;
};

// From the centre spot; the pass is a ground pass (under 6 m), the others the long searches.
const KickCase kKicks[] = {
    {"ground_pass", FBS_PASS, 10000, 2000, 0, 0, 0, 0},
    {"pass", FBS_PASS, 60000, 20000, 0, 0, 0, 0},
    {"through_pass", FBS_THROUGHPASS, 70000, -10000, 0, 9, 0, 0},
    {"long_pass", FBS_LONGPASS, 120000, 60000, -1, 0, 0, 0},
    {"cross", FBS_CROSS, 120000, 0, 70, 0, 0, 0},
    {"shot", FBS_SHOOT, 135168, 3000, 80, 0, 0, 0},
    {"lob", FBS_LOBSHOOT, 135168, 3000, 80, 0, 0, 0},
    {"dribble", FBS_DRIBBLE, 3000, 0, 0, 300, 60, 0},
    {"reflect", FBS_REFLECT, 30000, 10000, 0, 0, 0, 0},
};

void Kick(MatchSim::CRun& run, const KickCase& k) {
    CFootBall* ball = run.AI().GetBall();
    TeamShareStatus& s = run.AI().GetTeamManager()->Status();
    ball->PutDownFootball(0, 0);
    s.ballOwner = run.AI().GetPlayer(0, 9);
    ball->SetBallOutTo(k.state, k.x, k.z, k.p3, k.p4, k.p5, k.p6, -1, -1);
    s.ballOwner = nullptr;
}

} // namespace

// One tick's ball work: UpdateBallInfo twice (the second as for a held ball) on a ball in flight.
static void BM_BallTick(benchmark::State& state) {
    MatchSim::CRun run(InPlayOptions(1));
    CFootBall* ball = run.AI().GetBall();
    const KickCase longRoll{"roll", FBS_PASS, 100000, 0, 0, 0, 0, 0};
    Kick(run, longRoll);
    for (auto _ : state) {
        ball->UpdateBallInfo();
        ball->UpdateBallInfo();
        if (!ball->IsBallMoving()) {
            state.PauseTiming();
            Kick(run, longRoll);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_BallTick);

static void BM_BallKick(benchmark::State& state) {
    const KickCase& k = kKicks[state.range(0)];
    state.SetLabel(k.name);
    MatchSim::CRun run(InPlayOptions(1));
    for (auto _ : state)
        Kick(run, k);
    state.counters["samples"] = run.AI().GetBall()->GetFrameCount();
}
BENCHMARK(BM_BallKick)->DenseRange(0, sizeof(kKicks) / sizeof(kKicks[0]) - 1)->Unit(benchmark::kMicrosecond);

static void BM_BallFuturePos(benchmark::State& state) {
    MatchSim::CRun run(InPlayOptions(1));
    Kick(run, kKicks[3]);
    CFootBall* ball = run.AI().GetBall();
    M3DXVector3 out{0, 0, 0};
    float n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ball->GetFutureFramePos(n, &out));
        n = n > 250 ? 0 : n + 1.5f;
    }
}
BENCHMARK(BM_BallFuturePos);
