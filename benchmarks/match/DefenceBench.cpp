// Winning the ball back in a match in open play on the build's AI data: both teams' defence and get-ball
// assignments with the mark, press and go-for-ball pools; the shoving after the players moved, on a
// crowded scene; and the judgement of one foul (off the tick path).
#include "tools/matchsim/MatchSim.h"

#include "match/AIManager.h"
#include "match/DefencePools.h"
#include "match/Player.h"
#include "match/PlayerShove.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/PlayerIds.h"

#include "benchmarks/support/BuildResPak.h"
#include "benchmarks/support/InPlayRun.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

bool Ready() { return OpenBuildResPak(ELEVEN_ASSETS_DIR); }

} // namespace

// One tick's worth of both teams' defending: the defence assignment, the get-ball assignment and the
// updates of the mark, press and go-for-ball pools, an opponent on the ball.
static void BM_DefenceAndGetBallBothTeams(benchmark::State& state) {
    const std::unique_ptr<MatchSim::CRun> started = StartWithAnOwner(state, Ready());
    if (!started)
        return;
    MatchSim::CRun& run = *started;
    CTeamManager* tm = run.AI().GetTeamManager();
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            CTeam& t = tm->GetTeam(i);
            if (t.m_duelState == -1)
                t.AssignDefencPlayerEX();
            t.AssignGetBallPlayerEX();
            t.GetMarkPool()->Update();
            t.GetPressPool()->Update();
            t.GetGoForBallPool()->Update();
        }
    }
}
BENCHMARK(BM_DefenceAndGetBallBothTeams);

// ShoveAll on a crowd: the 20 outfielders put back each iteration in pairs closer than their space
// around the ball (the table's clear included).
static void BM_ShoveAll(benchmark::State& state) {
    const std::unique_ptr<MatchSim::CRun> started = StartWithAnOwner(state, Ready());
    if (!started)
        return;
    MatchSim::CRun& run = *started;
    CTeamManager* tm = run.AI().GetTeamManager();
    CPlayerShove* shove = run.AI().GetShove();
    const M3DXVector3 ball = tm->Status().ballOwner->m_vPos;
    std::array<M3DXVector3, 22> at{};
    for (int i = 0; i < 22; ++i) {
        const int s = i % 11;
        at[i] = s == 0 ? tm->GetTeam(i / 11).m_players[0].m_vPos
                       : M3DXVector3(ball.x + (s - 5) * 2500 + (i / 11) * 900, 0, ball.z + (s % 3) * 1200);
    }
    for (auto _ : state) {
        for (int i = 0; i < 22; ++i)
            tm->GetTeam(i / 11).m_players[i % 11].m_vPos = at[i];
        shove->ShoveAll();
    }
}
BENCHMARK(BM_ShoveAll);

// One foul judged: a plain foul in midfield, the free kick awarded; play is put back each iteration.
static void BM_DoFoul(benchmark::State& state) {
    const std::unique_ptr<MatchSim::CRun> started = StartWithAnOwner(state, Ready());
    if (!started)
        return;
    MatchSim::CRun& run = *started;
    CTeamManager* tm = run.AI().GetTeamManager();
    CPlayer& fouler = tm->GetTeam(0).m_players[6];
    CPlayer& victim = tm->GetTeam(1).m_players[9];
    fouler.m_vPos = M3DXVector3(-20000, 0, 0);
    victim.m_vPos = M3DXVector3(-19200, 0, 0);
    for (auto _ : state) {
        tm->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
        victim.m_nState = PS_FOUL;
        fouler.m_nState = PS_RUN_TO;
        fouler.DoFoul(1, &victim);
    }
    state.counters["fouls"] = tm->GetTeam(0).m_foulCount;
}
BENCHMARK(BM_DoFoul);
