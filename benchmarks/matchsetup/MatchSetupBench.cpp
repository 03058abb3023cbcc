// Frame time of the team selection while its flag page slides, of the kit menu and of the strategy
// pages (UpdateMenu + PaintMenu, each frame finished), the kit menu's entry, and the match settings'
// save with its fsync.
#include "benchmarks/support/BenchGame.h"
#include "app/Game.h"
#include "data/TeamMatrix.h"
#include "data/Tournament.h"
#include "menus/MatchSetupMenus.h"
#include "menus/MenuFactory.h"
#include "menus/StrategyMenus.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One game on the real context for the whole program, with the front-end menus loaded.
struct SetupGame : CBenchGame {
    SetupGame() : CBenchGame(ELEVEN_ASSETS_DIR, "matchsetup") {
        if (!game)
            return;
        RegisterFrontEndMenus();
        LoadAllMenus(game.get());
        ok = true;
    }
};

SetupGame& Game() {
    static SetupGame* s_game = new SetupGame(); // lives to the end of the program, as the game does
    return *s_game;
}

// Three pages of 42 flags; the next-page key whenever the slide has ended, so every frame slides. Range 0:
// the home side being chosen (its ability chart alone); 1: the away side being chosen over the home
// side's chart (both charts, as the player sees them after the first pick).
void BM_TeamSelectionPageSlide(benchmark::State& state) {
    SetupGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    std::vector<std::vector<uint16_t>> rows(3);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 42; ++i)
            rows[static_cast<size_t>(r)].push_back(static_cast<uint16_t>(r * 42 + i));
    CTeamMatrix::Destory();
    CTeamMatrix::InitWithTeamFlags(rows);
    CMenuFactory* menus = g.game->GetMenuFactory();
    menus->ChangeMenu(4, 0);
    auto* menu = dynamic_cast<CTeamSelectionMenu*>(menus->GetCurrentMenu());
    if (!menu) {
        state.SkipWithError("menu 4 is not the team selection");
        return;
    }
    if (state.range(0) == 1) {
        menus->m_teamInfo[0].team = 40;
        menu->m_iSelectState = 1;
    }
    for (auto _ : state) {
        if (menu->m_iPageSlideCount <= 1)
            menu->OnItemPageDown();
        menus->UpdateMenu();
        menus->PaintMenu();
        g_pGL->glFinish();
    }
    menus->ChangeMenu(0, 0);
}
BENCHMARK(BM_TeamSelectionPageSlide)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_KitMenuFrame(benchmark::State& state) {
    SetupGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    menus->m_teamInfo[0].team = 3;
    menus->m_teamInfo[1].team = 7;
    menus->ChangeMenu(2, 0);
    for (auto _ : state) {
        menus->UpdateMenu();
        menus->PaintMenu();
        g_pGL->glFinish();
    }
    menus->ChangeMenu(0, 0);
}
BENCHMARK(BM_KitMenuFrame)->Unit(benchmark::kMillisecond);

// The strategy pages: 0 the formation list with its preview, 1 the formation drop-down open, 2 the
// positions page with a marker held under the finger, 3 the tactics rows with the preview.
void BM_StrategyPageFrame(benchmark::State& state) {
    SetupGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    const int page = static_cast<int>(state.range(0));
    menus->m_nMode = -1;
    menus->ChangeMenu(5, 0);
    menus->ChangeMenu(page == 2 ? 9 : page == 3 ? 10 : 6, 0);
    if (page == 1)
        if (auto* formation = dynamic_cast<CStrategyMenu*>(menus->GetCurrentMenu()))
            formation->OnItemMoveRight();
    auto* tuning = page == 2 ? dynamic_cast<CStrategyTuningMenu*>(menus->GetCurrentMenu()) : nullptr;
    int x = 0, y = 0;
    for (auto _ : state) {
        if (tuning) {
            // Slot 3 follows the finger across the pitch.
            x = x >= 360 ? 100 : x + 7;
            y = 190;
            if (tuning->m_nDragged < 0)
                tuning->m_nDragged = 3;
            tuning->m_nTouchX = x;
            tuning->m_nTouchY = y;
        }
        menus->UpdateMenu();
        menus->PaintMenu();
        g_pGL->glFinish();
    }
    if (tuning)
        tuning->m_nDragged = -1;
    menus->ChangeMenu(0, 0);
}
BENCHMARK(BM_StrategyPageFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_KitMenuEntry(benchmark::State& state) {
    SetupGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    menus->m_teamInfo[0].team = 3;
    menus->m_teamInfo[1].team = 7;
    menus->m_previousMenu = 108;
    for (auto _ : state) {
        menus->GetMenu(2)->OnEnter();
        g_pGL->glFinish();
    }
}
BENCHMARK(BM_KitMenuEntry)->Unit(benchmark::kMillisecond);

// What the settings menu's confirm saves: weather and day or night into the saved settings, written
// and synced.
void BM_SettingsSave(benchmark::State& state) {
    SetupGame& g = Game();
    CTournament* t = g.ok ? CTournament::GetTournament() : nullptr;
    if (!t) {
        state.SkipWithError("no tournament");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        t->SetWeatherType(n % 4);
        t->SetDayNightType(n % 3);
        if (!t->SaveSetting())
            state.SkipWithError("the settings were not saved");
        ++n;
    }
}
BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMillisecond);

} // namespace
