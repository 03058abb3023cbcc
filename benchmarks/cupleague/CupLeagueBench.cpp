// Entry of the cup and league hub (three player rankings and the auto-save with its fsync, after the
// competition's first save) and its frame (UpdateMenu + PaintMenu, each frame finished) while the
// info panels scroll, for a 20-team league; and the league's standings screens: the league table's
// frame, the top-ten lists' frame while the list coasts and their entry (three rankings), and the
// 32-team knockout tree's frame while a finger drags it.
#include "benchmarks/support/BenchGame.h"
#include "app/Game.h"
#include "data/TeamGroup.h"
#include "data/Tournament.h"
#include "menus/CupLeagueHub.h"
#include "menus/MenuFactory.h"
#include "menus/StandingsMenus.h"
#include "menus/StandingsRules.h"

#include <benchmark/benchmark.h>

namespace {

struct HubGame : CBenchGame {
    HubGame() : CBenchGame(ELEVEN_ASSETS_DIR, "cupleague") {
        if (!game)
            return;
        RegisterFrontEndMenus();
        LoadAllMenus(game.get());
        CTournament* t = CTournament::GetTournament();
        if (!t)
            return;
        t->EnterTournament(6);
        if (!t->NewTournament())
            return;
        t->InitTournament(*CTeamGroup::GetCLTypeGradeATeamSet(6).begin());
        // The first entry also writes the competition's database copy; the benchmark measures the
        // entries after it.
        game->GetMenuFactory()->ChangeMenu(19, 0);
        ok = t->HasSaved(6);
    }
};

HubGame& Game() {
    static HubGame* s_game = new HubGame(); // lives to the end of the program, as the game does
    return *s_game;
}

// The game's menus with menu id opened (mode -1), or null with the benchmark skipped when the game
// or its saved league is missing.
CMenuFactory* OpenMenu(benchmark::State& state, int id) {
    HubGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no game or no saved league");
        return nullptr;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    menus->m_nMode = -1;
    menus->ChangeMenu(id, 0);
    return menus;
}

void BM_HubEntry(benchmark::State& state) {
    HubGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no game or no saved league");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    CMenu* hub = menus->GetMenu(19);
    for (auto _ : state)
        hub->OnEnter();
}
BENCHMARK(BM_HubEntry)->Unit(benchmark::kMillisecond);

void BM_HubFrame(benchmark::State& state) {
    CMenuFactory* menus = OpenMenu(state, 19);
    if (!menus)
        return;
    auto* hub = dynamic_cast<CCupLeagueMainMenu*>(menus->GetCurrentMenu());
    if (!hub) {
        state.SkipWithError("menu 19 is not the hub");
        return;
    }
    hub->m_iPanel = CCupLeagueMainMenu::kStandings;
    RunMenuFrames(state, menus);
}
BENCHMARK(BM_HubFrame)->Unit(benchmark::kMillisecond);

// The online lobby's new-match page (60): the common frame with a heading and one option row, a light
// screen beside which the hub's own share of its frame shows.
void BM_OnlineNewMatchFrame(benchmark::State& state) {
    CMenuFactory* menus = OpenMenu(state, 60);
    if (!menus)
        return;
    RunMenuFrames(state, menus);
}
BENCHMARK(BM_OnlineNewMatchFrame)->Unit(benchmark::kMillisecond);

// The league table (84) of the 20-team league: four rows, the half-shown fifth, the scroll bar.
void BM_LeagueTableFrame(benchmark::State& state) {
    CMenuFactory* menus = OpenMenu(state, 84);
    if (!menus)
        return;
    RunMenuFrames(state, menus);
}
BENCHMARK(BM_LeagueTableFrame)->Unit(benchmark::kMillisecond);

// The top-ten lists (30) while the list coasts after a fling (the speed put back each frame).
void BM_TopTenFrame(benchmark::State& state) {
    CMenuFactory* menus = OpenMenu(state, 30);
    if (!menus)
        return;
    auto* top = dynamic_cast<CTopTenMenu*>(menus->GetCurrentMenu());
    if (!top) {
        state.SkipWithError("menu 30 is not the top-ten lists");
        return;
    }
    RunMenuFrames(state, menus, [top] { top->m_flingSpeed = 6.75f; });
}
BENCHMARK(BM_TopTenFrame)->Unit(benchmark::kMillisecond);

// The top-ten lists' entry: the three rankings of every player record of the league.
void BM_TopTenEntry(benchmark::State& state) {
    CMenuFactory* menus = OpenMenu(state, 30);
    if (!menus)
        return;
    CMenu* top = menus->GetCurrentMenu();
    for (auto _ : state)
        top->OnEnter();
}
BENCHMARK(BM_TopTenEntry)->Unit(benchmark::kMicrosecond);

// The knockout tree (31) of 32 teams while it is dragged back and forth: the league has no knockout
// stage, so the menu is handed the first 32 clubs and a tree whose upper half went through;
// the user's flag blinks, as it does while scrolling.
void BM_KnockoutTreeFrame(benchmark::State& state) {
    CMenuFactory* menus = OpenMenu(state, 31);
    if (!menus)
        return;
    auto* tree = dynamic_cast<CTeamTreeMenu*>(menus->GetCurrentMenu());
    if (!tree) {
        state.SkipWithError("menu 31 is not the knockout tree");
        return;
    }
    tree->m_eliminationTeams.clear();
    for (unsigned short team = 0; team < 32; ++team)
        tree->m_eliminationTeams.push_back(team);
    tree->m_eliminationTree.clear();
    for (int teams = 32; teams >= 1; teams /= 2) {
        std::vector<bool> level(static_cast<size_t>(teams), false);
        for (int k = 0; k < teams / 2; ++k)
            level[static_cast<size_t>(k)] = true;
        tree->m_eliminationTree.push_back(level);
    }
    tree->m_slotPositions = StandingsRules::TreeSlots(32);
    tree->m_myTeam = 3;
    int step = 0;
    RunMenuFrames(state, menus, [tree, &step] {
        step = (step + 1) % 200;
        tree->m_scrollX = (step < 100 ? step : 200 - step) * 8;
    });
}
BENCHMARK(BM_KnockoutTreeFrame)->Unit(benchmark::kMillisecond);

} // namespace
