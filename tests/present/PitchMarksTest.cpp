// Tests of the pitch marks' bookkeeping: slide furrows kept and faded by ticks, full tables, the
// furrow length, the free-kick circle and the player arrow's turning.
#include "present/PitchMarks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

SlidingPlayer Slider(int x, int animTime, int action = 87) {
    SlidingPlayer p;
    p.action = action;
    p.animTime = animTime;
    p.visible = 1;
    p.position[0] = x;
    p.position[2] = 100;
    p.facing = 4096;
    return p;
}

// One footballer (slot 0 of side 0) slides from tick 0 to 9, then stands.
struct OneSlide {
    CSlideTraces marks;
    SlidingPlayer players[22];
    void Tick(int t) {
        players[0] = t < 10 ? Slider(500, 2048 + 512 * t) : SlidingPlayer{};
        marks.Update(t, players, 22);
    }
};

TEST(SlideMarks, AFurrowStaysFullWhileSlidingFadesOver200TicksAndGoesAt350) {
    OneSlide s;
    struct Step {
        int t;
        int live, kept, drawn, age;
    };
    const Step steps[] = {{0, 1, 1, 1, 0},     {9, 1, 1, 1, 0},     {10, 0, 1, 1, 1},    {60, 0, 1, 1, 51},
                          {208, 0, 1, 1, 199}, {209, 0, 1, 0, 200}, {359, 0, 1, 0, 200}, {360, 0, 0, 0, 0}};
    int t = 0;
    for (const Step& step : steps) {
        for (; t <= step.t; ++t)
            s.Tick(t);
        EXPECT_EQ(s.marks.LiveCount(), step.live) << step.t;
        EXPECT_EQ(s.marks.KeptCount(), step.kept) << step.t;
        EXPECT_EQ(s.marks.DrawnCount(), step.drawn) << step.t;
        EXPECT_EQ(s.marks.Kept(0).age, step.age) << step.t;
    }
    // Outside the slide clip's 2048-11264 nothing is recorded.
    CSlideTraces other;
    const SlidingPlayer early[1] = {Slider(0, 2047)}, late[1] = {Slider(0, 11265)}, run[1] = {Slider(0, 4096, 12)};
    for (const SlidingPlayer* p : {early, late, run}) {
        other.Update(5, p, 1);
        EXPECT_EQ(other.KeptCount(), 0);
    }
}

TEST(SlideMarks, QuickSecondSlidesRefreshFutureStampsHideAndFullTablesStaySafe) {
    CSlideTraces marks;
    SlidingPlayer one[1] = {Slider(100, 4096)};
    marks.Update(100, one, 1);
    // The same player slides again soon after: the same kept mark, refreshed.
    one[0] = Slider(300, 2048);
    marks.Update(110, one, 1);
    EXPECT_EQ(marks.KeptCount(), 1);
    EXPECT_EQ(marks.Kept(0).stamp, 110);
    EXPECT_EQ(marks.Kept(0).trace.position[0], 300);
    // Much later he slides again: a new mark beside the old one.
    one[0] = Slider(700, 2048);
    marks.Update(200, one, 1);
    EXPECT_EQ(marks.KeptCount(), 2);

    // A fading mark stamped after the time base (a replay scrubbed back) is not drawn.
    CSlideTraces replay;
    replay.Update(500, one, 1);
    replay.Update(501, nullptr, 0);
    replay.Update(400, nullptr, 0);
    EXPECT_EQ(replay.Kept(0).age, 200);
    EXPECT_EQ(replay.DrawnCount(), 0);

    // Seventeen sliders of 22: sixteen live marks, the seventeenth dropped.
    CSlideTraces full;
    std::vector<SlidingPlayer> all(22);
    for (int i = 0; i < 22; ++i)
        all[i] = i < 17 ? Slider(1000 + i * 100, 4096) : SlidingPlayer{};
    full.Update(1000, all.data(), 22);
    EXPECT_EQ(full.LiveCount(), 16);
    EXPECT_EQ(full.KeptCount(), 16);
    // Sixteen kept marks fading: a new slide takes the one refreshed longest ago.
    CSlideTraces busy;
    for (int i = 0; i < 16; ++i) {
        std::vector<SlidingPlayer> p(22);
        p[i] = Slider(1000 + i * 100, 4096);
        busy.Update(i * 5, p.data(), 22);
    }
    busy.Update(16 * 5, nullptr, 0);
    std::vector<SlidingPlayer> late(22);
    late[21] = Slider(9000, 4096);
    busy.Update(16 * 5 + 1, late.data(), 22);
    EXPECT_EQ(busy.KeptCount(), 16);
    EXPECT_EQ(busy.Kept(0).trace.position[0], 9000);
    EXPECT_EQ(busy.Kept(1).trace.position[0], 1100);
}

TEST(SlideMarks, TheFurrowGrowsWithTheClipTime) {
    const struct {
        int animTime;
        int k;
    } cases[] = {{0, 0}, {2047, 0}, {2048, 0}, {2560, 1}, {4096, 4}, {7679, 10}, {7680, 10}, {11264, 10}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(FurrowFrontZ(c.animTime), c.k * 432 / 65536.0f) << c.animTime;
    EXPECT_FLOAT_EQ(FurrowBackZ(87), -0.017578125f);
    EXPECT_FLOAT_EQ(FurrowBackZ(88), -0.0076293945f);
}

TEST(FreeKickCircle, GrowsTwoSegmentsAFrameAndFadesOverItsLastFrames) {
    CFreeKickCircle circle;
    circle.Enable(false);
    EXPECT_FALSE(circle.Active()) << "no wall: nothing shown";
    circle.Enable(true);
    std::vector<int> segments, alphas;
    while (circle.Active()) {
        segments.push_back(circle.Segments());
        alphas.push_back(circle.Alpha());
        circle.Step();
    }
    ASSERT_EQ(segments.size(), 32u);
    EXPECT_EQ(segments[0], 1);
    EXPECT_EQ(segments[1], 3);
    EXPECT_EQ(segments[15], 31);
    EXPECT_EQ(segments[16], 32);
    EXPECT_EQ(segments[31], 32);
    EXPECT_EQ(alphas[0], 0x10000);
    EXPECT_EQ(alphas[21], 0x10000);  // counter 22
    EXPECT_LT(alphas[22], 0x10000);
    EXPECT_LT(alphas[31], alphas[22]);
    // Run twice a frame (a joining device): gone after 16 frames.
    circle.Enable(true);
    int frames = 0;
    while (circle.Active()) {
        circle.Step();
        circle.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 16);
}

TEST(PlayerArrow, TurnsASixteenthAFrameFlipsOnReversalAndTheFirstHeldMaskWins) {
    const struct {
        int current, d8, next;
    } turns[] = {{-1, 3, 6}, {0, 1, 1}, {0, 7, 15}, {0, 4, 8}, {0, 0, 0}, {2, 5, 10}, {2, 6, 1},
                 {15, 0, 0}, {14, 0, 15}, {6, 3, 6}, {6, 9, 6}, {6, -1, 6}};
    for (const auto& c : turns)
        EXPECT_EQ(UpdatePlayerArrowCurrentDirection(c.current, c.d8), c.next) << c.current << " " << c.d8;
    const struct {
        uint32_t held;
        int d8;
    } masks[] = {{0, -1}, {64, 0}, {512, 1}, {8, 7}, {64 | 512, 0}, {512 | 128, 1}, {2 | 4, 5}, {0x1000000, -1}};
    for (const auto& m : masks)
        EXPECT_EQ(ArrowHeldDirection(m.held), m.d8) << m.held;
}

} // namespace
