// The game's terminal stays quiet: a fresh start through the language menu and the splash prints
// nothing on standard output or standard error; the trace goes to the bounded log file, and to
// standard error with --verbose; a log folder that cannot be made is one line and no stop.
#include "tests/support/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

struct GameRun {
    int status = -1;
    std::string out, err;
};

// The game from a fresh data folder, its log under state, for frames frames with the touches of
// script, and what it printed.
GameRun Game(const TempDir& dir, const std::string& state, const std::string& options, int frames) {
    std::ofstream(dir / "touches.txt") << "# the language menu's first flag, then the splash\n"
                                          "30 press 200 200\n32 release 200 200\n"
                                          "120 press 512 300\n122 release 512 300\n";
    GameRun run;
    run.status = RunToolSplit(NoLeakCheckPrefix() + "XDG_STATE_HOME=" + state + " " + HeadlessPrefix() + ELEVEN_BINARY,
                              "--skip-intro --frames " + std::to_string(frames) + " --data-dir " + (dir / "data") +
                                  " --assets " + ELEVEN_ASSETS_DIR + " --input-script " + (dir / "touches.txt") + " " +
                                  options,
                              run.out, run.err);
    return run;
}

} // namespace

TEST(QuietTerminal, AFreshStartPrintsNothingAndLogsToItsFile) {
    TempDir dir("quiet");
    const std::string state = dir / "state";
    GameRun quiet = Game(dir, state, "", 200);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
    const std::string log = ReadAll(state + "/eleven/log.txt");
    EXPECT_NE(log.find("GL_RENDERER = "), std::string::npos) << log.substr(0, 400);
    EXPECT_NE(log.find(" --> "), std::string::npos) << "the game's tagged trace";
    EXPECT_LE(log.size(), 1u << 20);

    // With --verbose the same trace reaches standard error; standard output stays empty. The run
    // before is kept beside the new log.
    GameRun verbose = Game(dir, state, "--verbose", 200);
    EXPECT_EQ(verbose.status, 0);
    EXPECT_EQ(verbose.out, "");
    EXPECT_NE(verbose.err.find("GL_RENDERER = "), std::string::npos) << verbose.err.substr(0, 400);
    EXPECT_NE(verbose.err.find(" --> "), std::string::npos);
    EXPECT_EQ(ReadAll(state + "/eleven/log.1.txt"), log);
    EXPECT_NE(ReadAll(state + "/eleven/log.txt").find("GL_RENDERER = "), std::string::npos);
}

TEST(QuietTerminal, ALogFolderThatCannotBeMadeIsOneLineAndTheGamePlaysOn) {
    TempDir dir("quiet-nolog");
    std::ofstream(dir / "in-the-way") << "a file where the state folder should be";
    GameRun run = Game(dir, dir / "in-the-way", "", 10);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("log file"), std::string::npos) << run.err;
}

TEST(QuietTerminal, VerboseIsAnOptionUnknownOnesStillFail) {
    TempDir dir("quiet-options");
    std::string out, err;
    EXPECT_EQ(RunToolSplit(NoLeakCheckPrefix() + ELEVEN_BINARY, "--verbose=yes", out, err), 2);
    EXPECT_NE(err.find("--verbose takes no value"), std::string::npos) << err;
    EXPECT_EQ(RunToolSplit(NoLeakCheckPrefix() + ELEVEN_BINARY, "--loud", out, err), 2);
    EXPECT_NE(err.find("unknown option --loud"), std::string::npos) << err;
}
