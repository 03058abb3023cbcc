// CSquadMenu, what the line-up (7) and takers (8) menus share: the side and its squad read from the
// match, the scrolling player list, the three-page player card with the ability chart, the
// formation view, the page slide and the list and card drags.
#pragma once

#include "data/DataBaseRecords.h"
#include "menus/AbilityChart.h"
#include "menus/Menu.h"
#include "menus/SquadRules.h"

class CAIManager;
class CDevice;
class CFormationPreview;
class CMPM3State_SubMain;
class CTeam;
class CTeamManager;
struct PlayerCardsInjuryInfo;

class CSquadMenu : public CMenu {
public:
    static constexpr int kSquad = 30;
    static constexpr int kRowHeight = 19;
    static constexpr int kListX = 20, kListY = 70;
    static constexpr int kViewToggleFrames = 10;
    static constexpr int kSlideFrames = 10;
    // Frames of the set-up backdrop sprite the list and card use.
    static constexpr int kRowLitFrame = 1, kRowFrame = 2, kToggleFrame = 3, kChartFrame = 19, kPageOnFrame = 20,
                         kPageOffFrame = 21, kRedFrame = 58, kYellowFrame = 59, kInjuredFrame = 60;

    explicit CSquadMenu(CMenuFactory* factory);

    void Update() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;

    // The squad slot shown at list index i (the factory's squad order); -1 outside the order.
    int SlotAt(int i) const;
    // Status of the player at list index i.
    bool IsPlayerInjured(int i) const;
    virtual bool IsPlayerYellowed(int i) const;
    bool IsPlayerReded(int i) const;
    // The list index the card shows: the cursor's, row 10 when there is no cursor.
    int CardIndex() const;
    // Rows the window shows: 11, 9 in display mode 1.
    int VisibleRows() const;
    // The chart of the player the card shows (abilities 5, 0, 4, 3, 2, 1, 7, 6 of his record).
    void InitPlayerHexagon();

    // The competition type being played, -1 outside a competition.
    static int CompetitionType();
    bool InMatch() const;
    bool DuringMatchPlay() const;
    CAIManager* AI() const;
    CTeamManager* Teams() const;
    CDevice* Device() const;
    // The two-device session's team-sheet state (which also holds a paused match) while it is the
    // current one; null otherwise.
    static CMPM3State_SubMain* SheetState();

    int m_nTeamId = -1;
    int m_nSide = 0;
    CTeam* m_pTeam = nullptr;
    COctagon m_Octagon;
    _PlayerDataBase m_Players[kSquad] = {};
    int m_nSlotPosFlags[11] = {};
    int m_nCardPage = 0;
    int m_nListTop = 0;
    int m_nCursor = 0;
    CFormationPreview* m_pFormationPreview = nullptr;
    int m_nListNameScroll = 0, m_nCardNameScroll = 0, m_nPositionsScroll = 0, m_nSkillScroll = 0;
    bool m_bListDrag = false, m_bCardDrag = false;
    // The current drag has moved the cursor (its release is no tap).
    bool m_bDragMoved = false;
    int m_nTouchU = 0, m_nTouchV = 0;
    int m_nSavedOrder[kSquad] = {};
    int m_nPlayerCount = 0;
    bool m_bFormationView = false;
    bool m_bViewToggleIdle = true;
    int m_nViewToggleTimer = 0;
    bool m_bSlideIdle = true;
    int m_nSlideTimer = 0;
    bool m_bSlideRight = false;

protected:
    // Chooses the side and reads its squad and order (the current line-up in a match, the set-up's
    // otherwise); false without a match to read. Saves the factory's order first.
    bool LoadSquad();
    // The formation of the side: the competition's strategy item, else the set-up's; fills the slot
    // position flags and selects it in the preview.
    void LoadFormation();
    // Starts the view toggle when it is idle.
    void StartViewToggle();
    // The list and card drags; step is the vertical travel that moves the cursor. Returns true when
    // the press started or continued a drag.
    void UpdateDrags(int step);
    // On the frame a finger is lifted: the value of the item box (kind 0) of the current touch list
    // under it, else -1.
    int ReleasedItem() const;
    virtual void MoveCursorUp() = 0;
    virtual void MoveCursorDown() = 0;
    // The list row frame and text colour of list index i.
    virtual bool IsRowLit(int i) const { return i == m_nListTop + m_nCursor; }
    virtual int FirstPickIndex() const { return -1; }

    void DrawPanels(CGraphics* g, int headerText);
    // The mark that flips the right panel between the card and the formation, at the panels' top.
    virtual void DrawViewToggle(CGraphics* g);
    // Drawn over the list row of the first pick of a swap (its top-left at x, y in screen pixels).
    virtual void DrawPickedRow(CGraphics* /*g*/, int /*x*/, int /*y*/) {}
    void DrawPlayerList(CGraphics* g, int x, int y);
    void DrawPlayerInfo(CGraphics* g, int chartX, int chartY);
    void DrawCardOrFormation(CGraphics* g, int previewX, int previewY, bool raw);
    // An ability row: the label at (x, y), the value in its colour band right-aligned at valueX and,
    // with compare >= 0, the first pick's value beside it.
    void DrawPlayerAbility(CGraphics* g, int value, int labelText, int x, int y, int valueX, int compare);
    void ResetScrolls();
    // The list's window over the squad (first row, cursor, rows shown), a move skipping row skip (-1: none).
    SquadRules::ListWindow ListWindowOf(int skip) const;
    // Takes a moved window: its first row and cursor, then the names' scrolls and the card's chart.
    void SetWindow(const SquadRules::ListWindow& w);
    // Puts the cursor on list row (none when negative), the window scrolled to show it when it is out of view.
    void BringRowIntoView(int row);
    // Moves the cursor a row down or up past row skip (the window follows), clicking when it moved.
    void StepCursor(bool down, int skip);
    // The question box of the squad screens: its frame with the title strip, a page of text, a button
    // (menu sprite 11, lit or not, with its label) and the keep-the-new-line-up question with No and Yes.
    void DrawQuestionBox(CGraphics* g);
    void DrawQuestionPage(CGraphics* g, int text, int width, int above);
    void DrawQuestionButton(CGraphics* g, int text, int x, int y, bool lit);
    void DrawKeepQuestion(CGraphics* g, bool noLit, bool yesLit);
    // Answers the keep question by the focus: No (1) sounds the cancel and goes back, false; Yes (0)
    // sounds the confirmation; without a focus it is kept silently. True when the new line-up is kept.
    bool AnswerKeepQuestion();

private:
    const PlayerCardsInjuryInfo* CompetitionCards(int slot) const;
    void DrawCardPage(CGraphics* g, int chartX, int chartY);
    int Condition(int i, int* morale) const;
};
