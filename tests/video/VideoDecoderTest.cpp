// Decoding movies into the game's 1024x600 frame: the built intro video, other picture shapes,
// row order, and damaged files.
#include "tests/support/BuildPaths.h"
#include "VideoTestSupport.h"

#include "platform/VideoDecoder.h"

#include <cstdlib>

using namespace videotest;

namespace {

// Opens movies with VideoDecoder and checks single pixels, frame times and refusals. DecodeAll
// runs one decoder from open through nextFrame until that returns false, and keeps a copy of each
// picture with its time; the tests then pick pixels with Picture::at and compare them through
// ExpectColour. The test of other shapes calls the decoder itself, because it opens a second file
// on the same decoder and passes a negative row step. The inputs are the built logo.mov, clips
// rendered into a temporary directory, and damaged copies of the logo's bytes.
constexpr int kW = VideoDecoder::kWidth, kH = VideoDecoder::kHeight;

struct Picture {
    std::vector<unsigned char> rgba = std::vector<unsigned char>(static_cast<size_t>(kW) * kH * 4);
    // Rows are stored top first, four bytes a pixel: at(512, 150) points at byte (150 * 1024 +
    // 512) * 4 = 616448. The position is not checked, so callers stay inside the frame.
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * kW + x) * 4]; }
};

void ExpectColour(const unsigned char* px, int r, int g, int b, const char* where) {
    // Colours may be two levels off, but alpha must be exactly 255, so the black bars around a
    // fitted picture have to be written as opaque too.
    EXPECT_NEAR(px[0], r, 2) << where;
    EXPECT_NEAR(px[1], g, 2) << where;
    EXPECT_NEAR(px[2], b, 2) << where;
    EXPECT_EQ(px[3], 255) << where;
}

// Every frame of path, top row first; false when the file does not open.
bool DecodeAll(const std::string& path, std::vector<Picture>* frames, std::vector<int>* times) {
    VideoDecoder decoder;
    std::string error;
    if (!decoder.open(path, &error))
        return false;
    Picture picture;
    int ms = 0;
    // A false result ends the loop whether the movie is over or nothing more can be decoded.
    // DecodeAll still returns true then, which is how blank.mov counts as opened with no frames.
    while (decoder.nextFrame(picture.rgba.data(), kW * 4, &ms)) {
        // The copy is needed because the next call decodes into the same buffer.
        frames->push_back(picture);
        times->push_back(ms);
    }
    return true;
}

} // namespace

TEST(VideoDecoder, BuiltLogoDecodesFrameByFrameAtItsTimes) {
    std::vector<Picture> frames;
    std::vector<int> times;
    ASSERT_TRUE(DecodeAll(std::string(ELEVEN_ASSETS_DIR) + "/logo.mov", &frames, &times));
    // This has to stop the test on failure, since frames 30 and 59 are indexed below.
    ASSERT_EQ(frames.size(), 60u);
    EXPECT_EQ(times.front(), 0);
    // The expected time is cut to whole milliseconds: frame 2 gives 2000 / 30 = 66. The allowance
    // of 1 also accepts a decoder that rounds to 67.
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i], static_cast<int>(i * 1000 / 30), 1) << i;

    // The badge is the green of the description once faded in; the corner stays black.
    ExpectColour(frames[30].at(512, 150), 22, 120, 58, "badge");
    ExpectColour(frames[30].at(20, 20), 0, 0, 0, "corner");
    // The clip fades in from black and out to black.
    EXPECT_LT(frames[0].at(512, 150)[1], 20);
    EXPECT_LT(frames[59].at(512, 150)[1], 5);
}

TEST(VideoDecoder, OtherShapesAreFittedWithBlackBarsAndRowsCanRunBottomUp) {
    TempDir dir;
    MakeClip(dir / "square.mov", "size 300 300\nframes 1\nbackground 200 0 0\n");
    // The white dot lies near the top left, so a picture written upside down shows it in another
    // place.
    MakeClip(dir / "dot.mov", PlainClip(1, 0, 0, 0) + "disc 100 100 40 255 255 255\n");

    VideoDecoder decoder;
    std::string error;
    Picture picture;
    // Starting at -1 makes the later check for 0 prove that nextFrame wrote the time.
    int ms = -1;
    ASSERT_TRUE(decoder.open(dir / "square.mov", &error)) << error;
    EXPECT_EQ(decoder.sourceWidth(), 300);
    ASSERT_TRUE(decoder.nextFrame(picture.rgba.data(), kW * 4, &ms));
    EXPECT_EQ(ms, 0);
    // 600x600 in the middle: 212 columns of bar either side.
    ExpectColour(picture.at(512, 300), 200, 0, 0, "middle");
    ExpectColour(picture.at(220, 10), 200, 0, 0, "just inside");
    ExpectColour(picture.at(200, 300), 0, 0, 0, "left bar");
    ExpectColour(picture.at(1023, 599), 0, 0, 0, "right bar");
    // The clip has a single frame, so the second call must report the end. The same decoder is
    // then opened on another file without any step in between.
    EXPECT_FALSE(decoder.nextFrame(picture.rgba.data(), kW * 4, &ms));

    ASSERT_TRUE(decoder.open(dir / "dot.mov", &error)) << error;
    // With a negative step the pointer must be the start of the last row, because each further row
    // is written before the previous one. Picture row 100 therefore lands in buffer row 599 - 100
    // = 499.
    unsigned char* lastRow = picture.rgba.data() + static_cast<size_t>(kH - 1) * kW * 4;
    ASSERT_TRUE(decoder.nextFrame(lastRow, -kW * 4, &ms));
    ExpectColour(picture.at(100, kH - 1 - 100), 255, 255, 255, "dot, bottom-up");
    ExpectColour(picture.at(100, 100), 0, 0, 0, "no dot there bottom-up");
}

TEST(VideoDecoder, DamagedFilesAreRefusedOrEndEarly) {
    TempDir dir;
    const std::vector<unsigned char> good = ReadBytes(std::string(ELEVEN_ASSETS_DIR) + "/logo.mov");
    // The size also keeps the damage below in range: a third of the file plus 60000 bytes fits in
    // any file of at least 90000 bytes.
    ASSERT_GT(good.size(), 100000u);

    std::vector<unsigned char> noise(50000);
    // A fixed seed gives the same noise on each run with the same C library.
    srand(7);
    for (unsigned char& b : noise)
        b = static_cast<unsigned char>(rand());
    std::vector<unsigned char> scrambled = good;
    for (size_t i = good.size() / 3; i < good.size() / 3 + 60000; ++i)
        scrambled[i] = static_cast<unsigned char>(i * 37);
    // Intact boxes around picture data that is nothing but 0xFF.
    std::vector<unsigned char> blank = good;
    const size_t data = MovieDataEnd(good);
    ASSERT_GT(data, 0u);
    // Byte 40 is the first after the 8-byte header of the "mdat" box at byte 32, so both that
    // header and the index behind the data stay whole.
    std::fill(blank.begin() + 40, blank.begin() + static_cast<ptrdiff_t>(data), 0xFF);

    // The movie index sits at the end of the file: a cut file cannot open.
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        bool opens;
        // An upper bound, not an exact count: scrambled data may cost some frames, but must not
        // produce more than the movie's 60.
        size_t maxFrames;
    } cases[] = {
        {"empty.mov", {}, false, 0},
        {"noise.mov", noise, false, 0},
        {"text.mov", std::vector<unsigned char>(200, 'a'), false, 0},
        {"head.mov", std::vector<unsigned char>(good.begin(), good.begin() + 1000), false, 0},
        {"half.mov", std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2), false, 0},
        {"scrambled.mov", scrambled, true, 60},
        {"blank.mov", blank, true, 0},
    };
    for (const auto& c : cases) {
        WriteBytes(dir / c.name, c.bytes);
        std::vector<Picture> frames;
        std::vector<int> times;
        EXPECT_EQ(DecodeAll(dir / c.name, &frames, &times), c.opens) << c.name;
        EXPECT_LE(frames.size(), c.maxFrames) << c.name;
        // Times must keep rising strictly even where frames were lost. With no frames or one the
        // loop does not run.
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_GT(times[i], times[i - 1]) << c.name;
    }

    VideoDecoder decoder;
    std::string error;
    EXPECT_FALSE(decoder.open(dir / "missing.mov", &error));
    EXPECT_FALSE(error.empty());
    Picture picture;
    int ms;
    EXPECT_FALSE(decoder.nextFrame(picture.rgba.data(), kW * 4, &ms)); // nothing open
}
