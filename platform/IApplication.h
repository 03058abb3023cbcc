// What the platform shell calls on the game: life cycle, touches, tilt and the frame budget.
// Implemented by the game's adapter in app/; the shell owns the loop and knows nothing else of the game.
#pragma once

class IApplication {
public:
    virtual ~IApplication() = default;

    virtual void onAppInit(int width, int height) = 0;
    virtual void onAppUpdate() = 0;
    virtual void onAppPause() = 0;
    virtual void onAppResume() = 0;
    virtual void onAppDestroy() = 0;
    // The graphics context lost what the game made in it; the game reloads at its next frame.
    virtual void onContextLost() {}
    // Touch ids 0 to 9; x and y in pixels of the 1024x600 game frame.
    virtual void onTouchPress(int id, int x, int y) = 0;
    virtual void onTouchRelease(int id, int x, int y) = 0;
    virtual void onTouchMove(int id, int x, int y) = 0;
    // Once per loop pass, the reading in g (rest: 0, 0, -1).
    virtual void onAccelerometer(double x, double y, double z) = 0;
    // The pacing budget of the coming pass, milliseconds.
    virtual float GetFrameBudgetMs() = 0;
};
