// The local link's costs on loopback: a step with nothing waiting, a round trip, datagrams a second,
// and the longest frame of a join. Host and joiner bind 127.0.0.250 and the link's fixed ports.
#include "multiplayer/GameNetwork.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

const char kAddress[] = "127.0.0.250";

class CBenchLink : public CGameNetwork {
public:
    explicit CBenchLink(const char* name) {
        SetBindAddress(kAddress);
        SetLocalAddress(kAddress);
        SetLocalName(name);
    }
    // Counts before echoing, and with m_echo set returns the same bytes to the sender, which
    // closes the round trip.
    void OnDataReceived(int aid, const void* data, int len) override {
        ++m_received;
        if (m_echo)
            SendData(data, len, aid);
    }
    void OnJoined(int) override { m_joined = true; }
    bool m_echo = false;
    bool m_joined = false;
    long m_received = 0;
};

// A host and a joined child; false when the ports are taken or the join does not finish.
bool Join(CBenchLink& host, CBenchLink& child, double* longestFrameUs = nullptr) {
    // The host starts first because its listening port is copied into the child's parent info
    // below, in place of a discovered one.
    if (host.StartParent() != 0)
        return false;
    _Network_Discover_ParentInfo info{};
    info.m_uPort = static_cast<uint32_t>(host.m_iListenPort);
    snprintf(info.m_szAddress, sizeof info.m_szAddress, "%s", kAddress);
    const auto start = std::chrono::steady_clock::now();
    if (child.StartChild(info) != 0)
        return false;
    // The connecting call counts as a frame of its own: if it takes 300 us and no later step
    // exceeds 120 us, the result is 300.
    double longest = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    for (int frame = 0; frame < 10000 && !child.m_joined; ++frame) {
        // Each end's step is timed separately, so the result is one device's longest frame and not
        // the sum of both.
        for (CBenchLink* d : {&host, &child}) {
            const auto t = std::chrono::steady_clock::now();
            d->UpdateDiscover();
            d->Update(40);
            longest = std::max(longest, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t).count());
        }
    }
    // Also written when the join runs out of frames, but left untouched by the two early returns
    // above.
    if (longestFrameUs)
        *longestFrameUs = longest;
    return child.m_joined;
}

void BM_UpdateWithNothingWaiting(benchmark::State& state) {
    CBenchLink host("host"), child("guest");
    if (!Join(host, child)) {
        state.SkipWithError("cannot join on loopback");
        return;
    }
    // Argument 0 times the host and 1 the child. The other end is no longer stepped, so it sends
    // nothing new from its own updates.
    CBenchLink& device = state.range(0) == 0 ? host : child;
    for (auto _ : state)
        device.Update(0);
}
BENCHMARK(BM_UpdateWithNothingWaiting)->Arg(0)->Arg(1)->ArgNames({"child"});

void BM_LoopbackRoundTrip(benchmark::State& state) {
    CBenchLink host("host"), child("guest");
    if (!Join(host, child)) {
        state.SkipWithError("cannot join on loopback");
        return;
    }
    // Switched on only after the join, so the host echoes nothing while the child is connecting.
    host.m_echo = true;
    char payload[64] = {};
    for (auto _ : state) {
        // Taken before the send, so that the reply is sure to change the count the loop below
        // waits on. The host is stepped first because it has to read and echo the datagram before
        // the child can receive it.
        const long before = child.m_received;
        child.SendData(payload, sizeof payload, 0);
        while (child.m_received == before) {
            host.Update(0);
            child.Update(0);
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoopbackRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_DatagramsPerSecond(benchmark::State& state) {
    CBenchLink host("host"), child("guest");
    if (!Join(host, child)) {
        state.SkipWithError("cannot join on loopback");
        return;
    }
    char payload[948] = {}; // about one scene message
    constexpr int kBurst = 32;
    for (auto _ : state) {
        const long target = host.m_received + kBurst;
        for (int i = 0; i < kBurst; ++i)
            child.SendData(payload, sizeof payload, 0);
        // The wait ends when the whole burst has arrived, such as at 96 when the count stood at
        // 64, or after 100000 updates if some of it was lost.
        for (int spin = 0; spin < 100000 && host.m_received < target; ++spin)
            host.Update(0);
        host.m_received = target; // a datagram lost in the burst does not stall the next
    }
    // Items are datagrams sent, so 10 iterations count as 320.
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_DatagramsPerSecond)->Unit(benchmark::kMicrosecond);

void BM_LongestFrameOfAJoin(benchmark::State& state) {
    double longest = 0;
    for (auto _ : state) {
        // Each iteration joins a fresh pair. The child is declared second and so destroyed first,
        // while the host still exists.
        auto host = std::make_unique<CBenchLink>("host");
        auto child = std::make_unique<CBenchLink>("guest");
        double frame = 0;
        if (!Join(*host, *child, &frame)) {
            state.SkipWithError("cannot join on loopback");
            return;
        }
        // Keeps the worst frame over all the joins, not an average; the benchmark's own time
        // covers the whole join with set-up and teardown.
        longest = std::max(longest, frame);
    }
    state.counters["longest_frame_us"] = longest;
}
// The count is fixed because a maximum tends to grow with the number of samples; 50 joins every
// time keeps runs comparable.
BENCHMARK(BM_LongestFrameOfAJoin)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
