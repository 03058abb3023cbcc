// The league ruler: set-up of a season, standings, simulated cards, weather, honours and the step from
// one season to the next. Used by the tournament object (types 6-13, 15, 16) and the careers.
#include "data/rulers/LeagueRuler.h"

#include "core/PlatformServices.h"
#include "core/Stream.h"
#include "data/RandomSubsets.h"
#include "data/rulers/LeagueSchedule.h"
#include "data/rulers/Standings.h"
#include "data/TeamGroup.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <string>

namespace {

// Highest nation id, inclusive: OtherTeams builds the type 16 candidates from ids 0 to 73.
constexpr int kLastNation = 73;

// The ids in a random order, every order equally likely: one remaining id drawn at a time.
std::vector<unsigned short> RandomOrder(std::set<unsigned short> ids) {
    // The set is taken by value, so the draw works on a copy and the caller's set stays as it was.
    std::vector<unsigned short> out;
    AppendRandomElesFromSet(ids.size(), out, ids);
    return out;
}

void Remove(std::vector<unsigned short>& list, unsigned short id) { std::erase(list, id); }

// Skips kNoTeam, which an unfilled GradeItem carries, and ids already listed, so a season list
// never gains an empty or repeated team here.
void Add(std::vector<unsigned short>& list, unsigned short id) {
    if (id != kNoTeam && std::find(list.begin(), list.end(), id) == list.end())
        list.push_back(id);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Save block: grade-B flag, season, game-over flag (one byte each), then the base block.

void CLeagueRuler::Save(CStream& s, bool onlyHead) {
    // These three bytes have no tags, so their order must match the reads in Load.
    s.WriteByte(m_gradeB ? 1 : 0);
    s.WriteByte(m_season);
    s.WriteByte(m_gameOver ? 1 : 0);
    CMatchRuler::Save(s, onlyHead);
}

bool CLeagueRuler::Load(CStream& s, bool onlyHead, bool oldFormat) {
    m_gradeB = s.ReadUByte() != 0;
    m_season = static_cast<int8_t>(s.ReadByte());
    bool gameOver = s.ReadUByte() != 0;
    // The byte is read in either mode to leave the stream at the base block, but a head-only load
    // keeps the current game-over state. Grade and season are replaced in both modes.
    if (!onlyHead)
        m_gameOver = gameOver;
    // Both lists are derived from the rounds and standings of the season held before the load, so
    // they are dropped and rebuilt on demand.
    m_myOpponents.clear();
    m_gradeItems.clear();
    return CMatchRuler::Load(s, onlyHead, oldFormat);
}

// ---------------------------------------------------------------------------------------------------
// Set-up

void CLeagueRuler::InitTeams(std::vector<unsigned short>& teams, unsigned short myTeam, int type) {
    CMatchRuler::InitTeams(teams, myTeam, type);
    m_myOpponents.clear();
    // StartSeason comes through here, so each following season counts up by one. InitWithTrue does
    // not use this overload and sets the season to 0 itself.
    m_season += 1;
}

void CLeagueRuler::InitTeams(unsigned short myTeam, int type) {
    if (!CTeamGroup::GetCLTypeGradeATeamSet(type).empty() && type != 14)
        InitWithTrue(myTeam, type);
}

bool CLeagueRuler::IsInGradeA(unsigned short team, int type) {
    // Only types 6-10 have two divisions; in the other types each team counts as grade A, which
    // also sends InitWithTrue down its grade A branch.
    if (type < 6 || type > 10)
        return true;
    return CTeamGroup::GetCLTypeGradeATeamSet(type).count(team) != 0;
}

void CLeagueRuler::InitWithTrue(unsigned short myTeam, int type) {
    InitFormationStrategySingleRule();
    // The type must be stored before the fixtures are built, because InitRealMatchRecords picks
    // its schedule by m_clType.
    m_clType = type;
    m_myTeamId = myTeam;
    m_myOpponents.clear();
    m_gradeItems.clear();
    m_gameOver = false;
    std::vector<unsigned short> teams;
    if (IsInGradeA(myTeam, type)) {
        teams = RandomOrder(CTeamGroup::GetCLTypeGradeATeamSet(type));
        // The first-season schedule already names team ids, so the random order of the list does
        // not affect the fixtures; the list only feeds the standings rows and the player list
        // below.
        InitRealMatchRecords();
        m_gradeB = false;
    } else {
        std::set<unsigned short> range = CTeamGroup::GetCLTypeGradeBTeamSet(type);
        // The size is taken before the user's team is erased, so the division keeps its number of
        // teams. With 20 in the range, the user's team is joined by 19 others; if it was not in
        // the range, one of the 20 is left out at random.
        size_t size = range.size();
        teams.push_back(myTeam);
        range.erase(myTeam);
        for (unsigned short id : RandomOrder(range)) {
            if (teams.size() >= size)
                break;
            teams.push_back(id);
        }
        // The user's team was put in first, and InitMatchRecords reads the schedule by list
        // position, so without the shuffle it would get the fixtures of position 0 each time.
        ShuffleTeams(teams);
        InitMatchRecords(teams);
        m_gradeB = true;
    }
    InitTeamSorted(teams);
    InitPlayerList(teams);
    InitMyTeamEnergy();
    m_season = 0;
    m_curRound = 0;
}

void CLeagueRuler::InitMatchRecords(std::vector<unsigned short>& teams) {
    m_rounds.clear();
    // The schedule is chosen by the number of teams and holds positions in the list, not team ids.
    // The order of the list therefore decides who meets whom in which round, and goals of -1 mark
    // a fixture as not played.
    const LeagueSchedule* table = GeneratedLeagueSchedule(static_cast<int>(teams.size()));
    if (!table) {
        appDebugLog("RULER", ("no league schedule for " + std::to_string(teams.size()) + " teams").c_str());
        return;
    }
    m_rounds.resize(static_cast<size_t>(table->rounds));
    for (int r = 0; r < table->rounds; ++r)
        for (int j = 0; j < table->perRound; ++j)
            m_rounds[static_cast<size_t>(r)].push_back(MatchResult{
                teams[static_cast<size_t>(table->Home(r, j))], teams[static_cast<size_t>(table->Away(r, j))], -1, -1});
}

void CLeagueRuler::InitRealMatchRecords() {
    m_rounds.clear();
    // Unlike the generated schedule, this one yields team ids directly. A type without such a
    // schedule is left with no rounds.
    const LeagueSchedule* table = FirstSeasonSchedule(m_clType);
    if (!table)
        return;
    m_rounds.resize(static_cast<size_t>(table->rounds));
    for (int r = 0; r < table->rounds; ++r)
        for (int j = 0; j < table->perRound; ++j)
            m_rounds[static_cast<size_t>(r)].push_back(MatchResult{static_cast<uint16_t>(table->Home(r, j)),
                                                                   static_cast<uint16_t>(table->Away(r, j)), -1, -1});
}

// ---------------------------------------------------------------------------------------------------
// Rounds and standings

void CLeagueRuler::CalcMatchScore(unsigned int round) {
    // The results are added to what the rows already hold, so a round passed twice counts twice. A
    // round number past the end is ignored.
    if (round < m_rounds.size())
        AddRoundToStandings(m_rounds[round], m_teamSorted);
}

void CLeagueRuler::SortTeamScore() {
    // The order depends on the rounds and the current round as well as the rows, so the table has
    // to be sorted again after either changes.
    std::sort(m_teamSorted.begin(), m_teamSorted.end(), LeagueTableOrder(m_rounds, m_curRound));
}

bool CLeagueRuler::IsWin() const {
    // Ranking sorts the table in place, as every reader of the standings expects to see it.
    auto* self = const_cast<CLeagueRuler*>(this);
    self->SortTeamScore();
    // The season must be played out, so leading the table earlier is no win. The sort above runs
    // in either case and may move rows, so row indexes taken before the call no longer hold.
    return IsLastRound() && !m_teamSorted.empty() && m_teamSorted[0].teamId == m_myTeamId;
}

int CLeagueRuler::GetRankingRound(unsigned short team) { return GetTablePlace(team); }

void CLeagueRuler::SetRedYellowCards() {
    SortPlayerList();
    // Six fixtures a round means a 12-team league, which gets the lower card counts; an empty
    // schedule falls to the larger ones.
    bool small = !m_rounds.empty() && m_rounds[0].size() == 6;
    std::set<unsigned short> cpu;
    GetCPUTeams(cpu);
    std::set<unsigned short> three, four;
    SelectFixedElesFromSet(small ? 1 : 4, three, cpu);
    ApplyYellowCardsToPlayer(3, three);
    SelectFixedElesFromSet(small ? 6 : 8, four, cpu);
    ApplyYellowCardsToPlayer(4, four);
    // The set is filled afresh for the red cards, so a team drawn for yellow cards above can be
    // drawn again here.
    cpu.clear();
    GetCPUTeams(cpu);
    std::set<unsigned short> red;
    SelectFixedElesFromSet(small ? 2 : 3, red, cpu);
    ApplyRedCardsToPlayer(red);
}

void CLeagueRuler::ApplyYellowCardsToPlayer(int n, std::set<unsigned short>& teams) {
    for (unsigned short team : teams) {
        AddTeamYellowCards(team, n);
        ApplayYellowCardToPlayer(team, n);
    }
}

void CLeagueRuler::ApplyRedCardsToPlayer(std::set<unsigned short>& teams) {
    for (unsigned short team : teams) {
        AddTeamRedCards(team, 1);
        ApplayRedCardToPlayer(team, 1);
    }
}

int CLeagueRuler::GetWeather() {
    struct Band {
        unsigned lastEarly, lastMiddle;
        unsigned char early[2], middle[2], late[2];
    };
    static const Band kBands[] = {
        {12, 23, {70, 25}, {50, 40}, {60, 35}}, // 6
        {12, 23, {75, 25}, {50, 45}, {65, 35}}, // 7
        {12, 23, {75, 25}, {70, 30}, {70, 30}}, // 8
        {12, 23, {75, 25}, {65, 30}, {65, 35}}, // 9
        {10, 22, {70, 25}, {60, 25}, {60, 35}}, // 10
        {9, 19, {70, 25}, {60, 25}, {60, 35}},  // 11
        {12, 23, {60, 40}, {80, 20}, {65, 35}}, // 12
        {12, 23, {60, 40}, {70, 30}, {60, 40}}, // 13
        {12, 23, {60, 40}, {70, 30}, {60, 40}}, // 14
        {12, 23, {60, 40}, {70, 30}, {60, 40}}, // 15
        {12, 23, {75, 25}, {60, 30}, {60, 35}}, // 16
    };
    // Types outside the table get a fixed pair; the check also keeps the index below within the
    // eleven rows.
    if (m_clType < 6 || m_clType > 16)
        return GetWeatherRandom(75, 25);
    const Band& b = kBands[m_clType - 6];
    // The limits are inclusive and the round counts from 0. For type 10, rounds 0-10 use the early
    // pair, 11-22 the middle one and 23 onwards the late one.
    const unsigned char* pair = m_curRound <= b.lastEarly ? b.early : m_curRound <= b.lastMiddle ? b.middle : b.late;
    return GetWeatherRandom(pair[0], pair[1]);
}

std::vector<unsigned short>& CLeagueRuler::GetMyOpponentList() {
    // The list is built once per season and then reused; InitTeams, InitWithTrue and Load clear
    // it. It follows the schedule, so an opponent met home and away appears twice.
    if (!m_myOpponents.empty())
        return m_myOpponents;
    for (const std::vector<MatchResult>& round : m_rounds)
        for (const MatchResult& m : round) {
            if (m.home == m_myTeamId)
                m_myOpponents.push_back(m.away);
            else if (m.away == m_myTeamId)
                m_myOpponents.push_back(m.home);
        }
    return m_myOpponents;
}

std::vector<SeasonResultInfo> CLeagueRuler::GetResultInfos() {
    std::vector<SeasonResultInfo> out;
    // Checked before IsWin, so a grade B season yields no honours and its table is not sorted
    // here.
    if (m_gradeB)
        return out;
    auto honour = [&](int kind, uint16_t player) {
        SeasonResultInfo info;
        info.season = m_season;
        info.kind = kind;
        info.clType = m_clType;
        info.teamId = m_myTeamId;
        info.playerId = player;
        out.push_back(info);
    };
    // The title uses the competition type as its kind and names no player, while the individual
    // honours below have kinds of their own and name their holder.
    if (IsWin())
        honour(m_clType, kNoPlayer);
    if (!IsLastRound())
        return out;
    const int kinds[3] = {21, 22, 23};
    const uint16_t holders[3] = {GetGoldenBootPlayer(), GetAssistLeaderPlayer(), GetMVPPlayer()};
    // kinds and holders are matched by position; an honour without a holder is skipped.
    for (int i = 0; i < 3; ++i)
        if (holders[i] != kNoPlayer)
            honour(kinds[i], holders[i]);
    return out;
}

// ---------------------------------------------------------------------------------------------------
// End of season

int CLeagueRuler::GetGameRanked() {
    size_t n = m_teamSorted.size();
    // Starting at n covers a team without a row: it fails the tests for promotion and staying and
    // is treated like one of the last two. The places are read as the rows stand, so the table
    // must be sorted beforehand.
    size_t i = n;
    for (size_t k = 0; k < n; ++k)
        if (m_teamSorted[k].teamId == m_myTeamId) {
            i = k;
            break;
        }
    if (m_gradeB && i <= 1)
        return kPromoted;
    // True for all but the last two rows. With 20 rows, index 17 gives 19 < 20 and stays, while
    // index 18 gives 20 < 20 and falls through.
    if (i + 2 < n)
        return kStays;
    if (m_gradeB || !HasSecondDivision()) {
        // The outcome can be asked for during a season, but the career is only marked as over once
        // the last round is played.
        if (IsLastRound())
            m_gameOver = true;
        return kCareerEnds;
    }
    return kRelegated;
}

std::vector<unsigned short> CLeagueRuler::SeasonTeams() const {
    std::vector<unsigned short> teams;
    for (const TeamSortItem& row : m_teamSorted)
        teams.push_back(row.teamId);
    return teams;
}

std::vector<unsigned short> CLeagueRuler::OtherTeams() const {
    std::set<unsigned short> all;
    if (m_clType == 16) {
        for (unsigned short id = 0; id <= kLastNation; ++id)
            all.insert(id);
    } else {
        all = CTeamGroup::GetCLTypeGradeATeamSet(m_clType);
        all.merge(CTeamGroup::GetCLTypeGradeBTeamSet(m_clType));
    }
    // What remains comes out in ascending id order, and GetUpDownGradeItems relies on that when it
    // takes teams from the front or the back of this list.
    for (const TeamSortItem& row : m_teamSorted)
        all.erase(row.teamId);
    return {all.begin(), all.end()};
}

std::vector<GradeItem>& CLeagueRuler::GetUpDownGradeItems() {
    // Entries 0 and 1 are the pair going down, 2 and 3 the pair going up, whichever division the
    // user is in. One pair comes from the real table, which must be sorted, and the other is drawn
    // with made-up points, so a second call may name other teams.
    std::vector<GradeItem> items(4);
    std::vector<unsigned short> table = SeasonTeams();
    std::vector<unsigned short> other = OtherTeams();
    auto row = [&](size_t k) {
        GradeItem g;
        if (k < m_teamSorted.size()) {
            g.teamId = m_teamSorted[k].teamId;
            g.points = static_cast<uint16_t>(m_teamSorted[k].points);
        }
        return g;
    };
    size_t n = table.size();
    if (m_gradeB) {
        items[2] = row(0);
        items[3] = row(1);
        // Only positions from 14 on are shuffled, and the last two are then taken as the teams
        // coming down. With 20 others, those two come from the last six ids; with 14 or fewer, the
        // two highest ids are taken without a draw.
        if (other.size() > 14) {
            std::vector<unsigned short> tail(other.begin() + 14, other.end());
            ShuffleTeams(tail);
            std::copy(tail.begin(), tail.end(), other.begin() + 14);
        }
        if (other.size() >= 2) {
            items[0] = GradeItem{other[other.size() - 2], static_cast<uint16_t>(Math::Random(27, 32))};
            items[1] = GradeItem{other[other.size() - 1], static_cast<uint16_t>(Math::Random(22, 26))};
        }
    } else {
        if (n >= 2) {
            items[0] = row(n - 2);
            items[1] = row(n - 1);
        }
        if (HasSecondDivision() || m_clType == 16) {
            // The other division sends up two of its first four; type 16 two of the nations outside.
            size_t pool = m_clType == 16 ? other.size() : std::min<size_t>(4, other.size());
            std::vector<unsigned short> head(other.begin(), other.begin() + static_cast<long>(pool));
            ShuffleTeams(head);
            if (head.size() >= 2) {
                items[2] = GradeItem{head[0], static_cast<uint16_t>(Math::Random(41, 66))};
                items[3] = GradeItem{head[1], static_cast<uint16_t>(Math::Random(37, 40))};
            }
        } else {
            // No lower division and no other club: the last two keep their places.
            items[2] = items[0];
            items[3] = items[1];
        }
    }
    m_gradeItems = items;
    return m_gradeItems;
}

void CLeagueRuler::EnsureGradeItems() {
    // The four entries are drawn once and kept until StartSeason, so the teams that change
    // division are those already returned by GetUpDownGradeItems, not a new draw.
    if (m_gradeItems.size() != 4)
        GetUpDownGradeItems();
}

void CLeagueRuler::StartSeason(std::vector<unsigned short> teams) {
    // Passing through a set drops repeated ids, and the random order gives the next season a new
    // allotment of schedule positions.
    std::set<unsigned short> ids(teams.begin(), teams.end());
    std::vector<unsigned short> order = RandomOrder(ids);
    m_gradeItems.clear();
    // This picks the overload taking a list, which adds one to the season count and clears the
    // opponents of the old season.
    InitTeams(order, m_myTeamId, m_clType);
}

std::vector<unsigned short> CLeagueRuler::SeasonTeamsAfterChanges(int out, int in) {
    EnsureGradeItems();
    std::vector<unsigned short> teams = SeasonTeams();
    // Both removals come before the additions. When the two pairs are the same teams, adding first
    // would be skipped as a repeat and the removal would then drop them from the league.
    Remove(teams, m_gradeItems[static_cast<size_t>(out)].teamId);
    Remove(teams, m_gradeItems[static_cast<size_t>(out) + 1].teamId);
    Add(teams, m_gradeItems[static_cast<size_t>(in)].teamId);
    Add(teams, m_gradeItems[static_cast<size_t>(in) + 1].teamId);
    return teams;
}

// A team that stays in grade B loses the pair going up (2, 3) and gains the pair coming down (0,
// 1); in grade A it is the reverse.
void CLeagueRuler::SameGrade() { StartSeason(SeasonTeamsAfterChanges(m_gradeB ? 2 : 0, m_gradeB ? 0 : 2)); }

void CLeagueRuler::Upgrade() { ChangeDivision(false); }

void CLeagueRuler::Degrade() { ChangeDivision(true); }

void CLeagueRuler::ChangeDivision(bool down) {
    // A league with one division has nothing to move to, so the next season is started with
    // SameGrade instead.
    if (!HasSecondDivision())
        return SameGrade();
    // The division the user's team leaves, as it stands next season: grade B gains the two teams coming
    // down and loses the two going up; grade A loses the two going down and gains the two coming up.
    std::vector<unsigned short> left = SeasonTeamsAfterChanges(down ? 0 : 2, down ? 2 : 0);
    std::set<unsigned short> all = CTeamGroup::GetCLTypeGradeATeamSet(m_clType);
    all.merge(CTeamGroup::GetCLTypeGradeBTeamSet(m_clType));
    // The user's new division is whatever the old one does not hold: with 44 clubs in both ranges
    // and 20 in the division left behind, the other 24 play the next season.
    for (unsigned short id : left)
        all.erase(id);
    // The flag changes only after the team changes are worked out, because GetUpDownGradeItems
    // uses it to tell which division the current table belongs to.
    m_gradeB = down;
    StartSeason({all.begin(), all.end()});
}
