// The DribbleSide state: the sideways shuffle with the ball, its touches at the clip's key frame, the
// human's way out into a turn with the ball, and the quarter turn that ends it.
#include "match/behaviour/PlayerSkillStates.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/behaviour/PlayerBallStates.h"

#include "core/Assert.h"
#include "engine/math/VectorHelper.h"

namespace {

// The side-dribble clip; behaviour 78 plays it mirrored, 79 as it is.
constexpr PLAYER_ACTION kSideClip = 48;
constexpr int kLeftBehavior = 78;
constexpr int kRightBehavior = 79;
// The finishing quarter turns with the ball, after a left or a right shuffle.
constexpr int kEndTurnLeft = 45;
constexpr int kEndTurnRight = 44;
// The dribble codes of the get-ball choice that turn a side-on carrier to the front.
constexpr int kSideToFrontLeft = 5;
constexpr int kSideToFrontRight = 6;

// The mask wraps any direction into 0-15, so callers may pass sums that run past either end.
M3DXVector3 DribbleSideAlong(int len, int dir) { return CVectorHelper::Vec3FromDirAndLen(len, dir & 15); }

// Without a scene the count is 0, which makes the end frame -1 and every update a cycle's end.
int FramesOf(IMatchScene* scene, PLAYER_ACTION action) { return scene ? scene->GetActionFrameCount(action) : 0; }

} // namespace

void CPlayerState_DribbleSide::Initialize(CPlayer* player) {
    CPlayerState::Initialize(player);
    m_get = _PlayerGetBallParam{};
}

// Also refreshes the stored controller pointer, which may become null here.
int CPlayerState_DribbleSide::GetInputDirection() {
    m_pController = m_pPlayer->GetInput();
    return m_pController ? m_pController->GetDirectionCache() : -1;
}

// Start must have set the side direction, the end frame and the key frame record first: the target
// and the travel time are computed from them. speed counts only when roll is set.
void CPlayerState_DribbleSide::SendBallReflect(int distance, int speed, signed char roll) {
    if (!m_pBall)
        return;
    const CPlayer& p = *m_pPlayer;
    M3DXVector3 to = M3DXVector3(p.m_vPos.x, 0, p.m_vPos.z) + DribbleSideAlong(distance, m_iSideDir);
    if (roll) {
        m_pBall->SetBallOutTo(FBS_REFLECT, to.x, to.z, speed, 0, 0, 0, -1, -1);
        return;
    }
    // The reach is added along his own direction, not along the side, so the ball travels beside
    // his path and stays in front of him.
    to = to + DribbleSideAlong(m_get.keyFrame.reach, p.m_nDir);
    m_pBall->SetBallOutTo(FBS_REFLECT, to.x, to.z, 0, 0, m_iEndFrame - 1, 0, -1, -1);
}

void CPlayerState_DribbleSide::Start(void* param) {
    CPlayerState::Start(param);
    CPlayer& p = *m_pPlayer;
    const _State_Param_DribbleSide* r = Orders::StateParam<PS_DRIBBLE_SIDE>(param);
    ELEVEN_ASSERT(r, "a side dribble starts with its record");
    if (!r) {
        SetComplete(true);
        return;
    }
    m_iCurFrame = m_iElapsed = m_iPrevFrame = 0;
    m_iStep = 1;
    m_bLeft = r->bLeft ? 1 : 0;
    m_pController = p.GetInput();
    m_iEndFrame = FramesOf(m_pAnimManager, kSideClip) - 1;
    const int b = m_bLeft ? kLeftBehavior : kRightBehavior;
    m_get = _PlayerGetBallParam{};
    m_get.keyFrame = p.GetKeyFrameInfoOf(b);
    p.SetBehavior(b, 1);
    // A quarter turn is 4 of the 16 directions. From direction 2 a left shuffle gives -2, wrapped
    // to 14; from 14 a right one gives 18, wrapped to 2.
    m_iSideDir = (p.m_nDir + (m_bLeft ? -4 : 4)) & 15;

    const int low = p.GetRunLowSpeed();
    // The halving is done first, in whole frames: an end frame of 21 at a low speed of 60 sends
    // the ball 600 along the side.
    SendBallReflect(m_iEndFrame / 2 * low, low, 0);

    const int contact = m_get.keyFrame.keyFrame;
    if (p.CheckCanCollideBallInFuture(&m_get, 0)) {
        // The time to contact is kept in tenths of a frame, at least 1 so that the division below
        // is valid. With 7.5 frames m is 75, and a contact 600 away gives a speed of 80.
        int m = static_cast<int>(p.GetAnimRealFrame(kSideClip, contact + 2) * 10);
        if (m < 1)
            m = 1;
        m_vVelocity = M3DXVector3(m_get.vContact.x * 10 / m, 0, m_get.vContact.z * 10 / m);
    } else {
        const float real = p.GetAnimRealFrame(kSideClip, contact);
        M3DXVector3 ball = m_pBall ? m_pBall->GetPosition() : p.m_vPos;
        if (m_pBall)
            m_pBall->GetFutureFramePos(real, &ball);
        // With no contact foreseen, the gap between the predicted ball and a point 1200 ahead of
        // him sets only the size of his speed, capped at what he already had; the course stays
        // along the side. A gap of 900 over 9 frames gives 100, cut to 80 if he was moving at 80.
        const M3DXVector3 foot = p.m_vPos + CVectorHelper::Vec3FromDegreeAndLen(1200, p.m_nFacing);
        const M3DXVector3 v(ball.x - foot.x, 0, ball.z - foot.z);
        int len = real > 0 ? static_cast<int>(v.Length() / real) : 0;
        const int now = p.m_vVelocity.Length();
        if (len > now)
            len = now;
        m_vVelocity = DribbleSideAlong(len, m_iSideDir);
    }
    p.m_vVelocity = m_vVelocity;
    p.m_nSpeed = m_vVelocity.Length();
}

// Special moves come first, then presets and kicks, then the pad. Step 4 shuts out the presets and
// kicks but still lets the pad turn him out.
bool CPlayerState_DribbleSide::Input() {
    CPlayer& p = *m_pPlayer;
    if (p.CheckSpecialDribbleInput())
        return true;
    if (p.GetBallOwner() == &p && m_iStep <= 3) {
        // A kick or action started here has replaced the shuffle: nothing more of it runs.
        if (p.HasCoachPresetAction()) {
            // A stored preset is his only action this tick: no turning out by the pad.
            return p.CheckCoachPresetAction();
        }
        if (p.CheckForInputAction())
            return true;
    }
    int d = -1;
    if (m_pController)
        d = m_iStep == 1 ? m_pController->GetHoldDirection() : GetInputDirection();
    const int b = p.GetBehavior();
    if (d < 0 || b == 48 || b == 229)
        return false;
    if (CVectorHelper::DirDiffAbsIn(1, d, m_iSideDir)) {
        // DribbleSideAlong the side: this cycle is the last; it never breaks into a turn.
        m_iStep = 4;
        return false;
    }
    // The ball is sent off before a turn is looked for, and keeps this course when none is found
    // and the shuffle goes on.
    SendBallReflect(4000, 0, 0);
    _PlayerGetBallParam g{};
    if (!p.GetPlayerGetBallAction(1, d, m_bLeft ? kSideToFrontLeft : kSideToFrontRight, &g))
        return false;
    SetComplete(true);
    _State_Param_TurnOnWithBall t = _State_Param_TurnOnWithBall::From(g, d);
    t.iTurnSteps = g.iTurnSteps;
    t.iAngleOffset = g.iAngleOffset;
    t.iResumeState = PS_RUN_TO_WITH_BALL;
    Orders::SetState<PS_TURN_ON_WITH_BALL>(p, t);
    return true;
}

// Acts only on the tick that reaches the key frame, at 50 ms a clip frame: key frame 6 is due at
// 300 ms. A missed or lost ball does not stop the clip; it only makes this cycle the last.
void CPlayerState_DribbleSide::Touch() {
    CPlayer& p = *m_pPlayer;
    const _PlayerKeyFrameInfo& k = m_get.keyFrame;
    if (!p.IsCanEnterKeyFrame(m_iElapsed, k.keyFrame * 50, p.GetTickTimeOffset(false)))
        return;
    if (p.GetBallOwner() == &p && p.CheckCanCollideBall(k.reach, (k.direction + p.m_nDir) & 15, k.minHeight,
                                                        k.maxHeight, 150, k.keyFrame, m_iElapsed)) {
        int speed = 0;
        // The third step pushes the ball well ahead and lets him run after it; the other steps
        // match the push to his walking pace over the cycle.
        if (m_iStep == 3) {
            SendBallReflect(4800, 0, 1);
            speed = p.GetRunSpeed();
        } else {
            speed = p.GetWalkSpeed();
            SendBallReflect(m_iEndFrame * speed, speed, 0);
        }
        p.m_nSpeed = speed;
        p.m_vVelocity = DribbleSideAlong(speed, m_iSideDir);
    } else {
        m_iStep = 4;
    }
}

// The end of a clip cycle: the next cycle, the finishing quarter turn, or the end. True when the state
// ended.
bool CPlayerState_DribbleSide::EndOfCycle() {
    CPlayer& p = *m_pPlayer;
    const _PlayerKeyFrameInfo& k = m_get.keyFrame;
    if (m_iStep <= 3) {
        ++m_iStep;
        m_iCurFrame = m_iElapsed = m_iPrevFrame = 0;
        M3DXVector3 ball = m_pBall ? m_pBall->GetPosition() : p.m_vPos;
        if (m_pBall)
            m_pBall->GetFutureFramePos(p.GetAnimRealFrame(kSideClip, k.keyFrame), &ball);
        // He is steered so that the point at his reach, not his body, meets the predicted ball.
        // This can lead off the side line until the next touch sets him straight.
        const M3DXVector3 reachPoint = p.m_vPos + DribbleSideAlong(k.reach, p.m_nDir);
        p.m_vVelocity =
            CVectorHelper::Vec3FromCoordinateAndLen(p.GetWalkSpeed(), ball.x - reachPoint.x, ball.z - reachPoint.z);
        return false;
    }
    const int b = p.GetBehavior();
    // The finish passes here twice: first the shuffle behaviour is swapped for the quarter turn,
    // then, with the turn's behaviour playing, this test fails and the state ends. A ball out of
    // reach skips the turn.
    if ((b == kLeftBehavior || b == kRightBehavior) &&
        p.CheckCanCollideBall(200, (k.direction + p.m_nDir) & 15, 0, 2000, 150, 1, -1)) {
        const int turn = m_bLeft ? kEndTurnLeft : kEndTurnRight;
        p.SetBehavior(turn, 1);
        m_iCurFrame = m_iElapsed = m_iPrevFrame = 0;
        SendBallReflect(7200, 0, 1);
        m_iEndFrame = FramesOf(m_pAnimManager, GetPlayerActionFromBehavior(turn)) - 1;
        return false;
    }
    p.m_nDir = static_cast<int16_t>(m_iSideDir);
    p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromDir(m_iSideDir));
    SetComplete(true);
    return true;
}

// Touch has to see the elapsed time before this tick is added. Losing the ball only stops the
// input; the state plays on to its cycle's end.
void CPlayerState_DribbleSide::Update() {
    CPlayer& p = *m_pPlayer;
    m_pController = p.GetInput();
    if (p.GetBallOwner() == &p && Input())
        return;
    Touch();
    const int b = p.GetBehavior();
    if (b == kEndTurnLeft || b == kEndTurnRight) {
        p.m_nSpeed = p.GetWalkSpeed();
        p.m_vVelocity = DribbleSideAlong(p.m_nSpeed, m_iSideDir);
    }
    m_iPrevFrame = m_iCurFrame;
    m_iElapsed += p.GetTickTimeOffset(true);
    // Frames are derived from the summed time so that no remainder is lost: ticks of 33 ms give
    // frames 0, 1, 1, 2.
    m_iCurFrame = m_iElapsed / 50;
    if (m_iCurFrame < m_iEndFrame)
        return;
    EndOfCycle();
}
