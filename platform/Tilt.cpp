// Key-driven tilt: linear ramps toward the held direction and back to rest.
#include "platform/Tilt.h"

void Tilt::SetHeld(bool left, bool right, bool forward, bool back) {
    m_left = left;
    m_right = right;
    m_forward = forward;
    m_back = back;
}

double Tilt::Approach(double value, double target, double step) {
    if (value < target)
        return value + step < target ? value + step : target;
    return value - step > target ? value - step : target;
}

void Tilt::Step(int elapsedMs) {
    if (elapsedMs <= 0)
        return;
    double step = static_cast<double>(elapsedMs) / kRampMs;
    // Opposite keys held together cancel out.
    double targetX = (m_right ? 1.0 : 0.0) - (m_left ? 1.0 : 0.0);
    double targetY = (m_forward ? 1.0 : 0.0) - (m_back ? 1.0 : 0.0);
    m_x = Approach(m_x, targetX, step);
    m_y = Approach(m_y, targetY, step);
}
