// Tests of the cross-pass zones' rectangles: the default ones, their edges, the width scale and the
// inner-edge shift, and their centres. (Who fills them and whom a cross picks: PassTargetsTest.)
#include "match/CrossPassZones.h"

#include <gtest/gtest.h>

namespace {

TEST(CrossPassZones, DefaultRectanglesAndTheirShiftAndScale) {
    CCrossPassZones zones;
    zones.Build(59, 555);
    struct Case {
        int end, zone, x0, x1, z0, z1;
    } cases[] = {
        {0, 0, 90496, 94634, -35003, -11667},  {0, 1, 94634, 112980, -35003, -11667},
        {0, 2, 112980, 131328, -35003, -11667}, {0, 4, 94634, 112980, -11667, 11667},
        {0, 8, 112980, 131328, 11667, 35003},   {1, 0, -131328, -112982, -35003, -11667},
        {1, 2, -94636, -90496, -35003, -11667}, {1, 7, -112982, -94636, 11667, 35003},
    };
    for (const Case& c : cases) {
        const CCrossPassZones::SZone& z = zones.Zone(c.end, c.zone);
        EXPECT_EQ(z.x0, c.x0) << c.end << "/" << c.zone;
        EXPECT_EQ(z.x1, c.x1) << c.end << "/" << c.zone;
        EXPECT_EQ(z.z0, c.z0) << c.end << "/" << c.zone;
        EXPECT_EQ(z.z1, c.z1) << c.end << "/" << c.zone;
    }
    // No shift: the inner column starts at 76288; a negative one reaches towards the halfway line.
    zones.Build(59, 0);
    EXPECT_EQ(zones.Zone(0, 3).x0, 76288);
    EXPECT_EQ(zones.Zone(1, 5).x1, -76288);
    zones.Build(59, -100);
    EXPECT_EQ(zones.Zone(0, 6).x0, 76288 - 2560);
    EXPECT_EQ(zones.GetZoneCenter(0, 4).x, (94634 + 112980) >> 1);
    EXPECT_EQ(zones.GetZoneCenter(0, 4).z, 0);
}

} // namespace
