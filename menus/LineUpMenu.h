// Menu 7, the line-up and substitutions screen: the squad ordered by swapping two rows before a
// match (from the pre-match overview) and substitutions during one (from the pause menu), with the
// confirmation of the new order and the two message overlays.
#pragma once

#include "menus/CheatMode.h"
#include "menus/SquadScreen.h"
#include "menus/SquadRules.h"

struct _MPM3Struct_SubInfo;

class CFormationMenu : public CSquadMenu {
public:
    // Dialog state: editing, or the confirmation showing.
    static constexpr int kEditing = -3;
    static constexpr int kConfirming = -1;

    explicit CFormationMenu(CMenuFactory* factory) : CSquadMenu(factory) {}

    int Load() override;
    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void UpdateTouchpad() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemPageDown() override;
    void OnItemPressed() override;
    void GoBack() override;
    void GoNext() override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void DrawCommandBar(CGraphics* g) override;
    // Adds "cursor=ROW", the list row under the cursor, and "cheat=N", the frames left of the hidden sequence's notice (-1 before it was found).
    void Describe(std::string& out) const override;

    // True when any of rows 0-10 holds a suspended (or sent-off) player.
    bool IsBanPlayerInSeq() const;
    // The substitution check of the swap just made (rows: the cursor's and the first pick's), over
    // the facts gathered from the match; sets m_nRefuseReason on refusals of reason 0 or 2.
    bool VerifySubstitution();
    // Words 1-15 of the team sheet for a side: the edited line-up in a match, the set-up's order in
    // the menus.
    void FillSubstitutionsForMP(_MPM3Struct_SubInfo& info, int side) const;
    // In a two-device game's team-sheet state: the sheet of the side this device leads (and, on the
    // host, the computer's side when nobody plays it) carries the line-up as it stands.
    void UpdateDataFromMPManager();
    // Whether this device may edit its team's line-up (always without a multiplayer game).
    bool IsTeamLeader() const;
    bool IsViewOnly() const;
    // The touches of the list, the card and the buttons (UpdateTouchpad's work before the lift's feed).
    void TouchList();

    int m_nPickedSlot = -1;
    int m_nPickIndex = -1;
    int m_nFirstPickRow = -1;
    bool m_bPicking = false;
    bool m_bChanged = false;
    int m_nSavedLineup[kSquad] = {};
    int m_nSavedNewLineup[kSquad] = {};
    int m_nConfirmState = kEditing;
    bool m_bBanMessage = false;
    bool m_bSubLimitMessage = false;
    int m_nRefuseReason = -1;
    // The hidden sequence fed from the rows lifted on, and its notice.
    CCheatBanner m_cheat;

protected:
    void MoveCursorUp() override { OnItemMoveUp(); }
    void MoveCursorDown() override { OnItemMoveDown(); }
    bool IsRowLit(int i) const override;
    int FirstPickIndex() const override { return m_bPicking ? m_nFirstPickRow : -1; }

private:
    SquadRules::ListWindow Window() const;
    // Writes the order to the set-up (and the competition's strategy item outside a match).
    void Commit();
    void Leave();
    void Discard();
    // Closes an open first pick and puts the cursor back on its row.
    void ClosePick();
    void ShowOverlay(int touchList);
    void CloseOverlay();
    void DrawOverlay(CGraphics* g);
};

