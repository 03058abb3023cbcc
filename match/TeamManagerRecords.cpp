// The records a finished (or running) match hands to the competition and the after-match pages: the
// result, the goal list, cards and injuries and the players' ratings, read from the teams and the ball.
#include "match/TeamManager.h"

#include "match/Ball.h"
#include "match/Device.h"
#include "match/MatchGoals.h"

#include "data/ResultGoals.h"

#include "core/PlatformServices.h"

#include <algorithm>
#include <string>

// Each side's goals go out as one stored value that ResultGoals makes from the match goals and the
// shoot-out goals together.
void CTeamManager::GetMatchResult(MatchResult& out) const {
    out.home = static_cast<uint16_t>(m_teams[0].m_teamId);
    out.away = static_cast<uint16_t>(m_teams[1].m_teamId);
    for (int side = 0; side < 2; ++side)
        (side ? out.awayGoals : out.homeGoals) =
            ResultGoals::Stored(MatchGoals::OfMatch(*this, side), MatchGoals::OfShootOut(*this, side));
}

void CTeamManager::GetMatchStatisticsInfo(MatchStatisticsInfo& out) const {
    for (int t = 0; t < 2; ++t) {
        // Cleared before the ball is tested, so without a ball the caller gets empty lists and not
        // those of an earlier call.
        out.goals[t].clear();
        if (!m_pBall)
            continue;
        // The shoot-out's kicks are no goals of their takers.
        const int n = MatchGoals::MatchGoalCount(*m_pBall, t);
        for (int i = 0; i < n; ++i) {
            const GoalRecord& r = m_pBall->GetGoalRecord(t, i);
            // Ids are narrowed to 16 bits; a -1 would arrive as 65535.
            out.goals[t].push_back({static_cast<uint16_t>(r.scorer), static_cast<uint16_t>(r.assistant)});
        }
    }
}

// One entry per squad member, team 0 first: member 3 of team 1 is at kSquad + 3. GetPlayerScore
// uses the same order, so the two lists can be read side by side.
void CTeamManager::GetPlayerCardsInjuryInfo(std::vector<PlayerCardsInjuryInfo>& out) const {
    out.assign(2 * CTeam::kSquad, PlayerCardsInjuryInfo{});
    for (int t = 0; t < 2; ++t) {
        const CTeam& team = m_teams[t];
        for (int m = 0; m < CTeam::kSquad; ++m) {
            PlayerCardsInjuryInfo& e = out[static_cast<size_t>(t * CTeam::kSquad + m)];
            e.red = team.HasRedCard(m) || team.IsSentOff(m) ? 1 : 0;
            // Held to 0..255 before the cast, which would otherwise wrap 256 to 0.
            e.yellow = static_cast<uint8_t>(std::clamp(team.GetYellowCards(m), 0, 255));
            e.injury = team.IsInjured(m) ? 1 : 0;
        }
    }
}

void CTeamManager::GetPlayerScore(std::vector<unsigned short>& out) const {
    // Replaces whatever the caller's vector held, so its earlier size does not matter.
    out.assign(2 * CTeam::kSquad, 0);
    for (int t = 0; t < 2; ++t)
        for (int m = 0; m < CTeam::kSquad; ++m)
            out[static_cast<size_t>(t * CTeam::kSquad + m)] =
                static_cast<unsigned short>(m_teams[t].GetPlyTotalScoreInOneMatch(m));
}

// Returns 0 both for a refused slot or team and for an outfield slot whose team has no formation.
int CTeamManager::GetPlayerDetailPos(int slot, int team) const {
    if (slot < 0 || slot >= CTeam::kPlayers || team < 0 || team > 1) {
        appDebugLog("MATCH", ("detailed position of slot " + std::to_string(slot) + " of team " + std::to_string(team) +
                              " refused: no such slot")
                                 .c_str());
        return 0;
    }
    const CFormationTable* table = m_teams[team].GetFormationTable();
    // Needs the formation table and the device, which names the formation chosen for this team;
    // null if either is absent.
    const _TeamFormation* formation =
        table && m_pDevice ? table->Get(m_pDevice->GetNewMatchInfo().formation[team]) : nullptr;
    int flags[CTeam::kPlayers];
    PositionFlags::GetPlyDetailPosFlagFromTeamFormation(flags, formation);
    // The flags are worked out even from a null formation, but then just slot 0, the keeper's, is
    // taken from them.
    return formation || slot == 0 ? flags[slot] : 0;
}
