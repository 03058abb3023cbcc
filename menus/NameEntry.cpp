// The name rules (characters, length, case) and the keyboard handling shared by the screens that take
// a typed name: the box made on entry, opened by focus 1, its typed text taken on OK or dropped.
#include "menus/NameEntry.h"

#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"

#include <cstdio>
#include <cstring>

namespace NameRules {

namespace {

// Checks and capitalises typed names, and runs the edit box and keyboard of the screens that take
// one. EnterBox makes the box, which lives until OnExit, and RefreshName copies its text into
// m_name, cut and with the case rule applied. Typed text and its confirmation arrive in
// CCustomControl's static members newInputName and isupdate_newname, which GoNext takes and
// clears. While s_bIsEditMode is set, Next and Back act on the keyboard; otherwise they lead to
// Confirm and Leave.
bool Allowed(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == ' ';
}

} // namespace

bool IsValidName(const char* text) {
    if (!text)
        return false;
    const size_t n = std::strlen(text);
    // An empty text fails here, 12 characters pass and 13 fail.
    if (n < 1 || n > static_cast<size_t>(kNameMax))
        return false;
    for (size_t i = 0; i < n; ++i)
        if (!Allowed(text[i]))
            return false;
    return true;
}

bool IsValidShortName(const char* text) {
    // The length is checked before the loop, so the loop reads exactly three existing characters.
    if (!text || std::strlen(text) != static_cast<size_t>(kShortNameLength))
        return false;
    for (int i = 0; i < kShortNameLength; ++i)
        if (text[i] < 'A' || text[i] > 'Z')
            return false;
    return true;
}

char* UppercaseWordInitial(char* text) {
    for (size_t i = 0; text && text[i]; ++i) {
        // A letter counts as initial by the character before it, so "j.r. smith" becomes "J.R.
        // Smith"; digits and capitals are left alone.
        const bool initial = i == 0 || text[i - 1] == ' ' || text[i - 1] == '.';
        if (initial && text[i] >= 'a' && text[i] <= 'z')
            text[i] = static_cast<char>(text[i] - 32);
    }
    return text;
}

char* UppercaseAll(char* text) {
    for (size_t i = 0; text && text[i]; ++i)
        if (text[i] >= 'a' && text[i] <= 'z')
            text[i] = static_cast<char>(text[i] - 32);
    return text;
}

} // namespace NameRules

CNameEntryMenu::~CNameEntryMenu() = default;

void CNameEntryMenu::EnterBox(int x, int y, int w, int h, int maxLength) {
    m_nMaxLength = maxLength;
    m_pEditBox = std::make_unique<CCustomEditBox>(x, y, w, h);
    m_pEditBox->OnEnter();
    m_pEditBox->SetTextLengthMax(maxLength);
    // A pending name is used once: clearing the flag lets a later entry start from m_name again.
    if (CCustomControl::isupdate_newname) {
        m_pEditBox->SetValue(CCustomControl::newInputName);
        CCustomControl::isupdate_newname = false;
    } else {
        m_pEditBox->SetValue(m_name);
    }
    RefreshName();
}

void CNameEntryMenu::OnExit() {
    if (m_pEditBox && m_pEditBox->IsActive())
        m_pEditBox->SetActive(false);
    m_pEditBox.reset();
    // The flag is static and outlives this box; left set, it would make the next name screen treat
    // Next and Back as keyboard presses.
    CCustomControl::s_bIsEditMode = false;
}

void CNameEntryMenu::UpdateTouchpad() {
    if (KeyboardShown()) {
        int x = 0, y = 0;
        bool down = false, wasDown = false;
        // A finger that was down and is now up has just been lifted; both outcomes below wait for
        // that moment.
        GetMenuPointer(x, y, down, wasDown);
        m_pEditBox->HandleTouch(x, y, down, wasDown);
        // OK on the keyboard closes it with the typed name, cancel with the typing dropped.
        if (!down && wasDown && CCustomControl::isupdate_newname)
            GoNext();
        else if (!down && wasDown && CCustomControl::InCancelButton(x, y))
            GoBack();
        // Returning here keeps the base menu from handling the same finger on items under the
        // keyboard.
        return;
    }
    CMenu::UpdateTouchpad();
}

void CNameEntryMenu::OnItemMoveDown() {
    if (CCustomControl::s_bIsEditMode || !m_pEditBox)
        return;
    CMenu::OnItemMoveDown();
    // The base has already run, so this tests the focus it left behind.
    if (m_nFocus == 1) {
        m_pEditBox->SetActive(true);
        return;
    }
    m_pEditBox->SetValue(StartText().c_str());
    m_pEditBox->SetActive(false);
    RefreshName();
}

void CNameEntryMenu::TakeTyped(const char* text) {
    m_pEditBox->SetValue(text);
    m_pEditBox->SetActive(false);
    m_nFocus = -1;
    RefreshName();
}

bool CNameEntryMenu::TypeText(const char* text) {
    if (!m_pEditBox || !text)
        return false;
    TakeTyped(text);
    return true;
}

void CNameEntryMenu::RefreshName() {
    if (!m_pEditBox)
        return;
    std::snprintf(m_name, sizeof m_name, "%s", m_pEditBox->GetText());
    // The cut text goes back into the box so both hold the same characters: with a maximum of 12,
    // a 15-character text loses its last three. The case rule runs afterwards on m_name alone.
    if (std::strlen(m_name) > static_cast<size_t>(m_nMaxLength)) {
        m_name[m_nMaxLength] = '\0';
        m_pEditBox->SetValue(m_name);
    }
    ApplyCase(m_name);
}

void CNameEntryMenu::GoNext() {
    if (!m_pEditBox)
        return;
    if (CCustomControl::s_bIsEditMode) {
        // Only a confirmed entry closes the keyboard; Next without one does nothing.
        if (!CCustomControl::isupdate_newname)
            return;
        TakeTyped(CCustomControl::newInputName);
        CCustomControl::isupdate_newname = false;
        m_pEditBox->Reset();
        m_nPressedCommand = kCommandNone;
        return;
    }
    m_pEditBox->SetActive(false);
    // The refresh comes before Confirm, so the name checked and stored there is already cut and
    // capitalised.
    RefreshName();
    Confirm();
}

void CNameEntryMenu::GoBack() {
    if (!m_pEditBox)
        return;
    if (CCustomControl::s_bIsEditMode) {
        // RefreshName is not called on this path, so m_name keeps what it held before the typing.
        m_pEditBox->SetActive(false);
        m_pEditBox->Reset();
        m_nFocus = -1;
        m_nPressedCommand = kCommandNone;
        return;
    }
    m_pEditBox->SetActive(false);
    Leave();
}

bool CNameEntryMenu::DrawKeyboard(CGraphics* g) {
    if (!g || !m_pEditBox || !CCustomControl::s_bIsEditMode)
        return false;
    m_pEditBox->DrawItems(g, m_pFonts[2], m_pFonts[1], KeyboardSprite(m_pFactory));
    return true;
}

void CNameEntryMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += std::string("name=") + m_name + "\nkeyboard=" + (CCustomControl::s_bIsEditMode ? "1" : "0") + "\n";
}

void CNameRulesPopupMenu::OnEnter() {
    CMenu::OnEnter();
    m_nFocus = -1;
    m_nItemCount = 1;
    m_nTouchList = 0;
    m_bShowBack = m_bBackShown;
    m_bShowNext = false;
}

void CNameRulesPopupMenu::GoNext() { m_pFactory->ChangeMenu(m_nEntryMenu, 0); }

void CNameRulesPopupMenu::DrawOkButton(CGraphics* g, int x, int y, int labelX, int labelY, int idleColour) {
    // Bit 2 of the touch mask selects both the lit frame and the label colour.
    const bool pressed = (m_nTouchedMask & (1u << 2)) != 0;
    g->m_color = 0xFFFFFFFFu;
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01))
        ui->PaintFrame(g, pressed ? 9 : 8, x, y, 0, 0, 0);
    if (CFont* big = m_pFonts[2]) {
        big->SetFontColor(pressed ? 4 : idleColour);
        big->DrawString(g, 238, labelX, labelY, CGraphics::kHCenter | CGraphics::kVCenter);
    }
}
