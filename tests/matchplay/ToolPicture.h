// A picture matchplay saved, read back as RGBA for the tests that check its pixels, and the fields of
// its frame lines. Used by the matchplay tool tests.
#pragma once

#include "tools/image/ImageConvert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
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

// The share (0-1) of a box's pixels that differ between two pictures by more than 24 levels summed.
inline double ChangedShare(const ToolPicture& a, const ToolPicture& b, int x0, int y0, int w, int h) {
    int changed = 0, all = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t *p = a.At(x, y), *q = b.At(x, y);
            changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
            ++all;
        }
    return all ? static_cast<double>(changed) / all : 0;
}

// A field's text (up to the next blank) in a frame line, "" when missing.
inline std::string Field(const std::string& line, const char* name) {
    const std::string key = std::string(" ") + name + "=";
    const size_t at = line.find(key);
    if (at == std::string::npos)
        return "";
    const size_t from = at + key.size();
    return line.substr(from, line.find(' ', from) - from);
}
