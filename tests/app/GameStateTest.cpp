// The game-state machine: stepped loading, switching at the start of a frame, the factory's
// empty ids, and the frame-time average.
#include "app/Game.h"
#include "app/GameState.h"
#include "app/states/GSTrevanikLive.h"
#include "tests/support/Contract.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A state whose loading steps report done after a set number of calls, recording each call.
class ScriptedState : public CGameState {
public:
    explicit ScriptedState(CGame* game, int textureFailures = 0)
        : CGameState(game), m_textureFailures(textureFailures) {}
    bool InitiaState() override { return Count(0); }
    bool InitiaTexture() override {
        Count(1);
        return m_textureFailures-- <= 0;
    }
    bool InitiaMeshData() override { return Count(2); }
    bool InitiaOthers() override { return Count(3); }
    bool InitiaMatrix() override { return Count(4); }
    bool InitiaSound() override { return Count(5); }
    void Render() override { ++m_renders; }
    void Update() override { ++m_updates; }

    int m_calls[6] = {};
    int m_updates = 0;
    int m_renders = 0;

private:
    bool Count(int step) {
        ++m_calls[step];
        return true;
    }
    int m_textureFailures;
};

std::vector<CGameState::GameState> g_made;
ScriptedState* g_last = nullptr;

CGameState* MakeScripted(CGame* game, CGameState::GameState id) {
    g_made.push_back(id);
    if (id == CGameState::GameStateNone || id > CGameState::GameStateTrophy)
        return nullptr;
    g_last = new ScriptedState(game);
    return g_last;
}

} // namespace

TEST(GameStateLoader, AllStepsDoneLoadInOneCall) {
    ScriptedState state(nullptr);
    EXPECT_TRUE(state.Initialize());
    EXPECT_EQ(state.m_phase, CGameState::PhaseRunning);
    for (int step = 0; step < 6; ++step)
        EXPECT_EQ(state.m_calls[step], 1) << step;
}

TEST(GameStateLoader, UnfinishedStepRepeatsAtTheNextCall) {
    ScriptedState state(nullptr, 2); // textures report not done twice
    EXPECT_FALSE(state.Initialize());
    EXPECT_FALSE(state.Initialize());
    EXPECT_EQ(state.m_phase, CGameState::PhaseLoading);
    EXPECT_TRUE(state.Initialize());
    const int expected[6] = {1, 3, 1, 1, 1, 1};
    for (int step = 0; step < 6; ++step)
        EXPECT_EQ(state.m_calls[step], expected[step]) << step;
}

TEST(GameStateFactory, IdsWithoutStateMakeNone) {
    CGame game;
    for (int id : {0, 6, 10, 12})
        EXPECT_EQ(CGame::CreateGameState(&game, static_cast<CGameState::GameState>(id)), nullptr) << id;
    // Values outside the list are a programmer's mistake: checked, and no state in Release.
    for (int id : {-1, 14, 99})
        EXPECT_BROKEN_CONTRACT("game state id outside the list",
                               EXPECT_EQ(CGame::CreateGameState(&game, static_cast<CGameState::GameState>(id)), nullptr)
                                   << id);
}

// The community-service state is done loading in one call, stays logged out, and its id still makes
// no state (above): nothing in the game reaches it.
TEST(GameStateFactory, TheCommunityServiceStateLoadsAtOnceAndStaysLoggedOut) {
    CGame game;
    CGSTrevanikLive state(&game);
    EXPECT_EQ(state.m_phase, CGameState::PhaseLoading);
    EXPECT_TRUE(state.Initialize());
    EXPECT_EQ(state.m_phase, CGameState::PhaseRunning);
    state.Update();
    state.Render();
    EXPECT_EQ(state.m_phase, CGameState::PhaseRunning);
    EXPECT_FALSE(state.IsLoggedIn());
}

TEST(GameStateMachine, SwitchHappensAtTheNextUpdateAndOnlyTheLastRequestCounts) {
    CGame game;
    game.m_makeState = MakeScripted;
    g_made.clear();

    game.SetGameState(CGameState::GameStateSplash);
    game.SetGameState(CGameState::GameStateTest);
    EXPECT_EQ(game.GetCurrenState(), nullptr);
    EXPECT_FALSE(game.IsRenderingAllowed());

    game.Update();
    ASSERT_EQ(g_made.size(), 1u);
    EXPECT_EQ(g_made[0], CGameState::GameStateTest);
    EXPECT_EQ(game.GetCurrenGameState(), CGameState::GameStateTest);
    EXPECT_EQ(game.GetPendingGameState(), CGameState::GameStateNone);
    EXPECT_TRUE(game.IsRenderingAllowed());

    // Loaded within the frame and updated once in it, without counting a frame.
    ScriptedState* first = g_last;
    EXPECT_EQ(first->m_phase, CGameState::PhaseRunning);
    EXPECT_EQ(first->m_updates, 1);
    EXPECT_EQ(first->m_frameCounter, 0);

    game.Update();
    EXPECT_EQ(first->m_updates, 2);
    EXPECT_EQ(first->m_frameCounter, 1);

    first->m_phase = CGameState::PhaseHeld;
    game.Update();
    EXPECT_EQ(first->m_updates, 2);

    game.SetGameState(CGameState::GameStateMenu);
    game.Update();
    EXPECT_EQ(game.GetPreviousGameState(), CGameState::GameStateTest);
    EXPECT_EQ(game.GetCurrenGameState(), CGameState::GameStateMenu);
}

TEST(GameStateMachine, UnbuiltIdLeavesNoStateAndStopsTheFrame) {
    CGame game;
    game.m_makeState = MakeScripted;
    game.SetGameState(static_cast<CGameState::GameState>(14));
    game.Update();
    EXPECT_EQ(game.GetCurrenState(), nullptr);
    EXPECT_EQ(game.GetCurrenGameState(), 14);
    game.Update(); // nothing to run, nothing to crash
    game.Paint();
}

TEST(FrameTiming, AverageStartsAt33AndNeverDropsBelowOne) {
    CGame game;
    EXPECT_EQ(game.GetTickTimeOffset(), 33u);
    EXPECT_EQ(game.GetFpsModify(), 60);
    // Six frames measured back to back take about 0 ms each: the average becomes at least 1.
    g_uiLastTime = static_cast<unsigned>(CGame::GetCurMTime());
    for (int i = 0; i < 6; ++i)
        game.UpdateLastFrameTime();
    EXPECT_GE(game.GetTickTimeOffset(), 1u);
    EXPECT_LT(game.GetTickTimeOffset(), 33u);
}

TEST(FrameTiming, LogicClockAdvancesOnlyWhileRunning) {
    CGame game;
    game.InitLogicMTime();
    game.UpdateLogicMTime();
    EXPECT_EQ(game.GetCurLogicMTime(), game.GetTickTimeOffset());
    game.PauseLogicMTime();
    game.UpdateLogicMTime();
    EXPECT_EQ(game.GetCurLogicMTime(), game.GetTickTimeOffset());
    game.ResumeLogicMTime();
    game.UpdateLogicMTime();
    EXPECT_EQ(game.GetLogicTickMTimeOffset(), game.GetTickTimeOffset());
}
