// The bench coaches' drawing rules: bench spots, level of detail, texture names, the face paste and the
// walk-out shadows (the coach pass over the packs is tested with the scene's loading).
#include "present/CoachAnimManager.h"
#include "present/KitComposer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

KitLayer Layer(int w, int h, uint16_t colour) {
    KitLayer layer;
    layer.width = w;
    layer.height = h;
    layer.rgb.assign(static_cast<size_t>(w) * h, colour);
    layer.opaque.assign(static_cast<size_t>(w) * h, 1);
    return layer;
}

// How many pixels of the canvas hold colour.
int Count(const std::vector<uint16_t>& canvas, uint16_t colour) {
    int n = 0;
    for (uint16_t c : canvas)
        n += c == colour;
    return n;
}

} // namespace

TEST(CoachDraw, BenchSpotsByStadium) {
    // team, stadium, x, z (bench offset 669).
    const int rows[][4] = {{0, 0, -1869, -6135}, {1, 0, 1879, -6135}, {0, 3, -1889, -6135}, {1, 4, 1889, -6135},
                           {0, 6, -1869, -6435}, {1, 6, 1879, -6435}, {1, 16, 1879, -6135}};
    for (const auto& r : rows) {
        const M3DXVector3 p = CoachDraw::BenchSpot(r[0], r[1], 669);
        EXPECT_EQ(p.x, r[2]) << r[0] << "/" << r[1];
        EXPECT_EQ(p.y, 10);
        EXPECT_EQ(p.z, r[3]) << r[0] << "/" << r[1];
    }
    EXPECT_EQ(CoachDraw::BenchSpot(0, 0, 0).x, -2538) << "the tuning moves both benches";
}

TEST(CoachDraw, LevelOfDetailByDepthViewAndCutSceneActor) {
    using namespace CoachDraw;
    // in view, depth, actor, lod.
    const struct {
        bool inView;
        int depth;
        bool actor;
        Lod lod;
    } rows[] = {{true, 100, false, kNormal},  {true, 2499, false, kNormal}, {true, 2500, false, kLow},
                {true, 10000, false, kLow},   {true, 10001, false, kNone},  {false, 100, false, kNone},
                {true, 9000, true, kHigh},    {true, 10001, true, kNone},   {false, 100, true, kNone}};
    for (const auto& r : rows)
        EXPECT_EQ(ChooseLod(r.inView, r.depth, r.actor), r.lod) << r.inView << " " << r.depth << " " << r.actor;
}

TEST(CoachDraw, TextureNamesForEveryLookVariantAndFace) {
    char name[32];
    std::set<std::string> names;
    for (int look = 0; look < 3; ++look) {
        for (int v = 0; v < CoachDraw::VariantCount(look); ++v) {
            ASSERT_TRUE(CoachDraw::BaseTextureName(look, v, name, sizeof name));
            names.insert(name);
        }
        EXPECT_FALSE(CoachDraw::BaseTextureName(look, CoachDraw::VariantCount(look), name, sizeof name));
        for (int request = 2; request <= 4; ++request) {
            ASSERT_TRUE(CoachDraw::ExpressionTextureName(look, request, name, sizeof name));
            names.insert(name);
        }
        EXPECT_FALSE(CoachDraw::ExpressionTextureName(look, 1, name, sizeof name));
        EXPECT_FALSE(CoachDraw::ExpressionTextureName(look, 5, name, sizeof name));
    }
    EXPECT_EQ(names.size(), 11u + 9u);
    EXPECT_TRUE(names.count("Coach1_01.gtx") && names.count("Coach3_06.gtx") && names.count("Coach2_Argue.gtx"));
    EXPECT_FALSE(CoachDraw::BaseTextureName(3, 0, name, sizeof name));
    EXPECT_FALSE(CoachDraw::BaseTextureName(-1, 0, name, sizeof name));
}

TEST(CoachDraw, TheFaceIsPastedIntoItsRegionClippedToBothPictures) {
    using namespace CoachDraw;
    const uint16_t base = 0x1111, face = 0xF800;
    // base size, expression size, pixels pasted.
    const int rows[][5] = {
        {256, 256, 256, 256, kFaceW * kFaceH}, // the whole region
        {256, 237, 256, 237, kFaceW * kFaceH}, // the smallest pictures holding it
        {256, 256, 200, 200, (200 - kFaceX) * (200 - kFaceY)}, // a small face picture: its part only
        {128, 128, 256, 256, 0},                // a base too small for the region: left alone
        {256, 256, 100, 100, 0},                // a face picture too small: nothing pasted
    };
    for (const auto& r : rows) {
        std::vector<uint16_t> canvas(static_cast<size_t>(r[0]) * r[1], base);
        const KitLayer expression = Layer(r[2], r[3], face);
        EXPECT_EQ(PasteFace(canvas.data(), r[0], r[1], expression), r[4]) << r[0] << "x" << r[1] << " " << r[2] << "x" << r[3];
        EXPECT_EQ(Count(canvas, face), r[4]);
        if (r[4] == kFaceW * kFaceH) {
            EXPECT_EQ(canvas[static_cast<size_t>(kFaceY) * r[0] + kFaceX], face) << "the region's corner";
            EXPECT_EQ(canvas[static_cast<size_t>(kFaceY) * r[0] + kFaceX - 1], base) << "left of it";
            EXPECT_EQ(canvas[static_cast<size_t>(kFaceY - 1) * r[0] + kFaceX], base) << "above it";
        }
    }
    // A picture that did not load (a broken or missing file) pastes nothing.
    std::vector<uint16_t> canvas(256 * 256, base);
    EXPECT_EQ(PasteFace(canvas.data(), 256, 256, KitLayer()), 0);
    EXPECT_EQ(Count(canvas, base), 256 * 256);
}

TEST(CoachDraw, ShadowQuadsOnlyDuringTheWalkOut) {
    EXPECT_EQ(CoachDraw::ShadowQuadsPerCoach(true, true), 8);
    EXPECT_EQ(CoachDraw::ShadowQuadsPerCoach(true, false), 2);
    EXPECT_EQ(CoachDraw::ShadowQuadsPerCoach(false, true), 0);
    EXPECT_EQ(CoachDraw::ShadowQuadsPerCoach(false, false), 0);
}
