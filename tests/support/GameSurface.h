// A pixel-test surface with a whole game on it: the game object built over this build's assets and
// a fresh data folder, its fonts loaded and its global tables current. The suite defines
// ELEVEN_ASSETS_DIR.
#pragma once

#include "tests/support/GLSurface.h"

#include "app/Game.h"
#include "app/Global.h"
#include "core/Folders.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

class GameSurface : public GLSurface {
protected:
    void SetUp() override {
        GLSurface::SetUp();
        m_data = std::filesystem::temp_directory_path() / ("eleven-game-surface-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_data);
        m_oldAssets = Folders::Assets();
        m_oldData = Folders::Data();
        Folders::SetAssets(ELEVEN_ASSETS_DIR);
        Folders::SetData(m_data.string());
        m_game = std::make_unique<CGame>();
        m_game->Initialize();
        m_game->InitFont();
        m_global = std::make_unique<CGlobal>(m_game.get());
        SetGlobal(m_global.get());
    }
    void TearDown() override {
        SetGlobal(nullptr);
        m_global.reset();
        m_game.reset();
        Folders::SetAssets(m_oldAssets);
        Folders::SetData(m_oldData);
        std::filesystem::remove_all(m_data);
        GLSurface::TearDown();
    }

    std::unique_ptr<CGame> m_game;
    std::unique_ptr<CGlobal> m_global;

private:
    std::filesystem::path m_data;
    std::string m_oldAssets, m_oldData;
};
