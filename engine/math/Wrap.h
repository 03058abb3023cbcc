// Defined 32-bit integer arithmetic and float-to-integer truncation for the fixed-point maths.
// Used by every maths header: the match replays bit for bit, so nothing here may depend on undefined behaviour.
#pragma once

#include <cstdint>

namespace fx {

// Two's-complement wrapping arithmetic: the results an int32 register gives, without signed overflow.
constexpr int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
constexpr int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
constexpr int32_t Mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
constexpr int32_t Neg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

// Division truncating toward zero; INT32_MIN / -1 wraps to INT32_MIN instead of trapping. b must not be 0.
constexpr int32_t Div(int32_t a, int32_t b) { return b == -1 ? Neg(a) : a / b; }

// Truncation toward zero. Values beyond the int32 range saturate and NaN gives 0, the same on every
// machine (a bare cast is undefined there and differs between x86-64 and ARM64).
inline int32_t Trunc(float f) {
    if (f >= 2147483648.0f)
        return INT32_MAX;
    if (f >= -2147483648.0f)
        return static_cast<int32_t>(f);
    return f != f ? 0 : INT32_MIN;
}

inline int32_t Trunc(double d) {
    if (d >= 2147483648.0)
        return INT32_MAX;
    if (d > -2147483649.0)
        return static_cast<int32_t>(d);
    return d != d ? 0 : INT32_MIN;
}

}  // namespace fx
