// Model costs: one match frame's software skinning and animation of 22 footballers and 4 officials, of
// the 22 at each level of detail, and loading the footballer with all his clips from "res.pak".
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "engine/device/M3DDevice2.h"
#include "engine/model/BoneNames.h"
#include "engine/model/M3DXAnimation.h"
#include "engine/model/M3DXSkinMesh.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kClips[] = {"act\\000_WAIT.anim", "act\\001_WALK.anim", "act\\002_RUN.anim", "act\\050_KICK.anim"};

struct Pack {
    Pack() {
        ok = res.OpenPath((std::string(ELEVEN_ASSETS_DIR) + "/res.pak").c_str());
        manager.AddResFile(&res, 1);
        CResourceManager::SetCurrent(&manager);
    }
    ~Pack() { CResourceManager::SetCurrent(nullptr); }
    CResFile res;
    CResourceManager manager;
    bool ok = false;
};

void BM_SkinAndAnimate26Figures(benchmark::State& state) {
    Pack pack;
    FillBoneNameIdMap();
    CM3DDevice2 device(nullptr);
    constexpr int kFigures = 26;
    // One controller binds up to 16 models: two controllers of the run clip serve the 26.
    CM3DXAnimationController controllers[2];
    CM3DXAnimationSet* sets[2];
    for (int c = 0; c < 2; ++c)
        sets[c] = controllers[c].Load("act\\002_RUN.anim", 1);
    std::vector<std::unique_ptr<CM3DXSkinMesh>> figures;
    for (int i = 0; i < kFigures; ++i) {
        figures.push_back(std::make_unique<CM3DXSkinMesh>());
        if (!pack.ok || !sets[0] || figures.back()->Load("Player4.smesh", &device, nullptr, 0) != kM3DOk) {
            state.SkipWithError("the footballer or his run clip did not load");
            return;
        }
        figures.back()->SetupAnimationControllers(&controllers[i / 13]);
    }
    M3DXMatrix identity;
    identity.LoadIdentity();
    int t = 0;
    for (auto _ : state) {
        // As the presentation does: each figure's clip time is set before the figure is skinned.
        for (int i = 0; i < kFigures; ++i) {
            sets[i / 13]->SetTime(t + 97 * i);
            figures[i]->UpdateFrameMatrix(figures[i]->GetRoot(), &identity);
            figures[i]->SkinAll(figures[i]->GetRoot());
        }
        t = (t + 585) % sets[0]->GetStoredPeriod();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SkinAndAnimate26Figures)->Unit(benchmark::kMicrosecond);

// The 22 footballers of one frame skinned at one level of detail (the argument, 0-4: "PlayerN.smesh"),
// the bones posed by the run clip as above; the label gives the body's faces.
void BM_Skin22BodiesAtALevel(benchmark::State& state) {
    Pack pack;
    FillBoneNameIdMap();
    CM3DDevice2 device(nullptr);
    constexpr int kBodies = 22;
    CM3DXAnimationController controllers[2];
    CM3DXAnimationSet* sets[2];
    for (int c = 0; c < 2; ++c)
        sets[c] = controllers[c].Load("act\\002_RUN.anim", 1);
    const std::string name = "Player" + std::to_string(state.range(0)) + ".smesh";
    std::vector<std::unique_ptr<CM3DXSkinMesh>> bodies;
    for (int i = 0; i < kBodies; ++i) {
        bodies.push_back(std::make_unique<CM3DXSkinMesh>());
        if (!pack.ok || !sets[0] || bodies.back()->Load(name.c_str(), &device, nullptr, 0) != kM3DOk) {
            state.SkipWithError("the body or the run clip did not load");
            return;
        }
        bodies.back()->SetupAnimationControllers(&controllers[i / 11]);
    }
    M3DXMatrix identity;
    identity.LoadIdentity();
    int t = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBodies; ++i) {
            sets[i / 11]->SetTime(t + 97 * i);
            bodies[i]->UpdateFrameMatrix(bodies[i]->GetRoot(), &identity);
            bodies[i]->SkinAll(bodies[i]->GetRoot());
        }
        t = (t + 585) % sets[0]->GetStoredPeriod();
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(bodies[0]->GetFaceCount(bodies[0]->GetRoot())) + " faces a body");
}
BENCHMARK(BM_Skin22BodiesAtALevel)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_LoadFootballerAndClips(benchmark::State& state) {
    Pack pack;
    CM3DDevice2 device(nullptr);
    for (auto _ : state) {
        CM3DXSkinMesh model;
        CM3DXAnimationController controller;
        bool ok = model.Load("Player4.smesh", &device, nullptr, 0) == kM3DOk;
        for (const char* clip : kClips)
            ok = controller.Load(clip, 1) != nullptr && ok;
        if (!ok) {
            state.SkipWithError("a model file did not load");
            return;
        }
        model.SetupAnimationControllers(&controller);
    }
}
BENCHMARK(BM_LoadFootballerAndClips)->Unit(benchmark::kMillisecond);

} // namespace
