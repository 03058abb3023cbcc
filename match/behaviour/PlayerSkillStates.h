// The footballer's own ways of carrying the ball: the sideways shuffle (DribbleSide, state 9) and the
// skill moves, the crossing step-over, the flip-flap, the roulette and the drag-back (SpecialDribble,
// state 14). Made by CreatePlayerState.
#pragma once

#include "match/behaviour/PlayerCommand.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/Vector.h"

#include <cstdint>

// State 14. One pass of the move's clip, touching the ball at the move's fixed moments; a human may
// steer out of the crossing and of the drag-back after frame 11 into a turn with the ball, and a
// flip-flap whose second touch was made carries on in RunToWithBall.
class CInput;

// State 9. The carrier shuffles sideways, 90 degrees to his facing, pushing the ball along with up to
// three cycles of the side-dribble clip, and ends with a quarter turn with the ball when it is at his
// feet. A human can break out into a turn with the ball with the pad, or make the cycle the last by
// holding the pad along the side.
class CPlayerState_DribbleSide final : public CPlayerState {
public:
    int GetState() const override { return PS_DRIBBLE_SIDE; }
    void Initialize(CPlayer* player) override;
    void Start(void* param) override;
    void Update() override;
    // The controller's cached direction (0-15), -1 without a controller or a cached direction.
    int GetInputDirection();
    // roll set: the ball rolls out distance along the side and stops there (at speed, which every
    // caller leaves 0). roll clear: it goes distance along the side and the key frame's reach ahead,
    // evenly over the cycle's frames.
    void SendBallReflect(int distance, int speed, signed char roll);

    int GetStep() const { return m_iStep; }
    int GetSideDir() const { return m_iSideDir; }
    int GetEndFrame() const { return m_iEndFrame; }

private:
    // Step 2 of a tick: the human's buttons and pad; true when the state was left.
    bool Input();
    void Touch();
    bool EndOfCycle();

    CInput* m_pController = nullptr;
    int32_t m_iSideDir = 0;
    int32_t m_iStep = 1;
    int32_t m_iEndFrame = 0;
    int32_t m_iCurFrame = 0;
    int32_t m_iElapsed = 0;
    int32_t m_iPrevFrame = 0;
    int8_t m_bLeft = 0;
    M3DXVector3 m_vVelocity{0, 0, 0};
    _PlayerGetBallParam m_get{};
};

class CPlayerState_SpecialDribble final : public CPlayerState {
public:
    int GetState() const override { return PS_SPECIAL_DRIBBLE; }
    void Start(void* param) override;
    void Update() override;
    // Whether the ball is his to touch (nobody else owns it) and within reach along direction.
    bool CheckCanTouchBall(int reach, int direction);
    // Rolls the ball to dest, arriving with endSpeed.
    void SendBallToDest(const M3DXVector3& dest, int endSpeed);

    int GetEndFrame() const { return m_iEndFrame; }
    int GetElapsed() const { return m_iElapsed; }
    bool WillPassOn() const { return m_bPassOn != 0; }
    const M3DXVector3& GetBallDest() const { return m_vBallDest; }

private:
    bool Steer(int w);
    void KickAhead();
    void FlipFlap(int s);
    void Roulette();
    void DragBack();
    bool At(int ms) const;

    int8_t m_bPassOn = 0;
    M3DXVector3 m_vBallDest{0, 0, 0};
    int32_t m_iEndFrame = 0;
    int32_t m_iCurFrame = 0;
    int32_t m_iElapsed = 0;
    int32_t m_iPrevFrame = 0;
    int32_t m_iBehavior = 0;
    int8_t m_bSide = 0;
    M3DXVector3 m_vContact{0, 0, 0};
    int8_t m_bFlipTouch[2] = {};
    int8_t m_bRouletteTouch[3] = {};
};
