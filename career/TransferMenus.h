// The club career's transfer screens: releasing own players (85), buying from another club (102), the
// pending purchases (103) and the purchases made on the last match day (104), on one base with the
// player list, the card and the money header. Registered by RegisterCareerMenus.
#pragma once

#include "data/DataBaseRecords.h"
#include "menus/CheatMode.h"
#include "menus/Menu.h"
#include "menus/PlayerCard.h"

#include <string>
#include <vector>

class CMasterLeague;

namespace TransferRules {

constexpr int kRows = 11;

// The scrolling list of 85 and 102: first row and cursor (counted from the first row) over n rows.
struct Window {
    int first = 0;
    int cursor = 0;
};
// One step; true when the step played the list sound. The first row never exceeds n - 11 nor goes
// below 0; the cursor stays on a row that holds a player.
bool Down(Window& w, int n);
bool Up(Window& w, int n);
// After the selected row left a list now of n rows: the view moves up one when it would show past
// the end, and the cursor stays within the list.
void AfterRemoval(Window& w, int n);
// The paged lists of 103 and 104: the cursor is the absolute index (-1 for an empty list) and the first
// row the cursor's page of 11.
int PagedDown(int cursor, int n);
int PagedUp(int cursor, int n);
int PageFirst(int cursor);
// The release list's roster slots: each valid slot of the line-up order (entries 0 to size - 1) once,
// in the order's sequence, then the roster's remaining slots in order.
std::vector<int> ReleaseOrder(const int32_t* order, int entries, int rosterSize);

} // namespace TransferRules

// The base: the list of copied player records, the window, the card and the money figures.
class CMLTransferBaseMenu : public CMenu {
public:
    explicit CMLTransferBaseMenu(CMenuFactory* factory);

    int Load() override { return 1; }
    void OnExit() override {}
    void Update() override;
    void UpdateTouchpad() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemPressed() override { GoNext(); }
    // The scrolling screens (85, 102): the selected player's check opens the question or the refusal's
    // message; with the question open, the confirmation acts, and the list and money follow.
    void GoNext() override;
    // The screen's check of the player (0 allowed, else the message's text id), and its action on
    // confirming (the list entry's index given); the action's refusal, 0 when done.
    virtual int CheckChoice(CMasterLeague&, uint16_t) { return 0; }
    virtual int ConfirmChoice(CMasterLeague&, uint16_t, int) { return 0; }
    void DrawTitle(CGraphics* g) override;
    // money, committed, left, rows, first_row, cursor, page, popup (0 none, 1 question, or the
    // message's text id) and queue (the career's queued ids).
    void Describe(std::string& out) const override;

    // The list entry the card shows; -1 for none.
    virtual int SelectedIndex() const;
    int Rows() const { return static_cast<int>(m_list.size()); }
    void ReadMoney();
    // The card follows the selected entry.
    void ShowSelected();
    void FillList(const std::vector<uint16_t>& ids);

    std::vector<SPlayerExDatabase> m_list;
    TransferRules::Window m_window;
    CPlayerCard m_card;
    int m_money = 0, m_committed = 0, m_left = 0;
    int m_titleText = 1642;
    // 0 none, 1 the question, else the message's text id.
    int m_popup = 0;
    int m_nameScroll = 0;
    bool m_listDrag = false, m_cardDrag = false;
    CCheatBanner m_cheat;
    int m_touchX = 0, m_touchY = 0;

protected:
    void DrawFrames(CGraphics* g);
    void DrawMoney(CGraphics* g, int x, int y, int secondX);
    // The scrolling list's rows (85, 102); rows 0-10 show slotFlags' positions when given.
    void DrawScrollingRows(CGraphics* g, bool customNames, const int* slotFlags);
    void DrawPagedRows(CGraphics* g);
    // The pop-up, or the frames, rows, money header and card of the scrolling screens (85, 102).
    void DrawScrollingScreen(CGraphics* g, bool customNames, const int* slotFlags);
    void DrawPopup(CGraphics* g, int questionText);
    void OpenPopup(int popup);
    void ClosePopup();
    // The touch lists: 0 the command bar and the list and card bands (regions 2 and 3, tested here
    // to arm the drags), 1 the question's confirm and cancel buttons (regions 2 and 3, items 0 and 1),
    // 2 a message's OK button (region 2, item 0).
    static constexpr int kBandsList = 0, kQuestionList = 1, kMessageList = 2;
    static constexpr int kListBand = 2, kCardBand = 3, kFirstButton = 2;
    void UseTouchList(int list);
    // A pop-up's button (0 confirm or OK, 1 cancel) lit: focused or held.
    bool ButtonLit(int button) const;
    // Next with a pop-up open: the second button cancels (GoBack), a message closes. True when the
    // pop-up took the press; the question's confirmation is left to the screen.
    bool PopupTakesNext();
    // Back with a pop-up open: the question closes, a message stays. True when a pop-up was open.
    bool PopupTakesBack();
    // No pop-up, the list and card from the top, back and next shown.
    void ResetScrollingScreen();
    // The scrolling list's step down or up (85, 102), or the pop-up's buttons while one is open.
    void Scroll(bool down);
    virtual bool Paged() const { return false; }
};

// Menu 85: the user's squad in line-up order; a release costs half the value at once.
class CMasterLeagueReleaseMenu : public CMLTransferBaseMenu {
public:
    explicit CMasterLeagueReleaseMenu(CMenuFactory* factory);
    void OnEnter() override;
    void OnItemMoveUp() override { Scroll(false); }
    void OnItemMoveDown() override { Scroll(true); }
    int CheckChoice(CMasterLeague& career, uint16_t id) override;
    int ConfirmChoice(CMasterLeague& career, uint16_t id, int index) override;
    void GoBack() override;
    void DrawItems(CGraphics* g) override;
    void BuildList();
    int m_slotFlags[11] = {};
};

// Menu 102: the players of the club in the factory's home-team word; confirming queues a purchase.
class CMasterLeagueTeamValueMenu : public CMLTransferBaseMenu {
public:
    explicit CMasterLeagueTeamValueMenu(CMenuFactory* factory);
    void OnEnter() override;
    void OnItemMoveUp() override { Scroll(false); }
    void OnItemMoveDown() override { Scroll(true); }
    int CheckChoice(CMasterLeague& career, uint16_t id) override;
    int ConfirmChoice(CMasterLeague& career, uint16_t id, int index) override;
    void GoBack() override;
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;
    int m_seller = -1;
};

// Menus 103 (the queue) and 104 (the last match day's purchases), paged by 11.
class CMasterLeaguePagedTransferMenu : public CMLTransferBaseMenu {
public:
    CMasterLeaguePagedTransferMenu(CMenuFactory* factory, bool results);
    void OnEnter() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    // 103: back to the hub; 104: the career goes on (the hub, the match set-up or the next round).
    void GoNext() override;
    void GoBack() override;
    void DrawItems(CGraphics* g) override;
    int SelectedIndex() const override { return m_pagedCursor; }
    bool Paged() const override { return true; }
    void MoveTo(int cursor);
    bool m_results;
    int m_pagedCursor = 0;
};
