// The team editor's hub and routing pages: where every item and back leads, the mode word it leaves,
// the transfer step cleared before transfers, the team tasks' keys, and the slanted pages' slide and
// fade on entry.
#include "MenuTestHost.h"

#include "menus/EditorMenus.h"

#include <gtest/gtest.h>

namespace {

class EditorRoutesTest : public ::testing::Test {
protected:
    // Presses item `item` of the menu as its touch would (the paged menus after their pick), from a
    // mode word the play menu left.
    void Press(CMenu& menu, int id, int item) {
        m_factory.m_currentMenu = id;
        m_factory.m_nMode = 35;
        menu.OnEnter();
        m_factory.m_editor.transferStep = 3;
        m_factory.m_editor.transferMode = 0;
        menu.m_nFocus = item;
        if (dynamic_cast<CPagedMenu*>(&menu))
            menu.OnItemPressed();
        else
            menu.GoNext();
    }
    MenuTestHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
};

TEST_F(EditorRoutesTest, EachItemSetsItsModeAndOpensItsScreen) {
    CEditorMenu hub(&m_factory);
    CEditorTeamMenu team(&m_factory);
    CEditorPlayerMenu player(&m_factory);
    CEditorTeamEditMenu teamEdit(&m_factory);
    const struct {
        CMenu* menu;
        int id, item, to, mode;
    } cases[] = {
        {&hub, 111, 0, 112, 35},     {&hub, 111, 1, 16, 40},      {&hub, 111, 2, 117, 35},
        {&hub, 111, 3, 78, 35},      {&team, 112, 0, 16, 39},     {&team, 112, 1, 16, 38},
        {&team, 112, 2, 16, 36},     {&team, 112, 3, 16, 41},     {&team, 112, 4, 16, 42},
        {&player, 113, 0, 16, 40},   {&teamEdit, 114, 0, 16, 38}, {&teamEdit, 114, 1, 16, 39},
        {&teamEdit, 114, 2, 16, 41}, {&teamEdit, 114, 3, 16, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "menu " << c.id << " item " << c.item);
        Press(*c.menu, c.id, c.item);
        EXPECT_EQ(m_factory.m_currentMenu, c.to);
        EXPECT_EQ(m_factory.m_nMode, c.mode);
        // Only transfers start again from their first step; only the reset item asks the editor's reset.
        EXPECT_EQ(m_factory.m_editor.transferStep, c.id == 112 && c.item == 2 ? 0 : 3);
        EXPECT_EQ(m_factory.m_editor.transferMode, c.to == 78 ? 8 : 0);
    }
    // A focus outside the items leads nowhere.
    Press(team, 112, -1);
    EXPECT_EQ(m_factory.m_currentMenu, 112);
    Press(teamEdit, 114, 4);
    EXPECT_EQ(m_factory.m_currentMenu, 114);
}

TEST_F(EditorRoutesTest, BackLeadsOneStepUpTheEditor) {
    CEditorMenu hub(&m_factory);
    CEditorTeamMenu team(&m_factory);
    CEditorPlayerMenu player(&m_factory);
    CEditorTeamEditMenu teamEdit(&m_factory);
    const struct {
        CMenu* menu;
        int id, to;
    } cases[] = {{&hub, 111, 130}, {&team, 112, 111}, {&player, 113, 111}, {&teamEdit, 114, 112}};
    for (const auto& c : cases) {
        m_factory.m_currentMenu = c.id;
        c.menu->OnEnter();
        c.menu->GoBack();
        EXPECT_EQ(m_factory.m_currentMenu, c.to) << "back from " << c.id;
    }
}

// The team tasks stand on one page: the keys walk all five, and left and right turn no page (which
// would hide its back button).
TEST_F(EditorRoutesTest, TheKeysWalkTheFiveTeamTasks) {
    CEditorTeamMenu team(&m_factory);
    m_factory.m_currentMenu = 112;
    team.OnEnter();
    const struct {
        unsigned step;
        int focus;
    } walk[] = {{kStepDown, 0}, {kStepDown, 1}, {kStepRight, 1}, {kStepDown, 2}, {kStepDown, 3},
                {kStepDown, 4}, {kStepDown, 0}, {kStepUp, 4},    {kStepLeft, 4}};
    for (const auto& w : walk) {
        EXPECT_TRUE(team.TakeKeyStep(w.step));
        EXPECT_EQ(team.m_nFocus, w.focus) << "step " << w.step;
        EXPECT_EQ(team.m_nPage, 0);
        EXPECT_TRUE(team.m_bShowBack);
    }
}

TEST(EditorSlantedMenu, ItemsSlideInFromTheirSidesAndGrowOpaque) {
    const CEditorSlantedMenu::SItem item{1649, 38, 358, 75, -25};
    const struct {
        int i, frame, x, y, alpha;
    } cases[] = {
        {0, 0, 75 + 14, -25 - 42, 0},   {1, 1, 75 + 90, -25 + 3, 36}, {2, 3, 75 - 52, -25 + 2, 109},
        {3, 5, 75 + 1, -25 + 13, 182},  {3, 6, 75 + 0, -25 + 6, 218}, {0, 7, 75, -25, 255},
        {2, 500, 75, -25, 255},
    };
    for (const auto& c : cases) {
        int x = 0, y = 0, alpha = 0;
        CEditorSlantedMenu::ItemPlace(item, c.i, c.frame, x, y, alpha);
        EXPECT_EQ(x, c.x) << "item " << c.i << " frame " << c.frame;
        EXPECT_EQ(y, c.y) << "item " << c.i << " frame " << c.frame;
        EXPECT_EQ(alpha, c.alpha) << "item " << c.i << " frame " << c.frame;
    }
}

} // namespace
