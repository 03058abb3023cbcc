// The game object's screen set-up: the embedded camera and renderer at SetupScreen, and the device
// created during start-up.
#include "app/Game.h"
#include "core/Folders.h"
#include "engine/device/M3DDevice2.h"
#include "tests/support/GLSurface.h"
#include "tests/support/ScreenGlobals.h"
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <filesystem>

namespace {

// A game sets the screen globals up; the next test gets them back as they were.
class GameScreen : public GLSurface {
protected:
    ScopedScreenGlobals m_screen;
};

} // namespace

TEST_F(GameScreen, SetupScreenPointsTheRendererAtTheGamesCameraAndSetsGLUp) {
    CGame game;
    game.GetGLCamera()->SetFov(3 * 65536);
    game.UpdateOrientation();
    EXPECT_EQ(game.GetGLCamera()->GetFov(), 15 * 65536);
    EXPECT_EQ(game.GetGLRender()->GetCamera(), game.GetGLCamera());
    EXPECT_EQ(game.m_screenWidth, 1024);
    EXPECT_EQ(game.m_screenHeight, 600);

    GLint viewport[4], depth = 0;
    g_pGL->glGetIntegerv(GL_VIEWPORT, viewport);
    g_pGL->glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 600);
    EXPECT_EQ(depth, 1);
    EXPECT_TRUE(g_pGL->glIsEnabled(GL_CULL_FACE));
    while (g_pGL->glGetError() != GL_NO_ERROR) {
    }

    game.SetupScreen(2);
    EXPECT_EQ(game.m_screenWidth, 960);
    EXPECT_EQ(game.m_screenHeight, 640);

    // A pass through the game's renderer loads the game's camera.
    game.GetGLRender()->BeginRender();
    EXPECT_TRUE(g_pGL->glIsEnabled(GL_DEPTH_TEST));
    GLfloat projection[16];
    g_pGL->glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_EQ(projection[11], -1.0f);
}

TEST_F(GameScreen, StartUpCreatesTheDevice) {
    TempDir dir("gl3d");
    std::filesystem::create_directories(dir / "assets");
    std::filesystem::create_directories(dir / "data");
    ScopedFolders folders(dir / "assets", dir / "data");
    {
        CGame game;
        testing::internal::CaptureStdout();
        game.Initialize();
        std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(game.GetM3DDevice2(), nullptr);
        EXPECT_EQ(game.GetM3DDevice2()->GetGame(), &game);
        EXPECT_NE(log.find("GAME>>>>>> --> NEW CM3DDevice2(this); OK "), std::string::npos) << log;
        EXPECT_EQ(game.GetGLRender()->GetCamera(), game.GetGLCamera());
    }
}
