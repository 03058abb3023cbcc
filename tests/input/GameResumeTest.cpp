// The game object around a match: computer-against-computer speed, the window coming back (pause,
// replay, lost host, saved volumes), the multiplayer pause and resume, and saved options at start.
#include "InputTestGame.h"

#include "audio/SoundManager.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "menus/MenuFactory.h"
#include "multiplayer/MultiPlayerManager3.h"

namespace {

constexpr int kPauseMenu = 1;
constexpr int kErrorMenu = 47;

// Adds a menu factory to the game and keeps bare pointers to it and to the sound manager, so that
// tests can set up and read both directly. The game owns the two objects.
class GameMatchTest : public InputTest {
protected:
    // The base must run first, since it initializes the game from which the sound manager is then
    // taken.
    void SetUp() override {
        InputTest::SetUp();
        auto owned = std::make_unique<CMenuFactory>(game.GetMenuHost(), nullptr);
        menus = owned.get();
        game.SetMenuFactory(std::move(owned));
        sound = game.GetSoundManager();
    }
    // The network mode is static and would carry over into the next test, so connections are
    // closed and the mode is zeroed while the game's surroundings still stand.
    void TearDown() override {
        game.CloseAllConnections();
        CGameNetwork::m_iNetworkMode = 0;
        InputTest::TearDown();
    }
    // A running match whose frames run no controls.
    void RunningMatch() {
        // EnterMatch comes first because match is null before it.
        EnterMatch();
        match->m_bRunControls = false;
        match->m_phase = CGameState::PhaseRunning;
    }

    CMenuFactory* menus = nullptr;
    // Taken once in SetUp. After ResetSoundManager it no longer stands for the game's manager, so
    // such a test asks the game again.
    CSoundManager* sound = nullptr;
};

} // namespace

// The ratio doubles with each step, 1, 2, 4, 8, and then stays at 8. It shows as the number of
// match updates within one game update, and a human side, a replay or a pause brings that back to
// one.
TEST_F(GameMatchTest, ComputerAgainstComputerRunsTheMatchUpdateAtItsSpeed) {
    RunningMatch();
    struct Case {
        const char* name;
        int playMode;
        bool replay;
        int phase;
        int speedSteps; // IncreaseCvCUpdateRatio calls from the slowest speed
        int updates;
    } cases[] = {
        {"computer both sides, speed 1", 2, false, CGameState::PhaseRunning, 0, 1},
        {"speed 2", 2, false, CGameState::PhaseRunning, 1, 2},
        {"speed 4", 2, false, CGameState::PhaseRunning, 2, 4},
        {"speed 8", 2, false, CGameState::PhaseRunning, 3, 8},
        {"speed 8 at most", 2, false, CGameState::PhaseRunning, 5, 8},
        {"a player on the pitch", 0, false, CGameState::PhaseRunning, 3, 1},
        {"during a replay", 2, true, CGameState::PhaseRunning, 3, 1},
        {"while paused", 2, false, CGameState::PhasePaused, 3, 1},
    };
    for (const Case& c : cases) {
        // The ratio outlives a case, so it is wound back to 1 before the steps of this one are
        // counted.
        while (ai->GetCvCUpdateRatio() > 1)
            ai->DecreaseCvCUpdateRatio();
        for (int i = 0; i < c.speedSteps; ++i)
            ai->IncreaseCvCUpdateRatio();
        device->GetNewMatchInfo().careerStatus = c.playMode;
        SetReplay(c.replay);
        match->m_phase = c.phase;
        // The counter runs on through the cases, so only its growth over this one update is
        // compared.
        const int before = match->m_frameCounter;
        game.Update();
        EXPECT_EQ(match->m_frameCounter - before, c.updates) << c.name;
    }
    SetReplay(false);

    // Outside the match state the speed does not apply.
    game.m_makeState = [](CGame* g, CGameState::GameState) -> CGameState* { return new TestMatchState(g); };
    game.SetGameState(CGameState::GameStateTest);
    game.Update();
    // The match pointer still names the former state, so the new one is fetched from the game.
    auto* other = static_cast<TestMatchState*>(game.GetCurrenState());
    other->m_bRunControls = false;
    device->GetNewMatchInfo().careerStatus = 2;
    game.Update();
    // The ratio is still 8 from the last case. A count of 1 shows that it was not applied, as
    // eight updates in one frame would have gone past it.
    EXPECT_EQ(other->m_frameCounter, 1);
}

TEST_F(GameMatchTest, WindowReturningToARunningMatch) {
    struct Case {
        const char* name;
        bool replay;
        bool highlights;
        bool watchingSaved;
        bool canPause;
        int menu;
        // expected
        int pauses;
        // Counts calls of the state's StartReplay, which is the call the test state records when a
        // replay is ended.
        int replaysEnded;
        int menuAfter;
        bool musicStopped;
    } cases[] = {
        {"plain match: paused behind the pause menu", false, false, false, true, 0, 1, 0, kPauseMenu, false},
        {"a replay ends", true, false, false, true, 0, 0, 1, 0, true},
        {"the half-time highlights play on", true, true, false, true, 0, 0, 0, 0, false},
        {"a phase without the pause", false, false, false, false, 0, 0, 0, 0, false},
        {"the multiplayer error menu stays", false, false, false, true, kErrorMenu, 0, 0, kErrorMenu, false},
        {"a saved replay being watched", false, false, true, true, 0, 0, 0, 0, false},
    };
    RunningMatch();
    for (const Case& c : cases) {
        // A pause in an earlier case leaves the phase at paused, and the counters keep their
        // totals, so both are reset for each case.
        match->m_phase = CGameState::PhaseRunning;
        match->m_pauses = match->m_replaysEnded = 0;
        SetReplay(c.replay);
        match->m_bHighlights = c.highlights;
        game.m_bWatchingSavedReplay = c.watchingSaved;
        match->m_bCanPause = c.canPause;
        menus->m_currentMenu = c.menu;
        // Music is started afresh, so a current track of -1 afterwards can only mean that the
        // resume stopped it.
        sound->PlayMusic(3, true);
        // Lowered first, so that finding it raised proves Resume asked for the redraw. It is
        // expected even in the rows where nothing else changes.
        menus->m_bRedrawAll = false;
        game.Resume();
        EXPECT_EQ(match->m_pauses, c.pauses) << c.name;
        EXPECT_EQ(match->m_replaysEnded, c.replaysEnded) << c.name;
        EXPECT_EQ(menus->m_currentMenu, c.menuAfter) << c.name;
        EXPECT_EQ(sound->m_currentMusic, c.musicStopped ? -1 : 3) << c.name;
        EXPECT_TRUE(menus->m_bRedrawAll) << c.name;
        EXPECT_EQ(game.GetCurrenGameState(), CGameState::GameStateMatchPlaying) << c.name;
    }
    SetReplay(false);
    game.m_bWatchingSavedReplay = false;
}

TEST_F(GameMatchTest, WindowReturningToAMultiplayerMatchDropsThePendingPause) {
    RunningMatch();
    game.InitializeMultiPlayerManager();
    CMultiPlayerManager3* mp = game.GetMultiPlayerManager();
    // Both fields start away from their idle values, -1 and 0, so the checks below cannot pass on
    // untouched data.
    mp->m_iPauseRequester = 1;
    mp->m_iPendingPause = 2;
    match->m_bCountDown = true;
    game.Resume();
    EXPECT_EQ(mp->m_iPauseRequester, -1);
    EXPECT_EQ(mp->m_iPendingPause, 0);
    EXPECT_FALSE(match->m_bCountDown);
    // Dropping the pending request does not replace the ordinary pause: the match still pauses
    // once and shows the pause menu.
    EXPECT_EQ(match->m_pauses, 1);
    EXPECT_EQ(menus->m_currentMenu, kPauseMenu);
}

TEST_F(GameMatchTest, ALostHostEndsTheMatchAtOnceAndIsActedOnOnce) {
    RunningMatch();
    game.m_bMPHostLost = true;
    // The fixture's maker returns null for the menu state, so from here on the test looks at state
    // ids and menus and leaves the match pointer alone.
    game.Resume();
    // The menu state is in place within the call, not at the next update.
    EXPECT_EQ(game.GetCurrenGameState(), CGameState::GameStateMenu);
    EXPECT_EQ(game.GetPendingGameState(), CGameState::GameStateNone);
    EXPECT_EQ(game.GetPreviousGameState(), CGameState::GameStateMatchPlaying);
    EXPECT_TRUE(game.IsRenderingAllowed());
    EXPECT_EQ(menus->m_currentMenu, kErrorMenu);
    EXPECT_FALSE(game.m_bMPHostLost);

    // In the menus only the error menu opens; a second resume leaves the menu the player chose.
    menus->m_currentMenu = 5;
    game.m_bMPHostLost = true;
    game.Resume();
    EXPECT_EQ(menus->m_currentMenu, kErrorMenu);
    EXPECT_EQ(game.GetCurrenGameState(), CGameState::GameStateMenu);
    // The flag is not raised again here. The previous resume consumed it, so menu 5 has to survive
    // this one.
    menus->m_currentMenu = 5;
    game.Resume();
    EXPECT_EQ(menus->m_currentMenu, 5);
}

TEST_F(GameMatchTest, WindowReturningAppliesTheSavedVolumeLevels) {
    struct Case {
        int music, voice, effects;
        unsigned musicVolume, voiceVolume, effectsVolume;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},
        {1, 2, 3, 33, 66, 99},
        {3, 1, 2, 99, 33, 66},
        {7, -2, 4, 99, 0, 99}, // damaged bytes count as the nearest level
    };
    // A reference into the game's own settings: Resume reads the values set here without a save in
    // between.
    MainSetting& settings = game.GetTournament()->GetMainSetting();
    // A level from 0 to 3 becomes a volume in steps of 33, so 2 gives 66. Levels outside are
    // pulled to the nearest end: 7 counts as 3 and gives 99, -2 counts as 0.
    for (const Case& c : cases) {
        settings.Set(kSetMusicLevel, c.music);
        settings.Set(kSetVoiceLevel, c.voice);
        settings.Set(kSetEffectsLevel, c.effects);
        game.Resume();
        EXPECT_EQ(sound->m_musicVolume, c.musicVolume) << c.music;
        EXPECT_EQ(sound->m_voiceVolume, c.voiceVolume) << c.voice;
        EXPECT_EQ(sound->m_sfxVolume, c.effectsVolume) << c.effects;
    }
}

TEST_F(GameMatchTest, MultiplayerPauseAndResumeGoThroughTheMatchState) {
    RunningMatch();
    game.InitializeMultiPlayerManager();
    CMultiPlayerManager3* mp = game.GetMultiPlayerManager();
    mp->m_bParent = 0;
    // The window pause reaches the other device only when the match may show its pause.
    match->m_bCanPause = false;
    // With the pause not allowed the request is dropped rather than kept for later, so the pending
    // value stays 0. The same call after the flag is raised makes it 2.
    game.Pause(false);
    EXPECT_EQ(mp->m_iPendingPause, 0);
    match->m_bCanPause = true;
    game.Pause(false);
    EXPECT_EQ(mp->m_iPendingPause, 2);

    // Resuming takes the tilt measured now as the reference, so a stale sample moves nothing.
    match->m_phase = CGameState::PhasePaused;
    match->m_bCountDown = true;
    screen->m_accX = 300;
    screen->m_accY = -200;
    screen->m_accZ = 900;
    // The old reference is zeroed so that it differs from the sample in each axis. Without the
    // copy in ResumeMP the next frame would see a jump of 300 in the first axis.
    screen->m_prevAccX = screen->m_prevAccY = screen->m_prevAccZ = 0;
    game.ResumeMP();
    EXPECT_EQ(match->m_phase, CGameState::PhaseRunning);
    EXPECT_FALSE(match->m_bCountDown);
    EXPECT_EQ(screen->m_prevAccX, 300);
    EXPECT_EQ(screen->m_prevAccY, -200);
    EXPECT_EQ(screen->m_prevAccZ, 900);
}

TEST_F(GameMatchTest, ResetSoundManagerLeavesTheGameRunningSilent) {
    RunningMatch();
    sound->PlayMusic(4, true);
    game.ResetSoundManager();
    EXPECT_EQ(game.GetSoundManager(), nullptr);
    // The match asks the game for its sound manager at every call: none now, and nothing is touched.
    ai->Services().sound->PlaySFX(25);
    // The calls from here to the end of the phone event walk through the paths that use sound: a
    // frame, the returning window, a change of state and a phone call. Each has to cope with a
    // null manager.
    game.Update();
    game.Resume();
    game.SetGameState(CGameState::GameStateMenu);
    game.Update();
    game.EnterPhoneEvent();
    game.ExitPhoneEvent();
    // A new one reaches the simulation too.
    game.SetSoundManager(std::make_unique<CSoundManager>());
    // Reached through the simulation's services and not through the game, because a pointer kept
    // there from before would miss the replacement.
    ai->Services().sound->ResumeBankBGM();
    EXPECT_NE(game.GetSoundManager(), nullptr);
}

TEST_F(GameMatchTest, EveryUpdateStartsWithTheReceivedDataFlagClear) {
    // Raised by hand as an earlier frame would leave it. No match is entered, so the clearing must
    // come from the game's update itself.
    game.m_bMPDataHandledThisFrame = true;
    game.Update();
    EXPECT_FALSE(game.m_bMPDataHandledThisFrame);
}

namespace {
// A profile saved with a player switch no build writes and the orientation option off.
class SavedOptionsTest : public InputTest {
protected:
    void PrepareFolders() override {
        // Starts at the opposite of the saved option, so a false after start-up can only come from
        // the save. The global is set back to true in TearDown for the tests that follow.
        g_bEnableOrientation = true;
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        t.GetMainSetting().Set(kSetPlayerSwitch, 2);
        t.GetMainSetting().Set(kSetOrientationLock, 0);
        ASSERT_TRUE(t.SaveSetting());
    }
    void TearDown() override {
        InputTest::TearDown();
        g_bEnableOrientation = true;
    }
};
} // namespace

TEST_F(SavedOptionsTest, SavedPlayerSwitchAndOrientationApplyAtStart) {
    // The saved 2 went into the file unfiltered and is folded to 0 on the way in, by the same rule
    // as in SetMatchPlayerSwitch.
    EXPECT_EQ(game.GetMatchPlayerSwitch(), 0);
    EXPECT_FALSE(g_bEnableOrientation);
}

namespace {
// A first start: no save yet, so the fresh profile's options apply.
class FreshOptionsTest : public InputTest {
protected:
    // Writes no save, and lowers the flag so that only the fresh profile's default can raise it.
    void PrepareFolders() override { g_bEnableOrientation = false; }
    void TearDown() override {
        InputTest::TearDown();
        g_bEnableOrientation = true;
    }
};
} // namespace

TEST_F(FreshOptionsTest, AFreshProfileLetsTheDisplayFollowTheOrientation) {
    EXPECT_TRUE(g_bEnableOrientation);
    EXPECT_EQ(game.GetMatchPlayerSwitch(), 0);
}
