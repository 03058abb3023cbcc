// The real game binary headless: the fresh start with both intro videos, --skip-intro, missing
// videos, and the --input-script option.
#include "tests/support/BuildPaths.h"
#include "VideoTestSupport.h"

using namespace videotest;

namespace {
std::string Game(const TempDir& dir) { return std::string(ELEVEN_BINARY) + " --data-dir " + (dir / "data"); }
// The game without the leak check at its exit, for runs that check what an option does: the two
// start-up runs above keep it.
std::string GameNoLeakCheck(const TempDir& dir) { return NoLeakCheckPrefix() + Game(dir); }
} // namespace

// The intro decodes through the video libraries the game opens when the first intro plays: the
// trace (--verbose) names each video it plays.
TEST(GameBinary, FreshStartPlaysBothIntroVideosThenTheLoop) {
    TempDir dir;
    RunResult run = RunCommand(Game(dir) + " --frames 2 --verbose");
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t logo = run.output.find("Video: playing " + std::string(ELEVEN_ASSETS_DIR) + "/logo.mov");
    const size_t title = run.output.find("Video: playing " + std::string(ELEVEN_ASSETS_DIR) + "/DO2011.mov");
    ASSERT_NE(logo, std::string::npos) << run.output;
    ASSERT_NE(title, std::string::npos) << run.output;
    EXPECT_LT(logo, title);
}

TEST(GameBinary, SkippedOrMissingVideosLeaveTheStartGoing) {
    TempDir dir;
    RunResult skipped = RunCommand(Game(dir) + " --frames 2 --skip-intro");
    EXPECT_EQ(skipped.status, 0) << skipped.output;
    EXPECT_EQ(skipped.output.find("Video:"), std::string::npos) << skipped.output;
    EXPECT_EQ(skipped.output.find("video"), std::string::npos) << skipped.output;

    // Content without the videos: the packs alone (a folder with nothing in it is no content at all).
    std::filesystem::create_directories(dir / "novideo");
    for (const char* pack : {"res.pak", "res_db.pak"})
        std::filesystem::create_symlink(std::filesystem::path(ELEVEN_ASSETS_DIR) / pack,
                                        std::filesystem::path(dir / "novideo") / pack);
    RunResult missing = RunCommand(Game(dir) + " --frames 2 --assets " + (dir / "novideo"));
    EXPECT_EQ(missing.status, 0) << missing.output;
    EXPECT_NE(missing.output.find("video " + (dir / "novideo") + "/logo.mov skipped"), std::string::npos)
        << missing.output;
    EXPECT_NE(missing.output.find("video " + (dir / "novideo") + "/DO2011.mov skipped"), std::string::npos)
        << missing.output;
}

TEST(GameBinary, InputScriptOption) {
    TempDir dir;
    WriteText(dir / "good.txt", "# tap the middle\n2 press 512 300\n3 release 512 300\n");
    WriteText(dir / "bad.txt", "2 press 512 300\n3 tap 512 300\n");
    EXPECT_EQ(RunCommand(GameNoLeakCheck(dir) + " --skip-intro --frames 4 --input-script " + (dir / "good.txt")).status, 0);

    RunResult bad = RunCommand(GameNoLeakCheck(dir) + " --skip-intro --frames 4 --input-script " + (dir / "bad.txt"));
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("line 2"), std::string::npos) << bad.output;
    RunResult missing = RunCommand(GameNoLeakCheck(dir) + " --skip-intro --frames 4 --input-script " + (dir / "none.txt"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("none.txt"), std::string::npos) << missing.output;
}

// The game links none of the video libraries: a start that skips the intro never loads them.
TEST(GameBinary, LinksNoVideoLibrary) {
    RunResult needed = RunCommand(std::string("readelf -d ") + ELEVEN_BINARY);
    ASSERT_EQ(needed.status, 0) << needed.output;
    ASSERT_NE(needed.output.find("(NEEDED)"), std::string::npos) << needed.output;
    for (const char* library : {"libavformat", "libavcodec", "libavutil", "libswscale"})
        EXPECT_EQ(needed.output.find(library), std::string::npos) << library;
}
