// behaviour-trace's interaction scene: a foul free kick against the away side opens its coach's moment,
// played from a key script through the key-made tilt and a finger on the window. Used by BehaviourTrace.cpp.
#pragma once

#include "tools/matchsim/KeyScript.h"

#include <string>
#include <vector>

namespace MatchSim {
class CRun;
}

namespace InteractionScene {

// The key bits of the scene's script: the coach keys 1-3, the arrow keys and a finger on the window.
constexpr unsigned kKey1 = 0x1, kKey2 = 0x2, kKey3 = 0x4;
constexpr unsigned kLeft = 0x10, kRight = 0x20, kForward = 0x40, kBack = 0x80;
constexpr unsigned kTouchWindow = 0x100;

// Plays the scene for at most limit ticks of tickMs from the script lines (may be empty); prints the
// keys taken, every change of the match state and step, of the window and of the user's coach's
// command, and the gesture taken. ticks gets the ticks played, pairs the end line's key=value pairs. Ends
// once the decision's restart is set. True when the scene is ok: the window showed and the restart
// followed; without a gesture straight on, after a protest through the referee's walk to the offender
// (pointing at him); any gesture played by the user's coach.
bool Play(MatchSim::CRun& run, const std::vector<MatchSim::KeyLine>& lines, int limit, int tickMs, std::string& out,
          std::string& pairs, int& ticks);

} // namespace InteractionScene
