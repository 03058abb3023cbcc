// The intro-video tool: reproducible output, the description language and its refusals.
#include "tests/support/BuildPaths.h"
#include "VideoTestSupport.h"

#include "tools/video/ClipPainter.h"

#include <algorithm>
#include <cstring>

using namespace videotest;

namespace {

// The creation and modification times of a QuickTime movie header ("mvhd" box).
bool MovieHeaderTimes(const std::vector<unsigned char>& bytes, unsigned long long* created,
                      unsigned long long* modified) {
    // A box stores its type just before its contents, so the search for the four letters leads to
    // the version byte that follows them.
    const unsigned char tag[] = {'m', 'v', 'h', 'd'};
    auto at = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
    if (at == bytes.end())
        return false;
    size_t p = static_cast<size_t>(at - bytes.begin()) + 4;
    // Twenty bytes cover the longer layout: 4 for version and flags, then two 8-byte times. The
    // shorter layout needs only 12 of them.
    if (p + 20 > bytes.size())
        return false;
    const int width = bytes[p] == 1 ? 8 : 4; // version 1 stores 64-bit times
    // Steps over the version byte and the three flag bytes to the creation time.
    p += 4;
    auto read = [&](size_t from) {
        unsigned long long v = 0;
        // The numbers are stored with the highest byte first: 00 00 01 02 gives 1 * 256 + 2 = 258.
        for (int i = 0; i < width; ++i)
            v = (v << 8) | bytes[from + i];
        return v;
    };
    *created = read(p);
    *modified = read(p + width);
    return true;
}

// strlen leaves out the closing zero, so the text is found anywhere in the bytes, even in the
// middle of other data.
bool Contains(const std::vector<unsigned char>& bytes, const char* text) {
    return std::search(bytes.begin(), bytes.end(), text, text + strlen(text)) != bytes.end();
}

// What one pixel of a painted RGBA picture should hold.
struct PixelCase {
    int x, y;
    int r, g, b, a; // -1: any value
    const char* what;
};

// Checks each case against the picture of the given width (colours exact, cover within one level).
template <size_t N>
void ExpectPixels(const std::vector<unsigned char>& rgba, int width, const PixelCase (&cases)[N]) {
    for (const PixelCase& c : cases) {
        // With a width of 64, pixel (30, 8) starts at byte (8 * 64 + 30) * 4 = 2168.
        const unsigned char* px = &rgba[(static_cast<size_t>(c.y) * width + c.x) * 4];
        // A negative r switches off all three colour checks; g and b are not looked at on their
        // own. Cases with a cover of 0 use this, because the colour of an uncovered pixel does not
        // matter. The cover itself is checked in each case.
        if (c.r >= 0) {
            EXPECT_EQ(px[0], c.r) << c.what;
            EXPECT_EQ(px[1], c.g) << c.what;
            EXPECT_EQ(px[2], c.b) << c.what;
        }
        EXPECT_NEAR(px[3], c.a, 1) << c.what;
    }
}

} // namespace

TEST(VideoTool, SameSourcesGiveTheSameBytes) {
    // A second run of the tool against the run the build made.
    TempDir dir;
    for (const char* name : {"logo", "DO2011"}) {
        const std::string source = std::string(ELEVEN_CLIP_DIR) + "/" + name + ".clip";
        // Both rounds write to the same again.mov, so in the second the tool also has to replace a
        // file that is already there.
        ASSERT_EQ(RunCommand(std::string(ELEVEN_VIDEO_TOOL) + " --font-dir " + ELEVEN_FONT_DIR + " " + source + " " +
                             (dir / "again.mov"))
                      .status,
                  0)
            << name;
        const std::vector<unsigned char> again = ReadBytes(dir / "again.mov");
        // Guards the comparison below: two files that are both missing or empty must not pass as
        // equal.
        ASSERT_GT(again.size(), 1000u) << name;
        EXPECT_EQ(again, ReadBytes(std::string(ELEVEN_ASSETS_DIR) + "/" + name + ".mov")) << name;

        // Nothing of the moment or of the library version is written into the file.
        unsigned long long created = 1, modified = 1;
        // Both times start at 1, so the zeros expected below can only have been read from the
        // header.
        ASSERT_TRUE(MovieHeaderTimes(again, &created, &modified)) << name;
        EXPECT_EQ(created, 0u) << name;
        EXPECT_EQ(modified, 0u) << name;
        EXPECT_FALSE(Contains(again, "Lavf")) << name;
        EXPECT_FALSE(Contains(again, "Lavc")) << name;
        // A finished run must leave no file under the ".part" name next to the movie.
        EXPECT_FALSE(std::filesystem::exists(dir / "again.mov.part"));
    }
}

TEST(VideoTool, ReadsEveryCommand) {
    ClipDescription clip;
    std::string error;
    // Besides the commands themselves, the text tries a whole-line comment, a comment behind a
    // value, a line ending in "\r\n" and a negative position. None of these may disturb the
    // numbers around them.
    ASSERT_TRUE(ParseClipDescription("# a comment\n"
                                     "size 640 360\r\n"
                                     "rate 25\n"
                                     "frames 50   # two seconds\n"
                                     "fade 5 6\n"
                                     "background 1 2 3\n"
                                     "font Some.ttf\n"
                                     "disc 10 20 30 4 5 6\n"
                                     "appear 7\n"
                                     "ring -5 15 25 5 7 8 9\n"
                                     "text 320 200 40 10 11 12 \"two words\"\n",
                                     &clip, &error))
        << error;
    EXPECT_EQ(clip.width, 640);
    EXPECT_EQ(clip.height, 360);
    EXPECT_EQ(clip.rate, 25);
    EXPECT_EQ(clip.frames, 50);
    EXPECT_EQ(clip.fadeIn, 5);
    EXPECT_EQ(clip.fadeOut, 6);
    EXPECT_EQ(clip.background[2], 3);
    EXPECT_EQ(clip.font, "Some.ttf");
    // The elements are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(clip.elements.size(), 3u);
    EXPECT_EQ(clip.elements[0].kind, ClipElement::Disc);
    // "appear" holds for the elements after it, not before: the disc was given earlier and stays
    // at 0, while the ring that follows gets 7.
    EXPECT_EQ(clip.elements[0].appear, 0);
    EXPECT_EQ(clip.elements[1].kind, ClipElement::Ring);
    EXPECT_EQ(clip.elements[1].x, -5);
    // The ring's fourth number is its width, and the colour follows it: "-5 15 25 5 7 8 9" has
    // width 5 and colour 7 8 9.
    EXPECT_EQ(clip.elements[1].width, 5);
    EXPECT_EQ(clip.elements[1].appear, 7);
    EXPECT_EQ(clip.elements[2].kind, ClipElement::Text);
    EXPECT_EQ(clip.elements[2].text, "two words");
    // The text line carries position, size and colour before the quoted words, so its green is the
    // fifth number, 11.
    EXPECT_EQ(clip.elements[2].rgb[1], 11);
}

TEST(VideoTool, RefusesBrokenDescriptionsNamingTheLine) {
    // Many rows are a small step away from an accepted line, so each tries one rule. The ring of
    // width 6 does not fit its radius of 5, and a corner of 6 does not fit a box with sides of 10,
    // where 5 is half a side.
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"size 1023 600", 1},
        {"size 1024", 1},
        {"rate 0", 1},
        {"frames 99999", 1},
        {"frames 12x", 1},
        {"fade -1 0", 1},
        {"background 256 0 0", 1},
        {"bogus 1", 1},
        {"\n# fine\ndisc 1 2 3 4 5", 3},
        {"disc 1 2 0 4 5 6", 1},
        {"disc 1 2 \"3\" 4 5 6", 1},
        {"ring 10 10 5 6 1 2 3", 1},
        {"text 1 2 30 1 2 3 \"before a font\"", 1},
        {"font A.ttf\ntext 1 2 30 1 2 3 unquoted", 2},
        {"font A.ttf\ntext 1 2 30 1 2 3 \"open", 2},
        {"font A.ttf\ntext 1 2 30 1 2 3 \"\"", 2},
        {"font ../escape.ttf", 1},
        {"appear", 1},
        {"opacity 256", 1},
        {"transparent 1", 1},
        {"box 0 0 10 10 6 1 2 3", 1},
        {"box 0 0 0 10 0 1 2 3", 1},
        {"box 0 0 10 10 0 1 2 3 4", 1},
        {"triangle 0 0 1 1 2 2 1 2", 1},
        {"outline 0 0 10 10 2 1 2 3", 1},
        {"outline 0 0 10 10 2 6 1 2 3", 1},
        {"outline 0 0 10 10 6 2 1 2 3", 1},
        {"outline 0 0 10 10 2 0 1 2 3", 1},
        {"glow 1 2 0 1 2 3", 1},
        {"glow 1 2 3 1 2", 1},
        {"blend sideways", 1},
        {"blend", 1},
    };
    for (const auto& c : cases) {
        // A new description for each case keeps rows apart. A font left over from an earlier row
        // would otherwise make the text "before a font" acceptable.
        ClipDescription clip;
        std::string error;
        EXPECT_FALSE(ParseClipDescription(c.text, &clip, &error)) << c.text;
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // message begins with this prefix.
        EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << c.text << " -> " << error;
    }
}

// The shapes a still picture is drawn with: what each pixel holds, with and without a background.
TEST(VideoTool, BoxesTrianglesAndCoverPaintTheirPixels) {
    ClipDescription clip;
    std::string error;
    // "opacity" applies to the elements after it until the next one: the first box is drawn whole,
    // the second at 128 and the triangle whole again. The first box gives two colours, which makes
    // it a blend from top to bottom; the number before them is the corner radius.
    ASSERT_TRUE(ParseClipDescription("size 64 32\nframes 1\ntransparent\n"
                                     "box 0 0 20 20 6 200 0 0 0 0 200\n"
                                     "opacity 128\n"
                                     "box 24 0 16 16 0 0 255 0\n"
                                     "opacity 255\n"
                                     "triangle 44 0 63 0 44 19 255 255 255\n",
                                     &clip, &error))
        << error;
    ClipPainter painter;
    ASSERT_TRUE(painter.init(clip, ELEVEN_FONT_DIR, &error)) << error;
    std::vector<unsigned char> rgba(64 * 32 * 4);
    painter.paintRGBA(0, rgba.data());
    // Holds rgba by reference, so after the second painting further down the same helper reads the
    // new picture.
    auto at = [&](int x, int y, int c) { return static_cast<int>(rgba[(static_cast<size_t>(y) * 64 + x) * 4 + c]); };
    const PixelCase cases[] = {
        {10, 0, 200, 0, 0, 255, "the box's top row is its first colour"},
        {10, 19, 0, 0, 200, 255, "its bottom row the second"},
        {0, 0, -1, -1, -1, 0, "a rounded corner leaves the background"},
        {30, 8, 0, 255, 0, 128, "a half-covering box"},
        {30, 20, -1, -1, -1, 0, "below it nothing"},
        {46, 2, 255, 255, 255, 255, "inside the triangle"},
        {62, 18, -1, -1, -1, 0, "beyond its long side"},
    };
    ExpectPixels(rgba, 64, cases);
    // The midpoint of the blend lies between the two colours.
    EXPECT_NEAR(at(10, 10, 0), 105, 12);
    // The allowance accepts red from 93 to 117 and blue from 83 to 107. A mix of 100 and 100
    // passes, and so does one a little to either side, so the exact way a row picks its colour
    // stays open.
    EXPECT_NEAR(at(10, 10, 2), 95, 12);

    // Without "transparent" every pixel is covered and the plain picture has the same colours.
    clip.transparent = false;
    // A second painter is set up after the flag has changed, so the opaque picture does not depend
    // on what the first one was given.
    ClipPainter opaque;
    ASSERT_TRUE(opaque.init(clip, ELEVEN_FONT_DIR, &error)) << error;
    std::vector<unsigned char> rgb(64 * 32 * 3);
    opaque.paintRGBA(0, rgba.data());
    opaque.paint(0, rgb.data());
    // Here i counts pixels, which take four bytes in one buffer and three in the other. The
    // assertions end the test at the first difference instead of reporting up to 2048 of them.
    for (size_t i = 0; i < 64 * 32; ++i) {
        ASSERT_EQ(rgba[i * 4 + 3], 255) << i;
        ASSERT_EQ(rgba[i * 4], rgb[i * 3]) << i;
    }
    // rgba now holds the opaque picture, where a green of 255 at opacity 128 over black gives 255
    // * 128 / 255 = 128.
    EXPECT_EQ(at(30, 8, 1), 128); // half green over black
}

TEST(VideoTool, MissingFontOrGlyphLeavesNoFile) {
    TempDir dir;
    const char* descriptions[] = {
        "font NoSuchFont.ttf\ntext 10 10 20 1 1 1 \"x\"\n",
        "font DejaVuSans-Bold.ttf\ntext 10 10 20 1 1 1 \"\xF4\x8F\xBF\xBD\"\n", // U+10FFFD, no glyph
        "font DejaVuSans-Bold.ttf\ntext 10 10 20 1 1 1 \"\xC3\"\n",             // cut UTF-8
    };
    for (const char* description : descriptions) {
        ClipDescription clip;
        std::string error;
        // All three descriptions must parse. The parser checks the form of the text only; a
        // missing font, a missing glyph or broken UTF-8 comes to light when the clip is rendered.
        ASSERT_TRUE(ParseClipDescription(description, &clip, &error)) << error;
        EXPECT_FALSE(RenderClip(clip, ELEVEN_FONT_DIR, dir / "out.mov", &error)) << description;
        EXPECT_FALSE(error.empty());
        // A failed render must leave neither the movie nor its ".part" file, so that no later step
        // can take a half-made clip for a finished one.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.mov"));
        EXPECT_FALSE(std::filesystem::exists(dir / "out.mov.part"));
    }
}

TEST(VideoTool, CommandLine) {
    TempDir dir;
    const std::string tool = ELEVEN_VIDEO_TOOL;
    // Status 2 stands for a wrong command line, status 1 for input that cannot be used. Here no
    // arguments are given at all, and in the next call a single file where a source and an output
    // are needed.
    EXPECT_EQ(RunCommand(tool).status, 2);
    EXPECT_EQ(RunCommand(tool + " --font-dir " + ELEVEN_FONT_DIR + " only-one-file").status, 2);
    RunResult missing =
        RunCommand(tool + " --font-dir " + ELEVEN_FONT_DIR + " " + (dir / "none.clip") + " " + (dir / "o.mov"));
    EXPECT_EQ(missing.status, 1);
    // The message has to name the file, so that a failed build shows which source is missing.
    EXPECT_NE(missing.output.find("none.clip"), std::string::npos) << missing.output;
    // The first line is valid, so the error must come from the unknown word on the second, and the
    // line number must reach the tool's output.
    WriteText(dir / "bad.clip", "size 16 16\nwhat 3\n");
    RunResult bad =
        RunCommand(tool + " --font-dir " + ELEVEN_FONT_DIR + " " + (dir / "bad.clip") + " " + (dir / "o.mov"));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("line 2"), std::string::npos) << bad.output;
    // Both failing runs were told to write o.mov, so this checks the two together.
    EXPECT_FALSE(std::filesystem::exists(dir / "o.mov"));
}

// The outline, the blend across and the glow: a rim that leaves the box's middle, colours running from
// the left column to the right one, and a light whose cover falls towards its edge.
TEST(VideoTool, OutlinesBlendsAcrossAndGlowsPaintTheirPixels) {
    ClipDescription clip;
    std::string error;
    // The outline's last numbers before its colour are the corner radius 8 and the thickness 3.
    // Its rim covers rows 0 to 2, which is why (15, 1) is painted and (15, 5) is open. The glow
    // has its centre at (80, 16) and a radius of 15, so it fits into the 96 columns.
    ASSERT_TRUE(ParseClipDescription("size 96 32\nframes 1\ntransparent\n"
                                     "outline 0 0 30 30 8 3 255 255 255\n"
                                     "blend across\n"
                                     "box 32 0 30 20 0 200 0 0 0 0 200\n"
                                     "glow 80 16 15 255 240 200\n",
                                     &clip, &error))
        << error;
    ASSERT_EQ(clip.elements.size(), 3u);
    EXPECT_EQ(clip.elements[0].kind, ClipElement::Outline);
    EXPECT_EQ(clip.elements[0].thickness, 3);
    // "blend across" works on the elements after it, so the outline before it keeps the default
    // and the box gets the flag.
    EXPECT_FALSE(clip.elements[0].across);
    EXPECT_TRUE(clip.elements[1].across);
    EXPECT_EQ(clip.elements[2].kind, ClipElement::Glow);
    ClipPainter painter;
    ASSERT_TRUE(painter.init(clip, ELEVEN_FONT_DIR, &error)) << error;
    std::vector<unsigned char> rgba(96 * 32 * 4);
    painter.paintRGBA(0, rgba.data());
    auto at = [&](int x, int y, int c) { return static_cast<int>(rgba[(static_cast<size_t>(y) * 96 + x) * 4 + c]); };
    const PixelCase cases[] = {
        {15, 1, 255, 255, 255, 255, "the outline's top edge"},
        {1, 15, 255, 255, 255, 255, "its left edge"},
        {15, 15, -1, -1, -1, 0, "the outline's middle is left open"},
        {15, 5, -1, -1, -1, 0, "just inside its rim"},
        {0, 0, -1, -1, -1, 0, "its rounded corner"},
        {32, 10, 200, 0, 0, 255, "the blend across starts at the left column"},
        {61, 10, 0, 0, 200, 255, "and ends at the right one"},
        {80, 31, -1, -1, -1, 0, "the glow is gone at its edge"},
    };
    // The last case lies just outside the glow: the centre of pixel row 31 is at 31.5, which is
    // 15.5 below the glow's centre and beyond its radius of 15.
    ExpectPixels(rgba, 96, cases);
    // The glow is its colour, nearly whole at its centre (the pixel's centre lies half a pixel off it).
    EXPECT_EQ(at(80, 16, 0), 255);
    EXPECT_EQ(at(80, 16, 1), 240);
    EXPECT_EQ(at(80, 16, 2), 200);
    EXPECT_GT(at(80, 16, 3), 220);
    // The blend across is the same down a column; the glow thins out steadily from its centre.
    EXPECT_EQ(at(40, 2, 0), at(40, 18, 0));
    // Red runs from 200 at column 32 down to 0 at column 61, so column 40 must hold more of it
    // than column 50.
    EXPECT_GT(at(40, 2, 0), at(50, 2, 0));
    // The three pixels lie about 6.5, 10.5 and 13.5 from the centre, all inside the radius of 15.
    // Their cover must fall each time and still be above zero at the last.
    EXPECT_GT(at(86, 16, 3), at(90, 16, 3));
    EXPECT_GT(at(90, 16, 3), at(93, 16, 3));
    EXPECT_GT(at(93, 16, 3), 0);
}
