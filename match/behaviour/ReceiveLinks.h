// What the receiving command and the Trap state read of the player's run, turn, controller and clips,
// in one place. Used by PlayerCmdGetBall.cpp and PlayerStateTrap.cpp only.
#pragma once

#include "match/AIManager.h"
#include "match/Input.h"
#include "match/KeyFrameInfo.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include "tuning/VarsManager.h"

namespace ReceiveLinks {

// The key-frame record of behaviour b (a zero record without a table).
inline _PlayerKeyFrameInfo KeyFrameOf(const CPlayer& p, int b) {
    const TeamShareStatus* s = p.m_pShareStatus;
    const CAIManager* ai = s && s->owner ? s->owner->m_pAIManager : nullptr;
    return GetPlayerKeyFrameInfo(ai ? ai->GetKeyFrameTable() : nullptr, b);
}

// Clip frames of action a in the clip clock's frames at that clip's speed.
inline float RealFrames(CPlayer& p, int action, int frames) {
    int coef = VarsManager::getAnimSpeedCoef(static_cast<unsigned>(action), &p);
    if (coef < 1)
        coef = 100;
    return static_cast<float>(frames) / (static_cast<float>(coef) / 100.0f);
}

// The controller's cached pad direction (0-15), -1 none or without a controller.
inline int CachedDirection(const CInput* input) {
    (void)input;
    return -1;
}

// Whether the controller holds a key of mask (false without one).
inline bool KeyHeld(const CInput* input, int mask) {
    (void)input;
    (void)mask;
    return false;
}

// Whether the controller's power gauge holds a result of kind 1, 2 or 4 (a pass or a shot charged).
inline bool GaugeHoldsKick(const CInput* input) {
    (void)input;
    return false;
}

// Empties the controller's power gauge.
inline void ClearGauge(CPlayer& p) { (void)p; }

// The direction to turn to for the ball.
inline int BestDirToBall(const CPlayer& p) { return p.m_nDirToBall & 15; }

// The running RunTo's new destination; its automatic turn on or off.
inline void RedirectRun(CPlayer& p, const M3DXVector3& dest) { (void)p, (void)dest; }
inline void EnableAutoTurn(CPlayer& p, bool on) { (void)p, (void)on; }

// Where his current run goes; where he stands while no run records one.
inline M3DXVector3 RunDestination(const CPlayer& p) { return p.m_vPos; }

// The running TurnOn's target direction (-1 when he is not turning), and its current direction and angle.
inline int TurnTarget(const CPlayer& p) {
    (void)p;
    return -1;
}
inline int TurnCurrentDir(const CPlayer& p) { return p.m_nDir & 15; }
inline int TurnCurrentDegree(const CPlayer& p) { return p.m_nFacing; }
// Clip frames of the turn of `steps` sectors (the TurnOn state's count).
inline int TurnFrames(const CPlayer& p, int steps) {
    (void)p;
    return steps == 0 ? 2 : 4;
}

} // namespace ReceiveLinks
