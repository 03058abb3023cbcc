// The answers of the footballer's ball-contact analysis that the kick and carry states ask for: will
// the foot meet the ball now, and which kick action meets it toward a target. Used by CPlayer.
#pragma once

#include "engine/math/Vector.h"

class CPlayer;
struct _PlayerGetBallParam;

// A player bound to none uses his own analysis (PlayerBallContact.cpp, PlayerGetBallChoice.cpp); the
// tests and scenes bind one that answers what the case needs.
class IBallContact {
public:
    virtual ~IBallContact() = default;
    // CPlayer::CheckCanCollideBall's question: the ball within reach (dir16 dir, height band
    // [low, high]) at the clip time, with that tolerance.
    virtual bool CanCollideBall(const CPlayer& p, int reach, int dir, int low, int high, int tol, int keyFrame,
                                int time) = 0;
    // A ball action for kick type toward target; fills out (never null) when there is one.
    virtual bool FindKickAction(const CPlayer& p, int type, const M3DXVector3& target, _PlayerGetBallParam* out) = 0;
};

// The pure rules of the contact analysis and the action choice, for the player and the tests.
namespace BallContactRules {

// The clip speed of action a for p in percent (100 without the tuning table).
int SpeedCoef(const CPlayer& p, int action);
// The side rule of a future contact: offset length L from the reach point, the offset's dir16, the
// contact's dir16 and the record's signed side distance.
bool SideRuleAllows(int offsetLength, int offsetDir, int contactDir, int side);
// The turn class (TURN_INFO 0-4) of a dir16 difference d (-7..8) to the wanted direction; turnRest is
// set, turnAngle changed (set to 0 for d = 8). ballMinusWanted: the dir16 difference from the wanted
// direction to the ball, which picks the side of a turn right round.
int ClassifyTurn(int d, int ballMinusWanted, int* turnRest, int* turnAngle);

} // namespace BallContactRules
