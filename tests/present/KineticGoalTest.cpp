// Tests of the deformable goal nets: where hits land, the push limits, how planes come to rest, the
// pinned roof rows, the triangle lists, the colours and the replay record of a moving plane.
#include "present/KineticGoal.h"

#include "match/ReplayFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Drives a goal net through its public calls and compares the planes' node grids with what the hit
// rules, limits and settling should give. A hit goes in through SetHitPos as a face and two world
// positions, and repeated Update calls then carry the motion until the plane rests. Draw turns the
// grids into vertices and triangle lists, so vertices are read after it. Capture and Restore move
// one plane's state between nets of the same side. The helpers below turn node numbers into
// positions, so the case tables can speak of rows and columns.
constexpr int W = GOAL_NET_SIZE_WORLD;
constexpr int kLine = 135168;
const float kCentre[3] = {2.1131110191345215f, 0.01220703125f, 0};

std::unique_ptr<CKineticGoal> MakeNet(int side = 0) {
    return std::make_unique<CKineticGoal>(side, kCentre, 0xFFFFFFFFu);
}

// Positions that map to a node: columns and rows as the hit rules read them.
int RoofA(int column) { return kLine + column * W + 10; }
// Row 15 lies at zero. The 10 points away from zero on both halves because C++ division truncates
// towards it: row 14 gives -W - 10, which truncates to -1, one row below 15. With +10 it would
// truncate to 0 and read as row 15.
int CentredB(int row) { return row >= 15 ? (row - 15) * W + 10 : (row - 15) * W - 10; }
// The sides count from row 2 at zero, so rows 0 and 1 give negative positions.
int SideB(int row) { return (row - 2) * W + 10; }
// Column 1 lies at zero, so column 0 is one W below it.
int BackA(int column) { return (column - 1) * W + 10; }

bool AllVelocitiesZero(const CKineticGoalBase& plane) {
    for (int r = 0; r < plane.Rows(); ++r)
        for (int c = 0; c < plane.Columns(); ++c)
            if (plane.Node(r, c).vel != 0)
                return false;
    return true;
}

// Walks the grid by the size of x, so y must have at least as many rows and columns; the callers
// pass the same face of two nets.
bool SameVelocities(const CKineticGoalBase& x, const CKineticGoalBase& y) {
    for (int r = 0; r < x.Rows(); ++r)
        for (int c = 0; c < x.Columns(); ++c)
            if (x.Node(r, c).vel != y.Node(r, c).vel)
                return false;
    return true;
}

TEST(KineticGoal, HitsOnTheRoofOrSideBorderOrOutsideChangeNothing) {
    struct Case {
        int face, a, b;
    };
    // Roof hits fail at columns 0 and 9 and rows 0 and 29; side hits fail at column 0 and rows 0
    // and 9. The back rows lie fully outside the grid, since its border does accept hits. Faces 4
    // and -1 name no plane.
    const Case cases[] = {
        {0, RoofA(0), CentredB(10)},  {0, RoofA(9), CentredB(10)},  {0, RoofA(4), CentredB(0)},
        {0, RoofA(4), CentredB(29)},  {0, RoofA(4), CentredB(40)},  {0, kLine - 5000, 0},
        {2, RoofA(0), SideB(4)},      {2, RoofA(4), SideB(9)},      {3, RoofA(4), SideB(0)},
        {3, RoofA(12), SideB(4)},     {1, BackA(-1) - W, 0},        {1, BackA(10), 0},
        {1, BackA(4), CentredB(31)},  {4, RoofA(4), CentredB(10)},  {-1, RoofA(4), CentredB(10)},
    };
    for (const Case& c : cases) {
        auto net = MakeNet();
        // Clears the flag a new net starts with, so anything found afterwards comes from the hit.
        net->Update(NetTuning{});
        net->SetHitPos(c.face, c.a, c.b, 400);
        EXPECT_FALSE(net->NeedUpdate()) << c.face << " " << c.a << " " << c.b;
        // Looks at the whole net, not just the face in the case: a refused hit must not spill onto
        // another plane, and faces 4 and -1 have none of their own.
        for (int p = 0; p < CKineticGoal::kPlanes; ++p)
            EXPECT_TRUE(AllVelocitiesZero(net->GetPlane(p))) << c.face << " " << c.a << " " << c.b;
        EXPECT_EQ(net->Update(NetTuning{}), 0);
    }
    // The first inner node of each plane is hit.
    for (const Case& c : {Case{0, RoofA(1), CentredB(1)}, Case{2, RoofA(1), SideB(1)}, Case{1, BackA(1), CentredB(1)}}) {
        auto net = MakeNet();
        net->SetHitPos(c.face, c.a, c.b, 400);
        EXPECT_TRUE(net->GetPlane(c.face).NeedUpdate()) << c.face;
        EXPECT_FALSE(AllVelocitiesZero(net->GetPlane(c.face))) << c.face;
    }
}

// A hit, then the same plane hit elsewhere with another push: the velocity grids agree.
TEST(KineticGoal, BackBorderHitsMoveInwardAndPushesClampAtTheirLimits) {
    struct Case {
        const char* what;
        int face, a, b, push;
        int a2, b2, push2;
    };
    // A back border hit moves to the nearest inner node with two thirds of its push, once even in
    // a corner: 3000 at (0, 0) equals 2000 at (1, 1). The limits are 512 for the roof, 2048 for
    // the sides and 2560 for the back. The thirds come before the clamp: 9000 becomes 6000, then
    // 2560, and 3600 becomes 2400. Clamping first would leave about 1706 in both.
    const Case cases[] = {
        {"back corner", 1, BackA(0), CentredB(0), 3000, BackA(1), CentredB(1), 2000},
        {"back far corner", 1, BackA(9), CentredB(29), -900, BackA(8), CentredB(28), -600},
        {"back bottom edge", 1, BackA(0), CentredB(12), 1500, BackA(1), CentredB(12), 1000},
        {"back side edge", 1, BackA(5), CentredB(29), 1200, BackA(5), CentredB(28), 800},
        {"roof clamp", 0, RoofA(4), CentredB(12), 9000, RoofA(4), CentredB(12), 512},
        {"roof clamp low", 0, RoofA(4), CentredB(12), -9000, RoofA(4), CentredB(12), -512},
        {"side clamp", 2, RoofA(4), SideB(5), 9000, RoofA(4), SideB(5), 2048},
        {"side clamp low", 3, RoofA(4), SideB(5), -9000, RoofA(4), SideB(5), -2048},
        {"back inner clamp", 1, BackA(4), CentredB(12), 9000, BackA(4), CentredB(12), 2560},
        {"back border after thirds", 1, BackA(0), CentredB(12), 9000, BackA(1), CentredB(12), 2560},
        {"back border inside limit", 1, BackA(0), CentredB(12), 3600, BackA(1), CentredB(12), 2400},
    };
    for (const Case& c : cases) {
        auto x = MakeNet(), y = MakeNet();
        x->SetHitPos(c.face, c.a, c.b, c.push);
        y->SetHitPos(c.face, c.a2, c.b2, c.push2);
        // Two ignored hits would also agree, so the first must really have moved something.
        EXPECT_FALSE(AllVelocitiesZero(x->GetPlane(c.face))) << c.what;
        EXPECT_TRUE(SameVelocities(x->GetPlane(c.face), y->GetPlane(c.face))) << c.what;
    }
    // The reduction is not a clamp: an inner hit of the same push differs.
    auto border = MakeNet(), inner = MakeNet();
    // Both pushes are below the limit of 2560, so the border's reduction to 1000 is the sole
    // difference.
    border->SetHitPos(1, BackA(0), CentredB(0), 1500);
    inner->SetHitPos(1, BackA(1), CentredB(1), 1500);
    EXPECT_FALSE(SameVelocities(border->GetPlane(1), inner->GetPlane(1)));
}

TEST(KineticGoal, PlanesRestOnlyAfterTwoQuietUpdatesAndTheRoofKeepsItsPinnedRows) {
    // A new net is at rest although its own flag is set; its first update clears the flag.
    auto fresh = MakeNet();
    EXPECT_FALSE(fresh->NeedUpdate());
    EXPECT_EQ(fresh->Update(NetTuning{}), 0);

    struct Case {
        int side, face, a, b, push;
    };
    const Case cases[] = {
        {0, 0, RoofA(7), CentredB(15), 500},  {1, 0, RoofA(8), CentredB(7), -400}, {0, 1, BackA(5), CentredB(14), -3000},
        {1, 1, BackA(3), CentredB(20), 2500}, {0, 2, RoofA(3), SideB(4), 1800},   {1, 3, RoofA(6), SideB(6), -1500},
    };
    for (const Case& c : cases) {
        auto net = MakeNet(c.side);
        net->SetHitPos(c.face, c.a, c.b, c.push);
        const CKineticGoalBase& plane = net->GetPlane(c.face);
        // Starts at -1 so that a plane that never comes to rest also fails the energy check below.
        int updates = 0, quietBeforeRest = -1;
        bool pinnedStill = true;
        // The cap ends the loop for a plane that never settles; the NeedUpdate check after it then
        // reports the failure.
        while (plane.NeedUpdate() && updates < 5000) {
            // Read before the update, so at rest this holds the energy left by the update before
            // the last. Zero there shows that one quiet update was not enough to stop the plane.
            const int before = plane.LastEnergy();
            net->Update(NetTuning{});
            ++updates;
            if (!plane.NeedUpdate())
                quietBeforeRest = before;
            // Checked after each update, since a pinned node that moved and came back would look
            // right at the end.
            if (c.face == 0)
                for (const int row : {7, 15, 22})
                    pinnedStill = pinnedStill && plane.Node(row, GOAL_NET_TOP_EXT_X - 1).disp == 0;
        }
        EXPECT_FALSE(plane.NeedUpdate()) << c.face << " side " << c.side;
        EXPECT_GT(updates, 2) << c.face;
        EXPECT_EQ(quietBeforeRest, 0) << c.face;
        EXPECT_TRUE(pinnedStill) << c.side;
        // At rest the planes stay within their limits and cost nothing more.
        for (int r = 0; r < plane.Rows(); ++r)
            for (int col = 0; col < plane.Columns(); ++col) {
                // The back may bulge up to 15, the sides up to 2 and the roof up to 100.
                const float limit = c.face == 1 ? 15.0f : c.face >= 2 ? 2.0f : 100.0f;
                EXPECT_LE(std::fabs(plane.Node(r, col).disp), limit) << c.face;
            }
        EXPECT_EQ(net->Update(NetTuning{}), 0);
    }
    // The roof's back edge next to a pinned row moves while the pinned node stays.
    auto net = MakeNet();
    // Column 8 of row 15 is right beside the pinned node in the last column, so the motion reaches
    // that edge quickly.
    net->SetHitPos(0, RoofA(8), CentredB(15), 512);
    bool neighbourMoved = false;
    for (int i = 0; i < 40; ++i) {
        net->Update(NetTuning{});
        // Collected over the updates because a swinging node can be back at zero on the last one.
        neighbourMoved = neighbourMoved || net->GetPlane(0).Node(14, GOAL_NET_TOP_EXT_X - 1).disp != 0;
    }
    EXPECT_TRUE(neighbourMoved);
}

TEST(KineticGoal, DrawBuildsEachTriangleListOnceAndTheBackBulgeBendsTheRoofAndSides) {
    for (const int side : {0, 1}) {
        auto net = MakeNet(side);
        net->Draw(nullptr, nullptr, 0);
        // Two triangles for each grid cell: 30 by 10 nodes give 29 * 9 * 6 = 1566 indices, and the
        // 10 by 10 sides give 9 * 9 * 6 = 486.
        EXPECT_EQ(net->GetPlane(0).IndexCount(), 1566);
        EXPECT_EQ(net->GetPlane(1).IndexCount(), 1566);
        EXPECT_EQ(net->GetPlane(2).IndexCount(), 486);
        EXPECT_EQ(net->GetPlane(3).IndexCount(), 486);
        EXPECT_FLOAT_EQ(net->GetPlane(0).Vertex(29, 9).x, 9 * GOAL_NET_SIZE);
        // A shot into the back of the net: the back plane bulges outward and the roof's last column follows.
        const int push = side == 0 ? -4000 : 4000;
        net->SetHitPos(1, BackA(6), CentredB(15), push);
        for (int i = 0; i < 6; ++i)
            net->Update(NetTuning{});
        // Carries the moved nodes into the vertices read below; the index count must stay at 1566,
        // as a second build would add to it.
        net->Draw(nullptr, nullptr, 0);
        const float bulge = net->GetPlane(1).Vertex(15, 6).x;
        EXPECT_NE(bulge, 0.0f) << side;
        EXPECT_GT(net->GetPlane(0).Vertex(15, 9).x, 9 * GOAL_NET_SIZE) << side;
        EXPECT_EQ(net->GetPlane(0).IndexCount(), 1566);
    }
}

TEST(KineticGoal, NetColoursByStadiumAndWhiteInAShootOut) {
    // Numbers past either end, -1 and 17, get white like stadium 0 instead of failing.
    const struct {
        int stadium;
        uint32_t colour;
    } cases[] = {{0, 0xFFFFFFFF}, {2, 0xFF9ADCB0}, {4, 0xFF5AC97F}, {6, 0xFF5AC97F}, {11, 0xFF5AC97F},
                 {14, 0xFF5AC97F}, {15, 0xFFFFFFFF}, {16, 0xFFFFFFFF}, {-1, 0xFFFFFFFF}, {17, 0xFFFFFFFF}};
    for (const auto& c : cases) {
        EXPECT_EQ(NetColorFor(c.stadium, false), c.colour) << c.stadium;
        EXPECT_EQ(NetColorFor(c.stadium, true), 0xFFFFFFFFu) << c.stadium;
    }
}

TEST(KineticGoal, AReplayRecordCarriesOneMovingPlaneAndBadRecordsAreRefused) {
    auto live = MakeNet(1);
    _DoorNetReplayInfo record{};
    // With no plane moving there is nothing to record, so the capture reports false.
    EXPECT_FALSE(live->Capture(record));
    live->SetHitPos(1, BackA(5), CentredB(16), 3000);
    for (int i = 0; i < 4; ++i)
        live->Update(NetTuning{});
    ASSERT_TRUE(live->Capture(record));
    // The record stores the face plus one, so the back, face 1, is 2 and a zeroed record names no
    // plane.
    EXPECT_EQ(record.plane, 2);
    EXPECT_EQ(record.rows, 30);
    EXPECT_EQ(record.columns, 10);
    EXPECT_EQ(record.side, 1);

    auto replayed = MakeNet(1);
    ASSERT_TRUE(replayed->Restore(record));
    EXPECT_TRUE(replayed->GetPlane(1).NeedUpdate());
    replayed->Draw(nullptr, nullptr, 0);
    const CKineticGoalBase& back = replayed->GetPlane(1);
    // The record keeps displacements as 16-bit integers, so the fraction is lost towards zero: 7.8
    // comes back as 7.
    EXPECT_EQ(back.Node(16, 5).disp, static_cast<float>(static_cast<int16_t>(live->GetPlane(1).Node(16, 5).disp)));
    EXPECT_NE(back.Vertex(16, 5).x, 0.0f);

    struct Bad {
        const char* what;
        int plane, rows, columns, side;
    };
    // The grid must match the named plane, not just fit some plane: 10 by 10 is right for a side
    // but refused for the back. The end must match too, as a record of side 1 does not fit side 0.
    const Bad bad[] = {{"no plane", 0, 30, 10, 1},   {"plane 5", 5, 30, 10, 1},     {"rows beyond", 2, 42, 10, 1},
                       {"columns beyond", 2, 30, 14, 1}, {"side 2", 2, 30, 10, 2}, {"other end", 2, 30, 10, 0},
                       {"side grid on the back", 2, 10, 10, 1}, {"negative rows", 1, -30, 10, 1}};
    for (const Bad& b : bad) {
        _DoorNetReplayInfo r = record;
        r.plane = b.plane, r.rows = b.rows, r.columns = b.columns, r.side = static_cast<uint8_t>(b.side);
        // A new net for each record, so the checks below show that a refusal leaves it at rest
        // with nothing partly restored.
        auto net = MakeNet(1);
        EXPECT_FALSE(net->Restore(r)) << b.what;
        EXPECT_FALSE(net->NeedUpdate()) << b.what;
        EXPECT_EQ(net->GetPlane(1).Node(16, 5).disp, 0.0f) << b.what;
    }
}

} // namespace
