// Helpers the ruler tests share: a ruler's save block as bytes, loading bytes back, playing a
// competition's rounds with computer results alone, and expected standings rows.
#pragma once

#include "data/MatchRuler.h"
#include "data/RulerRecords.h"

#include <cstdint>
#include <map>
#include <vector>

// The ruler's block as Save writes it (onlyHead: the settings part alone).
std::vector<uint8_t> SavedBlock(IMatchRuler& r, bool onlyHead = false);
// Loads a block written by Save; false when Load refuses it.
bool LoadBlock(IMatchRuler& r, std::vector<uint8_t> bytes, bool oldFormat = false);
// Closes rounds with computer results (GotoNextRound) until the rounds run out or limit rounds were
// closed; returns the number closed.
int PlayRounds(IMatchRuler& r, int limit = 1000);
// Adds one played fixture to the expected rows of both teams: goals for and against, 3 points a win,
// 1 a draw.
void CountFixture(std::map<uint16_t, TeamSortItem>& rows, const MatchResult& m);
