// The transfer choice, its result and the club history of the created footballer: the season closed
// once whichever way the choice goes, the history's totals, rows and finger slide.
#include "career/HeroClubMenus.h"

#include "career/BecomeLegend.h"
#include "career/CareerRulers.h"
#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <cstdio>

namespace {

// Runs the three screens from the season's transfer choice to the club history, each reached and
// left through the factory's ChangeMenu. Menu 97 either puts mode 24 on the factory and opens menu
// 16, or closes the season and goes to the hub; menu 98 shows the stored transfer result and
// closes the season on its way there. Both close it through CloseSeasonOnce. Menu 99 fills its
// records, first season and totals in OnEnter, and the drawing, sliding and Describe code then
// works from those fields and m_firstRow without asking the career again.
constexpr int kHubMenu = 95;
constexpr int kClubChoiceMenu = 16;
constexpr int kTransferMode = 24;
constexpr int kTitleText = 1626;
// The command bar's back and next boxes come first in every touch list.
constexpr int kDefaultBoxes = 2;
constexpr int kListSound = 373;
// Colour of the one-unit lines in menu 99: under the heading, under the totals, under each row and
// behind the scroll thumb.
constexpr uint32_t kRule = 0xFF533D85u;
// Slot 12's figures of a season: goals, assists, rating, red card, yellow card.
constexpr int kGoalIcon = 72, kAssistIcon = 73, kRatingIcon = 71, kRedIcon = 76, kYellowIcon = 75;

// DrawItems of menu 99 checks a record's club id here before using it for the flag and the team
// name.
bool HeroClubValidTeam(int team) { return team >= 0 && team < kTeamCount; }

// Sixteen bytes hold any 32-bit int: the longest, -2147483648, takes eleven characters and the
// terminator.
void DrawNumber(CGraphics* g, CFont* font, int n, int x, int y, int anchor) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    font->DrawString(g, text, x, y, anchor);
}

} // namespace

namespace HeroSeasonRules {

// No flag is kept here: SeasonOver is asked on each call, so the once-only rule holds as long as
// InitNextYear leaves SeasonOver false. A null career returns false without a log line.
bool CloseSeasonOnce(CBecomeLegend* career) {
    if (!career)
        return false;
    if (!career->SeasonOver()) {
        appDebugLog("CAREER", "the season is already closed; the hub follows");
        return false;
    }
    career->InitNextYear();
    return true;
}

} // namespace HeroSeasonRules

// Index i ties the icon, its x, the value and the value's x together, so a caller must fill all
// arrays in the order goals, assists, rating, red, yellow. Positions come in design units and are
// scaled here, so they must not be scaled beforehand. A missing sprite or font drops only its own
// half of the drawing. The language matters only to the rating, which Tenths turns into text.
void DrawHeroFigures(CGraphics* g, CMenuFactory* factory, CFont* font, const HeroFigures& f, int language) {
    static constexpr int kIcons[5] = {kGoalIcon, kAssistIcon, kRatingIcon, kRedIcon, kYellowIcon};
    ASprite* ui = factory->GetMenuSprite(MENU_SPRITE_INTERFACE);
    for (int i = 0; i < 5; ++i) {
        g->m_color = kWhite;
        if (ui)
            ui->PaintFrame(g, kIcons[i], SX(f.iconX[i]), SY(f.iconY), 0, 0, 0);
        if (!font)
            continue;
        font->SetFontColor(0);
        if (i == 2)
            font->DrawString(g, HeroSeasonRules::Tenths(f.values[i], language).c_str(), SX(f.valueX[i]), SY(f.valueY),
                             3);
        else
            DrawNumber(g, font, f.values[i], SX(f.valueX[i]), SY(f.valueY), 3);
    }
}

// ---------------------------------------------------------------------------------------------------
// Menu 97

const int CBaLTransferPopupMenu::kItems[2] = {1642, 2418};

CBaLTransferPopupMenu::CBaLTransferPopupMenu(CMenuFactory* factory) : CPagedMenu(factory) {}

// The base call comes first so that the values set here are the ones that stand. A focus of -1
// matches neither item, so GoNext does nothing until one is focused.
void CBaLTransferPopupMenu::OnEnter() {
    CPagedMenu::OnEnter();
    m_nItemCount = 2;
    m_bShowBack = m_bShowNext = false;
    m_nFocus = -1;
}

void CBaLTransferPopupMenu::GoNext() {
    if (m_nFocus == kAskItem) {
        // The mode is stored before the switch, so it is already 24 when menu 16 takes over. The
        // season is not closed on this path.
        m_pFactory->m_nMode = kTransferMode;
        m_pFactory->ChangeMenu(kClubChoiceMenu, 0);
    } else if (m_nFocus == kStayItem) {
        // The return value is ignored on purpose of flow: the hub opens whether this call closed
        // the season or found it closed.
        HeroSeasonRules::CloseSeasonOnce(GetBecomeLegend());
        m_pFactory->ChangeMenu(kHubMenu, 0);
    }
}

void CBaLTransferPopupMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, kTitleText); }

void CBaLTransferPopupMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    int x = 0, y = 0;
    m_pFactory->GetReferencePoint(kMenuId, 0, x, y);
    // The two buttons alone: the paged menus' rail above them belongs to the title menu's pages.
    if (CFont* font = m_pFonts[4])
        font->SetFontColor(0);
    for (int row = 0; row < m_nItemCount; ++row) {
        // Touch bits count the two command bar boxes first, so row 0 is bit 2 (mask 4) and row 1
        // is bit 3 (mask 8).
        const bool lit = (m_nTouchedMask & (1u << (row + kDefaultBoxes))) || row == m_nFocus;
        DrawItem(g, &kItems[row], row, lit, x, y + SX(70));
    }
}

// ---------------------------------------------------------------------------------------------------
// Menu 98

CBaLTransferResultMenu::CBaLTransferResultMenu(CMenuFactory* factory) : CMainMenu(factory) {}

// The result is read once here, and DrawItems and Describe use the stored value. With no career it
// is 0, which shows text 1614.
void CBaLTransferResultMenu::OnEnter() {
    CMenu::OnEnter();
    m_nNextLabel = 0;
    m_nFirstRow = 0;
    m_bShowBack = m_bShowNext = false;
    m_nFocus = -1;
    CBecomeLegend* career = GetBecomeLegend();
    m_result = career ? career->GetTransferResult() : 0;
}

// Focus is not checked, so any call closes the season, and does so before the hub is opened.
void CBaLTransferResultMenu::GoNext() {
    HeroSeasonRules::CloseSeasonOnce(GetBecomeLegend());
    m_pFactory->ChangeMenu(kHubMenu, 0);
}

void CBaLTransferResultMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, kTitleText); }

void CBaLTransferResultMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    int x = 0, y = 0;
    m_pFactory->GetReferencePoint(kMenuId, 0, x, y);
    CMenuFactory::DrawPanel(g, x - 2, y + 2, SX(257), SY(157));
    CMenuFactory::DrawPanelHeader(g, x - 2, y + 2, SX(257), SY(26));
    CFont* font = m_pFonts[2];
    if (font) {
        font->SetFontColor(0);
        font->DrawString(g, 1642, x + SX(8), y + SY(8), 20);
        // Any nonzero result selects 1613, not just 1.
        font->DrawString(g, m_result ? 1613 : 1614, x + SX(128), y + SY(66), 3);
    }
    g->m_color = kWhite;
    // Frame 9 is the lit button, for a touch on item 0 or the focus on it; frame 8 is the idle
    // one.
    if (ASprite* button = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01))
        button->PaintFrame(g, m_nTouchedItem == 0 || m_nFocus == 0 ? 9 : 8, x + SX(160), y + SY(118), 0, 0, 0);
    if (font) {
        font->SetFontColor(0);
        font->DrawString(g, 238, x + SX(197), y + SY(135), 3);
    }
}

void CBaLTransferResultMenu::Describe(std::string& out) const {
    out += "focus=" + std::to_string(m_nFocus) + "\n";
    out += "result=" + std::to_string(m_result) + "\n";
}

// ---------------------------------------------------------------------------------------------------
// Menu 99

CBaLTransferInfoMenu::CBaLTransferInfoMenu(CMenuFactory* factory) : CMainMenu(factory) {}

// Totals are computed from m_history, so the records must be fetched first. The first row and the
// drag are reset so that a new visit starts at the earliest kept season with no leftover finger
// movement. Without a career the list is empty and the season base is 0.
void CBaLTransferInfoMenu::OnEnter() {
    CMenu::OnEnter();
    m_bShowNext = false;
    m_bShowBack = true;
    m_nFocus = -1;
    m_nFirstRow = 0;
    CBecomeLegend* career = GetBecomeLegend();
    m_history = career ? career->GetAllHeroRecrodsClub() : std::vector<BaLHeroStatistic>{};
    m_firstSeason = career ? career->FirstKeptSeason() : 0;
    m_totals = HeroSeasonRules::Totals(m_history);
    m_firstRow = 0;
    m_drag = StandingsRules::Drag{};
}

// The new row is compared with the old one before it is stored, so a slide that SlideFirstRow
// leaves in place stays silent.
void CBaLTransferInfoMenu::OnItemSlideUp() {
    const int row = HeroSeasonRules::SlideFirstRow(m_firstRow, 1);
    if (row != m_firstRow)
        m_pFactory->PlaySFX(kListSound);
    m_firstRow = row;
}

void CBaLTransferInfoMenu::OnItemSlideDown() {
    const int row = HeroSeasonRules::SlideFirstRow(m_firstRow, -1);
    if (row != m_firstRow)
        m_pFactory->PlaySFX(kListSound);
    m_firstRow = row;
}

// Stops when the base handling reports that the menu is not kept. m_drag carries the finger's
// state from one call to the next.
void CBaLTransferInfoMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    // A finger moving up brings the later seasons in.
    const int step = StandingsRules::DragStep(m_drag, down, x, y, StandingsRules::Region{75, 133, 405, 251});
    // Only the sign of the step counts, so one update slides the list by at most one request, and
    // zero leaves it alone.
    if (step < 0)
        OnItemSlideUp();
    else if (step > 0)
        OnItemSlideDown();
}

// Both ways out lead to the hub, and neither closes the season.
void CBaLTransferInfoMenu::GoNext() { m_pFactory->ChangeMenu(kHubMenu, 0); }

void CBaLTransferInfoMenu::GoBack() { m_pFactory->ChangeMenu(kHubMenu, 0); }

void CBaLTransferInfoMenu::DrawTitle(CGraphics* g) {
    CMenu::DrawTitle(g, 1609);
    if (CFont* font = m_pFonts[1]) {
        font->SetFontColor(5);
        font->DrawString(g, 2391, SX(405), SY(8), 8);
    }
}

void CBaLTransferInfoMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    const int language = m_pHost->GetLanguageIndex();
    CMenuFactory::DrawPanel(g, SX(9), SY(40), SX(462), SY(246));
    g->m_color = kRule;
    g->FillRect(SX(9), SY(66), SX(462), 1);
    g->m_color = kWhite;
    m_pFactory->DrawTitleBand(g, SX(240), SY(40));
    ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE);
    CFont* heading = m_pFonts[2];
    CFont* font = m_pFonts[1];
    if (heading) {
        heading->SetFontColor(0);
        heading->DrawString(g, 1605, SX(240), SY(52), 17);
    }
    // The totals row.
    const HeroSeasonRules::HistoryTotals& t = m_totals;
    // The two single numbers are the heights: 76 for the icons and 88 for the values.
    DrawHeroFigures(g, m_pFactory, font,
                    HeroFigures{{t.goals, t.assists, t.rating, t.redCards, t.yellowCards},
                                {60, 140, 220, 310, 390},
                                76,
                                {88, 175, 257, 333, 413},
                                88},
                    language);
    g->m_color = kRule;
    g->FillRect(SX(60), SY(100), SX(360), 1);
    if (heading) {
        heading->SetFontColor(5);
        heading->DrawString(g, 1634, SX(150), SY(105), 20);
        heading->DrawString(g, 1607, SX(295), SY(105), 20);
    }
    // Five seasons from the first shown row; a row past the kept records shows its season alone.
    const int count = static_cast<int>(m_history.size());
    // Row k shows record m_firstRow + k. With a first row of 3, the five rows are records 3 to 7,
    // labelled m_firstSeason + 3 to m_firstSeason + 7.
    for (int k = 0; k < HeroSeasonRules::kHistoryRows; ++k) {
        const int s = m_firstRow + k;
        const int y = SY(138) + SY(30) * k;
        if (font) {
            font->SetFontColor(0);
            font->DrawString(g, HeroSeasonRules::SeasonLabel(m_firstSeason + s, language, false).c_str(), SX(60), y, 6);
        }
        // This bound protects the index into m_history, since the first row can slide past the
        // records held.
        if (s < count) {
            const BaLHeroStatistic& r = m_history[static_cast<size_t>(s)];
            g->m_color = kWhite;
            // A club id out of range leaves the flag and name blank, but the appearances are still
            // drawn.
            if (HeroClubValidTeam(r.clubId)) {
                m_pFactory->DrawFlagInBox(g, r.clubId, SX(150), y - SY(10), SX(27), SY(20));
                if (font)
                    font->DrawString(g, CDataBase::GetTeamName(r.clubId), SX(184), y, 6);
            }
            if (font)
                DrawNumber(g, font, r.appearances, SX(360), y, 3);
        }
        g->m_color = kRule;
        g->FillRect(SX(60), y + SY(15), SX(360), 1);
    }
    // The scroll bar: the thumb runs over the sixteen first rows.
    g->m_color = kRule;
    g->FillRect(SX(437), SY(124), 1, SY(150));
    g->m_color = kWhite;
    if (ui) {
        const int capX = SX(437) - ui->GetFrameWidth(40) / 2;
        ui->PaintFrame(g, 40, capX, SY(118), 0, 0, 0);
        ui->PaintFrame(g, 41, capX, SY(280) - ui->GetFrameHeight(41), 0, 0, 0);
        // The track is 162 units high, from 118 to 280. Taking off both end caps (40 and 41) and
        // the thumb (42) leaves the distance the thumb may move.
        const int travel = SY(162) - ui->GetFrameHeight(40) - ui->GetFrameHeight(41) - ui->GetFrameHeight(42);
        // Row 0 puts the thumb right under the top cap, and kLastFirstRow brings it down to the
        // bottom cap. Multiplying before dividing keeps the integer result useful: a travel of 90
        // and row 5 of 15 give 30, while 5 / 15 first would give 0.
        ui->PaintFrame(g, 42, SX(437) - ui->GetFrameWidth(42) / 2,
                       SY(118) + ui->GetFrameHeight(40) + travel * m_firstRow / HeroSeasonRules::kLastFirstRow, 0, 0,
                       0);
    }
}

// Labels are built with language 0, not the host's language as on screen, so this output does not
// change with the player's setting.
void CBaLTransferInfoMenu::Describe(std::string& out) const {
    out += "records=" + std::to_string(m_history.size()) + "\n";
    out += "first_row=" + std::to_string(m_firstRow) + "\n";
    out += "first_season=" + std::to_string(m_firstSeason) + "\n";
    out += "totals=" + std::to_string(m_totals.goals) + "," + std::to_string(m_totals.assists) + "," +
           std::to_string(m_totals.rating) + "," + std::to_string(m_totals.redCards) + "," +
           std::to_string(m_totals.yellowCards) + "\n";
    out += "labels=";
    for (int k = 0; k < HeroSeasonRules::kHistoryRows; ++k) {
        out += k ? "," : "";
        out += HeroSeasonRules::SeasonLabel(m_firstSeason + m_firstRow + k, 0, false);
    }
    out += "\n";
}
