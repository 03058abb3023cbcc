// The long kicks: one Shoot or LongPass state tick between kicks, the whole match tick on which a shot or
// a long ball is struck (with the ball's path set-up), and the cut-scene chooser's flag store.
#include "benchmarks/behaviour/OpenPlay.h"
#include "benchmarks/support/BuildResPak.h"

#include "match/Ball.h"
#include "match/BallContact.h"
#include "match/PVManager.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Meets the ball whenever asked (reach) or never.
class CBenchContact final : public IBallContact {
public:
    explicit CBenchContact(bool reach) : m_bReach(reach) {}
    bool CanCollideBall(const CPlayer&, int, int, int, int, int, int, int) override { return m_bReach; }
    bool FindKickAction(const CPlayer&, int, const M3DXVector3&, _PlayerGetBallParam*) override { return false; }

private:
    bool m_bReach;
};

// Home slot 9 at (100000, 0) facing +x with the ball at his feet, starting a shot at goal or a cross.
CPlayer& StartKick(MatchSim::CRun& run, bool shot, IBallContact* contact) {
    CTeamManager* teams = run.AI().GetTeamManager();
    CPlayer& p = teams->GetTeam(0).m_players[9];
    const M3DXVector3 at(100000, 0, 40000);
    p.SetPosition(&at);
    p.SetRotation(4 * 4096);
    p.SetBallContact(contact);
    run.AI().GetBall()->PutDownFootball(100400, 40000);
    teams->Status().ballOwner = &p;
    p.SetState(PS_WAIT, nullptr);
    if (shot) {
        _State_Param_Shoot r{};
        r.head.iBehavior = 104;
        r.head.iDir = 4;
        r.head.iHighHeight = 2304;
        r.vTarget = M3DXVector3(135168, 0, 3000);
        r.iPower = 80;
        Orders::SetState<PS_SHOOT>(p, r);
    } else {
        _State_Param_LongPass r{};
        r.head.iBehavior = 82;
        r.head.iDir = 4;
        r.head.iHighHeight = 2304;
        r.vTarget = M3DXVector3(118000, 0, 0);
        r.iKind = 8;
        r.pReceiver = &teams->GetTeam(0).m_players[8];
        Orders::SetState<PS_LONG_PASS>(p, r);
    }
    return p;
}

// One state update; a finished kick is started again inside the timing (a start every 17 or so ticks).
void StateTick(benchmark::State& state, bool shot) {
    if (!OpenBuildResPak(ELEVEN_ASSETS_DIR)) {
        state.SkipWithError("the build's res.pak cannot be opened");
        return;
    }
    MatchSim::CRun run(OpenPlay());
    CBenchContact never(false);
    CPlayer& p = StartKick(run, shot, &never);
    for (auto _ : state) {
        p.UpdateState();
        benchmark::DoNotOptimize(p.GetVelocity());
        if (p.IsStateFinished())
            StartKick(run, shot, &never);
    }
    p.SetBallContact(nullptr);
}

// The whole 22-player tick on which the kick leaves the foot, with the ball's path set-up: the kick is
// started untimed and the ticks up to its key frame run untimed; only the striking tick counts. Median
// and 99th percentile as counters.
void KickTick(benchmark::State& state, bool shot) {
    if (!OpenBuildResPak(ELEVEN_ASSETS_DIR)) {
        state.SkipWithError("the build's res.pak cannot be opened");
        return;
    }
    MatchSim::CRun run(OpenPlay());
    CBenchContact always(true);
    std::vector<double> ns;
    ns.reserve(1 << 16);
    for (auto _ : state) {
        StartKick(run, shot, &always);
        const int kicks = run.AI().GetBall()->m_iKickCount;
        double d = 0;
        bool kicked = false;
        for (int n = 0; n < 60 && !kicked; ++n) {
            const auto t0 = std::chrono::steady_clock::now();
            run.Tick();
            const auto t1 = std::chrono::steady_clock::now();
            kicked = run.AI().GetBall()->m_iKickCount != kicks;
            d = std::chrono::duration<double>(t1 - t0).count();
        }
        if (!kicked) {
            state.SkipWithError("the kick never left the foot");
            break;
        }
        state.SetIterationTime(d);
        if (ns.size() < ns.capacity())
            ns.push_back(d * 1e9);
    }
    run.AI().GetTeamManager()->GetTeam(0).m_players[9].SetBallContact(nullptr);
    if (!ns.empty()) {
        std::sort(ns.begin(), ns.end());
        state.counters["median_ns"] = ns[ns.size() / 2];
        state.counters["p99_ns"] = ns[ns.size() * 99 / 100];
    }
}

} // namespace

static void BM_ShootStateTick(benchmark::State& state) { StateTick(state, true); }
BENCHMARK(BM_ShootStateTick);

static void BM_LongPassStateTick(benchmark::State& state) { StateTick(state, false); }
BENCHMARK(BM_LongPassStateTick);

static void BM_ShotStrikingTick(benchmark::State& state) { KickTick(state, true); }
BENCHMARK(BM_ShotStrikingTick)->UseManualTime();

static void BM_CrossStrikingTick(benchmark::State& state) { KickTick(state, false); }
BENCHMARK(BM_CrossStrikingTick)->UseManualTime();

static void BM_SetPVFoundCondition(benchmark::State& state) {
    CPVManager pv;
    int flag = 0;
    for (auto _ : state) {
        pv.SetPVFoundCondition(flag, (flag & 1) != 0);
        flag = flag == 17 ? 0 : flag + 1;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetPVFoundCondition);
