// Shared by the image tests: ".gtx" and ".pvr" bytes made on the spot, a pack in memory that the resource
// manager reads, a GL context on the offscreen display that records every upload, and log capture.
#pragma once

#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/image/GtxFile.h"
#include "engine/image/PvrFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace imagetest {

using Bytes = std::vector<uint8_t>;

// A ".gtx" file: header then body.
Bytes Gtx(uint16_t format, uint16_t type, uint16_t width, uint16_t height, const Bytes& body,
          uint16_t paletteCount = 0);
// A palette-8 ".gtx" (256 entries) with the given first entries, then the indices.
Bytes Palette8Gtx(uint16_t width, uint16_t height, const std::vector<uint16_t>& entries, const Bytes& indices);
// Little-endian u16 of bytes at.
uint16_t U16(const uint8_t* at);
// A ".pvr" file with the given level data.
Bytes Pvr(int width, int height, bool twoBit, int mipCount, const Bytes& data);
// A ".pvr" whose data is every level of a width x height picture of one colour word, uniform modulation.
Bytes UniformPvr(int width, int height, bool twoBit, int mipCount, uint32_t colour, uint32_t modulation);
// width x height RGBA pixels of a smooth, colourful picture with a few sharp edges.
Bytes TestPicture(int width, int height);

// The resource manager reads these records (name, bytes) from a pack in memory while it lives.
class PackInMemory {
public:
    explicit PackInMemory(const std::vector<std::pair<std::string, Bytes>>& records);
    ~PackInMemory();

private:
    Bytes m_bytes;
    CResFile m_pack;
    CResourceManager m_manager;
    CResourceManager* m_previous;
};

struct TexImageCall {
    int level, internalFormat, width, height, format, type;
    Bytes pixels;
};
struct CompressedCall {
    int level, format, width, height, size;
    Bytes data;
};

// The context wrapper with a record of what reached GL; every call still goes to GL.
class RecordingGL : public OpenGLES::OpenGLES1::OpenGLES11Context {
public:
    void glGenTextures(GLsizei n, GLuint* textures) override;
    void glDeleteTextures(GLsizei n, const GLuint* textures) override;
    void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                      GLenum format, GLenum type, const void* pixels) override;
    void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                                GLint border, GLsizei imageSize, const void* data) override;
    void glTexParameteri(GLenum target, GLenum pname, GLint param) override;
    void glDrawArrays(GLenum mode, GLint first, GLsizei count) override;

    int generated = 0;
    int deleted = 0;
    int draws = 0;
    std::vector<TexImageCall> texImages;
    std::vector<CompressedCall> compressed;
    std::vector<std::pair<int, int>> parameters; // (pname, value) in call order
    // The last value set for pname, or -1.
    int Parameter(int pname) const;
    int Uploads() const { return static_cast<int>(texImages.size() + compressed.size()); }
    void Clear();
};

// A GL ES 1.1 context on the offscreen display with RecordingGL as g_pGL, for one test.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Draws the bound-by-name texture over the frame's bottom-left w x h pixels, unlit and opaque, and
    // reads the frame back, rows bottom-up (GL's order). Texture row 0 lands at frame row 0.
    Bytes DrawTexture(GLuint texture, int w, int h);
    RecordingGL* gl = nullptr;
};

// Runs body with standard output captured; returns the lines that contain text.
template <typename Body> int LogLinesNaming(const std::string& text, Body body) {
    testing::internal::CaptureStdout();
    body();
    std::string out = testing::internal::GetCapturedStdout();
    int lines = 0;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        if (out.substr(start, end - start).find(text) != std::string::npos)
            ++lines;
        start = end + 1;
    }
    return lines;
}

} // namespace imagetest
