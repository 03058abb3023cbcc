// Where the 1024x600 game frame sits in a window of any size: scaled, aspect kept, black bars.
// Used by the present pass to draw the frame and by the event pump to map pointers back into it.
#pragma once

struct FrameRect {
    int x, y, w, h; // in window pixels, origin top-left
};

namespace FrameMapping {

constexpr int kFrameWidth = 1024;
constexpr int kFrameHeight = 600;

// The largest rectangle of the frame's aspect centred in a window of winW x winH.
FrameRect Fit(int winW, int winH);

// Maps a window pixel into frame pixels, clamped to 0..1023 and 0..599 (a point on a black bar
// lands on the nearest edge).
void WindowToFrame(int winW, int winH, float wx, float wy, int* fx, int* fy);

} // namespace FrameMapping
