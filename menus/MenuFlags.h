// The rules behind the team flags and the team grid: which atlas cell shows a team, the areas of
// the database's teams, and the grid page's geometry and hit-test. Pure functions; the factory draws.
#pragma once

namespace MenuFlags {

constexpr int kTeamCount = 406;
constexpr int kAreaCount = 16;
constexpr int kCellWidth = 98;
constexpr int kCellHeight = 68;
constexpr int kFlagWidth = 96;
constexpr int kFlagHeight = 66;
constexpr int kRowStep = 82;
constexpr int kFlagBoxWidth = 90;
constexpr int kGridWidth = 762;
constexpr int kGridTouchHeight = 246;
// Atlas 0 holds teams 0-127 nine to a row; atlas 1 the others ten to a row.
constexpr int kAtlasColumns[2] = {9, 10};
constexpr int kAtlasRows[2] = {15, 28};
// Area names (text ids by area).
extern const int kAreaNameMap[kAreaCount];
// The selected-mark frame of the flag_select sprite by language index 0-6.
extern const int kSelectedMarkFrames[7];

// Where a team's flag lies: atlas 0 or 1, column and row; atlas -1 when the team has no flag (a
// negative id or one past 406).
struct SFlagCell {
    int atlas = -1;
    int column = 0;
    int row = 0;
};
SFlagCell CellOf(int team);

// First team (1-based) and count of an area 0-15; 0 and 0 outside.
int AreaFirst(int area);
int AreaCount(int area);
// The area of a team and its index inside it; false (outputs unchanged) for ids outside 0-405.
bool GetAreaIndexByTeamID(int team, int& area, int& index);
// The team of an area's index n counted from 0 (first + n - 1, first counted from 1; -1 for a negative
// area). Every team's flag is its own: the new teams lie at the end of their area, so unlocking them
// moves no other team's flag.
int TeamOfArea(int area, int n);

// The grid page: column step and left edge for a centre cx; 0 and cx for fewer than 2 columns.
int GridStep(int columns);
int GridLeft(int cx, int columns);
// The cell under a point relative to the grid's origin, or -1: outside the page, past the row's
// teams, or fewer than 2 columns.
int GridHit(int x, int y, int columns, int teamsInRow);

// The selected-mark frame for a language (the language 0 frame outside 0-6).
int SelectedMarkFrame(int language);

} // namespace MenuFlags
