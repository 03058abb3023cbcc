// The single-player career's first season played with computer results, as the match and the
// statistics screen would book the hero's matches. Used by the competition tool, the career tests and
// the benchmark.
#include "tools/competition/HeroRun.h"

#include "career/BecomeLegend.h"
#include "career/CareerRulers.h"
#include "data/DataBase.h"
#include "data/MatchRulerBase.h"
#include "data/SquadOperations.h"
#include "data/TeamGroup.h"
#include "data/Tournament.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace HeroRun {

namespace {

// More days than a season has: a date that stops moving is reported, not waited on.
constexpr int kDayLimit = 400;
constexpr uint16_t kCentreForward = 8192;

// The hero's place in his side's 30 ratings: his roster slot, or -1 when he is not in the squad.
int HeroSlot(CBecomeLegend& career, bool national) {
    const int team = national ? career.GetMyNationalTeamId() : career.GetMyClubTeamId();
    std::vector<uint16_t> ids;
    CDataBase::GetTeamPlayIDs(team, ids);
    auto it = std::find(ids.begin(), ids.end(), kCreatedPlayerId);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

} // namespace

void RegisterHero(CBecomeLegend& career, int nation) {
    career.RegistPlayerName("Tavo Renquist");
    career.RegistPlayerNation(static_cast<uint8_t>(nation));
    career.RegistPlayerOtherInfo(181, 76, 2, 1, kCentreForward, 3, 1, 0, 2);
}

void PlayHeroMatch(CBecomeLegend& career) {
    IMatchRuler* r = career.GetCurTypeRuler();
    const CCalendar::MATCH_TYPE type = career.GetCurMatchType();
    const bool national = type == CCalendar::MATCH_FRIENDLY || type == CCalendar::MATCH_NATIONAL_CUP;
    // The match start.
    career.GetMatchCommentData() = MatchCommentData{};
    career.GetMatchCommentData().benched = career.IsHeroBenched() ? 1 : 0;
    career.IncMatchCount();
    ++career.CurrentHeroRecord(national).appearances;

    const uint32_t pair = career.GetCurMatch();
    MatchResult m{static_cast<uint16_t>(pair & 0xFFFF), static_cast<uint16_t>(pair >> 16), 0, 0};
    const int home = CDataBase::GetTeamAbility(m.home), away = CDataBase::GetTeamAbility(m.away);
    CMatchRuler::GetRandomResult(static_cast<signed char>(home - away), m);
    if (r->GetMatchType() && r->IsDraw(m))
        ++(home >= away ? m.homeGoals : m.awayGoals);

    const bool heroHome = career.IsHomeTeam();
    const int slot = HeroSlot(career, national);
    MatchStatisticsInfo info;
    for (int side = 0; side < 2; ++side) {
        const uint16_t team = side == 0 ? m.home : m.away;
        const int goals = side == 0 ? m.homeGoals : m.awayGoals;
        const bool heroSide = (side == 0) == heroHome && slot >= 0;
        for (int g = 0; g < goals; ++g) {
            MatchGoalEntry goal{CMatchRuler::GetGoalPlayer(team), CMatchRuler::GetAssistPlayer(team)};
            if (heroSide && Math::Random(3) == 0)
                goal.scorer = kCreatedPlayerId;
            else if (heroSide && Math::Random(4) == 0)
                goal.assist = kCreatedPlayerId;
            info.goals[side].push_back(goal);
        }
    }
    std::vector<unsigned short> ratings(2 * kSquadSlots);
    for (unsigned short& rating : ratings)
        rating = static_cast<unsigned short>(400 + Math::Random(500));

    // The match's card report: both squads' 30 places, about one yellow card in twenty places.
    std::vector<PlayerCardsInjuryInfo> cards(2 * kSquadSlots);
    for (PlayerCardsInjuryInfo& c : cards)
        c.yellow = Math::Random(19) == 0 ? 1 : 0;
    career.SetCurPlayerCardsInjurInfo(cards);
    career.SetCurMatchRecord(m);
    career.SetCurMatchStatisticsInfo(info);
    career.SetPlayerScore(ratings, national);
    // The statistics screen: the man of the match is the best rated of both sides.
    const int heroAt = slot >= 0 ? (heroHome ? 0 : kSquadSlots) + slot : -1;
    const bool best = heroAt >= 0 && heroAt < 2 * kSquadSlots &&
                      ratings[static_cast<size_t>(heroAt)] >= *std::max_element(ratings.begin(), ratings.end());
    if (best)
        ++career.CurrentHeroRecord(national).manOfMatch;
    career.SetManOfMatch(best);
    const int ours = heroHome ? m.homeGoals : m.awayGoals, theirs = heroHome ? m.awayGoals : m.homeGoals;
    career.GetMatchCommentData().notWon = ours > theirs ? 0 : 1;
    career.GetMatchCommentData().lastRating = heroAt >= 0 ? ratings[static_cast<size_t>(heroAt)] : 0;
    career.IncRound();
}

bool PlayDay(CBecomeLegend& career) {
    if (career.HasMatch()) {
        if (career.HasMyMatch())
            PlayHeroMatch(career);
        else
            career.GotoNextRound();
    }
    return career.GoToNextMatchDay();
}

bool PlaySeason(CBecomeLegend& career) {
    for (int day = 0; day < kDayLimit; ++day)
        if (!PlayDay(career))
            return true;
    return false;
}

std::string Report(CBecomeLegend& career) {
    std::string out;
    char line[256];
    const std::vector<CalendarItem> items = career.GetCalendarItems();
    for (size_t i = 0; i < items.size(); ++i) {
        const CalendarItem& c = items[i];
        snprintf(line, sizeof(line), "%zu %zu %d %d %d %d %d %d %d\n", i / 2, i % 2, static_cast<int>(c.matchType),
                 c.myMatch.home == kNoTeam ? -1 : c.myMatch.home, c.myMatch.away == kNoTeam ? -1 : c.myMatch.away,
                 c.myMatch.homeGoals, c.myMatch.awayGoals, c.takingPart, c.eliminated);
        out += line;
    }
    const int season = career.GetSeason();
    for (bool national : {false, true}) {
        const TeamSortItemEx r = national ? career.GetYearRecrodsNational(season) : career.GetYearRecrods(season);
        snprintf(line, sizeof(line),
                 "%s team %d won %d drawn %d lost %d for %d against %d yellow %d red %d league %d cup %d "
                 "champions %d\n",
                 national ? "national" : "club", r.row.teamId, r.row.won, r.row.drawn, r.row.lost, r.row.goalsFor,
                 r.row.goalsAgainst, r.row.yellowCards, r.row.redCards, static_cast<int8_t>(r.leagueRank),
                 static_cast<int8_t>(r.leagueCupRound), static_cast<int8_t>(r.championsCupRound));
        out += line;
    }
    for (bool national : {false, true}) {
        const BaLHeroStatistic& h = career.CurrentHeroRecord(national);
        snprintf(line, sizeof(line), "hero %s club %d nation %d goals %d assists %d appearances %d motm %d\n",
                 national ? "national" : "club", h.clubId, h.nationalId, h.goals, h.assists, h.appearances,
                 h.manOfMatch);
        out += line;
    }
    return out;
}

CompetitionRun::Status Run(CTournament& t, unsigned seed, int club, int nation, std::string& out) {
    out.clear();
    const int leagueType = club >= 0 && club < kTeamCount ? CTeamGroup::GetLeagueTypeFromeId(club) : -1;
    if (leagueType < 6 || leagueType > 15) {
        out = "club " + std::to_string(club) + " plays in no league the career can run (league types 6 to 15)";
        return CompetitionRun::kUnavailable;
    }
    if (nation < 0 || nation >= CBecomeLegend::kNationCount) {
        out = "nation " + std::to_string(nation) + " is no national team (0 to 73)";
        return CompetitionRun::kUnavailable;
    }
    RegisterCareerRulers();
    srand(seed);
    t.EnterTournament(CBecomeLegend::kType);
    CBecomeLegend* career = t.NewTournament() ? GetBecomeLegend() : nullptr;
    if (!career) {
        out = "the career has no ruler";
        t.ExitTournament();
        return CompetitionRun::kUnavailable;
    }
    RegisterHero(*career, nation);
    career->ChooseLeague(leagueType - 1);
    career->GetHero().JoinClub(club);
    CSquadOperations ops = CSquadOperations::ForTournament(t);
    const int slot = ops.InsertBaLHeroToTeam(club, false, false);
    if (slot < 0 || slot == CSquadOperations::kTeamFull) {
        out = "club " + std::to_string(club) + " has no room for the hero";
        t.ExitTournament();
        return CompetitionRun::kUnavailable;
    }
    career->GetHero().SetSquadSlot(false, slot);
    if (!career->Init(leagueType, static_cast<unsigned short>(club))) {
        out = "the career of club " + std::to_string(club) + " cannot be set up";
        t.ExitTournament();
        return CompetitionRun::kFailed;
    }
    if (!PlaySeason(*career)) {
        out = "the season did not come to its end";
        t.ExitTournament();
        return CompetitionRun::kFailed;
    }
    out = Report(*career);
    t.ExitTournament();
    return CompetitionRun::kDone;
}

} // namespace HeroRun
