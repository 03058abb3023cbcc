// The news reader: entry at the strip's headline, stepping and dragging, and the drawing of one item
// with its running text when it is too long for the panel.
#include "menus/NewsMenu.h"

#include "core/StringInGame.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "online/RSSRecords.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdio>

namespace {

// Shows one news item at a time and moves its text by dragging or by itself. Update rereads the
// count from the host and brings m_nCurrent back into range, so stepping and drawing start from a
// usable index. Dragging changes m_nScroll, which ClampScroll bounds with the text end that
// DrawItems last recorded. A long description has a second offset, s_nScrollY, which is static and
// moves on with the drawing, not with the finger.
constexpr unsigned kNewsPanelColour = 0xff533d85u;

} // namespace

int CRSSFeedMenu::s_nScrollY = 0;

CRSSFeedMenu::CRSSFeedMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowNext = false;
    m_bShowBack = true;
    m_nItemCount = 0;
}

int CRSSFeedMenu::Step(int current, int delta, int count) {
    if (count <= 0)
        return 0;
    // In C++ the remainder of a negative number is not positive, so count is added before the
    // second remainder: from item 0 of 5, a step of -1 gives -1, then 4.
    return ((current + delta) % count + count) % count;
}

// With a text end of 500 the offset stays between -300 and 0. With an end of 150 the lower bound
// would be 50, and the outer min turns that into 0, so a short text stays put.
int CRSSFeedMenu::ClampScroll(int offset, int textEnd) { return std::min(0, std::max(offset, 200 - textEnd)); }

int CRSSFeedMenu::NextRunning(int scrollY, int lines) {
    ++scrollY;
    // For 12 lines the limit is 151: position 149 moves to 150, and the next step restarts at
    // -120.
    return scrollY >= kLineHeight * lines - 29 ? -120 : scrollY;
}

void CRSSFeedMenu::OnEnter() {
    CMenu::OnEnter();
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS6))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings6", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_SETTINGS6);
    m_nCount = m_pHost->GetNewsCount();
    // After an interruption the return menu recorded earlier is kept, so Back still leads to where
    // the reader was opened.
    if (!m_pHost->IsFromInterrupt())
        m_nReturnMenu = m_pFactory->m_previousMenu;
    m_nScroll = 0;
    m_bDragging = false;
    // A step of 0 just wraps the strip's index into the present count: index 7 with 5 items opens
    // item 2.
    m_nCurrent = m_nCount > 0 ? Step(m_nCurRssFeed, 0, m_nCount) : 0;
}

void CRSSFeedMenu::OnExit() { m_pFactory->ReleaseMenuSprite(MENU_SPRITE_SETTINGS6); }

void CRSSFeedMenu::Update() {
    m_nCount = m_pHost->GetNewsCount();
    // This also covers an empty feed, where the index settles at 0.
    if (m_nCurrent >= m_nCount)
        m_nCurrent = 0;
    CMenu::Update();
}

void CRSSFeedMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    int lx = 0, ly = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(lx, ly, down, wasDown);
    const bool inText = lx >= 70 && lx <= 409 && ly >= 60 && ly <= 274;
    // The first touch only records its position, because m_bDragging is still false; after that, a
    // move from 200 to 190 adds -10 to the offset.
    if (down && wasDown && m_bDragging && inText && ly != m_nLastY)
        m_nScroll = ClampScroll(m_nScroll + (ly - m_nLastY), m_nTextEnd);
    m_bDragging = down;
    // The position is recorded outside the text area too, so a finger sliding back in does not
    // make the text jump.
    m_nLastY = ly;
}

void CRSSFeedMenu::OnItemMoveLeft() {
    m_nCurrent = Step(m_nCurrent, -1, m_nCount);
    m_nScroll = 0;
}

void CRSSFeedMenu::OnItemMoveRight() {
    m_nCurrent = Step(m_nCurrent, 1, m_nCount);
    m_nScroll = 0;
}

void CRSSFeedMenu::GoBack() { m_pFactory->ChangeMenu(m_nReturnMenu, 0); }

void CRSSFeedMenu::DrawItems(CGraphics* g) {
    g->m_color = kNewsPanelColour;
    g->FillRect(SX(30), SY(40), SX(425), SY(245));
    CFont* font = m_pFonts[1];
    // An empty feed and a null item from the host take the same path to the no-news text.
    const zq_item* item = m_nCount > 0 ? m_pHost->GetNewsItem(m_nCurrent) : nullptr;
    if (!font)
        return;
    g->m_color = 0xFFFFFFFFu;
    if (!item) {
        font->SetFontColor(0);
        if (const char* text = StringInGame::GetText(kNoNewsText)) {
            font->InitPage(text, SX(325));
            font->DrawPage(g, text, MenuWidth() / 2, SY(150), CGraphics::kHCenter, 0);
        }
        m_nTextEnd = SY(80);
        return;
    }
    font->SetFontColor(0);
    if (!item->pubDate.empty()) {
        font->InitPage(item->pubDate.c_str(), SX(325));
        font->DrawPage(g, item->pubDate.c_str(), SX(420), SY(50), CGraphics::kRight, 0);
    }
    int y = static_cast<int>(static_cast<float>(m_nScroll + 80) * SCALE_LEVEL_BG_Y);
    if (!item->title.empty()) {
        font->SetFontColor(5);
        font->InitPage(item->title.c_str(), SX(370));
        font->DrawPage(g, item->title.c_str(), SX(50), y, 0, 0);
        font->SetFontColor(0);
    }
    if (!item->description.empty()) {
        const char* text = item->description.c_str();
        const int lines = font->InitPage(text, SX(325));
        const int top = y + SY(20);
        if (lines < kRunningLines) {
            font->DrawPage(g, text, SX(80), top, 0, 0);
        } else {
            g->SetClip(SX(60), SY(100), SX(380), SY(140));
            // A negative position pushes the text down, so it starts low and rises by one unit
            // with each draw.
            font->DrawPage(g, text, SX(80), top - SY(s_nScrollY), 0, 0);
            s_nScrollY = NextRunning(s_nScrollY, lines);
            // The clip must be lifted here, or the arrows and the position counter below would be
            // cut by the text window.
            g->ResetClip();
        }
        y = top + SY(kLineHeight * lines);
    }
    m_nTextEnd = y;
    char position[24];
    std::snprintf(position, sizeof(position), "%d/%d", m_nCurrent + 1, m_nCount);
    if (m_nCount > 1) {
        if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
            g->m_color = 0xFFFFFFFFu;
            bg->PaintAndUpdateCurrentAnimation(g, 2, MenuWidth() / 2 - SX(50), SY(260), 0, 0, 0);
            bg->PaintAndUpdateCurrentAnimation(g, 3, MenuWidth() / 2 + SX(50), SY(260), 0, 0, 0);
        }
    }
    font->DrawString(g, position, MenuWidth() / 2, SY(265), CGraphics::kHCenter | CGraphics::kVCenter);
}

void CRSSFeedMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "item=" + std::to_string(m_nCount > 0 ? m_nCurrent + 1 : 0) + "/" + std::to_string(m_nCount) + "\n";
    out += "return=" + std::to_string(m_nReturnMenu) + "\n";
    out += "scroll=" + std::to_string(m_nScroll) + "\n";
}

void RegisterNewsMenu() { MenuMakers::Set(CRSSFeedMenu::kId, MakeMenu<CRSSFeedMenu>); }
