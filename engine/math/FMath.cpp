// Construction of the reciprocal table, floor division and the 48-bit generator of CFMath.
#include "engine/math/FMath.h"

#include <algorithm>

namespace {
constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kStateMask = (1ULL << 48) - 1;
}  // namespace

CFMath::CFMath() {
    m_reciprocal[0] = 0xFFFFFFFFu;
    for (uint32_t i = 1; i <= 4096; ++i)
        m_reciprocal[i] = 0xFFFFFFFFu / i;
}

void CFMath::FloorDivMod(int a, int b, int& q, int& r) {
    if (b == 0) {
        q = 0;
        r = a;
        return;
    }
    // In 64 bits so that neither -a nor INT_MIN / -1 overflows; the results wrap back to 32 bits.
    const int64_t a64 = a, b64 = b;
    int64_t q64 = a64 / b64, r64;
    if (a64 >= 0) {
        r64 = a64 % b64;
    } else {
        const int64_t m = (-a64) % b64;
        r64 = m;
        if (m != 0) {
            q64 -= 1;
            r64 = b64 - m;
        }
    }
    q = static_cast<int32_t>(static_cast<uint32_t>(q64));
    r = static_cast<int32_t>(static_cast<uint32_t>(r64));
}

void CFMath::SetRandomSeed(unsigned long long seed) { m_randomState = (seed ^ kMultiplier) & kStateMask; }

int CFMath::NextRandom(int bits) {
    bits = std::clamp(bits, 1, 32);
    m_randomState = (m_randomState * kMultiplier + 11) & kStateMask;
    return static_cast<int>(static_cast<uint32_t>(m_randomState >> (48 - bits)));
}
