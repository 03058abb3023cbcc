// The two career hubs and their side panels: entering (lists, season, auto-save), the play item's match
// day, the season end, the header and info pages, and the panels' items.
#include "career/CareerHubMenu.h"

#include "career/BecomeLegend.h"
#include "career/CareerRulers.h"
#include "career/MasterLeague.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/MyAchievement.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <cstdio>

namespace {

constexpr int kConfirmMenu = 109;
constexpr int kKitMenu = 2;
constexpr int kTrophyState = 13;

// A frame given in design units, moved by (dx, dy) frame pixels.
void Outline(CGraphics* g, int x, int y, int w, int h, int dx, int dy) {
    g->DrawRect(SX(x) + dx, SY(y) + dy, SX(w), SY(h));
}

// Both hubs' panels, moved by (dx, dy) frame pixels: the club and its items on the left, the next match
// over the info zone's dark screen on the right, each the menus' glass panel.
void DrawPanels(CGraphics* g, int dx, int dy) {
    CMenuFactory::DrawPanel(g, SX(9) + dx, SY(40) + dy, SX(192), SY(246));
    CMenuFactory::DrawPanel(g, SX(209) + dx, SY(40) + dy, SX(263), SY(246));
    g->m_color = kMenuScreenColour;
    g->FillRect(SX(218) + dx, SY(105) + dy, SX(248), SY(177));
    g->m_color = kMenuLineColour;
    Outline(g, 209, 40, 263, 23, dx, dy);
    g->FillRect(SX(223) + dx, SY(132) + dy, SX(239), 1);
    g->m_color = 0xFFFFFFFFu;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// What both hubs share

CCareerHubMenu::CCareerHubMenu(CMenuFactory* factory, bool heroCareer)
    : CComposeMainMenu(factory), m_heroCareer(heroCareer) {
    m_nFocus = -1;
    m_nBackLabel = 9;
    m_scorers.reserve(kPlayerRows);
    m_assists.reserve(kPlayerRows);
    m_rated.reserve(kPlayerRows);
}

void CCareerHubMenu::OnExit() {
    CComposeMainMenu::OnExit();
    m_infoPage = (m_infoPage + 1) % kInfoPages;
}

void CCareerHubMenu::OnItemMoveLeft() { m_pFactory->ChangeMenu(kDebugMenu, 0); }

void CCareerHubMenu::FormatSeason(char* out, int season, int language) {
    std::snprintf(out, 16, language == 3 ? "%d/%d" : "%d-%d", 2010 + season, 2011 + season);
}

bool CCareerHubMenu::IsTransferWindowOpen(int week) {
    return week <= 8 || (week >= 25 && week <= 29) || (week >= 45 && week <= 47);
}

void CCareerHubMenu::RefreshAndSave() {
    m_infoScrollY = kInfoScrollStart;
    m_infoPage %= kInfoPages;
    m_scorers.clear();
    m_assists.clear();
    m_rated.clear();
    FillPlayerLists();
    CComposeMatchRuler* career = GetCareer();
    if (career) {
        FormatSeason(m_seasonText, career->GetSeason(), m_pHost->GetLanguageIndex());
        m_leaguePosition = career->GetRankingRound(career->GetMyTeamId());
    }
    if (CTournament* t = CTournament::GetTournament())
        t->AutoSaveTournament();
    GetNextMatch();
}

void CCareerHubMenu::PlayMatchDay(int infoMode) {
    CComposeMatchRuler* career = GetCareer();
    if (!career)
        return;
    if (!career->GoToNextMatchDay()) {
        EndSeason();
        return;
    }
    if (!career->HasMatch()) {
        m_pFactory->m_nMode = infoMode;
        m_pFactory->ChangeMenu(kConfirmMenu, 0);
    } else if (career->HasMyMatch()) {
        InitNewMatchInfo();
        m_pFactory->ChangeMenu(kKitMenu, 0);
    } else {
        // The other clubs' matches of the day are played at once.
        career->GotoNextRound();
        m_pFactory->m_nMode = infoMode;
        m_pFactory->ChangeMenu(kConfirmMenu, 0);
    }
}

void CCareerHubMenu::DrawPageTitle(CGraphics* g, int textId) {
    CFont* font = m_pFonts[1];
    if (!g || !font)
        return;
    font->SetFontColor(0);
    font->DrawString(g, textId, SX(327), SY(m_infoScrollY), 1);
}

void CCareerHubMenu::DrawLeaguePosition(CGraphics* g) {
    CFont* font = m_pFonts[2];
    if (!g || !font)
        return;
    const int language = m_pHost->GetLanguageIndex();
    CTextLine line;
    line.Format(language == 4 || language == 5 ? "%t %d\xB0" : "%t %d", 1570, m_leaguePosition);
    font->SetFontColor(0);
    font->DrawString(g, line, SX(228), SY(113), 4);
}

void CCareerHubMenu::DrawScoreInfo(CGraphics* g) {
    CComposeMatchRuler* career = GetCareer();
    if (!career) {
        NextInfoPage();
        return;
    }
    DrawPageTitle(g, 97);
    std::vector<TeamSortItem>& rows = career->GetTeamSorted(CCalendar::MATCH_LEAGUE);
    const int count = career->GetTeamCount(CCalendar::MATCH_LEAGUE);
    const int shown = count < static_cast<int>(rows.size()) ? count : static_cast<int>(rows.size());
    CFont* font = m_pFonts[1];
    char text[16];
    for (int k = 1; g && font && k <= shown; ++k) {
        const TeamSortItem& row = rows[static_cast<size_t>(k - 1)];
        const int y = m_infoScrollY + 32 * k;
        if (m_heroCareer) {
            g->m_color = 0xFF000000u;
            g->FillRect(SX(261), SY(y + 1), SX(45), SY(30));
        }
        g->m_color = 0xFFFFFFFFu;
        m_pFactory->DrawFlag(g, row.teamId, SX(260), SY(y));
        font->SetFontColor(0);
        std::snprintf(text, sizeof text, "%d", k);
        font->DrawString(g, text, SX(240), SY(y + 10), 17);
        std::snprintf(text, sizeof text, "%d", static_cast<int>(row.points));
        font->DrawString(g, text, SX(410), SY(y + 10), 17);
        font->DrawString(g, CDataBase::GetTeamAbbrName(row.teamId), SX(315), SY(y + 10), 20);
    }
    WrapInfoScroll(m_infoScrollY + 32 * shown + 32);
}

void CCareerHubMenu::DrawNextMatchInfo(CGraphics* g) {
    CComposeMatchRuler* career = GetCareer();
    if (!career) {
        NextInfoPage();
        return;
    }
    DrawPageTitle(g, 2066);
    std::vector<MatchResult>& fixtures = career->GetCurRoundMatchResults(CCalendar::MATCH_LEAGUE);
    CFont* font = m_pFonts[1];
    const int n = static_cast<int>(fixtures.size());
    for (int k = 1; g && font && k <= n; ++k) {
        const MatchResult& m = fixtures[static_cast<size_t>(k - 1)];
        const int y = m_infoScrollY + 32 * k;
        font->SetFontColor(0);
        font->DrawString(g, CDataBase::GetTeamAbbrName(m.home), SX(280), SY(y + 10), 20);
        font->DrawString(g, "-", SX(325), SY(y + 10), 20);
        font->DrawString(g, CDataBase::GetTeamAbbrName(m.away), SX(352), SY(y + 10), 20);
        g->m_color = 0xFFFFFFFFu;
        m_pFactory->DrawFlag(g, m.home, SX(220), SY(y + 1));
        m_pFactory->DrawFlag(g, m.away, SX(395), SY(y + 1));
    }
    WrapInfoScroll(n == 0 ? m_infoScrollY + 32 : m_infoScrollY + 32 * (n + 1));
}

void CCareerHubMenu::DrawPlayerPage(CGraphics* g, int title, const std::vector<_OnePlayerScore>& list, bool tenths) {
    // Up to 20 rows, ending at the first without a value.
    int rows = 0;
    while (rows < kPlayerRows && rows < static_cast<int>(list.size()) && list[static_cast<size_t>(rows)].value != 0)
        ++rows;
    if (rows == 0) {
        NextInfoPage();
        return;
    }
    DrawPageTitle(g, title);
    CFont* font = m_pFonts[1];
    CComposeMatchRuler* career = GetCareer();
    CTournament* t = CTournament::GetTournament();
    const int selector = m_pFactory->m_nMode == 30 ? -1 : -2;
    char text[32];
    if (g && font) {
        // Names first, then the other columns.
        for (int k = 1; k <= rows; ++k) {
            const int y = m_infoScrollY + 25 * k;
            if (y + 16 < 147 || y > 273)
                continue;
            const _OnePlayerScore& p = list[static_cast<size_t>(k - 1)];
            _PlayerDataBase record{};
            CDataBase::LoadPlayerDataBase(p.playerId, &record, selector);
            record.name[sizeof record.name - 1] = '\0';
            m_pFactory->DrawScrollingName(g, record.name, SX(240), SY(y), SX(100), SY(16), 1,
                                          m_heroCareer ? 0xFFFFFFFFu : 0xFF005000u, 20, false, 0);
        }
        for (int k = 1; k <= rows; ++k) {
            const int y = m_infoScrollY + 25 * k;
            const _OnePlayerScore& p = list[static_cast<size_t>(k - 1)];
            font->SetFontColor(0);
            std::snprintf(text, sizeof text, "%d", k);
            font->DrawString(g, text, SX(220), SY(y + 2), 20);
            int team = kNoTeam;
            if (m_heroCareer && p.playerId == kCreatedPlayerId && career) {
                team = career->GetMyTeamId();
            } else {
                team = t ? t->GetPlayerCurTeamID(p.playerId) : kNoTeam;
                if (team == kNoTeam) {
                    _PlayerDataBase record{};
                    CDataBase::LoadPlayerDataBase(p.playerId, &record, selector);
                    team = record.teamId;
                }
            }
            font->DrawString(g, CDataBase::GetTeamAbbrName(team), SX(350), SY(y + 2), 20);
            if (tenths)
                std::snprintf(text, sizeof text, "%d.%d", p.value / 10, p.value % 10);
            else
                std::snprintf(text, sizeof text, "%d", p.value);
            font->DrawStringEN(g, text, SX(400), SY(y + 2), 20, false, false);
        }
    }
    WrapInfoScroll(25 * rows + m_infoScrollY + 25);
}

void CCareerHubMenu::DrawStrikersInfo(CGraphics* g) { DrawPlayerPage(g, 230, m_scorers, false); }
void CCareerHubMenu::DrawAssistsInfo(CGraphics* g) { DrawPlayerPage(g, 231, m_assists, false); }
void CCareerHubMenu::DrawBestplayersInfo(CGraphics* g) { DrawPlayerPage(g, 232, m_rated, true); }

// ---------------------------------------------------------------------------------------------------
// Master League hub

const int CMasterLeagueMenu::kItemTexts[kItems] = {2102, 1414, 1635, 78, 1636, 118, 1596};

CMasterLeagueMenu::CMasterLeagueMenu(CMenuFactory* factory) : CCareerHubMenu(factory, false) {}

CMasterLeague* CMasterLeagueMenu::GetMasterLeague() const { return dynamic_cast<CMasterLeague*>(GetCareer()); }

void CMasterLeagueMenu::OnEnter() {
    CComposeMainMenu::OnEnter();
    m_bShowNext = false;
    m_nFocus = -1;
    m_nItemCount = kItems;
    for (int i = 0; i < kItems; ++i)
        m_itemTextIds[i] = kItemTexts[i];
    CMasterLeague* career = GetMasterLeague();
    m_week = career ? career->GetCurDate().week : 0;
    // A panel open on entry keeps the greying it had.
    if (!m_pPanel) {
        const bool open = IsTransferWindowOpen(m_week);
        m_disabledTextId = open ? -1 : kTransferText;
        m_disabledItem = open ? -2 : kTransferItem;
    }
    RefreshAndSave();
    if (m_pFactory->m_previousMenu == kConfirmMenu)
        m_pFactory->m_nMode = m_savedMode;
}

void CMasterLeagueMenu::FillPlayerLists() {
    if (CMasterLeague* career = GetMasterLeague()) {
        career->GetPlayerSorted(m_scorers, CCalendar::MATCH_LEAGUE, SORT_GOALS);
        career->GetPlayerSorted(m_assists, CCalendar::MATCH_LEAGUE, SORT_ASSISTS);
        career->GetPlayerSorted(m_rated, CCalendar::MATCH_LEAGUE, SORT_RATING);
    }
}

void CMasterLeagueMenu::GoBack() {
    m_savedMode = m_pFactory->m_nMode;
    m_pFactory->m_nMode = 13;
    m_pFactory->ChangeMenu(kConfirmMenu, 0);
}

void CMasterLeagueMenu::EndSeason() {
    CMasterLeague* career = GetMasterLeague();
    const bool honours = career && !career->GetResultInfos().empty();
    m_pFactory->ChangeMenu(honours ? 123 : 119, 0);
}

void CMasterLeagueMenu::DoGoNext() {
    CMasterLeague* career = GetMasterLeague();
    switch (m_nFocus) {
    case 0:
        if (career && !career->GetTodoTransfers().empty()) {
            // The queue is carried out with the day's move; the results screen leads on.
            career->GoToNextMatchDay();
            m_pFactory->ChangeMenu(104, 0);
        } else {
            PlayMatchDay(56);
        }
        break;
    case 1:
        m_pFactory->ChangeMenu(83, 0);
        break;
    case 2:
        SetPanel(new CMLMyInfoMiniMenu(this, m_pFactory));
        break;
    case 3:
        SetPanel(new CMLLeagueInfoMiniMenu(this, m_pFactory, career && career->InChampionsCup()));
        break;
    case 4:
        if (m_disabledTextId == -1)
            SetPanel(new CMLTransferMiniMenu(this, m_pFactory));
        break;
    case 5:
        m_pFactory->ChangeMenu(125, 0);
        break;
    case 6:
        m_pFactory->m_nMode = 58;
        m_pFactory->ChangeMenu(kConfirmMenu, 0);
        break;
    default:
        break;
    }
    m_nFocus = -1;
}

void CMasterLeagueMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 1929); }

void CMasterLeagueMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    if (!g)
        return;
    // The layout's point is in frame pixels; the panels keep their places relative to it.
    int px = SX(9), py = SY(40);
    m_pFactory->GetReferencePoint(kMenuId, 1, px, py);
    const int dx = px - SX(9), dy = py - SY(40);
    DrawPanels(g, dx, dy);
}

void CMasterLeagueMenu::DoDrawItems(CGraphics* g) {
    CMasterLeague* career = GetMasterLeague();
    if (g) {
        if (CFont* title = m_pFonts[3]) {
            title->SetFontColor(5);
            title->DrawString(g, 2068, SX(218), SY(45), 4);
        }
        DrawLeaguePosition(g);
        const int language = m_pHost->GetLanguageIndex();
        if (ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02))
            sprite->PaintFrame(g, 50, SX(432), SY(language == 15 ? 110 : 109), 0, 0, 0);
        if (CFont* font = m_pFonts[1]) {
            font->SetFontColor(0);
            font->DrawNumber(g, career ? career->GetMoney() : 0, SX(416), SY(113), 24);
            // The layout's point is in frame pixels. The week ends left of the title bar's ball.
            int px = SX(280), py = SY(16);
            m_pFactory->GetReferencePoint(kMenuId, 0, px, py);
            font->SetFontColor(5);
            font->DrawString(g, m_seasonText, px - SX(language == 15 ? 10 : 15), py - (language == 15 ? SY(1) : 0), 4);
            CTextLine line;
            font->DrawString(g, line.Format("%t %d", 1460, m_week + 1), px + SX(122), py, 24);
        }
    }
    DrawInfoZone(g);
    DrawNextMatch(g);
    --m_infoScrollY;
}

// ---------------------------------------------------------------------------------------------------
// The created footballer's hub

const int CBecomeLegendMenu::kItemTexts[kItems] = {2102, 1414, 112, 1549, 78, 118, 1596};

CBecomeLegendMenu::CBecomeLegendMenu(CMenuFactory* factory) : CCareerHubMenu(factory, true) {}

CBecomeLegend* CBecomeLegendMenu::GetBecomeLegend() const { return dynamic_cast<CBecomeLegend*>(GetCareer()); }

void CBecomeLegendMenu::OnEnter() {
    CComposeMainMenu::OnEnter();
    m_nItemCount = kItems;
    for (int i = 0; i < kItems; ++i)
        m_itemTextIds[i] = kItemTexts[i];
    m_nFocus = -1;
    m_bShowNext = false;
    CBecomeLegend* career = GetBecomeLegend();
    m_disabledTextId = career && career->GetHero().IsNationalMember() ? -1 : kNationalText;
    m_week = career ? career->GetCurDate().week : 0;
    RefreshAndSave();
}

void CBecomeLegendMenu::FillPlayerLists() {
    if (CBecomeLegend* career = GetBecomeLegend()) {
        career->GetPlayerSorted(m_scorers, CCalendar::MATCH_LEAGUE, SORT_GOALS, kPlayerRows);
        career->GetPlayerSorted(m_assists, CCalendar::MATCH_LEAGUE, SORT_ASSISTS, kPlayerRows);
        career->GetPlayerSorted(m_rated, CCalendar::MATCH_LEAGUE, SORT_RATING, kPlayerRows);
    }
}

void CBecomeLegendMenu::GoBack() {
    m_pFactory->m_nMode = 19;
    m_pFactory->ChangeMenu(kConfirmMenu, 0);
}

void CBecomeLegendMenu::EndSeason() {
    CBecomeLegend* career = GetBecomeLegend();
    if (!career || career->GetResultInfos().empty()) {
        m_pFactory->ChangeMenu(119, 0);
        return;
    }
    CMyAchievement* achievements = m_pHost->GetMyAchievement();
    if (achievements) {
        achievements->UpdateAchievementInCupMode();
        if (achievements->HasNew()) {
            // The notice shows the new achievements, then returns to the season's trophies.
            achievements->SetReturnMenu(123);
            m_pHost->SetGameState(kTrophyState);
            return;
        }
    }
    m_pFactory->ChangeMenu(123, 0);
}

void CBecomeLegendMenu::DoGoNext() {
    switch (m_nFocus) {
    case 0:
        PlayMatchDay(57);
        break;
    case 1:
        m_pFactory->ChangeMenu(83, 0);
        break;
    case 2:
        SetPanel(new CBalPlayerInfoMiniMenu(this, m_pFactory));
        break;
    case 3:
        SetPanel(new CBalTeamInfoMiniMenu(this, m_pFactory));
        break;
    case 4:
        SetPanel(new CBaLLeagueInfoMiniMenu(this, m_pFactory));
        break;
    case 5:
        m_pFactory->ChangeMenu(125, 0);
        break;
    case 6:
        m_pFactory->m_nMode = 59;
        m_pFactory->ChangeMenu(kConfirmMenu, 0);
        break;
    default:
        break;
    }
    m_nFocus = -1;
}

void CBecomeLegendMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 1626); }

void CBecomeLegendMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    if (!g)
        return;
    DrawPanels(g, 0, 0);
}

void CBecomeLegendMenu::DrawCoachComment(CGraphics*) { WrapInfoScroll(m_infoScrollY); }

void CBecomeLegendMenu::DoDrawItems(CGraphics* g) {
    if (g) {
        const int language = m_pHost->GetLanguageIndex();
        if (CFont* title = m_pFonts[3]) {
            title->SetFontColor(5);
            title->DrawString(g, 107, SX(218), SY(45), 4);
        }
        DrawLeaguePosition(g);
        if (CFont* font = m_pFonts[1]) {
            font->SetFontColor(5);
            const int x = language == 15 ? SX(318) : static_cast<int>(313 * SCALE_LEVEL_BG_X - 15);
            font->DrawString(g, m_seasonText, x, SY(language == 15 ? 13 : 11), 4);
            CTextLine line;
            font->DrawString(g, line.Format("%t %d", 1460, m_week + 1), SX(402), SY(language == 15 ? 13 : 11), 24);
        }
    }
    DrawInfoZone(g);
    DrawNextMatch(g);
    --m_infoScrollY;
}

// ---------------------------------------------------------------------------------------------------
// Panels

CCareerPanel::CCareerPanel(CComposeMainMenu* hub, CMenuFactory* factory, std::initializer_list<int> items)
    : CMiniMenu(hub, factory) {
    m_items.assign(items);
}

void CCareerPanel::Go(int menu, int mode) {
    if (mode != -2)
        m_pFactory->m_nMode = mode;
    m_pFactory->ChangeMenu(menu, 0);
}

CMLMyInfoMiniMenu::CMLMyInfoMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory)
    : CCareerPanel(hub, factory, {2070, 2071, 2086}) {}

void CMLMyInfoMiniMenu::GoNext(int item) {
    static constexpr int kMenus[] = {115, 80, 25};
    if (item >= 0 && item < 3)
        Go(kMenus[item]);
}

CMLLeagueInfoMiniMenu::CMLLeagueInfoMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory, bool inChampionsCup)
    : CCareerPanel(hub, factory, {82, 71, 2109}), m_inChampionsCup(inChampionsCup),
      m_savedDisabledText(hub->m_disabledTextId) {
    hub->m_disabledTextId = inChampionsCup ? -1 : 2109;
}

CMLLeagueInfoMiniMenu::~CMLLeagueInfoMiniMenu() { Hub()->m_disabledTextId = m_savedDisabledText; }

void CMLLeagueInfoMiniMenu::GoNext(int item) {
    if (item < 0 || item > 2 || (item == 2 && !m_inChampionsCup))
        return;
    m_pFactory->m_nMode = 16 + item;
    OpenSubMenu(new CMLRankMiniMenu(Hub(), m_pFactory));
}

CMLRankMiniMenu::CMLRankMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory)
    : CCareerPanel(hub, factory, {1558, 1559, 1549}) {
    const int mode = factory->m_nMode;
    m_items[0] = mode == 17 ? 2118 : mode == 18 ? 2120 : 2115;
}

void CMLRankMiniMenu::GoNext(int item) {
    const int mode = m_pFactory->m_nMode;
    if (item == 0) {
        if (mode == 17) {
            Go(31);
        } else if (mode == 18) {
            CComposeMatchRuler* career = Hub()->GetCareer();
            IMatchRuler* cup = career ? career->GetTypeRuler(CCalendar::MATCH_CHAMPIONS_CUP) : nullptr;
            Go(cup && cup->IsElimination() ? 31 : 84);
        } else {
            Go(84);
        }
    } else if (item == 1) {
        Go(30);
    } else if (item == 2) {
        Go(116);
    }
}

CMLTransferMiniMenu::CMLTransferMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory)
    : CCareerPanel(hub, factory, {1636, 1641, 1606}) {}

void CMLTransferMiniMenu::GoNext(int item) {
    if (item == 0)
        Go(16, 14);
    else if (item == 1)
        Go(85, 34);
    else if (item == 2)
        Go(103);
}

CBalPlayerInfoMiniMenu::CBalPlayerInfoMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory)
    : CCareerPanel(hub, factory, {2131, 2081, 2072, 1628, 1629}) {}

void CBalPlayerInfoMiniMenu::GoNext(int item) {
    switch (item) {
    case 0:
        Go(92, 23);
        break;
    case 1:
        Go(99);
        break;
    case 2:
        OpenSubMenu(new CBaLIndividualMiniMenu(Hub(), m_pFactory));
        break;
    case 3:
        Go(25);
        break;
    case 4:
        Go(96);
        break;
    default:
        break;
    }
}

namespace {
bool NationalGreyed(const CComposeMainMenu* hub) { return hub->m_disabledTextId == CBecomeLegendMenu::kNationalText; }
} // namespace

CBaLIndividualMiniMenu::CBaLIndividualMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory)
    : CCareerPanel(hub, factory, {1634, 1557}) {}

void CBaLIndividualMiniMenu::GoNext(int item) {
    if (item == 0)
        Go(129, 62);
    else if (item == 1 && !NationalGreyed(Hub()))
        Go(129, 63);
}

CBalTeamInfoMiniMenu::CBalTeamInfoMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory)
    : CCareerPanel(hub, factory, {1634, 1557}) {}

void CBalTeamInfoMiniMenu::GoNext(int item) {
    if (item < 0 || item > 1 || (item == 1 && NationalGreyed(Hub())))
        return;
    m_pFactory->m_nMode = 25 + item;
    OpenSubMenu(new CBaLClubInfoMiniMenu(Hub(), m_pFactory));
}

CBaLClubInfoMiniMenu::CBaLClubInfoMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory)
    : CCareerPanel(hub, factory, {2070, 2071}) {}

void CBaLClubInfoMiniMenu::GoNext(int item) {
    if (item == 0)
        Go(115);
    else if (item == 1)
        Go(80);
}

CBaLLeagueInfoMiniMenu::CBaLLeagueInfoMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory)
    : CCareerPanel(hub, factory, {82, 71, 2109, 1557}) {}

void CBaLLeagueInfoMiniMenu::GoNext(int item) {
    if (item < 0 || item > 3 || (item == 3 && NationalGreyed(Hub())))
        return;
    m_pFactory->m_nMode = 27 + item;
    OpenSubMenu(new CBaLRankMiniMenu(Hub(), m_pFactory));
}

CBaLRankMiniMenu::CBaLRankMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory)
    : CCareerPanel(hub, factory, {1558, 1559}) {
    const int mode = factory->m_nMode;
    if (mode == 27)
        m_items = {1558, 1559, 2397, 2398, 232};
    m_items[0] = mode == 27 ? 2115 : mode == 28 ? 2118 : 2120;
}

void CBaLRankMiniMenu::GoNext(int item) {
    const int mode = m_pFactory->m_nMode;
    if (item == 0) {
        if (mode == 27) {
            Go(84);
        } else if (mode == 28) {
            Go(31);
        } else {
            CComposeMatchRuler* career = Hub()->GetCareer();
            IMatchRuler* cup =
                career ? career->GetTypeRuler(mode == 30 ? CCalendar::MATCH_NATIONAL_CUP : CCalendar::MATCH_CHAMPIONS_CUP)
                       : nullptr;
            Go(cup && cup->IsElimination() ? 31 : 84);
        }
    } else if (item == 1) {
        Go(30);
    } else if (item >= 2 && item <= 4 && mode == 27) {
        Go(131, 62 + item);
    }
}
