// The fold of a 4096-to-the-turn angle onto a quarter-wave sine table of 1025 entries.
// Used by the 4.12 sine table of CFMath and the 16.16 sine table of the GL maths.
#pragma once

// Sine of the angle (only the low 12 bits count) from a table holding sin over the first quarter
// turn, entries 0 to 1024, in whatever fixed-point scale the table uses.
template <typename Entry> inline int QuarterWaveSine(const Entry* table, int angle) {
    const int i = angle & 4095;
    if (i <= 1024)
        return table[i];
    if (i <= 2048)
        return table[2048 - i];
    if (i <= 3072)
        return -static_cast<int>(table[i - 2048]);
    return -static_cast<int>(table[4096 - i]);
}
