// A whole match as a listener hears it: build/bin/matchplay plays a computer match from the walk-out
// to the menus after it through SDL's disk audio driver, and the one recording is measured for clipping,
// wrapping and dropouts.
#include "tests/matchplay/ToolPicture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/DiskRecording.h"
#include "tests/support/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Frame {
    int frame = 0, state = -1;
};

TEST(MatchHeardTool, AWholeMatchHasNoClippingWrapOrDropout) {
    TempDir dir("matchplay-whole-match-heard");
    const std::string recording = (dir.path() / "match.raw").string();
    std::string out;
    // Each period's last minute, the walk-offs cut short and the menus after the match gone through:
    // the walk-out, both kick-offs, both period ends and the statistics.
    ASSERT_EQ(RunToolAt(HeadlessPrefix() + "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + recording + " " +
                            ELEVEN_MATCHPLAY_TOOL,
                        "--kind 0 --control 2 --speed 3 --seed 2 --half-minutes 1 --skip-walk-offs --go-on 40 "
                        "--frames 2400 --trace-sound",
                        out),
              0);
    std::vector<Frame> frames;
    std::istringstream in(out);
    int statistics = -1;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("frame=", 0) == 0) {
            Frame f;
            f.frame = std::stoi(line.substr(6));
            const std::string state = Field(line, "state");
            f.state = state.empty() || state == "-" ? -1 : std::stoi(state);
            frames.push_back(f);
        } else if (line.rfind("menu=26 ", 0) == 0 && statistics < 0) {
            statistics = std::stoi(Field(" " + line, "frame"));
        }
    }
    ASSERT_FALSE(frames.empty()) << out.substr(0, 2000);
    ASSERT_GT(statistics, 0) << "the match reached its statistics";
    const std::vector<short> samples = DiskRecording::Read(recording);
    ASSERT_GT(samples.size(), 2u * 10 * DiskRecording::kRate) << "ten seconds reached the device";

    size_t at = 0;
    const size_t clipped = DiskRecording::LongestClippedRun(samples, &at);
    EXPECT_LE(clipped, 8u) << "a clipped run of " << clipped << " samples at " << at / double(DiskRecording::kRate)
                           << " s";
    at = 0;
    EXPECT_EQ(DiskRecording::Wraps(samples, &at), 0u) << "the first at " << at / double(DiskRecording::kRate) << " s";
    // From the walk-out's first sound on, the crowd or the music plays to the end, through the kick-offs,
    // the periods' ends and the menus: no stretch of exact silence longer than 100 ms.
    at = 0;
    const size_t dropout = DiskRecording::LongestDropout(samples, &at);
    EXPECT_LE(dropout, size_t{DiskRecording::kRate / 10})
        << "silent for " << dropout * 1000 / DiskRecording::kRate << " ms from " << at / double(DiskRecording::kRate) << " s";
}

} // namespace
