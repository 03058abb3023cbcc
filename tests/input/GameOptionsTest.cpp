// The game's options, key mapping, touch-list slots and the back key.
#include "InputTestGame.h"

#include "audio/SoundManager.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "menus/Menu.h"
#include "menus/MenuFactory.h"

// Only values above one are folded to zero. The row with -1 shows that a negative number passes
// through unchanged, so the setter is not a clamp to the range 0 to 1.
TEST(GameOptions, PlayerSwitchAboveOneIsStoredAsZero) {
    CGame game;
    struct Case {
        int in, stored;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {7, 0}, {-1, -1}};
    for (const Case& c : cases) {
        game.SetMatchPlayerSwitch(c.in);
        EXPECT_EQ(game.GetMatchPlayerSwitch(), c.stored) << c.in;
    }
}

TEST(GameOptions, KeyMappings) {
    CGame game;
    game.DefaultKeyMapping();
    // Position i is the slot and the value is what the default mapping puts there, so slot 3 holds
    // 6 and slot 9 holds 0.
    const int expected[12] = {1, 2, 3, 6, 9, 8, 7, 4, 5, 0, 10, 11};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(game.GetCurKeyMapping()[i], expected[i]) << i;
    const int custom[12] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 10};
    game.SetKeyMapping(false, custom);
    EXPECT_EQ(game.GetCurKeyMapping()[0], 9);
    // With the flag true no array is needed and the default mapping comes back: slot 0 goes from
    // the custom 9 to 1 again.
    game.SetKeyMapping(true, nullptr);
    EXPECT_EQ(game.GetCurKeyMapping()[0], 1);
}

TEST_F(InputTest, TouchListSlotByScreen) {
    // The bare pointer is kept because ownership moves into the game on the next line; it stays
    // usable while the game holds this factory.
    CMenuFactory* factory = new CMenuFactory(game.GetMenuHost(), nullptr);
    game.SetMenuFactory(std::unique_ptr<CMenuFactory>(factory));
    // Outside a match the slot is simply the current menu's number. The 17 is left in place, and
    // the paused row further down expects it again.
    factory->m_currentMenu = 17;
    EXPECT_EQ(game.GetTouchListSlot(), 17);
    // This has to come before the loop: match is null until EnterMatch has fetched the running
    // state.
    EnterMatch();
    struct Case {
        int kind;
        bool training, replay, paused;
        int slot;
    } cases[] = {
        {0, false, false, false, 139}, {0, false, true, false, 138}, {7, false, false, false, 140},
        {8, true, false, false, 140},  {7, true, true, false, 138},  {7, false, true, false, 140},
        {0, false, false, true, 17}, // a paused match shows the pause menu's own list
    };
    // The rows pin down which condition wins. A replay gives 138 for kind 0, and for kind 7 in
    // training, but kind 7 without training stays at 140 even during a replay. The pause beats the
    // match slots and falls back to menu 17.
    for (const Case& c : cases) {
        game.m_specialMatchKind = c.kind;
        device->GetNewMatchInfo().firstMatchTraining = c.training;
        SetReplay(c.replay);
        match->m_phase = c.paused ? CGameState::PhasePaused : CGameState::PhaseRunning;
        EXPECT_EQ(game.GetTouchListSlot(), c.slot) << c.kind << c.training << c.replay << c.paused;
    }
    SetReplay(false);
    EXPECT_EQ(game.GetTouchList(0).count, 0);
}

TEST(GameOptions, TouchedRegionOfAList) {
    // Regions and points in the list's 480x320 space: x, y, width, height, unused, id.
    const TouchRegion regions[] = {
        {100, 100, 50, 50, 0, 4}, // overlapped by the next: the later one wins
        {120, 120, 50, 50, 0, 5},
        {300, 10, 40, 40, 0, 9}, // answers only when the pointer is lifted over it
        {300, 10, 20, 20, 0, 2},
    };
    // The list holds a bare count beside the array, so the 4 must follow the number of regions
    // above.
    TouchList list{4, regions};
    // An id of -1 means that nothing was hit. The right and bottom edges are exclusive: region 5
    // starts at 120 and is 50 wide, so 169 is inside and 170 is not. The point 330,40 lies in
    // region 9 only, while 305,15 lies in both 9 and 2, where the later one, 2, answers once the
    // pointer is lifted.
    struct Case {
        int x, y;
        bool lifted;
        int id;
    } cases[] = {
        {110, 110, false, 4}, {130, 130, false, 5}, {169, 169, false, 5}, {170, 170, false, -1},
        {330, 40, false, -1}, {330, 40, true, 9},   {305, 15, false, -1}, {305, 15, true, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGame::FindTouchedRegion(list, c.x, c.y, c.lifted), c.id) << c.x << "," << c.y << " " << c.lifted;
}

TEST_F(InputTest, BackKeyPausesARunningMatchAndIsIgnoredOverTheBallPickerAndTheStatisticsPage) {
    CMenuFactory* factory = new CMenuFactory(game.GetMenuHost(), nullptr);
    game.SetMenuFactory(std::unique_ptr<CMenuFactory>(factory));
    EnterMatch();
    match->m_bRunControls = false;
    // The back key asks CanPauseBeShown first, so with this flag down DoPause is not reached and
    // the counter stays at 0.
    match->m_bCanPause = false;
    game.handleBack();
    EXPECT_EQ(match->m_pauses, 0);
    match->m_bCanPause = true;
    // This flag is a global outside the game object. It is put back below, or the later presses
    // here and in other tests would be ignored too.
    isballScreen = true;
    game.handleBack();
    EXPECT_EQ(match->m_pauses, 0);
    isballScreen = false;
    // The statistics page between the periods, over the paused match: nothing.
    factory->m_currentMenu = 26;
    // The phase is written directly instead of through DoPause, which would have raised m_pauses
    // and spoiled the count of 0.
    match->m_phase = CGameState::PhasePaused;
    game.handleBack();
    EXPECT_EQ(match->m_pauses, 0);
    EXPECT_EQ(factory->m_currentMenu, 26);
    // It stays the factory's menu once the next period runs: the back key pauses that period as any.
    match->m_phase = CGameState::PhaseRunning;
    game.handleBack();
    EXPECT_EQ(match->m_pauses, 1) << "the second half pauses";
    // DoPause left the phase at paused, so it is set to running again before a further press can
    // count as a new pause.
    match->m_phase = CGameState::PhaseRunning;
    factory->m_currentMenu = 0;
    game.handleBack();
    EXPECT_EQ(match->m_pauses, 2);
    EXPECT_EQ(match->m_phase, CGameState::PhasePaused);
    game.handleBack(); // paused: the pause menu's back action instead
    EXPECT_EQ(match->m_pauses, 2);
    match->m_phase = CGameState::PhaseRunning;
    // The in-game menu and menu handlers take the same way to DoPause as the back key, each adding
    // one pause.
    game.handleIGM();
    EXPECT_EQ(match->m_pauses, 3);
    match->m_phase = CGameState::PhaseRunning;
    game.handleMenu();
    EXPECT_EQ(match->m_pauses, 4);
}

TEST_F(InputTest, BackKeyLeavesTheOnlineCommunityForTheMainMenu) {
    CMenuFactory* factory = new CMenuFactory(game.GetMenuHost(), nullptr);
    game.SetMenuFactory(std::unique_ptr<CMenuFactory>(factory));
    factory->m_currentMenu = 40;
    // The fixture's own maker returns null for states other than the match, so this one builds a
    // state for whichever id is asked.
    game.m_makeState = [](CGame* g, CGameState::GameState) -> CGameState* { return new TestMatchState(g); };
    game.SetGameState(CGameState::GameStateTrevanikLive);
    game.Update();
    game.handleBack();
    // No update follows the back key, so the new state is still pending here, while the menu
    // number has already changed.
    EXPECT_EQ(game.GetPendingGameState(), CGameState::GameStateMenu);
    EXPECT_EQ(factory->m_currentMenu, 0);
}

TEST_F(InputTest, PhoneEventsPauseAndResumeTheSound) {
    game.EnterPhoneEvent();
    EXPECT_TRUE(game.m_bInPhoneEvent);
    EXPECT_TRUE(game.GetSoundManager()->IsPaused());
    game.ExitPhoneEvent();
    EXPECT_FALSE(game.m_bInPhoneEvent);
    EXPECT_FALSE(game.GetSoundManager()->IsPaused());
}

TEST_F(InputTest, GlobalSpeedScalesTheFrameTime) {
    struct Case {
        int speed;
        unsigned low, high;
    } cases[] = {{100, 1000, 1010}, {50, 500, 505}, {200, 2000, 2020}};
    for (const Case& c : cases) {
        // The speed is a percentage of the measured time: 1000 at speed 50 gives 500.
        VarsManager::m_Vars[VAR_DEFENSE_GLOBAL_SPEED].value = c.speed;
        // Moving the last time back by 1000 fakes a frame of that length. The clock runs on until
        // the update reads it, so the upper bounds leave one percent of room.
        g_uiLastTime = static_cast<unsigned>(CGame::GetCurMTime()) - 1000;
        game.UpdateLastFrameTime();
        EXPECT_GE(game.GetTickTimeOffsetReal(), c.low) << c.speed;
        EXPECT_LE(game.GetTickTimeOffsetReal(), c.high) << c.speed;
    }
    // Without the registry the measured time stands.
    delete vars;
    // TearDown deletes vars again, which does nothing on a null pointer but would free the
    // registry twice without this line.
    vars = nullptr;
    // The static table can still be written, and the 50 is a trap: if it were applied, the time
    // would be about 500 and miss the lower bound.
    VarsManager::m_Vars[VAR_DEFENSE_GLOBAL_SPEED].value = 50;
    g_uiLastTime = static_cast<unsigned>(CGame::GetCurMTime()) - 1000;
    game.UpdateLastFrameTime();
    EXPECT_GE(game.GetTickTimeOffsetReal(), 1000u);
}

TEST_F(InputTest, CameraReadsTheFieldOfViewVariable) {
    // The camera holds the address of the variable's value. The check is fatal because the next
    // line reads through that pointer.
    ASSERT_EQ(GL3DCamera::s_pCamFovTuning, &VarsManager::m_Vars[VAR_CAM_CAM_FOV].value);
    EXPECT_EQ(*GL3DCamera::s_pCamFovTuning, 0);
}

namespace {
// A profile saved with tilt steering, the large pad and the absolute pad.
class SavedControlsTest : public InputTest {
protected:
    // Runs before the game starts, and only the file links this local object to the game's own.
    // The startup check creates the save, Set changes the values in memory, and SaveSetting writes
    // them out for Initialize to read.
    void PrepareFolders() override {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        t.GetMainSetting().Set(kSetTiltSteering, 1);
        t.GetMainSetting().Set(kSetLargePad, 1);
        t.GetMainSetting().Set(kSetPadMode, 0);
        ASSERT_TRUE(t.SaveSetting());
    }
};
} // namespace

TEST_F(InputTest, AFreshProfileGivesTheRelativePad) {
    EXPECT_EQ(screen->m_padMode, 1);
    EXPECT_FALSE(screen->m_bTiltSteering);
    EXPECT_FALSE(screen->m_bLargePad);
    EXPECT_EQ(screen->m_controlValue, 1);
}

TEST_F(SavedControlsTest, SavedControlOptionsReachTheTouchScreen) {
    EXPECT_EQ(screen->m_padMode, 0);
    EXPECT_TRUE(screen->m_bTiltSteering);
    EXPECT_TRUE(screen->m_bLargePad);
    EXPECT_EQ(screen->m_controlValue, 1); // a match frame sets it from the option
    // EnterMatch runs one frame with the controls on, and that frame moves the value from 1 to 15.
    EnterMatch();
    EXPECT_EQ(screen->m_controlValue, 15);
}
