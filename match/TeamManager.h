// The match's team manager as far as the competitions and squads use it: the coarse position groups of
// a detailed position. The simulation's teams are not built yet. Used by the rulers' callers.
#pragma once

#include "data/PositionGroups.h"

class CTeamManager {
public:
    // Bit 0 (goalkeeper) kept, plus 0x403E for any defence bit, 0x3C0 for any midfield bit and 0xBC00
    // for any attack bit.
    static int GetBasePosFlagFromDetailPos(int flags) { return PositionGroups::BaseFromDetail(flags); }
};
