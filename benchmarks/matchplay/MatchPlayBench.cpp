// The match state's costs: the slowest frame of a whole match load, the state's own Update run 8 times
// (speed index 3) with the simulation's idle actors, a computer-against-computer frame at speed
// index 3 (8 updates, then the match drawn at 1024x600 and finished) against half the 28.6 ms budget,
// the clock-and-score remarks' check of a frame, and the talking overlays' 2-D pass.
#include "app/Game.h"
#include "app/states/GSMatchPlaying.h"
#include "benchmarks/support/BenchGame.h"
#include "engine/draw2d/Graphics.h"
#include "engine/gl/OpenGLESContext.h"
#include "app/states/CommentaryRules.h"
#include "match/AIManager.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/Device.h"
#include "menus/MenuFactory.h"
#include "present/AnimationManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// One game on the real context for the whole program, with the front-end and match menus loaded.
struct MatchGame : CBenchMatchGame {
    MatchGame() : CBenchMatchGame(ELEVEN_ASSETS_DIR, "matchplay") {}
    // The calling thread's processor time in milliseconds: what a frame costs the game's own thread,
    // which a loaded machine inflates far less than the wall clock.
    static double ThreadCpuMs() {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }
    // Every thread's processor time in milliseconds, the rasteriser's included: what llvmpipe's fill
    // costs, which the wall clock shows only on a quiet machine.
    static double ProcessCpuMs() {
        timespec t;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }
    // Starts a new match and runs frames (update and paint) until it has loaded; the slowest frame's
    // milliseconds (and its number in worstFrame, the most processor time a frame took in worstCpu).
    double LoadMatch(bool computerBothSides) {
        game->SetGameState(CGameState::GameStateMenu);
        game->Update();
        game->GetAIManager()->GetDevice()->GetNewMatchInfo().careerStatus = computerBothSides ? 2 : 0;
        game->SetGameState(CGameState::GameStateMatchPlaying);
        double worst = 0;
        worstCpu = 0;
        frameMs.clear();
        frameMs.reserve(1000);
        for (int frame = 0; frame < 1000; ++frame) {
            const auto t0 = std::chrono::steady_clock::now();
            const double cpu0 = ThreadCpuMs();
            game->Update();
            game->Paint();
            g_pGL->glFinish();
            const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - t0;
            worstCpu = std::max(worstCpu, ThreadCpuMs() - cpu0);
            frameMs.push_back(ms.count());
            if (ms.count() > worst) {
                worst = ms.count();
                worstFrame = frame + 1;
            }
            lastMs = ms.count();
            auto* match = dynamic_cast<CGSMatchPlaying*>(game->GetCurrenState());
            if (match && match->m_phase != CGameState::PhaseLoading)
                break;
        }
        return worst;
    }
    CGSMatchPlaying* Match() const { return dynamic_cast<CGSMatchPlaying*>(game->GetCurrenState()); }

    int worstFrame = 0;
    double worstCpu = 0;
    // Every frame's milliseconds of the last load, in order.
    std::vector<double> frameMs;
    // The last frame of the load: the one whose update leaves loading and whose paint draws the match.
    double lastMs = 0;
};

MatchGame& Game() {
    static MatchGame* s_game = new MatchGame(); // lives to the end of the program, as the game does
    return *s_game;
}

// A whole load per iteration, ten matches loaded one after another in the one process (aim: every frame
// under 100 ms, and the tenth load no slower than the second). Counters: the slowest frame of the first
// load, which also pays for llvmpipe compiling its texture paths, of the later loads, and of the tenth
// load on its own, with the number of the frame each came in and the game thread's processor time.
void BM_WorstLoadingFrame(benchmark::State& state) {
    MatchGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    double first = -1, later = 0, firstCpu = 0, laterCpu = 0, last = 0, lastCpu = 0;
    int firstFrame = 0, laterFrame = 0, lastFrame = 0, loads = 0;
    for (auto _ : state) {
        const double ms = g.LoadMatch(false);
        ++loads;
        last = ms;
        lastFrame = g.worstFrame;
        lastCpu = g.worstCpu;
        if (first < 0) {
            first = ms;
            firstFrame = g.worstFrame;
            firstCpu = g.worstCpu;
            // The program's first load's frames, for finding its slow steps: a line on the log.
            static bool s_listed = false;
            if (!s_listed) {
                s_listed = true;
                std::fprintf(stderr, "first load, milliseconds of frames 1-%zu:", g.frameMs.size());
                for (size_t i = 0; i < g.frameMs.size(); ++i)
                    std::fprintf(stderr, " %zu:%.0f", i + 1, g.frameMs[i]);
                std::fputc('\n', stderr);
            }
        } else {
            laterCpu = std::max(laterCpu, g.worstCpu);
            if (ms > later) {
                later = ms;
                laterFrame = g.worstFrame;
            }
        }
    }
    state.counters["first_load_worst_ms"] = first;
    state.counters["first_load_worst_frame"] = firstFrame;
    state.counters["first_load_worst_cpu_ms"] = firstCpu;
    state.counters["later_loads_worst_ms"] = later;
    state.counters["later_loads_worst_frame"] = laterFrame;
    state.counters["later_loads_worst_cpu_ms"] = laterCpu;
    state.counters["loads"] = loads;
    state.counters["last_load_worst_ms"] = last;
    state.counters["last_load_worst_frame"] = lastFrame;
    state.counters["last_load_worst_cpu_ms"] = lastCpu;
}
BENCHMARK(BM_WorstLoadingFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The running match's state, loaded for a benchmark; null, with the benchmark skipped, when there is no
// context, no match state or no team manager.
CGSMatchPlaying* LoadedMatch(benchmark::State& state, MatchGame& g) {
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return nullptr;
    }
    g.LoadMatch(true);
    CGSMatchPlaying* match = g.Match();
    if (!match || !g.game->GetAIManager()->GetTeamManager()) {
        state.SkipWithError("no match state");
        return nullptr;
    }
    return match;
}

// The state's own Update, 8 times as speed index 3 runs it; the simulation ticks its idle actors.
void BM_StateUpdateAtSpeed3(benchmark::State& state) {
    CGSMatchPlaying* match = LoadedMatch(state, Game());
    if (!match)
        return;
    for (auto _ : state)
        for (int i = 0; i < 8; ++i)
            match->Update();
}
BENCHMARK(BM_StateUpdateAtSpeed3)->Unit(benchmark::kMicrosecond);

// One computer-against-computer frame at speed index 3: the game's update (8 state updates) and its
// paint at 1024x600, finished. Aim: at most 14.3 ms.
void BM_ComputerFrameAtSpeed3(benchmark::State& state) {
    MatchGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    g.LoadMatch(true);
    g.game->GetAIManager()->SetCvCUpdateRatio(8);
    if (!g.Match() || g.game->GetAIManager()->GetCvCUpdateRatio() != 8) {
        state.SkipWithError("no computer-against-computer match at speed index 3");
        return;
    }
    for (auto _ : state) {
        g.game->Update();
        g.game->Paint();
        g_pGL->glFinish();
    }
}
BENCHMARK(BM_ComputerFrameAtSpeed3)->Unit(benchmark::kMillisecond);

// The walk-out as it plays, at night: every frame of a fresh match's walk-out (its scripted shots,
// the stands' four crowd levels, the fireworks, the close-up fans, the intro's cards), updated,
// painted and finished, until the kick-off. Aim: every frame at most 14.3 ms. Counters: the frames,
// their mean, median, 95th percentile and slowest, the mean and median processor time of all threads (the
// rasteriser's included), the mean processor time of the game's own thread (its update, skinning and
// llvmpipe's vertex work; the rest of the process's is the fill), the frames the fireworks were drawn in,
// the slowest frame's number, the load's last frame (its paint draws the walk-out's first picture), the
// walk-out's first frame with its update and paint, and its last frame (the kick-off's first picture) with
// the game thread's processor time in it: hitches that no frame may have beyond 100 ms.
void BM_WalkOutFrames(benchmark::State& state) {
    MatchGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    std::vector<double> ms, cpu;
    ms.reserve(4000);
    cpu.reserve(4000);
    int fireworks = 0;
    double faces = 0;
    double thread = 0, firstUpdate = 0, firstPaint = 0, opening = 0, lastThread = 0;
    int worstFrame = -1;
    double worst = -1;
    for (auto _ : state) {
        g.game->GetAIManager()->GetDevice()->GetNewMatchInfo().dayNight = 1;
        g.LoadMatch(false);
        opening = g.lastMs;
        CGSMatchPlaying* match = g.Match();
        CTeamManager* tm = g.game->GetAIManager()->GetTeamManager();
        if (!match || !tm) {
            state.SkipWithError("no match state");
            return;
        }
        for (int frame = 0; frame < 4000 && tm->GetMatchState() == MS_WALKOUT; ++frame) {
            const auto t0 = std::chrono::steady_clock::now();
            const double cpu0 = MatchGame::ProcessCpuMs(), thread0 = MatchGame::ThreadCpuMs();
            g.game->Update();
            const auto updated = std::chrono::steady_clock::now();
            g.game->Paint();
            g_pGL->glFinish();
            if (frame == 0) {
                firstUpdate = std::chrono::duration<double, std::milli>(updated - t0).count();
                firstPaint = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - updated).count();
            }
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (ms.back() > worst) {
                worst = ms.back();
                worstFrame = frame;
            }
            cpu.push_back(MatchGame::ProcessCpuMs() - cpu0);
            lastThread = MatchGame::ThreadCpuMs() - thread0;
            thread += lastThread;
            fireworks += match->m_PlayGround.FireworksShown();
            if (const auto* scene = dynamic_cast<CAnimationManager*>(g.game->GetAIManager()->Services().scene))
                faces += scene->TotalPlayerFacesReal();
        }
    }
    if (ms.empty()) {
        state.SkipWithError("the match opened without its walk-out");
        return;
    }
    double sum = 0, cpuSum = 0;
    for (double m : ms)
        sum += m;
    for (double c : cpu)
        cpuSum += c;
    const double frames = static_cast<double>(ms.size());
    state.counters["opening_ms"] = opening;
    state.counters["worst_frame"] = worstFrame;
    state.counters["first_ms"] = ms.front();
    state.counters["first_update_ms"] = firstUpdate;
    state.counters["first_paint_ms"] = firstPaint;
    state.counters["last_ms"] = ms.back();
    state.counters["last_thread_cpu_ms"] = lastThread;
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["frames"] = frames;
    state.counters["mean_ms"] = sum / frames;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["mean_process_cpu_ms"] = cpuSum / frames;
    state.counters["median_process_cpu_ms"] = cpu[cpu.size() / 2];
    state.counters["mean_thread_cpu_ms"] = thread / frames;
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters["worst_ms"] = ms.back();
    state.counters["fireworks_frames"] = fireworks;
    state.counters["mean_player_faces"] = faces / frames;
}
BENCHMARK(BM_WalkOutFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

// The remarks' check of one frame in a minute that says nothing (aim: at most 5 us).
void BM_TimeRemarkCheck(benchmark::State& state) {
    bool spoken[7] = {};
    MatchTalk::TimeFacts f;
    f.clock = 33 * 12000;
    f.home = 1;
    for (auto _ : state) {
        MatchTalk::SoundPlan plan;
        benchmark::DoNotOptimize(MatchTalk::TimeRemark(f, spoken, MatchTalk::Draws{}, plan));
        f.clock += 1;
    }
}
BENCHMARK(BM_TimeRemarkCheck);

// The 2-D interface of a running match with a resting caption and the speed control, finished; and the
// same pass without them (aim: the overlays cost at most 0.5 ms more).
void BM_InterfaceWithCaption(benchmark::State& state) {
    MatchGame& g = Game();
    CGSMatchPlaying* match = LoadedMatch(state, g);
    if (!match)
        return;
    CTeamManager* tm = g.game->GetAIManager()->GetTeamManager();
    const bool caption = state.range(0) != 0;
    for (auto _ : state) {
        tm->Status().hudComment = caption ? 3 : -1;
        match->m_nSpeakerCaption = caption ? 3 : -1;
        match->m_nCaptionFrame = 50;
        match->RenderInterface();
        g_pGL->glFinish();
    }
}
BENCHMARK(BM_InterfaceWithCaption)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One of the walk-out intro's cards over the 2-D pass, finished: 0 the line-up card, 1 the formation
// card, 2 a footballer's name tag, 3 a booked footballer's information box with his red card (each
// drawn from the pause sprite's tiled plates).
void BM_IntroCard(benchmark::State& state) {
    MatchGame& g = Game();
    CGSMatchPlaying* match = LoadedMatch(state, g);
    CGraphics* graphics = g.game->GetGraphics();
    if (!match || !graphics) {
        if (match)
            state.SkipWithError("no 2-D graphics");
        return;
    }
    CTeamManager* tm = g.game->GetAIManager()->GetTeamManager();
    const int card = static_cast<int>(state.range(0));
    match->m_pFocusInfoPlayer = tm->GetTeam(1).GetPlayer(7);
    match->m_nFocusInfoCard = 1;
    for (auto _ : state) {
        graphics->EnableBatch(true); // as the interface pass draws
        graphics->BeginDraw2D(1024, 600);
        if (card == 0)
            match->RenderIntroLineUp(graphics, tm, 0, 100);
        else if (card == 1)
            match->RenderIntroFormation(graphics, tm, 0);
        else if (card == 2)
            match->RenderPlayerScript(graphics, tm->GetTeam(0).GetPlayer(9), tm);
        else
            match->DrawFocusPlayerInfo(graphics, tm);
        graphics->EndDraw2D(true);
        g_pGL->glFinish();
    }
}
BENCHMARK(BM_IntroCard)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

} // namespace
