// CComposeMainMenu, the base of the two career hubs: the button column with its side panels, the club
// flag and name, the next match, the five self-scrolling info pages and the hidden debug-menu taps.
#pragma once

#include "data/RulerRecords.h"
#include "data/rulers/Calendar.h"
#include "menus/CheatMode.h"
#include "menus/ListMenus.h"

#include <memory>
#include <vector>

class CComposeMatchRuler;

// The hub's info zone cycles through pages 0 table, 1 this round's fixtures, 2 last results, 3 top
// scorers, 4 top assistants; it scrolls up one design unit a frame and a page that has nothing to show
// hands over to the next one at once. A subclass fills the item texts and the count on enter, draws its
// header and calls DrawInfoZone and DrawNextMatch from DoDrawItems.
class CComposeMainMenu : public CMenu {
public:
    static constexpr int kItemCapacity = 16;
    static constexpr int kInfoPages = 5;
    // Info scroll y of a page starting below the zone, the zone's top line that ends a page, and the
    // highest value a drag may leave (a drag reaching kDragLimit or more sets kDragReset).
    static constexpr int kInfoScrollStart = 275;
    static constexpr int kInfoWrapLine = 148;
    static constexpr int kDragLimit = 276;
    static constexpr int kDragReset = 265;
    // The hubs' corner size for the hidden taps.
    static constexpr int kCheatCorner = 80;
    static constexpr int kDebugMenu = 120;
    static constexpr int kBackText = 1376;
    static constexpr int kNoMatchText = 1621;

    explicit CComposeMainMenu(CMenuFactory* factory);
    ~CComposeMainMenu() override;

    // CMenu's handling, then the info-zone drag and the corner taps (menu 120 on the whole sequence).
    void UpdateTouchpad() override;
    int Load() override = 0;
    // Empties the tap buffer; drops the panel unless coming back from the team choice in mode 14 (a
    // return from the save slots or the team choice in another mode drops it); finds the last result.
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override {}
    void GoBack() override {}
    // No panel: sound 374 (none for the disabled item) and DoGoNext. With a panel: an item goes to the
    // innermost panel; the extra back button closes the sub-panel, else the panel.
    void GoNext() override;
    void DrawTitle(CGraphics*) override {}
    // Flag, scrolling club name, the button column, then DoDrawItems.
    void DrawItems(CGraphics* g) override;

    // The hub's action for the focused item.
    virtual void DoGoNext() = 0;
    // The subclass's header, then DrawInfoZone and DrawNextMatch.
    virtual void DoDrawItems(CGraphics* g) = 0;
    virtual void DrawScoreInfo(CGraphics* g) = 0;
    virtual void DrawNextMatchInfo(CGraphics* g) = 0;
    virtual void DrawStrikersInfo(CGraphics* g) = 0;
    virtual void DrawAssistsInfo(CGraphics* g) = 0;
    virtual void DrawBestplayersInfo(CGraphics* g) = 0;
    virtual void DrawCoachComment(CGraphics* g) = 0;
    // The next fixture in the header; text 1621 when there is none.
    virtual void DrawNextMatch(CGraphics* g);

    // Info page 2: the user's last competition's latest round of results; skips to the next page when
    // there is nothing to show.
    void DrawLastResultInfo(CGraphics* g);
    // Clips to the zone and draws the current page.
    void DrawInfoZone(CGraphics* g);
    // The next fixture from the calendar (all 0xFFFF when none is left).
    void GetNextMatch();
    // The match set-up of the user's match of today: both teams with formations and tactics, the home
    // stadium, the ruler's weather, day or night and ball, and random conditions 0-4 of the home squad.
    void InitNewMatchInfo() { InitNewMatchInfo(m_pFactory, m_pHost, GetCareer()); }
    // The same for any screen that starts the career's match of today (nothing without a career).
    static void InitNewMatchInfo(CMenuFactory* factory, IMenuHost* host, CComposeMatchRuler* career);
    // One button of the column at row r; the pressed look when pressed.
    void DrawButton(CGraphics* g, ASprite* sprite, int row, int textId, bool pressed);

    // The career the hub shows (the tournament's current composed ruler); null outside a career.
    virtual CComposeMatchRuler* GetCareer() const;
    // The open panel (owned); setting one deletes the previous one. Null closes it.
    CMiniMenu* GetPanel() const { return m_pPanel.get(); }
    void SetPanel(CMiniMenu* panel);
    // The innermost open panel; null without one.
    CMiniMenu* InnermostPanel() const;
    // Moves the info zone on to the next page, from the bottom.
    void NextInfoPage();
    // The page's wrap rule: the content's bottom at kInfoWrapLine or above starts it again from below.
    void WrapInfoScroll(int contentBottom);

    // Calendar rules (pure; items are the season's 104 days, p the current index week * 2 + day).
    // The latest index from p down to 1 holding a played match of the user's club; 0 when none.
    static int FindLastResultIndex(const std::vector<CalendarItem>& items, int p);
    // The index of the user's next fixture: p itself when its fixture is unplayed, else the first after
    // p; -1 when the season holds none (the walk stops at the last day).
    static int FindNextMatchIndex(const std::vector<CalendarItem>& items, int p);
    static bool IsNoMatch(const MatchResult& m) {
        return m.home == kNoTeam && m.away == kNoTeam && m.homeGoals == -1 && m.awayGoals == -1;
    }

    std::unique_ptr<CMiniMenu> m_pPanel;
    int m_itemTextIds[kItemCapacity] = {};
    // The text drawn greyed wherever it shows (-1 none), and the hub item that gives no click (-2 none).
    int m_disabledTextId = -1;
    int m_disabledItem = -2;
    int m_infoScrollY = 0;
    int m_leaguePosition = 0;
    MatchResult m_nextMatch{kNoTeam, kNoTeam, -1, -1};
    int m_infoPage = 0;
    int m_lastResultWeek = 0;
    int m_lastResultDay = 0;
    CCheatTapBuffer m_tapBuffer;

private:
    // Draws the results of the round: rows, groups and the wrap rule; false when nothing to show.
    bool DrawResultRows(CGraphics* g, std::vector<MatchResult>& results, bool grouped);
    int m_dragLastY = 0;
    bool m_dragging = false;
};
