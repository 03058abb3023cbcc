// behaviour-trace's restart scenes: a kick-off, a goal kick, a throw-in and a goal's celebration
// played by the game's placements and takers. Used by BehaviourTrace.cpp.
#pragma once

#include <functional>
#include <string>

namespace MatchSim {
class CRun;
}

class CPlayer;
class CTeamManager;

namespace RestartScenes {

// A footballer as TEAM:SLOT, "-" for none or one not of the match.
std::string Who(const CTeamManager& tm, const CPlayer* p);

// The scene names this file plays.
bool IsRestartScene(const std::string& scene);
// Sets the restart up on run (team AI on, both sides computer-controlled) and ticks it with tick()
// until play resumes (the celebration: until the kick-off after the goal starts) or limit ticks have
// passed, printing the celebration's steps to out; pairs gets the end line's key=value pairs. True
// when the scene is ok.
bool Play(const std::string& scene, MatchSim::CRun& run, const std::function<void()>& tick, int limit,
          std::string& out, std::string& pairs);

} // namespace RestartScenes
