// The game's terminal stays quiet: a fresh start through the language menu, the splash and the menus
// of a friendly into its match prints nothing on standard output or standard error; the trace goes to
// the bounded log file, and to standard error with --verbose; a log folder that cannot be made is one
// line and no stop.
#include "tests/support/BuildPaths.h"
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

// The touches of a first start: the language menu's first flag, then the splash.
const char kToTheTitleMenu[] = "20 press 250 135\n22 release 250 135\n"
                               "70 press 512 300\n72 release 512 300\n";

// Then a friendly as a new player picks it: the title menu's play, the play menu's friendly, and OK
// through the team, stadium, kit, settings and overview menus; its match loads and the walk-out has
// begun by frame 480.
const char kIntoAFriendly[] = "100 press 200 100\n102 release 200 100\n"
                              "130 press 200 100\n132 release 200 100\n"
                              "160 press 950 570\n162 release 950 570\n"
                              "175 press 950 570\n177 release 950 570\n"
                              "190 press 950 570\n192 release 950 570\n"
                              "205 press 950 570\n207 release 950 570\n"
                              "220 press 950 570\n222 release 950 570\n"
                              "235 press 950 570\n237 release 950 570\n";

// The game from the data folder of dir, its log under state, for frames frames with the touches of
// script, and what it printed.
GameRun Game(const TempDir& dir, const std::string& state, const std::string& options, int frames,
             const std::string& script = kToTheTitleMenu) {
    std::ofstream(dir / "touches.txt") << script;
    GameRun run;
    run.status = RunToolSplit(NoLeakCheckPrefix() + "XDG_STATE_HOME=" + state + " " + HeadlessPrefix() + ELEVEN_BINARY,
                              "--skip-intro --frames " + std::to_string(frames) + " --data-dir " + (dir / "data") +
                                  " --assets " + ELEVEN_ASSETS_DIR + " --input-script " + (dir / "touches.txt") + " " +
                                  options,
                              run.out, run.err);
    return run;
}

} // namespace

TEST(QuietTerminal, AFreshStartAndAFriendlyPrintNothingAndLogToTheirFile) {
    TempDir dir("quiet");
    const std::string state = dir / "state";
    GameRun quiet = Game(dir, state, "", 480, std::string(kToTheTitleMenu) + kIntoAFriendly);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
    const std::string log = ReadAll(state + "/eleven/log.txt");
    EXPECT_NE(log.find("GL_RENDERER = "), std::string::npos) << log.substr(0, 400);
    EXPECT_NE(log.find(" --> "), std::string::npos) << "the game's tagged trace";
    // The friendly's match was loaded: its stadium's textures and the scene's loading steps are
    // traced only then.
    EXPECT_NE(log.find("loading tex pvr\\Stadium_"), std::string::npos) << "no stadium loaded: the menus were not passed";
    EXPECT_NE(log.find("SCENE --> "), std::string::npos) << "the match scene was not loaded";
    EXPECT_LE(log.size(), 1u << 20);

    // With --verbose the same trace reaches standard error; standard output stays empty. The run
    // before is kept beside the new log.
    GameRun verbose = Game(dir, state, "--verbose", 120);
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
