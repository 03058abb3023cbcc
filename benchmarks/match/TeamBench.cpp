// The teams' share of a match: loading both teams with their squads (records, working bytes,
// abilities) plus the automatic line-up, one loading step of the match state; and the tick's cell
// step, CalGridCoordinates for both teams.
#include "tests/match/TeamFixtures.h"

#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "match/TeamManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// The build's database pack (assets beside bin/), installed while the benchmark runs.
struct InstalledDataBase {
    InstalledDataBase() {
        std::error_code ec;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        const auto pak = self.parent_path().parent_path() / "assets" / "res_db.pak";
        ok = !ec && pack.OpenPath(pak.c_str());
        if (ok) {
            manager.AddResFile(&pack, 2);
            CResourceManager::SetCurrent(&manager);
            ok = source.LoadFromPacks();
        }
    }
    ~InstalledDataBase() { CResourceManager::SetCurrent(nullptr); }
    // The two largest squads.
    void PickTeams(int& a, int& b) {
        a = b = 0;
        int na = -1, nb = -1;
        for (int id = 0; id < kTeamCount; ++id) {
            _TeamDataBase info{};
            source.LoadTeamInfo(id, &info);
            if (info.playerCount > na) {
                b = a, nb = na;
                a = id, na = info.playerCount;
            } else if (info.playerCount > nb) {
                b = id, nb = info.playerCount;
            }
        }
    }
    CResFile pack;
    CResourceManager manager;
    CPackTeamSource source;
    bool ok = false;
};

} // namespace

static void BM_LoadTeamsAndLineUp(benchmark::State& state) {
    InstalledDataBase db;
    if (!db.ok) {
        state.SkipWithError("no database pack in the build's assets");
        return;
    }
    int ids[2];
    db.PickTeams(ids[0], ids[1]);
    const CFormationTable table = TeamFixtures::AllFormations();
    CTeamManager tm;
    tm.SetupStatusAndInfo();
    for (int t = 0; t < 2; ++t) {
        tm.GetTeam(t).SetDataSource(&db.source);
        tm.GetTeam(t).SetFormationTable(&table);
        tm.GetTeam(t).SetAutoLineUp(true);
        tm.GetTeam(t).LoadFormationInfo(12);
    }
    for (auto _ : state) {
        for (int t = 0; t < 2; ++t) {
            tm.GetTeam(t).LoadTeamAndPlayerStatisticInfo(ids[t]);
            tm.GetTeam(t).SetStartingLineUp();
        }
        benchmark::DoNotOptimize(tm.GetTeam(1).GetLineUpEntry(10).wanted);
    }
    state.counters["squad_a"] = tm.GetTeam(0).GetPlayerCount();
    state.counters["squad_b"] = tm.GetTeam(1).GetPlayerCount();
}
BENCHMARK(BM_LoadTeamsAndLineUp)->Unit(benchmark::kMicrosecond);

static void BM_CalGridCoordinatesBothTeams(benchmark::State& state) {
    CTeamManager tm;
    tm.SetupStatusAndInfo();
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < CTeam::kPlayers; ++s)
            tm.GetTeam(t).GetPlayer(s)->m_vPos = M3DXVector3{(s - 5) * 20000 + t * 777, 0, (s % 5 - 2) * 30000};
    for (auto _ : state) {
        tm.GetTeam(0).CalGridCoordinates();
        tm.GetTeam(1).CalGridCoordinates();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CalGridCoordinatesBothTeams);
