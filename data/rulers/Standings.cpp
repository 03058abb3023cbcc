// The standings arithmetic of the rulers: rounds added to table rows and the league table order.
// Used by the league, league cup, cup, champions' cup and American league rulers.
#include "data/rulers/Standings.h"
#include "data/ResultGoals.h"

static TeamSortItem* RowOf(std::vector<TeamSortItem>& rows, uint16_t team) {
    for (TeamSortItem& row : rows)
        if (row.teamId == team)
            return &row;
    return nullptr;
}

void AddRoundToStandings(const std::vector<MatchResult>& round, std::vector<TeamSortItem>& rows, bool drawsCount) {
    for (const MatchResult& m : round) {
        TeamSortItem* home = RowOf(rows, m.home);
        TeamSortItem* away = RowOf(rows, m.away);
        if (!home || !away || m.home == kNoTeam || m.away == kNoTeam || m.homeGoals < 0 || m.awayGoals < 0)
            continue;
        // The stored figures decide the match (a shoot-out's winner has the larger); the goals are the match's own.
        uint16_t hg = static_cast<uint16_t>(m.homeGoals), ag = static_cast<uint16_t>(m.awayGoals);
        home->goalsFor = static_cast<uint16_t>(home->goalsFor + ResultGoals::Goals(m, 0));
        home->goalsAgainst = static_cast<uint16_t>(home->goalsAgainst + ResultGoals::Goals(m, 1));
        away->goalsFor = static_cast<uint16_t>(away->goalsFor + ResultGoals::Goals(m, 1));
        away->goalsAgainst = static_cast<uint16_t>(away->goalsAgainst + ResultGoals::Goals(m, 0));
        if (hg == ag) {
            if (drawsCount) {
                home->points += 1;
                away->points += 1;
                ++home->drawn;
                ++away->drawn;
            }
            continue;
        }
        TeamSortItem* winner = hg > ag ? home : away;
        TeamSortItem* loser = hg > ag ? away : home;
        winner->points += 3;
        ++winner->won;
        ++loser->lost;
    }
}

bool BeforeFirstResults(const std::vector<std::vector<MatchResult>>& rounds, uint32_t curRound) {
    if (curRound != 0 || rounds.empty() || rounds[0].empty())
        return false;
    const MatchResult& m = rounds[0][0];
    return m.home != kNoTeam && m.away != kNoTeam && m.homeGoals == -1 && m.awayGoals == -1;
}

TableOrder LeagueTableOrder(const std::vector<std::vector<MatchResult>>& rounds, uint32_t curRound) {
    return BeforeFirstResults(rounds, curRound) ? TeamSortItem::IdComp : TeamSortItem::ValueComp;
}
