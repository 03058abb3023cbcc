// The match the footballer benchmarks run in: kind 0, in open play, with the team AI off so only the
// commands and states the benchmark gives act. Shared by the behaviour benchmarks.
#pragma once

#include "benchmarks/support/BuildResPak.h"
#include "tools/matchsim/MatchSim.h"

#include <benchmark/benchmark.h>

inline MatchSim::Options OpenPlay() {
    MatchSim::Options o;
    o.kind = 0;
    o.inPlay = true;
    o.teamAI = false;
    return o;
}

// Opens the build's res.pak (clips, key frames, AI data) for a benchmark that plays them; false, with the
// benchmark skipped, when the pack is missing. ELEVEN_ASSETS_DIR is the benchmark target's.
inline bool WithClips(benchmark::State& state) {
    if (OpenBuildResPak(ELEVEN_ASSETS_DIR))
        return true;
    state.SkipWithError("res.pak of the build cannot be opened");
    return false;
}
