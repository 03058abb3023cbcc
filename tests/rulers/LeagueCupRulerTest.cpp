// The careers' league cup: the draw of 32 clubs, each round's winners moving on to the final, the user's
// exit and title, the standings of a knockout, the tree, and a reload half-way through.
#include "tests/rulers/LeagueTestSupport.h"
#include "tests/rulers/RulerTestSupport.h"

#include "data/rulers/BuiltInRulers.h"
#include "data/rulers/LeagueCupRuler.h"

#include <cstdlib>
#include <memory>
#include <set>

namespace {

// Plays CLeagueCupRuler through a knockout of 32 clubs and checks the draw, the winners' progress,
// the standings, the elimination tree and a reload. Clubs supplies the field, Winner reads a tie,
// and PlayCup sets the user's results where PlayRounds simulates everything. CupProbe makes
// inherited round and standings data public, so a test can write scores itself and call the
// scoring steps one by one. Tests that play matches seed rand first, which makes their runs
// repeatable.
class CupProbe : public CLeagueCupRuler {
public:
    using CMatchRuler::m_curRound;
    using CMatchRuler::m_rounds;
    using CMatchRuler::m_teamSorted;
};

// 32 clubs of the English, Italian and Spanish first divisions; the user's is the first.
std::vector<unsigned short> Clubs() {
    // The ids run from 83 to 114 without a gap, so clubs[k] is 83 + k and the list is already in
    // ascending order.
    std::vector<unsigned short> clubs;
    for (unsigned short id = 83; clubs.size() < 32; ++id)
        clubs.push_back(id);
    return clubs;
}

// A level score would return the away team, so this is meant for decided ties; the first test
// asserts that before calling it.
unsigned short Winner(const MatchResult& m) { return m.homeGoals > m.awayGoals ? m.home : m.away; }

// Plays the cup out; the user's matches are won, or lost in round loseIn.
void PlayCup(CLeagueCupRuler& r, int loseIn) {
    while (r.GetCurRound() < r.GetTotalRound()) {
        if (!r.HasMatch()) {
            r.GotoNextRound();
            continue;
        }
        // One value holds both teams: the home id in the low 16 bits, the away id in the high 16.
        uint32_t pair = r.GetCurMatch();
        bool userHome = (pair & 0xFFFF) == r.GetMyTeamId();
        // A loseIn of -1 equals no round, so the user then wins every match.
        bool userWins = r.GetCurRound() != loseIn;
        // Both sides start on 1 and the winner is raised to 3. A user who plays away and wins
        // makes userHome == userWins false, so awayGoals becomes 3 and the tie ends 1-3.
        MatchResult result{static_cast<uint16_t>(pair & 0xFFFF), static_cast<uint16_t>(pair >> 16), 1, 1};
        (userHome == userWins ? result.homeGoals : result.awayGoals) = 3;
        r.SetCurMatchRecord(result);
        r.SetCurMatchStatisticsInfo(MatchStatisticsInfo{});
        r.IncRound();
    }
}

class LeagueCup : public RulerDataTest {};

} // namespace

TEST_F(LeagueCup, ThirtyTwoClubsMeetInListOrderAndOneOfEachTieGoesThrough) {
    srand(14);
    std::unique_ptr<IMatchRuler> made(MakeBuiltInRuler(27));
    auto* r = dynamic_cast<CLeagueCupRuler*>(made.get());
    // The factory returns the interface, so the cast also proves that id 27 builds the league cup
    // ruler.
    ASSERT_NE(r, nullptr);
    std::vector<unsigned short> clubs = Clubs();
    r->InitTeams(clubs, clubs[0], 27);
    ASSERT_EQ(r->GetTotalRound(), 5);
    size_t fixtures = 0;
    for (int round = 0; round < 5; ++round) {
        EXPECT_EQ(r->GetRoundMatchResults(round).size(), 16u >> round);
        fixtures += r->GetRoundMatchResults(round).size();
    }
    EXPECT_EQ(fixtures, 31u);
    for (size_t k = 0; k < 16; ++k) {
        EXPECT_EQ(+r->GetRoundMatchResults(0)[k].home, clubs[2 * k]);
        EXPECT_EQ(+r->GetRoundMatchResults(0)[k].away, clubs[2 * k + 1]);
    }
    // Later rounds have their full number of ties from the start, but no teams until the round
    // before is decided.
    EXPECT_EQ(+r->GetRoundMatchResults(1)[0].home, kNoTeam);
    EXPECT_EQ(r->GetEliminationTeams(), clubs);
    EXPECT_TRUE(r->IsGrouped());
    EXPECT_TRUE(r->IsElimination());

    PlayRounds(*r);
    ASSERT_EQ(r->GetCurRound(), 5);
    for (int round = 0; round < 5; ++round) {
        const std::vector<MatchResult>& ties = r->GetRoundMatchResults(round);
        for (size_t j = 0; j < ties.size(); ++j) {
            ASSERT_NE(+ties[j].homeGoals, +ties[j].awayGoals) << "a simulated tie is never drawn";
            if (round == 4)
                continue;
            const MatchResult& next = r->GetRoundMatchResults(round + 1)[j / 2];
            EXPECT_EQ(j % 2 == 0 ? +next.home : +next.away, Winner(ties[j])) << round << " " << j;
            unsigned short loser = Winner(ties[j]) == ties[j].home ? ties[j].away : ties[j].home;
            EXPECT_EQ(r->GetRankingRound(loser), round);
        }
    }
    unsigned short champion = Winner(r->GetRoundMatchResults(4)[0]);
    EXPECT_EQ(r->IsWin(), champion == clubs[0]);
    // A champion's value depends on whose club it is: 5, one past the last round, for the user's
    // club, but 4, the index of the final, for another.
    EXPECT_EQ(r->GetRankingRound(champion), champion == clubs[0] ? 5 : 4);
    EXPECT_FALSE(r->IsGameOver());

    // The tree: two bits a tie, the winner's set, then the decided flag.
    EliminationTree tree = r->GetEliminationTree();
    ASSERT_EQ(tree.size(), 6u);
    for (int round = 0; round < 5; ++round) {
        const std::vector<MatchResult>& ties = r->GetRoundMatchResults(round);
        ASSERT_EQ(tree[static_cast<size_t>(round)].size(), 2 * ties.size());
        for (size_t j = 0; j < ties.size(); ++j) {
            // Tie j owns bits 2j and 2j + 1, home side first: a home win in tie 3 sets bit 6 and
            // leaves bit 7 clear.
            EXPECT_EQ(tree[static_cast<size_t>(round)][2 * j], Winner(ties[j]) == ties[j].home);
            EXPECT_NE(tree[static_cast<size_t>(round)][2 * j], tree[static_cast<size_t>(round)][2 * j + 1]);
        }
    }
    EXPECT_EQ(tree[5], std::vector<bool>{true});

    // Points: three for each win; the standings add up.
    int points = 0, goalsFor = 0, goalsAgainst = 0;
    for (const TeamSortItem& row : r->GetTeamSorted())
        points += row.points, goalsFor += row.goalsFor, goalsAgainst += row.goalsAgainst;
    // Each of the 31 ties has a winner, which makes 93 points. Every goal is one team's for and
    // another's against, so the two goal sums must match.
    EXPECT_EQ(points, 31 * 3);
    EXPECT_EQ(goalsFor, goalsAgainst);
}

TEST_F(LeagueCup, TheUsersRunEndsWhereItLosesOrWithTheTitle) {
    for (int loseIn : {2, -1}) {
        srand(3);
        CupProbe r;
        std::vector<unsigned short> clubs = Clubs();
        r.InitTeams(clubs, clubs[5], 27);
        // clubs[5] starts as the away side of tie 2. With loseIn 2 it wins rounds 0 and 1 and goes
        // out in round 2; PlayCup then finds no user match and lets the remaining rounds pass.
        PlayCup(r, loseIn);
        if (loseIn == 2) {
            EXPECT_EQ(r.GetRankingRound(clubs[5]), 2);
            EXPECT_FALSE(r.IsWin());
            EXPECT_FALSE(r.IsGameOver());
        } else {
            EXPECT_TRUE(r.IsWin());
            EXPECT_EQ(r.GetRankingRound(clubs[5]), 5);
            EXPECT_TRUE(r.HasWinTrophy());
            ASSERT_FALSE(r.GetResultInfos().empty());
            // After a title, the first result entry carries the competition id given to InitTeams
            // as its kind.
            EXPECT_EQ(r.GetResultInfos()[0].kind, 27);
        }
        // Before the first round the tree is all clear and undecided.
        CupProbe fresh;
        fresh.InitTeams(clubs, clubs[5], 27);
        EliminationTree tree = fresh.GetEliminationTree();
        EXPECT_EQ(tree.back(), std::vector<bool>{false});
        for (bool bit : tree[0])
            EXPECT_FALSE(bit);
    }
}

TEST_F(LeagueCup, ADrawnResultCountsGoalsButNoPoint) {
    CupProbe r;
    std::vector<unsigned short> clubs = Clubs();
    r.InitTeams(clubs, clubs[0], 27);
    r.SortTeamScore();
    EXPECT_EQ(+r.m_teamSorted[0].teamId, 83); // by id before the first results
    r.m_rounds[0][0].homeGoals = 2;
    r.m_rounds[0][0].awayGoals = 2;
    r.m_rounds[0][1].homeGoals = 0;
    r.m_rounds[0][1].awayGoals = 1;
    for (size_t j = 2; j < 16; ++j)
        r.m_rounds[0][j].homeGoals = r.m_rounds[0][j].awayGoals = 0;
    // Called directly, so the scores written above are counted as they stand and no match is
    // simulated.
    r.CalcMatchScore(0);
    for (const TeamSortItem& row : r.m_teamSorted) {
        if (row.teamId == clubs[0] || row.teamId == clubs[1]) {
            EXPECT_EQ(+row.points, 0);
            // The drawn column stays at zero as well; a level tie adds only to the goal columns.
            EXPECT_EQ(+row.drawn, 0);
            EXPECT_EQ(+row.goalsFor, 2);
            EXPECT_EQ(+row.goalsAgainst, 2);
        }
        if (row.teamId == clubs[3]) {
            EXPECT_EQ(+row.points, 3);
            EXPECT_EQ(+row.won, 1);
        }
    }
    // A drawn tie sends nobody on.
    r.SetNextMatchList();
    EXPECT_EQ(+r.m_rounds[1][0].home, kNoTeam);
    // Tie 1 ended 0-1, so its away team clubs[3] takes the away place of the next round's tie 0,
    // while the home place, fed by the drawn tie, stays empty.
    EXPECT_EQ(+r.m_rounds[1][0].away, clubs[3]);
}

TEST_F(LeagueCup, ReloadingHalfWayGivesTheSameFinal) {
    std::vector<uint8_t> ends[2];
    for (int reload = 0; reload < 2; ++reload) {
        // Reseeding on each pass gives both the same first two rounds, so only the reload can make
        // the ends differ.
        srand(40);
        auto r = std::make_unique<CLeagueCupRuler>();
        std::vector<unsigned short> clubs = Clubs();
        r->InitTeams(clubs, clubs[7], 27);
        PlayRounds(*r, 2);
        if (reload) {
            auto fresh = std::make_unique<CLeagueCupRuler>();
            // The new ruler never sees InitTeams; the saved block alone must restore the field,
            // the results and the current round.
            ASSERT_TRUE(LoadBlock(*fresh, SavedBlock(*r)));
            r = std::move(fresh);
        }
        PlayRounds(*r);
        ends[reload] = SavedBlock(*r);
    }
    EXPECT_EQ(ends[0], ends[1]);
}

TEST_F(LeagueCup, FewerThanThirtyTwoClubsBuildNoRounds) {
    CLeagueCupRuler r;
    std::vector<unsigned short> clubs = Clubs();
    // One club short of a full draw: the ruler has no rounds, so PlayRounds plays none, nobody
    // wins and the ranking round is -1.
    clubs.resize(31);
    r.InitTeams(clubs, clubs[0], 27);
    EXPECT_EQ(r.GetTotalRound(), 0);
    EXPECT_EQ(PlayRounds(r), 0);
    EXPECT_FALSE(r.IsWin());
    EXPECT_EQ(r.GetRankingRound(clubs[0]), -1);
}
