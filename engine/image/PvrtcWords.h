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
    int blockW;  // 8 or 4 pixels
    int paddedW; // at least two blocks each way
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

// Four channels side by side in one 64-bit value, 16 bits each (R, G, B, A from the low end), so that the
// interpolation works on all four at once. No sum the decoder forms exceeds 16 bits in any lane.
using Lanes = uint64_t;
inline Lanes MakeLanes(int r, int g, int b, int a) {
    return static_cast<Lanes>(r) | static_cast<Lanes>(g) << 16 | static_cast<Lanes>(b) << 32 |
           static_cast<Lanes>(a) << 48;
}
inline int Lane(Lanes v, int k) { return static_cast<int>((v >> (16 * k)) & 0xFFFF); }
// Each lane shifted right by shift, with the bits that slid in from the lane above cleared.
inline Lanes ShiftLanes(Lanes v, int shift) {
    const Lanes mask = (0xFFFFull >> shift) * 0x0001000100010001ull;
    return (v >> shift) & mask;
}

// A word's two colours widened to 5-bit red, green, blue and 4-bit alpha.
struct Colours {
    Lanes a;
    Lanes b;
};

inline int Widen4(int v) { return (v << 1) | (v >> 3); }
inline int Widen3(int v) { return (v << 2) | (v >> 1); }

inline Colours Unpack(uint32_t colour) {
    Colours c;
    uint32_t a = colour & 0xFFFF; // bit 0 is the mode
    if (a & 0x8000)
        c.a = MakeLanes((a >> 10) & 31, (a >> 5) & 31, Widen4((a >> 1) & 15), 15);
    else
        c.a = MakeLanes(Widen4((a >> 8) & 15), Widen4((a >> 4) & 15), Widen3((a >> 1) & 7), ((a >> 12) & 7) << 1);
    uint32_t b = colour >> 16;
    if (b & 0x8000)
        c.b = MakeLanes((b >> 10) & 31, (b >> 5) & 31, b & 31, 15);
    else
        c.b = MakeLanes(Widen4((b >> 8) & 15), Widen4((b >> 4) & 15), Widen4(b & 15), ((b >> 12) & 7) << 1);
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
// colours of images A and B there as lanes. Pixels are visited region by region: the pixels between the
// centres of four neighbouring words, which share those four words' colours.
template <typename Visit>
void ForEachPixel(const Grid& g, const std::vector<Colours>& colours, int width, int height, Visit visit) {
    const int bw = g.blockW;
    const int half = bw / 2;
    const int shiftX = g.twoBit ? 3 : 2; // log2 of the block width: the weights' scale
    const Lanes rgb = 0x0000FFFFFFFFFFFFull, alpha = 0xFFFF000000000000ull;
    Lanes topA[8], bottomA[8], topB[8], bottomB[8];
    for (int wy = 0; wy < g.wordsY; ++wy) {
        int wy1 = wy + 1 == g.wordsY ? 0 : wy + 1;
        for (int wx = 0; wx < g.wordsX; ++wx) {
            int wx1 = wx + 1 == g.wordsX ? 0 : wx + 1;
            const Colours& c00 = colours[static_cast<size_t>(wy) * g.wordsX + wx];
            const Colours& c10 = colours[static_cast<size_t>(wy) * g.wordsX + wx1];
            const Colours& c01 = colours[static_cast<size_t>(wy1) * g.wordsX + wx];
            const Colours& c11 = colours[static_cast<size_t>(wy1) * g.wordsX + wx1];
            for (int xr = 0; xr < bw; ++xr) {
                topA[xr] = c00.a * static_cast<Lanes>(bw - xr) + c10.a * static_cast<Lanes>(xr);
                bottomA[xr] = c01.a * static_cast<Lanes>(bw - xr) + c11.a * static_cast<Lanes>(xr);
                topB[xr] = c00.b * static_cast<Lanes>(bw - xr) + c10.b * static_cast<Lanes>(xr);
                bottomB[xr] = c01.b * static_cast<Lanes>(bw - xr) + c11.b * static_cast<Lanes>(xr);
            }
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
                    Lanes a = topA[xr] * static_cast<Lanes>(4 - yr) + bottomA[xr] * static_cast<Lanes>(yr);
                    Lanes b = topB[xr] * static_cast<Lanes>(4 - yr) + bottomB[xr] * static_cast<Lanes>(yr);
                    // The sums carry 2 + shiftX fraction bits over 5-bit colour and 4-bit alpha; widen to
                    // 8 bits by repeating the top bits.
                    a = ((ShiftLanes(a, shiftX - 1) + ShiftLanes(a, shiftX + 4)) & rgb) |
                        ((ShiftLanes(a, shiftX - 2) + ShiftLanes(a, shiftX + 2)) & alpha);
                    b = ((ShiftLanes(b, shiftX - 1) + ShiftLanes(b, shiftX + 4)) & rgb) |
                        ((ShiftLanes(b, shiftX - 2) + ShiftLanes(b, shiftX + 2)) & alpha);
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
