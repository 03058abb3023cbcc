// The pause menu's item sets, actions, resume, replay and clock; the confirmation menu's kinds and
// answers; the exit question. Driven against a scripted match state over a real team manager.
#include "tests/draw2d/RecordingGraphics.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "engine/display/DisplayGlobals.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/TeamManager.h"
#include "menus/LineUpMenu.h"
#include "menus/OptionsMenu.h"
#include "menus/PauseMenus.h"
#include "menus/TakersMenu.h"
#include "present/MatchPlayingState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The match-playing state as the menus see it: pause word, request flag, highlights.
class ScriptedMatch : public PausedMatchState {
public:
    // The tests read word 2 as paused and 1 as running. This class never writes 1 itself, so a
    // test that finds 1 knows that the menu code resumed the match.
    void DoPause() override {
        word = 2;
        m_requested = true;
    }
    bool IsPauseRequested() override { return m_requested; }
    void ClearPauseRequest() override { m_requested = false; }
    int GetHighlightCount() override { return m_highlights; }
    // Nothing is played; the count shows whether a replay was asked for, and how often.
    void StartHighlightReplay() override { ++m_replays; }
    // Calls are counted even when there is no editor, so a test can tell "asked and refused" from
    // "never asked".
    bool InitCustomUI() override {
        ++m_editorInits;
        return m_hasEditor;
    }
    void SetCustomUIMode(bool on) override { m_editorOpen = on; }

    bool m_hasEditor = false;
    bool m_editorOpen = false;
    int m_editorInits = 0;
    // Starts as true, as in a match whose pause has been asked for, so that a resume has a request
    // to clear.
    bool m_requested = true;
    int m_highlights = 0;
    int m_replays = 0;
};

// A host whose answers are plain fields: a test sets them, opens a menu and reads the counters and
// the log. The menus query it through the factory, so fields that decide a menu's content must be
// set before that menu is opened.
class PauseHost : public MenuTestHost {
public:
    IMatchPlayingState* GetMatchPlayingState() override { return &m_match; }
    CAIManager* GetAIManager() override { return m_ai; }
    int GetNextMatchType() override { return m_playMode; }
    void SetNextMatchType(int type) override { m_playMode = type; }
    bool IsPenaltyShootOutGame() override { return m_shootOut; }
    // The three outputs are filled even when the answer is false, so the return value alone says
    // whether there is a taker.
    bool GetSetPieceTaker(bool* userDriven, int* team, int* number) override {
        *userDriven = m_takerUser;
        *team = m_takerTeam;
        *number = m_takerNumber;
        return m_taker;
    }
    void ResetTiltReference() override { ++m_tiltResets; }
    void ClearMultiTouchMap() override { ++m_multiTouchClears; }
    void ReleaseMultiplayerPause() override { m_log.push_back("mp release"); }
    bool HasMultiplayer() override { return m_mp; }
    bool IsMultiplayerTeamLeader() override { return m_leader; }
    int GetMultiplayerPlayerNumber() override { return m_playerNumber; }
    int GetNetworkMode() override { return m_networkMode; }
    // Ending the game drops the mode to 0, so a test that goes through several quits has to set
    // the mode again for each one.
    void EndNetworkGame() override { m_networkMode = 0; }
    // Both directions share the log, with different words, so a test can check which was asked for
    // and its order among the other calls.
    void SetResumeSavedMatch(bool resume) override { m_log.push_back(resume ? "resume saved" : "clear saved"); }
    void EndTutorialMatch() override { m_log.push_back("tutorial ends"); }

    ScriptedMatch m_match;
    // Borrowed from the fixture, which sets it before the factory is built; null until then.
    CAIManager* m_ai = nullptr;
    int m_playMode = 0;
    bool m_shootOut = false;
    bool m_taker = false, m_takerUser = false;
    int m_takerTeam = 0, m_takerNumber = 0;
    int m_tiltResets = 0, m_multiTouchClears = 0;
    bool m_mp = false, m_leader = false;
    int m_playerNumber = -1, m_networkMode = 0;
    std::vector<std::string> m_log;
};

// Builds a paused match in the first period around real managers, with the host and the match
// state scripted. Tests change the status or the host's fields, open a menu through the helpers,
// and then check the factory's current menu and mode along with the host's records.
class PauseMenus : public ::testing::Test {
protected:
    void SetUp() override {
        m_folders = std::make_unique<ScopedFolders>(m_dir.path().string(), m_dir.path().string());
        m_tournament = std::make_unique<CTournament>();
        // The manager initialises one step per call and returns 0 when it is done. The limit of 40
        // keeps a start-up that never finishes from hanging the test; the asserts then check the
        // two parts that the tests use.
        for (int i = 0; i < 40 && m_ai.InitializeAIManagerByStep() != 0; ++i) {
        }
        ASSERT_NE(m_ai.GetTeamManager(), nullptr);
        ASSERT_NE(m_ai.GetDevice(), nullptr);
        // The manager must be in the host before the factory loads its menus, because GetAIManager
        // hands out this pointer as it is.
        m_host.m_ai = &m_ai;
        m_host.m_state = 3;
        m_host.m_phase = 2;
        // Registration comes before the factory is built and loaded. A menu registered later is
        // not in this factory, which is why the tests that need more menus build a second one.
        RegisterPauseMenus();
        m_factory = std::make_unique<CMenuFactory>(&m_host, nullptr);
        while (m_factory->LoadMenus()) {
        }
        // The common starting point: paused, period 1, match state 1. In the item set table this
        // is the ordinary match, set 0 with seven items.
        m_ai.SetPaused(1, 0);
        Status().period = 1;
        Status().matchState = 1;
    }
    // The back key flag is global. A test that stops between raising and lowering it would
    // otherwise hand it on to the next test.
    void TearDown() override { ishandleBack = false; }

    TeamShareStatus& Status() { return m_ai.GetTeamManager()->Status(); }
    // The casts are unchecked and rely on the ids registered in SetUp: 1 is the pause menu, 109
    // the confirmation menu.
    CPauseMenu* Pause() { return static_cast<CPauseMenu*>(m_factory->GetMenu(1)); }
    CConfirmMenu* Confirm() { return static_cast<CConfirmMenu*>(m_factory->GetMenu(109)); }
    // Opens the pause menu as the match's pause does.
    void OpenPause() {
        // The current menu is written directly, so each opening is a change from menu 0 to menu 1,
        // whatever menu the previous table row ended in.
        m_factory->m_currentMenu = 0;
        m_factory->ChangeMenu(1, 0);
    }
    // Opens the confirmation menu from menu prev with the mode word.
    void OpenConfirm(int prev, int mode) {
        // Menu and mode are both set before the change, because the confirmation picks its kind
        // from that pair as it opens: menu 19 with mode 5 gives kind 4, menu 19 with mode 0 gives
        // kind 10.
        m_factory->m_currentMenu = prev;
        m_factory->m_nMode = mode;
        m_factory->ChangeMenu(109, 0);
    }
    std::vector<std::string> Sounds() const { return m_sounds.m_lines; }

    // Members are destroyed in reverse order, so the order here matters: the factory goes before
    // the host and manager it points to, and the folder redirection ends before the directory is
    // removed.
    TempDir m_dir{"pausemenus"};
    std::unique_ptr<ScopedFolders> m_folders;
    std::unique_ptr<CTournament> m_tournament;
    CAIManager m_ai;
    PauseHost m_host;
    std::unique_ptr<CMenuFactory> m_factory;
    SoundLog m_sounds;
};

TEST_F(PauseMenus, ItemSetsFollowTheKindOfMatch) {
    struct Case {
        const char* name;
        bool tutorial, mp, shootOutGame;
        int playMode, period, matchState, placement;
        bool taker, takerUser, leader;
        int takerNumber;
        int set, count;
    };
    // Several rows pin which rule wins. A tutorial in period 5 keeps set 8, and training keeps set
    // 4 even at a user's free kick. Multiplayer ignores the shoot-out game flag (set 5) but not
    // period 5 (set 7). A user's corner offers the taker only in placement state 3; in state 4 it
    // is back to set 0.
    const Case cases[] = {
        {"ordinary", false, false, false, 0, 1, 1, 0, false, false, false, 0, 0, 7},
        {"user corner", false, false, false, 0, 2, 6, 3, true, true, false, 0, 1, 8},
        {"user penalty", false, false, false, 0, 1, 9, 3, true, true, false, 0, 1, 8},
        {"corner of the computer's taker", false, false, false, 0, 1, 6, 3, true, false, false, 0, 0, 7},
        {"corner after the kick", false, false, false, 0, 1, 6, 4, true, true, false, 0, 0, 7},
        {"throw-in is no kicker choice", false, false, false, 0, 1, 5, 3, true, true, false, 0, 0, 7},
        {"shoot-out game", false, false, true, 0, 1, 1, 0, false, false, false, 0, 2, 5},
        {"shoot-out period", false, false, false, 0, 5, 9, 3, true, true, false, 0, 2, 5},
        {"period end", false, false, false, 0, 1, 10, 0, false, false, false, 0, 7, 3},
        {"state 13", false, false, false, 0, 1, 13, 0, false, false, false, 0, 7, 3},
        {"state 14", false, false, false, 0, 1, 14, 0, false, false, false, 0, 7, 3},
        {"entrance", false, false, false, 0, 1, 15, 0, false, false, false, 0, 7, 3},
        {"training 5", false, false, false, 5, 1, 1, 0, false, false, false, 0, 4, 6},
        {"training 7 free kick", false, false, false, 7, 1, 7, 3, true, true, false, 0, 4, 6},
        {"training 8", false, false, false, 8, 1, 1, 0, false, false, false, 0, 4, 6},
        {"tutorial", true, false, false, 0, 1, 1, 0, false, false, false, 0, 8, 6},
        {"tutorial in period 5", true, false, false, 0, 5, 1, 0, false, false, false, 0, 8, 6},
        {"multiplayer", false, true, false, 0, 1, 1, 0, false, false, false, 0, 5, 6},
        {"multiplayer shoot-out", false, true, false, 0, 5, 1, 0, false, false, false, 0, 7, 3},
        {"multiplayer shoot-out game flag", false, true, true, 0, 1, 1, 0, false, false, false, 0, 5, 6},
        {"multiplayer leader's corner", false, true, false, 0, 1, 6, 3, true, false, true, 3, 6, 7},
        {"multiplayer corner, other number", false, true, false, 0, 1, 6, 3, true, true, true, 4, 5, 6},
        {"multiplayer corner, not leader", false, true, false, 0, 1, 6, 3, true, true, false, 3, 5, 6},
        {"multiplayer period end", false, true, false, 0, 2, 10, 0, false, false, false, 0, 7, 3},
    };
    for (const Case& c : cases) {
        m_ai.GetDevice()->GetNewMatchInfo().firstMatchTraining = c.tutorial ? 1 : 0;
        m_host.m_mp = c.mp;
        m_host.m_shootOut = c.shootOutGame;
        m_host.m_playMode = c.playMode;
        Status().period = c.period;
        Status().matchState = c.matchState;
        Status().placementState = c.placement;
        m_host.m_taker = c.taker;
        m_host.m_takerUser = c.takerUser;
        m_host.m_leader = c.leader;
        // The taker's team is the one the menu works for, asked after the status has been set. The
        // team thus matches in every row and only the other columns decide.
        m_host.m_takerTeam = CMenu::GetTeamIDInCurrentState();
        // The taker always has number 3, and the row's takerNumber goes to the local player
        // instead. A multiplayer leader with number 3 gets set 6; with number 4 the numbers differ
        // and set 5 stays.
        m_host.m_takerNumber = 3;
        m_host.m_playerNumber = c.takerNumber;
        // Both flags are raised first, so the check below proves that opening the menu clears
        // them.
        m_factory->m_bTutorialExit = m_factory->m_bTrainingExit = true;
        OpenPause();
        CPauseMenu* menu = Pause();
        EXPECT_EQ(menu->m_nItemSet, c.set) << c.name;
        EXPECT_EQ(menu->m_nItemCount, c.count) << c.name;
        EXPECT_EQ(menu->m_nFocus, -1) << c.name;
        EXPECT_FALSE(m_factory->m_bTutorialExit || m_factory->m_bTrainingExit) << c.name;
        // Only the first m_nItemCount entries belong to the current set, so the copy stops there.
        const std::vector<int> shown(menu->m_pItemTexts, menu->m_pItemTexts + menu->m_nItemCount);
        const auto has = [&](int text) { return std::find(shown.begin(), shown.end(), text) != shown.end(); };
        // 2276 is the taker item's text. It stands at position 4, the position that opens the
        // takers menu when pressed, and sets other than 1 and 6 must not contain it.
        if (c.set == 1 || c.set == 6) {
            EXPECT_EQ(shown[4], 2276) << c.name;
        } else {
            EXPECT_FALSE(has(2276)) << c.name;
        }
        if (c.set == 2) {
            EXPECT_FALSE(has(2272) || has(2275)) << c.name;
        }
        // 2274 is the text that ends the lesson's set as its quit item; the three-item set has no
        // such entry.
        if (c.set == 7) {
            EXPECT_FALSE(has(2274)) << c.name;
        }
        if (c.set == 8) {
            EXPECT_EQ(shown.back(), 2274) << c.name << ": the lesson's pause menu has the quit item";
        }
    }
}

TEST_F(PauseMenus, ClockIsCappedAtThePeriodsEnd) {
    // 12000 clock units make a minute, so 200 make a second. The second row's clock is 12 * 12000
    // + 34 * 200 = 150800 and shows 12:34.
    constexpr int kMin = 12000;
    // Periods 1 and 2 show the whole match time and stop at 45:00 and 90:00. Periods 3 and 4 count
    // from minute 90, so minute 100 shows 10:00, and they stop at 15:00 and 30:00. Period 0,
    // period 5 and a negative clock show 00:00.
    const struct {
        int period;
        int64_t clock;
        const char* shown;
    } cases[] = {
        {1, 0, "00:00"},
        {1, 12 * kMin + 34 * 200, "12:34"},
        {1, 45 * kMin - 1, "44:59"},
        {1, 45 * kMin, "45:00"},
        {1, 52 * kMin, "45:00"},
        {2, 60 * kMin + 600, "60:03"},
        {2, 95 * kMin, "90:00"},
        {3, 90 * kMin, "00:00"},
        {3, 100 * kMin, "10:00"},
        {3, 111 * kMin, "15:00"},
        {4, 120 * kMin, "30:00"},
        {4, 130 * kMin, "30:00"},
        {5, 125 * kMin, "00:00"},
        {0, 5 * kMin, "00:00"},
        {1, -1, "00:00"},
    };
    for (const auto& c : cases) {
        // "mm:ss" and its terminator take six of these eight bytes.
        char text[8];
        CPauseMenu::FormatClock(c.period, c.clock, text);
        EXPECT_STREQ(text, c.shown) << "period " << c.period << " clock " << c.clock;
    }
}

TEST_F(PauseMenus, ItemsRunTheirSetsActions) {
    struct Case {
        const char* name;
        int playMode;
        bool tutorial;
        int position;
        int menu;
        bool tutorialExit, trainingExit;
    };
    // The position is an index into whichever set is showing, so its meaning changes with the
    // match. Position 3 opens menu 6 in an ordinary match, but the confirmation in training, with
    // the training flag, and in the tutorial, with no flag. The flags tell the confirmation later
    // what is being left.
    const Case cases[] = {
        {"options", 0, false, 1, 23, false, false},
        {"line-up", 0, false, 2, 7, false, false},
        {"strategy", 0, false, 3, 6, false, false},
        {"quit", 0, false, 5, 109, true, false},
        {"training quit", 5, false, 3, 109, false, true},
        {"training quit item 5", 5, false, 5, 109, true, false},
        {"tutorial's real match", 0, true, 3, 109, false, false},
        {"tutorial's quit", 0, true, 5, 109, true, false},
    };
    for (const Case& c : cases) {
        m_host.m_playMode = c.playMode;
        m_ai.GetDevice()->GetNewMatchInfo().firstMatchTraining = c.tutorial ? 1 : 0;
        OpenPause();
        // Set to a value that the press does not leave behind, so the 3 checked below must come
        // from the press.
        m_factory->m_nMode = -1;
        // Cleared after the menu has opened, so that only the sounds of the press are compared.
        m_sounds.m_lines.clear();
        Pause()->m_nFocus = c.position;
        Pause()->OnItemPressed();
        EXPECT_EQ(m_factory->m_currentMenu, c.menu) << c.name;
        EXPECT_EQ(m_factory->m_nMode, 3) << c.name;
        EXPECT_EQ(m_factory->m_bTutorialExit, c.tutorialExit) << c.name;
        EXPECT_EQ(m_factory->m_bTrainingExit, c.trainingExit) << c.name;
        EXPECT_EQ(Sounds(), std::vector<std::string>{"sfx 374"}) << c.name;
        // Opening a submenu must not resume play; the match stays paused behind it.
        EXPECT_EQ(m_host.m_match.word, 2) << c.name;
    }
    // The taker item of a user's corner opens the takers menu.
    Status().matchState = 6;
    // Match state 6 in placement state 3 with a user's taker is the combination that selects set
    // 1, the set with the taker item at position 4.
    Status().placementState = 3;
    // The last table row left the tutorial on. Without this reset the lesson's set would be shown,
    // where position 4 is a different item.
    m_host.m_playMode = 0;
    m_ai.GetDevice()->GetNewMatchInfo().firstMatchTraining = 0;
    m_host.m_taker = m_host.m_takerUser = true;
    OpenPause();
    Pause()->m_nFocus = 4;
    Pause()->OnItemPressed();
    EXPECT_EQ(m_factory->m_currentMenu, 8);
}

// With the squad screens built, the pause menu's line-up item opens the line-up in mode 3 (a
// substitution screen: back returns to the pause menu) and the taker item of set 1 the takers menu.
TEST_F(PauseMenus, TheSquadScreensOpenFromThePause) {
    ScopedMakerTable makers;
    RegisterSquadMenus();
    // The factory from SetUp was loaded before the squad menus were registered, so a new one has
    // to be built and loaded to contain them.
    m_factory = std::make_unique<CMenuFactory>(&m_host, nullptr);
    while (m_factory->LoadMenus()) {
    }
    OpenPause();
    ASSERT_EQ(Pause()->m_nItemSet, 0);
    Pause()->RunItem(2);
    // The checked cast proves that the registered line-up class was opened, which the menu id
    // alone would not show.
    auto* lineUp = dynamic_cast<CFormationMenu*>(m_factory->GetCurrentMenu());
    ASSERT_NE(lineUp, nullptr);
    EXPECT_EQ(m_factory->m_nMode, 3);
    EXPECT_TRUE(lineUp->InMatch());
    lineUp->GoBack();
    EXPECT_EQ(m_factory->m_currentMenu, 1);

    Status().matchState = 6;
    Status().placementState = 3;
    m_host.m_taker = m_host.m_takerUser = true;
    OpenPause();
    ASSERT_EQ(Pause()->m_nItemSet, 1);
    Pause()->RunItem(4);
    auto* takers = dynamic_cast<CSelectKickPlayerMenu*>(m_factory->GetCurrentMenu());
    ASSERT_NE(takers, nullptr);
    takers->GoBack();
    EXPECT_EQ(m_factory->m_currentMenu, 1);
}

// Without its font the pause menu draws no label and says so once, however often it is drawn.
TEST_F(PauseMenus, AMissingFontIsLoggedOnce) {
    RecordingGraphics g;
    // Capturing starts before the menu opens, so a message logged during opening would be counted
    // as well as one from drawing.
    LogCapture log;
    OpenPause();
    for (int frame = 0; frame < 3; ++frame)
        Pause()->DrawItems(&g);
    EXPECT_EQ(log.Count("pause menu: font 2 is missing"), 1);
}

// The pause menu's options item opens the real options menu in its match form: the in-match rows on
// touch list 1 (list 2 in the penalty game); back returns to the pause menu with the match still paused.
TEST_F(PauseMenus, OptionsItemOpensTheInMatchOptions) {
    ScopedMakerTable makers;
    RegisterSettingsMenus();
    m_factory = std::make_unique<CMenuFactory>(&m_host, nullptr);
    while (m_factory->LoadMenus()) {
    }
    // Both forms run on one factory, the match form first. The second pass therefore also shows
    // that rows and touch list are worked out anew at each opening.
    for (bool penaltyGame : {false, true}) {
        SCOPED_TRACE(penaltyGame ? "penalty game" : "match");
        m_host.m_shootOut = penaltyGame;
        OpenPause();
        // The options item is the second of every set shown here.
        Pause()->m_nFocus = 1;
        Pause()->OnItemPressed();
        ASSERT_EQ(m_factory->m_currentMenu, 23);
        auto* menu = dynamic_cast<COptionsMenu*>(m_factory->GetMenu(23));
        ASSERT_NE(menu, nullptr);
        // GetItem gives the row's own number, not its place on the screen, so the comparison
        // covers both the choice of rows and their order.
        std::vector<int> rows;
        for (int i = 0; i < menu->m_nItemCount; ++i)
            rows.push_back(menu->GetItem(i));
        const std::vector<int> expected =
            penaltyGame ? std::vector<int>{3, 4, 5, 9} : std::vector<int>{3, 4, 5, 10, 9, 11, 12, 6, 13};
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(menu->m_nTouchList, penaltyGame ? 2 : 1);
        // The pause must survive the way in and out again: after going back, both the match's word
        // and the manager still say paused.
        menu->GoBack();
        EXPECT_EQ(m_factory->m_currentMenu, 1);
        EXPECT_EQ(m_host.m_match.word, 2);
        EXPECT_TRUE(m_ai.IsPaused());
    }
}

TEST_F(PauseMenus, ResumeUnpausesEverything) {
    OpenPause();
    m_sounds.m_lines.clear();
    Pause()->m_nFocus = 0;
    Pause()->OnItemPressed();
    EXPECT_EQ(m_host.m_match.word, 1);
    // The request has to be cleared together with the word; left standing, it would still report a
    // wanted pause after play has resumed.
    EXPECT_FALSE(m_host.m_match.m_requested);
    EXPECT_FALSE(m_ai.IsPaused());
    EXPECT_EQ(m_host.m_tiltResets, 1);
    EXPECT_EQ(m_factory->m_nMode, 3);
    // Resuming does not go through a menu change, so the factory still names the pause menu as
    // current.
    EXPECT_EQ(m_factory->m_currentMenu, 1);
    // Resume makes no sound, unlike the items that open a menu, which play "sfx 374".
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(PauseMenus, LayoutEditorItemOpensTheEditorOrStaysInertWithoutOne) {
    for (const bool editor : {false, true}) {
        m_host.m_match.m_hasEditor = editor;
        m_host.m_match.m_editorOpen = false;
        OpenPause();
        m_sounds.m_lines.clear();
        // Opening the menu may count here as well, and the host lives through both passes, so the
        // checks compare with values taken just before the press.
        const int clears = m_host.m_clears;
        const int inits = m_host.m_match.m_editorInits;
        // Position 6 is the last of the seven items in the ordinary set.
        Pause()->m_nFocus = 6;
        Pause()->OnItemPressed();
        // The layout is recomputed first; with an editor it opens over the paused match with the
        // touches cleared, and no other menu is opened (the match stays paused under the pause menu).
        EXPECT_EQ(m_host.m_match.m_editorInits, inits + 1) << editor;
        EXPECT_EQ(m_host.m_match.m_editorOpen, editor);
        EXPECT_EQ(m_host.m_clears, clears + (editor ? 1 : 0)) << editor;
        EXPECT_EQ(m_factory->m_currentMenu, 1) << editor;
        EXPECT_EQ(m_host.m_match.word, 2) << editor;
        EXPECT_EQ(Sounds(), std::vector<std::string>{"sfx 374"}) << editor;
    }
}

TEST_F(PauseMenus, BackKeyAsksToQuitWhileItemZeroResumes) {
    m_host.m_mp = true;
    OpenPause();
    // This global marks the call as a press of the back key. It is lowered right after, so that
    // the checks run in the normal state.
    ishandleBack = true;
    m_factory->BackMenu();
    ishandleBack = false;
    EXPECT_EQ(m_factory->m_currentMenu, 109);
    EXPECT_EQ(m_factory->m_nMode, 3);
    // The flag is raised although no tutorial is running; it marks the answer as leaving the
    // match, as the quit item does.
    EXPECT_TRUE(m_factory->m_bTutorialExit);
    EXPECT_EQ(m_host.m_match.word, 2);
    EXPECT_EQ(Confirm()->m_nKind, 1);
    // Exactly one release is expected over both steps, opening the menu and pressing back.
    EXPECT_EQ(m_host.m_log, std::vector<std::string>{"mp release"});
}

TEST_F(PauseMenus, InterruptionIgnoresPressesAndBackOnlyRefocuses) {
    Status().period = 5; // set 2: five items
    OpenPause();
    // While this flag is up a press is swallowed: item 1 would otherwise open the options. The
    // first back only lowers the flag and puts the focus on item 0, without asking to quit.
    m_factory->m_bInterrupted = true;
    Pause()->m_nFocus = 1;
    Pause()->OnItemPressed();
    EXPECT_EQ(m_factory->m_currentMenu, 1);
    Pause()->GoBack();
    EXPECT_FALSE(m_factory->m_bInterrupted);
    EXPECT_EQ(Pause()->m_nFocus, 0);
    EXPECT_EQ(Pause()->m_nItemCount, 5);
    EXPECT_EQ(m_host.m_match.word, 2);
    // Positions past the set's table do nothing.
    for (int pos : {-1, 5, 7, 200}) {
        // Set 2 has five items, so 5 is the first position past its end and -1 stands for no
        // focus. Neither may open a menu or resume the match.
        Pause()->RunItem(pos);
        EXPECT_EQ(m_factory->m_currentMenu, 1) << pos;
        EXPECT_EQ(m_host.m_match.word, 2) << pos;
    }
}

TEST_F(PauseMenus, ReplayItem) {
    // Without highlights: greyed, focus cleared, the menu stays.
    OpenPause();
    EXPECT_FALSE(Pause()->HasReplay());
    Pause()->m_nFocus = 4;
    Pause()->OnItemPressed();
    // The focus is dropped so that the greyed item does not stay selected.
    EXPECT_EQ(Pause()->m_nFocus, -1);
    EXPECT_EQ(m_host.m_match.word, 2);
    EXPECT_EQ(m_host.m_match.m_replays, 0);
    // With highlights the replay starts and play un-pauses.
    m_host.m_match.m_highlights = 2;
    EXPECT_TRUE(Pause()->HasReplay());
    // RunItem takes the position directly, so this call does not depend on the focus, which the
    // greyed press has just cleared.
    Pause()->RunItem(4);
    EXPECT_EQ(m_host.m_match.m_replays, 1);
    EXPECT_EQ(m_host.m_match.word, 1);
    EXPECT_FALSE(m_ai.IsPaused());
    EXPECT_EQ(m_host.m_multiTouchClears, 1);
    // While a replay runs it only resumes.
    m_host.m_match.word = 2;
    // The replay above resumed play, so the word and the manager are both paused again before the
    // second case.
    m_ai.SetPaused(1, 0);
    m_ai.StartReplay(0);
    Pause()->RunItem(4);
    // Still 1: a second replay must not be started over the one that is running.
    EXPECT_EQ(m_host.m_match.m_replays, 1);
    EXPECT_EQ(m_host.m_match.word, 1);
    EXPECT_FALSE(m_host.m_match.m_requested);
    m_ai.EndReplay();
}

TEST_F(PauseMenus, CountDownRunsInNetworkModes) {
    m_host.m_mp = true;
    for (int mode : {0, 1, 3}) {
        m_host.m_networkMode = mode;
        OpenPause();
        EXPECT_EQ(Pause()->m_bCountDown, mode != 0) << mode;
    }
    // The network mode is still 3 from the loop, so the missing countdown here comes from the
    // multiplayer flag alone.
    m_host.m_mp = false;
    OpenPause();
    EXPECT_FALSE(Pause()->m_bCountDown);
}

TEST_F(PauseMenus, ConfirmationKindFromTheEntryTable) {
    // Some modes decide alone: mode 3 gives kind 1 from menu 1 and from menu 19. Others need the
    // menu as well: mode 0 gives kind 0 from menu 106 but kind 10 from menu 19. With mode -1 only
    // the menu can decide.
    const struct {
        int mode, previous, kind;
    } cases[] = {
        {70, 106, 15},
        {0, 106, 0},
        {55, 106, 9},
        {0, 19, 10},
        {3, 1, 1},
        {12, 50, 3},
        {19, 95, 6},
        {56, 81, 11},
        {57, 95, 12},
        {13, 81, 5},
        {58, 81, 13},
        {59, 95, 14},
        {71, 133, 15},
        {72, 133, 15},
        {5, 19, 4},
        {-1, 58, 7},
        {-1, 36, 8},
        {-1, 130, 16},
        {3, 19, 1},
        // Nothing matches: the last kind stays.
        {-1, 4, 1},
    };
    // Each result is passed to the next row as the last kind. The final row, -1 from menu 4,
    // matches nothing and so returns the 1 of the row before it, not this starting value of 8.
    int last = 8;
    for (const auto& c : cases) {
        EXPECT_EQ(CConfirmMenu::KindFor(c.mode, c.previous, last), c.kind) << c.mode << " from " << c.previous;
        last = c.kind;
    }
}

TEST_F(PauseMenus, ConfirmationAnswers) {
    // Focus 0 is yes, 1 is no and -1 is no button at all. The columns after it give the menu and
    // mode that the answer leaves and the sounds it plays, in order.
    struct Case {
        int mode, previous, focus;
        int menu, modeAfter;
        std::vector<std::string> sounds;
    };
    // A no usually returns to the menu the question came from and keeps its mode: 5 from 19 ends
    // in menu 19 with mode 5. The kind 11 row with focus 1 stays in 109, as that notice has a
    // single button, item 0. Two rows expect the same sound twice.
    const Case cases[] = {
        {0, 106, 0, 124, 15, {}}, // kind 0 yes: rating
        {0, 106, 1, 106, 0, {"sfx 372", "sfx 372"}},
        {55, 106, 0, 106, -1, {}}, // kind 9 yes: delete (nothing stored)
        {55, 106, 1, 106, 55, {"sfx 372"}},
        {3, 1, 1, 1, 3, {"sfx 372"}}, // kind 1 no: back to the pause menu
        {5, 19, 0, 11, -1, {}},       // kind 4 yes
        {5, 19, 1, 19, 5, {"sfx 372"}},
        {13, 81, 1, 81, 13, {"sfx 372"}}, // kind 5 no
        {19, 95, 0, 11, -1, {}},          // kind 6 yes
        {-1, 58, 0, 0, -1, {}},           // kind 7 yes: the title menu
        {-1, 58, 1, 58, -1, {"sfx 372", "sfx 372"}},
        {-1, 36, 0, 11, -1, {}},         // kind 8 yes
        {0, 19, 0, 19, 0, {}},           // kind 10 yes: saved
        {0, 19, -1, 19, 0, {"sfx 372"}}, // kind 10: no item acts as no
        {56, 81, 0, 81, 56, {}},         // kind 11
        {56, 81, 1, 109, 56, {"sfx 372"}},
        {58, 81, -1, 81, 58, {}},         // kind 13: no item acts as no
        {59, 95, 1, 95, 59, {"sfx 372"}}, // kind 14 no
        {72, 133, 0, 133, -1, {}},        // kind 15 after a challenge
        {-1, 130, 1, 4, -1, {"sfx 372"}}, // kind 16 no
    };
    for (const Case& c : cases) {
        OpenConfirm(c.previous, c.mode);
        // Cleared after opening, so the expected list holds the sounds of the answer only.
        m_sounds.m_lines.clear();
        Confirm()->m_nFocus = c.focus;
        Confirm()->GoNext();
        const std::string name = "mode " + std::to_string(c.mode) + " from " + std::to_string(c.previous) + " focus " +
                                 std::to_string(c.focus);
        EXPECT_EQ(m_factory->m_currentMenu, c.menu) << name;
        EXPECT_EQ(m_factory->m_nMode, c.modeAfter) << name;
        EXPECT_EQ(Sounds(), c.sounds) << name;
    }
}

TEST_F(PauseMenus, NoItemFocusedDoesNothingInMostKinds) {
    OpenConfirm(19, 5); // kind 4
    Confirm()->m_nFocus = -1;
    // Given a real command first, so that the check below shows GoNext taking it back. Otherwise
    // the press would remain pending while the question stays open.
    Confirm()->m_nPressedCommand = 0;
    Confirm()->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 109);
    EXPECT_EQ(Confirm()->m_nPressedCommand, CMenu::kCommandNone);
}

// Back is not the same as answering no. Mode 59 from menu 95 returns to 95 on no but stays in 109
// on back. Rows that expect 109 are questions that back cannot close, and mode 70 does not even
// play a sound.
TEST_F(PauseMenus, BackLeadsToEachKindsNoMenu) {
    const struct {
        int mode, previous, menu;
        bool sound;
    } cases[] = {
        {0, 106, 106, true}, {55, 106, 106, false}, {3, 1, 1, false},     {12, 50, 50, true},  {5, 19, 19, false},
        {13, 81, 81, false}, {19, 95, 95, false},   {-1, 58, 58, true},   {-1, 36, 36, true},  {0, 19, 19, true},
        {56, 81, 109, true}, {59, 95, 109, true},   {-1, 130, 109, true}, {70, 1, 109, false},
    };
    for (const auto& c : cases) {
        OpenConfirm(c.previous, c.mode);
        m_sounds.m_lines.clear();
        m_factory->BackMenu();
        EXPECT_EQ(m_factory->m_currentMenu, c.menu) << c.mode << " from " << c.previous;
        EXPECT_EQ(!Sounds().empty(), c.sound) << c.mode << " from " << c.previous;
    }
}

TEST_F(PauseMenus, QuitMatchGoesToTheCompetitionsMenu) {
    // The competition decides where a quit leads, and a type of -1 means none is entered. Then the
    // flags decide: training goes to menu 22, network mode 3 to menu 58, and the rest to the title
    // menu 0. Type 8 with the training flag still goes to 19, so the competition comes first.
    const struct {
        int type;
        bool trainingExit, mp;
        int network, menu;
    } cases[] = {
        {19, false, false, 0, 95}, {18, false, false, 0, 81}, {17, false, false, 0, 36},
        {3, false, false, 0, 19},  {8, true, false, 0, 19},   {-1, true, false, 0, 22},
        {-1, false, true, 3, 58},  {-1, false, true, 1, 0},   {-1, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        m_tournament->EnterTournament(c.type);
        m_host.m_mp = c.mp;
        m_host.m_networkMode = c.network;
        // The host serves all rows. Without this reset the 2 from an earlier quit would satisfy
        // the check even if the current one requested nothing.
        m_host.m_requestedState = -1;
        m_host.m_log.clear();
        OpenPause();
        // Set after OpenPause, because opening the pause menu clears both exit flags.
        m_factory->m_bTrainingExit = c.trainingExit;
        // Mode 3 from menu 1 is what selects kind 1, the question about leaving the match.
        m_factory->m_nMode = 3;
        m_factory->ChangeMenu(109, 0);
        m_sounds.m_lines.clear();
        Confirm()->m_nFocus = 0;
        Confirm()->GoNext();
        EXPECT_EQ(m_factory->m_currentMenu, c.menu) << c.type;
        EXPECT_EQ(m_host.m_requestedState, 2) << c.type;
        // Type 17 is the one competition here whose menu is entered with a mode of its own, 10;
        // the other rows keep the pause menu's 3.
        EXPECT_EQ(m_factory->m_nMode, c.type == 17 ? 10 : 3) << c.type;
        // Only the last sound is fixed: the music change has to come after whatever the answer
        // itself plays.
        EXPECT_EQ(Sounds().back(), "music 4") << c.type;
        EXPECT_EQ(m_host.m_log.back(), "clear saved") << c.type;
    }
}

TEST_F(PauseMenus, QuittingTheTutorialPlaysTheRealMatch) {
    NewMatchInfo& info = m_ai.GetDevice()->GetNewMatchInfo();
    info.firstMatchTraining = 1;
    // Set to 1 beforehand, so that the 0 checked after the answer shows the setting being cleared.
    m_tournament->GetMainSetting().Set(kSetFirstMatchIntro, 1);
    // Its "play the match" item: no tutorial-exit flag.
    OpenPause();
    Pause()->RunItem(3);
    ASSERT_EQ(m_factory->m_currentMenu, 109);
    Confirm()->m_nFocus = 0;
    Confirm()->GoNext();
    // Still -1: this answer keeps the match running and goes on to the real game. With the
    // tutorial-exit flag the same question requests state 2 instead.
    EXPECT_EQ(m_host.m_requestedState, -1);
    EXPECT_EQ(info.firstMatchTraining, 0);
    // State 15 is the entrance, so the real match begins there and not where the lesson stopped.
    EXPECT_EQ(Status().matchState, 15);
    EXPECT_EQ(m_host.m_match.word, 1);
    EXPECT_FALSE(m_ai.IsPaused());
    EXPECT_EQ(m_tournament->GetMainSetting().b[kSetFirstMatchIntro], 0);
    // The whole log is compared, so the order counts: the tutorial ends before the saved match is
    // cleared.
    EXPECT_EQ(m_host.m_log, (std::vector<std::string>{"tutorial ends", "clear saved"}));
    // The back key (tutorial-exit flag) leaves the match.
    info.firstMatchTraining = 1;
    // The first answer resumed play, so the word is put back to paused before the menu is opened
    // again.
    m_host.m_match.word = 2;
    OpenPause();
    Pause()->RunItem(4); // set 8 position 4 is the layout editor: inert
    EXPECT_EQ(m_factory->m_currentMenu, 1);
    ishandleBack = true;
    m_factory->BackMenu();
    ishandleBack = false;
    Confirm()->m_nFocus = 0;
    Confirm()->GoNext();
    EXPECT_EQ(m_host.m_requestedState, 2);
    EXPECT_EQ(m_factory->m_currentMenu, 0);
    // So does its quit item, as the ordinary pause menu's quit does.
    m_host.m_requestedState = -1;
    // The lesson flag is raised again so that the menu opens with the lesson's set, in which
    // position 5 is the quit item.
    info.firstMatchTraining = 1;
    m_host.m_match.word = 2;
    OpenPause();
    Pause()->RunItem(5);
    ASSERT_EQ(m_factory->m_currentMenu, 109);
    EXPECT_TRUE(m_factory->m_bTutorialExit);
    Confirm()->m_nFocus = 0;
    Confirm()->GoNext();
    EXPECT_EQ(m_host.m_requestedState, 2);
    EXPECT_EQ(m_factory->m_currentMenu, 0);
}

// The question box's keys: left is the no button, drawn on the left, right the yes button; up and
// down change between the two; a single button takes every direction.
TEST_F(PauseMenus, TheQuestionsKeysFollowItsButtons) {
    OpenConfirm(1, 3);
    ASSERT_EQ(Confirm()->m_nKind, 1);
    EXPECT_EQ(Confirm()->m_nFocus, -1);
    // The walk starts with no focus. Right gives 0 (yes) and left gives 1 (no); a second left
    // stays on 1 and does not wrap round. Down and up then each switch to the other button.
    const struct {
        unsigned step;
        int focus;
    } walk[] = {{kStepRight, 0}, {kStepLeft, 1}, {kStepLeft, 1}, {kStepDown, 0}, {kStepUp, 1}};
    for (const auto& w : walk) {
        EXPECT_TRUE(Confirm()->TakeKeyStep(w.step));
        EXPECT_EQ(Confirm()->m_nFocus, w.focus) << "step " << w.step;
    }
    EXPECT_FALSE(Confirm()->TakeKeyStep(kStepConfirm)) << "confirm presses the focused button's box";
    // Kind 11 has one button, so every step lands on item 0, the first step from no focus
    // included.
    OpenConfirm(81, 56);
    ASSERT_EQ(Confirm()->m_nKind, 11);
    for (unsigned step : {kStepLeft, kStepUp, kStepDown}) {
        Confirm()->TakeKeyStep(step);
        EXPECT_EQ(Confirm()->m_nFocus, 0);
    }
}

TEST_F(PauseMenus, ChallengeNoticeResumesTheMatchAndIgnoresBack) {
    // Mode 70 from the pause menu is the challenge notice during a match. Its answer resumes play,
    // whereas the notice from menu 133 returns to that menu.
    OpenConfirm(1, 70);
    EXPECT_EQ(Confirm()->m_nKind, 15);
    EXPECT_EQ(Confirm()->m_nTouchList, 2);
    EXPECT_FALSE(Confirm()->m_bShowTicker);
    m_factory->BackMenu();
    EXPECT_EQ(m_factory->m_currentMenu, 109);
    Confirm()->m_nFocus = 0;
    Confirm()->GoNext();
    EXPECT_EQ(m_host.m_match.word, 1);
    EXPECT_FALSE(m_ai.IsPaused());
    // State 10 is the one the item set table calls the period's end, so the resumed match goes on
    // from there.
    EXPECT_EQ(Status().matchState, 10);
}

TEST_F(PauseMenus, NewsOverlayKeepsTheQuestion) {
    OpenConfirm(19, 0);
    EXPECT_EQ(Confirm()->m_nKind, 10);
    m_factory->ChangeMenu(110, 0);
    // Mode 3 selects kind 1 in the entry table. If the kind were worked out anew on the return
    // from menu 110, the open question would turn into the quit question.
    m_factory->m_nMode = 3;
    m_factory->ChangeMenu(109, 0);
    EXPECT_EQ(Confirm()->m_nKind, 10);
}

TEST_F(PauseMenus, ExitMenuAnswers) {
    CMenu* exitMenu = m_factory->GetMenu(34);
    ASSERT_NE(exitMenu, nullptr);
    OpenPause();
    m_factory->ChangeMenu(34, 0);
    EXPECT_EQ(exitMenu->m_nFocus, -1);
    EXPECT_EQ(exitMenu->m_nItemCount, 2);
    // On an interruption Update moves the focus to item 1, the no, so the confirmation that
    // follows returns to the pause menu and does not leave the match.
    m_factory->m_bInterrupted = true;
    exitMenu->Update();
    EXPECT_EQ(exitMenu->m_nFocus, 1);
    exitMenu->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 1);
    // Opened from the pause menu again, as the yes answer leaves the match only when it comes from
    // there.
    m_factory->ChangeMenu(34, 0);
    exitMenu->m_nFocus = 0;
    exitMenu->GoNext();
    EXPECT_EQ(m_host.m_requestedState, 2);
    EXPECT_EQ(m_factory->m_currentMenu, 0);
    // From another menu its yes does nothing; its no leads to the title menu.
    m_factory->ChangeMenu(34, 0);
    exitMenu->m_nFocus = 0;
    exitMenu->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 34);
    exitMenu->m_nFocus = 1;
    exitMenu->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 0);
}

} // namespace

namespace {

// Every layout of both menus draws with a suspended-match brief from a damaged save and team ids
// beyond the database: no flag or name is looked up for them, and the negative clock is minute 0.
TEST_F(PauseMenus, DrawingSurvivesBadBriefsAndTeamIds) {
    SCALE_LEVEL_BG_X = 2.1333334f;
    SCALE_LEVEL_BG_Y = 1.875f;
    RecordingGraphics g;
    // Both ids lie outside the team database, one far beyond it. Drawing must get by without a
    // flag or a name for either side.
    m_ai.GetTeamManager()->GetTeam(0).m_teamId = 60000;
    m_ai.GetTeamManager()->GetTeam(1).m_teamId = 406;
    // Period 5 brings the five-item shoot-out set, while periods 1 and 3 take different branches
    // of the clock text.
    for (int period : {1, 3, 5}) {
        Status().period = period;
        OpenPause();
        Pause()->DrawItems(&g);
    }
    // The pairs are previous menu first, then mode, the reverse of the other tables. In order they
    // open kinds 1, 11, 15, 15, 16 and 10; kind 15 appears twice because its layout differs during
    // and after a match.
    const struct { int previous, mode; } entries[] = {{1, 3}, {81, 56}, {1, 70}, {133, 71}, {130, -1}, {19, 0}};
    for (const auto& e : entries) {
        OpenConfirm(e.previous, e.mode);
        // The brief is overwritten after the menu has opened, so the bad values are the ones that
        // get drawn. At 12000 units to a minute, -12000 is one minute before the start.
        if (Confirm()->m_nKind == 16) {
            const int32_t bad[5] = {-12000, 999, -3, -1, 70000};
            std::copy(bad, bad + 5, Confirm()->m_brief);
        }
        // The recorder keeps the fills of all earlier entries, so each layout is measured against
        // the count taken just before it is drawn.
        const size_t before = g.fills.size();
        Confirm()->DrawBG(&g);
        Confirm()->DrawItems(&g);
        // Each layout draws its box (the challenge notice after a match also the frame's backdrop).
        EXPECT_GT(g.fills.size(), before) << "kind " << Confirm()->m_nKind;
    }
}

} // namespace
