// The key pad: edges, double presses, the direction cache and its angle, the side camera's
// quarter turn and what ClearCache keeps.
#include "InputTestGame.h"

#include "engine/draw2d/Display.h"
#include "present/ZQCamera.h"

#include <vector>

namespace {
// A bare key pad with no game; a few empty frames let the press-age counters settle.
struct BarePad {
    // Without a game there is no match to pause and no camera to turn the keys, so the pad's own
    // logic is seen alone.
    CKeypad pad{nullptr};
    BarePad() {
        for (int i = 0; i < 4; ++i)
            pad.Update();
    }
    // Update empties the pending bits, so a key stays held only if it is passed again in each
    // frame.
    void Frame(unsigned held) {
        pad.SetPending(held, true);
        pad.Update();
    }
};
} // namespace

TEST(Keypad, PendingBitsBecomeHeldPressedAndReleased) {
    BarePad b;
    b.Frame(KEY_A);
    EXPECT_EQ(b.pad.Held(), KEY_A);
    EXPECT_EQ(b.pad.Pressed(), KEY_A);
    EXPECT_EQ(b.pad.Released(), 0u);
    EXPECT_EQ(b.pad.GetPending(), 0u);
    // The same key again is held but no longer a new press, since the edge needs the bit to be
    // absent in the frame before.
    b.Frame(KEY_A);
    EXPECT_EQ(b.pad.Pressed(), 0u);
    b.Frame(0);
    EXPECT_EQ(b.pad.Held(), 0u);
    EXPECT_EQ(b.pad.Released(), KEY_A);
    // The last action key outlives the release; ClearCache is what sets it to -1.
    EXPECT_EQ(b.pad.GetLastActionKey(), static_cast<int>(KEY_A));
}

TEST(Keypad, DoublePressNeedsTheSameKeysWithinTheWindow) {
    struct Case {
        int secondPressAfter;
        bool doubled;
    } cases[] = {{2, true}, {5, true}, {9, true}, {10, false}, {12, false}};
    for (const Case& c : cases) {
        BarePad b;
        b.Frame(KEY_B_STILL);
        // One frame less than the distance, because the second press takes the last one: a
        // distance of 9 has 8 empty frames between the presses and still counts, while 10 is too
        // late.
        for (int i = 1; i < c.secondPressAfter; ++i)
            b.Frame(0);
        b.Frame(KEY_B_STILL);
        EXPECT_EQ(b.pad.DoublePressed(), c.doubled ? KEY_B_STILL : 0u) << c.secondPressAfter;
        if (!c.doubled)
            continue;
        // The double press lasts through the next 20 updates.
        for (int i = 0; i < 20; ++i)
            b.Frame(0);
        EXPECT_EQ(b.pad.DoublePressed(), KEY_B_STILL) << c.secondPressAfter;
        b.Frame(0);
        EXPECT_EQ(b.pad.DoublePressed(), 0u) << c.secondPressAfter;
    }
    // Two frames apart is well within the window, so only the different key prevents the double
    // press here.
    BarePad other;
    other.Frame(KEY_B_STILL);
    other.Frame(0);
    other.Frame(KEY_A);
    EXPECT_EQ(other.pad.DoublePressed(), 0u);
}

// Directions count in sixteenths of a turn, clockwise from up: a quarter is 4, so right is 4, down
// 8 and left 12, with the diagonals at 2, 6, 10 and 14.
TEST(Keypad, DirectionFromHeldAndRecentKeys) {
    struct Case {
        std::vector<unsigned> frames;
        int direction;
    } cases[] = {
        {{KEY_UP}, 0},
        {{KEY_RIGHT}, 4},
        {{KEY_DOWN}, 8},
        {{KEY_LEFT}, 12},
        {{KEY_UP | KEY_RIGHT}, 2},
        {{KEY_UP_RIGHT}, 2},
        {{KEY_DOWN | KEY_LEFT}, 10},
        {{KEY_UP_LEFT}, 14},
        {{KEY_DOWN_RIGHT | KEY_UP}, 6},            // the diagonal keys are tested in order
        {{KEY_RIGHT, KEY_UP}, 2},                  // right pressed one frame earlier joins up
        {{KEY_RIGHT, 0, KEY_UP}, 2},               // two frames earlier still does
        {{KEY_RIGHT, 0, 0, KEY_UP}, 0},            // three frames earlier does not
        {{KEY_UP, KEY_UP | KEY_LEFT, KEY_UP}, 14}, // left just released
        {{KEY_DOWN, 0, 0, 0, KEY_LEFT}, 12},
        {{KEY_RIGHT, 0, 0, 0}, 4}, // nothing held keeps the cached direction
    };
    for (const Case& c : cases) {
        BarePad b;
        // Each entry is one frame's held mask, and only the direction after the last frame is
        // checked.
        for (unsigned held : c.frames)
            b.Frame(held);
        EXPECT_EQ(b.pad.GetCachedDirection(), c.direction)
            << "case with " << c.frames.size() << " frames, first " << c.frames[0];
    }
    BarePad none;
    EXPECT_EQ(none.pad.GetCachedDirection(), -1);
}

// One direction step is 4096, so direction 4 gives 16384 and 14 gives 57344. An angle already
// within one step of the target is kept: 5000 / 4096 is 1, next to 2, so it stays 5000. Negative
// angles are replaced.
TEST_F(InputTest, CachedDirectionSteersTheFirstUsersInput) {
    CInput* input = ai->GetInputManager()->GetInput(0);
    struct Case {
        int angleBefore;
        unsigned held;
        int angleAfter;
    } cases[] = {
        {-1, KEY_RIGHT, 16384},   {5000, KEY_UP | KEY_RIGHT, 5000}, // direction 1 lies within a step of 2
        {5000, KEY_RIGHT, 16384}, {0, KEY_UP_LEFT, 57344},
        {61440, KEY_UP, 61440}, // direction 15 wraps to within a step of 0
        {-1000, KEY_DOWN, 32768},
    };
    for (const Case& c : cases) {
        // Three empty frames let the last case's keys grow too old to join the new one into a
        // diagonal.
        for (int i = 0; i < 3; ++i)
            pad->Update();
        // Set only after the empty frames, because each of them writes the cached direction into
        // this same field.
        input->m_iDegree = c.angleBefore;
        pad->SetPending(c.held, true);
        pad->Update();
        EXPECT_EQ(input->m_iDegree, c.angleAfter) << c.angleBefore << " " << c.held;
    }
    // With no key held the cached direction (down) is applied again each frame...
    input->m_iDegree = 16384;
    pad->Update();
    EXPECT_EQ(input->m_iDegree, 32768);
    // ...until the cache is cleared.
    pad->ClearCache(false, true);
    input->m_iDegree = 16384;
    pad->Update();
    EXPECT_EQ(input->m_iDegree, 16384);
    // With one input only index 0 exists; an index past the end or below zero gives null rather
    // than a neighbouring object.
    CInputManager one(1);
    EXPECT_EQ(one.GetInput(1), nullptr);
    EXPECT_EQ(one.GetInput(-1), nullptr);
}

TEST_F(InputTest, PausedMatchFreezesTheDirection) {
    EnterMatch();
    // With the on-screen controls off, only the keys set here reach the pad.
    match->m_bRunControls = false;
    pad->SetPending(KEY_RIGHT, true);
    game.Update();
    EXPECT_EQ(pad->GetCachedDirection(), 4);
    // The pause freezes the direction alone: the held mask still follows the new key, while the
    // cached 4 from the running frame remains.
    match->m_phase = CGameState::PhasePaused;
    pad->SetPending(KEY_UP, true);
    game.Update();
    EXPECT_EQ(pad->Held(), KEY_UP);
    EXPECT_EQ(pad->GetCachedDirection(), 4);
}

// Each turn goes through the mask row by row and later rows see the result of earlier ones, so two
// held directions can merge into one. UpdateOrientation, tested further down, works from the
// untouched mask instead. Action bits such as KEY_A pass through.
TEST(Keypad, QuarterTurnAppliesTheRowsInOrder) {
    struct Case {
        unsigned mask;
        int turns;
        unsigned turned;
    } cases[] = {
        {KEY_UP, 1, KEY_LEFT},
        {KEY_UP, 3, KEY_RIGHT},
        {KEY_UP, 2, KEY_DOWN},
        {KEY_UP | KEY_LEFT, 1, KEY_DOWN}, // up becomes left, which the left row then turns down
        {KEY_UP_LEFT, 1, KEY_DOWN_LEFT},
        {KEY_A | KEY_RIGHT, 1, KEY_A | KEY_UP},
        {KEY_A_SWIPE_ACROSS, 1, KEY_FREE_TAP},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKeypad::TurnKeys(c.mask, c.turns), c.turned) << c.mask << " " << c.turns;
}

TEST_F(InputTest, SideCameraTurnsThePadByTheUsersSide) {
    EnterMatch();
    match->m_bRunControls = false;
    game.GetZQCamera()->m_playStyle = CZQCamera::kSideView;
    struct Case {
        unsigned char sideFlag;
        int matchState;
        unsigned held;
    } cases[] = {
        {0, 1, KEY_LEFT}, {1, 1, KEY_RIGHT}, {0, 9, KEY_UP}, // not during a penalty
    };
    for (const Case& c : cases) {
        // The side flag picks the way of the turn: with 0 up becomes left, as after one quarter
        // turn, and with 1 it becomes right, as after three.
        teams->GetTeam(0).m_attackDirection = c.sideFlag;
        teams->Status().matchState = c.matchState;
        pad->SetPending(KEY_UP, true);
        game.Update();
        EXPECT_EQ(pad->Held(), c.held) << int(c.sideFlag) << " " << c.matchState;
    }
}

TEST_F(InputTest, ClearCacheKeepsTheNotSprintTapOnlyInSettledOpenPlay) {
    struct Case {
        int matchState, frames;
        bool owner;
        unsigned kept;
    } cases[] = {
        {1, 2, false, KEY_B_TAP_NOT_SPRINT},
        {1, 1, false, 0},
        {1, 50, true, 0},
        {4, 50, false, 0},
    };
    // The status holds only a pointer to this local player, so it is set back to null at the end,
    // before the player goes out of scope.
    CPlayer owner;
    // The tap is kept only in match state 1, with at least 2 on the step timer and nobody owning
    // the ball. The other rows each break one of these conditions.
    for (const Case& c : cases) {
        teams->Status().matchState = c.matchState;
        teams->Status().stepTimer = c.frames;
        teams->Status().ballOwner = c.owner ? &owner : nullptr;
        // An empty frame releases the keys of the case before, so the next press is a new edge.
        // Press, empty frame and press then make the double press that ClearCache is tried on.
        pad->Update();
        pad->SetPending(KEY_B_TAP | KEY_B_TAP_NOT_SPRINT, true);
        pad->Update();
        pad->Update();
        pad->SetPending(KEY_B_TAP | KEY_B_TAP_NOT_SPRINT, true);
        pad->Update();
        ASSERT_EQ(pad->DoublePressed(), KEY_B_TAP | KEY_B_TAP_NOT_SPRINT);
        pad->ClearCache(true, true);
        EXPECT_EQ(pad->DoublePressed(), c.kept) << c.matchState << " " << c.frames << " " << c.owner;
        EXPECT_EQ(pad->GetLastActionKey(), -1);
        EXPECT_EQ(pad->GetCachedDirection(), -1);
    }
    teams->Status().ballOwner = nullptr;
}

TEST_F(InputTest, KeyQueriesReadTheMainKeypad) {
    // The extra bit is bit 20. It is held beside KEY_A to show that the queries pick out the asked
    // key and answer 1, not the mask.
    pad->SetPending(KEY_A | 0x100000, true);
    pad->Update();
    EXPECT_EQ(CGame::IsKeyHold(KEY_A), 1);
    EXPECT_EQ(CGame::IsKeyPressed(KEY_A), 1);
    EXPECT_EQ(CGame::IsKeyReleased(KEY_A), 0);
    EXPECT_EQ(CGame::IsAnyKeyPressed(), 1);
    pad->Update();
    EXPECT_EQ(CGame::IsKeyReleased(KEY_A), 1);
    // Bits above 19 do not count as any key.
    pad->SetPending(KEY_SPRINT | KEY_CORNER_BUTTON, true);
    pad->Update();
    EXPECT_EQ(CGame::IsAnyKeyPressed(), 0);
    // Asked for by name, the key is still found as pressed, although the any-key query passes over
    // it.
    EXPECT_EQ(CGame::IsKeyPressed(KEY_SPRINT), 1);
    CGame::ClearKeyPress();
    EXPECT_EQ(CGame::IsKeyPressed(KEY_SPRINT), 0);
    EXPECT_EQ(CGame::IsKeyHold(KEY_SPRINT), 0);
}

TEST_F(InputTest, TurnedDisplayTurnsTheHeldDirectionsAndDropsTheOtherKeys) {
    struct Case {
        int orientation;
        unsigned held;
        unsigned turned;
    } cases[] = {
        {1, KEY_UP | KEY_A, KEY_UP | KEY_A}, // upright: unchanged
        {0, KEY_UP | KEY_A, KEY_UP | KEY_A},
        {2, KEY_UP | KEY_A, KEY_LEFT},
        {4, KEY_UP, KEY_DOWN},
        {8, KEY_UP, KEY_RIGHT},
        // Each direction turns from the mask as it was: up and left give left and down.
        {2, KEY_UP | KEY_LEFT, KEY_LEFT | KEY_DOWN},
        {2, KEY_UP_LEFT, KEY_DOWN_LEFT},
    };
    // Fatal on null, since the loop writes through this pointer.
    ASSERT_NE(game.GetDisplay(), nullptr);
    for (const Case& c : cases) {
        game.GetDisplay()->m_orientation = c.orientation;
        pad->SetPending(c.held, true);
        pad->Update();
        // Called after Update because it rewrites the held mask which Update has just built.
        // Orientations 2, 4 and 8 turn up to left, down and right.
        pad->UpdateOrientation();
        EXPECT_EQ(pad->Held(), c.turned) << c.orientation << " " << c.held;
    }
    game.GetDisplay()->m_orientation = 1;
}
