// The small vector types: M3DXVector3 (integer, 12 fraction bits) that carries every position, velocity
// and direction of the match, its float twin M3DXVector3f of the renderer, and the integer M3DXVector2.
#pragma once

#include "engine/math/FixedPoint.h"

#include <algorithm>

// Float 3-D vector; 1.0 corresponds to 4096 integer units.
struct M3DXVector3f {
    float x, y, z;
};

// Integer 2-D vector: a scale or offset of the texture transform.
struct M3DXVector2 {
    int32_t x, y;

    // Scales to length 4096 through FX_Sqrt and (c << 18) / s. Components must lie within -8192 to 8191
    // for the shift to fit; the zero vector is left as it is.
    void Normalize();
};

// Integer 3-D vector. As a direction or unit quantity 4096 means 1.0; as a match position it holds world
// units (2560 to the metre). Default construction leaves the components undefined, as for a plain record;
// M3DXVector3{} gives zeros. It is a VecFx32, so the VEC_ functions take it directly.
struct M3DXVector3 : VecFx32 {
    M3DXVector3() = default;
    constexpr M3DXVector3(int32_t x_, int32_t y_, int32_t z_) : VecFx32{x_, y_, z_} {}

    // x*x + y*y + z*z in wrapping 32-bit arithmetic.
    int32_t Length2() const { return fx::Add(fx::Add(fx::Mul(x, x), fx::Mul(y, y)), fx::Mul(z, z)); }
    // The same sum of squares in floats.
    float Length2f() const {
        const float vx = static_cast<float>(x), vy = static_cast<float>(y), vz = static_cast<float>(z);
        return vx * vx + vy * vy + vz * vz;
    }
    // The length in the units of the components: the float root of the float sum, truncated.
    int Length() const { return VEC_Mag(this); }
    // Scales to length 4096 (each component trunc(c * 4096 / length)); the zero vector stays zero.
    void Normalize() { VEC_Normalize(this, this); }
    // Normalize(), then each component clamped to -4096 .. 4095.
    void ClampToFX10() {
        Normalize();
        x = std::clamp(x, -4096, 4095);
        y = std::clamp(y, -4096, 4095);
        z = std::clamp(z, -4096, 4095);
    }

    // min and max receive the component-wise smaller and larger of a and b.
    static void MinMax(const M3DXVector3& a, const M3DXVector3& b, M3DXVector3& min, M3DXVector3& max) {
        const M3DXVector3 lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
        const M3DXVector3 hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
        min = lo;
        max = hi;
    }

    // Each component becomes trunc(4096 * the float component).
    M3DXVector3& operator=(const M3DXVector3f& v) {
        x = fx::Trunc(4096.0f * v.x);
        y = fx::Trunc(4096.0f * v.y);
        z = fx::Trunc(4096.0f * v.z);
        return *this;
    }

    // Division of each component by n, truncating toward zero. Dividing by 0 leaves the vector as it is.
    M3DXVector3& operator/=(int n) {
        if (n != 0) {
            x = fx::Div(x, n);
            y = fx::Div(y, n);
            z = fx::Div(z, n);
        }
        return *this;
    }
    M3DXVector3 operator/(int n) const {
        M3DXVector3 r = *this;
        r /= n;
        return r;
    }

    // Component-wise sum and difference, wrapping like the 32-bit registers they model.
    M3DXVector3 operator+(const M3DXVector3& v) const { return {fx::Add(x, v.x), fx::Add(y, v.y), fx::Add(z, v.z)}; }
    M3DXVector3 operator-(const M3DXVector3& v) const { return {fx::Sub(x, v.x), fx::Sub(y, v.y), fx::Sub(z, v.z)}; }
    bool operator==(const M3DXVector3& v) const { return x == v.x && y == v.y && z == v.z; }

    // Sets this to the angles (pitch, yaw, 0), 16-bit indices, that point along dir: yaw 0 along +z and
    // 16384 along +x, pitch from the height over the horizontal length. dir may be this.
    void GetRotationFromDirection(const M3DXVector3& dir);
    // Sets this to the projection of v on the direction of axis ((c * k + 2047) >> 12 per component of
    // the normalised axis, k = v . axis); a zero axis gives zero. v and axis may be this.
    void GetProjection(const M3DXVector3& v, const M3DXVector3& axis);
    // Sets this to v minus its projection on axis: the part perpendicular to it.
    void GetShadow(const M3DXVector3& v, const M3DXVector3& axis);
    // Sets this to twice the projection minus v: v mirrored about the axis.
    void GetReflexion(const M3DXVector3& v, const M3DXVector3& axis);
};
