// Scripted touches for tests: lines "FRAME press|move|release X Y" (X, Y in pixels of the 1024x600
// frame) become touch 0 at those main-loop frames. main() loads the script; GLGame feeds it.
#pragma once

#include <string>
#include <vector>

struct ScriptedTouch {
    enum Kind { Press, Move, Release };
    int frame; // main-loop frame, counted from 1 as --frames counts them
    Kind kind;
    int x, y;
};

class InputScript {
public:
    // The largest script read; a test never needs more.
    static constexpr size_t kMaxBytes = 1 << 20;

    // Reads a script: one touch a line; blank lines and lines starting with '#' are skipped.
    // Touches of one frame keep their order. False, with "line N: what" in *error, on any other line.
    bool parse(const std::string& text, std::string* error);
    // parse() of a file's contents; false with the reason when it cannot be read or is too large.
    bool load(const std::string& path, std::string* error);

    // Queues the touches due by frame as mouse events of the platform's event queue, where the
    // event pump takes them as touch 0 (the mouse's). Each touch is queued once.
    void feed(int frame);
    const std::vector<ScriptedTouch>& touches() const { return m_touches; }

private:
    std::vector<ScriptedTouch> m_touches; // in frame order
    size_t m_next = 0;
};
