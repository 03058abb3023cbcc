// The set-piece takers menu (8): the cursor over the eleven on the pitch, passing sent-off players,
// and the confirmation that makes the chosen player the taker and resumes the match.
#include "menus/TakersMenu.h"

#include "audio/SoundManager.h"
#include "engine/sprite/Sprite.h"
#include "engine/display/DisplayGlobals.h"
#include "match/AIManager.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/FormationPreview.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "multiplayer/MPM3StatePreMatch.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "present/MatchPlayingState.h"

namespace {

// Lets the user choose who takes a set piece. Entering loads the squad and puts the cursor on the
// present taker, the moves and taps change m_nCursor, and confirming writes that player into the
// team manager's roles. m_nCursor is a line-up slot, and m_nEntryRow holds the one that going back
// restores. With multiplayer, each update also passes the choice on as a taker word and confirming
// returns to the pause menu; otherwise confirming resumes a paused match.
constexpr int kTakersNewsMenu = 110;
constexpr int kTakersPauseMenu = 1;
constexpr int kTakersPauseWordRunning = 1;
constexpr int kTakersPauseWordPaused = 2;
constexpr int kPlacementTakerStep = 3;

bool IsSetPieceState(int state) { return state >= 6 && state <= 9; }

} // namespace

void CSelectKickPlayerMenu::LoadRes() { m_pFormationPreview = m_pFactory->GetFormationPreview(); }

// The smallest of the visible rows, eleven and the squad size, less one. An empty squad gives -1,
// which the cursor moves test for before doing anything.
int CSelectKickPlayerMenu::LastRow() const {
    int last = VisibleRows() < 11 ? VisibleRows() : 11;
    if (last > m_nPlayerCount)
        last = m_nPlayerCount;
    return last - 1;
}

bool CSelectKickPlayerMenu::IsPlayerYellowed(int i) const {
    const int s = SlotAt(i);
    return m_pTeam && s >= 0 && s < m_nPlayerCount && m_pTeam->GetYellowCards(s) == 1;
}

void CSelectKickPlayerMenu::OnEnter() {
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS2))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings2", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_SETTINGS2);
    LoadRes();
    m_bCountDown = m_pHost->HasMultiplayer() && m_pHost->GetNetworkMode() != 0;
    if (m_bCountDown)
        ResetCountDown();
    LoadSquad();
    InitPlayerHexagon();
    SetupBackground();
    CMenu::OnEnter();
    if (CTeamManager* tm = Teams()) {
        const CPlayer* taker = tm->Roles().taker;
        // The present taker sets the cursor only when he belongs to the team shown and his slot is
        // a row the cursor can reach.
        if (taker && taker->GetTeam() == m_pTeam && taker->GetSlot() >= 0 && taker->GetSlot() <= LastRow())
            m_nCursor = m_nEntryRow = taker->GetSlot();
    }
    // On the way back from menu 110 the list position, card page and view keep their values, as
    // the resets below are skipped.
    if (m_pFactory->m_previousMenu == kTakersNewsMenu)
        return;
    LoadFormation();
    m_nItemCount = 2;
    m_bShowBack = true;
    m_bShowNext = true;
    m_nNextLabel = 1;
    ResetScrolls();
    m_nListTop = 0;
    m_nCardPage = 1;
    m_nTouchList = 0;
    m_bFormationView = false;
    m_bViewToggleIdle = m_bSlideIdle = true;
    if (m_nCursor < 0 || m_nCursor > LastRow())
        m_nCursor = m_nEntryRow = 0;
    InitPlayerHexagon();
}

void CSelectKickPlayerMenu::Update() {
    CSquadMenu::Update();
    UpdateDataFromMPManager();
}

int CSelectKickPlayerMenu::TakerWord() const {
    if (!m_pTeam || m_nCursor < 0 || m_nCursor > LastRow() || !m_pTeam->GetPlayer(m_nCursor))
        return 0;
    // Row 4 of side 1 gives (4 + 1 + 11) * 256 = 4096. The added 1 keeps row 0 of side 0 at 256,
    // apart from the 0 that means no player.
    return (m_nCursor + 1 + (m_nSide & 1) * 11) * 256;
}

void CSelectKickPlayerMenu::UpdateDataFromMPManager() {
    CMPM3State_SubMain* sheets = SheetState();
    if (!sheets || !sheets->IsTeamLeader())
        return;
    const int word = TakerWord();
    // A word of 0 is still stored below, but the player record then keeps the number it had.
    if (word != 0)
        if (PlayerInfo* mine = sheets->GetMyPlayerInfo())
            mine->m_iNumber = static_cast<unsigned char>(m_nCursor);
    if (sheets->IsParent())
        sheets->m_iParentTaker = word;
    else
        sheets->m_iOwnTaker = word;
}

void CSelectKickPlayerMenu::OnItemMoveDown() {
    const int last = LastRow();
    if (last < 0)
        return;
    const bool inside = m_nCursor < last;
    int c = m_nCursor + 1;
    while (c <= last && IsPlayerReded(c))
        ++c;
    // Nobody eligible further down: the search turns back from the last row. With the cursor on 8
    // and rows 9 and 10 sent off, c runs to 11, is set to 10 and walks back to 8.
    if (c > last) {
        c = last;
        while (c > 0 && IsPlayerReded(c))
            --c;
    }
    m_nCursor = c;
    if (inside)
        m_pFactory->PlaySFX(373);
    ResetScrolls();
    InitPlayerHexagon();
}

void CSelectKickPlayerMenu::OnItemMoveUp() {
    if (LastRow() < 0)
        return;
    const bool hitTop = m_nCursor <= 0;
    int c = m_nCursor - 1;
    while (c >= 0 && IsPlayerReded(c))
        --c;
    m_nCursor = c < 0 ? 0 : c;
    if (!hitTop)
        m_pFactory->PlaySFX(373);
    ResetScrolls();
    InitPlayerHexagon();
}

void CSelectKickPlayerMenu::GoNext() {
    CTeamManager* tm = Teams();
    CAIManager* ai = AI();
    // Read before the role is overwritten, because the comparison below decides whether the
    // placement has to be done again for a new taker.
    const CPlayer* before = tm ? tm->Roles().taker : nullptr;
    CPlayer* chosen = m_pTeam && m_nCursor >= 0 && m_nCursor < CTeam::kPlayers ? m_pTeam->GetPlayer(m_nCursor) : nullptr;
    if (tm && chosen)
        tm->Roles().taker = chosen;
    const bool changed = chosen && chosen != before;
    const bool setPiece = tm && IsSetPieceState(tm->GetMatchState());
    if (m_pHost->HasMultiplayer()) {
        // Only the parent device restarts the placement; the other one just returns to the pause
        // menu.
        if (m_pHost->IsMultiplayerParent() && setPiece && changed) {
            if (ai && ai->Services().camera)
                ai->Services().camera->PopCameraMode();
            tm->SetPlacementState(kPlacementTakerStep);
        }
        m_pFactory->ChangeMenu(kTakersPauseMenu, 0);
        return;
    }
    IMatchPlayingState* match = m_pHost->GetMatchPlayingState();
    if (match && match->GetPauseWord() == kTakersPauseWordPaused) {
        m_pFactory->StopMusic();
        if (CSoundManager* sound = m_pHost->GetSoundManager())
            sound->Resume(0);
        match->SetPauseWord(kTakersPauseWordRunning);
        match->ClearPauseRequest();
        if (ai)
            ai->SetPaused(0, 0);
        if (CSoundManager* sound = m_pHost->GetSoundManager())
            sound->ResumeBankBGM();
    }
    // setPiece is true only when there is a team manager, so tm needs no null test here.
    // Confirming the same taker leaves the camera and the placement as they are.
    if (setPiece && changed) {
        if (ai && ai->Services().camera)
            ai->Services().camera->PopCameraMode();
        tm->SetPlacementState(kPlacementTakerStep);
    }
}

void CSelectKickPlayerMenu::GoBack() {
    // The taker in the roles needs no restoring, since it is GoNext that writes it.
    m_nCursor = m_nEntryRow;
    m_pFactory->ChangeMenu(kTakersPauseMenu, 0);
}

void CSelectKickPlayerMenu::UpdateTouchpad() {
    const int row = ReleasedItem();
    if (row >= 0 && !m_bDragMoved && row <= LastRow() && !IsPlayerReded(row) && row != m_nCursor) {
        m_nCursor = row;
        m_pFactory->PlaySFX(373);
        ResetScrolls();
        InitPlayerHexagon();
    }
    if (!BaseTouchpadKeepsMenu())
        return;
    UpdateDrags(14);
}

void CSelectKickPlayerMenu::DrawItems(CGraphics* g) {
    DrawPanels(g, m_bFormationView ? 83 : 112);
    DrawPlayerList(g, kListX, kListY);
    DrawCardOrFormation(g, 296, 64, true);
}
