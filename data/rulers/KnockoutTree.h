// The knockout tree of a competition's single-match rounds, as the competition menus draw it.
// Used by the rulers whose GetEliminationTree shows knockout rounds.
#pragma once

#include "data/MatchRuler.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One bit list per round from firstRound to the last round, two bits per fixture: bit 2j set when the
// home side of fixture j scored more (it went through), bit 2j + 1 its negation, so a drawn record
// marks the away side. Rounds from curRound on are all clear. Then one single bit, set when curRound
// equals the number of rounds (the competition is decided). Rounds before firstRound are left out.
EliminationTree KnockoutTree(const std::vector<std::vector<MatchResult>>& rounds, size_t firstRound,
                             uint32_t curRound);
