// The menu state and the common frame drawn for real: the state made for id 2, its random-match flag,
// its restore after an interruption, and a test menu's background, title bar, buttons and ticker
// read back from the 1024x600 frame.
#include "tests/draw2d/RecordingGraphics.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/support/FrameMenu.h"
#include "tests/support/GameSurface.h"

#include "app/AppPlaybook.h"
#include "app/states/GSMenu.h"
#include "audio/SoundSystem.h"
#include "core/StringInGame.h"
#include "engine/display/DisplayGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class CountingSound : public ISoundSystem {
public:
    void Initialize(bool) override { ++m_starts; }
    int m_starts = 0;
};

class MenuState : public GameSurface {
protected:
    void SetUp() override {
        GameSurface::SetUp();
        // No language is saved in a fresh data folder: the texts of language 0, as at start-up.
        StringInGame::Load(0);
        m_game->SetSoundSystem(&m_sound);
        LoadAllMenus(m_game.get());
    }
    void Frame() {
        m_game->Update();
        m_game->Paint();
    }

    CountingSound m_sound;
    ScopedMaker m_maker{kFrameMenu, FrameMenu::Make};
};

TEST_F(MenuState, MenuStateRunsTheFactoryAndRestoresOncePerFrame) {
    CMenuFactory* menus = m_game->GetMenuFactory();
    menus->ChangeMenu(7, 0);
    m_game->m_bRandomMatch = true;
    m_game->SetGameState(CGameState::GameStateMenu);
    Frame();
    auto* state = dynamic_cast<CGSMenu*>(m_game->GetCurrenState());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(menus->m_currentMenu, 0) << "entered from elsewhere: the title menu";
    Frame();
    EXPECT_FALSE(m_game->m_bRandomMatch);

    // Both flags in one frame: one restore, one sound start; menu 125 comes back as 11.
    menus->ChangeMenu(125, 0);
    const int starts = m_sound.m_starts;
    g_from_and_interrupt = true;
    state_tqlive = true;
    Frame();
    EXPECT_FALSE(g_from_and_interrupt);
    EXPECT_FALSE(state_tqlive);
    EXPECT_EQ(m_sound.m_starts, starts + 1);
    EXPECT_EQ(menus->m_currentMenu, 11);
    g_from_and_interrupt = true;
    Frame();
    EXPECT_EQ(menus->m_currentMenu, 11) << "another menu is entered again as itself";
}

TEST_F(MenuState, EnteringFromTheTrophyStateKeepsTheCurrentMenu) {
    m_game->SetGameState(CGameState::GameStateTrophy);
    Frame();
    m_game->GetMenuFactory()->ChangeMenu(30, 0);
    m_game->SetGameState(CGameState::GameStateMenu);
    Frame();
    EXPECT_EQ(m_game->GetMenuFactory()->m_currentMenu, 30);
}

TEST_F(MenuState, TheCommonFrameIsWhereTheMenuPutsIt) {
    m_game->SetGameState(CGameState::GameStateMenu);
    Frame();
    m_game->GetMenuFactory()->ChangeMenu(kFrameMenu, 0);
    Frame();
    ReadFrame();
    struct Region {
        const char* what;
        PixelRect rect;
        Rgb colour;
    } regions[] = {
        {"title bar", {650, 20, 150, 10}, {23, 42, 88}},
        {"title bar's gold line", {650, 60, 150, 2}, {229, 173, 38}},
        {"back button", {2, 572, 18, 6}, {38, 135, 58}},
        {"ticker", {200, 580, 100, 10}, {11, 17, 34}},
    };
    for (const Region& r : regions)
        EXPECT_GT(Coverage(r.rect, r.colour, 14), 0.95) << r.what << ": " << Describe(Average(r.rect));
    // Behind the menu, the stadium's grass; the idle next button glows in reds.
    const Rgb grass = Average({300, 450, 400, 80});
    EXPECT_GT(grass.g, grass.r + 20) << "background: " << Describe(grass);
    EXPECT_GT(grass.g, grass.b + 5) << "background: " << Describe(grass);
    const Rgb next = Average({900, 560, 30, 10});
    EXPECT_GT(next.r, next.g + 80) << "next button: " << Describe(next);
    // The back label is drawn on its button, the news text on the ticker.
    EXPECT_LT(Coverage({60, 560, 50, 16}, {38, 135, 58}, 30), 0.9);
    EXPECT_LT(Coverage({400, 572, 224, 24}, {11, 17, 34}, 14), 0.9);
}

// With no news the ticker shows its waiting line centred on the strip, except German's "no news now",
// which runs through the factory's scrolling box from the strip's left (second text counter).
TEST_F(MenuState, GermansNoNewsLineRunsInTheScrollingBox) {
    class LanguageHost : public MenuTestHost {
    public:
        explicit LanguageHost(IMenuHost* game) : m_game(game) {}
        int GetLanguageIndex() override { return m_language; }
        CFont* GetFont(int i) override { return m_game->GetFont(i); }
        IMenuHost* m_game;
        int m_language = 0;
    };
    const struct {
        const char* what;
        int language;
        bool busy;
        bool boxed;
    } cases[] = {
        {"German, no news", 3, false, true},
        {"German, fetching", 3, true, false},
        {"English, no news", 0, false, false},
        {"Italian, no news", 4, false, false},
    };
    // The menu state loads the fonts.
    m_game->SetGameState(CGameState::GameStateMenu);
    Frame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StringInGame::Load(c.language);
        LanguageHost host(m_game->GetMenuHost());
        host.m_language = c.language;
        host.m_newsBusy = c.busy;
        CMenuFactory factory(&host, nullptr);
        FrameMenu menu(&factory);
        ScreenRecordingGraphics g;
        menu.DrawRSSFeed(&g);
        ASSERT_FALSE(g.regions.empty()) << "the line's letters";
        int left = 1024, right = 0;
        for (const DrawnRegion& r : g.regions) {
            left = std::min(left, r.x);
            right = std::max(right, r.x + r.w);
        }
        const int boxLeft = static_cast<int>(60 * SCALE_LEVEL_BG_X);
        if (c.boxed) {
            EXPECT_GE(left, boxLeft) << "inside the box";
            EXPECT_LE(left, boxLeft + 12) << "from the box's left";
        } else {
            EXPECT_NEAR((left + right) / 2, 512, 24) << "centred on the strip: " << left << "-" << right;
        }
        EXPECT_EQ(menu.m_nTickerScroll, 0);
    }
    StringInGame::Load(0);
}

} // namespace
