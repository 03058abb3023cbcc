// Shirt numbers, the substitute search, releases and transfers on the database's rosters.
#include "data/SquadOperations.h"

#include <algorithm>
#include <bit>
#include <cstring>

static const int kConvertPos[14] = {0, 2, 3, 1, 4, 5, 6, 7, 8, 9, 11, 12, 10, 13};

// Position masks tried in order for a leaving starter's position row.
static const int kTransferSubFindup[14][4] = {
    {1, 1, 1, 1},           {8, 4, 2, 64},          {2, 8, 16, 2},          {4, 8, 32, 4},
    {16, 2, 128, 16},       {32, 4, 256, 32},       {64, 8, 512, 64},       {128, 16, 1024, 128},
    {256, 32, 2048, 256},   {512, 64, 4096, 512},   {4096, 8192, 512, 4096}, {1024, 8192, 128, 1024},
    {2048, 8192, 256, 2048}, {8192, 2048, 1024, 4096},
};

int CSquadOperations::TransferConvertPos(int bitIndex) {
    return bitIndex >= 0 && bitIndex < 14 ? kConvertPos[bitIndex] : 0;
}

int CSquadOperations::SlotOf(int team, uint16_t id) const {
    const Roster& r = m_db.rosters[static_cast<size_t>(team)];
    for (int s = 0; s < kRosterSlots; ++s)
        if (r[static_cast<size_t>(s)] == id)
            return s;
    return -1;
}

int CSquadOperations::Formation(int team) const {
    const STeamExDatabase& t = m_db.teams[static_cast<size_t>(team)];
    return t.FormationEdited() ? t.b[38] : t.b[2] & 0x7F;
}

static unsigned PositionsOf(const SDataBase& db, uint16_t id) {
    return id < db.players.size() ? db.players[id].Positions() : 0;
}

void CSquadOperations::CalcuatePlayerNumber(int team) {
    if (!ValidTeam(team))
        return;
    int count = m_db.teams[static_cast<size_t>(team)].PlayerCount();
    if (count <= 0 || count > kRosterSlots)
        return;
    ShirtList& shirts = m_db.shirts[static_cast<size_t>(team)];
    bool used[100] = {};
    for (int s = 0; s < count - 1; ++s)
        if (shirts[static_cast<size_t>(s)] < 100)
            used[shirts[static_cast<size_t>(s)]] = true;
    uint8_t& last = shirts[static_cast<size_t>(count - 1)];
    if (last >= 1 && last <= 99 && !used[last])
        return;
    for (int n = 1; n <= 99; ++n)
        if (!used[n]) {
            last = static_cast<uint8_t>(n);
            return;
        }
}

int CSquadOperations::TransferFindSub(int team, uint16_t id) {
    int count = m_db.teams[static_cast<size_t>(team)].PlayerCount();
    int p = SlotOf(team, id);
    unsigned position = 0;
    if (p >= 0 && p <= 10) {
        if (m_formations) {
            int slots[11] = {};
            m_formations->GetSlotPositions(Formation(team), slots);
            position = static_cast<unsigned>(slots[p]);
        } else {
            position = PositionsOf(m_db, id);
        }
    }
    int bit = position ? std::countr_zero(position) : 0;
    const int* masks = kTransferSubFindup[TransferConvertPos(bit)];
    const Roster& r = m_db.rosters[static_cast<size_t>(team)];
    for (int m = 0; m < 4; ++m) {
        if (m > 0 && masks[m] == masks[0])
            continue;
        for (int s = 11; s < kRosterSlots && r[static_cast<size_t>(s)] != kNobodyId; ++s)
            if (PositionsOf(m_db, r[static_cast<size_t>(s)]) & static_cast<unsigned>(masks[m]))
                return s;
    }
    return count - 1;
}

void CSquadOperations::RemoveSlot(int team, int slot) {
    Roster& r = m_db.rosters[static_cast<size_t>(team)];
    ShirtList& shirts = m_db.shirts[static_cast<size_t>(team)];
    for (int s = slot; s + 1 < kRosterSlots; ++s) {
        r[static_cast<size_t>(s)] = r[static_cast<size_t>(s + 1)];
        shirts[static_cast<size_t>(s)] = shirts[static_cast<size_t>(s + 1)];
    }
    r[kRosterSlots - 1] = kNobodyId;
    shirts[kRosterSlots - 1] = 255;
}

void CSquadOperations::TeamReleasePlayerWithSwitchOrder(int team, uint16_t id) {
    if (!ValidTeam(team))
        return;
    int s = SlotOf(team, id);
    if (s < 0)
        return;
    STeamExDatabase& t = m_db.teams[static_cast<size_t>(team)];
    if (s > 10) {
        RemoveSlot(team, s);
    } else {
        int b = TransferFindSub(team, id);
        if (b < 0 || b == s) {
            RemoveSlot(team, s);
        } else {
            Roster& r = m_db.rosters[static_cast<size_t>(team)];
            ShirtList& shirts = m_db.shirts[static_cast<size_t>(team)];
            r[static_cast<size_t>(s)] = r[static_cast<size_t>(b)];
            shirts[static_cast<size_t>(s)] = shirts[static_cast<size_t>(b)];
            RemoveSlot(team, b);
        }
    }
    t.SetPlayerCount(std::max(0, t.PlayerCount() - 1));
}

int CSquadOperations::TransferPlayerByIndex(int from, int to, int slot) {
    if (!ValidTeam(from) || !ValidTeam(to) || slot < 0 || slot >= kRosterSlots)
        return 0;
    uint16_t id = m_db.rosters[static_cast<size_t>(from)][static_cast<size_t>(slot)];
    if (id == kNobodyId)
        return 0;
    return TransferPlayerByID(from, to, id);
}

int CSquadOperations::TransferPlayerByID(int from, int to, uint16_t id) {
    if (!ValidTeam(from) || !ValidTeam(to))
        return 0;
    STeamExDatabase& src = m_db.teams[static_cast<size_t>(from)];
    STeamExDatabase& dst = m_db.teams[static_cast<size_t>(to)];
    if (src.PlayerCount() == kMinSquad || dst.PlayerCount() >= kRosterSlots)
        return 0;
    int s = SlotOf(from, id);
    uint8_t shirt = m_db.shirts[static_cast<size_t>(from)][static_cast<size_t>(s < 0 ? 0 : s)];
    int last = dst.PlayerCount();
    m_db.rosters[static_cast<size_t>(to)][static_cast<size_t>(last)] = id;
    m_db.shirts[static_cast<size_t>(to)][static_cast<size_t>(last)] = shirt;
    dst.SetPlayerCount(last + 1);
    TeamReleasePlayerWithSwitchOrder(from, id);
    if (id < m_db.players.size())
        m_db.players[id].SetCurrentTeam(static_cast<unsigned>(to));
    CalcuatePlayerNumber(to);
    return 1;
}

int CSquadOperations::TransferPlayerByID(uint16_t id, int to) {
    if (id >= m_db.players.size())
        return 0;
    return TransferPlayerByID(m_db.players[id].CurrentTeam(), to, id);
}

void CSquadOperations::ReleaseToNoneById(int team, uint16_t id) {
    TeamReleasePlayerWithSwitchOrder(team, id);
    m_db.freePlayers.push_back(id);
    const SDataBase& db = m_db;
    std::sort(m_db.freePlayers.begin(), m_db.freePlayers.end(), [&db](uint16_t a, uint16_t b) {
        const char* na = a < db.players.size() ? db.players[a].Name() : "";
        const char* nb = b < db.players.size() ? db.players[b].Name() : "";
        return std::strcmp(na, nb) < 0;
    });
}

void CSquadOperations::EditTeamLineup(int team, const int* ids, const int* numbers, int n) {
    if (!ValidTeam(team))
        return;
    for (int i = 0; i < std::min(n, kRosterSlots); ++i) {
        m_db.rosters[static_cast<size_t>(team)][static_cast<size_t>(i)] = static_cast<uint16_t>(ids[i]);
        m_db.shirts[static_cast<size_t>(team)][static_cast<size_t>(i)] = static_cast<uint8_t>(numbers[i]);
    }
}
