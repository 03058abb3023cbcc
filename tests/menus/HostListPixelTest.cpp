// The host list (45) drawn for real at 1024x600: a host name too wide for its field moves inside that
// field and nowhere else, while a short name beside it stands still.
#include "tests/menus/MenuPixelSurface.h"

#include "engine/display/DisplayGlobals.h"
#include "menus/MenuFactory.h"
#include "menus/MultiplayerErrorMenu.h"
#include "menus/MultiplayerMenus.h"
#include "multiplayer/MultiPlayerManager3.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Works out a pixel position as float times scale, cut toward zero. The rectangles below add and
// subtract these already cut values, so each term is rounded on its own.
int HostListPixelSX(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_X); }
int HostListPixelSY(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_Y); }

class HostListPixels : public MenuPixelSurface {
protected:
    void RegisterMenus() override {
        RegisterMultiplayerMenus();
        RegisterNetworkMenus();
    }
    // Puts a live lone host in table slot i.
    void AddHost(int slot, const char* name) {
        CGameNetwork::SParentSlot& s = m_mp.m_ParentInfo[slot];
        // Clearing comes first: it leaves every field not set below at zero, and it would wipe the
        // name if it ran later.
        std::memset(&s, 0, sizeof s);
        // Bounded by the field's own size, so a longer name is cut and still ends in a zero.
        std::snprintf(s.info.m_szName, sizeof s.info.m_szName, "%s", name);
        s.info.m_uPlayerCount = 1;
        s.lifetime = CGameNetwork::kSlotLifetime;
    }
    // Copies the rectangle row by row from the top, so index i is column i % r.w of row i / r.w.
    // Two copies of the same rectangle can then be compared index by index.
    std::vector<Rgb> Pixels(const PixelRect& r) const {
        std::vector<Rgb> out;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                out.push_back(At(x, y));
        return out;
    }
    // Counts the pixels that differ by more than Near's tolerance of 8. It stops at the shorter
    // list, so both should come from the same rectangle; two empty lists give 0.
    static int Differing(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
        int count = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            count += !Near(a[i], b[i], 8);
        return count;
    }

    CMultiPlayerManager3 m_mp;
};

TEST_F(HostListPixels, AHostNameWiderThanItsFieldScrollsInsideItsRowOnly) {
    // No other slot may count as live, since the host count is checked to be exactly 2 below.
    for (auto& slot : m_mp.m_ParentInfo)
        slot.lifetime = 0;
    // The top row creates a game; row 1 shows the short name, row 2 the long one.
    AddHost(0, "Keeper");
    AddHost(1, "Goalkeepers of the Northern Hills");
    m_menus->ChangeMenu(CMPGroupListMenu::kId, 0);
    auto* list = dynamic_cast<CMPGroupListMenu*>(m_menus->GetMenu(CMPGroupListMenu::kId));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 30; ++i)
        Frame();
    ASSERT_EQ(list->m_iHostCount, 2);
    ASSERT_EQ(list->m_nFocus, -1);

    // The name field of a row, as the menu lays it out, and the rest of that row's band up to the
    // row's button (the button's left edge at width - 150).
    const int width = static_cast<int>(static_cast<float>(GL_VIEWPORT_WIDTH) / SCALE_LEVEL_X);
    const int fieldLeft = width / 2 - HostListPixelSX(40) - HostListPixelSX(CMPGroupListMenu::kNameField) / 2;
    const int fieldRight = fieldLeft + HostListPixelSX(CMPGroupListMenu::kNameField);
    const int buttonLeft = width - HostListPixelSX(100) - HostListPixelSX(100) / 2;
    // Keeps rightOf's width, buttonLeft - 4 - fieldRight, above zero. An empty rectangle would
    // compare equal whatever was drawn there.
    ASSERT_LT(fieldRight + 4, buttonLeft);
    // Rows are 36 units apart from 97. Row 2 has its centre at 97 + 72 + 18 = 187, so its field
    // spans 175 to 199 before scaling.
    auto field = [&](int row) {
        const int cy = HostListPixelSY(97 + 36 * row + 18);
        return PixelRect{fieldLeft, cy - HostListPixelSY(12), fieldRight - fieldLeft, HostListPixelSY(24)};
    };
    // Ends 2 pixels short of the field's left edge.
    auto leftOf = [&](int row) {
        const int cy = HostListPixelSY(97 + 36 * row + 18);
        return PixelRect{HostListPixelSX(10), cy - HostListPixelSY(16), fieldLeft - 2 - HostListPixelSX(10),
                         HostListPixelSY(32)};
    };
    // Runs from 2 pixels past the field to 2 pixels before the button.
    auto rightOf = [&](int row) {
        const int cy = HostListPixelSY(97 + 36 * row + 18);
        return PixelRect{fieldRight + 2, cy - HostListPixelSY(16), buttonLeft - 4 - fieldRight, HostListPixelSY(32)};
    };
    // A strip from 17 to 13 units above the row's centre, just clear of the field, which starts at
    // 12. For row 3 (centre 223) that is 206 to 210, below row 2's band, which ends at 205; so
    // above(3) serves as the check under row 2.
    auto above = [&](int row) {
        const int cy = HostListPixelSY(97 + 36 * row + 18);
        return PixelRect{fieldLeft, cy - HostListPixelSY(17), fieldRight - fieldLeft, HostListPixelSY(4)};
    };

    ReadFrame();
    const std::vector<Rgb> shortBefore = Pixels(field(1)), longBefore = Pixels(field(2));
    const std::vector<Rgb> leftBefore = Pixels(leftOf(2)), rightBefore = Pixels(rightOf(2));
    const std::vector<Rgb> aboveBefore = Pixels(above(2)), belowBefore = Pixels(above(3));
    // The long name may already have moved during the first 30 frames, so its offset is kept
    // instead of taken as 0.
    const int scrollBefore = list->m_iNameScroll[2];
    for (int i = 0; i < 40; ++i)
        Frame();
    ReadFrame();
    EXPECT_EQ(list->m_iNameScroll[1], 0) << "a name that fits does not move";
    EXPECT_NE(list->m_iNameScroll[2], scrollBefore);
    EXPECT_EQ(Differing(Pixels(field(1)), shortBefore), 0) << "the short name stands still";
    // Asking for more than 100 changed pixels means a few stray ones cannot pass as movement.
    EXPECT_GT(Differing(Pixels(field(2)), longBefore), 100) << "the long name moved inside its field";
    EXPECT_EQ(Differing(Pixels(leftOf(2)), leftBefore), 0) << "nothing of it left of the field";
    EXPECT_EQ(Differing(Pixels(rightOf(2)), rightBefore), 0) << "nothing of it right of the field";
    EXPECT_EQ(Differing(Pixels(above(2)), aboveBefore), 0) << "nothing of it above the field";
    EXPECT_EQ(Differing(Pixels(above(3)), belowBefore), 0) << "nothing of it in the row below";
}

} // namespace
