// Definitions and start values of the screen globals.
// The display and the 2-D context change them; the 3-D camera, renderer and device read them.
#include "engine/display/DisplayGlobals.h"

const int kScreenSize[4][2] = {{1024, 600}, {480, 360}, {960, 640}, {1024, 768}};

int isingleWidthApk = 1024;
int GL_VIEWPORT_WIDTH = 1024;
int GL_VIEWPORT_HEIGHT = 600;
float SCALE_LEVEL_X = 1.0f;
float SCALE_LEVEL_Y = 1.0f;
float SCALE_LEVEL_BG_X = 1.0f;
float SCALE_LEVEL_BG_Y = 1.0f;
int g_screenAngle = 0;
bool g_bEnableOrientation = true;
