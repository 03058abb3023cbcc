// The screens between others drawn for real at 1024x600: the loading face's tip, spinner and bar in
// the places slot 128's layout points give them, the help page's diagram, counter and pages, and the
// credits roll inside its window.
#include "tests/menus/MenuPixelSurface.h"

#include "core/StringInGame.h"
#include "menus/AboutMenu.h"
#include "menus/LoadingMenu.h"
#include "menus/TitleMenus.h"

#include <gtest/gtest.h>

namespace {

class BetweenScreensPixels : public MenuPixelSurface {
protected:
    void RegisterMenus() override {
        RegisterBetweenScreens();
    }
    void TearDown() override {
        isHelp = false;
        GameSurface::TearDown();
    }
    // Layout point p of slot 128 in screen pixels.
    PixelRect Point(int p) const {
        PixelRect r{0, 0, 0, 0};
        m_menus->GetReferencePoint(CLoadingMenu::kId, p, r.x, r.y);
        return r;
    }
    // The columns of a region holding a pixel brighter than 200 in every channel: first and last,
    // or -1 when none does.
    void WhiteSpan(PixelRect r, int& first, int& last) const {
        first = last = -1;
        for (int x = r.x; x < r.x + r.w; ++x)
            for (int y = r.y; y < r.y + r.h; ++y) {
                const Rgb c = At(x, y);
                if (c.r > 200 && c.g > 200 && c.b > 200) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
            }
    }
    // The share of a region's pixels far (more than 60 in some channel) from colour.
    double Differs(PixelRect r, Rgb colour) const { return 1.0 - Coverage(r, colour, 60); }

};

TEST_F(BetweenScreensPixels, LoadingFacePutsTipSpinnerAndBarInTheLayoutPoints) {
    isHelp = false;
    m_menus->ChangeMenu(CLoadingMenu::kId, 0);
    Frame();
    ReadFrame();
    const PixelRect tip = Point(0), bar = Point(1), spinner = Point(2);
    ASSERT_GT(bar.x, 100) << "slot 128's points are scaled to the 1024-wide frame";

    // The bar runs from its point to as far from the right edge, the track's dark grey; nothing of it
    // outside.
    const Rgb track{32, 32, 32};
    const int barHeight = 10;
    EXPECT_GT(Coverage({bar.x, bar.y, kWidth - 2 * bar.x, barHeight}, track, 14), 0.95)
        << Describe(Average({bar.x, bar.y, kWidth - 2 * bar.x, barHeight}));
    EXPECT_LT(Coverage({bar.x - 14, bar.y, 12, barHeight}, track, 14), 0.05);
    EXPECT_LT(Coverage({kWidth - bar.x + 2, bar.y, 12, barHeight}, track, 14), 0.05);

    // The tip: a white line below its point, centred on it within the 400-unit page.
    int first = -1, last = -1;
    WhiteSpan({0, tip.y, kWidth, 40}, first, last);
    ASSERT_GE(first, 0) << "no tip text below the tip's point";
    EXPECT_NEAR((first + last) / 2, tip.x, 12) << first << "-" << last;
    EXPECT_GT(last - first, 100) << "a line of words, not a mark";
    EXPECT_GE(first, tip.x - 427);
    EXPECT_LE(last, tip.x + 427);

    // The spinner's dots around its point, and the same row away from it only background.
    const Rgb background = Average({40, spinner.y - 24, 48, 48});
    EXPECT_GT(Differs({spinner.x - 24, spinner.y - 24, 48, 48}, background), 0.1) << Describe(background);
    EXPECT_LT(Differs({spinner.x - 200, spinner.y - 24, 48, 48}, background), 0.01);
}

TEST_F(BetweenScreensPixels, HelpPageShowsTheDiagramCounterAndPages) {
    isHelp = true;
    m_menus->ChangeMenu(CLoadingMenu::kId, 0);
    Frame();
    ReadFrame();
    const PixelRect diagram = Point(3), counter = Point(5), pages = Point(6);
    // The diagram's pitch: mostly green (g well above r and b) inside its 448 x 262 picture.
    int green = 0;
    for (int y = diagram.y + 20; y < diagram.y + 240; ++y)
        for (int x = diagram.x + 20; x < diagram.x + 420; ++x) {
            const Rgb c = At(x, y);
            green += c.g > c.r + 30 && c.g > c.b + 30;
        }
    EXPECT_GT(green, 220 * 400 / 2) << "the control diagram's pitch";
    // The first page's text in the right-hand column, from its point on.
    int first = -1, last = -1;
    WhiteSpan({pages.x - 40, pages.y, kWidth - pages.x + 30, 60}, first, last);
    EXPECT_GE(first, pages.x - 2) << "the first page's text in the right-hand column";
    EXPECT_GT(last - first, 100);
    // The counter "1/10" at its point.
    WhiteSpan({counter.x - 60, counter.y - 30, 120, 60}, first, last);
    EXPECT_GE(first, 0) << "the page counter";

    // The next page draws another title and other callouts.
    std::vector<uint8_t> before = m_pixels;
    m_menus->GetCurrentMenu()->GoNext();
    Frame();
    ReadFrame();
    EXPECT_NE(before, m_pixels);
}

TEST_F(BetweenScreensPixels, CreditsRollStartsBelowAndIsClippedToItsWindow) {
    m_menus->ChangeMenu(CAboutMenu::kId, 0);
    Frame();
    ReadFrame();
    // The clip window of the roll: (60, 73)-(440, 262) of the 480 x 320 menu space.
    const PixelRect window{128, 137, 810, 354};
    int first = -1, last = -1;
    WhiteSpan(window, first, last);
    EXPECT_EQ(first, -1) << "the roll starts below the window";

    auto* about = dynamic_cast<CAboutMenu*>(m_menus->GetCurrentMenu());
    ASSERT_NE(about, nullptr);
    about->m_nTopLine = 0;
    about->m_nOffset = 0;
    Frame();
    ReadFrame();
    WhiteSpan(window, first, last);
    ASSERT_GE(first, 0) << "the first entries inside the window";
    EXPECT_NEAR((first + last) / 2, window.x + window.w / 2, 16) << "centred in the window";
    // The first entry starts above the window's top and is cut there: no white between the title bar
    // and the window.
    WhiteSpan({window.x, 70, window.w, window.y - 72}, first, last);
    EXPECT_EQ(first, -1) << "text above the clip window at x " << first;
}

} // namespace
