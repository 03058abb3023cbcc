// PVRTC decoding over the word layout written out in Pvrtc.h: the modulation weights of the whole
// level first, then the colours region by region.
#include "engine/image/Pvrtc.h"

#include "engine/image/PvrtcWords.h"

#include <algorithm>
#include <vector>

namespace {

// The modulation weight of every pixel of the padded picture, kPunchThrough marking alpha 0.
std::vector<uint8_t> ModulationMap(const PvrtcWords::Grid& g, const std::vector<uint32_t>& modulation,
                                   const std::vector<uint32_t>& colourWords) {
    // Works in two passes: the first sets every pixel whose weight a word stores, the second fills
    // the gaps at 2 bpp from those results. Merging them would read neighbours in words not yet
    // visited.
    std::vector<uint8_t> map(static_cast<size_t>(g.paddedW) * g.paddedH);
    const int bw = g.blockW;
    for (int wy = 0; wy < g.wordsY; ++wy) {
        for (int wx = 0; wx < g.wordsX; ++wx) {
            size_t w = static_cast<size_t>(wy) * g.wordsX + wx;
            uint32_t bits = modulation[w];
            bool mode = colourWords[w] & 1;
            uint8_t* block = map.data() + static_cast<size_t>(wy) * 4 * g.paddedW + wx * bw;
            for (int py = 0; py < 4; ++py) {
                uint8_t* row = block + static_cast<size_t>(py) * g.paddedW;
                for (int px = 0; px < bw; ++px) {
                    if (!g.twoBit) {
                        // Pixel (1, 2) of a block is number 9, so its value sits in bits 18 and
                        // 19.
                        int v = (bits >> (2 * (py * 4 + px))) & 3;
                        row[px] = mode ? PvrtcWords::kPunchWeights[v] : PvrtcWords::kStandardWeights[v];
                    } else if (!mode) {
                        row[px] = (bits >> (py * 8 + px)) & 1 ? 8 : 0;
                    } else if (((px + py) & 1) == 0) {
                        int v;
                        // Bit 0 is the fill selector, which leaves this pixel bit 1 alone; it
                        // picks the first or last weight.
                        if (px == 0 && py == 0)
                            v = (bits >> 1) & 1 ? 3 : 0;
                        else if (px == 4 && py == 2 && (bits & 1))
                            v = (bits >> 21) & 1 ? 3 : 0;
                        else
                            v = (bits >> (8 * py + 2 * (px >> 1))) & 3;
                        row[px] = PvrtcWords::kPunchWeights[v];
                    }
                }
            }
        }
    }
    if (!g.twoBit)
        return map;
    // The pixels a punch-through 2 bpp word does not store, from their stored neighbours (wrapping).
    auto weight = [&](int x, int y) {
        // Adding the width first keeps the remainder from going negative when x is -1.
        x = (x + g.paddedW) % g.paddedW;
        y = (y + g.paddedH) % g.paddedH;
        // The mask strips the punch-through mark, so that only the weight enters a mean.
        return map[static_cast<size_t>(y) * g.paddedW + x] & 15;
    };
    for (int wy = 0; wy < g.wordsY; ++wy) {
        for (int wx = 0; wx < g.wordsX; ++wx) {
            size_t w = static_cast<size_t>(wy) * g.wordsX + wx;
            if (!(colourWords[w] & 1))
                continue;
            uint32_t bits = modulation[w];
            for (int py = 0; py < 4; ++py) {
                // Starts at 1 on even rows and at 0 on odd ones, the pixels whose x + y is odd.
                // Their four neighbours all have an even sum, also across word borders and the
                // wrap, and this pass never writes those; filling in place is therefore
                // independent of the order of words.
                for (int px = (py & 1) ^ 1; px < 8; px += 2) {
                    int x = wx * 8 + px;
                    int y = wy * 4 + py;
                    int value;
                    if (!(bits & 1))
                        value = (weight(x - 1, y) + weight(x + 1, y) + weight(x, y - 1) + weight(x, y + 1) + 2) / 4;
                    else if ((bits >> 20) & 1)
                        value = (weight(x, y - 1) + weight(x, y + 1) + 1) / 2;
                    else
                        value = (weight(x - 1, y) + weight(x + 1, y) + 1) / 2;
                    map[static_cast<size_t>(y) * g.paddedW + x] = static_cast<uint8_t>(value);
                }
            }
        }
    }
    return map;
}

} // namespace

size_t PvrtcLevelSize(int width, int height, bool twoBit) {
    if (width <= 0 || height <= 0)
        return 0;
    // Small levels are charged at the padded size: 4 x 4 takes 32 bytes at either depth.
    size_t w = static_cast<size_t>(std::max(width, twoBit ? 16 : 8));
    size_t h = static_cast<size_t>(std::max(height, 8));
    return w * h / (twoBit ? 4 : 2);
}

bool PVRTCDecompress(const void* compressed, size_t size, int do2bitMode, int width, int height, uint8_t* rgbaOut) {
    if (!compressed || !rgbaOut || !PvrtcWords::IsPowerOfTwo(width) || !PvrtcWords::IsPowerOfTwo(height))
        return false;
    PvrtcWords::Grid g(width, height, do2bitMode != 0);
    // Checked ahead of the loop below, which reads every word of the padded grid, even for a
    // smaller picture.
    if (size < g.Bytes())
        return false;
    const uint8_t* data = static_cast<const uint8_t*>(compressed);
    size_t count = static_cast<size_t>(g.wordsX) * g.wordsY;
    std::vector<uint32_t> modulation(count), colourWords(count);
    std::vector<PvrtcWords::Colours> colours(count);
    for (int wy = 0; wy < g.wordsY; ++wy) {
        for (int wx = 0; wx < g.wordsX; ++wx) {
            // The data keeps words in Morton order; the three arrays are filled row by row, so
            // later code indexes them by wy * wordsX + wx.
            const uint8_t* word = data + g.WordIndex(wx, wy) * 8;
            size_t w = static_cast<size_t>(wy) * g.wordsX + wx;
            modulation[w] = PvrtcWords::ReadU32(word);
            colourWords[w] = PvrtcWords::ReadU32(word + 4);
            colours[w] = PvrtcWords::Unpack(colourWords[w]);
        }
    }
    std::vector<uint8_t> map = ModulationMap(g, modulation, colourWords);
    PvrtcWords::ForEachPixel(g, colours, width, height, [&](int x, int y, PvrtcWords::Lanes a, PvrtcWords::Lanes b) {
        int m = map[static_cast<size_t>(y) * g.paddedW + x];
        PvrtcWords::Lanes w = static_cast<PvrtcWords::Lanes>(m & 15);
        // Blends all channels at once. For one channel, 100 and 200 with weight 3 make 500 + 600 =
        // 1100, and the shift divides by eight to give 137.
        PvrtcWords::Lanes c = PvrtcWords::ShiftLanes(a * (8 - w) + b * w, 3);
        // Output rows are width pixels long while the map's are paddedW, so the two offsets differ
        // for a level narrower than the padding.
        uint8_t* out = rgbaOut + (static_cast<size_t>(y) * width + x) * 4;
        out[0] = static_cast<uint8_t>(PvrtcWords::Lane(c, 0));
        out[1] = static_cast<uint8_t>(PvrtcWords::Lane(c, 1));
        out[2] = static_cast<uint8_t>(PvrtcWords::Lane(c, 2));
        // Punch-through clears alpha only; red, green and blue keep their blended values.
        out[3] = m & PvrtcWords::kPunchThrough ? 0 : static_cast<uint8_t>(PvrtcWords::Lane(c, 3));
    });
    return true;
}
