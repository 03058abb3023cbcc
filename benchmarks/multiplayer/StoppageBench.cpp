// The in-match stoppage states' costs: the host's update with nothing received (its scene and fields
// written, the message handed on) and the joining device's apply of one received message, for the
// set piece, penalty, period end, card and result; and the bandwidth at the multiplayer frame rate.
#include "match/AIManager.h"
#include "match/TeamManager.h"
#include "multiplayer/MPM3StatePlacement.h"
#include "multiplayer/MPM3StateResult.h"
#include "multiplayer/MPM3StateStoppages.h"
#include "multiplayer/MultiPlayerManager3.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Builds one match on the first call by repeating the initialisation step until it returns 0, then
// hands the same object to every later caller. It is never deleted, so managers may keep the
// pointer for as long as the program runs.
CAIManager& Match() {
    static CAIManager* ai = [] {
        auto* m = new CAIManager;
        while (m->InitializeAIManagerByStep() != 0) {
        }
        return m;
    }();
    return *ai;
}

// Device 0 is marked as the parent and other ids are not. Every instance points at the one shared
// match, so in the joining benchmark the host and the child work on the same CAIManager.
class CBenchManager : public CMultiPlayerManager3 {
public:
    explicit CBenchManager(int aid) {
        m_pAIManager = &Match();
        m_iAID = aid;
        m_bParent = aid == 0 ? 1 : 0;
    }
    ~CBenchManager() override { Release(); }
};

// A state that keeps the last message it would send.
template <class State> class CKeeping : public State {
public:
    using State::State;
    // Replaces the base class's send without calling it. The bytes are copied because the caller's
    // buffer need not outlive the call, and assign drops the previous message, so only the newest
    // is held.
    int SendData(const void* data, uint16_t len) override {
        const auto* b = static_cast<const uint8_t*>(data);
        last.assign(b, b + len);
        return 1;
    }
    std::vector<uint8_t> last;
};

// Wraps the chosen state in CKeeping, which LastOf relies on. 15 has no case of its own and gets
// the result state through the default, as would an unlisted number.
std::unique_ptr<CMPM3State> Make(int state, CMultiPlayerManager3* m, int aid) {
    switch (state) {
    case 12:
        return std::make_unique<CKeeping<CMPM3State_Placement>>(m, aid, MS_THROWIN, 1, -1);
    case 13:
        return std::make_unique<CKeeping<CMPM3State_Penalty>>(m, aid, 0xFF, -1, 1);
    case 14:
        return std::make_unique<CKeeping<CMPM3State_HalfEnd>>(m, aid, 0, 1, 0);
    case 16:
        return std::make_unique<CKeeping<CMPM3State_Card>>(m, aid, 0, 10, 3);
    default:
        return std::make_unique<CKeeping<CMPM3State_Result>>(m, aid, 0, 0, 0);
    }
}

// The cast is unchecked: s must come from Make and State must be the class it chose there.
template <class State> const std::vector<uint8_t>& Last(CMPM3State* s) { return static_cast<CKeeping<State>*>(s)->last; }

// Its cases must stay in step with Make's, and it must be given the number the state was made
// with.
const std::vector<uint8_t>& LastOf(int state, CMPM3State* s) {
    switch (state) {
    case 12:
        return Last<CMPM3State_Placement>(s);
    case 13:
        return Last<CMPM3State_Penalty>(s);
    case 14:
        return Last<CMPM3State_HalfEnd>(s);
    case 16:
        return Last<CMPM3State_Card>(s);
    default:
        return Last<CMPM3State_Result>(s);
    }
}

void BM_StoppageHostUpdate(benchmark::State& state) {
    CBenchManager host(0);
    std::unique_ptr<CMPM3State> s = Make(static_cast<int>(state.range(0)), &host, 0);
    for (auto _ : state) {
        s->UpdateMPMState();
        benchmark::ClobberMemory();
    }
    // This is the size of one message, the last, not a sum over the iterations. A 1024-byte
    // message would show as 25 KB/s below.
    const size_t bytes = LastOf(static_cast<int>(state.range(0)), s.get()).size();
    state.counters["bytes"] = static_cast<double>(bytes);
    // At the multiplayer frame rate of 25 updates a second.
    state.counters["KB/s"] = static_cast<double>(bytes) * 25 / 1024.0;
}
BENCHMARK(BM_StoppageHostUpdate)->Arg(12)->Arg(13)->Arg(14)->Arg(15)->Arg(16)->ArgNames({"state"})->Unit(benchmark::kMicrosecond);

void BM_StoppageJoiningApply(benchmark::State& state) {
    const int id = static_cast<int>(state.range(0));
    CBenchManager host(0);
    std::unique_ptr<CMPM3State> h = Make(id, &host, 0);
    h->UpdateMPMState();
    // Taken by value after a single host update, so the timed loop applies identical bytes on each
    // pass and no host work is timed.
    const std::vector<uint8_t> message = LastOf(id, h.get());
    CBenchManager child(1);
    std::unique_ptr<CMPM3State> c = Make(id, &child, 1);
    for (auto _ : state) {
        // Receipt and the update after it are timed together, so the figure is the joining
        // device's whole cost for one message.
        c->OnReceivedData(0, message.data(), static_cast<int>(message.size()));
        c->UpdateMPMState();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StoppageJoiningApply)->Arg(12)->Arg(13)->Arg(14)->Arg(15)->Arg(16)->ArgNames({"state"})->Unit(benchmark::kMicrosecond);

} // namespace
