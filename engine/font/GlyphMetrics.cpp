// The ".bin" glyph metrics reader and writer.
// Used by the glyph fonts and the font tool.
#include "engine/font/GlyphMetrics.h"

#include "core/PlatformServices.h"

#include <cstdio>
#include <cstring>

// Converts glyph metrics to and from bytes: a 16-bit glyph count, low byte first, the cell width
// and height, two signed bytes a glyph and a 256-byte character map. Parse empties out first and
// fills it only once the sizes check out, logging any failure. Write produces the layout that
// Parse reads.
bool GlyphMetricsFile::Parse(const uint8_t* data, int length, GlyphMetrics& out, const char* name) {
    out = GlyphMetrics();
    const char* problem = nullptr;
    if (!data || length <= 0) {
        problem = "the file is missing or empty";
    } else if (length < 4) {
        problem = "shorter than its header";
    } else {
        int count = data[0] | data[1] << 8;
        int w = static_cast<int8_t>(data[2]);
        int h = static_cast<int8_t>(data[3]);
        // Sizes are signed bytes: 127 is the largest, and a stored 128 reads as -128 and is
        // refused.
        if (w <= 0 || h <= 0)
            problem = "cell size is not positive";
        else if (4 + 2 * count + 256 > length)
            problem = "shorter than its glyph count says";
        else {
            out.cellWidth = w;
            out.cellHeight = h;
            out.glyphs.assign(reinterpret_cast<const int8_t*>(data + 4), reinterpret_cast<const int8_t*>(data + 4 + 2 * count));
            memcpy(out.byteMap, data + 4 + 2 * count, 256);
            return true;
        }
    }
    char text[256];
    snprintf(text, sizeof text, "%s: %s; the font has no glyphs", name ? name : "glyph metrics", problem);
    appDebugLog("Font", text);
    return false;
}

// The count is stored in 16 bits, so more than 65535 glyphs do not survive.
std::vector<uint8_t> GlyphMetricsFile::Write(const GlyphMetrics& metrics) {
    std::vector<uint8_t> out;
    int count = metrics.GlyphCount();
    out.push_back(static_cast<uint8_t>(count));
    out.push_back(static_cast<uint8_t>(count >> 8));
    out.push_back(static_cast<uint8_t>(metrics.cellWidth));
    out.push_back(static_cast<uint8_t>(metrics.cellHeight));
    for (int8_t v : metrics.glyphs)
        out.push_back(static_cast<uint8_t>(v));
    out.insert(out.end(), metrics.byteMap, metrics.byteMap + 256);
    return out;
}
