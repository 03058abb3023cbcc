// The match screen in build/bin/matchplay's pictures: the clock and score panel with both flags, the
// pad, the buttons, the radar and the bar where the layout puts them, the clock's figures, a tap on the
// bar, and a drag on the control layout editor that moves the pad and its touch region.
#include "tests/support/BuildPaths.h"
#include "tests/support/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"
#include "tests/matchplay/ToolPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Shot = ToolPicture;

Shot Read(const std::string& path) { return ReadToolPicture(path); }

struct Box {
    const char* what;
    int x, y, w, h;
};

double ChangedShare(const Shot& a, const Shot& b, const Box& box) { return ::ChangedShare(a, b, box.x, box.y, box.w, box.h); }

// The line of a frame, "" when missing.
std::string LineOf(const std::string& out, int frame) {
    std::istringstream in(out);
    const std::string prefix = "frame=" + std::to_string(frame) + " ";
    for (std::string text; std::getline(in, text);)
        if (text.rfind(prefix, 0) == 0)
            return text;
    return "";
}

int MatchScreenToolRunMatchPlay(const std::string& args, std::string& out) {
    return RunGameToolAt(HeadlessPrefixFor(args) + ELEVEN_MATCHPLAY_TOOL, args, out);
}

// The panel's left edge and top (33 and 9 design units).
constexpr int kPanelX = 70, kPanelY = 16;

} // namespace

TEST(MatchScreenTool, PanelControlsRadarAndBarShowAtTheirPlaces) {
    TempDir dir("matchscreen");
    const std::string with = (dir.path() / "with.png").string(), without = (dir.path() / "without.png").string();
    std::string out, bare;
    ASSERT_EQ(MatchScreenToolRunMatchPlay("--kind 1 --frames 240 --screenshot 240:" + with, out), 0);
    ASSERT_EQ(MatchScreenToolRunMatchPlay("--kind 1 --frames 240 --no-interface --screenshot 240:" + without, bare), 0);
    const Shot a = Read(with), b = Read(without);
    ASSERT_EQ(a.width, 1024);
    ASSERT_EQ(b.height, 600);
    // Each item at its layout default covers most of its box; without the interface none shows.
    const Box boxes[] = {
        {"clock and score panel", kPanelX, kPanelY, 384, 36},
        {"pad", 130 - 75, 402 - 75, 150, 150},
        {"button B", 922, 343, 92, 92},
        {"radar", 420, 467, 184, 118},
        {"bar", 650, 512, 156, 64},
        {"pause button", 19, 16, 44, 34},
    };
    for (const Box& box : boxes)
        EXPECT_GE(ChangedShare(a, b, box), 0.30) << box.what;
    // The panel's parts in their colours: the clock's black section, the score's red plate, the
    // radar's grass and its white halfway line, the red B.
    const struct {
        const char* what;
        int x, y;
        bool (*is)(const uint8_t*);
    } pixels[] = {
        {"clock section", kPanelX + 6, kPanelY + 30, [](const uint8_t* p) { return p[0] < 40 && p[1] < 60 && p[2] < 40; }},
        {"score plate", kPanelX + 204, kPanelY + 30, [](const uint8_t* p) { return p[0] > 110 && p[1] < 60 && p[2] < 70; }},
        {"radar grass", 420 + 30, 467 + 20, [](const uint8_t* p) { return p[1] > p[0] + 30 && p[1] > p[2] + 30; }},
        {"radar halfway line", 420 + 91, 467 + 100, [](const uint8_t* p) { return p[0] > 170 && p[1] > 170 && p[2] > 170; }},
        {"button B", 922 + 20, 343 + 30, [](const uint8_t* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; }},
    };
    for (const auto& p : pixels)
        EXPECT_TRUE(p.is(a.At(p.x, p.y))) << p.what << " " << int(a.At(p.x, p.y)[0]) << "," << int(a.At(p.x, p.y)[1]) << ","
                                          << int(a.At(p.x, p.y)[2]);
    // Both flags show in their white cells: a good part of each cell is neither white nor the navy bar.
    for (const int cellX : {kPanelX + 102, kPanelX + 353}) {
        int coloured = 0;
        for (int y = kPanelY + 11; y < kPanelY + 25; ++y)
            for (int x = cellX + 1; x < cellX + 21; ++x) {
                const uint8_t* p = a.At(x, y);
                coloured += p[0] < 200 || p[1] < 200 || p[2] < 200;
            }
        EXPECT_GE(coloured, 20) << cellX;
    }
    // The trace says what was drawn.
    const std::string line = LineOf(out, 240);
    EXPECT_EQ(Field(line, "shown"), "00:00") << line;
    EXPECT_EQ(Field(LineOf(bare, 240), "shown"), "-");
    EXPECT_GE(std::atoi(Field(line, "radar").c_str()), 1) << line;
    // The kick-off taker has had the ball for some frames: his name stands under his arrow, and the
    // plate at the top right shows the footballer the player steers (the same one).
    EXPECT_EQ(Field(line, "plate"), Field(line, "owner")) << line;
    EXPECT_EQ(Field(LineOf(bare, 240), "plate"), "-");
    int hx = 0, hy = 0;
    ASSERT_EQ(std::sscanf(Field(line, "head").c_str(), "%d,%d", &hx, &hy), 2) << line;
    auto white = [](const Shot& s, int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const uint8_t* p = s.At(x, y);
                n += p[0] > 215 && p[1] > 215 && p[2] > 215;
            }
        return n;
    };
    EXPECT_GE(white(a, hx - 40, hy, 80, 18), white(b, hx - 40, hy, 80, 18) + 40) << hx << "," << hy;
    EXPECT_GE(ChangedShare(a, b, {"name plate", 781, 17, 236, 40}), 0.80);
    EXPECT_GE(white(a, 812, 20, 120, 18), 40) << "the name on the plate";
}

TEST(MatchScreenTool, ClockFiguresFollowTheClockAndATapSetsTheBar) {
    TempDir dir("matchclock");
    const std::string zero = (dir.path() / "zero.png").string(), later = (dir.path() / "later.png").string();
    std::string out;
    // The bar's fifth cell starts 128 pixels right of the bar's corner (650, 512).
    ASSERT_EQ(MatchScreenToolRunMatchPlay("--kind 1 --frames 262 --screenshot 240:" + zero +
                                              " --set-clock 5:30@250 --screenshot 252:" + later +
                                              " --tap 795,525@255 --tap 690,525@260",
                                          out),
              0);
    EXPECT_EQ(Field(LineOf(out, 240), "shown"), "00:00");
    EXPECT_EQ(Field(LineOf(out, 252), "shown"), "05:30");
    const Shot a = Read(zero), b = Read(later);
    // The figures changed; the rest of the panel (abbreviations, score) did not.
    EXPECT_GE(ChangedShare(a, b, {"clock figures", kPanelX + 10, kPanelY + 4, 85, 26}), 0.03);
    EXPECT_LT(ChangedShare(a, b, {"score", kPanelX + 200, kPanelY + 2, 66, 32}), 0.01);
    // A tap on the fifth cell gives "Full Attack" at once; one on the second, "Defence".
    EXPECT_EQ(Field(LineOf(out, 255), "bar"), "4");
    EXPECT_EQ(Field(LineOf(out, 260), "bar"), "1");
}

// The practice's kick-off is the person's, whatever the control: the lone taker waits for the pass key
// and then plays the ball himself. Open the editor in play, drag the pad 100 pixels right and 50 up,
// then press Save (the third button).
TEST(MatchScreenTool, ALayoutEditorDragMovesThePadAndItsTouchRegion) {
    TempDir dir("matchlayout");
    const std::string before = (dir.path() / "before.png").string(), after = (dir.path() / "after.png").string();
    std::string out;
    ASSERT_EQ(MatchScreenToolRunMatchPlay(
                  "--kind 1 --control 2 --key 0x1@245 --frames 280 --customise 262 --screenshot 264:" + before +
                      " --drag 130,402:230,352@265+5 --screenshot 272:" + after + " --tap 610,37@274",
                  out),
              0);
    for (int frame = 222; frame <= 245; ++frame)
        ASSERT_EQ(Field(LineOf(out, frame), "state"), "3") << "the kick-off waits for the key, frame " << frame;
    int play = -1;
    for (int frame = 246; frame <= 261 && play < 0; ++frame)
        if (Field(LineOf(out, frame), "state") == "1")
            play = frame;
    EXPECT_GT(play, 0) << "the pass key at frame 245 took the kick-off";
    const Shot a = Read(before), b = Read(after);
    // The pad's white ring and arrows left their old box for the new one.
    auto whiteIn = [](const Shot& s, int cx, int cy) {
        int n = 0;
        for (int y = cy - 75; y < cy + 75; ++y)
            for (int x = cx - 75; x < cx + 75; ++x) {
                const uint8_t* p = s.At(x, y);
                n += p[0] > 190 && p[1] > 190 && p[2] > 190;
            }
        return n;
    };
    EXPECT_GT(whiteIn(a, 130, 402), 3 * whiteIn(b, 130, 402) / 2);
    EXPECT_GT(whiteIn(b, 230, 352), 3 * whiteIn(a, 230, 352) / 2);
    EXPECT_GE(ChangedShare(a, b, {"new pad box", 230 - 60, 352 - 60, 120, 120}), 0.30);
    // After Save the touch screen's pad and region 6 stand around the new centre (design units).
    const std::string line = LineOf(out, 276);
    int px = 0, py = 0, l = 0, t = 0, r = 0, bottom = 0;
    ASSERT_EQ(std::sscanf(Field(line, "pad").c_str(), "%d,%d", &px, &py), 2) << line;
    ASSERT_EQ(std::sscanf(Field(line, "region6").c_str(), "%d,%d,%d,%d", &l, &t, &r, &bottom), 4) << line;
    EXPECT_NEAR(px, 230, 4);
    EXPECT_NEAR(py, 352, 4);
    // Within the truncations of the pixel-to-design conversions.
    EXPECT_NEAR((l + r) / 2.0, 230 / (1024.0 / 480), 3);
    EXPECT_NEAR((t + bottom) / 2.0, 352 / (600.0 / 320), 3);
    // Before the editor the region stood around the old centre.
    int ol = 0, ot = 0, orr = 0, ob = 0;
    ASSERT_EQ(std::sscanf(Field(LineOf(out, 260), "region6").c_str(), "%d,%d,%d,%d", &ol, &ot, &orr, &ob), 4);
    EXPECT_NEAR((ol + orr) / 2.0, 130 / (1024.0 / 480), 3);
}

// The pad as the options' control scheme draws it. The stick (a fresh save's scheme): its knob rests on
// the base's centre, stands on the rim while the Right key holds the pad there, and follows the mouse's
// drag up to the rim when the drag goes further. The fixed pad: its arrows, and the light of the held
// direction; no knob.
TEST(MatchScreenTool, TheStickShowsItsKnobWhereTheThumbHoldsItAndTheFixedPadItsDirection) {
    TempDir dir("matchstick");
    const std::string d = dir.path().string();
    // The kick-off waits from frame 222 on; the pad's centre is at (128, 403), 36 design units its reach
    // (77 pixels across, 67 down the screen). The drag goes 68 left and 72 up: past the reach, so the
    // knob stops on the rim in its direction.
    std::ofstream(dir.path() / "stick.txt") << "225 keydown Right\n234 keyup Right\n236 press 128 403\n238 move 60 331\n";
    std::ofstream(dir.path() / "pad.txt") << "225 keydown Right\n";
    std::string stick, pad;
    ASSERT_EQ(MatchScreenToolRunMatchPlay("--kind 1 --frames 242 --input-script " + d +
                                              "/stick.txt --screenshot 223:" + d + "/rest.png --screenshot 232:" + d +
                                              "/right.png --screenshot 241:" + d + "/drag.png",
                                          stick),
              0);
    ASSERT_EQ(MatchScreenToolRunMatchPlay("--kind 1 --pad-mode 0 --frames 233 --input-script " + d +
                                              "/pad.txt --screenshot 232:" + d + "/pad.png",
                                          pad),
              0);
    int cx = 0, cy = 0;
    ASSERT_EQ(std::sscanf(Field(LineOf(stick, 232), "pad").c_str(), "%d,%d", &cx, &cy), 2) << LineOf(stick, 232);
    ASSERT_EQ(Field(LineOf(pad, 232), "pad"), Field(LineOf(stick, 232), "pad"));
    for (const int frame : {223, 232, 241})
        ASSERT_EQ(Field(LineOf(stick, frame), "state"), "3") << "the kick-off still waits at frame " << frame;
    // The knob's light grey near where it should stand (the knob is 60 pixels across), apart from the
    // base's two light rings: the middle of what is there.
    auto light = [](const uint8_t* p) {
        const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
        return lo > 170 && hi - lo < 40;
    };
    auto knob = [&](const Shot& s, int ex, int ey, int& kx, int& ky) {
        long sx = 0, sy = 0, n = 0;
        for (int y = ey - 45; y <= ey + 45; ++y)
            for (int x = std::max(0, ex - 45); x <= ex + 45; ++x) {
                const double r = std::hypot(x - cx, y - cy);
                if (std::hypot(x - ex, y - ey) > 45 || std::abs(r - 74) <= 5 || std::abs(r - 44) <= 3 ||
                    !light(s.At(x, y)))
                    continue;
                sx += x;
                sy += y;
                ++n;
            }
        kx = n ? static_cast<int>(sx / n) : -1;
        ky = n ? static_cast<int>(sy / n) : -1;
        return n;
    };
    // The fixed pad's arrow above the centre: white; the stick's base there is dark glass.
    auto upArrow = [&](const Shot& s) { return light(s.At(cx, cy - 55)); };
    const struct {
        const char* what;
        const char* file;
        int dx, dy; // the knob's centre from the pad's
    } knobs[] = {
        {"at rest", "rest.png", 0, 2},
        {"the Right key", "right.png", 77, 2},
        // 68 x 72 pixels is 32 x 38 design units: their direction at a reach of 36.
        {"the mouse's drag", "drag.png", -48, -51},
    };
    for (const auto& k : knobs) {
        SCOPED_TRACE(k.what);
        const Shot s = Read(d + "/" + k.file);
        int kx = 0, ky = 0;
        EXPECT_GE(knob(s, cx + k.dx, cy + k.dy, kx, ky), 1200) << "no knob";
        EXPECT_NEAR(kx, cx + k.dx, 4);
        EXPECT_NEAR(ky, cy + k.dy, 5);
        EXPECT_FALSE(upArrow(s)) << "the fixed pad's arrow on the stick";
    }
    const Shot p = Read(d + "/pad.png");
    EXPECT_TRUE(upArrow(p)) << "the fixed pad's up arrow";
    // The right direction's light: warm yellow left of the right arrow; the knob's place on the rim holds
    // no knob.
    int lit = 0;
    for (int y = cy - 10; y < cy + 10; ++y)
        for (int x = cx + 40; x < cx + 60; ++x) {
            const uint8_t* q = p.At(x, y);
            lit += q[0] > 150 && q[1] > 140 && q[2] + 40 < q[0];
        }
    EXPECT_GE(lit, 60) << "the held direction's light";
    int kx = 0, ky = 0;
    EXPECT_LT(knob(p, cx + 77, cy + 2, kx, ky), 400) << "a knob on the fixed pad";
    int unlit = 0;
    for (int y = cy - 10; y < cy + 10; ++y)
        for (int x = cx - 60; x < cx - 40; ++x) {
            const uint8_t* q = p.At(x, y);
            unlit += q[0] > 150 && q[1] > 140 && q[2] + 40 < q[0];
        }
    EXPECT_LT(unlit, 10) << "the left direction is not held";
}

TEST(MatchScreenTool, PeriodEndShowsTheBoardWithTitleFlagsAndScore) {
    TempDir dir("matchperiod");
    const std::string with = (dir.path() / "with.png").string(), without = (dir.path() / "without.png").string();
    std::string out, bare;
    ASSERT_EQ(MatchScreenToolRunMatchPlay("--kind 1 --frames 250 --set-state 10@240 --screenshot 250:" + with, out), 0);
    ASSERT_EQ(MatchScreenToolRunMatchPlay(
                  "--kind 1 --frames 250 --set-state 10@240 --no-interface --screenshot 250:" + without, bare),
              0);
    EXPECT_NE(LineOf(out, 250).find(" state=10 "), std::string::npos);
    const Shot a = Read(with), b = Read(without);
    // The board's foot across the screen at 270 design units, the title plate above it; no clock panel.
    EXPECT_GE(ChangedShare(a, b, {"board", 100, 508, 824, 44}), 0.80);
    EXPECT_GE(ChangedShare(a, b, {"title plate", 366, 454, 292, 36}), 0.80);
    EXPECT_LT(ChangedShare(a, b, {"clock panel", kPanelX, kPanelY, 384, 36}), 0.02);
    const uint8_t* plate = a.At(380, 480);
    EXPECT_TRUE(plate[0] > 110 && plate[1] < 60) << int(plate[0]) << "," << int(plate[1]);
    // Both flags on the board.
    for (const int x : {160, 1024 - 160 - 42}) { // 75 design units in from each side
        int coloured = 0;
        for (int y = 514; y < 538; ++y)
            for (int dx = 2; dx < 40; ++dx) {
                const uint8_t* p = a.At(x + dx, y);
                coloured += p[0] > 150 && (p[1] < 100 || p[2] > 150);
            }
        EXPECT_GE(coloured, 30) << x;
    }
}

// The quit question over the paused match: outside its box the match shows as it is, and inside the
// box's translucent glass, between the message and the buttons, the match shows dimmed, with nothing
// drawn over it.
TEST(MatchScreenTool, QuitQuestionLeavesThePausedMatchClear) {
    TempDir dir("matchquit");
    const std::string with = (dir.path() / "with.png").string(), without = (dir.path() / "without.png").string();
    // The pause key at the kick-off, then the pause menu's quit item (right column, third row).
    const std::string quit = "--kind 1 --frames 250 --key 0x100000@225 --tap 850,456@240 ";
    std::string out;
    // The last frame before the pause, drawn without the interface: the match the pause keeps.
    ASSERT_EQ(MatchScreenToolRunMatchPlay(quit + "--screenshot 250:" + with + " --screenshot-bare 225:" + without, out),
              0);
    const Shot a = Read(with), b = Read(without);
    // The question's box spans 239-787 by 172-467 pixels; its buttons reach 4 pixels beyond its left.
    const Box clear[] = {{"left of the box", 0, 0, 228, 600},
                         {"right of the box", 796, 0, 228, 600},
                         {"above the box", 228, 0, 568, 165},
                         {"below the box", 228, 475, 568, 125}};
    for (const Box& box : clear)
        EXPECT_LT(ChangedShare(a, b, box), 0.001) << box.what;
    // Between the message and the buttons: the match under the glass at about half its light.
    int off = 0, all = 0;
    for (int y = 290; y < 370; ++y)
        for (int x = 245; x < 780; ++x, ++all) {
            const uint8_t *p = a.At(x, y), *q = b.At(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[c] - q[c] / 2) > 8) {
                    ++off;
                    break;
                }
        }
    EXPECT_LT(off, all / 200) << "pixels under the glass that are not the dimmed match";
}
