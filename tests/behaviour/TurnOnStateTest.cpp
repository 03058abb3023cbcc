// The TurnOn state: quick-turn speeds, the choice of turning clip, the frame-count answer, the
// defending side's quick turns, the set-piece distance and the end facing its target.
#include "BehaviourFixture.h"

#include "match/Input.h"
#include "match/Team.h"

#include "engine/math/VectorHelper.h"

namespace {
constexpr int kTurnOnStateWalk = 200, kTurnOnStateJog = 300, kTurnOnStateRun = 500;
} // namespace

class TurnOnStateTest : public BehaviourFixture {
protected:
    // Player (0, 6) at the origin facing dir 4 with speed and behaviour given, the ball far away.
    CPlayer& Turner(int speed, int behavior) {
        CPlayer& p = Player(0, 6);
        SetSpeeds(p, kTurnOnStateWalk, 250, kTurnOnStateJog, kTurnOnStateRun, 800);
        p.m_vPos = p.m_vPrevPos = p.m_vMoveTarget = M3DXVector3(0, 0, 0);
        p.SetState(PS_WAIT, nullptr);
        p.SetRotation(4 * 4096);
        p.SetBehavior(behavior, 1);
        p.m_nSpeed = speed;
        p.m_fSpeed = static_cast<float>(speed);
        p.m_vVelocity = CVectorHelper::Vec3FromDirAndLen(speed, 4);
        p.m_nDistToBall = 100000;
        p.m_nAngleToBall = 4 * 4096;
        return p;
    }
    void Turn(CPlayer& p, int dir, int resume = 0, int runOn180 = 0) {
        _State_Param_TurnOn t{};
        t.iDir = dir;
        t.iResumeState = resume;
        t.bRunOn180 = static_cast<int8_t>(runOn180);
        Orders::SetState<PS_TURN_ON>(p, t);
    }
    CPlayerState_TurnOn& State(CPlayer& p) { return static_cast<CPlayerState_TurnOn&>(*p.GetPlayerState(PS_TURN_ON)); }
    void Defending(int state) { teams->GetTeam(0).m_duelState = static_cast<int16_t>(state); }
};

// In open play a defending side never plays a turn clip, so every size of turn is a quick one here.
// A left turn uses the signed step difference, so it keeps 4/5 of the run speed whatever its size.
TEST_F(TurnOnStateTest, QuickTurnSpeedsBySizeAndPace) {
    Defending(-1);
    struct Case {
        const char* name;
        int speed, behavior, dir, wantSpeed, wantBehavior;
    } const cases[] = {
        {"running, 2 right", 400, 2, 6, kTurnOnStateRun * 4 / 5, 2},
        {"running, 3 right halves the run", 400, 2, 7, kTurnOnStateRun / 2, 2},
        {"running, 5 right", 400, 2, 9, kTurnOnStateJog * 2, 2},
        {"running, 3 left keeps 4/5", 400, 2, 1, kTurnOnStateRun * 4 / 5, 2},
        {"running, 7 left keeps 4/5", 400, 2, 13, kTurnOnStateRun * 4 / 5, 2},
        {"sprinting, 2 right", 600, 3, 6, kTurnOnStateRun, 3},
        {"sprinting, 4 right", 600, 3, 8, kTurnOnStateRun * 4 / 5, 3},
        {"sprinting, 6 right walks", 600, 3, 10, kTurnOnStateWalk, 3},
        {"sprinting, 5 left", 600, 3, 15, kTurnOnStateRun, 3},
        {"standing still turns in place", 0, 0, 7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayer& p = Turner(c.speed, c.behavior);
        Turn(p, c.dir);
        ASSERT_EQ(p.GetStateId(), PS_TURN_ON);
        EXPECT_FALSE(State(p).IsAnimated());
        EXPECT_EQ(p.m_nSpeed, c.wantSpeed);
        EXPECT_EQ(p.GetBehavior(), c.wantBehavior);
        EXPECT_EQ(State(p).GetEndFrame(), std::abs(CVectorHelper::DirDiff(4, c.dir)));
        if (c.wantSpeed) {
            EXPECT_EQ(CVectorHelper::DirFromCoordinate(p.m_vVelocity.x, p.m_vVelocity.z), c.dir);
        }
    }
    Defending(0);
}

TEST_F(TurnOnStateTest, AnimatedTurnBehaviours) {
    struct Case {
        const char* name;
        int speed, behavior, dir, runOn180, want;
    } const cases[] = {
        {"4 right from a run", 400, 2, 8, 0, 19},
        {"4 left from a run", 400, 2, 0, 0, 18},
        {"4 right from a fast run", 600, 3, 8, 0, 21},
        {"5 left from a fast run", 600, 3, 15, 0, 20},
        {"turn about from a run", 400, 2, 12, 0, 23},
        {"6 left from a run", 400, 2, 14, 0, 22},
        {"turn about on the run", 400, 2, 10, 1, 27},
        {"7 left on the run", 400, 2, 13, 1, 26},
        {"no turn on the run while walking backward", 400, 15, 10, 1, 23},
        {"turn about from a fast run", 600, 3, 12, 0, 25},
        {"6 left from a fast run", 600, 3, 14, 0, 24},
        {"a side step counts 2 more: 4 right is a turn about", 400, 12, 8, 0, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayer& p = Turner(c.speed, c.behavior);
        Turn(p, c.dir, 0, c.runOn180);
        ASSERT_EQ(p.GetStateId(), PS_TURN_ON);
        EXPECT_TRUE(State(p).IsAnimated());
        EXPECT_EQ(p.GetBehavior(), c.want);
        // The scene's clips are ten frames long; 22, 23, 26 and 27 start at their key-frame first frame (0 here).
        EXPECT_EQ(State(p).GetEndFrame(), 10);
    }
}

TEST_F(TurnOnStateTest, TheDefendingSideInOpenPlayNeverPlaysATurnClip) {
    for (int state : {-1, 1}) {
        Defending(state);
        CPlayer& p = Turner(400, 2);
        Turn(p, 12);
        EXPECT_EQ(State(p).IsAnimated(), state == 1) << state;
    }
    Defending(0);
}

TEST_F(TurnOnStateTest, FrameCountAnswer) {
    CPlayer& p = Turner(400, 2);
    const CPlayerState_TurnOn& s = State(p);
    EXPECT_EQ(s.GetTurnOnAnimFrameCount(0, 0), 2);
    EXPECT_EQ(s.GetTurnOnAnimFrameCount(2, 0), 4);
    EXPECT_EQ(s.GetTurnOnAnimFrameCount(3, 0), 4);
    EXPECT_EQ(s.GetTurnOnAnimFrameCount(-6, 0), 4) << "the threshold takes the signed difference";
    const PLAYER_ACTION turn90 = GetPlayerActionFromBehavior(19);
    EXPECT_EQ(s.GetTurnOnAnimFrameCount(4, 0), static_cast<int>(p.GetAnimRealFrame(turn90, 10) + 0.99f));
}

TEST_F(TurnOnStateTest, TargetMinusOneFacesTheBallAndTheTurnEndsOnTarget) {
    CPlayer& p = Turner(400, 2);
    p.m_nDirToBall = 6;
    Turn(p, -1);
    EXPECT_EQ(State(p).GetTargetDir(), 6);
    int ticks = 0;
    while (p.GetStateId() == PS_TURN_ON && ticks < 50) {
        p.UpdateState();
        ++ticks;
    }
    EXPECT_EQ(p.GetStateId(), PS_WAIT);
    EXPECT_EQ(p.GetDir(), 6);
    EXPECT_EQ(p.GetFacing(), 6 * 4096);
    // A two-step quick turn lasts 100 ms of clip time (the clip's speed scales the ticks).
    EXPECT_GE(ticks, 2);
    EXPECT_LE(ticks, 4);
}

TEST_F(TurnOnStateTest, AWalkerTurningOneStepFacesAtOnce) {
    CPlayer& p = Turner(100, 1);
    Turn(p, 5);
    EXPECT_EQ(p.GetStateId(), PS_WAIT);
    EXPECT_EQ(p.GetDir(), 5);
    EXPECT_EQ(p.m_nSpeed, 0);
}

// At an opponent's set piece a turning player is set 22400 from the ball, inside the pitch's limits;
// at his own side's set piece he stays.
TEST_F(TurnOnStateTest, AtAnOpponentsSetPieceHeKeepsHisDistance) {
    struct Case {
        const char* name;
        M3DXVector3 ball, at, want;
        bool opponent;
    } const cases[] = {
        {"pushed straight back", {100000, 0, 0}, {110000, 0, 0}, {122400, 0, 0}, true},
        {"pushed out, then kept inside", {130000, 0, 80000}, {131000, 0, 80000}, {137728, 0, 80000}, true},
        {"his own side's free kick", {100000, 0, 0}, {110000, 0, 0}, {110000, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayer& p = Turner(0, 0);
        Ball().PutDownFootball(c.ball.x, c.ball.z);
        Status().matchState = MS_FREEKICK;
        Status().placementState = 2;
        Status().ballOwner = &Player(c.opponent ? 1 : 0, 9);
        p.m_vPos = c.at;
        Turn(p, 9);
        EXPECT_EQ(p.m_vPos.x, c.want.x);
        EXPECT_EQ(p.m_vPos.z, c.want.z);
        Status().ballOwner = nullptr;
        Status().matchState = MS_PLAY;
        Status().placementState = 0;
    }
}

// A person's turn that resumes no run ends as his pad says: running on along a pad within a sector of
// where the turn left him, a further turn to a pad farther off; with the pad let go he runs on out of a run
// and waits after standing. The computer's player waits.
TEST_F(TurnOnStateTest, APersonsTurnEndsInTheRunHisPadAsksFor) {
    Defending(-1);
    struct Case {
        const char* name;
        bool person;
        int keys;
        bool fromRun;
        int wantState, wantTurn;
    } const cases[] = {
        {"pad along the new facing runs on", true, KEY_DOWN, false, PS_RUN_ON, -1},
        {"pad two sectors off turns again", true, KEY_DOWN_RIGHT, false, PS_TURN_ON, 6},
        {"pad elsewhere turns again", true, KEY_LEFT, false, PS_TURN_ON, 12},
        {"pad let go after a run runs on", true, 0, true, PS_RUN_ON, -1},
        {"pad let go after standing waits", true, 0, false, PS_WAIT, -1},
        {"the computer waits", false, KEY_DOWN, true, PS_WAIT, -1},
    };
    CInput input;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayer& p = Turner(400, 2);
        p.SetCommand(PC_WAIT, nullptr);
        // The ball rests far off where Turner says it is, nobody's: there is nothing to go for.
        const M3DXVector3 far = CVectorHelper::Vec3FromDirAndLen(100000, 4);
        Ball().PutDownFootball(far.x, far.z);
        if (c.person) {
            p.SetInputRaw(&input);
            p.SetControl(CPlayer::kControlHuman);
            p.SetCommand(PC_INPUT_HANDLE, nullptr);
        } else {
            p.SetCommand(PC_WAIT, nullptr);
        }
        input.m_iKeyHold = c.keys;
        if (c.fromRun) {
            _State_Param_RunTo run{};
            run.vDest = CVectorHelper::Vec3FromDirAndLen(40000, 4);
            Orders::SetState<PS_RUN_TO>(p, run);
            ASSERT_EQ(p.GetStateId(), PS_RUN_TO);
        }
        Turn(p, 8);
        for (int t = 0; t < 80 && p.GetStateId() == PS_TURN_ON && State(p).GetTargetDir() == 8; ++t)
            p.UpdateState();
        EXPECT_EQ(p.GetStateId(), c.wantState);
        if (c.wantState == PS_TURN_ON) {
            EXPECT_EQ(State(p).GetTargetDir(), c.wantTurn);
        }
        input.m_iKeyHold = 0;
        p.SetInputRaw(nullptr);
        p.SetControl(CPlayer::kControlCpu);
    }
}
