// The present pass on a real context: the window shows the game's frame with black bars, and the
// game finds its context after a pass exactly as its wrapper believes it.
#include "platform/FrameMapping.h"
#include "tests/support/GLSurface.h"

#include <SDL2/SDL.h>
#include <GLES/glext.h>

#include <cstring>

namespace {

class PresentPass : public GLSurface {
protected:
    void SetUp() override {
        GLSurface::SetUp();
        m_bind = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(SDL_GL_GetProcAddress("glBindFramebufferOES"));
        ASSERT_NE(m_bind, nullptr);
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
    // The framebuffer the game draws into: 0 when that is the window itself.
    static GLint Target() {
        GLint frame = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &frame);
        return frame;
    }
    // The window's pixel at (x, y), y from the top of a window of height h.
    Rgb WindowAt(int x, int y, int h) {
        const GLint frame = Target();
        m_bind(GL_FRAMEBUFFER_OES, 0);
        uint8_t p[4] = {};
        glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        m_bind(GL_FRAMEBUFFER_OES, static_cast<GLuint>(frame));
        return {p[0], p[1], p[2]};
    }
    // The game's frame's pixel at (x, y), y from the top, as a screenshot would read it.
    static Rgb FrameAt(int x, int y) {
        uint8_t p[4] = {};
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    PFNGLBINDFRAMEBUFFEROESPROC m_bind = nullptr;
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

// A run of frames through window sizes, some drawing the whole frame, some only its left half, some
// nothing new and some a video picture. Whatever path each pass takes (1:1 straight into the window,
// or off-screen and scaled, and the moves between them on a resize), the window shows the frame
// built up so far, a screenshot reads it, and a part not redrawn keeps the last frame's pixels.
TEST_F(PresentPass, FramesBuildOnTheLastAcrossResizes) {
    enum Draw { Nothing, Whole, LeftHalf, Picture };
    struct Step {
        int w, h;
        Draw draw;
        Rgb colour;
    } steps[] = {
        {1024, 600, Whole, {255, 0, 0}},     {1024, 600, Nothing, {}},           {1024, 600, LeftHalf, {0, 255, 0}},
        {800, 400, Nothing, {}},             {800, 400, LeftHalf, {0, 0, 255}},  {600, 500, Whole, {255, 255, 0}},
        {600, 500, Nothing, {}},             {1024, 600, Nothing, {}},           {1024, 600, LeftHalf, {0, 255, 255}},
        {1024, 600, Picture, {255, 0, 255}}, {1024, 600, Nothing, {}},           {800, 480, Picture, {255, 255, 255}},
        {1024, 600, Nothing, {}},            {1024, 600, Whole, {10, 20, 30}},
    };
    Rgb left{0, 0, 0}, right{0, 0, 0};
    std::vector<uint8_t> picture(static_cast<size_t>(kWidth) * kHeight * 4);
    int n = 0;
    for (const Step& s : steps) {
        const std::string name = "step " + std::to_string(n++) + " " + std::to_string(s.w) + "x" + std::to_string(s.h);
        SDL_SetWindowSize(Screen::instance().window(), s.w, s.h);
        if (s.draw == Whole || s.draw == LeftHalf) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, s.draw == Whole ? kWidth : kWidth / 2, kHeight);
            FillFrame(s.colour.r / 255.0f, s.colour.g / 255.0f, s.colour.b / 255.0f);
            glDisable(GL_SCISSOR_TEST);
            left = s.colour;
            if (s.draw == Whole)
                right = s.colour;
        } else if (s.draw == Picture) {
            for (size_t i = 0; i < picture.size(); i += 4) {
                picture[i] = static_cast<uint8_t>(s.colour.r);
                picture[i + 1] = static_cast<uint8_t>(s.colour.g);
                picture[i + 2] = static_cast<uint8_t>(s.colour.b);
                picture[i + 3] = 255;
            }
            Screen::instance().putFrame(picture.data());
            left = right = s.colour;
        }
        EXPECT_TRUE(Near(FrameAt(256, 300), left, 0)) << name << " frame left " << Describe(FrameAt(256, 300));
        EXPECT_TRUE(Near(FrameAt(768, 300), right, 0)) << name << " frame right " << Describe(FrameAt(768, 300));
        Screen::instance().present();
        const FrameRect r = FrameMapping::Fit(s.w, s.h);
        const Rgb shownLeft = WindowAt(r.x + r.w / 4, r.y + r.h / 2, s.h);
        const Rgb shownRight = WindowAt(r.x + 3 * r.w / 4, r.y + r.h / 2, s.h);
        EXPECT_TRUE(Near(shownLeft, left, 0)) << name << " window left " << Describe(shownLeft);
        EXPECT_TRUE(Near(shownRight, right, 0)) << name << " window right " << Describe(shownRight);
        if (r.x > 0) {
            EXPECT_TRUE(Near(WindowAt(r.x / 2, s.h / 2, s.h), {0, 0, 0}, 0)) << name << " left bar";
        }
        if (r.y > 0) {
            EXPECT_TRUE(Near(WindowAt(s.w / 2, r.y / 2, s.h), {0, 0, 0}, 0)) << name << " top bar";
        }
        // Headless, the window's surface keeps its pixels: a 1024x600 window is drawn into directly.
        if (strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0) {
            EXPECT_EQ(Target() == 0, s.w == kWidth && s.h == kHeight) << name;
        }
    }
}

// The game draws a blended, textured, depth-tested quad on texture unit 1 through its wrapper; the
// same draw after a pass must give the same pixels as before it, and the library's switches must
// read as the wrapper believes them.
TEST_F(PresentPass, TheGameFindsItsStateAsItsWrapperBelievesIt) {
    const uint8_t texel[4] = {255, 128, 0, 255};
    GLuint texture = 0, unit0Texture = 0;
    // Unit 0 holds a texture and mode the game set and does not draw with here.
    g_pGL->glGenTextures(1, &unit0Texture);
    g_pGL->glBindTexture(GL_TEXTURE_2D, unit0Texture);
    g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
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
            GLint bound = 0, mode = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
            EXPECT_EQ(static_cast<GLuint>(bound), u == 0 ? unit0Texture : u == 1 ? texture : 0u) << name << " unit " << u;
            EXPECT_EQ(mode, u == 0 ? GL_ADD : GL_MODULATE) << name << " unit " << u;
        }
        glActiveTexture(GL_TEXTURE1);
    }
    g_pGL->glDeleteTextures(1, &texture);
    g_pGL->glDeleteTextures(1, &unit0Texture);
}

} // namespace
