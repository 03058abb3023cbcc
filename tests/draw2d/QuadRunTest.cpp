// Runs of quads on llvmpipe: consecutive quads of one texture, colour and blend drawn in a 2-D pass
// with batching off go out as one library draw, and the frame is the one the quads drawn one by one
// give, whatever comes between them (a colour, a texture, a matrix change, a fill, a full run).
#include "tests/support/GLSurface.h"

#include "engine/draw2d/GraphicsGL.h"
#include "engine/image/GLImage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kRunSize = 32;

// A translucent RGBA picture whose alpha and colour vary across it, so that overlapping quads give
// different pixels in a different order.
std::vector<uint8_t> QuadRunPicture(int seed) {
    std::vector<uint8_t> pixels(static_cast<size_t>(kRunSize) * kRunSize * 4);
    for (int y = 0; y < kRunSize; ++y)
        for (int x = 0; x < kRunSize; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kRunSize + x) * 4];
            p[0] = static_cast<uint8_t>(x * 8 + seed * 90);
            p[1] = static_cast<uint8_t>(y * 8);
            p[2] = static_cast<uint8_t>((x ^ y) * 8 + seed * 40);
            p[3] = static_cast<uint8_t>(64 + (x + y) * 3);
        }
    return pixels;
}

class QuadRun : public GLSurface {
protected:
    void SetUp() override {
        GLSurface::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 2; ++i) {
            std::vector<uint8_t> pixels = QuadRunPicture(i);
            m_images[i] = std::make_unique<CGLImage>(kRunSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), GL_LINEAR,
                                                     GL_LINEAR, MIPMAP_NONE);
            ASSERT_FALSE(m_images[i]->IsNull());
        }
        m_graphics = std::make_unique<CGraphicsGL>();
    }
    void TearDown() override {
        m_graphics.reset();
        for (auto& image : m_images)
            image.reset();
        GLSurface::TearDown();
    }

    // Quad of image i at (x, y), its own size, in colour.
    void Quad(int i, int x, int y, uint32_t colour) {
        m_graphics->m_color = colour;
        m_graphics->DrawRegion(m_images[i].get(), 0, 0, kRunSize, kRunSize, 0, x, y, 0);
    }

    // Draws the scene in one pass over a cleared frame and reads it back. oneByOne: every step is
    // followed by a library call, which sends each quad out on its own.
    std::vector<uint8_t> Draw(const std::vector<std::function<void()>>& steps, bool oneByOne) {
        g_pGL->glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        g_pGL->glClear(GL_COLOR_BUFFER_BIT);
        CGraphicsGL& g = *m_graphics;
        g.EnableBatch(false);
        g.BeginDraw2D(kWidth, kHeight);
        g.ResetClip();
        for (const auto& step : steps) {
            step();
            if (oneByOne)
                g_pGL->glFlush();
        }
        g.EndDraw2D(true);
        ReadFrame();
        return m_pixels;
    }

    std::unique_ptr<CGLImage> m_images[2];
    std::unique_ptr<CGraphicsGL> m_graphics;
};

TEST_F(QuadRun, ConsecutiveQuadsDrawAsOneRunAndGiveTheFrameOfQuadsDrawnOneByOne) {
    using Steps = std::vector<std::function<void()>>;
    const uint32_t white = 0xFFFFFFFFu, red = 0xC0FF4020u, green = 0xFF20FF40u;
    Steps string, colours, textures, matrix, fill, longRun, unscaled;
    // Overlapping glyphs of one string: each one half over the last.
    for (int k = 0; k < 12; ++k)
        string.push_back([=, this] { Quad(0, 100 + k * 16, 100, white); });
    for (int k = 0; k < 6; ++k)
        colours.push_back([=, this] { Quad(0, 100 + k * 16, 100, k % 3 == 2 ? green : red); });
    for (int k = 0; k < 6; ++k)
        textures.push_back([=, this] { Quad(k % 2, 100 + k * 16, 100, white); });
    matrix = {[=, this] { Quad(0, 100, 100, white); },
              [=, this] {
                  g_pGL->glPushMatrix();
                  g_pGL->glTranslatex(20 << 16, 8 << 16, 0);
              },
              [=, this] { Quad(0, 100, 100, white); }, [=, this] { g_pGL->glPopMatrix(); }, [=, this] { Quad(0, 116, 100, white); }};
    fill = {[=, this] { Quad(0, 100, 100, red); },
            [=, this] {
                m_graphics->m_color = 0x8040A0FFu;
                m_graphics->FillRect(110, 90, 30, 30);
            },
            [=, this] { Quad(0, 120, 100, red); }};
    // More quads than a run holds, each over the last.
    for (int k = 0; k < CGraphicsGL::kMaxRunQuads + 20; ++k)
        longRun.push_back([=, this] { Quad(0, 100 + (k % 40) * 5, 100 + (k / 40) * 20, white); });
    unscaled = {[=, this] { Quad(0, 100, 100, white); },
                [=, this] {
                    m_graphics->SetUnscaled(true);
                    Quad(0, 110, 100, white);
                    m_graphics->SetUnscaled(false);
                },
                [=, this] { Quad(0, 120, 100, white); }};

    struct Case {
        const char* name;
        const Steps* steps;
        long draws; // library draws when held as runs
    };
    const Case cases[] = {
        {"the glyphs of a string", &string, 1},
        {"a colour change", &colours, 4},
        {"a texture change", &textures, 6},
        {"a matrix change between quads", &matrix, 3},
        {"a fill between quads", &fill, 2},
        {"more quads than a run holds", &longRun, 2},
        {"a quad drawn texel for pixel", &unscaled, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long before = m_graphics->GetRunDrawCount();
        const std::vector<uint8_t> held = Draw(*c.steps, false);
        EXPECT_EQ(m_graphics->GetRunDrawCount() - before, c.draws);
        EXPECT_FALSE(g_pGL->IsDrawHeld());
        const std::vector<uint8_t> single = Draw(*c.steps, true);
        ASSERT_EQ(held.size(), single.size());
        size_t differing = 0;
        for (size_t i = 0; i < held.size(); ++i)
            differing += held[i] != single[i];
        EXPECT_EQ(differing, 0u);
        // Something was drawn.
        m_pixels = held;
        EXPECT_FALSE(Near(At(110, 110), {51, 77, 102}, 2)) << Describe(At(110, 110));
    }
}

// Outside a pass nothing is held: a quad is in the frame when the call returns.
TEST_F(QuadRun, OutsideAPassEachQuadIsDrawnAtOnce) {
    g_pGL->glClearColor(0, 0, 0, 1);
    g_pGL->glClear(GL_COLOR_BUFFER_BIT);
    m_graphics->BeginDraw2D(kWidth, kHeight);
    m_graphics->EndDraw2D(true);
    g_pGL->glMatrixMode(GL_PROJECTION);
    g_pGL->glLoadIdentity();
    g_pGL->glOrthox(0, kWidth << 16, kHeight << 16, 0, -100 << 16, 100 << 16);
    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glLoadIdentity();
    m_graphics->ResetClip();
    const long before = m_graphics->GetRunDrawCount();
    Quad(0, 100, 100, 0xFFFFFFFFu);
    EXPECT_FALSE(g_pGL->IsDrawHeld());
    EXPECT_EQ(m_graphics->GetRunDrawCount() - before, 1);
}

} // namespace
