// The RunToWithBall state: the chase after the ball, the dribble touches, the sprint with the ball and
// the hand-overs to a turn, a trap or a kick. Used by every footballer through his state table.
#include "match/behaviour/PlayerBallStates.h"

#include "match/Ball.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/BallStateVars.h"
#include "match/behaviour/PlayerMoveCommands.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/VectorHelper.h"

namespace StateVar = BallStateVars;

namespace {

// Divides play at the feet from play in the air: Update sends touches up to this height, and
// CheckInAirAction takes only actions that start at it or above.
constexpr int kBallHigh = 2304;
constexpr int kAirReach = 10240;
// Below this distance a standing player may touch the ball and turn together with it; from here on
// he turns without it first.
constexpr int kStandTouch = 1200;
constexpr int kAfterFastNear = 2560;
constexpr int kSprintGap = 4000;
// The computer waits for a wider gap than a human before it changes to the sprint clip.
constexpr int kComputerSprintGap = 6144;
// How far ahead of the ball the target point of a touch is placed.
constexpr int kTouchReach = 4096;
constexpr int kNoCombo = 0xC005;
// The get-ball analysis's action types and target arguments.
constexpr int kTypeTrap = 0;
constexpr int kTypeTurn = 1;
constexpr int kTargetStanding = 4;
// The clip ids of the run and the sprint.
constexpr int kActionRun = 2;
constexpr int kActionFastRun = 3;

// Tells whether a human plays on this side at all, which IsFastRunAllowed uses to let computer
// team-mates sprint.
bool HasTeamInput(const CPlayer& p) {
    const CTeam* team = p.GetTeam();
    if (!team)
        return false;
    for (const CPlayer& q : team->m_players)
        if (q.GetInput())
            return true;
    return false;
}

int RunToWithBallAbs(int v) { return v < 0 ? -v : v; }

} // namespace

// Gate for turns, sprints and touches; outside open play none of them is started.
bool CPlayerState_RunToWithBall::IsOpenPlay() const { return m_pPlayer->GetMatchState() == MS_PLAY; }

// With a pad, dir is the held direction and degree the stick's angle, each -1 when absent. Without
// one, dir leads from the ball, not the player, to the destination and degree stays -1. It also
// refreshes m_pInput.
void CPlayerState_RunToWithBall::WantedDirection(int& dir, int& degree) {
    CPlayer& p = *m_pPlayer;
    m_pInput = p.GetInput();
    if (m_pInput) {
        dir = p.GetHoldDirection();
        degree = m_pInput->m_iDegree >= 0 ? m_pInput->m_iDegree : -1;
        return;
    }
    degree = -1;
    const M3DXVector3 b = m_pBall ? m_pBall->GetPosition() : p.m_vPos;
    dir = CVectorHelper::DirFromCoordinate(m_vDest.x - b.x, m_vDest.z - b.z);
}

// Asks whether the ball can be taken in the given direction and, if so, hands over to the turn. On
// false nothing has changed, so callers may try another direction.
bool CPlayerState_RunToWithBall::StartTurnWithBall(int dir, int degree, int targetArg, bool pause) {
    CPlayer& p = *m_pPlayer;
    _PlayerGetBallParam g{};
    if (!p.GetPlayerGetBallAction(kTypeTurn, dir, targetArg, &g))
        return false;
    // A paused run can be resumed after the turn; a completed one is over, and iResumeState names
    // the state to follow.
    if (pause)
        PauseState();
    else
        SetComplete(true);
    const int b = g.keyFrame.behavior;
    // Behaviours 2 and 3 are the run and the sprint, which keep his present direction and facing.
    // Other clips take the stick's exact angle if there is one, else the centre of dir.
    _State_Param_TurnOnWithBall r = _State_Param_TurnOnWithBall::From(g, b == 2 || b == 3 ? p.m_nDir & 15 : dir);
    r.iDegree = b == 2 || b == 3 ? p.m_nFacing : (degree >= 0 ? degree : CVectorHelper::DegreeFromDir(dir));
    r.iTurnSteps = g.iTurnSteps;
    r.iAngleOffset = g.iAngleOffset;
    r.iResumeState = PS_RUN_TO_WITH_BALL;
    Orders::SetState<PS_TURN_ON_WITH_BALL>(p, r);
    return true;
}

// Tries the ways out of a plain chase in order: special dribble, turn on the spot, pad action,
// turn with the ball, first touch, play in the air, turn to the ball. The chase begins only when
// none took over.
void CPlayerState_RunToWithBall::Start(void* param) {
    CPlayerState::Start(param);
    m_bActionDone = 0;
    // The run-with-ball drill is done on a footballer's third run with the ball.
    if (CDevice* device = m_pPlayer->GetTeam() ? m_pPlayer->GetTeam()->GetDevice() : nullptr;
        device && device->GetAIType() == AI_TRAINING && m_pPlayer->GetTeamID() == 0) {
        CTrainingDrill& drill = device->Training();
        if (drill.IsTrainingStateComplete(4, 2))
            drill.SetNextTrainingState(5);
    }
    const _State_Param_RunToWithBall* r = Orders::StateParam<PS_RUN_TO_WITH_BALL>(param);
    if (!r)
        return;
    CPlayer& p = *m_pPlayer;
    m_bFastRun = r->iRunType;
    m_vDest = M3DXVector3(r->vDest.x, 0, r->vDest.z);
    m_iKickType = r->iKickType;

    if (p.GetBallOwner() == &p && p.CheckSpecialDribbleInput())
        return;
    if (p.GetCommandId() == PC_LOSE_BALL_INERTIA) {
        SetComplete(true);
        return;
    }
    // A standing player facing the wanted direction turns with the ball on the spot.
    m_pInput = p.GetInput();
    int dir = -1;
    int degree = -1;
    // Just after a turn with the ball this is skipped, so one turn does not lead straight into the
    // next.
    if (p.m_nSpeed <= p.GetWalkSpeed() / 2 && p.GetPrevStateId() != PS_TURN_ON_WITH_BALL) {
        WantedDirection(dir, degree);
        if (m_pInput) {
            // For a human only the stick's angle counts here; without one no turn on the spot is
            // made.
            dir = degree >= 0 ? CVectorHelper::DirFromDegree(degree) : -1;
        }
        if (dir >= 0 && dir == (p.m_nDir & 15) && StartTurnWithBall(dir, degree, kTargetStanding, false))
            return;
    }
    if (p.IsAfterFastDribbled() && p.m_nDistToBall < kAfterFastNear && p.IsCloseingToTheBall(kAfterFastNear))
        p.ClearAfterFastDribbled();
    // The order's wish for a sprint is kept only if the rules allow it now.
    if (p.IsAfterFastDribbled() || m_bFastRun)
        m_bFastRun = IsFastRunAllowed() ? 1 : 0;
    if (m_pInput && m_iKickType == 0 && p.CheckForInputAction()) {
        // Update ends the state on this flag, should it still run after the action was accepted.
        m_bActionDone = 1;
        SetComplete(true);
        return;
    }
    if (CheckNeedTurnWithBall())
        return;

    // The first touch, for a player taking the ball in front or standing at it.
    WantedDirection(dir, degree);
    bool test = false;
    bool touch = false;
    // The clip's own direction is added to his and wrapped to 16: 14 plus 3 gives 1.
    if (p.GetBehavior() == 206 &&
        p.CheckCanCollideBall(2500, (p.m_nDir + p.GetKeyFrameInfoOf(206).direction) & 15, 0, kBallHigh, 0, -1, -1)) {
        test = true;
    } else if (p.m_nDistToBall < kStandTouch && p.m_vVelocity.Length() == 0) {
        // With a stick angle he touches at once if it is within 22.5 degrees of his facing;
        // without one, dir must equal his own direction.
        if (degree < 0)
            test = true;
        else if (CVectorHelper::DegreeDiffAbsIn(4096, degree, p.m_nFacing))
            touch = true;
    }
    if (test && dir == (p.m_nDir & 15))
        touch = true;
    if (touch)
        SendBallDribble(p.m_nDir & 15, m_bFastRun, 0, p.m_nFacing);

    if (CheckInAirAction())
        return;
    if (!CheckNeedTurnToBall())
        DoRunToBall();
}

// Goes straight back to the chase without repeating the checks made in Start.
void CPlayerState_RunToWithBall::ResumeState() {
    CPlayerState::ResumeState();
    DoRunToBall();
}

// One tick of the chase: leave if the ball is lost, then try pad actions, turns and touches, and
// last steer after the ball. Completing early hands the next decision to whatever follows.
void CPlayerState_RunToWithBall::Update() {
    CPlayer& p = *m_pPlayer;
    m_bFastRun = IsFastRunAllowed() ? 1 : 0;
    // m_bFastRun decides how hard the ball is pushed; his own sprint also needs stamina.
    const bool f = m_bFastRun && IsStaminaEnough();

    // Without the ball there is nothing to chase. The special dribble is reset but its cooldown is
    // carried over.
    if (p.GetBallOwner() != &p) {
        SetComplete(true);
        p.SetSpecialDribble(0, p.GetSpecialDribbleCooldown());
        return;
    }
    if (m_bActionDone) {
        SetComplete(true);
        return;
    }
    m_pInput = p.GetInput();
    if (m_pInput) {
        if (m_iKickType == 0 && p.CheckForInputAction()) {
            SetComplete(true);
            return;
        }
        if (f && p.m_nSpeed <= p.GetRunSpeed()) {
            p.m_nSpeed = p.GetFastBallSpeed();
            if (p.GetBehavior() != 3)
                p.SetBehavior(3, 1);
        }
    }
    int dir = -1;
    int degree = -1;
    WantedDirection(dir, degree);
    const int own = p.m_nDir & 15;
    {
        if (p.CheckSpecialDribbleInput())
            return;
        // 6. Turn to the wanted direction.
        const bool wants = (m_pInput ? dir >= 0 : true) && degree < 0 && dir >= 0 && dir != own;
        // A held stick angle or a running combo blocks this turn.
        if (wants && IsOpenPlay() && !(m_pInput && m_pInput->m_nCombo != 0)) {
            int tried = dir;
            // Steps from the wanted direction back toward his own. Wanting 6 while facing 2, the
            // computer tries 6, 5, 4 and 3 and takes the first that works; a human gets only the
            // direction he holds.
            const int step = CVectorHelper::DirDiff(dir, own) > 0 ? 1 : -1;
            for (;;) {
                if (StartTurnWithBall(tried, -1, 0, false))
                    return;
                if (m_pInput)
                    break;
                tried = (tried + step) & 15;
                if (tried == own)
                    break;
            }
        }
        // 7. The re-timed straight touch.
        int r = 1;
        // For the computer the touch also depends on which side of the line to his destination the
        // ball will come to rest; a human's choice is not tested.
        if (!m_pInput && m_pBall) {
            M3DXVector3 end;
            int frame = 0;
            m_pBall->GetBallCurrentDest(&end, &frame);
            r = CVectorHelper::CalculateShadowPointSideInfo(p.m_vPos, end, m_vDest) == 1 ? 1 : 0;
        }
        PLAYER_ACTION action = 0;
        p.GetCurrentAction(&action, nullptr);
        const int cycleMs = p.GetAnimTime() * 33 / 512;
        if (p.m_nShoveRole == 0 && p.GetCommandId() != PC_DRIBBLE && r == 1 && dir >= 0 && degree < 0 &&
            dir == own && IsOpenPlay() && p.GetAnimLoop() >= 1) {
            // Stays 0 unless the run or sprint clip is early enough in its cycle, so the touch is
            // re-timed only near the start of a stride.
            int arg = 0;
            if (action == kActionRun && cycleMs < 512)
                arg = 2;
            else if (action == kActionFastRun && cycleMs < 1536)
                arg = 3;
            if (arg != 0 && StartTurnWithBall(own, -1, arg, false))
                return;
        }
    }

    // 8. The ball at his feet, or in the air.
    const int ballY = m_pBall ? m_pBall->GetPosition().y : 0;
    if (ballY <= kBallHigh) {
        bool c = false;
        if (m_pInput) {
            // c means he is steering away from his direction; a straight touch would then send the
            // ball the wrong way. A stick angle within 22.5 degrees of his facing does not count
            // as steering.
            if (degree >= 0 && CVectorHelper::DegreeDiffAbsIn(4096, degree, p.m_nFacing))
                c = false;
            else
                c = dir >= 0 && dir != own;
        }
        const int toBall = p.m_nDirToBall & 15;
        const bool t = p.CheckCanCollideBall(800, toBall, 0, kBallHigh, 0, -1, -1) ||
                       p.CheckCanCollideBall(0, toBall, 0, kBallHigh, 0, -1, -1);
        const int combo = m_pInput ? m_pInput->m_nCombo : 0;
        // The touch ends this state.
        if (t && !c && combo != kNoCombo) {
            SetComplete(true);
            p.SetSpecialDribble(0, p.GetSpecialDribbleCooldown());
            SendBallDribble(own, m_bFastRun, 0, p.m_nFacing);
        } else {
            // The ball is more than a quarter turn off his direction, so he has overrun it and the
            // run ends.
            if (RunToWithBallAbs(CVectorHelper::DirDiff(toBall, own)) > 4) {
                SetComplete(true);
                p.ClearInputCache(0, 1);
                p.SetSpecialDribble(0, p.GetSpecialDribbleCooldown());
            }
            // Gets a standing player going again, since a zero speed would give a zero velocity
            // below.
            if (p.m_nSpeed == 0) {
                p.m_nSpeed = p.GetRunSpeed();
                p.SetBehavior(2, 1);
            }
        }
    } else if (p.CheckCanCollideBall(0, p.m_nDirToBall & 15, 0, kAirReach, 0, -1, -1)) {
        // Stops under a high ball within reach. The early return keeps the chase below from moving
        // him again.
        p.m_vVelocity = M3DXVector3(0, 0, 0);
        p.m_nSpeed = 0;
        p.SetBehavior(0, 1);
        return;
    }

    // 9. The sprint start.
    if (f && p.m_nDistToBall > kSprintGap && p.GetBehavior() != 3) {
        if (m_pInput) {
            // A human must have a key pressed to change over, and gets the speed here; the
            // computer only changes clip, as its speed is set in the chase below.
            if (m_pInput->IsAnyKeyPressed()) {
                p.SetBehavior(3, 1);
                p.m_nSpeed = p.GetFastBallSpeed();
            }
        } else if (p.m_nDistToBall > kComputerSprintGap) {
            p.SetBehavior(3, 1);
        }
    }
    // 10. The chase toward the end of the ball's path.
    if (m_pBall) {
        M3DXVector3 end;
        int frame = 0;
        // Read on each tick, because a touch or a bounce moves the place where the ball will end
        // up.
        m_pBall->GetBallCurrentDest(&end, &frame);
        if (f) {
            p.m_nSpeed = p.GetFastBallSpeed();
            p.m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(4096, end.x - p.m_vPos.x, end.z - p.m_vPos.z);
        } else {
            p.m_vVelocity =
                CVectorHelper::Vec3FromCoordinateAndLen(p.m_nSpeed, end.x - p.m_vPos.x, end.z - p.m_vPos.z);
        }
    }
}

// More than a question: it refreshes m_pInput and may drop the mark left by a fast touch.
bool CPlayerState_RunToWithBall::IsFastRunAllowed() {
    CPlayer& p = *m_pPlayer;
    m_pInput = p.GetInput();
    if (!IsOpenPlay())
        return false;
    if (p.IsAfterFastDribbled()) {
        // After a fast touch he may go on sprinting, with or without the key, until he is within
        // 2560 of the ball and closing in.
        if (p.m_nDistToBall >= kAfterFastNear || !p.IsCloseingToTheBall(kAfterFastNear))
            return true;
        p.ClearAfterFastDribbled();
    }
    if (m_pInput)
        return m_pInput->IsKeyHold(CInput::kKeySprint) && p.GetHoldDirection() >= 0;
    // At difficulty 0 computer players sprint with the ball only when a human plays on their side.
    if (p.GetMatchDifficulty() > 0 || HasTeamInput(p))
        return p.GetCommandId() == PC_DRIBBLE && DribbleWantsFastRun();
    return false;
}

// Sets speed, clip and velocity for the chase. Without a ball the velocity stays as it was.
void CPlayerState_RunToWithBall::DoRunToBall() {
    CPlayer& p = *m_pPlayer;
    if (IsFastRunAllowed()) {
        p.m_nSpeed = p.GetFastBallSpeed();
        if (p.GetBehavior() != 3)
            p.SetBehavior(3, 1);
    } else {
        p.m_nSpeed = p.GetRunSpeed();
        if (p.GetBehavior() != 2)
            p.SetBehavior(2, 1);
    }
    if (!m_pBall)
        return;
    M3DXVector3 end;
    int frame = 0;
    m_pBall->GetBallCurrentDest(&end, &frame);
    // The vector is capped at the run speed, even when m_nSpeed is the fast one.
    const int len = p.m_nSpeed < p.GetRunSpeed() ? p.m_nSpeed : p.GetRunSpeed();
    p.m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(len, end.x - p.m_vPos.x, end.z - p.m_vPos.z);
}

int CPlayerState_RunToWithBall::NormalTouchPower(const CPlayer& p) {
    const int d = p.GetAbility(StateVar::kStatDribble);
    const int infl = StateVar::Get(StateVar::RUN_PUSHB_DRIB_INFL);
    // A better dribbler pushes the ball less far. Ability 80 with an influence of 100 gives 780 -
    // 70 = 710; up to 60 it stays 780. The divisions are whole-number, so their order matters.
    const int c = d <= 60 ? 780 : 780 - (35 * (infl * (d - 60) / 100)) / 10;
    return StateVar::Get(StateVar::RUN_BALL) * (p.GetRunSpeed() * c / 700) / 100;
}

int CPlayerState_RunToWithBall::FastTouchPower(const CPlayer& p) {
    const int d = p.GetAbility(StateVar::kStatDribble);
    const int s = p.GetAbility(StateVar::kStatSpeed);
    const int infl = StateVar::Get(StateVar::RUN_PUSHB_DRIB_INFL);
    // Both additions shrink with ability and join smoothly at 60. With an influence of 100,
    // dribbling 80 gives 20 instead of 60, and speed 80 gives 15 instead of 30.
    const int e = d <= 60 ? 60 : (30 - infl * (d - 60) / 100) * 2;
    const int g = s <= 60 ? 30 : 3 * (40 - infl * (s - 60) / 100) / 4;
    return StateVar::Get(StateVar::RUN_BALL_FAST) * (p.GetFastBallSpeed() + e + g) / 100;
}

// Pushes the ball ahead of him and records whether it was a fast touch, which IsFastRunAllowed
// reads on later ticks.
void CPlayerState_RunToWithBall::SendBallDribble(int dir, signed char fast, signed char, int degree) {
    CPlayer& p = *m_pPlayer;
    if (!IsOpenPlay() || !m_pBall)
        return;
    const M3DXVector3& b = m_pBall->GetPosition();
    // The angle wins over dir; only a degree of -1 makes dir count.
    const M3DXVector3 step = degree == -1 ? CVectorHelper::Vec3FromDirAndLen(kTouchReach, dir & 15)
                                          : CVectorHelper::Vec3FromDegreeAndLen(kTouchReach, degree);
    const int x = b.x + step.x;
    const int z = b.z + step.z;
    // The sprint is checked again at the moment of the touch; if it is no longer allowed, the
    // normal push is used.
    if (fast && IsFastRunAllowed()) {
        int power = FastTouchPower(p);
        // Scales the push by how much of his speed he really moves with: power 800 at velocity 300
        // and speed 400 becomes 600. The test for a positive speed prevents a division by zero.
        if (StateVar::Get(StateVar::ADJUST_PUSH_V) != 0 && p.m_nSpeed > 0)
            power = static_cast<int>(static_cast<float>(power) *
                                     (static_cast<float>(p.m_vVelocity.Length()) / static_cast<float>(p.m_nSpeed)));
        m_pBall->SetBallOutTo(FBS_DRIBBLE, x, z, -1, power, StateVar::Get(StateVar::RUN_FAST_FRIC), 0, -1, -1);
        p.SetAfterFastDribbled();
    } else {
        m_pBall->SetBallOutTo(FBS_DRIBBLE, x, z, -1, NormalTouchPower(p), StateVar::Get(StateVar::RUN_BALL_FRIC), 0, -1,
                              -1);
        p.ClearAfterFastDribbled();
    }
}

// With no direction held he carries on the way he faces, so callers need not handle -1.
int CPlayerState_RunToWithBall::GetInputDirection() const {
    const CPlayer& p = *m_pPlayer;
    const int held = p.GetHoldDirection();
    return held >= 0 ? held : p.m_nDir & 15;
}

// Starts a turn with the ball when the wanted way differs from his own. The run is paused, not
// completed, so it can go on after the turn.
bool CPlayerState_RunToWithBall::CheckNeedTurnWithBall() {
    CPlayer& p = *m_pPlayer;
    if (!IsOpenPlay())
        return false;
    int a = 0;
    int b = -1;
    m_pInput = p.GetInput();
    if (m_pInput) {
        // A finished power gauge with no kick type set takes precedence over turning.
        if (m_iKickType == 0 && m_pInput->m_bGaugeResult)
            return false;
        a = GetInputDirection();
        const int deg = m_pInput->m_iDegree;
        // The stick's fine angle is used only if it agrees with the held direction within 45
        // degrees; otherwise the 16-step direction decides.
        if (deg >= 0 && CVectorHelper::DegreeDiffAbsIn(8192, deg, CVectorHelper::DegreeFromDir(a)))
            b = deg;
    } else {
        const M3DXVector3 ball = m_pBall ? m_pBall->GetPosition() : p.m_vPos;
        a = CVectorHelper::DirFromCoordinate(m_vDest.x - ball.x, m_vDest.z - ball.z);
    }
    // With a fine angle only an exact match with his facing avoids the turn; without one, the same
    // direction step is enough.
    if (b >= 0 ? (b & 0xFFFF) == p.m_nFacing : a == (p.m_nDir & 15))
        return false;
    if (m_pInput && m_pInput->m_nCombo != 0)
        return false;
    return StartTurnWithBall(a, b, 0, true);
}

// Looks 6 frames ahead, so he turns to where the ball will be rather than where it is.
bool CPlayerState_RunToWithBall::CheckNeedTurnToBall() {
    CPlayer& p = *m_pPlayer;
    if (!m_pBall)
        return false;
    M3DXVector3 ahead;
    m_pBall->GetFutureFramePos(6, &ahead);
    const int angle = CVectorHelper::DegreeFromCoordinate(ahead.x - p.m_vPos.x, ahead.z - p.m_vPos.z);
    if (CVectorHelper::DegreeDiffAbsIn(4096, angle, p.m_nFacing))
        return false;
    const int dir = CVectorHelper::DirFromDegree(angle);
    if (p.m_nDistToBall >= kStandTouch) {
        PauseState();
        // He stops before turning without the ball, and DoRunToBall sets the speed again on
        // resuming.
        p.m_nSpeed = 0;
        p.m_vVelocity = M3DXVector3(0, 0, 0);
        _State_Param_TurnOn turn{};
        turn.iDir = dir;
        turn.iDegree = angle;
        turn.iResumeState = PS_RUN_TO_WITH_BALL;
        Orders::SetState<PS_TURN_ON>(p, turn);
        return true;
    }
    StartTurnWithBall(dir, angle, kTargetStanding, false);
    return true;
}

bool CPlayerState_RunToWithBall::CheckInAirAction() {
    CPlayer& p = *m_pPlayer;
    _PlayerGetBallParam g{};
    // Only actions that meet the ball at 2304 or higher count here; lower balls are left to the
    // run and its touches.
    if (!p.GetPlayerGetBallAction(kTypeTrap, p.m_nDir & 15, 0, &g) || g.keyFrame.minHeight < kBallHigh)
        return false;
    SetComplete(true);
    _State_Param_Trap trap{};
    trap.head = _BallActionHead::From(g, p.m_nDir & 15);
    // He keeps his direction while playing the ball in the air.
    trap.head.iTurnSteps = 0;
    trap.bFake = g.bFake;
    trap.iResumeState = 0;
    Orders::SetState<PS_TRAP>(p, trap);
    return true;
}

// The Dribble command keeps the computer dribbler's wish for a sprint in its run type.
bool CPlayerState_RunToWithBall::DribbleWantsFastRun() const {
    const CPlayer& p = *m_pPlayer;
    // The command id has to be checked before the cast below, which relies on the current command
    // being a Dribble command.
    if (p.GetCommandId() != PC_DRIBBLE || !p.GetCurrentCommand())
        return false;
    return static_cast<const CPlayerCmd_Dribble*>(p.GetCurrentCommand())->GetRunType() != 0;
}
