// The club-management career's record: construction, the start of a career with its club draws, the
// season end (verdict, division changes, the next season) and the save block. Used through CMasterLeague.
#include "career/MasterLeague.h"

#include "core/Assert.h"
#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "core/Stream.h"
#include "data/DataBase.h"
#include "data/MatchRulerBase.h"
#include "data/PickRandom.h"
#include "data/SaveFileLayout.h"
#include "data/TeamGroup.h"
#include "data/rulers/ChampionRuler.h"
#include "data/rulers/LeagueCupRuler.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Runs a club-management career on three rulers (league, league cup, champions' cup) that share
// the user's club id and the season records. Init draws 12 second-division and 20 first-division
// clubs; those 32 fill the league cup, and the user starts among the 12. At the season's end
// GetGameRanked gives the verdict, GetUpDownGradeItems picks the four clubs that change division,
// and BuildNextSeason exchanges them and restarts the rulers, undoing it all when the result would
// outgrow the save. That undo runs through Save and Load, so both must handle the same fields in
// the same order.
constexpr int kGradeAClubs = 20;
constexpr int kGradeBClubs = 12;
constexpr int kCupClubs = 32;
constexpr int kMasterLeagueLeagueCupType = 27;
constexpr int kMasterLeagueChampionsCupType = 1;

void MasterLeagueLogCareer(const std::string& text) { appDebugLog("CAREER", text.c_str()); }

// GetGradeBTeam has a branch for each type from 6 to 15; a type added here without a branch there
// would draw from an empty pool and be refused.
bool ValidLeagueType(int type) { return type >= 6 && type <= 15; }

bool MasterLeagueContains(const std::vector<uint16_t>& list, uint16_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Draws from the pool (PickARandomElementOfSet) onto out until it holds n, skipping the ids in skip;
// each drawn id leaves the pool.
void DrawWithoutRepeat(std::set<uint16_t>& pool, const std::vector<uint16_t>& skip, size_t n,
                       std::vector<uint16_t>& out) {
    // Ids to skip and ids already drawn leave the pool first, so a second call on the same out
    // list tops it up without duplicates: 17 clubs and n = 20 add three more.
    for (uint16_t id : skip)
        pool.erase(id);
    for (uint16_t id : out)
        pool.erase(id);
    // A pool that runs dry ends the draw early and leaves out shorter than n, so callers compare
    // its size with what they asked for.
    while (out.size() < n && !pool.empty()) {
        uint16_t id = PickARandomElementOfSet(pool);
        out.push_back(id);
        pool.erase(id);
    }
}

PlayerGoalAssist NewRecord(uint16_t id) {
    PlayerGoalAssist p;
    p.playerId = id;
    return p;
}

// Keeps the order of the rows, so for a league table the index is still the place.
std::vector<uint16_t> SortedIds(const std::vector<TeamSortItem>& rows) {
    std::vector<uint16_t> ids;
    for (const TeamSortItem& r : rows)
        ids.push_back(r.teamId);
    return ids;
}

} // namespace

// The base's m_leagueRuler is a plain pointer to the league ruler that m_pLeague owns, so it stays
// valid only while m_pLeague holds this same object.
CMasterLeague::CMasterLeague()
    : m_pLeague(std::make_unique<CLeagueRuler>()), m_pLeagueCupRuler(std::make_unique<CLeagueCupRuler>()),
      m_pChampionRuler(std::make_unique<CChampionRuler>()),
      m_saveRoom(SaveLayout::kRulerRegions[kType].room) {
    m_leagueRuler = m_pLeague.get();
    SetGradeB(true);
}

CMasterLeague::~CMasterLeague() = default;

// The flag and the calendar change together here; setting m_gradeB alone would leave the calendar
// on the other division's schedule.
void CMasterLeague::SetGradeB(bool gradeB) {
    m_gradeB = gradeB;
    gradeB ? m_calendar.SetGradeB() : m_calendar.SetGradeA();
}

void CMasterLeague::SetTimeType(int t) {
    CComposeMatchRuler::SetTimeType(t);
    for (int k = 0; k < 3; ++k)
        Ruler(k)->SetTimeType(t);
}

void CMasterLeague::SetDifficult(int d) {
    CComposeMatchRuler::SetDifficult(d);
    for (int k = 0; k < 3; ++k)
        Ruler(k)->SetDifficult(d);
}

void CMasterLeague::SetBallType(signed char b) {
    m_ballType = b;
    for (int k = 0; k < 3; ++k)
        Ruler(k)->SetBallType(b);
}

void CMasterLeague::SetAutoSave(bool on) {
    m_autoSave = on;
    for (int k = 0; k < 3; ++k)
        Ruler(k)->SetAutoSave(on);
}

// The loops over 0 to 2 in the setters, Save and Load use the result without a null test, so the
// three match types must cover exactly those values. Their order also decides the order of the
// ruler blocks in the save.
IMatchRuler* CMasterLeague::Ruler(int matchType) const {
    switch (matchType) {
    case CCalendar::MATCH_LEAGUE:
        return m_pLeague.get();
    case CCalendar::MATCH_LEAGUE_CUP:
        return m_pLeagueCupRuler.get();
    case CCalendar::MATCH_CHAMPIONS_CUP:
        return m_pChampionRuler.get();
    default:
        return nullptr;
    }
}

TeamSortItemEx& CMasterLeague::SeasonRecord() {
    // The current season is the newest record; a career always holds one.
    if (m_yearRecords.empty())
        m_yearRecords.push_back(TeamSortItemEx::Fresh(m_myTeamId));
    return m_yearRecords.back();
}

// Ranks are kept in a byte, so the -1 that GetRankingRound gives for a club outside a competition
// is stored as 255. Call it before the rulers are given new teams, or the finished season's places
// are lost.
void CMasterLeague::RefreshRanks(TeamSortItemEx& record) {
    record.leagueRank = static_cast<uint8_t>(m_pLeague->GetRankingRound(m_myTeamId));
    record.leagueCupRound = static_cast<uint8_t>(m_pLeagueCupRuler->GetRankingRound(m_myTeamId));
    record.championsCupRound = static_cast<uint8_t>(m_pChampionRuler->GetRankingRound(m_myTeamId));
}

// Starts the season's counts afresh from the club's present squad; the old list must already be
// copied to its season's place, as StartNextSeason does.
void CMasterLeague::ResetPlayerRecords() {
    std::vector<uint16_t> ids;
    CDataBase::GetTeamPlayIDs(m_myTeamId, ids);
    m_playerRecords.clear();
    for (uint16_t id : ids)
        m_playerRecords.push_back(NewRecord(id));
}

// ---------------------------------------------------------------------------------------------------
// Start of a career

void CMasterLeague::InitTeams(unsigned short team, int) {
    // The league type comes from the club itself; the second argument is ignored.
    Init(CTeamGroup::GetLeagueTypeFromeId(team), team);
}

// Fills out with exactly 12 clubs other than the user's, or returns false. Types 12 and 13 take
// the first 12 of a fixed list in its order; the other types draw at random and leave the undrawn
// clubs in m_spareGradeBTeams, which Init uses to fill a short first division.
bool CMasterLeague::GetGradeBTeam(int leagueType, unsigned short team, std::vector<uint16_t>& out) {
    out.clear();
    if (leagueType == 12 || leagueType == 13) {
        for (uint16_t id : CTeamGroup::GetCareerGradeBTeamList(leagueType))
            if (id != team && out.size() < kGradeBClubs)
                out.push_back(id);
        return out.size() == kGradeBClubs;
    }
    std::set<uint16_t> pool;
    if (leagueType >= 6 && leagueType <= 10) {
        pool = CTeamGroup::GetCLTypeGradeBTeamSet(leagueType);
    } else if (leagueType == 11 || leagueType == 15) {
        // Types 11 and 15 both draw from group 15: type 11 from its first 19 indexes, type 15 from
        // the whole group.
        int count = leagueType == 11 ? 19 : ITeamGroup::GetGroupMLCount(15);
        for (int n = 0; n < count; ++n)
            pool.insert(static_cast<uint16_t>(ITeamGroup::GetMLFlagIndex(15, n)));
    } else if (leagueType == 14) {
        for (uint16_t id : CTeamGroup::GetCareerGradeBTeamList(14))
            pool.insert(id);
    }
    DrawWithoutRepeat(pool, {team}, kGradeBClubs, out);
    m_spareGradeBTeams = std::move(pool);
    return out.size() == kGradeBClubs;
}

bool CMasterLeague::Init(int leagueType, unsigned short team) {
    if (!ValidLeagueType(leagueType) || team >= kTeamCount) {
        MasterLeagueLogCareer("no career for club " + std::to_string(team) + " of league type " +
                              std::to_string(leagueType));
        return false;
    }
    // The draws come first: a career that cannot be drawn leaves the object as it was.
    m_spareGradeBTeams.clear();
    std::vector<uint16_t> gradeB;
    if (!GetGradeBTeam(leagueType, team, gradeB)) {
        MasterLeagueLogCareer("league type " + std::to_string(leagueType) +
                              " has too few second-division clubs for a career");
        return false;
    }
    // The user's club takes one of the 12 places, so only 11 of the 12 drawn clubs join it; the
    // twelfth goes to the spares.
    std::vector<uint16_t> league = {team};
    league.insert(league.end(), gradeB.begin(), gradeB.begin() + (kGradeBClubs - 1));
    m_spareGradeBTeams.insert(gradeB.back());
    std::vector<uint16_t> gradeA;
    std::set<uint16_t> pool = CTeamGroup::GetCLTypeGradeATeamSet(leagueType);
    // Skipping the league's clubs keeps the two divisions apart, which the 32-club cup list below
    // relies on to be free of duplicates.
    DrawWithoutRepeat(pool, league, kGradeAClubs, gradeA);
    // Tops up a first division that its own pool could not fill. The draw removes what it takes,
    // so it works on a copy and m_spareGradeBTeams keeps its full set.
    std::set<uint16_t> spare = m_spareGradeBTeams;
    DrawWithoutRepeat(spare, league, kGradeAClubs, gradeA);
    if (gradeA.size() < kGradeAClubs) {
        MasterLeagueLogCareer("league type " + std::to_string(leagueType) +
                              " has too few first-division clubs for a career");
        return false;
    }

    // Words 22 to 43 start at 0 and all others at -1; Load gives the same -1 to the words an older
    // save does not hold.
    for (int i = 0; i < kStrategyWords; ++i)
        m_strategyItem[i] = i >= 22 && i < 44 ? 0 : -1;
    m_ratedMatchCount = 0;
    m_clType = leagueType;
    m_myTeamId = team;
    m_yearRecords.assign(1, TeamSortItemEx::Fresh(team));
    m_year = 0;
    m_money = kStartMoney;
    m_week = 0;
    m_matchDay = MATCH_DAY_FIRST;
    m_isGameOver = false;
    m_gradeItems.clear();

    // Without the shuffle the user's club would always be first in the list handed to the league.
    ShuffleTeams(league);
    m_pLeague->InitTeams(league, team, leagueType);
    SetGradeB(true);
    m_todoTransfers.clear();

    std::vector<uint16_t> all = gradeA;
    all.insert(all.end(), league.begin(), league.end());
    ShuffleTeams(all);
    m_pLeagueCupRuler->InitTeams(all, team, kMasterLeagueLeagueCupType);
    InitChampionTeams(false);

    ResetPlayerRecords();
    // One list per kept season, oldest first; the first season takes place 0 and the rest stay
    // empty until played.
    m_seasonPlayerRecords.assign(kKeptSeasons, {});
    m_seasonPlayerRecords[0] = m_playerRecords;
    TeamSortItemEx& record = SeasonRecord();
    record.gradeB = 1;
    record.leagueType = leagueType;
    // The ranks are read from the rulers, so this has to follow all three InitTeams calls.
    RefreshRanks(record);
    m_transferResults.clear();
    m_inChampionsCup = false;
    return true;
}

// Builds a field of up to 32 clubs, four for each league type from 6 to 13. The user's club can
// enter only through the top four of a finished 20-club season; in the random picks it is left
// out. After a season this must run before the league gets its new teams, because it reads the old
// table.
void CMasterLeague::InitChampionTeams(bool afterSeason) {
    std::vector<uint16_t> field;
    const int userLeague = CTeamGroup::GetLeagueTypeFromeId(m_myTeamId);
    const std::vector<TeamSortItem>& table = m_pLeague->GetTeamSorted();
    // The top four of a grade-A season may hold clubs of another country's group (the careers' second
    // divisions of types 12 and 13 are foreign): those are not drawn again for their own country.
    std::vector<uint16_t> top;
    // The table's size tells which division was played; m_gradeB cannot, since BuildNextSeason has
    // already set it for the coming season.
    if (afterSeason && userLeague >= 6 && userLeague <= 13 && table.size() == kGradeAClubs)
        for (size_t i = 0; i < 4; ++i)
            top.push_back(table[i].teamId);
    for (int type = 6; type <= 13; ++type) {
        if (type == userLeague && !top.empty()) {
            field.insert(field.end(), top.begin(), top.end());
            continue;
        }
        std::vector<uint16_t> clubs;
        const int group = ITeamGroup::LeagueType2GroupIndex(type);
        const int first = ITeamGroup::GetGroupMLStart(group), count = ITeamGroup::GetGroupMLCount(group);
        // Looks at the group's first six clubs and goes further only while fewer than four are
        // usable. If two of the six are skipped, the remaining four are enough and the loop stops.
        for (int n = 0; n < count && (n < 6 || clubs.size() < 4); ++n) {
            const uint16_t id = static_cast<uint16_t>(first + n);
            if (id != m_myTeamId && !MasterLeagueContains(top, id))
                clubs.push_back(id);
        }
        // Drops random clubs until four remain; with six candidates the first call gets 5, the
        // last valid index.
        while (clubs.size() > 4)
            clubs.erase(clubs.begin() + Math::Random(static_cast<int>(clubs.size()) - 1));
        field.insert(field.end(), clubs.begin(), clubs.end());
    }
    m_pChampionRuler->InitTeams(field, m_myTeamId, kMasterLeagueChampionsCupType);
}

// ---------------------------------------------------------------------------------------------------
// Season end

int CMasterLeague::GetGameRanked() {
    m_pLeague->SortTeamScore();
    const std::vector<TeamSortItem>& table = m_pLeague->GetTeamSorted();
    const int n = static_cast<int>(table.size());
    // A club missing from the table keeps p = n and so counts among the last two.
    int p = n;
    for (int i = 0; i < n; ++i)
        if (table[static_cast<size_t>(i)].teamId == m_myTeamId) {
            p = i;
            break;
        }
    if (m_gradeB && p <= 1)
        return kPromotion;
    if (m_gradeB && p >= n - 2) {
        m_isGameOver = true;
        return kGameOver;
    }
    if (!m_gradeB && p >= n - 2)
        return kRelegation;
    return kSameGrade;
}

// Entries 0 and 1 are the clubs going down, 2 and 3 those coming up. The user's division supplies
// real places and points; the other one has no table here, so its clubs and points are drawn at
// random. The result stays in m_gradeItems, so that the clubs reported are the ones
// SwitchGradeABTeams moves. With too few clubs the four entries stay zero.
std::vector<GradeItem>* CMasterLeague::GetUpDownGradeItems() {
    m_gradeItems.assign(4, GradeItem{0, 0});
    m_pLeague->SortTeamScore();
    const std::vector<TeamSortItem>& table = m_pLeague->GetTeamSorted();
    std::vector<uint16_t> league = SortedIds(table);
    std::vector<uint16_t> other;
    // The division the user is not in is whatever the league cup holds beyond the league: 32 - 12
    // = 20 clubs, or 32 - 20 = 12.
    for (const TeamSortItem& r : m_pLeagueCupRuler->GetTeamSorted())
        if (!MasterLeagueContains(league, r.teamId))
            other.push_back(r.teamId);
    std::sort(other.begin(), other.end());
    auto points = [&](size_t place) { return static_cast<uint16_t>(table[place].points); };
    if (league.size() == kGradeBClubs) {
        if (other.size() < kGradeAClubs)
            return &m_gradeItems;
        // Only the six highest ids, at 14 to 19, are shuffled, so the two relegated clubs at 18
        // and 19 come from those six.
        std::vector<uint16_t> tail(other.begin() + 14, other.end());
        ShuffleTeams(tail);
        std::copy(tail.begin(), tail.end(), other.begin() + 14);
        m_gradeItems[0] = GradeItem{other[18], static_cast<uint16_t>(Math::Random(27, 32))};
        m_gradeItems[1] = GradeItem{other[19], static_cast<uint16_t>(Math::Random(22, 26))};
        m_gradeItems[2] = GradeItem{table[0].teamId, points(0)};
        m_gradeItems[3] = GradeItem{table[1].teamId, points(1)};
    } else {
        if (table.size() < kGradeAClubs || other.size() < 4)
            return &m_gradeItems;
        m_gradeItems[0] = GradeItem{table[18].teamId, points(18)};
        m_gradeItems[1] = GradeItem{table[19].teamId, points(19)};
        // The two promoted clubs come from the four lowest ids of the second division.
        std::vector<uint16_t> head(other.begin(), other.begin() + 4);
        ShuffleTeams(head);
        m_gradeItems[2] = GradeItem{head[0], static_cast<uint16_t>(Math::Random(41, 66))};
        m_gradeItems[3] = GradeItem{head[1], static_cast<uint16_t>(Math::Random(37, 40))};
    }
    return &m_gradeItems;
}

// Fills all with every cup club and league with the division the user plays next. Both are read
// from the rulers' old state, so neither the league nor the cup may be restarted before this.
void CMasterLeague::SwitchGradeABTeams(std::vector<uint16_t>& all, std::vector<uint16_t>& league) {
    // Draws the movers only if none are kept; a new draw would name other clubs than those already
    // given out.
    if (m_gradeItems.size() < 4)
        GetUpDownGradeItems();
    const std::vector<uint16_t> table = SortedIds(m_pLeague->GetTeamSorted());
    const bool wasGradeB = table.size() == kGradeBClubs;
    // From a second-division table the promoted pair (2, 3) leaves and the relegated pair (0, 1)
    // enters; from a first-division table it is the reverse. Either way the size stays the same:
    // 12 - 2 + 2 = 12.
    const size_t out = wasGradeB ? 2 : 0, in = wasGradeB ? 0 : 2;
    for (uint16_t id : table)
        if (id != m_gradeItems[out].teamId && id != m_gradeItems[out + 1].teamId)
            league.push_back(id);
    for (size_t k = in; k < in + 2; ++k)
        if (!MasterLeagueContains(league, m_gradeItems[k].teamId))
            league.push_back(m_gradeItems[k].teamId);
    std::vector<uint16_t> other;
    for (const TeamSortItem& r : m_pLeagueCupRuler->GetTeamSorted()) {
        all.push_back(r.teamId);
        if (!MasterLeagueContains(league, r.teamId))
            other.push_back(r.teamId);
    }
    // The list ends as the division the user plays next season.
    if (!MasterLeagueContains(league, m_myTeamId))
        std::swap(league, other);
}

namespace {

// Larger than any block the career writes (the save's room for it is 43,515 bytes).
constexpr int kBlockScratch = 1 << 17;

} // namespace

// Measures by a real full save, so it cannot drift from what Save writes. A save that overruns the
// scratch buffer reports one byte more than the buffer holds.
int CMasterLeague::BlockSize() {
    std::vector<uint8_t> scratch(kBlockScratch);
    CMemoryStream s(scratch.data(), kBlockScratch);
    Save(s, false);
    return s.RanShort() ? kBlockScratch + 1 : s.GetPosition();
}

// Returns false, with the finished season loaded back, when the new state would exceed the save's
// room; a size equal to the room still fits. The gradeB passed in must agree with the verdict,
// since the clubs are moved by the table and not by this flag.
bool CMasterLeague::BuildNextSeason(bool gradeB) {
    // The finished season is kept as its block: a next season that does not fit is undone from it.
    std::vector<uint8_t> finished(kBlockScratch);
    CMemoryStream kept(finished.data(), kBlockScratch);
    // Saved before SetGradeB, so that the undo also brings back the old division flag.
    Save(kept, false);
    const int keptSize = kept.GetPosition();
    SetGradeB(gradeB);
    StartNextSeason();
    const int size = BlockSize();
    if (size <= m_saveRoom)
        return true;
    MasterLeagueLogCareer("the next season is not started: its state would need " + std::to_string(size) +
                          " of the save's " + std::to_string(m_saveRoom) + " bytes; the finished season is kept");
    CMemoryStream back(finished.data(), keptSize);
    const bool restored = Load(back, false, false);
    ELEVEN_ASSERT(restored, "the finished season reads back from its own block");
    static_cast<void>(restored);
    return false;
}

void CMasterLeague::StartNextSeason() {
    m_ratedMatchCount = 0;
    // Taken while m_year is still the finished season; the index of that season's player list is
    // counted from it.
    const int first = FirstKeptSeason();
    TeamSortItemEx next = TeamSortItemEx::Fresh(m_myTeamId);
    next.gradeB = m_gradeB ? 1 : 0;
    next.leagueType = SeasonRecord().leagueType;
    // Fixes the finished season's final ranks while its record is still the newest and the rulers
    // still hold its results; after the push below, SeasonRecord means the new season.
    RefreshRanks(SeasonRecord());
    const size_t finished = static_cast<size_t>(m_year - first);
    if (finished < m_seasonPlayerRecords.size())
        m_seasonPlayerRecords[finished] = m_playerRecords;
    m_yearRecords.push_back(next);
    // A season beyond the twentieth: the oldest season's records make way.
    if (m_year + 1 > kKeptSeasons - 1) {
        if (m_yearRecords.size() > kKeptSeasons)
            m_yearRecords.erase(m_yearRecords.begin());
        m_seasonPlayerRecords.erase(m_seasonPlayerRecords.begin());
        m_seasonPlayerRecords.emplace_back();
    }

    // The order matters: the champions' field and the division change both read the finished
    // league table, which InitTeams then replaces.
    InitChampionTeams(true);
    std::vector<uint16_t> all, league;
    SwitchGradeABTeams(all, league);
    m_pLeague->InitTeams(league, m_myTeamId, m_clType);
    ShuffleTeams(all);
    m_pLeagueCupRuler->InitTeams(all, m_myTeamId, kMasterLeagueLeagueCupType);

    m_week = 0;
    m_matchDay = MATCH_DAY_FIRST;
    m_gradeItems.clear();
    m_year += 1;
    m_inChampionsCup = m_pChampionRuler->GetRankingRound(m_myTeamId) != -1;
    ResetPlayerRecords();
    m_seasonPlayerRecords.resize(kKeptSeasons);
    // Uses the increased m_year, so the fresh squad list lands in the new season's place and not
    // over the finished one.
    m_seasonPlayerRecords[static_cast<size_t>(m_year - FirstKeptSeason())] = m_playerRecords;
    RefreshRanks(SeasonRecord());
}

// ---------------------------------------------------------------------------------------------------
// Save block
//
//   0     1    league type                     22   1    ball type
//   1     8    date: int32 week, int32 day     23   1    auto-save flag
//   9     2    club id, BE                     24   1    rated matches, at most 127
//   11    1    grade-B flag                    25   1    game-over flag
//   12    1    time type                       26   296  strategy record (176 in the older layout)
//   13    1    difficulty                      322       league, league cup, champions' cup blocks
//   14    4    money, BE                       then, unless onlyHead:
//   18    4    season index, BE                4 n (0-30, BE), n x 13 squad records, 10 x 2 queue
//                                              (0xFFFF unused), 20 x 50 year records (team 0xFFFF
//                                              unused), 20 x 30 x 13 season lists (player 0xFFFF unused)
// Records are written field by field, little-endian; the seasons' places are the kept seasons, oldest
// first.

using CareerCommon::ReadRecord;
using CareerCommon::WriteRecord;

// The tail after the ruler blocks has fixed places apart from the squad list: 8,824 bytes with no
// squad records and 9,214 with 30, taking the sizes above. Unused places are written as blanks so
// that Load can read fixed counts.
void CMasterLeague::Save(CStream& s, bool onlyHead) {
    s.WriteByte(m_clType);
    int32_t date[2] = {m_week, m_matchDay};
    s.Write(date, sizeof(date));
    s.WriteShortBE(m_myTeamId);
    s.WriteByte(m_gradeB ? 1 : 0);
    s.WriteByte(m_timeType);
    s.WriteByte(m_difficult);
    s.WriteIntBE(m_money);
    s.WriteIntBE(m_year);
    s.WriteByte(m_ballType);
    s.WriteByte(m_autoSave ? 1 : 0);
    // Load reads this as a signed byte, hence the limit of 127.
    s.WriteByte(std::min<int>(m_ratedMatchCount, 127));
    s.WriteByte(m_isGameOver ? 1 : 0);
    s.Write(m_strategyItem, sizeof(m_strategyItem));
    for (int k = 0; k < 3; ++k)
        Ruler(k)->Save(s, onlyHead);
    if (onlyHead)
        return;

    const size_t n = std::min<size_t>(m_playerRecords.size(), kSquadLimit);
    s.WriteIntBE(static_cast<int>(n));
    for (size_t i = 0; i < n; ++i)
        WriteRecord(s, m_playerRecords[i]);
    for (size_t i = 0; i < kQueuePlaces; ++i)
        s.WriteShortLE(i < m_todoTransfers.size() ? m_todoTransfers[i] : kNoPlayer);
    for (size_t i = 0; i < kKeptSeasons; ++i) {
        TeamSortItemEx r = i < m_yearRecords.size() ? m_yearRecords[i] : TeamSortItemEx::Fresh(kNoTeam);
        // Cleared in the copy only, so leftover values in these fields never reach the block.
        r.row.unused0 = 0;
        r.row.unused1 = 0;
        WriteRecord(s, r);
    }
    for (size_t k = 0; k < kKeptSeasons; ++k) {
        const std::vector<PlayerGoalAssist>* list = k < m_seasonPlayerRecords.size() ? &m_seasonPlayerRecords[k] : nullptr;
        for (size_t i = 0; i < kSquadLimit; ++i)
            WriteRecord(s, list && i < list->size() ? (*list)[i] : PlayerGoalAssist{});
    }
}

// Reads the fixed head into locals and checks it before touching any member, so an out-of-range
// head changes nothing. A failure after that returns false with members already overwritten.
bool CMasterLeague::Load(CStream& s, bool onlyHead, bool oldFormat) {
    const int leagueType = s.ReadByte();
    int32_t date[2] = {0, 0};
    s.Read(date, sizeof(date));
    const int team = s.ReadUShortBE();
    const bool gradeB = s.ReadUByte() != 0;
    const int timeType = s.ReadByte();
    const int difficulty = s.ReadByte();
    const int money = s.ReadIntBE();
    const int season = s.ReadIntBE();
    const int ball = s.ReadByte();
    const bool autoSave = s.ReadUByte() != 0;
    const int rated = s.ReadByte();
    const bool gameOver = s.ReadUByte() != 0;
    if (!ValidLeagueType(leagueType) || team >= kTeamCount || season < 0 || date[0] < 0 ||
        date[0] >= CCalendar::kWeeks || date[1] < 0 || date[1] >= CCalendar::kDays) {
        MasterLeagueLogCareer("career state: league type " + std::to_string(leagueType) + ", club " +
                              std::to_string(team) + ", season " + std::to_string(season) + " or date " +
                              std::to_string(date[0]) + "/" + std::to_string(date[1]) + " out of range");
        return false;
    }
    m_clType = leagueType;
    m_week = date[0];
    m_matchDay = date[1];
    m_myTeamId = static_cast<uint16_t>(team);
    SetGradeB(gradeB);
    m_timeType = timeType;
    m_difficult = difficulty;
    m_money = money;
    m_year = season;
    m_ballType = static_cast<int8_t>(ball);
    // For example, a stored 200 reads as -56, and -56 + 256 gives 200 again.
    m_autoSave = autoSave;
    // Older files kept a count above 127 as a negative byte.
    m_ratedMatchCount = static_cast<uint16_t>(rated < 0 ? rated + 256 : rated);
    m_isGameOver = gameOver;
    // The older layout holds 44 words, or 176 bytes; reading more would eat into the league's
    // block.
    const int words = oldFormat ? 44 : kStrategyWords;
    s.Read(m_strategyItem, words * 4);
    for (int i = words; i < kStrategyWords; ++i)
        m_strategyItem[i] = -1;
    for (int k = 0; k < 3; ++k)
        if (!Ruler(k)->Load(s, onlyHead, oldFormat))
            return false;
    if (onlyHead)
        return !s.RanShort();

    const int n = s.ReadIntBE();
    // The count sizes the list and the reads that follow, so it is checked first.
    if (n < 0 || n > kSquadLimit) {
        MasterLeagueLogCareer("career state: " + std::to_string(n) + " squad records");
        return false;
    }
    m_playerRecords.assign(static_cast<size_t>(n), PlayerGoalAssist{});
    for (PlayerGoalAssist& p : m_playerRecords)
        p = ReadRecord<PlayerGoalAssist>(s);
    m_todoTransfers.clear();
    for (int i = 0; i < kQueuePlaces; ++i) {
        uint16_t id = static_cast<uint16_t>(s.ReadUShortLE());
        // Empty places and repeated ids are dropped, so the queue closes up and holds each player
        // once.
        if (id != kNoPlayer && !IsInTodoTransfer(id))
            m_todoTransfers.push_back(id);
    }
    // Number of seasons the career should have records for, the current one included: season index
    // 3 with first kept season 0 gives 4.
    const size_t kept = static_cast<size_t>(m_year - FirstKeptSeason() + 1);
    m_yearRecords.clear();
    // All the places are read even when a record is discarded, otherwise the season lists after
    // them would be read from the wrong position.
    for (int i = 0; i < kKeptSeasons; ++i) {
        TeamSortItemEx r = ReadRecord<TeamSortItemEx>(s);
        if (r.row.teamId != kNoTeam && m_yearRecords.size() < kept)
            m_yearRecords.push_back(r);
    }
    // Seasons whose records are missing get fresh ones.
    while (m_yearRecords.size() < kept) {
        TeamSortItemEx r = TeamSortItemEx::Fresh(m_myTeamId);
        r.leagueType = m_clType;
        m_yearRecords.push_back(r);
    }
    m_seasonPlayerRecords.assign(kKeptSeasons, {});
    // Each list comes back with all its 30 places, blanks included, so readers must skip entries
    // without a player.
    for (std::vector<PlayerGoalAssist>& list : m_seasonPlayerRecords)
        for (int i = 0; i < kSquadLimit; ++i)
            list.push_back(ReadRecord<PlayerGoalAssist>(s));
    m_transferResults.clear();
    m_gradeItems.clear();
    // Not stored in the block; it follows from the champions' cup ruler, which was loaded above.
    m_inChampionsCup = m_pChampionRuler->GetRankingRound(m_myTeamId) != -1;
    // One test at the end covers all the reads since the squad count, so the loops above need none
    // of their own.
    if (s.RanShort()) {
        MasterLeagueLogCareer("career state: the block ends early");
        return false;
    }
    return true;
}
