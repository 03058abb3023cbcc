// The bench coach on his own: each command's state, clip, place and face; getting up to argue and
// going back to sit; the decision's stand; refused commands; the idle choices and their numbers.
#include "match/MatchServices.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/officials/Coach.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

namespace {

// Coach clips of known lengths: walkForward and walkBackward 6 frames, every other clip 10.
class CoachClips final : public IMatchScene {
public:
    CoachClips() {
        for (int a = 0; a < CA_COUNT; ++a)
            m_info[a].period = (a == CA_WALKFORWARD || a == CA_WALKBACKWARD ? 6 : 10) * 1024;
    }
    void SetEnvironmentMap(int) override {}
    void RenderAll(int) override {}
    void RenderOffsideLine() override {}
    void RenderFreeKickCircle() override {}
    void StorageReplayInfo() override {}
    void SaveReplayInfo(int) override {}
    void StartReplay() override {}
    void EndReplay() override {}
    void ForwardReplayCursor() override {}
    bool IsReplayCursorReachEnd() const override { return true; }
    void RenderReplayAll() override {}
    const AnimationSetInfo* GetCoachAnimationSetInfo(int a) override {
        return &m_info[a >= 0 && a < CA_COUNT ? a : CA_STAND_IDLE];
    }

private:
    AnimationSetInfo m_info[CA_COUNT];
};

constexpr int kZ0 = -6135;

// One side's coach at his bench spot, seated. Quiet: the match stands at placement step 7 (the coach
// interaction), where he makes no idle choices of his own; else step 0.
struct BenchCoach {
    explicit BenchCoach(int index = 0, bool quiet = true) {
        status.scene = &clips;
        status.placementState = quiet ? 7 : 0;
        team.SetupStatusAndInfo(&status, index);
        coach().SetOriginalPosition(M3DXVector3{-1869, 10, kZ0});
        coach().SetPosition(coach().GetOriginalPosition());
        coach().Reset();
    }
    CCoach& coach() { return *team.GetCoach(); }
    // One frame and one tick, as the device runs them.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            coach().AdvanceFrame();
            coach().Update();
        }
    }
    // Ticks until the coach is in state s (at most limit ticks); false when he never got there.
    bool TickUntilState(int s, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (coach().GetCurState() == s)
                return true;
            Tick();
        }
        return coach().GetCurState() == s;
    }
    CoachClips clips;
    TeamShareStatus status;
    CTeam team;
};

} // namespace

TEST(Coach, SeatedCoachToldToArgueGetsUpArguesThenStands) {
    BenchCoach b;
    EXPECT_EQ(b.coach().GetCurState(), 8);
    EXPECT_TRUE(b.coach().GetAction() == CA_SIT_1 || b.coach().GetAction() == CA_SIT_2);
    EXPECT_EQ(b.coach().GetPosition().z, kZ0);

    b.coach().SetCommand(2);
    b.Tick();
    EXPECT_EQ(b.coach().GetCurCommand(), 2);
    EXPECT_EQ(b.coach().GetCurState(), 1);
    EXPECT_EQ(b.coach().GetAction(), CA_ARGUE);
    EXPECT_EQ(b.coach().GetPosition().z, kZ0 + CCoach::kStandForward);
    EXPECT_EQ(b.coach().GetChangeExpression(), 2);
    b.coach().ChangeExpressionComplete();

    b.Tick(10);
    EXPECT_EQ(b.coach().GetCurState(), 9);
    EXPECT_EQ(b.coach().GetAction(), CA_STAND_IDLE);
    EXPECT_TRUE(b.coach().IsCommandComplete());
    EXPECT_EQ(b.coach().GetChangeExpression(), 1) << "the face returns to normal after arguing";
    EXPECT_EQ(b.coach().GetPosition().z, kZ0 + CCoach::kStandForward);
    EXPECT_EQ(b.coach().GetAnimPos().z, b.coach().GetPosition().z);
}

TEST(Coach, ToldToSitWhileArguingHeFinishesWalksBackAndSits) {
    BenchCoach b;
    b.coach().SetCommand(2);
    b.Tick();
    ASSERT_EQ(b.coach().GetCurState(), 1);
    b.Tick(3);
    b.coach().SetCommand(14);
    b.Tick();
    EXPECT_EQ(b.coach().GetAction(), CA_ARGUE) << "the argue clip plays to its end first";
    EXPECT_EQ(b.coach().GetCurCommand(), 2);
    EXPECT_EQ(b.coach().GetPendingCommand(), 14);

    ASSERT_TRUE(b.TickUntilState(8, 10));
    EXPECT_EQ(b.coach().GetCurCommand(), 14);
    EXPECT_EQ(b.coach().GetAction(), CA_WALKBACKWARD);
    EXPECT_EQ(b.coach().GetPosition().z, kZ0);
    b.Tick(6);
    EXPECT_EQ(b.coach().GetCurState(), 8);
    EXPECT_TRUE(b.coach().GetAction() == CA_SIT_1 || b.coach().GetAction() == CA_SIT_2);
}

TEST(Coach, StandingUpWalksForwardFromTheBenchThenStandsInFront) {
    BenchCoach b;
    b.coach().SetCommand(15);
    b.Tick();
    // The seated clip plays out before the queued stand (9 and above wait).
    ASSERT_TRUE(b.TickUntilState(9, 12));
    EXPECT_EQ(b.coach().GetAction(), CA_WALKFORWARD);
    EXPECT_EQ(b.coach().GetPosition().z, kZ0);
    b.Tick(6);
    EXPECT_EQ(b.coach().GetAction(), CA_STAND_IDLE);
    EXPECT_EQ(b.coach().GetPosition().z, kZ0 + CCoach::kStandForward);
}

TEST(Coach, EachCommandStartsItsStateClipPlaceAndFace) {
    // command, state, clip, steps forward, face (-1: left as it was).
    const int rows[][5] = {
        {1, 4, CA_SILENCE, 255, -1},     {2, 1, CA_ARGUE, 255, 2},          {3, 2, CA_ARGUE_1, 255, 2},
        {4, 3, CA_STABLE, 255, 2},       {5, 5, CA_FURY_STAND, 465, 3},     {6, 7, CA_GLAD_WALKBACKWARD, 255, 0},
        {7, 25, CA_GOAL_1, 255, 2},      {8, 6, CA_CLAP, 255, 4},           {9, 9, CA_STAND_IDLE, 255, -1},
        {10, 23, CA_VOCIFERATE, 255, -1}, {11, 24, CA_GOAL, 255, -1},       {13, 13, CA_FORWARD, 255, -1},
        {15, 9, CA_STAND_IDLE, 255, -1}, {16, 26, CA_STAND_IDLE, 255, -1},  {17, 26, CA_STAND_IDLE, 255, -1},
        {18, 27, CA_BACKWARD, 255, -1},  {19, 26, CA_STAND_IDLE, 255, -1},
    };
    for (const auto& r : rows) {
        BenchCoach b;
        b.coach().SetCommand(9);
        ASSERT_TRUE(b.TickUntilState(9));
        b.Tick(8); // standing idle, stepped forward
        b.coach().ChangeExpressionComplete();
        b.coach().SetCommand(r[0]);
        for (int i = 0; i < 12 && b.coach().GetCurState() != r[1]; ++i)
            b.Tick();
        EXPECT_EQ(b.coach().GetCurState(), r[1]) << "command " << r[0];
        EXPECT_EQ(b.coach().GetAction(), r[2]) << "command " << r[0];
        EXPECT_EQ(b.coach().GetPosition().z, kZ0 + r[3]) << "command " << r[0];
        EXPECT_EQ(b.coach().GetChangeExpression(), r[4] < 0 ? 0 : r[4]) << "command " << r[0];
        EXPECT_EQ(b.coach().GetHeading(), 0) << "command " << r[0];
    }
}

TEST(Coach, CommandsOutsideOneToTwentyAreRefused) {
    for (int c : {0, -1, 21, 1000, -2147483647 - 1}) {
        BenchCoach b;
        const int state = b.coach().GetCurState();
        b.coach().SetCommand(c);
        EXPECT_EQ(b.coach().GetPendingCommand(), 0) << c;
        EXPECT_EQ(b.coach().GetCurCommand(), 14) << c;
        b.Tick();
        EXPECT_EQ(b.coach().GetCurState(), state) << c;
    }
    BenchCoach b;
    b.coach().SetCommand(12); // no state, only running
    b.Tick(12);
    EXPECT_EQ(b.coach().GetCurCommand(), 12);
    EXPECT_EQ(b.coach().GetCurState(), 8);
}

TEST(Coach, AfterADecisionHeStandsAndPicksNoIdleActions) {
    BenchCoach b(0, false);
    b.coach().SetCommand(19);
    EXPECT_EQ(b.coach().GetCurCommand(), 17) << "19 is taken as 17, at once";
    EXPECT_EQ(b.coach().GetCurState(), 26);
    for (int i = 0; i < 600; ++i) {
        b.Tick();
        ASSERT_EQ(b.coach().GetCurCommand(), 17) << "tick " << i;
        ASSERT_EQ(b.coach().GetCurState(), 26) << "tick " << i;
    }
    // A gesture's step forward still starts at once while he stands for the decision.
    b.coach().SetCommand(13);
    EXPECT_EQ(b.coach().GetCurState(), 13);
}

TEST(Coach, TheWalkOutHandclaspFacesTheOtherBenchByAttackDirection) {
    for (int index : {0, 1}) {
        BenchCoach b(index);
        b.coach().SetCommand(20);
        EXPECT_EQ(b.coach().GetCurState(), 28);
        const bool positiveX = b.team.GetAttackDirection() != 0;
        EXPECT_EQ(b.coach().GetAction(), positiveX ? CA_HANDCLASP_01 : CA_HANDCLASP_02) << index;
        EXPECT_EQ(b.coach().GetPosition().x, positiveX ? -CCoach::kHandclaspX : CCoach::kHandclaspX) << index;
        EXPECT_EQ(b.coach().GetHeading(), CCoach::kHandclaspHeading);
        b.Tick(25);
        EXPECT_EQ(b.coach().GetCurState(), 28) << "the handclasp loops until told otherwise";
    }
}

// Left alone he sits and stands by his idle choices, drawn from the match's random numbers: the same
// numbers, the same choices.
TEST(Coach, LeftAloneHeSitsAndStandsByTheMatchsNumbers) {
    std::srand(1234);
    const int first = std::rand();
    std::vector<int> seen;
    std::set<int> states, clips;
    std::srand(1234);
    {
        BenchCoach a(0, false);
        for (int i = 0; i < 3000; ++i) {
            a.Tick();
            seen.push_back(a.coach().GetCurState());
            states.insert(a.coach().GetCurState());
            clips.insert(a.coach().GetAction());
        }
    }
    EXPECT_NE(std::rand(), first) << "his choices took the match's numbers";
    std::srand(1234);
    BenchCoach b(0, false);
    for (int i = 0; i < 3000; ++i) {
        b.Tick();
        ASSERT_EQ(b.coach().GetCurState(), seen[static_cast<size_t>(i)]) << "same numbers, same choices";
    }
    for (int s : states)
        EXPECT_TRUE(s == 8 || s == 9 || s == 13 || s == 23) << "idle state " << s;
    EXPECT_TRUE(states.count(8) && states.count(9) && states.count(13) && states.count(23));
    EXPECT_TRUE(clips.count(CA_SIT_1) && clips.count(CA_SIT_2) && clips.count(CA_WALKFORWARD) &&
                clips.count(CA_WALKBACKWARD));
}

TEST(Coach, TheClipClockWrapsAtThePeriodAndCountsLoops) {
    BenchCoach b;
    b.coach().SetCommand(16); // stand_idle, 10 frames
    for (int f = 1; f < 10; ++f) {
        b.coach().AdvanceFrame();
        EXPECT_EQ(b.coach().GetLoopCount(), 0);
        EXPECT_EQ(b.coach().GetFrame(), f);
    }
    b.coach().AdvanceFrame();
    EXPECT_EQ(b.coach().GetLoopCount(), 1);
    EXPECT_EQ(b.coach().GetFrame(), 0);

    // Without a scene (a headless match) every clip lasts the fallback period.
    CCoach lone(nullptr);
    lone.Initialize();
    lone.Update();
    EXPECT_EQ(lone.GetCurState(), 8);
    EXPECT_EQ(lone.GetPeriod(), CCoach::kFallbackPeriod);
    EXPECT_STREQ(CoachActionName(CA_STAND_IDLE), "stand_idle.anim");
    EXPECT_STREQ(CoachActionName(99), "stand_idle.anim");
}
