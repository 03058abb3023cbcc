// The base 2-D context: clip rectangle, translation, region and line clipping, anchors and the
// operations built from the primitives. Shared by the OpenGL context and the software rasteriser.
#include "engine/draw2d/Graphics.h"

#include "engine/image/RgbImage.h"

#include <algorithm>
#include <cstdint>

// A code outside 0-7 gives the same answer as code 0. Code 2, for example, gives 1, which is
// mirror x alone.
int CGraphics::TransformToFlag(int code) {
    static const int flag[8] = {0, 2, 1, 3, 6, 4, 7, 5};
    return code >= 0 && code < 8 ? flag[code] : 0;
}

// The image has to be stored before ResetClip runs, because the base ResetClip takes the far edges
// from m_pImage.
void CGraphics::SetImage(CMutableImage* image) {
    m_pImage = image;
    ResetClip();
    m_translateX = 0;
    m_translateY = 0;
}

void CGraphics::ResetClip() {
    m_clipX = 0;
    m_clipY = 0;
    m_clipRight = static_cast<int16_t>(m_pImage ? m_pImage->m_width : 0);
    m_clipBottom = static_cast<int16_t>(m_pImage ? m_pImage->m_height : 0);
}

// Replaces the previous clip instead of intersecting with it, and stores the result in target
// coordinates. With a translation of 10 and a target 240 wide, x -20 and w 50 give a left edge of
// -10, raised to 0, and a right edge of 40. A rectangle wholly off the target ends with a far edge
// at or before its near edge, which the clip tests treat as empty.
void CGraphics::SetClip(int x, int y, int w, int h) {
    int left = x + m_translateX;
    int top = y + m_translateY;
    int right = x + w + m_translateX;
    int bottom = y + h + m_translateY;
    int width = m_pImage ? m_pImage->m_width : 0;
    int height = m_pImage ? m_pImage->m_height : 0;
    m_clipX = static_cast<int16_t>(std::max(left, 0));
    m_clipY = static_cast<int16_t>(std::max(top, 0));
    m_clipRight = static_cast<int16_t>(std::min(right, width));
    m_clipBottom = static_cast<int16_t>(std::min(bottom, height));
}

// What is cut off on screen must also leave the source, and the source origin moves only when the
// cut removes the side that shows it. With mirror x, a right edge of 100, x 90 and w 20, the
// overhang of 10 leaves w at 10 and moves srcX by 10, because the source's left columns are drawn
// on the right. The arguments may have changed even when the result is false.
bool CGraphics::ClipRegion(int& srcX, int& srcY, int& w, int& h, int transform, int& x, int& y) const {
    // TransformToFlag would turn a bad code into 0, and the region would then be clipped as if
    // untransformed.
    if (transform < 0 || transform > 7)
        return false;
    const int f = TransformToFlag(transform);
    const int L = m_clipX, T = m_clipY, R = m_clipRight, B = m_clipBottom;
    if (!(f & kSwapAxes)) {
        int overhang = x + w - R;
        if (x < L) {
            int d = L - x;
            w -= d;
            if (!(f & kFlipX))
                srcX += d;
            x = L;
        }
        if (overhang > 0) {
            w -= overhang;
            if (f & kFlipX)
                srcX += overhang;
        }
        if (y < T) {
            int d = T - y;
            h -= d;
            if (!(f & kFlipY))
                srcY += d;
            y = T;
        }
        // The cut at the top keeps y + h unchanged, so the bottom overhang comes out the same
        // before or after it.
        int below = y + h - B;
        if (below > 0) {
            h -= below;
            if (f & kFlipY)
                srcY += below;
        }
    } else {
        // Drawn h wide and w high: screen columns are source rows, screen rows source columns.
        int overhang = x + h - R;
        if (x < L) {
            int d = L - x;
            h -= d;
            if (f & kFlipY)
                srcY += d;
            x = L;
        }
        if (overhang > 0) {
            if (!(f & kFlipY))
                srcY += overhang;
            h = R - x;
        }
        if (y < T) {
            int d = T - y;
            w -= d;
            if (!(f & kFlipX))
                srcX += d;
            y = T;
        }
        int below = y + w - B;
        if (below > 0) {
            w -= below;
            if (f & kFlipX)
                srcX += below;
        }
    }
    return w >= 1 && h >= 1;
}

void CGraphics::DrawRegion(CImage* image, int srcX, int srcY, int w, int h, int transform, int x, int y,
                           unsigned param) {
    // The clip rectangle is stored already translated, so the destination must be moved before the
    // two are compared.
    x += m_translateX;
    y += m_translateY;
    if (image && ClipRegion(srcX, srcY, w, h, transform, x, y))
        DrawRegion_NoClip_NoTranslat(image, srcX, srcY, w, h, transform, x, y, param);
}

void CGraphics::DrawImage(CImage* image, int x, int y, int anchor) {
    if (!image)
        return;
    int width = image->GetWidth();
    int height = image->GetHeight();
    Anchor(x, y, anchor, width, height);
    DrawRegion(image, 0, 0, width, height, 0, x, y, 0);
}

// With both flags of an axis set, centring wins. A width of 15 centred moves x left by 7, since
// the shift drops the half pixel.
void CGraphics::Anchor(int& x, int& y, int anchor, int width, int height) {
    if (anchor & kHCenter)
        x -= width >> 1;
    else if (anchor & kRight)
        x -= width;
    if (anchor & kVCenter)
        y -= height >> 1;
    else if (anchor & kBottom)
        y -= height;
}

// With a left clip edge of 0, x -5 and w 20 become x 0 and w 15. The arguments are changed in
// place even on a false result, so callers use them only after true.
bool CGraphics::ClipFillRect(int& x, int& y, int& w, int& h) const {
    x += m_translateX;
    y += m_translateY;
    if (x < m_clipX) {
        w -= m_clipX - x;
        x = m_clipX;
    }
    if (w <= 0)
        return false;
    w = std::min(w, m_clipRight - x);
    if (w < 1)
        return false;
    if (y < m_clipY) {
        h -= m_clipY - y;
        y = m_clipY;
    }
    if (h <= 0)
        return false;
    h = std::min(h, m_clipBottom - y);
    return h >= 1;
}

namespace {

// The right and bottom edges are exclusive: with right at 100, column 99 is inside and 100 is not.
// For an empty rectangle no point gets code 0, so ClipLine can never accept a line there.
int OutCode(int x, int y, int left, int top, int right, int bottom) {
    int code = 0;
    if (y < top)
        code |= 1;
    else if (y > bottom - 1)
        code |= 2;
    if (x > right - 1)
        code |= 4;
    else if (x < left)
        code |= 8;
    return code;
}

// other0 + (other1 - other0) * (edge - this0) / (this1 - this0), truncating toward zero.
int Interpolate(int other0, int other1, int edge, int this0, int this1) {
    int64_t span = static_cast<int64_t>(this1) - this0;
    if (span == 0)
        return other0;
    return static_cast<int>(other0 + (static_cast<int64_t>(other1) - other0) * (static_cast<int64_t>(edge) - this0) / span);
}

} // namespace

bool CGraphics::ClipLine(int& x0, int& y0, int& x1, int& y1) const {
    const int left = m_clipX, top = m_clipY, right = m_clipRight, bottom = m_clipBottom;
    int c0 = OutCode(x0, y0, left, top, right, bottom);
    int c1 = OutCode(x1, y1, left, top, right, bottom);
    // Each move puts an end point on an edge; the exclusive-edge interpolation can push the other
    // axis out again, so the walk is bounded rather than trusted to settle.
    for (int step = 0; step < 16; ++step) {
        if (!(c0 | c1))
            return true;
        // Both ends lie beyond the same edge, so the segment cannot cross the rectangle.
        if (c0 & c1)
            return false;
        bool first = c0 != 0;
        int& px = first ? x0 : x1;
        int& py = first ? y0 : y1;
        int ox = first ? x1 : x0;
        int oy = first ? y1 : y0;
        int code = first ? c0 : c1;
        if (code & 1) {
            px = Interpolate(px, ox, top, py, oy);
            py = top;
        } else if (code & 2) {
            px = Interpolate(px, ox, bottom, py, oy);
            py = bottom - 1;
        } else if (code & 4) {
            // With right at 100 and bottom at 120, the end (200, 100) of a line from (0, 0) gets y
            // = 100 + (-100 * -100) / -200 = 50 and lands on (99, 50).
            py = Interpolate(py, oy, right, px, ox);
            px = right - 1;
        } else {
            py = Interpolate(py, oy, left, px, ox);
            px = left;
        }
        (first ? c0 : c1) = OutCode(px, py, left, top, right, bottom);
    }
    return false;
}

void CGraphics::DrawLine(int x0, int y0, int x1, int y1) {
    x0 += m_translateX;
    y0 += m_translateY;
    x1 += m_translateX;
    y1 += m_translateY;
    if (ClipLine(x0, y0, x1, y1))
        DrawLine_NoClip_NoTranslat(x0, y0, x1, y1);
}

// The edges lie at x and x + w, so a width of 10 from 0 puts them at columns 0 and 10. Coordinates
// stay untranslated here because DrawLine adds the translation.
void CGraphics::DrawRect(int x, int y, int w, int h) {
    DrawLine(x, y, x + w, y);
    DrawLine(x, y + h, x + w, y + h);
    DrawLine(x, y, x, y + h);
    DrawLine(x + w, y, x + w, y + h + 1);
}

// r2 shortens only the vertical sides, while the corners use r; with both equal, the sides end
// level with the circle centres.
void CGraphics::DrawRoundRect(int x, int y, int w, int h, int r, int r2) {
    const int16_t saved[4] = {m_clipX, m_clipY, m_clipRight, m_clipBottom};
    DrawLine(x + r, y, x + w - r, y);
    DrawLine(x + r, y + h, x + w - r, y + h);
    DrawLine(x, y + r2, x, y + h - r2);
    DrawLine(x + w, y + r2, x + w, y + h - r2);
    const int corners[4][4] = {{x + r, y + r, x, y},
                               {x + w - r, y + r, x + w - r, y},
                               {x + r, y + h - r, x, y + h - r},
                               {x + w - r, y + h - r, x + w - r, y + h - r}};
    for (const auto& c : corners) {
        // The box takes in both the centre and the rim: for x 10 and r 4 the centre is column 14
        // and the box covers columns 10 to 14. Without it the whole circle would show.
        SetClip(c[2], c[3], r + 1, r + 1);
        DrawCircle(c[0], c[1], r);  // translated by the circle itself, like every shape
    }
    // The fields are written back directly, since SetClip would add the translation to edges that
    // already contain it.
    m_clipX = saved[0];
    m_clipY = saved[1];
    m_clipRight = saved[2];
    m_clipBottom = saved[3];
}

namespace {

// Integer division truncates toward zero, so -3 / 2 gives -1; this gives -2.
int FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<int>(q);
}

} // namespace

// Rows are worked out in untranslated coordinates, because FillRect and DrawLine translate and
// clip by themselves.
void CGraphics::FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2) {
    const int px[3] = {x0, x1, x2};
    const int py[3] = {y0, y1, y2};
    int top = std::min({y0, y1, y2});
    int bottom = std::max({y0, y1, y2});
    // Rows outside the clip rectangle are left out before walking them.
    int firstRow = std::max(top, m_clipY - m_translateY);
    int endRow = std::min(bottom, m_clipBottom - m_translateY - 1);
    for (int y = firstRow; y <= endRow; ++y) {
        int left = INT32_MAX, right = INT32_MIN;
        for (int e = 0; e < 3; ++e) {
            int ax = px[e], ay = py[e], bx = px[(e + 1) % 3], by = py[(e + 1) % 3];
            // A horizontal edge would divide by zero below, so it gives both its ends to its own
            // row instead.
            if (ay == by) {
                if (y == ay) {
                    left = std::min({left, ax, bx});
                    right = std::max({right, ax, bx});
                }
                continue;
            }
            if (y < std::min(ay, by) || y > std::max(ay, by))
                continue;
            // Rounding down gives the same column whichever way an edge is walked. On row 1 of the
            // edge (0,0)-(3,2), one direction gives 0 + 1 and the other 3 - 2; truncation would
            // give 1 and 2.
            int x = ax + FloorDiv(static_cast<int64_t>(bx - ax) * (y - ay), by - ay);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (left <= right)
            FillRect(left, y, right - left + 1, 1);
    }
    // The rows sample a sloping edge once each, though a shallow edge crosses several columns
    // within a row; the lines cover those.
    DrawLine(x0, y0, x1, y1);
    DrawLine(x1, y1, x2, y2);
    DrawLine(x2, y2, x0, y0);
}
