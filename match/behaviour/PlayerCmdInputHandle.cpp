// The human-control command: each update turns the bound controller's pad, B, A and sprint keys into
// runs, turns, dribbles and stops of the footballer, and without the ball into the press and the chase.
#include "match/behaviour/PlayerHumanCommands.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerBallStates.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/PlayerStates.h"

#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

namespace {

int CmdInputHandleAbs(int v) { return v < 0 ? -v : v; }
// Reads the live value once VarsManager is set up and the table's default before that, so a caller
// gets a usable number either way. The same index serves both tables.
int CmdInputHandleTuningValue(int i) {
    return VarsManager::isInited() ? VarsManager::m_Vars[i].value : kVarTable[i].def;
}

// Used with either sign as the x of a goal; its z is 0.
constexpr int kCmdInputHandleGoalX = 135168;
// Goal-side of the ball within this angle (45 degrees) runs at the ball.
constexpr int kGoalSide = 8192;
// A pad more than this angle (22.5 degrees) off the facing turns the carrier.
constexpr int kTurnAngle = 4096;
// The ball farther than this from a carrier about to dribble: he turns to it first.
constexpr int kDribbleFar = 2400;

} // namespace

// Clears whatever an earlier use of the command left behind. The value -1 means no direction or no
// angle, and the input pointer stays null until UpdateCommand fetches it, which it does afresh on
// every update.
void CPlayerCmd_InputHandle::OnCommand(void* param) {
    CPlayerCommand::OnCommand(param);
    m_iPadDir = -1;
    m_iPadDegree = -1;
    m_iStopTimer = 0;
    m_pInput = nullptr;
}

bool CPlayerCmd_InputHandle::HoldsBall() const { return m_pPlayer->GetBallOwner() == m_pPlayer; }

// Gives the pad's held direction, or -1 when the pad must not steer him: after a goal, at
// kick-off, at the decision, and outside play while his placement state is 2 or less.
int CPlayerCmd_InputHandle::GetDirection() const {
    const CPlayer& p = *m_pPlayer;
    const int ms = p.GetMatchState();
    if (ms == MS_GOAL || ms == MS_KICKOFF || ms == MS_DECISION)
        return -1;
    if (ms != MS_PLAY && p.GetPlacementState() <= 2)
        return -1;
    const CInput* input = p.GetInput();
    if (!input)
        return -1;
    // The hold delay applies to the ball's owner alone: he ignores a pad held for less time than
    // the tuning value, while a player without the ball answers at once.
    if (input->GetHoldTime() < CmdInputHandleTuningValue(kHoldDirDelayVar) && HoldsBall())
        return -1;
    return input->GetHoldDirection();
}

// The steps run in a fixed order: drop a lost ball, read the pad, cut short a run the pad
// overrides, let the every-frame step react, and then choose the next state if the present one is
// over. Later steps read the state again because earlier ones may have replaced it.
void CPlayerCmd_InputHandle::UpdateCommand() {
    CPlayer& p = *m_pPlayer;
    m_pInput = p.GetInput();
    if (!m_pInput)
        return;
    const int ms = p.GetMatchState();
    if (ms == MS_WALKOUT)
        return;
    // He may not move yet, so he is put in Wait once and the pad is not read.
    if (ms == MS_DECISION || (ms != MS_PLAY && p.GetPlacementState() <= 2)) {
        if (p.GetStateId() != PS_WAIT)
            p.SetState(PS_WAIT, nullptr);
        return;
    }
    // This comes before the pad is read because possession decides both the hold delay in
    // GetDirection and which of the branches below is taken.
    if (HoldsBall() && p.m_nDistToBall > kLostBall)
        p.LoseBall();
    m_iPadDir = GetDirection();
    // The angle is kept only together with a direction, so m_iPadDir == -1 implies m_iPadDegree ==
    // -1.
    m_iPadDegree = m_iPadDir != -1 ? m_pInput->GetDegree() : -1;

    CPlayerState* state = p.GetCurrentState();
    // A run to a point yields to the pad unless a preset or an input action claims it. The preset
    // is tested first, so CheckForInputAction is not called while one is pending.
    if (p.GetStateId() == PS_RUN_TO && state && !state->IsComplete() && !p.HasCoachPresetAction() &&
        !p.CheckForInputAction())
        state->SetComplete(true);
    const int sid = p.GetStateId();
    if (sid == PS_WAIT || sid == PS_RUN_ON || sid == PS_RUN_TO) {
        if (HoldsBall())
            Update_WithBall_EveryFrame();
        else
            Update_NoBall_EveryFrame();
    }
    // The steps above may have given him another command, or taken his controller away.
    if (p.GetCurrentCommand() != this || !p.GetInput())
        return;
    state = p.GetCurrentState();
    if (!state)
        return;
    // A turn with the ball begun from standing can be dropped when the pad has moved on slightly.
    // With the turn ending in direction 4 and the pad now at 5, the difference is 1 and he goes
    // back to Wait, free to start again; with the pad at 8 the difference is 4 and the turn plays
    // on.
    if (p.GetStateId() == PS_TURN_ON_WITH_BALL && m_iPadDir != -1 && p.GetPrevStateId() == PS_WAIT) {
        const int b = p.GetBehavior();
        const auto* turn = static_cast<const CPlayerState_TurnOnWithBall*>(state);
        const int end = turn->GetDirection() & 15;
        if (b >= 43 && b <= 46 && end != CVectorHelper::DirFromDegree(m_iPadDegree) &&
            CmdInputHandleAbs(CVectorHelper::DirDiff(end, m_iPadDir)) <= 2) {
            state->SetComplete(true);
            p.SetState(PS_WAIT, nullptr);
            return;
        }
    }
    // Other states are left to finish before a new one is chosen, but the free run is steered on
    // every update.
    if (state->IsComplete() || p.GetStateId() == PS_RUN_ON) {
        if (HoldsBall())
            Update_WithBall();
        else
            Update_NoBall();
    } else if (p.GetStateId() == PS_RUN_TO_WITH_BALL && HoldsBall() && m_iPadDir != -1 && !PadMatchesFacing() &&
               m_pInput->GetActionCache() == -1) {
        // A dribble need not finish first: a pad that leaves the facing turns him at once, unless
        // a cached action is waiting to be played.
        DoTurnOnWithBall();
    }
}

// An exact angle is compared when the pad gives one; otherwise the comparison is by the 16
// directions.
bool CPlayerCmd_InputHandle::PadMatchesFacing() const {
    const CPlayer& p = *m_pPlayer;
    if (m_iPadDegree != -1)
        return m_iPadDegree == p.m_nFacing;
    return m_iPadDir == (p.m_nDir & 15);
}

void CPlayerCmd_InputHandle::Update_WithBall_EveryFrame() {
    const CPlayer& p = *m_pPlayer;
    if (m_iPadDir == -1)
        return;
    // Two tests with different grain: a pad 5000 units off the facing turns him outright, while
    // one 3000 off passes here and is judged below by whether it falls in the same one of the 16
    // directions.
    if (m_iPadDegree != -1 && !CVectorHelper::DegreeDiffAbsIn(kTurnAngle, m_iPadDegree, p.m_nFacing)) {
        DoTurnOnWithBall();
        return;
    }
    if (m_iPadDir == (p.m_nDir & 15))
        DoDribble();
    else
        DoTurnOnWithBall();
}

// The career hero does not go after a ball he has just passed on himself (the status keeps the kick's
// passer as the last passer, the one a won tackle clears), nor one his side's chaser is nearer to. A
// ball that only came off him is his to chase.
bool CPlayerCmd_InputHandle::HeroLeavesTheBall() const {
    const CPlayer& p = *m_pPlayer;
    if (p.GetCareerStatus() != 1)
        return false;
    const TeamShareStatus* s = p.m_pShareStatus;
    if (!s)
        return false;
    if (s->lastPasser == &p)
        return true;
    // The team's id picks its entry among the two sides. The comparison below is strict, so at
    // equal distances the hero may still go for the ball.
    const CPlayer* chaser = s->getBallChoice[p.GetTeamID() & 1];
    return chaser && chaser != &p && chaser->m_nDistToBall < p.m_nDistToBall;
}

// Runs before Update_NoBall and may replace this very command with a press, a chase or a slide,
// which is why UpdateCommand checks the current command again after calling it.
void CPlayerCmd_InputHandle::Update_NoBall_EveryFrame() {
    CPlayer& p = *m_pPlayer;
    const CFootBall* ball = p.GetBall();
    if (p.GetMatchState() != MS_PLAY || (ball && ball->GetCapture()))
        return;
    if (HeroLeavesTheBall())
        return;
    // Holding B settles the update: with a tackle possible he presses the owner, otherwise he goes
    // after the ball, and the slide key is not looked at.
    if (m_pInput->IsKeyHold(CInput::kKeyB)) {
        if (p.CanTackle()) {
            _Cmd_Param_Press press{};
            press.iTargetIndex = p.GetBallOwner()->GetSlot();
            Orders::SetCommand<PC_PRESS>(p, press);
            p.ClearPowerGuage();
        } else {
            Orders::SetCommand<PC_GET_BALL>(p);
        }
        return;
    }
    if (p.CanSlideTackle() && m_pInput->IsKeyPressed(CInput::kKeySlide))
        p.SetCommand(PC_SLIDE_TACKLE, nullptr);
}

// Picks the carrier's next state once the present one is over. Wait counts as over even when it is
// not marked complete.
void CPlayerCmd_InputHandle::Update_WithBall() {
    CPlayer& p = *m_pPlayer;
    const CPlayerState* state = p.GetCurrentState();
    const int sid = p.GetStateId();
    if (!state || (sid != PS_WAIT && !state->IsComplete()))
        return;
    // With the pad released, a moving state runs out through Inertia and other states drop to
    // Wait; a turn needs Inertia only if the ball has got far enough from him.
    if (m_iPadDir == -1) {
        if (sid == PS_RUN_TO_WITH_BALL || sid == PS_DRIBBLE_SIDE || sid == PS_SPECIAL_DRIBBLE ||
            (sid == PS_TURN_ON_WITH_BALL && IsTurnAngleNeedInertia()))
            p.SetState(PS_INERTIA, nullptr);
        else if (sid != PS_WAIT)
            p.SetState(PS_WAIT, nullptr);
        return;
    }
    // A cached action suppresses the turn, so he keeps his line until the action can be played.
    const bool cached = m_pInput->GetActionCache() != -1;
    if (!PadMatchesFacing() && !cached) {
        DoTurnOnWithBall();
        return;
    }
    const int held = m_pInput->GetHoldDirection();
    const bool dribble = m_iPadDegree == -1 ? held == (p.m_nDir & 15)
                                            : held != -1 && p.m_nFacing == m_pInput->GetDegree();
    if (dribble) {
        DoDribble();
        return;
    }
    // Reached with a cached action and the pad off his facing: a dribble ends through Inertia
    // instead of being renewed.
    if (IsTurnAngleNeedInertia() || (cached && sid == PS_RUN_TO_WITH_BALL))
        p.SetState(PS_INERTIA, nullptr);
    else if (sid != PS_WAIT)
        p.SetState(PS_WAIT, nullptr);
}

void CPlayerCmd_InputHandle::StartTurnOn(int dir, int degree, int8_t runOn180) {
    _State_Param_TurnOn turn{};
    turn.iDir = dir;
    turn.iDegree = degree;
    turn.iResumeState = 0;
    turn.bRunOn180 = runOn180;
    Orders::SetState<PS_TURN_ON>(*m_pPlayer, turn);
}

// Two cases: facing a ball no team-mate holds, where his place relative to the goal counts, and
// everything else, where the pad alone decides, or the ball when the pad is released.
void CPlayerCmd_InputHandle::Update_NoBall() {
    CPlayer& p = *m_pPlayer;
    const CPlayer* owner = p.GetBallOwner();
    const bool facingBall = CVectorHelper::DirDiffAbsIn(2, p.m_nDir & 15, p.m_nDirToBall & 15);
    const bool mateHolds = owner && owner->GetTeam() == p.GetTeam();
    if (facingBall && m_iPadDir != -1 && !mateHolds && m_pBall) {
        const M3DXVector3& b = m_pBall->GetPosition();
        const int goalX = p.AttackDirection() ? -kCmdInputHandleGoalX : kCmdInputHandleGoalX;
        const int toGoal = CVectorHelper::DegreeFromCoordinate(goalX - b.x, -b.z);
        const int toMe = CVectorHelper::DegreeFromCoordinate(p.m_vPos.x - b.x, p.m_vPos.z - b.z);
        // The angle at the ball between his own goal and himself. With the ball at the centre and
        // his goal at negative x, standing at (-5000, 0) gives 0 and counts as goal-side, while
        // (0, 5000) gives 16384, a quarter turn, and does not.
        const int g = CmdInputHandleAbs(CVectorHelper::DegreeDiff(toGoal, toMe));
        const int d = CVectorHelper::DirDiff(p.m_nDir & 15, m_iPadDir);
        // Goal-side, with the pad more than two directions off and no sprint, he goes for the ball
        // instead of turning away. While his state is unfinished nothing is changed.
        if (g < kGoalSide && CmdInputHandleAbs(d) > 2 && !m_pInput->IsKeyHold(CInput::kKeySprint)) {
            if (p.GetCurrentState() && p.GetCurrentState()->IsComplete())
                RunToBall(1);
            return;
        }
        // Here a pad one direction off is taken up by the run itself; two or more need a turn
        // first.
        if (CmdInputHandleAbs(d) > 1)
            StartTurnOn(m_iPadDir, m_iPadDegree, 0);
        else
            DoRunOn();
        return;
    }
    const int sid = p.GetStateId();
    if (m_iPadDir != -1 && m_iPadDir != (p.m_nDir & 15))
        StartTurnOn(m_iPadDir, m_iPadDegree, 0);
    else if (sid == PS_TURN_ON_WITH_BALL || (sid == PS_TURN_ON && m_iPadDir == -1))
        TurnToBall();
    else
        DoRunOn();
}

void CPlayerCmd_InputHandle::DoRunOn() {
    if (m_iPadDir == -1) {
        TurnToBall();
        return;
    }
    _State_Param_RunOn run{};
    run.iDir = m_iPadDir;
    run.iDegree = m_iPadDegree;
    run.bSprint = m_pInput->IsKeyHold(CInput::kKeySprint) ? 1 : 0;
    Orders::SetState<PS_RUN_ON>(*m_pPlayer, run);
}

// He runs along the line to the ball, not along the pad: the pad only made him leave his run.
void CPlayerCmd_InputHandle::RunToBall(int8_t go) {
    // A zero flag or no ball leaves his state as it is.
    if (!go || !m_pBall)
        return;
    CPlayer& p = *m_pPlayer;
    const M3DXVector3& b = m_pBall->GetPosition();
    _State_Param_RunOn run{};
    // No direction is given, so the line comes from vRun, taken along the ground without the
    // ball's height.
    run.iDir = -1;
    run.iDegree = m_iPadDegree;
    run.vRun = M3DXVector3(b.x - p.m_vPos.x, 0, b.z - p.m_vPos.z);
    run.bSprint = m_pInput->IsKeyHold(CInput::kKeySprint) ? 1 : 0;
    Orders::SetState<PS_RUN_ON>(p, run);
}

// Brings a player with no pad input to rest facing the ball: first a turn if he is more than one
// direction off, then a run-out along his present velocity, then Wait.
void CPlayerCmd_InputHandle::TurnToBall() {
    CPlayer& p = *m_pPlayer;
    if (!CVectorHelper::DirDiffAbsIn(1, p.m_nDir & 15, p.m_nDirToBall & 15)) {
        StartTurnOn(p.GetBestDirTurnToBall(), -1, 1);
        return;
    }
    // The release delay in tick time: a tuning value of 4 gives 200, which updates adding 50 each
    // reach on the fourth.
    const int limit = CmdInputHandleTuningValue(kReleaseDelayVar) * 50;
    const int sid = p.GetStateId();
    if (sid == PS_RUN_ON || sid == PS_RUN_TO) {
        m_iStopTimer += p.GetTickTimeOffset(false);
        const M3DXVector3 v = p.m_vVelocity;
        _State_Param_RunOn run{};
        run.iDir = v.x == 0 && v.z == 0 ? p.m_nDir & 15 : CVectorHelper::DirFromCoordinate(v.x, v.z);
        run.iDegree = CVectorHelper::DegreeFromDir(run.iDir);
        run.vRun = v;
        Orders::SetState<PS_RUN_ON>(p, run);
    } else {
        // A player who is not running has nothing to run out, so the timer is filled and he waits
        // at once.
        m_iStopTimer = limit;
    }
    if (p.GetStateId() != PS_WAIT && m_iStopTimer >= limit) {
        p.SetState(PS_WAIT, nullptr);
        m_iStopTimer = 0;
    }
}

// Sets the facing before starting the dribble, by the first rule that fits: the ball if it is far,
// then a pad close to the facing, then the angle an unfinished turn has reached. The turn must be
// read before SetState replaces it.
void CPlayerCmd_InputHandle::DoDribble() {
    CPlayer& p = *m_pPlayer;
    if (p.m_nDistToBall > kDribbleFar) {
        p.m_nFacing = static_cast<uint16_t>(p.m_nAngleToBall);
        p.m_nDir = static_cast<int16_t>(CVectorHelper::DirFromDegree(p.m_nFacing));
    } else if (m_iPadDegree != -1 && CVectorHelper::DegreeDiffAbsIn(kTurnAngle, m_iPadDegree, p.m_nFacing)) {
        p.m_nFacing = static_cast<uint16_t>(m_iPadDegree);
        p.m_nDir = static_cast<int16_t>(CVectorHelper::DirFromDegree(p.m_nFacing));
    } else if (p.GetStateId() == PS_TURN_ON) {
        const auto* turn = static_cast<const CPlayerState_TurnOn*>(p.GetCurrentState());
        p.m_nFacing = static_cast<uint16_t>(turn->GetCurrentDegree());
        p.m_nDir = static_cast<int16_t>(turn->GetCurrentDir());
    } else if (p.GetStateId() == PS_TURN_ON_WITH_BALL) {
        const auto* turn = static_cast<const CPlayerState_TurnOnWithBall*>(p.GetCurrentState());
        p.m_nFacing = static_cast<uint16_t>(turn->GetCurrentDegree());
        p.m_nDir = static_cast<int16_t>(turn->GetCurrentDir());
    }
    _State_Param_RunToWithBall run{};
    run.iRunType = 1;
    Orders::SetState<PS_RUN_TO_WITH_BALL>(p, run);
}

// Tries an action first, then a turn with the ball toward the pad, and falls back to a dribble
// when no turn is found.
void CPlayerCmd_InputHandle::DoTurnOnWithBall() {
    CPlayer& p = *m_pPlayer;
    if (p.HasCoachPresetAction() ? p.CheckCoachPresetAction() : p.CheckForInputAction())
        return;
    _PlayerGetBallParam g{};
    // The lookup fills g, which is used only when it succeeds; a pad already in his direction
    // skips it, and a gesture on the input rules the turn out.
    if (m_iPadDir != (p.m_nDir & 15) &&
        p.GetPlayerGetBallAction(1, m_iPadDir, 0, &g) && m_pInput->m_iGesture == 0) {
        _State_Param_TurnOnWithBall with{};
        with.iBehavior = g.keyFrame.behavior;
        with.iDir = m_iPadDir;
        with.iDegree = m_iPadDegree;
        with.iTurnSteps = g.iTurnSteps;
        with.iAngleOffset = g.iAngleOffset;
        with.vContact = g.vContact;
        with.iLowHeight = g.keyFrame.minHeight;
        with.iHighHeight = g.keyFrame.maxHeight;
        with.KeyFrame = g.keyFrame;
        with.bFake = g.bFake;
        // The dribble follows when the turn ends.
        with.iResumeState = PS_RUN_TO_WITH_BALL;
        Orders::SetState<PS_TURN_ON_WITH_BALL>(p, with);
        return;
    }
    // With no turn available, a dribble under way is left to finish rather than started again.
    const CPlayerState* state = p.GetCurrentState();
    if (p.GetStateId() == PS_RUN_TO_WITH_BALL && state && !state->IsComplete())
        return;
    DoDribble();
}

// Judges by the ball's distance, with the limit set by the behaviour: at 2050 units behaviour 56
// gives false (limit 2070) and behaviour 50 gives true (limit 2000). The behaviours listed first
// give false at any distance.
bool CPlayerCmd_InputHandle::IsTurnAngleNeedInertia() const {
    const int b = m_pPlayer->GetBehavior();
    if ((b >= 61 && b <= 64) || b == 209 || b == 210)
        return false;
    return m_pPlayer->m_nDistToBall > (b >= 55 && b <= 58 ? 2070 : 2000);
}
