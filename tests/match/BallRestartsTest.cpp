// The ball's restarts through the matchsim tool: one kick per run from fixed spots into each touch line,
// goal line and goal, direct (kind 1) and through the officials' decision (kind 0), against a golden file.
#include "tests/support/BuildPaths.h"
#include "MatchStandIns.h"
#include "tests/support/ToolRun.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

struct Case {
    const char* kick;
    const char* restart[2]; // kind 1, kind 0: the restart field of the last tick line
};

const Case kCases[] = {
    {"--ball 0,70000 --kick 1:4:0,100000,0,0,0,0", {"restart=4:1:0,86016", "restart=4:1:0,86016"}},
    {"--ball 20000,-70000 --kick 1:4:20000,-100000,0,0,0,0", {"restart=4:1:20000,-86016", "restart=4:1:20000,-86016"}},
    // Over team 1's own line: a goal kick, which the direct restart takes as state 6.
    // Through the decision, the goal kick's own placement then takes it from its spot.
    {"--ball 110000,40000 --kick 1:4:150000,40000,0,0,0,0", {"restart=6:1:134656,85504", "restart=5:1:120064,22784"}},
    {"--ball -110000,-40000 --kick 1:4:-150000,-40000,0,0,0,0",
     {"restart=6:1:-134656,-85504", "restart=6:1:-134656,-85504"}},
    // Into the goal beside the keeper (a shot at him he now holds).
    {"--ball 110000,2000 --kick 1:2:135168,2500,60,0,0,0", {"restart=2:0:0,0", "restart=2:1:0,0"}},
    {"--ball -110000,-2000 --kick 1:2:-135168,0,60,0,0,0", {"restart=2:0:0,0", "restart=2:0:0,0"}},
};

const char* const kKinds[2] = {"--kind 1 --kicker 0:10", "--kind 0 --in-play --cutscenes 0 --kicker 0:10"};

} // namespace

TEST(BallRestarts, EachLineAndGoalGivesItsRestartAndTheRunsMatchTheGoldenFile) {
    std::string all;
    for (int k = 0; k < 2; ++k) {
        for (const Case& c : kCases) {
            const std::string args = std::string(kKinds[k]) + " " + c.kick + " --path --ticks 90 --every 90";
            std::string out;
            ASSERT_EQ(RunToolAt(ELEVEN_MATCHSIM_TOOL, args, out, false), 0) << args;
            const size_t last = out.rfind("t=90 ");
            ASSERT_NE(last, std::string::npos) << out;
            EXPECT_NE(out.find(c.restart[k], last), std::string::npos) << args << "\n" << out.substr(last);
            // Through the decision: still signalled (state 18) or already carried out (the restart's state).
            if (k == 1) {
                const std::string restartState = std::string(c.restart[k]).substr(8, 1);
                EXPECT_TRUE(out.find(" state=18 ", last) != std::string::npos ||
                            out.find(" state=" + restartState + " ", last) != std::string::npos)
                    << args;
            }
            EXPECT_EQ(out.rfind("path t=1 ", 0), 0u) << args;
            all += "# " + args + "\n" + out;
        }
    }
    if (const char* update = std::getenv("ELEVEN_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(ELEVEN_BALL_GOLDEN, std::ios::binary) << all;
        GTEST_SKIP() << "golden file written";
    }
    std::ifstream in(ELEVEN_BALL_GOLDEN, std::ios::binary);
    ASSERT_TRUE(in.good()) << ELEVEN_BALL_GOLDEN;
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_TRUE(golden.str() == all) << "the runs differ from " << ELEVEN_BALL_GOLDEN;
}
