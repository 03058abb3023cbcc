// The screen globals of the display and the 2-D context, saved for a test and restored after it, so
// a test that starts a game or a display leaves the next test the same screen.
#pragma once

#include "engine/display/DisplayGlobals.h"

class ScopedScreenGlobals {
public:
    // Saves the globals; with startUp, also sets them to their values before any display exists.
    explicit ScopedScreenGlobals(bool startUp = false) {
        if (startUp) {
            isingleWidthApk = 1024;
            GL_VIEWPORT_WIDTH = 1024;
            GL_VIEWPORT_HEIGHT = 600;
            SCALE_LEVEL_X = SCALE_LEVEL_Y = 1.0f;
            SCALE_LEVEL_BG_X = SCALE_LEVEL_BG_Y = 1.0f;
            g_screenAngle = 0;
        }
    }
    ~ScopedScreenGlobals() {
        isingleWidthApk = m_width;
        GL_VIEWPORT_WIDTH = m_viewportWidth;
        GL_VIEWPORT_HEIGHT = m_viewportHeight;
        SCALE_LEVEL_X = m_scale[0];
        SCALE_LEVEL_Y = m_scale[1];
        SCALE_LEVEL_BG_X = m_scale[2];
        SCALE_LEVEL_BG_Y = m_scale[3];
        g_screenAngle = m_angle;
    }
    ScopedScreenGlobals(const ScopedScreenGlobals&) = delete;
    ScopedScreenGlobals& operator=(const ScopedScreenGlobals&) = delete;

private:
    int m_width = isingleWidthApk;
    int m_viewportWidth = GL_VIEWPORT_WIDTH;
    int m_viewportHeight = GL_VIEWPORT_HEIGHT;
    float m_scale[4] = {SCALE_LEVEL_X, SCALE_LEVEL_Y, SCALE_LEVEL_BG_X, SCALE_LEVEL_BG_Y};
    int m_angle = g_screenAngle;
};
