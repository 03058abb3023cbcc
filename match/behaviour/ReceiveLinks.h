// What the receiving command and the Trap state read of the player's run, turn, controller and clips,
// in one place. Used by PlayerCmdGetBall.cpp and PlayerStateTrap.cpp only.
#pragma once

#include "match/Input.h"
#include "match/KeyFrameInfo.h"
#include "match/Player.h"
#include "match/behaviour/PlayerStates.h"

namespace ReceiveLinks {

// The key-frame record of behaviour b (a zero record without a table).
inline _PlayerKeyFrameInfo KeyFrameOf(const CPlayer& p, int b) { return p.GetKeyFrameInfoOf(b); }

// Clip frames of action a in the clip clock's frames at that clip's speed.
inline float RealFrames(const CPlayer& p, int action, int frames) { return p.GetAnimRealFrame(action, frames); }

// The controller's cached pad direction (0-15), -1 none or without a controller.
inline int CachedDirection(const CInput* input) { return input ? input->GetDirectionCache() : -1; }

// Whether the controller holds a key of mask (false without one).
inline bool KeyHeld(const CInput* input, int mask) { return input && input->IsKeyHold(mask); }

// Whether the controller's power gauge holds a ready result of a long pass, a short pass or a shot
// (false without a controller).
inline bool GaugeHoldsKick(const CInput* input) {
    _PowerGuageResult r;
    if (!input || !input->GetPowerGuage().GetPowerGuageResult(&r))
        return false;
    return r.kind == CActionPowerGuage::kLongPass || r.kind == CActionPowerGuage::kShortPass ||
           r.kind == CActionPowerGuage::kShoot;
}

// Empties the controller's power gauge.
inline void ClearGauge(CPlayer& p) { p.ClearPowerGuage(); }

// The direction to turn to for the ball.
inline int BestDirToBall(const CPlayer& p) { return p.GetBestDirTurnToBall(); }

// The running RunTo's new destination; its automatic turn on or off. Nothing when he is not running.
inline CPlayerState_RunTo* Run(CPlayer& p) { return RunningRunTo(p); }
inline void RedirectRun(CPlayer& p, const M3DXVector3& dest) {
    if (CPlayerState_RunTo* run = Run(p))
        run->ModifyDestination(&dest);
}
inline void EnableAutoTurn(CPlayer& p, bool on) {
    if (CPlayerState_RunTo* run = Run(p))
        run->EnableAutoTurn(on ? 1 : 0);
}

// Where his current run goes (the movement record).
inline M3DXVector3 RunDestination(const CPlayer& p) { return p.m_vMoveTarget; }

// The running TurnOn's target direction (-1 when he is not turning), and its current direction and angle.
inline const CPlayerState_TurnOn* Turn(const CPlayer& p) { return RunningTurnOn(p); }
inline int TurnTarget(const CPlayer& p) {
    const CPlayerState_TurnOn* t = Turn(p);
    return t ? t->GetTargetDir() & 15 : -1;
}
inline int TurnCurrentDir(const CPlayer& p) {
    const CPlayerState_TurnOn* t = Turn(p);
    return t ? t->GetCurrentDir() & 15 : p.m_nDir & 15;
}
inline int TurnCurrentDegree(const CPlayer& p) {
    const CPlayerState_TurnOn* t = Turn(p);
    return t ? t->GetCurrentDegree() & 0xFFFF : p.m_nFacing;
}
// Clip frames of a turn of `steps` sectors (the TurnOn state's count).
inline int TurnFrames(const CPlayer& p, int steps) {
    const auto* t = dynamic_cast<const CPlayerState_TurnOn*>(p.GetPlayerState(PS_TURN_ON));
    return t ? t->GetTurnOnAnimFrameCount(steps, 0) : (steps == 0 ? 2 : 4);
}

} // namespace ReceiveLinks
