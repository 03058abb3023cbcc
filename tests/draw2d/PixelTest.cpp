// Drawing on llvmpipe through the real objects and the built content: a sprite animation frame and
// wrapped paragraphs in English, French, German, Brazilian Portuguese and Chinese, read back with
// glReadPixels and compared, glyph box by glyph box, with the font sheets where the metrics put them.
#include "tests/support/BuildPaths.h"
#include "tests/support/ContentSurface.h"

#include "app/Game.h"
#include "app/GameState.h"
#include "app/Global.h"
#include "app/Profile.h"

#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "core/StringInGame.h"
#include "engine/draw2d/GraphicsGL.h"
#include "engine/font/Font.h"
#include "engine/image/GLImage.h"
#include "engine/image/GtxFile.h"
#include "engine/sprite/Sprite.h"
#include "tools/image/ImageConvert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int g_pixelLanguage = 0;
int PixelLanguage() { return g_pixelLanguage; }

// A sheet as its file holds it, looked up top-down: RGBA (the Latin fonts) or coverage alone (the
// glyph fonts).
struct Sheet {
    int width = 0, height = 0, bytes = 4;
    std::vector<uint8_t> rows; // bottom-up
    int Alpha(int x, int y) const {
        return rows[(static_cast<size_t>(height - 1 - y) * width + x) * bytes + bytes - 1];
    }
};

Sheet ReadSheet(const char* name) {
    CMemoryStream stream(name);
    GtxImage image;
    Sheet sheet;
    EXPECT_TRUE(GtxFile::Read(stream, GtxReader::GLImage, name, image)) << name;
    sheet.width = image.header.width;
    sheet.height = image.header.height;
    sheet.bytes = image.header.format == GL_ALPHA ? 1 : 4;
    sheet.rows = std::move(image.body);
    EXPECT_EQ(sheet.rows.size(), static_cast<size_t>(sheet.width) * sheet.height * sheet.bytes) << name;
    return sheet;
}

// A glyph box: where the source rectangle of a sheet lands on the screen.
struct Box {
    int x, y, srcX, srcY, w, h;
};

class Draw2DPixels : public ContentSurface {
protected:
    void SetUp() override {
        ContentSurface::SetUp();
        if (HasFatalFailure())
            return;
        CGLFont::s_pGraphics = m_graphics.get();
        CFont::s_languageSource = &PixelLanguage;
        g_pixelLanguage = 0;
    }
    void TearDown() override {
        CFont::FreeFontCS();
        StringInGame::Free();
        CFont::s_languageSource = nullptr;
        CGLFont::s_pGraphics = nullptr;
        ContentSurface::TearDown();
    }
    void Clear() {
        g_pGL->glClearColor(0, 0, 0, 1);
        g_pGL->glClear(GL_COLOR_BUFFER_BIT);
    }
    // Every box shows its sheet rectangle (white glyphs: the pixel equals the alpha over black; where
    // boxes overlap, the larger of their alphas), and nothing else inside area is lit. Returns the
    // number of lit pixels checked.
    int ExpectBoxes(const std::vector<Box>& boxes, const Sheet& sheet, PixelRect area, const std::string& what) {
        std::vector<int> expected(static_cast<size_t>(kWidth) * kHeight, -1);
        for (const Box& b : boxes) {
            for (int j = 0; j < b.h; ++j) {
                for (int i = 0; i < b.w; ++i) {
                    int x = b.x + i, y = b.y + j;
                    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                        continue;
                    int& e = expected[static_cast<size_t>(y) * kWidth + x];
                    e = std::max(e, sheet.Alpha(b.srcX + i, b.srcY + j));
                }
            }
        }
        int lit = 0, wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int a = expected[static_cast<size_t>(y) * kWidth + x];
                if (a < 0)
                    continue;
                Rgb c = At(x, y);
                lit += a > 128;
                // Linear filtering on llvmpipe mixes in a little of the neighbouring texel; a glyph
                // one pixel off differs by far more at its edges.
                if (std::abs(c.r - a) > 16 || std::abs(c.g - a) > 16) {
                    if (++wrong < 5)
                        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << Describe(c)
                                      << ", the sheet says " << a;
                }
            }
        }
        for (int y = area.y; y < area.y + area.h; ++y) {
            for (int x = area.x; x < area.x + area.w; ++x) {
                if (expected[static_cast<size_t>(y) * kWidth + x] < 0 && At(x, y).r > 16 && ++wrong < 10)
                    ADD_FAILURE() << what << ": lit pixel outside every glyph box at (" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(wrong, 0) << what;
        return lit;
    }
    // Screen pixels that take ink from two glyph boxes.
    static int InkOverlaps(const std::vector<Box>& boxes, const Sheet& sheet) {
        std::vector<uint8_t> inked(static_cast<size_t>(kWidth) * kHeight, 0);
        int overlaps = 0;
        for (const Box& b : boxes)
            for (int j = 0; j < b.h; ++j)
                for (int i = 0; i < b.w; ++i) {
                    int x = b.x + i, y = b.y + j;
                    if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && sheet.Alpha(b.srcX + i, b.srcY + j) > 16)
                        overlaps += inked[static_cast<size_t>(y) * kWidth + x]++ == 1;
                }
        return overlaps;
    }
};

// Where the Latin glyphs of a laid-out page land, from the font's frame widths and line height.
std::vector<Box> LatinBoxes(CFont& font, ASprite& sprite, const char* text, int x, int y, int anchor, int gap) {
    std::vector<Box> boxes;
    const int lineHeight = sprite.GetModuleHeight(0);
    const int step = gap + font.GetLineSpacing() + lineHeight;
    const int lines = font.GetPageLines();
    if (anchor & 0x20)
        y -= (lines - 1) * step;
    for (int line = 0; line < lines; ++line, y += step) {
        int start = line == 0 ? 0 : font.GetLineEnd(line - 1) + 1;
        int end = font.GetLineEnd(line);
        // The line's glyphs with their frames and advances.
        std::vector<std::pair<int, int>> glyphs; // frame (-1 a blank), x
        int width = 0;
        for (int i = start; i < end; ++i) {
            if (text[i] == ' ') {
                glyphs.push_back({-1, width});
                width += font.GetCharSpacing() + font.GetBlankWidth();
                continue;
            }
            int frame = CFont::caMap_Char[CFont::GetChar(text, i, g_pixelLanguage)];
            glyphs.push_back({frame, width});
            width += font.GetCharSpacing() + sprite.GetFrameWidth(frame);
        }
        int lx = x - ((anchor & 1) ? width >> 1 : 0);
        int ly = y - ((anchor & 0x20) ? lineHeight : 0);
        for (auto [frame, offset] : glyphs) {
            if (frame < 0)
                continue;
            const SpriteLayout& l = sprite.GetLayout();
            boxes.push_back(
                {lx + offset, ly, l.moduleX[frame], l.moduleY[frame], l.moduleWidth[frame], l.moduleHeight[frame]});
        }
    }
    return boxes;
}

} // namespace

TEST_F(Draw2DPixels, SpriteAnimationFrameShowsItsModule) {
    ASprite sprite("Loading", 1.0f, 1, false);
    ASSERT_EQ(sprite.GetAnimationCount(), 1);
    ASSERT_EQ(sprite.GetAFrames(0), 8);
    Clear();
    m_graphics->EnableBatch(true);
    m_graphics->BeginDraw2D(kWidth, kHeight);
    m_graphics->ResetClip();
    // Animation frame 2 shows frame 2: module 2 centred on the position.
    sprite.SetCurrentAnimation(0, false);
    int step = 0;
    for (int call = 0; call < 7; ++call)
        step = sprite.PaintAndUpdateCurrentAnimation(m_graphics.get(), 0, 0, 0, 0, 0);
    EXPECT_EQ(step, 2);
    m_graphics->EndDraw2D(true);
    Clear();
    m_graphics->BeginDraw2D(kWidth, kHeight);
    m_graphics->ResetClip();
    sprite.PaintAndUpdateCurrentAnimation(m_graphics.get(), 300, 200, 0, 0, 0);
    m_graphics->EndDraw2D(true);
    ReadFrame();

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(ReadPngFile(std::string(ELEVEN_CONTENT_SOURCE) + "/sprites/Loading.png", rgba, w, h, error)) << error;
    int mismatches = 0, lit = 0;
    for (int y = 180; y < 220; ++y) {
        for (int x = 280; x < 320; ++x) {
            int expected[3] = {0, 0, 0};
            int sx = x - 300 + 16, sy = y - 200 + 16;
            if (sx >= 0 && sx < 32 && sy >= 0 && sy < 32) {
                const uint8_t* p = &rgba[(static_cast<size_t>(sy) * w + 64 + sx) * 4];
                for (int c = 0; c < 3; ++c)
                    expected[c] = p[c] * p[3] / 255;
            }
            Rgb got = At(x, y);
            lit += got.b > 128;
            mismatches += std::abs(got.r - expected[0]) > 16 || std::abs(got.b - expected[2]) > 16;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(lit, 50);
}

// The sprites the splash screen and the stadium preview load are in the built pack: each loads without
// a log line, has the animation those states play (4) with its picture, and draws it.
TEST_F(Draw2DPixels, StateSpritesAreBuiltAndDrawTheirAnimation) {
    for (const char* name : {"Interface", "menu_select"}) {
        FILE* log = tmpfile();
        ASSERT_NE(log, nullptr);
        FILE* previous = DebugLogSink();
        SetDebugLogSink(log);
        auto sprite = std::make_unique<ASprite>(name, 1.0f, 1, false);
        SetDebugLogSink(previous);
        std::string logged(4096, '\0');
        rewind(log);
        logged.resize(fread(logged.data(), 1, logged.size(), log));
        fclose(log);
        EXPECT_EQ(logged, "") << name;

        ASSERT_GE(sprite->GetAnimationCount(), 5) << name;
        EXPECT_GE(sprite->GetAFrames(4), 2) << name;
        ASSERT_NE(sprite->GetImage(), nullptr) << name;
        EXPECT_EQ(sprite->GetImage()->GetWidth(), 384) << name;
        sprite->SetCurrentAnimation(0, 4, true);
        Clear();
        m_graphics->BeginDraw2D(kWidth, kHeight);
        m_graphics->ResetClip();
        sprite->PaintAndUpdateCurrentAnimation(m_graphics.get(), 0, 300, 200, 0, 0, 0);
        m_graphics->EndDraw2D(true);
        ReadFrame();
        int lit = 0;
        for (int y = 176; y < 224; ++y)
            for (int x = 276; x < 324; ++x)
                lit += At(x, y).r + At(x, y).g + At(x, y).b > 60;
        EXPECT_GT(lit, 1000) << name << " draws nothing"; // the cell's background fills 48 x 48
    }
}

TEST_F(Draw2DPixels, LatinParagraphsWrapAndLandWhereTheMetricsSay) {
    CFont font;
    font.Load("menu_2011\\font_14", 1, 1.0f);
    font.m_fontIndex = 2;
    font.SetCharSpacing(0);
    font.SetFontColor(0);
    ASSERT_GT(font.GetLineHeight(), 20);
    ASSERT_NE(font.GetImage(), nullptr);
    m_graphics->AddFontImages(static_cast<int>(static_cast<CGLImage*>(font.GetImage())->GetTexture()));
    Sheet sheet = ReadSheet("menu_2011\\font_14.gtx");
    ASprite& sprite = *font.GetSprite();
    // Drawing advances by the first module's width and measuring by the frame's: the tool keeps them equal.
    for (int f = 0; f < 167; ++f)
        ASSERT_EQ(sprite.GetFrameWidth(f), sprite.GetFrameModuleWidth(f, 0)) << f;

    struct Case {
        int language;
        const char* name;
        const char* text;
        std::vector<int> frames; // frames that must appear
    } cases[] = {
        {0, "English", "The quick brown fox jumps over the lazy dog again and again", {}},
        // Accented capitals draw plain in French; small letters keep their accents.
        {2,
         "French",
         "\xC3\x89T\xC3\x89 \xC3\x80 PARIS, \xC3\xA9t\xC3\xA9 \xC3\xA0 Paris et \xC3\x87"
         "A",
         {4, 0, 2, 114, 106}},
        {3,
         "German",
         "Gr\xC3\xBC\xC3\x9F"
         "e aus K\xC3\xB6ln und \xC3\x9C"
         "berm\xC3\xA4\xC3\x9Figkeit",
         {130, 133, 126, 105, 110}},
        {1,
         "Brazilian",
         "P\xC3\x95"
         "E as m\xC3\xA3os no cora\xC3\xA7\xC3\xA3o da na\xC3\xA7\xC3\xA3o",
         {100, 109, 112}},
    };
    for (const Case& c : cases) {
        g_pixelLanguage = c.language;
        const int maxWidth = 260;
        int lines = font.InitPage(c.text, maxWidth);
        EXPECT_GE(lines, 2) << c.name;
        for (int anchor : {0, 1 | 0x20}) {
            const int x = anchor ? 512 : 40, y = anchor ? 560 : 40, gap = 2;
            Clear();
            m_graphics->EnableBatch(true);
            m_graphics->BeginDraw2D(kWidth, kHeight);
            m_graphics->ResetClip();
            font.DrawPage(m_graphics.get(), c.text, x, y, anchor, gap);
            m_graphics->EndDraw2D(true);
            ReadFrame();
            std::vector<Box> boxes = LatinBoxes(font, sprite, c.text, x, y, anchor, gap);
            for (const Box& b : boxes)
                ASSERT_TRUE(b.x >= 0 && b.x + b.w <= kWidth && b.y >= 0 && b.y + b.h <= kHeight) << c.name;
            int lit = ExpectBoxes(boxes, sheet, {0, 0, kWidth, kHeight},
                                  std::string(c.name) + " anchor " + std::to_string(anchor));
            EXPECT_GT(lit, 100) << c.name;
        }
        // Each wrapped line fits, and lines end at blanks.
        for (int line = 0; line < lines; ++line) {
            int start = line == 0 ? 0 : font.GetLineEnd(line - 1) + 1;
            int end = font.GetLineEnd(line);
            font.SetSubString(start, end);
            font.UpdateStringSizeEN(c.text, true);
            font.SetSubString(-1, -1);
            EXPECT_LE(font.GetStringWidth(), maxWidth) << c.name << " line " << line;
            if (line + 1 < lines) {
                EXPECT_EQ(c.text[end], ' ') << c.name;
            }
        }
        std::vector<Box> boxes = LatinBoxes(font, sprite, c.text, 0, 0, 0, 0);
        for (int frame : c.frames) {
            const SpriteLayout& l = sprite.GetLayout();
            EXPECT_TRUE(
                std::any_of(boxes.begin(), boxes.end(),
                            [&](const Box& b) { return b.srcX == l.moduleX[frame] && b.srcY == l.moduleY[frame]; }))
                << c.name << " draws frame " << frame;
        }
    }
    m_graphics->RemoveFontImages(static_cast<int>(static_cast<CGLImage*>(font.GetImage())->GetTexture()));
}

// Every font lays a Chinese paragraph out with its style's sheet, lines as close as they come (no
// gap): the glyphs land where the metrics say and no two lines' ink meets. The screen-sized sheets
// scale the styles' design heights of 10, 12 and 20 by their ink rows (23, 31 and 36) over the
// design's (11, 13, 21); the vertical offsets stay a few pixels.
TEST_F(Draw2DPixels, ChineseParagraphWrapsAtAnyGlyph) {
    g_pixelLanguage = 6;
    StringInGame::Load(6);
    CFont::LoadFontCS();
    const short* text = reinterpret_cast<const short*>(StringInGame::GetText(2424));
    ASSERT_GE(short_strlen(text), 6);
    const struct {
        int fontIndex, style, offset, height;
        const char* sheet;
    } cases[] = {
        {0, 0, -4, 21, "font_cn_small.gtx"},  {1, 0, -4, 21, "font_cn_small.gtx"},
        {2, 1, -4, 29, "font_cn_middle.gtx"}, {3, 1, -4, 29, "font_cn_middle.gtx"},
        {4, 2, -6, 34, "font_cn_large.gtx"},  {5, 1, -4, 29, "font_cn_middle.gtx"},
    };
    for (const auto& c : cases) {
        const std::string what = "Chinese in font " + std::to_string(c.fontIndex);
        const CGLFont::Style& style = CFont::s_font_cs.GetStyleRecord(c.style);
        ASSERT_NE(style.sheet, nullptr) << what;
        ASSERT_FALSE(style.sheet->IsNull()) << what;
        EXPECT_TRUE(m_graphics->IsFontImage(static_cast<int>(style.sheet->GetTexture()))) << what;
        Sheet sheet = ReadSheet(c.sheet);

        CFont font;
        font.m_fontIndex = c.fontIndex;
        // About three glyphs a line.
        const int maxWidth = 3 * style.cellWidth, x = 100, y = 100, gap = 0;
        int lines = font.InitPage(reinterpret_cast<const char*>(text), maxWidth);
        EXPECT_GE(lines, 2) << what;
        Clear();
        m_graphics->EnableBatch(true);
        m_graphics->BeginDraw2D(kWidth, kHeight);
        m_graphics->ResetClip();
        font.DrawPage(m_graphics.get(), reinterpret_cast<const char*>(text), x, y, 0, gap);
        m_graphics->EndDraw2D(true);
        ReadFrame();

        CGLFont& cs = CFont::s_font_cs;
        const int q = (style.sheet->GetWidth() - 1) / style.cellWidth;
        std::vector<Box> boxes;
        int ly = y + c.offset;
        for (int line = 0; line < lines; ++line, ly += gap + cs.m_lineSpacing + c.height) {
            int start = line == 0 ? 0 : cs.GetLineEnd(line - 1);
            int lx = x, width = 0;
            for (int i = start; i < cs.GetLineEnd(line); ++i) {
                int glyph = text[i] - 2;
                int gw = style.metrics.glyphs[glyph * 2 + 1];
                width += gw;
                boxes.push_back({lx, ly, (glyph % q) * style.cellWidth + style.metrics.glyphs[glyph * 2],
                                 (glyph / q) * style.cellHeight + 3, gw, style.drawnHeight});
                lx += gw + cs.m_charSpacing;
            }
            EXPECT_LE(width, maxWidth) << what << ", line " << line;
        }
        EXPECT_EQ(boxes.size(), static_cast<size_t>(short_strlen(text))) << what;
        EXPECT_EQ(InkOverlaps(boxes, sheet), 0) << what;
        EXPECT_GT(ExpectBoxes(boxes, sheet, {0, 0, kWidth, kHeight}, what), 50) << what;
    }
}

// A Chinese label stands about as tall as a Latin one of its font: each of the game's six fonts draws
// the capitals "HE" and, in Chinese, "OK" (two glyphs) through its glyph style, on grey; the Chinese
// glyphs' ink is at least four fifths as tall as the capitals' and at most half as tall again (the
// sheets drawn at the 480x320 grid's sizes gave the menu fonts' Chinese under half the capitals), and
// both labels' ink stands in the same band of rows, within a sixth of the capitals' height.
TEST_F(Draw2DPixels, ChineseLabelsStandAsTallAsLatinOnes) {
    StringInGame::Load(6);
    CFont::LoadFontCS();
    const char* const files[6] = {"font_11",
                                  "menu_2011\\font_11",
                                  "menu_2011\\font_14",
                                  "menu_2011\\font_16",
                                  "menu_2011\\font_18",
                                  "menu_2011\\font_18_black"};
    // The rows of the frame inside area holding a pixel far from the grey: first and last.
    auto inkRows = [this](PixelRect area, int& top, int& bottom) {
        top = -1;
        bottom = -1;
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x) {
                const Rgb c = At(x, y);
                if (std::max({std::abs(c.r - 128), std::abs(c.g - 128), std::abs(c.b - 128)}) > 48) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                    break;
                }
            }
    };
    for (int index = 0; index < 6; ++index) {
        for (int anchor : {4 | 16, 4 | 2}) {
            const std::string what = std::string("font ") + std::to_string(index) + " (" + files[index] + "), anchor " +
                                     std::to_string(anchor);
            CFont font;
            font.Load(files[index], 1, 1.0f);
            font.m_fontIndex = index;
            auto* image = static_cast<CGLImage*>(font.GetImage());
            ASSERT_NE(image, nullptr) << what;
            m_graphics->AddFontImages(static_cast<int>(image->GetTexture()));
            g_pGL->glClearColor(0.5f, 0.5f, 0.5f, 1);
            g_pGL->glClear(GL_COLOR_BUFFER_BIT);
            m_graphics->EnableBatch(true);
            m_graphics->BeginDraw2D(kWidth, kHeight);
            m_graphics->ResetClip();
            font.SetFontColor(0);
            g_pixelLanguage = 0;
            font.DrawString(m_graphics.get(), "HE", 100, 200, anchor);
            g_pixelLanguage = 6;
            font.DrawString(m_graphics.get(), 238, 600, 200, anchor);
            g_pixelLanguage = 0;
            m_graphics->EndDraw2D(true);
            ReadFrame();
            m_graphics->RemoveFontImages(static_cast<int>(image->GetTexture()));
            int latinTop = 0, latinBottom = 0, chineseTop = 0, chineseBottom = 0;
            inkRows({50, 100, 400, 200}, latinTop, latinBottom);
            inkRows({550, 100, 400, 200}, chineseTop, chineseBottom);
            ASSERT_GE(latinTop, 0) << what << ": no capitals drawn";
            ASSERT_GE(chineseTop, 0) << what << ": no Chinese drawn";
            const int latin = latinBottom - latinTop + 1, chinese = chineseBottom - chineseTop + 1;
            EXPECT_GE(chinese * 5, latin * 4) << what << ": Chinese ink " << chinese << " rows, capitals " << latin;
            EXPECT_LE(chinese * 2, latin * 3) << what << ": Chinese ink " << chinese << " rows, capitals " << latin;
            const int middle = (chineseTop + chineseBottom) / 2;
            EXPECT_TRUE(middle >= latinTop && middle <= latinBottom)
                << what << ": the Chinese ink's middle, row " << middle << ", is off the capitals' rows " << latinTop
                << "-" << latinBottom;
        }
    }
}

TEST_F(Draw2DPixels, FontRegionsDrawAfterOthersAndLaterQuadsStayInFront) {
    CFont font;
    font.Load("menu_2011\\font_14", 1, 1.0f);
    font.m_fontIndex = 2;
    auto* fontImage = static_cast<CGLImage*>(font.GetImage());
    ASSERT_NE(fontImage, nullptr);
    m_graphics->AddFontImages(static_cast<int>(fontImage->GetTexture()));
    ASprite sprite("Loading", 1.0f, 1, false);
    Clear();
    m_graphics->EnableBatch(true);
    m_graphics->BeginDraw2D(kWidth, kHeight);
    m_graphics->ResetClip();
    // A red rectangle drawn after the text covers it, though the text's region is drawn last.
    font.SetFontColor(0);
    font.DrawString(m_graphics.get(), "MMMM", 100, 100, 0);
    m_graphics->m_color = 0xFFFF0000u;
    m_graphics->FillRect(90, 90, 200, 60);
    font.DrawString(m_graphics.get(), "MMMM", 400, 100, 0);
    m_graphics->m_color = 0xFFFFFFFFu;
    sprite.PaintFrame(m_graphics.get(), 0, 600, 120, 0, 0, 0);
    long before = m_graphics->GetRegionDrawCount();
    m_graphics->EndDraw2D(true);
    EXPECT_EQ(m_graphics->GetRegionDrawCount() - before, 2);
    ReadFrame();
    EXPECT_GT(Coverage({90, 90, 200, 60}, {255, 0, 0}, 2), 0.99);
    EXPECT_GT(Coverage({400, 100, 60, 30}, {255, 255, 255}, 40), 0.2);
    m_graphics->RemoveFontImages(static_cast<int>(fontImage->GetTexture()));
}

TEST_F(Draw2DPixels, OverflowFlushKeepsThePaintersOrder) {
    ASprite sprite("Loading", 1.0f, 1, false);
    Clear();
    m_graphics->EnableBatch(true);
    m_graphics->BeginDraw2D(kWidth, kHeight);
    m_graphics->ResetClip();
    // 40 colours of one texture, each a quad at the same place: more pairs than the queue holds.
    for (int i = 0; i < 40; ++i) {
        m_graphics->m_color = 0xFF000000u | static_cast<uint32_t>(i * 6) << 16 | 0xFFFF;
        sprite.PaintModule(m_graphics.get(), 0, 500, 300, 0);
    }
    // Then a wide quad of a fresh colour half over them and 600 of one pair.
    m_graphics->m_color = 0xFF00FF00u;
    for (int i = 0; i < 600; ++i)
        sprite.PaintModule(m_graphics.get(), 0, 10 + i, 10, 0);
    m_graphics->EndDraw2D(true);
    EXPECT_GE(m_graphics->GetOverflowFlushCount(), 2);
    ReadFrame();
    // The last colour drawn at (500, 300) wins over the 39 before it.
    const Rgb last = At(516, 316);
    Rgb dot = {};
    for (int y = 300; y < 332; ++y)
        for (int x = 500; x < 532; ++x)
            if (At(x, y).b > dot.b)
                dot = At(x, y);
    EXPECT_NEAR(dot.r, 39 * 6, 8) << Describe(dot) << " centre " << Describe(last);
}

TEST_F(Draw2DPixels, ScaledPassScalesAboutItsCentre) {
    Clear();
    m_graphics->EnableBatch(true);
    m_graphics->BeginDraw2D(kWidth, kHeight);
    m_graphics->ResetClip();
    m_graphics->BeginScale(2.0f, 2.0f, 100, 100);
    // The clip still covers the screen: screen x 0 is scaled x (0 + 100) / 2.
    EXPECT_EQ(m_graphics->m_clipX, 50);
    EXPECT_EQ(m_graphics->m_clipRight, 50 + 512);
    m_graphics->m_color = 0xFF00FF00u;
    m_graphics->FillRect(90, 90, 20, 20);
    m_graphics->EndScale();
    EXPECT_EQ(m_graphics->m_clipX, 0);
    EXPECT_EQ(m_graphics->m_clipRight, kWidth);
    m_graphics->m_color = 0xFFFF0000u;
    m_graphics->FillRect(300, 300, 10, 10);
    m_graphics->EndDraw2D(true);
    ReadFrame();
    EXPECT_GT(Coverage({81, 81, 38, 38}, {0, 255, 0}, 2), 0.99);
    EXPECT_LT(Coverage({60, 60, 18, 18}, {0, 255, 0}, 2), 0.01);
    EXPECT_GT(Coverage({300, 300, 10, 10}, {255, 0, 0}, 2), 0.99);
}

TEST_F(Draw2DPixels, QuadsTakeTheirTextureCoordinatesFromTheSourceRegion) {
    std::vector<uint8_t> pixels(64 * 64 * 4, 0xFF);
    CGLImage image(64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), GL_LINEAR, GL_LINEAR, MIPMAP_NONE);
    ASSERT_FALSE(image.IsNull());
    m_graphics->EnableBatch(true);
    m_graphics->BeginDraw2D(kWidth, kHeight);
    m_graphics->ResetClip();
    m_graphics->DrawRegion(&image, 8, 16, 16, 32, 0, 10, 20, 0);
    // Code 5 on this path: drawn top-left shows the source's top-right, the rectangle 32 wide, 16 high.
    m_graphics->DrawRegion(&image, 8, 16, 16, 32, 5, 100, 20, 0);
    ASSERT_EQ(m_graphics->GetRegionCount(), 1);
    const CGraphicsGL::Region& r = m_graphics->GetRegion(0);
    ASSERT_EQ(r.quadCount, 2);
    // Corners top-left, bottom-left, bottom-right, top-right; v grows upwards from the image's bottom.
    const int32_t expectedUvs[16] = {8192,  49152, 8192, 16384, 24576, 16384, 24576, 49152,
                                     24576, 49152, 8192, 49152, 8192,  16384, 24576, 16384};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(r.uvs[i], expectedUvs[i]) << i;
    EXPECT_EQ(r.vertices[0], 10 << 16);
    EXPECT_EQ(r.vertices[4], 52 << 16);       // bottom-left y of the first quad
    EXPECT_EQ(r.vertices[12 + 6], 132 << 16); // bottom-right x of the turned quad
    EXPECT_EQ(r.vertices[12 + 7], 36 << 16);
    EXPECT_EQ(r.vertices[12 + 2], 256); // the second quad one depth step nearer
    m_graphics->EndDraw2D(true);
}

namespace {

class OverlayState : public CGameState {
public:
    explicit OverlayState(CGame* game) : CGameState(game) {}
    void Render() override {}
    void Update() override {}
};

} // namespace

TEST_F(Draw2DPixels, ProfileOverlayListsTheSectionsWithFontOne) {
    CGame game;
    game.InitFont();
    ASSERT_NE(game.GetFont(1), nullptr);
    EXPECT_EQ(game.GetFont(1)->GetCharSpacing(), -3);
    EXPECT_EQ(game.GetFont(5)->m_fontIndex, 5);
    CGlobal global(&game);
    SetGlobal(&global);
    GetProfile()->Begin("Render Total:");
    GetProfile()->End("Render Total:");
    GetProfile()->Begin("AI Totoal:");
    OverlayState state(&game);
    for (bool shown : {false, true}) {
        state.m_bShowProfile = shown;
        Clear();
        m_graphics->EnableBatch(true);
        m_graphics->ResetClip();
        state.DrawProfile(m_graphics.get());
        ReadFrame();
        // Near-black text (colour 1) over black shows as nothing; look at the alpha the text leaves.
        int lit = 0;
        for (int y = 35; y < 90; ++y)
            for (int x = 0; x < 200; ++x)
                lit += At(x, y).r != 0 || At(x, y).g != 0;
        EXPECT_EQ(lit > 50, shown) << lit;
    }
    SetGlobal(nullptr);
    game.UnInitFont();
}

TEST_F(Draw2DPixels, PassesLeaveTheMatrixStacksAsTheyFoundThem) {
    auto depths = [] {
        GLint modelView = 0, projection = 0;
        g_pGL->glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelView);
        g_pGL->glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projection);
        return std::make_pair(modelView, projection);
    };
    const auto before = depths();
    for (int frame = 0; frame < 3; ++frame) {
        m_graphics->EnableBatch(true);
        m_graphics->BeginDraw2D(kWidth, kHeight);
        m_graphics->BeginScale(1.5f, 1.5f, 10, 10);
        m_graphics->EndScale();
        m_graphics->BeginDraw3D();
        m_graphics->EndDraw3D();
        m_graphics->EndDraw2D(true);
        EXPECT_EQ(depths(), before) << frame;
    }
    EXPECT_EQ(g_pGL->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A line composed of a Chinese text and a number ("week 1" on the career hubs) is drawn as the
// text's own glyphs followed by a blank and the figure, in the real glyph font: the text's columns
// match the text drawn alone, and the figure's ink lies past them. Pasted into a byte string, the
// same text is cut at its first zero byte and drawn as unrelated glyphs.
TEST_F(Draw2DPixels, AComposedChineseLineDrawsTheTextThenItsFigure) {
    g_pixelLanguage = 6;
    StringInGame::Load(6);
    CFont::LoadFontCS();
    const short* week = reinterpret_cast<const short*>(StringInGame::GetText(1460));
    ASSERT_GE(short_strlen(week), 1);
    CFont font;
    font.m_fontIndex = 2;
    CTextLine line;
    line.Format("%t %d", 1460, 1);
    ASSERT_TRUE(line.IsGlyphs());
    std::vector<int> expected(week, week + short_strlen(week));
    expected.push_back(1);
    const uint8_t one = CFont::s_font_cs.GetByteMap()[static_cast<uint8_t>('1')];
    ASSERT_NE(one, 0);
    expected.push_back(one + 2);
    EXPECT_EQ(std::vector<int>(line.Codes(), line.Codes() + short_strlen(line.Codes())), expected);

    font.UpdateStringSize(reinterpret_cast<const char*>(week), true);
    const int textW = font.GetStringWidth();
    font.UpdateStringSize(line);
    const int lineW = font.GetStringWidth();
    EXPECT_GT(lineW, textW);

    const int x = 100, y = 100, h = 40;
    auto draw = [&](auto&& drawOne) {
        Clear();
        m_graphics->EnableBatch(true);
        m_graphics->BeginDraw2D(kWidth, kHeight);
        m_graphics->ResetClip();
        drawOne();
        m_graphics->EndDraw2D(true);
        ReadFrame();
        std::vector<Rgb> pixels;
        for (int j = y - h; j < y + h; ++j)
            for (int i = x; i < x + lineW + 8; ++i)
                pixels.push_back(At(i, j));
        return pixels;
    };
    const std::vector<Rgb> alone = draw([&] { font.DrawString(m_graphics.get(), reinterpret_cast<const char*>(week), x, y, 0); });
    const std::vector<Rgb> composed = draw([&] { font.DrawString(m_graphics.get(), line, x, y, 0); });
    const int columns = lineW + 8;
    int textInk = 0, figureInk = 0, differing = 0;
    for (int j = 0; j < 2 * h; ++j) {
        for (int i = 0; i < columns; ++i) {
            const Rgb a = alone[static_cast<size_t>(j * columns + i)], c = composed[static_cast<size_t>(j * columns + i)];
            if (i < textW) {
                textInk += c.r > 128;
                differing += std::abs(a.r - c.r) > 16;
            } else {
                EXPECT_LE(a.r, 16) << "the text alone reaches column " << i;
                figureInk += c.r > 128;
            }
        }
    }
    EXPECT_GT(textInk, 0);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(figureInk, 0);
}
