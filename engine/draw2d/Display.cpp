// The display: screen size, display mode, aspect class and the background scales.
// Built by the game object at start-up; read by the menus, the 2-D context and the camera.
#include "engine/draw2d/Display.h"

int g_screenWidth = 1024;
int g_screenHeight = 600;

CDisplay::CDisplay() { ResetScreen(g_screenWidth, g_screenHeight); }

void CDisplay::ResetScreen(int width, int height) {
    m_width = width;
    m_height = height;
    m_displayMode = kNoMode;
    for (int mode = 0; mode < kModeCount; ++mode) {
        if (width == kScreenSize[mode][0] && height == kScreenSize[mode][1]) {
            m_displayMode = mode;
            break;
        }
    }
    // A zero height would divide by zero; such a window counts as the narrowest class.
    float ratio = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f;
    if (ratio > 1.49999f)
        m_aspectRatio = 0;
    else if (ratio > 1.33332f)
        m_aspectRatio = 1;
    else
        m_aspectRatio = 2;
    SCALE_LEVEL_BG_X = 2.1333334f;
    SCALE_LEVEL_BG_Y = 1.875f;
}
