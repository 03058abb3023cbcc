// build/bin/matchplay at the computer's corners of whole matches, of both sides at both ends and both
// flags: the picture shows the taker and the box, and from behind the spot the grass, not the stands.
#include "tests/support/BuildPaths.h"
#include "tests/matchplay/ToolPicture.h"
#include "tests/support/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One corner of a run: its side, the corner flag its ball lies at (the signs of x and z), its frames
// outside replays and those whose picture shows the taker and at least eight footballers.
struct Corner {
    int side = -1, signX = 0, signZ = 0;
    int frames = 0, shown = 0;
};

int Sign(long long v) { return v < 0 ? -1 : 1; }

// The corners (state 6) of a run's frame lines, each frame counted once: a screenshot frame's line is
// printed again after its pictures.
std::vector<Corner> Corners(const std::string& out) {
    std::vector<Corner> corners;
    std::set<int> seen;
    bool inCorner = false;
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
        int frame = 0, state = 0;
        if (std::sscanf(text.c_str(), "frame=%d word=%*s state=%d", &frame, &state) != 2 || !seen.insert(frame).second)
            continue;
        if (state != 6) {
            inCorner = false;
            continue;
        }
        if (!inCorner)
            corners.emplace_back();
        inCorner = true;
        if (Field(text, "replay") != "-")
            continue;
        Corner& c = corners.back();
        const std::string taker = Field(text, "taker");
        // The ball lies at its flag from the frame the taker stands there.
        long long bx = 0, by = 0, bz = 0;
        if (c.signX == 0 && taker != "-" &&
            std::sscanf(Field(text, "scene").c_str(), "%lld,%lld,%lld", &bx, &by, &bz) == 3)
            c.signX = Sign(bx), c.signZ = Sign(bz);
        c.side = std::atoi(Field(text, "side").c_str());
        ++c.frames;
        const bool takerShown = taker.size() > 2 && taker.compare(taker.size() - 2, 2, ":1") == 0;
        if (takerShown && std::atoi(Field(text, "seen").c_str()) >= 8)
            ++c.shown;
    }
    return corners;
}

struct Run {
    const char* what;
    int seed, frames;
    // A frame filmed from behind the spot, and the corners expected: side and flag.
    int picture;
    std::vector<Corner> expected;
};

void CheckCorners(const Run& run) {
    SCOPED_TRACE(run.what);
    TempDir dir("eleven-corner-shot");
    const std::string picture = (dir.path() / "corner.png").string();
    std::string out;
    ASSERT_EQ(RunToolAt(HeadlessPrefix() + ELEVEN_MATCHPLAY_TOOL,
                        "--kind 0 --control 2 --speed 3 --seed " + std::to_string(run.seed) + " --frames " +
                            std::to_string(run.frames) + " --census --screenshot " + std::to_string(run.picture) + ":" +
                            picture,
                        out),
              0);
    const std::vector<Corner> corners = Corners(out);
    ASSERT_EQ(corners.size(), run.expected.size()) << "the seed's corners moved: pick the seeds again";
    for (size_t i = 0; i < corners.size(); ++i) {
        const Corner& c = corners[i];
        const Corner& e = run.expected[i];
        SCOPED_TRACE("corner " + std::to_string(i));
        ASSERT_EQ(c.side, e.side) << "the seed's corners moved: pick the seeds again";
        ASSERT_EQ(c.signX, e.signX);
        ASSERT_EQ(c.signZ, e.signZ);
        ASSERT_GT(c.frames, 20);
        EXPECT_GT(2 * c.shown, c.frames) << "the taker and eight footballers shown in " << c.shown << " of " << c.frames
                                         << " frames";
    }
    // From behind the spot the eye stands among the front rows of the stands: the grass, not the crowd
    // at the lens, fills the picture.
    std::istringstream in(out);
    double green = -1;
    std::string frameLine;
    for (std::string text; std::getline(in, text);) {
        const std::string prefix = "frame=" + std::to_string(run.picture) + " ";
        if (text.rfind(prefix, 0) == 0 && frameLine.empty())
            frameLine = text;
        if (text.rfind("census frame=" + std::to_string(run.picture) + " ", 0) == 0)
            green = std::atof(Field(text, "green").c_str());
    }
    ASSERT_EQ(Field(frameLine, "cam"), "4") << "the picture's frame is no longer filmed from behind the spot";
    EXPECT_GT(green, 50.0) << "the grass's share of the corner's picture";
}

} // namespace

// The away side's corners at the negative end, at the near flag (z positive, the play camera's side)
// and then the far one (z negative).
TEST(CornerShotTool, AwayCornersAtBothFlagsOfOneEnd) {
    CheckCorners({"seed 89", 89, 968, 949, {{1, -1, 1}, {1, -1, -1}}});
}

// The home side's corners at the positive end: at the near flag, and in another match at the far one,
// each after the replay of the shot that went out.
TEST(CornerShotTool, HomeCornerAtTheNearFlagOfTheOtherEnd) { CheckCorners({"seed 4", 4, 858, 842, {{0, 1, 1}}}); }

TEST(CornerShotTool, HomeCornerAtTheFarFlagAfterItsReplay) { CheckCorners({"seed 2", 2, 1222, 1205, {{0, 1, -1}}}); }
