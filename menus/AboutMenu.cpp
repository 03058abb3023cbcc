// The about screen (menu 33): the credits roll's entries, its drift, drag and wrap, and its drawing
// as centred text pages inside the credits window.
#include "menus/AboutMenu.h"

#include "core/StringInGame.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Scrolls a list of credit texts through a window and goes to the title menu on next. The position
// is a pair: the entry at the top and a pixel offset into it. UpdateTouchpad changes the offset by
// drift or drag, and Advance turns it into whole entries, using the height of the top entry that
// DrawItems last measured. OnEnter supplies a provisional height for the time before the first
// draw.
constexpr int kTitleMenu = 0;
constexpr int kNewsMenu = 110;

// The version line of the glyph-code table: the loader patches the version's digits as single bytes
// into text 261 (at bytes 2, 4 and 6), so the line is built again from them in glyph codes. The glyph
// list starts with the printable ASCII characters from "!" as glyph 1, a code being glyph + 2.
void WideVersionLine(int16_t out[8]) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(StringInGame::GetText(261));
    // "V" is 0x56 and gives 56. Characters outside the printable range, the space among them, give
    // code 1.
    auto code = [](int c) -> int16_t { return c > 0x20 && c < 0x7F ? static_cast<int16_t>(c - 0x1E) : 1; };
    // Two zero bytes at the start mean an empty text, and each digit then falls back to 0.
    const int digits[3] = {bytes[0] || bytes[1] ? bytes[2] : '0', bytes[0] || bytes[1] ? bytes[4] : '0',
                           bytes[0] || bytes[1] ? bytes[6] : '0'};
    out[0] = code('V');
    out[1] = 1;
    out[2] = code(digits[0]);
    out[3] = code('.');
    out[4] = code(digits[1]);
    out[5] = code('.');
    out[6] = code(digits[2]);
    out[7] = 0;
}

} // namespace

CAboutMenu::CAboutMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowNext = true;
    m_bShowBack = false;
    m_nItemCount = 0;
}

CAboutMenu::Window CAboutMenu::WindowOf(int orientation) {
    return orientation == 0 ? Window{130, 42, 230, 218} : Window{10, 30, 160, 160};
}

int CAboutMenu::CreditText(int entry) {
    if (entry < 0 || entry >= kEntries)
        return -1;
    return entry <= 148 ? 260 + entry : 310 + entry;
}

// Walks back from the last entry over empty texts. In wide texts a zero first byte alone does not
// mean empty, as the second byte may hold the other half of the code. The result is at least 1,
// even if every text is empty.
int CAboutMenu::RollEnd(bool wideTexts) {
    int end = kEntries;
    while (end > 1) {
        const char* text = StringInGame::GetText(CreditText(end - 1));
        if (text && (text[0] || (wideTexts && text[1])))
            break;
        --end;
    }
    return end;
}

// With unit 18, an offset of 40 moves the top line by 2 and leaves 4; -40 moves it back by 2 and
// leaves -4. An offset equal to the unit waits for the next step, and a unit of 0 skips the
// division.
void CAboutMenu::Advance(int& topLine, int& offset, int unit, int end) {
    if (unit > 0 && std::abs(offset) > unit) {
        topLine += offset / unit;
        offset %= unit;
    }
    if (topLine < -kLeadingLines || topLine >= end)
        topLine = -kLeadingLines;
}

void CAboutMenu::OnEnter() {
    CMenu::OnEnter();
    m_bShowNext = true;
    m_bShowBack = false;
    m_nFocus = -1;
    m_bDragging = false;
    // Returning from menu 110 keeps the roll where it was. Otherwise it starts on blank entries: a
    // window height of 218 gives -(12) - 1 = -13.
    if (m_pFactory->m_previousMenu != kNewsMenu) {
        m_nOffset = 0;
        m_nTopLine = -(WindowOf(GetOrientation()).height / 18) - 1;
    }
    m_nUnit = kStartUnit;
    m_nEnd = RollEnd(m_pHost->GetLanguageIndex() == 6);
}

void CAboutMenu::GoNext() { m_pFactory->ChangeMenu(kTitleMenu, 0); }

void CAboutMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    int lx = 0, ly = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(lx, ly, down, wasDown);
    if (!m_bDragging) {
        if (down && !wasDown) {
            m_nLastX = lx;
            m_nLastY = ly;
            m_bDragging = true;
        }
        ++m_nOffset;
    } else if (down) {
        if (lx != m_nLastX || ly != m_nLastY) {
            // Dragging upward advances the roll, downward takes it back.
            m_nOffset += m_nLastY - ly;
            m_nLastX = lx;
            m_nLastY = ly;
        }
    } else {
        m_bDragging = false;
    }
    Advance(m_nTopLine, m_nOffset, m_nUnit, m_nEnd);
}

void CAboutMenu::DrawItems(CGraphics* g) {
    CFont* font = m_pFonts[1];
    if (!font)
        return;
    const Window w = WindowOf(GetOrientation());
    const int wx = SX(w.x), wy = SY(w.y), ww = SX(w.width), wh = SY(w.height);
    const int centre = wx + ww / 2;
    const int step = font->GetLineHeight() + font->GetLineSpacing() + 5;
    const int bottom = 2 * (wy + wh);
    g->SetClip(SX(60), SY(73), SX(380), SY(189));
    font->SetFontColor(0);
    int y = wy - m_nOffset;
    for (int entry = m_nTopLine; entry < m_nEnd && y <= bottom; ++entry) {
        int height = step;
        if (entry >= 0) {
            const char* text = StringInGame::GetText(CreditText(entry));
            // Declared outside the if below because text may point into it until DrawPage has run.
            int16_t version[8];
            if (CreditText(entry) == 261 && m_pHost->GetLanguageIndex() == 6) {
                WideVersionLine(version);
                text = reinterpret_cast<const char*>(version);
            }
            const int lines = font->InitPage(text, ww + SX(50));
            font->DrawPage(g, text, centre, y, 1 | 16, 0);
            // A page of three lines takes three steps, or four with a trailing gap. A page without
            // lines still takes one.
            height = (lines > 0 ? lines : 1) * step + (HasTrailingGap(entry) ? step : 0);
        }
        // Advance compares the offset with this height, so a page of several lines scrolls out
        // completely before the next entry takes its place.
        if (entry == m_nTopLine)
            m_nUnit = height;
        y += height;
    }
    g->ResetClip();
}
