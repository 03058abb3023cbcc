// The team-sheet record the two devices exchange for a side's line-up, with its byte encoder and its
// checked reader. Filled by the line-up menu; carried by the multiplayer manager's messages.
#pragma once

#include <cstddef>
#include <cstdint>

// Sixteen signed 16-bit words. Word 0 belongs to the carrying message. Words 1-15 each hold two squad
// slots: line-up position 2(w-1) in the high byte and position 2(w-1)+1 in the low byte.
//
// Byte layout (32 bytes, big-endian words): word w at bytes 2w (high) and 2w+1 (low).
struct _MPM3Struct_SubInfo {
    static constexpr int kWords = 16;
    static constexpr int kPositions = 30;
    static constexpr size_t kBytes = kWords * 2;
    int16_t words[kWords] = {};

    // Words 1-15 from the squad slot at each of the 30 line-up positions (each 0-255).
    void SetLineUp(const int slotAt[kPositions]);
    // The 30 squad slots of words 1-15; false, and out untouched, when any of them is not below
    // squadSize (a record from the other device is checked before it is used).
    bool GetLineUp(int squadSize, int out[kPositions]) const;

    void Encode(uint8_t out[kBytes]) const;
    // False, and the record untouched, for fewer than kBytes bytes.
    bool Read(const uint8_t* bytes, size_t size);
};
