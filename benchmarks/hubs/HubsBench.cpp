// Frame time of the club career's hub while its info zone scrolls (UpdateMenu + PaintMenu, each frame
// finished), the play item over a whole season's match days, and the hub's entry with its auto-save
// (the database copy and the save block written and synced, in the bench's data folder); the season
// end's summary (its creeping honours) and promotion screen frames, and the next season's build with
// its measure against the save's room; the transfer screens' frames during a card slide; the created
// footballer's season screens' frames.
#include "benchmarks/support/BenchGame.h"
#include "career/CareerCheatMenu.h"
#include "career/CareerHubMenu.h"
#include "career/CareerMenus.h"
#include "career/CareerRulers.h"
#include "career/MasterLeague.h"
#include "career/TransferMenus.h"
#include "core/MemoryStream.h"
#include "data/Tournament.h"
#include "data/rulers/ComposeMatchRuler.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kClub = 103;

struct HubGame : CBenchGame {
    HubGame() : CBenchGame(ELEVEN_ASSETS_DIR, "hubs", stderr) {
        if (!game)
            return;
        RegisterFrontEndMenus();
        RegisterCareerMenus();
        LoadAllMenus(game.get());
        ok = StartCareer();
    }
    bool StartCareer() {
        CTournament* t = CTournament::GetTournament();
        std::string reason;
        if (!t)
            return false;
        t->ExitTournament();
        return StartCareerForClub(*t, 18, kClub, reason);
    }
};

HubGame& Game() {
    static HubGame* s_game = new HubGame(); // lives to the end of the program, as the game does
    return *s_game;
}

void BM_HubFrameScrolling(benchmark::State& state) {
    HubGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context or no career");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    menus->ChangeMenu(81, 0);
    RunMenuFrames(state, menus);
}
BENCHMARK(BM_HubFrameScrolling)->Unit(benchmark::kMillisecond);

// Frame time of the release (85) and buying (102, club 120) screens while the card slides between
// pages: a slide is started again whenever the last one ended.
void BM_TransferScreenFrameSliding(benchmark::State& state) {
    HubGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context or no career");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    menus->m_teamInfo[0].team = 120;
    menus->ChangeMenu(static_cast<int>(state.range(0)), 0);
    menus->UpdateMenu();
    auto* screen = dynamic_cast<CMLTransferBaseMenu*>(menus->GetCurrentMenu());
    if (!screen) {
        state.SkipWithError("no transfer screen");
        return;
    }
    RunMenuFrames(state, menus, [screen] { screen->m_card.StartSlide(true); });
    menus->ChangeMenu(81, 0);
}
BENCHMARK(BM_TransferScreenFrameSliding)->Arg(85)->Arg(102)->Unit(benchmark::kMillisecond);

// One press of the play item: the day's other fixtures played (or the user's match set up); a new
// career when the season is over (not timed).
void BM_HubPlayItemDay(benchmark::State& state) {
    HubGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context or no career");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    for (auto _ : state) {
        state.PauseTiming();
        menus->ChangeMenu(81, 0);
        auto* hub = dynamic_cast<CMasterLeagueMenu*>(menus->GetCurrentMenu());
        CComposeMatchRuler* career = CTournament::GetComposeRuler();
        if (!hub || !career) {
            state.SkipWithError("menu 81 is not the hub");
            return;
        }
        // A day whose user match was set up is closed as the statistics menu would.
        if (career->HasMatch() && career->HasMyMatch())
            CMLCheatMenu::FakeMatch(*career, CMLCheatMenu::kWin);
        const MatchDate d = career->GetCurDate();
        if (d.week == 51 && d.matchDay == 1)
            g.StartCareer();
        hub->m_nFocus = 0;
        state.ResumeTiming();
        hub->DoGoNext();
    }
}
BENCHMARK(BM_HubPlayItemDay)->Unit(benchmark::kMillisecond);

void BM_HubEntryWithAutoSave(benchmark::State& state) {
    HubGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context or no career");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    for (auto _ : state) {
        state.PauseTiming();
        menus->ChangeMenu(83, 0);
        state.ResumeTiming();
        menus->ChangeMenu(81, 0);
    }
}
BENCHMARK(BM_HubEntryWithAutoSave)->Unit(benchmark::kMillisecond);

// A frame of a season-end screen of the running career: 119 (its honours creeping) or 121.
void SeasonEndFrame(benchmark::State& state, int menu) {
    HubGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context or no career");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    menus->ChangeMenu(menu, 0);
    if (menus->m_currentMenu != menu) {
        state.SkipWithError("the season-end screen did not open");
        return;
    }
    RunMenuFrames(state, menus);
    menus->ChangeMenu(81, 0);
}

void BM_SeasonSummaryFrame(benchmark::State& state) { SeasonEndFrame(state, 119); }
BENCHMARK(BM_SeasonSummaryFrame)->Unit(benchmark::kMillisecond);

void BM_PromotionFrame(benchmark::State& state) { SeasonEndFrame(state, 121); }
BENCHMARK(BM_PromotionFrame)->Unit(benchmark::kMillisecond);

// The next season built from a finished first season (promotion into grade A), with the measure of
// its block against the save's room; the finished season is read back before each build (not timed).
void BM_NextSeasonWithRoomCheck(benchmark::State& state) {
    HubGame& g = Game();
    CMasterLeague* running = g.ok ? GetMasterLeague() : nullptr;
    if (!running) {
        state.SkipWithError("no career");
        return;
    }
    std::vector<uint8_t> block(1 << 17);
    CMemoryStream out(block.data(), static_cast<int>(block.size()));
    running->Save(out, false);
    const int size = out.GetPosition();
    CMasterLeague career;
    for (auto _ : state) {
        state.PauseTiming();
        CMemoryStream in(block.data(), size);
        if (!career.Load(in, false, false)) {
            state.SkipWithError("the career block does not read back");
            return;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(career.Upgrade());
    }
}
BENCHMARK(BM_NextSeasonWithRoomCheck)->Unit(benchmark::kMicrosecond);

// Frame time of the created footballer's season screens (96 growth, 97 transfer choice, 98 its answer,
// 99 club history, 100 team players, 101 growth popup in mode 33, 129 statistics, 131 the best eleven),
// on a career of its own for club 83; the club career is started again afterwards (not timed).
void BM_HeroSeasonScreenFrame(benchmark::State& state) {
    HubGame& g = Game();
    CTournament* t = g.ok ? CTournament::GetTournament() : nullptr;
    std::string reason;
    if (!t) {
        state.SkipWithError("no OpenGL ES 1.1 context or no career");
        return;
    }
    t->ExitTournament();
    if (!StartCareerForClub(*t, 19, 83, reason)) {
        state.SkipWithError(reason.c_str());
        g.StartCareer();
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    const int id = static_cast<int>(state.range(0));
    menus->m_nMode = id == 101 ? 33 : id == 129 ? 62 : id == 131 ? 65 : id == 100 ? 25 : -1;
    menus->ChangeMenu(id, 0);
    RunMenuFrames(state, menus);
    g.StartCareer();
    menus->ChangeMenu(81, 0);
}
BENCHMARK(BM_HeroSeasonScreenFrame)
    ->Arg(96)
    ->Arg(97)
    ->Arg(98)
    ->Arg(99)
    ->Arg(100)
    ->Arg(101)
    ->Arg(129)
    ->Arg(131)
    ->Unit(benchmark::kMillisecond);

} // namespace
