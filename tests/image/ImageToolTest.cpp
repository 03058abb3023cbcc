// The image command end to end: each format's file read back by the game's readers gives the source
// picture (exactly, or within the format's precision), rows in the order asked for, and bad requests fail.
#include "tests/support/BuildPaths.h"
#include "core/MemoryStream.h"
#include "engine/image/GtxFile.h"
#include "engine/image/PvrFile.h"
#include "tests/image/ImageTestSupport.h"
#include "tests/support/TempDir.h"
#include "tools/image/ImageConvert.h"

#include <GLES/glext.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace imagetest;

namespace {

// Runs the converter as a separate process on PNG files written to a temporary directory, then
// checks what it wrote. The fixture gives each test the same chain: Source writes the input, Run
// starts the tool and returns its exit status, and Output loads the resulting bytes. Those bytes
// go back through GtxFile or PvrFile, or are compared raw, against the picture still held in
// memory. A mismatch can therefore come from the converter or from the reader. Requests that must
// fail are judged by status, by the text on standard error and by the absence of output.
const std::string kTool = IMAGE_TOOL;

class ImageToolTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_dir / name; }
    // ASSERT_TRUE needs a function returning void and leaves only this helper, so the calling test
    // runs on after a failed write.
    void Source(const std::string& name, const Bytes& rgba, int width, int height) {
        std::string error;
        ASSERT_TRUE(WritePngFile(Path(name), rgba, width, height, error)) << error;
    }
    // Runs the tool; its exit status, with standard error in err.
    int Run(const std::string& format, const std::string& rows, const std::string& source, const std::string& out,
            std::string* err = nullptr) {
        // One file serves every run and is overwritten each time, so the text has to be collected
        // before the next call.
        std::string errPath = Path("stderr");
        // The shell splits this line at spaces, so the tool's path, the directory and the names
        // must not contain any.
        int raw = std::system(
            (kTool + " " + format + " " + rows + " " + Path(source) + " " + Path(out) + " 2>" + errPath).c_str());
        if (err) {
            std::ifstream in(errPath);
            *err = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        // std::system returns a wait status rather than the exit code, so the code has to be
        // unpacked. A shell that did not exit normally gives -1, which matches no status the tests
        // expect.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // A file that cannot be opened gives empty bytes, not an error.
    Bytes Output(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    TempDir m_dir{"image-tool"};
};

// A picture of few colours with a transparent corner.
Bytes FewColours(int width, int height, int colours) {
    Bytes rgba(static_cast<size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i) {
        uint8_t* p = &rgba[static_cast<size_t>(i) * 4];
        // Moves 7 colours per pixel and one extra per row, so rows differ. At width 16 with 15
        // colours, pixel 17 gives (119 + 1) % 15 = 0.
        int c = (i * 7 + i / width) % colours;
        p[0] = static_cast<uint8_t>(c * 255 / colours);
        // Wraps modulo 256 from c = 9 on: c = 10 gives -45, which is stored as 211.
        p[1] = static_cast<uint8_t>(255 - c * 30);
        p[2] = static_cast<uint8_t>((c * 90) % 256);
        p[3] = i < 3 ? 0 : 255;
    }
    return rgba;
}

// Works on its own copy of the picture. Alpha runs 15, 35, 55 and so on up to 255, then wraps to
// 19, so both halves of the range occur, as a one-bit alpha needs.
Bytes WithAlpha(Bytes rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = static_cast<uint8_t>(i * 5);
    return rgba;
}

// Repeats the top bits in the low ones so that 0 stays 0 and the largest value becomes 255. For 5
// bits, 16 gives 128 | 4 = 132. The second shift needs bits to be at least 4.
int Expand(int v, int bits) { return (v << (8 - bits)) | (v >> (2 * bits - 8)); }

} // namespace

TEST_F(ImageToolTest, UncompressedFormatsRoundTripWithinTheirPrecision) {
    const int w = 16, h = 8;
    Bytes picture = WithAlpha(TestPicture(w, h));
    Source("picture.png", picture, w, h);
    const struct {
        const char* format;
        int glFormat, glType, bytes;
        // Each bound is half a step of the stored width: 5 bits step by about 8.2, so 4; 6 bits by
        // about 4, so 2; 4 bits by 17, so 8. One alpha bit switching at 128 is off by 127 at most.
        // Truncating instead of rounding would exceed the colour bounds.
        int tolerance[4]; // per channel; -1 not stored
    } cases[] = {
        {"alpha", GL_ALPHA, GL_UNSIGNED_BYTE, 1, {-1, -1, -1, 0}},
        {"rgb565", GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, {4, 2, 4, -1}},
        {"rgba4444", GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2, {8, 8, 8, 8}},
        {"rgba5551", GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2, {4, 4, 4, 127}},
        {"rgb", GL_RGB, GL_UNSIGNED_BYTE, 3, {0, 0, 0, -1}},
        {"rgba", GL_RGBA, GL_UNSIGNED_BYTE, 4, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::string out = std::string(c.format) + ".gtx";
        // Top-down keeps the file's pixels in the picture's order, so one index serves both in the
        // loop below.
        ASSERT_EQ(Run(c.format, "top-down", "picture.png", out), 0) << c.format;
        Bytes file = Output(out);
        CMemoryStream stream(file.data(), static_cast<int>(file.size()));
        GtxImage image;
        // Three-byte pixels go through the Texture reader and the others through GLImage, so the
        // table exercises both.
        GtxReader reader = c.bytes == 3 ? GtxReader::Texture : GtxReader::GLImage;
        ASSERT_TRUE(GtxFile::Read(stream, reader, out.c_str(), image)) << c.format;
        const TextureHeader& header = image.header;
        const Bytes& body = image.body;
        EXPECT_EQ(header.format, c.glFormat);
        EXPECT_EQ(header.type, c.glType);
        EXPECT_EQ(stream.GetPosition(), stream.GetLength()) << "nothing after the pixels";
        for (int i = 0; i < w * h; ++i) {
            const uint8_t* s = &picture[static_cast<size_t>(i) * 4];
            // A channel the format lacks keeps -1 and is skipped later by its negative tolerance.
            int got[4] = {-1, -1, -1, -1};
            const uint8_t* p = &body[static_cast<size_t>(i) * c.bytes];
            uint16_t v = c.bytes == 2 ? U16(p) : 0;
            if (c.glType == GL_UNSIGNED_SHORT_5_6_5) {
                got[0] = Expand(v >> 11, 5), got[1] = Expand((v >> 5) & 63, 6), got[2] = Expand(v & 31, 5);
            } else if (c.glType == GL_UNSIGNED_SHORT_4_4_4_4) {
                // Red sits in the top four bits and alpha in the lowest. Multiplying by 17 repeats
                // the four bits, so 15 becomes 255.
                for (int k = 0; k < 4; ++k)
                    got[k] = ((v >> (12 - 4 * k)) & 15) * 17;
            } else if (c.glType == GL_UNSIGNED_SHORT_5_5_5_1) {
                // The shifts are 11, 6 and 1, which leaves bit 0 for alpha.
                for (int k = 0; k < 3; ++k)
                    got[k] = Expand((v >> (11 - 5 * k)) & 31, 5);
                got[3] = v & 1 ? 255 : 0;
            } else if (c.bytes == 1) {
                got[3] = p[0];
            } else {
                for (int k = 0; k < c.bytes; ++k)
                    got[k] = p[k];
            }
            for (int k = 0; k < 4; ++k) {
                if (c.tolerance[k] < 0)
                    continue;
                ASSERT_LE(std::abs(got[k] - s[k]), c.tolerance[k]) << c.format << " pixel " << i << " channel " << k;
            }
        }
    }
}

TEST_F(ImageToolTest, PaletteFormatsKeepEveryColourAndPutTheKeyFirst) {
    // Entry 0 is taken by the colour key, so 15 colours exactly fill the rest of a 16-entry
    // palette.
    for (const auto& [format, colours] : {std::pair<std::string, int>{"palette8", 200}, {"palette4", 15}}) {
        const int w = 16, h = 16;
        Bytes picture = FewColours(w, h, colours);
        Source("few.png", picture, w, h);
        std::string out = format + ".gtx";
        ASSERT_EQ(Run(format, "top-down", "few.png", out), 0) << format;
        Bytes file = Output(out);
        CMemoryStream stream(file.data(), static_cast<int>(file.size()));
        GtxImage image;
        ASSERT_TRUE(GtxFile::Read(stream, GtxReader::GLImage, "few", image)) << format;
        const TextureHeader& header = image.header;
        const Bytes& body = image.body;
        bool four = format == "palette4";
        EXPECT_EQ(header.format, four ? GL_PALETTE4_R5_G6_B5_OES : GL_PALETTE8_R5_G6_B5_OES);
        EXPECT_EQ(U16(&body[0]), kColourKey);
        for (int i = 0; i < w * h; ++i) {
            const uint8_t* s = &picture[static_cast<size_t>(i) * 4];
            // The indices follow the palette: 16 entries of two bytes take 32 bytes, 256 take 512.
            // With four bits the even pixel is in the high half, so pixel 5 is the low half of
            // byte 34.
            int index = four ? (body[32 + i / 2] >> (i & 1 ? 0 : 4)) & 15 : body[512 + i];
            if (s[3] < 128) {
                EXPECT_EQ(index, 0) << format << " " << i;
                continue;
            }
            // Looking the colour up through the index leaves the order of the entries after the
            // key free.
            uint16_t entry = U16(&body[static_cast<size_t>(index) * 2]);
            // Rounds to the nearest level: red 105 gives (3255 + 127) / 255 = 13, where plain
            // division would give 12.
            uint16_t expected = static_cast<uint16_t>(((s[0] * 31 + 127) / 255) << 11 | ((s[1] * 63 + 127) / 255) << 5 |
                                                      (s[2] * 31 + 127) / 255);
            ASSERT_EQ(entry, expected) << format << " pixel " << i;
        }
        if (!four) {
            // The same file read as an in-memory indexed image: one palette.
            CMemoryStream again(file.data(), static_cast<int>(file.size()));
            GtxImage indexed;
            EXPECT_TRUE(GtxFile::Read(again, GtxReader::Indexed, "few", indexed));
            EXPECT_EQ(indexed.body, body);
        }
    }
}

TEST_F(ImageToolTest, PvrtcFilesCarryEveryLevelAndDecodeCloseToTheSource) {
    const int w = 64, h = 32;
    Bytes picture = TestPicture(w, h);
    Source("picture.png", picture, w, h);
    for (const char* format : {"pvrtc4", "pvrtc2"}) {
        std::string out = std::string(format) + ".pvr";
        ASSERT_EQ(Run(format, "top-down", "picture.png", out), 0) << format;
        Bytes file = Output(out);
        CMemoryStream stream(file.data(), static_cast<int>(file.size()));
        PvrHeader header;
        Bytes data;
        ASSERT_TRUE(PvrFile::Read(stream, out.c_str(), header, data)) << format;
        EXPECT_EQ(PvrFile::LevelCount(header), 7); // 64 x 32 down to 1 x 1
        // The offset one past the last level is the size of the whole chain.
        EXPECT_EQ(data.size(), PvrFile::LevelOffset(header, 7));
        Bytes rgba;
        ASSERT_TRUE(PvrFile::DecodeLevel(header, data, 0, rgba));
        double sum = 0;
        for (size_t i = 0; i < rgba.size(); ++i) {
            if (i % 4 != 3)
                sum += (rgba[i] - picture[i]) * (rgba[i] - picture[i]);
        }
        // Only the three colour channels are averaged. The limit of 28 dB allows a mean squared
        // error of about 103, roughly 10 levels per channel; 24 dB allows about 259, roughly 16
        // levels.
        double psnr = 10 * std::log10(255.0 * 255.0 / (sum / (w * h * 3)));
        EXPECT_GE(psnr, std::string(format) == "pvrtc4" ? 28 : 24) << format;
        ASSERT_TRUE(PvrFile::DecodeLevel(header, data, 6, rgba));
        EXPECT_EQ(rgba.size(), 4u);
    }
}

TEST_F(ImageToolTest, BottomUpStoresThePicturesLastRowFirst) {
    const int w = 4, h = 3;
    Bytes picture = TestPicture(w, h);
    Source("rows.png", picture, w, h);
    ASSERT_EQ(Run("rgba", "top-down", "rows.png", "down.gtx"), 0);
    ASSERT_EQ(Run("rgba", "bottom-up", "rows.png", "up.gtx"), 0);
    Bytes down = Output("down.gtx"), up = Output("up.gtx");
    // The pixels start after a 12-byte header.
    EXPECT_EQ(Bytes(down.begin() + 12, down.end()), picture);
    for (int row = 0; row < h; ++row) {
        // A row is 4 pixels of 4 bytes. Stored row 0 must equal picture bytes 32 to 47, its row 2;
        // the pixels within a row keep their order.
        EXPECT_EQ(Bytes(up.begin() + 12 + row * 16, up.begin() + 12 + row * 16 + 16),
                  Bytes(picture.begin() + (h - 1 - row) * 16, picture.begin() + (h - row) * 16));
    }
}

TEST_F(ImageToolTest, BadRequestsFailWithAReasonAndWriteNothing) {
    Source("many.png", TestPicture(16, 16), 16, 16);
    // Four colours fit a 16-entry palette, so only the odd width can be the reason for refusal.
    Source("odd.png", FewColours(3, 4, 4), 3, 4);
    Source("wide.png", TestPicture(24, 8), 24, 8);
    // A FORMAT or ROWS word the tool does not know is a wrong command line (status 2).
    const struct {
        const char *format, *rows, *source, *out, *reason;
        // Cases that give no status expect 1.
        int status = 1;
    } cases[] = {
        {"rgb888", "top-down", "many.png", "x.gtx", "unknown format \"rgb888\"", 2},
        {"rgba", "upside", "many.png", "x.gtx", "ROWS is bottom-up or top-down, not \"upside\"", 2},
        {"pvrtc4", "top-down", "many.png", "x.gtx", ".pvr"},
        {"rgb565", "top-down", "many.png", "x.pvr", "pvr"},
        {"palette4", "top-down", "many.png", "x.gtx", "colours"},
        {"palette4", "top-down", "odd.png", "x.gtx", "even width"},
        {"pvrtc2", "top-down", "wide.png", "x.pvr", "power-of-two"},
        {"rgba", "top-down", "absent.png", "x.gtx", "absent.png"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(Run(c.format, c.rows, c.source, c.out, &err), c.status) << c.format << " " << c.out;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        // Several cases share an output name, so a file left behind by one would fail the later
        // ones too.
        EXPECT_FALSE(std::filesystem::exists(Path(c.out))) << c.out;
        EXPECT_FALSE(std::filesystem::exists(Path(std::string(c.out) + ".part"))) << c.out;
    }
}
