// The picture census: pixel classes and the figures of a frame.
#include "tools/matchplay/Census.h"

#include <cstddef>

namespace Census {

bool IsBlack(const uint8_t* p) { return p[0] < 16 && p[1] < 16 && p[2] < 16; }
bool IsGreen(const uint8_t* p) { return p[1] > p[0] + 20 && p[1] > p[2] + 20; }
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

} // namespace Census
