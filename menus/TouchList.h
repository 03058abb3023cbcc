// The touch regions of a screen as the menu factory keeps them: a count and that many regions,
// each x, y, width, height, a value the game does not use, and the region's id.
#pragma once

#include <cstdint>

struct TouchRegion {
    int16_t x, y, width, height, unused, id;
};

struct TouchList {
    int count = 0;
    const TouchRegion* regions = nullptr;
};
