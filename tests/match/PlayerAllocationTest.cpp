// The match tick with the footballers on the pitch allocates nothing: 1000 ticks of a normal match in
// open play, counted from after the match set-up.
#include "tests/support/BuildPaths.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MovingPlayersMatch.h"
#include "tools/matchsim/MatchSim.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"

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
    // His pools keep him standing at his place or running to the next one.
    const int command = teams->GetTeam(0).m_players[3].GetCommandId();
    EXPECT_TRUE(command == PC_WAIT || command == PC_RUN_TO) << command;
    EXPECT_NE(teams->GetTeam(0).m_players[3].GetPosition().x, 0);
}

// The stoppages' placements allocate nothing either: a throw-in, a goal kick and a goal's celebration,
// each from its start (the state change itself, outside the count) through its reaction and staging.
// Shoot-out kicks, each staged, taken and followed by the next, allocate nothing.
TEST(PlayerAllocations, ShootOutKicksAllocateNothing) {
    CMovingPlayersMatch match(70);
    CTeamManager* teams = match.teams;
    teams->Status().period = 5;
    teams->Status().shootoutKicks = 0;
    teams->SetMatchState(MS_PENALTY, &teams->GetTeam(0), -1, -1);
    AllocationCounter::Arm();
    for (int i = 0; i < 600; ++i)
        match.run.Tick();
    EXPECT_EQ(AllocationCounter::Disarm(), 0u);
    EXPECT_GT(teams->Status().shootoutKicks, 0) << "a kick was taken";
}

TEST(PlayerAllocations, StoppagesAllocateNothing) {
    CMovingPlayersMatch match(70);
    CTeamManager* teams = match.teams;
    struct Case {
        int state, team, x, z;
    };
    for (const Case& c : {Case{MS_THROWIN, 0, 20000, -86016}, Case{MS_GOALKICK, 1, 130000, 20000},
                          Case{MS_GOAL, 1, 0, 0}, Case{MS_FOULFREEKICK, 0, 56320, 0}, Case{MS_CORNER, 0, 135168, 86016},
                          Case{MS_PENALTY, 1, -103936, 0}, Case{MS_CARD, 0, 40000, 0}}) {
        teams->SetMatchState(c.state, &teams->GetTeam(c.team), c.x, c.z);
        AllocationCounter::Arm();
        for (int i = 0; i < 300; ++i)
            match.run.Tick();
        EXPECT_EQ(AllocationCounter::Disarm(), 0u) << c.state;
        teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
    }
}

// A whole match with its sound on (commentary and effects chosen, the sound manager's sequences
// stepped) allocates nothing while the ball is in play.
TEST(PlayerAllocations, AWholeMatchWithCommentaryAllocatesNothingInPlay) {
    CResFile res, db;
    const std::string assets = std::string(ELEVEN_AI_BUILT) + "/../../assets/";
    ASSERT_TRUE(res.OpenPath((assets + "res.pak").c_str()));
    ASSERT_TRUE(db.OpenPath((assets + "res_db.pak").c_str()));
    CResourceManager manager;
    manager.AddResFile(&res, 1);
    manager.AddResFile(&db, 2);
    CResourceManager::SetCurrent(&manager);
    MatchSim::Options o;
    o.full = true;
    o.viewer = true;
    o.sound = true;
    o.timeType = 4;
    o.seed = 25;
    MatchSim::CRun run(o);
    size_t allocations = 0;
    int inPlay = 0;
    while (!run.Ended() && !run.WatchdogFired() && run.Ticks() < 20000) {
        const bool play = run.AI().GetTeamManager()->GetMatchState() == MS_PLAY;
        if (play) {
            ++inPlay;
            AllocationCounter::Arm();
        }
        run.Tick();
        (void)run.TakeSoundLines();
        if (play)
            allocations += AllocationCounter::Disarm();
    }
    CResourceManager::SetCurrent(nullptr);
    EXPECT_GT(inPlay, 1000);
    EXPECT_EQ(allocations, 0u);
}
