// The event pump: drains SDL's queue each pass and turns window, pointer and key events into
// listener calls, touches in game-frame pixels and the key-made accelerometer reading.
#pragma once

#include "platform/IEventsListener.h"
#include "platform/Tilt.h"

union SDL_Event;

class EventHandler {
public:
    static EventHandler& instance();

    void init();
    // Reads the tilt (once per pass, whatever the listener) and dispatches every queued event;
    // events that arrive while no listener is set are dropped.
    void handleEvents();
    void destroy();

    // Called with the tilt reading once per pass; null leaves it unread.
    void (*m_accelerometerSink)(double x, double y, double z) = nullptr;
    IEventsListener* m_listener = nullptr;

    double m_forceX = 0.0, m_forceY = 0.0, m_forceZ = -1.0;
    bool m_windowActive = true;
    // Back-key and tuning-editor key presses not yet taken by the game.
    int m_backPresses = 0;
    int m_editorPresses = 0;
    // The presses since the last call; the count restarts at 0.
    int TakeBackPresses() { return Take(&m_backPresses); }
    int TakeEditorPresses() { return Take(&m_editorPresses); }

private:
    EventHandler() = default;
    static int Take(int* count) {
        int n = *count;
        *count = 0;
        return n;
    }
    void handleWindowEvent(const SDL_Event& event);
    void handlePointerEvent(const SDL_Event& event);
    void handleKeyEvent(const SDL_Event& event);
    void toFrame(float wx, float wy, int* fx, int* fy) const;

    bool m_running = false;
    bool m_mouseDown = false;
    long long m_fingers[10] = {}; // SDL finger id per touch id 1 to 9; 0 = free
    bool m_fingerUsed[10] = {};
    bool m_held[4] = {}; // tilt keys: left, right, forward, back
    Tilt m_tilt;
    unsigned m_lastTiltMs = 0;
};
