// The online lobby's screens: its hub (58), the zone choice (53), rank list (54), room list (55), the
// match set-up and search screens (60, 61, 65), the quick and friendly match pages (63, 64), the
// registration form (66) and the friend list (68). Built by the menu factory; the hub is reached
// from the quit question of a relay game, the rest from the hub or by script.
#pragma once

#include "menus/ListMenus.h"
#include "menus/Menu.h"
#include "menus/OnlineLobbyRules.h"

#include <string>

class CFont;

namespace OnlineLobby {
// Whether the online services have a configuration: loaded in this run or kept in the data folder
// (as a loopback test service leaves it). Read once when a screen is entered; never sends.
bool HasService();
// The notice that no online service is set up, in a panel of the menus' look at (x, y, w, h).
void DrawNoService(CGraphics* g, CFont* font, int x, int y, int w, int h);
// The notice in the strip above the command bar, where every lobby screen but the hub shows it.
void DrawNoServiceStrip(CGraphics* g, CFont* font);
// The text of the notice.
constexpr int kNoServiceText = 2776;
// Back to the hub's main page, where the screens without an exit of their own lead.
void ShowHub(CMenuFactory* factory);
// A small page arrow centred on (cx, cy), pointing left or right, in the headings' gold.
void DrawPageArrow(CGraphics* g, int cx, int cy, bool left);
// Headings in the gold of the title bar's line; the colour stays until the next SetFontColor.
void UseHeadingColour(CGraphics* g, CFont* font);
} // namespace OnlineLobby

// What every lobby screen shares: whether a service is there (decided on entry) and its line of
// the menu's description.
template <class Base>
class TLobbyScreen : public Base {
public:
    explicit TLobbyScreen(CMenuFactory* factory) : Base(factory) {}
    int Load() override { return 1; }
    void OnExit() override {}
    void OnItemPressed() override {}
    void Describe(std::string& out) const override {
        Base::Describe(out);
        out += std::string("service=") + (m_bService ? "1" : "0") + "\n";
    }

protected:
    void EnterLobby() { m_bService = OnlineLobby::HasService(); }
    bool m_bService = false;
};

// A screen of option rows cycled by left and right (60, 61, 65).
class COptionRowsMenu : public TLobbyScreen<CMenu> {
public:
    static constexpr int kMaxRows = 8;
    COptionRowsMenu(CMenuFactory* factory, const OnlineLobby::OptionRow* rows, int rowCount);
    void OnItemMoveLeft() override { Cycle(-1); }
    void OnItemMoveRight() override { Cycle(1); }
    void Describe(std::string& out) const override;

    int m_iOptionValue[kMaxRows] = {};

protected:
    void Cycle(int direction);
    // Every value back to 0.
    void ResetValues();

    const OnlineLobby::OptionRow* m_pRows;
    int m_iRowCount;
};

// Menu 58: the lobby's hub, a main page of six items and a ranking page.
class CMPOnlineMainMenu : public TLobbyScreen<CMenu> {
public:
    static constexpr int kId = 58;
    explicit CMPOnlineMainMenu(CMenuFactory* factory);
    // Ends any two-device game and shows the main page with focus 0.
    void OnEnter() override;
    void GoNext() override;
    // Main page: the quit question (109); ranking page: the main page.
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1987); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;
    // Shows page (OnlineLobby::HubPage) with focus 0.
    void ResetMenu(int page);

    int m_eOLState = OnlineLobby::kHubMain;
};

// Menu 53: a quick match or the rankings.
class CMPZoneModeMenu : public TLobbyScreen<CMainMenu> {
public:
    static constexpr int kId = 53;
    static constexpr int kItems[2] = {125, 2372};
    explicit CMPZoneModeMenu(CMenuFactory* factory);
    void OnEnter() override;
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1523); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    bool m_bWaiting = false;
};

// Menu 54: eight rows of the rank list, paged seven ranks at a time.
class CMPRankListMenu : public TLobbyScreen<CMainMenu> {
public:
    static constexpr int kId = 54;
    static constexpr int kRows = 8;
    explicit CMPRankListMenu(CMenuFactory* factory);
    void OnEnter() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    void GoNext() override {}
    // The hub's ranking page.
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, OnlineLobby::RankListTitle(m_nFocus)); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    int m_iFirstRank = 0;
    bool m_bListEmpty = true;
};

// Menu 55: the rooms' headers.
class CMPRoomListMenu : public TLobbyScreen<CMenu> {
public:
    static constexpr int kId = 55;
    explicit CMPRoomListMenu(CMenuFactory* factory);
    void OnEnter() override;
    void GoNext() override {}
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 2033); }
    void DrawItems(CGraphics* g) override;
};

// Menu 60: a new match's length (its second row, the teams, is kept but not shown).
class CMPNewCreateMatchMenu : public COptionRowsMenu {
public:
    static constexpr int kId = 60;
    explicit CMPNewCreateMatchMenu(CMenuFactory* factory);
    void OnEnter() override;
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1986); }
    void DrawItems(CGraphics* g) override;

    bool m_bSent = false;
};

// Menu 61: the search conditions, match length and team.
class CMPSearchConditionMenu : public COptionRowsMenu {
public:
    static constexpr int kId = 61;
    explicit CMPSearchConditionMenu(CMenuFactory* factory);
    void OnEnter() override;
    void GoNext() override {}
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1985); }
    void DrawItems(CGraphics* g) override;
};

// Menus 63 and 64: the quick and friendly match pages, empty frames that lead back to the hub.
class CMPQuickModeMenu : public TLobbyScreen<CMenu> {
public:
    static constexpr int kId = 63;
    explicit CMPQuickModeMenu(CMenuFactory* factory) : TLobbyScreen<CMenu>(factory) {}
    void OnEnter() override;
    void GoNext() override {}
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1987); }
    void DrawItems(CGraphics* g) override;
};

class CMPFriendlyMatchMenu : public CMPQuickModeMenu {
public:
    static constexpr int kId = 64;
    explicit CMPFriendlyMatchMenu(CMenuFactory* factory) : CMPQuickModeMenu(factory) {}
    void OnEnter() override;
    // Item 0 runs back.
    void GoNext() override;
};

// Menu 65: the eight settings of a created match; next waits for an opponent.
class CMPCreateMatchMenu : public COptionRowsMenu {
public:
    static constexpr int kId = 65;
    static constexpr int kRowCount = 8;
    explicit CMPCreateMatchMenu(CMenuFactory* factory);
    void OnEnter() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, "Create Match"); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    bool m_bWaiting = false;

private:
    // Whether this device may change the settings: the host of a two-device game, or no game.
    bool MayEdit() const;
};

// Menu 66: the registration form's labels.
class CMPRegisterMenu : public TLobbyScreen<CMenu> {
public:
    static constexpr int kId = 66;
    explicit CMPRegisterMenu(CMenuFactory* factory) : TLobbyScreen<CMenu>(factory) {}
    void OnEnter() override;
    void GoNext() override {}
    // The title menu.
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, "Register"); }
    void DrawItems(CGraphics* g) override;
};

// Menu 68: the friend list's column headers.
class CMPFriendListMenu : public TLobbyScreen<CMenu> {
public:
    static constexpr int kId = 68;
    explicit CMPFriendListMenu(CMenuFactory* factory) : TLobbyScreen<CMenu>(factory) {}
    void OnEnter() override;
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, "FRIEND LIST"); }
    void DrawItems(CGraphics* g) override;
};

void RegisterOnlineLobbyMenus();
