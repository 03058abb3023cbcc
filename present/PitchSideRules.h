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
// The two camera cranes, one behind each goal line beside the goal, their arm turned toward the pitch.
constexpr int kCranes = 2;
// How far a crane's arm reaches from its foot (the model's arm ends 250 from the mast).
constexpr int kCraneReach = 250;
Place Crane(int i);
// The pitch (inside the touchlines and goal lines) and each goal's frame and net behind its line, which
// no pitch-side figure may stand in: the net reaches 405 behind the line and 640 to each side.
constexpr int kPitchHalfLength = 8448, kPitchHalfWidth = 5376;
constexpr int kGoalDepth = 405, kGoalHalfWidth = 640;
// True when a figure at (x, z) whose parts reach reach about it stays clear of the pitch and the goals.
bool ClearOfPitchAndGoals(int x, int z, int reach);
// Cameramen, stewards and cranes stand in every stadium but the training ground (16).
inline bool HasStaff(int stadium) { return stadium != 16; }
// Bench b (0 or 1) of a match of kind aiType: only bench 0 outside a normal match (kind 0).
inline bool BenchExists(int bench, int aiType) { return bench == 0 || aiType == 0; }
// Where bench b stands (BENCH_OFFX and BENCH_OFFZ of the tuning table).
Place Bench(int bench, int stadium, int offX, int offZ);

// A bench is drawn with its substitutes one by one at screen depth up to this, else as one model.
constexpr int kBenchCloseDepth = 5000;
// Bench place 4 (the middle of 1-7) stays empty.
constexpr int kBenchEmptyPlace = 4;
// Where substitute place (1-7) sits relative to his bench: along the dugout's seat row, facing the pitch.
Place BenchSeat(int place);

// Camera flashes in the stands. Anchors: 16 points a stadium (four on each stand), for stadiums 0-15;
// stadium 16 (the training ground) has none.
struct Point {
    int x, y, z;
};
constexpr int kFlashAnchors = 16;
inline bool HasFlashAnchors(int stadium) { return stadium >= 0 && stadium <= 15; }
// Anchor k (0-15) of a stadium with anchors; anchor 0 of stadium 0 for anything outside.
Point FlashAnchor(int stadium, int k);
// A flash's place: anchor k, spread by the stadium's rule. draw(n) gives a number from 0 to n inclusive.
template <typename Draw>
Point FlashPlace(int stadium, Draw&& draw) {
    const Point a = FlashAnchor(stadium, draw(15));
    int dx = 0, dz = 0;
    if (a.x > -10000 && a.x < 10000)
        dx = draw(4000) - 2000;
    else
        dz = draw(4000) - 2000;
    int dy = draw(3000) - 1500;
    switch (stadium) {
    case 9: dy = draw(1000) - 1500, dz = draw(2000) - 2000; break;
    case 10: dy = draw(1000) - 200, dz = draw(2000) - 2000; break;
    case 13: dy = draw(4500) - 2000, dz = draw(3000) - 2000; break;
    case 14: dy = draw(2000) - 1500, dz = draw(3000) - 2000; break;
    case 15: dx = draw(4000) - 4000, dy = draw(3000) - 1000, dz = draw(3000) - 2000; break;
    default: break;
    }
    return {a.x + dx, a.y + dy, a.z + dz};
}
// A flash alternates from frame to frame: a frame that places it (timer 1 or more) does not draw it and
// sets the timer to 0; the next draws it (when in view and beyond screen depth 5000) and sets it to 1.
// True when this frame may draw it.
inline bool FlashTick(int& timer) {
    if (timer >= 1) {
        timer = 0;
        return false;
    }
    timer = 1;
    return true;
}
constexpr int kFlashNearestDepth = 5000;

// The cup matches' row of team flags over the south stand: flag i (0-31) at (x + i step, y, z) of the
// stadium's row (stadiums 0-15; anything outside takes stadium 0's).
constexpr int kTeamFlags = 32;
struct FlagRow {
    int x, y, z, step;
};
FlagRow TeamFlagRow(int stadium);

} // namespace PitchSideRules
