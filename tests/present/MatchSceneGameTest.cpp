// A whole game loading a match through the real scene from this build's packs: the match state's
// four construction parts and loading steps reach the scene, and no file is missing.
#include "app/Game.h"
#include "app/states/GSMatchPlaying.h"
#include "core/PlatformServices.h"
#include "match/AIManager.h"
#include "menus/MenuFactory.h"
#include "present/AnimationManager.h"
#include "tests/support/GameSurface.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class MatchScene : public GameSurface {};

} // namespace

TEST_F(MatchScene, TheGameLoadsAMatchThroughTheSceneWithNothingMissing) {
    RegisterFrontEndMenus();
    auto factory = std::make_unique<CMenuFactory>(m_game->GetMenuHost(), m_game->GetM3DDevice2());
    while (factory->LoadMenus()) {
    }
    m_game->SetMenuFactory(std::move(factory));
    m_game->m_bRandomMatch = false;
    m_game->Update();

    LogCapture log;
    m_game->SetGameState(CGameState::GameStateMatchPlaying);
    auto state = [&]() { return dynamic_cast<CGSMatchPlaying*>(m_game->GetCurrenState()); };
    int frame = 1;
    for (; frame <= 400; ++frame) {
        m_game->Update();
        if (state() && state()->m_phase != CGameState::PhaseLoading)
            break;
    }
    const std::string text = log.Text();

    EXPECT_EQ(frame, 6 + 8 + 206) << "six state frames, nine scene steps (the second kits step off the wait), the sound waits";
    // The stadium is not this scene's: only the scene's own lines count.
    const size_t missing = text.find("SCENE --> missing");
    EXPECT_EQ(missing, std::string::npos) << text.substr(missing == std::string::npos ? 0 : missing, 200);
    CAIManager* ai = m_game->GetAIManager();
    ASSERT_NE(ai, nullptr);
    auto* scene = dynamic_cast<CAnimationManager*>(ai->Services().scene);
    ASSERT_NE(scene, nullptr) << "the AI manager made the scene";
    EXPECT_EQ(scene->GetLoadStep(), 8);
    EXPECT_NE(scene->PlayerMesh(4), nullptr);
    EXPECT_NE(scene->RefereeController(), nullptr) << "the second part ran";
    EXPECT_NE(scene->GetAnimationSetInfo(2)->set, nullptr) << "the first part ran";
    EXPECT_NE(scene->BallMesh(0), nullptr);
}
