// The hidden corner-tap sequence that opens the debug menu, and the tap buffer that collects it. Used by
// the career hubs, the cup and league hub and the competition settings.
#pragma once

#include <cstddef>

// The hidden sequence: L a tap in the top-left corner, R one in the top-right corner. Fixed at build
// time; nothing changes it.
inline constexpr char g_cheat_mode[] = "LLLLRRRR";

// The corner taps collected so far. Each lift point is classified against two square corners of the
// 480x320 menu space ("L" 0 <= x < size, 0 <= y < size; "R" 480 - size <= x < 480, same y); the career
// hubs use size 80, the cup and league hub and the settings screen 40. Allocates nothing.
class CCheatTapBuffer {
public:
    static constexpr int kLength = sizeof(g_cheat_mode) - 1;

    // Adds the letter of a lift point at (x, y): a point outside both corners empties the buffer; a
    // letter that does not continue g_cheat_mode empties it too (that tap starts nothing). Returns true
    // when the buffer now holds the whole sequence; it is then kept as it is until Clear.
    bool AddTap(int x, int y, int cornerSize);
    void Clear() {
        m_length = 0;
        m_letters[0] = '\0';
    }
    // The letters collected, as a C string.
    const char* Letters() const { return m_letters; }
    int Length() const { return m_length; }
    bool IsComplete() const { return m_length == kLength; }

private:
    char m_letters[kLength + 1] = {};
    int m_length = 0;
};
