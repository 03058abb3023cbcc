// The kit composer: its rules by tables (number styles, goalkeeper kits, tints, the officials' colour
// and looks, flag cells), its refusals of odd pictures, and one texture composed from this build's
// kit pictures, read pixel by pixel at the layout's places.
#include "tests/support/BuildPaths.h"
#include "present/AnimationManager.h"
#include "present/KitComposer.h"
#include "tools/kits/KitDraw.h"

#include "engine/math/Random.h"
#include "tests/support/ContentSurface.h"

#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace KitCompose;

uint16_t Rgb565(int r, int g, int b) { return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3); }

// A ".gtx" of w x h 5-6-5 pixels of one colour.
std::vector<uint8_t> FlatGtx(int w, int h, uint16_t colour, unsigned format = GL_RGB, unsigned type = GL_UNSIGNED_SHORT_5_6_5) {
    std::vector<uint8_t> b = {static_cast<uint8_t>(format), static_cast<uint8_t>(format >> 8), static_cast<uint8_t>(type),
                              static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
                              static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8), 0, 0, 0, 0};
    for (int i = 0; i < w * h; ++i)
        b.push_back(static_cast<uint8_t>(colour)), b.push_back(static_cast<uint8_t>(colour >> 8));
    return b;
}

} // namespace

TEST(KitRules, NumberBasesOfTheSpecialTeamsAndTheStyleFile) {
    std::vector<uint8_t> bin(3 + 407, 0);
    bin[3 + 5] = 0x94;  // team 5: home style 4, away style 9
    const struct {
        int team, kit, base;
    } cases[] = {{171, 0, 793}, {171, 1, 893}, {170, 0, 1193}, {170, 1, 1292}, {13, 0, 1094}, {13, 1, 1094},
                 {5, 0, 4 * 99}, {5, 1, 9 * 99}, {6, 0, 0}, {406, 1, 0}, {500, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(NumberBase(c.team, c.kit, bin), c.base) << "team " << c.team << " kit " << c.kit;
    // A file too short for the team gives style 0.
    EXPECT_EQ(NumberBase(5, 1, std::vector<uint8_t>(6, 0xFF)), 0);
    EXPECT_EQ(NumberStyleOf(1292), 13);
    EXPECT_EQ(NumberStyleOf(99 * 40), 15);
    // The goalkeeper wears his kit's style, except where the side keeps its own frames.
    EXPECT_EQ(GoalkeeperNumberBase(5, 0, 396, 7), 2 * 99);
    EXPECT_EQ(GoalkeeperNumberBase(171, 0, 793, 7), 793);
    EXPECT_EQ(GoalkeeperNumberBase(171, 1, 893, 7), 2 * 99);
    EXPECT_EQ(GoalkeeperNumberBase(13, 1, 1094, 8), 1094);
    EXPECT_EQ(GoalkeeperNumberBase(170, 1, 1292, 6), 1292);
}

TEST(KitRules, SmallNumberAndNameTints) {
    const struct {
        uint16_t pixel;
        bool dark;
    } pixels[] = {{0xFFFF, true}, {0x0000, false}, {static_cast<uint16_t>(26 << 11 | 51 << 5), true},
                  {static_cast<uint16_t>(25 << 11 | 51 << 5 | 25), false}, {static_cast<uint16_t>(51 << 5 | 26), true},
                  {static_cast<uint16_t>(31 << 11 | 50 << 5 | 31), false}};
    for (const auto& p : pixels)
        EXPECT_EQ(SmallNumberDark(p.pixel), p.dark) << std::hex << p.pixel;
    const struct {
        int team, kit, slot, base, gk;
        uint32_t tint;
    } names[] = {{5, 0, 3, 395, 0, kTintDark},       {5, 0, 3, 396, 0, kTintPlain},       {5, 0, 0, 900, 3, kTintDark},
                 {5, 0, 0, 0, 4, kTintPlain},        {5, 0, 0, 0, 9, kTintPlain},         {171, 0, 3, 793, 0, kTintDark},
                 {171, 1, 0, 893, 3, kTintPlain},    {13, 0, 2, 1094, 0, kTintBlueWhite}, {170, 0, 4, 1193, 0, kTintBlueWhite},
                 {170, 1, 4, 1292, 0, kTintGold}};
    for (const auto& n : names)
        EXPECT_EQ(NameTint(n.team, n.kit, n.slot, n.base, n.gk), n.tint) << n.team << "/" << n.slot << "/" << n.base;
}

TEST(KitRules, GoalkeeperKitsKeepPresetsAndNeverDrawTheSamePair) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::srand(seed);
        const int teams[2] = {5, 6};
        int kits[2] = {kNoGoalkeeperKit, kNoGoalkeeperKit};
        ChooseGoalkeeperKits(teams, kits);
        EXPECT_NE(kits[0], kits[1]) << "seed " << seed;
        EXPECT_GE(kits[0], 0);
        EXPECT_LE(kits[1], 5);
    }
    const struct {
        int teams[2];
        int in[2];
        int out0, out1;  // -1: any of 0-5
    } cases[] = {{{5, 6}, {3, 3}, 3, 3},         {{170, 171}, {0xFFFF, 0xFFFF}, 6, 7}, {{13, 5}, {0xFFFF, 2}, 8, 2},
                 {{5, 6}, {-1, 4}, -1, 4},       {{5, 6}, {9, 1}, -1, 1}};
    for (const auto& c : cases) {
        int kits[2] = {c.in[0], c.in[1]};
        ChooseGoalkeeperKits(c.teams, kits);
        if (c.out0 >= 0) {
            EXPECT_EQ(kits[0], c.out0);
        } else {
            EXPECT_TRUE(kits[0] >= 0 && kits[0] <= 5) << kits[0];
        }
        EXPECT_EQ(kits[1], c.out1);
    }
}

// A drawn keeper kit near either side's colour (yellow beside a yellow side) moves to the kit farthest
// from both, never to the other keeper's; one far enough from both stays as drawn.
TEST(KitRules, ADrawnKeeperKitStandsApartFromBothSidesKits) {
    // Lime, orange, silver, yellow, purple and pink shirts, as the keeper kits A-F wear them.
    const int shirt[kDrawnGoalkeeperKits][3] = {{140, 220, 40}, {240, 130, 30}, {190, 190, 200},
                                                {245, 215, 30}, {120, 60, 160}, {240, 120, 170}};
    const int yellow[3] = {250, 210, 20}, red[3] = {200, 30, 40}, white[3] = {235, 235, 235}, purple[3] = {110, 50, 150};
    const auto apart = [&](int k, const int* a, const int* b) {
        const auto d = [&](const int* c) { return std::abs(shirt[k][0] - c[0]) + std::abs(shirt[k][1] - c[1]) + std::abs(shirt[k][2] - c[2]); };
        return std::min(d(a), d(b));
    };
    const struct {
        const char* name;
        int drawn, taken;
        const int *kit0, *kit1;
        int want; // -1: any kit standing apart
    } cases[] = {
        {"yellow keeper of a yellow side", 3, -1, yellow, red, -1},
        {"orange keeper of a yellow side", 1, -1, yellow, red, -1},
        {"silver keeper beside white", 2, 4, white, red, -1},
        {"purple keeper beside purple, the best kit taken", 4, 3, purple, white, -1},
        {"lime keeper far from white and red", 0, -1, white, red, 0},
        {"a drawn kit outside 0-5 is left", 7, -1, yellow, red, 7},
    };
    for (const auto& c : cases) {
        const int k = GoalkeeperKitApart(c.drawn, c.taken, shirt, c.kit0, c.kit1);
        if (c.want >= 0) {
            EXPECT_EQ(k, c.want) << c.name;
            continue;
        }
        ASSERT_TRUE(k >= 0 && k < kDrawnGoalkeeperKits) << c.name;
        EXPECT_NE(k, c.taken) << c.name;
        EXPECT_GE(apart(k, c.kit0, c.kit1), kGoalkeeperApart) << c.name << ": kit " << k;
        for (int other = 0; other < kDrawnGoalkeeperKits; ++other) {
            if (other != c.taken) {
                EXPECT_LE(apart(other, c.kit0, c.kit1), apart(k, c.kit0, c.kit1)) << c.name << ": kit " << other;
            }
        }
    }
}

TEST(KitRules, TheOfficialsColourAvoidsBothKitsForEveryPairOfClasses) {
    // 0 black is ruled out by class 6, 1 blue by classes 1 and 5, 2 yellow by class 8.
    auto ruledOut = [](int cls, int colour) {
        return (colour == 1 && (cls == 1 || cls == 5)) || (colour == 0 && cls == 6) || (colour == 2 && cls == 8);
    };
    for (int a = 0; a <= 8; ++a)
        for (int b = 0; b <= 8; ++b) {
            std::set<int> seen;
            for (int r = 0; r <= 100; ++r) {
                const int colour = RefereeColour(a, b, r);
                ASSERT_TRUE(colour >= 0 && colour <= 2);
                EXPECT_FALSE(ruledOut(a, colour) || ruledOut(b, colour)) << a << "/" << b << " r " << r;
                seen.insert(colour);
            }
            int allowed = 0;
            for (int colour = 0; colour < 3; ++colour)
                allowed += !ruledOut(a, colour) && !ruledOut(b, colour);
            EXPECT_EQ(static_cast<int>(seen.size()), allowed) << a << "/" << b;
        }
    // Two colours left: r mod 2 picks the lower or the higher.
    EXPECT_EQ(RefereeColour(1, 5, 4), 0);
    EXPECT_EQ(RefereeColour(1, 5, 5), 2);
    EXPECT_EQ(RefereeColour(0, 0, 5), 2);
    const struct {
        int r, look;
    } looks[] = {{0, 0}, {59, 0}, {60, 1}, {79, 1}, {80, 2}, {100, 2}};
    for (const auto& l : looks)
        EXPECT_EQ(RefereeLook(l.r), l.look) << l.r;
}

TEST(KitRules, KitColourClassesOfTypicalShirts) {
    const struct {
        int rgb[3];
        int cls;
    } cases[] = {{{31, 79, 176}, 1}, {{26, 42, 96}, 5}, {{116, 172, 223}, 5}, {{20, 20, 20}, 6}, {{244, 244, 242}, 3},
                 {{208, 32, 42}, 2}, {{20, 144, 90}, 4}, {{255, 224, 48}, 8}, {{246, 200, 0}, 8}, {{240, 128, 32}, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(KitColourClass(c.rgb), c.cls) << c.rgb[0] << "," << c.rgb[1] << "," << c.rgb[2];
}

TEST(KitRules, FlagCells) {
    const struct {
        int id;
        const char* file;
        int cell, perRow;
    } cases[] = {{0, "flag_all.gtx", 0, 9},     {82, "flag_all.gtx", 82, 9},   {83, "flag_all.gtx", 90, 9},
                 {127, "flag_all.gtx", 134, 9}, {128, "cup_all.gtx", 0, 10},   {300, "cup_all.gtx", 172, 10},
                 {-3, "flag_all.gtx", 115, 9}};
    for (const auto& c : cases) {
        char file[32];
        int cell = -1, perRow = -1;
        CAnimationManager::GetFlagImageIndex(c.id, file, sizeof file, cell, perRow);
        EXPECT_STREQ(file, c.file) << c.id;
        EXPECT_EQ(cell, c.cell) << c.id;
        EXPECT_EQ(perRow, c.perRow) << c.id;
    }
}

TEST(KitRules, OddPicturesAreRefusedAndLayersAreClippedToTheTexture) {
    KitLayer layer;
    const std::vector<uint8_t> good = FlatGtx(4, 3, 0xF800);
    EXPECT_TRUE(DecodeLayer(good.data(), static_cast<int>(good.size()), "good", layer));
    EXPECT_EQ(layer.width, 4);
    std::vector<uint8_t> shortBody = good;
    shortBody.pop_back();
    const std::vector<uint8_t> alpha = FlatGtx(4, 3, 0, GL_ALPHA, GL_UNSIGNED_BYTE);
    std::vector<uint8_t> huge = FlatGtx(1, 1, 0);
    huge[4] = 0xFF, huge[5] = 0xFF;
    for (const std::vector<uint8_t>* bytes : std::initializer_list<const std::vector<uint8_t>*>{&shortBody, &alpha, &huge}) {
        EXPECT_FALSE(DecodeLayer(bytes->data(), static_cast<int>(bytes->size()), "odd", layer));
        EXPECT_FALSE(layer.Loaded());
    }
    EXPECT_FALSE(DecodeLayer(good.data(), 11, "header", layer));
    // A layer hanging over every edge only touches the canvas inside it.
    std::vector<uint16_t> canvas(kSize * kSize + 16, 0x1234);
    const std::vector<uint8_t> big = FlatGtx(300, 300, 0xFFFF);
    ASSERT_TRUE(DecodeLayer(big.data(), static_cast<int>(big.size()), "big", layer));
    KitCompose::Draw(canvas.data(), layer, -20, -20);
    EXPECT_EQ(canvas[0], 0xFFFF);
    EXPECT_EQ(canvas[kSize * kSize - 1], 0xFFFF);
    EXPECT_EQ(canvas[kSize * kSize], 0x1234);
    // A picture too small to hold the sample reads as mid grey.
    const std::vector<uint8_t> small = FlatGtx(70, 165, 0xF800);
    ASSERT_TRUE(DecodeLayer(small.data(), static_cast<int>(small.size()), "small", layer));
    int rgb[3];
    SampleKitColour(layer, rgb);
    EXPECT_EQ(rgb[0], 128);
}

TEST(KitRules, TheLayoutFileHoldsTheComposersPlaces) {
    std::ifstream in(std::string(ELEVEN_SOURCE_DIR) + "/content/kits/layout.txt");
    ASSERT_TRUE(in);
    std::map<std::string, std::pair<int, int>> points;
    for (std::string line; std::getline(in, line);) {
        std::istringstream w(line);
        std::string kind, name;
        int x = 0, y = 0;
        if (w >> kind >> name >> x >> y && kind == "point")
            points[name] = {x, y};
        if (kind == "island" && name == "face") {
            EXPECT_EQ(std::make_pair(x, y), std::make_pair(kSkinX, kSkinY));
        }
        if (kind == "island" && name == "boots") {
            EXPECT_EQ(std::make_pair(x, y), std::make_pair(kBootX, kBootY));
        }
    }
    EXPECT_EQ(points["name"], std::make_pair(kNameX, kNameY));
    EXPECT_EQ(points["number"], std::make_pair(kNumberX, kNumberY));
    EXPECT_EQ(points["small_number"], std::make_pair(kSmallNumberX, kSmallNumberY));
    EXPECT_EQ(points["kit_sample"], std::make_pair(kSampleX, kSampleY));
}

namespace {

// This build's "res.pak" as the current resources.
class ComposedKit : public ContentSurface {};

} // namespace

TEST_F(ComposedKit, SkinNumberNameAndKitColourLieAtTheirPlaces) {
    CKitComposer composer;
    composer.LoadShared();
    KitLayer kit, skin;
    ASSERT_TRUE(LoadLayer("Texture\\Texture_002_B.gtx", kit));
    ASSERT_TRUE(LoadLayer("Texture\\Texture_SkinHair3.gtx", skin));
    CKitComposer::Place place;
    place.teamId = 1;
    place.kit = 1;
    place.slot = 7;
    place.number = 10;
    place.skin = 2;
    place.hair = 9;  // outside 0-4: no hair layer
    place.name = "Oakley";
    std::vector<uint16_t> canvas(kSize * kSize);
    composer.Compose(kit, place, canvas.data());
    auto at = [&](int x, int y) { return canvas[static_cast<size_t>(y * kSize + x)]; };
    // The skin picture at (180, 69), unchanged where the kit leaves it.
    EXPECT_EQ(at(kSkinX, kSkinY), skin.At(0, 0));
    EXPECT_EQ(at(kSkinX + 40, kSkinY + 110), skin.At(40, 110));
    // The side's kit colour is read at (70, 164) and is the shirt's.
    int rgb[3];
    SampleKitColour(kit, rgb);
    const uint16_t shirt = kit.At(kSampleX, kSampleY);
    EXPECT_EQ(at(kSampleX, kSampleY), shirt);
    EXPECT_EQ(Rgb565(rgb[0], rgb[1], rgb[2]), shirt);
    // The number's pixels are centred on (141, 121) and differ from the shirt; the name's on (141, 78).
    auto centre = [&](int cx, int cy, int half) {
        long sx = 0, sy = 0, n = 0;
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x)
                if (at(x, y) != kit.At(x, y))
                    sx += x, sy += y, ++n;
        return std::make_tuple(n, n ? sx / n : -1, n ? sy / n : -1);
    };
    const auto [numberPixels, nx, ny] = centre(kNumberX, kNumberY, 22);
    EXPECT_GT(numberPixels, 150);
    EXPECT_NEAR(nx, kNumberX, 4);
    EXPECT_NEAR(ny, kNumberY, 5);
    const auto [namePixels, mx, my] = centre(kNameX, kNameY, 12);
    EXPECT_GT(namePixels, 30);
    EXPECT_NEAR(mx, kNameX, 5);
    EXPECT_NEAR(my, kNameY, 4);
    // The small number ends at (96, 230) on the shorts.
    int small = 0;
    for (int y = kSmallNumberY - 10; y < kSmallNumberY + 10; ++y)
        for (int x = kSmallNumberX - 16; x < kSmallNumberX; ++x)
            small += at(x, y) != kit.At(x, y);
    EXPECT_GT(small, 10);
    // No number outside 1-99.
    std::vector<uint16_t> plain(kSize * kSize);
    place.number = 100;
    composer.Compose(kit, place, plain.data());
    EXPECT_EQ(plain[static_cast<size_t>(kNumberY * kSize + kNumberX)], kit.At(kNumberX, kNumberY));
}

// A skin value outside 0-4 draws no skin layer (the face and the bare skin stay mid grey); each
// goalkeeper kit covers the hands with its gloves, in the colour kits.txt gives them, where an outfield
// kit leaves the skin's hands.
TEST_F(ComposedKit, SkinOutsideItsRangeIsLeftOutAndKeepersWearTheirGloves) {
    CKitComposer composer;
    composer.LoadShared();
    KitLayer kit, skin;
    ASSERT_TRUE(LoadLayer("Texture\\Texture_002_B.gtx", kit));
    ASSERT_TRUE(LoadLayer("Texture\\Texture_SkinHair3.gtx", skin));
    std::vector<uint16_t> canvas(kSize * kSize);
    auto at = [&](int x, int y) { return canvas[static_cast<size_t>(y * kSize + x)]; };
    CKitComposer::Place place;
    place.teamId = 1;
    place.kit = 1;
    place.slot = 7;
    place.number = 10;
    place.hair = 9;
    const int faceX = kSkinX + 40, faceY = kSkinY + 110;
    ASSERT_NE(skin.At(40, 110), 0x8410) << "the fixture tells the skin from mid grey";
    const struct {
        int skin;
        uint16_t face;
    } skins[] = {{2, skin.At(40, 110)}, {5, 0x8410}, {-1, 0x8410}, {1000, 0x8410}};
    for (const auto& c : skins) {
        place.skin = c.skin;
        composer.Compose(kit, place, canvas.data());
        EXPECT_EQ(at(faceX, faceY), c.face) << "skin " << c.skin;
    }

    // The gloves: the hands island's middle.
    std::ifstream in(std::string(ELEVEN_SOURCE_DIR) + "/content/kits/kits.txt");
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KitDraw::Sources sources;
    std::string error;
    ASSERT_TRUE(KitDraw::ParseKits(text, "kits.txt", sources, error)) << error;
    ASSERT_EQ(sources.goalkeepers.size(), 9u);
    const int handX = 218, handY = 236;
    place.skin = 2;
    composer.Compose(kit, place, canvas.data());
    const uint16_t bare = at(handX, handY);
    place.slot = 0;
    place.number = 1;
    for (const auto& [letter, keeper] : sources.goalkeepers) {
        KitLayer gk;
        ASSERT_TRUE(LoadLayer((std::string("Texture\\Texture_gk_") + letter + ".gtx").c_str(), gk)) << letter;
        composer.Compose(gk, place, canvas.data());
        // The glove's colour, shaded a little as the picture draws it.
        const uint16_t c = at(handX, handY);
        const int got[3] = {(c >> 11) * 255 / 31, (c >> 5 & 63) * 255 / 63, (c & 31) * 255 / 31};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], static_cast<int>(keeper.gloves >> (16 - 8 * k) & 0xFF), 24)
                << letter << " channel " << k;
        EXPECT_NE(at(handX, handY), bare) << letter << ": the gloves cover the bare hands";
    }
}

// The bench texture: the substitute's boots, the side's kit where the bib leaves it (collar, flanks,
// sleeves, shorts, socks), the training bib of each of the four cloths over the shirt's front and back
// in the colour kits.txt gives it, no number and no name, and the reference face (skin picture 1) over
// the substitute's own skin and hair.
TEST_F(ComposedKit, TheBenchWearsItsTrainingBibOverTheSidesKitAndTheReferenceFace) {
    CKitComposer composer;
    composer.LoadShared();
    KitLayer kit, reference, ownSkin;
    ASSERT_TRUE(LoadLayer("Texture\\Texture_002_B.gtx", kit));
    ASSERT_TRUE(LoadLayer("Texture\\Texture_SkinHair1.gtx", reference));
    ASSERT_TRUE(LoadLayer("Texture\\Texture_SkinHair3.gtx", ownSkin));
    std::ifstream in(std::string(ELEVEN_SOURCE_DIR) + "/content/kits/kits.txt");
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KitDraw::Sources sources;
    std::string error;
    ASSERT_TRUE(KitDraw::ParseKits(text, "kits.txt", sources, error)) << error;

    CKitComposer::Place place;
    place.teamId = 1;
    place.kit = 1;
    place.slot = 10;
    place.number = 7;
    place.name = "Oakley";
    place.skin = 2;
    place.hair = 1;
    place.boot = 5;
    std::vector<uint16_t> own(kSize * kSize), bench(kSize * kSize);
    composer.Compose(kit, place, own.data());
    auto at = [&](const std::vector<uint16_t>& c, int x, int y) { return c[static_cast<size_t>(y * kSize + x)]; };
    auto near = [](uint16_t c, uint32_t rgb, int tolerance) {
        const int got[3] = {(c >> 11) * 255 / 31, (c >> 5 & 63) * 255 / 63, (c & 31) * 255 / 31};
        for (int k = 0; k < 3; ++k)
            if (std::abs(got[k] - static_cast<int>(rgb >> (16 - 8 * k) & 0xFF)) > tolerance)
                return false;
        return true;
    };
    // The bib's middle on the shirt's front and on its back (where the number would be), the kit's
    // collar, a flank, a sleeve, the shorts and the socks.
    const int frontX = 51, frontY = 100, backX = 141, backY = 120;
    const struct {
        const char* part;
        int x, y;
    } kitShows[] = {{"collar", 51, 2}, {"flank", 3, 100}, {"sleeve", 140, 20}, {"shorts", 30, 200}, {"sock", 120, 200}};
    std::set<uint16_t> bibs;
    for (int variant = 1; variant <= 4; ++variant) {
        SCOPED_TRACE(variant);
        KitLayer cloth;
        char name[32];
        std::snprintf(name, sizeof name, "benchplayer_cloth_%02d.gtx", variant);
        ASSERT_TRUE(LoadLayer(name, cloth));
        EXPECT_EQ(cloth.width, kSize) << "drawn at the goalkeeper picture's size";
        composer.ComposeBench(kit, cloth, place, bench.data());
        const uint32_t bib = sources.benchCloths[static_cast<size_t>(variant - 1)][0];
        // The far bench of the same variant dresses its substitutes in the bib's colour (the tracksuit
        // cell of its picture, with a little cloth noise).
        KitLayer far;
        std::snprintf(name, sizeof name, "benchplayer_n%d.gtx", variant);
        ASSERT_TRUE(LoadLayer(name, far));
        EXPECT_TRUE(near(far.At(16, 112), bib, 24)) << std::hex << far.At(16, 112) << " bib " << bib;
        EXPECT_TRUE(near(at(bench, frontX, frontY), bib, 16)) << std::hex << at(bench, frontX, frontY) << " bib " << bib;
        EXPECT_TRUE(near(at(bench, backX, backY), bib, 16)) << std::hex << at(bench, backX, backY) << " bib " << bib;
        EXPECT_NE(at(bench, frontX, frontY), kit.At(frontX, frontY)) << "the bib covers the shirt";
        bibs.insert(at(bench, frontX, frontY));
        for (const auto& k : kitShows)
            EXPECT_EQ(at(bench, k.x, k.y), kit.At(k.x, k.y)) << k.part;
        // No name and no number on the back (only the bib's cloth there), none on the shorts.
        int marks = 0;
        for (int y = kNameY - 6; y <= kNumberY + 16; ++y)
            for (int x = kNumberX - 12; x <= kNumberX + 12; ++x)
                marks += !near(at(bench, x, y), bib, 48);
        EXPECT_EQ(marks, 0) << "name or number pixels on the back";
        for (int y = kSmallNumberY - 8; y < kSmallNumberY + 8; ++y)
            for (int x = kSmallNumberX - 16; x < kSmallNumberX; ++x)
                ASSERT_EQ(at(bench, x, y), kit.At(x, y)) << "small number at " << x << "," << y;
        // The substitute's boots; the reference face over his own skin and hair.
        for (int y = 0; y < 60; y += 7)
            for (int x = kBootX; x < kSize; x += 5)
                ASSERT_EQ(at(bench, x, y), at(own, x, y)) << "boot at " << x << "," << y;
        for (const auto& p : {std::pair{0, 0}, std::pair{40, 20}, std::pair{40, 110}, std::pair{20, 170}}) {
            EXPECT_EQ(at(bench, kSkinX + p.first, kSkinY + p.second), reference.At(p.first, p.second))
                << "reference at " << p.first << "," << p.second;
        }
    }
    EXPECT_EQ(bibs.size(), 4u) << "four cloths of four colours";
    // Without the reference face the substitute's own skin and hair would show: the fixture tells them apart.
    EXPECT_NE(at(own, kSkinX + 40, kSkinY + 20), reference.At(40, 20)) << "hair";
    EXPECT_NE(at(own, kSkinX + 40, kSkinY + 110), reference.At(40, 110)) << "skin";
}
