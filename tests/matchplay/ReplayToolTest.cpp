// The instant replay in build/bin/matchplay: a normal match records its open play, the pause menu's item
// opens it, its controls play it to the last frame and the exit button closes it; the picture shows the
// controls over the same scene a live frame shows.
#include "tests/support/BuildPaths.h"
#include "tests/matchplay/ToolPicture.h"
#include "tests/support/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ReplayLine {
    int frame = 0, mode = -1, cursor = -1, count = -1, faces = 0, cam = 0, word = 0, state = 0;
    std::string ball; // the ball's place, the first part of scene=
};

std::vector<ReplayLine> ReadReplayLines(const std::string& out) {
    std::vector<ReplayLine> lines;
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
        if (text.rfind("frame=", 0) != 0)
            continue;
        ReplayLine l;
        l.frame = std::atoi(text.c_str() + 6);
        l.faces = std::atoi(Field(text, "faces").c_str());
        l.cam = std::atoi(Field(text, "cam").c_str());
        l.word = std::atoi(Field(text, "word").c_str());
        l.state = std::atoi(Field(text, "state").c_str());
        l.ball = Field(text, "scene").substr(0, Field(text, "scene").find('/'));
        std::sscanf(Field(text, "replay").c_str(), "%d:%d/%d", &l.mode, &l.cursor, &l.count);
        lines.push_back(l);
    }
    return lines;
}

// The ball's place at each frame of a replay, by cursor, in the order shown (a cursor once).
std::vector<std::pair<int, std::string>> ShownReplay(const std::vector<ReplayLine>& lines) {
    std::vector<std::pair<int, std::string>> shown;
    for (const ReplayLine& l : lines)
        if (l.mode >= 0 && (shown.empty() || shown.back().first != l.cursor))
            shown.emplace_back(l.cursor, l.ball);
    return shown;
}

// The pixels of a box lighter than 200 in every channel (the name's white letters over the dark panel).
int WhitePixels(const ToolPicture& p, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* q = p.At(x, y);
            n += q[0] > 200 && q[1] > 200 && q[2] > 200 ? 1 : 0;
        }
    return n;
}

} // namespace

// A normal match: the skip key cuts the walk-out short at 225 and 235, the kick-off runs from 235 and
// play from 295; the replay item is chosen at 330. The walk-out and the kick-off are not recorded.
TEST(ReplayTool, PauseItemReplaysTheRingThroughItsControlsAndASavedCopyShowsTheSameFrames) {
    TempDir dir("replaytool");
    const std::string live = (dir.path() / "live.png").string(), replay = (dir.path() / "replay.png").string();
    const std::string focused = (dir.path() / "focused.png").string(), data = (dir.path() / "data").string();
    std::string out;
    // At 340 the focus-forward button (landscape 160,288) makes the camera follow a footballer; at 345
    // the replay is kept in slot 3 of the saved replays, watched again below.
    ASSERT_EQ(RunGameToolAt(HeadlessPrefix() + ELEVEN_MATCHPLAY_TOOL,
                            "--kind 0 --control 2 --key 0x8000000@225 --key 0x8000000@235 --frames 372 --replay 330 "
                            "--tap 341,540@340 --save-replay 3@345 --data-dir " +
                                data + " --census --screenshot 329:" + live + " --screenshot 336:" + replay +
                                " --screenshot 344:" + focused,
                            out),
              0);
    const std::vector<ReplayLine> lines = ReadReplayLines(out);
    std::string censusLive, censusReplay, lineLive, lineReplay;
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
        if (text.rfind("census frame=329 ", 0) == 0)
            censusLive = text;
        if (text.rfind("census frame=336 ", 0) == 0)
            censusReplay = text;
        if (text.rfind("frame=329 ", 0) == 0)
            lineLive = text;
        if (text.rfind("frame=336 ", 0) == 0)
            lineReplay = text;
    }
    ASSERT_EQ(lines.size(), 372u) << out.substr(0, 400);
    // The walk-out and the kick-off went by before open play; only open play fills the ring, a little
    // under one ring frame a frame (the 33 ms grid at 35 frames a second).
    int walkOut = 0, kickOff = 0, play = 0;
    for (size_t i = 0; i < 329; ++i) {
        walkOut += lines[i].state == 15 ? 1 : 0;
        kickOff += lines[i].state == 3 ? 1 : 0;
        play += lines[i].state == 1 && lines[i].word == 1 ? 1 : 0;
    }
    ASSERT_GT(walkOut, 0);
    ASSERT_GT(kickOff, 20);
    ASSERT_GE(play, 20);
    // Frame 330: the replay waits for play over the recorded frames; the play tap starts it.
    const ReplayLine& first = lines[329];
    EXPECT_EQ(first.mode, 1);
    EXPECT_EQ(first.cursor, 0);
    EXPECT_LE(first.count, play) << "nothing of the walk-out or the kick-off is recorded";
    EXPECT_GE(first.count, play * 6 / 7 - 1) << "open play is recorded";
    int last = 329, previous = 0;
    for (size_t i = 330; i < lines.size() && lines[i].mode >= 0; ++i) {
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
    // The followed footballer's name shows above the focus buttons, over the panel.
    const ToolPicture c = ReadToolPicture(focused);
    ASSERT_EQ(c.width, 1024);
    EXPECT_EQ(WhitePixels(b, 298, 479, 90, 18), 0) << "no name while the camera follows the ball";
    EXPECT_GT(WhitePixels(c, 298, 479, 90, 18), 100) << "the followed footballer's name";
    // The save button (a 48-pixel disc from 10, 8) and its label after it: nothing white in the gap
    // between them, where a neighbouring button's sign once showed, and the label drawn beyond it.
    EXPECT_EQ(WhitePixels(b, 52, 8, 12, 48), 0) << "the save button's right edge and the gap to its label";
    EXPECT_GT(WhitePixels(b, 64, 8, 120, 48), 100) << "the save button's label";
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

    // The saved replay, watched as the replay list plays it, shows the same frames in the same order:
    // every cursor from the first to the last, each with the ball where the match's replay had it; its
    // exit returns to the replay list.
    std::string watched;
    ASSERT_EQ(RunGameToolAt(HeadlessPrefix() + ELEVEN_MATCHPLAY_TOOL,
                            "--data-dir " + data + " --watch-replay 3 --frames 270", watched),
              0);
    const auto recorded = ShownReplay(lines), played = ShownReplay(ReadReplayLines(watched));
    ASSERT_EQ(recorded.size(), static_cast<size_t>(first.count)) << "each recorded frame shown once";
    EXPECT_EQ(played, recorded);
    EXPECT_NE(watched.find("menu=106 "), std::string::npos) << "back in the replay list";
    // A free slot is not played.
    std::string freeSlot;
    EXPECT_EQ(RunGameToolAt(HeadlessPrefix() + ELEVEN_MATCHPLAY_TOOL, "--data-dir " + data + " --watch-replay 4",
                            freeSlot, true),
              1);
    EXPECT_NE(freeSlot.find("saved replay 4 cannot be watched"), std::string::npos) << freeSlot;
}
