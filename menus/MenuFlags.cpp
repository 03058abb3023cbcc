// Flag cells, areas and the grid page's geometry.
#include "menus/MenuFlags.h"

namespace MenuFlags {

namespace {

// {first team (1-based), count} of the 16 areas.
constexpr int kMenuFlagsAreas[kAreaCount][2] = {{1, 36},   {37, 12},  {49, 14},  {63, 12},  {75, 9},   {84, 44},
                                                {128, 42}, {170, 42}, {212, 40}, {252, 36}, {288, 16}, {304, 20},
                                                {324, 20}, {344, 16}, {360, 18}, {378, 29}};

} // namespace

const int kAreaNameMap[kAreaCount] = {1347, 1348, 1349, 1350, 1351, 1352, 1353, 1355,
                                      1359, 1357, 1361, 1363, 1364, 1365, 1368, 1369};
const int kSelectedMarkFrames[7] = {23, 12, 27, 25, 12, 23, 23};

SFlagCell CellOf(int team) {
    SFlagCell c;
    // A negative team would land on cell 115 of atlas 1, which is team 243's flag: nothing instead.
    if (team < 0 || team > kTeamCount)
        return c;
    int cell;
    if (team <= 127) {
        c.atlas = 0;
        // Teams from 83 on start a new row: 82 is cell 82 (row 9, column 1), 83 is cell 90 (row
        // 10, column 0), and 127 ends at cell 134, the last of the 9 by 15 atlas.
        cell = team >= 83 ? team + 7 : team;
    } else {
        c.atlas = 1;
        cell = team - 128;
    }
    const int perRow = kAtlasColumns[c.atlas];
    // Team 406 skips the empty cell before it.
    c.column = cell % perRow + (team == kTeamCount ? 1 : 0);
    c.row = cell / perRow;
    return c;
}

int AreaFirst(int area) { return area >= 0 && area < kAreaCount ? kMenuFlagsAreas[area][0] : 0; }
int AreaCount(int area) { return area >= 0 && area < kAreaCount ? kMenuFlagsAreas[area][1] : 0; }

bool GetAreaIndexByTeamID(int team, int& area, int& index) {
    if (team < 0 || team >= kTeamCount)
        return false;
    // Takes off each area's count until the rest fits: team 50 leaves 14, then 2, giving area 2,
    // index 2. TeamOfArea reverses this: 49 + 2 - 1 = 50.
    int rest = team;
    for (int a = 0; a < kAreaCount; ++a) {
        if (rest < kMenuFlagsAreas[a][1]) {
            area = a;
            index = rest;
            return true;
        }
        rest -= kMenuFlagsAreas[a][1];
    }
    // The counts must keep adding up to kTeamCount; while they do, the loop settles every id that
    // passed the first check.
    return false;
}

int TeamOfArea(int area, int n) { return area < 0 ? -1 : AreaFirst(area) + n - 1; }

int GridStep(int columns) {
    if (columns < 2)
        return 0;
    // The width left over is shared between the gaps: 7 columns give 132 / 6 + 90 = 112.
    return (kGridWidth - kFlagBoxWidth * columns) / (columns - 1) + kFlagBoxWidth;
}

int GridLeft(int cx, int columns) {
    if (columns < 2)
        return cx;
    // Centres the width really used, since the step is rounded down: 6 columns step 134 and span
    // 760, not 762.
    return cx - ((columns - 1) * GridStep(columns) + kFlagBoxWidth) / 2;
}

int GridHit(int x, int y, int columns, int teamsInRow) {
    const int s = GridStep(columns);
    // A step of 0 stops here, before the division by it.
    if (s <= 0 || x < 0 || y < 0 || x > columns * s || y > kGridTouchHeight)
        return -1;
    // With 7 columns, point (230, 90) is column 2, row 1, so cell 9. A gap counts towards the box
    // on its left.
    const int cell = x / s + (y / kRowStep) * columns;
    return cell < teamsInRow ? cell : -1;
}

int SelectedMarkFrame(int language) {
    return kSelectedMarkFrames[language >= 0 && language < 7 ? language : 0];
}

} // namespace MenuFlags
