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

namespace {

// Game state that GoBack switches to when new achievement marks have to be announced before the
// table is left.
constexpr int kStateNotice = 13;
// Focus 0 submits the points and focus 2 opens the club picker; OnItemPressed does nothing for
// focus 1.
constexpr int kTableItems = 3;
// One item more than DrawPicker draws rows for, so the last focus value belongs to no visible club
// row.
constexpr int kPickerItems = ZQLeague::kPickerRows + 1;
// Also the step between pages. The ranking array holds at least one row beyond these five, and
// OnItemPageUp reads it to learn whether another page follows.
constexpr int kShownRows = 5;
constexpr int kWaitingText = 2024;
constexpr int kNoServiceText = 2773;
constexpr int kFailedText = 2774;
// Wider than this many pixels, a player name scrolls sideways.
constexpr int kMarqueeWidth = 210;

// Both ends count as clubs. Team ids in ranking rows pass through this check before a name or flag
// is looked up, so an id outside the range draws neither.
bool IsClub(int id) { return id >= 0 && id <= CZQLeagueRuler::kLastClub; }

// The user's own entry sits in the same array as the page rows, at this index.
constexpr int kOwnRow = ZYTPlayerZQLeague::kOwnRow;

// The league stage, added once the configuration stage has ended (a web component reads the
// configuration when it is made).
COnlineStageZQLeague* LeagueStage() {
    // Runs on every Step, not just the first. The stage can still be null afterwards, so Step
    // tests the result and tries again at a later update.
    COnlineManager::Add(ONLINE_STAGE_ZQLEAGUE);
    return COnlineManager::GetZQLeagueStage();
}

ZQLeague::Ending EndingOf(const COnlineStageZQLeague* stage) {
    // No stage at all counts as a lost request, and so does any outcome without a case of its own.
    switch (stage ? stage->GetOutcome() : COnlineStageZQLeague::kLost) {
    case COnlineStageZQLeague::kDone:
        return ZQLeague::kEndDone;
    case COnlineStageZQLeague::kRefused:
        return ZQLeague::kEndRefused;
    case COnlineStageZQLeague::kNoService:
        return ZQLeague::kEndNoService;
    default:
        return ZQLeague::kEndLost;
    }
}

// A player name from a reply: at most 15 characters, always terminated.
const char* NameOf(const stZQRankingItem& row, char (&buffer)[16]) {
    // The buffer is taken by reference to an array, so sizeof gives 16 and not the size of a
    // pointer. The result points into the caller's buffer and holds only until the next call with
    // it; DrawTable reuses one buffer for every name.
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

// Null without a league, so callers must test it. The array belongs to the ruler; the menu keeps
// no copy of the rows.
stZQRankingItem* CZQLeagueRankingMenu::Rows() const {
    CZQLeagueRuler* league = CTournament::GetZQLeague();
    return league ? league->GetRankingRows() : nullptr;
}

// The configuration counts too, because the league stage may only be added once it has ended.
bool CZQLeagueRankingMenu::IsClientBusy() const {
    return COnlineManager::IsBusy(ONLINE_STAGE_CONFIG) || COnlineManager::IsBusy(ONLINE_STAGE_ZQLEAGUE);
}

// Resets the view and asks for the first page of all clubs. No request leaves from here: setting
// the stage to kWantPage makes the first idle Update send it.
void CZQLeagueRankingMenu::OnEnter() {
    CMenu::OnEnter();
    // The sign-in screen leaves the manager signed in; reached any other way, the table makes it
    // (asking for the configuration unless it is loaded).
    COnlineManager::Create();
    m_clubFilter = -1;
    m_bShowNext = false;
    m_bShowBack = true;
    m_pickerOpen = 0;
    m_filterTextId = ZQLeague::kAllClubsText;
    m_pageStart = 0;
    m_shownStart = 0;
    for (int& offset : m_rowMarquee)
        offset = 0;
    m_ownMarquee = 0;
    m_nItemCount = kTableItems;
    m_nTouchList = 0;
    m_requestStart = 0;
    // With -1 nothing is focused, and the next move down gives (-1 + 1) % 3 = 0, the first item.
    m_nFocus = -1;
    // -1 is the picker's "all clubs" entry, which stands before club 0 of the list.
    m_pickerFirst = -1;
    m_noService = false;
    m_stage = ZQLeague::kWantPage;
}

void CZQLeagueRankingMenu::OnExit() {}

void CZQLeagueRankingMenu::Update() {
    CMenu::Update();
    // If another menu has become current, stop here: GoBack ends the online manager, and the lines
    // below would create it again.
    if (m_pFactory->GetCurrentMenu() != this)
        return;
    COnlineManager::Update();
    // The manager may be gone by now, and Step needs one to add the league stage to.
    if (!COnlineManager::GetInstance())
        COnlineManager::Create();
    // A waiting stage is therefore looked at only after its request has ended, and two requests
    // never overlap.
    if (!IsClientBusy())
        Step();
}

// One step of the request cycle. A "want" stage sends its request and becomes the matching "wait"
// stage; a "wait" stage reads the outcome and lets AfterRequest pick what follows. In kShown and
// kError nothing happens until the user acts.
void CZQLeagueRankingMenu::Step() {
    CZQLeagueRuler* league = CTournament::GetZQLeague();
    COnlineStageZQLeague* stage = LeagueStage();
    if (!stage)
        return;
    switch (m_stage) {
    case ZQLeague::kWantPage:
        // A code shown before is no cause of this request's end.
        stage->ResetErrorCode();
        stage->UpdateScoreTable(m_requestStart, m_clubFilter, "");
        // Must change together with the call, or the next idle update would send the same request
        // again.
        m_stage = ZQLeague::kWaitPage;
        break;
    case ZQLeague::kWantSubmit: {
        const int team = league ? league->GetMyTeamId() : 0;
        // The club's name goes as a byte string; a glyph language's name is not one.
        const bool glyphs = StringInGame::IsWideLanguage(m_pHost->GetLanguageIndex());
        stage->ResetErrorCode();
        // The points are only sent here. They stay in the league until the wait stage below sees
        // the outcome, so a failed submission loses nothing.
        stage->SubmitScore(static_cast<uint16_t>(team), glyphs ? "" : CDataBase::GetTeamName(team),
                           league ? league->GetScore() : 0);
        m_stage = ZQLeague::kWaitSubmit;
        break;
    }
    case ZQLeague::kWaitPage:
    case ZQLeague::kWaitSubmit: {
        // Kept because m_stage is overwritten before the kind of request is needed again.
        const int was = m_stage;
        const ZQLeague::Ending ending = EndingOf(stage);
        bool credit = false;
        m_stage = ZQLeague::AfterRequest(static_cast<ZQLeague::Stage>(m_stage), ending, credit);
        // Set anew at each ending, so an earlier missing service does not colour the message of a
        // later failure.
        m_noService = ending == ZQLeague::kEndNoService;
        if (m_stage == ZQLeague::kError) {
            // The rows shown before stay, and so does their page; the points wait for another try.
            m_pageStart = m_requestStart = m_shownStart;
            appDebugLog("Menus", m_noService ? "online league: no service is configured; the points are kept"
                                             : "online league: the request failed; the points are kept");
        } else if (was == ZQLeague::kWaitPage) {
            // Only an answered page request moves this mark; a submission brings no new page of
            // its own.
            m_shownStart = m_pageStart;
        }
        if (credit && league) {
            // Read before ResetScore, which clears it.
            const int points = league->GetScore();
            // With no points there is nothing to credit or clear, and both saves are skipped.
            if (points >= 1) {
                if (CMyAchievement* achievements = m_pHost->GetMyAchievement()) {
                    achievements->SubmitZQLeagueScore(points);
                    achievements->SaveLastRecord();
                }
                league->ResetScore();
                // The clearing has to be stored as well, so that points already submitted do not
                // come back with the saved tournament. A failed save is only logged.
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
    // Touches are dropped while a request runs, so they cannot change the page or filter it was
    // sent for.
    if (IsClientBusy())
        return;
    CMenu::UpdateTouchpad();
}

void CZQLeagueRankingMenu::OnItemPressed() {
    // Presses do nothing in the open picker, where OnItemMoveDown makes the choice, nor while a
    // page is being fetched or an error is shown.
    if (m_pickerOpen || m_stage != ZQLeague::kShown || IsClientBusy())
        return;
    if (m_nFocus == 0) {
        // Only marks the wish; the next idle Step sends the points.
        m_stage = ZQLeague::kWantSubmit;
    } else if (m_nFocus == 2) {
        // The item count and touch list change with the flag, since the picker has its own items.
        // Clearing the focus makes the next move down land on its first row.
        m_pickerOpen = 1;
        m_nTouchList = 1;
        m_nItemCount = kPickerItems;
        m_nFocus = -1;
    }
}

// Moves the focus round and, in the open picker, acts at once on the item it reaches, with no
// separate press. An empty item list gives -1 and avoids a modulo by zero.
void CZQLeagueRankingMenu::OnItemMoveDown() {
    m_nFocus = m_nItemCount > 0 ? (m_nFocus + 1) % m_nItemCount : -1;
    if (!m_pickerOpen)
        return;
    int club = -1, text = ZQLeague::kAllClubsText;
    // Fills club and text for a choice. kPickerClose keeps the old filter and falls to the closing
    // lines below; kPickerNothing leaves the picker open.
    switch (ZQLeague::PickerChoice(m_pickerFirst, m_nFocus, club, text)) {
    case ZQLeague::kPickerClose:
        break;
    case ZQLeague::kPickerNothing:
        return;
    case ZQLeague::kPickerChoose:
        m_pFactory->PlaySFX(373);
        for (int& offset : m_rowMarquee)
            offset = 0;
        m_ownMarquee = 0;
        // Another filter gives another list, so paging and the name scrolling start over.
        m_pageStart = 0;
        m_requestStart = 0;
        m_clubFilter = club;
        m_filterTextId = text;
        m_stage = ZQLeague::kWantPage;
        break;
    }
    m_pickerOpen = 0;
    m_nTouchList = 0;
    m_nItemCount = kTableItems;
    // Focus returns to the filter button, which DrawTable then paints in its focused frame.
    m_nFocus = 2;
}

// Goes forward, to the next five rows, or to later clubs when the picker is open.
void CZQLeagueRankingMenu::OnItemPageUp() {
    if (m_pickerOpen) {
        const int first = ZQLeague::PickerPageForward(m_pickerFirst);
        // Silent at the end of the list, where the first entry does not move.
        if (first != m_pickerFirst)
            m_pFactory->PlaySFX(373);
        m_pickerFirst = first;
        return;
    }
    if (m_stage != ZQLeague::kShown)
        return;
    // Taken again from the text on the filter plate, so the page asked for matches the clubs named
    // there.
    m_clubFilter = ZQLeague::FilterClub(m_filterTextId);
    const stZQRankingItem* rows = Rows();
    // The sixth row is never drawn; a rank of 0 in it means that no further page exists.
    if (!rows || rows[kShownRows].rank == 0)
        return;
    m_pageStart += kShownRows;
    m_requestStart += kShownRows;
    m_stage = ZQLeague::kWantPage;
    m_pFactory->PlaySFX(373);
}

// Goes back, to the previous five rows or to earlier clubs in the picker.
void CZQLeagueRankingMenu::OnItemPageDown() {
    if (m_pickerOpen) {
        const int first = ZQLeague::PickerPageBack(m_pickerFirst);
        if (first != m_pickerFirst)
            m_pFactory->PlaySFX(373);
        m_pickerFirst = first;
        return;
    }
    // A start of 0 is already the first page; from 5 the step leads to 0, so the start never
    // becomes negative.
    if (m_stage != ZQLeague::kShown || m_pageStart < kShownRows)
        return;
    m_clubFilter = ZQLeague::FilterClub(m_filterTextId);
    m_pageStart -= kShownRows;
    m_requestStart -= kShownRows;
    m_stage = ZQLeague::kWantPage;
    m_pFactory->PlaySFX(373);
}

// Each call undoes one layer: first an error message, then the open picker, and only then the
// table itself, by way of the achievement notice if new marks are waiting.
void CZQLeagueRankingMenu::GoBack() {
    m_pFactory->PlaySFX(374);
    if (m_stage == ZQLeague::kError) {
        // Fetched without LeagueStage, which would add a stage merely to clear its error.
        if (COnlineStageZQLeague* stage = COnlineManager::GetZQLeagueStage())
            stage->ResetErrorCode();
        // Goes back to the rows already held, without a new request.
        m_stage = ZQLeague::kShown;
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
        // The notice takes the user to the hub afterwards, so this path needs no ChangeMenu.
        achievements->SetReturnMenu(36);
        m_pHost->SetGameState(kStateNotice);
        return;
    }
    // Leaving the online table signs out and ends every request still running.
    if (COnlineStageLogin* login = COnlineManager::GetLoginStage())
        login->Logout();
    m_pFactory->ChangeMenu(36, 0);
    // Comes last because the login stage used above is obtained from the manager.
    COnlineManager::Destory();
}

void CZQLeagueRankingMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    if (!g || m_stage == ZQLeague::kWaitPage || m_stage == ZQLeague::kWaitSubmit || m_stage == ZQLeague::kError)
        return;
    int x = 0, y = 0;
    // The same point as the user's entry in DrawTable, so panel and contents move together.
    ZQLeagueDraw::Point(m_pFactory, 38, 0, 9, 40, x, y);
    CMenuFactory::DrawPanel(g, x, y, ZQLeagueDraw::SX(462), ZQLeagueDraw::SY(53));
    CMenuFactory::DrawPanel(g, x, y + ZQLeagueDraw::SY(58), ZQLeagueDraw::SX(462), ZQLeagueDraw::SY(188));
    g->m_color = 0xFFFFFFFFu;
}

void CZQLeagueRankingMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    if (m_stage == ZQLeague::kError) {
        // Back is the way to dismiss the message, so it has to be visible.
        m_bShowBack = true;
        m_nMessageTextId = m_noService ? kNoServiceText : kFailedText;
        DrawWaiting(g, false);
        return;
    }
    if (m_stage != ZQLeague::kShown) {
        m_nMessageTextId = kWaitingText;
        DrawWaiting(g, true);
        return;
    }
    DrawTable(g);
    if (m_pickerOpen)
        DrawPicker(g);
}

// Drawing also advances the name scrolling, so the offsets move once per drawn frame.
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
    ZQLeagueDraw::Point(m_pFactory, 38, 0, 9, 40, px, py);
    const stZQRankingItem& own = rows[kOwnRow];
    g->m_color = 0xFFFFFFFFu;
    if (bg01)
        bg01->PaintFrame(g, m_nTouchedItem == 0 ? 9 : 8, px + ZQLeagueDraw::SX(369), py + ZQLeagueDraw::SY(13), 0, 0,
                         0);
    f1->SetFontColor(0);
    f1->DrawString(g, 2396, px + ZQLeagueDraw::SX(413), py + ZQLeagueDraw::SY(23), 17);
    if (bg02)
        bg02->PaintFrame(g, 23, px + ZQLeagueDraw::SX(5), py + ZQLeagueDraw::SY(10), 0, 0, 0);
    // Rank 0 means the user has no entry; the submit button and the plate are still drawn.
    if (own.rank > 0) {
        f1->SetFontColor(5);
        f1->DrawNumber(g, own.rank, px + ZQLeagueDraw::SX(21), py + ZQLeagueDraw::SY(13), 20);
        const char* text = NameOf(own, name);
        f1->UpdateStringSize(text, false);
        const int width = f1->GetStringWidth();
        // The window for the name runs from 50 to 155 in layout units (50 + 105).
        g->SetClip(px + ZQLeagueDraw::SX(50), py + ZQLeagueDraw::SY(13), ZQLeagueDraw::SX(105), ZQLeagueDraw::SY(18));
        if (width < kMarqueeWidth) {
            f1->DrawString(g, text, px + ZQLeagueDraw::SX(50), py + ZQLeagueDraw::SY(13), 20);
        } else {
            m_ownMarquee = ZQLeague::NextMarquee(m_ownMarquee, width);
            // At offset 0 a long name starts at 155, just beyond the window's right edge, and a
            // growing offset pulls it in to the left.
            f1->DrawString(g, text, px + ZQLeagueDraw::SX(155) - m_ownMarquee, py + ZQLeagueDraw::SY(13), 20);
        }
        g->ResetClip();
        char country[4];
        std::memcpy(country, own.country, sizeof(country));
        // The fourth byte is given up for the terminator, leaving at most three letters.
        country[3] = 0;
        f1->DrawString(g, country, px + ZQLeagueDraw::SX(173), py + ZQLeagueDraw::SY(23), 20);
        if (IsClub(own.teamId)) {
            g->m_color = 0xFFFFFFFFu;
            m_pFactory->DrawFlag(g, own.teamId, px + ZQLeagueDraw::SX(210), py + ZQLeagueDraw::SY(10));
            f1->DrawString(g, CDataBase::GetTeamName(own.teamId), px + ZQLeagueDraw::SX(270), py + ZQLeagueDraw::SY(24),
                           20);
        }
        f2->SetFontColor(0);
        f2->DrawNumber(g, own.score, px + ZQLeagueDraw::SX(18), py + ZQLeagueDraw::SY(31), 20);
        f2->DrawString(g, 87, px + ZQLeagueDraw::SX(91), py + ZQLeagueDraw::SY(31), 20);
    }
    // The filter: the chosen clubs on their plate, and the button that opens the picker.
    int fx = 0, fy = 0;
    ZQLeagueDraw::Point(m_pFactory, 38, 1, 20, 102, fx, fy);
    g->m_color = 0xFFFFFFFFu;
    if (ui)
        ui->PaintFrame(g, 50, fx, fy, 0, 0, 0);
    if (bg02)
        bg02->PaintFrame(g, m_nFocus == 2 && !m_pickerOpen ? 64 : 65, fx + ZQLeagueDraw::SX(246), fy, 0, 0, 0);
    f1->SetFontColor(0);
    f1->DrawString(g, m_filterTextId, fx + ZQLeagueDraw::SX(10), fy + ZQLeagueDraw::SY(6), 20);
    f2->SetFontColor(0);
    f2->DrawString(g, 115, fx + ZQLeagueDraw::SX(331), fy + ZQLeagueDraw::SY(6), 17);
    // Five rows of the page.
    int rx = 0, ry = 0;
    ZQLeagueDraw::Point(m_pFactory, 38, 2, 30, 128, rx, ry);
    for (int i = 0; i < kShownRows; ++i) {
        const stZQRankingItem& row = rows[i];
        // An empty slot is skipped, but the others keep their places because the height comes from
        // the index.
        if (row.rank <= 0)
            continue;
        // The spacing is in screen pixels and not scaled: row 4 lies 232 below row 0.
        const int y = ry + 58 * i;
        g->m_color = ZQLeagueDraw::kLeagueLine;
        g->DrawLine(rx, y, rx + ZQLeagueDraw::SX(412), y);
        f1->SetFontColor(0);
        f1->DrawNumber(g, row.rank, rx + ZQLeagueDraw::SX(12), y + ZQLeagueDraw::SY(13), 20);
        const char* text = NameOf(row, name);
        f1->UpdateStringSize(text, false);
        const int width = f1->GetStringWidth();
        if (width < kMarqueeWidth) {
            f1->DrawString(g, text, rx + ZQLeagueDraw::SX(40), y + ZQLeagueDraw::SY(13), 20);
        } else {
            m_rowMarquee[i] = ZQLeague::NextMarquee(m_rowMarquee[i], width);
            g->SetClip(rx + ZQLeagueDraw::SX(40), y + ZQLeagueDraw::SY(13), 200, 30);
            f1->DrawString(g, text, rx + ZQLeagueDraw::SX(120) - m_rowMarquee[i], y + ZQLeagueDraw::SY(13), 20);
            g->ResetClip();
        }
        f1->DrawNumber(g, row.score, rx + ZQLeagueDraw::SX(358), y + ZQLeagueDraw::SY(13), 20);
        if (IsClub(row.teamId)) {
            f1->DrawString(g, CDataBase::GetTeamName(row.teamId), rx + ZQLeagueDraw::SX(190), y + ZQLeagueDraw::SY(13),
                           20);
            g->m_color = 0xFFFFFFFFu;
            // Multiplying before dividing keeps the integer result from collapsing to 0.
            m_pFactory->DrawFlagInBox(g, row.teamId, rx + ZQLeagueDraw::SX(125), y + 1, MenuFlags::kFlagWidth * 4 / 5,
                                      MenuFlags::kFlagHeight * 4 / 5);
        }
    }
    // The page arrows.
    int ax = 0, ay = 0;
    ZQLeagueDraw::Point(m_pFactory, 38, 3, 448, 128, ax, ay);
    g->m_color = 0xFFFFFFFFu;
    if (ui) {
        ui->PaintFrame(g, 40, ax, ay, 0, 0, 0);
        ui->PaintFrame(g, 41, ax, ay + ZQLeagueDraw::SY(130), 0, 0, 0);
    }
}

void CZQLeagueRankingMenu::DrawPicker(CGraphics* g) {
    CFont* f1 = m_pFonts[1];
    int x = 0, y = 0, w = 0, h = 0;
    ZQLeagueDraw::Point(m_pFactory, 38, 8, 265, 119, x, y);
    // This layout entry holds a size, not a position: x gives the width and y the height.
    ZQLeagueDraw::Point(m_pFactory, 38, 9, 171, 168, w, h);
    g->m_color = ZQLeagueDraw::kLeagueLine;
    g->DrawRect(x, y, w + 1, h + 1);
    g->m_color = 0xE0000000u;
    // Filled one pixel inside the outline, so the border stays visible around the nearly opaque
    // black.
    g->FillRect(x + 1, y + 1, w, h);
    const float vs = SCALE_LEVEL_BG_Y;
    const float hs = SCALE_LEVEL_BG_X;
    const int row = static_cast<int>(25 * vs);
    for (int j = 0; j < ZQLeague::kPickerRows && f1; ++j) {
        // Place in the club list, where -1 is "all clubs". With m_pickerFirst at -1, row 0 shows
        // all clubs and row 1 shows k = 0, the club kFirstClub.
        const int k = m_pickerFirst + j;
        if (k < -1 || k > ZQLeague::kPickerLast)
            continue;
        if (k >= 0) {
            g->m_color = 0xFFFFFFFFu;
            m_pFactory->DrawFlagInBox(g, ZQLeague::kFirstClub + k, x + static_cast<int>(2 * hs),
                                      y - static_cast<int>(5 * vs) + j * row + static_cast<int>(10 * vs),
                                      MenuFlags::kFlagWidth / 2, MenuFlags::kFlagHeight / 2);
        }
        // The focus counts visible rows, so it is compared with j and not with the list place k.
        f1->SetFontColor(j == m_nFocus ? 5 : 0);
        // The text of a club is its id plus 500.
        f1->DrawString(g, k < 0 ? ZQLeague::kAllClubsText : 500 + ZQLeague::kFirstClub + k, x + ZQLeagueDraw::SX(105),
                       y + static_cast<int>(8 * vs) + j * row, 1);
    }
    g->m_color = 0xFFFFFFFFu;
}

void CZQLeagueRankingMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    const stZQRankingItem* rows = Rows();
    int shown = 0;
    // Without a league rows is null and the count stays 0.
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
    if (m_stage == ZQLeague::kError)
        out += std::string("message=") + std::to_string(m_noService ? kNoServiceText : kFailedText) + "\n";
}
