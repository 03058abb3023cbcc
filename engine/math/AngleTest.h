// Cone tests of ground vectors: whether a vector's 16-bit angle lies within a half-width of an axis,
// answered mostly from its cosine with the axis. Used by the match's hot angle tests.
#pragma once

#include <cmath>

// A half-width of the tests (0 .. 32768 of the circle's 65536), with the cosines beyond which a ground
// vector's angle is surely within it and surely outside it (a margin of a few angle steps either side of
// the edge, where the vector's own angle decides).
struct SHalfAngle {
    explicit SHalfAngle(int half);
    int half;
    double surelyIn;
    double surelyOut;
};

// The axis of a test: an angle 0 .. 65535 and its unit vector (sin a, -cos a).
struct SAngleAxis {
    explicit SAngleAxis(int centre);
    int centre;
    double ux;
    double uz;
};

// Tests of one ground vector (x, z) against an axis: Within(h) answers as
// CVectorHelper::DegreeDiffAbsIn(h.half, axis.centre, CVectorHelper::DegreeFromCoordinate(x, z)) does,
// from the cosine of the vector with the axis; the arc tangent is taken (once) only for a vector within
// a few angle steps of an edge, or for (0, 0). Allocates nothing.
class CAngleTest {
public:
    CAngleTest(int x, int z, const SAngleAxis& axis)
        : m_x(x), m_z(z), m_centre(axis.centre), m_cos(0.0),
          // The angle differences wrap only once: an axis outside 0 .. 65535 is left to them.
          m_haveCos((x != 0 || z != 0) && axis.centre >= 0 && axis.centre <= 0xFFFF) {
        if (m_haveCos) {
            const double dx = x, dz = z;
            m_cos = (dx * axis.ux + dz * axis.uz) / std::sqrt(dx * dx + dz * dz);
        }
    }
    bool Within(const SHalfAngle& h) {
        if (m_haveCos && m_cos >= h.surelyIn)
            return true;
        if (m_haveCos && m_cos <= h.surelyOut)
            return false;
        return WithinByAngle(h);
    }

private:
    bool WithinByAngle(const SHalfAngle& h);

    int m_x;
    int m_z;
    int m_centre;
    double m_cos;
    bool m_haveCos;
    int m_angle = -1;
};
