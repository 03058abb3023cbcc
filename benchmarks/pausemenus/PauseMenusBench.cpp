// The pause menu's share of a frame at 1024x600 (UpdateMenu + PaintMenu over a still backdrop, aim at
// most 8.35 ms) and a paused match's whole frame, the match drawn under the menu (aim at most 14.3 ms).
#include "app/Game.h"
#include "app/states/GSMatchPlaying.h"
#include "benchmarks/support/BenchGame.h"
#include "engine/gl/OpenGLESContext.h"
#include "menus/MenuFactory.h"

#include <benchmark/benchmark.h>

namespace {

// One game on the real context for the whole program, with the front-end and match menus loaded.
struct PauseGame : CBenchMatchGame {
    PauseGame() : CBenchMatchGame(ELEVEN_ASSETS_DIR, "pausemenus") {}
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
