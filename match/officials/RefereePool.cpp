// The officials' pool base and the factory of the fourteen pools.
// Used by CTeamManager.
#include "match/officials/RefereePool.h"

#include "match/TeamManager.h"
#include "match/officials/RefereePools.h"
#include "match/officials/RefereeScenePools.h"

// Gives the officials' pools their way to the officials through the bound team manager, and makes
// the pool object for a type. Until InitializePool has set the manager, Referee returns null, and
// Clean and SetPlacementState do nothing.
CReferee* CRefereePool::Referee(int type) const { return m_pManager ? &m_pManager->GetReferee(type) : nullptr; }

void CRefereePool::Clean() {
    if (!m_pManager)
        return;
    for (int r = 0; r < CReferee::kCount; ++r) {
        CReferee& ref = m_pManager->GetReferee(r);
        // The old command is cancelled before the idle one is set. RA_WAIT without a parameter is
        // an untimed wait.
        ref.CancelCurrentCommand();
        ref.SetCommand(RA_WAIT);
    }
}

void CRefereePool::SetPlacementState(int step) {
    if (m_pManager)
        m_pManager->SetPlacementState(step);
}

namespace RefereePools {

std::unique_ptr<CRefereePool> Create(int type) {
    // Types out of range, RP_NONE included, give null, so the caller has to test the result.
    if (type < 0 || type >= RP_COUNT)
        return nullptr;
    switch (type) {
    case RP_NORMAL: return std::make_unique<CRefereePoolNormal>();
    case RP_DECISION: return std::make_unique<CRefereePoolDecision>();
    // The six restarts share one class, which gets the type to tell them apart.
    case RP_KICKOFF:
    case RP_GOALKICK:
    case RP_CORNER:
    case RP_THROWIN:
    case RP_FREEKICK:
    case RP_PENALTY: return std::make_unique<CRefereePoolRestart>(type);
    case RP_CARD: return std::make_unique<CRefereePoolCard>();
    case RP_INTERACTION: return std::make_unique<CRefereePoolInteraction>();
    case RP_SUBSTITUTION: return std::make_unique<CRefereePoolSubstitution>();
    case RP_HALFEND: return std::make_unique<CRefereePoolHalfEnd>();
    case RP_ENTRANCE: return std::make_unique<CRefereePoolEntrance>();
    case RP_REPOSITION: return std::make_unique<CRefereePoolReposition>();
    default: return nullptr;
    }
}

} // namespace RefereePools
