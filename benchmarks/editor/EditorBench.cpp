// The tuning editor's share of a match frame: its step and its drawing while closed (normal play)
// and while open on a group with the overlay's history, drawn on a canvas that only counts calls,
// so the figures are the editor's own layout and formatting.
#include "tuning/VarsCanvas.h"
#include "tuning/VarsHost.h"
#include "tuning/VarsManager.h"

#include <benchmark/benchmark.h>

namespace {
class CountingCanvas : public IVarsCanvas {
public:
    void Begin() override {}
    void End() override {}
    void FillRect(int, int, int, int, unsigned) override { ++calls; }
    void DrawText(const char* text, int, int, int, unsigned) override { calls += text[0] != 0; }
    float LayoutScaleX() override { return 2.1333334f; }
    float LayoutScaleY() override { return 1.875f; }
    long calls = 0;
};

class BenchHost : public IVarsHost {
public:
    bool IsHighDetail() override { return true; }
    int GetFpsModify() override { return 60; }
    int GetPlayerStat(const CPlayer*, int) override { return 70; }
    int GetPlayerStateId(const CPlayer*) override { return 0; }
    int GetPlayerBehavior(const CPlayer*) override { return 0; }
    CPlayer* GetUserPlayer() override { return nullptr; }
    CPlayer* GetBallOwner() override { return nullptr; }
    bool GetLayoutPointer(int*, int*) override { return false; }
    float GetPlayerMoveSpeed(const CPlayer*) override { return 0.0f; }
    const char* GetAnimationName(int) override { return "Run_Fast.anim"; }
    void OnVarChanged(int, int) override {}
    IVarsCanvas* GetVarsCanvas() override { return &canvas; }
    CountingCanvas canvas;
};

void EditorFrame(benchmark::State& state, bool open, int group) {
    BenchHost host;
    VarsManager::s_pHost = &host;
    {
        VarsManager vars;
        VarsManager::setGamePtr(nullptr);
        if (open)
            VarsManager::openEditor();
        VarsManager::m_iCurGroupID = group;
        for (int i = 0; i < VarsManager::kHistorySlots; ++i)
            VarsManager::pushAnimInHistory(i, nullptr);
        for (auto _ : state) {
            VarsManager::handleVars();
            VarsManager::displayVars();
        }
        benchmark::DoNotOptimize(host.canvas.calls);
    }
    VarsManager::s_pHost = nullptr;
}
} // namespace

static void BM_EditorFrameClosed(benchmark::State& state) { EditorFrame(state, false, VAR_GRP_SHOOT); }
BENCHMARK(BM_EditorFrameClosed);

static void BM_EditorFrameOpenShootGroup(benchmark::State& state) { EditorFrame(state, true, VAR_GRP_SHOOT); }
BENCHMARK(BM_EditorFrameOpenShootGroup);

// The animation group adds the history, and the stat and animation lines.
static void BM_EditorFrameOpenAnimsGroup(benchmark::State& state) { EditorFrame(state, true, VAR_GRP_ANIMS); }
BENCHMARK(BM_EditorFrameOpenAnimsGroup);
