// The states of the footballer with the ball at his feet: the turning touch (TurnOnWithBall), the run
// with the ball (RunToWithBall) and the short pass (ShortPass). Made by CreatePlayerState.
#pragma once

#include "match/KeyFrameInfo.h"
#include "match/behaviour/PlayerCommand.h"

#include "engine/math/Vector.h"

#include <cstdint>

class CInput;

// State 7. One turning touch: moves to the contact, turns step by step, plays the ball ahead at the
// contact frame by the kind of turn, then hands back to the state in its record (Wait without one).
class CPlayerState_TurnOnWithBall final : public CPlayerState {
public:
    int GetState() const override { return PS_TURN_ON_WITH_BALL; }
    void Start(void* param) override;
    void Update() override;

    // The facing part-way through the turn: start angle + (target - start) / end frame x current frame,
    // the difference taken as plain numbers, kept to 16 bits.
    int GetCurrentDegree() const;
    int GetCurrentDir() const;
    // The clip clock has passed half of the key frame's time (a presser then reads GetCurrentDir).
    bool IsPastHalf() const { return 2 * m_iElapsed >= 50 * m_key.keyFrame; }
    // Plays the ball toward the base point plus distance (times percent / 100 when percent > 0) along
    // the steering; nothing while the ball is captured.
    void SendBallReflect(int distance, int percent, int friction, int last);
    void SendBallReflect_ForOverHead(int distance, int height);
    void UpdatePlayerChaseBallSpeedAfterKick();
    void FollowBall();
    bool CheckInteruptByAction() const { return false; }

    // The dribbling factor X (60-80 at the default influence) and technique factor F of a player.
    static int DribbleFactor(const CPlayer& p);
    static float TechniqueFactor(const CPlayer& p);
    // The touch distance of behaviour b before the percent (0 for behaviours without a distance).
    int TouchDistance(int b, int x, float f) const;

    bool IsTouched() const { return m_bTouched != 0; }
    int GetEndFrame() const { return m_iEndFrame; }
    int GetTargetDegree() const { return m_iTargetDegree; }
    int GetDirection() const { return m_iDir; }
    const M3DXVector3& GetApproach() const { return m_vApproach; }

private:
    // Steering: along the target angle with a controller, else along the direction.
    M3DXVector3 Steer(int len) const;
    void Touch();
    void MoveAfterTouch();
    bool End();
    void FillHumanTurnRecord();

    int8_t m_bTouched = 0;
    int8_t m_bCarryOn = 0;
    int8_t m_nSteadyHold = 0;
    int32_t m_iBehavior = 0;
    int32_t m_iDir = 0;
    int32_t m_iTargetDegree = 0;
    int32_t m_iTurnSteps = 0;
    int32_t m_iAngleOffset = 0;
    M3DXVector3 m_vContact{0, 0, 0};
    int32_t m_iLowHeight = 0;
    int32_t m_iHighHeight = 0;
    _PlayerKeyFrameInfo m_key{};
    int8_t m_bFake = 0;
    int32_t m_iNextState = 0;
    int32_t m_iCurFrame = 0;
    int8_t m_bComputer = 0;
    int32_t m_iStartSpeed = 0;
    int32_t m_iEndFrame = 0;
    int32_t m_iElapsed = 0;
    int32_t m_iStartDir = 0;
    M3DXVector3 m_vApproach{0, 0, 0};
    int32_t m_iStartHeading = 0;
    int32_t m_iTurnAngle = 0;
    int8_t m_bBallBase = 0;
    // The record's feint flag as it stood at the touch (the touch clears the flag itself).
    int8_t m_bFeintTouch = 0;
};

// State 8. Runs after the ball, playing a dribble touch each time he catches up with it; hands over to
// a turn with the ball, a turn to a runaway ball or a trap.
class CPlayerState_RunToWithBall final : public CPlayerState {
public:
    int GetState() const override { return PS_RUN_TO_WITH_BALL; }
    void Start(void* param) override;
    void Update() override;
    void ResumeState() override;

    void ModifyDestination(const M3DXVector3* dest) { m_vDest = *dest; }
    // One dribble touch toward the angle (or the direction when angle is -1); only in open play.
    void SendBallDribble(int dir, signed char fast, signed char unused, int degree);
    bool IsFastRunAllowed();
    bool IsStaminaEnough() const { return true; }
    void DoRunToBall();
    bool CheckNeedTurnWithBall();
    bool CheckNeedTurnToBall();
    bool CheckInAirAction();
    int GetInputDirection() const;

    // The touch power of a normal and a fast touch for the player's stats (before the velocity scaling).
    static int NormalTouchPower(const CPlayer& p);
    static int FastTouchPower(const CPlayer& p);

    bool IsFastRun() const { return m_bFastRun != 0; }
    int GetKickType() const { return m_iKickType; }
    const M3DXVector3& GetDest() const { return m_vDest; }

private:
    // The wanted direction (-1 none) and analogue angle (-1 none).
    void WantedDirection(int& dir, int& degree);
    bool IsOpenPlay() const;
    bool StartTurnWithBall(int dir, int degree, int targetArg, bool pause);
    bool DribbleWantsFastRun() const;

    CInput* m_pInput = nullptr;
    int8_t m_bFastRun = 0;
    M3DXVector3 m_vDest{0, 0, 0};
    int32_t m_iKickType = 0;
    int8_t m_bActionDone = 0;
};

// State 11. A ground, one-touch, heel, volleyed or headed pass: approach, contact in the key-frame
// window, follow-through, complete at the end frame.
class CPlayerState_ShortPass final : public CPlayerState {
public:
    // A fast kick from a standing ball moves the body at most this far before the contact.
    static constexpr int kFastStandApproach = 550;
    // A receiver this far behind the passer (along his side's attack) makes a backward pass.
    static constexpr int kBackwardPass = 5120;

    int GetState() const override { return PS_SHORT_PASS; }
    void Start(void* param) override;
    void Update() override;
    // Tries the contact; 1 when the ball was kicked this tick.
    int UpdateCollideWithBall();

    bool IsKicked() const { return m_bKicked != 0; }
    int GetEndFrame() const { return m_iEndFrame; }
    int GetClock() const { return m_iClock; }
    const M3DXVector3& GetApproachPerFrame() const { return m_vApproach; }
    const M3DXVector3& GetTarget() const { return m_vTarget; }
    CPlayer* GetReceiver() const { return m_pReceiver; }

private:
    void UpdateSpeedAfterKeyFrame();
    void CheckOneTwoPass();
    void PlayCommentary(int stateBefore, bool wall, const M3DXVector3& kickPoint, CPlayer* passer, CPlayer* wallOf);

    int8_t m_bKicked = 0;
    int8_t m_bOneTwoDone = 0;
    int32_t m_iCurFrame = 0;
    int32_t m_iEndFrame = 0;
    int32_t m_iClock = 0;
    M3DXVector3 m_vApproach{0, 0, 0};
    _PlayerKeyFrameInfo m_key{};
    int32_t m_iBehavior = 0;
    int32_t m_iDir = 0;
    int32_t m_iTurnSteps = 0;
    M3DXVector3 m_vContact{0, 0, 0};
    int32_t m_iLowHeight = 0;
    int32_t m_iHighHeight = 0;
    M3DXVector3 m_vTarget{0, 0, 0};
    int8_t m_bOneTwoReturn = 0;
    CPlayer* m_pReceiver = nullptr;
    int8_t m_bFake = 0;
    uint16_t m_nStartFacing = 0;
    int32_t m_iTurnAmount = 0;
    int32_t m_iMatchStateAtStart = 0;
};
