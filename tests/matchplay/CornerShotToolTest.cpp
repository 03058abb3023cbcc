// build/bin/matchplay at a person's corners of whole matches, at both flags: his screen films his taker
// from behind the spot, the picture shows the taker and the box, and the grass, not the stands.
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
// outside replays from the one its taker stands at the flag, and those whose picture shows the taker
// and at least eight footballers.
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
        c.side = std::atoi(Field(text, "side").c_str());
        // The ball lies at its flag from the frame the taker stands there; before, the play camera
        // shows the corner's caption.
        if (taker == "-")
            continue;
        long long bx = 0, by = 0, bz = 0;
        if (c.signX == 0 && std::sscanf(Field(text, "scene").c_str(), "%lld,%lld,%lld", &bx, &by, &bz) == 3)
            c.signX = Sign(bx), c.signZ = Sign(bz);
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
    // The home side is the person's, played by the simple person's key script with the side camera: he
    // attacks the positive end in the first half and takes his side's corners with his pass taps.
    ASSERT_EQ(RunToolAt(HeadlessPrefix() + ELEVEN_MATCHPLAY_TOOL,
                        std::string("--kind 0 --control 1 --side-view --keys ") +
                            SourcePath("tests/match/PersonPlays.keys") + " --seed " + std::to_string(run.seed) +
                            " --frames " + std::to_string(run.frames) + " --census --screenshot " +
                            std::to_string(run.picture) + ":" + picture,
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

// The person's corners at the end his side attacks, at the near flag (z positive, the play camera's
// side) and then the far one (z negative), each after the replay of the shot that went out. Its seed is
// the lowest whose first corners are these.
TEST(CornerShotTool, APersonsCornersAtBothFlagsOfOneEnd) {
    CheckCorners({"seed 7", 7, 1250, 1205, {{0, 1, 1}, {0, 1, -1}}});
}
