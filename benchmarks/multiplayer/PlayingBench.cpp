// Open play's costs: packing and unpacking one snapshot, the joining device's smoothing-and-apply
// step, and the bandwidth of one snapshot a frame at the multiplayer frame rate (no network).
#include "match/TeamManager.h"
#include "multiplayer/MPM3StatePlaying.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "multiplayer/NetWire.h"
#include "multiplayer/PlayingSnapshot.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

_MPM3Message_P_Playing BusyFrame(uint32_t elapsed) {
    _MPM3Message_P_Playing f;
    memset(&f, 0, sizeof f);
    f.id = PlayingWire::kMessageId;
    f.elapsedMs = elapsed;
    f.hostFps = 25;
    f.holder = 7;
    f.passTarget = 0x0109;
    f.sound = 0xFFFF0003u;
    f.SetClock(300000 + elapsed);
    for (int i = 0; i < 22; ++i)
        f.scene.players[i] = {static_cast<int16_t>(i * 500 - 5000 + static_cast<int>(elapsed % 97)), 12,
                              static_cast<int16_t>(i * 300 - 3000), static_cast<uint16_t>(i * 16), 1,
                              static_cast<int16_t>(i * 20), i << 10, 0, 0, 0, 0, {}, 0};
    for (int i = 0; i < 4; ++i)
        f.scene.officials[i] = {static_cast<int16_t>(i * 1000), 0, 200, 90, 0, 5, 3 << 8, 0, 0, 0, 0, {}, 0};
    f.scene.ball = {100, 20, -300, {1, 2, 3}};
    return f;
}

void BM_PackSnapshot(benchmark::State& state) {
    const _MPM3Message_P_Playing f = BusyFrame(1000);
    uint8_t bytes[PlayingWire::kSnapshotBytes];
    for (auto _ : state) {
        _MPM3Message_P_Playing_X message;
        message.FromFrame(f);
        benchmark::DoNotOptimize(message.Pack(bytes));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PackSnapshot)->Unit(benchmark::kMicrosecond);

void BM_UnpackSnapshot(benchmark::State& state) {
    uint8_t bytes[PlayingWire::kSnapshotBytes];
    {
        _MPM3Message_P_Playing_X message;
        message.FromFrame(BusyFrame(1000));
        message.Pack(bytes);
    }
    _MPM3Message_P_Playing f;
    for (auto _ : state) {
        _MPM3Message_P_Playing_X message;
        benchmark::DoNotOptimize(message.Unpack(bytes, sizeof bytes));
        message.ToFrame(f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UnpackSnapshot)->Unit(benchmark::kMicrosecond);

// A manager that applies the scene nowhere and owns a match of its own.
class CBenchManager : public CMultiPlayerManager3 {
public:
    ~CBenchManager() override { Release(); }
    CTeamManager* GetMatchTeamManager() override { return &m_teams; }
    void ApplyRemoteScene(const _ReplayInfo_Remote& scene) override { benchmark::DoNotOptimize(scene.players[0].x); }
    CTeamManager m_teams;
};

// One update of the smoothing with a snapshot arriving every other update (the half-way path and
// the snap both run).
void BM_UpdateClientOneFrame(benchmark::State& state) {
    CBenchManager manager;
    CMPM3State_Playing guest(&manager, 1);
    uint8_t bytes[PlayingWire::kSnapshotBytes];
    uint32_t elapsed = 0;
    long n = 0;
    for (auto _ : state) {
        if (n++ % 2 == 0) {
            state.PauseTiming();
            elapsed += 40;
            _MPM3Message_P_Playing_X message;
            message.FromFrame(BusyFrame(elapsed));
            message.Pack(bytes);
            guest.OnReceivedData(0, bytes, sizeof bytes);
            state.ResumeTiming();
        }
        guest.UpdateClientOneFrame();
    }
}
BENCHMARK(BM_UpdateClientOneFrame)->Unit(benchmark::kMicrosecond);

// The host's send at 25 snapshots a second: bytes a second with the datagram header.
void BM_SnapshotBandwidth(benchmark::State& state) {
    constexpr int kFramesPerSecond = 25;
    for (auto _ : state)
        benchmark::DoNotOptimize(kFramesPerSecond);
    const double perUpdate = PlayingWire::kSnapshotBytes + NetWire::kHeaderSize;
    state.counters["bytes_per_update"] = perUpdate;
    state.counters["bytes_per_second"] = perUpdate * kFramesPerSecond;
}
BENCHMARK(BM_SnapshotBandwidth)->Iterations(1);

} // namespace
