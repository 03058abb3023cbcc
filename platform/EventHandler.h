// The event pump: drains SDL's queue each pass and turns window, pointer, key and gamepad events into
// listener calls, touches in game-frame pixels, held match controls and the key-made accelerometer reading.
#pragma once

#include "platform/GamePads.h"
#include "platform/IEventsListener.h"
#include "platform/KeyMap.h"
#include "platform/Tilt.h"

union SDL_Event;

class EventHandler {
public:
    static EventHandler& instance();

    // Starts the gamepads (a machine without them plays on with the keys) and the tilt's clock.
    void init();
    // Reads the tilt (once per pass, whatever the listener) and dispatches every queued event;
    // events that arrive while no listener is set are dropped.
    void handleEvents();
    void destroy();

    // Called with the tilt reading once per pass; null leaves it unread.
    void (*m_accelerometerSink)(double x, double y, double z) = nullptr;
    IEventsListener* m_listener = nullptr;
    // Milliseconds the tilt moves each pass; 0 follows the wall clock (a virtual clock sets a step).
    int m_tiltStepMs = 0;

    double m_forceX = 0.0, m_forceY = 0.0, m_forceZ = -1.0;
    bool m_windowActive = true;
    // Back-key and tuning-editor key presses not yet taken by the game.
    int m_backPresses = 0;
    int m_editorPresses = 0;
    // The presses since the last call; the count restarts at 0.
    int TakeBackPresses() { return Take(&m_backPresses) + m_pads.TakeBackPresses(); }
    int TakeEditorPresses() { return Take(&m_editorPresses); }
    // Pause requests: a gamepad's Start, and the gamepad in use pulled out.
    int TakePauseRequests() { return m_pads.TakeStartPresses() + m_pads.TakeLostInUse(); }
    // The match controls (MatchControl bits) the keys and gamepads hold now, with those pressed and
    // already let go since the last call, so that no press is lost between two passes.
    unsigned TakeMatchControls();
    // Lets go of every held key (the window lost the keyboard).
    void ReleaseKeys();
    const GamePads& Pads() const { return m_pads; }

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
    unsigned heldControls() const;

    bool m_running = false;
    bool m_padsStarted = false;
    bool m_mouseDown = false;
    long long m_fingers[10] = {}; // SDL finger id per touch id 1 to 9; 0 = free
    bool m_fingerUsed[10] = {};
    // The keys held for a match control or a tilt, with the role each had when pressed.
    struct HeldKey {
        int key;
        KeyRole role;
    };
    static constexpr int kMaxHeldKeys = 16;
    HeldKey m_heldKeys[kMaxHeldKeys] = {};
    int m_heldKeyCount = 0;
    unsigned m_latched = 0; // controls pressed since the last take
    GamePads m_pads;
    Tilt m_tilt;
    unsigned m_lastTiltMs = 0;
};
