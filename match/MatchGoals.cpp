// The match's goals and the shoot-out's, read from the score and the goal records.
// Used through MatchGoals.h.
#include "match/MatchGoals.h"

#include "match/Ball.h"
#include "match/Team.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"

#include <algorithm>

namespace {
// Splits a side's goals into those of the match and those of the shoot-out by counting the goal
// records that carry period 5. The score holds both kinds, so OfMatch is what remains after
// OfShootOut.
constexpr int kMatchGoalsShootOutPeriod = 5;
}

namespace MatchGoals {

int ShootOutGoalCount(const CFootBall& ball, int side) {
    int n = 0;
    const int count = std::min(ball.GetGoalCount(side), static_cast<int>(CFootBall::kMaxGoals));
    for (int i = 0; i < count; ++i)
        n += ball.GetGoalRecord(side, i).period == kMatchGoalsShootOutPeriod;
    return n;
}

int MatchGoalCount(const CFootBall& ball, int side) { return ball.GetGoalCount(side) - ShootOutGoalCount(ball, side); }

int OfShootOut(const CTeamManager& tm, int side) {
    const CFootBall* ball = tm.Status().ball;
    const int score = tm.GetTeam(side & 1).m_score;
    // The cap at the score keeps OfMatch from going negative; without a ball the whole score
    // counts as match goals.
    return ball ? std::min(ShootOutGoalCount(*ball, side), score) : 0;
}

int OfMatch(const CTeamManager& tm, int side) { return tm.GetTeam(side & 1).m_score - OfShootOut(tm, side); }

} // namespace MatchGoals
