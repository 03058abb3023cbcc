// The careers' calendar screen and the Master League rules page: entering, paging the weeks, the grid
// drag, selecting a day, and drawing.
#include "career/CareerScreens.h"

#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/Tournament.h"
#include "data/rulers/ComposeMatchRuler.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuFlags.h"
#include "menus/MenuHost.h"
#include "data/ResultGoals.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdio>

namespace {

// Runs the careers' calendar and the scrolling rules page. On entry the calendar copies the
// career's rows, two per week, and places today, the first visible week and the selected cell.
// Paging and drags move only the first week, a touched cell changes the selection, and drawing
// combines the two with the stored rows. The rules page measures its text on entry, after which
// touches and each draw move the offset at which the text is painted.
constexpr int kDays = CCalendar::kWeeks * CCalendar::kDays;

// True only for a match with neither teams nor goals. SelectedDayText and the calendar's drawing
// use it to tell a day with nothing to show from one with a known pairing or score.
bool AllNone(const MatchResult& m) {
    return m.home == kNoTeam && m.away == kNoTeam && m.homeGoals == -1 && m.awayGoals == -1;
}

// The label of a day's competition; 0 for none.
int TypeLabel(int type, bool gradeB) {
    // Only the league label depends on the grade. The callers test the result and draw no label
    // for 0.
    switch (type) {
    case CCalendar::MATCH_LEAGUE:
        return gradeB ? 2092 : 2091;
    case CCalendar::MATCH_LEAGUE_CUP:
        return 71;
    case CCalendar::MATCH_CHAMPIONS_CUP:
        return 1622;
    case CCalendar::MATCH_FRIENDLY:
        return 1813;
    case CCalendar::MATCH_NATIONAL_CUP:
        return 47;
    default:
        return 0;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Calendar

CMasterLeagueCalendarMenu::CMasterLeagueCalendarMenu(CMenuFactory* factory) : CMainMenu(factory) {
    m_selectedRow.myMatch = MatchResult{kNoTeam, kNoTeam, -1, -1};
    m_nFocus = -1;
    m_bShowBack = true;
}

void CMasterLeagueCalendarMenu::OnEnter() {
    CMenu::OnEnter();
    m_bShowBack = true;
    m_bShowNext = false;
    m_pCareer = CTournament::GetComposeRuler();
    // The page starts from an empty calendar, so without a career there are no cells to draw and
    // no rows left from an earlier visit.
    m_calendarRows.clear();
    m_todayWeek = m_todayDay = 0;
    // Without a career (or with a career that has no club) the page names no team.
    m_myTeamId = kNoTeam;
    if (m_pCareer) {
        m_calendarRows = m_pCareer->GetCalendarItems();
        const MatchDate today = m_pCareer->GetCurDate();
        // Today is clamped to a real week and to day 0 or 1, because both are turned into a row
        // index later on.
        m_todayWeek = std::clamp(today.week, 0, CCalendar::kWeeks - 1);
        m_todayDay = std::clamp(today.matchDay, 0, 1);
        m_isGradeB = m_pCareer->IsGradeB();
        m_myTeamId = m_pCareer->GetMyTeamId();
        IMatchRuler* league = m_pCareer->GetTypeRuler(CCalendar::MATCH_LEAGUE);
        m_leagueRank = league ? league->GetRankingRound(m_myTeamId) : 0;
    }
    // The first week stops at kLastFirstWeek even when today lies later, so opening the page obeys
    // the same limit as paging forward.
    m_firstWeek = std::min(m_todayWeek, kLastFirstWeek);
    // Ten items are the visible cells, five weeks of two days each. The focus starts at -1,
    // meaning that no cell has been touched yet.
    m_nItemCount = 10;
    m_nFocus = -1;
    // The selection reads m_calendarRows, so it has to follow the loading above.
    SelectCell(m_todayWeek, m_todayDay);
    const int season = m_pCareer ? m_pCareer->GetSeason() : 0;
    std::snprintf(m_seasonLabel, sizeof m_seasonLabel, m_pHost->GetLanguageIndex() == 3 ? "%d/%d" : "%d-%d",
                  season + 2010, season + 2011);
}

// Takes a week of the whole season, not a column of the page. Rows run week by week with two days
// each, so week 3, day 1 is row 7.
void CMasterLeagueCalendarMenu::SelectCell(int week, int day) {
    m_selectedWeek = week;
    m_selectedDay = day;
    const int index = week * 2 + day;
    // A career answers 104 rows; a shorter list leaves the selection empty rather than reading past it.
    if (index >= 0 && index < static_cast<int>(m_calendarRows.size()))
        m_selectedRow = m_calendarRows[static_cast<size_t>(index)];
    else
        m_selectedRow = CalendarItem{CCalendar::MATCH_NONE};
    // The match and type are stored beside the row because DrawItems reads them separately; all
    // three must change together.
    m_selectedMatch = m_selectedRow.myMatch;
    m_selectedType = m_selectedRow.matchType;
}

// Pages five weeks ahead, a full page, and stops at the last allowed first week. The sound is left
// out when the page was already there.
void CMasterLeagueCalendarMenu::OnItemMoveUp() {
    const int before = m_firstWeek;
    m_firstWeek = std::min(m_firstWeek + 5, kLastFirstWeek);
    if (m_firstWeek != before)
        m_pFactory->PlaySFX(373);
}

// Pages five weeks back; from week 3 it stops at 0 instead of going negative.
void CMasterLeagueCalendarMenu::OnItemMoveLeft() {
    const int before = m_firstWeek;
    m_firstWeek = std::max(m_firstWeek - 5, 0);
    if (m_firstWeek != before)
        m_pFactory->PlaySFX(373);
}

// Moves one week back and no further than week 0. UpdateTouchpad also calls it when a drag goes
// down the screen.
void CMasterLeagueCalendarMenu::OnItemPressed() { m_firstWeek = std::max(m_firstWeek - 1, 0); }

void CMasterLeagueCalendarMenu::OnItemMoveDown() {
    // A touched cell arrives as the item before it (the framework's step onto a touched item).
    CMainMenu::OnItemMoveDown();
    if (m_nFocus < 0 || m_nFocus > 9)
        return;
    // Items run down each week's column, so half the item number is the column and the remainder
    // the day. With first week 10, item 7 selects week 13, day 1. The selection keeps its week
    // when the page moves.
    SelectCell(std::min(m_firstWeek + m_nFocus / 2, CCalendar::kWeeks - 1), m_nFocus % 2);
}

// Returns to the hub of the running career, 81 for type 18 and 95 for type 19. With another type
// or no tournament the menu stays open.
void CMasterLeagueCalendarMenu::GoBack() {
    CTournament* t = CTournament::GetTournament();
    const int type = t ? t->GetCurTourType() : -1;
    if (type == 18)
        m_pFactory->ChangeMenu(81, 0);
    else if (type == 19)
        m_pFactory->ChangeMenu(95, 0);
}

void CMasterLeagueCalendarMenu::UpdateTouchpad() {
    CMenu::UpdateTouchpad();
    bool down = false, wasDown = false;
    int x = 0, y = 0;
    GetMenuPointer(x, y, down, wasDown);
    if (!down) {
        m_isDragging = false;
        return;
    }
    if (!m_isDragging) {
        // A drag begins only with a fresh press inside the grid. A finger that was already down
        // and slides in from outside does not start one.
        if (!wasDown && x > 200 && x <= 457 && y > 72 && y <= 204) {
            m_isDragging = true;
            m_dragX = x;
            m_dragY = y;
        }
        return;
    }
    // A move has to exceed 13 pixels to count, so 13 does nothing and 14 makes a step. The anchor
    // then moves to the finger, and the next step needs the same distance again.
    if (std::abs(y - m_dragY) > 13) {
        const bool towardsLarger = y > m_dragY;
        m_dragX = x;
        m_dragY = y;
        if (towardsLarger)
            OnItemPressed();
        else
            OnItemMoveUp();
    }
}

// Picks the text that replaces the selected match, or 0 when the match itself is to be drawn. The
// order matters: not taking part is answered before being knocked out.
int CMasterLeagueCalendarMenu::SelectedDayText(int type, const CalendarItem& row) {
    const bool cupKind = type == CCalendar::MATCH_LEAGUE_CUP || type == CCalendar::MATCH_CHAMPIONS_CUP ||
                         type == CCalendar::MATCH_NATIONAL_CUP;
    if ((type == CCalendar::MATCH_CHAMPIONS_CUP || type == CCalendar::MATCH_FRIENDLY ||
         type == CCalendar::MATCH_NATIONAL_CUP) &&
        !row.takingPart)
        return 2084;
    // Being knocked out shows only when the row holds no match, so a cup day with teams or a
    // result still displays them.
    if (cupKind && row.eliminated && AllNone(row.myMatch))
        return 2085;
    if (type == CCalendar::MATCH_NONE)
        return 1621;
    return 0;
}

void CMasterLeagueCalendarMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 1843); }

void CMasterLeagueCalendarMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    if (!g)
        return;
    // The layout's points are in frame pixels.
    int x = 0, y = SY(40);
    m_pFactory->GetReferencePoint(83, 0, x, y);
    g->m_color = kMenuLineColour;
    g->DrawRect(x, y, SX(462), SY(65));
    g->DrawRect(x, y + SY(72), SX(462), SY(175));
    g->DrawRect(x, y + SY(110), SX(462), SY(137));
    int gx = SX(54), gy = SY(175);
    m_pFactory->GetReferencePoint(83, 1, gx, gy);
    g->m_color = 0xFF0362C6u;
    // The grid has five columns of weeks and two rows of days, each cell 73 by 56 units. DrawItems
    // places the cell contents with the same column step of 73.
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 2; ++r)
            g->DrawRect(gx + SX(73 * c), gy + SY(56 * r), SX(73), SY(56));
    g->m_color = 0xFFFFFFFFu;
}

void CMasterLeagueCalendarMenu::DrawItems(CGraphics* g) {
    CFont* font = m_pFonts[1];
    const int language = m_pHost->GetLanguageIndex();
    if (g && font) {
        char text[48];
        font->SetFontColor(0);
        // The season ends left of the title bar's ball; the week pages' arrows are the gold chevrons.
        font->DrawString(g, m_seasonLabel, SX(402), SY(18), 24);
        if (ASprite* arrows = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
            // Each chevron shows only while there are weeks on its side, using the same limits as
            // the paging handlers.
            if (m_firstWeek >= 1)
                arrows->PaintFrame(g, 6, SX(30), SY(222), 0, 0, 0);
            if (m_firstWeek < kLastFirstWeek)
                arrows->PaintFrame(g, 7, SX(440), SY(222), 0, 0, 0);
        }
        g->m_color = 0xFFFFFFFFu;
        m_pFactory->DrawFlag(g, m_myTeamId, SX(65), SY(50));
        // The selected day.
        const int boxText = SelectedDayText(m_selectedType, m_selectedRow);
        if (boxText != 0) {
            font->DrawString(g, boxText, SX(240), SY(128), 17);
        } else {
            int px = SX(136), py = SY(118); // frame pixels, as the layout's points are
            m_pFactory->GetReferencePoint(83, 2, px, py);
            const MatchResult& m = m_selectedMatch;
            // The two sides are tested separately, so a pairing with one team still unknown shows
            // the other.
            if (m.home != kNoTeam) {
                m_pFactory->DrawFlag(g, m.home, px, py - SY(8));
                font->DrawString(g, CDataBase::GetTeamAbbrName(m.home), px + SX(53), py + SY(9), 4);
            }
            if (m.away != kNoTeam) {
                m_pFactory->DrawFlag(g, m.away, px + SX(172), py - SY(8));
                font->DrawString(g, CDataBase::GetTeamAbbrName(m.away), px + SX(165), py + SY(9), 8);
            }
            // Both goal counts must be set before a score is drawn. Language indices below 6 take
            // the separator from the text table, with ":" when there is none; the others use a
            // plain colon.
            if (m.homeGoals != -1 && m.awayGoals != -1) {
                const char* colon = StringInGame::GetText(1502);
                char home[16], away[16];
                ResultGoals::Text(m, 0, home, sizeof home);
                ResultGoals::Text(m, 1, away, sizeof away);
                if (language < 6)
                    std::snprintf(text, sizeof text, "%s%s%s", home, colon ? colon : ":", away);
                else
                    std::snprintf(text, sizeof text, "%s%c%s", home, ':', away);
                font->DrawString(g, text, SX(240), SY(128), 1);
            }
            const bool cup = m_selectedType == 1 || m_selectedType == 2 || m_selectedType == 4;
            // Dashes mark a day of these types that has no match yet while the side is still in
            // the competition.
            if (cup && AllNone(m) && !m_selectedRow.eliminated)
                font->DrawString(g, "--", SX(325), SY(258), 17);
        }
        font->DrawString(g, 107, SX(240), SY(73), 17);
        m_pFactory->DrawScrollingText(g, CDataBase::GetTeamName(m_myTeamId), SX(87), SY(85), SX(130), SY(20), 1, 5,
                                      false);
        font->DrawString(g, 1545, SX(51), SY(125), 20);
        CTextLine line;
        // Weeks count from 0 inside and from 1 on screen, so a first week of 0 heads the columns 1
        // to 5.
        for (int i = 0; i < 5; ++i)
            font->DrawString(g, line.Format("%t %d", 1460, m_firstWeek + i + 1), SX(85 + 75 * i), SY(155), 17);
    }
    ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE);
    for (int c = 0; c < 5; ++c) {
        for (int r = 0; r < 2; ++r) {
            const int week = m_firstWeek + c;
            const int index = week * 2 + r;
            // The week and the row index are both checked, as the career may have answered fewer
            // rows than the season has days.
            if (week >= CCalendar::kWeeks || index >= static_cast<int>(m_calendarRows.size()))
                continue;
            const CalendarItem& row = m_calendarRows[static_cast<size_t>(index)];
            const int x = 73 * c;
            const bool selected = week == m_selectedWeek && r == m_selectedDay;
            if (g && selected) {
                // The chosen day: gold glass under a gold frame, the grass still showing through.
                g->m_color = 0x70ECB42Cu;
                g->FillRect(SX(x + 54), SY(175 + 56 * r), SX(71), SY(54));
                g->m_color = 0xFFECB42Cu;
                g->DrawRect(SX(x + 54), SY(175 + 56 * r), SX(71), SY(54));
                g->m_color = 0xFFFFFFFFu;
                // The next competition day after today (today's own at the season's last day).
                const int today = m_todayWeek * 2 + m_todayDay;
                // The search starts on the day after today and skips days without a match. If
                // today is row 7, it looks from row 8 on; if nothing is found, next keeps today's
                // row.
                int next = today;
                for (int i = today + 1; i < static_cast<int>(m_calendarRows.size()); ++i)
                    if (m_calendarRows[static_cast<size_t>(i)].matchType != CCalendar::MATCH_NONE) {
                        next = i;
                        break;
                    }
                if (font && next >= 0 && next < static_cast<int>(m_calendarRows.size())) {
                    const CalendarItem& nextRow = m_calendarRows[static_cast<size_t>(next)];
                    font->SetFontColor(5);
                    // The opponent is named only for a league day; other kinds show just their
                    // competition's label.
                    if (nextRow.matchType == CCalendar::MATCH_LEAGUE)
                        font->DrawString(g, CDataBase::GetTeamName(nextRow.opponent), SX(341), SY(56), 4);
                    if (const int label = TypeLabel(nextRow.matchType, m_isGradeB))
                        font->DrawString(g, label, SX(341), SY(85), 4);
                    if (const int label = TypeLabel(row.matchType, m_isGradeB))
                        font->DrawString(g, label, SX(353), SY(125), 20);
                }
            }
            // Today's contents blink: they are drawn for counts 0 to 10 and left out for 11 to 19
            // of every 20. The test comes after the selection frame, so a selected today keeps its
            // frame throughout.
            if (week == m_todayWeek && r == m_todayDay && m_blinkCounter % 20 >= 11)
                continue;
            if (!g || !font)
                continue;
            font->SetFontColor(0);
            // The name under the flag, clear of its bottom edge (the flags stand a little taller
            // than the cell's name line allows).
            const int spriteY = SY(182 + 55 * r), lineY = std::max(SY(215 + 55 * r), spriteY + MenuFlags::kFlagHeight + 2);
            // A league day shows the opponent's flag and short name. Other kinds show an interface
            // sprite with a fixed text, and the text still appears when the sprite sheet is not
            // there.
            switch (row.matchType) {
            case CCalendar::MATCH_LEAGUE:
                m_pFactory->DrawFlag(g, row.opponent, SX(x + 65), spriteY);
                font->DrawString(g, CDataBase::GetTeamAbbrName(row.opponent), SX(x + 87), lineY, 17);
                break;
            case CCalendar::MATCH_LEAGUE_CUP:
                if (ui)
                    ui->PaintFrame(g, 46, SX(x + 74), spriteY, 0, 0, 0);
                font->DrawString(g, 82, SX(x + 89), lineY, 17);
                break;
            case CCalendar::MATCH_CHAMPIONS_CUP:
                if (ui)
                    ui->PaintFrame(g, 45, SX(x + 75), spriteY, 0, 0, 0);
                font->DrawString(g, 1622, SX(x + 87), lineY, 17);
                break;
            case CCalendar::MATCH_FRIENDLY:
                if (ui)
                    ui->PaintFrame(g, 43, SX(x + 74), spriteY, 0, 0, 0);
                font->DrawString(g, 1813, SX(x + 87), lineY, 17);
                break;
            case CCalendar::MATCH_NATIONAL_CUP:
                if (ui)
                    ui->PaintFrame(g, 43, SX(x + 72), spriteY, 0, 0, 0);
                font->DrawString(g, 47, SX(x + 87), lineY, 17);
                break;
            default:
                if (ui)
                    ui->PaintFrame(g, 47, SX(x + 73), spriteY, 0, 0, 0);
                font->DrawString(g, "---", SX(x + 88), lineY, 17);
                break;
            }
        }
    }
    // The counter advances once per draw, so the blinking follows the drawing rate.
    ++m_blinkCounter;
}

// ---------------------------------------------------------------------------------------------------
// Rules page

CMasterLeagueRulesMenu::CMasterLeagueRulesMenu(CMenuFactory* factory) : CMenu(factory) {}

void CMasterLeagueRulesMenu::OnEnter() {
    CMenu::OnEnter();
    m_bShowNext = true;
    m_bShowBack = true;
    m_nNextLabel = 2;
    m_nFocus = -1;
    m_creep.Reset();
    // A negative offset starts the text 15 units below its resting place, since DrawItems
    // subtracts the offset from y.
    m_creep.SetOffset(-15);
    CFont* font = m_pFonts[1];
    const char* text = StringInGame::GetText(2061);
    // The wrapping width of 312 has to equal the one in DrawItems, or the measured height would
    // not fit the text drawn. Without a font or text the page counts no lines.
    m_lineCount = font && text ? font->InitPage(text, SX(312)) : 0;
    const int linePixels = font ? font->GetLineHeight() + SY(7) : 0;
    // The height is turned from pixels into design units, the measure of the offset. For example,
    // 30 lines of 24 pixels at a scale of 1.5 give 480.
    m_textHeight = static_cast<int>(static_cast<float>(m_lineCount * linePixels) / SCALE_LEVEL_BG_Y);
}

void CMasterLeagueRulesMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    bool down = false, wasDown = false;
    int x = 0, y = 0;
    GetMenuPointer(x, y, down, wasDown);
    // Only a finger inside the panel counts as a touch, so sliding off it acts like letting go.
    m_creep.Touch(down && x > 45 && x < 45 + 384 && y > 45 && y <= 45 + kPanelHeight, y);
}

void CMasterLeagueRulesMenu::GoNext() { m_pFactory->ChangeMenu(16, 0); }

void CMasterLeagueRulesMenu::GoBack() { m_pFactory->ChangeMenu(125, 0); }

void CMasterLeagueRulesMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 1612); }

void CMasterLeagueRulesMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    if (!g)
        return;
    CMenuFactory::DrawPanel(g, SX(45), SY(45), SX(384), SY(255));
    g->m_color = 0xFFFFFFFFu;
}

void CMasterLeagueRulesMenu::DrawItems(CGraphics* g) {
    // The scroll moves one step per draw, ahead of the checks below, so it goes on even when
    // nothing can be painted.
    m_creep.Step(m_textHeight);
    CFont* font = m_pFonts[1];
    const char* text = StringInGame::GetText(2061);
    if (!g || !font || !text)
        return;
    int x = SX(90), y = SY(80); // frame pixels, as the layout's points are
    m_pFactory->GetReferencePoint(86, 0, x, y);
    font->InitPage(text, SX(312));
    font->SetFontColor(0);
    // Inside the panel, below its top edge.
    g->SetClip(SX(45), SY(50), SX(384), SY(kPanelHeight - 10));
    // A growing offset lifts the text, and the clip hides the lines that leave the panel. The line
    // gap of 7 is the one OnEnter used to measure the height.
    font->DrawPage(g, text, x, y - SY(m_creep.Offset()), 20, SY(7));
    g->ResetClip();
}
