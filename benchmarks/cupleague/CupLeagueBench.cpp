// Entry of the cup and league hub (three player rankings and the auto-save with its fsync, after the
// competition's first save) and its frame (UpdateMenu + PaintMenu, each frame finished) while the
// info panels scroll, for a 20-team league.
#include "benchmarks/support/BenchGame.h"
#include "app/Game.h"
#include "data/TeamGroup.h"
#include "data/Tournament.h"
#include "menus/CupLeagueHub.h"
#include "menus/MenuFactory.h"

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
    HubGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no game or no saved league");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    menus->ChangeMenu(19, 0);
    auto* hub = dynamic_cast<CCupLeagueMainMenu*>(menus->GetCurrentMenu());
    if (!hub) {
        state.SkipWithError("menu 19 is not the hub");
        return;
    }
    hub->m_iPanel = CCupLeagueMainMenu::kStandings;
    for (auto _ : state) {
        menus->UpdateMenu();
        menus->PaintMenu();
        g_pGL->glFinish();
    }
}
BENCHMARK(BM_HubFrame)->Unit(benchmark::kMillisecond);

// The menus' common frame alone (a screen not built yet), to tell the hub's own share of its frame.
void BM_CommonFrame(benchmark::State& state) {
    HubGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no game or no saved league");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    menus->ChangeMenu(30, 0);
    for (auto _ : state) {
        menus->UpdateMenu();
        menus->PaintMenu();
        g_pGL->glFinish();
    }
}
BENCHMARK(BM_CommonFrame)->Unit(benchmark::kMillisecond);

} // namespace
