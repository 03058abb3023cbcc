// Runs the real game headless for some frames and checks its exit status and screenshot, with the
// leak checker on for the whole game.
#include "tests/support/GameRun.h"
#include "tests/support/TempDir.h"

#include <png.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool ReadPngSize(const std::string& path, unsigned* w, unsigned* h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    *w = image.width;
    *h = image.height;
    png_image_free(&image);
    return true;
}

int RunGame(const std::string& args) {
    std::string command = HeadlessPrefix() + ELEVEN_BINARY + " " + args + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// A leak fails the run's status.
TEST(Smoke, HeadlessRunWritesA1024x600ScreenshotWithoutLeaks) {
    TempDir dir("smoke");
    std::string shot = dir / "out.png";
    std::string command = HeadlessPrefix() + ELEVEN_BINARY + " --skip-intro --frames 30 --screenshot " + shot +
                          " --data-dir " + (dir / "data") + " >" + (dir / "log.txt") + " 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir / "log.txt");
    unsigned w = 0, h = 0;
    ASSERT_TRUE(ReadPngSize(shot, &w, &h));
    EXPECT_EQ(w, 1024u);
    EXPECT_EQ(h, 600u);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data")); // made when missing
}

TEST(Smoke, CommandLineAnswers) {
    EXPECT_EQ(RunGame("--version"), 0);
    EXPECT_EQ(RunGame("--help"), 0);
    EXPECT_EQ(RunGame("--no-such-option"), 2);
}
