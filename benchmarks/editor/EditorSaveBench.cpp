// The team editor's saves as the player waits for them: a formation and strategy edit stored and the
// whole save written through its journal and synced (the formation and tactics pages' confirm), and the
// database reset (its five resets, then the save), in a fresh data folder.
#include "benchmarks/support/BenchGame.h"
#include "data/SquadOperations.h"
#include "data/Tournament.h"

#include <benchmark/benchmark.h>

namespace {

CTournament* Tournament() {
    static CBenchGame* s_game = new CBenchGame(ELEVEN_ASSETS_DIR, "editor"); // kept to the program's end
    return s_game->game ? CTournament::GetTournament() : nullptr;
}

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
