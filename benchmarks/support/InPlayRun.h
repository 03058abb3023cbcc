// The simulated matches of the match benchmarks: a match started at its kick-off places, and such a
// match played on until a footballer owns the ball in open play.
#pragma once

#include "match/Player.h"
#include "match/TeamManager.h"
#include "tools/matchsim/MatchSim.h"

#include <benchmark/benchmark.h>

#include <memory>

// A match of the kind (0 a normal match, 1 a friendly) started in play, skipping the walk-out.
inline MatchSim::Options InPlayOptions(int kind = 0) {
    MatchSim::Options o;
    o.kind = kind;
    o.inPlay = true;
    return o;
}

// Plays on until a footballer owns the ball in open play (at most 3000 ticks); the defending side's
// index, -1 when no owner was found.
inline int PlayToAnOwner(MatchSim::CRun& run) {
    CTeamManager* tm = run.AI().GetTeamManager();
    for (int t = 0; t < 3000; ++t) {
        run.Tick();
        const CPlayer* owner = tm->Status().ballOwner;
        if (t > 200 && owner && tm->GetMatchState() == MS_PLAY)
            return owner->GetTeamID() ^ 1;
    }
    return -1;
}

// A normal match in play with an owner in open play; none (the benchmark skipped with the reason) when
// the content cannot be read or nobody takes the ball.
inline std::unique_ptr<MatchSim::CRun> StartWithAnOwner(benchmark::State& state, bool contentReady) {
    if (!contentReady) {
        state.SkipWithError("res.pak of the build cannot be opened");
        return nullptr;
    }
    auto run = std::make_unique<MatchSim::CRun>(InPlayOptions());
    if (PlayToAnOwner(*run) < 0) {
        state.SkipWithError("nobody took the ball");
        return nullptr;
    }
    return run;
}
