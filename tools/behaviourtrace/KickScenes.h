// behaviour-trace's long-kick scenes: home slot 9 shooting from a table of points (shoot) and crosses
// from both wings to slot 9 (cross), through the Shoot and LongPass states. Used by BehaviourTrace.cpp.
#pragma once

#include <functional>
#include <string>

namespace MatchSim {
class CRun;
}

class CKickScene {
public:
    // The ticks one kick may take from its order to the ball's landing or passing its aim.
    static constexpr int kCaseTicks = 150;

    static bool IsKickScene(const std::string& name) { return name == "shoot" || name == "cross"; }

    explicit CKickScene(bool cross) : m_bCross(cross) {}
    // Plays every case one after the other from tick t on, calling traced(t) after each tick; appends a
    // line a case to out. True when every shot left as a shot or lob toward its aim (within 10240 at the
    // aim's goal line) or every cross came down within 8000 of its target; pairs gets the counts.
    bool Run(MatchSim::CRun& run, const std::function<void(int)>& traced, int& t, std::string& out,
             std::string& pairs);

private:
    bool m_bCross;
};
