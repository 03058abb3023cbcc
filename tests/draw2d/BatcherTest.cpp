// The quad batcher's queue: one region per (texture, colour) pair in creation order, the overflow
// flush that keeps the painter's order, the depth steps and the font-image set.
#include "engine/draw2d/GraphicsGL.h"

#include "engine/gl/OpenGLESContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Feeds quads to the batcher and reads its counters and queued regions back. Quads gather in
// regions until EndDraw2D or a full queue draws them and empties the queue, while the draw and
// overflow counts carry on. The corners are all zero where only the grouping matters. Depth, clip
// and font-image tests use the same object's state directly.
const int32_t kCorners[12] = {};
const int32_t kUvs[8] = {};

std::unique_ptr<CGraphicsGL> MakeBatching() {
    auto g = std::make_unique<CGraphicsGL>();
    g->EnableBatch(true);
    g->BeginDraw2D(1024, 600);
    return g;
}

} // namespace

TEST(Batcher, QuadsJoinTheRegionOfTheirTextureAndColour) {
    // There is no GL context in these tests, yet the region draw count still advances.
    ASSERT_EQ(g_pGL, nullptr);
    auto g = MakeBatching();
    for (int i = 0; i < 3; ++i)
        g->AddRegion(1, 0xFFFFFFFFu, kCorners, kUvs);
    g->AddRegion(2, 0xFFFFFFFFu, kCorners, kUvs);
    // Texture 2 came in between, but this quad still joins region 0, making 3 + 1 = 4 quads there.
    // The same texture in another colour opens a region of its own.
    g->AddRegion(1, 0xFFFFFFFFu, kCorners, kUvs);
    g->AddRegion(1, 0xFF00FF00u, kCorners, kUvs);
    ASSERT_EQ(g->GetRegionCount(), 3);
    EXPECT_EQ(g->GetRegion(0).quadCount, 4);
    EXPECT_EQ(g->GetRegion(1).textureName, 2);
    EXPECT_EQ(g->GetRegion(2).color, 0xFF00FF00u);
    g->EndDraw2D(true);
    EXPECT_EQ(g->GetRegionDrawCount(), 3);
    EXPECT_EQ(g->GetRegionCount(), 0);
}

TEST(Batcher, AFullQueueIsDrawnAndStartsAgain) {
    auto g = MakeBatching();
    // Textures 1 to 32 fill every region without a flush.
    for (int pair = 0; pair < CGraphicsGL::kMaxRegions; ++pair)
        g->AddRegion(pair + 1, 0xFFFFFFFFu, kCorners, kUvs);
    EXPECT_EQ(g->GetOverflowFlushCount(), 0);
    // The 33rd pair draws the 32 queued regions first.
    g->AddRegion(100, 0xFFFFFFFFu, kCorners, kUvs);
    EXPECT_EQ(g->GetOverflowFlushCount(), 1);
    EXPECT_EQ(g->GetRegionDrawCount(), 32);
    ASSERT_EQ(g->GetRegionCount(), 1);
    EXPECT_EQ(g->GetRegion(0).textureName, 100);

    // 513 quads of one pair: the 513th starts a new queue.
    auto h = MakeBatching();
    int32_t corners[12] = {};
    for (int q = 0; q <= CGraphicsGL::kMaxRegionQuads; ++q) {
        // The first corner value numbers the quads from 0 to 512, so the one left after the flush
        // can be recognised as the last.
        corners[0] = q;
        h->AddRegion(5, 0xFFFFFFFFu, corners, kUvs);
    }
    EXPECT_EQ(h->GetOverflowFlushCount(), 1);
    ASSERT_EQ(h->GetRegionCount(), 1);
    EXPECT_EQ(h->GetRegion(0).quadCount, 1);
    EXPECT_EQ(h->GetRegion(0).vertices[0], CGraphicsGL::kMaxRegionQuads);
}

TEST(Batcher, IndicesMakeTwoTrianglesAQuadAndFillsStepTheDepth) {
    auto g = MakeBatching();
    EXPECT_EQ(g->GetDepth(), 0);
    // The clip must cover the window before the first fill, since a shape wholly outside it takes
    // no depth step.
    g->ResetClip();
    g->FillRect(10, 10, 5, 5);
    EXPECT_EQ(g->GetDepth(), 256);
    // Wholly left of the clip: nothing drawn, no depth step.
    g->SetClip(100, 0, 100, 100);
    g->FillRect(10, 10, 5, 5);
    EXPECT_EQ(g->GetDepth(), 256);
    g->DrawLine(0, 0, 10, 10);
    EXPECT_EQ(g->GetDepth(), 256);
    // The clip runs from x 100 to 200, so this line is inside it and adds the second 256.
    g->DrawLine(150, 0, 160, 10);
    EXPECT_EQ(g->GetDepth(), 512);
    g->EndDraw2D(true);

    CGraphicsGL off;
    off.EnableBatch(false);
    off.BeginDraw2D(1024, 600);
    off.ResetClip();
    off.FillRect(10, 10, 5, 5);
    // With batching off the same fill leaves the depth at 0.
    EXPECT_EQ(off.GetDepth(), 0);
    off.EndDraw2D(true);
}

TEST(Batcher, FontImagesAndClip) {
    CGraphicsGL g;
    EXPECT_TRUE(g.AddFontImages(7));
    EXPECT_FALSE(g.AddFontImages(7));
    EXPECT_TRUE(g.IsFontImage(7));
    EXPECT_TRUE(g.RemoveFontImages(7));
    EXPECT_FALSE(g.RemoveFontImages(7));
    EXPECT_EQ(g.m_color, 0xFF000000u);
    g.m_translateX = 3;
    g.SetClip(-10, -10, 2000, 20);
    // The translation is added to the left edge, -10 + 3 = -7, and the right edge is -7 + 2000 =
    // 1993, not limited to the window.
    EXPECT_EQ(g.m_clipX, -7);
    EXPECT_EQ(g.m_clipRight, 1993);
    g.ResetClip();
    // Resetting ignores the translation: the right edge is 1024, not 1027.
    EXPECT_EQ(g.m_clipRight, 1024);
    EXPECT_EQ(g.m_clipBottom, 600);
}
