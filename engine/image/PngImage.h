// PNG pictures decoded with libpng into 8-bit RGBA rows, top row first. Used by CGLImage and the image tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// False, with libpng's reason in error, when the bytes are not a PNG it can read or the picture is larger
// than maxSide on either side.
bool DecodePng(const void* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error,
               int maxSide = 8192);
