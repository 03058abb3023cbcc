// The receiving point's geometry: the pitch regions, the boundary crossings a point beyond the pitch is
// brought back to, and the run styles' timing with speeds the tuning editor may have set to 0.
#include "match/behaviour/ReceivingGeometry.h"

#include "engine/math/VectorHelper.h"

#include <gtest/gtest.h>

namespace RG = ReceivingGeometry;

TEST(ReceivingGeometryTest, RegionsAroundThePitch) {
    struct Case {
        int x, z, code; // -1 inside
    };
    const Case cases[] = {
        {0, 0, -1},           {135424, 86528, -1}, {-135424, -86528, -1}, {0, -86529, 0},
        {135425, -86529, 1},  {135425, 0, 2},      {135425, 86529, 3},    {0, 86529, 4},
        {-135425, 86529, 5},  {-135425, 0, 6},     {-135425, -86529, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
        int code = 99;
        EXPECT_EQ(RG::IsPointOutOfBound(M3DXVector3(c.x, 0, c.z), &code), c.code >= 0);
        if (c.code >= 0) {
            EXPECT_EQ(code, c.code);
        }
    }
}

TEST(ReceivingGeometryTest, APointBeyondALineComesBackOntoItAlongTheTrack) {
    struct Case {
        const char* name;
        M3DXVector3 start, end, dest;
        int wantX, wantZ; // CVectorHelper::kNoCrossing: any value on that axis
    };
    const M3DXVector3 O(0, 0, 0);
    const Case cases[] = {
        {"beyond +z", O, M3DXVector3(0, 0, 90000), M3DXVector3(0, 0, 100000), 0, 86528},
        {"beyond -z", O, M3DXVector3(0, 0, -90000), M3DXVector3(0, 0, -100000), 0, -86528},
        {"beyond +x", O, M3DXVector3(140000, 0, 0), M3DXVector3(150000, 0, 0), 135424, 0},
        {"beyond -x", O, M3DXVector3(-140000, 0, 0), M3DXVector3(-150000, 0, 0), -135424, 0},
        // Slope 1 from (100000, 50000): the goal line is met at z 85424, before the touch line.
        {"corner, goal line first", M3DXVector3(100000, 0, 50000), M3DXVector3(150000, 0, 100000),
         M3DXVector3(150000, 0, 100000), 135424, 85504},
        // Slope 1 from (50000, 60000): the touch line is met at x 76528, long before the goal line.
        {"corner, touch line first", M3DXVector3(50000, 0, 60000), M3DXVector3(150000, 0, 160000),
         M3DXVector3(150000, 0, 160000), 76528, 86528},
        {"corner -x -z", O, M3DXVector3(-150000, 0, -100000), M3DXVector3(-150000, 0, -100000), -129792, -86528},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        M3DXVector3 d = c.dest;
        RG::KeepOnPitch(&d, c.start, c.end);
        EXPECT_EQ(d.y, 0);
        // The crossings are worked out in units of 256, rounded down on each point.
        EXPECT_NEAR(d.x, c.wantX, 512);
        EXPECT_NEAR(d.z, c.wantZ, 512);
        EXPECT_FALSE(RG::IsPointOutOfBound(d, nullptr));
    }
}

TEST(ReceivingGeometryTest, ACornerCrossingOnBothLinesAtOnceIsTheCorner) {
    const M3DXVector3 start(135424 - 51200, 0, 86528 - 51200);
    M3DXVector3 d(135424 + 25600, 0, 86528 + 25600);
    RG::KeepOnPitch(&d, start, d);
    EXPECT_EQ(d.x, 135424);
    EXPECT_EQ(d.z, 86528);
}

TEST(ReceivingGeometryTest, PointsLeftAloneInsideOnAZeroTrackOrAlongAParallelLine) {
    const M3DXVector3 far(200000, 0, 0);
    M3DXVector3 d = far;
    RG::KeepOnPitch(&d, M3DXVector3(5000, 0, 5000), M3DXVector3(5000, 0, 5000));
    EXPECT_EQ(d.x, far.x) << "start equals end";
    // Beyond the goal line straight along it: the start has the point's x, so the line is drawn from the
    // end, which has it too; it never meets the goal line and the point stays.
    d = M3DXVector3(140000, 0, 1000);
    RG::KeepOnPitch(&d, M3DXVector3(140000, 0, 0), M3DXVector3(140000, 0, 5000));
    EXPECT_EQ(d.x, 140000);
    EXPECT_EQ(d.z, 1000);
    d = M3DXVector3(1000, 0, -2000);
    RG::KeepOnPitch(&d, M3DXVector3(0, 0, 0), M3DXVector3(9000, 0, 0));
    EXPECT_EQ(d.x, 1000);
    EXPECT_EQ(d.z, -2000);
    M3DXVector3 out(1, 2, 3);
    EXPECT_TRUE(RG::GetIntersectVector(M3DXVector3(0, 0, 0), M3DXVector3(7, 8, 9), 0, 0, &out));
    EXPECT_EQ(out.y, 8) << "no line asked for: the second point as it is";
}

TEST(ReceivingGeometryTest, RunStylesByTravelTime) {
    const RG::Speeds s(50, 100, 200);
    struct Case {
        const char* name;
        bool lofted;
        int d, turn, n, want;
    };
    const Case cases[] = {
        {"walk in time", false, 1000, 2, 23, RG::kWalk},
        {"walk but the turn costs", false, 1000, 3, 23, RG::kRun},
        {"no distance walks", false, 40, 8, 0, RG::kWalk},
        {"run", false, 2000, 0, 21, RG::kRun},
        {"fast", false, 4000, 0, 21, RG::kFast},
        {"too late", false, 4200, 0, 21, RG::kUnreachable},
        {"lofted walk within 6400", true, 6400, 0, 135, RG::kWalk},
        {"lofted too far to walk", true, 6401, 0, 200, RG::kRun},
        {"lofted run", true, 2000, 0, 27, RG::kRun},
        {"lofted fast", true, 3000, 0, 22, RG::kFast},
        {"lofted budget spent", true, 100, 0, 6, RG::kUnreachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lofted ? RG::LoftedStyle(c.d, c.n, s) : RG::GroundStyle(c.d, c.turn, c.n, s), c.want);
    }
}

// The tuning editor can set any speed to 0: every divisor stays at least 1.
TEST(ReceivingGeometryTest, ZeroSpeedsDivideByOne) {
    const RG::Speeds s(0, -5, 0);
    EXPECT_EQ(s.walk, 1);
    EXPECT_EQ(s.run, 1);
    EXPECT_EQ(s.fast, 1);
    EXPECT_EQ(RG::GroundStyle(5000, 0, 10, s), RG::kUnreachable);
    EXPECT_EQ(RG::LoftedStyle(5000, 10, s), RG::kUnreachable);
}

TEST(ReceivingGeometryTest, RunLineAngleBands) {
    struct Case {
        int a, b, want;
    };
    const Case cases[] = {{0, 8192, -2},     {0, 8193, -1},    {0, 10921, -1},  {0, 10922, 0},
                          {0, -8192, -2},    {60000, 2000, -2}, {0, 32768, 0}, {16384, 16384 + 9000, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        EXPECT_EQ(RG::RunLineAngle(c.a, c.b), c.want);
    }
}
