// The coach's expression texture: the base picture copied and the 87 x 65 face region pasted, as the
// scene composes it when a coach's face changes (aim: well under 2 ms; the texture upload is apart).
#include "present/CoachAnimManager.h"
#include "present/KitComposer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_CoachFaceCompose(benchmark::State& state) {
    KitLayer base, face;
    base.width = base.height = face.width = face.height = 256;
    base.rgb.assign(256 * 256, 0x1234);
    base.opaque.assign(256 * 256, 1);
    face.rgb.assign(256 * 256, 0xF800);
    face.opaque.assign(256 * 256, 1);
    std::vector<uint16_t> canvas(256 * 256);
    for (auto _ : state) {
        canvas.assign(base.rgb.begin(), base.rgb.end());
        benchmark::DoNotOptimize(CoachDraw::PasteFace(canvas.data(), 256, 256, face));
    }
}
BENCHMARK(BM_CoachFaceCompose)->Unit(benchmark::kMicrosecond);

} // namespace
