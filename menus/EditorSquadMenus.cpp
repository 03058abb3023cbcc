// The team editor's squad screens: reading a database team into a side, the list with its pick and
// swap, the line-up editor's question and save (the roster reordered, never a footballer lost or
// named twice), the player choice by mode and the empty squad list.
#include "menus/EditorSquadMenus.h"

#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/CreatedPlayer.h"
#include "data/DataBaseRecords.h"
#include "data/MatchRuler.h"
#include "data/SquadOperations.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/FormationPreview.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <cstdio>

namespace {

// The factory's m_nSquadOrder maps a list row to a roster slot, while m_Players holds the records
// by slot, so reordering the list never moves a record. LoadEditedTeam has to run before
// ResetList, which places the cursor by the count just loaded. The line-up editor swaps entries of
// the order in memory and touches the roster only in SaveOrder. The player choice leaves the order
// alone and hands the chosen slot to the next menu through the factory's m_editor, with the mode
// word saying what it is for. Both screens use m_bNotice to hold a message in front of the list
// until Next.
constexpr int kEditorSquadNewsMenu = 110;
constexpr int kEditorSquadTeamChoice = 16;
constexpr int kEditorTeamPage = 112;
constexpr int kEditorSquadRenameMenu = 75;
constexpr int kCreateHeroMenu = 132;
constexpr int kViewOnlyType = 19;
constexpr int kLabelOk = 0, kLabelNext = 1, kLabelSwap = 3;
// The row a held pick's cursor may step down to; further down it steps up instead.
constexpr int kLastPickStepRow = 20;
constexpr int kEditorSquadSaveFailedText = 1655;
// Modes of the editor's flow.
constexpr int kModeEditorPage = 35, kModeTransferSource = 36, kModeTransferDestination = 37, kModeLineUp = 38,
              kModeRename = 40, kModeTransferred = 44, kModeRenamed = 47, kModeHero = 67, kModeHeroChosen = 68;
// The list sprite's view toggle of the career's squad views: done, and while the panel flips.
constexpr int kToggleDoneFrame = 5, kToggleRunningFrame = 6;

void EditorSquadLog(const char* text) { appDebugLog("Menus", text); }

} // namespace

// ---------------------------------------------------------------------------------------------------
// The shared part

int CEditorSquadMenu::Load() {
    m_pFormationPreview = m_pFactory->GetFormationPreview();
    return 1;
}

void CEditorSquadMenu::OnExit() {}

bool CEditorSquadMenu::LoadEditedTeam(int team, int side) {
    int* order = m_pFactory->m_nSquadOrder;
    // The shared order is copied before any early return and before it is overwritten below,
    // because RestoreOrder puts this copy back when an edit is given up.
    for (int i = 0; i < kSquad; ++i)
        m_nSavedOrder[i] = order[i];
    // The sprite is created only when its slot is empty, so later entries reuse the one already
    // held by the factory.
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS2))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings2", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_SETTINGS2);
    m_pFormationPreview = m_pFactory->GetFormationPreview();
    // Masking keeps the side at 0 or 1, the range of the two-sided arrays it indexes: 2 becomes 0
    // and -1 becomes 1.
    m_nSide = side & 1;
    m_nTeamId = team;
    // The previous team is cleared before the checks, so a failed load leaves a count of 0 and a
    // null m_pTeam rather than a stale squad.
    m_nPlayerCount = 0;
    m_pTeam = nullptr;
    for (int& f : m_nSlotPosFlags)
        f = 0;
    CTeamManager* tm = Teams();
    if (!tm || team < 0 || team >= kTeamCount) {
        char line[96];
        std::snprintf(line, sizeof(line), "the editor has no team %d to show; the list stays empty", team);
        EditorSquadLog(line);
        return false;
    }
    m_pTeam = &tm->GetTeam(m_nSide);
    m_pTeam->LoadTeamAndPlayerStatisticInfo(team);
    m_nPlayerCount = m_pTeam->GetPlayerCount();
    // The count is held between 0 and kSquad because it bounds the loops over arrays of that size;
    // a count above it is cut to kSquad.
    m_nPlayerCount = m_nPlayerCount < 0 ? 0 : m_nPlayerCount > kSquad ? kSquad : m_nPlayerCount;
    // The last set-up's order may belong to another team of another size: only a safe order of this
    // team's slots is shown (the save writes what is shown).
    int setUp[kSquad];
    CDevice* device = Device();
    // Without a device the set-up is the plain order, with row i showing slot i.
    for (int i = 0; i < kSquad; ++i)
        setUp[i] = device ? device->GetNewMatchInfo().squad[m_nSide][i].index : i;
    SquadRules::EditorEntryOrder(setUp, m_nPlayerCount, order);
    // Records are stored by slot, not by row, so a reader must first turn the row into a slot.
    for (int k = 0; k < m_nPlayerCount; ++k)
        m_Players[k] = m_pTeam->GetSquadRecord(k);
    const int formation = m_pTeam->GetTeamInfo().formation;
    if (m_pFormationPreview) {
        m_pFormationPreview->SetControlTeam(m_pTeam);
        m_pFormationPreview->SelectFormation(formation);
    }
    // Without a device the position flags keep the zeros set at the top.
    if (device)
        CTeamManager::GetPlyDetailPosFlagFromTeamFormation(m_nSlotPosFlags, device->GetFormationTable().Get(formation));
    // The shown order is copied into the current field of both sides' line-up entries, whichever
    // side was loaded, narrowed to a byte each.
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < kSquad; ++i)
            tm->GetTeam(s).LineUpEntry(i).current = static_cast<uint8_t>(order[i]);
    return true;
}

void CEditorSquadMenu::ResetList() {
    m_bListDrag = m_bCardDrag = m_bDragMoved = false;
    m_bShowBack = true;
    m_bShowNext = true;
    m_nDialog = kList;
    ResetScrolls();
    m_nItemCount = 2;
    m_nFocus = -1;
    m_nListTop = 0;
    // An empty squad has no cursor. The -1 is what later stops GoNext from picking a row.
    m_nCursor = m_nPlayerCount > 0 ? 0 : -1;
    // The pick is the row chosen with Next and the mark is the row waiting for its swap partner;
    // -1 means neither is open.
    m_nPickRow = m_nMarkRow = -1;
    m_nNextLabel = kLabelNext;
    m_bChanged = false;
    m_nTouchList = 0;
    m_nCardPage = 0;
    m_bViewToggleIdle = m_bSlideIdle = true;
    // This comes last, once the list top and cursor are settled; the code that later moves the
    // cursor or closes a pick calls it again.
    InitPlayerHexagon();
}

void CEditorSquadMenu::RestoreOrder() {
    // All kSquad entries are put back, including those beyond the shown team's count, since the
    // order is shared through the factory.
    for (int i = 0; i < kSquad; ++i)
        m_pFactory->m_nSquadOrder[i] = m_nSavedOrder[i];
}

// The cursor counts from the top of the visible window: a list top of 5 with cursor 3 is row 8.
// With no cursor the answer is row 10, which ChosenSlot still checks against the count.
int CEditorSquadMenu::ChosenRow() const { return m_nCursor < 0 ? 10 : m_nListTop + m_nCursor; }

// Both the row and the slot it maps to are checked against the count, so a result that is not -1
// can index m_Players directly.
int CEditorSquadMenu::ChosenSlot() const {
    const int row = ChosenRow();
    if (row < 0 || row >= m_nPlayerCount)
        return -1;
    const int slot = SlotAt(row);
    return slot >= 0 && slot < m_nPlayerCount ? slot : -1;
}

void CEditorSquadMenu::OnItemMoveDown() {
    // The list stands still behind a notice or a question, and an empty squad has no row to step
    // to.
    if (m_bNotice || m_nDialog != kList || m_nPlayerCount <= 0)
        return;
    StepCursor(true, m_nPickRow);
}

void CEditorSquadMenu::OnItemMoveUp() {
    if (m_bNotice || m_nDialog != kList || m_nPlayerCount <= 0)
        return;
    StepCursor(false, m_nPickRow);
}

void CEditorSquadMenu::OnItemPageDown() {
    if (m_nDialog != kList)
        return;
    m_nTouchList = 0;
    StartViewToggle();
}

bool CEditorSquadMenu::IsRowLit(int i) const {
    // The index is a row of the whole squad, not of the window: with a list top of 6 and cursor 2,
    // row 8 is lit. An open pick lights a second row.
    return (m_nCursor >= 0 && i == m_nListTop + m_nCursor) || (m_nPickRow >= 0 && i == m_nPickRow);
}

void CEditorSquadMenu::UpdateTouchpad() {
    // A release is ignored while a click effect is running, so a second tap cannot replace the
    // command already under way.
    const int item = m_nClickEffect < 0 ? ReleasedItem() : -1;
    if (item >= 0) {
        if (m_nTouchList == 0) {
            // A row tapped (not the end of a drag) takes the cursor; the open pick's own row cannot.
            const bool moved = m_bDragMoved;
            m_bListDrag = m_bCardDrag = m_bDragMoved = false;
            // A window can reach past the squad's end: with 14 footballers and a list top of 10,
            // item 4 would be row 14, which does not exist.
            if (moved || item >= VisibleRows() || m_nListTop + item >= m_nPlayerCount ||
                m_nListTop + item == m_nPickRow)
                return;
            // The sound is played only when the cursor really changes row; tapping the row it is
            // on stays silent.
            if (m_nCursor != item)
                m_pFactory->PlaySFX(373);
            m_nCursor = item;
            ResetScrolls();
            InitPlayerHexagon();
            // Where a tap does not pick, it has moved the cursor and is finished: no effect starts
            // and no command is recorded.
            if (!TapPicks())
                return;
        } else {
            m_nFocus = item;
        }
        StartClickEffect();
        m_nPressedCommand = item;
        return;
    }
    // Drags belong to the list alone, so they are not followed while the touch regions are those
    // of a question or a notice.
    if (!BaseTouchpadKeepsMenu() || m_nTouchList != 0 || m_nDialog != kList)
        return;
    UpdateDrags(kDragStep);
}

void CEditorSquadMenu::DrawViewToggle(CGraphics* g) {
    g->m_color = kWhite;
    if (ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02))
        sprite->PaintFrame(g, m_bViewToggleIdle ? kToggleDoneFrame : kToggleRunningFrame, SX(230), SY(45), 0, 0, 0);
}

void CEditorSquadMenu::DrawPickedRow(CGraphics* g, int x, int y) {
    g->m_color = kWhite;
    // Painting also advances the animation, so its speed follows the number of draws. The line-up
    // editor's OnEnter puts the mark's animation in this slot and its OnExit gives the slot back.
    if (ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02))
        sprite->PaintAndUpdateCurrentAnimation(g, CTransferLineupMenu::kMarkAnimSlot, x, y, 0, 0, 0);
}

void CEditorSquadMenu::DrawSquad(CGraphics* g) {
    DrawPanels(g, m_bFormationView ? 83 : 112);
    DrawPlayerList(g, kListX, kListY);
    DrawCardOrFormation(g, 296, 68, false);
}

void CEditorSquadMenu::Describe(std::string& out) const {
    char text[256];
    std::snprintf(text, sizeof(text),
                  "focus=%d\nteam=%d\ncount=%d\ntop=%d\ncursor=%d\nslot=%d\npick=%d\nchanged=%d\ndialog=%d\n"
                  "next=%d\nback=%d\nlabel=%d\nformation_view=%d\nnotice=%d\n",
                  m_nFocus, m_nTeamId, m_nPlayerCount, m_nListTop, m_nCursor, ChosenSlot(), m_nPickRow,
                  m_bChanged ? 1 : 0, m_nDialog, m_bShowNext ? 1 : 0, m_bShowBack ? 1 : 0, m_nNextLabel,
                  m_bFormationView ? 1 : 0, m_bNotice ? 1 : 0);
    out += text;
}

// ---------------------------------------------------------------------------------------------------
// Line-up editor (71)

int CTransferLineupMenu::EditedTeam() const { return m_pFactory->m_editor.lineUpTeam; }

void CTransferLineupMenu::OnEnter() {
    // This runs before the news check because OnExit handed the slot back when the overlay opened,
    // and the mark's animation would otherwise be missing on return.
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG_02, kMarkAnimSlot, kMarkAnim, true);
    // Back from the news overlay the edit goes on as it was.
    if (m_pFactory->m_previousMenu == kEditorSquadNewsMenu) {
        // Returning here keeps the order, an open pick and m_bChanged; reloading the team would
        // throw the unsaved edit away.
        CMenu::OnEnter();
        return;
    }
    LoadEditedTeam(EditedTeam(), GetTeamIDInCurrentState());
    SetupBackground();
    CMenu::OnEnter();
    ResetList();
    m_bNotice = false;
    // This has to follow ResetList, which turns Next on. GoNext tests the same flag, so the
    // view-only type cannot start a pick.
    if (CompetitionType() == kViewOnlyType)
        m_bShowNext = false;
}

void CTransferLineupMenu::OnExit() {
    // The slot goes back to the waiting sign's animation the factory gave it.
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG_02, kMarkAnimSlot, kMarkAnimSlot, true);
    CEditorSquadMenu::OnExit();
}

void CTransferLineupMenu::OnItemMoveDown() {
    if (m_bNotice)
        return;
    if (m_nDialog == kConfirming) {
        // The question opens with focus -1, so the first down lands on answer 0 and further
        // presses alternate between 1 and 0.
        m_nFocus = m_nFocus == 0 ? 1 : 0;
        return;
    }
    CEditorSquadMenu::OnItemMoveDown();
}

void CTransferLineupMenu::OnItemMoveUp() {
    if (m_bNotice)
        return;
    if (m_nDialog == kConfirming) {
        // From focus -1 the first up lands on answer 1, the opposite end from down.
        m_nFocus = m_nFocus == 1 ? 0 : 1;
        return;
    }
    CEditorSquadMenu::OnItemMoveUp();
}

void CTransferLineupMenu::OnItemPressed() {
    if (m_bNotice || m_nDialog != kList || m_nPlayerCount <= 0)
        return;
    if (m_nCursor < 0) {
        GoNext();
        return;
    }
    const int row = m_nListTop + m_nCursor;
    // The first press only marks its row; the swap waits for the second.
    if (m_nMarkRow < 0) {
        m_nMarkRow = row;
        return;
    }
    // Pressing the marked row again swaps nothing and just clears the mark below.
    if (row != m_nMarkRow && row < m_nPlayerCount && m_nMarkRow < m_nPlayerCount) {
        int* order = m_pFactory->m_nSquadOrder;
        // Swapping rows 2 and 14 of an unchanged order leaves slot 14 on row 2 and slot 2 on row
        // 14. Exchanging entries keeps each slot listed exactly as often as before.
        const int keep = order[row];
        order[row] = order[m_nMarkRow];
        order[m_nMarkRow] = keep;
        if (m_pTeam) {
            STeamLineUpEntry& a = m_pTeam->LineUpEntry(row);
            STeamLineUpEntry& b = m_pTeam->LineUpEntry(m_nMarkRow);
            // The wanted values change places along with the order, while current stays as it was
            // loaded.
            const uint8_t wanted = a.wanted;
            a.wanted = b.wanted;
            b.wanted = wanted;
        }
    }
    m_nMarkRow = -1;
}

void CTransferLineupMenu::GoNext() {
    if (m_bNotice) {
        m_bNotice = false;
        LeaveSaved();
        return;
    }
    if (m_nDialog == kConfirming) {
        // SaveOrder runs only if the question returns true. If the save then fails, the menu stays
        // open to show the notice.
        if (AnswerKeepQuestion() && SaveOrder())
            LeaveSaved();
        return;
    }
    // A hidden Next takes no confirm from the keypad either.
    if (!m_bShowNext || m_nCursor < 0 || m_nPlayerCount <= 0)
        return;
    if (m_nPickRow < 0) {
        m_nPickRow = m_nListTop + m_nCursor;
        // Clearing the mark makes the following OnItemPressed mark this row instead of completing
        // a swap with an older mark.
        m_nMarkRow = -1;
        OnItemPressed();
        SquadRules::ListWindow w = ListWindowOf(m_nPickRow);
        // The cursor leaves the pick's row: down, or up from row 20 on and at the squad's end.
        const bool up = m_nPickRow + 1 > kLastPickStepRow || m_nPickRow + 1 >= m_nPlayerCount;
        // In a squad of 23, pick row 19 steps down to 20, while pick row 20 steps up to 19. In a
        // squad of 18, row 17 is the last and also steps up.
        if (up)
            SquadRules::MoveUp(w);
        else
            SquadRules::MoveDown(w);
        SetWindow(w);
        m_nNextLabel = kLabelSwap;
        m_nPressedCommand = kCommandNone;
        return;
    }
    // The mark is still on the picked row, so this press completes the swap with the row under the
    // cursor. From here on Back asks about keeping the order.
    OnItemPressed();
    m_bChanged = true;
    m_nPickRow = -1;
    m_nNextLabel = kLabelNext;
    m_nPressedCommand = kCommandNone;
    InitPlayerHexagon();
}

void CTransferLineupMenu::ClosePick() {
    // The row is read before both markers are cleared, because it is needed afterwards to scroll
    // the list back to it.
    const int row = m_nMarkRow >= 0 ? m_nMarkRow : m_nPickRow;
    m_nMarkRow = m_nPickRow = -1;
    BringRowIntoView(row);
    m_nNextLabel = kLabelNext;
    InitPlayerHexagon();
}

void CTransferLineupMenu::GoBack() {
    if (m_bNotice)
        return;
    // Back works in layers: it first closes an open pick, then asks about a changed order, and
    // only then leaves.
    if (m_nDialog == kList && (m_nMarkRow >= 0 || m_nPickRow >= 0)) {
        ClosePick();
        return;
    }
    if (m_nDialog == kList && m_bChanged) {
        m_nDialog = kConfirming;
        // The question hides Back and Next, starts with no answer lit and switches touch to its
        // own buttons.
        m_bShowBack = m_bShowNext = false;
        m_nFocus = -1;
        m_nTouchList = 1;
        return;
    }
    if (m_nDialog == kConfirming) {
        // Back during the question discards the edit: the factory's order from before entry
        // returns, and the team's current fields are set to match it.
        RestoreOrder();
        if (m_pTeam)
            for (int i = 0; i < kSquad; ++i)
                m_pTeam->LineUpEntry(i).current = static_cast<uint8_t>(m_nSavedOrder[i]);
    }
    LeaveUnsaved();
}

bool CTransferLineupMenu::SaveOrder() {
    const int* order = m_pFactory->m_nSquadOrder;
    CTournament* t = CTournament::GetTournament();
    const int team = m_nTeamId;
    // The match set-up takes the new order first, whether or not the roster accepts it; it is
    // reset below once the roster has been stored.
    if (CDevice* device = Device()) {
        NewMatchInfo& info = device->GetNewMatchInfo();
        for (int i = 0; i < kSquad; ++i)
            info.squad[m_nSide][i].index = static_cast<int8_t>(order[i]);
    }
    bool stored = false;
    if (t && m_nPlayerCount > 0) {
        // Every id and number is read before anything is written.
        int ids[kSquad] = {}, numbers[kSquad] = {};
        // The order refers to slots of the old roster, which would name other footballers once
        // writing began. With an order starting 2, 1, 0, row 0 takes the id and number of slot 2,
        // and row 2 those of slot 0.
        for (int r = 0; r < m_nPlayerCount; ++r) {
            ids[r] = t->GetTeamMemberIndex(team, order[r]);
            numbers[r] = t->GetTeamMemberNumber(team, order[r]);
        }
        stored = CSquadOperations::ForTournament(*t).EditTeamLineup(team, ids, numbers, m_nPlayerCount);
    }
    // Saving is not attempted when the line-up was refused, so a false result covers both failures
    // and stored tells them apart.
    const bool saved = stored && t->Save();
    // The test is on stored, not saved, because the roster in memory has moved even when saving
    // fails. Keeping an order of 2, 0, 1 would apply it a second time and show 1, 2, 0.
    if (stored) {
        // The roster holds the new order now: the list's order and the set-up start again from it.
        for (int i = 0; i < kSquad; ++i)
            m_pFactory->m_nSquadOrder[i] = i;
        if (CDevice* device = Device())
            for (int i = 0; i < kSquad; ++i)
                device->GetNewMatchInfo().squad[m_nSide][i].index = static_cast<int8_t>(i);
    }
    if (saved)
        return true;
    EditorSquadLog(stored ? "the new line-up could not be saved; it stays for this session"
                          : "the new line-up was refused; the roster is unchanged");
    // A refusal and a failed save raise the same notice; only the log differs. Next is the single
    // way on, and GoNext then leaves through LeaveSaved.
    m_bNotice = true;
    m_bShowBack = false;
    m_bShowNext = true;
    m_nTouchList = 2;
    return false;
}

void CTransferLineupMenu::LeaveSaved() {
    m_pFactory->m_nMode = kModeEditorPage;
    m_pFactory->ChangeMenu(kEditorTeamPage, 0);
}

void CTransferLineupMenu::LeaveUnsaved() {
    // The team choice is reopened in line-up mode, so another team can be picked for the same
    // task.
    m_pFactory->m_nMode = kModeLineUp;
    m_pFactory->ChangeMenu(kEditorSquadTeamChoice, 0);
}

void CTransferLineupMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 1615); }

void CTransferLineupMenu::DrawCommandBar(CGraphics* g) {
    // The dialog is still kConfirming when SaveOrder raises the notice, so the notice needs its
    // own test here to bring the bar and its Next back.
    if (m_nDialog == kList || m_bNotice)
        CMenu::DrawCommandBar(g);
}

void CTransferLineupMenu::DrawItems(CGraphics* g) {
    // The notice is tested first for the same reason: the question would otherwise be drawn over
    // the failed save's message.
    if (m_bNotice) {
        DrawMessageBox(g, kEditorSquadSaveFailedText);
        return;
    }
    if (m_nDialog == kConfirming) {
        // With focus -1 both arguments are false and neither answer is lit.
        DrawKeepQuestion(g, m_nFocus == 1, m_nFocus == 0);
        return;
    }
    DrawSquad(g);
}

// ---------------------------------------------------------------------------------------------------
// Player choice (70)

int CTransferPlayerSelectionMenu::ModeTeam() const {
    const CMenuFactory::SEditorChoice& e = m_pFactory->m_editor;
    switch (m_pFactory->m_nMode) {
    case kModeTransferSource: return e.source;
    case kModeRename:
    case kModeRenamed: return e.footballerTeam;
    case kModeTransferred: return e.destination;
    case kModeHero: return e.heroTeam;
    // A mode with no team of its own gives -1, which LoadEditedTeam refuses, leaving an empty
    // list.
    default: return -1;
    }
}

void CTransferPlayerSelectionMenu::OnEnter() {
    if (m_pFactory->m_previousMenu == kEditorSquadNewsMenu) {
        CMenu::OnEnter();
        return;
    }
    const int mode = m_pFactory->m_nMode;
    // The hero mode always loads into side 0; the other modes use the side of the current state.
    LoadEditedTeam(ModeTeam(), mode == kModeHero ? 0 : GetTeamIDInCurrentState());
    SetupBackground();
    CMenu::OnEnter();
    ResetList();
    if (CompetitionType() == kViewOnlyType)
        m_bShowNext = false;
    // After a transfer the screen only shows the result, so Next reads as OK and Back is off.
    // These settings must follow ResetList, which would overwrite them.
    if (mode == kModeTransferred) {
        m_nNextLabel = kLabelOk;
        m_bShowBack = false;
    }
    if (mode == kModeHero)
        m_bShowNext = CanBeModel();
    m_nHintScroll = 0;
    // A transfer that could not be saved says so before its destination's squad shows.
    m_bNotice = mode == kModeTransferred && m_pFactory->m_editor.saveFailed;
    // The flag is cleared once it has been read, so the notice appears for one entry only.
    m_pFactory->m_editor.saveFailed = false;
}

bool CTransferPlayerSelectionMenu::CanBeModel() const {
    const int slot = ChosenSlot();
    // The slot is tested before it indexes m_Players, and bit 0 of the positions marks a keeper: 6
    // passes, 1 and 5 do not.
    return slot >= 0 && (m_Players[slot].positions & 1u) == 0;
}

void CTransferPlayerSelectionMenu::Update() {
    CSquadMenu::Update();
    // The test is repeated at each update because the cursor may have moved to a keeper or away
    // from one.
    if (m_pFactory->m_currentMenu == 70 && m_pFactory->m_nMode == kModeHero)
        m_bShowNext = CanBeModel();
}

void CTransferPlayerSelectionMenu::GoNext() {
    if (m_bNotice) {
        // Unlike in the line-up editor, closing the notice does not leave; it uncovers the
        // destination's squad.
        m_bNotice = false;
        return;
    }
    const int mode = m_pFactory->m_nMode;
    // A hidden Next takes no confirm from the keypad either; a keeper is never a model.
    if (!m_bShowNext || (mode == kModeHero && !CanBeModel()))
        return;
    CMenuFactory::SEditorChoice& e = m_pFactory->m_editor;
    const int slot = ChosenSlot();
    // This case comes before the slot test because its OK needs no chosen footballer and must work
    // on an empty list too.
    if (mode == kModeTransferred) {
        m_pFactory->m_nMode = kModeEditorPage;
        m_pFactory->ChangeMenu(kEditorTeamPage, 0);
        return;
    }
    if (slot < 0)
        return;
    switch (mode) {
    case kModeTransferSource:
        e.slot = slot;
        m_pFactory->m_nMode = kModeTransferDestination;
        m_pFactory->ChangeMenu(kEditorSquadTeamChoice, 0);
        break;
    case kModeRename:
    case kModeRenamed:
        e.playerSlot = slot;
        // Mode 47 is turned back into 40, so a second rename from this list starts like the first.
        m_pFactory->m_nMode = kModeRename;
        m_pFactory->ChangeMenu(kEditorSquadRenameMenu, 0);
        break;
    case kModeHero: {
        e.heroSlot = slot;
        // The cast gives null both when there is no current tournament and when it is not a
        // created footballer's career. In either case, or if the template is refused, the screen
        // stays open with its mode word unchanged.
        auto* career = dynamic_cast<ICreatedPlayerCareer*>(CTournament::GetCurTournament());
        if (!career || !career->CreateTemplateHero(e.heroTeam, slot)) {
            EditorSquadLog("no created footballer's career to model on the chosen footballer");
            return;
        }
        m_pFactory->m_nMode = kModeHeroChosen;
        m_pFactory->ChangeMenu(kCreateHeroMenu, 0);
        break;
    }
    default:
        break;
    }
}

void CTransferPlayerSelectionMenu::GoBack() {
    if (!m_bShowBack)
        return;
    switch (m_pFactory->m_nMode) {
    // These two keep their mode word for the team choice, while a finished rename goes back to 40
    // below. The after-transfer mode has no route here.
    case kModeTransferSource:
    case kModeHero:
        m_pFactory->ChangeMenu(kEditorSquadTeamChoice, 0);
        break;
    case kModeRename:
    case kModeRenamed:
        m_pFactory->m_nMode = kModeRename;
        m_pFactory->ChangeMenu(kEditorSquadTeamChoice, 0);
        break;
    default:
        break;
    }
}

int CTransferPlayerSelectionMenu::TitleText() const {
    // A nonzero transfer mode suppresses the title in every mode; 0 tells DrawTitle to draw none.
    if (m_pFactory->m_editor.transferMode != 0)
        return 0;
    switch (m_pFactory->m_nMode) {
    case kModeTransferSource:
    case kModeTransferred: return 1642;
    case kModeRename: return 1943;
    case kModeRenamed: return 1664;
    default: return 0;
    }
}

void CTransferPlayerSelectionMenu::DrawTitle(CGraphics* g) {
    if (const int text = TitleText())
        CMenu::DrawTitle(g, text);
}

void CTransferPlayerSelectionMenu::DrawHint(CGraphics* g) {
    int text = -1;
    switch (m_pFactory->m_nMode) {
    case kModeTransferSource: text = 1665; break;
    case kModeRename: text = 1666; break;
    case kModeTransferred: text = 1661; break;
    case kModeRenamed: text = 1667; break;
    default: break;
    }
    CFont* font = m_pFonts[1];
    if (text < 0 || !font)
        return;
    const int stripX = SX(240), stripW = SX(240) - 10, stripH = 30;
    font->SetFontColor(0);
    // The hint's own width (the number overload would measure the digits of its id).
    const char* hint = StringInGame::GetText(text);
    font->UpdateStringSize(hint ? hint : "", CFont::GlyphFontOf(m_pHost->GetLanguageIndex()) != nullptr);
    const int width = font->GetStringWidth();
    if (width > stripW) {
        // The hint moves left one pixel per draw. With a strip of 230 and a text of 300, the
        // scroll runs to 380, where the text's right edge is 115 pixels left of the strip, then
        // restarts at -230.
        if (++m_nHintScroll > stripW + width / 2)
            m_nHintScroll = -stripW;
    } else {
        m_nHintScroll = 0;
    }
    // The clip keeps a scrolling hint inside its strip and must be reset afterwards, because the
    // squad is drawn next.
    g->SetClip(stripX, 0, stripW, stripH);
    font->DrawString(g, text, stripX + stripW / 2 - m_nHintScroll, 8 + stripH / 4, CGraphics::kHCenter | CGraphics::kVCenter);
    g->ResetClip();
}

void CTransferPlayerSelectionMenu::DrawItems(CGraphics* g) {
    if (m_bNotice) {
        DrawMessageBox(g, kEditorSquadSaveFailedText);
        return;
    }
    DrawHint(g);
    DrawSquad(g);
}

// ---------------------------------------------------------------------------------------------------
// Empty squad list (77)

void CTransferEmptyTeamMenu::OnEnter() {
    CTransferLineupMenu::OnEnter();
    // The list is emptied after the line-up editor's entry, which would otherwise fill it again.
    // With a count of 0, picking and stepping return at once.
    m_nPlayerCount = 0;
    m_nCursor = -1;
}

void RegisterEditorSquadMenus() {
    MenuMakers::Set(70, MakeMenu<CTransferPlayerSelectionMenu>);
    MenuMakers::Set(71, MakeMenu<CTransferLineupMenu>);
    MenuMakers::Set(77, MakeMenu<CTransferEmptyTeamMenu>);
}
