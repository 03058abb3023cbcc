// In-memory RGB images read from ".gtx" files, and the software rasteriser's canvases.
#include "engine/image/RgbImage.h"

#include "engine/image/GtxFile.h"

#include <GLES/gl.h>

#include <cstring>
#include <utility>
#include <vector>

// Pixels come from a private copy of a parsed file, a caller's buffer or a fresh zeroed one, and
// the ownership flag set along the way tells the destructor whether to free them.
CRgbImage::CRgbImage(CStream& stream, bool flip, const char* name) {
    m_kind = 1;
    GtxImage file;
    // Returning here leaves the ownership flag at 0, so the destructor frees nothing.
    if (!GtxFile::Read(stream, GtxReader::RgbImage, name, file))
        return;
    m_bHasAlpha = file.header.format == GL_RGBA;
    m_bitsPerPixel = static_cast<uint8_t>(file.layout.bitsPerPixel);
    size_t size = file.body.size();
    m_pPixels = new uint8_t[size];
    memcpy(m_pPixels, file.body.data(), size);
    m_bOwnsPixels = 1;
    SetSize(file.header.width, file.header.height, file.layout.pitch);

    if (file.layout.bitsPerPixel == 32) {
        GtxFile::FlipRows(m_pPixels, m_height, m_pitch);
        // The bound skips a partial last pixel: with 10 bytes, only those at 0 and 4 are swapped.
        for (size_t i = 0; i + 3 < size; i += 4)
            std::swap(m_pPixels[i], m_pPixels[i + 2]);
    } else if (file.header.type == GL_UNSIGNED_SHORT_4_4_4_4) {
        GtxFile::FlipRows(m_pPixels, m_height, m_pitch);
    }
    // For 32-bit and 4-4-4-4 pixels this second flip undoes the first, restoring the file's row
    // order.
    if (flip)
        GtxFile::FlipRows(m_pPixels, m_height, m_pitch);
}

CRgbImage::~CRgbImage() {
    if (m_bOwnsPixels)
        delete[] m_pPixels;
}

CMutableImage::CMutableImage(unsigned width, unsigned height, unsigned pitch, int bitsPerPixel, void* pixels,
                             bool hasAlpha) {
    m_kind = 2;
    m_key = -1;
    m_bitsPerPixel = static_cast<uint8_t>(bitsPerPixel);
    m_bHasAlpha = hasAlpha;
    m_pPixels = static_cast<uint8_t*>(pixels);
    SetSize(static_cast<int>(width), static_cast<int>(height), static_cast<int>(pitch));
}

CMutableImage::CMutableImage(unsigned width, unsigned height, int bitsPerPixel) {
    m_kind = 2;
    m_key = -1;
    m_bitsPerPixel = static_cast<uint8_t>(bitsPerPixel);
    // Rows carry no padding, and 24-bit pixels take 4 bytes: width 5 gives pitch 20.
    unsigned pitch = bitsPerPixel <= 8 ? width : bitsPerPixel <= 16 ? width * 2 : bitsPerPixel <= 32 ? width * 4 : 0;
    size_t bytes = static_cast<size_t>(pitch) * height;
    // An empty canvas still gets one byte.
    m_pPixels = new uint8_t[bytes ? bytes : 1]();
    m_bOwnsPixels = 1;
    SetSize(static_cast<int>(width), static_cast<int>(height), static_cast<int>(pitch));
}
