// The plain pointer state that menus read: one pointer with its previous position and press
// state, and a pair of pointers for two-finger gestures. CGame updates it once per frame.
#pragma once

class CTouchpad {
public:
    CTouchpad() = default;

    // One frame of the pointer. At a new press the previous position equals the new one, so a
    // press starts without movement.
    void Update(float x, float y, bool pressed);
    // The same for the two-finger pointers, without a frame counter.
    void UpdateMultiTouch(float x1, float y1, float x2, float y2, bool pressed);

    // Down now, or down in the previous frame.
    bool IsPressed() const { return m_bPressed; }
    bool WasPressed() const { return m_bPrevPressed; }
    // Down now and not in the previous frame.
    bool IsNewPress() const { return m_bPressed && !m_bPrevPressed; }

    int m_iUpdateCounter = 0;
    int m_x = 0, m_y = 0;
    bool m_bPressed = false;
    int m_prevX = 0, m_prevY = 0;
    bool m_bPrevPressed = false;
    int m_iPressFrame = 0;
    int m_iPressFrameCopy = 0; // follows m_iPressFrame one update later

    int m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    int m_prevX1 = 0, m_prevY1 = 0, m_prevX2 = 0, m_prevY2 = 0;
    bool m_bMultiPressed = false;
    bool m_bPrevMultiPressed = false;
};
