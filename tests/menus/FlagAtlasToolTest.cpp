// The flag-atlas tool: its description format and errors, the cells it draws matching the cells the
// menus read, a drawn flag's colours, and its command line over the real and broken sources.
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include "menus/MenuFlags.h"
#include "tools/flagatlas/FlagAtlas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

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
    EXPECT_GT(std::filesystem::file_size(out / "flag_allbig.gtx"), 9u * 98 * 15 * 68 * 2);
    EXPECT_GT(std::filesystem::file_size(out / "cup_all1.gtx"), 10u * 98 * 28 * 68 * 2);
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
