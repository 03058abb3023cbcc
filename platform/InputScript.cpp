// Parsing of input scripts and their delivery as SDL events: touches as mouse events in window
// pixels, keys as key events, gamepad lines through a virtual gamepad.
#include "platform/InputScript.h"

#include "core/TextFile.h"
#include "core/TextNumber.h"
#include "platform/FrameMapping.h"
#include "platform/Screen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>

namespace {

// Turns the text of an input script into a list of inputs sorted by frame, then plays that list
// into SDL as the main loop advances. parse() fills the list and load() wraps it for files; feed()
// walks it with a cursor that moves only forward, so an input goes out once. Touches and keys
// become pushed SDL events, while gamepad lines change the state of a virtual joystick and have no
// effect while none is plugged in. That joystick must be pulled out before SDL's controllers stop,
// which the destructor and release() both do through unplugPad().
const char* const kExpected =
    ": expected FRAME press|move|release X Y (FRAME from 1, X 0-1023, Y 0-599), FRAME keydown|keyup KEY, "
    "FRAME pad BUTTON down|up, FRAME pad unplug|plug or FRAME axis AXIS VALUE (-32768 to 32767)";

// The modifier a modifier key holds, else 0.
unsigned ModifierOf(SDL_Keycode key) {
    // Left and right keys give separate bits, so releasing one Shift while the other is held
    // leaves the other's bit set in m_mods.
    switch (key) {
    case SDLK_LSHIFT: return KMOD_LSHIFT;
    case SDLK_RSHIFT: return KMOD_RSHIFT;
    case SDLK_LCTRL: return KMOD_LCTRL;
    case SDLK_RCTRL: return KMOD_RCTRL;
    case SDLK_LALT: return KMOD_LALT;
    case SDLK_RALT: return KMOD_RALT;
    default: return 0;
    }
}

} // namespace

// Does nothing after release(), because unplugPad() returns at once when m_pad is null.
InputScript::~InputScript() { unplugPad(); }

// Collects into locals and replaces the members only once the whole text has been accepted, so a
// rejected script leaves the earlier one as it was. The first bad line ends the parsing.
bool InputScript::parse(const std::string& text, std::string* error) {
    std::vector<ScriptedTouch> touches;
    bool usesPad = false;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // what a text editor shows.
        ++number;
        // Files with Windows line ends leave a '\r' here. The >> reads would skip it as white
        // space, but a key name is taken with getline and would keep it, so "J\r" would not be
        // found.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string frame, kind, x, y, extra;
        words >> frame;
        if (frame.empty() || frame[0] == '#')
            continue;
        words >> kind;
        ScriptedTouch touch{};
        // A bad frame number does not stop the line at once: ok carries the failure through the
        // branches, and the one test after them reports it.
        bool ok = ParseWholeNumber(frame, 1, INT_MAX, &touch.frame);
        if (kind == "keydown" || kind == "keyup") {
            // The key's name is the rest of the line: SDL's names may hold spaces.
            std::string name;
            std::getline(words >> std::ws, name);
            touch.kind = kind == "keydown" ? ScriptedTouch::KeyDown : ScriptedTouch::KeyUp;
            touch.x = name.empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(name.c_str());
            ok = ok && touch.x != SDLK_UNKNOWN;
        } else if (kind == "pad") {
            words >> x >> y >> extra;
            usesPad = true;
            // Plug and unplug take no further word, and an empty y implies an empty extra.
            if (x == "unplug" || x == "plug") {
                touch.kind = x == "plug" ? ScriptedTouch::Plug : ScriptedTouch::Unplug;
                ok = ok && y.empty();
            } else {
                touch.x = SDL_GameControllerGetButtonFromString(x.c_str());
                // Any word but "down" gives PadUp for the moment; the test on the next line
                // rejects what is neither "down" nor "up".
                touch.kind = y == "down" ? ScriptedTouch::PadDown : ScriptedTouch::PadUp;
                ok = ok && touch.x != SDL_CONTROLLER_BUTTON_INVALID && (y == "down" || y == "up") && extra.empty();
            }
        } else if (kind == "axis") {
            words >> x >> y >> extra;
            usesPad = true;
            touch.kind = ScriptedTouch::Axis;
            touch.x = SDL_GameControllerGetAxisFromString(x.c_str());
            ok = ok && touch.x != SDL_CONTROLLER_AXIS_INVALID && ParseWholeNumber(y, -32768, 32767, &touch.y) &&
                 extra.empty();
        } else {
            words >> x >> y >> extra;
            ok = ok && ParseWholeNumber(x, 0, FrameMapping::kFrameWidth - 1, &touch.x) &&
                 ParseWholeNumber(y, 0, FrameMapping::kFrameHeight - 1, &touch.y) && extra.empty();
            if (kind == "press")
                touch.kind = ScriptedTouch::Press;
            else if (kind == "move")
                touch.kind = ScriptedTouch::Move;
            else if (kind == "release")
                touch.kind = ScriptedTouch::Release;
            else
                ok = false;
        }
        if (!ok) {
            *error = "line " + std::to_string(number) + kExpected;
            return false;
        }
        touches.push_back(touch);
    }
    // The sort must be stable: a press and a release written for the same frame have to be
    // delivered in the order of their lines.
    std::stable_sort(touches.begin(), touches.end(),
                     [](const ScriptedTouch& a, const ScriptedTouch& b) { return a.frame < b.frame; });
    m_touches = std::move(touches);
    m_next = 0;
    m_usesPad = usesPad;
    return true;
}

bool InputScript::load(const std::string& path, std::string* error) {
    std::string text;
    if (!ReadTextFile(path, kMaxBytes, &text, error))
        return false;
    if (!parse(text, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

void InputScript::plugPad() {
    if (m_pad)
        return;
    // The script's pad plays while the off-screen window has no keyboard focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The joystick gets as many axes and buttons as SDL's game controller enums have, because
    // feed() passes those enum values straight on as joystick axis and button indexes.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0 || !(m_pad = SDL_JoystickOpen(index))) {
        std::fprintf(stderr, "eleven: the input script's gamepad cannot be plugged in: %s\n", SDL_GetError());
        return;
    }
    // The instance id is kept, not the device index, since indexes shift when other joysticks come
    // and go.
    m_padId = SDL_JoystickInstanceID(m_pad);
}

void InputScript::unplugPad() {
    if (!m_pad)
        return;
    SDL_JoystickClose(m_pad);
    m_pad = nullptr;
    // Detaching wants a device index, so the current one is looked up from the instance id.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == m_padId) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    m_padId = -1;
}

void InputScript::feed(int frame) {
    // Plugs the pad in before the first input is delivered, so that a pad line at frame 1 already
    // finds it. Once the cursor has moved, only a plug line brings the pad back.
    if (m_usesPad && frame <= 1 && m_next == 0)
        plugPad();
    // Without a window the frame's own size stands in for the window's, and the events carry
    // window id 0.
    int winW = FrameMapping::kFrameWidth, winH = FrameMapping::kFrameHeight;
    if (Screen::instance().window())
        SDL_GetWindowSize(Screen::instance().window(), &winW, &winH);
    const FrameRect r = FrameMapping::Fit(winW, winH);
    const Uint32 window = Screen::instance().window() ? SDL_GetWindowID(Screen::instance().window()) : 0;
    // Takes what is due at or before this frame, so inputs are caught up if a frame number was
    // skipped. The continue statements in the switch still advance m_next; only touches break out
    // of it to the code below.
    for (; m_next < m_touches.size() && m_touches[m_next].frame <= frame; ++m_next) {
        const ScriptedTouch& touch = m_touches[m_next];
        SDL_Event event{};
        switch (touch.kind) {
        case ScriptedTouch::KeyDown:
        case ScriptedTouch::KeyUp: {
            const bool down = touch.kind == ScriptedTouch::KeyDown;
            const SDL_Keycode key = touch.x;
            // Updated before the event is filled in, so a Left Shift keydown already carries its
            // own bit and its keyup no longer does. A J pressed in between carries KMOD_LSHIFT.
            if (const unsigned mod = ModifierOf(key))
                m_mods = down ? m_mods | mod : m_mods & ~mod;
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.windowID = window;
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
            event.key.keysym.mod = static_cast<Uint16>(m_mods);
            SDL_PushEvent(&event);
            continue;
        }
        case ScriptedTouch::PadDown:
        case ScriptedTouch::PadUp:
            if (m_pad)
                SDL_JoystickSetVirtualButton(m_pad, touch.x, touch.kind == ScriptedTouch::PadDown);
            continue;
        case ScriptedTouch::Axis:
            if (m_pad)
                SDL_JoystickSetVirtualAxis(m_pad, touch.x, static_cast<Sint16>(touch.y));
            continue;
        case ScriptedTouch::Plug:
            plugPad();
            continue;
        case ScriptedTouch::Unplug:
            unplugPad();
            continue;
        default:
            break;
        }
        // The window pixel whose mapping back into the frame gives the scripted point.
        const int wx = r.x + static_cast<int>((2LL * touch.x + 1) * r.w / (2 * FrameMapping::kFrameWidth));
        const int wy = r.y + static_cast<int>((2LL * touch.y + 1) * r.h / (2 * FrameMapping::kFrameHeight));
        if (touch.kind == ScriptedTouch::Move) {
            event.type = SDL_MOUSEMOTION;
            event.motion.windowID = window;
            event.motion.which = 0;
            // A motion event names the buttons held during it, so a scripted move reads as a drag
            // with the left button.
            event.motion.state = SDL_BUTTON_LMASK;
            event.motion.x = wx;
            event.motion.y = wy;
        } else {
            event.type = touch.kind == ScriptedTouch::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = window;
            event.button.which = 0;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = touch.kind == ScriptedTouch::Press ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = wx;
            event.button.y = wy;
        }
        SDL_PushEvent(&event);
    }
}
