// Directions, ground angles and the match's geometric helpers: tables of exact results and wrap-around.
#include "engine/math/AngleTest.h"
#include "engine/math/VectorHelper.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Compares the components one by one, so a failure says which one is off; SCOPED_TRACE in the
// callers adds the table row.
void ExpectVec(const M3DXVector3& v, int x, int y, int z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

}  // namespace

using VH = CVectorHelper;

// Differences run from a to b and are folded to the shorter way round. Nine steps up from 0 is
// seven down, so -7, while an exact half turn stays positive: 8 for directions, 32768 for angles.
// From 65000 to 100 is -64900, plus 65536 gives 636.
TEST(VectorHelper, DirectionAndAngleDifferences) {
    struct Case {
        int a, b, dir, degree;
    } cases[] = {
        {0, 9, -7, 9},          {0, 8, 8, 8},  {15, 0, 1, -15}, {0, 15, -1, 15},
        {0, 32768, 0, 32768},   {0, 32769, 1, -32767},          {65000, 100, 12, 636},
        {0, 100000, 0, 34464},  // not reduced first: wrapped once only
    };
    for (const Case& c : cases) {
        // The last four rows hold angles, so their dir column is not compared. The small rows
        // still go through DegreeDiff as plain angles, where 15 to 0 is -15.
        if (c.a < 16 && c.b < 16) {
            EXPECT_EQ(VH::DirDiff(c.a, c.b), c.dir) << c.a << "," << c.b;
        }
        EXPECT_EQ(VH::DegreeDiff(c.a, c.b), c.degree) << c.a << "," << c.b;
    }
    // The bound comes first and is inclusive: 15 and 0 are one step apart, 14 and 0 are two. The
    // angles below differ by 636, inside 700.
    EXPECT_TRUE(VH::DirDiffAbsIn(1, 15, 0));
    EXPECT_FALSE(VH::DirDiffAbsIn(1, 14, 0));
    EXPECT_TRUE(VH::DegreeDiffAbsIn(700, 65000, 100));
    EXPECT_FALSE(VH::DegreeDiffAbsIn(-1, 5, 5));  // never within a negative bound
    // Both results equal twice the normal minus the direction, modulo 16: 2 * 0 - 1 wraps to 15,
    // and 2 * 4 - 6 is 2.
    EXPECT_EQ(VH::ReflectFromDirAndNormal(1, 0), 15);
    EXPECT_EQ(VH::ReflectFromDirAndNormal(6, 4), 2);
}

TEST(VectorHelper, DirectionsAndAngles) {
    // Each direction owns 4096 angle units centred on itself, so direction 0 runs from -2048 to
    // 2047. 63488 is -2048 once wrapped and still belongs to it; -2049 is the first angle of
    // direction 15.
    EXPECT_EQ(VH::DirFromDegree(2047), 0);
    EXPECT_EQ(VH::DirFromDegree(2048), 1);
    EXPECT_EQ(VH::DirFromDegree(63488), 0);
    EXPECT_EQ(VH::DirFromDegree(-2049), 15);
    EXPECT_EQ(VH::DegreeFromDir(4), 16384);

    // Angle 0 points along -z and grows towards +x, with 65536 to the turn. The zero vector has no
    // direction and yields 0. The diagonal comes out one unit above the exact eighth of a turn,
    // 8192.
    struct Case {
        int x, z, degree;
    } cases[] = {
        {0, -1, 0}, {1, 0, 16384}, {0, 1, 32768}, {-1, 0, 49152}, {0, 0, 0},
        {1000, -1000, 8193},  // the arc tangent index 24575.99 truncates
    };
    for (const Case& c : cases)
        EXPECT_EQ(VH::DegreeFromCoordinate(c.x, c.z), c.degree) << c.x << "," << c.z;
}

// A direction covers 22.5 degrees, so the border lies 11.25 degrees from each axis. (1000, 5000)
// is 11.31 degrees off +z and still counts as 7; (1000, 5100) is 11.09 degrees off and becomes 8.
TEST(VectorHelper, DirectionOfACoordinate) {
    struct Case {
        int x, z, dir;
    } cases[] = {
        {100, 10, 4},   // slope 409
        {100, 30, 5},   {100, 100, 6}, {10, 100, 8}, {-100, -30, 13}, {0, 0, 0},  {0, 5, 8},
        {0, -5, 0},     {5, 0, 4},     {-5, 0, 12},  {-100, 100, 10}, {100, -100, 2},
        {-100, -100, 14},
        {1000, 199, 4}, {1000, 200, 5},  // 815.6 and 819.2 either side of 816
        {1000, 5000, 7}, {1000, 5100, 8}, {-1000, 5000, 9}, {-1000, -5000, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VH::DirFromCoordinate(c.x, c.z), c.dir) << c.x << "," << c.z;
    // Each direction's own vector comes back as that direction, through both units.
    for (int d = 0; d < 16; ++d) {
        // Rounding moves a vector of length 10000 by less than one unit per component, far too
        // little to leave the middle of its sector, so both routes must return d exactly.
        const M3DXVector3 v = VH::Vec3FromDirAndLen(10000, d);
        EXPECT_EQ(VH::DirFromCoordinate(v.x, v.z), d);
        EXPECT_EQ(VH::DirFromDegree(VH::DegreeFromCoordinate(v.x, v.z)), d);
    }
}

// Products are floored, not cut toward zero: for direction 1, z is about -92.4 and becomes -93,
// while x is 38.3 and becomes 38. Direction 17 wraps to 1, and a negative length points the
// opposite way.
TEST(VectorHelper, VectorFromDirection) {
    struct Case {
        int len, d, x, z;
    } cases[] = {
        {4096, 2, 2896, -2896}, {100, 1, 38, -93}, {100, 17, 38, -93}, {100, 0, 0, -100}, {100, 4, 100, 0},
        {100, 8, 0, 100},       {100, 12, -100, 0},
        {100, 10, -70, 70},    // -[2896]: the floor of the positive product, negated
        {100, 14, -71, -71},   // [-2896]: the floor of the negative product
        {-100, 0, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.len << " dir " << c.d);
        ExpectVec(VH::Vec3FromDirAndLen(c.len, c.d), c.x, 0, c.z);
    }
    const M3DXVector2 v2 = VH::VecFromDirAndLen(100, 1);
    EXPECT_EQ(v2.x, 38);
    EXPECT_EQ(v2.y, -93);
    // Unlike the three-component form, which takes 17 as 1, this one does not wrap: direction 16
    // gives the zero vector. In its result, y holds the ground z.
    const M3DXVector2 none = VH::VecFromDirAndLen(100, 16);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
}

TEST(VectorHelper, VectorFromAngleAndCoordinate) {
    ExpectVec(VH::Vec3FromDegreeAndLen(4096, 0), 0, 0, -4096);
    ExpectVec(VH::Vec3FromDegreeAndLen(4096, 16384), 4096, 0, 0);
    ExpectVec(VH::Vec3FromDegreeAndLen(4096, 32768), 0, 0, 4096);
    ExpectVec(VH::Vec3FromDegreeAndLen(4096, 8192), 2896, 0, -2896);

    // The exact answer is 600 and 800. In 4096ths the unit vector of (3, 4) is cut to 2457 and
    // 3276, and 2457 * 1000 / 4096 = 599.85 is cut again to 599.
    ExpectVec(VH::Vec3FromCoordinateAndLen(1000, 3, 4), 599, 0, 799);
    ExpectVec(VH::Vec3FromCoordinateAndLen(1000, -3, -4), -599, 0, -799);  // truncation toward zero
    ExpectVec(VH::Vec3FromCoordinateAndLen(1000, 0, 0), 0, 0, 0);
    // The two-component form reaches the exact 600 and 800, so the two forms are not
    // interchangeable where a single unit matters.
    const M3DXVector2 v2 = VH::VecFromCoordinateAndLen(1000, 3, 4);
    EXPECT_EQ(v2.x, 600);
    EXPECT_EQ(v2.y, 800);

    // The turn acts on the ground plane: a quarter turn takes -z to +x and the height 7 passes
    // through unchanged. An additional whole turn of 65536 makes no difference.
    const M3DXVector3 north(0, 7, -4096);
    ExpectVec(VH::Vec3FromVecAndDegree(&north, 16384), 4096, 7, 0);
    ExpectVec(VH::Vec3FromVecAndDegree(&north, 16384 + 65536), 4096, 7, 0);
    ExpectVec(VH::Vec3FromVecAndDegree(&north, 8192), 2896, 7, -2896);  // sines cut to 181/256

    // Roots round down: 46340 squared still fits below INT_MAX and 46341 squared does not. A
    // negative argument gives 0.
    EXPECT_EQ(VH::Distance(3, 4), 5);
    EXPECT_EQ(VH::Sqrt(17), 4);
    EXPECT_EQ(VH::Sqrt(INT_MAX), 46340);
    EXPECT_EQ(VH::Sqrt(-1), 0);
}

// An angle outside centre plus or minus half goes to the bound nearer round the circle. From
// 65000, the angle 30000 lies 30536 ahead, so it gets the upper bound, 66000 - 65536 = 464.
TEST(VectorHelper, LimitDegree) {
    struct Case {
        int centre, half, a, result;
    } cases[] = {
        {0, 1000, 2000, 1000},    {0, 1000, 65000, 65000},  // inside once wrapped
        {0, 1000, 60000, 64536},  // the lower bound, wrapped
        {0, 1000, 500, 500},      {65000, 1000, 100, 100},   {65000, 1000, 2000, 464},
        {65000, 1000, 30000, 464},  // nearer the upper bound going round
    };
    for (const Case& c : cases)
        EXPECT_EQ(VH::LimitDegree(c.centre, c.half, c.a), c.result) << c.centre << " " << c.half << " " << c.a;
}

// With up set, the arc runs upward from b to c; without it, the shorter arc counts, whichever end
// it starts from. From 0 to 40000 the short way goes down through 65535. Ends belong to the arc,
// and the tested angle wraps first, so 65636 counts as 100.
TEST(VectorHelper, ArcTests) {
    struct Case {
        int a, b, c;
        bool up, result;
    } degrees[] = {
        {100, 0, 200, false, true},     {300, 0, 200, false, false},
        {65000, 64000, 1000, false, true},  // the short arc through 0
        {30000, 64000, 1000, true, false},  {30000, 1000, 64000, true, true},
        {65535, 0, 40000, false, true},     // the end of the turn lies on the arc through 0
        {65535, 100, 0, true, true},        {5, 5, 9, false, true},
        {100 + 65536, 0, 200, false, true},
    };
    for (const Case& c : degrees)
        EXPECT_EQ(VH::DegreeBetween(c.a, c.b, c.c, c.up), c.result) << c.a << " " << c.b << " " << c.c << " " << c.up;
    EXPECT_TRUE(VH::DegreeBetween(300, 100, 0, 200, false));
    EXPECT_FALSE(VH::DegreeBetween(300, 400, 0, 200, false));

    const Case dirs[] = {
        {0, 14, 2, true, true},  {3, 14, 2, true, false}, {15, 3, 0, true, true}, {0, 15, 1, true, true},
        {5, 3, 0, true, true},   {1, 3, 0, true, false},  {15, 14, 2, false, true}, {8, 14, 2, false, false},
        {1, 0, 2, false, true},  {17, 0, 2, false, true},
    };
    for (const Case& c : dirs)
        EXPECT_EQ(VH::DirBetween(c.a, c.b, c.c, c.up), c.result) << c.a << " " << c.b << " " << c.c << " " << c.up;
}

TEST(VectorHelper, DirBetweenFollowsTheCircleEverywhere) {
    // Against steps counted around the circle: t is on the arc from u when it is reached before v.
    for (int u = 0; u < 16; ++u)
        for (int v = 0; v < 16; ++v)
            for (int t = 0; t < 16; ++t) {
                // Steps are counted upward from u, with 16 added so the remainder cannot be
                // negative. For u = 14 and v = 2 the span is 4: direction 0 is reached after 2
                // steps and is on the arc, direction 3 after 5 and is not.
                const int span = (v - u + 16) % 16, at = (t - u + 16) % 16;
                EXPECT_EQ(VH::DirBetween(t, u, v, true), at <= span) << t << " " << u << " " << v;
                // The shorter arc: upward from u when that is at most half a turn, else upward from v.
                const bool fromU = span <= 8 && !(span == 8 && u > v);
                // At exactly half a turn both arcs are equally long, and the one going up from the
                // smaller end is taken: 0 to 8 and 8 to 0 both mean the directions 0 through 8.
                const bool shorter = fromU ? at <= span : (t - v + 16) % 16 <= (u - v + 16) % 16;
                EXPECT_EQ(VH::DirBetween(t, u, v, false), shorter) << t << " " << u << " " << v;
            }
}

// The cone tests answer exactly as the angle difference of the vector's truncated angle does: for
// vectors anywhere, short ones (coarse angles), and vectors a few steps either side of each edge, where
// the cosine must leave the answer to the angle itself.
TEST(VectorHelper, AngleTestsAnswerAsTheAngleDifferenceDoes) {
    // The halves include an empty width, one beyond half a turn and a negative one; the centres
    // include values outside 0 to 65535, so unreduced input is covered too.
    const int halves[] = {0, 1, 3, 2731, 4096, 5461, 8192, 12288, 16384, 32764, 32768, 40000, -1};
    const int centres[] = {0, 1, 8192, 16384, 32768, 49152, 65535, 12345, 0x10000, -3, 100000};
    uint32_t seed = 12345;
    const auto next = [&seed](int range) {
        // A fixed seed keeps failures repeatable. Unsigned arithmetic wraps by definition, and the
        // low eight bits, the least random ones of such a generator, are dropped. A range of 3
        // yields -3 to 3.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % (2u * static_cast<uint32_t>(range) + 1u)) - range;
    };
    const auto check = [](int x, int z, int centre, int half) {
        const SAngleAxis axis(centre);
        CAngleTest test(x, z, axis);
        const bool exact = VH::DegreeDiffAbsIn(half, centre, VH::DegreeFromCoordinate(x, z));
        return test.Within(SHalfAngle(half)) == exact;
    };
    int mismatches = 0, cases = 0;
    for (const int centre : centres)
        for (const int half : halves) {
            for (int k = 0; k < 400; ++k) {
                const int range = k % 4 == 0 ? 40 : k % 4 == 1 ? 3 : 300000;
                mismatches += !check(next(range), next(range), centre, half);
                ++cases;
            }
            for (const int edge : {centre - half, centre + half})
                for (int step = -6; step <= 6; ++step)
                    for (const int len : {700, 4096, 60000, 250000}) {
                        // The mask brings an edge below 0 or beyond a turn back into range: centre
                        // 0 with half 1 starts from -1, which becomes 65535.
                        const M3DXVector3 v = VH::Vec3FromDegreeAndLen(len, (edge + step) & 0xFFFF);
                        // One unit sideways turns a vector of length 700 by about 15 angle units
                        // but one of 250000 by about 0.04, so the nudges both jump across the edge
                        // and sit right on it.
                        for (int nudge = -2; nudge <= 2; ++nudge) {
                            mismatches += !check(v.x + nudge, v.z, centre, half);
                            mismatches += !check(v.x, v.z + nudge, centre, half);
                            cases += 2;
                        }
                    }
        }
    // Mismatches are counted and checked once, since 143 pairs of centre and half with 1440
    // vectors each would flood the output if every one had its own expectation.
    EXPECT_EQ(mismatches, 0) << "of " << cases;
    // (0, 0) has angle 0; one test object answers several halves, on and off the edge.
    CAngleTest zero(0, 0, SAngleAxis(100));
    EXPECT_TRUE(zero.Within(SHalfAngle(100)));
    EXPECT_FALSE(zero.Within(SHalfAngle(99)));
    // The vector's angle is 16384, exactly 3000 from the centre. One object is asked three times,
    // so an earlier answer must not affect a later one.
    CAngleTest t(1000, 0, SAngleAxis(16384 + 3000));
    EXPECT_FALSE(t.Within(SHalfAngle(2990)));
    EXPECT_TRUE(t.Within(SHalfAngle(3000)));
    EXPECT_TRUE(t.Within(SHalfAngle(3010)));
}

// A to B runs along x, and the side is -1 before A, 0 between and 1 past B. P is inside the circle
// over A-B when the vectors to both ends form an obtuse angle: at z = 3000 their product is -25 +
// 9 million, negative; at z = 9000 it is -25 + 81 million.
TEST(VectorHelper, PointsAndSegments) {
    const M3DXVector3 A(0, 0, 0), B(10000, 0, 0);
    struct Case {
        M3DXVector3 P;
        int side;
        bool between, projectsBetween;
    } cases[] = {
        {{-5000, 0, 3000}, -1, false, false},
        {{5000, 0, 3000}, 0, true, true},
        {{15000, 0, 3000}, 1, false, false},
        {{5000, 0, 4000}, 0, true, true},
        {{5000, 0, 9000}, 0, false, false},  // projects between, but outside the circle over A-B
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.P.x);
        EXPECT_EQ(VH::CalculateShadowPointSideInfo(&A, &B, &c.P), c.side);
        EXPECT_EQ(VH::CalculateShadowPointSideInfo(A, B, c.P), c.side);
        EXPECT_EQ(VH::IsBetweenPoints(c.P, A, B), c.between);
        EXPECT_EQ(VH::IsPointBetweenTwoPoints(&c.P, &A, &B), c.projectsBetween);
    }
    const M3DXVector3 P(5000, 0, 3000);
    ExpectVec(VH::CalculateShadowPoint(&A, &B, &P), 5000, 0, 0);
    // A zero direction stays zero: the projection is A and the point counts as between.
    ExpectVec(VH::CalculateShadowPoint(&A, &A, &P), 0, 0, 0);
    EXPECT_EQ(VH::CalculateShadowPointSideInfo(&A, &A, &P), 0);

    // What decides is the signed distance from A along A-B against the limit: -300 passes 0, 300
    // passes 300 and 301 fails. The offset of 50 in z and the height of 999 do not matter.
    EXPECT_TRUE(VH::IsPointOnLine(A, B, M3DXVector3(-300, 999, 50), 0));
    EXPECT_TRUE(VH::IsPointOnLine(A, B, M3DXVector3(300, 0, 50), 300));
    EXPECT_FALSE(VH::IsPointOnLine(A, B, M3DXVector3(301, 0, 50), 300));
    EXPECT_TRUE(VH::DirDiffAbsIn(M3DXVector3(5, 0, 5), M3DXVector3(0, 0, 10), M3DXVector3(10, 0, 0)));
    EXPECT_FALSE(VH::DirDiffAbsIn(M3DXVector3(11, 0, 5), M3DXVector3(0, 0, 10), M3DXVector3(10, 0, 0)));

    // The result is in 4096ths and the second vector's length drops out. A zero vector gives 4096,
    // the same as parallel vectors, so the result alone cannot tell the two apart.
    EXPECT_EQ(VH::GetCosineBetweenVectors(M3DXVector3(4096, 0, 0), M3DXVector3(1, 0, 0)), 4096);
    EXPECT_EQ(VH::GetCosineBetweenVectors(M3DXVector3(4096, 0, 0), M3DXVector3(0, 0, -5)), 0);
    EXPECT_EQ(VH::GetCosineBetweenVectors(M3DXVector3(4096, 0, 0), M3DXVector3(-9, 0, 0)), -4096);
    EXPECT_EQ(VH::GetCosineBetweenVectors(M3DXVector3(0, 0, 0), M3DXVector3(-9, 0, 0)), 4096);

    M3DXVector3 a(1, 2, 3), b(4, 5, 6);
    VH::Swap(a, b);
    ExpectVec(a, 4, 5, 6);
    ExpectVec(b, 1, 2, 3);
}

TEST(VectorHelper, IntersectionsWithAPlane) {
    const M3DXVector3 up(0, 4096, 0), origin(0, 0, 0);
    M3DXVector3 out(7, 7, 7);
    EXPECT_TRUE(VH::GetIntersectionWithLine(M3DXVector3(300, 1000, 0), M3DXVector3(0, -4096, 0), up, origin, out));
    ExpectVec(out, 300, 0, 0);
    out = M3DXVector3(7, 7, 7);
    EXPECT_FALSE(VH::GetIntersectionWithLine(M3DXVector3(0, 1000, 0), M3DXVector3(4096, 0, 0), up, origin, out));
    ExpectVec(out, 7, 7, 7);  // parallel: left alone

    // The second argument here is the segment's end, not a direction: the plane is crossed halfway
    // to (2000, -1000, 0), at x = 1000. In the next call both ends lie above the plane, so there
    // is no hit.
    EXPECT_TRUE(VH::GetIntersectionWithLimitedLine(M3DXVector3(0, 1000, 0), M3DXVector3(2000, -1000, 0), up, origin, out));
    ExpectVec(out, 1000, 0, 0);
    EXPECT_FALSE(VH::GetIntersectionWithLimitedLine(M3DXVector3(0, 1000, 0), M3DXVector3(0, 500, 0), up, origin, out));
}

// Returns the line's x at a given y, or its y at a given x. When the line does not cross that
// coordinate, 0x7FFFFFFF comes back; 300 and 500 both fall in unit 1 of 256 and so count as level.
TEST(VectorHelper, IntersectionsOfALineWithACoordinate) {
    EXPECT_EQ(VH::CalculateIntersectXByLine(0, 0, 25600, 25600, 12800), 12800);
    EXPECT_EQ(VH::CalculateIntersectXByLine(0, 300, 25600, 500, 12800), 0x7FFFFFFF);  // equal in units of 256
    EXPECT_EQ(VH::CalculateIntersectXByLine(-25600, 0, 25600, 51200, 0), -25600);
    EXPECT_EQ(VH::CalculateIntersectYByLine(0, 0, 25600, 25600, 12800), 12800);
    EXPECT_EQ(VH::CalculateIntersectYByLine(256, 0, 300, 9000, 12800), 0x7FFFFFFF);
    // The units of 256 round down: -300 counts as -512.
    EXPECT_EQ(VH::CalculateIntersectXByLine(-300, 0, -300, 25600, 12800), -512);
}
