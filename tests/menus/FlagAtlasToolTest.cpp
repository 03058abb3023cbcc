// The flag-atlas tool: its description format and errors, the cells it draws matching the cells the
// menus read, a drawn flag's colours, and its command line over the real and broken sources.
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include "core/MemoryStream.h"
#include "engine/image/GtxFile.h"
#include "menus/MenuFlags.h"
#include "tools/flagatlas/FlagAtlas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A built atlas as the game's in-memory image reader takes it: R5G6B5 pixels, bottom row first.
struct Atlas {
    GtxImage image;
    // The colour at (x, y), y counted from the top, as 0xRRGGBB widened from 5-6-5.
    uint32_t At(int x, int y) const {
        const int w = image.header.width, h = image.header.height;
        const size_t at = (static_cast<size_t>(h - 1 - y) * w + x) * 2;
        const unsigned v = image.body[at] | image.body[at + 1] << 8;
        const unsigned r = (v >> 11) * 255 / 31, g = (v >> 5 & 63) * 255 / 63, b = (v & 31) * 255 / 31;
        return r << 16 | g << 8 | b;
    }
};

bool ReadAtlas(const std::string& path, Atlas& atlas) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    return !bytes.empty() && GtxFile::Read(stream, GtxReader::RgbImage, path.c_str(), atlas.image);
}

// Within the 5-6-5 rounding on every channel.
bool FlagAtlasToolNear(uint32_t got, uint32_t want) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>(got >> shift & 255) - static_cast<int>(want >> shift & 255)) > 9)
            return false;
    return true;
}

TEST(FlagAtlas, DescriptionsAndTheirErrors) {
    FlagAtlas::FlagTable table;
    std::string error;
    ASSERT_TRUE(FlagAtlas::ParseFlags("# comment\n\n5 fill red ; disc #FFFFFF 0.3 0.5 0.5 # a disc\n406 hbands red blue\n",
                                      "ok", table, error))
        << error;
    ASSERT_EQ(table.count(5), 1u);
    EXPECT_EQ(table[5].size(), 2u);
    EXPECT_EQ(table[5][1].colours[0], 0xFFFFFFu);
    const struct {
        const char* text;
        const char* why;
    } bad[] = {
        {"1 stripes red\n", "unknown layer"},
        {"1 fill mauve\n", "neither a colour"},
        {"1 disc red 1.5\n", "neither a colour"},
        {"1 disc red 0.2 0.5\n", "wrong number"},
        {"1 hbands red\n", "wrong number"},
        {"1 fill red ; ; fill blue\n", "empty layer"},
        {"407 fill red\n", "team id 0-406"},
        {"x fill red\n", "team id 0-406"},
        {"2 fill red\n2 fill blue\n", "listed twice"},
        {"3\n", "no layer"},
    };
    for (const auto& b : bad) {
        FlagAtlas::FlagTable t;
        EXPECT_FALSE(FlagAtlas::ParseFlags(b.text, "src", t, error)) << b.text;
        EXPECT_EQ(error.rfind("src:", 0), 0u) << error;
        EXPECT_NE(error.find(b.why), std::string::npos) << b.text << " -> " << error;
    }
}

TEST(FlagAtlas, CellsAreTheOnesTheMenusRead) {
    for (int team = 0; team <= 406; ++team) {
        int atlas = 0, column = 0, row = 0;
        FlagAtlas::CellOf(team, atlas, column, row);
        const MenuFlags::SFlagCell cell = MenuFlags::CellOf(team);
        EXPECT_EQ(atlas, cell.atlas) << team;
        EXPECT_EQ(column, cell.column) << team;
        EXPECT_EQ(row, cell.row) << team;
        int w = 0, h = 0;
        FlagAtlas::AtlasSize(atlas, w, h);
        EXPECT_LE((column + 1) * FlagAtlas::kCellWidth, w) << team;
        EXPECT_LE((row + 1) * FlagAtlas::kCellHeight, h) << team;
    }
}

TEST(FlagAtlas, DrawsAFlagOneRowBelowItsCell) {
    FlagAtlas::FlagTable table;
    std::string error;
    ASSERT_TRUE(FlagAtlas::ParseFlags("0 vbands red white blue\n", "t", table, error)) << error;
    std::array<std::vector<uint8_t>, 2> atlases;
    EXPECT_FALSE(FlagAtlas::BuildAtlases(table, {0, 1}, atlases, error));
    EXPECT_NE(error.find("team 1"), std::string::npos) << error;
    ASSERT_TRUE(FlagAtlas::BuildAtlases(table, {0}, atlases, error)) << error;
    const int w = 9 * FlagAtlas::kCellWidth;
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &atlases[0][(static_cast<size_t>(y) * w + x) * 4];
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    };
    EXPECT_EQ(pixel(10, 0), 0u);            // the cell's top row stays empty
    EXPECT_EQ(pixel(10, 1), 0xD0202AFFu);   // red hoist
    EXPECT_EQ(pixel(48, 33), 0xFFFFFFFFu);  // white middle
    EXPECT_EQ(pixel(90, 66), 0x1F4FB0FFu);  // blue fly, last row of the flag
    EXPECT_EQ(pixel(96, 30), 0u);           // the two columns right of the flag stay empty
    EXPECT_EQ(pixel(10, 67), 0u);
}

TEST(FlagAtlasTool, BuildsBothAtlasesAndRefusesMissingFlags) {
    TempDir out("flagatlas");
    std::string text;
    ASSERT_EQ(RunToolAt(FLAGATLAS, std::string(CONTENT_DIR) + " " + out.path().string(), text, true), 0) << text;
    // Both atlases read as the menus read them, and the flags drawn from content/flags sit in their
    // teams' cells: team 0 white with a red cross, club 85 gold, dark green and gold bands.
    Atlas atlases[2];
    for (int a = 0; a < 2; ++a) {
        const char* name = a == 0 ? "flag_allbig.gtx" : "cup_all1.gtx";
        ASSERT_TRUE(ReadAtlas(out / name, atlases[a])) << name;
        int w = 0, h = 0;
        FlagAtlas::AtlasSize(a, w, h);
        EXPECT_EQ(atlases[a].image.header.width, w);
        EXPECT_EQ(atlases[a].image.header.height, h);
    }
    const struct {
        int team, x, y;
        uint32_t colour;
    } flags[] = {
        {0, 5, 5, 0xFFFFFF},  {0, 48, 33, 0xD0202A}, {0, 90, 60, 0xFFFFFF},
        {85, 10, 33, 0xF6C800}, {85, 48, 33, 0x0B6B3A}, {85, 88, 33, 0xF6C800},
    };
    for (const auto& f : flags) {
        const MenuFlags::SFlagCell cell = MenuFlags::CellOf(f.team);
        ASSERT_GE(cell.atlas, 0);
        const int x = cell.column * FlagAtlas::kCellWidth + f.x, y = cell.row * FlagAtlas::kCellHeight + 1 + f.y;
        const uint32_t got = atlases[cell.atlas].At(x, y);
        EXPECT_TRUE(FlagAtlasToolNear(got, f.colour))
            << "team " << f.team << " at " << f.x << "," << f.y << ": " << std::hex << got;
    }
    // A content folder whose flags miss a team.
    TempDir src("flagatlas-src");
    std::filesystem::copy(std::string(CONTENT_DIR) + "/db", src / "db", std::filesystem::copy_options::recursive);
    std::filesystem::create_directory(src / "flags");
    std::ofstream(src.path() / "flags" / "nations.txt") << "0 fill red\n";
    EXPECT_EQ(RunToolAt(FLAGATLAS, src.path().string() + " " + out.path().string(), text, true), 1);
    EXPECT_NE(text.find("team 1 has no flag description"), std::string::npos) << text;
    std::ofstream(src.path() / "flags" / "nations.txt") << "0 fill red\n0 fill blue\n";
    EXPECT_EQ(RunToolAt(FLAGATLAS, src.path().string() + " " + out.path().string(), text, true), 1);
    EXPECT_NE(text.find("nations.txt\":2: team 0 is listed twice"), std::string::npos) << text;
    EXPECT_EQ(RunToolAt(FLAGATLAS, "only-one", text, true), 2);
}

} // namespace
