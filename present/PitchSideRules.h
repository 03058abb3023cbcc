// Where the pitch-side figures stand: the cameramen's, stewards' and benches' tables and the rules that
// move and switch them. Display units, y up; turns in 1/65536 of a turn. Used by the scene and its tests.
#pragma once

namespace PitchSideRules {

constexpr int kCameramen = 14;
constexpr int kSecurity = 24;

struct Place {
    int x, y, z;
    int turn; // 1/65536 of a turn about y
};

// Cameraman i (0-13) drawn with model k (0-2): the table's place, moved 150 further out beyond the goal
// lines for models 0 and 1 of the first twelve, 250 back for models 0 and 1 of the two at the side line.
Place Cameraman(int i, int model);
// The model of a draw of 0-100: the draw mod 4, with 3 counted as 2.
inline int CameramanModel(int draw) { return draw % 4 == 3 ? 2 : draw % 4; }
// Steward i (0-23) in stadium: at z = +-7040 (6800 in stadium 1) along the touchlines or behind the goal
// lines, lifted by the stadium's height (-10 in 0, 50 in 6).
Place Security(int i, int stadium);
// Cameramen, stewards and cranes stand in every stadium but the training ground (16).
inline bool HasStaff(int stadium) { return stadium != 16; }
// Bench b (0 or 1) of a match of kind aiType: only bench 0 outside a normal match (kind 0).
inline bool BenchExists(int bench, int aiType) { return bench == 0 || aiType == 0; }
// Where bench b stands (BENCH_OFFX and BENCH_OFFZ of the tuning table).
Place Bench(int bench, int stadium, int offX, int offZ);

} // namespace PitchSideRules
