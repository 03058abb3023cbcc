// The online lobby's rules, row by row: option cycling, the hub's lines and presses, the rank list's
// and the match history's paging with their sounds, and the profile name's cut and scroll.
#include "menus/OnlineLobbyRules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace OnlineLobby;

// The two rows with a count of 0 matter most: wrapping by a plain modulo would divide by zero
// there, so the value has to come back unchanged in both directions. With four options, 3 stepped
// right gives 0 and 0 stepped left gives 3.
TEST(OnlineLobbyRules, OptionsCycleWithinTheirCountAndRowsWithoutOptionsStay) {
    struct Case {
        const char* name;
        int value, count, direction, expected;
    } cases[] = {
        {"right steps on", 0, 4, 1, 1},
        {"right wraps to the first", 3, 4, 1, 0},
        {"left wraps to the last", 0, 4, -1, 3},
        {"left steps back", 2, 3, -1, 1},
        {"one option stays", 0, 1, 1, 0},
        {"no options: right keeps", 0, 0, 1, 0},
        {"no options: left keeps", 0, 0, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CycleOption(c.value, c.count, c.direction), c.expected) << c.name;
}

// HubLines fills the caller's array and returns how many entries count for that page. The count is
// asserted first, so a wrong one ends the test before any entry is compared.
TEST(OnlineLobbyRules, TheHubShowsItsPagesLinesAndOnlyThreeItemsAct) {
    int lines[6] = {};
    ASSERT_EQ(HubLines(kHubMain, lines), 6);
    const int main[6] = {1989, 1990, 1997, 2007, 2014, 2036};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(lines[i], main[i]) << "main line " << i;
    ASSERT_EQ(HubLines(kHubRanking, lines), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(lines[i], 2008 + i) << "ranking line " << i;
    // The array still holds the ranking page's 2008 to 2013 here, so on the first pass 1991 and
    // 1993 can only match if the call wrote them.
    for (int page : {kHubFriendMatch, kHubRankingMatch}) {
        ASSERT_EQ(HubLines(page, lines), 3) << page;
        EXPECT_EQ(lines[0], 1991);
        EXPECT_EQ(lines[2], 1993);
    }
    // What a press does depends on the page as well as the item: items 2 and 4 act on the main
    // page but do nothing on the ranking page. Item -1, no line at all, must be accepted too.
    struct Case {
        int page, item;
        HubAction action;
    } cases[] = {
        {kHubMain, 0, kHubNothing},       {kHubMain, 1, kHubNothing},   {kHubMain, 2, kHubProfile},
        {kHubMain, 3, kHubRankingPage},   {kHubMain, 4, kHubFriends},   {kHubMain, 5, kHubNothing},
        {kHubMain, -1, kHubNothing},      {kHubRanking, 2, kHubNothing}, {kHubRanking, 4, kHubNothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HubPress(c.page, c.item), c.action) << "page " << c.page << " item " << c.item;
}

// Paging down moves towards rank 0, the opposite of the match history, where it raises the page
// number. From 14 it gives 7; from 3 it would give -4 and is held at 0, still with the step sound
// because the list moved. An empty list keeps its position, even 14.
TEST(OnlineLobbyRules, TheRankListPagesBySevenAndIsSilentOnItsFirstPageOrEmpty) {
    struct Case {
        const char* name;
        int first;
        bool empty;
        PageStep expected;
    } cases[] = {
        {"first page", 0, false, {0, kSilent}},
        {"empty list", 14, true, {14, kSilent}},
        {"one page back", 14, false, {7, kStepSound}},
        {"never below the first rank", 3, false, {0, kStepSound}},
    };
    for (const Case& c : cases) {
        const PageStep s = RankPageDown(c.first, c.empty);
        EXPECT_EQ(s.position, c.expected.position) << c.name;
        EXPECT_EQ(s.sound, c.expected.sound) << c.name;
    }
    EXPECT_EQ(RankPageUp(0).position, 7);
    EXPECT_EQ(RankPageUp(0).sound, kStepSound);
    // Kinds 0 to 4 count down from text 2031 to 2027; a kind on either side of that range, -1 or
    // 5, falls back to 2372.
    const int titles[7][2] = {{0, 2031}, {1, 2030}, {2, 2029}, {3, 2028}, {4, 2027}, {-1, 2372}, {5, 2372}};
    for (const auto& t : titles)
        EXPECT_EQ(RankListTitle(t[0]), t[1]) << t[0];
}

TEST(OnlineLobbyRules, HistoryPagesStopAtBothEndsAndNeverOnAHalfEmptyPage) {
    bool all[kHistoryPages], none[kHistoryPages] = {};
    for (bool& v : all)
        v = true;
    // The pages after the first three are zero-initialised to false, so page 2 is the last one
    // that can be reached.
    bool firstThree[kHistoryPages] = {true, true, true};
    struct Case {
        const char* name;
        int page;
        // A pointer to the whole array keeps its length in the type, so each row can share a flag
        // set without copying it.
        const bool (*valid)[kHistoryPages];
        PageStep expected;
    } cases[] = {
        {"on while the next page is full", 0, &all, {1, kStepSound}},
        {"the last page stays, silent", kHistoryPages - 1, &all, {kHistoryPages - 1, kSilent}},
        {"a half-empty next page returns, silent", 2, &firstThree, {2, kSilent}},
        {"no records: page 0 stays, silent", 0, &none, {0, kSilent}},
    };
    for (const Case& c : cases) {
        // The flag that decides is the next page's: from page 2 it is entry 3. On the last page
        // there is no such entry, so the end has to be checked before the flags are read.
        const PageStep s = HistoryPageDown(c.page, *c.valid);
        EXPECT_EQ(s.position, c.expected.position) << c.name;
        EXPECT_EQ(s.sound, c.expected.sound) << c.name;
    }
    // Paging up takes no flags; only page 0 stops it.
    EXPECT_EQ(HistoryPageUp(0).position, 0);
    EXPECT_EQ(HistoryPageUp(0).sound, kSilent);
    EXPECT_EQ(HistoryPageUp(5).position, 4);
    EXPECT_EQ(HistoryPageUp(5).sound, kStepSound);
}

TEST(OnlineLobbyRules, TheProfileNameIsCutTo31AndScrollsOnlyWhenWiderThanItsField) {
    struct Cut {
        std::string in, out;
        bool cut;
    } cuts[] = {
        {"", "", false},
        {std::string(31, 'a'), std::string(31, 'a'), false},
        {std::string(32, 'b'), std::string(31, 'b'), true},
        {std::string(200, 'c'), std::string(31, 'c'), true},
    };
    for (const Cut& c : cuts) {
        // The name is cut in place. The buffer holds even the 200-character case whole, so any
        // shortening comes from CutProfileName and not from snprintf.
        char name[256];
        std::snprintf(name, sizeof name, "%s", c.in.c_str());
        EXPECT_EQ(CutProfileName(name), c.cut) << c.in.size();
        EXPECT_EQ(std::string(name), c.out) << c.in.size();
    }
    // The 238 passed below is the middle of a name that fits, but the starting left edge of one
    // that is too wide. Width 100 gives 238 - 50 = 188; width 500 at offset 10 gives 238 - 10 =
    // 228 and next offset 11. At offset 500 the name is still drawn at -262, and only the next
    // offset, 501, being past the width, returns to 0.
    struct Scroll {
        const char* name;
        int width, field, scroll;
        NameScroll expected;
    } scrolls[] = {
        {"fits: centred, offset reset", 100, 360, 40, {188, 0, true}},
        {"exactly the field: centred", 360, 360, 5, {58, 0, true}},
        {"wider: drawn from the offset", 500, 360, 10, {228, 11, false}},
        {"wider: back to 0 past its width", 500, 360, 500, {-262, 0, false}},
    };
    for (const Scroll& s : scrolls) {
        const NameScroll r = ProfileNameScroll(s.width, s.field, 238, s.scroll);
        EXPECT_EQ(r.x, s.expected.x) << s.name;
        EXPECT_EQ(r.nextScroll, s.expected.nextScroll) << s.name;
        EXPECT_EQ(r.centred, s.expected.centred) << s.name;
    }
}
