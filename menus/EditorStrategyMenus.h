// The team editor's strategy pages and task lists: the formation (72), positions (74) and tactics (73)
// of a team, the editor's lists of tasks (69, 76) and the question that resets every edit (78). Each
// finished edit is written to the database and saved at once.
#pragma once

#include "menus/ListMenus.h"
#include "menus/StrategyMenus.h"

// Menu 72: the database formation of the team chosen on the team choice (mode 39).
class CTransferStrategyMenu : public CStrategyMenu {
public:
    explicit CTransferStrategyMenu(CMenuFactory* factory);

    void OnEnter() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override {}
    void GoBack() override;
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1679); }
    void Describe(std::string& out) const override;

protected:
    bool CanBrowse() const override { return !m_bNotice; }
    void ApplyBrowsed(int f, bool down) override;
    void CancelSub() override;
};

// Menu 73: the five strategy values stored for the team of menu 72.
class CTransferTacticsMenu : public CStrategyTacticsMenu {
public:
    explicit CTransferTacticsMenu(CMenuFactory* factory);

    void OnEnter() override;
    void OnItemPageUp() override;
    // The match's position tuning has no place in the editor: nothing happens.
    void OnItemPageDown() override {}
    void GoBack() override;
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1679); }
    // Only the focused row is written into the side's tactics; the editor's five values take all five.
    void UpdateOption() override;
};

// Menu 74: the edited team's formation with its ten outfield markers dragged over the pitch, as the
// match's position page does, in the 480x320 frame. The database keeps a team's formation and
// strategy, not its positions: the markers move while the page shows; the confirm stores the
// formation and strategy of the edit and opens the task list (69); the back sets the entry kind 4.
class CTransferStrategyTuningMenu : public CStrategyTuningMenu {
public:
    explicit CTransferStrategyTuningMenu(CMenuFactory* factory) : CStrategyTuningMenu(factory) {}

    void OnEnter() override;
    // Down opens the editor's formation page (72), or over a paused match the match's tactics (10).
    void OnItemMoveDown() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    void GoBack() override;
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1679); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;
};

// Menu 69: the editor's seven tasks.
class CTransferEditorMenu : public CMainMenu {
public:
    static constexpr int kItems = 7;
    static constexpr int kLabels[kItems] = {1656, 1649, 1650, 1657, 1651, 1652, 1645};
    explicit CTransferEditorMenu(CMenuFactory* factory) : CMainMenu(factory) {}

    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1658); }
    void DrawItems(CGraphics* g) override;

protected:
    virtual int Label(int item) const { return item >= 0 && item < kItems ? kLabels[item] : -1; }
};

// Menu 76: three transfer tasks on the task list's buttons. Each sets the player choice's entry kind
// (1, 9, 10): a transfer (team choice, mode 36), a line-up (mode 38) and the empty squad list (77).
class CTransferTransMenu : public CTransferEditorMenu {
public:
    static constexpr int kTransItems = 3;
    static constexpr int kTransLabels[kTransItems] = {1656, 1649, 1616};
    static constexpr int kKinds[kTransItems] = {1, 9, 10};
    explicit CTransferTransMenu(CMenuFactory* factory) : CTransferEditorMenu(factory) {}

    void OnEnter() override;
    void GoBack() override;
    void GoNext() override;

protected:
    int Label(int item) const override { return item >= 0 && item < kTransItems ? kTransLabels[item] : -1; }
};

// Menu 78: whether to undo every edit of the database.
class CTransferResetMenu : public CStrategyPage {
public:
    explicit CTransferResetMenu(CMenuFactory* factory) : CStrategyPage(factory) {}

    void OnEnter() override;
    void OnExit() override {}
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1678); }
    void DrawItems(CGraphics* g) override;
};
