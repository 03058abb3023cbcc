// The tactic pool's pause timers and the speech-control pool's called runner. Made by the pool factory
// into each team's slots 2 and 3 and ticked by the team's AI cycle.
#include "match/IdlePools.h"

#include "match/Ball.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/behaviour/PlayerMoveCommands.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/VectorHelper.h"

namespace {
// Ticks a tactic rests after it ends, by tactic type.
constexpr int32_t kTacticPause[CTacticPool::kTactics] = {1000, 300, 0, 500, 300, 300};
// Distance below which the runner counts as arrived and only turns to the ball or waits.
constexpr int kSpeechArrived = 2500;
constexpr int kSpeechFarRun = 15000;
constexpr int kSpeechAhead = 10000;
constexpr int kSpeechAheadCalled = 20000;
constexpr int kSpeechAcross = 10000;
} // namespace

// Every value starts at -1 and CanActivceTactic asks for 0, so no tactic may start from this
// state.
void CTacticPool::InitializePool(CTeam* team) {
    m_type = kNone;
    for (int i = 0; i < kTactics; ++i) {
        m_value[i] = -1;
        m_delay[i] = 0;
    }
    CAIPool::InitializePool(team);
}

void CTacticPool::Update() {
    for (int i = 0; i < kTactics; ++i)
        if (i != m_type && m_delay[i] > 0)
            --m_delay[i];
}

void CTacticPool::SetTacticPoolType(int type) {
    // Uses the old m_type, so it has to run before the assignment below. Leaving type 0 puts 1000
    // into its delay, and naming the current type again restarts its pause too.
    if (m_type >= 0 && m_type < kTactics)
        m_delay[m_type] = kTacticPause[m_type];
    m_type = type >= 0 && type < kTactics ? type : kNone;
    if (m_type == kNone)
        while (m_count > 0)
            Remove(m_members[0]->m_nSlot);
}

bool CTacticPool::CanActivceTactic(int type) const {
    if (type < 0 || type >= kTactics || m_value[type] != 0)
        return false;
    // A human on the side lifts the pause, but not the test of the value above.
    return m_delay[type] == 0 || (m_pTeam && m_pTeam->GetMyTeamInputCount() > 0);
}

int CSpeechControlPool::Add(int slot, int kind) {
    // The pool is emptied before the new player is tried, so a failed Add leaves it with no
    // member.
    while (m_count > 0)
        Remove(m_members[0]->m_nSlot);
    const int added = CAIPool::Add(slot);
    if (added) {
        m_kind = kind;
        m_runTicks = kRunTicks;
    }
    return added;
}

M3DXVector3 CSpeechControlPool::GetPlayerPos(const CPlayer& p) const {
    const TeamShareStatus* st = m_pTeam->GetShareStatus();
    // Without a ball the point is measured from the player himself.
    const M3DXVector3 ball = st && st->ball ? st->ball->GetPosition() : p.m_vPos;
    const int ahead = m_kind == 1 ? kSpeechAheadCalled : kSpeechAhead;
    // Keeps him on the side of the ball he is already on, so the run does not cross it: a smaller
    // z than the ball's goes to ball.z - 10000.
    const int across = p.m_vPos.z < ball.z ? -kSpeechAcross : kSpeechAcross;
    M3DXVector3 to{ball.x + m_pTeam->ConvertPos(ahead), 0, ball.z + across};
    // A ball close to either goal line would put the point beyond it, so x is held between the two
    // goal centres.
    if (to.x > CTeam::kGoalCentreX)
        to.x = CTeam::kGoalCentreX;
    if (to.x < -CTeam::kGoalCentreX)
        to.x = -CTeam::kGoalCentreX;
    return to;
}

void CSpeechControlPool::Update() {
    if (m_count == 0 || !m_pTeam)
        return;
    CPlayer& p = *m_members[0];
    if (m_pTeam->m_possessionState == -1 || m_runTicks <= 0) {
        Remove(p.m_nSlot);
        return;
    }
    --m_runTicks;
    m_target = GetPlayerPos(p);
    const int cmd = p.GetCommandId();
    // Anything unfinished other than a run or a turn is cancelled, so that it does not hold up the
    // orders given below.
    if (cmd != 0 && !p.IsCommandFinished() && cmd != PC_RUN_TO && cmd != PC_TURN_ON)
        p.CancelCurrentCommand();
    const int d = CVectorHelper::Distance(m_target.x - p.m_vPos.x, m_target.z - p.m_vPos.z);
    if (d >= kSpeechArrived) {
        // A run under way only gets the new destination, as the target moves with the ball each
        // tick. The command id checked here is what makes the cast below valid.
        if (p.GetCommandId() == PC_RUN_TO && !p.IsCommandFinished()) {
            if (CPlayerCommand* c = p.GetCurrentCommand())
                static_cast<CPlayerCmd_RunTo*>(c)->ModifyDestination(&m_target);
            return;
        }
        _Cmd_Param_RunTo run;
        // The speed is chosen when a run is ordered: 0 for a distance of 9000, 1 for 20000.
        run.iSpeed = d < kSpeechFarRun ? 0 : 1;
        run.vDest = m_target;
        Orders::SetCommand<PC_RUN_TO>(p, run);
        return;
    }
    if (p.m_nDir == p.m_nDirToBall) {
        Orders::SetCommand<PC_WAIT>(p);
    } else {
        _Cmd_Param_TurnOn turn;
        turn.iDir = p.m_nDirToBall;
        Orders::SetCommand<PC_TURN_ON>(p, turn);
    }
}
