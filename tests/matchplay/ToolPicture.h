// A picture matchplay saved, read back as RGBA for the tests that check its pixels.
// Used by the matchplay tool tests.
#pragma once

#include "tools/image/ImageConvert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct ToolPicture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The PNG at path; a picture that cannot be read fails the test and comes back empty.
inline ToolPicture ReadToolPicture(const std::string& path) {
    ToolPicture p;
    std::string error;
    EXPECT_TRUE(ReadPngFile(path, p.rgba, p.width, p.height, error)) << error;
    return p;
}
