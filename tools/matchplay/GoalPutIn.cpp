// A goal put into a running match: the ball over the line of the end a side attacks, counted by the
// ball's own goal check. Shared by matchplay and menu-script.
#include "tools/matchplay/GoalPutIn.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Team.h"
#include "match/TeamManager.h"

namespace GoalPutIn {

bool Score(CAIManager& ai, int side) {
    CTeamManager* tm = ai.GetTeamManager();
    CFootBall* ball = ai.GetBall();
    if (!tm || !ball || side < 0 || side > 1)
        return false;
    CTeam& scoring = tm->GetTeam(side);
    ball->PutDownFootball(scoring.ConvertPos(CFootBall::kGoalLineX + 500), 0);
    // He is the last to have touched it too, so that the celebration follows him, not whoever of
    // either side touched it before.
    tm->Status().ballOwner = tm->Status().lastToucher = scoring.GetPlayer(10);
    ball->Goal();
    return true;
}

} // namespace GoalPutIn
