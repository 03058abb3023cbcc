// The careers' season calendar: the dates the two tables give each competition and round, and lookups
// without a table or outside the season.
#include "data/rulers/Calendar.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using MT = CCalendar::MATCH_TYPE;

// The rounds of one competition in date order.
std::vector<int> RoundsOf(const CCalendar& c, MT type) {
    // Weeks outside and days inside give date order. GetLeagueRound takes no competition, so the
    // type check has to come first: a date holds one match, and its round belongs to that match's
    // type.
    std::vector<int> rounds;
    for (int w = 0; w < CCalendar::kWeeks; ++w)
        for (int d = 0; d < CCalendar::kDays; ++d)
            if (c.HasMatch(MatchDate{w, d}, type))
                rounds.push_back(c.GetLeagueRound(MatchDate{w, d}));
    return rounds;
}

// The rounds 0 to n - 1. Comparing a competition's rounds with this list catches a missing, a
// repeated and a misplaced round at once.
std::vector<int> Count(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(i);
    return v;
}

} // namespace

TEST(Calendar, NamedDates) {
    CCalendar a, b;
    a.SetGradeA();
    b.SetGradeB();
    // The round alone cannot tell an empty date from an opening round: both give 0, as week 8 day
    // 0 and week 0 day 0 of table A show. The type decides.
    struct Case {
        const CCalendar* cal;
        int week, day;
        MT type;
        int round;
    } cases[] = {
        {&a, 8, 0, CCalendar::MATCH_CHAMPIONS_CUP, 0},
        {&a, 8, 1, CCalendar::MATCH_LEAGUE, 5},
        {&a, 14, 1, CCalendar::MATCH_LEAGUE, 9},
        {&b, 14, 1, CCalendar::MATCH_NONE, 0},
        {&a, 26, 0, CCalendar::MATCH_LEAGUE, 20},
        {&b, 26, 0, CCalendar::MATCH_NONE, 0},
        {&a, 43, 0, CCalendar::MATCH_LEAGUE_CUP, 4},
        {&b, 44, 1, CCalendar::MATCH_CHAMPIONS_CUP, 12},
        {&a, 46, 1, CCalendar::MATCH_FRIENDLY, 7},
        {&a, 0, 0, CCalendar::MATCH_NONE, 0},
        {&b, 51, 0, CCalendar::MATCH_NONE, 0},
    };
    for (const Case& c : cases) {
        MatchDate date{c.week, c.day};
        EXPECT_EQ(c.cal->GetMatch(date), c.type) << c.week << "/" << c.day;
        EXPECT_EQ(c.cal->GetLeagueRound(date), c.round) << c.week << "/" << c.day;
        EXPECT_EQ(c.cal->HasMatch(date), c.type != CCalendar::MATCH_NONE) << c.week << "/" << c.day;
        EXPECT_EQ(c.cal->HasMatch(c.week, static_cast<MATCH_DAY>(c.day)), c.cal->HasMatch(date));
        // Holds for the empty dates too: asked for MATCH_NONE, HasMatch answers true where there
        // is no match.
        EXPECT_TRUE(c.cal->HasMatch(date, c.type));
    }
}

TEST(Calendar, BothTablesEndWithTheNationalTeamCup) {
    for (bool gradeB : {false, true}) {
        CCalendar c;
        gradeB ? c.SetGradeB() : c.SetGradeA();
        for (int r = 0; r < 7; ++r) {
            // Rounds 0 to 5 fill both days of weeks 48 to 50; round 5 falls on week 50, day 1. The
            // last round breaks the pattern by taking day 1 of week 51, which leaves day 0 empty.
            MatchDate date = r < 6 ? MatchDate{48 + r / 2, r % 2} : MatchDate{51, 1};
            EXPECT_TRUE(c.HasMatch(date, CCalendar::MATCH_NATIONAL_CUP)) << r;
            EXPECT_EQ(c.GetLeagueRound(date), r);
        }
        EXPECT_FALSE(c.HasMatch(MatchDate{51, 0}));
    }
}

// Each competition meets its rounds once each, in order: what the careers' round flow relies on.
TEST(Calendar, EveryCompetitionRoundOnceInOrder) {
    CCalendar a, b;
    a.SetGradeA();
    b.SetGradeB();
    EXPECT_EQ(RoundsOf(a, CCalendar::MATCH_LEAGUE), Count(38));
    EXPECT_EQ(RoundsOf(b, CCalendar::MATCH_LEAGUE), Count(22));
    struct Shared {
        MT type;
        int rounds;
    } shared[] = {{CCalendar::MATCH_LEAGUE_CUP, 5},
                  {CCalendar::MATCH_CHAMPIONS_CUP, 13},
                  {CCalendar::MATCH_FRIENDLY, 8},
                  {CCalendar::MATCH_NATIONAL_CUP, 7}};
    // The round lists are checked on table A, then the dates are compared one by one with table B.
    for (const Shared& s : shared) {
        EXPECT_EQ(RoundsOf(a, s.type), Count(s.rounds)) << s.type;
        for (int w = 0; w < CCalendar::kWeeks; ++w)
            for (int d = 0; d < CCalendar::kDays; ++d)
                EXPECT_EQ(a.HasMatch(MatchDate{w, d}, s.type), b.HasMatch(MatchDate{w, d}, s.type)) << w << "/" << d;
    }
    // The byte layout: week w, day d at w * 4 + d * 2.
    EXPECT_EQ(CCalendar::s_ClendarTableA[8 * 4 + 1 * 2], CCalendar::MATCH_LEAGUE);
    // The type byte is at 8 * 4 + 1 * 2 = 34 and the round byte follows at 35.
    EXPECT_EQ(CCalendar::s_ClendarTableA[8 * 4 + 1 * 2 + 1], 5);
}

TEST(Calendar, NoTableOrDateOutsideTheSeasonHasNoMatch) {
    // Neither SetGradeA nor SetGradeB is called, so lookups must cope without a table.
    CCalendar none;
    EXPECT_EQ(none.GetMatch(MatchDate{8, 0}), CCalendar::MATCH_NONE);
    EXPECT_EQ(none.GetLeagueRound(MatchDate{8, 1}), 0);
    EXPECT_FALSE(none.HasMatch(MatchDate{1, 1}));
    CCalendar a;
    a.SetGradeA();
    // The day needs its own range check: week 8 with day 2 would give offset 36, which is week 9
    // day 0, and day -1 would give 30, which is week 7 day 1.
    for (MatchDate d : {MatchDate{-1, 0}, MatchDate{52, 0}, MatchDate{8, 2}, MatchDate{8, -1}, MatchDate{100000, 1}}) {
        EXPECT_EQ(a.GetMatch(d), CCalendar::MATCH_NONE) << d.week << "/" << d.matchDay;
        EXPECT_EQ(a.GetLeagueRound(d), 0);
    }
}
