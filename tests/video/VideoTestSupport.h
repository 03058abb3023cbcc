// Shared by the video tests: short clips made on the spot, file bytes, and
// running a command with its output kept.
#pragma once

#include "tools/video/ClipDescription.h"
#include "tools/video/RenderClip.h"
#include "tests/support/GameRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace videotest {

inline std::vector<unsigned char> ReadBytes(const std::string& path) { return ReadFileBytes(path); }

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Where the picture data of a movie written by the tool ends: the start of its "moov" box, which
// follows the "mdat" box at byte 32. 0 when not found.
inline size_t MovieDataEnd(const std::vector<unsigned char>& bytes) {
    const unsigned char tag[] = {'m', 'o', 'o', 'v'};
    auto at = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
    return at == bytes.end() ? 0 : static_cast<size_t>(at - bytes.begin()) - 4;
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// A clip from description text, written to path; fails the test when it cannot be made.
inline void MakeClip(const std::string& path, const std::string& description) {
    ClipDescription clip;
    std::string error;
    ASSERT_TRUE(ParseClipDescription(description, &clip, &error)) << error;
    ASSERT_TRUE(RenderClip(clip, ELEVEN_FONT_DIR, path, &error)) << error;
}

// A plain clip of frames frames at 30 per second in one colour.
inline std::string PlainClip(int frames, int r, int g, int b) {
    return "size 1024 600\nrate 30\nframes " + std::to_string(frames) + "\nbackground " + std::to_string(r) + " " +
           std::to_string(g) + " " + std::to_string(b) + "\n";
}

struct RunResult {
    int status = -1;
    std::string output; // standard output and error together
};

// Runs command through the shell with the offscreen video driver.
inline RunResult RunCommand(const std::string& command) {
    TempDir dir;
    const std::string log = dir / "output.txt";
    int status = std::system((HeadlessPrefix() + command + " >" + log + " 2>&1").c_str());
    RunResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::vector<unsigned char> bytes = ReadBytes(log);
    result.output.assign(bytes.begin(), bytes.end());
    return result;
}

} // namespace videotest
