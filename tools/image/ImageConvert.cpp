// Pixel conversions of the image tool, the palette builder and the PVRTC mip-map chain, writing through
// the engine's own ".gtx" and ".pvr" writers.
#include "tools/image/ImageConvert.h"

#include "core/MemoryStream.h"
#include "core/QuotedName.h"
#include "engine/image/GtxFile.h"
#include "engine/image/PngImage.h"
#include "engine/image/PvrFile.h"
#include "engine/image/Pvrtc.h"
#include "tools/cli/ToolInput.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// A PNG source or picture read back: far past any the content or the tests hold, and refused from its
// first bytes when it is not a PNG.
constexpr size_t kLargestPng = 64u << 20;
const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

const std::map<std::string, ImageFormat> kFormats = {
    {"alpha", ImageFormat::Alpha},       {"rgb565", ImageFormat::Rgb565},     {"rgba4444", ImageFormat::Rgba4444},
    {"rgba5551", ImageFormat::Rgba5551}, {"rgb", ImageFormat::Rgb},           {"rgba", ImageFormat::Rgba},
    {"palette8", ImageFormat::Palette8}, {"palette4", ImageFormat::Palette4}, {"pvrtc4", ImageFormat::Pvrtc4},
    {"pvrtc2", ImageFormat::Pvrtc2},
};

// Scales 0-255 to 0-levels, rounding to the nearest: 128 to 31 levels is (3968 + 127) / 255 = 16.
// Both ends are exact, 0 to 0 and 255 to levels.
int To(int v, int levels) { return (v * levels + 127) / 255; }

// Red takes the top 5 bits, green the middle 6, blue the low 5. The colour 255, 128, 0 becomes 31,
// 32, 0, which is 0xFC00.
uint16_t Rgb565(const uint8_t* p) {
    return static_cast<uint16_t>(To(p[0], 31) << 11 | To(p[1], 63) << 5 | To(p[2], 31));
}

// v & (v - 1) clears the lowest set bit: 64 leaves 0, 96 leaves 64. Zero would pass that test,
// hence v > 0.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Entry 0 the colour key, then each colour as it first appears.
bool BuildPalette(const std::vector<uint8_t>& rgba, size_t pixels, int entries, std::vector<uint16_t>& palette,
                  std::vector<uint8_t>& indices, std::string& error) {
    palette.assign(1, kColourKey);
    // Seeding the map with the key means an opaque pixel that reduces to the key colour shares
    // entry 0 with the transparent ones.
    std::map<uint16_t, uint8_t> index{{kColourKey, 0}};
    indices.resize(pixels);
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &rgba[i * 4];
        // Alpha is cut at 128 and then dropped. Colours are compared after their reduction to 16
        // bits, so two close shades may take one entry.
        uint16_t colour = p[3] < 128 ? kColourKey : Rgb565(p);
        auto found = index.find(colour);
        if (found == index.end()) {
            // Tested before a new colour is added, so with at most 256 entries every index fits a
            // byte. A 16-entry palette holds 15 colours besides the key.
            if (static_cast<int>(palette.size()) == entries) {
                error = "more than " + std::to_string(entries - 1) + " colours (besides the transparent key) for a " +
                        std::to_string(entries) + "-entry palette";
                return false;
            }
            found = index.emplace(colour, static_cast<uint8_t>(palette.size())).first;
            palette.push_back(colour);
        }
        indices[i] = found->second;
    }
    // Padding to the full count gives the palette a fixed length, so the indices start at byte 32
    // or 512 however few colours are used.
    palette.resize(static_cast<size_t>(entries), 0);
    return true;
}

// Writes the low byte first whatever the machine's own byte order.
void PutU16(std::vector<uint8_t>& body, size_t at, uint16_t v) {
    body[at] = static_cast<uint8_t>(v);
    body[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Fills the header and the pixel data for the formats other than PVRTC. Rows are taken in the
// order given, so any flip must already be done, and rgba must hold width x height x 4 bytes.
bool GtxBody(const std::vector<uint8_t>& rgba, int width, int height, ImageFormat format, TextureHeader& header,
             std::vector<uint8_t>& body, std::string& error) {
    size_t pixels = static_cast<size_t>(width) * height;
    header.width = static_cast<uint16_t>(width);
    header.height = static_cast<uint16_t>(height);
    // The default for formats with whole bytes a channel; the 16-bit ones replace it below.
    header.type = GL_UNSIGNED_BYTE;
    switch (format) {
    case ImageFormat::Alpha:
        header.format = GL_ALPHA;
        body.resize(pixels);
        for (size_t i = 0; i < pixels; ++i)
            body[i] = rgba[i * 4 + 3];
        return true;
    case ImageFormat::Rgb:
    case ImageFormat::Rgba: {
        int bytes = format == ImageFormat::Rgb ? 3 : 4;
        header.format = format == ImageFormat::Rgb ? GL_RGB : GL_RGBA;
        body.resize(pixels * bytes);
        for (size_t i = 0; i < pixels; ++i)
            memcpy(&body[i * bytes], &rgba[i * 4], static_cast<size_t>(bytes));
        return true;
    }
    case ImageFormat::Rgb565:
    case ImageFormat::Rgba4444:
    case ImageFormat::Rgba5551:
        body.resize(pixels * 2);
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t* p = &rgba[i * 4];
            uint16_t v;
            if (format == ImageFormat::Rgb565) {
                header.format = GL_RGB;
                header.type = GL_UNSIGNED_SHORT_5_6_5;
                v = Rgb565(p);
            } else if (format == ImageFormat::Rgba4444) {
                header.format = GL_RGBA;
                header.type = GL_UNSIGNED_SHORT_4_4_4_4;
                v = static_cast<uint16_t>(To(p[0], 15) << 12 | To(p[1], 15) << 8 | To(p[2], 15) << 4 | To(p[3], 15));
            } else {
                header.format = GL_RGBA;
                header.type = GL_UNSIGNED_SHORT_5_5_5_1;
                // The single alpha bit is set from 128 up, the same cut that the palettes use for
                // their key.
                v = static_cast<uint16_t>(To(p[0], 31) << 11 | To(p[1], 31) << 6 | To(p[2], 31) << 1 |
                                          (p[3] >= 128 ? 1 : 0));
            }
            PutU16(body, i * 2, v);
        }
        return true;
    case ImageFormat::Palette8:
    case ImageFormat::Palette4: {
        bool four = format == ImageFormat::Palette4;
        // Two pixels share a byte, so an odd width would make every second row start in the middle
        // of one.
        if (four && (width & 1)) {
            error = "a palette4 picture needs an even width";
            return false;
        }
        std::vector<uint16_t> palette;
        std::vector<uint8_t> indices;
        if (!BuildPalette(rgba, pixels, four ? 16 : 256, palette, indices, error))
            return false;
        header.format = four ? GL_PALETTE4_R5_G6_B5_OES : GL_PALETTE8_R5_G6_B5_OES;
        header.paletteCount = four ? 0 : 1;
        size_t paletteBytes = palette.size() * 2;
        // The palette comes first, then the indices: an 8 x 2 palette4 picture takes 32 + 8 = 40
        // bytes. The zero fill matters because the 4-bit indices are merged in with |=.
        body.assign(paletteBytes + (four ? pixels / 2 : pixels), 0);
        for (size_t i = 0; i < palette.size(); ++i)
            PutU16(body, i * 2, palette[i]);
        // With 4 bits, the even pixel takes the high half of the byte and the odd one the low
        // half: indices 3 and 10 make 0x3A.
        for (size_t i = 0; i < pixels; ++i) {
            if (!four)
                body[paletteBytes + i] = indices[i];
            else
                body[paletteBytes + i / 2] |= static_cast<uint8_t>(i & 1 ? indices[i] : indices[i] << 4);
        }
        return true;
    }
    // ConvertImage sends the PVRTC formats elsewhere, so they do not get this far; error is not
    // set here.
    default:
        return false;
    }
}

// The next smaller level: each pixel the mean of up to 2 x 2 pixels above it.
std::vector<uint8_t> HalfSize(const std::vector<uint8_t>& rgba, int width, int height) {
    int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0, n = 0;
                // The bounds matter once a side is down to 1: a 1 x 2 level averages 2 pixels, not
                // 4.
                for (int dy = 0; dy < 2 && 2 * y + dy < height; ++dy) {
                    for (int dx = 0; dx < 2 && 2 * x + dx < width; ++dx) {
                        sum += rgba[(static_cast<size_t>(2 * y + dy) * width + 2 * x + dx) * 4 + c];
                        ++n;
                    }
                }
                // Adding n / 2 rounds to the nearest, halves up: 10 and 11 give (21 + 1) / 2 = 11.
                out[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>((sum + n / 2) / n);
            }
        }
    }
    return out;
}

bool PvrFileBytes(const std::vector<uint8_t>& rgba, int width, int height, bool twoBit, std::vector<uint8_t>& file,
                  std::string& error) {
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width > PvrFile::kMaxSide || height > PvrFile::kMaxSide) {
        error = "PVRTC needs power-of-two sides up to " + std::to_string(PvrFile::kMaxSide);
        return false;
    }
    bool alpha = false;
    // A single pixel that is not fully opaque marks the whole picture as having alpha.
    for (size_t i = 3; i < rgba.size(); i += 4)
        alpha = alpha || rgba[i] != 255;
    std::vector<uint8_t> data;
    std::vector<uint8_t> level = rgba;
    int w = width, h = height, mipCount = 0;
    // Compresses the picture and each halved level down to 1 x 1, one after the other in data.
    // mipCount leaves out the full size: 8 x 4 is followed by 4 x 2, 2 x 1 and 1 x 1, so it ends
    // at 3. The place to write is taken after the resize, which may move the buffer.
    while (true) {
        size_t at = data.size();
        data.resize(at + PvrtcLevelSize(w, h, twoBit));
        PvrtcCompress(level.data(), w, h, twoBit, data.data() + at);
        if (w == 1 && h == 1)
            break;
        level = HalfSize(level, w, h);
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        ++mipCount;
    }
    PvrHeader header = PvrFile::MakeHeader(width, height, twoBit, mipCount, alpha, static_cast<uint32_t>(data.size()));
    file.resize(PvrFile::kHeaderSize + data.size());
    // The stream is given the vector's own memory, so file has to have its final size before this.
    CMemoryStream out(file.data(), static_cast<int>(file.size()));
    return PvrFile::Write(out, header, data.data());
}

} // namespace

bool ParseImageFormat(const std::string& name, ImageFormat& format) {
    // An unknown name leaves format untouched.
    auto found = kFormats.find(name);
    if (found == kFormats.end())
        return false;
    format = found->second;
    return true;
}

bool ParseRowOrder(const std::string& name, RowOrder& order) {
    if (name == "bottom-up")
        order = RowOrder::BottomUp;
    else if (name == "top-down")
        order = RowOrder::TopDown;
    else
        return false;
    return true;
}

bool IsPvrFormat(ImageFormat format) { return format == ImageFormat::Pvrtc4 || format == ImageFormat::Pvrtc2; }

bool ConvertImage(const std::vector<uint8_t>& rgba, int width, int height, ImageFormat format, RowOrder order,
                  std::vector<uint8_t>& file, std::string& error) {
    // The sides must fit the header's 16-bit fields. The exact size test is what lets the code
    // below index pixels without checks of its own; it comes after the sign tests, so no negative
    // side is converted to size_t.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 ||
        rgba.size() != static_cast<size_t>(width) * height * 4) {
        error = "picture size out of range";
        return false;
    }
    // A copy, because the flip works in place and the caller's picture must stay as it is.
    // Flipping the RGBA rows before the conversion serves all formats alike.
    std::vector<uint8_t> rows = rgba;
    if (order == RowOrder::BottomUp)
        GtxFile::FlipRows(rows.data(), height, width * 4);
    if (IsPvrFormat(format))
        return PvrFileBytes(rows, width, height, format == ImageFormat::Pvrtc2, file, error);

    TextureHeader header;
    std::vector<uint8_t> body;
    if (!GtxBody(rows, width, height, format, header, body, error))
        return false;
    // The limit also keeps the sizes within the int that the stream and the writer take.
    if (body.size() > (256u << 20)) {
        error = "too large for a resource";
        return false;
    }
    file.resize(TextureHeader::kSize + body.size());
    CMemoryStream out(file.data(), static_cast<int>(file.size()));
    return GtxFile::Write(out, header, body.data(), static_cast<int>(body.size()));
}

bool ReadPngFile(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ToolInput::ReadBounded(path, kLargestPng, ToolInput::Expect{"a PNG picture", kPngSignature}, bytes, error))
        return false;
    if (!DecodePng(bytes.data(), bytes.size(), rgba, width, height, error, 65535)) {
        // The decoder's reason gets the path put in front; a failed read above passes its own text
        // on unchanged.
        error = QuotedName(path) + ": " + error;
        return false;
    }
    return true;
}

bool WritePngFile(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
                  std::string& error) {
    // libpng's simplified interface wants the structure cleared and its version set before use.
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The row stride of 0 means tightly packed rows, so rgba must hold width x height x 4 bytes,
    // which is not checked here. On failure libpng leaves its reason in image.message.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        error = QuotedName(path) + ": " + image.message;
        return false;
    }
    return true;
}
