// Held match controls to key-made touches on the on-screen controls.
#include "app/input/DesktopControls.h"

#include "app/Game.h"
#include "app/input/KeyBits.h"
#include "app/input/Keypad.h"
#include "engine/display/DisplayGlobals.h"
#include "menus/Menu.h"
#include "menus/MenuFactory.h"
#include "platform/MatchControls.h"

namespace {

// A landscape point on the free screen area, clear of every other control.
constexpr int kFreeX = 300, kFreeY = 150;

struct ControlButton {
    int control;
    unsigned held;                   // the controls that hold it
    unsigned swipes[2];              // the controls that swipe it, first first
    int swipeDx[2], swipeDy[2];      // their swipes in landscape units
};

constexpr int S = CDesktopControls::kSwipe;
constexpr ControlButton kButtons[] = {
    {TOUCH_A, kControlA | kControlASwipeForward | kControlASwipeAcross,
     {kControlASwipeForward, kControlASwipeAcross}, {S, 0}, {0, -S}},
    {TOUCH_B, kControlB | kControlBSwipeBack | kControlBSwipeAcross,
     {kControlBSwipeBack, kControlBSwipeAcross}, {-S, 0}, {0, S}},
    {TOUCH_SPRINT, kControlSprint, {0, 0}, {0, 0}, {0, 0}},
    {TOUCH_FREE, kControlFree | kControlFreeSwipe, {kControlFreeSwipe, 0}, {0, 0}, {-S, 0}},
};

} // namespace

unsigned CDesktopControls::MenuSteps(unsigned pressed) {
    struct Step {
        unsigned controls;
        unsigned step;
    };
    // A gamepad's A also holds the skip control, and the keyboard's Return and Space are skip keys:
    // each confirms.
    static constexpr Step kSteps[] = {
        {kControlUp, kStepUp},       {kControlDown, kStepDown},
        {kControlLeft, kStepLeft},   {kControlRight, kStepRight},
        {kControlA | kControlSkip, kStepConfirm}, {kControlB, kStepBack},
    };
    unsigned steps = 0;
    for (const Step& s : kSteps)
        if (pressed & s.controls)
            steps |= s.step;
    return steps;
}

TouchPoint FromLandscape(int lx, int ly) {
    if (g_screenAngle == 270)
        return TouchPoint{static_cast<int16_t>(ly), static_cast<int16_t>(480 - lx)};
    return TouchPoint{static_cast<int16_t>(320 - ly), static_cast<int16_t>(lx)};
}

bool CDesktopControls::Holds(const CTouchScreen& screen, int control) const {
    return screen.m_status[control].pressed && screen.m_status[control].id == TouchId(control);
}

void CDesktopControls::Release(CTouchScreen* screen, int control) {
    if (Holds(*screen, control))
        screen->EndControl(control, screen->m_status[control].current);
}

void CDesktopControls::Apply(CGame* game, unsigned held) {
    CTouchScreen* screen = game ? game->GetTouchScreen() : nullptr;
    if (!screen)
        return;
    const unsigned pressed = held & ~m_previous;
    m_previous = held;
    // The menus step on new presses only: a key held on through a menu change does nothing more.
    if (CMenuFactory* menus = game->GetMenuFactory())
        menus->SetKeySteps(MenuSteps(pressed));
    if (game->GetCurrenGameState() != CGameState::GameStateMatchPlaying) {
        Release(screen, TOUCH_PAD);
        for (const ControlButton& button : kButtons)
            Release(screen, button.control);
        return;
    }

    if (held & kControlSkip)
        if (CKeypad* keys = game->GetKeypad())
            keys->SetPending(KEY_SKIP, true);

    // The pad: the key-made finger rests on the rim in the held direction, or on the centre while
    // opposite keys cancel out.
    const int dx = ((held & kControlRight) ? 1 : 0) - ((held & kControlLeft) ? 1 : 0);
    const int dy = ((held & kControlDown) ? 1 : 0) - ((held & kControlUp) ? 1 : 0);
    if (held & kControlDirections) {
        int hx, hy;
        ToLandscape(screen->m_padHomeX, screen->m_padHomeY, &hx, &hy);
        const int reach = (dx && dy) ? CTouchScreen::kPadReach * 7071 / 10000 : CTouchScreen::kPadReach;
        const TouchPoint home = FromLandscape(hx, hy);
        const TouchPoint point = FromLandscape(hx + dx * reach, hy + dy * reach);
        if (!Holds(*screen, TOUCH_PAD) && !screen->m_status[TOUCH_PAD].pressed)
            screen->BeginControl(TOUCH_PAD, home, TouchId(TOUCH_PAD));
        const TouchStatus& pad = screen->m_status[TOUCH_PAD];
        if (Holds(*screen, TOUCH_PAD) && (pad.current.x != point.x || pad.current.y != point.y))
            screen->MoveControl(TOUCH_PAD, point);
    } else {
        Release(screen, TOUCH_PAD);
    }

    for (const ControlButton& button : kButtons) {
        const int c = button.control;
        if (!(held & button.held)) {
            Release(screen, c);
            continue;
        }
        int lx = kFreeX, ly = kFreeY;
        if (c != TOUCH_FREE) {
            const TouchRegiion& r = screen->m_regions[c];
            lx = (r.left + r.right) / 2;
            ly = (r.top + r.bottom) / 2;
        }
        if (!Holds(*screen, c)) {
            // A press takes the button whoever held it, as a second finger would; a key held on
            // since before waits for its next press.
            if (pressed & button.held)
                screen->BeginControl(c, FromLandscape(lx, ly), TouchId(c));
            continue;
        }
        for (int i = 0; i < 2; ++i)
            if (button.swipes[i] && (held & button.swipes[i])) {
                lx += button.swipeDx[i];
                ly += button.swipeDy[i];
                break;
            }
        const TouchPoint point = FromLandscape(lx, ly);
        const TouchStatus& s = screen->m_status[c];
        if (s.current.x != point.x || s.current.y != point.y)
            screen->MoveControl(c, point);
    }
}
