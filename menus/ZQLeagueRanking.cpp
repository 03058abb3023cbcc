// The online league's table (menu 38): fetching its pages, the club picker, and the submission of
// the points earned since the last one, which are credited and cleared only once the service has
// stored them.
#include "menus/ZQLeagueMenus.h"

#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/MyAchievement.h"
#include "data/Tournament.h"
#include "data/rulers/ZQLeagueRuler.h"
#include "engine/draw2d/Graphics.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFlags.h"
#include "menus/MenuHost.h"
#include "menus/ZQLeagueDraw.h"
#include "online/OnlineManager.h"

#include <cstdio>
#include <cstring>

using namespace ZQLeagueDraw;
using namespace ZQLeague;

namespace {

constexpr int kStateNotice = 13;
constexpr int kTableItems = 3;
constexpr int kPickerItems = kPickerRows + 1;
constexpr int kShownRows = 5;
constexpr int kWaitingText = 2024;
constexpr int kNoServiceText = 2773;
constexpr int kFailedText = 2774;
// Wider than this many pixels, a player name scrolls sideways.
constexpr int kMarqueeWidth = 210;

bool IsClub(int id) { return id >= 0 && id <= CZQLeagueRuler::kLastClub; }

constexpr int kOwnRow = ZYTPlayerZQLeague::kOwnRow;

// The league stage, added once the configuration stage has ended (a web component reads the
// configuration when it is made).
COnlineStageZQLeague* LeagueStage() {
    COnlineManager::Add(ONLINE_STAGE_ZQLEAGUE);
    return COnlineManager::GetZQLeagueStage();
}

Ending EndingOf(const COnlineStageZQLeague* stage) {
    switch (stage ? stage->GetOutcome() : COnlineStageZQLeague::kLost) {
    case COnlineStageZQLeague::kDone:
        return kEndDone;
    case COnlineStageZQLeague::kRefused:
        return kEndRefused;
    case COnlineStageZQLeague::kNoService:
        return kEndNoService;
    default:
        return kEndLost;
    }
}

// A player name from a reply: at most 15 characters, always terminated.
const char* NameOf(const stZQRankingItem& row, char (&buffer)[16]) {
    std::memcpy(buffer, row.name, sizeof(buffer));
    buffer[sizeof(buffer) - 1] = 0;
    return buffer;
}

} // namespace

CZQLeagueRankingMenu::CZQLeagueRankingMenu(CMenuFactory* factory) : CMenu(factory) {
    m_nItemCount = kTableItems;
    m_bShowNext = false;
}

CZQLeagueRankingMenu::~CZQLeagueRankingMenu() = default;

stZQRankingItem* CZQLeagueRankingMenu::Rows() const {
    CZQLeagueRuler* league = CTournament::GetZQLeague();
    return league ? league->GetRankingRows() : nullptr;
}

bool CZQLeagueRankingMenu::IsClientBusy() const {
    return COnlineManager::IsBusy(ONLINE_STAGE_CONFIG) || COnlineManager::IsBusy(ONLINE_STAGE_ZQLEAGUE);
}

void CZQLeagueRankingMenu::OnEnter() {
    CMenu::OnEnter();
    // The sign-in screen leaves the manager signed in; reached any other way, the table makes it
    // (asking for the configuration unless it is loaded).
    COnlineManager::Create();
    m_clubFilter = -1;
    m_bShowNext = false;
    m_bShowBack = true;
    m_pickerOpen = 0;
    m_filterTextId = kAllClubsText;
    m_pageStart = 0;
    m_shownStart = 0;
    for (int& offset : m_rowMarquee)
        offset = 0;
    m_ownMarquee = 0;
    m_nItemCount = kTableItems;
    m_nTouchList = 0;
    m_requestStart = 0;
    m_nFocus = -1;
    m_pickerFirst = -1;
    m_noService = false;
    m_stage = kWantPage;
}

void CZQLeagueRankingMenu::OnExit() {}

void CZQLeagueRankingMenu::Update() {
    CMenu::Update();
    if (m_pFactory->GetCurrentMenu() != this)
        return;
    COnlineManager::Update();
    if (!COnlineManager::GetInstance())
        COnlineManager::Create();
    if (!IsClientBusy())
        Step();
}

void CZQLeagueRankingMenu::Step() {
    CZQLeagueRuler* league = CTournament::GetZQLeague();
    COnlineStageZQLeague* stage = LeagueStage();
    if (!stage)
        return;
    switch (m_stage) {
    case kWantPage:
        // A code shown before is no cause of this request's end.
        stage->ResetErrorCode();
        stage->UpdateScoreTable(m_requestStart, m_clubFilter, "");
        m_stage = kWaitPage;
        break;
    case kWantSubmit: {
        const int team = league ? league->GetMyTeamId() : 0;
        // The club's name goes as a byte string; a glyph language's name is not one.
        const bool glyphs = StringInGame::IsWideLanguage(m_pHost->GetLanguageIndex());
        stage->ResetErrorCode();
        stage->SubmitScore(static_cast<uint16_t>(team), glyphs ? "" : CDataBase::GetTeamName(team),
                           league ? league->GetScore() : 0);
        m_stage = kWaitSubmit;
        break;
    }
    case kWaitPage:
    case kWaitSubmit: {
        const int was = m_stage;
        const Ending ending = EndingOf(stage);
        bool credit = false;
        m_stage = AfterRequest(static_cast<Stage>(m_stage), ending, credit);
        m_noService = ending == kEndNoService;
        if (m_stage == kError) {
            // The rows shown before stay, and so does their page; the points wait for another try.
            m_pageStart = m_requestStart = m_shownStart;
            appDebugLog("Menus", m_noService ? "online league: no service is configured; the points are kept"
                                             : "online league: the request failed; the points are kept");
        } else if (was == kWaitPage) {
            m_shownStart = m_pageStart;
        }
        if (credit && league) {
            const int points = league->GetScore();
            if (points >= 1) {
                if (CMyAchievement* achievements = m_pHost->GetMyAchievement()) {
                    achievements->SubmitZQLeagueScore(points);
                    achievements->SaveLastRecord();
                }
                league->ResetScore();
                if (CTournament* t = CTournament::GetTournament(); t && !t->SaveTournament())
                    appDebugLog("Menus", "online league: the cleared points could not be saved");
            }
        }
        break;
    }
    default:
        break;
    }
}

void CZQLeagueRankingMenu::UpdateTouchpad() {
    if (IsClientBusy())
        return;
    CMenu::UpdateTouchpad();
}

void CZQLeagueRankingMenu::OnItemPressed() {
    if (m_pickerOpen || m_stage != kShown || IsClientBusy())
        return;
    if (m_nFocus == 0) {
        m_stage = kWantSubmit;
    } else if (m_nFocus == 2) {
        m_pickerOpen = 1;
        m_nTouchList = 1;
        m_nItemCount = kPickerItems;
        m_nFocus = -1;
    }
}

void CZQLeagueRankingMenu::OnItemMoveDown() {
    m_nFocus = m_nItemCount > 0 ? (m_nFocus + 1) % m_nItemCount : -1;
    if (!m_pickerOpen)
        return;
    int club = -1, text = kAllClubsText;
    switch (PickerChoice(m_pickerFirst, m_nFocus, club, text)) {
    case kPickerClose:
        break;
    case kPickerNothing:
        return;
    case kPickerChoose:
        m_pFactory->PlaySFX(373);
        for (int& offset : m_rowMarquee)
            offset = 0;
        m_ownMarquee = 0;
        m_pageStart = 0;
        m_requestStart = 0;
        m_clubFilter = club;
        m_filterTextId = text;
        m_stage = kWantPage;
        break;
    }
    m_pickerOpen = 0;
    m_nTouchList = 0;
    m_nItemCount = kTableItems;
    m_nFocus = 2;
}

void CZQLeagueRankingMenu::OnItemPageUp() {
    if (m_pickerOpen) {
        const int first = PickerPageForward(m_pickerFirst);
        if (first != m_pickerFirst)
            m_pFactory->PlaySFX(373);
        m_pickerFirst = first;
        return;
    }
    if (m_stage != kShown)
        return;
    m_clubFilter = FilterClub(m_filterTextId);
    const stZQRankingItem* rows = Rows();
    if (!rows || rows[kShownRows].rank == 0)
        return;
    m_pageStart += kShownRows;
    m_requestStart += kShownRows;
    m_stage = kWantPage;
    m_pFactory->PlaySFX(373);
}

void CZQLeagueRankingMenu::OnItemPageDown() {
    if (m_pickerOpen) {
        const int first = PickerPageBack(m_pickerFirst);
        if (first != m_pickerFirst)
            m_pFactory->PlaySFX(373);
        m_pickerFirst = first;
        return;
    }
    if (m_stage != kShown || m_pageStart < kShownRows)
        return;
    m_clubFilter = FilterClub(m_filterTextId);
    m_pageStart -= kShownRows;
    m_requestStart -= kShownRows;
    m_stage = kWantPage;
    m_pFactory->PlaySFX(373);
}

void CZQLeagueRankingMenu::GoBack() {
    m_pFactory->PlaySFX(374);
    if (m_stage == kError) {
        if (COnlineStageZQLeague* stage = COnlineManager::GetZQLeagueStage())
            stage->ResetErrorCode();
        m_stage = kShown;
        return;
    }
    if (m_pickerOpen) {
        m_pickerOpen = 0;
        m_nTouchList = 0;
        m_nItemCount = kTableItems;
        return;
    }
    CMyAchievement* achievements = m_pHost->GetMyAchievement();
    if (achievements && achievements->HasNew() && achievements->GetNewMarks(true) != 0) {
        achievements->SetReturnMenu(36);
        m_pHost->SetGameState(kStateNotice);
        return;
    }
    // Leaving the online table signs out and ends every request still running.
    if (COnlineStageLogin* login = COnlineManager::GetLoginStage())
        login->Logout();
    m_pFactory->ChangeMenu(36, 0);
    COnlineManager::Destory();
}

void CZQLeagueRankingMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    if (!g || m_stage == kWaitPage || m_stage == kWaitSubmit || m_stage == kError)
        return;
    int x = 0, y = 0;
    Point(m_pFactory, 38, 0, 9, 40, x, y);
    CMenuFactory::DrawPanel(g, x, y, SX(462), SY(53));
    CMenuFactory::DrawPanel(g, x, y + SY(58), SX(462), SY(188));
    g->m_color = 0xFFFFFFFFu;
}

void CZQLeagueRankingMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    if (m_stage == kError) {
        m_bShowBack = true;
        m_nMessageTextId = m_noService ? kNoServiceText : kFailedText;
        DrawWaiting(g, false);
        return;
    }
    if (m_stage != kShown) {
        m_nMessageTextId = kWaitingText;
        DrawWaiting(g, true);
        return;
    }
    DrawTable(g);
    if (m_pickerOpen)
        DrawPicker(g);
}

void CZQLeagueRankingMenu::DrawTable(CGraphics* g) {
    const stZQRankingItem* rows = Rows();
    CFont* f1 = m_pFonts[1];
    CFont* f2 = m_pFonts[2];
    if (!rows || !f1 || !f2)
        return;
    ASprite* bg01 = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
    ASprite* bg02 = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02);
    ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE);
    char name[16];
    // The user's own entry and the submit button.
    int px = 0, py = 0;
    Point(m_pFactory, 38, 0, 9, 40, px, py);
    const stZQRankingItem& own = rows[kOwnRow];
    g->m_color = 0xFFFFFFFFu;
    if (bg01)
        bg01->PaintFrame(g, m_nTouchedItem == 0 ? 9 : 8, px + SX(369), py + SY(13), 0, 0, 0);
    f1->SetFontColor(0);
    f1->DrawString(g, 2396, px + SX(413), py + SY(23), 17);
    if (bg02)
        bg02->PaintFrame(g, 23, px + SX(5), py + SY(10), 0, 0, 0);
    if (own.rank > 0) {
        f1->SetFontColor(5);
        f1->DrawNumber(g, own.rank, px + SX(21), py + SY(13), 20);
        const char* text = NameOf(own, name);
        f1->UpdateStringSize(text, false);
        const int width = f1->GetStringWidth();
        g->SetClip(px + SX(50), py + SY(13), SX(105), SY(18));
        if (width < kMarqueeWidth) {
            f1->DrawString(g, text, px + SX(50), py + SY(13), 20);
        } else {
            m_ownMarquee = NextMarquee(m_ownMarquee, width);
            f1->DrawString(g, text, px + SX(155) - m_ownMarquee, py + SY(13), 20);
        }
        g->ResetClip();
        char country[4];
        std::memcpy(country, own.country, sizeof(country));
        country[3] = 0;
        f1->DrawString(g, country, px + SX(173), py + SY(23), 20);
        if (IsClub(own.teamId)) {
            g->m_color = 0xFFFFFFFFu;
            m_pFactory->DrawFlag(g, own.teamId, px + SX(210), py + SY(10));
            f1->DrawString(g, CDataBase::GetTeamName(own.teamId), px + SX(270), py + SY(24), 20);
        }
        f2->SetFontColor(0);
        f2->DrawNumber(g, own.score, px + SX(18), py + SY(31), 20);
        f2->DrawString(g, 87, px + SX(91), py + SY(31), 20);
    }
    // The filter: the chosen clubs on their plate, and the button that opens the picker.
    int fx = 0, fy = 0;
    Point(m_pFactory, 38, 1, 20, 102, fx, fy);
    g->m_color = 0xFFFFFFFFu;
    if (ui)
        ui->PaintFrame(g, 50, fx, fy, 0, 0, 0);
    if (bg02)
        bg02->PaintFrame(g, m_nFocus == 2 && !m_pickerOpen ? 64 : 65, fx + SX(246), fy, 0, 0, 0);
    f1->SetFontColor(0);
    f1->DrawString(g, m_filterTextId, fx + SX(10), fy + SY(6), 20);
    f2->SetFontColor(0);
    f2->DrawString(g, 115, fx + SX(331), fy + SY(6), 17);
    // Five rows of the page.
    int rx = 0, ry = 0;
    Point(m_pFactory, 38, 2, 30, 128, rx, ry);
    for (int i = 0; i < kShownRows; ++i) {
        const stZQRankingItem& row = rows[i];
        if (row.rank <= 0)
            continue;
        const int y = ry + 58 * i;
        g->m_color = kLeagueLine;
        g->DrawLine(rx, y, rx + SX(412), y);
        f1->SetFontColor(0);
        f1->DrawNumber(g, row.rank, rx + SX(12), y + SY(13), 20);
        const char* text = NameOf(row, name);
        f1->UpdateStringSize(text, false);
        const int width = f1->GetStringWidth();
        if (width < kMarqueeWidth) {
            f1->DrawString(g, text, rx + SX(40), y + SY(13), 20);
        } else {
            m_rowMarquee[i] = NextMarquee(m_rowMarquee[i], width);
            g->SetClip(rx + SX(40), y + SY(13), 200, 30);
            f1->DrawString(g, text, rx + SX(120) - m_rowMarquee[i], y + SY(13), 20);
            g->ResetClip();
        }
        f1->DrawNumber(g, row.score, rx + SX(358), y + SY(13), 20);
        if (IsClub(row.teamId)) {
            f1->DrawString(g, CDataBase::GetTeamName(row.teamId), rx + SX(190), y + SY(13), 20);
            g->m_color = 0xFFFFFFFFu;
            m_pFactory->DrawFlagInBox(g, row.teamId, rx + SX(125), y + 1, MenuFlags::kFlagWidth * 4 / 5,
                                      MenuFlags::kFlagHeight * 4 / 5);
        }
    }
    // The page arrows.
    int ax = 0, ay = 0;
    Point(m_pFactory, 38, 3, 448, 128, ax, ay);
    g->m_color = 0xFFFFFFFFu;
    if (ui) {
        ui->PaintFrame(g, 40, ax, ay, 0, 0, 0);
        ui->PaintFrame(g, 41, ax, ay + SY(130), 0, 0, 0);
    }
}

void CZQLeagueRankingMenu::DrawPicker(CGraphics* g) {
    CFont* f1 = m_pFonts[1];
    int x = 0, y = 0, w = 0, h = 0;
    Point(m_pFactory, 38, 8, 265, 119, x, y);
    Point(m_pFactory, 38, 9, 171, 168, w, h);
    g->m_color = kLeagueLine;
    g->DrawRect(x, y, w + 1, h + 1);
    g->m_color = 0xE0000000u;
    g->FillRect(x + 1, y + 1, w, h);
    const float vs = SCALE_LEVEL_BG_Y;
    const float hs = SCALE_LEVEL_BG_X;
    const int row = static_cast<int>(25 * vs);
    for (int j = 0; j < kPickerRows && f1; ++j) {
        const int k = m_pickerFirst + j;
        if (k < -1 || k > kPickerLast)
            continue;
        if (k >= 0) {
            g->m_color = 0xFFFFFFFFu;
            m_pFactory->DrawFlagInBox(g, kFirstClub + k, x + static_cast<int>(2 * hs),
                                      y - static_cast<int>(5 * vs) + j * row + static_cast<int>(10 * vs),
                                      MenuFlags::kFlagWidth / 2, MenuFlags::kFlagHeight / 2);
        }
        f1->SetFontColor(j == m_nFocus ? 5 : 0);
        f1->DrawString(g, k < 0 ? kAllClubsText : 500 + kFirstClub + k, x + SX(105),
                       y + static_cast<int>(8 * vs) + j * row, 1);
    }
    g->m_color = 0xFFFFFFFFu;
}

void CZQLeagueRankingMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    const stZQRankingItem* rows = Rows();
    int shown = 0;
    for (int i = 0; rows && i < kShownRows; ++i)
        if (rows[i].rank > 0)
            ++shown;
    CZQLeagueRuler* league = CTournament::GetZQLeague();
    out += "stage=" + std::to_string(m_stage) + " rows=" + std::to_string(shown) + "\n";
    out += "state=" + std::to_string(m_stage) + "\n";
    out += "pending=" + std::to_string(league ? league->GetScore() : 0) + "\n";
    out += "page=" + std::to_string(m_pageStart) + "\nfilter=" + std::to_string(m_clubFilter) +
           "\nfilter_text=" + std::to_string(m_filterTextId) + "\npicker=" + std::to_string(m_pickerOpen) +
           "\npicker_first=" + std::to_string(m_pickerFirst) + "\nown_rank=" +
           std::to_string(rows ? rows[kOwnRow].rank : 0) + "\n";
    if (m_stage == kError)
        out += std::string("message=") + std::to_string(m_noService ? kNoServiceText : kFailedText) + "\n";
}
