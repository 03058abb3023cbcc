// The list menu bases that concrete menus build on: a six-row list, four-to-a-page buttons, two
// mirrored columns, a circular sliding list, and the nested pop-up panels of the career hubs.
#pragma once

#include "menus/Menu.h"

#include <vector>

class CGLImage;

// A vertical list with a window of six visible rows; back and next hidden.
class CMainMenu : public CMenu {
public:
    explicit CMainMenu(CMenuFactory* factory);
    // Down one item unless on the last; up one unless on item 0 (no wrap; -1 stays -1).
    void OnItemMoveDown() override;
    void OnItemMoveUp() override;
    void UpdateMenuCursor();
    void UpdateCommandBar() override {}

    int m_nFirstRow = 0;
    CFont* m_pListFont;
};

// What the paged and two-column menus share: items four to a page, a picked item whose action waits,
// and nothing to load, leave, go back to or draw until a subclass gives it.
class CPickPageMenu : public CMenu {
public:
    explicit CPickPageMenu(CMenuFactory* factory) : CMenu(factory) {}
    int Load() override { return 1; }
    void OnExit() override {}
    void OnItemPressed() override {}
    void GoBack() override {}
    void DrawTitle(CGraphics*) override {}
    void DrawItems(CGraphics*) override {}
    // (item count + 3) / 4.
    int PageCount() const { return m_nItemCount > 0 ? (m_nItemCount + 3) / 4 : 0; }

    int m_nPage = 0;
    bool m_bPicked = false;
};

// Items four to a page as large buttons; an item's action waits for its pick animation.
class CPagedMenu : public CPickPageMenu {
public:
    // A button's label centre from the button's top-left: the middle of its plate, right of the ball
    // badge (the button is 384 x 64, menu_2011\MenuBG frame 4).
    static constexpr int kPagedLabelX = 218;
    static constexpr int kPagedLabelY = 32;
    static constexpr int kPagedBallWidth = 60; // the ball badge at the button's left end
    explicit CPagedMenu(CMenuFactory* factory);
    ~CPagedMenu() override;
    void OnEnter() override;
    void GoNext() override;
    void UpdateTouchpad() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    // Keys: up and down walk the items the page shows (wrapping), left and right turn a second page.
    bool TakeKeyStep(unsigned step) override;
    using CPickPageMenu::DrawItems;
    // Draws the page's items; the focused one is lit, as one under the finger is.
    virtual void DrawItems(CGraphics* g, const int* items, int x, int y);
    virtual void DrawItem(CGraphics* g, const int* item, int row, bool highlighted, int x, int y);
    // Whether item index is a button of the page shown (text 2266 and an unavailable multiplayer entry
    // are not drawn); before the first drawing every item of the page counts.
    bool IsItemShown(int index) const;
    // The items of page in their order, at most four.
    int ShownItems(int page, int out[4]) const;

    CGLImage* m_pPageTexture = nullptr;
    // The item texts the last DrawItems drew (owned by the subclass's table).
    const int* m_pDrawnItems = nullptr;
};

// Items in two mirrored columns; the action follows in the next touch update.
class CTwoColumnsMenu : public CPickPageMenu {
public:
    explicit CTwoColumnsMenu(CMenuFactory* factory);
    void OnEnter() override;
    void GoNext() override;
    void UpdateTouchpad() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    // Keys follow the columns: up and down a row (item - 2, + 2), left and right across the row.
    bool TakeKeyStep(unsigned step) override;
    // The item a key step leads to from focus (-1 none: the first item), -1 when it leads nowhere.
    static int StepInColumns(int focus, int count, unsigned step);
    using CPickPageMenu::DrawItems;
    // Draws every item; the focused one is lit, as one under the finger is.
    virtual void DrawItems(CGraphics* g, const int* items, int y);
    virtual void DrawItem(CGraphics* g, const int* item, int row, int column, bool highlighted, int y);
    // Whether the match holds a replay (the replay item 2273 is greyed without one).
    virtual bool HasReplay() const { return false; }
};

// A circular list of six rows that slides; no menu id builds it.
class CScrolledMenu : public CMenu {
public:
    explicit CScrolledMenu(CMenuFactory* factory);
    void OnEnter() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    void UpdateTouchpad() override;
    void GoNext() override;
    int GetMenuItem(int row) const;
    int GetPressedItem() const { return GetMenuItem(m_nFocus); }
    virtual void DrawItems(CGraphics* g, const int* items);
    virtual void DrawItem(CGraphics* g, const int* item, int x, int y, bool highlighted);

    int m_nScrollOffset = 0;
    int m_nFirstItem = 0;
    bool m_bPicked = false;
};

// A panel of item text ids inside a career hub, with at most one nested panel open at each level.
// The hub's focus is saved on construction and given back on destruction.
class CMiniMenu {
public:
    CMiniMenu(CMenu* hub, CMenuFactory* factory);
    virtual ~CMiniMenu();
    CMiniMenu(const CMiniMenu&) = delete;
    CMiniMenu& operator=(const CMiniMenu&) = delete;
    virtual void GoNext(int item) = 0;
    // Closes the open sub-panel, if any.
    virtual void GoBack();
    bool InSubMenu() const { return m_pSubMenu != nullptr; }
    void DoGoNext(int item);
    // Item count and text ids of the innermost open panel.
    int GetMenuItemCount() const;
    std::vector<int> StrIds() const;
    // Opens a nested panel (owned); a panel already open closes first.
    void OpenSubMenu(CMiniMenu* sub);

    CMenu* m_pHub;
    CMenuFactory* m_pFactory;
    CMiniMenu* m_pSubMenu = nullptr;
    std::vector<int> m_items;
    int m_nSavedFocus;
};
