// The single-player career within a season: the calendar walk, the five competitions' answers, the
// hooks that book the hero's matches, weather and match comments, and the kept season records. Used
// through CBecomeLegend.
#include "career/BecomeLegend.h"

#include "core/PlatformServices.h"
#include "data/MatchRulerBase.h"
#include "data/Tournament.h"
#include "data/rulers/ChampionRuler.h"
#include "data/rulers/CupRuler.h"
#include "data/rulers/FriendlyRuler.h"
#include "data/rulers/LeagueCupRuler.h"
#include "data/rulers/LeagueRuler.h"
#include "data/ResultGoals.h"
#include "data/SquadOperations.h"

#include <algorithm>
#include <string>

namespace {

void BecomeLegendSeasonLogCareer(const std::string& text) { appDebugLog("CAREER", text.c_str()); }

// The comment texts by result (w), bench (b) and goals (g) at w + 2 * (3g + b), then by assists (a) at
// 24 + w + 2 * (3a + b); -1 would hand a goal slot over to the assists.
constexpr int kBaLComments[CBecomeLegend::kCommentCount] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
    24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
};

// Friendlies and the national cup are the hero's country matches. Every other type counts as a
// club match, and so does a day without one, so the hero's functions below fall back to his club
// side on an empty day.
bool NationalType(CCalendar::MATCH_TYPE type) {
    return type == CCalendar::MATCH_FRIENDLY || type == CCalendar::MATCH_NATIONAL_CUP;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Calendar and competitions

IMatchRuler* CBecomeLegend::GetTypeRuler(CCalendar::MATCH_TYPE type) const { return Ruler(type); }

IMatchRuler* CBecomeLegend::GetTypeRuler(int matchType) const { return Ruler(matchType); }

// The result is null when today's calendar type has no competition behind it, so a caller tests it
// before use or has already established that there is a match.
IMatchRuler* CBecomeLegend::GetCurTypeRuler() const { return Ruler(GetCurMatchType()); }

CCalendar::MATCH_TYPE CBecomeLegend::GetCalendarType(MatchDate date) const { return m_calendar.GetMatch(date); }

unsigned short CBecomeLegend::GetCurRound() const { return static_cast<unsigned short>(GetMatchRound(GetCurDate())); }

bool CBecomeLegend::HasMatch() { return m_calendar.HasMatch(GetCurDate()); }

// Tells whether today's match involves the hero's own side. The league always does; the two club
// cups leave the answer to their rulers. National matches also need him to be a member of the
// national squad, and that is tested before the national cup is asked. A type outside the five
// gives false.
bool CBecomeLegend::HasMyMatch() {
    switch (GetCurMatchType()) {
    case CCalendar::MATCH_LEAGUE:
        return true;
    case CCalendar::MATCH_LEAGUE_CUP:
        return m_pLeagueCup->HasMatch();
    case CCalendar::MATCH_CHAMPIONS_CUP:
        return m_pChampions->HasMatch();
    case CCalendar::MATCH_FRIENDLY:
        return m_hero.IsNationalMember();
    case CCalendar::MATCH_NATIONAL_CUP:
        return m_hero.IsNationalMember() && m_pNationalCup->HasMatch();
    default:
        return false;
    }
}

// Moves the career on by one match day, unless the hero's side still has an unplayed match today;
// then the date stays and the answer is true as well. So true means that the season goes on, not
// that the date has changed. Only the end of the calendar gives false.
bool CBecomeLegend::GoToNextMatchDay() {
    if (HasMatch() && HasMyMatch()) {
        // The ruler needs no null test here: HasMyMatch is true only for the five types that have
        // a competition.
        if (CareerCommon::Unplayed(GetCurTypeRuler()->GetMyMatchResult(GetCurRound())))
            return true;
    }
    // The second day of the last week is the last slot of the season. Stepping on from there would
    // take the week outside the range that Load accepts.
    if (m_week >= CCalendar::kWeeks - 1 && m_matchDay >= MATCH_DAY_SECOND)
        return false;
    CareerCommon::StepMatchDay(m_week, m_matchDay);
    return true;
}

// Builds one entry for each day of the season, in date order, at index week * 2 + day. Days
// without a competition keep the entry's default values apart from the match type.
std::vector<CalendarItem> CBecomeLegend::GetCalendarItems() {
    std::vector<CalendarItem> items(CCalendar::kWeeks * CCalendar::kDays);
    // The call-up date in the same numbering as the slots, so that the two compare directly. A
    // call-up on week 10, day 1 gives 21, and the first national match that counts is in slot 22,
    // which is week 11, day 0. The call-up day itself does not count.
    const int callUp = m_callUp.week * 2 + m_callUp.matchDay;
    for (int slot = 0; slot < static_cast<int>(items.size()); ++slot) {
        // Turns the slot back into a date: slot 37 is week 18, day 1. This relies on a week having
        // two match days, as does the multiplication by 2 for the call-up.
        const MatchDate date{slot / 2, slot % 2};
        CalendarItem& item = items[static_cast<size_t>(slot)];
        item.matchType = GetCalendarType(date);
        IMatchRuler* r = Ruler(item.matchType);
        if (!r)
            continue;
        const int round = GetMatchRound(date);
        item.myMatch = r->GetMyMatchResult(round);
        switch (item.matchType) {
        case CCalendar::MATCH_LEAGUE: {
            std::vector<unsigned short>& opponents = m_pLeague->GetMyOpponentList();
            // The opponent list may be shorter than the calendar's rounds; a round beyond its end
            // leaves the opponent at its default instead of reading past the list.
            if (static_cast<size_t>(round) < opponents.size())
                item.opponent = opponents[static_cast<size_t>(round)];
            item.takingPart = 1;
            break;
        }
        case CCalendar::MATCH_LEAGUE_CUP:
        case CCalendar::MATCH_CHAMPIONS_CUP:
            item.takingPart = 1;
            // A competition that is over counts as an elimination only if it was not won, so the
            // winner's days are not marked.
            item.eliminated = r->IsGameOver() && !r->IsWin();
            break;
        case CCalendar::MATCH_FRIENDLY:
            item.takingPart = slot > callUp;
            break;
        // This is the national cup: like a friendly it depends on the call-up, and like the club
        // cups it can end in elimination.
        default:
            item.takingPart = slot > callUp;
            item.eliminated = r->IsGameOver() && !r->IsWin();
            break;
        }
    }
    return items;
}

// Logs at most one line for each match day, since the getters that call it may be asked
// repeatedly. The day is remembered whatever the operation, so a different request on the same day
// stays silent too.
void CBecomeLegend::LogNoMatch(const char* operation) {
    // Numbers the days across seasons, so that the same week and day of the next season is logged
    // again. Load sets the remembered day to -1, which no day number equals because the year, week
    // and day are never negative there.
    const int day = m_year * CCalendar::kWeeks * CCalendar::kDays + m_week * 2 + m_matchDay;
    if (day == m_loggedDay)
        return;
    m_loggedDay = day;
    BecomeLegendSeasonLogCareer(std::string(operation) + " on week " + std::to_string(m_week) + " day " +
                                std::to_string(m_matchDay) + ", a day without a match");
}

uint32_t CBecomeLegend::GetCurMatch() {
    if (IMatchRuler* r = GetCurTypeRuler())
        return r->GetCurMatch();
    LogNoMatch("the current fixture asked for");
    // With all bits set, this value stands for no fixture; a caller must not use it as an index.
    return 0xFFFFFFFFu;
}

std::vector<MatchResult>& CBecomeLegend::GetCurRoundMatchResults() {
    if (IMatchRuler* r = GetCurTypeRuler())
        return r->GetCurRoundMatchResults();
    LogNoMatch("the round's fixtures asked for");
    // The caller gets a reference it can write to, so the fallback has to be a member that
    // outlives the call. It is emptied each time, so nothing written into it earlier comes back.
    m_noFixtures.clear();
    return m_noFixtures;
}

std::vector<MoraleEnergy>& CBecomeLegend::GetMyMoraleEnergy() {
    if (IMatchRuler* r = GetCurTypeRuler())
        return r->GetMyMoraleEnergy();
    LogNoMatch("the squad's morale asked for");
    // The hero's squad and the opponent share this one fallback list, so on a day without a match
    // both getters return the same object.
    m_noMorale.clear();
    return m_noMorale;
}

std::vector<MoraleEnergy>& CBecomeLegend::GetCpuMoraleEnergy() {
    if (IMatchRuler* r = GetCurTypeRuler())
        return r->GetCpuMoraleEnergy();
    LogNoMatch("the opponent's morale asked for");
    m_noMorale.clear();
    return m_noMorale;
}

bool CBecomeLegend::IsHomeTeam() {
    IMatchRuler* r = GetCurTypeRuler();
    // Without a match the answer is true, so callers need no null test but cannot tell an empty
    // day from a home match.
    return !r || r->IsHomeTeam();
}

void CBecomeLegend::GetPlayerSorted(std::vector<_OnePlayerScore>& out, CCalendar::MATCH_TYPE type, SORT_TYPE sort,
                                    int count) {
    IMatchRuler* r = Ruler(type);
    if (!r)
        return;
    const std::vector<PlayerGoalAssist>& sorted = r->GetPlayerSorted(sort);
    // Entries are added behind whatever the caller already has in the list. A negative count asks
    // for all of them; an unknown type has already returned with the list untouched.
    CareerCommon::AppendPlayerScores(out, sorted, sort, count < 0 ? sorted.size() : static_cast<size_t>(count));
}

// Picks a table row by competition and then one of three bands by week. League type 12 in week 20
// takes row 12 - 6 = 6 and the middle band, giving 80 and 20. The league cup uses the league's
// row, while the national cup and days without a match use the national odds.
CBecomeLegend::WeatherOdds CBecomeLegend::GetWeatherOdds(CCalendar::MATCH_TYPE type, int leagueType, int week) {
    // (fine, rain) of weeks 0-16, 17-29 and 30-51.
    static const WeatherOdds kOther[3] = {{70, 25}, {60, 30}, {60, 35}};
    static const WeatherOdds kFriendly[3] = {{50, 30}, {50, 30}, {50, 30}};
    static const WeatherOdds kNational[3] = {{80, 20}, {80, 20}, {80, 20}};
    static const WeatherOdds kByLeague[11][3] = {
        {{70, 25}, {50, 40}, {60, 35}}, // 6
        {{75, 25}, {50, 45}, {65, 35}}, // 7
        {{75, 25}, {70, 30}, {70, 30}}, // 8
        {{75, 25}, {65, 30}, {65, 35}}, // 9
        {{70, 25}, {60, 25}, {60, 35}}, // 10
        {{70, 25}, {60, 25}, {60, 35}}, // 11
        {{60, 40}, {80, 20}, {65, 35}}, // 12
        {{60, 40}, {70, 30}, {60, 40}}, // 13
        {{60, 40}, {70, 30}, {60, 40}}, // 14
        {{60, 40}, {70, 30}, {60, 40}}, // 15
        {{75, 25}, {60, 30}, {60, 35}}, // 16
    };
    const WeatherOdds* bands = kNational;
    // The range test protects the table index: rows start at league type 6 and end at 16, and
    // anything else takes the general odds.
    if (type == CCalendar::MATCH_LEAGUE || type == CCalendar::MATCH_LEAGUE_CUP)
        bands = leagueType >= 6 && leagueType <= 16 ? kByLeague[leagueType - 6] : kOther;
    else if (type == CCalendar::MATCH_CHAMPIONS_CUP)
        bands = kOther;
    else if (type == CCalendar::MATCH_FRIENDLY)
        bands = kFriendly;
    return bands[week <= 16 ? 0 : week <= 29 ? 1 : 2];
}

// The default covers the national cup as well as days without a match, so GetDayNight can be
// called on any day.
int CBecomeLegend::GetDayNightThreshold(CCalendar::MATCH_TYPE type) {
    switch (type) {
    case CCalendar::MATCH_LEAGUE:
        return 40;
    case CCalendar::MATCH_LEAGUE_CUP:
    case CCalendar::MATCH_CHAMPIONS_CUP:
        return 5;
    case CCalendar::MATCH_FRIENDLY:
        return 50;
    default:
        return 65;
    }
}

int CBecomeLegend::GetWeather() {
    const WeatherOdds odds = GetWeatherOdds(GetCurMatchType(), m_clType, m_week);
    // The narrowing loses nothing, because the largest figure in the tables is 80. New odds have
    // to stay within a byte.
    return GetWeatherRandom(static_cast<unsigned char>(odds.fine), static_cast<unsigned char>(odds.rain));
}

int CBecomeLegend::GetDayNight() {
    return GetDayNightRandom(static_cast<unsigned char>(GetDayNightThreshold(GetCurMatchType())));
}

// ---------------------------------------------------------------------------------------------------
// Closing rounds and booking the hero's matches

void CBecomeLegend::RefreshRank(CCalendar::MATCH_TYPE type) {
    // Copies the side's present standing from the competition into the current season's record. It
    // overwrites the old value, so it can be repeated at any time. Friendlies have no standing and
    // change nothing.
    IMatchRuler* r = Ruler(type);
    if (!r)
        return;
    switch (type) {
    case CCalendar::MATCH_LEAGUE:
        ClubRecord().leagueRank = static_cast<uint8_t>(r->GetRankingRound(m_clubTeamId));
        break;
    case CCalendar::MATCH_LEAGUE_CUP:
        ClubRecord().leagueCupRound = static_cast<uint8_t>(r->GetRankingRound(m_clubTeamId));
        break;
    case CCalendar::MATCH_CHAMPIONS_CUP:
        ClubRecord().championsCupRound = static_cast<uint8_t>(r->GetRankingRound(m_clubTeamId));
        break;
    case CCalendar::MATCH_NATIONAL_CUP:
        // The national record has the same type as the club's, and its league cup field holds the
        // national cup round.
        NationalRecord().leagueCupRound = static_cast<uint8_t>(r->GetRankingRound(m_nationalTeamId));
        break;
    default:
        break;
    }
}

void CBecomeLegend::GotoNextRound() {
    const CCalendar::MATCH_TYPE type = GetCurMatchType();
    IMatchRuler* r = Ruler(type);
    if (!r) {
        LogNoMatch("a round closed");
        return;
    }
    // The competition closes its round first, because RefreshRank reads the standing back from it;
    // in the other order the season record would lag one round behind. IncRound keeps the same
    // order.
    r->GotoNextRound();
    RefreshRank(type);
}

void CBecomeLegend::IncRound() {
    const CCalendar::MATCH_TYPE type = GetCurMatchType();
    IMatchRuler* r = Ruler(type);
    if (!r) {
        LogNoMatch("a round ended");
        return;
    }
    r->IncRound();
    RefreshRank(type);
}

// Hands every result to the competition, then books it in the season record if the hero's club or
// national team played. Goals and outcomes are added up, so each match must be booked once; a
// second call would count it twice.
void CBecomeLegend::SetCurMatchRecord(const MatchResult& result) {
    IMatchRuler* r = GetCurTypeRuler();
    if (!r) {
        LogNoMatch("a result booked");
        return;
    }
    r->SetCurMatchRecord(result);
    const bool club = result.home == m_clubTeamId || result.away == m_clubTeamId;
    // The club is tested first, so a result is booked in one of the two records and never in both.
    const bool national = !club && (result.home == m_nationalTeamId || result.away == m_nationalTeamId);
    if (!club && !national)
        return;
    const uint16_t mine = national ? m_nationalTeamId : m_clubTeamId;
    const bool home = result.home == mine;
    // The stored figures decide the match (a shoot-out's winner has the larger); the goals are the match's own.
    const int ours = home ? result.homeGoals : result.awayGoals, theirs = home ? result.awayGoals : result.homeGoals;
    TeamSortItemEx& record = national ? NationalRecord() : ClubRecord();
    if (ours > theirs)
        ++record.row.won;
    else if (ours == theirs)
        ++record.row.drawn;
    else
        ++record.row.lost;
    // A negative goal figure counts as 0 instead of lowering the total. If a 1-1 match is stored
    // as 5-4 after a shoot-out, the record gains a win above, while the goals grow by what
    // ResultGoals reports.
    record.row.goalsFor = static_cast<uint16_t>(record.row.goalsFor + std::max(ResultGoals::Goals(result, home ? 0 : 1), 0));
    record.row.goalsAgainst = static_cast<uint16_t>(record.row.goalsAgainst + std::max(ResultGoals::Goals(result, home ? 1 : 0), 0));
    int yellow = 0, red = 0;
    const std::vector<int> rulers = national ? std::vector<int>{CCalendar::MATCH_NATIONAL_CUP, CCalendar::MATCH_FRIENDLY}
                                             : std::vector<int>{CCalendar::MATCH_LEAGUE, CCalendar::MATCH_LEAGUE_CUP,
                                                                CCalendar::MATCH_CHAMPIONS_CUP};
    // Cards are summed afresh from all of the side's competitions and then assigned, unlike the
    // goals. With 12, 3 and 2 yellow cards in the three club competitions the record shows 17,
    // however often this runs.
    for (int k : rulers) {
        const TeamSortItem& row = Ruler(k)->GetMyTeamItem();
        yellow += row.yellowCards;
        red += row.redCards;
    }
    record.row.yellowCards = static_cast<uint16_t>(yellow);
    record.row.redCards = static_cast<uint16_t>(red);
}

// Books the goals of the hero's side in three places: the squad's scorer list, the hero's season
// figures and the comment data of this match. BeginHeroMatch clears the comment data, so it has to
// run before this and not between this and GetMatchCommentIndex.
void CBecomeLegend::SetCurMatchStatisticsInfo(const MatchStatisticsInfo& info) {
    IMatchRuler* r = GetCurTypeRuler();
    if (!r) {
        LogNoMatch("a match's goals booked");
        return;
    }
    r->SetCurMatchStatisticsInfo(info);
    const bool national = NationalType(GetCurMatchType());
    std::vector<PlayerGoalAssist>& list = national ? m_nationalPlayers : m_clubPlayers;
    BaLHeroStatistic& hero = CurrentHeroRecord(national);
    // Entry 0 holds the home side's goals and entry 1 the away side's. Only the hero's side is
    // walked, so goals by the opponents never reach these lists.
    for (const MatchGoalEntry& goal : info.goals[r->IsHomeTeam() ? 0 : 1]) {
        for (PlayerGoalAssist& p : list) {
            if (p.playerId == goal.assist)
                ++p.assists;
            if (p.playerId == goal.scorer)
                ++p.goals;
        }
        if (goal.assist == kCreatedPlayerId) {
            ++hero.assists;
            ++m_comment.assists;
        }
        if (goal.scorer == kCreatedPlayerId) {
            ++hero.goals;
            ++m_comment.goals;
        }
    }
}

void CBecomeLegend::SetPlayerScore(const std::vector<unsigned short>& ratings, bool national) {
    IMatchRuler* r = GetCurTypeRuler();
    if (!r) {
        LogNoMatch("ratings booked");
        return;
    }
    // The check comes before the ruler is called, so a short list is booked neither there nor
    // here. The loop below reads up to index 59 when the hero's side plays away.
    if (ratings.size() < 2 * kSquadSlots) {
        BecomeLegendSeasonLogCareer("a rating list of " + std::to_string(ratings.size()) +
                                    " entries, not both squads' 60; not booked");
        return;
    }
    r->SetPlayerScore(ratings, national);
    // The home squad's ratings come first and the away squad's follow. Position i in the scorer
    // list has to be the same footballer as place i in the match, since no ids are compared.
    const size_t offset = r->IsHomeTeam() ? 0 : kSquadSlots;
    std::vector<PlayerGoalAssist>& list = national ? m_nationalPlayers : m_clubPlayers;
    uint16_t& rated = national ? m_nationalRated : m_clubRated;
    const unsigned n = rated;
    // A squad of 30 with the hero appended is one entry longer than the match's places.
    const size_t count = std::min<size_t>(list.size(), kSquadSlots);
    for (size_t i = 0; i < count; ++i) {
        PlayerGoalAssist& p = list[i];
        // Keeps a running mean without storing the single ratings, rounding down. With 3 matches
        // rated, a mean of 65 and a new rating of 72, it becomes (72 + 3 * 65) / 4 = 66. All
        // players share the count n, so it may rise only after the loop.
        p.rating = static_cast<uint16_t>((ratings[offset + i] + n * p.rating) / (n + 1));
    }
    // The count stops at its largest value. If it wrapped to 0, the next rating would replace the
    // whole mean.
    if (rated < 0xFFFF)
        ++rated;
}

void CBecomeLegend::SetManOfMatch(bool man) {
    // The flag is set before the early return, so it is right for this match even when the trophy
    // has already been won or there is no tournament.
    m_manOfMatch = man ? 1 : 0;
    CTournament* t = CTournament::GetTournament();
    if (!man || !t || t->GetTrophyInfo(kManOfMatchTrophy).Won())
        return;
    IMatchRuler* r = GetCurTypeRuler();
    // On a day without a match the trophy is still given, with the career's own club, time type
    // and difficulty in place of the competition's.
    const unsigned team = r ? r->GetMyTeamId() : m_clubTeamId;
    t->SetTrophy(kManOfMatchTrophy, STrophyInfo::Make(true, team, r ? r->GetTimeType() : m_timeType,
                                                      r ? r->GetDifficult() : m_difficult));
}

int CBecomeLegend::GetMatchCommentIndex() {
    m_comment.goals = std::clamp(m_comment.goals, 0, 3);
    m_comment.assists = std::clamp(m_comment.assists, 0, 3);
    const int b = std::clamp(m_comment.benched, 0, 1), w = std::clamp(m_comment.notWon, 0, 1);
    // The clamps above keep this index between 0 and 21, below the assists' part that starts at
    // 24. Two goals by a starter in a match not won give 1 + 2 * (3 * 2 + 0) = 13.
    const int c = kBaLComments[w + 2 * (3 * m_comment.goals + b)];
    return c != -1 ? c : kBaLComments[24 + w + 2 * (3 * m_comment.assists + b)];
}

// ---------------------------------------------------------------------------------------------------
// Season records

int CBecomeLegend::KeptPosition(int season, size_t size) const {
    return CareerCommon::Position(m_year, season, size);
}

// The reference points into a vector and becomes invalid when a record is added, so it should not
// be held across a change of season.
TeamSortItemEx& CBecomeLegend::ClubRecord() {
    // The current season is the newest record; a career always holds one.
    if (m_clubRecords.empty())
        m_clubRecords.push_back(TeamSortItemEx::Fresh(m_clubTeamId));
    return m_clubRecords.back();
}

TeamSortItemEx& CBecomeLegend::NationalRecord() {
    if (m_nationalRecords.empty())
        m_nationalRecords.push_back(TeamSortItemEx::Fresh(m_nationalTeamId));
    return m_nationalRecords.back();
}

// ---------------------------------------------------------------------------------------------------
// The hero in the match being played

int CBecomeLegend::HeroStanding() const { return m_hero.GetSeasonRating(NationalType(GetCurMatchType())); }

// Gives -1 when there is no tournament or the hero has no team for this kind of match, so the
// result needs a test before it is used as a slot.
int CBecomeLegend::HeroUpSlot() const {
    CTournament* t = CTournament::GetTournament();
    const bool national = NationalType(GetCurMatchType());
    const int team = national ? m_hero.GetNationalTeamId() : GetMyClubTeamId();
    if (!t || team < 0)
        return -1;
    return CSquadOperations::ForTournament(*t).BaLFindSubHeroUpPlayerDown(m_hero.GetPosition(), team);
}

bool CBecomeLegend::HeroStarts() const { return m_hero.IsStarter(NationalType(GetCurMatchType())) && !IsHeroBenched(); }

int CBecomeLegend::HeroSquadMember() const { return m_hero.GetSquadSlot(NationalType(GetCurMatchType())); }

// Call this once at the start of each match: it clears the previous match's comment data. A
// starter's appearance is counted here; a hero on the bench gets none until CountHeroAppearance is
// called for him, and calling that for a starter would count him twice.
void CBecomeLegend::BeginHeroMatch(bool starts) {
    m_comment = MatchCommentData{};
    m_comment.benched = starts ? 0 : 1;
    if (starts)
        CountHeroAppearance();
}

void CBecomeLegend::CountHeroAppearance() {
    IncMatchCount();
    ++CurrentHeroRecord(NationalType(GetCurMatchType())).appearances;
}

// Creates the first record on demand, so the result always exists. The newest record is the
// current season's, as with the team records.
BaLHeroStatistic& CBecomeLegend::CurrentHeroRecord(bool national) {
    std::vector<BaLHeroStatistic>& records = national ? m_heroNational : m_heroClub;
    if (records.empty())
        records.emplace_back();
    return records.back();
}

// Returns a copy, so changes to it do not reach the career. A season that is not kept gives a
// record with team kNoTeam, the same mark by which Load recognises unused records.
TeamSortItemEx CBecomeLegend::GetYearRecrods(int season) const {
    const int at = KeptPosition(season, m_clubRecords.size());
    if (at < 0) {
        BecomeLegendSeasonLogCareer("the club record of season " + std::to_string(season) + " is not kept");
        return TeamSortItemEx::Fresh(kNoTeam);
    }
    return m_clubRecords[static_cast<size_t>(at)];
}

TeamSortItemEx CBecomeLegend::GetYearRecrodsNational(int season) const {
    const int at = KeptPosition(season, m_nationalRecords.size());
    if (at < 0) {
        BecomeLegendSeasonLogCareer("the national record of season " + std::to_string(season) + " is not kept");
        return TeamSortItemEx::Fresh(kNoTeam);
    }
    return m_nationalRecords[static_cast<size_t>(at)];
}

BaLHeroStatistic& CBecomeLegend::GetYearHeroRecrodsClub(int season) {
    const int at = KeptPosition(season, m_heroClub.size());
    if (at >= 0)
        return m_heroClub[static_cast<size_t>(at)];
    BecomeLegendSeasonLogCareer("the hero's club figures of season " + std::to_string(season) + " are not kept");
    // The caller may have written to the spare record, so it is reset before each use. The
    // national getter shares it, and a later miss in either one clears what an earlier reference
    // shows.
    m_noHeroRecord = BaLHeroStatistic{};
    return m_noHeroRecord;
}

BaLHeroStatistic& CBecomeLegend::GetYearHeroRecrodsNational(int season) {
    const int at = KeptPosition(season, m_heroNational.size());
    if (at >= 0)
        return m_heroNational[static_cast<size_t>(at)];
    BecomeLegendSeasonLogCareer("the hero's national figures of season " + std::to_string(season) + " are not kept");
    m_noHeroRecord = BaLHeroStatistic{};
    return m_noHeroRecord;
}

const std::vector<PlayerGoalAssist>& CBecomeLegend::GetPlayerYearRecordClub(int season) const {
    // The running season's figures are still in the live list, so it is tested before the kept
    // seasons are searched.
    if (season == m_year)
        return m_clubPlayers;
    const int at = KeptPosition(season, m_seasonClubPlayers.size());
    if (at >= 0)
        return m_seasonClubPlayers[static_cast<size_t>(at)];
    BecomeLegendSeasonLogCareer("the club's player records of season " + std::to_string(season) + " are not kept");
    return m_noPlayers;
}

const std::vector<PlayerGoalAssist>& CBecomeLegend::GetPlayerYearRecordNational(int season) const {
    if (season == m_year)
        return m_nationalPlayers;
    const int at = KeptPosition(season, m_seasonNationalPlayers.size());
    if (at >= 0)
        return m_seasonNationalPlayers[static_cast<size_t>(at)];
    BecomeLegendSeasonLogCareer("the national team's player records of season " + std::to_string(season) +
                                " are not kept");
    // An unkept season gives the shared fallback list, not an error, so a caller that must tell it
    // from a season without entries cannot do so by the list alone.
    return m_noPlayers;
}
