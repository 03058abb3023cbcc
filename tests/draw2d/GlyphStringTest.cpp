// The global block's glyph strings and the composed text lines: formats mapped through the Chinese
// byte map into 16-bit codes.
#include "app/Global.h"
#include "engine/font/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

int Chinese() { return 6; }

class GlyphStringTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlyphMetrics m;
        m.cellWidth = m.cellHeight = 24;
        m.glyphs.assign(200, 4);
        for (int c = '0'; c <= '9'; ++c)
            m.byteMap[c] = static_cast<uint8_t>(c - '0' + 16);
        m.byteMap[static_cast<uint8_t>('/')] = 15;
        m.byteMap[static_cast<uint8_t>('-')] = 13;
        m.byteMap[static_cast<uint8_t>('A')] = 33;
        CFont::s_font_cs.SetStyle(CGLFont::kSmall, m, nullptr);
        CFont::s_languageSource = &Chinese;
    }
    void TearDown() override {
        CFont::s_languageSource = nullptr;
        CFont::FreeFontCS();
    }
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (int i = 0; global.m_glyphString[i]; ++i)
            codes.push_back(global.m_glyphString[i]);
        return codes;
    }
    CGlobal global{nullptr};
};

} // namespace

TEST_F(GlyphStringTest, NumbersAndTextMapThroughTheByteMap) {
    global.FormatMultiLanguageStr("%d/%d", 3, 10);
    EXPECT_EQ(Codes(), (std::vector<int>{21, 17, 19, 18}));
    // Text after the last conversion is left out; a format without one gives an empty string.
    global.FormatMultiLanguageStr("%d A", -7);
    EXPECT_EQ(Codes(), (std::vector<int>{15, 25}));
    global.FormatMultiLanguageStr("A A");
    EXPECT_TRUE(Codes().empty());
    // Another letter consumes its argument and writes nothing; text before it is kept, a space is 1.
    global.FormatMultiLanguageStr("A %x%d", 5, 2);
    EXPECT_EQ(Codes(), (std::vector<int>{35, 1, 20}));
    global.FormatMultiLanguageStr("%c", 'A');
    EXPECT_EQ(Codes(), (std::vector<int>{35}));
}

TEST_F(GlyphStringTest, AppendingAndStrings) {
    global.FormatMultiLanguageStr("%d", 1);
    global.CatFormatMultiLanguageStr("/%m", "2 A");
    EXPECT_EQ(Codes(), (std::vector<int>{19, 17, 20, 1, 35}));
    // Appending never runs past the buffer.
    for (int i = 0; i < 100; ++i)
        global.CatFormatMultiLanguageStr("%d", 1234567);
    EXPECT_LT(Codes().size(), static_cast<size_t>(CGlobal::kGlyphStringLength));
    // Outside the glyph-font languages the string is empty.
    CFont::s_languageSource = nullptr;
    global.FormatMultiLanguageStr("%d", 5);
    EXPECT_TRUE(Codes().empty());
}

// A composed line in a glyph-font language: numbers, letters and names become the font's codes (a
// space the blank 1), characters the font lacks are left out, and a long line is cut in its buffer.
TEST_F(GlyphStringTest, AComposedLineMapsItsBytesIntoTheFontsCodes) {
    CTextLine line;
    line.Format("%d/%d %c%%", 3, 10, 'A');
    ASSERT_TRUE(line.IsGlyphs());
    std::vector<int> codes;
    for (const short* c = line.Codes(); *c; ++c)
        codes.push_back(*c);
    // '%' has no glyph in this font: it is left out rather than drawn as glyph 0.
    EXPECT_EQ(codes, (std::vector<int>{21, 17, 19, 18, 1, 35}));
    line.Format("%s", "A\xC3\xA9 1");
    codes.clear();
    for (const short* c = line.Codes(); *c; ++c)
        codes.push_back(*c);
    EXPECT_EQ(codes, (std::vector<int>{35, 1, 19}));
    char longName[4 * CTextLine::kLength];
    std::fill(longName, longName + sizeof longName - 1, 'A');
    longName[sizeof longName - 1] = '\0';
    line.Format("%s", longName);
    int n = 0;
    while (line.Codes()[n])
        ++n;
    EXPECT_EQ(n, CTextLine::kLength - 1);
}

// Outside the glyph languages the line is the bytes printf would give, a text id of an empty table
// reading "".
TEST_F(GlyphStringTest, AComposedLineInALatinLanguageIsItsBytes) {
    CFont::s_languageSource = nullptr;
    CTextLine line;
    line.Format("%t %d-%c %s%%", 5, -7, 'B', "\xC3\xA9");
    EXPECT_FALSE(line.IsGlyphs());
    EXPECT_STREQ(line.Bytes(), " -7-B \xC3\xA9%");
}

// Appending continues a line where it ends, in codes and in bytes, and is cut at the same buffer end.
TEST_F(GlyphStringTest, AppendingContinuesTheLine) {
    CTextLine line;
    line.Format("%d", 1).Append(" %c", 'A').Append("%s", "-2");
    ASSERT_TRUE(line.IsGlyphs());
    std::vector<int> codes;
    for (const short* c = line.Codes(); *c; ++c)
        codes.push_back(*c);
    EXPECT_EQ(codes, (std::vector<int>{19, 1, 35, 15, 20}));
    for (int i = 0; i < 2 * CTextLine::kLength; ++i)
        line.Append("1");
    int n = 0;
    while (line.Codes()[n])
        ++n;
    EXPECT_EQ(n, CTextLine::kLength - 1);

    CFont::s_languageSource = nullptr;
    line.Format("%d", 12).Append("%s(%c)", "' ", 'x');
    EXPECT_FALSE(line.IsGlyphs());
    EXPECT_STREQ(line.Bytes(), "12' (x)");
}
