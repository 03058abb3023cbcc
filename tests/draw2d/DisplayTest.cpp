// The display: display mode and aspect class by window size, and the fixed background scales.
#include "engine/draw2d/Display.h"

#include <gtest/gtest.h>

// Resizes displays and checks the mode, aspect class and background scales that result. Exact
// sizes pick modes 0 to 3 and others get 4; 960x640 (1.5) is class 0, 4:3 is class 1 and portrait
// class 2.
TEST(Display, ModeAndAspectClassBySize) {
    struct Case {
        int w, h, mode, aspect;
    } cases[] = {
        {1024, 600, 0, 0}, {960, 640, 2, 0}, {480, 360, 1, 1}, {1024, 768, 3, 1}, {800, 600, 4, 1}, {600, 1024, 4, 2},
    };
    for (const Case& c : cases) {
        CDisplay display;
        // Cleared first, so the values below must come from ResetScreen.
        SCALE_LEVEL_BG_X = SCALE_LEVEL_BG_Y = 1.0f;
        display.ResetScreen(c.w, c.h);
        EXPECT_EQ(display.GetStoredMode(), c.mode) << c.w << "x" << c.h;
        EXPECT_EQ(display.GetAspectRatio(), c.aspect) << c.w << "x" << c.h;
        EXPECT_EQ(display.GetDisplayMode(), 0);
        EXPECT_FLOAT_EQ(SCALE_LEVEL_BG_X, 2.1333334f);
        EXPECT_FLOAT_EQ(SCALE_LEVEL_BG_Y, 1.875f);
    }
}

TEST(Display, ConstructionReadsTheShellsWindowSize) {
    g_screenWidth = 960;
    g_screenHeight = 640;
    CDisplay display;
    // Put back before the checks: the display already holds 960x640.
    g_screenWidth = 1024;
    g_screenHeight = 600;
    EXPECT_EQ(display.GetStoredMode(), 2);
    EXPECT_EQ(display.m_orientation, 1);
    EXPECT_TRUE(display.InitializeScreen());
    EXPECT_EQ(display.UpdateScreen(7), 7);
    // A height of zero gives class 2.
    display.ResetScreen(1024, 0);
    EXPECT_EQ(display.GetAspectRatio(), 2);
}
