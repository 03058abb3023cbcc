// The training drills: the device's drill state machine, the drills kind 5 advances from kicks and
// receipts, a drill state from outside, the touch-pad tutorial's steps, and matchsim's drill field.
#include "tests/support/BuildPaths.h"
#include "PlayerFixture.h"

#include "match/Ball.h"
#include "match/Training.h"
#include "match/behaviour/PlayerParams.h"
#include "tests/support/ToolRun.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

TEST(TrainingDrill, TheStateMachine) {
    CTrainingDrill d;
    // A new match: the kinds and their first states.
    struct Kind {
        int kind;
        bool firstMatch;
        int state;
        int runsAs;
    } kinds[] = {{0, false, 1, 0}, {5, false, 1, 5}, {7, false, 3, 5}, {7, true, 2, 5}, {8, false, 11, 5}};
    for (const Kind& k : kinds) {
        EXPECT_EQ(d.InitTrainingState(k.kind, k.firstMatch), k.runsAs) << k.kind;
        EXPECT_EQ(d.Current(), k.state) << k.kind;
        EXPECT_TRUE(d.IsDone());
    }
    d.SetTrainingState(30);
    EXPECT_EQ(d.InitTrainingState(9, false), 5);
    EXPECT_EQ(d.Current(), 30) << "the tutorial keeps its state";

    // A counted drill: false on the first two calls in state 4, true on the third, then nothing more.
    d.SetTrainingState(4);
    EXPECT_FALSE(d.IsTrainingStateComplete(4, 2));
    EXPECT_FALSE(d.IsTrainingStateComplete(4, 2));
    EXPECT_TRUE(d.IsTrainingStateComplete(4, 2));
    EXPECT_FALSE(d.IsTrainingStateComplete(4, 2));
    EXPECT_TRUE(d.IsDone());

    // A waited drill: waiting on another state changes nothing; the outcome completes it once.
    d.SetTrainingState(5);
    EXPECT_FALSE(d.WaitTrainingStateComplete(6));
    EXPECT_EQ(d.Waited(), 0);
    EXPECT_TRUE(d.WaitTrainingStateComplete(5));
    EXPECT_EQ(d.Waited(), 5);
    EXPECT_TRUE(d.IsWaitingStateComplete(5, 1));
    EXPECT_FALSE(d.IsWaitingStateComplete(5, 1));
    d.SetNextTrainingState(6);
    EXPECT_EQ(d.Current(), 5);
    EXPECT_EQ(d.Next(), 6);
    d.SwitchNextTrainingState();
    EXPECT_EQ(d.Current(), 6);
    EXPECT_FALSE(d.IsDone());
}

// A drill state read from a save or a replay outside 0-42 restarts its series.
TEST(TrainingDrill, AStateFromOutsideRestartsTheSeries) {
    struct Case {
        int current, stored, kind, expected;
    } cases[] = {{5, 7, 7, 7}, {5, 43, 7, 3}, {13, -1, 8, 11}, {1, 1000, 5, 1}, {30, 99, 9, 25}};
    for (const Case& c : cases) {
        CTrainingDrill d;
        d.SetTrainingState(c.current);
        d.RestoreTrainingState(c.stored, c.kind);
        EXPECT_EQ(d.Current(), c.expected) << c.stored;
    }
}

// Kind 5's drills from the ball: any kick opens a series; a pass of team 0 in play is the short-pass
// drill's action and its receipt by team 0 ends it; a receipt by the other side forgets the action.
TEST(TrainingDrill, KicksAndReceiptsAdvanceTheDrills) {
    CTeamManager tm;
    CTrainingDrill d;
    d.SetTrainingState(3);
    d.OnKick(5, 1, FBS_DRIBBLE, 0);
    EXPECT_EQ(d.Current(), 4);
    d.OnKick(0, 1, FBS_PASS, 0);
    EXPECT_EQ(d.Current(), 4) << "only training matches have drills";

    struct Case {
        int drill, ballState, receiver, next;
    } cases[] = {{5, FBS_PASS, 0, 6},   {6, FBS_THROUGHPASS, 0, 7}, {7, FBS_LONGPASS, 0, 8}, {8, FBS_CROSS, 0, 9},
                 {12, FBS_PASS, 0, 13}, {5, FBS_PASS, 1, 0},        {7, FBS_PASS, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drill);
        d.SetTrainingState(c.drill);
        d.OnKick(5, 1, c.ballState, 0);
        d.OnGetBall(5, 1, c.receiver, 0, tm, nullptr);
        EXPECT_EQ(d.Next(), c.next);
        EXPECT_EQ(d.IsDone(), c.next != 0);
        if (c.receiver == 1) {
            EXPECT_EQ(d.Waited(), 0);
        }
    }
    // The shot drill ends while the shot flies.
    d.SetTrainingState(9);
    d.OnKick(5, 1, FBS_SHOOT, 0);
    d.OnBallTick(5, 0, FBS_SHOOT, 2);
    EXPECT_FALSE(d.IsDone());
    d.OnBallTick(5, 0, FBS_SHOOT, 3);
    EXPECT_EQ(d.Next(), 10);
}

class TutorialTest : public PlayerFixture {};

// Step 0 zeroes the counter and cancels the learner's and the opponent's commands; step 2 gives the
// learner the controller, but not in the dribbling lessons (26, 27), 36 or the running lesson (39).
TEST_F(TutorialTest, TheStepsOfALesson) {
    CTrainingDrill& d = device->Training();
    CPlayer& learner = Player(0, 10);
    CPlayer& opponent = Player(1, 10);
    d.SetTrainingState(28);
    d.WaitTrainingStateComplete(28);
    _Cmd_Param_RunTo to{};
    to.vDest = M3DXVector3(20000, 0, 0);
    Orders::SetCommand<PC_RUN_TO>(learner, to);
    Orders::SetCommand<PC_RUN_TO>(opponent, to);
    d.SetTPStep(CTrainingDrill::kStepReset, *teams, ai.GetInputManager());
    EXPECT_EQ(d.Counter(), 0u);
    EXPECT_TRUE(learner.IsCommandFinished());
    EXPECT_TRUE(opponent.IsCommandFinished());
    struct Case {
        int state;
        bool controlled;
    } cases[] = {{26, false}, {27, false}, {28, true}, {36, false}, {39, false}, {40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        learner.SetInputRaw(nullptr);
        d.SetTrainingState(c.state);
        d.SetTPStep(CTrainingDrill::kStepUserTurn, *teams, ai.GetInputManager());
        EXPECT_EQ(learner.GetInput() != nullptr, c.controlled);
        EXPECT_EQ(d.GetTPStep(), CTrainingDrill::kStepUserTurn);
    }
    // A lesson's result is 0 unless it is awaited, and it ends the lesson.
    d.SetResult(1, *teams, ai.GetInputManager());
    EXPECT_EQ(d.GetResult(), 0);
    EXPECT_EQ(d.GetTPStep(), CTrainingDrill::kStepFinished);
    learner.SetInputRaw(nullptr);
}

// A lesson's scene: the through-pass lesson puts the learner and his partner in their places, the
// opponent off, and the ball at the learner's feet; the demonstration step runs for one tick.
TEST_F(TutorialTest, TheThroughPassLessonsScene) {
    CTrainingDrill& d = device->Training();
    d.SetTrainingState(29);
    d.InitializeTouchPadTraining(CTrainingDrill::kStepDemonstration, *teams);
    EXPECT_EQ(Player(0, 10).GetPosition().x, 7680);
    EXPECT_EQ(Player(0, 9).GetPosition().x, 46080);
    EXPECT_EQ(Player(1, 10).GetControl(), CPlayer::kControlOff);
    EXPECT_EQ(Status().ballOwner, &Player(0, 10));
    EXPECT_EQ(ai.GetBall()->GetPosition().x, 7680 + 700);
    EXPECT_EQ(Player(0, 0).GetPosition().x, -135168);
    d.UpdateTPTraining(*teams, ai.GetInputManager());
    EXPECT_EQ(d.GetTPStep(), CTrainingDrill::kStepUserTurn);
    Player(0, 10).SetInputRaw(nullptr);
}

// matchsim in a training match: a key script plays the first series from its start (3) to its end (10),
// as a person would: a run with the ball, a short pass, a through pass, a long pass (taken on the chest
// and carried on into the crossing zone), a cross from there and a first-time shot, each received by a
// team-mate (the shot ends it as it flies). Every line carries drill=STATE:DONE; the runner enters the
// next drill once one is done, as the screen does. The script waits for each drill, and for the ball to be
// the steered footballer's, before his keys: no tick of it is fixed but the opening kick's.
TEST(TrainingTool, AScriptedSeriesRunsToItsLastDrillInMatchsim) {
    const std::string script = ::testing::TempDir() + "matchsim_drill.txt";
    // The run's receiver traps the opening kick and the ball rolls slowly on: the pad is held from his
    // trap, and he fetches it before he runs the pad's way.
    std::ofstream(script) << "1 100\n3 101\n4 100\n8 0\n"                          // the opening kick
                          << "wait drill 4\nwait ball\n0 4\n"                       // the run
                          << "wait drill 5\n47 0\n52 4\n54 5\n55 4\n59 0\n"         // short pass
                          << "wait drill 6\n7 4\n9 24\n22 4\n27 0\n"               // through pass (B held still)
                          << "wait drill 7\nwait ball\n36 200\n38 10200\n51 200\n56 0\n" // long pass (B across)
                          << "wait drill 8\nwait ball\n16 40\n86 0\n"               // the received ball carried on
                          << "121 4\n123 10004\n136 4\n141 0\n"                    // cross, from the crossing zone
                          << "wait drill 9\nwait ball\n62 800\n67 0\n";             // shot, first time
    std::string out;
    ASSERT_EQ(
        RunToolAt(ELEVEN_MATCHSIM_TOOL, "--kind 7 --in-play --owner 0:9 --ticks 950 --every 10 --keys " + script, out),
        0);
    std::remove(script.c_str());
    std::vector<int> seen;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find(" drill=");
        int state = 0;
        if (at != std::string::npos && sscanf(line.c_str() + at, " drill=%d:", &state) == 1 &&
            (seen.empty() || seen.back() != state))
            seen.push_back(state);
    }
    const std::vector<int> series = {3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(seen, series) << "each drill of the series in turn, ending at the series' end";
}

} // namespace
