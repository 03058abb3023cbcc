// The sprite and font tools: the description format with its errors, and the Latin font sprites and
// glyph sheets FreeType draws.
#include "tools/font/FontRender.h"
#include "tools/sprite/SpriteDescription.h"

#include <gtest/gtest.h>

namespace {

// The font tests read these system files. Where one is not installed, the render call fails and
// the assertion prints the tool's error.
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Counts the pixels in a rectangle whose alpha, the fourth byte of each pixel, is above zero.
// Nothing here clips, so callers must pass a rectangle that lies inside the picture.
int Ink(const RgbaPicture& p, int x, int y, int w, int h) {
    int ink = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            ink += p.rgba[(static_cast<size_t>(j) * p.width + i) * 4 + 3] > 0;
    return ink;
}

} // namespace

TEST(SpriteDescription, StatementsBuildTheLayout) {
    const char* text = "# a test\n"
                       "image pic.png\n"
                       "variant _red pic_red.png\n"
                       "module 0 0 8 4\n"
                       "module 8 0 2 2\n"
                       "frame\n"
                       "  fm 0 -4 -2\n"
                       "  fm 1 4 0 4   # rotated\n"
                       "frame\n"
                       "  ff 0 10 0 1\n"
                       "  rect 0 0 1 1\n"
                       "anim\n"
                       "  af 1 3 2 -2\n"
                       "  af 0 0 0 0 2\n";
    SpriteDescription d;
    std::string error;
    ASSERT_TRUE(ParseSpriteDescription(text, "dir", "t.sprite", d, error)) << error;
    ASSERT_EQ(d.images.size(), 2u);
    // Image paths are joined to the directory argument. The main image comes first and the
    // variants follow it.
    EXPECT_EQ(d.images[0].path, "dir/pic.png");
    EXPECT_EQ(d.images[1].suffix, "_red");
    const SpriteLayout& l = d.layout;
    EXPECT_EQ(l.ModuleCount(), 2);
    EXPECT_EQ(l.FrameCount(), 2);
    EXPECT_EQ(l.FrameModuleCount(), 3);
    // Frame 0's box: module 0 at (-4, -2) and the rotated 2x2 module at (4, 0).
    EXPECT_EQ(std::vector<int16_t>(l.frameRects.begin(), l.frameRects.begin() + 4), (std::vector<int16_t>{-4, -2, 10, 4}));
    // The explicit rect statement replaces the computed box, which would otherwise follow the
    // frame placed at x 10.
    EXPECT_EQ(std::vector<int16_t>(l.frameRects.begin() + 4, l.frameRects.end()), (std::vector<int16_t>{0, 0, 1, 1}));
    // Records are six bytes and the last holds the flags. Record 1 is the second fm, whose flip
    // value 4 means rotated.
    EXPECT_EQ(l.frameModules[6 * 1 + 5], 4);
    // Record 2 comes from the ff statement: 0x10 marks a frame reference and 1 is its horizontal
    // flip.
    EXPECT_EQ(l.frameModules[6 * 2 + 5], 0x11);
    EXPECT_EQ(l.AnimFrameCount(), 2);
    // Animation records hold five values, so this is the flip of the second af line, the optional
    // last number. The first af line leaves it out.
    EXPECT_EQ(l.animFrames[5 + 4], 2);

    // What is written reads back the same.
    std::vector<uint8_t> bytes = SpriteFile::Write(l);
    SpriteLayout back;
    // Frame 0's box starts at (-4, -2), so the round trip also checks that negative rectangle
    // positions survive.
    ASSERT_TRUE(SpriteFile::Parse(bytes.data(), static_cast<int>(bytes.size()), 0, back, "t"));
    EXPECT_EQ(back.frameRects, l.frameRects);
}

TEST(SpriteDescription, TileRepeatsAModuleEdgeToEdge) {
    const char* text = "image pic.png\n"
                       "module 0 0 16 16\n"
                       "module 16 0 64 16\n"
                       "frame\n"
                       "  fm 0 0 0\n"
                       "  tile 1 16 0 3 2\n";
    SpriteDescription d;
    std::string error;
    ASSERT_TRUE(ParseSpriteDescription(text, "", "t.sprite", d, error)) << error;
    const SpriteLayout& l = d.layout;
    // A tile statement is expanded while parsing into ordinary frame-modules: one fm plus 3 x 2
    // tiles gives 7 records.
    ASSERT_EQ(l.FrameModuleCount(), 7);
    EXPECT_EQ(l.frameModuleCount[0], 7);
    // The frame's box reaches the last tile's far corner: 16 + 3 x 64 across, 2 x 16 down.
    EXPECT_EQ(std::vector<int16_t>(l.frameRects.begin(), l.frameRects.begin() + 4), (std::vector<int16_t>{0, 0, 208, 32}));
    // Tiles go across first, then down; each record keeps its module and offset.
    const int expected[6][2] = {{16, 0}, {80, 0}, {144, 0}, {16, 16}, {80, 16}, {144, 16}};
    for (int k = 0; k < 6; ++k) {
        // Record 0 is the fm, so tile k sits one record further on. Offsets are 16-bit, low byte
        // first, and are joined before the cast so that the sign would be kept.
        const uint8_t* r = &l.frameModules[6 * (k + 1)];
        EXPECT_EQ(r[0], 1) << k;
        EXPECT_EQ(static_cast<int16_t>(r[1] | (r[2] << 8)), expected[k][0]) << k;
        EXPECT_EQ(static_cast<int16_t>(r[3] | (r[4] << 8)), expected[k][1]) << k;
    }
}

TEST(SpriteDescription, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        // The number after the file name is the 1-based line of the fault, or 0 when it belongs to
        // no single line, as with a missing image. Limits are tested just past their edge: 16 x 16
        // tiles make 256 parts where 255 fit. An ff must name an earlier frame, so a description
        // cannot build a frame that contains itself.
        const char* error;
    } cases[] = {
        {"image a.png\nframe\nfm 0 0 0\n", "\"t\":3: module 0 is not defined"},
        {"image a.png\nmodule 0 0 1 1\nfm 0 0 0\n", "\"t\":3: fm outside a frame"},
        {"image a.png\nmodule 0 0 1\n", "\"t\":2: module needs X Y W H"},
        {"image a.png\nframe\nanim\naf 1 1 0 0\n", "\"t\":4: frame 1 is not defined (animations reach frames 0-255)"},
        {"image a.png\nframe\nff 0 0 0\n", "\"t\":3: frame 0 is not an earlier frame"},
        {"image a.png\nbogus\n", "\"t\":2: unknown statement \"bogus\""},
        {"module 0 0 1 1\n", "\"t\":0: no image line"},
        {"image a.png\nvariant _blue b.png\n", "\"t\":2: variant suffixes are _Black, _red and _green"},
        {"image a.png\nmodule 0 0 1 1\nframe\nfm 0 0 0 9\n", "\"t\":4: offset or flips out of range"},
        {"image a.png\nmodule 0 0 1 1\nframe\ntile 0 0 0 0 1\n", "\"t\":4: tile counts must be 1-255"},
        {"image a.png\nmodule 0 0 1 1\nframe\ntile 0 0 0 16 16\n", "\"t\":4: more than 255 parts in a frame"},
        {"image a.png\nmodule 0 0 1 1\nframe\ntile 0 0 0 3\n", "\"t\":4: tile needs MODULE DX DY NX NY [FLIPS]"},
        {"image a.png\nframe\ntile 0 0 0 1 1\n", "\"t\":3: module 0 is not defined"},
    };
    for (const Case& c : cases) {
        SpriteDescription d;
        std::string error;
        EXPECT_FALSE(ParseSpriteDescription(c.text, "", "t", d, error)) << c.text;
        // The whole message is compared, so changing its wording in the parser means changing this
        // table.
        EXPECT_EQ(error, c.error);
    }
}

TEST(FontSheets, LatinFontFramesAdvanceByTheirOwnWidth) {
    SpriteLayout l;
    RgbaPicture sheet;
    std::string error;
    ASSERT_TRUE(RenderLatinFont(kDejaVu, 20, 0xFFFFFF, l, sheet, error)) << error;
    ASSERT_EQ(l.FrameCount(), kLatinFrameCount);
    EXPECT_EQ(sheet.width, 512);
    // A power of two has a single bit set, so ANDing it with itself minus one gives 0.
    EXPECT_EQ(sheet.height & (sheet.height - 1), 0);
    for (int f = 0; f < kLatinFrameCount; ++f) {
        // Text advances by frame width, so the frame must be as wide as its glyph's module. The
        // shared module height checked next keeps all glyphs on one line height.
        EXPECT_EQ(l.frameRects[f * 4 + 2], l.moduleWidth[f]) << f;
        EXPECT_EQ(l.moduleHeight[f], l.moduleHeight[0]) << f;
        // Frame-module f of frame 0 is glyph f: the numbers rely on it.
        EXPECT_EQ(l.frameFirstModule[f], f);
        // The record's first byte holds just the low eight bits of the module index, hence the
        // mask.
        EXPECT_EQ(l.frameModules[f * 6], f & 0xFF);
        int ink = Ink(sheet, l.moduleX[f], l.moduleY[f], l.moduleWidth[f], l.moduleHeight[f]);
        // A frame that maps to no character must still exist to keep the numbering, but its cell
        // stays blank.
        if (LatinFrameChar(f) == 0)
            EXPECT_EQ(ink, 0) << f;
        else
            EXPECT_GT(ink, 0) << f;
    }
    EXPECT_EQ(LatinFrameChar(100), U'Õ');
    EXPECT_EQ(LatinFrameChar(133), U'ß');
    EXPECT_EQ(LatinFrameChar(69), U'-');
    EXPECT_FALSE(RenderLatinFont("/nonexistent.ttf", 20, 0, l, sheet, error));
}

TEST(FontSheets, GlyphSheetCellsFollowTheirIndex) {
    std::vector<char32_t> chars = {0, U'A', U'中', U'|', U'文'};
    // Adds a to z for the first 26 steps, then 14 consecutive ideographs from 0x4E00, for 45
    // entries in all. That is enough to fill several rows of the sheet.
    for (int i = 0; i < 40; ++i)
        chars.push_back(U'a' + i % 26 + (i >= 26 ? 0x4E00 - U'a' : 0));
    GlyphMetrics m;
    RgbaPicture sheet;
    std::string error;
    ASSERT_TRUE(RenderGlyphSheet(kCjk, chars, 18, 24, 24, m, sheet, error)) << error;
    EXPECT_EQ(m.GlyphCount(), static_cast<int>(chars.size()));
    EXPECT_EQ(m.glyphs[1], 0);
    // Glyphs are stored as pairs, and the second value of entry 0 stays 0 because index 0 stands
    // for no character.
    EXPECT_EQ(m.glyphs[0 * 2 + 1], 0); // glyph 0 unused
    // Cells per row, using the width less one: a 256-wide sheet gives 255 / 24 = 10. This has to
    // match the renderer's own layout, or the cells below would be looked up in the wrong place.
    const int q = (sheet.width - 1) / 24;
    for (int i = 1; i < m.GlyphCount(); ++i) {
        EXPECT_LE(m.glyphs[i * 2 + 1], 24);
        // Cells fill a row from left to right before moving down. With 10 per row, glyph 23 is in
        // column 3 of row 2, at (72, 48).
        int x = (i % q) * 24, y = (i / q) * 24;
        // Ink only from row 3 of the cell down.
        EXPECT_EQ(Ink(sheet, x, y, 24, 3), 0) << i;
        EXPECT_GT(Ink(sheet, x, y + 3, 24, 21), 0) << i;
    }
    // Asking for a cell dimension of 1 must be refused rather than produce a sheet.
    EXPECT_FALSE(RenderGlyphSheet(kCjk, chars, 18, 1, 24, m, sheet, error));
}
