// The game object's side of the sound manager: leaving the match ends the crowd loop, leaving any other
// state only requests the crowd logic to halt; the running match as the sound host reads it.
#include "app/Game.h"
#include "app/GameSoundHost.h"
#include "app/GameState.h"
#include "audio/SoundManager.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/TeamManager.h"
#include "tests/audio/SoundFakes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Does nothing in a frame, so a change in the sound can only come from the game's own switching.
class QuietState : public CGameState {
public:
    using CGameState::CGameState;
    void Render() override {}
    void Update() override {}
};

// Ignores the requested id and returns a new object, which the game destroys.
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
        // The engine is set before Initialize, and the manager is then moved into the game. After
        // the move this pointer is empty, which is why the manager is fetched from the game again
        // below.
        auto owned = std::make_unique<CSoundManager>();
        owned->SetEngine(std::make_unique<CRecordingEngine>());
        owned->Initialize(false);
        game.SetSoundManager(std::move(owned));
        // SetGameState only records the request; the Update after it makes the state, so there is
        // a current state to leave.
        game.SetGameState(c.from);
        game.Update();
        CSoundManager* sound = game.GetSoundManager();
        sound->PlaySFX(49, 0, 0);
        ASSERT_TRUE(sound->isPlaying(49));
        // No Update follows, so the check sees what the request itself does to the loop, before
        // the old state is replaced.
        game.SetGameState(CGameState::GameStateMenu);
        EXPECT_EQ(sound->isPlaying(49), c.loopStillPlays) << "leaving state " << c.from;
    }
}

TEST(GameSound, TheHostReadsTheMatchFromTheSimulation) {
    // This game is never initialized, so it has no simulation for the host to read.
    CGame bare;
    CGameSoundHost none(&bare);
    SSoundMatch match;
    EXPECT_FALSE(none.GetMatch(match)) << "no simulation built: not in a match";
    EXPECT_FALSE(none.IsComputerOnlyMatch());

    TempDir dir("gamesound");
    std::filesystem::create_directories(dir.path() / "assets");
    std::filesystem::create_directories(dir.path() / "data");
    // Declared before the game, so the folders are still in force while the game is destroyed.
    ScopedFolders folders(dir / "assets", dir / "data");
    CGame game;
    game.Initialize();
    CAIManager* ai = game.GetAIManager();
    ASSERT_NE(ai, nullptr);
    CTeamManager* teams = ai->GetTeamManager();
    ASSERT_NE(teams, nullptr);
    // Values unlike each other, so a field copied from the wrong place shows up in the checks
    // below.
    teams->Status().matchState = MS_PENALTY;
    teams->Status().period = 2;
    teams->Status().clock = 1032000;
    teams->GetTeam(0).m_teamId = 171;
    ai->StartReplay(1);

    CGameSoundHost host(&game);
    // GetMatch fills a snapshot: later changes to the simulation reach it only through another
    // call, so the test calls it again after each one.
    ASSERT_TRUE(host.GetMatch(match));
    EXPECT_EQ(match.matchState, MS_PENALTY);
    EXPECT_EQ(match.period, 2);
    EXPECT_EQ(match.clock, 1032000);
    EXPECT_EQ(match.homeTeamId, 171);
    EXPECT_TRUE(match.replay);
    EXPECT_TRUE(match.highlight) << "a replay started to be kept";
    EXPECT_EQ(match.ballX, 0) << "the ball starts on the centre spot";
    ai->GetBall()->PutDownFootball(-40960, 2560);
    ASSERT_TRUE(host.GetMatch(match));
    EXPECT_EQ(match.ballX, -40960) << "the ball's own x";
    // The first replay is ended before one is started with 0, which still counts as a replay but
    // not as a highlight.
    ai->EndReplay();
    ai->StartReplay(0);
    ASSERT_TRUE(host.GetMatch(match));
    EXPECT_TRUE(match.replay);
    EXPECT_FALSE(match.highlight);
    // The crowd keeps its busy loop while the computer plays both sides.
    EXPECT_FALSE(host.IsComputerOnlyMatch());
    // Still the snapshot taken before careerStatus changes. Setting that to 2 makes the match
    // computer-only at once, but fastForward reads 2 only after the next GetMatch.
    EXPECT_EQ(match.fastForward, 0);
    ai->GetDevice()->GetNewMatchInfo().careerStatus = 2;
    EXPECT_TRUE(host.IsComputerOnlyMatch());
    ASSERT_TRUE(host.GetMatch(match));
    EXPECT_EQ(match.fastForward, 2);
}
