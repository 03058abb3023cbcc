// The title menu's second page drawn for real: the picture of its "follow us" entry stands inside its
// button, as the other entries' labels do.
#include "tests/menus/MenuPixelSurface.h"

#include "menus/MenuFactory.h"
#include "menus/TitleMenus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

class TitlePagePixels : public MenuPixelSurface {
protected:
    void RegisterMenus() override { RegisterTitleMenus(); }
    void TearDown() override {
        menuCurMainPage = 0;
        MenuPixelSurface::TearDown();
    }
};

} // namespace

// The picture's light marks (its bubble and three dots) between the first entry's button and the third's
// lie within the second entry's button: they were drawn from the label's centre down and to the right,
// half over the pitch below the button.
TEST_F(TitlePagePixels, TheFollowEntrysPictureStandsInsideItsButton) {
    m_menus->ChangeMenu(0, 0);
    Frame();
    CMenu* menu = m_menus->GetCurrentMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->TakeKeyStep(kStepRight)) << "the page turns";
    for (int i = 0; i < 20; ++i)
        Frame();
    ReadFrame();
    int light = 0, lowest = 0, rightmost = 0;
    for (int y = 140; y < 268; ++y)
        for (int x = 130; x < 700; ++x) {
            const size_t at = (static_cast<size_t>(kHeight - 1 - y) * kWidth + static_cast<size_t>(x)) * 4;
            if (m_pixels[at] < 215 || m_pixels[at + 1] < 215 || m_pixels[at + 2] < 215)
                continue;
            ++light;
            lowest = std::max(lowest, y);
            rightmost = std::max(rightmost, x);
        }
    EXPECT_GT(light, 500) << "the picture is drawn";
    EXPECT_LT(lowest, 234) << "above the button's lower edge";
    EXPECT_LT(rightmost, 448) << "short of the button's right end";
}
