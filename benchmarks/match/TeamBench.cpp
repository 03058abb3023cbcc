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
    CResFile pack;
    CResourceManager manager;
    CPackTeamSource source;
    bool ok = false;
};

// The database files' records, with every team listing 30 footballers (the database's squads are
// shorter): place k of team t is footballer (30 t + k) of the file.
class CThirtyManSource final : public ITeamDataSource {
public:
    explicit CThirtyManSource(CPackTeamSource& pack) : m_pack(pack) {}
    bool InHistoryChallenge() const override { return false; }
    bool ReadsRosterBlocks() const override { return false; }
    void LoadTeamInfo(int team, _TeamDataBase* out) override {
        m_pack.LoadTeamInfo(team, out);
        out->playerCount = kRosterSlots;
    }
    void LoadPlayerDataBase(int player, _PlayerDataBase* out, int team) override {
        m_pack.LoadPlayerDataBase(player, out, team);
    }
    int GetTeamMemberIndex(int team, int place) override { return team * kRosterSlots + place; }
    int GetTeamMemberNumber(int, int place) override { return place + 1; }

private:
    CPackTeamSource& m_pack;
};

} // namespace

static void BM_LoadTeamsAndLineUp(benchmark::State& state) {
    InstalledDataBase db;
    if (!db.ok) {
        state.SkipWithError("no database pack in the build's assets");
        return;
    }
    const int ids[2] = {3, 4};
    CThirtyManSource thirty(db.source);
    const CFormationTable table = TeamFixtures::AllFormations();
    CTeamManager tm;
    tm.SetupStatusAndInfo();
    for (int t = 0; t < 2; ++t) {
        tm.GetTeam(t).SetDataSource(&thirty);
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
    int present = 0;
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < CTeam::kSquad; ++k)
            present += tm.GetTeam(t).IsMemberPresent(k);
    state.counters["members"] = present;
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
