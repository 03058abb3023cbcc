// Keeping matches and replays on disk: the snapshot written when the game closes during a friendly
// (record, brief and continue mark in one commit of the save's journal), writing one slot into a full 32-slot
// replay file (10.7 MB), and reading one page of the replay list (four 861-byte heads). Files live in
// the temporary folder, so the figures are those of that folder's disk.
#include "benchmarks/support/DataBaseEnvironment.h"
#include "data/Tournament.h"
#include "match/MatchSnapshot.h"
#include "match/TeamManager.h"
#include "present/ReplaySave.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

CDataBaseBenchEnvironment& Env() {
    static CDataBaseBenchEnvironment s_env(ELEVEN_ASSETS_DIR, "suspend");
    return s_env;
}

void BM_SuspendMatchOnExit(benchmark::State& state) {
    if (!Env().ok) {
        state.SkipWithError("no res_db.pak in the build's assets");
        return;
    }
    CTournament t;
    t.SaveStartUpCheck();
    CTeamManager tm;
    NewMatchInfo info;
    tm.Status().period = 2;
    tm.Status().clock = 63 * 12000;
    const int32_t ball[3] = {1000, 0, -2000};
    std::vector<uint8_t> record(MatchSnapshot::kSize);
    uint8_t brief[MatchSnapshot::kBriefSize];
    for (auto _ : state) {
        MatchSnapshot::Take(info, tm, ball, record.data());
        MatchSnapshot::BriefOf(record.data(), brief);
        if (!t.SuspendMatch(record.data(), MatchSnapshot::kSize, brief, sizeof brief))
            state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_SuspendMatchOnExit)->Unit(benchmark::kMillisecond);

// A replay file with every slot used and written whole.
CReplaySave& FullReplayFile() {
    static CReplaySave* s_store = [] {
        Env();
        auto* store = new CReplaySave("BENCH_REPLAY.REC");
        store->SaveStartUpCheck();
        std::vector<uint8_t> slot(CReplaySave::kSlotBytes, 0x5A);
        for (int n = 0; n < CReplaySave::kSlots; ++n)
            store->SaveReplay(n, slot.data(), static_cast<unsigned>(slot.size()));
        return store;
    }();
    return *s_store;
}

void BM_WriteReplaySlotInAFullFile(benchmark::State& state) {
    CReplaySave& store = FullReplayFile();
    std::vector<uint8_t> slot(CReplaySave::kSlotBytes, 0x33);
    int n = 0;
    for (auto _ : state)
        if (store.SaveReplay(n++ % CReplaySave::kSlots, slot.data(), static_cast<unsigned>(slot.size())) < 0)
            state.SkipWithError("the write failed");
}
BENCHMARK(BM_WriteReplaySlotInAFullFile)->Unit(benchmark::kMillisecond);

void BM_ReadReplayListPage(benchmark::State& state) {
    CReplaySave& store = FullReplayFile();
    std::vector<uint8_t> heads(4 * CReplaySave::kListBytes);
    int page = 0;
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i)
            benchmark::DoNotOptimize(store.GetReplay((page * 4 + i) % CReplaySave::kSlots,
                                                     heads.data() + i * CReplaySave::kListBytes,
                                                     CReplaySave::kListBytes));
        page = (page + 1) % 8;
    }
}
BENCHMARK(BM_ReadReplayListPage)->Unit(benchmark::kMicrosecond);

} // namespace
