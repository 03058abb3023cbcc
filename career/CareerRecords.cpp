// The team information screen of a career competition: the table line, the win share, the players'
// figures five rows at a time, paging through the table's teams and the finger drag.
#include "career/CareerRecords.h"

#include "career/BecomeLegend.h"
#include "career/MasterLeague.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/SquadOperations.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/NewMatchInfo.h"
#include "match/TeamManager.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/StandingsMenus.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdio>

namespace {

// Shows two record screens: menu 116 presents one team of the sorted table with its players, menu
// 80 the user's side in one kept season. On entry each screen finds its ruler, fills its own
// vectors from it and sets the first row shown. Sideways moves change the team or season and
// reload, while up, down and finger drags only move the first row. Drawing reads the stored
// records, and both screens send each player line through CareerRows::DrawRecordLine, which needs
// the slot flags loaded beforehand.
constexpr int kMenuTeamInfo = 116;
constexpr int kMenuRecords = 80;
constexpr int kModeHeroClub = 25;
constexpr int kModeHeroNational = 26;
constexpr uint32_t kRuleColour = 0xFF533D85u;
// The table head's columns after the position: win share, won, drawn, lost, for, against, difference.
constexpr int kHeadText[7] = {2003, 88, 89, 90, 91, 92, 93};

bool ValidTeam(int team) { return team >= 0 && team < kTeamCount; }

} // namespace

namespace CareerRows {

// The slots are cleared first, so each early way out leaves all eleven at 0, which DrawRecordLine
// takes as "use the player's own positions".
void LoadSlotPositions(IMenuHost* host, int teamId, int out[11]) {
    for (int i = 0; i < 11; ++i)
        out[i] = 0;
    if (!ValidTeam(teamId))
        return;
    _TeamDataBase team{};
    CDataBase::LoadTeamInfo(teamId, &team);
    CAIManager* ai = host->GetAIManager();
    CDevice* device = ai ? ai->GetDevice() : nullptr;
    // Only the low seven bits select the formation, so a stored 0x83 reads entry 3; the bound
    // below keeps larger numbers away from the formation table.
    const int formation = team.formation & 0x7F;
    if (device && formation <= NewMatchInfo::kFormationMax)
        CTeamManager::GetPlyDetailPosFlagFromTeamFormation(out, device->GetFormationTable().Get(formation));
}

void DrawRecordLine(CGraphics* g, CFont* font, IMenuHost* host, int row, int y, int teamId, const int slots[11],
                    const PlayerGoalAssist& p, const RowColumns& c) {
    // An empty record or a player missing from the database draws nothing at all, so its row stays
    // blank and the rows below keep their places.
    if (!font || p.playerId == kNoPlayer || !CDataBase::GetPlayerInfo(p.playerId))
        return;
    _PlayerDataBase record{};
    CDataBase::LoadPlayerDataBase(p.playerId, &record, teamId);
    // The first eleven rows take the formation slot's flags, so a player is labelled by where he
    // lines up. Row 11 and later rows, or a slot holding 0, fall back to the positions in his own
    // record.
    const int flags = row < 11 && slots[row] != 0 ? slots[row] : record.positions;
    // The base flags choose the tint and the first matching mask wins. The masks do not overlap:
    // bit 0, then bits 1-5 and 14, then bits 6-9, then bits 10-13 and 15. With no bit set the
    // label stays white.
    const int base = CTeamManager::GetBasePosFlagFromDetailPos(flags);
    uint32_t tint = kWhite;
    if (base & 1)
        tint = 0xFFFFFF66u;
    else if (base & 0x403E)
        tint = 0xFF0096FFu;
    else if (base & 0x3C0)
        tint = 0xFF00FF00u;
    else if (base & 0xBC00)
        tint = 0xFFFF0000u;
    // Language indices above 5 lift the position label by one pixel and use a plain point in the
    // rating instead of text 1865.
    const bool glyphs = host->GetLanguageIndex() > 5;
    const int pos = CSquadOperations::GetPosTextIndex(flags, true);
    g->m_color = tint;
    font->SetFontColor(0);
    if (pos >= 0)
        font->DrawString(g, pos, SX(c.position), y - (glyphs ? 1 : 0), 17);
    g->m_color = kWhite;
    font->SetFontColor(4);
    char text[32];
    const int values[5] = {record.shirtNumber, p.goals, p.assists, p.yellowCards, p.redCards};
    const int xs[5] = {c.number, c.goals, c.assists, c.yellow, c.red};
    // Values and columns are paired by index, and a negative column drops its figure. Menu 80
    // passes -1 for both cards, so its loop draws only the number, goals and assists.
    for (int i = 0; i < 5; ++i) {
        if (xs[i] < 0)
            continue;
        std::snprintf(text, sizeof text, "%d", values[i]);
        font->DrawString(g, text, SX(xs[i]), y, 17);
    }
    StandingsRules::FormatRating(p.GetRealScore(), glyphs ? "." : StringInGame::GetText(1865), text, sizeof text);
    font->DrawString(g, text, SX(c.rating), y, 17);
    // The clip cuts a long name at its column's width so that it cannot run into the figures
    // beside it. It has to be reset afterwards, or later drawing would be confined to this one
    // cell.
    g->SetClip(SX(c.name), y, SX(c.nameWidth), SY(20));
    font->DrawString(g, record.name, SX(c.name), y, 20);
    g->ResetClip();
}

} // namespace CareerRows

namespace {

// The scroll bar's caps and thumb (slot 12 frames 40-42); no thumb for a list that fits.
void DrawScrollBar(CMenuFactory* f, CGraphics* g, int topX, int topY, int bottomY, int thumbX, int thumbY, int top,
                   int count, int rows, int range) {
    ASprite* ui = f->GetMenuSprite(MENU_SPRITE_INTERFACE);
    if (!ui)
        return;
    g->m_color = kWhite;
    ui->PaintFrame(g, 40, topX, topY, 0, 0, 0);
    ui->PaintFrame(g, 41, topX, bottomY, 0, 0, 0);
    // The two caps are painted whatever the list's length; a negative offset leaves out just the
    // thumb.
    const int thumb = StandingsRules::ThumbOffset(top, count, rows, range);
    if (thumb >= 0)
        ui->PaintFrame(g, 42, thumbX, thumbY + thumb, 0, 0, 0);
}

} // namespace

// The offsets are half of the 10 by 14 size, which puts (x, y) at the card's centre. The colour is
// set back to white because callers go on drawing text and sprites with the same graphics state.
void DrawCard(CGraphics* g, bool red, int x, int y) {
    g->m_color = red ? kRedCard : kYellowCard;
    g->FillRect(x - SX(5), y - SY(7), SX(10), SY(14));
    g->m_color = kWhite;
}

CMasterLeagueTeamInfoMenu::CMasterLeagueTeamInfoMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowBack = true;
    m_bShowNext = false;
}

// Reads the table once per visit and opens it at the user's own team. The ranking serves as a
// zero-based index into the sorted table, and a negative one, for a team that is not listed,
// becomes 0.
void CMasterLeagueTeamInfoMenu::OnEnter() {
    CMenu::OnEnter();
    m_bShowBack = true;
    m_bShowNext = false;
    m_drag = {};
    m_pRuler = Standings::RulerForMode(m_pFactory->m_nMode);
    m_table.clear();
    m_shownIndex = 0;
    if (m_pRuler) {
        m_table = m_pRuler->GetTeamSorted();
        m_shownIndex = std::max(0, m_pRuler->GetTeamRanking(m_pRuler->GetMyTeamId()));
    }
    // The table bounds the paging, whatever team count the ruler reports.
    m_nItemCount = Teams();
    // A ranking beyond the table's end falls back to the first line. With an empty table the index
    // stays 0, which is why each reader of m_table compares it with Teams() first.
    if (m_shownIndex >= Teams())
        m_shownIndex = 0;
    UpdatePlayerInfo();
}

// Brings everything that depends on the shown index up to date together: team id, players, slots
// and first row. It must run after each change of m_shownIndex, or the table line and the player
// rows would belong to different teams.
void CMasterLeagueTeamInfoMenu::UpdatePlayerInfo() {
    m_nFocus = 0;
    m_players.clear();
    // Team -1 is not valid, so this call only zeroes the slots; the previous team's formation
    // cannot linger when the function returns early below.
    CareerRows::LoadSlotPositions(m_pHost, -1, m_slotPositions);
    m_teamId = m_shownIndex < Teams() ? m_table[static_cast<size_t>(m_shownIndex)].teamId : -1;
    if (!m_pRuler || !ValidTeam(m_teamId))
        return;
    m_players = m_pRuler->GetTeamPlayerInfo(static_cast<unsigned short>(m_teamId));
    CareerRows::LoadSlotPositions(m_pHost, m_teamId, m_slotPositions);
}

void CMasterLeagueTeamInfoMenu::OnItemMoveRight() {
    if (Teams() <= 0)
        return;
    // The modulo wraps at the end: in a table of 20, index 19 goes to 0. The empty table is turned
    // away above because a modulo by zero is undefined.
    m_shownIndex = (m_shownIndex + 1) % Teams();
    UpdatePlayerInfo();
}

void CMasterLeagueTeamInfoMenu::OnItemMoveLeft() {
    if (Teams() <= 0)
        return;
    // Adding the team count before subtracting keeps the sum from going negative, so in a table of
    // 20 index 0 becomes 19.
    m_shownIndex = (m_shownIndex + Teams() - 1) % Teams();
    UpdatePlayerInfo();
}

// Up passes +1 and down passes -1 to the shared step rule, along with the list's length and the
// five visible rows, so the first row moves within the list.
void CMasterLeagueTeamInfoMenu::OnItemMoveUp() { m_nFocus = StandingsRules::StepTop(m_nFocus, Players(), kRows, +1); }

void CMasterLeagueTeamInfoMenu::OnItemMoveDown() { m_nFocus = StandingsRules::StepTop(m_nFocus, Players(), kRows, -1); }

void CMasterLeagueTeamInfoMenu::GoBack() {
    m_pFactory->ChangeMenu(Standings::HubMenu(), 0);
}

void CMasterLeagueTeamInfoMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    bool down = false, wasDown = false;
    int x = 0, y = 0;
    GetMenuPointer(x, y, down, wasDown);
    // The first row is compared before and after the drag, so the sound plays only when the list
    // has really moved. Menu 80 makes the same check inside its move handlers instead.
    const int before = m_nFocus;
    const int step = DragStep(m_drag, down, x, y, StandingsRules::Region{46, 113, 436, 233});
    if (step > 0)
        OnItemMoveDown();
    else if (step < 0)
        OnItemMoveUp();
    if (m_nFocus != before)
        m_pFactory->PlaySFX(373);
}

void CMasterLeagueTeamInfoMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 1550); }

void CMasterLeagueTeamInfoMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    int px = 0, py = 0;
    m_pFactory->GetReferencePoint(kMenuTeamInfo, 0, px, py);
    // A reference point of (0, 0) counts as no point given, and the built-in position is used. The
    // other layout points of this screen follow the same rule.
    if (px == 0 && py == 0) {
        px = SX(8);
        py = SY(40);
    }
    g->m_color = kRuleColour;
    g->DrawRect(px, py, SX(460), SY(245));
    // This draws seven rules from 82 to 232. Their spacing of 25 matches the pitch of the player
    // rows in DrawItems, so the two have to change together.
    for (int k = 82; k <= 232; k += 25)
        g->FillRect(px + SX(27), py + SY(k), SX(405), 1);
    g->FillRect(px + SX(447), py + SY(80), 2, SY(150));
    g->m_color = kWhite;
}

void CMasterLeagueTeamInfoMenu::DrawItems(CGraphics* g) {
    int px = 0, py = 0;
    m_pFactory->GetReferencePoint(kMenuTeamInfo, 1, px, py);
    if (px == 0 && py == 0) {
        px = SX(40);
        py = 50;
    }
    g->m_color = kWhite;
    m_pFactory->DrawTitleBand(g, SX(240), SY(43));
    int ax = px, ay = py;
    m_pFactory->GetReferencePoint(kMenuTeamInfo, 2, ax, ay);
    if (ax == 0 && ay == 0) {
        ax = px;
        ay = py;
    }
    // The side arrows appear only when there is another team to page to.
    if (Teams() > 1)
        if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
            bg->PaintAndUpdateCurrentAnimation(g, 2, ax, ay - 5, 0, 0, 0);
            bg->PaintAndUpdateCurrentAnimation(g, 3, ax + SX(230), ay - 5, 0, 0, 0);
        }
    CFont* big = m_pFonts[2];
    CFont* font = m_pFonts[1];
    // A team id outside the database shows no flag and no name; its line stays.
    if (ValidTeam(m_teamId)) {
        // The flag is drawn at 80 percent, since 52428 / 65536 is about 0.8 in 16.16 fixed point.
        // The origin is moved first and the flag then drawn at (0, 0), so that scaling does not
        // shift its place; the pop restores the matrix for the text that follows.
        if (g_pGL) {
            g_pGL->glPushMatrix();
            g_pGL->glTranslatex(SX(180) << 16, SY(55) << 16, 0);
            g_pGL->glScalex(52428, 52428, 65536);
        }
        m_pFactory->DrawFlag(g, m_teamId, 0, 0);
        if (g_pGL)
            g_pGL->glPopMatrix();
        if (big) {
            g->m_color = kWhite;
            big->SetFontColor(0);
            big->DrawString(g, CDataBase::GetTeamName(m_teamId), SX(225), SY(61), 20);
        }
    }
    if (big) {
        big->SetFontColor(5);
        big->DrawString(g, 94, SX(61) - 10, SY(88), 17);
        // The win share's head over its figure, narrowed to keep clear of its neighbours' heads.
        m_pFactory->DrawStringWithin(g, big, StringInGame::GetText(kHeadText[0]), SX(105) - 10, SY(88), 17, SX(36));
        // The heads stand 38 units apart and share their x with the figures below: i = 1 gives 145
        // and i = 6 gives 335, the first and sixth entries of xs.
        for (int i = 1; i < 7; ++i)
            big->DrawString(g, kHeadText[i], SX(107 + 38 * i), SY(88), 17);
    }
    DrawCard(g, false, SX(367), SY(93));
    DrawCard(g, true, SX(408), SY(93));
    char text[32];
    if (font && m_shownIndex < Teams()) {
        const TeamSortItem& s = m_table[static_cast<size_t>(m_shownIndex)];
        font->SetFontColor(0);
        g->m_color = kWhite;
        // The goal difference is computed here and narrowed to a signed 16-bit value, so 3 goals
        // for and 5 against shows -2. The order of the values must match xs.
        const int values[8] = {s.won,          s.drawn, s.lost, s.goalsFor, s.goalsAgainst,
                               static_cast<int16_t>(s.goalsFor - s.goalsAgainst), s.yellowCards, s.redCards};
        const int xs[8] = {145, 183, 221, 259, 297, 335, 372, 412};
        for (int i = 0; i < 8; ++i) {
            std::snprintf(text, sizeof text, "%d", values[i]);
            font->DrawString(g, text, SX(xs[i]), SY(108), 17);
        }
        const bool glyphs = m_pHost->GetLanguageIndex() > 5;
        StandingsRules::FormatWinShare(s.won, s.drawn, s.lost, glyphs ? "." : StringInGame::GetText(1865), text,
                                       sizeof text);
        font->DrawString(g, text, SX(105) - 10, SY(108), 17);
        // The table is sorted, so the position is the index plus one: index 0 shows as 1.
        std::snprintf(text, sizeof text, "%d", m_shownIndex + 1);
        font->DrawString(g, text, SX(65) - 20, SY(108), 17);
    }
    // The players' column heads: goals, assists, rating and the two cards.
    if (font) {
        font->SetFontColor(5);
        font->DrawString(g, 233, SX(255), SY(129), 17);
        font->DrawString(g, 234, SX(295), SY(129), 17);
        font->DrawString(g, 116, SX(340), SY(129), 17);
    }
    DrawCard(g, false, SX(370), SY(135));
    DrawCard(g, true, SX(410), SY(135));
    // Draws at most five rows from the first row on. With a first row of 3 and seven players, rows
    // 3 to 6 appear and the loop stops at 7.
    for (int j = 0; j < kRows; ++j) {
        const int row = m_nFocus + j;
        if (row < 0 || row >= Players())
            break;
        CareerRows::DrawRecordLine(g, font, m_pHost, row, SY(155 + 25 * j), m_teamId, m_slotPositions,
                                   m_players[static_cast<size_t>(row)],
                                   CareerRows::RowColumns{101, 70, 140, 90, 255, 295, 340, 370, 410});
    }
    int sx = 0, sy = 0;
    m_pFactory->GetReferencePoint(kMenuTeamInfo, 5, sx, sy);
    if (sx == 0 && sy == 0) {
        sx = px;
        sy = py;
    }
    DrawScrollBar(m_pFactory, g, sx + 2, sy + 2, static_cast<int>(static_cast<float>(sy) + 149 * SCALE_LEVEL_BG_Y + 4),
                  sx + SX(6) + 2, sy + SY(23) - 7, m_nFocus, Players(), kRows, SY(75));
}

// Writes the screen's state as key=value lines. The win share uses a fixed point here rather than
// the language's own, and stays "0%" when the table has no line to read.
void CMasterLeagueTeamInfoMenu::Describe(std::string& out) const {
    out += "team=" + std::to_string(m_teamId) + "\n";
    out += "index=" + std::to_string(m_shownIndex) + "\n";
    out += "teams=" + std::to_string(Teams()) + "\n";
    out += "rows=" + std::to_string(Players()) + "\n";
    out += "first=" + std::to_string(m_nFocus) + "\n";
    char share[32] = "0%";
    if (m_shownIndex < Teams()) {
        const TeamSortItem& s = m_table[static_cast<size_t>(m_shownIndex)];
        StandingsRules::FormatWinShare(s.won, s.drawn, s.lost, ".", share, sizeof share);
    }
    out += std::string("win_share=") + share + "\n";
}

// ---- menu 80 ----

CMasterLeagueMyTeamInfoMenu::CMasterLeagueMyTeamInfoMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowBack = true;
    m_bShowNext = false;
}

// Only empty records at the end are cut off; one between two players still counts. With players at
// 0 and 2 out of five records the answer is 3, and row 1 is drawn blank.
int CMasterLeagueMyTeamInfoMenu::Used() const {
    int n = static_cast<int>(m_records.size());
    while (n > 0 && m_records[static_cast<size_t>(n - 1)].playerId == kNoPlayer)
        --n;
    return n;
}

// Copies one season's records out of whichever career is running. They are cleared first, so a
// missing season or another kind of ruler leaves an empty list instead of the last one shown. The
// first row returns to 0 because the new list may be shorter.
void CMasterLeagueMyTeamInfoMenu::LoadSeason() {
    m_records.clear();
    IMatchRuler* running = Standings::RunningRuler();
    if (auto* ml = dynamic_cast<CMasterLeague*>(running)) {
        if (const std::vector<PlayerGoalAssist>* records = ml->GetPlayerYearRecord(m_shownSeason))
            m_records = *records;
    } else if (auto* hero = dynamic_cast<CBecomeLegend*>(running)) {
        if (m_pFactory->m_nMode == kModeHeroNational) {
            m_records = hero->GetPlayerYearRecordNational(m_shownSeason);
        } else {
            m_records = hero->GetPlayerYearRecordClub(m_shownSeason);
            // The club the created footballer played for in that season.
            const int club = hero->GetYearHeroRecrodsClub(m_shownSeason).clubId;
            // A season without a valid club keeps the team already shown.
            if (ValidTeam(club))
                m_teamId = club;
        }
    }
    m_nFocus = 0;
}

void CMasterLeagueMyTeamInfoMenu::OnEnter() {
    CMenu::OnEnter();
    m_bShowBack = true;
    m_bShowNext = false;
    m_drag = {};
    m_nFocus = 0;
    IMatchRuler* running = Standings::RunningRuler();
    m_teamId = running ? running->GetMyTeamId() : -1;
    m_currentSeason = m_firstSeason = 0;
    if (auto* ml = dynamic_cast<CMasterLeague*>(running)) {
        m_currentSeason = ml->GetSeason();
        m_firstSeason = ml->FirstKeptSeason();
    } else if (auto* hero = dynamic_cast<CBecomeLegend*>(running)) {
        m_currentSeason = hero->GetSeason();
        m_firstSeason = hero->FirstKeptSeason();
        // In the national mode the footballer's national team replaces the club as the side shown,
        // and LoadSeason then leaves it alone.
        if (m_pFactory->m_nMode == kModeHeroNational)
            m_teamId = hero->GetMyNationalTeamId();
    }
    m_shownSeason = m_currentSeason;
    LoadSeason();
    m_nTouchList = m_currentSeason > m_firstSeason ? 0 : 1;
    // The slots are loaded after LoadSeason because that call may replace m_teamId with the club
    // of the shown season.
    CareerRows::LoadSlotPositions(m_pHost, m_teamId, m_slotPositions);
}

void CMasterLeagueMyTeamInfoMenu::OnItemMoveLeft() {
    // Seasons stop at both ends rather than wrapping as the teams of menu 116 do.
    if (m_shownSeason <= m_firstSeason)
        return;
    --m_shownSeason;
    LoadSeason();
}

void CMasterLeagueMyTeamInfoMenu::OnItemMoveRight() {
    if (m_shownSeason >= m_currentSeason)
        return;
    ++m_shownSeason;
    LoadSeason();
}

void CMasterLeagueMyTeamInfoMenu::OnItemMoveUp() {
    // The length is Used() and not the vector's size, so scrolling ends at the last real player.
    const int top = StandingsRules::StepTop(m_nFocus, Used(), kRows, +1);
    if (top != m_nFocus)
        m_pFactory->PlaySFX(373);
    m_nFocus = top;
}

void CMasterLeagueMyTeamInfoMenu::OnItemMoveDown() {
    const int top = StandingsRules::StepTop(m_nFocus, Used(), kRows, -1);
    if (top != m_nFocus)
        m_pFactory->PlaySFX(373);
    m_nFocus = top;
}

void CMasterLeagueMyTeamInfoMenu::GoBack() {
    m_pFactory->ChangeMenu(Standings::HubMenu(), 0);
}

void CMasterLeagueMyTeamInfoMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    bool down = false, wasDown = false;
    int x = 0, y = 0;
    GetMenuPointer(x, y, down, wasDown);
    // On the list a downward move shows earlier rows; on the scroll bar (x > 429) the other way round.
    const int step = DragStep(m_drag, down, x, y, StandingsRules::Region{45, 113, 476, 233});
    // A step of +1 at x = 440 turns into -1 and reaches OnItemMoveUp, which asks for a first row
    // further down the list.
    const int dir = x > 429 ? -step : step;
    if (dir > 0)
        OnItemMoveDown();
    else if (dir < 0)
        OnItemMoveUp();
}

void CMasterLeagueMyTeamInfoMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 2114); }

void CMasterLeagueMyTeamInfoMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    int px = 0, py = 0;
    m_pFactory->GetReferencePoint(kMenuRecords, 0, px, py);
    if (px == 0 && py == 0) {
        px = 8;
        py = 40;
    }
    g->m_color = kWhite;
    m_pFactory->DrawTitleBand(g, px + SX(460) / 2, 50);
    g->m_color = kRuleColour;
    g->DrawRect(px, py, SX(460), SY(245));
    // Seven rules 23 apart, the same pitch as the six player rows in DrawItems.
    for (int y = 122; y <= 260; y += 23)
        g->FillRect(SX(35), SY(y), SX(405), 1);
    g->FillRect(SX(455), SY(120), 2, SY(150));
    g->m_color = kWhite;
}

void CMasterLeagueMyTeamInfoMenu::DrawItems(CGraphics* g) {
    g->m_color = kWhite;
    if (m_currentSeason > m_firstSeason)
        if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
            bg->PaintAndUpdateCurrentAnimation(g, 2, SX(135), SY(68), 0, 0, 0);
            bg->PaintAndUpdateCurrentAnimation(g, 3, SX(333), SY(68), 0, 0, 0);
        }
    CFont* font = m_pFonts[1];
    if (font) {
        font->SetFontColor(5);
        font->DrawString(g, 233, SX(308), SY(127), 17);
        font->DrawString(g, 234, SX(350), SY(127), 17);
        font->DrawString(g, 116, SX(408), SY(127), 17);
    }
    // A side outside the database shows no flag and no name.
    if (ValidTeam(m_teamId)) {
        g->m_color = kWhite;
        m_pFactory->DrawFlag(g, m_teamId, SX(166), SY(86));
        if (CFont* big = m_pFonts[2]) {
            big->SetFontColor(5);
            big->DrawString(g, CDataBase::GetTeamName(m_teamId), SX(232), SY(96), 20);
        }
    }
    const int used = Used();
    for (int i = 0; i < kRows; ++i) {
        const int row = m_nFocus + i;
        if (row < 0 || row >= used)
            break;
        CareerRows::DrawRecordLine(g, font, m_pHost, row, SY(151 + 23 * i), m_teamId, m_slotPositions,
                                   m_records[static_cast<size_t>(row)],
                                   CareerRows::RowColumns{101, 60, 118, 150, 315, 361, 410, -1, -1});
    }
    if (CFont* season = m_pFonts[4]) {
        char text[32];
        // Season 0 reads "2010 - 2011", or "2010 / 2011" for language index 3.
        std::snprintf(text, sizeof text, m_pHost->GetLanguageIndex() == 3 ? "%d / %d" : "%d - %d", 2010 + m_shownSeason,
                      2011 + m_shownSeason);
        g->m_color = kWhite;
        season->SetFontColor(0);
        season->DrawString(g, text, SX(240), SY(60), 17);
    }
    DrawScrollBar(m_pFactory, g, SX(440) + 2, SY(107), SY(256), SX(446) + 2,
                  static_cast<int>(50 * SCALE_LEVEL_BG_Y) + 150, m_nFocus, used, kRows, 143);
}

void CMasterLeagueMyTeamInfoMenu::Describe(std::string& out) const {
    out += "team=" + std::to_string(m_teamId) + "\n";
    out += "season=" + std::to_string(m_shownSeason) + "\n";
    out += "seasons=" + std::to_string(m_firstSeason) + ".." + std::to_string(m_currentSeason) + "\n";
    out += "rows=" + std::to_string(Used()) + "\n";
    out += "first=" + std::to_string(m_nFocus) + "\n";
}
