// The stands crowd's rules as tables: figures split from a fixture mesh, the palette and the crowd's
// colours from the two kits, opaque-only mip levels, the levels and slots a frame draws, the phase, the
// technical areas, the pitch-side clips' wrap, and the camera flashes' anchors against the generated stands.
#include "tests/support/BuildPaths.h"
#include "present/AnimationManager.h"
#include "present/CrowdRules.h"
#include "present/PitchSideRules.h"
#include "tools/stadium/StadiumGen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <set>
#include <tuple>
#include <vector>

using namespace CrowdRules;

namespace {

// Cards of two triangles each (four corners), a little apart: card i at x = 10 i.
struct Fixture {
    std::vector<float> positions;
    std::vector<uint16_t> indices;
    explicit Fixture(int cards) {
        for (int i = 0; i < cards; ++i) {
            const float x = 10.0f * static_cast<float>(i);
            const float corners[4][3] = {{x, 0, 0}, {x + 8, 0, 0}, {x + 8, 5, 0}, {x, 5, 0}};
            for (const auto& c : corners)
                positions.insert(positions.end(), c, c + 3);
            for (int k : {0, 1, 2, 0, 2, 3})
                indices.push_back(static_cast<uint16_t>(4 * i + k));
        }
    }
};

} // namespace

TEST(CrowdRules, FiguresKeepTheirTrianglesTogetherInOneGroup) {
    for (int slot : {0, 3}) {
        SCOPED_TRACE(slot);
        const Fixture f(300);
        const int triangles = static_cast<int>(f.indices.size() / 3);
        std::vector<uint16_t> g0(f.indices.size()), g1(f.indices.size()), g2(f.indices.size());
        uint16_t* const groups[3] = {g0.data(), g1.data(), g2.data()};
        uint16_t counts[3] = {};
        Source random(7);
        SplitState state;
        SplitFigures(slot, f.positions.data(), 3, static_cast<int>(f.positions.size() / 3), f.indices.data(), triangles,
                     random, state, groups, counts);
        EXPECT_EQ(counts[0] + counts[1] + counts[2], triangles);
        // Both triangles of a card sit in one group, one after the other.
        std::set<int> cardsSeen;
        for (int g = 0; g < 3; ++g) {
            ASSERT_EQ(counts[g] % 2, 0);
            for (int t = 0; t < counts[g]; t += 2) {
                EXPECT_EQ(groups[g][3 * t] / 4, groups[g][3 * t + 3] / 4);
                cardsSeen.insert(groups[g][3 * t] / 4);
            }
        }
        EXPECT_EQ(cardsSeen.size(), 300u);
        if (slot < 2) {
            for (int g = 0; g < 3; ++g)
                EXPECT_GT(counts[g], triangles / 6) << "group " << g;
        } else {
            EXPECT_EQ(counts[2], 0) << "slots 2-4 pick home or away only";
            EXPECT_GT(counts[0], 0);
            EXPECT_GT(counts[1], 0);
        }
    }
}

TEST(CrowdRules, PaletteRampsFromWhiteThroughTheColourToBlack) {
    uint16_t picture[256];
    for (int i = 0; i < 256; ++i)
        picture[i] = static_cast<uint16_t>(0x07E0 | (i & 31)); // green at its full 6 bits, blue i
    uint16_t out[256];
    BuildPalette(picture, {20, 10, 4}, out);
    auto rgb = [&](int i) { return Rgb5{out[i] >> 11, (out[i] >> 6) & 31, (out[i] >> 1) & 31}; };
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(rgb(1), (Rgb5{0, 31, 1}));
    EXPECT_EQ(out[1] & 1, 1);
    EXPECT_EQ(rgb(255), (Rgb5{0, 31, 31}));
    EXPECT_EQ(rgb(225), (Rgb5{31 + (20 - 31) / 15, 31 + (10 - 31) / 15, 31 + (4 - 31) / 15}));
    EXPECT_EQ(rgb(238), (Rgb5{31 + (20 - 31) * 14 / 15, 31 + (10 - 31) * 14 / 15, 31 + (4 - 31) * 14 / 15}));
    EXPECT_EQ(rgb(239), (Rgb5{20, 10, 4}));
    EXPECT_EQ(rgb(240), (Rgb5{20 - 20 / 16, 10 - 10 / 16, 4 - 4 / 16}));
    EXPECT_EQ(rgb(254), (Rgb5{20 - 20 * 15 / 16, 10 - 10 * 15 / 16, 4 - 4 * 15 / 16}));
    for (int i = 225; i <= 254; ++i)
        EXPECT_EQ(out[i] & 1, 1) << i;
}

TEST(CrowdRules, CrowdColoursFromTheTwoKits) {
    struct Case {
        const char* name;
        int home[3], away[3];
        Rgb5 c[3];
    };
    const Case cases[] = {
        {"two near-white kits", {230, 235, 240}, {250, 250, 250}, {{27, 28, 29}, {30, 26, 5}, {12, 15, 18}}},
        {"white-blue away, dark home", {20, 20, 20}, {200, 210, 250}, {{2, 2, 2}, {24, 25, 30}, {22, 1, 1}}},
        {"white away, dark home", {20, 20, 20}, {240, 240, 220}, {{2, 2, 2}, {29, 29, 26}, {5, 6, 11}}},
        {"red and blue", {200, 30, 40}, {30, 40, 200}, {{24, 3, 4}, {3, 4, 24}, {12, 15, 18}}},
        {"blue home, white away", {40, 60, 230}, {250, 250, 250}, {{4, 7, 27}, {30, 26, 5}, {12, 15, 18}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rgb5 out[3];
        ChooseColours(c.home, c.away, out);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], c.c[i]) << i;
    }
}

TEST(CrowdRules, WideTexelsKeepTheColoursAndTheAlphaBit) {
    struct Case {
        uint16_t texel;
        uint32_t wide; // red in the lowest byte
    };
    for (const Case& c : {Case{0, 0}, Case{0xFFFF, 0xFFFFFFFFu}, Case{31 << 11 | 1, 0xFF0000FFu},
                          Case{31 << 11, 0x000000FFu}, Case{31 << 1 | 1, 0xFFFF0000u},
                          Case{16 << 11 | 8 << 6 | 1 << 1 | 1, 0xFF084284u}}) {
        EXPECT_EQ(WidenRgba5551(c.texel), c.wide) << std::hex << c.texel;
    }
}

TEST(CrowdRules, SmallerLevelsAverageOpaqueTexelsOnly) {
    auto pack = [](int r, int g, int b, int a) { return static_cast<uint16_t>(r << 11 | g << 6 | b << 1 | a); };
    // 4 x 4: block (0,0) half opaque, block (1,0) all transparent, block (0,1) opaque black, block (1,1) opaque.
    const uint16_t level[16] = {
        pack(30, 0, 0, 1), pack(31, 31, 31, 0), 0, 0,
        pack(20, 10, 0, 1), pack(31, 31, 31, 0), 0, pack(31, 0, 0, 0),
        0 | 1, 1, pack(4, 4, 4, 1), pack(6, 6, 6, 1),
        1, 1, pack(4, 4, 4, 1), pack(6, 6, 6, 1),
    };
    uint16_t half[4];
    HalveOpaque(level, 4, half);
    EXPECT_EQ(half[0], pack(25, 5, 0, 1)) << "only the two opaque texels count";
    EXPECT_EQ(half[1], 0) << "no opaque texel";
    EXPECT_EQ(half[2], 0) << "opaque but black";
    EXPECT_EQ(half[3], pack(5, 5, 5, 1));
    for (auto [w, h, ok] : {std::tuple{256, 256, true}, {1, 1, true}, {256, 128, false}, {96, 96, false},
                            {0, 0, false}, {2048, 2048, false}})
        EXPECT_EQ(IsSquarePowerOfTwo(w, h), ok) << w << "x" << h;
}

TEST(CrowdRules, LevelsAndSlotsByMatchStateCameraAndStadium) {
    struct Levels {
        bool replay;
        int mode, state, levels;
    };
    for (const Levels& c : {Levels{false, 1, 1, 1}, Levels{false, 1, 3, 1}, Levels{false, 1, 15, 4},
                            Levels{false, 31, 1, 4}, Levels{true, 1, 1, 4}, Levels{false, 6, 2, 4}})
        EXPECT_EQ(LevelsToDraw(c.replay, c.mode, c.state), c.levels) << c.mode << " " << c.state;

    const bool all[5] = {true, true, true, true, true};
    const bool nine[5] = {true, false, false, false, true};
    struct Case {
        const char* name;
        int stadium, levels;
        bool high, side;
        const bool* loaded;
        bool highest;
        std::vector<int> high_, low;
    };
    const Case cases[] = {
        {"9 low, in play", 9, 1, false, false, nine, true, {}, {0}},
        {"9 low, four levels", 9, 4, false, false, nine, true, {}, {0}},
        {"9 above the roof, four levels", 9, 4, true, false, nine, true, {4}, {}},
        {"9 above the roof, in play", 9, 1, true, false, nine, true, {}, {}},
        {"0 in play", 0, 1, false, false, all, true, {}, {0}},
        {"0 side view in play", 0, 1, false, true, all, true, {}, {0, 1}},
        {"0 four levels", 0, 4, false, false, all, true, {2, 3}, {0, 1}},
        {"0 above the roof", 0, 4, true, false, all, true, {2, 3, 4}, {}},
        {"1 above the roof, no highest crowd", 1, 4, true, false, all, false, {2, 3}, {}},
        {"4 low, four levels", 4, 4, false, false, all, true, {2, 3, 4}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DrawPlan p = PlanDraw(c.stadium, c.levels, c.high, c.side, c.loaded, c.highest);
        EXPECT_EQ(std::vector<int>(p.high, p.high + p.highCount), c.high_);
        EXPECT_EQ(std::vector<int>(p.low, p.low + p.lowCount), c.low);
    }
}

TEST(CrowdRules, PhaseStepsFramesAndRestartsPast999) {
    uint16_t phase = 0;
    EXPECT_EQ(StepPhase(phase, 100, 200, 100), 200);
    EXPECT_EQ(phase, 200);
    phase = 1095;
    EXPECT_EQ(StepPhase(phase, 100, 150, 0), 1095) << "this frame still uses the remainder";
    EXPECT_EQ(phase, 0) << "the next frame starts again";
    phase = 65530;
    StepPhase(phase, 100, 250, 40);
    EXPECT_EQ(phase, static_cast<uint16_t>(65530 + 100)) << "kept in 16 bits";
    struct Frame {
        int slot, m;
        float u, v;
    };
    for (const Frame& f : {Frame{0, 100, 0, 0}, Frame{0, 400, 0, 0.25f}, Frame{1, 900, 0, 0.5f}, Frame{1, 1050, 0, 0.5f},
                           Frame{2, 500, 0, 0}, Frame{4, 700, 0.5f, 0}}) {
        float u = -1, v = -1;
        FrameOffset(f.slot, f.m, u, v);
        EXPECT_EQ(u, f.u) << f.slot << " " << f.m;
        EXPECT_EQ(v, f.v) << f.slot << " " << f.m;
    }
}

namespace {

// Cards over a 16 x 16 picture, six floats a vertex (x y z, the colour's four bytes, u v): card i stands at
// x = 10 i, 8 wide and 8 tall, its top at v0 and its left at u0, half the picture each way.
struct TrimFixture {
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    void Card(float u0, float v0) {
        const int i = static_cast<int>(vertices.size() / 24);
        const float corners[4][2] = {{u0, v0}, {u0 + 0.5f, v0}, {u0 + 0.5f, v0 + 0.5f}, {u0, v0 + 0.5f}};
        float colour = 0;
        const unsigned char shade[4] = {230, 230, 230, 255};
        std::memcpy(&colour, shade, sizeof colour);
        for (const auto& c : corners) {
            const float x = 10.0f * static_cast<float>(i) + 16 * (c[0] - u0), y = 8 - 16 * (c[1] - v0);
            for (float value : {x, y, 0.5f * static_cast<float>(i), colour, c[0], c[1]})
                vertices.push_back(value);
        }
        for (int k : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<uint16_t>(4 * i + k));
    }
    int Triangles() const { return static_cast<int>(indices.size() / 3); }
    int Vertices() const { return static_cast<int>(vertices.size() / 6); }
};

// Opaque: rows 3-5 x columns 2-4 and all of rows 0-7 x columns 8-15; rows 8-15 are opaque only at
// columns 8-15, so the left half of the lower band is empty.
std::vector<uint8_t> TrimPicture() {
    std::vector<uint8_t> p(256, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            p[static_cast<size_t>(y * 16 + x)] = x >= 8 || (y >= 3 && y <= 5 && x >= 2 && x <= 4);
    return p;
}

} // namespace

TEST(CrowdRules, TrimmedCardsKeepEveryOpaqueTexelOnTheirPlane) {
    const std::vector<uint8_t> picture = TrimPicture();
    struct Case {
        const char* what;
        float u0, v0, du, dv;
        int grain;
        float box[4]; // the card's coordinates after trimming: u from, v from, u to, v to
    };
    const Case cases[] = {
        {"texel by texel", 0, 0, 0, 0, 1, {2 / 16.f, 3 / 16.f, 5 / 16.f, 6 / 16.f}},
        {"in blocks of two texels", 0, 0, 0, 0, 2, {2 / 16.f, 2 / 16.f, 6 / 16.f, 6 / 16.f}},
        {"blocks larger than the card", 0, 0, 0, 0, 16, {0, 0, 0.5f, 0.5f}},
        {"a fully opaque card", 0.5f, 0, 0, 0, 1, {0.5f, 0, 1, 0.5f}},
        {"the texture moved to the next frame", 0.5f, 0, 0, 0.5f, 1, {0.5f, 0, 1, 0.5f}},
        {"moved onto the empty quarter", 0, 0, 0, 0.5f, 1, {0, 0, 0, 0}},
        {"moved left onto the small figure", 0.5f, 0, -0.5f, 0, 1, {0.625f, 3 / 16.f, 0.8125f, 6 / 16.f}},
        {"moved off the picture", 0, 0.5f, 0, 0.5f, 1, {0, 0.5f, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrimFixture f;
        f.Card(c.u0, c.v0);
        std::vector<float> out(f.vertices.size(), -1);
        TrimFigures(f.vertices.data(), 6, 4, f.Vertices(), f.indices.data(), f.Triangles(), picture.data(), 16, c.du,
                    c.dv, c.grain, out.data());
        const float corners[4][2] = {{c.box[0], c.box[1]}, {c.box[2], c.box[1]}, {c.box[2], c.box[3]}, {c.box[0], c.box[3]}};
        for (int k = 0; k < 4; ++k) {
            const float* v = &out[static_cast<size_t>(k) * 6];
            EXPECT_FLOAT_EQ(v[4], corners[k][0]) << "corner " << k;
            EXPECT_FLOAT_EQ(v[5], corners[k][1]) << "corner " << k;
            // Still on the card: the position follows the coordinates.
            EXPECT_FLOAT_EQ(v[0], 16 * (v[4] - c.u0)) << "corner " << k;
            EXPECT_FLOAT_EQ(v[1], 8 - 16 * (v[5] - c.v0)) << "corner " << k;
            EXPECT_EQ(v[2], 0);
            EXPECT_EQ(std::memcmp(&v[3], &f.vertices[static_cast<size_t>(k) * 6 + 3], sizeof(float)), 0) << "colour kept";
        }
    }
}

TEST(CrowdRules, TrimmingTakesEachFigureAloneAndSkipsBadTriangles) {
    const std::vector<uint8_t> picture = TrimPicture();
    TrimFixture f;
    f.Card(0, 0);   // trimmed to the small figure
    f.Card(0.5f, 0); // opaque: copied as it is
    f.Card(0, 0);   // its second triangle names a vertex past the end
    f.indices[f.indices.size() - 2] = 999;
    std::vector<float> out(f.vertices.size(), -1);
    TrimFigures(f.vertices.data(), 6, 4, f.Vertices(), f.indices.data(), f.Triangles(), picture.data(), 16, 0, 0, 1,
                out.data());
    EXPECT_FLOAT_EQ(out[0 * 6 + 4], 2 / 16.f);
    EXPECT_FLOAT_EQ(out[2 * 6 + 5], 6 / 16.f);
    auto same = [&](size_t from, size_t to) {
        return std::memcmp(&out[from], &f.vertices[from], (to - from) * sizeof(float)) == 0;
    };
    EXPECT_TRUE(same(24, 48)) << "the opaque card";
    // The third card's first triangle is trimmed on its own; the vertex only the bad triangle names stays.
    EXPECT_FLOAT_EQ(out[8 * 6 + 4], 2 / 16.f);
    EXPECT_FLOAT_EQ(out[10 * 6 + 5], 6 / 16.f);
    EXPECT_TRUE(same(11 * 6, out.size()));
    // Frames: the low slots' three and the upper slots' two.
    EXPECT_EQ(FrameOf(0, 300), 0);
    EXPECT_EQ(FrameOf(1, 500), 1);
    EXPECT_EQ(FrameOf(0, 1099), 2);
    EXPECT_EQ(FrameOf(3, 600), 0);
    EXPECT_EQ(FrameOf(4, 700), 1);
}

TEST(CrowdRules, TechnicalAreasStandBesideTheHalfwayLine) {
    EXPECT_EQ(CoachAreaX(0, 669), 2077);
    EXPECT_EQ(CoachAreaX(1, 669), -2077);
    int s[kCoachSegments][4];
    CoachLineSegments(s);
    // The long side at z = 0 is dashed: 160 long with gaps of 40, corners run to +-1000.
    int along = 0;
    for (const auto& seg : s)
        if (seg[1] == 0 && seg[3] == 0)
            along += seg[2] - seg[0];
    EXPECT_EQ(along, 9 * 160 + 200);
    EXPECT_EQ((std::vector<int>{s[0][0], s[0][1], s[0][2], s[0][3]}), (std::vector<int>{-840, 600, -1000, 600}));
    EXPECT_EQ(s[3][3], 0);
    EXPECT_EQ(s[16][3], 600);
    EXPECT_EQ((std::vector<int>{s[17][0], s[17][1], s[17][2], s[17][3]}), (std::vector<int>{1000, 600, 840, 600}));
}

TEST(PitchSide, ClipTimesWrapBySubtractingThePeriod) {
    struct Case {
        int time, step, period, out;
    };
    for (const Case& c : {Case{0, 600, 4800, 600}, Case{4500, 600, 4800, 300}, Case{4200, 600, 4800, 0},
                          Case{100, 600, 500, 200}, Case{0, 600, 0, 0}})
        EXPECT_EQ(CAnimationManager::WrapClipTime(c.time, c.step, c.period), c.out) << c.time << "+" << c.step;
}

// Nothing of the touchline's furniture stands on the pitch or in a goal: the cameramen of each model,
// the stewards of every ground, the benches, and the cranes with their arm's reach (a crane once stood
// behind a post, inside the net, in view of every penalty).
TEST(PitchSide, TheFurnitureStaysOffThePitchAndOutOfTheGoals) {
    using PitchSideRules::ClearOfPitchAndGoals;
    // The rule itself: the pitch, a goal's mouth and its net are refused, a reach counts.
    struct Case {
        int x, z, reach;
        bool clear;
    };
    for (const Case& c : {Case{0, 0, 0, false}, Case{8400, 5000, 0, false}, Case{8700, 300, 0, false},
                          Case{-8800, -600, 0, false}, Case{9000, 500, 250, false}, Case{8900, 0, 0, true},
                          Case{8600, 900, 0, true}, Case{8600, 900, 300, false}, Case{0, 5500, 0, true},
                          Case{0, 5500, 200, false}})
        EXPECT_EQ(ClearOfPitchAndGoals(c.x, c.z, c.reach), c.clear) << c.x << "," << c.z << " reach " << c.reach;
    for (int i = 0; i < PitchSideRules::kCranes; ++i) {
        const PitchSideRules::Place p = PitchSideRules::Crane(i);
        EXPECT_TRUE(ClearOfPitchAndGoals(p.x, p.z, PitchSideRules::kCraneReach)) << "crane " << i;
    }
    EXPECT_NE(PitchSideRules::Crane(0).x < 0, PitchSideRules::Crane(1).x < 0) << "one behind each goal line";
    for (int i = 0; i < PitchSideRules::kCameramen; ++i)
        for (int model = 0; model < 3; ++model) {
            const PitchSideRules::Place p = PitchSideRules::Cameraman(i, model);
            EXPECT_TRUE(ClearOfPitchAndGoals(p.x, p.z, 0)) << "cameraman " << i << " model " << model;
        }
    for (int stadium = 0; stadium < 16; ++stadium)
        for (int i = 0; i < PitchSideRules::kSecurity; ++i) {
            const PitchSideRules::Place p = PitchSideRules::Security(i, stadium);
            EXPECT_TRUE(ClearOfPitchAndGoals(p.x, p.z, 0)) << "steward " << i << " stadium " << stadium;
        }
    for (int bench = 0; bench < 2; ++bench) {
        const PitchSideRules::Place p = PitchSideRules::Bench(bench, 6, 669, -132);
        EXPECT_TRUE(ClearOfPitchAndGoals(p.x, p.z, 0)) << "bench " << bench;
    }
}

TEST(PitchSide, FiguresByStadiumAndMatchKind) {
    EXPECT_FALSE(PitchSideRules::HasStaff(16)) << "no cameramen, stewards or cranes at the training ground";
    for (int s = 0; s < 16; ++s)
        EXPECT_TRUE(PitchSideRules::HasStaff(s)) << s;
    struct Bench {
        int bench, aiType;
        bool exists;
    };
    for (const Bench& b : {Bench{0, 0, true}, Bench{1, 0, true}, Bench{0, 3, true}, Bench{1, 3, false}})
        EXPECT_EQ(PitchSideRules::BenchExists(b.bench, b.aiType), b.exists) << b.bench << " kind " << b.aiType;
    // Models 0 and 1 stand further out; model 2 keeps the table's place.
    EXPECT_EQ(PitchSideRules::Cameraman(2, 0).x, -9935 - 150);
    EXPECT_EQ(PitchSideRules::Cameraman(8, 1).x, 9935 + 150);
    EXPECT_EQ(PitchSideRules::Cameraman(8, 2).x, 9935);
    EXPECT_EQ(PitchSideRules::Cameraman(12, 0).z, -6500 - 250);
    EXPECT_EQ(PitchSideRules::Security(0, 1).z, 6800);
    EXPECT_EQ(PitchSideRules::Security(8, 0).z, -7040);
    EXPECT_EQ(PitchSideRules::Security(8, 0).y, -10);
    EXPECT_EQ(PitchSideRules::Bench(0, 0, 669, -132).x, -2103);
    EXPECT_EQ(PitchSideRules::Bench(1, 6, 669, -132).z, -6632);
    for (int draw : {0, 1, 2, 3, 99, 100})
        EXPECT_EQ(PitchSideRules::CameramanModel(draw), draw % 4 == 3 ? 2 : draw % 4);
}

// A flash is drawn at most every second frame, at a fresh place each time; stadium 16 has no anchors.
TEST(PitchSide, FlashesAlternateBetweenPlacingAndFlashing) {
    int timer = 37;
    std::vector<bool> drawn;
    for (int frame = 0; frame < 6; ++frame)
        drawn.push_back(PitchSideRules::FlashTick(timer));
    EXPECT_EQ(drawn, (std::vector<bool>{false, true, false, true, false, true}));
    EXPECT_FALSE(PitchSideRules::HasFlashAnchors(16));
    EXPECT_TRUE(PitchSideRules::HasFlashAnchors(15));
    for (int s : {0, 12, 13, 14, 15})
        for (int k = 0; k < PitchSideRules::kFlashAnchors; ++k) {
            const PitchSideRules::Point a = PitchSideRules::FlashAnchor(s, k);
            EXPECT_TRUE(a.y >= 700 && a.y <= 3400) << s << "/" << k;
            EXPECT_TRUE(a.x < -10000 || a.x > 10000 || a.z < -6816 || a.z > 6816) << "in a stand: " << s << "/" << k;
        }
    // The spread: an end stand's flash moves along z only, a side stand's along x only.
    int n = 0;
    const int draws[] = {0, 4000, 1500};
    const PitchSideRules::Point end = PitchSideRules::FlashPlace(0, [&](int) { return draws[n++ % 3]; });
    EXPECT_EQ(end.x, -11152);
    EXPECT_EQ(end.z, 2615 + 2000);
    EXPECT_EQ(end.y, 1086);
}

namespace {

// The stand (0-3: north, south, west, east) whose seat deck lies under (x, z), and the seats' height
// there; -1 when no deck does.
int StandUnder(const std::vector<StadiumGen::Deck> decks[4], float x, float z, float& seats) {
    for (int side = 0; side < 4; ++side)
        for (const StadiumGen::Deck& d : decks[side]) {
            // Fractions along the front edge (corner 0 to 1) and across the deck (corner 0 to 3).
            const float ax = d[1][0] - d[0][0], az = d[1][2] - d[0][2];
            const float cx = d[3][0] - d[0][0], cz = d[3][2] - d[0][2];
            const float px = x - d[0][0], pz = z - d[0][2];
            const float along = (px * ax + pz * az) / (ax * ax + az * az);
            const float across = (px * cx + pz * cz) / (cx * cx + cz * cz);
            if (along >= 0 && along <= 1 && across >= 0 && across <= 1) {
                seats = d[0][1] + across * (d[3][1] - d[0][1]);
                return side;
            }
        }
    return -1;
}

} // namespace

// The camera flashes of every ground with its own anchors stay in its stands: each anchor lies over the
// seat deck of a stand, four on each stand, and the middle of the flashes it spreads (FlashPlace with every
// draw at its middle) lies on the same stand's seats, up to 2.5 m over them; where the spread is even (most
// grounds) that middle is the anchor itself. Checked against the stands the generator builds from
// content/stadiums.
TEST(PitchSide, FlashAnchorsLieOnTheStandsOfTheirGround) {
    for (int stadium = 2; stadium <= 15; ++stadium) {
        char path[256];
        std::snprintf(path, sizeof path, "%s/stadium_%02d.txt", ELEVEN_STADIUM_SOURCES, stadium);
        StadiumGen::Description d;
        std::string error;
        ASSERT_TRUE(StadiumGen::ReadDescription(path, d, error)) << error;
        std::vector<StadiumGen::Deck> decks[4];
        for (int side = 0; side < 4; ++side)
            decks[side] = StadiumGen::StandDecks(d, side);
        int perStand[4] = {};
        for (int k = 0; k < PitchSideRules::kFlashAnchors; ++k) {
            SCOPED_TRACE("stadium " + std::to_string(stadium) + " anchor " + std::to_string(k));
            const PitchSideRules::Point a = PitchSideRules::FlashAnchor(stadium, k);
            float seats = 0;
            const int side = StandUnder(decks, static_cast<float>(a.x), static_cast<float>(a.z), seats);
            ASSERT_GE(side, 0) << "over no stand: " << a.x << ", " << a.y << ", " << a.z;
            ++perStand[side];
            int call = 0;
            const PitchSideRules::Point c = PitchSideRules::FlashPlace(stadium, [&](int n) { return call++ == 0 ? k : n / 2; });
            float centreSeats = 0;
            EXPECT_EQ(StandUnder(decks, static_cast<float>(c.x), static_cast<float>(c.z), centreSeats), side)
                << "the spread's middle " << c.x << ", " << c.y << ", " << c.z;
            EXPECT_GE(static_cast<float>(c.y), centreSeats);
            EXPECT_LE(static_cast<float>(c.y), centreSeats + 2.5f * 160);
        }
        for (int side = 0; side < 4; ++side)
            EXPECT_EQ(perStand[side], 4) << "stadium " << stadium << " side " << side;
    }
}
