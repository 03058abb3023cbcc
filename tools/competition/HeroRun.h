// Playing the single-player career with computer results: the created footballer's registration, his
// hero matches booked through the hooks in the statistics screen's order, the season's close with
// transfers, and the competition tool's reports. Used by the competition tool, the career tests, the
// fuzz target and the benchmark.
#pragma once

#include "tools/competition/CompetitionRun.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CBecomeLegend;
class CTournament;

namespace HeroRun {

constexpr int kDefaultClub = 83;
constexpr int kDefaultNation = 0;

// Registers a hero of fixed name, looks and position (a centre forward) for the nation, as the creation
// screens would.
void RegisterHero(CBecomeLegend& career, int nation);
// Books the hero's match of the day with a computer result: the match start's counts, the cards report,
// the result, the goals (some the hero's), 60 ratings (the hero's 600-899), his season rating and
// growth points, the man of the match, then the round closed.
void PlayHeroMatch(CBecomeLegend& career);
// Closes today's round (the hero's match, or the other fixtures alone) and moves to the next day; false
// once the season's last day is reached.
bool PlayDay(CBecomeLegend& career);
// Plays the days up to the season's last; false when the date stops moving (a fault).
bool PlaySeason(CBecomeLegend& career);
// One line a calendar slot ("week day type home away home_goals away_goals taking_part eliminated"),
// then the club and national season records and the hero's figures.
std::string Report(CBecomeLegend& career);

// The season's close as the season screens make it: the awards, then InitNextYear. Returns the
// awards' report: the season's records, the hero's figures, the best eleven, the best player, the
// promising players and the honours, a line each.
std::string CloseSeason(CBecomeLegend& career);

// The hero's career started at the club for the nation through the tournament object (which must have
// no competition running), as the creation screens would: null with the reason and status
// kUnavailable for a club outside league types 6-15, a nation outside 0-73 or a club with no room for
// him, kFailed when the career cannot be set up. registerRulers false keeps the ruler makers the
// caller registered.
CBecomeLegend* Start(CTournament& t, unsigned seed, int club, int nation, std::string& out,
                     CompetitionRun::Status& status, bool registerRulers = true);

// The hero's first season at the club for the nation: Report's lines.
CompetitionRun::Status Run(CTournament& t, unsigned seed, int club, int nation, std::string& out);

// The career block of the career and its 64-bit FNV-1a hash.
std::vector<uint8_t> Block(CBecomeLegend& career);
uint64_t BlockHash(const std::vector<uint8_t>& block);

// What the tool's several-season run does: the seasons to play, the transfers asked for after a season
// ({season 1-based, club}), and whether the block is checked at the end.
struct SeasonsOptions {
    int seasons = 1;
    std::vector<std::pair<int, int>> transfers;
    bool saveCheck = false;
};
// Plays the seasons, each closed with CloseSeason (a transfer asked for before InitNextYear): per
// season "season K club C" and CloseSeason's report, then the transfer's outcome ("transfer K CLUB
// accepted|refused"). With saveCheck the block is written into the career's region of the save file,
// read back into a new career and written again: "block BYTES HASH", kFailed when the two differ or
// the region refuses it.
CompetitionRun::Status RunSeasons(CTournament& t, unsigned seed, int club, int nation, const SeasonsOptions& options,
                                  std::string& out);

} // namespace HeroRun
