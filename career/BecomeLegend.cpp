// The single-player career's record: construction, settings, the first season's team draws and Init.
// Used through CBecomeLegend.
#include "career/BecomeLegend.h"

#include "core/PlatformServices.h"
#include "data/DataBase.h"
#include "data/MatchRulerBase.h"
#include "data/PickRandom.h"
#include "data/TeamGroup.h"
#include "data/rulers/ChampionRuler.h"
#include "data/rulers/CupRuler.h"
#include "data/rulers/FriendlyRuler.h"
#include "data/rulers/LeagueCupRuler.h"
#include "data/rulers/LeagueRuler.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kLeagueCupType = 27;
constexpr int kChampionsCupType = 1;
constexpr int kNationalCupType = 0;
// Together with the four clubs per league this makes the 32-club field: the loop in
// InitChampionTeams skips two of the ten types 6-15.
constexpr int kChampionLeagues = 8;
constexpr int kChampionClubsPerLeague = 4;
// Six candidates leave at least five once the hero's club is passed over, so the draw can still
// come down to four.
constexpr int kChampionCandidates = 6;
// The other clubs (team group 15) that fill the leagues without a second division of their own.
constexpr uint16_t kOtherClubsFirst = 377, kOtherClubsLast = 405;

void LogCareer(const std::string& text) { appDebugLog("CAREER", text.c_str()); }

bool Contains(const std::vector<unsigned short>& list, unsigned short id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Both ends count, so the set holds 29 clubs, 377 to 405.
std::set<unsigned short> OtherClubs() {
    std::set<unsigned short> ids;
    for (unsigned id = kOtherClubsFirst; id <= kOtherClubsLast; ++id)
        ids.insert(static_cast<unsigned short>(id));
    return ids;
}

std::set<unsigned short> ToSet(const std::vector<uint16_t>& list) { return {list.begin(), list.end()}; }

// The pool a league choice fills up its short first division from and draws its second division from;
// empty for the choices whose division is full and whose second division is their type's.
std::set<unsigned short> SparePool(int choice) {
    // A choice is the league type minus one, which is why choice 9 reads the list of type 10 and
    // choice 13 that of type 14.
    switch (choice) {
    case 9:
        return CTeamGroup::GetCLTypeGradeBTeamSet(10);
    case 10:
    case 14:
        return OtherClubs();
    case 13:
        return ToSet(CTeamGroup::GetCareerGradeBTeamList(14));
    default:
        return {};
    }
}

// Draws ids from the pool (PickARandomElementOfSet) onto out until it holds n; ids already in out
// leave the pool first and each drawn id leaves it. False when the pool runs dry first.
bool DrawUntil(std::set<unsigned short>& pool, size_t n, std::vector<unsigned short>& out) {
    // Without this a club already placed could be drawn a second time. The caller's pool is
    // changed as well, since it comes in by reference.
    for (unsigned short id : out)
        pool.erase(id);
    while (out.size() < n && !pool.empty()) {
        unsigned short id = PickARandomElementOfSet(pool);
        out.push_back(id);
        pool.erase(id);
    }
    // On false, out keeps the ids drawn so far. A list that already held n or more ids draws
    // nothing and gives true.
    return out.size() >= n;
}

} // namespace

CBecomeLegend::CBecomeLegend()
    : m_pLeague(std::make_unique<CLeagueRuler>()), m_pLeagueCup(std::make_unique<CLeagueCupRuler>()),
      m_pChampions(std::make_unique<CChampionRuler>()), m_pFriendlies(std::make_unique<CFriendlyRuler>()),
      m_pNationalCup(std::make_unique<CCupRuler>()) {
    // A plain pointer to the ruler that m_pLeague owns. Code that replaces m_pLeague has to set it
    // again, or it dangles.
    m_leagueRuler = m_pLeague.get();
    m_pNationalCup->SetHas3rd(true);
    m_calendar.SetGradeA();
}

// Defined here because the header only forward-declares the rulers, and unique_ptr needs their
// complete types to delete them.
CBecomeLegend::~CBecomeLegend() = default;

// Ownership stays with the members. The setters below use the result without a null check, so
// their loops may name only match types that have a case here.
IMatchRuler* CBecomeLegend::Ruler(int matchType) const {
    switch (matchType) {
    case CCalendar::MATCH_LEAGUE:
        return m_pLeague.get();
    case CCalendar::MATCH_LEAGUE_CUP:
        return m_pLeagueCup.get();
    case CCalendar::MATCH_CHAMPIONS_CUP:
        return m_pChampions.get();
    case CCalendar::MATCH_FRIENDLY:
        return m_pFriendlies.get();
    case CCalendar::MATCH_NATIONAL_CUP:
        return m_pNationalCup.get();
    default:
        return nullptr;
    }
}

void CBecomeLegend::SetTimeType(int t) {
    CComposeMatchRuler::SetTimeType(t);
    // Counts through the enum, so the values from MATCH_LEAGUE to MATCH_CHAMPIONS_CUP must be
    // consecutive and each have a ruler.
    for (int k = CCalendar::MATCH_LEAGUE; k <= CCalendar::MATCH_CHAMPIONS_CUP; ++k)
        Ruler(k)->SetTimeType(t);
}

void CBecomeLegend::SetDifficult(int d) {
    CComposeMatchRuler::SetDifficult(d);
    for (int k = CCalendar::MATCH_LEAGUE; k <= CCalendar::MATCH_CHAMPIONS_CUP; ++k)
        Ruler(k)->SetDifficult(d);
}

void CBecomeLegend::SetBallType(signed char b) {
    m_ballType = b;
    // Match types given as numbers; type 3 gets no call here or in SetAutoSave, unlike a loop over
    // the whole range.
    for (int k : {0, 1, 2, 4})
        Ruler(k)->SetBallType(b);
}

void CBecomeLegend::SetAutoSave(bool on) {
    m_autoSave = on;
    for (int k : {0, 1, 2, 4})
        Ruler(k)->SetAutoSave(on);
}

void CBecomeLegend::RegistPlayerOtherInfo(uint8_t look1, uint8_t look2, uint8_t look3, uint8_t look4,
                                          uint16_t position, uint8_t look5, uint8_t look6, uint8_t look7,
                                          uint8_t look8) {
    m_hero.RegistPlayerOtherInfo(look1, look2, look3, look4, position, look5, look6, look7, look8);
    m_hero.ClearTemplate();
}

void CBecomeLegend::ClearNationalFlags() {
    m_hero.SetNationalMember(false);
    // The first argument selects the national side and the second is the flag, so his place in the
    // club's lineup is untouched.
    m_hero.SetStarter(true, false);
}

// ---------------------------------------------------------------------------------------------------
// The first season's clubs

bool CBecomeLegend::GetGradeATeam(int choice, std::vector<unsigned short>& a) {
    // The club goes in before the draw so that it is sure of a place. m_clubTeamId must therefore
    // be set already, as Init does.
    a.assign(1, m_clubTeamId);
    const int first = ITeamGroup::GetGradeAGroupStart(choice), count = ITeamGroup::GetGradeAGroupCount(choice);
    std::vector<unsigned short> group;
    for (int n = 0; n < count; ++n)
        group.push_back(static_cast<unsigned short>(first + n));
    // The order decides who gets in when the group has more clubs than places: after the hero's
    // club, the first 19 others are taken.
    ShuffleTeams(group);
    for (unsigned short id : group)
        if (a.size() < kLeagueClubs && !Contains(a, id))
            a.push_back(id);
    // A group of 18 that includes the club leaves two places to the spare pool. For a choice
    // without a pool the list stays short and the result is false.
    if (a.size() < kLeagueClubs) {
        std::set<unsigned short> pool = SparePool(choice);
        DrawUntil(pool, kLeagueClubs, a);
    }
    return a.size() == kLeagueClubs;
}

bool CBecomeLegend::GetGradeBTeam(int leagueType, std::vector<unsigned short>& b) {
    b.clear();
    // These two types have a fixed list rather than a draw, and it must give exactly twelve clubs
    // after the hero's club is left out.
    if (leagueType == 12 || leagueType == 13) {
        for (uint16_t id : CTeamGroup::GetCareerGradeBTeamList(leagueType))
            if (id != m_clubTeamId)
                b.push_back(id);
        return b.size() == kGradeBClubs;
    }
    // Types 10, 11, 14 and 15 are refused here; GetGradeABTeamsAtOnce draws their second division
    // from the spare pool instead.
    if (leagueType < 6 || leagueType > 9)
        return false;
    std::set<unsigned short> pool = CTeamGroup::GetCLTypeGradeBTeamSet(leagueType);
    pool.erase(m_clubTeamId);
    return DrawUntil(pool, kGradeBClubs, b);
}

bool CBecomeLegend::GetGradeABTeamsAtOnce(int choice, std::vector<unsigned short>& a, std::vector<unsigned short>& b) {
    if (!GetGradeATeam(choice, a))
        return false;
    std::set<unsigned short> pool = SparePool(choice);
    // The pool is empty for choices 5-8, 11 and 12, which are types 6-9, 12 and 13: just the types
    // GetGradeBTeam accepts.
    if (pool.empty())
        return GetGradeBTeam(choice + 1, b);
    b.clear();
    // SparePool builds a full set on each call, so the clubs that filled up the first division are
    // in it again and must go, or one club would play in both. DrawUntil can't see them, as b
    // starts empty. Of the 29 other clubs, twelve remain as long as the first division took no
    // more than 17.
    for (unsigned short id : a)
        pool.erase(id);
    return DrawUntil(pool, kGradeBClubs, b);
}

// No league has type -1, so all eight leagues are drawn from their candidates.
void CBecomeLegend::InitFirstYearChampionTeams() { InitChampionTeams(-1, {}); }

void CBecomeLegend::InitChampionTeams(int endedLeague, const std::vector<unsigned short>& endedTable) {
    // Init must have stored the new league type and club before this runs, as both steer the
    // selection.
    const int h = m_clType;
    std::vector<unsigned short> list;
    // Eight of the ten leagues: of the three American ones (types 12-14) only the club's own takes part,
    // or type 12 for a club of another league.
    for (int t = 6; t <= 15; ++t) {
        if ((h == 14 && (t == 12 || t == 13)) || (h == 13 && (t == 12 || t == 14)) ||
            (h != 13 && h != 14 && (t == 13 || t == 14)))
            continue;
        // A table of any other length is not used; that league is then drawn like the rest.
        if (t == endedLeague && endedTable.size() == kLeagueClubs) {
            // The league just ended sends its first four; the club takes the fourth place when it
            // plays there again and finished lower.
            std::vector<unsigned short> top(endedTable.begin(), endedTable.begin() + kChampionClubsPerLeague);
            if (t == h && !Contains(top, m_clubTeamId))
                top.back() = m_clubTeamId;
            list.insert(list.end(), top.begin(), top.end());
            continue;
        }
        // Candidates are the six consecutive ids from the start of the league's group. The hero's
        // club is passed over in each league, so the step that puts it into its own league can't
        // enter it twice.
        const int start = ITeamGroup::GetGroupMLStart(ITeamGroup::LeagueType2GroupIndex(t));
        std::vector<unsigned short> clubs;
        for (int n = 0; n < kChampionCandidates; ++n)
            if (static_cast<unsigned short>(start + n) != m_clubTeamId)
                clubs.push_back(static_cast<unsigned short>(start + n));
        // Drops random clubs until four are left: two of six, or one of five when the hero's club
        // was among the candidates.
        while (clubs.size() > kChampionClubsPerLeague)
            clubs.erase(clubs.begin() + Math::Random(static_cast<int>(clubs.size()) - 1));
        if (t == h)
            clubs.back() = m_clubTeamId;
        list.insert(list.end(), clubs.begin(), clubs.end());
    }
    // Entry i sits in pot i / 8; group g takes entry g of every pot, so its four come from four leagues.
    std::vector<unsigned short> field;
    // 32 entries give eight groups, which is also the size of a pot.
    const size_t groups = list.size() / kChampionClubsPerLeague;
    for (size_t g = 0; g < groups; ++g) {
        std::vector<unsigned short> group;
        // The list holds four entries per league in a row, so a step of eight moves on two
        // leagues. Group 5 takes entries 5, 13, 21 and 29, from the second, fourth, sixth and
        // eighth league of the list. A change to the order or the block size would break this
        // separation.
        for (size_t pot = 0; pot < kChampionClubsPerLeague; ++pot)
            group.push_back(list[g + pot * groups]);
        // Changes only the order inside the group, never who is in it.
        ShuffleTeams(group);
        field.insert(field.end(), group.begin(), group.end());
    }
    m_pChampions->InitTeams(field, m_clubTeamId, kChampionsCupType);
}

void CBecomeLegend::InitNationalTeams(int leagueType) {
    std::set<unsigned short> nations;
    for (unsigned short id = 0; id < kNationCount; ++id)
        nations.insert(id);
    // His own nation must leave the pool before the draw, since it is added afterwards as the
    // ninth team.
    nations.erase(m_nationalTeamId);
    std::vector<unsigned short> friendlies;
    // The result needs no check: at least 73 nations are left for eight places.
    DrawUntil(nations, kFriendlyOpponents, friendlies);
    friendlies.push_back(m_nationalTeamId);
    m_pFriendlies->InitTeams(friendlies, m_nationalTeamId, leagueType);
    m_pNationalCup->InitTeams(m_nationalTeamId, kNationalCupType);
}

std::vector<PlayerGoalAssist> CBecomeLegend::SeasonSlotList(const std::vector<PlayerGoalAssist>& list) {
    std::vector<PlayerGoalAssist> kept = list;
    while (kept.size() > kSquadSlots) {
        // A full national squad with the hero appended: the last of the others makes way.
        auto last = std::find_if(kept.rbegin(), kept.rend(),
                                 [](const PlayerGoalAssist& p) { return p.playerId != kCreatedPlayerId; });
        // Only entries of the hero are left, so the list stays longer than the limit rather than
        // losing him.
        if (last == kept.rend())
            break;
        LogCareer("a season's player list of " + std::to_string(kept.size()) + " entries keeps " +
                  std::to_string(kSquadSlots) + ": player " + std::to_string(last->playerId) + " left out");
        // A reverse iterator's base() points one past its element, so next(last).base() is the
        // element itself. Erasing invalidates last, hence the new search on each pass.
        kept.erase(std::next(last).base());
    }
    return kept;
}

std::vector<PlayerGoalAssist> CBecomeLegend::FreshPlayers(int team) {
    std::vector<uint16_t> ids;
    CDataBase::GetTeamPlayIDs(team, ids);
    std::vector<PlayerGoalAssist> list;
    for (uint16_t id : ids) {
        PlayerGoalAssist p;
        p.playerId = id;
        list.push_back(p);
    }
    return list;
}

// ---------------------------------------------------------------------------------------------------
// Start of a career

void CBecomeLegend::InitTeams(unsigned short club, int) { Init(CTeamGroup::GetLeagueTypeFromeId(club), club); }

bool CBecomeLegend::Init(int leagueType, unsigned short club) {
    const int nation = m_hero.GetNation();
    // Nothing has been written yet at this point, so a refusal here needs no undoing.
    if (leagueType < 6 || leagueType > 15 || club >= kTeamCount || nation >= kNationCount) {
        LogCareer("no single-player career for club " + std::to_string(club) + " of league type " +
                  std::to_string(leagueType) + " and nation " + std::to_string(nation));
        return false;
    }
    // The draws come first: a career whose clubs cannot be drawn leaves the object as it was.
    const uint16_t previousClub = m_clubTeamId;
    // The draws read the club from the member, so it is set ahead of them and put back if they
    // fail.
    m_clubTeamId = club;
    const int choice = leagueType - 1;
    std::vector<unsigned short> a, b;
    if (!GetGradeABTeamsAtOnce(choice, a, b)) {
        m_clubTeamId = previousClub;
        LogCareer("league type " + std::to_string(leagueType) + " has too few clubs for a single-player career");
        return false;
    }
    m_hero.SetLeagueChoice(choice);

    for (int i = 0; i < kStrategyWords; ++i)
        m_strategyItem[i] = i >= 22 && i < 44 ? 0 : -1;
    m_clType = leagueType;
    m_nationalTeamId = static_cast<uint16_t>(nation);
    m_clubRated = m_nationalRated = 0;
    m_week = 0;
    m_matchDay = MATCH_DAY_FIRST;
    m_year = 0;
    m_gradeB = false;

    TeamSortItemEx clubRecord = TeamSortItemEx::Fresh(club), nationalRecord = TeamSortItemEx::Fresh(m_nationalTeamId);
    clubRecord.leagueType = nationalRecord.leagueType = leagueType;
    clubRecord.gradeB = nationalRecord.gradeB = 0;
    m_clubRecords.assign(1, clubRecord);
    m_nationalRecords.assign(1, nationalRecord);
    BaLHeroStatistic heroClub, heroNational;
    // In the club statistics both ids hold the club; only the national statistics carry the
    // nation.
    heroClub.clubId = heroClub.nationalId = club;
    heroNational.clubId = club;
    heroNational.nationalId = m_nationalTeamId;
    m_heroClub.assign(1, heroClub);
    m_heroNational.assign(1, heroNational);

    // GetGradeATeam leaves the hero's club at the front, and this takes it out of that fixed place
    // before the league is set up.
    ShuffleTeams(a);
    m_pLeague->InitTeams(a, club, leagueType);
    m_calendar.SetGradeA();

    // The cup field is both divisions together, 20 + 12 = 32 clubs.
    std::vector<unsigned short> cup = a;
    cup.insert(cup.end(), b.begin(), b.end());
    ShuffleTeams(cup);
    m_pLeagueCup->InitTeams(cup, club, kLeagueCupType);

    InitFirstYearChampionTeams();

    InitNationalTeams(leagueType);

    m_clubPlayers = FreshPlayers(club);
    // One list per kept season is made in advance, so that a season's list can be stored by
    // position; season 0 is position 0.
    m_seasonClubPlayers.assign(kKeptSeasons, {});
    m_seasonClubPlayers[0] = m_clubPlayers;
    // The hero is no member of his national team yet; its list carries him at the end.
    m_nationalPlayers = FreshPlayers(m_nationalTeamId);
    // Takes out an entry the roster may already have for him, so that he is listed once.
    std::erase_if(m_nationalPlayers, [](const PlayerGoalAssist& p) { return p.playerId == kCreatedPlayerId; });
    m_nationalPlayers.push_back(PlayerGoalAssist{});
    m_nationalPlayers.back().playerId = kCreatedPlayerId;
    m_seasonNationalPlayers.assign(kKeptSeasons, {});
    // Only the stored copy is cut. A roster of 30 plus the hero makes 31 entries, so the player
    // just before him is left out of the copy, while m_nationalPlayers keeps all 31.
    m_seasonNationalPlayers[0] = SeasonSlotList(m_nationalPlayers);

    m_matchCount = 0;
    TeamSortItemEx& record = ClubRecord();
    // Read only after the three rulers have their teams, so the record starts with the club's
    // standing in this season's competitions.
    record.leagueRank = static_cast<uint8_t>(m_pLeague->GetRankingRound(club));
    record.leagueCupRound = static_cast<uint8_t>(m_pLeagueCup->GetRankingRound(club));
    record.championsCupRound = static_cast<uint8_t>(m_pChampions->GetRankingRound(club));
    m_manOfMatch = 0;
    m_heroBenched = 0;
    m_fastGrowth = 0;
    m_goalAssistKing = 0;
    m_comment = MatchCommentData{};
    // Stands for no day logged yet, so that a day without a match in the new career can be logged
    // again.
    m_loggedDay = -1;
    return true;
}
