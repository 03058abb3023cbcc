// The TurnOnWithBall state: the touch distances by kind of turn and ability, the speed bands of the
// 90-degree turns, the facing part-way through, the touch at the contact frame, a captured ball, the
// follow-on of a 90-degree turn and the human-turn record.
#include "BallStateFixture.h"

class TurnOnWithBallTest : public BallStateFixture {
protected:
    CPlayer& Turner() {
        CPlayer& p = Carrier(0, 7, M3DXVector3(0, 0, 0), 4, M3DXVector3(500, 0, 0));
        p.SetState(PS_WAIT, nullptr);
        return p;
    }
    void StartTurn(CPlayer& p, int behaviour, int dir, int resume = 0) {
        _State_Param_TurnOnWithBall r{};
        r.iBehavior = behaviour;
        r.iDir = dir;
        r.iHighHeight = 2304;
        r.KeyFrame = keyFrames->records[behaviour];
        r.iResumeState = resume;
        Orders::SetState<PS_TURN_ON_WITH_BALL>(p, r);
    }
    int Run(CPlayer& p) {
        int n = 0;
        while (p.GetStateId() == PS_TURN_ON_WITH_BALL && !p.IsStateFinished() && n < 200) {
            p.UpdateState();
            ++n;
        }
        return n;
    }
};

// The distance before the percent: dribbling 60 or less gives X = 60, dribbling 100 X = 80.
TEST_F(TurnOnWithBallTest, TouchDistanceByDribbling) {
    CPlayer& p = Turner();
    struct Case {
        int dribble, behaviour, expect;
    };
    const Case cases[] = {{60, 37, 7675}, {40, 37, 7675}, {100, 37, 6975}, {100, 43, 10500 - 50 * 80},
                          {60, 55, 4000 - 30 * 60},   {60, 52, 15500 - 125 * 60}};
    for (const Case& c : cases) {
        ability[0][7][11] = static_cast<uint8_t>(c.dribble);
        const int x = CPlayerState_TurnOnWithBall::DribbleFactor(p);
        EXPECT_EQ(TurnState(p).TouchDistance(c.behaviour, x, 1.0f), c.expect) << c.dribble << " " << c.behaviour;
    }
}

// A fast 45-degree turn by a player slower than his fast-with-ball speed plays 91 percent as far.
TEST_F(TurnOnWithBallTest, SlowFastTurnPlaysNinetyOnePercent) {
    CPlayer& p = Turner();
    ability[0][7][11] = 60;
    p.m_nFastBallSpeed = 900;
    Key(39, 3, 0, 33);
    for (int speed : {899, 900}) {
        p.m_fSpeed = static_cast<float>(speed);
        StartTurn(p, 39, 4);
        const int full = 22000 - 100 * 60;
        EXPECT_EQ(TurnState(p).TouchDistance(39, 60, 1.0f), speed < 900 ? static_cast<int>(full * 0.91f) : full)
            << speed;
    }
}

TEST_F(TurnOnWithBallTest, TechniqueFactorRunsFromOneToOnePointZeroThree) {
    CPlayer& p = Turner();
    ability[0][7][3] = 100;
    EXPECT_FLOAT_EQ(CPlayerState_TurnOnWithBall::TechniqueFactor(p), 1.0f);
    ability[0][7][3] = 40;
    EXPECT_NEAR(CPlayerState_TurnOnWithBall::TechniqueFactor(p), 1.03f, 1e-6);
}

// Touches at the contact frame, takes the ball and plays it; then hands over to the next state.
TEST_F(TurnOnWithBallTest, TouchesAtTheContactFrameAndResumes) {
    Key(37, 3, 0, 25);
    CPlayer& p = Turner();
    contact.collide = true;
    StartTurn(p, 37, 5);
    p.UpdateState();
    EXPECT_FALSE(TurnState(p).IsTouched()) << "before the window";
    Run(p);
    EXPECT_TRUE(TurnState(p).IsTouched());
    EXPECT_EQ(Ball().GetBallState(), FBS_REFLECT);
    EXPECT_EQ(Status().ballOwner, &p);
    EXPECT_TRUE(TurnState(p).IsComplete());
    EXPECT_EQ(p.GetDir(), 5) << "the turn ends in its direction";
}

// The percent of the 90-degree turns follows the Speed stat bands 0-65, 66-75, 76-85, 86-100.
TEST_F(TurnOnWithBallTest, NinetyDegreeTurnPercentBySpeedBand) {
    Key(44, 3, 0, 28);
    const int percent[4] = {20, 60, 120, 200};
    for (int i = 0; i < 4; ++i)
        VarsManager::m_Vars[256 + i].value = percent[i];
    int lastLen = -1;
    for (int speed : {65, 75, 85, 86}) {
        CPlayer& p = Turner();
        ability[0][7][2] = static_cast<uint8_t>(speed);
        contact.collide = true;
        StartTurn(p, 44, 4);
        for (int n = 0; n < 20 && !TurnState(p).IsTouched(); ++n)
            p.UpdateState();
        ASSERT_TRUE(TurnState(p).IsTouched()) << speed;
        const M3DXVector3 end = Ball().GetFrame(Ball().GetFrameCount() - 1);
        const int len = M3DXVector3(end.x - 500, 0, end.z).Length();
        EXPECT_GT(len, lastLen) << "speed " << speed;
        lastLen = len;
    }
}

TEST_F(TurnOnWithBallTest, ACapturedBallIsNeverKicked) {
    Key(37, 3, 0, 25);
    CPlayer& p = Turner();
    StartTurn(p, 37, 5);
    Ball().SetCapture(&Player(1, 0));
    TurnState(p).SendBallReflect(6000, 100, 56, -1);
    TurnState(p).SendBallReflect_ForOverHead(6000, 7200);
    EXPECT_FALSE(TurnState(p).IsTouched());
    EXPECT_EQ(Ball().GetBallState(), FBS_REST);
    Ball().ReleaseCapture();
}

// From start angle 57344 (dir 14) to the pad's 1024 the facing runs through decreasing angles.
TEST_F(TurnOnWithBallTest, CurrentDegreeTakesTheDifferenceAsPlainNumbers) {
    Key(55, 8, 0, 35);
    CPlayer& p = Turner();
    p.SetRotation(14 * 4096);
    CInput pad;
    pad.SetDegree(1024);
    p.SetInputRaw(&pad);
    StartTurn(p, 55, 0);
    int last = TurnState(p).GetCurrentDegree();
    EXPECT_EQ(last, 57344);
    for (int n = 0; n < 6; ++n) {
        p.UpdateState();
        const int now = TurnState(p).GetCurrentDegree();
        EXPECT_LE(now, last) << n;
        last = now;
    }
    EXPECT_LT(last, 57344);
    p.SetInputRaw(nullptr);
}

TEST_F(TurnOnWithBallTest, ContactFrameZeroMovesTheBallByItsOffsetAtOnce) {
    _PlayerKeyFrameInfo& k = Key(37, 0, 0, 25);
    k.side = 300;
    CPlayer& p = Turner();
    _State_Param_TurnOnWithBall r{};
    r.iBehavior = 37;
    r.iDir = 4;
    r.vContact = M3DXVector3(1000, 0, 0);
    r.KeyFrame = k;
    Orders::SetState<PS_TURN_ON_WITH_BALL>(p, r);
    EXPECT_EQ(Ball().GetPosition().x, 800);
    EXPECT_EQ(TurnState(p).GetEndFrame(), 1);
}

// Behaviour 43 extends once into 47 before it ends.
TEST_F(TurnOnWithBallTest, NinetyDegreeTurnExtendsOnceIntoItsFollowOn) {
    Key(43, 2, 0, 28).endFrame = 4;
    Key(47, 0, 0, 2);
    CPlayer& p = Turner();
    contact.collide = true;
    StartTurn(p, 43, 8);
    bool sawFollowOn = false;
    for (int n = 0; n < 100 && p.GetStateId() == PS_TURN_ON_WITH_BALL && !p.IsStateFinished(); ++n) {
        p.UpdateState();
        sawFollowOn = sawFollowOn || p.GetBehavior() == 47;
    }
    EXPECT_TRUE(sawFollowOn);
    EXPECT_TRUE(TurnState(p).IsComplete());
}

// A human's turn fills the shared record: kind by speed, steps turned, the next 20 samples and the
// ball's velocity in the last slot.
TEST_F(TurnOnWithBallTest, AHumanTurnFillsTheSharedRecord) {
    Key(37, 3, 0, 25);
    CPlayer& p = Turner();
    CInput pad;
    p.SetInputRaw(&pad);
    Ball().m_vSpeed = M3DXVector3(11, 0, 22);
    p.m_nRunSpeed = 500;
    p.m_fSpeed = 600;
    StartTurn(p, 37, 7);
    EXPECT_EQ(Status().dirDelayState, 2);
    EXPECT_EQ(Status().extraDirDelay, 3);
    EXPECT_EQ(Status().delayedTrack[0].x, Ball().GetPosition().x);
    EXPECT_EQ(Status().delayedTrack[20].x, 11);
    EXPECT_EQ(Status().delayedTrack[20].z, 22);
    p.SetInputRaw(nullptr);
}
