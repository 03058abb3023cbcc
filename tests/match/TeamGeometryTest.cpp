// The team's pitch geometry: the team frame, the cell grid, the zone tests, the cell marks, and what
// construction and binding to the match give a team.
#include "match/Team.h"
#include "match/TeamManager.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// A team manager's two teams bound to its share status: team 0 attacks +x, team 1 -x.
struct BoundTeams {
    // Binding comes first because the frame conversions depend on the side a team attacks. GetTeam
    // hands out teams that live inside tm, so a reference taken from here is good only as long as
    // this object.
    BoundTeams() { tm.SetupStatusAndInfo(); }
    CTeam& Attacking() { return tm.GetTeam(0); }
    CTeam& Defending() { return tm.GetTeam(1); }
    CTeamManager tm;
};

} // namespace

TEST(TeamGeometry, ConversionsAreTheirOwnInverses) {
    BoundTeams b;
    for (CTeam* t : {&b.Attacking(), &b.Defending()}) {
        // The list holds two of the pitch limits, -135424 and 86528, and with 1 << 20 a value far
        // beyond them, so a ConvertPos that clamped to the pitch would fail here.
        for (int p : {0, 1, -1, 4096, -135424, 86528, 1 << 20})
            EXPECT_EQ(t->ConvertPos(t->ConvertPos(p)), p);
        for (int d = 0; d < 16; ++d)
            EXPECT_EQ(t->ConvertDir(t->ConvertDir(d)), d);
        for (int a = 0; a <= 0xFFFF; a += 0x123)
            EXPECT_EQ(t->ConvertDegree(t->ConvertDegree(a)), a) << a;
    }
    // The second team's frame is turned by half a circle: 0x1000 + 0x8000 = 0x9000. Directions
    // count sixteen to the circle, so 12 + 8 = 20 wraps to 4. The first team's frame is the
    // world's, and 12 stays 12.
    EXPECT_EQ(b.Defending().ConvertDegree(0x1000), 0x9000);
    EXPECT_EQ(b.Defending().ConvertDir(12), 4);
    EXPECT_EQ(b.Attacking().ConvertDir(12), 12);
    // The remainder keeps the dividend's sign: below -0x8000 the result is negative.
    EXPECT_EQ(b.Defending().ConvertDegree(-0x9000), -0x1000);
    // 0xC000 + 0x8000 = 0x14000 passes the full turn of 0x10000, which leaves 0x4000.
    EXPECT_EQ(b.Defending().ConvertDegree(0xC000), 0x4000);
}

TEST(TeamGeometry, CellsAreCentredOnMultiplesOf8192) {
    BoundTeams b;
    // A cell includes its lower edge and excludes its upper one: cell 0 runs from -4096 to 4095.
    // The pair -4096 and -4097 catches a division that rounds toward zero, since (-4097 + 4096) /
    // 8192 would then give 0 instead of -1.
    struct Case {
        int pos, cell;
    } cases[] = {{0, 0}, {4095, 0}, {4096, 1}, {-4096, 0}, {-4097, -1}, {12287, 1}, {12288, 2}, {131072, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(b.Attacking().PosToGrid(c.pos), c.cell) << c.pos;
        EXPECT_EQ(b.Defending().PosToGrid(-c.pos), c.cell) << -c.pos;
    }
    EXPECT_EQ(b.Attacking().GridToPos(3), 3 * 8192);
    EXPECT_EQ(b.Defending().GridToPos(3), -3 * 8192);
    // A fixed seed makes draws from rand() repeat from run to run, so a failing point can be found
    // again.
    srand(7);
    // A point of the cell for both sides: never the upper edge, which is the next cell's first point.
    for (int i = 0; i < 400; ++i) {
        for (const CTeam* t : {&b.Attacking(), &b.Defending()}) {
            const int world = t->GridToPosRandom(-5);
            // The bounds are checked in the team frame because the mirrored side swaps the two
            // edges in world coordinates. Cell -5 is centred on -40960 and holds -45056 to -36865;
            // for the second team those are world points 36865 to 45056.
            const int frame = t->ConvertPos(world);
            EXPECT_GE(frame, -5 * 8192 - 4096) << frame;
            EXPECT_LT(frame, -5 * 8192 + 4096) << frame;
            EXPECT_EQ(t->PosToGrid(world), -5) << frame;
        }
    }
}

TEST(TeamGeometry, CalGridCoordinatesStoresEveryPlayersCell) {
    BoundTeams b;
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        // The x values are cell centres, so mirroring gives exactly -s. Odd slots have z on a cell
        // edge, where the two teams round differently: -4096 is cell 0 for the first team but
        // 4096, cell 1, in the second team's frame. The z expectations therefore go through
        // PosToGrid.
        b.Attacking().GetPlayer(s)->m_vPos = M3DXVector3{s * 8192, 0, -s * 4096};
        b.Defending().GetPlayer(s)->m_vPos = M3DXVector3{s * 8192, 0, -s * 4096};
    }
    b.Attacking().CalGridCoordinates();
    b.Defending().CalGridCoordinates();
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        EXPECT_EQ(b.Attacking().SlotCell(s).gx, s);
        EXPECT_EQ(b.Attacking().SlotCell(s).gz, b.Attacking().PosToGrid(-s * 4096));
        EXPECT_EQ(b.Defending().SlotCell(s).gx, -s);
        EXPECT_EQ(b.Defending().SlotCell(s).gz, b.Defending().PosToGrid(-s * 4096));
    }
}

TEST(TeamGeometry, PlayfieldAndTheTwoPenaltyAreaTests) {
    EXPECT_TRUE(CTeam::IsInPlayfield(135424, 86528));
    EXPECT_TRUE(CTeam::IsInPlayfield(-135424, -86528));
    EXPECT_FALSE(CTeam::IsInPlayfield(135425, 0));
    EXPECT_FALSE(CTeam::IsInPlayfield(0, 86529));
    EXPECT_FALSE(CTeam::IsInPlayfield(-135425, 0));
    EXPECT_FALSE(CTeam::IsInPlayfield(0, -86529));

    BoundTeams b;
    // Own area of team 0 is at -x, team 1's at +x; strict in z, no goal-line bound.
    struct Case {
        // World coordinates, with the edge values on both sides of each limit: x = -92160 is still
        // outside the area and -92161 is inside.
        int x, z;
        bool fbz0, fbz1, forbiddenFar;
    } cases[] = {
        {-100000, 0, true, false, true},      {100000, 0, false, true, false},
        {-92160, 0, false, false, false},     {-92161, 0, true, false, true},
        {-100000, -50432, false, false, true}, {-100000, -50431, true, false, true},
        {-100000, 50432, false, false, false}, {-100000, 50431, true, false, true},
        {-140000, 0, true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.Attacking().IsPointInMyFBZ(c.x, c.z), c.fbz0) << c.x << "," << c.z;
        EXPECT_EQ(b.Defending().IsPointInMyFBZ(c.x, c.z), c.fbz1) << c.x << "," << c.z;
        // The manager's test, called with true for the area at negative x, draws its edges
        // differently from the team's: it takes z = -50432 but not 50432, and it stops at the goal
        // line, so x = -140000 is outside it.
        EXPECT_EQ(CTeamManager::bInForbiddenZone(true, c.x, c.z), c.forbiddenFar) << c.x << "," << c.z;
    }
}

TEST(TeamGeometry, ZoneTestsInTheTeamFrame) {
    BoundTeams b;
    CTeam& t = b.Defending(); // attacks -x: world x = -frame x
    CPlayer* p = t.GetPlayer(9);
    auto at = [&](int gx, int gz) {
        // Takes a cell in the team frame and stores the world position. The cells are recomputed
        // after each move so that a test reading the stored cell does not see the previous one.
        p->m_vPos = M3DXVector3{t.GridToPos(gx), 0, t.GridToPos(gz)};
        t.CalGridCoordinates();
    };
    at(10, 6);
    EXPECT_TRUE(t.IsInOpForbidden(p));
    at(10, 7);
    EXPECT_FALSE(t.IsInOpForbidden(p));
    at(9, 0);
    EXPECT_FALSE(t.IsInOpForbidden(p));
    at(13, -6);
    EXPECT_TRUE(t.IsInOpCorner(p));
    at(13, -5);
    EXPECT_FALSE(t.IsInOpCorner(p));
    at(6, 0);
    EXPECT_TRUE(t.IsPlayerInAttackArea(p));
    at(5, 0);
    EXPECT_FALSE(t.IsPlayerInAttackArea(p));
    // Only the position changes from here on, without recomputing the cells, yet the answers
    // follow it: the defence side is decided by world x itself. The halfway line x = 0 belongs to
    // the second team's side and x = -1 to the first team's, so a point is never on both.
    p->m_vPos.x = 0;
    EXPECT_TRUE(t.IsPlayerInDefenceSide(p));
    EXPECT_FALSE(b.Attacking().IsPlayerInDefenceSide(p));
    p->m_vPos.x = -1;
    EXPECT_FALSE(t.IsPlayerInDefenceSide(p));
    EXPECT_TRUE(b.Attacking().IsPlayerInDefenceSide(p));
}

TEST(TeamGeometry, FieldAreasFromTheAreaParameters) {
    CTeam t;
    STeamAreaParams a;
    // The t values are column limits and the w values row half-widths. From column 9 on, rows
    // within 6 give area 2 and the rest 0; from column 3 on, rows within 4 give 3 and the rest 1.
    // Behind that only the column counts: 4 down to -3, 5 down to -9, then 6.
    a.t0 = 9, a.w0 = 6, a.t1 = 3, a.w1 = 4, a.t2 = -9, a.t3 = -3;
    t.SetAreaParams(a);
    struct Case {
        int gx, gz, area;
    } cases[] = {{9, 6, 2}, {9, -7, 0}, {16, 0, 2}, {8, 4, 3}, {3, -5, 1}, {2, 0, 4},
                 {-3, 0, 4}, {-4, 10, 5}, {-9, 0, 5}, {-10, 0, 6}, {-16, 0, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(t.InFieldArea(c.gx, c.gz), c.area) << c.gx << "," << c.gz;
    EXPECT_EQ(CTeam::InArea(2, 0), 2);
    EXPECT_EQ(CTeam::InArea(4, 0), 3);
    EXPECT_EQ(CTeam::InArea(4, 1), 3);
    EXPECT_EQ(CTeam::InArea(4, 2), 4);
    EXPECT_EQ(CTeam::InArea(4, 3), 5);
}

TEST(TeamGeometry, OccupancyMarks) {
    // Collects the cells with a non-zero mark, so the checks below can count how far a mark
    // spreads and see that nothing is left after it is removed.
    auto changed = [](const CTeam& t) {
        std::set<std::pair<int, int>> cells;
        for (int c = 0; c < CTeam::kGridColumns; ++c)
            for (int r = 0; r < CTeam::kGridRows; ++r)
                if (t.Occupancy(c, r) != 0)
                    cells.insert({c, r});
        return cells;
    };
    CTeam t;
    // A mark covers the 3 by 3 block around its cell, clipped at the grid's border: 2 by 2 = 4
    // cells in the corners (0, 0) and (32, 20), all 9 in the middle. Each removal must undo its
    // mark fully, or the next count is off.
    t.SetMyPosGrid(0, 0);
    EXPECT_EQ(changed(t).size(), 4u);
    EXPECT_EQ(t.Occupancy(1, 1), 3);
    t.DelMyPosGrid(0, 0);
    EXPECT_TRUE(changed(t).empty());
    t.SetMyPosGrid(16, 10);
    EXPECT_EQ(changed(t).size(), 9u);
    t.DelMyPosGrid(16, 10);
    t.SetMyPosGrid(32, 20);
    EXPECT_EQ(changed(t).size(), 4u);
    t.ClearOccupancy();

    // An opponent's mark is not uniform: its own row gets 3 and the neighbouring rows less. The
    // last argument changes that lesser value: 1 here, 2 in the call with 1 further down.
    t.SetOpPosGrid(16, 10, 0);
    for (int c = 15; c <= 17; ++c) {
        EXPECT_EQ(t.Occupancy(c, 10), 3);
        EXPECT_EQ(t.Occupancy(c, 9), 1);
        EXPECT_EQ(t.Occupancy(c, 11), 1);
    }
    EXPECT_EQ(changed(t).size(), 9u);
    t.ClearOccupancy();
    t.SetOpPosGrid(0, 0, 1);
    EXPECT_EQ(t.Occupancy(0, 1), 2);
    EXPECT_EQ(changed(t).size(), 4u);
    t.ClearOccupancy();

    // Each of these centres lies one step off the grid, so its block would still overlap border
    // cells. The whole call must be ignored, not just clipped.
    for (auto [c, r] : {std::pair{-1, 0}, {33, 0}, {0, -1}, {0, 21}}) {
        t.SetMyPosGrid(c, r);
        t.SetOpPosGrid(c, r, 1);
        t.DelMyPosGrid(c, r);
    }
    EXPECT_TRUE(changed(t).empty());
}

TEST(TeamGeometry, ConstructionMakesTheTwentyOnePools) {
    CTeam t;
    // Type and slot agree except at slots 17 and 18, which hold second pools of types 8 and 15.
    // Code that looks for a pool by type must allow for two; the two of type 8 also differ in
    // level, 2 and 10.
    const int types[POOL_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 8, 15, 19, 20};
    const int levels[POOL_COUNT] = {5, 0, 0, 0, 0, 0, 0, 0, 2, 10, 10, 10, 10, 8, 8, 11, 10, 10, 11, 8, 8};
    for (int s = 0; s < POOL_COUNT; ++s) {
        ASSERT_NE(t.GetPool(s), nullptr) << s;
        EXPECT_EQ(t.GetPool(s)->GetType(), types[s]) << s;
        EXPECT_EQ(t.GetPool(s)->GetLevel(), levels[s]) << s;
        EXPECT_EQ(t.GetPool(s)->GetTeam(), &t) << s;
    }
    EXPECT_EQ(t.GetPool(21), nullptr);
    EXPECT_EQ(t.GetPool(-1), nullptr);
    EXPECT_EQ(t.m_cardField, -1);
    // Each slot is made once, in the creation order.
    std::set<int> seen(std::begin(TeamPools::kCreationOrder), std::end(TeamPools::kCreationOrder));
    EXPECT_EQ(seen.size(), 21u);
}

TEST(TeamGeometry, BindingToTheMatch) {
    BoundTeams b;
    for (int i = 0; i < 2; ++i) {
        CTeam& t = b.tm.GetTeam(i);
        EXPECT_EQ(t.GetTeamIndex(), i);
        EXPECT_EQ(t.GetAttackDirection(), 1 - i);
        EXPECT_EQ(t.GetOpponent(), &b.tm.GetTeam(1 - i));
        EXPECT_EQ(t.GetShareStatus(), &b.tm.Status());
        for (int s = 0; s < CTeam::kPlayers; ++s) {
            EXPECT_EQ(t.GetPlayer(s)->m_nSlot, s);
            EXPECT_EQ(t.GetPlayer(s)->m_pTeam, &t);
            EXPECT_EQ(t.GetPlayer(s)->m_pOpTeam, &b.tm.GetTeam(1 - i));
        }
    }
    CTeam& t = b.tm.GetTeam(1);
    // An index other than 0 or 1 binds like 1: attack direction 0, with the first team as
    // opponent.
    t.SetupStatusAndInfo(&b.tm.Status(), 5);
    EXPECT_EQ(t.GetAttackDirection(), 0);
    EXPECT_EQ(t.GetOpponent(), &b.tm.GetTeam(0));
}

TEST(TeamGeometry, PlayersByAvailability) {
    CTeam t;
    t.EnableAllPlayersStatus(0);
    EXPECT_EQ(t.GetPlayerByOffset(10), nullptr);
    EXPECT_EQ(t.GetPlayerNear(4), t.GetPlayer(4));
    t.GetPlayer(7)->SetAvailable(1);
    t.GetPlayer(2)->SetAvailable(1);
    // The offset counts back from the end of the available players: with slots 2 and 7 on, 10 is
    // the last of them, 9 the one before, and 8 finds nobody. The nearest slot to 4 is 2, at
    // distance 2 against 3 for slot 7.
    EXPECT_EQ(t.GetPlayerByOffset(10), t.GetPlayer(7));
    EXPECT_EQ(t.GetPlayerByOffset(9), t.GetPlayer(2));
    EXPECT_EQ(t.GetPlayerByOffset(8), nullptr);
    EXPECT_EQ(t.GetPlayerByOffset(11), nullptr);
    EXPECT_EQ(t.GetPlayerNear(4), t.GetPlayer(2));
    EXPECT_EQ(t.GetPlayerNear(1), t.GetPlayer(2));
    EXPECT_EQ(t.GetPlayerNear(9), t.GetPlayer(7));
    // A sent-off member's slot stays off.
    t.SetSentOff(t.GetSlotMember(3), true);
    t.EnableAllPlayersStatus(1);
    EXPECT_EQ(t.GetPlayer(3)->m_nControl, 0);
    EXPECT_EQ(t.GetPlayer(4)->m_nControl, 2);
}

// Who is on the pitch per match kind, and where the drills put their players.
TEST(TeamGeometry, PlayersOnThePitchPerMatchKind) {
    struct Case {
        int kind;
        std::set<int> home, away;
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {1, {10}, {0}},
        {2, {9, 10}, {}},
        {3, {0, 10}, {0, 10}},
        {4, {10}, {}},
        {5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0}},
        {9, {0, 9, 10}, {0}},
        {6, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        // Each kind starts from newly bound teams, so players switched on by the previous kind
        // cannot hide a missing setting.
        BoundTeams b;
        for (int t = 0; t < 2; ++t) {
            CTeam& team = b.tm.GetTeam(t);
            team.SetupPlayersAvailableStatus(c.kind, 1);
            const std::set<int>& expect = t == 0 ? c.home : c.away;
            for (int s = 0; s < CTeam::kPlayers; ++s) {
                EXPECT_EQ(team.GetPlayer(s)->m_nControl != 0, expect.count(s) == 1)
                    << "kind " << c.kind << " team " << t << " slot " << s;
                if (s > 0) {
                    EXPECT_EQ(team.GetPlayer(s)->GetStateId(), 1);
                }
            }
        }
        if (c.kind == 3) {
            // The first team's keeper stands just inside its own goal line, 1424 units short of
            // the limit of 135424.
            EXPECT_EQ(b.Attacking().GetPlayer(0)->m_vPos.x, -134000);
            EXPECT_EQ(b.Attacking().GetPlayer(0)->m_nFacing, 0xC000);
            EXPECT_EQ(b.Defending().GetPlayer(10)->m_vPos.x, 10000);
        }
    }
}
