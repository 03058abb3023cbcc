// The match camera: mode stack, mode changes and lighting sets, play styles, the play view's focus,
// cursor, sideways shift and eye, the kick-off zoom, the cut-away and reposition framings, bad input.
#include "present/ZQCamera.h"

#include "engine/camera/GL3DCamera.h"
#include "engine/math/VectorHelper.h"
#include "match/Player.h"
#include "tests/camera/FakeCameraMatch.h"
#include "tests/support/AllocationCounter.h"
#include "tuning/VarIds.h"
#include "tuning/VarsManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Drives the camera frame by frame against a hand-set match and checks the numbers it leaves: mode
// stack, frame counter, focus, cursor, shift, eye, look-at and field of view. The fixture tests
// start from a new camera joined to a fake match and to this host, whose user side and GL camera a
// test can set or read. A typical test places the ball and figures, picks a style or mode, calls
// UpdateCamera a counted number of times and compares. The tuning variables are static and outlive
// a test, so they are reset before and after each fixture test.
struct TestHost final : ICameraHost {
    int side = 0;
    // Mutable because the const GetGLCamera hands out a writable pointer; the tests then read the
    // field of view set through it.
    mutable GL3DCamera gl;
    int GetUserSide() const override { return side; }
    GL3DCamera* GetGLCamera() const override { return &gl; }
};

// The tuning registry, created once for the program, with every value back at its default.
void FreshTuning() {
    // A function static is built on the first call and then lives to the end of the program, so
    // later calls only reset the values.
    static VarsManager s_vars;
    VarsManager::resetAllVars();
    // One test switches the editor on, so the flag is put back here together with the values.
    VarsManager::m_bVarSettingIsActivated = false;
}

// Fixture whose tests begin in mode 1 with style 0, not with the constructor's style 10.
class Camera : public ::testing::Test {
protected:
    // The match must be attached before the style is chosen: without one SetCameraPlayMode changes
    // nothing and the style would stay 10.
    void SetUp() override {
        FreshTuning();
        cam.SetHost(&host);
        cam.SetMatch(&match);
        cam.SetCameraPlayMode(0);
    }
    void TearDown() override { FreshTuning(); }
    // The ball at display position (x, y, z).
    void Ball(int x, int y, int z) { match.ball.pos = M3DXVector3(x * 16, y * 16, z * 16); }

    // Host and match are declared before the camera that is given their addresses, so they are
    // destroyed after it.
    TestHost host;
    FakeCameraMatch match;
    CZQCamera cam;
};

// The eye expected of an orbit about look (double maths): orbit 1 puts sin(a) on x, orbit 2 cos(a).
M3DXVector3 Expected(const M3DXVector3& look, int orbit, int d, int e, int a) {
    // A full turn is 65536 angle units, so 16384 is a quarter turn and an elevation of 5461 is
    // about 30 degrees.
    const double k = 6.283185307179586 / 65536;
    // The distance splits into a horizontal part h and a rise of d * sin(e). With d 550 and e
    // -1820 (about -10 degrees), h is about 542 and the eye ends about 95 below the look-at.
    const double h = d * std::cos(e * k);
    const double s = std::sin(a * k), c = std::cos(a * k);
    return M3DXVector3(look.x + static_cast<int>(std::lround(orbit == 1 ? h * s : h * c)),
                       look.y + static_cast<int>(std::lround(d * std::sin(e * k))),
                       look.z + static_cast<int>(std::lround(orbit == 1 ? h * c : h * s)));
}

// Allows 3 units on each axis for the gap between double maths and the camera's own rounding. The
// label names the table row, since the failing line is the same for all of them.
void ExpectNear(const M3DXVector3& got, const M3DXVector3& want, const char* what, int label) {
    EXPECT_NEAR(got.x, want.x, 3) << what << " x, case " << label;
    EXPECT_NEAR(got.y, want.y, 3) << what << " y, case " << label;
    EXPECT_NEAR(got.z, want.z, 3) << what << " z, case " << label;
}

} // namespace

// ---- construction, stack ----

TEST(CameraConstruction, StartsInModeOneWithStyleTenAndTheStackHoldingOne) {
    // A plain camera outside the fixture, so the constructor's values are seen before any host,
    // match or style is set.
    CZQCamera cam;
    EXPECT_EQ(cam.GetCameraMode(), 1);
    EXPECT_EQ(cam.GetCameraPlayMode(), 10);
    EXPECT_EQ(cam.GetStackDepth(), 1);
    EXPECT_EQ(cam.GetStackEntry(0), 1);
    // No match attached: the style cannot change.
    cam.SetCameraPlayMode(3);
    EXPECT_EQ(cam.GetCameraPlayMode(), 10);
}

TEST_F(Camera, PushAndPopWalkTheStackAndAnEmptyStackFallsBackToModeOne) {
    // The stack starts as the single entry 1, so the first push makes the depth 2.
    cam.PushCameraMode(18);
    EXPECT_EQ(cam.GetCameraMode(), 18);
    EXPECT_EQ(cam.GetStackDepth(), 2);
    cam.PopCameraMode();
    EXPECT_EQ(cam.GetCameraMode(), 1);
    EXPECT_EQ(cam.GetStackDepth(), 1);
    // A pop writes 0 into the entry it leaves, here entry 1.
    EXPECT_EQ(cam.GetStackEntry(1), 0);
    // Popping the last entry takes the depth to 0 while the mode stays 1, so depth 0 is a legal
    // state.
    cam.PopCameraMode();
    EXPECT_EQ(cam.GetCameraMode(), 1);
    EXPECT_EQ(cam.GetStackDepth(), 0);
    EXPECT_EQ(cam.GetStackEntry(0), 1) << "the bottom entry stays written";
    // A further pop must not take the depth to -1, or the next push would write before the array.
    cam.PopCameraMode();
    EXPECT_EQ(cam.GetStackDepth(), 0);
    cam.PushCameraMode(14);
    EXPECT_EQ(cam.GetStackEntry(0), 14) << "the next push writes entry 0";
    EXPECT_EQ(cam.GetStackDepth(), 1);
}

TEST_F(Camera, ANinthPushIsIgnoredAndTheStackStaysInBounds) {
    // Seven pushes, 12 to 18, on top of the starting 1 fill all eight entries.
    for (int m = 12; m < 12 + 7; ++m)
        cam.PushCameraMode(m);
    ASSERT_EQ(cam.GetStackDepth(), 8);
    // The refused push must leave the mode alone as well as the stack; a current mode of 25 with
    // 18 on top would make the next pop wrong.
    cam.PushCameraMode(25);
    EXPECT_EQ(cam.GetStackDepth(), 8);
    EXPECT_EQ(cam.GetCameraMode(), 18);
    EXPECT_EQ(cam.GetStackEntry(7), 18);
}

TEST_F(Camera, SpecialModeWithTheSameVariantPushesOnce) {
    // The repeat test compares mode and variant together. The first call takes the depth from 1 to
    // 2, the identical second call adds nothing, and the changed variant below makes it 3.
    cam.SetSpecialCameraMode(18, 1);
    cam.SetSpecialCameraMode(18, 1);
    EXPECT_EQ(cam.GetStackDepth(), 2);
    cam.SetSpecialCameraMode(18, 0);
    EXPECT_EQ(cam.GetStackDepth(), 3) << "another variant pushes again";
}

TEST_F(Camera, ResetStackReturnsToThePlayCameraFromAnyDepth) {
    cam.PushCameraMode(12);
    cam.PushCameraMode(14);
    // The argument does not become the mode: with 7 the result is still mode 1 at depth 1, with
    // the old entries cleared.
    cam.ResetCameraModeStack(7);
    EXPECT_EQ(cam.GetCameraMode(), 1);
    EXPECT_EQ(cam.GetStackDepth(), 1);
    EXPECT_EQ(cam.GetStackEntry(1), 0);
}

TEST_F(Camera, PoppingOntoASetPieceOrThrowInShotRestartsIt) {
    // In each round the shot is covered by mode 17 and uncovered again, which must start it over
    // instead of resuming it.
    for (int shot : {4, 5}) {
        cam.ResetCameraModeStack(1);
        cam.PushCameraMode(shot);
        // Some frames run first, so that the shot is already under way when it is covered.
        for (int i = 0; i < 5; ++i)
            cam.UpdateCamera();
        cam.PushCameraMode(17);
        cam.PopCameraMode();
        EXPECT_EQ(cam.GetCameraMode(), shot);
        EXPECT_EQ(cam.GetFrameCounter(), 0) << shot;
    }
}

// ---- mode changes ----

TEST_F(Camera, SetCameraModeSetsTheFieldOfViewAndTheCurrentModeChangesNothing) {
    cam.SetCameraMode(14);
    EXPECT_EQ(host.gl.GetFov(), CZQCamera::kFovNarrow);
    EXPECT_EQ(cam.GetPreviousMode(), 1);
    // 123 is an arbitrary marker: if the repeated call set the field of view again, it would be
    // overwritten.
    host.gl.SetFov(123);
    cam.SetCameraMode(14);
    EXPECT_EQ(host.gl.GetFov(), 123) << "same mode: field of view untouched";
    // A repeat that recorded itself would leave 14 here instead of 1.
    EXPECT_EQ(cam.GetPreviousMode(), 1);
    cam.SetCameraMode(12);
    EXPECT_EQ(host.gl.GetFov(), CZQCamera::kFovNormal);
    EXPECT_EQ(cam.GetPreviousMode(), 14);
}

TEST_F(Camera, KickOffZoomKeepsItsFrameCounterAcrossAReplay) {
    // Twelve frames stay well short of the forty after which the zoom pops by itself.
    cam.PushCameraMode(3);
    for (int i = 0; i < 12; ++i)
        cam.UpdateCamera();
    ASSERT_EQ(cam.GetFrameCounter(), 12);
    // Mode 11 is the replay. The counter must survive both the way in and the way back, or the
    // zoom would begin again after it.
    cam.SetCameraMode(11);
    EXPECT_EQ(cam.GetFrameCounter(), 12);
    cam.SetCameraMode(3);
    EXPECT_EQ(cam.GetFrameCounter(), 12);
    // Leaving for a mode other than the replay does clear the counter.
    cam.SetCameraMode(12);
    EXPECT_EQ(cam.GetFrameCounter(), 0);
}

// Leaving mode 1 stores the live variables in the style's set and loads set 3; returning does the
// reverse. For style 4 the live 7 goes to set 1 and 11 is loaded; the 9 written meanwhile goes to
// set 3 and the 7 comes back.
TEST_F(Camera, LightingVariablesBelongToTheStylesSetInModeOneAndToSetThreeElsewhere) {
    struct Case {
        int style, set;
    } cases[] = {{4, 1}, {5, 2}, {0, 0}, {9, 0}, {10, 0}};
    for (const Case& c : cases) {
        // Each row must begin in mode 1, because the swap under test happens on leaving it.
        cam.ResetCameraModeStack(1);
        cam.SetCameraPlayMode(c.style);
        // Written after the style is chosen, so that nothing the style change does to the
        // variables can disturb the starting values.
        gSettingsSets[3][2] = 11;
        VarsManager::m_Vars[2].value = 7;
        cam.SetCameraMode(14);
        EXPECT_EQ(gSettingsSets[c.set][2], 7) << "stored under style " << c.style;
        EXPECT_EQ(VarsManager::m_Vars[2].value, 11) << "set 3 loaded, style " << c.style;
        // A third value tells a real write-back to set 3 from the 11 that was there before.
        VarsManager::m_Vars[2].value = 9;
        cam.SetCameraMode(1);
        EXPECT_EQ(gSettingsSets[3][2], 9);
        EXPECT_EQ(VarsManager::m_Vars[2].value, 7) << "style " << c.style;
    }
}

TEST_F(Camera, CardModeKeepsTheFocusItFound) {
    Ball(1000, 0, 500);
    cam.UpdateCamera();
    // Taken before the ball moves, so the comparison below is with the old focus of 1000, 500 and
    // not with the ball's new place.
    const M3DXVector3 focus = cam.GetFocus();
    Ball(3000, 0, 0); // the focus update inside the call would move the focus here
    cam.SetCardMode();
    EXPECT_EQ(cam.GetCameraMode(), 30);
    EXPECT_EQ(cam.GetFocus().x, focus.x);
    EXPECT_EQ(cam.GetFocus().z, focus.z);
    EXPECT_TRUE(cam.IsCardShot());
}

// ---- play styles ----

TEST_F(Camera, PlayStylesGiveTheirOrbitsPlusTheTunables) {
    // With the tunables at their defaults. Styles -3 and 44 are out of range and give the same
    // orbit as style 0, and style 8's -16384 belongs to side 0 with an attack direction of 1.
    struct Case {
        int style, distance, elevation, azimuth;
    } cases[] = {{0, 4200, 5461, 0}, {1, 3200, 5205, 0}, {2, 5100, 5405, 0}, {3, 3600, 3961, 0},
                 {4, 4000, 3961, 0}, {5, 5000, 3961, 0}, {6, 6000, 3961, 0}, {7, 3270, 4907, 0},
                 {8, 3200, 3200, -16384}, {10, 4200, 5461, 0}, {-3, 4200, 5461, 0}, {44, 4200, 5461, 0}};
    for (const Case& c : cases) {
        cam.SetCameraPlayMode(c.style);
        int d, e, a;
        cam.GetPlayCameraParameters(d, e, a);
        EXPECT_EQ(d, c.distance) << c.style;
        EXPECT_EQ(e, c.elevation) << c.style;
        EXPECT_EQ(a, c.azimuth) << c.style;
    }
    // Style 8 looks along the user's side's attack: the other side, or a side out of range (side 0).
    match.attack[0] = 0;
    cam.SetCameraPlayMode(8);
    // Sides 5 and -1 are answered as side 0, whose direction is now 0, so the azimuth turns from
    // -16384 to 16384, half a turn away.
    for (int side : {0, 5, -1}) {
        host.side = side;
        int d, e, a;
        cam.GetPlayCameraParameters(d, e, a);
        EXPECT_EQ(a, 16384) << side;
    }
    // The three tunables are added to the style's own orbit. For style 3 that is 3600 + 100 =
    // 3700, 3961 - 20 = 3941 and 0 + 5 = 5.
    VarsManager::m_Vars[VAR_CAM_CAMERA_VIEWDISTANCE].value = 100;
    VarsManager::m_Vars[VAR_CAM_CAMERA_VIEWANGLEY].value = -20;
    VarsManager::m_Vars[VAR_CAM_CAMERA_VIEWANGLEXZ].value = 5;
    cam.SetCameraPlayMode(3);
    int d, e, a;
    cam.GetPlayCameraParameters(d, e, a);
    EXPECT_EQ(d, 3700);
    EXPECT_EQ(e, 3941);
    EXPECT_EQ(a, 5);
}

TEST_F(Camera, PlayStyleIsKeptWhileAReplayRuns) {
    cam.SetCameraPlayMode(6);
    // With the replay flag up the request for style 2 is dropped, and style 6 stays.
    match.replay = true;
    cam.SetCameraPlayMode(2);
    EXPECT_EQ(cam.GetCameraPlayMode(), 6);
}

// ---- play view ----

TEST_F(Camera, FocusClampsPerStyle) {
    // Positions of 8600 and 5000 lie beyond the focus limits but still inside the playing area, so
    // the focus is clamped and not left where it was. The last row lies within the limits and
    // passes unchanged.
    struct Case {
        int style, x, z, fx, fz;
    } cases[] = {{1, 8600, 5000, 8400, 4500}, {2, -8600, -5000, -8000, -3000}, {8, 8600, 5000, 8000, 4800},
                 {0, 8600, -5000, 8000, -3200}, {10, 100, 200, 100, 200}};
    VarsManager::m_Vars[VAR_CAM_SMOOTH].value = 0;
    for (const Case& c : cases) {
        cam.SetCameraPlayMode(c.style);
        Ball(c.x, 0, c.z);
        cam.UpdateCamera();
        EXPECT_EQ(cam.GetFocus().x, c.fx) << c.style;
        EXPECT_EQ(cam.GetFocus().z, c.fz) << c.style;
    }
}

TEST_F(Camera, ABallOutsideThePlayingAreaLeavesTheFocus) {
    Ball(1000, 0, 1000);
    cam.UpdateCamera();
    // Being outside on one axis is enough: x 8700 is refused outright, where a clamp would have
    // moved the focus to 8000.
    Ball(8700, 0, 0);
    cam.UpdateCamera();
    EXPECT_EQ(cam.GetFocus().x, 1000);
    // The same on z. The focus keeps the 1000 of the first frame, although the ball is now on the
    // other half.
    Ball(0, 0, -5600);
    cam.UpdateCamera();
    EXPECT_EQ(cam.GetFocus().z, 1000);
}

TEST_F(Camera, SmoothCursorStepsASixthOfTheWay) {
    // The cursor starts at 0 and the focus is 60 away, so one frame moves it 60 / 6 = 10.
    Ball(60, 0, 0);
    cam.UpdateCamera();
    EXPECT_EQ(cam.GetFocusCursor().x, 10);
    VarsManager::m_Vars[VAR_CAM_SMOOTH].value = 0;
    cam.UpdateCamera();
    EXPECT_EQ(cam.GetFocusCursor().x, 60) << "without SMOOTH the cursor is the focus";
    // Without the dribble fix: a distance below 10 snaps.
    VarsManager::m_Vars[VAR_CAM_SMOOTH].value = 1;
    VarsManager::m_Vars[VAR_SPEEDS_DRIBBLE_FIX].value = 0;
    // The cursor stands at 60, so 9 units remain. That is under 10 and it jumps to 69, where a
    // step of a sixth would have left it near 61.
    Ball(69, 0, 0);
    cam.UpdateCamera();
    EXPECT_EQ(cam.GetFocusCursor().x, 69);
}

TEST_F(Camera, SidewaysShiftLeadsThePossessionAndDecaysWithoutAnOwner) {
    // Smoothing is off so that the look-at follows focus plus shift without lag.
    VarsManager::m_Vars[VAR_CAM_SMOOTH].value = 0;
    Ball(0, 0, 0);
    CameraFigure owner;
    owner.team = 0; // attacks +x
    match.Put(CAMFIG_BALL_OWNER, owner);
    // The shift grows by 20 a frame and reaches its limit of 400 on the twentieth.
    for (int i = 1; i <= 20; ++i) {
        cam.UpdateCamera();
        EXPECT_EQ(cam.GetSidewaysShift(), i * 20);
    }
    cam.UpdateCamera();
    EXPECT_EQ(cam.GetSidewaysShift(), 400);
    // The ball is at 0, so the look-at's x is the shift alone.
    EXPECT_EQ(cam.m_lookAt.x, 400);
    // With neither owner nor last toucher the shift goes from 400 to 0 in a single frame, not in
    // steps of 20.
    match.present[CAMFIG_BALL_OWNER] = false;
    cam.UpdateCamera();
    EXPECT_EQ(cam.GetSidewaysShift(), 0);
    owner.team = 1;
    // The last toucher stands in when nobody owns the ball. Team 1 attacks the other way, so the
    // shift runs to -400; 25 frames are more than the 20 it needs.
    match.Put(CAMFIG_LAST_TOUCHER, owner);
    for (int i = 0; i < 25; ++i)
        cam.UpdateCamera();
    EXPECT_EQ(cam.GetSidewaysShift(), -400);
}

TEST_F(Camera, TouchLineStyleAndFarSideLift) {
    VarsManager::m_Vars[VAR_CAM_SMOOTH].value = 0;
    cam.SetCameraPlayMode(9);
    Ball(2000, 0, 1500);
    cam.UpdateCamera();
    // The eye rises as the ball comes nearer the middle: 1800 + 3000 / 15 = 2000 for a ball at z
    // 1500.
    EXPECT_EQ(cam.m_eye.y, 1800 + (4500 - 1500) / 15);
    EXPECT_EQ(cam.m_eye.x, cam.m_lookAt.x / 4);
    // The same 3000 units bring the eye inward by 2000, from 7500 to 5500.
    EXPECT_EQ(cam.m_eye.z, 7500 - 3000 * 6000 / 9000);

    // Style 6 at the far touch line: eye z 4000 + 5570; lifted above 9500, or 8500 in stadium 9.
    cam.SetCameraPlayMode(6);
    Ball(0, 0, 5000);
    cam.UpdateCamera();
    // The same integer sine and cosine as the camera, with 4096 standing for one, so these results
    // can be compared exactly.
    const int h = 6000 * FX_CosIdx(3961) / 4096;
    // Stops the test on failure, because the lifts expected below are worked out from this z.
    ASSERT_EQ(cam.m_eye.z, 4000 + h);
    EXPECT_EQ(cam.m_eye.y, 6000 * FX_SinIdx(3961) / 4096 + (cam.m_eye.z - 9500) / 2);
    // Half of what lies beyond the limit is added to the height: with z at 9570 that is 35, and in
    // stadium 9, with the lower limit, 535.
    match.stadium = 9;
    cam.UpdateCamera();
    EXPECT_EQ(cam.m_eye.y, 6000 * FX_SinIdx(3961) / 4096 + (cam.m_eye.z - 8500) / 2);
}

TEST_F(Camera, KickOffZoomStartsCloserAndPopsAfterFortyFrames) {
    struct Case {
        int style, base, closer;
    } cases[] = {{0, 4200, 2600}, {2, 5100, 3200}, {6, 6000, 3200}, {4, 4000, 2600}};
    for (const Case& c : cases) {
        cam.ResetCameraModeStack(1);
        cam.SetCameraPlayMode(c.style);
        cam.PushCameraMode(3);
        cam.UpdateCamera();
        // The first frame already shows the shortened orbit, for example 4200 - 2600 = 1600 for
        // style 0.
        EXPECT_EQ(cam.m_orbitDistance, c.base - c.closer) << c.style;
        // One frame above and 38 here make 39, the last one still in the zoom; the update after
        // the loop is the fortieth and pops it.
        for (int i = 1; i < 39; ++i)
            cam.UpdateCamera();
        EXPECT_EQ(cam.GetCameraMode(), 3) << c.style;
        cam.UpdateCamera();
        EXPECT_EQ(cam.GetCameraMode(), 1) << c.style << ": popped after 40 frames";
        EXPECT_EQ(cam.GetSidewaysShift(), 0);
    }
}

TEST_F(Camera, ThrowInCloseUpPopsAfterThirtyFourFramesScaledByTheSpeed) {
    // Only the address matters: the fake match describes whatever non-null player it is given with
    // its one featured figure.
    CPlayer thrower;
    struct Case {
        int ratio, frames;
    } cases[] = {{1, 34}, {4, 9}, {2, 17}};
    // The length is 34 divided by the speed ratio and rounded up: ratio 4 gives 8.5, so 9 frames.
    // Each round checks the frame before the end and the end itself.
    for (const Case& c : cases) {
        match.ratio = c.ratio;
        cam.ResetCameraModeStack(1);
        cam.SetFeaturedPlayer(&thrower);
        cam.PushCameraMode(31);
        for (int i = 1; i < c.frames; ++i)
            cam.UpdateCamera();
        EXPECT_EQ(cam.GetCameraMode(), 31) << c.ratio;
        cam.UpdateCamera();
        EXPECT_EQ(cam.GetCameraMode(), 1) << c.ratio;
    }
}

// The thrower stands 1.3 m beyond his touchline; the throw-in shots look up at him from low behind,
// and their eye keeps in front of the advertising boards (4 m beyond the line, 1 m high) on the same
// line of sight. A thrower nearer the middle, or one aiming along the line, keeps the whole orbit.
TEST_F(Camera, TheThrowInShotsFilmTheThrowerFromThisSideOfTheBoards) {
    VarsManager::m_Vars[VAR_CAM_SMOOTH].value = 0;
    CPlayer thrower;
    struct Case {
        int x, z, facing;
        bool pulledIn;
    } cases[] = {{2000, 5584, 0, true},      {-6000, -5584, 32768, true}, {8352, 5584, 0x3060, false},
                 {-8352, -5584, 0xB060, false}, {1000, -2000, 32768, false}};
    // The touchline is at z 5376 and the boards 640 beyond it. That is 160 units to the metre, so
    // the thrower at 5584 stands 208 units, or 1.3 m, outside the line.
    constexpr int kBoardsZ = 5376 + 640;
    int label = 0;
    for (const Case& c : cases) {
        // Mode 24 finds the thrower as a match figure and mode 31 as the featured player, so the
        // same figure is supplied both ways.
        for (int mode : {24, 31}) {
            ++label;
            // Assigned in place, so the camera's pointer to the match stays good while the
            // previous row's figures vanish.
            match = FakeCameraMatch();
            CameraFigure f;
            f.pos = M3DXVector3(c.x, 0, c.z);
            f.facing = c.facing;
            match.Put(CAMFIG_THROWIN_FIGURE, f);
            match.featured = f;
            cam.ResetCameraModeStack(1);
            cam.UpdateCamera();
            if (mode == 31) {
                cam.SetFeaturedPlayer(&thrower);
                cam.PushCameraMode(31);
            } else {
                cam.SetSpecialCameraMode(24, 0);
            }
            cam.UpdateCamera();
            ASSERT_EQ(cam.GetCameraMode(), mode) << label;
            const M3DXVector3 look(c.x, 220, c.z);
            ExpectNear(cam.m_lookAt, look, "look", label);
            // 13653 units is 75 degrees. In the first row the whole orbit has z about 5584 + 523 =
            // 6107, beyond the boards at 6016; in the third the azimuth is about 143 degrees and z
            // only about 5910, so the orbit is kept.
            const M3DXVector3 orbit = Expected(look, 2, 550, -1820, c.facing + 13653);
            if (!c.pulledIn) {
                ExpectNear(cam.m_eye, orbit, "eye", label);
                continue;
            }
            // Checks the row itself: if the full orbit did not reach past the boards, the checks
            // below would prove nothing about pulling the eye in.
            ASSERT_GT(std::abs(orbit.z), kBoardsZ) << label << ": the whole orbit stands behind the boards";
            EXPECT_LT(std::abs(cam.m_eye.z), kBoardsZ) << label;
            EXPECT_GT(std::abs(cam.m_eye.z), std::abs(c.z)) << label << ": still behind the thrower";
            // On the line from the look-at to the orbit's eye: the offsets are parallel.
            const double ox = orbit.x - look.x, oy = orbit.y - look.y, oz = orbit.z - look.z;
            const double ex = cam.m_eye.x - look.x, ey = cam.m_eye.y - look.y, ez = cam.m_eye.z - look.z;
            // The share of the orbit that is kept, read from z because the boards limit that axis.
            // In the first row it cannot exceed (6016 - 5584) / 523, about 0.83.
            const double k = ez / oz;
            // The lower bound keeps the eye from being drawn right up to the thrower; the upper
            // one shows that it was moved at all.
            EXPECT_GT(k, 0.5) << label;
            EXPECT_LT(k, 1.0) << label;
            EXPECT_NEAR(ex, ox * k, 3) << label;
            EXPECT_NEAR(ey, oy * k, 3) << label;
            EXPECT_LT(cam.m_eye.y, 220) << label << ": looking up at him";
        }
    }
}

TEST_F(Camera, TakerShotsPopWhenTheBallMoves) {
    CameraFigure taker;
    taker.pos = M3DXVector3(8000, 0, 5000);
    // All three takers are supplied, so whichever one the mode asks for is there. The shot holds
    // while the ball lies still and pops in the same update that first sees it moving.
    for (int mode : {18, 19, 20}) {
        match.Put(CAMFIG_CORNER_TAKER, taker);
        match.Put(CAMFIG_FREEKICK_TAKER, taker);
        match.Put(CAMFIG_GOALKICK_TAKER, taker);
        match.ball.moving = false;
        cam.ResetCameraModeStack(1);
        cam.SetSpecialCameraMode(mode, 0);
        cam.UpdateCamera();
        EXPECT_EQ(cam.GetCameraMode(), mode);
        match.ball.moving = true;
        cam.UpdateCamera();
        EXPECT_EQ(cam.GetCameraMode(), 1) << mode;
    }
    // The set piece forgets its taker as play resumes: the shot still ends, on the frame it had.
    for (int mode : {18, 19, 20}) {
        // The loop above leaves the ball moving, which would end the shot at once.
        match.ball.moving = false;
        cam.ResetCameraModeStack(1);
        cam.SetSpecialCameraMode(mode, 0);
        cam.UpdateCamera();
        const M3DXVector3 look = cam.GetLookAtPos();
        for (int which : {CAMFIG_CORNER_TAKER, CAMFIG_FREEKICK_TAKER, CAMFIG_GOALKICK_TAKER})
            match.present[which] = false;
        cam.UpdateCamera();
        EXPECT_EQ(cam.GetCameraMode(), mode) << "the ball not yet played";
        EXPECT_EQ(cam.GetLookAtPos().x, look.x) << mode;
        // The ball alone ends the shot here, as there is no longer a taker to look up.
        match.ball.moving = true;
        cam.UpdateCamera();
        EXPECT_EQ(cam.GetCameraMode(), 1) << mode;
    }
}

// ---- cut-away framings ----

TEST_F(Camera, CutAwayShotsFrameTheirFigure) {
    VarsManager::m_Vars[VAR_CAM_SMOOTH].value = 0;
    CPlayer featuredPlayer;
    CameraFigure f;
    f.pos = M3DXVector3(1000, 0, -2000);
    f.facing = 4096;
    const M3DXVector3 p = f.pos;
    Ball(300, 40, 200);
    // A figure or fact of -1 means the shot needs none. Angles are sums on the facing of 4096:
    // mode 24 has 4096 + 16383 - 2730 = 17749, about 97 degrees. The remainder keeps its sign, so
    // (4096 - 20024) % 65535 is -15928, which sine and cosine take as it is.
    struct Case {
        int mode, variant, figure, fact, factValue;
        M3DXVector3 look;
        int orbit, d, e, a;
    } cases[] = {
        {7, 1, CAMFIG_CARD_PLAYER, -1, 0, p, 1, 1600, 2589, 8192 + 16384},
        {12, 0, -1, -1, 0, M3DXVector3(300, 250, 200), 1, 600, 589, 0},
        {14, 0, -1, -1, 0, M3DXVector3(300, 225, 200), 1, 750, 2589, 0},
        {13, 0, -1, -1, 0, M3DXVector3(300, 0, 200), 1, 5000, 2589, 8192},
        {21, 0, CAMFIG_ASSISTANT_REFEREE, -1, 0, M3DXVector3(1000, 180, -2050), 1, 700, 5461, 50973},
        {22, 0, CAMFIG_OFFSIDE_PLAYER, -1, 0, M3DXVector3(1000, 250, -2000), 1, 350, 7281, 60075},
        {24, 0, CAMFIG_THROWIN_FIGURE, -1, 0, M3DXVector3(1000, 220, -2000), 2, 550, -1820, 4096 + 16383 - 2730},
        {25, 0, -1, -1, 0, M3DXVector3(8, 76, 0), 2, 1164, 6563, 17796},
        {26, 0, CAMFIG_CORNER_FIGURE, -1, 0, M3DXVector3(1000, 150, -2000), 2, 800, 4186, 2730 + 32767},
        {27, 0, CAMFIG_FREEKICK_FIGURE, CAMFACT_FREEKICK_VIEW_TYPE, 1, M3DXVector3(1000, 150, -2000), 2, 800, 3640,
         (4096 - 20024) % 65535},
        {27, 1, CAMFIG_FREEKICK_FIGURE, CAMFACT_FREEKICK_VIEW_TYPE, 2, M3DXVector3(952, 156, -2000), 2, 614, 4615,
         4096 + 11307},
        {34, 0, CAMFIG_MAIN_REFEREE, -1, 0, M3DXVector3(1000, 200, -2000), 2, 400, 4551, (4096 - 25485) % 65535},
    };
    int label = 0;
    for (const Case& c : cases) {
        ++label;
        // A clean match per row, so a shot cannot succeed on a figure left by an earlier row. It
        // also clears the ball, which is then placed again.
        match = FakeCameraMatch();
        Ball(300, 40, 200);
        if (c.figure >= 0)
            match.Put(c.figure, f);
        if (c.fact >= 0)
            match.facts[c.fact] = c.factValue;
        cam.ResetCameraModeStack(1);
        cam.UpdateCamera();
        cam.SetSpecialCameraMode(c.mode, c.variant);
        cam.UpdateCamera();
        ASSERT_EQ(cam.GetCameraMode(), c.mode) << label;
        ExpectNear(cam.m_lookAt, c.look, "look", label);
        // The eye orbits the raised look-at, not the figure's own position.
        ExpectNear(cam.m_eye, Expected(c.look, c.orbit, c.d, c.e, c.a), "eye", label);
    }
    // The offside player on the left half is seen from the other side.
    match = FakeCameraMatch();
    CameraFigure left = f;
    left.pos.x = -1000;
    match.Put(CAMFIG_OFFSIDE_PLAYER, left);
    cam.ResetCameraModeStack(1);
    cam.SetSpecialCameraMode(22, 0);
    cam.UpdateCamera();
    // 70997 % 65536 is 5461, or 30 degrees, the mirror image of the 60075 (330 degrees) used at x
    // 1000. In both cases the eye stands toward the middle of the pitch.
    ExpectNear(cam.m_eye, Expected(M3DXVector3(-1000, 250, -2000), 1, 350, 7281, 70997 % 65536), "eye", 100);

    // The referee's word with a coach: variant 1 frames the referee, the look-at lowered after the eye.
    match = FakeCameraMatch();
    match.Put(CAMFIG_MAIN_REFEREE, f);
    cam.ResetCameraModeStack(1);
    cam.SetFoulCoachMode(true);
    cam.UpdateCamera();
    // The eye is placed around the referee's position at height 0 and only then is the look-at
    // lowered by 50, so the two expectations use different centres.
    ExpectNear(cam.m_lookAt, M3DXVector3(1000, -50, -2000), "look", 101);
    ExpectNear(cam.m_eye, Expected(p, 1, 400, 3589, 49152), "eye", 101);

    // Injury: from the referee toward the incident player.
    match = FakeCameraMatch();
    CameraFigure ref = f, hurt = f;
    hurt.pos = M3DXVector3(1500, 0, -1500);
    match.Put(CAMFIG_MAIN_REFEREE, ref);
    match.Put(CAMFIG_INCIDENT_PLAYER, hurt);
    // The incident place is in ball units, sixteen to a display unit, unlike the figures beside
    // it.
    match.incident = M3DXVector3(1500 * 16, 0, -1500 * 16);
    cam.ResetCameraModeStack(1);
    cam.SetInjuryMode();
    cam.UpdateCamera();
    ExpectNear(cam.m_lookAt, M3DXVector3(1500, 220, -1500), "look", 102);
    // The azimuth is the direction from referee to player: 1500 - 1000 = 500 on x and -1500 + 2000
    // = 500 on z.
    ExpectNear(cam.m_eye,
               Expected(M3DXVector3(1500, 220, -1500), 2, 1000, 4551, CVectorHelper::DegreeFromCoordinate(500 * 16, 500 * 16)),
               "eye", 102);

    // The goalkeeper's close-up: the look-at 30 above the ball.
    match = FakeCameraMatch();
    // Only the height comes from the ball, 100 + 30 = 130; x and z come from the featured player.
    Ball(0, 100, 0);
    match.featured = f;
    cam.ResetCameraModeStack(1);
    cam.SetFeaturedPlayer(&featuredPlayer);
    cam.PushCameraMode(32);
    cam.UpdateCamera();
    ExpectNear(cam.m_lookAt, M3DXVector3(1000, 130, -2000), "look", 103);
    ExpectNear(cam.m_eye, Expected(M3DXVector3(1000, 130, -2000), 2, 700, 1820, 4096 + 51882), "eye", 103);
}

TEST_F(Camera, ShotsWithoutTheirFigureKeepEyeAndLookAt) {
    Ball(500, 0, 500);
    // No figure is present in this match, so these modes have nobody to frame.
    for (int mode : {7, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28, 29, 30, 31, 32, 33, 34, 16}) {
        cam.ResetCameraModeStack(1);
        cam.UpdateCamera();
        // Copies of the play view's last frame, which the shot must leave exactly as it was,
        // without any tolerance.
        const M3DXVector3 eye = cam.m_eye, look = cam.m_lookAt;
        // With a null featured player the fake match refuses the description, so shots that use
        // him have nobody either.
        cam.SetFeaturedPlayer(nullptr);
        cam.PushCameraMode(mode);
        cam.UpdateCamera();
        EXPECT_EQ(cam.m_eye.x, eye.x) << mode;
        EXPECT_EQ(cam.m_eye.y, eye.y) << mode;
        EXPECT_EQ(cam.m_eye.z, eye.z) << mode;
        EXPECT_EQ(cam.m_lookAt.x, look.x) << mode;
        EXPECT_EQ(cam.m_lookAt.y, look.y) << mode;
        EXPECT_EQ(cam.m_lookAt.z, look.z) << mode;
    }
}

TEST_F(Camera, RepositionFramings) {
    VarsManager::m_Vars[VAR_CAM_SMOOTH].value = 0;
    // Rows differ in what turns the camera: types 37 and 41 add 16384 to the facing (3000 gives
    // 19384, 1000 gives 17384), while type 19 takes its distance and azimuth from the team.
    // Negative azimuths are kept as they are.
    struct Case {
        int type, facing, personType, team, variant;
        M3DXVector3 look;
        int d, e, a, fov;
    } cases[] = {
        {1, 0, 0, 0, 0, M3DXVector3(984, 210, -1968), 294, 2731, 0, 0},
        {5, 0, 0, 0, 0, M3DXVector3(984, 252, -1984), 266, 496, 38774, -64},
        {10, 0, 0, 0, 0, M3DXVector3(1000, 40, -2000), 300, 2730, 40958, -160},
        {12, 0, 0, 0, 0, M3DXVector3(1136, 216, -1944), 500, -960, -28580, -272},
        {19, 0, 0, 1, 0, M3DXVector3(1000, 220, -2000), 336, 206, -32403, 0},
        {19, 0, 0, 0, 0, M3DXVector3(1000, 220, -2000), 236, 206, -26031, 0},
        {23, 0, 0, 0, 2, M3DXVector3(1000, 40, -2000), 400, 589, -8192, 0},
        {28, 0, 0, 0, 0, M3DXVector3(1000, -120, -1976), 336, 4380, -19296, 0},
        {31, 0, 0, 0, 0, M3DXVector3(1000, 40, -2000), 250, 1500, 33677, 0},
        {37, 3000, 0, 0, 0, M3DXVector3(1000, 220, -2000), 500, 1500, 19384, 0},
        {38, 1000, 0, 0, 0, M3DXVector3(1000, 228, -2000), 436, 3804, 8555 + 2000, -84},
        {41, 1000, 2, -1, 0, M3DXVector3(1000, 220, -2000), 500, 1500, 17384, 0},
        {60, 0, 0, 0, 0, M3DXVector3(1000, 40, -2000), 400, 589, 8192, 0},
    };
    for (const Case& c : cases) {
        match = FakeCameraMatch();
        CameraFigure f;
        f.pos = M3DXVector3(1000, 40, -2000);
        // Both headings get the same value. In the row for type 38 the facing of 1000 counts
        // twice, as 8555 + 2000.
        f.facing = f.bodyHeading = c.facing;
        f.personType = c.personType;
        f.team = c.team;
        match.Put(CAMFIG_REPOSITION_FIGURE, f);
        match.facts[CAMFACT_REPOSITION_TYPE] = c.type;
        cam.ResetCameraModeStack(1);
        cam.SetSpecialCameraMode(16, c.variant);
        cam.UpdateCamera();
        ExpectNear(cam.m_lookAt, c.look, "look", c.type);
        ExpectNear(cam.m_eye, Expected(c.look, 2, c.d, c.e, c.a), "eye", c.type);
        EXPECT_EQ(cam.GetFovDelta(), c.fov) << c.type;
    }
    // Type 0 frames nothing.
    match.facts[CAMFACT_REPOSITION_TYPE] = 0;
    // The figure is still present and the mode still 16, so the type alone decides that nothing
    // moves.
    const M3DXVector3 eye = cam.m_eye;
    cam.UpdateCamera();
    EXPECT_EQ(cam.m_eye.x, eye.x);
    EXPECT_EQ(cam.m_eye.z, eye.z);
}

TEST_F(Camera, TheTuningEditorAddsTheRepositionDeltaToTheFieldOfView) {
    CameraFigure f;
    match.Put(CAMFIG_REPOSITION_FIGURE, f);
    match.facts[CAMFACT_REPOSITION_TYPE] = 7;
    cam.SetSpecialCameraMode(16, 0);
    cam.UpdateCamera();
    EXPECT_EQ(host.gl.GetFov(), CZQCamera::kFovNormal) << "editor off: only mode changes set it";
    // With the editor on, the field of view is written on a plain update without a mode change:
    // the normal value plus this type's delta of -224.
    VarsManager::m_bVarSettingIsActivated = true;
    cam.UpdateCamera();
    EXPECT_EQ(host.gl.GetFov(), CZQCamera::kFovNormal - 224);
}

TEST_F(Camera, FixedCameraLookupNamesNoRecordForSixteenOrMinusOne) {
    // A record holds the eye's three coordinates and then the target's, so eye z is 3 and target x
    // is 4.
    const short record[6] = {1, 2, 3, 4, 5, 6};
    cam.SetFixedCamera(3, record);
    // Marker values: an id without a record must leave both outputs as the caller had them.
    M3DXVector3 eye(9, 9, 9), target(8, 8, 8);
    for (int id : {16, -1, 99}) {
        cam.GetCameraPosByCameraID(id, eye, target);
        EXPECT_EQ(eye.x, 9) << id;
        EXPECT_EQ(target.z, 8) << id;
    }
    cam.GetCameraPosByCameraID(3, eye, target);
    EXPECT_EQ(eye.z, 3);
    EXPECT_EQ(target.x, 4);
    EXPECT_EQ(cam.GetCameraPos(), 16) << "the play camera has no fixed camera";
    cam.SetHalfMatchMode(0);
    EXPECT_EQ(cam.GetCameraPos(), -1);
    // The outputs still hold record 3 from above, so an unchanged 3 shows that nothing was
    // written.
    cam.GetEntranceCameraPos(0, eye, target);
    EXPECT_EQ(eye.z, 3) << "-1 names no record";
}

TEST_F(Camera, SaveAndResumeRestoreTheShotsPoints) {
    Ball(700, 0, 300);
    cam.UpdateCamera();
    cam.SaveStatus();
    const M3DXVector3 eye = cam.m_eye, look = cam.m_lookAt;
    cam.ResetStatus();
    // Shows that the reset really wiped the eye, so the values checked next must come from the
    // saved status.
    EXPECT_EQ(cam.m_eye.x, 0);
    cam.ResumeStatus();
    EXPECT_EQ(cam.m_eye.x, eye.x);
    EXPECT_EQ(cam.m_lookAt.x, look.x);
    EXPECT_EQ(cam.GetFocus().x, 700);
}

TEST_F(Camera, FrameUpdateAllocatesNothing) {
    CameraFigure owner;
    owner.team = 0;
    match.Put(CAMFIG_BALL_OWNER, owner);
    for (int style = 0; style <= 10; ++style) {
        cam.SetCameraPlayMode(style);
        // Armed after the style change, so that only the fifty frames and their view matrices are
        // counted.
        AllocationCounter::Arm();
        for (int i = 0; i < 50; ++i) {
            // The ball moves every frame, so the focus has to be worked out anew each time.
            Ball(i * 40, 0, i * 10);
            cam.UpdateCamera();
            (void)cam.GetViewMatrix();
        }
        EXPECT_EQ(AllocationCounter::Disarm(), 0u) << style;
    }
}

TEST_F(Camera, FocusHoldKeepsThePlayFocusUntilAShotOutsideModeOneClearsIt) {
    VarsManager::m_Vars[VAR_CAM_SMOOTH].value = 0;
    CameraFigure owner;
    owner.pos = M3DXVector3(1000, 0, 0);
    owner.team = 0;
    match.Put(CAMFIG_BALL_OWNER, owner);
    Ball(1000, 0, 0);
    // The ball and its owner are at 1000, yet the focus stays at 0 and the owner brings no shift.
    cam.SetFocusHold(true);
    for (int i = 0; i < 3; ++i)
        cam.UpdateCamera();
    EXPECT_EQ(cam.GetFocus().x, 0);
    EXPECT_EQ(cam.m_lookAt.x, 0) << "no sideways shift under the hold";
    // One frame in mode 12 ends the hold without a call to SetFocusHold(false), so the first play
    // frame after the pop takes the ball's 1000.
    cam.PushCameraMode(12);
    cam.UpdateCamera();
    cam.PopCameraMode();
    cam.UpdateCamera();
    EXPECT_EQ(cam.GetFocus().x, 1000);
}
