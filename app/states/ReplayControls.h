// The replay controls' rules: touches on the 480 x 320 landscape frame turned into replay commands, the
// progress bar's handle and scrub target, play and pause, and the highlight show's keys. The
// match-playing state gathers the touches and the keys.
#pragma once

// One frame of touches, already turned to landscape (480 x 320).
struct ReplayTouchFrame {
    bool held = false;     // a touch is down
    bool released = false; // the touch pad reports a release this frame and nothing is held
    int x = 0, y = 0;      // the (first) touch
    bool multi = false;    // two fingers are down
    int x1 = 0, x2 = 0;    // the two fingers' x
};

class CReplayTouch {
public:
    // The commands of a frame; kNone when nothing happened.
    enum Command {
        kNone = -1,
        kPlayPause = 0,
        kZoomOut = 3,  // two fingers moving apart
        kZoomIn = 4,   // two fingers moving together
        kDragDown = 5, // y grew
        kDragUp = 6,
        kDragLeft = 7, // x fell
        kDragRight = 8,
        kExit = 9,
    };
    // The focus buttons step the camera's replay focus at once: -1 back, +1 forward, 0 none.
    struct Result {
        int command = kNone;
        int focusStep = 0;
    };
    // The key bit a command presses for the replay camera (0 for none).
    static int KeyBit(int command);
    static bool OnPlay(int x, int y) { return x >= 12 && x <= 80 && y >= 249 && y <= 299; }
    static bool OnExit(int x, int y) { return x >= 201 && x <= 235 && y >= 274 && y <= 302; }
    static bool OnFocusBack(int x, int y) { return x >= 84 && x <= 121 && y >= 274 && y <= 302; }
    static bool OnFocusForward(int x, int y) { return x >= 144 && x <= 175 && y >= 274 && y <= 302; }
    static bool OnProgressBar(int x, int y) { return x >= 270 && x <= 463 && y >= 270 && y <= 304; }

    // One frame: pinches, drags (a drag moving on both axes gives the horizontal command), presses on
    // the progress bar (no drag) and releases on the buttons.
    Result Update(const ReplayTouchFrame& in);
    void Reset() { *this = CReplayTouch(); }

    bool m_bDrag = false;
    bool m_bWasHeld = false;
    int m_nDragX = 0, m_nDragY = 0;
    int m_nLastX = 0, m_nLastY = 0;
    int m_nDistance = 0;
    bool m_bPinchOut = false, m_bPinchIn = false, m_bBarPress = false;
};

// The progress bar and the play-pause machine of the replay interface.
namespace ReplayBar {
// The interface's modes: 0 none (an automatic replay), 1 shown and waiting, 2 playing, 3 paused.
enum Mode { kHidden = 0, kWaiting = 1, kPlaying = 2, kPaused = 3 };
// The handle's x for touches: 269 + 210 x cursor / count (269 for an empty ring).
inline int HandleX(int cursor, int count) { return count > 0 ? 269 + 210 * cursor / count : 269; }
// Whether a held touch grabs the handle at handleX.
inline bool GrabsHandle(int x, int y, int handleX) { return x >= handleX - 19 && x <= handleX + 39 && y > 269 && y <= 308; }
// The frame a scrub to x asks for, within 0 .. count - 1.
int ScrubTarget(int x, int cursor, int count);
// The drawn handle's x in screen pixels: 270 sx + cursor x 399 / count.
inline int DrawnHandleX(int cursor, int count, float sx) {
    const int left = static_cast<int>(270 * sx);
    return count > 0 ? left + cursor * 399 / count : left;
}
} // namespace ReplayBar

// The highlight show's Next and Exit for the keys and the gamepad: the arrows move the focus between the
// two buttons, a confirm presses the focused one and back presses Exit. At most one button a frame.
namespace HighlightReel {
// The buttons as they stand, Next at the left.
enum Button { kNext = 0, kExit = 1 };
enum Command { kNone, kPressNext, kPressExit };
// What the keys asked in one frame (each new press at most once, however often it came).
struct Keys {
    bool left = false, right = false, up = false, down = false;
    bool confirm = false; // a confirm key or the skip key
    bool back = false;    // a back key
};
struct Outcome {
    int focus = kNext;
    int command = kNone;
};
// Keys pressed together act in the menus' order: the move, then confirm, then back. A focus outside
// the two buttons is taken as Next.
Outcome TakeKeys(int focus, const Keys& keys);
} // namespace HighlightReel
