// A real context that also notes a hash of every picture given to glTexImage2D: tests compare the
// pictures two ways of loading upload without reading textures back.
#pragma once

#include "engine/gl/OpenGLESContext.h"

#include <GLES/gl.h>

#include <cstdint>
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
        uint64_t hash = 0;
        if (pixels) {
            const int channels = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : format == GL_LUMINANCE_ALPHA ? 2 : 1;
            const size_t bytes = static_cast<size_t>(width) * height *
                                 (type == GL_UNSIGNED_BYTE ? channels : 2); // the 16-bit packed types
            hash = 1469598103934665603ull;
            const auto* p = static_cast<const uint8_t*>(pixels);
            for (size_t i = 0; i < bytes; ++i)
                hash = (hash ^ p[i]) * 1099511628211ull;
        }
        uploads.push_back({level, width, height, hash});
        OpenGLES11Context::glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
    }

    std::vector<Upload> uploads;
};
