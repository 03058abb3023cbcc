// The per-frame cost of the input path in a match: the on-screen controls' update with the pad,
// B and the free area held and the tilt moving, then the main key pad's update; and the
// animation speed lookup the players make whenever one starts an animation.
#include "app/Game.h"
#include "core/Folders.h"
#include "app/input/Keypad.h"
#include "app/input/TouchScreen.h"
#include "tuning/VarsManager.h"
#include "match/AIManager.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {
TouchPoint At(int lx, int ly) { return TouchPoint{static_cast<int16_t>(320 - ly), static_cast<int16_t>(lx)}; }

// The game started with its save and working database in a folder of its own, removed afterwards.
class BenchGame {
public:
    BenchGame() {
        Folders::SetData(m_root.path().string());
        Folders::SetAssets(ELEVEN_ASSETS_DIR);
        game.Initialize();
    }
    TempDir m_root{"bench-input"};
    CGame game;
};
} // namespace

static void BM_ControlsAndKeypadFrame(benchmark::State& state) {
    BenchGame bench;
    CGame& game = bench.game;
    VarsManager vars;
    // The match objects are the game's own, built at its start.
    CTouchScreen* screen = game.GetTouchScreen();
    CKeypad* pad = game.GetKeypad();
    screen->TouchBegan(At(100, 250), 1);
    screen->TouchBegan(At(454, 168), 3);
    screen->TouchBegan(At(300, 150), 2);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        screen->TouchMoved(At(80 + frame % 40, 240 + frame % 30), 1);
        screen->UpdateAccelerometer((frame % 7) * 0.1, 0.0, -1.0, 0.0);
        screen->Update(0);
        benchmark::DoNotOptimize(screen->ParseCoachAccelerometer());
        pad->Update();
        benchmark::DoNotOptimize(pad->Held());
    }
}
BENCHMARK(BM_ControlsAndKeypadFrame);

static void BM_AnimSpeedCoef(benchmark::State& state) {
    BenchGame bench;
    VarsManager vars;
    CPlayer player;
    unsigned char ability[CPlayer::kStatCount];
    for (unsigned char& s : ability)
        s = 80;
    player.BindRecords(nullptr, ability, nullptr);
    player.m_nState = 13;
    unsigned anim = 0;
    for (auto _ : state) {
        anim = (anim + 37) % VarsManager::gNbPlayerAnims;
        benchmark::DoNotOptimize(VarsManager::getAnimSpeedCoef(anim, &player));
    }
}
BENCHMARK(BM_AnimSpeedCoef);
