// The friendly series: eight home matches against the listed opponents, no table, no computer cards.
#include "tests/rulers/LeagueTestSupport.h"
#include "tests/rulers/RulerTestSupport.h"

#include "data/rulers/FriendlyRuler.h"

#include <cstdlib>

namespace {

// Runs CFriendlyRuler through its public methods. One test takes a nine-team list, records the
// user's first match by hand, lets PlayRounds finish the other seven rounds and then reads back
// fixtures, standings, ranking and honours. The other takes a short list that leaves the user out.
class Friendlies : public RulerDataTest {};

} // namespace

TEST_F(Friendlies, EightHomeMatchesInListOrderLeaveTheTableAtZero) {
    srand(10);
    const unsigned short user = 4;
    std::vector<unsigned short> teams = {10, 11, 12, 13, 14, 15, 16, 17, user};
    CFriendlyRuler r;
    r.InitTeams(teams, user, 19);
    ASSERT_EQ(r.GetTotalRound(), 8);
    for (int k = 0; k < 8; ++k) {
        ASSERT_EQ(r.GetRoundMatchResults(k).size(), 1u);
        EXPECT_EQ(+r.GetRoundMatchResults(k)[0].home, user);
        // The user stands last in the list, so opponent k is simply teams[k]; the user's own entry
        // gives no fixture, hence eight rounds from nine ids.
        EXPECT_EQ(+r.GetRoundMatchResults(k)[0].away, teams[static_cast<size_t>(k)]);
    }
    EXPECT_EQ(r.GetTeamSorted().size(), 9u);
    EXPECT_TRUE(r.IsHomeTeam());

    // The first friendly played by the user, the rest simulated.
    MatchResult mine{user, 10, 2, 0};
    r.SetCurMatchRecord(mine);
    r.SetCurMatchStatisticsInfo(MatchStatisticsInfo{});
    r.IncRound();
    EXPECT_EQ(PlayRounds(r), 7);
    EXPECT_EQ(+r.GetRoundMatchResults(0)[0].homeGoals, 2);
    for (int k = 1; k < 8; ++k)
        EXPECT_GE(+r.GetRoundMatchResults(k)[0].homeGoals, 0);
    EXPECT_EQ(r.GetMyResults().size(), 8u);
    for (const TeamSortItem& row : r.GetTeamSorted())
        EXPECT_EQ(row.points + row.won + row.drawn + row.lost + row.goalsFor + row.goalsAgainst + row.yellowCards +
                      row.redCards,
                  0)
            << row.teamId;
    int place = r.GetTeamRanking(user);
    // The place is a zero-based index into GetTeamSorted, so a negative value has to stop the test
    // before the cast to size_t below.
    ASSERT_GE(place, 0);
    EXPECT_EQ(+r.GetTeamSorted()[static_cast<size_t>(place)].teamId, user);
    EXPECT_FALSE(r.IsWin());
    // Played out: only the individual honours.
    for (const SeasonResultInfo& h : r.GetResultInfos())
        EXPECT_TRUE(h.kind >= 21 && h.kind <= 23);
}

TEST_F(Friendlies, AShortListGivesOneFriendlyAnOpponent) {
    CFriendlyRuler r;
    std::vector<unsigned short> teams = {10, 11, 12};
    // Team 4 is not in this list, so all three ids are opponents.
    r.InitTeams(teams, 4, 19);
    EXPECT_EQ(r.GetTotalRound(), 3);
}
