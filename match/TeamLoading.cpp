// CTeam's team data: loading the team record and squad, the working skills and derived abilities,
// and the in-match changes to them. Runs in the match set-up, never in a tick.
#include "match/Team.h"

#include "match/Device.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"

#include "core/PlatformServices.h"
#include "engine/math/Random.h"

#include <string>

namespace {
void Log(const std::string& text) { appDebugLog("MATCH", text.c_str()); }

// These three tables hold indices into a member's working skills. ChangeSlotSkills receives their
// lengths as plain numbers (4, 8 and 8), so a changed table needs its call changed too.
constexpr int kReduceBytes[] = {0, 5, 3, 7};
constexpr int kFormBytes[] = {0, 3, 8, 7, 5, 1, 2, 4};
constexpr int kInjuryBytes[] = {8, 0, 3, 4, 7, 5, 1, 2};
constexpr int kPositionReduction = -6;
} // namespace

// The cap keeps loops over the count inside the squad arrays even when a record lists more
// players.
int CTeam::GetPlayerCount() const { return m_teamInfo.playerCount > kSquad ? kSquad : m_teamInfo.playerCount; }

// Replaces the team record and the squad, then rebuilds the skills. Team -1 means a side without
// players; other ids out of range are replaced by a drawn team. The line-up table is not reset
// here: the final step gives the pitch slots whatever members its current values name.
void CTeam::LoadTeamAndPlayerStatisticInfo(int team) {
    ITeamDataSource& src = m_pSource ? *m_pSource : CDataBaseTeamSource::Instance();
    const bool challenge = src.InHistoryChallenge();
    if (team >= kTeamCount || (team < 0 && team != -1)) {
        const int drawn = Math::Random(kTeamCount - 1);
        Log("team id " + std::to_string(team) + " has no squad; team " + std::to_string(drawn) + " plays instead");
        team = drawn;
    }
    m_teamDbId = team;
    // Team -1 becomes 65535 in this unsigned field, while m_teamDbId keeps -1.
    m_teamId = static_cast<unsigned short>(team);
    // Clearing everything first ensures that a place skipped below reads as absent instead of
    // keeping the previous team's footballer.
    m_teamInfo = _TeamDataBase{};
    for (int k = 0; k < kSquad; ++k) {
        m_squad[k] = _PlayerDataBase{};
        m_present[k] = false;
    }
    if (team == -1) {
        Log("no team given; the side plays without a squad");
    } else {
        src.LoadTeamInfo(challenge ? ChallengeTeams::GetChallengeTeamIndexInOldDB(team) : team, &m_teamInfo);
        if (m_teamInfo.playerCount > kSquad) {
            Log("team " + std::to_string(team) + " lists " + std::to_string(m_teamInfo.playerCount) +
                " players; the first 30 play");
            m_teamInfo.playerCount = kSquad;
        }
    }

    const int count = GetPlayerCount();
    const int challengeTeam = challenge && team >= 0 ? ChallengeTeams::GetChallengeTeamIndexInDB(team) : -1;
    for (int k = 0; k < kSquad && team >= 0; ++k) {
        int id;
        // A source with roster blocks is asked for every place, whatever the player count says.
        // Other sources stop at the count, and a challenge computes the id from the team's block:
        // challenge team 2, place 5 gives 2 * kChallengeTeamSize + 5.
        if (src.ReadsRosterBlocks())
            id = src.GetTeamMemberIndex(team, k);
        else if (k >= count)
            break;
        else if (challenge)
            id = challengeTeam < 0 ? kNobodyId : challengeTeam * kChallengeTeamSize + k;
        else
            id = src.GetTeamMemberIndex(team, k);
        // An empty roster place is a short squad, not a fault.
        if (id == kNobodyId)
            continue;
        _PlayerDataBase& r = m_squad[k];
        src.LoadPlayerDataBase(id, &r, team);
        if (src.ReadsRosterBlocks())
            r.teamId = static_cast<uint16_t>(team);
        // Challenge squads are numbered by place, so place 0 wears shirt 1.
        if (challenge)
            r.shirtNumber = static_cast<uint8_t>(k + 1);
        if (r.playerId == kNobodyId) {
            Log("team " + std::to_string(team) + ": footballer " + std::to_string(id) + " at place " +
                std::to_string(k) + " does not exist; the place stays empty");
            // The team id or shirt number may already have been written into the missing
            // footballer's record, so it is cleared again.
            r = _PlayerDataBase{};
            continue;
        }
        m_present[k] = true;
    }
    // Fills the skills of the whole squad, bench included; the next call then adjusts only the
    // members on the pitch.
    BackupPlayerAbility();
    UpdatePlayerStatisticBySubstitutions();
}

// Takes a squad straight from the caller, who must supply at least count records; places beyond
// them are emptied. The team id and the footballers already in the slots are left alone, so
// ApplyPlayerStatistics must run before the slots take the new members.
void CTeam::SetSquad(const _PlayerDataBase* records, int count) {
    if (count > kSquad) {
        Log("a squad of " + std::to_string(count) + " players was given; the first 30 are kept");
        count = kSquad;
    }
    // A negative count would otherwise wrap in the byte below: -1 would be stored as 255 and read
    // back as a full squad.
    if (count < 0)
        count = 0;
    for (int k = 0; k < kSquad; ++k) {
        m_squad[k] = k < count ? records[k] : _PlayerDataBase{};
        m_present[k] = k < count && m_squad[k].playerId != kNobodyId;
    }
    m_teamInfo.playerCount = static_cast<uint8_t>(count);
    BackupPlayerAbility();
}

// The derived abilities are calculated from the copied skills, so the copy has to come first.
void CTeam::BackupPlayerAbility() {
    for (int k = 0; k < kSquad; ++k) {
        TeamAbility::CopyBaseSkills(m_squad[k], m_ability[k]);
        TeamAbility::CalculateExtraAbility(m_squad[k], m_ability[k]);
    }
}

// Discards the in-match changes to the base skills. The derived abilities are not recalculated
// here; the caller must follow with CalculatePlayerExtraAbility.
void CTeam::RestorePlayerAbility(int slot) {
    const int m = m_lineUp[Slot(slot)].current % kSquad;
    TeamAbility::CopyBaseSkills(m_squad[m], m_ability[m]);
}

void CTeam::CalculatePlayerExtraAbility(int member) {
    const int m = Member(member);
    TeamAbility::CalculateExtraAbility(m_squad[m], m_ability[m]);
}

// Sums the working skills, so reductions and form changes already applied count in the automatic
// line-up.
int CTeam::GetPlayerAbilityValue(int member) const {
    const int m = Member(member);
    int sum = 0;
    for (int i = 0; i < TeamAbility::kSkills; ++i)
        sum += m_ability[m][i];
    return sum;
}

// Works on the present values, so repeated calls add up until RestorePlayerAbility: two position
// reductions take 12 off. Halving ignores delta and has no lower bound of 1: 75 becomes 37, and 1
// becomes 0.
void CTeam::ChangeSlotSkills(int slot, const int* bytes, int count, int delta, bool halve) {
    const int m = m_lineUp[Slot(slot)].current % kSquad;
    for (int i = 0; i < count; ++i) {
        uint8_t& b = m_ability[m][bytes[i]];
        b = static_cast<uint8_t>(halve ? b >> 1 : TeamAbility::ClampPlyStat(b + delta, 1, 99));
    }
    CalculatePlayerExtraAbility(m);
}

void CTeam::PositionReducePlayerAbility(int slot) {
    ChangeSlotSkills(slot, kReduceBytes, 4, kPositionReduction, false);
}

void CTeam::IncPlayerAbility(int slot, int n) { ChangeSlotSkills(slot, kFormBytes, 8, n, false); }

void CTeam::SetInjuryPlayerAbility(int slot) { ChangeSlotSkills(slot, kInjuryBytes, 8, 0, true); }

// The one place where a squad member reaches a footballer: the slot's player points at the member's
// database record and working bytes (a team not yet bound to a match binds its player first).
void CTeam::BindSlotPlayer(int slot, int member) {
    CPlayer& p = m_players[Slot(slot)];
    if (p.GetTeam() != this)
        p.Bind(this, m_pOpponent, Slot(slot));
    p.SetupPlayerDataBaseAndStatistic(member);
}

// The slot's member takes his footballer, who then applies his own statistics (base skills, position,
// form, exhaustion, the backward-run share and the run speeds); the derived abilities follow his skills.
void CTeam::ApplyPlayerStatistics(int slot) {
    // The order matters. Restoring first keeps the footballer's adjustments from piling up on each
    // call, binding gives him the right record before he adjusts it, and the derived abilities
    // come last so that they reflect the result.
    const int m = m_lineUp[Slot(slot)].current % kSquad;
    RestorePlayerAbility(slot);
    BindSlotPlayer(slot, m);
    m_players[Slot(slot)].ApplyPlayerStatistics();
    CalculatePlayerExtraAbility(m);
}

void CTeam::LoadOnePlayerData(int slot, int member) {
    // ApplyPlayerStatistics looks the member up through current, so it must be set before that
    // call. Wanted is not touched.
    m_lineUp[Slot(slot)].current = static_cast<uint8_t>(Member(member));
    BindSlotPlayer(slot, member);
    ApplyPlayerStatistics(slot);
}

// Reapplies all eleven slots, whether or not their members changed.
void CTeam::UpdatePlayerStatisticBySubstitutions() {
    for (int s = 0; s < kPlayers; ++s)
        ApplyPlayerStatistics(s);
}

// Falls back to condition 2 when there is no match information, the team is not numbered 0 or 1,
// or the squad list does not contain the player.
int CTeam::GetNewMatchFatigueStateByPlayerIndexInDB(int player) const {
    const CTeamManager* owner = m_pStatus ? m_pStatus->owner : nullptr;
    if (!owner || !owner->m_pDevice || (m_index != 0 && m_index != 1))
        return 2;
    for (const NewMatchInfo::SquadEntry& e : owner->m_pDevice->GetNewMatchInfo().squad[m_index])
        if (e.index == player)
            return e.condition;
    return 2;
}
