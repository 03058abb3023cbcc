// The vector operations that are not small enough to inline: rotation angles from a direction,
// projections on an axis, and the 2-D normalisation.
#include "engine/math/Vector.h"

void M3DXVector2::Normalize() {
    const int s = FX_Sqrt(fx::Add(fx::Mul(x, x), fx::Mul(y, y)));
    if (s == 0)
        return;
    x = fx::Div(x << 18, s);
    y = fx::Div(y << 18, s);
}

void M3DXVector3::GetRotationFromDirection(const M3DXVector3& dir) {
    const M3DXVector3 d = dir;
    // FX_Sqrt returns 64 times the root of a plain integer; the shift brings it back to dir's units.
    const int horizontal = FX_Sqrt(fx::Add(fx::Mul(d.x, d.x), fx::Mul(d.z, d.z))) >> 6;
    x = FX_Atan2Idx(d.y, horizontal);
    y = FX_Atan2Idx(d.x, d.z);
    z = 0;
}

void M3DXVector3::GetProjection(const M3DXVector3& v, const M3DXVector3& axis) {
    const M3DXVector3 w = v;
    *this = axis;
    Normalize();
    const int k = VEC_DotProduct(&w, this);
    x = fx::Add(fx::Mul(x, k), 2047) >> 12;
    y = fx::Add(fx::Mul(y, k), 2047) >> 12;
    z = fx::Add(fx::Mul(z, k), 2047) >> 12;
}

void M3DXVector3::GetShadow(const M3DXVector3& v, const M3DXVector3& axis) {
    M3DXVector3 p;
    p.GetProjection(v, axis);
    *this = v - p;
}

void M3DXVector3::GetReflexion(const M3DXVector3& v, const M3DXVector3& axis) {
    M3DXVector3 p;
    p.GetProjection(v, axis);
    *this = (p + p) - v;
}
