// 16.16 fixed-point maths that matches OpenGL ES's fixed-point entries: matrix, vector, quaternions,
// the quarter-wave sine table and the integer square root. Used by the GL camera, 3-D menus and effects.
#pragma once

#include "engine/math/QuarterWave.h"
#include "engine/math/Wrap.h"

#include <cstdint>

// 16.16 fixed point: 0x10000 is 1.0.
constexpr int kGLTOne = 0x10000;

// Quarter-wave sine table: entry i = 65536 * sin(i * pi / 2048), i = 0 to 1024.
extern const int GLT_TSIN[1025];

// Fixed-point product: the 64-bit product shifted right by 16, truncated to 32 bits.
inline int GLTMul(int a, int b) { return static_cast<int>((static_cast<int64_t>(a) * b) >> 16); }

// Reciprocal: (2^48 / x) in 64 bits, shifted right by 16. x must not be 0.
inline int GLTInv(int x) { return static_cast<int>(((int64_t{1} << 48) / x) >> 16); }

// Sine of an angle of 4096 to the turn (only the low 12 bits count), 16.16.
inline int GLTSin(int angle) { return QuarterWaveSine(GLT_TSIN, angle); }

inline int GLTCos(int angle) { return GLTSin((angle + 1024) & 4095); }

// 16.16 degrees to 4096ths of a turn: the high 32 bits of degrees * 745654, low 12 bits.
// The conversion truncates downward, so 90 degrees gives 1023.
inline int GLTDegreesToIndex(int degrees) {
    return static_cast<int>((static_cast<int64_t>(degrees) * 745654) >> 32) & 4095;
}

// Square root of a 16.16 value (read as unsigned) in 16.16, bit by bit in 23 steps: at most two
// units below the exact root, never above it.
int GLTSqrt(int v);

struct GLTvec3D {
    int x, y, z;
};

struct GLTmatrix;

// Compact quaternion, 1.15 (32768 = 1.0); widened to 16.16 by a left shift of 1.
struct GLTquat16 {
    int16_t x, y, z, w;
};

// Quaternion in 16.16, w the scalar part.
struct GLTquat {
    int x, y, z, w;

    // Writes the rotation of this quaternion into the upper 3x3 of m; m3, m7, m11 and the
    // translation are 0 and m15 is 1.0.
    void Quat2Mat(GLTmatrix& m) const;
    // Normalised linear interpolation from a (t = 0) to b (t = 1.0) along the shorter arc.
    // The ends are copied exactly, without normalisation.
    void SetInterpolFast(const GLTquat& a, const GLTquat& b, int t);
    void SetInterpolFast(const GLTquat16& a, const GLTquat16& b, int t);

private:
    void Normalize();
};

// Four-component vector used as a quaternion.
struct GLTvec4D {
    GLTquat q;
};

// 4x4 matrix, column-major as OpenGL (row r, column c at m[4c + r]); no virtual operations.
struct GLTmatrix {
    int m[16];

    // this x other, full 4x4.
    GLTmatrix operator*(const GLTmatrix& other) const;

    // Rotations of a (4096 to the turn) about one axis; the rest of the matrix is cleared.
    void SetRotateX(int a);
    void SetRotateY(int a);
    void SetRotateZ(int a);
    // this = this x the matching rotation.
    void RotateX(int a);
    void RotateY(int a);
    void RotateZ(int a);
    // Rx(a) x Ry(b) x Rz(c).
    void SetRotate(int a, int b, int c);
    // Rotation by angle (16.16 degrees) about (x, y, z), as glRotatex; the axis is normalised.
    void SetRotate(int angle, int x, int y, int z);
    // The glFrustum matrix; a degenerate pair of planes leaves its terms 0.
    void SetFrustrum(int l, int r, int b, int t, int n, int f);
    // The glOrtho matrix; a degenerate pair of planes leaves its terms 0. Returns 1.0.
    int SetOrtho(int l, int r, int b, int t, int n, int f);
    void SetFromQuaternionAndPosition(const GLTvec4D& q, GLTvec3D& p);
    void SetIdentity();
};
