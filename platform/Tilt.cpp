// Key-driven tilt: capped linear ramps toward the held direction, and jolts that ease back.
#include "platform/Tilt.h"

// Turns held keys and queued jolts into axis readings. SetHeld stores flags and the jolts add to
// pending sums; Step then moves the held axes and folds the sums in, so neither shows in a reading
// before the next Step.
void Tilt::SetHeld(bool left, bool right, bool forward, bool back) {
    m_left = left;
    m_right = right;
    m_forward = forward;
    m_back = back;
}

int Tilt::Approach(int value, int target, int step) {
    if (value < target)
        return value + step < target ? value + step : target;
    return value - step > target ? value - step : target;
}

void Tilt::Jolt(int dx, int dy, int dz) {
    m_pendingX += dx;
    m_pendingY += dy;
    m_pendingZ += dz;
}

void Tilt::Shake() { Jolt(0, 0, kShakeJolt); }

void Tilt::CoachGesture(int gesture) {
    switch (gesture) {
    case 1:
        Jolt(0, 0, kCoachJolt);
        break;
    case 2:
        Jolt(kCoachJolt, 0, 0);
        break;
    case 3:
        Jolt(0, kCoachJoltDiagonal, kCoachJoltDiagonal);
        break;
    default:
        break;
    }
}

void Tilt::Step(int elapsedMs) {
    if (elapsedMs > 0) {
        // 16 ms gives 16 * 60 / 200 = 4; 1 ms would give 0 and stall the ramp, hence the floor of
        // 1, and 50 ms or more gives the cap of 15.
        int step = elapsedMs * kFullTilt / kRampMs;
        step = step < 1 ? 1 : step > kMaxStep ? kMaxStep : step;
        int targetX = (m_right ? kFullTilt : 0) - (m_left ? kFullTilt : 0);
        int targetY = (m_forward ? kFullTilt : 0) - (m_back ? kFullTilt : 0);
        m_x = Approach(m_x, targetX, step);
        m_y = Approach(m_y, targetY, step);
    }
    // Old jolts ease before new ones are added, so a fresh 250 shows whole for one step, then
    // becomes 235.
    m_joltX = Approach(m_joltX, 0, kMaxStep) + m_pendingX;
    m_joltY = Approach(m_joltY, 0, kMaxStep) + m_pendingY;
    m_joltZ = Approach(m_joltZ, 0, kMaxStep) + m_pendingZ;
    m_pendingX = m_pendingY = m_pendingZ = 0;
}

double Tilt::ToG(int hundredths) {
    // A quarter of a hundredth away from zero survives the game's truncation of g * 100.
    return (hundredths + (hundredths < 0 ? -0.25 : 0.25)) / 100.0;
}
