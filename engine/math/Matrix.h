// M3DXMatrix, the 4x4 float matrix of the 3-D engine: world, view and texture transforms, bone and frame
// matrices. Column-major as OpenGL loads it (element (r, c) at m[4c + r]), column vectors, radians.
#pragma once

#include "engine/math/Quaternion.h"

// A point p is transformed as M * (p, 1); the translation sits in m[12..14] and the bottom row is
// m[3], m[7], m[11], m[15]. A x B applied to a point applies B first. Rotations are right-handed: a
// positive angle about Z turns +x toward +y. Default construction leaves the elements undefined until a
// defining operation fills them.
class M3DXMatrix {
public:
    float m[16];

    // Defining operations: each overwrites all 16 elements.
    void LoadIdentity();
    void DefScale(const M3DXVector3f* v);
    void DefScale(float s);
    void DefTranslate(float x, float y, float z);
    void DefRotateX(float a);
    void DefRotateY(float a);
    void DefRotateZ(float a);
    // Rotation by a about axis; the axis is normalised when its length is at least 1e-7.
    void DefRotateAxis(const M3DXVector3f* axis, float a);
    // Projects along the light direction onto the plane (a, b, c, d), taken as unscaled floats.
    void DefShadow(const M3DXVector3f* light, const M3DXVector4* plane);
    // 2-D texture transform: scale.x and scale.y times the rotation by a, moving the point p onto q.
    void DefTextureTransform(float a, const M3DXVector2* p, const M3DXVector2* q, const M3DXVector2* scale);
    // The rotation of the unit quaternion (x, y, z, w).
    void MatrixFromQuaternion(float x, float y, float z, float w);
    void PerspectiveFovRH(float fovy, float aspect, float zn, float zf);
    void PerspectiveFovLH(float fovy, float aspect, float zn, float zf);
    // View matrices: the camera's axes as rows, the eye moved to the origin.
    void CameraLookAtRH(M3DXVector3f eye, M3DXVector3f at, M3DXVector3f up);
    void CameraLookAtLH(M3DXVector3f eye, M3DXVector3f at, M3DXVector3f up);
    // Object-to-world matrices facing a target: the axes as columns, the translation at pos.
    void ObjectLookAtRH(M3DXVector3f pos, M3DXVector3f at, M3DXVector3f up);
    void ObjectLookAtLH(M3DXVector3f pos, M3DXVector3f at, M3DXVector3f up);

    // Combining operations treat their matrices as affine: the bottom row of the operands is not read and
    // that of the result becomes (0, 0, 0, 1). The result may be one of the operands.
    // this = a x b.
    void GetProduct(const M3DXMatrix* a, const M3DXMatrix* b);
    // this = this x b.
    void Mult(const M3DXMatrix* b) { GetProduct(this, b); }
    // this = this x the translation, the scaling, or the rotation of the Def operation of the same name.
    void Translate(float x, float y, float z);
    void Scale(const M3DXVector3f* v);
    void Scale(float s);
    void RotateX(float a);
    void RotateY(float a);
    void RotateZ(float a);
    // Full 4x4 transpose in place.
    void Transpose();
    // Sets m[3], m[7], m[11] and nothing else.
    void Translate2(float x, float y, float z) {
        m[3] = x;
        m[7] = y;
        m[11] = z;
    }
    // dst = the inverse of src (dst may be src). Returns 1.0 for the identity (copied without computing),
    // 0 for a singular src (dst left unchanged), otherwise 1 / determinant.
    static float Inverse(const M3DXMatrix* src, M3DXMatrix* dst);

    // out = the x, y, z of M * (in, 1), no division by w; in and out may be the same vector.
    void TransformVector(const M3DXVector3f* in, M3DXVector3f* out) const;
    // The same without the translation.
    void TransformVector3x3(const M3DXVector3f* in, M3DXVector3f* out) const;
    // Integer form: components taken as 12-bit fixed point into floats, transformed, and converted back by
    // 4096 with truncation.
    void TransformVector(const M3DXVector3* in, M3DXVector3* out) const;
};

// q = the quaternion of the rotation part of m.
void M3DXMatrix_QuaternionFromMatrix(const M3DXMatrix* m, M3DXVector4f* q);

inline void M3DXMatrix::GetProduct(const M3DXMatrix* a, const M3DXMatrix* b) {
    // Computed into a local first: no aliasing between the result and the operands, and the compiler
    // keeps the operands in registers instead of reloading them after every store.
    const float* x = a->m;
    const float* y = b->m;
    float r[16];
    for (int c = 0; c < 4; ++c) {
        const float y0 = y[4 * c], y1 = y[4 * c + 1], y2 = y[4 * c + 2];
        r[4 * c + 0] = x[0] * y0 + x[4] * y1 + x[8] * y2;
        r[4 * c + 1] = x[1] * y0 + x[5] * y1 + x[9] * y2;
        r[4 * c + 2] = x[2] * y0 + x[6] * y1 + x[10] * y2;
        r[4 * c + 3] = 0.0f;
    }
    r[12] += x[12];
    r[13] += x[13];
    r[14] += x[14];
    r[15] = 1.0f;
    for (int i = 0; i < 16; ++i)
        m[i] = r[i];
}

inline void M3DXMatrix::TransformVector(const M3DXVector3f* in, M3DXVector3f* out) const {
    const float x = in->x, y = in->y, z = in->z;
    out->x = m[0] * x + m[4] * y + m[8] * z + m[12];
    out->y = m[1] * x + m[5] * y + m[9] * z + m[13];
    out->z = m[2] * x + m[6] * y + m[10] * z + m[14];
}

inline void M3DXMatrix::TransformVector3x3(const M3DXVector3f* in, M3DXVector3f* out) const {
    const float x = in->x, y = in->y, z = in->z;
    out->x = m[0] * x + m[4] * y + m[8] * z;
    out->y = m[1] * x + m[5] * y + m[9] * z;
    out->z = m[2] * x + m[6] * y + m[10] * z;
}

inline void M3DXMatrix::TransformVector(const M3DXVector3* in, M3DXVector3* out) const {
    const float k = 1.0f / 4096.0f;
    M3DXVector3f f = {static_cast<float>(in->x) * k, static_cast<float>(in->y) * k, static_cast<float>(in->z) * k};
    TransformVector(&f, &f);
    out->x = fx::Trunc(f.x * 4096.0f);
    out->y = fx::Trunc(f.y * 4096.0f);
    out->z = fx::Trunc(f.z * 4096.0f);
}
