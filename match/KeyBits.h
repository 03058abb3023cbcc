// The key bits of the 32-bit input mask: keypad digits for the directions, further bits for the
// on-screen controls' actions. The match input reads them; the key pads and on-screen controls above set them.
#pragma once

enum KEY_BIT : unsigned {
    KEY_B_TAP = 0x00000001,              // short tap of B; the throw-in shake
    KEY_UP_LEFT = 0x00000002,            // keypad 1
    KEY_UP = 0x00000004,                 // keypad 2
    KEY_UP_RIGHT = 0x00000008,           // keypad 3
    KEY_LEFT = 0x00000010,               // keypad 4; throw-in tilt
    KEY_B_STILL = 0x00000020,            // B held still (outside corners)
    KEY_RIGHT = 0x00000040,              // keypad 6; throw-in tilt
    KEY_DOWN_LEFT = 0x00000080,          // keypad 7
    KEY_DOWN = 0x00000100,               // keypad 8
    KEY_DOWN_RIGHT = 0x00000200,         // keypad 9
    KEY_B_SWIPE_BACK = 0x00000400,       // B swiped toward smaller landscape x
    KEY_A = 0x00000800,                  // A touched, still or swiped
    KEY_A_SWIPE_ACROSS = 0x00001000,     // A swiped along the landscape y axis
    KEY_FREE_TAP = 0x00002000,           // short tap on the free screen area
    KEY_FREE_HOLD = 0x00004000,          // free screen area held still for more than 6 frames
    KEY_FREE_SWIPE = 0x00008000,         // swipe on the free screen area
    KEY_B_ACROSS = 0x00010000,           // B swiped along the landscape y axis, or held in a corner
    KEY_B_FEINT = 0x00020000,            // B broken off while a long pass charges (a feint)
    KEY_FREE_TAP_2 = 0x00080000,         // short tap on the free screen area (with KEY_FREE_TAP)
    KEY_CORNER_BUTTON = 0x00100000,      // the top-left corner button is touched
    KEY_B_TAP_NOT_SPRINT = 0x00200000,   // short tap of B by a touch not begun on the sprint button
    KEY_FREE_OPPONENT_BALL = 0x00400000, // free area touched while the other team has the ball
    KEY_PAD_SPARE = 0x00800000,          // cleared whenever the pad is not touched
    KEY_SPRINT = 0x01000000,             // sprint button, fast-run shake or the pad's quick return
    KEY_A_SWIPE_FORWARD = 0x04000000,    // A swiped toward larger landscape x
    KEY_B_SWIPE_ACROSS_UP = 0x40000000,  // B swiped in gesture state 2 (with KEY_B_ACROSS)
};

// The eight direction bits.
constexpr unsigned KEY_DIRECTIONS =
    KEY_UP_LEFT | KEY_UP | KEY_UP_RIGHT | KEY_LEFT | KEY_RIGHT | KEY_DOWN_LEFT | KEY_DOWN | KEY_DOWN_RIGHT;
