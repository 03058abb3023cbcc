// The 16.16 camera: aiming, the projection it loads, arcsine table, screen projection and back.
#include "engine/camera/GL3DCamera.h"
#include "engine/display/DisplayGlobals.h"
#include "tests/support/RecordingContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kCameraPi = 3.14159265358979323846;
constexpr int kCameraOne = 65536;

GLTvec3D CameraVec(double x, double y, double z) {
    return {static_cast<int>(x * kCameraOne), static_cast<int>(y * kCameraOne), static_cast<int>(z * kCameraOne)};
}

double Degrees(int v) { return v / 65536.0; }

// The camera-space position of a world point under the camera's view matrix.
GLTvec3D ToCamera(const GL3DCamera& camera, const GLTvec3D& p) {
    GLTmatrix v = camera.GetMatrix();
    GLTmatrix col{};
    col.m[0] = p.x;
    col.m[1] = p.y;
    col.m[2] = p.z;
    col.m[3] = kCameraOne;
    GLTmatrix r = v * col;
    return {r.m[0], r.m[1], r.m[2]};
}

GL3DCamera InitialisedCamera() {
    GL3DCamera camera;
    camera.Init(static_cast<CGame*>(nullptr), false);
    return camera;
}

} // namespace

TEST(GL3DCamera, ConstructionAndInitDefaults) {
    GL3DCamera camera;
    EXPECT_EQ(camera.GetFov(), 5 * kCameraOne);
    camera.Set(CameraVec(1, 2, 3), CameraVec(10, 20, 0));
    camera.Init(static_cast<CGame*>(nullptr), false);
    EXPECT_EQ(camera.GetFov(), 15 * kCameraOne);
    EXPECT_EQ(camera.GetNearPlane(), 1024);
    EXPECT_EQ(camera.GetFarPlane(), 2560000);
    // Position and rotation survive Init.
    EXPECT_EQ(camera.GetPosition().y, 2 * kCameraOne);
    EXPECT_EQ(camera.GetRotation().y, 20 * kCameraOne);
}

TEST(GL3DCamera, ApplyTransformLoadsTheFrustumAndTheView) {
    ScopedRecordingContext gl;
    GL3DCamera camera = InitialisedCamera();
    camera.Set(CameraVec(1, 2, 3), CameraVec(10, 20, 0));
    camera.ApplyTransform();

    const char* expected[] = {"glMatrixMode", "glLoadIdentity", "glFrustumx", "glMatrixMode", "glLoadIdentity",
                              "glRotatex",    "glRotatex",      "glRotatex",  "glTranslatex"};
    const auto& calls = gl.Log().Calls();
    ASSERT_EQ(calls.size(), std::size(expected)) << gl.Log().Describe();
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_STREQ(calls[i].name, expected[i]) << i;
    EXPECT_EQ(calls[0].args[0], GL_PROJECTION);
    EXPECT_EQ(calls[3].args[0], GL_MODELVIEW);

    // top = near * tan(15 degrees), right = top * 1024 / 600; the table angle is 170/4096 of a turn.
    const GLCall& f = calls[2];
    double top = 1024 * std::tan(170 * 2 * kCameraPi / 4096);
    EXPECT_NEAR(f.args[3], top, 2);
    EXPECT_EQ(f.args[2], -f.args[3]);
    EXPECT_NEAR(f.args[1], top * 1024 / 600, 3);
    EXPECT_EQ(f.args[0], -f.args[1]);
    EXPECT_EQ(f.args[4], 1024);
    EXPECT_EQ(f.args[5], 2560000);

    // Roll, then pitch, then yaw, each negated, then the negated position.
    EXPECT_EQ(calls[5].args[0], 0);
    EXPECT_EQ(calls[5].args[3], kCameraOne);
    EXPECT_EQ(calls[6].args[0], -10 * kCameraOne);
    EXPECT_EQ(calls[6].args[1], kCameraOne);
    EXPECT_EQ(calls[7].args[0], -20 * kCameraOne);
    EXPECT_EQ(calls[7].args[2], kCameraOne);
    EXPECT_EQ(calls[8].args[1], -2 * kCameraOne);
}

TEST(GL3DCamera, FovTuningWidensTheProjection) {
    ScopedRecordingContext gl;
    GL3DCamera camera = InitialisedCamera();
    const int camFov = 64 * 5;  // five degrees
    GL3DCamera::s_pCamFovTuning = &camFov;
    camera.ApplyTransform();
    int focal = camera.GetFocalLength();
    GL3DCamera::s_pCamFovTuning = nullptr;

    const GLCall* f = gl.Log().Find("glFrustumx");
    ASSERT_NE(f, nullptr);
    // Both work on whole 4096ths of a turn: 20 degrees is index 227, 15 degrees index 170.
    EXPECT_NEAR(f->args[3], 1024 * std::tan(227 * 2 * kCameraPi / 4096), 2);
    EXPECT_NEAR(focal, 160 / std::tan(227 * 2 * kCameraPi / 4096) * kCameraOne, 0.001 * focal);
    EXPECT_NEAR(camera.GetFocalLength(), 160 / std::tan(170 * 2 * kCameraPi / 4096) * kCameraOne, 0.001 * focal);
}

TEST(GL3DCamera, LookAtDerivesYawAndPitch) {
    struct Case {
        GLTvec3D eye, target;
        double pitch, yaw;
    } cases[] = {
        {CameraVec(0, 0, 10), CameraVec(0, 0, 0), 0, 0},      // along -z
        {CameraVec(0, 0, 0), CameraVec(0, 0, 10), 0, 180},    // along +z
        {CameraVec(0, 0, 0), CameraVec(10, 0, 0), 0, -90},    // along +x
        {CameraVec(0, 0, 0), CameraVec(-10, 0, 0), 0, 90},    // along -x
        {CameraVec(0, 0, 0), CameraVec(0, 10, -10), 45, 0},   // up and ahead
        {CameraVec(5, 3, 5), CameraVec(0, 0, 0), -22.99, 45}, // down toward the origin from +x, +z
    };
    for (const Case& c : cases) {
        GL3DCamera camera = InitialisedCamera();
        camera.SetLookAt(c.eye, c.target);
        EXPECT_NEAR(Degrees(camera.GetRotation().x), c.pitch, 0.1) << c.target.x << " " << c.target.z;
        EXPECT_NEAR(Degrees(camera.GetRotation().y), c.yaw, 0.01) << c.target.x << " " << c.target.z;
        EXPECT_EQ(camera.GetRotation().z, 0);
        EXPECT_EQ(camera.GetPosition().x, c.eye.x);

        // The target lands straight ahead on the view axis at its distance, up to the rotation
        // builders' whole 4096ths of a turn (0.088 degrees each).
        GLTvec3D q = ToCamera(camera, c.target);
        double dx = (c.target.x - c.eye.x) / 65536.0, dy = (c.target.y - c.eye.y) / 65536.0,
               dz = (c.target.z - c.eye.z) / 65536.0;
        double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        EXPECT_NEAR(q.x / 65536.0, 0, 0.004 * distance);
        EXPECT_NEAR(q.y / 65536.0, 0, 0.004 * distance);
        EXPECT_NEAR(q.z / 65536.0, -distance, 0.004 * distance);

        // The forward direction points at the target.
        GLTvec3D forward;
        camera.GetDirectionFromRot(forward);
        EXPECT_NEAR(forward.x / 65536.0, dx / distance, 0.01);
        EXPECT_NEAR(forward.y / 65536.0, dy / distance, 0.01);
        EXPECT_NEAR(forward.z / 65536.0, dz / distance, 0.01);
    }
}

TEST(GL3DCamera, LookAtStraightUpOrDownLeavesTheCamera) {
    GL3DCamera camera = InitialisedCamera();
    camera.SetLookAt(CameraVec(0, 0, 10), CameraVec(0, 0, 0));
    camera.SetLookAt(CameraVec(1, 0, 1), CameraVec(1, 10, 1));
    EXPECT_EQ(camera.GetPosition().z, 10 * kCameraOne);
    EXPECT_EQ(camera.GetRotation().x, 0);
    camera.SetLookAt(CameraVec(1, 0, 1), CameraVec(1, 0, 1));
    EXPECT_EQ(camera.GetPosition().x, 0);
}

TEST(GL3DCamera, RollFollowsTheScreenAngle) {
    g_screenAngle = 90;
    GL3DCamera camera = InitialisedCamera();
    camera.SetLookAt(CameraVec(0, 0, 10), CameraVec(0, 0, 0));
    g_screenAngle = 0;
    EXPECT_EQ(camera.GetRotation().z, 90 * kCameraOne);
}

TEST(GL3DCamera, ArcsineTable) {
    struct Case {
        int v, degrees;
    } cases[] = {
        {0, 0},
        {0x8000, 1968199}, // entry 512, one unit below its rounding
        {-0x8000, -1968199},
        {0x10000, 90 * kCameraOne},
        {0x20000, 90 * kCameraOne},
        {-0x10000, -90 * kCameraOne},
        {-0x7FFFFFFF, -90 * kCameraOne},
        {64, 3671},
        {0xFFFF, GL3DCamera::kASinTable[1023]},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GL3DCamera::ASin(c.v), c.degrees) << c.v;
    for (int i = 0; i < 1024; ++i)
        EXPECT_NEAR(GL3DCamera::kASinTable[i], std::asin(i / 1023.0) * 180 / kCameraPi * 65536, 1.0) << i;
}

TEST(GL3DCamera, AlignmentRotationFacesTheTarget) {
    struct Case {
        GLTvec3D to;
        double yaw;
    } cases[] = {
        {CameraVec(0, 0, 0), 0},   // coincident
        {CameraVec(0, 5, -3), 0},  // ahead along -z; height does not count
        {CameraVec(0, 0, 3), 180}, // behind
        {CameraVec(3, 0, 0), -90}, {CameraVec(-3, 0, 3), 90 + 45},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Degrees(GL3DCamera::GetAlignmentRotation(CameraVec(0, 0, 0), c.to)), c.yaw, 0.05) << c.to.x;

    GL3DCamera camera = InitialisedCamera();
    camera.Set(CameraVec(3, 0, 0), CameraVec(0, 0, 0));
    EXPECT_NEAR(Degrees(camera.GetRotationYToAllignToCamera(CameraVec(0, 0, 0))), 90, 0.05);
}

TEST(GL3DCamera, ScreenProjectionAndBack) {
    GL3DCamera camera = InitialisedCamera();
    camera.SetLookAt(CameraVec(0, 2, 10), CameraVec(0, 0, 0));

    // The aimed-at point is at the screen centre, within a pixel: the angles are quantised to
    // 4096ths of a turn, and the view and its inverse round the pitch to neighbouring steps.
    GLTvec3D centre = camera.GetScreenPosition(CameraVec(0, 0, 0));
    EXPECT_NEAR(centre.x / 65536.0, 0, 1.0);
    EXPECT_NEAR(centre.y / 65536.0, 0, 1.0);
    EXPECT_LT(centre.z, -kCameraOne);

    // A point behind the camera gives its camera-space x and y with depth 0.
    GLTvec3D behind = camera.GetScreenPosition(CameraVec(1, 2, 20));
    EXPECT_EQ(behind.z, 0);
    EXPECT_NEAR(behind.x / 65536.0, 1, 0.01);

    // Screen to world and back lands where it started; the n-point form agrees.
    const GLTvec3D screens[] = {CameraVec(40, 25, 0), CameraVec(-100, 3, 0), CameraVec(0, -60, 0)};
    GLTvec3D worlds[3], again[3];
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(camera.ScreenPositionToWorld(screens[i], worlds[i]), 1);
    camera.GetScreenPosition(3, worlds, again);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(again[i].x / 65536.0, screens[i].x / 65536.0, 1.5) << i;
        EXPECT_NEAR(again[i].y / 65536.0, screens[i].y / 65536.0, 1.5) << i;
        GLTvec3D one = camera.GetScreenPosition(worlds[i]);
        EXPECT_EQ(one.x, again[i].x);
    }
    EXPECT_EQ(camera.TestVisibility(CameraVec(0, 0, 0)), 0);
}

TEST(GL3DCamera, FrustumPlanesAreUnitNormals) {
    ScopedRecordingContext gl;
    GL3DCamera camera = InitialisedCamera();
    camera.ApplyTransform();
    const GLCall* f = gl.Log().Find("glFrustumx");
    ASSERT_NE(f, nullptr);
    double n = 1024, right = static_cast<double>(f->args[1]), top = static_cast<double>(f->args[3]);
    for (int i = 0; i < 4; ++i) {
        const GLTvec3D& p = camera.GetFrustumPlane(i);
        double length = std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z) / 65536.0;
        EXPECT_NEAR(length, 1.0, 0.01) << i;
    }
    // The right plane is perpendicular to the frustum's right edge (right, 0, -near).
    const GLTvec3D& r = camera.GetFrustumPlane(3);
    EXPECT_NEAR((r.x * right - r.z * n) / 65536.0 / std::hypot(right, n), 0, 0.01);
    const GLTvec3D& t = camera.GetFrustumPlane(1);
    EXPECT_NEAR((t.y * top - t.z * n) / 65536.0 / std::hypot(top, n), 0, 0.01);
}
