// The debug build's context: every entry forwards as the plain context does, then asks the library
// for an error and logs each failing entry once per error code. Created by OpenGLES::CreateContext.
#pragma once

#include "engine/gl/OpenGLESContext.h"

#include <cstdint>

namespace OpenGLES::OpenGLES1 {

class OpenGLES11CheckedContext : public OpenGLES11Context {
public:
    OpenGLES11CheckedContext();

#define GL_ENTRY_F(ret, name, params, args) ret name params override;
#define GL_ENTRY_S GL_ENTRY_F
#define GL_ENTRY_N(ret, name, params, args)
#include "engine/gl/GLEntries.inl"
#undef GL_ENTRY_F
#undef GL_ENTRY_S
#undef GL_ENTRY_N

    // How many failures were seen and how many log lines they gave (each entry and code once).
    int ErrorsSeen() const { return m_errorsSeen; }
    int ErrorsLogged() const { return m_errorsLogged; }

    // Reads the library's error after the entry with this index and name; called by every entry.
    void CheckAfter(int entry, const char* name);

private:
    static constexpr int kEntries = 256;
    uint8_t m_logged[kEntries];  // per entry, one bit per error code already logged
    GLenum m_pending;            // the error the check took from the library, for the caller's glGetError
    int m_errorsSeen;
    int m_errorsLogged;
};

} // namespace OpenGLES::OpenGLES1
