// The OpenGL ES context wrapper: one object, g_pGL, through which every drawing call passes.
// Used by all drawing code; the shell creates it before the game object and keeps it to the end.
#pragma once

#include <GLES/gl.h>

#include <cstdint>
#include <map>
#include <string>

namespace OpenGLES {

// A caller that holds a draw back to merge it with the next ones (the 2-D context's run of quads).
// The context draws what is held before any entry reaches the library, so the library sees every
// call in the order the game made it.
class IHeldDraw {
public:
    // Draws what is held; the context has already forgotten the holder.
    virtual void DrawHeld() = 0;

protected:
    ~IHeldDraw() = default;
};

// Abstract base: the version number and the state caches, one pure virtual per GL entry.
class OpenGLESContext {
public:
    explicit OpenGLESContext(int version);
    virtual ~OpenGLESContext();

#define GL_ENTRY_F(ret, name, params, args) virtual ret name params = 0;
#define GL_ENTRY_S GL_ENTRY_F
#define GL_ENTRY_N GL_ENTRY_F
#include "engine/gl/GLEntries.inl"
#undef GL_ENTRY_F
#undef GL_ENTRY_S
#undef GL_ENTRY_N

    virtual void BumpMapping(unsigned char enable, int unit, void* data) = 0;
    virtual void SetGloom(unsigned char enable) = 0;

    // The version passed at construction; below 2 means OpenGL ES 1.x.
    int getOpenGLESVersion() const { return m_version; }

    // What the filter believes, for code that draws around the game with the library directly and
    // puts back what it changed without asking the library (a query stalls the pipeline).
    // The unit the last glActiveTexture chose; GL_TEXTURE0 before any.
    GLenum KnownActiveTexture() const { return m_activeTexture; }
    // Whether cap is on: GL_TEXTURE_2D for texture unit `unit` (0 to 3), any other capability for
    // the context. A capability never set through the wrapper reads as off, the library's default.
    bool KnownEnabled(GLenum cap, int unit = 0) const;

    // The holder whose draw goes out before the next entry (one at a time: a new one replaces the
    // last, which must have drawn already). Forget drops it only if it is still the one held.
    void HoldDraw(IHeldDraw* holder) { m_pHeld = holder; }
    void ForgetHeldDraw(const IHeldDraw* holder) {
        if (m_pHeld == holder)
            m_pHeld = nullptr;
    }
    bool IsDrawHeld() const { return m_pHeld != nullptr; }

protected:
    // Every entry that reaches the library calls this first.
    void DrawHeld() {
        if (IHeldDraw* held = m_pHeld) {
            m_pHeld = nullptr;
            held->DrawHeld();
        }
    }

    using FlagCache = std::map<uint32_t, uint8_t>;

    int m_version;
    FlagCache m_capabilities;    // capabilities other than GL_TEXTURE_2D
    uint32_t m_activeTexture;    // last unit passed to glActiveTexture
    uint32_t m_blendSrc;         // recorded only
    uint32_t m_blendDst;         // recorded only
    uint32_t m_cullFace;         // recorded only
    FlagCache m_clientStates;    // client arrays other than GL_TEXTURE_COORD_ARRAY
    FlagCache m_textureUnits[4]; // GL_TEXTURE_2D and GL_TEXTURE_COORD_ARRAY per unit
    IHeldDraw* m_pHeld = nullptr;

    FlagCache& ActiveUnitCache();
    static void ResetUnitCache(FlagCache& cache);
};

// Text value of the wrapper's log helper; nothing else in the game uses it.
class OpenGLESString {
public:
    OpenGLESString(const char* text) : m_text(text ? text : "") {}
    OpenGLESString(const std::string& text) : m_text(text) {}
    OpenGLESString(int value) : m_text(std::to_string(value)) {}

    OpenGLESString operator+(const char* text) const { return OpenGLESString(m_text + (text ? text : "")); }
    OpenGLESString operator+(const std::string& text) const { return OpenGLESString(m_text + text); }
    OpenGLESString operator+(const OpenGLESString& other) const { return OpenGLESString(m_text + other.m_text); }
    OpenGLESString operator+(int value) const { return OpenGLESString(m_text + std::to_string(value)); }
    OpenGLESString operator+(unsigned int value) const { return OpenGLESString(m_text + std::to_string(value)); }
    OpenGLESString operator+(float value) const { return OpenGLESString(m_text + std::to_string(value)); }
    OpenGLESString operator+(double value) const { return OpenGLESString(m_text + std::to_string(value)); }
    std::string operator()() const { return m_text; }

    // Writes nothing: the wrapper is silent in every build.
    static void logMessage(const OpenGLESString&) {}

private:
    std::string m_text;
};

namespace OpenGLES1 {

// The only implementation: forwards to the library, filtering redundant state changes.
class OpenGLES11Context : public OpenGLESContext {
public:
    OpenGLES11Context();
    ~OpenGLES11Context() override;

#define GL_ENTRY_F(ret, name, params, args) ret name params override;
#define GL_ENTRY_S GL_ENTRY_F
#define GL_ENTRY_N GL_ENTRY_F
#include "engine/gl/GLEntries.inl"
#undef GL_ENTRY_F
#undef GL_ENTRY_S
#undef GL_ENTRY_N

    void BumpMapping(unsigned char enable, int unit, void* data) override;
    void SetGloom(unsigned char enable) override;

private:
    void SetFlag(FlagCache& cache, uint32_t key, bool on, void (*call)(GLenum));
};

} // namespace OpenGLES1

// The context the shell installs as g_pGL: in debug builds one that checks the library's error
// after every entry and logs each failure once; otherwise the plain forwarding context.
OpenGLESContext* CreateContext();

} // namespace OpenGLES

// The one context object; null before the shell creates it.
extern OpenGLES::OpenGLESContext* g_pGL;
