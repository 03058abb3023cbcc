// The tuning editor drawn on llvmpipe through the game's 2-D context and font 1 from the built
// res.pak, read back with glReadPixels: the panel shades its rectangle, the selected variable's
// line is the only cyan one, and the buttons show their colours and labels where the layout puts them.
#include "tests/support/ContentSurface.h"
#include "tests/tuning/TuningTestHost.h"

#include "app/Game.h"
#include "app/GameVarsCanvas.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/font/Font.h"

#include <cstring>
#include <memory>

namespace {

constexpr int kGrey = 128;

class EditorPixels : public ContentSurface {
protected:
    void SetUp() override {
        ContentSurface::SetUp();
        m_savedScale[0] = SCALE_LEVEL_BG_X;
        m_savedScale[1] = SCALE_LEVEL_BG_Y;
        SCALE_LEVEL_BG_X = 2.1333334f;
        SCALE_LEVEL_BG_Y = 1.875f;
        memcpy(m_savedSets, gSettingsSets, sizeof(m_savedSets));
        m_game = std::make_unique<CGame>();
        m_game->InitFont();
        ASSERT_NE(m_game->GetFont(1), nullptr);
        m_canvas.Set(m_graphics.get(), m_game->GetFont(1));
        host.canvas = &m_canvas;
        VarsManager::s_pHost = &host;
        m_vars = std::make_unique<VarsManager>();
        VarsManager::setGamePtr(nullptr);
        VarsManager::openEditor();
        VarsManager::handleVars();
    }
    void TearDown() override {
        m_vars.reset();
        VarsManager::s_pHost = nullptr;
        memcpy(gSettingsSets, m_savedSets, sizeof(m_savedSets));
        m_game->UnInitFont();
        m_game.reset();
        SCALE_LEVEL_BG_X = m_savedScale[0];
        SCALE_LEVEL_BG_Y = m_savedScale[1];
        ContentSurface::TearDown();
    }
    // One frame of the editor over a grey screen, read back.
    void DrawFrame() {
        g_pGL->glClearColor(kGrey / 255.0f, kGrey / 255.0f, kGrey / 255.0f, 1);
        g_pGL->glClear(GL_COLOR_BUFFER_BIT);
        VarsManager::displayVars();
        ReadFrame();
    }
    // The screen y of panel line k (0 the header).
    static int LineY(int k) { return static_cast<int>((64 + 14 * k) * 1.875f); }
    // The band of panel line k across the panel's text, down to the next line; the descenders of
    // the line above reach two pixels into it.
    static PixelRect LineBand(int k) { return {4, LineY(k) + 3, 300, LineY(k + 1) - LineY(k) - 3}; }
    int Count(PixelRect r, bool (*match)(Rgb)) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                n += match(At(x, y));
        return n;
    }
    static bool Cyan(Rgb c) { return c.r < 90 && c.g > 170 && c.b > 170; }
    static bool White(Rgb c) { return c.r > 170 && c.g > 170 && c.b > 170; }

    TestVarsHost host;
    std::unique_ptr<CGame> m_game;
    std::unique_ptr<VarsManager> m_vars;

private:
    CGameVarsCanvas m_canvas;
    float m_savedScale[2] = {};
    int m_savedSets[kSettingsSetCount][kSettingsSetSize] = {};
};

} // namespace

TEST_F(EditorPixels, PanelShadesItsRectangleAndOnlyTheSelectedLineIsCyan) {
    VarsManager::m_iCurGroupID = VAR_GRP_SHOOT;
    VarsManager::m_iCurScroll = 0;
    VarsManager::m_iCurSelection = 2;
    DrawFrame();
    // Half-transparent black over grey: half the grey where no text lies (the panel's right edge).
    const Rgb shade = Average({310, 130, 4, 270});
    EXPECT_NEAR(shade.r, kGrey / 2, 6) << Describe(shade);
    EXPECT_GT(Coverage({310, 118, 4, 292}, {kGrey / 2, kGrey / 2, kGrey / 2}, 8), 0.97);
    // Outside the panel and the buttons the screen is untouched.
    EXPECT_GT(Coverage({330, 100, 560, 140}, {kGrey, kGrey, kGrey}, 2), 0.999);
    EXPECT_GT(Coverage({0, 420, 900, 170}, {kGrey, kGrey, kGrey}, 2), 0.999);

    // The header and every variable line carry white text; the selected line (line 3) is cyan
    // and no other line has cyan in it.
    EXPECT_GT(Count(LineBand(0), White), 40);
    EXPECT_GT(Count(LineBand(3), Cyan), 40);
    EXPECT_EQ(Count(LineBand(3), White), 0);
    for (int k : {1, 2, 4, 10}) {
        EXPECT_GT(Count(LineBand(k), White), 20) << k;
        EXPECT_EQ(Count(LineBand(k), Cyan), 0) << k;
    }
    // Ten variable lines and the header: nothing is drawn in an eleventh line's band.
    EXPECT_EQ(Count(LineBand(11), White), 0);

    // Moving the selection down moves the cyan line with it.
    VarsManager::m_iCurSelection = 5;
    DrawFrame();
    EXPECT_EQ(Count(LineBand(3), Cyan), 0);
    EXPECT_GT(Count(LineBand(6), Cyan), 40);
}

TEST_F(EditorPixels, ButtonsShowTheirColoursAndCentredLabels) {
    // The pointer held on "A" presses it (and turns to the next group).
    host.pointerDown = true;
    host.pointerX = VarsManager::gVarButtons[VAR_BUTTON_A].x + 2;
    host.pointerY = VarsManager::gVarButtons[VAR_BUTTON_A].y + 2;
    VarsManager::handleVars();
    DrawFrame();
    // Up: black at alpha 224 over grey. Pressed: (255, 128, 128) at alpha 224.
    const Rgb up = {kGrey * 31 / 255, kGrey * 31 / 255, kGrey * 31 / 255};
    const Rgb pressed = {240, 128, 128};
    struct Case {
        const char* label;
        PixelRect rect;
        Rgb colour;
    } cases[] = {
        {"Debug", {921, 255, 102, 90}, up}, {"L", {8, 7, 93, 82}, up},   {"U", {213, 7, 93, 82}, up},
        {"A", {418, 7, 93, 82}, pressed},   {"B", {520, 7, 93, 82}, up},
    };
    for (const Case& c : cases) {
        // A rim inside each edge holds the fill colour; the label sits around the centre.
        EXPECT_GT(Coverage({c.rect.x + 2, c.rect.y + 2, c.rect.w - 4, 10}, c.colour, 8), 0.99) << c.label;
        EXPECT_GT(Coverage({c.rect.x + 2, c.rect.y + c.rect.h - 12, c.rect.w - 4, 10}, c.colour, 8), 0.99) << c.label;
        const PixelRect centre = {c.rect.x + c.rect.w / 2 - 24, c.rect.y + c.rect.h / 2 - 10, 48, 20};
        EXPECT_GT(Count(centre, White), 10) << c.label;
        // Just outside the rectangle nothing is drawn.
        EXPECT_TRUE(Near(At(c.rect.x + c.rect.w + 1, c.rect.y + c.rect.h / 2), {kGrey, kGrey, kGrey}, 2) ||
                    c.rect.x + c.rect.w + 1 >= kWidth)
            << c.label;
    }
    // The gap between two buttons stays grey.
    EXPECT_GT(Coverage({102, 20, 6, 60}, {kGrey, kGrey, kGrey}, 2), 0.99);
}

TEST_F(EditorPixels, ClosedEditorDrawsNothing) {
    VarsManager::reset();
    VarsManager::handleVars();
    DrawFrame();
    EXPECT_GT(Coverage({0, 0, kWidth, kHeight}, {kGrey, kGrey, kGrey}, 2), 0.9999);
}
