// The set-piece takers' commands and states: Placement (a free kick, corner, goal kick or penalty
// taker waiting at the ball), ThrowIn (the thrower's whole throw) and the Emotion command. Made by
// CreatePlayerCommand and CreatePlayerState; the placements give the commands.
#pragma once

#include "match/behaviour/PlayerCommand.h"

#include "engine/math/Vector.h"

#include <cstdint>

class CInput;

// A taker's time in animation frames of 50 ms: the clock in ms, its frame and the frame before.
struct STakerClock {
    int32_t frame = 0;
    int32_t clock = 0;
    int32_t prevFrame = 0;
    void Reset() { frame = clock = prevFrame = 0; }
    // One counted update of p's clip time.
    void Advance(const CPlayer& p);
};

// Command 18: starts the Placement state at the spot; when it ends, a human taker's gauge result
// becomes his kick (a computer taker's kick is the placement's). Steps 0, 2 while the state runs, 3.
class CPlayerCmd_Placement final : public CPlayerCommand {
public:
    int GetType() const override { return PC_PLACEMENT; }
    void OnCommand(void* param) override;
    void UpdateCommand() override;
    int GetStep() const { return m_iStep; }
    int GetKind() const { return m_iKind; }

private:
    void KickFromGauge(const CInput& input);

    M3DXVector3 m_vSpot{0, 0, 0};
    int32_t m_iKind = 0;
    int32_t m_iStep = 0;
};

// Command 17: runs the ThrowIn state. Steps 0, 1 while it runs, 2 done.
class CPlayerCmd_ThrowIn final : public CPlayerCommand {
public:
    int GetType() const override { return PC_THROW_IN; }
    void OnCommand(void* param) override;
    void UpdateCommand() override;
    int GetStep() const { return m_iStep; }

private:
    int32_t m_iReceiverIndex = -1;
    M3DXVector3 m_vSpot{0, 0, 0};
    int32_t m_iStep = 0;
};

// Command 19: turns to the emotion's point (mode 0) and plays the emotion in the Emotion state; it
// completes with the state, or after iDuration updates for the emotions that hold a pose. An emotion
// with neither ends only when another command replaces it.
class CPlayerCmd_Emotion final : public CPlayerCommand {
public:
    int GetType() const override { return PC_EMOTION; }
    void OnCommand(void* param) override;
    void UpdateCommand() override;
    int GetStep() const { return m_iStep; }
    int GetEmotion() const { return m_iEmotion; }
    int GetMode() const { return m_iMode; }
    int GetArg() const { return m_iArg; }
    int GetDuration() const { return m_iDuration; }
    bool EndsWithState() const { return m_bEndWithState != 0; }

private:
    int32_t m_iStep = 0;
    int32_t m_iEmotion = 0;
    int32_t m_iDuration = -1;
    M3DXVector3 m_vPoint{0, 0, 0};
    int32_t m_iCount = 0;
    int32_t m_iMode = 2;
    int32_t m_iArg = 0;
    int8_t m_bEndWithState = 1;
};

// What the two taker states share: the set piece's match state (a taker whose set piece ended another
// way stops waiting), the controller, the receiver located, the camera flag and the frame clock.
class CSetPieceTakerState : public CPlayerState {
public:
    int GetFrame() const { return m_time.frame; }
    CPlayer* GetReceiver() const { return m_pReceiver; }

protected:
    // The base's start; false, with the state complete, for a null record (nothing to wait for).
    bool StartTaker(const void* record);
    // The set piece the state was started for is over: the state completes.
    bool EndedElsewhere();

    int8_t m_bCameraPushed = 0;
    int32_t m_iMatchState = 0;
    CInput* m_pInput = nullptr;
    CPlayer* m_pReceiver = nullptr;
    STakerClock m_time;
};

// State 22: the taker stands beside the ball by his foot and the kind (0 free kick or goal kick,
// 1 corner, 2 penalty), a human turns the aim and picks a receiver, and after the gauge result (a
// human) or a delay (the computer) the kick is handed over: placement step 5, then complete.
class CPlayerState_Placement final : public CSetPieceTakerState {
public:
    static constexpr int kComputerFrames = 70;
    static constexpr int kGoalKickFrames = 20;
    static constexpr int kShootOutFrames = 90;
    static constexpr int kSecondTakerFrames = 14;

    int GetState() const override { return PS_PLACEMENT; }
    void Start(void* param) override;
    void Update() override;

    int GetAim() const { return m_iAim; }
    int GetBaseAim() const { return m_iBaseAim; }
    int GetKind() const { return m_iKind; }
    const M3DXVector3& GetStandPosition() const { return m_vStand; }

private:
    void StartAction();
    void HumanUpdate(CInput& input, bool mayAct);
    void ComputerUpdate(bool mayAct);
    CPlayer* LocateReceiver();
    bool Substituting() const;

    M3DXVector3 m_vSpot{0, 0, 0};
    int32_t m_iKind = 0;
    M3DXVector3 m_vStand{0, 0, 0};
    M3DXVector3 m_vAim{0, 0, 0};
    int32_t m_iAim = 0;
    int32_t m_iBaseAim = 0;
    int8_t m_bCornerSide = 0;
};

// State 21: the thrower on the touch line, turned by a human within the pitch side, throws after the
// wind-up (or a human's gauge result): a short step, the release as a pass at the throw clip's key
// frame (once), complete at the clip's end.
class CPlayerState_ThrowIn final : public CSetPieceTakerState {
public:
    static constexpr int kReadyBehavior = 174;
    static constexpr int kThrowBehavior = 175;
    static constexpr int kHumanLimitFrames = 600;

    int GetState() const override { return PS_THROW_IN; }
    void Initialize(CPlayer* player) override;
    void Start(void* param) override;
    void Update() override;

    bool IsAiming() const { return m_bAiming != 0; }
    bool IsNearSide() const { return m_bNearSide != 0; }
    bool HasReleased() const { return m_bReleased != 0; }
    int GetReadyFrames() const { return m_iReadyFrames; }
    const M3DXVector3& GetSpot() const { return m_vSpot; }

private:
    void StartAction();
    void Bound();
    CPlayer* LocateReceiver();
    void SendBallOut();

    int32_t m_iReceiverIndex = -1;
    M3DXVector3 m_vSpot{0, 0, 0};
    int8_t m_bNearSide = 0;
    int8_t m_bAiming = 0;
    int8_t m_bReleased = 0;
    int32_t m_iThrowFrames = 1;
    int32_t m_iReadyFrames = 0;
};

