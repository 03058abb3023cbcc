// SDL events to the game: window states, exit, mouse as touch 0, fingers as touches 1-9,
// and keys standing in for tilt, shake and coach gestures, the back key, the full-screen switch
// and, in debug builds, the tuning editor.
#include "platform/EventHandler.h"

#include "platform/FrameMapping.h"
#include "platform/KeyMap.h"
#include "platform/Screen.h"

#include <SDL2/SDL.h>

#include <cstdio>

EventHandler& EventHandler::instance() {
    static EventHandler s_handler;
    return s_handler;
}

void EventHandler::init() {
    m_running = true;
    m_lastTiltMs = SDL_GetTicks();
}

void EventHandler::destroy() { m_running = false; }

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
    m_tilt.SetHeld(m_held[0], m_held[1], m_held[2], m_held[3]);
    m_tilt.Step(static_cast<int>(now - m_lastTiltMs));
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
            break;
        }
        // A handler may have ended the game.
        if (!m_running)
            break;
    }
}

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
    toFrame(event.tfinger.x * static_cast<float>(winW), event.tfinger.y * static_cast<float>(winH), &x, &y);
    long long finger = static_cast<long long>(event.tfinger.fingerId);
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
        m_listener->onTouchMove(id, x, y);
    }
}

void EventHandler::handleKeyEvent(const SDL_Event& event) {
    KeyRole role;
    if (!FindKeyRole(event.key.keysym.sym, &role))
        return;
    bool down = event.type == SDL_KEYDOWN;
    bool pressed = down && !event.key.repeat;
    switch (role) {
    case KeyRole::TiltLeft:
        m_held[0] = down;
        break;
    case KeyRole::TiltRight:
        m_held[1] = down;
        break;
    case KeyRole::TiltForward:
        m_held[2] = down;
        break;
    case KeyRole::TiltBack:
        m_held[3] = down;
        break;
    case KeyRole::Shake:
        if (pressed)
            m_tilt.Shake();
        break;
    case KeyRole::CoachGesture1:
    case KeyRole::CoachGesture2:
    case KeyRole::CoachGesture3:
        if (pressed)
            m_tilt.CoachGesture(1 + static_cast<int>(role) - static_cast<int>(KeyRole::CoachGesture1));
        break;
    case KeyRole::Back:
        if (pressed && m_windowActive)
            ++m_backPresses;
        break;
    case KeyRole::FullScreen:
        if (pressed)
            Screen::instance().toggleFullScreen();
        break;
    case KeyRole::TuningEditor:
        if (pressed && m_windowActive)
            ++m_editorPresses;
        break;
    }
}
