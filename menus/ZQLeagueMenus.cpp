// The online league's rules page (43), hub (36), calendar (37) and empty state menu (39), and the
// registration of the league's screens with the factory.
#include "menus/ZQLeagueMenus.h"

#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/Tournament.h"
#include "data/rulers/ZQLeagueRuler.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/OnlineLoginMenu.h"
#include "menus/ZQLeagueDraw.h"
#include "online/OnlineManager.h"
#include "data/ResultGoals.h"

#include <cstdio>

namespace {

// Draws and steers the online league's rules text, hub and calendar, all but the rules fed by the
// league ruler that League() returns, which may be null. The hub and the calendar copy the match
// results when entered and list those copies, while the hub reads the current round, the pending
// score and the next fixture from the ruler as it needs them. Scroll positions are kept in design
// units: touch and per-frame steps move them, and drawing scales them to frame pixels. The
// registration at the end ties each class to the number by which ChangeMenu reaches it.
constexpr int kItemText[5] = {107, 1414, 2007, 1422, 1415};
constexpr int kRulesText = 1421;

CZQLeagueRuler* League() { return CTournament::GetZQLeague(); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Rules (43)

CZQRuleMenu::CZQRuleMenu(CMenuFactory* factory) : CMenu(factory) { m_nItemCount = 0; }

void CZQRuleMenu::OnEnter() {
    CMenu::OnEnter();
    m_nFocus = -1;
    m_textScroll = 150;
    // The scroll restarts on every entry, but when the page is entered from itself the buttons and
    // the line count are kept.
    if (m_pFactory->m_previousMenu == 43)
        return;
    m_bShowNext = true;
    m_bShowBack = true;
    CFont* font = m_pFonts[2];
    const char* text = StringInGame::GetText(kRulesText);
    m_textLines = font && text ? font->InitPage(text, ZQLeagueDraw::SX(312)) : 0;
}

// The automatic step comes first, so the text keeps moving even on frames when the base class ends
// the handling.
void CZQRuleMenu::UpdateTouchpad() {
    m_textScroll = ZQLeague::RulesScrollStep(m_textScroll, m_textLines);
    if (!BaseTouchpadKeepsMenu())
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    // The zone is the inside of the panel from DrawBG: 70 + 339 = 409 and 60 + 214 = 274. The
    // finger must have been down before, so a new touch does not move the text by its distance
    // from the last position.
    if (down && wasDown && x > 70 && x < 409 && y > 60 && y < 274)
        m_textScroll += y - m_lastY;
    m_lastY = y;
}

void CZQRuleMenu::GoNext() {
    m_pFactory->m_nMode = 10;
    m_pFactory->ChangeMenu(16, 0);
}

void CZQRuleMenu::GoBack() {
    m_pFactory->m_nMode = -1;
    m_pFactory->ChangeMenu(11, 0);
}

void CZQRuleMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    if (!g)
        return;
    CMenuFactory::DrawPanel(g, ZQLeagueDraw::SX(70), ZQLeagueDraw::SY(60), ZQLeagueDraw::SX(339),
                            ZQLeagueDraw::SY(214));
    g->m_color = 0xFFFFFFFFu;
}

void CZQRuleMenu::DrawItems(CGraphics* g) {
    CFont* font = m_pFonts[1];
    const char* text = StringInGame::GetText(kRulesText);
    if (!g || !font || !text)
        return;
    const float vs = SCALE_LEVEL_BG_Y;
    g->SetClip(ZQLeagueDraw::SX(75), ZQLeagueDraw::SY(73), ZQLeagueDraw::SX(332), ZQLeagueDraw::SY(189));
    font->SetFontColor(0);
    font->InitPage(text, ZQLeagueDraw::SX(302));
    font->DrawPage(g, text, ZQLeagueDraw::SX(85), static_cast<int>(static_cast<float>(m_textScroll + 70) * vs), 20, 10);
    // A second copy follows the first, 16 units a line plus 128 further down: with 20 lines that
    // is 448 units, so at a scroll of 150 the copies start at 220 and 668. The top can thus come
    // into view again after the end has passed.
    font->DrawPage(g, text, ZQLeagueDraw::SX(85),
                   static_cast<int>(static_cast<float>(16 * m_textLines + m_textScroll + 198) * vs), 20, 10);
    g->ResetClip();
}

void CZQRuleMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "scroll=" + std::to_string(m_textScroll) + "\nlines=" + std::to_string(m_textLines) + "\n";
}

// ---------------------------------------------------------------------------------------------
// Hub (36)

CZQLeagueMainMenu::CZQLeagueMainMenu(CMenuFactory* factory) : CMenu(factory) {
    m_nItemCount = 5;
    m_bShowBack = true;
    m_bShowNext = false;
    m_nBackLabel = 0;
}

int CZQLeagueMainMenu::Round() const {
    const CZQLeagueRuler* league = League();
    return league ? league->GetCurRound() : 0;
}

void CZQLeagueMainMenu::OnEnter() {
    CMenu::OnEnter();
    CZQLeagueRuler* league = League();
    // Copied before the early return below, because results may have changed while another menu
    // was open. Coming back from menu 110 keeps the focus and the scroll, but not the old list.
    m_cycle = league ? league->GetMatchResults() : std::vector<MatchResult>();
    if (m_pFactory->m_previousMenu == 110)
        return;
    m_nFocus = -1;
    m_pFactory->m_nMode = -1;
    m_resultsScroll = ZQLeague::kResultsStart;
    m_nItemCount = ZQLeague::VisibleItems(Round());
    if (!league)
        appDebugLog("Menus", "the online league hub opened without a league");
}

// The number of items is worked out first, so the base update already works with the current
// round's rows. The list then moves up one unit a frame; UpdateTouchpad gives that unit back while
// a finger is down.
void CZQLeagueMainMenu::Update() {
    m_nItemCount = ZQLeague::VisibleItems(Round());
    CMenu::Update();
    --m_resultsScroll;
}

void CZQLeagueMainMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    if (down) {
        // Under a finger the list holds still, and follows a drag inside the info zone.
        if (wasDown && m_wasDown && y != m_lastY && x > 195 && x < 459 && y > 120 && y < 284)
            m_resultsScroll += y - m_lastY;
        // Makes up for the unit Update takes each frame. A drag from y 200 to 210 thus moves the
        // list by 10 + 1 - 1 = 10.
        ++m_resultsScroll;
        m_lastY = y;
    }
    // Kept apart from the pointer's wasDown: this one changes only when the method runs to its
    // end, so with both true m_lastY belongs to the same touch and not to an earlier one.
    m_wasDown = down;
}

bool CZQLeagueMainMenu::SetNextMatch() {
    CZQLeagueRuler* league = League();
    if (!league)
        return false;
    // Home sits in the low 16 bits and away in the high ones: 0x00050003 is club 3 at home to club
    // 5.
    const uint32_t fixture = league->GetCurMatch();
    const int home = static_cast<int>(fixture & 0xFFFF);
    const int away = static_cast<int>(fixture >> 16);
    // An id above kLastClub means there is no match to set up. The check stands before the reset,
    // so a refusal leaves the match settings as they were.
    if (home > CZQLeagueRuler::kLastClub || away > CZQLeagueRuler::kLastClub)
        return false;
    m_pFactory->ResetMatchSetting();
    m_pHost->SetNextMatchType(0);
    m_pFactory->SetMatchInfo(home, away);
    m_pFactory->SetCompetitionVenue(home, away, league->GetWeather(), league->GetDayNight(), league->GetBallType());
    return true;
}

void CZQLeagueMainMenu::GoNext() {
    const int item = m_nFocus;
    if (item < 0 || item >= m_nItemCount)
        return;
    // The cases follow the order of kItemText, which DrawItems uses for the labels; a change in
    // one needs the same change in the other.
    switch (item) {
    case 0:
        // Without a fixture to play the item only clicks.
        if (!SetNextMatch()) {
            m_pFactory->PlaySFX(373);
            return;
        }
        m_pFactory->m_nMode = 10;
        m_pFactory->ChangeMenu(2, 0);
        break;
    case 1:
        m_pHost->SetNextMatchType(0);
        m_pFactory->ChangeMenu(37, 0);
        break;
    case 2:
        // The table through the sign-in screen, which hands the user id over.
        m_nFocus = -1;
        m_pFactory->ChangeMenu(52, 0);
        break;
    case 3:
        m_pFactory->m_nMode = 10;
        m_pFactory->ChangeMenu(26, 0);
        break;
    case 4:
        m_pFactory->m_nMode = 10;
        m_pFactory->ChangeMenu(16, 0);
        break;
    default:
        return;
    }
    m_pFactory->PlaySFX(374);
}

void CZQLeagueMainMenu::GoBack() {
    // Leaving the hub ends the online league's sign-in and any request still running.
    COnlineManager::Destory();
    m_pFactory->ChangeMenu(109, 0);
}

void CZQLeagueMainMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    if (!g)
        return;
    int px = 0, py = 0;
    ZQLeagueDraw::Point(m_pFactory, 36, 0, 209, 40, px, py);
    CMenuFactory::DrawHubPanels(g, px, py, 0x80000000u);
}

void CZQLeagueMainMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    CZQLeagueRuler* league = League();
    CFont* f1 = m_pFonts[1];
    CFont* f2 = m_pFonts[2];
    const int lang = m_pHost->GetLanguageIndex();
    const float vs = SCALE_LEVEL_BG_Y;
    // The user's club.
    int tx = 0, ty = 0;
    ZQLeagueDraw::Point(m_pFactory, 36, 1, 100, 90, tx, ty);
    if (league) {
        const int team = league->GetMyTeamId();
        g->m_color = 0xFFFFFFFFu;
        m_pFactory->DrawBigFlag(g, team, tx - ZQLeagueDraw::SX(20), ty - ZQLeagueDraw::SY(40), 20);
        // The name centred under the flag, inside the left panel.
        m_pFactory->DrawScrollingName(g, CDataBase::GetTeamName(team), tx - ZQLeagueDraw::SX(80), ty,
                                      ZQLeagueDraw::SX(170), ZQLeagueDraw::SY(30), 3, 0xFFFFFFFFu, 1, false, 0);
    }
    // The items.
    int ix = 0, iy = 0;
    ZQLeagueDraw::Point(m_pFactory, 36, 2, 20, 120, ix, iy);
    // Scaled once and then multiplied by the row, so the rows are evenly spaced: at a scale of
    // 2.25, 27 gives 60 and the rows lie at 0, 60, 120.
    const int row = static_cast<int>(27 * vs);
    ASprite* buttons = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02);
    // The limit of 5 guards kItemText, which has five entries, whatever VisibleItems returns.
    for (int i = 0; i < m_nItemCount && i < 5; ++i) {
        const bool lit = i == m_nFocus || i == m_nTouchedItem;
        g->m_color = 0xFFFFFFFFu;
        if (buttons)
            buttons->PaintFrame(g, lit ? 3 : 4, ix, iy + row * i, 0, 0, 0);
        if (f2) {
            f2->SetFontColor(lit ? 0 : 5);
            f2->DrawString(g, kItemText[i], ZQLeagueDraw::SX(108),
                           static_cast<int>(static_cast<float>(iy) + 5 * vs) + 5 + row * i + (lang == 16 ? 5 : 0), 1);
        }
    }
    if (f2) {
        f2->SetFontColor(5);
        f2->DrawString(g, 107, ZQLeagueDraw::SX(219), ZQLeagueDraw::SY(50), 4);
    }
    if (f1) {
        f1->SetFontColor(5);
        // The round at the right of the panel's head, clear of the title bar's ball.
        ZQLeagueDraw::DrawLabelNumber(g, f1, 1460, Round() + 1, ZQLeagueDraw::SX(459),
                                      StringInGame::IsWideLanguage(lang) ? ZQLeagueDraw::SY(48) : ZQLeagueDraw::SY(50),
                                      8);
    }
    DrawNextMatch(g);
    if (f1 && league) {
        f1->SetFontColor(0);
        ZQLeagueDraw::DrawLabelNumber(g, f1, ZQLeagueDraw::kPendingText, league->GetScore(), ZQLeagueDraw::SX(435),
                                      ZQLeagueDraw::SY(130) - (StringInGame::IsWideLanguage(lang) ? 8 : 0), 40);
    }
    DrawInfoZone(g);
}

void CZQLeagueMainMenu::DrawNextMatch(CGraphics* g) {
    CZQLeagueRuler* league = League();
    CFont* f = m_pFonts[1];
    if (!league || !f)
        return;
    const std::vector<MatchResult>& round = league->GetCurRoundMatchResults();
    if (round.empty())
        return;
    const uint16_t me = league->GetMyTeamId();
    // The last match of the round is only the fallback, shown when the user's club is in none of
    // them; the loop replaces it with the club's own match. back() needs the emptiness check
    // above.
    MatchResult fixture = round.back();
    for (const MatchResult& m : round)
        if (m.home == me || m.away == me) {
            fixture = m;
            break;
        }
    f->SetFontColor(0);
    f->DrawString(g, CDataBase::GetTeamAbbrName(fixture.home), ZQLeagueDraw::SX(280), ZQLeagueDraw::SY(85), 20);
    f->DrawString(g, "-", ZQLeagueDraw::SX(340), ZQLeagueDraw::SY(85), 20);
    f->DrawString(g, CDataBase::GetTeamAbbrName(fixture.away), ZQLeagueDraw::SX(395), ZQLeagueDraw::SY(85), 24);
    g->m_color = 0xFFFFFFFFu;
    m_pFactory->DrawFlag(g, fixture.home, ZQLeagueDraw::SX(220), ZQLeagueDraw::SY(70));
    m_pFactory->DrawFlag(g, fixture.away, ZQLeagueDraw::SX(410), ZQLeagueDraw::SY(70));
}

void CZQLeagueMainMenu::DrawInfoZone(CGraphics* g) {
    // DrawNextMatchInfo also draws rows that are only partly in the zone and relies on this clip
    // to cut them; the reset frees what is drawn later from it.
    g->SetClip(ZQLeagueDraw::SX(201), ZQLeagueDraw::SY(147), ZQLeagueDraw::SX(274), ZQLeagueDraw::SY(126));
    DrawNextMatchInfo(g);
    g->ResetClip();
}

void CZQLeagueMainMenu::DrawNextMatchInfo(CGraphics* g) {
    CFont* f1 = m_pFonts[1];
    CFont* f2 = m_pFonts[2];
    const float vs = SCALE_LEVEL_BG_Y;
    const int o = m_resultsScroll;
    if (f2) {
        f2->SetFontColor(5);
        f2->DrawString(g, 2066, ZQLeagueDraw::SX(326), static_cast<int>(static_cast<float>(o) * vs), 1);
    }
    const int pitch = static_cast<int>(32 * vs);
    const int n = static_cast<int>(m_cycle.size());
    const int zoneTop = ZQLeagueDraw::SY(147) - pitch, zoneBottom = ZQLeagueDraw::SY(147 + 126);
    for (int k = 1; k <= n && f1; ++k) {
        // Row k lies k pitches below the heading, which itself moves with the scroll. At scale 1
        // with a scroll of -100, row 6 is at 92, above the limit of 147 - 32 = 115, and is
        // skipped; row 7 at 124 is drawn; row 12 at 284 is past 273 and ends the loop.
        const int y = k * pitch + static_cast<int>(static_cast<float>(o) * vs);
        if (y < zoneTop)
            continue;
        if (y > zoneBottom)
            break;
        const MatchResult& m = m_cycle[static_cast<size_t>(k - 1)];
        const int ty = y + static_cast<int>(10 * vs);
        f1->SetFontColor(0);
        f1->DrawString(g, CDataBase::GetTeamAbbrName(m.home), ZQLeagueDraw::SX(275), ty, 20);
        f1->DrawString(g, "-", ZQLeagueDraw::SX(340), ty, 20);
        f1->DrawString(g, CDataBase::GetTeamAbbrName(m.away), ZQLeagueDraw::SX(400), ty, 24);
        // Negative goals mark a match without a result, which shows only the dash between the
        // names. Home goals end to the left of the dash, away goals start to its right.
        if (m.homeGoals >= 0 && m.awayGoals >= 0) {
            f1->DrawNumber(g, ResultGoals::Goals(m, 0), ZQLeagueDraw::SX(330), ty, 24);
            f1->DrawNumber(g, ResultGoals::Goals(m, 1), ZQLeagueDraw::SX(355), ty, 20);
        }
        g->m_color = 0xFFFFFFFFu;
        m_pFactory->DrawFlag(g, m.home, ZQLeagueDraw::SX(220), y + 1);
        m_pFactory->DrawFlag(g, m.away, ZQLeagueDraw::SX(410), y + 1);
    }
    // The restart is decided here, from the scroll and the row count just drawn, so the list comes
    // round again only while the hub is being drawn.
    if (ZQLeague::ResultsRestart(o, n))
        m_resultsScroll = ZQLeague::kResultsStart;
}

void CZQLeagueMainMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    CZQLeagueRuler* league = League();
    // The round is given zero-based here, one less than the number on the screen, whereas the
    // calendar's first_round is already raised by 1.
    out += "items=" + std::to_string(m_nItemCount) + "\nround=" + std::to_string(Round()) +
           "\nresults_scroll=" + std::to_string(m_resultsScroll) +
           "\npending=" + std::to_string(league ? league->GetScore() : 0) + "\n";
}

// ---------------------------------------------------------------------------------------------
// Calendar (37)

CZQLeagueCalendarMenu::CZQLeagueCalendarMenu(CMenuFactory* factory) : CMenu(factory) { m_nItemCount = 10; }

void CZQLeagueCalendarMenu::OnEnter() {
    CMenu::OnEnter();
    CZQLeagueRuler* league = League();
    m_rows = league ? league->GetMatchResults() : std::vector<MatchResult>();
    // Taken together with the rows, before the early return, because the round numbers drawn are
    // counted from m_firstRound along m_rows.
    m_firstRound = ZQLeague::CycleStart(league ? league->GetCurRound() : 0);
    if (m_pFactory->m_previousMenu == 110)
        return;
    m_bShowNext = false;
    m_nFocus = 0;
    m_listScroll = ZQLeague::kCalendarTop;
    bool clamped = false;
    m_listScroll = ZQLeague::ClampCalendar(m_listScroll, static_cast<int>(m_rows.size()), clamped);
}

void CZQLeagueCalendarMenu::Drag(int y, int dy) {
    m_listScroll += dy;
    bool tick = false;
    // A click needs 36 units of travel from the last one: a finger put down at 100 clicks at 136
    // and next at 172, or at 100 when it turns back. When the list is held at its limit the mark
    // still moves, but no sound is played.
    if (y - m_lastTickY >= 36 || m_lastTickY - y >= 36) {
        m_lastTickY = y;
        tick = true;
    }
    bool clamped = false;
    m_listScroll = ZQLeague::ClampCalendar(m_listScroll, static_cast<int>(m_rows.size()), clamped);
    if (tick && !clamped)
        m_pFactory->PlaySFX(373);
}

void CZQLeagueCalendarMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    // Each new touch sets the mark for the clicks, so the travel of an earlier drag does not
    // count.
    if (down && !wasDown)
        m_lastTickY = y;
    if (down && wasDown && y != m_lastY && x > 50 && x < 430 && y > 50 && y < 253)
        Drag(y, y - m_lastY);
    m_lastY = y;
}

void CZQLeagueCalendarMenu::GoNext() {
    if (m_bShowNext)
        GoBack();
}

void CZQLeagueCalendarMenu::GoBack() { m_pFactory->ChangeMenu(36, 0); }

void CZQLeagueCalendarMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    const float vs = SCALE_LEVEL_BG_Y;
    const int lang = m_pHost->GetLanguageIndex();
    CMenuFactory::DrawPanel(g, ZQLeagueDraw::SX(9), ZQLeagueDraw::SY(40), ZQLeagueDraw::SX(462), ZQLeagueDraw::SY(246));
    g->m_color = ZQLeagueDraw::kLeagueLine;
    g->DrawRect(ZQLeagueDraw::SX(9), ZQLeagueDraw::SY(40), ZQLeagueDraw::SX(462), ZQLeagueDraw::SY(246));
    g->DrawLine(ZQLeagueDraw::SX(9), ZQLeagueDraw::SY(66), ZQLeagueDraw::SX(471), ZQLeagueDraw::SY(66));
    g->m_color = 0xFFFFFFFFu;
    m_pFactory->DrawTitleBand(g, ZQLeagueDraw::SX(240), ZQLeagueDraw::SY(43));
    ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE);
    if (CFont* f2 = m_pFonts[2]) {
        f2->SetFontColor(0);
        f2->DrawString(g, 1505, ZQLeagueDraw::SX(240), ZQLeagueDraw::SY(61) - (lang == 16 ? 5 : 0), 3);
    }
    CFont* f = m_pFonts[1];
    const int rows = static_cast<int>(m_rows.size());
    const int s = m_listScroll;
    g->SetClip(ZQLeagueDraw::SX(55), ZQLeagueDraw::SY(92), ZQLeagueDraw::SX(397), ZQLeagueDraw::SY(173));
    for (int i = 0; i < rows && f; ++i) {
        // A row's positions all come from s + t: with a scroll of 40 the first row has t = 35, its
        // text at 100 and its line at 124, and the next row lies 35 lower.
        const int t = 35 * (i + 1);
        const int y = static_cast<int>(static_cast<float>(s + t + 25) * vs);
        // Tested in design units, before scaling: a row is left out when its line is more than one
        // row height (35) above the window's top at 92, and the loop ends once s + t passes the
        // bottom at 265. The clip trims rows that are partly inside.
        if (s + t + 49 < 92 - 35)
            continue;
        if (s + t > 92 + 173)
            break;
        const MatchResult& m = m_rows[static_cast<size_t>(i)];
        f->SetFontColor(0);
        // The numbering takes the rows as one match a round, in order: with m_firstRound at 10,
        // the row with i = 2 is round 13.
        ZQLeagueDraw::DrawLabelNumber(g, f, 1460, m_firstRound + i + 1, ZQLeagueDraw::SX(70), y, 20);
        f->DrawString(g, CDataBase::GetTeamAbbrName(m.home), ZQLeagueDraw::SX(220), y, 20);
        f->DrawString(g, "-", ZQLeagueDraw::SX(290), y, 20);
        f->DrawString(g, CDataBase::GetTeamAbbrName(m.away), ZQLeagueDraw::SX(330), y, 20);
        if (m.homeGoals >= 0 && m.awayGoals >= 0) {
            f->DrawNumber(g, ResultGoals::Goals(m, 0), ZQLeagueDraw::SX(285), y, 24);
            f->DrawNumber(g, ResultGoals::Goals(m, 1), ZQLeagueDraw::SX(300), y, 20);
        }
        g->m_color = 0xFFFFFFFFu;
        const int fy = 5 + static_cast<int>(static_cast<float>(s + t + 15) * vs);
        m_pFactory->DrawFlag(g, m.home, ZQLeagueDraw::SX(165), fy);
        m_pFactory->DrawFlag(g, m.away, ZQLeagueDraw::SX(370), fy);
        g->m_color = ZQLeagueDraw::kLeagueLine;
        const int ly = static_cast<int>(static_cast<float>(t + s + 49) * vs);
        g->DrawLine(ZQLeagueDraw::SX(60), ly, ZQLeagueDraw::SX(420), ly);
    }
    // The scroll bar, with its thumb only when the rows do not fit.
    g->m_color = ZQLeagueDraw::kLeagueLine;
    g->DrawLine(931, 201, 931, 571);
    g->m_color = 0xFFFFFFFFu;
    if (ui) {
        ui->PaintFrame(g, 40, ZQLeagueDraw::SX(422), ZQLeagueDraw::SY(89), 0, 0, 0);
        ui->PaintFrame(g, 41, ZQLeagueDraw::SX(422), static_cast<int>(238 * vs) + 10, 0, 0, 0);
        const int u = ZQLeague::CalendarThumb(s, rows);
        // A negative value means no thumb; any other is its distance in design units below 110.
        if (u >= 0)
            ui->PaintFrame(g, 42, ZQLeagueDraw::SX(428), static_cast<int>(static_cast<float>(u + 110) * vs), 0, 0, 0);
    }
    g->ResetClip();
}

void CZQLeagueCalendarMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "scroll=" + std::to_string(m_listScroll) + "\nrows=" + std::to_string(m_rows.size()) +
           "\nfirst_round=" + std::to_string(m_firstRound + 1) +
           "\nthumb=" + std::to_string(ZQLeague::CalendarThumb(m_listScroll, static_cast<int>(m_rows.size()))) + "\n";
}

// ---------------------------------------------------------------------------------------------

void RegisterZQLeagueMenus() {
    // The sign-in screen is registered along with the league because the hub's table item goes
    // through it. The numbers below are those ChangeMenu is called with, such as 37 from the hub
    // and 36 from the calendar.
    RegisterOnlineLoginMenu();
    MenuMakers::Set(36, MakeMenu<CZQLeagueMainMenu>);
    MenuMakers::Set(37, MakeMenu<CZQLeagueCalendarMenu>);
    MenuMakers::Set(38, MakeMenu<CZQLeagueRankingMenu>);
    MenuMakers::Set(39, MakeMenu<CZQLeagueStateMenu>);
    MenuMakers::Set(43, MakeMenu<CZQRuleMenu>);
}
