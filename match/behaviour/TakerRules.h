// The pure rules of the set-piece takers: the shot strength a gauge result gives, the aim and facing
// limits of a placed or throwing taker, the throw-in line. Used by the Placement and ThrowIn commands
// and states and by their tests.
#pragma once

#include "engine/math/Vector.h"

namespace TakerRules {

// The base of a penalty shot by the direction held while aiming (a dir16, -1 none); any value outside
// -1..15 takes the middle base, 33.
int PenaltyBase(int heldDir);

// What the shot strength s of a placed taker is built from.
struct ShotFacts {
    int gaugePower = 0;   // c, clamped to 0-100
    int facingOff = 0;    // |dir16 steps| between his direction and the goal he attacks
    bool inArea = false;  // he stands in the penalty area he attacks
    int ballToGoal = 0;   // |goal-line x - ball x|
    bool penalty = false; // a shot (code 4) at a penalty
    int heldDir = -1;
};
// The strength of a placed shot (0-100 before the penalty base).
int ShotStrength(const ShotFacts& f);

// The gauge power as the command reads it: 0-100.
int GaugePower(int raw);

// The Placement state's aim limit: base +- 8192, and for a corner (kind 1) the side of the ball.
int BoundAim(int aim, int base, int kind, int ballX, int ballZ);

// The ThrowIn state's facing limit: 0x8000 +- 0x3060 from the -z line (near side), 0 +- 0x3060
// from the other.
int BoundThrowFacing(int facing, bool nearSide);

// The throw's spot: on the touch line of its side (z <= 0 the -z line), x within +-133632. nearSide
// is set for the -z line.
M3DXVector3 ThrowSpot(const M3DXVector3& spot, bool& nearSide);

// The throw-in receiver's angle to the ball, never nearer than 45 degrees to the touch line except
// exactly along it.
int SnapReceiverAngle(int a);

// A point p farther than `limit` from target is moved onto the line to target at `limit` from it;
// true when moved.
bool PullWithin(const M3DXVector3& target, int limit, M3DXVector3& p);

constexpr int kTouchLineZ = 89344;
constexpr int kThrowMaxX = 133632;

} // namespace TakerRules
