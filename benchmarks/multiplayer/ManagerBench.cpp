// The multiplayer manager's costs: queueing and draining 100 messages that arrive shuffled, with the
// allocations counted, and the whole per-frame step with an idle link between two managers.
#include "match/AIManager.h"
#include "multiplayer/MPMessages.h"
#include "multiplayer/MultiPlayerManager3.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <numeric>
#include <random>
#include <vector>

namespace {
// Counts calls of the replaced operator new below. The benchmarks read it before and after their
// loop and report the difference; being atomic, it also counts allocations from other threads
// without a data race.
std::atomic<long> g_allocations{0};
}

// Replaces the allocator for the whole program, so allocations inside the libraries linked in are
// counted too. A size of 0 becomes 1 because malloc(0) may return null, which would be taken here
// for a failure.
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Both forms must use free, since the memory comes from malloc above.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

const char kManagerAddress[] = "127.0.0.251";

class CBenchManager : public CMultiPlayerManager3 {
public:
    explicit CBenchManager(const char* name) {
        SetBindAddress(kManagerAddress);
        SetLocalAddress(kManagerAddress);
        SetLocalName(name);
    }
    ~CBenchManager() override { Release(); }
    // Each message names a count-down resumer: the match's side of it costs nothing here.
    bool MatchRuns() override { return true; }
    void MatchBeginPauseCountDown(int) override { ++m_handled; }
    long m_handled = 0;
};

void BM_QueueAndDrainShuffled(benchmark::State& state) {
    CBenchManager manager("guest");
    manager.InitMPData();
    manager.m_iAID = 1;
    constexpr int kMessages = 100;
    std::vector<int> order(kMessages);
    std::iota(order.begin(), order.end(), 0);
    // The fixed seed gives the same arrival order on every run, so runs can be compared.
    std::shuffle(order.begin(), order.end(), std::mt19937(11));
    uint8_t message[MPMessage::kPauseMessageSize];
    MPMessage::WritePauseMessage(message, {2, 1});
    int base = 1;
    const long before = g_allocations.load();
    for (auto _ : state) {
        manager.NewFrame();
        for (int k : order) {
            // Sets by hand the index that the next message arrives under. With base 1 and k 37 it
            // is 38, so a batch covers 1 to 100 without gaps but out of order; the next starts at
            // 101.
            manager.m_iPrvReceiveIndex = base + k;
            manager.OnDataReceived(0, message, sizeof message);
        }
        manager.UpdateMPManager(0);
        base += kMessages;
    }
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - before);
    state.counters["handled"] = static_cast<double>(manager.m_handled);
}
BENCHMARK(BM_QueueAndDrainShuffled)->Unit(benchmark::kMicrosecond);

void BM_FrameStepIdleLink(benchmark::State& state) {
    CAIManager hostAI, childAI;
    CBenchManager host("host"), child("guest");
    host.m_pAIManager = &hostAI;
    child.m_pAIManager = &childAI;
    host.InitMPData();
    child.InitMPData();
    // The host must start first, because the guest needs the port it listens on.
    if (host.StartHost() != 0 || child.StartConnect(kManagerAddress, host.m_iListenPort) != 0) {
        state.SkipWithError("cannot host or join on loopback");
        return;
    }
    for (int frame = 0; frame < 10000 && child.m_eState != MPM3_SELECT_SIDE; ++frame) {
        host.NewFrame();
        host.UpdateMPManager(1);
        child.NewFrame();
        child.UpdateMPManager(1);
    }
    if (child.m_eState != MPM3_SELECT_SIDE) {
        state.SkipWithError("the join did not finish");
        return;
    }
    // A match in play; the change's six copies are sent and read before timing.
    host.EnterMPState(MPM3_PLAYING);
    for (int frame = 0; frame < 12; ++frame) {
        host.NewFrame();
        host.UpdateMPManager(1);
        child.NewFrame();
        child.UpdateMPManager(1);
    }
    // Argument 0 times the host and 1 the child. The other end is not stepped in the timed loop.
    CBenchManager& device = state.range(0) == 0 ? host : child;
    const long before = g_allocations.load();
    for (auto _ : state) {
        device.NewFrame();
        device.UpdateMPManager(0);
    }
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - before);
    // On the host this needs two valid players. On the child the added 2 already meets the limit,
    // so the role decides.
    state.counters["linked"] = device.m_iRole != 0 && device.GetValidPlayerCount() + (device.m_bParent ? 0 : 2) >= 2;
}
BENCHMARK(BM_FrameStepIdleLink)->Arg(0)->Arg(1)->ArgNames({"child"})->Unit(benchmark::kMicrosecond);

} // namespace
