// ".gtx" files as the four readers see them: layouts, refusals of bad files, the palette colour key, the
// row flip, and the in-memory images built from them.
#include "core/MemoryStream.h"
#include "engine/image/GtxFile.h"
#include "engine/image/Image.h"
#include "engine/image/IndexedImage.h"
#include "engine/image/RgbImage.h"
#include "tests/image/ImageTestSupport.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <memory>

using namespace imagetest;

namespace {

constexpr int kByte = GL_BYTE, kUByte = GL_UNSIGNED_BYTE, k565 = GL_UNSIGNED_SHORT_5_6_5,
              k4444 = GL_UNSIGNED_SHORT_4_4_4_4, k5551 = GL_UNSIGNED_SHORT_5_5_5_1;
constexpr int kPal8 = GL_PALETTE8_R5_G6_B5_OES, kPal4 = GL_PALETTE4_R5_G6_B5_OES;

// One row of the table below: a reader and a header pair going in, the expected layout coming out.
// `bits` is per pixel and `palette` is in bytes for a single palette, so 512 is 256 two-byte
// entries and 32 is 16 of them.
struct LayoutCase {
    GtxReader reader;
    int format, type;
    int bits, palette; // bits 0: refused
};

// Fields are 16 bits wide in the header, so the int arguments are narrowed here. The palette count
// stays 0 unless given, which suits formats that carry no palette.
TextureHeader Header(int format, int type, int width, int height, int palettes = 0) {
    TextureHeader h;
    h.format = static_cast<uint16_t>(format);
    h.type = static_cast<uint16_t>(type);
    h.width = static_cast<uint16_t>(width);
    h.height = static_cast<uint16_t>(height);
    h.paletteCount = static_cast<uint16_t>(palettes);
    return h;
}

} // namespace

TEST(GtxFile, EachReaderGivesEveryFormatItsBytesAPixel) {
    // The same format and type can mean different sizes to different readers, so rows can't be
    // merged: GL_RGB with unsigned bytes is 32 bits for GLImage but 24 for Texture and RgbImage.
    // Indexed takes GL_RGB 5-6-5 as the palette's format and keeps 8-bit indices as pixels.
    const LayoutCase cases[] = {
        {GtxReader::GLImage, GL_ALPHA, kUByte, 8, 0},  {GtxReader::GLImage, GL_RGB, k565, 16, 0},
        {GtxReader::GLImage, GL_RGBA, k4444, 16, 0},   {GtxReader::GLImage, GL_RGBA, k5551, 16, 0},
        {GtxReader::GLImage, GL_RGB, kUByte, 32, 0},   {GtxReader::GLImage, GL_RGBA, kUByte, 32, 0},
        {GtxReader::GLImage, kPal8, 0, 8, 512},        {GtxReader::GLImage, kPal4, 0, 4, 32},
        {GtxReader::GLImage, GL_RGBA, kByte, 0, 0},    {GtxReader::GLImage, GL_RGB, k4444, 0, 0},
        {GtxReader::GLImage, 0x1234, kUByte, 0, 0},    {GtxReader::Texture, GL_RGB, kUByte, 24, 0},
        {GtxReader::Texture, GL_RGBA, kUByte, 32, 0},  {GtxReader::Texture, GL_RGB, k565, 16, 0},
        {GtxReader::Texture, GL_RGBA, k5551, 16, 0},   {GtxReader::Texture, kPal8, 0, 8, 512},
        {GtxReader::Texture, kPal4, 0, 0, 0},          {GtxReader::Texture, GL_ALPHA, kUByte, 0, 0},
        {GtxReader::Texture, GL_RGB, kByte, 0, 0},     {GtxReader::RgbImage, GL_RGB, k565, 16, 0},
        {GtxReader::RgbImage, GL_RGBA, k4444, 16, 0},  {GtxReader::RgbImage, GL_RGB, kUByte, 24, 0},
        {GtxReader::RgbImage, GL_RGBA, kUByte, 24, 0}, {GtxReader::RgbImage, GL_RGB, kByte, 32, 0},
        {GtxReader::RgbImage, GL_RGBA, kByte, 32, 0},  {GtxReader::RgbImage, GL_RGBA, k5551, 0, 0},
        {GtxReader::RgbImage, kPal8, 0, 0, 0},         {GtxReader::Indexed, GL_RGB, k565, 8, 512},
    };
    for (const LayoutCase& c : cases) {
        GtxLayout layout;
        // Width 6 is even, so 4-bit rows end on a whole byte. With one palette, the kPal4 row for
        // GLImage gives a pitch of 6 * 4 / 8 = 3 and a body of 32 + 3 * 3 = 41 bytes.
        const char* problem = GtxFile::Layout(c.reader, Header(c.format, c.type, 6, 3, 1), layout);
        SCOPED_TRACE(testing::Message() << "reader " << static_cast<int>(c.reader) << " format " << c.format << " type "
                                        << c.type);
        // A refusal is reported by a non-null message, and the layout is not looked at after one.
        if (c.bits == 0) {
            EXPECT_NE(problem, nullptr);
            continue;
        }
        ASSERT_EQ(problem, nullptr) << problem;
        EXPECT_EQ(layout.bitsPerPixel, c.bits);
        EXPECT_EQ(layout.paletteBytes, c.palette);
        EXPECT_EQ(layout.pitch, 6 * c.bits / 8);
        EXPECT_EQ(layout.bodySize, c.palette + 3 * 6 * c.bits / 8);
    }
}

TEST(GtxFile, BadFilesAreRefusedWithOneLineNamingThem) {
    // 4 x 2 pixels at two bytes each need exactly the 16 body bytes given, so dropping a single
    // byte is enough to make the file too short.
    Bytes good = Gtx(GL_RGB, k565, 4, 2, Bytes(16, 1));
    Bytes truncated(good.begin(), good.end() - 1);
    Bytes shortHeader(good.begin(), good.begin() + 11);
    // Two rows turn on arithmetic. Three 4-bit pixels make 12 bits, which is no whole number of
    // bytes. 65535 x 65535 pixels of four bytes come to 17,179,344,900 bytes, more than 32 bits
    // can hold, so a wrapped size must not slip past the length check.
    const std::pair<const char*, Bytes> cases[] = {
        {"truncated body", truncated},
        {"short header", shortHeader},
        {"empty", Bytes()},
        {"zero width", Gtx(GL_RGB, k565, 0, 2, Bytes(16, 1))},
        {"zero height", Gtx(GL_RGB, k565, 4, 0, Bytes(16, 1))},
        {"unknown format", Gtx(0x1901, kUByte, 4, 2, Bytes(64, 1))},
        {"odd palette-4 width", Gtx(kPal4, 0, 3, 2, Bytes(64, 1))},
        {"huge size claims", Gtx(GL_RGBA, kUByte, 65535, 65535, Bytes(64, 1))},
    };
    for (const auto& [what, bytes] : cases) {
        Bytes copy = bytes;
        GtxImage file;
        // Starts as true so that the check below passes only if Read really ran and returned
        // false.
        bool read = true;
        int lines = LogLinesNaming("Image --> bad.gtx", [&] {
            CMemoryStream stream(copy.data(), static_cast<int>(copy.size()));
            read = GtxFile::Read(stream, GtxReader::GLImage, "bad.gtx", file);
        });
        EXPECT_FALSE(read) << what;
        EXPECT_TRUE(file.body.empty()) << what;
        EXPECT_EQ(lines, 1) << what;
    }
    // The undamaged file must load through the same reader, which shows that the truncated and
    // short cases above fail because of the bytes they lost.
    CMemoryStream stream(good.data(), static_cast<int>(good.size()));
    GtxImage file;
    EXPECT_TRUE(GtxFile::Read(stream, GtxReader::GLImage, "good.gtx", file));
    EXPECT_EQ(file.body, Bytes(16, 1));
}

TEST(GtxFile, ColourKeyBecomesTransparentAndOtherColoursLoseTheirLowGreenBit) {
    // The second argument is what the key 0xF81F turns into, returned as is: 0xFFFE is white with
    // the alpha bit clear, 0xF83E is the key's own colour with it clear. Any other entry goes from
    // 5-6-5 to 5-5-5-1 with alpha set, so green 63 becomes 31, giving 31 << 6 | 1 = 0x07C1.
    EXPECT_EQ(GtxFile::KeyedEntry(0xF81F, 0xFFFE), 0xFFFE);
    EXPECT_EQ(GtxFile::KeyedEntry(0xF81F, 0xF83E), 0xF83E);
    EXPECT_EQ(GtxFile::KeyedEntry(0x07E0, 0xFFFE), 0x07C1); // pure green
    EXPECT_EQ(GtxFile::KeyedEntry(0x001F, 0xFFFE), 0x003F); // pure blue
    EXPECT_EQ(GtxFile::KeyedEntry(0xF800, 0xFFFE), 0xF801); // pure red
    EXPECT_EQ(GtxFile::KeyedEntry(0x0000, 0xFFFE), 0x0001);
}

TEST(GtxFile, FlipSwapsRowsAndKeepsTheMiddleOne) {
    // Five rows of two bytes: 0 and 4 change places, then 1 and 3, and row 2 has no partner.
    Bytes rows = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    GtxFile::FlipRows(rows.data(), 5, 2);
    EXPECT_EQ(rows, (Bytes{5, 5, 4, 4, 3, 3, 2, 2, 1, 1}));
}

TEST(RgbImage, ThirtyTwoBitPixelsAreFlippedAndTurnedToBgr) {
    Bytes body;
    // Each pixel carries its index i in the first byte and 200 + i in the third, so its place in
    // the file and any channel swap can both be read back from the result.
    for (int i = 0; i < 9; ++i)
        body.insert(body.end(), {static_cast<uint8_t>(i), 100, static_cast<uint8_t>(200 + i), 255});
    Bytes file = Gtx(GL_RGB, kByte, 3, 3, body);
    for (bool flip : {false, true}) {
        CMemoryStream stream(file.data(), static_cast<int>(file.size()));
        CRgbImage image(stream, flip);
        ASSERT_EQ(image.m_bitsPerPixel, 32);
        EXPECT_EQ(image.m_pitch, 12);
        EXPECT_FALSE(image.m_bHasAlpha);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                // Without `flip` the rows come out reversed, and with it they stay in file order.
                // For flip false at x 1, y 0 the source is pixel 2 * 3 + 1 = 7, so the bytes
                // expected are 207, 100, 7.
                int from = (flip ? y : 2 - y) * 3 + x;
                const uint8_t* p = image.m_pPixels + y * 12 + x * 4;
                EXPECT_EQ(p[0], 200 + from) << flip << " " << x << "," << y;
                EXPECT_EQ(p[1], 100);
                EXPECT_EQ(p[2], from);
            }
        }
    }
}

TEST(RgbImage, OnlyFourFourFourFourOfTheSixteenBitTypesIsFlippedOnLoading) {
    Bytes body = {1, 0, 2, 0, 3, 0, 4, 0}; // 2 x 2 pixels, rows {1, 2} and {3, 4}
    for (int type : {k565, k4444}) {
        for (bool flip : {false, true}) {
            Bytes file = Gtx(GL_RGBA, static_cast<uint16_t>(type), 2, 2, body);
            CMemoryStream stream(file.data(), static_cast<int>(file.size()));
            CRgbImage image(stream, flip);
            // `flip` inverts the default of each type: 4-4-4-4 is reversed unless flip is set,
            // 5-6-5 only when it is. Reversed rows put {3, 4} first, hence the leading byte 3.
            // Alpha is reported for 5-6-5 too, because it follows the GL_RGBA format and not the
            // type.
            bool flipped = (type == k4444) != flip;
            EXPECT_EQ(image.m_pPixels[0], flipped ? 3 : 1) << type << " " << flip;
            EXPECT_EQ(image.m_bitsPerPixel, 16);
            EXPECT_TRUE(image.m_bHasAlpha);
            EXPECT_EQ(image.m_kind, 1);
        }
    }
    // 24-bit pixels keep both their row order and their channel order here, unlike the 32-bit
    // ones, which are reversed and swapped for the same `flip` value.
    Bytes rgb = {9, 8, 7, 6, 5, 4};
    Bytes file = Gtx(GL_RGB, kUByte, 1, 2, rgb);
    CMemoryStream stream(file.data(), static_cast<int>(file.size()));
    CRgbImage image(stream, false);
    EXPECT_EQ(image.m_bitsPerPixel, 24);
    EXPECT_EQ(Bytes(image.m_pPixels, image.m_pPixels + 6), rgb);
}

TEST(RgbImage, RefusedFileGivesAMissingImage) {
    // 5-5-5-1 is a layout that GLImage and Texture accept but RgbImage does not. The refused image
    // reports width 0 and not the 2 from the header.
    Bytes file = Gtx(GL_RGBA, k5551, 2, 2, Bytes(8, 0));
    CMemoryStream stream(file.data(), static_cast<int>(file.size()));
    CRgbImage image(stream, false, "kit.gtx");
    EXPECT_TRUE(image.IsMissing());
    EXPECT_EQ(image.m_pPixels, nullptr);
    EXPECT_EQ(image.GetWidth(), 0);
}

TEST(IndexedImage, ReadsEveryPaletteAndItsIndicesAndEditsOnlyEntriesItHas) {
    // Both palettes come first, 512 bytes each with entries low byte first, and the six one-byte
    // indices follow.
    Bytes body(2 * 512, 0);
    body[0] = 0x1F, body[1] = 0xF8;     // palette 0 entry 0: the key
    body[512] = 0xE0, body[513] = 0x07; // palette 1 entry 0: green
    body.insert(body.end(), {1, 2, 3, 4, 5, 6});
    Bytes file = Gtx(GL_RGB, k565, 3, 2, body, 2);
    CMemoryStream stream(file.data(), static_cast<int>(file.size()));
    CIndexedImage image(stream);
    ASSERT_FALSE(image.IsMissing());
    EXPECT_EQ(image.m_kind, 0);
    EXPECT_EQ(image.m_bitsPerPixel, 8);
    EXPECT_EQ(image.m_pitch, 3);
    // No key is set by loading: entry 0 keeps the raw 0xF81F, with no conversion to a transparent
    // colour.
    EXPECT_EQ(image.m_key, -1);
    EXPECT_EQ(image.m_paletteCount, 2);
    EXPECT_EQ(image.m_pPalettes[0], 0xF81F);
    // Palettes lie end to end in one array of 16-bit entries, so palette p starts at p * 256 and
    // two palettes give valid indices 0 to 511.
    EXPECT_EQ(image.m_pPalettes[256], 0x07E0);
    EXPECT_EQ(Bytes(image.m_pPixels, image.m_pPixels + 6), (Bytes{1, 2, 3, 4, 5, 6}));

    // The colour is 0xRRGGBB, cut down to 5-6-5: 0xFF >> 3 = 31, 0x80 >> 2 = 32 and 0x40 >> 3 = 8,
    // each shifted to its field.
    image.SetPaletteColor(0xFF8040, 511);
    EXPECT_EQ(image.m_pPalettes[511], 0xF800 | 0x0400 | 0x0008);
    image.SetPaletteColor(0xFFFFFF, 512); // past the palettes: nothing
    const uint16_t entries[3] = {1, 2, 3};
    image.MergePal(510, entries, 3); // only two fit
    EXPECT_EQ(image.m_pPalettes[510], 1);
    EXPECT_EQ(image.m_pPalettes[511], 2);

    // A mask file has the same shape as an image file, but only its indices are kept, in m_pMask.
    Bytes maskBody(2 * 512, 0);
    maskBody.insert(maskBody.end(), {9, 9, 9, 0, 0, 0});
    Bytes mask = Gtx(GL_RGB, k565, 3, 2, maskBody, 2);
    CMemoryStream maskStream(mask.data(), static_cast<int>(mask.size()));
    ASSERT_TRUE(image.LoadMaskBitmap(maskStream));
    EXPECT_EQ(Bytes(image.m_pMask, image.m_pMask + 6), (Bytes{9, 9, 9, 0, 0, 0}));
    // This file is complete for 2 x 2 pixels, so the refusal comes from its size differing from
    // the 3 x 2 image.
    Bytes wrongSize = Gtx(GL_RGB, k565, 2, 2, Bytes(512 + 4, 0), 1);
    CMemoryStream wrongStream(wrongSize.data(), static_cast<int>(wrongSize.size()));
    EXPECT_FALSE(image.LoadMaskBitmap(wrongStream, "mask.gtx"));
}

TEST(IndexedImage, NoPaletteOrShortIndicesGiveAMissingImageThatEditsSafely) {
    // The first file has indices but no palette; the second has its palette but three of four
    // indices. Even the second leaves m_pPalettes null, so the edit calls have to check for that
    // before writing.
    for (const Bytes& file : {Gtx(kPal8, 0, 2, 2, Bytes(4, 0), 0), Gtx(kPal8, 0, 2, 2, Bytes(512 + 3, 0), 1)}) {
        Bytes copy = file;
        CMemoryStream stream(copy.data(), static_cast<int>(copy.size()));
        CIndexedImage image(stream, "menu_bg.gtx");
        EXPECT_TRUE(image.IsMissing());
        EXPECT_EQ(image.m_pPalettes, nullptr);
        image.SetPaletteColor(0xFFFFFF, 0);
        const uint16_t entry = 1;
        image.MergePal(0, &entry, 1);
    }
}

TEST(Image, ShiftCodeHoldsLog2OfPitchAndHeightOrFF) {
    CMutableImage image(1, 1, 8);
    image.SetSize(64, 32, 128);
    // The high nibble is log2 of the height and the low one log2 of the pitch: 32 gives 5 and 128
    // gives 7. A height of 30 is no power of two, so it has no code.
    EXPECT_EQ(image.m_shift, 0x57);
    image.SetSize(64, 30, 128);
    EXPECT_EQ(image.m_shift, 0xFF);
    image.SetSize(1, 1, 1);
    EXPECT_EQ(image.m_shift, 0x00);
    image.SetSize(1, 32768, 32768);
    EXPECT_EQ(image.m_shift, 0xFF); // 2^15 fits a nibble, but not the pitch's
    // log2 of 65536 is 16, one more than a nibble can hold.
    image.SetSize(1, 16, 65536);
    EXPECT_EQ(image.m_shift, 0xFF);
}

TEST(Image, FactoryPicksTheClassByTheFormatsHighByte) {
    Bytes palette = Gtx(kPal8, 0, 2, 2, Bytes(512 + 4, 0), 1);
    Bytes rgb = Gtx(GL_RGB, k565, 2, 2, Bytes(8, 0));
    // High byte 0 selects the RGB class, whose reader then refuses the format. Callers therefore
    // have two failures to tell apart: a null pointer when no class fits, and a non-null image
    // that is missing.
    Bytes other = Gtx(0x0001, k565, 2, 2, Bytes(8, 0));
    CMemoryStream paletteStream(palette.data(), static_cast<int>(palette.size()));
    std::unique_ptr<CImage> indexed(CImage::CreateImage(paletteStream));
    ASSERT_NE(indexed, nullptr);
    EXPECT_EQ(indexed->m_kind, 0);
    EXPECT_FALSE(indexed->IsMissing());
    CMemoryStream rgbStream(rgb.data(), static_cast<int>(rgb.size()));
    EXPECT_EQ(CImage::CreateImage(rgbStream), nullptr); // 0x19: bits 0 and 4
    // The stream is back at its start after the null result, so another reader can still take the
    // file.
    EXPECT_EQ(rgbStream.GetPosition(), 0);
    CMemoryStream otherStream(other.data(), static_cast<int>(other.size()));
    std::unique_ptr<CImage> image(CImage::CreateImage(otherStream));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_kind, 1);
    EXPECT_TRUE(image->IsMissing()); // format 1 is no format the RGB reader takes
}

TEST(Image, ImageTypeFromFormatAndType) {
    // The answer is not the factory's choice: GL_RGB 5-6-5 is type 1 here although CreateImage
    // returns null for it. Nor does 4 mean unreadable, since the RgbImage reader takes GL_RGB with
    // unsigned bytes.
    const struct {
        int format, type, expected;
    } cases[] = {{GL_RGB, k565, 1}, {GL_RGBA, k4444, 1}, {GL_RGBA, kByte, 1}, {GL_RGBA, kUByte, 1},
                 {kPal8, 0, 0},     {GL_RGB, kUByte, 4}, {GL_RGBA, k5551, 4}, {kPal4, 0, 4}};
    for (const auto& c : cases) {
        Bytes file = Gtx(static_cast<uint16_t>(c.format), static_cast<uint16_t>(c.type), 1, 1, Bytes(4, 0));
        CMemoryStream stream(file.data(), static_cast<int>(file.size()));
        EXPECT_EQ(CImage::GetImageType(stream), c.expected) << c.format << " " << c.type;
        EXPECT_EQ(stream.GetPosition(), 0);
    }
}

TEST(MutableImage, PitchFollowsTheBitsAPixelAndOnlyItsOwnBufferIsFreed) {
    // Pixels take 1, 2 or 4 whole bytes: up to 8 bits one, 12 and 16 two, 24 and 32 four. So 24
    // bits at width 10 give 40, not 30. 33 bits gives pitch 0, yet the pixel pointer is still not
    // null.
    const struct { int bits, pitch; } cases[] = {{8, 10}, {4, 10}, {16, 20}, {12, 20}, {24, 40}, {32, 40}, {33, 0}};
    for (const auto& c : cases) {
        CMutableImage image(10, 3, c.bits);
        EXPECT_EQ(image.m_pitch, c.pitch) << c.bits;
        EXPECT_EQ(image.m_kind, 2);
        EXPECT_EQ(image.m_key, -1);
        EXPECT_NE(image.m_pPixels, nullptr);
    }
    uint16_t canvas[4 * 2] = {};
    {
        // With a buffer passed in, the third argument is the pitch and the fourth the bits, unlike
        // the three-argument form: 4 pixels of 2 bytes make 8, and 0x13 is log2 of height 2 and
        // pitch 8. The false leaves ownership with the caller; `canvas` is on the stack, so
        // freeing it when the inner scope ends would corrupt the heap.
        CMutableImage image(4, 2, 8, 16, canvas, false);
        EXPECT_EQ(image.m_pPixels, reinterpret_cast<uint8_t*>(canvas));
        EXPECT_EQ(image.m_shift, 0x13);
    }
}
