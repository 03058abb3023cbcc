// behaviour-trace's scenes of the last restarts and ceremonies: the walk-out, a throw-in's stoppage
// cut-scene, a free kick with its wall, a corner, a penalty, a whole shoot-out, a card, half time and a
// substitution, played by the game's placements. Used by BehaviourTrace.cpp.
#pragma once

#include <functional>
#include <string>

namespace MatchSim {
class CRun;
}

namespace StoppageScenes {

// The scene names this file plays.
bool IsStoppageScene(const std::string& scene);
// Whether the scene needs the runner's viewer and its step between periods (half time does).
bool NeedsViewer(const std::string& scene);
// Whether the scene starts from play (the walk-out starts from the match's start).
bool StartsInPlay(const std::string& scene);
// Sets the scene up on run (team AI on, both sides computer-controlled) and ticks it with tick() until
// play resumes (the shoot-out: until a winner is recorded) or limit ticks have passed, printing one
// line per event to out; pairs gets the end line's key=value pairs. True when the scene is ok.
bool Play(const std::string& scene, MatchSim::CRun& run, const std::function<void()>& tick, int limit,
          std::string& out, std::string& pairs);

} // namespace StoppageScenes
