// The match camera's scripted shots: the walk-out's shots and steps, half time and full time, the goal
// celebration, the set piece and the throw-in, the stadium's fixed-camera layout, and the receiver sort.
#include "present/ZQCamera.h"

#include "core/MemoryStream.h"
#include "engine/camera/GL3DCamera.h"
#include "match/Player.h"
#include "tests/camera/FakeCameraMatch.h"
#include "tests/support/AllocationCounter.h"
#include "tuning/VarsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Each camera test sets a shot on one CZQCamera, runs UpdateCamera a counted number of times and
// compares eye, look-at, focus or field of view with exact or nearly exact numbers. The camera
// reads the match through a fake whose ball, figures, state and stadium the tests change between
// frames, and it writes its field of view to the GL camera held by the host. Order matters: the
// match is filled in before the shot is set, and snapshots are taken after it, because setting a
// shot can already move the view. The last three tests need no camera and exercise the receiver
// sort on its own.
struct ShotHost final : ICameraHost {
    mutable GL3DCamera gl;
    int GetUserSide() const override { return 0; }
    GL3DCamera* GetGLCamera() const override { return &gl; }
};

// Fixed camera c of the test layout: eye (1000 + 100c, 900, 3000), target (10c, 100, -200).
class ScriptedShots : public ::testing::Test {
protected:
    // The tuning variables are static and outlive a test, so they are reset here before the camera
    // is used. The camera is then given its host, its match and a known layout.
    void SetUp() override {
        static VarsManager s_vars;
        VarsManager::resetAllVars();
        VarsManager::m_bVarSettingIsActivated = false;
        cam.SetHost(&host);
        cam.SetMatch(&match);
        for (int c = 0; c < CZQCamera::kFixedCameras; ++c) {
            // The six values are eye x, y, z and then target x, y, z. Camera 3, for example, gets
            // eye (1300, 900, 3000) and target (30, 100, -200).
            const short r[6] = {static_cast<short>(1000 + 100 * c), 900, 3000, static_cast<short>(10 * c), 100, -200};
            cam.SetFixedCamera(c, r);
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            cam.UpdateCamera();
    }
    M3DXVector3 CameraEye(int id) {
        M3DXVector3 eye{0, 0, 0}, target{0, 0, 0};
        cam.GetCameraPosByCameraID(id, eye, target);
        return eye;
    }
    // Sets a half-time or full-time shot until its random variant is the one wanted.
    void HalfEndWithVariant(bool fullTime, bool wantFirst) {
        // The variant is drawn when the shot is set, so each try clears the mode stack and sets
        // the shot afresh. With wantFirst false, any variant other than 0 is accepted, and callers
        // must still ask which one they got. FAIL leaves only this helper, not the calling test.
        for (int tries = 0; tries < 500; ++tries) {
            cam.ResetCameraModeStack(1);
            fullTime ? cam.SetEndMatchMode(0) : cam.SetHalfMatchMode(0);
            if ((cam.GetShotVariant() == 0) == wantFirst)
                return;
        }
        FAIL() << "no wanted variant in 500 draws";
    }

    // The host and the match are declared before the camera, which is given pointers to both, so
    // they are destroyed after it.
    ShotHost host;
    FakeCameraMatch match;
    CZQCamera cam;
};

void ExpectAt(const M3DXVector3& got, int x, int y, int z, const char* what) {
    EXPECT_EQ(got.x, x) << what;
    EXPECT_EQ(got.y, y) << what;
    EXPECT_EQ(got.z, z) << what;
}

// Height is left out, so a shot that circles and also rises would still count as keeping its
// distance.
int GroundDistance(const M3DXVector3& a, const M3DXVector3& b) {
    return static_cast<int>(std::lround(std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.z - b.z))));
}

TEST_F(ScriptedShots, WalkOutOpeningShotTurnsByStadiumUntilSixThousand) {
    struct Case {
        int stadium, perFrame;
    };
    // Counted from zero, 6000 is reached after 500 frames at 12 a frame and after 300 at 20. The
    // 601 frames run below therefore pass the limit at either speed and show that the step stays
    // there.
    for (const Case c : {Case{8, 12}, Case{2, 20}, Case{12, 20}}) {
        match.stadium = c.stadium;
        cam.ResetStatus();
        cam.ResetCameraModeStack(1);
        cam.SetEntranceMode(0);
        EXPECT_EQ(cam.GetCameraMode(), 2);
        const int start = cam.GetShotStep();
        Frames(1);
        EXPECT_EQ(cam.GetShotStep() - start, c.perFrame) << c.stadium;
        Frames(600);
        EXPECT_EQ(cam.GetShotStep(), 6000) << c.stadium << ": stops at 6000";
    }
    // Stadiums 0 and 1 rise instead of turning.
    match.stadium = 0;
    // The loop left the shot step at 6000. Reading 0 after ten more frames shows both that the new
    // shot starts over and that the rising shot, at 6 units a frame, does not advance it.
    cam.SetEntranceMode(0);
    const int y = cam.m_eye.y;
    Frames(10);
    EXPECT_EQ(cam.m_eye.y - y, 60);
    EXPECT_EQ(cam.GetShotStep(), 0);
}

TEST_F(ScriptedShots, WalkOutStepsDriftTheirFixedCameraFrameByFrame) {
    struct Case {
        int step, dx, dy, dz, focusDx;
    };
    // Each row holds a step and its movement per frame. Steps 28 and 30 move eye and focus
    // together, so the view slides without turning. The other moving steps shift only the eye, and
    // the view swings slowly around a fixed focus. Step 16 stands still.
    const Case cases[] = {{6, 32, -16, 0, 0}, {9, 0, -12, -24, 0}, {11, 0, -6, -12, 0}, {12, 0, 6, 12, 0},
                          {14, -4, 0, 0, 0},  {17, 0, -1, 2, 0},   {18, 0, 1, -2, 0},    {22, 8, 0, 0, 0},
                          {24, -1, 0, 0, 0},  {28, -8, 0, 0, -8},  {30, 8, 0, 0, 8},     {32, 0, 1, 1, 0},
                          {34, 0, 2, 0, 0},   {35, 0, 0, 2, 0},    {36, 12, -5, 0, 0},   {39, 0, -4, -8, 0},
                          {16, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        cam.SetEntranceMode(c.step);
        EXPECT_EQ(cam.GetCameraMode(), 2) << c.step;
        EXPECT_EQ(cam.GetEntranceStep(), c.step);
        // Taken after the set, which already applies one frame of drift, so the differences below
        // cover exactly the ten frames. Step 6, for example, must move by +320 in x and -160 in y.
        const M3DXVector3 eye = cam.m_eye, focus = cam.GetFocus();
        Frames(10);
        EXPECT_EQ(cam.m_eye.x - eye.x, 10 * c.dx) << c.step;
        EXPECT_EQ(cam.m_eye.y - eye.y, 10 * c.dy) << c.step;
        EXPECT_EQ(cam.m_eye.z - eye.z, 10 * c.dz) << c.step;
        EXPECT_EQ(cam.GetFocus().x - focus.x, 10 * c.focusDx) << c.step;
        // The look-at lies 4096 along the line from the eye toward the focus.
        const M3DXVector3 f = cam.GetFocus(), e = cam.m_eye, l = cam.m_lookAt;
        const double toFocus = std::hypot(std::hypot(f.x - e.x, f.y - e.y), f.z - e.z);
        const double toLook = std::hypot(std::hypot(l.x - e.x, l.y - e.y), l.z - e.z);
        EXPECT_NEAR(toLook, 4096, 4) << c.step;
        EXPECT_NEAR((l.x - e.x) / toLook, (f.x - e.x) / toFocus, 0.002) << c.step;
    }
    // The turning steps keep the eye's distance from the focus.
    for (int step : {7, 21, 37}) {
        cam.SetEntranceMode(step);
        const M3DXVector3 eye = cam.m_eye;
        const int d = GroundDistance(eye, cam.GetFocus());
        Frames(40);
        // Without this check, an eye that never moved would pass the distance test.
        EXPECT_NE(cam.m_eye.x, eye.x) << step;
        EXPECT_NEAR(GroundDistance(cam.m_eye, cam.GetFocus()), d, 8) << step;
    }
}

TEST_F(ScriptedShots, WalkOutStepThirtyLooksBackTwentyFourHundredTowardMinusX) {
    cam.SetEntranceMode(30);
    M3DXVector3 eye{0, 0, 0}, target{0, 0, 0};
    // The expected points are derived from whichever fixed camera the step chose. Only x and z
    // change places between eye and focus, and each keeps its own height. With camera c of the
    // test layout, the eye is at (10c - 2392, 900, -200) and the focus at (100c - 1392, 100,
    // 3000).
    cam.GetCameraPosByCameraID(cam.GetCameraPos(), eye, target);
    // The set's own view update has moved both by one frame's drift (+8 in x).
    ExpectAt(cam.m_eye, target.x - 2400 + 8, eye.y, target.z, "eye at the camera's target, back 2400");
    ExpectAt(cam.GetFocus(), eye.x - 2400 + 8, target.y, eye.z, "focus at the camera's eye, back 2400");
}

TEST_F(ScriptedShots, WalkOutCloseUpTurnsByTheFacingReadAsRadians) {
    // The close-up has always read the featured player's 16-bit facing as radians; the walk-out's
    // recorded shots depend on it, so it is kept.
    CameraFigure p;
    p.pos = M3DXVector3(1000, 0, -500);
    struct Case {
        int facing, eyeX, eyeZ;
    };
    // At facing 0 the eye is offset by (-400, -300) from him in x and z. Facing 2 turns that
    // offset by two radians: x is -400 cos 2 + 300 sin 2, about 439, and z is -400 sin 2 - 300 cos
    // 2, about -239. Read as 2 parts of a 65536-unit turn, the same facing would hardly move the
    // eye.
    for (const Case c : {Case{0, 600, -800}, Case{2, 1439, -738}}) {
        p.facing = c.facing;
        match.Put(CAMFIG_CEREMONY_FEATURED, p);
        cam.SetEntranceMode(33);
        Frames(1);
        ExpectAt(cam.GetFocus(), 1000, 200, -500, "focus 200 above him");
        EXPECT_NEAR(cam.m_eye.x, c.eyeX, 1) << c.facing;
        EXPECT_EQ(cam.m_eye.y, 450);
        EXPECT_NEAR(cam.m_eye.z, c.eyeZ, 1) << c.facing;
    }
    // Without him the frame moves nothing.
    match.present[CAMFIG_CEREMONY_FEATURED] = false;
    const M3DXVector3 eye = cam.m_eye;
    Frames(3);
    ExpectAt(cam.m_eye, eye.x, eye.y, eye.z, "no featured player");
}

// The intro's name tag passes from the home side's front man to the away side's during the featured
// close-up: the close-up follows the footballer named, and the next walk-out step forgets him.
TEST_F(ScriptedShots, TheWalkOutCloseUpFollowsTheFootballerTheIntroNames) {
    CameraFigure home, away;
    home.pos = M3DXVector3(1000, 0, -500);
    away.pos = M3DXVector3(-3000, 0, 2000);
    match.Put(CAMFIG_CEREMONY_FEATURED, home);
    // The fake answers with this figure once the camera asks about a particular footballer, so the
    // named CPlayer needs no position of its own.
    match.featured = away;
    CPlayer named;
    cam.SetEntranceMode(33);
    Frames(1);
    ExpectAt(cam.GetFocus(), 1000, 200, -500, "the home side's front man");
    // The name changes in the middle of the step. The next frame must pick it up without the step
    // being set again.
    cam.SetCeremonyFeatured(&named);
    Frames(1);
    ExpectAt(cam.GetFocus(), -3000, 200, 2000, "the footballer the tag names");
    // Setting the same step again is enough to clear the name, and the focus returns to the home
    // figure.
    cam.SetEntranceMode(33);
    Frames(1);
    ExpectAt(cam.GetFocus(), 1000, 200, -500, "a new step starts from the match's own");
}

TEST_F(ScriptedShots, APausedMatchHoldsTheWalkOutAndTrainingLooksAtTheFocus) {
    cam.SetEntranceMode(6);
    match.paused = true;
    // Step 6 would carry the eye 160 units in x over five frames, so an unchanged eye proves that
    // it is held.
    const M3DXVector3 eye = cam.m_eye;
    Frames(5);
    ExpectAt(cam.m_eye, eye.x, eye.y, eye.z, "paused");
    match.paused = false;
    match.trainingState = 2;
    Frames(5);
    ExpectAt(cam.m_eye, eye.x, eye.y, eye.z, "training");
    const M3DXVector3 f = cam.GetFocus();
    ExpectAt(cam.m_lookAt, f.x, f.y, f.z, "training looks at the focus");
}

TEST_F(ScriptedShots, HalfTimeOpensThenOrbitsFromFrameThreeHundred) {
    // Ball positions are in world units, 16 to a display unit, so this is x = -100. Only the sign
    // matters here: it puts the opening on the negative side.
    match.ball.pos = M3DXVector3(-1600, 0, 0);
    HalfEndWithVariant(false, true);
    EXPECT_EQ(cam.GetCameraMode(), 8);
    Frames(1);
    ExpectAt(cam.m_eye, -7648, 200, -6576, "opening on the ball's side");
    ExpectAt(cam.m_lookAt, 0, 40, -2688, "opening look-at");
    Frames(299);
    // Frames count from 0, so the 300 updates so far end on frame 299. The eye moves 20 a frame
    // along z and has reached -596; the next update is frame 300 and switches to the orbit.
    EXPECT_EQ(cam.m_eye.z, 20 * 299 - 6576) << "still the opening at frame 299";
    Frames(1);
    // The angle is 6400 parts of a 65536-part turn, about 35 degrees. Its sine is about 0.576,
    // which puts the eye near x = 5182 on a circle of radius 9000.
    const int a = 200 * 32;
    const M3DXVector3 l = cam.m_lookAt;
    ExpectAt(l, 0, 1400, 0, "orbit look-at");
    EXPECT_EQ(cam.m_eye.y, 2400);
    EXPECT_NEAR(cam.m_eye.x, 9000 * std::sin(a * 6.283185307179586 / 65536), 3);

    // The other variants hold their opening for the whole step, without counting frames.
    HalfEndWithVariant(false, false);
    const int side = cam.GetShotVariant() == 1 ? -4000 : 4000;
    // 400 frames go well past 300, where variant 0 would have started its orbit. The frame counter
    // staying at 0 explains why these variants never do.
    Frames(400);
    ExpectAt(cam.m_eye, side, 800, 5376, "variants 1 and 2");
    ExpectAt(cam.m_lookAt, 844, 40, 537, "variants 1 and 2");
    EXPECT_EQ(cam.GetFrameCounter(), 0);
}

TEST_F(ScriptedShots, FullTimePansAtFrameOneHundredAndOrbitsAtThreeHundred) {
    HalfEndWithVariant(true, false);
    EXPECT_EQ(cam.GetCameraMode(), 9);
    const int side = cam.GetShotVariant() == 1 ? -4000 : 4000;
    Frames(100);
    ExpectAt(cam.m_eye, side, 800, 5376, "opening to frame 99");
    // This is update 101 and so frame 100. Unlike at half time, variants 1 and 2 count their
    // frames here, and the opening gives way to the pan and then to the orbit.
    Frames(1);
    ExpectAt(cam.m_eye, 7448, 1000, -5376, "the pan");
    ExpectAt(cam.m_lookAt, 7448 - 7384, 1000, -5376 + 4096, "the pan starts along +z");
    Frames(199);
    EXPECT_EQ(cam.m_eye.x, 7448) << "still the pan at frame 299";
    Frames(1);
    ExpectAt(cam.m_lookAt, 0, 1400, 0, "orbit at frame 300");
    EXPECT_EQ(cam.m_eye.y, 2400);
}

TEST_F(ScriptedShots, HalfTimeStepsSwitchToTheirFixedCameras) {
    cam.SetHalfMatchMode(0);
    cam.SetHalfMatchMode(2);
    EXPECT_EQ(cam.GetCameraMode(), 8) << "a step inside the shot pushes nothing";
    // The stack holds the base mode and the one half-time shot. A push for step 2 would have made
    // it three deep.
    EXPECT_EQ(cam.GetStackDepth(), 2);
    const M3DXVector3 five = CameraEye(5);
    ExpectAt(cam.m_eye, five.x, five.y, five.z, "step 2 shows camera 5");
    cam.SetHalfMatchMode(3);
    const M3DXVector3 eye = cam.m_eye;
    Frames(10);
    ExpectAt(cam.m_eye, eye.x + 320, eye.y - 160, eye.z, "step 3 drifts");
}

TEST_F(ScriptedShots, CelebrationFramesTheScorerByStep) {
    CameraFigure scorer;
    scorer.pos = M3DXVector3(2000, 0, 1000);
    match.Put(CAMFIG_SCORER, scorer);
    // Step 2: between the scorer and the fixed camera, a tenth of the way.
    cam.SetCeleberateMode(2);
    EXPECT_EQ(cam.GetCameraMode(), 10);
    const M3DXVector3 a = CameraEye(cam.GetCameraPos());
    // If the step chose camera 0 of the test layout, whose eye is (1000, 900, 3000), this would
    // give (1900, 126, 1200). The blend starts 40 above the scorer's feet.
    ExpectAt(cam.m_eye, 2000 + (a.x - 2000) / 10, 40 + (a.y - 40) / 10, 1000 + (a.z - 1000) / 10, "step 2");
    ExpectAt(cam.m_lookAt, 2000, 160, 1000, "step 2 look-at");
    // Steps 5 to 9: beside him, on his side of the pitch.
    struct Side {
        int x, z, ex, ez;
    };
    // The eye stands 1024 further out in x and 512 in z, each in the direction of the scorer's own
    // sign. The last row fixes the edge: x = 0 counts as the negative side, so the eye goes to
    // -1024, while z = 1 gives 513.
    for (const Side s : {Side{2000, 1000, 3024, 1512}, Side{-2000, -1000, -3024, -1512}, Side{0, 1, -1024, 513}}) {
        scorer.pos = M3DXVector3(s.x, 0, s.z);
        match.Put(CAMFIG_SCORER, scorer);
        cam.SetCeleberateMode(7);
        ExpectAt(cam.m_eye, s.ex, 584, s.ez, "steps 5-9");
    }
    // Step 0 circles him at a steady distance.
    cam.SetCeleberateMode(0);
    const M3DXVector3 eye = cam.m_eye;
    const int d = GroundDistance(eye, cam.m_lookAt);
    Frames(5);
    EXPECT_NE(cam.m_eye.x, eye.x);
    EXPECT_NEAR(GroundDistance(cam.m_eye, cam.m_lookAt), d, 4);
    EXPECT_EQ(cam.GetFrameCounter(), 5);
    // Step 10 keeps the fixed camera; step 12 rises, but not without a scorer.
    cam.SetCeleberateMode(10);
    const M3DXVector3 three = CameraEye(3);
    ExpectAt(cam.m_eye, three.x, three.y, three.z, "step 10");
    cam.SetCeleberateMode(12);
    const int y = cam.m_eye.y;
    Frames(2);
    EXPECT_EQ(cam.m_eye.y, y + 16);
    // Taking the scorer away in the middle of the step must freeze the rise of 8 a frame, so y
    // stays at the value reached after the first two frames.
    match.present[CAMFIG_SCORER] = false;
    Frames(2);
    EXPECT_EQ(cam.m_eye.y, y + 16) << "no scorer: nothing moves";
}

TEST_F(ScriptedShots, SetPiecesFrameFromBehindTheSpotByMatchState) {
    struct Case {
        const char* what;
        int state, period, x, z;
        int lookX, lookY, lookZ, distance, eyeHeight, fov;
    };
    // x and z are the spot in display units; the next three values are the expected look-at, then
    // come the eye's distance and height from it. On a goal kick the sign of z picks the framing:
    // -100 aims at z = 200 from 2800 away, 100 aims at -50 from 1600. A penalty is recognised
    // either by state 9 or by period 5, and both must frame alike.
    const Case cases[] = {
        {"goal kick, long", 5, 1, 7000, -100, 7000, 400, 200, 2800, 100, 762714},
        {"goal kick, short", 5, 1, 7000, 100, 7000, 200, -50, 1600, 50, 933107},
        {"corner", 6, 1, 8448, 5376, 8378, 300, 5376, 2400, 450, 770828},
        {"free kick", 7, 1, 3000, 0, 3000, 200, 0, 2500, 400, CZQCamera::kFovNormal},
        {"penalty in play", 9, 1, 7000, 0, 7000, 150, 0, 2800, 270, 519294},
        {"penalty in the shoot-out", 1, 5, 7000, 0, 7000, 150, 0, 2800, 270, 519294},
    };
    const int angle = 0;
    for (const Case& c : cases) {
        match.matchState = c.state;
        match.period = c.period;
        cam.ResetCameraModeStack(1);
        // The spot is passed in world units, 16 to a display unit. With angle 0 the eye stands on
        // the +z side of the look-at, so the corner puts it at (8378, 750, 7776).
        cam.SetPlacementMode(M3DXVector3(c.x * 16, 0, c.z * 16), &angle, 0);
        Frames(2);
        EXPECT_EQ(cam.GetCameraMode(), 4) << c.what;
        ExpectAt(cam.m_lookAt, c.lookX, c.lookY, c.lookZ, c.what);
        ExpectAt(cam.m_eye, c.lookX, c.lookY + c.eyeHeight, c.lookZ + c.distance, c.what);
        EXPECT_EQ(host.gl.GetFov(), c.fov) << c.what;
    }
    // The view follows the kick direction: a quarter turn looks along +x.
    match.matchState = 7;
    match.period = 1;
    // A full turn is 65536, so this is 90 degrees. The free kick's distance of 2500 then lies
    // along -x. The view direction has length 4096 and stays level, although the eye is 400 above
    // the look-at.
    const int quarter = 16384;
    cam.SetPlacementMode(M3DXVector3(0, 0, 0), &quarter, 0);
    Frames(1);
    ExpectAt(cam.m_eye, -2500, 600, 0, "behind the spot along -x");
    ExpectAt(cam.GetViewDirection(), 4096, 0, 0, "view direction");
}

TEST_F(ScriptedShots, APopBackOntoASetPieceFramesItsSpotAgain) {
    match.matchState = 7;
    const int angle = 0;
    cam.SetPlacementMode(M3DXVector3(3000 * 16, 0, 1000 * 16), &angle, 0);
    Frames(1);
    match.ball.pos = M3DXVector3(-2000 * 16, 0, -500 * 16);
    cam.PushCameraMode(12);
    Frames(3);
    EXPECT_EQ(cam.GetFocus().x, -2000) << "the cut-away follows play";
    // The placement is not set again after the pop, and the ball is now elsewhere. The camera must
    // therefore have kept the spot itself instead of taking it from the ball.
    cam.PopCameraMode();
    Frames(1);
    EXPECT_EQ(cam.GetCameraMode(), 4);
    ExpectAt(cam.m_lookAt, 3000, 200, 1000, "the spot again");
}

TEST_F(ScriptedShots, ThrowInEyeStandsBehindTheThrowerHigherNearTheCornerThirds) {
    CPlayer thrower;
    struct Case {
        int x, eyeY;
    };
    // The higher eye belongs to a band of distance from the halfway line: 1751 and 2000 are inside
    // it, 1000 and 3750 outside. The row at -2000 shows that both halves are treated alike.
    for (const Case c : {Case{2000, 470}, Case{1000, 400}, Case{-2000, 470}, Case{1751, 470}, Case{3750, 400}}) {
        match.featured.pos = M3DXVector3(c.x, 0, -5376);
        match.featured.facing = 0;
        cam.ResetCameraModeStack(1);
        cam.SetThrowInMode(&thrower);
        Frames(1);
        EXPECT_EQ(cam.GetCameraMode(), 5);
        ExpectAt(cam.m_lookAt, c.x, 300, -5376, "300 above the thrower");
        ExpectAt(cam.m_eye, c.x, c.eyeY, -5376 + 900, "900 behind him");
        EXPECT_EQ(host.gl.GetFov(), 770828);
    }
    // Without the thrower the frame keeps its points.
    const M3DXVector3 eye = cam.m_eye;
    cam.SetFeaturedPlayer(nullptr);
    Frames(2);
    ExpectAt(cam.m_eye, eye.x, eye.y, eye.z, "no thrower");
}

TEST_F(ScriptedShots, LayoutReadsTheStadiumsRecordAndAimsUnreadCamerasAtTheCentreSpot) {
    // Record s, camera c, value i reads 100s + 6c + i.
    std::vector<unsigned char> file(3072);
    for (int s = 0; s < 16; ++s)
        for (int c = 0; c < 16; ++c)
            for (int i = 0; i < 6; ++i) {
                // A camera takes six two-byte values, low byte first, so 12 bytes, and a stadium's
                // sixteen cameras take 192. For stadium 3, camera 2, value 0, the number 312 goes
                // to offset 600 as bytes 0x38 and 0x01.
                const int v = 100 * s + 6 * c + i, at = 192 * s + 12 * c + 2 * i;
                file[at] = static_cast<unsigned char>(v & 0xFF);
                file[at + 1] = static_cast<unsigned char>(v >> 8);
            }
    struct Case {
        int length, stadium, camera, eyeX, targetZ;
    };
    // Stadiums 16 and -1 are out of range and read record 0. In a file of 1000 bytes, stadium 5
    // starts at 960: camera 2 ends just before 996 and is read, while camera 3 would need bytes up
    // to 1007 and gets the default. The empty file leaves each camera on its default.
    const Case cases[] = {
        {3072, 3, 2, 312, 317},    {3072, 15, 15, 1590, 1595}, {3072, 16, 4, 24, 29}, {3072, -1, 0, 0, 5},
        {1000, 5, 2, 512, 517},    {1000, 5, 3, 0, 0},         {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CMemoryStream layout(file.data(), c.length);
        cam.LoadEntranceCameraPos(layout, c.stadium);
        // Starting from -1 shows that an expected 0 was really written by the camera and not left
        // over from the initial value.
        M3DXVector3 eye{-1, -1, -1}, target{-1, -1, -1};
        cam.GetCameraPosByCameraID(c.camera, eye, target);
        EXPECT_EQ(eye.x, c.eyeX) << c.length << " " << c.stadium << " " << c.camera;
        EXPECT_EQ(target.z, c.targetZ) << c.length << " " << c.stadium << " " << c.camera;
        if (c.length < 3072 && c.eyeX == 0) {
            EXPECT_EQ(target.x, 0);
            EXPECT_EQ(target.y, 0);
            EXPECT_GT(eye.y, 0) << "an unread camera looks down at the centre spot";
        }
    }
}

TEST_F(ScriptedShots, EveryScriptedFrameAllocatesNothing) {
    CPlayer thrower;
    CameraFigure scorer;
    match.Put(CAMFIG_SCORER, scorer);
    match.Put(CAMFIG_CEREMONY_FEATURED, scorer);
    const int angle = 1000;
    for (int shot = 0; shot <= 40; ++shot) {
        cam.SetEntranceMode(shot);
        // Counting starts after the shot is set, so only the per-frame updates have to be free of
        // allocations.
        AllocationCounter::Arm();
        Frames(5);
        EXPECT_EQ(AllocationCounter::Disarm(), 0u) << "walk-out " << shot;
    }
    for (int which = 0; which < 5; ++which) {
        cam.ResetCameraModeStack(1);
        if (which == 0)
            cam.SetHalfMatchMode(0);
        else if (which == 1)
            cam.SetEndMatchMode(1);
        else if (which == 2)
            cam.SetCeleberateMode(0);
        else if (which == 3)
            cam.SetPlacementMode(M3DXVector3(0, 0, 0), &angle, 0);
        else
            cam.SetThrowInMode(&thrower);
        AllocationCounter::Arm();
        // 320 frames run past frame 300, so the switch to the orbit at full time is measured too,
        // as is the half-time one when variant 0 is drawn.
        Frames(320);
        EXPECT_EQ(AllocationCounter::Disarm(), 0u) << which;
    }
}

// ---- the receiver sort ----

TEST(NearByPlayerSort, ScoresTheCosineAgainstTheFacing) {
    CNearByPlayerSort sort;
    struct Case {
        int x, z, score;
    };
    // Seen from the origin along (0, 0, 4096).
    const Case cases[] = {{0, 900, 4096}, {0, -900, -4096}, {900, 0, 0}, {-900, 0, 0}, {0, 0, 0}, {500, 500, 2896}};
    // The score is 4096 times the cosine, so distance does not count: (500, 500) is 45 degrees off
    // and gives 4096 x 0.7071, about 2896. A candidate exactly on the origin has no direction and
    // scores 0.
    for (const Case& c : cases) {
        sort.Reset();
        sort.AddPlayerPositionToSort(M3DXVector3(c.x, 0, c.z), 7);
        EXPECT_NEAR(sort.GetScore(0), c.score, 1) << c.x << "," << c.z;
    }
}

TEST(NearByPlayerSort, RanksHighestFirstAndKeepsTheOrderOfTies) {
    CNearByPlayerSort sort;
    // An empty list answers 0, which a caller cannot tell from a candidate numbered 0. The
    // candidates here are numbered from 1.
    EXPECT_EQ(sort.GetNearByPlayerIndex(), 0) << "no candidate";
    sort.AddPlayerPositionToSort(M3DXVector3(0, 0, -800), 1);  // behind
    sort.AddPlayerPositionToSort(M3DXVector3(800, 0, 0), 2);   // square
    sort.AddPlayerPositionToSort(M3DXVector3(-800, 0, 0), 3);  // square, the other side
    EXPECT_EQ(sort.GetNearByPlayerIndex(), 2) << "the first of two equal scores";
    sort.AddPlayerPositionToSort(M3DXVector3(100, 0, 3000), 4); // nearly ahead
    EXPECT_EQ(sort.GetNearByPlayerIndex(), 4);
    // Ten candidates fill the list; an eleventh is ignored.
    sort.Reset();
    for (int i = 0; i < 10; ++i)
        sort.AddPlayerPositionToSort(M3DXVector3(0, 0, -100), 10 + i);
    // This candidate lies straight ahead and would beat the ten behind if it were stored, so
    // getting 10 back proves that it was dropped.
    sort.AddPlayerPositionToSort(M3DXVector3(0, 0, 100), 99);
    EXPECT_EQ(sort.GetCount(), 10);
    EXPECT_EQ(sort.GetNearByPlayerIndex(), 10);
}

TEST(NearByPlayerSort, ClientStartTurnsTheFacingByTheKickDirection) {
    CNearByPlayerSort sort;
    struct Case {
        int angle, fx, fz;
    };
    // The facing is (4096 sin a, 0, -4096 cos a), with 65536 to a turn: angle 0 looks along -z and
    // a quarter turn along +x, as in the set-piece view.
    for (const Case c : {Case{0, 0, -4096}, Case{16384, 4096, 0}, Case{-16384, -4096, 0}, Case{32768, 0, 4096}}) {
        // A candidate is added first so that the count of 0 below shows the list being cleared,
        // not merely empty from the outset.
        sort.AddPlayerPositionToSort(M3DXVector3(1, 0, 1), 5);
        sort.BeginNewSort_ForClientPlacement(M3DXVector3(1600, 320, -3200), c.angle);
        EXPECT_NEAR(sort.GetFacing().x, c.fx, 1) << c.angle;
        EXPECT_EQ(sort.GetFacing().y, 0);
        EXPECT_NEAR(sort.GetFacing().z, c.fz, 1) << c.angle;
        ExpectAt(sort.GetOrigin(), 100, 0, -200, "origin on the ground in display units");
        EXPECT_EQ(sort.GetCount(), 0) << "the start resets the list";
    }
}

} // namespace
