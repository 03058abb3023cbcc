// The rules of the strategy pages (formation 6 and 72, position tuning 9, tactics 10 and 73) as pure
// functions: the tactics option rows, the saved strategy words brought into range, the formation
// labels and the tuning pitch's cells. The menus gather their facts and call these.
#pragma once

#include <cstdint>

namespace StrategyRules {

constexpr int kGroups = 8;
constexpr int kSubs = 3;
constexpr int kFormations = kGroups * kSubs;
constexpr int kRows = 5;
constexpr int kOutfield = 11; // offsets are kept for line-up slots 0-10

// The team tactic each option row edits, and the word of the competition's strategy record that
// mirrors it (tactic i at word 2 + i).
constexpr int kTacticOfRow[kRows] = {0, 11, 13, 12, 18};
constexpr int kWordOfRow[kRows] = {2, 13, 15, 14, 20};
// Words of the strategy record: the formation on entry, the chosen one, the offsets {x, y} of slots 0-10.
constexpr int kWordEntryFormation = 0;
constexpr int kWordChosenFormation = 1;
constexpr int kWordOffsets = 22;

// One option row: its number of values, its title and its value texts (value 0 first).
struct OptionRow {
    int count;
    int title;
    int values[9];
};
// Row 0-4; a row outside gives an empty row (count 0, texts -1).
const OptionRow& Row(int row);
// The value text of a row's value; -1 when the value lies outside the row.
int ValueText(int row, int value);
// A value stepped to v inside a row of count values: (count + v) mod count, so one below the first
// is the last and one above the last is the first. A count of 0 or less gives 0.
int WrapValue(int count, int v);
// A remainder that is never negative (m > 0): a saved -1 of a three-value row reads as 2.
int TrueMod(int v, int m);

// Whether f is a formation id 0-23.
inline bool IsFormation(int f) { return f >= 0 && f < kFormations; }
// The formation of a group and sub-formation, (group * 3 + sub) mod 24.
int FormationOf(int group, int sub);
// The formation a page works on from a saved record: word 1 when it is one, else the set-up's (when
// that is one), else 0.
int SavedFormation(int chosenWord, int setUp);
// The formation to go back to: word 0 when it is one, else word 1, else the database's (else 0).
int RestoreFormation(int entryWord, int chosenWord, int database);

// The group label "a - b - c" and the sub-formation label "a - b - c - d" from a formation's digits
// (null or short names give "-"); out holds at least 16 bytes.
void GroupLabel(const char* digits, char* out, int size);
void SubLabel(const char* digits, char* out, int size);

// ---- the tuning pitch (menu 9), in the 480x320 frame ----
constexpr int kColumns = 37, kRowsOnPitch = 23;
constexpr int kColumnCentre = 18, kRowCentre = 11;
// The pitch picture's box in menu units: the 37 x 23 cells with a margin round them.
constexpr int kPitchX = 80, kPitchY = 96, kPitchW = 292, kPitchH = 190;

// A slot's cell from its formation cell and offset, each clamped into the pitch (0-36, 0-22).
void CellOf(int baseColumn, int baseRow, int offsetX, int offsetY, int& column, int& row);
// An offset brought back so that its cell stays on the pitch.
void ClampOffset(int baseColumn, int baseRow, int& offsetX, int& offsetY);
// The cell a marker dropped at touch point (x, y) lands on: right of the pitch column 36, above it
// row 0, and so on round the edges.
void DropCell(int x, int y, int& column, int& row);
// Whether touch point (x, y) lies on the marker of a player in (column, row).
bool MarkerHit(int column, int row, int x, int y);
// The centre of the marker of a player in (column, row), in menu units.
void MarkerPoint(int column, int row, int& x, int& y);

} // namespace StrategyRules
