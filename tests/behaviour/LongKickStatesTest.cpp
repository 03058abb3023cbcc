// The LongPass and Shoot states and their rules: shot kinds and powers, the aim spread and the re-aim
// at the post, feints, the long-pass power and kind, the corner curl, and the goal-kick silence.
#include "BallStateFixture.h"

#include "match/behaviour/PlayerKickStates.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Indexes into the global VarsManager::m_Vars table. The first picks the shot model, 0 for the one
// the cases call legacy and 1 for the physics one; the second is the accuracy that the computer's
// aim draw is compared with. A test writes both before it starts the shot.
constexpr int kVarShootActive = 147;
constexpr int kVarShootAccuracy = 414;

} // namespace

// Calls the pure rule without a match. Volleys and slide shots are squeezed into a low band (a
// volley asked for 90 leaves with 20, one asked for 20 with 10), a weak legacy shot is raised from
// 10 to 28 unless it is a header, and the lob cases keep the power they were given.
TEST(KickRules, ShotKindAndPower) {
    struct Case {
        const char* name;
        int behaviour, power;
        bool active;
        int state, expect;
    };
    const Case cases[] = {
        {"volley at 90", 91, 90, true, FBS_SHOOT, 20},
        {"volley at 20 is raised to 10", 92, 20, true, FBS_SHOOT, 10},
        {"slide shot at 100", 129, 100, true, FBS_SHOOT, 40},
        {"slide shot at 20", 131, 20, true, FBS_SHOOT, 15},
        {"legacy model, weak shot", 120, 10, false, FBS_SHOOT, 28},
        {"physics model, weak shot", 120, 10, true, FBS_SHOOT, 10},
        {"legacy model, header keeps", 96, 10, false, FBS_SHOOT, 10},
        {"chip", 102, 70, false, FBS_LOBSHOOT, 70},
        {"lob with a turn", 133, 5, false, FBS_LOBSHOOT, 5},
    };
    for (const Case& c : cases) {
        const KickRules::ShotKind k = KickRules::ShotKindOf(c.behaviour, c.power, c.active);
        EXPECT_EQ(k.state, c.state) << c.name;
        EXPECT_EQ(k.power, c.expect) << c.name;
    }
}

TEST(KickRules, AimSpreadAndBound) {
    EXPECT_EQ(KickRules::ComputerSpread(30), KickRules::ComputerSpread(60)) << "below 60 counts as 60";
    EXPECT_EQ(KickRules::ComputerSpread(60), 4096);
    EXPECT_EQ(KickRules::ComputerSpread(99), 910);
    // The bound shrinks as the ability grows, from 4000 at 0 to nothing at 99. An ability above 99
    // may give a negative bound, so a caller must treat zero and below as no error instead of
    // drawing from an inverted range.
    EXPECT_EQ(KickRules::HumanAimBound(0), 4000);
    EXPECT_EQ(KickRules::HumanAimBound(99), 0);
    EXPECT_LE(KickRules::HumanAimBound(100), 0) << "a bound at or below 0 draws no error";
    // On target inside a third of the spread; pushed wide on the target's side; the top of the draw the
    // other side.
    struct Case {
        // The accuracy a is compared with the draw j, which runs from 0 to 100. With a spread of
        // 900 and accuracy 60, a draw of 59 stays within a third (-300 to 300), 60 to 89 push the
        // shot half to a full spread wide on the target's own side, and 90 pushes it the other
        // way. At accuracy 100 only a draw of 100 misses.
        int a, j;
        bool zPositive;
        int lo, hi;
    };
    const Case cases[] = {
        {60, 59, true, -300, 300}, {60, 60, true, 450, 900}, {60, 89, false, -900, -450},
        {60, 90, true, -900, -450}, {100, 100, false, 450, 900},
    };
    for (const Case& c : cases) {
        int lo = 0, hi = 0;
        KickRules::AimErrorRange(900, c.a, c.j, c.zPositive, &lo, &hi);
        EXPECT_EQ(lo, c.lo) << c.a << " " << c.j;
        EXPECT_EQ(hi, c.hi) << c.a << " " << c.j;
    }
}

// The word is the power carried in the target's height. For kind 2 a word of 0 means full power,
// while kind 8 ignores the word and is always at 100. In the other cases 0 and negative words give
// 0, and 250 is cut to 100.
TEST(KickRules, LongPassPowerGaugeAndCurl) {
    struct Case {
        int kind, word, expect;
    };
    const Case cases[] = {{2, 0, 100}, {2, 40, 40}, {8, 0, 100}, {8, 40, 100}, {0, 0, 0},
                          {0, -7, 0},  {1, 250, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(KickRules::LongPassPower(c.kind, c.word), c.expect) << c.kind << " " << c.word;
    // A gauge above 100 is not cut to 100 like the pass power: it falls back to 50. A negative
    // gauge gives 0.
    EXPECT_EQ(KickRules::GaugePower(101), 50);
    EXPECT_EQ(KickRules::GaugePower(100), 100);
    EXPECT_EQ(KickRules::GaugePower(-3), 0);

    // The curl is 13 at full power, scaled by the power in whole numbers and signed by the side.
    // At power 7 the product 91 divided by 100 truncates to 0, so a weak cross goes straight.
    EXPECT_EQ(KickRules::CornerCurl(100, 1), 13);
    EXPECT_EQ(KickRules::CornerCurl(100, -1), -13);
    EXPECT_EQ(KickRules::CornerCurl(7, 1), 0) << "13 x 7 / 100 rounds to no curl";
    EXPECT_EQ(KickRules::HumanCurlSide(12), 1);
    EXPECT_EQ(KickRules::HumanCurlSide(4), -1);
    EXPECT_EQ(KickRules::HumanCurlSide(8), 0);
    EXPECT_EQ(KickRules::ComputerCurlSide(2), 0);
    // 13 / 660 of a turn is about 7.1 degrees around the ball, the distance kept.
    const M3DXVector3 ball(130000, 0, 84000), target(110000, 0, 0);
    const M3DXVector3 t = KickRules::CurlTarget(ball, target, 13);
    // The two angles can be subtracted without unwrapping because the target lies at about -103
    // degrees from the ball. A turn of 7 degrees either way stays clear of the jump at 180; other
    // points could need a wrap here.
    const double a0 = std::atan2(target.z - ball.z, target.x - ball.x);
    const double a1 = std::atan2(t.z - ball.z, t.x - ball.x);
    EXPECT_NEAR(std::fabs(a1 - a0) * 180 / M_PI, 360.0 * 13 / 660, 0.3);
    EXPECT_NEAR(std::hypot(t.x - ball.x, t.z - ball.z), std::hypot(target.x - ball.x, target.z - ball.z), 200);
    EXPECT_EQ(KickRules::CurlTarget(ball, target, 0).x, target.x);

    // A positive pair is the near post, and a pair of opposite sign is not. For a switch of play
    // the boundary lies between the two cases: 50000 to -50000 counts, 50000 to -40000 does not.
    EXPECT_TRUE(KickRules::IsNearPost(60000, 3000));
    EXPECT_FALSE(KickRules::IsNearPost(60000, -3000));
    EXPECT_TRUE(KickRules::IsSwitchOfPlay(50000, -50000));
    EXPECT_FALSE(KickRules::IsSwitchOfPlay(50000, -40000));
}

// Drives the real Shoot and LongPass states frame by frame while the scripted contact object
// decides whether the foot meets the ball. A test sets the key frames, places the kicker, sets
// contact.collide, starts a state, runs it to its end, and then reads the result from the state,
// the ball and the match status.
class LongKickStateTest : public BallStateFixture {
protected:
    // The kicker at pos facing +x with the ball just ahead; every other footballer far away.
    CPlayer& Kicker(int team, int slot, const M3DXVector3& pos) {
        // Every footballer of both sides is moved here, so a test must place its mates and
        // opponents after calling Kicker or their positions are lost. Carrier comes last for the
        // same reason: it puts the kicker himself at pos after the sweep.
        for (int t = 0; t < 2; ++t)
            for (int s = 0; s < CTeam::kPlayers; ++s)
                Player(t, s).m_vPos = M3DXVector3(-120000 + 9000 * s, 0, t == 0 ? -80000 : 80000);
        SetSpeeds(Player(team, slot));
        return Carrier(team, slot, pos, 4, M3DXVector3(pos.x + 400, 0, pos.z));
    }
    void StartShot(CPlayer& p, int behaviour, const M3DXVector3& target, int power) {
        _State_Param_Shoot r{};
        r.head.iBehavior = behaviour;
        r.head.iDir = 4;
        r.head.iHighHeight = 2304;
        r.vTarget = target;
        r.iPower = power;
        Orders::SetState<PS_SHOOT>(p, r);
    }
    // The target's y is not a height here but the power word, which the state reads at its start.
    // A null receiver is allowed.
    void StartLongPass(CPlayer& p, int behaviour, const M3DXVector3& target, int kind, CPlayer* receiver) {
        _State_Param_LongPass r{};
        r.head.iBehavior = behaviour;
        r.head.iDir = 4;
        r.head.iHighHeight = 2304;
        r.vTarget = target;
        r.iKind = kind;
        r.pReceiver = receiver;
        Orders::SetState<PS_LONG_PASS>(p, r);
    }
    // Leaving the state counts as an end as well as finishing it, because a feint passes straight
    // on to running with the ball. The limit of 200 updates turns a state that never ends into a
    // failed expectation instead of a hang.
    int RunToEnd(CPlayer& p, int state) {
        int n = 0;
        while (p.GetStateId() == state && !p.IsStateFinished() && n < 200) {
            p.UpdateState();
            ++n;
        }
        return n;
    }
    // Fetches the state by its id and not as the current one, so the kick's result can still be
    // read after the footballer has gone on to another state. The cast is unchecked and holds only
    // while the real Shoot state sits in that slot.
    CPlayerState_Shoot& Shot(CPlayer& p) { return static_cast<CPlayerState_Shoot&>(*p.GetPlayerState(PS_SHOOT)); }
    CPlayerState_LongPass& Pass(CPlayer& p) {
        return static_cast<CPlayerState_LongPass&>(*p.GetPlayerState(PS_LONG_PASS));
    }
};

TEST_F(LongKickStateTest, ShotKindsLeaveWithTheirPower) {
    struct Case {
        const char* name;
        int behaviour, power, active, state, expect;
    };
    const Case cases[] = {
        {"volley at 90", 91, 90, 1, FBS_SHOOT, 20},
        {"slide shot at 100", 129, 100, 1, FBS_SHOOT, 40},
        {"legacy, power 10", 120, 10, 0, FBS_SHOOT, 28},
        {"legacy, header keeps 10", 93, 10, 0, FBS_SHOOT, 10},
        {"chip", 102, 60, 1, FBS_LOBSHOOT, 60},
    };
    // Accuracy 100 leaves the power-80 branch one draw in 101 (a draw of 100): a fixed seed keeps the
    // draws off it whatever ran before.
    VarsManager::m_Vars[kVarShootAccuracy].value = 100;
    srand(8);
    for (const Case& c : cases) {
        // The model must be chosen before the shot starts. The same power of 10 leaves as 28 for
        // behaviour 120 under the legacy model but stays 10 for the header 93.
        VarsManager::m_Vars[kVarShootActive].value = c.active;
        Key(c.behaviour, 3, 0, 64);
        CPlayer& p = Kicker(0, 9, M3DXVector3(100000, 0, 0));
        contact.collide = true;
        StartShot(p, c.behaviour, M3DXVector3(135168, 0, 0), c.power);
        RunToEnd(p, PS_SHOOT);
        EXPECT_TRUE(Shot(p).IsKicked()) << c.name;
        EXPECT_EQ(Ball().GetBallState(), c.state) << c.name;
        EXPECT_EQ(Shot(p).GetPower(), c.expect) << c.name;
        EXPECT_EQ(Status().lastBallLoser, &p) << c.name;
        EXPECT_EQ(Status().ballOwner, nullptr) << c.name;
    }
}

// With accuracy 100 every computer shot draws from a third of the spread, and one still wide of the
// posts is re-aimed at the post it is nearer: it crosses the goal line at +-8704.
TEST_F(LongKickStateTest, AccurateComputerShotIsReaimedAtThePost) {
    VarsManager::m_Vars[kVarShootAccuracy].value = 100;
    Key(104, 3, 0, 64);
    for (int side = -1; side <= 1; side += 2) {
        // The seeds are fixed because a draw of 100 would leave the on-target branch and change
        // the power checked below. Adding or removing a random draw ahead of the aim shifts the
        // sequence and can upset this test.
        for (unsigned seed = 1; seed <= 20; ++seed) {
            srand(seed);
            CPlayer& p = Kicker(0, 9, M3DXVector3(100000, 0, 0));
            ability[0][9][14] = 40; // finishing below 60 counts as 60
            contact.collide = true;
            StartShot(p, 104, M3DXVector3(135168, 0, side * 30000), 70);
            RunToEnd(p, PS_SHOOT);
            ASSERT_TRUE(Shot(p).IsKicked());
            // The target need not lie on the goal line, so the line from the kicker through it is
            // extended to x = 135168 and the crossing is compared with the post. The result called
            // Y by the helper is the pitch's z.
            const M3DXVector3 t = Shot(p).GetTarget();
            const int z = CVectorHelper::CalculateIntersectYByLine(p.m_vPos.x, p.m_vPos.z, t.x, t.z, 135168);
            EXPECT_NEAR(z, side * 8704, 600) << "seed " << seed;
            EXPECT_EQ(Shot(p).GetPower(), 70) << "on-target draws keep the power";
        }
    }
}

// A shot counts for its footballer's rating and its side's statistics, and on target only when its
// path crosses the goal line between the posts and under the bar.
TEST_F(LongKickStateTest, AShotCountsOnTargetOnlyWhenItsPathCrossesTheGoalMouth) {
    struct Case {
        const char* name;
        int behaviour, power;
        M3DXVector3 target;
        bool onTarget;
    };
    const Case cases[] = {
        {"driven at the middle of the goal", 104, 70, M3DXVector3(135168, 0, 0), true},
        {"away from the goal, along the goal line", 104, 70, M3DXVector3(100000, 0, 60000), false},
        {"chipped high over the bar", 102, 100, M3DXVector3(135168, 0, 0), false},
    };
    VarsManager::m_Vars[kVarShootAccuracy].value = 100;
    VarsManager::m_Vars[kVarShootActive].value = 1;
    for (const Case& c : cases) {
        srand(3);
        Key(c.behaviour, 3, 0, 64);
        CPlayer& p = Kicker(0, 9, M3DXVector3(100000, 0, 0));
        CTeam& team = *p.GetTeam();
        // The cases share one footballer and one side, whose counters keep growing, so the values
        // are taken before the shot and only the increase is checked. The rating items are kept
        // per squad member, hence the lookup from slot 9 to his member.
        const int shots = team.GetMatchScoreItem(team.GetSlotMember(9), CTeam::kItemShots);
        const int onTarget = team.m_stats[CTeam::kStatShotsOnTarget];
        const int sideShots = team.m_stats[CTeam::kStatShots];
        contact.collide = true;
        StartShot(p, c.behaviour, c.target, c.power);
        RunToEnd(p, PS_SHOOT);
        ASSERT_TRUE(Shot(p).IsKicked()) << c.name;
        EXPECT_EQ(team.GetMatchScoreItem(team.GetSlotMember(9), CTeam::kItemShots), shots + 1) << c.name;
        EXPECT_EQ(team.m_stats[CTeam::kStatShotsOnTarget], onTarget + (c.onTarget ? 1 : 0)) << c.name;
        EXPECT_EQ(team.m_stats[CTeam::kStatShots], sideShots + 1) << c.name;
        // Where the ball's own path says it goes.
        bool crossed = false;
        // An independent check of the case itself: it looks for two neighbouring frames with the
        // goal line between them and tests the later one against the goal mouth. It starts at 1
        // because it reads the frame before. The limit of 10140 is wider than the 8704 of a
        // re-aimed shot.
        for (int i = 1; i < Ball().GetFrameCount() && !crossed; ++i)
            crossed = Ball().GetFrame(i - 1).x < 135168 && Ball().GetFrame(i).x >= 135168 &&
                      std::abs(Ball().GetFrame(i).z) < 10140 && Ball().GetFrame(i).y < 6400;
        EXPECT_EQ(crossed, c.onTarget) << c.name << ": the case's own path";
    }
}

TEST_F(LongKickStateTest, FeintsNeverKickAndCarryOnWithTheBall) {
    for (int b : {100, 101, 237, 238}) {
        Key(b, 3, 0, 61);
        CPlayer& p = Kicker(0, 9, M3DXVector3(60000, 0, 0));
        contact.collide = true;
        StartShot(p, b, M3DXVector3(135168, 0, 0), 80);
        // Directions are sixteenths of a turn, so 2 is 45 degrees and the mask wraps the sum into
        // 0 to 15. Behaviours 100 and 238 go from 4 to 2, while 101 and 237 go from 4 to 6.
        const int turn = b == 100 || b == 238 ? -2 : 2;
        EXPECT_EQ(Shot(p).GetFinalDir(), (4 + turn) & 15) << b;
        // Stops at the feint's touch and not at the end of the state, so that the ball's state is
        // read before he carries on and plays it again.
        for (int n = 0; n < 30 && !Shot(p).IsFeintDone(); ++n)
            p.UpdateState();
        ASSERT_TRUE(Shot(p).IsFeintDone()) << b;
        EXPECT_EQ(Ball().GetBallState(), FBS_REFLECT) << b << ": the ball is pushed, not shot";
        RunToEnd(p, PS_SHOOT);
        EXPECT_FALSE(Shot(p).IsKicked()) << b;
        EXPECT_EQ(p.GetStateId(), PS_RUN_TO_WITH_BALL) << b << ": he carries on with the ball";

        // The same feints through the long-pass state. Here q is the same footballer as p, put
        // back at his starting point, and contact.collide is still true from the first half, so
        // the lack of a kick is not for want of contact.
        Key(b, 3, 0, 61);
        CPlayer& q = Kicker(0, 9, M3DXVector3(60000, 0, 0));
        StartLongPass(q, b, M3DXVector3(100000, 0, 0), 0, nullptr);
        for (int n = 0; n < 30 && !Pass(q).IsFeintDone(); ++n)
            q.UpdateState();
        ASSERT_TRUE(Pass(q).IsFeintDone()) << b;
        EXPECT_EQ(Ball().GetBallState(), FBS_REFLECT) << b;
        RunToEnd(q, PS_LONG_PASS);
        EXPECT_EQ(q.GetStateId(), PS_RUN_TO_WITH_BALL) << b;
    }
}

// A shot in the air (a volley, a header, a bicycle kick) sends the opponent nearest the point under it up
// to challenge, once, and only him; a shot along the ground sends nobody.
TEST_F(LongKickStateTest, AShotInTheAirSendsTheNearestOpponentUpToChallenge) {
    const struct {
        int behaviour;
        bool challenged;
    } cases[] = {{91, true}, {96, true}, {124, true}, {104, false}, {120, false}};
    for (const auto& c : cases) {
        Key(c.behaviour, 3, 0, 64);
        CPlayer& p = Kicker(0, 9, M3DXVector3(100000, 0, 0));
        CPlayer& closest = Player(1, 4);
        CPlayer& farther = Player(1, 5);
        // With the ball at x = 100400 this opponent is about 1490 away and the other about 2250.
        // He is the farther of the two in z alone, so the choice has to use the whole distance.
        closest.m_vPos = M3DXVector3(101500, 0, 1000);
        farther.m_vPos = M3DXVector3(102500, 0, -800);
        // Both opponents go back to waiting with behaviour 0 in each case, so that nothing left
        // from the previous shot affects who can challenge.
        closest.SetState(PS_WAIT, nullptr);
        farther.SetState(PS_WAIT, nullptr);
        closest.SetBehavior(0, 0);
        farther.SetBehavior(0, 0);
        auto& closestUp = Recording<PS_SHORT_PASS, _State_Param_ShortPass>(closest);
        auto& fartherUp = Recording<PS_SHORT_PASS, _State_Param_ShortPass>(farther);
        contact.collide = true;
        StartShot(p, c.behaviour, M3DXVector3(135168, 0, 0), 70);
        // Checked before the first update: the challenge is sent as the shot's state starts, not
        // when the foot meets the ball.
        EXPECT_EQ(closestUp.starts.size(), c.challenged ? 1u : 0u) << c.behaviour;
        EXPECT_TRUE(fartherUp.starts.empty()) << c.behaviour;
        // EXPECT_EQ does not stop the test on failure, so the list is checked again before its
        // first element is read.
        if (c.challenged && !closestUp.starts.empty()) {
            // The challenge reuses the short-pass state with bFake set and a header behaviour.
            EXPECT_EQ(closestUp.starts[0].bFake, 1) << c.behaviour;
            EXPECT_GE(closestUp.starts[0].head.iBehavior, 96) << c.behaviour << ": a defensive header";
            EXPECT_LE(closestUp.starts[0].head.iBehavior, 99) << c.behaviour;
        }
        RunToEnd(p, PS_SHOOT);
        EXPECT_TRUE(Shot(p).IsKicked()) << c.behaviour;
    }
}

// A missed ball is an ordinary end: the state plays through, the ball stays at rest and the kicker
// is left standing, so nothing waits for a kick that never came.
TEST_F(LongKickStateTest, NoContactEndsWithoutAShot) {
    Key(104, 3, 0, 64);
    CPlayer& p = Kicker(0, 9, M3DXVector3(100000, 0, 0));
    contact.collide = false;
    StartShot(p, 104, M3DXVector3(135168, 0, 0), 70);
    RunToEnd(p, PS_SHOOT);
    EXPECT_TRUE(p.IsStateFinished());
    EXPECT_FALSE(Shot(p).IsKicked());
    EXPECT_EQ(Ball().GetBallState(), FBS_REST);
    EXPECT_EQ(p.GetSpeed(), 0);
}

// Kinds 2 and 8 cross from the attack area and kick a long ball elsewhere; kind 1 is the long through
// ball; the power comes from the target's height word.
TEST_F(LongKickStateTest, LongPassKindAndPower) {
    // The word goes into the target's y and x places the kicker: 100000 is inside the attack area,
    // 0 is not. The same kind 2 with word 0 is therefore a cross in one row and a long ball in
    // another, at power 100 in both.
    struct Case {
        const char* name;
        int kind, word, x, ballKind, power;
    };
    const Case cases[] = {
        {"cross word 0", 2, 0, 100000, FBS_CROSS, 100},
        {"cross word 40", 2, 40, 100000, FBS_CROSS, 40},
        {"kind 8", 8, 30, 100000, FBS_CROSS, 100},
        {"kind 2 outside the attack area", 2, 0, 0, FBS_LONGPASS, 100},
        {"long ball", 0, 60, 0, FBS_LONGPASS, 60},
        {"long through ball", 1, 60, 0, FBS_LONGTHROUGHPASS, 60},
    };
    Key(82, 3, 0, 50);
    for (const Case& c : cases) {
        CPlayer& p = Kicker(0, 6, M3DXVector3(c.x, 0, 60000));
        CPlayer& mate = Player(0, 9);
        mate.m_vPos = M3DXVector3(c.x + 20000, 0, 0);
        // He must be moving beforehand, or the later check that the receiver has stopped would
        // prove nothing.
        mate.m_nSpeed = 300;
        contact.collide = true;
        StartLongPass(p, 82, M3DXVector3(c.x + 20000, c.word, 0), c.kind, &mate);
        // Read before any update: the power is taken from the word at the start, and the height is
        // then cleared so that the target lies on the ground.
        EXPECT_EQ(Pass(p).GetPower(), c.power) << c.name;
        EXPECT_EQ(Pass(p).GetTarget().y, 0) << c.name;
        RunToEnd(p, PS_LONG_PASS);
        ASSERT_TRUE(Pass(p).IsKicked()) << c.name;
        EXPECT_EQ(Ball().GetBallState(), c.ballKind) << c.name;
        EXPECT_EQ(Status().expectedReceiver[0], &mate) << c.name;
        EXPECT_EQ(mate.GetSpeed(), 0) << c.name << ": the receiver stops to wait";
    }
}

// A long ball out of the own area with an opponent near is a clearance, commented unless the goal kick
// was taken fewer than 30 ticks ago.
TEST_F(LongKickStateTest, ClearanceSoonAfterAGoalKickIsSilent) {
    Key(82, 3, 0, 50);
    // The two sides of the limit: at 29 ticks the clearance is silent, at 30 it is commented.
    for (int ticks : {29, 30}) {
        CPlayer& p = Kicker(0, 4, M3DXVector3(-110000, 0, 0));
        // Must follow Kicker, which has just sent this opponent far away. At 10000 from the kicker
        // he is near enough to make the kick a clearance.
        Player(1, 9).m_vPos = M3DXVector3(-100000, 0, 2000);
        Status().prevMatchState = MS_GOALKICK;
        Status().tickCount = ticks;
        sound.streams.clear();
        sound.lines.clear();
        contact.collide = true;
        StartLongPass(p, 82, M3DXVector3(0, 80, 0), 0, nullptr);
        RunToEnd(p, PS_LONG_PASS);
        ASSERT_TRUE(Pass(p).IsKicked());
        if (ticks < 30) {
            EXPECT_TRUE(sound.streams.empty() && sound.lines.empty());
        } else {
            // Only this stream is required; others may be played with it.
            EXPECT_NE(std::find(sound.streams.begin(), sound.streams.end(), 4773), sound.streams.end());
        }
    }
}

// A corner cross by the computer curls by 13/660 of a turn one way or the other, or not at all.
TEST_F(LongKickStateTest, CornerCrossCurls) {
    Key(82, 3, 0, 50);
    // The state must see a corner, since the curl belongs to corner crosses and the same kick in
    // open play would not test it.
    teams->SetMatchState(MS_CORNER, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
    int curled = 0, straight = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        srand(seed);
        CPlayer& p = Kicker(0, 10, M3DXVector3(134000, 0, 85000));
        contact.collide = true;
        // A word of 100 gives full power and so the full curl of 13. A weaker cross would curl
        // less and miss the angle checked below.
        const M3DXVector3 target(120000, 100, 0);
        StartLongPass(p, 82, target, 2, nullptr);
        RunToEnd(p, PS_LONG_PASS);
        ASSERT_TRUE(Pass(p).IsKicked());
        const M3DXVector3& t = Pass(p).GetTarget();
        // An exact comparison works because an uncurled target is passed on unchanged. The height
        // is left out, as the state clears it.
        if (t.x == target.x && t.z == target.z) {
            ++straight;
        } else {
            ++curled;
            // The ball's place as Kicker sets it, 400 ahead of x = 134000. The curl turns the
            // target around the ball, not around the footballer.
            const M3DXVector3 b(134400, 0, 85000);
            const double a = std::atan2(t.z - b.z, t.x - b.x) - std::atan2(target.z - b.z, target.x - b.x);
            EXPECT_NEAR(std::fabs(a) * 180 / M_PI, 360.0 * 13 / 660, 0.3);
        }
    }
    // Twelve seeds have to produce both outcomes, so this depends on the random sequence as well
    // as on the rule.
    EXPECT_GT(curled, 0);
    EXPECT_GT(straight, 0);
}

// The ball leaves the kicker's foot set up with him as its kicker (his side, his heading and passing),
// whoever touched the ball before him: nobody, or an opponent whose deflection he picked up.
TEST_F(LongKickStateTest, TheKickIsSetUpWithTheKickerWhoeverTouchedTheBallBefore) {
    struct Case {
        const char* name;
        bool shot;
        bool deflectedBefore;
    };
    const Case cases[] = {
        {"long ball, nobody touched it before", false, false},
        {"long ball after an opponent's deflection", false, true},
        {"shot, nobody touched it before", true, false},
        {"shot after an opponent's deflection", true, true},
    };
    VarsManager::m_Vars[kVarShootActive].value = 1;
    VarsManager::m_Vars[kVarShootAccuracy].value = 100;
    srand(7);
    for (const Case& c : cases) {
        const int behaviour = c.shot ? 120 : 82;
        Key(behaviour, 3, 0, 50);
        CPlayer& p = Kicker(0, 6, M3DXVector3(c.shot ? 100000 : 0, 0, 20000));
        CPlayer& other = Player(1, 4);
        // The two footballers are set to opposite extremes, so the flight factor tells whose
        // abilities were used: near 1 for the kicker, low for the opponent who touched the ball
        // before.
        ability[0][6][9] = ability[0][6][10] = 99;
        ability[1][4][9] = ability[1][4][10] = 0;
        Status().lastToucher = c.deflectedBefore ? &other : nullptr;
        // Both fields are set to values the kick cannot leave behind, so the checks below see what
        // this kick wrote and not a remnant of the previous case.
        Ball().m_pKicker = nullptr;
        Ball().m_fHeadFactor = -1;
        contact.collide = true;
        if (c.shot)
            StartShot(p, behaviour, M3DXVector3(135168, 0, 0), 80);
        else
            StartLongPass(p, behaviour, M3DXVector3(40000, 0, -20000), 0, nullptr);
        RunToEnd(p, c.shot ? PS_SHOOT : PS_LONG_PASS);
        ASSERT_EQ(Ball().GetBallState(), c.shot ? FBS_SHOOT : FBS_LONGPASS) << c.name;
        ASSERT_EQ(Ball().m_pKicker, &p) << c.name;
        EXPECT_EQ(Ball().m_pKicker->GetTeamID(), 0) << c.name;
        EXPECT_GT(Ball().m_fHeadFactor, 0.9f) << c.name << ": his heading of 99 sets the flight";
        EXPECT_EQ(Status().ballOwner, nullptr) << c.name << ": he no longer has the ball";
        EXPECT_EQ(Status().lastBallLoser, &p) << c.name;
    }
}
