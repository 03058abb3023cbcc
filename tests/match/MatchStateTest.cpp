// The match state machine: the requests it ignores, the HUD comments and counters of each state, the
// possession clock, the camera and sound reactions, and the messages a multiplayer host sends.
#include "MatchStandIns.h"
#include "TeamFixtures.h"

#include "engine/math/VectorHelper.h"
#include "match/Ball.h"

#include <algorithm>
#include <utility>

namespace {

// Puts a match into open play in period 1 and hands the tests a direct pointer to the live status.
// A test writes the status fields to set up a situation, sends one request through SetMatchState,
// then reads the same object back. Nothing is copied, so values left by one table row are still
// there for the next unless the loop writes them again.
class MatchStateTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        NewMatch(AI_NO_TEAM_AI); // in play, period 1
        // Status() yields the object itself, so a write through s is what the next SetMatchState
        // call works on.
        s = &teams->Status();
    }
    bool Logged(const std::string& call) const {
        return std::find(log.calls.begin(), log.calls.end(), call) != log.calls.end();
    }
    // Returns a pointer because SetMatchState takes the team that way, and stateTeam can then be
    // compared with it directly.
    CTeam* Team(int i) { return &teams->GetTeam(i); }
    TeamShareStatus* s = nullptr;
};

} // namespace

// Refused requests fall into two groups. Repeating the current state, or asking for a goal, goal
// kick or corner in the shoot-out, still sets the step timer to 0. Asking for play while a
// decision is pending, or for a number that is no accepted state, leaves even the timer alone.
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
    // The rows share one status, so each field that is checked is primed again. 50, 77 and 5 are
    // marker values that a handled request would be seen to overwrite.
    for (const Case& c : cases) {
        s->matchState = c.from;
        s->period = c.period;
        s->stepTimer = 50;
        s->hudComment = 77;
        s->argA = 5;
        // The arguments 1 and 2 differ from the primed argA of 5, so a refused request that still
        // stored its arguments would show.
        teams->SetMatchState(c.request, Team(1), 1, 2);
        EXPECT_EQ(s->matchState, c.from) << c.name;
        EXPECT_EQ(s->stepTimer, c.timerReset ? 0 : 50) << c.name;
        EXPECT_EQ(s->hudComment, 77) << c.name;
        EXPECT_EQ(s->argA, 5) << c.name;
    }
}

// With match type 2, a goal in period 3 or 4 turns into the period's end. The same type in period
// 2, and type 0 in period 3, keep the ordinary goal state, so both the type and the period must
// match.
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
            // The redirected request does not keep its own team and arguments: the goal was sent
            // with Team(1) and 0, and the period end is stored with Team(0) and -1.
            EXPECT_EQ(s->stateTeam, Team(0));
            EXPECT_EQ(s->argA, -1);
        }
    }
}

// A change moves the old state and the old set-piece step into the prev fields before the new ones
// are written. Step 4 therefore ends up in prevPlacementState, while placementState starts again
// at 0.
TEST_F(MatchStateTest, StateIsStoredWithItsTeamArgumentsAndThePreviousState) {
    s->placementState = 4;
    // Any non-null pointer serves here; it is set so that the nullptr check below proves the
    // change cleared it.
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

// Each row gives the HUD comment a state asks for and what it adds to the team's counters. At the
// end of periods 2 and 4 the comment depends on straightToPenalties, 2 with it and 4 without. The
// ends of periods 1 and 3 give 0. The card row expects -1, the primed value, because a card leaves
// the comment untouched.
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
        // Going back to open play matters for the run of period-end rows: without it the second
        // would repeat the current state and be ignored.
        s->matchState = MS_PLAY;
        s->period = c.period;
        s->straightToPenalties = c.straightToPenalties;
        s->hudComment = -1;
        // Resetting per row lets the expected counts be plain 0 or 1 instead of running totals.
        Team(1)->ResetMatchCounters();
        teams->SetMatchState(c.state, Team(1), 0, 0);
        EXPECT_EQ(s->hudComment, c.hud) << c.state << " period " << c.period;
        EXPECT_EQ(Team(1)->m_stats[CTeam::kStatCorners], c.corners) << c.state;
        EXPECT_EQ(Team(1)->m_stats[CTeam::kStatPenalties], c.penalties) << c.state;
    }
}

// Covers the first shoot-out kick, the comment a pending decision brings up, and the way out of a
// decision back into play.
TEST_F(MatchStateTest, PenaltiesAndDecisions) {
    // The first kick of a shoot-out sets the ends and announces it; later kicks say nothing.
    s->period = 5;
    // The ends start as 0 and 1 and are expected the other way round afterwards, so the check
    // fails if the kick leaves the directions alone.
    Team(0)->m_attackDirection = 0;
    Team(1)->m_attackDirection = 1;
    s->hudComment = -1;
    teams->SetMatchState(MS_PENALTY, Team(1), 0, 0);
    EXPECT_EQ(s->hudComment, 20);
    EXPECT_EQ(Team(0)->m_attackDirection, 1);
    EXPECT_EQ(Team(1)->m_attackDirection, 0);
    // A shoot-out kick is not added to the penalty statistic, whereas a penalty in period 1 adds
    // one.
    EXPECT_EQ(Team(1)->m_stats[CTeam::kStatPenalties], 0);

    struct Case {
        int pending, atPlacement, hud;
    } cases[] = {{MS_THROWIN, 0, 9}, {MS_FOULFREEKICK, 0, 7}, {MS_FOULFREEKICK, MS_CARD, -1}, {MS_PENALTY, 0, 5},
                 {MS_CORNER, 0, -1}};
    // A pending throw-in or penalty shows the same comment as entering that state directly, 9 or
    // 5. A pending foul free kick shows 7, but nothing when matchStateAtPlacement is the card
    // state. A pending corner leaves the primed -1.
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
    // The decision is emptied first, and the route to open play leads through a goal kick, because
    // a direct request for play out of the decision state is refused.
    teams->Decision() = PendingDecision{};
    s->matchState = MS_DECISION;
    teams->SetMatchState(MS_GOALKICK, Team(0), 0, 0);
    teams->SetMatchState(MS_PLAY, nullptr, 0, 0);
    EXPECT_EQ(s->resumeCleared, 0);
}

// The danger here is counting twice, since a decided penalty passes through SetMatchState once as
// a decision and again as the penalty itself. The opposite mistake is a decision left behind that
// hides the next penalty from the statistic.
TEST_F(MatchStateTest, ADecidedPenaltyCountsOnceAndLeavesNoDecisionForTheNext) {
    // A foul in the area goes through the referee's decision (straight on, or by the cut-scene);
    // the penalty it names counts once, and a later penalty awarded straight from a card counts too.
    const int paths[][4] = {{MS_DECISION, MS_PENALTY, 0, 0}, {MS_DECISION, MS_REPOSITION, MS_PENALTY, 0}};
    // The paths differ in length and are filled up with 0, which the inner loop skips.
    for (const auto& path : paths) {
        s->period = 1;
        s->matchState = MS_PLAY;
        Team(1)->ResetMatchCounters();
        teams->Decision() = PendingDecision{MS_PENALTY, Team(1), -1, -1, 0};
        // The penalty request carries -1 and -1, the same pair the pending decision was given; the
        // other states on the path get 0 and 0.
        for (int state : path)
            if (state != 0)
                teams->SetMatchState(state, Team(1), state == MS_PENALTY ? -1 : 0, state == MS_PENALTY ? -1 : 0);
        EXPECT_EQ(Team(1)->m_stats[CTeam::kStatPenalties], 1) << path[1];
        // Reaching the decided state must empty the pending decision, otherwise the later penalty
        // would be taken for the one already counted.
        EXPECT_EQ(teams->Decision().state, 0) << path[1];
        // Play has to come in between, because a penalty requested during a penalty is the same
        // state again and would be ignored.
        teams->SetMatchState(MS_PLAY, nullptr, 0, 0);
        s->hudComment = -1;
        teams->SetMatchState(MS_PENALTY, Team(1), 110000, 0);
        // The second penalty comes without a decision and must raise the count from 1 to 2 and
        // show its comment.
        EXPECT_EQ(Team(1)->m_stats[CTeam::kStatPenalties], 2) << path[1];
        EXPECT_EQ(s->hudComment, 5) << path[1];
    }
    // A decided throw-in is spent too: the next throw-in is announced as any other.
    s->matchState = MS_PLAY;
    // The decision and the throw-in that follows carry the same team and place, as when the
    // decided set piece is really carried out.
    teams->Decision() = PendingDecision{MS_THROWIN, Team(0), 1000, 90000, 0};
    teams->SetMatchState(MS_DECISION, Team(0), 0, 0);
    teams->SetMatchState(MS_THROWIN, Team(0), 1000, 90000);
    EXPECT_EQ(teams->Decision().state, 0);
}

// Possession is added up when play stops. The clock runs from 1000 to 5000 while team 0 has the
// ball, so a stoppage that counts adds 4000 to the 1 a team holds after its counters are reset.
// Period over, decision, substitution and a throw-in in period 5 add nothing.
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
        // Starting from a goal kick makes the following request for play a real change, which
        // stamps the clock value 1000 as the start of the possession.
        s->matchState = MS_GOALKICK;
        s->period = c.period;
        Team(0)->ResetMatchCounters();
        Team(1)->ResetMatchCounters();
        // Only team 0 is given the ball, so team 1 must stay at 1 in each row.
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

// The whole log is compared, order included, so an extra, missing or swapped call fails a row just
// as a wrong argument does. For a decision the sound depends on the pending state: 25 for a free
// kick, 28 for a corner, 26 for a card.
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
        // Cleared right before the request, so the log holds what this one change caused and
        // nothing from the row before.
        log.calls.clear();
        teams->SetMatchState(c.state, Team(0), 0, 0);
        EXPECT_EQ(log.calls, c.expected) << c.state << " pending " << c.pending;
    }
    // The kick-off starts set-piece step 3 unless step 11 runs.
    s->matchState = MS_PLAY;
    // Other changes, such as a throw-in, start at step 0; a kick-off begins further on.
    teams->SetMatchState(MS_KICKOFF, Team(0), 0, 0);
    EXPECT_EQ(s->placementState, 3);
}

// Each expected message is a list of four numbers, the first being the multiplayer state the host
// enters. In the rows starting with 12 the second number is the match state and the third the
// team's index, or -1 for a substitution. Injury, highlights and walk-out send nothing.
TEST_F(MatchStateTest, HostSendsEveryStateChange) {
    WithMultiplayer();
    // The scores differ so that their packing can be seen: the period end expects 3 + 256 * 1 =
    // 259, with team 0's goals in the low byte and team 1's in the next.
    teams->GetTeam(0).m_score = 3;
    teams->GetTeam(1).m_score = 1;
    // The free kick row expects 10 as its last number, which is 160 / 16; the foul free kick row
    // expects 0 there.
    s->offsideWord = 160;
    struct Case {
        int state, pending;
        std::vector<int> message; // empty: none
    } cases[] = {
        // A kick-off carries the commentary clip that plays (the goal call, or the kick-off's own).
        {MS_GOAL, 0, {11, 256, 4856, 0}},
        {MS_KICKOFF, 0, {11, 257, 4889, 0}},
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
        // In the decision row the team asked for is Team(1) but the decision belongs to Team(0).
        // The last number, 6 + 256 * 0, carries the decided corner in the low byte and the
        // decision's team above it.
        teams->Decision() = PendingDecision{c.pending, c.pending ? Team(0) : nullptr, 100000, -50000, 0};
        multiplayer.m_messages.clear();
        // Set again for each row because a kick-off starts its own clip, 4889, which would
        // otherwise still be current in the next row. The goal row expects the 4856 set here.
        sound.m_stream = 4856;
        teams->SetMatchState(c.state, Team(1), 0, 0);
        if (c.message.empty())
            EXPECT_TRUE(multiplayer.m_messages.empty()) << c.state;
        else
            EXPECT_EQ(multiplayer.m_messages, std::vector<std::vector<int>>{c.message}) << c.state;
    }
    // A penalty names the devices whose users kick (its first argument's low byte) and keep (its
    // second); 255 and -1 where no user plays that side.
    const struct {
        int teamOfHost, teamOfOther;
        std::vector<int> message;
    } penalties[] = {
        {1, 0, {13, 0, 1, 1}},
        {0, 1, {13, 1, 0, 1}},
        {0, -1, {13, 255, 0, 1}},
        {1, 1, {13, 0, -1, 1}},
    };
    // The kick belongs to team 1 throughout. With the host's user on team 1 and the other's on
    // team 0, device 0 kicks and device 1 keeps, giving 0 and 1. With both users on team 1, device
    // 0 is the one named as kicker and the keeper is -1.
    for (const auto& p : penalties) {
        multiplayer.m_teamOf[0] = p.teamOfHost;
        multiplayer.m_teamOf[1] = p.teamOfOther;
        s->matchState = MS_PLAY;
        multiplayer.m_messages.clear();
        teams->SetMatchState(MS_PENALTY, Team(1), 0, 0);
        EXPECT_EQ(multiplayer.m_messages, std::vector<std::vector<int>>{p.message})
            << "host's user on " << p.teamOfHost << ", the other's on " << p.teamOfOther;
    }
    // Takes both users off the teams again, so the checks that follow don't depend on the last
    // penalty row.
    multiplayer.m_teamOf[0] = multiplayer.m_teamOf[1] = -1;
    // No clip started: -1.
    sound.m_stream = -1;
    s->matchState = MS_PLAY;
    multiplayer.m_messages.clear();
    teams->SetMatchState(MS_GOAL, Team(1), 0, 0);
    EXPECT_EQ(multiplayer.m_messages, (std::vector<std::vector<int>>{{11, 256, -1, 0}}));
    // A joining device sends nothing.
    multiplayer.m_host = false;
    // The list is emptied first, so the throw-in below would be the only possible message in it.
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
    bool IsHost() const override { return host; }
    // State changes sent to this link are dropped; what a test looks at is the staging, not the
    // messages.
    void EnterMPState(int, int, int, int) override {}
    // The test sets this number by hand. Leaving it on another phase's value is how a lagging
    // manager is played.
    int GetCurrentMPState() const override { return state; }
    int GetHostEntranceStep() const override { return entranceStep; }
    // Reading the flag also clears it, so one true is handed out once and the next call gets false
    // until a test sets it again.
    bool TakeShootOutComment() override { return std::exchange(shootOutComment, false); }
    // The outputs are written even when the result is false; both are -1 then, the default for a
    // device whose user plays on neither team.
    bool GetOwnPlayer(int& team, int& slot) const override {
        team = ownTeam;
        slot = ownSlot;
        return ownTeam >= 0;
    }
    int ownTeam = -1, ownSlot = -1;
    int state = -1;
    int entranceStep = -1;
    bool shootOutComment = false;
    bool host = false;
};

// Writes camera requests as text into the log it shares with the sound, so the order between the
// two can be checked. The play mode and offside mode are swallowed and must not appear in an
// expected list.
class CStagingCamera final : public IMatchCamera {
public:
    explicit CStagingCamera(CallLog& log) : m_log(log) {}
    void ResetStatus() override { m_log.Add("camera ResetStatus"); }
    void ResetCameraModeStack(int m) override { m_log.Add(CallLog::N("camera ResetCameraModeStack", m)); }
    void PushCameraMode(int m) override { m_log.Add(CallLog::N("camera PushCameraMode", m)); }
    void PopCameraMode() override { m_log.Add("camera PopCameraMode"); }
    void SetCameraPlayMode(int) override {}
    void SetOffsideMode(bool) override {}
    // A drawn mode can't be predicted, so 7 to 15 are all written as 7. Values outside that range,
    // such as 16 or 19, are logged as they are.
    void SetReplayCameraMode(int m) override { m_log.Add(CallLog::N("camera SetReplayCameraMode", m < 7 || m > 15 ? m : 7)); }
    void SetRefereeRaiseCardMode() override { m_log.Add("camera SetRefereeRaiseCardMode"); }
    void SetHalfMatchMode(int step) override { m_log.Add(CallLog::N("camera SetHalfMatchMode", step)); }
    void SetEndMatchMode(int step) override { m_log.Add(CallLog::N("camera SetEndMatchMode", step)); }
    void SetEntranceMode(int shot) override { m_log.Add(CallLog::N("camera SetEntranceMode", shot)); }
    // Logs the angle's value at the time of the call, or -1 for a null pointer, followed by the
    // variant. The position is left out of the text and kept in placementSpot.
    void SetPlacementMode(const M3DXVector3& spot, const int* angle, int variant) override {
        m_log.Add(CallLog::N("camera SetPlacementMode", angle ? *angle : -1, variant));
        placementSpot = spot;
        // Keeps the pointer and not the number, so a test can see the angle change later without a
        // new camera call. It may be read only while the angle it points to exists.
        placementAngle = angle;
    }
    M3DXVector3 placementSpot{};
    const int* placementAngle = nullptr;

private:
    CallLog& m_log;
};

// Logs sounds as text beside the camera's calls, with two exceptions: streamed clips go into a
// list of their own, and resuming the bank music leaves no trace.
class CStagingSound final : public IMatchSound {
public:
    explicit CStagingSound(CallLog& log) : m_log(log) {}
    // The walk-out's effect is drawn from three numbers; writing all three as 69 keeps the
    // expected list fixed.
    void PlaySFX(int id) override { m_log.Add(CallLog::N("sound PlaySFX", id >= 69 && id <= 71 ? 69 : id)); }
    // Kept out of the log so that commentary clips don't disturb the expected call lists; a test
    // that cares counts them in streams.
    void PlayStream(int id) override { streams.push_back(id); }
    void SetBusyNoiseFlag(bool on) override { m_log.Add(CallLog::N("sound SetBusyNoiseFlag", on)); }
    void ResumeBankBGM() override {}
    void StartBankBGM() override { m_log.Add("sound StartBankBGM"); }
    void StopBGM() override { m_log.Add("sound StopBGM"); }
    void StopAll() override { m_log.Add("sound StopAll"); }
    void StopAllButCrowd() override { m_log.Add("sound StopAllButCrowd"); }
    void Stop(int channel) override { m_log.Add(CallLog::N("sound Stop", channel)); }
    void StopStream(int channel) override { m_log.Add(CallLog::N("sound StopStream", channel)); }
    void PlayBGM(int id, bool) override { m_log.Add(CallLog::N("sound PlayBGM", id)); }
    // Puts the clips on one line in playing order: the two clips 471 and 4995 become "sound
    // PlayConcat 471 4995". A count of 0 leaves the bare name.
    void PlayConcat(const int* clips, int count) override {
        std::string line = "sound PlayConcat";
        for (int k = 0; k < count; ++k)
            line += " " + std::to_string(clips[k]);
        m_log.Add(line);
    }
    // Ignores the name asked for and gives the value the test has set, with -1 standing for a
    // footballer who has no clip.
    int FindNameClip(const char*) const override { return nameClip; }
    int nameClip = -1;
    std::vector<int> streams;

private:
    CallLog& m_log;
};

// A joining device's services for a test: its camera and sound record what it stages into one log.
struct CJoiningStage {
    // Must stay declared before the camera and the sound: members are built in declaration order,
    // and both take a reference to this log.
    CallLog log;
    CStagingCamera camera{log};
    CStagingSound sound{log};
    CJoinedLink link;
    // Takes the manager's present services and replaces three of them, so the rest keep working as
    // the fixture set them up. The pointers lead into this object, which has to stay alive and in
    // place while the manager uses them.
    void Install(CAIManager& ai) {
        MatchServices services = ai.Services();
        services.camera = &camera;
        services.sound = &sound;
        services.multiplayer = &link;
        ai.SetServices(services);
    }
};

} // namespace

// The joining device stages the host's phases as the host shows them: each set piece's whistle and
// replay camera, the card's camera, the penalty's and the shoot-out's comments, the period end's
// music and camera at its 90th tick, and the walk-out's shots at the host's steps. A manager still
// in another state keeps the old phase: nothing is staged until it arrives. (A replay camera drawn
// from 7-15 is logged as 7; the walk-out's effect drawn from 69-71 as 69.)
TEST_F(MatchTest, TheJoiningDeviceStagesEachPhaseAsTheHostShowsIt) {
    CJoiningStage joined;
    joined.Install(ai);
    CallLog& staged = joined.log;
    CJoinedLink& link = joined.link;
    device->NewMatch(AI_NORMAL, true);
    TeamShareStatus& s = teams->Status();

    // A row names the phase, the multiplayer state the manager has reached, the host's steps to
    // play through, and the calls expected from those ticks. When mpState doesn't belong to the
    // phase, as with 12 for a card, the expected list is empty.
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
         {"sound SetBusyNoiseFlag 0", "camera SetEntranceMode 33", "sound PlaySFX 69", "sound StartBankBGM"}, -1},
        {"lagging manager", MS_CARD, 1, 12, {0, 1, 2}, 0, false, -1, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each phase is entered from open play, so that entering it is a real change even if the
        // row before used the same state.
        s.matchState = MS_PLAY;
        s.period = c.period;
        s.hudComment = -1;
        teams->SetMatchStateForClient(c.state, &teams->GetTeam(0), 0, 0);
        link.state = c.mpState;
        link.shootOutComment = c.shootOutComment;
        link.entranceStep = c.entrance;
        // Cleared after the phase has been entered, so the comparison covers the ticks alone and
        // not what entering it caused.
        staged.calls.clear();
        for (int step : c.steps) {
            // The test plays the host here by writing the step itself before each tick.
            s.placementState = step;
            teams->UpdatePlacementForClient();
        }
        // For half time the one tick at step 0 and 89 more make 90, the tick at which music and
        // camera are due. The walk-out gets 1 + 3 ticks with the host's step unchanged and still
        // expects its shot and effect once.
        for (int t = 0; t < c.ticksAtLastStep; ++t)
            teams->UpdatePlacementForClient();
        EXPECT_EQ(staged.calls, c.calls);
        // Step 0 of a shoot-out kick with the host's word gives comment 21. The row that goes on
        // to step 3 ends with 18, so the later step replaces the first comment.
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

// The rest of the host's phases on the joining device: the kick-off's silence and whistle, the penalty
// seen from the side of its spot once the host names the taker, the crowd calming at the walk-out's
// third step, a footballer sent off at the card leaving before the free kick, nobody left on the pitch
// behind the statistics, a throw-in decision's comment, and a shoot-out readied at the period end's
// 90th tick (its states still the host's). A manager still in another state stages none of it.
TEST_F(MatchTest, TheJoiningDeviceFinishesEachPhaseAsTheHostDoes) {
    CJoiningStage joined;
    joined.Install(ai);
    CallLog& staged = joined.log;
    CStagingCamera& stagingCamera = joined.camera;
    CJoinedLink& link = joined.link;
    device->NewMatch(AI_NORMAL, true);
    for (int side = 0; side < 2; ++side)
        teams->GetTeam(side).EnableAllPlayersStatus(1); // the fixture's actors leave them off
    TeamShareStatus& s = teams->Status();
    // Clears the log before entering the phase, so calls made by the entry itself count as well,
    // and a block that doesn't want them has to clear it again. The manager's state is set first,
    // which lets a row enter the phase already lagging.
    auto enter = [&](int state, int mpState, int period) {
        s.matchState = MS_PLAY;
        s.period = period;
        link.state = mpState;
        staged.calls.clear();
        teams->SetMatchStateForClient(state, &teams->GetTeam(0), 0, 0);
    };
    // One tick per number listed; a repeated number is a further tick at the same step.
    auto stage = [&](std::initializer_list<int> steps) {
        for (int step : steps) {
            s.placementState = step;
            teams->UpdatePlacementForClient();
        }
    };
    // Picks the logged calls that begin with the prefix, in order, so a block can check the sound
    // without listing the camera's calls, or the reverse.
    auto only = [&](const char* prefix) {
        std::vector<std::string> out;
        for (const std::string& call : staged.calls)
            if (call.rfind(prefix, 0) == 0)
                out.push_back(call);
        return out;
    };

    {
        SCOPED_TRACE("kick-offs: the state's silence, then the step's whistle");
        const struct {
            int period;
            std::vector<std::string> silence;
        } kickOffs[] = {{1, {"sound StopAllButCrowd"}}, {2, {"sound Stop 1", "sound Stop 3"}}};
        for (const auto& k : kickOffs) {
            // The silence is expected twice over the entry and the ticks, the whistle once
            // although step 3 is staged twice. For period 1 that makes 2 * 3 + 1 = 7 calls, for
            // period 2 it makes 2 * 4 + 1 = 9.
            std::vector<std::string> once = k.silence;
            once.push_back("sound SetBusyNoiseFlag 0");
            once.push_back("sound StopStream 0");
            std::vector<std::string> expected = once;
            expected.insert(expected.end(), once.begin(), once.end());
            expected.push_back("sound PlaySFX 25");
            enter(MS_KICKOFF, 11, k.period);
            stage({0, 3, 3});
            EXPECT_EQ(only("sound"), expected) << "period " << k.period;
        }
        // The restart after a goal expects no silencing, just the crowd flag and one whistle at
        // step 3.
        enter(MS_GOAL, 11, 1);
        stage({0, 1, 3});
        EXPECT_EQ(only("sound"), (std::vector<std::string>{"sound SetBusyNoiseFlag 0", "sound PlaySFX 25"})) << "after a goal";
        enter(MS_GOAL, 12, 1);
        stage({0, 1, 3});
        EXPECT_TRUE(only("sound").empty()) << "a lagging manager";
    }
    {
        SCOPED_TRACE("the penalty's side view");
        const struct {
            const char* what;
            int mpState, ballX;
            bool taker;
            std::vector<std::string> calls;
        } penalties[] = {
            {"spot left of the middle", 13, -100000, true, {"camera ResetStatus", "camera SetPlacementMode 49152 0"}},
            {"spot right of it", 13, 100000, true, {"camera ResetStatus", "camera SetPlacementMode 16384 0"}},
            {"no taker named", 13, 100000, false, {"camera ResetStatus"}},
            {"lagging manager", 17, 100000, true, {}},
        };
        // The sign of the spot's x picks the side: -100000 expects angle 49152 and 100000 expects
        // 16384. Without a taker the camera is reset but no side view is set.
        for (const auto& c : penalties) {
            enter(MS_PENALTY, c.mpState, 1);
            ai.GetBall()->SetPosition(M3DXVector3(c.ballX, 0, 3000));
            teams->Roles().taker = c.taker ? teams->GetTeam(1).GetPlayer(9) : nullptr;
            // Drops the calls of the entry, which ran before the ball and the taker were in place.
            staged.calls.clear();
            stage({0, 3});
            EXPECT_EQ(only("camera"), c.calls) << c.what;
            // Two expected calls mean a placement view was set; in the other rows placementSpot
            // would still hold the value of an earlier one.
            if (c.calls.size() == 2) {
                EXPECT_EQ(stagingCamera.placementSpot.x, c.ballX) << c.what;
            }
        }
    }
    {
        SCOPED_TRACE("this user's own set piece seen from behind the ball, from the taker's fourth tick");
        // Makes slot 7 of team 0 this device's footballer. The view is expected when the taker is
        // that same team and slot, so the row with team 1's slot 7 gets none.
        link.ownTeam = 0;
        link.ownSlot = 7;
        const struct {
            const char* what;
            int state, mpState, takerTeam;
            std::vector<std::string> calls;
        } kicks[] = {
            {"this user's free kick", MS_FOULFREEKICK, 12, 0, {"camera SetPlacementMode 8192 0"}},
            {"this user's corner", MS_CORNER, 12, 0, {"camera SetPlacementMode 8192 1"}},
            {"the other user's free kick", MS_FREEKICK, 12, 1, {}},
            {"lagging manager", MS_GOALKICK, 17, 0, {}},
        };
        for (const auto& c : kicks) {
            enter(c.state, c.mpState, 1);
            ai.GetBall()->SetPosition(M3DXVector3(60000, 0, -20000));
            teams->Roles().taker = teams->GetTeam(c.takerTeam).GetPlayer(7);
            // The aim 0x2000 is 8192, the angle the expected calls show.
            teams->SetClientPlacementAim(0x2000);
            // One tick at step 0 and three at step 3, which is one short of the tick that brings
            // the view.
            stage({0, 3, 3, 3});
            std::vector<std::string> views;
            for (const std::string& call : only("camera"))
                if (call.rfind("camera SetPlacementMode", 0) == 0)
                    views.push_back(call);
            EXPECT_TRUE(views.empty()) << c.what << ": not before the fourth tick";
            // These are the fourth to sixth ticks at step 3. Exactly one placement call is
            // expected from them, so the view is set once and not again on each tick.
            stage({3, 3, 3});
            views.clear();
            for (const std::string& call : only("camera"))
                if (call.rfind("camera SetPlacementMode", 0) == 0)
                    views.push_back(call);
            EXPECT_EQ(views, c.calls) << c.what;
            if (!c.calls.empty()) {
                EXPECT_EQ(stagingCamera.placementSpot.x, 60000) << c.what;
                // The view turns with the host's aim as its messages bring it.
                teams->SetClientPlacementAim(0x3000);
                ASSERT_NE(stagingCamera.placementAngle, nullptr);
                EXPECT_EQ(*stagingCamera.placementAngle, 0x3000) << c.what;
            }
        }
        // Back to a device without a footballer of its own, so the blocks that follow don't get
        // this view.
        link.ownTeam = link.ownSlot = -1;
    }
    {
        SCOPED_TRACE("the walk-out's crowd calms once, at the host's third step");
        enter(MS_WALKOUT, 9, 1);
        // One tick for each of the host's steps. The crowd flag must come after shot 2 and before
        // shot 3, and it must not come again at step 4.
        for (int step : {1, 2, 3, 4}) {
            link.entranceStep = step;
            stage({0});
        }
        std::vector<std::string> seen;
        // Keeps the entrance shots and the crowd flag, whose order matters here, and leaves out
        // the walk-out's effects and music.
        for (const std::string& call : staged.calls)
            if (call.find("Entrance") != std::string::npos || call.find("Busy") != std::string::npos)
                seen.push_back(call);
        EXPECT_EQ(seen, (std::vector<std::string>{"camera SetEntranceMode 0", "camera SetEntranceMode 1", "camera SetEntranceMode 2", "sound SetBusyNoiseFlag 0",
                                                  "camera SetEntranceMode 3", "camera SetEntranceMode 4"}));
    }
    {
        SCOPED_TRACE("a footballer sent off at the card leaves before the free kick");
        CTeam& booked = teams->GetTeam(1);
        // The marks belong to the squad member while the footballer on the pitch is found by slot,
        // so slot 4 has to be translated first.
        const int member = booked.GetSlotMember(4);
        booked.SetRedCardMark(member, true);
        booked.SetSentOff(member, true);
        const struct {
            const char* what;
            int before, mpState;
            bool off;
        } kicks[] = {
            {"after the card", MS_CARD, 12, true},
            {"after open play", MS_PLAY, 12, false},
            {"lagging manager", MS_CARD, 16, false},
        };
        for (const auto& c : kicks) {
            // An earlier row may have taken him off, so he is made available again before each
            // one.
            booked.GetPlayer(4)->SetAvailable(1);
            enter(c.before, 16, 1);
            link.state = c.mpState;
            // The free kick follows directly on the state entered above, which becomes
            // prevMatchState. He leaves only where that is the card and the manager has reached
            // 12; after open play, or with the manager still at 16, he stays.
            teams->SetMatchStateForClient(MS_FOULFREEKICK, &teams->GetTeam(0), 0, 0);
            EXPECT_EQ(s.prevMatchState, c.before) << c.what;
            stage({0, 3});
            EXPECT_EQ(booked.GetPlayer(4)->GetControl() == CPlayer::kControlOff, c.off) << c.what;
            EXPECT_NE(booked.GetPlayer(5)->GetControl(), CPlayer::kControlOff) << c.what << ": the others stay";
        }
        // The marks and the removal are undone here because the next block expects to find a full
        // pitch.
        booked.SetRedCardMark(member, false);
        booked.SetSentOff(member, false);
        booked.GetPlayer(4)->SetAvailable(1);
    }
    {
        SCOPED_TRACE("nobody stays on the pitch behind the statistics");
        // Counts the footballers of both sides whose control isn't off, 2 * 11 = 22 when everyone
        // is there.
        auto onPitch = [&] {
            int n = 0;
            for (int side = 0; side < 2; ++side)
                for (int slot = 0; slot < CTeam::kPlayers; ++slot)
                    n += teams->GetTeam(side).GetPlayer(slot)->GetControl() != CPlayer::kControlOff ? 1 : 0;
            return n;
        };
        ASSERT_EQ(onPitch(), 22);
        enter(MS_PERIODOVER, 14, 1);
        stage({0});
        EXPECT_EQ(onPitch(), 22) << "a lagging manager";
        // The phase isn't entered again: once the manager arrives at 15, the next tick at the same
        // step clears the pitch.
        link.state = 15;
        stage({0});
        EXPECT_EQ(onPitch(), 0);
        // Brings both teams back for the blocks that follow.
        for (int side = 0; side < 2; ++side)
            teams->GetTeam(side).EnableAllPlayersStatus(1);
    }
    {
        SCOPED_TRACE("a decision's comment");
        const struct {
            int decided, hud;
        } decisions[] = {{MS_THROWIN, 9}, {MS_CORNER, -1}};
        // The comment is expected from entering the decision, with no tick run. The decision must
        // therefore be filled in, and the comment primed with -1, before the entry. A corner
        // brings no comment.
        for (const auto& d : decisions) {
            teams->Decision() = PendingDecision{d.decided, &teams->GetTeam(1), 0, 0, 0};
            s.hudComment = -1;
            enter(MS_DECISION, 12, 1);
            EXPECT_EQ(s.hudComment, d.hud) << d.decided;
        }
        teams->Decision() = PendingDecision{};
    }
    {
        SCOPED_TRACE("the period end's 90th tick");
        s.straightToPenalties = 1;
        device->GetNewMatchInfo().matchType = 0;
        const struct {
            const char* what;
            int period, mpState, periodAfter;
            bool musicStops;
        } ends[] = {
            {"a shoot-out follows", 2, 14, 5, true},
            {"half time", 1, 14, 1, false},
            {"lagging manager", 2, 17, 2, false},
        };
        for (const auto& c : ends) {
            // Primed with 3 so that the reset to 0 shows that the shoot-out was readied; half time
            // and the lagging manager must leave it at 3.
            s.shootoutKicks = 3;
            enter(MS_PERIODEND, c.mpState, c.period);
            // This tick and the 89 below make the 90 at which the shoot-out is prepared: period 2
            // becomes 5 and the music stops once.
            stage({0});
            for (int t = 0; t < 89; ++t)
                teams->UpdatePlacementForClient();
            EXPECT_EQ(s.period, c.periodAfter) << c.what;
            EXPECT_EQ(s.shootoutKicks, c.musicStops ? 0 : 3) << c.what;
            EXPECT_EQ(only("sound StopBGM").size(), c.musicStops ? 1u : 0u) << c.what;
            EXPECT_EQ(s.matchState, MS_PERIODEND) << c.what << ": the host's state comes next";
        }
        s.straightToPenalties = 0;
    }
}

// A line-up change wanted on either device (its own menus, or the other device's sheet in a pause)
// is checked and carried out on the joining device at a restart's set-up step, as the host does at
// its stoppage; one from the bench is called at that step's 70th tick. Half time, a shoot-out, a
// card's scene and the steps before the set-up change nothing; a lagging manager delays the change
// to its own staged tick.
TEST_F(MatchTest, TheJoiningDeviceCarriesOutTheWantedLineUpAtARestart) {
    CJoiningStage joined;
    joined.Install(ai);
    CJoinedLink& link = joined.link;
    TeamShareStatus& s = teams->Status();
    const struct {
        const char* what;
        int state, period, mpState;
        std::vector<int> steps;
        int lagTicks;   // staged ticks with the manager still in open play
        int a, b;       // team 0's entries that want each other's member
        bool done;      // the change carried out
        bool called;    // a bench change's call at the 70th tick
    } cases[] = {
        {"a throw-in, a bench change", MS_THROWIN, 2, 12, {0, 3}, 0, 5, 12, true, true},
        {"a kick-off after a goal", MS_GOAL, 1, 11, {0, 1, 3}, 0, 7, 14, true, true},
        {"a corner, two on the pitch swap", MS_CORNER, 3, 12, {0, 3}, 0, 3, 8, true, false},
        {"a lagging manager", MS_FREEKICK, 1, 12, {0, 3}, 5, 5, 12, true, true},
        {"half time", MS_PERIODEND, 1, 14, {0, 3}, 0, 5, 12, false, false},
        {"a shoot-out's kick", MS_PENALTY, 5, 13, {0, 3}, 0, 5, 12, false, false},
        {"a card's scene", MS_CARD, 1, 16, {0, 3}, 0, 5, 12, false, false},
        {"before the set-up", MS_THROWIN, 1, 12, {0, 1, 2}, 0, 5, 12, false, false},
    };
    // Each row gets a new match and fresh line-ups, since a change carried out in one would shift
    // the slots of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        device->NewMatch(AI_NORMAL, true);
        for (int t = 0; t < 2; ++t) {
            _PlayerDataBase squad[18];
            // Team 0's squad is numbered 100 to 117 and team 1's 200 to 217, so no two members
            // share a number.
            for (int m = 0; m < 18; ++m)
                squad[m] = TeamFixtures::Player(100 * (t + 1) + m, m == 0 || m == 11 ? 1 : 0x0200, 60);
            teams->GetTeam(t).SetSquad(squad, 18);
            teams->GetTeam(t).ResetLineUp();
        }
        CTeam& team = teams->GetTeam(0);
        // After the reset entry i holds member i, so exchanging the two wishes makes entry 5 want
        // member 12 and entry 12 want member 5. Nothing has moved yet; this is only the wish.
        std::swap(team.LineUpEntry(c.a).wanted, team.LineUpEntry(c.b).wanted);
        s.matchState = MS_PLAY;
        s.period = c.period;
        teams->SetMatchStateForClient(c.state, &teams->GetTeam(1), 0, 0);
        // Clips from entering the state are dropped, so the count below starts with the staged
        // ticks.
        joined.sound.streams.clear();
        for (int step : c.steps) {
            s.placementState = step;
            // With lagTicks at 5, each step first gets five ticks with the manager still in open
            // play and then one with the right state. That one tick must do the work.
            link.state = c.lagTicks > 0 ? 17 : c.mpState; // 17: open play
            for (int t = 0; t < c.lagTicks; ++t)
                teams->UpdatePlacementForClient();
            // Also runs before the last step's own tick, so it proves that the steps before the
            // set-up have not made the change either.
            EXPECT_EQ(team.GetSlotMember(c.a), c.a) << "nothing while the manager lags";
            link.state = c.mpState;
            teams->UpdatePlacementForClient();
        }
        EXPECT_EQ(team.GetSlotMember(c.a), c.done ? c.b : c.a);
        EXPECT_EQ(team.GetLineUpEntry(c.a).wanted, c.b) << "the wish stays until it is carried out";
        // Only a change with the bench counts as a substitution: entries 12 and 14 lie beyond the
        // 11 on the pitch, while entries 3 and 8 merely swap places.
        EXPECT_EQ(teams->GetSubstitutionCount(0), c.done && c.b >= CTeam::kPlayers ? 1 : 0);
        // Either of the two clips counts as the call, so the check doesn't depend on which one is
        // played.
        auto calls = [&] {
            return std::count_if(joined.sound.streams.begin(), joined.sound.streams.end(),
                                 [](int id) { return id == 5014 || id == 5015; });
        };
        // Relies on the tick moving stepTimer forward. It stops at 69, so that the next single
        // tick is the 70th.
        while (s.stepTimer < 69)
            teams->UpdatePlacementForClient();
        EXPECT_EQ(calls(), 0) << "not before the 70th tick";
        teams->UpdatePlacementForClient();
        EXPECT_EQ(calls(), c.called ? 1 : 0);
        // Runs on well past the call to show that neither the clip nor the substitution comes a
        // second time.
        for (int t = 0; t < 80; ++t)
            teams->UpdatePlacementForClient();
        EXPECT_EQ(calls(), c.called ? 1 : 0) << "called once";
        EXPECT_EQ(teams->GetSubstitutionCount(0), c.done && c.b >= CTeam::kPlayers ? 1 : 0) << "carried out once";
    }
}

// The joining device's footballers are moved by the host's scene, not by its own tick: each tick it
// works out every footballer's bearing on the ball afresh (direction, angle and ground distance), also
// while its manager lags behind the host's phase.
TEST_F(MatchTest, TheJoiningDeviceKeepsEveryFootballersBearingOnTheBall) {
    CJoiningStage joined;
    joined.Install(ai);
    device->NewMatch(AI_NORMAL, true);
    TeamShareStatus& s = teams->Status();
    s.matchState = MS_PLAY;
    // The state is entered once; the rows then change only the ball and the manager's state.
    teams->SetMatchStateForClient(MS_THROWIN, &teams->GetTeam(0), 0, 0);
    const struct {
        int x, z;       // the ball
        int mpState;    // the manager's state (12 the throw-in's, 17 still open play)
        int dist, dir;  // of footballer 4 of team 1, standing at (1000, -2000)
    } cases[] = {
        {1000, 1000, 12, 3000, CVectorHelper::DirFromDegree(CVectorHelper::DegreeFromCoordinate(0, 3000))},
        {4000, -2000, 12, 3000, CVectorHelper::DirFromDegree(CVectorHelper::DegreeFromCoordinate(3000, 0))},
        {-2000, 2000, 17, 5000, CVectorHelper::DirFromDegree(CVectorHelper::DegreeFromCoordinate(-3000, 4000))},
        {1000, -2000, 17, 0, 0},
    };
    CPlayer& p = *teams->GetTeam(1).GetPlayer(4);
    CPlayer& other = *teams->GetTeam(0).GetPlayer(0);
    const M3DXVector3 stand(1000, 0, -2000);
    // The distance is that from (1000, -2000) to the ball. A ball at (-2000, 2000) is off by -3000
    // and 4000, which gives 5000. With the ball on the footballer's own spot both distance and
    // direction must be 0.
    for (const auto& c : cases) {
        // Put back for each row, so the expected numbers don't depend on anything an earlier tick
        // did to him.
        p.SetPosition(&stand);
        ai.GetBall()->SetPosition(M3DXVector3(c.x, 0, c.z));
        joined.link.state = c.mpState;
        // -1 is no possible distance, so a value that wasn't worked out in this tick can't pass
        // for a result.
        p.m_nDistToBall = other.m_nDistToBall = -1;
        p.m_nDirToBall = -1;
        teams->UpdatePlacementForClient();
        EXPECT_EQ(p.m_nDistToBall, c.dist) << c.x << "," << c.z;
        EXPECT_EQ(p.m_nDirToBall, c.dir) << c.x << "," << c.z;
        // His position isn't set by the test, so it can check only that a distance was worked out,
        // not which.
        EXPECT_GE(other.m_nDistToBall, 0) << "every footballer of both sides";
    }
}

// The same card is staged once through UpdatePlacementForClient and once through the host's
// UpdatePlacement, and both must play the same line. It takes a red card and a name clip: a yellow
// card, or -1 for the clip, gives no line.
TEST_F(MatchTest, BothDevicesCallTheSentOffFootballersName) {
    CJoiningStage joined;
    joined.Install(ai);
    CallLog& staged = joined.log;
    CStagingSound& stagingSound = joined.sound;
    CJoinedLink& link = joined.link;
    TeamShareStatus& s = teams->Status();
    link.state = 16;

    const struct {
        const char* what;
        bool host;
        int kind;     // the booked side's card: 0 yellow, 1 red
        int nameClip; // the footballer's name clip offset, -1 none
        std::vector<std::string> lines;
    } cases[] = {
        {"the first red card", false, 1, 7, {"sound PlayConcat 471 4995"}},
        {"a yellow card", false, 0, 7, {}},
        {"a red card to a footballer without a name clip", false, 1, -1, {}},
        {"the host: the first red card", true, 1, 7, {"sound PlayConcat 471 4995"}},
        {"the host: a yellow card", true, 0, 7, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The link stays the same object for both roles; this flag alone decides which one the
        // device plays.
        link.host = c.host;
        // A new match per row keeps a red card from one row from counting in the next, which
        // matters for the rows about the first red card.
        device->NewMatch(AI_NORMAL, true);
        CTeam& carded = teams->GetTeam(1);
        carded.m_cardField = 3;
        carded.m_cardKind = c.kind;
        stagingSound.nameClip = c.nameClip;
        s.matchState = MS_PLAY;
        staged.calls.clear();
        if (c.host) {
            // The host's card scene from the referee's card (step 2) to its end.
            s.matchState = MS_CARD;
            // The state's team is the side that wasn't booked; the card itself is on team 1, where
            // the name must be looked up.
            s.stateTeam = &teams->GetTeam(0);
            for (int step : {1, 5}) {
                s.placementState = step;
                // Each step is begun at its first tick, as the timer would otherwise run on from
                // the step before.
                s.stepTimer = 0;
                teams->UpdatePlacement();
            }
        } else {
            teams->SetMatchStateForClient(MS_CARD, &teams->GetTeam(0), 0, 0);
            // Only what the steps cause is wanted, so the calls from entering the card are
            // dropped.
            staged.calls.clear();
            for (int step : {0, 1, 2, 5}) {
                s.placementState = step;
                teams->UpdatePlacementForClient();
            }
        }
        std::vector<std::string> lines;
        // Keeps the joined clip lines that contain 4995 or 4750 and skips other sounds. The
        // leading space makes the number match from its first digit.
        for (const std::string& call : staged.calls)
            if (call.rfind("sound PlayConcat", 0) == 0 && (call.find(" 4995") != std::string::npos || call.find(" 4750") != std::string::npos))
                lines.push_back(call);
        EXPECT_EQ(lines, c.lines);
    }
    link.host = false;
}
