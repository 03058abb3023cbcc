// The ".gtx" image file: its header, the body layout each reader gives a format and type, the
// palette colour-key conversion and the row flip. Used by the image classes, the textures and the image tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CStream;

// ".gtx" byte layout, every number a little-endian u16, no magic number:
//    0  format         GL_ALPHA, GL_RGB, GL_RGBA, GL_PALETTE4_R5_G6_B5_OES or GL_PALETTE8_R5_G6_B5_OES
//    2  type           GL_BYTE, GL_UNSIGNED_BYTE or a packed 16-bit type; not read for the palette formats
//    4  width          pixels
//    6  height         pixels
//    8  palette count  256-entry palettes of the indexed layout; read only by the indexed reader
//   10  reserved
//   12  body           the palette (u16 R5G6B5 entries), when the layout has one, then the rows from the
//                      one GL receives first (row 0) to the last, no padding between rows.
// Palette-4 rows hold two indices a byte, the first in the high nibble, as GL_OES_compressed_paletted_texture
// defines. Byte-channel pixels are R, G, B(, A) in that order.
struct TextureHeader {
    static constexpr int kSize = 12;
    uint16_t format = 0;
    uint16_t type = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t paletteCount = 0;
    uint16_t reserved = 0;
};

// The four readers differ in the formats they take and in the bytes a pixel of the byte types takes.
enum class GtxReader {
    GLImage,  // 2-D GL image: every format; byte RGB and RGBA both 4 bytes a pixel
    Texture,  // 3-D texture: RGB, RGBA and palette 8; byte RGB 3 bytes a pixel, RGBA 4
    RgbImage, // in-memory RGB image: 16-bit 5-6-5 and 4-4-4-4, unsigned bytes 3 a pixel, GL_BYTE 4
    Indexed,  // in-memory indexed image: palette count x 256 entries, then one byte a pixel
};

// Where a body's parts lie for one reader.
struct GtxLayout {
    int bitsPerPixel = 0; // 4, 8, 16, 24 or 32
    int paletteBytes = 0; // bytes before the first row
    int pitch = 0;        // bytes a row
    int bodySize = 0;     // palette and rows together
};

// A whole file as read: header, the reader's layout of it, and the body (palette and rows).
struct GtxImage {
    TextureHeader header;
    GtxLayout layout;
    std::vector<uint8_t> body;
};

// R5G6B5 palette entry that stands for "transparent" in the game's palette images.
constexpr uint16_t kColourKey = 0xF81F;

namespace GtxFile {

// The layout of a header for a reader; null when the reader takes it, else the reason it does not
// (unknown format or type, zero size, an odd palette-4 width, no palette for the indexed reader).
// A body larger than any stream can hold is refused as well.
const char* Layout(GtxReader reader, const TextureHeader& header, GtxLayout& layout);

// Reads the header and the whole body from the stream's position. On any problem (short header, a
// layout the reader refuses, a body longer than what the stream still holds) it writes one log line
// naming the file, allocates nothing beyond the header and returns false.
bool Read(CStream& stream, GtxReader reader, const char* name, GtxImage& image);

// Just the 12 header bytes; false when the stream holds fewer.
bool ReadHeader(CStream& stream, TextureHeader& header);

// Writes the header and the body; false when the stream took fewer bytes.
bool Write(CStream& stream, const TextureHeader& header, const uint8_t* body, int size);

// GL_RGB with GL_UNSIGNED_BYTE as the GL image reader lays it out: four bytes a pixel, the fourth
// unused. GL would take GL_RGB rows at three bytes a pixel, so such pixels go to GL as GL_RGBA once
// OpaqueFourthBytes has set every fourth byte to 255.
bool IsFourByteRgb(GtxReader reader, const TextureHeader& header);
void OpaqueFourthBytes(uint8_t* pixels, size_t pixelCount);

// count GL_UNSIGNED_SHORT_4_4_4_4 pixels (little-endian, red in the top nibble) as R, G, B, A bytes, each
// nibble n becoming n * 17, so that 0 stays 0 and 15 becomes 255: what GL samples from the 16-bit texel.
std::vector<uint8_t> Rgba4444ToBytes(const uint8_t* pixels, size_t count);

// Swaps rows i and height-1-i for i below height/2; the middle row of an odd height stays.
void FlipRows(uint8_t* rows, int height, int pitch);

// One R5G6B5 entry as R5G5B5A1: the colour key becomes transparent (the value given), any other
// colour keeps red and the upper five green bits, blue moves down a bit, and alpha is 1.
uint16_t KeyedEntry(uint16_t entry, uint16_t transparent);
// The same for count little-endian entries in place.
void ConvertPalette(uint8_t* palette, int count, uint16_t transparent);

} // namespace GtxFile

// Shared by the loaders: one line to the debug log, "name: text".
void LogImageProblem(const char* name, const char* text);
