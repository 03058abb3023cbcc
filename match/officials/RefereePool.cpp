// The officials' pool base, the factory of the fourteen pools and its stand-in seam.
// Used by CTeamManager.
#include "match/officials/RefereePool.h"

#include "match/TeamManager.h"
#include "match/officials/RefereePools.h"
#include "match/officials/RefereeScenePools.h"

namespace {

// The pool the game does not build yet (the coach interaction): the officials stay as the last pool
// left them.
class CIdleRefereePool final : public CRefereePool {
public:
    explicit CIdleRefereePool(int type) : m_type(type) {}
    int GetType() const override { return m_type; }

private:
    int m_type;
};

RefereePools::Maker g_standIns[RP_COUNT] = {};

} // namespace

CReferee* CRefereePool::Referee(int type) const { return m_pManager ? &m_pManager->GetReferee(type) : nullptr; }

void CRefereePool::Clean() {
    if (!m_pManager)
        return;
    for (int r = 0; r < CReferee::kCount; ++r) {
        CReferee& ref = m_pManager->GetReferee(r);
        ref.CancelCurrentCommand();
        ref.SetCommand(RA_WAIT);
    }
}

void CRefereePool::SetPlacementState(int step) {
    if (m_pManager)
        m_pManager->SetPlacementState(step);
}

namespace RefereePools {

bool IsBuilt(int type) {
    return type >= 0 && type < RP_COUNT && type != RP_INTERACTION;
}

std::unique_ptr<CRefereePool> Create(int type) {
    if (type < 0 || type >= RP_COUNT)
        return nullptr;
    switch (type) {
    case RP_NORMAL: return std::make_unique<CRefereePoolNormal>();
    case RP_DECISION: return std::make_unique<CRefereePoolDecision>();
    case RP_KICKOFF:
    case RP_GOALKICK:
    case RP_CORNER:
    case RP_THROWIN:
    case RP_FREEKICK:
    case RP_PENALTY: return std::make_unique<CRefereePoolRestart>(type);
    case RP_CARD: return std::make_unique<CRefereePoolCard>();
    case RP_SUBSTITUTION: return std::make_unique<CRefereePoolSubstitution>();
    case RP_HALFEND: return std::make_unique<CRefereePoolHalfEnd>();
    case RP_ENTRANCE: return std::make_unique<CRefereePoolEntrance>();
    case RP_REPOSITION: return std::make_unique<CRefereePoolReposition>();
    default: break;
    }
    if (g_standIns[type])
        if (std::unique_ptr<CRefereePool> pool = g_standIns[type](type))
            return pool;
    return std::make_unique<CIdleRefereePool>(type);
}

bool SetStandIn(int type, Maker maker) {
    if (type < 0 || type >= RP_COUNT || IsBuilt(type))
        return false;
    g_standIns[type] = maker;
    return true;
}

} // namespace RefereePools
