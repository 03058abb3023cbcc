// The stadium generator over the real descriptions: every file the scene loads is made, lit parts and
// their lightmap companions agree vertex for vertex, the same sources give the same bytes, and bad
// description lines are refused with their line number.
#include "tools/stadium/StadiumGen.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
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
    std::vector<File> shared;
    CrowdPicture::Colours crowd;
    ASSERT_TRUE(CrowdPicture::ReadColours(std::string(ELEVEN_STADIUM_SOURCES) + "/crowd.txt", crowd, error)) << error;
    ASSERT_TRUE(StadiumGen::BuildShared({"KESTRA", "MOVANO"}, crowd, shared, error)) << error;
    std::map<std::string, bool> names;
    for (const File& f : shared)
        names[f.name] = true;
    for (int tile = 1; tile <= 21; ++tile)
        EXPECT_TRUE(names.count("pvr/BGTile_" + std::to_string(tile) + ".pvr")) << tile;
    for (const char* file : {"SkyBox.mesh", "stadium/PGLines.mesh", "Cage.mesh", "stadium/stadium_10_G.mesh",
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
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}
