// The base 2-D context: clip rectangle, translation, region clipping by transform code, anchors,
// Cohen-Sutherland line clipping and the shapes built from lines.
#include "RecordingGraphics.h"

#include "engine/image/RgbImage.h"

#include <gtest/gtest.h>

// Codes 4 to 7, and no others, carry bit 4 in their flags. Codes 1 and 2 trade places, code 1
// giving flag 2 and code 2 giving flag 1, so a code must be converted before its bits are tested.
TEST(GraphicsTransform, CodesTurnIntoFlagBits) {
    const int expected[8] = {0, 2, 1, 3, 6, 4, 7, 5};
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(CGraphics::TransformToFlag(code), expected[code]);
}

TEST(GraphicsClip, SetImageResetsClipAndTranslation) {
    CMutableImage target(100, 50, 16);
    RecordingGraphics g;
    // A leftover translation is set first, so the zero expected below can only come from SetImage.
    g.m_translateX = 7;
    g.SetImage(&target);
    EXPECT_EQ(g.m_clipX, 0);
    EXPECT_EQ(g.m_clipRight, 100);
    EXPECT_EQ(g.m_clipBottom, 50);
    EXPECT_EQ(g.m_translateX, 0);

    // The far edges come from the unclamped corner: -3 + 10 = 7, not 10. Clamping the origin to 0
    // before adding the size would make the clip three pixels too wide and too high.
    g.SetClip(-3, -3, 10, 10);
    EXPECT_EQ(g.m_clipX, 0);
    EXPECT_EQ(g.m_clipY, 0);
    EXPECT_EQ(g.m_clipRight, 7);
    EXPECT_EQ(g.m_clipBottom, 7);
    g.SetClip(90, 40, 50, 50);
    EXPECT_EQ(g.m_clipRight, 100);
    EXPECT_EQ(g.m_clipBottom, 50);
    g.m_translateX = 5;
    g.m_translateY = 6;
    // The translation is added before the edges are stored: left 5 + 1 = 6, top 6 + 2 = 8, then
    // right 6 + 3 = 9 and bottom 8 + 4 = 12, both exclusive.
    g.SetClip(1, 2, 3, 4);
    EXPECT_EQ(g.m_clipX, 6);
    EXPECT_EQ(g.m_clipY, 8);
    EXPECT_EQ(g.m_clipRight, 9);
    EXPECT_EQ(g.m_clipBottom, 12);
}

// A 32x32 region drawn across each clip edge with each kind of code: the source rectangle that stays.
TEST(GraphicsClip, RegionsKeepTheRightSourcePart) {
    // An expected region reads image, srcX, srcY, w, h, code, x, y, param, with w and h measured
    // in the source. Code 2 at x 90 has 10 visible columns; the mirroring puts the source's last
    // columns there, so srcX is 32 - 10 = 22.
    struct Case {
        int code, x, y;
        DrawnRegion expected;
    } cases[] = {
        {0, -10, 0, {nullptr, 10, 0, 22, 32, 0, 0, 0, 0}},
        {2, -10, 0, {nullptr, 0, 0, 22, 32, 2, 0, 0, 0}},
        {0, 90, 0, {nullptr, 0, 0, 10, 32, 0, 90, 0, 0}},
        {2, 90, 0, {nullptr, 22, 0, 10, 32, 2, 90, 0, 0}},
        {1, 0, -5, {nullptr, 0, 0, 32, 27, 1, 0, 0, 0}},
        {0, 0, 40, {nullptr, 0, 0, 32, 10, 0, 0, 40, 0}},
        {1, 0, 40, {nullptr, 0, 22, 32, 10, 1, 0, 40, 0}},
        // Axes exchanged (code 5, turned clockwise): the right edge drops source rows from the top,
        // the left edge from the bottom.
        {5, 90, 0, {nullptr, 0, 22, 32, 10, 5, 90, 0, 0}},
        {5, -10, 0, {nullptr, 0, 0, 32, 22, 5, 0, 0, 0}},
        {4, 90, 0, {nullptr, 0, 0, 32, 10, 4, 90, 0, 0}},
        {4, -10, 0, {nullptr, 0, 10, 32, 22, 4, 0, 0, 0}},
        {5, 0, 40, {nullptr, 0, 0, 10, 32, 5, 0, 40, 0}},
        {6, 0, 40, {nullptr, 22, 0, 10, 32, 6, 0, 40, 0}},
    };
    for (const Case& c : cases) {
        RecordingGraphics g;
        g.m_clipRight = 100;
        g.m_clipBottom = 50;
        g.DrawRegion(reinterpret_cast<CImage*>(&g), 0, 0, 32, 32, c.code, c.x, c.y, 0);
        ASSERT_EQ(g.regions.size(), 1u) << "code " << c.code << " at " << c.x << "," << c.y;
        DrawnRegion got = g.regions[0];
        // The recorded pointer is the address of this pass's g while the table holds nullptr, so
        // it is cleared to let the comparison cover the geometry alone.
        got.image = nullptr;
        EXPECT_EQ(got, c.expected) << "code " << c.code << " at " << c.x << "," << c.y << ": got src " << got.srcX
                                   << "," << got.srcY << " " << got.w << "x" << got.h << " at " << got.x << ","
                                   << got.y;
    }
}

TEST(GraphicsClip, RegionsOutsideOrInvalidDrawNothing) {
    RecordingGraphics g;
    g.m_clipRight = 100;
    g.m_clipBottom = 50;
    auto* image = reinterpret_cast<CImage*>(&g);
    // The first region ends at -40 + 32 = -8, and the next two start exactly on the exclusive
    // right and bottom edges. Code 8 is past the last valid code, 7.
    g.DrawRegion(image, 0, 0, 32, 32, 0, -40, 0, 0);
    g.DrawRegion(image, 0, 0, 32, 32, 0, 100, 0, 0);
    g.DrawRegion(image, 0, 0, 32, 32, 0, 0, 50, 0);
    g.DrawRegion(image, 0, 0, 32, 32, 8, 0, 0, 0);
    g.DrawRegion(nullptr, 0, 0, 32, 32, 0, 0, 0, 0);
    EXPECT_TRUE(g.regions.empty());
    // The same context then accepts a valid region, at 10 + 1 = 11, with its last argument passed
    // through unchanged.
    g.m_translateX = 10;
    g.DrawRegion(image, 0, 0, 4, 4, 0, 1, 2, 3);
    ASSERT_EQ(g.regions.size(), 1u);
    EXPECT_EQ(g.regions[0].x, 11);
    EXPECT_EQ(g.regions[0].param, 3u);
}

TEST(GraphicsClip, DrawImageAnchors) {
    CMutableImage image(40, 20, 16);
    struct Case {
        // For the 40x20 image, bit 1 centres across (100 - 20 = 80), bit 2 centres down (100 - 10
        // = 90), 8 aligns the right edge (60) and 0x20 the bottom (80). In anchor 9, which sets
        // both 1 and 8, centring wins.
        int anchor, x, y;
    } cases[] = {{0, 100, 100}, {1 | 2, 80, 90}, {9, 80, 100}, {8, 60, 100}, {0x20, 100, 80}, {8 | 0x20, 60, 80}};
    for (const Case& c : cases) {
        RecordingGraphics g;
        g.DrawImage(&image, 100, 100, c.anchor);
        ASSERT_EQ(g.regions.size(), 1u);
        EXPECT_EQ(g.regions[0].x, c.x) << c.anchor;
        EXPECT_EQ(g.regions[0].y, c.y) << c.anchor;
        EXPECT_EQ(g.regions[0].w, 40);
    }
}

TEST(GraphicsClip, LinesAreClippedToTheInclusiveArea) {
    struct Case {
        // With clip edges at 10 the last pixel a line may reach is 9, so the diagonal from -10 to
        // 20 becomes 0 to 9.
        int x0, y0, x1, y1;
        std::vector<int> expected; // empty: nothing drawn
    } cases[] = {
        {-5, 5, 5, 5, {0, 5, 5, 5}},
        {2, -4, 8, -1, {}},
        {-5, 20, 20, 20, {}},
        {5, 5, 20, 5, {5, 5, 9, 5}},
        {5, -10, 5, 20, {5, 0, 5, 9}},
        {3, 3, 6, 6, {3, 3, 6, 6}},
        {-10, -10, 20, 20, {0, 0, 9, 9}},
    };
    for (const Case& c : cases) {
        RecordingGraphics g;
        g.m_clipRight = 10;
        g.m_clipBottom = 10;
        g.DrawLine(c.x0, c.y0, c.x1, c.y1);
        if (c.expected.empty()) {
            EXPECT_TRUE(g.lines.empty()) << c.x0 << "," << c.y0;
        } else {
            ASSERT_EQ(g.lines.size(), 1u) << c.x0 << "," << c.y0;
            EXPECT_EQ(g.lines[0], c.expected) << c.x0 << "," << c.y0;
        }
    }
}

TEST(GraphicsShapes, RectAndRoundRect) {
    RecordingGraphics g;
    g.DrawRect(10, 20, 30, 40);
    ASSERT_EQ(g.lines.size(), 4u);
    // The right side stands at x 10 + 30 = 40 and its end is recorded as 61, one past 20 + 40.
    EXPECT_EQ(g.lines[3], (std::vector<int>{40, 20, 40, 61}));

    CMutableImage target(100, 100, 16);
    RecordingGraphics r;
    r.SetImage(&target);
    r.DrawRoundRect(10, 10, 40, 30, 5, 5);
    EXPECT_EQ(r.lines.size(), 4u);
    // An entry holds the centre, the radius, then the clip's left, top, right and bottom. For the
    // top right corner the centre is 10 + 40 - 5 = 45 across and 10 + 5 = 15 down.
    ASSERT_EQ(r.circles.size(), 4u);
    // Each corner circle is limited to its own (r+1)x(r+1) box; the clip comes back afterwards.
    EXPECT_EQ(r.circles[1], (std::vector<int>{45, 15, 5, 45, 10, 51, 16}));
    EXPECT_EQ(r.m_clipRight, 100);
}

TEST(GraphicsShapes, TriangleFillsRowsInsideTheClip) {
    RecordingGraphics g;
    // The triangle reaches down to y 20, but only rows 0 to 9 may be filled, hence ten fills. The
    // top row covers columns 0 to 10 inclusive, 11 pixels.
    g.m_clipBottom = 10;
    g.FillTriangle(0, 0, 10, 0, 0, 20);
    ASSERT_EQ(g.fills.size(), 10u);
    EXPECT_EQ(g.fills[0].x, 0);
    EXPECT_EQ(g.fills[0].w, 11);
    EXPECT_EQ(g.lines.size(), 3u);
}
