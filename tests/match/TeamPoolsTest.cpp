// The pool base and the team's AI cycle: membership and the players' pool fields, the aliased types of
// half time and entrance, the cell search, and which pool each outfield player ends a tick in.
#include "AIDataFixture.h"
#include "MatchStandIns.h"

#include "match/Input.h"

namespace {

CAIPool& Pool(CTeam& t, int slot) { return *t.GetPool(slot); }

std::vector<int> Slots(const CAIPool& pool) {
    std::vector<int> out;
    for (int i = 0; i < pool.GetCount(); ++i)
        out.push_back(pool.GetMember(i)->m_nSlot);
    return out;
}

} // namespace

using TeamPoolsTest = AIMatchFixture;

TEST_F(TeamPoolsTest, AddMovesAPlayerAndRecordsHisPreviousPool) {
    CTeam& t = Team(0);
    CAIPool& a = Pool(t, POOL_MARK);
    CAIPool& b = Pool(t, POOL_PRESS);
    ASSERT_EQ(a.Add(3), 1);
    ASSERT_EQ(a.Add(4), 1);
    ASSERT_EQ(a.Add(5), 1);
    ASSERT_EQ(b.Add(3), 1);
    EXPECT_EQ(Slots(a), (std::vector<int>{4, 5}));
    EXPECT_EQ(a.GetMember(2), nullptr);
    EXPECT_EQ(Player(0, 3).m_pAIPool, &b);
    EXPECT_EQ(Player(0, 3).m_pPrevAIPool, &a);
    // Refused: a member again, slots outside 0-10.
    EXPECT_EQ(b.Add(3), 0);
    EXPECT_EQ(b.Add(-1), 0);
    EXPECT_EQ(b.Add(11), 0);
    // Remove of the first of three closes up the list and frees the last entry.
    ASSERT_EQ(a.Add(6), 1);
    EXPECT_EQ(a.Remove(4), 0);
    EXPECT_EQ(Slots(a), (std::vector<int>{5, 6}));
    EXPECT_EQ(a.GetMember(2), nullptr);
    EXPECT_EQ(Player(0, 4).m_pAIPool, nullptr);
    EXPECT_EQ(Player(0, 4).m_pPrevAIPool, nullptr) << "Remove does not record a previous pool";
    EXPECT_EQ(a.Remove(4), -1);
}

TEST_F(TeamPoolsTest, AFullPoolRefuses) {
    CTeam& t = Team(1);
    CAIPool& a = Pool(t, POOL_SUPPORT);
    for (int s = 0; s < 11; ++s)
        ASSERT_EQ(a.Add(s), 1);
    EXPECT_EQ(a.GetCount(), 11);
    a.Remove(7);
    EXPECT_EQ(a.Add(7), 1);
    EXPECT_EQ(a.Add(7), 0);
}

// Half time reports the emotion pool's type: cleaning it lets the emotion pool's players go, from the
// emotion pool's list as well, so membership and the players' pool fields agree.
TEST_F(TeamPoolsTest, CleanOfAnAliasedTypeAlsoEmptiesTheOtherPool) {
    CTeam& t = Team(0);
    CAIPool& emotion = Pool(t, POOL_EMOTION);
    CAIPool& halfTime = Pool(t, POOL_HALF_TIME);
    ASSERT_EQ(halfTime.GetType(), emotion.GetType());
    ASSERT_EQ(emotion.Add(2), 1);
    ASSERT_EQ(emotion.Add(9), 1);
    ASSERT_EQ(Pool(t, POOL_DRIBBLE).Add(4), 1);
    halfTime.Clean();
    EXPECT_EQ(Player(0, 2).m_pAIPool, nullptr);
    EXPECT_EQ(Player(0, 9).m_pAIPool, nullptr);
    EXPECT_EQ(emotion.GetCount(), 0);
    EXPECT_EQ(Player(0, 4).m_pAIPool, &Pool(t, POOL_DRIBBLE)) << "another type is left alone";
    // Entrance and free kick likewise.
    ASSERT_EQ(Pool(t, POOL_FREE_KICK).Add(6), 1);
    Pool(t, POOL_ENTRANCE).Clean();
    EXPECT_EQ(Pool(t, POOL_FREE_KICK).GetCount(), 0);
    EXPECT_EQ(Player(0, 6).m_pAIPool, nullptr);
}

TEST_F(TeamPoolsTest, SelectPositionKeepsAPlayerInAFreeCell) {
    CTeam& t = Team(0);
    CAIPool& pool = Pool(t, POOL_KICK_OFF);
    t.ClearPositionGrid();
    const M3DXVector3 at{3 * CTeam::kCell, 0, -2 * CTeam::kCell};
    Player(0, 5).SetPosition(&at);
    pool.SelectPosition(&Player(0, 5), 1);
    EXPECT_EQ(Player(0, 5).GetPosition().x, at.x);
    EXPECT_EQ(Player(0, 5).GetPosition().z, at.z);
    EXPECT_NE(*t.PositionGridCell(3, -2), 0);
}

// Every cell within 8 rings is taken; the only free cells lie on ring 9. In play the search stops at
// ring 8 and the player stays; in any other state it goes on to ring 16 and finds ring 9.
TEST_F(TeamPoolsTest, RingSearchStopsAtEightInPlayAndSixteenOtherwise) {
    CTeam& t = Team(0);
    CAIPool& pool = Pool(t, POOL_KICK_OFF);
    for (int state : {static_cast<int>(MS_PLAY), static_cast<int>(MS_KICKOFF)}) {
        Status().matchState = state;
        t.ClearPositionGrid();
        for (int x = -16; x <= 16; ++x)
            for (int z = -10; z <= 10; ++z)
                if (std::abs(x) <= 8 && std::abs(z) <= 8)
                    *t.PositionGridCell(x, z) = 1;
        const M3DXVector3 at{0, 0, 0};
        Player(0, 5).SetPosition(&at);
        pool.SelectPosition(&Player(0, 5), 1);
        const int gx = t.PosToGrid(Player(0, 5).GetPosition().x);
        const int gz = t.PosToGrid(Player(0, 5).GetPosition().z);
        if (state == MS_PLAY) {
            EXPECT_EQ(gx, 0);
            EXPECT_EQ(gz, 0);
        } else {
            EXPECT_EQ(std::max(std::abs(gx), std::abs(gz)), 9);
            EXPECT_EQ(gz, -9) << "the ring is walked from (gx, gz - k) first";
        }
    }
}

// After the assignment: a computer ball owner is in the dribble pool; a human owner leaves every pool
// but go-for-ball; when the team has the ball its mark and press pools are empty.
TEST_F(TeamPoolsTest, AssignmentOfOwnerMarkersAndTheRest) {
    CTeam& t = Team(0);
    t.m_possessionState = 1;
    Pool(t, POOL_MARK).Add(2);
    Pool(t, POOL_PRESS).Add(3);
    Pool(t, POOL_SUPPORT).Add(7);
    Status().ballOwner = &Player(0, 7);
    t.AssignPlayerToPool();
    EXPECT_EQ(Player(0, 7).m_pAIPool, &Pool(t, POOL_DRIBBLE));
    EXPECT_EQ(Pool(t, POOL_MARK).GetCount(), 0);
    EXPECT_EQ(Pool(t, POOL_PRESS).GetCount(), 0);
    // The others, who have a command and are in no pool, fill the formation pool; the keeper stays out.
    EXPECT_EQ(Player(0, 2).m_pAIPool, &Pool(t, POOL_FORMATION));
    EXPECT_EQ(Player(0, 0).m_pAIPool, nullptr);

    CInput* pad = ai.GetInputManager()->GetInput(0);
    Player(0, 7).SetInputRaw(pad);
    Player(0, 7).SetControl(CPlayer::kControlHuman);
    t.AssignPlayerToPool();
    EXPECT_EQ(Player(0, 7).m_pAIPool, nullptr) << "a human owner is in no pool";
    Pool(t, POOL_GO_FOR_BALL).Add(7);
    t.AssignPlayerToPool();
    EXPECT_EQ(Player(0, 7).m_pAIPool, &Pool(t, POOL_GO_FOR_BALL)) << "unless he chases the ball";
    Player(0, 7).SetInputRaw(nullptr);
    Player(0, 7).SetControl(CPlayer::kControlCpu);
}

TEST_F(TeamPoolsTest, NobodyChangesPoolInAShootOutOrOutsidePlay) {
    CTeam& t = Team(1);
    Status().ballOwner = &Player(1, 4);
    Pool(t, POOL_MARK).Add(4);
    Player(1, 4).m_nCoverPartner = 3;
    Status().period = 5;
    t.AssignPlayerToPool();
    EXPECT_EQ(Player(1, 4).m_pAIPool, &Pool(t, POOL_MARK));
    Status().period = 1;
    Status().matchState = MS_THROWIN;
    t.AssignPlayerToPool();
    EXPECT_EQ(Player(1, 4).m_pAIPool, &Pool(t, POOL_MARK));
    EXPECT_EQ(Player(1, 4).m_nCoverPartner, -1) << "outside play the cover partners are cleared";
}

TEST_F(TeamPoolsTest, NobodyChangesPoolInTrainingStates) {
    CallLog log;
    CRecordingActors actors(log);
    actors.m_training = 30;
    ai.SetActors(&actors);
    CTeam& t = Team(0);
    Status().ballOwner = &Player(0, 4);
    t.AssignPlayerToPool();
    EXPECT_EQ(Player(0, 4).m_pAIPool, nullptr);
    actors.m_training = 42;
    t.AssignPlayerToPool();
    EXPECT_EQ(Player(0, 4).m_pAIPool, &Pool(t, POOL_DRIBBLE));
    ai.SetActors(nullptr);
}

// The support window of the camera's play style; a style outside 0-9 (10 before the first one is set)
// reads the nearest row.
TEST_F(TeamPoolsTest, SupporterPriority) {
    CTeam& t = Team(0);
    t.SlotCell(9) = STeamSlotCell{};
    t.SlotCell(9).gx = 5;
    t.SlotCell(9).gz = 0;
    t.SlotCell(4).gx = 3;
    t.SlotCell(4).gz = 1;
    EXPECT_EQ(t.GetSupporterPriority(&Player(0, 4), &Player(0, 9)), 4) << "behind the owner, inside the window";
    t.SlotCell(4).gx = 7;
    EXPECT_EQ(t.GetSupporterPriority(&Player(0, 4), &Player(0, 9)), 0);
    t.SlotCell(4).gz = 9;
    EXPECT_EQ(t.GetSupporterPriority(&Player(0, 4), &Player(0, 9)), 2);
    EXPECT_EQ(t.GetSupporterPriority(&Player(0, 4), nullptr), 0);
    CallLog log;
    CRecordingCamera camera(log);
    for (int style : {10, -3, 99}) {
        camera.m_playMode = style;
        teams->m_pCamera = &camera;
        EXPECT_EQ(t.GetSupporterPriority(&Player(0, 4), &Player(0, 9)), 2) << style;
    }
    teams->m_pCamera = nullptr;
}
