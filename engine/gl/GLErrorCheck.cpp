// Error checking after every context entry, linked only into debug builds through CreateContext.
// A failure is logged once per entry and error; the error stays visible to the caller's glGetError.
#include "engine/gl/GLErrorCheck.h"

#include "core/PlatformServices.h"

#include <cstdio>
#include <cstring>

namespace OpenGLES::OpenGLES1 {

namespace {

enum EntryIndex {
#define GL_ENTRY_F(ret, name, params, args) kEntry_##name,
#define GL_ENTRY_S GL_ENTRY_F
#define GL_ENTRY_N(ret, name, params, args)
#include "engine/gl/GLEntries.inl"
#undef GL_ENTRY_F
#undef GL_ENTRY_S
#undef GL_ENTRY_N
    kEntryCount
};

const char* ErrorName(GLenum error) {
    switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "unknown error";
    }
}

// One bit per error code; codes outside the six of OpenGL ES 1.1 share the last bit.
uint8_t ErrorBit(GLenum error) {
    unsigned i = error - GL_INVALID_ENUM;
    return static_cast<uint8_t>(1u << (i < 6 ? i : 7));
}

// Runs the check when the forwarded call has returned, whatever it returns.
class AfterCall {
public:
    AfterCall(OpenGLES11CheckedContext& context, int entry, const char* name)
        : m_context(context), m_entry(entry), m_name(name) {}
    ~AfterCall() { m_context.CheckAfter(m_entry, m_name); }
    AfterCall(const AfterCall&) = delete;
    AfterCall& operator=(const AfterCall&) = delete;

private:
    OpenGLES11CheckedContext& m_context;
    int m_entry;
    const char* m_name;
};

} // namespace

static_assert(kEntryCount <= 256, "one logged-mask byte per entry");

OpenGLES11CheckedContext::OpenGLES11CheckedContext() : m_pending(GL_NO_ERROR), m_errorsSeen(0), m_errorsLogged(0) {
    std::memset(m_logged, 0, sizeof(m_logged));
}

void OpenGLES11CheckedContext::CheckAfter(int entry, const char* name) {
    GLenum error = ::glGetError();
    if (error == GL_NO_ERROR)
        return;
    ++m_errorsSeen;
    // The library keeps the first error until it is read; so does the check.
    if (m_pending == GL_NO_ERROR)
        m_pending = error;
    uint8_t bit = ErrorBit(error);
    if (m_logged[entry] & bit)
        return;
    m_logged[entry] |= bit;
    ++m_errorsLogged;
    char text[128];
    snprintf(text, sizeof(text), "%s failed: %s (0x%04X)", name, ErrorName(error), error);
    appDebugLog("GL", text);
}

GLenum OpenGLES11CheckedContext::glGetError() {
    DrawHeld();
    GLenum error = m_pending;
    m_pending = GL_NO_ERROR;
    return error != GL_NO_ERROR ? error : ::glGetError();
}

#define GL_ENTRY_F(ret, name, params, args)                                                                            \
    ret OpenGLES11CheckedContext::name params {                                                                        \
        AfterCall check(*this, kEntry_##name, #name);                                                                  \
        return OpenGLES11Context::name args;                                                                           \
    }
#define GL_ENTRY_S GL_ENTRY_F
#define GL_ENTRY_N(ret, name, params, args)
#define GL_ENTRY_E(ret, name, params, args)
#include "engine/gl/GLEntries.inl"
#undef GL_ENTRY_E
#undef GL_ENTRY_F
#undef GL_ENTRY_S
#undef GL_ENTRY_N

} // namespace OpenGLES::OpenGLES1
