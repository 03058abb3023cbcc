// One texture of the 3-D engine: loaded from a ".gtx" or ".pvr", made from pixels composed in memory, or
// cut from an atlas cell. Used by the texture manager, meshes, the 3-D device (which binds it) and the
// texture builders.
#pragma once

#include "engine/texture/TextureUpload.h"

#include <cstdint>

class CStream;
struct TextureHeader;

// A texture format of another platform's texture API; the empty texture keeps no use for it.
enum GXTexFmt : int {};

class CM3DTexture2 {
public:
    static constexpr int kNameSize = 64;

    // Loads path through the resource manager (logging "*** loading tex <path>"). A name ending in the
    // lower-case letters "pvr" is read as ".pvr": every level the file has is uploaded, and with mip-maps
    // the filters are set as given, without them through setupMipMapAndFiltering(min, mag, 0). Any other
    // name is read as ".gtx" (GL_RGB, GL_RGBA or GL_PALETTE8_R5_G6_B5_OES); rows are flipped when flip is
    // set (after the palette), and with colourKey a palette's colour key becomes transparent magenta
    // 0xF83E (format GL_PALETTE8_RGB5_A1_OES). Wrap modes GL_REPEAT; then the warm-up line.
    // A file that is missing or refused leaves the texture missing (IsMissing) with one log line.
    CM3DTexture2(const char* path, bool colourKey, int minFilter, int magFilter, MIPMAP_METHOD method, bool flip);
    // A texture from the caller's pixels (kits, faces, crowds composed in memory), named after the first
    // backslash of name; the warm-up line is drawn unless type is GL_UNSIGNED_SHORT_5_5_5_1.
    CM3DTexture2(const void* pixels, int width, int height, const char* name, int format, int type, int minFilter,
                 int magFilter, MIPMAP_METHOD method);
    // An empty, missing texture named name, or "--DataLoad--" without one.
    CM3DTexture2(const void*, const void*, int, int, int, int, GXTexFmt, const char* name);
    // An empty, missing texture for code that fills in a GL texture of its own (tests, test scenes).
    CM3DTexture2() = default;
    // Deletes the GL texture, if there is one.
    virtual ~CM3DTexture2();
    CM3DTexture2(const CM3DTexture2&) = delete;
    CM3DTexture2& operator=(const CM3DTexture2&) = delete;

    // Replaces the texture by one 64 x 32 cell of a GL_RGB or GL_RGBA ".gtx" atlas (4 bytes a pixel for
    // byte types, else 2): column cell % cellsPerRow, row cell / cellsPerRow; pixels from x = 49 x column + 2;
    // without flip atlas rows 34 x row + 2 on become rows 0 to 31, with flip (H the atlas height) rows
    // H - 34 x row - 36 to H - 34 x row - 5 become rows 31 down to 0. Width and height keep their values.
    // A cell outside the atlas, or an atlas that cannot be read, keeps the old texture with one log line.
    // name and the fifth argument are not used.
    void ReCreateTexture(CStream& atlas, const char* name, int cell, int cellsPerRow, int, bool flip, int minFilter,
                         int magFilter, MIPMAP_METHOD method);
    // Binds the texture and sets both wrap modes.
    void SetRepeatMode(int wrapS, int wrapT);
    // Copies up to 63 characters of name.
    void SetName(const char* name);
    // Uploads a square picture of 4 bytes a pixel (R, G, B, A) and levels 1 to log2(width) built from it:
    // 2 x 2 box averages down to side 16, translucent white (255, 255, 255, 114) from side 8 down. Any other
    // picture (header format and type, width and height) gets level 0 only.
    void GenerateManualMipMapsAndLoadToGL(const uint8_t* pixels, const TextureHeader& header);

    // A texture without a GL object: the file was missing or refused, or it was made empty.
    bool IsMissing() const { return m_texture < 0; }
    // The GL texture to bind: 0 (none, so drawing is untextured) while the texture is missing.
    int GetGLTexture() const { return m_texture < 0 ? 0 : m_texture; }
    // True when the pixels are GL_RGBA: drawn with alpha blending.
    bool HasAlpha() const { return m_hasAlpha != 0; }
    const char* GetName() const { return m_name; }

    uint16_t m_width = 0; // 0 for ".pvr" files
    uint16_t m_height = 0;
    char m_name[kNameSize] = {};
    int m_texture = -1;
    uint8_t m_hasAlpha = 0;

private:
    void LoadGtx(CStream& stream, const char* path, bool colourKey, int minFilter, int magFilter, MIPMAP_METHOD method,
                 bool flip);
    void LoadPvr(CStream& stream, const char* path, int minFilter, int magFilter);
    // Generates and binds a new texture with both wrap modes GL_REPEAT; returns its name.
    static int NewTexture();
};

// The part of a resource path after its first backslash ("Texture\a.gtx" -> "a.gtx"), or the whole path.
const char* TextureNameOf(const char* path);
