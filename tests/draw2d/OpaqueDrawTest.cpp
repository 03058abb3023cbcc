// Opaque draws on llvmpipe: an opaque image drawn with blending off (and texel for pixel with nearest
// filtering) gives the pixels its blended, linearly filtered draw gives, and the next translucent
// draw (quad or fill) blends again, in both drawing modes.
#include "tests/support/GLSurface.h"

#include "engine/draw2d/GraphicsGL.h"
#include "engine/image/GLImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kSize = 64;

// A colourful R5G6B5 picture, with neighbours that differ so that a stretched draw filters them.
std::vector<uint16_t> Picture() {
    std::vector<uint16_t> pixels(static_cast<size_t>(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            pixels[static_cast<size_t>(y) * kSize + x] =
                static_cast<uint16_t>((x * 31 / kSize) << 11 | ((x ^ y) & 63) << 5 | (y * 31 / kSize));
    return pixels;
}

class OpaqueDraw : public GLSurface {
protected:
    void SetUp() override {
        GLSurface::SetUp();
        if (HasFatalFailure())
            return;
        std::vector<uint16_t> pixels = Picture();
        m_image = std::make_unique<CGLImage>(kSize, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels.data(), GL_LINEAR,
                                             GL_LINEAR, MIPMAP_NONE);
        ASSERT_TRUE(m_image->IsOpaque());
        m_graphics = std::make_unique<CGraphicsGL>();
    }
    void TearDown() override {
        m_graphics.reset();
        m_image.reset();
        GLSurface::TearDown();
    }

    // Over a cleared frame: the picture at 1:1, a translucent fill, the picture stretched and in a
    // translucent colour; with batching on or off. Returns the frame read back.
    std::vector<uint8_t> DrawScene(bool batch, bool imageOpaque, bool unscaled) {
        m_image->SetOpaque(imageOpaque);
        g_pGL->glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        g_pGL->glClear(GL_COLOR_BUFFER_BIT);
        CGraphicsGL& g = *m_graphics;
        g.EnableBatch(batch);
        g.BeginDraw2D(kWidth, kHeight);
        g.ResetClip();
        g.m_color = 0xFFFFFFFFu;
        g.SetUnscaled(unscaled);
        g.DrawRegion(m_image.get(), 0, 0, kSize, kSize, 0, 10, 10, 0);
        g.SetUnscaled(false);
        GLint filters[2] = {};
        g_pGL->glBindTexture(GL_TEXTURE_2D, m_image->GetTexture());
        g_pGL->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filters[0]);
        g_pGL->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filters[1]);
        EXPECT_EQ(filters[0], GL_LINEAR);
        EXPECT_EQ(filters[1], GL_LINEAR);
        if (!batch) {
            EXPECT_EQ(g_pGL->KnownEnabled(GL_BLEND), !imageOpaque);
        }
        g.m_color = 0x80FF0000u;
        g.FillRect(500, 300, 32, 32);
        g.m_color = 0xFFFFFFFFu;
        int stretched[8] = {100, 10, 100, 150, 290, 150, 290, 10};
        g.DrawRegionWithVertex(m_image.get(), 0, 0, kSize, kSize, 0, 0, 0, 0, stretched);
        g.m_keepColor = 1;
        g.m_color = 0x80FFFFFFu;
        g.DrawRegion(m_image.get(), 0, 0, kSize, kSize, 0, 300, 10, 0);
        g.m_keepColor = 0;
        g.EndDraw2D(true);
        EXPECT_TRUE(g_pGL->KnownEnabled(GL_BLEND));
        // The wrapper's knowledge is the library's.
        EXPECT_EQ(::glIsEnabled(GL_BLEND), GL_TRUE);
        ReadFrame();
        return m_pixels;
    }

    std::unique_ptr<CGLImage> m_image;
    std::unique_ptr<CGraphicsGL> m_graphics;
};

TEST_F(OpaqueDraw, OpaqueImagesDrawTheBlendedPixelsAndBlendingReturnsForTranslucentDraws) {
    for (bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "batched" : "immediate");
        const long opaqueBefore = m_graphics->GetOpaqueDrawCount();
        const long unscaledBefore = m_graphics->GetUnscaledDrawCount();
        const std::vector<uint8_t> blended = DrawScene(batch, false, false);
        EXPECT_EQ(m_graphics->GetOpaqueDrawCount(), opaqueBefore);
        const std::vector<uint8_t> opaque = DrawScene(batch, true, true);
        // The two opaque quads: one draw each at once, one region (same texture and colour) batched.
        EXPECT_EQ(m_graphics->GetOpaqueDrawCount(), opaqueBefore + (batch ? 1 : 2));
        // Nearest filtering for the quad at its own size only, and only when drawn at once.
        EXPECT_EQ(m_graphics->GetUnscaledDrawCount(), unscaledBefore + (batch ? 0 : 1));
        ASSERT_EQ(blended.size(), opaque.size());
        size_t differing = 0;
        for (size_t i = 0; i < blended.size(); ++i)
            differing += blended[i] != opaque[i];
        EXPECT_EQ(differing, 0u);

        // The translucent draws blended: the half-white picture lies halfway between the picture and
        // the clear colour, and the half-red fill halfway between red and the clear colour.
        m_pixels = opaque;
        const Rgb clear = {64, 128, 191};
        const Rgb picture = At(10 + 40, 10 + 20), halfway = At(300 + 40, 10 + 20);
        EXPECT_TRUE(Near(halfway, {(picture.r + clear.r) / 2, (picture.g + clear.g) / 2, (picture.b + clear.b) / 2}, 2))
            << Describe(picture) << " " << Describe(halfway);
        EXPECT_TRUE(Near(At(510, 310), {(255 + clear.r) / 2, clear.g / 2, clear.b / 2}, 2)) << Describe(At(510, 310));
    }
}

} // namespace
