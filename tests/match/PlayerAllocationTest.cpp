// The match tick with the footballers on the pitch allocates nothing: 1000 ticks of a normal match in
// open play, counted from after the match set-up.
#include "match/Player.h"
#include "match/TeamManager.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MovingPlayersMatch.h"

#include <gtest/gtest.h>

#include <memory>

TEST(PlayerAllocations, TheCounterSeesAnAllocation) {
    AllocationCounter::Arm();
    auto p = std::make_unique<int>(3);
    EXPECT_EQ(AllocationCounter::Disarm(), 1u);
}

TEST(PlayerAllocations, ThousandTicksInPlayAllocateNothing) {
    CMovingPlayersMatch match(70);
    CTeamManager* teams = match.teams;
    AllocationCounter::Arm();
    for (int i = 0; i < 1000; ++i)
        match.run.Tick();
    const size_t allocations = AllocationCounter::Disarm();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(teams->GetTeam(0).m_players[3].GetCommandId(), PC_WAIT);
    EXPECT_NE(teams->GetTeam(0).m_players[3].GetPosition().x, 0);
}
