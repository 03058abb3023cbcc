// A 2-D context for tests that records what reaches the unclipped drawing operations.
// Used by the clipping, sprite and font tests.
#pragma once

#include "engine/draw2d/Graphics.h"

#include <algorithm>
#include <cstdint>
#include <vector>

struct DrawnRegion {
    CImage* image;
    int srcX, srcY, w, h, transform, x, y;
    unsigned param;
    bool operator==(const DrawnRegion&) const = default;
};

// Clip: a 1024x600 target unless a test sets another; the translation applies as in the base class.
class RecordingGraphics : public CGraphics {
public:
    RecordingGraphics() {
        m_clipRight = 1024;
        m_clipBottom = 600;
    }
    unsigned ToNativeColor(unsigned argb) override { return argb; }
    unsigned ToRGB24Color(unsigned c) override { return c; }
    void SetPixel(int, int, unsigned) override {}
    void DrawRegion_NoClip_NoTranslat(CImage* image, int srcX, int srcY, int w, int h, int transform, int x, int y,
                                      unsigned param) override {
        regions.push_back({image, srcX, srcY, w, h, transform, x, y, param});
        colors.push_back(m_color);
    }
    void FillRect(int x, int y, int w, int h) override { fills.push_back({nullptr, 0, 0, w, h, 0, x, y, 0}); }
    void DrawArc(int, int, int, int) override {}
    void DrawLine_NoClip_NoTranslat(int x0, int y0, int x1, int y1) override { lines.push_back({x0, y0, x1, y1}); }
    void DrawCircle(int cx, int cy, int r) override { circles.push_back({cx, cy, r, m_clipX, m_clipY, m_clipRight, m_clipBottom}); }
    void FillCircle(int, int, int) override {}

    std::vector<DrawnRegion> regions;
    std::vector<unsigned> colors;
    std::vector<DrawnRegion> fills;
    std::vector<std::vector<int>> lines;
    std::vector<std::vector<int>> circles;
};

// A recording context clipped as the game's screen is: clips are rectangles of the 1024x600 frame (the
// plain context's clips come from its image, which a recording has not).
class ScreenRecordingGraphics : public RecordingGraphics {
public:
    void SetClip(int x, int y, int w, int h) override {
        m_clipX = static_cast<int16_t>(std::clamp(x + m_translateX, 0, 1024));
        m_clipY = static_cast<int16_t>(std::clamp(y + m_translateY, 0, 600));
        m_clipRight = static_cast<int16_t>(std::clamp(x + w + m_translateX, 0, 1024));
        m_clipBottom = static_cast<int16_t>(std::clamp(y + h + m_translateY, 0, 600));
    }
    void ResetClip() override {
        m_clipX = m_clipY = 0;
        m_clipRight = 1024;
        m_clipBottom = 600;
    }
};
