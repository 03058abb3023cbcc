// How many OpenGL ES calls a frame that keeps setting the same states issues, with the wrapper's
// redundancy filter and with every call passed on; the library is a recording stand-in.
#include "engine/gl/OpenGLESContext.h"
#include "tests/glcalls/FakeGLES.h"

#include <benchmark/benchmark.h>

namespace {

using OpenGLES::OpenGLESContext;
using OpenGLES::OpenGLES1::OpenGLES11Context;

// The same context with its filter taken out: every enable, disable and unit switch is passed on.
class UnfilteredContext : public OpenGLES11Context {
public:
    void glEnable(GLenum cap) override { ::glEnable(cap); }
    void glDisable(GLenum cap) override { ::glDisable(cap); }
    void glEnableClientState(GLenum array) override { ::glEnableClientState(array); }
    void glDisableClientState(GLenum array) override { ::glDisableClientState(array); }
    void glActiveTexture(GLenum unit) override { ::glActiveTexture(unit); }
};

constexpr int kObjects = 200;
const GLushort kIndices[36] = {};
const GLfloat kVertices[8 * 5] = {};

// One frame as the 3-D and 2-D code draws it: each object sets up its texture unit, arrays and
// capabilities before its draw, whether or not they changed; one object in eight is blended.
void DrawFrame(OpenGLESContext& gl) {
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int i = 0; i < kObjects; ++i) {
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glEnable(GL_TEXTURE_2D);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glEnable(GL_CULL_FACE);
        if (i % 8 == 0) {
            gl.glEnable(GL_BLEND);
            gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            gl.glDisable(GL_BLEND);
        }
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.glDisableClientState(GL_COLOR_ARRAY);
        gl.glDisableClientState(GL_NORMAL_ARRAY);
        gl.glBindTexture(GL_TEXTURE_2D, 1 + i % 4);
        gl.glVertexPointer(3, GL_FLOAT, 20, kVertices);
        gl.glTexCoordPointer(2, GL_FLOAT, 20, kVertices + 3);
        gl.glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, kIndices);
    }
}

void RunFrames(benchmark::State& state, OpenGLESContext& gl) {
    FakeGL::Reset();
    FakeGL::Log().SetRecording(false);
    DrawFrame(gl);  // the first frame fills the caches; count the steady state
    FakeGL::Reset();
    FakeGL::Log().SetRecording(false);
    for (auto _ : state)
        DrawFrame(gl);
    state.counters["gl_calls_per_frame"] =
        benchmark::Counter(static_cast<double>(FakeGL::Log().Count()) / static_cast<double>(state.iterations()));
}

void BM_FrameThroughWrapper(benchmark::State& state) {
    OpenGLES11Context gl;
    RunFrames(state, gl);
}
BENCHMARK(BM_FrameThroughWrapper);

void BM_FrameWithoutFilter(benchmark::State& state) {
    UnfilteredContext gl;
    RunFrames(state, gl);
}
BENCHMARK(BM_FrameWithoutFilter);

} // namespace
