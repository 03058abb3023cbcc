// How a fixture's stored goals read when a shoot-out settled the match: the match's goals and the
// shoot-out's apart. Used by the match records, the rulers' standings and every screen showing results.
#pragma once

#include "data/RulerRecords.h"

#include <cstddef>
#include <cstdio>

// A match settled by a shoot-out keeps each side's shoot-out goals in its stored goal figure,
// kShootOutUnit apiece above its own goals (a match has at most 49): the side that won the shoot-out
// still has the larger figure, so every ruler's winner stays as it was, and these read the two apart.
namespace ResultGoals {

constexpr int kShootOutUnit = 64;

inline int Clamp49(int n) { return n < 0 ? 0 : (n > 49 ? 49 : n); }

// The stored figure of a side's goals and shoot-out goals (each 0-49).
inline int16_t Stored(int goals, int shootOutGoals) {
    return static_cast<int16_t>(Clamp49(goals) + kShootOutUnit * Clamp49(shootOutGoals));
}
// A side's (0 home, 1 away) goals of the match itself; -1 while unplayed.
inline int Goals(const MatchResult& m, int side) {
    const int v = side ? m.awayGoals : m.homeGoals;
    return v < 0 ? -1 : v % kShootOutUnit;
}
// A side's goals in the shoot-out; 0 when there was none or the match is unplayed.
inline int ShootOutGoals(const MatchResult& m, int side) {
    const int v = side ? m.awayGoals : m.homeGoals;
    return v < 0 ? 0 : v / kShootOutUnit;
}
inline bool HadShootOut(const MatchResult& m) { return m.homeGoals >= kShootOutUnit || m.awayGoals >= kShootOutUnit; }
// A side's goals as a result line shows them: "2", or "1 (4)" with the shoot-out's apart.
inline void Text(const MatchResult& m, int side, char* out, std::size_t size) {
    if (size == 0)
        return;
    if (HadShootOut(m))
        std::snprintf(out, size, "%d (%d)", Goals(m, side), ShootOutGoals(m, side));
    else
        std::snprintf(out, size, "%d", Goals(m, side));
}

} // namespace ResultGoals
