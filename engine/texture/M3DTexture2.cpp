// The 3-D texture: ".gtx" and ".pvr" loads, textures from pixels, hand-built mip-maps and atlas cells.
#include "engine/texture/M3DTexture2.h"

#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/image/GtxFile.h"
#include "engine/image/PvrFile.h"

#include <GLES/glext.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The palette entry textures draw for the colour key: magenta with alpha 0.
constexpr uint16_t kTransparentMagenta = 0xF83E;
// The hand-built levels of side 8 and below: R 255, G 255, B 255, A 114.
constexpr uint8_t kFadeTexel[4] = {255, 255, 255, 114};

// Compares the last three letters only, without the dot and with case, so "PVR" does not match;
// the length test keeps the pointer inside a shorter name.
bool EndsInPvr(const char* name) {
    size_t length = strlen(name);
    return length >= 3 && strcmp(name + length - 3, "pvr") == 0;
}

// Atlas cells are 64 x 32 pixels.
constexpr int kCellWidth = 64;
constexpr int kCellHeight = 32;

// Halving by one side length and averaging four separate bytes a pixel works only for square
// pictures with 8-bit RGBA channels.
bool CanBuildMipMaps(const TextureHeader& header) {
    return header.width == header.height && header.format == GL_RGBA && header.type == GL_UNSIGNED_BYTE;
}

} // namespace

// Cuts at the first backslash, so "a\b\c.gtx" gives "b\c.gtx". The result points into path and is
// good only as long as path is.
const char* TextureNameOf(const char* path) {
    const char* slash = strchr(path, '\\');
    return slash ? slash + 1 : path;
}

CM3DTexture2::CM3DTexture2(const char* path, bool colourKey, int minFilter, int magFilter, MIPMAP_METHOD method,
                           bool flip) {
    if (!path)
        path = "";
    SetName(TextureNameOf(path));
    CMemoryStream* stream = new CMemoryStream(path);
    char line[320];
    snprintf(line, sizeof(line), "*** loading tex %s", path);
    appDebugLog("CM3DTexture2", line);
    if (EndsInPvr(m_name))
        LoadPvr(*stream, path, minFilter, magFilter);
    else
        LoadGtx(*stream, path, colourKey, minFilter, magFilter, method, flip);
    delete stream;
}

CM3DTexture2::CM3DTexture2(const void* pixels, int width, int height, const char* name, int format, int type,
                           int minFilter, int magFilter, MIPMAP_METHOD method) {
    m_width = static_cast<uint16_t>(width);
    m_height = static_cast<uint16_t>(height);
    SetName(TextureNameOf(name ? name : ""));
    m_hasAlpha = format == GL_RGBA;
    // Name, size and alpha are set before this test, so they are filled in even when no texture is
    // made.
    if (!g_pGL || width <= 0 || height <= 0)
        return;
    m_texture = NewTexture();
    setupMipMapAndFiltering(minFilter, magFilter, method);
    UploadTexImage(0, static_cast<GLenum>(format), width, height, static_cast<GLenum>(type), pixels);
    if (type != GL_UNSIGNED_SHORT_5_5_5_1)
        DrawWarmUpLine();
}

CM3DTexture2::CM3DTexture2(const void*, const void*, int, int, int, int, GXTexFmt, const char* name) {
    SetName(name ? name : "--DataLoad--");
}

CM3DTexture2::~CM3DTexture2() {
    if (m_texture >= 0 && g_pGL) {
        GLuint texture = static_cast<GLuint>(m_texture);
        g_pGL->glDeleteTextures(1, &texture);
    }
}

// Needs g_pGL. The new texture is left bound, and the filter and upload calls that follow act on
// the bound texture, so nothing may bind another in between.
int CM3DTexture2::NewTexture() {
    GLuint texture = 0;
    g_pGL->glGenTextures(1, &texture);
    g_pGL->glBindTexture(GL_TEXTURE_2D, texture);
    g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return static_cast<int>(texture);
}

void CM3DTexture2::LoadGtx(CStream& stream, const char* path, bool colourKey, int minFilter, int magFilter,
                           MIPMAP_METHOD method, bool flip) {
    GtxImage file;
    bool read = GtxFile::Read(stream, GtxReader::Texture, path, file);
    stream.Close();
    const TextureHeader& header = file.header;
    const GtxLayout& layout = file.layout;
    std::vector<uint8_t>& body = file.body;
    if (!read)
        return;
    if (!g_pGL) {
        LogImageProblem(path, "no GL context to hold it; not loaded");
        return;
    }
    m_width = header.width;
    m_height = header.height;
    m_hasAlpha = header.format == GL_RGBA;
    // The palette, when there is one, comes before the pixels and must stay in place; only the
    // rows after it are turned.
    if (flip)
        GtxFile::FlipRows(body.data() + layout.paletteBytes, header.height, layout.pitch);

    m_texture = NewTexture();
    if (layout.paletteBytes == 0) {
        if (method == MIPMAP_MANUAL && !CanBuildMipMaps(header)) {
            LogImageProblem(path, "hand-built mip-maps need a square GL_RGBA picture; level 0 only");
            method = MIPMAP_NONE;
        }
        setupMipMapAndFiltering(minFilter, magFilter, method);
        if (method == MIPMAP_MANUAL) {
            GenerateManualMipMapsAndLoadToGL(body.data(), header);
        } else if (method == MIPMAP_GENERATE && header.type == GL_UNSIGNED_SHORT_4_4_4_4) {
            // A software GL compiles its mip-map generation for each pixel format it meets, for tens of
            // milliseconds; a 4-4-4-4 picture goes up as bytes, through the path the byte textures share.
            // The full-size level samples the same; it takes twice the memory.
            const std::vector<uint8_t> bytes =
                GtxFile::Rgba4444ToBytes(body.data(), static_cast<size_t>(header.width) * header.height);
            UploadTexImage(0, GL_RGBA, header.width, header.height, GL_UNSIGNED_BYTE, bytes.data());
        } else {
            UploadTexImage(0, header.format, header.width, header.height, header.type, body.data());
        }
    } else {
        GLenum format = header.format;
        // The palette is rewritten in place and the format has to change with it, since its
        // entries now carry an alpha bit.
        if (colourKey) {
            GtxFile::ConvertPalette(body.data(), 256, kTransparentMagenta);
            format = GL_PALETTE8_RGB5_A1_OES;
        }
        setupMipMapAndFiltering(minFilter, magFilter, MIPMAP_NONE);
        // bodySize covers the palette and the indexes behind it, as GL's compressed palette
        // formats take both in one block. The caller's method is not used on this path; the
        // filters are set up with MIPMAP_NONE.
        UploadCompressedTexImage(format, header.width, header.height, layout.bodySize, body.data());
    }
    DrawWarmUpLine();
}

void CM3DTexture2::LoadPvr(CStream& stream, const char* path, int minFilter, int magFilter) {
    PvrHeader header;
    std::vector<uint8_t> data;
    bool read = PvrFile::Read(stream, path, header, data);
    stream.Close();
    if (!read)
        return;
    if (!g_pGL) {
        LogImageProblem(path, "no GL context to hold it; not loaded");
        return;
    }
    m_texture = NewTexture();
    // Blending follows the picture: PVRTC words with translucent colours or punch-through pixels.
    bool translucent = false;
    UploadPvrLevels(header, data, PvrFile::LevelCount(header), &translucent);
    // Known only after UploadPvrLevels has filled in translucent, so this cannot move above it.
    m_hasAlpha = translucent ? 1 : 0;
    // A file that brings its own mip-map levels needs no method for making them, so the filters
    // are set directly.
    if (header.mipCount != 0) {
        g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    } else {
        setupMipMapAndFiltering(minFilter, magFilter, MIPMAP_NONE);
    }
    DrawWarmUpLine();
}

// Works on the texture the caller has bound. A 32-pixel picture goes up as level 0, level 1 (side
// 16) is averaged from it, and levels 2 to 5 (sides 8, 4, 2, 1) are filled with kFadeTexel.
void CM3DTexture2::GenerateManualMipMapsAndLoadToGL(const uint8_t* pixels, const TextureHeader& header) {
    if (!CanBuildMipMaps(header)) {
        UploadTexImage(0, header.format, header.width, header.height, header.type, pixels);
        return;
    }
    int side = header.width;
    UploadTexImage(0, GL_RGBA, side, side, GL_UNSIGNED_BYTE, pixels);
    g_pGL->glGetError();
    std::vector<uint8_t> above(pixels, pixels + static_cast<size_t>(side) * side * 4);
    int aboveSide = side;
    for (int k = 1; (side >> k) >= 1; ++k) {
        int s = side >> k;
        std::vector<uint8_t> level(static_cast<size_t>(s) * s * 4);
        for (int y = 0; y < s; ++y) {
            for (int x = 0; x < s; ++x) {
                uint8_t* out = &level[(static_cast<size_t>(y) * s + x) * 4];
                for (int c = 0; c < 4; ++c) {
                    // Once a level is this small all deeper ones are too, so above is no longer
                    // read.
                    if (s <= 8) {
                        out[c] = kFadeTexel[c];
                        continue;
                    }
                    // The first of four pixels in the level above. For x 5, y 3 and aboveSide 32
                    // it is pixel 6 * 32 + 10 = 202, byte 808 + c. s is aboveSide halved and
                    // rounded down, so the right and lower neighbours stay inside.
                    const uint8_t* p = &above[(static_cast<size_t>(2 * y) * aboveSide + 2 * x) * 4 + c];
                    size_t down = static_cast<size_t>(aboveSide) * 4;
                    // The mean is rounded down: 10, 20, 30 and 41 sum to 101 and give 25.
                    out[c] = static_cast<uint8_t>((p[0] + p[4] + p[down] + p[down + 4]) >> 2);
                }
            }
        }
        UploadTexImage(k, GL_RGBA, s, s, GL_UNSIGNED_BYTE, level.data());
        g_pGL->glGetError();
        above.swap(level);
        aboveSide = s;
    }
}

// Uploads the new texture before the old one is deleted, so a failed read or a cell outside the
// atlas leaves the current one in use.
void CM3DTexture2::ReCreateTexture(CStream& atlas, const char* name, int cell, int cellsPerRow, int, bool flip,
                                   int minFilter, int magFilter, MIPMAP_METHOD method) {
    (void)name;
    GtxImage file;
    bool read = GtxFile::Read(atlas, GtxReader::GLImage, m_name, file);
    atlas.Close();
    const TextureHeader& header = file.header;
    const GtxLayout& layout = file.layout;
    const std::vector<uint8_t>& body = file.body;
    if (!read)
        return;
    // A cellsPerRow of 0 or less gives -1, which avoids the division and is turned down by the
    // column test below.
    int column = cellsPerRow > 0 ? cell % cellsPerRow : -1;
    int row = cellsPerRow > 0 ? cell / cellsPerRow : -1;
    // Cells start every 49 pixels across and 34 down, 2 in from the edge. Cell 7 with 5 a row is
    // column 2, row 1: x 100 and top 36, or top 186 when flipped in an atlas 256 high.
    int x = 49 * column + 2;
    int top = flip ? header.height - 34 * row - 36 : 34 * row + 2;
    if ((header.format != GL_RGB && header.format != GL_RGBA) || cell < 0 || column < 0 ||
        x + kCellWidth > header.width || top < 0 || top + kCellHeight > header.height || !g_pGL) {
        char text[160];
        snprintf(text, sizeof(text), "cell %d (%d a row) is not in a %u x %u RGB atlas; texture kept", cell,
                 cellsPerRow, header.width, header.height);
        LogImageProblem(m_name, text);
        return;
    }
    int bytes = layout.bitsPerPixel / 8;
    std::vector<uint8_t> pixels(static_cast<size_t>(kCellWidth) * kCellHeight * bytes);
    for (int t = 0; t < kCellHeight; ++t) {
        // Flipped cells are read from their last row upwards: t 0 takes row top + 31.
        int source = flip ? top + kCellHeight - 1 - t : top + t;
        memcpy(&pixels[static_cast<size_t>(t) * kCellWidth * bytes],
               &body[static_cast<size_t>(source) * layout.pitch + static_cast<size_t>(x) * bytes],
               static_cast<size_t>(kCellWidth) * bytes);
    }
    GLenum format = header.format;
    // These pixels have a fourth byte although the format says GL_RGB; it is made opaque, and the
    // format becomes GL_RGBA so that GL steps four bytes a pixel.
    if (GtxFile::IsFourByteRgb(GtxReader::GLImage, header)) {
        GtxFile::OpaqueFourthBytes(pixels.data(), static_cast<size_t>(kCellWidth) * kCellHeight);
        format = GL_RGBA;
    }
    int texture = NewTexture();
    setupMipMapAndFiltering(minFilter, magFilter, method);
    UploadTexImage(0, format, kCellWidth, kCellHeight, header.type, pixels.data());
    if (m_texture >= 0) {
        GLuint old = static_cast<GLuint>(m_texture);
        g_pGL->glDeleteTextures(1, &old);
    }
    m_texture = texture;
}

// Wrap modes belong to the texture object, so it is bound first; it stays bound afterwards.
void CM3DTexture2::SetRepeatMode(int wrapS, int wrapT) {
    if (m_texture < 0 || !g_pGL)
        return;
    g_pGL->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_texture));
    g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
    g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
}

// snprintf cuts a long name to fit m_name and still ends it with a zero; null becomes an empty
// name.
void CM3DTexture2::SetName(const char* name) { snprintf(m_name, sizeof(m_name), "%s", name ? name : ""); }
