// Scripted input for tests, one line each:
//   FRAME press|move|release X Y   touch 0 (X, Y in pixels of the 1024x600 frame)
//   FRAME keydown|keyup KEY        a key as SDL names it ("Left", "J", "Left Shift")
//   FRAME pad BUTTON down|up       a button of the script's gamepad, as SDL's game controllers name
//                                  them (a, b, x, y, back, start, leftshoulder, dpup, ...)
//   FRAME axis AXIS VALUE          an axis of that gamepad (leftx, lefty, rightx, righty, lefttrigger,
//                                  righttrigger), VALUE -32768 to 32767
//   FRAME pad unplug|plug          the gamepad pulled out, or plugged in again
// at those main-loop frames. The gamepad is a virtual one of SDL's, plugged in at the first frame
// when any pad or axis line is given. main() and the match-playing tool load a script; GLGame feeds it.
#pragma once

#include <string>
#include <vector>

struct _SDL_Joystick;

struct ScriptedTouch {
    enum Kind { Press, Move, Release, KeyDown, KeyUp, PadDown, PadUp, Axis, Unplug, Plug };
    int frame; // main-loop frame, counted from 1 as --frames counts them
    Kind kind;
    int x, y; // touches: the point; keys: x the SDL key code; pad: x the button or axis, y the value
};

class InputScript {
public:
    // The largest script read; a test never needs more.
    static constexpr size_t kMaxBytes = 1 << 20;

    InputScript() = default;
    InputScript(const InputScript&) = delete;
    InputScript& operator=(const InputScript&) = delete;
    ~InputScript();

    // Reads a script: one input a line; blank lines and lines starting with '#' are skipped.
    // Inputs of one frame keep their order. False, with "line N: what" in *error, on any other line.
    bool parse(const std::string& text, std::string* error);
    // parse() of a file's contents; false with the reason when it cannot be read or is too large.
    bool load(const std::string& path, std::string* error);

    // Queues the inputs due by frame as events of the platform's event queue: touches as mouse
    // events, which the event pump takes as touch 0 (the mouse's), keys as key events, gamepad lines
    // through the virtual gamepad. Each input is fed once.
    void feed(int frame);
    const std::vector<ScriptedTouch>& touches() const { return m_touches; }
    // Pulls the virtual gamepad out; called before the game controllers stop.
    void release() { unplugPad(); }

private:
    void plugPad();
    void unplugPad();

    std::vector<ScriptedTouch> m_touches; // in frame order
    size_t m_next = 0;
    bool m_usesPad = false;
    _SDL_Joystick* m_pad = nullptr;
    int m_padId = -1;
    unsigned m_mods = 0; // the SDL modifier keys the script holds
};
