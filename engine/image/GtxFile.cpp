// The ".gtx" layouts of the four readers, the bounded header and body read, the writer, the row flip
// and the palette colour-key conversion.
#include "engine/image/GtxFile.h"

#include "core/PlatformServices.h"
#include "core/Stream.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

// A null or empty name is logged as "(unnamed image)", and snprintf cuts a line longer than 511
// characters.
void LogImageProblem(const char* name, const char* text) {
    char line[512];
    snprintf(line, sizeof(line), "%s: %s", name && *name ? name : "(unnamed image)", text);
    appDebugLog("Image", line);
}

namespace GtxFile {

namespace {

bool IsRgbFormat(int format) { return format == GL_RGB || format == GL_RGBA; }

// The 16-bit types GL takes for the format; GL refuses the other pairings.
bool IsGLPackedPair(int format, int type) {
    return (format == GL_RGB && type == GL_UNSIGNED_SHORT_5_6_5) ||
           (format == GL_RGBA && (type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1));
}

// Bits a pixel and palette bytes for each reader; 0 bits when the reader does not take the pair.
// GL cannot take GL_BYTE pixels, so the GL readers refuse them.
void Choose(GtxReader reader, const TextureHeader& h, int& bits, int& palette, const char*& problem) {
    // The refusal is set up first, so a case below only has to name what it accepts; a pair that
    // matches nothing leaves with 0 bits and the general reason.
    bits = 0;
    palette = 0;
    problem = "format and type are not one this reader takes";
    switch (reader) {
    case GtxReader::GLImage:
        // Byte RGB takes 32 bits here, not 24. The palette formats are matched without looking at
        // the type; their palettes are 256 and 16 entries of two bytes, hence 512 and 32.
        if (h.format == GL_ALPHA && h.type == GL_UNSIGNED_BYTE)
            bits = 8;
        else if (IsRgbFormat(h.format) && h.type == GL_UNSIGNED_BYTE)
            bits = 32;
        else if (IsGLPackedPair(h.format, h.type))
            bits = 16;
        else if (h.format == GL_PALETTE8_R5_G6_B5_OES)
            bits = 8, palette = 512;
        else if (h.format == GL_PALETTE4_R5_G6_B5_OES)
            bits = 4, palette = 32;
        else if (IsRgbFormat(h.format) && h.type == GL_BYTE)
            problem = "GL_BYTE pixels cannot be given to GL";
        break;
    case GtxReader::Texture:
        // Unlike the 2-D reader, this one packs byte RGB in 24 bits and refuses GL_ALPHA and the
        // 4-bit palette.
        if (h.format == GL_RGB && h.type == GL_UNSIGNED_BYTE)
            bits = 24;
        else if (h.format == GL_RGBA && h.type == GL_UNSIGNED_BYTE)
            bits = 32;
        else if (IsGLPackedPair(h.format, h.type))
            bits = 16;
        else if (h.format == GL_PALETTE8_R5_G6_B5_OES)
            bits = 8, palette = 512;
        else if (IsRgbFormat(h.format) && h.type == GL_BYTE)
            problem = "GL_BYTE pixels cannot be given to GL";
        break;
    case GtxReader::RgbImage:
        if (!IsRgbFormat(h.format))
            break;
        // Once the format is RGB or RGBA, the type alone sets the depth.
        if (h.type == GL_UNSIGNED_SHORT_5_6_5 || h.type == GL_UNSIGNED_SHORT_4_4_4_4)
            bits = 16;
        else if (h.type == GL_UNSIGNED_BYTE)
            bits = 24;
        else if (h.type == GL_BYTE)
            bits = 32;
        break;
    case GtxReader::Indexed:
        // Format and type play no part for this reader. Three palettes take 3 * 512 = 1536 bytes
        // ahead of the rows, and the largest count, 65535, still fits an int.
        bits = 8;
        palette = h.paletteCount * 512;
        if (h.paletteCount == 0) {
            bits = 0;
            problem = "an indexed image needs at least one palette";
        }
        break;
    }
}

} // namespace

const char* Layout(GtxReader reader, const TextureHeader& h, GtxLayout& layout) {
    // Cleared first, so a refused header leaves an all-zero layout rather than values from an
    // earlier call.
    layout = GtxLayout();
    int bits, palette;
    const char* problem;
    Choose(reader, h, bits, palette, problem);
    if (bits == 0)
        return problem;
    if (h.width == 0 || h.height == 0)
        return "zero width or height";
    // A palette-4 row is width / 2 bytes: an odd width would split a pixel between rows.
    if (bits == 4 && (h.width & 1))
        return "a palette-4 image needs an even width";
    // Worked out in 64 bits because a header can ask for more than an int holds: 65535 x 65535 at
    // 32 bits is about 17 billion bytes. A 64 x 32 palette-4 picture has a pitch of 64 * 4 / 8 =
    // 32 and a body of 32 + 32 * 32 = 1056.
    long long pitch = static_cast<long long>(h.width) * bits / 8;
    long long body = palette + pitch * h.height;
    // Stream lengths and the layout's fields are ints, so the casts below rely on this limit.
    if (body > INT_MAX)
        return "too large";
    layout.bitsPerPixel = bits;
    layout.paletteBytes = palette;
    layout.pitch = static_cast<int>(pitch);
    layout.bodySize = static_cast<int>(body);
    return nullptr;
}

bool ReadHeader(CStream& stream, TextureHeader& header) {
    // The fields are decoded from bytes at fixed offsets instead of being read over the struct, so
    // the byte order of the machine does not matter. After a short read the header keeps the
    // values it had.
    uint8_t b[TextureHeader::kSize];
    if (stream.Read(b, sizeof(b)) != static_cast<int>(sizeof(b)))
        return false;
    header.format = static_cast<uint16_t>(ByteOrder::UShortLE(b));
    header.type = static_cast<uint16_t>(ByteOrder::UShortLE(b + 2));
    header.width = static_cast<uint16_t>(ByteOrder::UShortLE(b + 4));
    header.height = static_cast<uint16_t>(ByteOrder::UShortLE(b + 6));
    header.paletteCount = static_cast<uint16_t>(ByteOrder::UShortLE(b + 8));
    header.reserved = static_cast<uint16_t>(ByteOrder::UShortLE(b + 10));
    return true;
}

bool Read(CStream& stream, GtxReader reader, const char* name, GtxImage& image) {
    TextureHeader& header = image.header;
    GtxLayout& layout = image.layout;
    std::vector<uint8_t>& body = image.body;
    // Emptied before the first test, so no failure can leave an earlier picture's pixels in the
    // image.
    body.clear();
    if (stream.GetLength() <= 0) {
        LogImageProblem(name, "not found, or empty; not loaded");
        return false;
    }
    if (!ReadHeader(stream, header)) {
        LogImageProblem(name, "shorter than an image header; not loaded");
        return false;
    }
    if (const char* problem = Layout(reader, header, layout)) {
        char text[200];
        snprintf(text, sizeof(text), "%s (format %u, type %u, %u x %u); not loaded", problem, header.format,
                 header.type, header.width, header.height);
        LogImageProblem(name, text);
        return false;
    }
    // Counted from the current position, as the header has been read and the image need not begin
    // at the start of the stream.
    int left = stream.GetLength() - stream.GetPosition();
    // Checked before the resize, so a damaged header cannot cause a large allocation. Bytes beyond
    // the body are accepted and left unread.
    if (layout.bodySize > left) {
        char text[200];
        snprintf(text, sizeof(text), "%u x %u pixels need %d bytes, the file holds %d; not loaded", header.width,
                 header.height, layout.bodySize, left > 0 ? left : 0);
        LogImageProblem(name, text);
        return false;
    }
    body.resize(static_cast<size_t>(layout.bodySize));
    // A short read despite the length check empties the body again, so the caller never sees half
    // a picture.
    if (stream.Read(body.data(), layout.bodySize) != layout.bodySize) {
        LogImageProblem(name, "the pixels could not be read whole; not loaded");
        body.clear();
        return false;
    }
    return true;
}

bool Write(CStream& stream, const TextureHeader& h, const uint8_t* body, int size) {
    // The offsets must stay the same as those in ReadHeader.
    uint8_t b[TextureHeader::kSize];
    ByteOrder::PutShortLE(b, h.format);
    ByteOrder::PutShortLE(b + 2, h.type);
    ByteOrder::PutShortLE(b + 4, h.width);
    ByteOrder::PutShortLE(b + 6, h.height);
    ByteOrder::PutShortLE(b + 8, h.paletteCount);
    ByteOrder::PutShortLE(b + 10, h.reserved);
    // The body is written only after a whole header. The size is taken as given and not compared
    // with the header, so the caller has to make them agree.
    return stream.Write(b, sizeof(b)) == static_cast<int>(sizeof(b)) && stream.Write(body, size) == size;
}

bool IsFourByteRgb(GtxReader reader, const TextureHeader& header) {
    return reader == GtxReader::GLImage && header.format == GL_RGB && header.type == GL_UNSIGNED_BYTE;
}

void OpaqueFourthBytes(uint8_t* pixels, size_t pixelCount) {
    // Writes at every fourth byte from byte 3, so the buffer must hold pixelCount * 4 bytes.
    for (size_t i = 0; i < pixelCount; ++i)
        pixels[i * 4 + 3] = 0xFF;
}

std::vector<uint8_t> Rgba4444ToBytes(const uint8_t* pixels, size_t count) {
    std::vector<uint8_t> bytes(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const unsigned texel = pixels[i * 2] | pixels[i * 2 + 1] << 8;
        // Channel c is shifted down from bit 12 - 4 * c: the texel 0xF80A gives 15, 8, 0 and 10,
        // which become 255, 136, 0 and 170.
        for (int c = 0; c < 4; ++c)
            bytes[i * 4 + static_cast<size_t>(c)] = static_cast<uint8_t>((texel >> (12 - 4 * c) & 0xF) * 17);
    }
    return bytes;
}

void FlipRows(uint8_t* rows, int height, int pitch) {
    // Heights of 0 and 1 swap nothing. The pitch must be the real row length in bytes, or the
    // swaps would mix parts of different rows.
    for (int i = 0; i < height / 2; ++i) {
        uint8_t* a = rows + static_cast<size_t>(i) * pitch;
        uint8_t* b = rows + static_cast<size_t>(height - 1 - i) * pitch;
        for (int k = 0; k < pitch; ++k)
            std::swap(a[k], b[k]);
    }
}

uint16_t KeyedEntry(uint16_t entry, uint16_t transparent) {
    // The key is tested on the entry as stored; converted like other colours, 0xF81F would become
    // the opaque 0xF83F.
    if (entry == kColourKey)
        return transparent;
    // The first mask keeps bits 15 to 6, red and five green bits; the second keeps the shifted
    // blue in bits 5 to 1 and drops the lowest green bit, which the shift moved to bit 6. So
    // 0x1234 becomes 0x1200 | 0x28 | 1 = 0x1229.
    return static_cast<uint16_t>((entry & 0xFFC0) | ((entry << 1) & 0x3E) | 1);
}

void ConvertPalette(uint8_t* palette, int count, uint16_t transparent) {
    // Old and new entries are both two bytes, so each is replaced where it stands. Run it once per
    // palette: a second run would take the converted entries for R5G6B5 and shift their blue
    // again.
    for (int i = 0; i < count; ++i) {
        uint8_t* p = palette + i * 2;
        ByteOrder::PutShortLE(p, KeyedEntry(static_cast<uint16_t>(ByteOrder::UShortLE(p)), transparent));
    }
}

} // namespace GtxFile
