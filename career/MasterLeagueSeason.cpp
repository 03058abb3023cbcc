// The club-management career within a season: the calendar and its competitions, booking the user's
// matches, the queries of the career screens, and the money and transfer market. Used through
// CMasterLeague.
#include "career/MasterLeague.h"

#include "data/DataBase.h"
#include "data/MatchRulerBase.h"
#include "data/SquadOperations.h"
#include "data/Tournament.h"
#include "data/rulers/ChampionRuler.h"
#include "data/rulers/LeagueCupRuler.h"
#include "data/ResultGoals.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------
// Calendar and competitions

IMatchRuler* CMasterLeague::GetTypeRuler(CCalendar::MATCH_TYPE type) const { return Ruler(type); }

IMatchRuler* CMasterLeague::GetTypeRuler(int matchType) const { return Ruler(matchType); }

IMatchRuler* CMasterLeague::GetCurTypeRuler() const { return Ruler(GetCurMatchType()); }

// The calendar keeps its own entry for such a day; only the answer is masked. Code that asks
// m_calendar directly therefore bypasses this filter.
CCalendar::MATCH_TYPE CMasterLeague::GetCalendarType(MatchDate date) const {
    CCalendar::MATCH_TYPE type = m_calendar.GetMatch(date);
    return type == CCalendar::MATCH_FRIENDLY || type == CCalendar::MATCH_NATIONAL_CUP ? CCalendar::MATCH_NONE : type;
}

bool CMasterLeague::HasMatch() { return GetCurMatchType() != CCalendar::MATCH_NONE; }

bool CMasterLeague::HasMatch(CCalendar::MATCH_TYPE type) { return m_calendar.HasMatch(GetCurDate(), type); }

// A null ruler means that no competition is played today, so the answer is false. A true answer
// also guarantees that GetCurTypeRuler is not null, which GoToNextMatchDay relies on.
bool CMasterLeague::HasMyMatch() {
    IMatchRuler* r = GetCurTypeRuler();
    return r && r->HasMatch();
}

unsigned short CMasterLeague::GetCurRound() const { return static_cast<unsigned short>(GetMatchRound(GetCurDate())); }

// Builds one item for each match day of the season, in date order. Each item gets its masked type
// first, and then the details that its competition can supply for that round.
std::vector<CalendarItem> CMasterLeague::GetCalendarItems() {
    std::vector<CalendarItem> items(CCalendar::kWeeks * CCalendar::kDays);
    for (int week = 0; week < CCalendar::kWeeks; ++week)
        for (int day = 0; day < CCalendar::kDays; ++day) {
            const MatchDate date{week, day};
            CalendarItem& item = items[static_cast<size_t>(week * 2 + day)];
            item.matchType = GetCalendarType(date);
            // The calendar is asked directly here, not through GetCalendarType. A friendly or
            // national-team day that passes this test has the type MATCH_NONE, so it falls to the
            // default case and gets no details.
            if (!m_calendar.HasMatch(date))
                continue;
            const int round = GetMatchRound(date);
            switch (item.matchType) {
            case CCalendar::MATCH_LEAGUE: {
                std::vector<unsigned short>& opponents = m_pLeague->GetMyOpponentList();
                // The round is used as an index into the opponent list, so a round beyond the list
                // leaves the item's opponent at its default.
                if (static_cast<size_t>(round) < opponents.size())
                    item.opponent = opponents[static_cast<size_t>(round)];
                item.myMatch = m_pLeague->GetMyMatchResult(round);
                break;
            }
            case CCalendar::MATCH_CHAMPIONS_CUP:
                item.takingPart = m_inChampionsCup ? 1 : 0;
                // The champions' cup days stay in the calendar when the club has not qualified.
                // The item then carries only its type and takingPart 0, and the competition is not
                // asked for a result.
                if (m_inChampionsCup) {
                    item.myMatch = m_pChampionRuler->GetMyMatchResult(round);
                    // A competition is also over for the club when it has won it, so a winner must
                    // be excluded before the item is marked as eliminated.
                    item.eliminated = m_pChampionRuler->IsGameOver() && !m_pChampionRuler->IsWin();
                }
                break;
            case CCalendar::MATCH_LEAGUE_CUP:
                item.myMatch = m_pLeagueCupRuler->GetMyMatchResult(round);
                item.eliminated = m_pLeagueCupRuler->IsGameOver() && !m_pLeagueCupRuler->IsWin();
                break;
            default:
                break;
            }
        }
    return items;
}

// The queue runs before the date is examined, so purchases are settled even when the date then
// stays where it is. True does not prove that the day changed: an unplayed match of the user also
// returns true with the date kept. Only false means that the season is over.
bool CMasterLeague::GoToNextMatchDay() {
    DoTransfer();
    // This test comes before the one for an unplayed match, so on the last day the answer is false
    // whether or not the user's match has been played.
    if (m_week >= CCalendar::kWeeks - 1 && m_matchDay >= MATCH_DAY_SECOND)
        return false;
    if (HasMatch() && HasMyMatch()) {
        // GetCurTypeRuler can be dereferenced without a check because HasMyMatch has just returned
        // true, which it does only for a non-null ruler.
        if (CareerCommon::Unplayed(GetCurTypeRuler()->GetMyMatchResult(GetCurRound())))
            return true;
    }
    CareerCommon::StepMatchDay(m_week, m_matchDay);
    return true;
}

// On a day without a competition the answer is 0xFFFFFFFF, which callers must test for before
// using it as a match.
uint32_t CMasterLeague::GetCurMatch() {
    IMatchRuler* r = GetCurTypeRuler();
    return r ? r->GetCurMatch() : 0xFFFFFFFFu;
}

std::vector<MatchResult>& CMasterLeague::GetCurRoundMatchResults() {
    IMatchRuler* r = GetCurTypeRuler();
    if (r)
        return r->GetCurRoundMatchResults();
    // The caller receives a reference it can write to, so the shared list is emptied at each call;
    // otherwise entries added by an earlier caller would appear as today's results.
    m_noFixtures.clear();
    return m_noFixtures;
}

int CMasterLeague::GetCurRoundMatchCount() { return static_cast<int>(GetCurRoundMatchResults().size()); }

std::vector<MoraleEnergy>& CMasterLeague::GetMyMoraleEnergy() {
    if (IMatchRuler* r = GetCurTypeRuler())
        return r->GetMyMoraleEnergy();
    // GetCpuMoraleEnergy hands out this same list, so on a day without a match both references
    // name one object.
    m_noMorale.clear();
    return m_noMorale;
}

std::vector<MoraleEnergy>& CMasterLeague::GetCpuMoraleEnergy() {
    if (IMatchRuler* r = GetCurTypeRuler())
        return r->GetCpuMoraleEnergy();
    m_noMorale.clear();
    return m_noMorale;
}

bool CMasterLeague::IsHomeTeam() {
    IMatchRuler* r = GetCurTypeRuler();
    return r && r->IsHomeTeam();
}

// ---------------------------------------------------------------------------------------------------
// Booking the user's matches

void CMasterLeague::RefreshRank(CCalendar::MATCH_TYPE type) {
    // The null test also protects the last branch below, where any type other than the league and
    // the league cup is written as the champions' cup.
    IMatchRuler* r = Ruler(type);
    if (!r)
        return;
    uint8_t rank = static_cast<uint8_t>(r->GetRankingRound(m_myTeamId));
    TeamSortItemEx& record = SeasonRecord();
    if (type == CCalendar::MATCH_LEAGUE)
        record.leagueRank = rank;
    else if (type == CCalendar::MATCH_LEAGUE_CUP)
        record.leagueCupRound = rank;
    else
        record.championsCupRound = rank;
}

void CMasterLeague::IncRound() {
    const CCalendar::MATCH_TYPE type = GetCurMatchType();
    if (IMatchRuler* r = Ruler(type)) {
        // The round is closed first and the rank read afterwards, so that the season record shows
        // the standing with this round included. GotoNextRound keeps the same order.
        r->IncRound();
        RefreshRank(type);
    }
}

void CMasterLeague::GotoNextRound() {
    const CCalendar::MATCH_TYPE type = GetCurMatchType();
    if (IMatchRuler* r = Ruler(type)) {
        r->GotoNextRound();
        RefreshRank(type);
    }
}

// Expects to be called while the date is still on the match day, since the competition is found
// from the current date. Each call adds to the record and the money, so a match must be booked
// once only.
void CMasterLeague::SetCurMatchRecord(const MatchResult& result) {
    IMatchRuler* r = GetCurTypeRuler();
    if (!r)
        return;
    // The user's side is settled before the result is handed to the competition, and this one
    // answer serves the score, the goals and the prize money below.
    const bool home = r->IsHomeTeam();
    r->SetCurMatchRecord(result);
    const uint16_t mine = static_cast<uint16_t>(home ? result.homeGoals : result.awayGoals);
    const uint16_t theirs = static_cast<uint16_t>(home ? result.awayGoals : result.homeGoals);
    TeamSortItemEx& record = SeasonRecord();
    if (mine > theirs) {
        ++record.row.won;
        m_money += r->WinAward();
    } else if (mine == theirs) {
        ++record.row.drawn;
        m_money += r->DrawAward();
    } else {
        ++record.row.lost;
    }
    // A home match pays 100 a goal whatever the competition.
    // A shoot-out's kicks are no goals: neither paid nor counted.
    const int goals = std::max(ResultGoals::Goals(result, home ? 0 : 1), 0);
    // The goal count was held at 0 or more above, so a negative count cannot take money away. As
    // an example, a 3-1 home win pays the competition's WinAward plus 3 * 100 = 300; the same win
    // away pays WinAward plus three times GoalAward.
    m_money += goals * (home ? 100 : r->GoalAward());
    record.row.goalsFor = static_cast<uint16_t>(record.row.goalsFor + goals);
    record.row.goalsAgainst = static_cast<uint16_t>(record.row.goalsAgainst + theirs);
    const int played = record.row.won + record.row.drawn + record.row.lost;
    // The ratio is in hundredths of a percent, cut to a whole number: 3 wins in 4 matches give 3 *
    // 10000 / 4 = 7500. One of the three counts has just been raised, so a first match divides by
    // 1 and not by 0.
    record.winRatio = static_cast<int32_t>(static_cast<float>(record.row.won) * 10000.0f / static_cast<float>(played));
    int yellow = 0, red = 0;
    for (int k = 0; k < 3; ++k) {
        // The cards are summed afresh from the user's row in all three competitions and then
        // replace the record's totals. Adding them to the record instead would count earlier
        // matches again.
        const TeamSortItem& row = Ruler(k)->GetMyTeamItem();
        yellow += row.yellowCards;
        red += row.redCards;
    }
    record.row.yellowCards = static_cast<uint16_t>(yellow);
    record.row.redCards = static_cast<uint16_t>(red);
}

void CMasterLeague::SetCurMatchStatisticsInfo(const MatchStatisticsInfo& info) {
    IMatchRuler* r = GetCurTypeRuler();
    if (!r)
        return;
    r->SetCurMatchStatisticsInfo(info);
    // Only the user's side is walked, index 0 at home and 1 away. A scorer or assistant without an
    // entry in m_playerRecords is skipped here, though the competition has already received the
    // full information.
    for (const MatchGoalEntry& goal : info.goals[r->IsHomeTeam() ? 0 : 1])
        for (PlayerGoalAssist& p : m_playerRecords) {
            if (p.playerId == goal.assist)
                ++p.assists;
            if (p.playerId == goal.scorer)
                ++p.goals;
        }
}

void CMasterLeague::SetPlayerScore(const std::vector<unsigned short>& ratings, bool) {
    IMatchRuler* r = GetCurTypeRuler();
    if (!r)
        return;
    // The qualified call runs the base class's version; an unqualified one would call this method
    // again without end. The flag received is ignored and false is passed on.
    CComposeMatchRuler::SetPlayerScore(ratings, false);
    // Ratings are matched to records by position, not by player id, so m_playerRecords must stay
    // in roster order. ResetForTransfer restores that order after each squad change.
    const size_t offset = r->IsHomeTeam() ? 0 : kSquadSlots;
    const unsigned k = m_ratedMatchCount;
    for (size_t i = 0; i < m_playerRecords.size() && offset + i < ratings.size(); ++i) {
        PlayerGoalAssist& p = m_playerRecords[i];
        // With k matches already rated, the old average weighs k and the new rating 1. For k = 2,
        // an average of 650 and a rating of 710, the result is (1300 + 710) / 3 = 670. Fractions
        // are dropped. Even at the largest 16-bit values the sum still fits in 32 unsigned bits.
        p.rating = static_cast<uint16_t>((p.rating * k + ratings[offset + i]) / (k + 1));
    }
    // The count stops at 0xFFFF. If it wrapped to 0, the next rating would replace the whole
    // average.
    if (m_ratedMatchCount < 0xFFFF)
        ++m_ratedMatchCount;
}

// ---------------------------------------------------------------------------------------------------
// Queries of the career screens

void CMasterLeague::GetPlayerSorted(std::vector<_OnePlayerScore>& out, CCalendar::MATCH_TYPE type, SORT_TYPE sort) {
    IMatchRuler* r = Ruler(type);
    if (!r)
        return;
    CareerCommon::AppendPlayerScores(out, r->GetPlayerSorted(sort), sort, 20);
}

// Picks a pair of percentages by competition, league type and part of the season, then leaves the
// draw to GetWeatherRandom. A league match of type 7 in week 20 uses the second row and middle
// band, {50, 45}. The pairs need not add up to 100.
int CMasterLeague::GetWeather() {
    // (fine, rain) percentages of weeks 0-16, 17-29 and 30-51.
    struct Band {
        unsigned char fine, rain;
    };
    static const Band kNoMatch[3] = {{60, 35}, {60, 35}, {60, 35}};
    static const Band kOther[3] = {{70, 25}, {60, 30}, {60, 35}};
    static const Band kByLeague[11][3] = {
        {{70, 25}, {50, 40}, {60, 35}}, // 6
        {{75, 25}, {50, 45}, {65, 35}}, // 7
        {{75, 25}, {70, 30}, {70, 30}}, // 8
        {{75, 25}, {65, 30}, {65, 35}}, // 9
        {{70, 25}, {60, 25}, {60, 35}}, // 10
        {{70, 25}, {60, 25}, {60, 35}}, // 11
        {{60, 40}, {80, 20}, {65, 35}}, // 12
        {{60, 40}, {70, 30}, {60, 40}}, // 13
        {{60, 40}, {70, 30}, {60, 40}}, // 14
        {{75, 25}, {60, 30}, {60, 35}}, // 15
        {{75, 25}, {60, 30}, {60, 35}}, // 16
    };
    const CCalendar::MATCH_TYPE type = GetCurMatchType();
    const Band* bands = kNoMatch;
    if (type == CCalendar::MATCH_CHAMPIONS_CUP)
        bands = kOther;
    else if (type == CCalendar::MATCH_LEAGUE || type == CCalendar::MATCH_LEAGUE_CUP)
        bands = m_clType >= 6 && m_clType <= 16 ? kByLeague[m_clType - 6] : kOther;
    const int band = m_week <= 16 ? 0 : m_week <= 29 ? 1 : 2;
    return GetWeatherRandom(bands[band].fine, bands[band].rain);
}

int CMasterLeague::GetDayNight() {
    const CCalendar::MATCH_TYPE type = GetCurMatchType();
    // Both cups pass 5 to the draw; league days and days without a match pass 40.
    return GetDayNightRandom(type == CCalendar::MATCH_LEAGUE_CUP || type == CCalendar::MATCH_CHAMPIONS_CUP ? 5 : 40);
}

bool CMasterLeague::HasWinTrophy() {
    return m_pLeague->HasWinTrophy() || m_pLeagueCupRuler->HasWinTrophy() || m_pChampionRuler->HasWinTrophy();
}

std::vector<SeasonResultInfo> CMasterLeague::GetResultInfos() {
    std::vector<SeasonResultInfo> out;
    for (int k = 0; k < 3; ++k) {
        std::vector<SeasonResultInfo> part = Ruler(k)->GetResultInfos();
        out.insert(out.end(), part.begin(), part.end());
    }
    for (SeasonResultInfo& info : out)
        info.season = m_year;
    return out;
}

TeamSortItemEx CMasterLeague::GetYearRecrods(int season) const {
    // Position turns the season into an index, negative when the season is not kept. In season 24
    // the first kept one is 24 - 19 = 5, so season 7 is found at position 2.
    const int at = CareerCommon::Position(m_year, season, m_yearRecords.size());
    if (at < 0)
        return TeamSortItemEx::Fresh(kNoTeam);
    return m_yearRecords[static_cast<size_t>(at)];
}

const std::vector<PlayerGoalAssist>* CMasterLeague::GetPlayerYearRecord(int season) const {
    // The empty list is static because its address is returned and must outlive the call.
    static const std::vector<PlayerGoalAssist> s_none;
    // The running season is answered first, from the live squad list. That pointer follows later
    // changes, and ResetForTransfer replaces the list's contents.
    if (season == m_year)
        return &m_playerRecords;
    const int at = CareerCommon::Position(m_year, season, m_seasonPlayerRecords.size());
    if (at < 0)
        return &s_none;
    return &m_seasonPlayerRecords[static_cast<size_t>(at)];
}

// ---------------------------------------------------------------------------------------------------
// Money and transfers

int CMasterLeague::PlayerValue(uint16_t id) {
    const SPlayerExDatabase* p = CDataBase::GetPlayer(static_cast<short>(id));
    // A player the database does not find is worth 0, so he adds nothing to the queue's total and
    // passes the price checks.
    return p ? static_cast<int>(p->MarketValue()) : 0;
}

// Checks only for room in the queue and a repeated id. Money, squad size and the seller's roster
// are tested by CheckPurchase, so the screens' rules hold only through QueuePurchase.
bool CMasterLeague::AddTodoTransfer(uint16_t id) {
    if (m_todoTransfers.size() >= kQueuePlaces || IsInTodoTransfer(id))
        return false;
    m_todoTransfers.push_back(id);
    return true;
}

bool CMasterLeague::IsInTodoTransfer(uint16_t id) const {
    return std::find(m_todoTransfers.begin(), m_todoTransfers.end(), id) != m_todoTransfers.end();
}

// Queued players count as if they had already arrived: a squad of 24 with 6 in the queue makes 30
// and is full.
bool CMasterLeague::IsTodoTransferTeamFull() const {
    return m_todoTransfers.size() >= kQueuePlaces ||
           CDataBase::GetTeamPlayerCount(m_myTeamId) + static_cast<int>(m_todoTransfers.size()) >= kSquadLimit;
}

int CMasterLeague::GetUsedMoney() const {
    int used = 0;
    for (uint16_t id : m_todoTransfers)
        used += PlayerValue(id);
    return used;
}

namespace {

bool InRoster(int team, uint16_t id) {
    std::vector<uint16_t> ids;
    CDataBase::GetTeamPlayIDs(team, ids);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

int CMasterLeague::CheckPurchase(int seller, uint16_t id) const {
    std::vector<uint16_t> roster;
    CDataBase::GetTeamPlayIDs(seller, roster);
    // Only another club's player can be bought (the screen lists no other).
    if (seller == m_myTeamId || std::find(roster.begin(), roster.end(), id) == roster.end())
        return kSquadFull;
    // Money left already excludes the queued players' values. A price equal to it is refused, so a
    // queued purchase leaves at least 1 of the money unspent.
    if (PlayerValue(id) >= GetLeftMoney())
        return kTooLittleMoney;
    // The seller keeps more than 16 once its players already queued and this one have gone.
    int staying = static_cast<int>(roster.size()) - 1;
    for (uint16_t queued : m_todoTransfers)
        if (std::find(roster.begin(), roster.end(), queued) != roster.end())
            --staying;
    // A seller left with exactly the minimum is accepted. From a roster of 18 with one player
    // already queued, this purchase leaves 16 and passes; with two queued it would leave 15 and is
    // refused.
    if (staying < CSquadOperations::kMinSquad)
        return kClubAtMinimum;
    if (IsTodoTransferTeamFull() || IsInTodoTransfer(id))
        return kSquadFull;
    return kTransferAllowed;
}

int CMasterLeague::QueuePurchase(int seller, uint16_t id) {
    const int refusal = CheckPurchase(seller, id);
    if (refusal != kTransferAllowed)
        return refusal;
    return AddTodoTransfer(id) ? kTransferAllowed : kSquadFull;
}

int CMasterLeague::CheckRelease(uint16_t id) const {
    // A release costs money, and what the queue has reserved cannot pay for it. For a value of 75
    // the cost is 37, so at least 38 must be left.
    if (GetLeftMoney() <= PlayerValue(id) / 2)
        return kTooLittleMoney;
    if (CDataBase::GetTeamPlayerCount(m_myTeamId) <= CSquadOperations::kMinSquad || !InRoster(m_myTeamId, id))
        return kClubAtMinimum;
    return kTransferAllowed;
}

// Checks only that a tournament exists and that the player is in the squad. The money and
// minimum-squad rules are in CheckRelease, which the caller must ask first.
bool CMasterLeague::ReleasePlayer(uint16_t id) {
    CTournament* t = CTournament::GetTournament();
    if (!t || !InRoster(m_myTeamId, id))
        return false;
    CSquadOperations ops(t->GetDataBase());
    ops.SetCareer(this);
    ops.ReleaseToNoneById(m_myTeamId, id);
    m_money -= PlayerValue(id) / 2;
    // Runs after the roster has changed, so that the competitions and the player records are
    // refreshed without the released player.
    ResetForTransfer();
    return true;
}

void CMasterLeague::DoTransfer() {
    // An empty queue returns before the results are cleared, so the purchases of the last real run
    // stay readable over the following days.
    if (m_todoTransfers.empty())
        return;
    m_transferResults.clear();
    CTournament* t = CTournament::GetTournament();
    if (t) {
        CSquadOperations ops(t->GetDataBase());
        ops.SetCareer(this);
        const unsigned short ability = static_cast<unsigned short>(CDataBase::GetTeamAbility(m_myTeamId));
        for (uint16_t id : m_todoTransfers) {
            // The draw comes first so that the money check leaves the random sequence as it was; no
            // purchase spends money the club does not have.
            const bool agreed = RandomSuccess(ability);
            const int value = PlayerValue(id);
            // The money is checked against what earlier purchases in this run have left. With 500
            // and two agreed players at 300 each, the first leaves 200 and the second is not
            // bought. The transfer is tried last, so a refusal by the squads costs nothing.
            if (agreed && value <= m_money && ops.TransferPlayerByID(id, m_myTeamId)) {
                m_money -= value;
                m_transferResults.push_back(TransferItem{id, 1});
            }
        }
    }
    // Players who were not bought leave the queue too; nothing is carried over to the next day,
    // and a new attempt needs a new purchase order.
    m_todoTransfers.clear();
    ResetForTransfer();
}

// Must follow every change of the user's squad. The competitions are refreshed first, then
// m_playerRecords is rebuilt in the roster's present order, which SetPlayerScore depends on.
void CMasterLeague::ResetForTransfer() {
    for (int k = 0; k < 3; ++k)
        Ruler(k)->ResetForTransfer();
    std::vector<uint16_t> ids;
    CDataBase::GetTeamPlayIDs(m_myTeamId, ids);
    std::vector<PlayerGoalAssist> records;
    for (uint16_t id : ids) {
        auto found = std::find_if(m_playerRecords.begin(), m_playerRecords.end(),
                                  [id](const PlayerGoalAssist& p) { return p.playerId == id; });
        PlayerGoalAssist p;
        p.playerId = id;
        // A player who stayed keeps his goals, assists and rating, a newcomer starts with a
        // default record, and one who left is dropped because only the present roster is walked.
        records.push_back(found != m_playerRecords.end() ? *found : p);
    }
    m_playerRecords = std::move(records);
}
