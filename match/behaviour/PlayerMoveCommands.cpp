// The movement and defensive commands: Wait, RunTo, TurnOn, Dribble, Tackle, SlideTackle, Foul and
// LoseBallInertia, each a small step machine over its states.
#include "match/behaviour/PlayerMoveCommands.h"

#include "match/Ball.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerBallStates.h"
#include "match/behaviour/PlayerStates.h"

#include "engine/math/VectorHelper.h"

namespace {

constexpr int kMatchStateThrowIn = 4;

int MoveCommandsClamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
int MoveCommandsAbs(int v) { return v < 0 ? -v : v; }

// The cast relies on slot PS_RUN_TO holding a CPlayerState_RunTo. The result is not tested for
// null, so callers ask for it while that state is the current one.
CPlayerState_RunTo* RunToState(CPlayer& p) { return static_cast<CPlayerState_RunTo*>(p.GetPlayerState(PS_RUN_TO)); }

CPlayerState_RunToWithBall* RunWithBallState(CPlayer& p) {
    return static_cast<CPlayerState_RunToWithBall*>(p.GetPlayerState(PS_RUN_TO_WITH_BALL));
}

} // namespace

// ---- Wait ----

void CPlayerCmd_Wait::OnCommand(void* param) {
    CPlayerStepCommand::OnCommand(param);
    const _Cmd_Param_Wait* r = Orders::CommandParam<PC_WAIT>(param);
    // Below 0 is the mark of an expired wait, which the running step tests for; 0 itself still
    // counts as waiting. Without a parameter the wait starts expired and the command starts
    // complete.
    m_fWaitTime = r ? r->fWaitTime : -1.0f;
    SetComplete(r == nullptr);
}

// The wait counts down after the step; it reaches -1 one update after 0, so a wait of T frames
// completes on update ceil(T) + 2.
void CPlayerCmd_Wait::UpdateCommand() {
    // With one frame per update and the old state finished, a wait of 2 goes 2 to 1 on update 1
    // (which also starts PS_WAIT), to 0 on update 2, to -1 on update 3, and the step sees it on
    // update 4.
    switch (m_iStep) {
    case kStepStart:
        if (m_pPlayer->IsStateFinished()) {
            m_iStep = kStepRunning;
            m_pPlayer->SetState(PS_WAIT, nullptr);
        }
        break;
    case kStepRunning:
        if (m_pPlayer->IsStateFinished() && m_fWaitTime < 0.0f) {
            SetComplete(true);
            m_iStep = kStepDone;
        }
        break;
    default: break;
    }
    // The countdown does not depend on the step, so time spent waiting for the previous state to
    // finish already counts toward the wait.
    if (m_fWaitTime > 0.0f) {
        m_fWaitTime -= getTimeBasedInc(m_pPlayer->GetTickTimeOffset(false));
        if (m_fWaitTime < 0.0f)
            m_fWaitTime = 0.0f;
    } else if (m_fWaitTime == 0.0f) {
        m_fWaitTime = -1.0f;
    }
}

// ---- RunTo ----

void CPlayerCmd_RunTo::OnCommand(void* param) {
    const _Cmd_Param_RunTo* r = Orders::CommandParam<PC_RUN_TO>(param);
    // Without a parameter the run's fields keep their former values, and the completion flag is
    // left to the base class.
    if (!r) {
        CPlayerCommand::OnCommand(param);
        return;
    }
    CPlayerStepCommand::OnCommand(param);
    m_iRunKind = r->iRunKind;
    m_iSpeedClass = r->iSpeed;
    m_bFaceRun = r->bFaceRun;
    m_vDest = r->vDest;
    SetComplete(false);
}

void CPlayerCmd_RunTo::UpdateCommand() {
    CPlayer& p = *m_pPlayer;
    switch (m_iStep) {
    case kStepStart: {
        // In the throw-in match state an unfinished run is not adopted: the command stays in the
        // start step until that run has finished, then starts its own.
        if (!p.IsStateFinished()) {
            // A run under way is adopted as it is.
            if (p.GetStateId() == PS_RUN_TO && p.GetMatchState() != kMatchStateThrowIn)
                m_iStep = kStepRunning;
            return;
        }
        m_iStep = kStepRunning;
        _State_Param_RunTo run{};
        run.iRunKind = m_iRunKind;
        run.iSpeed = m_iSpeedClass;
        // This command does not pass on a sprint given as kind 0, nor a kind 1 speed above the
        // player's run speed: both become the run class. A kind 1 speed equal to m_nRunSpeed is
        // kept, one unit more is replaced. Other kinds pass unchanged.
        if ((m_iRunKind == 0 && m_iSpeedClass == CPlayerState_RunTo::kClassSprint) ||
            (m_iRunKind == 1 && m_iSpeedClass > p.m_nRunSpeed)) {
            run.iRunKind = 0;
            run.iSpeed = CPlayerState_RunTo::kClassRun;
        }
        run.bFaceRun = m_bFaceRun;
        run.vDest = m_vDest;
        run.bPadBreaks = p.IsOneTwoPassPlayer() ? 0 : 1;
        Orders::SetState<PS_RUN_TO>(p, run);
        return;
    }
    case kStepRunning:
        if (!p.IsStateFinished())
            return;
        // Both slots are emptied whichever of the two has arrived, so the pair is released
        // together and no half-filled one-two stays in the shared status.
        if (p.IsOneTwoPassPlayer() && p.m_pShareStatus) {
            p.m_pShareStatus->oneTwoPasser[0] = nullptr;
            p.m_pShareStatus->oneTwoPasser[1] = nullptr;
        }
        SetComplete(true);
        m_iStep = kStepDone;
        return;
    default: return;
    }
}

// Steers the run state under way and leaves the command's own m_vDest alone. It tests the current
// state and not the current command, which lets the tackle command use it for its own run.
void CPlayerCmd_RunTo::ModifyDestination(const M3DXVector3* dest) {
    if (m_pPlayer->GetStateId() == PS_RUN_TO)
        RunToState(*m_pPlayer)->ModifyDestination(dest);
}

// ---- TurnOn ----

void CPlayerCmd_TurnOn::OnCommand(void* param) {
    const _Cmd_Param_TurnOn* r = Orders::CommandParam<PC_TURN_ON>(param);
    if (!r) {
        CPlayerCommand::OnCommand(param);
        return;
    }
    CPlayerStepCommand::OnCommand(param);
    m_iDir = r->iDir;
    SetComplete(false);
}

// A player without any state turns at once (nothing to wait for or to resume).
void CPlayerCmd_TurnOn::UpdateCommand() {
    CPlayer& p = *m_pPlayer;
    switch (m_iStep) {
    // Decides what follows the turn. A run is paused first, then IsComplete is read: a complete
    // and paused state is resumed under its own id, a complete one that is not paused gives 0, and
    // a run still incomplete gives PS_RUN_TO. Any other unfinished state makes the command try
    // again on the next update.
    case kStepStart: {
        CPlayerState* s = p.GetCurrentState();
        int resume = 0;
        if (s) {
            const bool run = s->GetState() == PS_RUN_TO;
            if (run)
                s->PauseState();
            if (s->IsComplete())
                resume = s->IsPaused() ? s->GetState() : 0;
            else if (run)
                resume = PS_RUN_TO;
            else
                return;
        }
        m_iStep = kStepRunning;
        _State_Param_TurnOn turn{};
        turn.iDir = m_iDir;
        // Directions are sixteenths of a full turn, and the mask wraps them into 0-15: 17 becomes
        // 1 and -1 becomes 15.
        turn.iDegree = CVectorHelper::DegreeFromDir(m_iDir & 15);
        turn.iResumeState = resume;
        turn.bRunOn180 = 1;
        Orders::SetState<PS_TURN_ON>(p, turn);
        return;
    }
    case kStepRunning:
        CompleteWhenStateEnds();
        return;
    default: return;
    }
}

// ---- Dribble ----

void CPlayerCmd_Dribble::OnCommand(void* param) {
    CPlayerStepCommand::OnCommand(param);
    CPlayer& p = *m_pPlayer;
    const _Cmd_Param_Dribble* r = Orders::CommandParam<PC_DRIBBLE>(param);
    // Dribbling needs both the ball and a destination; without either the command ends before a
    // run is started.
    if (p.GetBallOwner() != &p || !r) {
        m_iStep = kStepDone;
        SetComplete(true);
        return;
    }
    m_iRunType = r->iRunType;
    m_vDest = r->vDest;
    // The heading at the start of the dribble, scaled to length 4096. UpdateDribble compares later
    // headings with it to notice that the destination has been passed.
    m_vRunDir = CVectorHelper::Vec3FromCoordinateAndLen(4096, m_vDest.x - p.m_vPos.x, m_vDest.z - p.m_vPos.z);
    // The first step is made within the same call, so m_vDest and m_vRunDir must be set before
    // this.
    UpdateCommand();
}

void CPlayerCmd_Dribble::UpdateCommand() {
    CPlayer& p = *m_pPlayer;
    switch (m_iStep) {
    case kStepStart:
        // There is no return after the ball is found missing: if the state has finished,
        // StartDribble still leads to UpdateDribble, which calls LoseBall and sets the step back
        // to done.
        if (p.GetBallOwner() != &p) {
            m_iStep = kStepDone;
            SetComplete(true);
        }
        if (p.IsStateFinished())
            StartDribble();
        return;
    case kStepRunning:
        if (p.IsStateFinished())
            UpdateDribble();
        return;
    default: return;
    }
}

void CPlayerCmd_Dribble::StartDribble() {
    m_iStep = kStepRunning;
    UpdateDribble();
}

// Reached each time the previous state has finished: either starts another run with the ball
// toward the destination or ends the command.
void CPlayerCmd_Dribble::UpdateDribble() {
    CPlayer& p = *m_pPlayer;
    if (p.GetBallOwner() != &p) {
        p.LoseBall();
        m_iStep = kStepDone;
        SetComplete(true);
        return;
    }
    // Height is dropped, so the arrival test measures distance along the ground.
    const M3DXVector3 v(m_vDest.x - p.m_vPos.x, 0, m_vDest.z - p.m_vPos.z);
    const M3DXVector3 n = CVectorHelper::Vec3FromCoordinateAndLen(4096, v.x, v.z);
    // The dot product of the present and the starting heading. With a start of (4096, 0) and the
    // point now straight behind, n is (-4096, 0) and the result is -16777216: he has overrun it,
    // and the dribble ends instead of turning back. At a right angle it is 0 and he goes on.
    const int64_t ahead = static_cast<int64_t>(n.x) * m_vRunDir.x + static_cast<int64_t>(n.z) * m_vRunDir.z;
    const CFootBall* ball = p.GetBall();
    // A player with an input device gets no run from here, so for him the command completes at
    // this point and leaves the ball to the pad.
    if (!p.GetInput() && v.Length() >= kArriveDistance && ahead >= 0 && !(ball && ball->GetCapture())) {
        _State_Param_RunToWithBall run{};
        run.iRunType = m_iRunType;
        run.vDest = m_vDest;
        Orders::SetState<PS_RUN_TO_WITH_BALL>(p, run);
        return;
    }
    m_iStep = kStepDone;
    SetComplete(true);
}

// Read when the next run of the dribble starts; the run under way keeps the type it was given.
void CPlayerCmd_Dribble::ModifyRunType(int8_t type) {
    if (m_pPlayer->GetCommandId() == PC_DRIBBLE)
        m_iRunType = type;
}

// The run with the ball under way (or paused for a turn) steers for the new point from its next tick;
// the next run of the dribble starts toward it as well.
void CPlayerCmd_Dribble::ModifyDestination(const M3DXVector3* dest) {
    CPlayer& p = *m_pPlayer;
    if (!dest || p.GetCommandId() != PC_DRIBBLE)
        return;
    p.m_vMoveTarget = *dest;
    m_vDest = *dest;
    // The reference heading must move with the destination. Otherwise a new point behind the old
    // heading would give a negative product in UpdateDribble and end the dribble at once.
    m_vRunDir = CVectorHelper::Vec3FromCoordinateAndLen(4096, m_vDest.x - p.m_vPos.x, m_vDest.z - p.m_vPos.z);
    if (CPlayerState_RunToWithBall* run = RunWithBallState(p))
        run->ModifyDestination(dest);
}

// ---- Tackle ----

void CPlayerCmd_Tackle::OnCommand(void* param) { CPlayerStepCommand::OnCommand(param); }

// The gauge is cleared on a call with false as well as with true.
void CPlayerCmd_Tackle::SetComplete(bool complete) {
    CPlayerStepCommand::SetComplete(complete);
    if (m_pPlayer)
        m_pPlayer->ClearPowerGuage();
}

bool CPlayerCmd_Tackle::CheckWhetherPlayerPressKey() const {
    const CInput* in = m_pPlayer->GetInput();
    // A player without an input device counts as holding the key, so the computer's tackles are
    // not broken off by the key tests.
    return !in || in->IsKeyHold(CInput::kKeyB);
}

M3DXVector3 CPlayerCmd_Tackle::GetRuningDestination() const {
    const CPlayer& p = *m_pPlayer;
    const CFootBall* ball = p.GetBall();
    const M3DXVector3 b = ball ? ball->GetPosition() : M3DXVector3(0, 0, 0);
    const CPlayer* h = p.GetBallOwner();
    // With no holder to intercept, or no tackle possible, he runs straight at the ball.
    if (!p.CanTackle() || !h)
        return b;
    // How many steps of the holder's velocity the ball is led by: 0 at the least, 22 at the most.
    // At distance 9600 and holder speed 350 it is 8 + 3 - 4 = 7, so a farther ball or a faster
    // holder is led by more.
    const int n = MoveCommandsClamp(p.m_nDistToBall / 1200, 4, 20) + MoveCommandsClamp(h->m_nSpeed / 100, 0, 6) - 4;
    const M3DXVector3 q(b.x + n * h->m_vVelocity.x, b.y + n * h->m_vVelocity.y, b.z + n * h->m_vVelocity.z);
    const int hd = h->m_nDir & 15;
    const int toH = CVectorHelper::DirFromCoordinate(h->m_vPos.x - p.m_vPos.x, h->m_vPos.z - p.m_vPos.z);
    const int a = CVectorHelper::DirDiff(toH, hd);
    const int bDiff = CVectorHelper::DirDiff(p.m_nDir & 15, hd);
    // Taken when he meets the holder nearly head-on, or faces more than one direction step away
    // from the holder's heading. He then aims beyond the led point along that heading: 2400 on, or
    // 1200 if the point is already 1200 or more from the holder.
    if (MoveCommandsAbs(a) > 6 || MoveCommandsAbs(bDiff) > 1) {
        const int hq = CVectorHelper::Distance(q.x - h->m_vPos.x, q.z - h->m_vPos.z);
        return q + CVectorHelper::Vec3FromDirAndLen(hq >= 1200 ? 1200 : 2400, hd);
    }
    // Otherwise he runs alongside: A and B fix a line parallel to the holder's heading, 1000 off
    // to the side chosen by the sign of a. Four direction steps are a quarter turn; the 4096
    // merely gives the line its direction.
    const int side = (a >= 0 ? hd + 4 : hd - 4) & 15;
    const M3DXVector3 A = h->m_vPos + CVectorHelper::Vec3FromDirAndLen(1000, side);
    const M3DXVector3 B = A + CVectorHelper::Vec3FromDirAndLen(4096, hd);
    return CVectorHelper::CalculateShadowPoint(&A, &B, &q);
}

void CPlayerCmd_Tackle::DoActionOrDoRun() {
    CPlayer& p = *m_pPlayer;
    const CPlayer* h = p.GetBallOwner();
    if (h && h->GetTeam() == p.GetTeam()) {
        m_iStep = kStepEnd;
        SetComplete(true);
        return;
    }
    // CheckForTackleAction stands last, so it is not called without a holder or when CanTackle
    // fails.
    if (h && p.CanTackle() && p.CheckForTackleAction()) {
        m_iStep = kStepTackle;
        return;
    }
    m_iStep = kStepRunning;
    _State_Param_RunTo run{};
    run.iRunKind = h ? 3 : 0;
    // The run state is set directly and not through the RunTo command, which would lower this
    // sprint to a run.
    run.iSpeed = CPlayerState_RunTo::kClassSprint;
    run.bFaceRun = 1;
    run.vDest = GetRuningDestination();
    run.bPadBreaks = 0;
    Orders::SetState<PS_RUN_TO>(p, run);
}

void CPlayerCmd_Tackle::UpdateCommand() {
    CPlayer& p = *m_pPlayer;
    if (m_iStep == kStepStart) {
        if (!CheckWhetherPlayerPressKey() || !p.CanTackle()) {
            m_iStep = kStepEnd;
            SetComplete(true);
        }
        // A run is closed early so that the test below can pass in this same update; any other
        // state has to finish by itself.
        if (p.GetStateId() == PS_RUN_TO && p.GetCurrentState())
            p.GetCurrentState()->SetComplete(true);
        if (p.IsStateFinished())
            DoActionOrDoRun();
        return;
    }
    // While the turn set further down is the current state this block is skipped, and when that
    // turn has finished the last test of the method completes the command.
    if (m_iStep == kStepRunning && p.GetStateId() == PS_RUN_TO) {
        CPlayerState* run = p.GetCurrentState();
        // Borrowed for its ModifyDestination alone; the tackle remains the player's current
        // command.
        auto* cmd = static_cast<CPlayerCmd_RunTo*>(p.GetPlayerCommand(PC_RUN_TO));
        if (!CheckWhetherPlayerPressKey()) {
            run->SetComplete(true);
            m_iStep = kStepEnd;
            SetComplete(true);
            return;
        }
        if (p.CanTackle() && p.CheckForTackleAction()) {
            m_iStep = kStepTackle;
        } else if (run->IsComplete()) {
            const M3DXVector3 dest = GetRuningDestination();
            // At the end of a run he is steered on if he already faces the ball to the nearest
            // sixteenth of a turn; if not, he turns toward it.
            if ((p.m_nDir & 15) == (p.m_nDirToBall & 15)) {
                cmd->ModifyDestination(&dest);
            } else {
                _State_Param_TurnOn turn = _State_Param_TurnOn::Toward(p.m_nDirToBall & 15, 0);
                Orders::SetState<PS_TURN_ON>(p, turn);
            }
        } else {
            const M3DXVector3 dest = GetRuningDestination();
            cmd->ModifyDestination(&dest);
        }
    }
    if ((m_iStep == kStepRunning || m_iStep == kStepTackle) && p.IsStateFinished()) {
        SetComplete(true);
        m_iStep = kStepEnd;
    }
}

// ---- SlideTackle ----

void CPlayerCmd_SlideTackle::OnCommand(void* param) { CPlayerStepCommand::OnCommand(param); }

void CPlayerCmd_SlideTackle::UpdateCommand() {
    CPlayer& p = *m_pPlayer;
    switch (m_iStep) {
    case kStepStart:
        // With the step already done, an impossible slide can start in this update alone: if the
        // current state is still unfinished, the next update does nothing.
        if (!p.CanSlideTackle()) {
            m_iStep = kStepDone;
            SetComplete(true);
        }
        if ((p.GetStateId() == PS_RUN_TO || p.GetStateId() == PS_RUN_ON) && p.GetCurrentState())
            p.GetCurrentState()->SetComplete(true);
        if (p.IsStateFinished())
            DoAction();
        return;
    case kStepRunning:
        CompleteWhenStateEnds();
        return;
    default: return;
    }
}

// Started once even when the command already completed in this update: an impossible slide still plays.
void CPlayerCmd_SlideTackle::DoAction() {
    CPlayer& p = *m_pPlayer;
    // A step already done is left so, which keeps the running step from waiting on the slide and
    // completing the command again.
    if (m_iStep == kStepStart)
        m_iStep = kStepRunning;
    const int dir = p.m_nDir & 15;
    _PlayerGetBallParam g{};
    // If no action is found for his direction, the slide still starts, but without a parameter.
    if (p.GetPlayerGetBallAction(7, dir, 0, &g)) {
        _State_Param_Tackle slide{};
        slide.head = _BallActionHead::From(g, dir);
        Orders::SetState<PS_SLIDE_TACKLE>(p, slide);
    } else {
        Orders::SetState<PS_SLIDE_TACKLE>(p);
    }
}

// ---- Foul ----

void CPlayerCmd_Foul::OnCommand(void* param) {
    CPlayerStepCommand::OnCommand(param);
    CPlayer& p = *m_pPlayer;
    const _Cmd_Param_Foul* r = Orders::CommandParam<PC_FOUL>(param);
    m_param = r ? *r : _Cmd_Param_Foul{};
    _State_Param_Foul foul{};
    // A reaction supplied by the caller also marks the fall as no foul; otherwise it is worked out
    // from the kind of tackle.
    if (m_param.bReactionGiven) {
        foul.iReaction = m_param.iReaction;
        foul.bNoFoul = 1;
    } else {
        foul.bNoFoul = 0;
        foul.iReaction = m_param.bSlideTackle ? p.GetSlideTackleReaction(m_param.nTackleDir) : p.GetTackleReaction();
    }
    foul.pTackler = m_param.pTackler;
    foul.bBallWon = m_param.bBallWon;
    foul.bSlideTackle = m_param.bSlideTackle;
    foul.nTackleDir = m_param.nTackleDir;
    foul.bForcedFoul = m_param.bForcedFoul;
    // The foul does not wait its turn as the other commands do: the current state is closed and
    // PS_FOUL set within this call. The start step therefore means that the fall is under way, and
    // UpdateCommand just waits for its end.
    if (p.GetCurrentState() && !p.GetCurrentState()->IsComplete())
        p.GetCurrentState()->SetComplete(true);
    Orders::SetState<PS_FOUL>(p, foul);
    m_iStep = kStepStart;
}

void CPlayerCmd_Foul::UpdateCommand() {
    if (m_iStep == kStepStart && m_pPlayer->IsStateFinished()) {
        m_iStep = kStepDone;
        SetComplete(true);
    }
}

// ---- LoseBallInertia ----

void CPlayerCmd_LoseBallInertia::Initialize(CPlayer* player) {
    CPlayerCommand::Initialize(player);
    m_iCountDown = 0;
    m_bSlideTackle = 0;
    m_pTackler = nullptr;
    m_bBallWon = 0;
    m_nTackleDir = -1;
}

void CPlayerCmd_LoseBallInertia::StartFoul(int reaction, CPlayer* tackler, int8_t ballWon, int8_t slide, int16_t dir,
                                           int8_t noFoul) {
    _State_Param_Foul foul{};
    foul.iReaction = reaction;
    foul.pTackler = tackler;
    foul.bBallWon = ballWon;
    foul.bSlideTackle = slide;
    foul.nTackleDir = dir;
    foul.bNoFoul = noFoul;
    foul.bForcedFoul = 0;
    Orders::SetState<PS_FOUL>(*m_pPlayer, foul);
}

void CPlayerCmd_LoseBallInertia::OnCommand(void* param) {
    CPlayerCommand::OnCommand(param);
    CPlayer& p = *m_pPlayer;
    m_iCountDown = kCountDown;
    const _Cmd_Param_LoseBallInertia* r = Orders::CommandParam<PC_LOSE_BALL_INERTIA>(param);
    if (r) {
        m_bSlideTackle = r->bSlideTackle;
        m_pTackler = r->pTackler;
        m_bBallWon = r->bBallWon;
        m_nTackleDir = r->nTackleDir;
        int reaction;
        // A tackler more than 4000 away does not get a tackle reaction; the choice then rests on
        // whether the player is moving. Exactly 4000 still counts as near.
        if (m_pTackler && CVectorHelper::Distance(m_pTackler->m_vPos.x - p.m_vPos.x, m_pTackler->m_vPos.z - p.m_vPos.z) > 4000)
            reaction = p.m_nSpeed != 0 ? 9 : 8;
        else
            reaction = m_bSlideTackle ? p.GetSlideTackleReaction(m_nTackleDir) : p.GetTackleReaction();
        if (p.GetCurrentState() && !p.GetCurrentState()->IsComplete())
            p.GetCurrentState()->SetComplete(true);
        // The ball-won flag is passed a second time as the no-foul flag: a tackle that won the
        // ball is not a foul.
        StartFoul(reaction, m_pTackler, m_bBallWon, m_bSlideTackle, m_nTackleDir, m_bBallWon);
        return;
    }
    // The fall is put off while he turns with the ball; UpdateCommand starts it once the turn has
    // finished.
    if (p.GetStateId() == PS_TURN_ON_WITH_BALL)
        return;
    const int b = p.GetBehavior();
    int reaction;
    // The order decides. Behaviour 2 at walking speed or above gives 6 with the ball at 3999 but 9
    // at 4000, and below walking speed it gives 8 at either distance.
    if (b == 0 || b == 6 || p.m_nSpeed < p.m_nWalkSpeed)
        reaction = 8;
    else if (p.m_nDistToBall >= 4000)
        reaction = 9;
    else if (b == 2 || b == 3)
        reaction = 6;
    else
        reaction = 7;
    // With no opponent involved the player is named as his own tackler, without a tackle direction
    // and marked as no foul.
    StartFoul(reaction, &p, 1, 0, -1, 1);
}

void CPlayerCmd_LoseBallInertia::UpdateCommand() {
    CPlayer& p = *m_pPlayer;
    // The countdown bounds the wait: it drops on each update that finds the state unfinished, so a
    // state that does not end cannot hold the command for ever.
    if (m_iCountDown == 0) {
        SetComplete(true);
        return;
    }
    // Closing the run keeps its state id, so the deferred fall below can follow in this same
    // update.
    if (p.GetStateId() == PS_RUN_TO_WITH_BALL && p.GetCurrentState())
        p.GetCurrentState()->SetComplete(true);
    if (!p.IsStateFinished()) {
        --m_iCountDown;
        return;
    }
    const int st = p.GetStateId();
    // Finishing in any other state, the fall included, means nothing is left to play.
    if (st != PS_TURN_ON_WITH_BALL && st != PS_RUN_TO_WITH_BALL) {
        SetComplete(true);
        --m_iCountDown;
        return;
    }
    // The fall deferred until the turn or dribble ended.
    CPlayer* tackler = p.GetBallOwner();
    // With the ball loose, the last player to lose it stands in as the tackler.
    if (!tackler && p.m_pShareStatus)
        tackler = p.m_pShareStatus->lastBallLoser;
    const int8_t won = m_pTackler ? m_bBallWon : 1;
    // Exactly run speed still gives 3. The command is not completed here: the state is now
    // PS_FOUL, and the test above completes it once that has finished, unless the countdown runs
    // out first.
    StartFoul(p.m_nSpeed > p.m_nRunSpeed ? 2 : 3, tackler, won, 0, m_nTackleDir, won);
}
