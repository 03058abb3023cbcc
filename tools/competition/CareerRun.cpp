// The club-management career played with computer results, as the career hub and the statistics screen
// would book it. Used by the competition tool, the career tests, the fuzz target and the benchmark.
#include "tools/competition/CareerRun.h"

#include "career/CareerRulers.h"
#include "career/MasterLeague.h"
#include "data/DataBase.h"
#include "data/MatchRulerBase.h"
#include "data/TeamGroup.h"
#include "data/Tournament.h"
#include "engine/math/Random.h"

#include <cstdio>
#include <cstdlib>

namespace CareerRun {

namespace {

// More days than a season has: a date that stops moving is reported, not waited on.
constexpr int kDayLimit = 400;

} // namespace

// GetCurMatch packs the fixture into one number, the home club in the low 16 bits and the away
// club in the high 16: 0x00050003 is club 3 at home to club 5. The score is drawn from the home
// side's ability less the away side's.
MatchResult ComputerResult(CMasterLeague& career) {
    const uint32_t pair = career.GetCurMatch();
    MatchResult m{static_cast<uint16_t>(pair & 0xFFFF), static_cast<uint16_t>(pair >> 16), 0, 0};
    const int home = CDataBase::GetTeamAbility(m.home), away = CDataBase::GetTeamAbility(m.away);
    CMatchRuler::GetRandomResult(static_cast<signed char>(home - away), m);
    // Without a ruler, or where GetMatchType is 0, a draw stands. Otherwise the extra goal goes to
    // the stronger side, and to the home side when the abilities are equal, so 1-1 becomes 2-1.
    IMatchRuler* r = career.GetCurTypeRuler();
    if (r && r->GetMatchType() && r->IsDraw(m))
        ++(home >= away ? m.homeGoals : m.awayGoals);
    return m;
}

// One scorer and assist entry is made for every goal, so the two lists agree in length with the
// score in result. IncRound comes last because it closes the round that the record, the goals and
// the ratings belong to.
void BookMyMatch(CMasterLeague& career, const MatchResult& result) {
    MatchStatisticsInfo info;
    for (int g = 0; g < result.homeGoals; ++g)
        info.goals[0].push_back({CMatchRuler::GetGoalPlayer(result.home), CMatchRuler::GetAssistPlayer(result.home)});
    for (int g = 0; g < result.awayGoals; ++g)
        info.goals[1].push_back({CMatchRuler::GetGoalPlayer(result.away), CMatchRuler::GetAssistPlayer(result.away)});
    std::vector<unsigned short> ratings(2 * kSquadSlots);
    for (unsigned short& r : ratings)
        r = static_cast<unsigned short>(400 + Math::Random(500));
    career.SetCurMatchRecord(result);
    career.SetCurMatchStatisticsInfo(info);
    career.SetPlayerScore(ratings, false);
    career.IncRound();
}

// A day without a fixture falls straight through to the date step. A day with fixtures has its
// round closed first, by BookMyMatch or by GotoNextRound.
bool PlayDay(CMasterLeague& career) {
    if (career.HasMatch()) {
        if (career.HasMyMatch())
            BookMyMatch(career, ComputerResult(career));
        else
            career.GotoNextRound();
    }
    return career.GoToNextMatchDay();
}

// PlayDay's false is the good outcome here, as it marks the season's last day; 400 days of true in
// a row make this return false.
bool PlaySeason(CMasterLeague& career) {
    for (int day = 0; day < kDayLimit; ++day)
        if (!PlayDay(career))
            return true;
    return false;
}

int EndSeason(CMasterLeague& career) {
    // The verdict is read before the calls that set up the next season; on kGameOver none of the
    // three runs.
    const int verdict = career.GetGameRanked();
    career.GetUpDownGradeItems();
    if (verdict == CMasterLeague::kPromotion)
        career.Upgrade();
    else if (verdict == CMasterLeague::kRelegation)
        career.Degrade();
    else if (verdict == CMasterLeague::kSameGrade)
        career.SameGrade();
    return verdict;
}

std::string SeasonLine(const CMasterLeague& career, int verdict) {
    // The record is looked up under the current season number, so the line has to be made before
    // Upgrade, Degrade or SameGrade sets up the next season.
    const TeamSortItemEx r = career.GetYearRecrods(career.GetSeason());
    char line[256];
    snprintf(line, sizeof(line),
             "season %d grade %s type %d rank %d cup %d champions %d won %d drawn %d lost %d for %d against %d "
             "money %d verdict %d\n",
             career.GetSeason(), r.gradeB ? "B" : "A", static_cast<int>(r.leagueType), r.leagueRank, r.leagueCupRound,
             static_cast<int8_t>(r.championsCupRound), r.row.won, r.row.drawn, r.row.lost, r.row.goalsFor,
             r.row.goalsAgainst, career.GetMoney(), verdict);
    return line;
}

CompetitionRun::Status Run(CTournament& t, unsigned seed, int club, int seasons, std::string& out) {
    out.clear();
    if (club == kNoClub)
        club = *CTeamGroup::GetCLTypeGradeBTeamSet(6).begin();
    // The range test keeps an id outside the team table away from the lookup; the -1 it yields
    // then fails the league test below.
    const int leagueType = club >= 0 && club < kTeamCount ? CTeamGroup::GetLeagueTypeFromeId(club) : -1;
    if (leagueType < 6 || leagueType > 15) {
        out = "club " + std::to_string(club) + " plays in no league a career can run (league types 6 to 15)";
        return CompetitionRun::kUnavailable;
    }
    RegisterCareerRulers();
    srand(seed);
    t.EnterTournament(CMasterLeague::kType);
    if (!t.NewTournament()) {
        out = "the career has no ruler";
        t.ExitTournament();
        return CompetitionRun::kUnavailable;
    }
    CMasterLeague* career = GetMasterLeague();
    if (!career || !career->Init(leagueType, static_cast<unsigned short>(club))) {
        out = "the career of club " + std::to_string(club) + " cannot be set up";
        t.ExitTournament();
        return CompetitionRun::kFailed;
    }
    for (int s = 0; s < seasons; ++s) {
        if (!PlaySeason(*career)) {
            out += "season " + std::to_string(career->GetSeason()) + " did not come to its end\n";
            t.ExitTournament();
            return CompetitionRun::kFailed;
        }
        const int verdict = career->GetGameRanked();
        out += SeasonLine(*career, verdict);
        if (verdict == CMasterLeague::kGameOver) {
            out += "gameover\n";
            break;
        }
        // The last season asked for is left unclosed, so the career stays at the season just
        // reported. kGameOver has already left the loop, so the final branch never sees it.
        if (s + 1 < seasons) {
            career->GetUpDownGradeItems();
            if (verdict == CMasterLeague::kPromotion)
                career->Upgrade();
            else if (verdict == CMasterLeague::kRelegation)
                career->Degrade();
            else
                career->SameGrade();
        }
    }
    t.ExitTournament();
    return CompetitionRun::kDone;
}

} // namespace CareerRun
