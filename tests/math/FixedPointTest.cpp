// Fixed-point sine, cosine, arc tangent, square root, products and vector functions: exact integer results.
#include "engine/math/FixedPoint.h"
#include "engine/math/Matrix.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

TEST(FixedPoint, SineAndCosineAtTheQuarterTurns) {
    struct Case {
        int idx, sin, cos;
    } cases[] = {
        {0, 0, 4096},      {8192, 2896, 2896}, {16384, 4096, 0}, {32768, 0, -4096},
        {49152, -4096, 0}, {65536, 0, 4096},   {-16384, -4096, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FX_SinIdx(c.idx), c.sin) << c.idx;
        EXPECT_EQ(FX_CosIdx(c.idx), c.cos) << c.idx;
    }
}

TEST(FixedPoint, SineFollowsTheTrueSineOverTheWholeCircle) {
    // Truncation of an exact value loses less than one unit; the float steps add a little more.
    for (int idx = 0; idx < 65536; ++idx) {
        const double a = idx * 2.0 * M_PI / 65536.0;
        ASSERT_NEAR(FX_SinIdx(idx), std::sin(a) * 4096.0, 1.01) << idx;
        ASSERT_NEAR(FX_CosIdx(idx), std::cos(a) * 4096.0, 1.01) << idx;
    }
}

TEST(FixedPoint, ArcTangentIndex) {
    struct Case {
        int y, x, idx;
    } cases[] = {
        {0, 1, 0}, {1, 0, 16384}, {0, -1, 32768}, {-1, 0, 49152}, {0, 0, 0},
        {1000, 1000, 8192},
        {-1, 1000, 65526},  // negative angles come out as 32768 to 65535
    };
    for (const Case& c : cases)
        EXPECT_EQ(FX_Atan2Idx(c.y, c.x), c.idx) << c.y << "," << c.x;
}

TEST(FixedPoint, SquareRootProductQuotientReciprocal) {
    EXPECT_EQ(FX_Sqrt(4096), 4096);
    EXPECT_EQ(FX_Sqrt(16384), 8192);
    EXPECT_EQ(FX_Sqrt(25), 320);  // a plain integer gives 64 times its root
    EXPECT_EQ(FX_Sqrt(0), 0);
    EXPECT_EQ(FX_Sqrt(-1), 0);  // NaN converts to 0, not to whatever the processor gives

    EXPECT_EQ(FX_MUL(3 * 4096, 2048), 6144);
    EXPECT_EQ(FX_MUL(-4096, 4096), -4096);
    EXPECT_EQ(FX_MUL(-3, 2048), -1);  // -1.5 truncates toward zero
    EXPECT_EQ(FX_Div(4096, 8192), 2048);
    EXPECT_EQ(FX_Div(-1, 8192), 0);
    EXPECT_EQ(FX_Div(-5 * 4096, 2 * 4096), -10240);
    EXPECT_EQ(FX_Inv(8192), 2048);
    EXPECT_EQ(FX_Inv(-4096), -4096);
    // Division by zero is a caller's error, but it still has one defined result on every machine.
    EXPECT_EQ(FX_Inv(0), INT_MAX);
    EXPECT_EQ(FX_Div(-1, 0), INT_MIN);
    EXPECT_EQ(FX_Div(0, 0), 0);
}

TEST(FixedPoint, DotAndCrossProducts) {
    const VecFx32 x = {4096, 0, 0}, y = {0, 4096, 0}, w = {100, 200, 300};
    EXPECT_EQ(VEC_DotProduct(&x, &w), 100);
    EXPECT_EQ(VEC_DotProduct(&w, &w), (100 * 100 + 200 * 200 + 300 * 300) / 4096);
    const VecFx32 tiny = {-1, 0, 0}, one = {1, 0, 0};
    EXPECT_EQ(VEC_DotProduct(&tiny, &one), 0);  // -1/4096 truncates toward zero

    VecFx32 out;
    VEC_CrossProduct(&x, &y, &out);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 4096);
    VecFx32 a = {0, 0, 4096};
    VEC_CrossProduct(&a, &x, &a);  // output over an operand
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 4096);
    EXPECT_EQ(a.z, 0);
}

TEST(FixedPoint, MagnitudeAndNormalisation) {
    const VecFx32 v = {3, 4, 0};
    EXPECT_EQ(VEC_Mag(&v), 5);
    VecFx32 out;
    VEC_Normalize(&v, &out);
    EXPECT_EQ(out.x, 2457);
    EXPECT_EQ(out.y, 3276);
    EXPECT_EQ(out.z, 0);

    const VecFx32 zero = {0, 0, 0};
    VecFx32 untouched = {7, 8, 9};
    VEC_Normalize(&zero, &untouched);
    EXPECT_EQ(untouched.x, 7);
    EXPECT_EQ(untouched.y, 8);
    EXPECT_EQ(untouched.z, 9);

    const VecFx16 s = {3, 4, 0};
    EXPECT_EQ(VEC_Fx16Mag(&s), 5);
    VecFx16 s16;
    VEC_Fx16Normalize(&s, &s16);
    EXPECT_EQ(s16.x, 2457);
    EXPECT_EQ(s16.y, 3276);
    const VecFx16 z16 = {0, 0, 0};
    VecFx16 keep = {1, 2, 3};
    VEC_Fx16Normalize(&z16, &keep);
    EXPECT_EQ(keep.x, 1);
    EXPECT_EQ(keep.z, 3);
}

TEST(FixedPoint, MatrixTimesVectorWrapsIn32Bits) {
    MtxFx43 m43 = {{4096, 0, 0, 0, 4096, 0, 0, 0, 4096, 10, 20, 30}};
    const VecFx32 v = {4096, -8192, 3};
    VecFx32 out;
    MTX_MultVec43(&v, &m43, &out);
    EXPECT_EQ(out.x, 4096 + 10);
    EXPECT_EQ(out.y, -8192 + 20);
    EXPECT_EQ(out.z, 3 + 30);

    // 0x40000000 * 16 overflows to 0 in a 32-bit register: the translation alone remains.
    MtxFx44 m44 = {};
    m44.m[0] = 16;
    m44.m[12] = 5;
    const VecFx32 big = {0x40000000, 0, 0};
    MTX_MultVec44(&big, &m44, &out);
    EXPECT_EQ(out.x, 5);
    // The shift is arithmetic: -1 >> 12 stays -1.
    m44.m[0] = 1;
    const VecFx32 minus = {-1, 0, 0};
    MTX_MultVec44(&minus, &m44, &out);
    EXPECT_EQ(out.x, 4);
}

TEST(FixedPoint, LookAtBuildsAViewMatrix) {
    const VecFx32 eye = {0, 0, 40960}, up = {0, 4096, 0}, target = {0, 0, 0};
    M3DXMatrix m;
    MTX_LookAt(&eye, &up, &target, &m);
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m.m[i], expected[i]) << i;
}

TEST(FixedPoint, BlockFillsWriteBytes) {
    unsigned char buf[8];
    MI_CpuFill16(buf, 0xAB, 5);
    MI_CpuClear32(buf + 5, 3);
    const unsigned char expected[8] = {0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0, 0, 0};
    EXPECT_EQ(memcmp(buf, expected, 8), 0);
}
