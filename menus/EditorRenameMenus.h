// The team editor's rename screen (75) for a player's, a team's or a short name, typed on the keyboard
// and saved into the edited database at once, and the page of name rules (79) a refused name opens.
#pragma once

#include "menus/NameEntry.h"

#include <string>

// Menu 75: the mode word says what is renamed: 40 the player the player choice left, 41 a team, 42
// a team's short name (both chosen on the team choice).
class CTransferRenPlayerMenu : public CNameEntryMenu {
public:
    static constexpr int kModePlayer = 40, kModeTeam = 41, kModeShortName = 42;

    explicit CTransferRenPlayerMenu(CMenuFactory* factory) : CNameEntryMenu(factory) {}
    void OnEnter() override;
    void Update() override;
    // The keypad's up opens the question that resets every edit.
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // The team and roster slot (-1 for a team or short name) the mode renames; the team is -1 when
    // the editor's choice names none of the database.
    int RenamedTeam() const;
    int RenamedSlot() const;

    int m_nRenameMode = kModePlayer;
    int m_nTitle = -1;
    // Set while the notice of a rename that could not be saved shows; Next then leaves.
    bool m_bNotice = false;

protected:
    void ApplyCase(char* name) const override;
    std::string StartText() const override;
    void Confirm() override;
    void Leave() override;

private:
    // Where a stored rename leaves for, with its mode word.
    void LeaveStored();
};

// Menu 79: the rules of the name the rename screen refused; OK or Back returns to it.
class CTransferRenIllegalPopupMenu : public CNameRulesPopupMenu {
public:
    explicit CTransferRenIllegalPopupMenu(CMenuFactory* factory);
    void DrawTitle(CGraphics*) override {}
    void DrawItems(CGraphics* g) override;
};

// The rules text of a rename mode (40 player, 41 team, 42 short name): the screen's hint and the
// popup's body.
int RenameRulesText(int mode);
