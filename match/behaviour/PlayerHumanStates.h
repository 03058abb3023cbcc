// The two states the human-control command leans on: RunOn (a free run in a direction, not to a point)
// and Inertia (the ball holder lets the ball run on and follows it). Made by CreatePlayerState.
#pragma once

#include "match/behaviour/PlayerCommand.h"

#include "engine/math/Vector.h"

#include <cstdint>

// State 3. Chooses the run's behaviour and speed once at Start (run, sprint, side step, backward run),
// turns the run direction smoothly, looks for ball actions on the way, completes at the run clip's end
// (or its middle once a human lets go of the pad) and keeps the player on the pitch, away from the ball
// at an opponents' set piece and out of the penalty area at a penalty. Takes a _State_Param_RunOn (null:
// only the run direction is reset to his facing).
class CPlayerState_RunOn final : public CPlayerState {
public:
    // Behaviours it sets.
    static constexpr int kRun = 2;
    static constexpr int kSprint = 3;
    static constexpr int kStepLeft = 11;
    static constexpr int kStepRight = 12;
    static constexpr int kStepBackward = 14;
    static constexpr int kRunBackward = 15;
    // The career hero's ask-for-the-ball sprints, and how near the ball he must be for them.
    static constexpr int kAskBall = 252;
    static constexpr int kAskBallSide = 253;
    static constexpr int kAskBallReach = 92160;
    // The smooth turn's step per update: 0.17257284 radians.
    static constexpr float kTurnStep = 0.17257284f;
    // Limits of where he may stand, and the distance kept from the ball at an opponents' set piece.
    static constexpr int kLimitX = 137728;
    static constexpr int kLimitZ = 88576;
    static constexpr int kSetPieceDistance = 22400;
    static constexpr int kPenaltyAreaX = 92160;

    int GetState() const override { return PS_RUN_ON; }
    void Start(void* param) override;
    void Update() override;
    // The base; completing also drops the controller's pending keys.
    void SetComplete(bool complete) override;

    int GetEndFrame() const { return m_iEndFrame; }
    int GetRunDirTarget() const { return m_iDir; }
    bool IsSprint() const { return m_bSprint != 0; }
    bool IsTurning() const { return m_bTurning != 0; }
    const M3DXVector3& GetRunDir() const { return m_vRunDir; }
    const M3DXVector3& GetRun() const { return m_vRun; }

    // On the ball's line: he stands before its start (speed and velocity are zeroed). False otherwise.
    bool LimitMovement();
    // An opponents' set piece is on and he stands within 22400 of the ball.
    bool CheckWhetherNotNearBall() const;
    void CheckRunOnRange();
    void CheckOutOfForbiddenWhenPenalty();

private:
    // True when the ask-for-the-ball behaviour was set (the career hero's touch).
    bool UpdateAskBallAnimation();
    void UpdateDirection();
    // Step 3 of the update: true when the tick stops here.
    bool BallActions();

    int32_t m_iPadDir = -1;
    int32_t m_iEndFrame = 0;
    M3DXVector3 m_vRunDir{0, 0, 0};
    int8_t m_bTurning = 0;
    int32_t m_iDir = -1;
    int32_t m_iDegree = -1;
    M3DXVector3 m_vRun{0, 0, 0};
    int8_t m_bSprint = 0;
    int8_t m_bOnBallLine = 0;
    M3DXVector3 m_vLineA{0, 0, 0};
    M3DXVector3 m_vLineB{0, 0, 0};
};

// State 6. At Start one push of the ball ahead (8500 faster than run speed, else 5500; none while a kick
// is being charged or when he does not hold the ball) and a following speed; then each tick the
// human's actions, or he follows the ball and stays 1000 short of it. Ends in Wait once he no longer
// holds the ball. Takes no record.
class CPlayerState_Inertia final : public CPlayerState {
public:
    static constexpr int kPushFast = 8500;
    static constexpr int kPushSlow = 5500;
    static constexpr int kKeepBack = 1000;
    // The pad in his facing with the ball nearer than this dribbles on.
    static constexpr int kDribbleReach = 1799;
    // The slowing-down clip (PLAYER_ACTION) and behaviours it sets.
    static constexpr int kSlowAction = 12;
    static constexpr int kRun = 2;
    static constexpr int kFastWithBall = 5;
    static constexpr int kSlowDown = 17;

    int GetState() const override { return PS_INERTIA; }
    void Initialize(CPlayer* player) override;
    void Start(void* param) override;
    void Update() override;
    // The push of the ball ahead along his facing.
    void SendBallDribble();

    int GetFrames() const { return m_iFrames; }
    int GetStartDegree() const { return m_iStartDegree; }

private:
    // The follow velocity: length s toward the ball, kept 1000 short of it.
    int KeepShort(int s) const;

    int32_t m_iFrames = 0;
    int32_t m_iElapsedMs = 0;
    int32_t m_iDecFrames = 0;
    int32_t m_iStartDegree = -1;
};
