// The present pass on a real context: the window shows the game's frame with black bars, and the
// game finds its context after a pass exactly as its wrapper believes it.
#include "platform/FrameMapping.h"
#include "tests/support/GLSurface.h"

#include <SDL2/SDL.h>
#include <GLES/glext.h>

namespace {

class PresentPass : public GLSurface {
protected:
    void SetUp() override {
        GLSurface::SetUp();
        m_bind = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(SDL_GL_GetProcAddress("glBindFramebufferOES"));
        ASSERT_NE(m_bind, nullptr);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &m_frame);
    }
    void TearDown() override {
        SDL_SetWindowSize(Screen::instance().window(), kWidth, kHeight);
        GLSurface::TearDown();
    }
    // Fills the game's frame with one colour through the library, leaving the wrapper's state alone.
    void FillFrame(GLfloat r, GLfloat g, GLfloat b) {
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The window's pixel at (x, y), y from the top of a window of height h.
    Rgb WindowAt(int x, int y, int h) {
        m_bind(GL_FRAMEBUFFER_OES, 0);
        uint8_t p[4] = {};
        glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        m_bind(GL_FRAMEBUFFER_OES, static_cast<GLuint>(m_frame));
        return {p[0], p[1], p[2]};
    }

    PFNGLBINDFRAMEBUFFEROESPROC m_bind = nullptr;
    GLint m_frame = 0;
};

TEST_F(PresentPass, TheWindowShowsTheFrameWithBlackBars) {
    struct Case {
        int w, h;
    } cases[] = {{1024, 600}, {800, 400}, {600, 500}};
    for (const Case& c : cases) {
        SDL_SetWindowSize(Screen::instance().window(), c.w, c.h);
        FillFrame(0.2f, 0.6f, 1.0f);
        Screen::instance().present();
        const FrameRect r = FrameMapping::Fit(c.w, c.h);
        const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_TRUE(Near(WindowAt(r.x + r.w / 2, r.y + r.h / 2, c.h), {51, 153, 255}, 2)) << name;
        EXPECT_TRUE(Near(WindowAt(r.x + 1, r.y + 1, c.h), {51, 153, 255}, 2)) << name;
        EXPECT_TRUE(Near(WindowAt(r.x + r.w - 2, r.y + r.h - 2, c.h), {51, 153, 255}, 2)) << name;
        if (r.x > 0) {
            EXPECT_TRUE(Near(WindowAt(r.x / 2, c.h / 2, c.h), {0, 0, 0}, 0)) << name << " left bar";
            EXPECT_TRUE(Near(WindowAt(c.w - 1 - r.x / 2, c.h / 2, c.h), {0, 0, 0}, 0)) << name << " right bar";
        }
        if (r.y > 0) {
            EXPECT_TRUE(Near(WindowAt(c.w / 2, r.y / 2, c.h), {0, 0, 0}, 0)) << name << " top bar";
            EXPECT_TRUE(Near(WindowAt(c.w / 2, c.h - 1 - r.y / 2, c.h), {0, 0, 0}, 0)) << name << " bottom bar";
        }
    }
}

// The game draws a blended, textured, depth-tested quad on texture unit 1 through its wrapper; the
// same draw after a pass must give the same pixels as before it, and the library's switches must
// read as the wrapper believes them.
TEST_F(PresentPass, TheGameFindsItsStateAsItsWrapperBelievesIt) {
    const uint8_t texel[4] = {255, 128, 0, 255};
    GLuint texture = 0;
    g_pGL->glActiveTexture(GL_TEXTURE1);
    g_pGL->glGenTextures(1, &texture);
    g_pGL->glBindTexture(GL_TEXTURE_2D, texture);
    g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g_pGL->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    g_pGL->glEnable(GL_TEXTURE_2D);
    g_pGL->glEnable(GL_BLEND);
    g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g_pGL->glEnable(GL_DEPTH_TEST);
    g_pGL->glDepthFunc(GL_ALWAYS);
    g_pGL->glEnable(GL_SCISSOR_TEST);
    g_pGL->glScissor(100, 100, 400, 300);
    g_pGL->glColor4f(1, 1, 1, 0.5f);
    g_pGL->glViewport(0, 0, kWidth, kHeight);
    static const GLfloat kQuad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    static const GLfloat kUv[] = {0, 0, 1, 0, 0, 1, 1, 1};
    g_pGL->glEnableClientState(GL_VERTEX_ARRAY);
    g_pGL->glVertexPointer(2, GL_FLOAT, 0, kQuad);
    g_pGL->glClientActiveTexture(GL_TEXTURE1);
    g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_pGL->glTexCoordPointer(2, GL_FLOAT, 0, kUv);

    auto drawOnBlue = [&] {
        glDisable(GL_SCISSOR_TEST); // the wrapper's filter is bypassed here and put back below
        FillFrame(0, 0, 1);
        glEnable(GL_SCISSOR_TEST);
        g_pGL->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ReadFrame();
        return std::vector<uint8_t>(m_pixels);
    };
    const std::vector<uint8_t> before = drawOnBlue();
    EXPECT_TRUE(Near(At(300, 300), {128, 64, 127}, 3)) << Describe(At(300, 300));
    EXPECT_TRUE(Near(At(50, 50), {0, 0, 255}, 0)) << Describe(At(50, 50));

    for (int size : {0, 1}) {
        SDL_SetWindowSize(Screen::instance().window(), size ? 1280 : kWidth, size ? 720 : kHeight);
        Screen::instance().present();
        const std::string name = size ? "scaled" : "1:1";
        EXPECT_TRUE(drawOnBlue() == before) << name;
        for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_ALPHA_TEST, GL_FOG, GL_CULL_FACE})
            EXPECT_EQ(glIsEnabled(cap) != 0, g_pGL->KnownEnabled(cap)) << name << " capability " << cap;
        GLint unit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        EXPECT_EQ(static_cast<GLenum>(unit), GL_TEXTURE1) << name;
        for (int u = 0; u < 4; ++u) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
            EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D) != 0, g_pGL->KnownEnabled(GL_TEXTURE_2D, u)) << name << " unit " << u;
        }
        glActiveTexture(GL_TEXTURE1);
    }
    g_pGL->glDeleteTextures(1, &texture);
}

} // namespace
