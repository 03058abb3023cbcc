// The game's random draws over rand(), in unsigned or 64-bit arithmetic so that no bound overflows.
#include "engine/math/Random.h"

#include <cstdint>
#include <cstdlib>

namespace Math {

int Random(int n) {
    const uint32_t r = static_cast<uint32_t>(rand());
    if (n >= 0)
        return static_cast<int>(r % (static_cast<uint32_t>(n) + 1u));
    return -static_cast<int>(r % (1u - static_cast<uint32_t>(n)));
}

int Random(int lo, int hi) {
    if (lo == hi)
        return lo;
    const int64_t low = lo < hi ? lo : hi;
    const uint64_t span = static_cast<uint64_t>(lo < hi ? int64_t{hi} - lo : int64_t{lo} - hi);
    const uint64_t r = static_cast<uint64_t>(rand());
    return static_cast<int>(low + static_cast<int64_t>(r % (span + 1)));
}

}  // namespace Math
