// The game object's screen-size interfaces and its shut-down: the sizes follow the display's
// viewport, landscape puts the longer side across, and the current state goes while all still exists.
#include "app/Game.h"
#include "app/GameState.h"
#include "audio/SoundManager.h"
#include "engine/draw2d/Display.h"
#include "menus/MenuFactory.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps the screen globals a test changes and puts them back.
class ScreenGlobals : public ::testing::Test {
protected:
    void TearDown() override {
        GL_VIEWPORT_WIDTH = m_width;
        GL_VIEWPORT_HEIGHT = m_height;
        SCALE_LEVEL_X = m_scaleX;
        SCALE_LEVEL_Y = m_scaleY;
        g_screenWidth = m_screenWidth;
        g_screenHeight = m_screenHeight;
    }
    int m_width = GL_VIEWPORT_WIDTH, m_height = GL_VIEWPORT_HEIGHT;
    float m_scaleX = SCALE_LEVEL_X, m_scaleY = SCALE_LEVEL_Y;
    int m_screenWidth = g_screenWidth, m_screenHeight = g_screenHeight;
};

} // namespace

TEST_F(ScreenGlobals, ScreenAndViewportSizesFollowTheDisplay) {
    struct Case {
        int width, height;
        float scaleX, scaleY;
        int viewportWidth, viewportHeight; // truncated
    } cases[] = {
        {1024, 600, 1.0f, 1.0f, 1024, 600},
        // The float scale lies a hair above 1024/480, so the width truncates to 479.
        {1024, 600, 2.1333334f, 1.875f, 479, 320},
        {960, 640, 1.5f, 1.5f, 640, 426},
        {1024, 768, 2.0f, 3.0f, 512, 256},
    };
    for (const Case& c : cases) {
        GL_VIEWPORT_WIDTH = c.width;
        GL_VIEWPORT_HEIGHT = c.height;
        SCALE_LEVEL_X = c.scaleX;
        SCALE_LEVEL_Y = c.scaleY;
        EXPECT_EQ(CGame::ScreenWidth(), c.width);
        EXPECT_EQ(CGame::ScreenHeight(), c.height);
        EXPECT_EQ(CGame::GetViewportWidth(), c.viewportWidth) << c.width << "/" << c.scaleX;
        EXPECT_EQ(CGame::GetViewportHeight(), c.viewportHeight) << c.height << "/" << c.scaleY;
    }
}

TEST_F(ScreenGlobals, LandscapePutsTheLongerSideAcross) {
    struct Case {
        int screenWidth, screenHeight, width, height;
    } cases[] = {
        {1024, 600, 1024, 600}, // a desktop window: already landscape
        {600, 1024, 1024, 600}, // a portrait screen turned
        {768, 768, 768, 768},
    };
    CGame game;
    for (const Case& c : cases) {
        g_screenWidth = c.screenWidth;
        g_screenHeight = c.screenHeight;
        CGame::SetupLandscape(&game);
        EXPECT_EQ(GL_VIEWPORT_WIDTH, c.width) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(GL_VIEWPORT_HEIGHT, c.height) << c.screenWidth << "x" << c.screenHeight;
    }
}

namespace {

// What the state saw of the game while it was being destroyed.
struct SeenAtShutDown {
    bool destroyed = false;
    bool menus = false;
    int menu = -1;
    bool sound = false;
} g_seen;

// A state that, like the trophy state, uses the menu factory and the sound from its destructor.
class ShutDownState : public CGameState {
public:
    using CGameState::CGameState;
    ~ShutDownState() override {
        g_seen.destroyed = true;
        CMenuFactory* menus = m_pGame->GetMenuFactory();
        g_seen.menus = menus != nullptr;
        if (menus) {
            g_seen.menu = menus->m_currentMenu;
            menus->FreeResource();
        }
        if (CSoundManager* sound = m_pGame->GetSoundManager()) {
            g_seen.sound = true;
            sound->StopBGM();
        }
    }
    void Render() override {}
    void Update() override {}
};

} // namespace

TEST(GameShutDown, TheCurrentStateGoesFirstWhileEverythingItUsesExists) {
    g_seen = {};
    {
        CGame game;
        game.m_makeState = [](CGame* g, CGameState::GameState) -> CGameState* { return new ShutDownState(g); };
        game.SetMenuFactory(std::make_unique<CMenuFactory>(game.GetMenuHost(), nullptr));
        game.SetSoundManager(std::make_unique<CSoundManager>());
        game.GetMenuFactory()->m_currentMenu = 27;
        game.SetGameState(CGameState::GameStateTrophy);
        game.Update();
        ASSERT_NE(game.GetCurrenState(), nullptr);
    }
    EXPECT_TRUE(g_seen.destroyed);
    EXPECT_TRUE(g_seen.menus);
    EXPECT_EQ(g_seen.menu, 27);
    EXPECT_TRUE(g_seen.sound);
}
