// The ".bin" glyph metrics file beside a glyph sheet: cell size, each glyph's offset and width in its
// cell, and the byte map for 8-bit strings. One reader and writer for the glyph fonts and the font tool.
#pragma once

#include <cstdint>
#include <vector>

// ".bin" byte layout:
//    0        u16 little-endian  glyph count N
//    2        s8                 cell width W (pixels, above 0)
//    3        s8                 cell height H (pixels, above 0)
//    4        2 x N bytes        per glyph i: s8 x offset inside its cell, s8 width
//    4 + 2N   256 bytes          byte map: glyph index of each 8-bit character code, 0 for none
// Glyph i lies in column i mod Q, row i div Q of the sheet, Q = (sheet width - 1) div W; its pixels
// start 3 rows below the top of its cell.
struct GlyphMetrics {
    static constexpr int kTopMargin = 3;

    int cellWidth = 0;
    int cellHeight = 0;
    std::vector<int8_t> glyphs; // 2 x N: x offset, width
    uint8_t byteMap[256] = {};

    int GlyphCount() const { return static_cast<int>(glyphs.size() / 2); }
};

namespace GlyphMetricsFile {

// Parses a whole file. False, with one log line naming it and out left empty (no glyphs), for a file
// that is missing or empty, shorter than its count says, or a cell size that is not positive.
bool Parse(const uint8_t* data, int length, GlyphMetrics& out, const char* name);
std::vector<uint8_t> Write(const GlyphMetrics& metrics);

} // namespace GlyphMetricsFile
