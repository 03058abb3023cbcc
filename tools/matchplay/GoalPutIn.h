// A goal put into a running match for the tools' whole-match runs (matchplay's --goal, menu-script's
// goal): the match takes it as any goal, so that its celebration, kick-off and highlight follow.
#pragma once

class CAIManager;

namespace GoalPutIn {

// The ball just over the goal line of the end side (0 home, 1 away) attacks, its number 11 the last to
// have it, and the goal counted as the ball's own check counts one. False, changing nothing, when the
// manager holds no match.
bool Score(CAIManager& ai, int side);

} // namespace GoalPutIn
