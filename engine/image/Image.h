// The base of every 2-D picture: sizes, pixel buffer and the software rasteriser's key, and the
// factory that picks the in-memory image class from a ".gtx" file. Used by the image classes, the 2-D
// drawing contexts, sprites, fonts and the texture builders.
#pragma once

#include <cstdint>

class CStream;

// A missing image is one of size 0 x 0, with no pixels and no texture: every loader yields it for a
// file it refuses (a line in the debug log says why), and every drawing path skips it (IsMissing;
// CGLImage::IsNull says the same for GL images).
class CImage {
public:
    CImage() = default;
    virtual ~CImage() = default;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    virtual int GetWidth() { return m_width; }
    virtual int GetHeight() { return m_height; }

    // Stores the sizes and the shift code: low nibble log2(pitch), high nibble log2(height), both for
    // powers of two up to 2^15; 0xFF when either is not such a power.
    void SetSize(int width, int height, int pitch);
    bool IsMissing() const { return m_width == 0 || m_height == 0; }

    // Peeks at the high byte of the file's format (the stream's position is kept): bits 0 and 4 both set
    // (GL_ALPHA, GL_RGB, GL_RGBA) give null, bit 0 alone (the palette formats) a CIndexedImage, anything
    // else a CRgbImage read without flip. The image may be missing.
    static CImage* CreateImage(CStream& stream);
    // The same for a resource by name.
    static CImage* CreateImage(const char* name);
    // Peeks at format and type, then sets the stream to position 0: 1 for GL_RGB with 5-6-5 and for
    // GL_RGBA with 4-4-4-4, GL_BYTE or GL_UNSIGNED_BYTE; 0 for GL_PALETTE8_R5_G6_B5_OES; 4 otherwise.
    static int GetImageType(CStream& stream);

    int m_kind = 0; // 0 indexed, 1 RGB, 2 mutable; a GL image's file format
    uint8_t m_bHasAlpha = 0;
    uint8_t m_bitsPerPixel = 0; // 4, 8, 16, 24 or 32
    uint8_t m_flags = 0;        // kKeyInUse when m_key is used
    uint8_t m_shift = 0xFF;
    int m_key = -1; // the software rasteriser skips pixels of this value; -1 none
    uint8_t* m_pPixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_pitch = 0; // bytes a row

    static constexpr uint8_t kKeyInUse = 0x02;
};
