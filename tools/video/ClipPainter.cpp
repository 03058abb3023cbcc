// Frame painting in float RGB, rounded to bytes once per pixel. Shapes use their exact coverage
// of each pixel's centre distance; texts are rasterised once with FreeType and reused every frame.
#include "tools/video/ClipPainter.h"

#include "core/QuotedName.h"
#include "tools/cli/ToolInput.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The next code point of UTF-8 text at *i, or -1 for a malformed sequence.
long NextCodePoint(const std::string& text, size_t* i) {
    // The lead byte sets how many continuation bytes follow, from 0 to 3, and a stray continuation
    // byte gives -1. *i moves past what was consumed even on failure. The caller must ensure *i is
    // below text.size(), since this first read is unchecked.
    unsigned char c = static_cast<unsigned char>(text[(*i)++]);
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0)
        return -1;
    // The shift drops the length bits of the lead byte. For the bytes C3 A9, extra is 1, C3 & 1F
    // leaves 3, and the loop makes (3 << 6) | 29 hex, which is code point E9.
    long cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (*i >= text.size() || (static_cast<unsigned char>(text[*i]) & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (static_cast<unsigned char>(text[(*i)++]) & 0x3F);
    }
    return cp;
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

class FreeTypeFace {
public:
    // The face goes before the library that made it. m_bytes is a member, so it is destroyed only
    // after this body has run and is still there while FT_Done_Face works.
    ~FreeTypeFace() {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    // Read through the tools' bounded reader: FreeType's own open would wait for a FIFO's writer.
    bool open(const std::string& path, std::string* error) {
        if (!ToolInput::ReadBounded(path, 64u << 20, m_bytes, *error))
            return false;
        // The library is initialised first, and a failure there skips the face. If only the face
        // fails, m_library stays set and the destructor releases it.
        if (FT_Init_FreeType(&m_library) == 0 &&
            FT_New_Memory_Face(m_library, m_bytes.data(), static_cast<FT_Long>(m_bytes.size()), 0, &m_face) == 0)
            return true;
        *error = QuotedName(path) + ": not a font FreeType can read";
        return false;
    }
    FT_Face face() const { return m_face; }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    std::vector<uint8_t> m_bytes; // the face's file, which FreeType reads while the face lives
};

} // namespace

// Prepares everything paintRGBA needs, so it must succeed before any painting. Each text is laid
// out glyph by glyph along a pen, the glyph bitmaps are copied, their common bounds are found, and
// they are merged into one mask. The font lives only as long as this call; painting uses the masks
// alone.
bool ClipPainter::init(const ClipDescription& clip, const std::string& fontDir, std::string* error) {
    m_clip = clip;
    // One slot for every element, shapes included, so that paintRGBA can use the same index for
    // m_clip.elements and m_masks.
    m_masks.assign(clip.elements.size(), Mask());
    FreeTypeFace font;
    bool fontOpen = false;
    for (size_t n = 0; n < clip.elements.size(); ++n) {
        const ClipElement& e = clip.elements[n];
        if (e.kind != ClipElement::Text)
            continue;
        // The font is opened at the first text, so a clip made only of shapes needs no font file.
        // Later texts share the face.
        if (!fontOpen) {
            if (!font.open(fontDir + "/" + clip.font, error))
                return false;
            fontOpen = true;
        }
        FT_Face face = font.face();
        // Set again for each text because the shared face keeps the size of the one before. A
        // width of 0 means the same as the height.
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(e.size)) != 0) {
            *error = "the font has no size " + std::to_string(e.size);
            return false;
        }

        // Two passes over the glyphs: measure, then draw into the mask.
        struct Placed {
            int x, top, w, h;
            std::vector<unsigned char> pixels;
        };
        std::vector<Placed> glyphs;
        long pen = 0; // 26.6 fixed point
        FT_UInt previous = 0;
        for (size_t i = 0; i < e.text.size();) {
            long cp = NextCodePoint(e.text, &i);
            // Glyph index 0 is the font's missing-glyph entry. Malformed UTF-8 is mapped to it
            // too, so both cases end in the same refusal instead of a placeholder box in the
            // picture.
            FT_UInt index = cp < 0 ? 0 : FT_Get_Char_Index(face, static_cast<FT_ULong>(cp));
            if (index == 0) {
                *error = "the font has no glyph for a character of \"" + e.text + "\"";
                return false;
            }
            // Kerning needs a pair, so the first glyph is left out; previous is 0 only then. The
            // correction must reach the pen before this glyph's position is taken from it.
            if (previous && FT_HAS_KERNING(face)) {
                FT_Vector kern;
                if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kern) == 0)
                    pen += kern.x;
            }
            if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
                *error = "cannot render \"" + e.text + "\"";
                return false;
            }
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            // The face has a single glyph slot, which the next FT_Load_Glyph overwrites, so the
            // pixels are copied out. Rows are read by pitch because it can be larger than the
            // width.
            Placed p;
            p.x = static_cast<int>(pen >> 6) + face->glyph->bitmap_left;
            p.top = face->glyph->bitmap_top;
            p.w = static_cast<int>(bitmap.width);
            p.h = static_cast<int>(bitmap.rows);
            p.pixels.resize(static_cast<size_t>(p.w) * p.h);
            for (int row = 0; row < p.h; ++row)
                for (int col = 0; col < p.w; ++col)
                    p.pixels[static_cast<size_t>(row) * p.w + col] = bitmap.buffer[row * bitmap.pitch + col];
            glyphs.push_back(std::move(p));
            pen += face->glyph->advance.x;
            previous = index;
        }

        // Bounds of the inked glyphs, with x relative to the pen's start and top and bottom
        // measured upwards from the baseline. Blank glyphs such as spaces add nothing here, though
        // they have already moved the pen. Glyphs with top 20, height 20 and top 14, height 20
        // give top 20, bottom -6 and a mask 26 rows high.
        int left = 0, right = 0, top = 0, bottom = 0;
        bool any = false;
        for (const Placed& p : glyphs) {
            if (!p.w || !p.h)
                continue;
            left = any ? std::min(left, p.x) : p.x;
            right = any ? std::max(right, p.x + p.w) : p.x + p.w;
            top = any ? std::max(top, p.top) : p.top;
            bottom = any ? std::min(bottom, p.top - p.h) : p.top - p.h;
            any = true;
        }
        Mask& mask = m_masks[n];
        // An empty text, or one of blanks only, keeps its zero-sized mask, and the painting loops
        // then do nothing for it.
        if (!any)
            continue;
        // Centred on x by the advance width; the baseline sits at y.
        const int advance = static_cast<int>(pen >> 6);
        // With e.x 512, an advance of 100 and left 2, the mask starts at 512 - 50 + 2 = 464. The
        // picture's y grows downwards while top counts upwards, so top is subtracted from the
        // baseline below.
        mask.x = e.x - advance / 2 + left;
        mask.y = e.y - top;
        mask.w = right - left;
        mask.h = top - bottom;
        mask.coverage.assign(static_cast<size_t>(mask.w) * mask.h, 0);
        for (const Placed& p : glyphs)
            for (int row = 0; row < p.h; ++row)
                for (int col = 0; col < p.w; ++col) {
                    // A glyph's row 0 lands top - p.top rows down the mask, so one with top 14
                    // under a bound of 20 starts at row 6.
                    unsigned char& dst =
                        mask.coverage[static_cast<size_t>(top - p.top + row) * mask.w + (p.x - left + col)];
                    // Neighbouring glyph boxes can overlap. Taking the larger value keeps an empty
                    // corner of one from erasing the ink of the other, and cannot overflow the
                    // byte as a sum could.
                    dst = std::max(dst, p.pixels[static_cast<size_t>(row) * p.w + col]);
                }
    }
    return true;
}

// Brightness of the whole picture. With fadeIn 10, frame 0 gives 1/11, frame 9 gives 10/11 and
// frame 10 gives 1. With 60 frames and fadeOut 10, frame 50 gives 9/10 and frame 59 gives 0, so
// the clip ends on full black. Where the two fades overlap, the darker one wins.
float ClipPainter::fade(int frame) const {
    float alpha = 1.0f;
    if (m_clip.fadeIn > 0 && frame < m_clip.fadeIn)
        alpha = static_cast<float>(frame + 1) / static_cast<float>(m_clip.fadeIn + 1);
    const int fromEnd = m_clip.frames - frame;
    if (m_clip.fadeOut > 0 && fromEnd <= m_clip.fadeOut)
        alpha = std::min(alpha, static_cast<float>(fromEnd - 1) / static_cast<float>(m_clip.fadeOut));
    return Clamp01(alpha);
}

float ClipPainter::elementAlpha(const ClipElement& e, int frame) const {
    if (frame < e.appear)
        return 0.0f;
    // An element present from frame 0 starts whole, because fade() already brings the picture up
    // and a second ramp would multiply with it.
    if (e.appear == 0 || m_clip.fadeIn <= 0)
        return 1.0f;
    // With appear 20 and fadeIn 10, frame 20 gives 1/11 and frame 30 gives 1.
    return Clamp01(static_cast<float>(frame - e.appear + 1) / static_cast<float>(m_clip.fadeIn + 1));
}

// Goes through paintRGBA and drops the cover byte, so a movie frame and a still get the same
// colours.
void ClipPainter::paint(int frame, unsigned char* rgb) const {
    std::vector<unsigned char> rgba(static_cast<size_t>(m_clip.width) * m_clip.height * 4);
    paintRGBA(frame, rgba.data());
    for (size_t i = 0, n = rgba.size() / 4; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + c] = rgba[i * 4 + c];
}

// Starts from the background, blends the elements in list order, then applies the picture's fade
// and rounds. Working in float until the end keeps rounding errors from adding up over stacked
// elements. It changes no member, so frames can be painted in any order.
void ClipPainter::paintRGBA(int frame, unsigned char* rgba) const {
    const int w = m_clip.width, h = m_clip.height;
    // Colour and cover of each pixel; colour is not premultiplied.
    std::vector<float> picture(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < picture.size(); i += 4) {
        for (int c = 0; c < 3; ++c)
            picture[i + c] = m_clip.background[c];
        picture[i + 3] = m_clip.transparent ? 0.0f : 1.0f;
    }

    // Mixes one element's colour into a pixel. It does no bounds check: callers clip x and y to
    // the picture first and pass a coverage from 0 to 1.
    auto blend = [&](int x, int y, float coverage, const unsigned char* colour) {
        float* px = &picture[(static_cast<size_t>(y) * w + x) * 4];
        if (px[3] >= 1.0f) {
            for (int c = 0; c < 3; ++c)
                px[c] += (static_cast<float>(colour[c]) - px[c]) * coverage;
            return;
        }
        // Over a partly covered pixel: the usual "over" of the element on what lies beneath.
        const float below = px[3] * (1.0f - coverage);
        const float cover = coverage + below;
        for (int c = 0; c < 3; ++c)
            px[c] = cover > 0.0f ? (static_cast<float>(colour[c]) * coverage + px[c] * below) / cover : 0.0f;
        px[3] = cover;
    };

    for (size_t n = 0; n < m_clip.elements.size(); ++n) {
        const ClipElement& e = m_clip.elements[n];
        const float alpha = elementAlpha(e, frame) * static_cast<float>(e.opacity) / 255.0f;
        if (alpha <= 0.0f)
            continue;
        if (e.kind == ClipElement::Text) {
            const Mask& mask = m_masks[n];
            for (int row = 0; row < mask.h; ++row) {
                const int y = mask.y + row;
                if (y < 0 || y >= h)
                    continue;
                for (int col = 0; col < mask.w; ++col) {
                    const int x = mask.x + col;
                    const unsigned char cover = mask.coverage[static_cast<size_t>(row) * mask.w + col];
                    if (x >= 0 && x < w && cover)
                        blend(x, y, alpha * static_cast<float>(cover) / 255.0f, e.rgb);
                }
            }
            continue;
        }
        if (e.kind == ClipElement::Box || e.kind == ClipElement::Outline) {
            // Coverage from the signed distance to the rounded rectangle (an outline keeps only the band
            // within its thickness of the edge); the colour blends by row, or by column across.
            const float r = static_cast<float>(e.radius);
            const float hw = static_cast<float>(e.width) / 2, hh = static_cast<float>(e.height) / 2;
            const float cx = static_cast<float>(e.x) + hw, cy = static_cast<float>(e.y) + hh;
            // The value -1 marks a filled box, which skips the rim test below. An outline's
            // thickness of 0 or more turns that test on.
            const float band = e.kind == ClipElement::Outline ? static_cast<float>(e.thickness) : -1.0f;
            // No margin is needed around the box: the centre of a pixel just outside a straight
            // edge has d of at least 0.5, hence no coverage.
            const int x0 = std::max(0, e.x), x1 = std::min(w - 1, e.x + e.width - 1);
            const int y0 = std::max(0, e.y), y1 = std::min(h - 1, e.y + e.height - 1);
            const int span = e.across ? e.width : e.height;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    // Distances are taken from the pixel's centre to the rectangle shrunk by the
                    // corner radius; subtracting r at the end rounds the corners. For x 10, width
                    // 20 and r 0, the first column gives |10.5 - 20| - 10 = -0.5 and so full
                    // coverage, which keeps straight edges sharp.
                    const float qx = std::fabs(static_cast<float>(x) + 0.5f - cx) - (hw - r);
                    const float qy = std::fabs(static_cast<float>(y) + 0.5f - cy) - (hh - r);
                    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                    const float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
                    float coverage = Clamp01(0.5f - d);
                    // Fades out pixels deeper than the rim. On a straight edge with thickness 3,
                    // the third pixel has d -2.5 and stays whole, while the fourth has d -3.5 and
                    // drops to 0.
                    if (band >= 0.0f)
                        coverage *= Clamp01(d + band + 0.5f);
                    if (coverage <= 0.0f)
                        continue;
                    // Counted from the box's own edge and not from the clipped x0 or y0, so a box
                    // partly outside the picture keeps its blend in place.
                    const int along = e.across ? x - e.x : y - e.y;
                    // Dividing by span - 1 lets the last row or column reach the second colour
                    // exactly: in a height of 101, row 50 gives 0.5. A span of 1 would divide by
                    // zero, so it takes the first colour.
                    const float t = span > 1 ? static_cast<float>(along) / static_cast<float>(span - 1) : 0.0f;
                    unsigned char colour[3];
                    for (int c = 0; c < 3; ++c)
                        colour[c] = static_cast<unsigned char>(std::lround(
                            static_cast<float>(e.rgb[c]) + (static_cast<float>(e.bottom[c]) - e.rgb[c]) * t));
                    blend(x, y, alpha * coverage, colour);
                }
            continue;
        }
        if (e.kind == ClipElement::Triangle) {
            // Coverage by 4 x 4 samples a pixel.
            const int* k = e.corners;
            const int x0 = std::max(0, std::min({k[0], k[2], k[4]})), x1 = std::min(w - 1, std::max({k[0], k[2], k[4]}));
            const int y0 = std::max(0, std::min({k[1], k[3], k[5]})), y1 = std::min(h - 1, std::max({k[1], k[3], k[5]}));
            auto edge = [](float ax, float ay, float bx, float by, float px, float py) {
                return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
            };
            const float area = edge(k[0], k[1], k[2], k[3], k[4], k[5]);
            // Corners on one line would make all three products below 0, and every sample of the
            // bounding box would count as inside.
            if (area == 0.0f)
                continue;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    int inside = 0;
                    for (int sy = 0; sy < 4; ++sy)
                        for (int sx = 0; sx < 4; ++sx) {
                            const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4;
                            const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4;
                            // The sign of edge() depends on the order of the corners. Multiplying
                            // by area cancels that, so clockwise and anticlockwise triangles both
                            // give values of 0 or more inside.
                            const float a = edge(k[0], k[1], k[2], k[3], px, py) * area;
                            const float b = edge(k[2], k[3], k[4], k[5], px, py) * area;
                            const float c = edge(k[4], k[5], k[0], k[1], px, py) * area;
                            inside += a >= 0 && b >= 0 && c >= 0;
                        }
                    // Four samples inside out of 16 give a coverage of 0.25.
                    if (inside)
                        blend(x, y, alpha * static_cast<float>(inside) / 16.0f, e.rgb);
                }
            continue;
        }
        // Discs, rings and glows: coverage from the distance of each pixel centre to the centre; a glow's
        // falls off with the square of the way left to its edge.
        const float outer = static_cast<float>(e.radius);
        // A ring of radius 50 and width 10 has its inner edge at 40. The value is negative for
        // discs and glows, and for a ring wider than its radius, which is then painted filled.
        const float inner = e.kind == ClipElement::Ring ? outer - static_cast<float>(e.width) : -1.0f;
        // One pixel of margin on each side, because the soft edge reaches half a pixel beyond the
        // radius.
        const int x0 = std::max(0, e.x - e.radius - 1), x1 = std::min(w - 1, e.x + e.radius + 1);
        const int y0 = std::max(0, e.y - e.radius - 1), y1 = std::min(h - 1, e.y + e.radius + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(e.x);
                const float dy = static_cast<float>(y) + 0.5f - static_cast<float>(e.y);
                const float d = std::sqrt(dx * dx + dy * dy);
                // For a radius of 10, coverage is 1 up to a distance of 9.5, 0.5 at 10 and 0 from
                // 10.5.
                float coverage = Clamp01(outer + 0.5f - d);
                if (e.kind == ClipElement::Glow) {
                    // Halfway to the edge this gives 0.5 * 0.5 = 0.25. It replaces the disc's
                    // coverage.
                    const float left = Clamp01(1.0f - d / outer);
                    coverage = left * left;
                }
                if (inner >= 0.0f)
                    coverage *= Clamp01(d - inner + 0.5f);
                if (coverage > 0.0f)
                    blend(x, y, alpha * coverage, e.rgb);
            }
    }

    // The fade scales the colours only. Cover is written unfaded, so a transparent clip darkens
    // towards black without becoming more transparent.
    const float whole = fade(frame);
    for (size_t i = 0, n = picture.size() / 4; i < n; ++i) {
        for (int c = 0; c < 3; ++c)
            rgba[i * 4 + c] = static_cast<unsigned char>(std::lround(std::min(255.0f, picture[i * 4 + c] * whole)));
        rgba[i * 4 + 3] = static_cast<unsigned char>(std::lround(Clamp01(picture[i * 4 + 3]) * 255.0f));
    }
}
