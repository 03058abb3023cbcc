// A context that records the calls drawing code makes through g_pGL instead of passing them on.
// Installed as g_pGL by the tests that check call sequences; the library is never reached.
#pragma once

#include "engine/gl/OpenGLESContext.h"
#include "tests/support/GLCallLog.h"

class RecordingContext : public OpenGLES::OpenGLESContext {
public:
    RecordingContext() : OpenGLESContext(1) {}

#define GL_ENTRY_F(ret, name, params, args)                                                                            \
    ret name params override { return m_log.Record<ret>(#name GL_CALL_LOG_ARGS args); }
#define GL_ENTRY_S GL_ENTRY_F
#define GL_ENTRY_N GL_ENTRY_F
#include "engine/gl/GLEntries.inl"
#undef GL_ENTRY_F
#undef GL_ENTRY_S
#undef GL_ENTRY_N

    void BumpMapping(unsigned char enable, int unit, void* data) override { m_log.Add("BumpMapping", enable, unit, data); }
    void SetGloom(unsigned char enable) override { m_log.Add("SetGloom", enable); }

    GLCallLog m_log;
};

// Installs a recording context as g_pGL for the scope and puts the previous one back.
class ScopedRecordingContext {
public:
    ScopedRecordingContext() : m_previous(g_pGL) { g_pGL = &m_context; }
    ~ScopedRecordingContext() { g_pGL = m_previous; }
    GLCallLog& Log() { return m_context.m_log; }

private:
    RecordingContext m_context;
    OpenGLES::OpenGLESContext* m_previous;
};
