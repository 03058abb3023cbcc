// The 2-D GL image on a real (offscreen) context: what each file becomes in GL, the missing image for bad
// files, PNG decoding and the image file manager.
#include "core/MemoryStream.h"
#include "engine/image/GLImage.h"
#include "engine/image/ImageFileManager.h"
#include "engine/texture/TextureUpload.h"
#include "tests/image/ImageTestSupport.h"
#include "tests/support/Contract.h"
#include "tests/support/TempDir.h"
#include "tools/image/ImageConvert.h"

#include <GLES/glext.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace imagetest;

namespace {

// Loads images built in memory through CGLImage on a live GL context and checks what reached GL.
// Most tests make file bytes with the helpers, pass them to Load, then compare the calls recorded
// in gl with expected formats, sizes and pixels; several also draw the texture and read the frame
// back. The record keeps growing through a test, so loops call gl->Clear() before each case, and
// draw counts are checked before DrawTexture, whose own draw is recorded too. Images live inside
// the test body, so their textures are deleted while the fixture's context still exists.
class GLImageTest : public GLTest {};

// The stream takes a writable pointer, so the constant file is copied first. Both copy and stream
// end with this function, so the constructor must have read all it needs by the time it returns.
// The name "test.gtx" is the one the bad-file test looks for in the log.
std::unique_ptr<CGLImage> Load(const Bytes& file, bool flip = false, bool pvr = false, float scale = 1.0f) {
    Bytes copy = file;
    CMemoryStream stream(copy.data(), static_cast<int>(copy.size()));
    return std::make_unique<CGLImage>(stream, flip, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, scale, pvr, "test.gtx");
}

} // namespace

TEST_F(GLImageTest, PaletteImagesGoToGLCompressedWithTheKeyTransparentWhite) {
    Bytes indices = {0, 1, 2, 1};
    // Entry 0 is the magenta key 0xF81F, entry 1 pure green and entry 2 pure blue in 5-6-5; the
    // remaining entries are zero. The four indices make a 2 x 2 picture whose first pixel is the
    // key.
    std::unique_ptr<CGLImage> image = Load(Palette8Gtx(2, 2, {0xF81F, 0x07E0, 0x001F}, indices));
    ASSERT_FALSE(image->IsNull());
    ASSERT_EQ(gl->compressed.size(), 1u);
    const CompressedCall& call = gl->compressed[0];
    EXPECT_EQ(call.format, GL_PALETTE8_RGB5_A1_OES);
    // A palette-8 upload carries the whole palette whatever the picture uses: 256 entries of 2
    // bytes, then one index byte for each of the four pixels.
    EXPECT_EQ(call.size, 512 + 4);
    // In 5-5-5-1 the lowest bit is alpha. The key becomes white with that bit clear, 0xFFFE. Green
    // 0x07E0 has 63 in six bits, cut to 31 in five: 31 << 6 | 1 = 0x07C1. Blue 31 moves up one
    // bit: 31 << 1 | 1 = 0x003F.
    EXPECT_EQ(U16(&call.data[0]), 0xFFFE);
    EXPECT_EQ(U16(&call.data[2]), 0x07C1);
    EXPECT_EQ(U16(&call.data[4]), 0x003F);
    EXPECT_EQ(Bytes(call.data.begin() + 512, call.data.end()), indices);
    // The image still reports the 5-6-5 kind named in the file, although GL was given the
    // converted 5-5-5-1 palette.
    EXPECT_EQ(image->m_kind, GL_PALETTE8_R5_G6_B5_OES);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(gl->draws, 1); // the warm-up line

    // GL draws the key transparent and the colours as converted.
    Bytes frame = DrawTexture(image->GetTexture(), 2, 2);
    // Byte 3 is the alpha of the first pixel. DrawTexture replaces without blending, so the
    // texture's own alpha can be read from the frame.
    EXPECT_EQ(frame[3], 0);                                          // index 0 at row 0
    EXPECT_EQ(Bytes(&frame[4], &frame[8]), (Bytes{0, 255, 0, 255})); // index 1: green
}

TEST_F(GLImageTest, FlippedPaletteFourImageKeepsItsPaletteAndSwapsHalfWidthRows) {
    const uint8_t rows[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}; // 4 x 3: rows of 2 bytes
    // A palette of 16 entries of 2 bytes takes the first 32 bytes, and the index rows follow it.
    // Only entry 0 is set, to the key 0xF81F stored low byte first.
    Bytes body(32 + sizeof(rows), 0);
    body[0] = 0x1F, body[1] = 0xF8;
    std::copy(std::begin(rows), std::end(rows), body.begin() + 32);
    std::unique_ptr<CGLImage> image = Load(Gtx(GL_PALETTE4_R5_G6_B5_OES, 0, 4, 3, body), true);
    ASSERT_EQ(gl->compressed.size(), 1u);
    const CompressedCall& call = gl->compressed[0];
    EXPECT_EQ(call.format, GL_PALETTE4_RGB5_A1_OES);
    EXPECT_EQ(U16(&call.data[0]), 0xFFFE);
    // Flipping swaps the first and last rows and leaves the middle one, 45 67, in place. The bytes
    // within a row keep their order, and so do the two pixels within each byte. A flip that took a
    // row for 4 bytes, one per pixel, would mix neighbouring rows.
    EXPECT_EQ(Bytes(call.data.begin() + 32, call.data.end()), (Bytes{0x89, 0xAB, 0x45, 0x67, 0x01, 0x23}));
    EXPECT_EQ(image->m_bitsPerPixel, 4);
    EXPECT_EQ(image->m_pitch, 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLImageTest, EveryUncompressedFormatUploadsWithItsFormatAndType) {
    const struct {
        int format, type, bytes;
    } cases[] = {{GL_ALPHA, GL_UNSIGNED_BYTE, 1},
                 {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2},
                 {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2},
                 {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2},
                 {GL_RGBA, GL_UNSIGNED_BYTE, 4}};
    for (const auto& c : cases) {
        gl->Clear();
        Bytes body(static_cast<size_t>(4 * 2 * c.bytes));
        // The bytes climb by 7, up to 31 * 7 = 217 in the largest case, so no two are equal. The
        // first RGBA pixel is 0, 7, 14, 21, which is not grey; a wholly grey picture would be
        // uploaded as luminance and alpha and fail the format check below.
        for (size_t i = 0; i < body.size(); ++i)
            body[i] = static_cast<uint8_t>(i * 7);
        std::unique_ptr<CGLImage> image =
            Load(Gtx(static_cast<uint16_t>(c.format), static_cast<uint16_t>(c.type), 4, 2, body));
        ASSERT_EQ(gl->texImages.size(), 1u) << c.format;
        EXPECT_EQ(gl->texImages[0].format, c.format);
        EXPECT_EQ(gl->texImages[0].type, c.type);
        EXPECT_EQ(gl->texImages[0].pixels, body);
        EXPECT_EQ(image->m_bitsPerPixel, c.bytes * 8);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.format;
    }
}

// Byte RGB images hold four bytes a pixel (the fourth unused): GL takes them as opaque RGBA, so a
// 3 x 2 picture draws each pixel's own colour instead of a sheared one.
TEST_F(GLImageTest, ByteRgbImagesDrawTheirOwnColours) {
    // The fourth byte of each pixel is 9, neither zero nor full, so a loader that took it for
    // alpha or for the next pixel's red would not go unnoticed in the data.
    const Bytes body = {255, 0, 0, 9,   0, 255, 0, 9,   0, 0, 255, 9,
                        255, 255, 0, 9, 0, 255, 255, 9, 255, 0, 255, 9};
    std::unique_ptr<CGLImage> image = Load(Gtx(GL_RGB, GL_UNSIGNED_BYTE, 3, 2, body));
    ASSERT_FALSE(image->IsNull());
    ASSERT_EQ(gl->texImages.size(), 1u);
    EXPECT_EQ(gl->texImages[0].format, GL_RGBA);
    EXPECT_EQ(image->m_bitsPerPixel, 32);
    Bytes frame = DrawTexture(image->GetTexture(), 3, 2);
    // Only the three colour bytes are compared: the 9 in the file is filler and is not expected
    // back as alpha. At 3 x 2 the frame has one pixel for each texel, in the same order as the
    // body.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Bytes(&frame[static_cast<size_t>(i) * 4], &frame[static_cast<size_t>(i) * 4 + 3]),
                  Bytes(&body[static_cast<size_t>(i) * 4], &body[static_cast<size_t>(i) * 4 + 3]))
            << "pixel " << i;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A byte RGBA image whose every pixel has red, green and blue equal (a font sheet) goes to GL as
// luminance and alpha, two bytes a pixel, and draws, at its size and stretched with linear filtering,
// exactly what the same pixels as RGBA draw. One pixel off grey keeps the image RGBA as it came.
TEST_F(GLImageTest, GreyByteImagesGoToGLAsLuminanceAlphaAndDrawTheSame) {
    Bytes grey;
    for (int i = 0; i < 8; ++i) {
        // Grey and alpha both change from pixel to pixel, so swapping them would show. The last
        // grey is 7 * 37 = 259, which wraps to 3, beside an alpha of 255 - 7 * 29 = 52.
        const uint8_t l = static_cast<uint8_t>(i * 37), a = static_cast<uint8_t>(255 - i * 29);
        grey.insert(grey.end(), {l, l, l, a});
    }
    std::unique_ptr<CGLImage> image = Load(Gtx(GL_RGBA, GL_UNSIGNED_BYTE, 4, 2, grey));
    ASSERT_FALSE(image->IsNull());
    ASSERT_EQ(gl->texImages.size(), 1u);
    EXPECT_EQ(gl->texImages[0].format, GL_LUMINANCE_ALPHA);
    // The expected upload keeps the first and fourth bytes of each pixel, turning 32 bytes into
    // 16. GL samples such a texel as (L, L, L, A), which is why it can stand in for the RGBA
    // pixel.
    Bytes packed;
    for (size_t i = 0; i < grey.size(); i += 4)
        packed.insert(packed.end(), {grey[i], grey[i + 3]});
    EXPECT_EQ(gl->texImages[0].pixels, packed);
    EXPECT_FALSE(image->IsOpaque());

    // The reference texture is made without CGLImage, from the untouched RGBA bytes and with the
    // same filters, so a difference in the frames can only come from the packing.
    GLuint rgba = 0;
    g_pGL->glGenTextures(1, &rgba);
    g_pGL->glBindTexture(GL_TEXTURE_2D, rgba);
    setupMipMapAndFiltering(GL_LINEAR, GL_LINEAR, MIPMAP_NONE);
    UploadTexImage(0, GL_RGBA, 4, 2, GL_UNSIGNED_BYTE, grey.data());
    // The sizes cover one pixel per texel, stretching both ways, and a mix: 3 x 5 shrinks the
    // width from 4 and stretches the height from 2.
    for (auto [w, h] : {std::pair{4, 2}, std::pair{13, 7}, std::pair{3, 5}})
        EXPECT_EQ(DrawTexture(image->GetTexture(), w, h), DrawTexture(rgba, w, h)) << w << "x" << h;
    g_pGL->glDeleteTextures(1, &rgba);

    gl->Clear();
    Bytes tinted = grey;
    // This changes the blue of the last pixel from 3 to 2, the smallest possible tint in the last
    // place looked at, so the grey check has to compare exactly and reach the end of the picture.
    tinted[7 * 4 + 2] ^= 1;
    image = Load(Gtx(GL_RGBA, GL_UNSIGNED_BYTE, 4, 2, tinted));
    ASSERT_EQ(gl->texImages.size(), 1u);
    EXPECT_EQ(gl->texImages[0].format, GL_RGBA);
    EXPECT_EQ(gl->texImages[0].pixels, tinted);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A picture loaded in bands of rows draws exactly what the same file loaded whole draws, at its size,
// stretched and (mip-mapped) shrunk; its storage comes on its own call (or with the first band), the
// warm-up line with the last band, and neither leaves GL's bound texture changed. A palette picture goes
// up whole at once.
TEST_F(GLImageTest, APictureLoadedInBandsOfRowsDrawsWhatTheWholeLoadDraws) {
    Bytes grey = TestPicture(16, 12);
    for (size_t i = 0; i < grey.size(); i += 4)
        grey[i + 1] = grey[i + 2] = grey[i];
    // A row is 32 bytes, so i >> 5 is the row number. Without it the pattern would repeat every
    // 256 bytes and row 8 would equal row 0; with it row 8 starts at 8 instead of 0, so a band put
    // in the wrong place shows.
    Bytes rgb565(16 * 12 * 2);
    for (size_t i = 0; i < rgb565.size(); ++i)
        rgb565[i] = static_cast<uint8_t>(i * 13 + (i >> 5));
    const struct {
        const char* what;
        Bytes file;
        bool flip;
        int minFilter;
        MIPMAP_METHOD method;
        // The band counts follow from kRows: 12 rows go up as 5, 5 and 2, which is three calls,
        // and 16 rows as 5, 5, 5 and 1, which is four. Changing kRows means working these out
        // again.
        int height, bands;
        bool storageFirst; // MakeRowStorage before the bands
    } cases[] = {
        {"colour bytes", Gtx(GL_RGBA, GL_UNSIGNED_BYTE, 16, 12, TestPicture(16, 12)), false, GL_LINEAR, MIPMAP_NONE,
         12, 3, true},
        {"flipped", Gtx(GL_RGBA, GL_UNSIGNED_BYTE, 16, 12, TestPicture(16, 12)), true, GL_LINEAR, MIPMAP_NONE, 12, 3,
         false},
        {"grey, as luminance and alpha", Gtx(GL_RGBA, GL_UNSIGNED_BYTE, 16, 12, grey), false, GL_LINEAR, MIPMAP_NONE,
         12, 3, true},
        {"5-6-5", Gtx(GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, 12, rgb565), false, GL_LINEAR, MIPMAP_NONE, 12, 3, true},
        {"mip-mapped by GL", Gtx(GL_RGBA, GL_UNSIGNED_BYTE, 16, 16, TestPicture(16, 16)), false,
         GL_LINEAR_MIPMAP_NEAREST, MIPMAP_GENERATE, 16, 4, true},
    };
    constexpr int kRows = 5;
    for (const auto& c : cases) {
        gl->Clear();
        Bytes copy = c.file;
        CMemoryStream wholeStream(copy.data(), static_cast<int>(copy.size()));
        const CGLImage whole(wholeStream, c.flip, c.minFilter, GL_LINEAR, c.method, 1.0f, false, "test.gtx");
        ASSERT_FALSE(whole.IsNull()) << c.what;
        // Forgets the whole load's upload and warm-up line, so the counts below belong to the
        // banded image alone.
        gl->Clear();
        // The second load starts from fresh file bytes, so nothing done to the buffer during the
        // first could reach it.
        copy = c.file;
        CMemoryStream bandStream(copy.data(), static_cast<int>(copy.size()));
        CGLImage banded(bandStream, c.flip, c.minFilter, GL_LINEAR, c.method, 1.0f, "test.gtx", CGLImage::InRowBands{});
        ASSERT_FALSE(banded.IsNull()) << c.what;
        EXPECT_TRUE(banded.UploadingRows()) << c.what;
        EXPECT_EQ(gl->draws, 0) << c.what << ": no warm-up line before the rows are up";
        EXPECT_TRUE(gl->texImages.empty()) << c.what << ": no storage yet";
        if (c.storageFirst) {
            // Binding another texture first gives the check something to notice: had the banded
            // image's own texture stayed bound, or none, the binding read back would differ.
            g_pGL->glBindTexture(GL_TEXTURE_2D, whole.GetTexture());
            banded.MakeRowStorage();
            GLint bound = 0;
            g_pGL->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            EXPECT_EQ(static_cast<GLuint>(bound), whole.GetTexture()) << c.what;
            ASSERT_EQ(gl->texImages.size(), 1u) << c.what;
            // RecordingGL leaves pixels empty when glTexImage2D is given a null pointer, so this
            // tells bare storage from an upload with data.
            EXPECT_TRUE(gl->texImages[0].pixels.empty()) << c.what << ": storage without pixels";
        }
        int calls = 0;
        bool done = false;
        // The limit of 100 calls turns a load that never reports its end into a failed band count
        // instead of an endless loop.
        while (!done && calls < 100) {
            g_pGL->glBindTexture(GL_TEXTURE_2D, whole.GetTexture());
            done = banded.UploadRows(kRows);
            ++calls;
            GLint bound = 0;
            g_pGL->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            EXPECT_EQ(static_cast<GLuint>(bound), whole.GetTexture()) << c.what;
        }
        EXPECT_EQ(calls, c.bands) << c.what;
        // This holds for both orders: when MakeRowStorage was called the bands must not make
        // storage again, and in the flipped case the first band has to make it. Mip levels must
        // not appear as further glTexImage2D calls either.
        EXPECT_EQ(gl->texImages.size(), 1u) << c.what << ": the storage made once";
        EXPECT_FALSE(banded.UploadingRows()) << c.what;
        // A call after the last band must report done again and change nothing; the draw count
        // checked next would catch a second warm-up line.
        EXPECT_TRUE(banded.UploadRows(kRows)) << c.what << ": nothing left";
        EXPECT_EQ(gl->draws, 1) << c.what << ": the warm-up line with the last band";
        EXPECT_EQ(banded.IsOpaque(), whole.IsOpaque()) << c.what;
        // The last size shrinks the picture to a quarter each way. For the 16 x 16 mip-mapped case
        // that is 4 x 4, where GL samples level 2, so the smaller levels must have been built from
        // all the bands and not just the first.
        for (auto [w, h] : {std::pair{16, c.height}, std::pair{23, c.height + 5}, std::pair{4, c.height / 4}})
            EXPECT_EQ(DrawTexture(banded.GetTexture(), w, h), DrawTexture(whole.GetTexture(), w, h))
                << c.what << " drawn " << w << "x" << h;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
    }

    gl->Clear();
    Bytes palette = Palette8Gtx(2, 2, {0xF81F, 0x07E0, 0x001F}, {0, 1, 2, 1});
    CMemoryStream stream(palette.data(), static_cast<int>(palette.size()));
    // Even through the constructor for row bands, a palette picture is complete at once: no rows
    // remain, and its compressed upload and warm-up line have already happened.
    CGLImage image(stream, false, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, 1.0f, "test.gtx", CGLImage::InRowBands{});
    EXPECT_FALSE(image.UploadingRows());
    EXPECT_EQ(gl->compressed.size(), 1u);
    EXPECT_EQ(gl->draws, 1);
}

// The reported size is the file's size divided by the scale with the fraction dropped: 128 x 64 at
// 2 gives 64 x 32, and 100 at 3 gives 33, not 33.3 rounded up.
TEST_F(GLImageTest, SizeIsReportedInTheScalesUnits) {
    std::unique_ptr<CGLImage> half =
        Load(Gtx(GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 128, 64, Bytes(128 * 64 * 2)), false, false, 2.0f);
    EXPECT_EQ(half->GetWidth(), 64);
    EXPECT_EQ(half->GetHeight(), 32);
    std::unique_ptr<CGLImage> third =
        Load(Gtx(GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 100, 100, Bytes(100 * 100 * 2)), false, false, 3.0f);
    EXPECT_EQ(third->GetWidth(), 33);
    EXPECT_EQ(third->GetHeight(), 33);
}

TEST_F(GLImageTest, BadFilesGiveANullImageWithoutTouchingGL) {
    // Each file is wrong in one way. A 4 x 4 RGBA picture needs 4 * 4 * 4 = 64 bytes, so 63 is one
    // short, while the zero-size, unknown-format and GL_BYTE cases carry the full 64 and can only
    // be refused for their headers.
    const std::pair<const char*, Bytes> cases[] = {
        {"truncated", Gtx(GL_RGBA, GL_UNSIGNED_BYTE, 4, 4, Bytes(63))},
        {"zero size", Gtx(GL_RGBA, GL_UNSIGNED_BYTE, 0, 4, Bytes(64))},
        {"unknown format", Gtx(0x1909, GL_UNSIGNED_BYTE, 4, 4, Bytes(64))},
        {"GL_BYTE pixels", Gtx(GL_RGBA, GL_BYTE, 4, 4, Bytes(64))},
        {"empty", Bytes()},
    };
    for (const auto& [what, bytes] : cases) {
        gl->Clear();
        std::unique_ptr<CGLImage> image;
        // The load runs inside the lambda so that its output is captured. Exactly one line must
        // name the file: none would hide the failure, and more would repeat it.
        int lines = LogLinesNaming("Image --> test.gtx", [&] { image = Load(bytes); });
        EXPECT_TRUE(image->IsNull()) << what;
        EXPECT_TRUE(image->IsMissing()) << what;
        EXPECT_EQ(image->GetWidth(), 0) << what;
        EXPECT_EQ(gl->generated, 0) << what;
        EXPECT_EQ(gl->Uploads(), 0) << what;
        EXPECT_EQ(gl->draws, 0) << what;
        EXPECT_EQ(lines, 1) << what;
        // Destroys the image now, so that the next line can see that an image without a texture
        // asks GL to delete nothing.
        image.reset();
        EXPECT_EQ(gl->deleted, 0) << what;
    }
    gl->Clear();
    Bytes pvr = UniformPvr(16, 16, false, 2, 0, 0);
    // The header still gives the full data size, so dropping the last byte leaves the file one
    // byte short of what it declares.
    pvr.pop_back();
    EXPECT_TRUE(Load(pvr, false, true)->IsNull());
    EXPECT_EQ(gl->generated, 0);
}

TEST_F(GLImageTest, NullImageDeletesNoTextureAndLoadedOneDeletesItsOwn) {
    {
        // The inner block ends the image's life before the deletion count is read.
        CGLImage empty;
        EXPECT_TRUE(empty.IsNull());
        EXPECT_EQ(empty.GetWidth(), 0);
    }
    EXPECT_EQ(gl->deleted, 0);
    // The returned pointer is not kept, so the image dies at the end of this statement and its one
    // texture is already deleted when the counts are read.
    Load(Gtx(GL_ALPHA, GL_UNSIGNED_BYTE, 2, 2, Bytes(4)));
    EXPECT_EQ(gl->generated, 1);
    EXPECT_EQ(gl->deleted, 1);
}

TEST_F(GLImageTest, PvrUploadsLevelZeroOnlyAsRgbaWithLinearRepeat) {
    // Colour A opaque red, modulation 0.
    std::unique_ptr<CGLImage> image = Load(UniformPvr(16, 8, false, 4, 0x8000u | 31 << 10, 0), false, true);
    ASSERT_FALSE(image->IsNull());
    ASSERT_EQ(gl->texImages.size(), 1u);
    EXPECT_EQ(gl->texImages[0].level, 0);
    EXPECT_EQ(gl->texImages[0].format, GL_RGBA);
    EXPECT_EQ(gl->texImages[0].width, 16);
    EXPECT_EQ(Bytes(gl->texImages[0].pixels.begin(), gl->texImages[0].pixels.begin() + 4), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(gl->Parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(gl->Parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    // These describe the file's compressed data, not the upload: 16 pixels at 4 bits make a row of
    // 8 bytes, while GL received 4 bytes a pixel.
    EXPECT_EQ(image->m_bitsPerPixel, 4);
    EXPECT_EQ(image->m_pitch, 8);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLImageTest, PngDecodesIntoAnUprightTexture) {
    Bytes rgba = TestPicture(8, 4);
    TempDir dir("image");
    std::string path = dir / "picture.png";
    std::string error;
    ASSERT_TRUE(WritePngFile(path, rgba, 8, 4, error)) << error;
    // The PNG constructor takes the encoded file as a block of memory, so the picture just written
    // is read back whole.
    std::ifstream in(path, std::ios::binary);
    std::vector<char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    CGLImage image(png.data(), static_cast<int>(png.size()));
    ASSERT_FALSE(image.IsNull());
    EXPECT_EQ(image.GetWidth(), 8);
    EXPECT_EQ(image.GetHeight(), 4);
    EXPECT_EQ(image.m_pitch, 32);
    ASSERT_EQ(gl->texImages.size(), 1u);
    // GL row 0 is the picture's last row: the 2-D quad maps the picture's top to v = 1.
    EXPECT_EQ(Bytes(gl->texImages[0].pixels.begin(), gl->texImages[0].pixels.begin() + 32),
              Bytes(rgba.begin() + 3 * 32, rgba.end()));

    gl->Clear();
    char junk[] = "not a png at all";
    CGLImage bad(junk, sizeof(junk));
    EXPECT_TRUE(bad.IsNull());
    EXPECT_EQ(gl->generated, 0);
}

TEST_F(GLImageTest, TexturesFromPixelsAndZeroedOnes) {
    uint8_t pixels[4 * 4 * 4] = {};
    CGLImage bytes(4, GL_RGBA, GL_UNSIGNED_BYTE, pixels, GL_LINEAR, GL_LINEAR, MIPMAP_NONE);
    EXPECT_EQ(bytes.m_bitsPerPixel, 32);
    EXPECT_EQ(bytes.m_pitch, 16);
    CGLImage packed(8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_LINEAR, GL_LINEAR, MIPMAP_NONE);
    EXPECT_EQ(packed.m_bitsPerPixel, 16);
    EXPECT_EQ(packed.GetWidth(), 8);
    // A palette format cannot be made this way: the image is null and uploads nothing, so the
    // count below is two for three constructors. None of them draws a warm-up line.
    CGLImage palette(8, GL_PALETTE8_R5_G6_B5_OES, 0, GL_LINEAR, GL_LINEAR, MIPMAP_NONE);
    EXPECT_TRUE(palette.IsNull());
    EXPECT_EQ(gl->texImages.size(), 2u);
    EXPECT_EQ(gl->draws, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLImageTest, ImageFileManagerLoadsEachImageOnceUntilReleased) {
    // The pack must be current before the first image is asked for, because the manager loads an
    // image on that first request.
    PackInMemory pack({{"font.gtx", Gtx(GL_ALPHA, GL_UNSIGNED_BYTE, 4, 4, Bytes(16))}});
    EXPECT_EQ(CImageFileManager::GetImage(IMAGE_FILE_FONT), nullptr); // before Initialize
    CImageFileManager::Initialize();
    CGLImage* font = CImageFileManager::GetImage(IMAGE_FILE_FONT);
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->IsNull());
    EXPECT_EQ(CImageFileManager::GetImage(IMAGE_FILE_FONT), font);
    EXPECT_EQ(gl->Uploads(), 1);
    // Releasing destroys the image and its texture, so font must not be used after this line. The
    // next request loads the file again, which brings the uploads to two.
    CImageFileManager::RemoveImage(IMAGE_FILE_FONT);
    EXPECT_EQ(gl->deleted, 1);
    EXPECT_FALSE(CImageFileManager::GetImage(IMAGE_FILE_FONT)->IsNull());
    EXPECT_EQ(gl->Uploads(), 2);

    // "AlphaFlag.gtx" is not in the pack: a null image, kept like any other.
    CGLImage* flag = nullptr;
    int lines =
        LogLinesNaming("Image --> AlphaFlag.gtx", [&] { flag = CImageFileManager::GetImage(IMAGE_FILE_ALPHA_FLAG); });
    // A file that cannot be loaded still yields an object, so callers test IsNull(); a null
    // pointer came back only before Initialize and for ids out of range.
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->IsNull());
    EXPECT_EQ(lines, 1);
    for (int id : {2, -1})
        EXPECT_BROKEN_CONTRACT("image id outside eImageFileID",
                               EXPECT_EQ(CImageFileManager::GetImage(static_cast<eImageFileID>(id)), nullptr));
    CImageFileManager::Destory();
    EXPECT_EQ(CImageFileManager::m_stImageFileManager, nullptr);
    // One deletion came from RemoveImage and one from the reloaded font. The null flag image had
    // no texture to delete.
    EXPECT_EQ(gl->deleted, 2);
}

// An image is opaque when nothing of it can show what lies under it: no alpha channel, or every
// alpha at its maximum; one translucent pixel, an alpha-only image or a palette (its key is
// transparent) is not. The 2-D context draws opaque images without blending.
TEST_F(GLImageTest, OpacityIsDecidedAtLoadFromTheFormatAndEveryAlpha) {
    const struct {
        const char* name;
        uint16_t format, type;
        // Two-byte pixels are stored low byte first: 0x3F, 0x12 is 0x123F, whose lowest four bits
        // are a full alpha of 15, and 0xFE, 0xFF is 0xFFFE, whose alpha is 14 in 4-4-4-4 and 0 in
        // 5-5-5-1. The byte RGB case has zeros in its unused bytes and must still count as opaque.
        Bytes body; // 2 x 1 pixels
        bool opaque;
    } cases[] = {
        {"rgb565", GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {0x12, 0x34, 0x56, 0x78}, true},
        {"byte rgb", GL_RGB, GL_UNSIGNED_BYTE, {1, 2, 3, 0, 4, 5, 6, 0}, true},
        {"rgba8888 full", GL_RGBA, GL_UNSIGNED_BYTE, {1, 2, 3, 255, 4, 5, 6, 255}, true},
        {"rgba8888 one 254", GL_RGBA, GL_UNSIGNED_BYTE, {1, 2, 3, 255, 4, 5, 6, 254}, false},
        {"rgba4444 full", GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, {0x3F, 0x12, 0xFF, 0xFF}, true},
        {"rgba4444 one 14", GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, {0x3F, 0x12, 0xFE, 0xFF}, false},
        {"rgba5551 full", GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, {0x01, 0x00, 0xFF, 0xFF}, true},
        {"rgba5551 one clear", GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, {0x01, 0x00, 0xFE, 0xFF}, false},
        {"alpha", GL_ALPHA, GL_UNSIGNED_BYTE, {255, 255}, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CGLImage> image = Load(Gtx(c.format, c.type, 2, 1, c.body));
        ASSERT_FALSE(image->IsNull()) << c.name;
        EXPECT_EQ(image->IsOpaque(), c.opaque) << c.name;
    }
    // Both pixels use entry 1, an ordinary colour, and the image is still not opaque: the answer
    // comes from the palette format and not from which entries are used.
    std::unique_ptr<CGLImage> palette = Load(Palette8Gtx(2, 1, {0x1234, 0x5678}, {1, 1}));
    EXPECT_FALSE(palette->IsOpaque());
    // The first colour has its top bit set, which marks it opaque. The second, 0x3F00, has it
    // clear, and its three alpha bits hold 3 out of 7, so the decoded pixels are translucent.
    EXPECT_TRUE(Load(UniformPvr(16, 8, false, 1, 0x8000u | 31 << 10, 0), false, true)->IsOpaque());
    EXPECT_FALSE(Load(UniformPvr(16, 8, false, 1, 0x3000u | 15 << 8, 0), false, true)->IsOpaque());

    // Pixels with alpha may be replaced later; without an alpha channel they cannot show through.
    uint8_t pixels[4 * 4 * 4];
    std::fill(std::begin(pixels), std::end(pixels), 0xFF);
    EXPECT_FALSE(CGLImage(4, GL_RGBA, GL_UNSIGNED_BYTE, pixels, GL_LINEAR, GL_LINEAR, MIPMAP_NONE).IsOpaque());
    EXPECT_TRUE(CGLImage(4, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_LINEAR, GL_LINEAR, MIPMAP_NONE).IsOpaque());

    // A PNG: opaque only when every alpha is full; the owner may say otherwise; a null image never is.
    TempDir dir("image");
    for (uint8_t alpha : {uint8_t{255}, uint8_t{128}}) {
        // Every byte takes the alpha's value, giving a flat white picture at 255 and a
        // half-transparent grey one at 128.
        Bytes rgba(8 * 4 * 4, alpha);
        std::string path = dir / "flat.png";
        std::string error;
        ASSERT_TRUE(WritePngFile(path, rgba, 8, 4, error)) << error;
        std::ifstream in(path, std::ios::binary);
        std::vector<char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CGLImage image(png.data(), static_cast<int>(png.size()));
        EXPECT_EQ(image.IsOpaque(), alpha == 255);
        // Sets the opposite of what the load decided, so the two rounds show the owner's word
        // winning in both directions.
        image.SetOpaque(alpha != 255);
        EXPECT_EQ(image.IsOpaque(), alpha != 255);
    }
    CGLImage empty;
    empty.SetOpaque(true);
    EXPECT_FALSE(empty.IsOpaque());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
