// The menu picture tests' game: a real game at 1024x600 in its menu state, language 0's texts, the menus
// a test registers loaded with every other, and a frame as one update and one paint. Header only.
#pragma once

#include "tests/menus/MenuTestHost.h"
#include "tests/support/FrameMenu.h"
#include "tests/support/GameSurface.h"

#include "app/states/GSMenu.h"
#include "core/StringInGame.h"

class MenuPixelSurface : public GameSurface {
protected:
    // Registers the menus under test; called before every menu is loaded.
    virtual void RegisterMenus() {}

    void SetUp() override {
        GameSurface::SetUp();
        StringInGame::Load(0);
        RegisterMenus();
        m_menus = LoadAllMenus(m_game.get());
        m_game->SetGameState(CGameState::GameStateMenu);
        Frame();
    }
    void Frame() {
        m_game->Update();
        m_game->Paint();
    }

    // The maker table as it was before the test registered its menus, put back afterwards.
    ScopedMakerTable m_makers;
    CMenuFactory* m_menus = nullptr;
};
