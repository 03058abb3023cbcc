// Attacking support: the support pool's membership, steps and target searches, and the team's support
// assignment, on small hand-placed scenes of the build's AI data.
#include "AIDataFixture.h"

#include "match/Ball.h"
#include "match/FormationPool.h"
#include "match/IdlePools.h"
#include "match/ShareStatus.h"
#include "match/SupportPool.h"
#include "match/Team.h"

#include "engine/math/VectorHelper.h"

namespace {

class SupportPoolTest : public AIMatchFixture {
protected:
    void SetUp() override {
        AIMatchFixture::SetUp();
        for (int t = 0; t < 2; ++t)
            for (CPlayer& p : Team(t).m_players)
                p.SetAvailable(0);
        Status().matchState = MS_PLAY;
        Team(0).m_offsideLine = CTeam::kGoalCentreX;
        Team(1).m_offsideLine = -CTeam::kGoalCentreX;
        ASSERT_EQ(Team(0).GetAttackDirection(), 1);
    }

    CSupportPool& Pool(int t = 0) { return *Team(t).GetSupportPool(); }

    CPlayer& On(int t, int s, int x, int z, int dir = 4) {
        CPlayer& p = Player(t, s);
        p.SetAvailable(1);
        const M3DXVector3 at{x, 0, z};
        p.SetPosition(&at);
        p.m_vPrevPos = at;
        p.SetRotation(CVectorHelper::DegreeFromDir(dir));
        p.m_nDir = static_cast<int16_t>(dir);
        return p;
    }

    void Ball(int x, int z) { ai.GetBall()->PutDownFootball(x, z); }


    // Team 0 attacking with its owner at (x, z), moving along dir16 dir, the ball at his feet.
    CPlayer& Attack(int slot, int x, int z, int dir = 4) {
        CPlayer& o = On(0, slot, x, z, dir);
        Ball(x + 600, z);
        Status().ballOwner = &o;
        Team(0).m_possessionState = Team(0).m_duelState = 1;
        Team(1).m_possessionState = Team(1).m_duelState = -1;
        Refresh();
        return o;
    }

    // Roles for slots 1-10 (2 centre-back, 5 holding midfielder, 8 central midfielder, 9 forward).
    void Roles(std::initializer_list<int> roles) {
        int s = 1;
        for (int r : roles)
            Team(0).SlotFormation(s++).role = r;
    }
};

// --- membership ---

TEST_F(SupportPoolTest, AddKeepsOrChangesTheTypeByRoleAndPlace) {
    Roles({1, 2, 2, 3, 4, 5, 8, 8, 9, 9});
    struct Case {
        const char* what;
        int slot;
        int x;
        int ballX;
        _SupportType asked;
        int added;
        int type;
    } cases[] = {
        {"a forward run deep in the opposing half becomes a run into space", 9, 92161, 0, SUPPORT_FORWARD_RUN, 1,
         SUPPORT_SEEK_SPACE},
        {"at the edge itself the forward run stays", 9, 92160, 0, SUPPORT_FORWARD_RUN, 1, SUPPORT_FORWARD_RUN},
        {"unless the ball lies ahead of him", 9, 92160, 120000, SUPPORT_FORWARD_RUN, 1, SUPPORT_SEEK_SPACE},
        {"a centre-back never seeks space", 2, 0, 0, SUPPORT_SEEK_SPACE, 0, SUPPORT_NONE},
        {"nor does the holding midfielder", 6, 0, 0, SUPPORT_SEEK_SPACE, 0, SUPPORT_NONE},
        {"the last central midfielder may while a holding one plays", 8, 0, 0, SUPPORT_SEEK_SPACE, 1,
         SUPPORT_SEEK_SPACE},
        {"a full-back may come close", 1, 0, 0, SUPPORT_CLOSE, 1, SUPPORT_CLOSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Team(0).CleanPools();
        Pool().InitializePool(&Team(0));
        On(0, c.slot, c.x, 0);
        Ball(c.ballX, 0);
        Refresh();
        EXPECT_EQ(Pool().Add(c.slot, c.asked), c.added);
        EXPECT_EQ(Pool().Contains(c.slot), c.added == 1);
        EXPECT_EQ(Pool().Record(c.slot).type, c.type);
        if (c.added) {
            EXPECT_EQ(Pool().Record(c.slot).waitTimer, 0.0f);
        }
    }

    // Without a holding midfielder the highest-slot central midfielder stays back.
    Roles({1, 2, 2, 3, 4, 8, 8, 8, 9, 9});
    Team(0).CleanPools();
    On(0, 8, 0, 0);
    EXPECT_EQ(Pool().Add(8, SUPPORT_SEEK_SPACE), 0);
    EXPECT_EQ(Pool().Add(7, SUPPORT_SEEK_SPACE), 1) << "a lower-slot one goes";

    // Added again with another type: still a member, phase 0, the last type kept.
    Pool().RecordOf(7).phase = 1;
    EXPECT_EQ(Pool().Add(7, SUPPORT_CLOSE), 1);
    EXPECT_EQ(Pool().GetCount(), 1);
    EXPECT_EQ(Pool().Record(7).type, SUPPORT_CLOSE);
    EXPECT_EQ(Pool().Record(7).phase, 0);
    EXPECT_EQ(Pool().Record(7).lastType, SUPPORT_SEEK_SPACE);
}

TEST_F(SupportPoolTest, EveryMemberLeavesOnceTheBallIsInSomebodysHands) {
    Attack(10, 0, 0);
    for (int s : {3, 5, 7})
        ASSERT_EQ(Pool().Add(s, SUPPORT_CLOSE), 1);
    Player(0, 5).SetCommand(PC_PRESS, nullptr);
    ASSERT_FALSE(Player(0, 5).IsCommandFinished());
    ai.GetBall()->SetCapture(&On(1, 0, 120000, 0));
    Pool().Update();
    EXPECT_EQ(Pool().GetCount(), 0);
    for (int s : {3, 5, 7})
        EXPECT_EQ(Player(0, s).m_pAIPool, nullptr) << s;
    EXPECT_TRUE(Player(0, 5).IsCommandFinished()) << "the press is called off";
    ai.GetBall()->ReleaseCapture();
}

// --- targets ---

TEST_F(SupportPoolTest, TargetsStayOnThePitchAndBehindTheOffsideLine) {
    struct Case {
        const char* what;
        M3DXVector3 target;
        int offside;
        M3DXVector3 kept;
    } cases[] = {
        {"just past the goal line: put back inside", {134657, 0, 0}, 140000, {133888, 0, 0}},
        {"on the edge itself: kept", {134656, 0, 0}, 140000, {134656, 0, 0}},
        {"past the other goal line", {-134657, 0, 0}, 140000, {-133888, 0, 0}},
        {"past a touchline", {0, 0, 85505}, CTeam::kGoalCentreX, {0, 0, 84736}},
        {"on a touchline: kept", {0, 0, -85504}, CTeam::kGoalCentreX, {0, 0, -85504}},
        {"past the other touchline", {0, 0, -85505}, CTeam::kGoalCentreX, {0, 0, -84736}},
        {"beyond the offside line: held on it", {60000, 0, 100}, 20000, {20000, 0, 100}},
    };
    On(0, 9, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Team(0).m_offsideLine = c.offside;
        Pool().RecordOf(9).type = SUPPORT_NONE;
        Pool().RecordOf(9).target = c.target;
        Pool().GetSupportPostion(9);
        EXPECT_EQ(Pool().Record(9).target.x, c.kept.x);
        EXPECT_EQ(Pool().Record(9).target.z, c.kept.z);
    }
    // A forward run: 30000 along the attack direction from where he stands.
    Team(0).m_offsideLine = CTeam::kGoalCentreX;
    Pool().RecordOf(9).type = SUPPORT_FORWARD_RUN;
    Pool().GetSupportPostion(9);
    const M3DXVector3 ahead = CVectorHelper::Vec3FromDirAndLen(30000, 4);
    EXPECT_EQ(Pool().Record(9).target.x, ahead.x);
    EXPECT_EQ(Pool().Record(9).target.y, 0);
}

// The special points are all the empty pair, the far corner: a member standing there has arrived and
// leaves without being given a command.
TEST_F(SupportPoolTest, AMemberAlreadyAtHisTargetLeavesWithoutACommand) {
    Attack(10, 0, 0);
    CPlayer& p = On(0, 4, -133888 + 8 * 256, -84736 - 8 * 256);
    p.SetCommand(PC_WAIT, nullptr);
    ASSERT_EQ(Pool().Add(4, SUPPORT_SPECIAL_AREA), 1);
    Pool().Update();
    EXPECT_FALSE(Pool().Contains(4));
    EXPECT_EQ(Pool().Record(4).target.y, 0);
    EXPECT_EQ(p.GetCommandId(), PC_WAIT);

    CPlayer& q = On(0, 5, -133888 + 9 * 256, -84736);
    ASSERT_EQ(Pool().Add(5, SUPPORT_SPECIAL_AREA), 1);
    Pool().Update();
    EXPECT_TRUE(Pool().Contains(5)) << "one step farther he runs";
    EXPECT_EQ(q.GetCommandId(), PC_RUN_TO);
}

TEST_F(SupportPoolTest, SeekLanesByWhereTheRunnerStands) {
    struct Case {
        int team;
        int dx, dz;
        bool any;
        bool lanes[3]; // entries 1 (-z), 2 (centre), 3 (+z)
    } cases[] = {
        {0, 0, 3000, false, {false, false, false}},     {0, 0, 8000, true, {false, true, false}},
        {0, 10000, 3000, false, {false, false, false}}, {0, 10000, 8000, true, {false, true, false}},
        {0, 10000, 20000, true, {true, true, false}},   {0, 20000, 3000, true, {true, false, true}},
        {0, 20000, 8000, true, {true, true, true}},     {0, 20000, -20000, true, {false, true, true}},
        {1, -20000, -3000, true, {true, false, true}},  {1, -20000, -20000, true, {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "team " << c.team << " at " << c.dx << "," << c.dz);
        CPlayer& o = On(c.team, 10, 1000, 2000);
        CPlayer& p = On(c.team, 9, 1000 + c.dx, 2000 + c.dz);
        signed char lanes[8] = {};
        EXPECT_EQ(CSupportPool::GetSeekDir(Team(c.team), p, o, lanes), c.any);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(lanes[k + 1] != 0, c.lanes[k]) << "entry " << k + 1;
        EXPECT_EQ(lanes[0] | lanes[4] | lanes[5] | lanes[6] | lanes[7], 0);
    }
}

TEST_F(SupportPoolTest, SupportDirectionsClosedByOpponentsAndTheOwnersBack) {
    bool open[8];
    On(0, 7, 0, 12800);
    Status().ballOwner = nullptr;
    Status().expectedReceiver[0] = nullptr;
    EXPECT_TRUE(Pool().GetSupportDir(7, open)) << "nobody to support";
    for (bool b : open)
        EXPECT_TRUE(b);

    // Owner at the origin facing +x, the supporter 5 m to his +z: an opponent between them closes the
    // way on along the line and the way back to him; the owner's back (-x) is closed too.
    Attack(10, 0, 0, 4);
    On(1, 5, 0, 6000);
    EXPECT_TRUE(Pool().GetSupportDir(7, open));
    const bool expected[8] = {false, true, true, true, false, true, false, true};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(open[k], expected[k]) << "dir8 " << k;
}

TEST_F(SupportPoolTest, CloseSupportTakesTheFirstFreeNeighbouringCell) {
    Attack(10, 0, 0, 4);
    CPlayer& p = On(0, 7, 0, 20480);
    Refresh();
    const STeamSlotCell& c = Team(0).SlotCell(7);
    ASSERT_EQ(c.gx, 0);
    ASSERT_EQ(c.gz, 3);
    const auto from = [&](int dir) {
        const M3DXVector3 d = CVectorHelper::Vec3FromDirAndLen(12288, dir);
        return M3DXVector3{p.m_vPos.x + d.x, 0, p.m_vPos.z + d.z};
    };
    M3DXVector3 to;
    Team(0).ClearOccupancy();
    Pool().GetBestScoopPositionEX(7, &to);
    EXPECT_EQ(to.x, from(4).x) << "forward first";
    EXPECT_EQ(to.z, from(4).z);
    EXPECT_GT(Team(0).Occupancy(Team(0).PosToGrid(to.x) + 16, Team(0).PosToGrid(to.z) + 10), 0) << "taken";
    // Opponents in front and diagonally in front towards -z: the diagonal towards +z.
    Team(0).ClearOccupancy();
    for (int k = 0; k < 2; ++k) {
        Team(0).SetOpPosGrid(17, 13, 0);
        Team(0).SetOpPosGrid(17, 12, 0);
    }
    Pool().GetBestScoopPositionEX(7, &to);
    EXPECT_EQ(to.x, from(6).x);
    EXPECT_EQ(to.z, from(6).z);
}

TEST_F(SupportPoolTest, RunningSupportSeeksAFreeCellAheadAndTakesIt) {
    Attack(10, 0, -16384, 4);
    CPlayer& p = On(0, 9, -8192, 0);
    Refresh();
    Team(0).ClearOccupancy();
    M3DXVector3 to;
    EXPECT_EQ(Pool().GetBestSeekPositionEX(9, &to), 1);
    const STeamSlotCell& c = Team(0).SlotCell(9);
    EXPECT_EQ(to.x, Team(0).GridToPos(c.gx + 7)) << "seven cells ahead";
    // The chosen cell is taken, so the next runner looks elsewhere.
    EXPECT_GT(Team(0).Occupancy(Team(0).PosToGrid(to.x) + 16, Team(0).PosToGrid(to.z) + 10), 0);
    EXPECT_EQ(Team(0).Occupancy(c.gx + 16 - 1, c.gz + 10), 0) << "the search's own marks are gone";

    Team(0).m_offsideLine = 20000;
    Team(0).ClearOccupancy();
    Pool().GetBestSeekPositionEX(9, &to);
    EXPECT_EQ(to.x, 20000) << "held on the offside line";
    EXPECT_NE(p.m_vPos.x, to.x);

    // Seven cells ahead of a runner ten cells up lies beyond the grid (and the goal line): cells off the
    // grid count as taken, so he runs to its last column but one, on the pitch.
    Team(0).m_offsideLine = 400000;
    On(0, 9, 10 * CTeam::kCell, 0);
    Refresh();
    Team(0).ClearOccupancy();
    Pool().GetBestSeekPositionEX(9, &to);
    EXPECT_EQ(to.x, Team(0).GridToPos(15));
}

// --- the assignment ---

TEST_F(SupportPoolTest, AssignmentChoosesRunnersAndACloseSupporterOnlyWhileAttacking) {
    Roles({1, 2, 2, 3, 4, 5, 8, 8, 9, 9});
    struct Case {
        const char* what;
        int kind;
        bool attacking;
        int count;
    } cases[] = {
        {"a training match changes nothing", 5, false, 3},
        {"losing the attack lets every supporter go in the same tick", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core.SetGameMatchKind(c.kind);
        Attack(10, 0, 0);
        Team(0).CleanPools();
        for (int s : {3, 5, 7})
            ASSERT_EQ(Pool().Add(s, SUPPORT_CLOSE), 1);
        Team(0).m_possessionState = Team(0).m_duelState = c.attacking ? 1 : -1;
        Team(0).AssignSupportPlayerEX();
        EXPECT_EQ(Pool().GetCount(), c.count);
    }
    core.SetGameMatchKind(0);

    // Owner in midfield running forward, a forward 8 m ahead and 8 m across with a lane open, a
    // midfielder 1.5 m behind him.
    Team(0).CleanPools();
    Attack(7, 0, 0, 4);
    On(0, 9, 20480, 20480);
    On(0, 8, -2560, 3000);
    On(0, 2, -40000, 0);
    Refresh();
    Team(0).AssignSupportPlayerEX();
    EXPECT_EQ(Pool().Record(9).type, SUPPORT_SEEK_SPACE) << "the forward runs into space";
    EXPECT_TRUE(Pool().Contains(9));
    EXPECT_EQ(Pool().Record(8).type, SUPPORT_CLOSE) << "the near midfielder comes close";
    EXPECT_FALSE(Pool().Contains(2)) << "the far centre-back stays";
    EXPECT_FALSE(Pool().Contains(7)) << "never the owner";
}

// --- the next-active-zone test the formation pool's arrival reads ---

// The zone of a record {gx 2, gz 1, back 1, forward 2, left 1, right 0} reaches half a cell beyond its
// outer cells; outside it the answer is the distance from the record's point in 256ths of a cell.
TEST_F(SupportPoolTest, NextActiveZoneByTheRecordAndTheStrategyOffsets) {
    _TeamFormation_PlayerInfo info;
    info.gx = 2;
    info.gz = 1;
    info.back = 1;
    info.forward = 2;
    info.left = 1;
    info.right = 0;
    struct Case {
        const char* what;
        int team;
        int offX, offZ;
        int x, z;
        int answer;
    } cases[] = {
        {"on the near corner, edges included", 0, 0, 0, 4096, -4096, -1},
        {"on the far corner", 0, 0, 0, 36864, 12288, -1},
        {"a unit short of the near edge: his distance from (512, 256)", 0, 0, 0, 4095, 256, 3583},
        {"outside: a 3-4-5 triangle from the record's point", 0, 0, 0, 3512, 4256, 5000},
        {"standing on the record's point itself, outside the zone", 0, 0, 0, 512, 256, 0},
        {"beyond the far edge across", 0, 0, 0, 12512, 16256, 20000},
        {"offsets of 3 and -3 cells move the zone 1 cell each way", 0, 3, -3, 45056, -12288, -1},
        {"and its point to (768, 0)", 0, 3, -3, -2232, 4000, 5000},
        {"the other side's zone lies mirrored in x", 1, 0, 0, -36864, 4096, -1},
        {"and not where the first side's is", 1, 0, 0, 4096, 256, 3584},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Team(c.team).SlotFormation(9).strategyOffset[0] = c.offX;
        Team(c.team).SlotFormation(9).strategyOffset[1] = c.offZ;
        On(c.team, 9, c.x, c.z);
        EXPECT_EQ(IsPlayerInNextActiveZone(Team(c.team), 9, info), c.answer);
    }
}

// --- the tactic and speech-control pools ---

TEST_F(SupportPoolTest, TheTacticAndSpeechPoolsTakeNobodyAndCountTheirPausesDown) {
    Attack(7, 0, 0);
    On(0, 9, 20480, 20480);
    Refresh();
    for (int tick = 0; tick < 5; ++tick) {
        Team(0).AssignPlayerToPool();
        Team(0).UpdateAIPools();
    }
    auto& tactic = static_cast<CTacticPool&>(*Team(0).GetPool(POOL_TACTIC));
    auto& speech = static_cast<CSpeechControlPool&>(*Team(0).GetPool(POOL_SPEECH_CONTROL));
    EXPECT_EQ(tactic.GetType(), POOL_TACTIC);
    EXPECT_EQ(speech.GetType(), POOL_SPEECH_CONTROL);
    EXPECT_EQ(tactic.GetCount(), 0);
    EXPECT_EQ(speech.GetCount(), 0);
    EXPECT_EQ(tactic.GetTacticPoolType(), CTacticPool::kNone);
    EXPECT_EQ(tactic.GetAttackTacticValue(0), -1);
    EXPECT_FALSE(tactic.CanActivceTactic(0));

    // A tactic left rests for its pause (type 0: 1000 ticks, type 3: 500), counted down a tick at a
    // time except while it is the current one.
    tactic.SetTacticPoolType(0);
    tactic.SetTacticPoolType(3);
    tactic.Update();
    EXPECT_EQ(tactic.GetTacticDelay(0), 999);
    tactic.SetTacticPoolType(CTacticPool::kNone);
    for (int tick = 0; tick < 10; ++tick)
        tactic.Update();
    EXPECT_EQ(tactic.GetTacticDelay(0), 989);
    EXPECT_EQ(tactic.GetTacticDelay(3), 490);

    // A called runner keeps his call while his side has the ball and is let go when it loses it.
    EXPECT_EQ(speech.Add(9, 1), 1);
    speech.Update();
    EXPECT_EQ(speech.GetCount(), 1);
    EXPECT_EQ(speech.GetRunTicks(), CSpeechControlPool::kRunTicks - 1);
    EXPECT_EQ(Player(0, 9).GetCommandId(), PC_RUN_TO) << "he runs beside the ball";
    Team(0).m_possessionState = -1;
    speech.Update();
    EXPECT_EQ(speech.GetCount(), 0);
}

} // namespace
