// The key scripts the headless tools play through a key pad: lines "TICK KEYBITS [ANGLE]" and wait lines.
// Shared by matchsim's --keys, matchplay's --keys and behaviour-trace's human scene.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CAIManager;
class CInput;

namespace MatchSim {

// What a wait line waits for: the steered footballer owning the ball, a match state, a training drill.
enum class KeyWait : unsigned char { None, Ball, State, Drill };

// One script line: from tick on, keys held (and the pad angle, -1 none); or a wait line (wait not None,
// value the state or drill waited for), after which the ticks count from the tick its state first held.
struct KeyLine {
    int tick = 0;
    unsigned keys = 0;
    int angle = -1;
    KeyWait wait = KeyWait::None;
    int value = 0;
};

// Script files are small: more lines or bytes than these are refused, as is a line over 256 characters.
constexpr size_t kMaxKeyLines = 100000;
constexpr size_t kMaxKeyScriptBytes = 8 << 20;

// Reads FILE's lines "TICK KEYBITS [ANGLE]" (decimal tick, hexadecimal key bits, optional decimal 16-bit
// angle; a negative angle means none; blank lines and # comments skipped) and, where the tool plays them
// (waits), "wait ball", "wait state N" (a match state 0-20) and "wait drill N" (a training drill 0-42).
// Ticks never go back between two waits; after a wait they start again from 0. False, with one line on
// standard error naming the tool, the file (and the line), for anything else: a file that is not text (a
// NUL byte) or is larger than the bound is refused before it is read whole.
bool LoadKeyScript(const std::string& path, const char* tool, std::vector<KeyLine>& out, bool waits = false);

// Whether a wait line's state holds in the match: controller's footballer owns the ball, the match is in
// the state, or the training drill is under way.
bool WaitHolds(const KeyLine& wait, CAIManager& ai, const CInput* controller);

// Walks a script's lines as the ticks go by, for the tools that play them.
class CKeyScriptCursor {
public:
    explicit CKeyScriptCursor(const std::vector<KeyLine>& lines) : m_lines(&lines) {}
    // Moves on to tick t (the ticks given never go back) and answers the keys line in force: the last one
    // due, none (all zero) before the first. A wait line holds back the lines after it until its state
    // holds at a tick; their ticks then count from that one.
    const KeyLine& Step(int t, CAIManager& ai, const CInput* controller);

private:
    const std::vector<KeyLine>* m_lines;
    size_t m_next = 0;
    int m_from = 0;
    KeyLine m_current{};
};

} // namespace MatchSim
