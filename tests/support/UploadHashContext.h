// A real context that also notes a hash of every picture given to glTexImage2D, or given after a null
// one in bands of whole rows by glTexSubImage2D: tests compare the pictures two ways of loading upload
// without reading textures back.
#pragma once

#include "engine/gl/OpenGLESContext.h"

#include <GLES/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class UploadHashContext : public OpenGLES::OpenGLES1::OpenGLES11Context {
public:
    // One upload: its level, size and the FNV-1a hash of its bytes (0 for a null picture).
    struct Upload {
        int level, width, height;
        uint64_t hash;
        bool operator<(const Upload& o) const {
            return level != o.level ? level < o.level : width != o.width ? width < o.width
                 : height != o.height ? height < o.height : hash < o.hash;
        }
        bool operator==(const Upload& o) const {
            return level == o.level && width == o.width && height == o.height && hash == o.hash;
        }
    };

    void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                      GLenum format, GLenum type, const void* pixels) override {
        const GLuint texture = Bound();
        m_banded.erase(texture);
        uint64_t hash = 0;
        if (pixels)
            hash = Hash(kHashStart, pixels, width, height, format, type);
        else
            m_banded[texture] = {level, width, height, kHashStart, 0};
        uploads.push_back({level, width, height, hash});
        OpenGLES11Context::glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
    }

    // Rows that go on from the last band of a null picture's texture, whole rows in order, add to its hash;
    // with its last row the picture counts as uploaded, its hash as that of one glTexImage2D of it all.
    // Any other band leaves the picture unnoted.
    void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                         GLenum format, GLenum type, const void* pixels) override {
        auto it = m_banded.find(Bound());
        if (it != m_banded.end()) {
            Banded& b = it->second;
            if (pixels && level == b.level && xoffset == 0 && width == b.width && yoffset == b.rows) {
                b.hash = Hash(b.hash, pixels, width, height, format, type);
                b.rows += height;
                if (b.rows == b.height) {
                    uploads.push_back({b.level, b.width, b.height, b.hash});
                    m_banded.erase(it);
                }
            } else {
                m_banded.erase(it);
            }
        }
        OpenGLES11Context::glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
    }

    std::vector<Upload> uploads;

private:
    static constexpr uint64_t kHashStart = 1469598103934665603ull;
    struct Banded {
        int level, width, height;
        uint64_t hash;
        int rows; // the rows given so far
    };
    GLuint Bound() {
        GLint texture = 0;
        OpenGLES11Context::glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        return static_cast<GLuint>(texture);
    }
    // FNV-1a going on from hash over a width x height picture's bytes.
    static uint64_t Hash(uint64_t hash, const void* pixels, int width, int height, GLenum format, GLenum type) {
        const int channels = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : format == GL_LUMINANCE_ALPHA ? 2 : 1;
        const size_t bytes = static_cast<size_t>(width) * height *
                             (type == GL_UNSIGNED_BYTE ? channels : 2); // the 16-bit packed types
        const auto* p = static_cast<const uint8_t*>(pixels);
        for (size_t i = 0; i < bytes; ++i)
            hash = (hash ^ p[i]) * 1099511628211ull;
        return hash;
    }
    std::map<GLuint, Banded> m_banded; // by texture: pictures given in bands, not yet whole
};
