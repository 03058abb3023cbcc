// The coarse position groups of a footballer's detailed position bits. Used by the competition rulers
// and squad operations, and by the match's team manager, which answers the same question.
#pragma once

namespace PositionGroups {

constexpr int kGoalkeeper = 0x1;
constexpr int kDefence = 0x403E;
constexpr int kMidfield = 0x3C0;
constexpr int kAttack = 0xBC00;

// Bit 0 kept, plus every bit of a group any of whose bits is set.
constexpr int BaseFromDetail(int flags) {
    int base = flags & kGoalkeeper;
    if (flags & kDefence)
        base |= kDefence;
    if (flags & kMidfield)
        base |= kMidfield;
    if (flags & kAttack)
        base |= kAttack;
    return base;
}

} // namespace PositionGroups
