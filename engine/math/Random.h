// Math::Random, the random source of the whole game: every random choice of the match, the presentation,
// the competitions and the careers draws from it, on top of the C library's rand() (seeded with srand()).
#pragma once

namespace Math {

// A random integer from 0 to n inclusive; for a negative n, from n to 0 inclusive: rand() % (n + 1), or
// -(rand() % (1 - n)). Every n works, INT_MAX and INT_MIN included.
int Random(int n);

// A random integer between the two bounds inclusive, in either order: lo when they are equal, otherwise
// min(lo, hi) + rand() % (|hi - lo| + 1). Any two ints work; the span is taken in 64 bits.
int Random(int lo, int hi);

}  // namespace Math
