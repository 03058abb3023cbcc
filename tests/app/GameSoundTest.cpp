// The game object's hand-over to the sound manager on a state change: leaving the match ends the crowd
// loop, leaving any other state only requests the crowd logic to halt.
#include "app/Game.h"
#include "app/GameState.h"
#include "audio/SoundManager.h"
#include "tests/audio/SoundFakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class QuietState : public CGameState {
public:
    using CGameState::CGameState;
    void Render() override {}
    void Update() override {}
};

CGameState* MakeQuiet(CGame* game, CGameState::GameState) { return new QuietState(game); }

} // namespace

TEST(GameSound, LeavingTheMatchEndsTheCrowdLoopOtherStatesOnlyHaltIt) {
    struct Case {
        CGameState::GameState from;
        bool loopStillPlays;
    } cases[] = {
        {CGameState::GameStateMatchPlaying, false},
        {CGameState::GameStateTrophy, true},
    };
    for (const Case& c : cases) {
        CGame game;
        game.m_makeState = &MakeQuiet;
        auto owned = std::make_unique<CSoundManager>();
        owned->SetEngine(std::make_unique<CRecordingEngine>());
        owned->Initialize(false);
        game.SetSoundManager(std::move(owned));
        game.SetGameState(c.from);
        game.Update();
        CSoundManager* sound = game.GetSoundManager();
        sound->PlaySFX(49, 0, 0);
        ASSERT_TRUE(sound->isPlaying(49));
        game.SetGameState(CGameState::GameStateMenu);
        EXPECT_EQ(sound->isPlaying(49), c.loopStillPlays) << "leaving state " << c.from;
    }
}
