// The test scene drawn on llvmpipe through device, camera and renderer and read back: lit and
// textured faces where the projection puts them, depth order, background at the corners, and the
// device's stack helper against the matrix GL ends up with.
#include "tests/support/GLSurface.h"
#include "tests/support/TestScene.h"

#include <cmath>

namespace {

class ScenePixels : public GLSurface {
protected:
    // Where a world point lands on the screen (pixels from the top left), from the projection GL holds.
    void Project(float x, float y, float z, int* px, int* py) const {
        const float ze = z - TestScene::kEyeZ;
        const float nx = m_projection[0] * x / -ze, ny = m_projection[5] * y / -ze;
        *px = static_cast<int>((nx + 1) / 2 * kWidth);
        *py = static_cast<int>((1 - ny) / 2 * kHeight);
    }
    // A point of the cube's +z face (right of centre once turned) or -x face (left), u and v in 0..1.
    void FacePoint(bool right, float u, float v, int* px, int* py) const {
        const float h = std::sqrt(0.5f), s = -1 + 2 * u;
        const float x = right ? (s + 1) * h : (s - 1) * h;
        const float z = right ? (1 - s) * h : (1 + s) * h;
        Project(x, -1 + 2 * v, z, px, py);
    }
    static Rgb Lit(const uint8_t texel[3], float intensity) {
        return {static_cast<int>(texel[0] * intensity + 0.5f), static_cast<int>(texel[1] * intensity + 0.5f),
                static_cast<int>(texel[2] * intensity + 0.5f)};
    }
    void DrawScene(TestScene& scene) {
        scene.Draw();
        g_pGL->glGetFloatv(GL_PROJECTION_MATRIX, m_projection);
        ReadFrame();
    }
    // An 8x8 block around a face point must be within tolerance of colour.
    void ExpectFace(bool right, float u, float v, Rgb colour) {
        int x, y;
        FacePoint(right, u, v, &x, &y);
        EXPECT_GT(Coverage({x - 4, y - 4, 8, 8}, colour, 4), 0.95)
            << (right ? "right" : "left") << " face at " << u << "," << v << ": " << Describe(At(x, y)) << " expected "
            << Describe(colour);
    }

    GLfloat m_projection[16] = {};
};

} // namespace

TEST_F(ScenePixels, LitTexturedFacesLandWhereTheProjectionPutsThem) {
    TestScene scene;
    DrawScene(scene);

    // Cosines to the light (0.5, 0, 1): 0.949 for the face turned toward it, 0.316 for the other.
    const float len = std::sqrt(1.25f), h = std::sqrt(0.5f);
    const float toward = (0.5f * h + h) / len, away = (-0.5f * h + h) / len;
    ExpectFace(true, 0.25f, 0.25f, Lit(TestScene::kWhite, toward));
    ExpectFace(true, 0.75f, 0.25f, Lit(TestScene::kOrange, toward));
    ExpectFace(true, 0.25f, 0.75f, Lit(TestScene::kOrange, toward));
    ExpectFace(true, 0.75f, 0.75f, Lit(TestScene::kWhite, toward));
    ExpectFace(false, 0.25f, 0.25f, Lit(TestScene::kWhite, away));
    ExpectFace(false, 0.75f, 0.25f, Lit(TestScene::kOrange, away));
    ExpectFace(false, 0.75f, 0.75f, Lit(TestScene::kWhite, away));

    // The cube's front edge runs down the middle of the screen.
    int x, y;
    Project(0, 0, std::sqrt(2.0f), &x, &y);
    EXPECT_NEAR(x, 512, 1);
    EXPECT_NEAR(y, 300, 1);
    EXPECT_TRUE(Near(At(x + 6, y + 40), Lit(TestScene::kWhite, toward), 4)) << Describe(At(x + 6, y + 40));
}

TEST_F(ScenePixels, TheBackdropDrawnLaterStaysBehindTheCube) {
    TestScene scene;
    DrawScene(scene);
    const Rgb backdrop{TestScene::kBackdrop[0], TestScene::kBackdrop[1], TestScene::kBackdrop[2]};
    const Rgb clear{static_cast<int>(TestScene::kClear[0] * 255 + 0.5f), static_cast<int>(TestScene::kClear[1] * 255 + 0.5f),
                    static_cast<int>(TestScene::kClear[2] * 255 + 0.5f)};

    // Where only the backdrop is, its colour; inside the cube's outline, the cube.
    const float backdropPoints[][2] = {{-2.5f, 1.5f}, {2.5f, -1.5f}, {-2.5f, -1.5f}, {2.5f, 1.5f}};
    for (const auto& p : backdropPoints) {
        int x, y;
        Project(p[0], p[1], TestScene::kBackdropZ, &x, &y);
        EXPECT_GT(Coverage({x - 5, y - 5, 10, 10}, backdrop, 2), 0.99) << p[0] << "," << p[1] << ": " << Describe(At(x, y));
    }
    EXPECT_FALSE(Near(At(512, 300), backdrop, 20)) << Describe(At(512, 300));
    EXPECT_FALSE(Near(At(512 - 60, 300), backdrop, 20)) << Describe(At(512 - 60, 300));

    for (PixelRect corner : {PixelRect{0, 0, 32, 32}, PixelRect{992, 0, 32, 32}, PixelRect{0, 568, 32, 32},
                             PixelRect{992, 568, 32, 32}})
        EXPECT_GT(Coverage(corner, clear, 2), 0.99) << corner.x << "," << corner.y << ": " << Describe(At(corner.x, corner.y));
}

TEST_F(ScenePixels, RepeatedFramesDrawTheSame) {
    TestScene scene;
    DrawScene(scene);
    std::vector<uint8_t> first = m_pixels;
    DrawScene(scene);
    DrawScene(scene);
    // Same regions, same colours: the wrapper's caches stay in step with GL across frames.
    for (PixelRect r : {PixelRect{500, 280, 40, 40}, PixelRect{380, 250, 40, 40}, PixelRect{600, 350, 40, 40}}) {
        std::vector<uint8_t> now = m_pixels;
        m_pixels = first;
        Rgb before = Average(r);
        m_pixels = now;
        EXPECT_TRUE(Near(Average(r), before, 1)) << r.x << "," << r.y;
    }
}

TEST_F(ScenePixels, PushAndMultWorldMatrixComposesWithTheCurrentModelview) {
    CM3DDevice2 device(nullptr);
    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glLoadIdentity();
    g_pGL->glTranslatef(1, 2, 3);
    M3DXMatrix rotation;
    rotation.DefRotateZ(3.14159265f / 2);
    rotation.m[12] = 5;  // a translation of its own, turned by nothing before it
    device.PushAndMultWorldMatrix(&rotation);

    GLfloat m[16];
    GLint depth = 0;
    g_pGL->glGetFloatv(GL_MODELVIEW_MATRIX, m);
    g_pGL->glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 2);
    // Translation then rotation: (1, 0, 0) goes to (0, 1, 0) and then by (1 + 5, 2, 3).
    EXPECT_NEAR(m[0], 0, 1e-6);
    EXPECT_NEAR(m[1], 1, 1e-6);
    EXPECT_NEAR(m[12], 6, 1e-6);
    EXPECT_NEAR(m[13], 2, 1e-6);
    EXPECT_NEAR(m[14], 3, 1e-6);

    device.PopMatrix(1);
    g_pGL->glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_NEAR(m[12], 1, 1e-6);
    EXPECT_NEAR(m[0], 1, 1e-6);
}
