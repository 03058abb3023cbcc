// The recording stand-in for the OpenGL ES 1.1 library: every entry the context wrapper calls,
// defined from the wrapper's own entry list, logs its name and arguments and returns zero.
#include "tests/support/FakeGLES.h"

namespace FakeGL {

namespace {
GLenum s_nextError = GL_NO_ERROR;
} // namespace

GLCallLog& Log() {
    static GLCallLog s_log;
    return s_log;
}

void Reset() {
    Log().Reset();
    s_nextError = GL_NO_ERROR;
}

void FailNext(GLenum error) { s_nextError = error; }

GLenum TakeError() {
    GLenum error = s_nextError;
    s_nextError = GL_NO_ERROR;
    return error;
}

} // namespace FakeGL

extern "C" {

#define GL_ENTRY_F(ret, name, params, args)                                                                            \
    GL_API ret GL_APIENTRY name params { return FakeGL::Log().Record<ret>(#name GL_CALL_LOG_ARGS args); }
#define GL_ENTRY_S GL_ENTRY_F
#define GL_ENTRY_N(ret, name, params, args)
#define GL_ENTRY_E(ret, name, params, args)
#include "engine/gl/GLEntries.inl"
#undef GL_ENTRY_F
#undef GL_ENTRY_S
#undef GL_ENTRY_N
#undef GL_ENTRY_E

GL_API GLenum GL_APIENTRY glGetError(void) {
    FakeGL::Log().Add("glGetError");
    return FakeGL::TakeError();
}

} // extern "C"
