// Playing a footballer by hand: the controller's pending dribble action, the power gauge, the kicks and
// skill moves the requests start, the human's pass targets and the control switching between team-mates.
#include "BallStateFixture.h"
#include "ScriptedKeys.h"

#include "match/Input.h"
#include "match/PowerGauge.h"
#include "match/behaviour/PlayerHumanStates.h"

#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

#include <cstdlib>
#include <vector>

// The press direction is the double-pressed mask's, the same as the twice-press direction.
TEST(MatchInputTest, PressDirectionIsTheTwicePressDirection) {
    CInput in;
    CScriptedKeys keys;
    in.SetKeySource(&keys);
    for (unsigned twice : {0u, unsigned{KEY_UP}, unsigned{KEY_UP | KEY_RIGHT}, unsigned{KEY_DOWN_LEFT}}) {
        keys.twice = twice;
        keys.held = KEY_LEFT;
        EXPECT_EQ(in.GetPressDirection(), in.GetTwicePressDirection()) << twice;
        EXPECT_EQ(in.GetPressDirection(), CInput::GetDirection(twice)) << twice;
    }
    in.SetDegree(1500);
    EXPECT_EQ(in.m_iDegree, 1024);
    in.SetDegree(-1500);
    EXPECT_EQ(in.m_iDegree, -1024);
}

TEST(MatchInputTest, DribbleDirectionClassesAndManagerSlots) {
    const struct {
        int target, facing, kind;
    } cases[] = {{4, 4, 0}, {5, 4, 0}, {3, 4, 0}, {6, 4, 2}, {10, 4, 2}, {2, 4, 1}, {14, 4, 1},
                 {12, 4, 3}, {11, 4, 3}, {0, 15, 0}, {2, 15, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(CInput::GetDribbleInputDir(c.target, c.facing), c.kind) << c.target << " from " << c.facing;

    CInputManager one(1);
    EXPECT_EQ(one.GetInput(4), nullptr);
    EXPECT_EQ(one.GetInput(1), nullptr);
    CInputManager many(9);
    EXPECT_EQ(many.GetInputCount(), CInputManager::kMaxInputs) << "a peer's count beyond the slots is clamped";
    EXPECT_NE(many.GetInput(3), nullptr);

    const struct {
        float in, out;
    } powers[] = {{-5.0f, 0.0f}, {0.0f, 0.0f}, {42.5f, 42.5f}, {100.0f, 100.0f}, {250.0f, 100.0f}};
    for (const auto& p : powers)
        EXPECT_EQ(CActionPowerGuage::ClampPower(p.in), p.out) << p.in;
}

class HumanInputTest : public BallStateFixture {
protected:
    void SetUp() override {
        BallStateFixture::SetUp();
        input = ai.GetInputManager()->GetInput(0);
        input->SetKeySource(&keys);
        for (int t = 0; t < 2; ++t)
            for (int s = 0; s < CTeam::kPlayers; ++s) {
                CPlayer& q = Player(t, s);
                SetSpeeds(q);
                q.m_nFastBallSpeed = 650;
                q.m_nBackPercent = 50;
                // Spread out across the pitch, away from the middle where the tests play.
                q.m_vPos = M3DXVector3(-120000 + 10000 * s, 0, t == 0 ? 80000 : -80000);
                q.SetState(PS_WAIT, nullptr);
            }
    }
    void TearDown() override {
        input->SetKeySource(nullptr);
        BallStateFixture::TearDown();
    }
    // Home slot 9 steered by input 0 at pos facing dir, owning the ball at his feet (ahead of him).
    CPlayer& Owner(const M3DXVector3& pos, int dir) {
        CPlayer& p = Carrier(0, 9, pos, dir, pos + CVectorHelper::Vec3FromDirAndLen(500, dir));
        input->ModifyTeamID(0);
        p.SetInputHandle(input);
        p.SetState(PS_WAIT, nullptr);
        p.SetCommand(PC_INPUT_HANDLE, nullptr);
        teams->GetTeam(0).m_possessionState = 1;
        teams->GetTeam(1).m_possessionState = -1;
        return p;
    }
    // One gauge update with the keys of this tick, then the keys of one frame are gone.
    void GaugeTick(unsigned held, unsigned pressed = 0, unsigned released = 0) {
        keys.held = held;
        keys.pressed = pressed;
        keys.released = released;
        input->GetPowerGuage().Update();
    }
    const _PowerGuageResult& Gauge() const { return input->GetPowerGuage().Result(); }

    CInput* input = nullptr;
    CScriptedKeys keys;
};

// Each kick charges at its tuning variable's speed per 50 ms; the charge never passes 100 and a full
// gauge decides the kick by itself.
TEST_F(HumanInputTest, GaugeChargeSpeeds) {
    const int ms = core.GetTickTimeOffset();
    struct Case {
        const char* name;
        int x;
        int matchState;
        unsigned key;
        int var;
        int kind;
    };
    const Case cases[] = {
        {"shot", 30000, MS_PLAY, KEY_A, 315, CActionPowerGuage::kShoot},
        {"long pass", 30000, MS_PLAY, KEY_B_ACROSS, 316, CActionPowerGuage::kLongPass},
        {"through pass", 30000, MS_PLAY, KEY_B_STILL, 317, CActionPowerGuage::kThroughPass},
        {"goal-kick long pass", 30000, MS_GOALKICK, KEY_B_ACROSS, 321, CActionPowerGuage::kLongPass},
    };
    for (const Case& c : cases) {
        CPlayer& p = Owner(M3DXVector3(c.x, 0, 0), 4);
        Status().matchState = c.matchState;
        input->GetPowerGuage().ClearPowerGuage();
        GaugeTick(c.key, c.key);
        ASSERT_TRUE(input->m_bGaugeCharging) << c.name;
        EXPECT_EQ(Gauge().kind, c.kind) << c.name;
        EXPECT_EQ(input->GetPowerGuage().GetSpeed(), VarsManager::m_Vars[c.var].value) << c.name;
        GaugeTick(c.key);
        EXPECT_FLOAT_EQ(Gauge().power, static_cast<float>(VarsManager::m_Vars[c.var].value * ms) / 50.0f) << c.name;
        int ticks = 0;
        while (input->m_bGaugeCharging && ticks < 200) {
            GaugeTick(c.key);
            EXPECT_LE(Gauge().power, 100.0f) << c.name;
            ++ticks;
        }
        EXPECT_TRUE(input->m_bGaugeResult) << c.name << ": a full gauge decides";
        EXPECT_EQ(Gauge().power, 100.0f) << c.name;
        EXPECT_EQ(Gauge().fake, 0) << c.name;
        (void)p;
    }
}

// Where and how a kick is decided: the own third's instant clearance, the own half's shot that is a
// clearance, the keeper's long pass at once, the short pass at once, release and feint.
TEST_F(HumanInputTest, GaugeDecisions) {
    {
        Owner(M3DXVector3(-80000, 0, 0), 4);
        GaugeTick(KEY_A, KEY_A);
        EXPECT_TRUE(input->m_bGaugeResult) << "own third: at once";
        EXPECT_EQ(Gauge().kind, CActionPowerGuage::kShoot);
        EXPECT_EQ(Gauge().power, 100.0f);
        EXPECT_EQ(Gauge().clearance, 1);
        EXPECT_EQ(Status().shotMarker, 1);
    }
    {
        Owner(M3DXVector3(-30000, 0, 0), 4);
        input->GetPowerGuage().ClearPowerGuage();
        GaugeTick(KEY_A, KEY_A);
        EXPECT_TRUE(input->m_bGaugeCharging);
        EXPECT_EQ(Gauge().clearance, 2) << "own half: a shot that goes as a long ball";
        GaugeTick(KEY_A);
        GaugeTick(0, 0, KEY_A);
        EXPECT_TRUE(input->m_bGaugeResult);
        EXPECT_EQ(Gauge().quick, 0) << "nobody near the ball: no quick kick";
        EXPECT_GT(Gauge().power, 0.0f);
        EXPECT_LT(Gauge().power, 100.0f);
    }
    {
        CPlayer& p = Owner(M3DXVector3(30000, 0, 0), 4);
        Player(1, 4).m_vPos = p.GetBall()->GetPosition() + M3DXVector3(1000, 0, 0);
        input->GetPowerGuage().ClearPowerGuage();
        GaugeTick(KEY_A, KEY_A);
        GaugeTick(KEY_A | KEY_A_SWIPE_ACROSS);
        GaugeTick(0, 0, KEY_A);
        EXPECT_EQ(Gauge().quick, 1) << "released with an opponent at the ball";
        EXPECT_EQ(Gauge().lob, 1);
        input->GetPowerGuage().ClearPowerGuage();
        GaugeTick(KEY_A, KEY_A);
        GaugeTick(KEY_A | KEY_A_SWIPE_FORWARD, KEY_A_SWIPE_FORWARD);
        EXPECT_TRUE(input->m_bGaugeResult);
        EXPECT_EQ(Gauge().fake, 1) << "swiped forward: a feint";
        EXPECT_EQ(Gauge().quick, 0);
    }
    {
        Owner(M3DXVector3(0, 0, 0), 4);
        input->GetPowerGuage().ClearPowerGuage();
        GaugeTick(KEY_B_TAP, KEY_B_TAP);
        EXPECT_TRUE(input->m_bGaugeResult) << "a short pass is decided at once";
        EXPECT_EQ(Gauge().kind, CActionPowerGuage::kShortPass);
        EXPECT_EQ(Gauge().power, 100.0f);
    }
    {
        CPlayer& keeper = Player(0, 0);
        keeper.m_vPos = M3DXVector3(-120000, 0, 0);
        input->ModifyTeamID(0);
        keeper.SetInputHandle(input);
        Ball().PutDownFootball(-120000, 0);
        Ball().SetCapture(&keeper);
        Status().ballOwner = &keeper;
        input->GetPowerGuage().ClearPowerGuage();
        GaugeTick(KEY_B_ACROSS, KEY_B_ACROSS);
        EXPECT_TRUE(input->m_bGaugeResult) << "the keeper's long pass: at once";
        EXPECT_FALSE(input->m_bGaugeCharging);
        EXPECT_EQ(Gauge().power, 0.0f);
        Ball().SetCapture(nullptr);
    }
}

// A pending dribble action: the hold key in the facing direction asks for the drag-back, the swipe for
// the spin; one that nothing takes is dropped after 30 updates, a pass key drops it at once.
TEST_F(HumanInputTest, PendingDribbleActions) {
    CPlayer& p = Owner(M3DXVector3(0, 0, 0), 4);
    keys.held = CInput::kKeyDribbleHold;
    input->UpdateInput();
    EXPECT_EQ(input->m_nCombo, CInput::kActionStepOver);
    EXPECT_EQ(p.m_bSpecialDribbleArmed, 1);

    input->ClearAction();
    keys.held = CInput::kKeyDribbleSwipe;
    input->UpdateInput();
    EXPECT_EQ(input->m_nCombo, CInput::kActionSpin);
    EXPECT_EQ(input->m_nComboFlag, 1);
    keys.Clear();
    int updates = 0;
    while (input->m_nCombo != 0 && updates < 100) {
        input->UpdateInput();
        ++updates;
    }
    EXPECT_EQ(updates, 30);

    keys.held = CInput::kKeyDribbleSwipe;
    input->UpdateInput();
    keys.Clear();
    keys.pressed = KEY_B_TAP;
    input->UpdateInput();
    EXPECT_EQ(input->m_nCombo, 0) << "a pass drops it";

    Status().ballOwner = nullptr;
    keys.held = CInput::kKeyDribbleSwipe;
    input->UpdateInput();
    EXPECT_EQ(input->m_nCombo, 0) << "only a ball owner's keys count";
}

// A gesture asks for one skill move however long the pad keeps it: a double tap stays in the pad's
// double-press mask for a while, a swipe may be held on for frames, a hold lasts until let go. The
// request is taken at once each tick, as a move starting would take it. A hold with the pad pulled back
// asks for the drag-back and its release for nothing more; a new double tap asks again.
TEST_F(HumanInputTest, EachGestureAsksForOneMove) {
    struct Tick {
        unsigned held, pressed, released, twice;
    };
    const unsigned tap = CInput::kKeyDribbleTap, hold = CInput::kKeyDribbleHold, swipe = CInput::kKeyDribbleSwipe;
    std::vector<Tick> doubleTap{{0, tap, 0, tap}};
    for (int t = 0; t < 19; ++t)
        doubleTap.push_back({0, 0, 0, tap});
    std::vector<Tick> twoDoubleTaps = doubleTap;
    twoDoubleTaps.insert(twoDoubleTaps.begin() + 8, Tick{0, tap, 0, tap});
    const std::vector<Tick> heldSwipe{{swipe, 0, 0, 0}, {swipe, 0, 0, 0}, {swipe, 0, 0, 0}, {0, 0, swipe, 0}, {}};
    const std::vector<Tick> swipeTwice{{swipe, 0, 0, 0}, {swipe, 0, 0, 0}, {0, 0, swipe, 0}, {swipe, 0, 0, 0}, {}};
    std::vector<Tick> holdBack;
    for (int t = 0; t < 8; ++t)
        holdBack.push_back({hold | KEY_LEFT, 0, 0, 0});
    holdBack.push_back({KEY_LEFT, 0, hold, 0});
    holdBack.push_back({});
    const struct {
        const char* name;
        std::vector<Tick> ticks;
        std::vector<int> codes;
    } cases[] = {
        {"double tap kept in the mask", doubleTap, {CInput::kActionFeint}},
        {"a second double tap", twoDoubleTaps, {CInput::kActionFeint, CInput::kActionFeint}},
        {"swipe held three ticks", heldSwipe, {CInput::kActionSpin}},
        {"two swipes", swipeTwice, {CInput::kActionSpin, CInput::kActionSpin}},
        {"hold with the pad behind, then let go", holdBack, {CInput::kActionDragBack}},
    };
    for (const auto& c : cases) {
        CPlayer& p = Owner(M3DXVector3(0, 0, 0), 4);
        input->ClearAction();
        std::vector<int> codes;
        for (const Tick& t : c.ticks) {
            keys.held = t.held;
            keys.pressed = t.pressed;
            keys.released = t.released;
            keys.twice = t.twice;
            input->UpdateInput();
            if (input->m_nCombo != 0) {
                codes.push_back(input->m_nCombo);
                EXPECT_NE(input->m_nComboFlag, 0) << c.name << ": a gesture's request is confirmed";
                input->ClearAction();
            }
        }
        EXPECT_EQ(codes, c.codes) << c.name;
        keys.Clear();
        input->UpdateInput();
        (void)p;
    }
}

// The person's pass takes his side's kick-off: to the kick-off partner, or, with nobody else of his
// side on the pitch (the one-footballer practice), on his own the short pass's length without a
// receiver, the way the pad points, else straight at the goal he attacks.
TEST_F(HumanInputTest, ThePassKeyTakesTheKickOffWithOrWithoutAPartner) {
    contact.kick = true;
    const int alone = VarsManager::isInited() ? VarsManager::currentValue(102) * 25600 / 100 : 87 * 25600 / 100;
    const struct {
        const char* name;
        bool partner;
        int attack;
        unsigned held;
        int dir; // the way the ball goes, -1: to the partner
    } cases[] = {
        {"to the partner", true, 1, 0, -1},
        {"alone, the pad to the left", false, 1, KEY_LEFT, 12},
        {"alone, no pad, attacking +x", false, 1, 0, 4},
        {"alone, no pad, attacking -x", false, 0, 0, 12},
    };
    for (const auto& c : cases) {
        teams->GetTeam(0).SetAttackDirection(c.attack);
        CPlayer& p = Owner(M3DXVector3(0, 0, 0), 4);
        for (int t = 0; t < 2; ++t)
            for (int s = 0; s < CTeam::kPlayers; ++s)
                if (&Player(t, s) != &p)
                    Player(t, s).SetAvailable(c.partner ? 1 : 0);
        Player(0, 10).m_vPos = M3DXVector3(0, 0, 3000);
        Status().matchState = MS_KICKOFF;
        Status().placementState = 3;
        auto& pass = Recording<PS_SHORT_PASS, _State_Param_ShortPass>(p);
        keys.Clear();
        keys.held = c.held;
        input->GetPowerGuage().DoShortPass();
        signed char started = 0;
        EXPECT_EQ(p.CheckForInputAction(&started), CActionPowerGuage::kShortPass) << c.name;
        EXPECT_EQ(started, 1) << c.name;
        ASSERT_EQ(pass.starts.size(), 1u) << c.name;
        const _State_Param_ShortPass& r = pass.starts[0];
        if (c.dir < 0) {
            EXPECT_EQ(r.pReceiver, &Player(0, 10)) << c.name;
            continue;
        }
        EXPECT_EQ(r.pReceiver, nullptr) << c.name;
        const M3DXVector3 want = CVectorHelper::Vec3FromDirAndLen(alone, c.dir);
        EXPECT_NEAR(r.vTarget.x, want.x, 2) << c.name;
        EXPECT_NEAR(r.vTarget.z, want.z, 2) << c.name;
    }
}

// A one-two: the passer's team-mate is given the return, which he plays first time back to the passer
// in place of his own buttons; the return is gone once anybody else takes the ball, or he takes it.
TEST_F(HumanInputTest, TheOneTwoWallIsGivenTheReturnUntilTheBallIsTaken) {
    contact.kick = true;
    CPlayer& passer = Owner(M3DXVector3(0, 0, 0), 4);
    CPlayer& wall = Player(0, 7);
    wall.SetBallContact(&contact);
    wall.m_vPos = M3DXVector3(12000, 0, 3000);
    EXPECT_FALSE(wall.HasCoachPresetAction());
    passer.SetOneTwoPass(&wall);
    Status().ballOwner = nullptr; // the pass on its way
    ASSERT_TRUE(wall.HasCoachPresetAction());
    EXPECT_FALSE(passer.HasCoachPresetAction());
    auto& pass = Recording<PS_SHORT_PASS, _State_Param_ShortPass>(wall);
    EXPECT_TRUE(wall.CheckCoachPresetAction());
    ASSERT_EQ(pass.starts.size(), 1u);
    EXPECT_EQ(pass.starts[0].pReceiver, &passer);
    EXPECT_EQ(pass.starts[0].bOneTwoReturn, 1) << "played as the one-two's return";

    passer.SetOneTwoPass(&wall);
    Player(1, 5).TakeBall(true);
    EXPECT_FALSE(wall.HasCoachPresetAction()) << "an opponent took the ball: no wall any more";
    EXPECT_FALSE(wall.CheckCoachPresetAction());

    passer.SetOneTwoPass(&wall);
    ASSERT_TRUE(wall.HasCoachPresetAction());
    wall.TakeBall(true);
    EXPECT_FALSE(wall.HasCoachPresetAction()) << "the wall took the ball himself";
    EXPECT_EQ(wall.m_nPresetKind, 0);
}

// The switch key marks its controller's side, except at a penalty and in the training drill 25 (in a
// training match only).
TEST_F(HumanInputTest, TheSwitchKeyIsNotReadAtAPenaltyNorInDrill25) {
    Owner(M3DXVector3(0, 0, 0), 4);
    const struct {
        const char* name;
        int kind, drill, state;
        unsigned mask;
    } cases[] = {
        {"open play", AI_NORMAL, 25, MS_PLAY, 1},
        {"a penalty", AI_NORMAL, 1, MS_PENALTY, 0},
        {"training, drill 25", AI_TRAINING, 25, MS_PLAY, 0},
        {"training, drill 24", AI_TRAINING, 24, MS_PLAY, 1},
    };
    for (const auto& c : cases) {
        device->GetNewMatchInfo().kind = c.kind;
        device->Training().SetTrainingState(c.drill);
        Status().matchState = c.state;
        keys.Clear();
        keys.pressed = CInput::kKeySwitch;
        teams->UpdateManuelFocusSwitch();
        EXPECT_EQ(teams->GetTeam(0).m_switchMask, c.mask) << c.name;
    }
    device->GetNewMatchInfo().kind = AI_NORMAL;
    device->Training().SetTrainingState(1);
    Status().matchState = MS_PLAY;
}

// The skill move asked for starts within its reach; beyond it he runs with the ball instead.
TEST_F(HumanInputTest, SpecialDribbleReach) {
    const struct {
        int code;
        int distance;
        int state;
        int behaviour;
    } cases[] = {
        {CInput::kActionStepOver, 2000, PS_SPECIAL_DRIBBLE, 140},
        {CInput::kActionStepOver, 2300, PS_RUN_TO_WITH_BALL, -1},
        {CInput::kActionSpin, 2300, PS_SPECIAL_DRIBBLE, 144},
        {CInput::kActionSpin, 2500, PS_RUN_TO_WITH_BALL, -1},
    };
    for (const auto& c : cases) {
        CPlayer& p = Owner(M3DXVector3(0, 0, 0), 4);
        auto& skill = Recording<PS_SPECIAL_DRIBBLE, _State_Param_SpecialDribble>(p);
        Ball().PutDownFootball(c.distance, 0);
        input->ClearAction();
        input->m_nCombo = static_cast<uint16_t>(c.code);
        input->m_nComboFlag = 1;
        const bool started = p.CheckSpecialDribbleInput();
        EXPECT_EQ(started, c.state == PS_SPECIAL_DRIBBLE) << c.code << " at " << c.distance;
        if (c.state == PS_SPECIAL_DRIBBLE) {
            ASSERT_EQ(skill.starts.size(), 1u);
            EXPECT_EQ(skill.starts[0].iBehavior, c.behaviour);
            EXPECT_EQ(input->m_nCombo, 0) << "a started move clears the request";
        } else {
            EXPECT_EQ(p.GetStateId(), PS_RUN_TO_WITH_BALL) << c.code << " at " << c.distance;
            EXPECT_TRUE(skill.starts.empty());
        }
    }
}

// The short pass goes to the team-mate the held direction points at; nobody within the cones or the
// square: 8.7 m straight on without a receiver; a tie of score and angle goes to the later mate 5 in 11.
TEST_F(HumanInputTest, ShortPassTargets) {
    CPlayer& p = Owner(M3DXVector3(0, 0, 0), 4);
    CPlayer& ahead = Player(0, 7);
    CPlayer& left = Player(0, 8);
    for (int s = 1; s < CTeam::kPlayers; ++s)
        Player(0, s).SetAvailable(s == 7 || s == 8 || s == 9 ? 1 : 0);
    ahead.m_vPos = M3DXVector3(25000, 0, 2000);
    left.m_vPos = M3DXVector3(1000, 0, -25000);
    M3DXVector3 point;
    CPlayer* receiver = nullptr;
    EXPECT_TRUE(p.SelectPassPoint(4, CPlayer::kPassShort, 100, &point, &receiver));
    EXPECT_EQ(receiver, &ahead);
    EXPECT_TRUE(p.SelectPassPoint(0, CPlayer::kPassShort, 100, &point, &receiver));
    EXPECT_EQ(receiver, &left);
    EXPECT_EQ(point.x, left.m_vPos.x);

    EXPECT_FALSE(p.SelectPassPoint(12, CPlayer::kPassShort, 100, &point, &receiver));
    EXPECT_EQ(receiver, nullptr);
    EXPECT_EQ(point.x, -87 * 25600 / 100) << "8.7 m along the direction";
    EXPECT_EQ(point.z, 0);

    // In line and a little farther: the same score (4 x 17 440 / 2560 and 4 x 17 840 / 2560 both 27).
    ahead.m_vPos = M3DXVector3(20000, 0, 0);
    left.m_vPos = M3DXVector3(20400, 0, 0);
    int later = 0;
    for (unsigned seed = 1; seed <= 440; ++seed) {
        srand(seed);
        p.SelectPassPoint(4, CPlayer::kPassShort, 100, &point, &receiver);
        later += receiver == &left ? 1 : 0;
    }
    EXPECT_NEAR(later, 200, 40) << "5 in 11 of 440";
}

// A long pass at full power with three team-mates in the cone goes to the farthest and, aimed forward,
// 15000 beyond him.
TEST_F(HumanInputTest, LongPassTargetsByPower) {
    CPlayer& p = Owner(M3DXVector3(-40000, 0, 0), 4);
    Player(0, 6).m_vPos = M3DXVector3(-10000, 0, 0);
    Player(0, 7).m_vPos = M3DXVector3(10000, 0, 0);
    Player(0, 8).m_vPos = M3DXVector3(40000, 0, 0);
    M3DXVector3 point;
    CPlayer* receiver = nullptr;
    p.SelectPassPoint(4, CPlayer::kPassLong, 100, &point, &receiver);
    EXPECT_EQ(receiver, &Player(0, 8));
    EXPECT_NEAR(point.x, 40000 + 15000, 2);
    p.SelectPassPoint(4, CPlayer::kPassLong, 0, &point, &receiver);
    EXPECT_EQ(receiver, &Player(0, 6));
}

// Requests carried out: a tapped pass toward a team-mate, an own-half shot kicked as a long ball up the
// pitch, a shot at the gauge's power, the one-two wall's return to the passer's run point, and the run
// onto the ball when no reception fits.
TEST_F(HumanInputTest, RequestsStartTheirKicks) {
    contact.kick = true;
    {
        CPlayer& p = Owner(M3DXVector3(0, 0, 0), 4);
        auto& pass = Recording<PS_SHORT_PASS, _State_Param_ShortPass>(p);
        Player(0, 7).m_vPos = M3DXVector3(20000, 0, 0);
        keys.held = KEY_RIGHT;
        input->GetPowerGuage().DoShortPass();
        signed char started = 0;
        EXPECT_EQ(p.CheckForInputAction(&started), CActionPowerGuage::kShortPass);
        EXPECT_EQ(started, 1);
        ASSERT_EQ(pass.starts.size(), 1u);
        EXPECT_EQ(pass.starts[0].pReceiver, &Player(0, 7));
        EXPECT_FALSE(input->m_bGaugeResult) << "the request was taken";
    }
    {
        CPlayer& p = Owner(M3DXVector3(-30000, 0, 0), 4);
        auto& longPass = Recording<PS_LONG_PASS, _State_Param_LongPass>(p);
        Player(0, 7).m_vPos = M3DXVector3(10000, 0, 1000);
        keys.Clear();
        GaugeTick(KEY_A, KEY_A);
        GaugeTick(0, 0, KEY_A);
        ASSERT_TRUE(input->m_bGaugeResult);
        signed char started = 0;
        p.CheckForInputAction(&started);
        EXPECT_EQ(started, 1);
        ASSERT_EQ(longPass.starts.size(), 1u) << "the own-half shot is a long pass";
        EXPECT_GT(longPass.starts[0].vTarget.x, p.m_vPos.x) << "straight up the pitch";
    }
    {
        CPlayer& p = Owner(M3DXVector3(60000, 0, 0), 4);
        auto& shot = Recording<PS_SHOOT, _State_Param_Shoot>(p);
        input->GetPowerGuage().JustShoot(73);
        signed char started = 0;
        EXPECT_EQ(p.CheckForInputAction(&started), CActionPowerGuage::kShoot);
        ASSERT_EQ(shot.starts.size(), 1u);
        EXPECT_EQ(shot.starts[0].iPower, 73) << "the default tuning keeps the gauge's power";
        EXPECT_EQ(shot.starts[0].vTarget.x, 135168);
    }
    {
        CPlayer& wall = Owner(M3DXVector3(0, 0, 0), 4);
        CPlayer& passer = Player(0, 7);
        passer.m_vPos = M3DXVector3(-5000, 0, 8000);
        auto& pass = Recording<PS_SHORT_PASS, _State_Param_ShortPass>(wall);
        Status().oneTwoPasser[0] = &passer;
        Status().oneTwoWall[0] = &wall;
        Status().oneTwoReturn[0] = M3DXVector3(25000, 0, 8000);
        keys.Clear();
        keys.dir = -1;
        input->GetPowerGuage().DoShortPass();
        signed char started = 0;
        wall.CheckForInputAction(&started);
        ASSERT_EQ(pass.starts.size(), 1u);
        EXPECT_EQ(pass.starts[0].pReceiver, &passer);
        EXPECT_EQ(pass.starts[0].vTarget.x, 25000) << "the return goes to the passer's run point";
        Status().oneTwoPasser[0] = nullptr;
        Status().oneTwoWall[0] = nullptr;
    }
    {
        contact.kick = false;
        CPlayer& p = Owner(M3DXVector3(0, 0, 0), 4);
        Player(0, 7).m_vPos = M3DXVector3(20000, 0, 0);
        keys.held = KEY_RIGHT;
        input->GetPowerGuage().DoShortPass();
        signed char started = 0;
        p.CheckForInputAction(&started);
        EXPECT_EQ(started, 1);
        EXPECT_EQ(p.GetStateId(), PS_RUN_TO) << "no reception fits: he runs onto the ball";
    }
}

// The automatic switch: the controlled footballer keeps control within 6 m of the ball; a team-mate in
// line on the own-goal side takes it from one who is off that line, not from one about as near on it.
TEST_F(HumanInputTest, AutomaticSwitchKeepsOrHandsOver) {
    CTeam& home = teams->GetTeam(0);
    input->ModifyTeamID(0);
    teams->GetTeam(0).m_possessionState = -1;
    CPlayer& opp = Player(1, 9);
    const M3DXVector3 ball(0, 0, 0);
    Ball().PutDownFootball(ball.x, ball.z);
    Status().ballOwner = &opp;
    opp.m_vPos = M3DXVector3(-500, 0, 0);
    struct Case {
        const char* name;
        M3DXVector3 human, mate;
        int controlled;
    };
    const M3DXVector3 mate(-25600, 0, 0);
    const Case cases[] = {
        {"within 6 m keeps", M3DXVector3(0, 0, 5 * 2560), M3DXVector3(-2560, 0, 0), 9},
        {"off the line loses", M3DXVector3(0, 0, 14 * 2560), mate, 7},
        {"on the line as near keeps", M3DXVector3(-29000, 0, -3000), mate, 9},
    };
    for (const Case& c : cases) {
        Player(0, 9).m_vPos = c.human;
        Player(0, 7).m_vPos = c.mate;
        Player(0, 9).SetInputHandle(input);
        teams->m_focusSwitchTimer = -1;
        teams->m_bFocusSwitch = 0;
        home.SetupPlayerInputHandle();
        EXPECT_EQ(input->GetAssociatePlayer(), &Player(0, c.controlled)) << c.name;
    }
}

// A manual switch holds the automatic switch off for 5 s of play; a pause ends the hold; the switch
// key pressed by the designated receiver's controller hands the reception on; a keeper in a save never
// gets control, and the controller keeps the footballer it steered.
TEST_F(HumanInputTest, ManualSwitchHoldAndHandOver) {
    CTeam& home = teams->GetTeam(0);
    input->ModifyTeamID(0);
    home.m_possessionState = -1;
    Status().ballOwner = &Player(1, 9);
    Player(1, 9).m_vPos = M3DXVector3(0, 0, 0);
    Ball().PutDownFootball(0, 0);
    Player(0, 9).m_vPos = M3DXVector3(-60000, 0, 0);
    Player(0, 7).m_vPos = M3DXVector3(-3000, 0, 0);
    Player(0, 5).SetInputHandle(input);
    ASSERT_TRUE(home.ChangeFocusPlayerTo(&Player(0, 9), 0, true));
    EXPECT_EQ(teams->m_focusSwitchTimer, 0);
    home.SetupPlayerInputHandle();
    EXPECT_EQ(input->GetAssociatePlayer(), &Player(0, 9)) << "held after the manual switch";
    teams->m_focusSwitchTimer = -1;
    home.SetupPlayerInputHandle();
    EXPECT_EQ(input->GetAssociatePlayer(), &Player(0, 7)) << "the hold over, the nearer mate";

    // The receiver's controller presses switch: the nearest free mate becomes the receiver.
    Status().ballOwner = nullptr;
    Player(0, 7).SetBallReceiver();
    ASSERT_EQ(Status().expectedReceiver[0], &Player(0, 7));
    Player(0, 6).m_vPos = M3DXVector3(-1000, 0, 500);
    keys.pressed = CInput::kKeySwitch;
    teams->UpdateManuelFocusSwitch();
    EXPECT_EQ(home.m_switchMask, 1u);
    home.CheckToSwitchBallReceiver();
    EXPECT_EQ(Status().expectedReceiver[0], &Player(0, 6));

    CPlayer& keeper = Player(0, 0);
    keeper.SetState(PS_GK_SAVE, nullptr);
    const CPlayer* steered = input->GetAssociatePlayer();
    ASSERT_NE(steered, nullptr);
    EXPECT_FALSE(home.ChangeFocusPlayerTo(&keeper, 0, true));
    EXPECT_EQ(keeper.GetInput(), nullptr);
    EXPECT_EQ(input->GetAssociatePlayer(), steered) << "the controller keeps its footballer";
    EXPECT_EQ(steered->GetInput(), input);
}

// A camera that only answers which shot it films.
class CModeCamera final : public IMatchCamera {
public:
    void ResetStatus() override {}
    void ResetCameraModeStack(int) override {}
    void PushCameraMode(int) override {}
    void PopCameraMode() override {}
    void SetCameraPlayMode(int) override {}
    void SetOffsideMode(bool) override {}
    void SetReplayCameraMode(int) override {}
    int GetCameraMode() const override { return mode; }
    int mode = 1;
};

// At a direct free kick filmed from behind the taker, the side keys aim the shot at one post or the
// other; the play camera, an indirect free kick or a pad with no side key leave the aim alone.
TEST_F(HumanInputTest, TheSideKeysAimADirectFreeKickBehindTheTaker) {
    CModeCamera camera;
    IMatchCamera* const before = Status().camera;
    Status().camera = &camera;
    const struct {
        const char* name;
        int state, mode;
        unsigned side;
        int aim;
    } cases[] = {{"left", MS_FOULFREEKICK, 4, KEY_LEFT, 12},    {"right", MS_FOULFREEKICK, 4, KEY_RIGHT, 4},
                 {"both: left", MS_FOULFREEKICK, 4, KEY_LEFT | KEY_RIGHT, 12},
                 {"no side key", MS_FOULFREEKICK, 4, KEY_UP, -1}, {"play camera", MS_FOULFREEKICK, 1, KEY_LEFT, -1},
                 {"indirect free kick", MS_FREEKICK, 4, KEY_LEFT, -1}};
    for (const auto& c : cases) {
        Owner(M3DXVector3(30000, 0, 0), 4);
        camera.mode = c.mode;
        Status().matchState = c.state;
        input->GetPowerGuage().ClearPowerGuage();
        input->GetPowerGuage().ResetAimDirection();
        GaugeTick(KEY_A, KEY_A);
        ASSERT_TRUE(input->m_bGaugeCharging) << c.name;
        EXPECT_EQ(input->GetPowerGuage().GetAimDirection(), -1) << c.name;
        GaugeTick(KEY_A | c.side);
        EXPECT_EQ(input->GetPowerGuage().GetAimDirection(), c.aim) << c.name;
    }
    Status().matchState = MS_PLAY;
    Status().camera = before;
}

// The feint reception: of the contacts the last choice tried, the highest reach plays a ball above
// 3840, the nearest high contact one above 2560, the nearest low contact one below; nothing without
// the recording, with both contacts far off, or with the ball between the bands. Its contact offset is
// at most the record's largest move. Starting it ends the recording.
TEST_F(HumanInputTest, TheFeintReceptionPicksTheContactTheBallFits) {
    Key(60, 4, 0, 0).maxMove = 1500;
    Key(61, 5, 0, 0).maxMove = 1500;
    Key(62, 6, 0, 0).maxMove = 1500;
    const struct {
        const char* name;
        bool record;
        int highest, high, low; // candidate behaviours, 0 none
        int lowDist, highDist;
        int ballY;
        int played; // 0: none
    } cases[] = {
        {"a high ball: the highest reach", true, 60, 61, 62, 3000, 3000, 4000, 60},
        {"chest high: the nearest high contact", true, 60, 61, 62, 3000, 3000, 3000, 61},
        {"low: the nearest low contact", true, 60, 61, 62, 3000, 3000, 1000, 62},
        {"between the bands", true, 60, 61, 62, 3000, 3000, 2560, 0},
        {"no high candidates, a high ball", true, 0, 0, 62, 3000, 3000, 4000, 0},
        {"only the low contact near", true, 60, 61, 62, 3000, 13000, 1000, 62},
        {"both contacts far off", true, 60, 61, 62, 12001, 12001, 1000, 0},
        {"nothing recorded", true, 0, 0, 0, 3000, 3000, 1000, 0},
        {"not recording", false, 60, 61, 62, 3000, 3000, 1000, 0},
    };
    for (const auto& c : cases) {
        CPlayer& p = Player(0, 9);
        p.m_vPos = M3DXVector3(0, 0, 0);
        p.SetRotation(4 * 4096);
        Ball().PutDownFootball(5000, 0);
        Ball().m_vPos.y = c.ballY;
        Status().ballOwner = nullptr;
        p.m_bRecordContactCandidates = c.record ? 1 : 0;
        p.m_nHighestReachBehavior = c.highest;
        p.m_nNearestHighContactBehavior = c.high;
        p.m_nNearestLowContactBehavior = c.low;
        p.m_nNearestLowContactDist = c.lowDist;
        p.m_nNearestHighContactDist = c.highDist;
        _PlayerGetBallParam g{};
        EXPECT_EQ(p.IsFakeActionAvailable(&g), c.played != 0) << c.name;
        if (c.played == 0)
            continue;
        EXPECT_EQ(g.keyFrame.behavior, c.played) << c.name;
        EXPECT_EQ(g.vContact.x, 1500) << c.name << ": cut to the largest move toward the ball";
        EXPECT_EQ(g.vContact.z, 0) << c.name;
        EXPECT_EQ(g.vContact.y, 0) << c.name;
    }

    // Started without the turn: a feinted trap toward the given direction; with it, a turn with the ball.
    CPlayer& p = Player(0, 9);
    auto& trap = Recording<PS_TRAP, _State_Param_Trap>(p);
    auto& turn = Recording<PS_TURN_ON_WITH_BALL, _State_Param_TurnOnWithBall>(p);
    for (int withTurn : {0, 1}) {
        Ball().m_vPos.y = 1000;
        p.m_bFakeAllowed = 1;
        p.m_bRecordContactCandidates = 1;
        p.m_nNearestLowContactBehavior = 62;
        p.m_nNearestLowContactDist = 3000;
        EXPECT_TRUE(p.DoFakeTrap(6, withTurn));
        EXPECT_EQ(p.m_bFakeAllowed, 0);
        EXPECT_EQ(p.m_bRecordContactCandidates, 0);
    }
    ASSERT_EQ(trap.starts.size(), 1u);
    EXPECT_EQ(trap.starts[0].head.iBehavior, 62);
    EXPECT_EQ(trap.starts[0].head.iDir, 6);
    EXPECT_EQ(trap.starts[0].bFake, 1);
    ASSERT_EQ(turn.starts.size(), 1u);
    EXPECT_EQ(turn.starts[0].iBehavior, 62);
    EXPECT_EQ(turn.starts[0].iDir, 6);
    EXPECT_EQ(turn.starts[0].iResumeState, PS_RUN_TO_WITH_BALL);
    EXPECT_FALSE(p.DoFakeTrap(6, 0)) << "the recording ended with the last one";
}

// A waiting player's long-ball tracking: raised while his get-ball command allows a feint, it records
// the contacts his choices then try, counts as recorded once one is kept, and the feint is played from
// them; without the permission nothing is recorded and no feint plays.
TEST_F(HumanInputTest, TheLongBallTrackingRecordsTheContactsAFeintIsPlayedFrom) {
    Key(62, 6, 0, 0).maxMove = 1500;
    for (int allowed : {0, 1}) {
        SCOPED_TRACE(allowed);
        CPlayer& p = Player(0, 9);
        p.m_vPos = M3DXVector3(0, 0, 0);
        p.SetRotation(4 * 4096);
        Ball().PutDownFootball(5000, 0);
        Ball().m_vPos.y = 1000;
        Status().ballOwner = nullptr;
        p.m_bFakeAllowed = static_cast<int8_t>(allowed);
        p.m_bRecordContactCandidates = 0;
        p.m_nHighestReachBehavior = p.m_nNearestHighContactBehavior = p.m_nNearestLowContactBehavior = 0;
        p.RaiseLongBallTracking();
        EXPECT_EQ(p.m_bRecordContactCandidates, allowed);
        EXPECT_FALSE(p.HasLongBallTrackRecord());
        // A choice keeps its nearest low contact.
        p.m_nNearestLowContactBehavior = 62;
        p.m_nNearestLowContactDist = 3000;
        EXPECT_TRUE(p.HasLongBallTrackRecord());
        _PlayerGetBallParam g{};
        EXPECT_EQ(p.IsFakeActionAvailable(&g), allowed != 0);
    }
}

// A pass or shot asked for while a lofted ball he goes for drops toward him, with no reception fitting:
// when the get-ball command allowed a feint, the feint reception plays the kick; otherwise the
// fall-back runs. The request ends the permission either way.
TEST_F(HumanInputTest, AKickOnADroppingLongBallFallsBackOnTheFeintReception) {
    Key(62, 6, 0, 0).maxMove = 1500;
    contact.kick = false;
    const struct {
        const char* name;
        int request;
        bool allowed;
        int ballState;
        bool getBall;
        bool feint;
    } cases[] = {
        {"pass, allowed", CActionPowerGuage::kShortPass, true, FBS_LONGPASS, true, true},
        {"pass into a cross, allowed", CActionPowerGuage::kShortPass, true, FBS_CROSS, true, true},
        {"shot, allowed", CActionPowerGuage::kShoot, true, FBS_LONGPASS, true, true},
        {"pass, not allowed", CActionPowerGuage::kShortPass, false, FBS_LONGPASS, true, false},
        {"pass on a ground pass", CActionPowerGuage::kShortPass, true, FBS_PASS, true, false},
        {"pass, not going for it", CActionPowerGuage::kShortPass, true, FBS_LONGPASS, false, false},
    };
    for (const auto& c : cases) {
        CPlayer& p = Owner(M3DXVector3(60000, 0, 0), 4);
        auto& pass = Recording<PS_SHORT_PASS, _State_Param_ShortPass>(p);
        auto& shot = Recording<PS_SHOOT, _State_Param_Shoot>(p);
        Player(0, 7).m_vPos = M3DXVector3(75000, 0, 0);
        Ball().PutDownFootball(63000, 0);
        Ball().m_vPos.y = 1000;
        Ball().SetBallState(c.ballState);
        Status().ballOwner = nullptr;
        p.m_nCommand = c.getBall ? PC_GET_BALL : PC_INPUT_HANDLE;
        p.m_bFakeAllowed = c.allowed ? 1 : 0;
        // What the failed reception choice tried.
        p.m_nHighestReachBehavior = p.m_nNearestHighContactBehavior = 0;
        p.m_nNearestLowContactBehavior = 62;
        p.m_nNearestLowContactDist = 3000;
        p.m_nNearestHighContactDist = 65535;
        keys.Clear();
        keys.held = KEY_RIGHT;
        if (c.request == CActionPowerGuage::kShoot)
            input->GetPowerGuage().JustShoot(70);
        else
            input->GetPowerGuage().DoShortPass();
        signed char started = 0;
        EXPECT_EQ(p.CheckForInputAction(&started), c.request) << c.name;
        const size_t kicks = pass.starts.size() + shot.starts.size();
        EXPECT_EQ(kicks, c.feint ? 1u : 0u) << c.name;
        if (c.feint && kicks == 1) {
            EXPECT_EQ(started, 1) << c.name;
            const _BallActionHead& head = pass.starts.empty() ? shot.starts[0].head : pass.starts[0].head;
            EXPECT_EQ(head.iBehavior, 62) << c.name;
            EXPECT_EQ(head.vContact.x, 1500) << c.name;
        }
        EXPECT_EQ(p.m_bFakeAllowed, 0) << c.name;
        EXPECT_EQ(p.m_bRecordContactCandidates, 0) << c.name;
        Ball().SetBallState(FBS_REST);
    }
}

// The career hero in play: a touch held on the blank part of the screen for more than 10 ticks while a
// team-mate has the ball hands him to the computer (his controller stays bound); letting go gives him
// back. A keeper with the ball in his hands hands him over at once; getting the ball, or being his
// attacking side's receiver, keeps him the person's. Outside a career match the touch does nothing.
TEST_F(HumanInputTest, TheCareerHeroIsHandedToTheComputerWhileTheBlankAreaIsHeld) {
    CPlayer& hero = Player(0, 7);
    hero.m_vPos = M3DXVector3(-20000, 0, 10000);
    input->ModifyTeamID(0);
    hero.SetInputHandle(input);
    hero.SetCommand(PC_INPUT_HANDLE, nullptr);
    CPlayer& mate = Carrier(0, 9, M3DXVector3(0, 0, 0), 4, M3DXVector3(500, 0, 0));
    teams->GetTeam(0).m_possessionState = 1;
    teams->GetTeam(1).m_possessionState = -1;
    auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i)
            hero.UpdatePlayerAI();
    };
    device->GetNewMatchInfo().careerStatus = 0;
    keys.blank = true;
    ticks(20);
    EXPECT_EQ(hero.GetControl(), CPlayer::kControlHuman) << "not a career match";

    device->GetNewMatchInfo().careerStatus = 1;
    hero.m_nAutoControlTicks = 0;
    ticks(10);
    EXPECT_EQ(hero.GetControl(), CPlayer::kControlHuman) << "ten ticks of the touch";
    ticks(1);
    EXPECT_EQ(hero.GetControl(), CPlayer::kControlCpu) << "the eleventh";
    EXPECT_EQ(hero.GetInput(), input) << "the controller stays his";
    keys.blank = false;
    ticks(1);
    EXPECT_EQ(hero.GetControl(), CPlayer::kControlHuman) << "let go";
    EXPECT_EQ(hero.m_nAutoControlTicks, 0);

    // His side's receiver keeps him however long the touch.
    keys.blank = true;
    Status().expectedReceiver[0] = &hero;
    ticks(20);
    EXPECT_EQ(hero.GetControl(), CPlayer::kControlHuman) << "the receiver";
    Status().expectedReceiver[0] = nullptr;

    // A keeper holding the ball: handed over without a touch, back once an outfielder has it.
    keys.blank = false;
    CPlayer& keeper = Player(1, 0);
    Status().ballOwner = &keeper;
    ticks(1);
    EXPECT_EQ(hero.GetControl(), CPlayer::kControlCpu) << "a keeper holds the ball";
    Status().ballOwner = &mate;
    ticks(1);
    EXPECT_EQ(hero.GetControl(), CPlayer::kControlHuman);
    device->GetNewMatchInfo().careerStatus = 0;
    keys.blank = false;
}
