// The pure rules of the standings screens (league table 84, knockout tree 31, top-ten lists 30): list
// steps, group paging, scroll-bar thumbs and the finger drag that steps a list. Used by
// menus/StandingsMenus and the careers' record screens.
#pragma once

#include <vector>

namespace StandingsRules {

// The text of a competition type's name (47-71, the online ladder and the careers by the game-mode
// menu's names); -1 for none.
int CompetitionName(int type);

// The top row after a step of a list of count rows showing rows at once: +1 while the top is below
// count - rows, -1 while it is above 0; a list that fits stays at 0.
int StepTop(int top, int count, int rows, int dir);

// The group after paging dir (+1 or -1) through groups groups, wrapping; 0 when there are none.
int PageGroup(int group, int groups, int dir);

// The scroll-bar thumb's offset 0..range for a top row of a list of count rows with rows shown;
// -1 when the list fits (no thumb is drawn).
int ThumbOffset(int top, int count, int rows, int range);

// The knockout tree's slot positions in design units: level 0 slot i at 74 + 48 i, each slot of the
// next level at the truncated middle of its two children, down to the one champion's slot. Empty for
// no teams; a count that is not a power of two ends where the halving stops.
std::vector<std::vector<int>> TreeSlots(int teams);

// The tree's horizontal scroll in screen pixels after a drag of dx pixels (dragging left scrolls
// right): eight teams never scroll; sixteen stay within 0..limit16, any other count within 0..limit.
int TreeScroll(int scroll, int dx, int teams, int limit16, int limit);

// The tree's blinking flag: advances the counter and answers whether the flag shows (15 frames of 32).
bool TreeBlink(int& counter);

// The top-ten lists' row counts from the goals, assists and ratings lists: over the shortest list,
// at most 100 entries; outside the created footballer's career only values above 0 (goals and assists)
// and ratings other than 55 count; in it, at most 20 rows, zeros included.
struct TopTenCounts {
    int rows[3];
};
TopTenCounts CountTopTen(const std::vector<int>& goals, const std::vector<int>& assists,
                         const std::vector<int>& ratings, bool heroCareer);

// The list's scroll (0 or less, in design units) after moving by delta with rows rows: a list of
// fewer than eight rows stays at 0; a longer one keeps its last row at the band's bottom.
int TopTenScroll(int scroll, int delta, int rows);

// The coasting speed a fling of d design units starts (0 for a move of 3 units or less), and the
// speed one frame later (0.1 towards zero; coasting stops once it is within 3).
float FlingSpeed(int d);
float CoastSpeed(float speed);
bool Coasting(float speed);

// A rating in tenths as shown: whole part, separator, tenths ("7", ".", "5" for 75).
void FormatRating(int tenths, const char* separator, char* out, int size);

// A team's win share as the team information shows it, in hundredths of a per cent, two decimals
// after the separator ("3.05%"); "0%" with no game played (no division) or no win.
void FormatWinShare(int won, int drawn, int lost, const char* separator, char* out, int size);

// The finger drag that steps a list: a move of more than 13 units from the anchor inside the region
// takes one step (+1 a downward move, -1 an upward one) and moves the anchor to the finger.
struct Drag {
    bool active = false;
    int anchorX = 0;
    int anchorY = 0;
    int lastX = 0;
    int lastY = 0;
};
struct Region {
    int left, top, right, bottom; // left < x < right, top < y <= bottom
};
// One frame of the drag; returns the step to take (0 none).
int DragStep(Drag& d, bool down, int x, int y, const Region& r);

} // namespace StandingsRules
