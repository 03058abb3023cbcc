// The readers of the menu layout points ("MenuLayout_480_320.bin", "MenuLayout_480_360.bin") and of
// the touch-region file ("touch_320_480.db"), over bytes already in memory; the tools write the same forms.
#pragma once

#include "menus/TouchList.h"

#include <cstddef>
#include <cstdint>

namespace MenuFiles {

constexpr int kLayoutSlots = 137;
constexpr int kLayoutPoints = 10;
constexpr int kLayoutEntries = kLayoutSlots * kLayoutPoints; // 1370 {x, y} pairs
constexpr int kLayoutBytes = kLayoutEntries * 4;              // 5480
constexpr int kTouchSlots = 141;
constexpr int kTouchLists = 3;
constexpr int kTouchBoxes = 80;
constexpr int kTouchBoxBytes = 12;

struct LayoutPoint {
    int16_t x = 0, y = 0;
};

// One touch list as stored: its count (0 to 80) and the boxes.
struct TouchListRecord {
    int32_t count = 0;
    TouchRegion boxes[kTouchBoxes] = {};
};

struct TouchTable {
    TouchListRecord lists[kTouchSlots][kTouchLists];
};

// Reads the 1370 little-endian int16 pairs and stores each value times its scale, truncated toward
// zero to int16. A short buffer leaves the missing points at (0, 0) and returns false (the caller
// logs once); null data counts as empty.
bool ReadLayout(const uint8_t* data, size_t size, float scaleX, float scaleY, LayoutPoint* out);

// Empties every list.
void ClearTouch(TouchTable& table);

// Reads every slot's three lists in order into table (cleared first). A negative count is 0; a count
// above 80 keeps the first 80 boxes and skips the rest; a short file leaves the lists not reached (and
// the boxes not read) empty. Returns false when anything was corrected or missing (the caller logs one line).
bool ReadTouch(const uint8_t* data, size_t size, TouchTable& table);

} // namespace MenuFiles
