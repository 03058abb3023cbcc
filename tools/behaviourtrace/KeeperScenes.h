// behaviour-trace's keeper scenes: a table of shots at the away keeper with the save he makes, and the
// home keeper playing the ball on in each way he can. Used by BehaviourTrace.cpp.
#pragma once

#include <functional>
#include <string>

namespace MatchSim {
class CRun;
}

namespace KeeperScenes {

// The scene names this file plays.
bool IsKeeperScene(const std::string& scene);
// Plays the scene on run, calling tick() for every match tick, printing each case's line to out; pairs
// gets the end line's key=value pairs. True when the scene is ok. limit bounds each case's ticks.
bool Play(const std::string& scene, MatchSim::CRun& run, const std::function<void()>& tick, int limit,
          std::string& out, std::string& pairs);

} // namespace KeeperScenes
