// CVectorHelper: directions (16 to the turn), 16-bit ground angles and integer vectors of the ground
// plane, and the geometric questions of the match (projections, sides, intersections). Used by the match.
#pragma once

#include "engine/math/Vector.h"

#include <cstdint>

// Conventions: the ground is the x-z plane and y the height. Direction 0 points to -z, 4 to +x, 8 to +z
// and 12 to -x; angle = direction * 4096, so angle 0 points to -z and 16384 to +x, and the unit vector of
// angle a is (sin a, 0, -cos a). Every result is exact: the rounding is part of the game's behaviour.
class CVectorHelper {
public:
    // b - a in directions, wrapped once into -7 .. 8.
    static int DirDiff(int a, int b) {
        const int d = fx::Sub(b, a);
        return d > 8 ? d - 16 : (d < -7 ? d + 16 : d);
    }
    static bool DirDiffAbsIn(int n, int a, int b) {
        const int d = DirDiff(a, b);
        return (d < 0 ? -d : d) <= n;
    }
    // b - a in angles, wrapped once into -32768 .. 32768 (the inputs are not reduced first).
    static int DegreeDiff(int a, int b) {
        const int d = fx::Sub(b, a);
        return d > 32768 ? d - 65536 : (d < -32768 ? d + 65536 : d);
    }
    static bool DegreeDiffAbsIn(int n, int a, int b) {
        const int d = DegreeDiff(a, b);
        return (d < 0 ? -d : d) <= n;
    }
    static int DegreeFromDir(int d) { return d << 12; }
    // The nearest direction of an angle.
    static int DirFromDegree(int a) { return (fx::Add(a, 2048) >> 12) & 15; }
    // The angle of the ground vector (x, z); 0 for (0, 0).
    static int DegreeFromCoordinate(int x, int z) {
        if (x == 0 && z == 0)
            return 0;
        return (32768 - FX_Atan2Idx(x, z)) & 0xFFFF;
    }
    // The direction of the ground vector (x, z): sector borders at 4096 tan 11.25, 33.75, 56.25 and 78.75
    // degrees of the slope |z / x| (816, 2737, 6130, 20592); 0 for (0, 0). |x| and |z| stay below 524288.
    static int DirFromCoordinate(int x, int z);
    // The angle a clamped into centre - half .. centre + half on the circle, as a 16-bit angle.
    static int LimitDegree(int centre, int half, int a);
    // Whether angle a equals b or c or lies on the arc between them: with up set the arc running from b
    // through increasing angles to c, with up clear the shorter arc.
    static bool DegreeBetween(int a, int b, int c, bool up);
    static bool DegreeBetween(int a1, int a2, int b, int c, bool up) {
        return DegreeBetween(a1, b, c, up) || DegreeBetween(a2, b, c, up);
    }
    // The same test for directions.
    static bool DirBetween(int a, int b, int c, bool up);
    // The mirror of direction d about the normal direction n.
    static int ReflectFromDirAndNormal(int d, int n) { return fx::Add(n, DirDiff(d, n)) & 15; }

    // Ground vector of length len in direction d & 15, built from 4096 sin 22.5 (1567), sin 45 (2896) and
    // cos 22.5 (3784) as (len * k) >> 12.
    static M3DXVector3 Vec3FromDirAndLen(int len, int d);
    // ((len * sin a) >> 12, 0, (-len * cos a) >> 12) in the fixed-point sine.
    static M3DXVector3 Vec3FromDegreeAndLen(int len, int a) {
        return {fx::Mul(len, FX_SinIdx(a)) >> 12, 0, fx::Mul(fx::Neg(len), FX_CosIdx(a)) >> 12};
    }
    // Ground vector of length len along (x, z): the unit vector (length 4096) times len / 4096, truncating;
    // the zero vector for (0, 0).
    static M3DXVector3 Vec3FromCoordinateAndLen(int len, int x, int z);
    // v turned about the vertical axis by the angle a, with the sine and cosine cut to 8 fraction bits.
    static M3DXVector3 Vec3FromVecAndDegree(const M3DXVector3* v, int a);
    // The 2-D forms (x, z) of the three builders above; a direction outside 0 .. 15 gives (0, 0), and the
    // coordinate form divides len * x and len * z by the integer length instead of normalising.
    static M3DXVector2 VecFromDirAndLen(int len, int d);
    static M3DXVector2 VecFromDegreeAndLen(int len, int a);
    static M3DXVector2 VecFromCoordinateAndLen(int len, int x, int z);
    // The length of the ground vector (x, z), truncated.
    static int Distance(int x, int z) { return M3DXVector3(x, 0, z).Length(); }
    // The squared ground distance from a to b (x and z), in 64 bits so no pitch distance overflows.
    static int64_t GroundDist2(const M3DXVector3& a, const M3DXVector3& b) {
        const int64_t dx = static_cast<int64_t>(a.x) - b.x;
        const int64_t dz = static_cast<int64_t>(a.z) - b.z;
        return dx * dx + dz * dz;
    }
    // trunc(sqrt(v)) in double precision.
    static int Sqrt(int v);

    // Whether P is no farther from A and from B than B is from A.
    static bool IsBetweenPoints(const M3DXVector3& P, const M3DXVector3& A, const M3DXVector3& B);
    // Whether P projects onto the segment A-B: (A - P) . (B - P) <= 0 in the fixed-point dot product.
    static bool IsPointBetweenTwoPoints(const M3DXVector3* P, const M3DXVector3* A, const M3DXVector3* B);
    // Whether P's projection lies at most tol beyond A along the ground direction A -> B.
    static bool IsPointOnLine(const M3DXVector3& A, const M3DXVector3& B, const M3DXVector3& P, int tol);
    // Whether P lies between A and B in x and in z.
    static bool DirDiffAbsIn(const M3DXVector3& P, const M3DXVector3& A, const M3DXVector3& B);
    // The projection of P on the line A-B.
    static M3DXVector3 CalculateShadowPoint(const M3DXVector3* A, const M3DXVector3* B, const M3DXVector3* P);
    // Where P's projection falls along A -> B: -1 before A, 0 between A and B, 1 beyond B.
    static int CalculateShadowPointSideInfo(const M3DXVector3* A, const M3DXVector3* B, const M3DXVector3* P);
    static int CalculateShadowPointSideInfo(const M3DXVector3& A, const M3DXVector3& B, const M3DXVector3& P) {
        return CalculateShadowPointSideInfo(&A, &B, &P);
    }
    // The fixed-point cosine (4096 = 1.0) of the angle between a and b; 4096 when either is zero.
    static int GetCosineBetweenVectors(const M3DXVector3& a, const M3DXVector3& b);
    // Where the line P0 + t D meets the plane through Q with normal N (length 4096). False, and out left
    // alone, when the line runs parallel to the plane.
    static bool GetIntersectionWithLine(const M3DXVector3& P0, const M3DXVector3& D, const M3DXVector3& N,
                                        const M3DXVector3& Q, M3DXVector3& out);
    // The same for the segment A-B: false also when the crossing lies outside the segment.
    static bool GetIntersectionWithLimitedLine(const M3DXVector3& A, const M3DXVector3& B, const M3DXVector3& N,
                                               const M3DXVector3& Q, M3DXVector3& out);
    // The line helpers' answer for a line that never meets the one asked about.
    static constexpr int kNoCrossing = 0x7FFFFFFF;
    // x of the line through (x1, z1) and (x2, z2) at z, in units of 256; kNoCrossing when the line runs
    // parallel to the x axis in those units.
    static int CalculateIntersectXByLine(int x1, int z1, int x2, int z2, int z);
    // z of that line at x, the same way; kNoCrossing when it runs parallel to the z axis.
    static int CalculateIntersectYByLine(int x1, int z1, int x2, int z2, int x) {
        return CalculateIntersectXByLine(z1, x1, z2, x2, x);
    }
    static void Swap(M3DXVector3& a, M3DXVector3& b) {
        const M3DXVector3 t = a;
        a = b;
        b = t;
    }
};

inline M3DXVector3 CVectorHelper::Vec3FromDirAndLen(int len, int d) {
    const auto k = [len](int c) { return fx::Mul(len, c) >> 12; };
    switch (d & 15) {
    case 0: return {0, 0, fx::Neg(len)};
    case 1: return {k(1567), 0, k(-3784)};
    case 2: return {k(2896), 0, fx::Neg(k(2896))};
    case 3: return {k(3784), 0, k(-1567)};
    case 4: return {len, 0, 0};
    case 5: return {k(3784), 0, k(1567)};
    case 6: return {k(2896), 0, k(2896)};
    case 7: return {k(1567), 0, k(3784)};
    case 8: return {0, 0, len};
    case 9: return {k(-1567), 0, k(3784)};
    case 10: return {fx::Neg(k(2896)), 0, k(2896)};
    case 11: return {k(-3784), 0, k(1567)};
    case 12: return {fx::Neg(len), 0, 0};
    case 13: return {k(-3784), 0, k(-1567)};
    case 14: return {k(-2896), 0, k(-2896)};
    default: return {k(-1567), 0, k(-3784)};
    }
}

inline int CVectorHelper::DirFromCoordinate(int x, int z) {
    if (x == 0)
        return z > 0 ? 8 : 0;
    if (z == 0)
        return x > 0 ? 4 : 12;
    const int diagonal = x > 0 ? (z > 0 ? 6 : 2) : (z > 0 ? 10 : 14);
    const auto magnitude = [](int v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); };
    if (magnitude(x) == magnitude(z))
        return diagonal;
    const uint32_t r = magnitude(FX_Div(z << 12, x << 12));
    if (r < 816)
        return x > 0 ? 4 : 12;
    if (r <= 2737)
        return x > 0 ? (z > 0 ? 5 : 3) : (z > 0 ? 11 : 13);
    if (r <= 6130)
        return diagonal;
    if (r <= 20592)
        return x > 0 ? (z > 0 ? 7 : 1) : (z > 0 ? 9 : 15);
    return z > 0 ? 8 : 0;
}
