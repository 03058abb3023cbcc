// The computer ball owner: the dribble pool's cycle and draws, its pass, shot and dribble candidates, the
// team's corridor and sector tests and the footballer's shot targets, on small hand-placed scenes.
#include "AIDataFixture.h"

#include "match/Ball.h"
#include "match/DribblePool.h"
#include "match/Input.h"
#include "match/ShareStatus.h"
#include "match/Team.h"

#include "engine/math/VectorHelper.h"

#include <climits>
#include <cstdlib>

namespace {

constexpr int kGoalX = 135168;

class DribblePoolTest : public AIMatchFixture {
protected:
    void SetUp() override {
        AIMatchFixture::SetUp();
        ClearThePitch();
    }

    CDribblePool& Pool(int t = 0) { return static_cast<CDribblePool&>(*Team(t).GetPool(POOL_DRIBBLE)); }

    CPlayer& On(int t, int s, int x, int z, int facing = 0x4000) {
        CPlayer& p = Player(t, s);
        p.SetAvailable(1);
        const M3DXVector3 at{x, 0, z};
        p.SetPosition(&at);
        p.m_vPrevPos = at;
        p.SetRotation(facing);
        return p;
    }

    void Ball(int x, int z) { ai.GetBall()->PutDownFootball(x, z); }


    // Owner (team 0, slot s) at (x, z) with the ball at his feet, in the pool.
    CPlayer& Owner(int s, int x, int z) {
        CPlayer& p = On(0, s, x, z);
        Ball(x + 600, z);
        Status().ballOwner = &p;
        Refresh();
        Pool().Add(s);
        return p;
    }
};

_CPUDecision Scored(int kind, int score) {
    _CPUDecision d;
    d.kind = kind;
    d.score = score;
    return d;
}

// --- the cycle and the draws ---

TEST_F(DribblePoolTest, OnlyAComputerOwnerEntersAndOnlyOnce) {
    On(0, 7, 0, 0);
    CInput* pad = ai.GetInputManager()->GetInput(0);
    ASSERT_NE(pad, nullptr);
    Player(0, 7).SetInputRaw(pad);
    EXPECT_EQ(Pool().Add(7), 0) << "a player bound to a match input never enters";
    EXPECT_EQ(Pool().GetCount(), 0);
    Player(0, 7).SetInputRaw(nullptr);
    EXPECT_EQ(Pool().Add(7), 1);
    EXPECT_EQ(Pool().Add(7), 0) << "the member again";
    On(0, 8, 100, 0);
    EXPECT_EQ(Pool().Add(8), 1) << "a new owner replaces the member";
    EXPECT_EQ(Pool().GetCount(), 1);
    EXPECT_EQ(Player(0, 7).m_pAIPool, nullptr);
    EXPECT_EQ(Player(0, 8).m_pAIPool, &Pool());
}

// With Control Delay 20 (difficulty 0) the owner holds the ball for 20 ticks, except in his own penalty
// area, after a long ball, or just after the kick-off; then he decides.
TEST_F(DribblePoolTest, TheOwnerHoldsTheBallForTheControlDelay) {
    ASSERT_EQ(Team(0).getDifficultySetting(416), 20);
    struct Case {
        const char* what;
        int x;
        int ballState;
        int prevState;
        int held;
    } cases[] = {
        {"in midfield", 0, FBS_REST, MS_PLAY, 20},
        {"in his own penalty area", -120000, FBS_REST, MS_PLAY, 0},
        {"after a long ball", 0, FBS_LONGPASS, MS_PLAY, 0},
        {"after a cross", 0, FBS_CROSS, MS_PLAY, 0},
        {"just after the kick-off", 0, FBS_REST, MS_KICKOFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pool().Remove(7);
        Status().prevMatchState = c.prevState;
        Status().stepTimer = c.prevState == MS_KICKOFF ? 5 : 1000;
        CPlayer& owner = Owner(7, c.x, 0);
        int held = 0;
        for (int tick = 0; tick < 30; ++tick) {
            ai.GetBall()->m_eState = c.ballState;
            Pool().Update();
            if (Pool().Current().kind == CPU_DECIDE_CONTROL) {
                ++held;
                EXPECT_EQ(owner.GetCommandId(), PC_WAIT);
            }
            const M3DXVector3 at{c.x, 0, 0};
            owner.SetPosition(&at);
            Ball(c.x + 600, 0);
            Refresh();
            if (Pool().ActionStarted())
                break;
        }
        EXPECT_EQ(held, c.held);
    }
}

// Just after the kick-off the owner does not dribble: DoDribbleEX gives no command.
TEST_F(DribblePoolTest, NoDribbleCommandJustAfterTheKickOff) {
    Status().prevMatchState = MS_KICKOFF;
    Status().stepTimer = 5;
    CPlayer& owner = Owner(7, 0, 0);
    owner.SetCommand(PC_NONE, nullptr);
    const int before = owner.GetCommandId();
    Pool().Update();
    EXPECT_EQ(owner.GetCommandId(), before);
    Status().stepTimer = 1000;
    Status().prevMatchState = MS_PLAY;
}

TEST_F(DribblePoolTest, RouletteDraws) {
    _CPUDecision none[4] = {Scored(0, 0), Scored(1, -5), Scored(2, 0), Scored(3, 0)};
    EXPECT_EQ(CDribblePool::ChooseRotarytable(none, 4), -1) << "all scores 0";
    EXPECT_EQ(CDribblePool::ChooseRotarytable(none, 0), -1);
    // A candidate whose kind word is -1 is drawn by its score; SelectOneDecision skips it.
    _CPUDecision unnamed[3] = {Scored(0, 0), Scored(-1, 50), Scored(2, 0)};
    EXPECT_EQ(CDribblePool::ChooseRotarytable(unnamed, 3), 1);
    EXPECT_EQ(CDribblePool::SelectOneDecision(unnamed, 3, 0, 1), -1);
    // Three lists: the index runs through the second and third.
    _CPUDecision a[2] = {Scored(0, 0), Scored(0, 0)}, b[2] = {Scored(0, 0), Scored(0, 0)}, c[2] = {Scored(0, 0), Scored(0, 7)};
    EXPECT_EQ(CDribblePool::ChooseRotarytable(a, b, c, 2), 5);
    // Weights: 1 and 3 draw about 1 : 3 over seeds.
    _CPUDecision w[2] = {Scored(0, 1), Scored(1, 3)};
    int second = 0;
    srand(5);
    for (int i = 0; i < 4000; ++i)
        second += CDribblePool::ChooseRotarytable(w, 2) == 1;
    EXPECT_NEAR(second / 4000.0, 0.75, 0.03);
}

// SelectOneDecision: entry 0 is never drawn; the draw is Random(sum) over 0..sum, so with two entries of
// score 1 each of them and "nothing" come a third of the time each; without the accept-always flag a
// drawn entry whose second draw is not above the minimum is refused unless it is the last one.
TEST_F(DribblePoolTest, SelectOneDecisionDrawsOverZeroToSum) {
    const _CPUDecision ones[3] = {Scored(0, 1000), Scored(1, 1), Scored(2, 1)};
    int counts[4] = {};
    srand(11);
    for (int i = 0; i < 6000; ++i)
        ++counts[CDribblePool::SelectOneDecision(ones, 3, 0, 1) + 1];
    EXPECT_EQ(counts[1], 0) << "entry 0";
    EXPECT_NEAR(counts[0] / 6000.0, 1.0 / 3, 0.03);
    EXPECT_NEAR(counts[2] / 6000.0, 1.0 / 3, 0.03);
    EXPECT_NEAR(counts[3] / 6000.0, 1.0 / 3, 0.03);

    // Minimum 40: entry 1 (score 50) is accepted only when Random(50) > 40 (9 in 51); the last entry
    // (score 60) always.
    const _CPUDecision two[3] = {Scored(0, 0), Scored(1, 50), Scored(2, 60)};
    int first = 0, refused = 0, last = 0;
    srand(13);
    for (int i = 0; i < 11000; ++i) {
        const int r = CDribblePool::SelectOneDecision(two, 3, 40, 0);
        first += r == 1;
        refused += r == -1;
        last += r == 2;
    }
    // Random(110) picks entry 1 for 0..49 (50 in 111) and entry 2 for 50..109; 110 draws nothing.
    EXPECT_NEAR(first / 11000.0, 50.0 / 111 * 9 / 51, 0.02);
    EXPECT_NEAR(last / 11000.0, 60.0 / 111, 0.02);
    EXPECT_NEAR(refused / 11000.0, 1 - 60.0 / 111 - 50.0 / 111 * 9 / 51, 0.02);
    int nothing = 0;
    srand(19);
    for (int i = 0; i < 11100; ++i)
        nothing += CDribblePool::SelectOneDecision(two, 3, 40, 1) == -1;
    EXPECT_NEAR(nothing / 11100.0, 1.0 / 111, 0.006) << "accept-always refuses no drawn entry";
}

// After a refused kick the next weighing keeps the kind while its candidate stands; else it draws.
TEST_F(DribblePoolTest, ARefusedKickKeepsItsKind) {
    device->setDifficultySetting(416, 1); // no Control Delay
    CPlayer& owner = Owner(7, 0, 0);
    Pool().SetTimers(100, 100);
    Pool().InitDecide(&owner);
    _CPUDecision d;
    d.kind = CPU_DECIDE_LONG_PASS;
    Pool().SetCurrent(d);
    Pool().SetKeepKind(true);
    Pool().CandidateRef(CPU_DECIDE_LONG_PASS) = Scored(-1, 100);
    Pool().CandidateRef(CPU_DECIDE_LONG_PASS).rating = 5;
    Pool().CandidateRef(CPU_DECIDE_LONG_PASS).cls = 0;
    Pool().CandidateRef(CPU_DECIDE_DRIBBLE) = Scored(-1, 100);
    Pool().CandidateRef(CPU_DECIDE_DRIBBLE).rating = 5;
    Pool().CandidateRef(CPU_DECIDE_DRIBBLE).cls = 0;
    Pool().SelectDecide(&owner);
    EXPECT_EQ(Pool().Current().kind, CPU_DECIDE_LONG_PASS) << "kept without a draw";
    Pool().SetKeepKind(false);
    int dribbles = 0;
    srand(3);
    for (int i = 0; i < 50; ++i) {
        Pool().CandidateRef(CPU_DECIDE_DRIBBLE).score = 100;
        Pool().CandidateRef(CPU_DECIDE_LONG_PASS).score = 100;
        Pool().SelectDecide(&owner);
        dribbles += Pool().Current().kind == CPU_DECIDE_DRIBBLE;
    }
    EXPECT_GT(dribbles, 0) << "a fresh draw";
}

// --- corridors and sectors ---

TEST_F(DribblePoolTest, ShotCorridorAndSectors) {
    const M3DXVector3 from{60000, 0, 0}, to{kGoalX, 0, 0};
    EXPECT_EQ(Team(0).HaveEnemyBlock(4, from, to, -1), 5) << "no opponent on the pitch";
    On(1, 5, -60000, 40000);
    EXPECT_EQ(Team(0).HaveEnemyBlock(4, from, to, -1), 1) << "opponents, none inside";
    On(1, 4, 70000, 200);
    EXPECT_EQ(Team(0).HaveEnemyBlock(4, from, to, -1), 0) << "one inside";

    // A pass corridor: clear, then blocked on the line, then only near the target for the long pass.
    const M3DXVector3 a{0, 0, 0}, b{40000, 0, 0};
    Player(1, 4).SetAvailable(0);
    EXPECT_EQ(Team(0).HaveEnemyBlock(1, a, b, -1), 5);
    On(1, 4, 20000, 0);
    EXPECT_EQ(Team(0).HaveEnemyBlock(1, a, b, -1), 0);
    On(1, 4, 40000, 2000);
    EXPECT_EQ(Team(0).HaveEnemyBlock(3, a, b, -1), 0) << "within the first ring of the target";

    // Sector finders: an opponent 2400 away is not the nearest blocker, but is counted.
    Player(1, 5).SetAvailable(0);
    On(1, 4, 0, -2400);
    const M3DXVector3 centre{0, 0, 0};
    int count = 0;
    EXPECT_EQ(Team(0).GetBlockPlayerInSectorByDis(0, 0x1000, 20000, &count, 0, &centre), -1);
    EXPECT_EQ(count, 1);
    On(1, 4, 0, -2401);
    EXPECT_EQ(Team(0).GetBlockPlayerInSectorByDis(0, 0x1000, 20000, &count, 0, &centre), 4);
}

// A long ball or a cross to a team-mate: he stands in his own corridor but does not block it; another
// team-mate on the line does. Without an opponent the long pass then goes to him, rated clear.
TEST_F(DribblePoolTest, ALongBallIsNotBlockedByItsOwnReceiver) {
    CPlayer& owner = Owner(5, 0, 0);
    On(0, 9, 60000, 0);
    Team(0).m_offsideLine = 100000;
    Refresh();
    const M3DXVector3 from{600, 0, 0}, to{60000, 0, 0};
    for (int t : {3, 6})
        EXPECT_EQ(Team(0).HaveEnemyBlock(t, from, to, -1), 5) << "kind " << t << ": the receiver alone";
    Pool().InitDecide(&owner);
    Pool().SelectLongPass(&owner);
    const _CPUDecision& ball = Pool().Candidate(CPU_DECIDE_LONG_PASS);
    EXPECT_EQ(ball.target, &Player(0, 9));
    EXPECT_EQ(ball.rating, 5);
    On(0, 8, 30000, 0);
    for (int t : {3, 6})
        EXPECT_EQ(Team(0).HaveEnemyBlock(t, from, to, -1), 0) << "kind " << t << ": a team-mate on the line";
}

// A player's tactic value: his own override (stored + 1) when he has one, else his team's.
TEST_F(DribblePoolTest, APlayersTacticFallsBackOnHisTeams) {
    CPlayer& p = Player(0, 7);
    Team(0).SetTeamTactic(3, 2);
    p.SetPlayerTactic(3, 0);
    EXPECT_EQ(p.GetPlayerTactic(3), 2) << "no override: the team's value";
    p.SetPlayerTactic(3, 5);
    EXPECT_EQ(p.GetPlayerTactic(3), 4) << "override 5";
    p.SetPlayerTactic(3, 1);
    EXPECT_EQ(p.GetPlayerTactic(3), 0) << "override 1";
    p.SetPlayerTactic(11, 7);
    EXPECT_EQ(p.GetPlayerTactic(11), 7) << "entry 11 as stored";
    EXPECT_EQ(p.GetPlayerTactic(12), 0) << "out of range";
    p.SetPlayerTactic(3, 0);
    p.SetPlayerTactic(11, 0);
}

TEST_F(DribblePoolTest, BestDirectionIsTheAttackDirectionUnlessGoingForTheBall) {
    CPlayer& p = On(0, 6, 0, 0);
    p.SetCommand(PC_WAIT, nullptr);
    EXPECT_EQ(Team(0).GetPlayerBestDirection(&p), 4);
    CPlayer& q = On(1, 6, 0, 0);
    q.SetCommand(PC_WAIT, nullptr);
    EXPECT_EQ(Team(1).GetPlayerBestDirection(&q), 12);
}

// --- shot targets and the shot window ---

TEST_F(DribblePoolTest, FreeShootingAngleAndShotPoint) {
    CPlayer& s = On(0, 9, 100000, 0);
    const M3DXVector3 centre{kGoalX, 0, 0};
    int middle = -1;
    const int open = s.GetShootDegree(s.m_vPos, centre, &middle);
    EXPECT_GT(open, 0);
    EXPECT_EQ(middle, 0x4000) << "straight at the goal's centre";
    EXPECT_EQ(s.GetShootDegree(s.m_vPos, M3DXVector3{kGoalX, 0, 30000}, nullptr), -1) << "wide of the posts";
    On(1, 0, 125000, 0);
    EXPECT_EQ(s.GetShootDegree(s.m_vPos, centre, nullptr), 0) << "the keeper on the shot line";
    const M3DXVector3 p = s.CovertShootDirToDest(M3DXVector3{4096, 0, 1024});
    EXPECT_EQ(p.x, kGoalX);
    EXPECT_EQ(p.z, 35168 / 4);
}

// A computer penalty aims at a drawn corner, wider the higher the taker's heartbeat; in open play the
// computer aims at the goal's centre.
TEST_F(DribblePoolTest, PenaltyAimByHeartbeat) {
    CPlayer& s = On(0, 9, 110000, 0);
    M3DXVector3 at;
    Status().matchState = MS_PLAY;
    s.SelectShootPoint(&at);
    EXPECT_EQ(at.x, kGoalX);
    EXPECT_EQ(at.z, 0);
    Status().matchState = MS_PENALTY;
    Status().heartbeatLevel = 3;
    int toDir2 = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        srand(seed);
        s.SelectShootPoint(&at);
        const int d = Status().penaltyAim;
        EXPECT_EQ(at.x, kGoalX);
        if (d == 2 || d == 4 || d == 6) {
            EXPECT_GE(at.z, 12000) << "direction " << d;
            EXPECT_LE(at.z, 14000) << "direction " << d;
            toDir2 += d == 2 ? 1 : 0;
        } else if (d == 10 || d == 12 || d == 14) {
            EXPECT_LE(at.z, -12000) << "direction " << d;
            EXPECT_GE(at.z, -14000) << "direction " << d;
        } else {
            EXPECT_TRUE(d == 0 || d == 8 || d == -1) << d;
            EXPECT_EQ(at.z, 0) << "direction " << d;
        }
    }
    EXPECT_GT(toDir2, 0);
    Status().heartbeatLevel = 0;
    for (unsigned seed = 1; seed <= 50; ++seed) {
        srand(seed);
        s.SelectShootPoint(&at);
        EXPECT_LE(at.z < 0 ? -at.z : at.z, 7000) << "a calm taker stays within 6000-7000";
    }
    Status().matchState = MS_PLAY;
}

// The computer's short pass: a forced receiver's point moves 2 m around an opponent in the lane when
// asked (never for a keeper); a keeper searches only the 90-degree cone and never the square.
TEST_F(DribblePoolTest, ComputerShortPassTargets) {
    CPlayer& o = On(0, 6, 0, 0);
    CPlayer& mate = On(0, 7, 25600, 0);
    CPlayer& marker = On(1, 5, 12800, 2000);
    M3DXVector3 at;
    CPlayer* r = nullptr;
    EXPECT_TRUE(o.SelectPassPoint_ShortPass(4, 0, 100, &at, &r, false, &mate));
    EXPECT_EQ(r, &mate);
    EXPECT_EQ(at.x, 25600);
    EXPECT_EQ(at.z, 0);
    EXPECT_TRUE(o.SelectPassPoint_ShortPass(4, 0, 100, &at, &r, true, &mate));
    EXPECT_EQ(r, &mate);
    EXPECT_NEAR(at.z, -5120, 2) << "2 m away from the marker, who stands on the +z side";
    marker.SetAvailable(0);

    // Keeper against outfield player: a far mate at 40 degrees and a near one at 60.
    struct Case {
        int slot;
        const char* who;
        int expected;
    };
    On(0, 7, 30000, 25173);  // 40 degrees off +x, 39 m
    On(0, 8, 4000, 6928);    // 60 degrees off +x, 8 m
    for (const Case& c : {Case{6, "outfield player", 7}, Case{0, "keeper", 8}}) {
        CPlayer& p = On(0, c.slot, 0, 0);
        r = nullptr;
        EXPECT_TRUE(p.SelectPassPoint_ShortPass(4, 0, 100, &at, &r, true, nullptr)) << c.who;
        ASSERT_NE(r, nullptr) << c.who;
        EXPECT_EQ(r->GetSlot(), c.expected) << c.who;
        if (c.slot != 0)
            p.SetAvailable(0);
    }
    // Nobody in the cones, one mate 5 m behind: the outfield player takes him from the square, the keeper
    // kicks 8.7 m straight on without a receiver.
    Player(0, 7).SetAvailable(0);
    Player(0, 8).SetAvailable(0);
    On(0, 0, -60000, 0);
    On(0, 3, -65000, 500);
    EXPECT_FALSE(Player(0, 0).SelectPassPoint_ShortPass(4, 0, 100, &at, &r, true, nullptr));
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(at.x, -60000 + 87 * 25600 / 100);
    CPlayer& back = On(0, 6, -60000, 0);
    Player(0, 0).SetAvailable(0);
    EXPECT_TRUE(back.SelectPassPoint_ShortPass(4, 0, 100, &at, &r, true, nullptr));
    EXPECT_EQ(r, &Player(0, 3));
}

// Where a through ball leads its receiver: the computer's into the room in front of him or beside the
// defender there; a human's 36864 ahead of a receiver 60000 away; short of the goal line.
TEST_F(DribblePoolTest, ThroughBallDestinations) {
    CPlayer& passer = On(0, 6, -20000, -15000);
    CPlayer& receiver = On(0, 9, 0, 0);
    M3DXVector3 t;
    passer.GetThroughPassDestination(&receiver, &passer, &t, false);
    EXPECT_EQ(t.x, 16384) << "nobody in front: the computer's mid lead";
    EXPECT_EQ(t.z, 0);

    // A defender ahead and to the +z side: the lead goes between him and the passer's side, as far from
    // him as from the receiver, no more across than half along.
    CPlayer& d = On(1, 4, 10000, 3000);
    passer.GetThroughPassDestination(&receiver, &passer, &t, false);
    EXPECT_NEAR(t.x, 7907, 40);
    EXPECT_NEAR(t.z, -3953, 40);
    d.SetAvailable(0);

    // The simple lead (a one-two's return) uses the computer's mid distance.
    passer.GetThroughPassDestination(&receiver, &passer, &t, true);
    EXPECT_EQ(t.x, 16384);

    // Deep in the attacked half the lead stops short of the goal line.
    On(0, 9, 100000, 0);
    passer.GetThroughPassDestination(&receiver, &passer, &t, false);
    EXPECT_EQ(t.x, 100000 + 4096);
    EXPECT_EQ(t.z, 0);

    // A human passer leads a receiver 60000 away by 1.5 x 24576.
    CInput* pad = ai.GetInputManager()->GetInput(0);
    ASSERT_NE(pad, nullptr);
    On(0, 9, 0, 0);
    On(0, 6, -48000, -36000);
    passer.SetInputRaw(pad);
    passer.GetThroughPassDestination(&receiver, &passer, &t, false);
    passer.SetInputRaw(nullptr);
    EXPECT_EQ(t.x, 36864);
    EXPECT_EQ(t.z, 0);
}

// The through-pass score to a forward ahead of the owner: 600 with room to run (4 for the long lead, 2
// for the room), 400 with an opponent in the run's lane; nothing at difficulty 0, for an offside
// receiver, or for one on the lower side of the owner's row in the cell window.
TEST_F(DribblePoolTest, ThroughPassScores) {
    device->GetNewMatchInfo().difficulty = 1;
    // The opponents off the pitch stand far away, where their cells count for nobody.
    for (CPlayer& o : Team(1).m_players)
        o.m_vPos = M3DXVector3(-130000, 0, -80000);
    CPlayer& owner = Owner(6, 0, 0);
    owner.SetRotation(0x4000);
    CPlayer& r = On(0, 9, 40000, 3000);
    Team(0).m_offsideLine = 100000;
    Refresh();
    M3DXVector3 target;
    const int base = Pool().GetThroughPassScore(&r, &target);
    EXPECT_GT(target.x, r.m_vPos.x) << "the run's destination lies ahead of him";
    const int bonus = base - 600;
    EXPECT_GE(bonus, 0);
    EXPECT_EQ(bonus % 4, 0) << "the skill bonus: 4 a point above 80";
    struct Case {
        const char* what;
        int difficulty, offside, rz, opponentX;
        int expected; // -1: 0 whatever the bonus
    } cases[] = {
        {"room to run", 1, 100000, 3000, 0, 600},
        {"an opponent in the lane", 1, 100000, 3000, 12000, 400},
        {"difficulty 0", 0, 100000, 3000, 0, -1},
        {"beyond the offside line", 1, 20000, 3000, 0, -1},
        {"below the owner's row", 1, 100000, -12000, 0, -1},
    };
    for (const Case& c : cases) {
        device->GetNewMatchInfo().difficulty = c.difficulty;
        Team(0).m_offsideLine = c.offside;
        On(0, 9, 40000, c.rz);
        if (c.opponentX)
            On(1, 4, c.opponentX, 1000);
        Refresh();
        const int score = Pool().GetThroughPassScore(&r, &target);
        EXPECT_EQ(score, c.expected < 0 ? 0 : c.expected + bonus) << c.what;
        Player(1, 4).SetAvailable(0);
        Player(1, 4).m_vPos = M3DXVector3(-130000, 0, -80000);
    }
    device->GetNewMatchInfo().difficulty = 0;
}

TEST_F(DribblePoolTest, ShotWindowScores) {
    CPlayer& s = Owner(9, 100000, 0);
    int angle = 0, score = 0;
    Pool().CheckBestShootAngle(&s, &angle, &score);
    EXPECT_EQ(score, 5) << "nobody near the goal";
    EXPECT_EQ(angle, 0x4000);
    // A keeper so near the shooter that his shadow covers the whole window, both ends outside it, does not
    // overlap it.
    On(1, 0, 103000, 0);
    Refresh();
    Pool().CheckBestShootAngle(&s, &angle, &score);
    EXPECT_EQ(score, 5);
    EXPECT_EQ(angle, 0x4000);
    // A defender on one post's line: the other half is taken, scored by its width.
    CPlayer& k = On(1, 0, 128000, 0);
    (void)k;
    On(1, 3, 115000, -1500);
    Refresh();
    Pool().CheckBestShootAngle(&s, &angle, &score);
    EXPECT_GT(angle, 0x4000) << "aimed at the open +z side";
    EXPECT_EQ(score, 4) << "a window of about 10 degrees past a covering keeper";
    // A shadow that covers a whole window, both ends outside it, leaves it open.
    On(1, 3, 110000, -2400);
    Refresh();
    int left = 0;
    srand(29);
    for (int i = 0; i < 200; ++i) {
        Pool().CheckBestShootAngle(&s, &angle, &score);
        left += angle < 0x4000;
    }
    EXPECT_GT(left, 50);
    EXPECT_LT(left, 150) << "two equal windows: a coin toss";
}

TEST_F(DribblePoolTest, ABlockedShotKeepsItsScoreButRatesZero) {
    // A defender right in front: his shadow spans the whole goal (no overlap, score 5), but he stands in
    // the shot's corridor.
    CPlayer& s = Owner(9, 100000, 0);
    On(1, 4, 102000, 0);
    Refresh();
    Pool().InitDecide(&s);
    Pool().SelectShoot(&s);
    const _CPUDecision& shot = Pool().Candidate(CPU_DECIDE_SHOOT);
    EXPECT_EQ(shot.score, 100);
    EXPECT_EQ(shot.rating, 0);
    EXPECT_EQ(shot.point.x, kGoalX);
    EXPECT_GE(shot.point.y, 10) << "the strength in y";
    EXPECT_LE(shot.point.y, 90);
}

// --- dribble candidates ---

TEST_F(DribblePoolTest, DribbleCandidates) {
    struct Case {
        const char* what;
        int slot, x, z;
        int maxRating; // the highest rating any candidate may have
        bool goalCandidate;
        bool drawable;
    } cases[] = {
        {"free in midfield", 7, 0, 20000, 5, false, true},
        {"near the goal line: capped at 3", 7, 130000, 20000, 3, true, true},
        {"on the long axis: no goal direction", 7, 60000, 2000, 5, false, true},
        {"the keeper never draws a dribble", 0, -100000, 20000, 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pool().Remove(Pool().GetCount() ? Pool().GetMember(0)->GetSlot() : -1);
        CPlayer& o = Owner(c.slot, c.x, c.z);
        Pool().InitDecide(&o);
        Pool().SelectDribble(&o);
        const _CPUDecision& d = Pool().Candidate(CPU_DECIDE_DRIBBLE);
        EXPECT_LE(d.rating, c.maxRating);
        EXPECT_EQ(d.score > 0, c.drawable);
        if (c.goalCandidate) {
            EXPECT_GE(d.direction, 0);
        }
        Player(0, c.slot).SetAvailable(0);
    }
}

// --- pass candidates ---

TEST_F(DribblePoolTest, PassHelpers) {
    // An opponent within 8192 of the point answers at once with time 0, even when another comes first.
    CPlayer& owner = Owner(7, 0, 0);
    On(1, 2, 30000, 0);
    On(1, 5, 40000, 1000);
    int time = -1;
    EXPECT_EQ(Pool().FindNearOpPlayerInThroughPass(&owner, M3DXVector3{40000, 0, 0}, 100, &time), 5);
    EXPECT_EQ(time, 0);
    // NeedTurnFrame: a sharp turn costs the turn + 5, a fast runner going that way gains 8.
    CPlayer& r = On(0, 9, 10000, 0, 0x4000);
    EXPECT_EQ(CDribblePool::NeedTurnFrame(&r, 8), 9);
    EXPECT_EQ(CDribblePool::NeedTurnFrame(&r, 4), 5) << "standing";
    r.SetState(PS_RUN_TO, nullptr);
    r.m_fSpeed = static_cast<float>(r.GetFastSpeed() + 1);
    r.m_nRunSpeed = 100;
    r.m_nFastSpeed = 200;
    r.m_fSpeed = 190;
    EXPECT_EQ(CDribblePool::NeedTurnFrame(&r, 4), -8);
}

TEST_F(DribblePoolTest, ShortPassReceivers) {
    // Ratings: the keeper behind the owner is no receiver; one in front is.
    CPlayer& owner = Owner(5, -80000, 0);
    owner.SetRotation(0x4000);
    On(0, 0, -90000, 0);
    On(1, 9, 60000, 60000);
    Refresh();
    int keeper = 0;
    for (int i = 0; i < 50; ++i) {
        Pool().InitDecide(&owner);
        Pool().SelectPass(&owner);
        keeper += Pool().Candidate(CPU_DECIDE_SHORT_PASS).target == &Player(0, 0);
    }
    EXPECT_EQ(keeper, 0) << "the keeper behind the owner's facing";
    owner.SetRotation(0xC000);
    for (int i = 0; i < 50; ++i) {
        Pool().InitDecide(&owner);
        Pool().SelectPass(&owner);
        keeper += Pool().Candidate(CPU_DECIDE_SHORT_PASS).target == &Player(0, 0);
        EXPECT_EQ(Pool().Candidate(CPU_DECIDE_MID_PASS).target, nullptr);
        EXPECT_EQ(Pool().Candidate(CPU_DECIDE_THROUGH_PASS).target, nullptr);
    }
    EXPECT_EQ(keeper, 50) << "the keeper in front";
}

// A receiver more than 8192 beyond the offside line is considered 11 times in 101.
TEST_F(DribblePoolTest, AReceiverBeyondTheOffsideLineIsRarelyConsidered) {
    CPlayer& owner = Owner(5, 0, 0);
    owner.SetRotation(0x4000);
    On(0, 9, 12000, 0);
    On(1, 9, -100000, 60000);
    Refresh();
    Team(0).m_offsideLine = 12000 - 8193;
    int chosen = 0;
    srand(17);
    for (int i = 0; i < 3000; ++i) {
        Pool().InitDecide(&owner);
        Pool().SelectPass(&owner);
        chosen += Pool().Candidate(CPU_DECIDE_SHORT_PASS).target == &Player(0, 9);
    }
    EXPECT_NEAR(chosen / 3000.0, 11.0 / 101, 0.025);
}

// Just after the kick-off only square and backward passes can be drawn; after a long ball only short
// passes, and the long pass is a random clearance.
TEST_F(DribblePoolTest, PassesAfterTheKickOffAndAfterALongBall) {
    CPlayer& owner = Owner(5, 0, 0);
    owner.SetRotation(0x4000);
    On(0, 9, 15000, 0);  // forward, in the short band
    On(0, 6, 0, -15000); // square
    On(1, 9, -100000, 60000);
    Team(0).m_offsideLine = 100000;
    Refresh();
    Status().prevMatchState = MS_KICKOFF;
    Status().stepTimer = 10;
    for (int i = 0; i < 40; ++i) {
        Pool().InitDecide(&owner);
        Pool().SelectPass(&owner);
        const _CPUDecision& c = Pool().Candidate(CPU_DECIDE_SHORT_PASS);
        if (c.target) {
            EXPECT_EQ(c.cls, 0);
        }
    }
    Status().prevMatchState = MS_PLAY;
    Status().stepTimer = 1000;
    ai.GetBall()->m_eState = FBS_LONGPASS;
    Pool().InitDecide(&owner);
    Pool().SelectPass(&owner);
    Pool().SelectLongPass(&owner);
    EXPECT_EQ(Pool().Candidate(CPU_DECIDE_MID_PASS).target, nullptr);
    EXPECT_EQ(Pool().Candidate(CPU_DECIDE_THROUGH_PASS).target, nullptr);
    const _CPUDecision& clear = Pool().Candidate(CPU_DECIDE_LONG_PASS);
    EXPECT_EQ(clear.score, 100);
    EXPECT_EQ(clear.rating, 5);
    EXPECT_EQ(clear.target, nullptr);
    const int len = CVectorHelper::Distance(clear.point.x - owner.m_vPos.x, clear.point.z - owner.m_vPos.z);
    // Whatever the draw: a diagonal's fixed-point steps lose a few units.
    EXPECT_GE(len, 160 * 256 - 16);
    EXPECT_LE(len, 192 * 256 + 16);
    // By the touch line the clearance into space keeps its full length, so some draws put the ball
    // into touch; every one of them can still be played.
    owner.m_vPos = M3DXVector3(60000, 0, 75000);
    Refresh();
    int intoTouch = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        srand(seed);
        Pool().InitDecide(&owner);
        Pool().SelectLongPass(&owner);
        const _CPUDecision& c = Pool().Candidate(CPU_DECIDE_LONG_PASS);
        const int d = CVectorHelper::Distance(c.point.x - owner.m_vPos.x, c.point.z - owner.m_vPos.z);
        EXPECT_GE(d, 160 * 256 - 16) << "seed " << seed; // a diagonal's fixed-point steps lose a few units
        EXPECT_TRUE(CDribblePool::KickTargetOnPitch(c)) << "seed " << seed << ": " << c.point.x << "," << c.point.z;
        intoTouch += !CTeam::IsInPlayfield(c.point.x, c.point.z);
    }
    EXPECT_GT(intoTouch, 0);
    ai.GetBall()->m_eState = FBS_REST;
}

// A kick is played only to a receiver on the pitch at a point on it; a kick into space may aim over a
// line by up to the longest clearance (102400), never farther.
TEST_F(DribblePoolTest, AKickIntoSpaceMayGoOverALineButAPassOnlyToAPlayerOnThePitch) {
    CPlayer& mate = On(0, 9, 20000, 0);
    CPlayer& offPitch = On(0, 10, 20000, 90000);
    struct Case {
        const char* what;
        CPlayer* target;
        int x, z;
        bool played;
    } cases[] = {
        {"a pass to a team-mate on the pitch", &mate, 20000, 0, true},
        {"a pass to a point over the touch line", &mate, 20000, 90000, false},
        {"a pass to a team-mate off the pitch", &offPitch, 20000, 80000, false},
        {"a clearance into touch", nullptr, 20000, 120000, true},
        {"a clearance behind the goal line", nullptr, -160000, -80000, true},
        {"a clearance at the reach's end", nullptr, 135424 + 102400, -(86528 + 102400), true},
        {"a point beyond the reach", nullptr, 0, 86528 + 102401, false},
        {"a point at the far end of the range", nullptr, INT_MIN, INT_MIN, false},
    };
    for (const Case& c : cases) {
        _CPUDecision d;
        d.kind = c.target ? CPU_DECIDE_SHORT_PASS : CPU_DECIDE_LONG_PASS;
        d.target = c.target;
        d.point = M3DXVector3(c.x, 0, c.z);
        EXPECT_EQ(CDribblePool::KickTargetOnPitch(d), c.played) << c.what;
    }
}

// The whole decision in a small scene: a free forward ahead, opponents far: the owner decides something
// and carries it out (a dribble command or a kick).
TEST_F(DribblePoolTest, AFullDecisionIsCarriedOut) {
    device->setDifficultySetting(416, 1); // no Control Delay
    CPlayer& owner = Owner(7, 20000, 10000);
    On(0, 9, 40000, 0);
    On(0, 10, 50000, 20000);
    On(1, 3, 90000, 0);
    On(1, 0, 130000, 0);
    Refresh();
    Pool().SetTimers(100, 100); // past the hold and the pass delay
    int kinds[CPU_DECIDE_KINDS + 1] = {};
    srand(23);
    for (int i = 0; i < 200; ++i) {
        Pool().SetKeepKind(false);
        ++kinds[Pool().Decide(&owner, 0) + 1];
    }
    EXPECT_GT(kinds[CPU_DECIDE_DRIBBLE + 1], 0);
    EXPECT_GT(kinds[CPU_DECIDE_SHORT_PASS + 1] + kinds[CPU_DECIDE_MID_PASS + 1] + kinds[CPU_DECIDE_THROUGH_PASS + 1] +
                  kinds[CPU_DECIDE_LOFTED_PASS + 1],
              0);
    EXPECT_EQ(kinds[CPU_DECIDE_SHOOT + 1], 0) << "no shot from the middle band";
    // Carried out: a dribble command toward the candidate's point.
    _CPUDecision d = Pool().Candidate(CPU_DECIDE_DRIBBLE);
    d.kind = CPU_DECIDE_DRIBBLE;
    Pool().SetCurrent(d);
    Pool().SetKeepKind(false);
    EXPECT_EQ(Pool().DoDecide(&owner), 0);
    EXPECT_EQ(owner.GetCommandId(), PC_DRIBBLE);
    EXPECT_EQ(Pool().DribbleDestination(), d.point);
}

} // namespace

namespace {

// --- the set pieces' scores ---

TEST_F(DribblePoolTest, OffsideToleranceAndOpponentsAround) {
    CPlayer& r = On(0, 9, 50000, 0);
    Team(0).m_offsideLine = 50000;
    EXPECT_FALSE(Pool().IsPlayerOffside(&r)) << "on the line";
    Team(0).m_offsideLine = 50000 - 9217;
    EXPECT_TRUE(Pool().IsPlayerOffside(&r)) << "beyond 9216";
    Team(0).m_offsideLine = 50000 - 4000;
    int offside = 0;
    srand(31);
    for (int i = 0; i < 5050; ++i)
        offside += Pool().IsPlayerOffside(&r);
    EXPECT_NEAR(offside / 5050.0, 85.0 / 101, 0.025);

    // Radius 0 and 1 both count the 3 x 3 cells twice and the ring of the 5 x 5 once.
    On(1, 1, 50000 + 8192, 0);      // next cell
    On(1, 2, 50000 + 2 * 8192, 0);  // two cells away
    On(1, 3, 50000 + 3 * 8192, 0);  // three: not counted
    for (int s = 4; s < CTeam::kPlayers; ++s)
        On(1, s, -120000, 80000);
    On(1, 0, -120000, 80000);
    Refresh();
    EXPECT_EQ(Pool().GetOpPlayerAroundMe(&r, 0), 3);
    EXPECT_EQ(Pool().GetOpPlayerAroundMe(&r, 1), 3);
    EXPECT_EQ(Pool().GetOpPlayerAroundMe(&r, 2), 2 + 2 + 1);
}

TEST_F(DribblePoolTest, ShortAndLongPassScoresRefuseWhatTheyMust) {
    CPlayer& owner = Owner(6, 0, 0);
    owner.SetRotation(0x4000);
    Team(0).m_offsideLine = 100000;
    for (int s = 0; s < CTeam::kPlayers; ++s)
        On(1, s, -120000, 80000);
    struct Case {
        const char* what;
        int dist;
        bool scored;
    } cases[] = {{"16383 from the ball", 16383, false},
                 {"16384", 16384, true},
                 {"61440", 61440, true},
                 {"61441 from the ball", 61441, false}};
    const M3DXVector3 ball = ai.GetBall()->GetPosition();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        On(0, 9, ball.x + c.dist, ball.z);
        Refresh();
        EXPECT_EQ(Pool().GetShortPassScore(&Player(0, 9), -1) > 0, c.scored);
    }
    // A long pass with a given pressure of 3 or more is refused in open play away from a corner.
    On(0, 9, 40000, 0);
    Refresh();
    EXPECT_EQ(Pool().GetLongPassScore(&Player(0, 9), 3), 0);
    EXPECT_EQ(Pool().GetLongPassScore(&Player(0, 0), 0), 0) << "never to the keeper";
    EXPECT_EQ(Pool().GetShortPassScore(&owner, 0), 0) << "never to himself";
}

TEST_F(DribblePoolTest, TheOpenGoalWindowBesideTheKeeper) {
    CPlayer& s = Owner(9, 100000, 0);
    int lo = 0, hi = 0;
    EXPECT_EQ(Pool().CheckShootAngle(&s, &lo, &hi), 1);
    const int fullLo = lo, fullHi = hi;
    EXPECT_LT(fullLo, 0x4000);
    EXPECT_GT(fullHi, 0x4000);
    // A keeper covering the goal, off its middle toward -z: the window is the wider +z side.
    On(1, 0, 128000, -3000);
    Refresh();
    Pool().CheckShootAngle(&s, &lo, &hi);
    EXPECT_EQ(hi, fullHi);
    EXPECT_EQ(lo, (Player(1, 0).m_nAngleToBall + 0x8000) & 0xFFFF) << "from the keeper, far from the ball";
    EXPECT_GT(lo, fullLo);
}

} // namespace
