// The picture census: pixel classes and the figures of a frame.
#include "tools/matchplay/Census.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>

namespace Census {

bool IsBlack(const uint8_t* p) { return p[0] < 16 && p[1] < 16 && p[2] < 16; }
bool IsGreen(const uint8_t* p) { return p[1] > p[0] + 20 && p[1] > p[2] + 20; }
bool IsSnow(const uint8_t* rgb) {
    const int hi = std::max({rgb[0], rgb[1], rgb[2]}), lo = std::min({rgb[0], rgb[1], rgb[2]});
    return lo >= 140 && hi - lo <= 48;
}

bool IsWhite(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
float Luminance(const uint8_t* p) { return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]; }

Figures Count(const std::vector<uint8_t>& rgba, int width, int height) {
    Figures f;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (width <= 0 || height <= 0 || rgba.size() < pixels * 4)
        return f;
    std::size_t green = 0, white = 0, black = 0;
    double top = 0;
    const int topRows = height / 10 > 0 ? height / 10 : 1;
    for (std::size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &rgba[i * 4];
        green += IsGreen(p) ? 1 : 0;
        white += IsWhite(p) ? 1 : 0;
        black += IsBlack(p) ? 1 : 0;
        if (i < static_cast<std::size_t>(topRows) * static_cast<std::size_t>(width))
            top += Luminance(p);
    }
    f.green = 100.0 * static_cast<double>(green) / static_cast<double>(pixels);
    f.white = 100.0 * static_cast<double>(white) / static_cast<double>(pixels);
    f.black = 100.0 * static_cast<double>(black) / static_cast<double>(pixels);
    f.top = top / (static_cast<double>(topRows) * width);
    return f;
}

bool NearColour(const uint8_t* p, const int* c) {
    return std::abs(p[0] - c[0]) <= 40 && std::abs(p[1] - c[1]) <= 40 && std::abs(p[2] - c[2]) <= 40;
}

void KitShares(const std::vector<uint8_t>& rgba, const int* kit0, const int* kit1, double share[2]) {
    // A pixel is near a kit when each of its channels is: a table per channel holds the two kits' bits
    // of each level, so that a pixel costs three look-ups and not six comparisons (the tool counts the
    // whole frame every frame of a census run, and in the sanitizer build each comparison's reads were
    // most of such a run's time).
    uint8_t near[3][256];
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            near[c][v] = static_cast<uint8_t>((std::abs(v - kit0[c]) <= 40 ? 1 : 0) | (std::abs(v - kit1[c]) <= 40 ? 2 : 0));
    // Pixels by the bits of the kits they are near: 1 the home kit's, 2 the away kit's, 3 both.
    size_t bits[4] = {0, 0, 0, 0};
    const size_t pixels = rgba.size() / 4;
    const uint8_t* p = rgba.data();
    for (size_t i = 0; i < pixels; ++i, p += 4)
        ++bits[near[0][p[0]] & near[1][p[1]] & near[2][p[2]]];
    const size_t hits[2] = {bits[1] + bits[3], bits[2] + bits[3]};
    for (int side = 0; side < 2; ++side)
        share[side] = pixels ? 100.0 * static_cast<double>(hits[side]) / static_cast<double>(pixels) : 0.0;
}

bool NearHue(const uint8_t* p, const int* c) {
    const int top = std::max({c[0], c[1], c[2]});
    if (top < 48)
        return NearColour(p, c);
    const int bright = std::max({p[0], p[1], p[2]});
    if (bright < 48)
        return false;
    for (int k = 0; k < 3; ++k)
        if (std::abs(p[k] * top / bright - c[k]) > 40)
            return false;
    return true;
}

Box Outline(float x, float top, float bottom) {
    const float half = (bottom - top) / 6;
    Box b;
    b.x0 = static_cast<int>(std::lround(x - half));
    b.x1 = static_cast<int>(std::lround(x + half));
    b.y0 = static_cast<int>(std::lround(top));
    b.y1 = static_cast<int>(std::lround(bottom));
    return b;
}

double ShareInBoxes(const std::vector<uint8_t>& rgba, int width, int height, const std::vector<Box>& boxes,
                    const int* colour) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return -1;
    std::vector<uint8_t> inside(static_cast<std::size_t>(width));
    std::size_t pixels = 0, hits = 0;
    for (int y = 0; y < height; ++y) {
        // The row's columns inside a box lie between the boxes' leftmost and rightmost columns on it: only
        // those are cleared and read (a row is a thousand pixels, a footballer a few dozen).
        int left = width, right = -1;
        for (const Box& b : boxes) {
            if (y < b.y0 || y > b.y1)
                continue;
            const int x0 = std::max(b.x0, 0), x1 = std::min(b.x1, width - 1);
            if (x0 > x1)
                continue;
            left = std::min(left, x0);
            right = std::max(right, x1);
        }
        if (left > right)
            continue;
        std::fill(inside.begin() + left, inside.begin() + right + 1, 0);
        for (const Box& b : boxes) {
            if (y < b.y0 || y > b.y1)
                continue;
            for (int x = std::max(b.x0, 0); x <= std::min(b.x1, width - 1); ++x)
                inside[static_cast<std::size_t>(x)] = 1;
        }
        const uint8_t* row = &rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4];
        for (int x = left; x <= right; ++x)
            if (inside[static_cast<std::size_t>(x)]) {
                ++pixels;
                hits += NearHue(row + static_cast<std::size_t>(x) * 4, colour) ? 1 : 0;
            }
    }
    return pixels ? 100.0 * static_cast<double>(hits) / static_cast<double>(pixels) : -1;
}

Crowd CountCrowd(const std::vector<uint8_t>& rgba, int width, int height, const int* kit0, const int* kit1) {
    Crowd c;
    if (width <= 0 || height <= 1 || rgba.size() < static_cast<std::size_t>(width) * height * 4)
        return c;
    const auto pitchRow = [&](int y) {
        int pitch = 0;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            pitch += IsGreen(p) || IsSnow(p) ? 1 : 0;
        }
        return 2 * pitch > width;
    };
    // The stands begin below whatever pale sky tops them and end where the pitch begins.
    int top = 0;
    while (top < height && pitchRow(top))
        ++top;
    if (top == height)
        return c;
    int rows = -1;
    for (int y = top + 1; y < height && rows < 0; ++y)
        if (pitchRow(y))
            rows = y;
    if (rows < 0)
        rows = height / 2 > top ? height / 2 : height;
    const std::size_t first = static_cast<std::size_t>(width) * static_cast<std::size_t>(top);
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(rows - top);
    auto seen = std::make_unique<std::bitset<65536>>();
    std::size_t hits[2] = {0, 0};
    for (std::size_t i = first; i < first + pixels; ++i) {
        const uint8_t* p = &rgba[i * 4];
        const bool near0 = NearColour(p, kit0), near1 = NearColour(p, kit1);
        hits[0] += near0 ? 1 : 0;
        hits[1] += near1 ? 1 : 0;
        if (near0 || near1)
            seen->set(static_cast<std::size_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3)));
    }
    for (int side = 0; side < 2; ++side)
        c.share[side] = 100.0 * static_cast<double>(hits[side]) / static_cast<double>(pixels);
    c.colours = static_cast<int>(seen->count());
    return c;
}

} // namespace Census
