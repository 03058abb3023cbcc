// GLTmatrix: products, rotations, projections and the quaternion forms, all in 16.16.
// Used by the GL camera and by code that composes model matrices for OpenGL ES's fixed-point entries.
#include "engine/glt/GLTMath.h"

#include <cstring>

namespace {

// Sum of four fixed-point products, each shifted before the wrapping 32-bit sum.
int Dot4(int a0, int b0, int a1, int b1, int a2, int b2, int a3, int b3) {
    // Each shift rounds down, so the sum can end almost four units below the exact value.
    return fx::Add(fx::Add(GLTMul(a0, b0), GLTMul(a1, b1)), fx::Add(GLTMul(a2, b2), GLTMul(a3, b3)));
}

} // namespace

void GLTmatrix::SetIdentity() {
    std::memset(m, 0, sizeof(m));
    m[0] = m[5] = m[10] = m[15] = kGLTOne;
}

GLTmatrix GLTmatrix::operator*(const GLTmatrix& o) const {
    GLTmatrix r;
    // Row `row` of this matrix meets column c of o. The result is built in r, so both operands
    // stay intact until the caller assigns it.
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.m[4 * c + row] = Dot4(m[row], o.m[4 * c], m[4 + row], o.m[4 * c + 1], m[8 + row], o.m[4 * c + 2],
                                    m[12 + row], o.m[4 * c + 3]);
    return r;
}

// Column 1 is (0, c, s), so a positive angle turns y towards z: at a = 1024, s is 65536 and c is
// 0, and (0, 1, 0) becomes (0, 0, 1).
void GLTmatrix::SetRotateX(int a) {
    int s = GLTSin(a), c = GLTCos(a);
    std::memset(m, 0, sizeof(m));
    m[0] = kGLTOne;
    m[5] = c;
    m[6] = s;
    m[9] = -s;
    m[10] = c;
    m[15] = kGLTOne;
}

void GLTmatrix::SetRotateY(int a) {
    int s = GLTSin(a), c = GLTCos(a);
    std::memset(m, 0, sizeof(m));
    m[0] = c;
    m[2] = -s;
    m[5] = kGLTOne;
    m[8] = s;
    m[10] = c;
    m[15] = kGLTOne;
}

void GLTmatrix::SetRotateZ(int a) {
    int s = GLTSin(a), c = GLTCos(a);
    std::memset(m, 0, sizeof(m));
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
    m[10] = kGLTOne;
    m[15] = kGLTOne;
}

void GLTmatrix::RotateX(int a) {
    GLTmatrix r;
    // Fills all 16 elements of r. As the right-hand factor, r acts on a column vector before the
    // rotation already stored.
    r.SetRotateX(a);
    *this = *this * r;
}

void GLTmatrix::RotateY(int a) {
    GLTmatrix r;
    r.SetRotateY(a);
    *this = *this * r;
}

void GLTmatrix::RotateZ(int a) {
    GLTmatrix r;
    r.SetRotateZ(a);
    *this = *this * r;
}

void GLTmatrix::SetRotate(int a, int b, int c) {
    // Must come first, since it overwrites the whole matrix while the next two multiply onto it.
    SetRotateX(a);
    RotateY(b);
    RotateZ(c);
}

void GLTmatrix::SetRotate(int angle, int x, int y, int z) {
    // Squared length in 16.16, which wraps at 65536.0, so the axis must be shorter than 256.0. A
    // sum of 0 skips the scaling and with it a division by zero.
    int n = fx::Add(fx::Add(GLTMul(x, x), GLTMul(y, y)), GLTMul(z, z));
    if (n != 0) {
        int len = GLTSqrt(n);
        if (len != 0 && len != kGLTOne) {
            int k = GLTInv(len);
            x = GLTMul(x, k);
            y = GLTMul(y, k);
            z = GLTMul(z, k);
        }
    }
    // The index is truncated: 90 degrees gives 1023, so c comes out near 100 instead of 0.
    int i = GLTDegreesToIndex(angle);
    int s = GLTSin(i), c = GLTCos(i), v = kGLTOne - c;

    // The diagonal is c + a * a * (1 - c) for each axis component a. Every product truncates, so
    // regrouping the factors can change the low bits.
    m[0] = fx::Add(c, GLTMul(v, GLTMul(x, x)));
    m[5] = fx::Add(c, GLTMul(y, GLTMul(y, v)));
    m[10] = fx::Add(c, GLTMul(z, GLTMul(z, v)));
    m[1] = fx::Add(GLTMul(z, s), GLTMul(y, GLTMul(x, v)));
    m[4] = fx::Sub(GLTMul(v, GLTMul(y, x)), GLTMul(z, s));
    m[2] = fx::Sub(GLTMul(z, GLTMul(x, v)), GLTMul(y, s));
    m[8] = fx::Add(GLTMul(z, GLTMul(x, v)), GLTMul(y, s));
    m[6] = fx::Add(GLTMul(z, GLTMul(y, v)), GLTMul(x, s));
    m[9] = fx::Sub(GLTMul(z, GLTMul(y, v)), GLTMul(x, s));
    m[3] = m[7] = m[11] = m[12] = m[13] = m[14] = 0;
    m[15] = kGLTOne;
}

void GLTmatrix::SetFrustrum(int l, int r, int b, int t, int n, int f) {
    std::memset(m, 0, sizeof(m));
    int twoN = fx::Add(n, n);
    if (l != r) {
        int k = GLTInv(fx::Sub(r, l));
        m[0] = GLTMul(twoN, k);
        m[8] = GLTMul(fx::Add(r, l), k);
    }
    if (b != t) {
        int k = GLTInv(fx::Sub(t, b));
        m[5] = GLTMul(twoN, k);
        m[9] = GLTMul(fx::Add(t, b), k);
    }
    if (n != f) {
        int k = GLTInv(fx::Sub(f, n));
        m[10] = GLTMul(fx::Sub(fx::Sub(0, f), n), k);
        // Scaling 2n by k before multiplying by f keeps the steps in range: for n = 100.0 and f =
        // 1000.0, 2fn would be 200000.0, beyond 16.16, while this goes through about -0.22 to
        // about -220.
        m[14] = GLTMul(f, GLTMul(fx::Sub(0, twoN), k));
    }
    m[11] = -kGLTOne;
}

int GLTmatrix::SetOrtho(int l, int r, int b, int t, int n, int f) {
    std::memset(m, 0, sizeof(m));
    if (l != r) {
        // For l = 0 and r = 480.0, k truncates to 136 units, giving m[0] = 272 and m[12] = -65280;
        // x = 480.0 then maps to 65280, just under 1.0.
        int k = GLTInv(fx::Sub(r, l));
        m[0] = fx::Add(k, k);
        m[12] = fx::Sub(0, GLTMul(fx::Add(r, l), k));
    }
    if (b != t) {
        int k = GLTInv(fx::Sub(t, b));
        m[5] = fx::Add(k, k);
        m[13] = fx::Sub(0, GLTMul(fx::Add(t, b), k));
    }
    if (n != f) {
        int k = GLTInv(fx::Sub(f, n));
        m[10] = fx::Sub(0, fx::Add(k, k));
        m[14] = GLTMul(fx::Sub(fx::Sub(0, f), n), k);
    }
    m[15] = kGLTOne;
    return kGLTOne;
}

void GLTmatrix::SetFromQuaternionAndPosition(const GLTvec4D& q, GLTvec3D& p) {
    q.q.Quat2Mat(*this);
    // The position goes in after Quat2Mat, which clears the translation.
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
}

void GLTquat::Quat2Mat(GLTmatrix& r) const {
    // Expects unit length, as nothing is normalised here. For (0, 0, 46341, 46341), zz and wz are
    // both 32768, so m[0] is 0 and m[1] is 65536, a quarter turn about z.
    int xx = GLTMul(x, x), yy = GLTMul(y, y), zz = GLTMul(z, z);
    int xy = GLTMul(x, y), xz = GLTMul(x, z), yz = GLTMul(y, z);
    int wx = GLTMul(w, x), wy = GLTMul(w, y), wz = GLTMul(w, z);
    auto twice = [](int v) { return fx::Add(v, v); };
    std::memset(r.m, 0, sizeof(r.m));
    r.m[0] = fx::Sub(kGLTOne, twice(fx::Add(yy, zz)));
    r.m[5] = fx::Sub(kGLTOne, twice(fx::Add(xx, zz)));
    r.m[10] = fx::Sub(kGLTOne, twice(fx::Add(xx, yy)));
    r.m[1] = twice(fx::Add(xy, wz));
    r.m[4] = twice(fx::Sub(xy, wz));
    r.m[2] = twice(fx::Sub(xz, wy));
    r.m[8] = twice(fx::Add(xz, wy));
    r.m[6] = twice(fx::Add(yz, wx));
    r.m[9] = twice(fx::Sub(yz, wx));
    r.m[15] = kGLTOne;
}

void GLTquat::Normalize() {
    int n = fx::Add(fx::Add(GLTMul(x, x), GLTMul(y, y)), fx::Add(GLTMul(z, z), GLTMul(w, w)));
    // A zero quaternion stays zero, as GLTInv cannot take 0.
    if (n == 0)
        return;
    int len = GLTSqrt(n);
    if (len == 0 || len == kGLTOne)
        return;
    int k = GLTInv(len);
    x = GLTMul(x, k);
    y = GLTMul(y, k);
    z = GLTMul(z, k);
    w = GLTMul(w, k);
}

void GLTquat::SetInterpolFast(const GLTquat& a, const GLTquat& b, int t) {
    if (t == 0) {
        *this = a;
        return;
    }
    if (t == kGLTOne) {
        *this = b;
        return;
    }
    int d = Dot4(a.x, b.x, a.y, b.y, a.z, b.z, a.w, b.w);
    // q and -q are the same rotation, so a negative dot product flips b's weight. Halfway from w =
    // 1.0 to w = -1.0 this gives 0.5 + 0.5 = 1.0, where unflipped weights would cancel to 0.
    int u = d < 0 ? -t : t;
    int v = kGLTOne - t;
    // Built apart from *this, which may be a or b.
    GLTquat r;
    r.x = fx::Add(GLTMul(a.x, v), GLTMul(b.x, u));
    r.y = fx::Add(GLTMul(a.y, v), GLTMul(b.y, u));
    r.z = fx::Add(GLTMul(a.z, v), GLTMul(b.z, u));
    r.w = fx::Add(GLTMul(a.w, v), GLTMul(b.w, u));
    *this = r;
    // A linear blend falls short of unit length between the ends: two perpendicular quaternions
    // give about 0.707 halfway.
    Normalize();
}

void GLTquat::SetInterpolFast(const GLTquat16& a, const GLTquat16& b, int t) {
    auto widen = [](const GLTquat16& q) { return GLTquat{q.x * 2, q.y * 2, q.z * 2, q.w * 2}; };
    if (t == 0) {
        *this = widen(a);
        return;
    }
    if (t == kGLTOne) {
        *this = widen(b);
        return;
    }
    // Only the sign is used, so the products can stay unshifted with 30 fraction bits; for unit
    // quaternions the sum fits 32 bits.
    int d = fx::Add(fx::Add(a.x * b.x, a.y * b.y), fx::Add(a.z * b.z, a.w * b.w));
    int u = d < 0 ? -t : t;
    int v = kGLTOne - t;
    // 1.15 times 16.16 leaves 31 fraction bits; the shift by 15 brings it back to 16.16.
    auto blend = [u, v](int16_t ac, int16_t bc) {
        // With both components 16384 (0.5) and both weights 32768, the sum is 2^30 and the shift
        // gives 32768, again 0.5.
        return static_cast<int>((static_cast<int64_t>(ac) * v + static_cast<int64_t>(bc) * u) >> 15);
    };
    x = blend(a.x, b.x);
    y = blend(a.y, b.y);
    z = blend(a.z, b.z);
    w = blend(a.w, b.w);
    Normalize();
}
