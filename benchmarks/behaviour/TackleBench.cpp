// The tackle, foul and emotion states: one tick of each, 22 players celebrating, and the whole match tick
// with two tackles under way, in a kind-0 match in open play.
#include "benchmarks/behaviour/OpenPlay.h"
#include "benchmarks/support/BuildResPak.h"

#include "match/Ball.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/PlayerTackleStates.h"

#include <benchmark/benchmark.h>

namespace {

// Away slot 7 with the ball at (0, 0) facing -x, home slot `slot` 2000 in front of him facing him.
CPlayer& Face(MatchSim::CRun& run, int slot) {
    CTeamManager* teams = run.AI().GetTeamManager();
    CPlayer& c = teams->GetTeam(1).m_players[7];
    const M3DXVector3 at(0, 0, 0);
    c.SetPosition(&at);
    c.SetRotation(12 * 4096);
    // The ball lies 400 from the carrier on the -x side, between him and the player placed below.
    run.AI().GetBall()->PutDownFootball(-400, 0);
    teams->Status().ballOwner = &c;
    CPlayer& p = teams->GetTeam(0).m_players[slot];
    // Slot 4 gives x = -2000 and slot 5 gives -3000, so two tacklers set up one after the other do
    // not stand on the same spot.
    const M3DXVector3 from(-2000 - 1000 * (slot - 4), 0, 0);
    p.SetPosition(&from);
    p.SetRotation(4 * 4096);
    // Back to Wait first, so every start and restart orders its state from the same one.
    p.SetState(PS_WAIT, nullptr);
    return p;
}

// Expects Face to have run just before: direction 4 matches the rotation 4 * 4096 set there, and
// the contact vector points along +x, towards the carrier.
void StartTackle(CPlayer& p) {
    _State_Param_Tackle t{};
    t.head.iBehavior = 146;
    t.head.iDir = 4;
    t.head.vContact = M3DXVector3(800, 0, 0);
    t.head.iHighHeight = 1000;
    Orders::SetState<PS_TACKLE>(p, t);
}

// Ticks p's state; restarts it with `start` when it ends (untimed).
template <class Start> void TickState(benchmark::State& state, MatchSim::CRun& run, int slot, Start start) {
    // The reference stays good across restarts, because Face returns the same slot of the same run
    // each time.
    CPlayer& p = Face(run, slot);
    start(p);
    for (auto _ : state) {
        p.UpdateState();
        benchmark::DoNotOptimize(p.GetVelocity());
        // Asked after the update, so the tick that ends the state is still timed; only the new
        // set-up is left out.
        if (p.IsStateFinished()) {
            state.PauseTiming();
            Face(run, slot);
            start(p);
            state.ResumeTiming();
        }
    }
}

} // namespace

static void BM_TackleStateTick(benchmark::State& state) {
    // WithClips has already marked the benchmark as skipped when it returns false, so returning is
    // all that is left to do.
    if (!WithClips(state))
        return;
    MatchSim::CRun run(OpenPlay());
    TickState(state, run, 4, StartTackle);
}
BENCHMARK(BM_TackleStateTick);

static void BM_SlideTackleStateTick(benchmark::State& state) {
    if (!WithClips(state))
        return;
    MatchSim::CRun run(OpenPlay());
    TickState(state, run, 4, [](CPlayer& p) { Orders::SetState<PS_SLIDE_TACKLE>(p); });
}
BENCHMARK(BM_SlideTackleStateTick);

static void BM_FoulStateTick(benchmark::State& state) {
    if (!WithClips(state))
        return;
    MatchSim::CRun run(OpenPlay());
    TickState(state, run, 4, [](CPlayer& p) {
        _State_Param_Foul f{};
        f.iReaction = 1;
        // The player is named as his own tackler, so the pointer lives as long as the run that
        // holds him.
        f.pTackler = &p;
        f.bNoFoul = 1;
        Orders::SetState<PS_FOUL>(p, f);
    });
}
BENCHMARK(BM_FoulStateTick);

static void BM_EmotionStateTick(benchmark::State& state) {
    if (!WithClips(state))
        return;
    MatchSim::CRun run(OpenPlay());
    TickState(state, run, 4, [](CPlayer& p) {
        _State_Param_Emotion e{};
        e.iEmotion = 8;
        // Written before the state is ordered, so the target is in place when it starts. Face puts
        // him at x = -2000, which makes the target x = 18000 on every restart.
        p.m_vMoveTarget = M3DXVector3(p.m_vPos.x + 20000, 0, 0);
        Orders::SetState<PS_EMOTION>(p, e);
    });
}
BENCHMARK(BM_EmotionStateTick);

// All 22 footballers in a goal celebration in place: the command and state layers of one tick.
static void BM_TwentyTwoCelebrating(benchmark::State& state) {
    if (!WithClips(state))
        return;
    MatchSim::CRun run(OpenPlay());
    CTeamManager* teams = run.AI().GetTeamManager();
    const auto start = [&] {
        for (int side = 0; side < 2; ++side)
            for (CPlayer& p : teams->GetTeam(side).m_players) {
                _State_Param_Emotion e{};
                // The emotion follows the slot, slot 7 getting 82 for example, so the players of a
                // team do not all play the same one.
                e.iEmotion = 75 + p.GetSlot();
                e.iMode = 2;
                p.SetState(PS_WAIT, nullptr);
                Orders::SetState<PS_EMOTION>(p, e);
            }
    };
    start();
    for (auto _ : state) {
        bool done = true;
        for (int side = 0; side < 2; ++side)
            for (CPlayer& p : teams->GetTeam(side).m_players) {
                p.UpdateState();
                p.UpdateCommand();
                // The && only skips the question once somebody is unfinished; both updates above
                // still run for every player.
                done = done && p.IsStateFinished();
            }
        // The restart waits until all have finished in the same tick. Players who end early go on
        // being updated, so some timed ticks include finished states.
        if (done) {
            state.PauseTiming();
            start();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TwentyTwoCelebrating);

// The whole match tick (22 players, ball, team AI) with two standing tackles under way.
static void BM_MatchTickTwoTackles(benchmark::State& state) {
    if (!WithClips(state))
        return;
    MatchSim::Options options = OpenPlay();
    // OpenPlay turns the team AI off, so it is switched on here, before the run is built from the
    // options.
    options.teamAI = true;
    MatchSim::CRun run(options);
    const auto start = [&] {
        for (int slot : {4, 5}) {
            // The second Face call puts the carrier and the ball back where the first left them
            // and does not touch slot 4, whose tackle has already started.
            CPlayer& p = Face(run, slot);
            StartTackle(p);
        }
    };
    start();
    CTeamManager* teams = run.AI().GetTeamManager();
    for (auto _ : state) {
        run.Tick();
        const CPlayer& a = teams->GetTeam(0).m_players[4];
        const CPlayer& b = teams->GetTeam(0).m_players[5];
        // One tackle ending restarts both, so every timed tick begins with two under way. The
        // state id is checked too, because a whole tick may move a player on to another state.
        if (a.GetStateId() != PS_TACKLE || b.GetStateId() != PS_TACKLE || a.IsStateFinished() || b.IsStateFinished()) {
            state.PauseTiming();
            start();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_MatchTickTwoTackles);
