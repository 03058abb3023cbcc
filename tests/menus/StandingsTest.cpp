// The standings screens: the pure rules of steps, group pages, thumbs and drags, and the league table
// 84 over a factory with a test ruler (league, group and short tables, the user's blink, odd ids).
#include "tests/menus/MenuTestHost.h"
#include "tests/support/DataFixture.h"

#include "career/CareerMenus.h"
#include "career/CareerRecords.h"
#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/Tournament.h"
#include "menus/MenuFactory.h"
#include "menus/StandingsMenus.h"
#include "menus/StandingsRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace StandingsRules;

namespace {

// The last top row is count less rows, 20 - 4 = 16, so a step on from 15 gives 16 and a step on
// from 16 stays there. A list no longer than the window gives 0. A top that is already out of
// range is brought back too: 30 of 20 gives 16, and 9 of 3 gives 0.
TEST(StandingsRules, StepsStopAtTheEndsAndShortListsStayAtTheTop) {
    struct Case {
        int top, count, rows, dir, want;
    } cases[] = {
        {0, 20, 4, +1, 1},  {15, 20, 4, +1, 16}, {16, 20, 4, +1, 16}, {1, 20, 4, -1, 0}, {0, 20, 4, -1, 0},
        {0, 4, 4, +1, 0},   {0, 3, 4, +1, 0},    {0, 0, 4, -1, 0},    {9, 3, 4, -1, 0},  {30, 20, 4, +1, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepTop(c.top, c.count, c.rows, c.dir), c.want)
            << c.top << " of " << c.count << " by " << c.dir;
}

// With eight groups, 7 steps on to 0 and 0 steps back to 7. A count of 0 leaves no remainder to
// take, so the answer there is group 0 whatever group was passed in, as with 2 here.
TEST(StandingsRules, GroupsWrapBothWaysAndNoGroupsIsGroupZero) {
    EXPECT_EQ(PageGroup(7, 8, +1), 0);
    EXPECT_EQ(PageGroup(0, 8, -1), 7);
    EXPECT_EQ(PageGroup(3, 8, +1), 4);
    EXPECT_EQ(PageGroup(0, 1, +1), 0);
    EXPECT_EQ(PageGroup(0, 0, +1), 0);
    EXPECT_EQ(PageGroup(2, 0, -1), 0);
}

// The offset is the top row's share of the track: row 8 of the 16 possible steps over 143 units is
// 71.5, cut to 71. A top beyond the end, 99, is held at 143. The result -1 means no thumb, which
// differs from 0, a thumb at the start.
TEST(StandingsRules, TheThumbRunsTheRangeAndIsAbsentWhenTheListFits) {
    EXPECT_EQ(ThumbOffset(0, 20, 4, 143), 0);
    EXPECT_EQ(ThumbOffset(16, 20, 4, 143), 143);
    EXPECT_EQ(ThumbOffset(8, 20, 4, 143), 71);
    EXPECT_EQ(ThumbOffset(0, 4, 4, 143), -1);
    EXPECT_EQ(ThumbOffset(0, 0, 4, 143), -1);
    EXPECT_EQ(ThumbOffset(99, 20, 4, 143), 143);
}

// The Drag keeps its anchor from call to call, so these calls depend on their order. Moving down
// the screen gives a positive step and moving up a negative one. Lifting the finger clears active,
// so a later press starts from an anchor of its own.
TEST(StandingsRules, ADragStepsOncePerThirteenUnitsInsideItsRegion) {
    const Region r{40, 113, 480, 233};
    Drag d;
    EXPECT_EQ(DragStep(d, true, 200, 150, r), 0); // the press anchors
    EXPECT_EQ(DragStep(d, true, 200, 160, r), 0); // 10 units: not yet
    EXPECT_EQ(DragStep(d, true, 200, 164, r), 1); // 14 units down: a step, the anchor follows
    EXPECT_EQ(DragStep(d, true, 200, 164, r), 0); // no move, no step
    EXPECT_EQ(DragStep(d, true, 200, 150, r), -1);
    EXPECT_EQ(DragStep(d, true, 20, 100, r), 0); // outside the region
    EXPECT_EQ(DragStep(d, false, 20, 100, r), 0);
    EXPECT_FALSE(d.active);
}

// A ruler whose table and answers a test sets.
class TableRuler : public CTestRuler {
public:
    // The ruler made last, so a test can reach the object the competition gets through the
    // registry. It owns nothing, and the next Make overwrites it, so a test that starts a second
    // competition must not keep using the first one's ruler.
    static TableRuler* s_last;
    static IMatchRuler* Make() { return s_last = new TableRuler(); }
    std::vector<TeamSortItem>& GetTeamSorted() override { return m_sorted; }
    unsigned short GetMyTeamId() const override { return m_my; }
    int GetCLType() const override { return m_type; }
    // Answered from m_count and not from the table's size, so that a test can make the two
    // disagree and see which one a menu trusts.
    int GetTeamCount() override { return m_count; }
    bool IsGrouped() override { return m_grouped; }
    std::vector<unsigned short> GetEliminationTeams() const override { return m_knockout; }
    EliminationTree GetEliminationTree() const override { return m_tree; }
    // The remainder keeps a larger sort type inside the three lists. The tests fill m_scores by
    // the SORT_ constants directly.
    void GetPlayerSorted(std::vector<_OnePlayerScore>& out, SORT_TYPE type) override { out = m_scores[type % 3]; }

    // The ranking is the zero-based row in the table, and a team that is not in it gives -1.
    int GetTeamRanking(unsigned short team) override {
        for (size_t i = 0; i < m_sorted.size(); ++i)
            if (m_sorted[i].teamId == team)
                return static_cast<int>(i);
        return -1;
    }
    // The team id is ignored, so paging from team to team changes the team but not the length of
    // the player list.
    std::vector<PlayerGoalAssist> GetTeamPlayerInfo(unsigned short) override { return m_players; }

    std::vector<PlayerGoalAssist> m_players;
    std::vector<unsigned short> m_knockout;
    EliminationTree m_tree;
    std::vector<_OnePlayerScore> m_scores[3];
    std::vector<TeamSortItem> m_sorted;
    unsigned short m_my = 0;
    int m_count = 0;
    bool m_grouped = false;
};
TableRuler* TableRuler::s_last = nullptr;

class Standings : public TournamentTest {
protected:
    ScopedMakerTable m_makers;
    // The test ruler has to be registered before Start creates a competition. LoadMenus does its
    // work over several calls and is repeated until it returns false, so the menus are there when
    // a test asks for one.
    void SetUp() override {
        TournamentTest::SetUp();
        for (int type : {3, 11})
            RulerRegistry::Set(type, TableRuler::Make);
        RegisterFrontEndMenus();
        RegisterCareerMenus();
        while (m_factory.LoadMenus()) {
        }
    }
    // The registry is reached through static calls and outlives the fixture, so both types are
    // cleared here. Otherwise a later test in the same process would get this ruler.
    void TearDown() override {
        for (int type : {3, 11})
            RulerRegistry::Set(type, nullptr);
        TournamentTest::TearDown();
    }
    // A competition of the type whose table holds the teams first .. first + n - 1, the user's team
    // among them; the ruler's own team count says stale (99).
    TableRuler& Start(int type, int first, int n, unsigned short my) {
        m_t.EnterTournament(type);
        EXPECT_TRUE(m_t.NewTournament());
        // Read after the competition is created, because Make sets the pointer during that. The
        // ruler starts with an empty table, so the rows below are all it holds.
        TableRuler& r = *TableRuler::s_last;
        r.m_type = type;
        r.m_my = my;
        r.m_count = 99;
        for (int i = 0; i < n; ++i) {
            // Points fall by one a row from 60, so the rows already stand in table order and a
            // team's row is its id less first: team 105 in a table from 100 is row 5.
            TeamSortItem row;
            row.teamId = static_cast<uint16_t>(first + i);
            row.points = 60 - i;
            r.m_sorted.push_back(row);
        }
        return r;
    }
    // Writes the current menu and the mode straight into the factory, as if the player stood on
    // menu 19, and then changes to 84. The cast is unchecked and relies on 84 being this menu
    // type.
    CMasterLeagueTeamRankMenu& Enter(int mode = -1) {
        m_factory.m_currentMenu = 19;
        m_factory.m_nMode = mode;
        m_factory.ChangeMenu(84, 0);
        return *static_cast<CMasterLeagueTeamRankMenu*>(m_factory.GetCurrentMenu());
    }
    std::string Describe(const CMenu& m) {
        std::string out;
        m.Describe(out);
        return out;
    }

    MenuTestHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
};

// OnItemMoveUp raises m_nFocus, the first row shown, and OnItemMoveDown lowers it. Thirty steps
// are more than the 16 that twenty rows with four showing allow, so the end must hold.
TEST_F(Standings, ALeagueScrollsToItsLastFourAndBackToTheTop) {
    Start(11, 100, 20, 105);
    auto& menu = Enter();
    EXPECT_FALSE(menu.m_bGroupMode);
    EXPECT_EQ(menu.m_nTitle, 2116);
    EXPECT_EQ(menu.m_nTouchList, 1);
    EXPECT_EQ(menu.m_nItemCount, 20); // the table's size, not the ruler's stale count
    for (int i = 0; i < 30; ++i)
        menu.OnItemMoveUp();
    EXPECT_EQ(menu.m_nFocus, 16);
    EXPECT_NE(Describe(menu).find("rows=20\nfirst=16\nshown=4\n"), std::string::npos) << Describe(menu);
    menu.OnItemMoveDown();
    EXPECT_EQ(menu.m_nFocus, 15);
    // Paging does nothing outside the group mode and the American league.
    menu.OnItemPageDown();
    EXPECT_EQ(menu.m_nFocus, 15);
    EXPECT_EQ(menu.m_nPage, 0);
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 19);
}

// Eight teams in groups of four make two groups. m_nFocus is the group's first row, so group 1
// starts at 1 * 4 = 4, and a third page in the same direction would only alternate between the
// two.
TEST_F(Standings, ACupsGroupsPageAndWrapBackToGroupA) {
    Start(3, 40, 8, 41);
    auto& menu = Enter();
    EXPECT_TRUE(menu.m_bGroupMode);
    EXPECT_EQ(menu.m_nTitle, 2375);
    EXPECT_EQ(menu.m_nTouchList, 0);
    EXPECT_EQ(menu.m_nGroupCount, 2);
    menu.OnItemPageDown();
    EXPECT_EQ(menu.m_nGroup, 1);
    EXPECT_EQ(menu.m_nFocus, 4);
    menu.OnItemPageDown();
    EXPECT_EQ(menu.m_nGroup, 0);
    menu.OnItemPageUp();
    EXPECT_EQ(menu.m_nGroup, 1);
    // Rows do not scroll in group mode.
    menu.OnItemMoveUp();
    EXPECT_EQ(menu.m_nFocus, 4);
}

// Three teams divided by four give no whole group, so paging must cope with a group count of 0.
TEST_F(Standings, ShortAndEmptyTablesHaveNoGroupsAndNoScroll) {
    Start(3, 40, 3, 41); // fewer than one group of four
    auto& cup = Enter();
    EXPECT_EQ(cup.m_nGroupCount, 0);
    cup.OnItemPageDown();
    cup.OnItemPageUp();
    EXPECT_EQ(cup.m_nGroup, 0);
    EXPECT_EQ(cup.m_nFocus, 0);
    // The cup has to be left before the league starts; the league then gets a new ruler with an
    // empty table.
    m_t.ExitTournament();
    Start(11, 40, 0, 41);
    auto& empty = Enter();
    empty.OnItemMoveUp();
    EXPECT_EQ(empty.m_nFocus, 0);
    EXPECT_NE(Describe(empty).find("rows=0\nfirst=0\nshown=0\n"), std::string::npos);
}

// The user's team 102 is row 2 of the table from 100. Rows 4 and 5 get ids that stand for no
// ordinary team, and the count must still be 6, since dropping them would shift the rows below.
TEST_F(Standings, TheUsersRowBlinksEverySixteenFramesAndOddIdsKeepTheirRow) {
    TableRuler& r = Start(11, 100, 6, 102);
    r.m_sorted[4].teamId = 0xFFFF;
    r.m_sorted[5].teamId = 9000;
    auto& menu = Enter();
    EXPECT_EQ(menu.Count(), 6);
    // The name is hidden for frames 0 to 15 and shown for 16 to 31. Row 1 belongs to another team
    // and stays visible throughout.
    for (int frame = 0; frame < 32; ++frame) {
        menu.m_nBlink = frame;
        EXPECT_EQ(menu.ShowsName(2), frame > 15) << frame;
        EXPECT_TRUE(menu.ShowsName(1)) << frame;
    }
    EXPECT_FALSE(menu.ShowsName(6));
    EXPECT_FALSE(menu.ShowsName(-1));
}

// The tree takes its teams from the knockout list, so the sorted table can stay empty. Eight teams
// give four levels of 8, 4, 2 and 1 slots, while the flags cover four slots of one level; a lookup
// outside them must answer false and not read past the end.
TEST_F(Standings, TheTreeReadsItsFlagsWithinBothListsAndAnEmptyCupHasNoSlots) {
    TableRuler& r = Start(3, 40, 0, 41);
    for (unsigned short t = 40; t < 48; ++t)
        r.m_knockout.push_back(t);
    r.m_tree = {{true, false, false, true}}; // shorter than the eight first-round slots
    m_factory.m_currentMenu = 19;
    m_factory.ChangeMenu(31, 0);
    auto& tree = *static_cast<CTeamTreeMenu*>(m_factory.GetCurrentMenu());
    EXPECT_EQ(tree.TeamCount(), 8);
    EXPECT_EQ(tree.m_slotPositions.size(), 4u);
    EXPECT_TRUE(tree.Won(0, 0));
    EXPECT_TRUE(tree.Won(0, 3));
    EXPECT_FALSE(tree.Won(0, 5)); // beyond the ruler's flags
    EXPECT_FALSE(tree.Won(2, 0)); // a level the ruler did not give
    EXPECT_FALSE(tree.Won(-1, 0));
    EXPECT_EQ(tree.m_titleTextId, 2119);
    tree.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 19);
    r.m_knockout.clear();
    r.m_tree.clear();
    // Entering again rereads the ruler's lists. The reference taken above is still used, as the
    // factory keeps the same menu object.
    m_factory.ChangeMenu(31, 0);
    EXPECT_EQ(tree.TeamCount(), 0);
    EXPECT_TRUE(tree.m_slotPositions.empty());
}

// Rows without a score are not counted: one of two players has goals, nobody has assists, and of
// the ratings 75 and 55 one counts.
TEST_F(Standings, TopTenListsWrapAndAnEmptyListKeepsTheCursorAtZero) {
    TableRuler& r = Start(11, 40, 0, 41);
    r.m_scores[SORT_GOALS] = {{1, 4}, {2, 0}};
    r.m_scores[SORT_ASSISTS] = {{1, 0}, {2, 0}};
    r.m_scores[SORT_RATING] = {{1, 75}, {2, 55}};
    m_factory.m_currentMenu = 19;
    m_factory.ChangeMenu(30, 0);
    auto& top = *static_cast<CTopTenMenu*>(m_factory.GetCurrentMenu());
    EXPECT_EQ(top.m_rowCount[0], 1);
    EXPECT_EQ(top.m_rowCount[1], 0);
    EXPECT_EQ(top.m_rowCount[2], 1);
    top.OnItemMoveLeft();
    EXPECT_EQ(top.m_nFocus, 2);
    top.OnItemMoveRight();
    top.OnItemMoveRight();
    EXPECT_EQ(top.m_nFocus, 1); // the assists list: empty
    top.OnItemMoveDown();
    top.OnItemMoveUp();
    EXPECT_EQ(top.m_cursor, 0);
    // A short list never scrolls, whatever the finger does.
    top.StepTouch(true, 200, 150);
    top.StepTouch(true, 200, 120);
    top.StepTouch(false, 200, 120);
    EXPECT_EQ(top.m_listScroll, 0);
    top.OnItemPressed();
    EXPECT_EQ(m_factory.m_currentMenu, 19);
}

// The teams are 100 to 103 and the user's 102 is row 2, so one step right reaches the last row and
// the next one wraps.
TEST_F(Standings, TeamInformationOpensOnTheUserAndWrapsThroughTheTable) {
    TableRuler& r = Start(11, 100, 4, 102);
    for (int i = 0; i < 3; ++i)
        r.m_players.push_back(PlayerGoalAssist{});
    m_factory.m_currentMenu = 81;
    m_factory.ChangeMenu(116, 0);
    auto& info = *static_cast<CMasterLeagueTeamInfoMenu*>(m_factory.GetCurrentMenu());
    EXPECT_EQ(info.m_teamId, 102);
    EXPECT_EQ(info.m_nItemCount, 4); // the table's size, not the ruler's stale count
    info.OnItemMoveRight();
    EXPECT_EQ(info.m_teamId, 103);
    info.OnItemMoveRight();
    EXPECT_EQ(info.m_teamId, 100); // right from the last team gives the first
    info.OnItemMoveLeft();
    EXPECT_EQ(info.m_teamId, 103);
    // Three players: the list fits, the top row stays 0.
    info.OnItemMoveUp();
    info.OnItemMoveDown();
    info.OnItemMoveDown();
    EXPECT_EQ(info.m_nFocus, 0);
    info.GoBack(); // outside a career, to the cup and league hub
    EXPECT_EQ(m_factory.m_currentMenu, 19);
    // An empty table: paging does nothing and no team is shown.
    r.m_sorted.clear();
    m_factory.ChangeMenu(116, 0);
    // With no rows there is nothing to wrap round, so the index must stay 0 and the id -1 in both
    // directions.
    info.OnItemMoveRight();
    info.OnItemMoveLeft();
    EXPECT_EQ(info.m_shownIndex, 0);
    EXPECT_EQ(info.m_teamId, -1);
}

TEST_F(Standings, SeasonRecordsCountUsedRowsAndPageWithinTheKeptSeasons) {
    Start(11, 100, 4, 102);
    m_factory.m_currentMenu = 81;
    m_factory.ChangeMenu(80, 0);
    auto& records = *static_cast<CMasterLeagueMyTeamInfoMenu*>(m_factory.GetCurrentMenu());
    EXPECT_EQ(records.m_nTouchList, 1); // one season only: no arrows
    // Trailing empty records are not rows; a short list keeps its top row at 0.
    records.m_records.assign(4, PlayerGoalAssist{});
    // Giving the first two records a player id makes them used; the two left at their defaults are
    // the trailing empty ones.
    for (int i = 0; i < 2; ++i)
        records.m_records[static_cast<size_t>(i)].playerId = static_cast<uint16_t>(10 + i);
    EXPECT_EQ(records.Used(), 2);
    records.OnItemMoveUp();
    EXPECT_EQ(records.m_nFocus, 0);
    records.m_records.assign(9, PlayerGoalAssist{});
    for (PlayerGoalAssist& p : records.m_records)
        p.playerId = 10;
    // Nine used rows end at top row 3, so six are in view; nine steps are enough to run into that
    // end.
    for (int i = 0; i < 9; ++i)
        records.OnItemMoveUp();
    EXPECT_EQ(records.m_nFocus, 3);
    // Seasons page within the kept ones (2..4 here) and each page starts at the top.
    records.m_firstSeason = 2;
    records.m_currentSeason = records.m_shownSeason = 4;
    records.OnItemMoveRight();
    EXPECT_EQ(records.m_shownSeason, 4);
    // From season 4 the steps give 3, then 2, and the third is stopped by m_firstSeason. The top
    // row, left at 3 above, goes back to 0 with the page.
    for (int i = 0; i < 3; ++i)
        records.OnItemMoveLeft();
    EXPECT_EQ(records.m_shownSeason, 2);
    EXPECT_EQ(records.m_nFocus, 0);
    records.OnItemMoveRight();
    EXPECT_EQ(records.m_shownSeason, 3);
    records.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 19);
}

TEST(StandingsRules, TheWinShareKeepsTwoDecimalsAndNeverDividesByNoGames) {
    struct Case {
        int won, drawn, lost;
        const char* want;
    } cases[] = {
        {0, 0, 0, "0%"}, {0, 3, 2, "0%"}, {1, 0, 0, "100.00%"}, {1, 1, 1, "33.33%"}, {61, 0, 1939, "3.05%"},
        {1, 0, 1, "50.00%"},
    };
    char text[32];
    for (const Case& c : cases) {
        FormatWinShare(c.won, c.drawn, c.lost, ".", text, sizeof text);
        EXPECT_STREQ(text, c.want) << c.won << "/" << c.drawn << "/" << c.lost;
    }
}

// Start is not called here, so the menu has to manage without a competition's table. The mode 16
// passed in does not change where the back leads.
TEST_F(Standings, WithoutACompetitionTheTableIsEmptyAndBackGoesToTheCupHub) {
    auto& menu = Enter(16);
    EXPECT_EQ(menu.Count(), 0);
    EXPECT_EQ(menu.m_nGroupCount, 0);
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 19);
}

} // namespace

namespace {

// First-round slots are 48 apart, so the sixteenth lies at 74 + 15 * 48 = 794. A later slot is the
// midpoint of the two that feed it: 74 and 122 give 98, 98 and 194 give 146, and 242 and 626 give
// the final at 434.
TEST(StandingsRules, TreeSlotsHalveFromSeventyFourByFortyEight) {
    const auto sixteen = TreeSlots(16);
    ASSERT_EQ(sixteen.size(), 5u);
    EXPECT_EQ(sixteen[0].front(), 74);
    EXPECT_EQ(sixteen[0].back(), 794);
    EXPECT_EQ(sixteen[1].front(), 98);
    EXPECT_EQ(sixteen[2].front(), 146);
    EXPECT_EQ(sixteen[3], (std::vector<int>{242, 626}));
    EXPECT_EQ(sixteen[4], (std::vector<int>{434}));
    const auto thirtyTwo = TreeSlots(32);
    ASSERT_EQ(thirtyTwo.size(), 6u);
    EXPECT_EQ(thirtyTwo[0].back(), 1562);
    EXPECT_EQ(thirtyTwo[5], (std::vector<int>{818}));
    EXPECT_TRUE(TreeSlots(0).empty());
    // Six slots halve to three, and three cannot be paired, which leaves two levels.
    EXPECT_EQ(TreeSlots(6).size(), 2u); // the halving stops at an odd count
}

// The finger's movement is subtracted: scroll 100 with dx -40 gives 140. The range is 0 to 814 for
// sixteen teams and 0 to 2466 for thirty-two; smaller trees return 0 even from a scroll of 10.
TEST(StandingsRules, TreeScrollClampsByTeamCountAndEightNeverMoves) {
    struct Case {
        int scroll, dx, teams, want;
    } cases[] = {
        {0, -50, 8, 0},      {0, 30, 32, 0},      {0, -5000, 32, 2466}, {100, -40, 32, 140},
        {0, -5000, 16, 814}, {2466, -1, 32, 2466}, {10, 20, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TreeScroll(c.scroll, c.dx, c.teams, 814, 2466), c.want) << c.teams << " " << c.dx;
}

// TreeBlink advances the counter it is given, so the loop only has to call it. 320 frames are ten
// rounds of 32, and 10 * 15 = 150.
TEST(StandingsRules, TheTreesUserFlagShowsFifteenFramesOfThirtyTwo) {
    int counter = 0, shown = 0;
    for (int frame = 0; frame < 320; ++frame)
        shown += TreeBlink(counter) ? 1 : 0;
    EXPECT_EQ(shown, 150);
}

// Outside the hero career zero goals and assists are left out, and the ratings come to three when
// both 55s are left out, 40 included. Inside it all five rows count.
TEST(StandingsRules, TopTenCountsOutsideAndInsideTheHeroCareer) {
    const std::vector<int> goals = {3, 2, 1, 0, 0};
    const std::vector<int> assists = {4, 0, 0, 0, 0};
    const std::vector<int> ratings = {75, 60, 55, 55, 40};
    TopTenCounts c = CountTopTen(goals, assists, ratings, false);
    EXPECT_EQ(c.rows[0], 3);
    EXPECT_EQ(c.rows[1], 1);
    EXPECT_EQ(c.rows[2], 3);
    c = CountTopTen(goals, assists, ratings, true);
    EXPECT_EQ(c.rows[0], 5);
    EXPECT_EQ(c.rows[2], 5);
    // Lists of unequal length count over the shortest; at most 100 rows, 20 in the hero career.
    c = CountTopTen(goals, {1, 1}, ratings, false);
    EXPECT_EQ(c.rows[0], 2);
    EXPECT_EQ(c.rows[1], 2);
    const std::vector<int> many(150, 1);
    EXPECT_EQ(CountTopTen(many, many, many, false).rows[1], 100);
    EXPECT_EQ(CountTopTen(many, many, many, true).rows[1], 20);
    EXPECT_EQ(CountTopTen({}, {}, {}, false).rows[0], 0);
}

// Scrolls are zero or negative. Both lower limits fit 25 units a row less 152: 250 - 152 = 98 for
// ten rows and 2500 - 152 = 2348 for a hundred. Seven rows do not scroll at all.
TEST(StandingsRules, TopTenScrollBoundsAndFling) {
    struct Case {
        int scroll, delta, rows, want;
    } cases[] = {
        {0, 20, 10, 0},     {0, -500, 10, -98},     {-50, -20, 10, -70}, {0, -5000, 100, -2348},
        {0, -50, 7, 0},     {0, -50, 0, 0},         {-98, 10, 10, -88},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TopTenScroll(c.scroll, c.delta, c.rows), c.want) << c.rows << " " << c.delta;
    EXPECT_NEAR(FlingSpeed(10), 6.75f, 0.01f);
    EXPECT_NEAR(FlingSpeed(-10), -6.75f, 0.01f);
    EXPECT_EQ(FlingSpeed(3), 0.0f);
    float speed = FlingSpeed(10);
    int frames = 0;
    // The limit of 1000 ends the loop if the speed never falls far enough. After 37 frames the
    // speed is about 3.05 and still coasting; the 38th takes it to about 2.95.
    while (Coasting(speed) && frames < 1000) {
        speed = CoastSpeed(speed);
        ++frames;
    }
    EXPECT_EQ(frames, 38); // 6.75 down to 3 by tenths
    EXPECT_NEAR(speed, 3.0f, 0.1f);
    char text[16];
    // Ratings are whole tenths, 75 for 7.5, and the decimal sign is the caller's. A zero after it
    // is kept.
    FormatRating(75, ".", text, sizeof text);
    EXPECT_STREQ(text, "7.5");
    FormatRating(60, ",", text, sizeof text);
    EXPECT_STREQ(text, "6,0");
}

} // namespace
