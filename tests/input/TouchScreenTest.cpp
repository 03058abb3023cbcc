// The on-screen match controls: which control a point hits, gesture states, the keys of every
// control frame by frame, the pad's directions and sprint, and the tilt's fast run, throw-in
// and coach gesture.
#include "InputTestGame.h"

#include "app/AppPlaybook.h"
#include "core/PlatformServices.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {
// Landscape points on the controls.
constexpr int kTouchScreenAX = 403, kTouchScreenAY = 251;
constexpr int kBX = 454, kBY = 168;
constexpr int kSprintX = 454, kSprintY = 201;
constexpr int kPadX = 80, kPadY = 260;
constexpr int kFreeX = 300, kFreeY = 150;
constexpr int kTouchScreenZoneLeft = 1, kTouchScreenZoneRight = 3;

class ControlsTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        EnterMatch();
    }
    // Frames until n have run; returns the keys of the last one.
    unsigned Frames(int n) {
        unsigned keys = 0;
        for (int i = 0; i < n; ++i)
            keys = Frame();
        return keys;
    }
    void SetTestButton(int on) { VarsManager::m_Vars[VAR_ACCEL_TEST_BUTTON].value = on; }
    void Tilt(int x, int y, int z) { screen->UpdateAccelerometer(x / 100.0, y / 100.0, z / 100.0, 0.0); }
};
} // namespace

TEST_F(ControlsTest, ControlUnderAPoint) {
    screen->TouchBegan(At(kPadX, kPadY), kTouchScreenZoneLeft); // places the pad's region
    screen->TouchEnded(At(kPadX, kPadY), kTouchScreenZoneLeft);
    struct Case {
        int lx, ly, playMode, control;
    } cases[] = {
        {kTouchScreenAX, kTouchScreenAY, 0, TOUCH_A},
        {kBX, kBY, 0, TOUCH_B},
        {kSprintX, kSprintY, 0, TOUCH_SPRINT},
        {kPadX, kPadY, 0, TOUCH_PAD},
        {30, 205, 0, TOUCH_PAD},
        {129, 314, 0, TOUCH_PAD},
        {29, 260, 0, TOUCH_FREE},
        {130, 260, 0, TOUCH_FREE},
        {20, 20, 0, TOUCH_CORNER},
        {40, 40, 0, TOUCH_CORNER},
        {20, 55, 0, 1},
        {200, 20, 0, 2},
        {390, 20, 0, TOUCH_FREE},
        {460, 20, 0, TOUCH_FREE},
        {390, 20, 2, TOUCH_SPEED_DOWN},
        {460, 20, 2, TOUCH_SPEED_UP},
        {kFreeX, kFreeY, 0, TOUCH_FREE},
        {479, 319, 0, TOUCH_FREE},
    };
    for (const Case& c : cases) {
        device->GetNewMatchInfo().careerStatus = c.playMode;
        EXPECT_EQ(screen->GetTouchType(At(c.lx, c.ly)), c.control) << c.lx << "," << c.ly;
    }
    device->GetNewMatchInfo().careerStatus = 2;
    SetReplay(true);
    EXPECT_EQ(screen->GetTouchType(At(390, 20)), TOUCH_FREE);
    SetReplay(false);
    EXPECT_EQ(screen->GetTouchType(5), TOUCH_NONE);
}

TEST_F(ControlsTest, GestureStates) {
    SetTestButton(0);
    struct Case {
        int startX, startY, endX, endY, control, state;
    } cases[] = {
        {470, kBY, 449, kBY, TOUCH_B, 4}, // 21 units toward smaller landscape x
        {435, kBY, 456, kBY, TOUCH_B, 5},
        {kBX, kBY, kBX + 19, kBY, TOUCH_B, 1}, // within 20 units on the button
        {kBX, 155, kBX, 181, TOUCH_B, 3},      // along the landscape y axis
        {kBX, 181, kBX, 155, TOUCH_B, 2},
        {kTouchScreenAX, 264, kTouchScreenAX, 270, TOUCH_A, 3}, // off the button, 6 units count as moved
        {kTouchScreenAX, 264, kTouchScreenAX, 269, TOUCH_A, 1}, // 5 do not
        {kTouchScreenAX, 240, kTouchScreenAX, 246, TOUCH_A, 1}, // 6 on the button do not
    };
    for (const Case& c : cases) {
        screen->TouchBegan(At(c.startX, c.startY), kTouchScreenZoneRight);
        screen->TouchMoved(At(c.endX, c.endY), kTouchScreenZoneRight);
        EXPECT_EQ(screen->GetState(screen->m_status[c.control], c.control), c.state)
            << c.startX << "," << c.startY << " to " << c.endX << "," << c.endY;
        screen->TouchEnded(At(c.endX, c.endY), kTouchScreenZoneRight);
    }
}

TEST_F(ControlsTest, ButtonBTapHoldAndSwipe) {
    // A tap released 10 frames after the press: the tap keys for one frame.
    screen->TouchBegan(At(kBX, kBY), kTouchScreenZoneRight);
    EXPECT_EQ(Frames(6), 0u);
    EXPECT_EQ(Frames(4), KEY_B_STILL);
    screen->TouchEnded(At(kBX, kBY), kTouchScreenZoneRight);
    EXPECT_EQ(Frame(), KEY_B_TAP | KEY_B_TAP_NOT_SPRINT);
    EXPECT_EQ(Frame(), 0u);

    // Held still: nothing for 6 frames, then B held from the seventh.
    screen->TouchBegan(At(kBX, kBY), kTouchScreenZoneRight);
    EXPECT_EQ(Frames(6), 0u);
    EXPECT_EQ(Frame(), KEY_B_STILL);
    EXPECT_EQ(Frame(), KEY_B_STILL);
    teams->Status().matchState = 6; // in a corner it is the other key
    EXPECT_EQ(Frame(), KEY_B_ACROSS);
    teams->Status().matchState = 1;
    Frames(15);
    screen->TouchEnded(At(kBX, kBY), kTouchScreenZoneRight);
    EXPECT_EQ(Frames(30), 0u); // released too late for a tap

    // Swiped: the swipe's keys at once.
    struct Case {
        int endX, endY;
        unsigned keys;
    } cases[] = {
        {kBX - 22, kBY, KEY_B_SWIPE_BACK},
        {kBX + 22, kBY, 0},
        {kBX, kBY + 40, KEY_B_ACROSS},
        {kBX, kBY - 40, KEY_B_ACROSS | KEY_B_SWIPE_ACROSS_UP},
    };
    SetTestButton(0);
    for (const Case& c : cases) {
        screen->TouchBegan(At(kBX, kBY), kTouchScreenZoneRight);
        screen->TouchMoved(At(c.endX, c.endY), kTouchScreenZoneRight);
        EXPECT_EQ(Frame(), c.keys) << c.endX << "," << c.endY;
        screen->TouchEnded(At(c.endX, c.endY), kTouchScreenZoneRight);
        Frames(25);
    }
}

TEST_F(ControlsTest, ButtonAKeysByState) {
    SetTestButton(0);
    struct Case {
        int endX, endY;
        unsigned keys;
    } cases[] = {
        {kTouchScreenAX, kTouchScreenAY, KEY_A},
        {kTouchScreenAX, kTouchScreenAY + 25, KEY_A | KEY_A_SWIPE_ACROSS},
        {kTouchScreenAX, kTouchScreenAY - 25, KEY_A | KEY_A_SWIPE_ACROSS},
        {kTouchScreenAX + 25, kTouchScreenAY, KEY_A | KEY_A_SWIPE_FORWARD},
        {kTouchScreenAX - 25, kTouchScreenAY, 0}, // state 4 sets no key, not even A
    };
    for (const Case& c : cases) {
        screen->TouchBegan(At(kTouchScreenAX, kTouchScreenAY), kTouchScreenZoneRight);
        screen->TouchMoved(At(c.endX, c.endY), kTouchScreenZoneRight);
        EXPECT_EQ(Frame(), c.keys) << c.endX << "," << c.endY;
        screen->TouchEnded(At(c.endX, c.endY), kTouchScreenZoneRight);
        EXPECT_EQ(Frame(), 0u);
    }
}

TEST_F(ControlsTest, SprintButtonAndSlidesFromIt) {
    SetTestButton(1);
    screen->TouchBegan(At(kSprintX, kSprintY), kTouchScreenZoneRight);
    EXPECT_EQ(Frame(), KEY_SPRINT);
    // Sliding onto A presses A with the slide's press frame; the sprint stays held.
    Frames(10);
    screen->TouchMoved(At(kTouchScreenAX, kTouchScreenAY), kTouchScreenZoneRight);
    EXPECT_EQ(screen->m_status[TOUCH_A].pressFrame, screen->m_iFrame);
    EXPECT_TRUE(screen->m_status[TOUCH_A].pressed);
    EXPECT_EQ(screen->m_status[TOUCH_A].start.y, kTouchScreenAX); // the gesture starts where the finger came on
    EXPECT_EQ(Frame(), KEY_SPRINT | KEY_A);
    // On to B: A lets go, and leaving B again soon after is a tap of B without the not-sprint key.
    screen->TouchMoved(At(kBX, kBY), kTouchScreenZoneRight);
    EXPECT_FALSE(screen->m_status[TOUCH_A].pressed);
    EXPECT_EQ(Frame(), KEY_SPRINT);
    screen->TouchMoved(At(kFreeX, kFreeY), kTouchScreenZoneRight);
    EXPECT_EQ(Frame(), KEY_SPRINT | KEY_B_TAP);
    screen->TouchEnded(At(kFreeX, kFreeY), kTouchScreenZoneRight);
    EXPECT_FALSE(screen->m_status[TOUCH_SPRINT].pressed);
    EXPECT_EQ(Frame(), 0u);
}

TEST_F(ControlsTest, FreeAreaTapHoldSwipeAndOpponentsBall) {
    screen->TouchBegan(At(kFreeX, kFreeY), kTouchScreenZoneRight);
    Frames(3);
    screen->TouchEnded(At(kFreeX, kFreeY), kTouchScreenZoneRight);
    EXPECT_EQ(Frame(), KEY_FREE_TAP | KEY_FREE_TAP_2);
    EXPECT_EQ(Frame(), 0u);

    screen->TouchBegan(At(kFreeX, kFreeY), kTouchScreenZoneRight);
    EXPECT_EQ(Frames(6), 0u);
    EXPECT_EQ(Frame(), KEY_FREE_HOLD);
    teams->Status().expectedReceiver[0] = &teams->GetTeam(1).m_players[5];
    EXPECT_EQ(Frame(), KEY_FREE_HOLD | KEY_FREE_OPPONENT_BALL);
    teams->Status().expectedReceiver[0] = &teams->GetTeam(0).m_players[5];
    EXPECT_EQ(Frame(), KEY_FREE_HOLD);
    teams->Status().expectedReceiver[0] = nullptr;
    screen->TouchMoved(At(kFreeX + 30, kFreeY), kTouchScreenZoneRight);
    EXPECT_EQ(Frame(), KEY_FREE_SWIPE);
    screen->TouchEnded(At(kFreeX + 30, kFreeY), kTouchScreenZoneRight);
    EXPECT_EQ(Frame(), 0u);
}

TEST_F(ControlsTest, TrainingPanelSwallowsFreeAreaTouches) {
    device->GetNewMatchInfo().kind = 5;
    match->m_trainingPanel = 0;
    screen->TouchBegan(At(200, 100), kTouchScreenZoneRight);
    EXPECT_EQ(Frames(8), 0u);
    screen->TouchEnded(At(200, 100), kTouchScreenZoneRight);
    match->m_trainingPanel = 1;
    screen->TouchBegan(At(200, 100), kTouchScreenZoneRight);
    EXPECT_EQ(Frames(8), KEY_FREE_HOLD);
    screen->TouchEnded(At(200, 100), kTouchScreenZoneRight);
}

TEST_F(ControlsTest, SpeedButtonsChangeTheComputerPlaySpeed) {
    device->GetNewMatchInfo().careerStatus = 2;
    EXPECT_EQ(ai->GetCvCUpdateRatio(), 1);
    screen->TouchBegan(At(460, 20), kTouchScreenZoneRight);
    Frames(3);
    screen->TouchEnded(At(460, 20), kTouchScreenZoneRight);
    Frame();
    EXPECT_EQ(ai->GetCvCUpdateRatio(), 2);
    screen->TouchBegan(At(390, 20), kTouchScreenZoneRight);
    Frame();
    screen->TouchEnded(At(390, 20), kTouchScreenZoneRight);
    Frame();
    EXPECT_EQ(ai->GetCvCUpdateRatio(), 1);
    // A swipe off the button is no press.
    screen->TouchBegan(At(460, 20), kTouchScreenZoneRight);
    screen->TouchMoved(At(460, 60), kTouchScreenZoneRight);
    Frame();
    screen->TouchEnded(At(460, 60), kTouchScreenZoneRight);
    Frame();
    EXPECT_EQ(ai->GetCvCUpdateRatio(), 1);
}

TEST_F(ControlsTest, PadDirectionsAndAngle) {
    struct Case {
        int dx, dy;
        unsigned key;
        int angle;
    } cases[] = {
        {30, 0, KEY_RIGHT, 16384},
        {-30, 0, KEY_LEFT, 49152},
        {0, -30, KEY_UP, 0},
        {0, 30, KEY_DOWN, 32768},
        {25, -25, KEY_UP_RIGHT, -2},
        {-25, 25, KEY_DOWN_LEFT, -2},
        {-25, -25, KEY_UP_LEFT, -2},
        {25, 25, KEY_DOWN_RIGHT, -2},
        {45, 0, KEY_RIGHT, 16384}, // pulled in to 36
        {2, 2, 0, -2},             // the centre: no direction yet
    };
    CInput* input = ai->GetInputManager()->GetInput(0);
    for (const Case& c : cases) {
        input->m_iDegree = -1;
        screen->TouchBegan(At(kPadX, kPadY), kTouchScreenZoneLeft);
        screen->TouchMoved(At(kPadX + c.dx, kPadY + c.dy), kTouchScreenZoneLeft);
        EXPECT_EQ(Frame() & KEY_DIRECTIONS, c.key) << c.dx << "," << c.dy;
        if (c.angle != -2) {
            EXPECT_EQ(input->m_iDegree, c.angle) << c.dx << "," << c.dy;
        }
        screen->TouchEnded(At(kPadX + c.dx, kPadY + c.dy), kTouchScreenZoneLeft);
        EXPECT_EQ(Frame() & KEY_DIRECTIONS, 0u);
        Frames(20);
    }
    // Back at the centre the pad keeps its last direction.
    screen->TouchBegan(At(kPadX + 30, kPadY), kTouchScreenZoneLeft);
    Frame();
    screen->TouchMoved(At(kPadX, kPadY), kTouchScreenZoneLeft);
    EXPECT_EQ(Frame() & KEY_DIRECTIONS, KEY_RIGHT);
    screen->TouchEnded(At(kPadX, kPadY), kTouchScreenZoneLeft);
}

TEST_F(ControlsTest, PadSprintByReachOrByQuickReturn) {
    // Relative pad without the sprint button: a finger beyond the sprint radius sprints.
    SetTestButton(0);
    screen->TouchBegan(At(kPadX + 20, kPadY), kTouchScreenZoneLeft);
    EXPECT_EQ(Frame() & KEY_SPRINT, 0u);
    screen->TouchMoved(At(kPadX + 70, kPadY), kTouchScreenZoneLeft);
    EXPECT_EQ(Frame(), KEY_RIGHT | KEY_SPRINT);
    screen->TouchEnded(At(kPadX + 70, kPadY), kTouchScreenZoneLeft);
    EXPECT_EQ(Frame(), 0u);
    Frames(20);

    // Absolute pad: touching again within the delay in the direction it was left sprints.
    screen->m_padMode = 0;
    struct Case {
        int framesBetween;
        int dx2;
        bool sprint;
    } cases[] = {{5, 30, true}, {20, 30, false}, {5, -30, false}};
    for (const Case& c : cases) {
        screen->TouchBegan(At(kPadX + 30, kPadY), kTouchScreenZoneLeft);
        Frames(3);
        screen->TouchEnded(At(kPadX + 30, kPadY), kTouchScreenZoneLeft);
        Frames(c.framesBetween);
        screen->TouchBegan(At(kPadX + c.dx2, kPadY), kTouchScreenZoneLeft);
        EXPECT_EQ((Frame() & KEY_SPRINT) != 0, c.sprint) << c.framesBetween << " " << c.dx2;
        screen->TouchEnded(At(kPadX + c.dx2, kPadY), kTouchScreenZoneLeft);
        Frames(30);
    }
}

TEST_F(ControlsTest, ShakeTogglesFastRunAfterCalmFrames) {
    screen->TouchBegan(At(kPadX, kPadY), kTouchScreenZoneLeft); // fast run lasts while the pad is held
    // Each shake moves the reading by a squared change of 9000 and leaves it there.
    bool moved = false;
    auto shake = [this, &moved]() {
        moved = !moved;
        Tilt(moved ? 90 : 0, moved ? 30 : 0, 0);
        return Frame();
    };
    Frames(3);
    screen->m_calmFrames = 20;
    EXPECT_EQ(shake() & KEY_SPRINT, 0u); // 20 calm frames are not enough
    Frames(25);
    EXPECT_EQ(shake() & KEY_SPRINT, KEY_SPRINT);
    EXPECT_EQ(Frames(5) & KEY_SPRINT, KEY_SPRINT);
    EXPECT_EQ(shake() & KEY_SPRINT, KEY_SPRINT); // 5 frames after: no second toggle
    EXPECT_EQ(Frame() & KEY_SPRINT, KEY_SPRINT);
    Frames(25);
    EXPECT_EQ(shake() & KEY_SPRINT, 0u);
    EXPECT_EQ(screen->m_lastSquaredChange, 9000);
    screen->TouchEnded(At(kPadX, kPadY), kTouchScreenZoneLeft);
}

TEST_F(ControlsTest, ThrowInTiltAndShake) {
    match->m_controlsMode = 2;
    Tilt(0, 0, -100);
    screen->ResetAsCurAccValue();
    struct Case {
        int x, z;
        bool placing;
        unsigned keys;
    } cases[] = {
        {0, -100, false, 0},        {41, -100, false, KEY_RIGHT},
        {40, -100, false, 0},       {-50, -100, false, KEY_LEFT},
        {0, 110, false, KEY_B_TAP}, // 210 from the start: past 40001
        {0, 99, false, 0},          {0, 110, true, 0},
    };
    for (const Case& c : cases) {
        teams->Status().setPieceFlag = c.placing;
        Tilt(c.x, 0, c.z);
        EXPECT_EQ(Frame(), c.keys) << c.x << " " << c.z << " " << c.placing;
        EXPECT_EQ(screen->m_controlValue, 15);
    }
    teams->Status().setPieceFlag = 0;
}

TEST_F(ControlsTest, CoachGestureFromTheTrail) {
    struct Case {
        int a, b, e, gesture;
    } cases[] = {
        {0, 0, 32, 1},  {9, 0, 24, 3},  {0, 18, 20, 3},  {8, 17, 20, 1},     {50, 0, 18, 0},
        {19, 0, 17, 2}, {0, 19, 17, 2}, {18, 18, 17, 0}, {20, 0, 0, 0},      {30, 0, 0, 2},
        {0, 0, 24, 0},  {0, 0, 25, 1},  {0, 0, 5000, 1}, {4000, 4000, 0, 2},
    };
    for (const Case& c : cases) {
        screen->m_trailX = 10;
        screen->m_trailY = 10;
        screen->m_trailZ = -100;
        screen->m_accX = 10 - c.b;
        screen->m_accY = 10 + c.a;
        screen->m_accZ = -100 + c.e;
        EXPECT_EQ(screen->ParseCoachAccelerometer(), c.gesture) << c.a << " " << c.b << " " << c.e;
        EXPECT_EQ(curCoachStatus, c.gesture);
    }
}

TEST_F(ControlsTest, ClearAllFreesEverything) {
    screen->TouchBegan(At(kBX, kBY), kTouchScreenZoneRight);
    Tilt(30, 40, 50);
    pad->SetPending(KEY_A, true);
    screen->ClearAll();
    EXPECT_FALSE(screen->m_status[TOUCH_B].pressed);
    EXPECT_EQ(screen->m_status[TOUCH_B].id, 0);
    EXPECT_EQ(screen->m_iFrame, 0);
    EXPECT_EQ(screen->m_lastDir, 255);
    EXPECT_EQ(pad->GetPending(), 0u);
    EXPECT_EQ(screen->m_trailX, 30);
    EXPECT_EQ(screen->m_trailZ, 50);
    EXPECT_EQ(screen->ParseCoachAccelerometer(), 0);
}

TEST_F(ControlsTest, TwoFingerMapAndPointerGlobals) {
    screen->TouchBegan(At(kPadX, kPadY), kTouchScreenZoneLeft);
    EXPECT_FALSE(screen->IsMultiTouched());
    EXPECT_TRUE(g_bMousePressed);
    screen->TouchBegan(At(kBX, kBY), kTouchScreenZoneRight);
    EXPECT_TRUE(screen->IsMultiTouched());
    EXPECT_TRUE(g_bMousePressedMulti);
    EXPECT_EQ(screen->GetMultiTouchMapByID(kTouchScreenZoneLeft), 0);
    EXPECT_EQ(screen->GetMultiTouchMapByID(kTouchScreenZoneRight), 1);
    EXPECT_EQ(screen->GetMultiTouchMapByID(2), 2);
    screen->TouchMoved(At(kBX + 5, kBY), kTouchScreenZoneRight);
    EXPECT_EQ(g_touchY[1], kBX + 5);
    EXPECT_EQ(g_mouseY, kBX + 5);
    screen->TouchEnded(At(kBX, kBY), kTouchScreenZoneRight);
    EXPECT_FALSE(screen->IsMultiTouched());
    EXPECT_FALSE(g_bMousePressed);
    EXPECT_EQ(screen->GetMultiTouchMapByID(kTouchScreenZoneLeft), 0);
    screen->ClearMultiTouchMap(0);
    EXPECT_EQ(screen->GetMultiTouchMapByID(kTouchScreenZoneLeft), 2);
}

// The platform adapter hands the controls each touch with the zone of its press.
TEST_F(ControlsTest, ATouchKeepsTheZoneOfItsPress) {
    CGame* saved = g_pGameApp;
    g_pGameApp = &game;
    AppPlaybook& app = AppPlaybook::instance();
    app.onTouchPress(0, 171, 488); // landscape (80, 260): the pad
    EXPECT_TRUE(screen->m_status[TOUCH_PAD].pressed);
    EXPECT_EQ(screen->m_status[TOUCH_PAD].id, kTouchScreenZoneLeft);
    app.onTouchMove(0, 900, 488); // far right, where a new touch would be zone 3
    EXPECT_EQ(screen->GetTouchType(kTouchScreenZoneLeft), TOUCH_PAD);
    EXPECT_EQ(screen->m_status[TOUCH_PAD].current.y, 421);
    app.onTouchRelease(0, 900, 488);
    EXPECT_FALSE(screen->m_status[TOUCH_PAD].pressed);
    app.onAccelerometer(0.5, -0.25, -1.0);
    EXPECT_EQ(screen->m_accX, 50);
    EXPECT_EQ(screen->m_accY, -25);
    EXPECT_EQ(screen->m_accZ, -100);
    g_pGameApp = saved;
}

namespace {
int s_virtualNow = 0;
int VirtualNow() { return s_virtualNow; }
} // namespace

// The pad's direction wait is the delay's 33 ms frames counted in the frames the game now runs at,
// rounded up: the game's average frame time is driven through its frame-time ring on a virtual clock.
TEST_F(ControlsTest, WaitCountFollowsTheFrameTime) {
    unsigned savedRing[6];
    std::copy(std::begin(g_uiPassTimeList), std::end(g_uiPassTimeList), savedRing);
    const unsigned savedIndex = g_uiBufferIndex, savedLast = g_uiLastTime;
    SetDeviceTimeHook(VirtualNow);
    const struct {
        int frameMs, delay, wait;
    } cases[] = {{33, 3, 3}, {20, 3, 6}, {16, 3, 8}, {66, 3, 1}, {100, 3, 1}, {33, 0, 0}, {16, 0, 2}, {20, 10, 18}};
    for (const auto& c : cases) {
        // Six frames of the same length fill the ring, so the average is that length.
        s_virtualNow = 1000;
        g_uiLastTime = static_cast<unsigned>(s_virtualNow);
        for (int i = 0; i < 6; ++i) {
            s_virtualNow += c.frameMs;
            game.UpdateLastFrameTime();
        }
        ASSERT_EQ(game.GetTickTimeOffset(), static_cast<unsigned>(c.frameMs));
        VarsManager::m_Vars[VAR_DPAD_DIR_UPDATE_DELAY].value = c.delay;
        EXPECT_EQ(screen->getDirectionWaitCount(), c.wait) << c.frameMs << " ms, delay " << c.delay;
    }
    SetDeviceTimeHook(nullptr);
    VarsManager::m_Vars[VAR_DPAD_DIR_UPDATE_DELAY].value = 0;
    std::copy(std::begin(savedRing), std::end(savedRing), g_uiPassTimeList);
    g_uiBufferIndex = savedIndex;
    g_uiLastTime = savedLast;
}

TEST_F(ControlsTest, AccelerometerReadingsOutsideAnyRangeStayBounded) {
    struct Case {
        double g;
        int hundredths;
    } cases[] = {{0.5, 50}, {-0.5, -50}, {1e30, 100000}, {-1e30, -100000}, {std::nan(""), 0}};
    for (const Case& c : cases) {
        screen->UpdateAccelerometer(c.g, 0, 0, 0);
        EXPECT_EQ(screen->m_accX, c.hundredths) << c.g;
    }
}
