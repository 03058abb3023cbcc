// The two-device menus before a match: the network entry (51), the host list (45), the lobby where
// both players choose a side (46), the shared club choice (48) and the relay address (57).
#pragma once

#include "menus/EditBox.h"
#include "menus/ListMenus.h"
#include "menus/MatchSetupMenus.h"
#include "multiplayer/GameNetwork.h"

#include <cstddef>
#include <memory>

class CFont;
class CGraphics;
class CMultiPlayerManager3;
class CMPM3State_SelectSide;

namespace MPMenus {
// A name that came over the network, as the menus draw it: printable ASCII kept, every other byte
// '?', cut to fit out (NUL-ended). Null gives "".
void PrintableName(const char* in, char* out, size_t size);

// One row of the host list: the host's slot in the link's table, its name and its player count.
struct SHostEntry {
    int slot = -1;
    char name[NetWire::kNameSize] = {};
    int players = 0;
};
// The hosts a device may join, in table order: live slots whose host is alone and not busy. Returns
// the count written (at most max).
int ListHosts(const CGameNetwork::SParentSlot* slots, int slotCount, SHostEntry* out, int max);
// The page shown (from 1) and the page count of a list of hostCount hosts whose top row shows list
// position firstRow; with the create row (the local network) the list is one row longer.
int CurrentPage(int firstRow, bool createRow);
// A framed button of the two-device and lobby screens with its label centred, lit when focused.
void DrawButton(CGraphics* g, CFont* font, int textId, int cx, int cy, int w, int h, bool lit);
int PageCount(int hostCount, bool createRow);
} // namespace MPMenus

// Menu 51: ends any two-device game; its one item checks the network and starts a new one.
class CMPMenu : public CPagedMenu {
public:
    static constexpr int kId = 51;
    static constexpr int kItems[1] = {2411};
    explicit CMPMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void UpdateTouchpad() override { CMenu::UpdateTouchpad(); }
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 2046); }
    void DrawItems(CGraphics* g) override;
};

// Menu 45: the hosts found on the local network, four rows a page after the row that creates a game.
class CMPGroupListMenu : public CMenu {
public:
    static constexpr int kId = 45;
    static constexpr int kRows = 4;
    static constexpr int kMaxHosts = CGameNetwork::kParentSlots;
    // Widest host name drawn still; a wider one scrolls in its row.
    static constexpr int kNameField = 180;

    explicit CMPGroupListMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemMoveLeft() override {}
    void OnItemMoveRight() override {}
    void OnItemPressed() override {}
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    void UpdateTouchpad() override;
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 2048); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // Rebuilds the list from the link's table (every frame, before drawing and before a join). A
    // focused host row stays on that host while it is listed and loses its focus when it vanishes,
    // so a tap never joins another host.
    void RefreshHosts();
    // The host shown in row (0-3), or null for a create row.
    const MPMenus::SHostEntry* HostInRow(int row) const;

    MPMenus::SHostEntry m_HostEntry[kMaxHosts];
    int m_iHostCount = 0;
    int m_iFirstRow = -1;
    int m_iCurPage = 0;
    int m_iPageCount = 0;
    int m_iNameScroll[kRows] = {};
    int m_iFrameCounter = 0;

private:
    int m_iFocusSlot = -1; // the table slot of the focused host row, -1 none
};

// Menu 46: both players' rows; each chooses home or away and confirms; the host moves both on to the
// club choice once both are there and confirmed.
class CMPPlayerListMenu : public CMenu {
public:
    static constexpr int kId = 46;
    static constexpr int kSideSound = 373;
    // Widest player name drawn still.
    static constexpr int kNameField = 150;

    explicit CMPPlayerListMenu(CMenuFactory* factory) : CMenu(factory) {}
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override {}
    void OnItemMoveLeft() override {}
    void OnItemMoveRight() override {}
    void UpdateTouchpad() override;
    void DrawBG(CGraphics* g) override;
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 2047); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // The focus turned into this device's side choice (focus a: home, a + 5: away, a its aid).
    void HandleKeyPress();
    // Mirrors the players' records and confirmations; the host confirms the whole lobby when every
    // present player has; team choice leads to menu 48.
    void UpdatePlayerSideInfo();

    int m_iOwnAID = 0;
    char m_szPlayerName[2][NetWire::kNameSize] = {};
    int m_iPlayerSide[2] = {}; // 0 none, 1 home, 2 away
    bool m_bPlayerConfirmed[2] = {};
    int m_iFirstSide = -1;
    bool m_bSideSoundDone = true;
    bool m_bWaitingState = false;
    int m_iNameScroll[2] = {};
    int m_iDrawCount = 0;

private:
    CMPM3State_SelectSide* SideState() const;
};

// Menu 48: the friendly's club grid bound to the club-choice state: the devices that lead a side
// choose, the other watches; the stadium state leads both to the stadium menu (108).
class CMPTeamSelectionMenu : public CTeamSelectionMenu {
public:
    static constexpr int kId = 48;
    explicit CMPTeamSelectionMenu(CMenuFactory* factory);
    void OnEnter() override;
    void Update() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    void UpdateTouchpad() override;
    // The grid's keys while this device may choose; the directions do nothing otherwise.
    bool TakeKeyStep(unsigned step) override;
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1681); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // Whether this device moves the grid now: the peer heard, club choice, a side it leads, and its
    // choice not confirmed yet.
    bool MayChoose() const;
    // The side (0 home, 1 away) the grid edits.
    int EditedSide() const;

    int m_iTeamID[2] = {-1, -1};
    bool m_bLocked = false;
    bool m_bLeft = false; // the stadium menu was shown

private:
    void FollowCursor();
    void MirrorState();
    void EnterStadium();
};

// Menu 57: the relay server's address and port; the factory's mode word says whether this device
// serves (45) or joins through the relay (46). A good start leads to the club choice (48).
class CMPIPAddrMenu : public CMenu, public ITextEntry {
public:
    static constexpr int kId = 57;
    static constexpr int kServe = 45, kJoin = 46;
    static constexpr const char* kDefaultAddress = "192.168.1.2";
    static constexpr const char* kDefaultPort = "7800";
    // The title and the prompt above the two fields.
    static constexpr int kServerAddressTitleText = 2777, kServerAddressPromptText = 2778;

    explicit CMPIPAddrMenu(CMenuFactory* factory);
    ~CMPIPAddrMenu() override;
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void UpdateTouchpad() override;
    void OnItemMoveDown() override;
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, kServerAddressTitleText); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;
    // Into the focused field (0 address, 1 port), as if typed and confirmed.
    bool TypeText(const char* text) override;

    // A port as typed: digits only, 1-65535; else -1.
    static int ParsePort(const char* text);

    std::unique_ptr<CCustomEditBox> m_pAddressBox;
    std::unique_ptr<CCustomEditBox> m_pPortBox;
    int m_iFrameCounter = 0;

private:
    CCustomEditBox* FocusedBox() const;
    void CloseKeyboard();
};

void RegisterNetworkMenus();
