// The 2-D GL image: a ".gtx", ".pvr" or PNG picture held as an OpenGL ES texture that the GL 2-D context
// draws. Used by sprites, glyph fonts, the menus and the image file manager.
#pragma once

#include "engine/image/Image.h"
#include "engine/texture/TextureUpload.h"

#include <GLES/gl.h>

#include <memory>

class CGLImage : public CImage {
public:
    // An empty image: null (IsNull), size 0 x 0, no texture.
    CGLImage();
    // Loads a ".gtx" (every format; rows flipped when flip is set, palettes turned to R5G5B5A1 with the
    // colour key transparent white 0xFFFE) or, when pvr is set, level 0 of a ".pvr" from the stream into a
    // new texture, then draws the warm-up line. The ".gtx" path closes the stream; the ".pvr" path leaves it
    // open. A file the reader refuses gives a null image without touching GL; name is only for that log line.
    CGLImage(CStream& stream, bool flip, int minFilter, int magFilter, MIPMAP_METHOD method, float scale, bool pvr,
             const char* name = nullptr);
    // The same ".gtx" load spread over calls, for a picture too large to make in one frame: this reads and
    // prepares the pixels as above and makes the texture without storage; MakeRowStorage then makes its
    // storage without pixels and UploadRows sends them a band of rows at a time, the last band generating
    // the smaller levels (when the method asks GL for them) and drawing the warm-up line. Palette
    // pictures and a refused file are made here whole.
    struct InRowBands {};
    CGLImage(CStream& stream, bool flip, int minFilter, int magFilter, MIPMAP_METHOD method, float scale,
             const char* name, InRowBands);
    // A size x size texture from the caller's pixels (32 bits a pixel for byte types of GL_RGB and GL_RGBA,
    // else 16), or from zeroed pixels (GL_RGB and GL_RGBA only). No warm-up line.
    CGLImage(int size, uint16_t format, uint16_t type, void* pixels, int minFilter, int magFilter,
             MIPMAP_METHOD method);
    CGLImage(int size, uint16_t format, uint16_t type, int minFilter, int magFilter, MIPMAP_METHOD method);
    // A PNG file in memory, decoded with libpng and uploaded as GL_RGBA rows bottom-up (the picture's top row
    // last), the order sprite pages have; linear filters, no mip-maps. Null when it does not decode.
    CGLImage(char* buffer, int length);
    ~CGLImage() override;

    // Makes the storage of a load in row bands (once; the first UploadRows makes it when this was not
    // called), leaving GL's bound texture as it was: a call of its own, since GL's allocation of a large
    // picture's storage costs about what the copy of its pixels does.
    void MakeRowStorage();
    // Sends the next rows (at most rows of them, at least one) of a load in row bands to the texture,
    // leaving GL's bound texture as it was; true once every row is there (at once when none were left).
    bool UploadRows(int rows);
    // Whether rows of a load in row bands are still to go up: until then the texture is not to be drawn.
    bool UploadingRows() const { return m_pRows != nullptr; }

    // The size in the scale's units: width / scale and height / scale, truncated toward zero.
    int GetWidth() override;
    int GetHeight() override;
    bool IsNull() const { return m_bNull; }
    GLuint GetTexture() const { return m_texture; }
    // True when every pixel is fully opaque, so that a draw in an opaque colour may skip blending:
    // decided at load (no alpha channel, or every alpha at its maximum, ".pvr" level 0 included);
    // palette images and images made from pixels with alpha read as not opaque. SetOpaque overrides it for an image
    // whose owner knows better; it is never checked against the pixels.
    bool IsOpaque() const { return m_bOpaque && !m_bNull; }
    void SetOpaque(bool opaque) { m_bOpaque = opaque; }
    float GetScale() const { return m_scale; }

    // A new image read with no flip, linear filters, no mip-maps, scale 1.
    static CGLImage* CreateImage(CStream& stream);
    // The same over the named resource.
    static CGLImage* CreateImage(const char* name);

private:
    struct SPendingRows;

    // With inBands, an uncompressed picture's pixels are kept for UploadRows instead of sent.
    void LoadGtx(CStream& stream, bool flip, int minFilter, int magFilter, MIPMAP_METHOD method, const char* name,
                 bool inBands = false);
    void LoadPvr(CStream& stream, const char* name);
    void Create(int size, uint16_t format, uint16_t type, const void* pixels, int minFilter, int magFilter,
                MIPMAP_METHOD method);
    // Generates and binds the image's texture; false, leaving the image null, without a GL context.
    bool BeginTexture(const char* name);
    void BecomeNull();

    GLuint m_texture = 0;
    float m_scale = 1.0f;
    bool m_bNull = true;
    bool m_bOpaque = false;
    // The prepared pixels of a load in row bands until its last band is up.
    std::unique_ptr<SPendingRows> m_pRows;
};
