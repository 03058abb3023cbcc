// The replay controls' rules: the touch command machine, the progress bar's scrub target and the
// highlight show's keys.
#include "app/states/ReplayControls.h"


#include <cstdlib>

int CReplayTouch::KeyBit(int command) {
    switch (command) {
    case kZoomOut:
        return 4;
    case kZoomIn:
        return 256;
    case kDragDown:
        return 128;
    case kDragUp:
        return 512;
    case kDragLeft:
        return 2;
    case kDragRight:
        return 8;
    default:
        return 0;
    }
}

CReplayTouch::Result CReplayTouch::Update(const ReplayTouchFrame& in) {
    Result r;
    if (!in.held && in.released)
        m_bBarPress = false;
    if (in.multi) {
        const int d = std::abs(in.x1 - in.x2);
        // A distance of 0 means none measured yet, so the first frame of a pinch only records it;
        // 40 followed by 52 then gives kZoomOut.
        if (m_nDistance != 0) {
            if (d > m_nDistance) {
                r.command = kZoomOut;
                m_bPinchOut = true;
            } else if (d < m_nDistance) {
                r.command = kZoomIn;
                m_bPinchIn = true;
            }
        }
        m_nDistance = d;
        // Makes a finger left down after a pinch count as a new press, since m_nLastX and m_nLastY
        // were not updated during it.
        m_bWasHeld = false;
        return r;
    }
    m_nDistance = 0;
    // A new press is not a move: a tap on a button must not start a drag.
    const bool moved = in.held && m_bWasHeld && (in.x != m_nLastX || in.y != m_nLastY);
    if (m_bDrag) {
        m_bPinchOut = m_bPinchIn = false;
        if (in.held && moved && !m_bBarPress) {
            const int dy = in.y - m_nDragY, dx = in.x - m_nDragX;
            // Measured from the last anchor, so slow movement adds up until it passes 1 unit. From
            // (100, 100) to (104, 97) this test sets kDragUp, then the horizontal one replaces it
            // with kDragRight.
            if (std::abs(dy) > 1) {
                r.command = dy > 0 ? kDragDown : kDragUp;
                m_nDragX = in.x, m_nDragY = in.y;
            }
            if (std::abs(dx) > 1) {
                r.command = dx < 0 ? kDragLeft : kDragRight;
                m_nDragX = in.x, m_nDragY = in.y;
            }
        }
        // The release that ends a drag does not reach the button tests below, so lifting over a
        // button presses nothing.
        if (!in.held)
            m_bDrag = false;
    } else if (in.held) {
        if (OnProgressBar(in.x, in.y)) {
            // Stays set until the release: a finger that slides off the bar may still start a
            // drag, but that drag gives no commands.
            m_bBarPress = true;
        } else if (moved) {
            m_bPinchOut = m_bPinchIn = false;
            m_bDrag = true;
            m_nDragX = in.x, m_nDragY = in.y;
        }
    } else if (in.released) {
        if (OnPlay(in.x, in.y))
            r.command = kPlayPause;
        else if (OnExit(in.x, in.y))
            r.command = kExit;
        else if (OnFocusForward(in.x, in.y))
            r.focusStep = 1;
        else if (OnFocusBack(in.x, in.y))
            r.focusStep = -1;
        m_bPinchOut = m_bPinchIn = m_bBarPress = false;
    }
    if (in.held) {
        m_nLastX = in.x;
        m_nLastY = in.y;
    }
    m_bWasHeld = in.held;
    return r;
}

int ReplayBar::ScrubTarget(int x, int cursor, int count) {
    // The inverse of HandleX: with a count of 300, x 374 gives 300 * 105 / 210 = 150.
    int target = cursor >= 0 && cursor <= count ? count * (x - 269) / 210 : cursor;
    if (target > count - 1)
        target = count - 1;
    // Tested after the upper bound, so a count of 0, which gives -1 there, ends at 0.
    if (target < 0)
        target = 0;
    return target;
}

HighlightReel::Outcome HighlightReel::TakeKeys(int focus, const Keys& keys) {
    Outcome out;
    out.focus = focus == kExit ? kExit : kNext;
    // Two buttons side by side: left and right pick one, up and down go to the other.
    if (keys.left)
        out.focus = kNext;
    else if (keys.right)
        out.focus = kExit;
    else if (keys.up || keys.down)
        out.focus = out.focus == kNext ? kExit : kNext;
    // Reads the focus just moved, so right and confirm together press Exit.
    if (keys.confirm)
        out.command = out.focus == kExit ? kPressExit : kPressNext;
    else if (keys.back)
        out.command = kPressExit;
    return out;
}
