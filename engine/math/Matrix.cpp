// The defining operations of M3DXMatrix, the post-multiplying builders, the inverse and the
// matrix-to-quaternion conversion.
#include "engine/math/Matrix.h"

#include <cstring>

namespace {

// Scales v to unit length unless it is shorter than 1e-7 (then it is used as it is).
M3DXVector3f NormalizedIfLong(M3DXVector3f v) {
    // The length test keeps a zero vector from being divided into NaNs: it comes back as zero.
    const float len = sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
    if (len >= 1e-7f) {
        v.x /= len;
        v.y /= len;
        v.z /= len;
    }
    return v;
}

M3DXVector3f Cross(const M3DXVector3f& a, const M3DXVector3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const M3DXVector3f& a, const M3DXVector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

M3DXVector3f Minus(const M3DXVector3f& a, const M3DXVector3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The three axes of a look-at frame: z from the two points (already in the order the hand wants),
// x = up x z and y = z x x, each normalised.
struct Axes {
    M3DXVector3f x, y, z;
};

// The order matters: x needs the finished z, and y needs both. up need not be perpendicular to z,
// because y is rebuilt from z and x. If up lies exactly along z, the cross product is zero and x
// and y both stay (0, 0, 0).
Axes LookAtAxes(const M3DXVector3f& from, const M3DXVector3f& to, const M3DXVector3f& up) {
    Axes a;
    a.z = NormalizedIfLong(Minus(from, to));
    a.x = NormalizedIfLong(Cross(up, a.z));
    a.y = NormalizedIfLong(Cross(a.z, a.x));
    return a;
}

}  // namespace

void M3DXMatrix::LoadIdentity() {
    // The diagonal elements (r = c) sit at 4c + c = 5c, that is at 0, 5, 10 and 15, which the
    // remainder picks out.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void M3DXMatrix::DefScale(const M3DXVector3f* v) {
    LoadIdentity();
    m[0] = v->x;
    m[5] = v->y;
    m[10] = v->z;
}

void M3DXMatrix::DefScale(float s) {
    LoadIdentity();
    m[0] = m[5] = m[10] = s;
}

void M3DXMatrix::DefTranslate(float x, float y, float z) {
    LoadIdentity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

// Column 1 (m[4] to m[6]) is the image of +y, here (0, c, s): a positive angle turns +y toward +z.
void M3DXMatrix::DefRotateX(float a) {
    const float c = cosf(a), s = sinf(a);
    LoadIdentity();
    m[5] = c;
    m[6] = s;
    m[9] = -s;
    m[10] = c;
}

// Column 0 becomes (c, 0, -s) and column 2 (s, 0, c), so a positive angle turns +z toward +x. The
// minus sign therefore sits in m[2], not in m[8].
void M3DXMatrix::DefRotateY(float a) {
    const float c = cosf(a), s = sinf(a);
    LoadIdentity();
    m[0] = c;
    m[2] = -s;
    m[8] = s;
    m[10] = c;
}

void M3DXMatrix::DefRotateZ(float a) {
    const float c = cosf(a), s = sinf(a);
    LoadIdentity();
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
}

void M3DXMatrix::DefRotateAxis(const M3DXVector3f* axis, float a) {
    const M3DXVector3f n = NormalizedIfLong(*axis);
    const float x = n.x, y = n.y, z = n.z;
    const float c = cosf(a), s = sinf(a), t = 1.0f - c;
    // For a unit axis this equals the more familiar c + x*x*(1 - c). The axis (0, 0, 1) gives the
    // elements of DefRotateZ. A zero axis is not normalised and makes the whole 3x3 part zero, not
    // the identity.
    m[0] = x * x + (y * y + z * z) * c;
    m[5] = y * y + (x * x + z * z) * c;
    m[10] = z * z + (x * x + y * y) * c;
    m[1] = x * y * t + z * s;
    m[4] = x * y * t - z * s;
    m[2] = x * z * t - y * s;
    m[8] = x * z * t + y * s;
    m[6] = y * z * t + x * s;
    m[9] = y * z * t - x * s;
    // LoadIdentity is not called here, so the translation and the bottom row have to be set by
    // hand.
    m[3] = m[7] = m[11] = m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
}

void M3DXMatrix::DefShadow(const M3DXVector3f* light, const M3DXVector4* plane) {
    const float a = static_cast<float>(plane->x), b = static_cast<float>(plane->y);
    const float c = static_cast<float>(plane->z), d = static_cast<float>(plane->w);
    const float lx = light->x, ly = light->y, lz = light->z;
    // With g = light . normal, a point p goes to g*p - light*(normal . p + d) with w = g, so the
    // shadow point appears after division by w. Light (1, 1, 0) on the plane y = 0 has g = 1 and
    // sends (2, 3, 4) to (-1, 0, 4). GetProduct ignores m[15] and writes 1 there, which agrees
    // only when g is 1. A light parallel to the plane gives g = 0.
    const float g = lx * a + ly * b + lz * c;
    m[0] = g - lx * a;
    m[1] = -ly * a;
    m[2] = -lz * a;
    m[4] = -lx * b;
    m[5] = g - ly * b;
    m[6] = -lz * b;
    m[8] = -lx * c;
    m[9] = -ly * c;
    m[10] = g - lz * c;
    m[12] = -lx * d;
    m[13] = -ly * d;
    m[14] = -lz * d;
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = g;
}

// With a = 0, scale (2, 2), p = (1, 1) and q = (0, 0), the translation is 0 - 2 = -2 on both axes,
// and p lands on 2 - 2 = 0.
void M3DXMatrix::DefTextureTransform(float a, const M3DXVector2* p, const M3DXVector2* q, const M3DXVector2* scale) {
    const float c = cosf(a), s = sinf(a);
    const float sx = static_cast<float>(scale->x), sy = static_cast<float>(scale->y);
    const float px = static_cast<float>(p->x), py = static_cast<float>(p->y);
    for (float& e : m)
        e = 0.0f;
    // Each row carries one scale factor, so the rotation acts first and the scale then stretches
    // along the fixed u and v axes.
    m[0] = sx * c;
    m[4] = -sx * s;
    m[1] = sy * s;
    m[5] = sy * c;
    // Texture coordinates are (u, v, 1): the third column is the 2-D translation, chosen so that p lands on q.
    m[8] = static_cast<float>(q->x) - (m[0] * px + m[4] * py);
    m[9] = static_cast<float>(q->y) - (m[1] * px + m[5] * py);
    m[10] = 1.0f;
    m[15] = 1.0f;
}

// The quaternion is not normalised here; one of another length gives a matrix that is no pure
// rotation. z = w = 0.7071 gives m[0] = 0, m[1] = 1 and m[4] = -1, the quarter turn of DefRotateZ.
void M3DXMatrix::MatrixFromQuaternion(float x, float y, float z, float w) {
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[5] = 1.0f - 2.0f * (x * x + z * z);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
    m[1] = 2.0f * (x * y + w * z);
    m[4] = 2.0f * (x * y - w * z);
    m[2] = 2.0f * (x * z - w * y);
    m[8] = 2.0f * (x * z + w * y);
    m[6] = 2.0f * (y * z + w * x);
    m[9] = 2.0f * (y * z - w * x);
    m[3] = m[7] = m[11] = m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
}

// m[11] = -1 makes w = -z, so visible points have negative z. After division by w, depth runs from
// 0 at zn to 1 at zf: with zn = 1 and zf = 101, z = -101 gives 102.01 - 1.01 = 101 over w = 101.
// Mult and the other combining operations reset the bottom row and would lose the perspective. zn
// and zf must differ, and aspect must not be 0.
void M3DXMatrix::PerspectiveFovRH(float fovy, float aspect, float zn, float zf) {
    const float y = 1.0f / tanf(fovy / 2.0f);
    for (float& e : m)
        e = 0.0f;
    m[0] = y / aspect;
    m[5] = y;
    m[10] = zf / (zn - zf);
    m[11] = -1.0f;
    m[14] = zn * zf / (zn - zf);
}

void M3DXMatrix::PerspectiveFovLH(float fovy, float aspect, float zn, float zf) {
    const float y = 1.0f / tanf(fovy / 2.0f);
    for (float& e : m)
        e = 0.0f;
    m[0] = y / aspect;
    m[5] = y;
    m[10] = zf / (zf - zn);
    // Here w = +z, so visible points have positive z; depth again runs from 0 at zn to 1 at zf.
    m[11] = 1.0f;
    m[14] = -zn * zf / (zf - zn);
}

namespace {

// The transpose of an orthonormal frame is its inverse, so writing the axes as rows turns world
// directions into camera ones. The negated dot products then bring the eye itself to the origin.
void SetView(M3DXMatrix& mat, const Axes& a, const M3DXVector3f& eye) {
    float* m = mat.m;
    m[0] = a.x.x, m[4] = a.x.y, m[8] = a.x.z;
    m[1] = a.y.x, m[5] = a.y.y, m[9] = a.y.z;
    m[2] = a.z.x, m[6] = a.z.y, m[10] = a.z.z;
    m[12] = -Dot(a.x, eye);
    m[13] = -Dot(a.y, eye);
    m[14] = -Dot(a.z, eye);
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
}

// For the same orthonormal axes and point this is the inverse of SetView: the axes go into columns
// and pos is stored as it is.
void SetObject(M3DXMatrix& mat, const Axes& a, const M3DXVector3f& pos) {
    float* m = mat.m;
    m[0] = a.x.x, m[1] = a.x.y, m[2] = a.x.z;
    m[4] = a.y.x, m[5] = a.y.y, m[6] = a.y.z;
    m[8] = a.z.x, m[9] = a.z.y, m[10] = a.z.z;
    m[12] = pos.x, m[13] = pos.y, m[14] = pos.z;
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
}

}  // namespace

void M3DXMatrix::CameraLookAtRH(M3DXVector3f eye, M3DXVector3f at, M3DXVector3f up) {
    // z runs from at to eye, so the target ends up on the -z side, as PerspectiveFovRH expects.
    SetView(*this, LookAtAxes(eye, at, NormalizedIfLong(up)), eye);
}

void M3DXMatrix::CameraLookAtLH(M3DXVector3f eye, M3DXVector3f at, M3DXVector3f up) {
    // Swapping the two points makes z run toward the target, as PerspectiveFovLH expects; the
    // translation still uses eye.
    SetView(*this, LookAtAxes(at, eye, NormalizedIfLong(up)), eye);
}

void M3DXMatrix::ObjectLookAtRH(M3DXVector3f pos, M3DXVector3f at, M3DXVector3f up) {
    // The object's -z axis faces at; in the LH form +z does. up is not normalised first, but x is
    // normalised after the cross product, so the length of up matters only when that product is
    // shorter than 1e-7.
    SetObject(*this, LookAtAxes(pos, at, up), pos);
}

void M3DXMatrix::ObjectLookAtLH(M3DXVector3f pos, M3DXVector3f at, M3DXVector3f up) {
    SetObject(*this, LookAtAxes(at, pos, up), pos);
}

void M3DXMatrix::Translate(float x, float y, float z) {
    // The offset is measured along the matrix's own axes, scale included: after DefScale(2),
    // Translate(1, 0, 0) adds 2 to m[12].
    m[12] += m[0] * x + m[4] * y + m[8] * z;
    m[13] += m[1] * x + m[5] * y + m[9] * z;
    m[14] += m[2] * x + m[6] * y + m[10] * z;
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
}

void M3DXMatrix::Scale(const M3DXVector3f* v) {
    const float s[3] = {v->x, v->y, v->z};
    // Only the first three columns are scaled. The translation stays because the scaling acts on a
    // point before the existing transform does.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m[4 * c + r] *= s[c];
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
}

void M3DXMatrix::Scale(float s) {
    const M3DXVector3f v = {s, s, s};
    Scale(&v);
}

namespace {

// this = this x (a rotation mixing columns i and j): column i becomes ci*c + cj*s, column j
// becomes cj*c - ci*s. The translation column stays; the bottom row becomes (0, 0, 0, 1).
void RotateColumns(float* m, int i, int j, float c, float s) {
    for (int r = 0; r < 3; ++r) {
        // Both old values are read before either is written, since each new column needs the
        // other's old value.
        const float a = m[4 * i + r], b = m[4 * j + r];
        m[4 * i + r] = a * c + b * s;
        m[4 * j + r] = a * -s + b * c;
    }
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
}

}  // namespace

// Starting from the identity, this produces the same elements as DefRotateX.
void M3DXMatrix::RotateX(float a) { RotateColumns(m, 1, 2, cosf(a), sinf(a)); }

// About Y the positive turn carries z toward x: the pair runs from column 2 to column 0.
void M3DXMatrix::RotateY(float a) { RotateColumns(m, 2, 0, cosf(a), sinf(a)); }

void M3DXMatrix::RotateZ(float a) { RotateColumns(m, 0, 1, cosf(a), sinf(a)); }

void M3DXMatrix::Transpose() {
    // c starts past the diagonal so that each pair is swapped once; a full loop would swap every
    // pair back. A translation ends up in the bottom row, which the combining operations do not
    // read.
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c) {
            const float t = m[4 * c + r];
            m[4 * c + r] = m[4 * r + c];
            m[4 * r + c] = t;
        }
}

float M3DXMatrix::Inverse(const M3DXMatrix* src, M3DXMatrix* dst) {
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool identity = true;
    // The comparison is exact, so a matrix that is off by one rounding step takes the full
    // computation.
    for (int i = 0; i < 16; ++i)
        identity = identity && src->m[i] == kIdentity[i];
    if (identity) {
        *dst = *src;
        return 1.0f;
    }

    // a[r][c] of a copy, so that dst may be src.
    float a[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            a[r][c] = src->m[4 * c + r];

    // Laplace expansion: the 2x2 minors of rows 0 and 1 against the complementary minors of rows 2 and 3.
    const float s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    // s0 to s5 take the column pairs 01, 02, 03, 12, 13, 23 of rows 0 and 1, and c0 to c5 the same
    // pairs of rows 2 and 3. The determinant therefore joins s0 with c5, s1 with c4 and so on, the
    // indices adding up to 5. The bottom row takes part, so projections can be inverted too.
    const float s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const float s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const float s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const float s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const float s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    const float c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const float c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const float c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const float c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const float c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const float c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only an exact zero counts as singular, and the return comes before anything is written to
    // dst.
    if (det == 0.0f)
        return 0.0f;
    const float k = 1.0f / det;

    // b[r][c]: the adjugate (transposed cofactors) times 1 / determinant.
    float b[4][4];
    // The first two columns of b combine the c minors with rows 1 and 0 of a, the last two the s
    // minors with rows 3 and 2. A change of sign or index here has to follow that pattern.
    b[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * k;
    b[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * k;
    b[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * k;
    b[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * k;
    b[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * k;
    b[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * k;
    b[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * k;
    b[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * k;
    b[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * k;
    b[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * k;
    b[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * k;
    b[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * k;
    b[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * k;
    b[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * k;
    b[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * k;
    b[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * k;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            dst->m[4 * c + r] = b[r][c];
    // This is the reciprocal, not the determinant: a uniform scale by 2 has determinant 8 and
    // returns 0.125.
    return k;
}

void M3DXMatrix_QuaternionFromMatrix(const M3DXMatrix* mat, M3DXVector4f* q) {
    const float* m = mat->m;
    // For a pure rotation d is 4*w*w, so the first branch handles |w| of at least 0.5, where s =
    // 4*|w| is a sound divisor. A scaled 3x3 part would distort d and the result.
    const float d = m[0] + 1.0f + m[5] + m[10];
    if (d >= 1.0f) {
        const float s = 2.0f * sqrtf(d);
        *q = {(m[6] - m[9]) / s, (m[8] - m[2]) / s, (m[1] - m[4]) / s, s / 4.0f};
    } else if (m[0] > m[5] && m[0] > m[10]) {
        // With w small, the largest diagonal element marks the largest of x, y and z, so s stays
        // well away from 0. A half turn about X has diagonal (1, -1, -1): d = 0, s = 4 and q = (1,
        // 0, 0, 0).
        const float s = 2.0f * sqrtf(1.0f + m[0] - m[5] - m[10]);
        *q = {s / 4.0f, (m[1] + m[4]) / s, (m[8] + m[2]) / s, (m[6] - m[9]) / s};
    } else if (m[5] > m[10]) {
        const float s = 2.0f * sqrtf(1.0f + m[5] - m[0] - m[10]);
        *q = {(m[1] + m[4]) / s, s / 4.0f, (m[6] + m[9]) / s, (m[8] - m[2]) / s};
    } else {
        // z is the largest component here, and ties between diagonal elements can end up here too;
        // s is 4*|z|.
        const float s = 2.0f * sqrtf(1.0f + m[10] - m[0] - m[5]);
        *q = {(m[8] + m[2]) / s, (m[6] + m[9]) / s, s / 4.0f, (m[1] - m[4]) / s};
    }
}
