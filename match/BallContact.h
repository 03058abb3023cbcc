// The answers of the footballer's ball-contact analysis that the kick and carry states ask for: will
// the foot meet the ball now, and which kick action meets it toward a target. Used by CPlayer.
#pragma once

#include "engine/math/Vector.h"

class CPlayer;
struct _PlayerGetBallParam;

// The contact analysis's own Parts implement this; until they land a player bound to none finds no
// contact and no kick action, and the tests bind one that answers what the case needs.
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
