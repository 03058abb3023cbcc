// The online league's screens: the rules page that opens it (43), its hub (36), the calendar of the
// current cycle (37), the empty state menu (39) and the online table with the score submission (38).
// Made by the menu factory; the table talks to the service through the online manager's league stage.
#pragma once

#include "data/RulerRecords.h"
#include "menus/Menu.h"
#include "menus/ZQLeagueRules.h"

#include <memory>
#include <vector>

class CZQLeagueRuler;
struct stZQRankingItem;

// Menu 43: the league's rules, scrolling round; next leads to the club choice, back to the game modes.
class CZQRuleMenu : public CMenu {
public:
    explicit CZQRuleMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void UpdateTouchpad() override;
    void OnItemMoveUp() override {}
    void OnItemMoveDown() override {}
    void OnItemMoveLeft() override {}
    void OnItemMoveRight() override {}
    void OnItemPressed() override {}
    void GoNext() override;
    void GoBack() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1842); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    int m_textScroll = 150;
    int m_textLines = 0;

private:
    int m_lastY = 0;
};

// Menu 36: the league's hub: the user's club, the next match, the points not yet submitted, the
// items and the cycle's results creeping up through the info zone.
class CZQLeagueMainMenu : public CMenu {
public:
    explicit CZQLeagueMainMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void Update() override;
    void UpdateTouchpad() override;
    void OnItemPressed() override {}
    void GoNext() override;
    // Asks whether to leave the league (109).
    void GoBack() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1842); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // The match set-up of the current round: teams, stadium, weather, day or night and ball. False
    // (nothing changed) without a valid fixture.
    bool SetNextMatch();

    int m_resultsScroll = ZQLeague::kResultsStart;

private:
    void DrawNextMatch(CGraphics* g);
    void DrawInfoZone(CGraphics* g);
    void DrawNextMatchInfo(CGraphics* g);
    int Round() const;

    std::vector<MatchResult> m_cycle;
    int m_lastY = 0;
    bool m_wasDown = false;
};

// Menu 37: the user's fixtures of the current cycle, dragged with a tick every row.
class CZQLeagueCalendarMenu : public CMenu {
public:
    explicit CZQLeagueCalendarMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void UpdateTouchpad() override;
    void OnItemPressed() override {}
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1843); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // Moves the list by dy and keeps it within its bounds; a row's worth of movement ticks.
    void Drag(int y, int dy);

    int m_listScroll = ZQLeague::kCalendarTop;
    int m_lastTickY = 0;
    int m_firstRound = 0;
    std::vector<MatchResult> m_rows;

private:
    int m_lastY = 0;
};

// Menu 39: the league's state screen, which the game keeps empty.
class CZQLeagueStateMenu : public CMenu {
public:
    explicit CZQLeagueStateMenu(CMenuFactory* factory) : CMenu(factory) {}
    int Load() override { return 1; }
    void OnEnter() override {}
    void OnExit() override {}
    void Update() override {}
    void UpdateTouchpad() override {}
    void OnItemMoveUp() override {}
    void OnItemMoveDown() override {}
    void OnItemPageUp() override {}
    void OnItemPageDown() override {}
    void OnItemPressed() override {}
    void GoBack() override {}
    void GoNext() override {}
    void DrawBG(CGraphics*) override {}
    void DrawTitle(CGraphics*) override {}
    void DrawItems(CGraphics*) override {}
    void DrawCommandBar(CGraphics*) override {}
};

// Menu 38: the online table: the user's entry, five rows of a fetched page, the club filter and the
// submission of the points earned since the last one. Every request is polled from Update.
class CZQLeagueRankingMenu : public CMenu {
public:
    explicit CZQLeagueRankingMenu(CMenuFactory* factory);
    ~CZQLeagueRankingMenu() override;
    int Load() override { return 1; }
    void OnEnter() override;
    // Leaves the online manager as it is: the table's back ends it, and the achievement notice's
    // return to the hub keeps the sign-in until the hub is left.
    void OnExit() override;
    void Update() override;
    void UpdateTouchpad() override;
    void OnItemPressed() override;
    void OnItemMoveDown() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    void GoNext() override { OnItemPressed(); }
    void GoBack() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1842); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    bool IsClientBusy() const;

    int m_pickerOpen = 0;
    int m_pageStart = 0;
    int m_pickerFirst = -1;
    int m_filterTextId = ZQLeague::kAllClubsText;
    int m_rowMarquee[5] = {};
    int m_ownMarquee = 0;
    int m_stage = ZQLeague::kWantPage;
    int m_requestStart = 0;
    int m_clubFilter = -1;
    // The page start of the rows shown, restored when a page request fails.
    int m_shownStart = 0;
    // Set when the last failure was for want of a configured service (its own message).
    bool m_noService = false;

private:
    void Step();
    void DrawTable(CGraphics* g);
    void DrawPicker(CGraphics* g);
    stZQRankingItem* Rows() const;
};

// The league's screens 36-39 and 43 for the menu factory.
void RegisterZQLeagueMenus();
