// The RunTo state: speeds and behaviours per run kind, facing and side steps, arrival, the turn it
// hands to TurnOn and resumes from, the smooth turn, moving the point and inverted speed sets.
#include "BehaviourFixture.h"

#include "match/Input.h"
#include "match/ShareStatus.h"
#include "match/SupportPool.h"
#include "match/Team.h"

#include "engine/math/VectorHelper.h"

namespace {

constexpr int kWalk = 200, kStep = 250, kJog = 300, kRun = 500, kFast = 800, kBack = 60;

// A point 20000 away in dir16 d from the origin.
M3DXVector3 Toward(int d, int len = 20000) { return CVectorHelper::Vec3FromDirAndLen(len, d); }

} // namespace

class RunToStateTest : public BehaviourFixture {
protected:
    // Player (0, 5) at the origin facing +x (dir 4), standing, with the test's speed set.
    CPlayer& Runner() {
        CPlayer& p = Player(0, 5);
        SetSpeeds(p, kWalk, kStep, kJog, kRun, kFast);
        p.m_nBackPercent = kBack;
        StandAtOrigin(p);
        // The ball lies out of his way: one at his feet would be played.
        Ball().PutDownFootball(0, -60000);
        return p;
    }
    void Run(CPlayer& p, int kind, int speed, int face, const M3DXVector3& dest) {
        _State_Param_RunTo r{};
        r.iRunKind = kind;
        r.iSpeed = speed;
        r.bFaceRun = face;
        r.vDest = dest;
        r.bPadBreaks = 1;
        Orders::SetState<PS_RUN_TO>(p, r);
    }
    CPlayerState_RunTo& State(CPlayer& p) { return static_cast<CPlayerState_RunTo&>(*p.GetPlayerState(PS_RUN_TO)); }
};

// Behaviour 13 (the slow forward step) plays as the walk (1): the behaviour layer maps it.
TEST_F(RunToStateTest, SpeedAndBehaviourByRunKind) {
    struct Case {
        const char* name;
        int kind, speed, face, destDir, wantSpeed, wantBehavior;
    } const cases[] = {
        {"kind 0 class 0 runs", 0, 0, 1, 4, kRun, 2},
        {"kind 0 class 2 runs", 0, 2, 1, 4, kRun, 2},
        {"kind 0 class 3 jogs", 0, 3, 1, 4, kJog, 1},
        {"kind 0 class 1 sprints", 0, 1, 1, 4, kFast, 3},
        {"kind 1 above the fast speed is clamped to it", 1, 2000, 1, 4, kFast, 3},
        {"kind 1 at the top band asks for the ball", 1, 700, 1, 4, 700, 3},
        {"kind 1 in the run band runs", 1, 400, 1, 4, 400, 2},
        {"kind 1 below the jog is clamped up, slow band steps forward", 1, 0, 1, 4, kJog, 1},
        {"kind 4 without a ball path sprints", 4, 0, 1, 4, kFast, 3},
        {"any other kind sprints", 2, 0, 1, 4, kFast, 3},
        {"facing the play: 4 sectors right steps right", 0, 0, 0, 8, kStep, 12},
        {"facing the play: 4 sectors left steps left", 0, 0, 0, 0, kStep, 11},
        {"facing the play: 6 sectors right still steps", 0, 0, 0, 10, kStep, 12},
        {"facing the play: behind runs backward", 0, 0, 0, 12, kBack * kRun / 100, 15},
        {"facing the play: behind at class 2 steps backward", 0, 2, 0, 11, kBack * kStep / 100, 14},
        {"facing the play: ahead runs as kind 0", 0, 3, 0, 5, kJog, 1},
        {"facing the play: ahead, kind 1 as kind 1", 1, 400, 0, 3, 400, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayer& p = Runner();
        const M3DXVector3 dest = Toward(c.destDir);
        Run(p, c.kind, c.speed, c.face, dest);
        ASSERT_EQ(p.GetStateId(), PS_RUN_TO);
        EXPECT_FALSE(p.IsStateFinished());
        EXPECT_EQ(p.m_nSpeed, c.wantSpeed);
        EXPECT_EQ(p.GetBehavior(), c.wantBehavior);
        // The velocity points at the destination, no faster than the run speed (acceleration does the rest).
        const int len = c.wantSpeed < kRun ? c.wantSpeed : kRun;
        EXPECT_NEAR(p.m_vVelocity.Length(), len, 2);
        EXPECT_EQ(CVectorHelper::DirFromCoordinate(p.m_vVelocity.x, p.m_vVelocity.z), c.destDir);
        EXPECT_EQ(p.m_vMoveTarget.x, dest.x);
    }
}

// Speeds edited into an inverted or zero set never invert the clamp (the low bound wins) and never
// divide by zero.
TEST_F(RunToStateTest, InvertedAndZeroSpeedSetsAreSafe) {
    CPlayer& p = Runner();
    SetSpeeds(p, kWalk, kStep, 900, kRun, 800);
    Run(p, 1, 500, 1, Toward(4));
    EXPECT_EQ(p.m_nSpeed, 900);
    for (int kind : {0, 1, 4, 7}) {
        CPlayer& q = Runner();
        SetSpeeds(q, 0, 0, 0, 0, 0);
        q.m_nBackPercent = 0;
        Run(q, kind, 1, kind == 7 ? 0 : 1, Toward(12));
        EXPECT_EQ(q.m_nSpeed, 0) << kind;
        EXPECT_EQ(q.m_vVelocity.Length(), 0) << kind;
        for (int t = 0; t < 5; ++t)
            q.UpdateState();
        EXPECT_EQ(q.m_vVelocity.Length(), 0) << kind;
    }
}

TEST_F(RunToStateTest, ADestinationOnThePlayerOrNearerThan300Completes) {
    CPlayer& p = Runner();
    Run(p, 0, 0, 1, M3DXVector3(0, 0, 0));
    EXPECT_TRUE(p.IsStateFinished()) << "his own position: complete in Start";
    EXPECT_EQ(p.m_vVelocity.Length(), 0);

    // A run under way whose point is moved within 300: the next run-parameter choice ends it.
    Run(p, 0, 0, 1, Toward(4));
    ASSERT_FALSE(p.IsStateFinished());
    const M3DXVector3 near(200, 0, 0);
    State(p).ModifyDestination(&near);
    EXPECT_TRUE(p.IsStateFinished());
}

// Step 6: within 1200 (faster than a walk) or 600 (walking) scaled to a 50-ms frame, or past the
// point; at 33-ms ticks r = distance x 50 / 33.
TEST_F(RunToStateTest, ArrivalWindowsAndOverrun) {
    struct Case {
        const char* name;
        int speed, face, x, prevX;
        bool arrives;
    } const cases[] = {
        {"running, 790 short (r 1196)", kRun, 1, 20000 - 790, 19000, true},
        {"running, 800 short (r 1212)", kRun, 1, 20000 - 800, 19000, false},
        {"walking, 395 short (r 598)", kWalk, 1, 20000 - 395, 19000, true},
        {"walking, 400 short (r 606)", kWalk, 1, 20000 - 400, 19000, false},
        {"ran 2000 past the point", kRun, 0, 22000, 19000, true},
        {"ran 3500 past: r above 4800", kRun, 0, 23500, 19000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayer& p = Runner();
        Run(p, 0, 0, c.face, M3DXVector3(20000, 0, 0));
        p.m_vPrevPos = M3DXVector3(c.prevX, 0, 0);
        p.m_vPos = M3DXVector3(c.x, 0, 0);
        p.m_nSpeed = c.speed;
        p.UpdateState();
        EXPECT_EQ(p.IsStateFinished(), c.arrives);
        if (c.arrives) {
            EXPECT_EQ(p.m_vPos.x, 20000);
            EXPECT_EQ(p.m_vPos.z, 0);
            EXPECT_EQ(p.m_nSpeed, 0);
            EXPECT_EQ(p.m_vVelocity.Length(), 0);
        }
    }
}

// A change of direction above 45 degrees pauses the run for a turn on the spot; the turn resumes it
// with its point; a point nearer than 1500 ends the run instead.
TEST_F(RunToStateTest, ALargeTurnPausesTheRunAndTurnOnResumesIt) {
    CPlayer& p = Runner();
    const M3DXVector3 dest(-20000, 0, 0);
    Run(p, 0, 0, 1, dest);
    ASSERT_EQ(p.GetStateId(), PS_TURN_ON);
    const auto& turn = static_cast<const CPlayerState_TurnOn&>(*p.GetCurrentState());
    EXPECT_EQ(turn.GetTargetDir(), 12);
    EXPECT_EQ(turn.GetResumeState(), PS_RUN_TO);
    EXPECT_TRUE(State(p).IsPaused());
    int ticks = 0;
    while (p.GetStateId() == PS_TURN_ON && ticks < 100) {
        p.UpdateState();
        ++ticks;
    }
    EXPECT_LT(ticks, 100);
    EXPECT_EQ(p.GetStateId(), PS_RUN_TO);
    EXPECT_FALSE(State(p).IsPaused());
    EXPECT_FALSE(p.IsStateFinished());
    EXPECT_EQ(State(p).GetDestination().x, dest.x);
    EXPECT_EQ(p.GetDir(), 12);
    EXPECT_EQ(CVectorHelper::DirFromCoordinate(p.m_vVelocity.x, p.m_vVelocity.z), 12);

    CPlayer& q = Runner();
    Run(q, 0, 0, 1, M3DXVector3(-1400, 0, 0));
    EXPECT_EQ(q.GetStateId(), PS_RUN_TO);
    EXPECT_TRUE(q.IsStateFinished()) << "nearer than 1500: no turn, the run ends";
}

TEST_F(RunToStateTest, TheSmoothTurnStepsAtMost1800AnUpdate) {
    CPlayer& p = Runner();
    Run(p, 0, 0, 1, Toward(4));
    p.UpdateState();
    ASSERT_EQ(CVectorHelper::DegreeFromCoordinate(State(p).GetRunDir().x, State(p).GetRunDir().z), 16384);
    // A point 30 degrees to the right: no turn on the spot, the run direction follows it in steps.
    const int target = 16384 + 5461;
    const M3DXVector3 dest = CVectorHelper::Vec3FromDegreeAndLen(20000, target);
    State(p).ModifyDestination(&dest);
    EXPECT_TRUE(State(p).IsSmoothTurn());
    const int aim = CVectorHelper::DegreeFromCoordinate(dest.x, dest.z);
    for (int k = 1; k <= 3; ++k) {
        p.UpdateState();
        const M3DXVector3& v = State(p).GetRunDir();
        // The direction is a vector of length 4096: its angle reads back within a few units.
        EXPECT_NEAR(CVectorHelper::DegreeFromCoordinate(v.x, v.z), 16384 + 1800 * k, 4) << k;
        EXPECT_NEAR(p.GetFacing(), 16384 + 1800 * k, 4) << "he faces his run";
    }
    p.UpdateState();
    EXPECT_FALSE(State(p).IsSmoothTurn());
    const M3DXVector3& v = State(p).GetRunDir();
    EXPECT_NEAR(CVectorHelper::DegreeFromCoordinate(v.x, v.z), aim, 8) << "the last step snaps onto the point";
}

TEST_F(RunToStateTest, ModifyDestinationOutsideTheStateOnlyStoresThePoint) {
    CPlayer& p = Runner();
    Run(p, 0, 0, 1, Toward(4));
    p.SetState(PS_WAIT, nullptr);
    const M3DXVector3 dest(-5000, 0, 7000);
    State(p).ModifyDestination(&dest);
    EXPECT_EQ(State(p).GetDestination().x, -5000);
    EXPECT_EQ(State(p).GetDestination().z, 7000);
    EXPECT_EQ(p.GetStateId(), PS_WAIT);
    EXPECT_EQ(p.m_vVelocity.Length(), 0);
    State(p).ModifyDestination(&dest, 400, true, true);
    EXPECT_EQ(p.GetStateId(), PS_WAIT);
}

// Without a pool the run keeps its parameters, and the run ends where it was sent, in a real tick.
TEST_F(RunToStateTest, ARunInTheMatchTickEndsOnItsPoint) {
    CPlayer& p = Runner();
    const M3DXVector3 dest(12000, 0, -9000);
    Run(p, 0, 0, 1, dest);
    int ticks = 0;
    while (!p.IsStateFinished() && ticks < 400) {
        p.UpdateState();
        p.UpdatePosition();
        ++ticks;
    }
    EXPECT_LT(ticks, 400);
    EXPECT_EQ(p.m_vPos.x, dest.x);
    EXPECT_EQ(p.m_vPos.z, dest.z);
}

// A human holding the pad in his own direction keeps running; another held direction ends the run
// when it may be broken.
TEST_F(RunToStateTest, ThePadBreaksTheRunOnlyInAnotherDirection) {
    CInput input;
    CPlayer& p = Runner();
    p.SetInputRaw(&input);
    p.SetControl(CPlayer::kControlHuman);
    Run(p, 0, 0, 1, Toward(4));
    input.SetDegree(4 * 4096);
    p.UpdateState();
    EXPECT_FALSE(p.IsStateFinished());
    input.SetDegree(8 * 4096);
    p.UpdateState();
    EXPECT_TRUE(p.IsStateFinished());
    p.SetInputRaw(nullptr);
    p.SetControl(CPlayer::kControlCpu);
}

// A member of the support pool runs as his role says: the close supporter at the near class facing the
// play, the arrived one as he was told, the others face their run and sprint ahead of the ball in the
// opposing half; the runner into space asks for the ball from a team-mate who holds it (the side clip
// when the ball is behind him).
TEST_F(RunToStateTest, ASupporterRunsAndAsksForTheBallByHisRole) {
    struct Case {
        const char* name;
        int role;
        bool mateHolds;
        int dirToBall;
        int wantClass, wantFace, wantSpeed, wantBehavior;
    } const cases[] = {
        {"close support", SUPPORT_CLOSE, true, 0, CPlayerState_RunTo::kClassNear, 0, kRun, 2},
        {"arrived keeps the run he was given", SUPPORT_ARRIVED, true, 0, CPlayerState_RunTo::kClassJog, 1, kJog, 1},
        {"into space asks for the ball", SUPPORT_SEEK_SPACE, true, 0, CPlayerState_RunTo::kClassSprint, 1, kFast,
         CPlayerState_RunTo::kAskBall},
        {"into space, ball behind, asks sideways", SUPPORT_SEEK_SPACE, true, 8, CPlayerState_RunTo::kClassSprint, 1,
         kFast, CPlayerState_RunTo::kAskBallSide},
        {"into space, nobody holds the ball", SUPPORT_SEEK_SPACE, false, 0, CPlayerState_RunTo::kClassSprint, 1, kFast,
         3},
        {"forward run sprints without asking", SUPPORT_FORWARD_RUN, true, 0, CPlayerState_RunTo::kClassSprint, 1, kFast,
         3},
    };
    CSupportPool* pool = teams->GetTeam(0).GetSupportPool();
    ASSERT_NE(pool, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayer& p = Runner();
        // In the half his side attacks, 30000 short of his point.
        p.m_vPos = p.m_vPrevPos = M3DXVector3(10000, 0, 0);
        p.m_nDirToBall = static_cast<int16_t>(c.dirToBall);
        pool->RecordOf(p.GetSlot()).type = c.role;
        p.m_pAIPool = pool;
        Status().ballOwner = c.mateHolds ? &Player(0, 9) : nullptr;
        EXPECT_EQ(p.GetSupportRole(), c.role);
        Run(p, 0, CPlayerState_RunTo::kClassJog, 1, M3DXVector3(40000, 0, 0));
        ASSERT_EQ(p.GetStateId(), PS_RUN_TO);
        EXPECT_EQ(State(p).GetSpeedClass(), c.wantClass);
        EXPECT_EQ(State(p).GetFaceRun(), c.wantFace);
        EXPECT_EQ(p.m_nSpeed, c.wantSpeed);
        EXPECT_EQ(p.GetBehavior(), c.wantBehavior);
        p.m_pAIPool = nullptr;
        pool->RecordOf(p.GetSlot()).type = SUPPORT_NONE;
        EXPECT_EQ(p.GetSupportRole(), SUPPORT_NONE) << "outside the pool";
    }
    Status().ballOwner = nullptr;
}
