// The whole game the on-screen benchmarks share: one game object on the real OpenGL ES 1.1 context
// (llvmpipe when headless), over this build's assets and a fresh data folder, its fonts and texts
// loaded; and the same game with its menus loaded, ready for a match.
#pragma once

#include "app/Game.h"
#include "app/AppPlaybook.h"
#include "app/Global.h"
#include "app/states/GSMatchPlaying.h"
#include "core/Folders.h"
#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "engine/gl/OpenGLESContext.h"
#include "menus/MenuFactory.h"
#include "platform/Screen.h"
#include "tests/support/FrameMenu.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

// assetsDir: the build's assets folder; name: a word that keeps the data folder apart from other
// programs'; logSink, when given, takes the game's log before anything logs. ok stays false (and game
// null) when the screen has no OpenGL ES 1.1 context; the caller loads its menus and sets ok once the
// rest of its set-up has worked. Made once per program and kept to its end, as the game is.
struct CBenchGame {
    CBenchGame(const std::string& assetsDir, const std::string& name, FILE* logSink = nullptr) : data("bench-" + name) {
        if (logSink)
            SetDebugLogSink(logSink);
        Folders::SetData(data.path().string());
        Folders::SetAssets(assetsDir);
        if (!Screen::instance().init())
            return;
        g_pGL = new OpenGLES::OpenGLES1::OpenGLES11Context();
        game = std::make_unique<CGame>();
        game->Initialize();
        game->InitFont();
        global = std::make_unique<CGlobal>(game.get());
        SetGlobal(global.get());
        StringInGame::Load(0);
    }

    TempDir data;
    std::unique_ptr<CGame> game;
    std::unique_ptr<CGlobal> global;
    bool ok = false;
};

// A bench game with the front-end and match menus loaded, ready to start a new match: no interrupted
// match to resume, not a random one, and past the first-match introduction (a fresh save's first friendly
// is that lesson, not the ordinary match measured here). The game's log goes to
// standard error, away from the results.
struct CBenchMatchGame : CBenchGame {
    CBenchMatchGame(const std::string& assetsDir, const std::string& name) : CBenchGame(assetsDir, name, stderr) {
        if (!game)
            return;
        RegisterFrontEndMenus();
        LoadAllMenus(game.get());
        g_from_and_interrupt = false;
        game->m_bRandomMatch = false;
        if (CTournament* t = game->GetTournament())
            t->GetMainSetting().Set(kSetFirstMatchIntro, 0);
        ok = true;
    }
};

// The current menu's frames for as long as the benchmark runs: each updated, painted and finished;
// beforeFrame runs ahead of each (to hold a scroll or a slide where it is measured).
template <class BeforeFrame> void RunMenuFrames(benchmark::State& state, CMenuFactory* menus, BeforeFrame beforeFrame) {
    for (auto _ : state) {
        beforeFrame();
        menus->UpdateMenu();
        menus->PaintMenu();
        g_pGL->glFinish();
    }
}

inline void RunMenuFrames(benchmark::State& state, CMenuFactory* menus) {
    RunMenuFrames(state, menus, [] {});
}
