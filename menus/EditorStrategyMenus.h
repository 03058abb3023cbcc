// The team editor's strategy pages and task list: the formation (72) and tactics (73) stored for a
// team, the editor's list of tasks (69) and the question that resets every edit (78). Each finished
// edit is written to the database and saved at once.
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
