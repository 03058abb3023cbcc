// The save of a file holding every block a player can fill: a language, a cup (type 2) and both careers
// (types 18 and 19), each competition with its state and its database copy, after a start that rebuilt
// the file's damaged head. The file lives in the temporary folder, so the figures are that disk's.
#include "benchmarks/support/DataBaseEnvironment.h"
#include "career/CareerMenus.h"
#include "career/MasterLeague.h"
#include "career/BecomeLegend.h"
#include "data/Tournament.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

CDataBaseBenchEnvironment& Env() {
    static CDataBaseBenchEnvironment s_env(ELEVEN_ASSETS_DIR, "saves");
    return s_env;
}

// Writes the save with every block, damages its head (its version and its new-teams flag) and starts over it,
// so that the head is rebuilt from the blocks the checksums vouch for. An empty string when all went
// well, else what failed.
std::string MakeEveryBlockSave(CTournament& t) {
    std::filesystem::remove_all(Env().folder.path());
    std::filesystem::create_directories(Env().folder.path());
    {
        CTournament made;
        if (made.SaveStartUpCheck() != CTournament::kSaveCreated)
            return "no new save";
        made.LoadDBFromPak(false);
        made.SetLanguage(4);
        if (!made.SaveSetting())
            return "the language was not saved";
        made.EnterTournament(2);
        if (!made.NewTournament() || !made.SaveTournament())
            return "the cup was not saved";
        made.ExitTournament();
        const struct {
            int type, club;
        } careers[] = {{CMasterLeague::kType, 103}, {CBecomeLegend::kType, 83}};
        for (const auto& c : careers) {
            std::string reason;
            if (!StartCareerForClub(made, c.type, c.club, reason) || !made.SaveTournament())
                return "career " + std::to_string(c.type) + " was not saved: " + reason;
            made.ExitTournament();
        }
    }
    const std::string path = Env().folder / "zqbsav";
    // The version's bit and a bit of the new-teams flag: no checksum proves a mended head, so it is
    // rebuilt.
    FILE* f = fopen(path.c_str(), "r+b");
    const unsigned char damaged[4] = {0x02, 0x00, 0x01, 0x03};
    unsigned char newTeams = 0;
    const bool damagedHead = f && fwrite(damaged, 1, 4, f) == 4 && fseek(f, 8, SEEK_SET) == 0 &&
                             fread(&newTeams, 1, 1, f) == 1 && fseek(f, 8, SEEK_SET) == 0;
    newTeams ^= 0x10;
    const bool written = damagedHead && fwrite(&newTeams, 1, 1, f) == 1;
    if ((f && fclose(f) != 0) || !written)
        return "the head could not be damaged";
    // The damaged profile is the one block given up; everything else is kept.
    if (t.SaveStartUpCheck() != CTournament::kSaveLoaded || t.DroppedAtLoad().size() != 1)
        return "the head was not rebuilt with every other block kept";
    for (int type : {2, CMasterLeague::kType, CBecomeLegend::kType})
        if (!t.HasSaved(type))
            return "competition " + std::to_string(type) + " was lost";
    return "";
}

// MakeEveryBlockSave for a benchmark: false, the benchmark skipped with the reason, when it failed.
bool Prepared(benchmark::State& state, CTournament& t) {
    const std::string failed = MakeEveryBlockSave(t);
    if (!failed.empty())
        state.SkipWithError(failed.c_str());
    return failed.empty();
}

// The whole save (settings and databases) of that file.
void BM_WholeSaveWithEveryBlock(benchmark::State& state) {
    CTournament t;
    if (!Prepared(state, t))
        return;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(Env().folder / "zqbsav")) / 1e6;
    for (auto _ : state)
        if (!t.Save())
            state.SkipWithError("the save failed");
}
BENCHMARK(BM_WholeSaveWithEveryBlock)->Unit(benchmark::kMillisecond);

// A career's own save (its state and database copy) in that file, as the hub's auto-save writes it.
void BM_CareerSaveWithEveryBlock(benchmark::State& state) {
    CTournament t;
    if (!Prepared(state, t))
        return;
    t.EnterTournament(CMasterLeague::kType);
    if (!t.LoadTournament()) {
        state.SkipWithError("the career did not load");
        return;
    }
    for (auto _ : state)
        if (!t.SaveTournament())
            state.SkipWithError("the save failed");
}
BENCHMARK(BM_CareerSaveWithEveryBlock)->Unit(benchmark::kMillisecond);

} // namespace
