// The flow of a match: the clock and its period ends, what follows a period end, the set-piece steps
// and their reactions, the shoot-out, takers and walls, the officials' pools, the kick-off places and
// whole matches played by matchsim --full against golden final lines.
#include "MatchStandIns.h"
#include "tests/support/ToolRun.h"

#include "match/Ball.h"
#include "match/MatchClock.h"
#include "tuning/VarIds.h"
#include "tuning/VarsManager.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

TEST(MatchClock, TickArithmeticStoppageRoundingAndForcedEnd) {
    struct Case {
        const char* name;
        int32_t clock, stoppage;
        int period, factor, tickMs;
        bool force;
        int32_t wantClock, wantStoppage;
        bool timeUp;
    } cases[] = {
        {"factor 120, 33 ms: 120 a tick", 1000, 0, 1, 120, 33, false, 1120, 0, false},
        {"factor 30, 1 ms: nothing", 1000, 0, 1, 30, 1, false, 1000, 0, false},
        {"before the end the stoppage waits", 500000, 17999, 1, 120, 33, false, 500120, 17999, false},
        {"17999 rounds down to a minute", 539990, 17999, 1, 120, 33, false, 540110, 12000, false},
        {"18000 rounds up to two", 539990, 18000, 1, 120, 33, false, 540110, 24000, false},
        {"held at end + stoppage", 551990, 12000, 1, 120, 33, false, 552000, 12000, true},
        {"second half ends at 90:00", 1079990, 0, 2, 120, 33, false, 1080000, 0, true},
        {"forced end on the first tick", 1000, 0, 3, 120, 33, true, 1260000, 0, true},
        {"a period outside 1-4 ends at once", 1000, 0, 5, 120, 33, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        const MatchClock::Step s = MatchClock::Advance(c.clock, c.stoppage, c.period, c.factor, c.tickMs, c.force);
        EXPECT_EQ(s.clock, c.wantClock) << c.name;
        EXPECT_EQ(s.stoppage, c.wantStoppage) << c.name;
        EXPECT_EQ(s.timeUp, c.timeUp) << c.name;
    }
    EXPECT_TRUE(MatchClock::CheckExtraTime(1, 503999));
    EXPECT_FALSE(MatchClock::CheckExtraTime(1, 504000));
    EXPECT_TRUE(MatchClock::CheckExtraTime(2, 1043999));
    EXPECT_FALSE(MatchClock::CheckExtraTime(3, 0));
}

TEST(MatchClock, EveryPeriodEndByMatchTypeTournamentAndStraightToPenalties) {
    using A = MatchClock::After;
    // Each row: period, match type, tournament, straight to penalties, drawn -> can end, what follows.
    struct Case {
        int period, type;
        bool tournament, straight, drawn, canEnd;
        A after;
    } cases[] = {
        {1, 0, false, false, false, false, A::Break},   {1, 1, true, true, true, false, A::Break},
        {2, 0, false, false, true, true, A::End},       {2, 0, false, true, false, true, A::End},
        {2, 0, false, true, true, false, A::ShootOut},  {2, 0, true, true, true, true, A::End},
        {2, 1, false, false, true, false, A::Break},    {2, 1, false, false, false, true, A::End},
        {2, 1, true, false, true, false, A::Break},     {2, 1, false, true, true, false, A::Break},
        {2, 2, true, false, false, true, A::End},       {2, 3, false, false, true, false, A::Break},
        {3, 1, false, false, false, false, A::Break},   {3, 2, false, false, false, true, A::End},
        {3, 3, true, false, false, true, A::End},       {3, 2, false, false, true, false, A::Break},
        {3, 0, false, false, false, false, A::Break},   {4, 1, false, false, false, true, A::End},
        {4, 1, false, false, true, true, A::End},       {4, 1, false, true, true, false, A::ShootOut},
        {4, 1, true, false, true, false, A::ShootOut},  {4, 2, true, true, false, true, A::End},
        {5, 1, false, false, true, true, A::End},       {5, 0, true, true, false, true, A::End},
        {0, 0, false, false, false, false, A::Break},
    };
    for (const Case& c : cases) {
        const MatchClock::EndFacts f{c.period, c.type, c.straight, c.tournament, c.drawn};
        const std::string name = "period " + std::to_string(c.period) + " type " + std::to_string(c.type) +
                                 (c.tournament ? " tournament" : "") + (c.straight ? " straight" : "") +
                                 (c.drawn ? " drawn" : "");
        EXPECT_EQ(MatchClock::CanEnd(f), c.canEnd) << name;
        EXPECT_EQ(MatchClock::WhatFollows(f), c.after) << name;
    }
}

namespace {

class MatchFlowTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        NewMatch(AI_NORMAL);
        s = &teams->Status();
    }
    CTeam* Team(int i) { return &teams->GetTeam(i); }
    // Open play in period p at clock c, the ball put down at (x, z) with nobody on it.
    void Play(int period, int32_t c, int x, int z) {
        teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
        s->period = period;
        s->clock = static_cast<uint32_t>(c);
        s->stoppageBase = 0;
        s->ballOwner = nullptr;
        ai.GetBall()->PutDownFootball(x, z);
    }
    std::vector<std::string> CameraCalls() const {
        std::vector<std::string> out;
        for (const std::string& c : log.calls)
            if (c.rfind("camera ", 0) == 0)
                out.push_back(c);
        return out;
    }
    TeamShareStatus* s = nullptr;
};

} // namespace

TEST_F(MatchFlowTest, APeriodWaitsForTheBallToLeaveTheAttackingThirdsButNotForEver) {
    // Time is up with the ball deep in a half: the period runs on with the clock held.
    Play(1, 540000 - 120, 100000, 0);
    teams->UpdateMatchTime();
    EXPECT_EQ(s->matchState, MS_PLAY);
    EXPECT_EQ(s->clock, 540000u);
    for (int i = 0; i < 10; ++i)
        teams->UpdateMatchTime();
    EXPECT_EQ(s->matchState, MS_PLAY);
    EXPECT_EQ(s->clock, 540000u);
    // Near the halfway line it ends at once.
    ai.GetBall()->PutDownFootball(58368, 0);
    teams->UpdateMatchTime();
    EXPECT_EQ(s->matchState, MS_PERIODEND);
    EXPECT_EQ(s->stateTeam, Team(0));

    // A ball that never leaves the attacking third: the period still ends three game minutes later.
    Play(2, 1080000, 120000, 0);
    int ticks = 0;
    while (s->matchState == MS_PLAY && ticks < 1000) {
        teams->UpdateMatchTime();
        ++ticks;
    }
    EXPECT_EQ(s->matchState, MS_PERIODEND);
    EXPECT_EQ(ticks, MatchClock::kHoldLimit / 120);
}

TEST_F(MatchFlowTest, ForcedEndEndsEveryPeriodOnTheFirstTickOfPlay) {
    std::unique_ptr<VarsManager> vars;
    if (!VarsManager::m_pVarMngr)
        vars = std::make_unique<VarsManager>();
    VarsManager::m_Vars[VAR_CAM_FORCE_END].value = 1;
    Play(1, 1000, 0, 0);
    teams->UpdateMatchTime();
    VarsManager::m_Vars[VAR_CAM_FORCE_END].value = 0;
    EXPECT_EQ(s->matchState, MS_PERIODEND);
    EXPECT_EQ(s->clock, 540000u);
}

TEST_F(MatchFlowTest, ContinueMatchEndsBreaksOrStartsTheShootOut) {
    struct Case {
        int period, type;
        bool straight;
        int score0, score1;
        int wantState, wantPeriod;
    } cases[] = {
        {1, 0, false, 0, 0, MS_PERIODOVER, 1}, {2, 0, false, 1, 1, MS_HIGHLIGHTS, 2},
        {2, 0, true, 1, 1, MS_PENALTY, 5},     {2, 1, false, 2, 2, MS_PERIODOVER, 2},
        {3, 1, false, 1, 0, MS_PERIODOVER, 3}, {4, 1, true, 0, 0, MS_PENALTY, 5},
        {4, 1, false, 0, 0, MS_HIGHLIGHTS, 4},
    };
    for (const Case& c : cases) {
        device->GetNewMatchInfo().matchType = c.type;
        s->straightToPenalties = c.straight;
        Team(0)->m_score = c.score0;
        Team(1)->m_score = c.score1;
        s->matchState = MS_PERIODEND;
        s->period = c.period;
        teams->ContinueMatch();
        EXPECT_EQ(s->matchState, c.wantState) << c.period << " " << c.type << " " << c.straight;
        EXPECT_EQ(s->period, c.wantPeriod) << c.period << " " << c.type;
        if (c.wantState == MS_PENALTY) {
            EXPECT_EQ(s->shootoutKicks, 0);
            EXPECT_EQ(s->stateTeam, Team(0));
        }
    }
}

TEST_F(MatchFlowTest, ShootOutEndsWhenOneSideCannotCatchUpAndInSuddenDeathOnlyAfterBothKicked) {
    struct Case {
        int kicks, s0, s1;
        bool ends;
    } cases[] = {
        {5, 3, 0, true},  {5, 2, 0, false}, {4, 3, 0, false}, {4, 4, 0, true},  {8, 4, 2, true},
        {9, 4, 4, false}, {9, 5, 4, true},  {10, 5, 4, false}, {11, 5, 4, true}, {11, 5, 5, false},
    };
    for (const Case& c : cases) {
        s->period = 5;
        s->matchState = MS_PLAY;
        s->shootoutKicks = c.kicks;
        s->stepTimer = 60;
        Team(0)->m_score = c.s0;
        Team(1)->m_score = c.s1;
        teams->UpdatePlacement();
        EXPECT_EQ(s->matchState, c.ends ? MS_PERIODEND : MS_PENALTY) << c.kicks << " " << c.s0 << "-" << c.s1;
        EXPECT_EQ(s->shootoutKicks, c.ends ? c.kicks : c.kicks + 1) << c.kicks;
        if (!c.ends) {
            EXPECT_EQ(s->stateTeam, Team(c.kicks % 2 ? 0 : 1)) << c.kicks;
        }
    }
    // Twelve sudden-death kicks write only the ten result entries.
    const TeamShareStatus before = *s;
    s->period = 5;
    for (int k = 10; k < 22; ++k) {
        s->matchState = MS_PLAY;
        s->shootoutKicks = k;
        s->stepTimer = 60;
        Team(0)->m_score = Team(1)->m_score = 6;
        teams->UpdatePlacement();
    }
    EXPECT_EQ(s->penaltyAim, before.penaltyAim);
    EXPECT_EQ(s->offsidePlayer, before.offsidePlayer);
    EXPECT_EQ(s->shootoutResults[(21 + 1) % 10], 0);
}

TEST_F(MatchFlowTest, AnInjuryEndsByItselfAfter181TicksAndNeverNormalisesAZeroVector) {
    s->matchState = MS_PLAY;
    teams->Decision() = PendingDecision{MS_INJURY, Team(0), 0, 0, 0};
    // The referee stands on the restart point: the scene must still place everybody.
    teams->GetReferee(REFEREE_MAIN).SetPosition(M3DXVector3{0, 0, 0});
    teams->SetMatchState(MS_INJURY, Team(0), 0, 0);
    teams->SetPlacementState(2);
    int ticks = 0;
    while (s->placementState == 2 && ticks < 400) {
        teams->UpdatePlacement();
        ++ticks;
    }
    EXPECT_EQ(ticks, 182);
    EXPECT_EQ(s->placementState, 1);
}

TEST_F(MatchFlowTest, ASubstitutionAskedForDuringAGoalRunsBeforeTheKickOff) {
    teams->SetMatchState(MS_GOAL, Team(1), 0, 0);
    s->substitutionRequested = 1;
    teams->SetPlacementState(1);
    teams->UpdatePlacement();
    EXPECT_EQ(s->matchState, MS_SUBSTITUTION);
    teams->SetMatchState(MS_GOAL, Team(1), 0, 0);
    s->substitutionRequested = 0;
    teams->SetPlacementState(1);
    teams->UpdatePlacement();
    EXPECT_EQ(s->matchState, MS_GOAL);
    EXPECT_EQ(s->placementState, 3);
}

// The computer's own change, decided on the first tick of a restart's set-up, has no cut-scene left
// to show it: it is carried out in the set-up, and the taker, who waits while a change is asked for,
// is not held for ever.
TEST_F(MatchFlowTest, AComputerChangeDecidedAtARestartIsCarriedOutThere) {
    const struct {
        int state, a, b;
    } rows[] = {{MS_THROWIN, 20000, 86016}, {MS_GOALKICK, -130000, 20000}, {MS_CORNER, 134656, 85504},
                {MS_FOULFREEKICK, 30000, 0}, {MS_PENALTY, 110000, 0}};
    Team(1)->TeamInfo().playerCount = CTeam::kPlayers;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        Play(2, 900000, 0, 0);
        teams->SetMatchState(row.state, Team(1), row.a, row.b);
        teams->SetPlacementState(3);
        teams->UpdatePlacement();
        Team(1)->ChangeCPUPlayer(9, 10);
        ASSERT_EQ(s->substitutionRequested, 1);
        const int wanted = Team(1)->GetLineUpEntry(9).wanted;
        ASSERT_NE(Team(1)->GetLineUpEntry(9).current, wanted);
        teams->UpdatePlacement();
        EXPECT_EQ(s->substitutionRequested, 0);
        EXPECT_EQ(Team(1)->GetLineUpEntry(9).current, wanted) << "the change is committed";
        EXPECT_EQ(s->matchState, row.state);
    }
}

TEST_F(MatchFlowTest, AFoulRestartsWithAPenaltyOnlyInsideTheOffendersArea) {
    // Team 1 attacks -x, so its own penalty area lies at +x.
    struct Case {
        int a, b, want;
    } cases[] = {{100000, 0, MS_PENALTY},   {-100000, 0, MS_FOULFREEKICK}, {100000, 60000, MS_FOULFREEKICK},
                 {92161, 50431, MS_PENALTY}, {92160, 0, MS_FOULFREEKICK}};
    for (const Case& c : cases) {
        teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
        teams->SetMatchState(MS_CARD, Team(0), c.a, c.b);
        teams->SetPlacementState(5);
        teams->UpdatePlacement();
        EXPECT_EQ(s->matchState, c.want) << c.a << "," << c.b;
        EXPECT_EQ(s->stateTeam, Team(0));
    }
}

TEST_F(MatchFlowTest, SetPieceStepsMoveTheCameraAndTheHud) {
    struct Case {
        int state, step;
        std::vector<std::string> camera;
        int hud;
    } cases[] = {
        {MS_GOAL, 3, {"camera ResetStatus", "camera ResetCameraModeStack 1", "camera PushCameraMode 3"}, -1},
        {MS_THROWIN, 11, {"camera ResetStatus", "camera PushCameraMode 24"}, -1},
        {MS_GOALKICK, 11, {"camera PushCameraMode 28"}, -1},
        {MS_CORNER, 11, {"camera ResetStatus", "camera PushCameraMode 26"}, -1},
        {MS_FREEKICK, 5, {"camera PopCameraMode", "camera ResetStatus"}, -1},
        // The replay pushes its own camera mode (11) first.
        {MS_FREEKICK, 1, {"camera PushCameraMode 11", "camera SetReplayCameraMode 16"}, 26},
        {MS_FOULFREEKICK, 5, {"camera PopCameraMode"}, -1},
        {MS_CARD, 2, {"camera ResetStatus"}, 28},
        {MS_CARD, 1, {"camera PopCameraMode", "camera PushCameraMode 11", "camera SetReplayCameraMode 19"}, 26},
        {MS_PENALTY, 0, {}, 17},
        {MS_REPOSITION, 11, {"camera PopCameraMode", "camera ResetStatus"}, -1},
    };
    for (const Case& c : cases) {
        s->matchState = c.state;
        s->prevMatchState = MS_PLAY;
        s->period = 1;
        s->hudComment = -1;
        log.calls.clear();
        teams->SetPlacementState(c.step);
        EXPECT_EQ(CameraCalls(), c.camera) << c.state << "/" << c.step;
        EXPECT_EQ(s->hudComment, c.hud) << c.state << "/" << c.step;
        ai.EndReplay();
    }
}

TEST_F(MatchFlowTest, OfficialsFollowTheMatchStateAndTheTableGivesEachStateItsPool) {
    const int table[21] = {-1, -1, 9, 9, 12, 10, 11, 15, 15, 16, 17, 13, -1, -1, -1, 18, -1, 14, -1, 19, 20};
    for (int state = 0; state <= 20; ++state)
        EXPECT_EQ(CTeamManager::GetPoolTypeByMatchState(state), table[state]) << state;
    EXPECT_EQ(CTeamManager::GetPoolTypeByMatchState(21), -1);

    teams->SetMatchState(MS_KICKOFF, Team(0), 0, 0);
    EXPECT_EQ(teams->GetRefereePoolType(), RP_KICKOFF);
    EXPECT_EQ(teams->GetReferee(REFEREE_ASSISTANT_1).m_nControl, CReferee::kControlCpu);
    teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
    EXPECT_EQ(teams->GetRefereePoolType(), RP_NORMAL);
    teams->SetMatchState(MS_THROWIN, Team(1), 0, 86016);
    teams->SetPlacementState(3);
    EXPECT_EQ(teams->GetRefereePoolType(), RP_THROWIN);
    teams->SetMatchState(MS_PERIODOVER, nullptr, -1, -1);
    EXPECT_EQ(teams->GetRefereePoolType(), RP_KICKOFF);
    for (int r = 0; r < CReferee::kCount; ++r)
        EXPECT_EQ(teams->GetReferee(r).m_nControl, CReferee::kControlOff) << r;
}

TEST(MatchFlowSeam, AStandInTakesOnlyASlotTheGameDoesNotBuild) {
    EXPECT_FALSE(TeamPools::SetStandIn(POOL_FORMATION, nullptr));
    EXPECT_FALSE(TeamPools::SetStandIn(POOL_INTERACTION, nullptr));
    EXPECT_FALSE(TeamPools::SetStandIn(21, nullptr));
    // Every officials' pool is the game's own: state 17 picks the coach interaction's.
    MatchSim::Options o;
    MatchSim::CRun run(o);
    CTeamManager* tm = run.AI().GetTeamManager();
    tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
    tm->SetMatchState(MS_COACHINTERACTION, &tm->GetTeam(1), 0, 86016);
    EXPECT_EQ(tm->GetRefereePoolType(), RP_INTERACTION);
    EXPECT_EQ(tm->GetRefereePool(RP_INTERACTION)->GetType(), RP_INTERACTION);
    EXPECT_EQ(RefereePools::Create(RP_COUNT), nullptr);
}

TEST_F(MatchFlowTest, TakersWallsAndNeverTheKeeperAtAThrowIn) {
    // The recording actors leave availability to the test: everybody on the pitch.
    Team(0)->EnableAllPlayersStatus(1);
    Team(1)->EnableAllPlayersStatus(1);
    // The keeper stands nearest the throw-in point, yet an outfield player takes it.
    teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
    const M3DXVector3 nearPoint{-120000, 0, 86000};
    Team(0)->GetPlayer(0)->SetPosition(&nearPoint);
    teams->SetMatchState(MS_THROWIN, Team(0), -120000, 86016);
    teams->SetPlacementState(3);
    ASSERT_NE(teams->Roles().taker, nullptr);
    EXPECT_NE(teams->Roles().taker->GetSlot(), 0);
    EXPECT_EQ(teams->Roles().taker->GetTeam(), Team(0));

    // Team 0 attacks +x: a free kick 30 m out in front of goal, 35 m out, and in its own half.
    struct Case {
        int x, z, wall;
    } cases[] = {{135168 - 76800, 0, 5}, {135168 - 89600, 0, 3}, {-30000, 0, 0}, {135168 - 100000, 0, 0}};
    for (const Case& c : cases) {
        teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
        teams->Roles().taker = nullptr;
        teams->SetMatchState(MS_FOULFREEKICK, Team(0), c.x, c.z);
        teams->SetPlacementState(3);
        EXPECT_EQ(teams->Roles().wallSize, c.wall) << c.x << "," << c.z;
        for (int i = 0; i < c.wall; ++i) {
            ASSERT_NE(teams->Roles().wall[i], nullptr);
            EXPECT_EQ(teams->Roles().wall[i]->GetTeam(), Team(1));
            EXPECT_NE(teams->Roles().wall[i]->GetSlot(), 0);
        }
        ASSERT_NE(teams->Roles().taker, nullptr);
        EXPECT_EQ(teams->Roles().taker->GetTeam(), Team(0));
    }
}

TEST(MatchFlowKickOff, EveryFormationStartsInItsOwnHalfAndNobodyOfTheOtherSideInTheCircle) {
    constexpr int64_t kCircle = 23424; // 9.15 m
    for (int f = 0; f < 24; ++f) {
        std::string out;
        // Starting in play skips the walk-out: the starters stand at their kick-off places.
        const std::string args = "--kind 0 --in-play --players --ticks 1 --formation " + std::to_string(f) + "," +
                                 std::to_string(f);
        ASSERT_EQ(RunToolAt(ELEVEN_MATCHSIM_TOOL, args, out), 0) << args;
        int n = 0;
        for (size_t at = out.find(" p0.0="); at != std::string::npos && n < 22; at = out.find(" p", at + 1)) {
            int team = -1, slot = -1, x = 0, z = 0;
            if (sscanf(out.c_str() + at, " p%d.%d=%d,%d:", &team, &slot, &x, &z) != 4)
                continue;
            ++n;
            // Team 0 attacks +x and kicks off: everybody stands in his own half.
            EXPECT_TRUE(team == 0 ? x < 0 : x > 0) << f << " " << team << ":" << slot << " x=" << x;
            if (team == 1) {
                EXPECT_GE(static_cast<int64_t>(x) * x + static_cast<int64_t>(z) * z, kCircle * kCircle)
                    << f << " " << slot;
            }
        }
        EXPECT_EQ(n, 22) << args;
    }
}

TEST(MatchFlowFull, WholeMatchesOfEveryTypeWithAndWithoutPenaltiesMatchTheGoldenLines) {
    std::string all;
    int shootOuts = 0;
    // Every match walks out first. Seed 5 ends level after 90 minutes, so the extra time and the
    // shoot-out are played; the stoppages go through their cut-scenes, and without them in the last two.
    for (int run = 0; run < 10; ++run) {
        const int type = run < 8 ? run / 2 : 0;
        const int penalties = run % 2;
        const std::string args = "--kind 0 --full --seed 5 --every 100000000 --match-type " +
                                 std::to_string(type) + (penalties ? " --penalties" : "") +
                                 (run >= 8 ? " --cutscenes 0" : "");
        std::string out;
        ASSERT_EQ(RunToolAt(ELEVEN_MATCHSIM_TOOL, args, out, false), 0) << args << "\n" << out;
        const std::vector<std::string> lines = OutputLines(out);
        ASSERT_EQ(lines.size(), 6u) << out; // the last line, stand-ins, statistics and three record lines
        EXPECT_NE(lines[2].find(" watchdog=0"), std::string::npos) << lines[2];
        const bool shootOut = lines[0].find(" period=5 ") != std::string::npos;
        shootOuts += shootOut ? 1 : 0;
        EXPECT_TRUE(lines[0].find(" state=14 ") != std::string::npos) << lines[0];
        if (!shootOut) {
            EXPECT_NE(lines[0].find(" pk=- "), std::string::npos) << lines[0];
        }
        all += "# " + args + "\n" + out;
    }
    EXPECT_GE(shootOuts, 4) << "the seed no longer ends level: pick one whose matches reach the shoot-out";
    if (const char* update = std::getenv("ELEVEN_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(ELEVEN_FLOW_GOLDEN, std::ios::binary) << all;
        GTEST_SKIP() << "golden file written";
    }
    std::ifstream in(ELEVEN_FLOW_GOLDEN, std::ios::binary);
    ASSERT_TRUE(in.good()) << ELEVEN_FLOW_GOLDEN;
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_TRUE(golden.str() == all) << "the runs differ from " << ELEVEN_FLOW_GOLDEN;
}

TEST_F(MatchFlowTest, ARestartPointOffThePitchIsTakenOnTheLines) {
    teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
    teams->SetMatchState(MS_THROWIN, Team(1), 500000, -900000);
    EXPECT_EQ(s->argA, 135168);
    EXPECT_EQ(s->argB, -86016);
    // States without a point keep their markers.
    teams->SetMatchState(MS_PENALTY, Team(0), -1, -1);
    EXPECT_EQ(s->argA, -1);
    EXPECT_EQ(s->argB, -1);
}

TEST(MatchFlowThreat, ThreatOfAPointByItsDistanceToTheAttackedGoal) {
    struct Case {
        bool positive;
        int x, z, step, want;
    } cases[] = {
        {true, 135168, 0, 1, 1200},  {true, 135168, 0, 4, 888},   {false, -135168, 0, 1, 1200},
        {true, 0, 0, 1, 1200 - 528}, {true, 0, 0, 4, 888 - 528},  {true, -135168, 0, 1, 144},
        {true, -135168, 0, 4, 0},    {false, 135168, 0, 1, 144},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTeam::GetThreatenFromPoint(c.positive, M3DXVector3{c.x, 0, c.z}, c.step), c.want)
            << c.positive << " " << c.x << " step " << c.step;
}
