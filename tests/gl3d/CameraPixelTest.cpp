// Camera and renderer on a real OpenGL ES 1.1 context: the state they leave, the matrices GL ends
// up with, what lands where on screen, and the debug build's error check on the renderer's set-up.
#include "engine/camera/GL3DCamera.h"
#include "engine/camera/GlRenderer.h"
#include "engine/gl/GLErrorCheck.h"
#include "tests/support/GLSurface.h"

#include <cmath>

namespace {

constexpr int kOne = 65536;

GLTvec3D Vec(double x, double y, double z) {
    return {static_cast<int>(x * kOne), static_cast<int>(y * kOne), static_cast<int>(z * kOne)};
}

// What the renderer's set-up decides, read back from the library.
struct GLStateSnapshot {
    GLint matrixMode, modelviewDepth, projectionDepth, viewport[4], shadeModel, hint;
    GLboolean caps[5];
    GLfloat projection[16];

    static GLStateSnapshot Read() {
        GLStateSnapshot s{};
        g_pGL->glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
        g_pGL->glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelviewDepth);
        g_pGL->glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &s.projectionDepth);
        g_pGL->glGetIntegerv(GL_VIEWPORT, s.viewport);
        g_pGL->glGetIntegerv(GL_SHADE_MODEL, &s.shadeModel);
        g_pGL->glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &s.hint);
        const GLenum caps[5] = {GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_BLEND, GL_TEXTURE_2D};
        for (int i = 0; i < 5; ++i)
            s.caps[i] = g_pGL->glIsEnabled(caps[i]);
        g_pGL->glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
        return s;
    }
    bool operator==(const GLStateSnapshot& o) const {
        bool same = matrixMode == o.matrixMode && modelviewDepth == o.modelviewDepth &&
                    projectionDepth == o.projectionDepth && shadeModel == o.shadeModel && hint == o.hint;
        for (int i = 0; i < 4; ++i)
            same = same && viewport[i] == o.viewport[i];
        for (int i = 0; i < 5; ++i)
            same = same && caps[i] == o.caps[i];
        for (int i = 0; i < 16; ++i)
            same = same && projection[i] == o.projection[i];
        return same;
    }
};

class CameraPixels : public GLSurface {
protected:
    // Clears to the background and opens a pass looking at the origin from eye.
    void BeginPass(const GLTvec3D& eye) {
        m_camera.Init(static_cast<CGame*>(nullptr), false);
        m_camera.SetLookAt(eye, Vec(0, 0, 0));
        m_renderer.SetCamera(&m_camera);
        m_renderer.InvertAspect(static_cast<CGame*>(nullptr), nullptr);
        g_pGL->glClearColor(kBackground.r / 255.0f, kBackground.g / 255.0f, kBackground.b / 255.0f, 1);
        g_pGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_renderer.BeginRender();
    }
    // A square of half-size h around (x, y) at depth z, facing +z, in a flat colour.
    void DrawSquare(float x, float y, float z, float h, Rgb colour) {
        const GLfloat v[] = {x - h, y - h, z, x + h, y - h, z, x - h, y + h, z, x + h, y + h, z};
        g_pGL->glDisable(GL_TEXTURE_2D);
        g_pGL->glColor4f(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1);
        g_pGL->glEnableClientState(GL_VERTEX_ARRAY);
        g_pGL->glVertexPointer(3, GL_FLOAT, 0, v);
        g_pGL->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    static constexpr Rgb kBackground{20, 40, 60};
    GL3DCamera m_camera;
    GlRenderer m_renderer;
};

class CheckedCameraPixels : public CameraPixels {
protected:
    OpenGLES::OpenGLESContext* MakeContext() override { return new OpenGLES::OpenGLES1::OpenGLES11CheckedContext(); }
};

} // namespace

TEST_F(CameraPixels, InvertAspectTwiceLeavesTheSameStateAsOnce) {
    // Leave the stacks part-filled and odd state behind, as a previous pass might.
    g_pGL->glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < 5; ++i)
        g_pGL->glPushMatrix();
    g_pGL->glEnable(GL_BLEND);
    g_pGL->glMatrixMode(GL_TEXTURE);

    GlRenderer renderer;
    renderer.InvertAspect(static_cast<CGame*>(nullptr), nullptr);
    GLStateSnapshot once = GLStateSnapshot::Read();
    renderer.InvertAspect(static_cast<CGame*>(nullptr), nullptr);
    GLStateSnapshot twice = GLStateSnapshot::Read();
    EXPECT_TRUE(once == twice);

    EXPECT_EQ(once.matrixMode, GL_MODELVIEW);
    EXPECT_EQ(once.modelviewDepth, 1);  // the pops reach the bottom of the stack
    EXPECT_EQ(once.viewport[2], 1024);
    EXPECT_EQ(once.viewport[3], 600);
    EXPECT_EQ(once.shadeModel, GL_SMOOTH);
    EXPECT_EQ(once.hint, GL_NICEST);
    EXPECT_FALSE(once.caps[0]);  // depth test
    EXPECT_TRUE(once.caps[1]);   // culling
    EXPECT_FALSE(once.caps[2]);  // lighting
    EXPECT_FALSE(once.caps[3]);  // blending
    EXPECT_EQ(once.projection[0], 1.0f);
    while (g_pGL->glGetError() != GL_NO_ERROR) {
    }
}

TEST_F(CameraPixels, BeginRenderLeavesTheCameraMatricesLoaded) {
    BeginPass(Vec(3, 4, 12));
    EXPECT_TRUE(g_pGL->glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(g_pGL->glIsEnabled(GL_DEPTH_TEST));
    GLint mode = 0;
    g_pGL->glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);

    GLfloat modelview[16], projection[16];
    g_pGL->glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    g_pGL->glGetFloatv(GL_PROJECTION_MATRIX, projection);
    GLTmatrix view = m_camera.GetMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(modelview[i], view.m[i] / 65536.0, 0.02) << i;

    // The projection GL built from glFrustumx equals the fixed-point frustum matrix.
    double top = 1024 * std::tan(170 * 2 * 3.14159265358979 / 4096) / 65536.0;
    double right = top * 1024 / 600, n = 1024 / 65536.0, f = 2560000 / 65536.0;
    EXPECT_NEAR(projection[0], n / right, 0.01);
    EXPECT_NEAR(projection[5], n / top, 0.01);
    EXPECT_NEAR(projection[10], -(f + n) / (f - n), 0.001);
    EXPECT_EQ(projection[11], -1.0f);
    EXPECT_NEAR(projection[14], -2 * f * n / (f - n), 0.001);
}

TEST_F(CameraPixels, WhatTheCameraSeesLandsWhereItShould) {
    const Rgb red{230, 20, 20}, green{20, 200, 40}, blue{30, 30, 220};
    BeginPass(Vec(0, 0, 10));
    DrawSquare(0, 0, 0, 1, red);
    DrawSquare(2, 0, 0, 0.4f, green);  // world +x: to the right of the centre
    DrawSquare(0, 2, 0, 0.4f, blue);   // world +y: above the centre
    ReadFrame();

    EXPECT_GT(Coverage({502, 290, 20, 20}, red, 3), 0.99) << Describe(At(512, 300));
    // At a distance of 10 the half-height of the view is 10 tan(15 deg) = 2.68: one unit is 112 pixels.
    EXPECT_GT(Coverage({512 + 214, 290, 20, 20}, green, 3), 0.99) << Describe(At(512 + 224, 300));
    EXPECT_GT(Coverage({502, 300 - 234, 20, 20}, blue, 3), 0.99) << Describe(At(512, 300 - 224));
    // The red square's edges sit near 112 pixels out; beyond them is background.
    EXPECT_GT(Coverage({512 + 95, 250, 10, 100}, red, 3), 0.99);
    EXPECT_GT(Coverage({512 + 125, 250, 10, 100}, kBackground, 3), 0.99);
    for (PixelRect corner : {PixelRect{0, 0, 40, 40}, PixelRect{984, 0, 40, 40}, PixelRect{0, 560, 40, 40},
                             PixelRect{984, 560, 40, 40}})
        EXPECT_GT(Coverage(corner, kBackground, 3), 0.99) << corner.x << "," << corner.y;
}

TEST_F(CameraPixels, TheNearerSquareHidesTheFartherOne) {
    const Rgb nearColour{250, 250, 0}, farColour{0, 120, 250};
    // Near first, then far: only the depth test keeps the near one in front.
    BeginPass(Vec(0, 0, 10));
    DrawSquare(0.5f, 0, 2, 1, nearColour);
    DrawSquare(-0.5f, 0, -2, 1.5f, farColour);
    ReadFrame();
    Rgb centre = At(512, 300);
    EXPECT_TRUE(Near(centre, nearColour, 3)) << Describe(centre);
    // Left of the near square only the far one shows.
    EXPECT_GT(Coverage({340, 290, 20, 20}, farColour, 3), 0.99) << Describe(At(350, 300));
}

TEST_F(CheckedCameraPixels, TheSetUpsStackErrorsAreLoggedOnceEach) {
    auto* checked = static_cast<OpenGLES::OpenGLES1::OpenGLES11CheckedContext*>(g_pGL);
    testing::internal::CaptureStdout();
    GlRenderer renderer;
    renderer.InvertAspect(static_cast<CGame*>(nullptr), nullptr);
    renderer.InvertAspect(static_cast<CGame*>(nullptr), nullptr);
    std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(checked->ErrorsLogged(), 2) << log;
    EXPECT_GT(checked->ErrorsSeen(), 100);  // every push past the depth and every pop below it
    EXPECT_NE(log.find("glPushMatrix failed: GL_STACK_OVERFLOW"), std::string::npos) << log;
    EXPECT_NE(log.find("glPopMatrix failed: GL_STACK_UNDERFLOW"), std::string::npos) << log;
    // Nothing else in the set-up fails.
    EXPECT_EQ(log.find("glHint"), std::string::npos) << log;
    EXPECT_EQ(log.find("glViewport"), std::string::npos) << log;
}
