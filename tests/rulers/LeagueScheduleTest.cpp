// The league fixture tables: the shape every season keeps, the second half mirroring the first, the
// fixed rows a player of the first seasons sees, and the ruler turning a table into rounds.
#include "tests/rulers/LeagueTestSupport.h"

#include "data/TeamGroup.h"
#include "data/rulers/LeagueRuler.h"
#include "data/rulers/LeagueSchedule.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace {

using Pair = std::pair<int, int>;

// Fixtures keep their stored order, which matters to the published rows and to the exactly
// reversed tables.
std::vector<Pair> Round(const LeagueSchedule& s, int r) {
    std::vector<Pair> out;
    for (int j = 0; j < s.perRound; ++j)
        out.push_back({s.Home(r, j), s.Away(r, j)});
    return out;
}

// The argument is a copy, so the caller's round keeps its venues.
std::vector<Pair> Swapped(std::vector<Pair> round) {
    for (Pair& p : round)
        std::swap(p.first, p.second);
    return round;
}

// Sorting makes two rounds equal when they hold the same fixtures in a different order.
std::vector<Pair> Sorted(std::vector<Pair> round) {
    std::sort(round.begin(), round.end());
    return round;
}

// "0-1 2-3" as pairs.
std::vector<Pair> Parse(const std::string& text) {
    std::vector<Pair> out;
    std::istringstream in(text);
    std::string fixture;
    while (in >> fixture) {
        // The text is cut at the dash, so "10-3" becomes home 10 and away 3.
        size_t dash = fixture.find('-');
        out.push_back({std::stoi(fixture.substr(0, dash)), std::stoi(fixture.substr(dash + 1))});
    }
    return out;
}

struct Table {
    std::string name;
    const LeagueSchedule* schedule;
    // These are the numbers the table is expected to use: places 0 to n - 1 in a generated table,
    // real club ids in a first-season one.
    std::set<int> teams;
    // How round r + N - 1 repeats round r: exactly reversed, as a set of pairings, or (types 6 and 9)
    // the return fixtures in another round order.
    enum Mirror { kReversed, kSameRound, kReordered } mirror;
};

std::set<int> Indexes(int n) {
    std::set<int> s;
    for (int i = 0; i < n; ++i)
        s.insert(i);
    return s;
}

std::set<int> LeagueScheduleIds(int type) {
    std::set<uint16_t> ids = CTeamGroup::GetCLTypeGradeATeamSet(type);
    return {ids.begin(), ids.end()};
}

std::vector<Table> AllTables() {
    std::vector<Table> out;
    for (int n : {12, 16, 18, 20, 22, 24}) {
        // Sizes 16, 18, 22 and 24 play the return round in exactly reversed order. Sizes 12 and 20
        // keep the pairings of the round but list them in another order.
        bool reversed = n != 12 && n != 20;
        out.push_back({"generated " + std::to_string(n), GeneratedLeagueSchedule(n), Indexes(n),
                       reversed ? Table::kReversed : Table::kSameRound});
    }
    for (int type : {6, 7, 8, 9, 10, 11, 12, 13, 15})
        out.push_back({"first season of type " + std::to_string(type), FirstSeasonSchedule(type),
                       LeagueScheduleIds(type), type == 6 || type == 9 ? Table::kReordered : Table::kSameRound});
    return out;
}

} // namespace

// The fixtures are first checked as a complete double round robin, then each round of the second
// half is held against the first half as strictly as the table's mirror kind allows.
TEST(LeagueSchedule, EveryTableIsADoubleRoundRobinWhoseSecondHalfMirrorsTheFirst) {
    for (const Table& t : AllTables()) {
        SCOPED_TRACE(t.name);
        ASSERT_NE(t.schedule, nullptr);
        const LeagueSchedule& s = *t.schedule;
        int n = static_cast<int>(t.teams.size());
        ASSERT_EQ(s.teams, n);
        ASSERT_EQ(s.rounds, 2 * (n - 1));
        ASSERT_EQ(s.perRound, n / 2);
        std::set<Pair> pairs;
        for (int r = 0; r < s.rounds; ++r) {
            std::set<int> seen;
            for (const Pair& p : Round(s, r)) {
                seen.insert(p.first);
                seen.insert(p.second);
                EXPECT_TRUE(pairs.insert(p).second) << p.first << "-" << p.second << " twice";
            }
            // A round has n / 2 fixtures and so n places. If the n teams are all seen, none of
            // them can appear twice.
            EXPECT_EQ(seen, t.teams) << "round " << r;
        }
        EXPECT_EQ(pairs.size(), static_cast<size_t>(n * (n - 1)));

        int m = n - 1;
        std::set<std::vector<Pair>> firstHalf, secondHalf;
        // Round r + m is the return of round r, so with 20 teams round 19 answers round 0.
        for (int r = 0; r < m; ++r) {
            std::vector<Pair> back = Round(s, r + m);
            switch (t.mirror) {
            case Table::kReversed:
                // The venues are swapped and the list is turned round, so the first fixture of
                // round r comes back as the last one of round r + m.
                EXPECT_EQ(back,
                          [&] {
                              std::vector<Pair> v = Swapped(Round(s, r));
                              std::reverse(v.begin(), v.end());
                              return v;
                          }())
                    << "round " << r + m;
                break;
            case Table::kSameRound:
                EXPECT_EQ(Sorted(back), Sorted(Swapped(Round(s, r)))) << "round " << r + m;
                break;
            case Table::kReordered:
                break;
            }
            firstHalf.insert(Sorted(Swapped(Round(s, r))));
            secondHalf.insert(Sorted(back));
        }
        // Comparing sets of whole rounds ignores the order of the rounds, so this also holds for
        // the reordered tables, whose return rounds were not compared one by one above.
        EXPECT_EQ(firstHalf, secondHalf);
        if (t.mirror == Table::kReordered) {
            int sameRound = 0;
            for (int r = 0; r < m; ++r)
                sameRound += Sorted(Round(s, r + m)) == Sorted(Swapped(Round(s, r)));
            // At least one return round must stand somewhere else, or the table would belong under
            // kSameRound.
            EXPECT_LT(sameRound, m) << "the return fixtures keep the first half's order";
        }
    }
}

TEST(LeagueSchedule, TablesHoldThePublishedRows) {
    struct Row {
        const LeagueSchedule* schedule;
        int round;
        const char* fixtures;
    };
    // Where a row from the second half is listed, its pairing can be checked by eye: round 11 of
    // the 12-team table holds the fixtures of round 0 with the venues swapped.
    const Row rows[] = {
        {GeneratedLeagueSchedule(12), 0, "0-1 2-3 4-5 6-7 8-9 10-11"},
        {GeneratedLeagueSchedule(12), 1, "10-3 5-2 11-0 4-7 1-9 8-6"},
        {GeneratedLeagueSchedule(12), 11, "3-2 11-10 5-4 1-0 7-6 9-8"},
        {GeneratedLeagueSchedule(16), 0, "4-6 13-7 2-8 15-11 5-10 12-14 3-1 9-0"},
        {GeneratedLeagueSchedule(16), 1, "7-2 6-9 1-4 14-15 0-3 10-12 8-5 11-13"},
        {GeneratedLeagueSchedule(18), 0, "0-2 5-11 17-7 15-4 9-12 3-10 16-8 6-1 13-14"},
        {GeneratedLeagueSchedule(18), 1, "1-9 2-15 4-5 7-13 8-6 10-16 11-0 12-17 14-3"},
        {GeneratedLeagueSchedule(20), 0, "0-1 2-3 4-5 6-7 8-9 10-11 12-13 14-15 16-17 18-19"},
        {GeneratedLeagueSchedule(20), 1, "11-0 5-10 15-4 9-18 3-14 17-6 13-8 19-12 7-16 1-2"},
        {GeneratedLeagueSchedule(20), 19, "11-10 5-4 15-14 9-8 3-2 17-16 13-12 19-18 7-6 1-0"},
        {GeneratedLeagueSchedule(22), 0, "0-21 1-20 2-19 3-18 4-17 5-16 6-15 7-14 8-13 9-12 10-11"},
        {GeneratedLeagueSchedule(22), 1, "20-0 21-19 1-18 2-17 3-16 4-15 5-14 6-13 7-12 8-11 9-10"},
        {FirstSeasonSchedule(6), 0, "83-101 90-84 87-86 94-102 96-89 88-93 85-99 95-98 97-92 100-91"},
        {FirstSeasonSchedule(6), 37, "86-89 91-92 83-94 99-84 87-96 85-93 102-90 95-101 88-97 100-98"},
        {FirstSeasonSchedule(11), 0, "291-293 300-294 289-295 302-298 292-297 299-301 290-288 296-287"},
        {FirstSeasonSchedule(11), 29, "289-298 294-295 300-297 302-287 296-301 292-288 299-293 290-291"},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.schedule, nullptr);
        EXPECT_EQ(Round(*row.schedule, row.round), Parse(row.fixtures)) << row.fixtures;
    }
    // The first-season lists store team id - 14.
    EXPECT_EQ(FirstSeasonSchedule(6)->fixtures[0][0], 69);
}

TEST(LeagueSchedule, TheRotationTableAlternatesTheFirstTeamsVenue) {
    const LeagueSchedule& s = *GeneratedLeagueSchedule(24);
    ASSERT_EQ(s.rounds, 46);
    // The team at place 0 opens the even rounds at home, and in the odd rounds another team is the
    // host of the first fixture.
    for (int r = 0; r < 23; ++r)
        EXPECT_EQ(s.Home(r, 0) == 0, r % 2 == 0) << "round " << r;
}

TEST(LeagueSchedule, OnlyTheSixSizesAndNineLeaguesHaveTables) {
    // The sizes include 14, which lies between two supported ones, and the odd 19. Null is the
    // answer for a missing table, so a caller has to check before reading it.
    for (int n : {0, 2, 10, 14, 19, 26})
        EXPECT_EQ(GeneratedLeagueSchedule(n), nullptr) << n;
    for (int type : {-1, 0, 5, 14, 16, 17, 27})
        EXPECT_EQ(FirstSeasonSchedule(type), nullptr) << type;
}

class LeagueScheduleRuler : public RulerDataTest {};

TEST_F(LeagueScheduleRuler, TheRulerTurnsTheTableIntoRoundsOfTheList) {
    std::vector<unsigned short> teams;
    // The ids run downwards from 120 to 101, so place in the list and order by id disagree. A
    // ruler that sorted the list would open with 101-102 instead of 120-119.
    for (unsigned short id = 120; id > 100; --id)
        teams.push_back(id);
    CLeagueRuler r;
    r.InitTeams(teams, teams[3], 16);
    ASSERT_EQ(r.GetTotalRound(), 38);
    const std::vector<MatchResult>& first = r.GetRoundMatchResults(0);
    ASSERT_EQ(first.size(), 10u);
    for (size_t j = 0; j < 10; ++j) {
        EXPECT_EQ(+first[j].home, teams[2 * j]);
        EXPECT_EQ(+first[j].away, teams[2 * j + 1]);
        // -1 marks a fixture that has not been played yet.
        EXPECT_EQ(+first[j].homeGoals, -1);
    }
    // A size without a table gives a season without rounds.
    std::vector<unsigned short> fourteen(teams.begin(), teams.begin() + 14);
    CLeagueRuler small;
    small.InitTeams(fourteen, teams[0], 16);
    EXPECT_EQ(small.GetTotalRound(), 0);
    // With no rounds at all, the season counts as being at its last round from the start.
    EXPECT_TRUE(small.IsLastRound());
}
