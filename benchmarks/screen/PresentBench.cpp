// The present pass alone: the game's 1024x600 frame drawn into the window and swapped, with the
// game's usual menu state in the context wrapper around it. Each pass is finished before the next.
#include "engine/gl/OpenGLESContext.h"
#include "platform/Screen.h"

#include <SDL2/SDL.h>

#include <benchmark/benchmark.h>

namespace {

// The window, context and wrapper live for the whole program, as in the game.
bool OpenScreen() {
    static const bool s_open = [] {
        if (!Screen::instance().init())
            return false;
        g_pGL = new OpenGLES::OpenGLES1::OpenGLES11Context();
        return true;
    }();
    return s_open;
}

// range(0) x range(1): the window's drawable size; at 1024x600 the game draws straight into the
// window (headless, its surface keeps its pixels) and a pass is the swap, others scale the frame.
void BM_PresentPass(benchmark::State& state) {
    if (!OpenScreen()) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    SDL_SetWindowSize(Screen::instance().window(), w, h);
    int drawW = 0, drawH = 0;
    Screen::instance().windowSize(&drawW, &drawH);
    if (drawW != w || drawH != h) {
        state.SkipWithError("the window could not take that size");
        return;
    }
    // What a menu frame leaves on: blending, textures and the 2-D arrays.
    g_pGL->glEnable(GL_BLEND);
    g_pGL->glEnable(GL_TEXTURE_2D);
    g_pGL->glEnableClientState(GL_VERTEX_ARRAY);
    g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_pGL->glClearColor(0.2f, 0.3f, 0.4f, 1);
    g_pGL->glClear(GL_COLOR_BUFFER_BIT);
    for (auto _ : state) {
        Screen::instance().present();
        g_pGL->glFinish();
    }
    SDL_SetWindowSize(Screen::instance().window(), 1024, 600);
}
BENCHMARK(BM_PresentPass)->Args({1024, 600})->Args({1280, 720})->Args({800, 480})->Unit(benchmark::kMicrosecond);

} // namespace
