// The direction map: its geometry, the content tool's file, and reading it from the pack.
#include "tests/support/BuildPaths.h"
#include "core/MemoryStream.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "engine/input/DirectionMap.h"
#include "app/input/KeyBits.h"
#include "engine/image/GtxFile.h"
#include "engine/image/IndexedImage.h"
#include "tools/dirmap/DirMapFile.h"

#include <gtest/gtest.h>

#include <vector>

// Values run clockwise from 0 at up-left: 1 is up, 3 right, 5 down, 7 left, and 8 is the centre.
// The corners (0, 0) and (159, 159) still give a direction, so the sectors reach the edges, while
// a point outside the map gives kNoChange.
TEST(DirectionMap, SectorsAroundTheCentre) {
    DirectionMap map;
    BuildDirectionMap(&map);
    ASSERT_EQ(map.width, DirectionMap::kSize);
    ASSERT_EQ(map.height, DirectionMap::kSize);
    const int c = DirectionMap::kSize / 2;
    // Rows count down the screen, columns across it; values index g_KeyMaps.
    struct Case {
        int row, column;
        int value;
    } cases[] = {
        {c, c, 8},
        {c - 10, c + 10, 8},
        {c, c + 60, 3},
        {c, c - 60, 7},
        {c - 60, c, 1},
        {c + 60, c, 5},
        {c - 50, c + 50, 2},
        {c + 50, c + 50, 4},
        {c + 50, c - 50, 6},
        {c - 50, c - 50, 0},
        {0, 0, 0},
        {159, 159, 4},
        {-1, 0, DirectionMap::kNoChange},
        {0, 160, DirectionMap::kNoChange},
    };
    for (const Case& k : cases)
        EXPECT_EQ(map.At(k.row, k.column), k.value) << k.row << "," << k.column;
    // Ties the map's numbers to the key bits the game uses; reordering g_KeyMaps without the map
    // would fail here.
    EXPECT_EQ(g_KeyMaps[map.At(c - 60, c)], KEY_UP);
    EXPECT_EQ(g_KeyMaps[map.At(c, c + 60)], KEY_RIGHT);
    // Mirror images across the centre lines name mirrored directions.
    const int mirrorAcross[9] = {2, 1, 0, 7, 6, 5, 4, 3, 8}; // left and right swapped
    // Column 0 is skipped because its mirror, 2 * 80 - 0 = 160, lies outside the map; column 1
    // pairs with 159.
    for (int row = 1; row < DirectionMap::kSize; ++row)
        for (int column = 1; column < DirectionMap::kSize; ++column)
            ASSERT_EQ(map.At(row, 2 * c - column), mirrorAcross[map.At(row, column)]) << row << "," << column;
}

TEST(DirectionMap, TheContentToolsFileReadsBackAsTheSameMap) {
    DirectionMap built;
    // A size and centre passed by hand, with 96 unlike the default 160, so the reader must take
    // the dimensions from the file.
    BuildDirectionMap(&built, 96, 5);
    std::vector<uint8_t> file = DirectionMapFile(built);
    CMemoryStream stream(file.data(), static_cast<int>(file.size()));
    CIndexedImage image(stream, "DirMap.gtx");
    ASSERT_FALSE(image.IsMissing());
    ASSERT_EQ(image.m_width, 96);
    ASSERT_EQ(image.m_height, 96);
    EXPECT_EQ(std::vector<uint8_t>(image.m_pPixels, image.m_pPixels + 96 * 96), built.pixels);
    EXPECT_NE(image.m_pPalettes[0], kColourKey); // value 0 is a direction, not the transparent key
}

TEST(DirectionMap, TheGameReadsTheMapOfItsPack) {
    CResFile pack;
    ASSERT_TRUE(pack.OpenPath(JoinPath(ELEVEN_ASSETS_DIR, "/res.pak")));
    CResourceManager manager;
    manager.AddResFile(&pack, 1);
    // LoadDirectionMap() takes no manager and finds the pack through this global one.
    CResourceManager::SetCurrent(&manager);
    DirectionMap read, builtIn;
    EXPECT_TRUE(LoadDirectionMap(&read));
    // The manager is local to this test, so the global pointer must not outlive it. The fallback
    // check below also needs it to be null.
    CResourceManager::SetCurrent(nullptr);
    BuildDirectionMap(&builtIn);
    EXPECT_EQ(read.width, builtIn.width);
    EXPECT_EQ(read.pixels, builtIn.pixels);
    // Without the pack the built-in map stands in.
    DirectionMap fallback;
    // False means the map did not come from the pack; it is filled all the same, so a caller can
    // use it without looking at the result.
    EXPECT_FALSE(LoadDirectionMap(&fallback));
    EXPECT_EQ(fallback.pixels, builtIn.pixels);
}

// Both keys are required, and comments, blank lines, indentation and a missing final newline are
// accepted. Size 8 is refused, as is centre 81, just over half of 160, while centre 0 is allowed.
// Extra numbers, unknown keys and negative sizes fail too.
TEST(DirectionMap, Description) {
    struct Case {
        const char* text;
        bool ok;
        int size, centre;
    } cases[] = {
        {"size 160\ncentre 8\n", true, 160, 8},
        {"# a comment\n  size 64 # trailing\n\ncentre 0", true, 64, 0},
        {"size 160\n", false, 0, 0},
        {"size 8\ncentre 2\n", false, 0, 0},
        {"size 160\ncentre 81\n", false, 0, 0},
        {"size 160\ncentre 8 9\n", false, 0, 0},
        {"size 160\nradius 8\n", false, 0, 0},
        {"size -160\ncentre 8\n", false, 0, 0},
    };
    for (const Case& c : cases) {
        int size = 0, centre = 0;
        std::string error;
        EXPECT_EQ(ParseDirMapDescription(c.text, &size, &centre, &error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(size, c.size) << c.text;
            EXPECT_EQ(centre, c.centre) << c.text;
        } else {
            // A refusal must come with a message for the user of the tool.
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}
