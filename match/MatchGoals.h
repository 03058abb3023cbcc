// A match's goals told apart from its shoot-out's: the score and the goal list keep both, the shoot-out's
// after the match's. Used by the match records, the match screen, the two-device result and matchsim.
#pragma once

class CFootBall;
class CTeamManager;

namespace MatchGoals {

// The goals of a side's list scored in the shoot-out (their records carry its period), and those before.
int ShootOutGoalCount(const CFootBall& ball, int side);
int MatchGoalCount(const CFootBall& ball, int side);
// A side's goals of the match itself and of its shoot-out, from its score and the ball's goal list.
int OfMatch(const CTeamManager& tm, int side);
int OfShootOut(const CTeamManager& tm, int side);

} // namespace MatchGoals
