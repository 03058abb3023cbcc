// The online lobby's screens of a player's own data: the profile with its name field (62), the match
// history of two records a page (59) and the quick-chat phrases (67). Built by the menu factory; the
// profile is reached from the lobby's hub (menus/OnlineLobbyMenus.h), the others by script.
#pragma once

#include "menus/EditBox.h"
#include "menus/OnlineLobbyMenus.h"

#include <memory>

// Menu 62: the player's name and a table of placeholder statistics.
class CMPPlayerProfileMenu : public TLobbyScreen<CMenu>, public ITextEntry {
public:
    static constexpr int kId = 62;
    static constexpr int kRankingText[2] = {2007, 2016};
    static constexpr int kWinText[4] = {2000, 2001, 2002, 2003};
    // The name field's clip, in layout units.
    static constexpr int kNameFieldWidth = 360;

    explicit CMPPlayerProfileMenu(CMenuFactory* factory);
    ~CMPPlayerProfileMenu() override;
    void OnEnter() override;
    void OnExit() override;
    void UpdateTouchpad() override;
    // For the own profile, stepping onto the name (focus 0) opens the keyboard on it.
    void OnItemMoveDown() override;
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 2026); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;
    bool TypeText(const char* text) override;

    // Whose profile: -1 this device's own player.
    void SetPlayerIndex(int index) { m_iPlayerIndex = index; }

    std::unique_ptr<CCustomEditBox> m_pNameBox;
    int m_iPlayerIndex = -1;
    int m_iNameScroll = 0;

private:
    void CloseKeyboard();
    void DrawName(CGraphics* g, CFont* font);
};

// Menu 59: recorded matches, two a page over 20 pages.
class CMPMatchHistoryMenu : public TLobbyScreen<CMenu> {
public:
    static constexpr int kId = 59;
    // One recorded match, as the history keeps it.
    struct Record {
        int time = 0; // seconds since the epoch, shown in local time
        char homeName[16] = {};
        char awayName[16] = {};
        int homeTeam = 0, awayTeam = 0;
        int homeValueA = 0, awayValueA = 0; // shots
        int homeValueB = 0, awayValueB = 0; // fouls
        int homeGoals = 0, awayGoals = 0;
    };
    struct Slot {
        Record record;
        bool valid = false;
    };

    explicit CMPMatchHistoryMenu(CMenuFactory* factory);
    void OnEnter() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    void GoNext() override { GoBack(); }
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 2032); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // Fills the page's two slots from the history's store; the game keeps none yet, so it leaves them.
    void LoadMatchHistoryList() {}
    // Copies one slot with its flag over the other: slot 0 into 1 (true) or 1 into 0 (false).
    void UpdateMatchHistoryList(bool down);

    Slot m_Record[2];
    int m_iPage = 0;

private:
    void DrawItem(CGraphics* g, int n);
};

// Menu 67: the seven quick-chat phrases.
class CMPChatConfigMenu : public TLobbyScreen<CMenu> {
public:
    static constexpr int kId = 67;
    static constexpr const char* kPhrases[7] = {"Nice shoot",           "You hurt my boy", "Play one more match?",
                                                "Come on ~baby~ !!!!",  "Alibaba and XXXX&&&&", "......",
                                                "250$ ... *-*"};
    explicit CMPChatConfigMenu(CMenuFactory* factory) : TLobbyScreen<CMenu>(factory) {}
    void OnEnter() override;
    void GoNext() override {}
    // The hub: the phrases screen has no way out of its own.
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, "CHAT CONFIG"); }
    void DrawItems(CGraphics* g) override;
};

void RegisterOnlineProfileMenus();
