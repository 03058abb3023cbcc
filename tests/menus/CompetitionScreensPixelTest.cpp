// The competition screens drawn by menu-script in English, French, German and Chinese and read back with
// and without their texts: the cup choice's name on its title band, its two figure lines apart and its
// middle trophy over the spotlight; the hub's panel header above its band's rule; the knockout tree's
// trophy on the bracket's joint; the match settings' page count clear of the floodlight; the friendly
// settings' lit page number readable on its gold tab; the result sheet's headline held in its window.
#include "tests/menus/ScreenPicture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// A pair of shots of one screen: with its texts and without them.
struct Shots {
    ScreenPicture full, bare;
    // A text pixel: where the texts changed the frame.
    bool Text(int x, int y) const {
        const uint8_t* a = full.At(x, y);
        const uint8_t* b = bare.At(x, y);
        return std::abs(a[0] - b[0]) > 48 || std::abs(a[1] - b[1]) > 48 || std::abs(a[2] - b[2]) > 48;
    }
    int TextIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += Text(x, y);
        return n;
    }
};

Shots ReadShots(const TempDir& dir, const std::string& name) {
    return {ReadScreenPicture(dir / (name + ".png")), ReadScreenPicture(dir / (name + "-bare.png"))};
}

bool Gold(const uint8_t* c) { return c[0] > 200 && c[1] > 140 && c[2] < 110; }

// The mean column of the pixels of a region that pass a test, -1 with fewer than `least` of them.
template <class Test>
int MeanColumn(const ScreenPicture& p, int x0, int y0, int x1, int y1, int least, Test test) {
    long sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(p.At(x, y))) {
                sum += x;
                ++n;
            }
    return n >= least ? static_cast<int>(sum / n) : -1;
}

// The runs of rows of a region that hold a text pixel: {first, last} each.
std::vector<std::pair<int, int>> TextLines(const Shots& s, int x0, int y0, int x1, int y1) {
    std::vector<std::pair<int, int>> lines;
    for (int y = y0; y < y1; ++y) {
        bool any = false;
        for (int x = x0; x < x1 && !any; ++x)
            any = s.Text(x, y);
        if (!any)
            continue;
        if (!lines.empty() && lines.back().second == y - 1)
            lines.back().second = y;
        else
            lines.push_back({y, y});
    }
    return lines;
}

class CompetitionScreens : public ::testing::TestWithParam<int> {};

TEST_P(CompetitionScreens, KeepWhatTheyShowInsideTheirFrames) {
    const int language = GetParam();
    TempDir dir("competition-screens");
    const char walk[] = "menu 12 0\nframes 6\n@cups\n"
                        "start 0 3\nframes 10\n@hub\n"
                        "menu 31\nframes 10\n@tree\n"
                        "menu 15\nframes 6\n@settings\n"
                        "menu 0\nframes 2\nstart 0 3\nfinish lost\nkey ok\nwait menu 122 100\nframes 2\n@sheet\n"
                        "frames 100\n@sheetlater\n"
                        "menu 0\nframes 2\nmenu 3\nframes 10\n@tab\n";
    std::string out, err;
    ASSERT_EQ(RunShotWalk(walk, dir, "--frame-ms 17 --language " + std::to_string(language), out, err), 0) << err;

    {
        SCOPED_TRACE("cup choice");
        const Shots s = ReadShots(dir, "cups");
        ASSERT_EQ(s.full.width, 1024);
        // The competition's name on the title band (its gold rules at y 85 and 138), which stood empty.
        EXPECT_GE(s.TextIn(168, 88, 856, 136), 200) << "no name on the title band";
        // Format and length: two lines apart (they were drawn 17 pixels apart, over each other), both
        // above the frame's bottom rule at y 536.
        const auto lines = TextLines(s, 300, 440, 780, 560);
        EXPECT_EQ(lines.size(), 2u) << "the figure lines run into each other";
        if (lines.size() == 2) {
            EXPECT_GE(lines[1].first - lines[0].second, 2);
            EXPECT_LT(lines[1].second, 534) << "the second line reaches the frame's rule";
        }
        // The chosen competition's trophy (gold for the first cup) stands over the spotlight's middle, and
        // the spotlight shows the pitch round its glow (its picture's corners were a black square).
        const int middle = MeanColumn(s.bare, 380, 190, 650, 330, 200, Gold);
        EXPECT_NEAR(middle, 512, 10) << "the middle trophy is off the spotlight";
        const uint8_t* corner = s.bare.At(512 - 60, 403 - 60);
        EXPECT_GT(corner[0] + corner[1] + corner[2], 60) << "the spotlight's square corner is black";
    }
    {
        SCOPED_TRACE("cup hub");
        const Shots s = ReadShots(dir, "hub");
        // The panel's header band: from layout point (208, 40), 23 units high, its lower rule at y 118.
        EXPECT_GE(s.TextIn(443, 76, 1004, 116), 300) << "no header texts on the band";
        EXPECT_EQ(s.TextIn(443, 116, 1004, 121), 0) << "the band's rule runs through the header's texts";
    }
    {
        SCOPED_TRACE("knockout tree");
        const Shots s = ReadShots(dir, "tree");
        // Sixteen teams: the two halves' semi-final ticks meet at design x 242 (x 516); the first cup's
        // gold trophy stands on that joint.
        const int middle = MeanColumn(s.bare, 330, 250, 700, 340, 150, Gold);
        EXPECT_NEAR(middle, 516, 8) << "the trophy is off the bracket's joint";
    }
    {
        SCOPED_TRACE("competition match settings");
        const Shots s = ReadShots(dir, "settings");
        // The page count beside the floodlight at the frame's top left: none of its pixels over the lamp,
        // its lit panels and the dark housing round them (a white figure shows on the housing).
        int lamp[4] = {1024, 600, -1, -1}; // left, top, right, bottom of the lit panels
        for (int y = 60; y < 130; ++y)
            for (int x = 40; x < 260; ++x) {
                const uint8_t* c = s.bare.At(x, y);
                if (c[0] > 150 && c[1] > 150 && c[2] > 100) {
                    lamp[0] = std::min(lamp[0], x);
                    lamp[1] = std::min(lamp[1], y);
                    lamp[2] = std::max(lamp[2], x);
                    lamp[3] = std::max(lamp[3], y);
                }
            }
        ASSERT_GE(lamp[2], 0) << "no floodlight";
        EXPECT_GE(s.TextIn(40, 60, 320, 130), 20) << "no page count";
        EXPECT_EQ(s.TextIn(lamp[0] - 5, lamp[1] - 5, lamp[2] + 6, lamp[3] + 6), 0)
            << "the page count lies over the floodlight";
    }
    {
        SCOPED_TRACE("result sheet");
        const Shots first = ReadShots(dir, "sheet"), later = ReadShots(dir, "sheetlater");
        // The headline's line at the window's top (from y 169): there, and held where it was a hundred
        // frames on (the sheet crept it out of its window before it could be read).
        EXPECT_GE(first.TextIn(115, 169, 1000, 215), 300) << "no headline";
        // Whole: its top row below the window's top, not cut off at it.
        const auto lines = TextLines(first, 115, 166, 1000, 230);
        ASSERT_FALSE(lines.empty());
        EXPECT_GT(lines[0].first, 171) << "the headline is cut at the window's top";
        int moved = 0;
        for (int y = 169; y < 260; ++y)
            for (int x = 115; x < 1000; ++x)
                moved += first.Text(x, y) != later.Text(x, y);
        EXPECT_EQ(moved, 0) << "the sheet crept on at once";
    }
    {
        SCOPED_TRACE("page tab");
        const Shots s = ReadShots(dir, "tab");
        // The friendly settings' page tab (layout 330, 4): page 1 lit gold on its left half, its number
        // white as the other page's, never cyan on the gold.
        int white = 0, cyan = 0;
        for (int y = 8; y < 52; ++y)
            for (int x = 706; x < 852; ++x) {
                if (!s.Text(x, y))
                    continue;
                const uint8_t* c = s.full.At(x, y);
                white += c[0] > 200 && c[1] > 200 && c[2] > 200;
                cyan += c[0] < 130 && c[1] > 170 && c[2] > 170;
            }
        EXPECT_GE(MeanColumn(s.bare, 706, 8, 852, 52, 500, Gold), 0) << "page 1's tab is not lit";
        EXPECT_GE(white, 20) << "no white number on the lit tab";
        EXPECT_EQ(cyan, 0) << "the lit tab's number is cyan";
    }
}

// English, French and German (the longest words) and Chinese (the glyph font).
INSTANTIATE_TEST_SUITE_P(FourLanguages, CompetitionScreens, ::testing::Values(0, 2, 3, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0   ? "English"
                                                : info.param == 2 ? "French"
                                                : info.param == 3 ? "German"
                                                                  : "Chinese");
                         });

} // namespace
