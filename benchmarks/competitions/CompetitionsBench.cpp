// Simulating the competitions with computer results: every type from its set-up through the tournament
// object to its end (one figure per type, and all types together), and one match day of the largest
// league, which the menus play out at the end of every match day.
#include "tools/competition/CareerRun.h"
#include "tools/competition/CompetitionRun.h"
#include "tools/competition/HeroRun.h"

#include "benchmarks/support/DataBaseEnvironment.h"
#include "career/BecomeLegend.h"
#include "career/CareerRulers.h"
#include "career/MasterLeague.h"
#include "core/MemoryStream.h"
#include "data/MatchRuler.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "data/rulers/BuiltInRulers.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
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

// The club-management career at the start of a grade-A season (the first English second-division club
// promoted after the first league round of its first season), as a save block.
const std::vector<uint8_t>& GradeASeasonBlock() {
    static std::vector<uint8_t> s_block = [] {
        srand(1);
        CMasterLeague c;
        std::vector<uint8_t> bytes;
        if (!c.Init(6, 103))
            return bytes;
        while (c.GetTypeRuler(CCalendar::MATCH_LEAGUE)->GetCurRound() == 0)
            CareerRun::PlayDay(c);
        std::vector<TeamSortItem>& rows = c.GetTeamSorted(CCalendar::MATCH_LEAGUE);
        for (TeamSortItem& r : rows)
            r.points = r.teamId == c.GetMyTeamId() ? 100 : 0;
        if (c.GetGameRanked() != CMasterLeague::kPromotion)
            return bytes;
        c.GetUpDownGradeItems();
        c.Upgrade();
        bytes.resize(1 << 17);
        CMemoryStream s(bytes.data(), static_cast<int>(bytes.size()));
        c.Save(s, false);
        bytes.resize(static_cast<size_t>(s.GetPosition()));
        return bytes;
    }();
    return s_block;
}

bool LoadCareer(CMasterLeague& c) {
    std::vector<uint8_t> bytes = GradeASeasonBlock();
    CMemoryStream s(bytes.data(), static_cast<int>(bytes.size()));
    return !bytes.empty() && c.Load(s, false, false);
}

// A whole 20-club grade-A season: every day's round, the user's matches with computer results.
void BM_CareerGradeASeason(benchmark::State& state) {
    if (!Env().ok || GradeASeasonBlock().empty()) {
        state.SkipWithError("no database or no career");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<CMasterLeague>();
        bool loaded = LoadCareer(*c);
        state.ResumeTiming();
        if (!loaded || !CareerRun::PlaySeason(*c)) {
            state.SkipWithError("the season did not run");
            break;
        }
    }
}
BENCHMARK(BM_CareerGradeASeason)->Unit(benchmark::kMillisecond);

// One calendar day of that season: its round closed and GoToNextMatchDay.
void BM_CareerMatchDay(benchmark::State& state) {
    if (!Env().ok || GradeASeasonBlock().empty()) {
        state.SkipWithError("no database or no career");
        return;
    }
    auto c = std::make_unique<CMasterLeague>();
    LoadCareer(*c);
    for (auto _ : state) {
        if (!CareerRun::PlayDay(*c)) {
            state.PauseTiming();
            c = std::make_unique<CMasterLeague>();
            LoadCareer(*c);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CareerMatchDay)->Unit(benchmark::kMicrosecond);

// A career saved through the tournament (database copy and block, journal and fsync), and loaded.
// A new Master League of club 103 entered in the tournament; false (the benchmark skipped) without one.
bool StartCareer(benchmark::State& state, CTournament& t) {
    RegisterCareerRulers();
    t.EnterTournament(CMasterLeague::kType);
    if (!Env().ok || !t.NewTournament()) {
        state.SkipWithError("no database or no career");
        return false;
    }
    t.InitTournament(103);
    return true;
}

void BM_CareerSave(benchmark::State& state) {
    CTournament& t = *Env().tournament;
    if (!StartCareer(state, t))
        return;
    for (auto _ : state)
        if (!t.SaveTournament()) {
            state.SkipWithError("the save failed");
            break;
        }
    t.ExitTournament();
}
BENCHMARK(BM_CareerSave)->Unit(benchmark::kMillisecond);

void BM_CareerLoad(benchmark::State& state) {
    CTournament& t = *Env().tournament;
    if (!StartCareer(state, t))
        return;
    if (!t.SaveTournament()) {
        state.SkipWithError("the save failed");
        return;
    }
    for (auto _ : state)
        if (!t.LoadTournament()) {
            state.SkipWithError("the load failed");
            break;
        }
    t.ExitTournament();
}
BENCHMARK(BM_CareerLoad)->Unit(benchmark::kMillisecond);

} // namespace

// The single-player career's first season: Init at the first English club and every day's round, the
// hero's matches booked through the hooks with computer results; with close, also the season's close
// into the next (InitNextYear).
void HeroSeason(benchmark::State& state, bool close) {
    if (!Env().ok) {
        state.SkipWithError("no database");
        return;
    }
    srand(1);
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<CBecomeLegend>();
        HeroRun::RegisterHero(*c, HeroRun::kDefaultNation);
        state.ResumeTiming();
        if (!c->Init(6, HeroRun::kDefaultClub) || !HeroRun::PlaySeason(*c)) {
            state.SkipWithError("the season did not run");
            break;
        }
        if (close) {
            c->InitNextYear();
            if (c->GetSeason() != 1) {
                state.SkipWithError("the season was not closed");
                break;
            }
        }
    }
}
void BM_HeroInitAndSeason(benchmark::State& state) { HeroSeason(state, false); }
BENCHMARK(BM_HeroInitAndSeason)->Unit(benchmark::kMillisecond);
void BM_HeroSeasonAndNextYear(benchmark::State& state) { HeroSeason(state, true); }
BENCHMARK(BM_HeroSeasonAndNextYear)->Unit(benchmark::kMillisecond);

// One calendar day of that season: its round closed (with the hooks on a hero match) and
// GoToNextMatchDay.
void BM_HeroMatchDay(benchmark::State& state) {
    if (!Env().ok) {
        state.SkipWithError("no database");
        return;
    }
    srand(1);
    auto start = [] {
        auto c = std::make_unique<CBecomeLegend>();
        HeroRun::RegisterHero(*c, HeroRun::kDefaultNation);
        c->Init(6, HeroRun::kDefaultClub);
        return c;
    };
    auto c = start();
    for (auto _ : state) {
        if (!HeroRun::PlayDay(*c)) {
            state.PauseTiming();
            c = start();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_HeroMatchDay)->Unit(benchmark::kMicrosecond);

// The career's block after a played season, written to memory and read back into a new career; the
// counter "bytes" is its size.
CBecomeLegend& PlayedHero() {
    static std::unique_ptr<CBecomeLegend> s_hero = [] {
        srand(1);
        auto c = std::make_unique<CBecomeLegend>();
        HeroRun::RegisterHero(*c, HeroRun::kDefaultNation);
        if (c->Init(6, HeroRun::kDefaultClub))
            HeroRun::PlaySeason(*c);
        return c;
    }();
    return *s_hero;
}

void BM_HeroBlockSave(benchmark::State& state) {
    if (!Env().ok) {
        state.SkipWithError("no database");
        return;
    }
    CBecomeLegend& c = PlayedHero();
    size_t bytes = 0;
    for (auto _ : state)
        bytes = HeroRun::Block(c).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HeroBlockSave)->Unit(benchmark::kMillisecond);

void BM_HeroBlockLoad(benchmark::State& state) {
    if (!Env().ok) {
        state.SkipWithError("no database");
        return;
    }
    std::vector<uint8_t> block = HeroRun::Block(PlayedHero());
    for (auto _ : state) {
        CBecomeLegend loaded;
        CMemoryStream s(block.data(), static_cast<int>(block.size()));
        if (!loaded.Load(s, false, false)) {
            state.SkipWithError("the block was refused");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(block.size());
}
BENCHMARK(BM_HeroBlockLoad)->Unit(benchmark::kMillisecond);
