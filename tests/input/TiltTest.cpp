// The key-made accelerometer on its own, and played into the on-screen controls as the loop
// does: held keys steer without ever reading as a shake or a gesture, the shake key toggles fast
// run once and shakes a throw-in, and each coach key gives its gesture.
#include "InputTestGame.h"

#include "platform/KeyMap.h"
#include "platform/Tilt.h"

TEST(Tilt, HeldKeysRampCappedAndReleaseReturnsToRest) {
    Tilt tilt;
    EXPECT_EQ(tilt.X(), 0);
    EXPECT_EQ(tilt.Z(), Tilt::kRestZ);
    tilt.SetHeld(false, true, false, false);
    tilt.Step(100);
    EXPECT_EQ(tilt.X(), 15); // half the ramp time, but never more than the cap in one pass
    tilt.Step(20);
    EXPECT_EQ(tilt.X(), 21);
    for (int i = 0; i < 10; ++i)
        tilt.Step(1000);
    EXPECT_EQ(tilt.X(), Tilt::kFullTilt);
    tilt.SetHeld(false, false, true, false);
    for (int i = 0; i < 10; ++i)
        tilt.Step(40);
    EXPECT_EQ(tilt.X(), 0);
    EXPECT_EQ(tilt.Y(), Tilt::kFullTilt);
    tilt.SetHeld(true, true, false, false); // opposite keys cancel
    for (int i = 0; i < 10; ++i)
        tilt.Step(40);
    EXPECT_EQ(tilt.X(), 0);
    EXPECT_EQ(tilt.Y(), 0);
}

TEST(Tilt, JoltsLastOnePassAndEaseBack) {
    Tilt tilt;
    tilt.Shake();
    EXPECT_EQ(tilt.Z(), Tilt::kRestZ); // from the next pass on
    tilt.Step(0);
    EXPECT_EQ(tilt.Z(), Tilt::kRestZ + Tilt::kShakeJolt);
    tilt.Step(28);
    EXPECT_EQ(tilt.Z(), Tilt::kRestZ + Tilt::kShakeJolt - Tilt::kMaxStep);
    for (int i = 0; i < 30; ++i)
        tilt.Step(28);
    EXPECT_EQ(tilt.Z(), Tilt::kRestZ);
    tilt.CoachGesture(3);
    tilt.Step(28);
    EXPECT_EQ(tilt.Y(), Tilt::kCoachJoltDiagonal);
    EXPECT_EQ(tilt.Z(), Tilt::kRestZ + Tilt::kCoachJoltDiagonal);
    tilt.CoachGesture(9);
    for (int i = 0; i < 10; ++i)
        tilt.Step(28);
    EXPECT_EQ(tilt.Y(), 0);
}

TEST(Tilt, ReadingsSurviveTheGamesTruncation) {
    for (int h = -300; h <= 300; ++h)
        ASSERT_EQ(static_cast<int>(Tilt::ToG(h) * 100.0), h) << h;
}

TEST(KeyMap, EveryRoleHasItsKeys) {
    struct Case {
        SDL_Keycode key;
        KeyRole role;
    } cases[] = {
        {SDLK_f, KeyRole::TiltLeft},      {SDLK_h, KeyRole::TiltRight},     {SDLK_t, KeyRole::TiltForward},
        {SDLK_g, KeyRole::TiltBack},      {SDLK_r, KeyRole::Shake},         {SDLK_1, KeyRole::CoachGesture1},
        {SDLK_2, KeyRole::CoachGesture2}, {SDLK_3, KeyRole::CoachGesture3}, {SDLK_ESCAPE, KeyRole::Back},
        {SDLK_BACKSPACE, KeyRole::Back},  {SDLK_F11, KeyRole::FullScreen},
    };
    const KeyMap map;
    for (const Case& c : cases) {
        KeyRole role;
        ASSERT_TRUE(map.Find(c.key, 0, &role)) << c.key;
        EXPECT_EQ(role, c.role) << c.key;
    }
    KeyRole role;
    EXPECT_FALSE(map.Find(SDLK_q, 0, &role));
#ifdef NDEBUG
    EXPECT_FALSE(map.Find(SDLK_F1, 0, &role)); // the tuning editor's key is for debug builds
#else
    EXPECT_TRUE(map.Find(SDLK_F1, 0, &role));
    EXPECT_EQ(role, KeyRole::TuningEditor);
#endif
}

namespace {
class KeyTiltTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // The reading is at rest before the match's first frame, as in the game.
        screen->UpdateAccelerometer(Tilt::ToG(tilt.X()), Tilt::ToG(tilt.Y()), Tilt::ToG(tilt.Z()), 0.0);
        EnterMatch();
        // The pad is held, so that a fast-run toggle stays visible.
        screen->TouchBegan(At(80, 260), 1);
        for (int i = 0; i < 30; ++i)
            Pass();
    }
    // One loop pass of 28 ms: the reading reaches the controls, the frame runs, and the coach
    // interaction reads its gesture after the controls' update, as the match does.
    unsigned Pass() {
        tilt.Step(28);
        screen->UpdateAccelerometer(Tilt::ToG(tilt.X()), Tilt::ToG(tilt.Y()), Tilt::ToG(tilt.Z()), 0.0);
        unsigned keys = Frame();
        gesture = screen->ParseCoachAccelerometer();
        return keys;
    }
    Tilt tilt;
    int gesture = 0;
};
} // namespace

TEST_F(KeyTiltTest, HeldTiltKeysNeverShakeNorGesture) {
    bool fastRun = screen->m_bFastRun;
    const bool holds[][4] = {{false, true, false, false},
                             {true, false, true, false},
                             {false, false, false, true},
                             {false, false, false, false}};
    for (const auto& h : holds) {
        tilt.SetHeld(h[0], h[1], h[2], h[3]);
        for (int i = 0; i < 20; ++i) {
            Pass();
            EXPECT_LT(screen->m_lastSquaredChange, 8401);
            EXPECT_EQ(gesture, 0);
        }
    }
    EXPECT_EQ(screen->m_bFastRun, fastRun);
}

TEST_F(KeyTiltTest, ShakeKeyTogglesFastRunOnce) {
    EXPECT_FALSE(screen->m_bFastRun);
    tilt.Shake();
    EXPECT_EQ(Pass() & KEY_SPRINT, KEY_SPRINT);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(Pass() & KEY_SPRINT, KEY_SPRINT) << i;
    tilt.Shake();
    Pass();
    EXPECT_FALSE(screen->m_bFastRun);
}

TEST_F(KeyTiltTest, CoachKeysGiveTheirGestures) {
    for (int g = 1; g <= 3; ++g) {
        tilt.CoachGesture(g);
        Pass();
        EXPECT_EQ(gesture, g);
        EXPECT_FALSE(screen->m_bFastRun) << g;
        for (int i = 0; i < 20; ++i) {
            Pass();
            EXPECT_EQ(gesture, 0) << g << " pass " << i;
        }
    }
    EXPECT_FALSE(screen->m_bFastRun);
}

TEST_F(KeyTiltTest, ThrowInSteersWithTheTiltKeysAndThrowsWithTheShake) {
    match->m_controlsMode = 2;
    screen->ResetAsCurAccValue();
    tilt.SetHeld(false, true, false, false);
    unsigned keys = 0;
    for (int i = 0; i < 10; ++i)
        keys = Pass();
    EXPECT_EQ(keys, KEY_RIGHT);
    tilt.SetHeld(true, false, false, false);
    for (int i = 0; i < 20; ++i)
        keys = Pass();
    EXPECT_EQ(keys, KEY_LEFT);
    tilt.Shake();
    EXPECT_EQ(Pass(), KEY_LEFT | KEY_B_TAP);
}
