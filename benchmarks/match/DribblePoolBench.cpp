// The computer ball owner's choice on the build's AI data: one full decision in a crowded scene (ten
// team-mates, eleven opponents, the shot window), the ticks between decisions, a corridor test and how
// many ticks in 1000 of a whole match run a full decision, and the computer's pass targets.
#include "tools/matchsim/MatchSim.h"

#include "match/Ball.h"
#include "match/Device.h"
#include "match/DribblePool.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"

#include "benchmarks/support/BuildResPak.h"
#include "benchmarks/support/InPlayRun.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

bool Ready() { return OpenBuildResPak(ELEVEN_ASSETS_DIR); }

// The worst case: the owner on the edge of the box with every team-mate in a pass band and every
// opponent between him, them and the goal.
struct Scene {
    MatchSim::CRun run{InPlayOptions()};
    CTeamManager* tm = nullptr;
    CPlayer* owner = nullptr;
    CDribblePool* pool = nullptr;

    Scene() {
        tm = run.AI().GetTeamManager();
        CTeam& t = tm->GetTeam(0);
        CTeam& op = tm->GetTeam(1);
        t.SetAttackDirection(1);
        op.SetAttackDirection(0);
        srand(1);
        const auto place = [](CPlayer& p, int x, int z) {
            const M3DXVector3 at{x, 0, z};
            p.SetPosition(&at);
            p.SetAvailable(1);
        };
        owner = &t.m_players[8];
        place(*owner, 88000, 6000);
        for (int s = 0; s < CTeam::kPlayers; ++s) {
            if (s != 8)
                place(t.m_players[s], 60000 + (s % 5) * 9000, -40000 + s * 8000);
            place(op.m_players[s], s == 0 ? 132000 : 92000 + (s % 4) * 9000, -30000 + s * 6000);
        }
        run.AI().GetBall()->PutDownFootball(88600, 6000);
        tm->Status().ballOwner = owner;
        tm->UpdateInfo();
        t.CalGridCoordinates();
        op.CalGridCoordinates();
        pool = static_cast<CDribblePool*>(t.GetPool(POOL_DRIBBLE));
        pool->Add(8);
        pool->SetTimers(100, 100);
    }
};

} // namespace

static void BM_DribblePoolDecide(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("res.pak of the build cannot be opened");
        return;
    }
    Scene s;
    for (auto _ : state) {
        s.pool->SetKeepKind(false);
        benchmark::DoNotOptimize(s.pool->Decide(s.owner, 0));
    }
}
BENCHMARK(BM_DribblePoolDecide);

// A tick between two decisions: the saved decision is replayed (the kick itself not counted).
static void BM_DribblePoolReplayTick(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("res.pak of the build cannot be opened");
        return;
    }
    Scene s;
    s.pool->Decide(s.owner, 0);
    for (auto _ : state) {
        s.pool->SetCurrent(s.pool->Candidate(CPU_DECIDE_CONTROL));
        benchmark::DoNotOptimize(s.pool->SelectControl(s.owner));
    }
}
BENCHMARK(BM_DribblePoolReplayTick);

static void BM_HaveEnemyBlock(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("res.pak of the build cannot be opened");
        return;
    }
    Scene s;
    const CTeam& t = s.tm->GetTeam(0);
    const M3DXVector3 from = s.owner->m_vPos;
    const M3DXVector3 to = t.m_players[10].m_vPos;
    for (auto _ : state)
        benchmark::DoNotOptimize(t.HaveEnemyBlock(1, from, to, -1));
}
BENCHMARK(BM_HaveEnemyBlock);

// The computer's pass targets in the crowded scene: the short pass by the cones with lane avoidance,
// and the through ball's lead beside the defenders in front of the receiver (argument 0 and 1).
static void BM_SelectPassPointComputer(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("res.pak of the build cannot be opened");
        return;
    }
    Scene s;
    CPlayer* receiver = &s.tm->GetTeam(0).m_players[10];
    M3DXVector3 point;
    CPlayer* found = nullptr;
    int dir = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(s.owner->SelectPassPoint_ShortPass(dir, 0, 100, &point, &found, true, nullptr));
            dir = (dir + 3) & 15;
        } else {
            s.owner->GetThroughPassDestination(receiver, s.owner, &point, false);
            benchmark::DoNotOptimize(point);
        }
    }
}
BENCHMARK(BM_SelectPassPointComputer)->Arg(0)->Arg(1);

// A whole match: the counter reports the full decisions per 1000 ticks.
static void BM_MatchDecisionsPer1000Ticks(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("res.pak of the build cannot be opened");
        return;
    }
    for (auto _ : state) {
        MatchSim::Options o;
        o.full = true;
        o.viewer = true;
        MatchSim::CRun run(o);
        while (!run.Ended() && !run.WatchdogFired())
            run.Tick();
        int decisions = 0;
        for (int side = 0; side < 2; ++side)
            decisions += static_cast<const CDribblePool*>(run.AI().GetTeamManager()->GetTeam(side).GetPool(POOL_DRIBBLE))
                             ->DecideCount();
        state.counters["decides_per_1000"] = 1000.0 * decisions / run.Ticks();
    }
}
BENCHMARK(BM_MatchDecisionsPer1000Ticks)->Iterations(1)->Unit(benchmark::kMillisecond);
