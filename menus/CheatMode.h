// The hidden corner-tap sequence that opens the debug menu and the tap buffer that collects it (the
// career hubs, the cup and league hub, the competition settings); the squad lists' "Cheat Enable" notice.
#pragma once

#include <cstddef>

class CFont;
class CGraphics;
class IMenuHost;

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

// The squad lists' notice of the game's hidden sequence 0: every lift of a drag on the list or the card
// feeds the row under the cursor to the sequence matchers while the sequence is incomplete; the first
// lift of a visit that finds it complete shows "Cheat Enable" for 200 frames, blinking. Allocates nothing.
class CCheatBanner {
public:
    static constexpr int kFrames = 200;

    // A new visit: the notice idle.
    void Enter() { m_count = -1; }
    // A drag's lift with row `row` under the cursor.
    void OnLift(IMenuHost* host, int row);
    // One frame: the notice's count runs down to 0 and rests there.
    void Step() {
        if (m_count > 0)
            --m_count;
    }
    // Draws the notice with the font at (x, y) on the frames whose count has bit 2 set.
    void Draw(CGraphics* g, CFont* font, int x, int y) const;
    // Frames left to show (-1 idle, 0 shown and done).
    int Count() const { return m_count; }
    bool Showing() const { return m_count > 0 && (m_count & 4) != 0; }

private:
    int m_count = -1;
};
