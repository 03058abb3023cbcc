// A real OpenGL ES 1.1 context for pixel tests: the game's own 1024x600 off-screen frame (Mesa's
// llvmpipe when headless), a fresh context wrapper as g_pGL, and read-back helpers for regions.
#pragma once

#include "engine/gl/OpenGLESContext.h"
#include "platform/Screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct Rgb {
    int r, g, b;
};

// Pixel rectangle in screen coordinates: origin top-left, y downward.
struct PixelRect {
    int x, y, w, h;
};

class GLSurface : public ::testing::Test {
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 600;

    // Each test gets its own window, context and wrapper, so no GL state or cache leaks between them.
    void SetUp() override {
        ASSERT_TRUE(Screen::instance().init()) << "no OpenGL ES 1.1 context (SDL_VIDEODRIVER=offscreen?)";
        m_previous = g_pGL;
        g_pGL = MakeContext();
    }
    void TearDown() override {
        delete g_pGL;
        g_pGL = m_previous;
        Screen::instance().destroy();
    }
    // The wrapper the test draws through; the plain context unless a test asks otherwise.
    virtual OpenGLES::OpenGLESContext* MakeContext() { return new OpenGLES::OpenGLES1::OpenGLES11Context(); }

    // Reads the whole frame back (GL rows run bottom-up).
    void ReadFrame() {
        m_pixels.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
        g_pGL->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        g_pGL->glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
    }
    // The pixel at (x, y), y from the top, of the last read-back.
    Rgb At(int x, int y) const {
        const uint8_t* p = &m_pixels[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool Near(Rgb a, Rgb b, int tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    // The share of the region's pixels within tolerance of colour.
    double Coverage(PixelRect r, Rgb colour, int tolerance) const {
        int hits = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                hits += Near(At(x, y), colour, tolerance);
        return static_cast<double>(hits) / (r.w * r.h);
    }
    // The average colour of a region.
    Rgb Average(PixelRect r) const {
        long sum[3] = {0, 0, 0};
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                Rgb c = At(x, y);
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
            }
        long n = static_cast<long>(r.w) * r.h;
        return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
    }
    // Whether pixel (x, y), y from the top, of two whole read-backs differs by more than `by` over its
    // three channels: a text's pixel, read against the same frame drawn without the texts.
    static bool Differs(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y, int by = 90) {
        const size_t at = (static_cast<size_t>(kHeight - 1 - y) * kWidth + static_cast<size_t>(x)) * 4;
        int d = 0;
        for (size_t k = 0; k < 3; ++k)
            d += std::abs(static_cast<int>(a[at + k]) - static_cast<int>(b[at + k]));
        return d > by;
    }
    static std::string Describe(Rgb c) {
        char text[48];
        snprintf(text, sizeof(text), "(%d, %d, %d)", c.r, c.g, c.b);
        return text;
    }

    std::vector<uint8_t> m_pixels;

private:
    OpenGLES::OpenGLESContext* m_previous = nullptr;
};
