// The accelerometer the desktop lacks, made from keys, in the tablet's unit of hundredths of g.
// Held tilt keys ramp their axis toward a full tilt and release back to rest, never faster than
// the game reads as a shake or a coach gesture; the shake and the three coach gestures are
// one-pass jolts that then ease back. Pure state, stepped once per loop pass.
#pragma once

class Tilt {
public:
    // Which tilt keys are held now; opposite keys cancel out.
    void SetHeld(bool left, bool right, bool forward, bool back);
    // A shake: z jumps by kShakeJolt at the next step (a squared change past both the fast-run
    // toggle's 8401 and the throw-in's 40001).
    void Shake();
    // Coach gesture 1 (a jolt along z alone), 2 (along x alone) or 3 (along z and y), each below
    // the fast-run toggle's squared change; other numbers do nothing.
    void CoachGesture(int gesture);
    // Advances the reading by one pass of elapsedMs milliseconds.
    void Step(int elapsedMs);

    int X() const { return m_x + m_joltX; }
    int Y() const { return m_y + m_joltY; }
    int Z() const { return kRestZ + m_joltZ; }
    // The reading in g whose hundredths, truncated as the game takes them, give back hundredths.
    static double ToG(int hundredths);

    static constexpr int kRestZ = -100;
    static constexpr int kFullTilt = 60; // past the throw-in's 40
    static constexpr int kRampMs = 200;  // time to a full tilt
    static constexpr int kMaxStep = 15;  // per pass, for ramps and for easing back after a jolt
    static constexpr int kShakeJolt = 250;
    static constexpr int kCoachJolt = 80;
    static constexpr int kCoachJoltDiagonal = 64;

private:
    static int Approach(int value, int target, int step);
    void Jolt(int dx, int dy, int dz);
    bool m_left = false, m_right = false, m_forward = false, m_back = false;
    int m_x = 0, m_y = 0;
    int m_joltX = 0, m_joltY = 0, m_joltZ = 0;
    int m_pendingX = 0, m_pendingY = 0, m_pendingZ = 0;
};
