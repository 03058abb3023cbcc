// The desktop's keys and gamepads on the on-screen match controls and the menus: held controls become
// touches on the pad and buttons, new presses menu steps. The platform adapter owns one per game.
// In a match each pass's controls are touches without a pointer on the pad, A, B, the sprint button and
// the free area, held, moved and let go as a finger would, so the key pad's bits come from the touch
// screen as ever.
#pragma once

#include "app/input/TouchScreen.h"

class CGame;

class CDesktopControls {
public:
    // The touch id of a control's key-made touch: beyond the screen zones 1 to 3 a finger has.
    static int TouchId(int control) { return 100 + control; }
    // Landscape units a swipe moves from its button's centre: past the still limit of a gesture.
    static constexpr int kSwipe = 30;

    // One pass: held are the MatchControl bits held now. In a running match state each control
    // follows them: a newly held button is pressed at its centre and swiped from the next pass on,
    // a held direction moves the pad's touch to that direction's rim, and a control whose keys are all
    // let go is released. A button the keys still hold after something else took or freed it (a
    // finger, a pause clearing the controls) waits for a new press; the pad is taken again once free.
    // The skip control holds the key pad's skip key. Outside the match state every key-made touch is let go.
    // Each pass also hands the menus the steps of the controls newly pressed (MenuSteps), which the
    // menu shown, if any, takes in this pass's update.
    void Apply(CGame* game, unsigned held);
    // The menu steps (MenuStep bits) of newly pressed match controls: the directions step, A and the
    // skip control confirm, B goes back.
    static unsigned MenuSteps(unsigned pressed);

private:
    bool Holds(const CTouchScreen& screen, int control) const;
    void Release(CTouchScreen* screen, int control);

    unsigned m_previous = 0;
};

// A landscape point (480x320, y down) as the on-screen controls take touches.
TouchPoint FromLandscape(int lx, int ly);
