// The achievements read the match being played: its goals count in the set its difficulty gives and by
// the scorer's squad slot, its end by the possession, period and set-up the match holds.
#include "tests/match/MatchStandIns.h"
#include "tests/support/DataFixture.h"

#include "data/MyAchievement.h"
#include "match/Ball.h"
#include "match/MatchAchievementView.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"

#include <gtest/gtest.h>

namespace {

constexpr int kFirstGoal = 0, kHatTrick = 2, kPossession = 12, kExtraTimeWin = 13;

// A match of two database sides on the generated database, its goals and its end counted by the game's
// achievements through the match's own view.
class MatchAchievementTest : public TournamentTest {
protected:
    void Start(int difficulty) {
        achievements.SetMatch(nullptr);
        view.reset();
        run.reset();
        presentation.reset();
        MatchSim::Options o;
        o.home = 5;
        o.away = 200;
        o.inPlay = true;
        o.difficulty = difficulty;
        run = std::make_unique<MatchSim::CRun>(o);
        CAIManager& ai = run->AI();
        core.m_type = -1;
        core.m_achievements = &achievements;
        MatchServices services = ai.Services();
        services.core = &core;
        ai.SetServices(services);
        // The game's presentation: the ball's goals reach the core's achievements.
        presentation = std::make_unique<CSceneBallPresentation>(ai.Services());
        ai.GetBall()->SetNeighbours(&facts, presentation.get());
        view = std::make_unique<CMatchAchievementView>(ai);
        achievements.SetMatch(view.get());
        achievements.ResetMatchGoals();
        Teams().GetTeam(0).m_attackDirection = 1;
        Teams().GetTeam(1).m_attackDirection = 0;
    }
    void TearDown() override {
        achievements.SetMatch(nullptr);
        view.reset();
        run.reset();
        presentation.reset();
        TournamentTest::TearDown();
    }
    CTeamManager& Teams() { return *run->AI().GetTeamManager(); }
    // The home footballer at line-up slot puts the ball in at the far end in open play.
    void Score(int slot) {
        TeamShareStatus& s = Teams().Status();
        s.matchState = MS_PLAY;
        s.ballOwner = nullptr;
        s.lastBallLoser = Teams().GetTeam(0).GetPlayer(slot);
        s.lastPasser = nullptr;
        run->AI().GetBall()->SetPosition(M3DXVector3(137000, 0, 0));
        run->AI().GetBall()->Goal();
    }

    CCompetitionCore core;
    CMyAchievement achievements;
    CPlayerBallFacts facts;
    std::unique_ptr<CSceneBallPresentation> presentation;
    std::unique_ptr<MatchSim::CRun> run;
    std::unique_ptr<CMatchAchievementView> view;
};

} // namespace

// Three goals of one footballer win the hat-trick; goals spread over his team-mates do not. A match
// above difficulty 2 counts in the hard set, an easier one in the normal set.
TEST_F(MatchAchievementTest, AHatTrickCountsByTheScorersSquadSlotInTheSetOfTheMatchsDifficulty) {
    const struct {
        int difficulty;
        bool hard;
    } rows[] = {{3, true}, {5, true}, {2, false}, {0, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.difficulty);
        achievements = CMyAchievement();
        Start(r.difficulty);
        ASSERT_EQ(view->GetUserTeamId(), 5);
        Score(9);
        Score(10);
        Score(9);
        EXPECT_TRUE(achievements.GetAchievement(kFirstGoal, r.hard));
        EXPECT_FALSE(achievements.GetAchievement(kFirstGoal, !r.hard));
        EXPECT_FALSE(achievements.GetAchievement(kHatTrick, r.hard)) << "two goals each of two footballers";
        Score(10);
        EXPECT_FALSE(achievements.GetAchievement(kHatTrick, r.hard));
        Score(9);
        EXPECT_TRUE(achievements.GetAchievement(kHatTrick, r.hard)) << "the third goal of slot 9";
        EXPECT_FALSE(achievements.GetAchievement(kHatTrick, !r.hard));
        EXPECT_EQ(achievements.GetGoals(r.hard), 5);
        EXPECT_EQ(achievements.GetGoals(!r.hard), 0);
    }
}

// A new match starts every footballer's count afresh.
TEST_F(MatchAchievementTest, GoalsOfAnEarlierMatchMakeNoHatTrick) {
    Start(3);
    Score(9);
    Score(9);
    achievements.ResetMatchGoals();
    Score(9);
    EXPECT_FALSE(achievements.GetAchievement(kHatTrick, true));
}

// The end of a hard match reads the match's possession, period and extra-time rule: above 65 % of the
// ball wins the possession achievement, a win in extra time the extra-time one, each in the hard set.
TEST_F(MatchAchievementTest, TheEndOfAHardMatchReadsItsPossessionAndItsExtraTime) {
    Start(4);
    Teams().GetTeam(0).m_possessionTime = 640;
    Teams().GetTeam(1).m_possessionTime = 360;
    run->AI().GetDevice()->GetNewMatchInfo().matchType = 1;
    Teams().Status().period = 3;
    achievements.EndMatch(2, 1);
    EXPECT_FALSE(achievements.GetAchievement(kPossession, true)) << "64 % of the ball";
    EXPECT_TRUE(achievements.GetAchievement(kExtraTimeWin, true));
    EXPECT_FALSE(achievements.GetAchievement(kExtraTimeWin, false));
    Teams().GetTeam(0).m_possessionTime = 660;
    Teams().GetTeam(1).m_possessionTime = 340;
    achievements.EndMatch(0, 1);
    EXPECT_TRUE(achievements.GetAchievement(kPossession, true));
    EXPECT_FALSE(achievements.GetAchievement(kPossession, false));
}

// A match the computer plays against itself, watched with nobody at the controls, earns the player
// nothing: not its goals, not its end, not a comeback. The same goals and end in a match with a person's
// side count, and so does a career match whose footballer sits out (his club is still the player's).
TEST_F(MatchAchievementTest, OnlyAMatchWithAPersonsSideEarnsAchievements) {
    constexpr int kComeback = 45, kCareer = IMatchGameCore::kCareerCompetition;
    const struct {
        const char* what;
        int playMode, competition;
        bool counts;
    } rows[] = {
        {"a person steers a side", 0, -1, true},
        {"the computer plays both sides", 2, -1, false},
        {"the career's footballer plays", 1, kCareer, true},
        {"the career's footballer sits out", 2, kCareer, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        achievements = CMyAchievement();
        Start(1);
        run->AI().GetDevice()->GetNewMatchInfo().careerStatus = r.playMode;
        core.m_type = r.competition;
        EXPECT_EQ(view->HasPersonsSide(), r.counts);
        // The goals: counted in a friendly (a career counts only its own footballer's).
        if (r.competition < 0) {
            Score(9);
            EXPECT_EQ(achievements.GetGoals(false), r.counts ? 1 : 0);
            EXPECT_EQ(achievements.GetAchievement(kFirstGoal, false), r.counts);
        }
        // A goal of a two-device match's kick-off, by squad slot.
        const int before = achievements.GetGoals(false);
        achievements.Goal(4, 0u);
        EXPECT_EQ(achievements.GetGoals(false), before + (r.counts ? 1 : 0));
        // Behind by two after the first half, then a win with most of the ball.
        Teams().Status().period = 2;
        achievements.SetComeback();
        Teams().GetTeam(0).m_possessionTime = 700;
        Teams().GetTeam(1).m_possessionTime = 300;
        achievements.EndMatch(3, 2);
        EXPECT_EQ(achievements.GetAchievement(kPossession, false), r.counts);
        EXPECT_EQ(achievements.GetAchievement(kComeback, false), r.counts);
        EXPECT_EQ(achievements.HasNew(), r.counts);
    }
}
