// The RunTo state: a run without the ball to a point, its speed, facing and turns, its reactions to the
// ball on the way and the arrival. Used by the RunTo, Tackle, GetBall and Press commands.
#include "match/behaviour/PlayerStates.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/TeamPools.h"
#include "match/behaviour/PlayerMoveCommands.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

namespace {

// Groups the two pass states that ReactToBall times against the ball's arrival; long passes and
// crosses are handled apart, in DeterminRunParam.
bool IsPassInFlight(int ballState) { return ballState == FBS_PASS || ballState == FBS_THROUGHPASS; }
bool RunToIsLongBall(int ballState) { return ballState == FBS_LONGPASS || ballState == FBS_CROSS; }
// Applied to the previous match state in Update, to hold the computer back just after a goal or a
// kick-off.
bool IsKickOffState(int ms) { return ms == MS_GOAL || ms == MS_KICKOFF; }
int RunToAbs(int v) { return v < 0 ? -v : v; }

// In this match state ModifyDestination neither turns facing back on nor changes the clip for the
// sprint.
constexpr int kRunToMatchStateThrowIn = 4;
// In this match state a pad direction does not end the run.
constexpr int kMatchStateNoPadBreak = 15;
// Facing within this of the ball counts as facing it (about 40 degrees).
constexpr int kFacingBall = 7282;

} // namespace

// Passes the clip on only when it differs from the current one, so the callers below can ask for
// the same behaviour tick after tick without setting it again.
void CPlayerState_RunTo::SetBehavior(int b) {
    if (m_pPlayer->GetBehavior() != b)
        m_pPlayer->SetBehavior(b, 1);
}

// Ground distance from x and z only; the height plays no part.
int CPlayerState_RunTo::DistanceToDest() const {
    const M3DXVector3& pos = m_pPlayer->m_vPos;
    return CVectorHelper::Distance(m_vDest.x - pos.x, m_vDest.z - pos.z);
}

// The result is one of 16 direction steps, so a difference of 4 is a quarter turn and 8 is
// straight behind.
int CPlayerState_RunTo::DirToDest() const {
    const M3DXVector3& pos = m_pPlayer->m_vPos;
    return CVectorHelper::DirFromCoordinate(m_vDest.x - pos.x, m_vDest.z - pos.z);
}

// Copies the order into the state and plans the first leg through DoAction. Without a parameter
// only the base Start has run and the earlier fields stay.
void CPlayerState_RunTo::Start(void* param) {
    CPlayerState::Start(param);
    const _State_Param_RunTo* r = Orders::StateParam<PS_RUN_TO>(param);
    if (!r)
        return;
    CPlayer& p = *m_pPlayer;
    m_iRunKind = r->iRunKind;
    m_iSpeedClass = r->iSpeed;
    m_bFaceRun = r->bFaceRun;
    m_vDest = r->vDest;
    m_vDest.y = 0;
    m_bPadBreaks = r->bPadBreaks;
    // -1 stands for no wanted direction; Update works it out afresh on each tick.
    m_iWantDir = -1;
    m_bSlowing = 0;
    // Standing exactly on the point ends the run before the move target is written or a clip
    // chosen. CheckArrival places him exactly on the point, so repeating the same order ends here.
    if (m_vDest.x == p.m_vPos.x && m_vDest.z == p.m_vPos.z) {
        SetComplete(true);
        return;
    }
    p.m_vMoveTarget = m_vDest;
    // Must be set before DoAction, which may already start the run that UpdateDirection then bends
    // gradually.
    m_bSmoothTurn = 1;
    DoAction();
}

// Plans again from where the player now stands, since a turn or another state in between may have
// left the old velocity and facing out of date.
void CPlayerState_RunTo::ResumeState() {
    CPlayerState::ResumeState();
    DoAction();
}

// The input cache is emptied on completion only; SetComplete(false) leaves it alone.
void CPlayerState_RunTo::SetComplete(bool complete) {
    CPlayerState::SetComplete(complete);
    if (complete)
        m_pPlayer->ClearInputCache(0, 0);
}

// Switching facing on re-plans at once, and that DoAction can start a turn or end the run.
// Switching it off only stores the flag, which the next direction or speed choice reads.
void CPlayerState_RunTo::EnableAutoTurn(int8_t on) {
    m_bFaceRun = on;
    if (on) {
        m_bSmoothTurn = 1;
        DoAction();
    }
}

// The opening both forms share: stores the point; true when the caller sets the run itself (this is
// the current state and the run-parameter choice left the run parameters alone).
bool CPlayerState_RunTo::StoreDestination(const M3DXVector3* dest) {
    // A null point keeps the old destination, and the caller then changes nothing either.
    if (!dest)
        return false;
    CPlayer& p = *m_pPlayer;
    m_vDest = *dest;
    m_vDest.y = 0;
    p.m_vMoveTarget = m_vDest;
    // While another state is active, such as the turn this run paused for, only the point is
    // replaced. ResumeState reads it when the run continues.
    if (p.GetCurrentState() != this)
        return false;
    // A true result means the command or pool has its own rules for the run. They win over the
    // speed and facing the caller was about to set, so the run is applied here and the caller
    // stops.
    if (DeterminRunParam()) {
        DoRunTo();
        m_bSmoothTurn = 1;
        return false;
    }
    return true;
}

// The form without a speed asks for a sprint that faces the run. It takes effect only where
// DeterminRunParam has no rule of its own.
void CPlayerState_RunTo::ModifyDestination(const M3DXVector3* dest) {
    if (!StoreDestination(dest))
        return;
    CPlayer& p = *m_pPlayer;
    const int ms = p.GetMatchState();
    if (m_bFaceRun == 0 && ms != kRunToMatchStateThrowIn)
        EnableAutoTurn(1);
    // Run kind 0 reads m_iSpeedClass as a class, so this pair gives the fast speed in
    // DeterminSpeedAndBehavior.
    m_iRunKind = 0;
    m_iSpeedClass = kClassSprint;
    if (p.m_nSpeed != p.m_nFastSpeed && p.GetStateId() == PS_RUN_TO && ms != kRunToMatchStateThrowIn)
        SetBehaviorForSpeed(p.m_nFastSpeed);
    const int cmd = p.GetCommandId();
    // A slow player gets the full speed at once only if the point lies within about a quarter turn
    // of his direction; the commands tested here skip that condition. Otherwise the present speed
    // stays.
    if ((CVectorHelper::DirDiffAbsIn(4, p.m_nDir, DirToDest()) && p.m_nSpeed <= p.m_nWalkSpeed) ||
        cmd == PC_PRESS || cmd == PC_INPUT_HANDLE || cmd == PC_GET_BALL)
        p.m_nSpeed = p.m_nFastSpeed;
    m_bSmoothTurn = 1;
}

// The form with a speed, for callers that choose pace and facing themselves. As in the other form,
// nothing after StoreDestination runs when the pool or command rules have decided.
void CPlayerState_RunTo::ModifyDestination(const M3DXVector3* dest, int speed, bool faceRun, bool keepRunning) {
    if (!StoreDestination(dest))
        return;
    CPlayer& p = *m_pPlayer;
    m_iRunKind = 1;
    // With run kind 1 this field holds a speed in units, not a class; DeterminSpeedAndBehavior
    // later clamps it between the low run speed and the fast speed.
    m_iSpeedClass = speed;
    if (!faceRun)
        m_bFaceRun = 0;
    else if (m_bFaceRun == 0)
        EnableAutoTurn(1);
    const int cmd = p.GetCommandId();
    // Only a human who presses gets the requested speed right away; everyone else starts from the
    // run speed.
    const int s = p.GetControl() != CPlayer::kControlCpu && p.GetInput() && cmd == PC_PRESS ? speed : p.m_nRunSpeed;
    const int toDest = DirToDest();
    // Signed steps from his direction to the point: positive values lead to the right-hand side
    // step, negative ones to the left.
    const int d = CVectorHelper::DirDiff(p.m_nDir, toDest);
    PLAYER_ACTION action = 0;
    signed char mirror = 0;
    p.GetCurrentAction(&action, &mirror);
    // While clip 5 plays the behaviour is left as it is; the speed below may still change.
    if (action != 5) {
        const int b = p.GetBehavior();
        // With facing off he side-steps toward a point beside him. Direction 2 and a point at 6
        // give d = 4, a quarter turn, so he steps right.
        if (!faceRun && d >= 3 && d <= 6) {
            SetBehavior(kStepRight);
        } else if (!faceRun && d >= -6 && d <= -3) {
            SetBehavior(kStepLeft);
        } else if (RunToAbs(d) <= 2) {
            // The point is nearly ahead, so the clip follows the speed: from halfway between run
            // and fast it is the sprint, above walking the run. At walking pace a presser steps
            // forward when the point is within 5 steps of the ball's direction but not within 2,
            // and others depend on the clip they are leaving.
            if (s >= (p.m_nRunSpeed + p.m_nFastSpeed) / 2)
                SetBehavior(kSprint);
            else if (s > p.m_nWalkSpeed)
                SetBehavior(kRun);
            else if (cmd == PC_PRESS)
                SetBehavior(CVectorHelper::DirDiffAbsIn(5, toDest, p.m_nDirToBall) &&
                                    !CVectorHelper::DirDiffAbsIn(2, toDest, p.m_nDirToBall)
                                ? kStepForward
                                : kRun);
            else if (keepRunning)
                SetBehavior(b == kSprint ? kRun : kStepForward);
            else
                SetBehavior(b == kRun || b == kSprint ? kRun : kStepForward);
        }
    }
    // For a point a quarter turn or more off his direction the old speed is kept, so he does not
    // speed up sideways or backward.
    if (RunToAbs(d) < 4)
        p.m_nSpeed = s;
    m_bSmoothTurn = 1;
}

// Re-plans the run from where he stands. A destination within one step, within 300, within 1500 when a
// turn would be needed, or a second turn in a row toward a far point ends the run.
void CPlayerState_RunTo::DoAction() {
    CPlayer& p = *m_pPlayer;
    const int len = DistanceToDest();
    // The velocity's length is one step of the run; a nearer point would be overrun, so it falls
    // through to completion.
    if (len >= p.m_vVelocity.Length() && len >= kNearEnough) {
        // The return value is not needed here: the fields are either chosen anew or kept, and the
        // run starts from them in both cases. m_bSlowing has to be cleared next, as DoRunTo
        // refuses to work while it is set.
        DeterminRunParam();
        m_bSlowing = 0;
        // m_bStartingTurn is up only while DoTurnTo sets the turn state, so a re-plan in that
        // moment runs instead of asking for a second turn.
        if (m_bStartingTurn || !(CheckNeedTurnTo() && CheckNeedTurn())) {
            DoRunTo();
            return;
        }
        // Straight after a turn, a point 70000 away that needs another turn ends the run, while
        // one 20000 away may still be turned to.
        if (p.GetPrevStateId() != PS_TURN_ON || len < 65536) {
            // Braking leaves the state active; Update keeps braking on later ticks and turns once
            // he is slow enough.
            if (CheckNeedSlowDown())
                return;
            if (len >= kTurnMinDistance) {
                DoTurnTo();
                return;
            }
        }
    }
    SetComplete(true);
}

// One tick in fixed order: pad, ball, tackles, movement, arrival. A step that hands the player to
// another state or command returns at once, because the movement below would overwrite the speed
// and direction the new state has set.
void CPlayerState_RunTo::Update() {
    CPlayer& p = *m_pPlayer;
    const CPlayer* owner = p.GetBallOwner();
    // Slot 0 of either team counts, so the pad does not break a run while a goalkeeper has the
    // ball.
    const bool keeperHolds = owner && owner->GetSlot() == 0;

    // 1. The wanted direction, and the human's pad ending the run.
    m_iWantDir = -1;
    if (p.GetInput() && p.GetControl() != CPlayer::kControlCpu) {
        m_iWantDir = p.GetHoldDirection();
        // The pad breaks the run only when held in a direction other than his own. Moving in
        // direction 5, holding 5 lets the run go on and holding 6 ends it.
        if (m_iWantDir != -1 && m_iWantDir != p.m_nDir && p.GetMatchState() != kMatchStateNoPadBreak &&
            m_bPadBreaks && p.GetCommandId() != PC_PRESS && !keeperHolds) {
            p.ClearInputCache(1, 1);
            p.ClearPowerGuage();
            SetComplete(true);
            return;
        }
    } else if (p.GetControl() == CPlayer::kControlCpu && p.GetCommandId() == PC_GET_BALL &&
               (p.GetDifficultySetting(416) < 1 || p.IsInForbiddenZone(1))) {
        // For the first 20 ticks after a goal or kick-off the computer gets no wanted direction,
        // so ReactToBall looks for a plain trap rather than taking the ball on the turn.
        const bool afterKickOff = IsKickOffState(p.GetPrevMatchState()) && p.GetMatchStateTicks() < 20;
        if (!afterKickOff)
            m_iWantDir = p.GetDribblePoolDirection();
    }

    // 2 and 3. The ball.
    if (ReactToBall())
        return;

    // 4. Tackles.
    if (p.GetOpposingInputCount() < 1 && p.CanTackle() && p.CheckForTackleAction())
        return;
    if (p.GetTeam() && p.GetTeam()->m_possessionState == -1)
        p.CheckAndReflectBall(1000, -1);
    // The old command is cancelled and this state completed before the slide command is set, so
    // that neither clean-up can touch the new command.
    if (p.CanSlideTackle() && p.GetStateId() == PS_RUN_TO && p.GetInput() &&
        p.GetInput()->IsKeyPressed(CInput::kKeySlide)) {
        p.CancelCurrentCommand();
        SetComplete(true);
        p.SetCommand(PC_SLIDE_TACKLE, nullptr);
        return;
    }

    // 5. Movement.
    m_bSlowing = 0;
    // A needed turn takes the whole movement step: he brakes, ends a run too short to turn for, or
    // hands over to the turn state. Velocity is not steered toward the point on such a tick.
    if (CheckNeedTurnTo() && CheckNeedTurn()) {
        if (!CheckNeedSlowDown()) {
            if (DistanceToDest() < kTurnMinDistance)
                SetComplete(true);
            else
                DoTurnTo();
        }
        return;
    }
    // Has to come before DoRunTo, which snaps the facing to the m_nDir that this call has just
    // updated and replaces the smoothed velocity with one straight at the point.
    UpdateDirection();
    if (DeterminRunParam())
        DoRunTo();

    // 6. Arrival.
    CheckArrival();
}

// Runs last in Update because it zeroes the speed, which DoRunTo would otherwise set again in the
// same tick.
bool CPlayerState_RunTo::CheckArrival() {
    CPlayer& p = *m_pPlayer;
    const int ms = p.GetTickTimeOffset(false);
    // Scales the distance to a tick of 50, so that a longer tick, which covers more ground, also
    // has a wider catch. At 2000 away a tick of 100 gives 1000 and a fast runner has arrived; a
    // tick of 50 gives 2000 and he has not. The 64-bit product avoids overflow.
    const int r = static_cast<int>(static_cast<int64_t>(DistanceToDest()) * 50 / ms);
    if (r > 4800)
        return false;
    const M3DXVector3 fromPrev(m_vDest.x - p.m_vPrevPos.x, 0, m_vDest.z - p.m_vPrevPos.z);
    const M3DXVector3 fromNow(m_vDest.x - p.m_vPos.x, 0, m_vDest.z - p.m_vPos.z);
    // Negative when the point lies between the previous and the present position, meaning he ran
    // past it in this tick. The products are 64-bit because two coordinates of 65536 already
    // exceed an int.
    const int64_t dot = static_cast<int64_t>(fromPrev.x) * fromNow.x + static_cast<int64_t>(fromPrev.z) * fromNow.z;
    const bool fast = p.m_nSpeed > p.m_nWalkSpeed;
    // A fast runner is caught within 1200 and a slow one within 600, in scaled distance. An
    // overshoot counts up to the 4800 limit above.
    if (!((fast && r < 1200) || (!fast && r < 600) || dot < 0))
        return false;
    SetComplete(true);
    // Snapping onto the point removes the remaining error. Both speed fields are cleared, since
    // CheckNeedSlowDown reads m_fSpeed while most other code reads m_nSpeed.
    p.m_vPos.x = m_vDest.x;
    p.m_vPos.z = m_vDest.z;
    p.m_nSpeed = 0;
    p.m_fSpeed = 0;
    p.m_vVelocity = M3DXVector3(0, 0, 0);
    return true;
}

// True tells Update that the tick is used up. False lets tackles and movement follow, even when
// the ball has just bounced off him.
bool CPlayerState_RunTo::ReactToBall() {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = p.GetBall();
    if (!ball)
        return false;
    const CPlayer* owner = p.GetBallOwner();
    const bool human = p.GetInput() && p.GetControl() != CPlayer::kControlCpu;

    // 2. Whether to react: a loose ball, his own, or (for a human or a presser) a carrier who ran away
    // from the ball.
    bool react = !owner || owner == &p;
    // A carrier counts only if he is an opponent and not in slot 0.
    if (!react && (human || p.GetCommandId() == PC_PRESS) && owner->GetTeam() != p.GetTeam() && owner->GetSlot() != 0) {
        const M3DXVector3& b = ball->GetPosition();
        const int ownerDist = CVectorHelper::Distance(b.x - owner->m_vPos.x, b.z - owner->m_vPos.z);
        const int ownDist = CVectorHelper::Distance(b.x - p.m_vPos.x, b.z - p.m_vPos.z);
        const int st = owner->GetStateId();
        const bool running = st == PS_RUN_TO || st == PS_RUN_ON || st == PS_RUN_TO_WITH_BALL || st == PS_WAIT;
        // The carrier must be farther from the ball than this player, who must also pass the side
        // test. If both run much the same way, the carrier has to be more than 3000 from the ball:
        // 3500 passes and 2500 does not.
        if (running && ownerDist > ownDist &&
            CVectorHelper::CalculateShadowPointSideInfo(owner->m_vPos, b, p.m_vPos) >= 0 &&
            (!CVectorHelper::DirDiffAbsIn(2, owner->m_nDir, p.m_nDir) || ownerDist > 3000)) {
            react = true;
            // Replaces the pad's direction with his own, which sends him into the branch below
            // that takes the ball onward rather than the one that stops it.
            m_iWantDir = p.m_nDir & 15;
        }
    }
    if (!react)
        return false;

    // 3. The reactions.
    const int ownDir = p.m_nDir & 15;
    // Set when a coach preset exists but did not fire. It then blocks the ball actions below for
    // this tick, though the ball can still bounce off him.
    bool acted = false;
    // Under the Tackle command neither presets nor pad actions are looked at; the trap and turn
    // choices still are.
    if (p.GetCommandId() != PC_TACKLE) {
        if (p.HasCoachPresetAction()) {
            if (p.CheckCoachPresetAction())
                return true;
            acted = true;
        } else if (p.CheckForInputAction()) {
            return true;
        }
    }
    if (!acted) {
        const int bs = ball->GetBallState();
        const int move = p.GetBallMoveLastTick();
        // Rough number of ticks until the ball arrives: its distance over its last move. At 6000
        // away and 1000 per tick g is 6. The divisor is at least 1, so a resting ball does not
        // divide by zero, and slot 0 gets 0 and so does not wait.
        const int g = p.GetSlot() == 0 ? 0 : p.m_nDistToBall / (move > 1 ? move : 1);
        _PlayerGetBallParam r{};
        // Without a wanted direction he stops the ball; with one he tries to take it that way.
        if (m_iWantDir == -1) {
            // A pass more than 4 ticks away is left alone for now, so he keeps running instead of
            // trapping early.
            if (!(g > 4 && IsPassInFlight(bs))) {
                if (p.GetPlayerGetBallAction(0, ownDir, 1, &r)) {
                    SetComplete(true);
                    // Here and below the run is completed before the next state is set, and r is
                    // read only after a check has filled it.
                    _State_Param_Trap trap{};
                    trap.head = _BallActionHead::From(r, ownDir);
                    trap.bFake = r.bFake;
                    Orders::SetState<PS_TRAP>(p, trap);
                    return true;
                }
                // With no share status or no recorded loser the pass is not taken for a
                // team-mate's, so the computer may cut it out.
                const CPlayer* loser = p.m_pShareStatus ? p.m_pShareStatus->lastBallLoser : nullptr;
                const bool mateMadePass = loser && loser->GetTeam() == p.GetTeam();
                if (IsPassInFlight(bs) && p.GetControl() == CPlayer::kControlCpu && !mateMadePass &&
                    p.CheckPlayerTackleTheShortPass(ownDir, &r)) {
                    SetComplete(true);
                    _State_Param_Trap trap{};
                    trap.head = _BallActionHead::From(r, ownDir);
                    // Replaces the steps taken from r with the turn between his direction and the
                    // contact point.
                    trap.head.iTurnSteps = CVectorHelper::DirDiff(ownDir, CVectorHelper::DirFromCoordinate(r.vContact.x, r.vContact.z));
                    Orders::SetState<PS_TRAP>(p, trap);
                    return true;
                }
            }
        } else if (!(g >= 10 && IsPassInFlight(bs))) {
            // First choice is to let the ball run on and turn without it. The call must succeed
            // and also raise letPass; otherwise taking the ball on the turn is tried next.
            signed char letPass = 0;
            if (p.GetPlayerNoBallTurnAction(m_iWantDir, &letPass) && letPass) {
                SetComplete(true);
                _State_Param_TurnOn turn = _State_Param_TurnOn::Toward(m_iWantDir, PS_RUN_TO_WITH_BALL);
                Orders::SetState<PS_TURN_ON>(p, turn);
                return true;
            }
            if (p.GetPlayerGetBallAction(1, m_iWantDir, 0, &r)) {
                SetComplete(true);
                _State_Param_TurnOnWithBall with = _State_Param_TurnOnWithBall::From(r, m_iWantDir);
                with.iResumeState = PS_RUN_TO_WITH_BALL;
                Orders::SetState<PS_TURN_ON_WITH_BALL>(p, with);
                return true;
            }
            const M3DXVector3& bv = ball->m_vSpeed;
            const bool moving = (bv.x != 0 || bv.y != 0 || bv.z != 0) && bs != FBS_REST;
            // Neither choice worked, and the ball is not moving roughly the wanted way. Only then
            // is stopping it in his present direction considered.
            if (moving && !CVectorHelper::DirDiffAbsIn(2, CVectorHelper::DirFromCoordinate(bv.x, bv.z), m_iWantDir)) {
                bool later = false;
                // For a loose ball, looks ahead with offsets 1 to 29. If the turn with the ball
                // becomes possible at one of them, he runs on and waits for it. These calls
                // overwrite r, so it is filled again before use below.
                if (!owner)
                    for (int extra = 1; extra <= 29 && !later; ++extra)
                        later = p.GetPlayerGetBallAction(1, m_iWantDir, 0, &r, extra);
                if (!later && p.GetCommandId() == PC_GET_BALL && p.GetControl() == CPlayer::kControlCpu &&
                    m_iWantDir != ownDir && !(IsPassInFlight(bs) && g > 4)) {
                    _State_Param_Trap trap{};
                    if (p.bMayOutField()) {
                        if (p.GetPlayerGetBallAction(0, ownDir, 0, &r)) {
                            trap.head = _BallActionHead::From(r, ownDir);
                            Orders::SetState<PS_TRAP>(p, trap);
                            return true;
                        }
                    } else if (p.GetPlayerGetBallAction(1, ownDir, 0, &r)) {
                        SetComplete(true);
                        trap.head = _BallActionHead::From(r, ownDir);
                        // Zero steps keep his direction through the trap; the run with the ball
                        // resumes afterwards.
                        trap.head.iTurnSteps = 0;
                        trap.iResumeState = PS_RUN_TO_WITH_BALL;
                        Orders::SetState<PS_TRAP>(p, trap);
                        return true;
                    } else if (p.CheckPlayerTackleTheShortPass(ownDir, &r)) {
                        SetComplete(true);
                        trap.head = _BallActionHead::From(r, ownDir);
                        trap.head.iTurnSteps = CVectorHelper::DirDiff(ownDir, CVectorHelper::DirFromCoordinate(r.vContact.x, r.vContact.z));
                        Orders::SetState<PS_TRAP>(p, trap);
                        return true;
                    }
                }
            }
        }
    }
    // Nothing was started, so the ball may simply bounce off his body, with the larger value while
    // sprinting.
    p.CheckAndReflectBall(p.GetBehavior() == kSprint ? 1000 : 600, -1);
    return false;
}

// Asks for a separate turn when the point is more than 8192, or 45 degrees, off his facing. At
// 10000 he turns; at 6000 UpdateDirection bends the run instead.
bool CPlayerState_RunTo::CheckNeedTurnTo() const {
    const CPlayer& p = *m_pPlayer;
    if (!m_bFaceRun || m_bPaused)
        return false;
    const M3DXVector3& pos = p.m_vPos;
    const int a = CVectorHelper::DegreeFromCoordinate(m_vDest.x - pos.x, m_vDest.z - pos.z);
    return !CVectorHelper::DegreeDiffAbsIn(8192, p.m_nFacing, a);
}

// Lets the pool veto the turn CheckNeedTurnTo asked for. A marker does not stop to turn, and a
// formation player below sprint class turns toward the ball, so he needs none once he faces the
// best direction for that.
bool CPlayerState_RunTo::CheckNeedTurn() const {
    const CPlayer& p = *m_pPlayer;
    const int pool = p.GetPoolType();
    if (pool == POOL_MARK)
        return false;
    if (pool == POOL_FORMATION && m_iSpeedClass != kClassSprint)
        return p.GetBestDirTurnToBall() != (p.m_nDir & 15);
    return true;
}

// Called when a turn is due. True means he is still too fast for it and has braked this tick, so
// the caller must not turn yet.
bool CPlayerState_RunTo::CheckNeedSlowDown() {
    CPlayer& p = *m_pPlayer;
    m_bSlowing = 0;
    const int cmd = p.GetCommandId();
    // Braking applies above walking speed with the point more than about a quarter turn away. The
    // three commands exempted here turn at full speed.
    if (p.m_fSpeed > static_cast<float>(p.m_nWalkSpeed) && !CVectorHelper::DirDiffAbsIn(4, p.m_nDir, DirToDest()) &&
        cmd != PC_GET_BALL && cmd != PC_PRESS && cmd != PC_INPUT_HANDLE) {
        // Takes off 100 per call and stops at 0, so 250 becomes 150. The velocity keeps its
        // direction and only gets shorter.
        p.m_nSpeed = p.m_nSpeed > 100 ? p.m_nSpeed - 100 : 0;
        p.m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(p.m_nSpeed, p.m_vVelocity.x, p.m_vVelocity.z);
        m_bSlowing = 1;
        return true;
    }
    return false;
}

// Pauses this state rather than completing it, so that the turn can return to the same run.
void CPlayerState_RunTo::DoTurnTo() {
    CPlayer& p = *m_pPlayer;
    PauseState();
    // The direction has to be the one CheckNeedTurn compared with; otherwise a formation player
    // could finish the turn and be sent into another.
    const int dir = p.GetPoolType() == POOL_FORMATION && m_iSpeedClass != kClassSprint ? p.GetBestDirTurnToBall()
                                                                                       : DirToDest();
    _State_Param_TurnOn turn = _State_Param_TurnOn::Toward(dir, PS_RUN_TO);
    // Raised only around the state change; DoAction reads it to avoid starting a turn within a
    // turn.
    m_bStartingTurn = 1;
    Orders::SetState<PS_TURN_ON>(p, turn);
    m_bStartingTurn = 0;
}

// The smooth turn steps the angle toward the point's; the vector is rebuilt from the angle so every
// step is exact.
void CPlayerState_RunTo::UpdateDirection() {
    CPlayer& p = *m_pPlayer;
    const M3DXVector3 w =
        CVectorHelper::Vec3FromCoordinateAndLen(4096, m_vDest.x - p.m_vPos.x, m_vDest.z - p.m_vPos.z);
    if (m_bSmoothTurn && m_bFaceRun) {
        // A zero vector has no angle to turn from, so the first direction is taken over whole.
        const bool none = m_vRunDir.x == 0 && m_vRunDir.z == 0;
        const int from = CVectorHelper::DegreeFromCoordinate(m_vRunDir.x, m_vRunDir.z);
        const int to = CVectorHelper::DegreeFromCoordinate(w.x, w.z);
        const int d = CVectorHelper::DegreeDiff(from, to);
        if (none || RunToAbs(d) <= kSmoothTurnStep) {
            m_vRunDir = w;
            // Once within one step of the target the vector follows the point directly, until a
            // new destination raises the flag again.
            m_bSmoothTurn = 0;
        } else {
            // Steps the shorter way round. The mask wraps the full circle of 65536: from 65500 a
            // step of 100 would give 64.
            m_vRunDir = CVectorHelper::Vec3FromDegreeAndLen(4096, (from + (d > 0 ? kSmoothTurnStep : -kSmoothTurnStep)) & 0xFFFF);
        }
    } else {
        m_vRunDir = w;
    }
    // The vector's length is capped at the run speed even when m_nSpeed is higher; clip choice and
    // arrival test go by m_nSpeed.
    const int len = p.m_nSpeed < p.m_nRunSpeed ? p.m_nSpeed : p.m_nRunSpeed;
    p.m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(len, m_vRunDir.x, m_vRunDir.z);
    // Facing follows the run only when m_bFaceRun is set, which is what lets him move sideways or
    // backward. A zero direction leaves the facing as it was.
    if (m_bFaceRun && (m_vRunDir.x != 0 || m_vRunDir.z != 0)) {
        p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromCoordinate(m_vRunDir.x, m_vRunDir.z));
        p.m_nDir = static_cast<int16_t>(CVectorHelper::DirFromDegree(p.m_nFacing));
    }
}

// Sets speed, clip and a straight velocity at the point. It does nothing while braking, or the
// speed just taken off would be restored.
void CPlayerState_RunTo::DoRunTo() {
    if (m_bSlowing)
        return;
    CPlayer& p = *m_pPlayer;
    // Comes first because the length below is read from the speed it sets.
    DeterminSpeedAndBehavior();
    const int len = p.m_nSpeed < p.m_nRunSpeed ? p.m_nSpeed : p.m_nRunSpeed;
    const int dx = m_vDest.x - p.m_vPos.x, dz = m_vDest.z - p.m_vPos.z;
    p.m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(len, dx, dz);
    // Aligns the fine angle with the 16-step direction, dropping any remainder between two steps.
    p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromDir(p.m_nDir & 15));
    m_vRunDir = CVectorHelper::Vec3FromCoordinateAndLen(4096, dx, dz);
}

// Chooses the fast clip. A supporter in role 3 calls for the ball while a team-mate has it and no
// struggle is on, using the side clip for ball directions 5 to 11; all other cases sprint.
void CPlayerState_RunTo::UpdateAskBallAnimation() {
    const CPlayer& p = *m_pPlayer;
    const CPlayer* owner = p.GetBallOwner();
    if (p.GetPoolType() == POOL_SUPPORT && p.GetSupportRole() == 3 && owner && owner != &p &&
        owner->GetTeam() == p.GetTeam() && p.GetStruggleTime() == 0.0f) {
        const int d = p.m_nDirToBall & 15;
        SetBehavior(d >= 5 && d <= 11 ? kAskBallSide : kAskBall);
        return;
    }
    SetBehavior(kSprint);
}

// Bands meet halfway between the speeds. With walk 60, run 100 and fast 140, a speed from 120
// gives the fast clip, 80 to 119 the run, 60 to 79 the step forward and less the walk.
void CPlayerState_RunTo::SetBehaviorForSpeed(int s) {
    const CPlayer& p = *m_pPlayer;
    if (s >= (p.m_nRunSpeed + p.m_nFastSpeed) / 2)
        UpdateAskBallAnimation();
    else if (s < (p.m_nWalkSpeed + p.m_nRunSpeed) / 2)
        SetBehavior(s < p.m_nWalkSpeed ? kWalk : kStepForward);
    else
        SetBehavior(kRun);
}

// Turns run kind, speed class and facing into m_nSpeed and a clip. The velocity is left to the
// caller.
void CPlayerState_RunTo::DeterminSpeedAndBehavior() {
    CPlayer& p = *m_pPlayer;
    const int sr = p.m_nRunSpeed, sf = p.m_nFastSpeed, ss = p.m_nStepSpeed, sj = p.m_nRunLowSpeed;
    // Run kind 0: the field is a class, and whatever is neither sprint nor jog runs at the normal
    // speed.
    const auto kind0 = [&] {
        if (m_iSpeedClass == kClassSprint) {
            p.m_nSpeed = sf;
            UpdateAskBallAnimation();
        } else if (m_iSpeedClass == kClassJog) {
            p.m_nSpeed = sj;
            SetBehavior(kWalk);
        } else {
            p.m_nSpeed = sr;
            SetBehavior(kRun);
        }
    };
    // An edited speed set may have its bounds inverted: the registry's rule lets the low bound win.
    const auto kind1 = [&] {
        p.m_nSpeed = ClampToRange(m_iSpeedClass, sj, sf);
        SetBehaviorForSpeed(p.m_nSpeed);
    };
    // With facing off the point's side decides: up to 2 steps off he runs forward, 3 to 6 he
    // side-steps at step speed, beyond that he goes backward.
    if (!m_bFaceRun) {
        const int c = CVectorHelper::DirDiff(p.m_nDir, DirToDest());
        if (RunToAbs(c) <= 2) {
            if (m_iRunKind != 0)
                kind1();
            else
                kind0();
        } else if (c >= 3 && c <= 6) {
            p.m_nSpeed = ss;
            SetBehavior(kStepRight);
        } else if (c >= -6 && c <= -3) {
            p.m_nSpeed = ss;
            SetBehavior(kStepLeft);
        } else {
            // A percentage of the step or run speed. At 80 percent and a run speed of 100 he goes
            // back at 80.
            p.m_nSpeed = p.m_nBackPercent * (m_iSpeedClass == kClassNear ? ss : sr) / 100;
            SetBehavior(m_iSpeedClass == kClassNear ? kStepBackward : kRunBackward);
        }
        return;
    }
    switch (m_iRunKind) {
    case 0: kind0(); return;
    case 1: kind1(); return;
    // Run kind 4 paces him to reach the point about 4 frames before the ball does.
    case 4: {
        const CFootBall* ball = p.GetBall();
        // With the ball due in frame 30 and the current frame 20, k is 6. A distance of 720 then
        // needs 120 per frame, which is kept between run and fast speed.
        int k = ball ? ball->GetBallFrameByPositionShadow(m_vDest.x, m_vDest.z) - ball->GetCurFrame() - 4 : 0;
        // The cap plans for at most 8 frames, so he does not dawdle when the ball is still far
        // off.
        if (k > 8)
            k = 8;
        // No time left, or no ball to time against: go at full speed, which also keeps the
        // division below from a zero divisor.
        if (k < 1) {
            p.m_nSpeed = sf;
            UpdateAskBallAnimation();
            return;
        }
        int s = DistanceToDest() / k;
        if (s < sr)
            s = sr;
        if (s > sf) {
            p.m_nSpeed = sf;
            UpdateAskBallAnimation();
        } else {
            p.m_nSpeed = s;
            if (s >= (sr + sf) / 2)
                UpdateAskBallAnimation();
            else
                SetBehavior(kRun);
        }
        return;
    }
    default:
        p.m_nSpeed = sf;
        UpdateAskBallAnimation();
        return;
    }
}

// Lets command and pool pick run kind, class and facing from the present situation. True means
// they decided, or that the run has just ended within kNearEnough; false leaves the caller's
// values in force.
bool CPlayerState_RunTo::DeterminRunParam() {
    CPlayer& p = *m_pPlayer;
    const int d = DistanceToDest();
    if (d < kNearEnough) {
        SetComplete(true);
        return true;
    }
    const int cmd = p.GetCommandId();
    // The runner in a one-two sprints facing the run, whatever his pool says.
    if (cmd == PC_RUN_TO && p.IsOneTwoPassPlayer()) {
        m_iRunKind = 0;
        m_iSpeedClass = kClassSprint;
        m_bFaceRun = 1;
        return true;
    }
    const CFootBall* ball = p.GetBall();
    const CPlayer* owner = p.GetBallOwner();
    if (cmd == PC_GET_BALL) {
        if (p.GetControl() == CPlayer::kControlCpu) {
            const int bs = ball ? ball->GetBallState() : FBS_REST;
            // Under a long ball that is at most 16384 away and within a quarter turn of his
            // facing, the computer slows down and stops turning to the run. In other cases its
            // earlier values stay.
            if (RunToIsLongBall(bs) && d <= 16384 &&
                CVectorHelper::DegreeDiffAbsIn(16384, p.m_nFacing, p.m_nAngleToBall)) {
                m_iRunKind = 0;
                m_iSpeedClass = kClassNear;
                m_bFaceRun = 0;
            }
        } else if (d > 2048) {
            m_iSpeedClass = kClassSprint;
        } else {
            m_iRunKind = 0;
            m_iSpeedClass = kClassRun;
        }
        return true;
    }
    const CTeam* team = p.GetTeam();
    switch (p.GetPoolType()) {
    case POOL_FORMATION: {
        // Formation type 2 strolls: run kind 1 makes the walking speed the value to be clamped.
        if (p.GetFormationType() == 2) {
            m_iRunKind = 1;
            m_iSpeedClass = p.m_nWalkSpeed;
            m_bFaceRun = 0;
            return true;
        }
        if (d < 2048) {
            m_iRunKind = 0;
            m_iSpeedClass = kClassNear;
            m_bFaceRun = 0;
            return true;
        }
        // If he already faces the ball within about 40 degrees he keeps watching it; otherwise he
        // turns into the run.
        m_bFaceRun = CVectorHelper::DegreeDiffAbsIn(kFacingBall, p.m_nFacing, p.m_nAngleToBall) ? 0 : 1;
        // The class from the last choice shifts the limits below, so a distance near a limit does
        // not make him change pace on each tick.
        const int cls = m_iSpeedClass;
        if (owner && owner != &p && owner->GetTeam() == team && ball) {
            const M3DXVector3& b = ball->GetPosition();
            const int toBall = CVectorHelper::Distance(b.x - p.m_vPos.x, b.z - p.m_vPos.z);
            const int toMe = CVectorHelper::DegreeFromCoordinate(p.m_vPos.x - owner->m_vPos.x, p.m_vPos.z - owner->m_vPos.z);
            // Close to a team-mate on the ball and in front of him, he slows down. The angle is 90
            // degrees to enter and 95 to stay, so he does not flicker at the edge.
            if (toBall < p.GetNearCarrierDistance() &&
                CVectorHelper::DegreeDiffAbsIn(cls == kClassNear ? 17294 : 16384, owner->m_nFacing, toMe)) {
                m_iRunKind = 0;
                m_iSpeedClass = kClassNear;
                return true;
            }
        }
        // At 6000 away a player in the near class stays in it, as 6000 is under 8192, while a
        // running one keeps running, as it is above 4096. The sprint limit likewise moves out to
        // 12288 for a runner.
        const int nearD = cls == kClassNear ? 8192 : 4096;
        const int farD = cls == kClassRun ? 12288 : 8192;
        m_iRunKind = 0;
        if (d < nearD) {
            m_iSpeedClass = kClassNear;
            return true;
        }
        if (d >= farD && team) {
            const int rel = team->ConvertDir(DirToDest());
            const int poss = team->m_possessionState;
            // Directions are turned to his side's view, where 4 is attacking. He goes with play
            // when the ball is loose, or when his heading falls in the half that fits the
            // possession state.
            const bool withPlay = !owner || (poss == 1 && rel >= 0 && rel <= 8) || (poss == -1 && rel >= 9 && rel <= 15);
            if (withPlay && (team->m_duelState == 1 || team->m_duelState == -1)) {
                m_iSpeedClass = p.GetDifficultySetting(404) == 1 ? kClassRun : kClassSprint;
                m_bFaceRun = 1;
                return true;
            }
        }
        m_iSpeedClass = kClassRun;
        return true;
    }
    case POOL_MARK: {
        m_iRunKind = 0;
        if (d < 2048) {
            m_iSpeedClass = kClassNear;
            m_bFaceRun = 0;
            return true;
        }
        const int slot = p.GetMarkTargetSlot();
        const CTeam* op = p.GetOpTeam();
        // A slot outside 0 to 10 means nobody is marked; he then keeps his class and facing.
        const CPlayer* m = op && slot >= 0 && slot <= 10 ? op->GetPlayer(slot) : nullptr;
        if (!m || !team)
            return true;
        const int mdir = CVectorHelper::DirFromCoordinate(m->m_vPos.x - p.m_vPos.x, m->m_vPos.z - p.m_vPos.z);
        const int e = CVectorHelper::Distance(m->m_vPos.x - p.m_vPos.x, m->m_vPos.z - p.m_vPos.z);
        // Away from his own goal is his side's attacking direction (4 as the side sees it).
        const int away = team->ConvertDir(4);
        // The marked man is no longer on the attacking side of him, so he turns and sprints to get
        // back goal-side.
        if (!CVectorHelper::DirDiffAbsIn(m_iSpeedClass > 0 ? 4 : 3, mdir, away)) {
            m_iSpeedClass = kClassSprint;
            m_bFaceRun = 1;
            return true;
        }
        m_bFaceRun = CVectorHelper::DirDiffAbsIn(3, mdir, p.m_nDir) ? 0 : 1;
        const int cls = m_iSpeedClass;
        if (e < (cls == kClassNear ? 12288 : 16384)) {
            // Matches the man's speed with 100 of slack. With a run speed of 300 he starts
            // sprinting when the man exceeds 300, and keeps sprinting until the man is down to
            // 200.
            if (m->m_nSpeed > p.m_nRunSpeed - (cls == kClassSprint ? 100 : 0))
                m_iSpeedClass = kClassSprint;
            else if (m->m_nSpeed > p.m_nStepSpeed - (cls == kClassRun ? 100 : 0))
                m_iSpeedClass = kClassRun;
            else
                m_iSpeedClass = kClassNear;
        } else {
            m_iSpeedClass = kClassNear;
        }
        const int mAngle = CVectorHelper::DegreeFromCoordinate(m->m_vPos.x - p.m_vPos.x, m->m_vPos.z - p.m_vPos.z);
        const int ownRel = team->ConvertDir(p.m_nDir & 15);
        // Within 4096 of a man he is facing, and looking upfield, he moves without turning away
        // from him.
        if (CVectorHelper::DegreeDiffAbsIn(kFacingBall, p.m_nFacing, mAngle) && e < 4096 && ownRel >= 2 && ownRel <= 6)
            m_bFaceRun = 0;
        return true;
    }
    case POOL_PRESS: {
        if (p.GetControl() == CPlayer::kControlCpu && owner && team) {
            const int toCarrier = CVectorHelper::DirFromCoordinate(owner->m_vPos.x - p.m_vPos.x, owner->m_vPos.z - p.m_vPos.z);
            const int relCarrier = team->ConvertDir(toCarrier);
            const int relDest = team->ConvertDir(DirToDest());
            // The carrier is ahead and upfield while the point lies back toward the own goal, so
            // the presser backs off facing him instead of turning his back.
            if (CVectorHelper::DirDiffAbsIn(3, toCarrier, p.m_nDir) && relCarrier >= 2 && relCarrier <= 6 &&
                relDest >= 10 && relDest <= 14) {
                m_iRunKind = 0;
                m_iSpeedClass = kClassRun;
                m_bFaceRun = 0;
                return true;
            }
        }
        const int relBall = team ? team->ConvertDegree(p.m_nAngleToBall & 0xFFFF) : 0;
        m_iRunKind = 0;
        m_bFaceRun = 1;
        // Angles are in the side's view, where 16384 is straight upfield, so the range covers 30
        // to 150 degrees. With this setting at 1 he only runs if the ball is there or the carrier
        // waits.
        if (p.GetDifficultySetting(382) == 1 && owner &&
            (owner->GetStateId() == PS_WAIT || (relBall > 5461 && relBall < 27307)))
            m_iSpeedClass = kClassRun;
        else
            m_iSpeedClass = kClassSprint;
        return true;
    }
    case POOL_SUPPORT: {
        const int role = p.GetSupportRole();
        // Role 5 keeps whatever values were set before.
        if (role == 5)
            return true;
        m_iRunKind = 0;
        if (role == 2) {
            m_iSpeedClass = kClassNear;
            m_bFaceRun = 0;
            return true;
        }
        m_bFaceRun = 1;
        // Both conditions are needed for a sprint; on a shorter way, or without a team, he runs.
        m_iSpeedClass = team && team->PosToGrid(p.m_vPos.x) > 0 && d > 8192 ? kClassSprint : kClassRun;
        return true;
    }
    // No pool rule applies, so the values from the order or from ModifyDestination stand.
    default: return false;
    }
}
