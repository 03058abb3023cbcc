// A screenshot menu-script saved, read back as RGBA rows for the picture tests of the menus
// (MenuLookTest, EndScreensTest).
#pragma once

#include "tools/image/ImageConvert.h"

#include <gtest/gtest.h>

#include <cstdint>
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
