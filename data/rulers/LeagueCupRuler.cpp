// The league cup's rounds: the draw of the first round, winners moving on, standings, simulated results
// and cards, and the knockout tree. Used by the careers and the competition tool.
#include "data/rulers/LeagueCupRuler.h"

#include "app/core/PlatformServices.h"
#include "data/DataBase.h"
#include "data/rulers/KnockoutTree.h"
#include "data/rulers/LeagueSchedule.h"

#include <algorithm>

namespace {

// The home side when it scored more, the away side when it scored fewer (compared unsigned, as an
// unplayed -1 counts as the most); kNoTeam on equal goals.
uint16_t Winner(const MatchResult& m) {
    uint16_t h = static_cast<uint16_t>(m.homeGoals), a = static_cast<uint16_t>(m.awayGoals);
    if (h == a)
        return kNoTeam;
    return a < h ? m.home : m.away;
}

bool HasTeam(const MatchResult& m, uint16_t team) { return m.home == team || m.away == team; }

TeamSortItem* FindRow(std::vector<TeamSortItem>& rows, uint16_t team) {
    TeamSortItem key;
    key.teamId = team;
    auto it = std::lower_bound(rows.begin(), rows.end(), key, TeamSortItem::IdComp);
    return it != rows.end() && it->teamId == team ? &*it : nullptr;
}

} // namespace

void CLeagueCupRuler::InitMatchRecords(std::vector<unsigned short>& teams) {
    m_rounds.clear();
    if (teams.size() < kClubs) {
        appDebugLog("RULER", "the league cup needs 32 clubs; no rounds built");
        return;
    }
    for (size_t n = kClubs / 2; n >= 1; n /= 2)
        m_rounds.push_back(std::vector<MatchResult>(n, MatchResult{kNoTeam, kNoTeam, -1, -1}));
    for (size_t k = 0; k < kClubs / 2; ++k) {
        m_rounds[0][k].home = teams[2 * k];
        m_rounds[0][k].away = teams[2 * k + 1];
    }
}

void CLeagueCupRuler::SetNextMatchList() {
    if (m_curRound + 1 >= m_rounds.size())
        return;
    std::vector<MatchResult>& next = m_rounds[m_curRound + 1];
    const std::vector<MatchResult>& cur = m_rounds[m_curRound];
    for (size_t j = 0; j < cur.size() && j / 2 < next.size(); ++j) {
        uint16_t w = Winner(cur[j]);
        if (w == kNoTeam)
            continue;
        (j % 2 == 0 ? next[j / 2].home : next[j / 2].away) = w;
    }
}

void CLeagueCupRuler::CalcMatchScore(unsigned int round) {
    std::sort(m_teamSorted.begin(), m_teamSorted.end(), TeamSortItem::IdComp);
    if (round >= m_rounds.size())
        return;
    for (const MatchResult& m : m_rounds[round]) {
        TeamSortItem* home = FindRow(m_teamSorted, m.home);
        TeamSortItem* away = FindRow(m_teamSorted, m.away);
        if (!home || !away || m.homeGoals < 0 || m.awayGoals < 0)
            continue;
        home->goalsFor = static_cast<uint16_t>(home->goalsFor + m.homeGoals);
        home->goalsAgainst = static_cast<uint16_t>(home->goalsAgainst + m.awayGoals);
        away->goalsFor = static_cast<uint16_t>(away->goalsFor + m.awayGoals);
        away->goalsAgainst = static_cast<uint16_t>(away->goalsAgainst + m.homeGoals);
        if (m.homeGoals == m.awayGoals)
            continue;
        TeamSortItem* winner = m.homeGoals > m.awayGoals ? home : away;
        TeamSortItem* loser = winner == home ? away : home;
        winner->points += 3;
        ++winner->won;
        ++loser->lost;
    }
}

void CLeagueCupRuler::SortTeamScore() {
    if (!BeforeFirstResults(m_rounds, m_curRound))
        CMatchRuler::SortTeamScore();
    else
        std::sort(m_teamSorted.begin(), m_teamSorted.end(), TeamSortItem::IdComp);
}

void CLeagueCupRuler::SetRandomMatchResult(int fixture) {
    MatchResult& m = m_rounds[m_curRound][static_cast<size_t>(fixture)];
    if (m.home == kNoTeam || m.away == kNoTeam)
        return;
    signed char d = static_cast<signed char>(CDataBase::GetTeamAbility(m.home) - CDataBase::GetTeamAbility(m.away));
    GetRandomResult(d, m);
    if (m.homeGoals == m.awayGoals)
        ++(d > 0 ? m.homeGoals : m.awayGoals);
}

void CLeagueCupRuler::SetRedYellowCards() {
    SortPlayerList();
    if (m_curRound >= m_rounds.size())
        return;
    for (const MatchResult& m : m_rounds[m_curRound]) {
        if (HasTeam(m, m_myTeamId) || m.home == kNoTeam || m.away == kNoTeam)
            continue;
        int home = 0, away = 0;
        GetYelloCardCounts(home, away);
        AddTeamYellowCards(m.home, home);
        AddTeamYellowCards(m.away, away);
        ApplayYellowCardToPlayer(m.home, home);
        ApplayYellowCardToPlayer(m.away, away);
        GetRedCardCounts(home, away);
        AddTeamRedCards(m.home, home);
        AddTeamRedCards(m.away, away);
        ApplayRedCardToPlayer(m.home, home);
        ApplayRedCardToPlayer(m.away, away);
    }
}

bool CLeagueCupRuler::IsWin() const {
    if (m_rounds.empty() || m_curRound != m_rounds.size() || m_rounds.back().empty())
        return false;
    const MatchResult& final = m_rounds.back()[0];
    if (final.homeGoals == final.awayGoals)
        return false;
    return (final.homeGoals > final.awayGoals ? final.home : final.away) == m_myTeamId;
}

int CLeagueCupRuler::GetRankingRound(unsigned short team) {
    if (team == m_myTeamId && IsWin())
        return static_cast<int>(m_rounds.size());
    if (m_rounds.empty())
        return -1;
    for (size_t r = std::min<size_t>(m_curRound, m_rounds.size() - 1) + 1; r-- > 0;)
        for (const MatchResult& m : m_rounds[r])
            if (HasTeam(m, team))
                return static_cast<int>(r);
    return -1;
}

std::vector<unsigned short> CLeagueCupRuler::GetEliminationTeams() const {
    std::vector<unsigned short> teams;
    if (!m_rounds.empty())
        for (const MatchResult& m : m_rounds[0]) {
            teams.push_back(m.home);
            teams.push_back(m.away);
        }
    return teams;
}

EliminationTree CLeagueCupRuler::GetEliminationTree() const { return KnockoutTree(m_rounds, 0, m_curRound); }
