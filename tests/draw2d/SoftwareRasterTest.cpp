// The 16-bit software rasteriser: colour conversion, the blitter each source picks, keys, opacity,
// R4G4B4A4 tinting, fills, lines and circles into an in-memory image.
#include "engine/draw2d/GraphicsSoftware.h"

#include "core/MemoryStream.h"
#include "engine/image/GtxFile.h"
#include "engine/image/IndexedImage.h"
#include "engine/image/RgbImage.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

uint16_t At(CMutableImage& image, int x, int y) {
    const uint8_t* p = image.m_pPixels + y * image.m_pitch + x * 2;
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// A 4x2 paletted image: indices 0 1 2 3 / 3 2 1 0; palette 0 black (the key), red, green, blue;
// palette 1 all white.
std::unique_ptr<CIndexedImage> Paletted() {
    TextureHeader header;
    header.format = GL_PALETTE8_R5_G6_B5_OES;
    header.width = 4;
    header.height = 2;
    header.paletteCount = 2;
    std::vector<uint8_t> body;
    const uint16_t palette0[4] = {0x0000, 0xF800, 0x07E0, 0x001F};
    for (int i = 0; i < 512; ++i) {
        uint16_t c = i < 4 ? palette0[i] : (i >= 256 ? 0xFFFF : 0x1234);
        body.push_back(static_cast<uint8_t>(c));
        body.push_back(static_cast<uint8_t>(c >> 8));
    }
    for (uint8_t v : {0, 1, 2, 3, 3, 2, 1, 0})
        body.push_back(v);
    CMemoryStream stream(4096);
    GtxFile::Write(stream, header, body.data(), static_cast<int>(body.size()));
    stream.SetPosition(0);
    return std::make_unique<CIndexedImage>(stream, "paletted");
}

} // namespace

TEST(SoftwareRaster, ColourConversion) {
    CGraphics16 g;
    EXPECT_EQ(g.ToNativeColor(0xFFFF0000u), 0xF800u);
    EXPECT_EQ(g.ToNativeColor(0xFF00FF00u), 0x07E0u);
    EXPECT_EQ(g.ToRGB24Color(0xFFFF), 0xF8FCF8u);
}

TEST(SoftwareRaster, PalettedLayersWithKeyOpacityAndPalette) {
    auto source = Paletted();
    ASSERT_FALSE(source->IsMissing());
    CMutableImage target(8, 8, 16);
    CGraphics16 g;
    g.SetImage(&target);
    g.m_color = 0xFF000000u;
    g.FillRect(0, 0, 8, 8);
    g.m_color = 0xFFFFFFFFu;
    // Key off: every index drawn, index 0 as black.
    g.DrawRegion(source.get(), 0, 0, 4, 2, 0, 0, 0, 0);
    EXPECT_EQ(At(target, 1, 0), 0xF800);
    EXPECT_EQ(At(target, 3, 0), 0x001F);
    EXPECT_EQ(At(target, 0, 1), 0x001F);

    // Keyed at palette entry 0's colour: those pixels leave the destination alone.
    g.m_color = 0xFFFFFFFFu;
    g.FillRect(0, 4, 8, 4);
    source->m_flags |= CImage::kKeyInUse;
    source->m_key = 0x0000;
    g.DrawRegion(source.get(), 0, 0, 4, 2, 0, 0, 4, 0);
    EXPECT_EQ(At(target, 0, 4), 0xFFFF);
    EXPECT_EQ(At(target, 1, 4), 0xF800);
    EXPECT_EQ(At(target, 3, 5), 0xFFFF);

    // Half opacity (BlitD16S8PKO): red over black gives half red; over white it keeps its red and
    // halves green and blue (floor division).
    g.m_color = 0x80FFFFFFu;
    g.DrawRegion(source.get(), 1, 0, 1, 1, 0, 4, 0, 0);
    EXPECT_EQ(At(target, 4, 0), 15 << 11);
    g.m_color = 0xFFFFFFFFu;
    g.FillRect(5, 0, 1, 1);
    g.m_color = 0x80FFFFFFu;
    g.DrawRegion(source.get(), 1, 0, 1, 1, 0, 5, 0, 0);
    EXPECT_EQ(At(target, 5, 0), 0xFBEF);

    // Palette 1 (param 1): white everywhere but the key does not match white.
    g.m_color = 0xFFFFFFFFu;
    g.DrawRegion(source.get(), 0, 0, 4, 1, 0, 0, 6, 1);
    EXPECT_EQ(At(target, 1, 6), 0xFFFF);
    // A palette the image lacks, or a source outside it, draws nothing.
    g.m_color = 0xFF000000u;
    g.FillRect(0, 7, 8, 1);
    g.DrawRegion(source.get(), 0, 0, 4, 1, 0, 0, 7, 2);
    g.DrawRegion(source.get(), 2, 0, 4, 1, 0, 0, 7, 0);
    EXPECT_EQ(At(target, 1, 7), 0x0000);
}

// Keyed paletted layers under a blend colour: none and the builders' neutral tint draw the palette
// colours unchanged; any other tint raises each channel toward full by its sixteenths.
TEST(SoftwareRaster, NeutralTintKeepsPalettedColours) {
    auto source = Paletted();
    source->m_flags |= CImage::kKeyInUse;
    source->m_key = 0x0000;
    struct Case {
        uint32_t blend;
        uint16_t red, green, blue;
    } cases[] = {
        {0, 0xF800, 0x07E0, 0x001F},
        {0x10101010u, 0xF800, 0x07E0, 0x001F},
        {0x00101010u, 0xFFFF, 0xFFFF, 0xFFFF},
        {0x00000008u, 0xF800, 0x7FE0, 0x781F},
    };
    for (const Case& c : cases) {
        CMutableImage target(4, 2, 16);
        CGraphics16 g;
        g.SetImage(&target);
        g.m_color = 0xFFFFFFFFu;
        g.m_blendColor = c.blend;
        g.DrawRegion(source.get(), 0, 0, 4, 2, 0, 0, 0, 0);
        EXPECT_EQ(At(target, 0, 0), 0x0000) << std::hex << c.blend;  // keyed: left alone
        EXPECT_EQ(At(target, 1, 0), c.red) << std::hex << c.blend;
        EXPECT_EQ(At(target, 2, 0), c.green) << std::hex << c.blend;
        EXPECT_EQ(At(target, 3, 0), c.blue) << std::hex << c.blend;
    }
}

TEST(SoftwareRaster, TransformCodesPlaceTheSource) {
    auto source = Paletted();
    CMutableImage target(8, 8, 16);
    CGraphics16 g;
    g.SetImage(&target);
    // Code 5 (turned clockwise): source row 0 becomes the rightmost column.
    g.DrawRegion(source.get(), 0, 0, 4, 2, 5, 0, 0, 0);
    EXPECT_EQ(At(target, 1, 1), 0xF800); // source (1, 0)
    EXPECT_EQ(At(target, 0, 0), 0x001F); // source (0, 1)
    // Code 2 (mirrored horizontally).
    g.DrawRegion(source.get(), 0, 0, 4, 1, 2, 4, 4, 0);
    EXPECT_EQ(At(target, 4, 4), 0x001F);
    EXPECT_EQ(At(target, 7, 4), 0x0000);
}

TEST(SoftwareRaster, Rgba4444IsTintedAndBlendedByItsAlpha) {
    uint16_t pixels[2] = {0xF00F, 0xF000};
    CMutableImage source(2, 1, 4, 16, pixels, true);
    CMutableImage target(2, 1, 16);
    CGraphics16 g;
    g.SetImage(&target);
    g.m_blendColor = 0x10101010u;
    g.DrawRegion(&source, 0, 0, 2, 1, 0, 0, 0, 0);
    EXPECT_EQ(At(target, 0, 0), 0xF000);
    EXPECT_EQ(At(target, 1, 0), 0x0000);
}

TEST(SoftwareRaster, ThirtyTwoBitSourcesBlendByTheirAlpha) {
    uint32_t pixels[2] = {0xFFFF0000u, 0x00FFFFFFu};
    CMutableImage source(2, 1, 8, 32, pixels, true);
    source.m_kind = 1;
    CMutableImage target(2, 1, 16);
    CGraphics16 g;
    g.SetImage(&target);
    g.DrawRegion(&source, 0, 0, 2, 1, 0, 0, 0, 0);
    EXPECT_EQ(At(target, 0, 0) & 0xF800, 0xF000);
    EXPECT_EQ(At(target, 1, 0), 0x0000);
}

TEST(SoftwareRaster, FillsLinesAndCircles) {
    CMutableImage target(20, 20, 16);
    CGraphics16 g;
    g.SetImage(&target);
    g.m_color = 0x80FF0000u;
    g.FillRect(0, 0, 2, 2);
    EXPECT_EQ(At(target, 0, 0), 15 << 11);

    g.m_color = 0xFF00FF00u;
    g.DrawLine(2, 5, 5, 5);
    int count = 0;
    for (int x = 0; x < 20; ++x)
        count += At(target, x, 5) == 0x07E0;
    EXPECT_EQ(count, 4);
    // Translucent lines are not drawn.
    g.m_color = 0x80FFFFFFu;
    g.DrawLine(0, 9, 19, 9);
    EXPECT_EQ(At(target, 3, 9), 0);

    g.m_color = 0xFF0000FFu;
    g.DrawCircle(10, 10, 3);
    EXPECT_EQ(At(target, 13, 10), 0x001F);
    EXPECT_EQ(At(target, 10, 7), 0x001F);
    EXPECT_EQ(At(target, 10, 10), 0);
    g.FillCircle(10, 15, 2);
    EXPECT_EQ(At(target, 10, 15), 0x001F);
    // Circles reaching outside the target stay inside it.
    g.FillCircle(0, 0, 30);
    g.DrawCircle(19, 19, 40);
    g.SetPixel(-1, 50, 0xFFFF);
    g.SetPixel(1, 1, 0x1234);
    EXPECT_EQ(At(target, 1, 1), 0x1234);
}

// A rounded rectangle's corners land with its sides wherever the origin is moved: each corner arc
// point (two in, two down from the corner's box) is drawn, and nothing lies outside the rectangle.
TEST(SoftwareRaster, RoundRectCornersFollowTheTranslation) {
    for (auto [tx, ty] : {std::pair{0, 0}, {20, 10}, {5, 17}}) {
        CMutableImage target(40, 30, 16);
        CGraphics16 g;
        g.SetImage(&target);
        g.m_translateX = tx;
        g.m_translateY = ty;
        g.m_color = 0xFFFFFFFFu;
        g.DrawRoundRect(0, 0, 10, 10, 3, 3);
        for (auto [x, y] : {std::pair{1, 1}, {9, 1}, {1, 9}, {9, 9}})
            EXPECT_EQ(At(target, tx + x, ty + y), 0xFFFF) << tx << "," << ty << " corner " << x << "," << y;
        int outside = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                outside += At(target, x, y) != 0 && (x < tx || x > tx + 10 || y < ty || y > ty + 10);
        EXPECT_EQ(outside, 0) << tx << "," << ty;
    }
}

TEST(SoftwareRaster, BlitterFamilyByHand) {
    uint16_t dst[4] = {0, 0, 0, 0};
    const uint16_t src[4] = {0xFFFF, 0x1234, 0xFFFF, 0x4321};
    BlitParam p;
    p.width = 4;
    p.height = 1;
    p.srcPitch = 8;
    p.xStep = -2;
    p.colorKey = 0xFFFF;
    BlitD16S16K(reinterpret_cast<uint8_t*>(dst + 3), reinterpret_cast<const uint8_t*>(src), &p);
    EXPECT_EQ(dst[0], 0x4321);
    EXPECT_EQ(dst[1], 0);
    EXPECT_EQ(dst[2], 0x1234);
    uint16_t line[4] = {};
    DrawLine16(reinterpret_cast<uint8_t*>(line), 3, 0, 8, 0xABCD);
    EXPECT_EQ(line[3], 0xABCD);
    uint16_t fill[8] = {};
    FillRect16(reinterpret_cast<uint8_t*>(fill + 1), 3, 2, 6, 0x5555);
    EXPECT_EQ(fill[0], 0);
    EXPECT_EQ(fill[3], 0x5555);
    EXPECT_EQ(fill[4], 0x5555);
}
