// The history challenges' match table, its rows generated from content/db/challenge_matches.txt by the
// challengetable tool (tools/dbgen), which checks every situation before writing it.
#include "data/HistoryChallenges.h"

const uint8_t HistoryChallengeMatchInfos[kChallengeCount][kChallengeInfoBytes] = {
#include "HistoryChallengeMatchInfos.inc"
};
