// The on-screen keyboard and the edit box every text field of the menus uses: a QWERTY keyboard of 41
// keys over the whole screen, at most 12 typed characters, with the confirmed text left for the menu.
// Used by the hero's name entry (career/) and every later screen that asks for a text.
#pragma once

#include <string>

class ASprite;
class CFont;
class CGraphics;
class CMenuFactory;

// A menu that takes a text typed by a tool or test in place of the keyboard (menu-script's type).
class ITextEntry {
public:
    virtual ~ITextEntry() = default;
    // Puts the text into the menu's field as a confirmed entry; false when the menu has no field now.
    virtual bool TypeText(const char* text) = 0;
};

// The on-screen keyboard's sprite in the factory's keyboard slot, loaded on first use and kept with the
// factory's other sprites.
ASprite* KeyboardSprite(CMenuFactory* factory);

class CCustomControl {
public:
    static constexpr int kKeys = 41;
    static constexpr int kShiftKey = 39, kDeleteKey = 40, kSpaceKey = 38;
    static constexpr int kTypedMax = 12;
    static constexpr int kTextBytes = 40;
    enum Type { kEditBox = 0 };

    CCustomControl(Type type, int x, int y, int w, int h);
    virtual ~CCustomControl();
    CCustomControl(const CCustomControl&) = delete;
    CCustomControl& operator=(const CCustomControl&) = delete;

    virtual void SetValue(const char*) {}
    virtual const char* GetValue() const { return ""; }

    // Upper case, the typed text cleared.
    void OnEnter();
    // Opens (true) or closes the keyboard; the touch that opens it types no key.
    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    // One frame of the finger in the 480x320 design space: a release on a key types it (digits, letters
    // in the keyboard's case, '.', '_', space; shift turns the case, delete removes the last
    // character), a release on OK confirms the typed text (isupdate_newname, newInputName), on cancel
    // only stores a pending one; a held finger shows its key pressed.
    void HandleTouch(int x, int y, bool down, bool wasDown);
    // The keyboard over the screen with the typed text and the pressed key, its parts frames of the
    // keyboard's sprite (KeyboardSprite), or plain boxes without it.
    void DrawItems(CGraphics* g, CFont* textFont, CFont* keyFont, ASprite* keys);
    // Stores the typed text as the confirmed name when a confirmation is pending.
    void GoNext();
    void GoBack() { GoNext(); }
    // The typed text and the confirmed name emptied.
    void Reset();
    // The keyboard's confirmed entry emptied and no longer waiting (a password's copy goes with it).
    static void ForgetConfirmed();
    const char* Typed() const { return m_typed; }
    // The most characters the keyboard types into this control (kTypedMax unless set; 1 to
    // kTextBytes - 1).
    void SetTypedMax(int n) { m_typedMax = n < 1 ? 1 : n > kTextBytes - 1 ? kTextBytes - 1 : n; }

    // The key (0-40) whose area holds the design point strictly inside; -1 none.
    static int KeyAt(int x, int y);
    // The character key k types (upper case for letters when upper); 0 for shift, delete or no key.
    static char KeyChar(int k, bool upper);
    // The key that types c in either case; -1 for a character the keyboard does not have.
    static int KeyOf(char c);
    // The middle of key k's area (or of the OK button for kOkButton) in the design space; false for
    // no such key.
    static constexpr int kOkButton = 41;
    static bool KeyCentre(int k, int& x, int& y);
    // Whether the design point lies on the keyboard's cancel button.
    static bool InCancelButton(int x, int y);
    // The hit-test of the smaller rename keyboard, which no screen shows: for a point relative to that
    // keyboard, kind 0 with key (x - 125) / 28 + (y - 60) / 26 * 10 over the keys (x 129-406, y 64-161),
    // else 2 (x 346-404, y 168-186), 3 (x 111-339, y 194-213), 4 (x 346-404, y 194-213), 5 (x 76-124,
    // y 116-134), 6 (x 73-124, y 168-186), else 9; bounds inclusive; key is left alone but for kind 0.
    // Always 0.
    static int UpdateTouchRenKeyboard(int x, int y, int& kind, int& key);

    // A control is active: the keyboard is up.
    static bool s_bIsEditMode;
    // A confirmed entry is waiting in newInputName.
    static bool isupdate_newname;
    static char newInputName[kTextBytes];
    // 1 lower case, 2 upper case.
    static int KeyboardType;
    // The key drawn pressed this frame, -1 none.
    static int m_pressButton;
    // Set when a control is (de)activated: the next touch frame only clears it.
    static bool isinLogin;

protected:
    // The most characters the keyboard types for this control (SetTypedMax's, kTypedMax unless set).
    virtual int TypedLimit() const { return m_typedMax; }

    char m_typed[kTextBytes] = {};
    int m_typedMax = kTypedMax;
    bool m_active = false;
    Type m_type;
    int m_x, m_y, m_w, m_h;
};

class CCustomEditBox : public CCustomControl {
public:
    static constexpr int kValueMax = 256;
    CCustomEditBox(int x, int y, int w, int h);

    void SetValue(const char* text) override;
    const char* GetValue() const override { return m_value; }
    void SetTextLengthMax(int n) { m_maxLength = n < 0 ? 0 : n > kValueMax ? kValueMax : n; }
    void SetPassword(bool on) { m_password = on; }
    // The value as shown: one '*' a character for a password box, cut at the maximum length.
    const char* GetText();

protected:
    // The box's maximum length, so a short name's keyboard stops at its last letter.
    int TypedLimit() const override { return m_maxLength < m_typedMax ? m_maxLength : m_typedMax; }

private:
    char m_value[kValueMax + 1] = {};
    char m_display[kValueMax + 2] = {};
    bool m_password = false;
    int m_maxLength = kValueMax;
};
