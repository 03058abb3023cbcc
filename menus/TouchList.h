// The touch regions of a screen as the menu factory keeps them: a count and that many boxes, each
// x, y, width, height, the box's kind (0 item ... 9 stepped item) and its value (the region's id).
#pragma once

#include <cstdint>

struct TouchRegion {
    int16_t x, y, width, height, kind, id;
};

// A view of one list: count boxes from regions (null when empty).
struct TouchList {
    int count = 0;
    const TouchRegion* regions = nullptr;
};
