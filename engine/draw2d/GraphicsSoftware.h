// CGraphicsT<unsigned short, 16>: the 2-D context that draws into an in-memory R5G6B5 image, used to
// compose textures from paletted, 32-bit and R4G4B4A4 layers. Used by the texture builders.
#pragma once

#include "engine/draw2d/Blit.h"
#include "engine/draw2d/Graphics.h"

template <typename Pixel, int Bits> class CGraphicsT;

// Sources outside their image, palette numbers beyond the image's palettes and targets that are not
// 16 bits a pixel draw nothing. The textured-polygon path is not built: FillHLineT draws nothing.
template <> class CGraphicsT<unsigned short, 16> : public CGraphics {
public:
    // Opaque black, no target; m_blendColor 0.
    CGraphicsT();

    unsigned ToNativeColor(unsigned argb) override {
        return ((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x001F);
    }
    unsigned ToRGB24Color(unsigned c) override {
        return ((c & 0xF800) << 8) | (((c >> 5) & 0x3F) << 10) | ((c & 0x1F) << 3);
    }
    // Translated; written unchanged (a native colour) inside the clip rectangle.
    void SetPixel(int x, int y, unsigned value) override;
    void DrawRegion_NoClip_NoTranslat(CImage* image, int srcX, int srcY, int w, int h, int transform, int x, int y,
                                      unsigned param) override;
    void FillRect(int x, int y, int w, int h) override;
    void DrawArc(int cx, int cy, int ry, int rx) override;
    // Only opaque lines are drawn.
    void DrawLine_NoClip_NoTranslat(int x0, int y0, int x1, int y1) override;
    void DrawCircle(int cx, int cy, int r) override;
    void FillCircle(int cx, int cy, int r) override;

    uint8_t* GetPixelPointer(int x, int y) const;
    // The blitter the table picks: [opacity][colour key][source kind 0 paletted, 1 32-bit, 2 16-bit].
    BlitFn m_blitters[2][2][3];

private:
    bool Plot(int x, int y, uint16_t color);
    bool HasTarget() const;
};

using CGraphics16 = CGraphicsT<unsigned short, 16>;
