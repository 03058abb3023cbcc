// The bench coaches' share of the tick: both coaches' Update together (aim: 0.5 us a tick), with their
// idle choices, queued commands and clip clocks running as in a match.
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/officials/Coach.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BothCoachesUpdate(benchmark::State& state) {
    TeamShareStatus status;
    CTeam teams[2];
    for (int t = 0; t < 2; ++t) {
        teams[t].SetupStatusAndInfo(&status, t);
        teams[t].GetCoach()->Reset();
    }
    for (auto _ : state) {
        for (CTeam& t : teams) {
            t.GetCoach()->AdvanceFrame();
            t.GetCoach()->Update();
        }
        benchmark::DoNotOptimize(teams[0].GetCoach()->GetCurState());
    }
}
BENCHMARK(BM_BothCoachesUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
