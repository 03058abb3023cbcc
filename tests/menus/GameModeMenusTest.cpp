// Starting a competition: the game-mode list and its progress figures, the team choice by mode word,
// the match settings before a competition, the rematch question and the tactics of a competition
// match's set-up.
#include "tests/draw2d/RecordingGraphics.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/support/DataFixture.h"

#include "data/CreatedPlayer.h"
#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/SquadOperations.h"
#include "data/TeamGroup.h"
#include "data/TeamMatrix.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/GameModeMenu.h"
#include "menus/MatchSettingsMenu.h"
#include "menus/MatchSetupMenus.h"
#include "menus/MenuFlags.h"
#include "menus/TeamChoiceMenu.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace {

class ModesHost : public MenuTestHost {
public:
    CAIManager* GetAIManager() override { return m_ai; }
    void ClearMatchModeFlags() override { ++m_flagClears; }
    void SetSelectedTeams(int, int) override { ++m_resets; }
    int GetSavedReplayCount() override { return m_replays; }
    CAIManager* m_ai = nullptr;
    int m_flagClears = 0;
    int m_resets = 0;
    int m_replays = 0;
};

// A factory over a tournament on a fresh save, with an AI manager for the match set-up record.
class StartMenus : public TournamentTest {
protected:
    void SetUp() override {
        TournamentTest::SetUp();
        for (int i = 0; i < 20 && m_ai.InitializeAIManagerByStep() != 0; ++i) {
        }
        m_host.m_ai = &m_ai;
        CTeamMatrix::Destory();
        m_screenAngle = g_screenAngle;
        g_screenAngle = 0;
    }
    void TearDown() override {
        CTeamMatrix::Destory();
        for (int type : m_registered)
            RulerRegistry::Set(type, nullptr);
        g_screenAngle = m_screenAngle;
        TournamentTest::TearDown();
    }
    // Enters a menu as the factory does, coming from `from` with the mode word `mode`.
    void Enter(CMenu& menu, int id, int from, int mode) {
        m_factory.m_previousMenu = from;
        m_factory.m_currentMenu = id;
        m_factory.m_nMode = mode;
        menu.OnEnter();
    }
    // A competition of a type run by the tests' ruler.
    CTestRuler* TestCompetition(int type) {
        RulerRegistry::Set(type, CTestRuler::Make);
        m_registered.push_back(type);
        m_t.EnterTournament(type);
        EXPECT_TRUE(m_t.NewTournament());
        return dynamic_cast<CTestRuler*>(CTournament::GetCurTournament());
    }
    NewMatchInfo& Info() { return m_ai.GetDevice()->GetNewMatchInfo(); }

    CAIManager m_ai;
    ModesHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
    std::vector<int> m_registered;
    int m_screenAngle = 0;
};

// ---- the game-mode menu ----

TEST_F(StartMenus, EveryGameModeResetsTheMatchAndOpensItsMenus) {
    struct Case {
        int item, mode, type, menu;
    } cases[] = {
        // Modes 4 and 9 keep the mode word they found (77 here); 0 and 5 enter their careers.
        {0, 13, 18, 13}, {1, 10, -1, 43}, {2, 69, -1, 133}, {3, 6, -1, 16}, {4, 77, -1, 106},
        {5, 19, 19, 13}, {6, 0, -1, 12},  {7, 1, -1, 12},   {8, 2, -1, 4},  {9, 77, -1, 25},
    };
    CGameModeMenu menu(&m_factory);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        m_t.ExitTournament();
        Enter(menu, 11, 130, -1);
        m_factory.m_nMode = 77;
        Info().ballType = 5; // a reset sets the ball of a new friendly
        const int resets = m_host.m_resets;
        menu.m_nFocus = c.item;
        menu.GoNext();
        EXPECT_EQ(m_host.m_resets, resets + 1);
        EXPECT_EQ(Info().ballType, 13);
        EXPECT_EQ(m_factory.m_nMode, c.mode);
        EXPECT_EQ(m_factory.m_currentMenu, c.menu);
        if (c.type >= 0) {
            EXPECT_EQ(m_t.GetCurTourType(), c.type);
        }
    }
}

TEST_F(StartMenus, ThePenaltyGameDrawsItsStadiumAfterTheTeamSelectionOpened) {
    std::set<int> drawn;
    for (int n = 0; n <= 13; ++n)
        drawn.insert(StadiumOrder::GetStadium(3, n));
    CGameModeMenu menu(&m_factory);
    Enter(menu, 11, 130, -1);
    Info().stadium = 99;
    menu.m_nFocus = 8;
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 4);
    EXPECT_EQ(drawn.count(Info().stadium), 1u) << Info().stadium;
}

TEST_F(StartMenus, EnteringTheModesEndsAnEarlierSpecialMatchAndCountsProgress) {
    // Challenges 0-4 won, 5 not played (so 7 does not count), two trophies.
    for (int n = 0; n < 22; ++n)
        m_t.SetChallengeResult(n, -1);
    for (int n : {0, 1, 2, 3, 4, 7})
        m_t.SetChallengeResult(n, 1);
    const STrophyInfo won = STrophyInfo::Make(true, 5, 0, 0);
    m_t.SetTrophy(3, won);
    m_t.SetTrophy(27, won);
    ASSERT_TRUE(m_t.Save());
    CTournament reread;
    ASSERT_EQ(reread.SaveStartUpCheck(), CTournament::kSaveLoaded);
    m_host.m_replays = 4;
    Info().careerStatus = 1;
    for (int& s : m_factory.m_nSquadOrder)
        s = 3;
    m_host.m_oneCoach = true;
    CGameModeMenu menu(&m_factory);
    Enter(menu, 11, 130, -1);
    EXPECT_EQ(m_host.m_flagClears, 1);
    EXPECT_FALSE(m_host.m_oneCoach) << "an earlier lesson's one coach";
    EXPECT_EQ(Info().careerStatus, 0);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(m_factory.m_nSquadOrder[i], i);
    EXPECT_EQ(menu.m_nCompletion, 22); // 5 x 100 / 22
    EXPECT_EQ(menu.m_nReplays, 4);
    EXPECT_EQ(menu.m_nTrophies, 2);
    EXPECT_EQ(menu.m_nFocus, -1);
}

TEST_F(StartMenus, ChallengeCompletionStopsAtTheFirstGap) {
    struct Case {
        const char* name;
        std::vector<int> played;
        int percent;
    } cases[] = {
        {"none played", {}, 0},
        {"first only", {0}, 4},
        {"a gap after two", {0, 1, 3, 4, 5}, 9},
        {"all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, 100},
    };
    for (const Case& c : cases) {
        for (int n = 0; n < 22; ++n)
            m_t.SetChallengeResult(n, -1);
        for (int n : c.played)
            m_t.SetChallengeResult(n, 0);
        EXPECT_EQ(GameModes::ChallengeCompletion(&m_t), c.percent) << c.name;
    }
    EXPECT_EQ(GameModes::ChallengeCompletion(nullptr), 0);
}

// Figures read from any save stay inside their ranges: 22 challenges make 100 %, the 28 trophy types 28,
// whatever values a damaged save holds in the results.
TEST_F(StartMenus, TheProgressFiguresStayInsideTheirRanges) {
    const STrophyInfo won = STrophyInfo::Make(true, 5, 0, 0);
    // In order: a trophy once won stays won.
    struct Case {
        const char* name;
        int result; // every challenge's stored result
        bool trophies; // every trophy type won from this case on
        int percent, count;
    } cases[] = {
        {"nothing", -1, false, 0, 0},
        {"large results", 127, false, 100, 0},
        {"everything", 1, true, 100, 28},
        {"odd results count as played", -128, false, 100, 28},
    };
    CGameModeMenu menu(&m_factory);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 0; n < 22; ++n)
            m_t.SetChallengeResult(n, c.result);
        if (c.trophies)
            for (int type = 0; type < 28; ++type)
                m_t.SetTrophy(type, won);
        Enter(menu, 11, 130, -1);
        EXPECT_EQ(menu.m_nCompletion, c.percent);
        EXPECT_EQ(menu.m_nTrophies, c.count);
    }
}

TEST_F(StartMenus, TheModeButtonsSplitIntoTwoColumnsOfFive) {
    CGameModeMenu menu(&m_factory);
    Enter(menu, 11, 130, -1);
    int x0, y0, w, h, x, y;
    menu.ItemBox(0, x0, y0, w, h);
    for (int i = 1; i < 10; ++i) {
        menu.ItemBox(i, x, y, w, h);
        EXPECT_EQ(x > x0, i >= 5) << i;
        EXPECT_EQ(y == y0, i == 0 || i == 5) << i;
    }
    menu.m_nFocus = 2;
    menu.OnItemMoveRight();
    EXPECT_EQ(menu.m_nFocus, 7);
    menu.OnItemMoveRight();
    EXPECT_EQ(menu.m_nFocus, 7);
    menu.OnItemMoveLeft();
    EXPECT_EQ(menu.m_nFocus, 2);
    // The keys: up and down within a column, left and right across.
    menu.m_nFocus = -1;
    const struct {
        unsigned step;
        int focus;
    } walk[] = {{kStepDown, 0}, {kStepUp, 0},   {kStepRight, 5}, {kStepDown, 6}, {kStepDown, 7}, {kStepDown, 8},
                {kStepDown, 9}, {kStepDown, 9}, {kStepLeft, 4},  {kStepLeft, 4}, {kStepUp, 3}};
    for (const auto& w : walk) {
        EXPECT_TRUE(menu.TakeKeyStep(w.step));
        EXPECT_EQ(menu.m_nFocus, w.focus) << "step " << w.step;
    }
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 130);
}

// A menu that does not page its own way pages the factory's browse cursor through areas 0-2, each from
// its first side; the game-mode menu is one.
TEST_F(StartMenus, PagingAMenuWalksTheBrowseCursorThroughThreeAreas) {
    CGameModeMenu menu(&m_factory);
    Enter(menu, 11, 130, -1);
    CMenuFactory::STeamInfoRecord& cursor = m_factory.m_teamInfo[2];
    struct Case {
        int area, index;
        bool down;
        int wantArea;
    } cases[] = {
        {0, 5, false, 2}, {2, 1, false, 1}, {1, 7, false, 0}, {0, 3, true, 1},
        {1, 0, true, 2},  {2, 9, true, 0},  {7, 4, true, 2},  {-4, 4, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.area << (c.down ? " down" : " up"));
        cursor = {c.area, c.index, 33};
        if (c.down)
            menu.OnItemPageDown();
        else
            menu.OnItemPageUp();
        EXPECT_EQ(cursor.area, c.wantArea);
        EXPECT_EQ(cursor.index, 0);
    }
}

// A side already taken is greyed over its flag; a side not taken, or one past the list of taken sides,
// is its flag alone, and the drawing colour is given back.
TEST_F(StartMenus, ATakenSideIsGreyedOverItsFlag) {
    // Area 1 starts at team 36: its third team is 38.
    uint8_t used[40] = {};
    used[38] = 1;
    used[39] = 2; // only 1 means taken
    const struct {
        int n;
        const uint8_t* used;
        int count;
        bool greyed;
    } cases[] = {
        {2, used, 40, true}, {1, used, 40, false}, {3, used, 40, false}, {2, used, 38, false}, {2, nullptr, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "team " << 36 + c.n << " of " << c.count);
        RecordingGraphics g;
        g.m_color = 0xFF00FF00u;
        m_factory.DrawFlagGroup(&g, 1, c.n, 100, 50, c.used, c.count);
        ASSERT_EQ(g.fills.size(), c.greyed ? 1u : 0u);
        if (c.greyed) {
            EXPECT_EQ(g.fills[0].x, 100);
            EXPECT_EQ(g.fills[0].y, 50);
            EXPECT_GT(g.fills[0].w, 0);
            EXPECT_GT(g.fills[0].h, 0);
        }
        EXPECT_EQ(g.m_color, 0xFF00FF00u) << "the drawing colour is not given back";
    }
}

// ---- the team choice: its rules ----

TEST(TeamChoiceRules, AreasStepAndWrapInsideTheirSpan) {
    struct Case {
        int area, step, type;
        bool areaPages;
        int next;
    } cases[] = {
        {13, 1, 6, true, 5},    // nine area pages from 5: the last wraps to the first
        {5, -1, 6, true, 13},   //
        {4, 1, 6, false, 0},    // five areas without pages
        {0, -1, 6, false, 4},   //
        {3, 1, 0, false, 0},    // four areas for the world cup
        {8, 1, 16, true, 5},    // and for the league of nations, from the pages' first area
        {2, 1, 7, false, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TeamChoice::StepArea(c.area, c.step, c.type, c.areaPages), c.next)
            << c.area << " " << c.step << " type " << c.type;
}

// The three new teams (403-405) are offered only once a database update has unlocked them, at the end
// of the last area and the last flag page, each with its own flag; no other side moves.
TEST(TeamChoiceRules, TheNewTeamsJoinTheEndOfTheLastAreaAndPageOnlyOnceUnlocked) {
    const struct {
        int stored; // the count the save keeps
        int shown;  // new teams offered
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {-5, 0}, {9, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CTournament t;
        t.UnlockNewTeam(c.stored);
        // Without a grid: the last area ends at 402 + shown and wraps to its first side.
        EXPECT_EQ(TeamChoice::AreaTeamCount(15, c.stored), 26 + c.shown);
        EXPECT_EQ(TeamChoice::TeamOf(15, 25 + c.shown, c.stored), 402 + c.shown);
        EXPECT_EQ(TeamChoice::TeamOf(15, 26 + c.shown, c.stored), 377);
        int areaTotal = 0;
        for (int area = 0; area < TeamChoice::kAreas; ++area) {
            const int count = TeamChoice::AreaTeamCount(area, c.stored);
            areaTotal += count;
            if (area != 15) {
                EXPECT_EQ(count, MenuFlags::AreaCount(area)) << area;
            }
            // Every side's flag is its own.
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(MenuFlags::TeamOfArea(area, i), TeamChoice::TeamOf(area, i, c.stored)) << area << " " << i;
        }
        EXPECT_EQ(areaTotal, 403 + c.shown);
        // The grid of every flag page (the friendly's and the editor's team choice).
        const CTeamMatrix grid(-1);
        std::set<int> seen;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            for (uint16_t team : grid.GetRowData(row)) {
                EXPECT_FALSE(NewTeams::IsLocked(team, c.stored)) << team;
                EXPECT_TRUE(seen.insert(team).second) << team;
            }
        EXPECT_EQ(seen.size(), 403u + static_cast<unsigned>(c.shown));
        std::vector<uint16_t> last = grid.GetRowData(grid.GetRowCount() - 1);
        std::vector<uint16_t> expected;
        for (int team = 396; team <= 402 + c.shown; ++team)
            expected.push_back(static_cast<uint16_t>(team));
        EXPECT_EQ(last, expected);
        // The league of clubs' choice (editor transfers and renames) ends with the same page.
        const CTeamMatrix clubs(17);
        EXPECT_EQ(clubs.GetRowData(clubs.GetRowCount() - 1), expected);
    }
    // Flags of the new teams are cells of the atlas no other team uses.
    std::set<std::tuple<int, int, int>> cells;
    for (int team = 0; team < 406; ++team) {
        const MenuFlags::SFlagCell cell = MenuFlags::CellOf(team);
        ASSERT_GE(cell.atlas, 0) << team;
        EXPECT_TRUE(cells.insert({cell.atlas, cell.column, cell.row}).second) << team;
    }
}

TEST(TeamChoiceRules, TablesOfAreasIndexesAndUnlockedTeams) {
    const int defaults[6][2] = {{0, 12}, {1, 2}, {2, 6}, {3, 5}, {4, 1}, {9, 0}};
    for (const auto& d : defaults)
        EXPECT_EQ(TeamChoice::DefaultIndex(d[0]), d[1]) << d[0];
    // first + (index mod count) - 1
    EXPECT_EQ(TeamChoice::TeamOf(0, 12, 0), 12);
    EXPECT_EQ(TeamChoice::TeamOf(1, 2, 0), 38);
    EXPECT_EQ(TeamChoice::TeamOf(1, 14, 0), 38);
    EXPECT_EQ(TeamChoice::TeamOf(15, 0, 0), 377);
    EXPECT_EQ(TeamChoice::TeamOf(16, 0, 0), -1);
    EXPECT_EQ(TeamChoice::TeamOf(-1, 0, 3), -1);
    EXPECT_EQ(TeamChoice::AreaTeamCount(16, 0), 0);
    for (int type : {1, 6, 15, 18})
        EXPECT_TRUE(TeamChoice::NewCompetitionAreaPages(type)) << type;
    for (int type : {0, 2, 5, 16})
        EXPECT_FALSE(TeamChoice::NewCompetitionAreaPages(type)) << type;
}

TEST(TeamChoiceRules, TrainingStartsWithTheFirstSubstituteKeeper) {
    uint16_t positions[30] = {};
    positions[0] = 1; // the starting keeper does not count
    EXPECT_EQ(TeamChoice::TrainingPlayer(positions, 20), 11);
    positions[14] = 1 | 0x40;
    positions[17] = 1;
    EXPECT_EQ(TeamChoice::TrainingPlayer(positions, 20), 14);
    EXPECT_EQ(TeamChoice::TrainingPlayer(positions, 14), 11); // beyond the squad
    EXPECT_EQ(TeamChoice::TrainingPlayer(nullptr, 20), 11);
}

TEST(TeamChoiceRules, EveryEditorModeHasItsNotice) {
    const int texts[][4] = {{36, 0, 0, 1684}, {36, 1, 0, 1693}, {37, 0, 0, 1685}, {37, 1, 0, 1694},
                            {37, 0, 1, 1704}, {38, 0, 0, 1686}, {39, 0, 0, 1687}, {40, 0, 0, 1688},
                            {41, 0, 0, 1689}, {42, 0, 0, 1690}, {48, 0, 0, 1691}, {49, 0, 0, 1692},
                            {7, 0, 0, 0}};
    for (const auto& t : texts)
        EXPECT_EQ(TeamChoice::NoticeText(t[0], t[1] != 0, t[2] != 0), t[3]) << t[0];
}

// ---- the team choice: the menu ----

TEST_F(StartMenus, EachModeSetsUpItsGridPagesAndButtons) {
    struct Case {
        int mode, type, from;
        bool matrix;
        int rows;       // of the grid
        bool areaPages; //
        int firstTeam;  // the grid's first team of its first row (or the side chosen without a grid)
        int touchList;  // 2 with the editor's notice up
    } cases[] = {
        {6, 0, 11, true, 23, false, 12, 0},     // training: every team, Europe's first page first
        {7, 0, 125, true, 5, false, -1, 0},     // a new world cup: the nations' areas
        {7, 6, 125, true, 1, true, -1, 0},      // a new league
        {13, 18, 86, true, 15, true, -1, 0},    // the club career
        {14, 18, 81, true, 17, true, -1, 0},    // another club in the career
        {36, 0, 112, true, 17, true, -1, 2},    // the editor's transfer source, its notice
        {37, 0, 70, true, 17, true, -1, 0},     // the destination, nothing remembered yet
    };
    CCupTeamSelectionMenu menu(&m_factory);
    menu.Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " type " << c.type);
        m_t.ExitTournament();
        CTeamMatrix::Destory();
        TestCompetition(c.type == 18 ? 7 : c.type);
        m_t.EnterTournament(c.type);
        m_factory.m_editor = {};
        Enter(menu, 16, c.from, c.mode);
        CTeamMatrix* matrix = CTeamMatrix::GetInstance();
        ASSERT_EQ(matrix != nullptr, c.matrix);
        EXPECT_EQ(matrix->GetRowCount(), c.rows);
        EXPECT_EQ(menu.m_bAreaPages, c.areaPages);
        EXPECT_EQ(menu.m_nTouchList, c.touchList);
        EXPECT_TRUE(menu.m_bShowBack && menu.m_bShowNext);
        // The side shown is the grid's current team.
        EXPECT_EQ(m_factory.m_teamInfo[2].team, matrix->GetCurTeam());
        EXPECT_EQ(m_factory.m_teamInfo[2].area, matrix->GetCurRow() - 1);
        if (c.firstTeam >= 0) {
            EXPECT_EQ(matrix->GetTeam(0, 0), c.firstTeam);
        }
    }
}

TEST_F(StartMenus, WithoutAGridTheTablesChooseAndPagingSetsTheAreasIndex) {
    CCupTeamSelectionMenu menu(&m_factory);
    Enter(menu, 16, 89, 20); // the created footballer's nation: no grid
    ASSERT_EQ(CTeamMatrix::GetInstance(), nullptr);
    CMenuFactory::STeamInfoRecord& rec = m_factory.m_teamInfo[2];
    EXPECT_EQ(rec.area, 0);
    EXPECT_EQ(rec.index, 12);
    EXPECT_EQ(rec.team, 12);
    menu.OnItemMoveUp();
    EXPECT_EQ(rec.team, 13);
    // Paging: area 4 starts at its index 1, area 0 at 12; each side from the table.
    for (int i = 0; i < 4; ++i)
        menu.OnItemPageDown();
    EXPECT_EQ(rec.area, 4);
    EXPECT_EQ(rec.index, 1);
    EXPECT_EQ(rec.team, TeamChoice::TeamOf(4, 1, 0));
    for (int i = 0; i < 4; ++i)
        menu.OnItemPageUp();
    EXPECT_EQ(rec.area, 0);
    EXPECT_EQ(rec.index, 12);
    EXPECT_EQ(menu.m_nSlideDir, 1);
    EXPECT_EQ(menu.m_nSlideFrames, 5);
}

TEST_F(StartMenus, TheGridMovesTheSideAndItsCursorTogether) {
    CCupTeamSelectionMenu menu(&m_factory);
    Enter(menu, 16, 11, 6);
    CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    ASSERT_NE(matrix, nullptr);
    CMenuFactory::STeamInfoRecord& rec = m_factory.m_teamInfo[2];
    menu.OnItemMoveUp();
    menu.OnItemMoveUp();
    EXPECT_EQ(matrix->GetCurCol(), 3);
    EXPECT_EQ(rec.team, matrix->GetTeam(0, 2));
    menu.OnItemMoveLeft(); // the next area: the grid's next row, its first team
    EXPECT_EQ(matrix->GetCurRow(), 2);
    EXPECT_EQ(rec.area, 1);
    EXPECT_EQ(rec.team, matrix->GetTeam(1, 0));
    EXPECT_TRUE(menu.m_bHasTeamData);
    // A visit to the news feed keeps the choice in progress.
    menu.OnItemMoveUp();
    const CMenuFactory::STeamInfoRecord before = rec;
    Enter(menu, 16, 110, 6);
    EXPECT_EQ(rec.team, before.team);
    EXPECT_EQ(rec.index, before.index);
    EXPECT_EQ(matrix, CTeamMatrix::GetInstance());
}

TEST_F(StartMenus, AnEmptyCellIsNoSideAndLeavesTheInformation) {
    CCupTeamSelectionMenu menu(&m_factory);
    Enter(menu, 16, 125, 8);
    CTeamMatrix::Destory();
    CTeamMatrix::InitWithTeamFlags({{5, 0xFFFF, 7}});
    menu.UpdateCurrentTeamSelection(0);
    menu.InitTeamInformation();
    ASSERT_EQ(m_factory.m_teamInfo[2].team, 5);
    const _TeamDataBase shown = menu.m_teamData;
    menu.OnItemMoveUp();
    EXPECT_EQ(m_factory.m_teamInfo[2].team, -1);
    EXPECT_EQ(menu.m_teamData.teamNumber, shown.teamNumber);
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 16) << "an empty cell was confirmed";
    menu.OnItemMoveUp();
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 17);
    EXPECT_EQ(CTeamMatrix::GetInstance(), nullptr) << "the grid outlives the choice";
}

TEST_F(StartMenus, ThreeRowsOfATallPageShowAroundTheFocus) {
    CCupTeamSelectionMenu menu(&m_factory);
    Enter(menu, 16, 125, 8);
    CTeamMatrix::Destory();
    std::vector<uint16_t> row;
    for (int i = 0; i < 42; ++i)
        row.push_back(static_cast<uint16_t>(128 + i));
    CTeamMatrix::InitWithTeamFlags({row});
    ASSERT_EQ(menu.Columns(), 8);
    const int cases[][2] = {{0, 0}, {8, 0}, {16, 1}, {24, 2}, {41, 3}, {-1, 0}};
    for (const auto& c : cases) {
        m_factory.m_teamInfo[2].index = c[0];
        EXPECT_EQ(menu.FirstShownRow(), c[1]) << "focus " << c[0];
    }
    CTeamMatrix::Destory();
    CTeamMatrix::InitWithTeamFlags({{1, 2, 3}});
    m_factory.m_teamInfo[2].index = 2;
    EXPECT_EQ(menu.Columns(), 7);
    EXPECT_EQ(menu.FirstShownRow(), 0);
}

TEST_F(StartMenus, BackLeadsWhereTheModeCameFrom) {
    struct Case {
        int mode, from, step, menu, modeAfter;
    } cases[] = {
        {6, 11, 0, 11, 6},    {14, 81, 0, 81, 14},  {20, 89, 0, 89, 20},  {24, 97, 0, 97, 24},
        {36, 112, 0, 112, 35}, {37, 70, 1, 70, 36}, {37, 77, 2, 77, 36},  {37, 77, 4, 77, 36},
        {38, 112, 0, 112, 35}, {40, 111, 0, 111, 35}, {41, 112, 0, 112, 35}, {13, 86, 0, 86, 13},
        {67, 132, 0, 132, 67}, {7, 125, 0, 125, 7}, {10, 36, 0, 36, 10},  {10, 43, 0, 43, -1},
        {48, 112, 0, 16, 48},
    };
    CCupTeamSelectionMenu menu(&m_factory);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " from " << c.from);
        m_t.ExitTournament();
        TestCompetition(7);
        m_factory.m_editor = {};
        m_factory.m_editor.transferStep = c.step;
        Enter(menu, 16, c.from, c.mode);
        // The rules screen is where a league's team choice was entered from.
        m_factory.m_previousMenu = c.from;
        m_factory.m_currentMenu = 16;
        menu.GoBack();
        EXPECT_EQ(m_factory.m_currentMenu, c.menu);
        EXPECT_EQ(m_factory.m_nMode, c.modeAfter);
        EXPECT_EQ(CTeamMatrix::GetInstance() == nullptr, c.menu != 16);
        if (c.mode == 10 && c.from == 43) {
            EXPECT_FALSE(m_t.IsInTournament());
        }
    }
}

// After a rename page the choice comes back as it was kept (modes 48, 49); a kept record outside the
// grid (a damaged or stale one) falls back to its first team instead of reading past a row.
TEST_F(StartMenus, AKeptRenameChoiceOutsideTheGridFallsBackToTheFirstTeam) {
    CCupTeamSelectionMenu menu(&m_factory);
    Enter(menu, 16, 112, 41);
    const CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    ASSERT_NE(matrix, nullptr);
    ASSERT_GE(matrix->GetRowCount(), 2);
    const int rowOne = static_cast<int>(matrix->GetRowData(1).size());
    ASSERT_GE(rowOne, 3);
    const int firstTeam = matrix->GetTeam(0, 0);
    const int kept = matrix->GetTeam(1, 2);
    const int rows = matrix->GetRowCount();
    struct Case {
        const char* name;
        int mode, area, index;
        int wantArea, wantIndex, wantTeam;
    } cases[] = {
        {"kept inside", 48, 1, 2, 1, 2, kept},
        {"kept inside, second rename", 49, 1, 2, 1, 2, kept},
        {"an area past the last row", 48, rows, 0, 0, 0, firstTeam},
        {"a negative area", 49, -3, 2, 0, 0, firstTeam},
        {"an index past the row", 48, 1, rowOne, 0, 0, firstTeam},
        {"a negative index", 49, 1, -1, 0, 0, firstTeam},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_factory.m_editor.renamed[c.mode - 48] = {c.area, c.index, 77};
        Enter(menu, 16, 75, c.mode);
        const CMenuFactory::STeamInfoRecord& rec = m_factory.m_teamInfo[2];
        EXPECT_EQ(rec.area, c.wantArea);
        EXPECT_EQ(rec.index, c.wantIndex);
        EXPECT_EQ(rec.team, c.wantTeam);
        EXPECT_EQ(menu.m_nTouchList, CCupTeamSelectionMenu::kNoticeList);
    }
}

TEST_F(StartMenus, ConfirmingStartsWhatTheModeAsks) {
    CCupTeamSelectionMenu menu(&m_factory);
    // A new cup for the side shown, then its hub.
    CTestRuler* cup = TestCompetition(3);
    ASSERT_NE(cup, nullptr);
    Enter(menu, 16, 125, 7);
    menu.OnItemMoveUp();
    const int chosen = m_factory.m_teamInfo[2].team;
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 19);
    EXPECT_EQ(m_factory.m_nMode, -1);
    EXPECT_EQ(cup->m_userTeam, chosen);
    EXPECT_EQ(cup->m_type, 3);
    // The editor's pages: the side is kept for the page the mode leads to.
    struct Case {
        int mode, menu, modeAfter;
        int CMenuFactory::SEditorChoice::*kept;
    } cases[] = {
        {38, 71, 38, &CMenuFactory::SEditorChoice::lineUpTeam},
        {39, 72, 39, &CMenuFactory::SEditorChoice::strategyTeam},
        {40, 70, 40, &CMenuFactory::SEditorChoice::footballerTeam},
        {67, 70, 67, &CMenuFactory::SEditorChoice::heroTeam},
        {41, 75, 41, nullptr},
        {42, 75, 42, nullptr},
        {48, 112, 35, nullptr},
        {49, 112, 35, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        m_factory.m_editor = {};
        Enter(menu, 16, 70, c.mode);
        const int team = m_factory.m_teamInfo[2].team;
        ASSERT_GE(team, 0);
        menu.GoNext();
        EXPECT_EQ(m_factory.m_currentMenu, c.menu);
        EXPECT_EQ(m_factory.m_nMode, c.modeAfter);
        if (c.kept) {
            EXPECT_EQ(m_factory.m_editor.*c.kept, team);
        }
    }
}

// The online league saved with one club: choosing another drops the formation set up for the old one
// (the strategy record's entry and chosen formation words), choosing the same club keeps it; either
// way the league is the chosen club's and saved, then its hub.
TEST_F(StartMenus, TheOnlineLeaguesNewClubDropsTheOldClubsFormation) {
    m_t.EnterTournament(17);
    ASSERT_TRUE(m_t.NewTournament());
    CCupTeamSelectionMenu menu(&m_factory);
    Enter(menu, 16, 36, 10);
    const int first = m_factory.m_teamInfo[2].team;
    ASSERT_GE(first, 0);
    menu.GoNext();
    ASSERT_TRUE(m_t.HasSaved());
    IMatchRuler* league = CTournament::GetCurTournament();
    ASSERT_NE(league, nullptr);
    ASSERT_EQ(league->GetMyTeamId(), first);
    for (const bool sameClub : {true, false}) {
        SCOPED_TRACE(sameClub ? "the same club" : "another club");
        int32_t* item = GetCurrentStrategyItem();
        ASSERT_NE(item, nullptr);
        item[0] = 5;
        item[1] = 6;
        Enter(menu, 16, 36, 10);
        ASSERT_TRUE(menu.m_bHasSavedLeague);
        for (int step = 0; step < 64 && m_factory.m_teamInfo[2].team != first; ++step)
            menu.OnItemMoveUp();
        if (!sameClub)
            menu.OnItemMoveUp();
        const int chosen = m_factory.m_teamInfo[2].team;
        ASSERT_EQ(chosen == first, sameClub);
        menu.GoNext();
        EXPECT_EQ(m_factory.m_currentMenu, 36);
        league = CTournament::GetCurTournament();
        ASSERT_NE(league, nullptr);
        EXPECT_EQ(league->GetMyTeamId(), chosen);
        item = GetCurrentStrategyItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item[0], sameClub ? 5 : -1);
        EXPECT_EQ(item[1], sameClub ? 6 : -1);
    }
}

// A career whose club the test chooses.
class ClubRuler : public CTestRuler {
public:
    static IMatchRuler* Make() { return new ClubRuler(); }
    void SetClub(int team) { m_myTeamId = static_cast<uint16_t>(team); }
};

TEST_F(StartMenus, TheEditorsTransfersRefuseSquadsTooSmallToGiveOrTooBigToTake) {
    CSquadOperations ops = CSquadOperations::ForTournament(m_t);
    // Brings a team's squad to n by releasing its last players or taking others' twentieth.
    auto squadOf = [&](int team, int n) {
        for (int donor = 200; CDataBase::GetTeamPlayerCount(team) < n && donor < 400; ++donor)
            if (donor != team && CDataBase::GetTeamPlayerCount(donor) > 20)
                ops.TransferPlayerByIndex(donor, team, 20);
        while (CDataBase::GetTeamPlayerCount(team) > n) {
            std::vector<uint16_t> ids;
            CDataBase::GetTeamPlayIDs(team, ids);
            ASSERT_FALSE(ids.empty());
            ops.TeamReleasePlayerWithSwitchOrder(team, ids.back());
        }
        ASSERT_EQ(CDataBase::GetTeamPlayerCount(team), n);
    };
    struct Case {
        int mode, step, squad;
        bool accepted;
    } cases[] = {{36, 0, 16, false}, {36, 0, 17, true}, {37, 1, 25, true}, {37, 1, 26, false}};
    CCupTeamSelectionMenu menu(&m_factory);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " squad " << c.squad);
        m_factory.m_editor = {};
        m_factory.m_editor.transferStep = c.step;
        m_factory.m_editor.source = 2;
        m_factory.m_editor.slot = 18;
        Enter(menu, 16, 70, c.mode);
        menu.OnItemMoveUp();
        const int team = m_factory.m_teamInfo[2].team;
        ASSERT_NE(team, 2);
        squadOf(team, c.squad);
        menu.GoNext();
        EXPECT_EQ(m_factory.m_currentMenu, c.accepted ? 70 : 16);
        EXPECT_EQ(menu.m_nTouchList, c.accepted ? 0 : CCupTeamSelectionMenu::kNoticeList);
        EXPECT_EQ(menu.m_bRefused, !c.accepted);
        if (c.accepted && c.mode == 37) {
            EXPECT_EQ(CDataBase::GetTeamPlayerCount(team), c.squad + 1);
            EXPECT_EQ(m_factory.m_nMode, 44);
        }
    }
    // The source chosen again as the destination.
    m_factory.m_editor = {};
    m_factory.m_editor.transferStep = 1;
    Enter(menu, 16, 70, 37);
    m_factory.m_editor.source = m_factory.m_teamInfo[2].team;
    menu.GoNext();
    EXPECT_TRUE(menu.m_bSameTeam);
    EXPECT_EQ(TeamChoice::NoticeText(37, menu.m_bRefused, menu.m_bSameTeam), 1704);
}

TEST_F(StartMenus, TheOwnClubAsksAgainAndAnotherClubGoesOn) {
    RulerRegistry::Set(7, ClubRuler::Make);
    m_registered.push_back(7);
    m_t.EnterTournament(7);
    ASSERT_TRUE(m_t.NewTournament());
    auto* career = dynamic_cast<ClubRuler*>(CTournament::GetCurTournament());
    ASSERT_NE(career, nullptr);
    CCupTeamSelectionMenu menu(&m_factory);
    Enter(menu, 16, 81, 14);
    career->SetClub(m_factory.m_teamInfo[2].team);
    menu.GoNext();
    EXPECT_TRUE(menu.m_bMessage);
    EXPECT_EQ(menu.m_nTouchList, CCupTeamSelectionMenu::kMessageList);
    EXPECT_FALSE(menu.m_bShowBack || menu.m_bShowNext);
    menu.GoBack(); // no way back while the message is up
    EXPECT_EQ(m_factory.m_currentMenu, 16);
    menu.OnItemPressed(); // its OK
    EXPECT_FALSE(menu.m_bMessage);
    EXPECT_TRUE(menu.m_bShowBack);
    menu.OnItemMoveUp();
    const int other = m_factory.m_teamInfo[2].team;
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 102);
    EXPECT_EQ(m_factory.m_teamInfo[0].team, other);
}

// A created footballer's career as the club choice sees it: the club his transfer request went to.
class HeroCareerRuler : public CTestRuler, public ICreatedPlayerCareer {
public:
    static IMatchRuler* Make() { return new HeroCareerRuler(); }
    bool CreateTemplateHero(int, int) override { return false; }
    void DoTransfer(int team) override { m_asked.push_back(team); }
    bool ChooseHeroNation(int team) override {
        m_nations.push_back(team);
        return team < 74;
    }
    std::vector<int> m_asked;
    std::vector<int> m_nations;
};

// The transfer request's club choice (mode 24) asks the chosen club once and shows its answer (98);
// without a created footballer's career nothing is asked and the choice stays.
TEST_F(StartMenus, TheTransferRequestAsksTheChosenClub) {
    CCupTeamSelectionMenu menu(&m_factory);
    Enter(menu, 16, 97, 24);
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 16);
    RulerRegistry::Set(7, HeroCareerRuler::Make);
    m_registered.push_back(7);
    m_t.EnterTournament(7);
    ASSERT_TRUE(m_t.NewTournament());
    auto* career = dynamic_cast<HeroCareerRuler*>(CTournament::GetCurTournament());
    ASSERT_NE(career, nullptr);
    Enter(menu, 16, 97, 24);
    menu.OnItemMoveUp();
    const int club = m_factory.m_teamInfo[2].team;
    ASSERT_GE(club, 0);
    menu.GoNext();
    EXPECT_EQ(career->m_asked, std::vector<int>{club});
    EXPECT_EQ(m_factory.m_currentMenu, 98);
}

// The created footballer's nation (mode 20): the chosen national team goes to the career once and his
// looks (91) follow; a team the career refuses as a nation, or no such career, keeps the choice.
TEST_F(StartMenus, TheHerosNationGoesToTheCareerThenHisLooks) {
    CCupTeamSelectionMenu menu(&m_factory);
    Enter(menu, 16, 89, 20);
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 16) << "no career to give the nation to";
    RulerRegistry::Set(7, HeroCareerRuler::Make);
    m_registered.push_back(7);
    m_t.EnterTournament(7);
    ASSERT_TRUE(m_t.NewTournament());
    auto* career = dynamic_cast<HeroCareerRuler*>(CTournament::GetCurTournament());
    ASSERT_NE(career, nullptr);
    Enter(menu, 16, 89, 20);
    menu.OnItemMoveUp();
    const int nation = m_factory.m_teamInfo[2].team;
    ASSERT_GE(nation, 0);
    ASSERT_LT(nation, 74);
    menu.GoNext();
    EXPECT_EQ(career->m_nations, std::vector<int>{nation});
    EXPECT_EQ(m_factory.m_currentMenu, 91);
    // A club is no nation: the career refuses it and the choice stays.
    Enter(menu, 16, 89, 20);
    m_factory.m_teamInfo[2].area = 8;
    m_factory.m_teamInfo[2].index = 0;
    menu.InitTeamInformation();
    ASSERT_GE(m_factory.m_teamInfo[2].team, 74);
    menu.GoNext();
    EXPECT_EQ(career->m_nations.size(), 2u);
    EXPECT_EQ(m_factory.m_currentMenu, 16);
}

TEST_F(StartMenus, TrainingPutsTheChosenTeamOnBothSides) {
    CCupTeamSelectionMenu menu(&m_factory);
    Enter(menu, 16, 11, 6);
    for (int i = 0; i < 3; ++i)
        menu.OnItemMoveUp();
    const int team = m_factory.m_teamInfo[2].team;
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 22);
    EXPECT_EQ(m_factory.m_teamInfo[0].team, team);
    EXPECT_EQ(m_factory.m_teamInfo[1].team, team);
    CTeamManager* tm = m_ai.GetTeamManager();
    EXPECT_EQ(tm->GetTeam(0).GetTeamDbId(), team);
    EXPECT_EQ(tm->GetTeam(1).GetTeamDbId(), team);
    EXPECT_GE(m_factory.m_nTrainingPlayer, 11);
}

// ---- match settings and the rematch question ----

TEST_F(StartMenus, MatchSettingsRowsAndWhereTheyLead) {
    struct Case {
        const char* name;
        int type, mode;
        int drawSteps; // right steps on the group-draw row
        int rows, drawValues, menu, modeAfter;
    } cases[] = {
        {"a cup drawn automatically", 3, 0, 0, 3, 2, 16, 7},
        {"a cup drawn by hand", 3, 0, 1, 3, 2, 17, 8},
        {"the third draw of type 2 is automatic", 2, 0, 2, 3, 3, 16, 7},
        {"a league has no draw", 6, 1, 1, 2, 1, 16, 7},
        {"the club career", 3, 13, 0, 2, 1, 16, 13},
        {"the footballer career", 3, 19, 0, 2, 1, 88, 19},
    };
    CMatchSettingsMenu menu(&m_factory);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_t.ExitTournament();
        IMatchRuler* ruler = TestCompetition(c.type);
        Info().timeType = 1;
        Info().difficulty = 2;
        Enter(menu, 15, 125, c.mode);
        EXPECT_EQ(menu.m_nItemCount, c.rows);
        EXPECT_EQ(menu.m_counts[2], c.drawValues);
        EXPECT_EQ(menu.m_values[0], 1);
        EXPECT_EQ(menu.m_values[1], 2);
        menu.m_nFocus = 2;
        for (int i = 0; i < c.drawSteps; ++i)
            menu.OnItemMoveRight();
        menu.m_nFocus = 1;
        menu.OnItemMoveRight();
        menu.m_nFocus = 0;
        menu.OnItemMoveLeft();
        menu.GoNext();
        EXPECT_EQ(m_factory.m_currentMenu, c.menu);
        EXPECT_EQ(m_factory.m_nMode, c.modeAfter);
        EXPECT_EQ(Info().timeType, 0);
        EXPECT_EQ(Info().difficulty, 3);
        EXPECT_EQ(ruler->GetTimeType(), 0);
        EXPECT_EQ(ruler->GetDifficult(), 3);
    }
    // Values wrap both ways; back leads to the save slot, or to the title for the online league.
    Enter(menu, 15, 125, 0);
    menu.m_nFocus = 1;
    Info().difficulty = 0;
    menu.m_values[1] = 0;
    menu.OnItemMoveLeft();
    EXPECT_EQ(menu.m_values[1], 4);
    menu.OnItemMoveRight();
    EXPECT_EQ(menu.m_values[1], 0);
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 13);
    m_factory.m_nMode = 10;
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 0);
}

std::vector<int> g_music;
void RecordMusic(void*, bool music, int id) {
    if (music)
        g_music.push_back(id);
}

TEST_F(StartMenus, TheRematchKeepsTheStatisticsMusicAndPlaysOrLeaves) {
    CMenuFactory::SetSoundTrace(&RecordMusic, nullptr);
    CRematchMenu menu(&m_factory);
    const int cases[][2] = {{26, 0}, {109, 0}, {5, 1}};
    for (const auto& c : cases) {
        g_music.clear();
        Enter(menu, 50, c[0], -1);
        EXPECT_EQ(g_music.size(), static_cast<size_t>(c[1])) << "from " << c[0];
        if (c[1]) {
            EXPECT_EQ(g_music[0], 3);
        }
    }
    CMenuFactory::SetSoundTrace(nullptr, nullptr);
    menu.m_nFocus = 0;
    menu.GoNext();
    EXPECT_EQ(m_host.m_requestedState, 3);
    menu.m_nFocus = 1;
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 109);
    EXPECT_EQ(m_factory.m_nMode, 12);
    m_host.m_requestedState = -1;
    menu.GoBack();
    EXPECT_EQ(m_host.m_requestedState, 2);
    EXPECT_EQ(m_factory.m_currentMenu, 0);
    EXPECT_EQ(m_factory.m_nMode, -1);
}

// In a two-device game "play again" waits, asking for the rematch hand-shake every frame it waits, and
// never starts a match by itself; leaving still leaves.
TEST_F(StartMenus, ATwoDeviceRematchWaitsForTheHandShake) {
    CRematchMenu menu(&m_factory);
    m_host.m_multiplayer = true;
    Enter(menu, 50, 26, -1);
    m_host.m_requestedState = -1;
    menu.UpdateDataFromMPManager();
    EXPECT_EQ(m_host.m_rematchAsks, 0) << "nothing asked before the player chooses";
    menu.m_nFocus = 0;
    menu.GoNext();
    EXPECT_TRUE(menu.m_bWaiting);
    for (int frame = 0; frame < 3; ++frame)
        menu.UpdateDataFromMPManager();
    EXPECT_EQ(m_host.m_rematchAsks, 3);
    EXPECT_EQ(m_host.m_requestedState, -1) << "the hand-shake restarts the match, not the menu";
    m_host.m_multiplayer = false;
}

// Play again after a friendly: the user's side starts as the strategy pages last set it up (formation,
// offsets, tactics), whatever the match changed, and nobody is still sent off or injured; in a
// competition the competition's own set-up stands.
TEST_F(StartMenus, PlayingAgainRestoresTheUsersSetUpAndClearsTheMatchRecords) {
    CTeamManager* tm = m_ai.GetTeamManager();
    CTeam& team = tm->GetTeam(0);
    NewMatchInfo& info = Info();
    CRematchMenu menu(&m_factory);
    for (const bool competition : {false, true}) {
        SCOPED_TRACE(competition ? "in a competition" : "a friendly");
        m_t.ExitTournament();
        if (competition)
            TestCompetition(3);
        // The copy the strategy pages stored before the match.
        info.userFormation = 7;
        for (int s = 0; s < 11; ++s) {
            info.userTactic1[s] = s - 5;
            info.userTactic2[s] = 4 - s;
        }
        const int stored[5] = {3, 1, 2, 0, 1};
        for (int r = 0; r < 5; ++r)
            info.userTeamTactic[r] = stored[r];
        // What the match left behind.
        info.formation[0] = 2;
        for (int s = 0; s < 11; ++s)
            team.SlotFormation(s).strategyOffset[0] = team.SlotFormation(s).strategyOffset[1] = 0;
        for (int k : {0, 11, 13, 12, 18})
            team.SetTeamTactic(k, 4);
        info.records[1][3].sentOff = 1;
        info.records[0][0].value = 250;
        info.injured[0][29] = 1;
        Enter(menu, 50, 26, -1);
        menu.m_nFocus = 0;
        menu.GoNext();
        EXPECT_EQ(m_host.m_requestedState, 3);
        if (competition) {
            EXPECT_EQ(info.formation[0], 2);
            EXPECT_EQ(team.GetTeamTactic(0), 4);
            EXPECT_EQ(info.records[1][3].sentOff, 1);
            continue;
        }
        EXPECT_EQ(info.formation[0], 7);
        for (int s = 0; s < 11; ++s) {
            EXPECT_EQ(team.SlotFormation(s).strategyOffset[0], s - 5) << s;
            EXPECT_EQ(team.SlotFormation(s).strategyOffset[1], 4 - s) << s;
        }
        const int tactics[5] = {0, 11, 13, 12, 18};
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(team.GetTeamTactic(tactics[r]), stored[r]) << tactics[r];
        EXPECT_EQ(info.records[1][3].sentOff, 0);
        EXPECT_EQ(info.records[0][0].value, 0);
        EXPECT_EQ(info.injured[0][29], 0);
    }
    // A friendly's start stores the copy itself, whether or not the strategy pages were opened.
    m_t.ExitTournament();
    for (int s = 0; s < 11; ++s)
        team.SlotFormation(s).strategyOffset[0] = team.SlotFormation(s).strategyOffset[1] = s % 3;
    for (int k : {0, 11, 13, 12, 18})
        team.SetTeamTactic(k, 1);
    info.userTeamTactic[0] = 3;
    m_ai.GetDevice()->NewMatch(0, false);
    EXPECT_EQ(info.userFormation, info.formation[0]);
    for (int s = 0; s < 11; ++s)
        EXPECT_EQ(info.userTactic1[s], s % 3) << s;
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(info.userTeamTactic[r], 1) << r;
    // A copy with a formation that does not exist keeps the set-up's.
    m_t.ExitTournament();
    info.userFormation = 99;
    info.formation[0] = 2;
    Enter(menu, 50, 26, -1);
    menu.m_nFocus = 0;
    menu.GoNext();
    EXPECT_EQ(info.formation[0], 2);
}

// ---- the tactics of a competition match ----

class AwayRuler : public CTestRuler {
public:
    static IMatchRuler* Make() { return new AwayRuler(); }
    bool IsHomeTeam() override { return false; }
};

TEST_F(StartMenus, TheUsersSidePlaysTheUsersTacticsAndTheOtherItsFormations) {
    CTeamManager* tm = m_ai.GetTeamManager();
    CDevice* device = m_ai.GetDevice();
    CTeam reference;
    std::vector<int> user(CTeam::kTactics), other(CTeam::kTactics);
    CDevice::InitTeamTacticForUser(&reference);
    for (int i = 0; i < CTeam::kTactics; ++i)
        user[i] = reference.GetTeamTactic(i);
    for (int away : {0, 1}) {
        SCOPED_TRACE(away ? "user away" : "user at home");
        m_t.ExitTournament();
        RulerRegistry::Set(7, away ? AwayRuler::Make : CTestRuler::Make);
        m_registered.push_back(7);
        m_t.EnterTournament(7);
        ASSERT_TRUE(m_t.NewTournament());
        ASSERT_EQ(CTRL_TEAM_GAMEPLAY(), away);
        m_factory.SetMatchInfo(20, 30);
        const int computer = 1 - away;
        const int formation = Info().formation[computer];
        CTeam expected;
        device->LoadDefaultTeamTactic(&expected, formation);
        for (int i = 0; i < CTeam::kTactics; ++i) {
            EXPECT_EQ(tm->GetTeam(away).GetTeamTactic(i), user[i]) << i;
            EXPECT_EQ(tm->GetTeam(computer).GetTeamTactic(i), expected.GetTeamTactic(i)) << i;
        }
        EXPECT_EQ(m_factory.m_teamInfo[0].team, 20);
        EXPECT_EQ(m_factory.m_teamInfo[1].team, 30);
    }
}

} // namespace
