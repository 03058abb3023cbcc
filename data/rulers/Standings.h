// The standings arithmetic the rulers share: a round's results added to the table rows, and the order
// of a league table before and after the first result. Used by the league and cup rulers and the tests.
#pragma once

#include "data/RulerRecords.h"

#include <cstdint>
#include <vector>

// Adds a round's results to the standings rows of both teams (the first row of each id): goals for and
// against, then 3 points and a win to the winner and a loss to the loser. A draw gives each side 1 point
// and a draw when drawsCount, else only its goals. A fixture not played yet or of a team without a row
// (an open slot, a damaged save) is left out whole.
void AddRoundToStandings(const std::vector<MatchResult>& round, std::vector<TeamSortItem>& rows,
                         bool drawsCount = true);

// The competition has not begun: round 0 is current and its first fixture, with both teams set, has no
// result yet. The league tables list their teams by id until then.
bool BeforeFirstResults(const std::vector<std::vector<MatchResult>>& rounds, uint32_t curRound);

using TableOrder = bool (*)(TeamSortItem, TeamSortItem);
// TeamSortItem::IdComp before the first result (BeforeFirstResults), TeamSortItem::ValueComp after.
TableOrder LeagueTableOrder(const std::vector<std::vector<MatchResult>>& rounds, uint32_t curRound);
