// The set-piece takers' pure rules: shot strength, aim and facing limits, the throw-in line and the
// throw-in receiver's angle.
#include "match/behaviour/TakerRules.h"

#include "engine/math/VectorHelper.h"

#include <cstdint>

namespace TakerRules {

namespace {
// Turns gauge readings, ball positions and 16-bit angles into bounded values for a set-piece
// taker. ShotStrength is the one rule built from others: it clamps the gauge, adjusts it for
// facing and distance, and for a penalty adds a third of it to a table base. The remaining
// functions each limit one angle or point on their own. No state is kept, and ThrowSpot and
// PullWithin report part of their result through reference parameters.
constexpr int kPenaltyBase[16] = {23, 50, 33, 50, 33, 33, 33, 0, 33, 0, 33, 0, 33, 33, 33, 50};
constexpr int kMiddleBase = 33;
constexpr int kAimTurn = 8192;
constexpr int kPitchHalfLength = 135168;
} // namespace

int PenaltyBase(int heldDir) {
    // Shifted by one so that -1, no direction held, lands on entry 0.
    const int i = heldDir + 1;
    return i >= 0 && i < 16 ? kPenaltyBase[i] : kMiddleBase;
}

int GaugePower(int raw) { return raw < 0 ? 0 : (raw > 100 ? 100 : raw); }

// Example outside the area: gauge 60 with facingOff 7 halves to 30, and a ball 67584 from the goal
// line adds 25, giving 55. A penalty from inside with gauge 90 and heldDir 0 gives 50 + 30 = 80.
int ShotStrength(const ShotFacts& f) {
    const int c = GaugePower(f.gaugePower);
    int s = f.facingOff <= 6 ? c : c / 2;
    // Weak shots drop sharply: 15 stays 15, but 14 becomes 4.
    if (s < 15)
        s /= 3;
    if (!f.inArea) {
        s += static_cast<int>(static_cast<int64_t>(f.ballToGoal < 0 ? -f.ballToGoal : f.ballToGoal) * 50 /
                              kPitchHalfLength);
        if (s > 100)
            s = 100;
    }
    if (f.penalty)
        s = PenaltyBase(f.heldDir) + s / 3;
    return s;
}

int BoundAim(int aim, int base, int kind, int ballX, int ballZ) {
    if (aim > base + kAimTurn - 1)
        aim = base + kAimTurn;
    else if (aim < base - kAimTurn + 1)
        aim = base - kAimTurn;
    // Beyond this point one more limit applies, picked by the ball's quadrant. A ball with x or z
    // exactly 0 falls through to the last return.
    if (kind != 1)
        return aim;
    if (ballX > 0 && ballZ > 0)
        return aim > 0xFDFF ? 0xFDFF : aim;
    if (ballX > 0 && ballZ < 0)
        return aim < 0x8200 ? 0x8200 : aim;
    if (ballX < 0 && ballZ > 0)
        return aim < 0x200 ? 0x200 : aim;
    return aim > 0x7E00 ? 0x7E00 : aim;
}

int BoundThrowFacing(int facing, bool nearSide) {
    facing &= 0xFFFF;
    if (nearSide) {
        if (facing < 0x4FA0)
            return 0x4FA0;
        return facing > 0xB060 ? 0xB060 : facing;
    }
    // Here the allowed range wraps through 0, so the barred middle is split at 0x8000 and each
    // half goes to its nearer limit; 0x8000 itself goes to 0x3060.
    if (facing > 0x3060 && facing <= 0x8000)
        return 0x3060;
    if (facing > 0x8000 && facing < 0xCFA0)
        return 0xCFA0;
    return facing;
}

M3DXVector3 ThrowSpot(const M3DXVector3& spot, bool& nearSide) {
    nearSide = spot.z <= 0;
    const int x = spot.x < -kThrowMaxX ? -kThrowMaxX : (spot.x > kThrowMaxX ? kThrowMaxX : spot.x);
    return {x, 0, nearSide ? -kTouchLineZ : kTouchLineZ};
}

int SnapReceiverAngle(int a) {
    a &= 0xFFFF;
    // The strict comparisons let exactly 0x4000 and 0xC000 through; 0x3000 becomes 0x2000 and
    // 0x5000 becomes 0x6000.
    if (a > 0x2000 && a < 0x4000)
        return 0x2000;
    if (a > 0x4000 && a < 0x6000)
        return 0x6000;
    if (a > 0xA000 && a < 0xC000)
        return 0xA000;
    if (a > 0xC000 && a < 0xE000)
        return 0xE000;
    return a;
}

bool PullWithin(const M3DXVector3& target, int limit, M3DXVector3& p) {
    const int dx = p.x - target.x, dz = p.z - target.z;
    // Squared in 64 bits because a limit above 46340 would overflow an int. A point already within
    // the limit keeps its y; a moved one gets y 0.
    if (CVectorHelper::GroundDist2(p, target) <= static_cast<int64_t>(limit) * limit)
        return false;
    const M3DXVector3 off = CVectorHelper::Vec3FromCoordinateAndLen(limit, dx, dz);
    p = M3DXVector3(target.x + off.x, 0, target.z + off.z);
    return true;
}

} // namespace TakerRules
