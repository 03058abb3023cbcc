// The menus' count-down drawn for real at 1024x600: both digits show whole and the screen around and
// between them stays as it was (they were drawn on dark boxes, the tens' box over half the units).
#include "tests/menus/MenuPixelSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

class CountDownPixels : public MenuPixelSurface {
protected:
    ScopedMaker m_maker{kFrameMenu, FrameMenu::Make};
};

TEST_F(CountDownPixels, DigitsShowWholeAndLeaveTheScreenAroundThemShowing) {
    const struct {
        int seconds;
        int x, y; // the count-down's place
    } cases[] = {
        {48, 500, 420}, // over the pitch's bright grass
        {7, 430, 20},   // the pause menu's place, over the title bar ("07")
        {90, 250, 300},
    };
    m_menus->ChangeMenu(kFrameMenu, 0);
    Frame();
    CMenu* menu = m_menus->GetCurrentMenu();
    ASSERT_NE(menu, nullptr);
    const int fps = m_game->GetFpsModify();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        menu->m_bCountDown = false;
        Frame();
        ReadFrame();
        const std::vector<uint8_t> before = m_pixels;
        menu->ResetCountDown();
        menu->m_bCountDown = true;
        menu->m_nCountDownLimit = fps * 100;
        menu->m_nCountDownX = c.x;
        menu->m_nCountDownY = c.y;
        // Half a second into the shown second, so the frame's own step keeps it.
        CMenu::m_iCountDownCount = menu->m_nCountDownLimit - c.seconds * fps - fps / 2;
        Frame();
        ASSERT_EQ(menu->CountDownSeconds(), c.seconds);
        ReadFrame();

        auto changed = [&](int x, int y) {
            const uint8_t* a = &before[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
            const Rgb b = At(x, y);
            return std::max({std::abs(a[0] - b.r), std::abs(a[1] - b.g), std::abs(a[2] - b.b)}) > 24;
        };
        auto white = [&](int x0, int x1) {
            int n = 0;
            for (int y = c.y; y < c.y + 48; ++y)
                for (int x = x0; x < x1; ++x) {
                    const Rgb p = At(x, y);
                    n += p.r > 220 && p.g > 220 && p.b > 220 && changed(x, y);
                }
            return n;
        };
        // The two digits' cells: tens from 40 left of the place, units from the place, 48 wide each.
        const int left = c.x - 40, right = c.x + 48;
        // Each digit in white, the units' right of where the tens' cell ends.
        EXPECT_GE(white(left, c.x), 60) << "no tens digit";
        EXPECT_GE(white(c.x + 8, right), 60) << "no units digit beside the tens";
        // Between and around the strokes (and their soft shadow) the screen shows as before: the cells'
        // rims unchanged and more than half of their inside.
        int rim = 0, inside = 0, cells = 0;
        for (int y = c.y; y < c.y + 48; ++y)
            for (int x = left; x < right; ++x) {
                const bool edge = y < c.y + 4 || y >= c.y + 44 || x < left + 4 || x >= right - 4;
                if (edge)
                    rim += changed(x, y);
                else
                    inside += changed(x, y);
                cells += !edge;
            }
        EXPECT_EQ(rim, 0) << "the digits' cells cover the screen at their rims";
        EXPECT_LT(inside * 2, cells) << inside << " of " << cells << " pixels covered";
    }
}

} // namespace
