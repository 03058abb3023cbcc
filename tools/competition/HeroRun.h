// Playing the single-player career's first season with computer results: the created footballer's
// registration, his hero matches booked through the hooks in the statistics screen's order, and the
// competition tool's report. Used by the competition tool, the career tests and the benchmark.
#pragma once

#include "tools/competition/CompetitionRun.h"

#include <string>

class CBecomeLegend;
class CTournament;

namespace HeroRun {

constexpr int kDefaultClub = 83;
constexpr int kDefaultNation = 0;

// Registers a hero of fixed name, looks and position (a centre forward) for the nation, as the creation
// screens would.
void RegisterHero(CBecomeLegend& career, int nation);
// Books the hero's match of the day with a computer result: the match start's counts, the cards report,
// the result, the goals (some the hero's), 60 ratings, the man of the match, then the round closed.
void PlayHeroMatch(CBecomeLegend& career);
// Closes today's round (the hero's match, or the other fixtures alone) and moves to the next day; false
// once the season's last day is reached.
bool PlayDay(CBecomeLegend& career);
// Plays the days up to the season's last; false when the date stops moving (a fault).
bool PlaySeason(CBecomeLegend& career);
// One line a calendar slot ("week day type home away home_goals away_goals taking_part eliminated"),
// then the club and national season records and the hero's figures.
std::string Report(CBecomeLegend& career);

// The hero's first season at the club for the nation through the tournament object. kUnavailable with
// the reason for a club outside league types 6-15, a nation outside 0-73 or a club with no room for him.
CompetitionRun::Status Run(CTournament& t, unsigned seed, int club, int nation, std::string& out);

} // namespace HeroRun
