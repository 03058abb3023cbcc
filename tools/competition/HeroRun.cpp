// The single-player career played with computer results, as the match and the statistics screen would
// book the hero's matches and the season screens would close his seasons. Used by the competition tool,
// the career tests, the fuzz target and the benchmark.
#include "tools/competition/HeroRun.h"

#include "career/BecomeLegend.h"
#include "career/CareerRulers.h"
#include "core/MemoryStream.h"
#include "data/DataBase.h"
#include "data/MatchRulerBase.h"
#include "data/SquadOperations.h"
#include "data/TeamGroup.h"
#include "data/Tournament.h"
#include "data/rulers/ComposeMatchRuler.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace HeroRun {

namespace {

// More days than a season has: a date that stops moving is reported, not waited on.
constexpr int kHeroRunDayLimit = 400;
constexpr uint16_t kCentreForward = 8192;
// The hero's match ratings (hundredths) in these runs: the best of his side.
constexpr int kHeroRatingLow = 600, kHeroRatingSpan = 299;
// Growth points for a match rating below each bound (hundredths), the last for any above.
constexpr int kGrowthBounds[5] = {600, 650, 700, 750, 800};
// One entry more than kGrowthBounds: the index is the number of bounds a rating reaches, from 0 to
// 5.
constexpr int kGrowthPoints[6] = {20, 25, 30, 50, 60, 80};
// The room Block gives to Save, 262144 bytes; a career's block has to fit in it.
constexpr int kBlockRoom = 1 << 18;

// The hero's place in his side's 30 ratings: his roster slot, or -1 when he is not in the squad.
int HeroSlot(CBecomeLegend& career, bool national) {
    // The slot is the hero's position in the list GetTeamPlayIDs fills, and PlayHeroMatch uses it
    // as an index into his side's ratings, so both have to keep the same order.
    const int team = national ? career.GetMyNationalTeamId() : career.GetMyClubTeamId();
    std::vector<uint16_t> ids;
    CDataBase::GetTeamPlayIDs(team, ids);
    auto it = std::find(ids.begin(), ids.end(), kCreatedPlayerId);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

} // namespace

// The name and the body figures are fixed, so the runs differ by seed, club and nation alone.
// Start checks the nation's range before this narrows it to a byte.
void RegisterHero(CBecomeLegend& career, int nation) {
    career.RegistPlayerName("Tavo Renquist");
    career.RegistPlayerNation(static_cast<uint8_t>(nation));
    career.RegistPlayerOtherInfo(181, 76, 2, 1, kCentreForward, 3, 1, 0, 2);
}

// Needs a day that has the user's match, as PlayDay checks, and a current ruler, which is used
// here without a null test. The score is drawn first, then goals, ratings and cards are built
// around it, booked, and the round closed.
void PlayHeroMatch(CBecomeLegend& career) {
    IMatchRuler* r = career.GetCurTypeRuler();
    const CCalendar::MATCH_TYPE type = career.GetCurMatchType();
    // Friendlies and national cup matches belong to the national side. The flag picks the squad
    // the hero is looked up in and the season record his figures go to.
    const bool national = type == CCalendar::MATCH_FRIENDLY || type == CCalendar::MATCH_NATIONAL_CUP;
    // The match start: he plays unless benched.
    career.BeginHeroMatch(!career.IsHeroBenched());

    const uint32_t pair = career.GetCurMatch();
    MatchResult m{static_cast<uint16_t>(pair & 0xFFFF), static_cast<uint16_t>(pair >> 16), 0, 0};
    const int home = CDataBase::GetTeamAbility(m.home), away = CDataBase::GetTeamAbility(m.away);
    CMatchRuler::GetRandomResult(static_cast<signed char>(home - away), m);
    // The same tie-break as in the club career: where a winner is needed the stronger side gets
    // one more goal, the home side when both are equal.
    if (r->GetMatchType() && r->IsDraw(m))
        ++(home >= away ? m.homeGoals : m.awayGoals);

    const bool heroHome = career.IsHomeTeam();
    const int slot = HeroSlot(career, national);
    MatchStatisticsInfo info;
    for (int side = 0; side < 2; ++side) {
        const uint16_t team = side == 0 ? m.home : m.away;
        const int goals = side == 0 ? m.homeGoals : m.awayGoals;
        // True for the side the hero plays on: side 0 when he is at home, side 1 when he is away.
        // A hero outside the squad has slot -1 and gets no goals or assists through the draws
        // below.
        const bool heroSide = (side == 0) == heroHome && slot >= 0;
        for (int g = 0; g < goals; ++g) {
            MatchGoalEntry goal{CMatchRuler::GetGoalPlayer(team), CMatchRuler::GetAssistPlayer(team)};
            // The second draw is made only when the first one misses, so one goal has at most one
            // of its two names replaced by the hero.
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
    // The home side's ratings come first and the away side's start at kSquadSlots. With 30 places
    // a side, slot 4 is index 4 at home and index 34 away.
    const int heroAt = slot >= 0 ? (heroHome ? 0 : kSquadSlots) + slot : -1;
    if (heroAt >= 0 && heroAt < 2 * kSquadSlots) {
        // The statistics screen: his rating, the season's mean in tenths and the growth points it earns.
        const int rating = kHeroRatingLow + Math::Random(kHeroRatingSpan);
        ratings[static_cast<size_t>(heroAt)] = static_cast<unsigned short>(rating);
        BaLHeroStatistic& figures = career.CurrentHeroRecord(national);
        career.AddRatingSum(national, rating);
        // The new rating has to be in the sum before the mean is taken. Two appearances with a sum
        // of 1430 give 715 hundredths, stored as 71 since the division drops the rest; max keeps a
        // count of zero from dividing.
        const int appearances = figures.appearances;
        const int mean = career.GetHero().GetRatingSum(national) / std::max(appearances, 1) / 10;
        career.SetSeasonRating(national, mean);
        figures.rating = mean;
        // Counts the bounds the rating reaches. 735 passes 600, 650 and 700 and stops at 750, so
        // band 3 earns 50 points; a rating equal to a bound counts as having reached it.
        int band = 0;
        while (band < 5 && rating >= kGrowthBounds[band])
            ++band;
        career.SetGrowthPoints(career.GetGrowthPoints() + kGrowthPoints[band]);
    }

    // The match's card report: both squads' 30 places, about one yellow card in twenty places.
    std::vector<PlayerCardsInjuryInfo> cards(2 * kSquadSlots);
    for (PlayerCardsInjuryInfo& c : cards)
        c.yellow = Math::Random(19) == 0 ? 1 : 0;
    // The cards, the score, the goals and the ratings are handed over before IncRound closes the
    // round they describe.
    career.SetCurPlayerCardsInjurInfo(cards);
    career.SetCurMatchRecord(m);
    career.SetCurMatchStatisticsInfo(info);
    career.SetPlayerScore(ratings, national);
    // The statistics screen: the man of the match is the best rated of both sides.
    const bool best = heroAt >= 0 && heroAt < 2 * kSquadSlots &&
                      ratings[static_cast<size_t>(heroAt)] >= *std::max_element(ratings.begin(), ratings.end());
    if (best)
        ++career.CurrentHeroRecord(national).manOfMatch;
    // Set after every match, whether true or false, so that the answer from an earlier match does
    // not linger. A tie for the best rating counts for the hero.
    career.SetManOfMatch(best);
    const int ours = heroHome ? m.homeGoals : m.awayGoals, theirs = heroHome ? m.awayGoals : m.homeGoals;
    // A draw counts as not won: 1-1 sets the flag to 1, just as a defeat does.
    career.GetMatchCommentData().notWon = ours > theirs ? 0 : 1;
    career.GetMatchCommentData().lastRating = heroAt >= 0 ? ratings[static_cast<size_t>(heroAt)] : 0;
    career.IncRound();
}

// The same day step as in the club career, with PlayHeroMatch for the hero's own fixture and
// GotoNextRound when the day has only other fixtures.
bool PlayDay(CBecomeLegend& career) {
    if (career.HasMatch()) {
        if (career.HasMyMatch())
            PlayHeroMatch(career);
        else
            career.GotoNextRound();
    }
    return career.GoToNextMatchDay();
}

// True means that PlayDay reached the last day of the season; false means that the day limit ran
// out while the date step still answered true.
bool PlaySeason(CBecomeLegend& career) {
    for (int day = 0; day < kHeroRunDayLimit; ++day)
        if (!PlayDay(career))
            return true;
    return false;
}

// Reads the calendar and the records of the current season, so it belongs after the last day is
// played and before InitNextYear moves the career on.
std::string Report(CBecomeLegend& career) {
    std::string out;
    char line[256];
    const std::vector<CalendarItem> items = career.GetCalendarItems();
    for (size_t i = 0; i < items.size(); ++i) {
        const CalendarItem& c = items[i];
        // The calendar holds two items a week, so item 15 prints as week 7, day 1. A missing team
        // is printed as -1 instead of the kNoTeam value.
        snprintf(line, sizeof(line), "%zu %zu %d %d %d %d %d %d %d\n", i / 2, i % 2, static_cast<int>(c.matchType),
                 c.myMatch.home == kNoTeam ? -1 : c.myMatch.home, c.myMatch.away == kNoTeam ? -1 : c.myMatch.away,
                 c.myMatch.homeGoals, c.myMatch.awayGoals, c.takingPart, c.eliminated);
        out += line;
    }
    const int season = career.GetSeason();
    for (bool national : {false, true}) {
        // The club record is printed first and the national one second. The rank and cup rounds go
        // through int8_t, so a stored byte of 255 prints as -1.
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

// On success the tournament is left entered and the caller has to call ExitTournament when it is
// done with the career. On a null return it was either never entered or has already been left, and
// out and status tell why.
CBecomeLegend* Start(CTournament& t, unsigned seed, int club, int nation, std::string& out,
                     CompetitionRun::Status& status, bool registerRulers) {
    out.clear();
    // The refusals below share this status; the later failure of Init is the one that changes it
    // to kFailed.
    status = CompetitionRun::kUnavailable;
    const int leagueType = club >= 0 && club < kTeamCount ? CTeamGroup::GetLeagueTypeFromeId(club) : -1;
    if (leagueType < 6 || leagueType > 15) {
        out = "club " + std::to_string(club) + " plays in no league the career can run (league types 6 to 15)";
        return nullptr;
    }
    if (nation < 0 || nation >= CBecomeLegend::kNationCount) {
        out = "nation " + std::to_string(nation) + " is no national team (0 to 73)";
        return nullptr;
    }
    if (registerRulers)
        RegisterCareerRulers();
    // Seeding comes before the tournament is entered, so that the set-up draws from rand() start
    // from the seed too.
    srand(seed);
    t.EnterTournament(CBecomeLegend::kType);
    CBecomeLegend* career = t.NewTournament() ? GetBecomeLegend() : nullptr;
    if (!career) {
        out = "the career has no ruler";
        t.ExitTournament();
        return nullptr;
    }
    // The hero has to exist, have a club and hold a squad slot before Init sets the career up
    // around him. ChooseLeague is given the league type less one, so type 6 is passed as 5.
    RegisterHero(*career, nation);
    career->ChooseLeague(leagueType - 1);
    career->GetHero().JoinClub(club);
    CSquadOperations ops = CSquadOperations::ForTournament(t);
    const int slot = ops.InsertBaLHeroToTeam(club, false, false);
    // Both a negative slot and kTeamFull mean that he was not placed. The status is still
    // kUnavailable here, since another club might have room.
    if (slot < 0 || slot == CSquadOperations::kTeamFull) {
        out = "club " + std::to_string(club) + " has no room for the hero";
        t.ExitTournament();
        return nullptr;
    }
    career->GetHero().SetSquadSlot(false, slot);
    if (!career->Init(leagueType, static_cast<unsigned short>(club))) {
        out = "the career of club " + std::to_string(club) + " cannot be set up";
        status = CompetitionRun::kFailed;
        t.ExitTournament();
        return nullptr;
    }
    status = CompetitionRun::kDone;
    return career;
}

// Plays one season and reports it without closing it. The report is made before ExitTournament,
// while the career is still the tournament's current one.
CompetitionRun::Status Run(CTournament& t, unsigned seed, int club, int nation, std::string& out) {
    CompetitionRun::Status status;
    CBecomeLegend* career = Start(t, seed, club, nation, out, status);
    if (!career)
        return status;
    if (!PlaySeason(*career)) {
        out = "the season did not come to its end";
        t.ExitTournament();
        return CompetitionRun::kFailed;
    }
    out = Report(*career);
    t.ExitTournament();
    return CompetitionRun::kDone;
}

// Call it after the season's last day and before InitNextYear, because the records are looked up
// under the current season number. It also has the career work out its best eleven and promising
// players, so it does more than print.
std::string CloseSeason(CBecomeLegend& career) {
    std::string out;
    char line[256];
    const int season = career.GetSeason();
    for (bool national : {false, true}) {
        const TeamSortItemEx r = national ? career.GetYearRecrodsNational(season) : career.GetYearRecrods(season);
        snprintf(line, sizeof(line), "record %s team %d type %d won %d drawn %d lost %d for %d against %d league %d cup %d champions %d\n",
                 national ? "national" : "club", r.row.teamId, r.leagueType, r.row.won, r.row.drawn, r.row.lost,
                 r.row.goalsFor, r.row.goalsAgainst, static_cast<int8_t>(r.leagueRank),
                 static_cast<int8_t>(r.leagueCupRound), static_cast<int8_t>(r.championsCupRound));
        out += line;
        // These are the hero's figures as filed under the season's year, while Report prints those
        // of his current record.
        const BaLHeroStatistic& h =
            national ? career.GetYearHeroRecrodsNational(season) : career.GetYearHeroRecrodsClub(season);
        snprintf(line, sizeof(line), "hero %s club %d nation %d goals %d assists %d appearances %d rating %d motm %d\n",
                 national ? "national" : "club", h.clubId, h.nationalId, h.goals, h.assists, h.appearances, h.rating,
                 h.manOfMatch);
        out += line;
    }
    // The eleven has to be generated before its list is read, both here and for the best player
    // below.
    career.GenBest11();
    out += "best11";
    for (const Best11Info& b : career.GetBest11Infos())
        out += " " + std::to_string(b.playerId) + "@" + std::to_string(b.teamId);
    // This is a position in the best eleven and not a player id; the line prints the position and
    // then the id found there.
    const int best = career.GetBestPlayer();
    out += "\nbestplayer " + std::to_string(best) + " " +
           std::to_string(career.GetBest11Infos()[static_cast<size_t>(best)].playerId) + "\npromising";
    career.InitPromisingYounger();
    for (const PromisingYoungerInfo& p : career.GetPromisingYoungerInfos())
        out += " " + std::to_string(p.playerId) + ":" + std::to_string(p.rating);
    out += "\n";
    for (const SeasonResultInfo& i : career.GetResultInfos()) {
        snprintf(line, sizeof(line), "honour season %d kind %d type %d team %d player %d\n", i.season, i.kind,
                 i.clType, i.teamId, i.playerId == kNoPlayer ? -1 : i.playerId);
        out += line;
    }
    return out;
}

// Save writes into a buffer of fixed size, and the stream's position afterwards gives the true
// length the buffer is cut down to.
std::vector<uint8_t> Block(CBecomeLegend& career) {
    std::vector<uint8_t> bytes(kBlockRoom);
    CMemoryStream s(bytes.data(), static_cast<int>(bytes.size()));
    career.Save(s, false);
    bytes.resize(static_cast<size_t>(s.GetPosition()));
    return bytes;
}

// The 64-bit FNV-1a hash: each byte is mixed in by exclusive or before the multiplication, so the
// order of the bytes matters. An empty block gives the starting value.
uint64_t BlockHash(const std::vector<uint8_t>& block) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (uint8_t b : block)
        h = (h ^ b) * 0x100000001b3ULL;
    return h;
}

namespace {

// The block written into the career's region, read back into a new career and written again.
CompetitionRun::Status CheckBlock(CTournament& t, CBecomeLegend& career, std::string& out) {
    // Taken before anything else is done, as the reference that the second write is compared with.
    const std::vector<uint8_t> first = Block(career);
    if (!t.SaveMatchRuler(false)) {
        out = "the career's block of " + std::to_string(first.size()) + " bytes does not fit its region";
        return CompetitionRun::kFailed;
    }
    // Loading goes into a separate career, so the one being played stays as it is. The stream
    // reads from a copy of the block, which keeps first unchanged for the comparison.
    CBecomeLegend loaded;
    std::vector<uint8_t> copy = first;
    CMemoryStream s(copy.data(), static_cast<int>(copy.size()));
    if (!loaded.Load(s, false, false)) {
        out = "the career's block cannot be read back";
        return CompetitionRun::kFailed;
    }
    // The comparison covers length and content, so a field that is saved but not restored shows up
    // here as soon as its value differs from a new career's.
    if (Block(loaded) != first) {
        out = "the career's block differs once read back and written again";
        return CompetitionRun::kFailed;
    }
    char line[64];
    snprintf(line, sizeof(line), "block %zu %016llx\n", first.size(), static_cast<unsigned long long>(BlockHash(first)));
    out += line;
    return CompetitionRun::kDone;
}

} // namespace

// The text is gathered in report and reaches out only at the end, so a failure leaves the reason
// there without the seasons played before it.
CompetitionRun::Status RunSeasons(CTournament& t, unsigned seed, int club, int nation, const SeasonsOptions& options,
                                  std::string& out) {
    CompetitionRun::Status status;
    CBecomeLegend* career = Start(t, seed, club, nation, out, status);
    if (!career)
        return status;
    std::string report;
    for (int k = 1; k <= options.seasons; ++k) {
        if (!PlaySeason(*career)) {
            out = "season " + std::to_string(k) + " did not come to its end";
            t.ExitTournament();
            return CompetitionRun::kFailed;
        }
        report += "season " + std::to_string(k) + " club " + std::to_string(career->GetMyClubTeamId()) + "\n";
        report += CloseSeason(*career);
        // The whole list is searched after each season, so several requests for the same season
        // are made in the order given. A request for a season beyond the last one played is never
        // made and prints nothing.
        for (const auto& [after, to] : options.transfers)
            if (after == k) {
                // The move is asked for after the season's records are printed under the old club
                // and before InitNextYear opens the next season. The answer is read at once,
                // before another request can replace it.
                career->DoTransfer(to);
                report += "transfer " + std::to_string(k) + " " + std::to_string(to) +
                          (career->GetTransferResult() ? " accepted\n" : " refused\n");
            }
        // The number is kept so that the close can be checked: InitNextYear has to move the season
        // on by exactly one, or the run stops as failed.
        const int season = career->GetSeason();
        career->InitNextYear();
        if (career->GetSeason() != season + 1) {
            out = "season " + std::to_string(k) + " was not closed";
            t.ExitTournament();
            return CompetitionRun::kFailed;
        }
    }
    // The last season has been closed too by now, so the block checked is that of a career
    // standing at the start of its next season.
    if (options.saveCheck) {
        status = CheckBlock(t, *career, report);
        // CheckBlock adds its line to report on success but replaces the whole text with the
        // reason on failure, so report can be handed over as it is.
        if (status != CompetitionRun::kDone) {
            out = report;
            t.ExitTournament();
            return status;
        }
    }
    out = report;
    t.ExitTournament();
    return CompetitionRun::kDone;
}

} // namespace HeroRun
