// The match state machine: the requests it ignores, the HUD comments and counters of each state, the
// possession clock, the camera and sound reactions, and the messages a multiplayer host sends.
#include "MatchStandIns.h"

#include <algorithm>
#include <utility>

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

namespace {

// The joining device's neighbours for its staging: the manager's state, the host's walk-out step and
// the shoot-out comment; a camera and a sound that record what the phases ask of them.
class CJoinedLink final : public IMatchMultiplayer {
public:
    bool Exists() const override { return true; }
    bool IsHost() const override { return false; }
    void EnterMPState(int, int, int, int) override {}
    int GetCurrentMPState() const override { return state; }
    int GetHostEntranceStep() const override { return entranceStep; }
    bool TakeShootOutComment() override { return std::exchange(shootOutComment, false); }
    int state = -1;
    int entranceStep = -1;
    bool shootOutComment = false;
};

class CStagingCamera final : public IMatchCamera {
public:
    explicit CStagingCamera(CallLog& log) : m_log(log) {}
    void ResetStatus() override { m_log.Add("camera ResetStatus"); }
    void ResetCameraModeStack(int m) override { m_log.Add(CallLog::N("camera ResetCameraModeStack", m)); }
    void PushCameraMode(int m) override { m_log.Add(CallLog::N("camera PushCameraMode", m)); }
    void PopCameraMode() override { m_log.Add("camera PopCameraMode"); }
    void SetCameraPlayMode(int) override {}
    void SetOffsideMode(bool) override {}
    void SetReplayCameraMode(int m) override { m_log.Add(CallLog::N("camera SetReplayCameraMode", m < 7 || m > 15 ? m : 7)); }
    void SetRefereeRaiseCardMode() override { m_log.Add("camera SetRefereeRaiseCardMode"); }
    void SetHalfMatchMode(int step) override { m_log.Add(CallLog::N("camera SetHalfMatchMode", step)); }
    void SetEndMatchMode(int step) override { m_log.Add(CallLog::N("camera SetEndMatchMode", step)); }
    void SetEntranceMode(int shot) override { m_log.Add(CallLog::N("camera SetEntranceMode", shot)); }

private:
    CallLog& m_log;
};

class CStagingSound final : public IMatchSound {
public:
    explicit CStagingSound(CallLog& log) : m_log(log) {}
    void PlaySFX(int id) override { m_log.Add(CallLog::N("sound PlaySFX", id >= 69 && id <= 71 ? 69 : id)); }
    void PlayStream(int) override {}
    void SetBusyNoiseFlag(bool) override {}
    void ResumeBankBGM() override {}
    void StartBankBGM() override { m_log.Add("sound StartBankBGM"); }
    void PlayBGM(int id, bool) override { m_log.Add(CallLog::N("sound PlayBGM", id)); }
    void PlayConcat(const int* clips, int count) override {
        std::string line = "sound PlayConcat";
        for (int k = 0; k < count; ++k)
            line += " " + std::to_string(clips[k]);
        m_log.Add(line);
    }
    int FindNameClip(const char*) const override { return nameClip; }
    int nameClip = -1;

private:
    CallLog& m_log;
};

} // namespace

// The joining device stages the host's phases as the host shows them: each set piece's whistle and
// replay camera, the card's camera, the penalty's and the shoot-out's comments, the period end's
// music and camera at its 90th tick, and the walk-out's shots at the host's steps. A manager still
// in another state keeps the old phase: nothing is staged until it arrives. (A replay camera drawn
// from 7-15 is logged as 7; the walk-out's effect drawn from 69-71 as 69.)
TEST_F(MatchTest, TheJoiningDeviceStagesEachPhaseAsTheHostShowsIt) {
    CallLog staged;
    CStagingCamera stagingCamera{staged};
    CStagingSound stagingSound{staged};
    CJoinedLink link;
    MatchServices services = ai.Services();
    services.camera = &stagingCamera;
    services.sound = &stagingSound;
    services.multiplayer = &link;
    ai.SetServices(services);
    device->NewMatch(AI_NORMAL, true);
    TeamShareStatus& s = teams->Status();

    const struct {
        const char* what;
        int state, period, mpState;
        std::vector<int> steps; // one staged tick each
        int ticksAtLastStep;    // further ticks at the last step
        bool shootOutComment;
        int entrance;           // the host's walk-out step, -1 none
        std::vector<std::string> calls;
        int hud; // -1: not asked
    } cases[] = {
        {"goal kick", MS_GOALKICK, 1, 12, {0, 1}, 0, false, -1,
         {"camera ResetCameraModeStack 1", "sound PlaySFX 28", "camera PushCameraMode 11", "camera SetReplayCameraMode 7"}, -1},
        {"free kick", MS_FREEKICK, 1, 12, {0, 1}, 0, false, -1,
         {"camera ResetCameraModeStack 1", "sound PlaySFX 26", "camera PushCameraMode 11", "camera SetReplayCameraMode 16"}, -1},
        {"corner", MS_CORNER, 1, 12, {0, 3}, 0, false, -1, {"camera ResetCameraModeStack 1", "sound PlaySFX 28"}, -1},
        {"card", MS_CARD, 1, 16, {0, 1, 2}, 0, false, -1,
         {"sound PlaySFX 26", "camera PushCameraMode 11", "camera SetReplayCameraMode 19", "camera ResetStatus",
          "camera SetRefereeRaiseCardMode"}, -1},
        {"penalty in play", MS_PENALTY, 2, 13, {0, 3}, 0, false, -1, {"camera ResetStatus"}, 17},
        {"shoot-out kick", MS_PENALTY, 5, 13, {0, 3}, 0, true, -1, {"camera ResetStatus"}, 18},
        {"shoot-out comment", MS_PENALTY, 5, 13, {0}, 0, true, -1, {"camera ResetStatus"}, 21},
        {"half time", MS_PERIODEND, 1, 14, {0}, 89, false, -1,
         {"camera ResetStatus", "sound PlayBGM 3", "camera SetHalfMatchMode 0"}, -1},
        {"walk-out", MS_WALKOUT, 1, 9, {0}, 3, false, 33,
         {"camera SetEntranceMode 33", "sound PlaySFX 69", "sound StartBankBGM"}, -1},
        {"lagging manager", MS_CARD, 1, 12, {0, 1, 2}, 0, false, -1, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.matchState = MS_PLAY;
        s.period = c.period;
        s.hudComment = -1;
        teams->SetMatchStateForClient(c.state, &teams->GetTeam(0), 0, 0);
        link.state = c.mpState;
        link.shootOutComment = c.shootOutComment;
        link.entranceStep = c.entrance;
        staged.calls.clear();
        for (int step : c.steps) {
            s.placementState = step;
            teams->UpdatePlacementForClient();
        }
        for (int t = 0; t < c.ticksAtLastStep; ++t)
            teams->UpdatePlacementForClient();
        EXPECT_EQ(staged.calls, c.calls);
        if (c.hud >= 0) {
            EXPECT_EQ(s.hudComment, c.hud);
        }
    }
    // The shoot-out's comment is given once a kick.
    s.placementState = 1;
    teams->UpdatePlacementForClient();
    s.placementState = 0;
    s.hudComment = -1;
    teams->UpdatePlacementForClient();
    EXPECT_EQ(s.hudComment, -1);
}

// A red card's line on the joining device once the card has been shown (step 5): for the match's
// first red card, whose side has no name clip here, the booked footballer's name and "off he goes";
// a yellow card, or a footballer without a name clip, says nothing.
TEST_F(MatchTest, TheJoiningDeviceCallsTheSentOffFootballersName) {
    CallLog staged;
    CStagingCamera stagingCamera{staged};
    CStagingSound stagingSound{staged};
    CJoinedLink link;
    MatchServices services = ai.Services();
    services.camera = &stagingCamera;
    services.sound = &stagingSound;
    services.multiplayer = &link;
    ai.SetServices(services);
    device->NewMatch(AI_NORMAL, true);
    TeamShareStatus& s = teams->Status();
    link.state = 16;

    const struct {
        const char* what;
        int kind;     // the booked side's card: 0 yellow, 1 red
        int nameClip; // the footballer's name clip offset, -1 none
        std::vector<std::string> lines;
    } cases[] = {
        {"the first red card", 1, 7, {"sound PlayConcat 471 4995"}},
        {"a yellow card", 0, 7, {}},
        {"a red card to a footballer without a name clip", 1, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTeam& carded = teams->GetTeam(1);
        carded.m_cardField = 3;
        carded.m_cardKind = c.kind;
        stagingSound.nameClip = c.nameClip;
        s.matchState = MS_PLAY;
        teams->SetMatchStateForClient(MS_CARD, &teams->GetTeam(0), 0, 0);
        staged.calls.clear();
        for (int step : {0, 1, 2, 5}) {
            s.placementState = step;
            teams->UpdatePlacementForClient();
        }
        std::vector<std::string> lines;
        for (const std::string& call : staged.calls)
            if (call.rfind("sound PlayConcat", 0) == 0)
                lines.push_back(call);
        EXPECT_EQ(lines, c.lines);
    }
}
