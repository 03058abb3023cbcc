// The states before a match: one state's update with nothing received, on the host and on the
// joining device, without a link (the send finds no socket) and over a loopback link (the real
// send), so that the send's share shows as the difference; and each state's bytes per second.
#include "multiplayer/MPM3StatePreMatch.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "multiplayer/PreMatchWire.h"

#include <benchmark/benchmark.h>

namespace {

const char kAddress[] = "127.0.0.252";
constexpr int kHeaderBytes = 16; // the link's datagram header

// Both players present, each leading a side, in state s.
void Prepare(CMultiPlayerManager3& m, bool host, int s) {
    m.m_bParent = host ? 1 : 0;
    m.m_iAID = host ? 0 : 1;
    m.SetPlayerInfo("host", 0);
    m.SetPlayerInfo("guest", 1);
    m.m_PlayerInfo[0].m_iTeam = 0;
    m.m_PlayerInfo[1].m_iTeam = 1;
    m.EnterMPState(static_cast<MPMANAGER3_STATE>(s));
}

// The bytes one update sends in state s (with the header), from the messages' sizes.
int BytesPerUpdate(int s, bool host) {
    using namespace PreMatchWire;
    switch (s) {
    case 2:
        return kHeaderBytes + (host ? kSideHostSize : kSideGuestSize);
    case 3:
        return kHeaderBytes + (host ? kClubHostSize : kClubGuestSize);
    case 4:
        return kHeaderBytes + kStadiumSize;
    case 6:
        return kHeaderBytes + (host ? kKitHostSize : kKitGuestSize);
    case 7:
        return kHeaderBytes + (host ? kSheetsHostSize : kSheetsGuestSize);
    default:
        return kHeaderBytes + kLoadingSize;
    }
}

// Arguments: the state, 1 on the host.
void BM_PreMatchUpdateWithoutLink(benchmark::State& state) {
    const int s = static_cast<int>(state.range(0));
    const bool host = state.range(1) != 0;
    CMultiPlayerManager3 manager;
    Prepare(manager, host, s);
    CMPM3State* object = manager.GetCurrentState();
    if (!object || object->GetState() != s) {
        state.SkipWithError("state not entered");
        return;
    }
    for (auto _ : state) {
        object->UpdateMPMState();
        benchmark::ClobberMemory();
    }
    // Menus run at the set-up's frame rate (40 here); the joining device's kit state answers
    // only what it receives, so it sends nothing of its own.
    const int perUpdate = s == 6 && !host ? 0 : BytesPerUpdate(s, host);
    state.counters["bytes_per_s"] = perUpdate * CMPM3State_SelectTeam::GetMP_FPS();
    manager.Release();
}
BENCHMARK(BM_PreMatchUpdateWithoutLink)
    ->ArgsProduct({{2, 3, 4, 6, 7, 8}, {0, 1}})
    ->ArgNames({"state", "host"})
    ->Unit(benchmark::kMicrosecond);

// The host's update over a loopback link to a joined device (which is stepped only between
// timings, so its socket's queue never fills).
void BM_PreMatchHostUpdateOverLink(benchmark::State& state) {
    const int s = static_cast<int>(state.range(0));
    CMultiPlayerManager3 host, guest;
    for (CMultiPlayerManager3* m : {&host, &guest}) {
        m->SetBindAddress(kAddress);
        m->SetLocalAddress(kAddress);
        m->InitMPData();
    }
    if (host.StartHost() != 0 || guest.StartConnect(kAddress, host.m_iListenPort) != 0) {
        state.SkipWithError("cannot host or join on loopback");
        return;
    }
    for (int frame = 0; frame < 10000 && !(guest.m_eState == MPM3_SELECT_SIDE && host.GetValidPlayerCount() == 2);
         ++frame) {
        host.NewFrame();
        host.UpdateMPManager(1);
        guest.NewFrame();
        guest.UpdateMPManager(1);
    }
    if (host.GetValidPlayerCount() != 2) {
        state.SkipWithError("the join did not finish");
        return;
    }
    host.m_PlayerInfo[0].m_iTeam = 0;
    host.m_PlayerInfo[1].m_iTeam = 1;
    host.EnterMPState(static_cast<MPMANAGER3_STATE>(s));
    CMPM3State* object = host.GetCurrentState();
    int sent = 0;
    for (auto _ : state) {
        object->UpdateMPMState();
        if (++sent % 64 == 0) {
            state.PauseTiming();
            guest.NewFrame();
            guest.UpdateMPManager(1);
            state.ResumeTiming();
        }
    }
    host.Release();
    guest.Release();
}
BENCHMARK(BM_PreMatchHostUpdateOverLink)->Arg(2)->Arg(3)->Arg(7)->ArgNames({"state"})->Unit(benchmark::kMicrosecond);

} // namespace
