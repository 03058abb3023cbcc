// The database and the save file: loading the database from the pack, a settings save of a full-size
// (16.9 MB) save file with every fsync, a whole save (settings and databases) and a full load. The save
// file lives in the temporary folder, so the figures are those of that folder's disk.
#include "benchmarks/support/DataBaseEnvironment.h"
#include "data/SaveFileLayout.h"
#include "data/Tournament.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

CDataBaseBenchEnvironment& Env() {
    static CDataBaseBenchEnvironment s_env(ELEVEN_ASSETS_DIR, "data");
    return s_env;
}

// A save file grown to its full size: the last competition region holds a state.
void MakeFullSizeSave(CTournament& t) {
    std::filesystem::remove(Env().folder / "zqbsav");
    t.SaveStartUpCheck();
    const SaveLayout::RulerRegion& last = SaveLayout::kRulerRegions[19];
    t.WriteBlock(
        last.offset, last.room,
        [](CStream& s) {
            for (int i = 0; i < 2000; ++i)
                s.WriteByte(i);
        },
        "the benchmark's block");
}

void BM_LoadDataBaseFromPack(benchmark::State& state) {
    if (!Env().ok) {
        state.SkipWithError("no res_db.pak in the build's assets");
        return;
    }
    CTournament t;
    for (auto _ : state) {
        t.LoadDBFromPak(false);
        benchmark::DoNotOptimize(t.GetDataBase().players.data());
    }
    state.counters["footballers"] = t.GetDataBase().PlayerCount();
}
BENCHMARK(BM_LoadDataBaseFromPack)->Unit(benchmark::kMillisecond);

void BM_SettingsSaveOfAFullSizeFile(benchmark::State& state) {
    CTournament t;
    MakeFullSizeSave(t);
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(Env().folder / "zqbsav")) / 1e6;
    int n = 0;
    for (auto _ : state) {
        t.SetLanguage(++n % 7);
        if (!t.SaveSetting())
            state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_SettingsSaveOfAFullSizeFile)->Unit(benchmark::kMillisecond);

void BM_WholeSave(benchmark::State& state) {
    CTournament t;
    MakeFullSizeSave(t);
    for (auto _ : state) {
        if (!t.Save())
            state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_WholeSave)->Unit(benchmark::kMillisecond);

void BM_LoadSaveFile(benchmark::State& state) {
    CTournament t;
    MakeFullSizeSave(t);
    for (auto _ : state) {
        if (!t.Load())
            state.SkipWithError("the load failed");
    }
    state.counters["footballers"] = t.GetDataBase().PlayerCount();
}
BENCHMARK(BM_LoadSaveFile)->Unit(benchmark::kMillisecond);

} // namespace
