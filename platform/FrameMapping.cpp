// Letterboxing of the game frame inside the window and the inverse mapping of pointers.
#include "platform/FrameMapping.h"

#include <algorithm>

namespace FrameMapping {

// Fit fills the window in one dimension and centres the frame in the other; WindowToFrame takes
// that offset and scale back out for a pointer.
FrameRect Fit(int winW, int winH) {
    if (winW <= 0 || winH <= 0)
        return {0, 0, 0, 0};
    // Compare aspects in integers: winW/winH against 1024/600.
    FrameRect r;
    // A 1280x800 window compares 768000 with 819200, so the width is filled: 1280x750, with y at
    // 25.
    if (static_cast<long long>(winW) * kFrameHeight > static_cast<long long>(winH) * kFrameWidth) {
        r.h = winH;
        r.w = static_cast<int>(static_cast<long long>(winH) * kFrameWidth / kFrameHeight);
    } else {
        r.w = winW;
        r.h = static_cast<int>(static_cast<long long>(winW) * kFrameHeight / kFrameWidth);
    }
    r.x = (winW - r.w) / 2;
    r.y = (winH - r.h) / 2;
    return r;
}

void WindowToFrame(int winW, int winH, float wx, float wy, int* fx, int* fy) {
    FrameRect r = Fit(winW, winH);
    float x = 0.0f, y = 0.0f;
    // An empty rectangle would mean dividing by zero; the point then stays at 0, 0.
    if (r.w > 0 && r.h > 0) {
        x = (wx - static_cast<float>(r.x)) * kFrameWidth / static_cast<float>(r.w);
        y = (wy - static_cast<float>(r.y)) * kFrameHeight / static_cast<float>(r.h);
    }
    *fx = std::clamp(static_cast<int>(x), 0, kFrameWidth - 1);
    *fy = std::clamp(static_cast<int>(y), 0, kFrameHeight - 1);
}

} // namespace FrameMapping
