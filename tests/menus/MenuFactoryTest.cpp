// The menu factory and the menu base over a test host: building every id, switching and its order,
// music, the touch cycle with its sounds, the shared count-down, the back key and placeholder backs.
#include "tests/menus/MenuTestHost.h"
#include "tests/support/Contract.h"

#include "app/input/TouchScreen.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/sprite/Sprite.h"
#include "menus/EditBox.h"
#include "menus/PlaceholderMenu.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class MenuFactoryTest : public ::testing::Test {
protected:
    // Builds every id, then installs the given boxes as list 0 of the slots named.
    void Build() {
        m_factory = std::make_unique<CMenuFactory>(&m_host, nullptr);
        while (m_factory->LoadMenus()) {
        }
    }
    void SetBoxes(int slot, std::initializer_list<TouchRegion> boxes) {
        auto table = std::make_unique<MenuFiles::TouchTable>();
        MenuFiles::ClearTouch(*table);
        int i = 0;
        for (const TouchRegion& b : boxes)
            table->lists[slot][0].boxes[i++] = b;
        table->lists[slot][0].count = i;
        m_factory->SetTouchTable(*table);
    }
    RecordingMenu* Recording(int id) { return dynamic_cast<RecordingMenu*>(m_factory->GetMenu(id)); }
    // A release at frame point (x, y): the press in one update, the lift in the next.
    void Tap(int x, int y) {
        m_host.Press(x, y);
        m_factory->UpdateMenu();
        m_host.Release();
        m_factory->UpdateMenu();
        m_host.Idle();
    }

    MenuTestHost m_host;
    std::unique_ptr<CMenuFactory> m_factory;
};

TEST_F(MenuFactoryTest, LoadMenusBuildsEveryIdAndCountsExtraSteps) {
    ScopedMaker slow(7, [](CMenuFactory* f) -> std::unique_ptr<CMenu> {
        auto m = std::make_unique<RecordingMenu>(f);
        m->m_loadSteps = 3; // two extra Load calls
        return m;
    });
    CMenuFactory factory(&m_host, nullptr);
    int trues = 0;
    while (factory.LoadMenus())
        ++trues;
    EXPECT_EQ(trues, 136 + 2 - 1);
    EXPECT_FALSE(factory.LoadMenus());
    for (int id = 0; id < CMenuFactory::kMenuCount; ++id) {
        const bool empty = id == 42 || id == 56 || id == 82 || id == 87;
        EXPECT_EQ(factory.GetMenu(id) == nullptr, empty) << id;
        if (!empty && id != 7) {
            EXPECT_NE(dynamic_cast<CPlaceholderMenu*>(factory.GetMenu(id)), nullptr) << id;
        }
    }
    EXPECT_NE(dynamic_cast<RecordingMenu*>(factory.GetMenu(7)), nullptr);
    EXPECT_EQ(factory.CreateMenu(136).get(), nullptr);
    EXPECT_EQ(factory.CreateMenu(-1).get(), nullptr);
}

TEST_F(MenuFactoryTest, SwitchRunsExitResetEnterThenClearsTheControls) {
    ScopedMaker a(3, RecordingMenu::Make), b(6, RecordingMenu::Make);
    Build();
    m_factory->ChangeMenu(3, 2);
    const int clears = m_host.m_clears;
    m_factory->ChangeMenu(6, 1);
    EXPECT_EQ(Recording(3)->m_calls.back(), "exit");
    EXPECT_EQ(Recording(6)->m_calls, (std::vector<std::string>{"reset", "enter"}));
    EXPECT_EQ(m_host.m_clears, clears + 1);
    EXPECT_EQ(m_factory->m_previousMenu, 3);
    EXPECT_EQ(Recording(6)->m_nFocus, 1);
    EXPECT_EQ(Recording(6)->m_nPressedCommand, CMenu::kCommandNone);

    // Out of range and the four empty ids change nothing; a locked factory ignores switches.
    for (int id : {-1, 136, 500, 42, 56, 82, 87}) {
        m_factory->ChangeMenu(id, 0);
        EXPECT_EQ(m_factory->m_currentMenu, 6) << id;
    }
    m_factory->m_bMenuLocked = true;
    m_factory->ChangeMenu(3, 0);
    EXPECT_EQ(m_factory->m_currentMenu, 6);
}

TEST_F(MenuFactoryTest, FocusIsKeptOnlyAfterTheNewsMenu) {
    ScopedMaker a(3, RecordingMenu::Make);
    Build();
    m_factory->ChangeMenu(3, 2);
    m_factory->ChangeMenu(110, 0);
    m_factory->ChangeMenu(3, 0);
    EXPECT_EQ(Recording(3)->m_nFocus, 2);
    m_factory->ChangeMenu(4, 0);
    m_factory->ChangeMenu(3, 0);
    EXPECT_EQ(Recording(3)->m_nFocus, 0);
}

TEST_F(MenuFactoryTest, StartMatchFlagDependsOnWhereItCameFrom) {
    Build();
    for (int from : {6, 7, 9, 3, 0}) {
        m_factory->ChangeMenu(from, 0);
        m_factory->ChangeMenu(5, 0);
        EXPECT_EQ(m_factory->m_bStartMatchFromElsewhere, from != 6 && from != 7 && from != 9) << from;
    }
}

TEST_F(MenuFactoryTest, MusicFollowsTheMenu) {
    Build();
    SoundLog log;
    m_factory->ChangeMenu(0, 0);
    EXPECT_EQ(log.m_lines, (std::vector<std::string>{"music 4"}));
    EXPECT_EQ(m_host.m_sound.m_currentMusic, 4);
    log.m_lines.clear();
    for (int quiet : {1, 26}) {
        m_factory->ChangeMenu(quiet, 0);
        EXPECT_TRUE(log.m_lines.empty()) << quiet;
    }
    m_factory->ChangeMenu(2, 0); // after menu 26: the set-up track
    EXPECT_EQ(log.m_lines, (std::vector<std::string>{"music 2"}));
    // Loading after a menu other than the title leaves the music alone.
    log.m_lines.clear();
    m_factory->ChangeMenu(128, 0);
    EXPECT_TRUE(log.m_lines.empty());
    EXPECT_EQ(m_host.m_sound.m_currentMusic, 2);
    m_factory->ChangeMenu(21, 0);
    EXPECT_EQ(m_host.m_sound.m_currentMusic, -1) << "menu 21 stops the music";
}

TEST_F(MenuFactoryTest, ReleaseOnAnItemMovesFocusClicksAndActsInTheSixthUpdate) {
    ScopedMaker a(3, RecordingMenu::Make);
    Build();
    SetBoxes(3, {{100, 100, 50, 20, 0, 2}, {0, 278, 80, 42, 6, 255}, {400, 278, 80, 42, 5, 255}});
    m_factory->ChangeMenu(3, 0);
    RecordingMenu* menu = Recording(3);
    menu->m_calls.clear();
    SoundLog log;
    // (110, 105) of the 480x320 frame is frame point (235, 197).
    Tap(235, 197);
    EXPECT_EQ(menu->m_nFocus, 2);
    EXPECT_EQ(menu->m_nPressedCommand, 2);
    EXPECT_EQ(log.m_lines, (std::vector<std::string>{"sfx 374"}));
    for (int update = 1; update <= 5; ++update) {
        m_factory->UpdateMenu();
        EXPECT_TRUE(menu->m_calls.empty()) << "update " << update;
    }
    m_factory->UpdateMenu();
    EXPECT_EQ(menu->m_calls, (std::vector<std::string>{"next 2"}));
    EXPECT_EQ(menu->m_nClickEffect, -1);

    // The back button: effect 372, GoBack in the sixth update.
    menu->m_calls.clear();
    log.m_lines.clear();
    Tap(20, 580);
    for (int update = 0; update < 6; ++update)
        m_factory->UpdateMenu();
    EXPECT_EQ(log.m_lines, (std::vector<std::string>{"sfx 372"}));
    EXPECT_EQ(menu->m_calls, (std::vector<std::string>{"back"}));

    // A hidden next button takes no release and plays nothing.
    menu->m_calls.clear();
    log.m_lines.clear();
    menu->m_bShowNext = false;
    menu->m_nPressedCommand = CMenu::kCommandNone;
    Tap(1000, 580);
    for (int update = 0; update < 6; ++update)
        m_factory->UpdateMenu();
    EXPECT_TRUE(log.m_lines.empty());
    EXPECT_TRUE(menu->m_calls.empty());
    EXPECT_EQ(menu->m_nPressedCommand, CMenu::kCommandNone);
}

TEST_F(MenuFactoryTest, OverlappingBoxesDownAndRelease) {
    ScopedMaker a(3, RecordingMenu::Make);
    Build();
    // Box 0 is the next button, box 1 an item on top of it.
    SetBoxes(3, {{100, 100, 50, 20, 5, 255}, {100, 100, 50, 20, 0, 1}});
    m_factory->ChangeMenu(3, 0);
    RecordingMenu* menu = Recording(3);
    m_host.Press(235, 197);
    m_factory->UpdateMenu();
    EXPECT_EQ(menu->m_nTouchedMask, 3u);
    EXPECT_EQ(menu->m_nTouchedCommand, 0) << "the lower-numbered box decides while down";
    m_host.Release();
    m_factory->UpdateMenu();
    EXPECT_EQ(menu->m_nPressedCommand, 1) << "the higher-numbered box acts on release";
}

TEST_F(MenuFactoryTest, ReleaseOutsideEveryBoxChangesNothingAndAsksNoFeed) {
    ScopedMaker a(3, RecordingMenu::Make);
    Build();
    SetBoxes(3, {{100, 100, 50, 20, 0, 2}});
    m_factory->ChangeMenu(3, 1);
    RecordingMenu* menu = Recording(3);
    Tap(900, 50);
    EXPECT_EQ(menu->m_nFocus, 1);
    EXPECT_EQ(menu->m_nPressedCommand, CMenu::kCommandNone);
    EXPECT_EQ(m_host.m_newsQueries, 0);
    // A press on the ticker strip asks the feed, which has nothing: the menu stays.
    Tap(512, 590);
    EXPECT_GT(m_host.m_newsQueries, 0);
    EXPECT_EQ(m_factory->m_currentMenu, 3);
}

TEST_F(MenuFactoryTest, CountDownCarriesOverAndEndsOnce) {
    ScopedMaker a(7, RecordingMenu::Make), b(6, RecordingMenu::Make), c(26, RecordingMenu::Make);
    Build();
    m_factory->ChangeMenu(7, 0);
    RecordingMenu* first = Recording(7);
    EXPECT_EQ(first->m_nCountDownLimit, 60 * 90);
    first->m_bCountDown = true;
    for (int i = 0; i < 100; ++i)
        m_factory->UpdateMenu();
    EXPECT_EQ(CMenu::m_iCountDownCount, 100);
    m_factory->ChangeMenu(6, 0); // both in the carry-over list: the counter runs on
    EXPECT_EQ(CMenu::m_iCountDownCount, 100);
    RecordingMenu* second = Recording(6);
    second->m_calls.clear();
    second->m_bCountDown = true;
    CMenu::m_iCountDownCount = second->m_nCountDownLimit - 1;
    m_factory->UpdateMenu();
    m_factory->UpdateMenu();
    m_factory->UpdateMenu();
    EXPECT_EQ(second->m_calls, (std::vector<std::string>{"next 255"})) << "the end action runs once";
    CMenu::m_iCountDownCount = second->m_nCountDownLimit + 600;
    EXPECT_EQ(second->CountDownSeconds(), 0) << "past the limit the digits stay at 0";

    // In a match the end goes back, except on the statistics menu 26; the limit is 60 seconds.
    m_host.m_state = 3;
    for (int id : {6, 26}) {
        m_factory->ChangeMenu(id, 0);
        RecordingMenu* menu = Recording(id);
        EXPECT_EQ(menu->m_nCountDownLimit, 60 * 60);
        menu->m_calls.clear();
        menu->m_bCountDown = true;
        CMenu::m_iCountDownCount = menu->m_nCountDownLimit - 1;
        m_factory->UpdateMenu();
        EXPECT_EQ(menu->m_calls, (std::vector<std::string>{id == 26 ? "next 255" : "back"})) << id;
    }
    // Entered with the counter beyond the limit: the count-down ends without its action.
    m_factory->ChangeMenu(7, 0);
    first->m_calls.clear();
    first->m_bCountDown = true;
    CMenu::m_iCountDownCount = first->m_nCountDownLimit + 5;
    m_factory->UpdateMenu();
    EXPECT_TRUE(first->m_bCountDownReached);
    EXPECT_TRUE(first->m_calls.empty());
}

TEST_F(MenuFactoryTest, BackKeyOnTheTitleMenu) {
    ScopedMaker a(0, RecordingMenu::Make);
    Build();
    m_factory->ChangeMenu(0, 0);
    RecordingMenu* title = Recording(0);
    title->m_calls.clear();
    title->m_bShowBack = false;
    m_factory->BackMenu();
    EXPECT_EQ(title->m_calls, (std::vector<std::string>{"back"}));
    title->m_calls.clear();
    title->m_bShowBack = true;
    m_factory->BackMenu();
    EXPECT_EQ(title->m_nFocus, 11);
    EXPECT_EQ(title->m_calls, (std::vector<std::string>{"next 255"}));
}

TEST_F(MenuFactoryTest, PlaceholderBacksNeverLoopOrReenterResults) {
    Build();
    struct Case {
        int from;
        int hubBuilt; // a competition hub registered, or -1
        int expected;
    } cases[] = {{0, -1, 0}, {11, -1, 11}, {26, -1, 0}, {49, -1, 0}, {49, 19, 19}, {128, -1, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<ScopedMaker> hub;
        if (c.hubBuilt >= 0)
            hub = std::make_unique<ScopedMaker>(c.hubBuilt, RecordingMenu::Make);
        m_factory->ChangeMenu(c.from, 0);
        m_factory->ChangeMenu(30, 0);
        m_factory->BackMenu();
        EXPECT_EQ(m_factory->m_currentMenu, c.expected) << "from " << c.from;
    }
    // A placeholder keeps where it came from when a menu it opened comes back to it.
    m_factory->ChangeMenu(11, 0);
    m_factory->ChangeMenu(12, 0);
    m_factory->ChangeMenu(13, 0);
    m_factory->BackMenu();
    EXPECT_EQ(m_factory->m_currentMenu, 12);
    m_factory->BackMenu();
    EXPECT_EQ(m_factory->m_currentMenu, 11);
    // Over a match, back from a screen reached through the loading menu leaves for the menu state.
    m_host.m_state = 3;
    m_factory->ChangeMenu(128, 0);
    m_factory->ChangeMenu(1, 0);
    m_factory->BackMenu();
    EXPECT_EQ(m_host.m_requestedState, 2);
    EXPECT_EQ(m_factory->m_currentMenu, 0);
}

// Entering a match frees the menus' sprites but keeps the pause menu's (4) and the count-down's (11).
TEST_F(MenuFactoryTest, FreeingForTheMatchKeepsThePauseAndCountDownSprites) {
    Build();
    for (int slot : {4, 5, 9, 11, 15, 17})
        m_factory->SetMenuSprite(std::make_unique<ASprite>(), slot);
    m_factory->FreeResource();
    for (int slot : {4, 9, 11})
        EXPECT_NE(m_factory->GetMenuSprite(slot), nullptr) << slot;
    for (int slot : {5, 15, 17})
        EXPECT_EQ(m_factory->GetMenuSprite(slot), nullptr) << slot;
}

TEST_F(MenuFactoryTest, TableIndicesOutOfRangeAreContracts) {
    Build();
    int x = 7, y = 7;
    m_factory->GetReferencePoint(1, 9, x, y);
    EXPECT_BROKEN_CONTRACT("layout slot or point out of range", {
        m_factory->GetReferencePoint(137, 0, x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    });
    EXPECT_BROKEN_CONTRACT("touch slot or list out of range", EXPECT_EQ(m_factory->GetTouchList(5, 3).count, 0));
    EXPECT_BROKEN_CONTRACT("touch slot or list out of range", EXPECT_EQ(m_factory->GetTouchList(141, 0).count, 0));
}

// The frame point (X, Y) reaches the menus as the box holding (X * 480 / 1024, Y * 0.53333), truncated:
// the shell's conversion, the touch screen's turn to landscape and the menus' own turn agree.
TEST_F(MenuFactoryTest, FramePointsHitTheBoxesOfTheReferenceFrame) {
    ASSERT_EQ(g_screenAngle, 0);
    ScopedMaker a(3, RecordingMenu::Make);
    Build();
    m_factory->ChangeMenu(3, 0);
    const int points[][2] = {{0, 0}, {1023, 599}, {512, 300}, {3, 2}, {777, 451}, {1000, 10}};
    for (const auto& p : points) {
        const int bx = static_cast<int>(p[0] * (480.0 / 1024.0));
        const int by = static_cast<int>(p[1] * 0.53333);
        int lx = -1, ly = -1;
        GamePoint g = ConvertTouch(p[0], p[1]);
        ToLandscape(g.gy, g.gx, &lx, &ly);
        EXPECT_EQ(lx, bx) << p[0] << "," << p[1];
        EXPECT_EQ(ly, by) << p[0] << "," << p[1];
        SetBoxes(3, {{static_cast<int16_t>(bx), static_cast<int16_t>(by), 1, 1, 0, 1}});
        RecordingMenu* menu = Recording(3);
        menu->m_nFocus = 0;
        menu->m_nClickEffect = -1;
        Tap(p[0], p[1]);
        EXPECT_EQ(menu->m_nPressedCommand, 1) << p[0] << "," << p[1];
        menu->m_nPressedCommand = CMenu::kCommandNone;
    }
}

// The desktop's key steps do what taps on the live list's boxes would: up and down walk the focus
// where the list has items, left and right take the focused item's arrow, confirm presses the
// focused item (the next button with none focused), back the back button. A step is taken in the
// update it is given for, or not at all.
TEST_F(MenuFactoryTest, KeyStepsTapTheBoxesOfTheFocusOrder) {
    ScopedMaker a(3, RecordingMenu::Make);
    ScopedMaker b(4, RecordingMenu::Make);
    Build();
    auto table = std::make_unique<MenuFiles::TouchTable>();
    MenuFiles::ClearTouch(*table);
    // Menu 3: items 0-2, item 2's left arrow, a right arrow for any item, back and next.
    const TouchRegion items[] = {{100, 100, 50, 20, 0, 0},    {100, 130, 50, 20, 0, 1}, {100, 160, 50, 20, 0, 2},
                                 {60, 160, 20, 20, 1, 2},     {160, 160, 20, 20, 2, 255},
                                 {0, 278, 80, 42, 6, 255},    {400, 278, 80, 42, 5, 255}};
    // Menu 4: no items, only the back button.
    const TouchRegion bare[] = {{0, 278, 80, 42, 6, 255}};
    for (const TouchRegion& r : items)
        table->lists[3][0].boxes[table->lists[3][0].count++] = r;
    table->lists[4][0].boxes[table->lists[4][0].count++] = bare[0];
    m_factory->SetTouchTable(*table);
    m_factory->ChangeMenu(3, 0);
    RecordingMenu* menu = Recording(3);
    auto step = [this](unsigned steps) {
        m_factory->SetKeySteps(steps);
        m_factory->UpdateMenu();
    };
    auto settle = [this] {
        for (int update = 0; update < 6; ++update)
            m_factory->UpdateMenu();
    };

    // The focus walks the base's order (four items: down from the last leaves none focused).
    SoundLog log;
    struct Walk {
        unsigned steps;
        int focus;
    } walk[] = {{kStepDown, 1}, {kStepUp, 0}, {kStepUp, 3}, {kStepDown, -1}, {kStepDown, 0}};
    for (const Walk& w : walk) {
        step(w.steps);
        EXPECT_EQ(menu->m_nFocus, w.focus) << "steps " << w.steps;
    }
    EXPECT_EQ(log.m_lines.front(), "sfx 373") << "a step clicks as the tap on an arrow does";

    // Left and right: item 2 has a left arrow of its own, and the right arrow serves any item;
    // item 0 has no left arrow.
    menu->m_calls.clear();
    menu->m_nFocus = 2;
    step(kStepLeft);
    step(kStepRight);
    menu->m_nFocus = 0;
    step(kStepLeft);
    EXPECT_EQ(menu->m_calls, (std::vector<std::string>{"left 2", "right 2"}));

    // Confirm presses the focused item; steps given during the click effect are dropped, not kept.
    menu->m_calls.clear();
    menu->m_nFocus = 1;
    step(kStepConfirm);
    EXPECT_EQ(menu->m_nPressedCommand, 1);
    step(kStepDown);
    settle();
    step(0);
    EXPECT_EQ(menu->m_calls, (std::vector<std::string>{"next 1"}));
    EXPECT_EQ(menu->m_nFocus, 1);

    // With no item focused it is the next button; with that hidden, nothing. Back is the back button.
    menu->m_calls.clear();
    menu->m_nFocus = -1;
    step(kStepConfirm);
    settle();
    menu->m_bShowNext = false;
    menu->m_nPressedCommand = CMenu::kCommandNone;
    step(kStepConfirm);
    settle();
    step(kStepBack);
    settle();
    EXPECT_EQ(menu->m_calls, (std::vector<std::string>{"next 128", "back"}));

    // While the on-screen keyboard is up the keys are its own.
    menu->m_calls.clear();
    menu->m_nFocus = 0;
    CCustomControl::s_bIsEditMode = true;
    step(kStepDown | kStepConfirm);
    CCustomControl::s_bIsEditMode = false;
    EXPECT_EQ(menu->m_nFocus, 0);
    EXPECT_EQ(menu->m_nClickEffect, -1);

    // A menu without items has no focus order: only its back button answers.
    m_factory->ChangeMenu(4, 0);
    RecordingMenu* bareMenu = Recording(4);
    bareMenu->m_calls.clear();
    step(kStepDown);
    step(kStepUp);
    step(kStepConfirm);
    EXPECT_EQ(bareMenu->m_nFocus, 0);
    EXPECT_EQ(bareMenu->m_nClickEffect, -1);
    step(kStepBack);
    settle();
    EXPECT_EQ(bareMenu->m_calls, (std::vector<std::string>{"back"}));
}

TEST(MenuBase, MovesWrapAsTheBaseSays) {
    MenuTestHost host;
    CMenuFactory factory(&host, nullptr);
    RecordingMenu menu(&factory);
    menu.m_nItemCount = 3;
    menu.m_nFocus = 2;
    menu.OnItemMoveDown();
    EXPECT_EQ(menu.m_nFocus, -1);
    menu.OnItemMoveDown();
    EXPECT_EQ(menu.m_nFocus, 0);
    menu.OnItemMoveUp();
    EXPECT_EQ(menu.m_nFocus, 2);
    menu.m_nFocus = -1;
    menu.OnItemMoveUp();
    EXPECT_EQ(menu.m_nFocus, 1);
    // No items: no focus, and nothing divides by the count.
    menu.m_nItemCount = 0;
    menu.OnItemMoveUp();
    EXPECT_EQ(menu.m_nFocus, -1);
    menu.OnItemMoveDown();
    EXPECT_EQ(menu.m_nFocus, -1);
    EXPECT_EQ(CMenu::NextLabelText(6, true), 2374);
    EXPECT_EQ(CMenu::NextLabelText(6, false), 238);
    EXPECT_EQ(CMenu::NextLabelText(-3, true), 238);
}

} // namespace
