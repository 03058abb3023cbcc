// Math::CRandomStream, a random stream of its own apart from the game's source (Math::Random), for what
// must not move the match's numbers: the crowd, the fireworks' relaunches, the screen weather, the flashes.
#pragma once

#include <cstdint>

namespace Math {

// A 32-bit linear congruential step whose high bits pick the value. Next(lo, hi) needs lo <= hi and
// gives lo to hi inclusive.
class CRandomStream {
public:
    explicit CRandomStream(uint32_t seed = 1) : m_state(seed) {}
    void Seed(uint32_t seed) { m_state = seed; }
    int Next(int lo, int hi) {
        m_state = m_state * 1664525u + 1013904223u;
        return lo + static_cast<int>((m_state >> 8) % (static_cast<uint32_t>(hi - lo) + 1u));
    }

private:
    uint32_t m_state;
};

}  // namespace Math
