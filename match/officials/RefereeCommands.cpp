// The officials' five commands: waiting, running to a point, turning to the rest direction, signals
// and the card. Started by the officials' pools through CReferee::SetCommand.
#include "match/officials/Referee.h"

#include "match/Device.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include "engine/math/VectorHelper.h"

// Turns the pools' orders into state changes of one official. Each command takes its parameters in
// OnCommand and then moves a step counter in UpdateCommand: it waits until the official's current
// state has finished, starts its own state, and sets m_bComplete once its end condition holds.
// Initialize has to run first, because the commands reach the official through m_pRef without
// testing it. Some commands do not wait: RunTo can redirect a run still under way, TurnOn and
// Emotion can end one early, and Wait and RunTo can complete already in OnCommand.
void CRefereeCommand::Initialize(CReferee* ref) {
    m_pRef = ref;
    m_bComplete = false;
}

// ---- Wait --------------------------------------------------------------------------------------

void CRefereeCmd_Wait::OnCommand(const void* param) {
    CRefereeCommand::OnCommand(param);
    m_nStep = 0;
    CReferee& r = *m_pRef;
    // A parameter is the length of the wait, which UpdateCommand counts down. The early return
    // skips the shortcut below, so a timed wait cannot complete here.
    if (param) {
        m_fTime = *static_cast<const float*>(param);
        return;
    }
    m_fTime = -1;
    // With behaviour 0 an untimed wait is complete at once. RA_WAIT is entered here only over a
    // finished state, so a running one is not cut off, and a finished RA_EMOTION is left in place.
    if (r.m_eBehavior == 0) {
        m_bComplete = true;
        if (r.GetState() != RA_WAIT && r.GetState() != RA_EMOTION && r.IsStateFinished())
            r.SetState(RA_WAIT);
    }
}

void CRefereeCmd_Wait::UpdateCommand() {
    CReferee& r = *m_pRef;
    if (m_nStep == 0) {
        if (r.IsStateFinished()) {
            m_nStep = 1;
            r.SetState(RA_WAIT);
        }
    } else if (m_nStep == 1 && r.IsStateFinished() && m_fTime < 0) {
        m_bComplete = true;
        m_nStep = 2;
    }
    // The countdown comes after the completion test and rests at 0 for one update before it
    // becomes -1, the value that allows completion. With 10 left and an increment of 10, this
    // update gives 0, the next gives -1 and the one after can complete. It also runs during step
    // 0, so waiting for the old state uses up the time.
    if (m_fTime > 0) {
        m_fTime -= getTimeBasedInc(r.FrameMs());
        if (m_fTime < 0)
            m_fTime = 0;
    } else if (m_fTime == 0) {
        m_fTime = -1;
    }
}

// ---- RunTo -------------------------------------------------------------------------------------

void CRefereeCmd_RunTo::OnCommand(const void* param) {
    CRefereeCommand::OnCommand(param);
    CReferee& r = *m_pRef;
    m_param = param ? *static_cast<const RefereeRunToParam*>(param) : RefereeRunToParam{};
    m_param.dest.y = 0;
    m_nStep = 0;
    // A target nearer than 500 units completes the command without a run. The comparison is in
    // squares: 499 units give 249001 against 250000, while exactly 500 still runs.
    if (CVectorHelper::GroundDist2(m_param.dest, r.m_vPos) < int64_t{500} * 500) {
        m_bComplete = true;
        return;
    }
    // Only a running RunTo takes the new point at once; any other finished state is replaced by the
    // command's first update.
    if (r.GetState() == RA_RUNTO && (r.MatchState() != MS_THROWIN || r.IsStateFinished()))
        r.m_stRunTo.ModifyDestination(m_param.dest);
}

// Starts a new run once the old state has finished, or takes over a run under way by handing it
// the new point. During a throw-in the takeover is off, so the old run has to end first.
void CRefereeCmd_RunTo::UpdateCommand() {
    CReferee& r = *m_pRef;
    if (m_nStep == 0) {
        if (r.IsStateFinished()) {
            m_nStep = 1;
            r.SetState(RA_RUNTO, &m_param.dest);
        } else if (r.GetState() == RA_RUNTO && r.MatchState() != MS_THROWIN) {
            m_nStep = 1;
            r.m_stRunTo.ModifyDestination(m_param.dest);
        }
    } else if (m_nStep == 1 && r.IsStateFinished()) {
        m_bComplete = true;
        m_nStep = 2;
    }
}

// Both copies have to change: m_param.dest is what step 0 still hands on, and m_stRunTo is the
// state that does the running.
void CRefereeCmd_RunTo::ModifyDestination(const M3DXVector3& dest) {
    m_param.dest = dest;
    m_param.dest.y = 0;
    m_pRef->m_stRunTo.ModifyDestination(m_param.dest);
}

// ---- TurnOn ------------------------------------------------------------------------------------

void CRefereeCmd_TurnOn::OnCommand(const void* param) {
    CRefereeCommand::OnCommand(param);
    m_nDir = param ? *static_cast<const int32_t*>(param) : -1;
    m_nStep = 0;
}

void CRefereeCmd_TurnOn::UpdateCommand() {
    CReferee& r = *m_pRef;
    if (m_nStep == 0) {
        // A run would hold up the turn until its end, so it is told to complete. If the state
        // still reports unfinished, the step stays 0 and the next update tries again.
        if (r.GetState() == RA_RUNTO && !r.IsStateFinished())
            r.CurrentState()->SetComplete(true);
        if (r.IsStateFinished()) {
            m_nStep = 1;
            const RefereeTurnOnParam p{m_nDir, r.MatchState() == MS_DECISION ? RA_EMOTION : 0, true};
            r.SetState(RA_TURNON, &p);
        }
    } else if (m_nStep == 1 && r.IsStateFinished()) {
        m_bComplete = true;
        m_nStep = 2;
    }
}

// ---- Emotion -----------------------------------------------------------------------------------

void CRefereeCmd_Emotion::OnCommand(const void* param) {
    CRefereeCommand::OnCommand(param);
    CReferee& r = *m_pRef;
    const RefereeEmotionParam p = param ? *static_cast<const RefereeEmotionParam*>(param) : RefereeEmotionParam{};
    m_nSignal = p.signal;
    // A count below 1 becomes -1, which UpdateCommand treats as no tick limit.
    m_nCount = p.count < 1 ? -1 : p.count;
    m_vSpot = p.spot;
    m_nFast = p.fast;
    m_nMode = 2;
    m_bOneShot = true;
    m_nSpeed = 0;
    constexpr int kRefereeCommandsGoalLine = 135168;
    switch (m_nSignal) {
    case 0:
    case 1:
        m_nMode = 0;
        m_nSpeed = m_nFast == 1 ? 2 * r.m_nSpeedSlowWalk : r.m_nSpeedSlowWalk;
        // From behind either goal line he keeps his own z, so the way to the spot runs along x
        // only.
        if (r.m_vPos.x > kRefereeCommandsGoalLine || r.m_vPos.x < -kRefereeCommandsGoalLine)
            m_vSpot.z = r.m_vPos.z;
        break;
    case 2:
        m_nMode = 0;
        m_nSpeed = r.m_nSpeedRun;
        if (r.m_vPos.x > kRefereeCommandsGoalLine || r.m_vPos.x < -kRefereeCommandsGoalLine)
            m_vSpot.z = r.m_vPos.z;
        break;
    case 8:
        m_nMode = 0;
        m_nSpeed = r.m_eBehavior == 6 ? r.m_nSpeedRun : r.m_nSpeedSlowWalk;
        break;
    case 12:
        m_nSpeed = r.m_nSpeedSlowWalk;
        break;
    case 5:
        r.m_nTargetSpeed = 0;
        r.m_nSpeed = 0;
        r.m_vVelocity = M3DXVector3{0, 0, 0};
        break;
    default:
        break;
    }
    // A spot with x and z both -1 leaves the earlier m_vDest in force.
    if ((m_nSignal <= 2 || m_nSignal == 8) && !(m_vSpot.x == -1 && m_vSpot.z == -1))
        r.m_vDest = M3DXVector3{m_vSpot.x, 0, m_vSpot.z};
    switch (m_nSignal) {
    // These signals do not end with their state. They need a count of at least 1 to complete,
    // otherwise UpdateCommand holds them until another command takes over.
    case 3: case 4: case 5: case 8: case 9: case 12: case 14: case 15: case 16: case 17: case 18:
        m_bOneShot = false;
        break;
    default:
        break;
    }
    m_nTicks = 0;
    m_nStep = m_nMode == 0 ? 0 : 1;
}

// Gives the direction to face before the signal, or -1 when no turn is wanted. Signals 7, 9 and 10
// follow the attack direction of stateTeam and fall back on the rest direction when there is no
// such team.
int CRefereeCmd_Emotion::WantedDir() const {
    const CReferee& r = *m_pRef;
    const TeamShareStatus* st = r.Status();
    switch (m_nSignal) {
    case 0:
    case 1:
    case 2: {
        const int dx = r.m_vDest.x - r.m_vPos.x, dz = r.m_vDest.z - r.m_vPos.z;
        return dx == 0 && dz == 0 ? -1 : CVectorHelper::DirFromCoordinate(dx, dz);
    }
    case 7:
    case 9:
    case 10: {
        const CTeam* team = st ? st->stateTeam : nullptr;
        if (!team)
            return r.m_nRestDir;
        return team->GetAttackDirection() ? 4 : 12;
    }
    case 13: case 14: case 16: case 17: case 18:
        return r.m_nRestDir;
    default:
        return -1;
    }
}

void CRefereeCmd_Emotion::UpdateCommand() {
    CReferee& r = *m_pRef;
    if (m_nStep == 0) {
        if (!r.IsStateFinished()) {
            if (r.GetState() == RA_RUNTO && m_nSignal != 8)
                r.CurrentState()->SetComplete(true);
            return;
        }
        const int dx = r.m_vDest.x - r.m_vPos.x, dz = r.m_vDest.z - r.m_vPos.z;
        if ((dx != 0 || dz != 0) && m_nSignal != 8) {
            const int dir = CVectorHelper::DirFromCoordinate(dx, dz);
            // The turn leaves m_nStep at 0, so the direction is worked out again after it, and
            // step 1 is reached only once it matches m_nDir.
            if (dir != r.m_nDir) {
                const RefereeTurnOnParam p{dir, 0, false};
                r.SetState(RA_TURNON, &p);
                return;
            }
        }
        m_nStep = 1;
    }
    if (m_nStep == 1) {
        if (m_nSignal == 12 && r.CurrentState())
            r.CurrentState()->SetComplete(true);
        // Signal 15 has its heading set directly. WantedDir gives -1 for it, so no turn follows
        // that would undo this.
        if (m_nSignal == 15) {
            r.m_nTargetSpeed = 0;
            r.m_vVelocity = M3DXVector3{0, 0, 0};
            r.SetRotation(r.m_nType == REFEREE_ASSISTANT_1 ? 0x8000 : 0);
        }
        const int want = WantedDir();
        // While RA_TURNON is still the current state no second turn is ordered. The signal then
        // starts even if m_nDir differs from the wanted direction, so he cannot go on turning for
        // ever.
        if (want >= 0 && want != r.m_nDir && r.GetState() != RA_TURNON && r.IsStateFinished()) {
            const RefereeTurnOnParam p{want, 0, false};
            r.SetState(RA_TURNON, &p);
            return;
        }
        if (r.IsStateFinished()) {
            const RefereeEmotionStateParam p{m_nSignal, m_nMode, m_nSpeed, m_nCount};
            r.SetState(RA_EMOTION, &p);
            m_nStep = 2;
        }
        return;
    }
    if (m_nStep == 2) {
        ++m_nTicks;
        // The state has to be finished in both cases. Ticks count from the first update after the
        // signal was set, so a count of 3 completes on the third such update at the earliest.
        if (r.IsStateFinished() && (m_bOneShot || (m_nCount >= 1 && m_nTicks >= m_nCount))) {
            m_bComplete = true;
            m_nStep = 3;
        }
    }
}

// ---- RaiseCard ---------------------------------------------------------------------------------

void CRefereeCmd_RaiseCard::OnCommand(const void* param) {
    CRefereeCommand::OnCommand(param);
    // Without a parameter the card data of the previous command stays in m_param.
    if (param)
        m_param = *static_cast<const RefereeCardParam*>(param);
    m_nStep = 0;
}

void CRefereeCmd_RaiseCard::UpdateCommand() {
    CReferee& r = *m_pRef;
    if (m_nStep == 0) {
        if (r.IsStateFinished()) {
            m_nStep = 1;
            r.SetState(RA_RAISECARD, &m_param);
        }
    } else if (m_nStep == 1 && r.IsStateFinished()) {
        m_bComplete = true;
        m_nStep = 2;
    }
}
