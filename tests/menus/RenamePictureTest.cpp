// The rename screen as drawn: its name field and the news strip below, which the on-screen keyboard
// hides while it is up; the keyboard's keys are its sprite's pale key caps, lit from above.
#include "tests/support/BuildPaths.h"
#include "tests/menus/ScreenPicture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Pixels of the rectangle (frame pixels, ends excluded) whose three channels are all above 200.
int Bright(const ScreenPicture& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1 && y < p.height; ++y)
        for (int x = x0; x < x1 && x < p.width; ++x) {
            const uint8_t* c = p.At(x, y);
            n += c[0] > 200 && c[1] > 200 && c[2] > 200;
        }
    return n;
}

TEST(RenamePicture, TheKeyboardHidesTheNewsStrip) {
    TempDir dir("rename-picture");
    const std::string d = dir.path().string();
    std::ofstream(dir / "shots.txt") << "set editor player_team 3\nset editor player_slot 2\nmenu 75 40\nframes 5\n"
                                     << "screenshot " << d << "/plain.png\nkey down\nkey down\nframes 5\n"
                                     << "screenshot " << d << "/keys.png\n";
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--data-dir " + d + "/data " + d + "/shots.txt", out, err),
              0)
        << err;
    const ScreenPicture plain = ReadScreenPicture(d + "/plain.png"), keys = ReadScreenPicture(d + "/keys.png");
    ASSERT_EQ(plain.width, 1024);
    ASSERT_EQ(keys.width, 1024);
    // The strip between the back and next buttons: design 80-399 x 300-319.
    EXPECT_GT(Bright(plain, 180, 565, 840, 599), 150) << "the strip's line shows without the keyboard";
    EXPECT_LT(Bright(keys, 180, 565, 840, 599), 10) << "and not while the keyboard is up";

    // The "1" key: design (51, 103) 33 x 28, frame pixels 108-178 x 193-245. A pale cap (not a navy
    // box), its top row lighter than its bottom row.
    int pale = 0;
    for (int y = 194; y < 244; ++y)
        for (int x = 110; x < 176; ++x) {
            const uint8_t* c = keys.At(x, y);
            pale += c[0] > 150 && c[1] > 150 && c[2] > 150;
        }
    EXPECT_GT(pale, 2000) << "of 3300 pixels of the key cap";
    auto rowLight = [&](int y) {
        int sum = 0;
        for (int x = 115; x < 170; ++x)
            sum += keys.At(x, y)[0] + keys.At(x, y)[1] + keys.At(x, y)[2];
        return sum / 55;
    };
    EXPECT_GT(rowLight(197), rowLight(240) + 30) << "the cap is lit from above";
}

} // namespace
