// The shared knockout rules of the cup rulers. Used by CCupRuler, CChampionRuler and the league cup.
#include "data/rulers/KnockoutRules.h"

#include "data/DataBase.h"
#include "data/MatchRulerBase.h"

#include <algorithm>

// Cup rulers keep their fixtures as a list of rounds, and these functions fill, score and read
// that list. In a group stage results are added to the standings, each group is sorted, and only
// then can the qualifiers be placed, because placing reads rows by position. In the knockout
// rounds a fixture's winner is written into a slot of the next round. The ranking functions search
// the same rounds to tell how far a team came.
uint16_t FixtureWinner(const MatchResult& m) {
    // A fixture set up with -1 for both scores counts as level too, so an unplayed match has no
    // winner.
    if (m.homeGoals == m.awayGoals)
        return kNoTeam;
    return m.homeGoals > m.awayGoals ? m.home : m.away;
}

uint16_t FixtureLoser(const MatchResult& m) {
    if (m.homeGoals == m.awayGoals)
        return kNoTeam;
    return m.homeGoals > m.awayGoals ? m.away : m.home;
}

// Home then away in fixture order, so entries 2k and 2k + 1 are the opponents of fixture k.
std::vector<unsigned short> RoundTeams(const std::vector<MatchResult>& round) {
    std::vector<unsigned short> teams;
    for (const MatchResult& m : round) {
        teams.push_back(m.home);
        teams.push_back(m.away);
    }
    return teams;
}

// The current round equals the number of rounds only once the last one is closed, so a leading
// score in an open final does not count yet.
bool WonLastRound(const RoundList& rounds, uint32_t curRound, uint16_t team) {
    return !rounds.empty() && curRound == rounds.size() && !rounds.back().empty() &&
           FixtureWinner(rounds.back()[0]) == team;
}

// A slot outside the list is ignored; otherwise just one side is written, and the opponent and the
// goals stay as they were.
void PlaceTeam(RoundList& rounds, size_t round, size_t fixture, bool home, uint16_t team) {
    if (round >= rounds.size() || fixture >= rounds[round].size())
        return;
    (home ? rounds[round][fixture].home : rounds[round][fixture].away) = team;
}

void PlaceGroupQualifiers(RoundList& rounds, const std::vector<TeamSortItem>& rows, size_t round, size_t ties,
                          bool winnersAtHome) {
    // Tie 0 pairs the winner of group 0 (row 0) with the runner-up of group 1 (row 5); tie 2 pairs
    // the winner of group 1 (row 4) with the runner-up of group 0 (row 1). Where ties 2k and 2k +
    // 1 feed the same next fixture, two teams of one group cannot meet again before the third
    // knockout round. The first four entries use groups 0 to 3 only, so they also serve a field of
    // 16.
    static constexpr size_t kWinnersGroup[8] = {0, 2, 1, 3, 4, 6, 5, 7};
    static constexpr size_t kRunnersUpGroup[8] = {1, 3, 0, 2, 5, 7, 4, 6};
    for (size_t j = 0; j < ties && j < 8; ++j) {
        const size_t winner = 4 * kWinnersGroup[j], runnerUp = 4 * kRunnersUpGroup[j] + 1;
        if (winner >= rows.size() || runnerUp >= rows.size())
            continue;
        PlaceTeam(rounds, round, j, winnersAtHome, rows[winner].teamId);
        PlaceTeam(rounds, round, j, !winnersAtHome, rows[runnerUp].teamId);
    }
}

static TeamSortItem* RowOf(std::vector<TeamSortItem>& rows, uint16_t team) {
    for (TeamSortItem& row : rows)
        if (row.teamId == team)
            return &row;
    return nullptr;
}

// Adds to the totals already in the rows, so a round must be passed once only.
void AddRoundToStandings(const std::vector<MatchResult>& round, std::vector<TeamSortItem>& rows) {
    for (const MatchResult& m : round) {
        TeamSortItem* home = RowOf(rows, m.home);
        TeamSortItem* away = RowOf(rows, m.away);
        // One missing row or negative score skips the fixture for both sides; a -1 would otherwise
        // become 65535 in the unsigned goal counts.
        if (!home || !away || m.home == kNoTeam || m.away == kNoTeam || m.homeGoals < 0 || m.awayGoals < 0)
            continue;
        uint16_t hg = static_cast<uint16_t>(m.homeGoals), ag = static_cast<uint16_t>(m.awayGoals);
        home->goalsFor = static_cast<uint16_t>(home->goalsFor + hg);
        home->goalsAgainst = static_cast<uint16_t>(home->goalsAgainst + ag);
        away->goalsFor = static_cast<uint16_t>(away->goalsFor + ag);
        away->goalsAgainst = static_cast<uint16_t>(away->goalsAgainst + hg);
        if (hg == ag) {
            home->points += 1;
            away->points += 1;
            ++home->drawn;
            ++away->drawn;
            continue;
        }
        TeamSortItem* winner = hg > ag ? home : away;
        TeamSortItem* loser = hg > ag ? away : home;
        winner->points += 3;
        ++winner->won;
        ++loser->lost;
    }
}

void SortGroupRows(std::vector<TeamSortItem>& rows, size_t groups) {
    // Sorting blocks of four separately keeps group g in rows 4g to 4g + 3, where the qualifiers
    // are looked up.
    for (size_t g = 0; g < groups && 4 * g + 4 <= rows.size(); ++g) {
        auto first = rows.begin() + static_cast<long>(4 * g);
        std::sort(first, first + 4, TeamSortItem::ValueComp);
    }
}

// Positive when the home side has the higher ability; the signed char holds only -128 to 127.
signed char AbilityDifference(uint16_t home, uint16_t away) {
    return static_cast<signed char>(CDataBase::GetTeamAbility(home) - CDataBase::GetTeamAbility(away));
}

void SimulateDecisiveFixture(CMatchRuler& ruler, int fixture) {
    // The reference makes the result land in the ruler's own round; the index is not checked, so
    // the fixture must exist in the current round.
    MatchResult& m = ruler.GetRoundMatchResults(ruler.GetCurRound())[static_cast<size_t>(fixture)];
    if (m.home == kNoTeam || m.away == kNoTeam)
        return;
    signed char d = AbilityDifference(m.home, m.away);
    CMatchRuler::GetRandomResult(d, m);
    // A level score gets one more goal for the home side if it is stronger, otherwise for the away
    // side: with equal abilities 1-1 becomes 1-2. Without this a knockout tie would send kNoTeam
    // into the next round.
    if (m.homeGoals == m.awayGoals)
        ++(d > 0 ? m.homeGoals : m.awayGoals);
}

void DrawComputerFixtureCards(CMatchRuler& ruler) {
    ruler.SortPlayerList();
    if (ruler.GetCurRound() >= ruler.GetTotalRound())
        return;
    const uint16_t me = ruler.GetMyTeamId();
    for (const MatchResult& m : ruler.GetRoundMatchResults(ruler.GetCurRound())) {
        if (FixtureHas(m, me))
            continue;
        int home = 0, away = 0;
        CMatchRuler::GetYelloCardCounts(home, away);
        ruler.AddTeamYellowCards(m.home, home);
        ruler.AddTeamYellowCards(m.away, away);
        ruler.ApplayYellowCardToPlayer(m.home, home);
        ruler.ApplayYellowCardToPlayer(m.away, away);
        // The two counters are reused, so the yellow cards must be applied before the red ones are
        // drawn.
        CMatchRuler::GetRedCardCounts(home, away);
        ruler.AddTeamRedCards(m.home, home);
        ruler.AddTeamRedCards(m.away, away);
        ruler.ApplayRedCardToPlayer(m.home, home);
        ruler.ApplayRedCardToPlayer(m.away, away);
    }
}

int LastRoundWithTeam(const RoundList& rounds, uint32_t curRound, uint16_t team) {
    if (rounds.empty())
        return -1;
    // The search runs backwards to find the team's latest round. After the last round is closed
    // the current round is one past the end, hence the limit: with 7 rounds it checks 6 down to 0.
    for (size_t r = std::min<size_t>(curRound, rounds.size() - 1) + 1; r-- > 0;)
        for (const MatchResult& m : rounds[r])
            if (FixtureHas(m, team))
                return static_cast<int>(r);
    return -1;
}

int KnockoutRankingRound(CMatchRuler& ruler, const RoundList& rounds, uint16_t team) {
    // The user's win ranks one above the last round's index: 7 in a seven-round cup, where the
    // beaten finalist gets 6.
    if (ruler.IsWin() && team == ruler.GetMyTeamId())
        return static_cast<int>(rounds.size());
    // During the group stage the answer is a place counted from 1, later a round index counted
    // from 0, so a caller must know the stage to read it.
    if (ruler.IsGrouped()) {
        int place = ruler.GetTeamRanking(team);
        return place < 0 ? -1 : place + 1;
    }
    return LastRoundWithTeam(rounds, ruler.GetCurRound(), team);
}
