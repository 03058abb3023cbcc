// The replay controls' rules: taps on the buttons, drags and pinches turned into camera commands, the
// progress bar's press and its scrub target, and the highlight show's keys.
#include "app/states/ReplayControls.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One finger down at (x, y). The touch handler keeps its state between frames, so a run of these
// reads as a single press that may move.
ReplayTouchFrame Held(int x, int y) {
    ReplayTouchFrame f;
    f.held = true;
    f.x = x;
    f.y = y;
    return f;
}

// The frame on which the finger lifts. Its position matters, because a tapped button gives its
// command on this frame and not while the finger is down.
ReplayTouchFrame Released(int x, int y) {
    ReplayTouchFrame f;
    f.released = true;
    f.x = x;
    f.y = y;
    return f;
}

// Two fingers down. Only their x positions are set, so the gap between x1 and x2 is what changes
// from one pinch to the next.
ReplayTouchFrame Pinch(int x1, int x2) {
    ReplayTouchFrame f;
    f.held = f.multi = true;
    f.x1 = x1;
    f.x2 = x2;
    return f;
}

// The commands and focus steps of a run of frames.
std::vector<int> Feed(CReplayTouch& touch, const std::vector<ReplayTouchFrame>& frames, int* focus = nullptr) {
    // The touch is the caller's, so a press begun in one call can be continued or released in the
    // next.
    std::vector<int> out;
    for (const ReplayTouchFrame& f : frames) {
        const CReplayTouch::Result r = touch.Update(f);
        out.push_back(r.command);
        // A frame without a step leaves the caller's value alone; otherwise the release frame
        // could wipe out a step reported earlier. With several steps the last one stays.
        if (focus && r.focusStep)
            *focus = r.focusStep;
    }
    return out;
}

TEST(ReplayTouch, TapsOnTheButtons) {
    struct Case {
        const char* name;
        // The focus buttons report through focusStep and leave the command at kNone, so each case
        // states both. Play reaches at least from x 12 to 46, and 81 is already outside it.
        int x, y, command, focus;
    } cases[] = {
        {"play", 46, 274, CReplayTouch::kPlayPause, 0}, {"play's corner", 12, 249, CReplayTouch::kPlayPause, 0},
        {"exit", 218, 288, CReplayTouch::kExit, 0},      {"focus forward", 160, 290, CReplayTouch::kNone, 1},
        {"focus back", 100, 290, CReplayTouch::kNone, -1}, {"nothing", 300, 100, CReplayTouch::kNone, 0},
        {"beside play", 81, 274, CReplayTouch::kNone, 0},
    };
    for (const Case& c : cases) {
        // A new handler for each case, so no press or drag carries over from the one before.
        CReplayTouch touch;
        int focus = 0;
        // A press somewhere else first: a fresh press on a button is not a drag.
        const std::vector<int> got =
            Feed(touch, {Released(0, 0), Held(c.x, c.y), Held(c.x, c.y), Released(c.x, c.y)}, &focus);
        EXPECT_EQ(got, (std::vector<int>{-1, -1, -1, c.command})) << c.name;
        EXPECT_EQ(focus, c.focus) << c.name;
    }
}

TEST(ReplayTouch, DragsGiveTheHorizontalCommandWhenBothAxesMove) {
    struct Case {
        const char* name;
        int dx, dy, command;
    } cases[] = {
        {"both axes", 8, 10, CReplayTouch::kDragRight}, {"both, leftward", -8, -10, CReplayTouch::kDragLeft},
        {"down", 0, 10, CReplayTouch::kDragDown},        {"up", 1, -10, CReplayTouch::kDragUp},
        {"too little", 1, -1, CReplayTouch::kNone},
    };
    for (const Case& c : cases) {
        CReplayTouch touch;
        // The press starts clear of the buttons, and the checked command comes from the last move
        // alone. With (8, 10) the finger goes from (302, 100) to (310, 110): the vertical move is
        // larger, yet kDragRight wins. With (1, -10) one pixel sideways is too little to count, so
        // the result is kDragUp.
        const std::vector<int> got = Feed(touch, {Held(300, 100), Held(302, 100), Held(302 + c.dx, 100 + c.dy)});
        // (46, 274) lies on the play button, where a plain tap gives kPlayPause.
        EXPECT_EQ(got.back(), c.command) << c.name;
        // Releasing ends the drag: no button acts on the lift.
        EXPECT_EQ(Feed(touch, {Released(46, 274)}).back(), CReplayTouch::kNone) << c.name;
        EXPECT_FALSE(touch.m_bDrag) << c.name;
    }
}

TEST(ReplayTouch, PinchesZoomAndTheProgressBarStartsNoDrag) {
    CReplayTouch touch;
    // The gaps are 100, 140 and 60. The first has nothing to be compared with; the wider one zooms
    // out and the narrower one zooms in.
    EXPECT_EQ(Feed(touch, {Pinch(100, 200), Pinch(80, 220), Pinch(120, 180)}),
              (std::vector<int>{-1, CReplayTouch::kZoomOut, CReplayTouch::kZoomIn}));
    EXPECT_EQ(CReplayTouch::KeyBit(CReplayTouch::kZoomOut), 4);
    EXPECT_EQ(CReplayTouch::KeyBit(CReplayTouch::kZoomIn), 256);
    EXPECT_EQ(CReplayTouch::KeyBit(CReplayTouch::kDragRight), 8);
    EXPECT_EQ(CReplayTouch::KeyBit(CReplayTouch::kPlayPause), 0);
    CReplayTouch bar;
    // Steps of 40 pixels would be a drag elsewhere, but a press that began on the bar holds
    // m_bBarPress until the lift and gives no camera command.
    EXPECT_EQ(Feed(bar, {Released(0, 0), Held(300, 280), Held(340, 285), Held(380, 290)}),
              (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_TRUE(bar.m_bBarPress);
    EXPECT_FALSE(bar.m_bDrag);
    Feed(bar, {Released(380, 290)});
    EXPECT_FALSE(bar.m_bBarPress);
}

TEST(ReplayBarRules, HandleAndScrubTarget) {
    // With no frames the handle rests at the left end, 269. The expected values fit a bar 210
    // pixels long: 269 + 75 * 210 / 150 = 374.
    EXPECT_EQ(ReplayBar::HandleX(0, 0), 269);
    EXPECT_EQ(ReplayBar::HandleX(75, 150), 374);
    EXPECT_TRUE(ReplayBar::GrabsHandle(374 - 19, 280, 374));
    EXPECT_FALSE(ReplayBar::GrabsHandle(374 - 20, 280, 374));
    EXPECT_FALSE(ReplayBar::GrabsHandle(374, 269, 374));
    struct Case {
        // Positions beyond either end are clamped: 479 would give frame 150, one past the last, so
        // 149 is expected. An empty replay gives 0, and a cursor already past the end gives the
        // last frame wherever the finger is.
        int x, cursor, count, target;
    } cases[] = {
        {269, 10, 150, 0},  {374, 10, 150, 75}, {479, 10, 150, 149}, {600, 10, 150, 149},
        {100, 10, 150, 0},  {374, 10, 0, 0},    {374, 200, 150, 149},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplayBar::ScrubTarget(c.x, c.cursor, c.count), c.target) << c.x << " " << c.cursor << " " << c.count;
}

// The highlight show's keys, frame by frame: the arrows move the focus between Next and Exit, a confirm
// presses the focused button, back presses Exit whatever the focus, and a frame presses one button at
// most, the move acting before the confirm as in the menus.
TEST(HighlightReelKeys, ArrowsMoveTheFocusConfirmPressesItBackLeaves) {
    using namespace HighlightReel;
    // The letters set flags for a single frame, so their order in the string means nothing: "CB"
    // checks that confirm wins over back, not that it came first.
    auto keys = [](const char* which) {
        Keys k;
        for (const char* c = which; *c; ++c) {
            k.left |= *c == 'L';
            k.right |= *c == 'R';
            k.up |= *c == 'U';
            k.down |= *c == 'D';
            k.confirm |= *c == 'C';
            k.back |= *c == 'B';
        }
        return k;
    };
    const struct Case {
        const char* name;
        int focus;
        const char* keys;
        int focusAfter, command;
    } cases[] = {
        {"nothing", kNext, "", kNext, kNone},
        {"right to Exit", kNext, "R", kExit, kNone},
        {"right again stays", kExit, "R", kExit, kNone},
        {"left to Next", kExit, "L", kNext, kNone},
        {"down to the other", kNext, "D", kExit, kNone},
        {"up to the other", kExit, "U", kNext, kNone},
        {"confirm on Next", kNext, "C", kNext, kPressNext},
        {"confirm on Exit", kExit, "C", kExit, kPressExit},
        {"back on Next leaves", kNext, "B", kNext, kPressExit},
        {"back on Exit leaves", kExit, "B", kExit, kPressExit},
        {"right then confirm", kNext, "RC", kExit, kPressExit},
        {"left then confirm", kExit, "LC", kNext, kPressNext},
        {"confirm before back", kNext, "CB", kNext, kPressNext},
        {"left and right: left", kExit, "LR", kNext, kNone},
        {"a focus out of range is Next", 7, "C", kNext, kPressNext},
        {"a negative focus is Next", -1, "", kNext, kNone},
    };
    for (const Case& c : cases) {
        // A focus outside the two buttons is expected back as kNext even when no key is down.
        const Outcome out = TakeKeys(c.focus, keys(c.keys));
        EXPECT_EQ(out.focus, c.focusAfter) << c.name;
        EXPECT_EQ(out.command, c.command) << c.name;
    }
}

} // namespace
