// The two season tables and the date lookups of the careers' calendar.
// Used by CComposeMatchRuler and the careers.
#include "data/rulers/Calendar.h"

namespace {
// One-letter aliases keep each week of the tables on one short row. An empty day has to be written
// as N, which is 5; a plain 0 in the type position would read as a league match.
constexpr uint8_t L = CCalendar::MATCH_LEAGUE;
constexpr uint8_t C = CCalendar::MATCH_LEAGUE_CUP;
constexpr uint8_t H = CCalendar::MATCH_CHAMPIONS_CUP;
constexpr uint8_t F = CCalendar::MATCH_FRIENDLY;
constexpr uint8_t T = CCalendar::MATCH_NATIONAL_CUP;
constexpr uint8_t N = CCalendar::MATCH_NONE;
} // namespace

// Per week: day 0 type, round, day 1 type, round.
const uint8_t CCalendar::s_ClendarTableA[kTableSize] = {
    /*  0 */ N, 0, N, 0,
    /*  1 */ N, 0, L, 0,
    /*  2 */ N, 0, L, 1,
    /*  3 */ C, 0, L, 2,
    /*  4 */ N, 0, L, 3,
    /*  5 */ N, 0, N, 0,
    /*  6 */ F, 0, F, 1,
    /*  7 */ N, 0, L, 4,
    /*  8 */ H, 0, L, 5,
    /*  9 */ H, 1, L, 6,
    /* 10 */ N, 0, N, 0,
    /* 11 */ F, 2, F, 3,
    /* 12 */ N, 0, L, 7,
    /* 13 */ H, 2, L, 8,
    /* 14 */ N, 0, L, 9,
    /* 15 */ H, 3, L, 10,
    /* 16 */ N, 0, L, 11,
    /* 17 */ H, 4, L, 12,
    /* 18 */ H, 5, L, 13,
    /* 19 */ N, 0, L, 14,
    /* 20 */ N, 0, L, 15,
    /* 21 */ N, 0, L, 16,
    /* 22 */ N, 0, L, 17,
    /* 23 */ N, 0, L, 18,
    /* 24 */ N, 0, N, 0,
    /* 25 */ N, 0, L, 19,
    /* 26 */ L, 20, L, 21,
    /* 27 */ L, 22, L, 23,
    /* 28 */ N, 0, L, 24,
    /* 29 */ C, 1, L, 25,
    /* 30 */ N, 0, N, 0,
    /* 31 */ F, 4, F, 5,
    /* 32 */ N, 0, L, 26,
    /* 33 */ H, 6, L, 27,
    /* 34 */ H, 7, L, 28,
    /* 35 */ N, 0, L, 29,
    /* 36 */ C, 2, L, 30,
    /* 37 */ N, 0, L, 31,
    /* 38 */ H, 8, L, 32,
    /* 39 */ H, 9, L, 33,
    /* 40 */ C, 3, L, 34,
    /* 41 */ H, 10, L, 35,
    /* 42 */ H, 11, L, 36,
    /* 43 */ C, 4, L, 37,
    /* 44 */ N, 0, H, 12,
    /* 45 */ N, 0, F, 6,
    /* 46 */ N, 0, F, 7,
    /* 47 */ N, 0, N, 0,
    /* 48 */ T, 0, T, 1,
    /* 49 */ T, 2, T, 3,
    /* 50 */ T, 4, T, 5,
    /* 51 */ N, 0, T, 6,
};

// Table A with 16 of its 38 league days emptied and the remaining 22 renumbered 0 to 21 without
// gaps. The same date can therefore hold a different round: week 4, day 1 is league round 3 in A
// but round 2 here.
const uint8_t CCalendar::s_ClendarTableB[kTableSize] = {
    /*  0 */ N, 0, N, 0,
    /*  1 */ N, 0, L, 0,
    /*  2 */ N, 0, L, 1,
    /*  3 */ C, 0, N, 0,
    /*  4 */ N, 0, L, 2,
    /*  5 */ N, 0, N, 0,
    /*  6 */ F, 0, F, 1,
    /*  7 */ N, 0, L, 3,
    /*  8 */ H, 0, N, 0,
    /*  9 */ H, 1, L, 4,
    /* 10 */ N, 0, N, 0,
    /* 11 */ F, 2, F, 3,
    /* 12 */ N, 0, L, 5,
    /* 13 */ H, 2, L, 6,
    /* 14 */ N, 0, N, 0,
    /* 15 */ H, 3, L, 7,
    /* 16 */ N, 0, L, 8,
    /* 17 */ H, 4, N, 0,
    /* 18 */ H, 5, L, 9,
    /* 19 */ N, 0, L, 10,
    /* 20 */ N, 0, N, 0,
    /* 21 */ N, 0, L, 11,
    /* 22 */ N, 0, N, 0,
    /* 23 */ N, 0, L, 12,
    /* 24 */ N, 0, N, 0,
    /* 25 */ N, 0, L, 13,
    /* 26 */ N, 0, L, 14,
    /* 27 */ N, 0, N, 0,
    /* 28 */ N, 0, L, 15,
    /* 29 */ C, 1, L, 16,
    /* 30 */ N, 0, N, 0,
    /* 31 */ F, 4, F, 5,
    /* 32 */ N, 0, N, 0,
    /* 33 */ H, 6, L, 17,
    /* 34 */ H, 7, N, 0,
    /* 35 */ N, 0, L, 18,
    /* 36 */ C, 2, L, 19,
    /* 37 */ N, 0, N, 0,
    /* 38 */ H, 8, L, 20,
    /* 39 */ H, 9, N, 0,
    /* 40 */ C, 3, N, 0,
    /* 41 */ H, 10, L, 21,
    /* 42 */ H, 11, N, 0,
    /* 43 */ C, 4, N, 0,
    /* 44 */ N, 0, H, 12,
    /* 45 */ N, 0, F, 6,
    /* 46 */ N, 0, F, 7,
    /* 47 */ N, 0, N, 0,
    /* 48 */ T, 0, T, 1,
    /* 49 */ T, 2, T, 3,
    /* 50 */ T, 4, T, 5,
    /* 51 */ N, 0, T, 6,
};

const uint8_t* CCalendar::Entry(MatchDate date) const {
    // Both lookups rely on this check to stay inside the table; a negative week or day would
    // otherwise index before its start.
    if (!m_table || date.week < 0 || date.week >= kWeeks || date.matchDay < 0 || date.matchDay >= kDays)
        return nullptr;
    // Four bytes per week, two per day. Week 26, day 1 gives 26 * 4 + 2 = 106, which in table A is
    // the pair L, 21. The last valid date starts at 206, so its round byte at 207 is still inside
    // the 208.
    return m_table + date.week * 4 + date.matchDay * 2;
}

CCalendar::MATCH_TYPE CCalendar::GetMatch(MatchDate date) const {
    const uint8_t* e = Entry(date);
    // The fallback must be MATCH_NONE, because HasMatch compares against it and a zero would mean
    // MATCH_LEAGUE.
    return e ? static_cast<MATCH_TYPE>(e[0]) : MATCH_NONE;
}

int CCalendar::GetLeagueRound(MatchDate date) const {
    const uint8_t* e = Entry(date);
    // A 0 is ambiguous: it is the opening round of a competition as well as the answer for an
    // empty or invalid date. Week 1 returns 0 for both days, though only day 1 has a match, so
    // check GetMatch or HasMatch first.
    return e ? e[1] : 0;
}
