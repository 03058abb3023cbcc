// The title menu's share of a frame at 1024x600 with its animated background (UpdateMenu + PaintMenu,
// each frame finished before the next), the same frame with the debug log's lines going to its file,
// the draw calls of one team-grid page of 42 flags, and loading both flag atlases in the factory's
// LoadResource.
#include "app/Game.h"
#include "benchmarks/support/BenchGame.h"
#include "core/DebugLogFile.h"
#include "core/PlatformServices.h"
#include "data/TeamMatrix.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/GraphicsGL.h"
#include "engine/gl/OpenGLESContext.h"
#include "menus/MenuFactory.h"
#include "tests/support/FrameMenu.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// One game on the real context for the whole program, on the title menu with both flag atlases.
struct TitleGame : CBenchGame {
    TitleGame() : CBenchGame(ELEVEN_ASSETS_DIR, "titlemenus") {
        if (!game)
            return;
        RegisterFrontEndMenus();
        CMenuFactory* menus = LoadAllMenus(game.get());
        menus->ChangeMenu(0, 0);
        ok = menus->IsFlagAtlasLoaded(0) && menus->IsFlagAtlasLoaded(1);
    }
};

TitleGame& Game() {
    static TitleGame* s_game = new TitleGame(); // lives to the end of the program, as the game does
    return *s_game;
}

void BM_TitleMenuFrame(benchmark::State& state) {
    TitleGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context or no flag atlases");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    menus->ChangeMenu(0, 0);
    for (auto _ : state) {
        menus->UpdateMenu();
        menus->PaintMenu();
        g_pGL->glFinish();
    }
}
BENCHMARK(BM_TitleMenuFrame)->Unit(benchmark::kMillisecond);

// The same frame with range(0) debug lines logged during it, as a normal start logs them: nothing to
// the terminal, every line to the log file, which the main loop's Flush writes at most once a second.
// The file's bound is raised so that the lines are written, not dropped once it is full. A thousand
// lines a frame should leave the frame within noise of none.
void BM_TitleMenuFrameWithDebugLines(benchmark::State& state) {
    TitleGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context or no flag atlases");
        return;
    }
    TempDir logs("bench-log");
    SetDebugLogSink(nullptr);
    if (!DebugLogFile::Open(logs.path().string(), size_t{256} << 20)) {
        SetDebugLogSink(stderr);
        state.SkipWithError("no log file");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    menus->ChangeMenu(0, 0);
    const int64_t lines = state.range(0);
    for (auto _ : state) {
        for (int64_t i = 0; i < lines; ++i)
            appDebugLog("Bench", "a line of the game's trace, about as long as most of them");
        menus->UpdateMenu();
        menus->PaintMenu();
        g_pGL->glFinish();
        DebugLogFile::Flush();
    }
    DebugLogFile::Close();
    SetDebugLogSink(stderr);
}
BENCHMARK(BM_TitleMenuFrameWithDebugLines)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

// range(0): the first team of the page's 42 (0 keeps them in atlas 0; 100 spans both atlases).
void BM_FlagGridPage(benchmark::State& state) {
    TitleGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context or no flag atlases");
        return;
    }
    std::vector<uint16_t> row;
    for (int i = 0; i < 42; ++i)
        row.push_back(static_cast<uint16_t>(state.range(0) + i));
    CTeamMatrix::Destory();
    CTeamMatrix::InitWithTeamFlags({row});
    CMenuFactory* menus = g.game->GetMenuFactory();
    CGraphicsGL* gl = g.game->GetGraphicsGL();
    long draws = 0, pages = 0;
    for (auto _ : state) {
        gl->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
        gl->m_color = 0xFFFFFFFFu;
        const long before = gl->GetRegionDrawCount();
        menus->DrawFlagPageGroup(gl, 0, -1, 512, 60, 7, false, false, false, -1, false, true);
        gl->EndDraw2D(true);
        draws += gl->GetRegionDrawCount() - before;
        ++pages;
        g_pGL->glFinish();
    }
    CTeamMatrix::Destory();
    state.counters["draw calls"] = pages ? static_cast<double>(draws) / static_cast<double>(pages) : 0.0;
}
BENCHMARK(BM_FlagGridPage)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_LoadFlagAtlases(benchmark::State& state) {
    TitleGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context or no flag atlases");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    for (auto _ : state) {
        state.PauseTiming();
        menus->FreeFlags(true);
        menus->FreeFlags(false);
        state.ResumeTiming();
        menus->LoadResource();
        g_pGL->glFinish();
    }
}
BENCHMARK(BM_LoadFlagAtlases)->Unit(benchmark::kMillisecond);

} // namespace
