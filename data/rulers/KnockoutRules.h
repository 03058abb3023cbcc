// The rules the knockout rulers share: the winner and loser of a fixture, placing teams and group
// qualifiers, the standings arithmetic of a round, group sorting, the never-drawn simulated result, the
// computer fixtures' cards and the rankings. Used by the cup, champions' cup and league cup rulers (the
// single-match tree is KnockoutTree.h's).
#pragma once

#include "data/MatchRuler.h"
#include "data/RulerRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CMatchRuler;

using RoundList = std::vector<std::vector<MatchResult>>;

// The home team when it scored more, the away team when it scored fewer, kNoTeam on equal goals.
uint16_t FixtureWinner(const MatchResult& m);
// The other side of FixtureWinner; kNoTeam on equal goals.
uint16_t FixtureLoser(const MatchResult& m);
// Whether either side of the fixture is the team.
inline bool FixtureHas(const MatchResult& m, uint16_t team) { return m.home == team || m.away == team; }
// Both teams of every fixture of a round in fixture order, home then away.
std::vector<unsigned short> RoundTeams(const std::vector<MatchResult>& round);
// The competition is decided (curRound equals the number of rounds) and the team won the last round's
// first fixture.
bool WonLastRound(const RoundList& rounds, uint32_t curRound, uint16_t team);

// Writes the team into a fixture of a round as its home or away side; nothing when the round or the
// fixture does not exist (a damaged save).
void PlaceTeam(RoundList& rounds, size_t round, size_t fixture, bool home, uint16_t team);

// Writes the first knockout round from group standings (row 4g + k - 1 holds place k of group g):
// tie j of `ties` (at most 8) is A1-B2, C1-D2, B1-A2, D1-C2, E1-F2, G1-H2, F1-E2, H1-G2 in turn, with the
// group winner at home when winnersAtHome, else away (a second leg).
void PlaceGroupQualifiers(RoundList& rounds, const std::vector<TeamSortItem>& rows, size_t round, size_t ties,
                          bool winnersAtHome);

// Adds a round's results to the standings rows of both teams: goals for and against, then 3 points and
// a win to the winner and a loss to the loser, or 1 point and a draw each. A fixture not played yet or
// of a team without a row (an open slot, a damaged save) is left out.
void AddRoundToStandings(const std::vector<MatchResult>& round, std::vector<TeamSortItem>& rows);
// Sorts rows 4g to 4g + 3 of every group g < groups by TeamSortItem::ValueComp; groups the rows do not
// hold whole are left alone.
void SortGroupRows(std::vector<TeamSortItem>& rows, size_t groups);

// Simulates fixture i of the ruler's current round and, on equal goals, gives one more goal to the home
// side when its ability is higher (signed 8-bit difference), else to the away side. A fixture with an
// open slot is not played.
void SimulateDecisiveFixture(CMatchRuler& ruler, int fixture);
// The home ability minus the away ability, truncated to signed 8 bits.
signed char AbilityDifference(uint16_t home, uint16_t away);
// Draws and applies the yellow and red cards of every fixture of the current round without the user's
// team (after sorting the player list by id).
void DrawComputerFixtureCards(CMatchRuler& ruler);

// The last round, from min(curRound, last round) down to 0, whose fixtures include the team; -1 when
// none does.
int LastRoundWithTeam(const RoundList& rounds, uint32_t curRound, uint16_t team);
// Where a team finished a cup with a group stage: the number of rounds for the user's team once it won
// the cup; during the group stage its 1-based place in the standings (-1 without a row); afterwards the
// last round it played (LastRoundWithTeam).
int KnockoutRankingRound(CMatchRuler& ruler, const RoundList& rounds, uint16_t team);
