// What both careers do alike within and across seasons: the window of kept seasons, the walk to the
// next match day, the check for the user's unplayed match, the scorer lists of the career screens and
// the season records in the save blocks.
#pragma once

#include "data/CreatedPlayer.h"
#include "data/RulerRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CStream;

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

// A newest record joins a season vector; beyond kKeptSeasons records the oldest makes way.
template <typename T> void KeepNewest(std::vector<T>& records, const T& newest) {
    records.push_back(newest);
    while (records.size() > static_cast<size_t>(kKeptSeasons))
        records.erase(records.begin());
}

// The season records in a save block, written field by field (little-endian, packed as in memory) and
// read back the same way; a short stream reads zeros and is caught by the stream's RanShort.
void WriteRecord(CStream& s, const TeamSortItemEx& r);
void WriteRecord(CStream& s, const PlayerGoalAssist& r);
void WriteRecord(CStream& s, const BaLHeroStatistic& r);
void ReadInto(CStream& s, TeamSortItemEx& r);
void ReadInto(CStream& s, PlayerGoalAssist& r);
void ReadInto(CStream& s, BaLHeroStatistic& r);
template <typename T> T ReadRecord(CStream& s) {
    T record;
    ReadInto(s, record);
    return record;
}

// A vector as a fixed array of N records: its records in order, then `empty` up to N. Never more than N
// (a longer vector keeps its first N).
template <size_t N, typename T>
void SaveVectorWithMaxLength(CStream& s, const std::vector<T>& records, const T& empty) {
    for (size_t i = 0; i < N; ++i)
        WriteRecord(s, i < records.size() ? records[i] : empty);
}

// Reads the N records of a fixed array; those `used` accepts stay in the vector, in order.
template <size_t N, typename T, typename Used>
void LoadVectorWithMaxLength(CStream& s, std::vector<T>& records, Used used) {
    records.clear();
    for (size_t i = 0; i < N; ++i) {
        T r = ReadRecord<T>(s);
        if (used(r))
            records.push_back(r);
    }
}

} // namespace CareerCommon
