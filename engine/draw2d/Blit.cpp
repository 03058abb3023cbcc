// The 16-bit blitters of the software rasteriser: copies, keys, opacity, alpha planes, 32-bit and
// R4G4B4A4 sources and the lightening tint, plus fills and lines. Nothing here allocates.
#include "engine/draw2d/Blit.h"

#include <cstring>

namespace {

// Going through memcpy lets the address be odd and avoids aliasing trouble with byte buffers; the
// value is in the host's byte order.
inline uint16_t Load16(const uint8_t* p) {
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}

inline void Store16(uint8_t* p, uint16_t v) { memcpy(p, &v, 2); }

// Visits every pixel: op(destination pointer, source pointer).
template <int SrcBytes, typename Op> inline void ForEachPixel(uint8_t* dst, const uint8_t* src, const BlitParam* p, Op op) {
    // xStep and yStep are signed, so dst need not be the lowest address: with width 4 and xStep -2
    // the columns land at dst, dst - 2, dst - 4 and dst - 6. The op also receives the source
    // column and row, and a zero width or height visits nothing.
    for (int r = 0; r < p->height; ++r) {
        uint8_t* d = dst + r * p->yStep;
        const uint8_t* s = src + r * p->srcPitch;
        for (int c = 0; c < p->width; ++c, d += p->xStep, s += SrcBytes)
            op(d, s, c, r);
    }
}

// d + floor(alpha * (s - d) / 256) per channel, in field positions, masked.
inline uint16_t BlendFields(uint16_t d, uint16_t s, int alpha) {
    // The channels stay in their bit positions, so the final masks must drop fraction bits that
    // fall below a field. The shift floors negative differences too. At alpha 255 a blue of 0
    // rises toward 31 only to 30 (7905 >> 8), while 31 falling toward 0 does reach 0.
    int r = (d & 0xF800) + ((alpha * ((s & 0xF800) - (d & 0xF800))) >> 8);
    int g = (d & 0x07E0) + ((alpha * ((s & 0x07E0) - (d & 0x07E0))) >> 8);
    int b = (d & 0x001F) + ((alpha * ((s & 0x001F) - (d & 0x001F))) >> 8);
    return static_cast<uint16_t>((r & 0xF800) | (g & 0x07E0) | (b & 0x001F));
}

inline int BlitClamp(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

// Raises each channel toward full intensity by t / 16 (t0 red, t1 green, t2 blue).
inline uint16_t Lighten(uint16_t c, uint32_t blend) {
    // Red and blue are doubled so that all three channels share the 0 to 63 scale. A red of 10
    // with t0 = 8 becomes 20, gains (8 * 43) >> 4 = 21, and 41 halves to 20. Tints over 16
    // overshoot, hence the clamps; the top byte of blend is ignored.
    int r6 = ((c >> 11) & 31) * 2, g6 = (c >> 5) & 63, b6 = (c & 31) * 2;
    int t0 = blend & 0xFF, t1 = (blend >> 8) & 0xFF, t2 = (blend >> 16) & 0xFF;
    r6 = BlitClamp(r6 + ((t0 * (63 - r6)) >> 4), 63);
    g6 = BlitClamp(g6 + ((t1 * (63 - g6)) >> 4), 63);
    b6 = BlitClamp(b6 + ((t2 * (63 - b6)) >> 4), 63);
    return static_cast<uint16_t>((r6 / 2) << 11 | g6 << 5 | (b6 / 2));
}

} // namespace

void BlitD16S8P(uint8_t* dst, const uint8_t* src, const BlitParam* p) {
    ForEachPixel<1>(dst, src, p, [p](uint8_t* d, const uint8_t* s, int, int) { Store16(d, p->palette[*s]); });
}

void BlitD16S8PK(uint8_t* dst, const uint8_t* src, const BlitParam* p) {
    if (BlendLightens(p->blendColor)) {
        BlitD16S8PB(dst, src, p);
        return;
    }
    // The key is compared with the colour after the palette lookup, not with the index, so every
    // entry holding that colour is transparent. A key above 0xFFFF matches no pixel.
    ForEachPixel<1>(dst, src, p, [p](uint8_t* d, const uint8_t* s, int, int) {
        uint16_t c = p->palette[*s];
        if (c != p->colorKey)
            Store16(d, c);
    });
}

void BlitD16S8PB(uint8_t* dst, const uint8_t* src, const BlitParam* p) {
    ForEachPixel<1>(dst, src, p, [p](uint8_t* d, const uint8_t* s, int, int) {
        // The key test uses the palette colour before lightening, so the tint cannot change which
        // pixels are skipped.
        uint16_t c = p->palette[*s];
        if (c != p->colorKey)
            Store16(d, Lighten(c, p->blendColor));
    });
}

void BlitD16S8PO(uint8_t* dst, const uint8_t* src, const BlitParam* p) {
    ForEachPixel<1>(dst, src, p, [p](uint8_t* d, const uint8_t* s, int, int) {
        Store16(d, BlendFields(Load16(d), p->palette[*s], p->alpha));
    });
}

void BlitD16S8PKO(uint8_t* dst, const uint8_t* src, const BlitParam* p) {
    ForEachPixel<1>(dst, src, p, [p](uint8_t* d, const uint8_t* s, int, int) {
        uint16_t c = p->palette[*s];
        if (c != p->colorKey)
            Store16(d, BlendFields(Load16(d), c, p->alpha));
    });
}

void BlitD16S8A(uint8_t* dst, const uint8_t* src, const BlitParam* p) {
    if (BlendLightens(p->blendColor)) {
        BlitD16S8AB(dst, src, p);
        return;
    }
    ForEachPixel<1>(dst, src, p, [p](uint8_t* d, const uint8_t* s, int c, int r) {
        // The plane shares the source's pitch and column numbering at one byte a pixel, so
        // alphaPlane must point at the entry belonging to the first source pixel.
        int m = p->alphaPlane[r * p->srcPitch + c];
        Store16(d, BlendFields(Load16(d), p->palette[*s], m));
    });
}

void BlitD16S8AB(uint8_t* dst, const uint8_t* src, const BlitParam* p) {
    ForEachPixel<1>(dst, src, p, [p](uint8_t* d, const uint8_t* s, int c, int r) {
        int m = p->alphaPlane[r * p->srcPitch + c];
        // The tint acts on the blended result, so the background's share is lightened along with
        // the source's.
        Store16(d, Lighten(BlendFields(Load16(d), p->palette[*s], m), p->blendColor));
    });
}

namespace {

inline uint16_t BlendS32(uint16_t d, uint32_t c, int a) {
    // Keeps the top 5, 6 and 5 bits of the 8-bit red, green and blue. Each blended channel stays
    // between its two inputs, so the fields can be joined without masks: 10 toward 20 at alpha 128
    // gives 15.
    int sr = (c >> 19) & 31, sg = (c >> 10) & 63, sb = (c >> 3) & 31;
    int dr = (d >> 11) & 31, dg = (d >> 5) & 63, db = d & 31;
    dr += (a * (sr - dr)) >> 8;
    dg += (a * (sg - dg)) >> 8;
    db += (a * (sb - db)) >> 8;
    return static_cast<uint16_t>(dr << 11 | dg << 5 | db);
}

inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

} // namespace

void BlitD16S32A(uint8_t* dst, const uint8_t* src, const BlitParam* p) {
    ForEachPixel<4>(dst, src, p, [](uint8_t* d, const uint8_t* s, int, int) {
        uint32_t c = Load32(s);
        Store16(d, BlendS32(Load16(d), c, static_cast<int>(c >> 24)));
    });
}

void BlitD16S32AO(uint8_t* dst, const uint8_t* src, const BlitParam* p) {
    ForEachPixel<4>(dst, src, p, [p](uint8_t* d, const uint8_t* s, int, int) {
        uint32_t c = Load32(s);
        // The two alphas multiply, so 128 with 128 gives 64, and 255 with 255 gives 254.
        Store16(d, BlendS32(Load16(d), c, (p->alpha * static_cast<int>(c >> 24)) >> 8));
    });
}

void BlitD16S16(uint8_t* dst, const uint8_t* src, const BlitParam* p) {
    // A step of 2 means that destination pixels are adjacent in memory; yStep may still be
    // negative here.
    if (p->xStep == 2) {
        // Whole rows move as contiguous runs.
        for (int r = 0; r < p->height; ++r)
            memmove(dst + r * p->yStep, src + r * p->srcPitch, static_cast<size_t>(p->width) * 2);
        return;
    }
    // Other steps (mirrored rows, exchanged axes) go pixel by pixel.
    ForEachPixel<2>(dst, src, p, [](uint8_t* d, const uint8_t* s, int, int) { Store16(d, Load16(s)); });
}

void BlitD16S16K(uint8_t* dst, const uint8_t* src, const BlitParam* p) {
    ForEachPixel<2>(dst, src, p, [p](uint8_t* d, const uint8_t* s, int, int) {
        uint16_t c = Load16(s);
        if (c != p->colorKey)
            Store16(d, c);
    });
}

void BlitD16S16O(uint8_t* dst, const uint8_t* src, const BlitParam* p) {
    ForEachPixel<2>(dst, src, p, [p](uint8_t* d, const uint8_t* s, int, int) {
        Store16(d, BlendFields(Load16(d), Load16(s), p->alpha));
    });
}

void BlitD16S16KO(uint8_t* dst, const uint8_t* src, const BlitParam* p) {
    ForEachPixel<2>(dst, src, p, [p](uint8_t* d, const uint8_t* s, int, int) {
        uint16_t c = Load16(s);
        if (c != p->colorKey)
            Store16(d, BlendFields(Load16(d), c, p->alpha));
    });
}

void BlitD16S16A(uint8_t* dst, const uint8_t* src, const BlitParam* p) {
    const int t0 = p->blendColor & 0xFF, t1 = (p->blendColor >> 8) & 0xFF, t2 = (p->blendColor >> 16) & 0xFF;
    ForEachPixel<2>(dst, src, p, [=](uint8_t* d, const uint8_t* s, int, int) {
        uint16_t c = Load16(s);
        int a = c & 15;
        if (a == 0)
            return;
        // At tint 16 a nibble of 15 becomes 30 in red and blue and 60 in green. Larger tints can
        // pass the field's range, so they are clamped.
        int sr = BlitClamp((t0 * 2 * ((c >> 12) & 15)) >> 4, 31);
        int sg = BlitClamp((t1 * 4 * ((c >> 8) & 15)) >> 4, 63);
        int sb = BlitClamp((t2 * 2 * ((c >> 4) & 15)) >> 4, 31);
        uint16_t old = Load16(d);
        int dr = (old >> 11) & 31, dg = (old >> 5) & 63, db = old & 31;
        // Dividing by 15 makes alpha 15 replace the destination completely. The division truncates
        // toward zero, unlike the shifts above: 31 toward 0 at alpha 8 changes by -16, giving 15.
        dr += a * (sr - dr) / 15;
        dg += a * (sg - dg) / 15;
        db += a * (sb - db) / 15;
        Store16(d, static_cast<uint16_t>(dr << 11 | dg << 5 | db));
    });
}

void FillRect16(uint8_t* p, int w, int h, int pitch, uint16_t color) {
    // The pitch must be a multiple of 4 as well, or later rows would lose the alignment of the
    // first.
    const bool pairs = (reinterpret_cast<uintptr_t>(p) & 3) == 0 && (w & 1) == 0 && (pitch & 3) == 0;
    const uint32_t twice = static_cast<uint32_t>(color) | static_cast<uint32_t>(color) << 16;
    for (int r = 0; r < h; ++r) {
        uint8_t* row = p + r * pitch;
        if (pairs) {
            for (int c = 0; c < w; c += 2)
                memcpy(row + c * 2, &twice, 4);
        } else {
            for (int c = 0; c < w; ++c)
                Store16(row + c * 2, color);
        }
    }
}

void FillRectARGB16(uint8_t* p, int w, int h, int pitch, uint32_t argb) {
    const int a = static_cast<int>(argb >> 24);
    const int r8 = (argb >> 16) & 0xFF, g8 = (argb >> 8) & 0xFF, b8 = argb & 0xFF;
    // The source's share is the same for every pixel, so it is worked out once, already reduced to
    // field width: alpha 128 with red 255 gives 15.
    const int add = (a * r8 / 2048) << 11 | (a * g8 / 1024) << 5 | (a * b8 / 2048);
    for (int r = 0; r < h; ++r) {
        uint8_t* row = p + r * pitch;
        for (int c = 0; c < w; ++c) {
            uint16_t d = Load16(row + c * 2);
            // Both shares round down, so their sum never carries into the next field; at alpha 128
            // a full red gives 15 + 15 = 30. Alpha 255 keeps nothing of the old pixel, and alpha 0
            // keeps it whole.
            int keep = (((d >> 11) & 31) * (256 - a) / 256) << 11 | (((d >> 5) & 63) * (256 - a) / 256) << 5 |
                       ((d & 31) * (256 - a) / 256);
            Store16(row + c * 2, static_cast<uint16_t>(add + keep));
        }
    }
}

void DrawLine16(uint8_t* p, int dx, int dy, int pitch, uint16_t color) {
    // Nothing is clipped, so both end points must lie inside the surface. Swapping the axes by
    // length lets one loop serve every direction.
    const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const int stepX = dx < 0 ? -2 : 2, stepY = dy < 0 ? -pitch : pitch;
    const bool horizontal = adx >= ady;
    const int major = horizontal ? adx : ady, minor = horizontal ? ady : adx;
    const int majorStep = horizontal ? stepX : stepY, minorStep = horizontal ? stepY : stepX;
    int error = 2 * minor - major;
    // Runs major + 1 times, so a zero-length line still sets one pixel.
    for (int i = 0; i <= major; ++i) {
        Store16(p, color);
        // For dx = 4, dy = 2 the error starts at 0 and alternates with -4, giving (0,0), (1,1),
        // (2,1), (3,2), (4,2).
        if (error >= 0) {
            p += minorStep;
            error -= 2 * major;
        }
        error += 2 * minor;
        p += majorStep;
    }
}
