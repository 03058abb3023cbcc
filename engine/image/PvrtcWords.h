// Internals shared by the PVRTC decoder and encoder: the word grid of a level with its Morton order, the
// widened colours of a word, the modulation weights and the walk over every pixel with its two colours.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace PvrtcWords {

constexpr int kPunchThrough = 16; // flag beside the weight in a modulation map entry

inline bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// The picture a level's words cover: its padded size and its word grid.
struct Grid {
    bool twoBit;
    int blockW;   // 8 or 4 pixels
    int paddedW;  // at least two blocks each way
    int paddedH;
    int wordsX;
    int wordsY;
    std::vector<uint32_t> offsetX; // Morton index parts, OR-ed for a word's index
    std::vector<uint32_t> offsetY;

    Grid(int width, int height, bool two)
        : twoBit(two), blockW(two ? 8 : 4), paddedW(std::max(width, blockW * 2)), paddedH(std::max(height, 8)),
          wordsX(paddedW / blockW), wordsY(paddedH / 4), offsetX(wordsX), offsetY(wordsY) {
        int common = std::min(wordsX, wordsY);
        for (int i = 0; i < std::max(wordsX, wordsY); ++i) {
            uint32_t low = 0;
            for (int bit = 0; (1 << bit) < common; ++bit)
                low |= ((static_cast<uint32_t>(i) >> bit) & 1u) << (2 * bit);
            uint32_t high = static_cast<uint32_t>(i / common) * static_cast<uint32_t>(common) * common;
            if (i < wordsX)
                offsetX[i] = (low << 1) | (wordsX > wordsY ? high : 0);
            if (i < wordsY)
                offsetY[i] = low | (wordsY > wordsX ? high : 0);
        }
    }
    size_t Bytes() const { return static_cast<size_t>(wordsX) * wordsY * 8; }
    size_t WordIndex(int x, int y) const { return offsetX[x] | offsetY[y]; }
};

// A word's two colours widened to 5-bit red, green, blue and 4-bit alpha, in that order.
struct Colours {
    int a[4];
    int b[4];
};

inline int Widen4(int v) { return (v << 1) | (v >> 3); }
inline int Widen3(int v) { return (v << 2) | (v >> 1); }

inline Colours Unpack(uint32_t colour) {
    Colours c;
    uint32_t a = colour & 0xFFFF; // bit 0 is the mode
    if (a & 0x8000) {
        c.a[0] = (a >> 10) & 31;
        c.a[1] = (a >> 5) & 31;
        c.a[2] = Widen4((a >> 1) & 15);
        c.a[3] = 15;
    } else {
        c.a[0] = Widen4((a >> 8) & 15);
        c.a[1] = Widen4((a >> 4) & 15);
        c.a[2] = Widen3((a >> 1) & 7);
        c.a[3] = ((a >> 12) & 7) << 1;
    }
    uint32_t b = colour >> 16;
    if (b & 0x8000) {
        c.b[0] = (b >> 10) & 31;
        c.b[1] = (b >> 5) & 31;
        c.b[2] = b & 31;
        c.b[3] = 15;
    } else {
        c.b[0] = Widen4((b >> 8) & 15);
        c.b[1] = Widen4((b >> 4) & 15);
        c.b[2] = Widen4(b & 15);
        c.b[3] = ((b >> 12) & 7) << 1;
    }
    return c;
}

inline uint32_t ReadU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
inline void WriteU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// Calls visit(x, y, a, b) for every pixel of the padded picture inside width x height, with the 8-bit
// RGBA colours of images A and B there. Pixels are visited region by region: the pixels between the
// centres of four neighbouring words.
template <typename Visit>
void ForEachPixel(const Grid& g, const std::vector<Colours>& colours, int width, int height, Visit visit) {
    const int bw = g.blockW;
    const int half = bw / 2;
    const int shiftX = g.twoBit ? 3 : 2; // log2 of the block width: the weights' scale
    for (int wy = 0; wy < g.wordsY; ++wy) {
        int wy1 = wy + 1 == g.wordsY ? 0 : wy + 1;
        for (int wx = 0; wx < g.wordsX; ++wx) {
            int wx1 = wx + 1 == g.wordsX ? 0 : wx + 1;
            const Colours& c00 = colours[static_cast<size_t>(wy) * g.wordsX + wx];
            const Colours& c10 = colours[static_cast<size_t>(wy) * g.wordsX + wx1];
            const Colours& c01 = colours[static_cast<size_t>(wy1) * g.wordsX + wx];
            const Colours& c11 = colours[static_cast<size_t>(wy1) * g.wordsX + wx1];
            for (int yr = 0; yr < 4; ++yr) {
                int y = wy * 4 + 2 + yr;
                if (y >= g.paddedH)
                    y -= g.paddedH;
                if (y >= height)
                    continue;
                for (int xr = 0; xr < bw; ++xr) {
                    int x = wx * bw + half + xr;
                    if (x >= g.paddedW)
                        x -= g.paddedW;
                    if (x >= width)
                        continue;
                    int a[4], b[4];
                    for (int k = 0; k < 4; ++k) {
                        int top = (c00.a[k] * (bw - xr) + c10.a[k] * xr);
                        int bottom = (c01.a[k] * (bw - xr) + c11.a[k] * xr);
                        a[k] = top * (4 - yr) + bottom * yr;
                        top = (c00.b[k] * (bw - xr) + c10.b[k] * xr);
                        bottom = (c01.b[k] * (bw - xr) + c11.b[k] * xr);
                        b[k] = top * (4 - yr) + bottom * yr;
                    }
                    // The sums carry 2 + shiftX fraction bits over 5-bit colour and 4-bit alpha;
                    // widen to 8 bits by repeating the top bits.
                    for (int k = 0; k < 3; ++k) {
                        a[k] = (a[k] >> (shiftX - 1)) + (a[k] >> (shiftX + 4));
                        b[k] = (b[k] >> (shiftX - 1)) + (b[k] >> (shiftX + 4));
                    }
                    a[3] = (a[3] >> (shiftX - 2)) + (a[3] >> (shiftX + 2));
                    b[3] = (b[3] >> (shiftX - 2)) + (b[3] >> (shiftX + 2));
                    visit(x, y, a, b);
                }
            }
        }
    }
}

// Weights of the two-bit modulation values: punch-through mode, and the 4 bpp standard mode.
constexpr uint8_t kPunchWeights[4] = {0, 4, 4 | kPunchThrough, 8};
constexpr uint8_t kStandardWeights[4] = {0, 3, 5, 8};

} // namespace PvrtcWords
