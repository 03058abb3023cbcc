// Integer and float vectors and quaternions: normalisation, rotation angles, projections, slerps.
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

void VectorExpectVec(const M3DXVector3& v, int x, int y, int z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

void ExpectQuat(const M3DXVector4& q, int x, int y, int z, int w, int tol = 0) {
    EXPECT_NEAR(q.x, x, tol);
    EXPECT_NEAR(q.y, y, tol);
    EXPECT_NEAR(q.z, z, tol);
    EXPECT_NEAR(q.w, w, tol);
}

void ExpectQuat(const M3DXVector4f& q, float x, float y, float z, float w, float tol = 1e-6f) {
    EXPECT_NEAR(q.x, x, tol);
    EXPECT_NEAR(q.y, y, tol);
    EXPECT_NEAR(q.z, z, tol);
    EXPECT_NEAR(q.w, w, tol);
}

}  // namespace

TEST(Vector3, NormaliseAndClamp) {
    M3DXVector3 v(0, 0, 0);
    v.Normalize();
    VectorExpectVec(v, 0, 0, 0);
    v = M3DXVector3(3, 0, 4);
    v.Normalize();
    VectorExpectVec(v, 2457, 0, 3276);

    v = M3DXVector3(1, 0, 0);
    v.ClampToFX10();
    VectorExpectVec(v, 4095, 0, 0);
    v = M3DXVector3(-1, 0, 0);
    v.ClampToFX10();
    VectorExpectVec(v, -4096, 0, 0);
}

TEST(Vector3, LengthsAndConversions) {
    EXPECT_EQ(M3DXVector3(3, 4, 12).Length(), 13);
    EXPECT_EQ(M3DXVector3(3, 4, 12).Length2(), 169);
    EXPECT_EQ(M3DXVector3(65536, 0, 0).Length2(), 0);  // 2^32 wraps in 32 bits
    EXPECT_FLOAT_EQ(M3DXVector3(65536, 0, 0).Length2f(), 4294967296.0f);

    M3DXVector3 v;
    v = M3DXVector3f{1.0f, -0.5f, 0.00012f};
    VectorExpectVec(v, 4096, -2048, 0);
    v = M3DXVector3f{-0.00012f, 2.5f, -1.99999f};
    VectorExpectVec(v, 0, 10240, -8191); // truncation toward zero on both sides
}

TEST(Vector3, DivisionTruncatesTowardZero) {
    VectorExpectVec(M3DXVector3(7, -7, 9) / 2, 3, -3, 4);
    M3DXVector3 v(INT_MIN, 10, -10);
    v /= -1;
    VectorExpectVec(v, INT_MIN, -10, 10); // wraps like the register instead of trapping
    v = M3DXVector3(5, 6, 7);
    v /= 0;
    VectorExpectVec(v, 5, 6, 7); // a zero divisor leaves the vector alone
}

TEST(Vector3, MinMax) {
    M3DXVector3 lo, hi;
    const M3DXVector3 a(1, 9, -3), b(4, -2, -3);
    M3DXVector3::MinMax(a, b, lo, hi);
    VectorExpectVec(lo, 1, -2, -3);
    VectorExpectVec(hi, 4, 9, -3);
}

TEST(Vector3, RotationFromDirection) {
    struct Case {
        M3DXVector3 dir;
        int pitch, yaw;
    } cases[] = {
        {{4096, 0, 0}, 0, 16384},
        {{0, 0, 4096}, 0, 0},
        {{0, 0, -4096}, 0, 32768},
        {{0, 4096, 0}, 16384, 0},
        {{0, -4096, 0}, 49152, 0},
        {{4096, 4096, 0}, 8192, 16384},
    };
    for (const Case& c : cases) {
        M3DXVector3 r;
        r.GetRotationFromDirection(c.dir);
        VectorExpectVec(r, c.pitch, c.yaw, 0);
        M3DXVector3 self = c.dir;
        self.GetRotationFromDirection(self);
        VectorExpectVec(self, c.pitch, c.yaw, 0);
    }
}

TEST(Vector3, ProjectionShadowAndReflexion) {
    const M3DXVector3 v(1000, 2000, 0), axis(5, 0, 0);
    M3DXVector3 p, s, r;
    p.GetProjection(v, axis);
    s.GetShadow(v, axis);
    r.GetReflexion(v, axis);
    VectorExpectVec(p, 1000, 0, 0);
    VectorExpectVec(s, 0, 2000, 0);
    VectorExpectVec(r, 1000, -2000, 0);

    // A zero axis has no direction: nothing projects on it.
    const M3DXVector3 none(0, 0, 0);
    p.GetProjection(v, none);
    VectorExpectVec(p, 0, 0, 0);
    s.GetShadow(v, none);
    VectorExpectVec(s, 1000, 2000, 0);

    // The rounding adds 2047 before the shift: 4096 * 3 / 4096 on a diagonal axis.
    M3DXVector3 self(0, 0, 3000);
    self.GetProjection(self, M3DXVector3(0, 0, -7));
    VectorExpectVec(self, 0, 0, 3000);
}

TEST(Vector2, NormaliseThroughTheFixedPointRoot) {
    M3DXVector2 v = {3, 4};
    v.Normalize();
    EXPECT_EQ(v.x, 2457);
    EXPECT_EQ(v.y, 3276);
    M3DXVector2 zero = {0, 0};
    zero.Normalize();
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);
}

TEST(Quaternion, BuildFromAxis) {
    const M3DXVector3 up(0, 4096, 0);
    struct Case {
        int angle, y, w;
    } cases[] = {
        {0, 0, 4096},
        {16384, 2896, 2896},   // a quarter turn: half angle 45 degrees
        {32768, 4096, 0},      // half a turn: the axis itself
        {-32768, -4096, 0},    // the half angle is taken as an unsigned 16-bit index
        {65536, 0, -4096},
    };
    for (const Case& c : cases) {
        M3DXVector4 q;
        q.BuildFromAxis(&up, c.angle);
        ExpectQuat(q, 0, c.y, 0, c.w);
    }

    M3DXVector4f f;
    const M3DXVector3f zAxis = {0, 0, 2};  // not normalised
    f.BuildFromAxis(&zAxis, static_cast<float>(M_PI));
    ExpectQuat(f, 0, 0, 2, 0);
}

TEST(Quaternion, Normalise) {
    M3DXVector4 q = {10, 10, 10, 10};  // the squared length shifts down to 0
    q.QuaternionNormalize();
    ExpectQuat(q, 0, 0, 0, 4096);
    q = {0, 0, 0, 8192};
    q.QuaternionNormalize();
    ExpectQuat(q, 0, 0, 0, 4096);

    M3DXVector4f f = {0, 0, 0, 0};
    f.QuaternionNormalize();
    ExpectQuat(f, 0, 0, 0, 1);
    f = {0, 0, 3, 4};
    f.QuaternionNormalize();
    ExpectQuat(f, 0, 0, 0.6f, 0.8f);
}

TEST(Quaternion, IntegerSlerp) {
    const M3DXVector4 id = {0, 0, 0, 4096}, quarter = {0, 2896, 0, 2896};
    M3DXVector4 q;
    q.Slerp(&id, &quarter, 0);
    ExpectQuat(q, 0, 0, 0, 4096, 2);
    q.Slerp(&id, &quarter, 1024);
    ExpectQuat(q, 0, 2896, 0, 2896, 2);
    q.Slerp(&id, &quarter, 512);  // an eighth of a turn: half angle 22.5 degrees
    ExpectQuat(q, 0, 1567, 0, 3784, 4);

    // Equal unit quaternions take the linear branch and come back exactly.
    q.Slerp(&id, &id, 300);
    ExpectQuat(q, 0, 0, 0, 4096);
    // 2896 is a little short of 4096 / sqrt(2): the dot product is 4095, the angle 163 units, and the
    // weights of the fixed-point sines (45 and 18 sixty-fourths) lose 1 percent.
    q.Slerp(&quarter, &quarter, 300);
    ExpectQuat(q, 0, 2850, 0, 2850);
    // The negated quaternion is the same rotation: the shorter arc goes back to from.
    const M3DXVector4 neg = {0, -2896, 0, -2896};
    q.Slerp(&quarter, &neg, 1024);
    ExpectQuat(q, 0, 2896, 0, 2896);

    // The result may be an operand.
    M3DXVector4 self = id;
    self.Slerp(&self, &quarter, 512);
    ExpectQuat(self, 0, 1567, 0, 3784, 4);
}

TEST(Quaternion, SlerpFastKeepsSharedComponentsExact) {
    const M3DXVector4 a = {100, 5, 7, 4096}, b = {100, 9, 7, 4096};
    M3DXVector4 q;
    q.SlerpFast(&a, &b, 512);
    ExpectQuat(q, 100, 6, 7, 4096);  // 2.5 and 4.5 each truncate

    const M3DXVector4f fa = {0.1f, 0.3f, 0.7f, 1.0f}, fb = {0.1f, 0.5f, 0.7f, 1.0f};
    M3DXVector4f f;
    f.SlerpFast(&fa, &fb, 333);
    EXPECT_EQ(f.x, 0.1f);
    EXPECT_EQ(f.z, 0.7f);
    EXPECT_EQ(f.w, 1.0f);
    EXPECT_NEAR(f.y, 0.3f + 0.2f * 333 / 1024, 1e-6);
}

TEST(Quaternion, FloatSlerp) {
    const float h = static_cast<float>(M_SQRT1_2);
    const M3DXVector4f id = {0, 0, 0, 1}, quarter = {0, h, 0, h};
    M3DXVector4f q;
    for (int t : {0, 100, 512, 1024}) {
        q.Slerp(&quarter, &quarter, t);
        ExpectQuat(q, 0, h, 0, h);
    }
    q.Slerp(&id, &quarter, 0);
    ExpectQuat(q, 0, 0, 0, 1, 0);
    q.Slerp(&id, &quarter, 1024);
    ExpectQuat(q, 0, h, 0, h);
    q.Slerp(&id, &quarter, 512);
    ExpectQuat(q, 0, std::sin(static_cast<float>(M_PI) / 8), 0, std::cos(static_cast<float>(M_PI) / 8));

    const M3DXVector4f neg = {0, -h, 0, -h};
    q.Slerp(&id, &neg, 1024);  // the dot product is negative: the result is -to
    ExpectQuat(q, 0, h, 0, h);

    M3DXVector4f self = id;
    self.Slerp(&self, &quarter, 512);
    ExpectQuat(self, 0, std::sin(static_cast<float>(M_PI) / 8), 0, std::cos(static_cast<float>(M_PI) / 8));
}
