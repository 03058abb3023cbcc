// The game object's multiplayer hooks driven through the manager's interface: a dropped link, the
// host's restart and client-exit messages, and the checks at the start of each update.
#include "app/Game.h"
#include "app/GameState.h"
#include "app/GameMatchServices.h"
#include "audio/SoundManager.h"
#include "match/AIManager.h"
#include "match/Input.h"
#include "menus/MenuFactory.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "tests/support/IdleState.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class MultiplayerHooks : public ::testing::Test {
protected:
    void SetUp() override {
        m_game.m_makeState = MakeIdleState;
        m_game.SetMenuFactory(std::make_unique<CMenuFactory>(m_game.GetMenuHost(), nullptr));
        Enter(CGameState::GameStateMenu);
        m_game.InitializeMultiPlayerManager();
        ASSERT_NE(Manager(), nullptr);
    }
    void TearDown() override { CGameNetwork::m_iNetworkMode = 0; }

    CMultiPlayerManager3* Manager() { return m_game.GetMultiPlayerManager(); }
    CMenuFactory& Menus() { return *m_game.GetMenuFactory(); }
    void Enter(CGameState::GameState state) {
        m_game.SetGameState(state);
        m_game.Update();
    }
    void ShowMenu(int menu) {
        Menus().ChangeMenu(menu, 0, 0, 10);
        Menus().m_previousMenu = -1;
    }
    // Two devices: the host (aid 0) on side 0, the joining device (aid 1) on side 1.
    void TwoPlayers(int hostTeam = 0, int childTeam = 1) {
        Manager()->SetPlayerInfo("host", 0);
        Manager()->SetPlayerInfo("guest", 1);
        Manager()->m_PlayerInfo[0].m_iTeam = static_cast<signed char>(hostTeam);
        Manager()->m_PlayerInfo[1].m_iTeam = static_cast<signed char>(childTeam);
    }

    CGame m_game;
};

} // namespace

TEST_F(MultiplayerHooks, ManagerLivesFromSetUpUntilTheConnectionsClose) {
    EXPECT_EQ(CMultiPlayerManager3::GetMultiPlayerManager3(), Manager());
    m_game.m_bMPHostLost = m_game.m_bMPRestartRequested = m_game.m_bMPBackToErrorMenu = true;
    m_game.m_iMPDepartureCountdown = 12;
    m_game.InitializeMultiPlayerManager(); // a new set-up starts clean
    EXPECT_FALSE(m_game.m_bMPHostLost || m_game.m_bMPRestartRequested || m_game.m_bMPBackToErrorMenu);
    EXPECT_EQ(m_game.m_iMPDepartureCountdown, 0);
    EXPECT_EQ(Manager()->GetValidPlayerCount(), 0);

    m_game.CloseAllConnections();
    EXPECT_EQ(Manager(), nullptr);
    EXPECT_EQ(CMultiPlayerManager3::GetMultiPlayerManager3(), nullptr);
    EXPECT_TRUE(m_game.m_bMPHostLost);
    // Without a manager nothing happens, and a lost host without a manager shows nothing.
    m_game.m_bMPHostLost = false;
    m_game.CloseAllConnections();
    EXPECT_FALSE(m_game.m_bMPHostLost);
    m_game.OnMPM3Msg_ParentDisconnect();
    EXPECT_FALSE(m_game.m_bMPHostLost);

    m_game.InitializeMultiPlayerManager();
    m_game.Pause(false);
    EXPECT_NE(Manager(), nullptr);
    m_game.Pause(true);
    EXPECT_EQ(Manager(), nullptr);
}

TEST_F(MultiplayerHooks, ADeviceLeavingIsJudgedByTheMultiplayerState) {
    const struct {
        MPMANAGER3_STATE state;
        int players;  // records still present when the news arrives
        int hostTeam; // the joining device (id 1) leads side 1 unless both are on side 0
        int countdown;
        bool errorMenu;
        bool deviceLeft;
    } cases[] = {
        {MPM3_SELECT_SIDE, 2, 0, 0, false, false}, // before the teams: nothing
        {MPM3_SELECT_TEAM, 2, 0, 0, true, false},  // a side's leader left
        {MPM3_LOADING, 2, 0, 0, true, false},
        {MPM3_SELECT_STADIUM, 2, 1, 300, false, false}, // not a leader: the countdown
        {MPM3_SELECT_STRIP, 1, 1, 0, true, false},      // ...unless one player is left
        {MPM3_ENTRANCE, 2, 0, 0, false, true},          // in the match with two players
        {MPM3_PLAYING, 1, 0, 0, true, false},           // in the match alone
    };
    for (const auto& c : cases) {
        m_game.InitializeMultiPlayerManager();
        // Flags from before must be overwritten.
        m_game.m_bMPDeviceLeft = !c.deviceLeft;
        m_game.m_bMPBackToErrorMenu = !c.errorMenu;
        m_game.m_iMPDepartureCountdown = 77;
        Manager()->EnterMPState(c.state, 0, 0, 0);
        if (c.hostTeam == 1)
            TwoPlayers(1, 1); // both on side 1: its leader is the host (aid 0)
        else
            TwoPlayers();
        if (c.players == 1)
            Manager()->m_PlayerInfo[1].m_bValid = 0;
        m_game.OnMPM3Msg_ChildDisconnect(1);
        EXPECT_EQ(m_game.m_iMPDepartureCountdown, c.countdown) << c.state;
        EXPECT_EQ(m_game.m_bMPBackToErrorMenu, c.errorMenu) << c.state;
        EXPECT_EQ(m_game.m_bMPDeviceLeft, c.deviceLeft) << c.state;
    }
}

TEST_F(MultiplayerHooks, ALostLinkReachesTheErrorMenuAtTheNextUpdate) {
    // A joining device loses the host while the menus show the lobby.
    ShowMenu(46);
    Manager()->OnDisconnected(0);
    EXPECT_TRUE(m_game.m_bMPHostLost);
    EXPECT_EQ(Menus().m_currentMenu, 46); // nothing until the update
    m_game.Update();
    EXPECT_EQ(Menus().m_currentMenu, 47);
    EXPECT_FALSE(m_game.m_bMPHostLost);

    // A lost host re-enters the error menu even when it shows already.
    ShowMenu(47);
    Manager()->OnDisconnected(0);
    m_game.Update();
    EXPECT_EQ(Menus().m_previousMenu, 47);

    // A device leaving in that situation does not re-enter it.
    ShowMenu(47);
    Manager()->EnterMPState(MPM3_SELECT_TEAM, 0, 0, 0);
    TwoPlayers();
    Manager()->OnDisconnected(1);
    EXPECT_EQ(Manager()->GetValidPlayerCount(), 1);
    EXPECT_EQ(Manager()->m_bExitPending, 1);
    EXPECT_TRUE(m_game.m_bMPBackToErrorMenu);
    m_game.Update();
    EXPECT_FALSE(m_game.m_bMPBackToErrorMenu);
    EXPECT_EQ(Menus().m_previousMenu, -1);

    // In a match, the host lost ends the match: menu state, error menu.
    Enter(CGameState::GameStateMatchPlaying);
    ShowMenu(1);
    Manager()->OnDisconnected(0);
    m_game.Update(); // the checks come before this update's state switch
    EXPECT_EQ(Menus().m_currentMenu, 47);
    EXPECT_EQ(m_game.GetCurrenGameState(), CGameState::GameStateMenu);
    EXPECT_EQ(m_game.GetPreviousGameState(), CGameState::GameStateMatchPlaying);
}

TEST_F(MultiplayerHooks, TheHostsMessagesRestartOrEndTheGame) {
    const unsigned char restart[] = {4, 0};
    const unsigned char exitOfGuest[] = {3, 0, 1, 0, 0, 0};
    const unsigned char shortExit[] = {3, 0, 1, 0};

    // Restart after a match: the lobby again, sides cleared on the host.
    Enter(CGameState::GameStateMatchPlaying);
    Manager()->m_bParent = 1;
    TwoPlayers();
    Manager()->EnterMPState(MPM3_PLAYING, 0, 0, 0);
    Manager()->HandleReceivedData(1, restart, 2); // only the host restarts
    EXPECT_FALSE(m_game.m_bMPRestartRequested);
    Manager()->HandleReceivedData(0, restart, 1); // too short
    EXPECT_FALSE(m_game.m_bMPRestartRequested);
    Manager()->HandleReceivedData(0, restart, 2);
    EXPECT_TRUE(m_game.m_bMPRestartRequested);
    m_game.Update();
    EXPECT_FALSE(m_game.m_bMPRestartRequested);
    EXPECT_EQ(Manager()->m_eState, MPM3_SELECT_SIDE);
    EXPECT_EQ(Manager()->m_PlayerInfo[0].m_iTeam, -1);
    EXPECT_EQ(Manager()->m_PlayerInfo[1].m_iTeam, -1);
    EXPECT_EQ(Menus().m_currentMenu, 46);
    EXPECT_EQ(m_game.GetCurrenGameState(), CGameState::GameStateMenu);
    EXPECT_EQ(m_game.GetPreviousGameState(), CGameState::GameStateMatchPlaying);

    // Through a relay server the restart goes to the team choice and keeps the sides.
    CGameNetwork::m_iNetworkMode = 3;
    TwoPlayers();
    Manager()->HandleReceivedData(0, restart, 2);
    m_game.Update();
    EXPECT_EQ(Manager()->m_eState, MPM3_SELECT_TEAM);
    EXPECT_EQ(Manager()->m_PlayerInfo[1].m_iTeam, 1);
    EXPECT_EQ(Menus().m_currentMenu, 48);
    CGameNetwork::m_iNetworkMode = 0;

    // The host reports the guest gone during the team choice: only one player is left.
    m_game.Update();
    ShowMenu(48);
    Manager()->EnterMPState(MPM3_SELECT_STADIUM, 0, 0, 0);
    TwoPlayers();
    Manager()->HandleReceivedData(0, shortExit, 4);
    EXPECT_EQ(Manager()->GetValidPlayerCount(), 2);
    Manager()->HandleReceivedData(0, exitOfGuest, 6);
    EXPECT_EQ(Manager()->GetValidPlayerCount(), 1);
    m_game.Update();
    EXPECT_EQ(Menus().m_currentMenu, 47);

    // A restart request without a manager is dropped.
    m_game.m_bMPRestartRequested = true;
    m_game.CloseAllConnections();
    m_game.Update();
    EXPECT_FALSE(m_game.m_bMPRestartRequested);
}

TEST_F(MultiplayerHooks, DepartureCountdownRunsOncePerUpdate) {
    Manager()->EnterMPState(MPM3_SELECT_STRIP, 0, 0, 0);
    TwoPlayers(1, 1); // the guest leads nothing
    m_game.OnMPM3Msg_ChildDisconnect(1);
    ASSERT_EQ(m_game.m_iMPDepartureCountdown, 300);
    for (int i = 0; i < 5; ++i)
        m_game.Update();
    EXPECT_EQ(m_game.m_iMPDepartureCountdown, 295);
    EXPECT_EQ(Menus().m_currentMenu, 0);
}

TEST_F(MultiplayerHooks, ResumeAfterTheWindowReturns) {
    CSoundManager* sound = new CSoundManager();
    m_game.SetSoundManager(std::unique_ptr<CSoundManager>(sound));
    Manager()->m_bParent = 0;

    // The pause menu's own resume path: the flag is taken, the state stays paused.
    m_game.GetCurrenState()->m_phase = CGameState::PhasePaused;
    m_game.m_bSkipResume = true;
    m_game.ResumeMP();
    EXPECT_FALSE(m_game.m_bSkipResume);
    EXPECT_EQ(m_game.GetCurrenState()->m_phase, CGameState::PhasePaused);
    EXPECT_EQ(Manager()->m_iPendingPause, 1); // the guest asks the host to resume

    sound->Pause(0);
    m_game.ResumeMP();
    EXPECT_EQ(m_game.GetCurrenState()->m_phase, CGameState::PhaseRunning);
    EXPECT_FALSE(sound->IsPaused());
}

TEST(MultiplayerManager, HostPausesAndResumesIntoTheStateBefore) {
    CAIManager ai;
    CMultiPlayerManager3 manager;
    manager.SetupAIManager(&ai);
    manager.m_bParent = 1;
    manager.EnterMPState(MPM3_PLAYING, 0, 0, 0);
    manager.EnterMPState(MPM3_PLACEMENT, 4, 5, 6);
    manager.SetPauseByParent(1);
    EXPECT_EQ(manager.m_eState, MPM3_SUB_MAIN);
    EXPECT_TRUE(ai.IsPaused());
    manager.SetPauseByParent(0);
    EXPECT_EQ(manager.m_eState, MPM3_PLACEMENT);
    EXPECT_FALSE(ai.IsPaused());
    manager.SetPauseByParent(0); // not paused: nothing
    EXPECT_EQ(manager.m_eState, MPM3_PLACEMENT);
    manager.SetPauseByChild(1); // the host does not ask itself
    EXPECT_EQ(manager.m_iPendingPause, 0);

    // Placement is entered again even when current; other states are not.
    manager.EnterMPState(MPM3_PLACEMENT, 1, 1, 1);
    EXPECT_EQ(manager.m_ePrevState, MPM3_PLACEMENT);
    manager.EnterMPState(MPM3_PLAYING, 0, 0, 0);
    manager.EnterMPState(MPM3_PLAYING, 0, 0, 0);
    EXPECT_EQ(manager.m_ePrevState, MPM3_PLACEMENT);
}

TEST_F(MultiplayerHooks, OpenPlayRunsOnTheGamesHooks) {
    // A game without key pads (none are made before Initialize): mask 0, and the host's replay of the
    // guest's keys finds no pad to feed without failing.
    EXPECT_EQ(Manager()->GetLocalKeyMask(), 0u);
    Manager()->m_bParent = 1;
    Manager()->m_iAID = 0;
    ASSERT_TRUE(Manager()->EnterMPState(MPM3_PLAYING));
    CMPM3State* playing = Manager()->GetCurrentState();
    ASSERT_NE(playing, nullptr);
    const uint8_t keys[6] = {24, 0, 0x02, 0x01, 0x04, 0x03};
    playing->UpdateMPMState(); // starts the clock
    playing->OnReceivedData(1, keys, sizeof keys);
    playing->UpdateMPMState();

    // Sound: nothing queued without a sound manager or a queued sound; ids that are no cue are dropped.
    EXPECT_EQ(Manager()->TakeClientSounds(), 0xFFFFFFFFu);
    m_game.SetSoundManager(std::make_unique<CSoundManager>());
    EXPECT_EQ(Manager()->TakeClientSounds(), 0xFFFFFFFFu);
    Manager()->PlayClientSounds(0xFFFFFFFFu);
    Manager()->PlayClientSounds(0x7FFF7FFEu);

    EXPECT_EQ(Manager()->GetMeasuredFrameRate(), m_game.GetMeasuredFps());
}

// The kick-off's commentary clip through the game: the host's match reads the clip its sound manager
// plays, and the joining device's kick-off plays the host's goal call on its own sound manager.
TEST_F(MultiplayerHooks, AKickOffsGoalCallGoesFromTheHostsCommentaryToTheJoiningDevices) {
    const std::unique_ptr<IMatchServiceSet> game = MakeGameMatchServices(&m_game);
    IMatchSound* sound = game->Services().sound;
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetCurrentStream(), -1) << "no sound manager";
    EXPECT_EQ(Manager()->GetCurrentStream(), -1);
    Manager()->PlayStream(4855); // nothing to play it on
    m_game.SetSoundManager(std::make_unique<CSoundManager>());
    sound->PlayStream(4856);
    EXPECT_EQ(sound->GetCurrentStream(), 4856) << "the host's goal call";
    m_game.GetSoundManager()->StopStream();

    Manager()->m_bParent = 0;
    Manager()->m_iAID = 1;
    ASSERT_TRUE(Manager()->EnterMPState(MPM3_MATCH_KICK_OFF, 1 << 8 | 0, 4856, 0));
    EXPECT_EQ(m_game.GetSoundManager()->m_currentStream, 4856);
    EXPECT_EQ(Manager()->GetCurrentStream(), 4856);
}

// The host's match gives the other device's user a controller of his own, meant for his side; when he
// leaves, the host's next update empties that controller and leaves the host's own alone.
TEST_F(MultiplayerHooks, TheOtherDevicesUserHasAControllerUntilHeLeaves) {
    Manager()->m_bParent = 1;
    Manager()->m_iPlayerCount = 2; // the other device joined
    TwoPlayers(0, 1);
    Manager()->EnterMPState(MPM3_PLAYING, 0, 0, 0);
    // The game's own answers about its users and pads, over a match of its own.
    const std::unique_ptr<IMatchServiceSet> game = MakeGameMatchServices(&m_game);
    MatchServices services;
    services.multiplayer = game->Services().multiplayer;
    services.pads = game->Services().pads;
    CAIManager ai;
    ai.SetServices(services);
    while (ai.InitializeAIManagerByStep() != 0) {
    }
    CInputManager* inputs = ai.GetInputManager();
    inputs->AllocInputManagerByUserCount(services.multiplayer, services.pads);
    ASSERT_EQ(inputs->GetInputCount(), 2);
    CInput* own = inputs->GetInput(0);
    CInput* other = inputs->GetInput(1);
    EXPECT_EQ(own->GetUserTeam(), 0);
    EXPECT_EQ(other->GetUser(), 1);
    EXPECT_EQ(other->GetUserTeam(), 1);

    own->ModifyTeamID(0);
    other->ModifyTeamID(1);
    Manager()->m_pAIManager = &ai;
    Manager()->OnDisconnected(1);
    EXPECT_EQ(other->GetTeamID(), 1) << "nothing before the update";
    Manager()->UpdateMPManager(33);
    Manager()->m_pAIManager = nullptr;
    EXPECT_EQ(Manager()->m_bExitPending, 0);
    EXPECT_EQ(other->GetTeamID(), -1);
    EXPECT_EQ(other->GetUser(), -1);
    EXPECT_EQ(own->GetTeamID(), 0);
    EXPECT_EQ(own->GetUser(), 0);
}
