// The match's rules in open play on the build's AI data: one offside question about an attacker, and a
// line-up change checked and carried out (off the tick path: it runs once a change is asked for).
#include "tools/matchsim/MatchSim.h"

#include "benchmarks/support/BuildResPak.h"
#include "benchmarks/support/InPlayRun.h"

#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include <benchmark/benchmark.h>

#include <utility>

namespace {

bool Ready() { return OpenBuildResPak(ELEVEN_ASSETS_DIR); }

} // namespace

// IsPlayerOffside for each footballer of the side with the ball in turn, the line not recorded.
static void BM_IsPlayerOffside(benchmark::State& state) {
    const std::unique_ptr<MatchSim::CRun> started = StartWithAnOwner(state, Ready());
    if (!started)
        return;
    CTeamManager* tm = started->AI().GetTeamManager();
    CTeam& attacking = *tm->Status().ballOwner->GetTeam();
    int slot = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tm->IsPlayerOffside(&attacking.m_players[slot], false));
        slot = slot == CTeam::kPlayers - 1 ? 0 : slot + 1;
    }
}
BENCHMARK(BM_IsPlayerOffside);

// The home side's numbers 7 and 8 change places: DoSubstitution's checks and RealDoSubstitution's log and
// load (the run's squads have no bench). The line-up and the change count are put back between iterations.
static void BM_DoSubstitutionAndCarryItOut(benchmark::State& state) {
    const std::unique_ptr<MatchSim::CRun> started = StartWithAnOwner(state, Ready());
    if (!started)
        return;
    CTeamManager* tm = started->AI().GetTeamManager();
    CTeam& home = tm->GetTeam(0);
    STeamLineUpEntry entries[CTeam::kSquad];
    for (int k = 0; k < CTeam::kSquad; ++k)
        entries[k] = home.GetLineUpEntry(k);
    for (auto _ : state) {
        state.PauseTiming();
        for (int k = 0; k < CTeam::kSquad; ++k)
            home.LineUpEntry(k) = entries[k];
        tm->SetSubstitutionCount(0, 0);
        std::swap(home.LineUpEntry(7).wanted, home.LineUpEntry(8).wanted);
        state.ResumeTiming();
        benchmark::DoNotOptimize(tm->DoSubstitution(false));
        tm->RealDoSubstitution(true);
    }
}
BENCHMARK(BM_DoSubstitutionAndCarryItOut)->Unit(benchmark::kMicrosecond);
