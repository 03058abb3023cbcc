// The cost of one idle pass of the game object, and of a whole start to first presented frame.
#include "app/Game.h"
#include "app/GameState.h"
#include "core/Folders.h"
#include "tests/support/IdleState.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Update and Paint with an empty state: the game object's own overhead per frame.
static void BM_IdlePass(benchmark::State& state) {
    // The game writes its save and working database: keep them out of the working folder.
    TempDir data("bench-app");
    Folders::SetData(data.path().string());
    Folders::SetAssets(ELEVEN_ASSETS_DIR);
    {
        CGame game;
        game.Initialize();
        game.m_makeState = MakeIdleState;
        game.SetGameState(CGameState::GameStateTest);
        game.Update();
        for (auto _ : state) {
            game.Update();
            game.Paint();
            game.UpdateLastFrameTime();
        }
    }
}
BENCHMARK(BM_IdlePass);

// The real binary headless: process start, window, context, game object, one frame, clean exit.
static void BM_StartToFirstFrame(benchmark::State& state) {
    TempDir data("bench-start");
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen ") + ELEVEN_BINARY +
                                " --skip-intro --frames 1 --assets " ELEVEN_ASSETS_DIR " --data-dir " + data.path().string() +
                                " >/dev/null 2>&1";
    for (auto _ : state) {
        int status = std::system(command.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the game did not exit cleanly");
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
