// The image base: sizes and shift code, and the factory of the in-memory images.
#include "engine/image/Image.h"

#include "core/MemoryStream.h"
#include "engine/image/GtxFile.h"
#include "engine/image/IndexedImage.h"
#include "engine/image/RgbImage.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace {

// log2 of a power of two up to 2^15, else -1.
int ShiftOf(int v) {
    // Clearing the lowest set bit with v & (v - 1) leaves zero only for a power of two. The limit
    // of 2^15 keeps the result within four bits, as SetSize needs.
    if (v <= 0 || v > (1 << 15) || (v & (v - 1)) != 0)
        return -1;
    int n = 0;
    while ((1 << n) != v)
        ++n;
    return n;
}

CImage* CreateFrom(CStream& stream, const char* name) {
    // The format is only peeked at: the position goes back, so that the chosen image class reads
    // the header from its first byte.
    int position = stream.GetPosition();
    uint8_t format[2] = {};
    stream.Read(format, 2);
    stream.SetPosition(position);
    if ((format[1] & 0x11) == 0x11)
        return nullptr;
    if (format[1] & 0x01)
        return new CIndexedImage(stream, name);
    return new CRgbImage(stream, false, name);
}

} // namespace

void CImage::SetSize(int width, int height, int pitch) {
    m_width = width;
    m_height = height;
    m_pitch = pitch;
    // Two shifts share one byte, height in the high nibble: a pitch of 256 and a height of 64 give
    // 8 and 6, stored as 0x68.
    int p = ShiftOf(pitch), h = ShiftOf(height);
    m_shift = p < 0 || h < 0 ? 0xFF : static_cast<uint8_t>(h << 4 | p);
}

CImage* CImage::CreateImage(CStream& stream) { return CreateFrom(stream, nullptr); }

CImage* CImage::CreateImage(const char* name) {
    CMemoryStream stream(name);
    return CreateFrom(stream, name);
}

int CImage::GetImageType(CStream& stream) {
    TextureHeader header;
    // A stream too short for a header leaves the fields at zero, which match no case and give 4.
    GtxFile::ReadHeader(stream, header);
    // Goes to the start of the stream, not to where the caller had it.
    stream.SetPosition(0);
    if (header.format == GL_PALETTE8_R5_G6_B5_OES)
        return 0;
    if (header.format == GL_RGB && header.type == GL_UNSIGNED_SHORT_5_6_5)
        return 1;
    if (header.format == GL_RGBA &&
        (header.type == GL_UNSIGNED_SHORT_4_4_4_4 || header.type == GL_BYTE || header.type == GL_UNSIGNED_BYTE))
        return 1;
    return 4;
}
