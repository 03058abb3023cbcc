// behaviour-trace's officials scenes: the officials following open play, the decision after each kind
// of stoppage, and the bench coaches. Used by BehaviourTrace.cpp.
#pragma once

#include <functional>
#include <string>

namespace MatchSim {
class CRun;
}

namespace OfficialScenes {

// The scene names this file plays.
bool IsOfficialScene(const std::string& scene);
// officials: play starts with the officials at their kick-off places and the ball travels a fixed
// round of the pitch for limit ticks; prints 't= ref= x= z= beh=' at each change of an official's
// behaviour. decision: each decision of the table in turn; prints 'next= ticks='. coach: the home coach
// argues, stands and sits again; prints 't= coach=TEAM:COMMAND:STATE:CLIP' at each change. pairs gets the end
// line's key=value pairs. True when the scene is ok.
bool Play(const std::string& scene, MatchSim::CRun& run, const std::function<void()>& tick, int limit,
          std::string& out, std::string& pairs);

} // namespace OfficialScenes
