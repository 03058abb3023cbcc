// The instant replay in build/bin/matchplay: opened from the pause menu's item, played through its
// controls to the last frame and closed with the exit button; the picture shows the controls over
// the same scene a live frame shows.
#include "tests/matchplay/ToolPicture.h"
#include "tests/support/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ReplayLine {
    int frame = 0, mode = -1, cursor = -1, count = -1, faces = 0, cam = 0, word = 0;
};

} // namespace

TEST(ReplayTool, PauseItemReplaysTheRingThroughItsControlsAndShowsThem) {
    TempDir dir("replaytool");
    const std::string live = (dir.path() / "live.png").string(), replay = (dir.path() / "replay.png").string();
    std::string out;
    // The computer plays both sides; play starts at 222, the replay item is chosen at 240.
    ASSERT_EQ(RunGameToolAt(HeadlessPrefix() + ELEVEN_MATCHPLAY_TOOL,
                            "--kind 4 --control 2 --set-state 1@222 --frames 262 --replay 240 --census --screenshot 239:" +
                                live + " --screenshot 246:" + replay,
                            out),
              0);
    std::vector<ReplayLine> lines;
    std::istringstream in(out);
    std::string censusLive, censusReplay, lineLive, lineReplay;
    for (std::string text; std::getline(in, text);) {
        if (text.rfind("census frame=239 ", 0) == 0)
            censusLive = text;
        if (text.rfind("census frame=246 ", 0) == 0)
            censusReplay = text;
        if (text.rfind("frame=", 0) != 0)
            continue;
        ReplayLine l;
        l.frame = std::atoi(text.c_str() + 6);
        l.faces = std::atoi(Field(text, "faces").c_str());
        l.cam = std::atoi(Field(text, "cam").c_str());
        l.word = std::atoi(Field(text, "word").c_str());
        std::sscanf(Field(text, "replay").c_str(), "%d:%d/%d", &l.mode, &l.cursor, &l.count);
        lines.push_back(l);
        if (l.frame == 239)
            lineLive = text;
        if (l.frame == 246)
            lineReplay = text;
    }
    ASSERT_EQ(lines.size(), 262u) << out.substr(0, 400);
    // Frame 240: the replay waits for play over the recorded frames; the play tap starts it.
    const ReplayLine& first = lines[239];
    EXPECT_EQ(first.mode, 1);
    EXPECT_EQ(first.cursor, 0);
    ASSERT_GE(first.count, 10) << "the ring recorded the play since frame 222";
    int last = 239, previous = 0;
    for (size_t i = 240; i < lines.size() && lines[i].mode >= 0; ++i) {
        EXPECT_GE(lines[i].cursor, previous) << lines[i].frame;
        EXPECT_EQ(lines[i].count, first.count) << lines[i].frame;
        EXPECT_LE(lines[i].faces, 6000) << "the replay budget, frame " << lines[i].frame;
        EXPECT_EQ(lines[i].cam, 11) << lines[i].frame;
        previous = lines[i].cursor;
        last = static_cast<int>(i);
    }
    // The cursor reached the last frame and paused there; the exit tap then closed the replay.
    EXPECT_EQ(lines[last].mode, 3);
    EXPECT_EQ(lines[last].cursor, first.count - 1);
    ASSERT_LT(last + 1, static_cast<int>(lines.size()));
    EXPECT_EQ(lines[last + 1].mode, -1) << "replay=- after the exit";
    EXPECT_EQ(lines[last + 1].word, 1);
    EXPECT_NE(lines[last + 1].cam, 11);

    const ToolPicture a = ReadToolPicture(live), b = ReadToolPicture(replay);
    ASSERT_EQ(a.width, 1024);
    ASSERT_EQ(b.height, 600);
    // The progress bar and the control panel show over the replay only.
    EXPECT_GT(ChangedShare(a, b, 580, 524, 400, 20), 0.3) << "progress bar";
    EXPECT_GT(ChangedShare(a, b, 40, 480, 200, 80), 0.3) << "control panel";
    // The replay draws the same scene: grass and both kits as in the live frame.
    double greenLive = 0, greenReplay = 0;
    ASSERT_EQ(std::sscanf(Field(censusLive, "green").c_str(), "%lf", &greenLive), 1) << censusLive;
    ASSERT_EQ(std::sscanf(Field(censusReplay, "green").c_str(), "%lf", &greenReplay), 1) << censusReplay;
    EXPECT_GT(greenReplay, 60.0);
    EXPECT_NEAR(greenReplay, greenLive, 10.0);
    for (const char* kit : {"kit0", "kit1"}) {
        EXPECT_GT(std::atof(Field(lineReplay, kit).c_str()), 0.3) << kit << ": " << lineReplay;
        EXPECT_GT(std::atof(Field(lineLive, kit).c_str()), 0.3) << kit << ": " << lineLive;
    }
}
