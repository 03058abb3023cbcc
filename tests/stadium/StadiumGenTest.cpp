// The stadium generator over the real descriptions: every file the scene loads is made, lit parts and
// their lightmap companions agree vertex for vertex, the same sources give the same bytes (and a stadium's
// crowd cards are separate figures), bad description and colour lines are refused with their line number,
// the crowd picture's spectators wear the team ramp, and the stadium choice's pictures lie at their places.
#include "tests/support/BuildPaths.h"
#include "tools/stadium/StadiumGen.h"
#include "menus/StadiumPictures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

namespace {

using StadiumGen::Description;
using StadiumGen::File;

Description Read(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "/stadium_%02d.txt", n);
    Description d;
    std::string error;
    EXPECT_TRUE(StadiumGen::ReadDescription(std::string(ELEVEN_STADIUM_SOURCES) + name, d, error)) << error;
    return d;
}

// The vertex count of a ".mesh" file: after the 32-byte header, the kind and the name, ranges and faces.
uint32_t Vertices(const File& f) {
    uint32_t v = 0;
    if (f.bytes.size() >= 32 + 4 + 64 + 12)
        std::memcpy(&v, f.bytes.data() + 32 + 4 + 64 + 8, 4);
    return v;
}

// The crowd cards of a built stadium: the vertex format with colours, one figure a card, no card sharing a
// corner with the next (the game's figure split), within the 16-bit index limit.
void ExpectCrowdCards(const std::vector<File>& files, int stadium) {
    for (char slot : {'J', 'K', 'L', 'M', 'N'}) {
        SCOPED_TRACE(slot);
        char name[40];
        std::snprintf(name, sizeof name, "stadium/stadium_%02d_%c.mesh", stadium, slot);
        const File* f = nullptr;
        for (const File& file : files)
            if (file.name == name)
                f = &file;
        ASSERT_NE(f, nullptr);
        uint32_t counts[5];
        std::memcpy(counts, f->bytes.data() + 32 + 4 + 64, sizeof counts); // ranges, faces, vertices, bones, format
        EXPECT_EQ(counts[4], 322u);
        const uint32_t faces = counts[1], vertices = counts[2];
        EXPECT_GT(faces, 400u);
        EXPECT_LE(faces, 65535u);
        EXPECT_EQ(vertices * 2, faces * 4) << "four corners and two triangles a card";
        const uint8_t* v = f->bytes.data() + 32 + 4 + 84 + 84 * counts[0];
        const uint8_t* idx = v + static_cast<size_t>(vertices) * 24;
        ASSERT_EQ(f->bytes.size(), static_cast<size_t>(idx - f->bytes.data()) + faces * 6u);
        auto position = [&](uint16_t i, float out[3]) { std::memcpy(out, v + static_cast<size_t>(i) * 24, 12); };
        int shared = 0;
        for (uint32_t t = 2; t < faces; t += 2) {
            float a[3][3], b[3][3];
            uint16_t ia[3], ib[3];
            std::memcpy(ia, idx + (t - 1) * 6, 6);
            std::memcpy(ib, idx + t * 6, 6);
            for (int k = 0; k < 3; ++k) {
                position(ia[k], a[k]);
                position(ib[k], b[k]);
            }
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    shared += std::memcmp(a[i], b[j], 12) == 0 ? 1 : 0;
        }
        EXPECT_EQ(shared, 0);
    }
}

} // namespace

TEST(StadiumGen, EveryStadiumHasItsPartsAndLitCompanions) {
    for (int n = 0; n <= 16; ++n) {
        SCOPED_TRACE(n);
        const Description d = Read(n);
        std::vector<File> files;
        std::string error;
        ASSERT_TRUE(StadiumGen::BuildStadium(d, files, error)) << error;
        std::map<std::string, const File*> byName;
        for (const File& f : files)
            byName[f.name] = &f;
        char name[64];
        if (n == 8 || n == 12) {
            EXPECT_TRUE(d.old);
            for (const char* form : {"", "_Dark", "_Night"}) {
                std::snprintf(name, sizeof name, "stadium/Stadium_%02d%s.mesh", n, form);
                ASSERT_TRUE(byName.count(name)) << name;
                EXPECT_GT(Vertices(*byName[name]), 100u) << name;
            }
            continue;
        }
        for (char part : {'A', 'B', 'C', 'D', 'E'}) {
            std::snprintf(name, sizeof name, "stadium/stadium_%02d_%c.mesh", n, part);
            char lit[64];
            std::snprintf(lit, sizeof lit, "stadium/stadium_%02d_%c_LM.mesh", n, part);
            ASSERT_TRUE(byName.count(name)) << name;
            ASSERT_TRUE(byName.count(lit)) << lit;
            EXPECT_EQ(Vertices(*byName[name]), Vertices(*byName[lit])) << name;
        }
        for (const char* word : {"Day", "Cloud", "Night"}) {
            std::snprintf(name, sizeof name, "pvr/Stadium_%02d_LM_%s.pvr", n, word);
            EXPECT_TRUE(byName.count(name)) << name;
        }
        // Stands and ground are never empty.
        std::snprintf(name, sizeof name, "stadium/stadium_%02d_A.mesh", n);
        EXPECT_GT(Vertices(*byName[name]), 100u);
    }
}

// Stadium 3 built twice gives the same bytes; its crowd cards are checked on the way.
TEST(StadiumGen, SameSourcesGiveTheSameBytes) {
    std::vector<File> a, b;
    std::string error;
    ASSERT_TRUE(StadiumGen::BuildStadium(Read(3), a, error)) << error;
    ASSERT_TRUE(StadiumGen::BuildStadium(Read(3), b, error)) << error;
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_TRUE(a[i].bytes == b[i].bytes) << a[i].name;
    }
    ExpectCrowdCards(a, 3);
    std::vector<File> shared;
    CrowdPicture::Colours crowd;
    ASSERT_TRUE(CrowdPicture::ReadColours(std::string(ELEVEN_STADIUM_SOURCES) + "/crowd.txt", crowd, error)) << error;
    ASSERT_TRUE(StadiumGen::BuildShared({"KESTRA", "MOVANO"}, crowd, shared, error)) << error;
    std::map<std::string, bool> names;
    for (const File& f : shared)
        names[f.name] = true;
    for (int tile = 1; tile <= 21; ++tile)
        EXPECT_TRUE(names.count("pvr/BGTile_" + std::to_string(tile) + ".pvr")) << tile;
    StadiumGen::PitchSideColours pitchSide;
    ASSERT_TRUE(StadiumGen::ReadPitchSideColours(std::string(ELEVEN_STADIUM_SOURCES) + "/pitchside.txt", pitchSide, error))
        << error;
    ASSERT_TRUE(StadiumGen::BuildPitchSide(pitchSide, shared, error)) << error;
    for (const File& f : shared)
        names[f.name] = true;
    for (const char* file : {"PitchSide.gtx", "benchplayer_n1.gtx", "benchplayer_n4.gtx", "SkyBox.mesh", "stadium/PGLines.mesh", "Cage.mesh", "stadium/stadium_10_G.mesh",
                             "pvr/Stadium_Day_sky.pvr", "pvr/Stadium_Night_sky.pvr", "pvr/snow.pvr", "pvr/Net.pvr", "PShadow2.gtx",
                             "Audience_Palette.gtx"})
        EXPECT_TRUE(names.count(file)) << file;
}

TEST(StadiumGen, BadDescriptionLinesAreRefusedWithTheirLine) {
    TempDir dir("stadium-descriptions");
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"number 17\n", ":1: number is 0-16"},
        {"number 1\nseat 1 2\n", ":2: seat needs three values"},
        {"seat 1 2 300\n", ":1: seat needs three values"},
        {"stand up 1 20 30 roof\n", ":1: stand SIDE"},
        {"stand north 1 20 30 lid\n", ":1: stand SIDE"},
        {"stand north 4 20 30 roof\n", ":1: stand SIDE"},
        {"adverts Kestra MOVANO\n", ":1: advert words are capitals"},
        {"pylons -3\n", ":1: pylons"},
        {"roofline 3\n", ":1: unknown line"},
        {"camera 16 0 5 0 0 0 0\n", ":1: camera C"},
        {"camera 2 0 5 0 0 0\n", ":1: camera C"},
        {"camera 1.5 0 5 0 0 0 0\n", ":1: camera C"},
        {"camera 3 0 500 0 0 0 0\n", ":1: camera C"},
    };
    for (const auto& c : cases) {
        const std::string path = (dir.path() / "d.txt").string();
        std::ofstream(path) << c.text;
        Description d;
        std::string error;
        EXPECT_FALSE(StadiumGen::ReadDescription(path, d, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    Description d;
    std::string error;
    EXPECT_FALSE(StadiumGen::ReadDescription((dir.path() / "none.txt").string(), d, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

// The fixed-camera layout: 16 records of 192 bytes, each stadium's cameras little-endian in its record, camera 5
// looking up at the north stand (deeper stands: higher and further), and a description's camera line in metres.
TEST(StadiumGen, CameraLayoutHoldsEachStadiumsCameras) {
    std::vector<Description> all;
    for (int n = 0; n < 16; ++n)
        all.push_back(Read(n));
    TempDir dir("stadium-cameras");
    const std::string path = (dir.path() / "d.txt").string();
    std::ofstream(path) << "number 3\nstand north 2 40 35 roof\ncamera 9 1.5 -2 10 0 0.5 -100\n";
    std::string error;
    ASSERT_TRUE(StadiumGen::ReadDescription(path, all[3], error)) << error;
    const File f = StadiumGen::BuildCameraLayout(all);
    EXPECT_EQ(f.name, "CameraLayout_Entrance.bin");
    ASSERT_EQ(f.bytes.size(), 3072u);
    auto at = [&](int s, int c, int i) {
        const size_t k = static_cast<size_t>(s * 192 + c * 12 + i * 2);
        return static_cast<int16_t>(f.bytes[k] | (f.bytes[k + 1] << 8));
    };
    const int given[6] = {240, -320, 1600, 0, 80, -16000};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(at(3, 9, i), given[i]) << i;
    for (int s = 0; s < 16; ++s) {
        // Camera 5 looks at the close-up fans on the track before the north stand: its target (the fans
        // stand 192 below it) lies before the stand's front wall, a few metres ahead of the lens, which
        // looks toward the stand and down onto the fans.
        EXPECT_GT(at(s, 5, 5), -6816) << s << ": camera 5's target lies before the north stand";
        EXPECT_LT(at(s, 5, 5), at(s, 5, 2)) << s << ": it looks toward the north stand";
        EXPECT_LT(at(s, 5, 2) - at(s, 5, 5), 1600) << s << ": the fans stand close to the lens";
        EXPECT_GE(at(s, 5, 4), 192) << s << ": the fans stand on the ground";
        EXPECT_LT(at(s, 5, 4), at(s, 5, 1)) << s << ": it looks down onto them";
        EXPECT_EQ(at(s, 0, 0), all[static_cast<size_t>(s)].cameras[0][0]);
        // The sides line up 1792 toward the main stand, facing it: the line-up's camera stands between
        // them and the stand and looks through the line, so that the step looking back sees it from behind.
        if (s != 3) {
            EXPECT_LT(at(s, 11, 2), -1792) << s << ": camera 11 before the line-up";
            EXPECT_GT(at(s, 11, 5), -1792) << s << ": camera 11 looks through the line-up";
        }
        // The shots before the sides come out look at the crowd: their targets lie in the south, east and
        // west stands.
        EXPECT_GT(at(s, 3, 5), 6816) << s;
        EXPECT_GT(at(s, 4, 3), 10048) << s;
        EXPECT_LT(at(s, 15, 3), -10048) << s;
    }
    // The fans' shot stands on the track, whose place every stadium shares, however deep its north stand.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(at(3, 5, i), at(0, 5, i)) << i;
}

namespace {

CrowdPicture::Colours CrowdColours() {
    CrowdPicture::Colours c;
    std::string error;
    EXPECT_TRUE(CrowdPicture::ReadColours(std::string(ELEVEN_STADIUM_SOURCES) + "/crowd.txt", c, error)) << error;
    return c;
}

} // namespace

// The crowd picture: one square palette image whose spectators wear the team ramp on part of every figure,
// with transparent air around them, the same spectator in the same column of the three low frames.
TEST(CrowdPicture, SpectatorsWearTheTeamRampOnATransparentGround) {
    const std::vector<uint8_t> file = CrowdPicture::Build(CrowdColours());
    const int side = CrowdPicture::kSide;
    ASSERT_EQ(file.size(), 12u + 512u + static_cast<size_t>(side) * side);
    uint16_t header[6];
    std::memcpy(header, file.data(), sizeof header);
    EXPECT_EQ(header[0], 0x8B97) << "GL_PALETTE8_R5_G6_B5_OES";
    EXPECT_EQ(header[2], side);
    EXPECT_EQ(header[3], side);
    EXPECT_EQ(header[4], 1);
    const uint8_t* px = file.data() + 12 + 512;
    int ramp = 0, clear = 0;
    for (int i = 0; i < side * side; ++i) {
        ramp += px[i] >= CrowdPicture::kRampFirst && px[i] <= CrowdPicture::kRampLast ? 1 : 0;
        clear += px[i] == 0 ? 1 : 0;
    }
    EXPECT_GT(ramp, side * side / 20) << "shirts, scarves and flags take the team colour";
    EXPECT_GT(clear, side * side / 3) << "the stand shows between the spectators";
    // A column's spectator is there in all three low frames, or in none.
    for (int column = 0; column < side / CrowdPicture::kCell; ++column) {
        int shown[3] = {};
        for (int band = 0; band < 3; ++band)
            for (int y = 0; y < CrowdPicture::kBand; ++y)
                for (int x = 0; x < CrowdPicture::kCell; ++x)
                    shown[band] += px[(band * CrowdPicture::kBand + y) * side + column * CrowdPicture::kCell + x] != 0;
        EXPECT_EQ(shown[0] > 0, shown[1] > 0) << column;
        EXPECT_EQ(shown[0] > 0, shown[2] > 0) << column;
    }
}

TEST(CrowdPicture, BadColourLinesAreRefusedWithTheirLine) {
    TempDir dir("crowd-colours");
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"skin 1 2 3\nhair 1 2 3\ncape 1 2 3\n", ":3: unknown word"},
        {"skin 1 2\n", ":1: skin needs three values"},
        {"skin 1 2 256\n", ":1: skin needs three values"},
        {"skin 1 2 3\nhair 1 2 3\n", "needs a skin, a hair and a clothes colour"},
    };
    for (const auto& c : cases) {
        const std::string path = (dir.path() / "crowd.txt").string();
        std::ofstream(path) << c.text;
        CrowdPicture::Colours colours;
        std::string error;
        EXPECT_FALSE(CrowdPicture::ReadColours(path, colours, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    const struct {
        const char* text;
        const char* reason;
    } pitchSide[] = {
        {"cell 8 0 1 2 3\ntracksuit 1 2 3\n", ":1: needs cell"},
        {"tracksuit 1 2\n", ":1: needs cell"},
        {"cell 0 0 1 2 3\n", "needs a tracksuit line"},
    };
    for (const auto& c : pitchSide) {
        const std::string path = (dir.path() / "pitchside.txt").string();
        std::ofstream(path) << c.text;
        StadiumGen::PitchSideColours colours;
        std::string error;
        EXPECT_FALSE(StadiumGen::ReadPitchSideColours(path, colours, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// The stadium choice's sheets: every offered stadium and the random one have a picture at their place,
// sky above and grass below inside a light frame, each its own; the rest of a sheet stays empty.
TEST(StadiumPictures, EachStadiumHasItsOwnPictureAtItsPlace) {
    std::vector<Description> stadiums;
    for (int n = 0; n <= 16; ++n)
        stadiums.push_back(Read(n));
    std::vector<File> files;
    std::string error;
    ASSERT_TRUE(StadiumGen::BuildStadiumPictures(stadiums, files, error)) << error;
    ASSERT_EQ(files.size(), 3u);
    std::vector<std::vector<uint8_t>> sheets;
    for (int s = 0; s < StadiumPictures::kSheets; ++s) {
        ASSERT_EQ(files[s].name, StadiumPictures::kSheetNames[s]);
        // A 12-byte head, then 1024 x 1024 RGB565 pixels stored from the bottom row up.
        ASSERT_EQ(files[s].bytes.size(), 12u + 1024u * 1024u * 2u) << files[s].name;
        sheets.push_back(files[s].bytes);
    }
    auto at = [&](int sheet, int x, int y) {
        const uint8_t* p = &sheets[sheet][12 + (static_cast<size_t>(1023 - y) * 1024 + x) * 2];
        const int v = p[0] | (p[1] << 8);
        return std::array<int, 3>{(v >> 11) * 255 / 31, ((v >> 5) & 63) * 255 / 63, (v & 31) * 255 / 31};
    };
    // The mean colour of a band of a picture: rows from top to bottom shares of its height.
    auto mean = [&](const StadiumPictures::Place& p, float top, float bottom) {
        std::array<long, 3> sum{};
        long n = 0;
        for (int y = p.y + static_cast<int>(p.h * top); y < p.y + static_cast<int>(p.h * bottom); ++y)
            for (int x = p.x + 4; x < p.x + p.w - 4; ++x, ++n)
                for (int k = 0; k < 3; ++k)
                    sum[k] += at(p.sheet, x, y)[k];
        return std::array<long, 3>{sum[0] / n, sum[1] / n, sum[2] / n};
    };
    std::vector<std::array<long, 3>> stands;
    for (int id = 0; id <= 16; ++id) {
        SCOPED_TRACE(id);
        const StadiumPictures::Place p = StadiumPictures::Of(id);
        if (id == 8 || id == 12) {
            EXPECT_LT(p.sheet, 0) << "never offered, no picture";
            continue;
        }
        ASSERT_GE(p.sheet, 0);
        ASSERT_LE(p.x + p.w, 1024);
        ASSERT_LE(p.y + p.h, 1024);
        const auto sky = mean(p, 0.02f, 0.08f), grass = mean(p, 0.75f, 0.98f);
        if (id != 16) {
            EXPECT_GT(sky[2], sky[1] - 40) << "sky over the stand";
            EXPECT_GT(sky[2], 90);
            EXPECT_GT(grass[1], grass[0] + 40) << "grass under it";
            EXPECT_GT(grass[1], grass[2] + 40);
            stands.push_back(mean(p, 0.25f, 0.42f));
        }
        const auto corner = at(p.sheet, p.x, p.y), frame = at(p.sheet, p.x + p.w / 2, p.y + p.h - 1);
        EXPECT_GT(corner[0] + corner[1] + corner[2], 600) << "the light frame";
        EXPECT_GT(frame[0] + frame[1] + frame[2], 600);
    }
    // No two stands look alike: their seat colours and tiers differ.
    for (size_t a = 0; a < stands.size(); ++a)
        for (size_t b = a + 1; b < stands.size(); ++b)
            EXPECT_GT(std::abs(stands[a][0] - stands[b][0]) + std::abs(stands[a][1] - stands[b][1]) +
                          std::abs(stands[a][2] - stands[b][2]),
                      6)
                << a << " and " << b;
    // Below the third sheet's pictures nothing is drawn.
    const auto empty = at(2, 900, 900);
    EXPECT_EQ(empty[0] + empty[1] + empty[2], 0);
}
