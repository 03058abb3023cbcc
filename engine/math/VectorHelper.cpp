// The angle clamps and arc tests, the vector builders that normalise, and the geometry of CVectorHelper.
#include "engine/math/VectorHelper.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Answers questions about angles, ground vectors, lines and planes in integer units, keeping no
// state between calls. Angle and direction tests reduce their inputs to one turn and share one arc
// test. Several line functions normalise a difference of points to length 4096, so that a dot
// product with it reads as a distance along the line. The plane crossing of a segment solves the
// endless line first, then checks the distances to both ends.
int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

// Whether t lies on the arc from u to v of a circle of `turn` units (u, v, t already reduced and t equal
// to neither): with up set the arc from u upward to v, otherwise the shorter one. An arc that wraps is
// unrolled by lifting its lower end (and t with it) by a full turn, so the test is one strict ordering.
bool OnArc(int64_t t, int64_t u, int64_t v, bool up, int64_t turn) {
    if (up) {
        // From 60000 up to 5000 with t = 1000, v becomes 70536 and t 66536, which lies between
        // them.
        if (u > v) {
            v += turn;
            if (u > t)
                t += turn;
        }
    } else if (Abs64(v - u) <= turn / 2) {
        if (u > v)
            std::swap(u, v);
    } else if (u < v) {
        // The shorter arc crosses zero here: for directions 1 and 15 with t = 0, t becomes 16 and
        // u 17, so t lies between 15 and 17.
        if (u > t)
            t += turn;
        u += turn;
    } else {
        if (v > t)
            t += turn;
        v += turn;
    }
    // Positive only when t is strictly between u and v, whichever of them is larger.
    return (u - t) * (t - v) > 0;
}

}  // namespace

int CVectorHelper::LimitDegree(int centre, int half, int a) {
    // In 64 bits: the bounds may leave the int range only for inputs far outside any angle.
    const int64_t hi = int64_t{centre} + half, lo = int64_t{centre} - half;
    int64_t v = a;
    // Moves a down a turn when it lies nearer the range that way: centre 1000, half 2000 and a =
    // 65000 give -536, inside -1000 .. 3000, and the final mask returns 65000.
    if (hi < v && v - hi > 32768)
        v -= 65536;
    if (v < lo) {
        if (lo - v <= 32768)
            return static_cast<int>(lo & 0xFFFF);
        // The opposite case: centre 65000, half 1000 and a = 200 give 65736, inside 64000 ..
        // 66000, which masks back to 200.
        v += 65536;
        if (v < lo)
            return static_cast<int>(lo & 0xFFFF);
    }
    return static_cast<int>(std::min(hi, v) & 0xFFFF);
}

bool CVectorHelper::DegreeBetween(int a, int b, int c, bool up) {
    const int t = a & 0xFFFF, u = b & 0xFFFF, v = c & 0xFFFF;
    // OnArc excludes the ends, so they are accepted first; when b equals c, only that angle
    // passes.
    return t == u || t == v || OnArc(t, u, v, up, 65536);
}

bool CVectorHelper::DirBetween(int a, int b, int c, bool up) {
    const int t = a & 15, u = b & 15, v = c & 15;
    return t == u || t == v || OnArc(t, u, v, up, 16);
}

M3DXVector3 CVectorHelper::Vec3FromCoordinateAndLen(int len, int x, int z) {
    // One root serves the zero test (Distance) and the normalising: both take it of the same float sum.
    const M3DXVector3 v(x, 0, z);
    const float mag = VEC_MagF(&v);
    if (fx::Trunc(mag) == 0)
        return {0, 0, 0};
    const int ux = fx::Trunc(static_cast<float>(x) * 4096.0f / mag);
    const int uz = fx::Trunc(static_cast<float>(z) * 4096.0f / mag);
    // Division truncates toward zero, so opposite vectors get opposite results; a shift would
    // round negative products down.
    return {fx::Div(fx::Mul(len, ux), 4096), 0, fx::Div(fx::Mul(len, uz), 4096)};
}

M3DXVector3 CVectorHelper::Vec3FromVecAndDegree(const M3DXVector3* v, int a) {
    using fx::Add, fx::Mul, fx::Sub;
    // A quarter turn (16384) gives c = 0 and s = 256, which carries +x to +z.
    const int c = FX_CosIdx(a & 0xFFFF) >> 4, s = FX_SinIdx(a & 0xFFFF) >> 4;
    return {Sub(Mul(v->x, c), Mul(v->z, s)) >> 8, v->y, Add(Mul(v->z, c), Mul(v->x, s)) >> 8};
}

M3DXVector2 CVectorHelper::VecFromDirAndLen(int len, int d) {
    // Vec3FromDirAndLen masks its direction, so without this test 16 would be taken as direction
    // 0.
    if (d < 0 || d > 15)
        return {0, 0};
    const M3DXVector3 v = Vec3FromDirAndLen(len, d);
    return {v.x, v.z};
}

M3DXVector2 CVectorHelper::VecFromDegreeAndLen(int len, int a) {
    const M3DXVector3 v = Vec3FromDegreeAndLen(len, a);
    return {v.x, v.z};
}

M3DXVector2 CVectorHelper::VecFromCoordinateAndLen(int len, int x, int z) {
    const int d = Distance(x, z);
    if (d == 0)
        return {0, 0};
    // Truncates once: length 100 along (3, 4) gives (60, 80), where Vec3FromCoordinateAndLen gives
    // (59, 79).
    return {fx::Div(fx::Mul(len, x), d), fx::Div(fx::Mul(len, z), d)};
}

int CVectorHelper::Sqrt(int v) { return fx::Trunc(std::sqrt(static_cast<double>(v))); }

// Compares distances only, so P may lie well off the line and still pass.
bool CVectorHelper::IsBetweenPoints(const M3DXVector3& P, const M3DXVector3& A, const M3DXVector3& B) {
    const int length = (B - A).Length();
    if (length < (P - A).Length())
        return false;
    return length >= (P - B).Length();
}

bool CVectorHelper::IsPointBetweenTwoPoints(const M3DXVector3* P, const M3DXVector3* A, const M3DXVector3* B) {
    const M3DXVector3 a = *A - *P, b = *B - *P;
    return VEC_DotProduct(&a, &b) <= 0;
}

bool CVectorHelper::IsPointOnLine(const M3DXVector3& A, const M3DXVector3& B, const M3DXVector3& P, int tol) {
    M3DXVector3 u(fx::Sub(B.x, A.x), 0, fx::Sub(B.z, A.z));
    u.Normalize();
    const M3DXVector3 w(fx::Sub(P.x, A.x), 0, fx::Sub(P.z, A.z));
    // The product is the signed ground distance from A along the line; points behind A give a
    // negative value and pass, and the sideways offset is not measured.
    return VEC_DotProduct(&w, &u) <= tol;
}

bool CVectorHelper::DirDiffAbsIn(const M3DXVector3& P, const M3DXVector3& A, const M3DXVector3& B) {
    // The two distances add up to the whole only when p is between a and b, ends included: for 2
    // and 10, p = 5 gives 5 + 3 = 8, but p = 12 gives 12.
    const auto within = [](int64_t p, int64_t a, int64_t b) { return Abs64(b - p) + Abs64(a - p) == Abs64(a - b); };
    return within(P.x, A.x, B.x) && within(P.z, A.z, B.z);
}

M3DXVector3 CVectorHelper::CalculateShadowPoint(const M3DXVector3* A, const M3DXVector3* B, const M3DXVector3* P) {
    M3DXVector3 u = *B - *A;
    u.Normalize();
    const M3DXVector3 w = *P - *A;
    // Signed distance from A and not clamped, so the result may lie beyond either end; when A
    // equals B, u stays zero and the result is A.
    const int t = VEC_DotProduct(&u, &w);
    return {fx::Add(A->x, fx::Div(fx::Mul(t, u.x), 4096)), fx::Add(A->y, fx::Div(fx::Mul(t, u.y), 4096)),
            fx::Add(A->z, fx::Div(fx::Mul(t, u.z), 4096))};
}

int CVectorHelper::CalculateShadowPointSideInfo(const M3DXVector3* A, const M3DXVector3* B, const M3DXVector3* P) {
    M3DXVector3 u = *A - *P, w = *B - *P, s = *B - *A;
    u.Normalize();
    w.Normalize();
    s.Normalize();
    const int x = VEC_DotProduct(&u, &s), y = VEC_DotProduct(&w, &s);
    // x is positive when P comes before A, and y is negative when P is past B. Coinciding A and B
    // make both zero and give 0.
    if (y >= 0 && x <= 0)
        return 0;
    return x > 0 ? -1 : 1;
}

int CVectorHelper::GetCosineBetweenVectors(const M3DXVector3& a, const M3DXVector3& b) {
    const M3DXVector3 zero(0, 0, 0);
    // A zero vector stays zero when normalised and would give 0, a right angle, so it is answered
    // here as the same direction.
    if (a == zero || b == zero)
        return 4096;
    M3DXVector3 na = a, nb = b;
    na.Normalize();
    nb.Normalize();
    return VEC_DotProduct(&na, &nb);
}

bool CVectorHelper::GetIntersectionWithLine(const M3DXVector3& P0, const M3DXVector3& D, const M3DXVector3& N,
                                            const M3DXVector3& Q, M3DXVector3& out) {
    const int g = VEC_DotProduct(&N, &D);
    if (g == 0)
        return false;
    // t is a fraction of D, negative behind P0: a plane 100 units above P0 and a D rising 400 give
    // t = 0.25.
    const float t = static_cast<float>(fx::Sub(VEC_DotProduct(&N, &Q), VEC_DotProduct(&N, &P0))) / static_cast<float>(g);
    out = M3DXVector3{fx::Add(P0.x, fx::Trunc(static_cast<float>(D.x) * t)), fx::Add(P0.y, fx::Trunc(static_cast<float>(D.y) * t)),
           fx::Add(P0.z, fx::Trunc(static_cast<float>(D.z) * t))};
    return true;
}

bool CVectorHelper::GetIntersectionWithLimitedLine(const M3DXVector3& A, const M3DXVector3& B, const M3DXVector3& N,
                                                   const M3DXVector3& Q, M3DXVector3& out) {
    if (!GetIntersectionWithLine(A, B - A, N, Q, out))
        return false;
    // By now out holds the crossing with the endless line, even when this returns false.
    return IsBetweenPoints(out, A, B);
}

int CVectorHelper::CalculateIntersectXByLine(int x1, int z1, int x2, int z2, int z) {
    const int f = (z >> 8) - (z2 >> 8), g = (z >> 8) - (z1 >> 8);
    // f - g is z1 - z2 in units of 256, so ends within the same 256-unit step, such as 0 and 255,
    // count as parallel.
    if (f == g)
        return kNoCrossing;
    // Weights each end's x by the z distance to the other end: from (0, 0) to (2560, 2560) at z =
    // 1280, f = -5 and g = 5 give -50 / -10 = 5, returned as 1280.
    return fx::Div(fx::Sub(fx::Mul(f, x1 >> 8), fx::Mul(g, x2 >> 8)), f - g) << 8;
}
