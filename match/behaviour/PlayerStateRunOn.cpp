// The RunOn state: a free run without the ball in a direction, its behaviour and speed, the smooth turn
// of the run direction, the ball actions on the way and the limits of where the runner may go.
#include "match/behaviour/PlayerHumanStates.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/Matrix.h"
#include "engine/math/VectorHelper.h"

namespace {

int RunOnAbs(int v) { return v < 0 ? -v : v; }

// True as soon as one player of the team has an input; a null team counts as having none.
bool TeamHasInput(const CTeam* team) {
    if (team)
        for (const CPlayer& q : team->m_players)
            if (q.GetInput())
                return true;
    return false;
}

// The horizontal component of a x b for two run directions of length 4096, scaled back by 4096.
int CrossY(const M3DXVector3& a, const M3DXVector3& b) {
    // The result is 4096 times the sine of the angle, cut towards zero. With a along +z and b
    // along +x it is 4096 * 4096 / 4096 = 4096; swapped it is -4096, and parallel directions give
    // 0. UpdateDirection reads the sign as the way to turn.
    const long long k = static_cast<long long>(a.z) * b.x - static_cast<long long>(a.x) * b.z;
    return static_cast<int>(k / 4096);
}

M3DXVector3 RotatedY(const M3DXVector3& v, float radians) {
    M3DXMatrix m;
    m.DefRotateY(radians);
    M3DXVector3 out = v;
    m.TransformVector(&v, &out);
    // The result is flattened and normalised on each turn, so rounding over many small steps does
    // not build up in the length that CrossY relies on.
    out.y = 0;
    out.Normalize();
    return out;
}

} // namespace

// Finishing by any path also clears the input cache. Code that still needs the pad direction
// afterwards must use m_iPadDir, the copy Update took earlier.
void CPlayerState_RunOn::SetComplete(bool complete) {
    CPlayerState::SetComplete(complete);
    if (complete)
        m_pPlayer->ClearInputCache(0, 0);
}

void CPlayerState_RunOn::Start(void* param) {
    CPlayerState::Start(param);
    CPlayer& p = *m_pPlayer;
    // The smooth turn starts from his present heading, so this is taken before m_nDir is set to
    // the target further down.
    m_vRunDir = CVectorHelper::Vec3FromDirAndLen(4096, p.m_nDir & 15);
    const _State_Param_RunOn* r = Orders::StateParam<PS_RUN_ON>(param);
    if (!r)
        return;
    m_iDir = r->iDir;
    m_iDegree = r->iDegree;
    m_vRun = r->vRun;
    m_bSprint = r->bSprint;
    m_bOnBallLine = r->bOnBallLine;
    m_vLineA = r->vLineA;
    m_vLineB = r->vLineB;
    m_iPadDir = -1;
    // If he is already behind the start of the line there is nothing to run: the state ends before
    // any behaviour is chosen, and he waits.
    if (m_bOnBallLine && LimitMovement()) {
        SetComplete(true);
        p.SetState(PS_WAIT, nullptr);
        return;
    }
    m_bTurning = 0;
    // At difficulty 1 or below, a team without a single input does not sprint.
    if (p.GetMatchDifficulty() <= 1 && !TeamHasInput(p.GetTeam()))
        m_bSprint = 0;

    // A negative m_iDir means the run is given by the vector m_vRun. An empty vector is replaced
    // by his present heading, so the later steps have a direction to scale.
    int target = m_iDir;
    if (target < 0) {
        if (m_vRun.x == 0 && m_vRun.z == 0)
            m_vRun = CVectorHelper::Vec3FromDirAndLen(4096, p.m_nDir & 15);
        target = CVectorHelper::DirFromCoordinate(m_vRun.x, m_vRun.z);
    }
    target &= 15;
    // The difference is counted in sixteenths of a circle and wraps: from 15 to 1 is 2 steps, not
    // 14. Up to 2 steps he runs forwards, from 3 to 6 he steps sideways, beyond that he goes
    // backwards. Only the forward case changes m_nDir; the others keep him facing as he was.
    const int c = CVectorHelper::DirDiff(p.m_nDir & 15, target);
    if (RunOnAbs(c) <= 2) {
        const bool sprint = m_bSprint != 0;
        p.m_nSpeed = sprint ? p.m_nFastSpeed : p.m_nRunSpeed;
        // m_nDir jumps to the target at once, while m_vRunDir still holds the old heading.
        // UpdateDirection closes that gap tick by tick, and is only needed when there is one.
        m_bTurning = c != 0 ? 1 : 0;
        p.m_nDir = static_cast<int16_t>(target);
        // The gesture is tried for a sprint only, and when it starts it has already set its own
        // behaviour, which the sprint must not replace.
        if (!sprint || !UpdateAskBallAnimation())
            p.SetBehavior(sprint ? kSprint : kRun, 1);
    } else if (c >= 3 && c <= 6) {
        p.SetBehavior(kStepRight, 1);
        p.m_nSpeed = p.m_nStepSpeed;
    } else if (c <= -3 && c >= -6) {
        p.SetBehavior(kStepLeft, 1);
        p.m_nSpeed = p.m_nStepSpeed;
    } else if (p.GetCommandId() == PC_GET_BALL || p.GetCommandId() == PC_INPUT_HANDLE) {
        p.SetBehavior(kStepBackward, 1);
        p.m_nSpeed = p.m_nWalkSpeed * p.m_nBackPercent / 100;
    } else {
        p.SetBehavior(kRunBackward, 1);
        p.m_nSpeed = p.m_nRunSpeed * p.m_nBackPercent / 100;
    }

    // A sprint starts at run speed; his own acceleration takes him up.
    const int s = p.m_nSpeed < p.m_nRunSpeed ? p.m_nSpeed : p.m_nRunSpeed;
    if (m_iDir >= 0) {
        // With a loose ball within one step of the pad direction, a person's runner heads along
        // the exact angle to the ball. A sixteenth of a circle is 22.5 degrees, coarse enough to
        // run past it.
        if (p.GetInput() && !p.GetBallOwner() && CVectorHelper::DirDiffAbsIn(1, m_iDir & 15, p.m_nDirToBall & 15)) {
            p.m_vVelocity = CVectorHelper::Vec3FromDegreeAndLen(s, p.m_nAngleToBall & 0xFFFF);
            p.m_nFacing = static_cast<uint16_t>(p.m_nAngleToBall);
        } else {
            p.m_vVelocity = CVectorHelper::Vec3FromDirAndLen(s, m_iDir & 15);
            p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromDir(p.m_nDir & 15));
        }
    } else {
        p.m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(s, m_vRun.x, m_vRun.z);
        p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromDir(p.m_nDir & 15));
    }
    PLAYER_ACTION action = 0;
    signed char mirror = 0;
    p.GetCurrentAction(&action, &mirror);
    // The action is read after the behaviour is set, so the count belongs to the new animation.
    // The run ends two frames early: 30 frames give an end frame of 28 and a halfway point of 14.
    m_iEndFrame = (m_pAnimManager ? m_pAnimManager->GetActionFrameCount(action) : 0) - 2;
    CheckRunOnRange();
}

// The career hero asks for the ball with a gesture while the person touches the screen's blank area:
// in open play, near the ball, a team-mate on it and no shoulder struggle under way.
bool CPlayerState_RunOn::UpdateAskBallAnimation() {
    CPlayer& p = *m_pPlayer;
    const CInput* input = p.GetInput();
    const CPlayer* owner = p.GetBallOwner();
    if (!input || !p.IsCareerHeroOnPitch() || p.GetMatchState() != MS_PLAY || !input->IsBlankAreaTouched() ||
        p.GetControl() != CPlayer::kControlHuman || p.m_nDistToBall >= kAskBallReach || p.GetStruggleTime() != 0.0f ||
        !owner || owner == &p || owner->GetTeamID() != p.GetTeamID())
        return false;
    // Directions 5 to 11 of the 16 use the side gesture, the rest the plain one. This is the
    // ball's direction on the pitch, not relative to his facing.
    const int d = p.m_nDirToBall & 15;
    p.SetBehavior(d >= 5 && d <= 11 ? kAskBallSide : kAskBall, 1);
    return true;
}

// Ball actions and tackles come first, and a successful one ends the tick. Otherwise the turn sets
// the velocity, the sprint may replace it, and the limits come last so that they act on the final
// values.
void CPlayerState_RunOn::Update() {
    CPlayer& p = *m_pPlayer;
    CInput* input = p.GetInput();
    if (!input) {
        m_iPadDir = -1;
    } else {
        m_iPadDir = input->GetDirectionCache();
        const M3DXVector3& v = p.m_vVelocity;
        if (m_iPadDir >= 0 && (v.x != 0 || v.z != 0)) {
            const int vd = CVectorHelper::DirFromCoordinate(v.x, v.z);
            // He is stepping sideways or backwards while the pad points roughly where he faces,
            // for example facing 0, moving 8, pad 1. The state ends so that the next run can start
            // forwards.
            if (!CVectorHelper::DirDiffAbsIn(3, vd, p.m_nDir & 15) &&
                CVectorHelper::DirDiffAbsIn(3, m_iPadDir & 15, p.m_nDir & 15)) {
                SetComplete(true);
                return;
            }
        }
    }
    if (BallActions())
        return;
    if (p.GetOpposingInputCount() < 1 && p.CanTackle() && p.CheckForTackleAction())
        return;
    UpdateDirection();

    // The animation time carries 9 fraction bits, so the shift gives whole frames, which are then
    // scaled by the tick offset over 50: a time of 5120 is frame 10, and an offset of 100 makes it
    // 20.
    const int t = (p.GetAnimTime() >> 9) * p.GetTickTimeOffset(true) / 50;
    const bool released = input && input->GetHoldDirection() < 0;
    const int b = p.GetBehavior();
    // A run or sprint can end at its halfway point, and ends at once when the pad is released.
    // Steps and gestures play on, and a release ends them only at the halfway frame. Without an
    // input nothing counts as released.
    if (b == kSprint || b == kRun) {
        if (t == m_iEndFrame || t == (m_iEndFrame >> 1) || released)
            SetComplete(true);
    } else if (t == m_iEndFrame || (released && t == (m_iEndFrame >> 1))) {
        SetComplete(true);
    }
    // This follows UpdateDirection and overwrites its velocity, so a sprint travels straight along
    // the ordered direction at full speed while only the facing comes round smoothly.
    if (b == kSprint) {
        p.m_nSpeed = p.m_nFastSpeed;
        const M3DXVector3 along = m_iDir < 0 ? m_vRun : CVectorHelper::Vec3FromDirAndLen(4096, m_iDir & 15);
        p.m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(p.m_nFastSpeed, along.x, along.z);
    }
    // Checked after the sprint has set its velocity, because LimitMovement clears it; the other
    // way round he would keep moving past the line.
    if (m_bOnBallLine && LimitMovement()) {
        SetComplete(true);
        p.SetState(PS_WAIT, nullptr);
        return;
    }
    CheckRunOnRange();
    CheckOutOfForbiddenWhenPenalty();
}

// Returns true when another action has taken over or the run has ended, and Update then leaves the
// tick at once.
bool CPlayerState_RunOn::BallActions() {
    CPlayer& p = *m_pPlayer;
    const CPlayer* h = p.GetBallOwner();
    bool contest = false;
    // An opponent's ball may be contested by a presser who is nearer to it than its owner, or by a
    // person unless the owner is turning with it. Either way the runner must not be behind the
    // owner on the line to the ball. An owner in slot 0 is not contested.
    if (h && h->GetSlot() != 0) {
        const int cmd = p.GetCommandId();
        const bool press = cmd == PC_PRESS && p.m_nDistToBall < h->m_nDistToBall;
        const bool human = cmd == PC_INPUT_HANDLE && h->GetStateId() != PS_TURN_ON_WITH_BALL;
        if ((press || human) && h->GetTeam() != p.GetTeam() && m_pBall &&
            CVectorHelper::CalculateShadowPointSideInfo(h->m_vPos, m_pBall->GetPosition(), p.m_vPos) >= 0) {
            // A presser without the pad must also run within two steps of the owner's heading, or
            // find the ball more than 3000 from the owner.
            if (human)
                contest = true;
            else
                contest = CVectorHelper::DirDiffAbsIn(2, p.m_nDir & 15, h->m_nDir & 15) || h->m_nDistToBall > 3000;
        }
    }
    // Past this point the ball is loose, his own or contested. In other cases nothing is tried,
    // not even the rebound off his body.
    if (h && h != &p && !contest)
        return false;

    // A coach's preset action takes the place of the buttons. If it does not come off this tick,
    // the button check and the pick-up below are skipped as well.
    if (p.HasCoachPresetAction()) {
        if (p.CheckCoachPresetAction())
            return true;
    } else if (p.CheckForInputAction()) {
        // The buttons were used: a run on the ball's line that has reached its start stops there.
        if (m_bOnBallLine && LimitMovement()) {
            SetComplete(true);
            p.SetState(PS_WAIT, nullptr);
        }
        return true;
    } else if (m_pBall) {
        const M3DXVector3& bv = m_pBall->m_vSpeed;
        if (m_pBall->GetBallState() == FBS_THROUGHPASS && p.GetTeam() && p.GetTeam()->m_possessionState == 1 &&
            p.m_nDistToBall < 24576) {
            const int d = CVectorHelper::DirFromCoordinate(bv.x, bv.z);
            const M3DXVector3& b = m_pBall->GetPosition();
            const int e = CVectorHelper::DirFromCoordinate(p.m_vPos.x - b.x, p.m_vPos.z - b.z);
            // The ball is coming his way but he faces more than three steps off its course: ball
            // travelling 0, he lies at 1 from it, facing 8. He turns to the ball's direction to
            // run on with it.
            if (!CVectorHelper::DirDiffAbsIn(3, d, p.m_nDir & 15) && CVectorHelper::DirDiffAbsIn(3, d, e)) {
                SetComplete(true);
                _State_Param_TurnOn turn{};
                turn.iDir = d;
                turn.iDegree = CVectorHelper::DegreeFromDir(d);
                Orders::SetState<PS_TURN_ON>(p, turn);
                return true;
            }
        }
        _PlayerGetBallParam g{};
        // Without a pad direction he stops the ball facing as he is, with no turn. With one he
        // takes it along towards the pad.
        if (m_iPadDir < 0) {
            if (p.GetPlayerGetBallAction(0, p.m_nDir & 15, 0, &g)) {
                SetComplete(true);
                _State_Param_Trap trap{};
                trap.head = _BallActionHead::From(g, p.m_nDir & 15);
                trap.head.iTurnSteps = 0;
                trap.bFake = g.bFake;
                Orders::SetState<PS_TRAP>(p, trap);
                return true;
            }
        } else if (p.GetPlayerGetBallAction(1, m_iPadDir, 0, &g)) {
            SetComplete(true);
            const int b = g.keyFrame.behavior;
            _State_Param_TurnOnWithBall with{};
            with.iBehavior = b;
            // Behaviours 2 and 3 keep his present direction; the others go where the pad points.
            with.iDir = b == 2 || b == 3 ? p.m_nDir & 15 : m_iPadDir;
            with.iTurnSteps = g.iTurnSteps;
            with.iAngleOffset = g.iAngleOffset;
            with.vContact = g.vContact;
            with.iLowHeight = g.keyFrame.minHeight;
            with.iHighHeight = g.keyFrame.maxHeight;
            with.KeyFrame = g.keyFrame;
            with.bFake = g.bFake;
            with.iResumeState = PS_RUN_TO_WITH_BALL;
            Orders::SetState<PS_TURN_ON_WITH_BALL>(p, with);
            return true;
        }
    }
    // Reached only when no action was started: the ball may still bounce off him, with a larger
    // first value for a sprint.
    p.CheckAndReflectBall(p.GetBehavior() == kSprint ? 1000 : 600, -1);
    return false;
}

void CPlayerState_RunOn::UpdateDirection() {
    if ((m_vRun.x == 0 && m_vRun.z == 0) || !m_bTurning)
        return;
    CPlayer& p = *m_pPlayer;
    M3DXVector3 w(m_vRun.x, 0, m_vRun.z);
    // The ordered vector may have any length, so it is scaled to 4096 to match m_vRunDir; the sign
    // tests on CrossY assume equal scales.
    w = CVectorHelper::Vec3FromCoordinateAndLen(4096, w.x, w.z);
    const int k = CrossY(m_vRunDir, w);
    if (k >= 1) {
        const M3DXVector3 next = RotatedY(m_vRunDir, kTurnStep);
        // If one more step would reach or pass the target the sign no longer agrees, so the
        // heading snaps to the target and the turn ends. Without this it would swing back and
        // forth around it. The other branch mirrors this.
        if (CrossY(next, w) < 1) {
            m_vRunDir = w;
            m_bTurning = 0;
        } else {
            m_vRunDir = next;
        }
    } else if (k <= -1) {
        const M3DXVector3 next = RotatedY(m_vRunDir, -kTurnStep);
        if (CrossY(next, w) >= 0) {
            m_vRunDir = w;
            m_bTurning = 0;
        } else {
            m_vRunDir = next;
        }
    } else {
        m_vRunDir = w;
        m_bTurning = 0;
    }
    const int len = p.m_nSpeed < p.m_nRunSpeed ? p.m_nSpeed : p.m_nRunSpeed;
    p.m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(len, m_vRunDir.x, m_vRunDir.z);
    // The facing follows the turned heading and m_nDir is derived from it, so during the turn
    // m_nDir steps through the directions in between instead of staying at the target.
    p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromCoordinate(m_vRunDir.x, m_vRunDir.z));
    p.m_nDir = static_cast<int16_t>(CVectorHelper::DirFromDegree(p.m_nFacing));
}

// Besides answering, this stops the player when he is behind point A of the line. Callers ask only
// when m_bOnBallLine is set and then send him to wait.
bool CPlayerState_RunOn::LimitMovement() {
    CPlayer& p = *m_pPlayer;
    if (CVectorHelper::CalculateShadowPointSideInfo(m_vLineA, m_vLineB, p.m_vPos) != -1)
        return false;
    p.m_nSpeed = 0;
    p.m_vVelocity = M3DXVector3(0, 0, 0);
    return true;
}

// True when he stands too close to the ball at an opponent's restart. With no owner yet, the
// opponents' possession state decides whose ball it is.
bool CPlayerState_RunOn::CheckWhetherNotNearBall() const {
    const CPlayer& p = *m_pPlayer;
    if (p.GetMatchState() == MS_PLAY || p.GetPlacementState() <= 1 || !m_pBall)
        return false;
    const CPlayer* owner = p.GetBallOwner();
    const CTeam* op = p.GetOpTeam();
    const bool opponentTakes = owner ? owner->GetTeam() != p.GetTeam() : op && op->m_possessionState == 1;
    return opponentTakes && p.m_nDistToBall < kSetPieceDistance;
}

void CPlayerState_RunOn::CheckRunOnRange() {
    CPlayer& p = *m_pPlayer;
    if (CheckWhetherNotNearBall()) {
        const M3DXVector3& b = m_pBall->GetPosition();
        int dx = p.m_vPos.x - b.x, dz = p.m_vPos.z - b.z;
        // Standing exactly on the ball gives no direction to push him in, so +x is chosen. He is
        // then placed on the circle of kSetPieceDistance around the ball.
        if (dx == 0 && dz == 0)
            dx = 1;
        const M3DXVector3 out = CVectorHelper::Vec3FromCoordinateAndLen(kSetPieceDistance, dx, dz);
        p.m_vPos = M3DXVector3(b.x + out.x, 0, b.z + out.z);
    }
    // The pitch limits are applied after the push, so they win: near an edge he may end up closer
    // to the ball than the set distance.
    p.m_vPos.x = p.m_vPos.x < -kLimitX ? -kLimitX : p.m_vPos.x > kLimitX ? kLimitX : p.m_vPos.x;
    p.m_vPos.z = p.m_vPos.z < -kLimitZ ? -kLimitZ : p.m_vPos.z > kLimitZ ? kLimitZ : p.m_vPos.z;
}

void CPlayerState_RunOn::CheckOutOfForbiddenWhenPenalty() {
    CPlayer& p = *m_pPlayer;
    const TeamShareStatus* s = p.m_pShareStatus;
    if (!s || !m_pBall || p.GetMatchState() != MS_PENALTY || s->prevPlacementState <= 2)
        return;
    // The sign of the ball's x tells which end the penalty is at. He is held at the area's front
    // line over the full width of the pitch, since z is not looked at.
    if (m_pBall->GetPosition().x > 0) {
        if (p.m_vPos.x > kPenaltyAreaX)
            p.m_vPos.x = kPenaltyAreaX;
    } else if (p.m_vPos.x < -kPenaltyAreaX) {
        p.m_vPos.x = -kPenaltyAreaX;
    }
}
