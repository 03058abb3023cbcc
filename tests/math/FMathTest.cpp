// The sine table, rotation, floor and fast division, the 48-bit generator and Math::Random.
#include "engine/math/FMath.h"
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

TEST(FMath, SineTableMatchesTheFloorOfTheTrueSine) {
    for (int i = 0; i <= 1024; ++i)
        ASSERT_EQ(CFMath::m_sinTable[i], static_cast<int>(std::floor(std::sin(i * 2.0 * M_PI / 4096) * 4096))) << i;
    EXPECT_EQ(CFMath::m_sinTable[4], 25);
    EXPECT_EQ(CFMath::m_sinTable[1023], 4095);
}

TEST(FMath, SineOverTheWholeCircle) {
    struct Case {
        int angle, sin;
    } cases[] = {
        {0, 0},  {1024, 4096}, {2048, 0},     {3072, -4096}, {4096, 0},
        {-1024, -4096},        {1, 6},        {2047, 6},     {2049, -6}, {4095, -6},
        {1024 + 4096 * 100, 4096},  // only the low 12 bits count
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFMath::Sin(c.angle), c.sin) << c.angle;
    // Within one unit of the true sine everywhere (the table floors).
    for (int a = 0; a < 4096; ++a)
        ASSERT_NEAR(CFMath::Sin(a), std::sin(a * 2.0 * M_PI / 4096) * 4096, 1.0) << a;
}

TEST(FMath, Rotate) {
    CFMath::Point2D out;
    CFMath::Rotate(out, {4096, 0}, {0, 0}, 1024);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 4096);
    CFMath::Point2D p = {110, 10};
    CFMath::Rotate(p, p, {10, 10}, 2048);  // half a turn about (10, 10), in place
    EXPECT_EQ(p.x, -90);
    EXPECT_EQ(p.y, 10);
}

TEST(FMath, FloorDivMod) {
    struct Case {
        int a, b, q, r;
    } cases[] = {
        {-7, 2, -4, 1}, {7, 2, 3, 1},  {-6, 2, -3, 0}, {0, 5, 0, 0},
        {INT_MIN, 3, -715827883, 1},   // -a does not overflow
        {INT_MAX, 1, INT_MAX, 0},
        {5, 0, 0, 5},                  // no divisor: quotient 0, the dividend remains
    };
    for (const Case& c : cases) {
        int q = 99, r = 99;
        CFMath::FloorDivMod(c.a, c.b, q, r);
        EXPECT_EQ(q, c.q) << c.a << "/" << c.b;
        EXPECT_EQ(r, c.r) << c.a << "/" << c.b;
    }
}

TEST(FMath, FastDivEqualsTruncatingDivision) {
    const CFMath f;
    struct Case {
        int a, b, q;
    } cases[] = {
        {-7, 2, -3}, {4095, 4096, 0}, {4096, 4096, 1}, {5, 0, 5}, {0, 0, 0}, {-5, 0, -5},
        {100, 5000, 0}, {-100000, -7, 14285},  // outside the table: plain division
        {INT_MIN, -1, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.FastDiv(c.a, c.b), c.q) << c.a << "/" << c.b;

    // Every divisor of the table against dividends at the edges of each quotient and of the int range.
    std::vector<int> dividends = {0, 1, -1, INT_MAX, INT_MAX - 1, INT_MIN + 1, INT_MIN};
    for (int k = 1; k < 2000; ++k)
        dividends.push_back(static_cast<int>(static_cast<uint32_t>(k) * 2654435761u));
    for (int b = 1; b <= 4096; ++b) {
        for (int a : {b - 1, b, b + 1, 7 * b - 1, 7 * b, -b, -b + 1, -b - 1})
            ASSERT_EQ(f.FastDiv(a, b), a / b) << a << "/" << b;
        for (int a : dividends)
            ASSERT_EQ(f.FastDiv(a, b), a / b) << a << "/" << b;
    }
}

TEST(FMath, GeneratorSequenceFromASeed) {
    CFMath f;
    f.SetRandomSeed(0);
    EXPECT_EQ(f.NextRandom(31), 1569741360);
    EXPECT_EQ(f.NextRandom(31), 1785505948);
    f.SetRandomSeed(0);
    EXPECT_EQ(f.NextRandom(32), -1155484576);  // 32 bits come back as a signed int
    f.SetRandomSeed(0);
    EXPECT_EQ(f.NextRandom(1), 1);  // the top bit of the state
}

TEST(MathRandom, BoundsAreInclusive) {
    srand(12345);
    bool seen[2][3] = {};
    for (int i = 0; i < 2000; ++i) {
        const int a = Math::Random(1), b = Math::Random(-1), c = Math::Random(7, 3);
        ASSERT_TRUE(a == 0 || a == 1);
        ASSERT_TRUE(b == -1 || b == 0);
        ASSERT_TRUE(c >= 3 && c <= 7);
        seen[0][a] = true;
        seen[1][b + 1] = true;
    }
    EXPECT_TRUE(seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1]);
    EXPECT_EQ(Math::Random(0), 0);
    EXPECT_EQ(Math::Random(5, 5), 5);
    EXPECT_EQ(Math::Random(INT_MIN, INT_MIN), INT_MIN);
}

TEST(MathRandom, SequenceFollowsRandExactly) {
    const unsigned seed = 777;
    srand(seed);
    std::vector<int> r(6);
    for (int& v : r)
        v = rand();
    srand(seed);
    EXPECT_EQ(Math::Random(99), r[0] % 100);
    EXPECT_EQ(Math::Random(-9), -(r[1] % 10));
    EXPECT_EQ(Math::Random(700, 800), 700 + r[2] % 101);
    EXPECT_EQ(Math::Random(800, 700), 700 + r[3] % 101);
    // The extreme bounds neither overflow nor lose the draw.
    EXPECT_EQ(Math::Random(INT_MAX), r[4]);
    EXPECT_EQ(Math::Random(INT_MIN, INT_MAX), static_cast<int>(static_cast<int64_t>(INT_MIN) + r[5]));
    srand(seed);
    rand();
    rand();
    rand();
    rand();
    rand();
    EXPECT_EQ(Math::Random(INT_MIN), -r[5]);
}
