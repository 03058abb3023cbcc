// Filtering set-up, uploads with packed rows, ".pvr" level uploads and the warm-up line, all through g_pGL.
#include "engine/texture/TextureUpload.h"

#include "engine/gl/OpenGLESContext.h"
#include "engine/image/PvrFile.h"

// Sets the filters of the currently bound texture and sends it pixels, so callers bind first.
// Filtering is best set before level 0 is uploaded, because GL_GENERATE_MIPMAP acts when that
// level is specified. Uncompressed uploads go through CPackedRows, which changes the unpack
// alignment for just that call. The range test here works because GL numbers its four mip-map
// filters consecutively.
bool supportMipMaps(int filter) { return filter >= GL_NEAREST_MIPMAP_NEAREST && filter <= GL_LINEAR_MIPMAP_LINEAR; }

// True means GL builds the smaller levels itself. From ES 2 on the minifying filter becomes
// GL_LINEAR, so with an ordinary magFilter the call ends in the lower part and gives false.
bool setupMipMapAndFiltering(int minFilter, int magFilter, MIPMAP_METHOD method) {
    if (g_pGL->getOpenGLESVersion() >= 2)
        minFilter = GL_LINEAR;
    if (method != MIPMAP_NONE && (supportMipMaps(minFilter) || supportMipMaps(magFilter))) {
        g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
        g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, method == MIPMAP_GENERATE ? 1 : 0);
        return method == MIPMAP_GENERATE;
    }
    // A mip-map filter on a texture with level 0 alone makes it incomplete, and GL then draws
    // untextured. The filter used within a level is kept: GL_NEAREST_MIPMAP_LINEAR becomes
    // GL_NEAREST, GL_LINEAR_MIPMAP_NEAREST becomes GL_LINEAR.
    if (method == MIPMAP_NONE && supportMipMaps(minFilter))
        minFilter =
            minFilter == GL_NEAREST_MIPMAP_NEAREST || minFilter == GL_NEAREST_MIPMAP_LINEAR ? GL_NEAREST : GL_LINEAR;
    g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 0);
    return false;
}

namespace {

// Rows unpacked without alignment for its lifetime; the unpack alignment is put back after.
class CPackedRows {
public:
    CPackedRows() {
        g_pGL->glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_alignment);
        // With an alignment of 4, a row of 3 GL_RGB byte pixels (9 bytes) would be read as 12 and
        // the picture would shear.
        g_pGL->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~CPackedRows() { g_pGL->glPixelStorei(GL_UNPACK_ALIGNMENT, m_alignment); }
    CPackedRows(const CPackedRows&) = delete;
    CPackedRows& operator=(const CPackedRows&) = delete;

private:
    GLint m_alignment = 4;
};

} // namespace

void UploadTexImage(int level, GLenum format, int width, int height, GLenum type, const void* pixels) {
    // Needs its name: an unnamed temporary would restore the alignment before the upload.
    const CPackedRows packed;
    g_pGL->glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(format), width, height, 0, format, type, pixels);
}

// Overwrites full rows from y on in level 0, which must already have been specified at this width.
void UploadTexRows(int y, int width, int rows, GLenum format, GLenum type, const void* pixels) {
    const CPackedRows packed;
    g_pGL->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, format, type, pixels);
}

void UploadCompressedTexImage(GLenum format, int width, int height, int size, const void* data) {
    g_pGL->glCompressedTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, size, data);
}

bool UploadPvrLevels(const PvrHeader& header, const std::vector<unsigned char>& data, int count,
                     bool* translucent) {
    if (translucent)
        *translucent = false;
    // All levels are decoded before the first upload, so a failure leaves the GL texture
    // untouched.
    std::vector<std::vector<unsigned char>> levels(static_cast<size_t>(count));
    for (int l = 0; l < count; ++l) {
        if (!PvrFile::DecodeLevel(header, data, l, levels[static_cast<size_t>(l)]))
            return false;
    }
    if (translucent && count > 0) {
        const std::vector<unsigned char>& top = levels[0];
        // Alpha is byte 3, 7, 11 and so on of the RGBA pixels; the first value below 255 settles
        // it.
        for (size_t i = 3; i < top.size() && !*translucent; i += 4)
            *translucent = top[i] != 0xFF;
    }
    for (int l = 0; l < count; ++l)
        UploadTexImage(l, GL_RGBA, PvrFile::LevelWidth(header, l), PvrFile::LevelHeight(header, l), GL_UNSIGNED_BYTE,
                       levels[static_cast<size_t>(l)].data());
    return true;
}

void DrawWarmUpLine() {
    // In 16.16 fixed point 1 << 16 is 1.0, so the line runs from (0, 0, 0) to (0, 0, 1). The
    // arrays are static because GL keeps the pointers after the return, as it does the states
    // enabled here.
    static const GLfixed kVertices[6] = {0, 0, 0, 0, 0, 1 << 16};
    static const GLfixed kTexCoords[4] = {0, 0, 100 << 16, 100 << 16};
    g_pGL->glEnable(GL_TEXTURE_2D);
    g_pGL->glEnableClientState(GL_VERTEX_ARRAY);
    g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_pGL->glDisableClientState(GL_NORMAL_ARRAY);
    g_pGL->glVertexPointer(3, GL_FIXED, 0, kVertices);
    g_pGL->glTexCoordPointer(2, GL_FIXED, 0, kTexCoords);
    g_pGL->glDrawArrays(GL_LINES, 0, 2);
}
