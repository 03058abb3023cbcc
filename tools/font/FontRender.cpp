// FreeType rendering of the Latin font sprites and the glyph sheets.
// Used by the font tool.
#include "tools/font/FontRender.h"
#include "core/QuotedName.h"
#include "tools/cli/ToolInput.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

// The position in the table is the frame number, so inserting or removing an entry would shift
// every later frame; the ranges beside the groups help to check this.
char32_t LatinFrameChar(int frame) {
    static const char32_t kFrames[kLatinFrameCount] = {
        // 0-51: A-Z, a-z
        U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O', U'P', U'Q', U'R',
        U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j',
        U'k', U'l', U'm', U'n', U'o', U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z',
        // 52-61: digits
        U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9',
        // 62-79
        U',', U'.', U';', 0, U'!', U'?', 0, U'-', U'/', U'>', U'"', U'\'', U'%', U'#', U'*', U'=', U'©', U'@',
        // 80-95: À-Ï
        U'À', U'Á', U'Â', U'Ã', U'Ä', U'Å', U'Æ', U'Ç', U'È', U'É', U'Ê', U'Ë', U'Ì', U'Í', U'Î', U'Ï',
        // 96-105: Ñ, Ò-Ö, Ù-Ü
        U'Ñ', U'Ò', U'Ó', U'Ô', U'Õ', U'Ö', U'Ù', U'Ú', U'Û', U'Ü',
        // 106-130: à-ä, æ, ç-ï, ñ, ò-ö, ù-ü
        U'à', U'á', U'â', U'ã', U'ä', U'æ', U'ç', U'è', U'é', U'ê', U'ë', U'ì', U'í', U'î', U'ï', U'ñ', U'ò', U'ó',
        U'ô', U'õ', U'ö', U'ù', U'ú', U'û', U'ü',
        // 131-166
        U'¡', U'¿', U'ß', 0, U'Ğ', U'İ', U'Ş', U'ğ', U'ı', U'ş', U'(', U')', U':', U'+', U'&', 0, U'ć', U'º', U'«',
        U'$', U'£', U'€', U'¥', U'•', U'[', U']', U'{', U'}', U'^', 0, 0, U'_', U'\\', U'|', U'~', U'ª'};
    // A frame outside the table gives 0 as well, so a caller cannot tell it from a blank frame.
    return frame >= 0 && frame < kLatinFrameCount ? kFrames[frame] : 0;
}

namespace {

// A font file: the largest the content uses (a CJK collection) is a few MiB.
constexpr size_t kLargestFont = 64u << 20;

// Owns the FreeType library, one face and the bytes behind it. Open must succeed before anything
// else is called. FreeType keeps one glyph slot per face, so each Render replaces the glyph that
// Advance and Draw read, while Ascender and LineHeight depend on the size alone.
class Face {
public:
    // The face goes before the library it belongs to, and m_bytes is destroyed after this body, so
    // the face does not outlive its data. The null tests cover an Open that stopped halfway.
    ~Face() {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    bool Open(const std::string& path, int pixelSize, std::string& error) {
        if (FT_Init_FreeType(&m_library) != 0) {
            error = "FreeType does not start";
            return false;
        }
        // Read through the tools' bounded reader: FreeType's own open would wait for a FIFO's writer.
        if (!ToolInput::ReadBounded(path, kLargestFont, m_bytes, error))
            return false;
        // FreeType does not copy the buffer, so m_bytes must stay unchanged from here on. Index 0
        // picks the first face of a collection.
        if (FT_New_Memory_Face(m_library, m_bytes.data(), static_cast<FT_Long>(m_bytes.size()), 0, &m_face) != 0) {
            error = QuotedName(path) + ": not a font FreeType can read";
            return false;
        }
        // This is the real limit on sizes; the command line lets larger numbers through to here.
        // The width of 0 means the same as the height.
        if (pixelSize < 4 || pixelSize > 200 || FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
            error = QuotedName(path) + ": size " + std::to_string(pixelSize) + " cannot be set";
            return false;
        }
        return true;
    }
    // Renders c; false when the font has no glyph for it.
    bool Render(char32_t c) {
        // Index 0 is the font's missing-glyph shape, which is refused instead of drawn. The load
        // flags ask for 8-bit coverage, the one byte a pixel that Draw reads.
        FT_UInt index = FT_Get_Char_Index(m_face, c);
        return index != 0 && FT_Load_Glyph(m_face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0;
    }
    // FreeType measures in 64ths of a pixel; adding 32 rounds to the nearest. An advance of 672
    // (10.5 pixels) gives 704 >> 6 = 11.
    int Advance() const { return static_cast<int>((m_face->glyph->advance.x + 32) >> 6); }
    // Adding 63 rounds up, so that the top of the line is not cut: 641 gives 704 >> 6 = 11.
    int Ascender() const { return static_cast<int>((m_face->size->metrics.ascender + 63) >> 6); }
    int LineHeight() const {
        // The descender is negative below the baseline, so subtracting it adds the depth. Rounding
        // up comes once, after the sum: 641 + 160 = 801 gives 864 >> 6 = 13.
        return static_cast<int>((m_face->size->metrics.ascender - m_face->size->metrics.descender + 63) >> 6);
    }
    // Draws the rendered glyph with its origin at (x, baseline), clipped to the cell box.
    void Draw(RgbaPicture& pic, int x, int baseline, int cellX, int cellY, int cellW, int cellH, uint32_t rgb) const {
        const FT_Bitmap& b = m_face->glyph->bitmap;
        const int left = x + m_face->glyph->bitmap_left;
        // bitmap_top counts upwards from the baseline while rows count downwards: with the
        // baseline at 20 and a bitmap_top of 14, the first row is 6.
        const int top = baseline - m_face->glyph->bitmap_top;
        for (unsigned row = 0; row < b.rows; ++row) {
            for (unsigned col = 0; col < b.width; ++col) {
                int px = left + static_cast<int>(col), py = top + static_cast<int>(row);
                // The lower edges of the sheet need no test of their own, as the callers' cells
                // start at 0 or more.
                if (px < cellX || px >= cellX + cellW || py < cellY || py >= cellY + cellH || px >= pic.width ||
                    py >= pic.height)
                    continue;
                uint8_t a = b.buffer[row * static_cast<unsigned>(b.pitch) + col];
                uint8_t* p = &pic.rgba[(static_cast<size_t>(py) * pic.width + px) * 4];
                // The stronger coverage wins where ink meets ink, and pixels without coverage are
                // skipped since a cleared pixel has alpha 0.
                if (a <= p[3])
                    continue;
                p[0] = static_cast<uint8_t>(rgb >> 16);
                p[1] = static_cast<uint8_t>(rgb >> 8);
                p[2] = static_cast<uint8_t>(rgb);
                p[3] = a;
            }
        }
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    std::vector<uint8_t> m_bytes; // the face's file, which FreeType reads while the face lives
};

// The smallest power of two not below v: 512 stays 512, 513 becomes 1024, and 1 or less gives 1.
int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

void Blank(RgbaPicture& pic, int width, int height, uint32_t rgb) {
    pic.width = width;
    pic.height = height;
    pic.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    // Transparent pixels keep the glyph colour, so that filtering at glyph edges does not darken them.
    for (size_t i = 0; i < pic.rgba.size(); i += 4) {
        pic.rgba[i] = static_cast<uint8_t>(rgb >> 16);
        pic.rgba[i + 1] = static_cast<uint8_t>(rgb >> 8);
        pic.rgba[i + 2] = static_cast<uint8_t>(rgb);
    }
}

} // namespace

// Works in passes: measure every frame, place the cells, then draw. The sheet's size depends on
// all widths, and the face holds one glyph at a time, so each character is rendered twice.
bool RenderLatinFont(const std::string& ttf, int pixelSize, uint32_t rgb, SpriteLayout& layout, RgbaPicture& sheet,
                     std::string& error) {
    Face face;
    if (!face.Open(ttf, pixelSize, error))
        return false;
    const int lineHeight = face.LineHeight();
    const int ascender = face.Ascender();
    if (!face.Render(U' ')) {
        error = QuotedName(ttf) + ": no blank";
        return false;
    }
    // Kept at 1 or more, like the widths below, so that no frame gets an empty cell.
    const int blankAdvance = std::max(1, face.Advance());
    std::vector<int> widths(kLatinFrameCount);
    int widest = 1;
    for (int f = 0; f < kLatinFrameCount; ++f) {
        char32_t c = LatinFrameChar(f);
        // One missing glyph refuses the whole font, before the caller's layout and sheet are
        // touched.
        if (c != 0 && !face.Render(c)) {
            error = QuotedName(ttf) + ": no glyph for frame " + std::to_string(f);
            return false;
        }
        widths[f] = c == 0 ? blankAdvance : std::max(1, face.Advance());
        widest = std::max(widest, widths[f]);
    }
    // The 2 extra pixels are the margins left and right of the widest cell, which therefore fits
    // in a row of its own: 510 gives 512, 511 gives 1024.
    int sheetWidth = NextPowerOfTwo(std::max(512, widest + 2));
    // Cells in rows, one pixel apart and one from the sheet's edges.
    std::vector<int> cellX(kLatinFrameCount), cellY(kLatinFrameCount);
    int x = 1, y = 1;
    for (int f = 0; f < kLatinFrameCount; ++f) {
        // The cell and the pixel after it must both fit. In a sheet 512 wide, a cell of 20 still
        // goes at x = 491 (491 + 21 = 512), but at 492 it moves to the next row.
        if (x + widths[f] + 1 > sheetWidth) {
            x = 1;
            y += lineHeight + 1;
        }
        cellX[f] = x;
        cellY[f] = y;
        x += widths[f] + 1;
    }
    Blank(sheet, sheetWidth, NextPowerOfTwo(y + lineHeight + 1), rgb);
    layout = SpriteLayout();
    for (int f = 0; f < kLatinFrameCount; ++f) {
        char32_t c = LatinFrameChar(f);
        if (c != 0) {
            face.Render(c);
            // Clipping to the cell cuts ink that reaches past the advance, so it cannot show up in
            // the neighbouring frame.
            face.Draw(sheet, cellX[f], cellY[f] + ascender, cellX[f], cellY[f], widths[f], lineHeight, rgb);
        }
        layout.moduleX.push_back(static_cast<int16_t>(cellX[f]));
        layout.moduleY.push_back(static_cast<int16_t>(cellY[f]));
        layout.moduleWidth.push_back(static_cast<uint16_t>(widths[f]));
        layout.moduleHeight.push_back(static_cast<uint16_t>(lineHeight));
        layout.AddFrameModule(f, 0, 0, 0, false);
        layout.frameModuleCount.push_back(1);
        layout.frameFirstModule.push_back(static_cast<int16_t>(f));
        // Rectangles and collision boxes take four values a frame, so frame f starts at f * 4; the
        // collision values are all 0.
        const int16_t rect[4] = {0, 0, static_cast<int16_t>(widths[f]), static_cast<int16_t>(lineHeight)};
        layout.frameRects.insert(layout.frameRects.end(), rect, rect + 4);
        layout.frameCollision.insert(layout.frameCollision.end(), 4, 0);
    }
    return true;
}

bool RenderGlyphSheet(const std::string& ttf, const std::vector<char32_t>& chars, int pixelSize, int cellWidth,
                      int cellHeight, GlyphMetrics& metrics, RgbaPicture& sheet, std::string& error) {
    // The upper limit of 127 lets an advance, which is capped to the cell width below, fit the
    // signed byte that stores it.
    if (cellWidth < 2 || cellWidth > 127 || cellHeight < GlyphMetrics::kTopMargin + 2 || cellHeight > 127) {
        error = "cells must be 2 to 127 wide and 5 to 127 high";
        return false;
    }
    if (chars.size() > 65535) {
        error = "more glyphs than a glyph font holds";
        return false;
    }
    Face face;
    if (!face.Open(ttf, pixelSize, error))
        return false;
    const int count = static_cast<int>(chars.size());
    // The narrowest power-of-two sheet up to 2048 wide whose height stays within its width.
    int width = 256, rowsNeeded = 0;
    // For 1000 glyphs in 24 x 24 cells: 256 wide holds 10 a row, needing 100 rows and 2402 pixels;
    // 512 holds 21, needing 48 rows and 1154; 1024 holds 42, needing 24 rows and 578, which fits.
    // Cells of at most 127 give at least 2 a row, so the divisor is not 0.
    for (;; width *= 2) {
        int q = (width - 1) / cellWidth;
        rowsNeeded = (count + q - 1) / q;
        // The last row's glyphs are read two rows below their cell.
        if (rowsNeeded * cellHeight + 2 <= width || width >= 2048)
            break;
    }
    const int q = (width - 1) / cellWidth;
    Blank(sheet, width, NextPowerOfTwo(rowsNeeded * cellHeight + 2), 0xFFFFFF);
    metrics = GlyphMetrics();
    metrics.cellWidth = cellWidth;
    metrics.cellHeight = cellHeight;
    // Two bytes a glyph. The second gets the advance below; the first stays 0, as do both of glyph
    // 0, which the loop skips.
    metrics.glyphs.assign(static_cast<size_t>(count) * 2, 0);
    const int baseline = GlyphMetrics::kTopMargin + face.Ascender();
    for (int i = 1; i < count; ++i) {
        if (!face.Render(chars[static_cast<size_t>(i)])) {
            error = QuotedName(ttf) + ": no glyph for U+" + std::to_string(static_cast<unsigned>(chars[static_cast<size_t>(i)]));
            return false;
        }
        const int x = (i % q) * cellWidth, y = (i / q) * cellHeight;
        if (y + cellHeight > sheet.height) {
            error = "more glyphs than a 2048-pixel sheet holds";
            return false;
        }
        // The clip box starts below the top margin, so those rows of the cell stay free of ink.
        face.Draw(sheet, x, y + baseline, x, y + GlyphMetrics::kTopMargin, cellWidth, cellHeight - GlyphMetrics::kTopMargin,
                  0xFFFFFF);
        metrics.glyphs[static_cast<size_t>(i) * 2 + 1] = static_cast<int8_t>(std::min(face.Advance(), cellWidth));
    }
    return true;
}
