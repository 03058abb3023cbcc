// The goal nets' and pitch marks' frame costs without drawing: both nets relaxing after a hit (aim:
// 50 us a frame while moving) and at rest (one flag test), and the sixteen slide furrows kept and faded.
#include "present/KineticGoal.h"
#include "present/PitchMarks.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const float kCentre[3] = {2.1131110191345215f, 0.01220703125f, 0};
constexpr int kLine = 135168;

std::unique_ptr<CKineticGoal> MakeNet(int side) { return std::make_unique<CKineticGoal>(side, kCentre, 0xFFFFFFFFu); }

// Both nets a frame while a shot's bulge rings out; a net that has come to rest is hit again.
void BM_NetsUpdateWhileMoving(benchmark::State& state) {
    std::unique_ptr<CKineticGoal> nets[2] = {MakeNet(0), MakeNet(1)};
    const NetTuning tuning;
    int moving = 0, frames = 0;
    for (auto _ : state) {
        for (auto& net : nets) {
            if (!net->NeedUpdate()) {
                net->SetHitPos(CKineticGoal::kBack, 10, 10, 2048);
                net->SetHitPos(CKineticGoal::kRoof, kLine + 4 * GOAL_NET_SIZE_WORLD + 10, 10, 2048);
            }
            moving += net->Update(tuning);
        }
        ++frames;
    }
    state.counters["moving_planes_per_frame"] = frames > 0 ? static_cast<double>(moving) / frames : 0;
}
BENCHMARK(BM_NetsUpdateWhileMoving)->Unit(benchmark::kMicrosecond);

// Both nets a frame at rest: nothing moves, nothing is stepped.
void BM_NetsAtRest(benchmark::State& state) {
    std::unique_ptr<CKineticGoal> nets[2] = {MakeNet(0), MakeNet(1)};
    const NetTuning tuning;
    for (auto& net : nets)
        while (net->Update(tuning) != 0) {
        }
    for (auto _ : state)
        for (auto& net : nets)
            if (net->NeedUpdate())
                benchmark::DoNotOptimize(net->Update(tuning));
}
BENCHMARK(BM_NetsAtRest)->Unit(benchmark::kNanosecond);

// A frame of the furrows with every kept slot busy: eight footballers sliding, the other marks fading.
void BM_SlideMarksUpdate(benchmark::State& state) {
    CSlideTraces traces;
    SlidingPlayer players[22];
    for (int i = 0; i < 22; ++i) {
        players[i].visible = 1;
        players[i].position[0] = i * 700;
        players[i].facing = i * 3000;
    }
    int t = 0;
    for (auto _ : state) {
        for (int i = 0; i < 22; ++i) {
            // Sliders change every 40 ticks, so that ended slides keep fading in their slots.
            const bool sliding = (i + t / 40) % 3 == 0;
            players[i].action = sliding ? 87 : 0;
            players[i].animTime = sliding ? 2048 + (t % 40) * 200 : 0;
        }
        traces.Update(t, players, 22);
        ++t;
    }
    state.counters["kept"] = traces.KeptCount();
    state.counters["drawn"] = traces.DrawnCount();
}
BENCHMARK(BM_SlideMarksUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
