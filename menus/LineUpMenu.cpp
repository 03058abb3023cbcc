// The line-up and substitutions menu (7): entering with the side's squad, the cursor and the two
// picks of a swap, the substitution check during match play, the confirmation with its commit or
// discard, the suspended-player and substitution-limit messages, and the drawing of the screen.
#include "menus/LineUpMenu.h"

#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/FormationPreview.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/TakersMenu.h"
#include "multiplayer/LineUpRecord.h"
#include "multiplayer/MPM3StatePreMatch.h"
#include "menus/MenuUnits.h"

namespace {

// Edits a squad order by swapping two rows at a time and then asks whether to keep the result. A
// press goes through GoNext, which holds the first row and on the second lets OnItemPressed swap
// them in the factory's squad order and the team's wanted line-up. During match play a swap is
// made first, tested by VerifySubstitution and undone when refused. Leaving after a change opens
// the keep question: Commit writes the order on to the match set-up, Discard puts the saved copies
// back. With team sheets present, Update also copies the line-up into them.
constexpr int kLineUpNewsMenu = 110;
constexpr int kLineUpPauseMenu = 1;
constexpr int kStartMatchMenu = 5;
// For this competition type the line-up can be looked at but not edited: presses do nothing and
// Next stays hidden.
constexpr int kLineUpViewOnlyType = 19;
// Word of a strategy item at which the squad order begins; Commit writes kSquad words from here.
constexpr int kStrategyOrderWord = 44;
constexpr int kLineUpLabelNext = 1, kLineUpLabelSwap = 3;

bool IsTrainingMode(int playMode) { return playMode == 5 || playMode == 7 || playMode == 8; }

} // namespace

int CFormationMenu::Load() {
    m_pFormationPreview = m_pFactory->GetFormationPreview();
    return 1;
}

bool CFormationMenu::IsViewOnly() const { return CompetitionType() == kLineUpViewOnlyType; }

bool CFormationMenu::IsTeamLeader() const {
    // Without multiplayer, or in network mode 3, this device leads without the host being asked.
    if (!m_pHost->HasMultiplayer() || m_pHost->GetNetworkMode() == 3)
        return true;
    return m_pHost->IsMultiplayerTeamLeader();
}

void CFormationMenu::OnEnter() {
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS2))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings2", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_SETTINGS2);
    if (IsViewOnly())
        m_pFactory->m_nOnlineSubState = 7;
    m_pFormationPreview = m_pFactory->GetFormationPreview();
    // Back from the news overlay the edit goes on as it was: the order, the picks and the copies
    // taken on the first entry stay.
    if (m_pFactory->m_previousMenu == kLineUpNewsMenu) {
        // Running the rest would save the team's line-up again with the edits already in it, and
        // Discard could no longer return to the state before them.
        CMenu::OnEnter();
        return;
    }
    m_bCountDown = m_pHost->HasMultiplayer() && m_pHost->GetNetworkMode() != 0;
    if (m_bCountDown)
        ResetCountDown();
    LoadSquad();
    // Must come before the loop near the end of OnEnter, which overwrites current with the squad
    // order. Without a team the copies hold each slot's own number.
    for (int i = 0; i < kSquad; ++i) {
        const STeamLineUpEntry* e = m_pTeam ? &m_pTeam->GetLineUpEntry(i) : nullptr;
        m_nSavedLineup[i] = e ? e->current : i;
        m_nSavedNewLineup[i] = e ? e->wanted : i;
    }
    InitPlayerHexagon();
    SetupBackground();
    // The base entry runs ahead of the assignments below, so this screen's values are the ones
    // that stand.
    CMenu::OnEnter();
    m_nTouchList = 0;
    m_bListDrag = m_bCardDrag = false;
    m_bShowBack = true;
    m_bShowNext = !IsViewOnly();
    ResetScrolls();
    m_nListTop = 0;
    // An empty squad leaves the cursor at -1, and GoNext then refuses to start a pick.
    m_nCursor = m_nPlayerCount > 0 ? 0 : -1;
    m_bPicking = false;
    m_nPickIndex = m_nFirstPickRow = m_nPickedSlot = -1;
    m_nNextLabel = kLineUpLabelNext;
    m_bChanged = false;
    m_nConfirmState = kEditing;
    m_cheat.Enter();
    m_bBanMessage = m_bSubLimitMessage = false;
    // The two answers of the keep question, between which the focus moves; the list rows are
    // counted by m_nPlayerCount.
    m_nItemCount = 2;
    m_nFocus = -1;
    m_nCardPage = 0;
    m_bFormationView = false;
    m_bViewToggleIdle = m_bSlideIdle = true;
    LoadFormation();
    // Before a match the current line-up simply follows the squad order. During match play it is
    // left alone, because VerifySubstitution takes it as one of its facts.
    if (!DuringMatchPlay() && m_pTeam)
        for (int i = 0; i < kSquad; ++i)
            m_pTeam->LineUpEntry(i).current = static_cast<uint8_t>(m_pFactory->m_nSquadOrder[i]);
    m_nRefuseReason = -1;
    InitPlayerHexagon();
}

void CFormationMenu::OnExit() {}

SquadRules::ListWindow CFormationMenu::Window() const { return ListWindowOf(m_bPicking ? m_nFirstPickRow : -1); }

void CFormationMenu::OnItemMoveDown() {
    if (m_nConfirmState == kConfirming) {
        // With the focus still at -1, down chooses answer 0 and up chooses answer 1; after that
        // either key switches between them.
        m_nFocus = m_nFocus == 0 ? 1 : 0;
        return;
    }
    if (m_bBanMessage || m_bSubLimitMessage || m_nPlayerCount <= 0)
        return;
    StepCursor(true, m_bPicking ? m_nFirstPickRow : -1);
}

void CFormationMenu::OnItemMoveUp() {
    if (m_nConfirmState == kConfirming) {
        m_nFocus = m_nFocus == 1 ? 0 : 1;
        return;
    }
    if (m_bBanMessage || m_bSubLimitMessage || m_nPlayerCount <= 0)
        return;
    StepCursor(false, m_bPicking ? m_nFirstPickRow : -1);
}

void CFormationMenu::OnItemPageDown() {
    if (m_nConfirmState == kConfirming || m_bBanMessage || m_bSubLimitMessage)
        return;
    m_bShowNext = !IsViewOnly();
    m_bShowBack = true;
    m_nTouchList = 0;
    StartViewToggle();
}

bool CFormationMenu::IsRowLit(int i) const {
    // m_nCursor counts from the top of the visible window while i counts from the start of the
    // list: with top 4 and cursor 2, row 6 is lit. The held first pick stays lit beside it.
    return (m_nCursor >= 0 && i == m_nListTop + m_nCursor) || (m_bPicking && i == m_nFirstPickRow);
}

bool CFormationMenu::IsBanPlayerInSeq() const {
    // Only the starting rows matter, so a suspended player on the bench does not block the order.
    for (int i = 0; i < SquadRules::kPitchRows && i < m_nPlayerCount; ++i)
        if (IsPlayerReded(i))
            return true;
    return false;
}

bool CFormationMenu::VerifySubstitution() {
    // The swap is already made: the facts read the order as it stood before it.
    const int a = m_nListTop + m_nCursor, b = m_nPickIndex;
    SquadRules::SubstitutionFacts f;
    for (int i = 0; i < kSquad; ++i)
        f.order[i] = m_pFactory->m_nSquadOrder[i];
    // Exchanging the two entries again gives the order before the swap: if row 3 now holds 14 and
    // row 12 holds 3, the facts get 3 in row 3 and 14 in row 12. With a row out of range the order
    // is passed as it stands.
    if (a >= 0 && a < kSquad && b >= 0 && b < kSquad) {
        f.order[a] = m_pFactory->m_nSquadOrder[b];
        f.order[b] = m_pFactory->m_nSquadOrder[a];
    }
    if (m_pTeam)
        for (int k = 0; k < kSquad; ++k) {
            const STeamLineUpEntry& e = m_pTeam->GetLineUpEntry(k);
            f.played[k] = e.mark != 0;
            f.current[k] = e.current;
            f.sentOff[k] = m_pTeam->IsSentOff(k);
        }
    if (CDevice* device = Device())
        f.limit = static_cast<uint16_t>(device->GetNewMatchInfo().substitutions);
    f.inMatch = InMatch();
    const int reason = SquadRules::VerifySubstitution(f, a, b);
    // Other refusals leave m_nRefuseReason at -1, which OnItemPressed then turns into kSentOff.
    if (reason == SquadRules::kLimit || reason == SquadRules::kCannotReturn)
        m_nRefuseReason = reason;
    return reason == SquadRules::kAllowed;
}

void CFormationMenu::OnItemPressed() {
    if (IsViewOnly())
        return;
    // Cannot loop between the two methods, since GoNext returns on a negative cursor before it
    // reaches its calls back here.
    if (m_nCursor < 0) {
        GoNext();
        return;
    }
    const int row = m_nListTop + m_nCursor;
    // The first press just remembers the row; the swap waits for a press on a different one.
    if (m_nPickIndex < 0) {
        m_nPickIndex = row;
        return;
    }
    if (row == m_nPickIndex)
        return;
    int* order = m_pFactory->m_nSquadOrder;
    const int b = m_nPickIndex;
    // Swapped before the check, because VerifySubstitution expects the order with the swap already
    // in it.
    const int keep = order[row];
    order[row] = order[b];
    order[b] = keep;
    bool stands = true;
    if (DuringMatchPlay() && !VerifySubstitution()) {
        stands = false;
        // Undoes the swap: order[row] still holds what came from b, and keep holds what row had.
        order[b] = order[row];
        order[row] = keep;
        if (m_nRefuseReason == -1)
            m_nRefuseReason = SquadRules::kSentOff;
        // Of the refusals, just the limit shows a message; the others drop the pick silently.
        if (m_nRefuseReason == SquadRules::kLimit) {
            m_bSubLimitMessage = true;
            ShowOverlay(2);
        }
        m_nRefuseReason = -1;
        m_nPickIndex = -1;
        // Clears m_bPicking, by which GoNext sees that no swap took place and leaves m_bChanged as
        // it was.
        ClosePick();
    }
    // The wanted entries move with the order, so Discard has to restore both. current is not
    // touched by a swap.
    if (stands && m_pTeam) {
        STeamLineUpEntry& ea = m_pTeam->LineUpEntry(row);
        STeamLineUpEntry& eb = m_pTeam->LineUpEntry(b);
        const uint8_t w = ea.wanted;
        ea.wanted = eb.wanted;
        eb.wanted = w;
    }
    m_nPickIndex = -1;
}

// Touch list 1 belongs to the keep question and 2 to the messages with their single button. The
// command arrows stay hidden until CloseOverlay.
void CFormationMenu::ShowOverlay(int touchList) {
    m_nTouchList = touchList;
    m_bShowBack = m_bShowNext = false;
}

void CFormationMenu::CloseOverlay() {
    m_bBanMessage = m_bSubLimitMessage = false;
    m_nTouchList = 0;
    m_bShowBack = true;
    m_bShowNext = !IsViewOnly();
}

void CFormationMenu::GoNext() {
    if (m_bBanMessage || m_bSubLimitMessage) {
        CloseOverlay();
        return;
    }
    if (IsViewOnly())
        return;
    // Once the countdown has run out the screen closes at once, without the question and without
    // Commit.
    if (m_pHost->HasMultiplayer() && m_bCountDownReached) {
        Leave();
        return;
    }
    if (m_nConfirmState == kConfirming) {
        if (!AnswerKeepQuestion())
            return;
        // In a training mode with no row under the cursor the order is not written.
        if (!(IsTrainingMode(m_pHost->GetNextMatchType()) && m_nCursor == -1))
            Commit();
        Leave();
        return;
    }
    if (m_nCursor < 0 || m_nPlayerCount <= 0)
        return;
    if (!m_bPicking) {
        m_nFirstPickRow = m_nListTop + m_nCursor;
        m_nPickedSlot = SlotAt(m_nFirstPickRow);
        m_bPicking = true;
        // Forces OnItemPressed into its branch that stores the row, even if an earlier pick index
        // was left behind.
        m_nPickIndex = -1;
        OnItemPressed();
        m_nSkillScroll = 0;
        SquadRules::ListWindow w = Window();
        // Moves the cursor off the held row, downwards if it can. Otherwise a fresh window is
        // taken, dropping the failed move, and stepped upwards; SetWindow stores whichever
        // resulted.
        if (!SquadRules::MoveDown(w) || m_nListTop + w.cursor == m_nFirstPickRow) {
            w = Window();
            SquadRules::MoveUp(w);
        }
        SetWindow(w);
        m_nNextLabel = kLineUpLabelSwap;
        return;
    }
    OnItemPressed();
    if (m_bPicking) {
        // A refused swap has closed the pick already.
        m_bPicking = false;
        m_nFirstPickRow = m_nPickedSlot = -1;
        // From here on GoBack asks about the order instead of leaving directly.
        m_bChanged = true;
        m_nNextLabel = kLineUpLabelNext;
    }
    InitPlayerHexagon();
}

void CFormationMenu::Commit() {
    const int* order = m_pFactory->m_nSquadOrder;
    if (CDevice* device = Device()) {
        NewMatchInfo& info = device->GetNewMatchInfo();
        for (int i = 0; i < kSquad; ++i)
            info.squad[m_nSide][i].index = static_cast<int8_t>(order[i]);
    }
    const int type = CompetitionType();
    // A strategy item is written just outside a match, and not for a negative or view-only
    // competition type.
    if (!InMatch() && type >= 0 && type != kLineUpViewOnlyType)
        if (int32_t* item = GetCurrentStrategyItem())
            for (int i = 0; i < kSquad; ++i)
                item[kStrategyOrderWord + i] = order[i];
    // Comes last: in game state 2 the sheets are filled from the set-up squad written above.
    UpdateDataFromMPManager();
}

void CFormationMenu::Update() {
    m_cheat.Step();
    CSquadMenu::Update();
    UpdateDataFromMPManager();
}

void CFormationMenu::UpdateDataFromMPManager() {
    CMPM3State_SubMain* sheets = SheetState();
    if (!sheets)
        return;
    auto fill = [&](int side) {
        // Must reject other sides here, since FillSubstitutionsForMP masks with side & 1 and would
        // take -1 for side 1.
        if (side != 0 && side != 1)
            return;
        _MPM3Struct_SubInfo info;
        FillSubstitutionsForMP(info, side);
        PreMatchWire::STeamSheet& sheet = sheets->SheetOf(side);
        // Word 0 of the record is left out: words 1-15 go to the fifteen sheet words starting at
        // kSquadIds.
        for (int w = 1; w <= 15; ++w)
            sheet.word[PreMatchWire::kSquadIds + w - 1] = info.words[w];
    };
    if (sheets->IsTeamLeader())
        fill(sheets->GetTeamID());
    // The host speaks for a side no one plays.
    if (sheets->IsParent() && !sheets->HadPlayerInOpTeam())
        fill(sheets->GetOpTeamID());
}

void CFormationMenu::Leave() { m_pFactory->ChangeMenu(InMatch() ? kLineUpPauseMenu : kStartMatchMenu, 0); }

void CFormationMenu::Discard() {
    for (int i = 0; i < kSquad; ++i)
        m_pFactory->m_nSquadOrder[i] = m_nSavedOrder[i];
    if (m_pTeam)
        for (int i = 0; i < kSquad; ++i) {
            STeamLineUpEntry& e = m_pTeam->LineUpEntry(i);
            e.current = static_cast<uint8_t>(m_nSavedLineup[i]);
            e.wanted = static_cast<uint8_t>(m_nSavedNewLineup[i]);
        }
}

void CFormationMenu::ClosePick() {
    // Kept aside because the fields are cleared before the list is scrolled back to this row.
    const int row = m_nFirstPickRow;
    m_bPicking = false;
    m_nFirstPickRow = m_nPickedSlot = m_nPickIndex = -1;
    BringRowIntoView(row);
    m_nNextLabel = kLineUpLabelNext;
    InitPlayerHexagon();
}

void CFormationMenu::GoBack() {
    // A message is closed first, without leaving. The limit message is the exception once the
    // countdown has run out; it then goes on to the forced exit at the end.
    if (m_bBanMessage || (m_bSubLimitMessage && !m_bCountDownReached)) {
        CloseOverlay();
        return;
    }
    // Back on the question means no: the copies are restored, and the test for a state other than
    // kEditing below then leaves the screen.
    if (m_nConfirmState == kConfirming)
        Discard();
    else if (m_bPicking) {
        ClosePick();
        return;
    }
    if (!m_bChanged || m_nConfirmState != kEditing) {
        Leave();
        return;
    }
    // Outside a match a changed order with a suspended player among the starters does not get as
    // far as the question.
    if (!InMatch() && IsBanPlayerInSeq()) {
        m_bBanMessage = true;
        ShowOverlay(2);
        return;
    }
    m_nConfirmState = kConfirming;
    m_nFocus = -1;
    ShowOverlay(1);
    // Calls itself once more: the state is now kConfirming and the message is cleared, so the
    // second pass discards the changes and leaves.
    if (m_bSubLimitMessage && m_bCountDownReached) {
        m_bSubLimitMessage = false;
        GoBack();
    }
}

void CFormationMenu::UpdateTouchpad() {
    // A lift that ends a drag armed on the list or the card feeds the row under the cursor, once the
    // touch has had its effect, to the hidden sequence.
    int u = 0, v = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(u, v, down, wasDown);
    // Worked out before TouchList, which clears the drag flags when a row is released; the cursor
    // is read after it, so the newly tapped row is the one fed.
    const bool lift = m_nTouchList == 0 && wasDown && !down && (m_bListDrag || m_bCardDrag);
    TouchList();
    if (lift)
        m_cheat.OnLift(m_pHost, m_nListTop + m_nCursor);
}

void CFormationMenu::Describe(std::string& out) const {
    CSquadMenu::Describe(out);
    out += "cursor=" + std::to_string(m_nListTop + m_nCursor) + "\ncheat=" + std::to_string(m_cheat.Count()) + "\n";
}

void CFormationMenu::TouchList() {
    // While a click effect is running, releases are ignored.
    const int item = m_nClickEffect < 0 ? ReleasedItem() : -1;
    if (item >= 0) {
        if (m_nTouchList == 0) {
            // A row tapped (not the end of a drag that moved the cursor) becomes the cursor and is
            // picked; the first pick's own row cannot be picked again.
            const bool moved = m_bDragMoved;
            m_bListDrag = m_bCardDrag = m_bDragMoved = false;
            if (moved || item >= VisibleRows() || m_nListTop + item >= m_nPlayerCount || IsViewOnly() ||
                (m_bPicking && m_nListTop + item == m_nFirstPickRow))
                return;
            m_nCursor = item;
            InitPlayerHexagon();
        } else {
            m_nFocus = item;
        }
        StartClickEffect();
        // A message has one button, so a release there stands for Next; elsewhere the command is
        // the item's own number.
        m_nPressedCommand = m_nTouchList == 2 ? kCommandNext : item;
        return;
    }
    if (!BaseTouchpadKeepsMenu() || m_nTouchList != 0)
        return;
    UpdateDrags(18);
}

void CFormationMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, IsViewOnly() ? 1616 : 1615); }

void CFormationMenu::DrawCommandBar(CGraphics* g) {
    if (m_nConfirmState == kEditing && !m_bBanMessage && !m_bSubLimitMessage)
        CMenu::DrawCommandBar(g);
}

void CFormationMenu::DrawItems(CGraphics* g) {
    // Repeated on each draw, because closing a message or toggling the view turns Next on again
    // without asking who leads.
    if (!IsTeamLeader())
        m_bShowNext = false;
    if (m_bBanMessage || m_bSubLimitMessage || m_nConfirmState == kConfirming) {
        DrawOverlay(g);
        return;
    }
    DrawPanels(g, m_bFormationView ? 83 : 112);
    DrawPlayerList(g, kListX, kListY);
    DrawCardOrFormation(g, 296, 68, false);
    m_cheat.Draw(g, m_pFonts[4], SX(170), SY(150));
}

void CFormationMenu::DrawOverlay(CGraphics* g) {
    const bool okLit = m_nPressedCommand == kCommandNext;
    if (m_bBanMessage) {
        DrawQuestionBox(g);
        DrawQuestionPage(g, 1513, 260, 35);
        DrawQuestionButton(g, 238, 195, 210, okLit);
    } else if (m_bSubLimitMessage) {
        DrawQuestionBox(g);
        DrawQuestionPage(g, 2428, 260, 20);
        DrawQuestionButton(g, 238, 195, 200, okLit);
    } else {
        DrawKeepQuestion(g, m_nFocus == 1, m_nFocus == 0);
    }
}

void CFormationMenu::FillSubstitutionsForMP(_MPM3Struct_SubInfo& info, int side) const {
    // Starts at zero, so a missing team manager or device yields a line-up of zeros.
    int slots[_MPM3Struct_SubInfo::kPositions] = {};
    CAIManager* ai = AI();
    const int s = side & 1;
    // Outside game state 2 the team's wanted entries are sent, which include swaps not yet
    // confirmed; in state 2 the set-up's squad is sent, which changes with Commit.
    if (m_pHost->GetGameState() != 2) {
        if (CTeamManager* tm = ai ? ai->GetTeamManager() : nullptr)
            for (int k = 0; k < kSquad; ++k)
                slots[k] = tm->GetTeam(s).GetLineUpEntry(k).wanted;
    } else if (CDevice* device = ai ? ai->GetDevice() : nullptr) {
        // The index is stored as a signed byte, and the cast keeps it non-negative: -1 would go
        // out as 255.
        for (int k = 0; k < kSquad; ++k)
            slots[k] = static_cast<uint8_t>(device->GetNewMatchInfo().squad[s][k].index);
    }
    info.SetLineUp(slots);
}

void RegisterSquadMenus() {
    MenuMakers::Set(7, MakeMenu<CFormationMenu>);
    MenuMakers::Set(8, MakeMenu<CSelectKickPlayerMenu>);
}
