// The context wrapper's state caches and its OpenGL ES 1.1 implementation.
// Only enable, client-state and active-texture calls are filtered; all else forwards unchanged, after
// any held draw.
#include "engine/gl/OpenGLESContext.h"

#ifndef NDEBUG
#include "engine/gl/GLErrorCheck.h"
#endif

// Passes GL calls on to the library after drawing whatever a caller holds back, and drops enable,
// client-state and active-texture calls that repeat the recorded value. The active unit picks the
// cache that holds the texture flags. Entries without special handling get their bodies from the
// GLEntries.inl macros near the end. The caches see only calls made through this object, so code
// that changes these states directly in the library must put them back.
OpenGLES::OpenGLESContext* g_pGL = nullptr;

namespace OpenGLES {

OpenGLESContext::OpenGLESContext(int version)
    : m_version(version), m_activeTexture(GL_TEXTURE0), m_blendSrc(0xFFFFFFFFu), m_blendDst(0xFFFFFFFFu),
      m_cullFace(0xFFFFFFFFu) {
    for (FlagCache& unit : m_textureUnits)
        ResetUnitCache(unit);
}

OpenGLESContext::~OpenGLESContext() = default;

void OpenGLESContext::ResetUnitCache(FlagCache& cache) {
    cache.clear();
    // With both flags seeded as off, a first glDisable(GL_TEXTURE_2D) counts as a repeat and is
    // dropped; m_capabilities starts empty and lets the first call for each key through.
    cache[GL_TEXTURE_2D] = 0;
    cache[GL_TEXTURE_COORD_ARRAY] = 0;
}

bool OpenGLESContext::KnownEnabled(GLenum cap, int unit) const {
    // A unit outside 0 to 3 reads unit 0; other capabilities ignore the unit.
    const FlagCache& cache = cap == GL_TEXTURE_2D ? m_textureUnits[unit >= 0 && unit < 4 ? unit : 0] : m_capabilities;
    auto it = cache.find(cap);
    return it != cache.end() && it->second != 0;
}

OpenGLESContext::FlagCache& OpenGLESContext::ActiveUnitCache() {
    // Callers select units 0 to 3 only; anything else is kept in unit 0 rather than overrun.
    uint32_t unit = m_activeTexture - GL_TEXTURE0;
    return m_textureUnits[unit < 4 ? unit : 0];
}

namespace OpenGLES1 {

OpenGLES11Context::OpenGLES11Context() : OpenGLESContext(1) {}
OpenGLES11Context::~OpenGLES11Context() = default;

void OpenGLES11Context::SetFlag(FlagCache& cache, uint32_t key, bool on, void (*call)(GLenum)) {
    // Comes before the change because the held draw belongs to the state in force until now; it
    // runs even when the call proves redundant.
    DrawHeld();
    auto it = cache.find(key);
    // A missing key is not the same as a stored 0: the first glDisable(GL_BLEND) stores 0 and
    // reaches the library, the second stops here.
    if (it != cache.end() && it->second == (on ? 1 : 0))
        return;
    cache[key] = on ? 1 : 0;
    call(key);
}

void OpenGLES11Context::glEnable(GLenum cap) {
    SetFlag(cap == GL_TEXTURE_2D ? ActiveUnitCache() : m_capabilities, cap, true, ::glEnable);
}

void OpenGLES11Context::glDisable(GLenum cap) {
    SetFlag(cap == GL_TEXTURE_2D ? ActiveUnitCache() : m_capabilities, cap, false, ::glDisable);
}

void OpenGLES11Context::glEnableClientState(GLenum array) {
    SetFlag(array == GL_TEXTURE_COORD_ARRAY ? ActiveUnitCache() : m_clientStates, array, true, ::glEnableClientState);
}

void OpenGLES11Context::glDisableClientState(GLenum array) {
    SetFlag(array == GL_TEXTURE_COORD_ARRAY ? ActiveUnitCache() : m_clientStates, array, false, ::glDisableClientState);
}

void OpenGLES11Context::glActiveTexture(GLenum texture) {
    DrawHeld();
    if (texture == m_activeTexture)
        return;
    m_activeTexture = texture;
    ::glActiveTexture(texture);
}

void OpenGLES11Context::glBlendFunc(GLenum sfactor, GLenum dfactor) {
    DrawHeld();
    m_blendSrc = sfactor;
    m_blendDst = dfactor;
    ::glBlendFunc(sfactor, dfactor);
}

void OpenGLES11Context::glCullFace(GLenum mode) {
    DrawHeld();
    m_cullFace = mode;
    ::glCullFace(mode);
}

void OpenGLES11Context::glHint(GLenum target, GLenum mode) {
    // Returns before DrawHeld, so an ignored fog hint does not break up a held run.
    if (target == GL_FOG_HINT)
        return;
    DrawHeld();
    ::glHint(target, mode);
}

// The game draws into the frame the platform gives it; framebuffer objects are the platform's.
void OpenGLES11Context::glBindFramebuffer(GLenum, GLuint) {}
void OpenGLES11Context::glBindRenderbuffer(GLenum, GLuint) {}
GLenum OpenGLES11Context::glCheckFramebufferStatus(GLenum) { return 0; }
void OpenGLES11Context::glDeleteFramebuffers(GLsizei, const GLuint*) {}
void OpenGLES11Context::glDeleteRenderbuffers(GLsizei, const GLuint*) {}
void OpenGLES11Context::glFramebufferRenderbuffer(GLenum, GLenum, GLenum, GLuint) {}
void OpenGLES11Context::glGenFramebuffers(GLsizei, GLuint*) {}
void OpenGLES11Context::glGenRenderbuffers(GLsizei, GLuint*) {}
void OpenGLES11Context::glGetRenderbufferParameteriv(GLenum, GLenum, GLint*) {}
void OpenGLES11Context::glRenderbufferStorage(GLenum, GLenum, GLsizei, GLsizei) {}

void OpenGLES11Context::BumpMapping(unsigned char, int, void*) {}
void OpenGLES11Context::SetGloom(unsigned char) {}

// The :: picks the library's function; without it the body would call this member again without
// end.
#define GL_ENTRY_F(ret, name, params, args)                                                                            \
    ret OpenGLES11Context::name params {                                                                               \
        DrawHeld();                                                                                                    \
        return ::name args;                                                                                            \
    }
// These two forms expand to nothing because their entries have handwritten bodies above; the class
// still declares them, so a new one needs its body there.
#define GL_ENTRY_S(ret, name, params, args)
#define GL_ENTRY_N(ret, name, params, args)
#include "engine/gl/GLEntries.inl"
#undef GL_ENTRY_F
#undef GL_ENTRY_S
#undef GL_ENTRY_N

} // namespace OpenGLES1

// The caller owns the new object and must store it; g_pGL is not set here.
OpenGLESContext* CreateContext() {
#ifndef NDEBUG
    return new OpenGLES1::OpenGLES11CheckedContext();
#else
    return new OpenGLES1::OpenGLES11Context();
#endif
}

} // namespace OpenGLES
