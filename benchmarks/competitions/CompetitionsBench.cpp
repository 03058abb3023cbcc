// Simulating the competitions with computer results: every type from its set-up through the tournament
// object to its end (one figure per type, and all types together), and one match day of the largest
// league, which the menus play out at the end of every match day.
#include "tools/competition/CompetitionRun.h"

#include "benchmarks/support/DataBaseEnvironment.h"
#include "data/MatchRuler.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "data/rulers/BuiltInRulers.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The build's database pack, a fresh data folder and a tournament with its save file.
struct Environment : CDataBaseBenchEnvironment {
    std::unique_ptr<CTournament> tournament;

    Environment() : CDataBaseBenchEnvironment(ELEVEN_ASSETS_DIR, "competitions") {
        tournament = std::make_unique<CTournament>();
        ok = ok && tournament->SaveStartUpCheck() != CTournament::kSaveUnavailable;
    }
    ~Environment() { tournament.reset(); }
};

Environment& Env() {
    static Environment s_env;
    return s_env;
}

// The types the runs can play: 0-17 and the league cup, once their rulers exist.
bool Runnable(int type) {
    if (type == CompetitionRun::kLeagueCupType) {
        std::unique_ptr<IMatchRuler> probe(MakeBuiltInRuler(type));
        return probe != nullptr;
    }
    std::unique_ptr<IMatchRuler> probe(RulerRegistry::Make(type));
    return probe && type < 18;
}

const int kTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, CompetitionRun::kLeagueCupType};

// Set-up through the tournament (a new ruler, the database reloaded, the field chosen) to the end step.
void BM_CompetitionToItsEnd(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    if (!Env().ok || !Runnable(type)) {
        state.SkipWithError(Env().ok ? "no ruler for this type yet" : "no res_db.pak in the build's assets");
        return;
    }
    CTournament& t = *Env().tournament;
    unsigned seed = 1;
    std::string out;
    CompetitionRun::CRun run;
    for (auto _ : state) {
        out.clear();
        if (run.Start(t, type, seed++, out) != CompetitionRun::kDone || run.PlayToEnd(out) != CompetitionRun::kDone) {
            state.SkipWithError(out.c_str());
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    t.ExitTournament();
}
BENCHMARK(BM_CompetitionToItsEnd)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int type : kTypes)
            b->Arg(type);
    })
    ->Unit(benchmark::kMillisecond);

// Every type that can be run, once each.
void BM_EveryCompetitionToItsEnd(benchmark::State& state) {
    if (!Env().ok) {
        state.SkipWithError("no res_db.pak in the build's assets");
        return;
    }
    CTournament& t = *Env().tournament;
    int types = 0;
    std::string out;
    CompetitionRun::CRun run;
    for (auto _ : state) {
        types = 0;
        for (int type : kTypes) {
            out.clear();
            if (!Runnable(type) || run.Start(t, type, 1, out) != CompetitionRun::kDone)
                continue;
            run.PlayToEnd(out);
            ++types;
        }
    }
    t.ExitTournament();
    state.counters["types"] = types;
}
BENCHMARK(BM_EveryCompetitionToItsEnd)->Unit(benchmark::kMillisecond);

// One round of computer results (GotoNextRound) in the league with the most clubs among types 6-16.
void BM_LargestLeagueMatchDay(benchmark::State& state) {
    CTournament& t = *Env().tournament;
    int largest = -1, most = 0;
    std::string why;
    CompetitionRun::CRun run;
    for (int type = 6; Env().ok && type <= 16; ++type) {
        if (!Runnable(type) || run.Start(t, type, 1, why) != CompetitionRun::kDone)
            continue;
        int n = run.Ruler()->GetTeamCount();
        if (n > most)
            most = n, largest = type;
    }
    if (largest < 0) {
        state.SkipWithError("no league ruler yet");
        return;
    }
    unsigned seed = 1;
    run.Start(t, largest, seed, why);
    IMatchRuler* r = run.Ruler();
    for (auto _ : state) {
        if (r->GetCurRound() >= r->GetTotalRound()) {
            state.PauseTiming();
            run.Start(t, largest, ++seed, why);
            r = run.Ruler();
            state.ResumeTiming();
        }
        r->GotoNextRound();
    }
    state.counters["type"] = largest;
    state.counters["clubs"] = most;
    t.ExitTournament();
}
BENCHMARK(BM_LargestLeagueMatchDay)->Unit(benchmark::kMicrosecond);

} // namespace
