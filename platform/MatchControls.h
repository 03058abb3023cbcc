// The match controls a desktop's keys and gamepads hold, as one bit each: the pad's four directions
// and the on-screen buttons with their gestures. The event pump sets them; the game's desktop
// controls (app/input/DesktopControls) turn them into touches on the on-screen controls.
#pragma once

enum MatchControl : unsigned {
    kControlUp = 1u << 0,
    kControlDown = 1u << 1,
    kControlLeft = 1u << 2,
    kControlRight = 1u << 3,
    kControlA = 1u << 4,             // button A, held as a finger holds it
    kControlB = 1u << 5,             // button B: a tap, or held still
    kControlSprint = 1u << 6,        // the sprint button
    kControlASwipeForward = 1u << 7, // A swiped toward the screen's right
    kControlASwipeAcross = 1u << 8,  // A swiped up the screen
    kControlBSwipeBack = 1u << 9,    // B swiped toward the screen's left
    kControlBSwipeAcross = 1u << 10, // B swiped down the screen
    kControlFree = 1u << 11,         // the free screen area: a tap, or held still
    kControlFreeSwipe = 1u << 12,    // a swipe on the free screen area
    kControlSkip = 1u << 13,         // skips the walk-out and a replay, as a tap on the screen does
};

constexpr unsigned kControlDirections = kControlUp | kControlDown | kControlLeft | kControlRight;
constexpr int kMatchControlCount = 14;
