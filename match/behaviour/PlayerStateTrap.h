// The Trap state: a footballer's first touch on a moving ball (control, stop, take on the run, feint)
// and the rebound that sends the ball on ahead of him. Made by CreatePlayerState; started by the states
// that meet the ball.
#pragma once

#include "match/KeyFrameInfo.h"
#include "match/behaviour/PlayerCommand.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/Vector.h"

#include <cstdint>

namespace TrapRebound {

// The tuning variables the rebound reads.
enum : int {
    kTechniqueMin = 270,
    kTechniqueInfluence = 271,
    kCtl = 290,
    kCtlFric = 291,
    kCtlFar = 294,
    kCtlFarFric = 295,
    kCtlHigh = 296,
    kCtlHighFric = 297,
    kCtlHighJump = 298,
    kCtlHighJumpFric = 299,
};

// The ball sent on after a touch: SendBallReflect's first five arguments (direction -1 the player's own).
struct Kick {
    int distance = 0;
    int speed = 0;
    int direction = -1;
    int percent = -1;
    int friction = -1;
};

// How much further a weaker player lets the ball run: 1.0 at technique 100, rising as the technique
// falls to "TECHNIQUE_MIN" (below which, and below 60, it counts as that floor).
float TechniqueFactor(int technique);
// The rebound of behaviour b for technique factor F and ball speed L (the length of its velocity at the
// touch); humanDir is the controller's cached direction to use for behaviour 206, or -1.
Kick ForBehavior(int b, float F, int L, int humanDir);
// Whether behaviour b is one of the running receptions after which a human's player carries on in Inertia.
bool IsRunningReception(int b);

} // namespace TrapRebound

// State 5. Takes a _State_Param_Trap (a null record completes at once). Moves the player to his contact position, turns him by
// the record's steps up to the contact frame, touches the ball once in the key-frame window, and ends at
// the end frame in the state to resume (or Wait). A ball captured meanwhile ends it at once.
class CPlayerState_Trap final : public CPlayerState {
public:
    static constexpr int kWhatControlStream = 5045;

    int GetState() const override { return PS_TRAP; }
    void Start(void* param) override;
    void Update() override;

    // Sends the ball on as a rebound from the player's position: direction -1 his own; percent 1 or more
    // scales the distance, otherwise both distance and speed grow by a random share of up to twice the
    // missing technique; friction and last go to the ball's rebound unchanged.
    void SendBallReflect(int distance, int speed, int direction, int percent, int friction, int last);
    // The human's way out of a stop-the-ball control (behaviours 33 and 231).
    void UpdateBreakAction();

    bool IsTouched() const { return m_bTouched != 0; }
    int GetCurrentFrame() const { return m_iCurFrame; }
    int GetEndFrame() const { return m_iEndFrame; }
    int GetElapsed() const { return m_iElapsed; }
    const M3DXVector3& GetApproachVelocity() const { return m_vApproach; }
    const _State_Param_Trap& GetParam() const { return m_Param; }

private:
    // Divides each ground component (and the height when withHeight) by the real frames of the record's
    // clip for `frames`, in tenths: component * 10 / trunc(real * 10), the divisor at least 1.
    M3DXVector3 ApproachOver(const M3DXVector3& v, int frames, bool withHeight) const;
    void Touch();
    void Move();

    int8_t m_bTouched = 0;
    int32_t m_iCurFrame = 0;
    int32_t m_iEndFrame = 0;
    int32_t m_iElapsed = 0;
    M3DXVector3 m_vApproach{0, 0, 0};
    _PlayerKeyFrameInfo m_KeyFrame{};
    _State_Param_Trap m_Param{};
    int32_t m_iStartFacing = 0;
    int32_t m_iTurnAngle = 0;
};
