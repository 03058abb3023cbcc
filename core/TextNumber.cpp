// Checked decimal parsing over strtol.
#include "core/TextNumber.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

// The limits must fit an int, so the cast cannot lose digits. As strtol parses, leading spaces and
// a sign pass, "12x" fails.
bool ParseWholeNumber(const std::string& text, long low, long high, int* out) {
    if (text.empty() || low < INT_MIN || high > INT_MAX)
        return false;
    char* end = nullptr;
    errno = 0;
    long value = strtol(text.c_str(), &end, 10);
    if (errno || *end || value < low || value > high)
        return false;
    *out = static_cast<int>(value);
    return true;
}
