// The team-sheet record of a side's line-up: packing the 30 squad slots into words 1-15, the checked
// unpacking, and the record's big-endian byte form.
#include "multiplayer/LineUpRecord.h"

// Packs a line-up of 30 squad slots two to a word, and moves the whole record to and from bytes.
// SetLineUp and GetLineUp leave word 0 alone, while Encode and Read carry it along with the rest.
void _MPM3Struct_SubInfo::SetLineUp(const int slotAt[kPositions]) {
    for (int w = 1; w < kWords; ++w) {
        const int p = 2 * (w - 1);
        const unsigned hi = static_cast<unsigned>(slotAt[p]) & 0xFF;
        const unsigned lo = static_cast<unsigned>(slotAt[p + 1]) & 0xFF;
        // Slots 5 and 18 at positions 0 and 1 give word 1 the value 0x0512.
        words[w] = static_cast<int16_t>(static_cast<uint16_t>(hi << 8 | lo));
    }
}

bool _MPM3Struct_SubInfo::GetLineUp(int squadSize, int out[kPositions]) const {
    int slots[kPositions];
    for (int w = 1; w < kWords; ++w) {
        // Going through uint16_t stops a negative word from sign-extending, so a slot of 200 in
        // the high byte reads back as 200.
        const unsigned v = static_cast<uint16_t>(words[w]);
        slots[2 * (w - 1)] = static_cast<int>(v >> 8);
        slots[2 * (w - 1) + 1] = static_cast<int>(v & 0xFF);
    }
    for (int s : slots)
        if (s >= squadSize)
            return false;
    for (int p = 0; p < kPositions; ++p)
        out[p] = slots[p];
    return true;
}

void _MPM3Struct_SubInfo::Encode(uint8_t out[kBytes]) const {
    for (int w = 0; w < kWords; ++w) {
        const uint16_t v = static_cast<uint16_t>(words[w]);
        out[2 * w] = static_cast<uint8_t>(v >> 8);
        out[2 * w + 1] = static_cast<uint8_t>(v & 0xFF);
    }
}

// Bytes beyond the first 32 are ignored.
bool _MPM3Struct_SubInfo::Read(const uint8_t* bytes, size_t size) {
    if (!bytes || size < kBytes)
        return false;
    for (int w = 0; w < kWords; ++w)
        words[w] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * w] << 8 | bytes[2 * w + 1]));
    return true;
}
