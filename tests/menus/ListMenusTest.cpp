// The list menu bases: the six-row window, paging with the title menu's page, the hidden multiplayer
// entry, the two columns drawn whatever the page, empty lists, the keys' steps and the focus drawn, and
// the hub panels' saved focus.
#include "tests/menus/MenuTestHost.h"

#include "menus/ListMenus.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// Turns a list menu base into a class a test can create: loading, leaving and drawing do nothing,
// while the base's own focus and page steps stay in place to be tested.
template <class Base> class TestList : public Base {
public:
    explicit TestList(CMenuFactory* f) : Base(f) {}
    int Load() override { return 1; }
    void OnEnter() override { Base::OnEnter(); }
    void OnExit() override {}
    void OnItemPressed() override { ++m_pressed; }
    void GoBack() override {}
    // For CMainMenu the call is discarded at compile time, so that base needs no GoNext body; the
    // other bases run their own.
    void GoNext() override {
        if constexpr (!std::is_same_v<Base, CMainMenu>)
            Base::GoNext();
    }
    void DrawTitle(CGraphics*) override {}
    // This declaration hides the base's DrawItems overloads that take an item list. The recording
    // classes below bring them back with a using-declaration.
    void DrawItems(CGraphics*) override {}
    int m_pressed = 0;
};

class RecordingPaged : public TestList<CPagedMenu> {
public:
    using TestList::TestList;
    using CPagedMenu::DrawItems;
    // Called by the base's DrawItems for each entry it shows. It notes the item's value and row
    // without touching the graphics pointer, which is why the tests can pass nullptr.
    void DrawItem(CGraphics*, const int* item, int row, bool lit, int, int) override {
        m_drawn.push_back({*item, row});
        if (lit)
            m_lit.push_back(*item);
    }
    std::vector<std::pair<int, int>> m_drawn;
    std::vector<int> m_lit;
};

class RecordingColumns : public TestList<CTwoColumnsMenu> {
public:
    using TestList::TestList;
    using CTwoColumnsMenu::DrawItems;
    void DrawItem(CGraphics*, const int* item, int row, int column, bool lit, int) override {
        // Row and column are folded into one place number: row 1, column 1 gives 3, which equals
        // the item's index when the layout is right.
        m_drawn.push_back({*item, row * 2 + column});
        if (lit)
            m_lit.push_back(*item);
    }
    std::vector<std::pair<int, int>> m_drawn;
    std::vector<int> m_lit;
};

class ListMenus : public ::testing::Test {
protected:
    // Must stay declared before the factory, which is given its address when it is built and is
    // destroyed first.
    MenuTestHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
};

TEST_F(ListMenus, MainMenuWindowFollowsTheFocus) {
    TestList<CMainMenu> menu(&m_factory);
    EXPECT_FALSE(menu.m_bShowBack);
    EXPECT_FALSE(menu.m_bShowNext);
    menu.m_nItemCount = 8;
    menu.m_nFocus = 5;
    // The window shows rows 0 to 5 at first, so a focus on 6 has to push its first row to 1.
    menu.OnItemMoveDown();
    EXPECT_EQ(menu.m_nFocus, 6);
    EXPECT_EQ(menu.m_nFirstRow, 1);
    menu.m_nFocus = 7;
    menu.OnItemMoveDown();
    EXPECT_EQ(menu.m_nFocus, 7) << "no wrap at the end";
    // The window still starts below row 0 here, so the step up to item 0 has to pull it back.
    menu.m_nFocus = 1;
    menu.OnItemMoveUp();
    EXPECT_EQ(menu.m_nFocus, 0);
    EXPECT_EQ(menu.m_nFirstRow, 0);
    menu.OnItemMoveUp();
    EXPECT_EQ(menu.m_nFocus, 0) << "no wrap at the top";
    // A focus of -1 means no item, and a step up leaves it so.
    menu.m_nFocus = -1;
    menu.OnItemMoveUp();
    EXPECT_EQ(menu.m_nFocus, -1);
    // The focus is left on an item that no longer exists; the next step must drop it to -1.
    menu.m_nItemCount = 0;
    menu.m_nFocus = 0;
    menu.OnItemMoveDown();
    EXPECT_EQ(menu.m_nFocus, -1);
}

TEST_F(ListMenus, PagedMenuPagesAndTheTitleMenusPage) {
    RecordingPaged menu(&m_factory);
    // A page holds four entries, so five items need two pages, the second with item 4 alone.
    menu.m_nItemCount = 5;
    menu.OnEnter();
    EXPECT_EQ(menu.PageCount(), 2);
    EXPECT_FALSE(menu.m_bShowBack);
    menu.OnItemPageDown();
    EXPECT_EQ(menu.m_nPage, 1);
    EXPECT_TRUE(menu.m_bShowBack);
    EXPECT_EQ(menuCurMainPage, 1);
    // Paging wraps both ways: down from the last page gives page 0, and up from page 0 gives the
    // last.
    menu.OnItemPageDown();
    EXPECT_EQ(menu.m_nPage, 0);
    EXPECT_FALSE(menu.m_bShowBack);
    EXPECT_EQ(menuCurMainPage, 0);
    menu.OnItemPageUp();
    EXPECT_EQ(menu.m_nPage, 1);
    // No items: page 0, no focus, nothing divides by zero.
    menu.m_nItemCount = 0;
    menu.OnItemPageUp();
    menu.OnItemPageDown();
    EXPECT_EQ(menu.m_nPage, 0);
    // This global outlives the menu, so it is put back for the tests that follow.
    menuCurMainPage = 0;
}

TEST_F(ListMenus, PagedMenuHidesTheMultiplayerEntryWithoutMultiplayer) {
    RecordingPaged menu(&m_factory);
    const int items[] = {100, 2262, 102, 103, 104};
    menu.m_nItemCount = 5;
    hasMultiPlayer = false;
    menu.DrawItems(nullptr, items, 0, 0);
    // Text 2262 is left out and the later entries close up, 102 taking row 1. Item 104 belongs to
    // the second page and does not fill the free row.
    EXPECT_EQ(menu.m_drawn, (std::vector<std::pair<int, int>>{{100, 0}, {102, 1}, {103, 2}}));
    menu.m_drawn.clear();
    hasMultiPlayer = true;
    menu.DrawItems(nullptr, items, 0, 0);
    EXPECT_EQ(menu.m_drawn.size(), 4u);
    hasMultiPlayer = false;
}

TEST_F(ListMenus, TwoColumnsDrawAllItemsWhateverThePage) {
    RecordingColumns menu(&m_factory);
    const int items[] = {1, 2, 3, 4, 5, 6};
    menu.m_nItemCount = 6;
    menu.OnItemPageDown();
    EXPECT_EQ(menu.m_nPage, 1);
    menu.DrawItems(nullptr, items, 0);
    ASSERT_EQ(menu.m_drawn.size(), 6u);
    // Checks order and place together: value 5 has index 4, so it must be recorded at row 2,
    // column 0.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(menu.m_drawn[i], std::make_pair(i + 1, i));
    menu.m_nItemCount = 0;
    menu.OnItemPageDown();
    EXPECT_EQ(menu.m_nPage, 0);
}

// The keys walk the buttons a paged menu shows, wrapping, passing over an entry it does not draw (text
// 2266, the multiplayer entry without multiplayer); right turns to the second page and left back,
// each onto its first button; the focused button is drawn lit, as one under the finger is.
TEST_F(ListMenus, KeysWalkThePagedButtonsShownAndTurnTheSecondPage) {
    RecordingPaged menu(&m_factory);
    // Indices 1 and 3 are both hidden without multiplayer, so page 0 offers only 0 and 2; page 1
    // holds 4 and 5.
    const int items[] = {100, 2262, 102, 2266, 104, 105};
    menu.m_nItemCount = 6;
    hasMultiPlayer = false;
    menu.OnEnter();
    menu.DrawItems(nullptr, items, 0, 0);
    EXPECT_TRUE(menu.m_lit.empty()) << "nothing focused on entry";
    struct Step {
        unsigned step;
        int page, focus;
    } walk[] = {{kStepDown, 0, 0},  {kStepDown, 0, 2},  {kStepDown, 0, 0}, {kStepUp, 0, 2},
                {kStepLeft, 0, 2},  {kStepRight, 1, 4}, {kStepDown, 1, 5}, {kStepDown, 1, 4},
                {kStepRight, 1, 4}, {kStepLeft, 0, 0},  {kStepUp, 0, 2}};
    // The steps build on each other, each starting from the page and focus the one before left.
    // Left on page 0 and right on page 1 are still taken but change nothing.
    for (const Step& w : walk) {
        EXPECT_TRUE(menu.TakeKeyStep(w.step));
        EXPECT_EQ(menu.m_nPage, w.page) << "step " << w.step;
        EXPECT_EQ(menu.m_nFocus, w.focus) << "step " << w.step;
    }
    EXPECT_FALSE(menu.TakeKeyStep(kStepConfirm)) << "a press is the focused button's box";
    menu.DrawItems(nullptr, items, 0, 0);
    // The first drawing lit nothing, so the list holds only this one's entry: focus 2, value 102.
    EXPECT_EQ(menu.m_lit, std::vector<int>{102});
    // With multiplayer the entry is shown and walked.
    hasMultiPlayer = true;
    menu.m_nFocus = 0;
    menu.TakeKeyStep(kStepDown);
    EXPECT_EQ(menu.m_nFocus, 1);
    hasMultiPlayer = false;
    menuCurMainPage = 0;
}

// Two columns: item i stands in row i / 2, column i % 2, and the keys follow that layout.
TEST_F(ListMenus, KeysFollowTheTwoColumns) {
    // A result of -1 means the step has nowhere to go, and a start of -1 means no focus yet, from
    // which a step goes to item 0. With 7 items, down from 5 lands on 6, though it is in the other
    // column, because the last row has only that item.
    struct Case {
        int focus, count;
        unsigned step;
        int to;
    } cases[] = {
        {-1, 7, kStepDown, 0},  {-1, 7, kStepLeft, 0}, {0, 7, kStepRight, 1}, {1, 7, kStepRight, -1},
        {1, 7, kStepLeft, 0},   {0, 7, kStepLeft, -1}, {0, 7, kStepDown, 2},  {4, 7, kStepDown, 6},
        {5, 7, kStepDown, 6},   {6, 7, kStepDown, -1}, {6, 7, kStepUp, 4},    {1, 7, kStepUp, -1},
        {6, 7, kStepRight, -1}, {3, 6, kStepDown, 5},  {5, 6, kStepDown, -1}, {0, 0, kStepDown, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTwoColumnsMenu::StepInColumns(c.focus, c.count, c.step), c.to)
            << "from " << c.focus << " of " << c.count << " step " << c.step;
    RecordingColumns menu(&m_factory);
    const int items[] = {1, 2, 3, 4, 5};
    menu.m_nItemCount = 5;
    menu.OnEnter();
    for (unsigned s : {kStepDown, kStepDown, kStepRight, kStepDown})
        EXPECT_TRUE(menu.TakeKeyStep(s));
    EXPECT_EQ(menu.m_nFocus, 4) << "0, 2, 3, then the last row's only item";
    menu.DrawItems(nullptr, items, 0);
    EXPECT_EQ(menu.m_lit, std::vector<int>{5});
}

class Panel : public CMiniMenu {
public:
    using CMiniMenu::CMiniMenu;
    // Keeps the index it was given, so the test can tell which panel a choice reached.
    void GoNext(int item) override { m_last = item; }
    int m_last = -1;
};

TEST_F(ListMenus, ClosingAHubPanelGivesBackTheFocusSavedWhenItOpened) {
    TestList<CMainMenu> hub(&m_factory);
    hub.m_nFocus = 3;
    // The hub's focus is set before each panel is built: 3 for the outer, 1 for the inner. The
    // order matters, as the focus is saved at that moment.
    auto* outer = new Panel(&hub, &m_factory);
    outer->m_items = {10, 11};
    hub.m_nFocus = 1;
    auto* inner = new Panel(&hub, &m_factory);
    inner->m_items = {20, 21, 22};
    // From here the outer panel answers with the inner one's items. The test deletes only the
    // outer panel, never the inner.
    outer->OpenSubMenu(inner);
    EXPECT_TRUE(outer->InSubMenu());
    EXPECT_EQ(outer->GetMenuItemCount(), 3);
    EXPECT_EQ(outer->StrIds(), (std::vector<int>{20, 21, 22}));
    // Index 2 exists only among the inner panel's three items, and the choice must be passed on to
    // it.
    outer->DoGoNext(2);
    EXPECT_EQ(inner->m_last, 2);
    // A third value, so the 3 expected after closing can be neither the current focus nor the 1
    // set before the inner panel opened.
    hub.m_nFocus = 0;
    delete outer;
    EXPECT_EQ(hub.m_nFocus, 3);
}

} // namespace
