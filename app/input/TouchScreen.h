// The on-screen match controls: the direction pad, buttons A and B, the sprint button, the two
// computer-play speed buttons and the free screen area, plus tilt, shake and the coach gesture.
// The platform adapter hands it every touch and the tilt; the match state calls Update once per
// frame, which writes key bits into the main key pad's pending mask. Main thread only.
#pragma once

#include "engine/input/DirectionMap.h"

#include <cstdint>

class CGame;
class CKeypad;

// A touch in the portrait 320x480 space.
struct TouchPoint {
    int16_t x, y;
};

// A control region in the landscape 480x320 space, edges inclusive.
struct TouchRegiion {
    int16_t left, top, right, bottom;
};

// The touch holding one control.
struct TouchStatus {
    int id;         // the pointer number of the holding touch (its screen zone); 0 when free
    int pressFrame; // the control's frame counter at the touch start
    TouchPoint start, previous, current;
    int state; // the last gesture state, 0 to 5
    bool pressed;
};

// The controls by region index; 11 is also "no control".
enum TOUCH_CONTROL {
    TOUCH_CORNER = 0,
    TOUCH_A = 3,
    TOUCH_B = 4,
    TOUCH_SPRINT = 5,
    TOUCH_PAD = 6,
    TOUCH_SPEED_DOWN = 8,
    TOUCH_SPEED_UP = 9,
    TOUCH_FREE = 10,
    TOUCH_NONE = 11,
    TOUCH_CONTROL_COUNT = 11
};

// The pointer values the touch pad and the menus read: the last touch point and whether a touch
// is down (g_bMousePressed, kept with the platform adapter), and the two-finger points.
extern int g_mouseX, g_mouseY;
extern bool g_bMousePressed;
extern int g_touchX[2], g_touchY[2];
extern bool g_bMousePressedMulti;
// The last coach gesture read from the tilt.
extern int curCoachStatus;

class CTouchScreen {
public:
    explicit CTouchScreen(CGame* game);

    // Touch events with the touch's pointer number (its screen zone 1 to 3).
    void TouchBegan(const TouchPoint& p, int id);
    void TouchMoved(const TouchPoint& p, int id);
    void TouchEnded(const TouchPoint& p, int id);
    void TouchCancelled(const TouchPoint& p, int id);
    // A control held, moved and let go by a touch that is no pointer (a key or a gamepad's button):
    // the control's record changes as a finger's would, the pointer the menus read does not.
    // BeginControl takes a control index below TOUCH_CONTROL_COUNT, never TOUCH_NONE.
    void BeginControl(int control, const TouchPoint& p, int id);
    void MoveControl(int control, const TouchPoint& p);
    void EndControl(int control, const TouchPoint& p);

    // One match frame: mode 2 while the user's team takes a throw-in, else 0.
    void Update(int mode);
    // The tilt in g; stored in hundredths, truncated.
    void UpdateAccelerometer(double x, double y, double z, double);
    // The coach gesture 0 to 3 from a sudden tilt; also kept in curCoachStatus.
    int ParseCoachAccelerometer();
    // The previous sample becomes the current reading.
    void ResetAsCurAccValue();
    // Frees every control, restarts the frame counter, clears the pending keys and lets the
    // smoothed tilt catch up; at pauses and menu changes.
    void ClearAll();
    // Sets or clears bits in the main key pad's pending mask.
    void OperateKey(int bits, bool on);

    // The control under a point, or 11.
    int GetTouchType(const TouchPoint& p);
    // The control held by a touch id (the first record with it), or 11.
    int GetTouchType(int id);
    // The gesture state of a control's touch: 1 still, 2 and 3 along the landscape y axis,
    // 4 and 5 along the landscape x axis (5 toward larger x).
    int GetState(TouchStatus& status, int control);

    bool IsMultiTouched() const { return m_multiTouch[0] != 0 && m_multiTouch[1] != 0; }
    // Puts id in the first empty slot and returns it; call only while a slot is free.
    int GetMultiTouchMapEmptySlot(int id);
    // The slot (0 or 1) holding id, else 2.
    int GetMultiTouchMapByID(int id) const;
    // 0 empties both slots; another id empties the slots that hold it.
    void ClearMultiTouchMap(int id);
    // Frames a new pad direction waits before the next: (variable 322 * 33 + 32) / frame time.
    int getDirectionWaitCount() const;

    // Options the options menu writes.
    int m_padMode = 1; // 1: the pad follows the finger's offset; other values: absolute
    bool m_bTiltSteering = false;
    bool m_bLargePad = false;
    int m_controlValue = 1; // 15 while tilt is in use, 1 otherwise

    TouchStatus m_status[TOUCH_CONTROL_COUNT] = {};
    int m_iFrame = 0;

    // The pad, in the portrait space.
    int m_padCentreX = 66, m_padCentreY = 46;
    int m_padOriginX = 0, m_padOriginY = 0;
    int m_padPointX = 66, m_padPointY = 46;
    int m_dirIndex = -1; // 0 to 7, 8 the centre, 255 after a release
    int m_dirWait = 0;
    int m_lastDir = 0;
    int m_prevPadPressFrame = 0;
    int m_prevPadReleaseFrame = 0;
    bool m_bPadTouched = false;
    static constexpr int kDefaultCentreX = 60, kDefaultCentreY = 80;
    static constexpr int kPadReach = 36; // portrait units the pad point may lie from the centre
    // Where the pad rests (the portrait space, like the centre): the match's control layout moves it.
    int m_padHomeX = kDefaultCentreX, m_padHomeY = kDefaultCentreY;

    bool m_bFastRun = false;
    bool m_bSprint = false;
    int m_calmFrames = 20;
    bool m_bBeganOnSprint = false;
    bool m_bFreeHeld = false;

    // Tilt in hundredths of g.
    int m_accX = 0, m_accY = 0, m_accZ = 0;
    int m_prevAccX = 0, m_prevAccY = 0, m_prevAccZ = 0;
    int m_trailX = 0, m_trailY = 0, m_trailZ = 0;
    int m_sampleCount = 0;
    long long m_lastSquaredChange = 0;

    int m_multiTouch[2] = {};

    DirectionMap m_dirMap;

    // The control regions; the pad's (6) is placed anew at every touch start.
    TouchRegiion m_regions[12];

private:
    void PlacePadRegion();
    bool SpeedButtonsCount() const;
    bool InRegion(int region, int lx, int ly) const;
    void UpdatePad();
    void UpdateSprintButton();
    void UpdateButtonB();
    void UpdateButtonA();
    void UpdateSpeedButton(int control);
    void UpdateFreeArea();
    long long SquaredChange() const;
    void UpdateFastRun();
    void UpdateThrowIn();
    int FramesSincePress(int control) const { return m_iFrame - m_status[control].pressFrame; }
    int TestButton() const;

    CGame* m_pGame;
};

// A portrait point in the landscape 480x320 space, turned by the screen angle.
void ToLandscape(int px, int py, int* lx, int* ly);
