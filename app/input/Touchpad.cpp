// The touch pad's per-frame step.
#include "app/input/Touchpad.h"

// The old state is saved before the new one overwrites it, since the new-press test compares the
// two. The counter rises before the press is stamped, so a press in the very first update gets
// number 1.
void CTouchpad::Update(float x, float y, bool pressed) {
    m_bPrevPressed = m_bPressed;
    m_prevX = m_x;
    m_prevY = m_y;
    m_x = static_cast<int>(x);
    m_y = static_cast<int>(y);
    m_bPressed = pressed;
    ++m_iUpdateCounter;
    if (!m_bPrevPressed && m_bPressed) {
        m_iPressFrame = m_iUpdateCounter;
        m_prevX = m_x;
        m_prevY = m_y;
    } else {
        // Skipped on the press update itself: with presses at updates 5 and 9, the copy still
        // reads 5 during update 9 and becomes 9 at update 10.
        m_iPressFrameCopy = m_iPressFrame;
    }
}

void CTouchpad::UpdateMultiTouch(float x1, float y1, float x2, float y2, bool pressed) {
    m_bPrevMultiPressed = m_bMultiPressed;
    m_prevX1 = m_x1;
    m_prevY1 = m_y1;
    m_prevX2 = m_x2;
    m_prevY2 = m_y2;
    m_x1 = static_cast<int>(x1);
    m_y1 = static_cast<int>(y1);
    m_x2 = static_cast<int>(x2);
    m_y2 = static_cast<int>(y2);
    m_bMultiPressed = pressed;
    if (!m_bPrevMultiPressed && m_bMultiPressed) {
        m_prevX1 = m_x1;
        m_prevY1 = m_y1;
        m_prevX2 = m_x2;
        m_prevY2 = m_y2;
    }
}
