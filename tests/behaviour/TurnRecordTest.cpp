// The turn-finished record and the human turn's timer and kind that TurnOn and TurnOnWithBall keep for
// the side dribble and the human input.
#include "BallStateFixture.h"

#include "engine/math/VectorHelper.h"

class TurnRecordTest : public BallStateFixture {
protected:
    void RunState(CPlayer& p, int id) {
        for (int n = 0; n < 200 && p.GetStateId() == id && !p.IsStateFinished(); ++n)
            p.UpdateState();
    }
};

// A turn clears the record as it starts and fills it with the facing and clip it ended on; a human
// side's turn of more than a step starts the turn timer with the kind of his pace.
TEST_F(TurnRecordTest, TurnOnFillsTheRecordAndKeepsTheTimer) {
    struct Case {
        const char* name;
        bool human;
        int speed, dir, kind;
    };
    const Case cases[] = {{"computer", false, 400, 8, 0},
                          {"human at a run", true, 400, 8, 1},
                          {"human sprinting", true, 700, 8, 2},
                          {"human, one step", true, 400, 5, 0}};
    CInput input;
    for (const Case& c : cases) {
        CPlayer& p = Player(0, 6);
        SetSpeeds(p);
        StandAtOrigin(p);
        p.m_nSpeed = c.speed;
        p.m_fSpeed = static_cast<float>(c.speed);
        p.m_vVelocity = CVectorHelper::Vec3FromDirAndLen(c.speed, 4);
        p.SetInputRaw(c.human ? &input : nullptr);
        p.m_bTurnFinished = 1;
        p.m_fTurnTime = 5.0f;
        p.m_nTurnKind = 0;
        _State_Param_TurnOn t{};
        t.iDir = c.dir;
        Orders::SetState<PS_TURN_ON>(p, t);
        EXPECT_EQ(p.m_bTurnFinished, 0) << c.name;
        EXPECT_EQ(p.m_nTurnKind, c.kind) << c.name;
        EXPECT_EQ(p.m_fTurnTime, c.kind ? 0.0f : 5.0f) << c.name;
        PLAYER_ACTION turning = -1;
        p.GetCurrentAction(&turning, nullptr);
        RunState(p, PS_TURN_ON);
        EXPECT_EQ(p.m_bTurnFinished, 1) << c.name;
        EXPECT_EQ(p.m_nTurnFinishedAction, turning) << c.name << ": the clip the turn played";
        p.SetInputRaw(nullptr);
    }
}

TEST_F(TurnRecordTest, TurnOnWithBallFillsTheRecordAtItsEnd) {
    Key(37, 3, 0, 25);
    CPlayer& p = Carrier(0, 7, M3DXVector3(0, 0, 0), 4, M3DXVector3(500, 0, 0));
    p.SetState(PS_WAIT, nullptr);
    p.m_bTurnFinished = 1;
    contact.collide = true;
    _State_Param_TurnOnWithBall r{};
    r.iBehavior = 37;
    r.iDir = 5;
    r.iHighHeight = 2304;
    r.KeyFrame = keyFrames->records[37];
    Orders::SetState<PS_TURN_ON_WITH_BALL>(p, r);
    EXPECT_EQ(p.m_bTurnFinished, 0);
    RunState(p, PS_TURN_ON_WITH_BALL);
    EXPECT_EQ(p.m_bTurnFinished, 1);
    EXPECT_EQ(p.m_nTurnFinishedAction, 25);
}
