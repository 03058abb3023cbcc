// The footballers' share of a tick: all 22 players' AdvanceFrame, UpdatePlayerAI, UpdateFatigue and
// UpdatePosition once, on the pitch with stand-in states, in a kind-0 match in open play.
#include "tools/matchsim/MatchSim.h"

#include "match/Player.h"
#include "match/TeamManager.h"

#include <benchmark/benchmark.h>

static void BM_PlayersTick(benchmark::State& state) {
    MatchSim::Options o;
    o.kind = 0;
    o.inPlay = true;
    MatchSim::CRun run(o);
    CTeamManager* teams = run.AI().GetTeamManager();
    uint8_t ability[CPlayer::kStatCount];
    for (uint8_t& a : ability)
        a = 75;
    PlayerMatchStat stats[2][CTeam::kPlayers];
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < CTeam::kPlayers; ++s) {
            CPlayer& p = teams->GetTeam(t).m_players[s];
            p.BindRecords(nullptr, ability, &stats[t][s]);
            p.SetAvailable(1);
            p.SetState(s % 2 ? PS_RUN_ON : PS_WAIT, nullptr);
            p.SetSpeed(300 + 60 * s);
            p.SetVelocity(M3DXVector3(1, 0, s - 5));
            p.SetBehavior(s % 3 ? 2 : 100, 1);
        }
    for (auto _ : state) {
        for (int t = 0; t < 2; ++t)
            for (CPlayer& p : teams->GetTeam(t).m_players)
                p.AdvanceFrame();
        for (int t = 0; t < 2; ++t)
            for (CPlayer& p : teams->GetTeam(t).m_players) {
                p.UpdatePlayerAI();
                p.UpdateFatigue();
                p.UpdatePosition();
            }
        benchmark::DoNotOptimize(teams->GetTeam(1).m_players[10].GetPosition());
    }
}
BENCHMARK(BM_PlayersTick);
