// The match clock's rules: the clock's step, the period ends and what follows them.
// Used by CTeamManager and the clock tests.
#include "match/MatchClock.h"

namespace MatchClock {

namespace {
// Moves the match clock on and decides what a period's end leads to, using only the values passed
// in and keeping no state between calls. Advance steps the clock against PeriodEnd and reports
// when time is up. WhatFollows then asks CanEnd first, so the shoot-out and the break are
// considered only for a match that goes on.
constexpr int kPeriodEndMinutes[4] = {45, 90, 105, 120};
} // namespace

int PeriodEnd(int period) {
    return period >= 1 && period <= 4 ? kPeriodEndMinutes[period - 1] * kUnitsPerMinute : 0;
}

Step Advance(int32_t clock, int32_t stoppage, int period, int factor, int tickMs, bool forceEnd) {
    Step s;
    s.clock = clock + (factor * tickMs) / 33;
    s.stoppage = stoppage;
    const int end = PeriodEnd(period);
    // Rounds half up: 17999 becomes 12000 and 18000 becomes 24000. A rounded value rounds to
    // itself, so later ticks leave it unchanged.
    if (s.clock >= end)
        s.stoppage = static_cast<int32_t>(
            ((static_cast<uint32_t>(stoppage) + 6000u) / static_cast<uint32_t>(kUnitsPerMinute)) * kUnitsPerMinute);
    if (forceEnd || s.clock >= end + s.stoppage) {
        s.clock = end + s.stoppage;
        s.timeUp = true;
    }
    return s;
}

bool CheckExtraTime(int period, int32_t clock) {
    return (period == 1 && clock < kLastStoppageFirstHalf) || (period == 2 && clock < kLastStoppageSecondHalf);
}

bool CanEnd(const EndFacts& f) {
    switch (f.period) {
    case 2:
        if (f.matchType == 0 && (f.inTournament || !f.straightToPenalties))
            return true;
        return !f.drawn;
    case 3:
        return (f.matchType == 2 || f.matchType == 3) && !f.drawn;
    case 4:
        return !f.drawn || (!f.inTournament && !f.straightToPenalties);
    case kShootOutPeriod:
        return true;
    default:
        return false;
    }
}

After WhatFollows(const EndFacts& f) {
    if (CanEnd(f))
        return After::End;
    // A level period 2 with matchType 2 reaches neither case and gets a break before period 3.
    if (f.period == 4 || (f.period == 2 && f.straightToPenalties && !f.inTournament && f.matchType == 0))
        return After::ShootOut;
    return After::Break;
}

} // namespace MatchClock
