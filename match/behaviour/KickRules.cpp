// The pure rules of the long kicks (shot kind and power, aim spread, long-pass power, corner curl) and
// the approach clock the LongPass and Shoot states share.
#include "match/behaviour/PlayerKickStates.h"

#include "match/Ball.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/behaviour/PlayerBallStates.h"
#include "match/behaviour/PlayerStates.h"

#include "engine/math/VectorHelper.h"

namespace KickRules {

namespace {
int KickRulesClamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Max(int a, int b) { return a > b ? a : b; }
} // namespace

// The behaviour decides both the ball state and how much of the power counts. Behaviours 91 and 92
// use a third, held to 10..20, so 90 gives 20 and 20 gives 10. Behaviours 129 to 131 use half,
// held to 15..40. In the last case a player who is not active gets at least 28.
ShotKind ShotKindOf(int b, int power, bool active) {
    if (b == 102 || b == 233 || b == 132 || b == 133)
        return {FBS_LOBSHOOT, power};
    if (b == 91 || b == 92)
        return {FBS_SHOOT, KickRulesClamp(power / 3, 10, 20)};
    if (b >= 129 && b <= 131)
        return {FBS_SHOOT, KickRulesClamp(power / 2, 15, 40)};
    if (b >= 93 && b <= 98)
        return {FBS_SHOOT, power};
    return {FBS_SHOOT, active ? power : Max(power, 28)};
}

int AimFinishing(int finishing) { return Max(finishing, 60); }

// The bound shrinks from 4000 at finishing 60 or less to 0 at 99. A finishing of 80 gives 4000 -
// 80000 / 39 = 1949.
int HumanAimBound(int finishing) { return 4000 - (4000 * AimFinishing(finishing) - 240000) / 39; }

// The same slope idea, but it ends at 910 for finishing 99, so some spread remains.
int ComputerSpread(int finishing) { return 4096 - (3186 * AimFinishing(finishing) - 191160) / 39; }

// Turns the draw j into a range for the aim error. Below a the error is small and centred, a third
// of s either way. With s 900 and a 60, a j of 70 and positive z gives 450..900, while a j of 95
// gives -900..-450.
void AimErrorRange(int s, int a, int j, bool zPositive, int* lo, int* hi) {
    if (j < a) {
        *lo = -s / 3;
        *hi = s / 3;
        return;
    }
    // About three quarters of the draws from a up to 100 push the aim away from z 0, the rest push
    // it back across. For a 60 the outward band is 60 to 89.
    const bool pushOut = j < a + 3 * ((100 - a) / 4);
    if (pushOut == zPositive) {
        *lo = s / 2;
        *hi = s;
    } else {
        *lo = -s;
        *hi = -s / 2;
    }
}

// Subtracts a reach per behaviour from the ball's height h, with a floor on how low the body may
// go. For behaviour 116 an h of 3000 gives 250 and an h of 2000 gives 0. Behaviours 118, 119, 124
// and 125 do this for shots only, and otherwise keep y.
int ApproachHeight(int b, int h, int y, bool shot) {
    switch (b) {
    case 116:
    case 117: return Max(h - 2750, 0);
    case 118:
    case 119: return shot ? Max(h - 2200, 0) : y;
    case 114:
    case 115: return Max(h - 1600, -200);
    case 124: return shot ? Max(h - 4550, -1500) : y;
    case 125: return shot ? Max(h - 3150, -1000) : y;
    case 96: return Max(h - 5000, -500);
    case 97:
    case 98: return Max(h - 4600, -300);
    default: return y;
    }
}

// Kind 8 ignores the word, while kind 2 takes full power only when the word is 0.
int LongPassPower(int kind, int word) {
    if (kind == 8 || (kind == 2 && word == 0))
        return 100;
    return KickRulesClamp(word, 0, 100);
}

// A result above 100 falls back to 50; it is not capped at 100.
int GaugePower(int result) { return result > 100 ? 50 : (result < 0 ? 0 : result); }

// The sign follows side and the size grows with power up to 13 at 100. Division truncates toward
// 0, so power 50 gives 6 on either side.
int CornerCurl(int power, int side) { return side == 0 ? 0 : side * 13 * power / 100; }

int HumanCurlSide(int holdDir) { return holdDir == 12 ? 1 : (holdDir == 4 ? -1 : 0); }

int ComputerCurlSide(int draw) { return draw == 1 ? 1 : (draw == 0 ? -1 : 0); }

M3DXVector3 CurlTarget(const M3DXVector3& ball, const M3DXVector3& target, int m) {
    if (m == 0)
        return target;
    const M3DXVector3 v(target.x - ball.x, 0, target.z - ball.z);
    // A full circle is 65536 units, so an m of 13 gives 1290, roughly 7 degrees.
    const M3DXVector3 r = CVectorHelper::Vec3FromVecAndDegree(&v, m * 65535 / 660);
    return M3DXVector3(ball.x + r.x, target.y, ball.z + r.z);
}

} // namespace KickRules

void CKickClock::Start(CPlayer& p, int behaviour, const M3DXVector3& displacement, int turnSteps) {
    m_key = p.GetKeyFrameInfoOf(behaviour);
    const int action = m_key.action;
    // A speed coefficient that makes the real frames' tenfold below 1, or a key frame before the start
    // frame, would divide by 0 or turn the approach round: the divisor is at least 1.
    if (m_key.keyFrame > m_key.startFrame) {
        // The frame count is kept in tenths so that its fraction survives the integer division:
        // 4.5 real frames give 45, and a displacement of 900 becomes 9000 / 45 = 200 per frame.
        int m = static_cast<int>(10.0f * p.GetAnimRealFrame(action, m_key.keyFrame - m_key.startFrame));
        if (m < 1)
            m = 1;
        m_vApproach = M3DXVector3(10 * displacement.x / m, 10 * displacement.y / m, 10 * displacement.z / m);
    } else {
        // There are no frames before the contact, so the whole displacement becomes the velocity.
        m_vApproach = displacement;
    }
    const IMatchScene* scene = p.GetScene();
    const int frames = scene ? scene->GetActionFrameCount(action) : 0;
    m_iEndFrame = frames - m_key.startFrame - 2;

    // Must come before the facing is read below, because it may replace it with the angle reached
    // in an interrupted turn.
    CarryTurnFacing(p);
    m_nStartFacing = p.m_nFacing;
    // One turn step is a sixteenth of a circle, 4096 units.
    m_iTurnAmount = turnSteps * 4096;
    if (CFootBall* ball = p.GetBall())
        ball->m_iKickerFacing = p.m_nFacing;

    p.m_vVelocity = m_vApproach;
    p.m_nSpeed = m_vApproach.Length();
    p.m_fSpeed = static_cast<float>(p.m_nSpeed);
    // The clock counts 50 units per frame. It begins at the start frame, already advanced by one
    // tick.
    m_iClock = m_key.startFrame * 50 + p.GetTickTimeOffset(true);
    m_iCurFrame = m_iClock / 50;
}

// When the previous state was one of the two turns, the kick starts from that turn's current
// direction and angle, so the body does not jump. Each cast relies on GetPlayerState returning the
// object that belongs to the id asked for. After another state nothing changes.
void CKickClock::CarryTurnFacing(CPlayer& p) {
    if (p.GetPrevStateId() == PS_TURN_ON_WITH_BALL) {
        const auto* turn = static_cast<const CPlayerState_TurnOnWithBall*>(p.GetPlayerState(PS_TURN_ON_WITH_BALL));
        p.m_nDir = static_cast<int16_t>(turn->GetCurrentDir());
        p.m_nFacing = static_cast<uint16_t>(turn->GetCurrentDegree());
    } else if (p.GetPrevStateId() == PS_TURN_ON) {
        const auto* turn = static_cast<const CPlayerState_TurnOn*>(p.GetPlayerState(PS_TURN_ON));
        p.m_nDir = static_cast<int16_t>(turn->GetCurrentDir());
        p.m_nFacing = static_cast<uint16_t>(turn->GetCurrentDegree());
    }
}

bool CKickClock::InWindow(const CPlayer& p) const {
    // The key frame is multiplied by 50 to match the clock's units.
    return p.IsCanEnterKeyFrame(m_iClock, m_key.keyFrame * 50, p.GetTickTimeOffset(false));
}

// Moves the clock on by one tick and returns true once the end frame is reached.
bool CKickClock::Advance(CPlayer& p) {
    const int key = m_key.keyFrame;
    const int prevFrame = m_iCurFrame;
    m_iClock += p.GetTickTimeOffset(true);
    // The test uses the frame from before this tick, so the tick that reaches the key frame still
    // turns the body. With key 10 and a turn of 8192, clock 250 gives 4096. A key of 0 is excluded
    // because it would divide by 0, and the product is 64-bit to avoid overflow.
    if (prevFrame < key && key > 0)
        p.m_nFacing = static_cast<uint16_t>(m_nStartFacing + static_cast<int>(static_cast<int64_t>(m_iClock) *
                                                                                m_iTurnAmount / (key * 50)));
    m_iCurFrame = m_iClock / 50;
    return m_iCurFrame >= m_iEndFrame;
}

// Brings the height 200 closer to the ground per call from above or below, and snaps to 0 within
// 200 so it cannot swing past: 500, 300, 100, 0.
void CKickClock::SettleHeight(CPlayer& p) {
    if (p.m_vPos.y > 200)
        p.m_vPos.y -= 200;
    else if (p.m_vPos.y < -200)
        p.m_vPos.y += 200;
    else
        p.m_vPos.y = 0;
}

void CLongKickState::StartKick(const _BallActionHead& head, int8_t fake, bool shot) {
    CPlayer& p = *m_pPlayer;
    m_iBehavior = head.iBehavior;
    m_iDir = head.iDir & 15;
    m_iTurnSteps = head.iTurnSteps;
    m_vContact = head.vContact;
    m_iLowHeight = head.iLowHeight;
    m_iHighHeight = head.iHighHeight;
    m_bFake = fake;
    m_bFeintDone = 0;
    const int b = m_iBehavior;
    if (b == 100 || b == 238) {
        // These behaviours play the ball two steps to one side of the player's direction without
        // turning the body. The mask wraps the result, so direction 1 gives 15.
        m_iDir = (p.m_nDir - 2) & 15;
        m_iTurnSteps = 0;
    } else if (b == 101 || b == 237) {
        m_iDir = (p.m_nDir + 2) & 15;
        m_iTurnSteps = 0;
    }
    const _PlayerKeyFrameInfo key = p.GetKeyFrameInfoOf(b);
    M3DXVector3 approach = m_vContact;
    M3DXVector3 ballAt = m_pBall ? m_pBall->GetPosition() : M3DXVector3(0, 0, 0);
    // The contact height comes from where the ball will be at the key frame, not from where it is
    // now. Without a ball the height stays 0.
    if (m_pBall)
        m_pBall->GetFutureFramePos(p.GetAnimRealFrame(key.action, key.keyFrame), &ballAt);
    approach.y = KickRules::ApproachHeight(b, ballAt.y, approach.y, shot);
    // An opponent goes up with a header, a volley or an overhead kick at the ground point under it.
    if (CPlayer::IsAirAction(b)) {
        const M3DXVector3 under(p.m_vPos.x + approach.x, 0, p.m_vPos.z + approach.z);
        p.BeginDefendMeHigh(&under);
    }
    // A fake stays on the ground, overriding the height worked out above. It must be set before
    // the clock starts, since Start turns approach into the velocity.
    if (m_bFake)
        approach.y = 0;
    m_clock.Start(p, b, approach, m_iTurnSteps);
}

// For a feint, the ball is pushed along the kick direction by runs times the run speed, and the
// target is kept for RunOnAfterFeint. Other behaviours, or a missing ball, leave the feint flag as
// it was. The input cache is cleared either way.
void CLongKickState::PushFeint(int runs) {
    CPlayer& p = *m_pPlayer;
    p.TakeBall(false);
    if (IsFeint(m_iBehavior) && m_pBall) {
        const M3DXVector3 push = CVectorHelper::Vec3FromDirAndLen(runs * p.GetRunSpeed(), m_iDir);
        m_vFeintTarget = M3DXVector3(p.m_vPos.x + push.x, 0, p.m_vPos.z + push.z);
        m_pBall->SetBallOutTo(FBS_REFLECT, m_vFeintTarget.x, m_vFeintTarget.z, 0, 20, 0, 0, -1, -1);
        m_bFeintDone = 1;
    }
    p.ClearInputCache(1, 0);
}

// Sends the player running to the target PushFeint stored. It returns false and changes nothing
// unless the push really happened; true means the player has been given a new state.
bool CLongKickState::RunOnAfterFeint() {
    if (!IsFeint(m_iBehavior) || !m_bFeintDone)
        return false;
    _State_Param_RunToWithBall run{};
    run.iRunType = 1;
    run.vDest = m_vFeintTarget;
    Orders::SetState<PS_RUN_TO_WITH_BALL>(*m_pPlayer, run);
    return true;
}
