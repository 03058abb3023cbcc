// How many OpenGL ES calls a frame that keeps setting the same states issues, with the wrapper's
// redundancy filter and with every call passed on; the library is a recording stand-in.
#include "tests/support/FakeGLES.h"
#include "tests/support/StateChurnFrame.h"

#include <benchmark/benchmark.h>

namespace {

void RunFrames(benchmark::State& state, OpenGLES::OpenGLESContext& gl) {
    FakeGL::Reset();
    FakeGL::Log().SetRecording(false);
    DrawStateChurnFrame(gl);  // the first frame fills the caches; count the steady state
    FakeGL::Reset();
    FakeGL::Log().SetRecording(false);
    for (auto _ : state)
        DrawStateChurnFrame(gl);
    state.counters["gl_calls_per_frame"] =
        benchmark::Counter(static_cast<double>(FakeGL::Log().Count()) / static_cast<double>(state.iterations()));
}

void BM_CallsThroughWrapper(benchmark::State& state) {
    OpenGLES::OpenGLES1::OpenGLES11Context gl;
    RunFrames(state, gl);
}
BENCHMARK(BM_CallsThroughWrapper);

void BM_CallsWithoutFilter(benchmark::State& state) {
    UnfilteredContext gl;
    RunFrames(state, gl);
}
BENCHMARK(BM_CallsWithoutFilter);

} // namespace
