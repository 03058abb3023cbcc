// What the desktop's keys and gamepads cost a running match's frame: the app's whole pass (the event
// pump, the input pass that puts the held controls on the on-screen controls, the game's update and
// paint, finished) with nothing held, the right arrow key held and a gamepad's left stick held right.
// Counters: the input pass alone (the event pump and the app's input pass) and its heap allocations.
#include "app/AppPlaybook.h"
#include "app/input/TouchScreen.h"
#include "benchmarks/support/BenchGame.h"
#include "core/PlatformServices.h"
#include "engine/gl/OpenGLESContext.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/TeamManager.h"
#include "platform/EventHandler.h"
#include "tests/support/AllocationCounter.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

double ThreadCpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double ProcessCpuMs() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void ForwardTilt(double x, double y, double z) { AppPlaybook::instance().onAccelerometer(x, y, z); }

// The game's clock: milliseconds moved on by one frame of the match's budget at each pass, so every pass
// runs one match tick whatever the machine's load, as on a device keeping its frame rate.
double g_clockMs = 0;
int VirtualClock() { return static_cast<int>(g_clockMs); }
constexpr double kFrameMs = 28.571428;

// The game run by the app's adapter and fed by the event pump, as the shell runs it.
struct DesktopGame : CBenchMatchGame {
    DesktopGame() : CBenchMatchGame(ELEVEN_ASSETS_DIR, "desktopinput") {
        if (!ok)
            return;
        g_clockMs = OS_DeviceGetTime(); // on from the wall clock the game started on
        SetDeviceTimeHook(&VirtualClock);
        g_pGameApp = game.get();
        // The off-screen window never has the keyboard's focus; the gamepad plays all the same.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        EventHandler& events = EventHandler::instance();
        events.init();
        events.m_accelerometerSink = ForwardTilt;
        events.m_listener = &listener;
        events.m_tiltStepMs = static_cast<int>(kFrameMs);
    }

    // The input pass of one frame: the event pump and the app's input pass.
    static void Input() {
        EventHandler::instance().handleEvents();
        AppPlaybook::instance().TakeInput();
    }
    // One whole pass of the app, finished.
    static void Frame() {
        Input();
        AppPlaybook::instance().UpdateAndPaint();
        g_pGL->glFinish();
        g_clockMs += kFrameMs;
    }

    static void Key(SDL_Keycode key, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&event);
    }
    // A key held for three frames and let go, as a quick tap of a finger is.
    static void Tap(SDL_Keycode key) {
        Key(key, true);
        for (int i = 0; i < 3; ++i)
            Frame();
        Key(key, false);
        Frame();
    }

    CTeamManager* Teams() const { return game->GetAIManager()->GetTeamManager(); }
    int MatchState() const { return Teams() ? Teams()->GetMatchState() : -1; }

    // A new match of the person against the computer, loaded, its walk-out cut short with the skip key
    // and play started once the sides stand for the kick-off; true once the ball is in play.
    bool KickOff() {
        game->SetGameState(CGameState::GameStateMenu);
        Frame();
        // A friendly of the first two clubs, the person playing the home side.
        game->m_specialMatchKind = 0;
        game->m_selectedTeam[0] = 1;
        game->m_selectedTeam[1] = 2;
        game->GetAIManager()->GetDevice()->GetNewMatchInfo().careerStatus = 0;
        game->SetGameState(CGameState::GameStateMatchPlaying);
        for (int frame = 0; frame < 1000; ++frame) {
            Frame();
            auto* match = dynamic_cast<CGSMatchPlaying*>(game->GetCurrenState());
            if (match && match->m_phase != CGameState::PhaseLoading)
                break;
        }
        for (int frame = 0; frame < 1200 && MatchState() != MS_KICKOFF; ++frame) {
            if (MatchState() == MS_WALKOUT && frame % 10 == 0)
                Tap(SDLK_SPACE);
            else
                Frame();
        }
        // The sides take their places; then play starts as the kick-off starts it.
        for (int frame = 0; frame < 60 && MatchState() == MS_KICKOFF; ++frame)
            Frame();
        if (MatchState() == MS_KICKOFF)
            Teams()->SetMatchState(MS_PLAY, nullptr, -1, -1);
        Frame();
        return MatchState() == MS_PLAY;
    }

    // The gamepad of the benchmark, plugged in on first use and kept.
    SDL_Joystick* Pad() {
        if (!pad) {
            const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                        SDL_CONTROLLER_BUTTON_MAX, 0);
            if (index >= 0)
                pad = SDL_JoystickOpen(index);
            Frame(); // the event pump opens it as a game controller
        }
        return pad;
    }

    IEventsListener listener;
    SDL_Joystick* pad = nullptr;
};

DesktopGame& Game() {
    static DesktopGame* s_game = new DesktopGame(); // lives to the end of the program, as the game does
    return *s_game;
}

enum Held { kNothing, kKey, kGamepad };

// Frames of a running match: the whole pass timed, its input pass timed on its own and its allocations
// counted. Arg: what is held (nothing, the right arrow key, the gamepad's left stick pushed right), from
// just after the kick-off. Counters: the input pass's mean and 99th percentile in µs and the mean of the
// app's input pass alone (the held controls on the on-screen controls, without the event pump), the frame's
// median and mean in ms, the processor time of the game's thread and of the whole process (the
// rasteriser's threads too) per frame, the frames in which the on-screen pad was held, and the heap
// allocations of all the input passes together (aim: none).
void BM_MatchFrameWithInput(benchmark::State& state) {
    DesktopGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    const Held held = static_cast<Held>(state.range(0));
    if (held == kGamepad && !g.Pad()) {
        state.SkipWithError("no virtual gamepad");
        return;
    }
    if (!g.KickOff()) {
        state.SkipWithError("the person's kick-off was not taken");
        return;
    }
    if (held == kKey)
        DesktopGame::Key(SDLK_RIGHT, true);
    else if (held == kGamepad)
        SDL_JoystickSetVirtualAxis(g.pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    CTouchScreen* screen = g.game->GetTouchScreen();
    std::vector<double> frameMs, inputUs;
    frameMs.reserve(1000);
    inputUs.reserve(1000);
    size_t allocations = 0;
    int padHeld = 0;
    double thread = 0, process = 0, takeSum = 0;
    for (auto _ : state) {
        const double thread0 = ThreadCpuMs(), process0 = ProcessCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        AllocationCounter::Arm();
        EventHandler::instance().handleEvents();
        const auto pumped = std::chrono::steady_clock::now();
        AppPlaybook::instance().TakeInput();
        allocations += AllocationCounter::Disarm();
        const auto t1 = std::chrono::steady_clock::now();
        AppPlaybook::instance().UpdateAndPaint();
        g_pGL->glFinish();
        const auto t2 = std::chrono::steady_clock::now();
        g_clockMs += kFrameMs;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        thread += ThreadCpuMs() - thread0;
        process += ProcessCpuMs() - process0;
        inputUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        takeSum += std::chrono::duration<double, std::micro>(t1 - pumped).count();
        frameMs.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        padHeld += screen && screen->m_status[TOUCH_PAD].pressed;
    }
    if (held == kKey)
        DesktopGame::Key(SDLK_RIGHT, false);
    else if (held == kGamepad)
        SDL_JoystickSetVirtualAxis(g.pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    DesktopGame::Frame();
    if (frameMs.empty())
        return;
    const double frames = static_cast<double>(frameMs.size());
    double inputSum = 0, frameSum = 0;
    for (double us : inputUs)
        inputSum += us;
    for (double ms : frameMs)
        frameSum += ms;
    std::sort(inputUs.begin(), inputUs.end());
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["input_mean_us"] = inputSum / frames;
    state.counters["input_p99_us"] = inputUs[inputUs.size() * 99 / 100];
    state.counters["take_input_mean_us"] = takeSum / frames;
    state.counters["frame_median_ms"] = frameMs[frameMs.size() / 2];
    state.counters["frame_mean_ms"] = frameSum / frames;
    state.counters["thread_cpu_ms"] = thread / frames;
    state.counters["process_cpu_ms"] = process / frames;
    state.counters["pad_held_frames"] = padHeld;
    state.counters["input_allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_MatchFrameWithInput)
    ->Arg(kNothing)
    ->Arg(kKey)
    ->Arg(kGamepad)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

