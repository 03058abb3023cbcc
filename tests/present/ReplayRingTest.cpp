// The instant replay's ring: capture at several frame rates, the skip rules, interpolation, the cursor
// and its offside pause, and blocks mended when they come from outside.
#include "present/ReplayRing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Record needs line-ups, but no test here looks at them, so zeros will do.
const uint8_t kLineUps[2][ReplayRingBlock::kLineUpSlots] = {};

// A frame whose every player, official and ball value is v (times on a separate base).
_ReplayInfo_OneFrame FrameOf(int v, int time = 0) {
    // Positions and clip times are set apart so a test can restart a clip without moving anyone.
    // Fields not assigned below stay zero.
    _ReplayInfo_OneFrame f{};
    for (auto& p : f.players) {
        p.x = p.y = p.z = static_cast<int16_t>(v);
        p.animTime = time;
        p.blendTime = time;
        // Kept under 300 so the action stays within the range that Sanitise accepts, which ends at
        // 313 for players.
        p.action = static_cast<int16_t>(v % 300);
        p.facing = static_cast<uint16_t>(v);
    }
    for (auto& o : f.officials) {
        o.x = static_cast<int16_t>(v);
        o.animTime = time;
    }
    f.ball.x = f.ball.y = f.ball.z = static_cast<int16_t>(v);
    f.ball.angle[0] = static_cast<int16_t>(v);
    return f;
}

// Up to 30 fps each capture is written. Above that, frames go onto a 33 ms grid: 70 captures at 35
// fps last 2000 ms, which holds about 60 grid steps.
TEST(ReplayRing, FrameRatesDecideHowManyGridFramesAreWritten) {
    struct Case {
        int fps, frames, written;
    } cases[] = {
        {30, 70, 70}, {25, 50, 50}, {1, 3, 3},
        // 35 frames a second: about one frame in seven gives none.
        {35, 70, 60},
    };
    for (const Case& c : cases) {
        CReplayRing ring;
        int written = 0;
        for (int i = 0; i < c.frames; ++i)
            written += ring.Record(FrameOf(i), FrameOf(i + 1), c.fps, kLineUps) ? 1 : 0;
        // One frame of tolerance covers where the run happens to start and stop on the grid.
        EXPECT_NEAR(written, c.written, 1) << c.fps;
        // The longest run is 70 frames, well under the ring's 150 slots, so nothing is overwritten
        // and the count equals the writes.
        EXPECT_EQ(ring.Count(), written) << c.fps;
        for (int i = 0; i < written; ++i)
            EXPECT_EQ(ring.Block().fps[i], c.fps > 30 ? 30 : c.fps) << c.fps;
        if (c.fps <= 30) {
            EXPECT_EQ(ring.Accumulator(), 0.0f) << "no remainder is carried at " << c.fps;
        }
    }
}

TEST(ReplayRing, FirstFrameIsACopyAndLaterOnesInterpolateOnTheGrid) {
    CReplayRing ring;
    // 35 fps: the first frame gathers 28.6 ms (nothing), the second 57.1 ms: copied whole, kept.
    EXPECT_FALSE(ring.Record(FrameOf(0), FrameOf(100), 35, kLineUps));
    EXPECT_TRUE(ring.Record(FrameOf(100), FrameOf(200), 35, kLineUps));
    // The copy is of the newer frame, 200, not the older 100.
    EXPECT_EQ(ring.Block().frames[0].players[5].x, 200);
    // Two captures of 28.57 ms. The first write doesn't take 33 ms off, which is why the next
    // weight comes out above 1.
    EXPECT_NEAR(ring.Accumulator(), 57.14f, 0.01f);
    // Third: 85.7 - 33 = 52.7 ms, t above 1 is clamped: the older frame.
    EXPECT_TRUE(ring.Record(FrameOf(200), FrameOf(300), 35, kLineUps));
    // 52.7 / 28.57 is about 1.84, clamped to 1. The older frame of this capture is the newer one
    // of the last, so slots 0 and 1 both hold 200.
    EXPECT_EQ(ring.Block().frames[1].players[5].x, 200);
}

TEST(ReplayRing, InterpolationWeightsAndRestartedClips) {
    // The weight t belongs to the older frame: the result is newer + (older - newer) * t. At 0.25
    // the position is 200 - 25 = 175 and the time 600 - 50 = 550.
    const _ReplayInfo_OneFrame older = FrameOf(100, 400), newer = FrameOf(200, 600);
    _ReplayInfo_OneFrame out{};
    struct Case {
        float t;
        int x, time;
    } cases[] = {{0.0f, 200, 600}, {1.0f, 100, 400}, {0.25f, 175, 550}, {0.5f, 150, 500}};
    for (const Case& c : cases) {
        CReplayRing::InterpolateFrames(out, older, newer, c.t);
        EXPECT_EQ(out.players[3].x, c.x) << c.t;
        EXPECT_EQ(out.players[3].animTime, c.time) << c.t;
        EXPECT_EQ(out.officials[1].x, c.x) << c.t;
        EXPECT_EQ(out.ball.angle[0], c.x) << c.t;
        // Facing and action always from the newer frame.
        EXPECT_EQ(out.players[3].facing, 200) << c.t;
        EXPECT_EQ(out.players[3].action, 200) << c.t;
    }
    // The clip restarted between the frames: the newer time is taken, never a time running backwards.
    CReplayRing::InterpolateFrames(out, FrameOf(0, 900), FrameOf(0, 30), 0.5f);
    // Blending 900 and 30 halfway would give 465, a moment that belongs to neither frame's place
    // in the clip. Players' blend times and officials follow the same rule.
    EXPECT_EQ(out.players[0].animTime, 30);
    EXPECT_EQ(out.players[0].blendTime, 30);
    EXPECT_EQ(out.officials[0].animTime, 30);
}

TEST(ReplayRing, GridWeightsBelowAMillionthAndAboveOneAreClamped) {
    // The weight is overMs / frameMs, so 14.285 / 28.57 gives 0.5. 2e-6 / 28.57 is about 7e-8,
    // under a millionth, and becomes exactly 0, as do negative remainders.
    struct Case {
        float overMs, frameMs, t;
    } cases[] = {{0.0f, 28.57f, 0.0f},         {2e-6f, 28.57f, 0.0f}, {-3.0f, 28.57f, 0.0f},
                 {14.285f, 28.57f, 0.5f},     {52.7f, 28.57f, 1.0f}, {28.57f, 28.57f, 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CReplayRing::GridWeight(c.overMs, c.frameMs), c.t) << c.overMs;
    // A weight of 0 gives the newer frame exactly, 1 the older.
    _ReplayInfo_OneFrame out{};
    CReplayRing::InterpolateFrames(out, FrameOf(10), FrameOf(20), CReplayRing::GridWeight(2e-6f, 28.57f));
    EXPECT_EQ(out.players[0].x, 20);
    EXPECT_EQ(out.ball.z, 20);
    CReplayRing::InterpolateFrames(out, FrameOf(10), FrameOf(20), CReplayRing::GridWeight(99.0f, 28.57f));
    // 99 / 28.57 is about 3.47; unclamped, it would throw the position to about -15, beyond both
    // frames.
    EXPECT_EQ(out.players[21].z, 10);
}

TEST(ReplayRing, SkipRulesByMatchStatePlacementTicksAndCamera) {
    struct Case {
        const char* name;
        // The rows fill the facts in this order: match state, state before it, placement step,
        // ticks, camera, and the state to come. Tick limits work in two directions: states 2, 4, 7
        // and 18 are skipped once the ticks pass a limit, states 5 and 9 until they do. Paired
        // rows pin the exact tick, as with state 18 recorded at 15 and skipped at 16.
        ReplaySkipFacts f;
        bool skipped;
    } cases[] = {
        {"play", {1, 1, 0, 0, 1, 0}, false},
        {"placement 1", {1, 1, 1, 0, 1, 0}, true},
        {"placement 11", {4, 1, 11, 0, 1, 0}, true},
        {"goal restart after 30 ticks", {2, 1, 3, 31, 1, 0}, true},
        {"goal restart at 30 ticks (placement 3)", {2, 1, 3, 30, 1, 0}, false},
        {"entrance", {15, 1, 0, 0, 1, 0}, true},
        {"free kick being placed", {7, 1, 3, 0, 1, 0}, true},
        {"free kick placed, step 4", {7, 1, 4, 0, 1, 0}, false},
        {"state 12 placed after 11", {12, 11, 2, 0, 1, 0}, false},
        {"state 12 placed after play", {12, 1, 2, 0, 1, 0}, true},
        {"half time", {10, 1, 0, 0, 1, 0}, true},
        {"state 19", {19, 1, 0, 0, 1, 0}, true},
        {"state 18 after 15 ticks", {18, 1, 0, 16, 1, 0}, true},
        {"state 18 at 15 ticks", {18, 1, 0, 15, 1, 0}, false},
        {"state 5 within 14 ticks", {5, 1, 0, 14, 1, 0}, true},
        {"state 5 after 14 ticks", {5, 1, 0, 15, 1, 0}, false},
        {"goal, step 0", {2, 1, 0, 0, 1, 0}, true},
        {"state 4 after 15 ticks", {4, 1, 0, 16, 1, 0}, true},
        {"camera 30", {1, 1, 0, 0, 30, 0}, true},
        {"camera 21", {1, 1, 0, 0, 21, 0}, true},
        {"camera 22", {1, 1, 0, 0, 22, 0}, false},
        {"state 9 within 9 ticks", {9, 1, 0, 9, 1, 0}, true},
        {"state 9 after 9 ticks", {9, 1, 0, 10, 1, 0}, false},
        {"state 7 step 0 after 10 ticks", {7, 1, 0, 11, 1, 0}, true},
        {"state 18 step 3 before a free kick", {18, 1, 3, 0, 1, 7}, true},
        {"state 18 step 3 before a corner", {18, 1, 3, 0, 1, 5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CReplayRing::IsSkippedFrame(c.f), c.skipped) << c.name;
}

TEST(ReplayRing, IndexesWrapAndTheCursorStaysWithinTheRecording) {
    CReplayRing ring;
    // Ten captures more than the 150 slots, so the write index wraps to 10, and the slot due to be
    // overwritten next is also the oldest.
    for (int i = 0; i < 160; ++i)
        ring.Record(FrameOf(i), FrameOf(i + 1), 30, kLineUps);
    EXPECT_EQ(ring.Count(), 150);
    EXPECT_EQ(ring.Block().writeIndex, 10);
    EXPECT_EQ(ring.OldestIndex(), 10);
    // The 160th capture (older 159, newer 160, one hundredth from the older) went into slot 9.
    EXPECT_EQ(ring.Block().frames[9].players[0].x, 159);
    // This is the capture with i = 10. Those with i = 0 to 9 were overwritten by i = 150 to 159.
    EXPECT_EQ(ring.Block().frames[10].players[0].x, 10) << "slot 10 holds the oldest frame";
    ring.StartPlayback();
    // The cursor counts from the oldest frame while the play index names a slot: slot = (10 +
    // cursor) % 150.
    EXPECT_EQ(ring.PlayIndex(), 10);
    ring.Backward();
    EXPECT_EQ(ring.PlayCursor(), 0) << "never below 0";
    // 139 steps bring the cursor to 139 and the slot to 10 + 139 = 149, the last before the wrap.
    // This also shows that the refused step back left nothing behind.
    for (int i = 0; i < 139; ++i)
        ring.Forward();
    EXPECT_EQ(ring.PlayIndex(), 149);
    ring.Forward();
    EXPECT_EQ(ring.PlayIndex(), 0) << "149 wraps to 0";
    ring.Backward();
    EXPECT_EQ(ring.PlayIndex(), 149) << "back from 0 gives 149";
    while (!ring.IsAtEnd())
        ring.Forward();
    EXPECT_EQ(ring.PlayCursor(), 149);
    ring.Forward();
    EXPECT_EQ(ring.PlayCursor(), 149) << "never past count - 1";
    // The last frame lies at (10 + 149) % 150 = 9, the slot written most recently.
    EXPECT_EQ(ring.PlayIndex(), 9);
    // An empty ring is at its end from the start.
    CReplayRing empty;
    empty.StartPlayback();
    // A loop that plays until IsAtEnd therefore doesn't run at all on an empty ring.
    EXPECT_TRUE(empty.IsAtEnd());
}

TEST(ReplayRing, OffsidePauseBlinksFourOnFiveOffThenHoldsToCall51) {
    CReplayRing ring;
    // 40 frames don't wrap the ring, so playback starts at slot 0 and the cursor equals the slot.
    for (int i = 0; i < 40; ++i)
        ring.Record(FrameOf(i), FrameOf(i + 1), 30, kLineUps);
    ring.StartPlayback();
    const int offsideSlot = 5;
    while (ring.PlayIndex() != offsideSlot)
        EXPECT_FALSE(ring.ForwardWithOffsidePause(offsideSlot));
    // The call at the offside moment advances once more, then playback halts.
    EXPECT_FALSE(ring.ForwardWithOffsidePause(offsideSlot));
    // This is 6, one past the offside slot, because the call at slot 5 still advanced.
    const int halted = ring.PlayCursor();
    std::string pattern;
    for (int call = 1; call <= 51; ++call)
        pattern += ring.ForwardWithOffsidePause(offsideSlot) ? '1' : '0';
    // Calls 1 to 4 return true, 5 to 9 false and 10 to 51 true: 4 + 5 + 42 = 51.
    EXPECT_EQ(pattern, "1111" "00000" + std::string(42, '1'));
    EXPECT_EQ(ring.PlayCursor(), halted) << "no frame advanced during the pause";
    EXPECT_FALSE(ring.IsOffsidePaused());
    ring.ForwardWithOffsidePause(offsideSlot);
    // Playback moves on to 7. Since the halt was already past slot 5, the finished pause doesn't
    // start again.
    EXPECT_EQ(ring.PlayCursor(), halted + 1);
}

TEST(ReplayRing, OutsideBlocksAreBroughtIntoRange) {
    CReplayRing ring;
    ReplayRingBlock& b = ring.Block();
    b.writeIndex = 400;
    b.count = -3;
    b.playIndex = -1;
    b.playCursor = 99;
    b.frames[7].players[2].action = 314;
    b.frames[7].players[2].blendAction = -5;
    b.frames[8].officials[0].action = 36;
    b.frames[8].players[0].action = 313;
    // One for each value mended: four indexes and counters, two player actions and one official's.
    // The player action 313 is the highest allowed and isn't counted.
    EXPECT_EQ(ring.Sanitise(), 7);
    // Indexes go to the nearer end of their range, so 400 becomes 149 and -1 becomes 0.
    EXPECT_EQ(b.writeIndex, 149);
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.playIndex, 0);
    // 99 would be a possible slot, but the cursor has to fit the recorded count, which has itself
    // just become 0.
    EXPECT_EQ(b.playCursor, 0);
    // A bad action falls back to 0 instead of the nearest limit. Officials have a lower limit than
    // players: 36 is already refused for them.
    EXPECT_EQ(b.frames[7].players[2].action, 0);
    EXPECT_EQ(b.frames[7].players[2].blendAction, 0);
    EXPECT_EQ(b.frames[8].officials[0].action, 0);
    EXPECT_EQ(b.frames[8].players[0].action, 313);
    // A second pass finds nothing to mend, so the values put in by the first are themselves within
    // range.
    EXPECT_EQ(ring.Sanitise(), 0);
}

} // namespace
