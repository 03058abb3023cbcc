// Runs the real game headless for some frames and checks its exit status and screenshot, with the
// leak checker on for the whole game.
#include "tests/support/BuildPaths.h"
#include "tests/support/GameRun.h"
#include "tests/support/TempDir.h"

#include <png.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Reads a PNG as RGB pixels; false when it cannot be read.
bool ReadPng(const std::string& path, unsigned* w, unsigned* h, std::vector<uint8_t>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    *w = image.width;
    *h = image.height;
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

// The share of the picture's commonest colour, and how many colours it has.
void ColourCensus(const std::vector<uint8_t>& rgb, double* commonest, size_t* colours) {
    std::map<uint32_t, size_t> counts;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        ++counts[uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]];
    size_t most = 0;
    for (const auto& entry : counts)
        most = std::max(most, entry.second);
    *commonest = rgb.empty() ? 1.0 : static_cast<double>(most) / (rgb.size() / 3);
    *colours = counts.size();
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
    EXPECT_EQ(ReadText(dir / "log.txt"), "") << "a clean start prints nothing";
    unsigned w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadPng(shot, &w, &h, rgb));
    EXPECT_EQ(w, 1024u);
    EXPECT_EQ(h, 600u);
    // Frame 30 of a first start shows the language menu: a drawn screen, not a blank or one-colour frame.
    double commonest = 1.0;
    size_t colours = 0;
    ColourCensus(rgb, &commonest, &colours);
    EXPECT_LT(commonest, 0.9);
    EXPECT_GT(colours, 16u);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data")); // made when missing
}

TEST(Smoke, CommandLineAnswers) {
    EXPECT_EQ(RunGame("--version"), 0);
    EXPECT_EQ(RunGame("--help"), 0);
    EXPECT_EQ(RunGame("--no-such-option"), 2);
}
