// PNG decoding through libpng's simplified reader, which checks the file's own sizes as it goes.
#include "engine/image/PngImage.h"

#include <png.h>

#include <cstring>

// Decodes a PNG held in memory in two libpng steps: the header comes first, so that the size can
// be checked before the pixel buffer is allocated, then the pixels are written as RGBA. On failure
// rgba is left empty and both sizes are 0.
bool DecodePng(const void* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error,
               int maxSide) {
    width = height = 0;
    rgba.clear();
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!data || size == 0 || !png_image_begin_read_from_memory(&image, data, size)) {
        // Null or empty data never reaches libpng, so its message is still blank and the fixed
        // text is used.
        error = image.message[0] ? image.message : "not a PNG";
        png_image_free(&image);
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
        image.height > static_cast<png_uint_32>(maxSide)) {
        error = "picture size out of range";
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        error = image.message;
        rgba.clear();
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}
