// The start's notices are read in every language: the notice's words stand white on its dark box,
// the glyph languages' too, and the lines listed under it.
#include "tests/menus/MenuPixelSurface.h"

#include "core/StringInGame.h"
#include "engine/font/Font.h"
#include "engine/font/FontTexts.h"
#include "menus/MenuFactory.h"
#include "menus/TitleMenus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class NoticePixels : public MenuPixelSurface {
protected:
    void RegisterMenus() override { RegisterTitleMenus(); }
};

} // namespace

// The key bindings' notice over the title menu, in English and in Chinese: where the texts draw
// (the frame with texts against the frame without), the heading's band and the lines' band are more than
// half light pixels, as white writing on the notice's navy is.
TEST_F(NoticePixels, TheNoticesWordsStandWhiteInEveryLanguage) {
    m_menus->ChangeMenu(0, 0);
    Frame();
    CMenu* menu = m_menus->GetCurrentMenu();
    ASSERT_NE(menu, nullptr);
    const int language = m_game->m_languageIndex;
    for (const int lang : {0, static_cast<int>(CFont::kLanguageChinese)}) {
        SCOPED_TRACE(lang);
        m_game->m_languageIndex = lang;
        StringInGame::Load(lang);
        if (lang == CFont::kLanguageChinese)
            CFont::LoadFontCS();
        menu->m_nNoticeText = CNewMainMenu::kKeysNoticeText;
        menu->m_noticeLines = {"line 1: unknown key \"Nope\" for b (ignored)"};
        std::vector<uint8_t> with, without;
        Frame();
        ReadFrame();
        with = m_pixels;
        FontTexts::SetShown(false);
        Frame();
        ReadFrame();
        without = m_pixels;
        FontTexts::SetShown(true);
        // In a band: the pixels the texts changed, and how many of them are light.
        auto census = [&](int top, int bottom, int& inked, int& light) {
            inked = light = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = 80; x < 944; ++x) {
                    const size_t at = (static_cast<size_t>(kHeight - 1 - y) * kWidth + static_cast<size_t>(x)) * 4;
                    int d = 0;
                    for (size_t c = 0; c < 3; ++c)
                        d += std::abs(static_cast<int>(with[at + c]) - static_cast<int>(without[at + c]));
                    if (d < 60)
                        continue;
                    ++inked;
                    light += with[at] > 120 && with[at + 1] > 120 && with[at + 2] > 120;
                }
        };
        int inked = 0, light = 0;
        census(160, 250, inked, light);
        EXPECT_GT(inked, 300) << "the heading is written";
        EXPECT_GT(light * 2, inked) << "in white: " << light << " of " << inked;
        census(290, 330, inked, light);
        EXPECT_GT(inked, 200) << "the line under it";
        EXPECT_GT(light * 2, inked) << "in white: " << light << " of " << inked;
        menu->m_nNoticeText = 0;
        menu->m_noticeLines.clear();
    }
    CFont::FreeFontCS();
    m_game->m_languageIndex = language;
    StringInGame::Load(language);
}
