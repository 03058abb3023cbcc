// Integer and float quaternions: bone rotations blended by the animation code and rotations of vectors
// about an axis (the ball's flight). Integer ones have 12 fraction bits and 65536 angle units to the turn.
#pragma once

#include "engine/math/Vector.h"

// Interpolation parameters of the slerps run from 0 (the first quaternion) to 1024 (the second); they are
// not clamped. A slerp writes into the object it is called on, which may also be either operand.

// Integer quaternion (x, y, z, w) with 12 fraction bits; w is the scalar part.
struct M3DXVector4 {
    int32_t x, y, z, w;

    // The rotation by angle (65536 to the turn) about axis, which has length 4096.
    void BuildFromAxis(const M3DXVector3* axis, int angle);
    // Scales to unit length; a quaternion whose squared length (>> 12) is not positive becomes the identity.
    void QuaternionNormalize();
    // Spherical interpolation along the shorter arc, in the shim's fixed point.
    void Slerp(const M3DXVector4* from, const M3DXVector4* to, int t);
    // Linear blend without sign correction or renormalisation; a component both operands share stays exact.
    void SlerpFast(const M3DXVector4* from, const M3DXVector4* to, int t);
};

// Float quaternion or 4-vector (x, y, z, w); w is the scalar part. Angles in radians.
struct M3DXVector4f {
    float x, y, z, w;

    // The rotation by angle about axis; the axis is not normalised.
    void BuildFromAxis(const M3DXVector3f* axis, float angle);
    // Divides by the length; a quaternion whose squared length is not positive becomes the identity (0, 0, 0, 1).
    void QuaternionNormalize();
    // Spherical interpolation along the shorter arc; the result is not renormalised.
    void Slerp(const M3DXVector4f* from, const M3DXVector4f* to, int t);
    // Linear blend; a component both operands share exactly stays exact.
    void SlerpFast(const M3DXVector4f* from, const M3DXVector4f* to, int t);
};

inline void M3DXVector4::Slerp(const M3DXVector4* from, const M3DXVector4* to, int t) {
    const M3DXVector4 a = *from;
    M3DXVector4 b = *to;
    using fx::Add, fx::Mul, fx::Sub;
    int d = Add(Add(Add(Mul(a.x, b.x), Mul(a.y, b.y)), Mul(a.w, b.w)), Mul(a.z, b.z)) >> 12;
    if (d < 0) {
        d = -d;
        b = {fx::Neg(b.x), fx::Neg(b.y), fx::Neg(b.z), fx::Neg(b.w)};
    }
    int s0, s1;
    if (4096 - d <= 0) {
        s0 = Mul(Sub(1024, t), 4);
        s1 = Mul(t, 4);
    } else {
        const int sinTheta = FX_Sqrt((16777216 - d * d) >> 12);
        const int theta = FX_Atan2Idx(sinTheta, d);
        const int inv = FX_Inv(FX_SinIdx(theta));
        s0 = FX_MUL(FX_SinIdx((Mul(Sub(1024, t), theta) >> 10) & 0xFFFF), inv);
        s1 = FX_MUL(FX_SinIdx((Mul(t, theta) >> 10) & 0xFFFF), inv);
    }
    x = Add(FX_MUL(s0, a.x), FX_MUL(s1, b.x));
    y = Add(FX_MUL(s0, a.y), FX_MUL(s1, b.y));
    z = Add(FX_MUL(s0, a.z), FX_MUL(s1, b.z));
    w = Add(FX_MUL(s0, a.w), FX_MUL(s1, b.w));
}

inline void M3DXVector4::SlerpFast(const M3DXVector4* from, const M3DXVector4* to, int t) {
    const M3DXVector4 a = *from, b = *to;
    const int s0 = fx::Mul(fx::Sub(1024, t), 4), s1 = fx::Mul(t, 4);
    auto blend = [s0, s1](int32_t p, int32_t q) { return p == q ? p : fx::Add(FX_MUL(s0, p), FX_MUL(s1, q)); };
    x = blend(a.x, b.x);
    y = blend(a.y, b.y);
    z = blend(a.z, b.z);
    w = blend(a.w, b.w);
}

inline void M3DXVector4f::Slerp(const M3DXVector4f* from, const M3DXVector4f* to, int t) {
    const M3DXVector4f a = *from;
    M3DXVector4f b = *to;
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0.0f) {
        d = -d;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    const float u = static_cast<float>(fx::Sub(1024, t)) * 0.0009765625f;
    const float v = static_cast<float>(t) * 0.0009765625f;
    float s0 = u, s1 = v;
    if (1.0f - d > 0.0f) {
        const float theta = atan2f(sqrtf(1.0f - d * d), d);
        const float sinTheta = sinf(theta);
        s0 = sinf(u * theta) / sinTheta;
        s1 = sinf(v * theta) / sinTheta;
    }
    x = s0 * a.x + s1 * b.x;
    y = s0 * a.y + s1 * b.y;
    z = s0 * a.z + s1 * b.z;
    w = s0 * a.w + s1 * b.w;
}

inline void M3DXVector4f::SlerpFast(const M3DXVector4f* from, const M3DXVector4f* to, int t) {
    const M3DXVector4f a = *from, b = *to;
    const float u = static_cast<float>(fx::Sub(1024, t)) * 0.0009765625f;
    const float v = static_cast<float>(t) * 0.0009765625f;
    auto blend = [u, v](float p, float q) { return p == q ? p : v * q + u * p; };
    x = blend(a.x, b.x);
    y = blend(a.y, b.y);
    z = blend(a.z, b.z);
    w = blend(a.w, b.w);
}
