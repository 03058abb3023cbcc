// The password fields of the online league's sign-in (52) and the replay upload (107) drawn for real at
// 1024x600: a password shows as stars, the same whatever its letters, where a plain field beside it
// shows its letters. The sign-in shows its form only on a machine with a network, so a loopback
// address stands in for the machine's: the test draws the same with or without one.
#include "tests/menus/MenuPixelSurface.h"

#include "core/NetStandIn.h"

#include "menus/MenuFactory.h"
#include "menus/OnlineLoginMenu.h"
#include "menus/UploadReplayMenu.h"
#include "menus/ZQLeagueMenus.h"
#include "online/OnlineManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class PasswordFieldPixels : public MenuPixelSurface {
protected:
    void RegisterMenus() override {
        RegisterZQLeagueMenus();
        RegisterReplayMenus();
    }
    void SetUp() override {
        ASSERT_TRUE(SetNetAddressStandIn("127.0.0.1"));
        MenuPixelSurface::SetUp();
    }
    void TearDown() override {
        COnlineManager::Destory();
        SetNetAddressStandIn(nullptr);
        GameSurface::TearDown();
    }
    // The field's pixels after text went into the menu's row.
    std::vector<Rgb> FieldWith(CMenu& menu, ITextEntry& entry, const PixelRect& field, int row, const char* text) {
        menu.m_nFocus = row;
        EXPECT_TRUE(entry.TypeText(text)) << text;
        Frame();
        ReadFrame();
        std::vector<Rgb> pixels;
        for (int y = field.y; y < field.y + field.h; ++y)
            for (int x = field.x; x < field.x + field.w; ++x)
                pixels.push_back(At(x, y));
        return pixels;
    }
    static int Differing(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
        int count = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            count += a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b;
        return count;
    }

};

TEST_F(PasswordFieldPixels, APasswordIsDrawnAsStarsWhateverItsLetters) {
    struct Case {
        const char* screen;
        int id;
    } cases[] = {{"sign-in", CMPLoginMenu::kId}, {"replay upload", CUploadReplayMenu::kId}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        m_menus->ChangeMenu(c.id, 0);
        // The upload screen shows its form once its configuration stage has ended.
        for (int i = 0; i < 10; ++i)
            Frame();
        CMenu* menu = m_menus->GetMenu(c.id);
        ASSERT_NE(menu, nullptr);
        ITextEntry* entry = dynamic_cast<ITextEntry*>(menu);
        ASSERT_NE(entry, nullptr);
        // Row 0 holds the user name, row 1 the password, on both screens.
        for (int row : {0, 1}) {
            PixelRect field{0, 0, 0, 0};
            if (c.id == CMPLoginMenu::kId)
                static_cast<CMPLoginMenu*>(menu)->FieldArea(row, field.x, field.y, field.w, field.h);
            else
                static_cast<CUploadReplayMenu*>(menu)->FieldArea(row, field.x, field.y, field.w, field.h);
            ASSERT_GT(field.w * field.h, 2000) << "row " << row;
            const std::vector<Rgb> wide = FieldWith(*menu, *entry, field, row, "WMWMWMWM");
            const std::vector<Rgb> narrow = FieldWith(*menu, *entry, field, row, "iliilill");
            if (row == 1) {
                EXPECT_EQ(Differing(wide, narrow), 0) << "eight stars either way";
                const std::vector<Rgb> shorter = FieldWith(*menu, *entry, field, row, "WMWM");
                EXPECT_GT(Differing(wide, shorter), 30) << "four stars fewer";
            } else {
                EXPECT_GT(Differing(wide, narrow), 100) << "the user name's own letters";
            }
        }
    }
}

} // namespace
