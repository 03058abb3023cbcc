// The coach's gestures in a match as pure rules: a horizontal swipe read from the finger's frames,
// and the referee's outrage and the foul's kind after a protest. Used by GSMatchCoach.cpp; the tests
// check them row by row.
#pragma once

namespace CoachProtest {

constexpr int kSwipeMinimum = 30;   // pixels from the start, horizontally, for a swipe to count
constexpr int kOutrageCap = 99;
constexpr int kGestureLeft = 4, kGestureRight = 5;
constexpr int kFoulWaved = 1;       // the foul type a protest can turn the decision into

// The swipe across frames of one finger, in the 480 x 320 landscape frame.
class CDrag {
public:
    // One frame: down and where the finger is. Returns the gesture of a lift (0 none, 4 left, 5 right);
    // 0 while the finger is down or up. A stroke that never moved, ends within 29 pixels of its start
    // horizontally, or moved mostly up or down gives 0.
    int Feed(bool down, int x, int y);
    void Reset();

private:
    bool m_bDown = false;
    bool m_bStarted = false;
    int m_startX = -1, m_startY = -1;
    int m_lastX = 0, m_lastY = 0;
    int m_direction = 0;
};

// A protest of kind (1 a shout, 2 a furious one; any other kind changes nothing) with the draw r of
// 0-4: the outrage rises by 15 or 20, held at 99; a shout waves the foul away on r 0 (1 in 5), a
// furious protest on r 0 or 1 (2 in 5). Returns the foul type after it.
int ReCalcFoulType(int kind, int r, int& outrage, int foulType);

// The interaction picture's frame of item i (0-3): a + 105 for the highlighted item a while highlight
// is on; otherwise frames 76, 77, 78 and 104, and 76 for an item outside 0-3.
int GetInteractionFrameIndex(bool highlight, int a, int i);

// The protest kind a screen gesture 1-5 makes: 2, 1, none (0), 3, 3; 0 for anything else.
int ProtestKindOf(int gesture);

} // namespace CoachProtest
