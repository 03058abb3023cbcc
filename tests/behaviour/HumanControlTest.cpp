// Human control: the controller's key queries, the InputHandle command driven by scripted keys, the
// RunOn and Inertia states and the Press command, each on the fixture's small match.
#include "BallStateFixture.h"
#include "ScriptedKeys.h"

#include "match/DefencePools.h"
#include "match/Input.h"
#include "match/behaviour/PlayerHumanCommands.h"
#include "match/behaviour/PlayerHumanStates.h"

#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

#include <cstdlib>

namespace {

constexpr unsigned kRight = KEY_RIGHT;   // dir 4, +x
constexpr unsigned kDown = KEY_DOWN;     // dir 8
constexpr unsigned kLeft = KEY_LEFT;     // dir 12

} // namespace

TEST(ControllerTest, DirectionOfAKeyMask) {
    const struct {
        unsigned bits;
        int dir;
    } cases[] = {{KEY_UP, 0},          {KEY_UP | KEY_RIGHT, 2}, {KEY_UP_RIGHT, 2},   {KEY_RIGHT, 4},
                 {KEY_DOWN_RIGHT, 6},  {KEY_DOWN, 8},           {KEY_DOWN_LEFT, 10}, {KEY_LEFT, 12},
                 {KEY_UP | KEY_LEFT, 14}, {0, -1},              {0x02000000, -1},    {KEY_A | KEY_SPRINT, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CInput::GetDirection(c.bits), c.dir) << std::hex << c.bits;
}

// The controller reads its key source while one is bound and the scripted masks otherwise; the pad
// angle counts only while a direction is held; the hold clock restarts with a new direction.
TEST(ControllerTest, KeySourceAngleAndHoldClock) {
    CInput in;
    CScriptedKeys keys;
    in.m_iKeyHold = KEY_A;
    EXPECT_TRUE(in.IsKeyHold(KEY_A));
    in.SetKeySource(&keys);
    EXPECT_FALSE(in.IsKeyHold(KEY_A));
    keys.held = kRight | KEY_SPRINT | 0x02000000;
    keys.pressed = KEY_SPRINT;
    EXPECT_TRUE(in.IsKeyHold(CInput::kKeySprint));
    EXPECT_FALSE(in.IsAnyKeyPressed()) << "the sprint bit is above the low 20";
    EXPECT_TRUE(in.IsAnyKeyHold());
    EXPECT_EQ(in.GetHoldDirection(), 4);
    EXPECT_EQ(in.GetDegree(), 16384) << "no stored angle: the held direction's";
    in.SetDegree(20000);
    EXPECT_EQ(in.GetDegree(), 19456);
    keys.held = 0;
    EXPECT_EQ(in.GetDegree(), -1);

    keys.held = kRight;
    in.UpdateHoldDirection(33);
    EXPECT_EQ(in.GetHoldTime(), 0);
    in.UpdateHoldDirection(33);
    in.UpdateHoldDirection(33);
    EXPECT_EQ(in.GetHoldTime(), 66);
    keys.held = kDown;
    in.UpdateHoldDirection(33);
    EXPECT_EQ(in.GetHoldTime(), 0);
    keys.held = 0;
    in.UpdateHoldDirection(33);
    EXPECT_EQ(in.GetHoldTime(), 0);

    keys.action = 0x800;
    keys.dir = 4;
    in.ClearCache(1, 0);
    EXPECT_EQ(in.GetActionCache(), -1);
    EXPECT_EQ(in.GetDirectionCache(), 4);
    EXPECT_EQ(keys.clears, 1);
    in.SetKeySource(nullptr);
    EXPECT_TRUE(in.IsKeyHold(KEY_A));
}

class HumanControlTest : public BallStateFixture {
protected:
    void SetUp() override {
        BallStateFixture::SetUp();
        input.SetKeySource(&keys);
        for (int t = 0; t < 2; ++t)
            for (int s = 1; s < CTeam::kPlayers; ++s) {
                CPlayer& q = Player(t, s);
                q.m_nWalkSpeed = 200;
                q.m_nStepSpeed = 150;
                q.m_nRunSpeed = 500;
                q.m_nFastSpeed = 700;
                q.m_nFastBallSpeed = 650;
                q.m_nBackPercent = 50;
                q.m_vPos = M3DXVector3(-60000 + 5000 * s, 0, t == 0 ? 40000 : -40000);
            }
    }
    // Home slot 9 under controller and InputHandle at pos facing dir.
    CPlayer& Human(const M3DXVector3& pos, int dir) {
        CPlayer& p = Player(0, 9);
        p.m_vPos = pos;
        p.SetRotation(dir * 4096);
        p.SetInputRaw(&input);
        p.SetControl(CPlayer::kControlHuman);
        p.SetState(PS_WAIT, nullptr);
        p.SetCommand(PC_INPUT_HANDLE, nullptr);
        return p;
    }
    // The ball loose at b; his distance and direction to it.
    void LooseBall(CPlayer& p, const M3DXVector3& b) {
        Ball().PutDownFootball(b.x, b.z);
        Status().ballOwner = nullptr;
        Aim(p);
    }
    static void Aim(CPlayer& p) {
        const M3DXVector3 b = p.GetBall()->GetPosition();
        p.m_nDistToBall = M3DXVector3(b.x - p.m_vPos.x, 0, b.z - p.m_vPos.z).Length();
        p.m_nAngleToBall = CVectorHelper::DegreeFromCoordinate(b.x - p.m_vPos.x, b.z - p.m_vPos.z);
        p.m_nDirToBall = static_cast<int16_t>(CVectorHelper::DirFromDegree(p.m_nAngleToBall));
    }
    // One tick of the player: the hold clock, his state, his command.
    void Tick(CPlayer& p) {
        Aim(p);
        p.UpdatePlayerAI();
    }
    CPlayerState_RunOn& RunOn(CPlayer& p) { return static_cast<CPlayerState_RunOn&>(*p.GetPlayerState(PS_RUN_ON)); }
    CPlayerCmd_Press& Press(CPlayer& p) { return static_cast<CPlayerCmd_Press&>(*p.GetPlayerCommand(PC_PRESS)); }

    CInput input;
    CScriptedKeys keys;
};

// A carrier's new direction counts only after "Hold Dir Delay" (90 ms); then it starts his dribble in
// the same tick. Without the ball the pad acts at once.
TEST_F(HumanControlTest, HoldDirDelayFiltersACarriersShortTaps) {
    CPlayer& p = Carrier(0, 9, M3DXVector3(0, 0, 0), 4, M3DXVector3(500, 0, 0));
    Human(p.m_vPos, 4);
    Status().ballOwner = &p;
    keys.held = kRight;
    const int ms = p.GetTimeFrameMs();
    int ticks = 0;
    while (p.GetStateId() != PS_RUN_TO_WITH_BALL && ticks < 20) {
        Tick(p);
        ++ticks;
    }
    EXPECT_EQ(p.GetStateId(), PS_RUN_TO_WITH_BALL);
    EXPECT_GE((ticks - 1) * ms, 90) << "the direction counted before the delay";
    EXPECT_LT((ticks - 2) * ms, 90) << "the direction counted only after the delay had long passed";

    CPlayer& free = Human(M3DXVector3(-20000, 0, 0), 4);
    LooseBall(free, M3DXVector3(-40000, 0, 30000));
    keys.held = kDown;
    Tick(free);
    EXPECT_EQ(free.GetStateId(), PS_TURN_ON) << "a player without the ball turns at the first tick";
}

TEST_F(HumanControlTest, ACarrierWhoseBallRanAwayLosesIt) {
    CPlayer& p = Carrier(0, 9, M3DXVector3(0, 0, 0), 4, M3DXVector3(8001, 0, 0));
    Human(p.m_vPos, 4);
    Status().ballOwner = &p;
    Tick(p);
    EXPECT_EQ(Status().ballOwner, nullptr);
}

// Without the ball: B presses an opposing carrier on his slot or chases a loose ball; A alone slides
// only while an opponent holds the ball; keys the match does not name do nothing.
TEST_F(HumanControlTest, ButtonsWithoutTheBall) {
    struct Case {
        const char* name;
        bool opponentHolds;
        unsigned held, pressed;
        int command;
    };
    const Case cases[] = {
        {"B on a carrier", true, KEY_B_STILL, 0, PC_PRESS},
        {"B across on a carrier", true, KEY_B_ACROSS, 0, PC_PRESS},
        {"B on a loose ball", false, KEY_B_TAP, 0, PC_GET_BALL},
        {"A on a carrier", true, KEY_A, KEY_A, PC_SLIDE_TACKLE},
        {"A with B on a carrier", true, KEY_A | KEY_B_STILL, KEY_A, PC_PRESS},
        {"A on a loose ball", false, KEY_A, KEY_A, PC_INPUT_HANDLE},
        {"unnamed bits", true, 0x02000000, 0x02000000, PC_INPUT_HANDLE},
    };
    for (const Case& c : cases) {
        CPlayer& p = Human(M3DXVector3(-3000, 0, 0), 4);
        if (c.opponentHolds) {
            CPlayer& h = Carrier(1, 7, M3DXVector3(0, 0, 0), 12, M3DXVector3(-400, 0, 0));
            h.SetBallContact(nullptr);
        } else {
            LooseBall(p, M3DXVector3(0, 0, 0));
        }
        keys.held = c.held;
        keys.pressed = c.pressed;
        Tick(p);
        EXPECT_EQ(p.GetCommandId(), c.command) << c.name;
        if (c.command == PC_PRESS) {
            EXPECT_EQ(Press(p).GetTargetIndex(), 7) << c.name;
        }
    }
}

// Goal-side of a loose ball (within 45 degrees of its line to his goal) with the pad far off his run and
// no sprint, he runs straight at the ball; with the sprint held he turns to the pad instead.
TEST_F(HumanControlTest, GoalSideOfALooseBallHeRunsAtIt) {
    for (bool sprint : {false, true}) {
        // Home defends -x: he stands between the ball and his goal, facing the ball (+x).
        CPlayer& p = Human(M3DXVector3(-10000, 0, 0), 4);
        LooseBall(p, M3DXVector3(0, 0, 0));
        keys.held = kDown | (sprint ? KEY_SPRINT : 0u);
        Tick(p);
        if (!sprint) {
            ASSERT_EQ(p.GetStateId(), PS_RUN_ON);
            EXPECT_EQ(p.GetDir(), 4);
            EXPECT_GT(p.GetVelocity().x, 0);
            EXPECT_EQ(p.GetVelocity().z, 0);
        } else {
            EXPECT_EQ(p.GetStateId(), PS_TURN_ON);
        }
    }
}

// Pad in his facing: RunOn, at sprint behaviour with the sprint key (starting at run speed).
TEST_F(HumanControlTest, RunsAndSprintsWithThePad) {
    for (bool sprint : {false, true}) {
        CPlayer& p = Human(M3DXVector3(-20000, 0, 0), 8);
        LooseBall(p, M3DXVector3(-20000, 0, 30000));
        keys.held = kDown | (sprint ? KEY_SPRINT : 0u);
        Tick(p);
        ASSERT_EQ(p.GetStateId(), PS_RUN_ON) << sprint;
        EXPECT_EQ(p.GetBehavior(), sprint ? CPlayerState_RunOn::kSprint : CPlayerState_RunOn::kRun);
        EXPECT_EQ(p.GetCommandId(), PC_INPUT_HANDLE);
    }
}

// Letting go of the pad while facing the ball: he carries on for "Release B Delay Frame" x 50 ms, then
// stands.
TEST_F(HumanControlTest, ReleasingThePadCarriesOnThenStands) {
    CPlayer& p = Human(M3DXVector3(-20000, 0, 0), 8);
    LooseBall(p, M3DXVector3(-20000, 0, 30000));
    keys.held = kDown;
    Tick(p);
    ASSERT_EQ(p.GetStateId(), PS_RUN_ON);
    keys.held = 0;
    const int limit = VarsManager::m_Vars[CPlayerCmd_InputHandle::kReleaseDelayVar].value * 50;
    const int ms = p.GetTimeFrameMs();
    int carried = 0;
    for (int i = 0; i < 100 && p.GetStateId() != PS_WAIT; ++i) {
        Tick(p);
        if (p.GetStateId() == PS_RUN_ON)
            carried += ms;
    }
    EXPECT_EQ(p.GetStateId(), PS_WAIT);
    EXPECT_GE(carried + ms, limit);
    EXPECT_LE(carried, limit + ms);
}

// While play is stopped (match state 18, or any stop at placement step 2 or less) he only stands; an
// unbound controller hands him back to his default command without a crash.
TEST_F(HumanControlTest, StandsWhenPlayIsStoppedAndLetsGoWithoutAController) {
    CPlayer& p = Human(M3DXVector3(-20000, 0, 0), 8);
    LooseBall(p, M3DXVector3(-20000, 0, 30000));
    keys.held = kDown | KEY_B_STILL;
    for (int ms : {MS_DECISION, MS_THROWIN}) {
        Status().matchState = ms;
        Status().placementState = 2;
        p.SetState(PS_RUN_ON, nullptr);
        Tick(p);
        EXPECT_EQ(p.GetStateId(), PS_WAIT) << ms;
        EXPECT_EQ(p.GetCommandId(), PC_INPUT_HANDLE) << ms;
    }
    Status().matchState = MS_PLAY;
    p.SetInputRaw(nullptr);
    p.SetControl(CPlayer::kControlCpu);
    Tick(p);
    EXPECT_EQ(p.GetCommandId(), PC_WAIT);
}

// RunOn by the pad's offset from his facing (dir 4): forward runs, side steps at step speed, backward
// runs at a share of walking speed under InputHandle, of running speed otherwise.
TEST_F(HumanControlTest, RunOnBehaviourBySectorOffset) {
    struct Case {
        int dir;
        int command;
        int behavior, speed;
    };
    const Case cases[] = {
        {4, PC_INPUT_HANDLE, 2, 500}, {6, PC_INPUT_HANDLE, 2, 500},   {7, PC_INPUT_HANDLE, 12, 150},
        {10, PC_INPUT_HANDLE, 12, 150}, {1, PC_INPUT_HANDLE, 11, 150}, {11, PC_INPUT_HANDLE, 14, 100},
        {12, PC_INPUT_HANDLE, 14, 100}, {12, PC_WAIT, 15, 250},
    };
    for (const Case& c : cases) {
        CPlayer& p = Player(0, 5);
        p.m_vPos = M3DXVector3(0, 0, 0);
        p.SetRotation(4 * 4096);
        p.SetCommand(c.command, nullptr);
        _State_Param_RunOn r{};
        r.iDir = c.dir;
        Orders::SetState<PS_RUN_ON>(p, r);
        EXPECT_EQ(p.GetBehavior(), c.behavior) << c.dir;
        EXPECT_EQ(p.GetSpeed(), c.speed) << c.dir;
        if (c.behavior == 11 || c.behavior == 12) {
            EXPECT_EQ(p.GetDir(), 4) << "a side step keeps the facing";
        }
    }
}

// A sprint starts at run speed; a computer player of a side without human input never sprints at
// difficulty 0 or 1, at 2 he does.
TEST_F(HumanControlTest, RunOnSprintStartAndComputerDifficulty) {
    struct Case {
        int difficulty;
        bool human;
        int behavior;
    };
    const Case cases[] = {{0, false, 2}, {1, false, 2}, {2, false, 3}, {0, true, 3}};
    for (const Case& c : cases) {
        device->GetNewMatchInfo().difficulty = c.difficulty;
        CPlayer& p = Player(1, 5);
        p.SetInputRaw(c.human ? &input : nullptr);
        p.m_vPos = M3DXVector3(0, 0, 0);
        p.SetRotation(4 * 4096);
        _State_Param_RunOn r{};
        r.iDir = 4;
        r.bSprint = 1;
        Orders::SetState<PS_RUN_ON>(p, r);
        EXPECT_EQ(p.GetBehavior(), c.behavior) << c.difficulty << c.human;
        EXPECT_LE(p.GetVelocity().Length(), p.m_nRunSpeed) << c.difficulty;
    }
}

// The career hero starting a sprint asks for the ball while the person touches the screen's blank area,
// with a team-mate on the ball near him: one gesture when the ball lies in the pitch's directions 5 to
// 11 from him, the other elsewhere. Otherwise he sprints.
TEST_F(HumanControlTest, TheCareerHeroAsksForTheBallAtATouchOfTheBlankArea) {
    CPlayer& mate = Player(0, 5);
    CPlayer& opponent = Player(1, 5);
    constexpr int kAhead = CPlayerState_RunOn::kAskBall, kAcross = CPlayerState_RunOn::kAskBallSide;
    constexpr int kSprint = CPlayerState_RunOn::kSprint;
    const struct Row {
        const char* what;
        int career, heroSlot;
        bool blank;
        CPlayer* owner;
        int ballDir, ballDistance;
        int behaviour;
    } rows[] = {
        {"the ball ahead", 1, 9, true, &mate, 4, 20000, kAhead},
        {"the ball across", 1, 9, true, &mate, 8, 20000, kAcross},
        {"the ball behind", 1, 9, true, &mate, 12, 20000, kAhead},
        {"no touch", 1, 9, false, &mate, 4, 20000, kSprint},
        {"not a career match", 0, 9, true, &mate, 4, 20000, kSprint},
        {"the hero off the pitch", 2, 9, true, &mate, 4, 20000, kSprint},
        {"another footballer is the hero", 1, 7, true, &mate, 4, 20000, kSprint},
        {"an opponent on the ball", 1, 9, true, &opponent, 4, 20000, kSprint},
        {"nobody on the ball", 1, 9, true, nullptr, 4, 20000, kSprint},
        {"too far from the ball", 1, 9, true, &mate, 4, CPlayerState_RunOn::kAskBallReach + 2560, kSprint},
    };
    for (const Row& r : rows) {
        CPlayer& hero = Human(M3DXVector3(0, 0, 0), 4);
        device->GetNewMatchInfo().careerStatus = r.career;
        device->GetNewMatchInfo().heroMatchIndex = static_cast<int16_t>(r.heroSlot);
        keys.blank = r.blank;
        const M3DXVector3 ball = CVectorHelper::Vec3FromDirAndLen(r.ballDistance, r.ballDir);
        Ball().PutDownFootball(ball.x, ball.z);
        if (r.owner)
            r.owner->m_vPos = ball;
        Status().ballOwner = r.owner;
        Aim(hero);
        _State_Param_RunOn run{};
        run.iDir = 4;
        run.bSprint = 1;
        Orders::SetState<PS_RUN_ON>(hero, run);
        EXPECT_EQ(hero.GetBehavior(), r.behaviour) << r.what;
    }
    device->GetNewMatchInfo().careerStatus = 0;
    keys.blank = false;
    Status().ballOwner = nullptr;
}

// Where a runner may stand: the pitch's outer limits, 22400 from the ball at an opponents' set piece,
// his side of x = +-92160 at a penalty; on the ball's line he stops dead at the line's start.
TEST_F(HumanControlTest, RunOnKeepsHimWhereHeMayStand) {
    CPlayer& p = Player(0, 5);
    _State_Param_RunOn r{};
    r.iDir = 4;
    p.SetRotation(4 * 4096);
    p.m_vPos = M3DXVector3(150000, 0, -100000);
    Orders::SetState<PS_RUN_ON>(p, r);
    EXPECT_EQ(p.m_vPos.x, CPlayerState_RunOn::kLimitX);
    EXPECT_EQ(p.m_vPos.z, -CPlayerState_RunOn::kLimitZ);

    Status().matchState = MS_FREEKICK;
    Status().placementState = 3;
    Status().ballOwner = &Player(1, 6);
    Ball().PutDownFootball(0, 0);
    p.m_vPos = M3DXVector3(10000, 0, 0);
    p.m_nDistToBall = 10000;
    Orders::SetState<PS_RUN_ON>(p, r);
    EXPECT_EQ(p.m_vPos.x, CPlayerState_RunOn::kSetPieceDistance);
    EXPECT_EQ(p.m_vPos.z, 0);

    Status().matchState = MS_PENALTY;
    Status().prevPlacementState = 3;
    Status().ballOwner = nullptr;
    Ball().PutDownFootball(103936, 0);
    p.m_vPos = M3DXVector3(100000, 0, 0);
    p.m_nDistToBall = 40000;
    p.SetState(PS_RUN_ON, &r);
    p.GetCurrentState()->Update();
    EXPECT_EQ(p.m_vPos.x, CPlayerState_RunOn::kPenaltyAreaX);

    Status().matchState = MS_PLAY;
    r.bOnBallLine = 1;
    r.vLineA = M3DXVector3(20000, 0, 0);
    r.vLineB = M3DXVector3(60000, 0, 0);
    p.m_vPos = M3DXVector3(10000, 0, 0);
    p.SetState(PS_RUN_ON, &r);
    EXPECT_EQ(p.GetStateId(), PS_WAIT);
    EXPECT_EQ(p.GetSpeed(), 0);
}

// Inertia's push: 8500 above run speed, else 5500; none while a kick is being charged or for a player
// who does not hold the ball (his first update then ends in Wait).
TEST_F(HumanControlTest, InertiaPushesTheBallOnce) {
    struct Case {
        const char* name;
        int speed;
        bool charging, holder;
        int push;
    };
    const Case cases[] = {{"fast", 600, false, true, 8500},
                          {"slow", 400, false, true, 5500},
                          {"charging", 600, true, true, 0},
                          {"not the holder", 600, false, false, 0}};
    for (const Case& c : cases) {
        CPlayer& p = Carrier(0, 9, M3DXVector3(0, 0, 0), 4, M3DXVector3(500, 0, 0));
        p.SetInputRaw(&input);
        input.m_bGaugeCharging = c.charging ? 1 : 0;
        if (!c.holder)
            Status().ballOwner = nullptr;
        p.m_nSpeed = c.speed;
        p.SetState(PS_INERTIA, nullptr);
        M3DXVector3 dest = Ball().GetPosition();
        int frame = 0;
        Ball().GetBallCurrentDest(&dest, &frame);
        if (c.push) {
            // The rebound rolls a little past the point it is sent to.
            EXPECT_EQ(Ball().GetBallState(), FBS_REFLECT) << c.name;
            EXPECT_GE(dest.x, c.push) << c.name;
            EXPECT_LT(dest.x, c.push + c.push / 10) << c.name;
        } else {
            EXPECT_EQ(dest.x, 500) << c.name;
        }
        if (!c.holder) {
            EXPECT_EQ(p.GetSpeed(), c.speed) << c.name;
            p.GetCurrentState()->Update();
            EXPECT_EQ(p.GetStateId(), PS_WAIT) << c.name;
        }
    }
    input.m_bGaugeCharging = 0;
}

// Each Inertia tick: within 1000 of the ball he stands 1000 behind it, still; the pad in his facing
// with the ball within 1799 dribbles on; once he no longer holds the ball he waits.
TEST_F(HumanControlTest, InertiaFollowsTheBall) {
    CPlayer& p = Carrier(0, 9, M3DXVector3(0, 0, 0), 4, M3DXVector3(500, 0, 0));
    p.SetInputRaw(&input);
    p.SetState(PS_INERTIA, nullptr);
    Ball().PutDownFootball(800, 0);
    p.m_nDistToBall = 800;
    p.GetCurrentState()->Update();
    EXPECT_EQ(p.GetVelocity().Length(), 0);
    EXPECT_EQ(p.m_vPos.x, -200);

    keys.held = kRight;
    p.m_nDistToBall = 1500;
    p.GetCurrentState()->Update();
    EXPECT_EQ(p.GetStateId(), PS_RUN_TO_WITH_BALL);

    keys.held = 0;
    p.SetState(PS_INERTIA, nullptr);
    Status().ballOwner = nullptr;
    p.GetCurrentState()->Update();
    EXPECT_EQ(p.GetStateId(), PS_WAIT);
}

// The press: a computer presser draws once per command whether he slides; never at difficulty 0;
// the probability comes from his tactic (10, 25, 50 as the table defaults; 100 each in a match).
TEST_F(HumanControlTest, PressSlideDecision) {
    CPlayer& p = Player(1, 6);
    // The table's own defaults; a match's difficulty switch sets all three to 100.
    VarsManager::m_Vars[401].value = 10;
    VarsManager::m_Vars[402].value = 25;
    VarsManager::m_Vars[403].value = 50;
    for (int tactic = 0; tactic < 4; ++tactic) {
        p.SetPlayerTactic(9, tactic + 1);
        const int expected[] = {10, 25, 50, 0};
        EXPECT_EQ(Press(p).getTacklingProbability(), expected[tactic]) << tactic;
    }
    p.SetPlayerTactic(9, 3);
    // The match's difficulty table: within 1000-4770, every draw below 100 slides.
    VarsManager::m_Vars[398].value = 1000;
    VarsManager::m_Vars[399].value = 4770;
    VarsManager::m_Vars[400].value = 6;
    for (int v : {401, 402, 403})
        VarsManager::m_Vars[v].value = 100;
    // The draw is 0-100: one value in 101 (100) does not slide, so the draws start from a known seed.
    srand(1);
    // (difficulty, a human plays on the carrier's side, slides): at the easiest level no computer
    // presser slides, whoever carries the ball.
    struct Case {
        int difficulty;
        bool human;
        bool slides;
    } cases[] = {{0, true, false}, {0, false, false}, {1, true, true}, {1, false, true}};
    for (const Case& c : cases) {
        const int difficulty = c.difficulty;
        device->GetNewMatchInfo().difficulty = difficulty;
        Player(0, 2).SetInputRaw(c.human ? &input : nullptr);
        if (CPlayerState* state = p.GetCurrentState())
            state->SetComplete(true);
        p.SetState(PS_WAIT, nullptr);
        // Alongside the carrier, nearer the ball than the carrier is to him, heading the same way.
        CPlayer& h = Carrier(0, 9, M3DXVector3(0, 0, 0), 4, M3DXVector3(400, 0, 0));
        h.SetBallContact(nullptr);
        h.SetState(PS_WAIT, nullptr);
        p.m_vPos = M3DXVector3(2000, 0, 2000);
        p.SetRotation(4 * 4096);
        p.m_nDistToBall = 2561;
        h.m_nDistToBall = 400;
        p.SetCommand(PC_PRESS, nullptr);
        ASSERT_EQ(p.GetCommandId(), PC_PRESS);
        p.GetCurrentCommand()->UpdateCommand();
        EXPECT_EQ(p.GetCommandId(), c.slides ? PC_SLIDE_TACKLE : PC_PRESS) << difficulty << c.human;
        p.CancelCurrentCommand();
    }
    Player(0, 2).SetInputRaw(nullptr);
    VarsManager::resetAllVars();
}

// A new go point under 1200 from the presser leaves his run's point; a press without a holder completes
// at once; the press completes in the tick the carrier loses the ball; a human far from the ball
// without B goes back to InputHandle at once.
TEST_F(HumanControlTest, PressKeepsCourseEndsAndHandsBack) {
    CPlayer& h = Carrier(0, 9, M3DXVector3(0, 0, 0), 12, M3DXVector3(-400, 0, 0));
    h.SetBallContact(nullptr);
    CPlayer& p = Player(1, 6);
    p.m_vPos = M3DXVector3(-900, 0, 300);
    p.m_vMoveTarget = M3DXVector3(-5000, 0, 5000);
    p.m_nDistToBall = 600;
    Status().possessionTicks = 100;
    p.SetCommand(PC_PRESS, nullptr);
    ASSERT_EQ(p.GetCommandId(), PC_PRESS);
    const M3DXVector3 go = Press(p).GetGoDest();
    if (M3DXVector3(go.x - p.m_vPos.x, 0, go.z - p.m_vPos.z).Length() < CPlayerCmd_Press::kKeepCourse)
        ADD_FAILURE() << "a go point nearer than 1200 was taken";

    Status().ballOwner = nullptr;
    p.GetCurrentCommand()->UpdateCommand();
    EXPECT_TRUE(Press(p).IsComplete());
    EXPECT_EQ(Press(p).GetStep(), CPlayerCmd_Press::kStepDone);
    p.SetCommand(PC_PRESS, nullptr);
    EXPECT_TRUE(Press(p).IsComplete());

    CPlayer& human = Human(M3DXVector3(-20000, 0, 0), 4);
    Status().ballOwner = &Player(1, 7);
    human.m_nDistToBall = 20000;
    keys.held = 0;
    human.SetCommand(PC_PRESS, nullptr);
    EXPECT_EQ(human.GetCommandId(), PC_INPUT_HANDLE);
}

// A computer presser coming from behind the carrier: while he is in a shoulder duel with him he goes
// straight at him (4096 towards him), for at most 32 ticks; without the duel, or after them, he runs
// round the carrier to get in front of him.
TEST_F(HumanControlTest, APresserInAShoulderDuelFromBehindGoesStraightAtTheCarrierForAtMost32Ticks) {
    CPlayer& h = Carrier(0, 9, M3DXVector3(0, 0, 0), 4, M3DXVector3(400, 0, 0));
    h.SetBallContact(nullptr);
    h.m_vVelocity = M3DXVector3(300, 0, 0);
    Aim(h);
    CPlayer& p = Player(1, 6);
    Status().possessionTicks = 100;
    for (int role : {0, 4}) { // 4: the defender's side of a shoulder duel
        SCOPED_TRACE(role);
        p.m_vPos = M3DXVector3(-1200, 0, 0);
        p.SetRotation(4 * 4096);
        Aim(p);
        p.m_nShoveRole = role;
        p.SetCommand(PC_PRESS, nullptr);
        ASSERT_EQ(p.GetCommandId(), PC_PRESS);
        CPlayerCmd_Press& cmd = Press(p);
        for (int tick = 2; tick <= CPlayerCmd_Press::kMaxChaseTicks + 2; ++tick) {
            cmd.UpdateGoDest(false, false);
            const M3DXVector3 go = cmd.GetGoDest();
            const bool straight = role != 0 && cmd.GetChaseTicks() <= CPlayerCmd_Press::kMaxChaseTicks;
            if (straight) {
                EXPECT_EQ(go.z, 0) << "tick " << tick;
                EXPECT_NEAR(go.x, -1200 + 4096, 2) << "tick " << tick;
            } else {
                EXPECT_GT(std::abs(go.z), 500) << "round the carrier, tick " << tick;
            }
        }
        EXPECT_EQ(cmd.GetChaseTicks(), CPlayerCmd_Press::kMaxChaseTicks + 2);
        p.CancelCurrentCommand();
    }
    p.m_nShoveRole = 0;
}

// A carrier who has got past his presser: the presser takes the goal-side point on the ball's line to
// the goal (13/15 of his 8400 from the ball, ahead of it) while his side has no assistant presser, or
// when he is the assistant himself; with an assistant already in the press pool, the main presser
// chases the carrier instead and leaves the goal side to the assistant.
TEST_F(HumanControlTest, ThePressersGoalSidePointIsLeftToTheAssistantWhenThereIsOne) {
    // x along the carrier's attack: sg = +1 when his side attacks +x.
    const int sg = Player(0, 9).AttackDirection() ? 1 : -1;
    CPlayer& h = Carrier(0, 9, M3DXVector3(0, 0, 0), sg > 0 ? 4 : 12, M3DXVector3(400 * sg, 0, 0));
    h.SetBallContact(nullptr);
    h.m_vVelocity = M3DXVector3(300 * sg, 0, 0);
    Ball().SetBallState(FBS_DRIBBLE);
    Aim(h);
    CPlayer& p = Player(1, 6);
    Status().possessionTicks = 100;
    CPressPool& pool = *teams->GetTeam(1).GetPressPool();
    struct Case {
        const char* name;
        bool assistantInPool;
        bool isAssistant;
        bool goalSide;
    } cases[] = {{"no assistant", false, false, true},
                 {"an assistant presses too", true, false, false},
                 {"he is the assistant", false, true, true}};
    for (const Case& c : cases) {
        pool.Clean();
        if (c.assistantInPool) {
            ASSERT_EQ(pool.AddPress(6, PRESS_MAIN), 1) << c.name;
            ASSERT_EQ(pool.AddPress(7, PRESS_ASSIST), 1) << c.name;
        }
        p.m_vPos = M3DXVector3(-8000 * sg, 0, 0);
        p.SetRotation((sg > 0 ? 4 : 12) * 4096);
        Aim(p);
        _Cmd_Param_Press param{};
        param.bFlag = c.isAssistant ? 1 : 0;
        param.iPartnerIndex = -1;
        Orders::SetCommand<PC_PRESS>(p, param);
        ASSERT_EQ(p.GetCommandId(), PC_PRESS) << c.name;
        const int ahead = Press(p).GetGoDest().x * sg;
        if (c.goalSide)
            EXPECT_NEAR(ahead, 400 + 8400 * 13 / 15, 2) << c.name;
        else
            EXPECT_LT(ahead, 5000) << c.name;
        p.CancelCurrentCommand();
    }
    pool.Clean();
    Ball().SetBallState(FBS_REST);
}

// Just after a person's carrier has turned or changed pace, a presser already under way runs straight
// on, 4096 ahead of him; a mark made before the carrier has held the ball for the direction delay and a
// frame more is wiped (it does not count then, nor later in the possession), and a presser who has no go
// point yet does not run straight on.
TEST_F(HumanControlTest, APresserRunsStraightOnWhileTheCarriersTurnOrPaceChangeIsMarked) {
    struct Case {
        const char* name;
        int dirMark, speedMark;
        float held;
        bool straight;
    } const cases[] = {
        {"turn marked", 1, 0, 100.0f, true},
        {"pace change marked", 0, 2, 100.0f, true},
        {"nothing marked", 0, 0, 100.0f, false},
        {"marked too early in the possession", 1, 1, 12.5f, false},
    };
    // The direction delay: 12 frames.
    VarsManager::m_Vars[CPlayerCmd_Press::kCpuDirectionDelayVar].value = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayer& h = Carrier(0, 9, M3DXVector3(0, 0, 0), 4, M3DXVector3(400, 0, 0));
        h.SetBallContact(nullptr);
        CPlayer& p = Player(1, 6);
        p.m_vPos = M3DXVector3(12000, 0, 6000);
        p.SetRotation(12 * 4096);
        p.m_nDistToBall = 12800;
        h.m_nDistToBall = 400;
        Status().possessionTicks = 100.0f;
        Status().dirDelayState = Status().speedDelayState = 0;
        p.SetState(PS_WAIT, nullptr);
        p.SetCommand(PC_PRESS, nullptr);
        ASSERT_EQ(p.GetCommandId(), PC_PRESS);
        const M3DXVector3 unmarked = Press(p).GetGoDest();
        Status().possessionTicks = c.held;
        Status().dirDelayState = c.dirMark;
        Status().speedDelayState = c.speedMark;
        Press(p).UpdateGoDest(false, false);
        const M3DXVector3 go = Press(p).GetGoDest();
        const M3DXVector3 ahead = p.m_vPos + CVectorHelper::Vec3FromDirAndLen(4096, 12);
        EXPECT_EQ(go.x == ahead.x && go.z == ahead.z, c.straight) << go.x << "," << go.z;
        if (!c.straight) {
            EXPECT_TRUE(go.x == unmarked.x && go.z == unmarked.z) << go.x << "," << go.z;
        }
        const bool early = c.held < 13.0f;
        EXPECT_EQ(Status().dirDelayState, early ? 0 : c.dirMark);
        EXPECT_EQ(Status().speedDelayState, early ? 0 : c.speedMark);
        // Later in the same possession a wiped mark still does not count.
        Status().possessionTicks = 100.0f;
        Press(p).UpdateGoDest(false, false);
        const M3DXVector3 later = Press(p).GetGoDest();
        EXPECT_EQ(later.x == ahead.x && later.z == ahead.z, c.straight) << later.x << "," << later.z;
        p.CancelCurrentCommand();
    }
    Status().dirDelayState = Status().speedDelayState = 0;
    VarsManager::resetAllVars();
}

// A computer presser holds his place until the carrier has had the ball for the direction delay of the
// presser's own side: the level's 12 frames on the computer's side, none on the side a person plays (his
// team-mates press at once).
TEST_F(HumanControlTest, APresserWaitsForTheCarrierAsLongAsHisOwnSidesDirectionDelay) {
    VarsManager::m_Vars[CPlayerCmd_Press::kCpuDirectionDelayVar].value = 12;
    Human(M3DXVector3(-40000, 0, 30000), 4); // a person plays side 0
    struct Case {
        const char* name;
        int presserSide;
        bool waits;
    } const cases[] = {{"the computer's side", 1, true}, {"the person's side", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayer& h = Carrier(1 - c.presserSide, 7, M3DXVector3(0, 0, 0), 4, M3DXVector3(400, 0, 0));
        h.SetBallContact(nullptr);
        CPlayer& p = Player(c.presserSide, 6);
        p.m_vPos = M3DXVector3(12000, 0, 6000);
        p.SetRotation(12 * 4096);
        Aim(p);
        Status().possessionTicks = 5.0f;
        p.SetState(PS_WAIT, nullptr);
        p.SetCommand(PC_PRESS, nullptr);
        ASSERT_EQ(p.GetCommandId(), PC_PRESS);
        const M3DXVector3 go = Press(p).GetGoDest();
        EXPECT_EQ(go.x == p.m_vPos.x && go.z == p.m_vPos.z, c.waits) << go.x << "," << go.z;
        p.CancelCurrentCommand();
    }
    VarsManager::resetAllVars();
}

// The career hero presses only while he touches a key: with none pressed or held his press ends; in
// another match, or with a key held, it goes on.
TEST_F(HumanControlTest, TheCareerHerosPressEndsWhenHeLetsGoOfEveryKey) {
    struct Case {
        const char* name;
        int career;
        unsigned held;
        bool ends;
    } const cases[] = {
        {"career hero, no key", 1, 0, true},
        {"career hero holding B", 1, KEY_B_STILL, false},
        {"an ordinary match, no key", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayer& h = Carrier(1, 7, M3DXVector3(0, 0, 0), 4, M3DXVector3(400, 0, 0));
        h.SetBallContact(nullptr);
        h.m_nDistToBall = 400;
        // Close to the carrier, on his line to the ball, heading his way (no tackle comes of it).
        CPlayer& p = Human(M3DXVector3(200, 0, 300), 4);
        p.m_nDistToBall = 360;
        Status().possessionTicks = 100.0f;
        device->GetNewMatchInfo().careerStatus = c.career;
        keys.Clear();
        keys.held = KEY_B_STILL;
        p.SetCommand(PC_PRESS, nullptr);
        ASSERT_EQ(p.GetCommandId(), PC_PRESS);
        keys.held = c.held;
        p.GetCurrentCommand()->UpdateCommand();
        EXPECT_EQ(Press(p).IsComplete(), c.ends);
        p.CancelCurrentCommand();
    }
    device->GetNewMatchInfo().careerStatus = 0;
    keys.Clear();
}

// The career hero's B does not send him after a ball he has just passed himself, nor after one his
// side's chaser is nearer to; a ball he only deflected last is his to chase; in an ordinary match B sends
// him after it.
TEST_F(HumanControlTest, TheCareerHeroLeavesHisOwnPassAndTheChasersBall) {
    struct Case {
        const char* name;
        int career;
        bool ownPass, ownTouch, nearerChaser;
        int command;
    } const cases[] = {
        {"his own pass", 1, true, false, false, PC_INPUT_HANDLE},
        {"his own deflection", 1, false, true, false, PC_GET_BALL},
        {"the chaser is nearer", 1, false, false, true, PC_INPUT_HANDLE},
        {"the chaser is farther", 1, false, false, false, PC_GET_BALL},
        {"an ordinary match", 0, true, true, true, PC_GET_BALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->GetNewMatchInfo().careerStatus = c.career;
        CPlayer& p = Human(M3DXVector3(-3000, 0, 0), 4);
        LooseBall(p, M3DXVector3(0, 0, 0));
        CPlayer& chaser = Player(0, 5);
        chaser.m_vPos = M3DXVector3(c.nearerChaser ? 1000 : 9000, 0, 0);
        chaser.m_nDistToBall = c.nearerChaser ? 1000 : 9000;
        Status().getBallChoice[0] = &chaser;
        Status().lastPasser = c.ownPass ? &p : nullptr;
        Status().lastToucher = c.ownTouch ? &p : nullptr;
        keys.Clear();
        keys.held = KEY_B_TAP;
        Tick(p);
        EXPECT_EQ(p.GetCommandId(), c.command);
        p.CancelCurrentCommand();
    }
    Status().getBallChoice[0] = nullptr;
    Status().lastPasser = nullptr;
    Status().lastToucher = nullptr;
    device->GetNewMatchInfo().careerStatus = 0;
    keys.Clear();
}
