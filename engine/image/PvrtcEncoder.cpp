// The PVRTC encoder of the image tool: colours from block means and their spread, refined a few times by
// least squares against the picture, then each pixel's modulation chosen against the colours exactly as
// the decoder will interpolate them.
#include "engine/image/Pvrtc.h"

#include "engine/image/PvrtcWords.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kRefinements = 3;

int Quantise(float v, int levels) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 255.0f) * levels / 255)); }

// Colour A and colour B of a word, opaque when their alpha is above what a translucent colour reaches.
uint32_t PackColours(const float* a, const float* b) {
    uint32_t packedA;
    if (a[3] >= 247)
        packedA = 0x8000 | Quantise(a[0], 31) << 10 | Quantise(a[1], 31) << 5 | Quantise(a[2], 15) << 1;
    else
        packedA = Quantise(a[3], 7) << 12 | Quantise(a[0], 15) << 8 | Quantise(a[1], 15) << 4 | Quantise(a[2], 7) << 1;
    uint32_t packedB;
    if (b[3] >= 247)
        packedB = 0x8000 | Quantise(b[0], 31) << 10 | Quantise(b[1], 31) << 5 | Quantise(b[2], 31);
    else
        packedB = Quantise(b[3], 7) << 12 | Quantise(b[0], 15) << 8 | Quantise(b[1], 15) << 4 | Quantise(b[2], 15);
    return packedA | packedB << 16;
}

int Blend(int a, int b, int w) { return (a * (8 - w) + b * w) >> 3; }

// R, G, B and A side by side: each operation acts on every channel alone, rounding as it would on one, so
// the sums come out bit for bit as one channel at a time would give them, in a quarter of the steps.
typedef float Four __attribute__((vector_size(16)));

Four Load(const float* p) {
    Four v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
Four Widen(const uint8_t* p) {
    return Four{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), static_cast<float>(p[3])};
}

class Encoder {
public:
    Encoder(const uint8_t* rgba, int width, int height, bool twoBit)
        : m_grid(width, height, twoBit), m_count(static_cast<size_t>(m_grid.wordsX) * m_grid.wordsY),
          m_ends(m_count * 8), m_weight(static_cast<size_t>(m_grid.paddedW) * m_grid.paddedH),
          m_padded(m_weight.size() * 4), m_column(static_cast<size_t>(m_grid.paddedW) * 3),
          m_row(static_cast<size_t>(m_grid.paddedH) * 3), m_bilinear(static_cast<size_t>(m_grid.blockW) * 4 * 4) {
        // The padded picture repeats the level, so that wrapping neighbours stay alike.
        for (int y = 0; y < m_grid.paddedH; ++y) {
            for (int x = 0; x < m_grid.paddedW; ++x) {
                const uint8_t* from = rgba + (static_cast<size_t>(y % height) * width + x % width) * 4;
                std::copy(from, from + 4, &m_padded[(static_cast<size_t>(y) * m_grid.paddedW + x) * 4]);
            }
        }
        // The words around each column and row and the pixel's place between their centres, as the
        // decoder places them; the bilinear weights of each place.
        const int bw = m_grid.blockW;
        for (int x = 0; x < m_grid.paddedW; ++x) {
            int sx = x - bw / 2 + m_grid.paddedW, wx = sx / bw;
            m_column[x * 3] = wx % m_grid.wordsX;
            m_column[x * 3 + 1] = (wx + 1) % m_grid.wordsX;
            m_column[x * 3 + 2] = sx - wx * bw;
        }
        for (int y = 0; y < m_grid.paddedH; ++y) {
            int sy = y - 2 + m_grid.paddedH, wy = sy / 4;
            m_row[y * 3] = (wy % m_grid.wordsY) * m_grid.wordsX;
            m_row[y * 3 + 1] = ((wy + 1) % m_grid.wordsY) * m_grid.wordsX;
            m_row[y * 3 + 2] = sy - wy * 4;
        }
        for (int ry = 0; ry < 4; ++ry) {
            for (int rx = 0; rx < bw; ++rx) {
                float fx = static_cast<float>(rx) / bw, fy = static_cast<float>(ry) / 4;
                float* weights = &m_bilinear[static_cast<size_t>(ry * bw + rx) * 4];
                weights[0] = (1 - fx) * (1 - fy);
                weights[1] = fx * (1 - fy);
                weights[2] = (1 - fx) * fy;
                weights[3] = fx * fy;
            }
        }
    }

    void Encode(uint8_t* out) {
        StartColours();
        ChooseWeights();
        for (int i = 0; i < kRefinements; ++i) {
            Refine();
            ChooseWeights();
        }
        Write(out);
    }

private:
    // A pixel of the padded picture, 0 <= x < paddedW, 0 <= y < paddedH.
    const uint8_t* Pixel(int x, int y) const { return &m_padded[(static_cast<size_t>(y) * m_grid.paddedW + x) * 4]; }
    float* A(size_t w) { return &m_ends[w * 8]; }
    float* B(size_t w) { return &m_ends[w * 8 + 4]; }

    // The four words around pixel (x, y) of the padded picture and their bilinear weights.
    const float* Around(int x, int y, size_t words[4]) const {
        const int* column = &m_column[static_cast<size_t>(x) * 3];
        const int* row = &m_row[static_cast<size_t>(y) * 3];
        words[0] = static_cast<size_t>(row[0] + column[0]);
        words[1] = static_cast<size_t>(row[0] + column[1]);
        words[2] = static_cast<size_t>(row[1] + column[0]);
        words[3] = static_cast<size_t>(row[1] + column[1]);
        return &m_bilinear[static_cast<size_t>(row[2] * m_grid.blockW + column[2]) * 4];
    }

    // Colours A and B at a pixel: the four words' colours, summed in word order.
    void Interpolate(const size_t words[4], const float weights[4], Four& a, Four& b) const {
        const float* e0 = &m_ends[words[0] * 8];
        const float* e1 = &m_ends[words[1] * 8];
        const float* e2 = &m_ends[words[2] * 8];
        const float* e3 = &m_ends[words[3] * 8];
        a = Four{0, 0, 0, 0};
        a += weights[0] * Load(e0);
        a += weights[1] * Load(e1);
        a += weights[2] * Load(e2);
        a += weights[3] * Load(e3);
        b = Four{0, 0, 0, 0};
        b += weights[0] * Load(e0 + 4);
        b += weights[1] * Load(e1 + 4);
        b += weights[2] * Load(e2 + 4);
        b += weights[3] * Load(e3 + 4);
    }
    void Interpolate(int x, int y, Four& a, Four& b) const {
        size_t words[4];
        const float* weights = Around(x, y, words);
        Interpolate(words, weights, a, b);
    }

    // Each word: the mean of its block, and colours either side of it along the direction in which the
    // block's pixels spread most around the smooth picture the interpolated means make.
    void StartColours() {
        const int bw = m_grid.blockW;
        for (size_t w = 0; w < m_count; ++w) {
            int wx = static_cast<int>(w % m_grid.wordsX), wy = static_cast<int>(w / m_grid.wordsX);
            float* mean = A(w);
            for (int k = 0; k < 4; ++k)
                mean[k] = 0;
            for (int y = wy * 4; y < wy * 4 + 4; ++y) {
                for (int x = wx * bw; x < wx * bw + bw; ++x) {
                    const uint8_t* p = Pixel(x, y);
                    for (int k = 0; k < 4; ++k)
                        mean[k] += p[k] / static_cast<float>(bw * 4);
                }
            }
            for (int k = 0; k < 4; ++k)
                B(w)[k] = mean[k];
        }
        std::vector<float> spread(m_count * 8);
        for (size_t w = 0; w < m_count; ++w) {
            int wx = static_cast<int>(w % m_grid.wordsX), wy = static_cast<int>(w / m_grid.wordsX);
            float delta[32][4];
            float cov[4][4] = {};
            int n = 0;
            for (int y = wy * 4; y < wy * 4 + 4; ++y) {
                for (int x = wx * bw; x < wx * bw + bw; ++x, ++n) {
                    Four smooth, unused;
                    Interpolate(x, y, smooth, unused);
                    const uint8_t* p = Pixel(x, y);
                    for (int k = 0; k < 4; ++k)
                        delta[n][k] = p[k] - smooth[k];
                    for (int i = 0; i < 4; ++i) {
                        for (int j = 0; j < 4; ++j)
                            cov[i][j] += delta[n][i] * delta[n][j];
                    }
                }
            }
            float axis[4] = {1, 1, 1, 1};
            for (int iteration = 0; iteration < 8; ++iteration) {
                float next[4] = {};
                float length = 0;
                for (int i = 0; i < 4; ++i) {
                    for (int j = 0; j < 4; ++j)
                        next[i] += cov[i][j] * axis[j];
                    length += next[i] * next[i];
                }
                if (length < 1e-6f)
                    break;
                length = std::sqrt(length);
                for (int i = 0; i < 4; ++i)
                    axis[i] = next[i] / length;
            }
            float lowest = 0, highest = 0;
            for (int i = 0; i < n; ++i) {
                float t = delta[i][0] * axis[0] + delta[i][1] * axis[1] + delta[i][2] * axis[2] + delta[i][3] * axis[3];
                lowest = std::min(lowest, t);
                highest = std::max(highest, t);
            }
            for (int k = 0; k < 4; ++k) {
                spread[w * 8 + k] = std::clamp(A(w)[k] + lowest * axis[k], 0.0f, 255.0f);
                spread[w * 8 + 4 + k] = std::clamp(A(w)[k] + highest * axis[k], 0.0f, 255.0f);
            }
        }
        m_ends.swap(spread);
    }

    // Every pixel's weight in eighths: the one of its word's set nearest the pixel.
    void ChooseWeights() {
        const int candidates = m_grid.twoBit ? 2 : 4;
        const uint8_t twoBitWeights[2] = {PvrtcWords::kStandardWeights[0], PvrtcWords::kStandardWeights[3]};
        const uint8_t* weightSet = m_grid.twoBit ? twoBitWeights : PvrtcWords::kStandardWeights;
        uint8_t* chosen = m_weight.data();
        for (int y = 0; y < m_grid.paddedH; ++y) {
            for (int x = 0; x < m_grid.paddedW; ++x) {
                Four a, b;
                Interpolate(x, y, a, b);
                const Four p = Widen(Pixel(x, y));
                const Four span = b - a;
                float bestError = 1e30f;
                int best = 0;
                for (int v = 0; v < candidates; ++v) {
                    float m = weightSet[v] / 8.0f, e = 0;
                    const Four d = a + span * m - p;
                    const Four squares = d * d;
                    for (int k = 0; k < 4; ++k)
                        e += squares[k];
                    if (e < bestError) {
                        bestError = e;
                        best = weightSet[v];
                    }
                }
                *chosen++ = static_cast<uint8_t>(best);
            }
        }
    }

    // One pass over the words: each word's two colours by least squares over the pixels it reaches, the
    // other words' colours and every weight held.
    void Refine() {
        const int bw = m_grid.blockW;
        const int pw = m_grid.paddedW, ph = m_grid.paddedH;
        for (size_t w = 0; w < m_count; ++w) {
            int cx = static_cast<int>(w % m_grid.wordsX) * bw + bw / 2,
                cy = static_cast<int>(w / m_grid.wordsX) * 4 + 2;
            double saa = 0, sab = 0, sbb = 0, ra[4] = {}, rb[4] = {};
            float* ownA = A(w);
            float* ownB = B(w);
            const Four heldA = Load(ownA), heldB = Load(ownB);
            for (int y = cy - 3; y <= cy + 3; ++y) {
                const int py = y < 0 ? y + ph : y >= ph ? y - ph : y;
                for (int x = cx - bw + 1; x <= cx + bw - 1; ++x) {
                    const int px = x < 0 ? x + pw : x >= pw ? x - pw : x;
                    size_t words[4];
                    const float* weights = Around(px, py, words);
                    float own = 0;
                    for (int i = 0; i < 4; ++i)
                        own += words[i] == w ? weights[i] : 0;
                    if (own == 0)
                        continue;
                    float m = m_weight[static_cast<size_t>(py) * pw + px] / 8.0f;
                    float a = own * (1 - m), b = own * m;
                    Four ia, ib;
                    Interpolate(words, weights, ia, ib);
                    const Four others = ia * (1 - m) + ib * m - (a * heldA + b * heldB);
                    const Four r = Widen(Pixel(px, py)) - others;
                    const Four byA = a * r, byB = b * r;
                    for (int k = 0; k < 4; ++k) {
                        ra[k] += byA[k];
                        rb[k] += byB[k];
                    }
                    saa += a * a;
                    sab += a * b;
                    sbb += b * b;
                }
            }
            double det = saa * sbb - sab * sab;
            for (int k = 0; k < 4; ++k) {
                if (det > 1e-6 * (saa * sbb + 1e-12)) {
                    ownA[k] = static_cast<float>(std::clamp((sbb * ra[k] - sab * rb[k]) / det, 0.0, 255.0));
                    ownB[k] = static_cast<float>(std::clamp((saa * rb[k] - sab * ra[k]) / det, 0.0, 255.0));
                } else if (sbb < 1e-9 && saa > 1e-9) {
                    ownA[k] = static_cast<float>(std::clamp(ra[k] / saa, 0.0, 255.0));
                } else if (saa < 1e-9 && sbb > 1e-9) {
                    ownB[k] = static_cast<float>(std::clamp(rb[k] / sbb, 0.0, 255.0));
                }
            }
        }
    }

    // Quantises the colours, then picks each pixel's value (and, at 4 bpp, each word's mode) against the
    // colours exactly as the decoder interpolates them.
    void Write(uint8_t* out) {
        const int bw = m_grid.blockW;
        std::vector<uint32_t> colourWords(m_count);
        std::vector<PvrtcWords::Colours> colours(m_count);
        for (size_t w = 0; w < m_count; ++w) {
            colourWords[w] = PackColours(A(w), B(w));
            colours[w] = PvrtcWords::Unpack(colourWords[w]);
        }
        std::vector<uint8_t> best[2] = {std::vector<uint8_t>(m_weight.size()), std::vector<uint8_t>(m_weight.size())};
        std::vector<long long> error[2] = {std::vector<long long>(m_count), std::vector<long long>(m_count)};
        const int modes = m_grid.twoBit ? 1 : 2;
        PvrtcWords::ForEachPixel(
            m_grid, colours, m_grid.paddedW, m_grid.paddedH,
            [&](int x, int y, PvrtcWords::Lanes laneA, PvrtcWords::Lanes laneB) {
                const int a[4] = {PvrtcWords::Lane(laneA, 0), PvrtcWords::Lane(laneA, 1), PvrtcWords::Lane(laneA, 2),
                                  PvrtcWords::Lane(laneA, 3)};
                const int b[4] = {PvrtcWords::Lane(laneB, 0), PvrtcWords::Lane(laneB, 1), PvrtcWords::Lane(laneB, 2),
                                  PvrtcWords::Lane(laneB, 3)};
                const uint8_t* p = Pixel(x, y);
                size_t w = static_cast<size_t>(y / 4) * m_grid.wordsX + x / bw;
                for (int mode = 0; mode < modes; ++mode) {
                    long long bestError = LLONG_MAX;
                    int bestValue = 0;
                    for (int v = 0; v < 4; ++v) {
                        if (m_grid.twoBit && v != 0 && v != 3)
                            continue;
                        int weight = mode ? PvrtcWords::kPunchWeights[v] : PvrtcWords::kStandardWeights[v];
                        long long e = 0;
                        for (int k = 0; k < 4; ++k) {
                            int c = k == 3 && (weight & PvrtcWords::kPunchThrough) ? 0 : Blend(a[k], b[k], weight & 15);
                            e += static_cast<long long>(c - p[k]) * (c - p[k]);
                        }
                        if (e < bestError) {
                            bestError = e;
                            bestValue = v;
                        }
                    }
                    best[mode][static_cast<size_t>(y) * m_grid.paddedW + x] = static_cast<uint8_t>(bestValue);
                    error[mode][w] += bestError;
                }
            });
        for (size_t w = 0; w < m_count; ++w) {
            int wx = static_cast<int>(w % m_grid.wordsX), wy = static_cast<int>(w / m_grid.wordsX);
            int mode = modes == 2 && error[1][w] < error[0][w] ? 1 : 0;
            uint32_t bits = 0;
            for (int py = 0; py < 4; ++py) {
                for (int px = 0; px < bw; ++px) {
                    uint32_t v = best[mode][static_cast<size_t>(wy * 4 + py) * m_grid.paddedW + wx * bw + px];
                    if (m_grid.twoBit)
                        bits |= (v ? 1u : 0u) << (py * 8 + px);
                    else
                        bits |= v << (2 * (py * 4 + px));
                }
            }
            uint8_t* word = out + m_grid.WordIndex(wx, wy) * 8;
            PvrtcWords::WriteU32(word, bits);
            PvrtcWords::WriteU32(word + 4, colourWords[w] | static_cast<uint32_t>(mode));
        }
    }

    PvrtcWords::Grid m_grid;
    size_t m_count;
    std::vector<float> m_ends;     // per word: colour A then colour B, R G B A in 0..255
    std::vector<uint8_t> m_weight; // per padded pixel: modulation weight in eighths
    std::vector<uint8_t> m_padded; // the padded picture, RGBA
    std::vector<int> m_column;     // per padded column: left word, right word, place from the left centre
    std::vector<int> m_row;        // per padded row: upper and lower words' row starts, place from the upper
    std::vector<float> m_bilinear; // per place (row-major within a word's span): the four words' weights
};

} // namespace

bool PvrtcCompress(const uint8_t* rgba, int width, int height, bool twoBit, uint8_t* out) {
    if (!rgba || !out || !PvrtcWords::IsPowerOfTwo(width) || !PvrtcWords::IsPowerOfTwo(height))
        return false;
    Encoder(rgba, width, height, twoBit).Encode(out);
    return true;
}
