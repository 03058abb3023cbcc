// The strategy pages' rules: option rows, saved words brought into range, formation labels and the
// tuning pitch's cells and markers.
#include "menus/StrategyRules.h"

#include <cstdio>

namespace StrategyRules {

namespace {

// Works without stored state: option values wrap round their row, saved words fall back to a valid
// formation id, and formation digits become labels. The pitch functions turn formation cells plus
// offsets into clamped cells, cells into marker boxes and centres, and touch points back into
// cells, so their constants have to change together.
constexpr OptionRow kOptionRows[kRows] = {
    {5, 2344, {2356, 2355, 2354, 2353, 2352, 0, 0, 0, 0}},
    {3, 2345, {2357, 2354, 2358, 0, 0, 0, 0, 0, 0}},
    {3, 2346, {2357, 2354, 2358, 0, 0, 0, 0, 0, 0}},
    {3, 2347, {2359, 2354, 2360, 0, 0, 0, 0, 0, 0}},
    {2, 2350, {206, 207, 0, 0, 0, 0, 0, 0, 0}},
};
constexpr OptionRow kNoRow = {0, -1, {-1, -1, -1, -1, -1, -1, -1, -1, -1}};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The line digits of a formation name; '-' for anything else.
char Digit(const char* digits, int i) {
    if (!digits)
        return '-';
    // Reads the string up to place i, so a name shorter than that gives '-' instead of a read past
    // its end.
    for (int k = 0; k <= i; ++k)
        if (digits[k] == '\0')
            return '-';
    return digits[i] >= '0' && digits[i] <= '9' ? digits[i] : '-';
}

} // namespace

const OptionRow& Row(int row) { return row >= 0 && row < kRows ? kOptionRows[row] : kNoRow; }

int ValueText(int row, int value) {
    const OptionRow& r = Row(row);
    return value >= 0 && value < r.count ? r.values[value] : -1;
}

int TrueMod(int v, int m) {
    if (m <= 0)
        return 0;
    // The remainder takes the sign of v in C++: -1 % 3 is -1, and adding m makes it 2.
    const int r = v % m;
    return r < 0 ? r + m : r;
}

int WrapValue(int count, int v) { return TrueMod(v, count); }

int FormationOf(int group, int sub) { return TrueMod(group * kSubs + sub, kFormations); }

int SavedFormation(int chosenWord, int setUp) {
    if (IsFormation(chosenWord))
        return chosenWord;
    return IsFormation(setUp) ? setUp : 0;
}

int RestoreFormation(int entryWord, int chosenWord, int database) {
    if (IsFormation(entryWord))
        return entryWord;
    if (IsFormation(chosenWord))
        return chosenWord;
    return IsFormation(database) ? database : 0;
}

void GroupLabel(const char* digits, char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "%c - %c - %c", Digit(digits, 0), Digit(digits, 1),
                  Digit(digits, 2));
}

void SubLabel(const char* digits, char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "%c - %c - %c - %c", Digit(digits, 0), Digit(digits, 1),
                  Digit(digits, 2), Digit(digits, 3));
}

void CellOf(int baseColumn, int baseRow, int offsetX, int offsetY, int& column, int& row) {
    column = Clamp(baseColumn + offsetX + kColumnCentre, 0, kColumns - 1);
    row = Clamp(baseRow + offsetY + kRowCentre, 0, kRowsOnPitch - 1);
}

// The offset goes through the clamped cell and back. With base column 10 and offset 12 the sum is
// 40, which clamps to 36, so the offset returns as 36 - 18 - 10 = 8.
void ClampOffset(int baseColumn, int baseRow, int& offsetX, int& offsetY) {
    int column = 0, row = 0;
    CellOf(baseColumn, baseRow, offsetX, offsetY, column, row);
    offsetX = column - kColumnCentre - baseColumn;
    offsetY = row - kRowCentre - baseRow;
}

void DropCell(int x, int y, int& column, int& row) {
    const int px = x + 22, py = y + 10;
    // A marker's centre drops back into its own cell: x 224 gives px 246 and (246 * 37 - 3996) /
    // 275 = 18. At px 383 the formula already yields 37, so the clamp below is needed inside the
    // range as well as beyond it.
    column = px >= 384 ? kColumns : px > 107 ? (px * kColumns - 3996) / 275 : 0;
    row = py >= 291 ? kRowsOnPitch : py >= 110 ? (py * kRowsOnPitch - 2530) / 180 : 0;
    column = Clamp(column, 0, kColumns - 1);
    row = Clamp(row, 0, kRowsOnPitch - 1);
}

bool MarkerHit(int column, int row, int x, int y) {
    const int px = column * 275 / kColumns + 75, py = row * 180 / kRowsOnPitch + 92;
    return x >= px && x <= px + 32 && y >= py && y <= py + 26;
}

void MarkerPoint(int column, int row, int& x, int& y) {
    x = column * 275 / kColumns + 75 + 16;
    y = row * 180 / kRowsOnPitch + 92 + 13;
}

} // namespace StrategyRules
