// The skill moves of the footballer with the ball: the crossing step-over, the flip-flap, the roulette
// and the drag-back (SpecialDribble, state 14). Made by CreatePlayerState.
#pragma once

#include "match/behaviour/PlayerCommand.h"

#include "engine/math/Vector.h"

#include <cstdint>

// State 14. One pass of the move's clip, touching the ball at the move's fixed moments; a human may
// steer out of the crossing and of the drag-back after frame 11 into a turn with the ball, and a
// flip-flap whose second touch was made carries on in RunToWithBall.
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
