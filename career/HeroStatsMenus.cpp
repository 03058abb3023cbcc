// The team players, hero statistics and season awards screens of the created footballer's career: the
// copied lists, their steps and drags, and their drawing.
#include "career/HeroStatsMenus.h"

#include "career/CareerRecords.h"
#include "career/CareerRulers.h"
#include "career/HeroClubMenus.h"
#include "career/HeroSeasonRules.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/SquadOperations.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdio>

namespace {

// Each screen copies what it shows out of the career when it is entered, and its drawing and
// stepping then work on these copies. The factory's mode word, set before entry, chooses between
// club and national data or picks the award. Drags on the player list and the hero's statistics
// pass through StandingsRules::DragStep, and the sign of the result calls the up or the down
// handler. All three screens leave for the hub, and the awards screen sets the mode word on the
// way back so that the hub can tell where to open.
constexpr int kHeroStatsHubMenu = 95;
constexpr int kHeroStatsListSound = 373;
constexpr int kModeNationalPlayers = 26;
constexpr int kModeNationalStats = 63;
constexpr int kModePromising = 64, kModeBest11 = 65, kModeBestPlayer = 66;
// The hub's mode word for the league's panel, which the awards are opened from.
constexpr int kModeLeaguePanel = 27;
constexpr uint32_t kHeroStatsRule = 0xFF533D85u;
constexpr uint32_t kHeaderBar = 0xFFFEC181u;
constexpr uint32_t kStripe = 0x60D2D2D2u;
constexpr int kHeroStatsGoalIcon = 72, kHeroStatsAssistIcon = 73;
// Slot 12's page arrow (pointing left; mirrored for the right one).
constexpr int kHeroStatsArrowFrame = 37;

// Lists and records can carry an id of -1 or another value outside the team table, so this test
// stands before each flag or team name drawn here.
bool HeroStatsValidTeam(int team) { return team >= 0 && team < kTeamCount; }

// A null player name is drawn as an empty string.
const char* TextOr(const char* text) { return text ? text : ""; }

void HeroStatsDrawNumber(CGraphics* g, CFont* font, int n, int x, int y, int anchor) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    font->DrawString(g, text, x, y, anchor);
}

const BaLHeroStatistic kNoRecord{};

} // namespace

// ---------------------------------------------------------------------------------------------------
// Menu 100

CBaLMyTeamInfoPlayerMenu::CBaLMyTeamInfoPlayerMenu(CMenuFactory* factory) : CMainMenu(factory) {
    m_nFocus = 0;
    m_bShowBack = true;
}

void CBaLMyTeamInfoPlayerMenu::OnEnter() {
    CMenu::OnEnter();
    // The focus on this screen is the index of the first player shown, not of a selected one.
    m_nFocus = 0;
    m_bShowBack = true;
    m_bShowNext = false;
    // m_drag carries a gesture from frame to frame; a fresh one keeps a drag from an earlier visit
    // from moving the new list.
    m_drag = StandingsRules::Drag{};
    CBecomeLegend* career = GetBecomeLegend();
    // Without a career the club is -1 and the list stays empty, so the screen draws its frame
    // without club or players.
    m_clubId = career ? career->GetMyClubTeamId() : -1;
    m_season = career ? career->GetSeason() : 0;
    m_players.clear();
    // Any mode word other than the national one gives the club's players.
    if (career)
        m_players =
            m_pFactory->m_nMode == kModeNationalPlayers ? career->GetNationalPlayers() : career->GetClubPlayers();
    // The slot positions are read once on entry and handed to each drawn line afterwards.
    CareerRows::LoadSlotPositions(m_pHost, m_clubId, m_slotPositions);
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG, 1, 0, true);
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG, 2, 0, true);
}

void CBaLMyTeamInfoPlayerMenu::OnItemMoveUp() { m_nFocus = std::max(0, m_nFocus - 1); }

void CBaLMyTeamInfoPlayerMenu::OnItemMoveDown() {
    // The last allowed top is the one that fills the window with the final kRows players. For a
    // shorter list the inner max makes it 0, which stops scrolling and keeps the clamp's bounds in
    // order.
    m_nFocus = std::clamp(m_nFocus + 1, 0, std::max(0, static_cast<int>(m_players.size()) - kRows));
}

void CBaLMyTeamInfoPlayerMenu::UpdateTouchpad() {
    // When the base handling answers false, this frame's touch is finished and the list must not
    // react to it as well.
    if (!BaseTouchpadKeepsMenu())
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    const int step = StandingsRules::DragStep(m_drag, down, x, y, StandingsRules::Region{-1, -1, 481, 321});
    if (step == 0)
        return;
    // A negative step moves towards the start of the list. The sound goes with the step, so it is
    // also heard when the list is already at its end.
    step < 0 ? OnItemMoveUp() : OnItemMoveDown();
    m_pFactory->PlaySFX(kHeroStatsListSound);
}

void CBaLMyTeamInfoPlayerMenu::GoBack() { m_pFactory->ChangeMenu(kHeroStatsHubMenu, 0); }

void CBaLMyTeamInfoPlayerMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    if (!g)
        return;
    g->m_color = kHeaderBar;
    // The bar runs from 91 to 111, which puts its middle at 101, the height the header texts are
    // centred on in DrawItems.
    g->FillRect(SX(46), SY(91), SX(391), SY(20));
    g->m_color = kStripe;
    // Stripes are 18 high at a pitch of 19, leaving a gap of one unit. The lines in DrawItems
    // start two units lower at the same pitch: for row 2 the stripe is at 160 and the text at 162,
    // so the two must change together.
    for (int k = 0; k < kRows; ++k)
        g->FillRect(SX(46), SY(122 + 19 * k), SX(391), SY(18));
    // White is put back so that the stripe colour does not carry over into later drawing.
    g->m_color = kWhite;
}

void CBaLMyTeamInfoPlayerMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 1563); }

void CBaLMyTeamInfoPlayerMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    const int language = m_pHost->GetLanguageIndex();
    g->m_color = kWhite;
    if (HeroStatsValidTeam(m_clubId)) {
        m_pFactory->DrawFlagInBox(g, m_clubId, SX(150), SY(58), SX(36), SY(26));
        if (CFont* name = m_pFonts[2]) {
            name->SetFontColor(0);
            name->DrawString(g, CDataBase::GetTeamName(m_clubId), SX(200), SY(64), 20);
        }
    }
    if (CFont* season = m_pFonts[4]) {
        season->SetFontColor(0);
        season->DrawString(g, HeroSeasonRules::SeasonLabel(m_season, language, true).c_str(), SX(240), SY(40), 17);
    }
    CFont* font = m_pFonts[1];
    // The header bar: position, name, the goal and assist marks, rating.
    if (font) {
        font->SetFontColor(1);
        font->DrawString(g, 1574, SX(101), SY(101), CGraphics::kHCenter | CGraphics::kVCenter);
        font->DrawString(g, 1571, SX(140), SY(101), CGraphics::kVCenter);
        font->DrawString(g, 116, SX(420), SY(101), CGraphics::kHCenter | CGraphics::kVCenter);
    }
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE)) {
        g->m_color = kWhite;
        // Subtracting half the frame width centres each mark on its column, 318 for goals and 375
        // for assists.
        ui->PaintFrame(g, kHeroStatsGoalIcon, SX(318) - ui->GetFrameWidth(kHeroStatsGoalIcon) / 2, SY(92), 0, 0, 0);
        ui->PaintFrame(g, kHeroStatsAssistIcon, SX(375) - ui->GetFrameWidth(kHeroStatsAssistIcon) / 2, SY(92), 0, 0, 0);
    }
    for (int k = 0; k < kRows; ++k) {
        // The index counts from the top of the window, so it is the player's place in the whole
        // list, and that number is what the line is given.
        const int i = m_nFocus + k;
        if (i < 0 || i >= static_cast<int>(m_players.size()))
            break;
        // The columns repeat the header's positions: 101 for the position, 140 for the name, 318
        // and 375 under the two marks and 420 for the rating. Moving a header means moving its
        // column here.
        CareerRows::DrawRecordLine(g, font, m_pHost, i, SY(124 + 19 * k), m_clubId, m_slotPositions,
                                   m_players[static_cast<size_t>(i)],
                                   CareerRows::RowColumns{101, 70, 140, 170, 318, 375, 420, -1, -1});
    }
}

void CBaLMyTeamInfoPlayerMenu::Describe(std::string& out) const {
    out += "focus=" + std::to_string(m_nFocus) + "\n";
    out += "players=" + std::to_string(m_players.size()) + "\n";
    out += "club=" + std::to_string(m_clubId) + "\n";
}

// ---------------------------------------------------------------------------------------------------
// Menu 129

CBaLIndividualStatisticMenu::CBaLIndividualStatisticMenu(CMenuFactory* factory) : CMenu(factory) {
    m_nFocus = 0;
    m_bShowBack = true;
    m_bShowNext = false;
}

void CBaLIndividualStatisticMenu::OnEnter() {
    CMenu::OnEnter();
    m_nFocus = 0;
    m_bShowBack = true;
    m_bShowNext = false;
    m_drag = StandingsRules::Drag{};
    CBecomeLegend* career = GetBecomeLegend();
    // The flag is stored on entry because ShownTeam needs it later to choose between the record's
    // two team ids.
    m_national = m_pFactory->m_nMode == kModeNationalStats;
    m_records.clear();
    if (career)
        m_records = m_national ? career->GetAllHeroRecrodsNational() : career->GetAllHeroRecrodsClub();
    // The first kept season turns a record position into a season: with first season 2, position 3
    // is season 5. This holds as long as the records follow one another season by season.
    m_firstSeason = career ? career->FirstKeptSeason() : 0;
    // The screen opens on the current season's record, or on the nearest one kept; with no records
    // the position is 0.
    m_position = HeroSeasonRules::StartRecord(career ? career->GetSeason() : 0, m_firstSeason,
                                              static_cast<int>(m_records.size()));
    // Paging makes sense from two records up, and DrawItems shows the side arrows only when this
    // is 1.
    m_nTouchList = m_records.size() >= 2 ? 1 : 0;
}

const BaLHeroStatistic& CBaLIndividualStatisticMenu::Shown() const {
    // An empty list leaves the position at 0, which is already out of range, so the default record
    // is shown and the drawing code needs no special case.
    return m_position >= 0 && m_position < static_cast<int>(m_records.size())
               ? m_records[static_cast<size_t>(m_position)]
               : kNoRecord;
}

// The team comes from the shown record and not from the career, so an older season shows the team
// stored with it.
int CBaLIndividualStatisticMenu::ShownTeam() const { return m_national ? Shown().nationalId : Shown().clubId; }

void CBaLIndividualStatisticMenu::OnItemMoveLeft() {
    // Steps stop at the first and last record and do not wrap round.
    m_position = HeroSeasonRules::StepRecord(m_position, -1, static_cast<int>(m_records.size()));
}

void CBaLIndividualStatisticMenu::OnItemMoveRight() {
    m_position = HeroSeasonRules::StepRecord(m_position, 1, static_cast<int>(m_records.size()));
}

void CBaLIndividualStatisticMenu::OnItemMoveUp() { m_nFocus = std::max(0, m_nFocus - 1); }

void CBaLIndividualStatisticMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    const int step = StandingsRules::DragStep(m_drag, down, x, y, StandingsRules::Region{-1, -1, 481, 321});
    if (step == 0)
        return;
    // Vertical drags go to the up and down handlers, while records are changed by the left and
    // right ones.
    step < 0 ? OnItemMoveUp() : OnItemMoveDown();
    m_pFactory->PlaySFX(kHeroStatsListSound);
}

void CBaLIndividualStatisticMenu::GoBack() { m_pFactory->ChangeMenu(kHeroStatsHubMenu, 0); }

void CBaLIndividualStatisticMenu::DrawTitle(CGraphics* g) {
    CMenu::DrawTitle(g, 2089);
    if (CFont* font = m_pFonts[1]) {
        font->SetFontColor(5);
        font->DrawString(g, 2391, SX(405), SY(8), 8);
    }
}

void CBaLIndividualStatisticMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    const int language = m_pHost->GetLanguageIndex();
    const BaLHeroStatistic& r = Shown();
    CMenuFactory::DrawPanel(g, SX(9), SY(40), SX(462), SY(246));
    g->m_color = kHeroStatsRule;
    g->FillRect(SX(9), SY(66), SX(462), 1);
    // Seven rules at a pitch of 25 run from 110 to 260, inside the panel that ends at 286.
    for (int k = 0; k < 7; ++k)
        g->FillRect(SX(60), SY(110 + 25 * k), SX(360), 1);
    g->m_color = kWhite;
    m_pFactory->DrawTitleBand(g, SX(240), SY(40));
    ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE);
    if (ui) {
        if (m_nTouchList == 1) {
            ui->PaintFrame(g, kHeroStatsArrowFrame, SX(100), SY(40), 0, 0, 0);
            ui->PaintFrame(g, kHeroStatsArrowFrame, SX(380), SY(40), CGraphics::kFlipX, 0, 0);
        }
    }
    CFont* font = m_pFonts[1];
    CFont* heading = m_pFonts[2];
    const int team = ShownTeam();
    if (HeroStatsValidTeam(team)) {
        m_pFactory->DrawFlagInBox(g, team, SX(150), SY(72), SX(36), SY(26));
        if (font) {
            font->SetFontColor(0);
            font->DrawString(g, CDataBase::GetTeamName(team), SX(200), SY(78), 20);
        }
    }
    // The values and both position lists run in parallel, so a figure's place in the first list
    // decides its column. Columns are 80 apart, and the second list lies 14 to the right of the
    // first.
    DrawHeroFigures(g, m_pFactory, font,
                    HeroFigures{{r.goals, r.assists, r.rating, r.redCards, r.yellowCards},
                                {60, 140, 220, 300, 380},
                                115,
                                {74, 154, 234, 314, 394},
                                148},
                    language);
    if (font) {
        font->SetFontColor(5);
        font->DrawString(g, 1607, SX(133), SY(192), 6);
        font->DrawString(g, 68, SX(133), SY(245), 6);
        font->SetFontColor(0);
        // Each number shares its label's height, 192 or 245, so a label and its value must be
        // moved as a pair.
        HeroStatsDrawNumber(g, font, r.appearances, SX(318), SY(192), 3);
        HeroStatsDrawNumber(g, font, r.manOfMatch, SX(318), SY(245), 3);
    }
    if (heading) {
        heading->SetFontColor(0);
        // With first kept season 1 and position 2 the heading is that of season 3, "2013 - 2014".
        heading->DrawString(g, HeroSeasonRules::SeasonLabel(m_firstSeason + m_position, language, true).c_str(),
                            SX(240), SY(47), 17);
    }
}

void CBaLIndividualStatisticMenu::Describe(std::string& out) const {
    const BaLHeroStatistic& r = Shown();
    out += "records=" + std::to_string(m_records.size()) + "\n";
    out += "position=" + std::to_string(m_position) + "\n";
    out += "season=" + std::to_string(m_firstSeason + m_position) + "\n";
    out += "team=" + std::to_string(ShownTeam()) + "\n";
    out += "touch_list=" + std::to_string(m_nTouchList) + "\n";
    out += "figures=" + std::to_string(r.goals) + "," + std::to_string(r.assists) + "," + std::to_string(r.rating) +
           "," + std::to_string(r.appearances) + "," + std::to_string(r.manOfMatch) + "\n";
}

// ---------------------------------------------------------------------------------------------------
// Menu 131

const int CBaLAwardMenu::kPosName[CBecomeLegend::kBest11Places] = {3, 4, 4, 4, 4, 5, 5, 5, 6, 6, 6};

CBaLAwardMenu::CBaLAwardMenu(CMenuFactory* factory) : CMenu(factory) {
    m_nItemCount = 3;
    m_bShowBack = false;
}

void CBaLAwardMenu::OnEnter() {
    CMenu::OnEnter();
    // The mode stays -1 until an award has been loaded, and with -1 neither the title nor the
    // items are drawn.
    m_mode = -1;
    m_rows = m_pitch = 0;
    m_promising.clear();
    m_best11.clear();
    CTournament* t = CTournament::GetTournament();
    // The career is used only while the current tournament is of its type; otherwise none of the
    // award branches below is taken.
    CBecomeLegend* career = t && t->GetCurTourType() == CBecomeLegend::kType ? GetBecomeLegend() : nullptr;
    const int mode = m_pFactory->m_nMode;
    if (career && mode == kModePromising) {
        // The list is prepared first and copied afterwards; the best eleven below follows the same
        // order.
        career->InitPromisingYounger();
        m_promising = career->GetPromisingYoungerInfos();
        // Ten rows at a pitch of 21 take 210 units and eleven at 19 take 209, so both tables fill
        // nearly the same height within the panel's 246.
        m_rows = 10;
        m_pitch = 21;
    } else if (career && mode == kModeBest11) {
        career->GenBest11();
        m_best11 = career->GetBest11Infos();
        m_rows = 11;
        m_pitch = 19;
    } else if (career && mode == kModeBestPlayer) {
        // The result is an index into the eleven, so the list is copied along with it and the card
        // looks the player up there.
        m_bestIndex = career->GetBestPlayer();
        m_best11 = career->GetBest11Infos();
        m_rows = 6;
        m_pitch = 24;
    }
    // The mode is taken over only after a branch has set its row count, so an unknown mode word
    // leaves the screen empty.
    if (career && m_rows > 0)
        m_mode = mode;
    m_nFocus = 0;
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG, 1, 0, true);
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG, 2, 0, true);
    m_bShowNext = false;
    m_bShowBack = true;
}

void CBaLAwardMenu::GoNext() {
    CTournament* t = CTournament::GetTournament();
    // Going on leaves the mode word as it is, unlike GoBack, which changes it.
    if (t && t->GetCurTourType() == CBecomeLegend::kType)
        m_pFactory->ChangeMenu(kHeroStatsHubMenu, 0);
}

void CBaLAwardMenu::GoBack() {
    CTournament* t = CTournament::GetTournament();
    if (!t || t->GetCurTourType() != CBecomeLegend::kType)
        return;
    // The mode word has to be set before the menu change, so that the hub finds it when it opens.
    m_pFactory->m_nMode = kModeLeaguePanel;
    m_pFactory->ChangeMenu(kHeroStatsHubMenu, 0);
}

void CBaLAwardMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    if (g)
        CMenuFactory::DrawPanel(g, SX(9), SY(40), SX(462), SY(246));
}

void CBaLAwardMenu::DrawTitle(CGraphics* g) {
    // The title texts lie in the order of the mode words: 64 gives 2327, 65 gives 2328 and 66
    // gives 2329. New modes must keep both runs unbroken.
    if (m_mode >= kModePromising && m_mode <= kModeBestPlayer)
        CMenu::DrawTitle(g, 2327 + (m_mode - kModePromising));
}

void CBaLAwardMenu::DrawItems(CGraphics* g) {
    if (!g || m_mode < 0)
        return;
    static const int kOrigin[4][2] = {{46, 55}, {16, 36}, {5, 68}, {74, 36}};
    // The clamp keeps the index inside the four origins whatever orientation is reported.
    const int o = std::clamp(GetOrientation(), 0, 3);
    const int x0 = SX(kOrigin[o][0]);
    // Wide languages move the whole table down by 10; this is added after scaling, so it stays the
    // same on every screen size.
    const int y0 = SY(kOrigin[o][1]) + (StringInGame::IsWideLanguage(m_pHost->GetLanguageIndex()) ? 10 : 0);
    g->m_color = kHeroStatsRule;
    // The loop includes m_rows itself, so the last row gets a closing rule: six rows have seven
    // lines. The pitch is scaled before it is multiplied, just as for the row texts, so rounding
    // cannot make rules and texts drift apart.
    for (int j = 0; j <= m_rows; ++j)
        g->FillRect(x0, y0 + SY(10) + j * SY(m_pitch), SX(391), 1);
    g->m_color = kWhite;
    if (m_mode == kModePromising)
        DrawPromising(g, x0, y0);
    else if (m_mode == kModeBest11)
        DrawBest11(g, x0, y0);
    else
        DrawBestPlayer(g, x0, y0);
    g->m_color = kWhite;
}

void CBaLAwardMenu::DrawPromising(CGraphics* g, int x0, int y0) {
    const int language = m_pHost->GetLanguageIndex();
    if (CFont* heading = m_pFonts[2]) {
        heading->SetFontColor(5);
        const int texts[4] = {113, 114, 115, 116};
        const int xs[4] = {35, 125, 260, 355};
        // The headings are placed at 35, 125, 260 and 355, the same offsets the rows below use
        // with the same anchor.
        for (int i = 0; i < 4; ++i)
            heading->DrawString(g, texts[i], x0 + SX(xs[i]), y0 - SY(5), 17);
    }
    CFont* font = m_pFonts[1];
    if (!font)
        return;
    font->SetFontColor(0);
    // A shorter list leaves its last rows empty.
    const int shown = std::min(m_rows, static_cast<int>(m_promising.size()));
    for (int i = 0; i < shown; ++i) {
        const PromisingYoungerInfo& p = m_promising[static_cast<size_t>(i)];
        const int y = y0 + SY(16) + i * SY(m_pitch);
        // The rank is simply the place in the copied list, counted from one, so the list's order
        // is the ranking shown.
        HeroStatsDrawNumber(g, font, i + 1, x0 + SX(35), y, 17);
        font->DrawString(g, TextOr(CDataBase::GetPlayerName(static_cast<unsigned short>(p.playerId))), x0 + SX(125), y,
                         17);
        // A player whose team id is outside the table keeps his row, with the team column left
        // blank.
        if (HeroStatsValidTeam(p.teamId))
            font->DrawString(g, CDataBase::GetTeamName(p.teamId), x0 + SX(260), y, 17);
        font->DrawString(g, HeroSeasonRules::Tenths(p.rating, language).c_str(), x0 + SX(355), y, 17);
    }
}

void CBaLAwardMenu::DrawBest11(CGraphics* g, int x0, int y0) {
    if (CFont* heading = m_pFonts[2]) {
        heading->SetFontColor(5);
        heading->DrawString(g, 1538, x0 + SX(35), y0 - SY(5), 17);
        heading->DrawString(g, 114, x0 + SX(125), y0 - SY(5), 17);
        heading->DrawString(g, 115, x0 + SX(260), y0 - SY(5), 17);
    }
    CFont* font = m_pFonts[1];
    if (!font)
        return;
    font->SetFontColor(0);
    // Taking the smaller count protects the read of m_best11 when fewer places than rows were
    // copied.
    const int shown = std::min(m_rows, static_cast<int>(m_best11.size()));
    for (int i = 0; i < shown; ++i) {
        const Best11Info& b = m_best11[static_cast<size_t>(i)];
        const int y = y0 + SY(16) + i * SY(m_pitch);
        // The label is chosen by the place's index, so kPosName and the eleven must keep the same
        // order.
        font->DrawString(g, kPosName[i], x0 + SX(35), y, 17);
        // An unfilled place shows its position alone.
        if (b == Best11Info{})
            continue;
        font->DrawString(g, TextOr(CDataBase::GetPlayerName(static_cast<unsigned short>(b.playerId))), x0 + SX(125), y,
                         17);
        if (HeroStatsValidTeam(b.teamId))
            font->DrawString(g, CDataBase::GetTeamName(b.teamId), x0 + SX(260), y, 17);
    }
}

void CBaLAwardMenu::DrawBestPlayer(CGraphics* g, int x0, int y0) {
    CFont* font = m_pFonts[2];
    // The index is checked against the copied list because it may name no place there; the card
    // then shows only its rules.
    if (!font || m_bestIndex < 0 || m_bestIndex >= static_cast<int>(m_best11.size()))
        return;
    const Best11Info& b = m_best11[static_cast<size_t>(m_bestIndex)];
    if (b == Best11Info{})
        return;
    // The record is loaded anew at each drawing and supplies age, height and weight, while name,
    // team and position come from the award entry.
    const _PlayerDataBase record = CardRecord();
    char text[48];
    // The team's row shows the club label the other player cards use.
    const int labels[6] = {1571, 1634, 1574, 1573, 1575, 1576};
    // A row's label and its case share the index k, so changing the order of the rows means
    // changing both.
    for (int k = 0; k < 6; ++k) {
        const int y = y0 + SY(16) + k * SY(m_pitch);
        // Labels end and values start either side of the card's middle.
        font->SetFontColor(5);
        font->DrawString(g, labels[k], x0 + SX(150), y, CGraphics::kRight);
        font->SetFontColor(0);
        const int x = x0 + SX(170);
        switch (k) {
        case 0:
            font->DrawString(g, TextOr(CDataBase::GetPlayerName(static_cast<unsigned short>(b.playerId))), x, y, 20);
            break;
        case 1:
            if (HeroStatsValidTeam(b.teamId))
                font->DrawString(g, CDataBase::GetTeamName(b.teamId), x, y, 20);
            break;
        case 2: {
            const int pos = CSquadOperations::GetPosTextIndex(b.positions, true);
            // A negative text index means there is no position to name, and the value is left
            // blank.
            if (pos >= 0)
                font->DrawString(g, pos, x, y, 20);
            break;
        }
        case 3:
            HeroStatsDrawNumber(g, font, record.age, x, y, 20);
            break;
        case 4:
            // The unit is part of the format and is not translated, so 180 reads "180 cm" in each
            // language.
            std::snprintf(text, sizeof text, "%d cm", record.height);
            font->DrawString(g, text, x, y, 20);
            break;
        default:
            std::snprintf(text, sizeof text, "%d kg", record.weight);
            font->DrawString(g, text, x, y, 20);
            break;
        }
    }
}

_PlayerDataBase CBaLAwardMenu::CardRecord() const {
    _PlayerDataBase record{};
    // The database is asked only for a filled place within the list; otherwise the caller gets the
    // record with its initial values.
    if (m_bestIndex >= 0 && m_bestIndex < static_cast<int>(m_best11.size()) &&
        !(m_best11[static_cast<size_t>(m_bestIndex)] == Best11Info{}))
        CDataBase::LoadPlayerDataBase(m_best11[static_cast<size_t>(m_bestIndex)].playerId, &record, -1);
    return record;
}

void CBaLAwardMenu::Describe(std::string& out) const {
    out += "mode=" + std::to_string(m_mode) + "\n";
    out += "rows=" + std::to_string(m_rows) + "\n";
    // Only the data of the loaded award is written, so with mode -1 the text ends after the mode
    // and the row count.
    if (m_mode == kModePromising) {
        out += "promising=";
        for (size_t i = 0; i < m_promising.size(); ++i) {
            out += i ? "," : "";
            out += std::to_string(m_promising[i].playerId);
        }
        out += "\n";
    } else if (m_mode == kModeBest11) {
        out += "eleven=";
        // All copied places are listed, including unfilled ones, so a position in the output
        // matches the place in the eleven.
        for (size_t i = 0; i < m_best11.size(); ++i) {
            out += i ? "," : "";
            out += std::to_string(m_best11[i].playerId);
        }
        out += "\n";
    } else if (m_mode == kModeBestPlayer) {
        const bool shown = m_bestIndex >= 0 && m_bestIndex < static_cast<int>(m_best11.size());
        out += "best_index=" + std::to_string(m_bestIndex) + "\n";
        // An index outside the eleven is reported as player -1, without reading the list.
        out += "best=" + std::to_string(shown ? m_best11[static_cast<size_t>(m_bestIndex)].playerId : -1) + "\n";
    }
}
