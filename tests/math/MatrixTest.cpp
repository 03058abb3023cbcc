// Float matrices: element placement, product order, post-multiplying builders, inverse, look-at and
// quaternion conversion.
#include "engine/math/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Rounded to float, so the cosine of this angle is a tiny non-zero value; quarter-turn results are
// therefore compared within a tolerance, not exactly.
const float kHalfPi = static_cast<float>(M_PI / 2);

// The point comes in by value and is transformed in place, so every use also relies on
// TransformVector accepting the same vector as input and output.
M3DXVector3f Apply(const M3DXMatrix& m, M3DXVector3f p) {
    m.TransformVector(&p, &p);
    return p;
}

void ExpectPoint(const M3DXVector3f& p, float x, float y, float z, float tol = 1e-6f) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

// A tol of 0 demands equal values in all sixteen elements, which the tests use where a matrix must
// be left alone or reproduced exactly.
void ExpectMatrix(const M3DXMatrix& a, const M3DXMatrix& b, float tol) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

M3DXMatrix Identity() {
    M3DXMatrix m;
    m.LoadIdentity();
    return m;
}

// Full 4x4 product, row by column, for checking results the affine product does not cover.
M3DXMatrix FullProduct(const M3DXMatrix& a, const M3DXMatrix& b) {
    M3DXMatrix r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            // Elements are stored column by column: 4 * k + row walks along a row of a, and 4 *
            // col + k down a column of b. For row 0, col 3 the sum is a0*b12 + a4*b13 + a8*b14 +
            // a12*b15.
            for (int k = 0; k < 4; ++k)
                s += a.m[4 * k + row] * b.m[4 * col + k];
            r.m[4 * col + row] = s;
        }
    return r;
}

// A varied affine matrix: rotations about all three axes, a non-uniform scale and a translation.
M3DXMatrix Affine(int seed) {
    const float s = static_cast<float>(seed);
    M3DXMatrix m;
    // The translation sets the whole matrix and must come first. The calls after it multiply on
    // the right, so a point is scaled first, then turned about x, y and z, and moved last.
    m.DefTranslate(10.0f * std::sin(s), -25.0f + s, 100.0f * std::cos(s));
    m.RotateZ(0.3f * s);
    m.RotateY(1.1f - 0.2f * s);
    m.RotateX(0.7f * s);
    // Keep seeds below 20, where the y scale 2 - 0.1 * s reaches zero and the matrix has no
    // inverse. The seeds 0 to 11 of the inverse test give y scales from 2 down to 0.9.
    const M3DXVector3f scale = {0.5f + 0.1f * s, 2.0f - 0.1f * s, 1.25f};
    m.Scale(&scale);
    return m;
}

}  // namespace

// Each quarter turn takes one axis onto the next: x to y, y to z, z to x. The same m is reused
// throughout, so each Def call must replace what the last one left.
TEST(Matrix, RotationsAreRightHanded) {
    M3DXMatrix m;
    m.DefRotateZ(kHalfPi);
    ExpectPoint(Apply(m, {1, 0, 0}), 0, 1, 0);
    m.DefRotateX(kHalfPi);
    ExpectPoint(Apply(m, {0, 1, 0}), 0, 0, 1);
    m.DefRotateY(kHalfPi);
    ExpectPoint(Apply(m, {0, 0, 1}), 1, 0, 0);
    EXPECT_FLOAT_EQ(m.m[8], 1.0f);  // sin a in m8, -sin a in m2
    EXPECT_FLOAT_EQ(m.m[2], -1.0f);

    const M3DXVector3f axis = {0, 0, 2};  // normalised before use
    m.DefRotateAxis(&axis, kHalfPi);
    M3DXMatrix z;
    z.DefRotateZ(kHalfPi);
    ExpectMatrix(m, z, 1e-6f);
}

// With a moving by 1 along x and b a quarter turn, a * b takes (1, 0, 0) to (0, 1, 0) and then to
// (1, 1, 0); b * a moves it to (2, 0, 0) first and turns that to (0, 2, 0).
TEST(Matrix, ProductAppliesTheRightOperandFirst) {
    M3DXMatrix a, b, ab;
    a.DefTranslate(1, 0, 0);
    b.DefRotateZ(kHalfPi);
    ab.GetProduct(&a, &b);
    ExpectPoint(Apply(ab, {1, 0, 0}), 1, 1, 0);
    ab.GetProduct(&b, &a);
    ExpectPoint(Apply(ab, {1, 0, 0}), 0, 2, 0);

    // Mult multiplies on the right, and the product may land in an operand.
    M3DXMatrix m = a;
    m.Mult(&b);
    ExpectPoint(Apply(m, {1, 0, 0}), 1, 1, 0);
    M3DXMatrix sq = a;
    // Output and both operands are one matrix here. The product must read its inputs before
    // overwriting them for the two unit moves to add up to 2.
    sq.GetProduct(&sq, &sq);
    ExpectPoint(Apply(sq, {0, 0, 0}), 2, 0, 0);
}

TEST(Matrix, ProductIgnoresTheBottomRows) {
    M3DXMatrix a = Affine(3), b = Affine(5), r;
    a.m[3] = b.m[7] = 99.0f;
    a.m[15] = b.m[15] = -4.0f;
    r.GetProduct(&a, &b);
    EXPECT_EQ(r.m[3], 0.0f);
    EXPECT_EQ(r.m[7], 0.0f);
    EXPECT_EQ(r.m[11], 0.0f);
    EXPECT_EQ(r.m[15], 1.0f);
    // The reference is built from fresh matrices whose bottom rows are 0, 0, 0, 1, so the full
    // product shows what the affine one must give whatever stands in elements 3, 7, 11 and 15 of
    // its operands.
    const M3DXMatrix clean = FullProduct(Affine(3), Affine(5));
    ExpectMatrix(r, clean, 1e-4f);
}

TEST(Matrix, BuildersEqualTheProductWithTheirDefiningMatrix) {
    struct Case {
        const char* name;
        // Both functions of a case must use the same numbers, since post is checked against the
        // product with the matrix def builds.
        void (*post)(M3DXMatrix&);
        void (*def)(M3DXMatrix&);
    } cases[] = {
        {"RotateX", [](M3DXMatrix& m) { m.RotateX(0.83f); }, [](M3DXMatrix& m) { m.DefRotateX(0.83f); }},
        {"RotateY", [](M3DXMatrix& m) { m.RotateY(0.83f); }, [](M3DXMatrix& m) { m.DefRotateY(0.83f); }},
        {"RotateZ", [](M3DXMatrix& m) { m.RotateZ(0.83f); }, [](M3DXMatrix& m) { m.DefRotateZ(0.83f); }},
        {"Translate", [](M3DXMatrix& m) { m.Translate(4, -5, 6); }, [](M3DXMatrix& m) { m.DefTranslate(4, -5, 6); }},
        {"Scale", [](M3DXMatrix& m) { m.Scale(1.5f); }, [](M3DXMatrix& m) { m.DefScale(1.5f); }},
        {"Scale3",
         [](M3DXMatrix& m) {
             const M3DXVector3f v = {2, -3, 0.5f};
             m.Scale(&v);
         },
         [](M3DXMatrix& m) {
             const M3DXVector3f v = {2, -3, 0.5f};
             m.DefScale(&v);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The base is not the identity, so a builder that multiplied on the left or replaced the
        // matrix would give a different result.
        M3DXMatrix post = Affine(2), def, expected;
        c.post(post);
        c.def(def);
        const M3DXMatrix base = Affine(2);
        expected.GetProduct(&base, &def);
        ExpectMatrix(post, expected, 1e-5f);
    }
}

// A rotation's last column is 0, 0, 0, 1, so multiplying by it on the right leaves the translation
// column as it was; hence the exact comparison.
TEST(Matrix, RotateKeepsTheTranslation) {
    for (void (M3DXMatrix::*rotate)(float) : {&M3DXMatrix::RotateX, &M3DXMatrix::RotateY, &M3DXMatrix::RotateZ}) {
        M3DXMatrix m;
        m.DefTranslate(5, 6, 7);
        (m.*rotate)(1.0f);
        EXPECT_EQ(m.m[12], 5.0f);
        EXPECT_EQ(m.m[13], 6.0f);
        EXPECT_EQ(m.m[14], 7.0f);
    }
}

TEST(Matrix, TransposeAndTranslate2) {
    M3DXMatrix m = Affine(1);
    const M3DXMatrix before = m;
    m.Transpose();
    EXPECT_EQ(m.m[3], before.m[12]);
    EXPECT_EQ(m.m[1], before.m[4]);
    m.Transpose();
    ExpectMatrix(m, before, 0);

    // Two transpositions have brought the bottom row back to 0, 0, 0, 1. Translate2 works on that
    // row (3, 7, 11), not on the translation column (12 to 14) that Translate uses.
    m.Translate2(1, 2, 3);
    EXPECT_EQ(m.m[3], 1.0f);
    EXPECT_EQ(m.m[7], 2.0f);
    EXPECT_EQ(m.m[11], 3.0f);
    EXPECT_EQ(m.m[12], before.m[12]);
}

// Inverse returns the reciprocal of the determinant, and 0 for a singular matrix, whose output is
// then not written. Callers must test for 0 before using the output. A uniform scale of 2 has
// determinant 8, hence 0.125.
TEST(Matrix, InverseOfTheIdentityAndOfSingularMatrices) {
    M3DXMatrix id = Identity(), out;
    EXPECT_EQ(M3DXMatrix::Inverse(&id, &out), 1.0f);
    ExpectMatrix(out, id, 0);

    M3DXMatrix singular = Affine(4);
    singular.m[1] = singular.m[5] = singular.m[9] = singular.m[13] = 0;  // row 1 all zero
    M3DXMatrix untouched = Affine(7);
    const M3DXMatrix copy = untouched;
    EXPECT_EQ(M3DXMatrix::Inverse(&singular, &untouched), 0.0f);
    ExpectMatrix(untouched, copy, 0);

    M3DXMatrix s;
    s.DefScale(2.0f);
    EXPECT_FLOAT_EQ(M3DXMatrix::Inverse(&s, &out), 0.125f);  // 1 / determinant
    EXPECT_FLOAT_EQ(out.m[0], 0.5f);
}

TEST(Matrix, AffineTimesInverseIsTheIdentity) {
    // Translations up to 100 units and scales from 0.5 to 2: every element within 1e-4 of the identity.
    const M3DXMatrix id = Identity();
    for (int seed = 0; seed < 12; ++seed) {
        SCOPED_TRACE(seed);
        const M3DXMatrix m = Affine(seed);
        M3DXMatrix inv, p, q;
        // An assertion that stops the test, because inv holds nothing usable after a failed
        // inversion.
        ASSERT_NE(M3DXMatrix::Inverse(&m, &inv), 0.0f);
        p.GetProduct(&m, &inv);
        q.GetProduct(&inv, &m);
        ExpectMatrix(p, id, 1e-4f);
        ExpectMatrix(q, id, 1e-4f);

        M3DXMatrix inPlace = m;
        M3DXMatrix::Inverse(&inPlace, &inPlace);
        ExpectMatrix(inPlace, inv, 0);
    }
}

TEST(Matrix, InverseOfAProjection) {
    M3DXMatrix proj, inv;
    proj.PerspectiveFovRH(0.9f, 1.7f, 1.0f, 500.0f);
    ASSERT_NE(M3DXMatrix::Inverse(&proj, &inv), 0.0f);
    // A projection's bottom row is not 0, 0, 0, 1, and GetProduct would ignore it, so the check
    // needs the full product.
    ExpectMatrix(FullProduct(proj, inv), Identity(), 1e-4f);
}

TEST(Matrix, PerspectiveMapsTheDepthRange) {
    // Clip-space z / w of a point on the axis: 0 at the near plane and 1 at the far plane.
    auto depth = [](const M3DXMatrix& m, float z) {
        // Row 2 of the matrix gives z and row 3 gives w, for a point with x = y = 0. The
        // right-handed view looks down -z, so its near plane is at z = -1; the left-handed one is
        // at z = +1.
        return (m.m[10] * z + m.m[14]) / (m.m[11] * z + m.m[15]);
    };
    M3DXMatrix rh, lh;
    rh.PerspectiveFovRH(kHalfPi, 2.0f, 1.0f, 100.0f);
    lh.PerspectiveFovLH(kHalfPi, 2.0f, 1.0f, 100.0f);
    EXPECT_NEAR(depth(rh, -1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(depth(rh, -100.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(depth(lh, 1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(depth(lh, 100.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(rh.m[5], 1.0f, 1e-6f);  // 1 / tan(45 degrees)
    // The x scale is the y scale divided by the aspect ratio: 1 / 2.
    EXPECT_NEAR(rh.m[0], 0.5f, 1e-6f);
}

TEST(Matrix, CameraAndObjectLookAt) {
    M3DXMatrix m;
    // Arguments are eye, target and up. From (0, 0, 10) toward the origin the axes already agree
    // with the world's, so only the move by -10 remains.
    m.CameraLookAtRH({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    M3DXMatrix expected = Identity();
    expected.m[14] = -10.0f;
    ExpectMatrix(m, expected, 1e-6f);

    // Left-handed: z toward the target, x mirrored.
    m.CameraLookAtLH({0, 0, 10}, {0, 0, 0}, {0, 5, 0});
    ExpectPoint(Apply(m, {0, 0, 0}), 0, 0, 10);
    ExpectPoint(Apply(m, {1, 0, 10}), -1, 0, 0);

    // The object's +z axis points away from the target, its translation is the position.
    m.ObjectLookAtRH({1, 2, 3}, {1, 2, -7}, {0, 1, 0});
    expected = Identity();
    expected.m[12] = 1, expected.m[13] = 2, expected.m[14] = 3;
    ExpectMatrix(m, expected, 1e-6f);
    // The left-handed form points the object's +z at the target instead, so the local (0, 0, 1)
    // comes out along +x.
    m.ObjectLookAtLH({0, 0, 0}, {5, 0, 0}, {0, 1, 0});
    ExpectPoint(Apply(m, {0, 0, 1}), 1, 0, 0);
}

TEST(Matrix, ShadowDropsPointsAlongTheLight) {
    const M3DXVector3f light = {0, -1, 0};
    const M3DXVector4 ground = {0, 1, 0, 0};
    M3DXMatrix m;
    m.DefShadow(&light, &ground);
    const float p[3] = {3, 5, 7};
    float out[4];
    // Multiplied out by hand with w = 1, because the result has to be divided by its own w: (3, 5,
    // 7) lands on the plane y = 0 at (3, 0, 7).
    for (int r = 0; r < 4; ++r)
        out[r] = m.m[r] * p[0] + m.m[4 + r] * p[1] + m.m[8 + r] * p[2] + m.m[12 + r];
    EXPECT_FLOAT_EQ(out[0] / out[3], 3.0f);
    EXPECT_FLOAT_EQ(out[1] / out[3], 0.0f);
    EXPECT_FLOAT_EQ(out[2] / out[3], 7.0f);
}

TEST(Matrix, TextureTransformMovesPOntoQ) {
    const M3DXVector2 p = {3, 4}, q = {10, -2}, scale = {2, 3};
    M3DXMatrix m;
    m.DefTextureTransform(0.6f, &p, &q, &scale);
    // A 2D transform in the upper 3x3: the offset sits in elements 8 and 9, not 12 and 13. The
    // point p is the pivot, so it must land on q whatever the angle and scale.
    EXPECT_NEAR(m.m[0] * 3 + m.m[4] * 4 + m.m[8], 10.0f, 1e-5f);
    EXPECT_NEAR(m.m[1] * 3 + m.m[5] * 4 + m.m[9], -2.0f, 1e-5f);
    EXPECT_EQ(m.m[10], 1.0f);
    EXPECT_EQ(m.m[12], 0.0f);
}

TEST(Matrix, IntegerTransform) {
    M3DXMatrix m = Identity();
    const M3DXVector3 in(4096, 0, 0);
    M3DXVector3 out;
    m.TransformVector(&in, &out);
    EXPECT_EQ(out.x, 4096);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 0);

    // A turn about the vertical axis: (x cos a + z sin a, y, z cos a - x sin a), truncated.
    m.DefRotateY(0.5f);
    M3DXVector3 v(4096, 100, 0);
    m.TransformVector(&v, &v);
    EXPECT_EQ(v.x, static_cast<int>(4096 * std::cos(0.5f)));
    EXPECT_EQ(v.y, 100);
    // Truncation goes toward zero: -4096 * sin(0.5) is about -1963.7 and gives -1963, where a
    // floor would give -1964.
    EXPECT_EQ(v.z, static_cast<int>(-4096 * std::sin(0.5f)));
}

TEST(Matrix, QuaternionRoundTrip) {
    // Each branch of the conversion: positive trace, and a dominant x, y or z with a negative trace.
    const float s = std::sin(1.4f), c = std::cos(1.4f);  // half angle of 160 degrees
    const M3DXVector4f cases[] = {
        {0, 0, 0, 1},
        {0.1f, -0.2f, 0.3f, std::sqrt(1 - 0.14f)},
        {s, 0, 0, c},
        {0, s, 0, c},
        {0, 0, s, c},
        {0.6f * s, -0.8f * s, 0, -c},  // negative w: comes back as the same rotation with the other sign
    };
    for (const M3DXVector4f& q : cases) {
        M3DXMatrix m;
        m.MatrixFromQuaternion(q.x, q.y, q.z, q.w);
        M3DXVector4f r;
        M3DXMatrix_QuaternionFromMatrix(&m, &r);
        // A quaternion and its negative describe the same rotation, so a negative dot product
        // means the result came back with the other sign and is flipped before comparing.
        const float sign = (r.x * q.x + r.y * q.y + r.z * q.z + r.w * q.w) < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(sign * r.x, q.x, 1e-5f);
        EXPECT_NEAR(sign * r.y, q.y, 1e-5f);
        EXPECT_NEAR(sign * r.z, q.z, 1e-5f);
        EXPECT_NEAR(sign * r.w, q.w, 1e-5f);
    }
}
