// A real match paused by the pause key through build/bin/matchplay: the pause menu holds it paused.
#include "tests/support/BuildPaths.h"
#include "tests/support/GameRun.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Frame {
    int word = -1, ticks = -1;
};

std::vector<Frame> Frames(const std::string& out) {
    std::vector<Frame> frames;
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
        int frame = 0, state = 0, period = 0, cam = 0;
        long long clock = 0;
        Frame f;
        if (std::sscanf(text.c_str(), "frame=%d word=%d state=%d period=%d clock=%lld cam=%d ticks=%d", &frame, &f.word,
                        &state, &period, &clock, &cam, &f.ticks) == 7)
            frames.push_back(f);
    }
    return frames;
}

TEST(PausedMatch, PauseKeyOpensThePauseMenuAndTheMatchStaysPaused) {
    std::string out;
    ASSERT_EQ(RunGameToolAt(HeadlessPrefix() + ELEVEN_MATCHPLAY_TOOL, "--kind 1 --frames 260 --key 0x100000@225", out),
              0);
    const std::vector<Frame> frames = Frames(out);
    ASSERT_EQ(frames.size(), 260u);
    EXPECT_EQ(frames[224].word, 1);
    // Released in frame 226: paused from there on, the simulation still.
    for (int f = 226; f <= 260; ++f) {
        EXPECT_EQ(frames[f - 1].word, 2) << f;
        EXPECT_EQ(frames[f - 1].ticks, frames[225].ticks) << f;
    }
}

} // namespace
