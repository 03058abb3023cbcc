// The match camera's frame: UpdateCamera plus GetViewMatrix for each play style, over a recorded
// dribble-and-loose-ball path in open play. The aim is under 5 us a frame with no allocation.
#include "present/ZQCamera.h"
#include "tools/camtrace/CamTrace.h"
#include "tuning/VarsManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// 200 frames: team 0 dribbles toward +x, the ball runs loose and high, team 1 carries it back.
std::vector<CamTrace::Frame> Path() {
    std::vector<CamTrace::Frame> p;
    int x = 0, z = 0;
    for (int i = 0; i < 80; ++i, x += 1200, z += 300)
        p.push_back({x, 0, z, 9});
    for (int i = 0; i < 40; ++i, x -= 800)
        p.push_back({x, i * (40 - i) * 10, z, -1});
    for (int i = 0; i < 80; ++i, x -= 2000, z -= 400)
        p.push_back({x, 0, z, 15});
    return p;
}

void BM_CameraFrame(benchmark::State& state) {
    static VarsManager s_vars;
    const std::vector<CamTrace::Frame> path = Path();
    CamTrace::CStandInMatch match(0);
    CZQCamera camera;
    camera.SetMatch(&match);
    camera.SetCameraPlayMode(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        match.Step(path[i]);
        i = i + 1 == path.size() ? 0 : i + 1;
        camera.UpdateCamera();
        M3DXMatrix view = camera.GetViewMatrix();
        benchmark::DoNotOptimize(view);
    }
}
BENCHMARK(BM_CameraFrame)->DenseRange(0, 10)->ArgName("style");

} // namespace
