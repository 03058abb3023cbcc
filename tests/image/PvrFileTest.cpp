// ".pvr" files: the level chain and its layout, and the refusal of headers that do not fit their data.
#include "core/MemoryStream.h"
#include "engine/image/PvrFile.h"
#include "engine/image/Pvrtc.h"
#include "tests/image/ImageTestSupport.h"

using namespace imagetest;

// Checks the layout PvrFile computes for a chain of levels, the files its reader must refuse, and
// the agreement between its writer and reader. The files are built in memory and read through a
// CMemoryStream. The layout test walks the levels in order and adds up their sizes, so each offset
// is compared with the sum of the levels before it. The refusal cases come from one good file with
// a field changed or bytes cut off, besides an empty one.
TEST(PvrFile, LevelsHalveDownToOnePixelOnEachSide) {
    // The count in the header leaves out the base level, so 8 here means nine levels.
    Bytes file = UniformPvr(256, 128, false, 8, 0x80008000u, 0);
    CMemoryStream stream(file.data(), static_cast<int>(file.size()));
    PvrHeader header;
    Bytes data;
    ASSERT_TRUE(PvrFile::Read(stream, "grass.pvr", header, data));
    EXPECT_EQ(PvrFile::LevelCount(header), 9);
    const int widths[9] = {256, 128, 64, 32, 16, 8, 4, 2, 1};
    size_t offset = 0;
    for (int level = 0; level < 9; ++level) {
        EXPECT_EQ(PvrFile::LevelWidth(header, level), widths[level]);
        // Height reaches 1 a level before width does and has to stay there: at the last level 1 /
        // 2 is 0, raised to 1.
        EXPECT_EQ(PvrFile::LevelHeight(header, level), std::max(widths[level] / 2, 1));
        EXPECT_EQ(PvrFile::LevelOffset(header, level), offset);
        offset += PvrFile::LevelBytes(header, level);
        Bytes rgba;
        ASSERT_TRUE(PvrFile::DecodeLevel(header, data, level, rgba));
        EXPECT_EQ(rgba.size(), static_cast<size_t>(widths[level]) * std::max(widths[level] / 2, 1) * 4);
    }
    // 16384 + 4096 + 1024 + 256 + 64 and four padded levels of 32 bytes.
    EXPECT_EQ(offset, 16384u + 4096 + 1024 + 256 + 64 + 4 * 32);
    EXPECT_EQ(data.size(), offset);
}

TEST(PvrFile, HeadersThatDoNotFitTheirDataAreRefusedWithOneLineNamingTheFile) {
    Bytes good = UniformPvr(16, 16, false, 4, 0x80008000u, 0);
    auto withField = [&](int offset, uint32_t value) {
        Bytes copy = good;
        // Header fields are stored low byte first, so 24 becomes the bytes 24, 0, 0, 0.
        for (int k = 0; k < 4; ++k)
            copy[static_cast<size_t>(offset + k)] = static_cast<uint8_t>(value >> (8 * k));
        return copy;
    };
    // The 16 x 16 level takes 128 bytes and the four below it 32 each, 256 in all. One more runs
    // past the end of the file; one less cuts into the last level.
    const size_t dataSize = good.size() - PvrFile::kHeaderSize;
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", Bytes()},
        {"short header", Bytes(good.begin(), good.begin() + 51)},
        {"pixel type RGBA 8888", withField(16, 0x12)},
        {"bit count 4 on a 2 bpp type", withField(16, 0x18)},
        {"bit count 2 on a 4 bpp type", withField(24, 2)},
        {"width not a power of two", withField(8, 24)},
        {"zero height", withField(4, 0)},
        {"width beyond the largest", withField(8, 8192)},
        {"more mip-maps than the size has", withField(12, 5)},
        {"data size past the end of the file", withField(20, static_cast<uint32_t>(dataSize + 1))},
        {"levels past the data size", withField(20, static_cast<uint32_t>(dataSize - 1))},
        {"truncated file", Bytes(good.begin(), good.end() - 1)},
        {"huge size with a tiny file", withField(4, 4096)},
    };
    for (const auto& [what, bytes] : cases) {
        Bytes copy = bytes;
        PvrHeader header;
        Bytes data;
        // Starts as true so that only an actual refusal can pass.
        bool read = true;
        int lines = LogLinesNaming("Image --> bad.pvr", [&] {
            CMemoryStream stream(copy.data(), static_cast<int>(copy.size()));
            read = PvrFile::Read(stream, "bad.pvr", header, data);
        });
        EXPECT_FALSE(read) << what;
        // A refused file must leave no partial data for the caller to use.
        EXPECT_TRUE(data.empty()) << what;
        EXPECT_EQ(lines, 1) << what;
    }
}

TEST(PvrFile, WriterAndReaderAgreeOnEveryField) {
    // At 2 bits a pixel the first level is 32 x 8 / 4 = 64 bytes, and with the padded ones
    // dataSize is 224.
    PvrHeader written = PvrFile::MakeHeader(32, 8, true, 5, true, 64 + 5 * 32); // 32 x 8, then five padded levels
    Bytes file(PvrFile::kHeaderSize + written.dataSize, 0);
    CMemoryStream out(file.data(), static_cast<int>(file.size()));
    // The fill differs from the zeroed file, so the final comparison fails if Write leaves the
    // pixel data out.
    Bytes data(written.dataSize, 0x55);
    ASSERT_TRUE(PvrFile::Write(out, written, data.data()));
    EXPECT_EQ(Bytes(file.begin() + 44, file.begin() + 48), (Bytes{'P', 'V', 'R', '!'}));
    CMemoryStream in(file.data(), static_cast<int>(file.size()));
    PvrHeader read;
    Bytes readData;
    ASSERT_TRUE(PvrFile::Read(in, "x.pvr", read, readData));
    EXPECT_EQ(read.width, 32u);
    EXPECT_EQ(read.height, 8u);
    EXPECT_TRUE(PvrFile::IsTwoBit(read));
    EXPECT_EQ(read.mipCount, 5u);
    EXPECT_EQ(read.flags, PvrFile::kPvrtc2 | PvrFile::kMipMapFlag | PvrFile::kAlphaFlag);
    EXPECT_EQ(read.bitCount, 2u);
    EXPECT_EQ(read.masks[3], 1u);
    EXPECT_EQ(read.surfaceCount, 1u);
    EXPECT_EQ(readData, data);
}
