// The Trap state and its rebound table: approach, turn, the touch in the key-frame window and the ball
// sent on. Used by every footballer through his state table.
#include "match/behaviour/PlayerStateTrap.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Input.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/behaviour/ReceiveLinks.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

#include <cmath>

namespace TrapRebound {

namespace {

// Falls back to the table's default until the variables are loaded, so the rebound has usable
// numbers either way.
int TrapTuning(int i) { return VarsManager::isInited() ? VarsManager::m_Vars[i].value : kVarTable[i].def; }

int TrapScaled(float F, int base) { return static_cast<int>(F * static_cast<float>(base)); }

} // namespace

// The missing technique is taken as a share of the range above the minimum, and the influence is
// in tenths of a percent. With a minimum of 60 and an influence of 50, technique 80 gives 20 / 40
// * 5 = 2.5 percent, a factor of 1.025.
float TechniqueFactor(int technique) {
    int t = technique;
    if (t <= 59)
        t = 60;
    const int tmin = TrapTuning(kTechniqueMin);
    if (t < tmin)
        t = tmin;
    // The table bounds the minimum to 0-99, so the divisor is at least 1.
    const int span = 100 - tmin > 0 ? 100 - tmin : 1;
    const float influence = static_cast<float>(TrapTuning(kTechniqueInfluence));
    return (100.0f + static_cast<float>(100 - t) / static_cast<float>(span) * influence / 10.0f) / 100.0f;
}

// The plain controls scale their distance by F and carry a tuned percent and friction. The rest
// leave percent at -1, which makes SendBallReflect add its random spread instead.
Kick ForBehavior(int b, float F, int L, int humanDir) {
    Kick k;
    switch (b) {
    case 28:
    case 235:
        k = {TrapScaled(F, 1000), 0, -1, TrapTuning(kCtl), TrapTuning(kCtlFric)};
        break;
    case 29:
    case 236:
        k = {TrapScaled(F, 2400), 0, -1, TrapTuning(kCtl), TrapTuning(kCtlFric)};
        break;
    case 30:
        k = {TrapScaled(F, 1800), 0, -1, TrapTuning(kCtlHigh), TrapTuning(kCtlHighFric)};
        break;
    case 31:
        k = {TrapScaled(F, 2400), 0, -1, TrapTuning(kCtlHighJump), TrapTuning(kCtlHighJumpFric)};
        break;
    case 214:
    case 215:
        k = {TrapScaled(F, 1000), 0, -1, TrapTuning(kCtlFar), TrapTuning(kCtlFarFric)};
        break;
    case 32:
    case 230: k = {2400, 100, -1, -1, -1}; break;
    case 35:
    case 36:
    case 73:
    case 76:
    case 77:
    case 208: k = {4800, 0, -1, -1, -1}; break;
    case 72:
    case 75:
    case 207: k = {6000, 0, -1, -1, -1}; break;
    case 204:
    case 205: k = {7200, 0, -1, -1, -1}; break;
    // A humanDir of -1 passes straight through and means the player's own direction.
    case 206: k = {3600, 0, humanDir, -1, -1}; break;
    default: {
        // A quarter of the ball's speed is held between 100 and 400 and then halved: a speed of
        // 1000 gives 250 and a kick of 125, while 2000 is cut to 400 and gives 200. Behaviours 33
        // and 231 get 50 whatever the speed.
        int s = L / 4;
        s = s < 100 ? 100 : (s > 400 ? 400 : s);
        if (b == 33 || b == 231)
            s = 100;
        k = {1600, s / 2, -1, -1, -1};
        break;
    }
    }
    return k;
}

bool IsRunningReception(int b) {
    switch (b) {
    case 2:
    case 3:
    case 35:
    case 36:
    case 72:
    case 73:
    case 75:
    case 76:
    case 204:
    case 205:
    case 206:
    case 207:
    case 208: return true;
    default: return false;
    }
}

} // namespace TrapRebound

namespace {

// The behaviours after whose touch (made or missed) the player stops.
bool StopsAtTouch(int b) {
    switch (b) {
    case 28:
    case 30:
    case 31:
    case 32:
    case 34:
    case 204:
    case 205:
    case 207:
    case 214:
    case 215:
    case 230:
    case 232:
    case 235: return true;
    default: return false;
    }
}

// Move sends these on along the record's final direction, not along the facing reached by the
// turn.
bool CarriesOnWalking(int b) {
    return b == 72 || b == 73 || b == 75 || b == 76 || b == 77 || (b >= 204 && b <= 208);
}

IMatchSound* TrapSoundOf(const CFootBall* ball) {
    return ball && ball->m_pAIManager ? ball->m_pAIManager->Services().sound : nullptr;
}

} // namespace

M3DXVector3 CPlayerState_Trap::ApproachOver(const M3DXVector3& v, int frames, bool withHeight) const {
    // Tenths keep the fraction of the clip time: 4.37 real frames give 43, so an offset of 860
    // becomes 860 * 10 / 43 = 200 a frame.
    const float real = ReceiveLinks::RealFrames(*m_pPlayer, m_KeyFrame.action, frames);
    int div = static_cast<int>(real * 10.0f);
    if (div < 1)
        div = 1;
    return {v.x * 10 / div, withHeight ? v.y * 10 / div : 0, v.z * 10 / div};
}

void CPlayerState_Trap::Start(void* param) {
    CPlayerState::Start(param);
    CPlayer& p = *m_pPlayer;
    const auto* record = Orders::StateParam<PS_TRAP>(param);
    if (!record) {
        // Nothing to meet: done before it starts.
        m_bTouched = 0;
        SetComplete(true);
        return;
    }
    // The record is copied because Start and Touch go on to change the contact and the feint flag;
    // those changes stay in this state's own copy.
    m_Param = *record;
    _BallActionHead& h = m_Param.head;
    m_KeyFrame = ReceiveLinks::KeyFrameOf(p, h.iBehavior);

    h.vContact.y = 0;
    // A turn step is 4096 angle units, so 4 steps make 16384, a quarter turn. The starting facing
    // is kept beside it because Update works out the turn from that fixed point.
    m_iTurnAngle = h.iTurnSteps * 4096;
    m_iStartFacing = p.m_nFacing;

    const int frameCount = m_pAnimManager ? m_pAnimManager->GetActionFrameCount(m_KeyFrame.action) : 0;
    const int contact = m_KeyFrame.keyFrame;
    const int b = h.iBehavior;
    if (b == 207) {
        m_vApproach = ApproachOver(h.vContact, m_KeyFrame.extraFrame + 1, false);
        m_iEndFrame = frameCount - 2;
    } else if (b == 28 || b == 235) {
        // These two controls cover half the way to the contact point and leave the rest to the
        // ball, with one frame more than the contact frame to do it in.
        h.vContact.x /= 2;
        h.vContact.z /= 2;
        m_vApproach = ApproachOver(h.vContact, contact + 1, true);
        m_iEndFrame = frameCount - 2;
    } else {
        if (m_KeyFrame.behavior == 31) {
            M3DXVector3 at{0, 0, 0};
            if (m_pBall)
                m_pBall->GetFutureFramePos(ReceiveLinks::RealFrames(p, m_KeyFrame.action, contact), &at);
            // The jump height is the ball's predicted height at the contact less 4400, and no
            // lower than -200: a ball at 5600 gives 1200, one at 3000 gives -200.
            h.vContact.y = at.y - 4400 < -200 ? -200 : at.y - 4400;
        }
        // A feint meets no ball in the air. A high ball the attacking side brings down draws the
        // nearest defender up for a header (not a ground ball: nobody jumps at that).
        if (m_Param.bFake) {
            h.vContact.y = 0;
        } else if (m_KeyFrame.behavior == 31 && p.GetTeam() && p.GetTeam()->m_possessionState == 1) {
            const M3DXVector3 under(p.m_vPos.x + h.vContact.x, 0, p.m_vPos.z + h.vContact.z);
            p.BeginDefendMeHigh(&under);
        }
        // A contact on frame 0 leaves no frames to spread the approach over, so the whole offset
        // becomes the velocity and the state ends at frame 1.
        if (contact < 1) {
            m_iEndFrame = 1;
            m_vApproach = h.vContact;
        } else {
            m_iEndFrame = frameCount - 2;
            m_vApproach = ApproachOver(h.vContact, contact, true);
        }
    }

    m_bTouched = 0;
    // The clip may begin partway in, so the frame and the millisecond clock start from the same
    // start frame at 50 ms a frame.
    m_iCurFrame = m_KeyFrame.startFrame;
    m_iElapsed = m_KeyFrame.startFrame * 50;
    p.m_vVelocity = m_vApproach;
    p.m_nSpeed = m_vApproach.Length();
    p.SetBehavior(b, 1);
    m_iElapsed += p.GetTickTimeOffset(true);
    ReceiveLinks::ClearGauge(p);
}

// Each tick checks for a captured ball or a repositioning, then the way out, the touch, the
// movement and the turn, and last the end. Touch comes before Move so that the movement after
// contact can start in the same tick.
void CPlayerState_Trap::Update() {
    CPlayer& p = *m_pPlayer;
    if ((m_pBall && m_pBall->GetCapture()) || p.GetMatchState() == MS_REPOSITION) {
        p.SetBehavior(0, 1);
        p.m_nSpeed = 0;
        p.m_vVelocity = M3DXVector3(0, 0, 0);
        SetComplete(true);
        p.SetState(PS_WAIT, nullptr);
        return;
    }
    const int b = m_Param.head.iBehavior;
    if (b == 33 || b == 231)
        UpdateBreakAction();

    // The flag is set by a hit, not by an attempt, so a miss can be tried again while the
    // key-frame window is still open.
    if (!m_bTouched && p.IsCanEnterKeyFrame(m_iElapsed, m_KeyFrame.keyFrame * 50, p.GetTickTimeOffset(false)))
        Touch();
    Move();

    const int before = m_iCurFrame;
    m_iElapsed += p.GetTickTimeOffset(true);
    if (before < m_KeyFrame.keyFrame) {
        // The facing is the start plus the share of the turn due by now, so rounding does not
        // build up. With a turn of 16384 and contact at frame 4, 100 of 200 ms gives 8192. The
        // mask wraps the sum into one full turn.
        const long long swept = static_cast<long long>(m_iTurnAngle) * m_iElapsed / (m_KeyFrame.keyFrame * 50);
        p.m_nFacing = static_cast<uint16_t>((m_iStartFacing + swept) & 0xFFFF);
        p.m_nDir = static_cast<int16_t>(CVectorHelper::DirFromDegree(p.m_nFacing));
    }
    m_iCurFrame = m_iElapsed / 50;

    // UpdateBreakAction may have completed this state and started a turn in the same tick; without
    // the IsComplete test that new state would be replaced by the resume state or Wait.
    if (m_iCurFrame >= m_iEndFrame && !IsComplete()) {
        // Snapping to the record's direction removes what rounding, or a last tick running past
        // the contact time, left in the turn.
        p.m_nDir = static_cast<int16_t>(m_Param.head.iDir & 15);
        p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromDir(p.m_nDir));
        p.m_nSpeed = 0;
        p.m_vVelocity = M3DXVector3(0, 0, 0);
        SetComplete(true);
        if (m_Param.iResumeState != 0)
            p.ResumeState(m_Param.iResumeState);
        else
            p.SetState(PS_WAIT, nullptr);
        p.ClearInputCache(0, 1);
    }
}

// Tests for contact and, on a hit, stops the player, takes the ball and sends it on with the kick
// that ForBehavior chooses. A miss leaves the ball alone, but the stop at the end still applies to
// the behaviours that have one.
void CPlayerState_Trap::Touch() {
    CPlayer& p = *m_pPlayer;
    const int b = m_Param.head.iBehavior;
    const int key = m_KeyFrame.keyFrame * 50;
    int reach = m_KeyFrame.reach;
    if (b == 206) {
        // The reach grows from 1200 over the clip's run-up to the contact.
        const int span = key - 100 > 0 ? key - 100 : 1;
        // With a full reach of 2400 and contact at 300 ms, the reach at 200 ms is 1200 * 100 / 200
        // + 1200 = 1800.
        reach = (reach - 1200) * (m_iElapsed - 100) / span + 1200;
    }
    // A ball that already names him as its expected toucher skips the collision test and counts as
    // a hit.
    const bool reserved = m_pBall && m_pBall->m_pExpectedToucher == &p;
    const bool hit = reserved || p.CheckCanCollideBall(reach, (m_KeyFrame.direction + p.m_nDir) & 15,
                                                       m_Param.head.iLowHeight, m_Param.head.iHighHeight, 150,
                                                       m_KeyFrame.keyFrame, m_iElapsed);
    if (hit) {
        // A feint that does meet the ball becomes a real touch.
        m_Param.bFake = 0;
        m_bTouched = 1;
        p.m_vVelocity = M3DXVector3(0, 0, 0);
        p.m_nSpeed = 0;
        p.TakeBall(true);
        // The speed and ball state have to be read before SendBallReflect, which gives the ball a
        // new motion.
        const int L = m_pBall ? m_pBall->m_vSpeed.Length() : 0;
        const int bs = m_pBall ? m_pBall->GetBallState() : FBS_REST;
        if ((bs == FBS_PASS || bs == FBS_LONGPASS || bs == FBS_LONGTHROUGHPASS) && (b == 35 || b == 30 || b == 31))
            if (IMatchSound* sound = TrapSoundOf(m_pBall))
                sound->PlayStream(kWhatControlStream);
        int humanDir = -1;
        if (b == 206 && p.GetInput()) {
            const int cached = ReceiveLinks::CachedDirection(p.GetInput());
            // The held direction counts only if it passes this test against his own with a limit
            // of 2; otherwise the ball goes his own way.
            if (cached >= 0 && CVectorHelper::DirDiffAbsIn(2, cached, p.m_nDir & 15))
                humanDir = cached;
        }
        const TrapRebound::Kick k =
            TrapRebound::ForBehavior(b, TrapRebound::TechniqueFactor(p.GetAbility(3)), L, humanDir);
        SendBallReflect(k.distance, k.speed, k.direction, k.percent, k.friction, -1);
    }
    if (StopsAtTouch(b) || p.GetBehavior() == 208) {
        p.m_vVelocity = M3DXVector3(0, 0, 0);
        p.m_nSpeed = 0;
    }
    // The training's stop-the-ball lesson (behaviours 34 and 232) moves on here once the training
    // scenes exist.
}

// Before the contact he keeps the approach velocity from Start until extraFrame, then stands and
// waits for the ball. From the contact frame on, the behaviour decides whether he runs, walks or
// stops.
void CPlayerState_Trap::Move() {
    CPlayer& p = *m_pPlayer;
    const int b = m_Param.head.iBehavior;
    if (m_iCurFrame < m_KeyFrame.keyFrame) {
        if (m_iCurFrame >= m_KeyFrame.extraFrame)
            p.m_vVelocity = M3DXVector3(0, 0, 0);
        return;
    }
    const auto along = [&p](int speed) {
        p.m_nSpeed = speed;
        p.m_vVelocity = CVectorHelper::Vec3FromDegreeAndLen(speed, p.m_nFacing);
    };
    if (b == 2) {
        along(p.GetRunSpeed());
    } else if (b == 3) {
        along(p.GetFastSpeed());
    } else if (b == 35 || b == 36) {
        along(p.GetWalkSpeed());
    } else if (CarriesOnWalking(b)) {
        p.m_nSpeed = p.GetWalkSpeed();
        p.m_vVelocity = CVectorHelper::Vec3FromDirAndLen(p.m_nSpeed, m_Param.head.iDir);
    } else {
        p.m_vVelocity = M3DXVector3(0, 0, 0);
        p.m_nSpeed = 0;
        if (b == 31) {
            // Back to the ground from a jump control.
            if (m_iCurFrame <= 11) {
                // The remaining height is shared over the frames left: 600 up at frame 9 gives 600
                // / 3 = 200 down a frame. The divisor is 1 at frame 11, and from frame 12 the
                // height is set to 0 directly.
                p.m_vVelocity.y = -p.m_vPos.y / (12 - m_iCurFrame);
                p.m_nSpeed = p.m_vVelocity.Length();
            } else {
                p.m_vPos.y = 0;
            }
        }
    }
}

void CPlayerState_Trap::SendBallReflect(int distance, int speed, int direction, int percent, int friction,
                                        int last) {
    CPlayer& p = *m_pPlayer;
    if (!m_pBall)
        return;
    const int dir = direction == -1 ? p.m_nDir & 15 : direction & 15;
    if (percent >= 1) {
        distance = static_cast<int>(static_cast<long long>(distance) * percent / 100);
    } else {
        const int technique = p.GetAbility(3);
        // Distance and speed have separate draws, so one can grow without the other. At technique
        // 70 a draw of 30 turns a distance of 4800 into 4800 + 4800 * 30 / 50 = 7680; a speed of 0
        // stays 0.
        const int r1 = Math::Random(0, 100 - technique);
        const int r2 = Math::Random(0, 100 - technique);
        distance += distance * r1 / 50;
        speed += speed * r2 / 50;
    }
    const M3DXVector3 target = p.m_vPos + CVectorHelper::Vec3FromDirAndLen(distance, dir);
    m_pBall->SetBallOutTo(FBS_REFLECT, target.x, target.z, speed, 0, 0, 0, friction, last);
}

// A ball owned by someone else ends the check. Otherwise a tackle command goes straight to the
// cached direction, while without one a coach preset or an input action is tried first.
void CPlayerState_Trap::UpdateBreakAction() {
    CPlayer& p = *m_pPlayer;
    const int cached = ReceiveLinks::CachedDirection(p.GetInput());
    const CPlayer* owner = p.GetBallOwner();
    if (owner && owner != &p)
        return;
    bool tryDirection = p.GetCommandId() == PC_TACKLE;
    if (!tryDirection) {
        if (p.HasCoachPresetAction()) {
            if (p.CheckCoachPresetAction())
                return;
        } else if (!p.CheckForInputAction()) {
            // The direction is used only when no input action was taken. With a coach preset
            // waiting, it is not used at all.
            tryDirection = true;
        }
    }
    if (tryDirection && cached >= 0) {
        // With the ball nearer than 1800 and his own direction held he simply runs on; otherwise a
        // get-ball action must be found, and if there is none he stays in the control.
        if (cached == (p.m_nDir & 15) && p.m_nDistToBall < 1800) {
            _State_Param_RunToWithBall run{};
            run.iRunType = 1;
            Orders::SetState<PS_RUN_TO_WITH_BALL>(p, run);
        } else {
            _PlayerGetBallParam r{};
            if (p.GetPlayerGetBallAction(1, cached, 0, &r)) {
                SetComplete(true);
                _State_Param_TurnOnWithBall with = _State_Param_TurnOnWithBall::From(r, cached);
                with.iDegree = CVectorHelper::DegreeFromDir(cached);
                with.iTurnSteps = r.iTurnSteps;
                with.iAngleOffset = r.iAngleOffset;
                Orders::SetState<PS_TURN_ON_WITH_BALL>(p, with);
                return;
            }
        }
    }
    // Skill input is looked at last and needs the ball to be his; a loose ball passes the owner
    // test above but not this one.
    if (p.GetBallOwner() == &p)
        p.CheckSpecialDribbleInput();
}
