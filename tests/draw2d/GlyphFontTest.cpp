// Glyph fonts: the ".bin" metrics reader and writer, glyph-string measuring, the Japanese and the
// Chinese/Korean page layouts, and 8-bit strings through the byte map.
#include "RecordingGraphics.h"

#include "engine/font/Font.h"
#include "engine/font/GlyphMetrics.h"

#include <gtest/gtest.h>

namespace {

// 40 glyphs 24x20 cells, glyph i is i % 5 + 4 wide; "|" is glyph 30, "\" 31, "n" 32, "0"-"9" 10-19,
// "A" 20, "z" 21.
GlyphMetrics Metrics() {
    GlyphMetrics m;
    m.cellWidth = 24;
    m.cellHeight = 20;
    for (int i = 0; i < 40; ++i) {
        m.glyphs.push_back(static_cast<int8_t>(i % 3));
        m.glyphs.push_back(static_cast<int8_t>(i % 5 + 4));
    }
    m.byteMap[static_cast<uint8_t>('|')] = 30;
    m.byteMap[static_cast<uint8_t>('\\')] = 31;
    m.byteMap[static_cast<uint8_t>('n')] = 32;
    for (int d = 0; d < 10; ++d)
        m.byteMap['0' + d] = static_cast<uint8_t>(10 + d);
    m.byteMap[static_cast<uint8_t>('A')] = 20;
    m.byteMap[static_cast<uint8_t>('z')] = 21;
    return m;
}

template <typename Font> void Prepare(Font& font) {
    for (int s = 0; s < CGLFont::kStyles; ++s)
        font.SetStyle(static_cast<CGLFont::FontStyle>(s), Metrics(), nullptr);
    font.TakeSpecialCodes();
}

} // namespace

TEST(GlyphMetricsFile, RoundTripAndRefusals) {
    GlyphMetrics m = Metrics();
    std::vector<uint8_t> bytes = GlyphMetricsFile::Write(m);
    ASSERT_EQ(bytes.size(), 4u + 80 + 256);
    GlyphMetrics back;
    ASSERT_TRUE(GlyphMetricsFile::Parse(bytes.data(), static_cast<int>(bytes.size()), back, "t"));
    EXPECT_EQ(back.GlyphCount(), 40);
    EXPECT_EQ(back.glyphs, m.glyphs);
    EXPECT_EQ(back.byteMap['A'], 20);
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(GlyphMetricsFile::Parse(bytes.data(), static_cast<int>(n), back, "cut")) << n;
    bytes[2] = 0;
    EXPECT_FALSE(GlyphMetricsFile::Parse(bytes.data(), static_cast<int>(bytes.size()), back, "zero cell"));
    EXPECT_EQ(back.GlyphCount(), 0);
}

TEST(GlyphFont, WidthsHeightsAndSpecialCodes) {
    CGLFontCS font;
    Prepare(font);
    EXPECT_EQ(font.m_breakCode, 32);
    EXPECT_EQ(font.m_newLine1, 33);
    EXPECT_EQ(font.m_newLine2, 34);
    font.m_style = 2;
    EXPECT_EQ(font.GetFontHeigth(), 20);
    font.m_style = 0;
    EXPECT_EQ(font.GetBlankWidth(), 5);
    font.m_style = 1;
    EXPECT_EQ(font.GetCharWidth(0), 0);
    EXPECT_EQ(font.GetCharWidth(1), 7);
    EXPECT_EQ(font.GetCharWidth(5), 7);  // glyph 3
    EXPECT_EQ(font.GetCharWidth(42), 0); // beyond the 40 glyphs
    font.m_charSpacing = 2;
    const short codes[] = {5, 1, 6, 33, 34, 200, 0};
    // Glyph 3 (7) + spacing, the blank (7) + spacing, glyph 4 (8) + spacing; E1 E2 add nothing; an
    // unknown glyph adds only the spacing.
    EXPECT_EQ(font.GetStringWidth(codes), 9 + 9 + 10 + 2);
    // 8-bit strings measure through the byte map.
    EXPECT_EQ(font.GetStringWidth("A1"), 2 + 4 + 2 + 5);
}

TEST(GlyphFont, ChineseLinesEndAtTheGlyphThatOverflows) {
    CGLFontCS font;
    Prepare(font);
    font.m_style = 1;
    // Ten glyphs of width 4 (glyph 0, code 2) fill 40; the eleventh overflows.
    short codes[24] = {};
    for (int i = 0; i < 20; ++i)
        codes[i] = 2;
    EXPECT_EQ(font.InitPage(codes, 40), 2);
    EXPECT_EQ(font.GetLineEnd(0), 10);
    EXPECT_EQ(font.GetLineEnd(1), 20);
    // A break mark always ends the line there.
    short marked[] = {2, 2, 32, 2, 0};
    EXPECT_EQ(font.InitPage(marked, 1000), 2);
    EXPECT_EQ(font.GetLineEnd(0), 2);
}

TEST(GlyphFont, JapaneseWrapsAtBreakOpportunities) {
    CGLFontJP font;
    Prepare(font);
    font.m_style = 1;
    // Width 4 glyphs; B (32) is a break opportunity of width 0.
    short codes[] = {2, 2, 2, 32, 2, 2, 2, 32, 2, 2, 2, 0};
    EXPECT_EQ(font.InitPage(codes, 20), 3);
    EXPECT_EQ(font.GetLineEnd(0), 3);
    EXPECT_EQ(font.GetLineEnd(1), 7);
    // B followed by a blank, and the two-code new line, always start a new line.
    short forced[] = {2, 32, 1, 2, 33, 34, 2, 0};
    EXPECT_EQ(font.InitPage(forced, 1000), 3);
    EXPECT_EQ(font.GetLineEnd(0), 1);
    EXPECT_EQ(font.GetLineEnd(1), 4);
    // No opportunity: no break.
    short word[] = {2, 2, 2, 2, 2, 2, 2, 2, 0};
    EXPECT_EQ(font.InitPage(word, 10), 1);
}

TEST(GlyphFont, PagesStopAtFortyEightLinesAndLeaveTheStringAlone) {
    CGLFontKO font;
    Prepare(font);
    short codes[200] = {};
    for (int i = 0; i < 198; i += 2) {
        codes[i] = 2;
        codes[i + 1] = 32;
    }
    short copy[200];
    short_strcpy(copy, codes);
    EXPECT_EQ(font.InitPage(codes, 1000), CGLFont::kMaxLines);
    RecordingGraphics g;
    font.DrawPage(&g, codes, 0, 0, 0, 0);
    EXPECT_EQ(memcmp(copy, codes, sizeof codes), 0);
    EXPECT_EQ(short_strlen(codes), 198);
    short both[8] = {2, 0};
    short_strcat(both, codes + 196);
    EXPECT_EQ(short_strlen(both), 3);
}

TEST(GlyphFont, LatinFontsHandOverInGlyphLanguages) {
    Prepare(CFont::s_font_cs);
    static int language = 6;
    CFont::s_languageSource = [] { return language; };
    CFont font;
    font.m_fontIndex = 4;
    short codes[] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0};
    EXPECT_EQ(font.InitPage(reinterpret_cast<const char*>(codes), 20), 3);
    EXPECT_EQ(CFont::s_font_cs.m_style, 2);
    font.m_fontIndex = 1;
    font.InitPage(reinterpret_cast<const char*>(codes), 20);
    EXPECT_EQ(CFont::s_font_cs.m_style, 0);
    CFont::s_languageSource = nullptr;
    CFont::FreeFontCS();
    EXPECT_EQ(CFont::s_font_cs.GetStyleRecord(0).metrics.GlyphCount(), 0);
}
