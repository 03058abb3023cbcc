// The standings of a running competition: the league table 84 (a scrolling table, a group at a time,
// or the American league's three tables), the knockout tree 31 and the top-ten lists 30. Serves the cups and leagues and, through ICareerSeason, the
// careers' sub-competitions. Registered by RegisterStandingsMenus; rules in menus/StandingsRules.h.
#pragma once

#include "data/RulerRecords.h"
#include "menus/Menu.h"
#include "menus/StandingsRules.h"

#include <cstdint>
#include <string>
#include <vector>

class IMatchRuler;

// What every standings screen asks of the running competition.
namespace Standings {
// The running competition's type and ruler; -1 and null outside a competition.
int RunningType();
IMatchRuler* RunningRuler();
// The calendar kind of the career competition a mode word names in the running career (16-18 the
// club management career's league, league cup and champions cup; 27-30 the created footballer's
// league, league cup, champions cup and national-team cup); -1 for any other mode or competition.
int CareerKind(int mode);
// The competition a standings screen opened with that mode shows: the career competition it names
// (null when the career does not run it), else the running competition.
IMatchRuler* RulerForMode(int mode);
// The hub a standings screen returns to: 81 or 95 in a career, else 19.
int HubMenu();
} // namespace Standings

// Menu 84: the focus word is the table index of the top row.
class CMasterLeagueTeamRankMenu : public CMenu {
public:
    static constexpr int kRowsPerPage = 4;
    static constexpr int kBlinkPeriod = 32;

    explicit CMasterLeagueTeamRankMenu(CMenuFactory* factory);

    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void UpdateTouchpad() override;
    // Scroll the league table (+1 / -1 a row); nothing in group mode.
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    // The next or previous group, or the American league's next or previous table.
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override {}
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // The ruler whose table is shown: the career's sub-competition by the mode word, else the running
    // competition; null outside a competition.
    IMatchRuler* TableRuler() const;
    // Whether the table's row at index shows its flag and name this frame (the user's team blinks).
    bool ShowsName(int index) const;
    // The table's row count: every bound of the screen.
    int Count() const { return static_cast<int>(m_table.size()); }

    int m_nGroup = 0;
    int m_nBlink = 0;
    int m_nTitle = 0;
    int m_nGroupCount = 0;
    std::vector<TeamSortItem> m_table;
    bool m_bGroupMode = false;
    int m_nMyTeam = -1;
    int m_nLeagueType = 16;
    int m_nPage = 0;
    // The running competition's type (-1 for none): 14 pages its three tables.
    int m_nType = -1;
    StandingsRules::Drag m_drag;

private:
    void ReloadPage();
    void DrawTeamDetail(CGraphics* g, int index, int x, int y, int number);
};

// Menu 31: the knockout bracket of the running cup (or of a career's cup by the mode word).
class CTeamTreeMenu : public CMenu {
public:
    explicit CTeamTreeMenu(CMenuFactory* factory);

    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void UpdateTouchpad() override;
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override {}
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // Whether slot k of level L went through (false for a flag the ruler did not give).
    bool Won(int level, int slot) const;
    int TeamCount() const { return static_cast<int>(m_eliminationTeams.size()); }

    int m_titleTextId = 101;
    std::vector<unsigned short> m_eliminationTeams;
    std::vector<std::vector<bool>> m_eliminationTree;
    std::vector<std::vector<int>> m_slotPositions;
    int m_lastTouchX = 0;
    int m_lastTouchY = 0;
    int m_scrollX = 0;
    int m_competitionIndex = 0;
    int m_myTeam = -1;
    // The blinking user's flag of the scrolling tree, kept across frames.
    int m_flashFrame = 0;
    bool m_wasDown = false;

private:
    void DrawEight(CGraphics* g);
    void DrawSixteen(CGraphics* g);
    void DrawScrolling(CGraphics* g);
    void DrawTrophy(CGraphics* g, int x, int y);
    void DrawCentredFlag(CGraphics* g, int team, int x, int y);
    // Line colour of slot k of level L.
    void Colour(CGraphics* g, int level, int slot) const;
};

// Menu 30: the running competition's top scorers, assistants and best-rated players, one list at a
// time (the focus word is the list shown), scrolled and flung by the finger.
class CTopTenMenu : public CMenu {
public:
    explicit CTopTenMenu(CMenuFactory* factory);

    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void UpdateTouchpad() override;
    // A row cursor over the shown list (no drawing shows it); 0 for an empty list.
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    // The previous or next list, wrapping, from its top.
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemPressed() override { GoBack(); }
    void GoBack() override;
    void GoNext() override { GoBack(); }
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    void OnListScroll(int delta);
    // One frame of the finger: scroll while it drags, fling on release, coast while idle.
    void StepTouch(bool down, int x, int y);
    int Rows() const { return m_nFocus >= 0 && m_nFocus < 3 ? m_rowCount[m_nFocus] : 0; }

    int m_rowCount[3] = {};
    int m_flingDirection = 1;
    int m_listScroll = 0;
    float m_flingSpeed = 0.0f;
    bool m_isCoasting = true;
    bool m_isTouching = false;
    int m_cursor = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_lastDy = 0;
    std::vector<_OnePlayerScore> m_lists[3];
    // The running type and mode on entry: the teams shown beside the players.
    int m_type = -1;
    int m_mode = -1;

private:
    void DrawBestPlayerLine(CGraphics* g, int x, int y, const _OnePlayerScore& entry);
};
