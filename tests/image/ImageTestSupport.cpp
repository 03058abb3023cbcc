// The image tests' shared helpers.
#include "tests/image/ImageTestSupport.h"

#include "core/MemoryStream.h"
#include "core/ResFileWriter.h"
#include "engine/image/Pvrtc.h"
#include "platform/Screen.h"

#include <GLES/glext.h>

#include <cmath>

namespace imagetest {

// Builds image files in memory, serves them through the resource manager, and records what the
// code under test sends to GL. The file builders end in Gtx or Pvr, which write a header and body
// into a buffer sized for both. PackInMemory makes its records the current resources until it is
// destroyed. GLTest puts a RecordingGL in g_pGL for one test; its overrides note each call and
// pass it on, so tests can compare both the recorded calls and the pixels DrawTexture reads back.
uint16_t U16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

// Nothing here compares the body with width, height and format, so tests can make files that
// contradict their own header, such as a 4 x 4 RGBA picture with 63 bytes.
Bytes Gtx(uint16_t format, uint16_t type, uint16_t width, uint16_t height, const Bytes& body, uint16_t paletteCount) {
    TextureHeader header;
    header.format = format;
    header.type = type;
    header.width = width;
    header.height = height;
    header.paletteCount = paletteCount;
    Bytes file(TextureHeader::kSize + body.size());
    CMemoryStream out(file.data(), static_cast<int>(file.size()));
    GtxFile::Write(out, header, body.data(), static_cast<int>(body.size()));
    return file;
}

Bytes Palette8Gtx(uint16_t width, uint16_t height, const std::vector<uint16_t>& entries, const Bytes& indices) {
    // The palette fills 256 * 2 = 512 bytes whatever is given; entries not listed stay 0. There
    // must be no more than 256 entries, since the loop writes them without a check. Each goes low
    // byte first, so 0xF81F becomes 1F F8.
    Bytes body(512, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        body[i * 2] = static_cast<uint8_t>(entries[i]);
        body[i * 2 + 1] = static_cast<uint8_t>(entries[i] >> 8);
    }
    body.insert(body.end(), indices.begin(), indices.end());
    return Gtx(GL_PALETTE8_R5_G6_B5_OES, 0, width, height, body, 1);
}

Bytes Pvr(int width, int height, bool twoBit, int mipCount, const Bytes& data) {
    PvrHeader header = PvrFile::MakeHeader(width, height, twoBit, mipCount, false, static_cast<uint32_t>(data.size()));
    Bytes file(PvrFile::kHeaderSize + data.size());
    CMemoryStream out(file.data(), static_cast<int>(file.size()));
    PvrFile::Write(out, header, data.data());
    return file;
}

Bytes UniformPvr(int width, int height, bool twoBit, int mipCount, uint32_t colour, uint32_t modulation) {
    Bytes data;
    // mipCount counts the levels below the first, hence <=. A 16 x 8 picture with 4 gives 16 x 8,
    // 8 x 4, 4 x 2, 2 x 1 and 1 x 1; the max keeps a side from reaching 0.
    for (int level = 0; level <= mipCount; ++level) {
        size_t size = PvrtcLevelSize(std::max(width >> level, 1), std::max(height >> level, 1), twoBit);
        // Each 8-byte block is the modulation word, then the colour word, both low byte first. All
        // blocks are equal, so the order in which the format stores them does not matter.
        for (size_t i = 0; i < size; i += 8) {
            for (int k = 0; k < 4; ++k)
                data.push_back(static_cast<uint8_t>(modulation >> (8 * k)));
            for (int k = 0; k < 4; ++k)
                data.push_back(static_cast<uint8_t>(colour >> (8 * k)));
        }
    }
    return Pvr(width, height, twoBit, mipCount, data);
}

Bytes TestPicture(int width, int height) {
    Bytes rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            // Sine and cosine stay within -1 and 1, so these sums stay within 0 and 255 and the
            // casts cannot overflow.
            p[0] = static_cast<uint8_t>(127.5 + 127.5 * std::sin(6.0 * u + 1.0));
            p[1] = static_cast<uint8_t>(255.0 * v);
            p[2] = static_cast<uint8_t>(127.5 + 127.5 * std::cos(4.0 * (u + v)));
            // A sharp-edged disc in the middle.
            double dx = u - 0.5, dy = v - 0.5;
            // 0.04 is the square of the radius 0.2, in fractions of the picture. On the middle row
            // of a 16-pixel-wide picture it covers x from 5 to 11.
            if (dx * dx + dy * dy < 0.04) {
                p[0] = 240;
                p[1] = 230;
                p[2] = 40;
            }
            p[3] = 255;
        }
    }
    return rgba;
}

PackInMemory::PackInMemory(const std::vector<std::pair<std::string, Bytes>>& records)
    : m_previous(CResourceManager::GetCurrent()) {
    CResFileWriter writer(0);
    std::string error;
    size_t total = 64;
    for (const auto& [name, bytes] : records) {
        EXPECT_TRUE(writer.Add(name, bytes, error)) << error;
        total += 16 + bytes.size();
    }
    m_bytes.resize(total);
    CMemoryStream out(m_bytes.data(), static_cast<int>(m_bytes.size()));
    EXPECT_TRUE(writer.Write(out, error)) << error;
    // The buffer was sized by estimate; cutting it to the position the writer reached makes the
    // stream opened next end where the pack does.
    m_bytes.resize(static_cast<size_t>(out.GetPosition()));
    // The pack reads from m_bytes, which must not be resized from here on. It is declared before
    // m_pack and so is destroyed after it.
    EXPECT_TRUE(m_pack.OpenStream(new CMemoryStream(m_bytes.data(), static_cast<int>(m_bytes.size())), "test.pak"));
    m_manager.AddResFile(&m_pack, 1);
    CResourceManager::SetCurrent(&m_manager);
}

// Runs before the members are destroyed, so the current manager never points at a dead one. Packs
// that overlap must end in the reverse order of their creation.
PackInMemory::~PackInMemory() { CResourceManager::SetCurrent(m_previous); }

namespace {

// Any type other than GL_UNSIGNED_BYTE is counted as a packed 16-bit pixel, which fits 5-6-5,
// 4-4-4-4 and 5-5-5-1.
int BytesPerPixel(GLenum format, GLenum type) {
    if (type != GL_UNSIGNED_BYTE)
        return 2;
    return format == GL_RGBA ? 4 : format == GL_RGB ? 3 : format == GL_LUMINANCE_ALPHA ? 2 : 1;
}

} // namespace

void RecordingGL::glGenTextures(GLsizei n, GLuint* textures) {
    generated += n;
    OpenGLES11Context::glGenTextures(n, textures);
}

void RecordingGL::glDeleteTextures(GLsizei n, const GLuint* textures) {
    deleted += n;
    OpenGLES11Context::glDeleteTextures(n, textures);
}

void RecordingGL::glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                               GLint border, GLenum format, GLenum type, const void* pixels) {
    TexImageCall call{level, internalformat, width, height, static_cast<int>(format), static_cast<int>(type), {}};
    if (pixels) {
        const uint8_t* p = static_cast<const uint8_t*>(pixels);
        // The pixels are copied because the caller may free or reuse its buffer after the call.
        // The size assumes rows without padding between them.
        call.pixels.assign(p, p + static_cast<size_t>(width) * height * BytesPerPixel(format, type));
    }
    texImages.push_back(std::move(call));
    OpenGLES11Context::glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}

void RecordingGL::glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                         GLsizei height, GLint border, GLsizei imageSize, const void* data) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    compressed.push_back({level, static_cast<int>(internalformat), width, height, imageSize, Bytes(p, p + imageSize)});
    OpenGLES11Context::glCompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
}

void RecordingGL::glTexParameteri(GLenum target, GLenum pname, GLint param) {
    parameters.emplace_back(static_cast<int>(pname), param);
    OpenGLES11Context::glTexParameteri(target, pname, param);
}

void RecordingGL::glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    ++draws;
    OpenGLES11Context::glDrawArrays(mode, first, count);
}

int RecordingGL::Parameter(int pname) const {
    // Searches from the newest entry back, so a later setting wins. The record does not tell
    // textures apart: the answer may come from whichever was bound at the time.
    for (auto it = parameters.rbegin(); it != parameters.rend(); ++it) {
        if (it->first == pname)
            return it->second;
    }
    return -1;
}

void RecordingGL::Clear() {
    // Only the record is emptied; textures already made in GL stay alive.
    generated = deleted = draws = 0;
    texImages.clear();
    compressed.clear();
    parameters.clear();
}

void GLTest::SetUp() {
    // If the display fails to start, the assertion leaves gl null and GoogleTest skips the test
    // body but still calls TearDown, where deleting null does nothing.
    ASSERT_TRUE(Screen::instance().init());
    gl = new RecordingGL();
    g_pGL = gl;
}

void GLTest::TearDown() {
    // Undoes SetUp in reverse: the global pointer is cleared before the context it names is
    // deleted, and the display goes last.
    g_pGL = nullptr;
    delete gl;
    gl = nullptr;
    Screen::instance().destroy();
}

Bytes GLTest::DrawTexture(GLuint texture, int w, int h) {
    // The same corners serve as positions and texture coordinates. With the projection running
    // from 0 to 1, the texture covers the viewport exactly once.
    static const GLfloat kCorners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    g_pGL->glViewport(0, 0, w, h);
    g_pGL->glMatrixMode(GL_PROJECTION);
    g_pGL->glLoadIdentity();
    g_pGL->glOrthof(0, 1, 0, 1, -1, 1);
    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glLoadIdentity();
    g_pGL->glClearColor(0, 0, 0, 0);
    g_pGL->glClear(GL_COLOR_BUFFER_BIT);
    // With blending off here and GL_REPLACE below, texels reach the frame with their own alpha.
    // None of this state is restored, and the texture stays bound afterwards.
    g_pGL->glDisable(GL_BLEND);
    g_pGL->glDisable(GL_LIGHTING);
    g_pGL->glColor4f(1, 1, 1, 1);
    g_pGL->glEnable(GL_TEXTURE_2D);
    g_pGL->glBindTexture(GL_TEXTURE_2D, texture);
    g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    g_pGL->glEnableClientState(GL_VERTEX_ARRAY);
    g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_pGL->glVertexPointer(2, GL_FLOAT, 0, kCorners);
    g_pGL->glTexCoordPointer(2, GL_FLOAT, 0, kCorners);
    g_pGL->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Rows are w * 4 bytes, a multiple of GL's default pack alignment of 4, so glReadPixels adds
    // no padding and the buffer fits for every width.
    Bytes frame(static_cast<size_t>(w) * h * 4);
    g_pGL->glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    return frame;
}

} // namespace imagetest
