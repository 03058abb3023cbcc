// CTeam's line-up table: the automatic choice of the best eleven for a formation, the computer's
// swaps and its choice of a substitute. Runs in the match set-up and in the CPU tactics, never per tick.
#include "match/Team.h"

#include "match/Device.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"

namespace {
// The outfield slots' groups in the order SortFormationPos fills them.
constexpr int kSortGroups[] = {8192, 4096, 64, 512, 8 | 16384, 128 | 256, 2 | 4, 1024 | 2048, 16 | 32};
constexpr int kMentalityMargin = 5;
// Ceiling for the change counter when the share status, its owner or the device cannot be reached,
// so a team outside a full match still has a limit.
constexpr int kLineUpDefaultChangeLimit = 3;
} // namespace

// Makes the table the identity: entry k both holds and wants squad member k, and no entry is
// marked.
void CTeam::ResetLineUp() {
    for (int k = 0; k < kSquad; ++k)
        m_lineUp[k] = STeamLineUpEntry{0, static_cast<uint8_t>(k), static_cast<uint8_t>(k)};
}

// Copies member numbers only. The footballers in the pitch slots keep their old records until
// ApplyPlayerStatistics reads the new current values.
void CTeam::CommitLineUp() {
    for (STeamLineUpEntry& e : m_lineUp)
        e.current = e.wanted;
}

// Fills order with a permutation of the slots 0-10, the goalkeeper's slot first. Within a group
// the higher slot goes first: with slots 9 and 10 in group 8192, none in 4096 and slot 5 in 64,
// order begins 0, 10, 9, 5.
void CTeam::SortFormationPos(const int flags[11], int order[11]) {
    bool placed[kPlayers] = {};
    int n = 0;
    order[n++] = 0;
    placed[0] = true;
    for (int group : kSortGroups)
        for (int s = kPlayers - 1; s >= 1; --s)
            if (!placed[s] && (flags[s] & group)) {
                // A slot can carry flags of two groups; placed keeps it at its first match, so
                // order never receives more than eleven entries.
                order[n++] = s;
                placed[s] = true;
            }
    // A slot whose position fits no group (a formation record out of the usual grid) still gets a
    // place, last.
    for (int s = kPlayers - 1; s >= 1; --s)
        if (!placed[s])
            order[n++] = s;
}

// A greedy choice: each slot in turn takes the available member with the highest skill sum, and
// marking him keeps him from later slots and from the next pass. The strict pass demands a
// matching position; the loose pass fills only slots still at -1. The working skills must be
// filled beforehand, because the sums come from them.
void CTeam::SelectPlayerForFormation(const int flags[11], const int order[11], int chosen[11], bool strict) {
    const int count = GetPlayerCount();
    for (int i = 0; i < kPlayers; ++i) {
        const int s = order[i];
        if (s < 0 || s >= kPlayers || (!strict && chosen[s] >= 0))
            continue;
        int best = -1;
        int bestValue = 0;
        for (int e = 0; e < count; ++e) {
            const int m = m_lineUp[e].wanted;
            if (m >= count || !m_present[m] || m_lineUp[m].mark || m_injured[m] || m_sentOff[m])
                continue;
            const int positions = m_squad[m].positions;
            // Goalkeepers stay out of the outfield slots in both passes. Slot 0 has no opposite
            // rule in the loose pass, so a squad without an available goalkeeper can still put
            // somebody in goal.
            if (s != 0 && PositionFlags::CheckPlyPositionRole(positions, PositionFlags::kGoalkeeper))
                continue;
            if (strict && !PositionFlags::CheckPlyPositionRole(positions, flags[s]))
                continue;
            const int value = GetPlayerAbilityValue(m);
            // Testing best first lets a member with a sum of 0 be chosen; on equal sums the
            // earlier entry stays.
            if (best < 0 || value > bestValue) {
                best = m;
                bestValue = value;
            }
        }
        if (best >= 0) {
            chosen[s] = best;
            m_lineUp[best].mark = 1;
        }
    }
}

// A side without automatic line-up keeps its table and only has its eleven starters' statistics
// applied. The automatic branch rearranges wanted alone, so current is left in squad order until
// the line-up is committed.
void CTeam::SetStartingLineUp() {
    if (!IsAutoLineUp()) {
        for (int s = 0; s < kPlayers; ++s)
            ApplyPlayerStatistics(s);
        return;
    }
    for (STeamLineUpEntry& e : m_lineUp)
        e.mark = 0;
    int flags[kPlayers];
    PositionFlags::GetPlyDetailPosFlagFromTeamFormation(flags, m_pFormations ? m_pFormations->Get(m_formationId) : nullptr);
    int order[kPlayers];
    SortFormationPos(flags, order);
    int chosen[kPlayers];
    for (int& c : chosen)
        c = -1;
    SelectPlayerForFormation(flags, order, chosen, true);
    SelectPlayerForFormation(flags, order, chosen, false);

    const int count = GetPlayerCount();
    // The selection has finished reading wanted, so the table can restart from squad order, where
    // each member occurs exactly once and the search below can find him.
    for (int i = 0; i < count; ++i)
        m_lineUp[i].current = m_lineUp[i].wanted = static_cast<uint8_t>(i);
    // The choice before kick-off is no substitution: it leaves the change counter as it was.
    const int changes = m_changeCount;
    // The search goes by member because earlier swaps move people: if chosen[0] is 4, entries 0
    // and 4 swap, and member 0 is afterwards found in entry 4.
    for (int i = 0; i < kPlayers; ++i) {
        if (chosen[i] < 0)
            continue;
        for (int j = 0; j < count; ++j)
            if (m_lineUp[j].wanted == chosen[i]) {
                if (j != i)
                    ChangeCPUPlayer(i, j);
                break;
            }
    }
    m_changeCount = changes;

    CTeamManager* owner = m_pStatus ? m_pStatus->owner : nullptr;
    CDevice* device = owner ? owner->m_pDevice : nullptr;
    if (device && (m_index == 0 || m_index == 1))
        for (int i = 0; i < kSquad; ++i)
            device->GetNewMatchInfo().squad[m_index][i].index = static_cast<int8_t>(m_lineUp[i].wanted);

    const int a = m_teamInfo.ability;
    // Without an opponent both values are equal, which gives mentality 2.
    const int b = m_pOpponent ? m_pOpponent->m_teamInfo.ability : a;
    // The lead must exceed the margin: 81 against 75 gives 3, 80 against 75 gives 2, and 75
    // against 81 gives 1.
    SetTeamMentality(b + kMentalityMargin < a ? 3 : a + kMentalityMargin < b ? 1 : 2);
}

void CTeam::ChangeCPUPlayer(int a, int b) {
    STeamLineUpEntry& ea = m_lineUp[Member(a)];
    STeamLineUpEntry& eb = m_lineUp[Member(b)];
    const uint8_t w = ea.wanted;
    ea.wanted = eb.wanted;
    eb.wanted = w;
    // Only a swap in periods 1 to 4 asks for a substitution to be shown; outside them the table
    // changes silently.
    if (m_pStatus && m_pStatus->period >= 1 && m_pStatus->period <= 4) {
        m_pStatus->substitutionRequested = 1;
        m_pStatus->substitutionBoardInPlay = 1;
    }
    const CTeamManager* owner = m_pStatus ? m_pStatus->owner : nullptr;
    const int limit = owner && owner->m_pDevice
                          ? static_cast<uint16_t>(owner->m_pDevice->GetNewMatchInfo().substitutions)
                          : kLineUpDefaultChangeLimit;
    // The counter stops at the limit; the swap itself has already been made and does not depend on
    // it.
    if (m_changeCount < limit)
        ++m_changeCount;
}

// Returns a line-up entry, not a squad member, or -1 when the bench is empty or nobody on it
// qualifies. Kind 0 admits only goalkeepers, the other kinds only outfield players.
int CTeam::GetBestSubRolePlayer(int kind) const {
    const int count = GetPlayerCount();
    if (count < 12)
        return -1;
    int best = -1;
    int bestValue = 0;
    for (int e = 11; e < count; ++e) {
        const STeamLineUpEntry& entry = m_lineUp[e];
        const int m = entry.current;
        if (entry.mark || m >= kSquad || !m_present[m] || m_cards[m].red || m_sentOff[m] || m_cards[m].yellow > 1 ||
            m_injured[m])
            continue;
        const _PlayerDataBase& r = m_squad[m];
        const bool keeper = (r.positions & PositionFlags::kGoalkeeper) != 0;
        if (keeper != (kind == 0))
            continue;
        // Compares the database record's abilities, not the working skills, so form and injury
        // changes do not affect the choice.
        const int value = kind <= 1 ? r.ability[1] : kind == 2 ? r.ability[5] : r.ability[0];
        // Starting from 0 means an ability of 0 is never chosen; a tie goes to the lower entry.
        if (value > bestValue) {
            best = e;
            bestValue = value;
        }
    }
    return best;
}
