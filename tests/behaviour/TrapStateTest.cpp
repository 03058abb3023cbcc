// The Trap state: the approach to the contact position, the touch in the key-frame window, the rebound
// by behaviour and technique, the commentary on a high control, and the hand-back at the end.
#include "BehaviourFixture.h"

#include "match/behaviour/PlayerStateTrap.h"
#include "match/behaviour/ReceiveLinks.h"

#include "engine/math/VectorHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

class CTrapRecordingSound final : public IMatchSound {
public:
    void PlaySFX(int) override {}
    void PlayStream(int id) override { streams.push_back(id); }
    void SetBusyNoiseFlag(bool) override {}
    void ResumeBankBGM() override {}
    std::vector<int> streams;
};

} // namespace

class TrapStateTest : public BehaviourFixture {
protected:
    // A pass rolling along +x at height y past the player.
    void RollingBall(int y = 0) {
        CFootBall& ball = Ball();
        for (int i = 0; i < 40; ++i)
            ball.m_vFrames[i] = M3DXVector3(i * 500, y, 2000);
        ball.m_iFrameCount = 40;
        ball.m_iCurFrame = ball.m_iPrevFrame = 0;
        ball.m_iFrameTime = ball.m_iPrevFrameTime = 0;
        ball.m_eState = FBS_PASS;
        ball.SetPosition(ball.m_vFrames[0]);
        ball.m_vSpeed = M3DXVector3(500, 0, 0);
        ball.m_pHolder = nullptr;
        ball.m_pExpectedToucher = nullptr;
    }
    // The key-frame record of behaviour b: contact at `key`, clip 18.
    void KeyFrame(int b, int key, int stop = 0, int first = 0) {
        _PlayerKeyFrameInfo& k = keyFrames->records[b];
        k.keyFrame = static_cast<int16_t>(key);
        k.extraFrame = static_cast<int16_t>(stop);
        k.startFrame = static_cast<uint8_t>(first);
        k.action = 18;
        k.reach = 1500;
        k.behavior = b;
    }
    CPlayer& Trapper(int technique = 100) {
        CPlayer& p = Player(0, 5);
        ability[0][5][3] = static_cast<uint8_t>(technique);
        p.m_vPos = M3DXVector3(5000, 0, 2000);
        p.SetRotation(0x4000); // dir 4, toward +x
        return p;
    }
    void StartTrap(CPlayer& p, int b, const M3DXVector3& contact = M3DXVector3(0, 0, 0), int dir = 4, int turn = 0,
                   bool fake = false) {
        _State_Param_Trap t{};
        t.head.iBehavior = b;
        t.head.iDir = dir;
        t.head.iTurnSteps = turn;
        t.head.vContact = contact;
        t.bFake = fake ? 1 : 0;
        Orders::SetState<PS_TRAP>(p, t);
    }
    CPlayerState_Trap& Trap(CPlayer& p) { return static_cast<CPlayerState_Trap&>(*p.GetPlayerState(PS_TRAP)); }
};

TEST_F(TrapStateTest, TechniqueFactor) {
    EXPECT_FLOAT_EQ(TrapRebound::TechniqueFactor(100), 1.0f);
    EXPECT_FLOAT_EQ(TrapRebound::TechniqueFactor(65), 1.03f);
    EXPECT_FLOAT_EQ(TrapRebound::TechniqueFactor(40), TrapRebound::TechniqueFactor(65)) << "floored at the minimum";
    EXPECT_GT(TrapRebound::TechniqueFactor(80), 1.0f);
    EXPECT_LT(TrapRebound::TechniqueFactor(80), 1.03f);
}

// A contact frame of 0 takes the whole displacement in one frame; a control (28) covers half of it by
// the contact.
TEST_F(TrapStateTest, ApproachToTheContactPosition) {
    RollingBall();
    CPlayer& p = Trapper();
    KeyFrame(29, 0);
    StartTrap(p, 29, M3DXVector3(600, 300, -400));
    EXPECT_EQ(Trap(p).GetEndFrame(), 1);
    EXPECT_EQ(Trap(p).GetApproachVelocity().x, 600);
    EXPECT_EQ(Trap(p).GetApproachVelocity().y, 0) << "the displacement is taken on the ground";
    EXPECT_EQ(Trap(p).GetApproachVelocity().z, -400);
    EXPECT_EQ(p.m_vVelocity.x, 600);
    EXPECT_EQ(p.GetBehavior(), 29);

    KeyFrame(28, 4);
    StartTrap(p, 28, M3DXVector3(1000, 0, -2000));
    EXPECT_EQ(Trap(p).GetEndFrame(), 11 - 2);
    const float real = ReceiveLinks::RealFrames(p, 18, 5);
    EXPECT_NEAR(Trap(p).GetApproachVelocity().x * real, 500.0f, 0.02f * 500 + real);
    EXPECT_NEAR(Trap(p).GetApproachVelocity().z * real, -1000.0f, 0.02f * 1000 + real);
}

// With technique 100 the rows of percent -1 send the ball exactly their distance along his direction;
// the reserved receiver always makes the touch.
TEST_F(TrapStateTest, ReboundDistancesAtFullTechnique) {
    struct Case {
        int behaviour, distance;
    };
    const Case cases[] = {{34, 1600}, {32, 2400}, {206, 3600}, {35, 4800}, {72, 6000}, {204, 7200}, {28, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        RollingBall();
        CPlayer& p = Trapper(100);
        Ball().m_pExpectedToucher = &p;
        KeyFrame(c.behaviour, 1);
        StartTrap(p, c.behaviour);
        const int kicks = Ball().m_iKickCount;
        p.UpdateState();
        ASSERT_TRUE(Trap(p).IsTouched());
        EXPECT_EQ(Ball().m_iKickCount, kicks + 1);
        EXPECT_EQ(Ball().GetBallState(), FBS_REFLECT);
        EXPECT_EQ(Ball().m_iOutParam[0], p.m_vPos.x + c.distance);
        EXPECT_EQ(Ball().m_iOutParam[1], p.m_vPos.z);
    }
}

// With technique 40 the distance grows by Random(0, 60) / 50 of itself: 1 to 2.2 times the row's.
TEST_F(TrapStateTest, ReboundDistanceOfAWeakTechniqueVaries) {
    int lowest = 1 << 30, highest = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        srand(static_cast<unsigned>(seed));
        RollingBall();
        CPlayer& p = Trapper(40);
        Ball().m_pExpectedToucher = &p;
        KeyFrame(35, 1);
        StartTrap(p, 35);
        p.UpdateState();
        const int d = Ball().m_iOutParam[0] - p.m_vPos.x;
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
    }
    EXPECT_GE(lowest, 4800);
    EXPECT_LE(highest, 4800 * 22 / 10);
    EXPECT_GT(highest, lowest);
}

// A touch outside the key-frame window's reach leaves the ball alone; the clip plays out and he waits.
TEST_F(TrapStateTest, AFailedTouchLeavesTheBallAlone) {
    RollingBall();
    CPlayer& p = Trapper();
    KeyFrame(34, 2);
    StartTrap(p, 34, M3DXVector3(0, 0, 0), 6);
    const int kicks = Ball().m_iKickCount;
    for (int i = 0; i < 30 && p.GetStateId() == PS_TRAP; ++i)
        p.UpdateState();
    EXPECT_FALSE(Trap(p).IsTouched());
    EXPECT_EQ(Ball().m_iKickCount, kicks);
    EXPECT_EQ(Ball().GetBallState(), FBS_PASS);
    EXPECT_EQ(p.GetStateId(), PS_WAIT);
    EXPECT_EQ(p.GetDir(), 6) << "he ends facing the record's direction";
}

TEST_F(TrapStateTest, ACapturedBallSendsHimToWaitOnHisNextTick) {
    RollingBall();
    CPlayer& p = Trapper();
    KeyFrame(34, 5);
    StartTrap(p, 34, M3DXVector3(300, 0, 0));
    p.UpdateState();
    EXPECT_EQ(p.GetStateId(), PS_TRAP);
    Ball().m_pHolder = &Player(1, 0);
    p.UpdateState();
    EXPECT_EQ(p.GetStateId(), PS_WAIT);
    EXPECT_EQ(p.GetBehavior(), 0);
    EXPECT_EQ(p.m_nSpeed, 0);
    Ball().m_pHolder = nullptr;
}

// A high control on the run meets the ball at its height on the path less 4400, never below -200.
TEST_F(TrapStateTest, HighControlOnTheRunReachesUp) {
    struct Case {
        int ballY;
        bool fake;
        int want;
    };
    const Case cases[] = {{2560, false, -200}, {5000, false, 600}, {5000, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ballY);
        RollingBall(c.ballY);
        CPlayer& p = Trapper();
        KeyFrame(31, 3);
        StartTrap(p, 31, M3DXVector3(400, 0, 0), 4, 0, c.fake);
        EXPECT_EQ(Trap(p).GetParam().head.vContact.y, c.want);
    }
}

TEST_F(TrapStateTest, WhatAControlCommentary) {
    CTrapRecordingSound sound;
    MatchServices services = ai.Services();
    services.sound = &sound;
    ai.SetServices(services);
    struct Case {
        int behaviour, ballState;
        bool plays;
    };
    const Case cases[] = {{30, FBS_PASS, true},   {31, FBS_LONGPASS, true}, {35, FBS_LONGTHROUGHPASS, true},
                          {30, FBS_CROSS, false}, {34, FBS_PASS, false},    {35, FBS_REFLECT, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.behaviour << " on " << c.ballState);
        sound.streams.clear();
        RollingBall();
        Ball().m_eState = c.ballState;
        CPlayer& p = Trapper();
        Ball().m_pExpectedToucher = &p;
        KeyFrame(c.behaviour, 1);
        StartTrap(p, c.behaviour);
        p.UpdateState();
        ASSERT_TRUE(Trap(p).IsTouched());
        // Taking the ball may first say its receipt or interception line; the control's line follows it.
        const auto controls =
            std::count(sound.streams.begin(), sound.streams.end(), CPlayerState_Trap::kWhatControlStream);
        EXPECT_EQ(controls, c.plays ? 1 : 0);
        if (c.plays) {
            ASSERT_FALSE(sound.streams.empty());
            EXPECT_EQ(sound.streams.back(), CPlayerState_Trap::kWhatControlStream);
        }
    }
    services.sound = nullptr;
    ai.SetServices(services);
}

// The turn of the record is spread over the frames up to the contact.
TEST_F(TrapStateTest, TurnsByTheRecordsStepsUpToTheContact) {
    RollingBall();
    CPlayer& p = Trapper();
    KeyFrame(34, 6);
    StartTrap(p, 34, M3DXVector3(0, 0, 0), 8, 4);
    int last = p.GetFacing();
    for (int i = 0; i < 30 && Trap(p).GetCurrentFrame() < 6 && p.GetStateId() == PS_TRAP; ++i) {
        p.UpdateState();
        EXPECT_GE(p.GetFacing(), last);
        last = p.GetFacing();
    }
    EXPECT_GE(last, 0x4000 + 4 * 4096 - 4096);
    EXPECT_LE(last, 0x4000 + 4 * 4096 + 4096);
}
