// behaviour-trace's tackle and emotion scenes: a table of standing and slide tackles on a carrier running
// across, and every emotion in turn. Used by BehaviourTrace.cpp.
#pragma once

#include <functional>
#include <string>

namespace MatchSim {
class CRun;
}

namespace TackleScenes {

// The scene names this file plays.
bool IsTackleScene(const std::string& scene);
// Plays the scene on run, calling tick() for every match tick (it ticks the match and traces it),
// printing each case's line to out; pairs gets the end line's key=value pairs. True when the scene is
// ok. limit bounds each case's ticks.
bool Play(const std::string& scene, MatchSim::CRun& run, const std::function<void()>& tick, int limit,
          std::string& out, std::string& pairs);

} // namespace TackleScenes
