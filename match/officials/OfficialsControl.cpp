// The team manager's control of the officials: their set-up, switching them on and off, the choice
// of the officials' pool for each match phase and set-piece step, and the teams' pool-by-state table.
#include "match/TeamManager.h"

#include "match/AIManager.h"

namespace {

// The team's set-piece pool slot for MATCH_STATE 2-20.
constexpr int kPoolByState[19] = {
    POOL_KICK_OFF,  POOL_KICK_OFF, POOL_THROW_IN, POOL_GOAL_KICK, POOL_CORNER_KICK, POOL_FREE_KICK, POOL_FREE_KICK,
    POOL_PENALTY,   POOL_HALF_TIME, POOL_CARD,    -1,             -1,               -1,             POOL_ENTRANCE,
    -1,             POOL_INTERACTION, -1,         POOL_REPOSITION, POOL_SUBSTITUTION,
};

// Where the officials stand before they walk out: off the far touchline.
constexpr int kBenchZ = -155648;

} // namespace

int CTeamManager::GetPoolTypeByMatchState(int state) {
    return state >= 2 && state <= 20 ? kPoolByState[state - 2] : -1;
}

void CTeamManager::InitializeReferee() {
    m_decision = PendingDecision();
    m_decision.a = m_decision.b = kNoPoint;
    m_approach = RefereeApproach();
    m_bCoachBookable = true;
    m_reactionStep = -1;
    for (int r = 0; r < CReferee::kCount; ++r) {
        CReferee& ref = m_referees[r];
        ref.Initialize(&m_status, m_pScene);
        ref.m_nType = r;
        // Idle, each faces the pitch: the assistant on the -z touch line looks toward +z.
        ref.m_nRestDir = r == REFEREE_ASSISTANT_1 ? 8 : 0;
        EnableReferee(true, r);
        ref.SetPosition(M3DXVector3{0, 0, kBenchZ});
    }
}

void CTeamManager::EnableReferee(bool on, int type) {
    CReferee& ref = GetReferee(type);
    if (ref.CurrentCommand())
        ref.CurrentCommand()->SetComplete(true);
    if (ref.CurrentState())
        ref.CurrentState()->SetComplete(true);
    ref.SetCommand(on ? RA_WAIT : RA_NONE);
    ref.SetState(on ? RA_WAIT : RA_NONE);
    ref.SetAvailable(on);
}

void CTeamManager::EnableAllReferee(bool on) {
    for (int r = 0; r < CReferee::kCount; ++r)
        EnableReferee(on, r);
}

void CTeamManager::SetRefereePool(int type) {
    if (CRefereePool* current = GetRefereePool(m_refereePoolType))
        current->Clean();
    m_refereePoolType = type >= 0 && type < RP_COUNT ? type : RP_NONE;
    if (CRefereePool* next = GetRefereePool(m_refereePoolType))
        next->InitializeAction();
}

void CTeamManager::UpdateRefereePool() {
    if (CRefereePool* current = GetRefereePool(m_refereePoolType))
        current->Update();
}

int CTeamManager::GetEntranceStep() const {
    if (m_clientEntranceStep >= 0)
        return m_clientEntranceStep;
    const CRefereePool* pool = GetRefereePool(RP_ENTRANCE);
    return pool ? pool->GetEntranceStep() : 0;
}

void CTeamManager::RefereeOnMatchStateChange() {
    switch (m_status.matchState) {
    case MS_PLAY:
        SetRefereePool(RP_NORMAL);
        break;
    case MS_GOAL:
    case MS_KICKOFF:
        EnableAllReferee(true);
        SetRefereePool(RP_KICKOFF);
        break;
    case MS_CARD:
        SetRefereePool(RP_CARD);
        break;
    case MS_PERIODOVER:
        EnableAllReferee(false);
        SetRefereePool(RP_KICKOFF);
        break;
    case MS_WALKOUT:
        m_refereePools[RP_ENTRANCE]->Start();
        if (IMatchCamera* camera = m_pAIManager ? m_pAIManager->Services().camera : nullptr)
            camera->SetEntranceMode(m_refereePools[RP_ENTRANCE]->GetEntranceStep());
        SetRefereePool(RP_ENTRANCE);
        break;
    case MS_COACHINTERACTION:
        SetRefereePool(RP_INTERACTION);
        break;
    case MS_DECISION:
        SetRefereePool(RP_DECISION);
        break;
    case MS_REPOSITION:
        SetRefereePool(RP_REPOSITION);
        break;
    case MS_SUBSTITUTION:
        SetRefereePool(RP_SUBSTITUTION);
        break;
    default:
        break;
    }
}

// The restart pools start twice on one change (once when picked, once more below): kept, the pools
// count on starting afresh with the step.
void CTeamManager::RefereeOnPlacementStateChange() {
    switch (m_status.matchState) {
    case MS_THROWIN:
        SetRefereePool(RP_THROWIN);
        break;
    case MS_GOALKICK:
        SetRefereePool(RP_GOALKICK);
        break;
    case MS_CORNER:
        SetRefereePool(RP_CORNER);
        break;
    case MS_FREEKICK:
    case MS_FOULFREEKICK:
        SetRefereePool(RP_FREEKICK);
        break;
    case MS_PENALTY:
        SetRefereePool(RP_PENALTY);
        break;
    case MS_PERIODEND:
        SetRefereePool(RP_HALFEND);
        break;
    case MS_WALKOUT: {
        CRefereePool* entrance = m_refereePools[RP_ENTRANCE].get();
        // Step 0 is the next shot: the camera shows the step once more, then the pool moves on (a move
        // to the last step ends the walk-out through step 5 at once).
        if (m_status.placementState == 0) {
            if (IMatchCamera* camera = m_pAIManager ? m_pAIManager->Services().camera : nullptr)
                camera->SetEntranceMode(entrance->GetEntranceStep());
            entrance->OnPlacementStateChange();
        } else if (m_status.placementState == 5) {
            SetMatchState(MS_KICKOFF, &m_teams[0], 0, 0);
            m_status.hudComment = 25;
        }
        break;
    }
    default:
        break;
    }
    if (m_status.matchState != MS_DECISION)
        if (CRefereePool* current = GetRefereePool(m_refereePoolType))
            current->InitializeAction();
}
