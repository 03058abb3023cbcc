// SDL window, OpenGL ES 1.1 context and the off-screen game frame with its present pass.
// The present pass draws around the game's context wrapper and restores all it touches.
#include "platform/Screen.h"

#include "core/PlatformServices.h"
#include "platform/FrameMapping.h"

#include <SDL2/SDL.h>
#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <png.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The frame lives in a power-of-two texture: ES 1.1 does not promise other sizes.
constexpr int kTextureSize = 1024;

PFNGLGENFRAMEBUFFERSOESPROC pglGenFramebuffersOES;
PFNGLBINDFRAMEBUFFEROESPROC pglBindFramebufferOES;
PFNGLDELETEFRAMEBUFFERSOESPROC pglDeleteFramebuffersOES;
PFNGLFRAMEBUFFERTEXTURE2DOESPROC pglFramebufferTexture2DOES;
PFNGLGENRENDERBUFFERSOESPROC pglGenRenderbuffersOES;
PFNGLBINDRENDERBUFFEROESPROC pglBindRenderbufferOES;
PFNGLDELETERENDERBUFFERSOESPROC pglDeleteRenderbuffersOES;
PFNGLRENDERBUFFERSTORAGEOESPROC pglRenderbufferStorageOES;
PFNGLFRAMEBUFFERRENDERBUFFEROESPROC pglFramebufferRenderbufferOES;
PFNGLCHECKFRAMEBUFFERSTATUSOESPROC pglCheckFramebufferStatusOES;

template <typename T> bool Load(T* fn, const char* name) {
    *fn = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    return *fn != nullptr;
}

#if defined(__SANITIZE_ADDRESS__)
// The GL driver is unloaded when the context goes; a leak checker running at exit could then no
// longer name the driver's own leftovers, which the suppression file lists by library. Keep it.
int PinDriverLibrary(dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (name && (strstr(name, "_dri.so") || strstr(name, "EGL_mesa") || strstr(name, "libgallium")))
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}
#endif

} // namespace

Screen& Screen::instance() {
    static Screen s_screen;
    return s_screen;
}

bool Screen::init() {
    // OpenGL ES through EGL also where the window system would default to GLX.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "eleven: cannot start video: %s\n", SDL_GetError());
        return false;
    }
    // With no display SDL falls back to a driver that shows nothing: the game would run unseen for ever.
    const char* asked = getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((!asked || !*asked) && driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)) {
        fprintf(stderr, "eleven: no display to show the game on (DISPLAY and WAYLAND_DISPLAY are unset); "
                        "SDL_VIDEODRIVER=offscreen runs it without one\n");
        SDL_Quit();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    m_window = SDL_CreateWindow("eleven", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, FrameMapping::kFrameWidth,
                                FrameMapping::kFrameHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!m_window) {
        fprintf(stderr, "eleven: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        fprintf(stderr, "eleven: no OpenGL ES 1.1 context: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    SDL_GL_SetSwapInterval(1);
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(PinDriverLibrary, nullptr);
#endif
    showEglInfo();
    if (!createFrame()) {
        fprintf(stderr, "eleven: the OpenGL ES driver offers no framebuffer objects\n");
        return false;
    }
    return true;
}

bool Screen::createFrame() {
    if (!Load(&pglGenFramebuffersOES, "glGenFramebuffersOES") ||
        !Load(&pglBindFramebufferOES, "glBindFramebufferOES") ||
        !Load(&pglDeleteFramebuffersOES, "glDeleteFramebuffersOES") ||
        !Load(&pglFramebufferTexture2DOES, "glFramebufferTexture2DOES") ||
        !Load(&pglGenRenderbuffersOES, "glGenRenderbuffersOES") ||
        !Load(&pglBindRenderbufferOES, "glBindRenderbufferOES") ||
        !Load(&pglDeleteRenderbuffersOES, "glDeleteRenderbuffersOES") ||
        !Load(&pglRenderbufferStorageOES, "glRenderbufferStorageOES") ||
        !Load(&pglFramebufferRenderbufferOES, "glFramebufferRenderbufferOES") ||
        !Load(&pglCheckFramebufferStatusOES, "glCheckFramebufferStatusOES"))
        return false;

    glGenTextures(1, &m_frameTexture);
    glBindTexture(GL_TEXTURE_2D, m_frameTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    bool depth24 = extensions && strstr(extensions, "GL_OES_depth24");
    pglGenRenderbuffersOES(1, &m_depthBuffer);
    pglBindRenderbufferOES(GL_RENDERBUFFER_OES, m_depthBuffer);
    pglRenderbufferStorageOES(GL_RENDERBUFFER_OES, depth24 ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16_OES,
                              kTextureSize, kTextureSize);

    pglGenFramebuffersOES(1, &m_frameBuffer);
    pglBindFramebufferOES(GL_FRAMEBUFFER_OES, m_frameBuffer);
    pglFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, m_frameTexture, 0);
    pglFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, m_depthBuffer);
    if (pglCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES)
        return false;
    glViewport(0, 0, FrameMapping::kFrameWidth, FrameMapping::kFrameHeight);
    return true;
}

void Screen::destroy() {
    appDebugPrintf("Shutting down Screen\n");
    if (m_context) {
        if (m_frameBuffer) {
            pglBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
            pglDeleteFramebuffersOES(1, &m_frameBuffer);
            pglDeleteRenderbuffersOES(1, &m_depthBuffer);
            glDeleteTextures(1, &m_frameTexture);
        }
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window)
        SDL_DestroyWindow(m_window);
    m_frameBuffer = m_depthBuffer = m_frameTexture = 0;
    m_context = nullptr;
    m_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Screen::windowSize(int* w, int* h) const { SDL_GL_GetDrawableSize(m_window, w, h); }

void Screen::toggleFullScreen() {
    m_fullScreen = !m_fullScreen;
    SDL_SetWindowFullscreen(m_window, m_fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Screen::present() {
    // What the pass changes, read back so the game finds its context as it left it.
    GLint viewport[4], texture2d, activeTexture, clientActive, matrixMode, envMode;
    GLfloat clearColor[4], color[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientActive);
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    glGetFloatv(GL_CURRENT_COLOR, color);
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture2d);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);

    static const GLenum kCaps[] = {GL_TEXTURE_2D, GL_BLEND, GL_DEPTH_TEST,   GL_CULL_FACE,    GL_LIGHTING,
                                   GL_ALPHA_TEST, GL_FOG,   GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_COLOR_MATERIAL};
    static const GLenum kArrays[] = {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY};
    GLboolean caps[sizeof(kCaps) / sizeof(kCaps[0])];
    GLboolean arrays[sizeof(kArrays) / sizeof(kArrays[0])];
    for (size_t i = 0; i < sizeof(kCaps) / sizeof(kCaps[0]); ++i)
        caps[i] = glIsEnabled(kCaps[i]);
    for (size_t i = 0; i < sizeof(kArrays) / sizeof(kArrays[0]); ++i)
        arrays[i] = glIsEnabled(kArrays[i]);
    GLvoid *vertexPointer, *texPointer;
    GLint vertexSize, vertexType, vertexStride, texSize, texType, texStride;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &vertexPointer);
    glGetIntegerv(GL_VERTEX_ARRAY_SIZE, &vertexSize);
    glGetIntegerv(GL_VERTEX_ARRAY_TYPE, &vertexType);
    glGetIntegerv(GL_VERTEX_ARRAY_STRIDE, &vertexStride);
    glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &texPointer);
    glGetIntegerv(GL_TEXTURE_COORD_ARRAY_SIZE, &texSize);
    glGetIntegerv(GL_TEXTURE_COORD_ARRAY_TYPE, &texType);
    glGetIntegerv(GL_TEXTURE_COORD_ARRAY_STRIDE, &texStride);

    pglBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    int winW, winH;
    windowSize(&winW, &winH);
    FrameRect r = FrameMapping::Fit(winW, winH);
    glViewport(0, 0, winW, winH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL's origin is bottom-left; the rectangle is measured from the top.
    glViewport(r.x, winH - r.y - r.h, r.w, r.h);

    for (GLenum cap : kCaps)
        if (cap != GL_TEXTURE_2D)
            glDisable(cap);
    glEnable(GL_TEXTURE_2D);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, m_frameTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor4f(1, 1, 1, 1);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    const float v = static_cast<float>(FrameMapping::kFrameHeight) / kTextureSize;
    static const GLfloat kQuad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const GLfloat uv[] = {0, 0, 1, 0, 0, v, 1, v};
    glVertexPointer(2, GL_FLOAT, 0, kQuad);
    glTexCoordPointer(2, GL_FLOAT, 0, uv);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    SDL_GL_SwapWindow(m_window);

    // Back to the game's frame and its states.
    pglBindFramebufferOES(GL_FRAMEBUFFER_OES, m_frameBuffer);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(matrixMode));
    glVertexPointer(vertexSize, static_cast<GLenum>(vertexType), vertexStride, vertexPointer);
    glTexCoordPointer(texSize, static_cast<GLenum>(texType), texStride, texPointer);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture2d));
    for (size_t i = 0; i < sizeof(kCaps) / sizeof(kCaps[0]); ++i)
        caps[i] ? glEnable(kCaps[i]) : glDisable(kCaps[i]);
    for (size_t i = 0; i < sizeof(kArrays) / sizeof(kArrays[0]); ++i)
        arrays[i] ? glEnableClientState(kArrays[i]) : glDisableClientState(kArrays[i]);
    glColor4f(color[0], color[1], color[2], color[3]);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glClientActiveTexture(static_cast<GLenum>(clientActive));
    glActiveTexture(static_cast<GLenum>(activeTexture));
}

void Screen::cleanScreenForVideo() {
    for (int i = 0; i < 2; ++i) {
        pglBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
        GLfloat clearColor[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
        SDL_GL_SwapWindow(m_window);
    }
    pglBindFramebufferOES(GL_FRAMEBUFFER_OES, m_frameBuffer);
}

void Screen::putFrame(const unsigned char* rgba) {
    GLint activeTexture, texture2d, alignment;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture2d);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, m_frameTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FrameMapping::kFrameWidth, FrameMapping::kFrameHeight, GL_RGBA,
                    GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture2d));
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glActiveTexture(static_cast<GLenum>(activeTexture));
}

void Screen::showEglInfo() {
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY) {
        appDebugPrintf("EGL_VENDOR = %s\n", eglQueryString(display, EGL_VENDOR));
        appDebugPrintf("EGL_VERSION = %s\n", eglQueryString(display, EGL_VERSION));
        appDebugPrintf("EGL_CLIENT_APIS = %s\n", eglQueryString(display, EGL_CLIENT_APIS));
        EGLContext context = eglGetCurrentContext();
        EGLint configId = 0;
        eglQueryContext(display, context, EGL_CONFIG_ID, &configId);
        appDebugPrintf("EGL_CONFIG_ID = %d\n", configId);
    }
    appDebugPrintf("GL_VENDOR = %s\n", reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    appDebugPrintf("GL_RENDERER = %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    appDebugPrintf("GL_VERSION = %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    int depth = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    appDebugPrintf("EGL_DEPTH_SIZE = %d\n", depth);
}

bool Screen::saveFrame(const std::string& path) {
    const int w = FrameMapping::kFrameWidth, h = FrameMapping::kFrameHeight;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    GLint alignment;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);

    FILE* file = fopen(path.c_str(), "wb");
    if (!file) {
        fprintf(stderr, "eleven: cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        fprintf(stderr, "eleven: cannot encode %s\n", path.c_str());
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // GL reads bottom-up; PNG stores top-down.
    for (int y = h - 1; y >= 0; --y)
        png_write_row(png, pixels.data() + static_cast<size_t>(y) * w * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    bool ok = fclose(file) == 0;
    if (!ok)
        fprintf(stderr, "eleven: cannot write %s\n", path.c_str());
    return ok;
}
