// The game-mode menu (11): the ten ways to play besides a quick match in two columns, and the
// player's progress beside them (challenges completed, saved replays, trophies won).
#pragma once

#include "menus/ListMenus.h"

class CTournament;

namespace GameModes {
constexpr int kItems = 10;
// The mode word an item leaves unchanged.
constexpr int kKeepMode = -2;
struct SItem {
    int text;      // label text id
    int mode;      // mode word set on the press, or kKeepMode
    int enterType; // competition entered on the press, or -1
    int next;      // menu opened
};
extern const SItem kItemTable[kItems];
constexpr int kChallenges = 22;
constexpr int kTrophyTypes = 28;
// Challenges won from number 0 up to the first one not played (at most 22), as a percentage of the
// 22 (integer division); 0 without a tournament.
int ChallengeCompletion(const CTournament* t);
// Competition types 0-27 whose trophy was won.
int TrophyCount(const CTournament* t);
} // namespace GameModes

class CGameModeMenu : public CMainMenu {
public:
    explicit CGameModeMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void UpdateTouchpad() override;
    void OnEnter() override;
    void OnExit() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    // Keys follow the two columns: up and down within a column, left and right across.
    bool TakeKeyStep(unsigned step) override;
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1834); }
    void DrawItems(CGraphics* g) override;
    // Sets the factory's squad order to 0-29.
    void ClearPlayerSeq();

    // The button of an item in screen pixels (the label is centred on it).
    void ItemBox(int item, int& x, int& y, int& w, int& h) const;

    int m_items[GameModes::kItems] = {};
    int m_nCompletion = 0;
    int m_nReplays = 0;
    int m_nTrophies = 0;

private:
    void DrawItem(CGraphics* g, int item, bool lit);
    void DrawLabel(CGraphics* g, int item);
    void DrawProgress(CGraphics* g);
};
