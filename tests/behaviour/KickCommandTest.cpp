// The kick commands: the kick on the first update the test allows, the run meanwhile, the types and
// strengths they ask for, a pressing opponent, the give-up after 90 frames and the end of step 2 after
// a replaced kick state.
#include "BallStateFixture.h"

class KickCommandTest : public BallStateFixture {
protected:
    void SetUp() override {
        BallStateFixture::SetUp();
        for (int t = 0; t < 2; ++t)
            for (int s = 0; s < CTeam::kPlayers; ++s)
                Player(t, s).m_vPos = M3DXVector3(-120000 + 9000 * s, 0, t == 0 ? -80000 : 80000);
        Key(82, 2, 0, 50);
        contact.action.keyFrame = keyFrames->records[82];
        contact.action.iDir = 4;
    }
    CPlayer& Kicker() {
        CPlayer& p = Carrier(0, 6, M3DXVector3(-400, 0, 0), 4, M3DXVector3(0, 0, 0));
        p.SetState(PS_WAIT, nullptr);
        return p;
    }
    template <int Id> CPlayerKickCommand& Give(CPlayer& p, const M3DXVector3& target, CPlayer* receiver) {
        _Cmd_Param_Kick r{};
        r.pReceiver = receiver;
        r.vTarget = target;
        Orders::SetCommand<Id>(p, r);
        return static_cast<CPlayerKickCommand&>(*p.GetCurrentCommand());
    }
};

TEST_F(KickCommandTest, ShortPassKicksAtOnceAndCompletesAfterItsState) {
    CPlayer& p = Kicker();
    contact.kick = true;
    contact.collide = true;
    CPlayerKickCommand& cmd = Give<PC_SHORT_PASS>(p, M3DXVector3(20000, 0, 0), &Player(0, 8));
    p.UpdateCommand();
    EXPECT_EQ(cmd.GetStep(), CPlayerKickCommand::kStepKicking);
    EXPECT_EQ(contact.lastType, 2);
    EXPECT_EQ(p.GetStateId(), PS_SHORT_PASS);
    p.UpdateCommand();
    EXPECT_EQ(cmd.GetStep(), CPlayerKickCommand::kStepKicking) << "the pass is still under way";
    EXPECT_FALSE(cmd.IsComplete());
    for (int i = 0; i < 50 && !p.IsStateFinished(); ++i)
        p.UpdateState();
    p.UpdateCommand();
    EXPECT_TRUE(cmd.IsComplete());
    EXPECT_EQ(cmd.GetStep(), CPlayerKickCommand::kStepDone);
}

// A non-holder completes at once yet makes his one run-or-kick step; the run ends at its first update.
TEST_F(KickCommandTest, NonHolderCompletesButStillMakesOneStep) {
    CPlayer& p = Kicker();
    Status().ballOwner = nullptr;
    CPlayerKickCommand& cmd = Give<PC_LONG_PASS>(p, M3DXVector3(40000, 0, 0), &Player(0, 9));
    p.UpdateCommand();
    EXPECT_TRUE(cmd.IsComplete());
    EXPECT_EQ(cmd.GetStep(), CPlayerKickCommand::kStepDone);
    EXPECT_EQ(p.GetStateId(), PS_RUN_TO_WITH_BALL);
    p.UpdateState();
    EXPECT_TRUE(p.IsStateFinished());
}

TEST_F(KickCommandTest, TypesAndStrengthsAskedFor) {
    struct Case {
        const char* name;
        int command;
        int targetY;
        int expectType;
    };
    const Case cases[] = {{"long pass", PC_LONG_PASS, 0, 1},
                          {"lofted long pass", PC_LONG_PASS, 1, 0xC001},
                          {"height 2 is not lofted", PC_LONG_PASS, 2, 1},
                          {"assist kick", PC_ASSIST_KICK, 0, 15}};
    for (const Case& c : cases) {
        CPlayer& p = Kicker();
        contact.lastType = -1;
        _Cmd_Param_Kick r{};
        r.pReceiver = &Player(0, 8);
        r.vTarget = M3DXVector3(30000, c.targetY, 0);
        p.SetCommand(c.command, &r);
        p.UpdateCommand();
        EXPECT_EQ(contact.lastType, c.expectType) << c.name;
    }
    // The shot passes its own strength; the kick state is started with it.
    auto& shot = Recording<PS_SHOOT, _State_Param_Shoot>(Player(0, 6));
    CPlayer& p = Kicker();
    contact.kick = true;
    _Cmd_Param_Shoot s{};
    s.vTarget = M3DXVector3(135168, 0, 0);
    s.iPower = 77;
    Orders::SetCommand<PC_SHOOT>(p, s);
    p.UpdateCommand();
    EXPECT_EQ(contact.lastType, 4);
    ASSERT_EQ(shot.starts.size(), 1u);
    EXPECT_EQ(shot.starts[0].iPower, 77);
}

TEST_F(KickCommandTest, APressingOpponentHoldsTheKickUntilHeLeaves) {
    CPlayer& p = Kicker();
    CPlayerKickCommand& cmd = Give<PC_SHORT_PASS>(p, M3DXVector3(20000, 0, 0), &Player(0, 8));
    p.UpdateCommand(); // no kick action yet: he runs with the ball
    EXPECT_EQ(cmd.GetStep(), CPlayerKickCommand::kStepRunning);
    EXPECT_EQ(p.GetStateId(), PS_RUN_TO_WITH_BALL);
    contact.kick = true;
    CPlayer& op = Player(1, 5);
    op.m_vPos = M3DXVector3(0, 0, 599);
    p.UpdateCommand();
    EXPECT_EQ(cmd.GetStep(), CPlayerKickCommand::kStepRunning) << "within 600 of the ball";
    op.m_vPos = M3DXVector3(0, 0, 600);
    p.UpdateCommand();
    EXPECT_EQ(cmd.GetStep(), CPlayerKickCommand::kStepKicking);
    EXPECT_EQ(p.GetStateId(), PS_SHORT_PASS);
}

// A test that never passes gives up after 90 frames of 33 ms in step 1.
TEST_F(KickCommandTest, ATestThatNeverPassesGivesUpAfterNinetyFrames) {
    CPlayer& p = Kicker();
    CPlayerKickCommand& cmd = Give<PC_LONG_PASS>(p, M3DXVector3(60000, 0, 0), nullptr);
    p.UpdateCommand();
    ASSERT_EQ(cmd.GetStep(), CPlayerKickCommand::kStepRunning);
    for (int i = 0; i < 89; ++i)
        p.UpdateCommand();
    EXPECT_FALSE(cmd.IsComplete());
    p.UpdateCommand();
    EXPECT_TRUE(cmd.IsComplete());
    EXPECT_EQ(cmd.GetStep(), CPlayerKickCommand::kStepDone);
}

// An assist kick without a receiver never passes its test and keeps running to the ball's old spot.
TEST_F(KickCommandTest, AssistKickWithoutReceiverRunsToTheBall) {
    CPlayer& p = Kicker();
    Status().ballOwner = nullptr;
    contact.kick = true;
    auto& run = Recording<PS_RUN_TO, _State_Param_RunTo>(p);
    CPlayerKickCommand& cmd = Give<PC_ASSIST_KICK>(p, M3DXVector3(20000, 0, 0), nullptr);
    p.UpdateCommand();
    EXPECT_FALSE(cmd.IsComplete()) << "no holder check";
    EXPECT_EQ(cmd.GetStep(), CPlayerKickCommand::kStepRunning);
    ASSERT_EQ(run.starts.size(), 1u);
    EXPECT_EQ(run.starts[0].vDest.x, 0);
    EXPECT_EQ(contact.kickAsked, 0);
}

// A kick state replaced by another (a tackle, a fall): a short pass or an assist kick stays in step 2
// after the fall has finished, until another command comes; a long pass or a shot ends with the fall.
TEST_F(KickCommandTest, AReplacedKickStateEndsOnlyTheLongKinds) {
    struct Case {
        const char* name;
        int command;
        bool ends;
    };
    const Case cases[] = {{"short pass", PC_SHORT_PASS, false},
                          {"assist kick", PC_ASSIST_KICK, false},
                          {"long pass", PC_LONG_PASS, true},
                          {"shot", PC_SHOOT, true}};
    for (const Case& c : cases) {
        CPlayer& p = Kicker();
        contact.kick = true;
        _Cmd_Param_Kick k{&Player(0, 8), M3DXVector3(20000, 0, 0)};
        _Cmd_Param_Shoot shot{&Player(0, 8), M3DXVector3(135168, 0, 0), 100};
        p.SetCommand(c.command, c.command == PC_SHOOT ? static_cast<void*>(&shot) : static_cast<void*>(&k));
        auto& cmd = static_cast<CPlayerKickCommand&>(*p.GetCurrentCommand());
        p.UpdateCommand();
        ASSERT_EQ(cmd.GetStep(), CPlayerKickCommand::kStepKicking) << c.name;
        _State_Param_Foul foul{};
        Orders::SetState<PS_FOUL>(p, foul);
        p.UpdateCommand();
        EXPECT_FALSE(cmd.IsComplete()) << c.name << ": the fall still plays";
        for (int i = 0; i < 200 && !p.IsStateFinished(); ++i)
            p.UpdateState();
        ASSERT_TRUE(p.IsStateFinished()) << c.name;
        for (int i = 0; i < 100; ++i)
            p.UpdateCommand();
        EXPECT_EQ(cmd.IsComplete(), c.ends) << c.name;
        EXPECT_EQ(cmd.GetStep(), c.ends ? CPlayerKickCommand::kStepDone : CPlayerKickCommand::kStepKicking) << c.name;
    }
}
