// font: builds the bitmap fonts' sprites and the glyph fonts' sheets and metrics with FreeType.
// Run by the content build (content/fonts/Fonts.cmake).
#include "core/QuotedName.h"
#include "tools/cli/ToolCli.h"
#include "tools/font/FontRender.h"
#include "tools/image/ImageConvert.h"
#include "tools/text/GlyphList.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// A failed open also ends in false, since writing to a failed stream leaves it failed. Nothing is
// printed here; callers name the file themselves.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// A Latin font's sheet keeps its colour (the black font is black); a glyph sheet is white ink, which the
// drawing colour tints, so it keeps only its coverage: a byte a pixel, a quarter of the RGBA sheet.
bool WriteSheet(const std::string& path, const RgbaPicture& sheet, ImageFormat format) {
    std::vector<uint8_t> file;
    std::string error;
    // Reports its own failures, unlike WriteFile, so callers just return 1. The sheet is drawn
    // with its top row first and stored with its bottom row first.
    if (!ConvertImage(sheet.rgba, sheet.width, sheet.height, format, RowOrder::BottomUp, file, error)) {
        fprintf(stderr, "font: %s: %s\n", QuotedName(path).c_str(), error.c_str());
        return false;
    }
    if (!WriteFile(path, file)) {
        fprintf(stderr, "font: cannot write %s\n", QuotedName(path).c_str());
        return false;
    }
    return true;
}

// Takes a whole decimal text or nothing: "12px" stops at the p and an empty text has no digits, so
// both are refused. A number too long for strtol comes back as its largest value and fails the
// upper limit. On failure value is left as it was.
bool Number(const char* text, int& value) {
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v > 100000)
        return false;
    value = static_cast<int>(v);
    return true;
}

const char kUsage[] = "usage: font latin FONT.ttf PIXEL_SIZE RRGGBB OUTPUT_BASE   (OUTPUT_BASE.bsprite, .gtx)\n"
                      "       font glyphs FONT.ttf GLYPH_LIST PIXEL_SIZE CELL_W CELL_H OUTPUT_BASE   (.gtx, .bin)\n"
                      "       font --help | --version\n"
                      "FONT.ttf is a font of at most 64 MiB, GLYPH_LIST text of at most 1 MiB.\n";


} // namespace

int main(int argc, char** argv) {
    if (int status = ToolCli::Start("font", kUsage, argc, argv); status >= 0)
        return status;
    std::string error;
    if (argc == 6 && std::string(argv[1]) == "latin") {
        int size = 0;
        char* end = nullptr;
        // The result counts only after the checks on end and range below. FF8000 gives red 255,
        // green 128, blue 0; a shorter text fills from the right, so FF is pure blue.
        unsigned long rgb = strtoul(argv[4], &end, 16);
        if (!Number(argv[3], size))
            return ToolCli::Refuse(ToolCli::BadValue("PIXEL_SIZE", "a whole number from 0 to 100000", argv[3]));
        if (!*argv[4] || *end || rgb > 0xFFFFFF)
            return ToolCli::Refuse(ToolCli::BadValue("RRGGBB", "a colour in hexadecimal from 000000 to FFFFFF", argv[4]));
        SpriteLayout layout;
        RgbaPicture sheet;
        if (!RenderLatinFont(argv[2], size, static_cast<uint32_t>(rgb), layout, sheet, error)) {
            fprintf(stderr, "font: %s\n", error.c_str());
            return 1;
        }
        const std::string base = argv[5];
        // The sheet is written before the layout, so a failure on the second file leaves the first
        // on disk.
        if (!WriteSheet(base + ".gtx", sheet, ImageFormat::Rgba))
            return 1;
        if (!WriteFile(base + ".bsprite", SpriteFile::Write(layout))) {
            fprintf(stderr, "font: cannot write %s\n", QuotedName(base + ".bsprite").c_str());
            return 1;
        }
        return 0;
    }
    if (argc == 8 && std::string(argv[1]) == "glyphs") {
        int size = 0, cellW = 0, cellH = 0;
        // Arguments 4, 5 and 6 are the pixel size, cell width and cell height. The nested choice
        // names the variable itself, which Number fills through its reference.
        for (int k = 4; k <= 6; ++k)
            if (!Number(argv[k], k == 4 ? size : k == 5 ? cellW : cellH))
                return ToolCli::Refuse(ToolCli::BadValue(k == 4 ? "PIXEL_SIZE" : k == 5 ? "CELL_W" : "CELL_H",
                                                         "a whole number from 0 to 100000", argv[k]));
        CGlyphList list;
        if (!list.Load(argv[3], error)) {
            fprintf(stderr, "font: %s\n", error.c_str());
            return 1;
        }
        std::vector<char32_t> chars;
        // Every entry is copied, including entry 0, which is not drawn, so that a character's
        // place in chars equals its glyph number in the list, its cell and its metrics.
        for (int i = 0; i < list.GetGlyphCount(); ++i)
            chars.push_back(list.GetChar(i));
        GlyphMetrics metrics;
        RgbaPicture sheet;
        // This replaces metrics with a fresh object, so the byte map has to be filled in
        // afterwards or it would be lost.
        if (!RenderGlyphSheet(argv[2], chars, size, cellW, cellH, metrics, sheet, error)) {
            fprintf(stderr, "font: %s\n", error.c_str());
            return 1;
        }
        // The byte map is the glyph list's own, so that texts and names agree on every code.
        list.GetByteMap(metrics.byteMap);
        const std::string base = argv[7];
        if (!WriteSheet(base + ".gtx", sheet, ImageFormat::Alpha))
            return 1;
        if (!WriteFile(base + ".bin", GlyphMetricsFile::Write(metrics))) {
            fprintf(stderr, "font: cannot write %s\n", QuotedName(base + ".bin").c_str());
            return 1;
        }
        return 0;
    }
    // Reached for an unknown command word and also for a known one with the wrong number of
    // arguments.
    return ToolCli::RefuseCommand(argc, argv, {{"latin", "FONT.ttf PIXEL_SIZE RRGGBB OUTPUT_BASE"},
                                               {"glyphs", "FONT.ttf GLYPH_LIST PIXEL_SIZE CELL_W CELL_H OUTPUT_BASE"}});
}
