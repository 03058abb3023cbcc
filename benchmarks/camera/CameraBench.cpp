// The match camera's frame: UpdateCamera plus GetViewMatrix for each play style, over a recorded
// dribble-and-loose-ball path in open play. The aim is under 5 us a frame with no allocation.
#include "match/Player.h"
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

namespace {

// A scripted shot's frame: the walk-out shot 0 (0) and step 36 (1), the full-time orbit (2), the celebration's
// circling step (3), a penalty from behind the spot (4) and a throw-in (5), each restarted every 300 frames.
void BM_ScriptedShotFrame(benchmark::State& state) {
    static VarsManager s_vars;
    const int shot = static_cast<int>(state.range(0));
    CamTrace::CStandInMatch match(0);
    match.SetCeremony(shot == 4 ? 9 : 1, 1);
    match.Step({16000, 0, -8000, 3});
    CZQCamera camera;
    camera.SetMatch(&match);
    CPlayer thrower;
    const int angle = 4000;
    int frame = 0;
    auto start = [&] {
        camera.ResetCameraModeStack(1);
        switch (shot) {
        case 0: camera.SetEntranceMode(0); break;
        case 1: camera.SetEntranceMode(36); break;
        case 2: camera.SetEndMatchMode(0); break;
        case 3: camera.SetCeleberateMode(0); break;
        case 4: camera.SetPlacementMode(M3DXVector3(16000, 0, -8000), &angle, 0); break;
        default: camera.SetThrowInMode(&thrower); break;
        }
    };
    start();
    for (auto _ : state) {
        if (++frame == 300) {
            state.PauseTiming();
            start();
            frame = 0;
            state.ResumeTiming();
        }
        camera.UpdateCamera();
        M3DXMatrix view = camera.GetViewMatrix();
        benchmark::DoNotOptimize(view);
    }
}
BENCHMARK(BM_ScriptedShotFrame)->DenseRange(0, 5)->ArgName("shot");

} // namespace
