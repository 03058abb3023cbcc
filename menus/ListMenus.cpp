// The list menu bases: focus movement, paging, pick animations and the drawing of their items.
#include "menus/ListMenus.h"

#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/image/GLImage.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <algorithm>

namespace {

// Steps a page index through count pages, wrapping; 0 without pages.
int StepPage(int page, int count, int step) { return count > 0 ? ((page + step) % count + count) % count : 0; }

// What a two-column button's label keeps clear of each end of the button's shown part: its rim and
// rounded end, in pixels.
constexpr int kTwoColumnsLabelMargin = 18;

} // namespace

// ---- CMainMenu ----

CMainMenu::CMainMenu(CMenuFactory* factory) : CMenu(factory), m_pListFont(m_pFonts[2]) {
    // A derived screen that wants the arrows turns them on after this, as the game-mode menu does
    // in its OnEnter.
    m_bShowBack = false;
    m_bShowNext = false;
    m_nKeyMask = 99;
}

// Stops at the last item instead of wrapping, and from no focus (-1) goes to item 0. An empty menu
// drops the focus.
void CMainMenu::OnItemMoveDown() {
    if (m_nItemCount <= 0) {
        m_nFocus = -1;
        return;
    }
    if (m_nFocus < m_nItemCount - 1)
        ++m_nFocus;
    UpdateMenuCursor();
}

void CMainMenu::OnItemMoveUp() {
    if (m_nFocus > 0)
        --m_nFocus;
    UpdateMenuCursor();
}

// Keeps the focus inside a window of six rows, scrolling no more than needed: with the first row
// at 0, focus 7 moves it to 2, and going back up to 1 moves it to 1.
void CMainMenu::UpdateMenuCursor() {
    if (m_nFocus < 0)
        return;
    if (m_nFocus - m_nFirstRow > 5)
        m_nFirstRow = m_nFocus - 5;
    else if (m_nFocus < m_nFirstRow)
        m_nFirstRow = m_nFocus;
}

// ---- CPagedMenu ----

CPagedMenu::CPagedMenu(CMenuFactory* factory) : CPickPageMenu(factory) {}

// The page texture belongs to this menu.
CPagedMenu::~CPagedMenu() { delete m_pPageTexture; }

void CPagedMenu::OnEnter() {
    CMenu::OnEnter();
    m_nTouchedMask = 0;
    m_nFocus = -1;
    m_nPage = 0;
    m_bPicked = false;
    m_bShowBack = false;
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG, 0, 0, true);
}

// Starts the pick without acting on it: UpdateTouchpad calls OnItemPressed once the background
// sprite's animation in slot 0 is done.
void CPagedMenu::GoNext() {
    appDebugLog("Menus", "paged menu: item picked");
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG, 0, 0, false);
    m_bPicked = true;
}

void CPagedMenu::UpdateTouchpad() {
    CMenu::UpdateTouchpad();
    ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG);
    // The animation is advanced where DrawItem paints the lit button, so the press depends on the
    // menu being drawn. Without the sprite it goes through on the next update. The flag is cleared
    // first, so one pick gives one press.
    if (m_bPicked && (!bg || bg->IsAnimationDone(0))) {
        m_bPicked = false;
        OnItemPressed();
    }
}

void CPagedMenu::OnItemPageUp() { m_nPage = StepPage(m_nPage, PageCount(), -1); }

// Switches between pages 0 and 1 and serves both directions; with fewer than two pages it stays on
// 0. Back is offered on the second page, and menuCurMainPage keeps the page outside the menu.
void CPagedMenu::OnItemPageDown() {
    if (m_nPage == 0)
        m_nPage = PageCount() >= 2 ? 1 : 0;
    else if (m_nPage == 1)
        m_nPage = 0;
    m_bShowBack = m_nPage == 1;
    menuCurMainPage = m_nPage;
}

// Has to agree with what DrawItems leaves out, or the keys would stop on a button that is not
// there. Until the first draw no table is known and each index in range counts as shown.
bool CPagedMenu::IsItemShown(int index) const {
    if (index < 0 || index >= m_nItemCount)
        return false;
    if (!m_pDrawnItems)
        return true;
    const int text = m_pDrawnItems[index];
    return text != 2266 && (hasMultiPlayer || index != 1 || text != 2262);
}

// Packs the shown indexes of a page of four without gaps: if item 5 is left out, page 1 gives 4,
// 6, 7 and returns 3. The focus then steps through this list, not through raw indexes.
int CPagedMenu::ShownItems(int page, int out[4]) const {
    int n = 0;
    for (int i = 0; i < 4; ++i)
        if (IsItemShown(page * 4 + i))
            out[n++] = page * 4 + i;
    return n;
}

bool CPagedMenu::TakeKeyStep(unsigned step) {
    int shown[4];
    const int n = ShownItems(m_nPage, shown);
    if (step == kStepUp || step == kStepDown) {
        if (n == 0)
            return true;
        int at = -1;
        for (int i = 0; i < n; ++i)
            if (shown[i] == m_nFocus)
                at = i;
        // Adding n - 1 is a step back that stays positive: with three items shown, up from the
        // first gives (0 + 2) % 3 = 2, the last. Without a focus, down starts at the first and up
        // at the last.
        const int next = at < 0 ? (step == kStepDown ? 0 : n - 1) : (at + (step == kStepDown ? 1 : n - 1)) % n;
        StepFocusTo(shown[next], step == kStepDown ? 4 : 3);
        return true;
    }
    if ((step == kStepLeft || step == kStepRight) && PageCount() == 2) {
        // Two pages: right turns to the second, left back to the first, each onto its first item.
        if ((step == kStepRight) != (m_nPage == 0))
            return true;
        // Turning the page comes before ShownItems is asked again, so the focus lands on an item
        // of the new page, or on -1 if it shows none.
        OnItemPageDown();
        const int first = ShownItems(m_nPage, shown) > 0 ? shown[0] : -1;
        StepFocusTo(first, step == kStepRight ? 8 : 7);
        return true;
    }
    return false;
}

void CPagedMenu::DrawItems(CGraphics* g, const int* items, int x, int y) {
    // Keeps the pointer and not a copy, so the caller's table must outlive the key steps that read
    // it.
    m_pDrawnItems = items;
    int row = 0;
    for (int i = 0; i < 4; ++i) {
        const int index = m_nPage * 4 + i;
        if (index >= m_nItemCount)
            break;
        // The left-out button takes no row, so those after it move up. An entry of 2266 is
        // different: DrawItem paints nothing for it, but its row stays empty.
        if (!hasMultiPlayer && m_nPage == 0 && index == 1 && items[index] == 2262)
            continue;
        // Touch bits count rows on the page, the focus counts items over the pages: on page 1, row
        // 0 is item 4.
        const bool lit = (row < 32 && (m_nTouchedMask & (1u << row))) || index == m_nFocus;
        DrawItem(g, &items[index], row, lit, x, y);
        ++row;
    }
    if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG))
        bg->PaintFrame(g, 3, x, y - SY(70), 0, 0, 0);
}

void CPagedMenu::DrawItem(CGraphics* g, const int* item, int row, bool highlighted, int x, int y) {
    if (*item == 2266)
        return;
    // Each row stands 21 pixels further right and 100 lower, which gives the buttons their slant.
    const int bx = x + 21 * row + SX(21);
    const int by = y + 100 * row;
    // Untinted: the title's text before may have left its colour in the context.
    g->m_color = 0xFFFFFFFFu;
    if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
        if (highlighted && m_bPicked)
            bg->PaintAndUpdateCurrentAnimation(g, 0, bx, by, 0, 0, 0);
        else
            bg->PaintFrame(g, highlighted ? 5 : 4, bx, by, 0, 0, 0);
    }
    CFont* font = m_pFonts[4];
    if (!font)
        return;
    font->SetFontColor(0);
    // With a page texture present, this entry shows the picture in place of its label.
    if (*item == 2413 && m_pPageTexture) {
        g->DrawRegion(m_pPageTexture, 0, 0, SX(100), 63, 0, SX(153), SY(126), 0);
        return;
    }
    // The label keeps between the button's ball, its first kPagedBallWidth pixels, and its right end.
    ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG);
    const int buttonW = bg ? bg->GetFrameWidth(4) : 2 * kPagedLabelX;
    // The label is centred on its point, so the nearer end decides: with 90 pixels free on one
    // side and 70 on the other, the room is 2 * 70 - 12 = 128.
    const int room = 2 * std::min(buttonW - kPagedLabelX, kPagedLabelX - kPagedBallWidth) - 12;
    m_pFactory->DrawStringWithin(g, font, StringInGame::GetText(*item), bx + kPagedLabelX, by + kPagedLabelY, 3, room);
}

// ---- CTwoColumnsMenu ----

CTwoColumnsMenu::CTwoColumnsMenu(CMenuFactory* factory) : CPickPageMenu(factory) {}

void CTwoColumnsMenu::OnEnter() {
    CMenu::OnEnter();
    m_nFocus = -1;
    m_nTouchedMask = 0;
    m_nPage = 0;
    m_bPicked = false;
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG, 0, 13, true);
}

void CTwoColumnsMenu::GoNext() {
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG, 0, 13, false);
    m_bPicked = true;
}

void CTwoColumnsMenu::UpdateTouchpad() {
    CMenu::UpdateTouchpad();
    // Unlike the paged menu, this does not wait for the animation: the press follows on the next
    // update, provided an item has the focus.
    if (m_bPicked && m_nFocus >= 0) {
        m_bPicked = false;
        OnItemPressed();
    }
}

void CTwoColumnsMenu::OnItemPageUp() { m_nPage = StepPage(m_nPage, PageCount(), -1); }

void CTwoColumnsMenu::OnItemPageDown() { m_nPage = StepPage(m_nPage, PageCount(), 1); }

// Items fill the rows from left to right, so even numbers stand on the left and odd ones on the
// right. Returns -1 when there is no move. With five items, down from 3 finds no item 5, but the
// next row exists and the result is 4; down from 4 gives -1. Without a valid focus the first item
// is returned.
int CTwoColumnsMenu::StepInColumns(int focus, int count, unsigned step) {
    if (count <= 0)
        return -1;
    if (focus < 0 || focus >= count)
        return 0;
    int to = -1;
    switch (step) {
    case kStepUp:
        to = focus - 2;
        break;
    case kStepDown:
        // Onto the row below, or its only item when the column there is empty.
        to = focus + 2 < count ? focus + 2 : (focus / 2 + 1) * 2 < count ? count - 1 : -1;
        break;
    case kStepLeft:
        to = focus % 2 == 1 ? focus - 1 : -1;
        break;
    case kStepRight:
        to = focus % 2 == 0 && focus + 1 < count ? focus + 1 : -1;
        break;
    default:
        break;
    }
    // Also catches up from the top row, where focus - 2 is negative.
    return to >= 0 && to < count ? to : -1;
}

bool CTwoColumnsMenu::TakeKeyStep(unsigned step) {
    if (step != kStepUp && step != kStepDown && step != kStepLeft && step != kStepRight)
        return false;
    const int to = StepInColumns(m_nFocus, m_nItemCount, step);
    if (to >= 0 && to != m_nFocus)
        StepFocusTo(to, step == kStepUp ? 3 : step == kStepDown ? 4 : step == kStepLeft ? 1 : 2);
    // A direction that leads nowhere still counts as taken.
    return true;
}

void CTwoColumnsMenu::DrawItems(CGraphics* g, const int* items, int y) {
    for (int i = 0; i < m_nItemCount; ++i) {
        // The bound keeps the shift within the 32 bits of the mask; later items light through the
        // focus alone.
        const bool lit = (i < 32 && (m_nTouchedMask & (1u << i))) || i == m_nFocus;
        DrawItem(g, &items[i], i / 2, i % 2, lit, y);
    }
}

void CTwoColumnsMenu::DrawItem(CGraphics* g, const int* item, int row, int column, bool highlighted, int y) {
    int rx = 0, ry = 0;
    m_pFactory->GetReferencePoint(1, 9, rx, ry);
    if (rx == 0 && ry == 0) {
        rx = 85;
        ry = 46;
    }
    const int lang = m_pHost->GetLanguageIndex();
    // Both columns lean the same way: d grows with the row on the left and shrinks on the right,
    // but the right column is measured back from SX(480), so its buttons also move right.
    const int d = column == 0 ? SX(10 * row + 10) - 90 : -(90 + SX(10 * row - 20));
    const int rowY = y + row * (ry + 10);
    const bool grey = *item == 2273 && !HasReplay();
    ASprite* pause = m_pFactory->GetMenuSprite(MENU_SPRITE_PAUSE);
    if (grey)
        g->m_color = 0xB0808080u;
    // The button's part on the screen: the left column's buttons come in from the left edge, the
    // right column's (drawn mirrored, reaching left of their point) from the right edge.
    const int buttonX = column == 0 ? d - rx + 110 : SX(480) - (d - rx + 110);
    const int buttonW = pause ? pause->GetFrameWidth(117) : SX(240);
    // Cuts the button to the screen: a left button at -40, 240 wide, shows from 0 to 200. The
    // label is placed within this part, not within the whole frame.
    const int shownLeft = std::max(column == 0 ? buttonX : buttonX - buttonW, 0);
    const int shownRight = std::min(column == 0 ? buttonX + buttonW : buttonX, MenuWidth());
    if (pause) {
        // A greyed item lights only under the keys' focus, dimmed, so the keys show where they are.
        const int frame = highlighted && (!grey || row * 2 + column == m_nFocus) ? 118 : 117;
        pause->PaintFrame(g, frame, buttonX, rowY, column == 0 ? 0 : 1, 0, 0);
    }
    CFont* font = m_pFonts[2];
    if (!font)
        return;
    font->SetFontColor(grey ? 4 : 0);
    const int inner = lang == 2 ? SX(223) : SX(215);
    const int labelY = y + SY(13) + row * (ry + 10) + (lang >= 6 && lang != 2 ? 8 : 0);
    int labelX = column == 0 ? d - rx + inner + (lang == 2 ? 0 : 5) : SX(480) - (d - rx + inner);
    // A label too wide to stand round its point within the button ("Disposition des commandes") takes
    // the middle of the button's shown part instead, and shrinks to it when it is wider still.
    const char* text = StringInGame::GetText(*item);
    // GetStringWidth below returns the size measured here, so this has to come first.
    font->UpdateStringSize(text, CFont::GlyphFontOf(lang) != nullptr);
    // With the shown part from 0 to 200 and the label point at 140, the nearer side is 60 and the
    // room 2 * 60 - 36 = 84. A wider label moves to the middle at 100, where 200 - 36 = 164 is
    // free.
    const int aroundPoint = 2 * std::min(labelX - shownLeft, shownRight - labelX) - 2 * kTwoColumnsLabelMargin;
    if (font->GetStringWidth() > aroundPoint)
        labelX = (shownLeft + shownRight) / 2;
    m_pFactory->DrawStringWithin(g, font, text, labelX, labelY, 3,
                                 shownRight - shownLeft - 2 * kTwoColumnsLabelMargin);
    // Puts white back so that the grey does not tint what is drawn next.
    if (grey)
        g->m_color = 0xFFFFFFFFu;
}

// ---- CScrolledMenu ----

CScrolledMenu::CScrolledMenu(CMenuFactory* factory) : CMenu(factory) {}

void CScrolledMenu::OnEnter() {
    CMenu::OnEnter();
    // Slot 0 plays on the highlighted row; slots 2 and 3 are the marks drawn below and above the
    // list.
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_PAUSE, 0, 16, true);
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_PAUSE, 2, 18, true);
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_PAUSE, 3, 19, true);
    m_bPicked = false;
    m_nFocus = -1;
    m_nScrollOffset = 0;
    m_nFirstItem = 0;
}

void CScrolledMenu::OnItemPageUp() {
    if (m_nScrollOffset != 0 || m_nItemCount <= 0)
        return;
    // The list index changes at once and the offset hides the jump: the former first item is now
    // row 1 and draws at 90 + 50 - 50 = 90, where it stood. UpdateTouchpad then slides the offset
    // to 0, and another page step is refused until it gets there.
    m_nScrollOffset = -50;
    m_nFirstItem = StepPage(m_nFirstItem, m_nItemCount, -1);
}

void CScrolledMenu::OnItemPageDown() {
    if (m_nScrollOffset != 0 || m_nItemCount <= 0)
        return;
    m_nScrollOffset = 50;
    m_nFirstItem = StepPage(m_nFirstItem, m_nItemCount, 1);
}

void CScrolledMenu::UpdateTouchpad() {
    CMenu::UpdateTouchpad();
    // Six pixels per update; a rest of six or less goes straight to 0, so the slide cannot
    // overshoot. From 50 it runs 44, 38 and on down to 2, then 0.
    if (m_nScrollOffset > 6)
        m_nScrollOffset -= 6;
    else if (m_nScrollOffset < -6)
        m_nScrollOffset += 6;
    else
        m_nScrollOffset = 0;
    ASprite* pause = m_pFactory->GetMenuSprite(MENU_SPRITE_PAUSE);
    if (m_bPicked && (!pause || pause->IsAnimationDone(0))) {
        m_bPicked = false;
        OnItemPressed();
    }
}

void CScrolledMenu::GoNext() {
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_PAUSE, 0, 16, false);
    m_bPicked = true;
}

int CScrolledMenu::GetMenuItem(int row) const {
    if (m_nItemCount <= 0)
        return -1;
    // Wraps in both directions: with four items and the first at 0, row -1 gives item 3 and row 5
    // gives item 1.
    return ((m_nItemCount + m_nFirstItem + row) % m_nItemCount + m_nItemCount) % m_nItemCount;
}

void CScrolledMenu::DrawItems(CGraphics* g, const int* items) {
    if (m_nItemCount <= 0)
        return;
    g->SetClip(90, 63, 300, 200);
    // At rest rows 0-3 stand at y 90 to 240. The rows before and after them lie at 40, 290 and
    // 340, beyond the clip's 63 to 263, and are drawn so that a slide has something to bring in. A
    // short list repeats its items to fill the rows.
    for (int row = -1; row <= 5; ++row) {
        const int item = GetMenuItem(row);
        DrawItem(g, &items[item], 240, m_nScrollOffset + 90 + 50 * row, row == m_nFocus);
    }
    // The marks that follow stand above and below the clipped area, so the clip has to go first.
    g->ResetClip();
    if (m_nItemCount >= 5)
        if (ASprite* pause = m_pFactory->GetMenuSprite(MENU_SPRITE_PAUSE)) {
            pause->PaintAndUpdateCurrentAnimation(g, 3, 222, 32, 0, 0, 0);
            pause->PaintAndUpdateCurrentAnimation(g, 2, 222, 267, 0, 0, 0);
        }
}

void CScrolledMenu::DrawItem(CGraphics* g, const int* item, int x, int y, bool highlighted) {
    if (ASprite* pause = m_pFactory->GetMenuSprite(MENU_SPRITE_PAUSE)) {
        if (highlighted)
            pause->PaintAndUpdateCurrentAnimation(g, 0, x - 150, y - 23, 0, 0, 0);
        else
            pause->PaintFrame(g, 117, x - 150, y - 23, 0, 0, 0);
    }
    if (CFont* font = m_pFonts[4]) {
        font->SetFontColor(0);
        font->DrawString(g, StringInGame::GetText(*item), x, y - 8, 3);
    }
}

// ---- CMiniMenu ----

CMiniMenu::CMiniMenu(CMenu* hub, CMenuFactory* factory)
    : m_pHub(hub), m_pFactory(factory), m_nSavedFocus(hub ? hub->m_nFocus : 0) {}

// Deletes the open panel first, which takes down the chain below it, and then gives the hub the
// focus it had when this panel was built. If the panels share a hub, the outermost one's value is
// therefore the one that stays.
CMiniMenu::~CMiniMenu() {
    delete m_pSubMenu;
    m_pSubMenu = nullptr;
    if (m_pHub)
        m_pHub->m_nFocus = m_nSavedFocus;
}

void CMiniMenu::GoBack() {
    delete m_pSubMenu;
    m_pSubMenu = nullptr;
}

// Takes ownership of the panel and replaces an open one. Passing the open panel again must return
// early, since it would otherwise be deleted and then kept.
void CMiniMenu::OpenSubMenu(CMiniMenu* sub) {
    if (sub == m_pSubMenu)
        return;
    delete m_pSubMenu;
    m_pSubMenu = sub;
}

void CMiniMenu::DoGoNext(int item) {
    if (m_pSubMenu)
        m_pSubMenu->GoNext(item);
    else
        GoNext(item);
}

// Follows the chain to the innermost open panel, the same one StrIds reads, so the count and the
// ids match.
int CMiniMenu::GetMenuItemCount() const {
    const CMiniMenu* panel = this;
    while (panel->m_pSubMenu)
        panel = panel->m_pSubMenu;
    return static_cast<int>(panel->m_items.size());
}

std::vector<int> CMiniMenu::StrIds() const {
    const CMiniMenu* panel = this;
    while (panel->m_pSubMenu)
        panel = panel->m_pSubMenu;
    return panel->m_items;
}
