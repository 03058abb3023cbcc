// The achievements: which events win which achievement in which set, points, new marks and the block.
#include "data/AchievementMatch.h"
#include "data/MyAchievement.h"

#include <gtest/gtest.h>

namespace {

struct FakeMatch : IAchievementMatch {
    int difficulty = 1, aiType = 0, special = 0, stadium = 0, rule = 0, period = 2, shootOut = 0;
    int possession = 50, total = 100, goals = 0, after = 0;
    bool network = false;
    int GetDifficulty() const override { return difficulty; }
    int GetAIType() const override { return aiType; }
    bool IsNetworkMatch() const override { return network; }
    int GetSpecialMatchKind() const override { return special; }
    int GetStadium() const override { return stadium; }
    int GetUserTeamId() const override { return -1; }
    int GetExtraTimeRule() const override { return rule; }
    int GetPeriod() const override { return period; }
    int GetShootOutCount() const override { return shootOut; }
    int GetUserPossession() const override { return possession; }
    int GetTotalPossession() const override { return total; }
    int GetUserGoalCount() const override { return goals; }
    int GetUserGoalCountAfter() const override { return after; }
};

} // namespace

TEST(Achievements, FullSetsAreWorthTheirPoints) {
    CMyAchievement a;
    for (int id = 0; id < kAchievementCount; ++id) {
        a.SetAchievement(id, false);
        a.SetAchievement(id, true);
    }
    EXPECT_EQ(a.CalcTotalPoint(false), 760);
    EXPECT_EQ(a.CalcTotalPoint(true), 1240);
}

TEST(Achievements, GoalsWinByTotalsSlotsAndKinds) {
    CMyAchievement a;
    FakeMatch m;
    a.SetMatch(&m);
    a.Goal(0, 0u);
    EXPECT_TRUE(a.GetAchievement(0, false));
    EXPECT_FALSE(a.GetAchievement(0, true));
    a.Goal(0, 0u);
    EXPECT_FALSE(a.GetAchievement(2, false));
    a.Goal(0, 0u);
    EXPECT_TRUE(a.GetAchievement(2, false)); // third goal of slot 0 in the match
    a.Goal(30, 0u);                          // a slot outside the squad counts no hat-trick
    a.Goal(1, 1u << 10 | 1u << 3);
    EXPECT_TRUE(a.GetAchievement(1, false));
    EXPECT_TRUE(a.GetAchievement(43, false));
    EXPECT_FALSE(a.GetAchievement(37, false));
    // The tenth goal of the normal set wins 3 in the normal set, even with the hard count at 10 too.
    m.difficulty = 3;
    for (int i = 0; i < 10; ++i)
        a.Goal(5, 0u);
    EXPECT_EQ(a.GetGoals(true), 10);
    EXPECT_TRUE(a.GetAchievement(3, true));
    m.difficulty = 1;
    for (int i = 0; i < 5; ++i)
        a.Goal(6, 0u);
    EXPECT_EQ(a.GetGoals(false), 10);
    EXPECT_TRUE(a.GetAchievement(3, false));
    // A training session counts no slot goal.
    m.aiType = 5;
    a.Goal(7, 1u);
    EXPECT_FALSE(a.GetAchievement(37, false));
}

TEST(Achievements, RunsOfMatches) {
    CMyAchievement a;
    FakeMatch m;
    a.SetMatch(&m);
    for (int i = 0; i < 4; ++i)
        a.EndMatch(1, 0);
    EXPECT_FALSE(a.GetAchievement(10, false));
    a.EndMatch(0, 0);
    EXPECT_TRUE(a.GetAchievement(10, false));
    a.EndMatch(0, 3); // the run stays at 5 once won
    EXPECT_FALSE(a.GetAchievement(10, true));
    // The defeat ended the win run: nine wins are not enough, the tenth is.
    for (int i = 0; i < 9; ++i)
        a.EndMatch(2, 1);
    EXPECT_FALSE(a.GetAchievement(9, false));
    a.EndMatch(2, 1);
    EXPECT_TRUE(a.GetAchievement(9, false));
    EXPECT_FALSE(a.GetAchievement(9, true));
}

TEST(Achievements, EndOfMatchConditions) {
    struct Case {
        const char* what;
        FakeMatch match;
        int goalsFor, goalsAgainst;
        bool comeback;
        int wins; // -1 none
    };
    FakeMatch possession;
    possession.possession = 66;
    FakeMatch extra;
    extra.rule = 2;
    extra.period = 4;
    FakeMatch penalties;
    penalties.period = 5;
    penalties.shootOut = 9;
    penalties.goals = 6;
    penalties.after = 1;
    FakeMatch network;
    network.network = true;
    network.possession = 90;
    const Case cases[] = {
        {"possession", possession, 0, 1, false, 12},
        {"extra time", extra, 2, 1, false, 13},
        {"extra time lost", extra, 1, 2, false, -1},
        {"shoot-out", penalties, 2, 1, false, 11},
        {"comeback", FakeMatch{}, 3, 2, true, 45},
        {"comeback without a win", FakeMatch{}, 2, 2, true, -1},
        {"network", network, 3, 0, false, -1},
    };
    for (const Case& c : cases) {
        CMyAchievement a;
        a.SetMatch(&c.match);
        if (c.comeback)
            a.SetComeback();
        a.EndMatch(c.goalsFor, c.goalsAgainst);
        uint64_t expected = c.wins < 0 ? 0 : uint64_t{1} << c.wins;
        EXPECT_EQ(a.GetNewMarks(false), expected) << c.what;
    }
}

TEST(Achievements, StadiumsLadderTrainingAndTheKing) {
    CMyAchievement a;
    for (int s = 0; s < 16; ++s)
        a.SetStadiumPlayed(s, false);
    a.CheckStadiumPlayed();
    EXPECT_FALSE(a.GetAchievement(31, false)); // 16 stadiums, not exactly 15
    a.SetStadiumPlayed(40, true);
    a.SubmitZQLeagueScore(120);
    for (bool hard : {false, true}) {
        EXPECT_TRUE(a.GetAchievement(32, hard));
        EXPECT_TRUE(a.GetAchievement(33, hard));
        EXPECT_TRUE(a.GetAchievement(34, hard));
        EXPECT_FALSE(a.GetAchievement(35, hard));
    }
    a.SetTrainingFinished(0, true);
    a.UpdateTraining();
    EXPECT_FALSE(a.GetAchievement(30, false));
    a.SetTrainingFinished(1, true);
    a.UpdateTraining();
    EXPECT_TRUE(a.GetAchievement(30, true));
    for (int id = 0; id < kAchievementCount; ++id)
        if (id != kAchievementKing)
            a.SetAchievement(id, false);
    EXPECT_FALSE(a.GetAchievement(kAchievementKing, false));
    a.EndMatch(0, 1);
    EXPECT_TRUE(a.GetAchievement(kAchievementKing, false));
    EXPECT_FALSE(a.GetAchievement(kAchievementKing, true));
}

TEST(Achievements, NewMarksAndTheBlock) {
    CMyAchievement a;
    for (int id = 0; id < 6; ++id)
        a.SetAchievement(id, false);
    a.SetAchievement(7, true);
    a.ResetNewAchievement(3, false);
    EXPECT_EQ(a.GetNewMarks(false), uint64_t{0x30});
    EXPECT_EQ(a.GetNewMarks(true), uint64_t{0x80});
    a.SubmitZQLeagueScore(7);
    a.SetTrainingFinished(1, true);
    CMyAchievement b;
    b.SetBlock(a.GetBlock());
    EXPECT_EQ(b.GetBlock(), a.GetBlock());
    EXPECT_EQ(b.CalcTotalPoint(false), a.CalcTotalPoint(false));
    EXPECT_EQ(a.GetBlock()[64], 7);
    EXPECT_EQ(a.GetBlock()[277], 1);
}
