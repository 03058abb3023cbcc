// The 2-D GL image: ".gtx" and ".pvr" loads, textures from pixels and from PNG, and its size in scale units.
#include "engine/image/GLImage.h"

#include "core/MemoryStream.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/image/GtxFile.h"
#include "engine/image/PngImage.h"
#include "engine/image/PvrFile.h"

#include <GLES/glext.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The palette entry that the 2-D images draw for the colour key: white with alpha 0.
constexpr uint16_t kTransparentWhite = 0xFFFE;

// GL_BYTE counts here too. The callers use the answer to pick the bytes a pixel takes, four for a
// byte type and two for a packed 16-bit one.
bool IsByteType(int type) { return type == GL_UNSIGNED_BYTE || type == GL_BYTE; }

// Whether every alpha of count GL_RGBA pixels of the type is at its maximum; false for a type it
// does not know.
bool EveryAlphaFull(const uint8_t* pixels, size_t count, int type) {
    if (type == GL_UNSIGNED_BYTE) {
        for (size_t i = 0; i < count; ++i) {
            if (pixels[i * 4 + 3] != 0xFF)
                return false;
        }
        return true;
    }
    // The mask covers the alpha bits of a packed texel: the low nibble for 4-4-4-4, the low bit
    // for 5-5-5-1. Zero marks a type with no known alpha position, which reads as not full.
    const uint16_t mask = type == GL_UNSIGNED_SHORT_4_4_4_4 ? 0x000F : type == GL_UNSIGNED_SHORT_5_5_5_1 ? 0x0001 : 0;
    if (mask == 0)
        return false;
    for (size_t i = 0; i < count; ++i) {
        // The texel is put together from its two bytes, low byte first, so the buffer needs no
        // 16-bit alignment. A 4-4-4-4 texel of 0x123F passes the mask 0x000F, 0x123E does not.
        const uint16_t pixel = static_cast<uint16_t>(pixels[i * 2] | pixels[i * 2 + 1] << 8);
        if ((pixel & mask) != mask)
            return false;
    }
    return true;
}

// Packs count GL_RGBA / GL_UNSIGNED_BYTE pixels in place as luminance and alpha when each has red, green
// and blue equal (the fonts' sheets): GL then keeps two bytes a pixel instead of four, and a pixel
// samples as the same red, green, blue and alpha. False, the pixels untouched, for any coloured pixel.
bool PackGreyAsLuminanceAlpha(uint8_t* pixels, size_t count) {
    // This pass only reads: a coloured pixel late in the buffer must be found before the second
    // pass has overwritten anything.
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = pixels + i * 4;
        if (p[0] != p[1] || p[0] != p[2])
            return false;
    }
    // Going forward in place works because the write position never passes the read position:
    // pixel 1 reads bytes 4 and 7 and writes bytes 2 and 3. The packed rows end up half as long,
    // so the caller's old pitch no longer fits them.
    for (size_t i = 0; i < count; ++i) {
        pixels[i * 2] = pixels[i * 4];
        pixels[i * 2 + 1] = pixels[i * 4 + 3];
    }
    return true;
}

// GL's bound 2-D texture is the given one for its lifetime and is put back after.
class CBoundTexture {
public:
    explicit CBoundTexture(GLuint texture) {
        // The old binding has to be asked for before the next line replaces it.
        g_pGL->glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_previous);
        g_pGL->glBindTexture(GL_TEXTURE_2D, texture);
    }
    ~CBoundTexture() { g_pGL->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_previous)); }
    // A copy would put the old binding back a second time, at the end of its own lifetime.
    CBoundTexture(const CBoundTexture&) = delete;
    CBoundTexture& operator=(const CBoundTexture&) = delete;

private:
    GLint m_previous = 0;
};

} // namespace

// What a load in row bands keeps between calls. LoadGtx fills it, MakeRowStorage and UploadRows
// use it up, and its existence is what UploadingRows reports.
struct CGLImage::SPendingRows {
    std::vector<uint8_t> pixels;
    GLenum format = 0;
    GLenum type = 0;
    size_t rowBytes = 0;
    // The first row not sent yet; the rows below it are already in the texture.
    int nextRow = 0;
    // Set once the texture has its storage, so that MakeRowStorage allocates only one time.
    bool storage = false;
    // Holds back the mip-map request that LoadGtx switched off, until the last band.
    bool generateLevels = false;
};

CGLImage::CGLImage() = default;

CGLImage::CGLImage(CStream& stream, bool flip, int minFilter, int magFilter, MIPMAP_METHOD method, float scale,
                   bool pvr, const char* name)
    : m_scale(scale) {
    // The flip, filter and method arguments reach only the ".gtx" load; LoadPvr sets its own wrap
    // modes and linear filters.
    if (pvr)
        LoadPvr(stream, name);
    else
        LoadGtx(stream, flip, minFilter, magFilter, method, name);
}

CGLImage::CGLImage(CStream& stream, bool flip, int minFilter, int magFilter, MIPMAP_METHOD method, float scale,
                   const char* name, InRowBands)
    : m_scale(scale) {
    LoadGtx(stream, flip, minFilter, magFilter, method, name, true);
}

CGLImage::CGLImage(int size, uint16_t format, uint16_t type, void* pixels, int minFilter, int magFilter,
                   MIPMAP_METHOD method) {
    Create(size, format, type, pixels, minFilter, magFilter, method);
}

CGLImage::CGLImage(int size, uint16_t format, uint16_t type, int minFilter, int magFilter, MIPMAP_METHOD method) {
    // Returning here leaves the image null. The size is checked before it is multiplied, since a
    // negative one would turn into a huge buffer length.
    if (size <= 0 || (format != GL_RGB && format != GL_RGBA))
        return;
    std::vector<uint8_t> zeros(static_cast<size_t>(size) * size * (IsByteType(type) ? 4 : 2));
    Create(size, format, type, zeros.data(), minFilter, magFilter, method);
}

CGLImage::CGLImage(char* buffer, int length) {
    std::vector<uint8_t> rgba;
    int width, height;
    std::string error;
    // A negative length is passed on as 0 rather than wrapping round to a huge size_t.
    if (!DecodePng(buffer, length > 0 ? static_cast<size_t>(length) : 0, rgba, width, height, error)) {
        LogImageProblem("PNG image", (error + "; not loaded").c_str());
        return;
    }
    if (!BeginTexture("PNG image"))
        return;
    m_kind = GL_RGBA;
    m_bHasAlpha = 1;
    m_bitsPerPixel = 32;
    SetSize(width, height, width * 4);
    GtxFile::FlipRows(rgba.data(), height, width * 4);
    m_bOpaque = EveryAlphaFull(rgba.data(), static_cast<size_t>(width) * height, GL_UNSIGNED_BYTE);
    setupMipMapAndFiltering(GL_LINEAR, GL_LINEAR, MIPMAP_NONE);
    UploadTexImage(0, GL_RGBA, width, height, GL_UNSIGNED_BYTE, rgba.data());
}

CGLImage::~CGLImage() {
    // A null image owns no texture name, and once the GL context is gone there is nothing to
    // delete it through.
    if (!m_bNull && g_pGL)
        g_pGL->glDeleteTextures(1, &m_texture);
}

void CGLImage::MakeRowStorage() {
    if (!m_pRows || m_pRows->storage)
        return;
    // The guard needs a name: an unnamed temporary would put the old binding back before the
    // upload below.
    const CBoundTexture bound(m_texture);
    UploadTexImage(0, m_pRows->format, m_width, m_height, m_pRows->type, nullptr);
    m_pRows->storage = true;
}

bool CGLImage::UploadRows(int rows) {
    if (!m_pRows)
        return true;
    MakeRowStorage();
    SPendingRows& pending = *m_pRows;
    // Asking for zero or fewer rows still sends one, so a loop that calls until true comes to an
    // end.
    if (rows < 1)
        rows = 1;
    if (rows > m_height - pending.nextRow)
        rows = m_height - pending.nextRow;
    // With a height of 100, 96 rows sent and 16 asked for, rows has been cut to 4 and 96 + 4
    // reaches 100, so this is the last band.
    const bool last = pending.nextRow + rows >= m_height;
    const CBoundTexture bound(m_texture);
    // GL makes the smaller levels from the whole picture once, with its last rows.
    if (last && pending.generateLevels)
        g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1);
    UploadTexRows(pending.nextRow, m_width, rows, pending.format, pending.type,
                  pending.pixels.data() + static_cast<size_t>(pending.nextRow) * pending.rowBytes);
    pending.nextRow += rows;
    if (last) {
        DrawWarmUpLine();
        // This frees the pixels and ends the pending state. The reference pending dangles from
        // here on, so nothing after this may use it.
        m_pRows.reset();
    }
    return last;
}

// A scale of zero or less gives the plain pixel size instead of dividing. A width of 100 at scale
// 1.5 reads as 66.
int CGLImage::GetWidth() { return m_scale > 0 ? static_cast<int>(static_cast<float>(m_width) / m_scale) : m_width; }
int CGLImage::GetHeight() { return m_scale > 0 ? static_cast<int>(static_cast<float>(m_height) / m_scale) : m_height; }

CGLImage* CGLImage::CreateImage(CStream& stream) {
    return new CGLImage(stream, false, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, 1.0f, false);
}

CGLImage* CGLImage::CreateImage(const char* name) {
    CMemoryStream stream(name);
    return new CGLImage(stream, false, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, 1.0f, false, name);
}

// On success the new texture stays bound, and the parameter and upload calls of the loaders that
// follow rely on that binding.
bool CGLImage::BeginTexture(const char* name) {
    if (!g_pGL) {
        LogImageProblem(name, "no GL context to hold it; not loaded");
        return false;
    }
    g_pGL->glGenTextures(1, &m_texture);
    g_pGL->glBindTexture(GL_TEXTURE_2D, m_texture);
    m_bNull = false;
    return true;
}

// Deletes nothing: the loaders come here only when the read failed or BeginTexture made no
// texture, so no texture name is lost.
void CGLImage::BecomeNull() {
    m_bNull = true;
    m_texture = 0;
    SetSize(0, 0, 0);
}

void CGLImage::LoadGtx(CStream& stream, bool flip, int minFilter, int magFilter, MIPMAP_METHOD method, const char* name,
                       bool inBands) {
    GtxImage file;
    bool read = GtxFile::Read(stream, GtxReader::GLImage, name, file);
    // The body is in memory by now, so the stream is closed on success and failure alike.
    stream.Close();
    const TextureHeader& header = file.header;
    const GtxLayout& layout = file.layout;
    std::vector<uint8_t>& body = file.body;
    // The order of the tests matters: BeginTexture runs only after a good read, so a refused file
    // creates no texture.
    if (!read || !BeginTexture(name))
        return BecomeNull();
    // The kind stays the file's own format, while the local format below may change to suit GL.
    m_kind = header.format;
    m_flags = 0;
    m_bitsPerPixel = static_cast<uint8_t>(layout.bitsPerPixel);
    SetSize(header.width, header.height, layout.pitch);

    GLenum format = header.format;
    if (layout.paletteBytes > 0) {
        // Two bytes an entry: 512 palette bytes are 256 entries, 32 are 16. The format given to GL
        // has to change along with the entries, or it would read them with the wrong bit layout.
        GtxFile::ConvertPalette(body.data(), layout.paletteBytes / 2, kTransparentWhite);
        format = format == GL_PALETTE8_R5_G6_B5_OES ? GL_PALETTE8_RGB5_A1_OES : GL_PALETTE4_RGB5_A1_OES;
    }
    m_bHasAlpha = format != GL_RGB;
    // Decided while the body still has the file's pixel layout; the grey packing below would move
    // the alpha bytes. A GL_RGB picture is opaque without a look at its fourth bytes.
    m_bOpaque = format == GL_RGB ||
                (format == GL_RGBA && layout.paletteBytes == 0 &&
                 body.size() >= static_cast<size_t>(m_width) * m_height * (IsByteType(header.type) ? 4 : 2) &&
                 EveryAlphaFull(body.data(), static_cast<size_t>(m_width) * m_height, header.type));
    // Comes after the alpha and opaque flags are set, because it turns the local format into
    // GL_RGBA and the flags must still see GL_RGB.
    if (GtxFile::IsFourByteRgb(GtxReader::GLImage, header)) {
        GtxFile::OpaqueFourthBytes(body.data(), static_cast<size_t>(m_width) * m_height);
        format = GL_RGBA;
    }
    // The palette in front of the rows must not move. The flip also has to come before the grey
    // packing, as m_pitch is the row length of the unpacked body.
    if (flip)
        GtxFile::FlipRows(body.data() + layout.paletteBytes, m_height, m_pitch);

    // The upload format differs from format only when the pixels were packed, which the row length
    // of a banded load is worked out from.
    GLenum upload = format;
    if (format == GL_RGBA && header.type == GL_UNSIGNED_BYTE && layout.paletteBytes == 0 &&
        body.size() >= static_cast<size_t>(m_width) * m_height * 4 &&
        PackGreyAsLuminanceAlpha(body.data(), static_cast<size_t>(m_width) * m_height))
        upload = GL_LUMINANCE_ALPHA;
    // Set before any pixels go up, since OpenGL ES 1.1 makes the smaller levels at the moment
    // level 0 is specified with generation on.
    const bool generate = setupMipMapAndFiltering(minFilter, magFilter, method);
    // Palette and indices go up in a single call as one block, so a palette picture is sent whole
    // even when bands were asked for.
    if (layout.paletteBytes > 0) {
        UploadCompressedTexImage(format, m_width, m_height, layout.bodySize, body.data());
    } else if (inBands && m_height > 0) {
        // No smaller levels until the last band is up; the storage comes with MakeRowStorage.
        if (generate)
            g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 0);
        m_pRows = std::make_unique<SPendingRows>();
        m_pRows->format = upload;
        m_pRows->type = header.type;
        // Rows packed as luminance and alpha hold two bytes a pixel; the others the file's pitch.
        m_pRows->rowBytes = static_cast<size_t>(upload != format ? m_width * 2 : m_pitch);
        m_pRows->generateLevels = generate;
        // The pixels change owner without a copy; body is not to be read after this.
        m_pRows->pixels = std::move(body);
        return;
    } else {
        UploadTexImage(0, upload, m_width, m_height, header.type, body.data());
    }
    DrawWarmUpLine();
}

void CGLImage::LoadPvr(CStream& stream, const char* name) {
    PvrHeader header;
    std::vector<uint8_t> data;
    if (!PvrFile::Read(stream, name, header, data) || !BeginTexture(name))
        return BecomeNull();
    m_kind = GL_RGBA;
    m_bHasAlpha = 1;
    m_bitsPerPixel = static_cast<uint8_t>(header.bitCount);
    int width = static_cast<int>(header.width);
    // The pitch is for level 0: 4 bits a pixel give half the width in bytes, and 16 bits give (16
    // + 7) / 8 = 2 bytes a pixel.
    SetSize(width, static_cast<int>(header.height),
            header.bitCount == 4 ? width / 2 : width * static_cast<int>((header.bitCount + 7) / 8));
    // Starts as translucent, and m_bOpaque changes only when the upload succeeds, so a failed one
    // leaves the image not opaque.
    bool translucent = true;
    if (UploadPvrLevels(header, data, 1, &translucent))
        m_bOpaque = !translucent;
    g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    DrawWarmUpLine();
}

void CGLImage::Create(int size, uint16_t format, uint16_t type, const void* pixels, int minFilter, int magFilter,
                      MIPMAP_METHOD method) {
    // The arguments are tested before BeginTexture, so a refused call makes no texture and the
    // image stays null.
    if (size <= 0 || !pixels || !BeginTexture("image from pixels"))
        return;
    m_kind = format;
    m_bHasAlpha = format == GL_RGBA;
    // Pixels with alpha may be replaced later: only an image without an alpha channel counts as opaque.
    m_bOpaque = format == GL_RGB;
    bool bytes = (format == GL_RGB || format == GL_RGBA) && IsByteType(type);
    m_bitsPerPixel = bytes ? 32 : 16;
    // A 64-pixel row is 64 * 32 / 8 = 256 bytes at 32 bits and 128 bytes at 16.
    SetSize(size, size, size * m_bitsPerPixel / 8);
    setupMipMapAndFiltering(minFilter, magFilter, method);
    UploadTexImage(0, format, size, size, type, pixels);
}
