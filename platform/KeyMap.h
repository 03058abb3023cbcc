// The desktop keys that stand in for the tablet's sensors and buttons, in one table.
// The event pump reads it; the README's controls section lists the same keys.
#pragma once

#include <SDL2/SDL_keycode.h>

enum class KeyRole {
    TiltLeft,
    TiltRight,
    TiltForward,
    TiltBack,
    Shake,
    CoachGesture1,
    CoachGesture2,
    CoachGesture3,
    Back,
    FullScreen,
    TuningEditor,
};

struct KeyBinding {
    SDL_Keycode key;
    KeyRole role;
};

inline constexpr KeyBinding kKeyMap[] = {
    {SDLK_LEFT, KeyRole::TiltLeft},   {SDLK_RIGHT, KeyRole::TiltRight}, {SDLK_UP, KeyRole::TiltForward},
    {SDLK_DOWN, KeyRole::TiltBack},   {SDLK_SPACE, KeyRole::Shake},     {SDLK_1, KeyRole::CoachGesture1},
    {SDLK_2, KeyRole::CoachGesture2}, {SDLK_3, KeyRole::CoachGesture3}, {SDLK_ESCAPE, KeyRole::Back},
    {SDLK_BACKSPACE, KeyRole::Back},  {SDLK_F11, KeyRole::FullScreen},
#ifndef NDEBUG
    {SDLK_F1, KeyRole::TuningEditor}, // debug builds only
#endif
};

// The role of a key, or false when the key has none.
inline bool FindKeyRole(SDL_Keycode key, KeyRole* role) {
    for (const KeyBinding& binding : kKeyMap)
        if (binding.key == key) {
            *role = binding.role;
            return true;
        }
    return false;
}
