// What both careers do alike within and across seasons: the window of kept seasons, the walk to the
// next match day, the check for the user's unplayed match and the scorer lists of the career screens.
#pragma once

#include "data/RulerRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace CareerCommon {

// A career keeps the records of its last kKeptSeasons seasons.
constexpr int kKeptSeasons = 20;

// The first kept season while `year` is the current one: max(0, year - 19).
constexpr int FirstKept(int year) { return year > kKeptSeasons - 1 ? year - (kKeptSeasons - 1) : 0; }

// Where `season` stands in a per-season list of `size` entries while `year` is current: season - first
// kept; -1 for a season outside the window, after the current one or beyond the list's end.
constexpr int Position(int year, int season, size_t size) {
    const int first = FirstKept(year);
    if (season < first || season > year || static_cast<size_t>(season - first) >= size)
        return -1;
    return season - first;
}

// Whether the fixture is the user's match still to be played: both clubs set, no goals booked.
constexpr bool Unplayed(const MatchResult& mine) {
    return mine.home != kNoTeam && mine.away != kNoTeam && mine.homeGoals == -1 && mine.awayGoals == -1;
}

// Moves the date one match day on: the second day of the week, else the first day of the next week.
// The caller checks the season's last day.
void StepMatchDay(int32_t& week, int32_t& matchDay);

// Appends the first `count` of the sorted list (all for a count beyond it) as id and the sort's value.
void AppendPlayerScores(std::vector<_OnePlayerScore>& out, const std::vector<PlayerGoalAssist>& sorted,
                        SORT_TYPE sort, size_t count);

} // namespace CareerCommon
