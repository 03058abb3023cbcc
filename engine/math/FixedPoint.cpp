// The fixed-point functions that are not on hot paths: 16-bit vectors, fixed-point matrix transforms,
// the fixed-point look-at and the block fills.
#include "engine/math/FixedPoint.h"

#include "engine/math/Matrix.h"

#include <cstring>

// Widening to 32 bits lets VEC_Mag do the work; it squares in floats, so 16-bit components cannot
// overflow. The length is in v's own units: (3, 4, 0) gives 5.
int VEC_Fx16Mag(const VecFx16* v) {
    const VecFx32 w = {v->x, v->y, v->z};
    return VEC_Mag(&w);
}

void VEC_Fx16Normalize(const VecFx16* v, VecFx16* out) {
    VecFx32 w = {v->x, v->y, v->z};
    // The components are integers, so the length is exactly 0 or at least 1. Without this return,
    // VEC_Normalize would leave w at zero and the assignment below would overwrite out.
    if (VEC_MagF(&w) == 0.0f)
        return;
    // Every component is now at most 4096 in size and fits 16 bits: (3, 4, 0) becomes (2457, 3276,
    // 0), truncated from 2457.6 and 3276.8.
    VEC_Normalize(&w, &w);
    *out = {static_cast<int16_t>(w.x), static_cast<int16_t>(w.y), static_cast<int16_t>(w.z)};
}

namespace {

// out.c = m(3, c) + ((v.x*m(0, c) + v.y*m(1, c) + v.z*m(2, c)) >> 12), element (r, c) at r*stride + c,
// in wrapping 32-bit arithmetic.
void MultVec(const VecFx32* v, const int32_t* m, int stride, VecFx32* out) {
    using fx::Add, fx::Mul;
    const int32_t in[3] = {v->x, v->y, v->z};
    int32_t r[3];
    for (int c = 0; c < 3; ++c) {
        // The shift follows the sum of all three products, so rounding happens once and goes down:
        // a sum of -1 adds -1, not 0.
        const int32_t sum = Add(Add(Mul(in[0], m[c]), Mul(in[1], m[stride + c])), Mul(in[2], m[2 * stride + c]));
        r[c] = Add(m[3 * stride + c], sum >> 12);
    }
    *out = {r[0], r[1], r[2]};
}

}  // namespace

void MTX_MultVec43(const VecFx32* v, const MtxFx43* m, VecFx32* out) { MultVec(v, m->m, 3, out); }

// With stride 4 the translation is read from m[12] to m[14]; the fourth column (m[3], m[7], m[11],
// m[15]) is not read.
void MTX_MultVec44(const VecFx32* v, const MtxFx44* m, VecFx32* out) { MultVec(v, m->m, 4, out); }

void MTX_LookAt(const VecFx32* eye, const VecFx32* up, const VecFx32* target, M3DXMatrix* m) {
    VecFx32 axis[3];
    VecFx32& x = axis[0];
    VecFx32& y = axis[1];
    VecFx32& z = axis[2];
    // z points from the target back to the eye, so the view looks along -z. For an eye at (0, 0,
    // 8192), the origin as target and up (0, 4096, 0), the axes are the world's own and m[14]
    // becomes -2.0.
    z = {fx::Sub(eye->x, target->x), fx::Sub(eye->y, target->y), fx::Sub(eye->z, target->z)};
    VEC_Normalize(&z, &z);
    VEC_CrossProduct(up, &z, &x);
    VEC_Normalize(&x, &x);
    VEC_CrossProduct(&z, &x, &y);
    VEC_Normalize(&y, &y);

    const float k = 1.0f / 4096.0f;
    // The loops below write only the upper three rows; the bottom row (0, 0, 0, 1) comes from
    // here.
    m->LoadIdentity();
    for (int r = 0; r < 3; ++r) {
        const int32_t c[3] = {axis[r].x, axis[r].y, axis[r].z};
        for (int col = 0; col < 3; ++col)
            m->m[4 * col + r] = static_cast<float>(c[col]) * k;
        m->m[12 + r] = static_cast<float>(fx::Neg(VEC_DotProduct(&axis[r], eye))) * k;
    }
}

int MTX_Inverse43(const MtxFx43*, MtxFx43*) { return 0; }
int MTX_Inverse44(const MtxFx44*, MtxFx44*) { return 0; }
void MTX_Perspective(int, int, int, int, int, MtxFx44*) {}
void TEXTOUT(const char*, int, int, int) {}

void MI_CpuFill8(void* dst, unsigned char value, unsigned int size) { memset(dst, value, size); }
void MI_CpuFill16(void* dst, unsigned char value, unsigned int size) { memset(dst, value, size); }
void MI_CpuClearFast(void* dst, unsigned int size) { memset(dst, 0, size); }
void MI_CpuClear8(void* dst, unsigned int size) { memset(dst, 0, size); }
void MI_CpuClear16(void* dst, unsigned int size) { memset(dst, 0, size); }
void MI_CpuClear32(void* dst, unsigned int size) { memset(dst, 0, size); }
