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

// Every bit a key pad hands the match: the match's key bits and the skip key. A mask holding any other
// bit names no key (the headless runners refuse one).
constexpr unsigned kKeypadKeyBits =
    KEY_SKIP | KEY_B_TAP | KEY_UP_LEFT | KEY_UP | KEY_UP_RIGHT | KEY_LEFT | KEY_B_STILL | KEY_RIGHT | KEY_DOWN_LEFT |
    KEY_DOWN | KEY_DOWN_RIGHT | KEY_B_SWIPE_BACK | KEY_A | KEY_A_SWIPE_ACROSS | KEY_FREE_TAP | KEY_FREE_HOLD |
    KEY_FREE_SWIPE | KEY_B_ACROSS | KEY_B_FEINT | KEY_FREE_TAP_2 | KEY_CORNER_BUTTON | KEY_B_TAP_NOT_SPRINT |
    KEY_FREE_OPPONENT_BALL | KEY_PAD_SPARE | KEY_SPRINT | KEY_A_SWIPE_FORWARD | KEY_B_SWIPE_ACROSS_UP;
