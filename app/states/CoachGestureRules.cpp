// The coach's gestures in a match: the swipe reader and the protest's effect on the referee.
#include "app/states/CoachGestureRules.h"

#include <cstdlib>

namespace CoachProtest {

// The last position is left alone, because Feed reads it only while m_bDown is set, and it is
// written whenever that flag is.
void CDrag::Reset() {
    m_bDown = m_bStarted = false;
    m_startX = m_startY = -1;
    m_direction = 0;
}

int CDrag::Feed(bool down, int x, int y) {
    if (down) {
        // The first down frame only records a position. The stroke's start is the point held just
        // before the first movement, so no distance is lost.
        if (m_bDown && (x != m_lastX || y != m_lastY)) {
            if (!m_bStarted) {
                m_bStarted = true;
                m_startX = m_lastX;
                m_startY = m_lastY;
            }
            const int dx = x - m_lastX, dy = y - m_lastY;
            // Only the latest moving frame sets the direction: x going 100, 150, 145 ends as a
            // left swipe, 45 pixels from its start. Equal horizontal and vertical steps count as
            // vertical.
            m_direction = std::abs(dy) >= std::abs(dx) ? 0 : dx > 0 ? kGestureRight : kGestureLeft;
        }
        m_bDown = true;
        m_lastX = x;
        m_lastY = y;
        return 0;
    }
    // A lift is judged by the last down position; the x and y passed with it are not read.
    if (!m_bDown)
        return 0;
    const bool far = m_bStarted && std::abs(m_lastX - m_startX) >= kSwipeMinimum;
    const int gesture = far ? m_direction : 0;
    Reset();
    return gesture;
}

int ReCalcFoulType(int kind, int r, int& outrage, int foulType) {
    if (kind != 1 && kind != 2)
        return foulType;
    outrage += kind == 1 ? 15 : 20;
    if (outrage > kOutrageCap - 1)
        outrage = kOutrageCap;
    const bool waved = kind == 1 ? r == 0 : r == 0 || r == 1;
    return waved ? kFoulWaved : foulType;
}

int GetInteractionFrameIndex(bool highlight, int a, int i) {
    static constexpr int kFrames[4] = {76, 77, 78, 104};
    if (highlight && a == i)
        return a + 105;
    return i >= 0 && i <= 3 ? kFrames[i] : kFrames[0];
}

// Kind 3, from either horizontal swipe, leaves both outrage and foul type unchanged in
// ReCalcFoulType.
int ProtestKindOf(int gesture) {
    switch (gesture) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 4:
    case 5:
        return 3;
    default:
        return 0;
    }
}

} // namespace CoachProtest
