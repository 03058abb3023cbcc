// CFMath: the integer maths of the 2-D drawing code: a quarter-wave sine table (4096 angle units to the
// turn, values in 4.12), point rotation, floor division, division by reciprocal and a 48-bit generator.
#pragma once

#include "engine/math/QuarterWave.h"
#include "engine/math/Wrap.h"

#include <array>
#include <cstdint>

namespace fmath_detail {

// Taylor series, exact to the last bits of a double for |x| <= pi/4.
constexpr double SinSeries(double x) {
    double term = x, sum = x;
    for (int n = 1; n < 12; ++n) {
        term *= -x * x / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

constexpr double CosSeries(double x) {
    double term = 1.0, sum = 1.0;
    for (int n = 1; n < 12; ++n) {
        term *= -x * x / ((2.0 * n - 1.0) * (2.0 * n));
        sum += term;
    }
    return sum;
}

// Entry i = floor(sin(i * 2pi / 4096) * 4096) for i = 0 to 1024. Past the eighth turn the cosine of the
// complement is used, so the quarter turn comes out as exactly 4096. No entry lies within 1e-3 of an
// integer except the exact ones, so the floor is safe from the series' rounding.
constexpr std::array<uint16_t, 1025> MakeSinTable() {
    constexpr double kStep = 6.283185307179586476925 / 4096.0;
    std::array<uint16_t, 1025> t{};
    for (int i = 0; i <= 1024; ++i) {
        const double s = i <= 512 ? SinSeries(i * kStep) : CosSeries((1024 - i) * kStep);
        t[i] = static_cast<uint16_t>(s * 4096.0);
    }
    return t;
}

} // namespace fmath_detail

class CFMath {
public:
    struct Point2D {
        int32_t x, y;
    };

    static constexpr std::array<uint16_t, 1025> m_sinTable = fmath_detail::MakeSinTable();

    // Fills the reciprocal table (4096 divisions, once at start-up).
    CFMath();
    virtual ~CFMath() = default;

    // Sine of the angle (4096 to the turn) in 4.12, -4096 to 4096; the cosine is Sin(angle + 1024).
    static int Sin(int angle) { return QuarterWaveSine(m_sinTable.data(), angle); }

    // out = p rotated about centre by the angle; products wrap in 32 bits and shift arithmetically.
    // out may be p or centre.
    static void Rotate(Point2D& out, const Point2D& p, const Point2D& centre, int angle) {
        using fx::Add, fx::Mul, fx::Sub;
        const int32_t dx = Sub(p.x, centre.x), dy = Sub(p.y, centre.y);
        const int c = Sin(Add(angle, 1024)), s = Sin(angle);
        const Point2D r = {Add(centre.x, Sub(Mul(dx, c), Mul(dy, s)) >> 12),
                           Add(centre.y, Add(Mul(dx, s), Mul(dy, c)) >> 12)};
        out = r;
    }

    // Floor division: for b > 0, q = floor(a / b) and r = a - q*b in 0 .. b-1. A zero b gives q = 0, r = a.
    static void FloorDivMod(int a, int b, int& q, int& r);

    // a / b truncated toward zero without a division instruction for b from 1 to 4096 (every a). Other
    // divisors divide plainly; b = 0 returns a.
    int FastDiv(int a, int b) const {
        if (static_cast<uint32_t>(b) - 1u >= 4096u)
            return b == 0 ? a : fx::Div(a, b);
        const uint32_t ub = static_cast<uint32_t>(b);
        const uint32_t x = a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a);
        uint32_t q = static_cast<uint32_t>((static_cast<uint64_t>(m_reciprocal[b]) * x) >> 32);
        if (x - ub * q >= ub)
            ++q;
        return a >= 0 ? static_cast<int>(q) : static_cast<int>(0u - q);
    }

    // The drand48 generator: multiplier 0x5DEECE66D, addend 11, modulus 2^48.
    void SetRandomSeed(unsigned long long seed);
    // The top bits (1 to 32; other counts are clamped) of the next state, as an int.
    int NextRandom(int bits);

private:
    uint32_t m_reciprocal[4097]; // [0] = 0xFFFFFFFF, [i] = floor(0xFFFFFFFF / i)
    uint64_t m_randomState = 0;  // the low 48 bits are used
};
