// The match clock's rules as pure functions of plain facts: the clock's step, the end of a period and
// what follows it. Used by CTeamManager (TeamManagerClock.cpp) and tested case by case.
#pragma once

#include <cstdint>

namespace MatchClock {

constexpr int kUnitsPerMinute = 12000;
constexpr int kShootOutPeriod = 5;
// Stoppage may still be added before 42:00 in period 1 and before 87:00 in period 2.
constexpr int kLastStoppageFirstHalf = 504000;
constexpr int kLastStoppageSecondHalf = 1044000;
// A period held open by play in an attacking third still ends this long after its end and stoppage.
constexpr int kHoldLimit = 3 * kUnitsPerMinute;

// The clock at the end of period 1-4 (45, 90, 105, 120 minutes); 0 for any other period.
int PeriodEnd(int period);

struct Step {
    int32_t clock = 0;
    int32_t stoppage = 0;
    // The period's time with stoppage is up: the clock is held at end + stoppage.
    bool timeUp = false;
};
// One tick of a running clock: clock += factor x tickMs / 33 (truncating), the stoppage rounded to
// whole minutes once the period's end is reached, the clock held at end + stoppage. forceEnd puts the
// clock there at once.
Step Advance(int32_t clock, int32_t stoppage, int period, int factor, int tickMs, bool forceEnd);

// Whether stoppage may still be added for a substitution.
bool CheckExtraTime(int period, int32_t clock);

struct EndFacts {
    int period = 1;
    int matchType = 0;
    bool straightToPenalties = false;
    bool inTournament = false;
    bool drawn = false;
};
// Whether the period just ended ends the match.
bool CanEnd(const EndFacts& f);

enum class After { End, ShootOut, Break };
// What follows a period end: the end of the match, the shoot-out, or a break before the next period.
After WhatFollows(const EndFacts& f);

} // namespace MatchClock
