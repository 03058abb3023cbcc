// The tables over the key bits (the bits themselves are the match's, match/KeyBits.h): the pad's
// direction map order and the quarter-turn table. The key pads and the on-screen controls read them.
#pragma once

#include "match/KeyBits.h"

// The direction bits clockwise from up-left; the pad's direction map values index it.
extern const unsigned g_KeyMaps[8];

// Per row a key bit unturned (column 0) and turned by one, two and three quarter turns.
extern const int kInputMapingTable[12][4];

// The key pad's skip key, which no on-screen control gives: the desktop's skip key holds it. It skips
// the walk-out and a replay, and the match takes its press as a new touch of the screen's middle.
constexpr unsigned KEY_SKIP = 0x08000000u;
