// The RunToWithBall state: the touch powers by ability, who may sprint with the ball, the touch of a
// standing player in Start, open play only, the ends when the ball is lost or runs away, and a dribble
// whose point moves under way.
#include "BallStateFixture.h"

#include "match/behaviour/PlayerMoveCommands.h"

#include "engine/math/VectorHelper.h"

namespace {
int Abs(int v) { return v < 0 ? -v : v; }
} // namespace

class RunToWithBallTest : public BallStateFixture {
protected:
    // He stands at the origin facing +x (dir 4) with the ball 600 ahead.
    CPlayer& Dribbler() {
        CPlayer& p = Carrier(0, 9, M3DXVector3(0, 0, 0), 4, M3DXVector3(600, 0, 0));
        p.SetState(PS_WAIT, nullptr);
        p.m_nRunSpeed = 500;
        p.m_nFastBallSpeed = 700;
        p.m_nWalkSpeed = 200;
        return p;
    }
    void StartRun(CPlayer& p, const M3DXVector3& dest, int runType = 0) {
        _State_Param_RunToWithBall r{};
        r.iRunType = static_cast<int8_t>(runType);
        r.vDest = dest;
        Orders::SetState<PS_RUN_TO_WITH_BALL>(p, r);
    }
};

TEST_F(RunToWithBallTest, TouchPowersByAbility) {
    CPlayer& p = Dribbler();
    struct Case {
        int dribble, speed, normal, fast;
    };
    // Normal: 82 x (500 x c / 700) / 100 with c = 780 up to dribbling 60, less above.
    // Fast: 84 x (700 + e + g) / 100 with e = 60 and g = 30 up to 60.
    const Case cases[] = {
        {60, 60, 82 * (500 * 780 / 700) / 100, 84 * (700 + 60 + 30) / 100},
        {20, 40, 82 * (500 * 780 / 700) / 100, 84 * (700 + 60 + 30) / 100},
        {100, 100, 82 * (500 * (780 - (35 * (50 * 40 / 100)) / 10) / 700) / 100,
         84 * (700 + (30 - 50 * 40 / 100) * 2 + 3 * (40 - 50 * 40 / 100) / 4) / 100},
    };
    for (const Case& c : cases) {
        ability[0][9][11] = static_cast<uint8_t>(c.dribble);
        ability[0][9][2] = static_cast<uint8_t>(c.speed);
        EXPECT_EQ(CPlayerState_RunToWithBall::NormalTouchPower(p), c.normal) << c.dribble;
        EXPECT_EQ(CPlayerState_RunToWithBall::FastTouchPower(p), c.fast) << c.dribble;
    }
}

// A human sprints only with the sprint key and the pad held; a computer dribbler at difficulty 0 in a
// side without human input never does; nobody does outside open play.
TEST_F(RunToWithBallTest, WhoMaySprintWithTheBall) {
    CPlayer& p = Dribbler();
    StartRun(p, M3DXVector3(40000, 0, 0));
    CPlayerState_RunToWithBall& run = RunState(p);
    CInput pad;
    struct Case {
        const char* name;
        unsigned held;
        int degree;
        bool expect;
    };
    const Case cases[] = {{"sprint and pad", CInput::kKeySprint, 16384, true},
                          {"sprint without pad", CInput::kKeySprint, -1, false},
                          {"pad without sprint", 0, 16384, false}};
    p.SetInputRaw(&pad);
    for (const Case& c : cases) {
        pad.m_iKeyHold = c.held;
        pad.m_iDegree = c.degree;
        EXPECT_EQ(run.IsFastRunAllowed(), c.expect) << c.name;
    }
    pad.m_iKeyHold = CInput::kKeySprint;
    pad.m_iDegree = 16384;
    Status().matchState = MS_KICKOFF;
    EXPECT_FALSE(run.IsFastRunAllowed()) << "outside open play";
    Status().matchState = MS_PLAY;
    p.SetInputRaw(nullptr);
    // A computer dribbler sprints when his Dribble command asks for it, except at difficulty 0 in a
    // side without human input.
    _Cmd_Param_Dribble d{};
    d.iRunType = 1;
    d.vDest = M3DXVector3(40000, 0, 0);
    Orders::SetCommand<PC_DRIBBLE>(p, d);
    ASSERT_EQ(p.GetCommandId(), PC_DRIBBLE);
    device->GetNewMatchInfo().difficulty = 2;
    EXPECT_TRUE(run.IsFastRunAllowed()) << "computer at difficulty 2";
    device->GetNewMatchInfo().difficulty = 0;
    EXPECT_FALSE(run.IsFastRunAllowed()) << "computer at difficulty 0 without human input";
    Player(0, 3).SetInputRaw(&pad);
    EXPECT_TRUE(run.IsFastRunAllowed()) << "difficulty 0, a human in his side";
    Player(0, 3).SetInputRaw(nullptr);
}

// Standing within 1200 of the ball and facing where he wants to go, he touches it in Start.
TEST_F(RunToWithBallTest, AStandingPlayerFacingTheWayTouchesInStart) {
    CPlayer& p = Dribbler();
    StartRun(p, M3DXVector3(40000, 0, 0));
    EXPECT_EQ(Ball().GetBallState(), FBS_DRIBBLE);
    EXPECT_FALSE(p.IsAfterFastDribbled());
    EXPECT_EQ(p.GetBehavior(), 2) << "then he runs after it";
    EXPECT_GT(p.GetVelocity().x, 0);
}

TEST_F(RunToWithBallTest, NoTouchOutsideOpenPlay) {
    CPlayer& p = Dribbler();
    Status().matchState = MS_KICKOFF;
    StartRun(p, M3DXVector3(40000, 0, 0));
    EXPECT_EQ(Ball().GetBallState(), FBS_REST);
    Status().matchState = MS_PLAY;
}

TEST_F(RunToWithBallTest, EndsWhenTheBallIsLostOrRunsAway) {
    CPlayer& p = Dribbler();
    StartRun(p, M3DXVector3(40000, 0, 0));
    Status().ballOwner = &p;
    // The ball more than 4 sectors off his direction.
    p.SetRotation(4 * 4096);
    p.m_nDirToBall = 12;
    Ball().PutDownFootball(-3000, 0);
    p.UpdateState();
    EXPECT_TRUE(p.IsStateFinished());
    // No longer the holder.
    StartRun(p, M3DXVector3(40000, 0, 0));
    Status().ballOwner = nullptr;
    p.UpdateState();
    EXPECT_TRUE(p.IsStateFinished());
}

// Each time he catches up with the ball he plays a touch (ball state 1).
TEST_F(RunToWithBallTest, TouchesWhenHeCatchesUp) {
    CPlayer& p = Dribbler();
    StartRun(p, M3DXVector3(40000, 0, 0));
    Ball().PutDownFootball(700, 0);
    p.m_nDirToBall = 4;
    contact.collide = true;
    p.UpdateState();
    EXPECT_EQ(Ball().GetBallState(), FBS_DRIBBLE);
    EXPECT_TRUE(p.IsStateFinished()) << "the next touch belongs to the next run";
}

// A computer dribbler whose point the dribble pool moves while he runs with the ball steers for the new
// point: his run asks for a turn with the ball toward it on its next tick. A run that is not his
// current state (a turn has paused it) takes the point as well, so it resumes toward it.
TEST_F(RunToWithBallTest, AMovedDribbleDestinationTurnsTheRunTowardIt) {
    // Every clip meets the ball, so any turn he asks for can be played.
    for (int b = 0; b < kBehaviorCount; ++b) {
        _PlayerKeyFrameInfo& k = Key(b, 8, 0, 2);
        k.reach = 1500;
        k.maxMove = 6000;
        k.maxHeight = 2000;
    }
    CPlayer& p = Dribbler();
    p.m_nSpeed = p.m_nRunSpeed; // on the run, so he does not turn on the spot in Start
    auto& turn = Recording<PS_TURN_ON_WITH_BALL, _State_Param_TurnOnWithBall>(p);
    _Cmd_Param_Dribble d{};
    d.vDest = M3DXVector3(40000, 0, 0);
    Orders::SetCommand<PC_DRIBBLE>(p, d);
    ASSERT_EQ(p.GetCommandId(), PC_DRIBBLE);
    ASSERT_EQ(p.GetStateId(), PS_RUN_TO_WITH_BALL);
    ASSERT_FALSE(p.IsStateFinished());
    auto& dribble = static_cast<CPlayerCmd_Dribble&>(*p.GetCurrentCommand());

    // Straight on he has no reason to turn.
    p.UpdateState();
    ASSERT_TRUE(turn.starts.empty());

    const M3DXVector3 moved(40000, 0, 30000);
    dribble.ModifyDestination(&moved);
    EXPECT_EQ(RunState(p).GetDest().x, moved.x);
    EXPECT_EQ(RunState(p).GetDest().z, moved.z);
    p.UpdateState();
    const M3DXVector3& b = Ball().GetPosition();
    const int toMoved = CVectorHelper::DirFromCoordinate(moved.x - b.x, moved.z - b.z);
    ASSERT_NE(toMoved, 4);
    ASSERT_FALSE(turn.starts.empty()) << "the run turns toward the moved point";
    EXPECT_EQ(turn.starts[0].iResumeState, PS_RUN_TO_WITH_BALL);
    // The turn goes the moved point's way, no further round than the point itself.
    const int wanted = CVectorHelper::DirDiff(toMoved, 4);
    const int turned = CVectorHelper::DirDiff(turn.starts[0].iDir, 4);
    EXPECT_TRUE(turned != 0 && (turned > 0) == (wanted > 0) && Abs(turned) <= Abs(wanted))
        << turn.starts[0].iDir << " for " << toMoved;

    // Another state current: the run's object still takes the point.
    const M3DXVector3 again(20000, 0, -30000);
    p.SetState(PS_WAIT, nullptr);
    dribble.ModifyDestination(&again);
    EXPECT_EQ(RunState(p).GetDest().x, again.x);
    EXPECT_EQ(RunState(p).GetDest().z, again.z);
}
