// The cone tests' bounds and axes, and their exact answer near an edge (see AngleTest.h).
#include "engine/math/AngleTest.h"

#include "engine/math/VectorHelper.h"

namespace {

// The radians of one step of the 16-bit angle.
constexpr double kAngleStep = 6.283185307179586 / 65536.0;
// DegreeFromCoordinate truncates the arc tangent, so it lies less than one step (and a rounding of the
// float arc tangent) from the vector's true angle: beyond this many steps from an edge the cosine decides.
constexpr int kEdgeSteps = 4;

}  // namespace

SHalfAngle::SHalfAngle(int h) : half(h) {
    // A bound the cosine (-1 .. 1) never passes leaves the answer to the angle itself.
    surelyIn = h - kEdgeSteps < 0 ? 2.0 : h - kEdgeSteps >= 32768 ? -2.0 : std::cos((h - kEdgeSteps) * kAngleStep);
    surelyOut = h < 0 ? 2.0 : h + kEdgeSteps >= 32768 ? -2.0 : std::cos((h + kEdgeSteps) * kAngleStep);
}

SAngleAxis::SAngleAxis(int c)
    : centre(c), ux(std::sin(c * kAngleStep)), uz(-std::cos(c * kAngleStep)) {}

bool CAngleTest::WithinByAngle(const SHalfAngle& h) {
    if (m_angle < 0)
        m_angle = CVectorHelper::DegreeFromCoordinate(m_x, m_z);
    return CVectorHelper::DegreeDiffAbsIn(h.half, m_centre, m_angle);
}
