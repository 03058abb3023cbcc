// The two-device menus before a match: starting and ending the manager, listing and joining hosts,
// the lobby's side choice and the shared club grid, each driving the manager's current state.
#include "menus/MultiplayerMenus.h"

#include "core/NetStandIn.h"
#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/TeamMatrix.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MultiplayerErrorMenu.h"
#include "multiplayer/MPM3StatePreMatch.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "menus/MenuUnits.h"

#include <cstdio>
#include <cstring>

namespace {

// Puts the player's touches into the two-device manager and shows what the manager reports back.
// The way forward runs from the network menu through the host list (or the relay address screen,
// which skips the lobby) to the team grid, and the stadium state ends it. The screens hold no
// agreement of their own: they look up the manager's current state again as they update or draw,
// copy names, sides and clubs out of it, and send choices in through SetTeamID, SetTeamIDInDB and
// SetConfirmed. A change of state, not a button, moves the lobby and the grid on. Entering the
// network menu ends the game, so the ways back to it need no clean-up of their own.
constexpr int kMainMenu = 0;
constexpr int kHostListMenu = CMPGroupListMenu::kId;
constexpr int kLobbyMenu = CMPPlayerListMenu::kId;
constexpr int kTeamMenu = CMPTeamSelectionMenu::kId;
constexpr int kStadiumMenu = 108;
constexpr unsigned kFrameColour = kMenuLineColour;
constexpr unsigned kRowBand = 0x30000000u;
constexpr unsigned kButtonColour = 0xC0203A78u;
constexpr unsigned kButtonLit = 0xE0C08A1Cu;

// The result may be null, which the screens treat as no two-device game running; it is fetched
// again at each use, not stored in a menu.
CMultiPlayerManager3* Manager() { return CMultiPlayerManager3::GetMultiPlayerManager3(); }

// Whether the other device has been heard since the link began.
bool PeerHeard(const CMultiPlayerManager3* mp) { return mp && mp->m_iPrvReceiveIndex >= 1; }

// The big frame of the host list and the lobby, with the header line and the row separators.
void DrawListFrame(CGraphics* g, int separators, int firstY, int step) {
    const int w = MenuWidth();
    CMenuFactory::DrawPanel(g, SX(8), SY(42), w - SX(16), SY(245));
    g->m_color = kFrameColour;
    g->DrawLine(SX(8), SY(70), w - SX(8), SY(70));
    // Lines are evenly spaced from firstY: the host list's 5, 97, 36 gives 97, 133, 169, 205 and
    // 241, four rows and the ticker strip under them, while the lobby's 3, 97, 26 gives its two
    // rows.
    for (int k = 0; k < separators; ++k)
        g->DrawLine(SX(42), SY(firstY + step * k), w - SX(42), SY(firstY + step * k));
    // The colour stays set on the graphics object, so it goes back to white for whatever is drawn
    // next.
    g->m_color = 0xFFFFFFFFu;
}

// A name in a clipped field of w layout units centred on cx: still and centred when it fits, else
// moving left one unit a frame and coming back in from the right (scroll holds the offset).
void DrawFieldName(CGraphics* g, CFont* font, const char* name, int cx, int cy, int w, int& scroll) {
    // The name must not be null, only empty; an empty one leaves the scroll offset as it was.
    if (!font || !name[0])
        return;
    // The font has to measure this string first, since GetStringWidth takes no text and reports
    // the last measurement.
    font->UpdateStringSize(name, false);
    const int width = font->GetStringWidth();
    const int left = cx - SX(w) / 2;
    g->SetClip(left, cy - SY(12), SX(w), SY(24));
    font->SetFontColor(0);
    // A name that fits again, for instance after another player took the row, also drops any old
    // offset.
    if (width <= SX(w)) {
        font->DrawString(g, name, cx, cy, 3);
        scroll = 0;
    } else {
        font->DrawString(g, name, left - scroll, cy - font->GetLineHeight() / 2, 0);
        // With a field 200 wide and a name 260 wide, the offset runs from 0 to 260, and the next
        // step sets it to -200. The name is then drawn at left + 200, the right edge, and travels
        // in from there.
        if (++scroll > width)
            scroll = -SX(w);
    }
    // Without this the clip would also cut off the rest of the screen.
    g->ResetClip();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Shared rules

void MPMenus::PrintableName(const char* in, char* out, size_t size) {
    // With no room even for the closing NUL, nothing may be written.
    if (size == 0)
        return;
    size_t n = 0;
    // One byte is kept back for the NUL, so a buffer of 4 turns "Marco" into "Mar". A null input
    // gives an empty name.
    for (; in && n + 1 < size && in[n]; ++n) {
        const unsigned char c = static_cast<unsigned char>(in[n]);
        out[n] = c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : '?';
    }
    out[n] = 0;
}

// Packs the joinable slots to the front of out and returns how many there are, never more than
// max. The order is that of the slot table, so a host's position can change when a slot before it
// empties.
int MPMenus::ListHosts(const CGameNetwork::SParentSlot* slots, int slotCount, SHostEntry* out, int max) {
    int count = 0;
    for (int i = 0; i < slotCount && count < max; ++i) {
        const CGameNetwork::SParentSlot& slot = slots[i];
        // A slot is passed over when its lifetime has run down to 0, when it already holds more
        // than one player, or when it says it is busy.
        if (slot.lifetime == 0 || slot.info.m_uPlayerCount > 1 || slot.info.m_uBusy != 0)
            continue;
        SHostEntry& entry = out[count++];
        // The table index is kept because StartConnect takes a slot, not a position in this packed
        // list.
        entry.slot = i;
        // The table's names are NUL-ended by the reader; copied within the field all the same.
        char name[NetWire::kNameSize];
        std::memcpy(name, slot.info.m_szName, sizeof name);
        name[sizeof name - 1] = 0;
        PrintableName(name, entry.name, sizeof entry.name);
        entry.players = static_cast<int>(slot.info.m_uPlayerCount);
    }
    return count;
}

void MPMenus::DrawButton(CGraphics* g, CFont* font, int textId, int cx, int cy, int w, int h, bool lit) {
    g->m_color = lit ? kButtonLit : kButtonColour;
    g->FillRect(cx - w / 2, cy - h / 2, w, h);
    g->m_color = kFrameColour;
    g->DrawRect(cx - w / 2, cy - h / 2, w, h);
    // White again before the label, so the frame's colour does not carry over to it or to later
    // drawing.
    g->m_color = 0xFFFFFFFFu;
    if (font) {
        font->SetFontColor(0);
        font->DrawString(g, textId, cx, cy, 3);
    }
}

// With the create row the first page starts at row -1: (-1 + 1) / 4 + 1 is page 1, and a first row
// of 3 gives 4 / 4 + 1, page 2.
int MPMenus::CurrentPage(int firstRow, bool createRow) { return (firstRow + (createRow ? 1 : 0)) / 4 + 1; }

// Rounds up to pages of four rows, the create row counted as one of them: 3 hosts fill one page (3
// / 4 + 1 = 1), a fourth opens the second (4 / 4 + 1 = 2). An empty list still has one page.
int MPMenus::PageCount(int hostCount, bool createRow) { return ((createRow ? 1 : 0) + hostCount - 1) / 4 + 1; }

// ---------------------------------------------------------------------------------------------
// Menu 51

CMPMenu::CMPMenu(CMenuFactory* factory) : CPagedMenu(factory) {}

void CMPMenu::OnEnter() {
    // The sprite is made only when the factory does not hold it yet, and before the base class
    // enters; OnExit lets it go in the opposite order.
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS6))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings6", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_SETTINGS6);
    CPagedMenu::OnEnter();
    m_nItemCount = 1;
    m_nTouchList = 0;
    m_bShowBack = true;
    m_bShowNext = false;
    // Nothing is chosen at first, and GoNext does nothing until item 0 has the focus.
    m_nFocus = -1;
    m_nTouchedMask = 0;
    // Entering the network menu always ends the two-device game.
    m_pHost->EndNetworkGame();
}

void CMPMenu::OnExit() {
    CPagedMenu::OnExit();
    m_pFactory->ReleaseMenuSprite(MENU_SPRITE_SETTINGS6);
}

// Item 0 alone leads on. With a network the manager is restarted before the list opens, because
// the list reads its hosts from it; without one the error menu is told why.
void CMPMenu::GoNext() {
    if (m_nFocus != 0)
        return;
    if (IsNetWorkEnable(0)) {
        m_pHost->RestartNetworkGame();
        m_pFactory->ChangeMenu(kHostListMenu, 0);
        return;
    }
    // The reason has to be in the mode word before the change, as the error menu takes it from
    // there on entering.
    m_pFactory->m_nMode = CMPErrorMenu::kTextNoNetwork;
    CGameNetwork::m_iNetworkMode = 1;
    m_pFactory->ChangeMenu(CMPErrorMenu::kId, 0);
}

void CMPMenu::GoBack() { m_pFactory->ChangeMenu(kMainMenu, 0); }

void CMPMenu::DrawItems(CGraphics* g) {
    int x = 0, y = 0;
    m_pFactory->GetReferencePoint(kId, 0, x, y);
    // A reference point of 0,0 is taken as none given, and the items then start at y 70.
    if (x == 0 && y == 0)
        y = 70;
    CPagedMenu::DrawItems(g, kItems, x, y);
}

// ---------------------------------------------------------------------------------------------
// Menu 45

CMPGroupListMenu::CMPGroupListMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowBack = true;
    m_bShowNext = false;
    m_nItemCount = 5;
}

void CMPGroupListMenu::OnEnter() {
    CMenu::OnEnter();
    m_nItemCount = 5;
    m_nFocus = -1;
    m_iFocusSlot = -1;
    m_iFrameCounter = 0;
    // Position -1 is the create row, so on the first page row 0 offers a new game and host 0
    // stands in row 1.
    m_iFirstRow = -1;
    m_iCurPage = m_iPageCount = 0;
    m_iHostCount = 0;
    for (int& s : m_iNameScroll)
        s = 0;
    // Each row plays its own animation of the shared sign sprite, shown where the row has no host.
    if (ASprite* sign = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02))
        for (int i = 0; i < kRows; ++i)
            sign->SetCurrentAnimation(i, i, true);
}

// Rebuilds the list from the manager's slot table, on each draw and once more before joining.
// Entries may move or vanish between two calls, so pointers into m_HostEntry hold only until the
// next one. A focus on a row without a host has no slot and is left alone.
void CMPGroupListMenu::RefreshHosts() {
    CMultiPlayerManager3* mp = Manager();
    m_iHostCount = mp ? MPMenus::ListHosts(mp->m_ParentInfo, CGameNetwork::kParentSlots, m_HostEntry, kMaxHosts) : 0;
    m_iCurPage = MPMenus::CurrentPage(m_iFirstRow, true);
    m_iPageCount = MPMenus::PageCount(m_iHostCount, true);
    // The focus follows its host, not its row: a host that moved keeps the focus, one that vanished
    // takes it away.
    if (m_iFocusSlot < 0)
        return;
    for (int i = 0; i < m_iHostCount; ++i)
        if (m_HostEntry[i].slot == m_iFocusSlot) {
            // The inverse of HostInRow: with the first row at 3, host 5 is in row 2; with it at
            // -1, host 0 is in row 1.
            const int row = i - m_iFirstRow;
            // A host that has slid onto another page loses the focus as well, so the player cannot
            // join one that is not on screen.
            m_nFocus = row >= 0 && row < kRows ? row : -1;
            if (m_nFocus < 0)
                m_iFocusSlot = -1;
            return;
        }
    m_iFocusSlot = -1;
    m_nFocus = -1;
}

// Null for the create row, for rows past the last host and for a row outside the page, so callers
// may pass a focus of -1. On the first page row 0 gives position -1 and hence null.
const MPMenus::SHostEntry* CMPGroupListMenu::HostInRow(int row) const {
    const int position = m_iFirstRow + row;
    return row >= 0 && row < kRows && position >= 0 && position < m_iHostCount ? &m_HostEntry[position] : nullptr;
}

void CMPGroupListMenu::OnItemPageUp() {
    // Moves to later hosts. From -1 the next first row is 3, which needs at least 4 hosts, the
    // same count at which PageCount reaches 2.
    if (m_iFirstRow + kRows < m_iHostCount)
        m_iFirstRow += kRows;
    // The rows now show other hosts, so the remembered slot no longer belongs to the focused row.
    m_iFocusSlot = -1;
    for (int& s : m_iNameScroll)
        s = 0;
}

void CMPGroupListMenu::OnItemPageDown() {
    // Moves back towards the create row: 3 - 4 = -1 is allowed, -1 - 4 = -5 is not.
    if (m_iFirstRow - kRows >= -1)
        m_iFirstRow -= kRows;
    m_iFocusSlot = -1;
    for (int& s : m_iNameScroll)
        s = 0;
}

void CMPGroupListMenu::UpdateTouchpad() {
    // The old focus is kept to notice a change. A tap on the row already focused changes nothing
    // there, so a running click effect counts as a touch too.
    const int focus = m_nFocus;
    CMenu::UpdateTouchpad();
    // A touched row names the host it showed, as drawn in the last frame.
    if (m_nFocus != focus || m_nClickEffect >= 0) {
        const MPMenus::SHostEntry* host = HostInRow(m_nFocus);
        m_iFocusSlot = host ? host->slot : -1;
    }
}

// A focused row with a host joins it; a focused row without one, whichever it is, starts a game
// here.
void CMPGroupListMenu::GoNext() {
    CMultiPlayerManager3* mp = Manager();
    const int row = m_nFocus;
    if (!mp || row < 0 || row >= kRows) {
        m_nPressedCommand = kCommandNone;
        return;
    }
    // The focus can arrive without a slot, for example after a page change; the row then supplies
    // it.
    if (m_iFocusSlot < 0 && HostInRow(row))
        m_iFocusSlot = HostInRow(row)->slot;
    if (m_iFocusSlot >= 0) {
        // The host is looked for again first: one that left since it was tapped joins nothing.
        const int slot = m_iFocusSlot;
        RefreshHosts();
        // RefreshHosts keeps the slot when the host is still on this page and sets it to -1
        // otherwise, so a difference means it has gone.
        if (m_iFocusSlot != slot) {
            m_nPressedCommand = kCommandNone;
            return;
        }
        // Zero means the attempt has begun. On another result the list stays up and the player can
        // choose again.
        if (mp->StartConnect(slot) == 0)
            m_pFactory->ChangeMenu(kLobbyMenu, 0);
        return;
    }
    if (mp->StartHost() == 0)
        m_pFactory->ChangeMenu(kLobbyMenu, 0);
}

void CMPGroupListMenu::GoBack() {
    // The mode word also carries error reasons and the relay screen's role, so nothing old may
    // remain in it.
    m_pFactory->m_nMode = -1;
    // The network menu ends the game as it is entered.
    if (CGameNetwork::m_iNetworkMode == 1)
        m_pFactory->ChangeMenu(CMPMenu::kId, 0);
}

void CMPGroupListMenu::DrawItems(CGraphics* g) {
    // The rows are drawn from a fresh list, and touches are then matched against these same
    // entries.
    RefreshHosts();
    const int w = MenuWidth();
    DrawListFrame(g, 5, 97, 36);
    CFont* font = m_pFonts[2];
    CFont* small = m_pFonts[1] ? m_pFonts[1] : font;
    if (font) {
        font->SetFontColor(0);
        font->DrawString(g, 2044, SX(36), SY(56), 6);
        char page[24];
        std::snprintf(page, sizeof page, "%d/%d", m_iCurPage, m_iPageCount);
        font->DrawString(g, page, w - SX(36), SY(56), 10);
    }
    // The page arrows: a triangle each where there is a page to go to.
    g->m_color = 0xFFFFFFFFu;
    if (m_iCurPage > 1)
        g->FillTriangle(w - SX(96), SY(56), w - SX(86), SY(49), w - SX(86), SY(63));
    if (m_iCurPage < m_iPageCount)
        g->FillTriangle(w - SX(20), SY(56), w - SX(30), SY(49), w - SX(30), SY(63));
    for (int row = 0; row < kRows; ++row) {
        const int cy = SY(97 + 36 * row + 18);
        const MPMenus::SHostEntry* host = HostInRow(row);
        // A row lights up for the focus or for its own bit in the touched mask, so a finger shows
        // at once.
        const bool lit = row == m_nFocus || (m_nTouchedMask & (1u << row));
        if (host) {
            DrawFieldName(g, font, host->name, w / 2 - SX(40), cy, kNameField, m_iNameScroll[row]);
            MPMenus::DrawButton(g, font, 1520, w - SX(100), cy, SX(100), SY(28), lit);
        } else {
            if (ASprite* sign = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02)) {
                g->m_color = 0xFFFFFFFFu;
                sign->PaintAndUpdateCurrentAnimation(g, row, w / 2 - SX(40) - 8, cy - 8, 0, 0, 0);
            }
            MPMenus::DrawButton(g, font, 209, w - SX(100), cy, SX(100), SY(28), lit);
        }
    }
    // The ticker under the rows: it comes in at the right edge and moves left two units a frame.
    if (small) {
        const char* ticker = StringInGame::GetText(1518);
        if (ticker && ticker[0]) {
            small->UpdateStringSize(ticker, false);
            const int span = small->GetStringWidth() + w - SX(84);
            // The remainder keeps the sign of the left side, so r runs from 0 down to just above
            // -span and starts over. With a text 300 wide and 400 of screen, span is 700: frame
            // 349 gives -698, frame 350 gives 0. By then the text has left the strip completely.
            // The test on span prevents a division by zero.
            const int r = span > 0 ? (-2 * m_iFrameCounter) % span : 0;
            g->SetClip(SX(44), SY(97 + 36 * 4) + 2, w - SX(88), SY(25));
            small->SetFontColor(0);
            small->DrawString(g, ticker, w - SX(42) + r, SY(97 + 36 * 4) + SY(4), 0);
            g->ResetClip();
        }
    }
    // Counted per draw, so the ticker's speed follows the frame rate.
    ++m_iFrameCounter;
}

void CMPGroupListMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "hosts=" + std::to_string(m_iHostCount) + "\npage=" + std::to_string(m_iCurPage) + "/" +
           std::to_string(m_iPageCount) + "\nfirst_row=" + std::to_string(m_iFirstRow) + "\n";
}

// ---------------------------------------------------------------------------------------------
// Menu 46

void CMPPlayerListMenu::OnEnter() {
    CMenu::OnEnter();
    m_nItemCount = 8;
    // No sound is owed yet; HandleKeyPress clears this when the first side is taken.
    m_bSideSoundDone = true;
    m_iDrawCount = 0;
    m_nFocus = -1;
    // Stays hidden until a side has been chosen, since there is nothing to confirm before that.
    m_bShowNext = false;
    m_bShowBack = true;
    m_iNameScroll[0] = m_iNameScroll[1] = 0;
    m_iFirstSide = -1;
    m_bWaitingState = false;
    // Side touches are silent but for the one sound of the first choice.
    m_nClickSound[9] = -1;
}

// The cast is valid only while the manager is in the side state, hence the test before it. Callers
// ask again each time and do not keep the pointer, and null means the lobby is not active.
CMPM3State_SelectSide* CMPPlayerListMenu::SideState() const {
    CMultiPlayerManager3* mp = Manager();
    return mp && mp->IsCurrentMPState(MPM3_SELECT_SIDE) ? static_cast<CMPM3State_SelectSide*>(mp->GetCurrentState())
                                                        : nullptr;
}

void CMPPlayerListMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    int lx = 0, ly = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(lx, ly, down, wasDown);
    if (!down)
        return;
    const TouchList list = m_pFactory->GetTouchList(kId, m_nTouchList);
    // Searched from the last region to the first, so a later one wins where two overlap, and the
    // first hit ends the search whatever its kind.
    for (int i = list.count - 1; i >= 0; --i) {
        const TouchRegion& r = list.regions[i];
        // The right and bottom edges are outside, so regions that touch share no point.
        if (!(r.x <= lx && lx < r.x + r.width && r.y <= ly && ly < r.y + r.height))
            continue;
        if (r.kind == 9) {
            // The touch only leaves an item number here; HandleKeyPress turns it into a side.
            m_nFocus = r.id - 1;
            OnItemMoveDown();
            // Set again after playing, and armed only by the first choice, so the sound is heard
            // once per visit however often the side changes.
            if (!m_bSideSoundDone) {
                m_pFactory->PlaySFX(kSideSound);
                m_bSideSoundDone = true;
            }
        }
        break;
    }
}

// The lobby's logic runs with its drawing. The touch is handled first, so a new side reaches the
// state before the records are read, and DrawItems then uses the copies made here.
void CMPPlayerListMenu::DrawBG(CGraphics* g) {
    HandleKeyPress();
    UpdatePlayerSideInfo();
    CMenu::DrawBG(g);
}

void CMPPlayerListMenu::HandleKeyPress() {
    CMPM3State_SelectSide* state = SideState();
    if (!state || m_nFocus < 0)
        return;
    // The item number depends on this device's id a: item a is side 0 and item a + 5 is side 1.
    // For id 1 those are items 1 and 6, while 0 and 5 belong to the other player and choose
    // nothing.
    const int a = state->GetAIDForAI();
    int side = -1;
    if (m_nFocus == a)
        side = 0;
    else if (m_nFocus == a + 5)
        side = 1;
    // The focus is used up whether or not it matched, so one touch is not applied again on the
    // next frame.
    m_nFocus = -1;
    if (side < 0)
        return;
    state->SetTeamID(side);
    // The first choice alone brings up the next button and arms the sound; later ones just change
    // the side.
    if (m_iFirstSide == -1) {
        m_iFirstSide = side;
        m_bSideSoundDone = false;
        m_bShowNext = true;
    }
}

// Copies both player records for drawing and watches the state: the side state fills the lobby,
// the team state opens the grid, and any other shows the waiting screen. On the host it also
// decides when the lobby is complete.
void CMPPlayerListMenu::UpdatePlayerSideInfo() {
    CMultiPlayerManager3* mp = Manager();
    if (!mp)
        return;
    CMPM3State_SelectSide* state = SideState();
    if (state) {
        m_bWaitingState = false;
        for (int aid = 0; aid < 2; ++aid) {
            const PlayerInfo& record = mp->m_PlayerInfo[aid];
            if (record.m_bValid) {
                MPMenus::PrintableName(record.m_szName, m_szPlayerName[aid], sizeof m_szPlayerName[aid]);
                // Shifts the side by one so that 0 can mean undecided: -1 becomes 0 (name in the
                // middle), 0 becomes 1 (left), 1 becomes 2 (right).
                m_iPlayerSide[aid] = record.m_iTeam < 0 ? 0 : (record.m_iTeam == 0 ? 1 : 2);
            } else {
                m_szPlayerName[aid][0] = 0;
                m_iPlayerSide[aid] = 0;
                // An empty place also loses its confirmation, or the next player to take it would
                // count as ready at once.
                state->m_bPlayerConfirmed[aid] = 0;
                mp->ResetPlayerInfo(aid);
            }
        }
        m_iOwnAID = state->GetAIDForAI();
        m_bPlayerConfirmed[0] = state->m_bPlayerConfirmed[0] != 0;
        m_bPlayerConfirmed[1] = state->m_bPlayerConfirmed[1] != 0;
    } else if (mp->IsCurrentMPState(MPM3_SELECT_TEAM)) {
        m_pFactory->ChangeMenu(kTeamMenu, 0);
        return;
    } else {
        for (int aid = 0; aid < 2; ++aid) {
            m_szPlayerName[aid][0] = 0;
            m_iPlayerSide[aid] = 0;
        }
        // Next is hidden along with the names, as GoNext has no side state to confirm to.
        m_bShowNext = false;
        m_bWaitingState = true;
    }
    if (!mp->m_bParent || !state)
        return;
    // The host confirms the lobby for everybody once every present player has: with two players
    // the state then moves both devices on.
    const PlayerInfo* records = mp->m_PlayerInfo;
    // With both players present both flags are needed. With only place 0 taken its own flag is
    // enough; with only place 1 taken that one's flag decides. With neither present the result is
    // false, so an empty lobby is never confirmed.
    const bool hostReady = records[0].m_bValid ? m_bPlayerConfirmed[0] : records[1].m_bValid != 0;
    if (hostReady && (!records[1].m_bValid || m_bPlayerConfirmed[1]))
        state->SetConfirmed(1);
}

// Confirms this device's side and does nothing until one is chosen. The button goes away at once,
// and the move to the team grid waits for the state to change.
void CMPPlayerListMenu::GoNext() {
    CMultiPlayerManager3* mp = Manager();
    CMPM3State_SelectSide* state = SideState();
    if (!mp || !state || state->m_iTeamID == -1)
        return;
    m_bShowNext = false;
    m_nPressedCommand = kCommandNone;
    // A joining device just reports itself ready; the checks below are for the host.
    if (!mp->m_bParent) {
        state->SetConfirmed(1);
        return;
    }
    const PlayerInfo* records = mp->m_PlayerInfo;
    // An empty place 0 counts as confirmed only when place 1 is empty too. A host alone that has
    // already confirmed sends nothing, while with two players the confirmation goes out again.
    const bool confirmed = records[0].m_bValid ? m_bPlayerConfirmed[0] : records[1].m_bValid == 0;
    // A host alone only repeats its confirmation when it has none yet.
    if (!confirmed || mp->m_iPlayerCount != 1)
        state->SetConfirmed(1);
}

// In mode 1 the game is restarted before the list opens, so the list finds a fresh manager to
// search with. In mode 3 the game ends and the network menu follows. In any other mode the lobby
// stays open.
void CMPPlayerListMenu::GoBack() {
    m_pFactory->m_nMode = -1;
    if (CGameNetwork::m_iNetworkMode == 1) {
        m_pHost->RestartNetworkGame();
        m_pFactory->ChangeMenu(kHostListMenu, 0);
    } else if (CGameNetwork::m_iNetworkMode == 3) {
        m_pHost->EndNetworkGame();
        m_pFactory->ChangeMenu(CMPMenu::kId, 0);
    }
}

void CMPPlayerListMenu::DrawItems(CGraphics* g) {
    if (m_bWaitingState) {
        m_nMessageTextId = 1514;
        DrawWaiting(g, true);
        return;
    }
    const int w = MenuWidth();
    DrawListFrame(g, 3, 97, 26);
    CFont* font = m_pFonts[2];
    if (font) {
        font->SetFontColor(0);
        font->DrawString(g, 2043, SX(36), SY(56), 6);
    }
    for (int aid = 0; aid < 2; ++aid) {
        const int top = SY(97 + 26 * aid);
        const int cy = SY(97 + 26 * aid + 13);
        g->m_color = kRowBand;
        g->FillRect(SX(42), top + 1, w - SX(84), SY(26) - 1);
        // This device's row is framed in gold.
        if (aid == m_iOwnAID) {
            g->m_color = 0xFFECB42Cu;
            g->DrawRect(SX(42), top + 1, w - SX(84), SY(26) - 2);
        }
        const int side = m_iPlayerSide[aid];
        // The name stands where its player does: 120 units left of the middle for side 1, the same
        // to the right for side 2, and in the middle while undecided.
        const int cx = w / 2 + (side == 1 ? -SX(120) : side == 2 ? SX(120) : 0);
        if (m_szPlayerName[aid][0])
            DrawFieldName(g, font, m_szPlayerName[aid], cx, cy, kNameField, m_iNameScroll[aid]);
        if (m_bPlayerConfirmed[aid] && font) {
            font->SetFontColor(4);
            // Placed 12 units past the right end of the name field, so it moves with the name and
            // is not cut by the field's clip.
            font->DrawString(g, 238, cx + SX(kNameField / 2) + SX(12), cy, 3);
        }
        // The arrows at both ends: lit at the end of the chosen side.
        g->m_color = side == 1 ? 0xFFECB42Cu : 0xA0FFFFFFu;
        g->FillTriangle(SX(48), cy, SX(62), cy - SY(8), SX(62), cy + SY(8));
        g->m_color = side == 2 ? 0xFFECB42Cu : 0xA0FFFFFFu;
        g->FillTriangle(w - SX(48), cy, w - SX(62), cy - SY(8), w - SX(62), cy + SY(8));
    }
    g->m_color = 0xFFFFFFFFu;
    if (font) {
        font->SetFontColor(0);
        if (const char* help = StringInGame::GetText(1519)) {
            font->InitPage(help, w - SX(84));
            font->DrawPage(g, help, SX(57), SY(185), 0, 14);
        }
    }
    ++m_iDrawCount;
}

void CMPPlayerListMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    for (int aid = 0; aid < 2; ++aid)
        out += "player" + std::to_string(aid) + "=" + m_szPlayerName[aid] +
               " side=" + std::to_string(m_iPlayerSide[aid]) +
               " confirmed=" + std::to_string(m_bPlayerConfirmed[aid] ? 1 : 0) + "\n";
    out += std::string("waiting=") + (m_bWaitingState ? "1" : "0") + "\n";
}

// ---------------------------------------------------------------------------------------------
// Menu 48

CMPTeamSelectionMenu::CMPTeamSelectionMenu(CMenuFactory* factory) : CTeamSelectionMenu(factory) { m_bShowBack = false; }

void CMPTeamSelectionMenu::OnEnter() {
    m_iTeamID[0] = m_iTeamID[1] = -1;
    // Must be cleared before MayChoose is asked below, which refuses everything while the lock is
    // on.
    m_bLocked = false;
    m_bLeft = false;
    CTeamSelectionMenu::OnEnter();
    // The opponent's panel shows team 2 until a choice arrives.
    m_pFactory->m_teamInfo[1] = {0, 1, 2};
    m_bShowBack = true;
    m_bShowNext = true;
    CMultiPlayerManager3* mp = Manager();
    // Both buttons stay hidden until this device has a choice to make; Update sets them again on
    // later frames.
    if (!mp || !MayChoose()) {
        m_bShowBack = m_bShowNext = false;
    }
    // Opened with no two-device game (by id): nothing to choose for, only the way back.
    if (!mp)
        m_bShowBack = true;
    m_iSelectState = EditedSide();
}

// The one gate for input on this screen: moves, touches, confirming and leaving all ask it. It
// needs a peer that has been heard, the team state and no confirmation already given here.
bool CMPTeamSelectionMenu::MayChoose() const {
    CMultiPlayerManager3* mp = Manager();
    if (!PeerHeard(mp) || !mp->IsCurrentMPState(MPM3_SELECT_TEAM) || m_bLocked)
        return false;
    auto* state = static_cast<CMPM3State_SelectTeam*>(mp->GetCurrentState());
    // A host that picks both clubs goes on until the away side, 1, is confirmed.
    if (state->ParentControlsBothSides())
        return !state->m_bTeamConfirmed[1];
    // Otherwise only the side's leader chooses, and only once; on the host the recorded
    // confirmation of its side also closes the choice. The mask keeps the index at 0 or 1 whatever
    // the team id is.
    return state->IsTeamLeader() && !state->m_iConfirmed &&
           !(state->IsParent() && state->m_bTeamConfirmed[state->GetTeamID() & 1]);
}

int CMPTeamSelectionMenu::EditedSide() const {
    CMultiPlayerManager3* mp = Manager();
    if (!mp || !mp->IsCurrentMPState(MPM3_SELECT_TEAM))
        return 0;
    auto* state = static_cast<CMPM3State_SelectTeam*>(mp->GetCurrentState());
    // Home first, then away: the home side's confirmation switches the editing over.
    if (state->ParentControlsBothSides())
        return state->m_bTeamConfirmed[0] ? 1 : 0;
    // A team id other than 1, including one not set yet, edits the home side.
    return state->GetTeamID() == 1 ? 1 : 0;
}

void CMPTeamSelectionMenu::FollowCursor() {
    CMultiPlayerManager3* mp = Manager();
    if (!MayChoose())
        return;
    auto* state = static_cast<CMPM3State_SelectTeam*>(mp->GetCurrentState());
    const int team = m_pFactory->m_teamInfo[2].team;
    // The cursor can stand on no club (a negative value); only a valid club number is passed to
    // the state.
    if (team >= 0 && team <= PreMatchWire::kClubMax)
        state->SetTeamIDInDB(team);
}

// Brings the state's clubs into the two side panels, teamInfo[0] and [1]. The cursor's own record,
// teamInfo[2], is only read.
void CMPTeamSelectionMenu::MirrorState() {
    CMultiPlayerManager3* mp = Manager();
    if (!mp || !mp->IsCurrentMPState(MPM3_SELECT_TEAM))
        return;
    auto* state = static_cast<CMPM3State_SelectTeam*>(mp->GetCurrentState());
    const int edited = MayChoose() ? EditedSide() : -1;
    for (int side = 0; side < 2; ++side) {
        int id = state->m_iTeamIDInDBs[side];
        // The joining leader's own choice shows at once, before the host's echo.
        if (side == edited)
            id = m_pFactory->m_teamInfo[2].team;
        m_iTeamID[side] = id;
        // The edited side's panel record is left alone, as the state may still hold an older club
        // than the cursor.
        if (side != edited)
            m_pFactory->m_teamInfo[side].team = id;
    }
    // 3 stands for neither side being edited, as when waiting for the other player.
    m_iSelectState = edited < 0 ? 3 : edited;
}

// Takes both clubs from the manager's match set-up, not from this screen's cursor or panels. The
// caller has already made sure there is a manager.
void CMPTeamSelectionMenu::EnterStadium() {
    CMultiPlayerManager3* mp = Manager();
    const NewMatchInfo& setUp = mp->GetMatchSetUp();
    const int home = setUp.teamId[0], away = setUp.teamId[1];
    // Set before leaving, so that an Update still running in the stadium state does not start the
    // match set-up twice.
    m_bLeft = true;
    StartWithTeams(home, away, false);
}

// Follows the manager frame by frame: the stadium state leaves the screen once, the team state
// mirrors the clubs and takes input, and any other state just waits. Without a manager the plain
// menu update runs, so the back button works.
void CMPTeamSelectionMenu::Update() {
    CMultiPlayerManager3* mp = Manager();
    if (!mp) {
        CMenu::Update();
        return;
    }
    if (mp->IsCurrentMPState(MPM3_SELECT_STADIUM)) {
        if (!m_bLeft)
            EnterStadium();
        return;
    }
    MirrorState();
    if (!mp->IsCurrentMPState(MPM3_SELECT_TEAM))
        return;
    const bool choose = MayChoose();
    m_bShowNext = choose;
    m_bShowBack = choose;
    // A click effect under way is still carried to its end after the choice has closed.
    if (choose || m_nClickEffect >= 0)
        CMenu::Update();
    // After the menu update, so a move made in this frame is passed on in the same frame. It asks
    // MayChoose again, because the update may just have confirmed.
    FollowCursor();
}

// This and the five moves after it pass only while MayChoose holds; otherwise the cursor would
// wander off the club already confirmed.
void CMPTeamSelectionMenu::OnItemMoveUp() {
    if (MayChoose())
        CTeamSelectionMenu::OnItemMoveUp();
}

void CMPTeamSelectionMenu::OnItemMoveDown() {
    if (MayChoose())
        CTeamSelectionMenu::OnItemMoveDown();
}

void CMPTeamSelectionMenu::OnItemMoveLeft() {
    if (MayChoose())
        CTeamSelectionMenu::OnItemMoveLeft();
}

void CMPTeamSelectionMenu::OnItemMoveRight() {
    if (MayChoose())
        CTeamSelectionMenu::OnItemMoveRight();
}

void CMPTeamSelectionMenu::OnItemPageUp() {
    if (MayChoose())
        CTeamSelectionMenu::OnItemPageUp();
}

void CMPTeamSelectionMenu::OnItemPageDown() {
    if (MayChoose())
        CTeamSelectionMenu::OnItemPageDown();
}

bool CMPTeamSelectionMenu::TakeKeyStep(unsigned step) {
    if (MayChoose())
        return CTeamSelectionMenu::TakeKeyStep(step);
    // The four direction steps are reported as taken although nothing moves, so they are not
    // handled elsewhere; other steps are still refused.
    return step == kStepUp || step == kStepDown || step == kStepLeft || step == kStepRight;
}

void CMPTeamSelectionMenu::UpdateTouchpad() {
    // With a game running but no choice open, touches are dropped altogether.
    if (MayChoose())
        CTeamSelectionMenu::UpdateTouchpad();
    else if (!Manager())
        CMenu::UpdateTouchpad(); // the back button alone
}

void CMPTeamSelectionMenu::GoNext() {
    CMultiPlayerManager3* mp = Manager();
    m_nPressedCommand = kCommandNone;
    if (!MayChoose() || m_pFactory->m_teamInfo[2].team < 0)
        return;
    auto* state = static_cast<CMPM3State_SelectTeam*>(mp->GetCurrentState());
    // The cursor's club is sent before the confirmation, so what is confirmed is the club on
    // screen.
    FollowCursor();
    // Read before SetConfirmed, which may change the very flag it tests.
    const bool homeFirst = state->ParentControlsBothSides() && !state->m_bTeamConfirmed[0];
    state->SetConfirmed(1);
    m_pFactory->PlaySFX(374);
    if (homeFirst) {
        // The host that chooses both sides goes on to the away side from the home side's place.
        m_pFactory->m_teamInfo[0] = m_pFactory->m_teamInfo[2];
        CTeamMatrix* grid = CTeamMatrix::GetInstance();
        CMenuFactory::STeamInfoRecord& cur = m_pFactory->m_teamInfo[2];
        const int cols = grid ? grid->GetColCount() : 2;
        // The away cursor starts in the other column: from column 0 to 1, from a later one back to
        // 0. A grid with a single column stays at 0, and without a grid two columns are assumed.
        cur.index = cur.index == 0 && cols > 1 ? 1 : 0;
        if (grid)
            grid->SetCurCol(cur.index);
        InitTeamInformation();
        m_iSelectState = 1;
        return;
    }
    // From here MayChoose answers no, so the choice cannot be changed while the other player
    // decides.
    m_bLocked = true;
    m_bShowNext = m_bShowBack = false;
}

// During a game the way back closes along with the choice; without a manager it stays open. The
// network menu ends the game on entering.
void CMPTeamSelectionMenu::GoBack() {
    if (Manager() && !MayChoose())
        return;
    m_pFactory->ChangeMenu(CMPMenu::kId, 0);
}

void CMPTeamSelectionMenu::DrawItems(CGraphics* g) {
    CMultiPlayerManager3* mp = Manager();
    if (!mp) {
        // No two-device game: the notice that there is no other device, without the waiting sign.
        m_nMessageTextId = 2059;
        DrawWaiting(g, false);
        return;
    }
    // The grid appears only when the peer has been heard and the team state is on; until both
    // hold, the waiting screen covers it.
    if (!PeerHeard(mp) || !mp->IsCurrentMPState(MPM3_SELECT_TEAM)) {
        m_nMessageTextId = 1514;
        DrawWaiting(g, true);
        return;
    }
    CTeamSelectionMenu::DrawItems(g);
}

void CMPTeamSelectionMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "teams=" + std::to_string(m_iTeamID[0]) + "," + std::to_string(m_iTeamID[1]) +
           "\nchooses=" + (MayChoose() ? std::string("1") : std::string("0")) +
           "\nedits=" + std::to_string(EditedSide()) + "\n";
}

// ---------------------------------------------------------------------------------------------
// Menu 57

CMPIPAddrMenu::CMPIPAddrMenu(CMenuFactory* factory) : CMenu(factory) {}

CMPIPAddrMenu::~CMPIPAddrMenu() = default;

// Accepts digits only, so a sign or a blank gives -1, as do null and empty text. Leading zeros
// pass: "080" gives 80.
int CMPIPAddrMenu::ParsePort(const char* text) {
    if (!text || !*text)
        return -1;
    int port = 0;
    for (const char* c = text; *c; ++c) {
        // A sixth character is refused before it is added, so the sum stays at 99999 or below and
        // cannot overflow.
        if (*c < '0' || *c > '9' || c - text >= 5)
            return -1;
        port = port * 10 + (*c - '0');
    }
    // Five digits can still be too large: "65536" is read in full and then refused, as is "0".
    return port >= 1 && port <= 65535 ? port : -1;
}

void CMPIPAddrMenu::OnEnter() {
    CMenu::OnEnter();
    m_bShowBack = m_bShowNext = true;
    m_nFocus = -1;
    m_nItemCount = 2;
    m_iFrameCounter = 0;
    // The edit mode flag is static and shared by the controls, so a value left by another screen
    // is cleared first.
    CCustomControl::s_bIsEditMode = false;
    // The boxes live from here to OnExit, so code that may run outside a visit tests them for
    // null.
    m_pAddressBox = std::make_unique<CCustomEditBox>(SX(95), SY(80), SX(290), SY(40));
    m_pPortBox = std::make_unique<CCustomEditBox>(SX(95), SY(130), SX(290), SY(40));
    // "255.255.255.255" is longer than a name: the address field takes 15 characters.
    m_pAddressBox->SetTextLengthMax(15);
    m_pAddressBox->SetTypedMax(15);
    m_pPortBox->SetTextLengthMax(5);
    m_pPortBox->SetTypedMax(5);
    m_pAddressBox->OnEnter();
    m_pPortBox->OnEnter();
    m_pAddressBox->SetValue(kDefaultAddress);
    m_pPortBox->SetValue(kDefaultPort);
}

void CMPIPAddrMenu::OnExit() {
    // Before the boxes go, because it still has to switch off the active one.
    CloseKeyboard();
    m_pAddressBox.reset();
    m_pPortBox.reset();
}

// Null when neither field has the focus. The menu keeps ownership, so the pointer must not outlive
// the visit.
CCustomEditBox* CMPIPAddrMenu::FocusedBox() const {
    return m_nFocus == 0 ? m_pAddressBox.get() : m_nFocus == 1 ? m_pPortBox.get() : nullptr;
}

// Tolerates missing boxes and a keyboard that is already closed. Text typed but not yet taken over
// is not stored; GoNext does that before calling this.
void CMPIPAddrMenu::CloseKeyboard() {
    for (CCustomEditBox* box : {m_pAddressBox.get(), m_pPortBox.get()})
        if (box && box->IsActive()) {
            box->SetActive(false);
            box->Reset();
        }
    CCustomControl::s_bIsEditMode = false;
}

void CMPIPAddrMenu::UpdateTouchpad() {
    // The focused field is offered the touch first, and the menu's own regions see it only if the
    // field did not take it.
    if (!TouchEditBox(FocusedBox()))
        CMenu::UpdateTouchpad();
}

void CMPIPAddrMenu::OnItemMoveDown() {
    // The focus must not move while the keyboard is open, since GoNext writes the typed text into
    // the focused field.
    if (CCustomControl::s_bIsEditMode)
        return;
    CMenu::OnItemMoveDown();
    if (CCustomEditBox* box = FocusedBox())
        box->SetActive(true);
}

// Puts text straight into the focused field, closing the keyboard if it is open. The text is not
// checked here, as GoNext tests address and port before use. False means no field had the focus or
// no text was given.
bool CMPIPAddrMenu::TypeText(const char* text) {
    CCustomEditBox* box = FocusedBox();
    if (!box || !text)
        return false;
    CloseKeyboard();
    box->SetValue(text);
    return true;
}

// Has two meanings: with the keyboard open it accepts the typed text and stays, otherwise it
// checks both fields and starts the relay link.
void CMPIPAddrMenu::GoNext() {
    if (CCustomControl::s_bIsEditMode) {
        // OK on the keyboard: the typed text becomes the field's.
        CCustomEditBox* box = FocusedBox();
        if (box && CCustomControl::isupdate_newname)
            box->SetValue(CCustomControl::newInputName);
        // Cleared even if no field took the text, so old input is not written into the next field
        // opened.
        CCustomControl::isupdate_newname = false;
        CloseKeyboard();
        return;
    }
    if (!m_bShowNext || !m_pAddressBox || !m_pPortBox)
        return;
    const char* address = m_pAddressBox->GetValue();
    const int port = ParsePort(m_pPortBox->GetValue());
    // Nothing is opened for an address or port that cannot be one.
    if (!CGameNetwork::IsIPv4Literal(address) || port < 0) {
        appDebugLog("Multiplayer", "the relay address is no IPv4 address or the port is not 1-65535; nothing started");
        m_pFactory->PlaySFX(372);
        return;
    }
    // Hiding the buttons also closes GoNext and GoBack, which test these flags, until the result
    // of the start is known.
    m_bShowNext = m_bShowBack = false;
    m_nFocus = -1;
    m_pHost->RestartNetworkGame();
    // Fetched after the restart, so the link is started on the manager that now exists.
    CMultiPlayerManager3* mp = Manager();
    // The mode word chooses the role. A missing manager or another mode leaves this at 0, which
    // counts as failure; here nonzero means started, the reverse of StartConnect and StartHost.
    int started = 0;
    if (mp) {
        if (m_pFactory->m_nMode == kServe)
            started = mp->StartServer(address, port);
        else if (m_pFactory->m_nMode == kJoin)
            started = mp->StartClient(address, port);
    }
    if (started) {
        m_pFactory->ChangeMenu(kTeamMenu, 0);
        return;
    }
    // The player may correct the address or leave.
    appDebugLog("Multiplayer", "the relay link could not be started");
    m_bShowNext = m_bShowBack = true;
}

// With the keyboard open the first press only closes it and drops the typed text; the next one
// leaves.
void CMPIPAddrMenu::GoBack() {
    if (CCustomControl::s_bIsEditMode) {
        CloseKeyboard();
        return;
    }
    if (m_bShowBack)
        m_pFactory->ChangeMenu(CMPMenu::kId, 0);
}

void CMPIPAddrMenu::DrawItems(CGraphics* g) {
    CCustomEditBox* active = FocusedBox();
    // While typing, the active field draws the whole screen and the two boxes below are skipped.
    if (CCustomControl::s_bIsEditMode && active && active->IsActive()) {
        active->DrawItems(g, m_pFonts[2], m_pFonts[1], KeyboardSprite(m_pFactory));
        return;
    }
    const int cx = MenuWidth() / 2;
    if (CFont* f = m_pFonts[2]) {
        // White: the menu's own dark background is under it.
        f->SetFontColor(0);
        f->DrawString(g, kServerAddressPromptText, cx, SY(50), 3);
    }
    CCustomEditBox* boxes[2] = {m_pAddressBox.get(), m_pPortBox.get()};
    for (int i = 0; i < 2; ++i) {
        const int c = m_iFrameCounter % 32;
        // A green pulse over 32 frames: c = 0 gives 3 * 16 + 128 = 176, c = 16 gives 128, and c =
        // 31 is back at 173. The shift moves it into the green byte, and only the focused field's
        // colour takes it in.
        const unsigned pulse = static_cast<unsigned>(3 * (c > 16 ? c - 16 : 16 - c) + 128) << 8;
        CMenuFactory::FillRoundRect(g, SX(95), SY(80 + 80 * i), SX(290), SY(40),
                                    m_nFocus == i ? 0xA0000000u | pulse : 0xA0000000u);
        if (CFont* f = m_pFonts[2]; f && boxes[i]) {
            f->SetFontColor(0);
            f->DrawString(g, boxes[i]->GetText(), cx, SY(100 + 80 * i), 3);
        }
    }
    ++m_iFrameCounter;
}

void CMPIPAddrMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    // The fields exist only during a visit, so each is tested before its value is read.
    out += std::string("address=") + (m_pAddressBox ? m_pAddressBox->GetValue() : "") +
           "\nport=" + (m_pPortBox ? m_pPortBox->GetValue() : "") +
           "\nkeyboard=" + (CCustomControl::s_bIsEditMode ? "1" : "0") + "\n";
}

// ---------------------------------------------------------------------------------------------

void RegisterNetworkMenus() {
    // Ties each id to the maker of its class, which is how a bare number given to ChangeMenu can
    // open one of these screens. A new network menu needs its line here.
    MenuMakers::Set(CMPMenu::kId, MakeMenu<CMPMenu>);
    MenuMakers::Set(CMPGroupListMenu::kId, MakeMenu<CMPGroupListMenu>);
    MenuMakers::Set(CMPPlayerListMenu::kId, MakeMenu<CMPPlayerListMenu>);
    MenuMakers::Set(CMPTeamSelectionMenu::kId, MakeMenu<CMPTeamSelectionMenu>);
    MenuMakers::Set(CMPIPAddrMenu::kId, MakeMenu<CMPIPAddrMenu>);
}
