// Quaternion construction from an axis and angle, and normalisation.
#include "engine/math/Quaternion.h"

// Turns an axis and angle into a quaternion by scaling the axis with the sine of half the angle
// and putting the cosine in w, and rescales quaternions to unit length, in 12-bit fixed point and
// in floats. The builders do not normalise, so the axis must already have unit length.
void M3DXVector4::BuildFromAxis(const M3DXVector3* axis, int angle) {
    const int half = (angle >> 1) & 0xFFFF;
    const int s = FX_SinIdx(half);
    x = fx::Mul(axis->x, s) >> 12;
    y = fx::Mul(axis->y, s) >> 12;
    z = fx::Mul(axis->z, s) >> 12;
    w = FX_CosIdx(half);
}

void M3DXVector4::QuaternionNormalize() {
    using fx::Add, fx::Mul;
    const int n = Add(Add(Add(Mul(x, x), Mul(y, y)), Mul(z, z)), Mul(w, w)) >> 12;
    if (n <= 0) {
        *this = {0, 0, 0, 4096};
        return;
    }
    // FX_Sqrt keeps the 12 fraction bits: n = 4096 gives 64 * 64 = 4096.
    const int inv = FX_Inv(FX_Sqrt(n));
    x = FX_MUL(x, inv);
    y = FX_MUL(y, inv);
    z = FX_MUL(z, inv);
    w = FX_MUL(w, inv);
}

void M3DXVector4f::BuildFromAxis(const M3DXVector3f* axis, float angle) {
    const float half = angle * 0.5f;
    const float s = sinf(half);
    x = axis->x * s;
    y = axis->y * s;
    z = axis->z * s;
    w = cosf(half);
}

void M3DXVector4f::QuaternionNormalize() {
    const float sum = x * x + y * y + z * z + w * w;
    // Written as a negated test so that a NaN sum also ends in the identity.
    if (!(sum > 0.0f)) {
        *this = {0.0f, 0.0f, 0.0f, 1.0f};
        return;
    }
    const float len = sqrtf(sum);
    x /= len;
    y /= len;
    z /= len;
    w /= len;
}
