// behaviour-trace's receiving scenes: a pass (receive-ground) or a long ball (receive-lofted) kicked
// from a fixed spot to home slot 8, who runs GetBall. Used by BehaviourTrace.cpp.
#pragma once

#include "engine/math/Vector.h"

#include <functional>
#include <string>

namespace MatchSim {
class CRun;
}

class CReceiveScene {
public:
    // The ticks within which the receiver must hold the ball.
    static constexpr int kTickLimit = 150;

    static bool IsReceiveScene(const std::string& name) { return name == "receive-ground" || name == "receive-lofted"; }

    explicit CReceiveScene(bool lofted) : m_bLofted(lofted) {}
    // The kicker (home slot 4) owns the ball on the spot and kicks it to the receiver, who starts GetBall.
    void SetUp(MatchSim::CRun& run);
    // After tick t: the end of the receiver's run, the ball's arrival at his point and who holds it.
    void Observe(MatchSim::CRun& run, int t);
    // True when he holds the ball within the limit. pairs gets " dest=X,Z arrive=T ball=T held=T
    // holder=TEAM:SLOT|-" (his command's point, his arrival there, the ball's, the tick he first held
    // it, -1 for what did not happen; the holder at the end).
    bool Finish(std::string& pairs) const;

private:
    bool m_bLofted;
    int m_iArrive = -1;
    int m_iBall = -1;
    int m_iHeld = -1;
    int m_iHolderTeam = -1;
    int m_iHolderSlot = -1;
    bool m_bOnPoint = false;
    bool m_bOnTrack = false;
    bool m_bHaveDest = false; // his command has chosen a point
    M3DXVector3 m_vDest{0, 0, 0};
    M3DXVector3 m_vTrackA{0, 0, 0};
    M3DXVector3 m_vTrackB{0, 0, 0};
};

// behaviour-trace's receive-random scene: passes from random angles and distances (10-30 m) to home
// slot 8 standing on the centre spot, every other footballer out of the way.
namespace RandomPasses {

constexpr int kCases = 100;
constexpr int kNeeded = 95;

// Plays the cases, calling tick() for every match tick (it ticks the match and traces it) and printing
// 'case=N angle=A dist=D held=TICKS|-1 holder=TEAM:SLOT|-' for each; a case ends when the receiver
// holds the ball or after limit ticks. pairs gets ' cases=N captured=C'. True when at least kNeeded
// are captured.
bool Play(MatchSim::CRun& run, const std::function<void()>& tick, int seed, int limit, std::string& out,
          std::string& pairs);

} // namespace RandomPasses
