// The receiving point's geometry and timing: the pitch boundary, its crossings and the run styles.
// Used by the GetBall command.
#include "match/behaviour/ReceivingGeometry.h"

#include "engine/math/VectorHelper.h"

#include <cstdint>

namespace ReceivingGeometry {

// Decides whether a receiving point lies on the pitch, moves it back to the edge when it does not,
// and grades the pace needed to reach it. KeepOnPitch turns the region code from IsPointOutOfBound
// into one or two boundary lines and lets GetIntersectVector find the point on them. The style
// functions stand apart: they compare whole-sample travel times with the samples available,
// slowest style first. Nothing is stored between calls.
bool IsPointOutOfBound(const M3DXVector3& p, int* code) {
    const int sx = p.x > kPitchX ? 1 : (p.x < -kPitchX ? -1 : 0);
    const int sz = p.z > kPitchZ ? 1 : (p.z < -kPitchZ ? -1 : 0);
    if (sx == 0 && sz == 0)
        return false;
    // Indexed [sz + 1][sx + 1].
    static constexpr int kCodes[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}};
    if (code)
        *code = kCodes[sz + 1][sx + 1];
    return true;
}

bool GetIntersectVector(const M3DXVector3& from, const M3DXVector3& to, int x, int z, M3DXVector3* out) {
    if (x == 0 && z == 0) {
        *out = to;
        return true;
    }
    // In a corner region one crossing can be missing while the other exists, so the flags keep an
    // unset zero vector from being taken for a crossing.
    bool haveGoal = false, haveTouch = false;
    M3DXVector3 goal{0, 0, 0}, touch{0, 0, 0};
    if (x != 0) {
        const int cz = CVectorHelper::CalculateIntersectYByLine(from.x, from.z, to.x, to.z, x);
        if (cz != CVectorHelper::kNoCrossing) {
            goal = M3DXVector3(x, 0, cz);
            haveGoal = true;
        }
    }
    if (z != 0) {
        const int cx = CVectorHelper::CalculateIntersectXByLine(from.x, from.z, to.x, to.z, z);
        if (cx != CVectorHelper::kNoCrossing) {
            touch = M3DXVector3(cx, 0, z);
            haveTouch = true;
        }
    }
    if (haveGoal && haveTouch)
        *out = CVectorHelper::GroundDist2(from, goal) < CVectorHelper::GroundDist2(from, touch) ? goal : touch;
    else if (haveGoal)
        *out = goal;
    else if (haveTouch)
        *out = touch;
    return haveGoal || haveTouch;
}

void KeepOnPitch(M3DXVector3* dest, const M3DXVector3& start, const M3DXVector3& end) {
    int code = -1;
    if (!IsPointOutOfBound(*dest, &code) || (start.x == end.x && start.y == end.y && start.z == end.z))
        return;
    int x = 0, z = 0;
    const M3DXVector3* from = &start;
    switch (code) {
    case 0: z = -kPitchZ; break;
    case 4: z = kPitchZ; break;
    case 2:
    case 6:
        x = code == 2 ? kPitchX : -kPitchX;
        // From a start with the same x the line would run parallel to the goal line and give no
        // crossing, so the track's end serves as its other point.
        if (dest->x == start.x)
            from = &end;
        break;
    case 1: x = kPitchX, z = -kPitchZ; break;
    case 3: x = kPitchX, z = kPitchZ; break;
    case 5: x = -kPitchX, z = kPitchZ; break;
    default: x = -kPitchX, z = -kPitchZ; break;
    }
    M3DXVector3 crossing;
    if (GetIntersectVector(*from, *dest, x, z, &crossing))
        *dest = crossing;
}

int GroundStyle(int d, int turn, int n, const Speeds& s) {
    const int tw = d / s.walk;
    // The turn weighs on the walk only. With d 1000, walk 100, turn 2 and n 12, 10 + 2 is not
    // below 12, so the run is tried next. A distance under one sample's walk passes whatever n is.
    if (tw + turn < n || tw == 0)
        return kWalk;
    const int tr = d / s.run;
    if (tr < n || tr == 0)
        return kRun;
    const int tf = d / s.fast;
    if (tf < n || tf == 0)
        return kFast;
    return kUnreachable;
}

int LoftedStyle(int d, int n, const Speeds& s) {
    // The tests are strict, so with n at 6 or less even a distance of 0 is unreachable.
    const int b = n - 6;
    if (d <= 6400 && d / s.walk < b)
        return kWalk;
    if (d / s.run < b)
        return kRun;
    if (d / s.fast < b)
        return kFast;
    return kUnreachable;
}

int RunLineAngle(int runAngle, int trackAngle) {
    int a = CVectorHelper::DegreeDiff(runAngle, trackAngle);
    a = a < 0 ? -a : a;
    // A full turn is 65536, which makes 10921 just under 60 degrees.
    if (a <= 8192)
        return -2;
    if (a <= 10921)
        return -1;
    return 0;
}

} // namespace ReceivingGeometry
