// The history challenges' match table: per challenge, the situation the match starts from. Made at
// build time from content/db/challenge_matches.txt; read by the match set-up and the challenge menus.
#pragma once

#include "data/DataBaseRecords.h"

#include <cstdint>

constexpr int kChallengeInfoBytes = 14;

// Record c is challenge c, played by challenge team c (the user's side, kHumanHomeAway[c]) against
// challenge team c + 22. Bytes: 0 unused (0); 1 and 2 the line-up row (2-11, 0 none) of a footballer of
// the user's side / the other side already sent off; 3 a knockout match (extra time at a level score);
// 4 straight to the shoot-out; 5 the start minute; 6 play restarts with a goal kick; 7 and 8 the user's
// and the other side's goals at that minute; 9 the minutes of play (5, 10, 15 or 20); 10 the difficulty
// + 1 (1-6); 11 (signed) the goal count the user's side must exceed; 12 (signed) the other side's score
// that loses the challenge (0 or below: never); 13 the weather, 0 fine, 1 rain, 2 snow, which is also
// the menu's icon.
extern const uint8_t HistoryChallengeMatchInfos[kChallengeCount][kChallengeInfoBytes];
// Per challenge, the line-up row (2-11) of the user's side whose goal the challenge asks for; 0 when any
// goal counts. Kept beside the records, which the match reads as they are.
extern const uint8_t kChallengeScorerRow[kChallengeCount];
