// The online lobby screens' decisions as pure functions of plain facts: option rows and their
// cycling, the hub's item lines, the rank list's and the match history's paging, the profile name.
// Used by menus/OnlineLobbyMenus.cpp and menus/OnlineProfileMenus.cpp; tested row by row.
#pragma once

#include <cstddef>
#include <cstdint>

namespace OnlineLobby {

// The touch sounds of the lobby's paging: a step, or silence (-1).
constexpr int kStepSound = 373;
constexpr int kSilent = -1;

// A row of an option screen: its label is text[first], its value text[first + 1 + value]; a row
// whose count is 0 has no value.
struct OptionRow {
    int16_t first;
    int16_t count;
};

// The value after a step of the focused row: right (+1) or left (-1), wrapping within count; a row
// without options (count 0 or less) keeps value.
int CycleOption(int value, int count, int direction);

// The hub's pages: 0 the main page, 3 the ranking page; 1 and 2 are match pages nothing selects.
enum HubPage { kHubMain = 0, kHubFriendMatch = 1, kHubRankingMatch = 2, kHubRanking = 3 };
// The text ids of the hub's lines on page; returns their count (at most 6 written to lines). On the
// main page the sixth line shows 2036, never its table's 2015.
int HubLines(int page, int lines[6]);
// What a press on item of the hub's page does.
enum HubAction { kHubNothing, kHubProfile, kHubRankingPage, kHubFriends };
HubAction HubPress(int page, int item);

// One step of a paged list: the new position and the touch sound it makes.
struct PageStep {
    int position;
    int sound;
};
// The rank list's first rank after a page-down: back 7 ranks, not below 0, while it is past the
// first page and the list has rows; otherwise unchanged and silent.
PageStep RankPageDown(int firstRank, bool listEmpty);
// The rank list's first rank after a page-up: 7 ranks on.
PageStep RankPageUp(int firstRank);
// The rank list's title for its focus (0-4 the five columns, else the list itself).
int RankListTitle(int focus);

// The match history: 20 pages of two records.
constexpr int kHistoryPages = 20;
// The page after a page-up: one back, staying at 0 silently.
PageStep HistoryPageUp(int page);
// The page after a page-down: one on, staying at the last page silently, and back to where it was
// (silent) when the new page's second record is empty. secondValid holds, for each page, whether
// its second record is filled.
PageStep HistoryPageDown(int page, const bool (&secondValid)[kHistoryPages]);

// The longest profile name kept.
constexpr size_t kProfileNameMax = 31;
// Cuts name to kProfileNameMax characters in place; true when it was longer.
bool CutProfileName(char* name);
// The profile name's left edge and the next scroll offset: a name at most fieldWidth wide is
// centred on centreX and resets the offset; a wider one starts at centreX - scroll, and the offset
// steps by one a frame and comes back to 0 once it passes the text's width.
struct NameScroll {
    int x;
    int nextScroll;
    bool centred;
};
NameScroll ProfileNameScroll(int textWidth, int fieldWidth, int centreX, int scroll);

} // namespace OnlineLobby
