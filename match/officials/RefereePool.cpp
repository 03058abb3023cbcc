// The officials' pool base, the factory of the fourteen pools and its stand-in seam.
// Used by CTeamManager.
#include "match/officials/RefereePool.h"

#include "match/TeamManager.h"

namespace {

class CIdleRefereePool final : public CRefereePool {
public:
    explicit CIdleRefereePool(int type) : m_type(type) {}
    int GetType() const override { return m_type; }

private:
    int m_type;
};

RefereePools::Maker g_standIns[RP_COUNT] = {};

} // namespace

void CRefereePool::Clean() {
    if (!m_pManager)
        return;
    for (int r = 0; r < CReferee::kCount; ++r) {
        m_pManager->GetReferee(r).SetCommand(1);
    }
}

namespace RefereePools {

bool IsBuilt(int) { return false; }

std::unique_ptr<CRefereePool> Create(int type) {
    if (type < 0 || type >= RP_COUNT)
        return nullptr;
    if (!IsBuilt(type) && g_standIns[type])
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
