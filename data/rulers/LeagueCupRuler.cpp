// The league cup's rounds: the draw of the first round, winners moving on, standings, simulated results
// and cards, and the knockout tree. Used by the careers and the competition tool.
#include "data/rulers/LeagueCupRuler.h"

#include "core/PlatformServices.h"
#include "data/rulers/KnockoutRules.h"
#include "data/rulers/KnockoutTree.h"
#include "data/rulers/Standings.h"

#include <algorithm>

// The home side when it scored more, the away side when it scored fewer (compared unsigned, as an
// unplayed -1 counts as the most); kNoTeam on equal goals. Unlike FixtureWinner, which compares signed.
static uint16_t Winner(const MatchResult& m) {
    uint16_t h = static_cast<uint16_t>(m.homeGoals), a = static_cast<uint16_t>(m.awayGoals);
    if (h == a)
        return kNoTeam;
    return a < h ? m.home : m.away;
}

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
    if (round < m_rounds.size())
        AddRoundToStandings(m_rounds[round], m_teamSorted, false);
}

void CLeagueCupRuler::SortTeamScore() {
    std::sort(m_teamSorted.begin(), m_teamSorted.end(), LeagueTableOrder(m_rounds, m_curRound));
}

void CLeagueCupRuler::SetRandomMatchResult(int fixture) { SimulateDecisiveFixture(*this, fixture); }

void CLeagueCupRuler::SetRedYellowCards() { DrawComputerFixtureCards(*this, true); }

bool CLeagueCupRuler::IsWin() const { return WonLastRound(m_rounds, m_curRound, m_myTeamId); }

int CLeagueCupRuler::GetRankingRound(unsigned short team) {
    if (team == m_myTeamId && IsWin())
        return static_cast<int>(m_rounds.size());
    return LastRoundWithTeam(m_rounds, m_curRound, team);
}

std::vector<unsigned short> CLeagueCupRuler::GetEliminationTeams() const {
    return m_rounds.empty() ? std::vector<unsigned short>{} : RoundTeams(m_rounds[0]);
}

EliminationTree CLeagueCupRuler::GetEliminationTree() const { return KnockoutTree(m_rounds, 0, m_curRound); }
