// The footballers' share of a tick: all 22 players' AdvanceFrame, UpdatePlayerAI, UpdateFatigue and
// UpdatePosition once, on the pitch with stand-in states, in a kind-0 match in open play.
#include "match/Player.h"
#include "match/TeamManager.h"
#include "tests/support/MovingPlayersMatch.h"

#include <benchmark/benchmark.h>

static void BM_PlayersTick(benchmark::State& state) {
    CMovingPlayersMatch match(75);
    CTeamManager* teams = match.teams;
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
