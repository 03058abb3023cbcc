// The goalkeeper: his rules (hold chance, catch type, rebounds, throws and kicks), guarding his line,
// the save's contact (held, dropped, parried) and the collision with the attacker, the distribution.
#include "BallStateFixture.h"
#include "ScriptedKeys.h"

#include "data/DataBaseRecords.h"
#include "engine/math/VectorHelper.h"
#include "match/Input.h"
#include "match/KeyBits.h"
#include "match/Team.h"
#include "match/behaviour/PlayerKeeperStates.h"
#include "match/behaviour/PlayerMoveCommands.h"
#include "tuning/VarsManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// A dive the save finder chose near the keeper's own line: only a missing dive goes within 1500 of it,
// and never one whose sideways push carries him between his own posts.
TEST(KeeperRules, AShortDiveNearTheLineNeverCarriesTheKeeperIntoHisGoal) {
    const M3DXVector3 intoGoal{4096, 0, 0}, outOfGoal{-4096, 0, 0}, across{0, 0, 4096};
    const struct {
        const char* name;
        int x, z, behavior, ownEnd;
        M3DXVector3 side;
        bool start;
    } cases[] = {
        {"2 m out, any dive goes", 130000, 0, 157, 1, intoGoal, true},
        {"1501 out, a missing dive into the goal still goes", 135168 - 1501, 0, 181, 1, intoGoal, true},
        {"near the line, a full dive is held", 134000, 0, 157, 1, outOfGoal, false},
        {"near the line, a missing dive out of the goal goes", 134000, 0, 181, 1, outOfGoal, true},
        {"near the line, a missing dive into the goal is held", 134000, 0, 181, 1, intoGoal, false},
        {"near the line, a missing dive along the line goes", 134000, 0, 184, 1, across, true},
        {"near the line wide of the posts, a push towards the line goes", 134000, 30000, 181, 1, intoGoal, true},
        {"on the line, nothing goes", 135168, 0, 181, 1, outOfGoal, false},
        {"the other end, into the goal is held", -134000, 0, 180, -1, outOfGoal, false},
        {"the other end, out of the goal goes", -134000, 0, 180, -1, intoGoal, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeeperRules::FoundDiveMayStart({c.x, 0, c.z}, c.side, c.behavior, c.ownEnd), c.start) << c.name;
}

TEST(KeeperRules, HoldChanceAndCatchType) {
    // Defend 99 never holds his line; 60 or lower holds 80 in 100 draws.
    const struct {
        int defend, chance;
    } holds[] = {{0, 80}, {59, 80}, {60, 80}, {80, 39}, {99, 0}};
    for (const auto& h : holds)
        EXPECT_EQ(KeeperRules::HoldChance(h.defend), h.chance) << h.defend;

    // The parry rate of a keeper at or below "Defense Min" is the whole rate: 25 at level 5, 45 below.
    EXPECT_EQ(KeeperRules::Rate(70, 99, 100, 25), 25);
    EXPECT_EQ(KeeperRules::Rate(99, 99, 100, 45), 45);
    EXPECT_EQ(KeeperRules::Rate(100, 99, 100, 45), 0);
    EXPECT_EQ(KeeperRules::Rate(80, 60, 100, 10), 5);
    EXPECT_EQ(KeeperRules::Handling(50, 50), 50);

    // forced, fumble rate, parry rate, r1, r2 -> catch type.
    const struct {
        int forced, fumble, parry, r1, r2, type;
    } types[] = {
        {3, 100, 100, 0, 0, 2},    // forced catches only
        {1, 0, 0, 100, 100, 0},    // forced fumbles only
        {2, 0, 0, 100, 100, 1},    // forced parries
        {9, 0, 0, 0, 0, 2},        // an editor value past 3 is held to a catch
        {-5, 0, 0, 0, 0, 0},       // and below 1 to a fumble
        {0, 10, 45, 9, 100, 0},    // the fumble draw below the rate
        {0, 10, 45, 10, 44, 1},    // no fumble (10 > 10 fails), the parry draw below 45
        {0, 10, 45, 10, 45, 2},    // neither: a catch
    };
    for (const auto& t : types)
        EXPECT_EQ(KeeperRules::CatchType(t.forced, t.fumble, t.parry, t.r1, t.r2), t.type)
            << t.forced << " " << t.r1 << " " << t.r2;
}

TEST(KeeperRules, ParriesBodyHitsAndFumbles) {
    KeeperRules::Rebound r;
    // The jumping dive 155 at speed 4000 facing 8: 80000 away at 8 - 5 + r for r in -2..2.
    for (int off = -2; off <= 2; ++off) {
        ASSERT_TRUE(KeeperRules::ReboundOf(155, 8, 5, off, 4000, &r));
        EXPECT_EQ(r.dir, 3 + off);
        EXPECT_EQ(r.dist, 80000);
        EXPECT_EQ(r.peak, 0);
    }
    // The body hit: D - 3, no offset.
    ASSERT_TRUE(KeeperRules::ReboundOf(155, 8, 3, 0, 4000, &r));
    EXPECT_EQ(r.dir, 5);
    // The clamps: facing 12, to the left but never back below 8; to the right wrapping to 0.
    ASSERT_TRUE(KeeperRules::ReboundOf(151, 10, 5, -2, 2000, &r));
    EXPECT_EQ(r.dir, 8);
    EXPECT_EQ(r.dist, 10800);
    ASSERT_TRUE(KeeperRules::ReboundOf(152, 14, 5, 0, 2000, &r));
    EXPECT_EQ(r.dir, 0);
    // Over the keeper: the upward save lifts it behind him.
    ASSERT_TRUE(KeeperRules::ReboundOf(166, 4, 5, 0, 2000, &r));
    EXPECT_EQ(r.dir, 12);
    EXPECT_EQ(r.peak, 16000);
    // Catches and stances send nothing.
    EXPECT_FALSE(KeeperRules::ReboundOf(165, 4, 5, 0, 2000, &r));
    // A fumble drops 1400 behind him (twice the 700 cap) whatever the speed above it.
    const KeeperRules::Rebound f = KeeperRules::Fumble(4, 4000, 700);
    EXPECT_EQ(f.dir, 12);
    EXPECT_EQ(f.dist, 1400);
    EXPECT_EQ(f.peak, 8100);
}

TEST(KeeperRules, ThrowKindAndKickLimit) {
    // "DMIN" 14: 27840 is long, one nearer is short.
    EXPECT_EQ(KeeperRules::ThrowKind(27840, 14), 1);
    EXPECT_EQ(KeeperRules::ThrowKind(27839, 14), 2);
    const M3DXVector3 keeper(-120000, 0, 0);
    const M3DXVector3 far = KeeperRules::LimitKickPoint(keeper, M3DXVector3(120000, 500, 3000));
    const int len = M3DXVector3(far.x - keeper.x, 0, far.z - keeper.z).Length();
    EXPECT_NEAR(len, 180224, 64);
    EXPECT_EQ(far.y, 0);
    const M3DXVector3 near(0, 0, 1000);
    EXPECT_EQ(KeeperRules::LimitKickPoint(keeper, near).x, near.x);
}

class KeeperFixture : public BallStateFixture {
protected:
    void SetUp() override {
        BallStateFixture::SetUp();
        srand(1);
        // A catch at the chest: hands 1000 ahead at height 2600, contact at frame 2, until 5.
        SaveKey(165, 2, 100, {5, 1000, 0, 0, 2600, 2600});
        // The jumping dive to the left: hands 2000 to the left at 3000.
        SaveKey(155, 3, 93, {6, 2000, 2000, 2000, 3000, 3000});
    }
    void TearDown() override { srand(1); }
    // Team 0's keeper (own goal at -x) at pos facing +x.
    CPlayer& Keeper(const M3DXVector3& pos) {
        CPlayer& k = Player(0, 0);
        SetSpeeds(k);
        k.m_nBackPercent = 60;
        k.m_vPos = k.m_vPrevPos = pos;
        k.SetRotation(4 * 4096);
        k.SetBallContact(&contact);
        return k;
    }
    // Starts save b with catch type t and puts the ball at his hands moving `step` a tick toward him.
    void SaveWithBallAtHands(CPlayer& k, int b, int type, int step) {
        _State_Param_GK_Save r{};
        r.KeyFrameInfo = k.GetKeyFrameInfoOf(b);
        r.iCatchType = type;
        Status().ballOwner = nullptr;
        Orders::SetState<PS_GK_SAVE>(k, r);
        const M3DXVector3 hand = k.GKHandPoint(b, k.m_nFacing);
        Ball().SetPosition(M3DXVector3(hand.x + step, hand.y, hand.z));
        Ball().m_vPos = hand;
    }
    int RunSave(CPlayer& k, int n) {
        int i = 0;
        for (; i < n && k.GetStateId() == PS_GK_SAVE && !k.IsStateFinished(); ++i) {
            k.UpdateState();
            k.UpdatePosition();
        }
        return i;
    }
};

TEST_F(KeeperFixture, GuardsOnHisLineWithinHisAreaFromTheCentreSpot) {
    CPlayer& k = Keeper(M3DXVector3(0, 0, 0));
    Ball().PutDownFootball(0, 0);
    Status().ballOwner = nullptr;
    k.SetCommand(PC_GK_WAIT, nullptr);
    for (int t = 0; t < 1200; ++t) {
        k.UpdateCommand();
        k.UpdateState();
        k.UpdatePosition();
        k.m_nAngleToBall = CVectorHelper::DegreeFromCoordinate(-k.m_vPos.x, -k.m_vPos.z);
        k.m_nDirToBall = static_cast<int16_t>(CVectorHelper::DirFromDegree(k.m_nAngleToBall));
        k.m_nDistToBall = M3DXVector3(k.m_vPos.x, 0, k.m_vPos.z).Length();
    }
    EXPECT_EQ(k.GetStateId(), PS_GK_GUARD_MOVE);
    EXPECT_EQ(k.GetCommandId(), PC_GK_WAIT);
    // With the ball at the centre spot he stands 7680 in front of his guard line (131584 out).
    EXPECT_NEAR(k.m_vPos.x, -(131584 - 7680), 1024) << "just off his line";
    EXPECT_LT(k.m_vPos.x, -92160) << "inside his area";
    EXPECT_LT(std::abs(k.m_vPos.z), 10240) << "between his posts";
}

TEST_F(KeeperFixture, NeverRushesOutInAPenaltyEvenWhenTheHumanAsks) {
    // The shoot-out is period 5.
    const int period = Status().period;
    const struct {
        int matchState, period;
        bool rushes;
    } cases[] = {{MS_PLAY, 1, true}, {MS_PENALTY, 1, false}, {MS_PENALTY, 5, false}, {MS_PLAY, 5, false}};
    for (const auto& c : cases) {
        teams->SetMatchState(c.matchState, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
        Status().period = c.period;
        // His side may rush out this possession (a human side always may).
        teams->GetTeam(0).m_gkRushOut = 1;
        CPlayer& k = Keeper(M3DXVector3(-130000, 0, 0));
        Ball().PutDownFootball(-100000, 0);
        CInput input;
        input.m_iKeyHold = KEY_FREE_OPPONENT_BALL;
        k.SetInputRaw(&input);
        k.SetState(PS_WAIT, nullptr);
        k.SetCommand(PC_GK_WAIT, nullptr);
        bool rushed = false;
        for (int t = 0; t < 20; ++t) {
            k.UpdateCommand();
            k.UpdateState();
            rushed = rushed || k.GetCommandId() == PC_GK_RUSH_OUT;
        }
        k.SetInputRaw(nullptr);
        EXPECT_EQ(rushed, c.rushes) << c.matchState << " in period " << c.period;
    }
    Status().period = period;
}

TEST_F(KeeperFixture, TheSavesContact) {
    // behaviour, catch type, ball step -> the keeper holds it, or where the ball goes.
    const struct {
        int behaviour, type, step;
        bool held;
        int dropBehind; // > 0: the ball is sent this far behind him
    } cases[] = {
        {165, KeeperRules::kFumble, 500, true, 0},    // slower than 800: always held
        {165, KeeperRules::kCatch, 2000, true, 0},
        {155, KeeperRules::kFumble, 2000, false, 1400}, // dropped 1400 behind him
        {155, KeeperRules::kParry, 2000, false, 0},
    };
    for (const auto& c : cases) {
        CPlayer& k = Keeper(M3DXVector3(-125000, 0, 0));
        Player(1, 9).m_vPos = M3DXVector3(0, 0, 60000);
        SaveWithBallAtHands(k, c.behaviour, c.type, c.step);
        k.GetBall()->SetBallState(FBS_SHOOT);
        const M3DXVector3 hand = k.GKHandPoint(c.behaviour, k.m_nFacing);
        // The ball's last step as the keeper reads it.
        Ball().m_vPrevPos = M3DXVector3(hand.x + c.step, hand.y, hand.z);
        Ball().m_vPos = hand;
        Status().lastBallLoser = &Player(1, 9);
        RunSave(k, 6);
        const CPlayerState_GK_Save& save = static_cast<const CPlayerState_GK_Save&>(*k.GetPlayerState(PS_GK_SAVE));
        EXPECT_TRUE(save.BallTouched()) << c.behaviour << "/" << c.type;
        EXPECT_EQ(Ball().GetCapture() == &k, c.held) << c.behaviour << "/" << c.type;
        if (c.dropBehind > 0) {
            EXPECT_EQ(Ball().GetBallState(), FBS_REFLECT_OVERHEAD);
            M3DXVector3 target;
            int frame = 0;
            Ball().GetBallTargetPosition(&target, &frame);
            EXPECT_LT(target.x, hand.x - 1000) << "behind the keeper, toward his goal";
        }
        if (!c.held) {
            EXPECT_NE(Ball().GetBallState(), FBS_SHOOT) << "the ball was sent on";
        }
        Ball().ResetStatus();
        Status().ballOwner = nullptr;
    }
}

// A save meets the ball when its clip, drawn at the clip's own speed, reaches the key frame: the time
// the save finder reckoned with (the key frame in real frames), not the key frame in plain 50-ms frames.
TEST_F(KeeperFixture, ASaveMeetsTheBallWhenItsClipReachesTheKeyFrame) {
    _PlayerKeyFrameInfo& d = Key(155, 9, 0, 93);
    d.endFrame = 12;
    CPlayer& k = Keeper(M3DXVector3(-125000, 0, 0));
    Player(1, 9).m_vPos = M3DXVector3(0, 0, 60000);
    SaveWithBallAtHands(k, 155, KeeperRules::kCatch, 0);
    Ball().SetBallState(FBS_SHOOT);
    const int tick = k.GetTickTimeOffset(false);
    const float real = k.GetAnimRealFrame(static_cast<PLAYER_ACTION>(93), 9);
    ASSERT_LT(real, 9.0f - 2.0f) << "the dive's clip plays faster than the plain frames";
    const auto& save = static_cast<const CPlayerState_GK_Save&>(*k.GetPlayerState(PS_GK_SAVE));
    int ticks = 0;
    while (!save.BallTouched() && k.GetStateId() == PS_GK_SAVE && ticks < 40) {
        k.UpdateState();
        ++ticks;
    }
    ASSERT_TRUE(save.BallTouched());
    EXPECT_EQ(Ball().GetCapture(), &k) << "a catch at his hands";
    // The contact window opens a tick's time before the key frame; the ticks come whole.
    const float msToKey = real * 50.0f;
    EXPECT_GE(static_cast<float>(ticks * tick), msToKey - 2.0f * static_cast<float>(tick));
    EXPECT_LE(static_cast<float>((ticks - 1) * tick), msToKey + static_cast<float>(tick));
    Ball().ResetStatus();
    Status().ballOwner = nullptr;
}

// A dive whose ball comes before its key frame meets it on the arm: from the frame the ball was due,
// a ball on the line from his body to his hands is pushed away; a ball beside him, away from the arm, is not.
TEST_F(KeeperFixture, ADiveMeetsAnEarlyBallOnItsArm) {
    _PlayerKeyFrameInfo& d = Key(155, 8, 0, 93);
    d.endFrame = 11;
    const struct {
        const char* what;
        int alongArm; // percent of the way from his body to his hands; < 0: beside him, on the other side
        bool touched;
    } cases[] = {
        {"on the arm near the hands", 85, true},
        {"halfway along the arm", 50, true},
        {"on his other side", -80, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPlayer& k = Keeper(M3DXVector3(-125000, 0, 0));
        Player(1, 9).m_vPos = M3DXVector3(0, 0, 60000);
        _State_Param_GK_Save r{};
        r.KeyFrameInfo = k.GetKeyFrameInfoOf(155);
        r.iCatchType = KeeperRules::kParry;
        r.iFramesToBall = 1;
        Status().ballOwner = nullptr;
        Status().lastBallLoser = &Player(1, 9);
        Orders::SetState<PS_GK_SAVE>(k, r);
        const auto& save = static_cast<const CPlayerState_GK_Save&>(*k.GetPlayerState(PS_GK_SAVE));
        // The arm as the save reads it before the key frame: the hands a little lower than at it.
        const M3DXVector3 hand = k.GKHandPoint(155, k.m_nFacing);
        const M3DXVector3 at(k.m_vPos.x + (hand.x - k.m_vPos.x) * c.alongArm / 100, (hand.y - 256) * std::abs(c.alongArm) / 100,
                             k.m_vPos.z + (hand.z - k.m_vPos.z) * c.alongArm / 100);
        int ticks = 0;
        // The ball sits on its spot, coming 600 a tick toward his goal, until he meets it or the key
        // frame's time nears.
        const int beforeKey = static_cast<int>(k.GetAnimRealFrame(static_cast<PLAYER_ACTION>(93), 8) * 50.0f) -
                              2 * k.GetTickTimeOffset(false);
        while (!save.BallTouched() && ticks * k.GetTickTimeOffset(false) < beforeKey) {
            Ball().SetBallState(FBS_SHOOT);
            Ball().SetPosition(at);
            Ball().m_vPrevPos = M3DXVector3(at.x + 600, at.y, at.z);
            k.UpdateState();
            ++ticks;
        }
        EXPECT_EQ(save.BallTouched(), c.touched);
        if (c.touched) {
            EXPECT_NE(Ball().GetBallState(), FBS_SHOOT) << "pushed away";
            EXPECT_NE(Ball().GetCapture(), &k);
        }
        Ball().ResetStatus();
        Status().ballOwner = nullptr;
    }
}

// The attacker who runs into the keeper's save falls with a Foul command: as from a slide tackle when
// the keeper went down into a low block, never from a standing catch.
TEST_F(KeeperFixture, AnAttackerWhoRunsIntoTheSaveGetsAFoulCommand) {
    Key(178, 4, 0, 110).endFrame = 10;
    const struct {
        int behaviour;
        int slide;
    } cases[] = {{165, 0}, {178, 1}};
    for (const auto& c : cases) {
        CPlayer& k = Keeper(M3DXVector3(-125000, 0, 0));
        const M3DXVector3 at(-123500, 0, 0);
        CPlayer& a = Carrier(1, 5, at, 12, at);
        a.SetState(PS_WAIT, nullptr);
        a.SetCommand(PC_WAIT, nullptr);
        SaveWithBallAtHands(k, c.behaviour, KeeperRules::kCatch, 0);
        Status().ballOwner = &a;
        RunSave(k, 1);
        ASSERT_EQ(a.GetCommandId(), PC_FOUL) << c.behaviour;
        EXPECT_EQ(static_cast<const CPlayerCmd_Foul*>(a.GetCurrentCommand())->Param().bSlideTackle, c.slide) << c.behaviour;
        EXPECT_EQ(static_cast<const CPlayerCmd_Foul*>(a.GetCurrentCommand())->Param().pTackler, &k);
        const CPlayerState_GK_Save& save = static_cast<const CPlayerState_GK_Save&>(*k.GetPlayerState(PS_GK_SAVE));
        EXPECT_TRUE(save.OwnerHit()) << c.behaviour;
        a.SetCommand(PC_WAIT, nullptr);
        Ball().ResetStatus();
        Status().ballOwner = nullptr;
    }
}

TEST_F(KeeperFixture, AHumanKeeperDistributesOnTheHundredAndFirstTick) {
    CPlayer& k = Keeper(M3DXVector3(-108000, 0, 0));   // inside his band already
    CInput input;
    k.SetInputRaw(&input);
    Ball().PutDownFootball(k.m_vPos.x, k.m_vPos.z);
    Status().ballOwner = &k;
    Ball().SetCapture(&k);
    k.SetState(PS_GK_RUN_WITH_BALL, nullptr);
    int ticks = 0;
    while (k.GetStateId() == PS_GK_RUN_WITH_BALL && ticks < 200) {
        k.UpdateState();
        ++ticks;
    }
    k.SetInputRaw(nullptr);
    EXPECT_EQ(k.GetStateId(), PS_GK_KICK_OUT);
    // A turn of no ticks (he faces the opponents already), then 101 ticks of holding.
    EXPECT_EQ(ticks, 101);
}

// A person's keeper plays the kick he decided with the gauge at once: a short pass throws toward the
// pad's last direction folded into the half he attacks; a shot or a long pass kicks up the pitch, one
// step toward the side the pad last pointed to. The gauge is spent.
TEST_F(KeeperFixture, APersonsKeeperThrowsOrKicksAtOnceAsTheGaugeDecides) {
    const struct {
        const char* name;
        int kind;   // gauge request: 2 short pass, 4 shot, 1 long pass
        int cached; // the pad's last direction, -1 none
        bool thrown;
        int dir;    // the keeper's direction after a kick; for a throw the side of the target: -1 -z, +1 +z
    } cases[] = {{"shot, no pad", 4, -1, false, 4},   {"shot, pad toward -z", 4, 2, false, 3},
                 {"shot, pad toward +z", 4, 9, false, 5}, {"shot, pad straight back", 4, 12, false, 4},
                 {"long pass, pad toward +z", 1, 6, false, 5}, {"pass, pad back and to +z", 2, 10, true, -1},
                 {"pass, pad back and to -z", 2, 14, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayer& k = Keeper(M3DXVector3(-108000, 0, 0));
        // Two team-mates to throw to, ahead of him on either side; nobody else.
        for (int s = 1; s < CTeam::kPlayers; ++s)
            Player(0, s).SetAvailable(s == 5 || s == 6 ? 1 : 0);
        Player(0, 5).m_vPos = M3DXVector3(-95000, 0, -12000);
        Player(0, 6).m_vPos = M3DXVector3(-95000, 0, 12000);
        auto& out = Recording<PS_GK_KICK_OUT, _State_Param_GK_KickOut>(k);
        CInput input;
        CScriptedKeys keys;
        keys.dir = c.cached;
        input.SetKeySource(&keys);
        k.SetInputRaw(&input);
        Ball().PutDownFootball(k.m_vPos.x, k.m_vPos.z);
        Status().ballOwner = &k;
        Ball().SetCapture(&k);
        teams->GetTeam(0).m_possessionState = 1;
        k.SetState(PS_GK_RUN_WITH_BALL, nullptr);
        if (c.kind == 4) {
            input.GetPowerGuage().JustShoot(80);
        } else if (c.kind == 2) {
            input.GetPowerGuage().DoShortPass();
        } else {
            keys.held = keys.pressed = KEY_B_ACROSS;
            input.GetPowerGuage().Update();
            keys.Clear();
        }
        ASSERT_TRUE(input.m_bGaugeResult);
        k.UpdateState();
        ASSERT_EQ(out.starts.size(), 1u) << "distributed on the first tick";
        const _State_Param_GK_KickOut& r = out.starts[0];
        if (c.thrown) {
            EXPECT_NE(r.iKind, 0) << "a throw";
            EXPECT_GT(r.vTarget.x, k.m_vPos.x) << "up the pitch";
            EXPECT_EQ(r.vTarget.z < k.m_vPos.z ? -1 : 1, c.dir) << r.vTarget.z;
        } else {
            EXPECT_EQ(r.iKind, 0) << "a kick";
            EXPECT_EQ(k.m_nDir & 15, c.dir);
        }
        EXPECT_FALSE(input.m_bGaugeResult) << "the gauge is spent";
        k.SetInputRaw(nullptr);
        Ball().SetCapture(nullptr);
        Ball().ResetStatus();
    }
}

TEST_F(KeeperFixture, DistributionChoosesATeamMateInFrontOfHim) {
    // The build's short-pass and long-pass bands (units of 256).
    for (const auto& [offset, value] : {std::pair{464, 16}, {468, 90}, {496, 180}, {500, 400}})
        device->AIData().SetValue(offset, value);
    CPlayer& k = Keeper(M3DXVector3(-110000, 0, 0));
    Ball().PutDownFootball(k.m_vPos.x, k.m_vPos.z);
    for (int s = 1; s < CTeam::kPlayers; ++s)
        Player(0, s).m_vPos = M3DXVector3(-130000, 0, 40000 + s * 100);   // behind him: none qualifies
    EXPECT_EQ(CPlayerState_GK_RunWithBall::DoDecisionEX(&k).iKind, 0);
    for (int s = 0; s < CTeam::kPlayers; ++s)
        Player(1, s).m_vPos = M3DXVector3(100000, 0, 60000);
    Player(0, 3).m_vPos = M3DXVector3(-90000, 0, 0);    // 20000 ahead, clear: a throw
    Player(0, 9).m_vPos = M3DXVector3(-20000, 0, 5000); // 90000 ahead: a kick
    int throws = 0, kicks = 0;
    for (int i = 0; i < 200; ++i) {
        const KeeperDecision d = CPlayerState_GK_RunWithBall::DoDecisionEX(&k);
        if (d.iKind == 1) {
            ++throws;
            EXPECT_EQ(d.pCandidate, &Player(0, 3));
        } else {
            ++kicks;
            EXPECT_EQ(d.iKind, 3);
            EXPECT_EQ(d.pCandidate, &Player(0, 9));
        }
    }
    // Weights 100 and 400.
    EXPECT_GT(throws, 15);
    EXPECT_GT(kicks, throws * 2);
}

} // namespace

namespace {

// The guard state's switch, the rush-out's goal-line limit, and a ball path too short to read.
TEST_F(KeeperFixture, GuardStateSwitchRushLimitAndShortPaths) {
    CPlayer& k = Keeper(M3DXVector3(-120000, 0, 3000));
    Ball().PutDownFootball(-100000, 0);
    Status().ballOwner = nullptr;
    // "GOAL_OPTIM" 2: he only draws his catch type and stays where he is.
    VarsManager::m_Vars[357].value = 2;
    k.SetState(PS_GK_GUARD_MOVE, nullptr);
    const auto& guard = static_cast<const CPlayerState_GK_GuardMove&>(*k.GetPlayerState(PS_GK_GUARD_MOVE));
    for (int t = 0; t < 30; ++t) {
        k.UpdateState();
        k.UpdatePosition();
    }
    EXPECT_TRUE(guard.IsCatchTypeSet());
    EXPECT_EQ(k.m_vPos.x, -120000);
    EXPECT_EQ(k.m_vPos.z, 3000);
    VarsManager::m_Vars[357].value = 1;

    // The rush-out's destination never lies beyond his goal line, whatever wrote it.
    _Cmd_Param_GK_RushOut rush{};
    rush.bTowardBall = 1;
    Orders::SetCommand<PC_GK_RUSH_OUT>(k, rush);
    for (int x : {-140000, 150000}) {
        k.m_vRushTarget = M3DXVector3(x, 0, 0);
        k.GetCurrentCommand()->UpdateCommand();
        EXPECT_EQ(std::abs(k.m_vRushTarget.x), 135168) << x;
    }

    // Looking samples ahead past the path's end reads its last sample (an empty path, its first slot).
    Ball().m_vFrames[0] = M3DXVector3(-128000, 0, 0);
    Ball().m_vFrames[1] = M3DXVector3(-129000, 0, 0);
    Ball().m_vFrames[2] = M3DXVector3(-130000, 500, 0);
    Ball().m_iFrameCount = 3;
    Ball().m_iCurFrame = 1;
    EXPECT_EQ(Ball().GetFrame(Ball().GetCurFrame() + 7).x, -130000);
    EXPECT_EQ(Ball().GetFrame(-1).x, -128000);
    Ball().m_iFrameCount = 0;
    EXPECT_EQ(Ball().ClampFrame(7), 0);

    // A shot whose path holds 0 or 1 samples gives no save.
    for (int samples : {0, 1}) {
        k.SetCommand(PC_GK_WAIT, nullptr);
        k.SetState(PS_GK_GUARD_MOVE, nullptr);
        Ball().PutDownFootball(-128000, 0);
        Ball().SetBallState(FBS_SHOOT);
        Ball().m_iFrameCount = samples;
        Ball().m_iCurFrame = 0;
        Ball().m_vPrevPos = M3DXVector3(-126000, 0, 0);
        k.m_nAngleToBall = CVectorHelper::DegreeFromCoordinate(Ball().GetX() - k.m_vPos.x, -k.m_vPos.z);
        k.m_nDirToBall = static_cast<int16_t>(CVectorHelper::DirFromDegree(k.m_nAngleToBall));
        k.m_nDistToBall = 8000;
        for (int t = 0; t < 5; ++t)
            k.UpdateState();
        EXPECT_NE(k.GetStateId(), PS_GK_SAVE) << samples;
        Ball().ResetStatus();
    }
}

} // namespace

namespace {

// The parry's score line plays when the shooting side leads by exactly one goal, never on the keeper's
// side leading.
TEST_F(KeeperFixture, TheParrysScoreLineKeysOnTheShootingSideLeadingByOne) {
    const struct {
        int shooters, keepers;
        bool line;
    } scores[] = {{1, 0, true}, {3, 2, true}, {0, 1, false}, {2, 0, false}, {1, 1, false}};
    for (const auto& c : scores) {
        sound.streams.clear();
        teams->GetTeam(1).m_score = c.shooters;
        teams->GetTeam(0).m_score = c.keepers;
        CPlayer& k = Keeper(M3DXVector3(-125000, 0, 0));
        SaveWithBallAtHands(k, 155, KeeperRules::kParry, 2000);
        Ball().SetBallState(FBS_SHOOT);
        const M3DXVector3 hand = k.GKHandPoint(155, k.m_nFacing);
        Ball().m_vPrevPos = M3DXVector3(hand.x + 2000, hand.y, hand.z);
        Ball().m_vPos = hand;
        Status().lastBallLoser = &Player(1, 9);
        RunSave(k, 6);
        bool played = false;
        for (int id : sound.streams)
            played = played || id == 4906;
        EXPECT_EQ(played, c.line) << c.shooters << "-" << c.keepers;
        Ball().ResetStatus();
        Status().ballOwner = nullptr;
    }
    teams->GetTeam(0).m_score = teams->GetTeam(1).m_score = 0;
}

} // namespace

namespace {

// In the shoot-out a computer keeper whose ninth special byte is set (any non-zero value) reads one
// kick in ten from the ball's end point: low at z 3500 he dives to direction 4, at z -3500 to 10, as
// the kick is struck. Without that byte he never reads the kick and guesses only before it.
TEST_F(KeeperFixture, TheShootOutReadNeedsTheNinthSpecialByte) {
    const int period = Status().period;
    const int placement = Status().placementState;
    Status().period = 5;
    Status().placementState = 3;
    Status().ballOwner = nullptr;
    const struct {
        uint8_t special;
        int endZ, dive;
        bool reads;
    } cases[] = {{1, 3500, 157, true}, {200, -3500, 160, true}, {0, 3500, 157, false}, {0, -3500, 160, false}};
    for (const auto& c : cases) {
        _PlayerDataBase record{};
        record.special[8] = c.special;
        int read = 0;
        for (unsigned seed = 1; seed <= 200; ++seed) {
            srand(seed);
            CPlayer& k = Keeper(M3DXVector3(-135000, 0, 0));
            const _PlayerDataBase* own = k.m_pDataBase;
            k.m_pDataBase = &record;
            auto fresh = std::make_unique<CPlayerState_GK_GuardMove>();
            CPlayerState_GK_GuardMove& guard = *fresh;
            fresh->Initialize(&k);
            k.m_apState[PS_GK_GUARD_MOVE] = std::move(fresh);
            k.SetState(PS_GK_GUARD_MOVE, nullptr);
            // The kick from the spot toward (the goal line, z) at height 3000.
            const M3DXVector3 from(-112640, 0, 0), to(-135168, 3000, c.endZ);
            const int n = 20;
            for (int i = 0; i < n; ++i)
                Ball().m_vFrames[i] = M3DXVector3(from.x + (to.x - from.x) * i / (n - 1), to.y * i / (n - 1),
                                                  from.z + (to.z - from.z) * i / (n - 1));
            Ball().m_iFrameCount = n;
            Ball().m_iCurFrame = 0;
            Ball().m_vCurDest = to;
            Ball().m_iCurDestFrame = n - 1;
            Ball().SetPosition(from);
            Ball().SetBallState(FBS_SHOOT);
            k.m_nAngleToBall = CVectorHelper::DegreeFromCoordinate(from.x - k.m_vPos.x, from.z - k.m_vPos.z);
            k.m_nDirToBall = static_cast<int16_t>(CVectorHelper::DirFromDegree(k.m_nAngleToBall));
            k.m_nDistToBall = 22360;
            k.UpdateState();
            EXPECT_TRUE(guard.IsPenaltyDirChosen() || k.GetStateId() == PS_GK_SAVE);
            // Only a read kick has a direction to dive to at once: 4 is the near low dive 157, 10 its
            // other side 160.
            if (k.GetStateId() == PS_GK_SAVE) {
                EXPECT_EQ(k.GetBehavior(), c.dive) << "special " << int(c.special) << " z " << c.endZ;
                ++read;
            }
            k.m_pDataBase = own;
            Ball().ResetStatus();
        }
        if (c.reads) {
            EXPECT_GT(read, 8) << "special " << int(c.special);
            EXPECT_LT(read, 35) << "special " << int(c.special);
        } else {
            EXPECT_EQ(read, 0);
        }
    }
    Status().period = period;
    Status().placementState = placement;
}

// At a penalty the person's keeper dives where he holds the pad while the ball waits on the spot: the
// direction held last before the kick counts (he lets go as it is struck), an odd one read as the even
// one below it. 4 is the low dive 157 (182, the one that comes up short, when the ball ends farther
// than 5500 from him), 12 its mirror, 2 and 14 the jumping dive, 6 and 10 the dive to the ground; no
// direction held is the ward, which a kick still far away does not start.
TEST_F(KeeperFixture, APersonsKeeperDivesWhereHeHoldsThePadAtAPenalty) {
    const int period = Status().period;
    const int placement = Status().placementState;
    const struct {
        int dir, endZ, chosen, dive; // dir: the pad's direction held (16 to the turn), -1 none; dive -1: no save
    } cases[] = {{4, 3500, 4, 157},  {4, -7000, 4, 182}, {12, -3500, 12, 158}, {12, 7000, 12, 183},
                 {2, 3500, 2, 155},  {6, 3500, 6, 159},  {10, 3500, 10, 160},  {5, 3500, 4, 157},
                 {-1, 3500, 8, -1}};
    for (const auto& c : cases) {
        teams->SetMatchState(MS_PENALTY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
        Status().period = 1;
        Status().placementState = 3;
        Status().ballOwner = nullptr;
        CPlayer& k = Keeper(M3DXVector3(-135000, 0, 0));
        auto fresh = std::make_unique<CPlayerState_GK_GuardMove>();
        CPlayerState_GK_GuardMove& guard = *fresh;
        fresh->Initialize(&k);
        k.m_apState[PS_GK_GUARD_MOVE] = std::move(fresh);
        k.SetState(PS_GK_GUARD_MOVE, nullptr);
        CInput input;
        input.m_iDegree = c.dir < 0 ? -1 : c.dir * 4096;
        k.SetInputRaw(&input);
        const M3DXVector3 from(-112640, 0, 0), to(-135168, 3000, c.endZ);
        Ball().PutDownFootball(from.x, from.z);
        k.m_nAngleToBall = CVectorHelper::DegreeFromCoordinate(from.x - k.m_vPos.x, from.z - k.m_vPos.z);
        k.m_nDirToBall = static_cast<int16_t>(CVectorHelper::DirFromDegree(k.m_nAngleToBall));
        k.m_nDistToBall = 22360;
        k.UpdateState();
        EXPECT_TRUE(guard.IsPenaltyDirChosen()) << "dir " << c.dir;
        EXPECT_EQ(guard.GetSaveDir(), c.chosen) << "dir " << c.dir;
        EXPECT_EQ(k.GetStateId(), PS_GK_GUARD_MOVE) << "no save before the kick";
        // The kick: he lets go of the pad; the ball flies from the spot to (the goal line, z) at 3000.
        input.m_iDegree = -1;
        const int n = 20;
        for (int i = 0; i < n; ++i)
            Ball().m_vFrames[i] = M3DXVector3(from.x + (to.x - from.x) * i / (n - 1), to.y * i / (n - 1),
                                              from.z + (to.z - from.z) * i / (n - 1));
        Ball().m_iFrameCount = n;
        Ball().m_iCurFrame = 0;
        Ball().m_vCurDest = to;
        Ball().m_iCurDestFrame = n - 1;
        Ball().SetPosition(from);
        Ball().SetBallState(FBS_SHOOT);
        k.UpdateState();
        if (c.dive < 0) {
            EXPECT_EQ(k.GetStateId(), PS_GK_GUARD_MOVE) << "dir " << c.dir;
        } else {
            EXPECT_EQ(k.GetStateId(), PS_GK_SAVE) << "dir " << c.dir;
            EXPECT_EQ(k.GetBehavior(), c.dive) << "dir " << c.dir << " z " << c.endZ;
        }
        k.SetInputRaw(nullptr);
        Ball().ResetStatus();
    }
    teams->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
    Status().period = period;
    Status().placementState = placement;
}

} // namespace
