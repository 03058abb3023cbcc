// The accelerometer the desktop lacks, made from held keys: a held tilt key ramps its axis
// toward one g, a released one lets it return to rest. Pure state, stepped once per loop pass.
#pragma once

class Tilt {
public:
    // Which tilt keys are held now.
    void SetHeld(bool left, bool right, bool forward, bool back);
    // Advances the reading by one pass of elapsedMs milliseconds.
    void Step(int elapsedMs);
    double X() const { return m_x; }
    double Y() const { return m_y; }
    double Z() const { return -1.0; }

    // A full tilt is reached after this long.
    static constexpr int kRampMs = 250;

private:
    static double Approach(double value, double target, double step);
    bool m_left = false, m_right = false, m_forward = false, m_back = false;
    double m_x = 0.0, m_y = 0.0;
};
