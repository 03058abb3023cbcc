// The careers' calendar screen (menu 83, either career, read-only) and the Master League rules page
// (menu 86, between the competition settings and the club choice). Built by the menu factory.
#pragma once

#include "career/SeasonEndRules.h"

#include "data/RulerRecords.h"
#include "data/rulers/Calendar.h"
#include "menus/ListMenus.h"

#include <vector>

class CComposeMatchRuler;

// Five weeks at a time (first week 0-47), the selected day's match and the next competition day.
class CMasterLeagueCalendarMenu : public CMainMenu {
public:
    static constexpr int kLastFirstWeek = 47;

    explicit CMasterLeagueCalendarMenu(CMenuFactory* factory);
    void UpdateTouchpad() override;
    int Load() override { return 1; }
    // Copies the career's calendar and date; shows the weeks from today's (at most 47).
    void OnEnter() override;
    void OnExit() override {}
    // Five weeks on (at most 47), sound 373 when it moved.
    void OnItemMoveUp() override;
    // Steps the focus onto the next cell (a touched cell arrives as the one before it) and selects
    // it: cells 0-9 column by column, 0 and 1 the first week's two days.
    void OnItemMoveDown() override;
    // Five weeks back (at least 0), sound 373 when it moved.
    void OnItemMoveLeft() override;
    // One week back, silent.
    void OnItemPressed() override;
    // Back to the hub of the career being played; nothing for any other competition.
    void GoBack() override;
    void GoNext() override {}
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;

    // The text of the selected day's box: 2084 (champions' cup not played), 2085 (knocked out, no
    // match), 1621 (no match), or 0 when the match is drawn instead.
    static int SelectedDayText(int type, const CalendarItem& row);
    // The selected row (week * 2 + day); an empty row when the calendar is shorter.
    void SelectCell(int week, int day);

    CComposeMatchRuler* m_pCareer = nullptr;
    int m_firstWeek = 0;
    int m_blinkCounter = 0;
    bool m_isDragging = false;
    int m_dragX = 0;
    int m_dragY = 0;
    std::vector<CalendarItem> m_calendarRows;
    int m_todayWeek = 0;
    int m_todayDay = 0;
    bool m_isGradeB = false;
    uint16_t m_myTeamId = kNoTeam;
    int m_leagueRank = 0;
    int m_selectedWeek = 0;
    int m_selectedDay = 0;
    MatchResult m_selectedMatch{kNoTeam, kNoTeam, -1, -1};
    CalendarItem m_selectedRow;
    int m_selectedType = CCalendar::MATCH_NONE;
    char m_seasonLabel[16] = {};
};

// One scrolling page of rules text (2061); next goes to the club choice, back to the settings.
class CMasterLeagueRulesMenu : public CMenu {
public:
    explicit CMasterLeagueRulesMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override {}
    void GoBack() override;
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    // The text creeps up the panel by itself and holds under a finger (the season summary's scroller).
    void UpdateTouchpad() override;

    // How far the text has moved up, in design units (-15: it starts 15 units low).
    SeasonEndRules::CCreep m_creep{-kPanelHeight};
    int m_lineCount = 0;
    // The laid-out text's height in design units.
    int m_textHeight = 0;
    static constexpr int kPanelHeight = 255;
};
