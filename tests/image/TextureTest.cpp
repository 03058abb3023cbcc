// The 3-D texture on a real (offscreen) context: filtering set-up, ".gtx" and ".pvr" loads, hand-built
// mip-maps, atlas cells and textures from pixels.
#include "core/MemoryStream.h"
#include "engine/texture/M3DTexture2.h"
#include "tests/image/ImageTestSupport.h"

#include <GLES/glext.h>

#include <memory>

using namespace imagetest;

namespace {

// Every check here reads a record of GL calls kept by the fixture's gl object: uploads, texture
// parameters, draws, generated and deleted names. The record adds up across textures in one test,
// so a test either calls gl->Clear() between them or counts on from the earlier total.
class TextureTest : public GLTest {
protected:
    // A bound texture to set filters on.
    void Bind() {
        GLuint texture;
        g_pGL->glGenTextures(1, &texture);
        g_pGL->glBindTexture(GL_TEXTURE_2D, texture);
        // Clearing after the bind means a later Parameter() call can only see what this case's
        // set-up wrote, not a value left by the case before.
        gl->Clear();
    }
};

// Byte i is i * 13 + seed modulo 256. As 13 is odd, 256 bytes in a row all differ, and then the
// run repeats. Seed 5 starts 5, 18, 31, 44, so a swapped channel or shifted texel shows up.
Bytes Rgba(int width, int height, uint8_t seed) {
    Bytes body(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<uint8_t>(i * 13 + seed);
    return body;
}

} // namespace

TEST_F(TextureTest, FilteringAndMipMapGenerationFollowTheMethod) {
    const int kLinear = GL_LINEAR, kNearest = GL_NEAREST, kMipLinear = GL_LINEAR_MIPMAP_LINEAR,
              kMipNearest = GL_NEAREST_MIPMAP_NEAREST;
    // min, mag and method go in; setMin and generate are the values GL must end up with.
    // Generation is switched on only when the method is MIPMAP_GENERATE and the min filter reads
    // mip-maps. With MIPMAP_NONE a mip-map filter drops to its base filter: LINEAR_MIPMAP_NEAREST
    // becomes LINEAR, NEAREST_MIPMAP_NEAREST becomes NEAREST.
    const struct {
        int min, mag;
        MIPMAP_METHOD method;
        int setMin, generate;
    } cases[] = {
        {kMipLinear, kLinear, MIPMAP_GENERATE, kMipLinear, 1},
        {kMipLinear, kLinear, MIPMAP_MANUAL, kMipLinear, 0},
        {kLinear, kLinear, MIPMAP_GENERATE, kLinear, 0}, // no mip-map filter: nothing generated
        {kLinear, kNearest, MIPMAP_MANUAL, kLinear, 0},
        {kMipLinear, kLinear, MIPMAP_NONE, kLinear, 0}, // no levels: the plain filter, or GL draws nothing
        {kMipNearest, kNearest, MIPMAP_NONE, kNearest, 0},
        {GL_LINEAR_MIPMAP_NEAREST, kLinear, MIPMAP_NONE, kLinear, 0},
    };
    for (const auto& c : cases) {
        Bind();
        setupMipMapAndFiltering(c.min, c.mag, c.method);
        EXPECT_EQ(gl->Parameter(GL_TEXTURE_MIN_FILTER), c.setMin) << c.min << " " << c.method;
        EXPECT_EQ(gl->Parameter(GL_TEXTURE_MAG_FILTER), c.mag);
        EXPECT_EQ(gl->Parameter(GL_GENERATE_MIPMAP), c.generate) << c.min << " " << c.method;
    }
}

TEST_F(TextureTest, PaletteTextureTakesTheColourKeyOnlyWhenAskedFor) {
    Bytes indices(4 * 4, 1);
    // Palette entry 0 is magenta in 5-6-5, the colour key, and entry 1 is green. All sixteen
    // pixels use index 1.
    PackInMemory pack({{"Texture\\Crowd.gtx", Palette8Gtx(4, 4, {0xF81F, 0x07E0}, indices)}});
    CM3DTexture2 keyed("Texture\\Crowd.gtx", true, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, false);
    EXPECT_STREQ(keyed.GetName(), "Crowd.gtx");
    EXPECT_FALSE(keyed.IsMissing());
    EXPECT_EQ(keyed.m_width, 4);
    // HasAlpha() stays false here even though the palette goes up in a format with an alpha bit.
    EXPECT_FALSE(keyed.HasAlpha());
    ASSERT_EQ(gl->compressed.size(), 1u);
    EXPECT_EQ(gl->compressed[0].format, GL_PALETTE8_RGB5_A1_OES);
    // The palette comes first in the uploaded data, two bytes an entry. Magenta 0xF81F has red 31,
    // green 0, blue 31; in 5-5-5-1 that is 0xF800 | 31 << 1 = 0xF83E, with the alpha bit clear
    // because it is the key.
    EXPECT_EQ(U16(&gl->compressed[0].data[0]), 0xF83E);
    // Green drops from six bits to five, 63 >> 1 = 31, and moves to bit 6: 31 << 6 = 0x07C0. The
    // alpha bit is set for a colour that is not the key, giving 0x07C1.
    EXPECT_EQ(U16(&gl->compressed[0].data[2]), 0x07C1);

    // The same file without the key keeps its 5-6-5 palette, so both entries must arrive
    // unchanged.
    CM3DTexture2 plain("Texture\\Crowd.gtx", false, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, false);
    ASSERT_EQ(gl->compressed.size(), 2u);
    EXPECT_EQ(gl->compressed[1].format, GL_PALETTE8_R5_G6_B5_OES);
    EXPECT_EQ(U16(&gl->compressed[1].data[0]), 0xF81F);
    EXPECT_EQ(U16(&gl->compressed[1].data[2]), 0x07E0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, GtxTexturesUploadByteRgbAsThreeBytesAndFlipOnRequest) {
    Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; // 2 x 2, rows {1..6}, {7..12}
    PackInMemory pack({{"Texture\\Kit.gtx", Gtx(GL_RGB, GL_UNSIGNED_BYTE, 2, 2, rgb)},
                       {"Texture\\Net.gtx", Gtx(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2, 2, Bytes(8, 0x11))}});
    CM3DTexture2 kit("Texture\\Kit.gtx", false, GL_LINEAR, GL_LINEAR, MIPMAP_GENERATE, true);
    ASSERT_EQ(gl->texImages.size(), 1u);
    EXPECT_EQ(gl->texImages[0].format, GL_RGB);
    // The flip swaps whole rows of 6 bytes; the order of texels and channels inside a row stays as
    // it was.
    EXPECT_EQ(gl->texImages[0].pixels, (Bytes{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(gl->Parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(gl->Parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    // Creating this texture also draws once, the warm-up line that a 5-5-5-1 texture goes without.
    EXPECT_EQ(gl->draws, 1);

    CM3DTexture2 net("Texture\\Net.gtx", false, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, false);
    EXPECT_TRUE(net.HasAlpha());
    EXPECT_EQ(gl->texImages.back().type, GL_UNSIGNED_SHORT_4_4_4_4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A 4-4-4-4 picture whose smaller levels GL makes goes up as bytes, each nibble n as n * 17, rows flipped
// on request; without mip-maps it keeps its 16 bits.
TEST_F(TextureTest, MipMappedFourBitTexturesUploadAsBytes) {
    // Two rows of one texel: 0x1234 (R1 G2 B3 A4), then 0xF0A5 (R15 G0 B10 A5), little-endian.
    PackInMemory pack({{"Texture\\Arrow.gtx", Gtx(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 1, 2, {0x34, 0x12, 0xA5, 0xF0})}});
    CM3DTexture2 arrow("Texture\\Arrow.gtx", false, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, MIPMAP_GENERATE, true);
    ASSERT_EQ(gl->texImages.size(), 1u);
    EXPECT_EQ(gl->texImages[0].format, GL_RGBA);
    EXPECT_EQ(gl->texImages[0].type, GL_UNSIGNED_BYTE);
    // The second row comes first because of the flip: 0xF0A5 gives 15, 0, 10, 5 times 17 = 255, 0,
    // 170, 85. Then 0x1234 gives 17, 34, 51, 68.
    EXPECT_EQ(gl->texImages[0].pixels, (Bytes{255, 0, 170, 85, 17, 34, 51, 68}));
    EXPECT_TRUE(arrow.HasAlpha());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, PvrTexturesUploadEveryLevelAndSetFiltersByTheirMipMapCount) {
    // Grass declares 5 mip-maps below its top level and Flat none. In the colour word the low half
    // is colour A, here opaque (0x8000) with green at its full 31; modulation 0 makes each pixel
    // show A alone.
    PackInMemory pack({{"Texture\\Grass.pvr", UniformPvr(64, 64, false, 5, 0x8000u | 31 << 5, 0)},
                       {"Texture\\Flat.pvr", UniformPvr(64, 64, true, 0, 0x8000u, 0)},
                       {"Texture\\Upper.PVR", Gtx(GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, 2, Bytes(8))}});
    CM3DTexture2 grass("Texture\\Grass.pvr", false, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, MIPMAP_GENERATE, false);
    // The header's count leaves out level 0, so 5 mip-maps make 6 uploads, with sides 64, 32, 16,
    // 8, 4 and 2.
    ASSERT_EQ(gl->texImages.size(), 6u);
    for (int level = 0; level < 6; ++level) {
        EXPECT_EQ(gl->texImages[static_cast<size_t>(level)].level, level);
        EXPECT_EQ(gl->texImages[static_cast<size_t>(level)].width, 64 >> level);
        EXPECT_EQ(Bytes(gl->texImages[static_cast<size_t>(level)].pixels.begin(),
                        gl->texImages[static_cast<size_t>(level)].pixels.begin() + 4),
                  (Bytes{0, 255, 0, 255}));
    }
    EXPECT_EQ(gl->Parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR); // as given
    // The recorder answers -1 for a parameter that was not set. The file brings its own levels, so
    // GL is not asked to generate them even though MIPMAP_GENERATE was passed.
    EXPECT_EQ(gl->Parameter(GL_GENERATE_MIPMAP), -1);
    // This load leaves m_width at 0, unlike the ".gtx" loads, so code that needs the size of such
    // a texture can't take it from here.
    EXPECT_EQ(grass.m_width, 0);

    gl->Clear();
    CM3DTexture2 flat("Texture\\Flat.pvr", false, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, MIPMAP_GENERATE, false);
    EXPECT_EQ(gl->texImages.size(), 1u);
    EXPECT_EQ(gl->Parameter(GL_GENERATE_MIPMAP), 0); // through setupMipMapAndFiltering(min, mag, 0)
    // Without levels in the file the requested mip-map filter falls back to the plain one, as in
    // the MIPMAP_NONE rows of the filter table.
    EXPECT_EQ(gl->Parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);

    gl->Clear();
    CM3DTexture2 upper("Texture\\Upper.PVR", false, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, false);
    EXPECT_FALSE(upper.IsMissing()); // upper-case "PVR" is read as a ".gtx"
    EXPECT_EQ(gl->texImages[0].type, GL_UNSIGNED_SHORT_5_6_5);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, HandBuiltMipMapsAverageDownToSixteenThenFadeToTranslucentWhite) {
    Bytes pixels = Rgba(64, 64, 5);
    PackInMemory pack({{"Lign_NM.gtx", Gtx(GL_RGBA, GL_UNSIGNED_BYTE, 64, 64, pixels)}});
    CM3DTexture2 line("Lign_NM.gtx", false, GL_LINEAR, GL_LINEAR, MIPMAP_MANUAL, false);
    // A side of 64 halves six times to reach 1, which makes seven levels with level 0. All are
    // built although the min filter is plain GL_LINEAR.
    ASSERT_EQ(gl->texImages.size(), 7u);
    EXPECT_EQ(gl->texImages[0].pixels, pixels);
    // Holds the expected pixels of the next larger level. Each level is averaged from the one
    // before it, not from the original picture, so the rounding of level 1 carries into level 2.
    Bytes above = pixels;
    for (int level = 1; level <= 6; ++level) {
        const TexImageCall& call = gl->texImages[static_cast<size_t>(level)];
        int side = 64 >> level;
        EXPECT_EQ(call.level, level);
        EXPECT_EQ(call.width, side);
        Bytes expected(static_cast<size_t>(side) * side * 4);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                for (int c = 0; c < 4; ++c) {
                    size_t at = (static_cast<size_t>(y) * side + x) * 4 + c;
                    // Only the levels of side 32 and 16 are averages. From side 8 down each texel
                    // is white with alpha 114, whatever the picture holds.
                    if (side <= 8) {
                        expected[at] = c == 3 ? 114 : 255;
                        continue;
                    }
                    auto p = [&](int dx, int dy) {
                        // The larger level is side * 2 texels wide, so texel (x, y) covers its
                        // columns 2x and 2x + 1 in rows 2y and 2y + 1.
                        return above[(static_cast<size_t>(2 * y + dy) * side * 2 + 2 * x + dx) * 4 + c];
                    };
                    // The sum is made in int, as four bytes can reach 1020, and the shift rounds
                    // down. For level 1, x 1, y 0, channel 0 the four bytes are 109, 161, 109 and
                    // 161: 540 >> 2 = 135.
                    expected[at] = static_cast<uint8_t>((p(0, 0) + p(1, 0) + p(0, 1) + p(1, 1)) >> 2);
                }
            }
        }
        EXPECT_EQ(call.pixels, expected) << "level " << level;
        above = expected;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, HandBuiltMipMapsOfOtherPicturesKeepLevelZeroOnly) {
    // Each picture misses one condition: the first is byte RGBA but not square, the second is
    // square but has three bytes a pixel.
    PackInMemory pack({{"wide.gtx", Gtx(GL_RGBA, GL_UNSIGNED_BYTE, 32, 16, Rgba(32, 16, 0))},
                       {"rgb.gtx", Gtx(GL_RGB, GL_UNSIGNED_BYTE, 16, 16, Bytes(16 * 16 * 3))}});
    for (const char* name : {"wide.gtx", "rgb.gtx"}) {
        gl->Clear();
        CM3DTexture2 texture(name, false, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, MIPMAP_MANUAL, false);
        EXPECT_EQ(gl->texImages.size(), 1u) << name;
        // The filter must drop to GL_LINEAR along with the levels. A mip-map filter on a texture
        // with level 0 alone leaves it incomplete, and GL would draw as if untextured.
        EXPECT_EQ(gl->Parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR) << name;
    }
}

// A ".pvr" texture blends when its picture has alpha: translucent colours or punch-through pixels.
TEST_F(TextureTest, PvrTexturesHaveAlphaWhenTheirWordsMakeIt) {
    // Bit 15 marks colour A opaque and bit 31 does the same for colour B. Leaving out either
    // constant below clears that bit and makes the colour translucent.
    const uint32_t opaqueA = 0x8000u | 31 << 5, opaqueB = 0x8000u << 16;
    const struct {
        const char* what;
        bool twoBit;
        // Modulation has two bits a pixel at 4 bpp. All zeros show colour A and all ones colour B.
        // Bit 0 of the colour word changes the meaning of the pairs, and 0xAAAAAAAA then makes
        // every pair binary 10, the punch-through value.
        uint32_t colour, modulation;
        bool alpha;
    } cases[] = {
        {"opaque colours", false, opaqueA | opaqueB, 0, false},
        {"opaque colours, 2 bpp", true, opaqueA | opaqueB, 0xFFFFFFFFu, false},
        {"translucent colour A", false, opaqueB, 0, true},
        {"translucent colour B", false, opaqueA, 0xFFFFFFFFu, true},
        {"punch-through", false, opaqueA | opaqueB | 1, 0xAAAAAAAAu, true},
    };
    for (const auto& c : cases) {
        PackInMemory pack({{"Texture\\Cut.pvr", UniformPvr(8, 8, c.twoBit, 0, c.colour, c.modulation)}});
        CM3DTexture2 texture("Texture\\Cut.pvr", false, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, false);
        // A refused file has to stop the test here, or its HasAlpha() would be compared as if the
        // picture had been read.
        ASSERT_FALSE(texture.IsMissing()) << c.what;
        EXPECT_EQ(texture.HasAlpha(), c.alpha) << c.what;
    }
}

// Byte RGB atlases hold four bytes a pixel; a cell goes to GL as RGBA with its colours in place.
TEST_F(TextureTest, ByteRgbAtlasCellsKeepTheirColours) {
    const int width = 128, height = 72;
    Bytes atlas(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &atlas[(static_cast<size_t>(y) * width + x) * 4];
            // Red holds the atlas column and green the row, so each uploaded pixel tells where it
            // was cut from. Both fit a byte at this atlas size.
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 7;
            p[3] = 0;  // unused
        }
    Bytes file = Gtx(GL_RGB, GL_UNSIGNED_BYTE, width, height, atlas);
    PackInMemory pack({{"worldcup.gtx", Gtx(GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 64, 32, Bytes(64 * 32 * 2))}});
    CM3DTexture2 flag("worldcup.gtx", false, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, false);
    // Drops the upload of the first 64 x 32 picture, so that texImages[0] below is the atlas cell.
    gl->Clear();
    CMemoryStream stream(file.data(), static_cast<int>(file.size()));
    // The cell number is 1 and the atlas has 2 columns, which gives column 1, row 0. That cell
    // starts at x 51, y 2.
    flag.ReCreateTexture(stream, nullptr, 1, 2, 0, false, GL_LINEAR, GL_LINEAR, MIPMAP_NONE);
    ASSERT_EQ(gl->texImages.size(), 1u);
    const TexImageCall& call = gl->texImages[0];
    EXPECT_EQ(call.format, GL_RGBA);
    ASSERT_EQ(call.pixels.size(), 64u * 32 * 4);
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {63, 0}, {5, 31}}) {
        const uint8_t* p = &call.pixels[(static_cast<size_t>(y) * 64 + x) * 4];
        // Pixel (63, 0) must read 114, 2, 7, 255 and pixel (5, 31) must read 56, 33, 7, 255. Alpha
        // is written as 255 and not copied from the fourth byte, which is 0 in the atlas.
        EXPECT_EQ(Bytes(p, p + 4), (Bytes{static_cast<uint8_t>(51 + x), static_cast<uint8_t>(2 + y), 7, 255}))
            << x << "," << y;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, AtlasCellsAreCutByColumnAndRowEitherWayUp) {
    const int width = 256, height = 160;
    Bytes atlas(static_cast<size_t>(width) * height * 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            size_t at = (static_cast<size_t>(y) * width + x) * 2;
            // The two bytes of a texel are its own column and row, not a meaningful colour. A
            // width of 256 is the most that the column byte can tell apart.
            atlas[at] = static_cast<uint8_t>(x);
            atlas[at + 1] = static_cast<uint8_t>(y);
        }
    }
    Bytes file = Gtx(GL_RGB, GL_UNSIGNED_SHORT_5_6_5, width, height, atlas);
    PackInMemory pack({{"worldcup.gtx", Gtx(GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 64, 32, Bytes(64 * 32 * 2))}});
    CM3DTexture2 flag("worldcup.gtx", false, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, false);
    const int first = flag.m_texture;
    const struct {
        bool flip;
        // Cell 5 of 4 columns is column 1, row 1. Rows are 34 apart after a margin of 2, so it
        // starts at 2 + 34 = 36 and ends at 67. Flipped, texture row 0 is atlas row 160 - 34 - 5 =
        // 121 and row 31 is 90; the plain mirror of 36 would be 123.
        int firstRow, step; // atlas row of texture row 0, and the step to the next texture row
    } cases[] = {{false, 36, 1}, {true, height - 34 - 5, -1}};
    for (const auto& c : cases) {
        gl->Clear();
        // Each call gets a new stream, so the file is read from its beginning.
        CMemoryStream stream(file.data(), static_cast<int>(file.size()));
        flag.ReCreateTexture(stream, nullptr, 5, 4, 0, c.flip, GL_LINEAR, GL_LINEAR, MIPMAP_NONE);
        ASSERT_EQ(gl->texImages.size(), 1u);
        const TexImageCall& call = gl->texImages[0];
        EXPECT_EQ(call.width, 64);
        EXPECT_EQ(call.height, 32);
        for (int t = 0; t < 32; ++t) {
            // A row is 64 texels of two bytes, hence the 128. The first byte of its first texel is
            // the atlas column, the second the atlas row.
            EXPECT_EQ(call.pixels[static_cast<size_t>(t) * 128], 51) << t;
            EXPECT_EQ(call.pixels[static_cast<size_t>(t) * 128 + 1], c.firstRow + c.step * t) << t;
        }
        EXPECT_EQ(gl->deleted, 1); // the texture it replaces
        EXPECT_NE(flag.m_texture, first);
        EXPECT_EQ(flag.m_width, 64);
    }
    // A cell beyond the atlas keeps the texture.
    gl->Clear();
    int kept = flag.m_texture;
    CMemoryStream stream(file.data(), static_cast<int>(file.size()));
    // The start is 2 + 5 * 34 = 172, past the atlas height of 160. The check must come before the
    // old texture is deleted, or the object would be left without one.
    flag.ReCreateTexture(stream, nullptr, 20, 4, 0, false, GL_LINEAR, GL_LINEAR, MIPMAP_NONE); // row 5: y 172
    EXPECT_EQ(flag.m_texture, kept);
    EXPECT_EQ(gl->Uploads(), 0);
    CMemoryStream again(file.data(), static_cast<int>(file.size()));
    // With 0 columns no row or column can be worked out from the cell number, so the call has to
    // give up before dividing and keep the texture.
    flag.ReCreateTexture(again, nullptr, 3, 0, 0, false, GL_LINEAR, GL_LINEAR, MIPMAP_NONE);
    EXPECT_EQ(flag.m_texture, kept);
}

TEST_F(TextureTest, TexturesFromPixelsAndEmptyOnes) {
    Bytes pixels(8 * 8 * 2, 0x42);
    CM3DTexture2 kit(pixels.data(), 8, 8, "Team\\Player.gtx", GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_LINEAR_MIPMAP_LINEAR,
                     GL_LINEAR, MIPMAP_GENERATE);
    EXPECT_STREQ(kit.GetName(), "Player.gtx");
    EXPECT_FALSE(kit.IsMissing());
    EXPECT_EQ(gl->Parameter(GL_GENERATE_MIPMAP), 1);
    EXPECT_EQ(gl->draws, 1);
    CM3DTexture2 faded(pixels.data(), 8, 8, "x", GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, GL_LINEAR, GL_LINEAR, MIPMAP_NONE);
    EXPECT_TRUE(faded.HasAlpha());
    // The record was not cleared after the first texture, so an unchanged total of 1 means this
    // one drew nothing.
    EXPECT_EQ(gl->draws, 1); // no warm-up line for 5-5-5-1
    // Null data and zero sizes must still give a usable object: it has a placeholder name, reports
    // itself missing and raises no GL error.
    CM3DTexture2 empty(nullptr, nullptr, 0, 0, 0, 0, GXTexFmt{}, nullptr);
    EXPECT_STREQ(empty.GetName(), "--DataLoad--");
    EXPECT_TRUE(empty.IsMissing());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, MissingOrRefusedFilesLeaveAMissingTextureWithoutUploads) {
    // Three ways to fail: a name the pack lacks, a complete file in a pixel format the loader
    // refuses, and a ".pvr" whose 20 bytes are too few for its header.
    PackInMemory pack({{"alpha.gtx", Gtx(GL_ALPHA, GL_UNSIGNED_BYTE, 2, 2, Bytes(4))}, {"short.pvr", Bytes(20, 0)}});
    for (const char* name : {"nowhere.gtx", "alpha.gtx", "short.pvr"}) {
        gl->Clear();
        // Held by pointer so that it can be built inside the counted call, looked at afterwards,
        // and destroyed before the check on deletions.
        std::unique_ptr<CM3DTexture2> texture;
        int lines = LogLinesNaming(std::string("Image --> ") + name, [&] {
            texture = std::make_unique<CM3DTexture2>(name, false, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, false);
        });
        EXPECT_TRUE(texture->IsMissing()) << name;
        EXPECT_EQ(texture->GetGLTexture(), 0) << name; // binding it draws untextured
        // No texture name may be generated before the file is accepted, otherwise a failed load
        // would hold an empty GL texture.
        EXPECT_EQ(gl->generated, 0) << name;
        EXPECT_EQ(gl->Uploads(), 0) << name;
        EXPECT_EQ(lines, 1) << name;
        // Destroying a missing texture must not delete anything in GL, as it owns no name.
        texture.reset();
        EXPECT_EQ(gl->deleted, 0) << name;
    }
}
