// Bitmap fonts: the character map and string reading, measuring, anchors, wrapped pages, numbers and
// colours, over a font sprite laid out as the font tool lays it out.
#include "RecordingGraphics.h"

#include "engine/font/Font.h"
#include "engine/image/Image.h"
#include "engine/sprite/Sprite.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int g_language = 0;
int TestLanguage() { return g_language; }

// 167 glyph frames, one frame-module each (frame-module i shows module i); letters 6 wide, digits 7,
// the blank frame 4, the minus 5; module 0 (the line height) 10 high.
SpriteLayout FontLayout() {
    SpriteLayout l;
    for (int i = 0; i < 167; ++i) {
        int w = i >= 52 && i <= 61 ? 7 : (i == 68 ? 4 : (i == 69 ? 5 : 6));
        l.moduleX.push_back(static_cast<int16_t>(i * 8));
        l.moduleY.push_back(0);
        l.moduleWidth.push_back(static_cast<uint16_t>(w));
        l.moduleHeight.push_back(10);
        l.AddFrameModule(i, 0, 0, 0, false);
        l.frameModuleCount.push_back(1);
        l.frameFirstModule.push_back(static_cast<int16_t>(i));
        for (int v : {0, 0, w, 10})
            l.frameRects.push_back(static_cast<int16_t>(v));
        for (int k = 0; k < 4; ++k)
            l.frameCollision.push_back(0);
    }
    return l;
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_language = 0;
        CFont::s_languageSource = &TestLanguage;
        sprite.SetLayout(FontLayout());
        sprite.SetDrawImage(&image);
        font.SetSprite(&sprite);
        font.m_fontIndex = 3;
    }
    void TearDown() override { CFont::s_languageSource = nullptr; }
    // Frames drawn, from the source x of their modules.
    std::vector<int> Frames() const {
        std::vector<int> frames;
        for (const DrawnRegion& r : g.regions)
            frames.push_back(r.srcX / 8);
        return frames;
    }

    CImage image;
    ASprite sprite;
    CFont font;
    RecordingGraphics g;
};

int Frame(const char* s, int language) {
    int i = 0;
    return CFont::caMap_Char[CFont::GetChar(s, i, language)];
}

} // namespace

TEST_F(FontTest, CharacterMapAndUtf8Reading) {
    EXPECT_EQ(Frame("A", 0), 0);
    EXPECT_EQ(Frame("z", 0), 51);
    EXPECT_EQ(Frame("7", 0), 59);
    EXPECT_EQ(Frame("<", 0), 68);
    EXPECT_EQ(Frame("\xC3\x89", 0), 89);             // É in English
    EXPECT_EQ(Frame("\xC3\x89", 2), 4);              // drawn as E in French
    EXPECT_EQ(Frame("\xC3\x87", 2), 2);              // Ç as C
    EXPECT_EQ(Frame("\xC3\xA9", 2), 114);            // small letters keep their accents
    EXPECT_EQ(Frame("\xC3\x95", 1), 100);            // Õ
    EXPECT_EQ(Frame("\xE2\x82\xAC", 0), 100);        // the euro sign shares Õ's frame
    EXPECT_EQ(Frame("\xE4\xB8\xAD", 0), 68);         // a code above 351 without a mapping
    EXPECT_EQ(Frame("\xC3\x9F", 3), 133);            // ß
    EXPECT_EQ(Frame("\xC4\x9F", 0), 138);            // ğ
    EXPECT_EQ(Frame("\xE2\x80\x99", 0), 73);         // right quotation mark as apostrophe
    int i = 0;
    EXPECT_EQ(CFont::GetChar("\xC3", i, 0), 0xC3);   // a lead byte at the end is read alone
    EXPECT_EQ(i, 0);
}

TEST_F(FontTest, BlankWidthsAndColours) {
    EXPECT_EQ(font.GetBlankWidth(), 16);
    const int expected[7] = {6, 12, 14, 16, 18, 18, 5};
    for (int index = 0; index < 7; ++index) {
        font.m_fontIndex = index;
        EXPECT_EQ(font.GetBlankWidth(), expected[index]);
    }
    font.SetBlankWidth(9);
    EXPECT_EQ(font.GetBlankWidth(), 9);

    g.m_color = 0xFF123456u;
    font.SetFontColor(4);
    font.DrawString(&g, "A", 0, 0, 0);
    EXPECT_EQ(g.colors.back(), 0xFF123456u);
    font.SetFontColor(1);
    font.DrawString(&g, "A", 0, 0, 0);
    EXPECT_EQ(g.colors.back(), 0xFF101010u);
    font.SetFontColor(5);
    font.DrawString(&g, "A", 0, 0, 0);
    EXPECT_EQ(g.colors.back(), 0xFF00F6FFu);
}

TEST_F(FontTest, StringsAdvanceByTheirFirstModuleAndAnchor) {
    font.SetCharSpacing(1);
    font.DrawString(&g, "AB 1", 10, 20, 0);
    EXPECT_EQ(Frames(), (std::vector<int>{0, 1, 53}));
    ASSERT_EQ(g.regions.size(), 3u);
    EXPECT_EQ(g.regions[1].x, 17);
    EXPECT_EQ(g.regions[2].x, 24 + 17);

    font.UpdateStringSizeEN("AB 1", true);
    EXPECT_EQ(font.GetStringWidth(), 7 + 7 + 17 + 8);
    EXPECT_EQ(font.GetStringHeight(), 10);
    g.regions.clear();
    font.DrawString(&g, "AB 1", 100, 100, 1 | 2);
    EXPECT_EQ(g.regions[0].x, 100 - 39 / 2);
    EXPECT_EQ(g.regions[0].y, 95);
    g.regions.clear();
    font.DrawString(&g, "AB 1", 100, 100, 8 | 0x20);
    EXPECT_EQ(g.regions[0].x, 61);
    EXPECT_EQ(g.regions[0].y, 90);

    // "|" starts a new line and measures as one; only "|" breaks lines when measuring.
    font.UpdateStringSizeEN("ABC|A", true);
    EXPECT_EQ(font.GetStringWidth(), 21);
    EXPECT_EQ(font.GetStringHeight(), 21);
    g.regions.clear();
    font.DrawString(&g, "A|B\nC", 0, 0, 0);
    ASSERT_EQ(g.regions.size(), 3u);
    EXPECT_EQ(g.regions[1].y, 11);
    EXPECT_EQ(g.regions[2].y, 22);
    EXPECT_EQ(g.regions[2].x, 0);
}

TEST_F(FontTest, PagesWrapAtTheLastBlank) {
    font.SetCharSpacing(1);
    // Each word is 35 wide; with the blank (17) the whole text is 87.
    EXPECT_EQ(font.InitPage("HELLO WORLD", 50), 2);
    EXPECT_EQ(font.GetLineEnd(0), 5);
    EXPECT_EQ(font.GetLineEnd(1), 11);
    EXPECT_EQ(font.InitPage("HELLO WORLD", 100), 1);
    EXPECT_EQ(font.InitPage("HELLO|WORLD", 1000), 2);
    EXPECT_EQ(font.GetLineEnd(0), 5);
    EXPECT_EQ(font.InitPage("HELLOWORLD", 10), 1);
    EXPECT_EQ(font.InitPage("", 10), 1);
    // "^" skips itself and the next byte in the layout.
    EXPECT_EQ(font.InitPage("AAAAA ^^AAAAA", 90), 1);

    g.regions.clear();
    font.InitPage("HELLO WORLD", 50);
    font.DrawPage(&g, "HELLO WORLD", 10, 100, 0, 3);
    ASSERT_EQ(g.regions.size(), 10u);
    EXPECT_EQ(g.regions[5].x, 10);
    EXPECT_EQ(g.regions[5].y, 100 + 3 + 1 + 10);
    // Bottom anchor: the last line sits on y.
    g.regions.clear();
    font.DrawPage(&g, "HELLO WORLD", 10, 100, 0x20, 3);
    EXPECT_EQ(g.regions[5].y, 90);
    EXPECT_EQ(g.regions[0].y, 90 - 14);
}

TEST_F(FontTest, PagesStopAtTwoHundredLines) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "A|";
    g.m_clipBottom = 30000;
    EXPECT_EQ(font.InitPage(text.c_str(), 100), 200);
    EXPECT_EQ(font.GetLineEnd(199), static_cast<int>(text.size()));
    font.DrawPage(&g, text.c_str(), 0, 0, 0, 0);
    EXPECT_EQ(g.regions.size(), 300u);
    // A string shorter than the layout draws only what it has.
    g.regions.clear();
    font.DrawPage(&g, "A", 0, 0, 0, 0);
    EXPECT_EQ(g.regions.size(), 1u);
}

TEST_F(FontTest, NumbersDrawFrameModulesOfFrameZeroFromTheRight) {
    font.SetCharSpacing(1);
    font.DrawNumber(&g, -42, 200, 50, 8);
    ASSERT_EQ(g.regions.size(), 3u);
    EXPECT_EQ(Frames(), (std::vector<int>{54, 56, 69}));
    // The last digit plus one spacing ends at x; the minus lies left of the anchored width.
    EXPECT_EQ(g.regions[0].x + 7 + 1, 200);
    EXPECT_EQ(g.regions[1].x, 184);
    EXPECT_EQ(g.regions[2].x, 184 - 1 - 5);
    font.UpdateStringSize(-42);
    EXPECT_EQ(font.GetStringWidth(), 16 + 6);
    g.regions.clear();
    font.DrawNumber(&g, 0, 0, 0, 0);
    EXPECT_EQ(Frames(), (std::vector<int>{52}));
    g.regions.clear();
    font.DrawNumber(&g, -2147483647 - 1, 200, 0, 0);
    EXPECT_EQ(g.regions.size(), 11u);
}

TEST_F(FontTest, SubstringRangeIsClamped) {
    font.SetSubString(2, 400);
    font.DrawString(&g, "ABCD", 0, 0, 0);
    EXPECT_EQ(Frames(), (std::vector<int>{2, 3}));
    g.regions.clear();
    font.SetSubString(9, 3);
    font.DrawString(&g, "ABCD", 0, 0, 0);
    EXPECT_TRUE(g.regions.empty());
}
