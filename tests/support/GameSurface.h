// A pixel-test surface with a whole game on it: the game object built over this build's assets and
// a fresh data folder (its profile past the first-match introduction), its fonts loaded and its global tables current; the screen globals are put
// back afterwards. The suite defines ELEVEN_ASSETS_DIR.
#pragma once

#include "tests/support/BuildPaths.h"
#include "tests/support/GLSurface.h"
#include "tests/support/PlayedProfile.h"
#include "tests/support/ScreenGlobals.h"
#include "tests/support/TempDir.h"

#include "app/Game.h"
#include "app/Global.h"

#include <memory>

class GameSurface : public GLSurface {
protected:
    void SetUp() override {
        GLSurface::SetUp();
        m_folders = std::make_unique<ScopedFolders>(ELEVEN_ASSETS_DIR, m_data.path().string());
        m_game = std::make_unique<CGame>();
        m_game->Initialize();
        MarkFirstMatchPlayed(*m_game);
        m_game->InitFont();
        m_global = std::make_unique<CGlobal>(m_game.get());
        SetGlobal(m_global.get());
    }
    void TearDown() override {
        SetGlobal(nullptr);
        m_global.reset();
        m_game.reset();
        m_folders.reset();
        GLSurface::TearDown();
    }

    std::unique_ptr<CGame> m_game;
    std::unique_ptr<CGlobal> m_global;

private:
    // The game sets the display's scales; the next test gets them back as they were.
    ScopedScreenGlobals m_screen;
    TempDir m_data{"game-surface"};
    std::unique_ptr<ScopedFolders> m_folders;
};
