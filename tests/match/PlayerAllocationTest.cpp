// The match tick with the footballers on the pitch allocates nothing: 1000 ticks of a normal match in
// open play, counted from after the match set-up.
#include "match/Player.h"
#include "match/TeamManager.h"
#include "tests/support/AllocationCounter.h"
#include "tools/matchsim/MatchSim.h"

#include <gtest/gtest.h>

#include <memory>

TEST(PlayerAllocations, TheCounterSeesAnAllocation) {
    AllocationCounter::Arm();
    auto p = std::make_unique<int>(3);
    EXPECT_EQ(AllocationCounter::Disarm(), 1u);
}

TEST(PlayerAllocations, ThousandTicksInPlayAllocateNothing) {
    MatchSim::Options options;
    options.kind = 0;
    options.inPlay = true;
    MatchSim::CRun run(options);
    CTeamManager* teams = run.AI().GetTeamManager();
    uint8_t ability[CPlayer::kStatCount];
    for (uint8_t& a : ability)
        a = 70;
    PlayerMatchStat stats[2][CTeam::kPlayers];
    // Everyone on the pitch and moving, so the layering, clip clock, movement and fatigue all run.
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
    AllocationCounter::Arm();
    for (int i = 0; i < 1000; ++i)
        run.Tick();
    const size_t allocations = AllocationCounter::Disarm();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(teams->GetTeam(0).m_players[3].GetCommandId(), PC_WAIT);
    EXPECT_NE(teams->GetTeam(0).m_players[3].GetPosition().x, 0);
}
