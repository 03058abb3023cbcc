// The match frame's costs on the real context at 1024x600: the whole frame (the game's update and
// paint, finished) in play, at the replay's doubled face budget and in the entrance, against half the
// 28.6 ms match budget (14.3 ms); the scene's RenderAll alone; and the level-of-detail sort in µs.
// Counters: draw calls and player faces per frame, and the process's CPU time per frame (all threads, so the
// rasteriser's too). The stadium's passes and the weather alone, finished, against their shares of the frame
// (4 ms and 0.5 ms); the stands crowd at one and four levels, its textures, the pitch-side figures; the match
// screen's 2-D pass and its radar update; the close-up fans' first frame of their shot, which loads their
// clips (against 5 ms); the goal nets' 8 planes and the slide furrows drawn alone (0.3 ms and 0.2 ms).
#include "app/states/GSMatchPlaying.h"
#include "engine/device/M3DDevice2.h"
#include "benchmarks/support/BenchGame.h"
#include "engine/gl/OpenGLESContext.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/TeamManager.h"
#include "present/AnimationManager.h"
#include "present/AudiencesManager.h"
#include "present/KineticGoal.h"
#include "present/PitchMarks.h"
#include "present/WeatherCaster.h"
#include "present/ZQCamera.h"
#include "tuning/VarIds.h"
#include "tuning/VarsManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>

namespace {

// Forwards every entry to the game's context and counts the draws.
class CountingContext final : public OpenGLES::OpenGLESContext {
public:
    explicit CountingContext(OpenGLES::OpenGLESContext* inner) : OpenGLESContext(1), m_inner(inner) {}
#define GL_ENTRY_F(ret, name, params, args) \
    ret name params override {                 \
        Note(#name);                           \
        return m_inner->name args;             \
    }
#define GL_ENTRY_S GL_ENTRY_F
#define GL_ENTRY_N GL_ENTRY_F
#include "engine/gl/GLEntries.inl"
#undef GL_ENTRY_F
#undef GL_ENTRY_S
#undef GL_ENTRY_N
    void BumpMapping(unsigned char enable, int unit, void* data) override { m_inner->BumpMapping(enable, unit, data); }
    void SetGloom(unsigned char enable) override { m_inner->SetGloom(enable); }
    int draws = 0;

private:
    void Note(const char* name) {
        if (std::strcmp(name, "glDrawElements") == 0 || std::strcmp(name, "glDrawArrays") == 0)
            ++draws;
    }
    OpenGLES::OpenGLESContext* m_inner;
};

struct SceneGame : CBenchMatchGame {
    SceneGame() : CBenchMatchGame(ELEVEN_ASSETS_DIR, "sceneframe") {
        if (!ok)
            return;
        ok = false;
        game->GetAIManager()->GetDevice()->GetNewMatchInfo().careerStatus = 0;
        game->SetGameState(CGameState::GameStateMatchPlaying);
        for (int frame = 0; frame < 1000; ++frame) {
            game->Update();
            game->Paint();
            auto* match = dynamic_cast<CGSMatchPlaying*>(game->GetCurrenState());
            if (match && match->m_phase != CGameState::PhaseLoading) {
                ok = true;
                break;
            }
        }
        // The match opens in its walk-out, whose shots follow the sides from the stadium's cameras; the
        // frames measured here are play's, filmed by the play camera.
        if (ok)
            game->GetZQCamera()->ResetCameraModeStack(1);
    }
    CAnimationManager* Scene() const {
        return dynamic_cast<CAnimationManager*>(game->GetAIManager()->Services().scene);
    }
    // A kick-off formation over the whole pitch: side 0 in its half, side 1 in the other; match state
    // and LOD_PARAM1 as given.
    void Stand(int matchState, int budget) {
        CTeamManager* tm = game->GetAIManager()->GetTeamManager();
        static constexpr int kLine[11][2] = {{-8000, 0},     {-5500, -3000}, {-5500, -1000}, {-5500, 1000},
                                             {-5500, 3000},  {-3000, -3500}, {-3000, -1200}, {-3000, 1200},
                                             {-3000, 3500},  {-600, -700},   {-300, 600}};
        for (int t = 0; t < 2; ++t)
            for (int s = 0; s < 11; ++s) {
                CPlayer& p = tm->GetTeam(t).m_players[s];
                p.SetAvailable(1);
                const M3DXVector3 d((t == 0 ? 1 : -1) * kLine[s][0], 0, kLine[s][1]);
                const M3DXVector3 world(d.x * 16, 0, d.z * 16);
                p.SetPosition(&world);
                p.m_vRenderPos = d;
            }
        tm->Status().matchState = matchState;
        game->GetAIManager()->GetBall()->SetPosition(M3DXVector3(0, 0, 0));
        VarsManager::m_Vars[VAR_PERF_LOD_PARAM1].value = budget;
    }
};

SceneGame& Game() {
    static SceneGame* s_game = new SceneGame(); // lives to the end of the program, as the game does
    return *s_game;
}

// Draw calls of what draw does, counted by a forwarding context.
template <typename Draw>
int DrawsOf(Draw&& draw) {
    OpenGLES::OpenGLESContext* real = g_pGL;
    CountingContext counting(real);
    g_pGL = &counting;
    draw();
    g_pGL = real;
    return counting.draws;
}

// CPU time of every thread of the process so far, in milliseconds.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Draw calls of one paint.
int CountDraws(SceneGame& g) {
    return DrawsOf([&] { g.game->Paint(); });
}

void WholeFrame(benchmark::State& state, int matchState, int budget, bool replay = false) {
    SceneGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no match on an OpenGL ES 1.1 context");
        return;
    }
    CAIManager* ai = g.game->GetAIManager();
    if (replay) {
        // A full ring of the formation, then a replay that shows it (the controls' interface hidden).
        g.Stand(matchState, budget);
        for (int i = 0; i < CReplayRing::kFrames; ++i)
            g.Scene()->StorageReplayInfo();
        ai->StartReplay(0);
    }
    double renderAll = 0;
    int frames = 0;
    const double cpu0 = ProcessCpuMs();
    for (auto _ : state) {
        g.Stand(matchState, budget);
        g.game->Update();
        // Update may move the match on: the frame drawn is the one asked for.
        g.Stand(matchState, budget);
        g.game->Paint();
        g_pGL->glFinish();
    }
    // The rasteriser's threads do most of a frame's work, which the main thread's CPU time leaves out and
    // which the wall time shows only on a quiet machine: the whole process's CPU time per frame counts it.
    if (state.iterations() > 0)
        state.counters["process_cpu_ms"] = (ProcessCpuMs() - cpu0) / static_cast<double>(state.iterations());
    // The scene's own pass, finished, over the same frame.
    for (int i = 0; i < 20; ++i) {
        g.Stand(matchState, budget);
        g_pGL->glFinish();
        const auto t0 = std::chrono::steady_clock::now();
        if (replay)
            g.Scene()->RenderReplayAll();
        else
            g.Scene()->RenderAll(1);
        g_pGL->glFinish();
        renderAll += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
    }
    g.Stand(matchState, budget);
    state.counters["renderall_ms"] = renderAll / frames;
    state.counters["draw_calls"] = CountDraws(g);
    state.counters["player_faces"] = g.Scene()->TotalPlayerFaces();
    state.counters["visible_players"] = g.Scene()->VisiblePlayers();
    state.counters["coaches"] = g.Scene()->CoachesDrawn();
    if (replay)
        ai->EndReplay();
}

void BM_PlayFrame(benchmark::State& state) { WholeFrame(state, MS_PLAY, 3000); }
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond);

// The same frame with the crowd (458), the bench (454) and the cameramen and stewards (455) switched off:
// what they add to the play frame on the same machine at the same moment.
void BM_PlayFrameWithoutCrowdAndFigures(benchmark::State& state) {
    for (int var : {454, 455, 458})
        VarsManager::m_Vars[var].value = 0;
    WholeFrame(state, MS_PLAY, 3000);
    for (int var : {454, 455, 458})
        VarsManager::m_Vars[var].value = 1;
}
BENCHMARK(BM_PlayFrameWithoutCrowdAndFigures)->Unit(benchmark::kMillisecond);

// A replay frame: the ring's frame applied and drawn with the replay's face budget (twice LOD_PARAM1).
void BM_ReplayBudgetFrame(benchmark::State& state) { WholeFrame(state, MS_PLAY, 3000, true); }
BENCHMARK(BM_ReplayBudgetFrame)->Unit(benchmark::kMillisecond);

// The play frame seen from above the halfway line toward both benches, their coaches in view.
void BM_PlayFrameOverTheBenches(benchmark::State& state) {
    auto* playing = dynamic_cast<CGSMatchPlaying*>(Game().ok ? Game().game->GetCurrenState() : nullptr);
    if (playing)
        playing->PinCamera(M3DXVector3{0, 1400, -200}, M3DXVector3{0, 60, -6135});
    WholeFrame(state, MS_PLAY, 3000);
    if (playing)
        playing->UnpinCamera();
}
BENCHMARK(BM_PlayFrameOverTheBenches)->Unit(benchmark::kMillisecond);

void BM_EntranceFrame(benchmark::State& state) { WholeFrame(state, MS_WALKOUT, 3000); }
BENCHMARK(BM_EntranceFrame)->Unit(benchmark::kMillisecond);

// The first frame of the fans' shot (the half-time shot from fixed camera 5): their clips, freed while the
// shot was off, are loaded and bound to the fans' bodies, and the fans drawn, finished. Setting the shot
// off and freeing the clips is left out of the time.
void BM_CloseUpFansFirstFrame(benchmark::State& state) {
    SceneGame& g = Game();
    CAudiencesManager* fans = g.ok && g.Scene() ? g.Scene()->CloseUpCrowd() : nullptr;
    CZQCamera* cam = g.ok ? g.game->GetZQCamera() : nullptr;
    if (!fans || !cam) {
        state.SkipWithError("no match with its close-up fans on an OpenGL ES 1.1 context");
        return;
    }
    fans->SetCamera(cam);
    int loaded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cam->ResetCameraModeStack(1);
        cam->SetHalfMatchMode(0);
        cam->SetHalfMatchMode(3); // another fixed camera: the shot is off and its clips freed
        fans->Render();
        cam->SetHalfMatchMode(2);
        fans->Update(33);
        g_pGL->glFinish();
        state.ResumeTiming();
        fans->Render();
        g_pGL->glFinish();
        loaded = fans->LoadedActions();
    }
    state.counters["clips_loaded"] = loaded;
    state.counters["fans"] = fans->GetCount();
    cam->ResetCameraModeStack(1);
    fans->Render();
}
BENCHMARK(BM_CloseUpFansFirstFrame)->Unit(benchmark::kMillisecond);

void BM_SortAllPlayerWithDistance(benchmark::State& state) {
    SceneGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no match on an OpenGL ES 1.1 context");
        return;
    }
    g.Stand(MS_PLAY, 3000);
    for (auto _ : state)
        g.Scene()->SortAllPlayerWithDistance(0);
}
BENCHMARK(BM_SortAllPlayerWithDistance)->Unit(benchmark::kMicrosecond);

// The stadium's first two passes (sky, fog, ground, markings, stands, roofs, adverts) after a play frame.
// The loaded match state after a play frame was painted; null (the benchmark skipped) without one.
CGSMatchPlaying* PaintedPlayFrame(benchmark::State& state) {
    SceneGame& g = Game();
    auto* match = g.ok ? dynamic_cast<CGSMatchPlaying*>(g.game->GetCurrenState()) : nullptr;
    if (!match) {
        state.SkipWithError("no match on an OpenGL ES 1.1 context");
        return nullptr;
    }
    g.Stand(MS_PLAY, 3000);
    g.game->Paint();
    return match;
}

// The same, with the play frame's 3-D view set again: the match screen's 2-D pass, drawn last, leaves its
// own projection, under which a 3-D pass would be drawn (and measured) in the wrong place.
CGSMatchPlaying* PaintedPlayFrameIn3D(benchmark::State& state) {
    CGSMatchPlaying* match = PaintedPlayFrame(state);
    if (!match)
        return nullptr;
    match->ApplyCameraView();
    Game().game->GetGLRender()->BeginRender();
    return match;
}

void BM_StadiumPasses(benchmark::State& state) {
    CGSMatchPlaying* match = PaintedPlayFrameIn3D(state);
    if (!match)
        return;
    state.counters["stadium_meshes"] = match->m_PlayGround.LoadedMeshCount();
    const double cpu0 = ProcessCpuMs();
    for (auto _ : state) {
        match->m_PlayGround.DrawPlayGround(true);
        match->m_PlayGround.DrawPlayGround_Step3(true);
        g_pGL->glFinish();
    }
    // The passes are the rasteriser's fill of the pitch: its threads' time, steadier under load than the wall's.
    if (state.iterations() > 0)
        state.counters["process_cpu_ms"] = (ProcessCpuMs() - cpu0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StadiumPasses)->Unit(benchmark::kMillisecond);

// The stands crowd alone over the play frame's view, finished: one level (open play) and four (other
// match states). Aims: at most 1 ms and 3 ms. Counters: crowd groups and draw calls.
void BM_CrowdPass(benchmark::State& state) {
    CGSMatchPlaying* match = PaintedPlayFrameIn3D(state);
    if (!match)
        return;
    const int levels = static_cast<int>(state.range(0));
    match->m_PlayGround.SetMatchFacts(levels == 1 ? 1 : 15, match->m_pCamera ? match->m_pCamera->GetCameraMode() : 1);
    for (auto _ : state) {
        match->m_PlayGround.DrawAudience();
        g_pGL->glFinish();
    }
    state.counters["draw_calls"] = DrawsOf([&] { match->m_PlayGround.DrawAudience(); });
    state.counters["levels"] = match->m_PlayGround.getAudienceNbLevelsToDraw();
    state.counters["groups"] = match->m_PlayGround.LastCrowdGroups();
}
BENCHMARK(BM_CrowdPass)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The crowd's three textures built from the palette picture and the kits, as the loading step does.
// Aim: within a 100 ms loading frame.
void BM_CrowdTextures(benchmark::State& state) {
    CGSMatchPlaying* match = PaintedPlayFrame(state);
    if (!match)
        return;
    static const int kHome[3] = {200, 32, 40}, kAway[3] = {32, 72, 168};
    for (auto _ : state) {
        match->m_PlayGround.BuildAudienceTextures(kHome, kAway);
        g_pGL->glFinish();
    }
}
BENCHMARK(BM_CrowdTextures)->Unit(benchmark::kMillisecond);

// The pitch-side figures alone over the play frame's view (cameramen, cranes, stewards, benches and corner
// flags as far as they are in view), finished. Aim: at most 0.5 ms. Counter: the figures drawn.
void BM_PitchSideFigures(benchmark::State& state) {
    CGSMatchPlaying* match = PaintedPlayFrameIn3D(state);
    if (!match)
        return;
    CAnimationManager* scene = Game().Scene();
    M3DXMatrix scratch;
    auto figures = [&] {
        scene->RenderCameraman();
        scene->RenderCameraBig(scratch);
        scene->RenderSecurity();
        scene->DrawBenchPlayer(nullptr, 0);
        scene->RenderCornerFlag();
    };
    for (auto _ : state) {
        figures();
        g_pGL->glFinish();
    }
    const int before = scene->PitchSideFiguresDrawn();
    figures();
    state.counters["figures"] = scene->PitchSideFiguresDrawn() - before;
}
BENCHMARK(BM_PitchSideFigures)->Unit(benchmark::kMillisecond);

// The play frame painted, then its 3-D view set again (the match screen's 2-D pass left its own) with
// the blended, depth-tested state of the scene's late pass, where the nets and marks are drawn.
CAnimationManager* SceneLatePass(benchmark::State& state) {
    CGSMatchPlaying* match = PaintedPlayFrameIn3D(state);
    if (!match)
        return nullptr;
    CAnimationManager* scene = Game().Scene();
    g_pGL->glDisableClientState(GL_COLOR_ARRAY);
    g_pGL->glEnable(GL_BLEND);
    g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    match->m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
    match->m_pDevice->SetRenderState(M3DRS_ZENABLE, 1);
    return scene;
}

// The 8 planes of both nets drawn, finished, while both move (a shot in the back and the roof of each,
// so that every plane rebuilds its vertices as it does in the frames of a bulge): over the play frame's
// view (0) and looking into the goal at negative x from the penalty area, the goal mouth filling the
// picture (1). Aim: at most 0.3 ms. Counters: draw calls and the planes moving.
void BM_NetsDraw(benchmark::State& state) {
    auto* playing = dynamic_cast<CGSMatchPlaying*>(Game().ok ? Game().game->GetCurrenState() : nullptr);
    const bool intoGoal = state.range(0) == 1;
    if (playing && intoGoal)
        playing->PinCamera(M3DXVector3{-6000, 400, 0}, M3DXVector3{-8448, 150, 0});
    CAnimationManager* scene = SceneLatePass(state);
    if (scene) {
        for (int end = 0; end < 2; ++end) {
            scene->SetNetHitPos(end, CKineticGoal::kBack, 2 * GOAL_NET_SIZE_WORLD, 10, 2048);
            scene->SetNetHitPos(end, CKineticGoal::kRoof, 135168 + 4 * GOAL_NET_SIZE_WORLD, 10, 2048);
            scene->UpdateNets();
        }
        for (auto _ : state) {
            scene->RenderNets(false);
            g_pGL->glFinish();
        }
        state.counters["draw_calls"] = DrawsOf([&] { scene->RenderNets(false); });
        state.counters["moving_planes"] = scene->MovingNetPlanes();
        for (int step = 0; step < 20000 && scene->MovingNetPlanes() > 0; ++step)
            scene->UpdateNets();
    }
    if (playing && intoGoal)
        playing->UnpinCamera();
}
BENCHMARK(BM_NetsDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The slide furrows drawn over the play frame's view, finished: sixteen footballers sliding in a grid
// around the centre spot, every kept mark live and in view. Aim: at most 0.2 ms. Counter: marks drawn.
void BM_SlideMarksDraw(benchmark::State& state) {
    CAnimationManager* scene = SceneLatePass(state);
    if (!scene)
        return;
    CTeamManager* tm = Game().game->GetAIManager()->GetTeamManager();
    for (int k = 0; k < CSlideTraces::kMarks; ++k) {
        CPlayer& p = tm->GetTeam(k / 11).m_players[k % 11];
        p.m_vRenderPos = M3DXVector3((k % 4 - 2) * 600, 0, (k / 4 - 2) * 500);
        p.m_nRenderFacing = k * 4096;
        p.m_nAction = 87;
        p.m_nAnimTime = 7000;
    }
    for (auto _ : state) {
        scene->RenderAllSlideTrace();
        g_pGL->glFinish();
    }
    state.counters["draw_calls"] = DrawsOf([&] { scene->RenderAllSlideTrace(); });
    state.counters["marks_drawn"] = scene->SlideTraces().DrawnCount();
    for (int k = 0; k < CSlideTraces::kMarks; ++k) {
        CPlayer& p = tm->GetTeam(k / 11).m_players[k % 11];
        p.m_nAction = 0;
        p.m_nAnimTime = 0;
    }
}
BENCHMARK(BM_SlideMarksDraw)->Unit(benchmark::kMillisecond);

// Rain, the heaviest weather (seven rows of a hundred streaks), drawn over the play frame's view.
void BM_RainPass(benchmark::State& state) {
    CGSMatchPlaying* match = PaintedPlayFrame(state);
    if (!match)
        return;
    const auto rain = CWeatherCaster::Create(match->m_pDevice, match->m_pCamera, 1, false);
    for (auto _ : state) {
        rain->DrawWeatherPartial();
        g_pGL->glFinish();
    }
    state.counters["quads"] = rain->LastQuads();
    state.counters["draw_calls"] = rain->LastDrawCalls();
}
BENCHMARK(BM_RainPass)->Unit(benchmark::kMillisecond);

// The match screen over the play frame (panel, pad, buttons, radar, bar, arrow; batched), finished.
// Aim: at most 1.5 ms; the counter gives its draw calls.
void BM_HudPass(benchmark::State& state) {
    CGSMatchPlaying* match = PaintedPlayFrame(state);
    if (!match)
        return;
    for (auto _ : state) {
        match->RenderInterface();
        g_pGL->glFinish();
    }
    state.counters["draw_calls"] = DrawsOf([&] { match->RenderInterface(); });
    state.counters["radar_dots"] = match->m_nRadarDots;
}
BENCHMARK(BM_HudPass)->Unit(benchmark::kMillisecond);

// The radar's points of the 22 footballers, the ball and the controlled player. Aim: at most 5 us.
void BM_UpdateRadar(benchmark::State& state) {
    CGSMatchPlaying* match = PaintedPlayFrame(state);
    if (!match)
        return;
    for (auto _ : state) {
        match->UpdateRadar(nullptr);
        benchmark::DoNotOptimize(match->m_ptRadarBall[0]);
    }
}
BENCHMARK(BM_UpdateRadar)->Unit(benchmark::kMicrosecond);

} // namespace
