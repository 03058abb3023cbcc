// The match scene's loading costs: milliseconds per loading step (step 3 composes the 22 kits and the
// bench), one place's kit composed again, Initialize (the 206 resident clips, with their memory) and
// Initialize2 (the 36 officials' clips), the first load of an on-demand clip in the middle of a match
// (aim: under 5 ms) and one sweep of the on-demand clips.
#include "core/PlatformServices.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "engine/device/M3DDevice2.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/model/BoneNames.h"
#include "engine/texture/M3DTextureManager.h"
#include "match/AIManager.h"
#include "platform/Screen.h"
#include "present/AnimationManager.h"
#include "present/ReplayHighlights.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One scene over the packs on the real context for the whole program.
struct SceneWorld {
    SceneWorld() {
        SetDebugLogSink(stderr);
        if (!Screen::instance().init())
            return;
        g_pGL = new OpenGLES::OpenGLES1::OpenGLES11Context();
        if (!res.OpenPath((std::string(ELEVEN_ASSETS_DIR) + "/res.pak").c_str()))
            return;
        manager.AddResFile(&res, 1);
        CResourceManager::SetCurrent(&manager);
        FillBoneNameIdMap();
        while (ai.InitializeAIManagerByStep() != 0) {
        }
        scene = std::make_unique<CAnimationManager>(&device, &ai);
        for (int part = 1; part <= 4; ++part)
            scene->InitializePart(part);
        ok = true;
    }
    // Loads from step 0 up to (not including) step.
    void LoadUpTo(int step) {
        scene->ReleaseMeshAndTex();
        for (int s = 0; s < step; ++s)
            scene->LoadMeshAndTexture(&textures);
    }

    CResFile res;
    CResourceManager manager;
    CM3DDevice2 device{nullptr};
    CAIManager ai;
    CM3DTextureManager textures;
    std::unique_ptr<CAnimationManager> scene;
    bool ok = false;
};

SceneWorld& World() {
    static SceneWorld world;
    return world;
}

void BM_SceneLoadingStep(benchmark::State& state) {
    SceneWorld& w = World();
    if (!w.ok) {
        state.SkipWithError("no context or no packs");
        return;
    }
    const int step = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        w.LoadUpTo(step);
        state.ResumeTiming();
        w.scene->LoadMeshAndTexture(&w.textures);
        g_pGL->glFinish();
    }
    state.SetLabel("ms per step");
}
// Each iteration reloads the steps before the one timed: a fixed, small number of iterations.
BENCHMARK(BM_SceneLoadingStep)->DenseRange(0, 8)->Iterations(5)->Unit(benchmark::kMillisecond);

// One place's kit composed again in the middle of a match (a substitution or a replay's line-up):
// aim under 3 ms. The whole 22 and the benches are loading steps 3 and 4 above, a side each (aim under 100 ms).
void BM_KitOnePlaceRebuilt(benchmark::State& state) {
    SceneWorld& w = World();
    if (!w.ok) {
        state.SkipWithError("no context or no packs");
        return;
    }
    w.LoadUpTo(8);
    int slot = 0;
    for (auto _ : state) {
        w.scene->BuildPlayerTexture(slot & 1, 1 + slot % 10, nullptr, nullptr);
        g_pGL->glFinish();
        ++slot;
    }
}
BENCHMARK(BM_KitOnePlaceRebuilt)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_SceneInitializeResidentClips(benchmark::State& state) {
    SceneWorld& w = World();
    if (!w.ok) {
        state.SkipWithError("no context or no packs");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        w.scene->ReleaseMeshAndTex();
        w.scene->ReleaseAnimationInfo();
        state.ResumeTiming();
        w.scene->Initialize(&w.device, 0);
    }
    // The key bytes the resident clips hold (a 4-byte time and a 64-byte matrix a key).
    double bytes = 0;
    CM3DXAnimationController& clips = w.scene->PlayerController();
    for (int i = 0; i < clips.GetNumAnimationSets(); ++i) {
        const CM3DXAnimationSet* set = clips.GetAnimationSet(i);
        for (int k = 0; k < set->GetNumInterpolators(); ++k)
            bytes += 68.0 * set->GetInterpolatorByIndex(k)->GetKeyCount();
    }
    state.counters["clips"] = clips.GetNumAnimationSets();
    state.counters["resident_key_KiB"] = bytes / 1024.0;
    w.scene->Initialize2(&w.device);
}
BENCHMARK(BM_SceneInitializeResidentClips)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SceneInitializeOfficialsClips(benchmark::State& state) {
    SceneWorld& w = World();
    if (!w.ok) {
        state.SkipWithError("no context or no packs");
        return;
    }
    for (auto _ : state)
        w.scene->Initialize2(&w.device);
}
BENCHMARK(BM_SceneInitializeOfficialsClips)->Iterations(10)->Unit(benchmark::kMillisecond);

// A cut-scene clip asked for mid-match with the 16 bodies loaded: loaded and bound to them.
void BM_SceneOnDemandFirstLoad(benchmark::State& state) {
    SceneWorld& w = World();
    if (!w.ok) {
        state.SkipWithError("no context or no packs");
        return;
    }
    w.LoadUpTo(8);
    for (auto _ : state) {
        w.scene->GetAnimationSetInfo(170);
        state.PauseTiming();
        w.scene->UpdateAndClearAnimationSetArray();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneOnDemandFirstLoad)->Iterations(50)->Unit(benchmark::kMillisecond);

// One capture step of the replay ring: the live scene taken into a frame and written onto the grid.
void BM_ReplayCapture(benchmark::State& state) {
    SceneWorld& w = World();
    if (!w.ok) {
        state.SkipWithError("no scene");
        return;
    }
    w.LoadUpTo(8);
    for (auto _ : state)
        w.scene->StorageReplayInfo();
    state.counters["ring_frames"] = w.scene->Ring().Count();
}
BENCHMARK(BM_ReplayCapture)->Unit(benchmark::kMicrosecond);

// A highlight saved at a stoppage: the 334449-byte record filled from a full ring (aim: 1 ms).
void BM_SaveReplayInfo(benchmark::State& state) {
    SceneWorld& w = World();
    if (!w.ok) {
        state.SkipWithError("no scene");
        return;
    }
    w.LoadUpTo(8);
    for (int i = 0; i < 200; ++i)
        w.scene->StorageReplayInfo();
    static std::vector<uint8_t> record(HighlightLayout::kSize);
    for (auto _ : state) {
        w.scene->SaveReplayInfo(record.data(), true);
        benchmark::DoNotOptimize(record.data());
    }
    state.counters["ring_frames"] = w.scene->Ring().Count();
}
BENCHMARK(BM_SaveReplayInfo)->Unit(benchmark::kMicrosecond);

void BM_SceneSweep(benchmark::State& state) {
    SceneWorld& w = World();
    if (!w.ok) {
        state.SkipWithError("no context or no packs");
        return;
    }
    for (auto _ : state)
        w.scene->UpdateAndClearAnimationSetArray();
}
BENCHMARK(BM_SceneSweep)->Unit(benchmark::kMicrosecond);

} // namespace
