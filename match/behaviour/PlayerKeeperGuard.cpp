// The keeper's two commands (GK_Wait, GK_RushOut) and his guard state GK_GuardMove with the save
// decision it runs each tick: the catch type, the penalty guess, the dives, the wards and the clearance.
#include "match/behaviour/PlayerKeeperStates.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"
#include "data/DataBaseRecords.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kKeeperGuardVarDmin = 134;
constexpr int kVarDmax = 135;
constexpr int kVarGoalOptim = 357;
constexpr int kVarShootingDelay = 421;
constexpr int kVarForceCatch = 428;
constexpr int kVarHandlingMin = 430;
constexpr int kVarHandlingMax = 431;
constexpr int kVarHandfaultRate = 432;
constexpr int kVarDefenseMin = 433;
constexpr int kVarDefenseMax = 434;
constexpr int kVarReflectRate = 435;
constexpr int kVarSpeedUpIfFar = 437;
constexpr int kVarSpeedUpIfShoot = 438;
constexpr int kVarLatSpeedCoef = 439;
constexpr int kVarMaxFlyTime = 440;
constexpr int kStatReaction = 4;
constexpr int kStatDefend = 5;
// The same two skills in the footballer's database record.
constexpr int kRecordDefend = 1;
constexpr int kRecordReaction = 6;

int KeeperGuardTuning(int i) { return VarsManager::isInited() ? VarsManager::m_Vars[i].value : kVarTable[i].def; }

int Period(const CPlayer& p) { return p.m_pShareStatus ? p.m_pShareStatus->period : 0; }
bool PenaltyTime(const CPlayer& p) { return Period(p) == 5 || p.GetMatchState() == MS_PENALTY; }
int BallState(const CPlayer& p) { return p.GetBall() ? p.GetBall()->GetBallState() : FBS_REST; }
bool IsShotOrLob(int s) { return s == FBS_SHOOT || s == FBS_LOBSHOOT; }
// The sign of x at the keeper's own goal.
int OwnEnd(const CPlayer& p) { return p.AttackDirection() ? -1 : 1; }
// The 155 block covers the nearer dives and the 180 block the farther ones: DoFakeSave changes
// over at a distance of 5700, DoPenaltyDive at 5500.
bool IsDiveBehavior(int b) { return (b >= 155 && b <= 160) || (b >= 180 && b <= 185); }
int KeeperGuardSpeed(const CPlayer& p) { return p.GetBallMoveLastTick(); }

// The holder of the ball, else the player who last lost it.
CPlayer* HolderOrLast(const CPlayer& p) {
    if (CPlayer* h = p.GetBallOwner())
        return h;
    return p.m_pShareStatus ? p.m_pShareStatus->lastBallLoser : nullptr;
}

void SetDest(CPlayer& p, const M3DXVector3& d) { p.m_vRushTarget = M3DXVector3(d.x, 0, d.z); }

} // namespace

// ---- GK_Wait ----

void CPlayerCmd_GK_Wait::OnCommand(void* param) {
    CPlayerCommand::OnCommand(param);
    m_iStep = 0;
    // This call takes the step-0 branch, which returns before the penalty flag is read, so setting
    // the flag afterwards is in time.
    UpdateCommand();
    m_iHoldCount = -1;
    m_bPenaltyMode = m_pPlayer && PenaltyTime(*m_pPlayer) ? 1 : 0;
}

void CPlayerCmd_GK_Wait::UpdateCommand() {
    CPlayer& p = *m_pPlayer;
    if (m_iStep == 0) {
        if (p.IsStateFinished()) {
            m_iStep = 1;
            p.SetState(PS_GK_GUARD_MOVE, nullptr);
            m_iHoldCount = -1;
        }
        return;
    }
    const int r = p.IsGKNeedRushOut();
    const int ball = BallState(p);
    if (!m_bPenaltyMode) {
        if (r == 2) {
            SetComplete(true);
            _Cmd_Param_GK_RushOut rush{};
            rush.bTowardBall = 1;
            Orders::SetCommand<PC_GK_RUSH_OUT>(p, rush);
            m_iHoldCount = -1;
        } else if (r == 1) {
            const bool block = p.IsBlockDoor(nullptr, nullptr);
            // Counts down a decision to stay. A hold of 6 lasts seven ticks, 6 down to 0, and then
            // a new draw is made; a shot or a failed IsBlockDoor ends it at once.
            if (block && ball != FBS_SHOOT && m_iHoldCount >= 0) {
                --m_iHoldCount;
                SetDest(p, p.GetGKNeedPosition());
            } else {
                m_iHoldCount = -1;
                const int chance = KeeperRules::HoldChance(p.GetAbility(kStatDefend));
                const int draw = Math::Random(100);
                if (p.GetStateId() != PS_GK_GUARD_MOVE) {
                    if (p.IsStateFinished())
                        p.SetState(PS_GK_GUARD_MOVE, nullptr);
                    return;
                }
                // A chance of 60 holds for draws up to 60 and rushes from 61. A shot or a failed
                // IsBlockDoor overrides the draw.
                if (chance < draw || ball == FBS_SHOOT || !block) {
                    SetComplete(true);
                    _Cmd_Param_GK_RushOut rush{};
                    Orders::SetCommand<PC_GK_RUSH_OUT>(p, rush);
                    // The rush command's first update picks a type without aiming, so the target
                    // has to be given here, or he would set off toward an older one.
                    SetDest(p, p.GetGKNeedPosition());
                } else {
                    m_iHoldCount = 6;
                }
            }
        }
    }
    if (p.GetStateId() == PS_GK_GUARD_MOVE)
        return;
    if (p.IsStateFinished())
        p.SetState(PS_GK_GUARD_MOVE, nullptr);
}

// ---- GK_RushOut ----

void CPlayerCmd_GK_RushOut::OnCommand(void* param) {
    CPlayerCommand::OnCommand(param);
    const auto* r = Orders::CommandParam<PC_GK_RUSH_OUT>(param);
    m_bTowardBall = r ? r->bTowardBall : 0;
    m_iTowardType = kNone;
    m_pBallOwner = nullptr;
    UpdateCommand();
}

// The command writes m_vRushTarget, and the guard state's GetMoveBehaviorAndSpeed runs there. The
// first tick that finds a finished state picks a toward type; later ticks aim by it, and the type
// may change as the ball is taken, passes or comes close. It ends when IsGKNeedRushOut gives 0.
void CPlayerCmd_GK_RushOut::UpdateCommand() {
    CPlayer& p = *m_pPlayer;
    if (m_iTowardType == kNone) {
        if (p.IsStateFinished()) {
            CheckTowardType();
            if (p.GetStateId() != PS_GK_GUARD_MOVE)
                p.SetState(PS_GK_GUARD_MOVE, nullptr);
        }
    } else if (p.IsGKNeedRushOut() == 0) {
        SetComplete(true);
    } else {
        switch (m_iTowardType) {
        case kBallOwner: TowardBallOwner(); break;
        case kFallPoint: TowardFallPoint(); break;
        case kIntersect: TowardIntersectPoint(); break;
        case kStopPoint: TowardStopPoint(); break;
        default: TowardBall(); break;
        }
    }
    p.m_vRushTarget.x = std::clamp(p.m_vRushTarget.x, -KeeperRules::kGoalLine, KeeperRules::kGoalLine);
}

void CPlayerCmd_GK_RushOut::CheckTowardType() {
    CPlayer& p = *m_pPlayer;
    if (m_bTowardBall) {
        m_iTowardType = kBall;
        return;
    }
    CFootBall* ball = p.GetBall();
    CPlayer* owner = p.GetBallOwner();
    m_pBallOwner = owner;
    if (owner) {
        m_iTowardType = p.m_nDistToBall < 4001 ? kBall : kBallOwner;
        return;
    }
    const int s = ball ? ball->GetBallState() : FBS_REST;
    if (s == FBS_REST || !ball) {
        m_iTowardType = kBall;
        return;
    }
    int frame = 0;
    if (s == FBS_LONGPASS || s == FBS_LONGTHROUGHPASS || s == FBS_CROSS) {
        ball->GetBallStartPosition(&m_vStart);
        ball->GetBallCurrentDest(&m_vBallDest, &frame);
        // A high ball is met where it comes to height 5000; if the flight gives no such point, its
        // destination serves.
        if (!ball->GetBallInfoByHeight(5000, &m_vAimPoint, &frame))
            m_vAimPoint = m_vBallDest;
        m_vAimPoint.x = std::clamp(m_vAimPoint.x, -135068, 135068);
        m_iTowardType = ball->IsBallArriveTarget() ? kBall : kFallPoint;
        return;
    }
    m_vStart = ball->GetPosition();
    m_vStart.y = 0;
    ball->GetBallCurrentDest(&m_vBallDest, &frame);
    // For other balls the candidate is the keeper's projection on the ball's path. If the ball
    // comes to height 5000 at a larger |x|, nearer a goal line, that point replaces it.
    M3DXVector3 point = CVectorHelper::CalculateShadowPoint(&m_vStart, &m_vBallDest, &p.m_vPos);
    M3DXVector3 fall;
    if (ball->GetBallInfoByHeight(5000, &fall, &frame)) {
        fall.x = std::clamp(fall.x, -133120, 133120);
        if (std::abs(point.x) < std::abs(fall.x))
            point = fall;
    }
    // 1 is treated as past the destination, -1 as behind the ball and 0 as in between. Past the
    // end he goes to the stop point unless the ball is slow and low; behind, he chases the ball.
    // In between he cuts the path, unless the point is within 64 units of the ball, 4096 being a
    // squared distance.
    switch (CVectorHelper::CalculateShadowPointSideInfo(m_vStart, m_vBallDest, point)) {
    case 1:
        m_iTowardType = KeeperGuardSpeed(p) < p.GetWalkSpeed() && ball->GetPosition().y < 1000 ? kBall : kStopPoint;
        break;
    case -1: m_iTowardType = kBall; break;
    default:
        m_iTowardType = CVectorHelper::GroundDist2(point, m_vStart) < 4096 ? kBall : kIntersect;
        break;
    }
    m_vAimPoint = point;
}

// True tells the caller to leave its aim alone for this tick; the new type takes effect at the
// next update.
bool CPlayerCmd_GK_RushOut::SwitchWhenTaken() {
    CPlayer& p = *m_pPlayer;
    CPlayer* owner = p.GetBallOwner();
    if (!owner)
        return false;
    m_pBallOwner = owner;
    m_iTowardType = p.m_nDistToBall < 4001 ? kBall : kBallOwner;
    return true;
}

void CPlayerCmd_GK_RushOut::Aim(const M3DXVector3& point) {
    CPlayer& p = *m_pPlayer;
    SetDest(p, point);
}

void CPlayerCmd_GK_RushOut::TowardBallOwner() {
    CPlayer& p = *m_pPlayer;
    CPlayer* owner = p.GetBallOwner();
    if (!owner) {
        m_iTowardType = kBall;
        return;
    }
    const M3DXVector3 ball = p.GetBall()->GetPosition();
    if (CVectorHelper::CalculateShadowPointSideInfo(owner->m_vPos, p.m_vPos, ball) == 0) {
        Aim(ball);
        return;
    }
    // The ball is led by one tick of the owner's velocity per 1200 units, at most 5: 3600 away
    // gives 3, and 6000 or more gives 5. When the ball lies between the two, the branch above goes
    // straight for it.
    const int k = std::min(5, p.m_nDistToBall / 1200);
    const M3DXVector3 v = owner->GetVelocity();
    Aim(M3DXVector3(ball.x + v.x * k, 0, ball.z + v.z * k));
}

void CPlayerCmd_GK_RushOut::TowardFallPoint() {
    if (SwitchWhenTaken())
        return;
    CPlayer& p = *m_pPlayer;
    Aim(m_vAimPoint);
    const M3DXVector3 proj = CVectorHelper::CalculateShadowPoint(&m_vStart, &m_vBallDest, &m_vAimPoint);
    if (CVectorHelper::CalculateShadowPointSideInfo(m_vStart, proj, p.GetBall()->GetPosition()) == 1)
        m_iTowardType = kBall;
}

void CPlayerCmd_GK_RushOut::TowardIntersectPoint() {
    if (SwitchWhenTaken())
        return;
    CPlayer& p = *m_pPlayer;
    Aim(m_vAimPoint);
    // He gives up the crossing point for the ball itself once the ball has passed it or he is
    // within 1200 of it.
    if (CVectorHelper::CalculateShadowPointSideInfo(m_vStart, m_vAimPoint, p.GetBall()->GetPosition()) == 1 ||
        CVectorHelper::GroundDist2(p.m_vPos, m_vAimPoint) < 1200LL * 1200)
        m_iTowardType = kBall;
}

void CPlayerCmd_GK_RushOut::TowardStopPoint() {
    if (SwitchWhenTaken())
        return;
    CPlayer& p = *m_pPlayer;
    Aim(m_vBallDest);
    if (CVectorHelper::GroundDist2(p.m_vPos, m_vBallDest) < 1200LL * 1200)
        m_iTowardType = kBall;
}

void CPlayerCmd_GK_RushOut::TowardBall() {
    CPlayer& p = *m_pPlayer;
    if (p.GetStateId() == PS_GK_SAVE || p.m_vPos.y != 0)
        return;
    CFootBall* ball = p.GetBall();
    const M3DXVector3 at = ball->GetPosition();
    M3DXVector3 aim = at;
    // A ball nearer than 4608, or moving less than 200 a tick, is aimed at where it is. Others are
    // met ahead: the loop takes the first future frame he can reach at a sprint. With a sprint of
    // 400, a point 2000 away needs 5 ticks, so it fits from frame 5 on.
    if (p.m_nDistToBall >= 4608 && KeeperGuardSpeed(p) >= 200) {
        const int cur = ball->GetCurFrame();
        const int last = ball->GetTargetPointFrame();
        // The flight's target frame has already gone by, so no later point is left to meet and he
        // keeps his place.
        if (last < cur) {
            aim = p.m_vPos;
        } else {
            const int sprint = std::max(1, static_cast<int>(p.GetFastSpeed()));
            M3DXVector3 f = at;
            for (int n = 0; n <= last - cur; ++n) {
                ball->GetFutureFramePos(n, &f);
                // The squared distance is capped to fit an int, so anything beyond about 46340
                // units counts as that.
                const int d = static_cast<int>(CVectorHelper::Sqrt(static_cast<int>(
                    std::min<int64_t>(CVectorHelper::GroundDist2(p.m_vPos, f), 0x7FFFFFFF))));
                if (d / sprint <= n)
                    break;
            }
            aim = f;
        }
    }
    Aim(aim);
    const int angle = CVectorHelper::DegreeFromCoordinate(aim.x - p.m_vPos.x, aim.z - p.m_vPos.z);
    p.SetRotation(angle);
}

// ---- GK_GuardMove ----

void CPlayerState_GK_GuardMove::Start(void* param) {
    CPlayerState::Start(param);
    m_iSaveDir = -1;
    m_bPenaltyDirChosen = 0;
    // Guarding counts as complete from its start, so commands that wait for IsStateFinished can
    // act while he guards. Clearing m_bSaveStarted further down is what lets a new save begin.
    SetComplete(true);
    m_iGuardHold = -1;
    CPlayer& p = *m_pPlayer;
    const int b = p.GetBehavior();
    const bool moving = b == 13 || b == 150 || b == 14 || b == 11 || b == 12 || b == 15 || b == 2 || b == 3;
    if (!moving && (CheckSetBehavior(150) || b == 138))
        p.SetBehavior(150, 0);
    m_bSaveStarted = 0;
    m_bShootOutRollDone = 0;
    m_iPendingBehavior = -1;
    m_iPendingCount = -1;
    p.m_vPos.y = 0;
    m_bPenaltyMode = PenaltyTime(p) ? 1 : 0;
    m_bCatchTypeSet = 0;
}

// Damps changes of behaviour: b must be asked for seven times, with no other b between, before
// true comes back. The first request sets the count to 1, the next five raise it to 6 and the
// seventh finds 6. Asking for the behaviour already running clears the count, as does a true
// result. The caller makes the change itself.
bool CPlayerState_GK_GuardMove::CheckSetBehavior(int b) {
    if (m_pPlayer->GetBehavior() == b) {
        m_iPendingBehavior = b;
        m_iPendingCount = 0;
        return false;
    }
    if (b == m_iPendingBehavior) {
        if (m_iPendingCount++ == 6) {
            m_iPendingCount = 0;
            return true;
        }
        return false;
    }
    m_iPendingBehavior = b;
    m_iPendingCount = 1;
    return false;
}

// Draws the result of touching the ball once and keeps it until a save starts or the state
// restarts, so repeated ticks on one shot don't roll again.
void CPlayerState_GK_GuardMove::ComputeCatchType() {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = p.GetBall();
    // A shot or lob in flight for longer than the limit, at 50 per frame, becomes a catch even
    // when another type had been drawn before.
    if (ball && IsShotOrLob(ball->GetBallState()) && ball->GetCurFrame() * 50 > KeeperGuardTuning(kVarMaxFlyTime)) {
        m_iCatchType = KeeperRules::kCatch;
        m_bCatchTypeSet = 1;
        return;
    }
    if (m_bCatchTypeSet)
        return;
    m_bCatchTypeSet = 1;
    // The rates come from the keeper's record in the database, not from his working values.
    const int defend = p.m_pDataBase ? p.m_pDataBase->ability[kRecordDefend] : p.GetAbility(kStatDefend);
    const int reaction = p.m_pDataBase ? p.m_pDataBase->ability[kRecordReaction] : p.GetAbility(kStatReaction);
    const int fumble = KeeperRules::Rate(KeeperRules::Handling(defend, reaction), KeeperGuardTuning(kVarHandlingMin),
                                         KeeperGuardTuning(kVarHandlingMax), KeeperGuardTuning(kVarHandfaultRate));
    const int parry = KeeperRules::Rate(defend, KeeperGuardTuning(kVarDefenseMin), KeeperGuardTuning(kVarDefenseMax),
                                        KeeperGuardTuning(kVarReflectRate));
    const int r1 = Math::Random(0, 100);
    const int r2 = Math::Random(0, 100);
    m_iCatchType = KeeperRules::CatchType(KeeperGuardTuning(kVarForceCatch), fumble, parry, r1, r2);
}

// The order matters: the catch type comes first because the saves below use it. After that come
// the ball out of play, the ball in his possession, his turn, his movement, and last either a
// clearance or a save.
void CPlayerState_GK_GuardMove::Update() {
    CPlayer& p = *m_pPlayer;
    ComputeCatchType();
    if (KeeperGuardTuning(kVarGoalOptim) == 2)
        return;
    CFootBall* ball = p.GetBall();
    if (!ball)
        return;
    const M3DXVector3 bp = ball->GetPosition();
    if (std::abs(bp.x) > 138168) {
        if (CPlayerCommand* c = p.GetCurrentCommand())
            c->SetComplete(true);
        p.SetSpeed(0);
        p.SetVelocity(M3DXVector3(0, 0, 0));
        if (CheckSetBehavior(150))
            p.SetBehavior(150, 0);
        return;
    }
    // With the ball captured he waits in 161. Owning it without the capture, he passes it on at
    // once.
    if (p.m_pShareStatus && p.m_pShareStatus->ballOwner == &p) {
        if (ball->GetCapture() == &p) {
            if (p.GetBehavior() != 161)
                p.SetBehavior(161, 0);
            return;
        }
        SetComplete(true);
        DistributeAtOnce();
        return;
    }
    GetDirection(true);
    // Once a direction is chosen the guard code no longer moves him. ChoosePenaltyDir runs again
    // on each such tick, which lets a person change the direction until the ball moves.
    if (PenaltyTime(p) && p.GetPlacementState() == 3)
        ChoosePenaltyDir();
    else if (!m_bPenaltyDirChosen)
        GetMoveBehaviorAndSpeed();
    CPlayer* mate = HolderOrLast(p);
    // The ball is with a team-mate or was last lost by one, so no save is tried: he at most clears
    // it, and not while the team-mate still has it. A set m_bHeader, or the keeper's own last
    // loss, goes on to the save check.
    if (mate && mate->GetTeam() == p.GetTeam() && mate != &p && mate->GetSlot() != 0 && !ball->m_bHeader) {
        if (p.GetBallOwner() != mate)
            CheckKickSameTeamBallAction();
        return;
    }
    CheckSaveBallAction();
}

void CPlayerState_GK_GuardMove::DistributeAtOnce() {
    CPlayer& p = *m_pPlayer;
    const KeeperDecision d = CPlayerState_GK_RunWithBall::DoDecisionEX(&p);
    _Cmd_Param_Kick kick{};
    if (d.iScore < 1) {
        CPlayer* near = p.GetTeam() ? p.GetTeam()->GetPlayerNear(2) : nullptr;
        if (!near)
            return;
        kick.pReceiver = near;
        kick.vTarget = near->m_vPos;
        Orders::SetCommand<PC_SHORT_PASS>(p, kick);
        return;
    }
    kick.pReceiver = d.pCandidate;
    kick.vTarget = d.vTarget;
    if (d.iKind == 1) {
        Orders::SetCommand<PC_SHORT_PASS>(p, kick);
    } else if (d.iKind == 3) {
        // A tuning value of 10 gives 40599 units; a long-band team-mate no farther than that from
        // the ball gets a short pass instead.
        const int dmin = KeeperGuardTuning(kKeeperGuardVarDmin) * 2560 + 14999;
        if (d.pCandidate && d.pCandidate->m_nDistToBall > dmin)
            Orders::SetCommand<PC_LONG_PASS>(p, kick);
        else
            Orders::SetCommand<PC_SHORT_PASS>(p, kick);
    }
}

void CPlayerState_GK_GuardMove::GetDirection(bool turn) {
    (void)turn;
    CPlayer& p = *m_pPlayer;
    if (p.GetMatchState() == MS_PENALTY)
        return;
    int target = p.m_nAngleToBall & 0xFFFF;
    const int b = p.GetBehavior();
    // Running in 2 or 3 he looks where he is going, otherwise at the ball. One call turns him by
    // at most 2048, which is 11.25 degrees.
    if (b == 2 || b == 3)
        target = CVectorHelper::DegreeFromCoordinate(p.m_vRushTarget.x - p.m_vPos.x, p.m_vRushTarget.z - p.m_vPos.z);
    const int diff = CVectorHelper::DegreeDiff(p.m_nFacing, target);
    int facing = target;
    if (diff > 2048)
        facing = p.m_nFacing + 2048;
    else if (diff < -2048)
        facing = p.m_nFacing - 2048;
    p.SetRotation(facing & 0xFFFF);
}

int CPlayerState_GK_GuardMove::SetupLateralSpeed(int len) const {
    const CPlayer& p = *m_pPlayer;
    int s = p.GetStepSpeed();
    const bool side1 = p.GetTeamID() == 1;
    // A team whose id isn't 1 gets both doublings outright; team 1 needs the tuning value to be
    // nonzero. A shot shuts out the distance rule, so the speed is doubled at most once. With a
    // step speed of 100, a shot and a coefficient of 80 the result is 160.
    if (IsShotOrLob(BallState(p))) {
        if (!side1 || KeeperGuardTuning(kVarSpeedUpIfShoot))
            s *= 2;
    } else if (len > 8192) {
        if (!side1 || KeeperGuardTuning(kVarSpeedUpIfFar))
            s *= 2;
    }
    return s * KeeperGuardTuning(kVarLatSpeedCoef) / 100;
}

// Picks the clip and speed for the way to m_vRushTarget. The choice rests on the angle between his
// direction and that way, in 16ths of a turn: up to 2 goes forward, 3 to 5 sideways and more than
// that backward. An urgent move runs whatever the angle.
void CPlayerState_GK_GuardMove::GetMoveBehaviorAndSpeed() {
    CPlayer& p = *m_pPlayer;
    const int ms = p.GetMatchState();
    if (Period(p) == 5 ? ms != MS_PENALTY : (ms == MS_KICKOFF || ms == MS_CORNER || ms == MS_REPOSITION))
        return;
    const M3DXVector3 bp = p.GetBall()->GetPosition();
    if (std::abs(bp.x) > KeeperRules::kGoalLine || std::abs(bp.z) > 86016) {
        GetDirection(false);
        p.SetSpeed(0);
        p.SetVelocity(M3DXVector3(0, 0, 0));
        return;
    }
    int b = p.GetBehavior();
    if (b == 150) {
        // A hold of 6 keeps him standing for five ticks and lets him move on the sixth. It is
        // cleared when another clip is running.
        if (--m_iGuardHold > 0)
            return;
    } else {
        m_iGuardHold = 0;
    }
    p.m_vRushTarget.x = std::clamp(p.m_vRushTarget.x, -134368, 134368);
    if (p.GetCommandId() != PC_GK_RUSH_OUT)
        SetDest(p, p.GetGKNeedPosition());
    const M3DXVector3 v(p.m_vRushTarget.x - p.m_vPos.x, 0, p.m_vRushTarget.z - p.m_vPos.z);
    const M3DXVector3 n = CVectorHelper::Vec3FromCoordinateAndLen(4096, v.x, v.z);
    const int len = CVectorHelper::Distance(v.x, v.z);
    const int d = CVectorHelper::DirFromCoordinate(v.x, v.z);
    const int diff = CVectorHelper::DirDiff(p.m_nDir & 15, d);
    const int ad = std::abs(diff);
    const int bs = BallState(p);
    // During a shot a rush command isn't enough: he must be more than 20480 away to count as
    // urgent. A sideways gap above 16384 makes the move urgent in either case.
    bool urgent = (bs == FBS_SHOOT || bs == FBS_LOBSHOOT || bs == 17) ? len > 20480 : p.GetCommandId() == PC_GK_RUSH_OUT;
    if (std::abs(p.m_vRushTarget.z - p.m_vPos.z) > 16384)
        urgent = true;
    const int walk = p.GetWalkSpeed(), run = p.GetRunSpeed(), jog = p.GetRunLowSpeed(), sprint = p.GetFastSpeed();
    const int step = p.GetStepSpeed(), back = p.GetBackPercent();
    const int top = diff == 0 ? sprint : ad <= 2 ? run : jog + walk;
    const M3DXVector3 vel = p.GetVelocity();
    // True when the wanted way points against his present velocity. His speed is cut further down
    // in that case, so he doesn't carry a full run into the opposite direction.
    const bool against = (static_cast<int64_t>(n.x) * vel.x + static_cast<int64_t>(n.z) * vel.z) < 0;
    const auto lowerTo = [&](float s) {
        if (p.m_fSpeed > s)
            p.m_fSpeed = s;
    };
    const auto runAtSpeed = [&]() {
        // No more than the distance left, so one tick doesn't carry him past the target.
        p.SetSpeed(std::min(len, top));
        if (b != 3) {
            if (p.m_fSpeed >= static_cast<float>(run) && against)
                p.m_fSpeed = static_cast<float>(walk);
            p.SetBehavior(3, 0);
            b = p.GetBehavior();
            // The behaviour is read back because the change to 3 may not have been taken; he then
            // gets the jog speed.
            if (b != 3) {
                p.SetSpeed(jog);
                p.m_fSpeed = static_cast<float>(jog);
                p.SetVelocity(M3DXVector3(0, 0, 0));
            }
        } else if (len < 4000 && urgent) {
            p.SetSpeed(std::min(p.GetSpeed(), run));
            lowerTo(static_cast<float>(run));
        }
    };
    // A distance that one walking tick would cover counts as arrived. The stand clip waits for
    // CheckSetBehavior, then holds him through m_iGuardHold.
    if (len <= walk) {
        p.SetSpeed(0);
        p.m_fSpeed = 0;
        p.SetVelocity(M3DXVector3(0, 0, 0));
        if (b != 150 && CheckSetBehavior(150)) {
            p.SetBehavior(150, 0);
            m_iGuardHold = 6;
        }
    } else {
        const bool block = p.IsBlockDoor(nullptr, nullptr);
        if (ad <= 2 || urgent) {
            // The slower step (13) is for a keeper whose IsBlockDoor test holds, with no shot, no
            // urgency and no run under way; otherwise he runs.
            if (IsShotOrLob(bs) || !block || urgent || b == 2 || b == 3) {
                runAtSpeed();
            } else {
                p.SetSpeed(step);
                lowerTo(static_cast<float>(step));
                if (b != 13)
                    p.SetBehavior(13, 0);
                if (p.m_fSpeed >= static_cast<float>(run) && against)
                    p.m_fSpeed = static_cast<float>(jog);
            }
        } else if (len > 4 * sprint && ad <= 5 && !block && (p.AttackDirection() ? bp.x > 0 : bp.x < 0) &&
                   bs != FBS_SHOOT && bs != FBS_LOBSHOOT && bs != FBS_LONGPASS && bs != FBS_CROSS) {
            // Far from the target and side-on, with the ball in the opponents' half and no shot,
            // long pass or cross in flight, he runs instead of side-stepping.
            runAtSpeed();
        } else if (ad <= 5) {
            const int side = diff < 0 ? 11 : 12;
            p.SetSpeed(SetupLateralSpeed(len));
            if (b != side) {
                p.SetBehavior(side, 0);
                if (p.m_fSpeed >= static_cast<float>(run) && against)
                    p.m_fSpeed = static_cast<float>(jog);
            }
        } else {
            // Going backward. From a run he drops to the jog; otherwise he gets the back
            // percentage of the run, or of the walk when he blocks the door within 6000. With walk
            // 100, run 200 and back 80, the walking case gives 80 and clip 14, the other 160 and
            // clip 15.
            int target;
            if (b == 2 || b == 3)
                target = jog;
            else if (len > 6000)
                target = run * back / 100;
            else if (block)
                target = walk * back / 100;
            else
                target = run * back / 100;
            p.SetSpeed(target);
            if (target > walk * back / 100) {
                if (b != 15)
                    p.SetBehavior(15, 0);
                lowerTo(static_cast<float>(target));
                if (p.m_fSpeed > static_cast<float>(run) && against)
                    p.m_fSpeed = static_cast<float>(walk * back / 100);
            } else {
                if (b != 14) {
                    p.SetBehavior(14, 0);
                    if (p.m_fSpeed > static_cast<float>(run) && against)
                        p.m_fSpeed = static_cast<float>(jog);
                }
                lowerTo(static_cast<float>(target));
            }
        }
        p.SetVelocity(CVectorHelper::Vec3FromCoordinateAndLen(p.GetSpeed(), v.x, v.z));
    }
    // If the stand clip is still on, he is held to half the jog and sent toward the ball rather
    // than the target.
    if (p.GetBehavior() == 150 && p.GetSpeed() > jog / 2) {
        p.SetSpeed(jog / 2);
        p.m_fSpeed = static_cast<float>(jog / 2);
        p.SetVelocity(CVectorHelper::Vec3FromDegreeAndLen(jog / 2, p.m_nAngleToBall));
    }
}

// The dives read the direction codes like this: 8 stays and wards, 0 goes up, 2, 4 and 6 are one
// side from high to low, and 14, 12 and 10 are the other side from high to low.
void CPlayerState_GK_GuardMove::ChoosePenaltyDir() {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = p.GetBall();
    if (p.GetInput()) {
        // A person can change the direction until the ball moves; holding none means staying in
        // the middle.
        if (!ball->IsBallMoving()) {
            const int dir = p.GetHoldDirection();
            m_iSaveDir = dir < 0 ? 8 : dir & 14;
            m_bPenaltyDirChosen = 1;
        }
        return;
    }
    // In period 5 a direction drawn before the kick stands unless this single roll after it reads
    // the shot, which takes the record's special entry and a draw under 10. A destination at
    // height 5000 and z 4500 then gives 2; one at height 2000 and z 0 gives 8.
    if (Period(p) == 5 && ball->GetBallState() == FBS_SHOOT && !m_bShootOutRollDone) {
        m_bShootOutRollDone = 1;
        const bool reads = p.m_pDataBase && p.m_pDataBase->special[8] != 0;
        if (reads && Math::Random(100) < 10) {
            M3DXVector3 e;
            int frame = 0;
            ball->GetBallCurrentDest(&e, &frame);
            if (e.y < 4201)
                m_iSaveDir = e.z >= 3001 ? 4 : e.z < -3000 ? 10 : 8;
            else
                m_iSaveDir = e.z > 4000 ? 2 : e.z < -4000 ? 14 : 0;
        }
        m_bPenaltyDirChosen = 1;
        return;
    }
    if (m_bPenaltyDirChosen)
        return;
    // Draws of 0, 4 and 8 go to the middle, where a second draw below 6 stays down and the rest go
    // up. 1 to 3 lead to 8, 10 or 12, and 5 to 7 lead to 6, 4 or 2.
    const int d = Math::Random(8);
    if (d == 0 || d == 4 || d == 8) {
        m_iSaveDir = Math::Random(10) < 6 ? 8 : 0;
    } else if (d <= 3) {
        const int r = Math::Random(30000);
        if (r < 10000)
            m_iSaveDir = 8;
        else if (r < 20000)
            m_iSaveDir = 10;
        else if (r < 30000)
            m_iSaveDir = 12;
    } else {
        const int r = Math::Random(30000);
        m_iSaveDir = r < 10000 ? 6 : r < 20000 ? 4 : 2;
    }
    m_bPenaltyDirChosen = 1;
}

void CPlayerState_GK_GuardMove::CheckSaveBallAction() {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = p.GetBall();
    const M3DXVector3 bp = ball->GetPosition();
    if (std::abs(bp.x) > KeeperRules::kGoalLine || std::abs(bp.z) > 86016 ||
        !CVectorHelper::DirDiffAbsIn(6, p.m_nDir & 15, p.m_nDirToBall & 15))
        return;
    const auto penaltyDive = [&]() {
        // A direction of -1 matches neither test, so he then makes no dive and no ward.
        if (m_iSaveDir == 8)
            DoWard();
        else if (m_iSaveDir >= 0)
            DoPenaltyDive(m_iSaveDir);
    };
    // Checked before the box test, so that a chosen penalty dive isn't replaced by the out-of-box
    // tackle or clearance.
    if (PenaltyTime(p) && m_bPenaltyDirChosen) {
        penaltyDive();
        return;
    }
    if (!KeeperRules::InBox(bp, OwnEnd(p))) {
        SaveOutOfBox();
        return;
    }
    if (m_bPenaltyDirChosen) {
        penaltyDive();
        return;
    }
    if (Period(p) == 5)
        return;
    M3DXVector3 ahead;
    // Looks seven frames ahead: a ball that is in the box now but will have left it by then is
    // handled as one outside, without a save by hand.
    ball->GetFutureFramePos(7, &ahead);
    if (std::abs(ahead.x) > KeeperRules::kBoxFront && std::abs(ahead.z) < KeeperRules::kBoxHalfWidth)
        SaveInBox();
    else
        SaveOutOfBox();
}

void CPlayerState_GK_GuardMove::SaveOutOfBox() {
    CPlayer& p = *m_pPlayer;
    if (p.GetMatchState() != MS_PLAY)
        return;
    if (!p.GetBallOwner()) {
        CheckKickSameTeamBallAction();
        return;
    }
    // The tackle on a holder outside the box: the ball-contact analysis answers it.
    _PlayerGetBallParam g{};
    // Type 7 is tried before 6, so the slide tackle wins when both are possible.
    for (int type : {7, 6}) {
        if (!p.GetPlayerGetBallAction(type, p.m_nDir & 15, 0, &g))
            continue;
        _State_Param_Tackle t{};
        t.head = _BallActionHead::From(g, p.m_nDir & 15);
        SetComplete(true);
        m_bSaveStarted = 1;
        if (type == 7)
            Orders::SetState<PS_SLIDE_TACKLE>(p, t);
        else
            Orders::SetState<PS_TACKLE>(p, t);
        return;
    }
}

bool CPlayerState_GK_GuardMove::CheckKickSameTeamBallAction() {
    CPlayer& p = *m_pPlayer;
    if (p.GetMatchState() != MS_PLAY || Period(p) == 5 || p.m_nDistToBall >= 38400)
        return false;
    const int dir = p.AttackDirection() ? 4 : 12;
    M3DXVector3 t;
    CPlayer* receiver = nullptr;
    p.SelectPassPoint(dir, CPlayer::kPassLong, 100, &t, &receiver);
    // With no receiver the clearance goes straight up the pitch by the tuned distance, 102400
    // units for a value of 40. An accepted action sets m_bSaveStarted, which keeps SaveInBox from
    // starting a save on top of it.
    if (!receiver)
        t = p.m_vPos + CVectorHelper::Vec3FromDirAndLen(KeeperGuardTuning(kVarDmax) * 2560, dir);
    if (p.TestActionAvailable(1, 100, receiver, &t, 0)) {
        SetComplete(true);
        m_bSaveStarted = 1;
        return true;
    }
    return false;
}

void CPlayerState_GK_GuardMove::SaveInBox() {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = p.GetBall();
    // m_bSaveStarted bars a second save until the state starts again. The facing limit is tighter
    // than in the caller: four steps, or 90 degrees.
    if (m_bSaveStarted || std::abs(ball->GetPosition().x) > 135068 || p.GetMatchState() != MS_PLAY ||
        !CVectorHelper::DirDiffAbsIn(4, p.m_nDir & 15, p.m_nDirToBall & 15))
        return;
    CPlayer* last = p.m_pShareStatus ? p.m_pShareStatus->lastBallLoser : nullptr;
    // With a person on the other side, an opponent's ball gets a head start: no save begins until
    // its flight time reaches the tuned delay times 33, so a delay of 6 waits for 198.
    if (p.GetOpposingInputCount() >= 1 && last && last->GetTeam() == p.GetOpTeam() && ball->m_bFlyTimeOn &&
        ball->m_iFlyTime < KeeperGuardTuning(kVarShootingDelay) * 33)
        return;
    _PlayerGetBallParam g{};
    if (!p.GetGKSaveBallAction(0, &g, 0, m_iCatchType)) {
        DoAllFakeSave(true);
        return;
    }
    StartFoundSave(g);
}

// A save the finder chose: started unless the keeper cannot get there first, or a dive would take his
// hands onto or behind the goal line.
void CPlayerState_GK_GuardMove::StartFoundSave(const _PlayerGetBallParam& g) {
    CPlayer& p = *m_pPlayer;
    const CFootBall* ball = p.GetBall();
    const int b = g.keyFrame.behavior;
    const M3DXVector3 hand = p.GKHandPoint(static_cast<PLAYER_BEHAVIOR>(b), p.m_nFacing);
    // The point on the ground where the hands meet the ball. If it lies outside the box nothing is
    // started, not even a fake save.
    const M3DXVector3 at(hand.x + g.vContact.x, 0, hand.z + g.vContact.z);
    if (std::abs(at.x) < KeeperRules::kBoxFront || std::abs(at.z) > KeeperRules::kBoxHalfWidth)
        return;
    const M3DXVector3 bp = ball->GetPosition();
    if (p.GetCommandId() != PC_GK_RUSH_OUT) {
        if (const CPlayer* holder = p.GetBallOwner()) {
            // A result above 0 means the holder stands between the ball and the keeper, who can't
            // get there first. The loop below applies the same test to active opponents nearer
            // than he is to a low loose ball.
            if (CVectorHelper::CalculateShadowPointSideInfo(bp, holder->m_vPos, p.m_vPos) > 0) {
                DoAllFakeSave(true);
                return;
            }
        } else if (bp.y < 2000 && p.GetOpTeam()) {
            for (int s = 0; s < CTeam::kPlayers; ++s) {
                const CPlayer* q = p.GetOpTeam()->GetPlayer(s);
                if (q->GetControl() == CPlayer::kControlOff ||
                    CVectorHelper::GroundDist2(q->m_vPos, bp) >= CVectorHelper::GroundDist2(p.m_vPos, bp))
                    continue;
                if (CVectorHelper::CalculateShadowPointSideInfo(bp, q->m_vPos, p.m_vPos) > 0) {
                    DoAllFakeSave(true);
                    return;
                }
            }
        }
    }
    const bool missing = b >= 180 && b <= 185;
    const bool dive = (b >= 155 && b <= 160) || missing;
    const bool leftSide = b == 155 || b == 157 || b == 159 || b == 177 || b == 180 || b == 182 || b == 184;
    // A quarter turn from his facing, the side the clip dives to. The product with the contact is
    // negative when the ball lies on the other side, and a dive of the 180 block is then handed to
    // DoAllFakeSave.
    const M3DXVector3 side = CVectorHelper::Vec3FromDegreeAndLen(4096, (p.m_nFacing + (leftSide ? -16384 : 16384)) & 0xFFFF);
    const int64_t away = static_cast<int64_t>(g.vContact.x) * side.x + static_cast<int64_t>(g.vContact.z) * side.z;
    if ((dive || b == 176 || b == 177) && away < 0 && missing) {
        DoAllFakeSave(true);
        return;
    }
    const int fromLine = KeeperRules::kGoalLine - std::abs(at.x);
    bool start = false;
    if (!dive) {
        const int cur = p.GetBehavior();
        // From one of these clips a save without a dive starts only if the hands stay more than
        // 600 in front of the line; from any other clip it starts regardless.
        const bool settled = cur == 151 || cur == 152 || cur == 154 || cur == 165 || cur == 166 || cur == 173;
        start = !settled || (fromLine > 0 && fromLine > 600);
    } else {
        start = KeeperRules::FoundDiveMayStart(at, side, b, OwnEnd(p));
    }
    if (!start) {
        DoAllFakeSave(true);
        return;
    }
    _State_Param_GK_Save r{};
    r.KeyFrameInfo = g.keyFrame;
    r.vMove = g.vContact;
    if (b == 165 || b == 173)
        r.vMove.y = std::clamp(r.vMove.y, 0, 500);
    StartSave(r);
}

// The way out for the saves of this state. The type is copied into the record before the flag is
// cleared, so this save keeps its drawn result and the next attack draws anew. Clearing the
// penalty direction stops the same dive from being repeated.
void CPlayerState_GK_GuardMove::StartSave(_State_Param_GK_Save& record) {
    CPlayer& p = *m_pPlayer;
    record.iCatchType = m_iCatchType;
    m_bCatchTypeSet = 0;
    m_bSaveStarted = 1;
    m_bPenaltyDirChosen = 0;
    SetComplete(true);
    Orders::SetState<PS_GK_SAVE>(p, record);
}

// Finds where the ball's path passes the keeper and how many samples from now. It gives false when
// the path has fewer than two samples or the keeper already lies behind the ball.
bool CPlayerState_GK_GuardMove::CrossingAhead(int* nOut, M3DXVector3* at, bool allowZero) const {
    const CPlayer& p = *m_pPlayer;
    const CFootBall* ball = p.GetBall();
    const int count = ball->GetFrameCount();
    const int cur = ball->GetCurFrame();
    if (count < 2)
        return false;
    M3DXVector3 s, e;
    int frame = 0;
    ball->GetBallStartPosition(&s);
    ball->GetBallCurrentDest(&e, &frame);
    s = ball->GetPosition();
    if (CVectorHelper::CalculateShadowPointSideInfo(s, e, p.m_vPos) < 0)
        return false;
    // The first sample ahead whose ground projection on the path passes the keeper.
    const int64_t sx = e.x - s.x, sz = e.z - s.z;
    int n = count - 1 - cur;
    for (int i = 1; cur + i < count; ++i) {
        const M3DXVector3& f = ball->GetFrame(cur + i);
        // The sample's offset from the keeper times the path direction: negative while the ball is
        // still coming, zero or more once it is level. For a path along +x and a keeper at 130000,
        // samples ahead at 128000, 129500 and 131000 give n = 3.
        const int64_t along = (static_cast<int64_t>(f.x) - p.m_vPos.x) * sx + (static_cast<int64_t>(f.z) - p.m_vPos.z) * sz;
        if (along >= 0) {
            n = i;
            break;
        }
    }
    if (n < (allowZero ? 0 : 1))
        return false;
    M3DXVector3 point;
    ball->GetFutureFramePos(n, &point);
    // A meeting point beyond 135167 is moved back to the first sample past that line, and n to the
    // sample before it. n can come out as 0 here even without allowZero, so callers must guard a
    // division by n.
    if (std::abs(point.x) > 135167) {
        int found = -1;
        for (int i = 1; i < n && cur + i < count; ++i)
            if (std::abs(ball->GetFrame(cur + i).x) > 135167) {
                found = i;
                break;
            }
        if (found < 0)
            return false;
        point = ball->GetFrame(cur + found);
        n = found - 1;
    }
    *nOut = n;
    *at = point;
    return true;
}

bool CPlayerState_GK_GuardMove::LooseBallHeadsForGoal() const {
    const CPlayer& p = *m_pPlayer;
    const CFootBall* ball = p.GetBall();
    const M3DXVector3 bp = ball->GetPosition();
    // Where the flight ends: for long balls and lobs, and for a pass ending in front of the goal, the
    // kick's target or the arrival, whichever the ball reaches first.
    M3DXVector3 E;
    int ef = 0;
    ball->GetBallCurrentDest(&E, &ef);
    const int st = ball->GetBallState();
    if ((st == FBS_LONGPASS || st == FBS_LOBSHOOT || st == FBS_CROSS || (st == FBS_PASS && std::abs(E.z) <= 12639)) &&
        ball->GetTargetPointFrame() < ef)
        E = ball->m_vTarget;
    if (!KeeperRules::IsTestPosMoveToGoal(bp, M3DXVector3(E.x - bp.x, 0, E.z - bp.z), OwnEnd(p)))
        return false;
    if (E.y <= 7399)
        return true;
    // Ending high: the ball's height where it first crosses the goal line decides.
    const int count = ball->GetFrameCount();
    if (KeeperRules::kGoalLine - std::abs(E.x) < 1000 || count < 2 || std::abs(ball->GetFrame(count - 1).x) <= 135167)
        return false;
    for (int i = ball->GetCurFrame() + 1; i < count; ++i)
        if (std::abs(ball->GetFrame(i).x) > 135167)
            return ball->GetFrame(i).y <= 7399;
    return false;
}

// Tries a dive or reach at a loose ball, then the block at an attacker's feet, and last a ward.
// m_bSaveStarted tells the later steps that an earlier one has begun.
void CPlayerState_GK_GuardMove::DoAllFakeSave(bool allowWard) {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = p.GetBall();
    const M3DXVector3 bp = ball->GetPosition();
    const bool held = p.GetBallOwner() != nullptr;
    // A loose ball is dived at only when its flight ends toward his goal, under the bar.
    if (!held && !LooseBallHeadsForGoal())
        return;
    if (!CVectorHelper::DegreeDiffAbsIn(16384, p.m_nFacing, p.m_nAngleToBall & 0xFFFF) || std::abs(bp.x) >= KeeperRules::kGoalLine)
        return;
    if (!held && ball->GetBallState() != FBS_CROSS) {
        DoFakeSave();
        if (m_bSaveStarted)
            return;
    }
    if (ball->IsBallMoving() && p.IsGKDef1On1() && !m_bSaveStarted && p.m_nDistToBall < 4800) {
        // At an attacker's feet: the rush at the feet or the sideways block.
        CPlayer* h = p.GetBallOwner();
        const M3DXVector3 hv = h->GetVelocity();
        // Aims at where the ball will be after four ticks of the holder's velocity.
        const M3DXVector3 at(bp.x + 4 * hv.x, 0, bp.z + 4 * hv.z);
        const M3DXVector3 w(at.x - p.m_vPos.x, 0, at.z - p.m_vPos.z);
        const M3DXVector3 across = CVectorHelper::Vec3FromDegreeAndLen(4096, (p.m_nAngleToBall + 16384) & 0xFFFF);
        // How far that point lies off the line from keeper to ball. Under 3500 he goes at the feet
        // (186 or 187), from there on sideways (188 or 189); the sign of s picks within the pair.
        const int q = static_cast<int>(std::abs((static_cast<int64_t>(w.x) * across.x + static_cast<int64_t>(w.z) * across.z) / 4096));
        const int s = CVectorHelper::DegreeDiff(p.m_nFacing, CVectorHelper::DegreeFromCoordinate(w.x, w.z));
        const int b = q < 3500 ? (s < 0 ? 186 : 187) : (s < 0 ? 188 : 189);
        _State_Param_GK_Save r{};
        r.KeyFrameInfo = p.GetKeyFrameInfoOf(b);
        const M3DXVector3 hand = p.GKHandPoint(b, p.m_nFacing);
        r.vMove = M3DXVector3(at.x - hand.x, 0, at.z - hand.z);
        r.bMoveByAnimTime = 1;
        if (std::abs(at.x) < KeeperRules::kGoalLine)
            StartSave(r);
        return;
    }
    if (m_bSaveStarted || held || !allowWard || bp.y > 7399)
        return;
    if (p.m_nDistToBall < 3000 || (p.m_nDistToBall < 7000 && ball->GetCurFrame() <= 4))
        DoWard();
}

// Chooses a clip from three measures of the crossing point: the ground distance D, the height H
// and the samples left, n. The save starts only when the clip's key frame no longer comes before
// the ball; until then the method returns and is asked again on later ticks.
void CPlayerState_GK_GuardMove::DoFakeSave() {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = p.GetBall();
    if (m_bSaveStarted || (KeeperGuardSpeed(p) < 100 && !PenaltyTime(p)))
        return;
    int n = 0;
    M3DXVector3 P;
    if (!CrossingAhead(&n, &P, false))
        return;
    if (std::abs(P.z) > KeeperRules::kBoxHalfWidth || std::abs(P.x) < KeeperRules::kBoxFront || P.y > 7400)
        return;
    // More than 20 frames into its flight, a ball is tried for only near the middle, |z| up to
    // 10240, and not if it is a lob or long pass.
    if (ball->GetCurFrame() > 20 && (std::abs(P.z) > 10240 || ball->GetBallState() == FBS_LOBSHOOT ||
                                     ball->GetBallState() == FBS_LONGPASS))
        return;
    const M3DXVector3 V(P.x - p.m_vPos.x, 0, P.z - p.m_vPos.z);
    const int D = CVectorHelper::Distance(V.x, V.z);
    const int H = P.y;
    M3DXVector3 S, E;
    int ef = 0;
    ball->GetBallStartPosition(&S);
    ball->GetBallCurrentDest(&E, &ef);
    // Seen along the path back to the kick, s tells on which side the crossing lies, and first is
    // added to the lower clip of a pair. He is turned to this same angle before the save starts,
    // so the side fits.
    const int from = CVectorHelper::DegreeFromCoordinate(S.x - E.x, S.z - E.z);
    const int s = CVectorHelper::DegreeDiff(from, CVectorHelper::DegreeFromCoordinate(V.x, V.z));
    const int first = s < 0 ? 0 : 1;
    // The upward save is only made while the ball at its key frame is still clearly in front of the line.
    const auto upwardSaveInFront = [&]() {
        const _PlayerKeyFrameInfo k = p.GetKeyFrameInfoOf(166);
        M3DXVector3 at;
        ball->GetFutureFramePos(static_cast<int>(p.GetAnimRealFrame(GetPlayerActionFromBehavior(166), k.keyFrame)), &at);
        return KeeperRules::kGoalLine - std::abs(at.x) > 600;
    };
    int B = -1;
    // A parry first goes through its own choices; the second pass uses the ordinary ones if that
    // found nothing. -1 means no clip in this pass, -2 ends the whole attempt.
    for (int pass = 0; pass < 2 && B < 0; ++pass) {
        const bool parryPass = pass == 0 && m_iCatchType == KeeperRules::kParry;
        const auto farRules = [&]() -> int {
            // At middle height, a distance under 400 units per remaining sample ends the attempt
            // while n is above 2: with n = 5, D = 1900 gives -2.
            if (D < n * 400 && H >= 1400 && H <= 3199)
                return n > 2 ? -2 : -1;
            // From 3200 to 5699 the nearer dives are used, from 5700 the farther; a parry pass has
            // just the farther ones. D = 4000 and H = 2000 with first = 1 give 158.
            if (parryPass || D < 3200 || D >= 5700) {
                if (D < 5700)
                    return -1;
                return (H <= 1399 ? 180 : H <= 3199 ? 182 : 184) + first;
            }
            return (H < 1400 ? 159 : H <= 3199 ? 157 : 155) + first;
        };
        const auto lowRules = [&]() -> int {
            if (D > 2399 || H > 3999)
                return farRules();
            if (H > 999)
                return n <= 3 ? 167 + first : -1;
            return n < 5 ? 178 + first : -1;
        };
        int c;
        if (D >= 3000)
            c = farRules();
        else if (!parryPass && H >= 6500)
            c = CVectorHelper::DegreeDiff(p.m_nFacing, p.m_nAngleToBall) < 0 ? 176 : 177;
        else if (!parryPass && H >= 4000)
            c = upwardSaveInFront() ? 166 : -2;
        else if (parryPass && H >= 4000)
            c = CVectorHelper::DegreeDiff(p.m_nFacing, p.m_nAngleToBall) < 0 ? 176 : 177;
        else
            c = lowRules();
        if (c == -2)
            return;
        B = c;
    }
    if (B < 0)
        return;
    const _PlayerKeyFrameInfo key = p.GetKeyFrameInfoOf(B);
    M3DXVector3 handBody;
    if (!p.GetGKHandPosByBehavior(&handBody, B))
        return;
    const M3DXVector3 hand = p.GKHandPoint(B, p.m_nAngleToBall & 0xFFFF) - p.m_vPos;
    const int handDist = CVectorHelper::Distance(hand.x, hand.z);
    const PLAYER_ACTION action = GetPlayerActionFromBehavior(B);
    const float realKey = p.GetAnimRealFrame(action, key.keyFrame);
    // The key frame would come before the ball, so it is too early to start. If a dive could reach
    // the point he stops and holds his guard, so that the distance still fits when the moment
    // comes.
    if (realKey < static_cast<float>(n) && key.keyFrame > 0) {
        if (IsDiveBehavior(B) && D > handDist + 0 && D < handDist + key.reach) {
            p.SetSpeed(0);
            p.SetVelocity(M3DXVector3(0, 0, 0));
            if (CheckSetBehavior(150))
                p.SetBehavior(150, 0);
            m_iGuardHold = 6;
        }
        return;
    }
    if (H > key.maxHeight + 2400)
        return;
    _State_Param_GK_Save r{};
    r.KeyFrameInfo = key;
    if (B == 167 || B == 168 || B == 178 || B == 179) {
        // For these clips vMove is a step per sample, V shared over n, and extraFrame carries n
        // when the ball comes before the key frame. For the others it is the whole way from the
        // hand to the crossing.
        r.vMove = n > 0 ? M3DXVector3(V.x / n, 0, V.z / n) : V;
        if (static_cast<float>(n) < realKey)
            r.KeyFrameInfo.extraFrame = static_cast<int16_t>(n);
    } else {
        M3DXVector3 m(V.x - hand.x, 0, V.z - hand.z);
        if (IsDiveBehavior(B)) {
            const int len = CVectorHelper::Distance(m.x, m.z);
            if (len > key.maxMove && key.maxMove > 0)
                m = CVectorHelper::Vec3FromCoordinateAndLen(key.maxMove, m.x, m.z);
        }
        r.vMove = m;
        // The lift from the hand's height in the clip to the ball, held to 0 to 600: H = 3000 with
        // the hand at 2700 gives 300.
        r.vMove.y = std::clamp(H - handBody.y, 0, 600);
        if (B == 166 || B == 176 || B == 177)
            r.vMove.y = std::clamp(std::min(H, static_cast<int>(key.maxHeight)) - handBody.y, 0, 600);
    }
    r.iFramesToBall = n;
    if (IsDiveBehavior(B)) {
        M3DXVector3 atKey;
        // Where the ball will be at the key frame. On or behind the line there is no dive; within
        // 1500 of it there is none if he would move toward his goal or the dive is of the nearer
        // block.
        ball->GetFutureFramePos(static_cast<int>(realKey), &atKey);
        const bool toGoal = KeeperRules::IsTestPosMoveToGoal(p.m_vPos, V, OwnEnd(p));
        if (std::abs(atKey.x) >= KeeperRules::kGoalLine)
            return;
        if (KeeperRules::kGoalLine - std::abs(atKey.x) < 1500 && (toGoal || B <= 160))
            return;
    }
    p.SetRotation(from);
    StartSave(r);
}

void CPlayerState_GK_GuardMove::DoWard() {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = p.GetBall();
    if (!ball->IsBallMoving() || (KeeperGuardSpeed(p) < 100 && !PenaltyTime(p)))
        return;
    int n = 0;
    M3DXVector3 P;
    if (!CrossingAhead(&n, &P, true))
        return;
    const M3DXVector3 W(P.x - p.m_vPos.x, 0, P.z - p.m_vPos.z);
    const int s = CVectorHelper::DegreeDiff(p.m_nAngleToBall, CVectorHelper::DegreeFromCoordinate(W.x, W.z));
    const M3DXVector3 f = CVectorHelper::Vec3FromDegreeAndLen(4096, p.m_nFacing);
    const int64_t along = (static_cast<int64_t>(W.x) * f.x + static_cast<int64_t>(W.z) * f.z) / 4096;
    // Taking away the part of W along his facing leaves the sideways offset. Facing +x with W
    // (900, 0, 1200), along is 900 and Q is (0, 0, 1200).
    const M3DXVector3 Q(static_cast<int>(W.x - f.x * along / 4096), 0, static_cast<int>(W.z - f.z * along / 4096));
    const int q = CVectorHelper::Distance(Q.x, Q.z);
    const int first = s < 0 ? 0 : 1;
    int B;
    if (PenaltyTime(p) || m_bPenaltyMode) {
        if (n > 4)
            return;
        B = 178 + first;
    } else if (n < 5 && q < 2000 && P.y < 1000) {
        B = 178 + first;
    } else if (n <= 2 && q <= 1999) {
        B = 167 + first;
    } else {
        return;
    }
    const _PlayerKeyFrameInfo key = p.GetKeyFrameInfoOf(B);
    const float realKey = p.GetAnimRealFrame(GetPlayerActionFromBehavior(B), key.keyFrame);
    _State_Param_GK_Save r{};
    r.KeyFrameInfo = key;
    // When the key frame would come before the ball, vMove stays zero and he blocks on the spot.
    if (static_cast<float>(n) < realKey || key.keyFrame <= 0) {
        r.vMove = n > 0 ? M3DXVector3(Q.x / n, 0, Q.z / n) : Q;
        if (static_cast<float>(n) < realKey)
            r.KeyFrameInfo.extraFrame = static_cast<int16_t>(n);
        const int len = CVectorHelper::Distance(r.vMove.x, r.vMove.z);
        if (len > key.reach && key.reach > 0) {
            r.vMove = CVectorHelper::Vec3FromCoordinateAndLen(key.reach, r.vMove.x, r.vMove.z);
            r.KeyFrameInfo.extraFrame = key.endFrame;
        }
    }
    r.iFramesToBall = n;
    // A step that would put him on or past the line is refused, and no ward starts.
    if (std::abs(p.m_vPos.x + r.vMove.x) < KeeperRules::kGoalLine)
        StartSave(r);
}

void CPlayerState_GK_GuardMove::DoPenaltyDive(int dir) {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = p.GetBall();
    if (ball->GetBallState() != FBS_SHOOT)
        return;
    M3DXVector3 E;
    int ef = 0;
    ball->GetBallCurrentDest(&E, &ef);
    const int n = ef - ball->GetCurFrame();
    const M3DXVector3 V(E.x - p.m_vPos.x, 0, E.z - p.m_vPos.z);
    const int D = CVectorHelper::Distance(V.x, V.z);
    // A penalty dive counts as a catch, whatever ComputeCatchType had drawn.
    m_iCatchType = KeeperRules::kCatch;
    int B = -1, stepDir = 0;
    const bool near = D < 5500;
    switch (dir) {
    case 0:
        // Going up needs a high ball or one at most 3 frames away. Returning leaves m_iSaveDir
        // set, so a later tick can try again.
        if (E.y >= 5000)
            B = 166;
        else if (n <= 3)
            B = 167;
        else
            return;
        break;
    // stepDir turns his direction by a quarter: to one side for 2, 4 and 6, to the other for 10,
    // 12 and 14.
    case 2: B = near ? 155 : 184; stepDir = -4; break;
    case 4: B = near ? 157 : 182; stepDir = -4; break;
    case 6: B = near ? 159 : 180; stepDir = -4; break;
    case 10: B = near ? 160 : 181; stepDir = 4; break;
    case 12: B = near ? 158 : 183; stepDir = 4; break;
    case 14: B = near ? 156 : 185; stepDir = 4; break;
    default: return;
    }
    const _PlayerKeyFrameInfo key = p.GetKeyFrameInfoOf(B);
    const float realKey = p.GetAnimRealFrame(GetPlayerActionFromBehavior(B), key.keyFrame);
    if (realKey > static_cast<float>(key.keyFrame) && key.keyFrame > 0)
        return;
    M3DXVector3 handBody;
    p.GetGKHandPosByBehavior(&handBody, B);
    const M3DXVector3 hand = p.GKHandPoint(B, p.m_nFacing) - p.m_vPos;
    _State_Param_GK_Save r{};
    r.KeyFrameInfo = key;
    if (B == 166 || B == 167) {
        r.vMove = B == 166 ? V : (n >= 1 ? M3DXVector3(V.x / n, 0, V.z / n) : V);
        if (B == 167 && static_cast<float>(n) < realKey)
            r.KeyFrameInfo.extraFrame = static_cast<int16_t>(n);
        if (CVectorHelper::Distance(r.vMove.x, r.vMove.z) > key.reach)
            r.vMove = CVectorHelper::Vec3FromCoordinateAndLen(100, r.vMove.x, r.vMove.z);
        r.vMove.y = 0;
    } else {
        // Only the length comes from the ball, up to maxMove; the side comes from the chosen
        // direction, so a wrong guess goes just as far the wrong way.
        const int dz = std::clamp(V.z - hand.z, -static_cast<int>(key.maxMove), static_cast<int>(key.maxMove));
        r.vMove = CVectorHelper::Vec3FromDirAndLen(std::abs(dz), (p.m_nDir + stepDir + 16) & 15);
        r.vMove.y = std::min(E.y - p.m_vPos.y - handBody.y, static_cast<int>(key.maxHeight) - handBody.y);
    }
    r.iFramesToBall = n;
    StartSave(r);
    m_iSaveDir = -1;
}
