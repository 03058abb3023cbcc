// The ShortPass state: the approach, the kick in the key-frame window with its ball state and
// receiver, the end frame, the commentary by kick point, and a contact that never comes.
#include "BallStateFixture.h"

#include "tests/support/Contract.h"

class ShortPassStateTest : public BallStateFixture {
protected:
    // Team 0 attacks +x. The passer stands just behind the ball at ballAt, facing +x.
    CPlayer& Passer(const M3DXVector3& ballAt) {
        for (int t = 0; t < 2; ++t)
            for (int s = 0; s < CTeam::kPlayers; ++s)
                Player(t, s).m_vPos = M3DXVector3(-120000 + 9000 * s, 0, t == 0 ? -80000 : 80000);
        return Carrier(0, 6, M3DXVector3(ballAt.x - 400, 0, ballAt.z), 4, ballAt);
    }
    void StartPass(CPlayer& p, int behaviour, CPlayer* receiver, const M3DXVector3& target, int oneTwo = 0) {
        _State_Param_ShortPass r{};
        r.head.iBehavior = behaviour;
        r.head.iDir = 4;
        r.head.iHighHeight = 2304;
        r.vTarget = target;
        r.pReceiver = receiver;
        r.bOneTwoReturn = static_cast<int8_t>(oneTwo);
        Orders::SetState<PS_SHORT_PASS>(p, r);
    }
    // Updates until the state completes; the number of updates.
    int RunToEnd(CPlayer& p) {
        int n = 0;
        while (!p.IsStateFinished() && n < 200) {
            p.UpdateState();
            ++n;
        }
        return n;
    }
};

TEST_F(ShortPassStateTest, KicksOnTheFirstTickTheContactPassesInsideTheWindow) {
    Key(82, 3, 0, 50);
    CPlayer& p = Passer(M3DXVector3(0, 0, 0));
    CPlayer& mate = Player(0, 8);
    mate.m_vPos = M3DXVector3(20000, 0, 0);
    contact.collide = true;
    StartPass(p, 82, &mate, mate.m_vPos);
    EXPECT_EQ(ShortPassState(p).GetEndFrame(), 11 - 0 - 2) << "clip frames - start frame - 2";
    p.UpdateState();
    EXPECT_EQ(contact.collideAsked, 0) << "the clock is still before the window";
    EXPECT_FALSE(ShortPassState(p).IsKicked());
    int guard = 0;
    while (!ShortPassState(p).IsKicked() && guard++ < 20)
        p.UpdateState();
    ASSERT_TRUE(ShortPassState(p).IsKicked());
    EXPECT_EQ(contact.collideAsked, 1) << "the first answer in the window kicks";
    EXPECT_EQ(Ball().GetBallState(), FBS_PASS);
    EXPECT_EQ(Status().ballOwner, nullptr);
    EXPECT_EQ(Status().lastBallLoser, &p);
    EXPECT_EQ(Status().lastPasser, &p);
    EXPECT_EQ(Status().expectedReceiver[0], &mate);
    EXPECT_EQ(mate.GetCommandId(), PC_GET_BALL);
    RunToEnd(p);
    EXPECT_TRUE(p.IsStateFinished());
    EXPECT_EQ(p.GetSpeed(), 0);
    EXPECT_EQ(p.GetDir(), 4);
}

TEST_F(ShortPassStateTest, OneTwoReturnAndWallKickThroughPasses) {
    struct Case {
        const char* name;
        int flag;
        bool wall;
        int expect;
    };
    const Case cases[] = {{"plain", 0, false, FBS_PASS}, {"return flag", 1, false, FBS_THROUGHPASS},
                          {"wall without flag", 0, true, FBS_THROUGHPASS}};
    Key(82, 2, 0, 50);
    for (const Case& c : cases) {
        CPlayer& p = Passer(M3DXVector3(0, 0, 0));
        CPlayer& mate = Player(0, 8);
        mate.m_vPos = M3DXVector3(20000, 0, 0);
        Status().oneTwoWall[0] = c.wall ? &p : nullptr;
        contact.collide = true;
        StartPass(p, 82, &mate, mate.m_vPos, c.flag);
        RunToEnd(p);
        EXPECT_EQ(Ball().GetBallState(), c.expect) << c.name;
        Status().oneTwoWall[0] = nullptr;
    }
}

TEST_F(ShortPassStateTest, NoContactLeavesTheBallAndCancelsAHeldGetBall) {
    Key(82, 3, 0, 50);
    CPlayer& p = Passer(M3DXVector3(1000, 0, 0));
    p.SetCommand(PC_GET_BALL, nullptr);
    contact.collide = false;
    StartPass(p, 82, &Player(0, 8), M3DXVector3(20000, 0, 0));
    RunToEnd(p);
    EXPECT_TRUE(p.IsStateFinished());
    EXPECT_FALSE(ShortPassState(p).IsKicked());
    EXPECT_EQ(Ball().GetBallState(), FBS_REST);
    EXPECT_EQ(Ball().GetPosition().x, 1000);
    EXPECT_TRUE(p.IsCommandFinished()) << "the GetBall command was cancelled";
}

// Approach per frame = 10 x displacement / trunc(10 x real frames from start to key frame); the whole
// displacement when they coincide; a fast kick from standing is cut to 550; the divisor never below 1.
TEST_F(ShortPassStateTest, ApproachPerFrame) {
    CPlayer& p = Passer(M3DXVector3(0, 0, 0));
    const int m = static_cast<int>(10.0f * p.GetAnimRealFrame(50, 4));
    struct Case {
        const char* name;
        int behaviour, key, start, contactX, expectX;
    };
    const Case cases[] = {
        {"spread over frames", 82, 5, 1, 1000, 10 * 1000 / m},
        {"key frame at start", 82, 3, 3, 1000, 1000},
        {"fast standing kick, 551", 218, 2, 2, 551, 550},
        {"fast standing kick, 550", 218, 2, 2, 550, 550},
        {"key frame before start", 82, 1, 4, 1000, 10 * 1000},
    };
    for (const Case& c : cases) {
        Key(c.behaviour, c.key, c.start, 50);
        _State_Param_ShortPass r{};
        r.head.iBehavior = c.behaviour;
        r.head.iDir = 4;
        r.head.vContact = M3DXVector3(c.contactX, 0, 0);
        r.vTarget = M3DXVector3(20000, 0, 0);
        r.pReceiver = &Player(0, 8);
        Orders::SetState<PS_SHORT_PASS>(p, r);
        EXPECT_EQ(ShortPassState(p).GetApproachPerFrame().x, c.expectX) << c.name;
        EXPECT_EQ(p.GetVelocity().x, c.expectX) << c.name;
    }
}

TEST_F(ShortPassStateTest, FeintKeepsAJumpingHeaderOnTheGround) {
    Key(96, 3, 0, 58);
    CPlayer& p = Passer(M3DXVector3(0, 0, 0));
    for (int fake = 0; fake < 2; ++fake) {
        _State_Param_ShortPass r{};
        r.head.iBehavior = 96;
        r.head.iDir = 4;
        r.head.vContact = M3DXVector3(0, 0, 0);
        r.bFake = static_cast<int8_t>(fake);
        r.pReceiver = &Player(0, 8);
        Orders::SetState<PS_SHORT_PASS>(p, r);
        // The ball lies on the ground: its height - 5000 is held at -200, at 0 with the feint.
        EXPECT_EQ(ShortPassState(p).GetApproachPerFrame().y < 0, fake == 0) << fake;
    }
}

TEST_F(ShortPassStateTest, NoReceiverMakesTheNearestTeamMateTheReceiver) {
    Key(82, 2, 0, 50);
    CPlayer& p = Passer(M3DXVector3(0, 0, 0));
    CPlayer& near = Player(0, 9);
    near.m_vPos = M3DXVector3(30000, 0, 1000);
    contact.collide = true;
    StartPass(p, 82, nullptr, M3DXVector3(30000, 0, 0));
    RunToEnd(p);
    EXPECT_EQ(Ball().GetBallState(), FBS_PASS);
    EXPECT_EQ(Status().expectedReceiver[0], &near);
}

// A foul free kick with two takers, passed on the tick play restarts with no receiver named: the first
// taker's slot receives it, not the team-mate nearest the target; other restarts and one taker keep the
// nearest, and so does a first taker who is the passer himself.
TEST_F(ShortPassStateTest, ATwoTakerFreeKicksPassGoesToTheFirstTaker) {
    struct Case {
        const char* what;
        int stateAtTickStart, mode, firstSlot, want;
    };
    const Case cases[] = {{"two takers", MS_FOULFREEKICK, 1, 4, 4},
                          {"one taker", MS_FOULFREEKICK, 0, 4, 9},
                          {"counted as one", MS_FOULFREEKICK, 3, 4, 9},
                          {"an offside's free kick", MS_FREEKICK, 1, 4, 9},
                          {"the passer is the first taker", MS_FOULFREEKICK, 1, 6, 9},
                          {"no first taker", MS_FOULFREEKICK, 1, -1, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Key(82, 2, 0, 50);
        CPlayer& p = Passer(M3DXVector3(0, 0, 0));
        Player(0, 9).m_vPos = M3DXVector3(30000, 0, 1000);
        Status().matchState = MS_PLAY;
        Status().matchStateAtPlacement = c.stateAtTickStart;
        Status().roles.freeKickMode = c.mode;
        Status().roles.freeKickTaker[0] = c.firstSlot;
        Status().expectedReceiver[0] = nullptr;
        contact.collide = true;
        StartPass(p, 82, nullptr, M3DXVector3(30000, 0, 0));
        RunToEnd(p);
        EXPECT_EQ(Status().expectedReceiver[0], &Player(0, c.want));
    }
    Status().roles = SetPieceRoles();
}

// Fast kicks leave the foot one tick (88, 221) or two ticks (218, 219) ahead.
TEST_F(ShortPassStateTest, FastKicksAdvanceTheBall) {
    int moved[3] = {};
    const int behaviours[3] = {82, 88, 218};
    for (int i = 0; i < 3; ++i) {
        Key(behaviours[i], 2, 2, 53);
        CPlayer& p = Passer(M3DXVector3(0, 0, 0));
        // The pass goes where the receiver stands at the kick.
        Player(0, 8).m_vPos = M3DXVector3(25600, 0, 0);
        contact.collide = true;
        StartPass(p, behaviours[i], &Player(0, 8), M3DXVector3(25600, 0, 0));
        int guard = 0;
        while (!ShortPassState(p).IsKicked() && guard++ < 20)
            p.UpdateState();
        ASSERT_TRUE(ShortPassState(p).IsKicked()) << behaviours[i];
        moved[i] = Ball().GetPosition().x;
    }
    EXPECT_EQ(moved[0], 0);
    EXPECT_GT(moved[1], moved[0]);
    EXPECT_GT(moved[2], moved[1]);
}

// The pass commentary by kick point: the pitch's edges still allow it, the area clips follow the kick
// point rather than the target, and the wall's return pass is the one-two line.
TEST_F(ShortPassStateTest, CommentaryByKickPoint) {
    struct Case {
        const char* name;
        M3DXVector3 kickAt;
        M3DXVector3 receiverAt;
        int oneTwo;
        int expect; // 0: nothing
    };
    const Case cases[] = {
        {"return pass from the area into midfield", {100000, 0, 0}, {0, 0, 0}, 1, 4754},
        {"on the goal line", {135168, 0, 0}, {0, 0, 0}, 1, 4754},
        {"beyond the goal line", {135169, 0, 0}, {0, 0, 0}, 1, 0},
        {"on the touch line, receiver in the area", {100000, 0, 86016}, {120000, 0, 0}, 0, 4874},
        {"beyond the touch line", {100000, 0, 86017}, {120000, 0, 0}, 0, 0},
        {"own half", {-100000, 0, 0}, {-120000, 0, 0}, 1, 0},
    };
    Key(82, 2, 0, 50);
    for (const Case& c : cases) {
        sound.streams.clear();
        CPlayer& p = Passer(c.kickAt);
        CPlayer& mate = Player(0, 8);
        mate.m_vPos = c.receiverAt;
        contact.collide = true;
        StartPass(p, 82, &mate, c.receiverAt, c.oneTwo);
        RunToEnd(p);
        ASSERT_TRUE(ShortPassState(p).IsKicked()) << c.name;
        if (c.expect == 0)
            EXPECT_TRUE(sound.streams.empty()) << c.name;
        else
            EXPECT_EQ(sound.streams, std::vector<int>{c.expect}) << c.name;
    }
    // The wall's return pass without name clips: the plain one-two clip.
    sound.streams.clear();
    CPlayer& wall = Passer(M3DXVector3(0, 0, 0));
    Status().oneTwoWall[0] = &wall;
    Status().oneTwoPasser[0] = &Player(0, 3);
    contact.collide = true;
    StartPass(wall, 82, &Player(0, 8), M3DXVector3(20000, 0, 0));
    RunToEnd(wall);
    EXPECT_EQ(sound.streams, std::vector<int>{4921});
    Status().oneTwoWall[0] = Status().oneTwoPasser[0] = nullptr;
}

TEST_F(ShortPassStateTest, StartingWithoutARecordIsABrokenContract) {
    CPlayer& p = Passer(M3DXVector3(0, 0, 0));
    EXPECT_BROKEN_CONTRACT("a short pass starts with its record", {
        p.SetState(PS_SHORT_PASS, nullptr);
        EXPECT_TRUE(p.IsStateFinished());
    });
}

// A midfielder's pass to a receiver more than 5120 behind him along his side's attack adds the
// backward-pass line when both names have clips.
TEST_F(ShortPassStateTest, BackwardPassByAMidfielder) {
    Key(82, 2, 0, 50);
    sound.nameOffset = 7;
    struct Case {
        const char* name;
        int line;
        int behind;
        bool expect;
    };
    const Case cases[] = {{"midfielder, 5121 behind", 2, 5121, true},
                          {"midfielder, 5120 behind", 2, 5120, false},
                          {"defender, 9000 behind", 1, 9000, false}};
    for (const Case& c : cases) {
        sound.lines.clear();
        CPlayer& p = Passer(M3DXVector3(0, 0, 0));
        teams->GetTeam(0).SlotFormation(6).line = c.line;
        CPlayer& mate = Player(0, 8);
        mate.m_vPos = M3DXVector3(p.m_vPos.x - c.behind, 0, 3000);
        contact.collide = true;
        StartPass(p, 82, &mate, mate.m_vPos);
        RunToEnd(p);
        ASSERT_TRUE(ShortPassState(p).IsKicked()) << c.name;
        if (c.expect) {
            ASSERT_EQ(sound.lines.size(), 1u) << c.name;
            EXPECT_EQ(sound.lines[0], (std::vector<int>{462 + 7 + 1, 4755, 462 + 7 + 0})) << c.name;
        } else {
            EXPECT_TRUE(sound.lines.empty()) << c.name;
        }
    }
}
