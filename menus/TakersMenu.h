// Menu 8, the set-piece takers screen: during the user's corner, free kick or penalty the pause menu
// offers it, and moving the cursor over the eleven on the pitch chooses who takes the kick.
#pragma once

#include "menus/SquadScreen.h"

class CSelectKickPlayerMenu : public CSquadMenu {
public:
    explicit CSelectKickPlayerMenu(CMenuFactory* factory) : CSquadMenu(factory) {}

    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void Update() override;
    void UpdateTouchpad() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemPageDown() override { StartViewToggle(); }
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1708); }
    void DrawItems(CGraphics* g) override;
    // Takers are always read from the match: a yellow card is exactly one.
    bool IsPlayerYellowed(int i) const override;
    // In a two-device game's team-sheet state, on the device that leads its side: the taker word
    // names the cursor's player ((row + 1 + side x 11) x 256, 0 for none) and the device's player
    // record takes his number.
    void UpdateDataFromMPManager();
    // The taker word for the cursor's player; 0 when the cursor is on no player.
    int TakerWord() const;

    // The row of the taker on entry (the one kept on back).
    int m_nEntryRow = 0;

protected:
    void MoveCursorUp() override { OnItemMoveUp(); }
    void MoveCursorDown() override { OnItemMoveDown(); }

private:
    // The last row the cursor may stand on: the eleven, within the window and the squad.
    int LastRow() const;
    void LoadRes();
};
