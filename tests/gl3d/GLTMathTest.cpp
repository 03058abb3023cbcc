// The 16.16 GL maths: sine lookup, rotations, projections, quaternion blend and square root.
#include "engine/glt/GLTMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kPi = 3.14159265358979323846;

// 16.16 fixed point to double: the low 16 bits are the fraction, so 0x18000 gives 1.5.
double ToDouble(int v) { return v / 65536.0; }

// Column vector v transformed by m (only the first column of the product is used).
void Transform(const GLTmatrix& m, const int v[4], int out[4]) {
    // Storage is column-major, so elements 0 to 3 are the first column. The other three columns
    // stay zero, and the first column of m * col is then exactly m times v.
    GLTmatrix col{};
    for (int i = 0; i < 4; ++i)
        col.m[i] = v[i];
    GLTmatrix r = m * col;
    for (int i = 0; i < 4; ++i)
        out[i] = r.m[i];
}

} // namespace

// Angles are in table units, 4096 to a turn and 1024 to a quarter. One step is 65536 * sin(2 pi /
// 4096) = 100.5, stored as 101. Masking to 12 bits also handles negative angles: -1024 becomes
// 3072, three quarters of a turn, whose sine is -65536.
TEST(GLTSine, TableLookupAcrossTheTurn) {
    struct Case {
        int angle, sine;
    } cases[] = {
        {0, 0}, {1024, 65536}, {2048, 0}, {3072, -65536}, {4095, -101}, {1, 101},
        {474, 43563},           // the one table entry above its rounded value
        {2048 + 474, -43563},   // mirrored into the third quarter
        {4096 + 1024, 65536},   // only the low 12 bits count
        {-1024, -65536},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GLTSin(c.angle), c.sine) << c.angle;
    EXPECT_EQ(GLTCos(0), 65536);
    EXPECT_EQ(GLTCos(1024), 0);
    EXPECT_EQ(GLTCos(2048), -65536);
}

TEST(GLTSine, FollowsTheLibrarySineOverTheWholeCircle) {
    for (int i = 0; i < 4096; ++i) {
        // Dividing by 2048 turns table units into radians, since 2048 steps are half a turn. The
        // tolerance of one unit leaves room for the rounding of the table entries.
        double expected = 65536.0 * std::sin(i * kPi / 2048.0);
        EXPECT_NEAR(GLTSin(i), expected, 1.0) << i;
        EXPECT_NEAR(GLTCos(i), 65536.0 * std::cos(i * kPi / 2048.0), 1.0) << i;
    }
}

// The root of a 16.16 value v is sqrt(v * 65536) in raw units. The smallest input, 1, is 1/65536,
// whose root 1/256 is 0x100.
TEST(GLTSqrt, BitByBitRootIn16_16) {
    struct Case {
        int v, root;
    } cases[] = {
        {0, 0}, {1, 0x100}, {0x10000, 0x10000}, {0x40000, 0x20000}, {0x20000, 0x16A08},
        {3, 442},  // the bit-by-bit root sits a unit or two below the exact 443.4
    };
    for (const Case& c : cases)
        EXPECT_EQ(GLTSqrt(c.v), c.root) << c.v;
}

TEST(GLTSqrt, NeverMoreThanTwoUnitsBelowTheExactRoot) {
    // Inputs from 16384.0 up once overflowed the doubled remainder; they stay accurate too.
    srand(7);
    for (int i = 0; i < 4000; ++i) {
        // The first half of the inputs lies below 16384.0 (raw 1 << 30) and the second half from
        // there up. The largest possible sum is 0x7FFFFFFF, so v never overflows an int.
        int v = i < 2000 ? rand() % (1 << 30) : (1 << 30) + rand() % (1 << 30);
        // The cast comes before the multiplication, because v * 65536 would not fit in an int.
        double exact = std::sqrt(static_cast<double>(v) * 65536.0);
        EXPECT_LE(GLTSqrt(v), exact) << v;
        EXPECT_GT(GLTSqrt(v), exact - 2.0) << v;
    }
    EXPECT_NEAR(GLTSqrt(0x7FFFFFFF), 181.0193 * 65536, 3);
}

TEST(GLTmatrix, RotateZQuarterTurnMapsXOntoY) {
    GLTmatrix r;
    // The single-axis builders take table units, so 1024 is the quarter turn. The four-argument
    // SetRotate below takes 16.16 degrees and an axis instead.
    r.SetRotateZ(1024);
    const int v[4] = {65536, 0, 0, 65536};
    int out[4];
    Transform(r, v, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 65536);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 65536);
}

TEST(GLTmatrix, AxisRotationNormalisesAndTruncatesTheAngle) {
    GLTmatrix r;
    // The axis has length 2. Without normalising it, the z * z term would push element 10 away
    // from 1.0.
    r.SetRotate(90 * 65536, 0, 0, 2 * 65536);
    // Index 1023, not 1024: cos is one table step, sin one step short of 1.0.
    EXPECT_EQ(r.m[0], GLTSin(1023 + 1024));
    EXPECT_EQ(r.m[0], 101);
    EXPECT_EQ(r.m[1], GLT_TSIN[1023]);
    EXPECT_EQ(r.m[4], -GLT_TSIN[1023]);
    EXPECT_EQ(r.m[10], 65536);
    EXPECT_EQ(r.m[15], 65536);
    EXPECT_EQ(r.m[12], 0);

    // The conversion to table units rounds downwards, not towards zero. Plus 90 degrees falls just
    // short and gives 1023, while minus 90 goes to -1024, which masks to 3072, so this matrix is
    // exact.
    r.SetRotate(-90 * 65536, 0, 0, 65536);  // index 3072
    EXPECT_EQ(r.m[0], 0);
    EXPECT_EQ(r.m[1], -65536);
    EXPECT_EQ(r.m[4], 65536);
}

TEST(GLTmatrix, AxisRotationMatchesTheFloatRotation) {
    struct Case {
        double degrees, x, y, z;
    } cases[] = {{30, 1, 0, 0}, {-45, 0, 1, 0}, {120, 1, 1, 0}, {200, 0.3, -0.5, 0.8}, {15, 0, 0, -1}};
    for (const Case& c : cases) {
        GLTmatrix r;
        r.SetRotate(static_cast<int>(c.degrees * 65536), static_cast<int>(c.x * 65536), static_cast<int>(c.y * 65536),
                    static_cast<int>(c.z * 65536));
        double len = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
        double x = c.x / len, y = c.y / len, z = c.z / len;
        double a = c.degrees * kPi / 180, co = std::cos(a), s = std::sin(a), v = 1 - co;
        // The axis-angle rotation matrix written column by column, three values to a column.
        // Element 1 is therefore row 1 of column 0, with +z * s.
        const double expected[9] = {co + v * x * x,     v * x * y + z * s, v * x * z - y * s,
                                    v * x * y - z * s, co + v * y * y,    v * y * z + x * s,
                                    v * x * z + y * s, v * y * z - x * s, co + v * z * z};
        // GLTmatrix has four rows to a column and the expected array three, hence the two strides.
        // One table step is 0.0015 radians, so the tolerance of 0.003 covers the truncated angle.
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row)
                EXPECT_NEAR(ToDouble(r.m[4 * col + row]), expected[3 * col + row], 0.003)
                    << c.degrees << " element " << 4 * col + row;
    }
}

TEST(GLTmatrix, EulerRotationIsXThenYThenZProduct) {
    GLTmatrix a, x, y, z;
    a.SetRotate(300, 700, 1500);
    x.SetRotateX(300);
    y.SetRotateY(700);
    z.SetRotateZ(1500);
    // With column vectors this product applies z first and x last. Fixed-point products round at
    // each step, so the exact comparison relies on grouping as (x * y) * z.
    GLTmatrix expected = x * y * z;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.m[i], expected.m[i]) << i;

    // RotateY and RotateZ multiply on the right of the current matrix, which is why chaining them
    // in this order rebuilds the same product.
    GLTmatrix b;
    b.SetRotateX(300);
    b.RotateY(700);
    b.RotateZ(1500);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(b.m[i], expected.m[i]) << i;
}

TEST(GLTmatrix, FrustumMatchesTheFloatFormula) {
    // The planes are deliberately off centre, so the skew terms are not zero: element 8 is 0.25 /
    // 1.25 = 0.2. Symmetric planes would leave elements 8 and 9 unproved.
    const double l = -0.5, r = 0.75, b = -0.25, t = 0.4, n = 0.5, f = 39.0;
    GLTmatrix m;
    m.SetFrustrum(static_cast<int>(l * 65536), static_cast<int>(r * 65536), static_cast<int>(b * 65536),
                  static_cast<int>(t * 65536), static_cast<int>(n * 65536), static_cast<int>(f * 65536));
    EXPECT_NEAR(ToDouble(m.m[0]), 2 * n / (r - l), 1e-3);
    EXPECT_NEAR(ToDouble(m.m[8]), (r + l) / (r - l), 1e-3);
    EXPECT_NEAR(ToDouble(m.m[5]), 2 * n / (t - b), 1e-3);
    EXPECT_NEAR(ToDouble(m.m[9]), (t + b) / (t - b), 1e-3);
    EXPECT_NEAR(ToDouble(m.m[10]), -(f + n) / (f - n), 1e-3);
    EXPECT_NEAR(ToDouble(m.m[14]), -2 * f * n / (f - n), 1e-2);
    EXPECT_EQ(m.m[11], -65536);
    EXPECT_EQ(m.m[15], 0);

    // Degenerate planes leave their terms at 0 instead of dividing by zero.
    m.SetFrustrum(65536, 65536, -65536, 65536, 65536, 65536 * 10);
    // The matrix still held 0.8 here from the call above, so a zero shows that the term is written
    // and not just skipped.
    EXPECT_EQ(m.m[0], 0);
    EXPECT_EQ(m.m[8], 0);
    EXPECT_EQ(m.m[11], -65536);
    // Top equals bottom and near equals far in one call. Element 11 must still be -1.0, since it
    // does not depend on the planes.
    m.SetFrustrum(-65536, 65536, 0, 0, 65536, 65536);
    EXPECT_EQ(m.m[5], 0);
    EXPECT_EQ(m.m[10], 0);
    EXPECT_EQ(m.m[14], 0);
    EXPECT_EQ(m.m[11], -65536);
}

TEST(GLTmatrix, OrthoMatchesTheFloatFormula) {
    const double l = -2, r = 3, b = -1, t = 1.5, n = -10, f = 10;
    GLTmatrix m;
    EXPECT_EQ(m.SetOrtho(static_cast<int>(l * 65536), static_cast<int>(r * 65536), static_cast<int>(b * 65536),
                         static_cast<int>(t * 65536), static_cast<int>(n * 65536), static_cast<int>(f * 65536)),
              65536);
    EXPECT_NEAR(ToDouble(m.m[0]), 2 / (r - l), 1e-3);
    EXPECT_NEAR(ToDouble(m.m[12]), -(r + l) / (r - l), 1e-3);
    EXPECT_NEAR(ToDouble(m.m[5]), 2 / (t - b), 1e-3);
    EXPECT_NEAR(ToDouble(m.m[13]), -(t + b) / (t - b), 1e-3);
    EXPECT_NEAR(ToDouble(m.m[10]), -2 / (f - n), 1e-3);
    EXPECT_NEAR(ToDouble(m.m[14]), -(f + n) / (f - n), 1e-3);
    // Unlike the frustum, w stays 1 here: element 15 is 1.0 and element 11 is 0, so there is no
    // perspective divide by depth.
    EXPECT_EQ(m.m[15], 65536);
    EXPECT_EQ(m.m[11], 0);
}

TEST(GLTquat, InterpolationCopiesTheEndsExactly) {
    // The length is about 5477, so a normalising blend would return an x near 11965 instead of
    // 1000. The exact values below show that weights 0 and 65536 bypass normalisation.
    const GLTquat a{1000, 2000, 3000, 4000};  // not normalised
    const GLTquat b{0, 0, 65536, 0};
    GLTquat q;
    q.SetInterpolFast(a, b, 0);
    EXPECT_EQ(q.x, 1000);
    EXPECT_EQ(q.w, 4000);
    q.SetInterpolFast(a, b, 65536);
    EXPECT_EQ(q.z, 65536);
    EXPECT_EQ(q.x, 0);

    // Compact components are doubled to reach 16.16: 500 becomes 1000, and the largest value,
    // 32767, becomes 65534, two units short of 1.0.
    const GLTquat16 a16{500, 0, 0, 1000};
    const GLTquat16 b16{0, 32767, 0, 0};
    q.SetInterpolFast(a16, b16, 0);
    EXPECT_EQ(q.x, 1000);
    EXPECT_EQ(q.w, 2000);
    q.SetInterpolFast(a16, b16, 65536);
    EXPECT_EQ(q.y, 65534);
}

TEST(GLTquat, InterpolationIsNormalisedAndTakesTheShortArc) {
    const double h = std::sqrt(0.5);
    const GLTquat identity{0, 0, 0, 65536};
    // A quaternion holds the half angle, so sin 45 = cos 45 = 0.7071 in z and w is a 90 degree
    // turn.
    const GLTquat quarterZ{0, 0, static_cast<int>(h * 65536), static_cast<int>(h * 65536)};
    GLTquat q;
    // The plain average is z 0.354, w 0.854 with length 0.924. Dividing by that length gives 0.383
    // and 0.924, the sine and cosine of 22.5 degrees.
    q.SetInterpolFast(identity, quarterZ, 32768);
    // Half way between 0 and 90 degrees about z: 45 degrees, unit length.
    EXPECT_NEAR(ToDouble(q.z), std::sin(kPi / 8), 2e-3);
    EXPECT_NEAR(ToDouble(q.w), std::cos(kPi / 8), 2e-3);

    // The negated target is the same rotation: the blend flips it and lands on the same result.
    const GLTquat negated{0, 0, -quarterZ.z, -quarterZ.w};
    GLTquat r;
    // The dot product with the identity is -0.7071, and that negative sign triggers the flip.
    // Negating integers is exact, so the results match to the unit.
    r.SetInterpolFast(identity, negated, 32768);
    EXPECT_EQ(r.z, q.z);
    EXPECT_EQ(r.w, q.w);

    const GLTquat16 id16{0, 0, 0, 32767};
    const GLTquat16 neg16{0, 0, static_cast<int16_t>(-h * 32767), static_cast<int16_t>(-h * 32767)};
    r.SetInterpolFast(id16, neg16, 32768);
    EXPECT_NEAR(ToDouble(r.z), std::sin(kPi / 8), 3e-3);
    EXPECT_NEAR(ToDouble(r.w), std::cos(kPi / 8), 3e-3);

    // Extreme compact components must not overflow the dot product.
    const GLTquat16 lo{-32768, -32768, -32768, -32768};
    // Each product is 2^30 and the four add up to 2^32, too big for 32 bits. Both ends are equal,
    // so the weight does not matter, and normalising four equal components gives -0.5 each.
    r.SetInterpolFast(lo, lo, 16384);
    EXPECT_NEAR(ToDouble(r.x), -0.5, 2e-3);
}

TEST(GLTquat, MatrixOfAQuarterTurnEqualsTheRotationBuilder) {
    const double h = std::sqrt(0.5);
    GLTvec4D q{{0, 0, static_cast<int>(h * 65536), static_cast<int>(h * 65536)}};
    GLTvec3D p{65536, 2 * 65536, 3 * 65536};
    GLTmatrix m, z;
    m.SetFromQuaternionAndPosition(q, p);
    z.SetRotateZ(1024);
    // The tolerance comes from truncating 0.7071 to 46340: 1 - 2 * z * z then leaves about 3 raw
    // units in element 0 where the builder has 0.
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(m.m[i], z.m[i], 4) << i;
    // The position goes into the fourth column unchanged, so these elements are compared exactly.
    EXPECT_EQ(m.m[12], 65536);
    EXPECT_EQ(m.m[13], 2 * 65536);
    EXPECT_EQ(m.m[14], 3 * 65536);
    EXPECT_EQ(m.m[15], 65536);
}
