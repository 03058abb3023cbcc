// Seasons played with computer results on the generated database look like football: champions that
// win about two matches in three and lose now and then, a quarter of matches drawn, goals mostly from
// forwards and midfielders, few lopsided knockout scores between nations.
#include "tests/support/DataFixture.h"
#include "tools/competition/CompetitionRun.h"

#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/PositionGroups.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class SeasonShapeTest : public TournamentTest {
protected:
    // Sets the type up with the seed and closes every round; the ruler, or null when it could not start.
    IMatchRuler* Play(CompetitionRun::CRun& run, int type, unsigned seed) {
        std::string why;
        if (run.Start(m_t, type, seed, why) != CompetitionRun::kDone) {
            ADD_FAILURE() << "type " << type << ": " << why;
            return nullptr;
        }
        IMatchRuler* r = run.Ruler();
        for (int closed = 0; r->GetCurRound() < r->GetTotalRound() && closed < 2000; ++closed)
            r->GotoNextRound();
        EXPECT_EQ(r->GetCurRound(), r->GetTotalRound()) << type;
        return r;
    }
};

constexpr unsigned kSeeds[] = {1, 2, 3, 4, 5};

} // namespace

// The one-season league types (the American league's play-off excepted), five seeds each: fifty seasons.
TEST_F(SeasonShapeTest, LeagueSeasonsAndScorers) {
    std::vector<double> champions;
    int matches = 0, draws = 0, goals = 0, unbeatenSeasons = 0;
    int scored = 0, byDefenders = 0;
    for (int type : {6, 7, 8, 9, 10, 11, 12, 13, 15, 16}) {
        for (unsigned seed : kSeeds) {
            CompetitionRun::CRun run;
            IMatchRuler* r = Play(run, type, seed);
            if (!r)
                continue;
            const std::vector<TeamSortItem>& rows = r->GetTeamSorted();
            ASSERT_GE(rows.size(), 16u) << type;
            const TeamSortItem& first = rows[0];
            champions.push_back(static_cast<double>(first.points) / (first.won + first.drawn + first.lost));
            bool unbeaten = false;
            for (const TeamSortItem& row : rows) {
                matches += row.won + row.drawn + row.lost;
                draws += row.drawn;
                goals += row.goalsFor;
                unbeaten = unbeaten || row.lost == 0;
            }
            unbeatenSeasons += unbeaten;
            // Scorers of the matches without the user's team: pure defenders have no midfield or attack bit.
            for (const PlayerGoalAssist& p : r->GetPlayerSorted(SORT_GOALS)) {
                const SPlayerExDatabase* info = CDataBase::GetPlayerInfo(p.playerId);
                ASSERT_NE(info, nullptr);
                scored += p.goals;
                if (PositionGroups::BaseFromDetail(static_cast<int>(info->Positions())) == PositionGroups::kDefence)
                    byDefenders += p.goals;
            }
        }
    }
    ASSERT_EQ(champions.size(), 50u);
    matches /= 2; // every match is in two rows
    draws /= 2;
    std::vector<double> sorted = champions;
    std::sort(sorted.begin(), sorted.end());
    double median = (sorted[24] + sorted[25]) / 2;
    EXPECT_LE(median, 2.45) << "points a game of the median champion";
    EXPECT_LE(sorted.back(), 2.75) << "points a game of the best champion";
    double drawShare = static_cast<double>(draws) / matches;
    EXPECT_GE(drawShare, 0.21);
    EXPECT_LE(drawShare, 0.30);
    double goalsPerMatch = static_cast<double>(goals) / matches;
    EXPECT_GE(goalsPerMatch, 2.3);
    EXPECT_LE(goalsPerMatch, 3.1);
    EXPECT_LE(unbeatenSeasons, 1) << "seasons with an unbeaten team";
    ASSERT_GT(scored, 10000);
    double defenderShare = static_cast<double>(byDefenders) / scored;
    EXPECT_GE(defenderShare, 0.09) << "share of goals by defenders";
    EXPECT_LE(defenderShare, 0.16) << "share of goals by defenders";
}

// The nations' knockout competitions: a win by six goals or more stays rare.
TEST_F(SeasonShapeTest, NationsKnockoutScoresAreRarelyLopsided) {
    int matches = 0, lopsided = 0;
    for (int type : {0, 2, 3, 4, 5}) {
        for (unsigned seed : kSeeds) {
            CompetitionRun::CRun run;
            IMatchRuler* r = Play(run, type, seed);
            if (!r)
                continue;
            for (int round = 0; round < r->GetTotalRound(); ++round)
                for (const MatchResult& m : r->GetRoundMatchResults(round)) {
                    if (m.home == kNoTeam || m.away == kNoTeam)
                        continue;
                    ++matches;
                    lopsided += std::abs(m.homeGoals - m.awayGoals) >= 6;
                }
        }
    }
    ASSERT_GT(matches, 500);
    EXPECT_LE(static_cast<double>(lopsided) / matches, 0.04) << lopsided << " of " << matches;
}
