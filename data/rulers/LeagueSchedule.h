// The fixture tables of the league seasons: the double round robins by number of teams and the fixed
// first-season lists of the national leagues. Used by CLeagueRuler and the schedule tests.
#pragma once

#include "data/RulerRecords.h"

#include <cstdint>
#include <vector>

// One table: rounds in playing order, fixtures of a round in listing order. A generated table holds
// indexes into the season's list of teams; a first-season list holds team id - idOffset.
struct LeagueSchedule {
    int teams;
    int rounds;
    int perRound;
    int idOffset;
    const int16_t (*fixtures)[2]; // rounds * perRound (home, away) pairs

    int Home(int round, int fixture) const { return fixtures[round * perRound + fixture][0] + idOffset; }
    int Away(int round, int fixture) const { return fixtures[round * perRound + fixture][1] + idOffset; }
};

// The double round robin of a season of 12, 16, 18, 20, 22 or 24 teams; null for any other size.
const LeagueSchedule* GeneratedLeagueSchedule(int teams);
// The first grade-A season of a national league (types 6-13 and 15); null for any other type.
const LeagueSchedule* FirstSeasonSchedule(int type);

// The competition has not begun: round 0 is current and its first fixture, with both teams set, has no
// result yet. The league tables list their teams by id until then.
inline bool BeforeFirstResults(const std::vector<std::vector<MatchResult>>& rounds, uint32_t curRound) {
    if (curRound != 0 || rounds.empty() || rounds[0].empty())
        return false;
    const MatchResult& m = rounds[0][0];
    return m.home != kNoTeam && m.away != kNoTeam && m.homeGoals == -1 && m.awayGoals == -1;
}
