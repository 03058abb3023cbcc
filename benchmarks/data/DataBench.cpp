// The database and the save file: loading the database from the pack, a settings save of a full-size
// (16.9 MB) save file with every fsync, a whole save (settings and databases), a full load, the block
// checks a load and a save add, and a transfer with its save-room check. The save file lives in the temporary folder, so the figures are
// those of that folder's disk.
#include "benchmarks/support/DataBaseEnvironment.h"
#include "data/SaveChecksums.h"
#include "data/SaveFileLayout.h"
#include "data/SquadOperations.h"
#include "data/Tournament.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>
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

// A start whose save has a damaged head (its version's bit and a byte of its new-teams flag: no
// checksum proves a mended head): the checksums vouch for the blocks, the head is rebuilt, a copy of
// the damaged file kept (the oldest copies removed) and the rebuilt head written. Then a whole save of
// the mended file.
void BM_StartWithTheHeadRebuilt(benchmark::State& state) {
    CTournament made;
    MakeFullSizeSave(made);
    const std::string path = Env().folder / "zqbsav";
    for (auto _ : state) {
        state.PauseTiming();
        {
            FILE* f = fopen(path.c_str(), "r+b");
            const uint8_t damaged[4] = {0x02, 0x00, 0x01, 0x03};
            // A bit of the new-teams flag flipped, whatever the last start left there.
            uint8_t newTeams = 0;
            const bool damagedHead = f && fwrite(damaged, 1, 4, f) == 4 && fseek(f, 8, SEEK_SET) == 0 &&
                                     fread(&newTeams, 1, 1, f) == 1 && fseek(f, 8, SEEK_SET) == 0;
            newTeams ^= 0x10;
            const bool written = damagedHead && fwrite(&newTeams, 1, 1, f) == 1;
            if ((f && fclose(f) != 0) || !written)
                state.SkipWithError("the save could not be damaged");
        }
        state.ResumeTiming();
        CTournament t;
        if (t.SaveStartUpCheck() != CTournament::kSaveLoaded || t.DroppedAtLoad().size() != 1 || !t.Save())
            state.SkipWithError("the head was not rebuilt");
    }
}
BENCHMARK(BM_StartWithTheHeadRebuilt)->Unit(benchmark::kMillisecond);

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

// The block checks of a load: every block of a full-size save hashed, with Arg competitions in
// progress (their database copy and ruler state are checked; the others' hashes are 0 without
// reading). 0 is a save with none, 2 a usual one, 20 every competition type at once.
void BM_BlockChecksOnLoad(benchmark::State& state) {
    std::vector<uint8_t> file(static_cast<size_t>(SaveLayout::kDeclaredSize));
    std::mt19937 random(74);
    for (uint8_t& b : file)
        b = static_cast<uint8_t>(random());
    uint8_t saved[kCompetitionTypeCount] = {};
    for (int t = 0; t < state.range(0) && t < kCompetitionTypeCount; ++t)
        saved[t] = 1;
    int64_t bytes = 0;
    for (int block = 0; block < SaveChecksums::kBlockCount; ++block) {
        const int type = block >= SaveChecksums::kRulerBlock0 ? block - SaveChecksums::kRulerBlock0
                                                               : block - SaveChecksums::kCopyBlock0;
        if (block < SaveChecksums::kCopyBlock0 || saved[type])
            bytes += SaveChecksums::BlockRange(block).size;
    }
    for (auto _ : state) {
        SaveChecksums::Sums sums = SaveChecksums::AllHashes(file.data(), file.size(), saved);
        benchmark::DoNotOptimize(sums.hashes.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["block_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_BlockChecksOnLoad)->Arg(0)->Arg(2)->Arg(kCompetitionTypeCount)->Unit(benchmark::kMillisecond);

// The block checks of a save: the blocks a whole save writes (profile, suspended match, challenge and
// main database) and one competition's copy and ruler state, hashed for the sidecar.
void BM_BlockChecksOnSave(benchmark::State& state) {
    std::vector<uint8_t> file(static_cast<size_t>(SaveLayout::kDeclaredSize), 0x5A);
    const int blocks[] = {SaveChecksums::kProfile, SaveChecksums::kSuspendedMatch, SaveChecksums::kChallenges,
                          SaveChecksums::kMainDataBase, SaveChecksums::CopyBlock(3), SaveChecksums::RulerBlock(3)};
    int64_t bytes = 0;
    for (int block : blocks)
        bytes += SaveChecksums::BlockRange(block).size;
    for (auto _ : state)
        for (int block : blocks)
            benchmark::DoNotOptimize(SaveChecksums::BlockHash(file.data(), file.size(), block));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["block_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_BlockChecksOnSave)->Unit(benchmark::kMillisecond);

} // namespace

// The save-room check a transfer into a running competition makes: the competition's state encoded
// into its room (the English second division, the tightest league room), then one more record added.
// Arg 0: the transfer there and back without the check; 1: with it, as the game's transfers run.
void BM_TransferWithSaveRoomCheck(benchmark::State& state) {
    if (!Env().ok) {
        state.SkipWithError("no res_db.pak in the build's assets");
        return;
    }
    CTournament t;
    std::filesystem::remove(Env().folder / "zqbsav");
    t.SaveStartUpCheck();
    t.EnterTournament(6);
    if (!t.NewTournament()) {
        state.SkipWithError("no league ruler");
        return;
    }
    t.InitTournament(103);
    CSquadOperations ops = CSquadOperations::ForTournament(t);
    if (state.range(0) == 0)
        ops.SetSaveRoom(nullptr);
    const int into = 104, from = 105; // both in the division: both transfers are checked
    for (auto _ : state) {
        uint16_t id = t.GetDataBase().rosters[from][12];
        if (ops.TransferPlayerByID(from, into, id) != 1 || ops.TransferPlayerByID(into, from, id) != 1) {
            state.SkipWithError(("the transfer was refused: " + ops.GetRefusal()).c_str());
            break;
        }
    }
    state.SetItemsProcessed(2 * state.iterations());
    t.ExitTournament();
}
BENCHMARK(BM_TransferWithSaveRoomCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
