// The match settings before a new competition (15): match length, difficulty and the group draw;
// and the rematch question after a friendly or multiplayer match (50).
#pragma once

#include "menus/ListMenus.h"

class CMatchSettingsMenu : public CMenu {
public:
    static constexpr int kRows = 3;
    // {first index into kStrings, value count} of each row.
    static constexpr int kItems[kRows][2] = {{0, 4}, {5, 5}, {11, 2}};
    static constexpr int kStrings[15] = {99, 22, 23, 24, 25, 100, 26, 27, 28, 29, 30, 101, 31, 256, 86};

    explicit CMatchSettingsMenu(CMenuFactory* factory) : CMenu(factory) {}
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1836); }
    void DrawItems(CGraphics* g) override;

    // The value counts of the rows as entered.
    int m_values[kRows] = {};
    int m_counts[kRows] = {4, 5, 2};

    // The value arrow of the options list (MenuBG_Settings4, pointing left; mirrored for the right one,
    // reaching left of its point), and how far each arrow stands from the value's middle.
    static constexpr int kArrowFrame = 5, kArrowFromValue = 112;

private:
    void DrawItem(CGraphics* g, int row, bool focused);
};

class CRematchMenu : public CPagedMenu {
public:
    static constexpr int kItems[2] = {2401, 2402};
    static constexpr int kMultiplayerItems[2] = {107, 2402};

    explicit CRematchMenu(CMenuFactory* factory) : CPagedMenu(factory) {}
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void OnItemPressed() override {}
    void GoBack() override;
    void GoNext() override;
    void UpdateTouchpad() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1700); }
    void DrawItems(CGraphics* g) override;
    // The multiplayer hand-shake of a rematch, every drawn frame; nothing without a multiplayer game.
    void UpdateDataFromMPManager();

    bool m_bWaiting = false;
};
