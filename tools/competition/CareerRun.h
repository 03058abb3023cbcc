// Playing the club-management career with computer results: a match day, a season, the season end, and
// the competition tool's run of several seasons. Used by the competition tool, the career tests, the
// fuzz target and the competitions benchmark.
#pragma once

#include "tools/competition/CompetitionRun.h"

#include <string>

class CMasterLeague;
class CTournament;
struct MatchResult;

namespace CareerRun {

// A computer result for the user's fixture of the day (home and away set); a competition that needs a
// winner gets one (the stronger side scores once more).
MatchResult ComputerResult(CMasterLeague& career);
// Books the user's match of the day as the statistics screen does: result, goals and assists, ratings,
// then the round closed.
void BookMyMatch(CMasterLeague& career, const MatchResult& result);
// Closes today's round (the user's match with a computer result, or the other fixtures alone) and
// moves to the next day; false once the season's last day is reached.
bool PlayDay(CMasterLeague& career);
// Plays the days up to the season's last; false when the date stops moving (a fault).
bool PlaySeason(CMasterLeague& career);
// The season end: the verdict, the clubs changing division and the next season (none on verdict 3).
// Returns the verdict.
int EndSeason(CMasterLeague& career);
// "season S grade A|B type T rank R cup C champions X won W drawn D lost L for F against A money M
// verdict V" for the season just played.
std::string SeasonLine(const CMasterLeague& career, int verdict);

// The career of the club (kNoClub: the first second-division club of league type 6) played for up to
// `seasons` seasons through the tournament object: one line a season, then "gameover" when the career
// ended. kUnavailable with the reason for a club outside the career's league types 6-15.
constexpr int kNoClub = -1;
CompetitionRun::Status Run(CTournament& t, unsigned seed, int club, int seasons, std::string& out);

} // namespace CareerRun
