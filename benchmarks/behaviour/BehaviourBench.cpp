// The command and state layers' share of a tick: UpdateState and UpdateCommand of all 22 players
// standing in Wait, in a kind-0 match in open play.
#include "tools/matchsim/MatchSim.h"

#include "match/Player.h"
#include "match/TeamManager.h"

#include <benchmark/benchmark.h>

static void BM_WaitLayersTick(benchmark::State& state) {
    MatchSim::Options o;
    o.kind = 0;
    o.inPlay = true;
    o.teamAI = false;
    MatchSim::CRun run(o);
    CTeamManager* teams = run.AI().GetTeamManager();
    for (int t = 0; t < 2; ++t)
        for (CPlayer& p : teams->GetTeam(t).m_players) {
            p.SetAvailable(1);
            p.SetCommand(PC_WAIT, nullptr);
            p.SetState(PS_WAIT, nullptr);
        }
    for (auto _ : state) {
        for (int t = 0; t < 2; ++t)
            for (CPlayer& p : teams->GetTeam(t).m_players) {
                p.UpdateState();
                p.UpdateCommand();
            }
        benchmark::DoNotOptimize(teams->GetTeam(1).m_players[10].GetBehavior());
    }
}
BENCHMARK(BM_WaitLayersTick);
