// The pause menu's share of a frame at 1024x600 (UpdateMenu + PaintMenu over a still backdrop, aim at
// most 8.35 ms) and a paused match's whole frame, the match drawn under the menu (aim at most 14.3 ms).
#include "app/Game.h"
#include "app/Global.h"
#include "app/states/GSMatchPlaying.h"
#include "core/Folders.h"
#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "engine/gl/OpenGLESContext.h"
#include "menus/MenuFactory.h"
#include "platform/Screen.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <memory>

extern bool g_from_and_interrupt;

namespace {

// One game on the real context for the whole program, as in the game.
struct PauseGame {
    PauseGame() {
        SetDebugLogSink(stderr);
        Folders::SetData(data.path().string());
        Folders::SetAssets(ELEVEN_ASSETS_DIR);
        if (!Screen::instance().init())
            return;
        g_pGL = new OpenGLES::OpenGLES1::OpenGLES11Context();
        game = std::make_unique<CGame>();
        game->Initialize();
        game->InitFont();
        global = std::make_unique<CGlobal>(game.get());
        SetGlobal(global.get());
        StringInGame::Load(0);
        RegisterFrontEndMenus();
        RegisterMatchMenus();
        game->SetMenuFactory(std::make_unique<CMenuFactory>(game->GetMenuHost(), game->GetM3DDevice2()));
        CMenuFactory* menus = game->GetMenuFactory();
        menus->LoadResource();
        while (menus->LoadMenus()) {
        }
        g_from_and_interrupt = false;
        game->m_bRandomMatch = false;
        ok = true;
    }
    // Starts a match and runs frames until it has loaded; its state, null when it did not load.
    CGSMatchPlaying* LoadMatch() {
        game->SetGameState(CGameState::GameStateMatchPlaying);
        for (int frame = 0; frame < 1000; ++frame) {
            game->Update();
            game->Paint();
            auto* match = dynamic_cast<CGSMatchPlaying*>(game->GetCurrenState());
            if (match && match->m_phase != CGameState::PhaseLoading)
                return match;
        }
        return nullptr;
    }
    TempDir data{"bench-pausemenus"};
    std::unique_ptr<CGame> game;
    std::unique_ptr<CGlobal> global;
    bool ok = false;
};

PauseGame& Game() {
    static PauseGame* s_game = new PauseGame(); // lives to the end of the program, as the game does
    return *s_game;
}

// The pause menu over a cleared screen: its update and paint, finished.
void BM_PauseMenuFrame(benchmark::State& state) {
    PauseGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    menus->ChangeMenu(1, 0);
    for (auto _ : state) {
        g_pGL->glClear(GL_COLOR_BUFFER_BIT);
        menus->UpdateMenu();
        menus->PaintMenu();
        g_pGL->glFinish();
    }
}
BENCHMARK(BM_PauseMenuFrame)->Unit(benchmark::kMillisecond);

// A paused match: the game's update (the menu's) and its paint (the match, then the menu), finished.
void BM_PausedMatchFrame(benchmark::State& state) {
    PauseGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    CGSMatchPlaying* match = g.LoadMatch();
    if (!match) {
        state.SkipWithError("the match did not load");
        return;
    }
    match->DoPause();
    for (auto _ : state) {
        g.game->Update();
        g.game->Paint();
        g_pGL->glFinish();
    }
    if (match->m_phase != CGameState::PhasePaused)
        state.SkipWithError("the match left its pause");
}
BENCHMARK(BM_PausedMatchFrame)->Unit(benchmark::kMillisecond);

} // namespace
