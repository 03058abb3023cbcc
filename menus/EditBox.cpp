// The on-screen keyboard and edit box: the key table, typing on release, the confirmed name and the
// keyboard's drawing over the whole screen.
#include "menus/EditBox.h"

#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuUnits.h"

#include <cstring>

// Runs an on-screen keyboard that collects a name and hands it over when confirmed. HandleTouch
// finds the key under a touch, edits m_typed on release, and on OK raises isupdate_newname so that
// GoNext copies the text to newInputName. Hit testing and drawing share KeyArea, so a key is
// touched where it is painted. The edit-mode flag, shift state, pressed key and confirmed name are
// static and therefore common to all controls. DrawItems clears the pressed key after painting, so
// HandleTouch has to report a held key again for each frame. CCustomEditBox adds a stored value
// with a masked display form.
bool CCustomControl::s_bIsEditMode = false;
bool CCustomControl::isupdate_newname = false;
char CCustomControl::newInputName[CCustomControl::kTextBytes] = {};
// 2 types capitals and 1 small letters; the shift key switches between the two.
int CCustomControl::KeyboardType = 2;
// The key to paint as pressed in the next drawing, or -1 for none.
int CCustomControl::m_pressButton = -1;
bool CCustomControl::isinLogin = false;

namespace {

// Indexed by key number in the same order as kKeyCorner, so the two tables must change together.
// The space is the last entry; shift and delete have corners but no character.
constexpr char kChars[] = "1234567890qwertyuiopasdfghjklzxcvbnm._ ";
// Each key's corner in a frame of doubled design units.
constexpr int kKeyCorner[CCustomControl::kKeys][2] = {
    {30, 30},   {106, 30},  {182, 30},  {258, 30},  {334, 30},  {410, 30},  {486, 30},  {562, 30},  {638, 30},
    {714, 30},  {30, 98},   {106, 98},  {182, 98},  {258, 98},  {334, 98},  {410, 98},  {486, 98},  {562, 98},
    {638, 98},  {714, 98},  {69, 165},  {145, 165}, {221, 165}, {297, 165}, {373, 165}, {449, 165}, {525, 165},
    {601, 165}, {677, 165}, {145, 231}, {221, 231}, {297, 231}, {373, 231}, {449, 231}, {525, 231}, {601, 231},
    {598, 308}, {145, 308}, {233, 302}, {29, 230},  {684, 230}};

struct Area {
    int x, y, w, h;
};

// Halves the table's corner and adds the keyboard's origin: key 0 lands at 35 + 15 = 50, 87 + 15 =
// 102, and key 1 at x 35 + 53 = 88, three units after key 0 ends.
Area KeyArea(int k) {
    const int x = 35 + kKeyCorner[k][0] / 2, y = 87 + kKeyCorner[k][1] / 2;
    if (k == CCustomControl::kSpaceKey)
        return {x, y, 170, 32};
    if (k == CCustomControl::kShiftKey || k == CCustomControl::kDeleteKey)
        return {x, y, 53, 32};
    return {x, y, 35, 30};
}

// The edges do not count as inside, so key 0 answers to x 51 to 84; InButton, used for OK and
// Cancel, does include its edges.
bool Inside(const Area& a, int x, int y) { return x > a.x && x < a.x + a.w && y > a.y && y < a.y + a.h; }

constexpr Area kOkArea{401, 291, 78, 28};
constexpr Area kCancelArea{3, 291, 76, 28};

bool InButton(const Area& a, int x, int y) { return x >= a.x && x <= a.x + a.w && y >= a.y && y <= a.y + a.h; }

constexpr unsigned kKeyboardShade = 0xE0101828u;
constexpr unsigned kKeyFill = 0xFF2A3A5Cu;
constexpr unsigned kKeyPressed = 0xFFE0B040u;
constexpr unsigned kFieldFill = 0xFF0C1426u;
// The frames of the keyboard's sprite ("menu_2011\input_name"); each key's pressed look is the next.
constexpr int kTrayFrame = 0, kKeyFrame = 1, kWideKeyFrame = 3, kSpaceFrame = 5, kFieldFrame = 7, kButtonFrame = 8;

} // namespace

// Sorts a touch into zones by kind, with 9 for a touch outside them all. The key is written only
// for kind 0 and otherwise keeps the caller's value. A touch at 200, 100 gives column 75 / 28 = 2
// and row 40 / 26 = 1, so key 12.
int CCustomControl::UpdateTouchRenKeyboard(int x, int y, int& kind, int& key) {
    auto in = [x, y](int x0, int x1, int y0, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
    if (in(129, 406, 64, 161)) {
        kind = 0;
        key = (x - 125) / 28 + (y - 60) / 26 * 10;
    } else if (in(346, 404, 168, 186)) {
        kind = 2;
    } else if (in(111, 339, 194, 213)) {
        kind = 3;
    } else if (in(346, 404, 194, 213)) {
        kind = 4;
    } else if (in(76, 124, 116, 134)) {
        kind = 5;
    } else if (in(73, 124, 168, 186)) {
        kind = 6;
    } else {
        kind = 9;
    }
    return 0;
}

// Creates the sprite on first use and hands it to the factory, which owns it, so later calls get
// the same one. Null without a factory; DrawItems then paints plain boxes.
ASprite* KeyboardSprite(CMenuFactory* factory) {
    if (!factory)
        return nullptr;
    if (!factory->GetMenuSprite(MENU_SPRITE_INPUT_NAME))
        factory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\input_name", SCALE_LEVEL_X, 1, false),
                               MENU_SPRITE_INPUT_NAME);
    return factory->GetMenuSprite(MENU_SPRITE_INPUT_NAME);
}

CCustomControl::CCustomControl(Type type, int x, int y, int w, int h) : m_type(type), m_x(x), m_y(y), m_w(w), m_h(h) {}

CCustomControl::~CCustomControl() {
    // A control that goes away with the keyboard up leaves no menu believing it is still up.
    if (m_active)
        s_bIsEditMode = false;
}

// Starts with empty text in capitals. A name confirmed earlier is kept; Reset or ForgetConfirmed
// clears that.
void CCustomControl::OnEnter() {
    KeyboardType = 2;
    std::memset(m_typed, 0, sizeof m_typed);
}

void CCustomControl::SetActive(bool active) {
    // Makes the next HandleTouch call do nothing but clear this flag, whatever touch it carries.
    // It is set when the keyboard is switched off as well as on.
    isinLogin = true;
    m_active = active;
    s_bIsEditMode = active;
}

int CCustomControl::KeyAt(int x, int y) {
    for (int k = 0; k < kKeys; ++k)
        if (Inside(KeyArea(k), x, y))
            return k;
    return -1;
}

// Digits, the dot, the underscore and the space are the same in both cases. Shift, delete and
// numbers out of range give 0.
char CCustomControl::KeyChar(int k, bool upper) {
    if (k < 0 || k > kSpaceKey)
        return 0;
    const char c = kChars[k];
    return upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// The inverse of KeyChar without the case: both 'q' and 'Q' give key 10, so a caller that needs a
// capital has to see to the shift state itself. -1 for a character the keyboard lacks.
int CCustomControl::KeyOf(char c) {
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    for (int k = 0; k <= kSpaceKey; ++k)
        if (kChars[k] == lower)
            return k;
    return -1;
}

bool CCustomControl::KeyCentre(int k, int& x, int& y) {
    // OK is not in the key table, so it is answered before the range check; its centre is 401 + 39
    // = 440, 291 + 14 = 305.
    if (k == kOkButton) {
        x = kOkArea.x + kOkArea.w / 2;
        y = kOkArea.y + kOkArea.h / 2;
        return true;
    }
    if (k < 0 || k >= kKeys)
        return false;
    const Area a = KeyArea(k);
    x = a.x + a.w / 2;
    y = a.y + a.h / 2;
    return true;
}

bool CCustomControl::InCancelButton(int x, int y) { return InButton(kCancelArea, x, y); }

void CCustomControl::HandleTouch(int x, int y, bool down, bool wasDown) {
    if (isinLogin) {
        isinLogin = false;
        return;
    }
    // Typing happens on the call where the finger has just lifted, using the key under that last
    // position, so sliding to another key before lifting types the other one.
    const bool release = !down && wasDown;
    const int key = KeyAt(x, y);
    if (release && key >= 0) {
        const size_t n = std::strlen(m_typed);
        if (key == kShiftKey) {
            KeyboardType = KeyboardType == 2 ? 1 : 2;
        } else if (key == kDeleteKey) {
            if (n > 0)
                m_typed[n - 1] = '\0';
        } else if (n < static_cast<size_t>(TypedLimit())) {
            // Writes the character and a new terminator, so m_typed must hold at least
            // TypedLimit() + 1 bytes. At the limit further characters are dropped, while shift and
            // delete still work.
            m_typed[n] = KeyChar(key, KeyboardType == 2);
            m_typed[n + 1] = '\0';
        }
        return;
    }
    if (release && InButton(kOkArea, x, y)) {
        // The flag must be raised before GoNext, which copies nothing without it. Cancel calls
        // GoNext too and leaves the flag alone, so a previous confirmation should be cleared with
        // ForgetConfirmed before a new edit.
        isupdate_newname = true;
        GoNext();
        return;
    }
    if (release && InButton(kCancelArea, x, y)) {
        GoNext();
        return;
    }
    if (down && key >= 0)
        m_pressButton = key;
}

void CCustomControl::GoNext() {
    if (!isupdate_newname)
        return;
    // strncpy adds no terminator when the text fills the space, hence the explicit one. Confirming
    // an empty text gives an empty name with the flag still raised, which tells it apart from no
    // confirmation.
    std::strncpy(newInputName, m_typed, kTextBytes - 1);
    newInputName[kTextBytes - 1] = '\0';
}

// Clears both texts but not isupdate_newname; ForgetConfirmed clears the flag and the confirmed
// name but keeps what is being typed.
void CCustomControl::Reset() {
    std::memset(m_typed, 0, sizeof m_typed);
    std::memset(newInputName, 0, sizeof newInputName);
}

void CCustomControl::ForgetConfirmed() {
    std::memset(newInputName, 0, sizeof newInputName);
    isupdate_newname = false;
}

void CCustomControl::DrawItems(CGraphics* g, CFont* textFont, CFont* keyFont, ASprite* keys) {
    if (!g)
        return;
    g->m_color = kKeyboardShade;
    g->FillRect(0, 0, SX(480), SY(320));
    // Draws a frame of the keyboard's sprite at the design point; without the sprite, a plain box of the
    // design size in the given fill stands in.
    auto part = [&](int frame, int x, int y, int w, int h, unsigned fill) {
        g->m_color = kWhite;
        if (keys && frame < keys->GetFrameCount()) {
            keys->PaintFrame(g, frame, SX(x), SY(y), 0, 0, 0);
            return;
        }
        g->m_color = fill;
        g->FillRect(SX(x), SY(y), SX(w), SY(h));
        g->m_color = kMenuLineColour;
        g->DrawRect(SX(x), SY(y), SX(w), SY(h));
    };
    part(kTrayFrame, 40, 96, 401, 185, kKeyboardShade);
    // The text field above the keys.
    part(kFieldFrame, 125, 45, 230, 34, kFieldFill);
    for (int k = 0; k < kKeys; ++k) {
        const Area a = KeyArea(k);
        const bool pressed = k == m_pressButton;
        const bool wide = k == kShiftKey || k == kDeleteKey;
        const int frame = k == kSpaceKey ? kSpaceFrame : wide ? kWideKeyFrame : kKeyFrame;
        // The pressed look is one frame further, so a normal key uses 1 or 2, a wide one 3 or 4
        // and the space 5 or 6. The part is drawn one unit inside the touch area on each side.
        part(frame + (pressed ? 1 : 0), a.x + 1, a.y + 1, a.w - 2, a.h - 2, pressed ? kKeyPressed : kKeyFill);
        if (!keyFont)
            continue;
        char label[8] = {};
        // The shift key shows the case it switches to: "abc" while capitals are being typed.
        if (k == kShiftKey)
            std::strcpy(label, KeyboardType == 2 ? "abc" : "ABC");
        else if (k == kDeleteKey)
            std::strcpy(label, "<-");
        else if (k == kSpaceKey)
            std::strcpy(label, "___");
        else
            label[0] = KeyChar(k, KeyboardType == 2);
        // Dark letters on the pale key caps; white on the blue wide keys and the boxes that stand in.
        keyFont->SetFontColor(keys && (!wide || pressed) ? 1 : 0);
        // Set again for each label because a box drawn in place of a sprite frame leaves the line
        // colour behind.
        g->m_color = kWhite;
        keyFont->DrawString(g, label, SX(a.x + a.w / 2), SY(a.y + a.h / 2), CGraphics::kHCenter | CGraphics::kVCenter);
    }
    // Cleared only after all the keys are painted, so a key stays lit just as long as HandleTouch
    // keeps reporting it.
    m_pressButton = -1;
    // Cancel and OK along the bottom.
    const Area buttons[2] = {kCancelArea, kOkArea};
    const char* const labels[2] = {"X", "OK"};
    for (int i = 0; i < 2; ++i) {
        part(kButtonFrame, buttons[i].x, buttons[i].y, buttons[i].w, buttons[i].h, kKeyFill);
        if (keyFont) {
            keyFont->SetFontColor(0);
            g->m_color = kWhite;
            keyFont->DrawString(g, labels[i], SX(buttons[i].x + buttons[i].w / 2), SY(buttons[i].y + buttons[i].h / 2),
                                CGraphics::kHCenter | CGraphics::kVCenter);
        }
    }
    if (textFont && m_typed[0]) {
        textFont->SetFontColor(0);
        g->m_color = kWhite;
        // Drawn last, over the field, starting 10 units in from its left edge at 125 and centred
        // on y 62, the middle of a field that runs from 45 to 79.
        textFont->DrawString(g, m_typed, SX(135), SY(62), CGraphics::kVCenter);
    }
}

CCustomEditBox::CCustomEditBox(int x, int y, int w, int h) : CCustomControl(kEditBox, x, y, w, h) {}

// Null is stored as an empty text, and longer text is cut to kValueMax characters.
void CCustomEditBox::SetValue(const char* text) {
    std::strncpy(m_value, text ? text : "", kValueMax);
    m_value[kValueMax] = '\0';
}

// Builds the text in m_display, so the returned pointer belongs to the control and its contents
// change with the next call. The length is cut to m_maxLength without altering m_value: "abcd"
// with a limit of 3 shows "abc", or "***" for a password.
const char* CCustomEditBox::GetText() {
    const size_t n = std::min(std::strlen(m_value), static_cast<size_t>(m_maxLength));
    if (m_password) {
        std::memset(m_display, '*', n);
    } else {
        std::memcpy(m_display, m_value, n);
    }
    m_display[n] = '\0';
    return m_display;
}
