// The match the footballer benchmarks run in: kind 0, in open play, with the team AI off so only the
// commands and states the benchmark gives act. Shared by the behaviour benchmarks.
#pragma once

#include "tools/matchsim/MatchSim.h"

inline MatchSim::Options OpenPlay() {
    MatchSim::Options o;
    o.kind = 0;
    o.inPlay = true;
    o.teamAI = false;
    return o;
}
