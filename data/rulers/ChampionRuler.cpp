// The clubs' champions' cup: its fields, group and two-legged knockout rounds, away goals, tree and
// prize money. Used through the ruler table (type 1) and by the careers.
#include "data/rulers/ChampionRuler.h"

#include "data/TeamGroup.h"
#include "data/rulers/KnockoutRules.h"
#include "data/rulers/RandomSubsets.h"

#include <algorithm>
#include <cstdlib>

using TeamSet = std::set<unsigned short>;

namespace {

constexpr int kFirstLeague = 6, kLastLeague = 11;
// Clubs kept of each league's candidates, types 6 to 11; every league block is topped up to four.
constexpr int kLeagueQuota[6] = {4, 4, 4, 3, 3, 2};
constexpr size_t kBlock = 4;

// Keeps the user's club in its league's set: the smallest id makes room for it.
void EnterUser(TeamSet& set, unsigned short userTeam) {
    if (set.count(userTeam) || set.empty())
        return;
    set.erase(set.begin());
    set.insert(userTeam);
}

// The field from the 12 other clubs: a block of four per league (its kept candidates, the user's club
// entered, topped up from the others), two blocks of the remaining others, then eight groups drawn from
// four pots, pot i holding the i-th club of every block and yielding two groups.
std::vector<unsigned short> DrawField(unsigned short userTeam, TeamSet others, TeamSet (*candidates)(int)) {
    const int userLeague = CTeamGroup::GetOriginLeagueTypeFromeId(userTeam);
    std::vector<unsigned short> work;
    for (int t = kFirstLeague; t <= kLastLeague; ++t) {
        TeamSet set = candidates(t);
        SelectFixedElesSet(kLeagueQuota[t - kFirstLeague], set);
        if (t == userLeague)
            EnterUser(set, userTeam);
        SelectFixedElesFromSet(static_cast<int>(kBlock), set, others);
        work.insert(work.end(), set.begin(), set.end());
    }
    work.insert(work.end(), others.begin(), others.end());

    std::vector<unsigned short> field;
    const size_t blocks = work.size() / kBlock;
    for (size_t i = 0; i < kBlock; ++i) {
        TeamSet pot, drawn;
        for (size_t b = 0; b < blocks; ++b)
            pot.insert(work[b * kBlock + i]);
        SelectFixedElesFromSet(static_cast<int>(kBlock), drawn, pot);
        field.insert(field.end(), drawn.begin(), drawn.end());
        field.insert(field.end(), pot.begin(), pot.end());
    }
    return field;
}

// The first six clubs of the league's first team-choice group.
TeamSet LegendCandidates(int league) {
    TeamSet set;
    int first = CMLTeamGroup::GetGroupMLStart(ITeamGroup::GetCLTypeTeamPageStart(league));
    for (int k = 0; k < 6; ++k)
        set.insert(static_cast<unsigned short>(first + k));
    return set;
}

} // namespace

TeamSet CChampionRuler::GetCandidateTeamsForClubChampion(int leagueType) {
    switch (leagueType) {
    case 6:
        return {83, 84, 85, 86, 88, 90, 92};
    case 7:
        return {127, 128, 129, 130, 132, 136, 138};
    case 8:
        return {169, 170, 171, 172, 173, 174};
    case 9:
        return {211, 212, 213, 215, 216};
    case 10:
        return {251, 252, 253, 254, 255, 256, 257, 258, 259};
    case 11:
        return {287, 288, 289, 291};
    default:
        return {};
    }
}

std::vector<unsigned short> CChampionRuler::GetEuroChampionTeamsWithMyId(unsigned short userTeam) {
    TeamSet others = ITeamGroup::GetChampionEuroSet();
    SelectFixedElesSet(12, others);
    if (CTeamGroup::GetOriginLeagueTypeFromeId(userTeam) == 16)
        EnterUser(others, userTeam);
    return DrawField(userTeam, std::move(others), GetCandidateTeamsForClubChampion);
}

std::vector<unsigned short> CChampionRuler::GetLegendChampionTeamsWithMyId(unsigned short userTeam) {
    TeamSet others, pool = ITeamGroup::GetChampionEuroSet();
    if (CTeamGroup::GetOriginLeagueTypeFromeId(userTeam) == 16)
        others.insert(userTeam);
    SelectFixedElesFromSet(12, others, pool);
    return DrawField(userTeam, std::move(others), LegendCandidates);
}

void CChampionRuler::InitTeams(unsigned short userTeam, int type) {
    std::vector<unsigned short> field;
    if (type == 1)
        field = GetEuroChampionTeamsWithMyId(userTeam);
    else if (type == 19)
        field = GetLegendChampionTeamsWithMyId(userTeam);
    m_teamFound = 0;
    CMatchRuler::InitTeams(field, userTeam, 1);
}

bool CChampionRuler::Load(CStream& stream, bool onlyHead, bool oldFormat) {
    bool ok = CMatchRuler::Load(stream, onlyHead, oldFormat);
    // The threshold the last round's card draw left: that of the group stage until round 6 is drawn.
    m_yellowCardsForBan = m_curRound <= 6 ? 3 : 2;
    return ok;
}

void CChampionRuler::InitMatchRecords(std::vector<unsigned short>& teams) {
    // The cup opens with its group stage and its suspension threshold.
    m_yellowCardsForBan = 3;
    static constexpr size_t kFixtures[kRoundCount] = {16, 16, 16, 16, 16, 16, 8, 8, 4, 4, 2, 2, 1};
    m_rounds.clear();
    for (size_t n : kFixtures)
        m_rounds.emplace_back(n);
    // Each pair of a group meets once at either ground: rows are (round, home, away) by group place.
    static constexpr int kGroupDays[6][2][2] = {{{0, 1}, {2, 3}}, {{1, 0}, {3, 2}}, {{3, 0}, {2, 1}},
                                                {{0, 3}, {1, 2}}, {{0, 2}, {1, 3}}, {{2, 0}, {3, 1}}};
    for (size_t g = 0; g < 8 && 4 * g + 4 <= teams.size(); ++g)
        for (size_t day = 0; day < 6; ++day)
            for (size_t k = 0; k < 2; ++k) {
                MatchResult& m = m_rounds[day][2 * g + k];
                m.home = teams[4 * g + static_cast<size_t>(kGroupDays[day][k][0])];
                m.away = teams[4 * g + static_cast<size_t>(kGroupDays[day][k][1])];
            }
    for (size_t i = 1; i < 6; ++i)
        std::swap(m_rounds[i], m_rounds[static_cast<size_t>(rand()) % (i + 1)]);
}

void CChampionRuler::CalcMatchScore(unsigned int round) {
    if (round < m_rounds.size())
        AddRoundToStandings(m_rounds[round], m_teamSorted);
}

void CChampionRuler::SortTeamScore() {
    if (m_curRound <= 5)
        SortGroupRows(m_teamSorted, 8);
    else
        CMatchRuler::SortTeamScore();
}

unsigned short CChampionRuler::GetWinTeamId(int tie) const {
    if (m_curRound == 0 || m_curRound >= m_rounds.size() || tie < 0)
        return kNoTeam;
    const std::vector<MatchResult>& firstLegs = m_rounds[m_curRound - 1];
    const std::vector<MatchResult>& secondLegs = m_rounds[m_curRound];
    const size_t j = static_cast<size_t>(tie);
    if (j >= firstLegs.size() || j >= secondLegs.size())
        return kNoTeam;
    // X hosts the first leg (c - d) and visits in the second (b - e).
    const MatchResult& first = firstLegs[j];
    const int c = first.homeGoals, d = first.awayGoals, b = secondLegs[j].homeGoals, e = secondLegs[j].awayGoals;
    if (c + e != b + d)
        return c + e > b + d ? first.home : first.away;
    if (e != d)
        return e > d ? first.home : first.away;
    return kNoTeam;
}

void CChampionRuler::SetNextMatchList() {
    if (m_curRound >= m_rounds.size())
        return;
    if (m_curRound == 5) {
        // The round of 16's first legs at the group winners', the second legs at the runners-up's.
        PlaceGroupQualifiers(m_rounds, m_teamSorted, 6, 8, true);
        PlaceGroupQualifiers(m_rounds, m_teamSorted, 7, 8, false);
        return;
    }
    if (m_curRound <= 5 || m_curRound % 2 == 0 || m_curRound + 1 >= m_rounds.size())
        return;
    // A second leg: the tie's winner enters both legs of the next stage (the final alone after the
    // semi-finals), hosting the first leg when its tie is even.
    for (size_t j = 0; j < m_rounds[m_curRound].size(); ++j) {
        unsigned short winner = GetWinTeamId(static_cast<int>(j));
        PlaceTeam(m_rounds, m_curRound + 1, j / 2, j % 2 == 0, winner);
        if (m_curRound <= 10)
            PlaceTeam(m_rounds, m_curRound + 2, j / 2, j % 2 == 1, winner);
    }
}

void CChampionRuler::SetRandomMatchResult(int fixture) {
    MatchResult& m = m_rounds[m_curRound][static_cast<size_t>(fixture)];
    if (m.home == kNoTeam || m.away == kNoTeam)
        return;
    if (m_curRound == 12) {
        SimulateDecisiveFixture(*this, fixture);
        return;
    }
    CMatchRuler::SetRandomMatchResult(fixture);
    if (m_curRound <= 5 || m_curRound % 2 == 0)
        return;
    // A second leg left level on aggregate and away goals goes to the stronger side (by one goal more).
    const MatchResult& first = m_rounds[m_curRound - 1][static_cast<size_t>(fixture)];
    const int c = first.homeGoals, d = first.awayGoals;
    if (c + m.awayGoals == m.homeGoals + d && m.awayGoals == d)
        ++(AbilityDifference(first.home, first.away) > 0 ? m.awayGoals : m.homeGoals);
}

void CChampionRuler::SetRedYellowCards() {
    m_yellowCardsForBan = static_cast<int>(m_curRound) <= GroupEndRound() ? 3 : 2;
    DrawComputerFixtureCards(*this);
}

bool CChampionRuler::GetMatchType() const { return m_curRound > 5 && (m_curRound % 2 == 1 || m_curRound >= 12); }

bool CChampionRuler::IsDraw(const MatchResult& r) {
    if (m_curRound <= 5 || m_curRound % 2 == 0)
        return CMatchRuler::IsDraw(r);
    int i = FindMyFixture(m_curRound - 1);
    if (i < 0)
        return false;
    const MatchResult& first = m_rounds[m_curRound - 1][static_cast<size_t>(i)];
    return r.homeGoals == first.homeGoals && r.awayGoals == first.awayGoals;
}

bool CChampionRuler::IsGameOver() const {
    if (m_curRound >= m_rounds.size())
        return true;
    if (m_curRound <= 5)
        return false;
    const std::vector<MatchResult>& round = m_rounds[m_curRound];
    return std::none_of(round.begin(), round.end(), [&](const MatchResult& m) { return FixtureHas(m, m_myTeamId); });
}

bool CChampionRuler::IsWin() const { return WonLastRound(m_rounds, m_curRound, m_myTeamId); }

int CChampionRuler::GetRankingRound(unsigned short team) {
    const bool entered = !m_rounds.empty() && std::any_of(m_rounds[0].begin(), m_rounds[0].end(),
                                                          [&](const MatchResult& m) { return FixtureHas(m, team); });
    m_teamFound = entered ? 0 : -1;
    return entered ? KnockoutRankingRound(*this, m_rounds, team) : -1;
}

std::vector<unsigned short> CChampionRuler::GetEliminationTeams() const {
    return m_rounds.size() > 6 ? RoundTeams(m_rounds[6]) : std::vector<unsigned short>{};
}

EliminationTree CChampionRuler::GetEliminationTree() const {
    EliminationTree tree;
    for (size_t firstLeg = 6; firstLeg <= 10; firstLeg += 2) {
        const size_t next = firstLeg + 2;
        const size_t ties = firstLeg < m_rounds.size() ? m_rounds[firstLeg].size() : 0;
        std::vector<bool> bits(2 * ties, false);
        if (next <= m_curRound && next < m_rounds.size())
            for (size_t j = 0; j < ties && j / 2 < m_rounds[next].size(); ++j) {
                const MatchResult& target = m_rounds[next][j / 2];
                const uint16_t through = j % 2 == 0 ? target.home : target.away;
                bits[2 * j] = through == m_rounds[firstLeg][j].home;
                bits[2 * j + 1] = through == m_rounds[firstLeg][j].away;
            }
        tree.push_back(std::move(bits));
    }
    std::vector<bool> final(2, false);
    if (m_curRound == m_rounds.size() && m_rounds.size() > 12 && !m_rounds[12].empty()) {
        final[0] = m_rounds[12][0].homeGoals > m_rounds[12][0].awayGoals;
        final[1] = !final[0];
    }
    tree.push_back(std::move(final));
    tree.push_back({IsWin()});
    return tree;
}

int CChampionRuler::GetWeather() {
    if (m_curRound <= 3)
        return GetWeatherRandom(70, 25);
    return m_curRound <= 7 ? GetWeatherRandom(60, 30) : GetWeatherRandom(60, 35);
}

int CChampionRuler::GetDayNight() { return GetDayNightRandom(5); }
