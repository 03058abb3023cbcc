// CCalendar, the 52-week season calendar of the careers: which competition and round each of the two
// match days of a week holds. Used by CComposeMatchRuler, the careers and the calendar screen.
#pragma once

#include "data/RulerRecords.h"

#include <cstdint>

enum MATCH_DAY { MATCH_DAY_FIRST = 0, MATCH_DAY_SECOND = 1 };

// A day of the season: week 0-51, match day 0 or 1.
struct MatchDate {
    int32_t week = 0;
    int32_t matchDay = MATCH_DAY_FIRST;
};

class CCalendar {
public:
    enum MATCH_TYPE {
        MATCH_LEAGUE = 0,
        MATCH_LEAGUE_CUP = 1,
        MATCH_CHAMPIONS_CUP = 2,
        MATCH_FRIENDLY = 3,
        MATCH_NATIONAL_CUP = 4,
        MATCH_NONE = 5,
    };
    static constexpr int kWeeks = 52;
    static constexpr int kDays = 2;
    static constexpr int kTableSize = kWeeks * kDays * 2;

    // A season table: per week w and day d, at byte w * 4 + d * 2, the MATCH_TYPE and the round of that
    // competition (0 on days without a match). A: a 20-team league of 38 rounds; B: a 12-team league of
    // 22 rounds; both put the cups, the friendlies and the national-team cup on the same dates.
    static const uint8_t s_ClendarTableA[kTableSize];
    static const uint8_t s_ClendarTableB[kTableSize];

    void SetGradeA() { m_table = s_ClendarTableA; }
    void SetGradeB() { m_table = s_ClendarTableB; }

    // Every lookup reads "no match, round 0" without a table or for a date outside the season.
    bool HasMatch(int week, MATCH_DAY day) const { return HasMatch(MatchDate{week, day}); }
    bool HasMatch(MatchDate date) const { return GetMatch(date) != MATCH_NONE; }
    bool HasMatch(MatchDate date, MATCH_TYPE type) const { return GetMatch(date) == type; }
    MATCH_TYPE GetMatch(MatchDate date) const;
    // The round of whichever competition the date's entry names.
    int GetLeagueRound(MatchDate date) const;

private:
    // The date's entry, or null.
    const uint8_t* Entry(MatchDate date) const;

    const uint8_t* m_table = nullptr;
};

// One day of a career's calendar screen: the day's competition, the user's fixture on it (four -1
// fields when none or unplayed), the league opponent (league days), the taking-part and eliminated
// flags. A season has 104, index week * 2 + match day.
struct CalendarItem {
    int32_t matchType = CCalendar::MATCH_LEAGUE;
    MatchResult myMatch{kNoTeam, kNoTeam, -1, -1};
    uint16_t opponent = 0;
    uint8_t takingPart = 0;
    uint8_t eliminated = 0;
};
