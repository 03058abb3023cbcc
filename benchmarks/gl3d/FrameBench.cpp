// Frame times at 1024x600 on the game's own off-screen frame: the lit, textured test scene through
// device, camera and renderer, and the state-churn frame with and without redundancy filtering.
#include "engine/gl/OpenGLESContext.h"
#include "platform/Screen.h"
#include "tests/support/StateChurnFrame.h"
#include "tests/support/TestScene.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The window and context live for the whole program; each benchmark brings its own wrapper.
bool OpenScreen() {
    static const bool s_open = Screen::instance().init();
    return s_open;
}

// Installs the context as g_pGL for the scope.
class ScopedContext {
public:
    explicit ScopedContext(OpenGLES::OpenGLESContext* context) : m_context(context) { g_pGL = context; }
    ~ScopedContext() {
        g_pGL = nullptr;
        delete m_context;
    }

private:
    OpenGLES::OpenGLESContext* m_context;
};

// Every frame is finished before the next, so the time includes llvmpipe's rasterising.
void BM_TestSceneFrame(benchmark::State& state) {
    if (!OpenScreen()) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    ScopedContext context(new OpenGLES::OpenGLES1::OpenGLES11Context());
    {
        TestScene scene;
        for (auto _ : state) {
            scene.Draw();
            glFinish();
        }
    }
}
BENCHMARK(BM_TestSceneFrame)->Unit(benchmark::kMillisecond);

template <typename Context> void BM_StateChurnFrame(benchmark::State& state) {
    if (!OpenScreen()) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    // A fresh wrapper sees GL's defaults: put them back so its caches start true.
    ScopedContext context(new Context());
    for (GLenum cap : {GL_TEXTURE_2D, GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND})
        glDisable(cap);
    for (GLenum array : {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY})
        glDisableClientState(array);
    // The frame binds textures 1-4: give them pixels, as the game's textures have. Left empty, each
    // draw went through the driver's incomplete-texture path, which cost three to five times the frame.
    static const std::vector<uint8_t> pixels(64 * 64 * 4, 0x80);
    for (GLuint name = 1; name <= 4; ++name) {
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    for (auto _ : state) {
        DrawStateChurnFrame(*g_pGL);
        glFinish();
    }
}
BENCHMARK_TEMPLATE(BM_StateChurnFrame, OpenGLES::OpenGLES1::OpenGLES11Context)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_StateChurnFrame, UnfilteredContext)->Unit(benchmark::kMicrosecond);

} // namespace
