// The history challenges' match table and required scorers, generated from content/db/challenge_matches.txt by the
// challengetable tool (tools/dbgen), which checks every situation before writing it.
#include "data/HistoryChallenges.h"

#include "HistoryChallengeMatchInfos.inc"
