// behaviour-trace's receiving scenes: a pass (receive-ground) or a long ball (receive-lofted) kicked
// from a fixed spot to home slot 8, who runs GetBall. Used by BehaviourTrace.cpp.
#pragma once

#include "engine/math/Vector.h"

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
