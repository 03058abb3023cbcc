// The name rules of the screens that take a name from the on-screen keyboard, and the base those
// screens share: the edit box, the keyboard opened and closed, the typed name taken or dropped.
#pragma once

#include "menus/EditBox.h"
#include "menus/Menu.h"

#include <memory>
#include <string>

namespace NameRules {

// The longest player or team name the editor and the created footballer take.
constexpr int kNameMax = 12;
// The length of a team's short name.
constexpr int kShortNameLength = 3;
// Whether text is a name: 1 to 12 characters, each an ASCII letter, a digit, '.' or ' '.
bool IsValidName(const char* text);
// Whether text is a short name: exactly 3 characters, each an upper-case letter A-Z.
bool IsValidShortName(const char* text);
// Capitalises in place the 'a'-'z' that start the text or follow ' ' or '.'; returns text.
char* UppercaseWordInitial(char* text);
// Capitalises every 'a'-'z' in place; returns text.
char* UppercaseAll(char* text);

} // namespace NameRules

// A screen whose name is typed on the keyboard. Focus 1 opens the keyboard; its OK takes the typed
// name into the box, its cancel drops it; Next with the keyboard down confirms the name (Confirm),
// Back leaves (Leave). The shown name is the box's text cut to the screen's maximum with its case
// rule applied.
class CNameEntryMenu : public CMenu, public ITextEntry {
public:
    explicit CNameEntryMenu(CMenuFactory* factory) : CMenu(factory) {}
    ~CNameEntryMenu() override;
    int Load() override { return 1; }
    void OnExit() override;
    // While the keyboard is up the finger goes to its keys only.
    void UpdateTouchpad() override;
    // Not while the keyboard is up: focus 1 opens it with the box's text; any other focus puts the
    // start text back.
    void OnItemMoveDown() override;
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override;
    bool TypeText(const char* text) override;
    void Describe(std::string& out) const override;

    const char* Name() const { return m_name; }
    bool KeyboardShown() const { return m_pEditBox && m_pEditBox->IsActive(); }

    std::unique_ptr<CCustomEditBox> m_pEditBox;
    // The name as shown and as stored.
    char m_name[CCustomEditBox::kValueMax + 1] = {};

protected:
    // Makes the box (design units) for names of at most maxLength; its value becomes a name the
    // keyboard left pending, else the name buffer.
    void EnterBox(int x, int y, int w, int h, int maxLength);
    // The box's text into the name buffer: cut to the maximum (written back), case rule applied.
    void RefreshName();
    // Draws the keyboard over the screen when it is up; false when it is not.
    bool DrawKeyboard(CGraphics* g);

    virtual void ApplyCase(char* name) const { NameRules::UppercaseWordInitial(name); }
    // The text the box starts from again when the focus leaves the keyboard's item.
    virtual std::string StartText() const { return ""; }
    // The keyboard is down and the name refreshed: check it, store it and leave.
    virtual void Confirm() = 0;
    // Back with the keyboard down.
    virtual void Leave() = 0;

    int m_nMaxLength = NameRules::kNameMax;

private:
    // The typed text into the box; the keyboard closes.
    void TakeTyped(const char* text);
};

// The popup a refused name opens over its entry screen: one OK button, which (as OK and back do)
// returns to the entry screen. The screens draw their own panel and text.
class CNameRulesPopupMenu : public CMenu {
public:
    CNameRulesPopupMenu(CMenuFactory* factory, int entryMenu, bool showBack)
        : CMenu(factory), m_nEntryMenu(entryMenu), m_bBackShown(showBack) {}
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemMoveDown() override {}
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override { GoNext(); }

protected:
    // The OK button's frame (lit while touched) at (x, y) and its label centred at (labelX, labelY),
    // in colour 4 while touched, else idleColour.
    void DrawOkButton(CGraphics* g, int x, int y, int labelX, int labelY, int idleColour);

private:
    int m_nEntryMenu;
    bool m_bBackShown;
};
