// The way into a cup or league: the competition carousel, the save slot and its overwrite question,
// the competition settings, the manual groups, the next-match list and the hidden corner taps.
#include "tests/menus/MenuTestHost.h"
#include "tests/support/DataFixture.h"

#include "data/MatchRuler.h"
#include "data/TeamGroup.h"
#include "data/TeamMatrix.h"
#include "engine/display/DisplayGlobals.h"
#include "data/Tournament.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "menus/CupLeagueHub.h"
#include "menus/CupLeagueMenus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <tuple>

namespace {

// Answers the menus' host queries from plain fields, so a test decides which match options and
// which AI manager a menu sees. The pointer stays null until the fixture's SetUp assigns it, so
// the host owns nothing.
class CupHost : public MenuTestHost {
public:
    CAIManager* GetAIManager() override { return m_ai; }
    void GetMatchOptions(int* timeType, int* difficulty) override {
        *timeType = m_time;
        *difficulty = m_difficulty;
    }
    CAIManager* m_ai = nullptr;
    // The settings test expects exactly these two numbers as the first two rows of a new
    // competition, so a change here has to be made there too.
    int m_time = 2, m_difficulty = 3;
};

// A factory over a tournament on a fresh save, with an AI manager for the match set-up record.
class CupMenus : public TournamentTest {
protected:
    void SetUp() override {
        TournamentTest::SetUp();
        // The initialiser works in steps and is called again until it answers 0. The limit of 20
        // keeps a step that never finishes from hanging the whole run.
        for (int i = 0; i < 20 && m_ai.InitializeAIManagerByStep() != 0; ++i) {
        }
        m_host.m_ai = &m_ai;
        // The team grid is reached through a static instance and can outlive the menu that used
        // it. It is dropped before and after each test so that no cursor position carries over.
        CTeamMatrix::Destory();
        // The touches of these tests are given in the unturned screen.
        m_screenAngle = g_screenAngle;
        g_screenAngle = 0;
    }
    // Puts back the globals that a test may leave changed, also when an assertion ended it early:
    // the ball picker test, for one, could stop while isballScreen is still true.
    void TearDown() override {
        CTeamMatrix::Destory();
        isballScreen = false;
        g_screenAngle = m_screenAngle;
        TournamentTest::TearDown();
    }
    // Enters a menu as the factory does, coming from `from` with the mode word `mode`.
    void Enter(CMenu& menu, int id, int from, int mode = -1) {
        // The factory's words are set before OnEnter because the menus choose their page, their
        // defaults and their way back from them. The focus is 0 on the way in, so a focus of -1
        // seen afterwards is the menu's own doing. OnExit is not called, and a menu entered twice
        // keeps its other fields.
        m_factory.m_previousMenu = from;
        m_factory.m_currentMenu = id;
        m_factory.m_nMode = mode;
        menu.m_nFocus = 0;
        menu.OnEnter();
    }
    // A new competition of a type with its ruler, as the save slot makes it.
    void NewCompetition(int type) {
        // The type has to be entered first, as NewTournament takes no argument and works on the
        // current type. A failed ASSERT returns from this helper only; the calling test carries
        // on.
        m_t.EnterTournament(type);
        ASSERT_TRUE(m_t.NewTournament());
    }
    // Returns a reference into the device's record, so tests use it both to read what a menu wrote
    // and to plant a value, such as the weather, before a menu is entered.
    NewMatchInfo& Info() { return m_ai.GetDevice()->GetNewMatchInfo(); }

    // The order of these members matters: the factory is built with the host's address and the
    // host points at the manager, so destruction in reverse order takes each user down before what
    // it uses.
    CAIManager m_ai;
    CupHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
    int m_screenAngle = 0;
};

TEST(CupCornerTaps, FortyUnitCornersSpellTheSequence) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> taps;
        bool complete;
        // The letters still held after the last tap. A completed sequence keeps all eight, while a
        // wrong tap empties the buffer.
        const char* left;
    };
    // The left corner covers 0 to 39 on both axes and the right one x from 440 to 479. The point
    // below has y = 40, the first value outside.
    const std::pair<int, int> L{10, 10}, R{460, 30}, elsewhere{240, 160}, below{10, 40};
    const Case cases[] = {
        {"whole", {L, L, L, L, R, R, R, R}, true, "LLLLRRRR"},
        {"corner edges", {{0, 0}, {39, 39}, {0, 39}, {39, 0}, {440, 0}, {479, 39}, {440, 39}, {479, 0}}, true,
         "LLLLRRRR"},
        {"right too early", {L, L, R}, false, ""},
        {"a tap elsewhere", {L, L, L, elsewhere}, false, ""},
        {"just below the corner", {L, below}, false, ""},
        {"beside the corner", {L, {40, 10}}, false, ""},
        {"starts again after a wrong tap", {R, L, L}, false, "LL"},
        {"one more after the whole", {L, L, L, L, R, R, R, R, R}, false, ""},
    };
    for (const Case& c : cases) {
        // Each case gets its own buffer, since letters left from the case before would shift the
        // sequence.
        CCheatTapBuffer taps;
        bool complete = false;
        for (auto [x, y] : c.taps)
            complete = taps.AddTap(x, y, kCupCheatCorner);
        // The loop overwrites the result at each tap, so only the answer to the last one counts.
        // That is why nine taps expect false: the eighth completes the sequence and the ninth, one
        // R too many, clears it.
        EXPECT_EQ(complete, c.complete) << c.name;
        EXPECT_STREQ(taps.Letters(), c.left) << c.name;
    }
}

TEST(CupLeagueTables, NamesCountsAndFrames) {
    // The two ends fit 47 plus the type: type 0 gives 47 and type 16 gives 63. Type 17 is past the
    // last name and gives -1.
    EXPECT_EQ(CupLeagueTables::NameText(0), 47);
    EXPECT_EQ(CupLeagueTables::NameText(16), 63);
    EXPECT_EQ(CupLeagueTables::NameText(17), -1);
    EXPECT_EQ(CupLeagueTables::TeamCount(14), 16);
    EXPECT_EQ(CupLeagueTables::GameCount(14), 33);
    // Frames 8 and 9 are swapped; the careers and the online league have no trophy.
    EXPECT_EQ(CupLeagueTables::TrophyFrame(8), 9);
    EXPECT_EQ(CupLeagueTables::TrophyFrame(9), 8);
    EXPECT_EQ(CupLeagueTables::TrophyFrame(18), 0);
    EXPECT_EQ(CupLeagueTables::TrophyFrame(27), 24);
    EXPECT_EQ(CupLeagueTables::TrophyFrame(28), 0);
    EXPECT_EQ(CupLeagueTables::CentreShift(14), 15);
    // A type of -1, which is what the tournament reports when none is chosen, must give a shift of
    // 0.
    EXPECT_EQ(CupLeagueTables::CentreShift(-1), 0);
}

// ---- menu 12 ----

TEST_F(CupMenus, CarouselWrapsInsideItsPage) {
    CCupLeagueModeMenu menu(&m_factory);
    for (int page : {0, 1}) {
        Enter(menu, 12, 11, page);
        // Page 0 holds types 0 to 5 and page 1 types 6 to 16, so the last type is first + count -
        // 1, or 6 + 11 - 1 = 16 on the second page.
        const int first = page == 0 ? 0 : 6, count = page == 0 ? 6 : 11;
        EXPECT_EQ(menu.m_iTitle, page == 0 ? 102 : 123);
        EXPECT_EQ(menu.m_nItemCount, count);
        // Collects the types met on one full turn. As many different types as there are steps,
        // with the right lowest and highest, means that none was skipped or shown twice.
        std::set<int> seen;
        for (int i = 0; i < count; ++i) {
            seen.insert(menu.CurrentType());
            menu.OnItemPageUp();
        }
        EXPECT_EQ(menu.CurrentType(), first) << page;
        EXPECT_EQ(static_cast<int>(seen.size()), count);
        EXPECT_EQ(*seen.begin(), first);
        EXPECT_EQ(*seen.rbegin(), first + count - 1);
        // One step back from the first entry must reach the last: type 16 with focus 10 on page 1.
        menu.OnItemMoveLeft();
        EXPECT_EQ(menu.CurrentType(), first + count - 1) << page;
        EXPECT_EQ(menu.m_nFocus, count - 1);
    }
    // Another mode word keeps the page; back from the news overlay keeps the focus too.
    menu.OnItemPageUp();
    Enter(menu, 12, 11, 5);
    EXPECT_EQ(menu.m_iPage, 1);
    EXPECT_EQ(menu.CurrentType(), 6);
    // Moves on to type 7, so that the next entry can show the place is kept. It comes from menu
    // 110 with mode 0, which would otherwise choose page 0, and with the focus that Enter has just
    // cleared.
    menu.OnItemPageUp();
    Enter(menu, 12, 110, 0);
    EXPECT_EQ(menu.CurrentType(), 7);
}

TEST_F(CupMenus, CarouselChoosesEntersAndLeaves) {
    CCupLeagueModeMenu menu(&m_factory);
    Enter(menu, 12, 11, 1);
    // Two steps on page 1 lead from type 6 to type 8, the type GoNext must enter.
    menu.OnItemPageUp();
    menu.OnItemPageUp();
    menu.GoNext();
    EXPECT_EQ(m_t.GetCurTourType(), 8);
    EXPECT_TRUE(m_t.IsInTournament());
    EXPECT_EQ(m_factory.m_currentMenu, 13);
    // The menu is driven directly here, so the factory's current menu is put back by hand before
    // the way back is tried.
    m_factory.m_currentMenu = 12;
    menu.GoBack();
    EXPECT_EQ(m_t.GetCurTourType(), -1);
    EXPECT_FALSE(m_t.IsInTournament());
    EXPECT_EQ(m_factory.m_currentMenu, 11);
}

TEST_F(CupMenus, SlowDragPagesOnceItPassesThirtyAndOnlyInsideTheCarousel) {
    CCupLeagueModeMenu menu(&m_factory);
    Enter(menu, 12, 11, 0);
    // Sets the state of a fresh touch by hand, without the touch pad. Start and anchor must be
    // equal and the offset 0, or the drag would begin with a distance already covered.
    auto press = [&](int x) {
        menu.m_bTracking = true;
        menu.m_iTouchStartX = menu.m_iDragAnchor = x;
        menu.m_iTouchFrames = 0;
        menu.m_iDragOffset = 0;
    };
    // Leftwards a pixel a frame: the page turns on the move after the offset passed -29.
    press(300);
    int x = 300;
    while (menu.CurrentType() == 0 && x > 200)
        menu.TouchHeld(--x, 150, true);
    EXPECT_EQ(menu.CurrentType(), 1);
    // From 300 to 269 is 31 moves: the thirtieth brings the offset to -30, past -29, and the next
    // one turns the page. The bound of 200 in the loop ends it if no page ever turns.
    EXPECT_EQ(x, 269);
    menu.TouchRelease();
    // The drag has already turned its page, so letting go must not add a fling on top.
    EXPECT_FALSE(menu.m_bFling);
    EXPECT_EQ(menu.m_iDragOffset, 0);
    // Rightwards the other way.
    press(100);
    // The first call repeats the start position and moves nothing, so ending at 131 gives the same
    // 31 moves as the leftward drag and brings type 1 back to 0.
    for (x = 100; x <= 131; ++x)
        menu.TouchHeld(x, 150, true);
    EXPECT_EQ(menu.CurrentType(), 0);
    menu.TouchRelease();
    // Outside 60-399 x 90-249 nothing moves.
    for (auto [x0, y0, dx] : {std::tuple{59, 150, -1}, {400, 150, 1}, {300, 89, -1}, {300, 250, -1}}) {
        press(x0);
        // Each drag covers 59 units, well past the 31 that turned a page above, so the type stays
        // because of where the touch is and not because the drag is short.
        for (int i = 1; i < 60; ++i)
            menu.TouchHeld(x0 + dx * i, y0, true);
        EXPECT_EQ(menu.CurrentType(), 0) << x0 << "," << y0;
        EXPECT_EQ(menu.m_iDragOffset, 0);
    }
}

TEST_F(CupMenus, QuickSwipeTurnsThreeCompetitions) {
    CCupLeagueModeMenu menu(&m_factory);
    struct Case {
        // The values lie on both sides of the limits: 9 frames still fling and 10 do not, a
        // distance of 80 flings and 79 does not, in either direction.
        int frames, distance;
        bool fling;
        int type;
    };
    // A quick leftward swipe turns forwards, a rightward one back; too slow or too short: none.
    const Case cases[] = {{5, -80, true, 3}, {5, 120, true, 3}, {9, -200, true, 3},
                          {10, -200, false, 0}, {3, -79, false, 0}, {3, 79, false, 0}};
    for (const Case& c : cases) {
        Enter(menu, 12, 11, 0);
        menu.m_iTouchStartX = 300;
        // The swipe's length is the anchor less the start, so a case of -80 ends at 220 and counts
        // as leftward.
        menu.m_iDragAnchor = 300 + c.distance;
        menu.m_iTouchFrames = c.frames;
        menu.m_bTracking = true;
        menu.TouchRelease();
        EXPECT_EQ(menu.m_bFling, c.fling) << c.frames << " " << c.distance;
        // A fling runs over many steps and clears its own flag at the end; the bound of 500 stops
        // the loop if it never does.
        for (int i = 0; i < 500 && menu.m_bFling; ++i)
            menu.StepFling();
        EXPECT_FALSE(menu.m_bFling);
        EXPECT_EQ(menu.m_iDragOffset, 0);
        // On a page of six, three steps forwards and three steps back both end on type 3, so one
        // number serves both directions.
        const int expected = c.distance > 0 && c.fling ? 3 : c.type; // 0 - 3 wraps to 3 of 6
        EXPECT_EQ(menu.CurrentType(), expected) << c.frames << " " << c.distance;
    }
}

// ---- menus 13 and 14 ----

TEST_F(CupMenus, SaveSlotBackLeadsByCompetitionKind) {
    struct Case {
        // The first page's types 0 to 5 go back to the carousel with mode 0 and types 6 to 16 with
        // mode 1, so it reopens on the page they came from. Types 18 and 19 do not come from the
        // carousel and return to menu 11, each with a mode word of its own.
        int type, menu, mode;
    };
    const Case cases[] = {{0, 12, 0}, {5, 12, 0}, {6, 12, 1}, {16, 12, 1}, {18, 11, 13}, {19, 11, 19}};
    CLoadArchiveMenu menu(&m_factory);
    for (const Case& c : cases) {
        m_t.EnterTournament(c.type);
        Enter(menu, 13, 12);
        menu.GoBack();
        EXPECT_EQ(m_factory.m_currentMenu, c.menu) << c.type;
        // Enter set the mode word to -1, so the value compared here was written by GoBack.
        EXPECT_EQ(m_factory.m_nMode, c.mode) << c.type;
        EXPECT_FALSE(m_t.IsInTournament()) << c.type;
    }
}

TEST_F(CupMenus, NewWithNothingSavedSkipsTheQuestionAndContinueSaysNothingIsSaved) {
    CLoadArchiveMenu menu(&m_factory);
    m_t.EnterTournament(3);
    Enter(menu, 13, 12);
    EXPECT_EQ(menu.m_nFocus, -1);
    EXPECT_FALSE(menu.m_bHasSaved);
    // Focus 1 is the button that continues and focus 0 the one that starts anew.
    menu.m_nFocus = 1;
    menu.GoNext();
    EXPECT_TRUE(menu.m_bNoData);
    // While the message is up another touch list is active and the back button is hidden; both
    // must return to normal when it closes, as checked below.
    EXPECT_EQ(menu.m_nTouchList, 1);
    EXPECT_FALSE(menu.m_bShowBack);
    EXPECT_EQ(m_factory.m_currentMenu, 13);
    // The news overlay leaves the message up; any confirmation closes it.
    Enter(menu, 13, 110);
    EXPECT_TRUE(menu.m_bNoData);
    menu.GoNext();
    EXPECT_FALSE(menu.m_bNoData);
    EXPECT_EQ(menu.m_nTouchList, 0);
    EXPECT_TRUE(menu.m_bShowBack);
    menu.m_nFocus = 0;
    menu.GoNext();
    // With no save to lose, the choice goes straight to the settings in menu 125, not to the
    // question in menu 14.
    EXPECT_EQ(m_factory.m_currentMenu, 125);
    ASSERT_NE(CTournament::GetCurTournament(), nullptr);
    // The ruler exists before the settings open, and auto-save starts switched on.
    EXPECT_TRUE(CTournament::GetCurTournament()->GetAutoSave());
}

TEST_F(CupMenus, ASavedCompetitionIsOverwrittenOnlyAfterTheQuestionOrContinued) {
    NewCompetition(7);
    m_t.InitTournament(static_cast<unsigned short>(*CTeamGroup::GetCLTypeGradeATeamSet(7).begin()));
    ASSERT_TRUE(m_t.SaveTournament());
    // The team is noted while the competition is still current, because ExitTournament follows and
    // the summary's team is compared with it later.
    const unsigned short team = CTournament::GetCurTournament()->GetMyTeamId();
    m_t.ExitTournament();
    m_t.EnterTournament(7);

    CLoadArchiveMenu slot(&m_factory);
    Enter(slot, 13, 12);
    EXPECT_TRUE(slot.m_bHasSaved);
    slot.m_nFocus = 1;
    slot.GoNext();
    ASSERT_TRUE(slot.m_bSummary);
    EXPECT_EQ(slot.m_savedTeam, team);
    EXPECT_EQ(slot.m_iLoadedType, 7);
    EXPECT_EQ(slot.m_nTouchList, 2);
    // Its second button closes the summary and keeps the loaded competition.
    slot.m_nFocus = 1;
    slot.GoNext();
    EXPECT_FALSE(slot.m_bSummary);
    EXPECT_NE(CTournament::GetCurTournament(), nullptr);
    // Continue is chosen a second time to reopen the summary, and then its first button, focus 0,
    // goes on to the hub in menu 19.
    slot.m_nFocus = 1;
    slot.GoNext();
    slot.m_nFocus = 0;
    slot.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 19);

    // New asks first; keeping goes back, overwriting clears the flag before anything is saved.
    Enter(slot, 13, 12);
    slot.m_nFocus = 0;
    slot.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 14);
    CLoadConfirmMenu question(&m_factory);
    Enter(question, 14, 13);
    // Neither answer is chosen in advance, so the confirmation that follows does nothing and the
    // question stays. Overwriting needs a deliberate choice.
    EXPECT_EQ(question.m_nFocus, -1);
    question.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 14);
    question.m_nFocus = 1;
    question.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 13);
    EXPECT_TRUE(m_t.HasSaved(7));
    Enter(question, 14, 13);
    question.m_nFocus = 0;
    question.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 125);
    // The saved flag is gone as soon as overwriting is confirmed, while type 7 stays the current
    // type for the new competition.
    EXPECT_FALSE(m_t.HasSaved(7));
    EXPECT_EQ(m_t.GetCurTourType(), 7);
}

TEST_F(CupMenus, OverwriteQuestionDropsItsFocusAfterAnInterruption) {
    CLoadConfirmMenu question(&m_factory);
    Enter(question, 14, 13);
    question.m_nFocus = 0;
    // An ordinary update must leave the focus alone; only the interruption takes it away. Update
    // also clears the factory's flag, so one interruption drops the focus once.
    question.Update();
    EXPECT_EQ(question.m_nFocus, 0);
    m_factory.m_bInterrupted = true;
    question.Update();
    EXPECT_EQ(question.m_nFocus, -1);
    EXPECT_FALSE(m_factory.m_bInterrupted);
}

// ---- menu 125 ----

TEST_F(CupMenus, SettingsOfANewCompetitionLeadToItsTeamChoice) {
    struct Case {
        // Goes into the fifth row, which decides how the groups are made: 0 leads to menu 16 with
        // mode 7 and 1 to menu 17 with mode 8. Type 3 has only four rows, so its pick of 1 is
        // ignored and it goes to menu 16.
        int type, mode, pick;
        int rows, menu, nextMode;
    };
    const Case cases[] = {
        {0, 0, 0, 5, 16, 7}, {1, 0, 1, 5, 17, 8}, {2, 0, 1, 5, 17, 8}, {3, 0, 1, 4, 16, 7}, {8, 1, 0, 4, 16, 7},
    };
    CCupLeagueSettingsMenu menu(&m_factory);
    for (const Case& c : cases) {
        NewCompetition(c.type);
        Enter(menu, 125, 13, c.mode);
        EXPECT_EQ(menu.RowCount(), c.rows) << c.type;
        EXPECT_TRUE(menu.m_bFirstRowsEditable);
        // The options' match length and difficulty are the defaults of a new competition.
        EXPECT_EQ(menu.m_iValue[0], 2);
        EXPECT_EQ(menu.m_iValue[1], 3);
        menu.m_iValue[4] = c.pick;
        // A ball chosen for a new competition is stored with bit 0x40 added, so 5 is read back
        // below as 5 | 0x40 = 69. The ball number itself lies in the low six bits.
        menu.m_iValue[2] = 5;
        menu.GoNext();
        EXPECT_EQ(m_factory.m_currentMenu, c.menu) << c.type;
        EXPECT_EQ(m_factory.m_nMode, c.nextMode) << c.type;
        EXPECT_EQ(Info().timeType, 2);
        EXPECT_EQ(Info().difficulty, 3);
        EXPECT_EQ(CTournament::GetCurTournament()->GetBallType(), 5 | 0x40);
        // Nothing of the new competition counts as saved yet.
        EXPECT_FALSE(m_t.HasSaved(c.type));
        // Leaves the competition so that the next type starts with none running.
        m_t.ExitTournament();
    }
}

TEST_F(CupMenus, SettingsOfARunningCompetitionFixTheFirstRows) {
    NewCompetition(9);
    // Giving the competition a team is what makes it a running one here; after NewTournament alone
    // the first rows can still be edited, as the test above shows.
    m_t.InitTournament(static_cast<unsigned short>(*CTeamGroup::GetCLTypeGradeATeamSet(9).begin()));
    IMatchRuler* ruler = CTournament::GetCurTournament();
    // These values differ from the host's 2 and 3, so the rows can only match if the menu reads
    // them from the ruler.
    ruler->SetTimeType(1);
    ruler->SetDifficult(4);
    ruler->SetBallType(7);
    CCupLeagueSettingsMenu menu(&m_factory);
    Enter(menu, 125, 19);
    EXPECT_FALSE(menu.m_bFirstRowsEditable);
    EXPECT_EQ(menu.RowCount(), 4);
    EXPECT_EQ(menu.m_iValue[0], 1);
    EXPECT_EQ(menu.m_iValue[1], 4);
    EXPECT_EQ(menu.m_iValue[2], 7);
    for (int row : {0, 1}) {
        menu.m_nFocus = row;
        // One step right and two left would leave an editable row one step off its start. Equal
        // numbers of each could cancel out and hide a change.
        menu.OnItemMoveRight();
        menu.OnItemMoveLeft();
        menu.OnItemMoveLeft();
    }
    EXPECT_EQ(menu.m_iValue[0], 1);
    EXPECT_EQ(menu.m_iValue[1], 4);
    menu.m_nFocus = 3;
    menu.OnItemMoveRight();
    // Row 3 is auto-save. It can still be switched in a running competition, and GoNext then
    // writes the 0 to the ruler.
    EXPECT_EQ(menu.m_iValue[3], 0);
    // The same ball keeps the flag, the auto-save change is taken, and the hub follows.
    menu.GoNext();
    EXPECT_EQ(ruler->GetBallType(), 7 | 0x40);
    EXPECT_FALSE(ruler->GetAutoSave());
    EXPECT_EQ(m_factory.m_currentMenu, 19);
    // A changed ball is stored without it; from the pre-match menu the way back is that menu.
    Enter(menu, 125, 5);
    menu.m_iValue[2] = 3;
    menu.GoNext();
    EXPECT_EQ(ruler->GetBallType(), 3);
    EXPECT_EQ(m_factory.m_currentMenu, 5);
    Enter(menu, 125, 5);
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 5);
    Enter(menu, 125, 19);
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 19);
}

TEST_F(CupMenus, RainOfSnowForcesTheLastBall) {
    NewCompetition(4);
    CCupLeagueSettingsMenu menu(&m_factory);
    Info().weather = 2;
    // A ball other than 0 is planted so that the reset of the record can be seen. With weather 2
    // the row shows 16, the last of the 17 balls, whatever was chosen before.
    Info().ballType = 9;
    Enter(menu, 125, 13);
    EXPECT_EQ(menu.m_iValue[2], 16);
    EXPECT_EQ(Info().ballType, 0);
    Info().weather = 1;
    Enter(menu, 125, 13);
    // With weather 1 the row goes back to the competition's own ball; the mask drops bit 0x40,
    // which is no part of the ball number.
    EXPECT_EQ(menu.m_iValue[2], m_t.GetBallType() & 0x3F);
}

TEST_F(CupMenus, BallPickerOpensOnItsRowAndKeepsABallInRange) {
    NewCompetition(3);
    CCupLeagueSettingsMenu menu(&m_factory);
    Enter(menu, 125, 13);
    // Ball 15 is the last but one, so the first move down can still reach 16 and the second shows
    // that the end of the table holds.
    menu.m_iValue[2] = 15;
    menu.m_nFocus = 2;
    menu.OnItemMoveRight();
    ASSERT_TRUE(menu.m_bBallScreen);
    EXPECT_TRUE(isballScreen);
    // While the picker is open the focus and item count refer to the 17 balls and no longer to the
    // settings rows. Closing it must bring the row count back, 4 for this type.
    EXPECT_EQ(menu.m_nFocus, 15);
    EXPECT_EQ(menu.m_nItemCount, 17);
    EXPECT_EQ(menu.m_nTouchList, 1);
    // Left and right do nothing on the open picker; down moves the ball and never off the table.
    menu.OnItemMoveLeft();
    menu.OnItemMoveRight();
    EXPECT_EQ(menu.m_iValue[2], 15);
    menu.OnItemMoveDown();
    EXPECT_EQ(menu.m_iValue[2], 16);
    menu.OnItemMoveDown();
    EXPECT_EQ(menu.m_iValue[2], 16);
    // Page up closes it only once its opening has run.
    menu.OnItemPageUp();
    EXPECT_TRUE(menu.m_bBallScreen);
    // Sets the opening's counter to its end by hand, so that the same call that was ignored a
    // moment ago now closes the picker.
    menu.m_iBallAnim = 17;
    menu.OnItemPageUp();
    EXPECT_FALSE(menu.m_bBallScreen);
    EXPECT_FALSE(isballScreen);
    EXPECT_EQ(menu.m_nItemCount, 4);
    // A confirmation with the picker open closes it and stays.
    menu.m_nFocus = 2;
    // Left opens the picker from the ball row just as right does.
    menu.OnItemMoveLeft();
    menu.GoNext();
    EXPECT_FALSE(menu.m_bBallScreen);
    EXPECT_FALSE(isballScreen);
    EXPECT_EQ(m_factory.m_currentMenu, 125);
}

TEST_F(CupMenus, HiddenTapsUnlockTheFifthLengthOnlyInAMasterLeague) {
    CCupLeagueSettingsMenu menu(&m_factory);
    for (int type : {6, 18}) {
        m_t.EnterTournament(type);
        m_t.NewTournament();
        Enter(menu, 125, 81);
        for (int i = 0; i < 4; ++i)
            menu.TapRelease(5, 5);
        for (int i = 0; i < 4; ++i)
            menu.TapRelease(470, 5);
        // The second number of a row is its count of choices. In type 18 the taps raise it from 4
        // to 5 and select the new last choice, index 4; in type 6 the same taps change neither.
        EXPECT_EQ(menu.m_rows[0][1], type == 18 ? 5 : 4) << type;
        EXPECT_EQ(menu.m_iValue[0], type == 18 ? 4 : 0) << type;
        m_t.ExitTournament();
    }
}

// ---- menu 17 ----

TEST_F(CupMenus, ManualGroupsFirstTeamIsTheUsersAndBackClearsInSteps) {
    NewCompetition(2);
    CManualGroupMenu menu(&m_factory);
    Enter(menu, 17, 125, 8);
    // Sixteen slots in 4 groups, so 4 to a group.
    EXPECT_EQ(menu.m_slots.size(), 16u);
    EXPECT_EQ(menu.m_iGroupCount, 4);
    ASSERT_NE(CTeamMatrix::GetInstance(), nullptr);
    const int first = menu.CursorTeam();
    // GoNext puts the team under the cursor into the focused slot. The first team placed also
    // becomes the user's.
    menu.GoNext();
    EXPECT_EQ(menu.m_slots[0], first);
    EXPECT_EQ(menu.m_userTeam, first);
    // The same team is not placed twice.
    menu.m_iSlotFocus = 1;
    menu.GoNext();
    EXPECT_EQ(menu.m_slots[1], CManualGroupMenu::kEmpty);
    menu.OnMoveUp();
    const int second = menu.CursorTeam();
    // If the cursor had not moved, the next placement would be refused as a duplicate and the
    // checks after it would mean nothing.
    ASSERT_NE(second, first);
    menu.GoNext();
    EXPECT_EQ(menu.m_slots[1], second);
    EXPECT_EQ(menu.m_userTeam, first);
    // Replacing the user's slot makes the new team the user's.
    menu.OnMoveUp();
    const int third = menu.CursorTeam();
    menu.m_iSlotFocus = 0;
    menu.GoNext();
    EXPECT_EQ(menu.m_slots[0], third);
    EXPECT_EQ(menu.m_userTeam, third);
    // The replaced first team must leave the chosen set along with its slot, or it could not be
    // placed again.
    EXPECT_EQ(menu.m_chosen, (std::set<uint16_t>{static_cast<uint16_t>(second), static_cast<uint16_t>(third)}));
    // Back with slots placed clears them all; back once more leaves for the settings.
    menu.GoBack();
    EXPECT_TRUE(menu.IsAllTeamUnSelect());
    EXPECT_TRUE(menu.m_chosen.empty());
    EXPECT_EQ(menu.m_userTeam, CManualGroupMenu::kEmpty);
    EXPECT_EQ(m_factory.m_currentMenu, 17);
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 125);
    EXPECT_EQ(m_factory.m_nMode, 0);
}

TEST_F(CupMenus, RandomFillAfterOnePlacedKeepsTheOrder) {
    NewCompetition(0);
    CManualGroupMenu menu(&m_factory);
    Enter(menu, 17, 125, 8);
    // Group page 2 and slot 3 give index 2 * 4 + 3 = 11, where the placed team is looked for after
    // the random fill.
    menu.m_iGroupPage = 2;
    menu.m_iSlotFocus = 3;
    const int mine = menu.CursorTeam();
    menu.GoNext();
    menu.m_nFocus = 3;
    menu.OnItemMoveDown(); // onto the random button
    EXPECT_TRUE(menu.IsAllTeamSelect());
    // Label 2 asks for the confirmation of a full set. Going back only turns it into 1, with all
    // slots still filled.
    EXPECT_EQ(menu.m_nNextLabel, 2);
    EXPECT_EQ(menu.m_slots[11], mine);
    EXPECT_EQ(menu.m_userTeam, mine);
    const std::set<uint16_t> distinct(menu.m_slots.begin(), menu.m_slots.end());
    // All 32 slots hold different teams, and the chosen set must match them exactly, since it is
    // what keeps a team from being placed twice.
    EXPECT_EQ(distinct.size(), 32u);
    EXPECT_EQ(distinct, menu.m_chosen);
    EXPECT_LE(*distinct.rbegin(), 73);
    // Back with every slot filled only withdraws the confirmation.
    menu.GoBack();
    EXPECT_EQ(menu.m_nNextLabel, 1);
    EXPECT_TRUE(menu.IsAllTeamSelect());
    // Confirming the full set makes the cup with the user's team.
    menu.m_nNextLabel = 2;
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 19);
    EXPECT_EQ(CTournament::GetCurTournament()->GetMyTeamId(), mine);
}

TEST_F(CupMenus, RandomFillWithNothingPlacedShufflesAndTheFirstDrawIsTheUsers) {
    NewCompetition(1);
    CManualGroupMenu menu(&m_factory);
    Enter(menu, 17, 125, 8);
    EXPECT_EQ(menu.m_iFirstArea, 5);
    EXPECT_EQ(menu.m_iAreaCount, 9);
    // The forty ids from 303 to 342 must be missing from this competition's pool, so no random
    // draw can pick one.
    for (uint16_t id = 303; id <= 342; ++id)
        EXPECT_EQ(menu.m_pool.count(id), 0u) << id;
    EXPECT_EQ(menu.m_pool.count(360), 1u);
    EXPECT_EQ(menu.m_pool.count(364), 0u);
    EXPECT_EQ(menu.m_pool.size(), 279u);
    // A fixed seed makes draws from std::rand repeat from run to run, so a failure can be
    // reproduced.
    std::srand(7);
    menu.RandomAll();
    EXPECT_TRUE(menu.IsAllTeamSelect());
    // No team was placed by hand, so the fill itself has to name the user's team, and it must be
    // one of those drawn.
    EXPECT_NE(menu.m_userTeam, CManualGroupMenu::kEmpty);
    EXPECT_EQ(menu.m_chosen.count(menu.m_userTeam), 1u);
    for (uint16_t team : menu.m_slots) {
        EXPECT_EQ(menu.m_pool.count(team), 1u) << team;
        EXPECT_FALSE(team >= 303 && team <= 342) << team;
    }
}

TEST_F(CupMenus, ManualGroupsAreasCycleAndGroupPagesWrap) {
    NewCompetition(0);
    CManualGroupMenu menu(&m_factory);
    Enter(menu, 17, 125, 8);
    // Eight steps go once round the eight group pages and end on 0; one step the other way from
    // there gives 7.
    for (int i = 0; i < 8; ++i)
        menu.OnItemPageDown();
    EXPECT_EQ(menu.m_iGroupPage, 0);
    menu.OnItemPageUp();
    EXPECT_EQ(menu.m_iGroupPage, 7);
    CTeamMatrix* grid = CTeamMatrix::GetInstance();
    ASSERT_NE(grid, nullptr);
    const int rows = grid->GetRowCount();
    // As many steps as there are rows come back to the start. The rows count from 1, so a step
    // right from row 1 wraps to the last row.
    for (int i = 0; i < rows; ++i)
        menu.OnItemMoveLeft();
    EXPECT_EQ(grid->GetCurRow(), 1);
    menu.OnItemMoveRight();
    EXPECT_EQ(grid->GetCurRow(), rows);
    // The factory's third team entry follows the cursor and has to be current after each change of
    // area.
    EXPECT_EQ(m_factory.m_teamInfo[2].team, menu.CursorTeam());
}

// ---- menu 18 ----

TEST_F(CupMenus, NextMatchListsTheRoundAndWraps) {
    NewCompetition(8);
    m_t.InitTournament(static_cast<unsigned short>(*CTeamGroup::GetCLTypeGradeATeamSet(8).begin()));
    CNextMatchMenu menu(&m_factory);
    Enter(menu, 18, 19, 4);
    EXPECT_FALSE(menu.m_bGrouped);
    EXPECT_EQ(menu.m_fixtures.size(), CTournament::GetCurTournament()->GetCurRoundMatchResults().size());
    ASSERT_FALSE(menu.m_fixtures.empty());
    const int total = static_cast<int>(menu.m_fixtures.size()) * CNextMatchMenu::LineHeight();
    // The scroll may run from -180 to the full height of the list. One unit past either end jumps
    // to the other: -181 becomes the total, and total + 1 becomes -180.
    menu.m_iScroll = -181;
    menu.WrapScroll();
    EXPECT_EQ(menu.m_iScroll, total);
    menu.m_iScroll = total + 1;
    menu.WrapScroll();
    EXPECT_EQ(menu.m_iScroll, -180);
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 2);
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 19);
    // Leaving clears the mode word, so the next menu does not act on the 4 this one was entered
    // with.
    menu.OnExit();
    EXPECT_EQ(m_factory.m_nMode, -1);
}

TEST_F(CupMenus, GroupedNextMatchRestartsBelowTheWindow) {
    NewCompetition(0);
    m_t.InitTournament(0);
    CNextMatchMenu menu(&m_factory);
    Enter(menu, 18, 19);
    ASSERT_TRUE(menu.m_bGrouped);
    EXPECT_EQ(menu.m_iFirstLine, CNextMatchMenu::RestartLine());
    // Every two fixtures take three lines, so 16 fixtures, for example, make 3 * 16 / 2 = 24.
    const int lines = 3 * static_cast<int>(menu.m_fixtures.size()) / 2;
    menu.m_iFirstLine = lines;
    // A full line of scroll at the last line is the moment of the restart. The first line goes
    // back above the list, to -4 at the lowest, and the scroll is used up to 0.
    menu.m_iScroll = CNextMatchMenu::LineHeight();
    menu.WrapScroll();
    EXPECT_EQ(menu.m_iFirstLine, std::max(-4, CNextMatchMenu::RestartLine()));
    EXPECT_EQ(menu.m_iScroll, 0);
    // Less than a line moves nothing.
    menu.m_iScroll = CNextMatchMenu::LineHeight() - 1;
    menu.WrapScroll();
    EXPECT_EQ(menu.m_iScroll, CNextMatchMenu::LineHeight() - 1);
}

// ---- menu 19 ----

class CupHub : public CupMenus {
protected:
    // A new competition of a type for a team, entered from the team choice.
    void Start(int type, unsigned short team) {
        // The competition needs its ruler and then its team before the hub is entered, because the
        // hub takes its ruler and ranking from it. Menu 16 and mode 7 are what the settings use
        // for the team choice.
        NewCompetition(type);
        m_t.InitTournament(team);
        Enter(m_hub, 19, 16, 7);
    }
    unsigned short LeagueTeam(int type) { return *CTeamGroup::GetCLTypeGradeATeamSet(type).begin(); }
    CCupLeagueMainMenu m_hub{&m_factory};
};

TEST_F(CupHub, EntrySavesTheCompetitionAndItemsLeadByKind) {
    Start(6, LeagueTeam(6));
    // Nothing in this test saves; the flag comes from entering the hub.
    EXPECT_TRUE(m_t.HasSaved(6));
    EXPECT_EQ(m_hub.m_iTitle, 1833);
    EXPECT_EQ(m_hub.m_nFocus, -1);
    EXPECT_EQ(m_hub.Items()[1], 2115);
    struct Case {
        int focus, menu, mode;
    };
    const Case cases[] = {{1, 84, -1}, {2, 30, -1}, {3, 125, -1}, {4, 109, 0}, {5, 109, -1}};
    for (const Case& c : cases) {
        // The mode is reset before each item, so -1 in the table means that the item left it
        // alone. Items 4 and 5 both open menu 109 and differ only in this word.
        m_factory.m_nMode = -1;
        m_hub.m_nFocus = c.focus;
        m_hub.GoNext();
        EXPECT_EQ(m_factory.m_currentMenu, c.menu) << c.focus;
        EXPECT_EQ(m_factory.m_nMode, c.mode) << c.focus;
    }
    m_hub.OnItemMoveLeft();
    EXPECT_EQ(m_factory.m_currentMenu, 120);
}

TEST_F(CupHub, NextMatchWritesTheFixtureIntoTheSetUp) {
    Start(6, LeagueTeam(6));
    // Any panel but 0 will do here: it makes the return to panel 0 visible.
    m_hub.m_iPanel = 4;
    // A fixture packs the home team into the low 16 bits and the away team into the high 16, so
    // 0x00050003 would be team 3 at home to team 5.
    const uint32_t fixture = m_hub.m_pRuler->GetCurMatch();
    m_hub.m_nFocus = 0;
    m_hub.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 18);
    EXPECT_EQ(m_hub.m_iPanel, 0);
    EXPECT_EQ(Info().teamId[0], static_cast<int>(fixture & 0xFFFF));
    EXPECT_EQ(Info().teamId[1], static_cast<int>(fixture >> 16));
    EXPECT_EQ(Info().stadium, CDataBase::GetTeamHomeStadium(fixture & 0xFFFF));
    EXPECT_GE(Info().weather, 0);
    EXPECT_LE(Info().weather, 2);
    // A league whose ball was never chosen plays its type's default ball, never -1.
    EXPECT_EQ(m_hub.m_pRuler->GetBallType(), -1);
    EXPECT_EQ(Info().ballType, 7);
    MatchResult banner;
    ASSERT_TRUE(m_hub.BannerFixture(banner));
    // Packing the banner's two teams the same way compares both sides in one step, home and away
    // order included.
    EXPECT_EQ(banner.home | (banner.away << 16), fixture);
}

TEST_F(CupHub, AFinishedCompetitionHasNoNextMatch) {
    Start(3, 0);
    // Set by hand to test Update alone: with the competition over, the focus may not rest on item
    // 0.
    m_hub.m_bOver = true;
    m_hub.m_nFocus = 0;
    m_hub.Update();
    EXPECT_EQ(m_hub.m_nFocus, -1);
    // The knockout cup lost in its first round: item 0 refuses and the banner has no fixture.
    IMatchRuler* ruler = m_hub.m_pRuler;
    MatchResult lost = ruler->GetMyMatchResult(ruler->GetCurRound());
    // The user's team may be drawn home or away, so the 0-5 defeat has to be written from its own
    // side.
    const bool home = lost.home == ruler->GetMyTeamId();
    lost.homeGoals = static_cast<int16_t>(home ? 0 : 5);
    lost.awayGoals = static_cast<int16_t>(home ? 5 : 0);
    // The result must be recorded before the round moves on, since the game is over only because
    // this round was lost.
    ruler->SetCurMatchRecord(lost);
    ruler->IncRound();
    ASSERT_TRUE(ruler->IsGameOver());
    Enter(m_hub, 19, 49);
    m_factory.m_currentMenu = 19;
    m_hub.m_nFocus = 0;
    m_hub.GoNext();
    EXPECT_EQ(m_hub.m_nFocus, -1);
    EXPECT_EQ(m_factory.m_currentMenu, 19);
    MatchResult banner;
    EXPECT_FALSE(m_hub.BannerFixture(banner));
    int text = 0, value = 0;
    bool hasValue = false;
    m_hub.StatusLine(text, value, hasValue);
    EXPECT_EQ(text, 2128);
    // Still 8, the number an unplayed cup of this type shows in the test below.
    EXPECT_EQ(value, 8);
    // Its fixtures panel gives way to the last results.
    m_hub.m_iPanel = CCupLeagueMainMenu::kFixtures;
    m_hub.StepInfoZone(nullptr);
    EXPECT_EQ(m_hub.m_iPanel, CCupLeagueMainMenu::kLastResults);
}

TEST_F(CupHub, StatusAndRoundsLeftFollowTheStage) {
    struct Case {
        int type;
        // A rounds-left value of -1 means that no such text is shown.
        int roundsLeft, status;
        bool groupPlace;
    };
    // A league shows its place; a cup in its groups the place in the group; a knockout cup the teams
    // left and, in its last four rounds, the rounds to go.
    const Case cases[] = {{6, -1, 1570, false}, {0, -1, 1570, true}, {3, 2126, 2128, false}};
    for (const Case& c : cases) {
        Start(c.type, c.type == 6 ? LeagueTeam(6) : 0);
        EXPECT_EQ(m_hub.RoundsLeftText(), c.roundsLeft) << c.type;
        int text = 0, value = 0;
        bool hasValue = false;
        m_hub.StatusLine(text, value, hasValue);
        EXPECT_EQ(text, c.status) << c.type;
        EXPECT_TRUE(hasValue);
        if (c.groupPlace) {
            // Only the range can be checked, as the place among the four teams of a group is not
            // fixed beforehand.
            EXPECT_GE(value, 1);
            EXPECT_LE(value, 4);
        } else if (c.status == 2128) {
            EXPECT_EQ(value, 8);
        } else {
            EXPECT_EQ(value, m_hub.m_iMyRanking);
        }
        m_t.ExitTournament();
    }
}

TEST_F(CupHub, EmptyPanelsAreSkippedButNeverTheFixtures) {
    Start(6, LeagueTeam(6));
    // Round 0: no results, scorers or assists yet (the ratings start at their base value).
    for (int panel : {2, 3, 4})
        EXPECT_EQ(m_hub.PanelHeight(panel), -1) << panel;
    EXPECT_GT(m_hub.PanelHeight(0), 0);
    const int fixtures = static_cast<int>(m_hub.m_pRuler->GetCurRoundMatchResults().size());
    // Each line is 32 high and one is added to the fixtures, so ten fixtures would give 32 * 11 =
    // 352.
    EXPECT_EQ(m_hub.PanelHeight(1), 32 * (fixtures + 1));
    // Panels 2, 3 and 4 are empty and each step passes over one of them, so three frames lead to
    // panel 5.
    m_hub.m_iPanel = 2;
    for (int frame = 0; frame < 3; ++frame)
        m_hub.StepInfoZone(nullptr);
    EXPECT_EQ(m_hub.m_iPanel, 5);
    // A panel scrolled out at the top starts again from below.
    m_hub.m_iPanel = 0;
    // Places the panel so that its lower end is exactly at the top line, the point where the
    // scroll starts again; the panel itself does not change.
    m_hub.m_iScroll = CCupLeagueMainMenu::kScrollTopLine - m_hub.PanelHeight(0);
    m_hub.StepInfoZone(nullptr);
    EXPECT_EQ(m_hub.m_iScroll, CCupLeagueMainMenu::kScrollStart);
    EXPECT_EQ(m_hub.m_iPanel, 0);
    // Each visit shows the next panel.
    m_hub.OnExit();
    EXPECT_EQ(m_hub.m_iPanel, 1);
}

TEST_F(CupHub, DragAboveTheTopSnapsAndCornerTapsOpenTheDebugMenu) {
    Start(8, LeagueTeam(8));
    m_hub.m_iScroll = 250;
    m_hub.DragInfoZone(25);
    // 275 is still accepted. The next unit would make 276, and the scroll snaps back to 260
    // instead.
    EXPECT_EQ(m_hub.m_iScroll, 275);
    m_hub.DragInfoZone(1);
    EXPECT_EQ(m_hub.m_iScroll, 260);
    // Eight taps in the 40-unit corners through the touch pad; a tap elsewhere starts again.
    auto tap = [&](int frameX, int frameY) {
        // Press and release each need an UpdateTouchpad of their own, or the menu would never see
        // the touch begin and end. The positions are in frame units, so 1004 falls in the right
        // corner although that corner ends at 479 in screen units.
        m_host.Press(frameX, frameY);
        m_hub.UpdateTouchpad();
        m_host.Release();
        m_hub.UpdateTouchpad();
        m_host.Idle();
    };
    tap(20, 20);
    tap(500, 300);
    EXPECT_STREQ(m_hub.m_taps.Letters(), "");
    for (int i = 0; i < 4; ++i)
        tap(20, 20);
    // Seven correct taps must not open anything yet; the eighth, below, opens menu 120.
    for (int i = 0; i < 3; ++i)
        tap(1004, 20);
    EXPECT_EQ(m_factory.m_currentMenu, 19);
    tap(1004, 20);
    EXPECT_EQ(m_factory.m_currentMenu, 120);
}

TEST_F(CupHub, PlayerListsEndAtTheFirstZeroOrTwentyRows) {
    std::vector<_OnePlayerScore> list(30);
    for (size_t i = 0; i < list.size(); ++i)
        list[i].value = static_cast<uint16_t>(40 - i);
    // The values run from 40 down to 11, so no zero ends this list and the limit of 20 rows does.
    EXPECT_EQ(CCupLeagueMainMenu::PlayerRows(list), 20);
    // A zero at index 3 leaves the rows 0 to 2, even though the entries behind it are not zero.
    list[3].value = 0;
    EXPECT_EQ(CCupLeagueMainMenu::PlayerRows(list), 3);
    list.resize(2);
    EXPECT_EQ(CCupLeagueMainMenu::PlayerRows(list), 2);
    EXPECT_EQ(CCupLeagueMainMenu::PlayerRows({}), 0);
}

} // namespace
