// The intro-video tool: reproducible output, the description language and its refusals.
#include "VideoTestSupport.h"

#include <algorithm>
#include <cstring>

using namespace videotest;

namespace {

// The creation and modification times of a QuickTime movie header ("mvhd" box).
bool MovieHeaderTimes(const std::vector<unsigned char>& bytes, unsigned long long* created,
                      unsigned long long* modified) {
    const unsigned char tag[] = {'m', 'v', 'h', 'd'};
    auto at = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
    if (at == bytes.end())
        return false;
    size_t p = static_cast<size_t>(at - bytes.begin()) + 4;
    if (p + 20 > bytes.size())
        return false;
    const int width = bytes[p] == 1 ? 8 : 4; // version 1 stores 64-bit times
    p += 4;
    auto read = [&](size_t from) {
        unsigned long long v = 0;
        for (int i = 0; i < width; ++i)
            v = (v << 8) | bytes[from + i];
        return v;
    };
    *created = read(p);
    *modified = read(p + width);
    return true;
}

bool Contains(const std::vector<unsigned char>& bytes, const char* text) {
    return std::search(bytes.begin(), bytes.end(), text, text + strlen(text)) != bytes.end();
}

} // namespace

TEST(VideoTool, SameSourcesGiveTheSameBytes) {
    // A second run of the tool against the run the build made.
    TempDir dir;
    for (const char* name : {"logo", "DO2011"}) {
        const std::string source = std::string(ELEVEN_CLIP_DIR) + "/" + name + ".clip";
        ASSERT_EQ(RunCommand(std::string(ELEVEN_VIDEO_TOOL) + " --font-dir " + ELEVEN_FONT_DIR + " " + source + " " +
                             (dir / "again.mov"))
                      .status,
                  0)
            << name;
        const std::vector<unsigned char> again = ReadBytes(dir / "again.mov");
        ASSERT_GT(again.size(), 1000u) << name;
        EXPECT_EQ(again, ReadBytes(std::string(ELEVEN_ASSETS_DIR) + "/" + name + ".mov")) << name;

        // Nothing of the moment or of the library version is written into the file.
        unsigned long long created = 1, modified = 1;
        ASSERT_TRUE(MovieHeaderTimes(again, &created, &modified)) << name;
        EXPECT_EQ(created, 0u) << name;
        EXPECT_EQ(modified, 0u) << name;
        EXPECT_FALSE(Contains(again, "Lavf")) << name;
        EXPECT_FALSE(Contains(again, "Lavc")) << name;
        EXPECT_FALSE(std::filesystem::exists(dir / "again.mov.part"));
    }
}

TEST(VideoTool, ReadsEveryCommand) {
    ClipDescription clip;
    std::string error;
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
    ASSERT_EQ(clip.elements.size(), 3u);
    EXPECT_EQ(clip.elements[0].kind, ClipElement::Disc);
    EXPECT_EQ(clip.elements[0].appear, 0);
    EXPECT_EQ(clip.elements[1].kind, ClipElement::Ring);
    EXPECT_EQ(clip.elements[1].x, -5);
    EXPECT_EQ(clip.elements[1].width, 5);
    EXPECT_EQ(clip.elements[1].appear, 7);
    EXPECT_EQ(clip.elements[2].kind, ClipElement::Text);
    EXPECT_EQ(clip.elements[2].text, "two words");
    EXPECT_EQ(clip.elements[2].rgb[1], 11);
}

TEST(VideoTool, RefusesBrokenDescriptionsNamingTheLine) {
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
    };
    for (const auto& c : cases) {
        ClipDescription clip;
        std::string error;
        EXPECT_FALSE(ParseClipDescription(c.text, &clip, &error)) << c.text;
        EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << c.text << " -> " << error;
    }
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
        ASSERT_TRUE(ParseClipDescription(description, &clip, &error)) << error;
        EXPECT_FALSE(RenderClip(clip, ELEVEN_FONT_DIR, dir / "out.mov", &error)) << description;
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(std::filesystem::exists(dir / "out.mov"));
        EXPECT_FALSE(std::filesystem::exists(dir / "out.mov.part"));
    }
}

TEST(VideoTool, CommandLine) {
    TempDir dir;
    const std::string tool = ELEVEN_VIDEO_TOOL;
    EXPECT_EQ(RunCommand(tool).status, 2);
    EXPECT_EQ(RunCommand(tool + " --font-dir " + ELEVEN_FONT_DIR + " only-one-file").status, 2);
    RunResult missing =
        RunCommand(tool + " --font-dir " + ELEVEN_FONT_DIR + " " + (dir / "none.clip") + " " + (dir / "o.mov"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("none.clip"), std::string::npos) << missing.output;
    WriteText(dir / "bad.clip", "size 16 16\nwhat 3\n");
    RunResult bad =
        RunCommand(tool + " --font-dir " + ELEVEN_FONT_DIR + " " + (dir / "bad.clip") + " " + (dir / "o.mov"));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("line 2"), std::string::npos) << bad.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "o.mov"));
}
