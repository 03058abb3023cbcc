// The national-team cups: fields, rounds, group and knockout rules and honours. Used through the ruler
// table (types 0, 2-5) and by the created-footballer career.
#include "data/rulers/CupRuler.h"

#include "data/PickRandom.h"
#include "data/TeamGroup.h"
#include "data/rulers/KnockoutRules.h"
#include "data/rulers/KnockoutTree.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

enum Region { kEurope, kAsia, kAmerica, kAfrica, kRegionCount };

int RegionOf(int id) {
    if (CTeamGroup::IsEurope(id))
        return kEurope;
    if (CTeamGroup::IsAsia(id))
        return kAsia;
    if (CTeamGroup::IsAmerica(id))
        return kAmerica;
    return CTeamGroup::IsAfrica(id) ? kAfrica : -1;
}

// The world cup's regional quotas and its fixed and preferred nations, by region.
constexpr size_t kQuota[kRegionCount] = {14, 5, 8, 5};
const std::vector<unsigned short> kFixed[kRegionCount] = {{0, 2, 7, 10, 12}, {37, 38, 39}, {51, 52, 53, 54}, {}};
const std::vector<unsigned short> kPreferred[kRegionCount] = {
    {1, 3, 4, 5, 6, 8, 9, 11, 14, 15, 16, 18, 20, 21, 25, 27, 32},
    {36, 40, 43, 44, 47},
    {48, 50, 55, 58, 59},
    {62, 64, 65, 68, 69, 71},
};

// How many leading entries of the region's preferred list are taken, given the region's chosen count
// after its fixed list.
int PreferredTaken(int region, size_t chosen) {
    switch (region) {
    case kEurope:
        return Math::Random(3) + 6;
    case kAsia:
        return chosen <= 3 ? Math::Random(1) + 1 : 1;
    case kAmerica:
        return chosen >= 5 ? 3 : Math::Random(1) + 3;
    default:
        return chosen == 0 ? Math::Random(1) + 4 : 4;
    }
}

// The user's team first, then nations drawn from first..last (the user left out) up to size teams;
// then the list is shuffled.
std::vector<unsigned short> RegionalField(unsigned short userTeam, int first, int last, size_t size) {
    std::vector<unsigned short> field{userTeam};
    std::set<unsigned short> candidates;
    for (int id = first; id <= last; ++id)
        if (id != userTeam)
            candidates.insert(static_cast<unsigned short>(id));
    while (field.size() < size && !candidates.empty()) {
        unsigned short id = PickARandomElementOfSet(candidates);
        field.push_back(id);
        candidates.erase(id);
    }
    ShuffleTeams(field);
    return field;
}

// The candidate range of a nations' group (1 Asia, 2 America, 3 Africa) from the team-group table.
std::vector<unsigned short> GroupField(unsigned short userTeam, int group, int dropLast, size_t size) {
    int first = ITeamGroup::GetGradeAGroupStart(group);
    int count = ITeamGroup::GetGradeAGroupCount(group) - dropLast;
    return RegionalField(userTeam, first, first + count - 1, size);
}

} // namespace

std::vector<unsigned short> CCupRuler::GetEuropeCupTeamIds(unsigned short userTeam) {
    return RegionalField(userTeam, 0, 35, 16);
}

// The region's last nation (47) is no candidate of the Asian cup.
std::vector<unsigned short> CCupRuler::GetAsiaCupTeamIds(unsigned short userTeam) { return GroupField(userTeam, 1, 1, 8); }
std::vector<unsigned short> CCupRuler::GetAmericaCupTeamIds(unsigned short userTeam) {
    return GroupField(userTeam, 2, 0, 8);
}
std::vector<unsigned short> CCupRuler::GetAfricaCupTeamIds(unsigned short userTeam) {
    return GroupField(userTeam, 3, 0, 8);
}

std::vector<unsigned short> CCupRuler::GetWorldCupTeams(unsigned short userTeam) {
    std::set<unsigned short> chosen[kRegionCount], candidates[kRegionCount];
    for (unsigned short id = 0; id <= 73; ++id)
        (id == userTeam ? chosen : candidates)[RegionOf(id)].insert(id);

    for (int region = 0; region < kRegionCount; ++region) {
        std::set<unsigned short>& in = chosen[region];
        std::set<unsigned short>& out = candidates[region];
        auto take = [&](unsigned short id) {
            if (id == userTeam || in.size() >= kQuota[region])
                return;
            in.insert(id);
            out.erase(id);
        };
        for (unsigned short id : kFixed[region])
            take(id);
        const std::vector<unsigned short>& preferred = kPreferred[region];
        size_t n = std::min<size_t>(static_cast<size_t>(PreferredTaken(region, in.size())), preferred.size());
        for (size_t i = 0; i < n; ++i)
            take(preferred[i]);
        while (in.size() < kQuota[region] && !out.empty())
            take(PickARandomElementOfSet(out));
    }

    std::vector<unsigned short> list[kRegionCount];
    for (int region = 0; region < kRegionCount; ++region) {
        list[region].assign(chosen[region].begin(), chosen[region].end());
        ShuffleTeams(list[region]);
    }
    const std::vector<unsigned short>&eu = list[kEurope], &as = list[kAsia], &am = list[kAmerica], &af = list[kAfrica];

    // Every group: an American seed, an African or Asian nation, and two Europeans (an Asian in place of
    // the second European in the first two groups).
    std::vector<unsigned short> field(32);
    for (size_t g = 0; g < 8; ++g) {
        unsigned short* slot = &field[4 * g];
        slot[0] = am[g];
        slot[1] = g < 5 ? af[g] : as[g - 5];
        slot[2] = g < 2 ? as[3 + g] : eu[6 + g];
        slot[3] = eu[g];
        for (size_t i = 1; i < 4; ++i)
            std::swap(slot[i], slot[static_cast<size_t>(rand()) % (i + 1)]);
    }
    return field;
}

void CCupRuler::InitTeams(unsigned short userTeam, int type) {
    using FieldBuilder = std::vector<unsigned short> (*)(unsigned short);
    // Types 0-5; type 1 is the champions' cup.
    static constexpr FieldBuilder kBuilders[6] = {GetWorldCupTeams,    nullptr,
                                                  GetEuropeCupTeamIds, GetAsiaCupTeamIds,
                                                  GetAmericaCupTeamIds, GetAfricaCupTeamIds};
    std::vector<unsigned short> field;
    if (type >= 0 && type < 6 && kBuilders[type])
        field = kBuilders[type](userTeam);
    CMatchRuler::InitTeams(field, userTeam, type);
}

bool CCupRuler::Load(CStream& stream, bool onlyHead, bool oldFormat) {
    bool ok = CMatchRuler::Load(stream, onlyHead, oldFormat);
    m_inFinal = WonSemiFinal();
    return ok;
}

bool CCupRuler::WonSemiFinal() const {
    if (m_rounds.size() != 7 || m_curRound <= 5)
        return false;
    for (const MatchResult& m : m_rounds[5])
        if (FixtureHas(m, m_myTeamId))
            return FixtureWinner(m) == m_myTeamId;
    return false;
}

void CCupRuler::InitMatchRecords(std::vector<unsigned short>& teams) {
    m_rounds.clear();
    m_inFinal = false;
    const size_t n = teams.size();
    const bool groups = n == 32 || n == 16;
    if (groups)
        m_rounds.assign(3, std::vector<MatchResult>(n / 2));
    for (size_t k = groups ? n / 4 : n / 2; k >= 1; k /= 2)
        m_rounds.emplace_back(k);
    if (m_rounds.empty())
        return;
    if (!groups) {
        for (size_t k = 0; 2 * k + 1 < n; ++k)
            m_rounds[0][k] = MatchResult{teams[2 * k], teams[2 * k + 1], -1, -1};
        return;
    }
    for (size_t g = 0; g < n / 4; ++g) {
        const unsigned short* t = &teams[4 * g];
        auto set = [&](size_t round, size_t at, unsigned short home, unsigned short away) {
            m_rounds[round][at].home = home;
            m_rounds[round][at].away = away;
        };
        set(0, 2 * g, t[0], t[1]);
        set(0, 2 * g + 1, t[2], t[3]);
        set(1, 2 * g, t[3], t[0]);
        set(1, 2 * g + 1, t[2], t[1]);
        set(2, 2 * g, t[0], t[2]);
        set(2, 2 * g + 1, t[1], t[3]);
    }
}

void CCupRuler::CalcMatchScore(unsigned int round) {
    if (round < m_rounds.size())
        AddRoundToStandings(m_rounds[round], m_teamSorted);
}

void CCupRuler::SortTeamScore() {
    if (HasGroupStage() && m_curRound <= 2)
        SortGroupRows(m_teamSorted, m_rounds[m_curRound].size() / 2);
    else
        CMatchRuler::SortTeamScore();
}

// The semi-finals' losers meet in the last round in place of the final.
void CCupRuler::PlaceThirdPlaceMatch() {
    PlaceTeam(m_rounds, 6, 0, true, FixtureLoser(m_rounds[5][0]));
    PlaceTeam(m_rounds, 6, 0, false, FixtureLoser(m_rounds[5][1]));
}

void CCupRuler::SetNextMatchList() {
    if (m_curRound >= m_rounds.size())
        return;
    // A user's semi-final of a 32-team cup with a third-place match decides what the last round is.
    if (m_has3rd && m_curRound == 5 && m_rounds.size() == 7 && m_rounds[5].size() == 2 && HasMatch()) {
        if (FixtureWinner(GetMyMatchResult(5)) != m_myTeamId) {
            m_inFinal = false;
            PlaceThirdPlaceMatch();
            return;
        }
        m_inFinal = true;
    }
    if (IsGrouped() && m_curRound <= 1)
        return;
    if (HasGroupStage() && m_curRound == 2) {
        PlaceGroupQualifiers(m_rounds, m_teamSorted, 3, m_rounds[3].size(), true);
        return;
    }
    const std::vector<MatchResult>& round = m_rounds[m_curRound];
    if (round.size() < 2 || round.size() > 8 || m_curRound + 1 >= m_rounds.size())
        return;
    for (size_t j = 0; j < round.size(); ++j)
        PlaceTeam(m_rounds, m_curRound + 1, j / 2, j % 2 == 0, FixtureWinner(round[j]));
}

void CCupRuler::SetRandomMatchResult(int fixture) { SimulateDecisiveFixture(*this, fixture); }

void CCupRuler::SetRedYellowCards() { DrawComputerFixtureCards(*this); }

bool CCupRuler::IsElimination() const {
    switch (m_clType) {
    case 0:
    case 2:
        return m_curRound > 2;
    case 3:
    case 4:
    case 5:
        return true;
    default:
        return m_curRound >= m_rounds.size() || m_rounds[m_curRound].size() <= 8;
    }
}

int CCupRuler::GroupEndRound() { return m_clType == 0 || m_clType == 2 ? 2 : -1; }

bool CCupRuler::IsGameOver() const {
    if (m_curRound >= m_rounds.size())
        return true;
    if (m_rounds.size() == 7 && m_curRound <= 2)
        return false;
    const std::vector<MatchResult>& round = m_rounds[m_curRound];
    return std::none_of(round.begin(), round.end(), [&](const MatchResult& m) { return FixtureHas(m, m_myTeamId); });
}

bool CCupRuler::IsWin() const { return WonLastRound(m_rounds, m_curRound, m_myTeamId); }

int CCupRuler::GetRankingRound(unsigned short team) { return KnockoutRankingRound(*this, m_rounds, team); }

std::vector<unsigned short> CCupRuler::GetEliminationTeams() const {
    size_t first = FirstKnockoutRound();
    return first < m_rounds.size() ? RoundTeams(m_rounds[first]) : std::vector<unsigned short>{};
}

EliminationTree CCupRuler::GetEliminationTree() const {
    return KnockoutTree(m_rounds, FirstKnockoutRound(), m_curRound);
}

std::vector<SeasonResultInfo> CCupRuler::GetResultInfos() {
    // The base's list: the trophy when the last round is won, then the players' honours once decided.
    std::vector<SeasonResultInfo> out = CMatchRuler::GetResultInfos();
    if (!m_has3rd)
        return out;
    // With a third-place match the last round's win is the cup or third place; a lost final is second.
    const bool decided = m_curRound == m_rounds.size();
    if (IsWin())
        out.front().kind = m_inFinal ? m_clType : kThirdPlaceHonour;
    else if (m_inFinal && decided && m_rounds.size() > 6 && !m_rounds[6].empty() &&
             FixtureLoser(m_rounds[6][0]) == m_myTeamId)
        out.insert(out.begin(), SeasonResultInfo{0, kRunnerUpHonour, m_clType, m_myTeamId, kNoPlayer});
    return out;
}

namespace {
struct CupClimate {
    unsigned char fine, rain, night;
};
// Weather draw (fine, rain) and day/night threshold of types 0-5 (type 1 is the champions' cup's).
constexpr CupClimate kClimate[6] = {{80, 20, 65}, {0, 0, 0}, {70, 30, 50}, {95, 5, 50}, {60, 40, 40}, {90, 10, 50}};
bool HasClimate(int type) { return type == 0 || (type >= 2 && type <= 5); }
} // namespace

int CCupRuler::GetWeather() {
    if (!HasClimate(m_clType))
        return WEATHER_FINE;
    return GetWeatherRandom(kClimate[m_clType].fine, kClimate[m_clType].rain);
}

int CCupRuler::GetDayNight() { return HasClimate(m_clType) ? GetDayNightRandom(kClimate[m_clType].night) : 0; }
