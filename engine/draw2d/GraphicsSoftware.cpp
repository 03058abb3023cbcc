// The software 2-D context: region blits by transform code and source format, fills, lines and
// circles into a 16-bit CMutableImage.
#include "engine/draw2d/GraphicsSoftware.h"

#include "engine/image/IndexedImage.h"
#include "engine/image/RgbImage.h"

#include <algorithm>

// Composes pictures in memory by writing 16-bit pixels straight into the image that m_pImage
// points to. Each public drawing method first asks HasTarget, then turns coordinates into a byte
// address with GetPixelPointer and hands the work to a blit, fill or line routine, or to Plot for
// single pixels. Region blits are picked from m_blitters by opacity, colour key and source kind,
// while circles and arcs share one midpoint walk. The target, the current colour and the clip are
// shared state, so they must be set before a drawing call.
CGraphicsT<unsigned short, 16>::CGraphicsT()
    : m_blitters{{{BlitD16S8P, BlitD16S32A, BlitD16S16}, {BlitD16S8PK, BlitD16S32A, BlitD16S16K}},
                 {{BlitD16S8PO, BlitD16S32AO, BlitD16S16O}, {BlitD16S8PKO, BlitD16S32AO, BlitD16S16KO}}} {
    m_color = 0xFF000000u;
    m_translateX = m_translateY = 0;
    m_keepColor = 0;
    m_pImage = nullptr;
    m_blendColor = 0;
}

// The width test comes before the division, so a zero width can't divide. The quotient is an
// integer: width 100 with pitch 200 gives 2 and passes, while pitch 300 gives 3 and fails.
bool CGraphicsT<unsigned short, 16>::HasTarget() const {
    return m_pImage && m_pImage->m_pPixels && m_pImage->m_width > 0 && m_pImage->m_pitch / m_pImage->m_width == 2;
}

// Tests no bounds and divides by the image width, so callers need HasTarget first and coordinates
// inside the image. With width 100 and pitch 200, pixel (5, 3) lies at byte 3 * 200 + 5 * 2 = 610.
uint8_t* CGraphicsT<unsigned short, 16>::GetPixelPointer(int x, int y) const {
    return m_pImage->m_pPixels + y * m_pImage->m_pitch + x * (m_pImage->m_pitch / m_pImage->m_width);
}

// Takes target coordinates with the translation already added. The right and bottom clip edges are
// exclusive, and the clip rectangle must itself lie inside the image.
bool CGraphicsT<unsigned short, 16>::Plot(int x, int y, uint16_t color) {
    if (x < m_clipX || x >= m_clipRight || y < m_clipY || y >= m_clipBottom)
        return false;
    uint8_t* p = GetPixelPointer(x, y);
    // Low byte first, written a byte at a time, so the stored order doesn't depend on the machine
    // and the address needs no alignment.
    p[0] = static_cast<uint8_t>(color);
    p[1] = static_cast<uint8_t>(color >> 8);
    return true;
}

void CGraphicsT<unsigned short, 16>::SetPixel(int x, int y, unsigned value) {
    if (HasTarget())
        Plot(x + m_translateX, y + m_translateY, static_cast<uint16_t>(value));
}

void CGraphicsT<unsigned short, 16>::DrawRegion_NoClip_NoTranslat(CImage* image, int srcX, int srcY, int w, int h,
                                                                  int transform, int x, int y, unsigned param) {
    // The transform check also guards the index into the eight-entry table below.
    if (!image || !HasTarget() || transform < 0 || transform > 7 || !image->m_pPixels)
        return;
    // The source must lie inside its image; a bad module rectangle reads nothing.
    if (srcX < 0 || srcY < 0 || w < 1 || h < 1 || srcX + w > image->m_width || srcY + h > image->m_height)
        return;
    const int P = m_pImage->m_pitch;
    const int bpp = P / m_pImage->m_width;
    struct Start {
        int dx, dy, xStep, yStep;
    };
    // Each entry gives the target pixel that receives the region's first source pixel, then the
    // byte steps for the next source pixel and the next source row. The last four swap the axes.
    // For a 4 x 3 region, transform 5 starts at (2, 0), steps down a row per source pixel and left
    // a column per source row, which is a quarter turn clockwise into 3 x 4 pixels.
    const Start table[8] = {
        {0, 0, bpp, P},         {0, h - 1, bpp, -P},         {w - 1, 0, -bpp, P},         {w - 1, h - 1, -bpp, -P},
        {0, 0, P, bpp},         {h - 1, 0, P, -bpp},         {0, w - 1, -P, bpp},         {h - 1, w - 1, -P, -bpp},
    };
    const Start& s = table[transform];
    BlitParam p;
    p.width = static_cast<uint16_t>(w);
    p.height = static_cast<uint16_t>(h);
    // The pitch and both steps are narrowed to signed 16 bits, so rows of either image must be no
    // longer than 32767 bytes.
    p.srcPitch = static_cast<int16_t>(image->m_pitch);
    p.xStep = static_cast<int16_t>(s.xStep);
    p.yStep = static_cast<int16_t>(s.yStep);
    p.blendColor = m_blendColor;
    int opacity = 0, keyed = 0;
    // Index 1 of the opacity dimension stands for a colour that is not fully opaque; p.alpha is
    // filled in only then, as p.colorKey is only for keyed images.
    if ((m_color >> 24) != 255) {
        p.alpha = static_cast<uint8_t>(m_color >> 24);
        opacity = 1;
    }
    if (image->m_flags & CImage::kKeyInUse) {
        p.colorKey = static_cast<uint32_t>(image->m_key);
        keyed = 1;
    }
    uint8_t* dst = GetPixelPointer(x + s.dx, y + s.dy);
    if (image->m_kind == 0) {
        auto* indexed = dynamic_cast<CIndexedImage*>(image);
        unsigned palette = param & 0xFFFFFF;
        // The palette number is the low 24 bits of param, compared unsigned against the image's
        // count before it is used as an offset.
        if (!indexed || !indexed->m_pPalettes || palette >= static_cast<unsigned>(indexed->m_paletteCount))
            return;
        // Palettes lie one after another, 256 entries each, so palette 2 starts at entry 512.
        p.palette = indexed->m_pPalettes + palette * 256;
        const uint8_t* src = image->m_pPixels + srcX + srcY * image->m_pitch;
        if (indexed->m_pMask) {
            // The mask holds one byte a pixel in the same layout as the indices, so both use the
            // same offset. This blit is called directly and not picked by opacity or key.
            p.alphaPlane = indexed->m_pMask + srcX + srcY * image->m_pitch;
            BlitD16S8A(dst, src, &p);
        } else {
            m_blitters[opacity][keyed][0](dst, src, &p);
        }
    } else if (image->m_kind == 1 || image->m_kind == 2) {
        if (image->m_bitsPerPixel == 32) {
            // Both key columns of the table hold the same 32-bit blitter, so a colour key doesn't
            // change the choice here.
            m_blitters[opacity][keyed][1](dst, image->m_pPixels + srcX * 4 + srcY * image->m_pitch, &p);
        } else if (image->m_bitsPerPixel == 16) {
            const uint8_t* src = image->m_pPixels + srcX * 2 + srcY * image->m_pitch;
            if (image->m_bHasAlpha)
                BlitD16S16A(dst, src, &p);
            else
                m_blitters[opacity][keyed][2](dst, src, &p);
        }
    }
}

void CGraphicsT<unsigned short, 16>::FillRect(int x, int y, int w, int h) {
    if (!HasTarget() || !ClipFillRect(x, y, w, h))
        return;
    // A solid colour is converted once to the target format; any other goes on as ARGB because its
    // alpha is still needed.
    if ((m_color >> 24) == 255)
        FillRect16(GetPixelPointer(x, y), w, h, m_pImage->m_pitch, static_cast<uint16_t>(ToNativeColor(m_color)));
    else
        FillRectARGB16(GetPixelPointer(x, y), w, h, m_pImage->m_pitch, m_color);
}

// No clipping happens here, so both ends must already lie inside the image. The end is passed as
// an offset from the start, negative when the line runs left or up.
void CGraphicsT<unsigned short, 16>::DrawLine_NoClip_NoTranslat(int x0, int y0, int x1, int y1) {
    if (!HasTarget() || (m_color >> 24) != 255)
        return;
    DrawLine16(GetPixelPointer(x0, y0), x1 - x0, y1 - y0, m_pImage->m_pitch,
               static_cast<uint16_t>(ToNativeColor(m_color)));
}

namespace {

// The midpoint circle walk: visit(x, y, across) for x from 0 while y >= x; y starts at start and
// steps down with the decision that starts at 1 - radius; across starts at the horizontal radius
// and moves in with y.
template <typename Visit> void MidpointSteps(int start, int radius, int across, Visit visit) {
    // With start, radius and across all 3, the walk visits (0, 3), (1, 3) and (2, 2), then stops
    // because y has fallen below x.
    int x = 0, y = start, d = 1 - radius;
    while (y >= x) {
        visit(x, y, across);
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * x + 5 - 2 * y;
            --y;
            --across;
        }
        ++x;
    }
}

} // namespace

void CGraphicsT<unsigned short, 16>::DrawCircle(int cx, int cy, int r) {
    DrawArc(cx, cy, r, r);
}

void CGraphicsT<unsigned short, 16>::DrawArc(int cx, int cy, int ry, int rx) {
    if (!HasTarget() || ry < 0 || rx < 0)
        return;
    // Plot expects target coordinates, so the translation is added once here.
    cx += m_translateX;
    cy += m_translateY;
    // The conversion drops the alpha, so a translucent colour draws solid.
    const uint16_t c = static_cast<uint16_t>(ToNativeColor(m_color));
    MidpointSteps(ry, rx, rx, [&](int x, int y, int hx) {
        // One step gives eight mirrored points. The upper and lower ones use y and the side ones
        // hx, which stays rx - ry away from y, so unequal radii move the sides apart from the top
        // and bottom. Points that coincide at x = 0 just rewrite the same colour.
        const int pts[8][2] = {{cx + x, cy + y}, {cx - x, cy + y}, {cx + x, cy - y}, {cx - x, cy - y},
                               {cx + hx, cy + x}, {cx - hx, cy + x}, {cx + hx, cy - x}, {cx - hx, cy - x}};
        for (const auto& pt : pts)
            Plot(pt[0], pt[1], c);
    });
}

void CGraphicsT<unsigned short, 16>::FillCircle(int cx, int cy, int r) {
    if (!HasTarget() || r < 0)
        return;
    cx += m_translateX;
    cy += m_translateY;
    const uint16_t c = static_cast<uint16_t>(ToNativeColor(m_color));
    const int width = m_pImage->m_width, height = m_pImage->m_height;
    auto span = [&](int left, int right, int row) {
        if (row < 0 || row >= height)
            return;
        // Both ends are inclusive, hence the + 1 in the length: 5 to 7 is three pixels.
        left = std::max(left, 0);
        right = std::min(right, width - 1);
        if (left <= right)
            FillRect16(GetPixelPointer(left, row), right - left + 1, 1, m_pImage->m_pitch, c);
    };
    // Rows can be covered by more than one span, which doesn't show because the fill is solid.
    MidpointSteps(r, r, r, [&](int x, int y, int) {
        span(cx - x, cx + x, cy + y);
        span(cx - x, cx + x, cy - y);
        span(cx - y, cx + y, cy + x);
        span(cx - y, cx + y, cy - x);
    });
}
