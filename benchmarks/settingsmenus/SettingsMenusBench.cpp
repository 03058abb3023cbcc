// The options menu's share of a frame at 1024x600 (UpdateMenu + PaintMenu of its first page, each
// frame finished before the next) and CTournament::SaveSetting, the options' save, in a data folder
// of the machine's temporary disk.
#include "app/Game.h"
#include "benchmarks/support/BenchGame.h"
#include "data/Tournament.h"
#include "engine/gl/OpenGLESContext.h"
#include "menus/MenuFactory.h"
#include "tests/support/FrameMenu.h"

#include <benchmark/benchmark.h>

namespace {

// One game on the real context for the whole program, on the options menu.
struct OptionsGame : CBenchGame {
    OptionsGame() : CBenchGame(ELEVEN_ASSETS_DIR, "settingsmenus") {
        if (!game)
            return;
        RegisterFrontEndMenus();
        CMenuFactory* menus = LoadAllMenus(game.get());
        menus->ChangeMenu(23, 0);
        ok = menus->m_currentMenu == 23 && menus->GetMenuSprite(MENU_SPRITE_SETTINGS4) != nullptr;
    }
};

OptionsGame& Game() {
    static OptionsGame* s_game = new OptionsGame(); // lives to the end of the program, as the game does
    return *s_game;
}

void BM_OptionsMenuFrame(benchmark::State& state) {
    OptionsGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context or no options menu");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    for (auto _ : state) {
        menus->UpdateMenu();
        menus->PaintMenu();
        g_pGL->glFinish();
    }
}
BENCHMARK(BM_OptionsMenuFrame)->Unit(benchmark::kMillisecond);

void BM_SaveSetting(benchmark::State& state) {
    OptionsGame& g = Game();
    CTournament* t = CTournament::GetTournament();
    if (!g.ok || !t) {
        state.SkipWithError("no game or no save");
        return;
    }
    int level = 0;
    for (auto _ : state) {
        t->GetMainSetting().Set(kSetEffectsLevel, level++ & 3);
        if (!t->SaveSetting())
            state.SkipWithError("the settings could not be saved");
    }
}
BENCHMARK(BM_SaveSetting)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
