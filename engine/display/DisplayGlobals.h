// The screen globals of the display and the 2-D context: sizes, scale factors and the screen angle.
// Read by the GL camera, the renderer and the device; the display itself sets the background scales.
#pragma once

// Index into kScreenSize; always 0 (1024x600) on this platform.
using DisplayMode = int;

// The supported screen sizes {width, height} by display mode.
extern const int kScreenSize[4][2];

// The device screen width; mode 0 takes its width from here rather than from kScreenSize.
extern int isingleWidthApk;
// The viewport the 3-D and 2-D passes draw into.
extern int GL_VIEWPORT_WIDTH;
extern int GL_VIEWPORT_HEIGHT;
// Scale of the unscaled 2-D pass.
extern float SCALE_LEVEL_X;
extern float SCALE_LEVEL_Y;
// The menus' 480x320 design grid to the screen; 1.0 until the display sets them.
extern float SCALE_LEVEL_BG_X;
extern float SCALE_LEVEL_BG_Y;
// Screen rotation in whole degrees; a desktop window does not rotate, so it stays 0.
extern int g_screenAngle;
// Whether the display may follow the device's orientation: the player's orientation option, set
// from the saved settings at start-up. A desktop window does not turn, so nothing else reads it yet.
extern bool g_bEnableOrientation;
