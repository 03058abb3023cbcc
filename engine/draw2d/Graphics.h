// The abstract 2-D drawing context: target, clip rectangle, translation, colour, transform codes and
// the clipping every implementation shares. Used by menus, the HUD, sprites, fonts and the texture builders.
#pragma once

#include <cstdint>

class CImage;
class CMutableImage;

// Coordinates are integer pixels, origin top-left, y downward. Anchor flags: kHCenter 1 (tested
// before kRight 8), kVCenter 2 (tested before kBottom 0x20); 0 is top-left.
// Transform codes 0-7 turn into flag bits 1 mirror x, 2 mirror y, 4 exchange the axes.
class CGraphics {
public:
    static constexpr int kHCenter = 1;
    static constexpr int kVCenter = 2;
    static constexpr int kRight = 8;
    static constexpr int kBottom = 0x20;

    static constexpr int kFlipX = 1;
    static constexpr int kFlipY = 2;
    static constexpr int kSwapAxes = 4;

    CGraphics() = default;
    virtual ~CGraphics() = default;
    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;

    // The flag bits of a transform code; codes outside 0-7 give 0.
    static int TransformToFlag(int code);

    // Clip = (x, y, w, h) moved by the translation, its top-left raised to 0 and its far edges
    // lowered to the target's size.
    virtual void SetClip(int x, int y, int w, int h);
    // Clip = the whole target (empty without one).
    virtual void ResetClip();
    virtual unsigned ToNativeColor(unsigned argb) = 0;
    virtual unsigned ToRGB24Color(unsigned native) = 0;
    virtual void SetPixel(int x, int y, unsigned value) = 0;
    // Translates, clips (ClipRegion) and draws what remains.
    virtual void DrawRegion(CImage* image, int srcX, int srcY, int w, int h, int transform, int x, int y,
                            unsigned param);
    virtual void DrawRegionWithVertex(CImage*, int, int, int, int, int, int, int, unsigned, int*) {}
    // The whole image, moved by the anchor, through DrawRegion; nothing for a null image.
    virtual void DrawImage(CImage* image, int x, int y, int anchor);
    virtual void DrawRegion_NoClip_NoTranslat(CImage* image, int srcX, int srcY, int w, int h, int transform,
                                              int x, int y, unsigned param) = 0;
    virtual void FillRect(int x, int y, int w, int h) = 0;
    virtual void FillRoundRect(int, int, int, int) {}
    virtual void DrawArc(int cx, int cy, int ry, int rx) = 0;
    // Translates both end points, clips the segment (ClipLine) and draws what remains.
    virtual void DrawLine(int x0, int y0, int x1, int y1);
    virtual void DrawLine_NoClip_NoTranslat(int x0, int y0, int x1, int y1) = 0;
    virtual void DrawCircle(int cx, int cy, int r) = 0;
    virtual void FillCircle(int cx, int cy, int r) = 0;
    // One-pixel FillRect rows between the edges, then the three edges as lines.
    virtual void FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2);
    virtual void BeginDraw2D(int, int) {}
    virtual void EndDraw2D(bool) {}
    virtual void BeginScale(float, float, int, int) {}
    virtual void EndScale() {}
    virtual void EnableBatch(bool) {}
    // While on, the caller promises that the current transform neither scales nor turns what is drawn,
    // so that an image of scale 1 drawn by region at its own size puts each texel on one whole pixel:
    // the GL context then samples such draws with nearest filtering, which gives the same pixels as
    // the linear filter there for less work. Off again before any other draw.
    virtual void SetUnscaled(bool) {}
    virtual void BeginDraw3D() {}
    virtual void EndDraw3D() {}

    // Target of the software path: clip reset to it, translation (0, 0).
    void SetImage(CMutableImage* image);
    // Four lines; the right edge runs one pixel further down than the others.
    void DrawRect(int x, int y, int w, int h);
    // Four edges and four corner circles, each limited to its (r+1)x(r+1) box; the clip is restored.
    void DrawRoundRect(int x, int y, int w, int h, int r, int r2);

    // Clips a region whose destination (x, y) is already translated against the clip rectangle,
    // adjusting the source rectangle by the transform. False when nothing remains.
    bool ClipRegion(int& srcX, int& srcY, int& w, int& h, int transform, int& x, int& y) const;
    // Cohen-Sutherland against the inclusive area [clipX, clipRight-1] x [clipY, clipBottom-1].
    bool ClipLine(int& x0, int& y0, int& x1, int& y1) const;
    // Translates a fill rectangle and cuts it to the clip rectangle; false when nothing remains.
    bool ClipFillRect(int& x, int& y, int& w, int& h) const;
    // Moves (x, y) by the anchor flags for a box of width x height (halves by arithmetic shift).
    static void Anchor(int& x, int& y, int anchor, int width, int height);

    int16_t m_clipX = 0;
    int16_t m_clipY = 0;
    int16_t m_clipRight = 0;
    int16_t m_clipBottom = 0;
    int16_t m_translateX = 0;
    int16_t m_translateY = 0;
    uint32_t m_color = 0xFF000000u;      // 0xAARRGGBB
    CMutableImage* m_pImage = nullptr;   // not owned; null on the OpenGL path
    uint32_t m_blendColor = 0;           // sixteenths per channel: byte 0 red, 1 green, 2 blue
    uint8_t m_keepColor = 0;
};
