// The career hubs' common screen: side panels in the button column, the last result and next match
// from the calendar, the scrolling info zone, the match set-up of the user's match and the corner taps.
#include "menus/ComposeMainMenu.h"

#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/Tournament.h"
#include "data/rulers/ComposeMatchRuler.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/math/Random.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/StrategyMenus.h"
#include "data/ResultGoals.h"
#include "menus/MenuUnits.h"

#include <cstdio>

namespace {

// Runs what the career hubs share: button column, touch input, calendar look-ups and the paged
// info zone. OnEnter finds the last result and GetNextMatch the next fixture, and the drawing
// methods read what those two stored. Calendar days are handled as one flat index, week * 2 +
// matchDay. While a panel is set it takes over the buttons and GoNext. The info pages share one
// scroll position, and the last-result page with nothing to show moves on to the next page.
constexpr unsigned kGreyTint = 0xFFAD8F80u;
constexpr int kTeamChoiceMenu = 16;
constexpr int kSaveSlotMenu = 13;
constexpr int kTransferTeamChoiceMode = 14;
constexpr int kDays = CCalendar::kWeeks * CCalendar::kDays;

bool TeamsSet(const MatchResult& m) { return m.home != kNoTeam && m.away != kNoTeam; }
bool GoalsSet(const MatchResult& m) { return m.homeGoals != -1 && m.awayGoals != -1; }
// One goal count still at -1 is enough for a match to count as unplayed.
bool Unplayed(const MatchResult& m) { return TeamsSet(m) && !GoalsSet(m); }

// Whether a calendar day holds a played match of the user's club.
bool IsPlayedDay(const CalendarItem& item) {
    switch (item.matchType) {
    case CCalendar::MATCH_LEAGUE:
        // A league day without a fixture of the user's is no result either.
        return TeamsSet(item.myMatch) && GoalsSet(item.myMatch);
    case CCalendar::MATCH_LEAGUE_CUP:
        return TeamsSet(item.myMatch) && GoalsSet(item.myMatch);
    case CCalendar::MATCH_CHAMPIONS_CUP:
    case CCalendar::MATCH_FRIENDLY:
    case CCalendar::MATCH_NATIONAL_CUP:
        // These competitions also need the takingPart byte; the two league types above go by the
        // teams and goals alone.
        return item.takingPart != 0 && TeamsSet(item.myMatch) && GoalsSet(item.myMatch);
    default:
        return false;
    }
}

} // namespace

CComposeMainMenu::CComposeMainMenu(CMenuFactory* factory) : CMenu(factory) {}

CComposeMainMenu::~CComposeMainMenu() {
    // A panel gives the hub back what it changed; it goes while the hub is still whole.
    m_pPanel.reset();
}

CComposeMatchRuler* CComposeMainMenu::GetCareer() const { return CTournament::GetComposeRuler(); }

// The hub takes ownership of the panel and destroys the one it held; null simply closes it.
void CComposeMainMenu::SetPanel(CMiniMenu* panel) { m_pPanel.reset(panel); }

CMiniMenu* CComposeMainMenu::InnermostPanel() const {
    CMiniMenu* panel = m_pPanel.get();
    // Follows the chain of sub-menus to the one open deepest; null when no panel is set.
    while (panel && panel->m_pSubMenu)
        panel = panel->m_pSubMenu;
    return panel;
}

void CComposeMainMenu::NextInfoPage() {
    // The last page is followed by page 0, and the scroll restarts so the new page begins at its
    // own top.
    m_infoPage = (m_infoPage + 1) % kInfoPages;
    m_infoScrollY = kInfoScrollStart;
}

void CComposeMainMenu::WrapInfoScroll(int contentBottom) {
    // Compared in the same units as m_infoScrollY: once the content's bottom has risen to the wrap
    // line, it starts again from the beginning.
    if (contentBottom <= kInfoWrapLine)
        m_infoScrollY = kInfoScrollStart;
}

// ---------------------------------------------------------------------------------------------------
// Calendar rules

int CComposeMainMenu::FindLastResultIndex(const std::vector<CalendarItem>& items, int p) {
    // Only the low byte counts: -1 becomes 255 and is then brought down to the last day.
    p &= 0xFF;
    if (p >= static_cast<int>(items.size()))
        p = static_cast<int>(items.size()) - 1;
    // Walks back from day p, which counts itself if already played. Day 0 is not examined, so a
    // return of 0 means no result. An empty list makes p -1 and also ends at 0.
    for (int i = p; i >= 1; --i)
        if (IsPlayedDay(items[static_cast<size_t>(i)]))
            return i;
    return 0;
}

int CComposeMainMenu::FindNextMatchIndex(const std::vector<CalendarItem>& items, int p) {
    const int count = static_cast<int>(items.size());
    if (p < 0 || p >= count)
        return -1;
    const CalendarItem& today = items[static_cast<size_t>(p)];
    // Today counts only while its match is unplayed; after it has been played the search starts at
    // tomorrow, p + 1.
    int i = today.matchType != CCalendar::MATCH_NONE && Unplayed(today.myMatch) ? p : p + 1;
    // The walk ends with the season's last day; a season without a further fixture leaves none.
    for (; i < count; ++i) {
        const CalendarItem& item = items[static_cast<size_t>(i)];
        if (item.matchType == CCalendar::MATCH_NONE)
            continue;
        // Friendlies and the national cup are judged by the takingPart byte alone, so the day
        // returned may still lack its teams; the other types are judged by their pairing.
        const bool byByte = item.matchType == CCalendar::MATCH_FRIENDLY || item.matchType == CCalendar::MATCH_NATIONAL_CUP;
        if (byByte) {
            if (item.takingPart)
                return i;
            continue;
        }
        if (!IsNoMatch(item.myMatch))
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------
// Entering

void CComposeMainMenu::OnEnter() {
    CMenu::OnEnter();
    m_tapBuffer.Clear();
    m_dragging = false;
    const int previous = m_pFactory->m_previousMenu;
    // A panel stays open when the user comes back from other menus. It is dropped after the save
    // slots, and after the team choice unless that was made for a transfer.
    if (previous == kSaveSlotMenu || (previous == kTeamChoiceMenu && m_pFactory->m_nMode != kTransferTeamChoiceMode))
        m_pPanel.reset();
    // Week 0, day 0 stands for no result; DrawLastResultInfo tests for it. It is set before the
    // career check so nothing stale is left without a career.
    m_lastResultWeek = m_lastResultDay = 0;
    CComposeMatchRuler* career = GetCareer();
    if (!career)
        return;
    const std::vector<CalendarItem> items = career->GetCalendarItems();
    const MatchDate date = career->GetCurDate();
    // Two days a week: week 5, day 1 is index 11, and 11 / 2 and 11 % 2 give 5 and 1 back.
    const int last = FindLastResultIndex(items, date.week * 2 + date.matchDay);
    m_lastResultWeek = last / 2;
    m_lastResultDay = last % 2;
}

void CComposeMainMenu::GetNextMatch() {
    // The empty pairing stays when there is no career or no further fixture, so an earlier match
    // is not shown again.
    m_nextMatch = MatchResult{kNoTeam, kNoTeam, -1, -1};
    CComposeMatchRuler* career = GetCareer();
    if (!career)
        return;
    const std::vector<CalendarItem> items = career->GetCalendarItems();
    const MatchDate date = career->GetCurDate();
    const int i = FindNextMatchIndex(items, date.week * 2 + date.matchDay);
    if (i >= 0)
        m_nextMatch = items[static_cast<size_t>(i)].myMatch;
}

// Builds the set-up in layers: SetMatchInfo writes the basics for both teams, then the saved
// strategy replaces the user's formation, then come tactics, venue and condition. The order
// matters, since the later steps adjust what the earlier ones wrote.
void CComposeMainMenu::InitNewMatchInfo(CMenuFactory* factory, IMenuHost* host, CComposeMatchRuler* career) {
    if (!career || !factory || !host)
        return;
    const uint32_t match = career->GetCurMatch();
    // The low 16 bits are the home team, the high 16 the away team: 0x00050003 is team 3 at home
    // to team 5.
    const int home = static_cast<int>(match & 0xFFFF);
    const int away = static_cast<int>(match >> 16);
    // Both sides' ids, grid places, records and formations.
    factory->SetMatchInfo(home, away);
    CAIManager* ai = host->GetAIManager();
    CDevice* device = ai ? ai->GetDevice() : nullptr;
    CTeamManager* tm = ai ? ai->GetTeamManager() : nullptr;
    if (!device || !tm)
        return;
    NewMatchInfo& info = device->GetNewMatchInfo();
    CTournament* t = CTournament::GetTournament();
    // Outside a tournament there is no strategy record, and both strategy steps below are skipped.
    int32_t* strategy = t && t->IsInTournament() ? GetCurrentStrategyItem() : nullptr;
    // Side 1 only when the control value is exactly 1; any other value puts the user on side 0.
    const int user = CTRL_TEAM_GAMEPLAY() == 1 ? 1 : 0;
    // A formation outside 0 to kFormationMax is ignored and the one from SetMatchInfo stays. A
    // valid one goes to both the set-up and the team so that the two agree.
    if (strategy && strategy[0] >= 0 && strategy[0] <= NewMatchInfo::kFormationMax) {
        info.formation[user] = static_cast<int16_t>(strategy[0]);
        tm->GetTeam(user).LoadFormationInfo(strategy[0]);
    }
    // The user's team starts from the user's tactics, the other from its formation's; a team whose
    // strategy the editor changed plays its stored values.
    const int ids[2] = {home, away};
    SetMatchStartTactics(*device, *tm, user, ids);
    // A strategy record without a tactic block takes the user's team's.
    if (strategy && strategy[2] < 0)
        for (int i = 0; i < CTeam::kTactics; ++i)
            strategy[2 + i] = tm->GetTeam(user).GetTeamTactic(i);
    factory->SetCompetitionVenue(home, away, career->GetWeather(), career->GetDayNight(), career->GetBallType());
    // The home team reads its members' condition from the set-up it is bound to.
    for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
        info.squad[0][i].condition = static_cast<int8_t>(Math::Random(0, 4));
}

// ---------------------------------------------------------------------------------------------------
// Input

void CComposeMainMenu::UpdateTouchpad() {
    CMenu::UpdateTouchpad();
    bool down = false, wasDown = false;
    int x = 0, y = 0;
    GetMenuPointer(x, y, down, wasDown);
    if (down) {
        // The first frame of a touch only notes its height; without this the text would jump by
        // the distance from the previous touch.
        if (!m_dragging) {
            m_dragging = true;
            m_dragLastY = y;
            return;
        }
        if (y == m_dragLastY)
            return;
        // Only movement inside the info zone scrolls, by the distance moved since the last frame.
        if (x >= 195 && x <= 459 && y >= 120 && y <= 279) {
            m_infoScrollY += y - m_dragLastY;
            // Stops the text from being pulled down without end: at kDragLimit it goes back to
            // kDragReset.
            if (m_infoScrollY >= kDragLimit)
                m_infoScrollY = kDragReset;
        }
        // Followed outside the zone too, so a finger sliding back in does not add the distance it
        // covered elsewhere.
        m_dragLastY = y;
        return;
    }
    m_dragging = false;
    // Past this point the finger has just lifted. A lift that ends a drag is fed to the tap buffer
    // too, and outside both corners it empties the buffer.
    if (!wasDown)
        return;
    if (m_tapBuffer.AddTap(x, y, kCheatCorner))
        m_pFactory->ChangeMenu(kDebugMenu, 0);
}

void CComposeMainMenu::GoNext() {
    if (!m_pPanel) {
        // The disabled item makes no sound, though DoGoNext still runs for it.
        if (m_nFocus != m_disabledItem)
            m_pFactory->PlaySFX(374);
        DoGoNext();
        return;
    }
    const int count = m_pPanel->GetMenuItemCount();
    if (m_nFocus >= 0 && m_nFocus < count) {
        const int item = m_nFocus;
        m_pPanel->DoGoNext(item);
        m_pFactory->PlaySFX(374);
    } else if (m_nFocus == count) {
        // The row after the last item is Back: with 3 items, rows 0-2 are items and row 3 is this
        // one. It leaves one sub-menu level, or closes the panel when none is open.
        if (m_pPanel->InSubMenu())
            m_pPanel->GoBack();
        else
            m_pPanel.reset();
        m_pFactory->PlaySFX(372);
    }
    // The rows may now belong to another list, so the old focus must not carry over to them.
    m_nFocus = -1;
}

// ---------------------------------------------------------------------------------------------------
// Drawing

void CComposeMainMenu::DrawButton(CGraphics* g, ASprite* sprite, int row, int textId, bool pressed) {
    // The layout's points are in frame pixels already.
    int px = SX(20), py = SY(88);
    m_pFactory->GetReferencePoint(136, 1, px, py);
    // The row height is cut to whole pixels before multiplying, which keeps the spacing equal: at
    // a scale of 1.5 it is 37, so row 2 sits at 74, not 75.
    const int rowOffset = row * static_cast<int>(25 * SCALE_LEVEL_BG_Y);
    const int language = m_pHost->GetLanguageIndex();
    const bool disabled = textId == m_disabledTextId;
    int nudgeX = 0;
    if (textId == 2070 || textId == 2071)
        nudgeX = 9;
    else if (language == 2 && (textId == 2109 || textId == 71))
        nudgeX = 2;
    // The glyph font's characters sit high in their line: they come down to the plate's middle. The
    // Latin languages share one font and one place (Spanish 4 lower reached the plate's rim).
    const int nudgeY = language > 5 ? 8 : 0;
    CFont* font = m_pFonts[2];
    int tx, ty, sx, sy;
    // A pressed disabled button ignores the reference point and uses the fixed place. The label
    // keeps the same offset in both branches: 20 + 83 = 103.
    if (pressed && disabled) {
        sx = SX(20);
        sy = SY(88) + rowOffset;
        tx = SX(103) + nudgeX;
        ty = SY(88 + 5) + rowOffset + nudgeY;
    } else {
        sx = px;
        sy = py + rowOffset;
        tx = px + SX(83) + nudgeX;
        ty = py + SY(5) + rowOffset + nudgeY; // the label's top on the plate's upper third
    }
    if (g) {
        g->m_color = disabled ? kGreyTint : 0xFFFFFFFFu;
        if (sprite)
            sprite->PaintFrame(g, pressed ? 3 : 4, sx, sy, 0, 0, 0);
        // Back to white at once, or what is drawn next would take on the grey tint.
        g->m_color = 0xFFFFFFFFu;
    }
    if (g && font) {
        // Colour 0 is only for a pressed button that is enabled; a disabled one keeps colour 5
        // even when pressed.
        font->SetFontColor(pressed && !disabled ? 0 : 5);
        font->DrawString(g, textId, tx, ty, 1);
    }
}

void CComposeMainMenu::DrawItems(CGraphics* g) {
    CComposeMatchRuler* career = GetCareer();
    int fx = SX(28), fy = SY(51);
    m_pFactory->GetReferencePoint(81, 2, fx, fy);
    if (g && career) {
        const int team = career->GetMyTeamId();
        g->m_color = 0xFFFFFFFFu;
        m_pFactory->DrawFlag(g, team, fx, fy);
        m_pFactory->DrawScrollingText(g, CDataBase::GetTeamName(team), fx + SX(50), SY(61), SX(120), SY(20), 2, 0,
                                      false);
    }
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02);
    if (CMiniMenu* panel = InnermostPanel()) {
        const int n = static_cast<int>(panel->m_items.size());
        // Runs to n inclusive: the extra row is Back, which is not in m_items.
        for (int i = 0; i <= n; ++i) {
            // A row is lit by the focus or by its touch bit. The i < 32 test comes first because
            // shifting a 32-bit mask by 32 or more is undefined.
            const bool pressed = i == m_nFocus || (i < 32 && (m_nTouchedMask >> i & 1u));
            DrawButton(g, sprite, i, i < n ? panel->m_items[static_cast<size_t>(i)] : kBackText, pressed);
        }
    } else {
        // The second limit keeps the index inside m_itemTextIds whatever the item count says.
        for (int i = 0; i < m_nItemCount && i < kItemCapacity; ++i) {
            const bool pressed = i == m_nFocus || (i < 32 && (m_nTouchedMask >> i & 1u));
            DrawButton(g, sprite, i, m_itemTextIds[i], pressed);
        }
    }
    DoDrawItems(g);
}

void CComposeMainMenu::DrawInfoZone(CGraphics* g) {
    // Rows scrolled partly out of the zone are cut at its edge. The pages are called even without
    // graphics, because they also move the page and scroll state on.
    if (g)
        g->SetClip(SX(201), SY(147), SX(254), SY(126));
    switch (m_infoPage) {
    case 0:
        DrawScoreInfo(g);
        break;
    case 1:
        DrawNextMatchInfo(g);
        break;
    case 2:
        DrawLastResultInfo(g);
        break;
    case 3:
        DrawStrikersInfo(g);
        break;
    case 4:
        DrawAssistsInfo(g);
        break;
    default:
        break;
    }
    // Without this, everything drawn after the zone would be cut to it as well.
    if (g)
        g->ResetClip();
}

void CComposeMainMenu::DrawNextMatch(CGraphics* g) {
    CFont* font = m_pFonts[1];
    if (!g || !font)
        return;
    font->SetFontColor(0);
    if (IsNoMatch(m_nextMatch)) {
        font->DrawString(g, kNoMatchText, SX(323), SY(85), 17);
        return;
    }
    font->DrawString(g, CDataBase::GetTeamAbbrName(m_nextMatch.home), SX(278), SY(85), 20);
    font->DrawString(g, CDataBase::GetTeamAbbrName(m_nextMatch.away), SX(356), SY(85), 20);
    g->m_color = 0xFFFFFFFFu;
    m_pFactory->DrawFlag(g, m_nextMatch.home, SX(225), SY(68));
    m_pFactory->DrawFlag(g, m_nextMatch.away, SX(400), SY(68));
}

void CComposeMainMenu::DrawLastResultInfo(CGraphics* g) {
    CComposeMatchRuler* career = GetCareer();
    if (!career || (m_lastResultWeek == 0 && m_lastResultDay == 0)) {
        // Only the page number moves here; this call draws nothing, and the next page appears when
        // the zone is drawn again.
        NextInfoPage();
        return;
    }
    IMatchRuler* ruler =
        career->GetTypeRuler(career->GetCalendarType(MatchDate{m_lastResultWeek, m_lastResultDay}));
    if (!ruler) {
        NextInfoPage();
        return;
    }
    int round = ruler->GetCurRound();
    // The current round may be one past the end or still to be played, so the last finished one is
    // shown: 38 of 38 becomes 37. The end is tested first, so no result is requested for a round
    // past it. Round 0 still unplayed gives -1, and the page is skipped.
    if (round == ruler->GetTotalRound() || Unplayed(ruler->GetMyMatchResult(round)))
        --round;
    if (round < 0) {
        NextInfoPage();
        return;
    }
    std::vector<MatchResult>& results = ruler->GetRoundMatchResults(round);
    // The first match speaks for the round: if it is unplayed, the whole round is taken as having
    // no results.
    if (results.empty() || Unplayed(results.front())) {
        NextInfoPage();
        return;
    }
    if (CFont* font = m_pFonts[1]; g && font) {
        font->SetFontColor(0);
        font->DrawString(g, 2377, SX(300), SY(m_infoScrollY), 4);
    }
    const int type = ruler->GetCLType();
    // Called even without graphics or font, since it also restarts the scroll.
    DrawResultRows(g, results, (type == 0 || type == 1) && ruler->IsGrouped());
}

bool CComposeMainMenu::DrawResultRows(CGraphics* g, std::vector<MatchResult>& results, bool grouped) {
    const int h = static_cast<int>(32 * SCALE_LEVEL_BG_Y);
    // The first row starts one row height below the scroll position, which leaves space for the
    // page's heading.
    const int y0 = h + SY(m_infoScrollY + 10);
    CFont* font = m_pFonts[1];
    int lastRow = 0;
    char text[48];
    for (size_t i = 0; i < results.size(); ++i) {
        const int k = static_cast<int>(i);
        // Each group has two results and a heading row above them: results 0, 1, 2, 3 land on rows
        // 1, 2, 4, 5, leaving rows 0 and 3 for the headings.
        const int row = grouped ? k + k / 2 + 1 : k;
        // Noted before the graphics check so the wrap test below works without drawing.
        lastRow = row;
        const int y = y0 + row * h;
        if (!g || !font)
            continue;
        if (grouped && k % 2 == 0) {
            font->SetFontColor(0);
            CTextLine group;
            // One row up is the free heading row; result 2 gives 'A' + 1, group B.
            font->DrawString(g, group.Format("%t %c", 101, 'A' + k / 2), SX(328), y - h, 1);
        }
        const MatchResult& r = results[i];
        g->m_color = 0xFF000000u;
        g->FillRect(SX(221), y - SY(8), SX(45), SY(30));
        g->FillRect(SX(396), y - SY(8), SX(45), SY(30));
        g->m_color = 0xFFFFFFFFu;
        m_pFactory->DrawFlag(g, r.home, SX(220), y - SY(9));
        m_pFactory->DrawFlag(g, r.away, SX(395), y - SY(9));
        font->SetFontColor(0);
        // Both scores share one buffer, so the home text must be drawn before the away text
        // overwrites it.
        ResultGoals::Text(r, 0, text, sizeof text);
        font->DrawString(g, text, SX(298), y, 20);
        font->DrawString(g, 1502, SX(327), y, 20);
        ResultGoals::Text(r, 1, text, sizeof text);
        font->DrawString(g, text, SX(352), y, 20);
    }
    // Uses the unscaled 32 because m_infoScrollY is in menu units, not pixels. With four ungrouped
    // rows, lastRow is 3 and the bottom is 128 + m_infoScrollY.
    if ((lastRow + 1) * 32 + m_infoScrollY <= kInfoWrapLine)
        m_infoScrollY = kInfoScrollStart;
    return true;
}
