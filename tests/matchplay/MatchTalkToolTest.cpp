// build/bin/matchplay as the maintainers run it for the match talking back: a caption flying over the
// match with its voices among the frame lines, and the first lesson's panel paged and folded by taps.
#include "tests/support/BuildPaths.h"
#include "tests/matchplay/ToolPicture.h"
#include "tests/support/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int MatchTalkToolRunMatchPlay(const std::string& args, std::string& out) {
    return RunToolAt(HeadlessPrefixFor(args) + ELEVEN_MATCHPLAY_TOOL, args, out);
}

// The frame line of a frame, "" when missing.
std::string MatchTalkToolLineOf(const std::string& out, int frame) {
    std::istringstream in(out);
    const std::string prefix = "frame=" + std::to_string(frame) + " ";
    for (std::string text; std::getline(in, text);)
        if (text.rfind(prefix, 0) == 0)
            return text;
    return "";
}

// The trace lines printed between the line of frame `after` and the line of frame `after + 1`.
std::vector<std::string> SoundsBefore(const std::string& out, int frame) {
    std::istringstream in(out);
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string text; std::getline(in, text);) {
        if (text.rfind("frame=", 0) == 0) {
            if (inside)
                break;
            inside = text.rfind("frame=" + std::to_string(frame - 1) + " ", 0) == 0;
            continue;
        }
        if (inside && (text.rfind("sfx ", 0) == 0 || text.rfind("voice ", 0) == 0 || text.rfind("music ", 0) == 0))
            lines.push_back(text);
    }
    return lines;
}

// The share of a box's pixels in the banners' navy (blue well above red) or white (their words).
double BannerShare(const ToolPicture& p, int x0, int y0, int w, int h) {
    int hits = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* c = p.At(x, y);
            hits += (c[2] > c[0] + 30 && c[2] > 40) || (c[0] > 200 && c[1] > 200 && c[2] > 200);
        }
    return static_cast<double>(hits) / (w * h);
}

} // namespace

// The half-time caption (period end at 222, after the walk-out's caption): off the screen at its first frame, over the middle of the
// screen while it rests, its whistle and first voice 45 frames after it came and nothing before; the
// caption field counts its frames.
TEST(MatchTalkTool, TheHalfTimeCaptionFliesInAndSpeaksAtFortyFive) {
    TempDir dir("matchtalk");
    const std::string first = (dir.path() / "first.png").string(), resting = (dir.path() / "resting.png").string();
    std::string out;
    // Without an audio device the game's sound is silent and every clip ends at once: a commentary line
    // still talking from the walk-out (how long depends on how fast this machine runs the frames against
    // the audio device's own clock) then cannot refuse the caption's line.
    ASSERT_EQ(RunToolAt(HeadlessPrefix() + "SDL_AUDIODRIVER=none " + ELEVEN_MATCHPLAY_TOOL,
                        "--kind 0 --frames 270 --trace-sound --set-state 10@222 --screenshot 222:" + first +
                            " --screenshot 262:" + resting,
                        out),
              0);
    EXPECT_EQ(Field(MatchTalkToolLineOf(out, 222), "caption"), "0:1");
    EXPECT_EQ(Field(MatchTalkToolLineOf(out, 262), "caption"), "0:41");
    EXPECT_EQ(Field(MatchTalkToolLineOf(out, 221), "caption").rfind("24:", 0), 0u)
        << "the walk-out's caption before it";
    const ToolPicture a = ReadToolPicture(first), b = ReadToolPicture(resting);
    ASSERT_EQ(a.width, 1024);
    ASSERT_EQ(b.width, 1024);
    // The banner rests centred 112 pixels above the middle: 256 x 48 around (512, 188).
    EXPECT_GE(BannerShare(b, 400, 172, 224, 32), 0.6);
    EXPECT_LT(BannerShare(a, 400, 172, 224, 32), 0.3);
    EXPECT_GE(ChangedShare(a, b, 400, 172, 224, 32), 0.5);
    for (int frame = 223; frame < 267; ++frame)
        for (const std::string& s : SoundsBefore(out, frame))
            EXPECT_TRUE(s.rfind("voice", 0) != 0 && s != "sfx 78") << s << " before frame " << frame;
    const std::vector<std::string> spoken = SoundsBefore(out, 267);
    ASSERT_FALSE(spoken.empty()) << out.substr(0, 2000);
    EXPECT_EQ(spoken[0], "sfx 78") << "the whistle first";
    bool voice = false;
    for (const std::string& s : spoken)
        voice = voice || s.rfind("voice ", 0) == 0 || s == "sfx 4878";
    EXPECT_TRUE(voice) << "the score read, or the half-time line";
}

// The first lesson on screen with the taps of tests/matchplay/training_taps.txt: the panel advances
// from the introduction, folds (its box then shows the match) and unfolds; training= follows the step.
TEST(MatchTalkTool, TheLessonsPanelPagesFoldsAndUnfoldsByTaps) {
    std::ifstream taps(ELEVEN_MATCHPLAY_TAPS);
    ASSERT_TRUE(taps) << ELEVEN_MATCHPLAY_TAPS;
    std::string args = "--kind 7 --frames 256";
    for (std::string line; std::getline(taps, line);) {
        int frame, x, y;
        if (line.empty() || line[0] == '#' || std::sscanf(line.c_str(), "%d %d %d", &frame, &x, &y) != 3)
            continue;
        args += " --tap " + std::to_string(x) + "," + std::to_string(y) + "@" + std::to_string(frame);
    }
    TempDir dir("matchlesson");
    const std::string shown = (dir.path() / "shown.png").string(), folded = (dir.path() / "folded.png").string(),
                      again = (dir.path() / "again.png").string();
    std::string out;
    ASSERT_EQ(MatchTalkToolRunMatchPlay(args + " --screenshot 239:" + shown + " --screenshot 245:" + folded +
                                            " --screenshot 255:" + again,
                                        out),
              0);
    EXPECT_EQ(Field(MatchTalkToolLineOf(out, 225), "training"), "3");
    EXPECT_EQ(Field(MatchTalkToolLineOf(out, 235), "training"), "4");
    const ToolPicture a = ReadToolPicture(shown), b = ReadToolPicture(folded), c = ReadToolPicture(again);
    ASSERT_EQ(a.width, 1024);
    // The panel's dark box (the instruction's lines) against the match behind it.
    EXPECT_GE(ChangedShare(a, b, 260, 200, 500, 150), 0.3);
    EXPECT_LT(ChangedShare(a, c, 260, 200, 500, 150), ChangedShare(a, b, 260, 200, 500, 150));
}
