// The goalkeeper's pure rules: the hold chance, the catch type and its rates, the parry and fumble
// rebounds, the kick point's limit and the throw's kind.
#include "match/behaviour/PlayerKeeperStates.h"

#include "engine/math/VectorHelper.h"

#include <algorithm>
#include <cstdlib>

namespace KeeperRules {

// Falls as defend rises: 80 for anything below 60, then a straight line down to 0 at 99. A defend
// of 80 gives 80 - 1600 / 39 = 39, and the max keeps values above 99 from going negative.
int HoldChance(int defend) {
    if (defend < 60)
        return 80;
    return std::max(0, 80 - (80 * defend - 4800) / 39);
}

// Scales rate down linearly as value goes from min to max: the full rate at min, 0 at max. With
// value 75, min 50, max 100 and rate 40 the result is 20. An empty or reversed range returns rate
// unchanged, which also avoids dividing by 0.
int Rate(int value, int min, int max, int rate) {
    if (max <= min)
        return rate;
    const int v = std::clamp(value, min, max);
    return static_cast<int>(static_cast<float>(rate) * (1.0f - static_cast<float>(v - min) / static_cast<float>(max - min)));
}

// Weighs defend three fifths and reaction two fifths. Each term is truncated separately, so 99 and
// 99 give 59 + 39 = 98.
int Handling(int defend, int reaction) { return 3 * defend / 5 + 2 * reaction / 5; }

// A non-zero forced value skips the draws and is shifted down by one, since 0 means not forced.
// Otherwise the fumble is tested before the parry, so it wins when both rates beat their draws.
// The tests are strict: a rate equal to its draw does not count.
int CatchType(int forced, int fumbleRate, int parryRate, int r1, int r2) {
    if (forced != 0)
        return std::clamp(forced - 1, kFumble, kCatch);
    if (fumbleRate > r1)
        return kFumble;
    if (parryRate > r2)
        return kParry;
    return kCatch;
}

// Mirrors x for the negative end so one set of bounds serves both. The front edge is inside, the
// back edge and the side lines are not.
bool InBox(const M3DXVector3& p, int endSign) {
    const int x = endSign < 0 ? -p.x : p.x;
    return std::abs(p.z) < kBoxHalfWidth && x >= kBoxFront && x < kBoxBack;
}

// Takes the angles from pos to both edges of the goal mouth, at z -16384 and 16384, and checks
// whether the heading of vec lies between them. A vec without ground movement has no heading and
// gives false.
bool IsTestPosMoveToGoal(const M3DXVector3& pos, const M3DXVector3& vec, int ownEnd) {
    const int gx = ownEnd * kGoalLine;
    const int a = CVectorHelper::DegreeFromCoordinate(gx - pos.x, -16384 - pos.z);
    const int b = CVectorHelper::DegreeFromCoordinate(gx - pos.x, 16384 - pos.z);
    if (vec.x == 0 && vec.z == 0)
        return false;
    return CVectorHelper::DegreeBetween(CVectorHelper::DegreeFromCoordinate(vec.x, vec.z), a, b, false);
}

// More than 1500 in front of the goal line the dive may start whatever the behaviour. From 1 to
// 1500 only behaviours 180 to 185 may, and only if side does not head into the goal mouth. On or
// behind the line the answer is false.
bool FoundDiveMayStart(const M3DXVector3& at, const M3DXVector3& side, int behavior, int ownEnd) {
    const int fromLine = kGoalLine - std::abs(at.x);
    if (fromLine > 1500)
        return true;
    const bool missing = behavior >= 180 && behavior <= 185;
    return fromLine > 0 && missing && !IsTestPosMoveToGoal(at, side, ownEnd);
}

namespace {
// D - k + r, not below 0; 8 when below 8 while D > 8.
int LeftClamped(int d, int k, int r) {
    // Directions are sixteenths of a circle, and the clamps stop a rebound from crossing direction
    // 0 or 8. For example d 2, k 3, r 0 stops at 0, and d 9, k 3, r 0 gives 6, raised to 8.
    int v = std::max(0, d - k + r);
    if (v < 8 && d > 8)
        v = 8;
    return v;
}
// D + k + r, 0 when 16 or more; 8 when above 8 while D < 8.
int RightClamped(int d, int k, int r) {
    // The mirror of LeftClamped: d 14, k 3, r 0 gives 17 and becomes 0, while d 6, k 3, r 0 gives
    // 9 and is held at 8.
    int v = d + k + r;
    if (v >= 16)
        v = 0;
    if (v > 8 && d < 8)
        v = 8;
    return v;
}
// The wards' and low blocks' D -/+ 3 + r: 0 above 15, 8 above 8 while D < 8.
int WardDir(int d, int step, int r) {
    int v = d + step + r;
    if (v > 15)
        v = 0;
    if (v > 8 && d < 8)
        v = 8;
    // The mask wraps a negative sum instead of stopping it at 0: d 1, step -3, r 0 gives -2, which
    // becomes 14.
    return v & 15;
}
} // namespace

// Returns false for a behaviour without a rebound and leaves out untouched. A null out just asks
// whether there is one.
bool ReboundOf(int b, int d, int k, int r, int speed, Rebound* out) {
    Rebound x;
    switch (b) {
    case 151:
    case 186:
        x.dir = LeftClamped(d, k, r);
        // This distance is fixed, whereas the groups below scale theirs with speed.
        x.dist = 10800;
        break;
    case 152:
    case 187:
        x.dir = RightClamped(d, k, r);
        x.dist = 10800;
        break;
    case 155:
    case 180:
    case 182:
    case 184:
        x.dir = LeftClamped(d, k, r) & 15;
        x.dist = 20 * speed;
        break;
    case 157:
        // The random part r is left out here, unlike in the group above.
        x.dir = LeftClamped(d, k, 0) & 15;
        x.dist = 20 * speed;
        break;
    case 156:
    case 158:
    case 160:
    case 181:
    case 183:
    case 185:
    case 189:
        x.dir = RightClamped(d, k, r) & 15;
        x.dist = 20 * speed;
        break;
    case 159:
    case 188:
        x.dir = (d - k + r + 32) & 15;
        x.dist = 20 * speed;
        break;
    case 166:
        // Adding 8 is half a circle, so the ball goes back opposite to d, spread by r. With d 5
        // and r 0 the direction is 13.
        x.dir = (d + 8 + r + 32) & 15;
        x.dist = 6 * speed;
        x.peak = 5 * speed + 6000;
        break;
    case 176:
    case 177:
        x.dir = (d + 8 + r + 32) & 15;
        x.dist = 6 * speed;
        x.peak = 6 * speed + 6000;
        break;
    case 173:
        x.dir = (d + r + 32) & 15;
        x.dist = 8 * speed;
        break;
    case 167:
    case 178:
        // Only the direction is set, so distance and peak keep the defaults of Rebound.
        x.dir = WardDir(d, -3, r);
        break;
    case 168:
    case 179:
        x.dir = WardDir(d, 3, r);
        break;
    default:
        return false;
    }
    if (out)
        *out = x;
    return true;
}

// The ball drops opposite to the keeper's facing. Speed is capped first, so speed 900 with
// maxSpeed 700 gives distance 1400 and peak 8100.
Rebound Fumble(int keeperDir, int speed, int maxSpeed) {
    const int s = std::min(speed, maxSpeed);
    Rebound x;
    x.dir = (keeperDir + 8) & 15;
    x.dist = 2 * s;
    x.peak = 3 * s + 6000;
    return x;
}

M3DXVector3 LimitKickPoint(const M3DXVector3& keeper, const M3DXVector3& point) {
    constexpr int kLongest = 180224;
    const int dx = point.x - keeper.x, dz = point.z - keeper.z;
    // The squares need 64 bits: the limit squared is already about 32 billion.
    const int64_t d2 = static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dz) * dz;
    if (d2 <= static_cast<int64_t>(kLongest) * kLongest)
        return point;
    const M3DXVector3 v = CVectorHelper::Vec3FromCoordinateAndLen(kLongest, dx, dz);
    // Beyond the limit the point is pulled back along the same line and put on the ground. A point
    // within the limit keeps its own height.
    return M3DXVector3(keeper.x + v.x, 0, keeper.z + v.z);
}

// With dmin 10 the limit is 17600: a dist of 17599 gives 2, and 17600 gives 1.
int ThrowKind(int dist, int dmin) { return dist < dmin * 2560 - 8000 ? 2 : 1; }

} // namespace KeeperRules
