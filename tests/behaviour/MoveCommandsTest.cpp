// The movement and defensive commands: Wait's timing, RunTo's record rules and adoption of a running
// run, TurnOn pausing and resuming a run, Dribble's ends, Tackle's destination and release,
// SlideTackle's one start, Foul's given reaction and LoseBallInertia's count and stored record.
#include "BehaviourFixture.h"

#include "match/Input.h"
#include "match/behaviour/PlayerMoveCommands.h"

#include "engine/math/VectorHelper.h"

class MoveCommandsTest : public BehaviourFixture {
protected:
    CPlayer& Mover(int team = 0, int slot = 4) {
        CPlayer& p = Player(team, slot);
        SetSpeeds(p);
        StandAtOrigin(p);
        return p;
    }
    void RunCommand(CPlayer& p, int kind, int speed, int face, const M3DXVector3& dest) {
        _Cmd_Param_RunTo r{};
        r.iRunKind = kind;
        r.iSpeed = speed;
        r.bFaceRun = face;
        r.vDest = dest;
        Orders::SetCommand<PC_RUN_TO>(p, r);
    }
    CPlayerState_RunTo& RunState(CPlayer& p) {
        return static_cast<CPlayerState_RunTo&>(*p.GetPlayerState(PS_RUN_TO));
    }
};

// With 33-ms ticks and a finished state, a wait of T completes on update ceil(T) + 2; a negative wait on
// update 2; no record at once.
TEST_F(MoveCommandsTest, WaitCompletesOnUpdateCeilTPlusTwo) {
    struct Case {
        float t;
        int update;
    } const cases[] = {{0, 2}, {0.5f, 3}, {1, 3}, {2, 4}, {2.5f, 5}, {7, 9}, {-1, 2}};
    for (const Case& c : cases) {
        CPlayer& p = Mover();
        _Cmd_Param_Wait w{};
        w.fWaitTime = c.t;
        Orders::SetCommand<PC_WAIT>(p, w);
        int n = 0;
        while (!p.GetCurrentCommand()->IsComplete() && n < 50) {
            p.GetCurrentCommand()->UpdateCommand();
            ++n;
        }
        EXPECT_EQ(n, c.update) << c.t;
        EXPECT_EQ(p.GetStateId(), PS_WAIT);
    }
    CPlayer& p = Mover();
    Orders::SetCommand<PC_WAIT>(p);
    EXPECT_TRUE(p.IsCommandFinished());
}

TEST_F(MoveCommandsTest, RunToRecordRules) {
    struct Case {
        const char* name;
        int kind, speed, wantKind, wantSpeed;
    } const cases[] = {
        {"kind 0 never sprints by class", 0, 1, 0, 0},
        {"kind 1 above the run speed runs at class 0", 1, 501, 0, 0},
        {"kind 1 at the run speed is kept", 1, 500, 1, 500},
        {"kind 0 jog is kept", 0, 3, 0, 3},
        {"kind 4 is kept", 4, 0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayer& p = Mover();
        auto& run = Recording<PS_RUN_TO, _State_Param_RunTo>(p);
        RunCommand(p, c.kind, c.speed, 1, M3DXVector3(9000, 0, 100));
        p.GetCurrentCommand()->UpdateCommand();
        ASSERT_EQ(run.starts.size(), 1u);
        EXPECT_EQ(run.starts[0].iRunKind, c.wantKind);
        EXPECT_EQ(run.starts[0].iSpeed, c.wantSpeed);
        EXPECT_EQ(run.starts[0].bFaceRun, 1);
        EXPECT_EQ(run.starts[0].vDest.x, 9000);
        EXPECT_EQ(run.starts[0].bPadBreaks, 1);
        p.m_apState[PS_RUN_TO] = CreatePlayerState(PS_RUN_TO);
        p.m_apState[PS_RUN_TO]->Initialize(&p);
    }
}

// The side's one-two passer runs unbreakably; his finished run clears both passer slots.
TEST_F(MoveCommandsTest, TheOneTwoPassersRun) {
    CPlayer& p = Mover();
    auto& run = Recording<PS_RUN_TO, _State_Param_RunTo>(p);
    Status().oneTwoPasser[0] = &p;
    Status().oneTwoPasser[1] = &Player(1, 7);
    RunCommand(p, 0, 0, 1, M3DXVector3(9000, 0, 0));
    p.GetCurrentCommand()->UpdateCommand();
    ASSERT_EQ(run.starts.size(), 1u);
    EXPECT_EQ(run.starts[0].bPadBreaks, 0);
    p.GetCurrentCommand()->UpdateCommand();
    EXPECT_TRUE(p.IsCommandFinished());
    EXPECT_EQ(Status().oneTwoPasser[0], nullptr);
    EXPECT_EQ(Status().oneTwoPasser[1], nullptr);
}

// A RunTo given while the RunTo state runs adopts the run: its point survives OnCommand; only
// ModifyDestination moves it, and the command's own copy stays.
TEST_F(MoveCommandsTest, RunToAdoptsARunningRun) {
    CPlayer& p = Mover();
    RunCommand(p, 0, 0, 1, M3DXVector3(20000, 0, 0));
    p.GetCurrentCommand()->UpdateCommand();
    ASSERT_EQ(p.GetStateId(), PS_RUN_TO);
    ASSERT_FALSE(p.IsStateFinished());
    RunCommand(p, 0, 0, 1, M3DXVector3(20000, 0, 6000));
    auto& cmd = static_cast<CPlayerCmd_RunTo&>(*p.GetCurrentCommand());
    cmd.UpdateCommand();
    EXPECT_EQ(cmd.GetStep(), CPlayerStepCommand::kStepRunning);
    EXPECT_EQ(RunState(p).GetDestination().z, 0) << "the running point survives the new order";
    const M3DXVector3 moved(18000, 0, -2000);
    cmd.ModifyDestination(&moved);
    EXPECT_EQ(RunState(p).GetDestination().z, -2000);
    EXPECT_EQ(cmd.GetDestination().z, 6000);

    // At a throw-in the running run is not adopted: the command waits for it to finish.
    CPlayer& q = Mover(0, 6);
    RunCommand(q, 0, 0, 1, M3DXVector3(20000, 0, 0));
    q.GetCurrentCommand()->UpdateCommand();
    Status().matchState = MS_THROWIN;
    RunCommand(q, 0, 0, 1, M3DXVector3(20000, 0, 6000));
    q.GetCurrentCommand()->UpdateCommand();
    EXPECT_EQ(static_cast<CPlayerStepCommand&>(*q.GetCurrentCommand()).GetStep(), CPlayerStepCommand::kStepStart);
    Status().matchState = MS_PLAY;
}

TEST_F(MoveCommandsTest, TurnOnPausesAndResumesARun) {
    CPlayer& p = Mover();
    // The ball lies out of his way: one at his feet would be played.
    Ball().PutDownFootball(0, -60000);
    RunCommand(p, 0, 0, 1, M3DXVector3(20000, 0, 0));
    p.GetCurrentCommand()->UpdateCommand();
    ASSERT_EQ(p.GetStateId(), PS_RUN_TO);
    _Cmd_Param_TurnOn t{};
    t.iDir = 6;
    Orders::SetCommand<PC_TURN_ON>(p, t);
    p.UpdateCommand();
    ASSERT_EQ(p.GetStateId(), PS_TURN_ON);
    EXPECT_TRUE(RunState(p).IsPaused());
    EXPECT_EQ(static_cast<CPlayerState_TurnOn&>(*p.GetCurrentState()).GetResumeState(), PS_RUN_TO);
    for (int i = 0; i < 20 && p.GetStateId() == PS_TURN_ON; ++i) {
        p.UpdateState();
        p.UpdateCommand();
    }
    EXPECT_EQ(p.GetStateId(), PS_RUN_TO);
    EXPECT_FALSE(RunState(p).IsPaused());
    EXPECT_FALSE(p.IsStateFinished());
    EXPECT_EQ(RunState(p).GetDestination().x, 20000);
    EXPECT_EQ(p.GetCommandId(), PC_TURN_ON);
    EXPECT_FALSE(p.IsCommandFinished()) << "it completes with the resumed run";

    // Another unfinished state is waited for; no state at all: the turn starts at once.
    CPlayer& q = Mover(0, 7);
    q.SetState(PS_WARM_UP, nullptr);
    Orders::SetCommand<PC_TURN_ON>(q, t);
    q.GetCurrentCommand()->UpdateCommand();
    EXPECT_EQ(q.GetStateId(), PS_WARM_UP);
    q.m_pCurState = nullptr;
    q.GetCurrentCommand()->UpdateCommand();
    EXPECT_EQ(q.GetStateId(), PS_TURN_ON);
}

TEST_F(MoveCommandsTest, DribbleEnds) {
    CInput input;
    CPlayer& p = Mover();
    auto& run = Recording<PS_RUN_TO_WITH_BALL, _State_Param_RunToWithBall>(p);
    _Cmd_Param_Dribble d{};
    d.vDest = M3DXVector3(5000, 0, 0);

    // Not the holder: complete at once, no run.
    Orders::SetCommand<PC_DRIBBLE>(p, d);
    EXPECT_TRUE(p.IsCommandFinished());
    EXPECT_TRUE(run.starts.empty());

    // A human holder: complete at once, no run.
    Status().ballOwner = &p;
    p.SetInputRaw(&input);
    Orders::SetCommand<PC_DRIBBLE>(p, d);
    EXPECT_TRUE(p.IsCommandFinished());
    EXPECT_TRUE(run.starts.empty());
    p.SetInputRaw(nullptr);

    // A CPU holder runs while 1200 or more short and ahead of where he started.
    Orders::SetCommand<PC_DRIBBLE>(p, d);
    ASSERT_EQ(run.starts.size(), 1u);
    EXPECT_EQ(run.starts[0].vDest.x, 5000);
    for (auto [x, runs, done] : {std::tuple{3700, 2u, false}, std::tuple{3900, 2u, true}}) {
        p.m_vPos.x = x;
        p.GetCurrentCommand()->UpdateCommand();
        EXPECT_EQ(run.starts.size(), runs) << x;
        EXPECT_EQ(p.IsCommandFinished(), done) << x;
    }
    p.m_vPos.x = 0;
    Orders::SetCommand<PC_DRIBBLE>(p, d);
    p.m_vPos.x = 6000;
    p.GetCurrentCommand()->UpdateCommand();
    EXPECT_TRUE(p.IsCommandFinished()) << "past the point";
    Status().ballOwner = nullptr;
}

// The tackler's point: beside the holder's track (1000 to the side) while he runs behind the holder in
// nearly the same direction, else ahead of the predicted ball; the ball itself without a tackle.
TEST_F(MoveCommandsTest, TackleDestination) {
    CPlayer& h = Player(1, 5);
    h.m_vPos = M3DXVector3(10000, 0, 0);
    h.SetRotation(4 * 4096);
    h.m_nSpeed = 300;
    h.m_vVelocity = M3DXVector3(200, 0, 0);
    Ball().PutDownFootball(10000, 0);
    CPlayer& p = Mover();
    p.m_vPos = M3DXVector3(5000, 0, 0);
    p.m_nDistToBall = 5000;
    const auto& tackle = static_cast<const CPlayerCmd_Tackle&>(*p.GetPlayerCommand(PC_TACKLE));

    M3DXVector3 d = tackle.GetRuningDestination();
    EXPECT_EQ(d.x, 10000) << "no holder: the ball";
    Status().ballOwner = &h;
    // n = 5000 / 1200 (4) + 300 / 100 (3) - 4 = 3 ticks ahead: Q = (10600, 0).
    d = tackle.GetRuningDestination();
    EXPECT_EQ(d.x, 10600);
    EXPECT_EQ(d.z, 1000) << "beside the track";
    p.SetRotation(8 * 4096);
    d = tackle.GetRuningDestination();
    EXPECT_EQ(d.x, 10600 + 2400) << "ahead: Q nearer than 1200 to the holder";
    EXPECT_EQ(d.z, 0);
    Status().ballOwner = nullptr;
}

TEST_F(MoveCommandsTest, TackleEndsWhenTheHumanReleasesBAndAtOnceForATeamMate) {
    CInput input;
    CPlayer& h = Player(1, 5);
    h.m_vPos = M3DXVector3(10000, 0, 0);
    Ball().PutDownFootball(10000, 0);
    CPlayer& p = Mover();
    p.SetInputRaw(&input);
    input.m_iKeyHold = 0x20;
    Status().ballOwner = &h;
    Orders::SetCommand<PC_TACKLE>(p);
    p.GetCurrentCommand()->UpdateCommand();
    EXPECT_EQ(p.GetStateId(), PS_RUN_TO);
    EXPECT_FALSE(p.IsCommandFinished());
    p.GetCurrentCommand()->UpdateCommand();
    EXPECT_FALSE(p.IsCommandFinished()) << "the run follows the holder";
    input.m_iKeyHold = 0;
    p.GetCurrentCommand()->UpdateCommand();
    EXPECT_TRUE(p.IsCommandFinished());
    EXPECT_TRUE(p.IsStateFinished());
    p.SetInputRaw(nullptr);

    CPlayer& q = Mover(0, 6);
    Status().ballOwner = &Player(0, 9);
    Orders::SetCommand<PC_TACKLE>(q);
    q.GetCurrentCommand()->UpdateCommand();
    EXPECT_TRUE(q.IsCommandFinished());
    EXPECT_EQ(q.GetStateId(), PS_WAIT);
    Status().ballOwner = nullptr;
}

TEST_F(MoveCommandsTest, AnImpossibleSlideTackleStillStartsItsStateOnce) {
    CPlayer& p = Mover();
    auto& slide = Recording<PS_SLIDE_TACKLE, _State_Param_Tackle>(p);
    Orders::SetCommand<PC_SLIDE_TACKLE>(p);
    for (int i = 0; i < 3; ++i)
        p.GetCurrentCommand()->UpdateCommand();
    EXPECT_TRUE(p.IsCommandFinished());
    EXPECT_EQ(slide.starts.size(), 1u);
}

TEST_F(MoveCommandsTest, FoulTakesAGivenReactionAsNoFoul) {
    CPlayer& p = Mover();
    auto& foul = Recording<PS_FOUL, _State_Param_Foul>(p);
    _Cmd_Param_Foul f{};
    f.bReactionGiven = 1;
    f.iReaction = 5;
    f.nTackleDir = 3;
    Orders::SetCommand<PC_FOUL>(p, f);
    ASSERT_EQ(foul.starts.size(), 1u);
    EXPECT_EQ(foul.starts[0].iReaction, 5);
    EXPECT_EQ(foul.starts[0].bNoFoul, 1);
    EXPECT_EQ(foul.starts[0].nTackleDir, 3);
    p.GetCurrentCommand()->UpdateCommand();
    EXPECT_TRUE(p.IsCommandFinished());
}

TEST_F(MoveCommandsTest, LoseBallInertiaEndsAfterFortyUpdatesAtTheLatest) {
    CPlayer& p = Mover();
    _Cmd_Param_LoseBallInertia r{};
    r.pTackler = &Player(1, 3);
    Orders::SetCommand<PC_LOSE_BALL_INERTIA>(p, r);
    p.SetState(PS_WARM_UP, nullptr); // a fall that never ends
    int n = 0;
    while (!p.IsCommandFinished() && n < 100) {
        p.GetCurrentCommand()->UpdateCommand();
        ++n;
    }
    EXPECT_EQ(n, 41);
}

// Before any record, the deferred fall after a turn with the ball reads a zeroed record: no tackler (so
// the ball counts as won) and tackle direction -1.
TEST_F(MoveCommandsTest, LoseBallInertiaDeferredFallBeforeAnyRecord) {
    CPlayer& p = Mover();
    auto& foul = Recording<PS_FOUL, _State_Param_Foul>(p);
    Status().lastBallLoser = &Player(1, 2);
    _State_Param_TurnOnWithBall turn{};
    Orders::SetState<PS_TURN_ON_WITH_BALL>(p, turn);
    Orders::SetCommand<PC_LOSE_BALL_INERTIA>(p);
    EXPECT_TRUE(foul.starts.empty()) << "the fall waits for the turn";
    p.GetCurrentState()->SetComplete(true); // the turn ends
    p.GetCurrentCommand()->UpdateCommand();
    ASSERT_EQ(foul.starts.size(), 1u);
    EXPECT_EQ(foul.starts[0].pTackler, &Player(1, 2));
    EXPECT_EQ(foul.starts[0].bBallWon, 1);
    EXPECT_EQ(foul.starts[0].bNoFoul, 1);
    EXPECT_EQ(foul.starts[0].nTackleDir, -1);
    EXPECT_EQ(foul.starts[0].iReaction, 3);
    Status().lastBallLoser = nullptr;
}
