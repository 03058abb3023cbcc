// SDL events to the game: window states, exit, mouse as touch 0, fingers as touches 1-9, keys and
// gamepads holding the match controls, keys standing in for tilt, shake and coach gestures, the back
// key, the full-screen switch and, in debug builds, the tuning editor.
#include "platform/EventHandler.h"

#include "platform/FrameMapping.h"
#include "platform/MatchControls.h"
#include "platform/Screen.h"

#include <SDL2/SDL.h>

#include <cstdio>

// Each pass moves the tilt from the keys and pads held so far, hands the reading to the sink, then
// drains SDL's queue into listener calls, the held-key list and press counters. Keys that hold a
// control stay in m_heldKeys until their key-up, while m_latched gathers the controls that came on
// during the drain; TakeMatchControls joins the two. Pointer positions go through toFrame before
// the listener sees them. handleEvents does nothing before init or after destroy, since both steer
// m_running.
EventHandler& EventHandler::instance() {
    static EventHandler s_handler;
    return s_handler;
}

void EventHandler::init() {
    m_running = true;
    m_lastTiltMs = SDL_GetTicks();
    ReleaseKeys();
    m_latched = 0;
    // A repeated init leaves pads that are already open alone; destroy clears the flag, so a later
    // init opens them again.
    if (!m_padsStarted) {
        m_padsStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (m_padsStarted)
            m_pads.Open();
        else
            std::fprintf(stderr, "eleven: gamepads cannot be used (%s); the keys still play\n", SDL_GetError());
    }
}

void EventHandler::destroy() {
    m_running = false;
    ReleaseKeys();
    if (m_padsStarted) {
        m_pads.Close();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        m_padsStarted = false;
    }
}

void EventHandler::ReleaseKeys() { m_heldKeyCount = 0; }

unsigned EventHandler::heldControls() const {
    unsigned bits = m_pads.Controls();
    for (int i = 0; i < m_heldKeyCount; ++i)
        bits |= ControlBitOf(m_heldKeys[i].role);
    return bits;
}

// Taking clears the latch, so a second call straight after returns just what is still held.
unsigned EventHandler::TakeMatchControls() {
    const unsigned bits = heldControls() | m_latched;
    m_latched = 0;
    return bits;
}

// Without a window the size stays 1024x600, which maps a point inside the frame onto itself.
void EventHandler::toFrame(float wx, float wy, int* fx, int* fy) const {
    int winW = FrameMapping::kFrameWidth, winH = FrameMapping::kFrameHeight;
    if (Screen::instance().window())
        SDL_GetWindowSize(Screen::instance().window(), &winW, &winH);
    FrameMapping::WindowToFrame(winW, winH, wx, wy, fx, fy);
}

void EventHandler::handleEvents() {
    if (!m_running)
        return;

    unsigned now = SDL_GetTicks();
    unsigned tilt = m_pads.Tilt();
    // A role's distance from TiltLeft is its bit number, so the order of the tilt roles in KeyRole
    // must agree with the bits of GamePads::Tilt and the arguments of SetHeld.
    for (int i = 0; i < m_heldKeyCount; ++i)
        if (m_heldKeys[i].role >= KeyRole::TiltLeft && m_heldKeys[i].role <= KeyRole::TiltBack)
            tilt |= 1u << (static_cast<int>(m_heldKeys[i].role) - static_cast<int>(KeyRole::TiltLeft));
    m_tilt.SetHeld(tilt & 1, tilt & 2, tilt & 4, tilt & 8);
    // The step comes before the queue is read, so a tilt key pressed in this pass starts to move
    // the reading in the next one. The unsigned difference stays right when SDL's tick counter
    // wraps.
    m_tilt.Step(m_tiltStepMs > 0 ? m_tiltStepMs : static_cast<int>(now - m_lastTiltMs));
    m_lastTiltMs = now;
    m_forceX = Tilt::ToG(m_tilt.X());
    m_forceY = Tilt::ToG(m_tilt.Y());
    m_forceZ = Tilt::ToG(m_tilt.Z());
    if (m_accelerometerSink)
        m_accelerometerSink(m_forceX, m_forceY, m_forceZ);

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (!m_listener)
            continue;
        const unsigned before = heldControls();
        switch (event.type) {
        case SDL_QUIT:
            m_listener->onExit();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            handlePointerEvent(event);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKeyEvent(event);
            break;
        case SDL_RENDER_DEVICE_RESET:
            m_listener->onContextLost();
            break;
        default:
            // The pads only count their shake presses; emptying the count here turns each one into
            // a shake of the tilt.
            if (m_pads.Handle(event))
                for (int n = m_pads.TakeShakes(); n > 0; --n)
                    m_tilt.Shake();
            break;
        }
        // Compared after each event, not once per pass: a key pressed and let go within one drain
        // is held neither at its start nor at its end, but its bit is caught here between the two
        // events.
        m_latched |= heldControls() & ~before;
        // A handler may have ended the game.
        if (!m_running)
            break;
    }
}

// Losing the focus lets go of the keys without pausing the listener. Only minimising or hiding
// clears m_windowActive, and while it is clear the back and editor keys are not counted.
void EventHandler::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        m_windowActive = true;
        m_listener->onFullScreen();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        m_windowActive = false;
        m_listener->onMinimizedOrInvisible();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys let go while another window has the keyboard never reach this one.
        ReleaseKeys();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        m_listener->onExit();
        break;
    default:
        break;
    }
}

void EventHandler::handlePointerEvent(const SDL_Event& event) {
    int x, y;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // A touch screen's touches also arrive as mouse events: take them once, as fingers.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            return;
        toFrame(static_cast<float>(event.button.x), static_cast<float>(event.button.y), &x, &y);
        m_mouseDown = event.type == SDL_MOUSEBUTTONDOWN;
        if (m_mouseDown)
            m_listener->onTouchPress(0, x, y);
        else
            m_listener->onTouchRelease(0, x, y);
        return;
    // A touch has no hover, so the mouse moves touch 0 only between a left press and its release.
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown)
            return;
        toFrame(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), &x, &y);
        m_listener->onTouchMove(0, x, y);
        return;
    default:
        break;
    }

    // Fingers: normalised over the whole window, black bars included.
    int winW = FrameMapping::kFrameWidth, winH = FrameMapping::kFrameHeight;
    if (Screen::instance().window())
        SDL_GetWindowSize(Screen::instance().window(), &winW, &winH);
    // Scaled to window pixels first, so that toFrame takes off the bars as it does for the mouse:
    // in a 1280x800 window a finger at 0.5, 0.5 is pixel 640, 400 and lands on frame pixel 512,
    // 300.
    toFrame(event.tfinger.x * static_cast<float>(winW), event.tfinger.y * static_cast<float>(winH), &x, &y);
    long long finger = static_cast<long long>(event.tfinger.fingerId);
    // Touch 0 is the mouse, so an id of 0 can stand for "no slot found". m_fingerUsed alone tells
    // whether a slot is taken, so a finger whose SDL id is 0 is matched like the others.
    int id = 0;
    for (int i = 1; i < 10 && !id; ++i)
        if (m_fingerUsed[i] && m_fingers[i] == finger)
            id = i;
    if (event.type == SDL_FINGERDOWN && !id) {
        for (int i = 1; i < 10 && !id; ++i)
            if (!m_fingerUsed[i]) {
                id = i;
                m_fingerUsed[i] = true;
                m_fingers[i] = finger;
            }
        if (id)
            m_listener->onTouchPress(id, x, y);
        return;
    }
    if (!id)
        return; // a tenth finger, or one whose press was never seen
    if (event.type == SDL_FINGERUP) {
        m_fingerUsed[id] = false;
        m_listener->onTouchRelease(id, x, y);
    } else {
        // A second press of a finger that already has a slot also ends up here and counts as a
        // move.
        m_listener->onTouchMove(id, x, y);
    }
}

void EventHandler::handleKeyEvent(const SDL_Event& event) {
    const SDL_Keycode key = event.key.keysym.sym;
    if (event.type == SDL_KEYUP) {
        // The key lets go of what it held, whatever the modifiers are now.
        int kept = 0;
        // Closes the gaps in place: kept never runs ahead of i, so no entry is overwritten before
        // it is read. Letting go of the second of three keys leaves the first and third, and a
        // count of 2.
        for (int i = 0; i < m_heldKeyCount; ++i)
            if (m_heldKeys[i].key != key)
                m_heldKeys[kept++] = m_heldKeys[i];
        m_heldKeyCount = kept;
        return;
    }
    // SDL repeats the key-down while a key stays down; without this one long press of the back key
    // would count many times.
    if (event.key.repeat)
        return;
    KeyRole role;
    if (!KeyMap::Active().Find(key, ModifiersOf(event.key.keysym.mod), &role))
        return;
    if (ControlBitOf(role) || (role >= KeyRole::TiltLeft && role <= KeyRole::TiltBack)) {
        // A key already in the list keeps the role of its first press.
        for (int i = 0; i < m_heldKeyCount; ++i)
            if (m_heldKeys[i].key == key)
                return;
        // With kMaxHeldKeys keys held a further press is ignored, which keeps the write inside the
        // array.
        if (m_heldKeyCount < kMaxHeldKeys)
            m_heldKeys[m_heldKeyCount++] = HeldKey{key, role};
        return;
    }
    switch (role) {
    case KeyRole::Shake:
        m_tilt.Shake();
        break;
    case KeyRole::CoachGesture1:
    case KeyRole::CoachGesture2:
    case KeyRole::CoachGesture3:
        // Relies on the three gesture roles being consecutive in KeyRole, so that CoachGesture3
        // gives 3.
        m_tilt.CoachGesture(1 + static_cast<int>(role) - static_cast<int>(KeyRole::CoachGesture1));
        break;
    case KeyRole::Back:
        if (m_windowActive)
            ++m_backPresses;
        break;
    case KeyRole::FullScreen:
        Screen::instance().toggleFullScreen();
        break;
    case KeyRole::TuningEditor:
        if (m_windowActive)
            ++m_editorPresses;
        break;
    default:
        break;
    }
}
