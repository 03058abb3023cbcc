// The desktop's match controls on the on-screen controls: held directions drive the pad, held buttons
// and their swipes give the buttons' keys as a finger would, and nothing stays held that is let go.
#include "InputTestGame.h"

#include "app/input/DesktopControls.h"
#include "platform/MatchControls.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr int kAX = 403, kAY = 251;
constexpr int kZoneRight = 3;

class DesktopControlsTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        EnterMatch();
    }
    // One pass with these controls held; the keys the frame produced.
    unsigned Pass(unsigned held) {
        controls.Apply(&game, held);
        return Frame();
    }
    unsigned Passes(unsigned held, int n) {
        unsigned keys = 0;
        for (int i = 0; i < n; ++i)
            keys = Pass(held);
        return keys;
    }
    CDesktopControls controls;
};

} // namespace

TEST_F(DesktopControlsTest, HeldDirectionsDriveThePadInEightDirections) {
    struct Case {
        unsigned held, key;
    } cases[] = {
        {kControlUp, KEY_UP},
        {kControlDown, KEY_DOWN},
        {kControlLeft, KEY_LEFT},
        {kControlRight, KEY_RIGHT},
        {kControlUp | kControlRight, KEY_UP_RIGHT},
        {kControlUp | kControlLeft, KEY_UP_LEFT},
        {kControlDown | kControlRight, KEY_DOWN_RIGHT},
        {kControlDown | kControlLeft, KEY_DOWN_LEFT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pass(c.held) & KEY_DIRECTIONS, c.key) << c.held;
        EXPECT_EQ(Passes(c.held, 5) & KEY_DIRECTIONS, c.key) << c.held;
        EXPECT_TRUE(screen->m_status[TOUCH_PAD].pressed);
        EXPECT_EQ(Pass(0) & KEY_DIRECTIONS, 0u) << c.held;
        EXPECT_FALSE(screen->m_status[TOUCH_PAD].pressed);
    }
    // A second key turns the held direction as the finger slides, without a lift.
    EXPECT_EQ(Passes(kControlUp, 3) & KEY_DIRECTIONS, KEY_UP);
    const int pressFrame = screen->m_status[TOUCH_PAD].pressFrame;
    EXPECT_EQ(Passes(kControlUp | kControlRight, 2) & KEY_DIRECTIONS, KEY_UP_RIGHT);
    EXPECT_EQ(Passes(kControlRight, 2) & KEY_DIRECTIONS, KEY_RIGHT);
    EXPECT_EQ(screen->m_status[TOUCH_PAD].pressFrame, pressFrame);
    Pass(0);
}

TEST_F(DesktopControlsTest, ButtonsAndTheirSwipesGiveTheirKeys) {
    // A held: its key every frame while held (the gauge charges), none once let go.
    EXPECT_EQ(Pass(kControlA), KEY_A);
    EXPECT_EQ(Passes(kControlA, 20), KEY_A);
    EXPECT_EQ(Pass(0), 0u);
    // A swipe starts on the button and moves off it from the next frame, as a finger's does.
    struct Case {
        unsigned held, first, then;
    } cases[] = {
        {kControlASwipeForward, KEY_A, KEY_A | KEY_A_SWIPE_FORWARD},
        {kControlASwipeAcross, KEY_A, KEY_A | KEY_A_SWIPE_ACROSS},
        {kControlBSwipeBack, 0, KEY_B_SWIPE_BACK},
        {kControlBSwipeAcross, 0, KEY_B_ACROSS},
        {kControlSprint, KEY_SPRINT, KEY_SPRINT},
        {kControlFreeSwipe, 0, KEY_FREE_SWIPE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pass(c.held) & ~KEY_FREE_OPPONENT_BALL, c.first) << c.held;
        EXPECT_EQ(Pass(c.held) & ~KEY_FREE_OPPONENT_BALL, c.then) << c.held;
        Passes(0, 30);
    }
    // The skip key, which no on-screen control gives: the walk-out's and a replay's.
    Pass(kControlSkip);
    EXPECT_EQ(pad->Pressed(), 0x8000000u);
    Pass(0);
    EXPECT_EQ(pad->Held(), 0u);
    // A held, then swiped forward while held (a charging shot kicked at once).
    Passes(kControlA, 5);
    EXPECT_EQ(Pass(kControlA | kControlASwipeForward), KEY_A | KEY_A_SWIPE_FORWARD);
    EXPECT_EQ(Pass(kControlA), KEY_A);
    Passes(0, 30);

    // B tapped: the tap keys the frame after the release; held still: B still from the seventh frame.
    Passes(kControlB, 3);
    EXPECT_EQ(Pass(0), KEY_B_TAP | KEY_B_TAP_NOT_SPRINT);
    Passes(0, 30);
    EXPECT_EQ(Passes(kControlB, 6), 0u);
    EXPECT_EQ(Pass(kControlB), KEY_B_STILL);
    Passes(0, 30);
    // The free area tapped, and held.
    Pass(kControlFree);
    EXPECT_EQ(Pass(0) & ~KEY_FREE_OPPONENT_BALL, KEY_FREE_TAP | KEY_FREE_TAP_2);
    Passes(0, 30);
    EXPECT_EQ(Passes(kControlFree, 8) & KEY_FREE_HOLD, KEY_FREE_HOLD);
    Passes(0, 30);
}

TEST_F(DesktopControlsTest, NothingStaysHeldAcrossAPauseAMenuOrAFinger) {
    // The controls cleared at a pause while A and up are held: A waits for its next press, the
    // pad is taken again as the direction is still held.
    Passes(kControlA | kControlUp, 3);
    screen->ClearAll();
    EXPECT_EQ(Pass(kControlA | kControlUp), KEY_UP);
    EXPECT_EQ(Pass(kControlA | kControlUp), KEY_UP);
    EXPECT_EQ(Pass(kControlUp), KEY_UP);
    EXPECT_EQ(Pass(kControlA | kControlUp), KEY_A | KEY_UP);
    Passes(0, 30);

    // A finger takes A from the key: letting go of the key leaves the finger's touch alone.
    Pass(kControlA);
    screen->TouchBegan(At(kAX, kAY), kZoneRight);
    EXPECT_EQ(Pass(kControlA), KEY_A);
    EXPECT_EQ(Pass(0), KEY_A);
    EXPECT_TRUE(screen->m_status[TOUCH_A].pressed);
    screen->TouchEnded(At(kAX, kAY), kZoneRight);
    EXPECT_EQ(Pass(0), 0u);
    // And a key's new press takes it from the finger, as a second finger would.
    screen->TouchBegan(At(kAX, kAY), kZoneRight);
    Pass(0);
    Pass(kControlA);
    EXPECT_EQ(screen->m_status[TOUCH_A].id, CDesktopControls::TouchId(TOUCH_A));
    Passes(0, 30);

    // Out of the match state the key-made touches are let go, and keys held on wait for a new press.
    Passes(kControlB | kControlLeft, 3);
    game.SetGameState(CGameState::GameStateMenu);
    game.Update();
    controls.Apply(&game, kControlB | kControlLeft);
    EXPECT_FALSE(screen->m_status[TOUCH_B].pressed);
    EXPECT_FALSE(screen->m_status[TOUCH_PAD].pressed);
    EnterMatch();
    controls.Apply(&game, kControlB | kControlLeft);
    EXPECT_FALSE(screen->m_status[TOUCH_B].pressed);
    EXPECT_TRUE(screen->m_status[TOUCH_PAD].pressed);
}

TEST_F(DesktopControlsTest, APassAllocatesNothing) {
    // Every way a pass moves the key-made touches: the pad taken, turned and let go; each button
    // pressed, held, swiped and let go; the skip key; and the touches let go outside the match state.
    const unsigned sequence[] = {
        kControlRight,
        kControlRight | kControlUp,
        kControlLeft | kControlRight,
        kControlA | kControlDown,
        kControlA | kControlASwipeForward,
        kControlASwipeAcross,
        kControlB,
        kControlBSwipeBack | kControlSprint,
        kControlBSwipeAcross | kControlFree,
        kControlFreeSwipe,
        kControlSkip,
        0,
    };
    size_t allocations = 0;
    for (int round = 0; round < 2; ++round)
        for (unsigned held : sequence)
            for (int i = 0; i < 3; ++i) {
                AllocationCounter::Arm();
                controls.Apply(&game, held);
                allocations += AllocationCounter::Disarm();
                Frame();
                ASSERT_EQ(screen->m_status[TOUCH_PAD].pressed, (held & kControlDirections) != 0) << held;
            }
    Passes(kControlB | kControlLeft, 3);
    game.SetGameState(CGameState::GameStateMenu);
    game.Update();
    AllocationCounter::Arm();
    controls.Apply(&game, kControlB | kControlLeft);
    allocations += AllocationCounter::Disarm();
    EXPECT_FALSE(screen->m_status[TOUCH_PAD].pressed);
    EXPECT_EQ(allocations, 0u);
}
