// Fixed-point scalar and vector functions: 20.12 numbers, 16-bit angle indices (65536 to the turn) and
// their conversions through single-precision floats. Used by the vectors, the direction helpers and the match.
#pragma once

#include "engine/math/Wrap.h"

#include <cmath>
#include <cstdint>

class M3DXMatrix;

// Three 20.12 components; M3DXVector3 is laid out as (and derives from) this record.
struct VecFx32 {
    int32_t x, y, z;
};

// Three 4.12 components.
struct VecFx16 {
    int16_t x, y, z;
};

// Four rows of three: rows 0 to 2 the rotation, row 3 the translation; element (r, c) at 3r + c.
struct MtxFx43 {
    int32_t m[12];
};

// Four rows of four, element (r, c) at 4r + c; row 3 holds the translation.
struct MtxFx44 {
    int32_t m[16];
};

// Every float-to-int conversion below truncates toward zero (saturating outside the int32 range, see fx::Trunc).
// The float steps are written out in the order that fixes their results to the last bit.

// Sine of an angle index in 4.12, -4096 to 4096.
inline int FX_SinIdx(int idx) {
    float t = static_cast<float>(idx) * 3.14159274f;
    t = t + t;
    t = t * 1.52587890625e-05f;
    return static_cast<int16_t>(fx::Trunc(sinf(t) * 4096.0f));
}

// Cosine of an angle index in 4.12, -4096 to 4096.
inline int FX_CosIdx(int idx) {
    float t = static_cast<float>(idx) * 3.14159274f;
    t = t + t;
    t = t * 1.52587890625e-05f;
    return static_cast<int16_t>(fx::Trunc(cosf(t) * 4096.0f));
}

// Angle index of the vector (x, y), 0 to 65535 counter-clockwise from +x; 0 for the zero vector.
inline int FX_Atan2Idx(int y, int x) {
    if (y == 0 && x == 0)
        return 0;
    const float a = atan2f(static_cast<float>(y), static_cast<float>(x));
    return fx::Trunc(static_cast<double>(a) * 65536.0 / 6.2831854820251465) & 0xFFFF;
}

// Square root of a 20.12 number, in 20.12. For a plain integer v the result is 64 times its square root.
inline int FX_Sqrt(int v) { return fx::Trunc(sqrtf(static_cast<float>(v) * (1.0f / 4096.0f)) * 4096.0f); }

// Product of two 20.12 numbers.
inline int FX_MUL(int a, int b) {
    return fx::Trunc((static_cast<float>(a) / 4096.0f) * (static_cast<float>(b) / 4096.0f) * 4096.0f);
}

// Quotient of two 20.12 numbers; b = 0 gives the saturated infinity (or 0 for 0 / 0).
inline int FX_Div(int a, int b) {
    return fx::Trunc((static_cast<float>(a) / 4096.0f) / (static_cast<float>(b) / 4096.0f) * 4096.0f);
}

// Reciprocal of a 20.12 number; 0 gives INT32_MAX.
inline int FX_Inv(int a) { return fx::Trunc((1.0f / (static_cast<float>(a) / 4096.0f)) * 4096.0f); }

// (a.y*b.y + a.x*b.x + a.z*b.z) / 4096, summed in floats in that order: a unit vector (length 4096)
// dotted with a world vector gives world units.
inline int VEC_DotProduct(const VecFx32* a, const VecFx32* b) {
    float s = static_cast<float>(a->y) * static_cast<float>(b->y);
    s = s + static_cast<float>(a->x) * static_cast<float>(b->x);
    s = s + static_cast<float>(a->z) * static_cast<float>(b->z);
    return fx::Trunc(s / 4096.0f);
}

// out = a x b / 4096, each component computed in floats; out may be a or b.
inline void VEC_CrossProduct(const VecFx32* a, const VecFx32* b, VecFx32* out) {
    const float ax = static_cast<float>(a->x), ay = static_cast<float>(a->y), az = static_cast<float>(a->z);
    const float bx = static_cast<float>(b->x), by = static_cast<float>(b->y), bz = static_cast<float>(b->z);
    out->x = fx::Trunc((ay * bz - az * by) / 4096.0f);
    out->y = fx::Trunc((az * bx - ax * bz) / 4096.0f);
    out->z = fx::Trunc((ax * by - ay * bx) / 4096.0f);
}

// The float length of v, before truncation.
inline float VEC_MagF(const VecFx32* v) {
    const float x = static_cast<float>(v->x), y = static_cast<float>(v->y), z = static_cast<float>(v->z);
    return sqrtf(y * y + x * x + z * z);
}

// Length of v in v's own units, truncated.
inline int VEC_Mag(const VecFx32* v) { return fx::Trunc(VEC_MagF(v)); }

// out = v scaled to length 4096; out is left as it was for a vector shorter than 1e-7 (the zero vector).
// v and out may be the same vector.
inline void VEC_Normalize(const VecFx32* v, VecFx32* out) {
    const float len = VEC_MagF(v);
    if (len - 1e-7f < 0.0f)
        return;
    const float x = static_cast<float>(v->x), y = static_cast<float>(v->y), z = static_cast<float>(v->z);
    out->x = fx::Trunc(x * 4096.0f / len);
    out->y = fx::Trunc(y * 4096.0f / len);
    out->z = fx::Trunc(z * 4096.0f / len);
}

// The 16-bit forms: length as VEC_Mag; normalisation into 16-bit components, out untouched for length 0.
int VEC_Fx16Mag(const VecFx16* v);
void VEC_Fx16Normalize(const VecFx16* v, VecFx16* out);

// out.c = m(3, c) + ((v.x*m(0, c) + v.y*m(1, c) + v.z*m(2, c)) >> 12), wrapping 32-bit arithmetic.
void MTX_MultVec43(const VecFx32* v, const MtxFx43* m, VecFx32* out);
void MTX_MultVec44(const VecFx32* v, const MtxFx44* m, VecFx32* out);

// A view matrix from fixed-point eye, up and target: the axes as rows, the translation from their dot
// products with the eye; every element is the value of its 20.12 integer (divided by 4096).
void MTX_LookAt(const VecFx32* eye, const VecFx32* up, const VecFx32* target, M3DXMatrix* m);

// Nothing inverts or projects a fixed-point matrix: these leave their arguments alone and report 0.
int MTX_Inverse43(const MtxFx43* src, MtxFx43* dst);
int MTX_Inverse44(const MtxFx44* src, MtxFx44* dst);
void MTX_Perspective(int, int, int, int, int, MtxFx44*);

// Debug text output has no target on this platform.
void TEXTOUT(const char*, int, int, int);

// Block fills and clears of size bytes. MI_CpuFill16 fills with the byte value, not a 16-bit pattern.
void MI_CpuFill8(void* dst, unsigned char value, unsigned int size);
void MI_CpuFill16(void* dst, unsigned char value, unsigned int size);
void MI_CpuClearFast(void* dst, unsigned int size);
void MI_CpuClear8(void* dst, unsigned int size);
void MI_CpuClear16(void* dst, unsigned int size);
void MI_CpuClear32(void* dst, unsigned int size);
