// A log of OpenGL ES calls by entry name and arguments, shared by the recording library stand-in
// and the recording context of the drawing tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// One call: its entry name and arguments as integers (pointers as addresses, floats multiplied
// by 65536 and truncated).
struct GLCall {
    const char* name;
    int argc;
    int64_t args[9];
};

// Turns an entry's parenthesised argument list into trailing arguments: (a, b) gives ", a, b".
#define GL_CALL_LOG_ARGS(...) __VA_OPT__(, ) __VA_ARGS__

class GLCallLog {
public:
    GLCallLog() { m_calls.reserve(4096); }

    // Forgets the calls; recording is on again.
    void Reset() {
        m_calls.clear();
        m_count = 0;
        m_recording = true;
    }
    // Off: calls are only counted (for timing without the log's cost).
    void SetRecording(bool on) { m_recording = on; }

    template <typename... A> void Add(const char* name, A... a) {
        ++m_count;
        if (!m_recording)
            return;
        GLCall call{name, static_cast<int>(sizeof...(A)), {}};
        int i = 0;
        ((call.args[i++] = ToInt(a)), ...);
        m_calls.push_back(call);
    }

    // Adds the call and returns the entry's zero value.
    template <typename R, typename... A> R Record(const char* name, A... a) {
        Add(name, a...);
        if constexpr (!std::is_void_v<R>)
            return R{};
    }

    int64_t Count() const { return m_count; }
    const std::vector<GLCall>& Calls() const { return m_calls; }
    // How many recorded calls were made to the entry of that name.
    int CountOf(const char* name) const {
        int n = 0;
        for (const GLCall& c : m_calls)
            n += std::strcmp(c.name, name) == 0;
        return n;
    }
    // The nth recorded call to that entry, or null.
    const GLCall* Find(const char* name, int nth = 0) const {
        for (const GLCall& c : m_calls)
            if (std::strcmp(c.name, name) == 0 && nth-- == 0)
                return &c;
        return nullptr;
    }
    // The recorded calls as "name(a, b)" lines, for readable failures.
    std::string Describe() const {
        std::string text;
        for (const GLCall& c : m_calls) {
            text += c.name;
            text += '(';
            for (int i = 0; i < c.argc; ++i) {
                text += i ? ", " : "";
                text += std::to_string(c.args[i]);
            }
            text += ")\n";
        }
        return text;
    }

private:
    template <typename T> static int64_t ToInt(T v) {
        if constexpr (std::is_pointer_v<T>)
            return static_cast<int64_t>(reinterpret_cast<intptr_t>(v));
        else if constexpr (std::is_floating_point_v<T>)
            return static_cast<int64_t>(v * 65536.0);
        else
            return static_cast<int64_t>(v);
    }

    std::vector<GLCall> m_calls;
    int64_t m_count = 0;
    bool m_recording = true;
};
