// The team groups, the team-choice grid for every competition type and its page titles.
#include "tests/support/BuildPaths.h"
#include "data/TeamGroup.h"
#include "data/TeamMatrix.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// Pins the lookups from team id to league type and from competition type to its graded team sets,
// including the first and last ids that bound each set.
TEST(TeamGroups, LeaguesAndSets) {
    EXPECT_EQ(CTeamGroup::GetLeagueTypeFromeId(150), 7);
    EXPECT_EQ(CTeamGroup::GetLeagueTypeFromeId(10), 16);
    EXPECT_EQ(CTeamGroup::GetLeagueTypeFromeId(390), 16);
    // Two lookups must agree for each id from 0 to 405, so a change to one that misses the other
    // fails here with the id printed.
    for (int id = 0; id < 406; ++id)
        EXPECT_EQ(CTeamGroup::GetLeagueTypeFromeId(id), CTeamGroup::GetOriginLeagueTypeFromeId(id)) << id;
    std::set<uint16_t> b = CTeamGroup::GetCLTypeGradeBTeamSet(8);
    // Size and both ends together prove the set has no gaps: 189 to 210 is exactly 22 ids.
    EXPECT_EQ(b.size(), 22u);
    EXPECT_EQ(*b.begin(), 189);
    EXPECT_EQ(*b.rbegin(), 210);
    std::set<uint16_t> a = CTeamGroup::GetCLTypeGradeATeamSet(14);
    EXPECT_EQ(*a.begin(), 343);
    EXPECT_EQ(*a.rbegin(), 358);
    // A type without grade B teams yields an empty set, so callers must not dereference begin()
    // unchecked.
    EXPECT_TRUE(CTeamGroup::GetCLTypeGradeBTeamSet(11).empty());
    EXPECT_EQ(ITeamGroup::GetGroupMLStart(9), 251);
    EXPECT_EQ(ITeamGroup::GetGroupMLCount(9), 36);
    EXPECT_EQ(ITeamGroup::GetGradeAGroupCount(9), 18);
    EXPECT_EQ(ITeamGroup::GetCLTypeTeamPageCount(19), 14);
}

TEST(TeamMatrix, GridsOfTheCompetitionTypes) {
    struct Case {
        int type;
        std::vector<int> rowSizes;
        uint16_t firstTeam;
    };
    // The last page's three new teams stay out until a database update unlocks them.
    const std::vector<Case> cases = {
        {-1, {21, 15, 12, 14, 12, 9, 20, 24, 20, 22, 20, 22, 20, 20, 18, 18, 16, 20, 20, 16, 18, 19, 7}, 12},
        {0, {21, 15, 12, 14, 12}, 12},
        {1, {20, 20, 20, 20, 18, 16, 19}, 85},
        {2, {21, 15}, 12},
        {3, {11}, 36},
        {9, {20}, 212},
        {13, {20}, 323},
        {17, {20, 24, 20, 22, 20, 22, 20, 20, 18, 18, 16, 20, 20, 16, 18, 19, 7}, 85},
        {18, {20, 24, 20, 22, 20, 22, 20, 20, 18, 18, 16, 20, 20, 16, 18}, 85},
        {28, {20, 20, 20, 20, 18, 16, 20, 18}, 85},
        {27, {}, 0xFFFF},
    };
    // Each pass must end with Destory, because Initialize leaves an existing grid alone and the
    // next case would otherwise see the previous type's pages.
    for (const Case& c : cases) {
        CTeamMatrix::Initialize(c.type, false);
        CTeamMatrix* m = CTeamMatrix::GetInstance();
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->GetRowCount(), c.rowSizes.size()) << c.type;
        for (size_t r = 0; r < c.rowSizes.size(); ++r)
            EXPECT_EQ(m->GetRowData(static_cast<int>(r)).size(), static_cast<size_t>(c.rowSizes[r])) << c.type;
        // Type 27 has no pages, so the cursor has no team to stand on and reports 0xFFFF.
        EXPECT_EQ(m->GetCurTeam(), c.firstTeam) << c.type;
        CTeamMatrix::Destory();
    }
    // The Asian cup's page ends at 46; the second European page follows its own order.
    CTeamMatrix::Initialize(3, false);
    EXPECT_EQ(CTeamMatrix::GetInstance()->GetRowData(0).back(), 46);
    CTeamMatrix::Destory();
    CTeamMatrix::Initialize(2, false);
    EXPECT_EQ(CTeamMatrix::GetInstance()->GetRowData(1)[0], 22);
    EXPECT_EQ(CTeamMatrix::GetInstance()->GetRowId(), 1347);
    // A second Initialize keeps the grid.
    CTeamMatrix::Initialize(1, false);
    // Type 1 alone would give 7 pages; the 2 pages of type 2 show that the second call changed
    // nothing.
    EXPECT_EQ(CTeamMatrix::GetInstance()->GetRowCount(), 2);
    CTeamMatrix::Destory();
    EXPECT_EQ(CTeamMatrix::GetInstance(), nullptr);
}

TEST(TeamMatrix, CursorWraps) {
    CTeamMatrix m(0);
    // Setters take indexes from 0, while the getters without an argument count from 1. Row index 4
    // is the last of five, so IncRow wraps to the first row and also sends the column back to the
    // start.
    m.SetCurRow(4);
    m.SetCurCol(3);
    m.IncRow();
    EXPECT_EQ(m.GetCurRow(), 1);
    EXPECT_EQ(m.GetCurCol(), 1);
    m.DecCol();
    // Stepping left from the first column wraps to the last of the page's 21 teams.
    EXPECT_EQ(m.GetCurCol(), 21);
    EXPECT_EQ(m.GetCurTeam(), 19);
    EXPECT_EQ(m.GetCurIndex(1), 12);
    // With an offset the result is an index from 0: one row before the first wraps to 4, not 5.
    EXPECT_EQ(m.GetCurRow(-1), 4);
    EXPECT_EQ(m.GetRowTitle(-1), 4);
    m.DecRow();
    EXPECT_EQ(m.GetCurRow(), 5);
    // Title ids follow the row index: 1347 + 4.
    EXPECT_EQ(m.GetRowId(), 1351);
    // A row outside the grid gives the no-team value instead of reading past the end.
    EXPECT_EQ(m.GetTeam(9, 0), 0xFFFF);
}

TEST(TeamMatrix, EveryPageTitleHasWordingInEveryLanguage) {
    for (const char* lang : {"br", "cn", "de", "en", "fr", "it", "sp"}) {
        std::ifstream in(std::string(ELEVEN_TEXT_SOURCES) + "/" + lang + ".txt");
        ASSERT_TRUE(in) << lang;
        std::string line;
        int found = 0;
        while (std::getline(in, line)) {
            size_t tab = line.find('\t');
            int id = std::stoi(line.substr(0, tab));
            // 1347 to 1369 is 23 ids, one for each page of the type -1 grid.
            if (id >= 1347 && id <= 1369) {
                EXPECT_GT(line.size(), tab + 1) << lang << " " << id;
                ++found;
            }
        }
        // Counting the hits catches a title line that is absent, which the length check alone
        // would never see.
        EXPECT_EQ(found, 23) << lang;
    }
}
