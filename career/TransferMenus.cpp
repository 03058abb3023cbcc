// The club career's transfer screens: the list window and its steps, the pop-ups of buying and
// releasing, the paged queue and results, and the way on after the results.
#include "career/TransferMenus.h"

#include "career/CareerRulers.h"
#include "career/MasterLeague.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/SquadOperations.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/NewMatchInfo.h"
#include "match/TeamManager.h"
#include "menus/ComposeMainMenu.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Runs the club career's transfer lists on one shared base menu. The base holds a copied list of
// players, a cursor window over it, the player card, the money figures and the pop-up state; the
// release and buying screens supply the list and the two steps CheckChoice and ConfirmChoice,
// which its GoNext calls on successive presses. The queue and results screens share one paged
// class that replaces this with plain movement and a way onward. Whenever the list or the
// selection changes, ShowSelected has to follow so that the card matches the row.
constexpr int kTransferHubMenu = 81;
constexpr int kTransferClubChoiceMenu = 16;
constexpr int kTransferKitMenu = 2;
constexpr int kTransferListSound = 373;
// The pop-up state is one number: 0 for none, 1 for the confirming question, and anything larger
// for a message, where the number is itself the text id that DrawPopup shows. A refusal code can
// therefore be passed straight to OpenPopup.
constexpr int kQuestion = 1;
constexpr uint32_t kTransferRule = 0xFF533D85u;

int ValueOf(const SPlayerExDatabase& p) { return static_cast<int>(p.MarketValue()); }

} // namespace

// ---------------------------------------------------------------------------------------------------
// Rules

namespace TransferRules {

// Moves the selection one row down and tells whether it moved, which Scroll uses to decide on the
// sound. The cursor counts within the window, so the selected row is first + cursor. Were kRows
// 11, with 20 players, first 0 and cursor 10, the cursor would stay at 10 and first become 1,
// selecting row 11.
bool Down(Window& w, int n) {
    if (n <= 0)
        return false;
    ++w.cursor;
    // Past the last player the cursor is put back on it, also when the list is shorter than the
    // window.
    if (w.first + w.cursor >= n) {
        w.cursor = n - 1 - w.first;
        return false;
    }
    if (w.cursor < kRows)
        return true;
    w.cursor = kRows - 1;
    if (w.first < n - kRows) {
        ++w.first;
        return true;
    }
    w.first = std::max(0, n - kRows);
    return false;
}

// The mirror of Down: the cursor climbs to the top of the window first, and only then does the
// window itself move. At the very first row nothing changes and the result is false.
bool Up(Window& w, int n) {
    if (n <= 0)
        return false;
    if (--w.cursor >= 0)
        return true;
    w.cursor = 0;
    if (w.first > 0) {
        --w.first;
        return true;
    }
    return false;
}

// Brings the window back into the list after one player has gone; n is the count after the
// removal. The window moves up by one row at most, so it suits single removals only. Were kRows
// 11, with first 9 and cursor 10 on the last of 20 players, n = 19 would make first 8 and select
// row 18, the new last one.
void AfterRemoval(Window& w, int n) {
    if (w.first > 0 && (w.first + w.cursor > n - 1 || w.first >= n - kRows))
        --w.first;
    // With the window already at the top only the cursor can give way; an empty list leaves it at
    // 0, and SelectedIndex answers -1 for that case.
    if (w.first == 0 && w.cursor > n - 1)
        w.cursor = std::max(0, n - 1);
    w.first = std::max(0, w.first);
}

// For an empty list n - 1 is -1, so a cursor of -1 stays there instead of moving to a row that
// does not exist.
int PagedDown(int cursor, int n) { return std::min(cursor + 1, n - 1); }

int PagedUp(int cursor, int n) { return n <= 0 ? -1 : std::max(cursor - 1, 0); }

// The integer division rounds down to the start of the page: were kRows 11, cursor 13 would give
// 11. A cursor of -1 counts as the first page.
int PageFirst(int cursor) { return cursor < 0 ? 0 : cursor / kRows * kRows; }

// Lists each roster slot exactly once, in the saved order first and then the slots that order
// leaves out. Entries out of range and repeats are skipped, and a null order gives plain roster
// order. With a roster of 4, the order 2, 0, 2, 9 gives 2, 0, 1, 3. The caller can therefore index
// the roster with the result without further checks.
std::vector<int> ReleaseOrder(const int32_t* order, int entries, int rosterSize) {
    std::vector<int> slots;
    std::vector<bool> taken(static_cast<size_t>(std::max(rosterSize, 0)), false);
    for (int i = 0; order && i < entries; ++i) {
        const int s = order[i];
        if (s >= 0 && s < rosterSize && !taken[static_cast<size_t>(s)]) {
            taken[static_cast<size_t>(s)] = true;
            slots.push_back(s);
        }
    }
    for (int s = 0; s < rosterSize; ++s)
        if (!taken[static_cast<size_t>(s)])
            slots.push_back(s);
    return slots;
}

} // namespace TransferRules

// ---------------------------------------------------------------------------------------------------
// Base

CMLTransferBaseMenu::CMLTransferBaseMenu(CMenuFactory* factory) : CMenu(factory) {}

int CMLTransferBaseMenu::SelectedIndex() const {
    if (m_list.empty())
        return -1;
    return std::min(m_window.first + m_window.cursor, Rows() - 1);
}

void CMLTransferBaseMenu::ReadMoney() {
    CMasterLeague* career = GetMasterLeague();
    m_money = career ? career->GetMoney() : 0;
    m_committed = career ? career->GetUsedMoney() : 0;
    m_left = career ? career->GetLeftMoney() : 0;
}

// Restarts the name scroll and hands the card a pointer into m_list, or null when no row is
// selected. Refilling or erasing from the list can invalidate that pointer, so call this after
// each such change.
void CMLTransferBaseMenu::ShowSelected() {
    const int i = SelectedIndex();
    m_card.ResetScrolls();
    m_nameScroll = 0;
    m_card.SetPlayer(i >= 0 && i < Rows() ? &m_list[static_cast<size_t>(i)] : nullptr);
}

// Copies the player records into the list. Ids without a record are skipped, so the list may be
// shorter than ids and its rows need not line up with them.
void CMLTransferBaseMenu::FillList(const std::vector<uint16_t>& ids) {
    m_list.clear();
    for (uint16_t id : ids)
        if (const SPlayerExDatabase* p = CDataBase::GetPlayer(static_cast<short>(id)))
            m_list.push_back(*p);
}

void CMLTransferBaseMenu::Update() {
    CMenu::Update();
    m_card.Step();
    m_cheat.Step();
}

void CMLTransferBaseMenu::OnItemMoveLeft() { m_card.PageLeft(); }

void CMLTransferBaseMenu::OnItemMoveRight() { m_card.PageRight(); }

void CMLTransferBaseMenu::UseTouchList(int list) {
    m_nTouchList = list;
    // The list's two bands arm the drags here; the pop-ups' buttons act through the menu's touch.
    m_nSelfTestedRegions = list == kBandsList ? (1u << kListBand) | (1u << kCardBand) : 0;
}

// Focus starts on neither button, and the menu's own Back and Next are hidden because the pop-up
// draws its own buttons. ClosePopup restores all of this and the touch bands together.
void CMLTransferBaseMenu::OpenPopup(int popup) {
    m_popup = popup;
    m_nFocus = -1;
    m_nNextLabel = 0;
    m_bShowBack = m_bShowNext = false;
    UseTouchList(popup == kQuestion ? kQuestionList : kMessageList);
}

void CMLTransferBaseMenu::ClosePopup() {
    m_popup = 0;
    m_nFocus = -1;
    m_nNextLabel = 1;
    m_bShowBack = m_bShowNext = true;
    UseTouchList(kBandsList);
}

// Lets an open pop-up use up the Next command; true means GoNext must do nothing more. With button
// 1 focused the press counts as Back, and a message is closed. A question with any other focus
// returns false, which lets GoNext carry out the choice.
bool CMLTransferBaseMenu::PopupTakesNext() {
    if (m_popup && m_nFocus == 1) {
        GoBack();
        return true;
    }
    if (m_popup > kQuestion) {
        ClosePopup();
        m_nPressedCommand = kCommandNone;
        return true;
    }
    return false;
}

// Returns true for any open pop-up, even a message it leaves open, so that the screens' GoBack
// does not leave the menu underneath it.
bool CMLTransferBaseMenu::PopupTakesBack() {
    if (m_popup == 0)
        return false;
    // A message waits for its OK; the question is cancelled.
    if (m_popup == kQuestion) {
        ClosePopup();
        m_nPressedCommand = kCommandNone;
    }
    return true;
}

// Handles both presses of a transfer. The first, with no pop-up open, only checks the selected
// player and opens the question or the refusal; the second, with the question open, carries the
// choice out through ConfirmChoice. The pop-up is asked first, since a Next meant for it must not
// reach the list.
void CMLTransferBaseMenu::GoNext() {
    CMasterLeague* career = GetMasterLeague();
    const int i = SelectedIndex();
    if (PopupTakesNext() || !career || i < 0)
        return;
    const uint16_t id = m_list[static_cast<size_t>(i)].Id();
    if (m_popup != kQuestion) {
        const int refusal = CheckChoice(*career, id);
        OpenPopup(refusal == CMasterLeague::kTransferAllowed ? kQuestion : refusal);
        return;
    }
    // The choice can still be refused here, after the question; the message then takes the
    // question's place and the list stays as it is.
    const int refusal = ConfirmChoice(*career, id, i);
    if (refusal != CMasterLeague::kTransferAllowed) {
        OpenPopup(refusal);
        return;
    }
    // From here the list may have changed: the money is read again, the window is fitted to the
    // new row count, and only then is the card given its player, because SelectedIndex depends on
    // both list and window.
    ReadMoney();
    TransferRules::AfterRemoval(m_window, Rows());
    ShowSelected();
    ClosePopup();
    m_nPressedCommand = 0;
}

// Puts the window, pop-up, card and drags back to their starting state. It does not touch the
// list, so the screens fill it and call ShowSelected afterwards.
void CMLTransferBaseMenu::ResetScrollingScreen() {
    m_popup = 0;
    m_window = {};
    CPlayerCard::LoadParts(m_pFactory);
    m_card.Reset();
    m_cheat.Enter();
    m_listDrag = m_cardDrag = false;
    m_bShowBack = m_bShowNext = true;
    m_nNextLabel = 1;
    m_nItemCount = 2; // the pop-ups' two buttons
    m_nFocus = -1;
    UseTouchList(kBandsList);
}

void CMLTransferBaseMenu::Scroll(bool down) {
    // With a pop-up open the two buttons take the focus in turn.
    if (m_popup) {
        // From the unfocused -1 the first move goes to button 0, then the focus alternates between
        // 1 and 0, whichever direction was pressed.
        m_nFocus = m_nFocus == 0 ? 1 : 0;
        return;
    }
    if (down ? TransferRules::Down(m_window, Rows()) : TransferRules::Up(m_window, Rows()))
        m_pFactory->PlaySFX(kTransferListSound);
    ShowSelected();
}

// Turns drags into list steps and card slides. The first frame on a band only arms a drag and
// stores its starting point; later frames compare against that point. The base check stands first
// in the condition, so it also runs while a pop-up is open.
void CMLTransferBaseMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu() || m_popup)
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    if (!down) {
        // Clearing both flags after the call makes a lift count once per drag, and not again on
        // the following frames without a finger.
        if (m_listDrag || m_cardDrag)
            m_cheat.OnLift(m_pHost, SelectedIndex());
        m_listDrag = m_cardDrag = false;
        return;
    }
    if (!m_listDrag && !m_cardDrag) {
        // The touch list's bands: the list and the card.
        m_listDrag = (m_nTouchedMask & (1u << kListBand)) != 0;
        // The list wins when both bands are touched, so one drag never moves the list and slides
        // the card together. On neither band both flags stay false and the test is repeated next
        // frame.
        m_cardDrag = !m_listDrag && (m_nTouchedMask & (1u << kCardBand)) != 0;
        m_touchX = x;
        m_touchY = y;
        return;
    }
    if (x == m_touchX && y == m_touchY)
        return;
    // Each step moves the starting point to the finger, so another 14 units of travel are needed
    // for the next one. At 10 units a frame the list moves every second frame, and a single fast
    // jump still gives only one step.
    if (m_listDrag && std::abs(y - m_touchY) > 13) {
        const bool downward = y > m_touchY;
        m_touchX = x;
        m_touchY = y;
        if (downward)
            OnItemMoveDown();
        else
            OnItemMoveUp();
    } else if (m_cardDrag && std::abs(x - m_touchX) > 35) {
        const bool right = x > m_touchX;
        m_touchX = x;
        m_touchY = y;
        if (m_card.StartSlide(right))
            m_pFactory->PlaySFX(kTransferListSound);
    }
}

void CMLTransferBaseMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, m_titleText); }

// Writes the screen's state as key=value lines. A paged list reports the start of its page and its
// absolute index, a scrolling one its window's first row and the cursor within it. The queue is
// read from the career at the time of the call, and is left blank without one.
void CMLTransferBaseMenu::Describe(std::string& out) const {
    out += "money=" + std::to_string(m_money) + "\n";
    out += "committed=" + std::to_string(m_committed) + "\n";
    out += "left=" + std::to_string(m_left) + "\n";
    out += "rows=" + std::to_string(m_list.size()) + "\n";
    out += "first_row=" + std::to_string(Paged() ? TransferRules::PageFirst(SelectedIndex()) : m_window.first) + "\n";
    out += "cursor=" + std::to_string(Paged() ? SelectedIndex() : m_window.cursor) + "\n";
    out += "page=" + std::to_string(m_card.Page()) + "\n";
    out += "card=" + std::to_string(m_card.HasPlayer() ? 1 : 0) + "\n";
    out += "popup=" + std::to_string(m_popup) + "\n";
    out += "cheat=" + std::to_string(m_cheat.Count()) + "\n";
    std::string queue;
    if (CMasterLeague* career = GetMasterLeague())
        for (uint16_t id : career->GetTodoTransfers()) {
            queue += queue.empty() ? "" : ",";
            queue += std::to_string(id);
        }
    out += "queue=" + queue + "\n";
}

void CMLTransferBaseMenu::DrawFrames(CGraphics* g) {
    const int boxes[2][4] = {{6, 40, 260, 245}, {CPlayerCard::kX, CPlayerCard::kY, CPlayerCard::kWidth, CPlayerCard::kHeight}};
    for (const auto& b : boxes) {
        g->m_color = 0x70000000u;
        g->FillRect(SX(b[0]), SY(b[1]), SX(b[2]), SY(b[3]));
        g->m_color = kTransferRule;
        g->DrawRect(SX(b[0]), SY(b[1]), SX(b[2]), SY(b[3]));
    }
    g->m_color = kWhite;
}

// Writes three figures on two lines: the first two side by side at x and secondX, the third 17
// units lower under the first. The y values in the table are already scaled, with 7 added in
// screen units, while x is scaled only when drawn.
void CMLTransferBaseMenu::DrawMoney(CGraphics* g, int x, int y, int secondX) {
    CFont* font = m_pFonts[1];
    if (!font)
        return;
    font->SetFontColor(0);
    const struct {
        int label, value, x, y;
    } items[3] = {{2098, m_money, x, SY(y) + 7}, {2099, m_committed, secondX, SY(y) + 7}, {2100, m_left, x, SY(y + 17)}};
    for (const auto& it : items) {
        CTextLine line;
        font->DrawString(g, line.Format("%t: %d", it.label, it.value), SX(it.x), it.y, CGraphics::kVCenter);
    }
}

void CMLTransferBaseMenu::DrawScrollingRows(CGraphics* g, bool customNames, const int* slotFlags) {
    CFont* font = m_pFonts[1];
    for (int r = 0; r < TransferRules::kRows; ++r) {
        const int i = m_window.first + r;
        if (i >= Rows())
            break;
        const SPlayerExDatabase& p = m_list[static_cast<size_t>(i)];
        // For the first eleven rows a nonzero slot flag replaces the player's own positions, so
        // the row shows the place held in the formation. A zero flag, a later row or a null
        // slotFlags falls back to the player's positions.
        const int flags = slotFlags && i < 11 && slotFlags[i] ? slotFlags[i] : static_cast<int>(p.Positions());
        const char* name = customNames && p.HasCustomName() ? p.CustomName() : p.Name();
        CPlayerCard::DrawValueRow(g, m_pFactory, font, 20, 70 + 19 * r, CSquadOperations::GetPosTextIndex(flags, true),
                                  name, ValueOf(p), r == m_window.cursor, m_nameScroll, true, 19);
    }
    // A twelfth row's strip when more players follow.
    if (m_window.first + TransferRules::kRows < Rows()) {
        g->m_color = kTransferRule;
        g->FillRect(SX(10), SY(70 + 19 * TransferRules::kRows), SX(250), 2);
        g->m_color = kWhite;
    }
    const int i = SelectedIndex();
    if (font && i >= 0) {
        font->UpdateStringSize(m_list[static_cast<size_t>(i)].Name(), false);
        // The scroll advances once per drawn frame, after the rows, so the new value shows from
        // the next frame. The 116 units passed here are the width the name is measured against.
        m_nameScroll = PlayerCardRules::NextNameScroll(m_nameScroll, font->GetStringWidth(), SX(116));
    }
}

void CMLTransferBaseMenu::DrawScrollingScreen(CGraphics* g, bool customNames, const int* slotFlags) {
    // An open pop-up is drawn alone, in place of the list, money and card.
    if (m_popup) {
        DrawPopup(g, 1637);
        return;
    }
    DrawFrames(g);
    DrawScrollingRows(g, customNames, slotFlags);
    DrawMoney(g, 20, 40, 150);
    m_card.Draw(g, m_pFactory, m_pFonts[1]);
    m_cheat.Draw(g, m_pFonts[4], SX(170), SY(150));
}

void CMLTransferBaseMenu::DrawPagedRows(CGraphics* g) {
    CFont* font = m_pFonts[1];
    const int first = TransferRules::PageFirst(SelectedIndex());
    for (int r = 0; r < TransferRules::kRows; ++r) {
        const int i = first + r;
        if (i >= Rows())
            break;
        const SPlayerExDatabase& p = m_list[static_cast<size_t>(i)];
        CPlayerCard::DrawValueRow(g, m_pFactory, font, 20, 70 + 18 * r,
                                  CSquadOperations::GetPosTextIndex(static_cast<int>(p.Positions()), true), p.Name(),
                                  ValueOf(p), i == SelectedIndex(), 0, false, 18);
    }
}

bool CMLTransferBaseMenu::ButtonLit(int button) const {
    return m_nFocus == button || (m_nTouchedMask & (1u << (kFirstButton + button))) != 0;
}

// Draws either the question, with questionText and two buttons, or a message whose text id is
// m_popup, with button 0 only. Button 0 is on the right and confirms or closes; button 1 is on the
// left and cancels, matching the focus test in PopupTakesNext.
void CMLTransferBaseMenu::DrawPopup(CGraphics* g, int questionText) {
    g->m_color = 0x80000000u;
    g->FillRect(SX(100), SY(90), SX(280), SY(180));
    g->m_color = kTransferRule;
    g->DrawRect(SX(100), SY(90), SX(280), SY(181));
    g->m_color = kWhite;
    CFont* font = m_pFonts[2] ? m_pFonts[2] : m_pFonts[1];
    if (!font)
        return;
    font->SetFontColor(0);
    const int midY = SY(160);
    ASprite* buttons = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
    if (m_popup == kQuestion) {
        font->DrawPage(g, StringInGame::GetText(2103), SX(240), midY - SY(60), CGraphics::kHCenter | CGraphics::kVCenter, 0);
        font->DrawPage(g, StringInGame::GetText(questionText), SX(240), midY - 1, CGraphics::kHCenter | CGraphics::kVCenter, 0);
        if (buttons) {
            buttons->PaintFrame(g, ButtonLit(0) ? 9 : 8, SX(290), SY(221), 0, 0, 0);
            buttons->PaintFrame(g, ButtonLit(1) ? 9 : 8, SX(102), SY(221), 0, 0, 0);
        }
        font->DrawString(g, 206, SX(335), SY(230), 20);
        font->DrawString(g, 207, SX(137), SY(230), 20);
        return;
    }
    font->DrawString(g, 2103, SX(240), SY(100), CGraphics::kHCenter | CGraphics::kVCenter);
    font->DrawPage(g, StringInGame::GetText(m_popup), SX(240), midY - 1, CGraphics::kHCenter | CGraphics::kVCenter, 0);
    if (buttons)
        buttons->PaintFrame(g, ButtonLit(0) ? 9 : 8, SX(290), SY(221), 0, 0, 0);
    font->DrawString(g, 238, SX(330), SY(230), 20);
}

// ---------------------------------------------------------------------------------------------------
// 85: releasing

CMasterLeagueReleaseMenu::CMasterLeagueReleaseMenu(CMenuFactory* factory) : CMLTransferBaseMenu(factory) {
    m_titleText = 2132;
}

// Lists the squad in the career's saved order, whose 30 entries begin 44 integers into the
// strategy data. A first entry of -1 marks that order as unset; it is then filled with 0 to 29
// through the returned pointer before use. Without a career the roster is empty and so is the
// list.
void CMasterLeagueReleaseMenu::BuildList() {
    CMasterLeague* career = GetMasterLeague();
    std::vector<uint16_t> roster;
    if (career)
        CDataBase::GetTeamPlayIDs(career->GetMyTeamId(), roster);
    int32_t* strategy = career ? career->GetStrateygItemForComposeRule() : nullptr;
    int32_t* order = strategy ? strategy + 44 : nullptr;
    if (order && order[0] == -1)
        for (int i = 0; i < 30; ++i)
            order[i] = i;
    std::vector<uint16_t> ids;
    for (int s : TransferRules::ReleaseOrder(order, 30, static_cast<int>(roster.size())))
        ids.push_back(roster[static_cast<size_t>(s)]);
    FillList(ids);
}

void CMasterLeagueReleaseMenu::OnEnter() {
    CMenu::OnEnter();
    ResetScrollingScreen();
    BuildList();
    // Cleared on every entry because the formation lookup below can be skipped; zeros make the
    // rows show the players' own positions.
    for (int& f : m_slotFlags)
        f = 0;
    CMasterLeague* career = GetMasterLeague();
    int32_t* strategy = career ? career->GetStrateygItemForComposeRule() : nullptr;
    CAIManager* ai = m_pHost->GetAIManager();
    CDevice* device = ai ? ai->GetDevice() : nullptr;
    if (career && device) {
        int formation = strategy ? strategy[1] : -1;
        // A formation that is missing or out of range is replaced by the one in the team's record,
        // of which only the low seven bits are used. Those can still reach 127, so the range is
        // tested again before the table is read.
        if (formation < 0 || formation > NewMatchInfo::kFormationMax) {
            _TeamDataBase team{};
            CDataBase::LoadTeamInfo(career->GetMyTeamId(), &team);
            formation = team.formation & 0x7F;
        }
        if (formation <= NewMatchInfo::kFormationMax)
            CTeamManager::GetPlyDetailPosFlagFromTeamFormation(m_slotFlags, device->GetFormationTable().Get(formation));
    }
    ReadMoney();
    ShowSelected();
}

int CMasterLeagueReleaseMenu::CheckChoice(CMasterLeague& career, uint16_t id) { return career.CheckRelease(id); }

// Needs no row index, since BuildList refills the whole list from the squad. GoNext then fits the
// window to the new count.
int CMasterLeagueReleaseMenu::ConfirmChoice(CMasterLeague& career, uint16_t id, int) {
    // The release takes effect at once; the list is read again from the squad.
    if (career.CheckRelease(id) == CMasterLeague::kTransferAllowed && career.ReleasePlayer(id))
        BuildList();
    return CMasterLeague::kTransferAllowed;
}

void CMasterLeagueReleaseMenu::GoBack() {
    if (!PopupTakesBack())
        m_pFactory->ChangeMenu(kTransferHubMenu, 0);
}

void CMasterLeagueReleaseMenu::DrawItems(CGraphics* g) { DrawScrollingScreen(g, false, m_slotFlags); }

// ---------------------------------------------------------------------------------------------------
// 102: buying

CMasterLeagueTeamValueMenu::CMasterLeagueTeamValueMenu(CMenuFactory* factory) : CMLTransferBaseMenu(factory) {
    m_titleText = 1699;
}

void CMasterLeagueTeamValueMenu::OnEnter() {
    CMenu::OnEnter();
    CMasterLeague* career = GetMasterLeague();
    // Coming back from menu 110 keeps the seller, the list and the window position, so the player
    // stays selected. Only the money and the card are refreshed then.
    if (m_pFactory->m_previousMenu != 110) {
        ResetScrollingScreen();
        m_seller = m_pFactory->m_teamInfo[0].team;
        std::vector<uint16_t> roster, shown;
        // A seller outside the team range leaves the roster empty, and the screen opens with no
        // rows.
        if (m_seller >= 0 && m_seller < kTeamCount)
            CDataBase::GetTeamPlayIDs(m_seller, roster);
        // Players already queued are not offered again.
        for (uint16_t id : roster)
            if (!career || !career->IsInTodoTransfer(id))
                shown.push_back(id);
        FillList(shown);
    }
    ReadMoney();
    ShowSelected();
}

int CMasterLeagueTeamValueMenu::CheckChoice(CMasterLeague& career, uint16_t id) {
    return career.CheckPurchase(m_seller, id);
}

// The index must belong to the same row as id, as it does in GoNext. The row is erased only once
// the purchase is queued, which keeps the list in step with the filter in OnEnter; a refusal
// leaves it whole.
int CMasterLeagueTeamValueMenu::ConfirmChoice(CMasterLeague& career, uint16_t id, int index) {
    const int refusal = career.QueuePurchase(m_seller, id);
    if (refusal == CMasterLeague::kTransferAllowed)
        m_list.erase(m_list.begin() + index);
    return refusal;
}

void CMasterLeagueTeamValueMenu::GoBack() {
    if (PopupTakesBack())
        return;
    m_pFactory->m_nMode = 14;
    m_pFactory->ChangeMenu(kTransferClubChoiceMenu, 0);
}

void CMasterLeagueTeamValueMenu::Describe(std::string& out) const {
    CMLTransferBaseMenu::Describe(out);
    out += "seller=" + std::to_string(m_seller) + "\n";
}

void CMasterLeagueTeamValueMenu::DrawItems(CGraphics* g) { DrawScrollingScreen(g, true, nullptr); }

// ---------------------------------------------------------------------------------------------------
// 103 and 104: the queue and the results

CMasterLeaguePagedTransferMenu::CMasterLeaguePagedTransferMenu(CMenuFactory* factory, bool results)
    : CMLTransferBaseMenu(factory), m_results(results) {
    m_titleText = 1642;
}

// One class serves both screens, and m_results chooses the source of the ids and the button: the
// queue offers only Back, the results only Next. The cursor is set after the list is filled, to 0
// or to -1 for an empty list, and before ShowSelected.
void CMasterLeaguePagedTransferMenu::OnEnter() {
    CMenu::OnEnter();
    m_popup = 0;
    CPlayerCard::LoadParts(m_pFactory);
    m_card.Reset();
    m_cheat.Enter();
    m_listDrag = m_cardDrag = false;
    m_nItemCount = 2;
    m_nFocus = -1;
    UseTouchList(kBandsList);
    m_bShowBack = !m_results;
    m_bShowNext = m_results;
    m_nNextLabel = 0;
    std::vector<uint16_t> ids;
    if (CMasterLeague* career = GetMasterLeague()) {
        if (m_results) {
            for (const TransferItem& t : career->GetTransferResults())
                ids.push_back(t.playerId);
        } else {
            ids = career->GetTodoTransfers();
        }
    }
    FillList(ids);
    m_pagedCursor = m_list.empty() ? -1 : 0;
    ReadMoney();
    ShowSelected();
}

void CMasterLeaguePagedTransferMenu::MoveTo(int cursor) {
    // The queue's list sounds on a move; the results move silently.
    if (!m_results && cursor != m_pagedCursor)
        m_pFactory->PlaySFX(kTransferListSound);
    m_pagedCursor = cursor;
    ShowSelected();
}

void CMasterLeaguePagedTransferMenu::OnItemMoveDown() { MoveTo(TransferRules::PagedDown(m_pagedCursor, Rows())); }

void CMasterLeaguePagedTransferMenu::OnItemMoveUp() { MoveTo(TransferRules::PagedUp(m_pagedCursor, Rows())); }

// Nothing is confirmed here, so the base's two presses are replaced. The queue returns to the hub.
// The results go on with the day: no career or no match leads to the hub, the player's own match
// to the kit menu, and a day with only other matches moves the career to its next round first.
void CMasterLeaguePagedTransferMenu::GoNext() {
    if (!m_results) {
        m_pFactory->ChangeMenu(kTransferHubMenu, 0);
        return;
    }
    CMasterLeague* career = GetMasterLeague();
    if (!career || !career->HasMatch()) {
        m_pFactory->ChangeMenu(kTransferHubMenu, 0);
    } else if (career->HasMyMatch()) {
        // The day's match as the hub sets it up: both teams, the home ground, the day's weather and ball.
        CComposeMainMenu::InitNewMatchInfo(m_pFactory, m_pHost, career);
        m_pFactory->ChangeMenu(kTransferKitMenu, 0);
    } else {
        career->GotoNextRound();
        m_pFactory->ChangeMenu(kTransferHubMenu, 0);
    }
}

void CMasterLeaguePagedTransferMenu::GoBack() {
    // The results can be left only through Next, so that the day's match or round is not passed
    // over; Back does nothing there.
    if (!m_results)
        m_pFactory->ChangeMenu(kTransferHubMenu, 0);
}

void CMasterLeaguePagedTransferMenu::DrawItems(CGraphics* g) {
    DrawFrames(g);
    g->m_color = kTransferRule;
    g->DrawRect(SX(10), SY(44), SX(252), SY(30));
    g->m_color = 0xFF000000u;
    // The black panel covers part of the translucent frame, two units inside the outline on each
    // side, so it has to come after DrawFrames and before the money text.
    g->FillRect(SX(12), SY(46), SX(248), SY(26));
    g->m_color = kWhite;
    DrawMoney(g, 18, 45, 140);
    DrawPagedRows(g);
    m_card.Draw(g, m_pFactory, m_pFonts[1]);
    m_cheat.Draw(g, m_pFonts[4], SX(170), SY(150));
}
