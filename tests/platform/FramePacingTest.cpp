// Frame pacing budgets, the sleep that fills a pass, and the letterbox mapping of the window.
#include "platform/FrameMapping.h"
#include "platform/FramePacing.h"

#include <gtest/gtest.h>

TEST(FramePacing, BudgetByMode) {
    struct Case {
        bool slow, match;
        float budget;
    } cases[] = {
        {false, false, 16.666666f},
        {false, true, 28.571428f},
        {true, false, 40.0f},
        {true, true, 40.0f}, // a replay inside a match drops to 25 frames per second
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FramePacing::ChooseBudget(c.slow, c.match), c.budget) << c.slow << c.match;
}

TEST(FramePacing, SleepFillsTheBudgetTruncated) {
    struct Case {
        float budget;
        int elapsed, sleep;
    } cases[] = {
        {16.666666f, 10, 6},                                       // 6.67 truncated
        {16.666666f, 0, 16},  {16.666666f, 16, 0},                 // 0.67 truncates to nothing
        {16.666666f, 17, 0},                                       // overrun: no sleep, nothing carried over
        {16.666666f, 500, 0}, {28.571428f, 20, 8}, {40.0f, 40, 0}, // exactly the budget
        {40.0f, 1, 39},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramePacing::SleepMs(c.budget, c.elapsed), c.sleep) << c.budget << " " << c.elapsed;
}

TEST(FrameMapping, FitKeepsAspectWithBars) {
    struct Case {
        int w, h;
        FrameRect r;
    } cases[] = {
        {1024, 600, {0, 0, 1024, 600}},
        {2048, 1200, {0, 0, 2048, 1200}},
        {1920, 600, {448, 0, 1024, 600}},  // bars left and right
        {1024, 1000, {0, 200, 1024, 600}}, // bars above and below
        {0, 600, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        FrameRect r = FrameMapping::Fit(c.w, c.h);
        EXPECT_EQ(r.x, c.r.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.r.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.r.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.r.h) << c.w << "x" << c.h;
    }
}

TEST(FrameMapping, WindowPointsMapIntoTheFrameClamped) {
    struct Case {
        int w, h;
        float x, y;
        int fx, fy;
    } cases[] = {
        {1024, 600, 0, 0, 0, 0},           {1024, 600, 1023, 599, 1023, 599},
        {2048, 1200, 1024, 600, 512, 300}, {1920, 600, 448, 0, 0, 0},      // left edge of the frame
        {1920, 600, 10, 300, 0, 300},                                      // on the left bar: clamped to the edge
        {1920, 600, 1900, 300, 1023, 300}, {1024, 1000, 512, 100, 512, 0}, // on the top bar
        {1024, 1000, 512, 999, 512, 599},  {1024, 600, -50, 5000, 0, 599},
    };
    for (const Case& c : cases) {
        int fx, fy;
        FrameMapping::WindowToFrame(c.w, c.h, c.x, c.y, &fx, &fy);
        EXPECT_EQ(fx, c.fx) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
        EXPECT_EQ(fy, c.fy) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
    }
}
