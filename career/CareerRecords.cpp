// The team information screen of a career competition: the table line, the win share, the players'
// figures five rows at a time, paging through the table's teams and the finger drag.
#include "career/CareerRecords.h"

#include "core/StringInGame.h"
#include "data/CareerSeason.h"
#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/SquadOperations.h"
#include "data/Tournament.h"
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

#include <algorithm>
#include <cstdio>

using namespace StandingsRules;

namespace {

constexpr int kMenuTeamInfo = 116;
constexpr int kMenuMasterHub = 81;
constexpr int kMenuLegendHub = 95;
constexpr int kMasterLeague = 18;
constexpr int kLegend = 19;
constexpr uint32_t kRuleColour = 0xFF533D85u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kYellowCard = 0xFFF2D22Eu;
constexpr uint32_t kRedCard = 0xFFD8232Au;
// The table head's columns after the position: win share, won, drawn, lost, for, against, difference.
constexpr int kHeadText[7] = {2003, 88, 89, 90, 91, 92, 93};

int SX(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_X); }
int SY(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_Y); }

bool ValidTeam(int team) { return team >= 0 && team < kTeamCount; }

// The career competitions by the mode word: the career type and the calendar's kind.
constexpr int kCareerKinds[][3] = {{kMasterLeague, 16, ICareerSeason::kLeague},
                                   {kMasterLeague, 17, ICareerSeason::kLeagueCup},
                                   {kMasterLeague, 18, ICareerSeason::kChampionsCup},
                                   {kLegend, 27, ICareerSeason::kLeague},
                                   {kLegend, 28, ICareerSeason::kLeagueCup},
                                   {kLegend, 29, ICareerSeason::kChampionsCup},
                                   {kLegend, 30, ICareerSeason::kNationalCup}};

int RunningType() {
    CTournament* t = CTournament::GetTournament();
    return t && t->IsInTournament() ? t->GetCurTourType() : -1;
}

// A small card of the colour, 10 x 14 design units, centred on (x, y) in screen pixels.
void DrawCard(CGraphics* g, uint32_t colour, int x, int y) {
    g->m_color = colour;
    g->FillRect(x - SX(5), y - SY(7), SX(10), SY(14));
    g->m_color = kWhite;
}

} // namespace

CMasterLeagueTeamInfoMenu::CMasterLeagueTeamInfoMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowBack = true;
    m_bShowNext = false;
}

void CMasterLeagueTeamInfoMenu::OnEnter() {
    CMenu::OnEnter();
    m_bShowBack = true;
    m_bShowNext = false;
    m_drag = {};
    CTournament* t = CTournament::GetTournament();
    IMatchRuler* running = t && t->IsInTournament() ? t->GetCurTournament() : nullptr;
    const int type = RunningType();
    m_pRuler = running;
    for (const auto& c : kCareerKinds)
        if (c[0] == type && c[1] == m_pFactory->m_nMode) {
            auto* season = dynamic_cast<ICareerSeason*>(running);
            m_pRuler = season ? season->GetTypeRuler(c[2]) : nullptr;
        }
    m_table.clear();
    m_shownIndex = 0;
    if (m_pRuler) {
        m_table = m_pRuler->GetTeamSorted();
        m_shownIndex = std::max(0, m_pRuler->GetTeamRanking(m_pRuler->GetMyTeamId()));
    }
    // The table bounds the paging, whatever team count the ruler reports.
    m_nItemCount = Teams();
    if (m_shownIndex >= Teams())
        m_shownIndex = 0;
    UpdatePlayerInfo();
}

void CMasterLeagueTeamInfoMenu::UpdatePlayerInfo() {
    m_nFocus = 0;
    m_players.clear();
    for (int& f : m_slotPositions)
        f = 0;
    m_teamId = m_shownIndex < Teams() ? m_table[static_cast<size_t>(m_shownIndex)].teamId : -1;
    if (!m_pRuler || !ValidTeam(m_teamId))
        return;
    m_players = m_pRuler->GetTeamPlayerInfo(static_cast<unsigned short>(m_teamId));
    _TeamDataBase team{};
    CDataBase::LoadTeamInfo(m_teamId, &team);
    CAIManager* ai = m_pHost->GetAIManager();
    CDevice* device = ai ? ai->GetDevice() : nullptr;
    const int formation = team.formation & 0x7F;
    if (device && formation <= NewMatchInfo::kFormationMax)
        CTeamManager::GetPlyDetailPosFlagFromTeamFormation(m_slotPositions, device->GetFormationTable().Get(formation));
}

void CMasterLeagueTeamInfoMenu::OnItemMoveRight() {
    if (Teams() <= 0)
        return;
    m_shownIndex = (m_shownIndex + 1) % Teams();
    UpdatePlayerInfo();
}

void CMasterLeagueTeamInfoMenu::OnItemMoveLeft() {
    if (Teams() <= 0)
        return;
    m_shownIndex = (m_shownIndex + Teams() - 1) % Teams();
    UpdatePlayerInfo();
}

void CMasterLeagueTeamInfoMenu::OnItemMoveUp() { m_nFocus = StepTop(m_nFocus, Players(), kRows, +1); }

void CMasterLeagueTeamInfoMenu::OnItemMoveDown() { m_nFocus = StepTop(m_nFocus, Players(), kRows, -1); }

void CMasterLeagueTeamInfoMenu::GoBack() {
    m_pFactory->ChangeMenu(RunningType() == kLegend ? kMenuLegendHub : kMenuMasterHub, 0);
}

void CMasterLeagueTeamInfoMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    bool down = false, wasDown = false;
    int x = 0, y = 0;
    GetMenuPointer(x, y, down, wasDown);
    const int before = m_nFocus;
    const int step = DragStep(m_drag, down, x, y, Region{46, 113, 436, 233});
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
    if (px == 0 && py == 0) {
        px = SX(8);
        py = SY(40);
    }
    g->m_color = kRuleColour;
    g->DrawRect(px, py, SX(460), SY(245));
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
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE))
        ui->PaintFrame(g, 19, px, py, 0, 0, 0);
    int ax = px, ay = py;
    m_pFactory->GetReferencePoint(kMenuTeamInfo, 2, ax, ay);
    if (ax == 0 && ay == 0) {
        ax = px;
        ay = py;
    }
    if (Teams() > 1)
        if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
            bg->PaintAndUpdateCurrentAnimation(g, 2, ax, ay - 5, 0, 0, 0);
            bg->PaintAndUpdateCurrentAnimation(g, 3, ax + SX(230), ay - 5, 0, 0, 0);
        }
    CFont* big = m_pFonts[2];
    CFont* font = m_pFonts[1];
    // A team id outside the database shows no flag and no name; its line stays.
    if (ValidTeam(m_teamId)) {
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
        for (int i = 0; i < 7; ++i)
            big->DrawString(g, kHeadText[i], SX(107 + 38 * i), SY(88), 17);
    }
    DrawCard(g, kYellowCard, SX(367), SY(93));
    DrawCard(g, kRedCard, SX(408), SY(93));
    char text[32];
    if (font && m_shownIndex < Teams()) {
        const TeamSortItem& s = m_table[static_cast<size_t>(m_shownIndex)];
        font->SetFontColor(0);
        g->m_color = kWhite;
        const int values[8] = {s.won,          s.drawn, s.lost, s.goalsFor, s.goalsAgainst,
                               static_cast<int16_t>(s.goalsFor - s.goalsAgainst), s.yellowCards, s.redCards};
        const int xs[8] = {145, 183, 221, 259, 297, 335, 372, 412};
        for (int i = 0; i < 8; ++i) {
            std::snprintf(text, sizeof text, "%d", values[i]);
            font->DrawString(g, text, SX(xs[i]), SY(108), 17);
        }
        const bool glyphs = m_pHost->GetLanguageIndex() > 5;
        FormatWinShare(s.won, s.drawn, s.lost, glyphs ? "." : StringInGame::GetText(1865), text, sizeof text);
        font->DrawString(g, text, SX(105) - 10, SY(108), 17);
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
    DrawCard(g, kYellowCard, SX(370), SY(135));
    DrawCard(g, kRedCard, SX(410), SY(135));
    for (int j = 0; j < kRows; ++j) {
        const int row = m_nFocus + j;
        if (row < 0 || row >= Players())
            break;
        DrawPlayerLine(g, row, SY(155 + 25 * j), m_players[static_cast<size_t>(row)]);
    }
    int sx = 0, sy = 0;
    m_pFactory->GetReferencePoint(kMenuTeamInfo, 5, sx, sy);
    if (sx == 0 && sy == 0) {
        sx = px;
        sy = py;
    }
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE)) {
        g->m_color = kWhite;
        ui->PaintFrame(g, 40, sx + 2, sy + 2, 0, 0, 0);
        ui->PaintFrame(g, 41, sx + 2, static_cast<int>(static_cast<float>(sy) + 149 * SCALE_LEVEL_BG_Y + 4), 0, 0, 0);
        // No thumb for a list that fits.
        const int thumb = ThumbOffset(m_nFocus, Players(), kRows, SY(75));
        if (thumb >= 0)
            ui->PaintFrame(g, 42, sx + SX(6) + 2, sy + SY(23) + thumb - 7, 0, 0, 0);
    }
}

void CMasterLeagueTeamInfoMenu::DrawPlayerLine(CGraphics* g, int row, int y, const PlayerGoalAssist& p) {
    CFont* font = m_pFonts[1];
    if (!font || p.playerId == kNoPlayer || !CDataBase::GetPlayerInfo(p.playerId))
        return;
    _PlayerDataBase record{};
    CDataBase::LoadPlayerDataBase(p.playerId, &record, m_teamId);
    const int flags = row < 11 && m_slotPositions[row] != 0 ? m_slotPositions[row] : record.positions;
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
    const int pos = CSquadOperations::GetPosTextIndex(flags, true);
    g->m_color = tint;
    font->SetFontColor(0);
    if (pos >= 0)
        font->DrawString(g, pos, SX(101), y - (m_pHost->GetLanguageIndex() > 5 ? 1 : 0), 17);
    g->m_color = kWhite;
    font->SetFontColor(4);
    char text[32];
    const int values[5] = {record.shirtNumber, p.goals, p.assists, p.yellowCards, p.redCards};
    const int xs[5] = {70, 255, 295, 370, 410};
    for (int i = 0; i < 5; ++i) {
        std::snprintf(text, sizeof text, "%d", values[i]);
        font->DrawString(g, text, SX(xs[i]), y, 17);
    }
    FormatRating(p.GetRealScore(), m_pHost->GetLanguageIndex() > 5 ? "." : StringInGame::GetText(1865), text,
                 sizeof text);
    font->DrawString(g, text, SX(340), y, 17);
    g->SetClip(SX(140), y, SX(90), SY(20));
    font->DrawString(g, record.name, SX(140), y, 20);
    g->ResetClip();
}

void CMasterLeagueTeamInfoMenu::Describe(std::string& out) const {
    out += "team=" + std::to_string(m_teamId) + "\n";
    out += "index=" + std::to_string(m_shownIndex) + "\n";
    out += "teams=" + std::to_string(Teams()) + "\n";
    out += "rows=" + std::to_string(Players()) + "\n";
    out += "first=" + std::to_string(m_nFocus) + "\n";
    char share[32] = "0%";
    if (m_shownIndex < Teams()) {
        const TeamSortItem& s = m_table[static_cast<size_t>(m_shownIndex)];
        FormatWinShare(s.won, s.drawn, s.lost, ".", share, sizeof share);
    }
    out += std::string("win_share=") + share + "\n";
}
