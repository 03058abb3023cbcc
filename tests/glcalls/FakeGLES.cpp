// The recording stand-in for the OpenGL ES 1.1 library: every entry the context wrapper calls,
// defined from the wrapper's own entry list, logs its name and arguments and returns zero.
#include "tests/glcalls/FakeGLES.h"

#include <cstring>
#include <type_traits>

namespace FakeGL {
namespace {

// Expands the entry list into C functions, each of which passes its arguments to a Recorder that
// counts the call, logs it while recording is on and returns a zero value. The log, count, switch
// and pending error are shared by the whole process without locking, so a test begins with Reset.
// glGetError is written by hand because it must hand out the pending error.
std::vector<Call> s_calls;
int64_t s_count = 0;
bool s_recording = true;
GLenum s_nextError = GL_NO_ERROR;

template <typename T> int64_t ToInt(T v) {
    if constexpr (std::is_pointer_v<T>)
        return static_cast<int64_t>(reinterpret_cast<intptr_t>(v));
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<int64_t>(v * 65536.0);
    else
        return static_cast<int64_t>(v);
}

template <typename R> struct Recorder {
    const char* name;
    template <typename... A> R With(A... a) {
        ++s_count;
        if (s_recording) {
            // Call has nine argument slots, enough for glTexImage2D; an entry with more parameters
            // needs a larger array. Unused slots are zero.
            Call call{name, static_cast<int>(sizeof...(A)), {}};
            // The comma fold runs left to right, so the slots follow the parameter order.
            int i = 0;
            ((call.args[i++] = ToInt(a)), ...);
            s_calls.push_back(call);
        }
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

} // namespace

void Reset() {
    s_calls.clear();
    // Up to 4096 calls are then logged without moving the records.
    s_calls.reserve(4096);
    s_count = 0;
    s_recording = true;
    s_nextError = GL_NO_ERROR;
}

void SetRecording(bool on) { s_recording = on; }
int64_t CallCount() { return s_count; }
const std::vector<Call>& Calls() { return s_calls; }

int CountOf(const char* name) {
    int n = 0;
    for (const Call& c : s_calls)
        n += std::strcmp(c.name, name) == 0;
    return n;
}

std::string Describe() {
    std::string text;
    for (const Call& c : s_calls) {
        text += c.name;
        text += '(';
        for (int i = 0; i < c.argc; ++i)
            text += (i ? ", " : "") + std::to_string(c.args[i]);
        text += ")\n";
    }
    return text;
}

void FailNext(GLenum error) { s_nextError = error; }

} // namespace FakeGL

extern "C" {

// args comes with its own parentheses, so ".With args" expands to a complete call.
#define GL_ENTRY_F(ret, name, params, args)                                                                            \
    GL_API ret GL_APIENTRY name params { return FakeGL::Recorder<ret>{#name}.With args; }
#define GL_ENTRY_S GL_ENTRY_F
#define GL_ENTRY_N(ret, name, params, args)
#define GL_ENTRY_E(ret, name, params, args)
#include "engine/gl/GLEntries.inl"
#undef GL_ENTRY_F
#undef GL_ENTRY_S
#undef GL_ENTRY_N
#undef GL_ENTRY_E

GL_API GLenum GL_APIENTRY glGetError(void) {
    // Error queries are counted and logged like other calls.
    FakeGL::Recorder<void>{"glGetError"}.With();
    GLenum error = FakeGL::s_nextError;
    FakeGL::s_nextError = GL_NO_ERROR;
    return error;
}

} // extern "C"
