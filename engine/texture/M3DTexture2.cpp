// The texture's GL object is released with it.
// Owned by texture managers, meshes and effects.
#include "engine/texture/M3DTexture2.h"

#include "engine/gl/OpenGLESContext.h"

CM3DTexture2::~CM3DTexture2() {
    if (m_texture >= 0 && g_pGL) {
        GLuint name = static_cast<GLuint>(m_texture);
        g_pGL->glDeleteTextures(1, &name);
    }
}
