// The headless runner's stand-ins for the set pieces the game does not build yet:
// each walks its restart through the set-piece steps on timers and takes it with one short pass (a
// shot at a penalty), so that a whole match plays. Registered through the pools' seams by CRun only.
#pragma once

#include "match/BallContact.h"

#include <string>

class CFootBall;

namespace MatchSim {

enum StandIn : unsigned {
    kStandInWalkout = 1u << 0,
    kStandInKickoff = 1u << 1,
    kStandInThrowin = 1u << 2,
    kStandInGoalkick = 1u << 3,
    kStandInCorner = 1u << 4,
    kStandInFreekick = 1u << 5,
    kStandInPenalty = 1u << 6,
    kStandInCard = 1u << 7,
    kStandInHalftime = 1u << 8,
    kStandInReaction = 1u << 9,
    kStandInContact = 1u << 10,
    kStandInSubstitution = 1u << 11,
};

// The runner's ball-contact answers until the contact analysis is built: the ball is in reach when it
// lies at the feet, and a short pass (or a first-time one) is always the plain short-pass kick toward
// its target. Bound to every footballer of a run with stand-ins.
class CSimContact final : public IBallContact {
public:
    explicit CSimContact(const CFootBall* ball) : m_pBall(ball) {}
    bool CanCollideBall(const CPlayer& p, int reach, int dir, int low, int high, int tol, int keyFrame,
                        int time) override;
    bool FindKickAction(const CPlayer& p, int type, const M3DXVector3& target, _PlayerGetBallParam* out) override;

private:
    const CFootBall* m_pBall;
};

// Registers every stand-in whose slot the game does not build; the set of those that acted is cleared.
void RegisterStandIns();
// Removes them all again.
void UnregisterStandIns();
// Notes that a stand-in acted.
void NoteStandIn(unsigned which);
// The names of those that acted since RegisterStandIns, comma-separated in a fixed order, or "none".
std::string StandInsUsed();

} // namespace MatchSim
