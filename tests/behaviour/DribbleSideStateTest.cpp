// The DribbleSide state: the shuffle's cycles and touches, the finishing quarter turn only with the ball
// at his feet, and the pad held along the side making the cycle the last without a turn out.
#include "BallStateFixture.h"
#include "ScriptedKeys.h"

#include "match/PowerGauge.h"
#include "match/behaviour/PlayerSkillStates.h"

#include "engine/math/VectorHelper.h"

#include <set>

class DribbleSideTest : public BallStateFixture {
protected:
    // A cycle of the fixture's eleven-frame clip: ten frames of 50 ms in ticks of 33 ms.
    static constexpr int kCycleTicks = (10 * 50 + 32) / 33;

    // Home slot 9 at the origin facing +x (dir 4) with the ball at his feet; everyone else far away.
    CPlayer& Dribbler() {
        for (int t = 0; t < 2; ++t)
            for (int s = 0; s < CTeam::kPlayers; ++s)
                Player(t, s).m_vPos = M3DXVector3(-120000 + 9000 * s, 0, t == 0 ? -80000 : 80000);
        CPlayer& p = Carrier(0, 9, M3DXVector3(0, 0, 0), 4, M3DXVector3(500, 0, 0));
        SetSpeeds(p);
        for (int b : {78, 79})
            Key(b, 6, 0, 48).reach = 800;
        return p;
    }
    struct Run {
        int ticks = 0, kicks = 0;
        std::set<int> behaviours;
        int maxStep = 0;
    };
    // Starts the shuffle and runs it to its end (or 200 ticks).
    Run Shuffle(CPlayer& p, bool left) {
        Run r;
        const int kicks = Ball().m_iKickCount;
        _State_Param_DribbleSide side{};
        side.bLeft = left ? 1 : 0;
        Orders::SetState<PS_DRIBBLE_SIDE>(p, side);
        auto& s = static_cast<CPlayerState_DribbleSide&>(*p.GetPlayerState(PS_DRIBBLE_SIDE));
        while (p.GetStateId() == PS_DRIBBLE_SIDE && !p.IsStateFinished() && r.ticks < 200) {
            r.behaviours.insert(p.GetBehavior());
            p.UpdateState();
            r.maxStep = s.GetStep() > r.maxStep ? s.GetStep() : r.maxStep;
            ++r.ticks;
        }
        r.kicks = Ball().m_iKickCount - kicks;
        return r;
    }
};

// With the ball at his feet he shuffles three cycles and a last one, then turns a quarter with it
// (45 after a left shuffle, 44 after a right one); a touch that misses, or a ball an opponent took, makes
// the first cycle the last and he ends facing the side without the turn.
TEST_F(DribbleSideTest, CyclesTouchesAndTheFinishingTurn) {
    struct Case {
        bool left, collide, opponentOwns;
        int clip, endTurn, sideDir;
        bool turns;
    };
    const Case cases[] = {
        {true, true, false, 78, 45, 0, true},    {false, true, false, 79, 44, 8, true},
        {true, false, false, 78, 45, 0, false},  {false, false, true, 79, 44, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "left " << c.left << " collide " << c.collide << " taken "
                                        << c.opponentOwns);
        CPlayer& p = Dribbler();
        contact.collide = c.collide;
        if (c.opponentOwns)
            Status().ballOwner = &Player(1, 5);
        const Run r = Shuffle(p, c.left);
        EXPECT_TRUE(p.IsStateFinished());
        EXPECT_TRUE(r.behaviours.count(c.clip));
        EXPECT_EQ(r.behaviours.count(c.endTurn) != 0, c.turns);
        EXPECT_EQ(p.GetDir() & 15, c.sideDir);
        if (c.turns) {
            // The start's push, a touch in each of the four cycles, the turn's roll out.
            EXPECT_GE(r.kicks, 6);
            EXPECT_GE(r.ticks, 5 * (kCycleTicks - 1)) << "four cycles and the turn";
        } else {
            EXPECT_EQ(r.kicks, 1) << "only the start's push";
            EXPECT_LE(r.ticks, kCycleTicks) << "one cycle";
        }
    }
}

// A human holding the pad along the side only makes the cycle the last; across it, the shuffle asks
// for a turn with the ball and pushes the ball on meanwhile.
TEST_F(DribbleSideTest, ThePadAlongTheSideMakesTheCycleTheLast) {
    CScriptedKeys keys;
    CInput* input = ai.GetInputManager()->GetInput(0);
    input->SetKeySource(&keys);
    auto& turn = Recording<PS_TURN_ON_WITH_BALL, _State_Param_TurnOnWithBall>(Player(0, 9));
    CPlayer& p = Dribbler();
    input->ModifyTeamID(0);
    p.SetInputHandle(input);
    contact.collide = true;
    // Left of a footballer facing +x (dir 4) is dir 0: the pad's up.
    keys.held = KEY_UP;
    ASSERT_EQ(input->GetHoldDirection(), 0);
    const Run r = Shuffle(p, true);
    EXPECT_TRUE(turn.starts.empty()) << "the pad along the side never breaks into a turn";
    EXPECT_TRUE(r.behaviours.count(45)) << "one cycle, then the finishing turn";
    EXPECT_LE(r.ticks, 2 * kCycleTicks);
    EXPECT_EQ(p.GetDir() & 15, 0);
    input->SetKeySource(nullptr);
    p.SetInputHandle(nullptr);
}

// A human's pass asked for during the shuffle replaces it at once.
TEST_F(DribbleSideTest, APassAskedForDuringTheShuffleReplacesIt) {
    CScriptedKeys keys;
    CInput* input = ai.GetInputManager()->GetInput(0);
    input->SetKeySource(&keys);
    CPlayer& p = Dribbler();
    auto& pass = Recording<PS_SHORT_PASS, _State_Param_ShortPass>(p);
    input->ModifyTeamID(0);
    p.SetInputHandle(input);
    Player(0, 7).m_vPos = M3DXVector3(20000, 0, 0);
    contact.collide = true;
    contact.kick = true;
    _State_Param_DribbleSide side{};
    side.bLeft = 1;
    Orders::SetState<PS_DRIBBLE_SIDE>(p, side);
    p.UpdateState();
    ASSERT_EQ(p.GetStateId(), PS_DRIBBLE_SIDE);
    const int kicks = Ball().m_iKickCount;
    keys.held = KEY_RIGHT;
    input->GetPowerGuage().DoShortPass();
    p.UpdateState();
    ASSERT_EQ(pass.starts.size(), 1u);
    EXPECT_EQ(pass.starts[0].pReceiver, &Player(0, 7));
    EXPECT_EQ(p.GetStateId(), PS_SHORT_PASS);
    EXPECT_EQ(Ball().m_iKickCount, kicks) << "the shuffle touched the ball no more";
    input->SetKeySource(nullptr);
    p.SetInputHandle(nullptr);
}
