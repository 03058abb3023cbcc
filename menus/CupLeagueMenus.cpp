// The competition choice (12), the save slot (13), its overwrite question (14) and the next-match
// list (18): the way into a cup or league and the last screen before its match set-up.
#include "menus/CupLeagueMenus.h"

#include "menus/CupLeagueHub.h"

#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/Tournament.h"
#include "data/rulers/ComposeMatchRuler.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Arriving back from this menu keeps the state of menus 12 and 13: both compare it with
// m_previousMenu in OnEnter and skip their reset.
constexpr int kCupLeagueNewsMenu = 110;
constexpr unsigned kLineColour = kMenuLineColour;

int ViewWidth() { return GL_VIEWPORT_WIDTH; }

constexpr int kNameText[CupLeagueTables::kTypes] = {47, 48, 49, 50, 51, 52, 53, 54, 55,
                                                    56, 57, 58, 59, 60, 61, 62, 63};
// Indexed by type like kNameText. Menu 12 prints the team and game counts only on its cup page, so
// its league entries are not drawn there. Types 3 to 5 show the pattern of a plain knockout: 8
// teams need 3 games to win.
constexpr int kTeams[CupLeagueTables::kTypes] = {32, 32, 16, 8, 8, 8, 20, 20, 20, 20, 18, 16, 20, 20, 16, 18, 20};
constexpr int kGames[CupLeagueTables::kTypes] = {7, 13, 6, 3, 3, 3, 38, 38, 38, 38, 34, 30, 38, 38, 33, 34, 38};
// Not a straight run: indexes 8 and 9 swap their frames, 17 to 19 share frame 0, and from 20 on
// the frame is the index less 3, so 27 gives 24.
constexpr int kTrophyFrame[28] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8, 10, 11, 12, 13,
                                  14, 15, 16, 0, 0, 0, 17, 18, 19, 20, 21, 22, 23, 24};
constexpr int kCentreShift[20] = {0, 0, -3, 6, 8, 0, 0, -2, 0, 3, 6, 0, 0, 0, 15, 15, 4, 0, 0, 0};

// Callers test the result for null before using it, and take their fallback (type -1, no saved
// competition) when there is none.
CTournament* CupLeagueTour() { return CTournament::GetTournament(); }

void CupLeagueOutline(CGraphics* g, int x, int y, int w, int h) {
    // The line colour stays in m_color after the call, so callers set white again before they
    // paint sprites.
    g->m_color = kLineColour;
    g->DrawRect(x, y, w, h);
}

void CupLeagueFill(CGraphics* g, unsigned colour, int x, int y, int w, int h) {
    g->m_color = colour;
    g->FillRect(x, y, w, h);
}

} // namespace

namespace CupLeagueTables {
int NameText(int type) { return type >= 0 && type < kTypes ? kNameText[type] : -1; }
int TeamCount(int type) { return type >= 0 && type < kTypes ? kTeams[type] : 0; }
int GameCount(int type) { return type >= 0 && type < kTypes ? kGames[type] : 0; }
int TrophyFrame(int index) { return index >= 0 && index < 28 ? kTrophyFrame[index] : 0; }
int CentreShift(int type) { return type >= 0 && type < 20 ? kCentreShift[type] : 0; }
} // namespace CupLeagueTables

// ---- CCupLeagueModeMenu (12) ----

void CCupLeagueModeMenu::SetPage(int page) {
    // Sets everything that depends on the page in one place. Page 0 covers types 0 to 5, any other
    // page types 6 to 16. The focus is left alone, so a caller changing the page has to bring
    // m_iPageFocus below the new count itself, as OnEnter does by zeroing it first.
    m_iPage = page;
    m_iFirstType = page == 0 ? 0 : 6;
    m_iCount = page == 0 ? 6 : 11;
    m_iTitle = page == 0 ? 102 : 123;
    m_nTouchList = page;
}

void CCupLeagueModeMenu::OnEnter() {
    CMenu::OnEnter();
    // OnExit releases both sprites, so they are needed again even on the return from the news
    // menu; that is why loading comes before the early return below.
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_CUPS))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("Interface_Cups", 1.0f, 1, false), MENU_SPRITE_CUPS);
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_LIGHT))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\Interface_Light", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_LIGHT);
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_LIGHT, 0, 0, true);
    // Clears any drag or fling cut short when the menu was last left, so the carousel does not
    // start displaced or moving.
    m_bTracking = m_bFling = false;
    m_iDragOffset = m_iFlingSteps = m_iTouchFrames = 0;
    // Back from the news menu the page, the focused competition and the frame count stay as they
    // were.
    if (m_pFactory->m_previousMenu == kCupLeagueNewsMenu)
        return;
    m_iPageFocus = 0;
    // m_nMode picks the page only when it is 0 or 1; with another value the last page stays. Menu
    // 13 sets it to 0 or 1 in its GoBack for this purpose.
    if (m_pFactory->m_nMode == 0 || m_pFactory->m_nMode == 1)
        SetPage(m_pFactory->m_nMode);
    m_nTouchList = m_iPage;
    m_nItemCount = m_iCount;
    m_nFocus = 0;
    m_iFrame = 0;
}

void CCupLeagueModeMenu::OnExit() {
    m_pFactory->ReleaseMenuSprite(MENU_SPRITE_CUPS);
    m_pFactory->ReleaseMenuSprite(MENU_SPRITE_LIGHT);
}

void CCupLeagueModeMenu::OnItemPageUp() {
    // The modulo wraps the last competition to the first. m_nFocus follows m_iPageFocus, which is
    // the value CurrentType reads.
    m_iPageFocus = (m_iPageFocus + 1) % m_iCount;
    m_nFocus = m_iPageFocus;
    m_pFactory->PlaySFX(373);
}

void CCupLeagueModeMenu::OnItemPageDown() {
    // Adding the count less one steps back without going negative: with 6 cups and focus 0, (0 +
    // 5) % 6 gives 5, the last one.
    m_iPageFocus = (m_iPageFocus + m_iCount - 1) % m_iCount;
    m_nFocus = m_iPageFocus;
    m_pFactory->PlaySFX(373);
}

bool CCupLeagueModeMenu::TakeKeyStep(unsigned step) {
    if (step == kStepLeft)
        OnItemMoveLeft();
    else if (step == kStepRight)
        OnItemMoveRight();
    // Up and down return true too, although nothing moves for them.
    return step == kStepLeft || step == kStepRight || step == kStepUp || step == kStepDown;
}

void CCupLeagueModeMenu::GoNext() {
    // The type is entered before the menu change because menu 13 asks the tournament for its
    // current type and whether it has a save.
    if (CTournament* t = CupLeagueTour())
        t->EnterTournament(CurrentType());
    m_pFactory->ChangeMenu(13, 0);
}

void CCupLeagueModeMenu::GoBack() {
    if (CTournament* t = CupLeagueTour())
        t->ExitTournament();
    m_pFactory->ChangeMenu(11, 0);
}

void CCupLeagueModeMenu::Update() {
    CMenu::Update();
    if (m_bFling)
        StepFling();
}

void CCupLeagueModeMenu::UpdateTouchpad() {
    // When the base handling returns false, nothing more is done with this touch.
    if (!BaseTouchpadKeepsMenu())
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    // Compares this frame's pointer with the last: a new press starts tracking, a held one drags,
    // a lifted one releases. A hold or release without a tracked press is ignored, such as a
    // finger already down when the menu opened.
    if (down && !wasDown) {
        m_bTracking = true;
        m_iTouchStartX = m_iDragAnchor = x;
        m_iTouchFrames = 0;
    } else if (down && m_bTracking) {
        TouchHeld(x, y, true);
    } else if (!down && wasDown && m_bTracking) {
        m_iDragAnchor = x; // the release position, for the swipe length
        TouchRelease();
    }
}

void CCupLeagueModeMenu::TouchHeld(int x, int y, bool moved) {
    // The offset tested is the one from the previous frame. A press at 200 dragged to 170 leaves
    // -30; the next frame turns one page and puts the anchor at 141, making the offset 29. The new
    // middle trophy so starts to the right of its place and follows the finger, and the next turn
    // needs another 59 units of movement.
    if (moved && x >= 60 && x < 400 && y >= 90 && y <= 249) {
        if (m_iDragOffset < -29) {
            OnItemPageUp();
            m_iDragAnchor = x - 29;
        } else if (m_iDragOffset >= 30) {
            OnItemPageDown();
            m_iDragAnchor = x + 29;
        }
        m_iDragOffset = x - m_iDragAnchor;
    }
    // Counts each held frame, even outside the drag zone, since TouchRelease judges by it how
    // quick the swipe was.
    ++m_iTouchFrames;
}

void CCupLeagueModeMenu::TouchRelease() {
    // Expects m_iDragAnchor to hold the release position, which UpdateTouchpad stores just before
    // the call; otherwise it would still be the anchor of the running drag.
    const int moved = m_iDragAnchor - m_iTouchStartX;
    // Only a touch held for fewer than 10 frames that ends at least 80 units away starts a fling.
    // A slower drag just drops its offset, and the trophies go back to their places.
    if (m_iTouchFrames < 10 && std::abs(moved) >= 80) {
        m_bFling = true;
        m_iFlingDir = moved < 0 ? -1 : 1;
        m_iFlingSteps = 3;
    }
    m_iDragOffset = 0;
    m_bTracking = false;
}

void CCupLeagueModeMenu::StepFling() {
    // The fling is over only when the turns are used up and the trophies are back in place.
    if (m_iFlingSteps <= 0 && m_iDragOffset == 0) {
        m_bFling = false;
        return;
    }
    // The fling slows down as its turns run out. From offset 0 the first turn takes 10 frames at
    // 10 units, the second and third 20 frames each at 5, so a full fling turns three competitions
    // in 50 frames.
    const int speed = m_iFlingSteps >= 3 ? 10 : m_iFlingSteps >= 1 ? 5 : 1;
    const int step = speed * m_iFlingDir;
    if (std::abs(m_iDragOffset + step) < 100) {
        m_iDragOffset += step;
        return;
    }
    // With no turns left, a remaining offset creeps on by one unit a frame and is dropped at 100
    // without turning another page.
    if (m_iFlingSteps <= 0) {
        m_iDragOffset = 0;
        m_bFling = false;
        return;
    }
    --m_iFlingSteps;
    // The remainder keeps the sign of the movement, so what goes past 100 carries over into the
    // next turn: -100 becomes 0, -105 becomes -5.
    m_iDragOffset = (m_iDragOffset + step) % 100;
    if (m_iFlingDir < 0)
        OnItemPageUp();
    else
        OnItemPageDown();
}

void CCupLeagueModeMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    g->m_color = 0xFFFFFFFFu;
    if (ASprite* light = m_pFactory->GetMenuSprite(MENU_SPRITE_LIGHT))
        light->PaintAndUpdateCurrentAnimation(g, 0, SX(240), SY(215), 0, 0, 0);
    CupLeagueOutline(g, SX(9), SY(40), SX(462), SY(246));
    // Drawn in the colour that CupLeagueOutline left behind; white comes back after it for the
    // sprites of the title band.
    g->DrawLine(SX(19), SY(160), 1004, SY(160));
    g->m_color = 0xFFFFFFFFu;
    m_pFactory->DrawTitleBand(g, SX(240), SY(50) - 12);
}

void CCupLeagueModeMenu::DrawTrophy(CGraphics* g, int type, int x, int y) {
    if (ASprite* cups = m_pFactory->GetMenuSprite(MENU_SPRITE_CUPS))
        cups->PaintFrame(g, CupLeagueTables::TrophyFrame(type), x - 50, y + 20, 0, 0, 0);
}

void CCupLeagueModeMenu::DrawItems(CGraphics* g) {
    g->m_color = 0xFFFFFFFFu;
    int ax = 0, ay = 0, bx = 0, by = 0;
    m_pFactory->GetReferencePoint(12, 0, ax, ay);
    m_pFactory->GetReferencePoint(12, 1, bx, by);
    if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
        bg->PaintAndUpdateCurrentAnimation(g, 2, ax, ay, 0, 0, 0);
        bg->PaintAndUpdateCurrentAnimation(g, 3, bx, by, 0, 0, 0);
    }
    int px = 0, py = 0;
    m_pFactory->GetReferencePoint(12, 5, px, py);
    for (int j = 0; j < 3; ++j) {
        // The three places show the previous, the focused and the next competition. Adding the
        // count keeps the left one in range: on the league page with focus 0 it is 6 + (0 - 1 +
        // 11) % 11 = 16, the last league.
        const int type = m_iFirstType + (m_iPageFocus + j - 1 + m_iCount) % m_iCount;
        int x = px + 25 + 130 * j + m_iDragOffset;
        int y = py;
        if (j == 1) {
            // The middle trophy stands 15 pixels higher and bobs by up to 3 pixels either way, one
            // swing taking about 45 drawn frames.
            y = py - 15 + static_cast<int>(3.0 * std::sin(m_iFrame * 50.24 / 360.0));
            x += CupLeagueTables::CentreShift(type);
        }
        g->m_color = 0xFFFFFFFFu;
        DrawTrophy(g, type, x, y);
    }
    const int lang = m_pHost->GetLanguageIndex();
    int nx = 0, ny = 0;
    m_pFactory->GetReferencePoint(12, 2, nx, ny);
    if (CFont* name = m_pFonts[4]) {
        name->SetFontColor(0);
        // The raise is subtracted from y, so a larger one puts the name higher. A single language
        // and league pair gets none at all.
        int raise = (lang == 6 || lang == 15 || lang == 16) ? 13 : 8;
        if (lang == 3 && m_iPage == 1 && CurrentType() == 8)
            raise = 0;
        name->DrawString(g, CupLeagueTables::NameText(CurrentType()), nx, ny - raise, 33);
    }
    CMenu::DrawTitle(g, m_iTitle);
    if (m_iPage == 0) {
        int tx = 0, ty = 0, vx = 0, vy = 0;
        m_pFactory->GetReferencePoint(12, 3, tx, ty);
        m_pFactory->GetReferencePoint(12, 4, vx, vy);
        if (CFont* f = m_pFonts[2]) {
            f->SetFontColor(5);
            // The second line stands 17 layout units below the first, as the points are measured.
            f->DrawString(g, 1702, tx, ty, 20);
            f->DrawString(g, 1703, tx, ty + SY(17), 20);
            f->SetFontColor(0);
            CTextLine line;
            f->DrawString(g, line.Format(" - %d %t", CupLeagueTables::TeamCount(CurrentType()), 1827), vx, vy, 1);
            f->DrawString(g, line.Format(" - %d %t", CupLeagueTables::GameCount(CurrentType()), 1828), vx,
                          vy + SY(17), 1);
        }
    }
    // Counted here and not in Update, so the bobbing advances once for each drawing of the items.
    ++m_iFrame;
}

// ---- CLoadArchiveMenu (13) ----

void CLoadArchiveMenu::OnEnter() {
    // This return stands before the base OnEnter, so an open summary or message is still open
    // after the news menu.
    if (m_pFactory->m_previousMenu == kCupLeagueNewsMenu)
        return;
    CPagedMenu::OnEnter();
    m_nItemCount = 2;
    m_pLoaded = nullptr;
    // Nothing is selected at first, so GoNext does nothing until a row has been chosen.
    m_nFocus = -1;
    m_nTouchList = 0;
    m_bShowBack = true;
    m_bShowNext = false;
    m_bSummary = m_bNoData = false;
    CTournament* t = CupLeagueTour();
    m_bHasSaved = t && t->HasSaved();
}

void CLoadArchiveMenu::CloseOverlay() {
    // Puts the list back as OnEnter left it, except that m_pLoaded and m_bHasSaved keep their
    // values: the competition read from the save remains the current one.
    m_bSummary = m_bNoData = false;
    m_bShowBack = true;
    m_nTouchList = 0;
    m_nFocus = -1;
}

void CLoadArchiveMenu::GoNext() {
    CTournament* t = CupLeagueTour();
    // The focus means something else in each state: a list row when no overlay is open, one of two
    // buttons in the summary, the single button in the message. The overlays are therefore handled
    // first, and each returns before the row code.
    const int choice = m_nFocus;
    m_nPressedCommand = kCommandNone;
    if (m_bSummary) {
        if (choice == 0) {
            // The two careers, types 18 and 19, have hubs of their own; each other type continues
            // in menu 19.
            const int type = t ? t->GetCurTourType() : -1;
            m_pFactory->ChangeMenu(type == 18 ? 81 : type == 19 ? 95 : 19, 0);
        } else if (choice == 1) {
            CloseOverlay();
        }
        return;
    }
    if (m_bNoData) {
        CloseOverlay();
        return;
    }
    if (choice == 0) {
        // With a save present nothing is created yet: menu 14 asks first and calls NewTournament
        // itself. An empty slot has nothing to lose and goes straight to the settings.
        if (m_bHasSaved) {
            m_pFactory->ChangeMenu(14, 0);
        } else {
            if (t)
                t->NewTournament();
            m_pFactory->ChangeMenu(125, 0);
        }
    } else if (choice == 1) {
        // A saved competition that cannot be read (or a career without its maker) keeps the slot and
        // shows the same message as an empty one.
        if (m_bHasSaved && t && t->LoadTournament()) {
            // A borrowed pointer to the tournament's current ruler. Team, type and pointer are
            // taken together here because DrawTournamentInfo reads only these members to know what
            // was loaded.
            m_pLoaded = CTournament::GetCurTournament();
            m_savedTeam = m_pLoaded ? m_pLoaded->GetMyTeamId() : 0xFFFF;
            m_iLoadedType = t->GetCurTourType();
            m_bSummary = true;
            m_nFocus = -1;
            m_bShowBack = false;
            m_nTouchList = 2;
        } else {
            // Asked again after the failed load instead of assumed, as the answer decides whether
            // a new competition goes through menu 14.
            m_bHasSaved = t && t->HasSaved();
            m_bNoData = true;
            m_bShowBack = false;
            m_nFocus = -1;
            m_nTouchList = 1;
        }
    }
}

void CLoadArchiveMenu::GoBack() {
    CTournament* t = CupLeagueTour();
    // Type and league flag are read before ExitTournament, while the competition is still the
    // entered one. They decide the way back: careers to menu 11 with mode 13 or 19, the rest to
    // menu 12, where mode 0 or 1 reopens the page the user came from.
    const int type = t ? t->GetCurTourType() : -1;
    int target = 12;
    if (type == 18) {
        m_pFactory->m_nMode = 13;
        target = 11;
    } else if (type == 19) {
        m_pFactory->m_nMode = 19;
        target = 11;
    } else {
        m_pFactory->m_nMode = t && t->IsLeague() ? 1 : 0;
    }
    if (t) {
        t->ExitTournament();
        t->SaveSetting();
    }
    m_pFactory->ChangeMenu(target, 0);
}

void CLoadArchiveMenu::DrawItems(CGraphics* g) {
    static constexpr int kItems[2] = {2407, 2408};
    int x = 0, y = 0;
    m_pFactory->GetReferencePoint(13, 0, x, y);
    const bool overlay = m_bSummary || m_bNoData;
    // While an overlay is open the touch bits belong to its buttons. The list is drawn with the
    // mask cleared so its rows do not light up under the finger, and the overlay then gets the
    // real mask back.
    const uint32_t touched = m_nTouchedMask;
    if (overlay)
        m_nTouchedMask = 0;
    CPagedMenu::DrawItems(g, kItems, x, y);
    m_nTouchedMask = touched;
    if (m_bNoData)
        DrawNoData(g);
    else if (m_bSummary)
        DrawTournamentInfo(g);
}

void CLoadArchiveMenu::DrawNoData(CGraphics* g) {
    int px = 0, py = 0;
    m_pFactory->GetReferencePoint(13, 1, px, py);
    CupLeagueFill(g, 0xD0000000u, px + SX(2), py + SY(2), SX(257), SY(157));
    CupLeagueOutline(g, px, py, SX(257), SY(159));
    g->m_color = 0xFFFFFFFFu;
    CFont* f = m_pFonts[2];
    if (!f)
        return;
    f->SetFontColor(0);
    f->DrawString(g, 1512, ViewWidth() / 2, GL_VIEWPORT_HEIGHT / 2 - SY(20), 3);
    int tx = 0, ty = 0;
    m_pFactory->GetReferencePoint(13, 2, tx, ty);
    f->DrawString(g, 1618, tx, ty, 33);
    int bx = 0, by = 0;
    m_pFactory->GetReferencePoint(13, 3, bx, by);
    // Frame 9 is the lit button and 8 the plain one. It lights for the focus as well as for a
    // finger on it, here touch bit 0.
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01))
        ui->PaintFrame(g, m_nFocus == 0 || (m_nTouchedMask & 1u) ? 9 : 8, bx, by, 0, 0, 0);
    f->SetFontColor(4);
    f->DrawString(g, 238, bx + SX(45), by + SY(20), 33);
}

void CLoadArchiveMenu::DrawTournamentInfo(CGraphics* g) {
    int px = 0, py = 0;
    m_pFactory->GetReferencePoint(13, 4, px, py);
    CupLeagueFill(g, 0xD0000000u, px, py, SX(330), SY(157));
    CupLeagueOutline(g, px - 1, py - 1, SX(333), SY(159));
    CFont* f = m_pFonts[2];
    // Without the font or a loaded competition only the empty box appears.
    if (!f || !m_pLoaded)
        return;
    int nx = 0, ny = 0;
    m_pFactory->GetReferencePoint(13, 5, nx, ny);
    f->SetFontColor(0);
    f->DrawString(g, CDataBase::GetTeamName(m_savedTeam), nx, ny, 20);
    g->m_color = 0xFFFFFFFFu;
    m_pFactory->DrawFlag(g, m_savedTeam, SX(180), SY(98));
    int cx = 0, cy = 0, vx = 0, step = 0;
    m_pFactory->GetReferencePoint(13, 6, cx, cy);
    // The y of reference point 7 is no position but the distance between rows: the length and
    // difficulty lines stand one and two steps below the first line.
    m_pFactory->GetReferencePoint(13, 7, vx, step);
    vx += SX(120);
    CTextLine line;
    if (m_iLoadedType == 18 || m_iLoadedType == 19) {
        const CComposeMatchRuler* career = CTournament::GetComposeRuler();
        const int season = career ? career->GetSeason() : 0;
        const MatchDate date = career ? career->GetCurDate() : MatchDate{};
        // The season and week counters start at 0. Season 1 in week 0 reads 2011-2012 and week
        // number 1, followed by text 2093 when matchDay is 0 and 2094 otherwise. Language 3 writes
        // the years with a slash.
        line.Format(m_pHost->GetLanguageIndex() == 3 ? "%d/%d %t %d %t" : "%d-%d %t %d %t", 2010 + season,
                    2011 + season, 1460, date.week + 1, date.matchDay == 0 ? 2093 : 2094);
    } else {
        const int total = m_pLoaded->GetTotalRound();
        // The round counter starts at 0, so one is added for display. The cap is for a competition
        // already played out: with 7 rounds and the counter at 7 it shows 7/7, not 8/7.
        const int round = std::min(m_pLoaded->GetCurRound() + 1, total);
        line.Format("%t: %d/%d", 95, round, total);
    }
    f->DrawString(g, line, cx, cy, 20);
    f->DrawString(g, 99, cx, cy + step, 20);
    f->DrawString(g, 100, cx, cy + 2 * step, 20);
    f->SetFontColor(5);
    // The value texts follow one another, so the setting is simply added to the first number.
    // These are the texts the settings menu lists under the same headings 99 and 100: 22 to 25 and
    // 26 to 30.
    f->DrawString(g, 22 + m_pLoaded->GetTimeType(), vx, cy + step, 24);
    f->DrawString(g, 26 + m_pLoaded->GetDifficult(), vx, cy + 2 * step, 24);
    static constexpr int kButtons[2][2] = {{8, 238}, {9, 2341}};
    for (int i = 0; i < 2; ++i) {
        int bx = 0, by = 0;
        m_pFactory->GetReferencePoint(13, kButtons[i][0], bx, by);
        // The summary's buttons answer to touch bits 2 and 3, unlike the message's button, which
        // uses bit 0.
        const bool lit = m_nFocus == i || (m_nTouchedMask & (1u << (i + 2)));
        g->m_color = 0xFFFFFFFFu;
        if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01))
            ui->PaintFrame(g, lit ? 9 : 8, bx, by, 0, 0, 0);
        f->SetFontColor(0);
        f->DrawString(g, kButtons[i][1], bx + SX(45), by + SY(22), 33);
    }
}

// ---- CLoadConfirmMenu (14) ----

void CLoadConfirmMenu::OnEnter() {
    CMenu::OnEnter();
    m_nItemCount = 2;
    // No answer is preselected, so a destructive choice always needs a selection by the user.
    m_nFocus = -1;
    m_bShowBack = m_bShowNext = false;
}

void CLoadConfirmMenu::Update() {
    CMenu::Update();
    // After an interruption the flag is consumed and the selection dropped, so the question has to
    // be answered afresh.
    if (m_pFactory->m_bInterrupted) {
        m_pFactory->m_bInterrupted = false;
        m_nFocus = -1;
    }
}

void CLoadConfirmMenu::GoNext() {
    // Item 0 confirms and item 1 goes back to the save slot; with the focus still at -1 neither
    // branch runs.
    if (m_nFocus == 0) {
        if (CTournament* t = CupLeagueTour()) {
            // The user confirmed: the old competition goes before the new one is first saved.
            t->ClearSaved(t->GetCurTourType());
            t->NewTournament();
        }
        m_pFactory->ChangeMenu(125, 0);
    } else if (m_nFocus == 1) {
        GoBack();
    }
}

void CLoadConfirmMenu::GoBack() { m_pFactory->ChangeMenu(13, 0); }

void CLoadConfirmMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    CupLeagueFill(g, 0x80000000u, SX(99), SY(85), ViewWidth() - SX(198), SY(157));
    CupLeagueOutline(g, SX(98), SY(84), ViewWidth() - SX(196), SY(159));
}

void CLoadConfirmMenu::DrawItems(CGraphics* g) {
    CFont* f = m_pFonts[2];
    if (f) {
        f->SetFontColor(0);
        // The question wrapped inside its box (its longer translations ran off the frame's edges).
        const char* question = StringInGame::GetText(257);
        // The wrap width is that of the filled box less 24 layout units, 12 on either side of the
        // centred text.
        f->InitPage(question, ViewWidth() - SX(198) - SX(24));
        f->DrawPage(g, question, ViewWidth() / 2, GL_VIEWPORT_HEIGHT / 2 - 15, 3, 0);
    }
    // Each row holds the x of the button, its text, the text's shift from that x, and the item
    // index that GoNext tests. The confirming item 0 is the right-hand button, so the order on
    // screen is the reverse of the indexes.
    static constexpr int kButtons[2][4] = {{103, 207, 46, 1}, {288, 206, 43, 0}};
    for (const auto& b : kButtons) {
        const bool lit = m_nFocus == b[3] || (m_nTouchedMask & (1u << b[3]));
        g->m_color = 0xFFFFFFFFu;
        if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01))
            ui->PaintFrame(g, lit ? 9 : 8, SX(b[0]), SY(188), 0, 0, 0);
        if (f) {
            f->SetFontColor(0);
            g->m_color = b[3] == 0 ? 0xFFFF8000u : 0xFFFFFFFFu;
            f->DrawString(g, b[1], SX(b[0] + b[2]), SY(188 + 22), 33);
        }
    }
    // The last button drawn, item 0, leaves its own text colour behind.
    g->m_color = 0xFFFFFFFFu;
}

// ---- CNextMatchMenu (18) ----

int CNextMatchMenu::LineHeight() { return std::max(1, static_cast<int>(36.0f * SCALE_LEVEL_BG_Y)); }

// A negative first line stands for blank lines above the list, which DrawGroupListLine skips. At
// scale 1 the step is 45 and the result -(516 / 45) - 1 = -12; the lower limit in WrapScroll then
// raises it to -4. The minimum of 1 keeps the division valid at tiny scales.
int CNextMatchMenu::RestartLine() {
    const int step = std::max(1, static_cast<int>(45.0f * SCALE_LEVEL_BG_Y));
    return -(516 / step) - 1;
}

void CNextMatchMenu::OnEnter() {
    CMenu::OnEnter();
    m_iFirstLine = RestartLine();
    IMatchRuler* ruler = CTournament::GetCurTournament();
    m_bGrouped = ruler && ruler->IsGrouped();
    // A negative scroll places the list lower, so it starts inside the window with space above: at
    // scale 1 an ungrouped list has its first row at 90 + 110 = 200.
    m_iScroll = static_cast<int>(SCALE_LEVEL_BG_X * (m_bGrouped ? -100.0f : -110.0f));
    m_fixtures.clear();
    if (ruler)
        for (const MatchResult& r : ruler->GetCurRoundMatchResults())
            m_fixtures.emplace_back(r.home, r.away);
    m_nFocus = -1;
    m_nItemCount = 0;
}

// Neither 0 nor 1, so menu 12 would not read a page choice from it.
void CNextMatchMenu::OnExit() { m_pFactory->m_nMode = -1; }

void CNextMatchMenu::GoNext() { m_pFactory->ChangeMenu(2, 0); }

void CNextMatchMenu::GoBack() {
    CTournament* t = CupLeagueTour();
    // Outside a running competition there is no hub to return to, and the press is ignored.
    if (t && t->IsInTournament())
        m_pFactory->ChangeMenu(19, 0);
}

void CNextMatchMenu::UpdateTouchpad() {
    // While a click effect runs, neither the automatic scroll nor a drag moves the list.
    if (!BaseTouchpadKeepsMenu() || m_nClickEffect >= 0)
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    // The list moves by one each frame without a finger on it and stands still while it is held.
    // During a drag, moving the finger up by 10 adds 10 to the scroll.
    if (!down) {
        ++m_iScroll;
        return;
    }
    if (wasDown) {
        m_iScroll += m_iLastTouchY - y;
        m_iLastTouchY = y;
        return;
    }
    // The next button answers the press itself, not its release.
    const TouchList list = m_pFactory->GetTouchList(m_pFactory->m_currentMenu, m_nTouchList);
    for (int i = 0; i < list.count; ++i) {
        const TouchRegion& r = list.regions[i];
        // Left and top edges count as inside, right and bottom ones do not, so touching regions
        // cannot both match.
        if (r.kind == 5 && r.x <= x && x < r.x + r.width && r.y <= y && y < r.y + r.height) {
            StartClickEffect();
            m_pFactory->PlaySFX(374);
            m_nPressedCommand = kCommandNext;
            break;
        }
    }
    // Remembering the press position gives the next frame's drag its start; without it the list
    // would jump by the distance to the previous touch.
    m_iLastTouchX = x;
    m_iLastTouchY = y;
}

void CNextMatchMenu::WrapScroll() {
    const int line = LineHeight();
    const int count = static_cast<int>(m_fixtures.size());
    if (m_bGrouped) {
        // The grouped list moves in whole lines: the scroll gathers until it reaches a line height
        // and then becomes a change of first line. With lines of 36, a scroll of 80 advances two
        // lines and the remaining 8 are dropped.
        if (std::abs(m_iScroll) < line)
            return;
        m_iFirstLine += m_iScroll / line;
        // Two fixtures take three lines, one of them the heading, so 16 fixtures fill 24 lines.
        // Once the first line is past that number the list starts over.
        if (m_iFirstLine > 3 * count / 2)
            m_iFirstLine = RestartLine();
        if (m_iFirstLine < -4)
            m_iFirstLine = -4;
        m_iScroll = 0;
        return;
    }
    // The 180 matches the height of the clip window in DrawItems. With 8 fixtures of 36 the total
    // is 288; beyond it the scroll jumps to -180, which puts the first row at 270, just below the
    // window, and the list rises again. A drag the other way past -180 jumps to the end.
    const int total = count * line;
    if (m_iScroll < -180)
        m_iScroll = total;
    else if (m_iScroll > total)
        m_iScroll = -180;
}

void CNextMatchMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    CupLeagueOutline(g, SX(9), SY(40), SX(462), SY(246));
    g->m_color = 0xFFFFFFFFu;
    m_pFactory->DrawTitleBand(g, SX(240), SY(50));
    if (CFont* f = m_pFonts[4]) {
        f->SetFontColor(0);
        f->DrawString(g, 2066, SX(240), SY(61), 17);
    }
}

void CNextMatchMenu::DrawTitle(CGraphics* g) {
    CTournament* t = CupLeagueTour();
    CMenu::DrawTitle(g, t && t->IsLeague() ? 1833 : 1832);
}

void CNextMatchMenu::DrawGroupListLine(CGraphics* g, int line, int x, int y) {
    const int count = static_cast<int>(m_fixtures.size());
    // Lines before the start and after the end are blank; the negative first lines of a restart
    // rely on this.
    if (line < 0 || line >= 3 * count / 2)
        return;
    g->m_color = kLineColour;
    g->DrawLine(SX(36), y - 2, SX(440), y - 2);
    const int group = line / 3;
    CFont* f = m_pFonts[line % 3 == 0 ? 3 : 1];
    if (line % 3 == 0) {
        if (f) {
            CTextLine text;
            f->SetFontColor(5);
            f->DrawString(g, text.Format("%t   %c", 101, 'A' + group), x, y + 13, 17);
        }
        return;
    }
    const size_t fixture = static_cast<size_t>(2 * group + line % 3 - 1);
    if (fixture >= m_fixtures.size())
        return;
    const auto [home, away] = m_fixtures[fixture];
    g->m_color = 0xFFFFFFFFu;
    m_pFactory->DrawFlag(g, home, x - 96 - 130, y);
    m_pFactory->DrawFlag(g, away, x + 130, y);
    if (f) {
        f->SetFontColor(0);
        f->DrawString(g, CDataBase::GetTeamAbbrName(home), x - 90, y + 13, 24);
        f->DrawString(g, CDataBase::GetTeamAbbrName(away), x + 90, y + 13, 20);
    }
}

void CNextMatchMenu::DrawMatchLine(CGraphics* g, int fixture, int x, int y) {
    // The index is not checked here; DrawItems passes only positions inside m_fixtures.
    const auto [home, away] = m_fixtures[static_cast<size_t>(fixture)];
    g->m_color = 0xFFFFFFFFu;
    m_pFactory->DrawFlag(g, home, x - 96 - 80, y);
    m_pFactory->DrawFlag(g, away, x + 80, y);
    if (CFont* f = m_pFonts[1]) {
        f->SetFontColor(0);
        f->DrawString(g, CDataBase::GetTeamAbbrName(home), x - 130, y + 13, 24);
        f->DrawString(g, "-", x, y + 15, 17);
        f->DrawString(g, CDataBase::GetTeamAbbrName(away), x + 130, y + 13, 20);
    }
}

void CNextMatchMenu::DrawItems(CGraphics* g) {
    const int line = LineHeight();
    g->SetClip(SX(213) - 50, 90, 596 + 102, 180);
    if (m_bGrouped) {
        int n = 0;
        // Rows are laid out well past the window and cut by the clip. The loop ends because
        // LineHeight never returns less than 1.
        for (int y = 90 - m_iScroll; y < 624; y += line, ++n)
            DrawGroupListLine(g, m_iFirstLine + n, 511, y);
        g->ResetClip();
        // The grouped list wraps after drawing, so a change of first line shows in the next frame;
        // the plain list below wraps first and draws at the corrected scroll.
        WrapScroll();
        return;
    }
    WrapScroll();
    for (size_t i = 0; i < m_fixtures.size(); ++i) {
        const int y = 90 + static_cast<int>(i) * line - m_iScroll;
        if (y > -line && y < 624)
            DrawMatchLine(g, static_cast<int>(i), 511, y);
    }
    g->ResetClip();
}

void RegisterCupLeagueMenus() {
    // These are the numbers that the ChangeMenu calls in these menus use, so a changed number has
    // to be changed there as well.
    MenuMakers::Set(12, MakeMenu<CCupLeagueModeMenu>);
    MenuMakers::Set(13, MakeMenu<CLoadArchiveMenu>);
    MenuMakers::Set(14, MakeMenu<CLoadConfirmMenu>);
    MenuMakers::Set(17, MakeMenu<CManualGroupMenu>);
    MenuMakers::Set(18, MakeMenu<CNextMatchMenu>);
    MenuMakers::Set(19, MakeMenu<CCupLeagueMainMenu>);
    MenuMakers::Set(125, MakeMenu<CCupLeagueSettingsMenu>);
}
