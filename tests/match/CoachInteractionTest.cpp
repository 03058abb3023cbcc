// The coach-interaction moment's rules: the window opens when a decision enters a mode and times out,
// the gesture window's one time-out, gestures by mode and their coach commands, the referee's approach.
#include "match/ShareStatus.h"
#include "match/TeamManager.h"
#include "match/Team.h"
#include "match/officials/Coach.h"
#include "match/officials/CoachInteraction.h"
#include "match/officials/Referee.h"

#include <gtest/gtest.h>

// Exercises the coach-interaction rules on plain objects, with no match running.
// CCoachInteractionManager works as a state machine: entering a mode opens the PIP window,
// entering a UI type moves on to the gesture window, and one Update per frame advances it and can
// hand the coach a command. CoachGesture turns a decision into a mode, and an input into a gesture
// and then a coach command. RefereeApproach takes falling distances and answers with behaviour
// numbers.
TEST(CoachInteraction, EnteringAModeOpensTheWindowWhichTimesOut) {
    CCoachInteractionManager m;
    EXPECT_FALSE(m.IsNeedShowPIP()) << "no mode: no window";
    m.EnterInteractionMode(INTERACTION_MODE_FOUL);
    EXPECT_TRUE(m.IsInteractionMode());
    EXPECT_FALSE(m.IsPIPTimeOut());
    int shown = 0;
    // 200 updates outlast kPIPFrames, and sampling after each Update makes the sum the exact
    // number of frames shown.
    for (int frame = 0; frame < 200; ++frame) {
        m.Update(nullptr);
        shown += m.IsNeedShowPIP() ? 1 : 0;
    }
    EXPECT_EQ(shown, CCoachInteractionManager::kPIPFrames);
    EXPECT_TRUE(m.IsPIPTimeOut());
    // Modes outside 0-3 open nothing.
    CCoachInteractionManager n;
    n.EnterInteractionMode(INTERACTION_MODE_NONE);
    n.EnterInteractionMode(static_cast<INTERACTION_MODE>(7));
    // The update after both refused entries shows that neither left a window waiting to open.
    n.Update(nullptr);
    EXPECT_FALSE(n.IsInteractionMode());
    EXPECT_FALSE(n.IsNeedShowPIP());
}

TEST(CoachInteraction, TheDecisionsThatOfferTheMomentAndTheirModes) {
    struct Case {
        int next, side, userSide;
        INTERACTION_MODE mode;
    };
    // Throw-ins and goal kicks depend on whose they are: side 1 against user side 0 is a CPU
    // throw-in, and a goal kick counts only when it is the other side's, so side 0 or -1 gives
    // none. The foul free kick gives the foul mode for either side.
    const Case cases[] = {
        {MS_THROWIN, 0, 0, INTERACTION_MODE_USER_THROWIN},    {MS_THROWIN, 1, 0, INTERACTION_MODE_CPU_THROWIN},
        {MS_THROWIN, 0, 1, INTERACTION_MODE_CPU_THROWIN},     {MS_GOALKICK, 1, 0, INTERACTION_MODE_CPU_GOALKICK},
        {MS_GOALKICK, 0, 0, INTERACTION_MODE_NONE},           {MS_GOALKICK, -1, 0, INTERACTION_MODE_NONE},
        {MS_FOULFREEKICK, 0, 0, INTERACTION_MODE_FOUL},       {MS_FOULFREEKICK, 1, 0, INTERACTION_MODE_FOUL},
        {MS_PENALTY, 1, 0, INTERACTION_MODE_FOUL},            {MS_INJURY, 0, 1, INTERACTION_MODE_FOUL},
        {MS_CORNER, 1, 0, INTERACTION_MODE_NONE},             {MS_FREEKICK, 1, 0, INTERACTION_MODE_NONE},
        {MS_CARD, 1, 0, INTERACTION_MODE_FOUL},               {MS_GOAL, 1, 0, INTERACTION_MODE_NONE},
        {MS_COACHINTERACTION, 1, 0, INTERACTION_MODE_NONE},
        // Nobody coaches in a computer-against-computer match: nothing is offered.
        {MS_FOULFREEKICK, 0, -1, INTERACTION_MODE_NONE},      {MS_THROWIN, 1, -1, INTERACTION_MODE_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoachGesture::ModeForDecision(c.next, c.side, c.userSide), c.mode)
            << "next " << c.next << " side " << c.side << " user " << c.userSide;
}

TEST(CoachInteraction, TheGestureWindowTimesOutOnceAndWaitsForAPlayingGesture) {
    TeamShareStatus status;
    CTeam team;
    team.SetupStatusAndInfo(&status, 0);
    CCoach& coach = *team.GetCoach();
    coach.Reset();
    CCoachInteractionManager m;
    m.EnterInteractionMode(INTERACTION_MODE_FOUL);
    m.EnterInteractionUI(INTERACTION_TYPE_OPERATION);
    int window = 0, standCommands = 0;
    for (int frame = 0; frame < 400; ++frame) {
        // Read before the update so that only the change to 15 is counted; the command stays
        // pending afterwards and would otherwise add one on every later frame.
        const int pending = coach.GetPendingCommand();
        m.Update(&coach);
        window += m.IsNeedUpdateInteractionOperation() ? 1 : 0;
        standCommands += coach.GetPendingCommand() == 15 && pending != 15 ? 1 : 0;
        EXPECT_FALSE(m.IsNeedShowPIP()) << "the screen closed the window";
    }
    // The operation window covers kOperationStart up to, but not including, kOperationEnd.
    EXPECT_EQ(window, CCoachInteractionManager::kOperationEnd - CCoachInteractionManager::kOperationStart);
    EXPECT_EQ(standCommands, 1) << "command 15 once";
    EXPECT_TRUE(m.IsWaitingOperationTimeOut());
    EXPECT_TRUE(m.IsInteractionUIMode(INTERACTION_TYPE_NONE));
    EXPECT_FALSE(m.IsInteractionMode());

    // A gesture playing (argue, command 2) holds the window open at its last frame.
    CCoachInteractionManager g;
    g.EnterInteractionMode(INTERACTION_MODE_FOUL);
    g.EnterInteractionUI(INTERACTION_TYPE_OPERATION);
    coach.SetCommand(16); // a command that starts at once, then the gesture
    coach.SetCommand(18);
    // The hold below depends on command 18 being the one in progress, so the test stops here if it
    // is still queued.
    ASSERT_EQ(coach.GetCurCommand(), 18);
    for (int frame = 0; frame < 400; ++frame)
        g.Update(&coach);
    // The loop never ticks the coach himself, so his gesture does not finish and the counter stays
    // one short of the end, however many updates follow.
    EXPECT_EQ(g.OperationCounter(), CCoachInteractionManager::kOperationEnd - 1);
    EXPECT_TRUE(g.IsInteractionMode());
    EXPECT_FALSE(g.IsInteractionUIHelpMode());
    g.EnterInteractionUI(INTERACTION_TYPE_HELP_2);
    EXPECT_TRUE(g.IsInteractionUIHelpMode());
}

TEST(CoachInteraction, GesturesByModeAndTheCommandsTheyGive) {
    // mode, the inputs 1-5 it accepts.
    const struct {
        int mode;
        // Indexed by the input number itself; index 0 is no input and is refused in every mode.
        bool accepts[6];
    } modes[] = {{0, {false, false, false, true, true, false}},
                 {1, {false, true, true, true, false, false}},
                 {2, {false, false, false, true, true, false}},
                 {3, {false, false, false, true, false, true}},
                 {4, {false, false, false, false, false, false}}};
    for (const auto& m : modes)
        for (int input = 0; input <= 5; ++input)
            EXPECT_EQ(CoachGesture::Accepts(m.mode, input), m.accepts[input]) << m.mode << "/" << input;
    EXPECT_FALSE(CoachGesture::Accepts(1, 6));
    EXPECT_FALSE(CoachGesture::Accepts(-1, 1));
    // input, gesture, coach command.
    const int rows[][3] = {{1, 2, 5}, {2, 1, 2}, {3, 3, 8}, {4, 5, 18}, {5, 4, 13}};
    // Two lookups in a row: input 1 gives gesture 2, and gesture 2 gives command 5.
    for (const auto& r : rows) {
        EXPECT_EQ(CoachGesture::OfInput(r[0]), r[1]) << r[0];
        EXPECT_EQ(CoachGesture::CommandOf(r[1]), r[2]) << r[0];
    }
    EXPECT_EQ(CoachGesture::CommandOf(0), 1);
    for (int bad : {-1, 6, 99})
        EXPECT_EQ(CoachGesture::CommandOf(bad), 0) << bad;
    // A refused input gives -1, not 0, because 0 is a gesture with a command of its own; -1 passed
    // on to CommandOf gives command 0.
    EXPECT_EQ(CoachGesture::OfInput(0), -1);
    EXPECT_EQ(CoachGesture::OfInput(6), -1);
}

TEST(CoachInteraction, TheRefereeRunsOrWalksToTheOffenderPointsOnceAndStops) {
    // length, run speed, runs, ticks of the walk.
    const struct {
        int length, speed;
        bool run;
        int frames;
    } rows[] = {{100000, CReferee::kRun, true, 211}, {50000, CReferee::kRun, false, 191}, {86016, 705, false, 313},
                {86017, 705, true, 192}, {0, 705, false, 35}};
    // The choice to run turns on length alone at 86016: with speed 705 that length is walked in
    // 313 ticks, while 86017 is run in 192. A length of zero still takes 35 ticks.
    for (const auto& r : rows) {
        RefereeApproach a;
        a.Start(r.length, r.speed);
        EXPECT_EQ(a.run, r.run) << r.length;
        EXPECT_EQ(a.walkFrames, r.frames) << r.length;
    }
    EXPECT_EQ(RefereeApproach::WalkFrames(1000, 0), 0) << "no speed: no walk";
    for (bool run : {true, false}) {
        RefereeApproach a;
        a.Start(run ? 100000 : 50000, CReferee::kRun);
        int points = 0, stopAt = -1, behaviourAt10000 = -2;
        // From 20000 down to 0 in steps of 500 makes 41 calls; the second argument is true at
        // whole thousands only.
        for (int d = 20000; d >= 0; d -= 500) {
            const int b = a.Step(d, d % 1000 == 0);
            if (b >= 28)
                ++points, behaviourAt10000 = b;
            // Keeps the first distance that answers 0, since later steps may answer 0 again.
            if (b == 0 && stopAt < 0)
                stopAt = d;
        }
        EXPECT_EQ(points, 1);
        EXPECT_EQ(behaviourAt10000, run ? 31 : 29);
        EXPECT_EQ(stopAt, 5000);
        // The frame counter goes up on all 41 steps, including those after the stop at 5000.
        EXPECT_EQ(a.curFrame, 41);
    }
}
