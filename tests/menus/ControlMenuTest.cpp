// The control list (menu 29) as drawn and scrolled: its picture of the match controls, the rows that
// follow it, the drift and the drag of the list, and the way out.
#include "tests/support/BuildPaths.h"
#include "tests/menus/ScreenPicture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Pixels of the square of half-size r about (x, y) within 40 levels of the colour.
int ControlMenuNear(const ScreenPicture& p, int x, int y, int r, int red, int green, int blue) {
    int n = 0;
    for (int py = y - r; py <= y + r; ++py)
        for (int px = x - r; px <= x + r; ++px) {
            const uint8_t* c = p.At(px, py);
            n += std::abs(c[0] - red) < 40 && std::abs(c[1] - green) < 40 && std::abs(c[2] - blue) < 40;
        }
    return n;
}

// Pixels of the rectangle that are dark blue (the rows' glass bars).
int DarkBlue(const ScreenPicture& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* c = p.At(x, y);
            n += c[2] > c[0] + 40 && c[0] + c[1] + c[2] < 360;
        }
    return n;
}

TEST(ControlMenu, ShowsTheControlsThenItsRowsDriftsAndDragsAndLeavesByItsButton) {
    TempDir dir("control-menu");
    const std::string d = dir.path().string();
    // Two screenshots (the top, then after a drag of 400 pixels up), then four long drags to the end.
    std::ofstream script(dir / "control.txt");
    script << "menu 29\nframes 3\nprint menu\nscreenshot " << d << "/top.png\n"
           << "drag 500 500 500 100 10\nframes 1\nprint menu\nscreenshot " << d << "/rows.png\n";
    for (int i = 0; i < 4; ++i)
        script << "drag 500 590 500 10 10\n";
    script << "frames 1\nprint menu\ntap 948 565\nframes 20\nprint menu\n";
    script.close();
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--data-dir " + d + "/data " + d + "/control.txt", out, err),
              0)
        << err;
    std::vector<int> offsets;
    std::string last;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("offset=", 0) == 0)
            offsets.push_back(std::stoi(line.substr(7)));
        if (line.rfind("menu=", 0) == 0)
            last = line;
    }
    ASSERT_EQ(offsets.size(), 3u) << out;
    EXPECT_EQ(offsets[0], 57) << "the list starts at 60 and drifts up a unit a frame";
    // 400 pixels up are about 213 design units, with the drift of the frames before the finger moved.
    EXPECT_GE(offsets[0] - offsets[1], 200);
    EXPECT_LE(offsets[0] - offsets[1], 230);
    EXPECT_EQ(offsets[2], -1300) << "the list stops at its end";
    EXPECT_EQ(last, "menu=23") << "its button returns to the options";

    const ScreenPicture top = ReadScreenPicture(d + "/top.png"), rows = ReadScreenPicture(d + "/rows.png");
    ASSERT_EQ(top.width, 1024);
    ASSERT_EQ(rows.width, 1024);
    // The picture centred on the panel: the pass, shoot and sprint buttons where the labels' pointers end.
    EXPECT_GT(ControlMenuNear(top, 572, 330, 6, 40, 110, 220), 100) << "pass";
    EXPECT_GT(ControlMenuNear(top, 701, 407, 4, 210, 50, 50), 50) << "shoot";
    EXPECT_GT(ControlMenuNear(top, 338, 421, 4, 230, 180, 30), 50) << "sprint";
    EXPECT_LT(DarkBlue(top, 60, 420, 960, 520), 2000) << "no row is up yet";
    // Dragged up, the picture leaves the panel, kept off the title bar, and the rows fill it.
    EXPECT_LT(ControlMenuNear(rows, 572, 60, 6, 40, 110, 220), 5) << "the picture is clipped to the panel";
    EXPECT_GT(DarkBlue(rows, 60, 420, 960, 520), 20000) << "the rows' bars";
}

} // namespace
