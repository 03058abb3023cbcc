// Where crosses, centre passes and corners go and who receives them: the cross-pass zones and their
// pick, a human's cross by the held direction, a computer's drawn cross point and its receiver.
#include "BallStateFixture.h"
#include "ScriptedKeys.h"

#include "match/CrossPassZones.h"
#include "match/Input.h"
#include "match/KeyBits.h"
#include "match/TeamManager.h"

#include "engine/math/VectorHelper.h"

#include <cstdlib>

// The default rectangles: end 0 from 90496 to 131328 along x (the inner edge moved 5.55 m toward the
// goal), rows ending at +-11667 within +-35003; end 1 the same toward -x.
TEST(CrossPassZonesTest, DefaultRectanglesAndCentres) {
    CCrossPassZones zones;
    const struct {
        int end, zone, x0, x1, z0, z1;
    } cases[] = {
        {0, 0, 90496, 94634, -35003, -11667}, {0, 4, 94634, 112980, -11667, 11667},
        {0, 8, 112980, 131328, 11667, 35003}, {1, 0, -131328, -112982, -35003, -11667},
        {1, 2, -94636, -90496, -35003, -11667}, {1, 5, -94636, -90496, -11667, 11667},
    };
    for (const auto& c : cases) {
        const CCrossPassZones::SZone& z = zones.Zone(c.end, c.zone);
        EXPECT_EQ(z.x0, c.x0) << c.end << "/" << c.zone;
        EXPECT_EQ(z.x1, c.x1) << c.end << "/" << c.zone;
        EXPECT_EQ(z.z0, c.z0) << c.end << "/" << c.zone;
        EXPECT_EQ(z.z1, c.z1) << c.end << "/" << c.zone;
    }
    const M3DXVector3 centre = zones.GetZoneCenter(0, 4);
    EXPECT_EQ(centre.x, (94634 + 112980) >> 1);
    EXPECT_EQ(centre.z, 0);
    zones.Build(100, 0);
    EXPECT_EQ(zones.Zone(0, 0).x0, 76288) << "no shift";
    EXPECT_EQ(zones.Zone(0, 8).z1, 59328) << "full width";
    EXPECT_EQ(zones.Zone(1, 5).x1, -76288) << "no shift at end 1";
    zones.Build(59, -100);
    EXPECT_EQ(zones.Zone(0, 6).x0, 76288 - 2560) << "a negative shift reaches toward the halfway line";
}

class PassTargetsTest : public BallStateFixture {
protected:
    void SetUp() override {
        BallStateFixture::SetUp();
        input = ai.GetInputManager()->GetInput(0);
        input->SetKeySource(&keys);
        for (int t = 0; t < 2; ++t) {
            teams->GetTeam(t).SetAttackDirection(t == 0 ? 1 : 0);
            for (int s = 0; s < CTeam::kPlayers; ++s) {
                CPlayer& q = Player(t, s);
                // Far from the goal ends, on the touch lines.
                q.m_vPos = M3DXVector3(-60000 + 5000 * s, 0, t == 0 ? 80000 : -80000);
                q.m_nDistToBall = 100000;
            }
        }
    }
    void TearDown() override {
        input->SetKeySource(nullptr);
        BallStateFixture::TearDown();
    }
    // Home slot 7 on the right wing at x, z with the ball; steered by input 0 when human.
    CPlayer& Crosser(int x, int z, bool human) {
        CPlayer& p = Carrier(0, 7, M3DXVector3(x, 0, z), 4, M3DXVector3(x + 500, 0, z));
        if (human) {
            input->ModifyTeamID(0);
            p.SetInputHandle(input);
        }
        return p;
    }
    CCrossPassZones& Zones() { return teams->CrossZones(); }
    CInput* input = nullptr;
    CScriptedKeys keys;
};

// A zone's pick has the fewest opponents within 5 m (nine each), the later of equals; an empty zone
// asks its neighbours, the fewest close opponents winning and a tie going to the farther nearest one.
TEST_F(PassTargetsTest, ZonePickCountsCloseOpponents) {
    CPlayer& crosser = Crosser(60000, 60000, false);
    CCrossPassZones& zones = Zones();
    // Zone 4 of end 0: two mates, the first marked by two defenders, the second by one.
    CPlayer& marked = Player(0, 9);
    CPlayer& free = Player(0, 10);
    marked.m_vPos = M3DXVector3(100000, 0, -5000);
    free.m_vPos = M3DXVector3(110000, 0, 10000);
    CPlayer& a = Player(1, 2);
    CPlayer& b = Player(1, 3);
    CPlayer& c = Player(1, 4);
    a.m_vPos = M3DXVector3(101000, 0, -5000);
    b.m_vPos = M3DXVector3(100000, 0, -7000);
    c.m_vPos = M3DXVector3(110000, 0, 7000);
    zones.Fill(&crosser, 0);
    EXPECT_EQ(zones.Zone(0, 4).mateCount, 2);
    EXPECT_EQ(zones.Zone(0, 4).opponentCount, 3);
    int count = -1, nearest = -1;
    EXPECT_EQ(zones.SelectReceiver(0, 4, &count, &nearest), &free);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(nearest, 3000);
    EXPECT_EQ(zones.SelectReceiver(0, 1, &count, &nearest), nullptr) << "zone 1 holds no team-mate";

    // Nobody marked: the later one.
    for (CPlayer* o : {&a, &b, &c})
        o->m_vPos = M3DXVector3(-100000, 0, 0);
    zones.Fill(&crosser, 0);
    EXPECT_EQ(zones.SelectReceiver(0, 4, &count, &nearest), &free);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(nearest, CCrossPassZones::kNobodyNear);

    // Zone 3 is empty: its neighbours 0, 1, 4, 6 and 7 are asked. Zone 4's pick and zone 7's mate are
    // each marked once; the farther mark wins.
    a.m_vPos = M3DXVector3(101000, 0, -5000);
    c.m_vPos = M3DXVector3(110000, 0, 7000);
    CPlayer& high = Player(0, 8);
    high.m_vPos = M3DXVector3(100000, 0, 20000);
    Player(1, 5).m_vPos = M3DXVector3(100000, 0, 21000);
    zones.Fill(&crosser, 0);
    EXPECT_EQ(zones.SelectReceiverAround(0, 3), &free) << "3000 from his marker against 1000";
    c.m_vPos = M3DXVector3(110000, 0, 9500);
    zones.Fill(&crosser, 0);
    EXPECT_EQ(zones.SelectReceiverAround(0, 3), &high) << "1000 from his marker against 500";
    EXPECT_EQ(zones.SelectReceiverAround(0, 4), &free) << "a zone with a pick keeps it";
    zones.Fill(&crosser, 1);
    EXPECT_EQ(zones.SelectReceiverAround(1, 3), nullptr) << "the other end is empty";
}

// A human's cross: the held direction picks the zone as the pad shows it; its team-mate receives at his
// feet, else a neighbour's, else the ball goes to the zone's centre. The zone aimed at is kept.
TEST_F(PassTargetsTest, HumanCrossFollowsTheHeldDirection) {
    CPlayer& p = Crosser(70000, 70000, true);
    CPlayer& near = Player(0, 9);
    M3DXVector3 point;
    CPlayer* receiver = &p;
    const struct {
        unsigned keys;
        int zone;
    } cases[] = {{0, 4}, {KEY_RIGHT, 5}, {KEY_UP, 1}, {KEY_UP | KEY_LEFT, 0}, {KEY_DOWN | KEY_RIGHT, 8}};
    for (const auto& c : cases) {
        keys.held = c.keys;
        EXPECT_TRUE(p.SelectPassPoint_Cross(&point, &receiver));
        EXPECT_EQ(Zones().m_iHighlighted, c.zone) << c.keys;
        EXPECT_EQ(receiver, nullptr) << c.keys;
        const M3DXVector3 centre = Zones().GetZoneCenter(0, c.zone);
        EXPECT_EQ(point.x, centre.x) << c.keys;
        EXPECT_EQ(point.z, centre.z) << c.keys;
    }
    // Right held: zone 5 is empty, its neighbour 4 holds him.
    keys.held = KEY_RIGHT;
    near.m_vPos = M3DXVector3(100000, 0, 3000);
    p.SelectPassPoint_Cross(&point, &receiver);
    EXPECT_EQ(receiver, &near);
    EXPECT_EQ(point.x, near.m_vPos.x);
    EXPECT_EQ(point.z, near.m_vPos.z);
    // The other side attacks -x: the same key aims into end 1's zone 5, nearest the halfway line.
    teams->GetTeam(0).SetAttackDirection(0);
    p.SelectPassPoint_Cross(&point, &receiver);
    EXPECT_EQ(receiver, nullptr);
    EXPECT_EQ(point.x, Zones().GetZoneCenter(1, 5).x);
    EXPECT_LT(point.x, 0);
}

// The computer's drawn cross point: across by the direction, pushed off the crosser's own width, and
// kept at least 196 x 256 across from the ball.
TEST(ComputerCrossPointTest, DrawnDirectionsAndTheCrossersWidth) {
    const struct {
        int r, crosserZ, ballZ;
        bool positive;
        int x, z;
    } cases[] = {
        // Near choice 69 moves to the middle and then the far post; within 196 of the ball it is put
        // 22784 across from it.
        {7, 10000, 10000, true, 444 * 256, 10000 - 22784},
        {7, -60000, -60000, true, 444 * 256, 131 * 256},
        {4, -60000, -60000, true, 480 * 256, 0},
        {12, 60000, 60000, false, -(444 + 56) * 256, 0},
        {16, 60000, 60000, true, 444 * 256, 0},
        {0, 60000, 60000, true, 444 * 256, -131 * 256},
        // From the middle: the near choice -69 goes to the middle and on to the far post +131, which
        // lies within 196 x 256 of a ball at 0; a ball far from the point leaves it alone.
        {1, 0, 0, true, 444 * 256, -22784},
        {4, 0, -30000, true, 480 * 256, 131 * 256},
    };
    for (const auto& c : cases) {
        const M3DXVector3 at = CPlayer::ComputerCrossPoint(c.r, c.crosserZ, c.ballZ, c.positive);
        EXPECT_EQ(at.x, c.x) << "r " << c.r << " z " << c.crosserZ;
        EXPECT_EQ(at.z, c.z) << "r " << c.r << " z " << c.crosserZ;
    }
}

// A computer's cross is taken over by the team-mate nearest the point among those well away from the
// ball, led deeper by his distance, within the width's depth limits; nobody away from the ball: the
// drawn point stands.
TEST_F(PassTargetsTest, ComputerCrossReceiverAndLead) {
    CPlayer& p = Crosser(90000, 70000, false);
    CPlayer& striker = Player(0, 9);
    CPlayer& close = Player(0, 10);
    striker.m_vPos = M3DXVector3(100000, 0, -5000);
    striker.m_nDistToBall = 96000;
    close.m_vPos = M3DXVector3(95000, 0, 50000);
    close.m_nDistToBall = 21000;
    M3DXVector3 point;
    CPlayer* receiver = nullptr;
    srand(1);
    EXPECT_TRUE(p.SelectPassPoint_Cross(&point, &receiver));
    ASSERT_EQ(receiver, &striker) << "the slot-9 man is nearest every drawn point beside the goal";
    // 100000 + 96000 / 256 x 36000 / 672 + 4000 lies beyond 120064 (the point is not past the far-side
    // line), so it stops there.
    EXPECT_EQ(point.x, 120064);
    EXPECT_EQ(point.z, -5000);
    EXPECT_EQ(point.y, 96000 / (75 * 2560 / 100)) << "the height is his distance per metre of the longest pass";
    striker.m_nDistToBall = 76800;
    p.SelectPassPoint_Cross(&point, &receiver);
    EXPECT_EQ(point.y, 45) << "at least 45";
    striker.m_vPos = M3DXVector3(60000, 0, -30000);
    p.SelectPassPoint_Cross(&point, &receiver);
    EXPECT_EQ(point.x, 108160) << "never shallower";
    striker.m_vPos = M3DXVector3(125000, 0, -30000);
    p.SelectPassPoint_Cross(&point, &receiver);
    EXPECT_EQ(point.x, 132668) << "beyond the far-side line deeper still";

    for (int s = 0; s < CTeam::kPlayers; ++s)
        Player(0, s).m_nDistToBall = 59999;
    srand(3);
    p.SelectPassPoint_Cross(&point, &receiver);
    EXPECT_EQ(receiver, nullptr);
    EXPECT_EQ(point.y, 0);
    EXPECT_GE(point.x, (444 - 56) * 256);
}

// The centre pass and the corner kick: from the ball along the angle; power -1 the middle length,
// otherwise by power between 1.5 x the shortest long pass and the longest.
TEST_F(PassTargetsTest, CentrePassAndCornerLengths) {
    CPlayer& p = Crosser(0, 0, false);
    const int dmin = 14 * 2560, dmax = 75 * 2560;
    const struct {
        int type, power, length;
    } cases[] = {
        {CPlayer::kPassCenter, -1, (dmax + dmin) / 2},
        {CPlayer::kPassCorner, -1, (dmax + dmin) / 2},
        {CPlayer::kPassCenter, 0, dmin * 3 / 2},
        {CPlayer::kPassCorner, 50, dmin + 50 * 2 * (dmax / 100) / 3},
        {CPlayer::kPassCenter, 100, dmin + 100 * 2 * (dmax / 100) / 3},
        {CPlayer::kPassCorner, 150, dmax},
    };
    const M3DXVector3 ball = Ball().GetPosition();
    for (const auto& c : cases) {
        M3DXVector3 point;
        CPlayer* receiver = &p;
        EXPECT_TRUE(p.SelectPassPoint(0x4000, c.type, c.power, &point, &receiver)) << c.power;
        EXPECT_EQ(receiver, nullptr);
        EXPECT_NEAR(point.x - ball.x, c.length, 2) << c.type << " at " << c.power;
        EXPECT_NEAR(point.z - ball.z, 0, 2) << c.type << " at " << c.power;
    }
    M3DXVector3 point;
    CPlayer* receiver = nullptr;
    EXPECT_FALSE(p.SelectPassPoint(4, 7, 100, &point, &receiver)) << "no kind above 6";
}

// An attacker's aerial ball draws the nearest free defender up for a header: front, side or backward by
// how he faces the goal his side attacks, the short way round, reaching at most 1.5 m toward the point
// and aimed as a short pass that way. Nobody near enough, or only defenders already kicking: nobody.
TEST_F(PassTargetsTest, DefensiveHeaderGoesUpByHowHeFaces) {
    CPlayer& attacker = Crosser(90000, 0, false);
    CPlayer& def = Player(1, 4);
    CPlayer& other = Player(1, 5);
    auto& header = Recording<PS_SHORT_PASS, _State_Param_ShortPass>(def);
    const M3DXVector3 point(100000, 0, 0);
    // Team 1 attacks -x: dir16 12.
    const struct {
        int facing, behaviour, turn;
    } cases[] = {{12, 96, 0}, {10, 96, 2}, {14, 96, -2}, {8, 98, 0}, {0, 97, 0},
                 {4, 99, 0}, {5, 99, -1}, {3, 99, 1}, {6, 98, 2}, {1, 97, -1}};
    for (const auto& c : cases) {
        def.m_vPos = M3DXVector3(102000, 0, 1000);
        def.SetRotation(c.facing * 4096);
        def.SetState(PS_WAIT, nullptr);
        def.SetBehavior(0, 0);
        header.starts.clear();
        attacker.BeginDefendMeHigh(&point);
        ASSERT_EQ(header.starts.size(), 1u) << c.facing;
        const _State_Param_ShortPass& r = header.starts[0];
        EXPECT_EQ(r.head.iBehavior, c.behaviour) << c.facing;
        EXPECT_EQ(r.head.iTurnSteps, c.turn) << c.facing;
        EXPECT_EQ(r.bFake, 1);
        EXPECT_LE(r.head.vContact.Length(), 1501) << c.facing;
        EXPECT_EQ(r.head.vContact.y, 0);
        EXPECT_LT(r.vTarget.x, def.m_vPos.x) << "headed away toward -x";
    }
    // Already in a header: not again.
    header.starts.clear();
    def.SetBehavior(97, 0);
    attacker.BeginDefendMeHigh(&point);
    EXPECT_TRUE(header.starts.empty());
    def.SetBehavior(0, 0);

    // Too far for an ordinary ball, near enough for a cross.
    def.m_vPos = M3DXVector3(105000, 0, 0);
    def.SetState(PS_WAIT, nullptr);
    attacker.BeginDefendMeHigh(&point);
    EXPECT_TRUE(header.starts.empty()) << "5000 from the point";
    Ball().SetBallOutTo(FBS_CROSS, 110000, 0, -1, -1, -1, 0, -1, -1);
    ASSERT_EQ(Ball().GetBallState(), FBS_CROSS);
    attacker.BeginDefendMeHigh(&point);
    EXPECT_EQ(header.starts.size(), 1u) << "a cross reaches 6144";

    // The nearest one kicking: the next nearest goes instead.
    header.starts.clear();
    auto& otherHeader = Recording<PS_SHORT_PASS, _State_Param_ShortPass>(other);
    other.m_vPos = M3DXVector3(101000, 0, 0);
    other.SetState(PS_WAIT, nullptr);
    other.m_nState = PS_SHOOT;
    def.SetState(PS_WAIT, nullptr);
    attacker.BeginDefendMeHigh(&point);
    EXPECT_TRUE(otherHeader.starts.empty());
    EXPECT_EQ(header.starts.size(), 1u);
}
