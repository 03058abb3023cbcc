// The menu layout and touch-region readers: bounds-checked little-endian parsing of outside bytes
// into the factory's fixed tables.
#include "menus/MenuFiles.h"

#include <cstring>

namespace MenuFiles {

namespace {

// Decodes two little-endian buffers into fixed-size tables. The byte helpers check nothing
// themselves, so the readers test the remaining length before each use. Layout points sit at fixed
// offsets, so a short buffer costs only its tail. Touch lists vary in length and are walked with
// one cursor, so each list's position depends on the counts before it.
int16_t S16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }

int32_t S32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

int16_t Scale(int16_t v, float scale) {
    float f = static_cast<float>(v) * scale;
    // Clamping comes before the cast because converting an out-of-range float to int16 is
    // undefined: 20000 at scale 2 becomes 32767.
    if (f > 32767.0f)
        f = 32767.0f;
    if (f < -32768.0f)
        f = -32768.0f;
    return static_cast<int16_t>(f);
}

} // namespace

void ClearTouch(TouchTable& table) {
    for (auto& slot : table.lists)
        for (TouchListRecord& rec : slot)
            rec = TouchListRecord{};
}

bool ReadLayout(const uint8_t* data, size_t size, float scaleX, float scaleY, LayoutPoint* out) {
    if (!data)
        size = 0;
    for (int i = 0; i < kLayoutEntries; ++i) {
        const size_t at = static_cast<size_t>(i) * 4;
        // A point needs all 4 bytes; one with only its x present becomes (0, 0).
        if (at + 4 <= size) {
            out[i].x = Scale(S16(data + at), scaleX);
            out[i].y = Scale(S16(data + at + 2), scaleY);
        } else {
            out[i] = LayoutPoint{};
        }
    }
    return size >= static_cast<size_t>(kLayoutBytes);
}

bool ReadTouch(const uint8_t* data, size_t size, TouchTable& table) {
    ClearTouch(table);
    if (!data)
        size = 0;
    size_t pos = 0;
    bool clean = true;
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        for (int list = 0; list < kTouchLists; ++list) {
            if (pos + 4 > size)
                return false;
            int32_t count = S32(data + pos);
            pos += 4;
            if (count <= 0) {
                // A negative count takes no box bytes, so the next count is read straight after
                // it, but the result becomes false.
                clean = clean && count == 0;
                continue;
            }
            TouchListRecord& rec = table.lists[slot][list];
            const int64_t stored = count > kTouchBoxes ? kTouchBoxes : count;
            clean = clean && count <= kTouchBoxes;
            int got = 0;
            for (; got < stored && pos + kTouchBoxBytes <= size; ++got, pos += kTouchBoxBytes) {
                const uint8_t* p = data + pos;
                rec.boxes[got] = TouchRegion{S16(p), S16(p + 2), S16(p + 4), S16(p + 6), S16(p + 8), S16(p + 10)};
            }
            // Set before the early return, so a cut-off list keeps the whole boxes already read.
            rec.count = got;
            if (got < stored)
                return false;
            // The boxes beyond the 80 a list holds are skipped.
            const uint64_t skip = static_cast<uint64_t>(count - stored) * kTouchBoxBytes;
            // A count of 100 skips 20 boxes, 240 bytes. Comparing with what remains, in 64 bits,
            // keeps a huge count from wrapping the cursor.
            if (skip > size - pos)
                return false;
            pos += static_cast<size_t>(skip);
        }
    }
    return clean;
}

} // namespace MenuFiles
