// The raw touch conversion into the game's 320x480 space and the zone a touch keeps.
#include "app/AppPlaybook.h"

#include <gtest/gtest.h>

TEST(TouchConversion, CornersAndMiddle) {
    struct Case {
        int x, y, gx, gy;
    } cases[] = {
        {0, 0, 0, 320},       // delivered as the point {320, 0}
        {1023, 599, 479, 1},  // delivered as {1, 479}
        {512, 300, 240, 161}, // 300 * 0.53333 is just under 160
        {341, 0, 159, 320},   {342, 0, 160, 320},
    };
    for (const Case& c : cases) {
        GamePoint p = ConvertTouch(c.x, c.y);
        EXPECT_EQ(p.gx, c.gx) << c.x << "," << c.y;
        EXPECT_EQ(p.gy, c.gy) << c.x << "," << c.y;
    }
}

TEST(TouchConversion, ZoneBoundaries) {
    struct Case {
        int gx, zone;
    } cases[] = {{0, 1}, {159, 1}, {160, 2}, {379, 2}, {380, 3}, {479, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(TouchZone(c.gx), c.zone) << c.gx;
}

TEST(TouchConversion, ZoneFollowsThePressNotTheMove) {
    AppPlaybook& app = AppPlaybook::instance();
    // gx 150 at press (x 320), then a move to gx 400 (x 854): still zone 1.
    app.onTouchPress(2, 320, 100);
    EXPECT_EQ(g_iCurMouseID, 1);
    EXPECT_TRUE(g_bMousePressed);
    app.onTouchMove(2, 854, 100);
    EXPECT_EQ(g_iCurMouseID, 1);
    EXPECT_TRUE(g_bMousePressed);
    app.onTouchRelease(2, 854, 100);
    EXPECT_EQ(g_iCurMouseID, 1);
    EXPECT_FALSE(g_bMousePressed);
    // Ids above 9 are ignored.
    app.onTouchPress(10, 900, 100);
    EXPECT_FALSE(g_bMousePressed);
}
