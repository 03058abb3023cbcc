// The get-ball action choice: whether a footballer may react to the ball at all, how far he must turn
// toward the wanted direction and of which class that turn is, and which chooser picks his behaviour.
#include "match/Player.h"

#include "match/Ball.h"
#include "match/BallContact.h"
#include "match/GetBallChoosers.h"
#include "match/Input.h"
#include "match/KeyBits.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerBallStates.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/PlayerStates.h"

#include "core/Assert.h"
#include "engine/math/VectorHelper.h"
#include "tuning/VarIds.h"
#include "tuning/VarsManager.h"

namespace GC = GetBallChoosers;

namespace {

int GetBallChoiceAbs(int v) { return v < 0 ? -v : v; }

bool IsKickState(int s) { return s == PS_SHORT_PASS || s == PS_LONG_PASS || s == PS_SHOOT; }

// While a turn with the ball plays one of these behaviours and is not complete, the gate refuses a
// new choice.
bool InTurnWithBallLock(int b) { return (b >= 49 && b <= 70) || b == 80 || b == 81 || b == 204 || b == 205; }

// Counts as standing by state or by behaviour, since either alone is enough; the choices use it to
// pick the standing choosers instead of the running ones.
bool IsStanding(const CPlayer& p) {
    const int s = p.GetStateId(), b = p.GetBehavior();
    return s == PS_WAIT || s == PS_TRAP || b == 1 || (b >= 11 && b <= 15);
}

// The common part of both choices' gates, up to the turn class. False when he may not react.
struct Gate {
    int dir = 0;
    int angle = 0;
    // 0 is no big turn, 1 and 2 a quarter turn, 3 and 4 about a half turn; odd classes turn to the
    // negative side, even ones to the positive.
    int turnClass = 0;
    bool sprinting = false;
};

} // namespace

namespace BallContactRules {

// Splits a turn of d sixteenths into a big turn, given by the returned class, and a small rest. On
// entry turnAngle holds the whole signed turn; on return it holds what the big turn leaves over.
// For d = -3 and an angle of -12288 the class is 1, the rest 1 and the angle 4096.
int ClassifyTurn(int d, int ballMinusWanted, int* turnRest, int* turnAngle) {
    if (d >= -2 && d <= 2) {
        *turnRest = d;
        return 0;
    }
    if (d >= -5 && d <= -3) {
        *turnRest = d + 4;
        *turnAngle += 16384;
        return 1;
    }
    if (d >= 3 && d <= 5) {
        *turnRest = d - 4;
        *turnAngle -= 16384;
        return 2;
    }
    // Six steps take off 20480, five steps' worth, so -24576 leaves -4096 in the angle while the
    // step rest is 0. Seven steps take off a full half turn instead: -28672 leaves 4096 and a rest
    // of 1.
    if (d == -6) {
        *turnRest = 0;
        *turnAngle += 20480;
        return 3;
    }
    if (d == -7) {
        *turnRest = d + 8;
        *turnAngle += 32768;
        return 3;
    }
    if (d == 6) {
        *turnRest = 0;
        *turnAngle -= 20480;
        return 4;
    }
    if (d == 7) {
        *turnRest = d - 8;
        *turnAngle -= 32768;
        return 4;
    }
    *turnRest = 0;
    *turnAngle = 0;
    // Only a half turn gets here for a signed difference, and both ways round are equally long.
    // The side on which the ball lies from the wanted direction decides, and a tie goes to class
    // 3.
    return ballMinusWanted <= 0 ? 3 : 4;
}

} // namespace BallContactRules

// The gate shared by the two choices: play state, reach, the ball's new flight, the owner's turn, the
// opponents' hold on the ball, the path filter; then the turn toward the wanted direction and its
// class. noBallTurn selects the let-pass choice's differences.
static bool OpenGate(CPlayer& p, int kind, int wantDir, _PlayerGetBallParam* g, int delay, int wantedAngle,
                     bool noBallTurn, Gate* out) {
    CFootBall* ball = p.GetBall();
    if (!ball)
        return false;
    // Cleared before the refusals below, so a refused attempt does not keep the candidates of an
    // earlier one.
    if (p.m_bRecordContactCandidates) {
        p.m_nNearestLowContactDist = p.m_nNearestHighContactDist = 65535;
        p.m_nNearestLowContactBehavior = p.m_nNearestHighContactBehavior = 0;
        p.m_nHighestReach = p.m_nHighestReachBehavior = 0;
    }
    // Outside open play he may react only once his placement state is above 2.
    if (p.GetMatchState() != MS_PLAY && p.GetPlacementState() <= 2)
        return false;
    if (wantedAngle >= 0)
        wantDir = CVectorHelper::DirFromDegree(wantedAngle);
    wantDir &= 15;
    const M3DXVector3& B = ball->GetPosition();
    const int64_t dist2 = CVectorHelper::GroundDist2(p.m_vPos, B);
    const int far = noBallTurn ? 38400 : 50000;
    // The expected receiver, or anyone under a ball higher than 2500, may start from far off;
    // others must be within 9600. The square is taken in 64 bits because 50000 squared is
    // 2500000000, more than an int holds.
    const int reach = p.IsBallReceiver() || B.y > 2500 ? far : 9600;
    if (dist2 > static_cast<int64_t>(reach) * reach)
        return false;
    const int bs = ball->GetBallState();
    CPlayer* owner = p.GetBallOwner();
    // The owner dribbling skips this check. A player not yet allowed to react to the ball's new
    // state goes on only when pressing, or for kind 6 outside the let-pass choice, and then only
    // if the ball is not at rest, dribbled or reflected.
    if (!(bs == FBS_DRIBBLE && owner == &p) && !p.CanReactionByBallStateChange()) {
        const bool press = p.GetCommandId() == PC_PRESS;
        if (!(press || (!noBallTurn && kind == 6)))
            return false;
        if (bs == FBS_REST || bs == FBS_DRIBBLE || bs == FBS_REFLECT)
            return false;
    }
    // In the middle of a turn with the ball, the wanted direction must stay within one step of
    // where the turn has got to. A larger change is refused.
    if (owner == &p && p.GetStateId() == PS_TURN_ON_WITH_BALL) {
        if (const auto* t = dynamic_cast<const CPlayerState_TurnOnWithBall*>(p.GetCurrentState())) {
            if (!CVectorHelper::DirDiffAbsIn(1, t->GetCurrentDir() & 15, wantDir))
                return false;
            if (!t->IsComplete() && InTurnWithBallLock(p.GetBehavior()))
                return false;
        }
    }
    // For a low ball, another owner or one active opponent trapping, carrying or kicking it is
    // enough to refuse. Kinds 6 and 7 are exempt, as is a high ball.
    if (B.y <= 2500 && kind != 6 && kind != 7) {
        if (owner && owner != &p)
            return false;
        if (const CTeam* op = p.GetOpTeam())
            for (const CPlayer& q : op->m_players) {
                if (q.m_nControl == CPlayer::kControlOff)
                    continue;
                const int s = q.GetStateId();
                if (s == PS_TRAP || s == PS_TURN_ON_WITH_BALL || s == PS_RUN_TO_WITH_BALL ||
                    (IsKickState(s) && q.GetCommandId() == PC_GET_BALL))
                    return false;
            }
    }
    // The path filter is on when the tuning variables are not initialised.
    const int optim = VarsManager::isInited() ? VarsManager::currentValue(VAR_DEBUG_GETBALL_OPTIM) : 1;
    // The goalkeeper, the owner and the expected receiver skip the filter, and so does a ball
    // without ground speed, which has no path to measure against.
    if (!noBallTurn && optim && p.GetSlot() != 0 && owner != &p && !p.IsBallReceiver() &&
        (ball->m_vSpeed.x != 0 || ball->m_vSpeed.z != 0)) {
        const int tick = p.GetTickTimeOffset(false, false);
        M3DXVector3 a{0, 0, 0}, b{0, 0, 0};
        ball->GetFutureFramePos(static_cast<float>(delay), &a);
        // The stretch of path starts at the delay and grows with the tick: a tick of 33 ms gives
        // 20 frames.
        ball->GetFutureFramePos(static_cast<float>(delay) + static_cast<float>(tick) * 20.0f / 33.0f, &b);
        const M3DXVector3 A{a.x, 0, a.z}, E{b.x, 0, b.z}, P{p.m_vPos.x, 0, p.m_vPos.z};
        // Equal ends give no line to project the player onto, so this must come before the
        // projection.
        if (A == E)
            return false;
        if (CVectorHelper::CalculateShadowPointSideInfo(A, E, P) != 0)
            return false;
        const M3DXVector3 s = CVectorHelper::CalculateShadowPoint(&A, &E, &P);
        if (CVectorHelper::GroundDist2(s, P) > static_cast<int64_t>(5120) * 5120)
            return false;
    }
    int curDir = 0, curAngle = 0;
    // Measured from the heading a running turn has reached. No refusal follows, so a false return
    // leaves g untouched.
    p.GetCurrentHeading(&curDir, &curAngle);
    int d = 0;
    if (wantedAngle < 0) {
        d = CVectorHelper::DirDiff(curDir, wantDir);
        g->iAngleOffset = d * 4096;
    } else {
        // The exact angle is kept for the remainder and the step count is only its size with the
        // sign put back. An offset of -16384 gives d = -4, class 1 and nothing left over. A size
        // of 8 stays positive, as both signs mean the same half turn.
        g->iAngleOffset = CVectorHelper::DegreeDiff(curAngle, wantedAngle & 0xFFFF);
        const int size = CVectorHelper::DirFromDegree(GetBallChoiceAbs(g->iAngleOffset));
        d = g->iAngleOffset < 0 && size < 8 ? -size : size;
    }
    const CInput* in = p.GetInput();
    const float speed = noBallTurn ? static_cast<float>(static_cast<int>(p.GetCurrentSpeed())) : p.GetCurrentSpeed();
    // A CPU player sprints by speed alone; others must also hold the sprint key, and without an
    // input they do not count as sprinting.
    const bool sprinting = speed >= static_cast<float>(p.GetFastBallSpeed()) &&
                           (p.GetControl() == CPlayer::kControlCpu || (in && in->IsKeyHold(KEY_SPRINT)));
    int cls = 0;
    // An owner sprinting with the ball bends his run one step per choice instead of making a big
    // turn. With a heading of 0 and a wanted turn of 16384, the offset becomes 4096, the direction
    // 1 and the class 0, where ClassifyTurn would give 2.
    if (!noBallTurn && kind == 1 && owner == &p && sprinting && GetBallChoiceAbs(d) <= 5 &&
        GetBallChoiceAbs(g->iAngleOffset) >= 4096) {
        g->iAngleOffset = g->iAngleOffset < 0 ? -4096 : 4096;
        wantDir = CVectorHelper::DirFromDegree(curAngle + g->iAngleOffset);
        g->iTurnSteps = g->iAngleOffset < 0 ? -1 : 1;
        cls = 0;
    } else {
        const int toBall = CVectorHelper::DirFromCoordinate(B.x - p.m_vPos.x, B.z - p.m_vPos.z);
        cls = BallContactRules::ClassifyTurn(d, CVectorHelper::DirDiff(wantDir, toBall), &g->iTurnSteps,
                                             &g->iAngleOffset);
    }
    g->iDir = wantDir;
    out->dir = wantDir;
    out->angle = curAngle;
    out->turnClass = cls;
    out->sprinting = sprinting;
    return true;
}

// The gate fills g's direction and turn, then the kind and turn class select the chooser, whose
// result is returned. A kind without a case returns false, with those fields already written.
bool CPlayer::GetPlayerGetBallAction(int kind, int dir, int detail, _PlayerGetBallParam* g, int delay, int wantedAngle,
                                     const _PowerGuage* gauge) {
    ELEVEN_ASSERT(g != nullptr, "a get-ball param to fill");
    Gate gate;
    if (!OpenGate(*this, kind, dir, g, delay, wantedAngle, false, &gate))
        return false;
    const int w = gate.dir, cls = gate.turnClass;
    const int power = gauge ? static_cast<int>(gauge->power) : 0;
    const bool openPlay = MatchState() == MS_PLAY;
    bool hit = false;
    switch (kind) {
    case 0:
        hit = cls == 0 && GC::ToTrap(*this, g, w, detail);
        break;
    case 1:
        // These details name a fixed dribble and win over both the turn class and whether he
        // stands or runs.
        if (detail == 5 || detail == 6) {
            hit = GC::DribbleSideToFront(*this, g, detail == 5);
        } else if (detail == 2 || detail == 3) {
            hit = GC::DribbleForward(*this, g, detail == 3);
        } else if (IsStanding(*this)) {
            hit = cls == 0 ? GC::WaitToRun(*this, g, w, delay) : GC::WaitToTurn(*this, g, w, cls, delay, nullptr);
        } else {
            // The flag is set on the player only for the running choosers and must be cleared
            // after them, so no return may be added in between. The scale flag of the kick cases
            // follows the same rule.
            m_bCapReachByRunTime = 1;
            hit = cls == 0 ? GC::RunWithoutBigTurn(*this, g, w, delay, gate.sprinting)
                           : GC::RunToTurn(*this, g, w, cls, delay, nullptr, gate.sprinting);
            m_bCapReachByRunTime = 0;
        }
        break;
    case 2:
        m_bScaleReachBySpeed = 1;
        hit = cls == 0 ? GC::ShortPassWithoutBigTurn(*this, g, w) : GC::ShortPassWithTurn(*this, g, w, cls);
        m_bScaleReachBySpeed = 0;
        break;
    case 3:
    case 4:
        m_bScaleReachBySpeed = 1;
        // Order matters: outside open play the placement chooser wins even over a quick gauge, and
        // a quick gauge wins over the turn class.
        if (!openPlay)
            hit = GC::LongPassInPlacement(*this, g, w, cls, power);
        else if (gauge && gauge->quick)
            hit = GC::FakeShootOrPass(*this, g, w);
        else if (cls == 0)
            hit = GC::LongPassWithoutBigTurn(*this, g, w, power, kind == 4);
        else
            hit = GC::LongPassWithTurn(*this, g, w, cls);
        m_bScaleReachBySpeed = 0;
        break;
    case 5: {
        m_bScaleReachBySpeed = 1;
        // Without a released gauge, the shot counts as a volley only when nobody owns the ball.
        const bool volley = gauge && gauge->released ? true : GetBallOwner() == nullptr;
        if (!openPlay)
            hit = GC::ShootInPlacement(*this, g, w, cls, power);
        else if (gauge && gauge->quick)
            hit = GC::FakeShootOrPass(*this, g, w);
        else if (gauge && gauge->alternate)
            hit = GC::LobShoot(*this, g, cls);
        else if (cls == 0)
            hit = GC::ShootWithoutBigTurn(*this, g, w, power, volley);
        else
            hit = GC::ShootWithTurn(*this, g, w, cls, power, volley);
        m_bScaleReachBySpeed = 0;
        break;
    }
    case 7: {
        if (cls != 0)
            break;
        const CFootBall* ball = GetBall();
        const M3DXVector3& b = ball->GetPosition();
        // Measured from his own direction, not the wanted one: the ball must lie within four
        // steps, a quarter turn, to either side. Straight ahead takes 147, the positive side 149,
        // the negative 148.
        const int s =
            CVectorHelper::DirDiff(m_nDir & 15, CVectorHelper::DirFromCoordinate(b.x - m_vPos.x, b.z - m_vPos.z));
        if (GetBallChoiceAbs(s) > 4)
            break;
        g->keyFrame = GetKeyFrameInfoOf(s == 0 ? 147 : (s > 0 ? 149 : 148));
        hit = CheckCanCollideBallInFuture(g, 0);
        break;
    }
    default:
        break;
    }
    return hit;
}

bool CPlayer::GetPlayerNoBallTurnAction(int dir, signed char* letPass, int dribbleType, _PlayerGetBallParam* out,
                                        int delay, int wantedAngle) {
    // A direction is turned into an angle for this test only. The gate still receives the original
    // wantedAngle, so a call by direction is measured in whole steps.
    const int angle = wantedAngle >= 0 ? wantedAngle : CVectorHelper::DegreeFromDir(dir & 15);
    if (!IsCanTurnLetBallPass(0, angle))
        return false;
    _PlayerGetBallParam local{};
    // With a null out the choice is still worked out, into a local record that is dropped.
    _PlayerGetBallParam* g = out ? out : &local;
    Gate gate;
    if (!OpenGate(*this, 1, dir, g, delay, wantedAngle, true, &gate))
        return false;
    const int w = gate.dir, cls = gate.turnClass;
    if (dribbleType == 5 || dribbleType == 6)
        return GC::DribbleSideToFront(*this, g, dribbleType == 5);
    if (dribbleType == 2 || dribbleType == 3)
        return GC::DribbleForward(*this, g, dribbleType == 3);
    // Without a big turn there is nothing to let the ball pass for, so the caller gets no action.
    if (cls == 0)
        return false;
    if (IsStanding(*this))
        return GC::WaitToTurn(*this, g, w, cls, delay, letPass);
    return GC::RunToTurn(*this, g, w, cls, delay, letPass, gate.sprinting);
}

void CPlayer::GetCurrentHeading(int* dir, int* angle) const {
    *dir = m_nDir & 15;
    *angle = m_nFacing;
    // During a turn the state holds the heading reached so far, so it replaces the player's own
    // fields. If the current state object is not of the expected class, the fields' values stand.
    if (m_nState == PS_TURN_ON) {
        if (const auto* t = dynamic_cast<const CPlayerState_TurnOn*>(m_pCurState)) {
            *dir = t->GetCurrentDir() & 15;
            *angle = t->GetCurrentDegree() & 0xFFFF;
        }
    } else if (m_nState == PS_TURN_ON_WITH_BALL) {
        if (const auto* t = dynamic_cast<const CPlayerState_TurnOnWithBall*>(m_pCurState)) {
            *dir = t->GetCurrentDir() & 15;
            *angle = t->GetCurrentDegree() & 0xFFFF;
        }
    }
}
