// The layout and touch readers over damaged bytes, and the layout tool's sources and writers.
#include "menus/MenuFiles.h"
#include "tools/menulayout/MenuSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using MenuSource::Put16;
using MenuSource::Put32;

// Appends one touch box record as six 16-bit values in the order x, y, width, height, kind, id.
// Both x and id carry n, so a test can tell from either which record landed in a slot:
// PutBox(bytes, 500) must come back with x 500.
void PutBox(std::vector<uint8_t>& out, int n) {
    for (int v : {n, n + 1, 10, 10, 0, n})
        Put16(out, v);
}

TEST(MenuFiles, LayoutIsScaledAndAShortFileLeavesZeros) {
    std::vector<uint8_t> bytes;
    Put16(bytes, 100);
    Put16(bytes, -40);
    Put16(bytes, 7);
    // Filled with 5s so that the zeros expected below can only come from the reader, which has to
    // clear every entry the file does not reach.
    std::vector<MenuFiles::LayoutPoint> points(MenuFiles::kLayoutEntries, MenuFiles::LayoutPoint{5, 5});
    EXPECT_FALSE(MenuFiles::ReadLayout(bytes.data(), bytes.size(), 2.1333334f, 1.875f, points.data()));
    // The scales are 1024 / 480 and 600 / 320: 100 * 2.1333334 = 213.33 gives 213, and -40 * 1.875
    // = -75 shows that the sign survives the 16-bit field.
    EXPECT_EQ(points[0].x, 213);
    EXPECT_EQ(points[0].y, -75);
    EXPECT_EQ(points[1].x, 0) << "a half record is missing";
    EXPECT_EQ(points[MenuFiles::kLayoutEntries - 1].y, 0);
    bytes.assign(MenuFiles::kLayoutBytes, 0);
    EXPECT_TRUE(MenuFiles::ReadLayout(bytes.data(), bytes.size(), 1.0f, 1.0f, points.data()));
    EXPECT_FALSE(MenuFiles::ReadLayout(nullptr, 0, 1.0f, 1.0f, points.data()));
}

TEST(MenuFiles, TouchListsOfDamagedFiles) {
    auto table = std::make_unique<MenuFiles::TouchTable>();
    // Slot 0: list 0 empty (4 bytes), list 1 negative, list 2 with 82 boxes; slot 1 list 0 with one.
    std::vector<uint8_t> bytes;
    Put32(bytes, 0);
    Put32(bytes, -5);
    Put32(bytes, 82);
    for (int i = 0; i < 82; ++i)
        PutBox(bytes, i);
    Put32(bytes, 1);
    PutBox(bytes, 500);
    EXPECT_FALSE(MenuFiles::ReadTouch(bytes.data(), bytes.size(), *table)) << "corrections are reported";
    EXPECT_EQ(table->lists[0][0].count, 0);
    EXPECT_EQ(table->lists[0][1].count, 0);
    // Of the 82 records, 80 are kept, ids 0 to 79. The reader must still step over the other two,
    // or the count of slot 1's list 0 would be read from box data.
    EXPECT_EQ(table->lists[0][2].count, 80);
    EXPECT_EQ(table->lists[0][2].boxes[79].id, 79);
    EXPECT_EQ(table->lists[1][0].count, 1) << "the two boxes past 80 are skipped, not read as the next list";
    EXPECT_EQ(table->lists[1][0].boxes[0].x, 500);
    EXPECT_EQ(table->lists[1][1].count, 0) << "the short end leaves the rest empty";

    // A list cut inside its boxes keeps the whole boxes before the cut.
    bytes.clear();
    Put32(bytes, 3);
    PutBox(bytes, 1);
    PutBox(bytes, 2);
    // Two records of 12 bytes less 5 leave 19: one whole box and 7 bytes of the second. The count
    // becomes 1, neither the 3 announced nor the 2 begun.
    bytes.resize(bytes.size() - 5);
    EXPECT_FALSE(MenuFiles::ReadTouch(bytes.data(), bytes.size(), *table));
    EXPECT_EQ(table->lists[0][0].count, 1);
    EXPECT_FALSE(MenuFiles::ReadTouch(nullptr, 0, *table));
    // A huge count with nothing behind it.
    bytes.clear();
    Put32(bytes, 0x7FFFFFFF);
    EXPECT_FALSE(MenuFiles::ReadTouch(bytes.data(), bytes.size(), *table));
    EXPECT_EQ(table->lists[0][0].count, 0);
}

TEST(MenuSource, TouchSourceDefaultsRepeatsAndRoundTrip) {
    auto table = std::make_unique<MenuFiles::TouchTable>();
    std::string error;
    // The repeat line reads: 3 boxes, step 0,30, first at 100,60, size 200 x 28, kind 0, ids from
    // 0. That gives y 60, 90 and 120 with ids 0, 1 and 2, placed after the default box at index 0.
    const std::string text = "# bar\ndefaults\nbox 0 278 80 42 6 255\nslot 4 list 1\nrepeat 3 0 30 100 60 200 28 0 0\n"
                             "slot 137 list 0\nbox 1 2 3 4 5 6\n";
    ASSERT_TRUE(MenuSource::ParseTouch(text, "t", *table, error)) << error;
    EXPECT_EQ(table->lists[4][1].count, 4);
    EXPECT_EQ(table->lists[4][1].boxes[0].kind, 6);
    EXPECT_EQ(table->lists[4][1].boxes[3].y, 120);
    EXPECT_EQ(table->lists[4][1].boxes[3].id, 2);
    // Nothing in the source names slot 135, so its one box is the default.
    EXPECT_EQ(table->lists[135][2].count, 1);
    EXPECT_EQ(table->lists[137][0].count, 1) << "game-state slots get no command bar";
    std::vector<uint8_t> bytes = MenuSource::WriteTouch(*table);
    auto back = std::make_unique<MenuFiles::TouchTable>();
    // A true result also means the reader had nothing to correct in the written bytes.
    ASSERT_TRUE(MenuFiles::ReadTouch(bytes.data(), bytes.size(), *back));
    EXPECT_EQ(back->lists[4][1].boxes[2].y, 90);
    EXPECT_EQ(back->lists[137][0].boxes[0].id, 6);

    // Each source breaks one rule, and the reason is a fragment its message must hold. The last
    // one passes the repeat limit with exactly 80 and fails on the box after it.
    struct Bad {
        const char* text;
        const char* reason;
    } bad[] = {{"box 1 2 3 4 5 6\n", "before any"},        {"slot 141 list 0\n", "slot S"},
               {"slot 1 list 0\nbox 1 2 3 4 10 6\n", "kind"}, {"slot 1 list 0\nrepeat 81 0 1 0 0 1 1 0 0\n", "repeat"},
               {"defaults\nfoo\n", "unknown"},               {"slot 1 list 0\nrepeat 80 0 1 0 0 1 1 0 0\nbox 0 0 1 1 0 0\n", "above 80"}};
    for (const Bad& b : bad) {
        EXPECT_FALSE(MenuSource::ParseTouch(b.text, "t", *table, error)) << b.text;
        EXPECT_NE(error.find(b.reason), std::string::npos) << error;
    }
}

TEST(MenuSource, LayoutSourceAndFile) {
    std::vector<MenuFiles::LayoutPoint> points;
    std::string error;
    ASSERT_TRUE(MenuSource::ParseLayout("1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 85 46\n", "l", points, error)) << error;
    std::vector<uint8_t> bytes = MenuSource::WriteLayout(points);
    // 137 slots of ten points, each two 16-bit values: 137 * 10 * 4 = 5480.
    ASSERT_EQ(bytes.size(), 5480u);
    std::vector<MenuFiles::LayoutPoint> back(MenuFiles::kLayoutEntries);
    ASSERT_TRUE(MenuFiles::ReadLayout(bytes.data(), bytes.size(), 1.0f, 1.0f, back.data()));
    // The tenth point of slot 1 is entry 1 * 10 + 9 = 19.
    EXPECT_EQ(back[19].x, 85);
    EXPECT_EQ(back[19].y, 46);
    // Slots end at 136, and a row must give all ten points; the second source gives just one.
    EXPECT_FALSE(MenuSource::ParseLayout("137 0\n", "l", points, error));
    EXPECT_FALSE(MenuSource::ParseLayout("1 1 2\n", "l", points, error));
    // Errors start with the source's name and the line number, counted from 1.
    EXPECT_NE(error.find("l:1:"), std::string::npos);
}

} // namespace
