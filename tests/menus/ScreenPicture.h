// A screenshot menu-script saved, read back as RGBA rows for the picture tests of the menus
// (MenuLookTest, EndScreensTest, CompetitionScreensPixelTest), and the walks that take them.
#pragma once

#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"
#include "tools/image/ImageConvert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct ScreenPicture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The PNG at path; a file that cannot be read fails the test and gives an empty picture.
inline ScreenPicture ReadScreenPicture(const std::string& path) {
    ScreenPicture p;
    std::string error;
    EXPECT_TRUE(ReadPngFile(path, p.rgba, p.width, p.height, error)) << path << ": " << error;
    return p;
}

// A walk's menu-script lines, each "@name" replaced by two shots into dir: name-bare.png without the
// texts, then name.png with them.
inline std::string ShotScript(const std::string& walk, const TempDir& dir) {
    std::string script;
    for (std::string rest = walk; !rest.empty();) {
        const size_t end = rest.find('\n');
        const std::string line = rest.substr(0, end);
        rest.erase(0, end + 1);
        if (line[0] == '@') {
            const std::string name = (dir / line.substr(1)).c_str();
            script += "texts off\nframes 1\nscreenshot " + name + "-bare.png\ntexts on\nframes 1\nscreenshot " + name +
                      ".png\n";
        } else {
            script += line + "\n";
        }
    }
    return script;
}

// Writes the walk, with its shots, into dir and runs the build's menu-script over it with `args` before
// a data folder of dir's; its exit status, with what it printed in out and err.
inline int RunShotWalk(const std::string& walk, const TempDir& dir, const std::string& args, std::string& out,
                       std::string& err) {
    std::ofstream(dir / "walk.txt") << ShotScript(walk, dir);
    return RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, args + " --data-dir " + (dir / "data") + " " + (dir / "walk.txt"),
                        out, err);
}
