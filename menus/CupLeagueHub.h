// Menu 19, the home screen of a running cup or league: team, round, status, next fixture, five items
// and the six self-scrolling info panels. Used by the menu factory and the menu-script tool.
#pragma once

#include "data/RulerRecords.h"
#include "menus/CheatMode.h"
#include "menus/Menu.h"

#include <vector>

class IMatchRuler;

class CCupLeagueMainMenu : public CMenu {
public:
    static constexpr int kPanels = 6;
    static constexpr int kScrollStart = 275;
    static constexpr int kScrollTopLine = 148;
    static constexpr int kMaxPlayerRows = 20;
    enum Panel { kStandings = 0, kFixtures = 1, kLastResults = 2, kScorers = 3, kAssists = 4, kBestPlayers = 5 };

    explicit CCupLeagueMainMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    // Takes the competition's table and rankings, and saves it when its auto-save is on.
    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    // The framework's touch, then the info zone's drag and the hidden corner taps (menu 120).
    void UpdateTouchpad() override;
    // The career debug menu.
    void OnItemMoveLeft() override;
    void OnItemPressed() override {}
    // Asks whether to leave the competition.
    void GoBack() override;
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, m_iTitle); }
    void DrawItems(CGraphics* g) override;

    // The item texts of the current competition kind.
    const int* Items() const;
    // The status line: its text and, when hasValue, the number after it.
    void StatusLine(int& text, int& value, bool& hasValue) const;
    // The rounds-left text of the last four knockout rounds; -1 otherwise.
    int RoundsLeftText() const;
    // The user's fixture of the round for the banner: false when the banner shows text 1621.
    bool BannerFixture(MatchResult& fixture) const;
    // The height of a panel's content from the scroll position; -1 when it has nothing to show.
    int PanelHeight(int panel) const;
    // One frame of the info zone: a panel with nothing to show hands over to the next one, a panel
    // scrolled out at the top starts again from below; draws when g is not null. Then the scroll
    // position moves up one unit.
    void StepInfoZone(CGraphics* g);
    // A drag of the info zone by dy (positions at 276 or more snap to 260).
    void DragInfoZone(int dy);
    // The rows of a player list that are shown: up to 20, ending before the first zero value.
    static int PlayerRows(const std::vector<_OnePlayerScore>& list);
    // The team shown beside a player: his national team in the national competitions, else his club.
    static int GetPlayerTeamID(int type, uint16_t player);

    int m_iTitle = 77;
    std::vector<TeamSortItem> m_standings;
    IMatchRuler* m_pRuler = nullptr;
    std::vector<_OnePlayerScore> m_lists[3];
    int m_iPanel = 0;
    int m_iScroll = 0;
    bool m_bOver = false;
    int m_iMyRanking = 0;
    CCheatTapBuffer m_taps;

private:
    void DrawPanel(CGraphics* g, int panel, int height);
    void DrawFixtureRows(CGraphics* g, const std::vector<MatchResult>& fixtures, bool headers, bool results);
    void DrawPlayerRows(CGraphics* g, int list);
    void DrawBanner(CGraphics* g);
    int m_lastY = 0;
};
