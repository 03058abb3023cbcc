// The match state machine: the requests it ignores, the HUD comments and counters of each state, the
// possession clock, the camera and sound reactions, and the messages a multiplayer host sends.
#include "MatchStandIns.h"

#include <algorithm>

namespace {

class MatchStateTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        NewMatch(AI_NO_TEAM_AI); // in play, period 1
        s = &teams->Status();
    }
    bool Logged(const std::string& call) const {
        return std::find(log.calls.begin(), log.calls.end(), call) != log.calls.end();
    }
    CTeam* Team(int i) { return &teams->GetTeam(i); }
    TeamShareStatus* s = nullptr;
};

} // namespace

TEST_F(MatchStateTest, RequestsThatChangeNothingButTheStepTimer) {
    struct Case {
        const char* name;
        int from, period, request;
        bool timerReset;
    } cases[] = {
        {"play while a decision is pending", MS_DECISION, 1, MS_PLAY, false},
        {"the same state again", MS_THROWIN, 1, MS_THROWIN, true},
        {"goal in a shoot-out", MS_PENALTY, 5, MS_GOAL, true},
        {"goal kick in a shoot-out", MS_PENALTY, 5, MS_GOALKICK, true},
        {"corner in a shoot-out", MS_PENALTY, 5, MS_CORNER, true},
        {"state 0", MS_PLAY, 1, 0, false},
        {"state 16", MS_PLAY, 1, 16, false},
        {"state 21", MS_PLAY, 1, 21, false},
        {"a negative state", MS_PLAY, 1, -3, false},
    };
    for (const Case& c : cases) {
        s->matchState = c.from;
        s->period = c.period;
        s->stepTimer = 50;
        s->hudComment = 77;
        s->argA = 5;
        teams->SetMatchState(c.request, Team(1), 1, 2);
        EXPECT_EQ(s->matchState, c.from) << c.name;
        EXPECT_EQ(s->stepTimer, c.timerReset ? 0 : 50) << c.name;
        EXPECT_EQ(s->hudComment, 77) << c.name;
        EXPECT_EQ(s->argA, 5) << c.name;
    }
}

TEST_F(MatchStateTest, AGoalInExtraTimeOfAGoldenGoalMatchEndsThePeriod) {
    struct Case {
        int matchType, period, state;
    } cases[] = {{2, 3, MS_PERIODEND}, {2, 4, MS_PERIODEND}, {2, 2, MS_GOAL}, {0, 3, MS_GOAL}};
    for (const Case& c : cases) {
        s->matchState = MS_PLAY;
        s->period = c.period;
        device->GetNewMatchInfo().matchType = c.matchType;
        teams->SetMatchState(MS_GOAL, Team(1), 0, 0);
        EXPECT_EQ(s->matchState, c.state) << c.matchType << " " << c.period;
        if (c.state == MS_PERIODEND) {
            EXPECT_EQ(s->stateTeam, Team(0));
            EXPECT_EQ(s->argA, -1);
        }
    }
}

TEST_F(MatchStateTest, StateIsStoredWithItsTeamArgumentsAndThePreviousState) {
    s->placementState = 4;
    s->stateCleared = s;
    teams->SetMatchState(MS_THROWIN, Team(1), 1234, -5678);
    EXPECT_EQ(s->matchState, MS_THROWIN);
    EXPECT_EQ(s->prevMatchState, MS_PLAY);
    EXPECT_EQ(s->stateTeam, Team(1));
    EXPECT_EQ(s->argA, 1234);
    EXPECT_EQ(s->argB, -5678);
    EXPECT_EQ(s->prevPlacementState, 4);
    EXPECT_EQ(s->placementState, 0);
    EXPECT_EQ(s->stateCleared, nullptr);
    EXPECT_EQ(s->stepTimer, 0);
}

TEST_F(MatchStateTest, HudCommentsAndCounters) {
    struct Case {
        int state, period;
        bool straightToPenalties;
        int hud, corners, penalties;
    } cases[] = {
        {MS_THROWIN, 1, false, 9, 0, 0},       {MS_GOALKICK, 1, false, 15, 0, 0},
        {MS_CORNER, 1, false, 8, 1, 0},        {MS_FREEKICK, 1, false, 6, 0, 0},
        {MS_PENALTY, 1, false, 5, 0, 1},       {MS_KICKOFF, 1, false, 16, 0, 0},
        {MS_WALKOUT, 1, false, 24, 0, 0},      {MS_PERIODEND, 1, false, 0, 0, 0},
        {MS_PERIODEND, 2, false, 4, 0, 0},     {MS_PERIODEND, 2, true, 2, 0, 0},
        {MS_PERIODEND, 3, false, 0, 0, 0},     {MS_PERIODEND, 4, true, 2, 0, 0},
        {MS_PERIODEND, 4, false, 4, 0, 0},     {MS_PERIODEND, 5, false, 4, 0, 0},
        {MS_CARD, 1, false, -1, 0, 0},
    };
    for (const Case& c : cases) {
        s->matchState = MS_PLAY;
        s->period = c.period;
        s->straightToPenalties = c.straightToPenalties;
        s->hudComment = -1;
        Team(1)->ResetMatchCounters();
        teams->SetMatchState(c.state, Team(1), 0, 0);
        EXPECT_EQ(s->hudComment, c.hud) << c.state << " period " << c.period;
        EXPECT_EQ(Team(1)->m_stats[CTeam::kStatCorners], c.corners) << c.state;
        EXPECT_EQ(Team(1)->m_stats[CTeam::kStatPenalties], c.penalties) << c.state;
    }
}

TEST_F(MatchStateTest, PenaltiesAndDecisions) {
    // The first kick of a shoot-out sets the ends and announces it; later kicks say nothing.
    s->period = 5;
    Team(0)->m_attackDirection = 0;
    Team(1)->m_attackDirection = 1;
    s->hudComment = -1;
    teams->SetMatchState(MS_PENALTY, Team(1), 0, 0);
    EXPECT_EQ(s->hudComment, 20);
    EXPECT_EQ(Team(0)->m_attackDirection, 1);
    EXPECT_EQ(Team(1)->m_attackDirection, 0);
    EXPECT_EQ(Team(1)->m_stats[CTeam::kStatPenalties], 0);

    struct Case {
        int pending, atPlacement, hud;
    } cases[] = {{MS_THROWIN, 0, 9}, {MS_FOULFREEKICK, 0, 7}, {MS_FOULFREEKICK, MS_CARD, -1}, {MS_PENALTY, 0, 5},
                 {MS_CORNER, 0, -1}};
    for (const Case& c : cases) {
        s->period = 1;
        s->matchState = MS_PLAY;
        s->hudComment = -1;
        s->matchStateAtPlacement = c.atPlacement;
        teams->Decision() = PendingDecision{c.pending, Team(0), 100, 200, 0};
        teams->SetMatchState(MS_DECISION, Team(0), 0, 0);
        EXPECT_EQ(s->hudComment, c.hud) << c.pending;
    }
    // Leaving the decision for open play clears the word of resumed play.
    s->resumeCleared = 9;
    teams->Decision() = PendingDecision{};
    s->matchState = MS_DECISION;
    teams->SetMatchState(MS_GOALKICK, Team(0), 0, 0);
    teams->SetMatchState(MS_PLAY, nullptr, 0, 0);
    EXPECT_EQ(s->resumeCleared, 0);
}

TEST_F(MatchStateTest, ADecidedPenaltyCountsOnceAndLeavesNoDecisionForTheNext) {
    // A foul in the area goes through the referee's decision (straight on, or by the cut-scene);
    // the penalty it names counts once, and a later penalty awarded straight from a card counts too.
    const int paths[][4] = {{MS_DECISION, MS_PENALTY, 0, 0}, {MS_DECISION, MS_REPOSITION, MS_PENALTY, 0}};
    for (const auto& path : paths) {
        s->period = 1;
        s->matchState = MS_PLAY;
        Team(1)->ResetMatchCounters();
        teams->Decision() = PendingDecision{MS_PENALTY, Team(1), -1, -1, 0};
        for (int state : path)
            if (state != 0)
                teams->SetMatchState(state, Team(1), state == MS_PENALTY ? -1 : 0, state == MS_PENALTY ? -1 : 0);
        EXPECT_EQ(Team(1)->m_stats[CTeam::kStatPenalties], 1) << path[1];
        EXPECT_EQ(teams->Decision().state, 0) << path[1];
        teams->SetMatchState(MS_PLAY, nullptr, 0, 0);
        s->hudComment = -1;
        teams->SetMatchState(MS_PENALTY, Team(1), 110000, 0);
        EXPECT_EQ(Team(1)->m_stats[CTeam::kStatPenalties], 2) << path[1];
        EXPECT_EQ(s->hudComment, 5) << path[1];
    }
    // A decided throw-in is spent too: the next throw-in is announced as any other.
    s->matchState = MS_PLAY;
    teams->Decision() = PendingDecision{MS_THROWIN, Team(0), 1000, 90000, 0};
    teams->SetMatchState(MS_DECISION, Team(0), 0, 0);
    teams->SetMatchState(MS_THROWIN, Team(0), 1000, 90000);
    EXPECT_EQ(teams->Decision().state, 0);
}

TEST_F(MatchStateTest, PossessionClockRunsOnlyInPlayAndOrdinaryStoppages) {
    struct Case {
        int state, period;
        int expectedTime;
    } cases[] = {
        {MS_THROWIN, 1, 1 + 4000}, {MS_GOAL, 1, 1 + 4000},      {MS_INJURY, 2, 1 + 4000},
        {MS_PERIODOVER, 1, 1},     {MS_DECISION, 1, 1},         {MS_SUBSTITUTION, 1, 1},
        {MS_THROWIN, 5, 1},
    };
    for (const Case& c : cases) {
        s->matchState = MS_GOALKICK;
        s->period = c.period;
        Team(0)->ResetMatchCounters();
        Team(1)->ResetMatchCounters();
        Team(0)->m_possessionState = 1;
        s->clock = 1000;
        teams->SetMatchState(MS_PLAY, nullptr, 0, 0);
        EXPECT_EQ(Team(0)->m_lastPossessionChange, 1000);
        s->clock = 5000;
        teams->SetMatchState(c.state, Team(1), 0, 0);
        EXPECT_EQ(Team(0)->m_possessionTime, c.expectedTime) << c.state << " period " << c.period;
        EXPECT_EQ(Team(1)->m_possessionTime, 1) << c.state;
    }
}

TEST_F(MatchStateTest, CameraAndSoundReactions) {
    struct Case {
        int state, pending;
        std::vector<std::string> expected;
    } cases[] = {
        {MS_KICKOFF,
         0,
         {"camera ResetStatus", "camera ResetCameraModeStack 1", "sound SetBusyNoiseFlag 0", "sound PlayStream 4889",
          "sound PlaySFX 25"}},
        {MS_WALKOUT, 0, {"camera ResetStatus", "camera ResetCameraModeStack 1"}},
        {MS_FOULFREEKICK, 0, {"camera PopCameraMode"}},
        {MS_DECISION, MS_FREEKICK, {"camera PopCameraMode", "camera ResetStatus", "camera SetOffsideMode 0", "sound PlaySFX 25"}},
        {MS_DECISION, MS_CORNER, {"sound PlaySFX 28"}},
        {MS_DECISION, MS_CARD, {"sound SetBusyNoiseFlag 0", "sound PlaySFX 26"}},
        {MS_PERIODEND, 0, {"sound PlaySFX 27"}},
        {MS_FREEKICK, 0, {"sound PlaySFX 25"}},
    };
    for (const Case& c : cases) {
        s->matchState = MS_PLAY;
        s->period = 1;
        teams->Decision() = PendingDecision{c.pending, Team(0), 0, 0, 0};
        log.calls.clear();
        teams->SetMatchState(c.state, Team(0), 0, 0);
        EXPECT_EQ(log.calls, c.expected) << c.state << " pending " << c.pending;
    }
    // The kick-off starts set-piece step 3 unless step 11 runs.
    s->matchState = MS_PLAY;
    teams->SetMatchState(MS_KICKOFF, Team(0), 0, 0);
    EXPECT_EQ(s->placementState, 3);
}

TEST_F(MatchStateTest, HostSendsEveryStateChange) {
    WithMultiplayer();
    teams->GetTeam(0).m_score = 3;
    teams->GetTeam(1).m_score = 1;
    s->offsideWord = 160;
    struct Case {
        int state, pending;
        std::vector<int> message; // empty: none
    } cases[] = {
        {MS_GOAL, 0, {11, 256, 0, 0}},
        {MS_KICKOFF, 0, {11, 257, 0, 0}},
        {MS_THROWIN, 0, {12, 4, 1, -1}},
        {MS_CORNER, 0, {12, 6, 1, -1}},
        {MS_FREEKICK, 0, {12, 7, 1, 10}},
        {MS_FOULFREEKICK, 0, {12, 8, 1, 0}},
        {MS_PENALTY, 0, {13, 0 * 256 + 255, -1, 1}},
        {MS_PERIODEND, 0, {14, 3 + 256 * 1, 1, 0}},
        {MS_PERIODOVER, 0, {15, 0, 0, 0}},
        {MS_INJURY, 0, {}},
        {MS_HIGHLIGHTS, 0, {}},
        {MS_WALKOUT, 0, {}},
        {MS_DECISION, MS_CORNER, {12, 18, 1, 6 + 256 * 0}},
        {MS_SUBSTITUTION, 0, {12, 20, -1, -1}},
        {MS_COACHINTERACTION, 0, {17, 0, 0, 0}},
        {MS_REPOSITION, 0, {17, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        s->matchState = MS_PLAY;
        s->period = 1;
        teams->Decision() = PendingDecision{c.pending, c.pending ? Team(0) : nullptr, 100000, -50000, 0};
        multiplayer.m_messages.clear();
        teams->SetMatchState(c.state, Team(1), 0, 0);
        if (c.message.empty())
            EXPECT_TRUE(multiplayer.m_messages.empty()) << c.state;
        else
            EXPECT_EQ(multiplayer.m_messages, std::vector<std::vector<int>>{c.message}) << c.state;
    }
    // A joining device sends nothing.
    multiplayer.m_host = false;
    multiplayer.m_messages.clear();
    s->matchState = MS_PLAY;
    teams->SetMatchState(MS_THROWIN, Team(1), 0, 0);
    EXPECT_TRUE(multiplayer.m_messages.empty());
}
