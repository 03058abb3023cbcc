// The application adapter: turns the shell's callbacks into calls on the game object,
// converts raw touches into the game's 320x480 space, puts the keys' and gamepads' match controls on
// the on-screen controls and chooses the frame budget.
#pragma once

#include "app/input/DesktopControls.h"
#include "platform/IApplication.h"

class CGame;

// Raw-to-game touch conversion: gx 0..479 across the 1024-pixel width, gy 320..0 down the height.
struct GamePoint {
    int gx, gy;
};
GamePoint ConvertTouch(int x, int y);
// The zone of a touch from the gx recorded at its press: 1 up to 159, 2 up to 379, else 3.
int TouchZone(int gxAtPress);

extern CGame* g_pGameApp;
extern bool g_from_and_interrupt;
extern bool g_from_and_interrupt_copy;
extern GamePoint touchPointers[10];
extern int g_iCurMouseID;
extern bool g_bMousePressed;

class AppPlaybook : public IApplication {
public:
    static AppPlaybook& instance();

    void onAppInit(int width, int height) override;
    void onAppUpdate() override;
    // The input of one pass, before the game's update: the back and pause presses, the keys' and
    // gamepads' controls on the on-screen controls and the menus, the tuning editor's key.
    void TakeInput();
    // The rest of a pass: the game's update and its paint. Call with the game made.
    void UpdateAndPaint();
    void onAppPause() override;
    void onAppResume() override;
    void onAppDestroy() override;
    // Raises the interruption flag: the running match reloads its textures, meshes and sprites.
    void onContextLost() override;
    void onTouchPress(int id, int x, int y) override;
    void onTouchRelease(int id, int x, int y) override;
    void onTouchMove(int id, int x, int y) override;
    void onAccelerometer(double x, double y, double z) override;
    float GetFrameBudgetMs() override;
    void onKeyReleased(int) {}
    CGame* getGameApp() { return g_pGameApp; }
    void openUrl(const char* url);

    bool m_onPause = false;

private:
    AppPlaybook();
    enum class TouchKind { Press, Move, Release };
    void HandleTouch(TouchKind kind, int id, int x, int y);
    // The keys' and gamepads' match controls on the on-screen controls.
    CDesktopControls m_desktopControls;
};
