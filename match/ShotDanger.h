// How dangerous a shot's flight is at the goal a side attacks. The shot state counts shots on target
// by it and the crowd and the commentary follow it; matchsim counts shots on target the same way.
#pragma once

class CTeam;

namespace ShotDanger {

enum Level {
    kHarmless = 0, // crosses the goal line nowhere near the goal, or not at all; always in a shoot-out
    kOnTarget = 1, // crosses inside the goal's frame
    kNearMiss = 2, // crosses just wide or over (or wide but low)
};

// The danger of the ball's flight now for side team, at the goal line it attacks.
int Of(const CTeam& team);

} // namespace ShotDanger
