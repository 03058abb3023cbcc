// The kick commands' step machine: test the kick, run while it cannot start, watch the kick state.
// Used by the set-piece takers, the placements and the keeper through CPlayer::SetCommand.
#include "match/behaviour/PlayerKickCommands.h"

#include "match/Ball.h"
#include "match/Device.h"
#include "match/Player.h"
#include "match/behaviour/PlayerParams.h"

void CPlayerKickCommand::OnCommand(void* param) {
    CPlayerCommand::OnCommand(param);
    const auto* r = static_cast<const _Cmd_Param_Kick*>(param);
    m_pReceiver = r ? r->pReceiver : nullptr;
    m_vTarget = r ? r->vTarget : M3DXVector3(0, 0, 0);
    m_iStep = kStepStart;
    m_fRunTime = 0;
}

void CPlayerCmd_Shoot::OnCommand(void* param) {
    CPlayerCommand::OnCommand(param);
    const auto* r = Orders::CommandParam<PC_SHOOT>(param);
    m_pReceiver = r ? r->pReceiver : nullptr;
    m_vTarget = r ? r->vTarget : M3DXVector3(0, 0, 0);
    m_iPower = r ? r->iPower : 0;
    m_iStep = kStepStart;
    m_fRunTime = 0;
}

bool CPlayerKickCommand::Test() {
    return m_pPlayer->TestActionAvailable(TestType(), Strength(), m_pReceiver, &m_vTarget, 0);
}

void CPlayerKickCommand::UpdateCommand() {
    CPlayer& p = *m_pPlayer;
    switch (m_iStep) {
    case kStepStart: {
        bool done = false;
        if (NeedsHolder() && p.GetBallOwner() != &p) {
            SetComplete(true);
            m_iStep = kStepDone;
            done = true;
        }
        // A non-holder still makes his one run-or-kick step; the command stays complete.
        if (p.IsStateFinished())
            DoActionOrDoRun();
        if (done)
            m_iStep = kStepDone;
        return;
    }
    case kStepRunning:
        if (Test()) {
            m_iStep = kStepKicking;
            return;
        }
        // A kick that never becomes possible must not hold the player for ever: a keeper who owns a
        // ball still glancing off him runs after it and never has it at his feet (he ran on past his
        // line and off the pitch until the ball went out); after the limit his default command comes.
        m_fRunTime += getTimeBasedInc(p.GetTimeFrameMs());
        if (m_fRunTime >= kTimeoutFrames) {
            SetComplete(true);
            m_iStep = kStepDone;
        }
        return;
    case kStepKicking: {
        if (!p.IsStateFinished())
            return;
        // A pass played along the ground ends with its own kick state: one whose state was replaced (a
        // tackle, a fall) waits here until another command replaces it.
        if (EndsWithShortPassState() && p.GetStateId() != PS_SHORT_PASS)
            return;
        SetComplete(true);
        m_iStep = kStepDone;
        return;
    }
    default:
        return;
    }
}

void CPlayerKickCommand::DoActionOrDoRun() {
    if (Test()) {
        m_iStep = kStepKicking;
        return;
    }
    m_iStep = kStepRunning;
    m_fRunTime = 0;
    StartRun();
}

void CPlayerKickCommand::StartRun() {
    const CFootBall* ball = m_pPlayer->GetBall();
    _State_Param_RunToWithBall r{};
    r.iRunType = 0;
    r.vDest = ball ? ball->GetPosition() : m_pPlayer->GetPosition();
    r.iKickType = TestType();
    r.iKickPower = Strength();
    r.vKickTarget = m_vTarget;
    r.pKickReceiver = m_pReceiver;
    Orders::SetState<PS_RUN_TO_WITH_BALL>(*m_pPlayer, r);
}

void CPlayerCmd_AssistKick::StartRun() {
    const CFootBall* ball = m_pPlayer->GetBall();
    _State_Param_RunTo r{};
    r.vDest = ball ? ball->GetPosition() : m_pPlayer->GetPosition();
    Orders::SetState<PS_RUN_TO>(*m_pPlayer, r);
}
