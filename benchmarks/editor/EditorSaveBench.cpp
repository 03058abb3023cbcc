// The team editor's saves as the player waits for them: a formation and strategy edit stored and the
// whole save written through its journal and synced (the formation and tactics pages' confirm), a line-up
// swap and a rename stored and saved the same way, the database reset (its five resets, then the save),
// in a fresh data folder; the line-up store alone with its check that the order is the team's own; and
// the database update's install (the pack written beside the copy and synced, checked, renamed over it,
// the folder synced, the pack reopened and the database reloaded), which may hold one frame.
#include "benchmarks/support/BenchGame.h"
#include "app/Game.h"
#include "data/DataBase.h"
#include "data/SquadOperations.h"
#include "data/Tournament.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace {

CBenchGame& Game() {
    static CBenchGame* s_game = new CBenchGame(ELEVEN_ASSETS_DIR, "editor"); // kept to the program's end
    return *s_game;
}

CTournament* Tournament() { return Game().game ? CTournament::GetTournament() : nullptr; }

void BM_EditorStrategySave(benchmark::State& state) {
    CTournament* t = Tournament();
    if (!t) {
        state.SkipWithError("no game");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        CSquadOperations ops = CSquadOperations::ForTournament(*t);
        ops.EditTeamFormation(3, n % 24);
        ops.EditTeamStrategy(3, n % 3, n % 2, n % 4, n % 3, n % 2);
        if (!t->Save())
            state.SkipWithError("the edit was not saved");
        ++n;
    }
}
BENCHMARK(BM_EditorStrategySave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The roster of team 3 as the line-up editor reads it, with rows 3 and 15 exchanged.
struct SwappedRoster {
    int ids[30] = {}, numbers[30] = {}, n = 0;
};

SwappedRoster ReadSwapped(const CTournament& t, int team) {
    SwappedRoster r;
    r.n = CDataBase::GetTeamPlayerCount(team);
    r.n = r.n < 0 ? 0 : r.n > 30 ? 30 : r.n;
    for (int i = 0; i < r.n; ++i) {
        r.ids[i] = t.GetTeamMemberIndex(team, i);
        r.numbers[i] = t.GetTeamMemberNumber(team, i);
    }
    if (r.n > 15) {
        std::swap(r.ids[3], r.ids[15]);
        std::swap(r.numbers[3], r.numbers[15]);
    }
    return r;
}

// The line-up editor's "Yes": the exchanged order stored (checked a reordering of the team's own) and
// the save written.
void BM_EditorLineUpSave(benchmark::State& state) {
    CTournament* t = Tournament();
    if (!t || CDataBase::GetTeamPlayerCount(3) <= 15) {
        state.SkipWithError("no game or no squad of 16");
        return;
    }
    for (auto _ : state) {
        const SwappedRoster r = ReadSwapped(*t, 3);
        if (!CSquadOperations::ForTournament(*t).EditTeamLineup(3, r.ids, r.numbers, r.n) || !t->Save())
            state.SkipWithError("the line-up was not stored and saved");
    }
}
BENCHMARK(BM_EditorLineUpSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rename screen's OK: a footballer's and a team's new name stored and the save written.
void BM_EditorRenameSave(benchmark::State& state) {
    CTournament* t = Tournament();
    if (!t) {
        state.SkipWithError("no game");
        return;
    }
    static const char* const kNames[2] = {"Odin Pelk", "Kestrel Bay"};
    int n = 0;
    for (auto _ : state) {
        CSquadOperations ops = CSquadOperations::ForTournament(*t);
        ops.RenamePlayer(3, 2, kNames[n % 2]);
        ops.RenameTeam(3, kNames[(n + 1) % 2]);
        if (!t->Save())
            state.SkipWithError("the rename was not saved");
        ++n;
    }
}
BENCHMARK(BM_EditorRenameSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The line-up store alone (no save): the permutation check and the roster written.
void BM_EditTeamLineup(benchmark::State& state) {
    CTournament* t = Tournament();
    if (!t || CDataBase::GetTeamPlayerCount(3) <= 15) {
        state.SkipWithError("no game or no squad of 16");
        return;
    }
    const SwappedRoster r = ReadSwapped(*t, 3);
    SwappedRoster back = r;
    std::swap(back.ids[3], back.ids[15]);
    std::swap(back.numbers[3], back.numbers[15]);
    int n = 0;
    for (auto _ : state) {
        const SwappedRoster& use = n % 2 ? back : r;
        benchmark::DoNotOptimize(CSquadOperations::ForTournament(*t).EditTeamLineup(3, use.ids, use.numbers, use.n));
        ++n;
    }
}
BENCHMARK(BM_EditTeamLineup)->Unit(benchmark::kMicrosecond);

void BM_DatabaseInstall(benchmark::State& state) {
    if (!Tournament()) {
        state.SkipWithError("no game");
        return;
    }
    std::ifstream in(std::string(ELEVEN_ASSETS_DIR) + "/res_db.pak", std::ios::binary);
    const std::string pack((std::istreambuf_iterator<char>(in)), {});
    if (pack.empty()) {
        state.SkipWithError("no database pack in the assets");
        return;
    }
    for (auto _ : state) {
        if (!Game().game->InstallDataBasePack(pack.data(), static_cast<int>(pack.size())))
            state.SkipWithError("the pack was not installed");
    }
    state.counters["pack_bytes"] = static_cast<double>(pack.size());
}
BENCHMARK(BM_DatabaseInstall)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditorResetSave(benchmark::State& state) {
    CTournament* t = Tournament();
    if (!t) {
        state.SkipWithError("no game");
        return;
    }
    for (auto _ : state) {
        CSquadOperations::ResetAllEdits(*t);
        if (!t->Save())
            state.SkipWithError("the reset was not saved");
    }
}
BENCHMARK(BM_EditorResetSave)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
