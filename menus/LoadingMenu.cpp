// The loading and help screen (menu 128): its two faces, the tip rules and the control diagrams
// with their callouts. The match-playing state shows it while it loads; the title menu as help.
#include "menus/LoadingMenu.h"

#include "menus/AboutMenu.h"
#include "menus/DeveloperMenus.h"
#include "audio/SoundManager.h"
#include "core/StringInGame.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/TitleMenus.h"
#include "menus/MenuUnits.h"

#include <cstdio>

namespace {

constexpr int kLoadingTitleMenu = 0;
constexpr int kLoadingNewsMenu = 110;
constexpr int kConfirmSound = 374;
constexpr int kSchemeName[2] = {1966, 1944};
constexpr int kMapTitles[5] = {1945, 1954, 1959, 1963, 1706};
// The two pages that explain the pad of scheme 1 (maps 0-4) and of scheme 0 (maps 5-9).
constexpr int kSchemePages[2][2] = {{1971, 1969}, {1947, 1948}};
constexpr int kDiagramLabel = 1946;
constexpr int kNextPageHint = 165;

// A callout: its label's centre and the point on the diagram its connector reaches, in the
// diagram picture's pixels (448 x 262).
struct Callout {
    int text, lx, ly, tx, ty;
};
struct TopicLayout {
    Callout callouts[4];
    int pages[3];
};
// The five topics, the same for both schemes; a text of 0 ends a list.
constexpr TopicLayout kTopics[5] = {
    {{{1953, 224, 74, 224, 54}, {1949, 352, 146, 360, 186}}, {1950, 1951, 1952}},
    {{{1958, 104, 66, 104, 38}, {1956, 404, 106, 412, 144}}, {1957}},
    {{{1972, 44, 70, 28, 44}, {1973, 376, 50, 380, 30}, {1960, 300, 150, 300, 202}, {1961, 214, 196, 276, 224}},
     {1962}},
    {{{1965, 250, 78, 250, 116}}, {1964}},
    {{{1979, 150, 96, 220, 150}, {1976, 330, 110, 262, 160}, {1949, 352, 146, 360, 186}}, {1950, 1951, 1952}},
};

// Layout point p of this screen, or the default when the layout file leaves it at (0, 0).
void LoadingPoint(CMenuFactory* f, int p, int dx, int dy, int& x, int& y) {
    f->GetReferencePoint(CLoadingMenu::kId, p, x, y);
    if (x == 0 && y == 0) {
        x = SX(dx);
        y = SY(dy);
    }
}

} // namespace

CLoadingMenu::CLoadingMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowNext = false;
    m_bShowBack = false;
    m_bShowTicker = false;
    m_nItemCount = kMapCount;
}

CLoadingMenu::~CLoadingMenu() = default;

int CLoadingMenu::TipText(int drawn) {
    if (drawn < kFirstTip || drawn > kLastTip)
        return -1;
    return drawn >= kMovedTips ? drawn + kTipShift : drawn;
}

int CLoadingMenu::TipMapFor(int scheme, int pick) {
    const int p = pick < 0 ? 0 : pick > 4 ? 4 : pick;
    return scheme == 1 ? p : p + 5;
}

int CLoadingMenu::NextStep(int step, bool interrupted) {
    if (interrupted && step <= kFadeFrames)
        step = kResumeStep;
    else
        ++step;
    return step > kLastStep ? kLastStep : step;
}

void CLoadingMenu::OnEnter() {
    m_nItemCount = kMapCount;
    // The spinner and the diagrams live from entry to exit: a match frees what its loading needed.
    m_pSpinner = std::make_unique<ASprite>("Loading", 1.0f, 1, false);
    m_pSpinner->SetCurrentAnimation(0, 0, true);
    m_pMaps = std::make_unique<ASprite>("TipMaps", 1.0f, 1, false);
    CMenu::OnEnter();
    InitMenuFont();
    m_nStep = 0;
    const int prev = m_pFactory->m_previousMenu;
    if (prev == kLoadingNewsMenu)
        return;
    // The title menu's help item sets the help flag and the match-playing state clears it, so the
    // flag alone picks the face: a match loaded straight after start-up (no menu shown before, the
    // previous menu still 0) shows the loading face, not the help.
    if (isHelp) {
        // The help face pages with the next button and the page arrow.
        m_bShowBack = true;
        m_bShowNext = true;
        m_nNextLabel = 0;
    } else {
        m_bShowBack = false;
        m_bShowNext = false;
        if (CSoundManager* sound = m_pHost->GetSoundManager()) {
            sound->StopBGM();
            sound->StopBankSound(0);
            sound->stopExcept(kConfirmSound);
        }
    }
    m_nPage = 0;
    m_nFocus = 0;
    m_nTip = TipText(m_pHost->Random(kFirstTip, kLastTip));
    m_nTipMap = TipMapFor(m_pHost->GetControlScheme(), m_pHost->Random(0, 4));
}

void CLoadingMenu::OnExit() {
    m_pSpinner.reset();
    m_pMaps.reset();
}

void CLoadingMenu::UpdateTouchpad() {
    // The loading face takes no touches; the help face pages through its boxes (list 0 of slot 128:
    // the back button, and the next button and the page arrow, both of kind "next").
    if (IsHelp())
        CMenu::UpdateTouchpad();
}

void CLoadingMenu::GoBack() {
    if (IsHelp())
        m_pFactory->ChangeMenu(kLoadingTitleMenu, 0);
}

void CLoadingMenu::GoNext() {
    if (!m_bShowNext)
        return;
    m_nNextLabel = 0;
    m_nFocus = (m_nFocus < 0 ? 0 : m_nFocus + 1) % kMapCount;
    m_nPage = m_nFocus;
}

void CLoadingMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    if (IsHelp())
        return;
    m_nStep = NextStep(m_nStep, m_pHost->IsFromInterrupt());
    if (m_nStep <= kFadeFrames) {
        // The right part of the background fades in over the first frames.
        const int alpha = 184 - m_nStep;
        g->m_color = static_cast<uint32_t>(alpha) << 24;
        g->FillRect(SX(200), 0, GL_VIEWPORT_WIDTH - SX(200), GL_VIEWPORT_HEIGHT);
        g->m_color = 0xFFFFFFFFu;
    }
}

void CLoadingMenu::DrawTitle(CGraphics* g) {
    if (IsHelp()) {
        const int map = m_nFocus < 0 ? 0 : m_nFocus % kMapCount;
        CMenu::DrawTitle(g, kMapTitles[map % 5]);
    } else {
        CMenu::DrawTitle(g, kTitleText);
    }
}

void CLoadingMenu::DrawItems(CGraphics* g) {
    if (m_pHost->IsMultiplayerLoadWaiting()) {
        DrawWaiting(g, true);
        return;
    }
    if (IsHelp()) {
        const int map = m_nFocus < 0 ? 0 : m_nFocus % kMapCount;
        DrawTipMap(g, map);
        int cx = 0, cy = 0;
        LoadingPoint(m_pFactory, 5, 240, 282, cx, cy);
        char counter[16];
        std::snprintf(counter, sizeof counter, "%d/%d", map + 1, kMapCount);
        if (CFont* font = m_pFonts[2]) {
            font->SetFontColor(0);
            font->DrawString(g, counter, cx, cy, 2 | 8);
        }
        // The page arrow beside the counter (a box of the touch list presses next).
        g->m_color = 0xFFFFFFFFu;
        if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
            const bool held = m_nTouchedCommand == 0 || (m_nPressedCommand == kCommandNext && m_nClickEffect >= 0);
            bg->PaintFrame(g, held ? 17 : 18, cx + SX(6), cy - SY(10), 0, 0, 0);
        }
    } else {
        DrawLoading(g);
    }
    DrawCommandBar(g);
}

void CLoadingMenu::DrawLoading(CGraphics* g) {
    int tx = 0, ty = 0, bx = 0, by = 0, sx = 0, sy = 0;
    LoadingPoint(m_pFactory, 0, 240, 52, tx, ty);
    LoadingPoint(m_pFactory, 1, 90, 282, bx, by);
    LoadingPoint(m_pFactory, 2, 240, 264, sx, sy);
    if (CFont* font = m_pFonts[1]; font && m_nTip >= 0) {
        const char* tip = StringInGame::GetText(m_nTip);
        font->SetFontColor(0);
        font->InitPage(tip, SX(400));
        font->DrawPage(g, tip, tx, ty, 1 | 16, 0);
    }
    DrawTipMap(g, m_nTipMap);
    // The bar spans the middle of the frame: as far from the right edge as from the left.
    const int width = GL_VIEWPORT_WIDTH - 2 * bx;
    const int progress = m_pHost->GetLoadingProgress();
    g->m_color = 0xFF202020u;
    g->FillRect(bx, by, width, SY(6));
    g->m_color = 0xFFF0C020u;
    g->FillRect(bx, by, width * (progress < 0 ? 0 : progress > 100 ? 100 : progress) / 100, SY(6));
    g->m_color = 0xFFFFFFFFu;
    if (m_pSpinner)
        m_pSpinner->PaintAndUpdateCurrentAnimation(g, 0, sx, sy, 0, 0, 0);
}

void CLoadingMenu::DrawTipMap(CGraphics* g, int map) {
    if (map < 0 || map >= kMapCount)
        map = 0;
    const int scheme = map < 5 ? 1 : 0;
    const TopicLayout& topic = kTopics[map % 5];
    int x0 = 0, y0 = 0;
    if (IsHelp())
        LoadingPoint(m_pFactory, 3, 10, 58, x0, y0);
    else
        LoadingPoint(m_pFactory, 4, 135, 98, x0, y0);
    g->m_color = 0xFFFFFFFFu;
    if (m_pMaps)
        m_pMaps->PaintFrame(g, scheme == 1 ? 0 : 1, x0, y0, 0, 0, 0);
    CFont* font = m_pFonts[1];
    const int colour = m_pHost->GetLanguageIndex() >= 6 ? 5 : 0;
    for (const Callout& c : topic.callouts) {
        if (c.text == 0)
            break;
        DrawRichLine(g, x0 + c.lx, y0 + c.ly + (c.ty > c.ly ? 8 : -8), x0 + c.tx, y0 + c.ty);
        if (font) {
            font->SetFontColor(colour);
            font->DrawString(g, c.text, x0 + c.lx, y0 + c.ly, 1 | 2);
        }
    }
    if (font) {
        font->SetFontColor(colour);
        font->DrawString(g, kDiagramLabel, x0 + 8, y0 - 4, 4 | 32);
    }
    if (!IsHelp())
        return;
    // The scheme's name at the right of the title bar; the pages down the right-hand column.
    if (CFont* big = m_pFonts[4]) {
        big->SetFontColor(5);
        big->DrawString(g, kSchemeName[scheme], GL_VIEWPORT_WIDTH - SX(14), SY(8), 8 | 16);
    }
    if (!font)
        return;
    int px = 0, py = 0;
    LoadingPoint(m_pFactory, 6, 232, 56, px, py);
    const int width = GL_VIEWPORT_WIDTH - px - SX(10);
    const int step = font->GetLineHeight() + font->GetLineSpacing() + 2;
    int pages[6] = {kSchemePages[scheme][0], kSchemePages[scheme][1], 0, 0, 0, 0};
    int n = 2;
    for (int p : topic.pages)
        if (p != 0)
            pages[n++] = p;
    pages[n++] = kNextPageHint;
    font->SetFontColor(0);
    for (int i = 0; i < n; ++i) {
        const char* text = StringInGame::GetText(pages[i]);
        const int lines = font->InitPage(text, width);
        font->DrawPage(g, text, px, py, 4 | 16, 0);
        py += lines * step + SY(6);
    }
}

void CLoadingMenu::DrawRichLine(CGraphics* g, int x1, int y1, int x2, int y2) {
    const bool vertical = x1 == x2;
    const int dx = vertical ? 1 : 0, dy = vertical ? 0 : 1;
    g->m_color = 0x800000FFu;
    g->DrawLine(x1, y1, x2, y2);
    g->DrawLine(x1 + 2 * dx, y1 + 2 * dy, x2 + 2 * dx, y2 + 2 * dy);
    g->m_color = 0xFFFFFFFFu;
    g->DrawLine(x1 + dx, y1 + dy, x2 + dx, y2 + dy);
}

// ---- registration ----

void RegisterBetweenScreens() {
    MenuMakers::Set(CDebugMenu::kId, MakeMenu<CDebugMenu>);
    MenuMakers::Set(CCheatMenu::kId, MakeMenu<CCheatMenu>);
    MenuMakers::Set(CAboutMenu::kId, MakeMenu<CAboutMenu>);
    MenuMakers::Set(CLoadingMenu::kId, MakeMenu<CLoadingMenu>);
}
