// The flow of a match: the clock and its period ends, what follows a period end, the set-piece steps
// and their reactions, the shoot-out, takers and walls, the officials' pools, the kick-off places and
// whole matches played by matchsim --full against golden final lines.
#include "tests/support/BuildPaths.h"
#include "MatchStandIns.h"
#include "tests/support/ToolRun.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/MatchClock.h"
#include "match/placements/ScenePlacements.h"
#include "data/MatchRulerBase.h"
#include "data/Tournament.h"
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

// Time is up with the ball in an attacking third: the owner waiting 3 s, or the ball carried 16 m
// back while the threat falls, ends the period; a run with no owner waiting or the ball moving
// toward the goal waits until the three-minute hold.
TEST_F(MatchFlowTest, AHeldPeriodEndsWhenTheOwnerWaitsOrTheBallGoesBack) {
    struct Case {
        const char* name;
        bool ownerWaits;
        int interruptAt; // a tick on which the owner does something else, -1 none
        int ballStep;    // ball movement along x a tick
        int wantTicks;
    } cases[] = {
        {"owner waits over 2999 ms", true, -1, 0, 91},
        {"another state clears the wait", true, 50, 0, 50 + 1 + 91},
        {"owner busy", false, -1, 0, MatchClock::kHoldLimit / 120},
        {"ball carried back 2048 a tick", false, -1, -2048, 21},
    };
    for (const Case& c : cases) {
        Play(1, 540000 - 120, 120000, 0);
        Team(0)->m_possessionState = 0;
        CPlayer* owner = Team(0)->GetPlayer(9);
        s->ballOwner = owner;
        int ticks = 0, x = 120000;
        while (s->matchState == MS_PLAY && ticks < 1000) {
            owner->m_nState = c.ownerWaits && ticks != c.interruptAt ? PS_WAIT : PS_RUN_TO;
            teams->UpdateMatchTime();
            ++ticks;
            x += c.ballStep;
            ai.GetBall()->PutDownFootball(x, 0);
        }
        EXPECT_EQ(s->matchState, MS_PERIODEND) << c.name;
        EXPECT_EQ(ticks, c.wantTicks) << c.name;
        EXPECT_EQ(s->clock, 540000u) << c.name;
    }
    Team(0)->m_possessionState = -1;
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

// In a competition the ruler says whether the match is level, whatever the score of this match.
TEST_F(MatchFlowTest, ACompetitionsRulerDecidesWhetherAMatchIsLevel) {
    CTournament tournament;
    tournament.EnterTournament(0);
    CTieRuler ruler;
    CCompetitionCore competition;
    competition.m_ruler = &ruler;
    UseCore(&competition);
    struct Case {
        int type, score0, score1;
        bool rulerDrawn, canEnd;
        int wantState;
    } cases[] = {
        // Extra time follows only when the ruler calls it level.
        {1, 1, 1, false, true, MS_HIGHLIGHTS}, {1, 2, 1, true, false, MS_PERIODOVER},
        // Without extra time the match ends after 90 minutes in a competition, level or not.
        {0, 1, 1, true, true, MS_HIGHLIGHTS},
    };
    for (const Case& c : cases) {
        device->GetNewMatchInfo().matchType = c.type;
        Team(0)->m_score = c.score0;
        Team(1)->m_score = c.score1;
        ruler.m_drawn = c.rulerDrawn;
        s->matchState = MS_PERIODEND;
        s->period = 2;
        EXPECT_EQ(teams->CanEndMatch(), c.canEnd) << c.type << " " << c.score0 << "-" << c.score1;
        teams->ContinueMatch();
        EXPECT_EQ(s->matchState, c.wantState) << c.type << " " << c.score0 << "-" << c.score1;
    }
    tournament.ExitTournament();
    UseCore(&core);
}

// The stand-alone penalty shoot-out game ends straight at the period's end; any other match shows its
// highlights first.
TEST_F(MatchFlowTest, TheShootOutGameEndsWithoutTheHighlights) {
    CCompetitionCore game;
    UseCore(&game);
    for (const bool shootOutGame : {false, true}) {
        game.m_shootOutGame = shootOutGame;
        Team(0)->m_score = 2;
        Team(1)->m_score = 1;
        s->matchState = MS_PERIODEND;
        s->period = 2;
        ASSERT_TRUE(teams->CanEndMatch());
        teams->ContinueMatch();
        EXPECT_EQ(s->matchState, shootOutGame ? MS_PERIODOVER : MS_HIGHLIGHTS) << shootOutGame;
    }
    UseCore(&core);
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

namespace {
// A camera that also records the scripted shots a set-piece step asks for.
class CShotRecordingCamera final : public IMatchCamera {
public:
    explicit CShotRecordingCamera(CallLog& log) : m_log(log) {}
    void ResetStatus() override { m_log.Add("camera ResetStatus"); }
    void ResetCameraModeStack(int m) override { m_log.Add(CallLog::N("camera ResetCameraModeStack", m)); }
    void PushCameraMode(int m) override { m_log.Add(CallLog::N("camera PushCameraMode", m)); }
    void PopCameraMode() override { m_log.Add("camera PopCameraMode"); }
    void SetCameraPlayMode(int) override {}
    void SetOffsideMode(bool) override {}
    void SetReplayCameraMode(int m) override { m_log.Add(CallLog::N("camera SetReplayCameraMode", m)); }
    int GetCameraMode() const override { return m_mode; }
    void SetSubstitutionMode() override { m_log.Add("camera SetSubstitutionMode"); }
    void SetInjuryMode() override { m_log.Add("camera SetInjuryMode"); }
    void SetOutPitchMode() override { m_log.Add("camera SetOutPitchMode"); }
    void SetCoachPrepareMode() override { m_log.Add("camera SetCoachPrepareMode"); }
    void SetRepositionMode() override { m_log.Add("camera SetRepositionMode"); }
    void SetInterRaiseCardMode() override { m_log.Add("camera SetInterRaiseCardMode"); }
    void SetCoachInteractionMode() override { m_log.Add("camera SetCoachInteractionMode"); }
    void SetRefereeRaiseCardMode() override { m_log.Add("camera SetRefereeRaiseCardMode"); }
    void SaveStatus() override { m_log.Add("camera SaveStatus"); }
    void ResumeStatus() override { m_log.Add("camera ResumeStatus"); }
    void SetCeleberateMode(int step) override { m_log.Add(CallLog::N("camera SetCeleberateMode", step)); }
    void SetHalfMatchMode(int step) override { m_log.Add(CallLog::N("camera SetHalfMatchMode", step)); }
    void SetEndMatchMode(int step) override { m_log.Add(CallLog::N("camera SetEndMatchMode", step)); }
    void SetEntranceMode(int shot) override { m_log.Add(CallLog::N("camera SetEntranceMode", shot)); }
    int m_mode = 1;

private:
    CallLog& m_log;
};
} // namespace

// Each row: the match state and the new step, what the camera is asked, the HUD comment, and the
// state that follows when the step moves the match on.
TEST_F(MatchFlowTest, SetPieceStepsMoveTheCameraAndTheHud) {
    CShotRecordingCamera shots(log);
    MatchServices services = ai.Services();
    services.camera = &shots;
    ai.SetServices(services);
    const std::vector<std::string> kReplay19 = {"camera PopCameraMode", "camera PushCameraMode 11",
                                                "camera SetReplayCameraMode 19"};
    struct Case {
        int state, step;
        std::vector<std::string> camera;
        int hud;
        int prevState = MS_PLAY, period = 1, cameraMode = 1, marker = 0, prevStep = 0;
        int wantState = -1;
    } cases[] = {
        {MS_GOAL, 3, {"camera ResetStatus", "camera ResetCameraModeStack 1", "camera PushCameraMode 3"}, -1},
        {MS_GOAL, 0, {"camera SetCeleberateMode 0"}, 3},
        {MS_GOAL, 0, {}, 34, MS_PLAY, 1, 1, 1},
        {MS_GOAL, 1, {"camera PopCameraMode", "camera PushCameraMode 11"}, 26},
        {MS_KICKOFF, 11, {"camera ResetStatus", "camera PushCameraMode 25"}, -1},
        {MS_KICKOFF, 11, {}, -1, MS_PLAY, 1, 25},
        {MS_KICKOFF, 3, {"camera PopCameraMode", "camera ResetStatus"}, -1, MS_PLAY, 1, 25},
        {MS_KICKOFF, 3, {}, -1},
        {MS_THROWIN, 11, {"camera ResetStatus", "camera PushCameraMode 24"}, -1},
        {MS_GOALKICK, 11, {"camera PushCameraMode 28"}, -1},
        {MS_GOALKICK, 1, {"camera PushCameraMode 11"}, 26},
        {MS_CORNER, 11, {"camera ResetStatus", "camera PushCameraMode 26"}, -1},
        {MS_CORNER, 5, {"camera PopCameraMode"}, -1, MS_PLAY, 1, 1, 0, 3},
        {MS_CORNER, 5, {}, -1, MS_PLAY, 1, 1, 0, 5},
        {MS_CORNER, 1, {"camera PushCameraMode 11"}, 26},
        {MS_FREEKICK, 11, {"camera ResetStatus", "camera PushCameraMode 27"}, -1},
        {MS_FREEKICK, 5, {"camera PopCameraMode", "camera ResetStatus"}, -1},
        // The replay pushes its own camera mode (11) first.
        {MS_FREEKICK, 1, {"camera PushCameraMode 11", "camera SetReplayCameraMode 16"}, 26},
        {MS_FOULFREEKICK, 11, {"camera ResetStatus", "camera PushCameraMode 27"}, -1},
        {MS_FOULFREEKICK, 5, {"camera PopCameraMode"}, -1},
        {MS_PENALTY, 0, {}, 17},
        {MS_PENALTY, 0, {}, 18, MS_PLAY, 5},
        {MS_PERIODEND, 3, {"camera SetHalfMatchMode 0"}, -1},
        {MS_PERIODEND, 3, {"camera SetEndMatchMode 0"}, -1, MS_PLAY, 2},
        {MS_CARD, 2, {"camera ResetStatus"}, 28},
        {MS_CARD, 1, kReplay19, 26},
        {MS_INJURY, 2, {"camera ResetStatus", "camera SetInjuryMode"}, 19},
        {MS_INJURY, 1, kReplay19, 26},
        {MS_COACHINTERACTION, 2, {"camera ResetStatus", "camera SetCoachPrepareMode"}, -1},
        {MS_COACHINTERACTION, 7, {"camera PopCameraMode", "camera ResetStatus", "camera SetCoachInteractionMode"}, -1},
        {MS_COACHINTERACTION,
         8,
         {"camera PopCameraMode", "camera ResetStatus", "camera SetRefereeRaiseCardMode"},
         28},
        {MS_COACHINTERACTION, 9, {"camera PopCameraMode", "camera ResetStatus", "camera SetOutPitchMode"}, -1},
        {MS_COACHINTERACTION, 10, {"camera PopCameraMode", "camera ResetStatus", "camera SetInterRaiseCardMode"}, -1},
        {MS_COACHINTERACTION, 1, kReplay19, 26},
        {MS_DECISION, 7, {"camera PopCameraMode", "camera ResetStatus", "camera SetCoachInteractionMode"}, -1},
        {MS_REPOSITION,
         11,
         {"camera SaveStatus", "camera PopCameraMode", "camera ResetStatus", "camera SetRepositionMode"},
         -1},
        {MS_REPOSITION,
         5,
         {"camera PopCameraMode", "camera ResumeStatus", "camera ResetCameraModeStack 1"},
         -1,
         MS_THROWIN},
        {MS_SUBSTITUTION, 2, {"camera PopCameraMode", "camera ResetStatus", "camera SetSubstitutionMode"}, -1},
        {MS_SUBSTITUTION, 4, {"camera PopCameraMode", "camera ResetStatus", "camera SetSubstitutionMode"}, -1},
        {MS_SUBSTITUTION,
         5,
         {"camera PopCameraMode", "camera ResetStatus", "camera ResetCameraModeStack 1"},
         9, // the throw-in's own comment
         MS_PLAY,
         1,
         1,
         0,
         0,
         MS_THROWIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + "/" + std::to_string(c.step));
        s->matchState = c.state;
        s->prevMatchState = c.prevState;
        s->placementState = c.prevStep;
        s->period = c.period;
        s->hudComment = -1;
        s->penaltyMarker = c.marker;
        s->substitutionRequested = 0;
        shots.m_mode = c.cameraMode;
        // A substitution scene that ends hands over to the restart it interrupted.
        teams->Decision() = PendingDecision{MS_THROWIN, Team(1), 20000, 86016, 0};
        log.calls.clear();
        teams->SetPlacementState(c.step);
        EXPECT_EQ(CameraCalls(), c.camera);
        EXPECT_EQ(s->hudComment, c.hud);
        EXPECT_EQ(s->matchState, c.wantState < 0 ? c.state : c.wantState);
        if (c.state == MS_SUBSTITUTION && c.step == 4) {
            EXPECT_EQ(s->substitutionRequested, 1);
            EXPECT_EQ(s->stepTimer, 20);
        }
        ai.EndReplay();
    }
    teams->Decision() = PendingDecision();

    // Steps that move the match on: a goal's cut-scene, the walk-out's end, a reposition after a goal.
    struct Next {
        int state, step, prevState, wantState, hud;
    } next[] = {
        {MS_GOAL, 11, MS_PLAY, MS_REPOSITION, -1},
        {MS_WALKOUT, 5, MS_NONE, MS_KICKOFF, 25},
        {MS_REPOSITION, 5, MS_GOAL, MS_GOAL, -1},
    };
    for (const Next& n : next) {
        SCOPED_TRACE(std::to_string(n.state) + "/" + std::to_string(n.step));
        teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
        s->matchState = n.state;
        s->prevMatchState = n.prevState;
        s->hudComment = -1;
        teams->Decision() = PendingDecision{MS_GOAL, Team(1), 0, 0, 0};
        teams->SetPlacementState(n.step);
        EXPECT_EQ(s->matchState, n.wantState);
        EXPECT_EQ(s->stateTeam, n.wantState == MS_KICKOFF ? Team(0) : Team(1));
        if (n.hud >= 0) {
            EXPECT_EQ(s->hudComment, n.hud);
        }
    }
    teams->Decision() = PendingDecision();

    // Each stage of a goal's celebration brings the shot of the stage the scorers reached: their run-off
    // (0), then one of the celebrations (5-9).
    teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
    teams->SetMatchState(MS_GOAL, Team(1), 0, 0);
    std::vector<int> stages;
    for (int i = 0; i < 2; ++i) {
        log.calls.clear();
        teams->SetPlacementState(12);
        for (const std::string& c : CameraCalls())
            if (c.rfind("camera SetCeleberateMode ", 0) == 0)
                stages.push_back(std::atoi(c.c_str() + 25));
    }
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0], 0);
    EXPECT_GE(stages[1], 5);
    EXPECT_LE(stages[1], 9);

    // With the reposition's picture-in-picture up, any step closes the scene and nothing else happens.
    CPlacementReposition::SetDrawPIP(true);
    s->matchState = MS_REPOSITION;
    s->prevMatchState = MS_THROWIN;
    log.calls.clear();
    teams->SetPlacementState(11);
    EXPECT_FALSE(CPlacementReposition::IsDrawPIP());
    EXPECT_EQ(s->placementState, 5);
    EXPECT_EQ(CameraCalls(), (std::vector<std::string>{"camera PopCameraMode", "camera ResumeStatus",
                                                       "camera ResetCameraModeStack 1"}));
    CPlacementReposition::SetDrawPIP(false);
    ai.SetServices([&] {
        MatchServices back = ai.Services();
        back.camera = &camera;
        return back;
    }());
}

// The close-up fans wear the home side's colours: as a goal's celebration begins they cheer a home goal
// and boo an away one (the conceding side kicks off), once; a penalty's goal in the shoot-out has no
// celebration and leaves them alone, as does a goal that comes back from its cut-scene.
TEST_F(MatchFlowTest, AGoalsCelebrationSetsTheCloseUpFansOffByTheScoringSide) {
    CRecordingScene scene(log);
    s->scene = &scene;
    struct Case {
        int conceding, marker, prevState;
        const char* call;
    };
    for (const Case c : {Case{1, 0, MS_PLAY, "scene CloseUpCrowdGoal 1"}, Case{0, 0, MS_PLAY, "scene CloseUpCrowdGoal 0"},
                         Case{1, 1, MS_PLAY, nullptr}, Case{0, 0, MS_REPOSITION, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.conceding) + " conceded, marker " + std::to_string(c.marker));
        s->matchState = MS_GOAL;
        s->prevMatchState = c.prevState;
        s->stateTeam = Team(c.conceding);
        s->penaltyMarker = c.marker;
        s->placementState = 3;
        log.calls.clear();
        teams->SetPlacementState(0);
        std::vector<std::string> fans;
        for (const std::string& call : log.calls)
            if (call.rfind("scene CloseUpCrowd", 0) == 0)
                fans.push_back(call);
        EXPECT_EQ(fans, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
    s->scene = nullptr;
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

// The restarts' officials' pools are picked on the set-up step and then started once more on the
// same change, as the game always did; the pools count on it. A pool picked on the match state's
// change starts once per step.
TEST_F(MatchFlowTest, ARestartsOfficialsPoolStartsTwiceOnOneStepChange) {
    struct Case {
        int state, step, pool, starts;
    } cases[] = {
        {MS_THROWIN, 3, RP_THROWIN, 2},  {MS_GOALKICK, 3, RP_GOALKICK, 2}, {MS_CORNER, 3, RP_CORNER, 2},
        {MS_FREEKICK, 3, RP_FREEKICK, 2}, {MS_FOULFREEKICK, 3, RP_FREEKICK, 2}, {MS_PENALTY, 3, RP_PENALTY, 2},
        {MS_PERIODEND, 3, RP_HALFEND, 2}, {MS_CARD, 2, RP_CARD, 1},          {MS_DECISION, 3, RP_DECISION, 0},
    };
    for (const Case& c : cases) {
        teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
        teams->SetMatchState(c.state, Team(0), 20000, 86016);
        const int before = teams->GetRefereePool(c.pool)->GetStartCount();
        teams->SetPlacementState(c.step);
        EXPECT_EQ(teams->GetRefereePoolType(), c.pool) << c.state;
        EXPECT_EQ(teams->GetRefereePool(c.pool)->GetStartCount() - before, c.starts) << c.state;
    }
}

TEST(MatchFlowSeam, EveryPoolSlotAndOfficialsPoolIsTheGamesOwn) {
    for (int slot = 0; slot < POOL_COUNT; ++slot) {
        const std::unique_ptr<CAIPool> pool = TeamPools::Create(slot);
        ASSERT_NE(pool, nullptr) << slot;
        EXPECT_EQ(pool->GetType(), TeamPools::TypeOfSlot(slot)) << slot;
    }
    EXPECT_EQ(TeamPools::Create(POOL_COUNT), nullptr);
    // State 17 picks the coach interaction's officials' pool.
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

// A direct free kick near goal: a person playing alone gets the two best kickers (the second stands
// beside the ball); the computer, a two-device match, a career hero's match and an indirect free kick
// have one taker.
TEST_F(MatchFlowTest, ADirectFreeKickHasTwoTakersOnlyForAPersonPlayingAlone) {
    for (int slot = 1; slot < CTeam::kPlayers; ++slot) {
        _PlayerDataBase& r = Team(0)->SquadRecord(Team(0)->GetSlotMember(slot));
        r.ability[5] = 10;
        r.special[1] = r.special[2] = 0;
    }
    Team(0)->SquadRecord(Team(0)->GetSlotMember(7)).special[1] = 1; // the specialist
    Team(0)->SquadRecord(Team(0)->GetSlotMember(4)).ability[5] = 90;
    Team(0)->EnableAllPlayersStatus(1);
    Team(1)->EnableAllPlayersStatus(1);
    CInputManager* inputs = ai.GetInputManager();
    struct Case {
        const char* name;
        bool person, twoDevices;
        int career, state, mode, second;
    } cases[] = {
        {"a person alone", true, false, 0, MS_FOULFREEKICK, 1, 4},
        {"the computer", false, false, 0, MS_FOULFREEKICK, 0, -1},
        {"two devices", true, true, 0, MS_FOULFREEKICK, 0, -1},
        {"a career hero's match", true, false, 1, MS_FOULFREEKICK, 0, -1},
        {"after an offside", true, false, 0, MS_FREEKICK, 0, -1},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < inputs->GetInputCount(); ++i)
            inputs->GetInput(i)->ModifyTeamID(c.person && i == 0 ? 0 : -1);
        if (c.twoDevices)
            WithMultiplayer();
        device->GetNewMatchInfo().careerStatus = c.career;
        teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
        teams->Roles().taker = nullptr;
        teams->Roles().freeKickTaker[1] = 9;
        for (int slot = 0; slot < CTeam::kPlayers; ++slot)
            Team(0)->GetPlayer(slot)->SetInputRaw(nullptr);
        teams->SetMatchState(c.state, Team(0), 135168 - 76800, 0);
        teams->SetPlacementState(3);
        const SetPieceRoles& roles = teams->Roles();
        ASSERT_NE(roles.taker, nullptr) << c.name;
        // The mode reads 3 once the step is over; the second taker is kept only with two.
        EXPECT_EQ(roles.freeKickTaker[1], c.second) << c.name;
        if (c.state == MS_FOULFREEKICK) {
            EXPECT_EQ(roles.taker->GetSlot(), 7) << c.name;
        }
        if (c.mode == 1) {
            EXPECT_EQ(roles.freeKickTaker[0], 7) << c.name;
        }
        MatchServices plain = ai.Services();
        plain.multiplayer = nullptr;
        ai.SetServices(plain);
    }
    device->GetNewMatchInfo().careerStatus = 0;
}

// The corner's taker is chosen by his foot for the side of the corner: a right-footer from one
// corner flag, a left-footer from the other.
TEST_F(MatchFlowTest, ACornerFromTheOtherSideSwapsTheTakersFoot) {
    for (int slot = 1; slot < CTeam::kPlayers; ++slot)
        Team(0)->SquadRecord(Team(0)->GetSlotMember(slot)).value2 = 3; // no foot fits
    Team(0)->SquadRecord(Team(0)->GetSlotMember(3)).value2 = 1;
    Team(0)->SquadRecord(Team(0)->GetSlotMember(5)).value2 = 0;
    Team(0)->EnableAllPlayersStatus(1);
    Team(1)->EnableAllPlayersStatus(1);
    for (int z : {85504, -85504}) {
        teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
        teams->Roles().taker = nullptr;
        teams->SetMatchState(MS_CORNER, Team(0), 134656, z);
        teams->SetPlacementState(3);
        ASSERT_NE(teams->Roles().taker, nullptr) << z;
        EXPECT_EQ(teams->Roles().taker->GetSlot(), Team(0)->ConvertPos(z) > 0 ? 3 : 5) << z;
    }
}

TEST_F(MatchFlowTest, GridMarksAtACornerOfTheGridStayInsideIt) {
    struct Case {
        int gx, gz, dir;
        bool stretch;
        int x0, x1, z0, z1; // the box expected, already clipped
    } cases[] = {
        {16, 10, -1, false, 14, 16, 8, 10},   {16, 10, 2, false, 16, 16, 8, 10},
        {16, 10, 6, false, 14, 16, 8, 10},    {16, 10, 7, true, 13, 16, 7, 10},
        {-16, -10, 3, true, -16, -13, -10, -7}, {-16, -10, 0, false, -16, -14, -10, -10},
        {-16, -10, 4, true, -16, -14, -10, -7},
    };
    for (const Case& c : cases) {
        CTeam& t = *Team(0);
        t.ClearPositionGrid();
        t.SetGridValue(c.gx, c.gz, 2, 4, c.dir, c.stretch);
        int marked = 0, outside = 0;
        for (int x = -16; x <= 16; ++x)
            for (int z = -10; z <= 10; ++z)
                if (*t.PositionGridCell(x, z) != 0) {
                    ++marked;
                    if (x < c.x0 || x > c.x1 || z < c.z0 || z > c.z1)
                        ++outside;
                }
        const int want = (c.x1 - c.x0 + 1) * (c.z1 - c.z0 + 1);
        EXPECT_EQ(marked, want) << c.gx << "," << c.gz << " dir " << c.dir << " stretch " << c.stretch;
        EXPECT_EQ(outside, 0) << c.gx << "," << c.gz << " dir " << c.dir;
        // Value 0 clears the same box and leaves marks elsewhere.
        *t.PositionGridCell(0, 0) = 2;
        t.SetGridValue(c.gx, c.gz, 2, 0, c.dir, c.stretch);
        EXPECT_EQ(*t.PositionGridCell(c.gx, c.gz), 0);
        EXPECT_EQ(*t.PositionGridCell(0, 0), 2);
    }
    Team(0)->ClearPositionGrid();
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
    // Every match walks out first. Seed 9, the lowest that does, ends level (0-0) after 90 minutes in four
    // of the five runs with penalties (the fifth, without the cut-scenes, goes another way), so the extra
    // time and the shoot-out are played; the stoppages go through their cut-scenes, and without them in
    // the last two.
    for (int run = 0; run < 10; ++run) {
        const int type = run < 8 ? run / 2 : 0;
        const int penalties = run % 2;
        const std::string args = "--kind 0 --full --seed 9 --every 100000000 --match-type " +
                                 std::to_string(type) + (penalties ? " --penalties" : "") +
                                 (run >= 8 ? " --cutscenes 0" : "");
        std::string out;
        ASSERT_EQ(RunToolAt(ELEVEN_MATCHSIM_TOOL, args, out, false), 0) << args << "\n" << out;
        const std::vector<std::string> lines = OutputLines(out);
        ASSERT_EQ(lines.size(), 5u) << out; // the last line, statistics and three record lines
        EXPECT_NE(lines[1].find(" watchdog=0"), std::string::npos) << lines[1];
        const bool shootOut = lines[0].find(" period=5 ") != std::string::npos;
        shootOuts += shootOut ? 1 : 0;
        EXPECT_TRUE(lines[0].find(" state=14 ") != std::string::npos) << lines[0];
        if (!shootOut) {
            EXPECT_NE(lines[0].find(" pk=- "), std::string::npos) << lines[0];
        } else {
            // A shoot-out follows a draw: the result holds the level goals and the shoot-out's apart.
            int home = -1, away = -2, homeKicks = -1, awayKicks = -1;
            const size_t at = lines[2].find(" goals=");
            ASSERT_NE(at, std::string::npos) << lines[2];
            ASSERT_EQ(sscanf(lines[2].c_str() + at, " goals=%d-%d shootout=%d-%d", &home, &away, &homeKicks, &awayKicks), 4)
                << lines[2];
            EXPECT_EQ(home, away) << lines[2];
            EXPECT_NE(homeKicks, awayKicks) << lines[2];
            EXPECT_NE(lines[1].find(" goals=" + std::to_string(home) + "-" + std::to_string(away) + " "), std::string::npos)
                << lines[1];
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
