// The standings screens of a running competition: the league table with its group pages, the American
// league's three tables, the user's blinking row, the scroll bar and the finger drag.
#include "menus/StandingsMenus.h"

#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/CareerSeason.h"
#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/TeamGroup.h"
#include "data/Tournament.h"
#include "data/rulers/AmericanLeague.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "engine/gl/OpenGLESContext.h"
#include "menus/CupLeagueMenus.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Three menus present the running tournament: a team table that scrolls or pages, a knockout tree
// and three player lists. On entry each one turns the factory's mode word into a competition ruler
// through ShownMode and Standings::RulerForMode and keeps the rows it needs in its own lists.
// Drawing and input then work mainly on those lists and a few focus and scroll values, while
// StandingsRules does the stepping, scrolling and tree arithmetic. OnEnter therefore has to come
// before drawing. The namespace Standings holds the lookups the menus share, among them the hub
// menu they all leave to.
constexpr int kMenuTable = 84;
constexpr int kMenuTree = 31;
constexpr int kMenuTopTen = 30;
constexpr int kMenuCupHub = 19;
constexpr int kMenuMasterHub = 81;
constexpr int kMenuLegendHub = 95;
constexpr int kStandingsMasterLeague = 18;
constexpr int kStandingsLegend = 19;
constexpr int kAmericanLeague = 14;
constexpr uint32_t kRuleColour = 0xFF533D85u;
// Positions and head texts run in parallel, and the values array in DrawTeamDetail follows the
// same order; a column moved in one has to move in all three.
constexpr int kStandingsColumnX[8] = {140, 190, 225, 260, 295, 330, 365, 400};
constexpr int kStandingsColumnText[8] = {94, 87, 88, 89, 90, 91, 92, 93};
// The title line's middle: the title band between the lines at 45 and 65.
constexpr int kTitleY = 55;
// The flag of a row, drawn at 65 % of the atlas's size.
constexpr int kStandingsFlagW = 62;
constexpr int kStandingsFlagH = 43;

// The fraction is cut off after the multiplication, not before: at a scale of 1.5, 5 gives 7.
int SYf(float v) { return static_cast<int>(v * SCALE_LEVEL_BG_Y); }

bool StandingsValidTeam(int team) { return team >= 0 && team < kTeamCount; }

// The colour is set on each call, because sprites and text drawn in between leave white behind.
void Line(CGraphics* g, int x0, int y0, int x1, int y1) {
    g->m_color = kRuleColour;
    g->DrawLine(x0, y0, x1, y1);
}

void StandingsPaintSprite(CMenuFactory* f, CGraphics* g, int slot, int frame, int x, int y) {
    g->m_color = kWhite;
    if (ASprite* s = f->GetMenuSprite(slot))
        s->PaintFrame(g, frame, x, y, 0, 0, 0);
}

// The mode words that show a career's sub-competition: the career type and the calendar's kind.
struct CareerTable {
    // title is a text id. national marks the row in which the user's team is his national team
    // instead of the one GetMyTeamId gives.
    int mode, career, kind, title;
    bool national;
};
// Within one career no kind is listed twice, so ShownMode's search by kind has one answer at most.
constexpr CareerTable kCareerTables[] = {
    {16, kStandingsMasterLeague, ICareerSeason::kLeague, 2116, false},
    {17, kStandingsMasterLeague, ICareerSeason::kLeagueCup, 2119, false},
    {18, kStandingsMasterLeague, ICareerSeason::kChampionsCup, 2121, false},
    {27, kStandingsLegend, ICareerSeason::kLeague, 2116, false},
    {28, kStandingsLegend, ICareerSeason::kLeagueCup, 2119, false},
    {29, kStandingsLegend, ICareerSeason::kChampionsCup, 2121, false},
    {30, kStandingsLegend, ICareerSeason::kNationalCup, 2121, true},
};

// Both words have to match: mode 17 with running type 19 finds nothing, since 17 is listed for
// type 18 only. Outside the two careers the result is null.
const CareerTable* CareerTableOf(int mode, int runningType) {
    for (const CareerTable& c : kCareerTables)
        if (c.mode == mode && c.career == runningType)
            return &c;
    return nullptr;
}

// The mode word a standings screen reads: in a career, a screen opened without one of its
// sub-competition words (by id, or from a screen that keeps another word) shows the career's
// competition of the fallback kind: the league for the table and the top-ten lists, the league cup
// for the knockout tree. Any other word, and every word outside a career, is read as given.
int ShownMode(int mode, int runningType, int fallbackKind) {
    if (CareerTableOf(mode, runningType))
        return mode;
    // For example mode 5 with running type 19 and the league cup as fallback becomes 28; with
    // running type 3 no row fits and 5 comes back unchanged.
    for (const CareerTable& c : kCareerTables)
        if (c.career == runningType && c.kind == fallbackKind)
            return c.mode;
    return mode;
}

} // namespace

namespace Standings {

// -1 means that no tournament is running. It equals none of the types compared in these menus, so
// callers need no separate check.
int RunningType() {
    CTournament* t = CTournament::GetTournament();
    return t && t->IsInTournament() ? t->GetCurTourType() : -1;
}

IMatchRuler* RunningRuler() {
    CTournament* t = CTournament::GetTournament();
    return t && t->IsInTournament() ? t->GetCurTournament() : nullptr;
}

// -1 when the mode names no part of the running career; RulerForMode takes that as the sign to use
// the running ruler itself.
int CareerKind(int mode) {
    const CareerTable* c = CareerTableOf(mode, RunningType());
    return c ? c->kind : -1;
}

IMatchRuler* RulerForMode(int mode) {
    IMatchRuler* running = RunningRuler();
    const int kind = CareerKind(mode);
    if (kind < 0)
        return running;
    // The cast gives null for a null ruler as well as for one that is no career season, so callers
    // have to test the result.
    auto* season = dynamic_cast<ICareerSeason*>(running);
    return season ? season->GetTypeRuler(kind) : nullptr;
}

// With nothing running the type is -1 and the way out is the cup hub.
int HubMenu() {
    const int type = RunningType();
    return type == kStandingsMasterLeague ? kMenuMasterHub : type == kStandingsLegend ? kMenuLegendHub : kMenuCupHub;
}

} // namespace Standings

// ---- menu 84 ----

CMasterLeagueTeamRankMenu::CMasterLeagueTeamRankMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowNext = false;
    m_bShowBack = true;
}

// The ruler is looked up anew on each call instead of being kept as a pointer, so the menu holds
// nothing that could outlive the tournament.
IMatchRuler* CMasterLeagueTeamRankMenu::TableRuler() const {
    return Standings::RulerForMode(ShownMode(m_pFactory->m_nMode, Standings::RunningType(), ICareerSeason::kLeague));
}

// Resets all paging and scrolling state, takes title, team and group mode from the running
// tournament, and then lets a career's own entry override them. The rows come from the ruler of
// the competition shown, which in a career is not the running ruler.
void CMasterLeagueTeamRankMenu::OnEnter() {
    CMenu::OnEnter();
    m_bShowNext = false;
    m_bShowBack = true;
    m_nFocus = 0;
    m_nGroup = 0;
    m_nPage = 0;
    m_nBlink = 0;
    m_drag = {};
    m_table.clear();
    m_bGroupMode = false;
    m_nTitle = 0;
    m_nType = Standings::RunningType();
    CTournament* t = CTournament::GetTournament();
    IMatchRuler* running = t && t->IsInTournament() ? t->GetCurTournament() : nullptr;
    m_nMyTeam = running ? running->GetMyTeamId() : -1;
    if (t && running && t->IsCup()) {
        m_nTitle = 2375;
        m_bGroupMode = true;
    } else if (t && running && t->IsLeague()) {
        m_nTitle = 2116;
    }
    // The mode passes through ShownMode with the same fallback as in TableRuler; otherwise the
    // title could belong to another competition than the rows.
    const CareerTable* career =
        CareerTableOf(ShownMode(m_pFactory->m_nMode, m_nType, ICareerSeason::kLeague), m_nType);
    IMatchRuler* ruler = TableRuler();
    if (career) {
        m_nTitle = career->title;
        // ShowsName compares rows with m_nMyTeam, so in the national cup it has to hold the
        // national team's id for the user's row to blink.
        if (career->national)
            if (auto* season = dynamic_cast<ICareerSeason*>(running))
                m_nMyTeam = season->GetMyNationalTeamId();
    }
    if (ruler) {
        m_table = ruler->GetTeamSorted();
        // One career holds a league and cups side by side, so the grouping is asked of the ruler
        // shown and replaces what IsCup gave above.
        if (career || m_nType == kStandingsMasterLeague || m_nType == kStandingsLegend)
            m_bGroupMode = ruler->IsGrouped();
    } else {
        appDebugLog("Menus", "the league table without a competition: an empty table");
    }
    // Every bound below reads the table's own size, whatever the ruler's team count says.
    m_nItemCount = Count();
    // Whole groups of four: 32 rows give 8 groups, 30 rows give 7, and the remainder is not
    // counted.
    m_nGroupCount = Count() / 4;
    if (m_bGroupMode) {
        m_nTouchList = 0;
    } else {
        m_nTouchList = 1;
        // DrawItems turns this into the heading of an ungrouped table, except in the American
        // league, where the heading follows m_nPage.
        m_nLeagueType = CTeamGroup::GetLeagueTypeFromeId(m_nMyTeam);
        if (m_nType == kAmericanLeague)
            m_nTouchList = 0;
    }
}

// Fetches the rows for the m_nPage the caller has just set: 0 is the whole American table, 1 and 2
// its two parts. The focus goes back to the top because the new table may be shorter than the old
// scroll position.
void CMasterLeagueTeamRankMenu::ReloadPage() {
    IMatchRuler* ruler = TableRuler();
    m_table.clear();
    if (auto* american = dynamic_cast<CAmericanLeague*>(ruler))
        m_table = m_nPage == 1 ? american->GetTeamSortedEast()
                  : m_nPage == 2 ? american->GetTeamSortedWest()
                                 : american->GetTeamSorted();
    else if (ruler)
        m_table = ruler->GetTeamSorted();
    m_nItemCount = Count();
    m_nFocus = 0;
}

// m_nFocus is the first row on screen, not a selected one, so a move scrolls the table. StepTop
// gets +1 here and -1 in OnItemMoveDown. Groups do not scroll; they are turned with the page keys.
void CMasterLeagueTeamRankMenu::OnItemMoveUp() {
    if (m_bGroupMode)
        return;
    const int top = StandingsRules::StepTop(m_nFocus, Count(), kRowsPerPage, +1);
    // A step that leaves the top row where it was makes no sound.
    if (top != m_nFocus)
        m_pFactory->PlaySFX(373);
    m_nFocus = top;
}

void CMasterLeagueTeamRankMenu::OnItemMoveDown() {
    if (m_bGroupMode)
        return;
    const int top = StandingsRules::StepTop(m_nFocus, Count(), kRowsPerPage, -1);
    if (top != m_nFocus)
        m_pFactory->PlaySFX(373);
    m_nFocus = top;
}

// Turns to another group in a grouped table and to another of the three tables in the American
// league; other tables have no pages and ignore it.
void CMasterLeagueTeamRankMenu::OnItemPageDown() {
    if (m_bGroupMode) {
        m_nGroup = StandingsRules::PageGroup(m_nGroup, m_nGroupCount, +1);
        // Keeps the focus on the first row of the group, so group 2 gives row 8. Drawing goes by
        // m_nGroup, but Describe reports this value as the first row.
        m_nFocus = m_nGroup * 4;
    } else if (m_nType == kAmericanLeague) {
        m_nPage = (m_nPage + 1) % 3;
        ReloadPage();
    }
}

void CMasterLeagueTeamRankMenu::OnItemPageUp() {
    if (m_bGroupMode) {
        m_nGroup = StandingsRules::PageGroup(m_nGroup, m_nGroupCount, -1);
        m_nFocus = m_nGroup * 4;
    } else if (m_nType == kAmericanLeague) {
        // Adding 2 modulo 3 steps back without going negative: page 0 leads to 2, page 2 to 1.
        m_nPage = (m_nPage + 2) % 3;
        ReloadPage();
    }
}

void CMasterLeagueTeamRankMenu::GoBack() { m_pFactory->ChangeMenu(Standings::HubMenu(), 0); }

void CMasterLeagueTeamRankMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    bool down = false, wasDown = false;
    int x = 0, y = 0;
    GetMenuPointer(x, y, down, wasDown);
    // m_drag carries the drag from frame to frame, so DragStep is called with the finger up as
    // well as down. The sign of its answer picks the direction, and zero moves nothing.
    const int step = DragStep(m_drag, down, x, y, StandingsRules::Region{40, 113, 480, 233});
    if (step > 0)
        OnItemMoveDown();
    else if (step < 0)
        OnItemMoveUp();
}

// Blinks the user's row: its flag and name are hidden while m_nBlink is 0 to 15 and shown from 16
// on. The figures of the row do not ask here and stay visible.
bool CMasterLeagueTeamRankMenu::ShowsName(int index) const {
    if (index < 0 || index >= Count())
        return false;
    const int team = m_table[static_cast<size_t>(index)].teamId;
    return team != m_nMyTeam || m_nBlink > 15;
}

void CMasterLeagueTeamRankMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, m_nTitle); }

void CMasterLeagueTeamRankMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    const int left = SX(9), right = SX(480) - SX(9);
    StandingsPaintSprite(m_pFactory, g, MENU_SPRITE_BG_01, 5, SX(74), SY(45));
    for (int y : {45, 65, 288})
        Line(g, left, SY(y), right, SY(y));
    Line(g, left, SY(45), left, SY(288));
    Line(g, right, SY(45), right, SY(288));
    // The arrows appear under the same two conditions in which OnItemPageUp and OnItemPageDown do
    // something.
    if (m_bGroupMode || m_nType == kAmericanLeague) {
        if (ASprite* arrows = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
            g->m_color = kWhite;
            arrows->PaintAndUpdateCurrentAnimation(g, 2, SX(130), SY(65), 0, 0, 0);
            arrows->PaintAndUpdateCurrentAnimation(g, 3, SX(350), SY(65), 0, 0, 0);
        }
    }
}

// Heads and rows share this method so that they share the column positions. A negative index
// writes the heads, an index inside the table writes that row with number as its rank, and an
// index past the end or a missing font draws nothing.
void CMasterLeagueTeamRankMenu::DrawTeamDetail(CGraphics* g, int index, int x, int y, int number) {
    CFont* head = m_pFonts[2];
    CFont* font = m_pFonts[1];
    g->m_color = kWhite;
    if (index < 0) {
        if (!head)
            return;
        head->SetFontColor(5);
        for (int c = 0; c < 8; ++c)
            head->DrawString(g, kStandingsColumnText[c], SX(kStandingsColumnX[c]) + x, y, 17);
        return;
    }
    if (index >= Count() || !font)
        return;
    const TeamSortItem& s = m_table[static_cast<size_t>(index)];
    // A club id outside the database keeps its row but shows no flag and no name.
    if (StandingsValidTeam(s.teamId) && ShowsName(index)) {
        // The box is given by its corner, so half its size is taken off to centre it: 62 by 43
        // begins 31 left of and 21 above the row's point.
        m_pFactory->DrawFlagInBox(g, s.teamId, SX(45) - kStandingsFlagW / 2, y - kStandingsFlagH / 2, kStandingsFlagW,
                                  kStandingsFlagH);
        g->m_color = kWhite;
        font->SetFontColor(0);
        font->DrawString(g, CDataBase::GetTeamAbbrName(s.teamId), x + 160, y, 6);
    }
    // Set again because the block above is skipped for a hidden or unknown team.
    font->SetFontColor(0);
    // The goal difference is worked out here and narrowed to 16 bits: 12 scored and 15 conceded
    // give -3.
    const int values[8] = {number, s.points, s.won, s.drawn, s.lost, s.goalsFor, s.goalsAgainst,
                           static_cast<int16_t>(s.goalsFor - s.goalsAgainst)};
    char text[16];
    // The row's figures share the font's picture: one batch.
    g->EnableBatch(true);
    for (int c = 0; c < 8; ++c) {
        std::snprintf(text, sizeof text, "%d", values[c]);
        font->DrawString(g, text, SX(kStandingsColumnX[c]) + x, y, 3);
    }
    g->EnableBatch(false);
}

void CMasterLeagueTeamRankMenu::DrawItems(CGraphics* g) {
    const int step = SYf(40) - 20;
    DrawTeamDetail(g, -1, 42, 204, 0);
    Line(g, SX(25), 204 + SY(15), SX(440), 204 + SY(15));
    // Only the distance below the heading is scaled, not the 204 itself: at a vertical scale of 2
    // the first row stands at 204 + 70 = 274, and the step is 80 - 20 = 60.
    const int firstY = static_cast<int>(204 + 35 * SCALE_LEVEL_BG_Y);
    // The titles stand centred in their band in every language: the glyph font centres its lines
    // where the Latin fonts do, so the glyph languages take no shift down.
    CFont* title = m_pFonts[2];
    int shown = 0;
    if (m_bGroupMode) {
        if (title) {
            g->m_color = kWhite;
            title->SetFontColor(0);
            title->DrawString(g, 101, SX(230), SY(kTitleY), 3);
            char letter[4];
            // A negative group counts as A, and after Z the letters start over, so the character
            // stays a capital letter.
            std::snprintf(letter, sizeof letter, " %c", 'A' + (m_nGroup < 0 ? 0 : m_nGroup % 26));
            title->DrawStringEN(g, letter, title->GetStringWidth() / 2 + SX(250), SY(kTitleY), 3, false, false);
        }
        for (int i = 0; i < kRowsPerPage; ++i) {
            const int index = m_nGroup * 4 + i;
            if (index >= Count())
                break;
            // Ranks restart at 1 in each group, whereas the ungrouped table below counts on from
            // its top row.
            DrawTeamDetail(g, index, 42, firstY + i * step, i + 1);
            Line(g, SX(25), firstY + i * step + SY(15), SX(440), firstY + i * step + SY(15));
            ++shown;
        }
    } else {
        if (title) {
            g->m_color = kWhite;
            title->SetFontColor(0);
            int text = StandingsRules::CompetitionName(m_nLeagueType);
            if (m_nType == kAmericanLeague)
                text = m_nPage == 1 ? 2322 : m_nPage == 2 ? 2323 : 61;
            // A negative id means that the competition has no name text; the title band then stays
            // empty.
            if (text >= 0)
                title->DrawString(g, text, SX(240), SY(kTitleY), 3);
        }
        const int top = m_nFocus;
        for (int i = 0; i < kRowsPerPage && top + i < Count(); ++i) {
            DrawTeamDetail(g, top + i, 42, firstY + i * step, top + i + 1);
            const int lineY = firstY + i * step + SY(15);
            Line(g, SX(25), lineY, SX(440), lineY);
            ++shown;
        }
        // When the table goes on, the next row is drawn too, without a rule under it. The sprite
        // comes after the row and so lies on top where they meet.
        if (top + kRowsPerPage < Count()) {
            DrawTeamDetail(g, top + kRowsPerPage, 42, firstY + kRowsPerPage * step, top + kRowsPerPage + 1);
            g->m_color = kWhite;
            StandingsPaintSprite(m_pFactory, g, MENU_SPRITE_BG_02, 0, 13 + SX(9), SY(256) - 13);
        }
    }
    (void)shown;
    // Counted once per drawn frame and before the return for groups. Behind that return the
    // counter would stay at 0 in group mode, and the user's flag and name would not appear.
    m_nBlink = (m_nBlink + 1) % kBlinkPeriod;
    if (m_bGroupMode)
        return;
    g->m_color = kRuleColour;
    g->DrawLine(970, 220, 970, 528);
    g->m_color = kWhite;
    StandingsPaintSprite(m_pFactory, g, MENU_SPRITE_INTERFACE, 40, SX(440), SY(107));
    StandingsPaintSprite(m_pFactory, g, MENU_SPRITE_INTERFACE, 41, SX(440), SY(256));
    // No thumb when the whole table fits.
    const int thumb = StandingsRules::ThumbOffset(m_nFocus, Count(), kRowsPerPage, 143);
    if (thumb >= 0)
        StandingsPaintSprite(m_pFactory, g, MENU_SPRITE_INTERFACE, 42, SX(446), thumb + SY(130));
}

// The shown figure is worked out from the counts, not from what was drawn: 18 rows with the top at
// 15 give min(5, 3) = 3, and a top past the end gives 0.
void CMasterLeagueTeamRankMenu::Describe(std::string& out) const {
    out += "rows=" + std::to_string(Count()) + "\n";
    out += "first=" + std::to_string(m_nFocus) + "\n";
    out += "shown=" +
           std::to_string(m_bGroupMode ? std::max(0, std::min(4, Count() - m_nGroup * 4))
                                       : std::max(0, std::min(5, Count() - m_nFocus))) +
           "\n";
    out += "group_mode=" + std::to_string(m_bGroupMode ? 1 : 0) + "\n";
    out += "group=" + std::to_string(m_nGroup) + "\n";
    out += "groups=" + std::to_string(m_nGroupCount) + "\n";
    out += "page=" + std::to_string(m_nPage) + "\n";
    out += "title=" + std::to_string(m_nTitle) + "\n";
}

// ---- menu 31 ----

namespace {

// For the slots whose flag is set in the elimination tree; the other slots take kTreeColour.
constexpr uint32_t kPathColour = 0xFF00FFFFu;
constexpr uint32_t kTreeColour = 0xFF8787FBu;
constexpr int kFlagCellW = 96;
constexpr int kFlagCellH = 66;

int Xf(float v) { return static_cast<int>(v * SCALE_LEVEL_BG_X); }

// Two-pixel segments: H from x1 to x2, H+ to x2 + 1, V at x and x + 1.
void H(CGraphics* g, int x1, int x2, int y) {
    g->DrawLine(x1, y, x2, y);
    g->DrawLine(x1, y + 1, x2, y + 1);
}
// V fills two columns, x and x + 1. The extra pixel carries the horizontal across the second one,
// so the corner is closed.
void HPlus(CGraphics* g, int x1, int x2, int y) { H(g, x1, x2 + 1, y); }
void V(CGraphics* g, int x, int y1, int y2) {
    g->DrawLine(x, y1, x, y2);
    g->DrawLine(x + 1, y1, x + 1, y2);
}

// The career cups by the mode word: title and competition index of name and trophy.
struct CareerCup {
    int mode, career, title, index;
};
// Leagues have no row here, so with mode 16 or 27 the title and index that OnEnter sets beforehand
// stay in force.
constexpr CareerCup kCareerCups[] = {
    {17, kStandingsMasterLeague, 2119, 27}, {18, kStandingsMasterLeague, 2121, 1}, {28, kStandingsLegend, 2119, 27},
    {29, kStandingsLegend, 2121, 1},        {30, kStandingsLegend, 2121, 0},
};

} // namespace

CTeamTreeMenu::CTeamTreeMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowBack = false;
    m_bShowNext = true;
}

// Chooses title and trophy index, takes teams and flags from the ruler, and derives the slot
// positions from the number of teams. A plain competition uses its type as the index; a career cup
// replaces it with its own from kCareerCups.
void CTeamTreeMenu::OnEnter() {
    CMenu::OnEnter();
    m_bShowNext = true;
    m_bShowBack = false;
    CTournament* t = CTournament::GetTournament();
    IMatchRuler* running = t && t->IsInTournament() ? t->GetCurTournament() : nullptr;
    const int type = Standings::RunningType();
    m_titleTextId = t && t->IsLeague() ? 1833 : 2119;
    m_competitionIndex = type;
    const int mode = ShownMode(m_pFactory->m_nMode, type, ICareerSeason::kLeagueCup);
    IMatchRuler* ruler = Standings::RulerForMode(mode);
    for (const CareerCup& c : kCareerCups)
        if (c.mode == mode && c.career == type) {
            m_titleTextId = c.title;
            m_competitionIndex = c.index;
        }
    // Cleared first, so that without a ruler the tree is empty instead of showing the teams of the
    // last visit.
    m_eliminationTeams.clear();
    m_eliminationTree.clear();
    if (ruler) {
        m_eliminationTeams = ruler->GetEliminationTeams();
        m_eliminationTree = ruler->GetEliminationTree();
    }
    m_myTeam = running ? running->GetMyTeamId() : -1;
    // Has to follow the reading of the teams, because the layout depends on their number.
    m_slotPositions = StandingsRules::TreeSlots(TeamCount());
    // Loaded only when the slot is empty. OnExit releases the slot, so the sprite takes up memory
    // only around this screen.
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_CUPS))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("Interface_Cups", 1.0f, 1, false), MENU_SPRITE_CUPS);
    if (ASprite* cups = m_pFactory->GetMenuSprite(MENU_SPRITE_CUPS))
        cups->SetCurrentAnimation(1, 0, true);
    m_scrollX = 0;
    m_wasDown = false;
}

void CTeamTreeMenu::OnExit() { m_pFactory->ReleaseMenuSprite(MENU_SPRITE_CUPS); }

void CTeamTreeMenu::GoNext() { m_pFactory->ChangeMenu(Standings::HubMenu(), 0); }

void CTeamTreeMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    // The eight team tree has fixed places and reads no scroll value, so the drag is not followed.
    if (TeamCount() == 8)
        return;
    bool down = false, wasDown = false;
    int x = 0, y = 0;
    GetMenuPointer(x, y, down, wasDown);
    // Movement counts only if the finger was down in the last frame too. The first frame of a
    // touch just notes its position; without that the tree would jump by the distance from the
    // previous touch.
    if (down && m_wasDown) {
        const int dx = Xf(static_cast<float>(x - m_lastTouchX));
        m_scrollX = StandingsRules::TreeScroll(m_scrollX, dx, TeamCount(), Xf(382), Xf(1156));
    }
    if (down) {
        m_lastTouchX = x;
        m_lastTouchY = y;
    }
    m_wasDown = down;
}

// The slots come from the layout and the flags from the ruler, and their sizes need not agree. A
// flag that does not exist therefore counts as not set.
bool CTeamTreeMenu::Won(int level, int slot) const {
    if (level < 0 || level >= static_cast<int>(m_eliminationTree.size()))
        return false;
    const std::vector<bool>& flags = m_eliminationTree[static_cast<size_t>(level)];
    return slot >= 0 && slot < static_cast<int>(flags.size()) && flags[static_cast<size_t>(slot)];
}

void CTeamTreeMenu::Colour(CGraphics* g, int level, int slot) const {
    g->m_color = Won(level, slot) ? kPathColour : kTreeColour;
}

void CTeamTreeMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, m_titleTextId); }

void CTeamTreeMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    g->m_color = kRuleColour;
    g->DrawRect(SX(9), SY(40), SX(462), SY(246));
    // 9 + 462 = 471 is the right edge of the rectangle above, which is given by width and height.
    g->DrawLine(SX(9), SY(66), SX(471), SY(66));
    g->m_color = kWhite;
    m_pFactory->DrawTitleBand(g, SX(240), SY(43));
    const int name = StandingsRules::CompetitionName(m_competitionIndex);
    if (CFont* font = m_pFonts[2]; font && name >= 0) {
        g->m_color = kWhite;
        font->SetFontColor(0);
        font->DrawString(g, name, SX(240), SY(61), 3);
    }
}

// Turns a centre into the corner DrawFlag is given: with a cell of 96 by 66, the centre (200, 100)
// becomes (152, 67). A slot without a valid team stays blank.
void CTeamTreeMenu::DrawCentredFlag(CGraphics* g, int team, int x, int y) {
    if (!StandingsValidTeam(team))
        return;
    g->m_color = kWhite;
    m_pFactory->DrawFlag(g, team, x - kFlagCellW / 2, y - kFlagCellH / 2);
}

void CTeamTreeMenu::DrawTrophy(CGraphics* g, int x, int y) {
    g->m_color = kWhite;
    StandingsPaintSprite(m_pFactory, g, MENU_SPRITE_CUPS, CupLeagueTables::TrophyFrame(m_competitionIndex), x, y);
}

// Teams 0 to 3 stand down the left side and 4 to 7 down the right, and the lines close in on the
// trophy from both sides. The first half of each level's slots belongs to the left, the second
// half to the right.
void CTeamTreeMenu::DrawEight(CGraphics* g) {
    for (int j = 0; j < 8; ++j) {
        g->m_color = kWhite;
        if (StandingsValidTeam(m_eliminationTeams[static_cast<size_t>(j)]))
            m_pFactory->DrawFlag(g, m_eliminationTeams[static_cast<size_t>(j)], j < 4 ? SX(42) : SX(392),
                                 SY(98) + SY(45) * (j % 4));
    }
    const float vs = SCALE_LEVEL_BG_Y;
    const int s = SX(35);
    int d = SY(45);
    int y0 = static_cast<int>(static_cast<float>(SY(98)) + 15 * vs);
    const int levels = static_cast<int>(m_slotPositions.size());
    for (int L = 0; L + 1 < levels; ++L) {
        if (L > 0) {
            // The next level's first line lies midway between two lines of this one, and its gap
            // is twice as large: a first line at 200 with gap 90 leads to 245 with gap 180.
            y0 += (d + 1) / 2;
            d *= 2;
        }
        const int count = static_cast<int>(m_slotPositions[static_cast<size_t>(L)].size());
        const int half = count / 2;
        for (int k = 0; k < count; ++k) {
            Colour(g, L, k);
            const bool left = k < half;
            const int y = y0 + (left ? k : k - half) * d;
            const int xL = static_cast<int>(static_cast<float>(SX(42)) + 54 * SCALE_LEVEL_BG_X) + L * s;
            // Mirrors the left side: in unscaled units that one starts at 42 + 54 = 96, this one
            // at 480 - 96 = 384, and both move inwards by s per level.
            const int xR = SX(384) - (L + 1) * s;
            if (left)
                H(g, xL, xL + s, y);
            else
                HPlus(g, xR, xR + s + 1, y);
            // By the third level each side has one slot left, so there is no pair for a vertical
            // to join.
            if (L > 1)
                continue;
            const int x = left ? xL + s : xR;
            // Each slot draws its own half of the vertical, an even one downwards and an odd one
            // upwards to the middle, so that each half can take its slot's colour.
            if (k % 2 == 0) {
                V(g, x, y, left ? y + (d + 1) / 2 : static_cast<int>(static_cast<float>(y) + (static_cast<float>(d) + vs) / 2));
            } else {
                const int m = static_cast<int>(static_cast<float>(y) - static_cast<float>(d / 2) + 2 * vs - 2);
                V(g, x, m, left ? static_cast<int>(static_cast<float>(y) + 2 * vs - 2) : y);
            }
        }
    }
    const int type = Standings::RunningType();
    const int ox = type == 5 ? 66 : type == 3 ? 61 : 59;
    const int oy = type == 3 ? 36 : 40;
    DrawTrophy(g, GL_VIEWPORT_WIDTH / 2 - SX(ox), GL_VIEWPORT_HEIGHT / 2 - SY(oy));
}

// Stacks the two halves of the tree: the first half of the slots hangs from the top, the second
// grows from the bottom and is moved left by 384 to stand beneath it. The scroll value is not
// used.
void CTeamTreeMenu::DrawSixteen(CGraphics* g) {
    const float vs = SCALE_LEVEL_BG_Y;
    const int levels = static_cast<int>(m_slotPositions.size());
    for (int half = 0; half < 2; ++half) {
        const int offset = half == 0 ? 0 : SX(384);
        for (int L = 0; L + 1 < levels && L <= 3; ++L) {
            const std::vector<int>& pos = m_slotPositions[static_cast<size_t>(L)];
            const std::vector<int>& up = m_slotPositions[static_cast<size_t>(L + 1)];
            const int count = static_cast<int>(pos.size());
            // y is the level's horizontal and t the outer end of its verticals. Both halves close
            // in on the middle by 10 per level: before scaling, level 3 lies at 123 + 30 = 153
            // above and 236 - 30 = 206 below.
            const int y = half == 0 ? static_cast<int>(static_cast<float>(123 + 10 * L) * vs - 3)
                                    : static_cast<int>(static_cast<float>(236 - 10 * L) * vs + 6);
            const int t = half == 0 ? static_cast<int>(static_cast<float>(y) - 10 * vs)
                                    : static_cast<int>(static_cast<float>(y) + 10 * vs);
            for (int k = half == 0 ? 0 : count / 2; k < (half == 0 ? count / 2 : count); ++k) {
                Colour(g, L, k);
                const int x = SX(pos[static_cast<size_t>(k)]) - offset;
                // Two neighbours share one slot in the next level: slots 6 and 7 both lead to 3.
                const int px = SX(up[static_cast<size_t>(k / 2)]) - offset;
                const bool even = k % 2 == 0;
                // On level 3 each half has one slot left and gets only its vertical.
                if (L < 3) {
                    if (even)
                        HPlus(g, x, half == 0 ? px + 1 : px, y);
                    else
                        H(g, px, half == 0 ? x + 2 : x, y);
                }
                V(g, x, y, half == 0 ? t : t + (even ? 1 : 2));
            }
        }
        for (int k = half * 8; k < half * 8 + 8 && k < TeamCount(); ++k)
            DrawCentredFlag(g, m_eliminationTeams[static_cast<size_t>(k)],
                            SX(m_slotPositions[0][static_cast<size_t>(k)]) - offset, half == 0 ? SY(98) : SY(262));
    }
    const int last = m_slotPositions.back().front();
    if (g_pGL) {
        g_pGL->glPushMatrix();
        // These calls take 16.16 fixed point: a shift by 16 converts whole pixels, and 43909 /
        // 65536 is about 0.67. The trophy is painted at (0, 0), so the translation alone places it
        // and the scale shrinks it about that point.
        g_pGL->glTranslatex((last - 5) << 16, 265 << 16, 0);
        g_pGL->glScalex(43909, 43909, 65536);
    }
    g->ResetClip();
    DrawTrophy(g, 0, 0);
    if (g_pGL)
        g_pGL->glPopMatrix();
}

// Serves all team counts other than 0, 8 and 16 with a single tree: the flags stand in one row at
// the bottom, the levels rise above them, and everything but the arrows is shifted left by
// m_scrollX.
void CTeamTreeMenu::DrawScrolling(CGraphics* g) {
    const float vs = SCALE_LEVEL_BG_Y;
    const int levels = static_cast<int>(m_slotPositions.size());
    for (int L = 0; L < levels; ++L) {
        const std::vector<int>& pos = m_slotPositions[static_cast<size_t>(L)];
        // Levels are 20 units apart and each vertical is 20 long, so it ends on the level below:
        // level 1 runs from 170 down to 190, where level 0 has its horizontal.
        const int y = static_cast<int>(static_cast<float>(190 - 20 * L) * vs);
        const int t = static_cast<int>(static_cast<float>(y) + 20 * vs);
        for (int k = 0; k < static_cast<int>(pos.size()); ++k) {
            Colour(g, L, k);
            const int x = SX(pos[static_cast<size_t>(k)]) - m_scrollX;
            if (L + 1 < levels) {
                const int px = SX(m_slotPositions[static_cast<size_t>(L + 1)][static_cast<size_t>(k / 2)]) - m_scrollX;
                if (k % 2 == 0)
                    HPlus(g, x, px, y);
                else
                    H(g, px, x, y);
            }
            V(g, x, y, t);
        }
    }
    for (int k = 0; k < TeamCount(); ++k) {
        const int team = m_eliminationTeams[static_cast<size_t>(k)];
        if (team == m_myTeam && !StandingsRules::TreeBlink(m_flashFrame))
            continue;
        DrawCentredFlag(g, team, SX(m_slotPositions[0][static_cast<size_t>(k)]) - m_scrollX, SY(220));
    }
    // back() and front() need a layout that is not empty; DrawItems deals with zero teams itself
    // and does not come here.
    const int last = m_slotPositions.back().front();
    DrawTrophy(g, static_cast<int>(static_cast<float>(last - 50) * SCALE_LEVEL_BG_X) - m_scrollX,
               static_cast<int>(240 - 55 * vs));
    if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
        g->m_color = kWhite;
        bg->PaintAndUpdateCurrentAnimation(g, 2, SX(80), SY(100), 0, 0, 0);
        bg->PaintAndUpdateCurrentAnimation(g, 3, SX(100), SY(100), 0, 0, 0);
    }
}

void CTeamTreeMenu::DrawItems(CGraphics* g) {
    g->SetClip(SX(10), SY(66), SX(462), SY(218));
    // With no knockout teams only the title and the trophy show.
    if (TeamCount() == 0)
        DrawTrophy(g, GL_VIEWPORT_WIDTH / 2 - SX(59), GL_VIEWPORT_HEIGHT / 2 - SY(40));
    else if (TeamCount() == 8)
        DrawEight(g);
    else if (TeamCount() == 16)
        DrawSixteen(g);
    else
        DrawScrolling(g);
    g->ResetClip();
}

void CTeamTreeMenu::Describe(std::string& out) const {
    out += "teams=" + std::to_string(TeamCount()) + "\n";
    out += "levels=" + std::to_string(m_slotPositions.size()) + "\n";
    out += "scroll=" + std::to_string(m_scrollX) + "\n";
    out += "title=" + std::to_string(m_titleTextId) + "\n";
    out += "index=" + std::to_string(m_competitionIndex) + "\n";
    int played = 0;
    for (const std::vector<bool>& level : m_eliminationTree)
        for (bool f : level)
            played += f ? 1 : 0;
    out += "highlighted=" + std::to_string(played) + "\n";
}

// ---- menu 30 ----

namespace {

// List titles, column heads (position, player, team) and each list's value head. The position column
// takes "Pos", as the league table's does: 113 reads "Final place" on the result sheet.
constexpr int kTopTenMenuText[9] = {230, 231, 232, 94, 114, 115, 233, 234, 116};
// In a career of type 19 this id needs no database entry to be drawn, and its team comes from the
// season instead of the player record.
constexpr int kHeroPlayer = 9999;
constexpr int kModeNationalCup = 30;
constexpr int kTopTenTitle = 2117;

} // namespace

CTopTenMenu::CTopTenMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowBack = false;
    m_nItemCount = 3;
}

// Reads all three lists at once, so changing lists later only changes m_nFocus. CountTopTen then
// settles from the values how many rows of each are shown.
void CTopTenMenu::OnEnter() {
    CMenu::OnEnter();
    for (std::vector<_OnePlayerScore>& l : m_lists)
        l.clear();
    m_type = Standings::RunningType();
    m_mode = ShownMode(m_pFactory->m_nMode, m_type, ICareerSeason::kLeague);
    IMatchRuler* ruler = Standings::RulerForMode(m_mode);
    const bool hero = m_type == kStandingsLegend;
    if (ruler)
        for (int sort = 0; sort < 3; ++sort) {
            ruler->GetPlayerSorted(m_lists[sort], static_cast<SORT_TYPE>(sort));
            // Cut before the values are collected, so that the counting sees at most these 20
            // rows.
            if (hero && m_lists[sort].size() > 20)
                m_lists[sort].resize(20);
        }
    std::vector<int> values[3];
    for (int l = 0; l < 3; ++l)
        for (const _OnePlayerScore& e : m_lists[l])
            values[l].push_back(e.value);
    const StandingsRules::TopTenCounts counts = StandingsRules::CountTopTen(values[0], values[1], values[2], hero);
    for (int l = 0; l < 3; ++l)
        m_rowCount[l] = counts.rows[l];
    m_nItemCount = 3;
    m_nFocus = 0;
    m_cursor = 0;
    m_pFactory->SetCurrentAnimation(0, 1, 0, true);
    m_pFactory->SetCurrentAnimation(0, 2, 0, true);
    m_bShowNext = false;
    m_bShowBack = true;
    m_listScroll = 0;
    m_lastDy = 0;
}

// Steps back around the three lists, 0 leading to 2. Scroll and cursor start over because the next
// list may be shorter.
void CTopTenMenu::OnItemMoveLeft() {
    m_nFocus = (m_nFocus + 2) % 3;
    m_listScroll = 0;
    m_cursor = 0;
}

void CTopTenMenu::OnItemMoveRight() {
    m_nFocus = (m_nFocus + 1) % 3;
    m_listScroll = 0;
    m_cursor = 0;
}

// The row count is tested first because a modulo by zero is undefined. Adding Rows() - 1 steps
// back without going negative: of 10 rows, 0 leads to 9.
void CTopTenMenu::OnItemMoveUp() { m_cursor = Rows() > 0 ? (m_cursor + Rows() - 1) % Rows() : 0; }

void CTopTenMenu::OnItemMoveDown() { m_cursor = Rows() > 0 ? (m_cursor + 1) % Rows() : 0; }

void CTopTenMenu::GoBack() { m_pFactory->ChangeMenu(Standings::HubMenu(), 0); }

void CTopTenMenu::OnListScroll(int delta) { m_listScroll = StandingsRules::TopTenScroll(m_listScroll, delta, Rows()); }

// Called once per touch update, it passes through touch, drag, release, coasting and rest. The
// order of the branches matters: a release is recognised by the finger being up while m_isTouching
// is still set, and coasting gets its turn only after that.
void CTopTenMenu::StepTouch(bool down, int x, int y) {
    if (down && !m_isTouching) {
        m_isTouching = true;
        // A new touch stops a list that is still coasting.
        m_flingSpeed = 0.0f;
        m_lastDy = 0;
    } else if (down) {
        m_lastDy = y - m_lastY;
        if ((x != m_lastX || y != m_lastY) && x >= 46 && x <= 435 && y >= 87 && y <= 246)
            OnListScroll(m_lastDy);
    } else if (m_isTouching) {
        const int d = m_lastDy;
        OnListScroll(d);
        // The last drag step decides: 3 or less just ends the touch, 4 or more in either direction
        // starts a fling.
        if (std::abs(d) > 3) {
            m_flingDirection = d > 0 ? 1 : -1;
            m_flingSpeed = StandingsRules::FlingSpeed(d);
        }
        m_isTouching = false;
    } else if (StandingsRules::Coasting(m_flingSpeed)) {
        // The list moves by the speed cut to a whole number, while the speed itself stays a float
        // for CoastSpeed to work on.
        OnListScroll(static_cast<int>(m_flingSpeed));
        m_isCoasting = true;
        m_flingSpeed = StandingsRules::CoastSpeed(m_flingSpeed);
    } else {
        m_isCoasting = false;
    }
    if (down) {
        m_lastX = x;
        m_lastY = y;
    }
}

void CTopTenMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    bool down = false, wasDown = false;
    int x = 0, y = 0;
    GetMenuPointer(x, y, down, wasDown);
    StepTouch(down, x, y);
}

void CTopTenMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, kTopTenTitle); }

void CTopTenMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    g->m_color = kRuleColour;
    g->DrawRect(SX(9), SY(40), SX(462), SY(246));
    g->m_color = kWhite;
    m_pFactory->DrawTitleBand(g, SX(240), SY(45));
}

// Writes value, name and team of one entry. For an id without a player, or one the database does
// not know, it draws nothing, and the row shows only the rank that DrawItems has written.
void CTopTenMenu::DrawBestPlayerLine(CGraphics* g, int x, int y, const _OnePlayerScore& entry) {
    CFont* font = m_pFonts[1];
    const bool heroRow = m_type == kStandingsLegend && entry.playerId == kHeroPlayer;
    if (!font || entry.playerId == kNoPlayer || (!heroRow && !CDataBase::GetPlayerInfo(entry.playerId)))
        return;
    _PlayerDataBase record{};
    CDataBase::LoadPlayerDataBase(entry.playerId, &record, m_mode == kModeNationalCup ? -1 : -2);
    int team = record.teamId;
    // For these competition types the nationality serves as the team id, so the row names a
    // national team.
    if (m_type == 0 || (m_type >= 2 && m_type <= 5) || m_type == 16)
        team = record.nationality;
    if (heroRow) {
        CTournament* t = CTournament::GetTournament();
        if (auto* season = dynamic_cast<ICareerSeason*>(t ? t->GetCurTournament() : nullptr))
            team = m_mode == kModeNationalCup ? season->GetMyNationalTeamId() : season->GetMyTeamId();
    }
    g->m_color = kWhite;
    font->SetFontColor(0);
    char text[32];
    const int value = static_cast<int16_t>(entry.value);
    // List 2 holds ratings, which need a decimal mark: a text of the language, or a plain point
    // from language index 6 on.
    if (m_nFocus == 2) {
        const bool glyphs = m_pHost->GetLanguageIndex() >= 6;
        StandingsRules::FormatRating(value, glyphs ? "." : StringInGame::GetText(1865), text, sizeof text);
    } else {
        std::snprintf(text, sizeof text, "%d", value);
    }
    font->DrawString(g, text, x + SX(355), y, 17);
    font->DrawString(g, record.name, x + SX(125), y, 17);
    if (StandingsValidTeam(team))
        font->DrawString(g, CDataBase::GetTeamName(team), x + SX(260), y, 17);
}

void CTopTenMenu::DrawItems(CGraphics* g) {
    const int list = m_nFocus >= 0 && m_nFocus < 3 ? m_nFocus : 0;
    int rx = 0, ry = 0;
    m_pFactory->GetReferencePoint(kMenuTopTen, 0, rx, ry);
    const bool glyphs = m_pHost->GetLanguageIndex() >= 6;
    g->m_color = kWhite;
    if (CFont* title = m_pFonts[4]) {
        title->SetFontColor(0);
        title->DrawString(g, kTopTenMenuText[list], rx + SX(205), ry + SY(3) - 5 + (glyphs ? 10 : 0), 17);
    }
    static constexpr int kOx[4] = {46, 16, 5, 74};
    static constexpr int kOy[4] = {71, 36, 68, 36};
    // The mask keeps the value within 0 to 3, the size of the two tables above.
    const int orientation = GetOrientation() & 3;
    const int ox = SX(kOx[orientation]), oy = SY(kOy[orientation]);
    if (CFont* head = m_pFonts[3]) {
        head->SetFontColor(5);
        const int hy = oy + SY(16);
        head->DrawString(g, kTopTenMenuText[3], ox + SX(35), hy, 17);
        head->DrawString(g, kTopTenMenuText[4], ox + SX(125), hy, 17);
        head->DrawString(g, kTopTenMenuText[5], ox + SX(260), hy, 17);
        head->DrawString(g, kTopTenMenuText[6 + list], ox + SX(355), hy, 17);
    }
    g->SetClip(SX(46), SY(105), SX(391), SY(170));
    // The smaller of the two limits keeps the index below inside the list.
    const int rows = std::min(m_rowCount[list], static_cast<int>(m_lists[list].size()));
    // Unless the list is coasting, it moves in whole rows of 25, because the integer division
    // drops the rest: a scroll of -60 gives an offset of -50.
    int offset = m_isCoasting ? m_listScroll : m_listScroll / 25 * 25;
    if (rows < 8)
        offset = 0;
    char rank[12]; // any int
    for (int i = 1; i <= rows; ++i) {
        const int v = 25 * (i - 1);
        // Skips rows well outside the list: at a scroll of -50, row 1 gives 0 - 50 = -50 and is
        // left out, while row 2 gives -25 and is still drawn.
        if (v + m_listScroll < -25 || v + m_listScroll > 200)
            continue;
        const int y = static_cast<int>(static_cast<float>(oy) + static_cast<float>(41 + v + offset) * SCALE_LEVEL_BG_Y);
        if (CFont* font = m_pFonts[1]) {
            g->m_color = kWhite;
            font->SetFontColor(0);
            std::snprintf(rank, sizeof rank, "%d", i);
            font->DrawString(g, rank, ox + SX(35), y, 17);
        }
        DrawBestPlayerLine(g, ox, y, m_lists[list][static_cast<size_t>(i - 1)]);
    }
    g->ResetClip();
    if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
        g->m_color = kWhite;
        bg->PaintAndUpdateCurrentAnimation(g, 2, SX(105), SY(68) - 5, 0, 0, 0);
        bg->PaintAndUpdateCurrentAnimation(g, 3, SX(373), SY(68) - 5, 0, 0, 0);
    }
}

void CTopTenMenu::Describe(std::string& out) const {
    out += "title=" + std::to_string(kTopTenTitle) + "\n";
    out += "list=" + std::to_string(m_nFocus) + "\n";
    out += "rows=" + std::to_string(Rows()) + "\n";
    out += "counts=" + std::to_string(m_rowCount[0]) + "," + std::to_string(m_rowCount[1]) + "," +
           std::to_string(m_rowCount[2]) + "\n";
    out += "scroll=" + std::to_string(m_listScroll) + "\n";
    // The number of whole rows scrolled past: a scroll of -60 gives 60 / 25 = 2.
    out += "first=" + std::to_string(std::max(0, -m_listScroll / 25)) + "\n";
}

// Hands over one maker function for each menu number; no menu is built at this point.
void RegisterStandingsMenus() {
    MenuMakers::Set(kMenuTopTen, MakeMenu<CTopTenMenu>);
    MenuMakers::Set(kMenuTable, MakeMenu<CMasterLeagueTeamRankMenu>);
    MenuMakers::Set(kMenuTree, MakeMenu<CTeamTreeMenu>);
}
