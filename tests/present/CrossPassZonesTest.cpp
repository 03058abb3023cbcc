// Tests of the cross-pass zones: the default rectangles, edges, the width scale and inner-edge shift,
// filling one end, and centres.
#include "present/CrossPassZones.h"

#include "match/Player.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Twenty-two footballers far from both goals, each movable onto a zone.
struct Pitch {
    std::unique_ptr<CPlayer> bodies[2][11];
    CPlayer* players[2][11] = {};
    Pitch() {
        for (int s = 0; s < 2; ++s)
            for (int k = 0; k < 11; ++k) {
                bodies[s][k] = std::make_unique<CPlayer>();
                players[s][k] = bodies[s][k].get();
                Place(s, k, 0, 0);
            }
    }
    void Place(int side, int slot, int x, int z) {
        const M3DXVector3 at(x, 0, z);
        players[side][slot]->SetPosition(&at);
    }
};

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
        const SCrossPassZone& z = zones.Zone(c.end, c.zone);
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
    EXPECT_EQ(zones.Centre(0, 4).x, (94634 + 112980) >> 1);
    EXPECT_EQ(zones.Centre(0, 4).z, 0);
    EXPECT_EQ(zones.Centre(0, 9), M3DXVector3(0, 0, 0)) << "no zone 9";
    EXPECT_EQ(zones.Centre(0, -1), M3DXVector3(0, 0, 0));
}

TEST(CrossPassZones, PlayersFillTheirZonesOfOneEndOnly) {
    Pitch pitch;
    CCrossPassZones zones;
    zones.Build(59, 555);
    // A mate inside zone 4, one exactly on zone 4's upper x edge (so in zone 5), an opponent on its
    // upper z edge (so in zone 7), the passer inside zone 4, and one inside end 1's zone 0.
    pitch.Place(0, 9, 100000, 0);
    pitch.Place(0, 10, 112980, 0);
    pitch.Place(1, 4, 100000, 11667);
    pitch.Place(0, 7, 101000, 100);
    pitch.Place(1, 2, -120000, -20000);
    zones.Fill(1, pitch.players, nullptr, 0);
    ASSERT_EQ(zones.Zone(1, 0).opponentCount, 1);
    zones.Fill(0, pitch.players, pitch.players[0][7], 0);
    EXPECT_EQ(zones.Zone(0, 4).mateCount, 1);
    EXPECT_EQ(zones.Zone(0, 4).mates[0], pitch.players[0][9]);
    EXPECT_EQ(zones.Zone(0, 4).opponentCount, 0);
    EXPECT_EQ(zones.Zone(0, 5).mateCount, 1) << "an upper x edge belongs to the next column";
    EXPECT_EQ(zones.Zone(0, 7).opponentCount, 1) << "an upper z edge belongs to the next row";
    EXPECT_EQ(zones.Zone(1, 0).opponentCount, 1) << "filling end 0 leaves end 1's lists";
    EXPECT_EQ(zones.Zone(1, 0).opponents[0], pitch.players[1][2]);
    // The other side asking: the lists swap.
    zones.Fill(0, pitch.players, nullptr, 1);
    EXPECT_EQ(zones.Zone(0, 4).mateCount, 0);
    EXPECT_EQ(zones.Zone(0, 4).opponentCount, 2) << "the passer is listed once he is not the passer";
    // No width: nobody is ever inside.
    zones.Build(0, 555);
    zones.Fill(0, pitch.players, nullptr, 0);
    zones.Fill(1, pitch.players, nullptr, 0);
    for (int end = 0; end < 2; ++end)
        for (int zone = 0; zone < CCrossPassZones::kZones; ++zone) {
            EXPECT_EQ(zones.Zone(end, zone).mateCount + zones.Zone(end, zone).opponentCount, 0) << end << "/" << zone;
            EXPECT_EQ(zones.Zone(end, zone).z0, zones.Zone(end, zone).z1);
        }
}

} // namespace
