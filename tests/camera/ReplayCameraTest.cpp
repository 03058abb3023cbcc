// The replay camera: the free orbit's limits under held keys, the placed shots' clamps and variants,
// the shots that keep their frame without a person, shot 25 at the goal line and stepping the focus.
#include "present/ZQCamera.h"

#include "tests/camera/FakeCameraMatch.h"
#include "tuning/VarsManager.h"

#include <gtest/gtest.h>

namespace {

struct KeyHost final : ICameraHost {
    unsigned held = 0;
    int GetUserSide() const override { return 0; }
    GL3DCamera* GetGLCamera() const override { return nullptr; }
    unsigned GetHeldKeys() const override { return held; }
};

class ReplayCamera : public ::testing::Test {
protected:
    void SetUp() override {
        static VarsManager s_vars;
        VarsManager::resetAllVars();
        cam.SetHost(&host);
        cam.SetMatch(&match);
        cam.SetCameraPlayMode(0);
        match.replay = true;
        Ball(2000, 0, 500);
        cam.PushCameraMode(11);
    }
    void Ball(int x, int y, int z) { match.ball.pos = M3DXVector3(x * 16, y * 16, z * 16); }
    void Shot(int shot) {
        cam.SetReplayCameraMode(shot);
        cam.UpdateCamera();
    }

    KeyHost host;
    FakeCameraMatch match;
    CZQCamera cam;
};

TEST_F(ReplayCamera, FreeOrbitStopsAtItsDistanceAndElevationLimits) {
    struct Case {
        unsigned key;
        int distance, elevation;
    } cases[] = {{4, 1000, -1}, {256, 8000, -1}, {128, -1, 12000}, {512, -1, 200}};
    for (const Case& c : cases) {
        Shot(0);
        host.held = c.key;
        for (int i = 0; i < 80; ++i)
            cam.UpdateCamera();
        host.held = 0;
        if (c.distance >= 0) {
            EXPECT_EQ(cam.m_orbitDistance, c.distance) << c.key;
        }
        if (c.elevation >= 0) {
            EXPECT_EQ(cam.m_orbitElevation, c.elevation) << c.key;
        }
    }
    // Left and right turn the azimuth by 1024 a frame.
    Shot(0);
    const int a = cam.m_orbitAzimuth;
    host.held = 2;
    cam.UpdateCamera();
    EXPECT_EQ(cam.m_orbitAzimuth, a + 1024);
}

TEST_F(ReplayCamera, PlacedShotsAndTheEyeClamp) {
    CameraFigure scorer;
    scorer.pos = M3DXVector3(3000, 0, -1000);
    match.Put(CAMFIG_SCORER, scorer);
    struct Case {
        int shot, bx, variant;
        M3DXVector3 eye, look;
    } cases[] = {
        {1, -2000, 0, {-3700, 1600, 5376}, {-2000, 40, 500}},
        {2, 2000, 0, {-1600, 3040, 500}, {2000, 40, 500}},
        {9, 2000, 0, {5000, 2000, 5376}, {8464, 160, 0}},
        // The eye of shot 14 (x 11200) is clamped to 9472; the look-at's x to 8464.
        {14, 9000, 0, {9472, 2000, 0}, {8464, 0, 500}},
        {14, -9000, 0, {-9472, 2000, 0}, {-8464, 0, 500}},
        {18, 2000, 3, {3000 - 2121, 640, -1000 - 2121}, {3000, 40, -1000}},
        {18, 2000, 0, {3000 + 2121, 640, -1000 + 2121}, {3000, 40, -1000}},
    };
    for (const Case& c : cases) {
        Ball(c.bx, 0, 500);
        cam.SetReplayCameraMode(c.shot);
        cam.SetReplayVariant(c.variant);
        cam.UpdateCamera();
        EXPECT_EQ(cam.m_eye, c.eye) << c.shot << " at " << c.bx;
        EXPECT_EQ(cam.m_lookAt, c.look) << c.shot << " at " << c.bx;
    }
}

TEST_F(ReplayCamera, ShotsWithoutTheirPersonKeepTheFrame) {
    Shot(1);
    const M3DXVector3 eye = cam.m_eye, look = cam.m_lookAt;
    // No offside player, scorer or card player: the previous frame stays.
    for (int shot : {16, 18, 19}) {
        Shot(shot);
        EXPECT_EQ(cam.m_eye, eye) << shot;
        EXPECT_EQ(cam.m_lookAt, look) << shot;
    }
    // Without a shooter shots 21 and 22 leave the frame untouched, even unclamped.
    cam.m_eye = M3DXVector3(20000, 10, 0);
    for (int shot : {21, 22}) {
        Shot(shot);
        EXPECT_EQ(cam.m_eye.x, 20000) << shot;
    }
    // No ball: nothing moves.
    match.hasBall = false;
    Shot(5);
    EXPECT_EQ(cam.m_eye.x, 20000);
}

TEST_F(ReplayCamera, Shot25NeverLooksPastTheGoalLine) {
    cam.SetReplayCameraMode(25);
    for (int x = 7000; x <= 9800; x += 100) {
        Ball(x, 300, 200);
        cam.UpdateCamera();
        EXPECT_LE(cam.m_lookAt.x, 8448) << x;
        EXPECT_EQ(cam.m_eye, M3DXVector3(9248, 213, 0)) << x;
    }
    // Held at the line, the look-at comes down 10 a frame toward the eye's height.
    EXPECT_LT(cam.m_lookAt.y, 300);
}

TEST_F(ReplayCamera, FocusStepsThroughBothSidesAndTheBall) {
    struct Case {
        int kind, side, slot;
        bool forward;
        int wantSide, wantSlot;
    } cases[] = {
        {0, 0, 11, true, 1, 0},  {0, 1, 0, false, 0, 11}, {0, 0, 0, false, 1, 11},
        {0, 0, 4, true, 0, 5},   {0, 1, 11, true, 0, 0},
        // Training: side 1 offers its slot 0 only.
        {5, 1, 0, true, 0, 0},   {7, 1, 11, false, 0, 11}, {8, 0, 11, true, 1, 0},
    };
    for (const Case& c : cases) {
        // Walk to the starting place from the ball in a normal match, then step in the case's kind.
        match.core.matchKind = 0;
        cam.SetReplayFocus();
        for (int guard = 0; guard < 30; ++guard) {
            int side, slot;
            cam.GetReplayFocusInfo(side, slot);
            if (side == c.side && slot == c.slot)
                break;
            cam.SwitchReplayFocus(true);
        }
        match.core.matchKind = c.kind;
        cam.SwitchReplayFocus(c.forward);
        int side, slot;
        cam.GetReplayFocusInfo(side, slot);
        EXPECT_EQ(side, c.wantSide) << c.kind << ": " << c.side << "/" << c.slot;
        EXPECT_EQ(slot, c.wantSlot) << c.kind << ": " << c.side << "/" << c.slot;
    }
    match.core.matchKind = 0;
}

TEST_F(ReplayCamera, AChosenPlayerIsFollowedAtChestHeight) {
    match.teamPlayers[1][3].pos = M3DXVector3(-1500, 0, 2200);
    cam.SetReplayFocus();
    for (int i = 0; i < 4; ++i)
        cam.SwitchReplayFocus(true); // ball -> side 1 slots 0, 1, 2, 3
    cam.SetReplayFocusChosen(true);
    Shot(0);
    EXPECT_EQ(cam.GetFocus(), M3DXVector3(-1500, 140, 2200));
    // Not chosen: the ball raised by 150.
    cam.SetReplayFocusChosen(false);
    cam.UpdateCamera();
    EXPECT_EQ(cam.GetFocus(), M3DXVector3(2000, 150, 500));
}

} // namespace
