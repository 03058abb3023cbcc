// build/bin/matchplay as the maintainers run it: the per-frame lines, determinism, keys, the
// interruption, the computer-against-computer speed and the command line's refusals.
#include "present/KitComposer.h"
#include "tests/support/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Line {
    int frame = 0, word = -1, state = -1, period = -1, cam = -1, ticks = -1;
    long long clock = -1;
    int eye[3] = {}, look[3] = {};
};

std::vector<Line> Lines(const std::string& out) {
    std::vector<Line> lines;
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
        Line l;
        if (std::sscanf(text.c_str(), "frame=%d word=%d state=%d period=%d clock=%lld cam=%d ticks=%d", &l.frame,
                        &l.word, &l.state, &l.period, &l.clock, &l.cam, &l.ticks) == 7) {
            const size_t at = text.find(" eye=");
            if (at != std::string::npos)
                std::sscanf(text.c_str() + at, " eye=%d,%d,%d look=%d,%d,%d", l.eye, l.eye + 1, l.eye + 2, l.look,
                            l.look + 1, l.look + 2);
            lines.push_back(l);
        }
    }
    return lines;
}

int RunMatchPlay(const std::string& args, std::string& out) {
    return RunToolAt(HeadlessPrefix() + ELEVEN_MATCHPLAY_TOOL, args, out);
}

} // namespace

TEST(MatchPlayTool, PrintsALineAFrameAndLoadsInFrame220) {
    std::string out;
    ASSERT_EQ(RunMatchPlay("--frames 226", out), 0);
    const std::vector<Line> lines = Lines(out);
    ASSERT_EQ(lines.size(), 226u) << out.substr(0, 400);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].frame, static_cast<int>(i) + 1);
    // Six state frames, the scene's eight loading steps, then the sound step's 206 waits.
    EXPECT_EQ(lines[218].word, 0);
    EXPECT_EQ(lines[219].word, 1);
    EXPECT_EQ(lines[219].ticks, 1);
    EXPECT_EQ(lines[218].ticks, 0);
    // The camera's first frame: the play camera behind the centre spot, above the pitch.
    EXPECT_EQ(lines[218].eye[1], 0);
    EXPECT_GT(lines[219].eye[1], 1000);
    EXPECT_GT(lines[219].eye[2], 1000);
}

TEST(MatchPlayTool, SameArgumentsPrintTheSameBytes) {
    std::string a, b, c;
    const std::string args = "--home 3 --away 7 --stadium 14 --weather 2 --night --seed 9 --frames 240";
    ASSERT_EQ(RunMatchPlay(args, a), 0);
    ASSERT_EQ(RunMatchPlay(args, b), 0);
    EXPECT_EQ(a, b);
    ASSERT_EQ(RunMatchPlay("--random --seed 4 --frames 30", c), 0);
    EXPECT_EQ(Lines(c).size(), 30u);
}

TEST(MatchPlayTool, CornerKeyPausesAndInterruptionReloadsForFifteenFrames) {
    std::string out;
    // Kind 1 starts in play with a kick-off, where the pause may show (the walk-out forbids it).
    ASSERT_EQ(RunMatchPlay("--kind 1 --frames 240 --key 0x100000@225", out), 0);
    std::vector<Line> lines = Lines(out);
    ASSERT_EQ(lines.size(), 240u);
    EXPECT_EQ(lines[224].word, 1) << "held this frame";
    EXPECT_EQ(lines[225].word, 2) << "released the next: paused";
    EXPECT_EQ(lines[239].ticks, 0);

    ASSERT_EQ(RunMatchPlay("--frames 250 --interrupt 230", out), 0);
    lines = Lines(out);
    ASSERT_EQ(lines.size(), 250u);
    for (int f = 230; f < 244; ++f)
        EXPECT_EQ(lines[f - 1].ticks, 0) << f;
    // Fifteen reload frames; the walk-out forbids the pause, so the match runs on.
    EXPECT_EQ(lines[244].word, 1);
    EXPECT_EQ(lines[245].ticks, 1);
    // After a kick-off it ends paused.
    ASSERT_EQ(RunMatchPlay("--kind 1 --frames 250 --interrupt 230", out), 0);
    lines = Lines(out);
    ASSERT_EQ(lines.size(), 250u);
    // Frames 230-244 run steps -5 to 9; step 8 (frame 243) opens the pause.
    EXPECT_EQ(lines[241].word, 1);
    EXPECT_EQ(lines[242].word, 2);
    EXPECT_EQ(lines[249].word, 2);
}

TEST(MatchPlayTool, ComputerAgainstComputerAtSpeedThreeRunsEightTicksAFrame) {
    std::string out;
    ASSERT_EQ(RunMatchPlay("--control 2 --speed 3 --frames 223", out), 0);
    const std::vector<Line> lines = Lines(out);
    ASSERT_EQ(lines.size(), 223u);
    EXPECT_EQ(lines[219].ticks, 1) << "the loading frame's own update";
    EXPECT_EQ(lines[221].ticks, 8);
}

TEST(MatchPlayTool, BadArgumentsPrintUsageAndExitTwo) {
    for (const char* args : {"--home", "--home x", "--stadium 17", "--weather 3", "--control 3", "--speed 4",
                             "--challenge 22", "--key 5", "--key 0@3", "--key 0x10@-1", "--frames -1", "--bogus 1",
                             "--seed 1.5", "--screenshot 5", "--screenshot 0:a.png", "--screenshot 3:"}) {
        std::string out;
        EXPECT_EQ(RunToolAt(HeadlessPrefix() + ELEVEN_MATCHPLAY_TOOL, args, out, true), 2) << args;
        EXPECT_NE(out.find("usage: matchplay"), std::string::npos) << args;
    }
}

TEST(MatchPlayTool, TracesTheScenesLevelsAndSavesPictures) {
    TempDir dir("matchplay-shots");
    const std::string first = (dir.path() / "a.png").string(), second = (dir.path() / "b.png").string();
    std::string out;
    ASSERT_EQ(RunMatchPlay("--frames 222 --screenshot 221:" + first + " --screenshot 222:" + second, out), 0);
    std::istringstream text(out);
    std::string line, last;
    while (std::getline(text, line))
        last = line;
    // Loaded in frame 220: the scene's sort has run, with 22 levels in the trace.
    const size_t at = last.find(" vis=");
    ASSERT_NE(at, std::string::npos) << last;
    int visible = -1, faces = -1;
    char lod[32] = {};
    ASSERT_EQ(std::sscanf(last.c_str() + at, " vis=%d faces=%d lod=%31s", &visible, &faces, lod), 3) << last;
    EXPECT_GE(visible, 1);
    EXPECT_GT(faces, 0);
    EXPECT_EQ(std::string(lod).size(), 22u);
    EXPECT_EQ(std::string(lod).find_first_not_of("01234"), std::string::npos) << lod;
    for (const std::string& path : {first, second}) {
        std::error_code error;
        EXPECT_GT(std::filesystem::file_size(path, error), 1000u) << path;
    }
}

TEST(MatchPlayTool, TracesBothKitColoursTheOfficialsColourAndTheKitCensus) {
    // Team 85 plays in gold, team 93 in its blue away kit: the officials may wear neither blue nor yellow.
    std::string out;
    ASSERT_EQ(RunMatchPlay("--home 85 --away 93 --frames 222 --census", out), 0);
    std::istringstream text(out);
    std::string line, last;
    while (std::getline(text, line))
        last = line;
    const size_t at = last.find(" kits=");
    ASSERT_NE(at, std::string::npos) << last;
    int k[2][3] = {}, ref = -1;
    double census[2] = {-1, -1};
    ASSERT_EQ(std::sscanf(last.c_str() + at, " kits=%d,%d,%d/%d,%d,%d ref=%d kit0=%lf kit1=%lf", &k[0][0], &k[0][1],
                          &k[0][2], &k[1][0], &k[1][1], &k[1][2], &ref, &census[0], &census[1]),
              9)
        << last;
    EXPECT_GT(k[0][0], 200);
    EXPECT_LT(k[0][2], 60);
    EXPECT_GT(k[1][2], 150);
    EXPECT_EQ(KitCompose::KitColourClass(k[0]), 8);
    EXPECT_EQ(KitCompose::KitColourClass(k[1]), 1);
    EXPECT_EQ(ref, 0) << "black: blue and yellow are both ruled out";
    for (double share : census) {
        EXPECT_GE(share, 0);
        EXPECT_LE(share, 100);
    }
}

TEST(MatchPlayTool, NoDisplayIsOneLineAndExitOne) {
    std::string out;
    const int status = RunToolAt(std::string("SDL_VIDEODRIVER=none ") + ELEVEN_MATCHPLAY_TOOL, "--frames 3", out);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "") << "nothing on stdout";
}
