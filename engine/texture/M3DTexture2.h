// One OpenGL ES texture of the 3-D engine: its GL name and whether it has alpha. Loading from
// image files and pixels comes with the image readers; the device binds textures through this.
#pragma once

#include <cstdint>

class CM3DTexture2 {
public:
    CM3DTexture2() = default;
    // Deletes the GL texture, if there is one.
    virtual ~CM3DTexture2();
    CM3DTexture2(const CM3DTexture2&) = delete;
    CM3DTexture2& operator=(const CM3DTexture2&) = delete;

    // The OpenGL ES texture name; -1 while there is none.
    int GetGLTexture() const { return m_texture; }
    // True when the pixels are GL_RGBA: drawn with alpha blending.
    bool HasAlpha() const { return m_hasAlpha != 0; }

    uint16_t m_width = 0;
    uint16_t m_height = 0;
    char m_name[64] = {};
    int m_texture = -1;
    uint8_t m_hasAlpha = 0;
};
