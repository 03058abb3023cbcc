// The geometry and timing of receiving a moving ball: keeping a receiving point on the pitch, the run
// styles a point can be reached with, and the run line's angle. Pure functions; used by the GetBall command.
#pragma once

#include "engine/math/Vector.h"

namespace ReceivingGeometry {

// The part of the ground a receiving point may lie on (a little beyond the lines).
constexpr int kPitchX = 135424;
constexpr int kPitchZ = 86528;

// Run styles.
enum RunStyle : int { kUnreachable = 0, kWalk = 1, kRun = 2, kFast = 3 };

// The player's three speeds in units per sample; each is at least 1, so no test divides by zero.
struct Speeds {
    int walk = 1;
    int run = 1;
    int fast = 1;
    Speeds() = default;
    Speeds(int w, int r, int f) : walk(w < 1 ? 1 : w), run(r < 1 ? 1 : r), fast(f < 1 ? 1 : f) {}
};

// False inside the pitch; otherwise true with code the region around it: 0 beyond -z, then clockwise
// 1 (+x,-z corner), 2 beyond +x, 3, 4 beyond +z, 5, 6 beyond -x, 7 (-x,-z corner).
bool IsPointOutOfBound(const M3DXVector3& p, int* code);

// Where the line from -> to crosses the goal line x (when x != 0) and/or the touch line z (when z != 0),
// at height 0; with both, the crossing nearer to `from` (the touch line's on a tie). With x and z both 0
// it returns `to`. False, out untouched, when the line runs parallel to every line asked for.
bool GetIntersectVector(const M3DXVector3& from, const M3DXVector3& to, int x, int z, M3DXVector3* out);

// Brings dest onto the boundary it lies beyond, along the line from the track start (the track end for
// a goal-line crossing when dest has the start's x). Unchanged when inside, when start equals end, or
// when the line runs parallel to the boundary (the point then stays where it was).
void KeepOnPitch(M3DXVector3* dest, const M3DXVector3& start, const M3DXVector3& end);

// Ground pass: the style with which distance d (turn sectors counted as samples) is covered in fewer
// than n samples; kUnreachable when none.
int GroundStyle(int d, int turn, int n, const Speeds& s);
// Lofted ball: the same with the budget n - 6; a walk only within 6400.
int LoftedStyle(int d, int n, const Speeds& s);
// -2 when the angles of the run and of the track lie within 45 degrees, -1 up to 60, 0 beyond.
int RunLineAngle(int runAngle, int trackAngle);

} // namespace ReceivingGeometry
