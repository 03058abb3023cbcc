// The formation placed for the ball, the offside line and trap, the crowding test, the formation pool's
// cadence and crowd avoidance, and the per-tick match information the team AI reads.
#include "AIDataFixture.h"

#include "match/Ball.h"
#include "match/IdlePools.h"

#include "tuning/VarsManager.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

void Place(CPlayer& p, int x, int z) {
    const M3DXVector3 at{x, 0, z};
    p.SetPosition(&at);
}

} // namespace

using FormationTest = AIMatchFixture;

TEST_F(FormationTest, OffsideLineIsTheDeepestOpponentTheBallOrTheCentreLine) {
    CTeam& t = Team(0); // attacks +x
    for (int s = 0; s < 11; ++s)
        Place(Player(1, s), -30000 - 1000 * s, 0);
    Place(Player(1, 0), 130000, 0); // the keeper does not count
    struct Case {
        const char* name;
        int ball, deepest;
        int expected;
    } cases[] = {
        {"everyone behind the centre line", -5000, -30000, 0},
        {"the ball farther forward", 20000, -30000, 20000},
        {"the deepest outfield opponent", 20000, 50000, 50000},
        {"an opponent beyond the goal line does not count", 20000, 136000, 20000},
    };
    for (const Case& c : cases) {
        ai.GetBall()->PutDownFootball(c.ball, 0);
        Place(Player(1, 4), c.deepest, 0);
        t.ComputeOffsidePos();
        EXPECT_EQ(t.m_offsideLine, c.expected) << c.name;
    }
    // The other team's line is in its own frame: negative world x.
    Place(Player(0, 3), -60000, 0);
    ai.GetBall()->PutDownFootball(0, 0);
    Team(1).ComputeOffsidePos();
    EXPECT_EQ(Team(1).m_offsideLine, -60000);
    device->GetNewMatchInfo().kind = AI_TRAINING;
    t.ComputeOffsidePos();
    EXPECT_EQ(t.m_offsideLine, 135168);
    device->GetNewMatchInfo().kind = AI_NORMAL;
}

// The defence springs its trap: when the attackers' deepest onside man is within 8192 of their offside
// line, every defender level with or behind him steps up to 4096 in front of him (towards the attackers'
// own goal), leaving him offside. An attacker exactly on the line counts as onside. Positions are in the
// attackers' frame; the mirrored rows play the same with team 1 attacking towards -x.
TEST_F(FormationTest, TheOffsideTrapStepsTheDefenceUpPastTheDeepestOnsideAttacker) {
    constexpr int kUnmoved = 777;
    const struct {
        const char* name;
        int attacker, owner, tactic19;
        bool mirrored;
        int expected; // defender 1's target x in the attackers' frame, or kUnmoved
    } cases[] = {
        {"an attacker on the line counts onside", 60000, -20000, 0, false, 55904},
        {"an attacker 8192 short of the line", 51808, -20000, 0, false, 47712},
        {"an attacker 8193 short of the line is too far", 51807, -20000, 0, false, kUnmoved},
        {"the owner within 16384 of the line", 60000, 43616, 0, false, kUnmoved},
        {"the trap switched off by tactic value 19", 60000, -20000, 1, false, kUnmoved},
        {"mirrored: an attacker on the line", 60000, -20000, 0, true, 55904},
        {"mirrored: an attacker 8192 short of the line", 51808, -20000, 0, true, 47712},
    };
    for (const auto& c : cases) {
        const int att = c.mirrored ? 1 : 0, def = 1 - att;
        const int sign = c.mirrored ? -1 : 1;
        for (int s = 1; s < 11; ++s) {
            Place(Player(att, s), sign * -20000, 1000 * s);
            Place(Player(def, s), sign * (60000 - 1000 * s), 1000 * s);
            Team(def).SlotCell(s).targetX = kUnmoved;
        }
        Place(Player(def, 1), sign * 60000, -5000);
        ai.GetBall()->PutDownFootball(sign * -20000, 0);
        Team(att).ComputeOffsidePos();
        ASSERT_EQ(Team(att).m_offsideLine, sign * 60000) << c.name;
        Place(Player(att, 9), sign * c.attacker, 3000);
        Place(Player(att, 2), sign * c.owner, 0);
        Player(att, 2).m_nDir = c.mirrored ? 12 : 4;
        Status().ballOwner = &Player(att, 2);
        Team(def).SetTeamTactic(19, c.tactic19);
        Team(def).ProcessOffsideTrap();
        const int got = Team(def).SlotCell(1).targetX;
        EXPECT_EQ(got == kUnmoved ? kUnmoved : sign * got, c.expected) << c.name;
        if (c.expected != kUnmoved) {
            EXPECT_EQ(Team(def).SlotCell(1).targetZ, -5000) << c.name;
        }
        // A defender already in front of the deepest onside attacker keeps his target.
        EXPECT_EQ(Team(def).SlotCell(10).targetX, kUnmoved) << c.name;
    }
    Team(0).SetTeamTactic(19, 0);
    Team(1).SetTeamTactic(19, 0);
}

TEST_F(FormationTest, InFormationAreaCountsOpponentsAheadAndATeamMateBehind) {
    for (int s = 1; s < 11; ++s) {
        Place(Player(1, s), -60000, 5000 * s);
        Place(Player(0, s), 0, 40000 + 1000 * s);
    }
    Place(Player(0, 5), 0, 0);
    CTeam& t = Team(0);
    EXPECT_EQ(t.InFormationArea(&Player(0, 5), false), 0);
    Place(Player(1, 1), 20000, 0);
    EXPECT_EQ(t.InFormationArea(&Player(0, 5), false), 1);
    Place(Player(1, 2), 30000, 1000);
    EXPECT_EQ(t.InFormationArea(&Player(0, 5), false), 3) << "two ahead, nobody behind";
    Place(Player(0, 6), -10000, 0);
    EXPECT_EQ(t.InFormationArea(&Player(0, 5), false), 2) << "a team-mate straight behind";
    EXPECT_EQ(t.InFormationArea(&Player(0, 5), true), 3);
}

TEST_F(FormationTest, OutsidePlayTargetCellsMoveOneColumnPerMentalityStep) {
    CTeam& t = Team(0);
    Status().matchState = MS_KICKOFF;
    t.SetTeamMentality(2);
    t.SetDefaultPosition(0, 0);
    int base[11];
    for (int s = 1; s < 11; ++s)
        base[s] = t.SlotCell(s).targetGx;
    for (int m : {3, 4}) {
        t.SetTeamMentality(m);
        t.SetDefaultPosition(0, 0);
        for (int s = 1; s < 11; ++s)
            EXPECT_EQ(t.SlotCell(s).targetGx, base[s] + m - 2) << "mentality " << m << " slot " << s;
    }
}

TEST_F(FormationTest, AKeeperAddedToTheFormationPoolLeavesAtTheNextUpdate) {
    CFormationPool& pool = Formation(0);
    ASSERT_EQ(pool.Add(0), 1);
    ASSERT_EQ(pool.Add(4), 1);
    pool.Update();
    EXPECT_FALSE(pool.Contains(0));
    EXPECT_EQ(Player(0, 0).m_pAIPool, nullptr);
    EXPECT_TRUE(pool.Contains(4));
    EXPECT_EQ(pool.GetFormationType(0), CFormationPool::kNotMember);
}

// With delay 0 and grade 10 (33-ms ticks, not in possession), slots 1, 5 and 9 update every tick and
// slots 4 and 8 every 30 ticks; with both 0 everyone updates every tick.
TEST_F(FormationTest, MembersUpdateOnAStaggeredCadence) {
    CTeam& t = Team(1);
    t.m_possessionState = -1;
    CFormationPool& pool = Formation(1);
    for (int s : {1, 4, 5, 8, 9})
        ASSERT_EQ(pool.Add(s), 1);
    for (int grade : {10, 0}) {
        VarsManager::m_Vars[408].value = 0;
        VarsManager::m_Vars[409].value = grade;
        int updates[11] = {};
        for (int tick = 0; tick < 60; ++tick) {
            for (int s : {1, 4, 5, 8, 9})
                Player(1, s).m_nDir = Player(1, s).m_nDirToBall;
            pool.Update();
            for (int s : {1, 4, 5, 8, 9})
                updates[s] += pool.GetUpdateTimer(s) == 0.0f;
        }
        for (int s : {1, 5, 9})
            EXPECT_EQ(updates[s], 60) << "grade " << grade << " slot " << s;
        for (int s : {4, 8})
            EXPECT_EQ(updates[s], grade ? 2 : 60) << "grade " << grade << " slot " << s;
    }
    VarsManager::resetAllVars();
}

// In play a member whose target cell holds more than 2 goes one column nearer his own goal: in the
// target's row when that cell holds less than 3, else in the neighbouring row towards the middle.
TEST_F(FormationTest, CrowdedTargetCellsAreReplaced) {
    CTeam& t = Team(0); // attacks +x: world cells are its cells
    CFormationPool& pool = Formation(0);
    struct Case {
        const char* name;
        int slot;
        int markColumn, marks; // occupancy column marked (row 12), how often
        int gx, gz;
    } cases[] = {
        {"free cell behind: same row", 5, 14, 2, -4, 2},
        {"cell behind taken: the row towards the middle", 6, 13, 1, -4, 1},
        {"a target holding 2 or less stays", 7, 0, 0, -3, 2},
    };
    for (const Case& c : cases) {
        t.ClearOccupancy();
        for (int k = 0; k < c.marks; ++k)
            t.SetMyPosGrid(c.markColumn, 12);
        ASSERT_EQ(pool.Add(c.slot), 1);
        STeamSlotCell& cell = t.SlotCell(c.slot);
        cell.targetX = -3 * CTeam::kCell;
        cell.targetZ = 2 * CTeam::kCell;
        cell.targetGx = -3;
        cell.targetGz = 2;
        Place(Player(0, c.slot), 60000, -60000);
        pool.UpdateOnePlayer(&Player(0, c.slot), pool.GetCount() - 1, pool.GetReference());
        EXPECT_EQ(cell.targetGx, c.gx) << c.name;
        EXPECT_EQ(cell.targetGz, c.gz) << c.name;
        if (c.marks) {
            EXPECT_EQ(cell.targetX, c.gx * CTeam::kCell) << "the cell's centre: " << c.name;
        }
        pool.Remove(c.slot);
    }
}

// Team 1 attacks towards -x with the ball: its formation targets lie no further than its offside line
// moved by the formation shift (which comes after the limits), and never off the pitch.
TEST_F(FormationTest, NoTargetBeyondTheShiftedOffsideLineAttackingTowardsMinusX) {
    CTeam& t = Team(1);
    for (int s = 1; s < 11; ++s)
        Place(Player(0, s), -40000 - 2000 * s, 3000 * s - 15000);
    for (int ballX : {-20000, 30000, -35000}) {
        ai.GetBall()->PutDownFootball(ballX, 10000);
        Status().ballOwner = &Player(1, 9);
        Place(Player(1, 9), ballX, 10000);
        // Past the first ticks of the new possession, whose duel rules may hold the attack back.
        for (int k = 0; k < 12; ++k)
            teams->UpdateInfo();
        ASSERT_EQ(t.m_duelState, 1);
        t.ComputeOffsidePos();
        t.SetDefaultPosition(ballX >> 8, 10000 >> 8);
        const int shift = t.ConvertPos(Formation(1).GetFormationShift());
        for (int s = 1; s < 11; ++s) {
            EXPECT_LE(t.ConvertPos(t.SlotCell(s).targetX), t.ConvertPos(t.m_offsideLine) + std::max(shift, 0))
                << "ball " << ballX << " slot " << s;
            EXPECT_LE(std::abs(t.SlotCell(s).targetX), 130168) << "ball " << ballX << " slot " << s;
        }
    }
}

// The formation shift is added after the limits: a forward's target moved up by it stands beyond the
// offside line by the shift, but a shift that would take it off the pitch leaves it at the pitch's edge.
TEST_F(FormationTest, TheFormationShiftComesAfterTheLimitsAndKeepsThePitch) {
    CTeam& t = Team(0);
    ai.GetBall()->PutDownFootball(0, 0);
    Status().ballOwner = &Player(0, 6);
    Place(Player(0, 6), 0, 0);
    for (int k = 0; k < 12; ++k)
        teams->UpdateInfo();
    t.ComputeOffsidePos();
    const int offside = t.ConvertPos(t.m_offsideLine);
    int unshifted[11] = {};
    for (int s = 1; s < 11; ++s) {
        int x = 0, z = 0;
        Formation(0).SetFormationShift(0);
        Formation(0).GetMyPosition(&Player(0, s), &x, &z, M3DXVector3{0, 0, 0}, nullptr, nullptr);
        unshifted[s] = t.ConvertPos(x);
    }
    const int best = *std::max_element(unshifted + 1, unshifted + 11);
    ASSERT_LE(best, offside) << "the limits hold before the shift";
    for (const int shift : {20000, 400000}) {
        Formation(0).SetFormationShift(t.ConvertPos(shift));
        for (int s = 1; s < 11; ++s) {
            if (s == 10 && t.GetTeamTactic(18) == 0)
                continue; // the sweeper's own line
            int x = 0, z = 0;
            Formation(0).GetMyPosition(&Player(0, s), &x, &z, M3DXVector3{0, 0, 0}, nullptr, nullptr);
            EXPECT_EQ(t.ConvertPos(x), std::min(unshifted[s] + shift, 130168)) << "shift " << shift << " slot " << s;
        }
    }
    Formation(0).SetFormationShift(0);
}

TEST_F(FormationTest, OwnerTeamAndPossession) {
    Status().ballOwner = nullptr;
    Status().lastToucher = nullptr;
    teams->UpdateInfo();
    EXPECT_EQ(Status().ownerTeam, 2);
    Status().ballOwner = &Player(1, 6);
    teams->UpdateInfo();
    EXPECT_EQ(Status().ownerTeam, 1);
    EXPECT_EQ(Team(1).m_possessionState, 1);
    EXPECT_EQ(Team(0).m_possessionState, -1);
    EXPECT_EQ(Status().ownerTeamChanged, 1);
    teams->UpdateInfo();
    EXPECT_EQ(Status().ownerTeamChanged, 0);
    // Loose ball last touched by a goalkeeper: the possession stays.
    Status().ballOwner = nullptr;
    Status().lastToucher = &Player(0, 0);
    teams->UpdateInfo();
    EXPECT_EQ(Status().ownerTeam, 2);
    EXPECT_EQ(Team(1).m_possessionState, 1);
    // Last touched by an outfield player of the defending side: his team attacks.
    Status().lastToucher = &Player(0, 3);
    teams->UpdateInfo();
    EXPECT_EQ(Team(0).m_possessionState, 1);
    EXPECT_EQ(Team(1).m_possessionState, -1);
}

TEST_F(FormationTest, PlayersSeeTheBallAndThreatRanksFollowTheThreat) {
    ai.GetBall()->PutDownFootball(10000, 0);
    Place(Player(0, 4), 0, 0);
    teams->UpdateInfo();
    EXPECT_EQ(Player(0, 4).m_nDistToBall, 10000);
    EXPECT_EQ(Player(0, 4).m_nDirToBall, 4) << "+x is direction 4";

    CTeam& t = Team(1);
    for (int s = 4; s < 11; ++s)
        Player(1, s).SetAvailable(0);
    Player(1, 1).m_nThreat = 1;
    Player(1, 2).m_nThreat = 3;
    Player(1, 3).m_nThreat = 2;
    teams->ComputeThreaten();
    EXPECT_EQ(Player(1, 2).m_nThreatRank, 1);
    EXPECT_EQ(Player(1, 3).m_nThreatRank, 2);
    EXPECT_EQ(Player(1, 1).m_nThreatRank, 3);
    EXPECT_EQ(Player(1, 0).m_nThreatRank, 0);
    (void)t;
}

TEST_F(FormationTest, AnEmptyDefendBandMovesItsLine) {
    CTeam& t = Team(0);
    for (int s = 1; s < 11; ++s) {
        t.SlotFormation(s).record[0] = static_cast<int8_t>(s <= 5 ? -12 : 12);
        t.SlotFormation(s).record[1] = static_cast<int8_t>(2 * s - 11);
    }
    teams->RequestDefendAreaRefresh();
    teams->ComputeDefendArea();
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(t.m_defendAreaLines[k], CTeam::kEmptyDefendLine) << k;
    EXPECT_NE(t.m_defendAreaLines[0], CTeam::kEmptyDefendLine);
    EXPECT_NE(t.m_defendAreaLines[4], CTeam::kEmptyDefendLine);
}

// Under the tactic pool's wing switch (type 2) the two wide midfielders trade formation records: each
// is sent where the other would go. Nobody else moves, and with no tactic everyone keeps his own.
TEST_F(FormationTest, TheWingSwitchTacticTradesTheWideMidfieldersPlaces) {
    CTeam& t = Team(0);
    int left = -1, right = -1, centre = -1;
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        const int role = t.SlotFormation(s).role;
        left = role == 4 ? s : left;
        right = role == 7 ? s : right;
        centre = role == 8 ? s : centre;
        Player(0, s).m_nCoverPartner = -1;
        t.SlotFormation(s).swapSlot = 0;
    }
    ASSERT_GT(left, 0);
    ASSERT_GT(right, 0);
    ASSERT_GT(centre, 0);
    Status().matchState = MS_PLAY;
    ai.GetBall()->PutDownFootball(-10000, 5000);
    const M3DXVector3 ref{-10000, 0, 5000};
    auto target = [&](int slot) {
        int x = 0, z = 0;
        Formation(0).GetMyPosition(&Player(0, slot), &x, &z, ref, nullptr, nullptr);
        return std::make_pair(x, z);
    };
    auto& tactic = static_cast<CTacticPool&>(*t.GetPool(POOL_TACTIC));
    const auto leftOwn = target(left), rightOwn = target(right), centreOwn = target(centre);
    ASSERT_NE(leftOwn, rightOwn) << "the wings' own places differ, so a trade shows";
    tactic.SetTacticPoolType(2);
    EXPECT_EQ(target(left), rightOwn);
    EXPECT_EQ(target(right), leftOwn);
    EXPECT_EQ(target(centre), centreOwn);
    for (int other : {0, 1, 3}) {
        tactic.SetTacticPoolType(other);
        EXPECT_EQ(target(left), leftOwn) << "tactic " << other;
    }
    tactic.SetTacticPoolType(CTacticPool::kNone);
}

// In play a member has arrived within 2000 of his target unless he stands on his zone's own point (1000
// there): one 1500 from it settles (he stops and turns to the ball), one 2500 away keeps running.
TEST_F(FormationTest, InPlayAMemberArrivesWithin2000OfHisTarget) {
    CTeam& t = Team(0);
    CFormationPool& pool = Formation(0);
    Status().matchState = MS_PLAY;
    Status().ballOwner = nullptr;
    t.m_duelState = -1;
    ai.GetBall()->PutDownFootball(0, 60000);
    const struct {
        int from;
        int arrival;
    } cases[] = {{900, CFormationPool::kSettled}, {1500, CFormationPool::kSettled}, {2500, CFormationPool::kRunning}};
    const int slot = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        t.ClearOccupancy();
        ASSERT_EQ(pool.Add(slot), 1);
        STeamSlotCell& cell = t.SlotCell(slot);
        cell.targetGx = -3;
        cell.targetGz = 2;
        cell.targetX = -3 * CTeam::kCell;
        cell.targetZ = 2 * CTeam::kCell;
        CPlayer& p = Player(0, slot);
        Place(p, cell.targetX + c.from, cell.targetZ);
        p.m_vMoveTarget = p.m_vPos;
        pool.UpdateOnePlayer(&p, pool.GetCount() - 1, pool.GetReference());
        EXPECT_EQ(pool.GetFormationType(slot), c.arrival);
        pool.Remove(slot);
    }
}
