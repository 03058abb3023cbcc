// The strategy pages of the user's side before and during a match: the formation choice (6), the
// position tuning (9) and the tactics options (10), cycled by the page keys; entered from the
// pre-match overview (5) or the pause menu (1, mode 3) and returning there.
#pragma once

#include "data/DataBaseRecords.h"
#include "menus/Menu.h"
#include "menus/StrategyRules.h"

#include <cstdint>

class CDevice;
struct NewMatchInfo;
class CFormationPreview;
class CTeam;
class CTeamManager;

// The five strategy values the editor stored for database team teamId, each brought into its row's
// range; false (out untouched) for a team without them.
bool EditedStrategyOf(int teamId, int out[StrategyRules::kRows]);
// Those values over the match team's tactics 0, 11, 13, 12 and 18; false for a team without them.
bool ApplyEditedStrategy(CTeam* team, int teamId);

// The tactics a career match starts with: the user's side the user's tactics, the other side the
// defaults of its formation in the set-up, and a side whose strategy the editor stored those values.
void SetMatchStartTactics(CDevice& device, CTeamManager& teams, int userSide, const int teamIds[2]);

// A rematch outside a competition: both sides' per-squad-member match records (values, send-offs,
// injuries) are cleared and team 0 takes back the set-up's rematch copy (its formation, the offsets
// of line-up slots 0-10 and tactics 0, 11, 13, 12, 18) that the strategy pages last stored.
void RestoreRematchCopy(NewMatchInfo& info, CTeam& team0);

// What the three pages share: the side and its team, the strategy record of a competition, the
// players' offsets, the player table of the preview, and the panel with its three tabs.
class CStrategyPage : public CMenu {
public:
    static constexpr int kSquad = 30;
    using Offsets = int16_t[StrategyRules::kOutfield][2];

    explicit CStrategyPage(CMenuFactory* factory) : CMenu(factory) {}
    int Load() override;

    // The side shown: team 0 in modes 51-53, else the side the user controls.
    int Side() const;
    CTeam* SideTeam() const;
    CDevice* Device() const;
    CTeamManager* Teams() const;
    // The strategy record of the competition being played; null outside one.
    static int32_t* StrategyItem();
    static bool InCompetition();
    // The created footballer's career shows the pages without changing anything.
    static bool IsViewOnly();
    bool InMatch() const;
    // Whether this device may change its team's strategy (always without a multiplayer game).
    bool IsTeamLeader() const;

    // The offsets of line-up slots 0-10 of the side's players, and putting them back (brought onto the
    // pitch); nothing without a team.
    void ReadOffsets(Offsets& out) const;
    void WriteOffsets(const Offsets& in);
    void ClearOffsets();
    // Writes the offsets into words 22-43 of the strategy record (nothing outside a competition).
    static void WriteOffsetWords(const Offsets& in);
    // The set-up formation of the side.
    int SetUpFormation() const;
    void SetSetUpFormation(int f);
    // Refreshes the device's copy of side 0's set-up for a rematch (formation, offsets, five tactics).
    void StoreRematchCopy();

    // The chosen formation becomes the side's set-up formation (and word 1 in a competition).
    void SaveFormationID();
    // The offsets of the formation pages' confirm: cleared when the formation changed since entry, then
    // kept (and in a competition written to words 22-43).
    void SaveFormationOff();
    // The tactics page's values over the side's tactics (see CStrategyTacticsMenu::UpdateOption).
    void UpdateTacticsOption();

protected:
    // The save of an edit: true when it reached the file; else the notice shows (one log line) and
    // its OK leads to menu `then` with mode word `mode`.
    bool SaveOrNotice(int then, int mode);
    // While the save-failure notice shows: its OK closes it and leaves as SaveOrNotice said.
    bool CloseNotice();
    void DrawNotice(CGraphics* g);
    // The player table of the preview: the side's squad records; the factory's squad order from the
    // match's line-up during one, else from the set-up.
    void LoadPlayerTable();
    // Point `point` of a menu's layout in menu units, or the default where the layout leaves it at 0, 0.
    void MenuPoint(int menu, int point, int defX, int defY, int& x, int& y) const;
    // The panel, the header band and the tabs with lit the one of this page: the three of the match's
    // pages (0 formation, 1 positions, 2 tactics), or the editor's two (0 formation, 1 tactics).
    void DrawPanel(CGraphics* g, int menu, int litTab, bool editor = false);
    // The ten-outfield preview with the player table's shirt numbers, or with the line-up places
    // (editor); lift, marker and badge as the formation preview's Paint takes them.
    void DrawPreview(CGraphics* g, int x, int y, bool numbers, int lift, bool marker = false, bool badge = false);
    void DrawSideTitle(CGraphics* g);
    // The common part of entering: sprite, animations, view-only sub-state, count-down.
    void EnterCommon();
    // Back to the pause menu (mode 3) or the pre-match overview.
    void ReturnToCaller();

    CFormationPreview* m_pPreview = nullptr;
    _PlayerDataBase m_players[kSquad] = {};
    // Whether the preview shows the players' shirt numbers (the editor's shows the line-up places).
    bool m_bPreviewNumbers = true;
    bool m_bNotice = false;
    int m_nNoticeMenu = 0;
    int m_nNoticeMode = -1;
};

// Menu 6: the formation in eight groups of three, with the drop-down of the chosen group's three.
class CStrategyMenu : public CStrategyPage {
public:
    static constexpr int kAnimFrames = 16;
    explicit CStrategyMenu(CMenuFactory* factory) : CStrategyPage(factory) {}

    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { DrawSideTitle(g); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    int Formation() const { return StrategyRules::FormationOf(m_nGroup, m_nSub); }

    int m_nLevel = 0;
    int m_nGroup = 0;
    int m_nSub = 0;
    int m_nAnim = 0;
    int m_nAnimStart = 81;
    // The sub-formation the drop-down opened with (its cancel goes back to it).
    int m_nSubOnOpen = 0;
    bool m_bDrag = false;
    int m_nDragY = 0;
    Offsets m_entryOffsets = {};

protected:
    virtual bool CanBrowse() const;
    // Applies formation f as browsing does (live: the team and the set-up follow); down tells a move
    // down the list (or a drag) from a move up.
    virtual void ApplyBrowsed(int f, bool down);
    // The formation the drop-down's cancel goes back to.
    virtual void CancelSub();

private:
    // A move of the list: the chosen group's sub-formation list opens, or the group or sub changes.
    void MoveTo(bool down);
    void OpenSubList();
    void CloseSubList();
    void DrawGroups(CGraphics* g);
    void DrawSubBox(CGraphics* g, int rows);
    void DrawAnimated(CGraphics* g);
};

// Menu 10: five team tactics as option rows, each cycled by left and right.
class CStrategyTacticsMenu : public CStrategyPage {
public:
    explicit CStrategyTacticsMenu(CMenuFactory* factory);

    void OnEnter() override;
    void OnExit() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemMoveLeft() override { Step(-1); }
    void OnItemMoveRight() override { Step(1); }
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { DrawSideTitle(g); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // The item operations: title, value count, value index and value text of item i (-1 outside).
    int GetItemText(int i) const;
    int GetItemValueCount(int i) const;
    int GetItemValue(int i) const;
    int GetItemValueText(int i) const;
    // Ignored outside; else the row's value wraps round its values.
    void SetItemValue(int i, int v);
    // Writes the rows' values into the side's tactics (and the strategy record in a competition);
    // nothing before the first entry.
    virtual void UpdateOption();
    // Puts the formation of the first entry and the tactics of this entry back; the rows' values stay.
    void BackToDefault();

    int m_values[StrategyRules::kRows] = {};
    int m_entryTactics[StrategyRules::kRows] = {};
    bool m_bEntered = false;

protected:
    void Step(int delta);

private:
    void Leave(int menu);
};

// Menu 9: the ten outfield players as markers on a pitch, each moved by dragging it to a cell.
class CStrategyTuningMenu : public CStrategyPage {
public:
    explicit CStrategyTuningMenu(CMenuFactory* factory) : CStrategyPage(factory) {}

    void OnEnter() override;
    void OnExit() override;
    void UpdateTouchpad() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { DrawSideTitle(g); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // A touch in the 480x320 frame: held at (x, y), or lifted at (x, y).
    void TouchHeld(int x, int y);
    void TouchReleased(int x, int y);
    // The cell of line-up slot 1-10 as the offsets place it; false without a team.
    bool SlotCell(int slot, int& column, int& row) const;

    int m_nDragged = -1;
    int m_nPressX = 0, m_nPressY = 0;
    int m_nTouchX = 0, m_nTouchY = 0;
    Offsets m_entryOffsets = {};
    Offsets m_chosenOffsets = {};
};
