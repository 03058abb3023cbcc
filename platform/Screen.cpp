// SDL window, OpenGL ES 1.1 context, the game's frame (the window itself at 1024x600, else off-screen)
// and its present pass, which draws around the game's context wrapper and puts back what it changed.
#include "platform/Screen.h"

#include "core/PlatformServices.h"
#include "engine/gl/OpenGLESContext.h"
#include "platform/FrameMapping.h"

#include <SDL2/SDL.h>
#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <png.h>

#include <dlfcn.h>
#include <malloc.h>
#include <link.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Mesa's no-op driver (GALLIUM_NOOP, as Mesa reads it: set and not 0, n, no, f or false) takes every GL
// call and draws nothing; the tests run the game so where no picture is looked at. A frame read back
// under it would be a blank taken for a drawn one, so such a run stops instead (readFrame).
bool NothingIsDrawn() {
    const char* noop = std::getenv("GALLIUM_NOOP");
    if (!noop || !*noop)
        return false;
    for (const char* off : {"0", "n", "no", "f", "false"})
        if (strcasecmp(noop, off) == 0)
            return false;
    return true;
}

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
PFNGLDRAWTEXIOESPROC pglDrawTexiOES;

// The units whose texturing the wrapper tracks; the present pass keeps its textures on a unit above them.
constexpr int kGameUnits = 4;
// The capabilities that would change a screen-aligned textured rectangle's pixels.
constexpr GLenum kPresentCaps[] = {GL_BLEND,        GL_DEPTH_TEST,   GL_ALPHA_TEST, GL_FOG,
                                   GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_CULL_FACE,  GL_COLOR_LOGIC_OP};

template <typename T> bool Load(T* fn, const char* name) {
    *fn = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    return *fn != nullptr;
}

// True when a swap leaves the current surface's pixels as they were: a surface that cannot be a
// window is a single-buffered pbuffer or pixmap, and a window's config may offer to keep them.
bool WindowKeepsItsPixels() {
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint configId = 0;
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE ||
        !eglQuerySurface(display, surface, EGL_CONFIG_ID, &configId))
        return false;
    const EGLint wanted[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0, types = 0;
    if (!eglChooseConfig(display, wanted, &config, 1, &found) || found != 1 ||
        !eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &types))
        return false;
    if (!(types & EGL_WINDOW_BIT))
        return true;
    return (types & EGL_SWAP_BEHAVIOR_PRESERVED_BIT) &&
           eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) == EGL_TRUE;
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

// SDL's offscreen driver shows the window as a pbuffer, whose swap does nothing: llvmpipe then keeps
// every frame's queued work, and the memory its draws took, until something waits for the frame. There
// the frame is finished after its swap, so that a headless game or tool stays the same size frame after
// frame (a match's 2000 frames took 1.2 GB without it). A window that shows is left to its swap.
void FinishFrameNobodySees() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && strcmp(driver, "offscreen") == 0)
        glFinish();
}

// llvmpipe stores each draw's changed state (33 KB with its texture table) in 64 KB blocks that it
// frees when the frame ends. With the C library's default rule the heap's top then went back to the
// system at each frame's end, and the next frame took it again page by page: a frame of 200 texture
// switches spent 60 ms in page faults for 1.7 ms of drawing. The heap keeps up to 32 MB of free top;
// blocks of 4 MB and more (whole files, the frame's buffers) are still mapped alone and given back.
void KeepTheDriversFrameMemory() {
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
}

} // namespace

Screen& Screen::instance() {
    static Screen s_screen;
    return s_screen;
}

bool Screen::init() {
    KeepTheDriversFrameMemory();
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
    m_windowKeepsPixels = WindowKeepsItsPixels();
    int winW, winH;
    windowSize(&winW, &winH);
    bindTarget(m_windowKeepsPixels && winW == FrameMapping::kFrameWidth && winH == FrameMapping::kFrameHeight);
    appDebugPrintf("The game draws %s\n", m_direct ? "straight into the window" : "off-screen");
    return true;
}

void Screen::frameStorage() {
    if (m_frameSized)
        return;
    m_frameSized = true;
    glActiveTexture(m_presentUnit);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glActiveTexture(g_pGL ? g_pGL->KnownActiveTexture() : GL_TEXTURE0);
    pglBindRenderbufferOES(GL_RENDERBUFFER_OES, m_depthBuffer);
    pglRenderbufferStorageOES(GL_RENDERBUFFER_OES, m_depthFormat, kTextureSize, kTextureSize);
}

void Screen::bindTarget(bool window) {
    if (!window)
        frameStorage();
    m_direct = window;
    pglBindFramebufferOES(GL_FRAMEBUFFER_OES, window ? 0 : m_frameBuffer);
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
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!extensions || !strstr(extensions, "GL_OES_draw_texture") || !Load(&pglDrawTexiOES, "glDrawTexiOES")) {
        fprintf(stderr, "eleven: the OpenGL ES driver cannot draw textured rectangles (GL_OES_draw_texture)\n");
        return false;
    }

    // The present pass's unit: the last one, which the game never selects. Its two textures stay
    // bound there, so updating them changes no binding the game relies on.
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    if (units <= kGameUnits)
        fprintf(stderr, "eleven: only %d texture units; the window shares one with the game\n", units);
    m_presentUnit = GL_TEXTURE0 + static_cast<unsigned>(units > 1 ? units - 1 : 0);
    glActiveTexture(m_presentUnit);
    // Black, for the bars beside or above the frame.
    static const unsigned char kBlack[4] = {0, 0, 0, 255};
    glGenTextures(1, &m_blackTexture);
    glBindTexture(GL_TEXTURE_2D, m_blackTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kBlack);
    const GLint blackCrop[4] = {0, 0, 1, 1};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_CROP_RECT_OES, blackCrop);
    // Nearest: a 1:1 window copies texels exactly, and it is the cheaper filter when scaled.
    glGenTextures(1, &m_frameTexture);
    glBindTexture(GL_TEXTURE_2D, m_frameTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The frame's buffers start at one pixel: a game drawn straight into its window never needs their
    // 8 MB, whose clearing and first touches cost a start-up about a tenth of its time. They get
    // their size the first time the frame goes off-screen or takes a picture (FrameStorage).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kBlack);
    const GLint frameCrop[4] = {0, 0, FrameMapping::kFrameWidth, FrameMapping::kFrameHeight};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_CROP_RECT_OES, frameCrop);
    glActiveTexture(GL_TEXTURE0);

    m_depthFormat = extensions && strstr(extensions, "GL_OES_depth24") ? GL_DEPTH_COMPONENT24_OES
                                                                       : GL_DEPTH_COMPONENT16_OES;
    pglGenRenderbuffersOES(1, &m_depthBuffer);
    pglBindRenderbufferOES(GL_RENDERBUFFER_OES, m_depthBuffer);
    pglRenderbufferStorageOES(GL_RENDERBUFFER_OES, m_depthFormat, 1, 1);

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
            glDeleteTextures(1, &m_blackTexture);
        }
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window)
        SDL_DestroyWindow(m_window);
    m_frameBuffer = m_depthBuffer = m_frameTexture = m_blackTexture = 0;
    m_windowKeepsPixels = m_direct = m_frameSized = false;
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
    int winW, winH;
    windowSize(&winW, &winH);
    const bool oneToOne = winW == FrameMapping::kFrameWidth && winH == FrameMapping::kFrameHeight;
    // The common case: the frame is already the window's picture.
    if (m_direct && oneToOne) {
        SDL_GL_SwapWindow(m_window);
        FinishFrameNobodySees();
        return;
    }

    // The game's state as its wrapper knows it; without a wrapper nothing has left the defaults.
    const OpenGLES::OpenGLESContext* gl = g_pGL;
    const GLenum gameUnit = gl ? gl->KnownActiveTexture() : GL_TEXTURE0;
    bool capsOn[sizeof(kPresentCaps) / sizeof(kPresentCaps[0])];
    bool unitsOn[kGameUnits];
    for (size_t i = 0; i < sizeof(kPresentCaps) / sizeof(kPresentCaps[0]); ++i) {
        capsOn[i] = gl && gl->KnownEnabled(kPresentCaps[i]);
        if (capsOn[i])
            glDisable(kPresentCaps[i]);
    }
    for (int unit = 0; unit < kGameUnits; ++unit) {
        unitsOn[unit] = gl && gl->KnownEnabled(GL_TEXTURE_2D, unit);
        if (unitsOn[unit] && GL_TEXTURE0 + static_cast<unsigned>(unit) != m_presentUnit) {
            glActiveTexture(GL_TEXTURE0 + static_cast<unsigned>(unit));
            glDisable(GL_TEXTURE_2D);
        }
    }

    if (m_direct) {
        // The window changed size under a frame drawn into it: the frame, at its bottom-left,
        // becomes the off-screen frame (the texture bound on the pass's unit) and is shown scaled.
        frameStorage();
        glActiveTexture(m_presentUnit);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, FrameMapping::kFrameWidth, FrameMapping::kFrameHeight);
    } else {
        pglBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    }
    // Rectangles take their texture coordinates right only from unit 0 on llvmpipe (on a later
    // unit every pixel gets one texel), so the pass borrows unit 0 and puts back its texture and mode.
    glActiveTexture(GL_TEXTURE0);
    GLint unit0Texture = 0, unit0Mode = GL_MODULATE;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &unit0Texture);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &unit0Mode);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const FrameRect r = FrameMapping::Fit(winW, winH);
    // GL's origin is bottom-left; the rectangle is measured from the top. Rectangles are drawn in
    // window coordinates, so neither the viewport nor any matrix or array is involved.
    const int bottom = winH - r.y - r.h;
    glEnable(GL_TEXTURE_2D);
    if (r.w != winW || r.h != winH) {
        glBindTexture(GL_TEXTURE_2D, m_blackTexture);
        const int bars[4][4] = {{0, 0, r.x, winH},
                                {r.x + r.w, 0, winW - r.x - r.w, winH},
                                {r.x, 0, r.w, bottom},
                                {r.x, bottom + r.h, r.w, winH - bottom - r.h}};
        for (const auto& bar : bars)
            if (bar[2] > 0 && bar[3] > 0)
                pglDrawTexiOES(bar[0], bar[1], 0, bar[2], bar[3]);
    }
    glBindTexture(GL_TEXTURE_2D, m_frameTexture);
    pglDrawTexiOES(r.x, bottom, 0, r.w, r.h);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(unit0Texture));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, unit0Mode);

    SDL_GL_SwapWindow(m_window);
    FinishFrameNobodySees();
    // A window that keeps its pixels now holds the frame 1:1 when it is 1024x600: the next frame
    // is drawn over it there.
    bindTarget(oneToOne && m_windowKeepsPixels);

    // Back to what the wrapper believes.
    for (int unit = 0; unit < kGameUnits; ++unit)
        if (unitsOn[unit]) {
            glActiveTexture(GL_TEXTURE0 + static_cast<unsigned>(unit));
            glEnable(GL_TEXTURE_2D);
        }
    for (size_t i = 0; i < sizeof(kPresentCaps) / sizeof(kPresentCaps[0]); ++i)
        if (capsOn[i])
            glEnable(kPresentCaps[i]);
    glActiveTexture(gameUnit);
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
    bindTarget(m_direct);
}

void Screen::putFrame(const unsigned char* rgba) {
    // The picture is the whole frame: it goes off-screen, and the next pass shows it.
    if (m_direct)
        bindTarget(false);
    GLint alignment;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The frame texture is always the one bound on the present pass's unit.
    glActiveTexture(m_presentUnit);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FrameMapping::kFrameWidth, FrameMapping::kFrameHeight, GL_RGBA,
                    GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glActiveTexture(g_pGL ? g_pGL->KnownActiveTexture() : GL_TEXTURE0);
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

void Screen::readFrame(std::vector<unsigned char>& rgba) {
    if (NothingIsDrawn()) {
        std::fprintf(stderr, "eleven: a frame was read back while GALLIUM_NOOP draws nothing; stopping\n");
        std::abort();
    }
    const int w = FrameMapping::kFrameWidth, h = FrameMapping::kFrameHeight;
    // Read straight into the caller's buffer (a buffer kept from frame to frame is not reallocated),
    // then turn it top first in place: no 2.4 MB temporary a call.
    rgba.resize(static_cast<size_t>(w) * h * 4);
    GLint alignment;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    // GL reads bottom-up. Rows are swapped whole through a row on the stack: the C library's copies, not a
    // byte at a time (matchplay's census reads every frame).
    const size_t row = static_cast<size_t>(w) * 4;
    unsigned char kept[FrameMapping::kFrameWidth * 4];
    for (int y = 0; y < h / 2; ++y) {
        unsigned char* top = rgba.data() + static_cast<size_t>(y) * row;
        unsigned char* bottom = rgba.data() + static_cast<size_t>(h - 1 - y) * row;
        memcpy(kept, top, row);
        memcpy(top, bottom, row);
        memcpy(bottom, kept, row);
    }
}

bool Screen::saveFrame(const std::string& path) {
    const int w = FrameMapping::kFrameWidth, h = FrameMapping::kFrameHeight;
    std::vector<unsigned char> pixels;
    readFrame(pixels);
    // The screen shows no transparency: what blending left in the frame's alpha is not saved.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;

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
    // Quick rather than small: the tests and tools that take pictures take hundreds a run and read each
    // back once, and the default (every row filtered five ways, zlib's level 6) was most of the time a
    // picture took to write. The pixels are the same.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, pixels.data() + static_cast<size_t>(y) * w * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    bool ok = fclose(file) == 0;
    if (!ok)
        fprintf(stderr, "eleven: cannot write %s\n", path.c_str());
    return ok;
}
