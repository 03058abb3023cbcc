// The Wait state: stopping the player, his reactions to the ball while he stands, and the
// shoulder-struggle cover. Used by every footballer through his state table.
#include "match/behaviour/PlayerStates.h"

#include "match/Ball.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/VectorHelper.h"

namespace {

bool WaitIsPassInFlight(int ballState) { return ballState == FBS_PASS || ballState == FBS_THROUGHPASS; }
bool WaitIsLongBall(int ballState) { return ballState == FBS_LONGPASS || ballState == FBS_CROSS; }
// The states that lead to a kick-off (after a goal, and the kick-off itself).
bool WaitIsKickOffState(int ms) { return ms == MS_GOAL || ms == MS_KICKOFF; }

int WaitClamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

void CPlayerState_Wait::Start(void* param) {
    CPlayerState::Start(param);
    CPlayer& p = *m_pPlayer;
    const bool holds = p.GetBallOwner() == &p;
    if (holds)
        p.ClearInputCache(0, 1);
    p.m_nSpeed = 0;
    p.m_vPos.y = 0;
    p.m_vVelocity = M3DXVector3(0, 0, 0);
    p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromDir(p.m_nDir & 15));
    SetComplete(true);
    const int ms = p.GetMatchState();
    p.SetBehavior(WaitIsKickOffState(ms) && p.GetPlacementState() >= 2 && holds ? kSetPieceStand : kStand, 1);
    m_iCoverLen = (m_pAnimManager ? m_pAnimManager->GetActionFrameCount(kCoverAction) : 0) - 2;
    m_iCoverCount = 0;
}

void CPlayerState_Wait::Update() {
    CPlayer& p = *m_pPlayer;

    // 1. The direction he wants to face this tick.
    m_iWantDir = -1;
    if (p.GetInput() && p.GetControl() != CPlayer::kControlCpu) {
        m_iWantDir = p.GetHoldDirection();
    } else if (p.GetControl() == CPlayer::kControlCpu && p.GetCommandId() == PC_GET_BALL &&
               (p.GetDifficultySetting(416) == 0 || p.IsInForbiddenZone(1))) {
        const int prev = p.GetPrevMatchState();
        const bool afterKickOff = WaitIsKickOffState(prev) && p.GetMatchStateTicks() < 20;
        if (!afterKickOff)
            m_iWantDir = p.GetDribblePoolDirection();
    }

    const CPlayer* owner = p.GetBallOwner();
    if (owner && owner != &p) {
        // 2. Someone else holds it: tackle when the carrier's side plays without a human; a keeper never
        // from inside his own area.
        const bool keeperInArea = p.GetSlot() == 0 && p.IsInForbiddenZone(1);
        if (p.GetOpposingInputCount() < 1 && p.CanTackle() && !keeperInArea && p.CheckForTackleAction())
            return;
    } else {
        // 3. Nobody, or he himself: the coach's preset action, else the human's buttons.
        const bool preset = p.HasCoachPresetAction();
        if (preset) {
            if (p.CheckCoachPresetAction())
                return;
        } else if (p.CheckForInputAction() || p.IsRefereeSignalPending()) {
            return;
        }
        // 4. A loose ball.
        if (!owner && !preset && ReactToLooseBall())
            return;
        // 5. His own ball still runs.
        if (owner == &p)
            ChaseOwnBall();
    }

    // 6. A skill move with the ball.
    if (owner == &p && p.CheckSpecialDribbleInput())
        return;

    // 7. Cover, and let a ball nobody of his side holds bounce off him.
    if (owner && owner->GetTeam() == p.GetTeam()) {
        CheckNeedCover();
        return;
    }
    p.CheckAndReflectBall(WaitClamp(p.GetBallMoveLastTick(), 0, 1000), -1);
    CheckNeedCover();
}

void CPlayerState_Wait::StartTrap(const _PlayerGetBallParam& g, bool turnSteps) {
    CPlayer& p = *m_pPlayer;
    _State_Param_Trap trap{};
    trap.head = _BallActionHead::From(g, p.m_nDir);
    if (!turnSteps)
        trap.head.iTurnSteps = 0;
    trap.bFake = g.bFake;
    trap.iResumeState = 0;
    Orders::SetState<PS_TRAP>(p, trap);
}

bool CPlayerState_Wait::ReactToLooseBall() {
    CPlayer& p = *m_pPlayer;
    const CFootBall* ball = p.GetBall();
    if (!ball)
        return false;
    const int bs = ball->GetBallState();
    const int move = p.GetBallMoveLastTick();
    const int g = p.GetSlot() == 0 ? 0 : p.m_nDistToBall / (move > 1 ? move : 1);
    const int ownDir = p.m_nDir & 15;
    const M3DXVector3& bv = ball->m_vSpeed;
    const bool near = g < 5 || !WaitIsPassInFlight(bs);

    // A through ball coming from behind along his line: turn to it. The turn resumes nothing (Wait).
    if (bs == FBS_THROUGHPASS && p.GetTeam() && p.GetTeam()->m_possessionState == 1 &&
        p.m_nDistToBall < kThroughBallReach) {
        const int m = CVectorHelper::DirFromCoordinate(bv.x, bv.z);
        const M3DXVector3& b = ball->GetPosition();
        const int t = CVectorHelper::DirFromCoordinate(p.m_vPos.x - b.x, p.m_vPos.z - b.z);
        if (!CVectorHelper::DirDiffAbsIn(3, ownDir, m) && CVectorHelper::DirDiffAbsIn(3, t, m)) {
            SetComplete(true);
            _State_Param_TurnOn turn = _State_Param_TurnOn::Toward(m, 0);
            Orders::SetState<PS_TURN_ON>(p, turn);
            return true;
        }
    }

    if (m_iWantDir == -1 || (g > 9 && WaitIsPassInFlight(bs))) {
        p.RaiseLongBallTracking();
        _PlayerGetBallParam r{};
        if (p.GetPlayerGetBallAction(0, ownDir, 0, &r) && near) {
            StartTrap(r, true);
            return true;
        }
        return WaitIsLongBall(bs) && p.DoFakeTrap(ownDir, 0);
    }

    // With a wanted direction: turn first, or take the ball turning with it.
    p.RaiseLongBallTracking();
    signed char letPass = 0;
    if (p.GetPlayerNoBallTurnAction(m_iWantDir, &letPass) && letPass) {
        SetComplete(true);
        _State_Param_TurnOn turn = _State_Param_TurnOn::Toward(m_iWantDir, PS_RUN_TO_WITH_BALL);
        Orders::SetState<PS_TURN_ON>(p, turn);
        return true;
    }
    _PlayerGetBallParam r{};
    if (p.GetPlayerGetBallAction(1, m_iWantDir, 0, &r)) {
        SetComplete(true);
        const int b = r.keyFrame.behavior;
        _State_Param_TurnOnWithBall with = _State_Param_TurnOnWithBall::From(r, b == 2 || b == 3 ? ownDir : m_iWantDir);
        with.iDegree = CVectorHelper::DegreeFromDir(with.iDir);
        with.iTurnSteps = r.iTurnSteps;
        with.iAngleOffset = r.iAngleOffset;
        with.iResumeState = PS_RUN_TO_WITH_BALL;
        Orders::SetState<PS_TURN_ON_WITH_BALL>(p, with);
        return true;
    }

    // Out of reach on the run: the ball moves away from the wanted direction and no later contact
    // toward it exists.
    bool unreachable = false;
    const bool moving = (bv.x != 0 || bv.y != 0 || bv.z != 0) && bs != FBS_REST;
    if (moving && !CVectorHelper::DirDiffAbsIn(2, CVectorHelper::DirFromCoordinate(bv.x, bv.z), m_iWantDir)) {
        unreachable = true;
        if (!p.GetBallOwner()) {
            _PlayerGetBallParam later{};
            for (int extra = 1; extra <= 29 && unreachable; ++extra)
                unreachable = !p.GetPlayerGetBallAction(1, m_iWantDir, 0, &later, extra);
        }
    }

    _PlayerGetBallParam trap{};
    if (p.bMayOutField()) {
        if (p.GetPlayerGetBallAction(0, ownDir, 0, &trap))
            StartTrap(trap, true);
        return true;
    }
    if (unreachable && p.GetPlayerGetBallAction(0, ownDir, 0, &trap) && near) {
        SetComplete(true);
        StartTrap(trap, false);
        return true;
    }
    if (WaitIsLongBall(bs)) {
        if (unreachable || !p.HasLongBallTrackRecord())
            p.GetPlayerGetBallAction(1, m_iWantDir, 0, &r);
        if (p.DoFakeTrap(m_iWantDir, 1))
            return true;
    }
    return false;
}

bool CPlayerState_Wait::ChaseOwnBall() {
    CPlayer& p = *m_pPlayer;
    const CFootBall* ball = p.GetBall();
    if (!ball || p.GetPrevStateId() == PS_TRAP || ball->GetBallState() == FBS_REST ||
        ball->m_vSpeed.Length() < 100)
        return false;
    _PlayerGetBallParam r{};
    if (p.GetPlayerGetBallAction(0, p.m_nDir & 15, 1, &r)) {
        StartTrap(r, true);
        return true;
    }
    p.m_nSpeed = WaitClamp(p.m_nDistToBall / 6, p.GetRunLowSpeed(), p.GetRunSpeed());
    const M3DXVector3& b = ball->GetPosition();
    p.m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(p.m_nSpeed, b.x - p.m_vPos.x, b.z - p.m_vPos.z);
    if (p.GetBehavior() != kRun)
        p.SetBehavior(kRun, 1);
    return false;
}

// A phase of the cover clip lasts m_iCoverLen updates; at its end a struggle still on within reach of
// the ball sets the count to the phase length and the clip clock 13 frames in, so the shielding pose
// holds for as long as the shoving lasts.
void CPlayerState_Wait::CheckNeedCover() {
    CPlayer& p = *m_pPlayer;
    const bool holds = p.GetBallOwner() == &p;
    const bool shoved = holds ? p.m_nShoveRole != 0 && p.m_nDistToBall <= kCoverReach : p.m_nShoveRole == 5;
    if (shoved && p.GetBehavior() != kCover) {
        p.SetBehavior(kCover, 1);
        m_iCoverCount = 0;
    }
    if (p.GetBehavior() != kCover)
        return;
    if (++m_iCoverCount < m_iCoverLen)
        return;
    if (p.m_nDistToBall <= kCoverReach && p.m_nShoveRole != 0) {
        m_iCoverCount = m_iCoverLen;
        p.SetBehavior(kCover, 1);
        const int t = p.GetTickTimeOffset(false, false);
        p.m_nAnimTime = kCoverRestartFrame * (t * 512 / 33);
    } else {
        p.SetBehavior(kStand, 1);
    }
}
