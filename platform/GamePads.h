// The gamepads through SDL's game controller interface: plugged in and out at any time, up to four
// at once, each turned into held match controls and tilt directions, and Start, Back and shake presses.
// The event pump owns one and hands it the controller events.
#pragma once

union SDL_Event;
struct _SDL_GameController;

class GamePads {
public:
    static constexpr int kMaxPads = 4;
    static constexpr int kDeadZone = 8000;     // of 32767: a stick nearer its centre holds no direction
    static constexpr int kTriggerPress = 16000; // of 32767: a trigger pulled further holds its control
    static constexpr int kTiltPush = 16000;     // of 32767: the right stick pushed further tilts

    // Opens the pads already plugged in. Call with the game controller subsystem started.
    void Open();
    // Closes every pad.
    void Close();
    // Takes a controller event (added, removed, button, axis); false for any other event.
    bool Handle(const SDL_Event& event);

    // The MatchControl bits every pad holds now.
    unsigned Controls() const;
    // Tilt directions held by the right sticks: bit 0 left, 1 right, 2 forward, 3 back.
    unsigned Tilt() const;
    int Count() const;

    // Presses not yet taken; each count restarts at 0 when taken.
    int TakeStartPresses() { return Take(&m_startPresses); }
    int TakeBackPresses() { return Take(&m_backPresses); }
    int TakeShakes() { return Take(&m_shakes); }
    // The pad in use (the last to give input) was pulled out.
    int TakeLostInUse() { return Take(&m_lostInUse); }

    // The eight directions of a stick's position (-32768 to 32767, y down): none inside the dead
    // zone, else the nearest of the eight, as MatchControl direction bits.
    static unsigned StickDirections(int x, int y);

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        int id = -1; // the joystick instance id
        unsigned buttons = 0, stick = 0, triggers = 0, tilt = 0;
    };
    static int Take(int* count) {
        int n = *count;
        *count = 0;
        return n;
    }
    void Add(int deviceIndex);
    void Remove(int instanceId);
    Pad* Find(int instanceId);

    Pad m_pads[kMaxPads];
    int m_inUse = -1;
    int m_startPresses = 0, m_backPresses = 0, m_shakes = 0, m_lostInUse = 0;
};
