// The team editor's squad screens: a team of the database as the squad list beside the player card or
// its formation; the line-up editor (71) that reorders it by swapping rows and saves the new order,
// the player choice (70) for a transfer, a rename or a created footballer's model, and the empty list (77).
#pragma once

#include "menus/SquadRules.h"
#include "menus/SquadScreen.h"

#include <string>

// What the editor's squad screens share: the team read from the database into a side of the match's
// team manager, its order from the last set-up made safe, the list with an optional first pick, the
// right panel's toggle and the drags.
class CEditorSquadMenu : public CSquadMenu {
public:
    static constexpr int kList = -3;
    static constexpr int kConfirming = -1;
    // The vertical travel (menu pixels) of one cursor step while the list is dragged.
    static constexpr int kDragStep = 14;

    explicit CEditorSquadMenu(CMenuFactory* factory) : CSquadMenu(factory) {}

    int Load() override;
    void OnExit() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemPageDown() override;
    void UpdateTouchpad() override;
    void Describe(std::string& out) const override;

    // The list index under the cursor (row 10 without a cursor) and the roster slot it shows; -1 when
    // it shows nobody.
    int ChosenRow() const;
    int ChosenSlot() const;

    int m_nPickRow = -1;  // the first pick of a swap as Next keeps it (list index), -1 none
    int m_nMarkRow = -1;  // the row marked by the press that opened it, -1 none
    int m_nDialog = kList;
    bool m_bChanged = false;
    // Set while the save-failure notice shows.
    bool m_bNotice = false;

protected:
    // Reads the team into the side of the team manager and starts from the set-up's order of that side,
    // made a safe order for the team's size (every slot once). Saves the factory's order first.
    bool LoadEditedTeam(int team, int side);
    // The list as the screens leave it on entry: top row, cursor, picks, label, view and drags.
    void ResetList();
    void MoveCursorUp() override { OnItemMoveUp(); }
    void MoveCursorDown() override { OnItemMoveDown(); }
    bool IsRowLit(int i) const override;
    // Whether a tapped row is also pressed (a pick) or only takes the cursor.
    virtual bool TapPicks() const { return true; }
    int FirstPickIndex() const override { return m_nPickRow; }
    // The toggle of the career's squad views (done, or running while the panel flips) and the marked
    // row's pulsing glow.
    void DrawViewToggle(CGraphics* g) override;
    void DrawPickedRow(CGraphics* g, int x, int y) override;
    void DrawSquad(CGraphics* g);
    // Puts the order found on entry back into the factory.
    void RestoreOrder();

private:
};

// Menu 71: the line-up editor of the team the team choice left in the editor's context.
class CTransferLineupMenu : public CEditorSquadMenu {
public:
    explicit CTransferLineupMenu(CMenuFactory* factory) : CEditorSquadMenu(factory) {}

    // The marked row's glow (animation slot 1 of the list sprite) pulses while the screen is up.
    static constexpr int kMarkAnimSlot = 1, kMarkAnim = 6;

    void OnEnter() override;
    void OnExit() override;
    void OnItemPressed() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void DrawCommandBar(CGraphics* g) override;

protected:
    virtual int EditedTeam() const;

private:
    // Writes the shown order into the roster and saves; false (logged, noticed) when either fails.
    bool SaveOrder();
    // Leaves after a saved order (the editor's team page), or without one (the team choice, mode 38).
    void LeaveSaved();
    void LeaveUnsaved();
    void ClosePick();
    void DrawQuestion(CGraphics* g);
};

// Menu 70: the player choice; the mode word says whose squad it shows and what the choice is for.
class CTransferPlayerSelectionMenu : public CEditorSquadMenu {
public:
    explicit CTransferPlayerSelectionMenu(CMenuFactory* factory) : CEditorSquadMenu(factory) {}

    void OnEnter() override;
    void Update() override;
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override;
    // The title's text by mode word (0 none); none while an entry kind is set.
    int TitleText() const;
    void DrawItems(CGraphics* g) override;

    // The team the mode shows (-1 for a mode the screen has none for).
    int ModeTeam() const;
    bool TapPicks() const override { return false; }
    // Whether the player under the cursor may be the created footballer's model (no keeper).
    bool CanBeModel() const;

private:
    int m_nHintScroll = 0;
    void DrawHint(CGraphics* g);
};

// Menu 77: a squad list of the line-up editor's kind that shows no rows.
class CTransferEmptyTeamMenu : public CTransferLineupMenu {
public:
    explicit CTransferEmptyTeamMenu(CMenuFactory* factory) : CTransferLineupMenu(factory) {}
    void OnEnter() override;
};
