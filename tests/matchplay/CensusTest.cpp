// The picture census's crowd count on small drawn pictures: the stands are the rows between a pale sky
// and the pitch, whether the pitch is green or under snow; a picture of pitch alone shows no crowd.
#include "tools/matchplay/Census.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A picture of bands from the top: each band's rows in one colour.
struct Band {
    int rows;
    uint8_t r, g, b;
};
std::vector<uint8_t> Bands(const std::vector<Band>& bands, int width, int& height) {
    std::vector<uint8_t> rgba;
    height = 0;
    for (const Band& band : bands) {
        for (int i = 0; i < band.rows * width; ++i)
            rgba.insert(rgba.end(), {band.r, band.g, band.b, 255});
        height += band.rows;
    }
    return rgba;
}

TEST(Census, TheCrowdIsCountedBetweenTheSkyAndThePitchWhetherGreenOrSnowy) {
    const int kit0[3] = {230, 230, 230}, kit1[3] = {200, 30, 40};
    const Band sky{10, 215, 220, 225}, stands{20, 200, 30, 40}, grass{30, 40, 150, 50}, snow{30, 205, 215, 208};
    struct Case {
        const char* name;
        std::vector<Band> bands;
        double share0, share1;
    };
    const Case cases[] = {
        // Every pixel of the stands' rows wears the away kit; the grass under them is left out.
        {"stands over grass", {stands, grass, grass}, 0.0, 100.0},
        // A snowy pitch is near the white kit, yet no crowd.
        {"stands over snow", {stands, snow, snow}, 0.0, 100.0},
        {"a pale sky, the stands, snow", {sky, stands, snow}, 0.0, 100.0},
        {"snow alone", {snow, snow}, 0.0, 0.0},
        {"grass alone", {grass, grass}, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const int width = 16;
        int height = 0;
        const std::vector<uint8_t> rgba = Bands(c.bands, width, height);
        const Census::Crowd crowd = Census::CountCrowd(rgba, width, height, kit0, kit1);
        EXPECT_DOUBLE_EQ(crowd.share[0], c.share0) << c.name;
        EXPECT_DOUBLE_EQ(crowd.share[1], c.share1) << c.name;
        EXPECT_EQ(crowd.colours, c.share1 > 0 ? 1 : 0) << c.name;
    }
    // The classifier: snow is pale and grey; white kit cloth is too, green grass and a red shirt are not.
    const uint8_t snowy[3] = {205, 215, 208}, grassy[3] = {40, 150, 50}, red[3] = {200, 30, 40}, dusk[3] = {120, 125, 122};
    EXPECT_TRUE(Census::IsSnow(snowy));
    EXPECT_FALSE(Census::IsSnow(grassy));
    EXPECT_FALSE(Census::IsSnow(red));
    EXPECT_FALSE(Census::IsSnow(dusk)) << "a dark grey is no snow";
}

// The kit shares count a pixel for a side when every channel lies within 40 levels of its kit, whichever
// channel is off and on which side of the kit; a pixel near both kits counts for both.
TEST(Census, KitSharesCountPixelsWithinFortyLevelsOfEachKitInEveryChannel) {
    const int kit0[3] = {100, 150, 200}, kit1[3] = {130, 150, 200};
    struct Case {
        uint8_t r, g, b;
        bool near0, near1;
    };
    const Case cases[] = {
        {100, 150, 200, true, true},   {60, 150, 200, true, false},  {59, 150, 200, false, false},
        {140, 150, 200, true, true},   {141, 150, 200, false, true}, {170, 150, 200, false, true},
        {171, 150, 200, false, false}, {100, 110, 200, true, true},  {100, 109, 200, false, false},
        {100, 190, 200, true, true},   {100, 191, 200, false, false}, {100, 150, 160, true, true},
        {100, 150, 159, false, false}, {100, 150, 240, true, true},  {100, 150, 241, false, false},
        {0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> one = {c.r, c.g, c.b, 255};
        double share[2] = {-1, -1};
        Census::KitShares(one, kit0, kit1, share);
        EXPECT_DOUBLE_EQ(share[0], c.near0 ? 100.0 : 0.0) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_DOUBLE_EQ(share[1], c.near1 ? 100.0 : 0.0) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
    // All the cases in one picture: each side's share is its near pixels' part of the whole.
    std::vector<uint8_t> all;
    int near[2] = {0, 0};
    for (const Case& c : cases) {
        all.insert(all.end(), {c.r, c.g, c.b, 0});
        near[0] += c.near0;
        near[1] += c.near1;
    }
    double share[2] = {-1, -1};
    Census::KitShares(all, kit0, kit1, share);
    const double count = sizeof cases / sizeof cases[0];
    EXPECT_DOUBLE_EQ(share[0], 100.0 * near[0] / count);
    EXPECT_DOUBLE_EQ(share[1], 100.0 * near[1] / count);
}

} // namespace
