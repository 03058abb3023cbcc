// Callback interface of the event pump: window states, exit and touches.
// The shell implements it; the base does nothing.
#pragma once

class IEventsListener {
public:
    virtual void onFullScreen() {}
    virtual void onMinimizedOrInvisible() {}
    virtual void onScreenRotationChanged(int) {}
    virtual void onExit() {}
    // The graphics device was reset: textures and buffers the game made are gone.
    virtual void onContextLost() {}
    virtual void onTouchPress(int, int, int) {}
    virtual void onTouchRelease(int, int, int) {}
    virtual void onTouchMove(int, int, int) {}
    virtual ~IEventsListener() = default;
};
