// Gamepad events to match controls: left stick and d-pad the pad's directions, face buttons A, B,
// sprint and the free area, shoulders and triggers the buttons' swipes, the right stick the tilt.
#include "platform/GamePads.h"

#include "core/PlatformServices.h"
#include "platform/MatchControls.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace {

// Each opened controller has a Pad whose bits for buttons, stick, triggers and tilt are kept up to
// date by Handle; Controls and Tilt merge them over the pads, so several pads act as one. Start,
// Back and right-stick clicks hold nothing and are counted until taken. m_inUse remembers the pad
// that last gave new input, so that Remove can tell when that very pad is pulled out.
unsigned ButtonControl(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return kControlUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kControlDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kControlLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kControlRight;
    case SDL_CONTROLLER_BUTTON_A: return kControlA | kControlSkip; // as a tap on the screen skips
    case SDL_CONTROLLER_BUTTON_B: return kControlB;
    case SDL_CONTROLLER_BUTTON_X: return kControlSprint;
    case SDL_CONTROLLER_BUTTON_Y: return kControlFree;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return kControlASwipeForward;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return kControlBSwipeBack;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return kControlFreeSwipe;
    default: return 0;
    }
}

} // namespace

unsigned GamePads::StickDirections(int x, int y) {
    // Squares need 64 bits: both axes at -32768 add up to 2147483648, one more than a 32-bit int
    // holds.
    const long long ax = std::llabs(x), ay = std::llabs(y);
    if (ax * ax + ay * ay < static_cast<long long>(kDeadZone) * kDeadZone)
        return 0;
    // Within 22.5 degrees of an axis the stick holds that axis's direction alone (tan 22.5 = 0.4142).
    const bool horizontal = ay * 10000 <= ax * 4142;
    const bool vertical = ax * 10000 <= ay * 4142;
    unsigned bits = 0;
    // Neither flag set means a diagonal. Outside the dead zone, x 20000 with y -5000 is horizontal
    // (50000000 against 82840000) and gives right alone; with y -12000 it gives right and up,
    // since SDL's y grows downwards.
    if (!vertical)
        bits |= x < 0 ? kControlLeft : kControlRight;
    if (!horizontal)
        bits |= y < 0 ? kControlUp : kControlDown;
    return bits;
}

void GamePads::Open() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        Add(i);
}

void GamePads::Close() {
    for (Pad& pad : m_pads)
        if (pad.controller) {
            SDL_GameControllerClose(pad.controller);
            pad = Pad{};
        }
    // Closing does not raise m_lostInUse, so shutting down asks for no pause.
    m_inUse = -1;
}

GamePads::Pad* GamePads::Find(int instanceId) {
    for (Pad& pad : m_pads)
        if (pad.controller && pad.id == instanceId)
            return &pad;
    return nullptr;
}

void GamePads::Add(int deviceIndex) {
    // Joysticks for which SDL has no controller mapping are left out.
    if (!SDL_IsGameController(deviceIndex))
        return;
    if (Find(SDL_JoystickGetDeviceInstanceID(deviceIndex)))
        return; // already open: its added event follows the opening at start
    Pad* free = nullptr;
    // The test of free keeps the first empty slot, though the loop runs on to the end.
    for (Pad& pad : m_pads)
        if (!pad.controller && !free)
            free = &pad;
    if (!free) {
        appDebugPrintf("gamepad %d ignored: %d are in use already\n", deviceIndex, kMaxPads);
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        appDebugPrintf("gamepad %d cannot be opened: %s\n", deviceIndex, SDL_GetError());
        return;
    }
    free->controller = controller;
    // Later events name the pad by its instance id, not by the device index used to open it.
    free->id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    const char* name = SDL_GameControllerName(controller);
    appDebugPrintf("gamepad %d connected: %s\n", free->id, name ? name : "(no name)");
}

void GamePads::Remove(int instanceId) {
    Pad* pad = Find(instanceId);
    if (!pad)
        return;
    appDebugPrintf("gamepad %d disconnected\n", instanceId);
    // Emptying the slot also drops the bits it held, so a pad pulled out with its stick pushed
    // leaves no direction stuck.
    SDL_GameControllerClose(pad->controller);
    *pad = Pad{};
    if (m_inUse == instanceId) {
        m_inUse = -1;
        ++m_lostInUse;
    }
}

bool GamePads::Handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // In SDL's added event which is a device index, in the removed event an instance id; hence
        // the different parameters of Add and Remove.
        Add(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        Remove(event.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Pad* pad = Find(event.cbutton.which);
        // Input from a pad that was not opened is swallowed here.
        if (!pad)
            return true;
        const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        if (down)
            m_inUse = pad->id;
        if (const unsigned bit = ButtonControl(event.cbutton.button)) {
            pad->buttons = down ? pad->buttons | bit : pad->buttons & ~bit;
        } else if (down) {
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_START)
                ++m_startPresses;
            else if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK)
                ++m_backPresses;
            else if (event.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSTICK)
                ++m_shakes;
        }
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        Pad* pad = Find(event.caxis.which);
        if (!pad)
            return true;
        // An axis event reports one axis, but a direction needs both, so the current values of all
        // six are read again.
        SDL_GameController* c = pad->controller;
        auto axis = [c](SDL_GameControllerAxis a) { return static_cast<int>(SDL_GameControllerGetAxis(c, a)); };
        const unsigned before = pad->stick | pad->triggers | pad->tilt;
        pad->stick = StickDirections(axis(SDL_CONTROLLER_AXIS_LEFTX), axis(SDL_CONTROLLER_AXIS_LEFTY));
        pad->triggers = (axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerPress ? kControlBSwipeAcross : 0u) |
                        (axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerPress ? kControlASwipeAcross : 0u);
        const int tx = axis(SDL_CONTROLLER_AXIS_RIGHTX), ty = axis(SDL_CONTROLLER_AXIS_RIGHTY);
        pad->tilt = (tx < -kTiltPush ? 1u : 0u) | (tx > kTiltPush ? 2u : 0u) | (ty < -kTiltPush ? 4u : 0u) |
                    (ty > kTiltPush ? 8u : 0u);
        // Only a bit that was not set before makes this the pad in use; drift inside the dead zone
        // or a trigger let go does not.
        if ((pad->stick | pad->triggers | pad->tilt) & ~before)
            m_inUse = pad->id;
        return true;
    }
    default:
        return false;
    }
}

unsigned GamePads::Controls() const {
    unsigned bits = 0;
    for (const Pad& pad : m_pads)
        bits |= pad.buttons | pad.stick | pad.triggers;
    return bits;
}

// Two pads pushed opposite ways set both bits of an axis: left on one and right on the other give
// 3.
unsigned GamePads::Tilt() const {
    unsigned bits = 0;
    for (const Pad& pad : m_pads)
        bits |= pad.tilt;
    return bits;
}

int GamePads::Count() const {
    int n = 0;
    for (const Pad& pad : m_pads)
        n += pad.controller != nullptr;
    return n;
}
