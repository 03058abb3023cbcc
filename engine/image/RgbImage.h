// In-memory RGB images: CRgbImage read from a ".gtx" and CMutableImage, the drawable canvas of the
// software rasteriser. Used by the texture builders of the match presentation and the menus.
#pragma once

#include "engine/image/Image.h"

// A ".gtx" of GL_RGB or GL_RGBA with 5-6-5, 4-4-4-4 or byte pixels, kept in memory (kind 1).
class CRgbImage : public CImage {
public:
    // Reads the file from the stream's position. 16-bit files keep 2 bytes a pixel, GL_UNSIGNED_BYTE files
    // 3, GL_BYTE files 4. Right after reading, 32-bit pixels are flipped upside down and turned from R, G, B, A
    // into B, G, R, A, and 4-4-4-4 pixels are flipped; then the rows are flipped once more when flip is set.
    // Alpha is recorded for GL_RGBA. A refused file (see GtxFile::Read) gives a missing image; name is only
    // for the log line.
    CRgbImage(CStream& stream, bool flip, const char* name = nullptr);
    ~CRgbImage() override;

    uint8_t m_bOwnsPixels = 0;

protected:
    CRgbImage() = default;
};

// A canvas the software rasteriser draws into (kind 2, key -1).
class CMutableImage : public CRgbImage {
public:
    // Over the caller's buffer, which stays the caller's.
    CMutableImage(unsigned width, unsigned height, unsigned pitch, int bitsPerPixel, void* pixels, bool hasAlpha);
    // Over a zeroed buffer of its own, height x pitch bytes: pitch is width for up to 8 bits a pixel,
    // width x 2 up to 16, width x 4 up to 32 and 0 beyond.
    CMutableImage(unsigned width, unsigned height, int bitsPerPixel);
};
