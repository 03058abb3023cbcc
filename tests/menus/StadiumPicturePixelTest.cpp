// The stadium pictures drawn for real at 1024x600: the stadium choice shows the chosen stadium's picture
// in the middle of its carousel, framed, with the sky of the picture above its stand, and another after a
// step to the next stadium; a pack without the picture sheets leaves every picture out and says so once.
#include "tests/menus/MenuPixelSurface.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include "menus/MatchSetupMenus.h"
#include "menus/MenuFactory.h"
#include "menus/StadiumPictureSheets.h"
#include "menus/StadiumPictures.h"

#include <gtest/gtest.h>

namespace {

class StadiumPicturePixels : public MenuPixelSurface {
protected:
    void RegisterMenus() override {
        RegisterMatchSetupMenus();
    }
    // The mean colour of a region.
    Rgb Mean(PixelRect r) const {
        long sum[3] = {};
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const Rgb c = At(x, y);
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
            }
        const long n = static_cast<long>(r.w) * r.h;
        return {static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n), static_cast<uint8_t>(sum[2] / n)};
    }

};

TEST_F(StadiumPicturePixels, TheChoiceShowsTheStadiumsPictureInTheMiddleOfItsCarousel) {
    m_menus->ChangeMenu(108, 0);
    auto* menu = static_cast<CSelectStadiumMenu*>(m_menus->GetMenu(108));
    ASSERT_NE(menu, nullptr);
    menu->m_iStadium = 0;
    Frame();
    ReadFrame();
    int cx = 0, cy = 0;
    m_menus->GetReferencePoint(108, 0, cx, cy);
    // The middle picture fills the 460 x 347 quad whose top left lies 254 left of and 163 above point 0.
    const int left = cx - 254, top = cy - 163;
    ASSERT_GT(left, 0);
    ASSERT_GT(top, 0);
    EXPECT_GT(Coverage({left + 20, top, 420, 2}, Rgb{240, 240, 240}, 40), 0.8) << "the frame's top edge";
    EXPECT_GT(Coverage({left, top + 20, 2, 300}, Rgb{240, 240, 240}, 40), 0.8) << "its left edge";
    const Rgb sky = Mean({left + 20, top + 8, 420, 14});
    EXPECT_GT(sky.b, 120) << Describe(sky);
    EXPECT_GT(sky.b, sky.r + 30) << Describe(sky);
    const Rgb grass = Mean({left + 20, top + 300, 420, 30});
    EXPECT_GT(grass.g, grass.r + 40) << Describe(grass);
    const Rgb stand = Mean({left + 20, top + 100, 420, 40});

    // One step on: another stadium's picture, its stand another colour.
    menu->OnItemMoveDown();
    for (int i = 0; i < 40; ++i)
        Frame();
    ReadFrame();
    ASSERT_NE(menu->m_iStadium, 0);
    const Rgb next = Mean({left + 20, top + 100, 420, 40});
    EXPECT_GT(std::abs(next.r - stand.r) + std::abs(next.g - stand.g) + std::abs(next.b - stand.b), 12)
        << Describe(stand) << " then " << Describe(next);
}

// A pack without the three sheets: no stadium has a picture, however often a screen loads them on entry,
// and one line says so.
class StadiumSheetsMissing : public GLSurface {};

TEST_F(StadiumSheetsMissing, EveryPictureIsLeftOutAndOneLineSaysSo) {
    TempDir assets{"no-stadium-sheets"}, data{"no-stadium-sheets-data"};
    ScopedFolders folders(assets.path().string(), data.path().string());
    LogCapture log;
    CStadiumPictureSheets sheets;
    for (int entry = 0; entry < 3; ++entry)
        sheets.Load();
    for (int id = 0; id < 17; ++id)
        EXPECT_EQ(sheets.SheetOf(id), nullptr) << id;
    EXPECT_EQ(log.Count("picture sheet is missing"), 1) << log.Text();
}

} // namespace
