// The Wait state: stopping the player, staying complete yet updated, the shoulder-struggle cover and
// the ball reactions that run while the ball-contact analysis finds nothing.
#include "BehaviourFixture.h"

class WaitStateTest : public BehaviourFixture {};

TEST_F(WaitStateTest, StartStopsThePlayerAndCompletesAtOnce) {
    CPlayer& p = Player(0, 5);
    p.m_nSpeed = 640;
    p.m_vVelocity = M3DXVector3(300, 20, -100);
    p.m_vPos = M3DXVector3(1000, 350, 2000);
    p.SetRotation(5 * 4096 + 1500); // dir 5, facing between sectors
    p.SetState(PS_WAIT, nullptr);
    EXPECT_EQ(p.m_nSpeed, 0);
    EXPECT_EQ(p.m_vPos.y, 0);
    EXPECT_EQ(p.m_vPos.x, 1000);
    EXPECT_EQ(p.m_vVelocity.x, 0);
    EXPECT_EQ(p.m_vVelocity.y, 0);
    EXPECT_EQ(p.m_vVelocity.z, 0);
    EXPECT_EQ(p.GetFacing(), 5 * 4096) << "facing snapped to his dir16";
    EXPECT_TRUE(p.IsStateFinished());
    EXPECT_EQ(p.GetBehavior(), CPlayerState_Wait::kStand);
    EXPECT_EQ(Wait(p).GetCoverLen(), 11 - 2) << "cover clip frames minus 2";
    EXPECT_EQ(Wait(p).GetCoverCount(), 0);
}

TEST_F(WaitStateTest, TheKickOffTakerStandsInTheSetPiecePose) {
    CPlayer& p = Player(1, 9);
    Status().matchState = MS_KICKOFF;
    Status().placementState = 2;
    Status().ballOwner = &p;
    p.SetState(PS_WAIT, nullptr);
    EXPECT_EQ(p.GetBehavior(), CPlayerState_Wait::kSetPieceStand);
    Status().placementState = 1;
    p.SetState(PS_WAIT, nullptr);
    EXPECT_EQ(p.GetBehavior(), CPlayerState_Wait::kStand);
    Status().ballOwner = nullptr;
}

// The holder shoved within reach covers; after each phase of cover-length updates the clip restarts 13
// frames in for as long as the shoving lasts; then he stands.
TEST_F(WaitStateTest, CoverHoldsWhileTheStruggleLastsThenStands) {
    CPlayer& p = Player(0, 7);
    p.SetState(PS_WAIT, nullptr);
    Status().ballOwner = &p;
    p.m_nShoveRole = 1;
    p.m_nDistToBall = 4999;
    const int len = Wait(p).GetCoverLen();
    p.UpdateState();
    EXPECT_EQ(p.GetBehavior(), CPlayerState_Wait::kCover);
    EXPECT_EQ(Wait(p).GetCoverCount(), 1) << "still updated although complete";
    for (int i = 1; i < len - 1; ++i)
        p.UpdateState();
    EXPECT_EQ(Wait(p).GetCoverCount(), len - 1);
    const int expectClock = 13 * (33 * 512 / 33);
    for (int round = 0; round < 3; ++round) {
        p.m_nAnimTime = 0;
        p.UpdateState();
        EXPECT_EQ(p.GetBehavior(), CPlayerState_Wait::kCover);
        EXPECT_EQ(p.m_nAnimTime, expectClock) << round;
        EXPECT_EQ(Wait(p).GetCoverCount(), len);
    }
    // Out of reach of the ball: the next phase end lets him stand.
    p.m_nDistToBall = 5000;
    p.UpdateState();
    EXPECT_EQ(p.GetBehavior(), CPlayerState_Wait::kStand);
    Status().ballOwner = nullptr;
}

TEST_F(WaitStateTest, OnlyShoveRoleFiveMakesANonHolderCover) {
    CPlayer& p = Player(1, 3);
    p.SetState(PS_WAIT, nullptr);
    p.m_nDistToBall = 100;
    p.m_nShoveRole = 1;
    p.UpdateState();
    EXPECT_EQ(p.GetBehavior(), CPlayerState_Wait::kStand);
    p.m_nShoveRole = 5;
    p.UpdateState();
    EXPECT_EQ(p.GetBehavior(), CPlayerState_Wait::kCover);
}

// A through ball from behind along his line: he turns to it with no state to resume (Wait after).
TEST_F(WaitStateTest, ThroughBallTurnResumesNothing) {
    CPlayer& p = Player(0, 9);
    auto& turn = Recording<PS_TURN_ON, _State_Param_TurnOn>(p);
    p.SetState(PS_WAIT, nullptr);
    p.GetTeam()->m_possessionState = 1;
    // He faces -z (dir 0); the ball comes from -x toward +x (dir 4) and he stands ahead of it.
    p.SetRotation(0);
    p.m_vPos = M3DXVector3(10000, 0, 0);
    Ball().SetPosition(M3DXVector3(0, 0, 0));
    Ball().m_eState = FBS_THROUGHPASS;
    Ball().m_vSpeed = M3DXVector3(500, 0, 0);
    p.m_nDistToBall = 10000;
    p.UpdateState();
    ASSERT_EQ(turn.starts.size(), 1u);
    EXPECT_EQ(turn.starts[0].iDir, 4);
    EXPECT_EQ(turn.starts[0].iDegree, 0x4000);
    EXPECT_EQ(turn.starts[0].iResumeState, 0);
    EXPECT_EQ(turn.starts[0].bRunOn180, 0);
    EXPECT_EQ(p.GetStateId(), PS_TURN_ON);

    // Already facing along the ball's line, or the ball too far: no turn.
    CPlayer& q = Player(0, 8);
    auto& turnQ = Recording<PS_TURN_ON, _State_Param_TurnOn>(q);
    q.SetState(PS_WAIT, nullptr);
    q.SetRotation(0x4000);
    q.m_vPos = M3DXVector3(10000, 0, 0);
    q.m_nDistToBall = 10000;
    q.UpdateState();
    q.SetRotation(0);
    q.m_nDistToBall = 24576;
    q.UpdateState();
    EXPECT_TRUE(turnQ.starts.empty());
    EXPECT_EQ(q.GetStateId(), PS_WAIT);
}

// Until the ball-contact analysis lands nobody traps, turns with, tackles or chases a ball from Wait:
// every loose-ball and carrier case leaves him standing in Wait.
TEST_F(WaitStateTest, WithTheStandInAnalysisOnlyStandingAndCoverRun) {
    struct Case {
        const char* name;
        int ballState;
        bool opponentHolds;
        bool holds;
    };
    const Case cases[] = {
        {"loose ball at rest", FBS_REST, false, false},
        {"a pass rolls toward him", FBS_PASS, false, false},
        {"a long ball drops", FBS_LONGPASS, false, false},
        {"an opponent carries it", FBS_DRIBBLE, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayer& p = Player(1, 6);
        p.SetState(PS_WAIT, nullptr);
        p.m_nShoveRole = 0;
        Ball().m_eState = c.ballState;
        Ball().m_vSpeed = M3DXVector3(c.ballState ? 200 : 0, 0, 0);
        Status().ballOwner = c.opponentHolds ? &Player(0, 9) : nullptr;
        p.m_nDistToBall = 3000;
        for (int i = 0; i < 20; ++i)
            p.UpdateState();
        EXPECT_EQ(p.GetStateId(), PS_WAIT);
        EXPECT_EQ(p.GetBehavior(), CPlayerState_Wait::kStand);
        EXPECT_EQ(p.m_nSpeed, 0);
    }
    Status().ballOwner = nullptr;
}

// He holds a ball that still runs: with no trap found he chases it at a sixth of the distance,
// bounded by his run speeds, in behaviour 2.
TEST_F(WaitStateTest, HolderChasesHisRunningBall) {
    CPlayer& p = Player(0, 4);
    p.m_nRunLowSpeed = 200;
    p.m_nRunSpeed = 620;
    p.SetState(PS_WAIT, nullptr);
    Status().ballOwner = &p;
    p.m_vPos = M3DXVector3(0, 0, 0);
    Ball().SetPosition(M3DXVector3(0, 0, -6000));
    Ball().m_eState = FBS_DRIBBLE;
    Ball().m_vSpeed = M3DXVector3(0, 0, -100);
    p.m_nDistToBall = 6000;
    p.UpdateState();
    EXPECT_EQ(p.m_nSpeed, 620) << "6000 / 6 bounded by the run speed";
    EXPECT_EQ(p.m_vVelocity.x, 0);
    EXPECT_LT(p.m_vVelocity.z, 0);
    EXPECT_EQ(p.GetBehavior(), CPlayerState_Wait::kRun);
    // Close to it he chases at his low run speed at least.
    p.m_nDistToBall = 600;
    p.UpdateState();
    EXPECT_EQ(p.m_nSpeed, 200);
    // A ball slower than 100 is not chased.
    p.SetState(PS_WAIT, nullptr);
    Ball().m_vSpeed = M3DXVector3(0, 0, -99);
    p.UpdateState();
    EXPECT_EQ(p.m_nSpeed, 0);
    Status().ballOwner = nullptr;
}
