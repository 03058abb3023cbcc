// The cup and league hub (menu 19): the competition's state at a glance, its info panels, and the
// way to the next match, the table or bracket, the top ten, the settings, saving and leaving.
#include "menus/CupLeagueHub.h"

#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "menus/CupLeagueMenus.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "data/ResultGoals.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdio>

namespace {

// The two columns differ only in their second text. A position here is the focus index that GoNext
// switches on and the row DrawItems paints, so reordering one means changing the others too.
constexpr int kLeagueItems[5] = {107, 2115, 1559, 118, 1596};
constexpr int kCupItems[5] = {107, 77, 1559, 118, 1596};
// Indexed by panel number, so the order must match the panel constants used in PanelHeight and
// DrawPanel.
constexpr int kPanelTitle[CCupLeagueMainMenu::kPanels] = {97, 2066, 2377, 230, 231, 232};

CTournament* Tour() { return CTournament::GetTournament(); }
// Without a tournament both this and IsCup are false, so testing !IsLeague() is not the same as
// testing IsCup().
bool IsLeague() {
    CTournament* t = Tour();
    return t && t->IsLeague();
}
bool IsCup() {
    CTournament* t = Tour();
    return t && t->IsCup();
}
// Catches 0xFFFF as well, which is what an empty half of a packed fixture holds.
bool IsNoTeam(uint16_t id) { return id >= 406; }

} // namespace

CCupLeagueMainMenu::CCupLeagueMainMenu(CMenuFactory* factory) : CMenu(factory) {
    m_nItemCount = 5;
    m_nFocus = 0;
    m_bShowNext = false;
    m_bShowBack = true;
    m_nBackLabel = 9;
}

// Whatever is not a league gets the cup column, even when there is no tournament.
const int* CCupLeagueMainMenu::Items() const { return IsLeague() ? kLeagueItems : kCupItems; }

// For the listed competition types the player counts for his nationality, for the rest for his
// club. DrawPlayerRows passes -1 when there is no ruler, which gives the club.
int CCupLeagueMainMenu::GetPlayerTeamID(int type, uint16_t player) {
    _PlayerDataBase record{};
    CDataBase::LoadPlayerDataBase(player, &record, -2);
    const bool national = type == 0 || type == 2 || type == 3 || type == 4 || type == 5 || type == 16;
    return national ? record.nationality : record.teamId;
}

// Takes the copies that the drawing code works from until the next entry: standings, player lists,
// the over flag and the user's ranking. All of them are emptied before the ruler is tested, so an
// early return leaves nothing from the previous visit on show.
void CCupLeagueMainMenu::OnEnter() {
    CMenu::OnEnter();
    m_pRuler = CTournament::GetCurTournament();
    m_iTitle = IsLeague() ? 1833 : 1832;
    m_pFactory->SetCurrentAnimation(0, 1, 0, true);
    m_pFactory->SetCurrentAnimation(0, 2, 0, true);
    m_nFocus = -1;
    // OnExit has already moved on to the following panel, so successive visits open on different
    // ones; the modulo keeps the index inside kPanelTitle.
    m_iPanel %= kPanels;
    m_iScroll = kScrollStart;
    m_standings.clear();
    for (auto& list : m_lists)
        list.clear();
    m_bOver = false;
    m_iMyRanking = 0;
    m_taps.Clear();
    if (!m_pRuler) {
        appDebugLog("Menus", "the cup and league hub opened without a competition");
        return;
    }
    m_standings = m_pRuler->GetTeamSorted();
    // The list order is fixed: list n belongs to panel kScorers + n, and DrawPlayerRows formats
    // list 2 as a rating.
    m_pRuler->GetPlayerSorted(m_lists[0], SORT_GOALS);
    m_pRuler->GetPlayerSorted(m_lists[1], SORT_ASSISTS);
    m_pRuler->GetPlayerSorted(m_lists[2], SORT_RATING);
    // True for a win as well as for a knock-out. It greys the first item, hides the banner fixture
    // and changes the status line.
    m_bOver = m_pRuler->IsWin() || m_pRuler->IsGameOver();
    m_iMyRanking = m_pRuler->GetRankingRound(m_pRuler->GetMyTeamId());
    // Each entry with a competition saves it, after the ruler has been read.
    if (CTournament* t = Tour())
        t->AutoSaveTournament();
}

void CCupLeagueMainMenu::OnExit() {
    // The ruler is not owned here. It is fetched again in OnEnter, and the other methods treat
    // null as nothing to show or start.
    m_pRuler = nullptr;
    m_iPanel = (m_iPanel + 1) % kPanels;
}

void CCupLeagueMainMenu::Update() {
    CMenu::Update();
    // The base update can put the focus on the first item, so it is taken off afterwards; a
    // finished competition has no next match to start.
    if (m_bOver && m_nFocus == 0)
        m_nFocus = -1;
}

void CCupLeagueMainMenu::OnItemMoveLeft() { m_pFactory->ChangeMenu(120, 0); }

void CCupLeagueMainMenu::GoBack() {
    // Leaving and saving both open menu 109 and differ only in m_nMode: -1 here, 0 from item 4 of
    // GoNext.
    m_pFactory->m_nMode = -1;
    m_pFactory->ChangeMenu(109, 0);
}

// Acts on the focus: 0 to 4 are the column's items and 5 is the back button. With any other value,
// such as the -1 set by OnEnter, only the sound plays.
void CCupLeagueMainMenu::GoNext() {
    m_pFactory->PlaySFX(374);
    IMatchRuler* ruler = m_pRuler;
    switch (m_nFocus) {
    case 0: {
        // OnExit adds one to this, so the hub comes back from the match on panel 1.
        m_iPanel = 0;
        if (!ruler)
            return;
        bool done = ruler->IsWin() || ruler->IsGameOver();
        // In a league's last round state, where the current round equals the total, standing first
        // in the table also counts as finished, even if the ruler reports neither a win nor a game
        // over.
        if (IsLeague() && ruler->GetCurRound() == ruler->GetTotalRound()) {
            const std::vector<TeamSortItem>& table = ruler->GetTeamSorted();
            done = done || (!table.empty() && table.front().teamId == ruler->GetMyTeamId());
        }
        // One value holds both teams, home in the low 16 bits and away in the high 16: 0x00050003
        // is team 3 at home to team 5.
        const uint32_t fixture = ruler->GetCurMatch();
        const uint16_t home = static_cast<uint16_t>(fixture & 0xFFFF);
        const uint16_t away = static_cast<uint16_t>(fixture >> 16);
        // A finished competition, or one with no fixture left for the user, has no next match.
        if (done || IsNoTeam(home) || IsNoTeam(away)) {
            m_nFocus = -1;
            return;
        }
        // The teams and the venue are handed to the factory before menu 18 is opened.
        m_pFactory->SetMatchInfo(home, away);
        // The competition's ball, or its type's default when none was chosen: never -1.
        CTournament* t = CTournament::GetTournament();
        m_pFactory->SetCompetitionVenue(home, away, ruler->GetWeather(), ruler->GetDayNight(), t ? t->GetBallType() : 13);
        m_pFactory->ChangeMenu(18, 0);
        return;
    }
    case 1: {
        if (!ruler)
            return;
        // Menu 31 takes over from 84 once a competition that is not a league is in its elimination
        // stage or out of rounds. The separate test for type 14 matters when that type counts as a
        // league, because the second test would then leave it on 84.
        int target = 84;
        if (ruler->GetCLType() == 14 && ruler->IsElimination())
            target = 31;
        else if (!IsLeague() && (ruler->GetCurRound() == ruler->GetTotalRound() || ruler->IsElimination()))
            target = 31;
        m_pFactory->ChangeMenu(target, 0);
        return;
    }
    case 2:
        m_pFactory->ChangeMenu(30, 0);
        return;
    case 3:
        m_pFactory->ChangeMenu(125, 0);
        return;
    case 4:
        m_pFactory->m_nMode = 0;
        m_pFactory->ChangeMenu(109, 0);
        return;
    case 5:
        GoBack();
        return;
    default:
        return;
    }
}

void CCupLeagueMainMenu::UpdateTouchpad() {
    // On false the touch ends here, so neither the drag nor the corner taps act on it.
    if (!BaseTouchpadKeepsMenu())
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    if (down) {
        // The pointer must have been down on the previous call too, so the first contact only
        // records its y. Moving from 200 to 190 inside the zone then scrolls by -10.
        if (wasDown && y != m_lastY && x > 194 && x < 460 && y > 119 && y < 280)
            DragInfoZone(y - m_lastY);
        // Recorded outside the zone as well, so a finger sliding into it continues from its last
        // position instead of jumping.
        m_lastY = y;
        return;
    }
    // A tap counts on release. The buffer is emptied before the menu opens, so the next sequence
    // starts from nothing.
    if (wasDown && m_taps.AddTap(x, y, kCupCheatCorner)) {
        m_taps.Clear();
        m_pFactory->ChangeMenu(120, 0);
    }
}

// Only a downward drag is limited: from 270 a move of 10 gives 280, which falls back to 260.
// Upward drags need no limit because StepInfoZone restarts a panel that has passed the top.
void CCupLeagueMainMenu::DragInfoZone(int dy) {
    m_iScroll += dy;
    if (m_iScroll >= 276)
        m_iScroll = 260;
}

// Gives a text id for one to four rounds left in the elimination stage, or -1 for no line. The ids
// run backwards: round 4 of 7 leaves 3, so 2129 - 3 = 2126.
int CCupLeagueMainMenu::RoundsLeftText() const {
    if (!m_pRuler || m_pRuler->GetCurRound() >= m_pRuler->GetTotalRound() || !m_pRuler->IsElimination())
        return -1;
    const int left = m_pRuler->GetTotalRound() - m_pRuler->GetCurRound();
    return left >= 1 && left <= 4 ? 2129 - left : -1;
}

// A league shows the ranking. A cup shows the place in the group, then the number of teams left.
// Once it is over it shows 1 for the winner, a text without a number for an exit in the groups, or
// the size of the round the user reached.
void CCupLeagueMainMenu::StatusLine(int& text, int& value, bool& hasValue) const {
    text = 1570;
    value = m_iMyRanking;
    hasValue = true;
    if (!m_pRuler || IsLeague())
        return;
    const bool won = m_pRuler->IsWin();
    const int round = m_pRuler->GetRankingRound(m_pRuler->GetMyTeamId());
    // Two teams to a fixture, so a round of 4 fixtures gives 8. A negative round must not reach
    // GetRoundMatchResults and gives 0.
    auto teamsLeft = [&] {
        return round >= 0 ? 2 * static_cast<int>(m_pRuler->GetRoundMatchResults(round).size()) : 0;
    };
    if (!m_bOver) {
        if (!m_pRuler->IsElimination()) {
            // Turns the overall ranking into a place from 1 to 4: ranking 6 gives 5 % 4 + 1 = 2.
            // Adding 4 keeps the remainder from going negative, so a ranking of 0 still gives 4.
            value = ((m_iMyRanking - 1) % 4 + 4) % 4 + 1;
        } else {
            text = 2128;
            value = teamsLeft();
        }
        return;
    }
    text = 2128;
    if (won) {
        value = 1;
    } else if (round == m_pRuler->GroupEndRound()) {
        text = 2110;
        hasValue = false;
    } else {
        value = teamsLeft();
    }
}

// Finds the user's own fixture in the current round, or the round's last one when the user has
// none. On false the argument is left as it was, so the caller must not read it.
bool CCupLeagueMainMenu::BannerFixture(MatchResult& fixture) const {
    if (m_bOver || !m_pRuler)
        return false;
    const std::vector<MatchResult>& round = m_pRuler->GetCurRoundMatchResults();
    if (round.empty())
        return false;
    const uint16_t me = m_pRuler->GetMyTeamId();
    fixture = round.back();
    for (const MatchResult& r : round)
        if (r.home == me || r.away == me) {
            fixture = r;
            break;
        }
    return true;
}

// Counting stops at the first zero value, which relies on the list being sorted from the highest
// down.
int CCupLeagueMainMenu::PlayerRows(const std::vector<_OnePlayerScore>& list) {
    int rows = 0;
    while (rows < kMaxPlayerRows && rows < static_cast<int>(list.size()) && list[static_cast<size_t>(rows)].value != 0)
        ++rows;
    return rows;
}

// The panel's full height in design units, or -1 when there is nothing to show. It must follow the
// row steps of the drawing code, 32 for teams and fixtures and 25 for players, or the panel
// restarts too early or too late.
int CCupLeagueMainMenu::PanelHeight(int panel) const {
    if (!m_pRuler)
        return -1;
    IMatchRuler& r = *m_pRuler;
    switch (panel) {
    case kStandings: {
        if (r.GetCurRound() == r.GetTotalRound() || r.IsElimination())
            return -1;
        // The table is drawn from its copy: never more rows than the copy holds.
        const int teams = std::min(r.GetTeamCount(), static_cast<int>(m_standings.size()));
        if (teams <= 0)
            return -1;
        // One header row for each group of four, rounded up. A cup of 32 teams has 8, so the
        // height is 32 * (32 + 8 + 1) = 1312, the last 1 being the title row.
        const int groups = IsCup() ? (teams + 3) / 4 : 0;
        return 32 * (teams + groups + 1);
    }
    case kFixtures: {
        const int fixtures = static_cast<int>(r.GetCurRoundMatchResults().size());
        // During the group stage each pair of fixtures gets a header, so 16 fixtures give 32 * (16
        // + 8 + 1) = 800. With no fixtures the height is still 32.
        const bool headers = IsCup() && r.GetCurRound() < r.GetTotalRound() && !r.IsElimination();
        return 32 * (fixtures + (headers ? (fixtures + 1) / 2 : 0) + 1);
    }
    case kLastResults: {
        const std::vector<MatchResult>& last = r.GetLastRoundMatchResults();
        // Goals of -1 on both sides mean not played, and the first fixture is taken to speak for
        // the whole round.
        if (r.GetCurRound() == 0 || last.empty() || (last[0].homeGoals == -1 && last[0].awayGoals == -1))
            return -1;
        const int fixtures = static_cast<int>(last.size());
        const bool headers = IsCup() && r.IsGrouped();
        // No extra row here, because DrawFixtureRows starts results at row 0 and fixtures at row
        // 1.
        return 32 * (fixtures + (headers ? (fixtures + 1) / 2 : 0));
    }
    default: {
        const int rows = PlayerRows(m_lists[panel - kScorers]);
        return rows == 0 ? -1 : 25 * (rows + 1);
    }
    }
}

// Runs one frame of the info zone. A null g skips the drawing but still moves the panel and scroll
// state on.
void CCupLeagueMainMenu::StepInfoZone(CGraphics* g) {
    if (g)
        g->SetClip(SX(209), SY(147), SX(263), SY(126));
    // A finished competition has no coming fixtures, so the last results take their place.
    if (m_bOver && m_iPanel == kFixtures)
        m_iPanel = kLastResults;
    const int height = PanelHeight(m_iPanel);
    // An empty panel gives way to the next one, a single step a call, and nothing is drawn in that
    // frame.
    if (height < 0 && m_iPanel != kFixtures) {
        m_iPanel = (m_iPanel + 1) % kPanels;
    } else {
        if (g)
            DrawPanel(g, m_iPanel, height);
        // Once its bottom reaches the top line the same panel starts again from below; it does not
        // hand over to the next.
        if (m_iScroll + height <= kScrollTopLine)
            m_iScroll = kScrollStart;
    }
    if (g)
        g->ResetClip();
}

void CCupLeagueMainMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    int px = 0, py = 0;
    m_pFactory->GetReferencePoint(19, 1, px, py);
    CMenuFactory::DrawHubPanels(g, px, py, kMenuScreenColour);
}

void CCupLeagueMainMenu::DrawBanner(CGraphics* g) {
    CFont* f = m_pFonts[1];
    if (!f)
        return;
    f->SetFontColor(0);
    MatchResult fixture;
    if (!BannerFixture(fixture)) {
        f->DrawString(g, 1621, SX(330), SY(85), 17);
        return;
    }
    const int lang = m_pHost->GetLanguageIndex();
    const int y = SY(lang == 6 || lang == 15 || lang == 16 ? 90 : 85);
    f->DrawString(g, CDataBase::GetTeamAbbrName(fixture.home), SX(280), y, 20);
    f->DrawString(g, "-", SX(333), y, 20);
    f->DrawString(g, CDataBase::GetTeamAbbrName(fixture.away), SX(369), y, 20);
    g->m_color = 0xFFFFFFFFu;
    m_pFactory->DrawFlag(g, fixture.home, SX(220), SY(70));
    m_pFactory->DrawFlag(g, fixture.away, SX(412), SY(70));
}

// Draws one row per fixture, with flags and either names or goals. Headers take a row of their
// own, as PanelHeight counts them.
void CCupLeagueMainMenu::DrawFixtureRows(CGraphics* g, const std::vector<MatchResult>& fixtures, bool headers,
                                         bool results) {
    CFont* f = m_pFonts[1];
    if (!f)
        return;
    int row = results ? 0 : 1;
    for (size_t i = 0; i < fixtures.size(); ++i) {
        // Fixtures 0 and 1 stand under A, 2 and 3 under B, so the list must come ordered by group
        // with two fixtures each.
        if (headers && i % 2 == 0) {
            CTextLine text;
            f->SetFontColor(0);
            f->DrawString(g, text.Format("%t %c", 101, 'A' + static_cast<int>(i / 2)), SX(results ? 328 : 320),
                          SY(m_iScroll + 32 * row + 10), 17);
            ++row;
        }
        const MatchResult& m = fixtures[i];
        const int top = m_iScroll + 32 * row + (results ? 10 : 0);
        g->m_color = 0xFFFFFFFFu;
        m_pFactory->DrawFlag(g, m.home, SX(220), SY(top + 1));
        m_pFactory->DrawFlag(g, m.away, SX(results ? 395 : 412), SY(top + 1));
        f->SetFontColor(0);
        if (results) {
            char goals[16];
            ResultGoals::Text(m, 0, goals, sizeof goals);
            f->DrawString(g, goals, SX(298), SY(top + 9), 20);
            f->DrawString(g, 1502, SX(327), SY(top + 9), 20);
            ResultGoals::Text(m, 1, goals, sizeof goals);
            f->DrawString(g, goals, SX(352), SY(top + 9), 20);
        } else {
            f->DrawString(g, CDataBase::GetTeamAbbrName(m.home), SX(280), SY(top + 10), 20);
            f->DrawString(g, "-", SX(333), SY(top + 10), 20);
            f->DrawString(g, CDataBase::GetTeamAbbrName(m.away), SX(369), SY(top + 10), 20);
        }
        ++row;
    }
}

void CCupLeagueMainMenu::DrawPlayerRows(CGraphics* g, int list) {
    CFont* f = m_pFonts[1];
    const int rows = PlayerRows(m_lists[list]);
    const int type = m_pRuler ? m_pRuler->GetCLType() : -1;
    for (int i = 0; i < rows && f; ++i) {
        const _OnePlayerScore& p = m_lists[list][static_cast<size_t>(i)];
        const int y = m_iScroll + 25 + 25 * i;
        // Names are drawn only while some part of the row can show. The zone runs from 147 to 273
        // and a name is 16 high, so a row at 132 ends at 148 and is still just visible.
        if (y >= 132 && y <= 273)
            m_pFactory->DrawScrollingName(g, CDataBase::GetPlayerName(p.playerId), SX(240), SY(y), SX(100), SY(16), 1,
                                          0xFF005000u, 1, i % 2 == 1, 0);
        char text[24];
        f->SetFontColor(0);
        std::snprintf(text, sizeof(text), "%d", i + 1);
        f->DrawString(g, text, SX(220), SY(y + 2), 20);
        f->DrawString(g, CDataBase::GetTeamAbbrName(GetPlayerTeamID(type, p.playerId)), SX(350), SY(y + 2), 20);
        CTextLine value;
        // Ratings are held in tenths: 87 is written as 8, text 1865, then 7.
        if (list == 2)
            value.Format("%d%t%d", p.value / 10, 1865, p.value % 10);
        else
            value.Format("%d", p.value);
        f->DrawString(g, value, SX(400), SY(y + 2), 20);
    }
}

// Needs m_pRuler to be set, which DrawItems ensures by returning early without one.
void CCupLeagueMainMenu::DrawPanel(CGraphics* g, int panel, int height) {
    (void)height;
    g->SetClip(SX(201), SY(147), SX(254), SY(126));
    if (CFont* f = m_pFonts[1]) {
        f->SetFontColor(0);
        f->DrawString(g, kPanelTitle[panel], SX(333), SY(m_iScroll), 1);
    }
    IMatchRuler& r = *m_pRuler;
    CFont* f = m_pFonts[1];
    switch (panel) {
    case kStandings: {
        // The same limit as in PanelHeight, so the rows drawn agree with the height used for the
        // restart.
        const int teams = std::min(r.GetTeamCount(), static_cast<int>(m_standings.size()));
        const bool cup = IsCup();
        int row = 0;
        for (int i = 0; i < teams && f; ++i) {
            // In a cup the sorted table holds the groups one after another, four teams each: entry
            // 5 falls under header B and is numbered 5 % 4 + 1 = 2.
            if (cup && i % 4 == 0) {
                CTextLine text;
                f->DrawString(g, text.Format("%t %c", 101, 'A' + i / 4), SX(320), SY(m_iScroll + 32 * (row + 1) + 10), 17);
                ++row;
            }
            const TeamSortItem& t = m_standings[static_cast<size_t>(i)];
            const int top = m_iScroll + 32 * (row + 1);
            g->m_color = 0xFFFFFFFFu;
            m_pFactory->DrawFlag(g, t.teamId, SX(260), SY(top));
            char text[16];
            std::snprintf(text, sizeof(text), "%d", cup ? i % 4 + 1 : i + 1);
            f->DrawString(g, text, SX(240), SY(top + 10), 17);
            std::snprintf(text, sizeof(text), "%d", t.points);
            f->DrawString(g, text, SX(380), SY(top + 10), 17);
            f->DrawString(g, CDataBase::GetTeamAbbrName(t.teamId), SX(315), SY(top + 10), 20);
            ++row;
        }
        break;
    }
    case kFixtures:
        DrawFixtureRows(g, r.GetCurRoundMatchResults(),
                        IsCup() && r.GetCurRound() < r.GetTotalRound() && !r.IsElimination(), false);
        break;
    case kLastResults:
        DrawFixtureRows(g, r.GetLastRoundMatchResults(), IsCup() && r.IsGrouped(), true);
        break;
    default:
        DrawPlayerRows(g, panel - kScorers);
        break;
    }
    g->ResetClip();
}

// Draws the whole hub and also drives the info zone, so the scrolling advances with the frames
// drawn and not with Update.
void CCupLeagueMainMenu::DrawItems(CGraphics* g) {
    if (!m_pRuler)
        return;
    const uint16_t me = m_pRuler->GetMyTeamId();
    int fx = 0, fy = 0;
    m_pFactory->GetReferencePoint(19, 0, fx, fy);
    g->m_color = 0xFFFFFFFFu;
    m_pFactory->DrawBigFlag(g, me, fx, fy, 20);
    CFont* f1 = m_pFonts[1];
    CFont* f2 = m_pFonts[2];
    if (f1) {
        f1->SetFontColor(0);
        f1->DrawString(g, CDataBase::GetTeamName(me), fx + SX(21), fy + SY(38), 1);
    }
    if (f2) {
        // The panel's header line and the round counter stand on the middle of the panel's header band
        // (23 high from layout point 1), clear of the band's lower line whatever the font's height.
        int bx = 0, by = 0;
        m_pFactory->GetReferencePoint(19, 1, bx, by);
        const int headerY = by + SY(23) / 2;
        f2->SetFontColor(5);
        f2->DrawString(g, 107, SX(219), headerY, CGraphics::kVCenter);
        CTextLine text;
        const int total = m_pRuler->GetTotalRound();
        // Rounds count from 0 and are shown from 1. The cap keeps a completed competition at 7/7
        // instead of 8/7.
        f2->DrawString(g, text.Format("%t %d/%d", 2064, std::min(m_pRuler->GetCurRound() + 1, total), total), SX(459),
                       headerY, CGraphics::kRight | CGraphics::kVCenter);
    }
    int qx = 0, qy = 0;
    m_pFactory->GetReferencePoint(19, 2, qx, qy);
    const int* items = Items();
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02);
    const int lang = m_pHost->GetLanguageIndex();
    for (int i = 0; i < 5; ++i) {
        const bool lit = i == m_nFocus || m_nTouchedItem == i;
        // Grey wins over lit: the first item of a finished competition keeps its plain frame and
        // text colour even while touched.
        const bool greyed = i == 0 && m_bOver;
        g->m_color = greyed ? 0xFFAD8F80u : 0xFFFFFFFFu;
        if (sprite)
            sprite->PaintFrame(g, lit && !greyed ? 3 : 4, qx, qy + SY(27 * i), 0, 0, 0);
        if (f2) {
            f2->SetFontColor(lit && !greyed ? 0 : 5);
            // The glyph font's characters sit high in their line: they come down to the plate's
            // middle, as on the career hubs' plates.
            f2->DrawString(g, items[i], SX(108), qy + SY(5 + 27 * i) + (lang > 5 ? 8 : 0), 1);
        }
    }
    g->m_color = 0xFFFFFFFFu;
    const int left = RoundsLeftText();
    if (left >= 0 && f1)
        f1->DrawString(g, left, SX(333), SY(63) + 5, 1);
    int text = 0, value = 0;
    bool hasValue = false;
    StatusLine(text, value, hasValue);
    int sx = 0, sy = 0;
    m_pFactory->GetReferencePoint(19, 3, sx, sy);
    if (f2) {
        CTextLine line;
        if (hasValue)
            line.Format("%t %d", text, value);
        else
            line.Format("%t", text);
        f2->SetFontColor(0);
        f2->DrawString(g, line, sx, sy, 4);
    }
    StepInfoZone(g);
    DrawBanner(g);
    // Moves the content up one unit for the next frame, after StepInfoZone has tested for the
    // restart. Drags change the same value.
    --m_iScroll;
}
