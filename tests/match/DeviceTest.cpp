// The device: a match set up from a default description for every kind, the clock factor, the reset of
// the share status, a resumed match, the validation of the description and the frame time it reads.
#include "MatchStandIns.h"

#include "data/HistoryChallenges.h"
#include "data/Tournament.h"

namespace {

// A core whose resume flag and frame time a test sets.
class CResumeCore final : public IMatchGameCore {
public:
    // MatchFrameMs reads the frame time through this call, so changing m_frameMs is enough to feed
    // it another frame length.
    unsigned GetTickTimeOffset() const override { return m_frameMs; }
    void InitLogicMTime() override { ++m_inits; }
    void UpdateLogicMTime() override {}
    void PauseLogicMTime() override {}
    void ResumeLogicMTime() override {}
    // The device asks this during set-up, so a test must set m_resuming before it calls NewMatch.
    bool IsResumingMatch() const override { return m_resuming; }
    bool IsWatchingSavedReplay() const override { return false; }
    // The index doubles as the flag: -1 means no challenge, while 0 is a real challenge and must
    // count as one.
    bool IsHistoryChallenge() const override { return m_challenge >= 0; }
    int GetHistoryChallengeIndex() const override { return m_challenge; }
    // Counts the calls, so a test can tell that the challenge's result was shown by comparing the
    // count before and after.
    void ShowHistoryChallengeInfo() override { ++m_challengeShown; }
    int GetCoachInteractionOption() const override { return 0; }
    int GetGameMatchKind() const override { return 0; }
    void SetGameMatchKind(int) override {}
    bool IsFirstMatchPending() const override { return false; }
    IMatchRuler* GetCompetitionRuler() const override { return nullptr; }
    int GetCompetitionType() const override { return -1; }
    int GetCameraPlayMode() const override { return -1; }
    bool m_resuming = false;
    int m_challenge = -1;
    int m_challengeShown = 0;
    unsigned m_frameMs = 33;
    int m_inits = 0;
};

} // namespace

// Plays one match per kind and compares the state it opens in, the team that state belongs to and
// its two arguments. Kinds 0 and 5, and the training entries that turn into 5, open with the
// walk-out owned by team 0; kinds 1 to 4 go straight into play with no owning team.
TEST_F(MatchTest, FirstStateOfEveryKind) {
    struct Case {
        int kind, state;
        bool team0;
        int a, b;
    } cases[] = {
        {0, MS_WALKOUT, true, 0, 0},     {1, MS_PLAY, false, 0xFFFFFF, 0xFFFFFF},
        {2, MS_PLAY, false, 0xFFFFFF, 0xFFFFFF}, {3, MS_PLAY, false, 0xFFFFFF, 0xFFFFFF},
        {4, MS_PLAY, false, 0xFFFFFF, 0xFFFFFF}, {5, MS_WALKOUT, true, 0, 0},
        {7, MS_WALKOUT, true, 0, 0},     {9, MS_WALKOUT, true, 0, 0}, // training entries become kind 5
    };
    for (const Case& c : cases) {
        // Each kind starts again from the default description, so nothing that an earlier kind
        // changed in it can reach the next row.
        device->InitializeNewMatchInfo(nullptr);
        NewMatch(c.kind);
        const TeamShareStatus& s = teams->Status();
        EXPECT_EQ(s.matchState, c.state) << c.kind;
        EXPECT_EQ(s.stateTeam, c.team0 ? &teams->GetTeam(0) : nullptr) << c.kind;
        EXPECT_EQ(s.argA, c.a) << c.kind;
        EXPECT_EQ(s.argB, c.b) << c.kind;
        EXPECT_EQ(s.period, 1) << c.kind;
        // The kind is passed through InitTrainingState because the device stores the converted
        // one: entries 7 and 9 would not match their own number here.
        EXPECT_EQ(device->GetAIType(), CDevice::InitTrainingState(c.kind)) << c.kind;
        EXPECT_TRUE(device->IsMatchReady());
    }
}

// The factor shrinks as the half grows, so that their product stays the same: with the minutes
// that the challenge test lists for types 0 to 3, 5 * 120, 10 * 60, 15 * 40 and 20 * 30 all give
// 600.
TEST_F(MatchTest, ClockFactorByTimeType) {
    struct Case {
        int timeType, factor;
    } cases[] = {{0, 120}, {1, 60}, {2, 40}, {3, 30}, {4, 300}};
    for (const Case& c : cases) {
        device->GetNewMatchInfo().timeType = c.timeType;
        NewMatch(AI_NO_TEAM_AI);
        EXPECT_EQ(device->GetClockFactor(), c.factor) << c.timeType;
        EXPECT_EQ(CDevice::ClockFactorForTimeType(c.timeType), c.factor);
    }
    // Called directly, the function falls back to 30 for an unknown type. A description with time
    // type 9 doesn't get that far, since validation first clamps it to 4, whose factor is 300.
    EXPECT_EQ(CDevice::ClockFactorForTimeType(7), 30);
    EXPECT_EQ(CDevice::ClockFactorForTimeType(-1), 30);
}

TEST_F(MatchTest, OnlyKindsZeroAndFiveResetTheShareStatus) {
    struct Case {
        int kind;
        bool reset;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {4, false}, {5, true}, {8, true}};
    // Both markers are written again for each kind. A reset leaves tackleHold at 0, so without a
    // new 99 kind 1 would fail merely because kind 0 ran before it.
    for (const Case& c : cases) {
        teams->Status().tackleHold = 99;
        teams->Status().straightToPenalties = 1;
        NewMatch(c.kind);
        EXPECT_EQ(teams->Status().tackleHold, c.reset ? 0 : 99) << c.kind;
        EXPECT_EQ(teams->Status().straightToPenalties, 1) << "the reset keeps it, kind " << c.kind;
    }
}

// The team calls still get the raw entry 7, as the two SetupPlayersAvailableStatus lines show,
// although the device itself ends up with AI_TRAINING. Converting the kind before these calls
// would break the expected log.
TEST_F(MatchTest, SetUpCallsTheTeamsWithTheKindAsGiven) {
    NewMatch(AI_TRAINING_7);
    const std::vector<std::string> expected = {
        "LoadFormationInfo 0 0", "LoadFormationInfo 1 0", "SetStartingLineUp 1", "LoadTeamStatistics 0 0",
        "LoadTeamStatistics 1 1", "SetupPlayersAvailableStatus 0 7", "SetupPlayersAvailableStatus 1 7",
        "ApplyPlayerStatistics", "CleanPools 0", "CleanPools 1"};
    // This has to be an assertion that stops the test: with a shorter log, begin() +
    // expected.size() on the next line would run past the end of the vector.
    ASSERT_GE(log.calls.size(), expected.size());
    // Only the opening calls are compared in order. Further calls may follow them, as long as
    // InitTactic is the last.
    EXPECT_EQ(std::vector<std::string>(log.calls.begin(), log.calls.begin() + expected.size()), expected);
    EXPECT_EQ(log.calls.back(), "InitTactic");
    EXPECT_EQ(device->GetAIType(), AI_TRAINING);
    // Every kind but 0 plays at difficulty 4 with no weather; kind 5 without the coach interaction.
    EXPECT_EQ(device->GetDifficulty(), 4);
    EXPECT_EQ(device->GetNewMatchInfo().coach[3], 0);
}

TEST_F(MatchTest, TeamIdsOfMinusOneBecomeTwelveAndOne) {
    // Validation lets -1 through as a request for a team, so it is the match set-up that replaces
    // it, with a different id for each side.
    device->GetNewMatchInfo().teamId[0] = -1;
    device->GetNewMatchInfo().teamId[1] = -1;
    NewMatch(AI_NORMAL);
    EXPECT_EQ(teams->GetSideTeamId(0), 12);
    EXPECT_EQ(teams->GetSideTeamId(1), 1);
}

TEST_F(MatchTest, AResumedMatchKeepsStatePeriodAndClockAndSwapsEndsAfterMinuteFortyFour) {
    CResumeCore resume;
    MatchServices s = ai.Services();
    s.core = &resume;
    ai.SetServices(s);
    struct Case {
        uint32_t clock;
        // Attack directions expected for teams 0 and 1. The bound is strict: a clock of 44 * 12000
        // = 528000 still gives 1 and 0, and 528001 already gives 0 and 1.
        int home, away;
    } cases[] = {{44u * 12000u, 1, 0}, {44u * 12000u + 1u, 0, 1}, {80u * 12000u, 0, 1}};
    for (const Case& c : cases) {
        // Each row first sets up an ordinary match, then plants a state in it, and only then sets
        // up again with the flag on. Leaving the flag on from the previous row would make this
        // first set-up a resumed one too.
        resume.m_resuming = false;
        NewMatch(AI_NORMAL);
        TeamShareStatus& st = teams->Status();
        st.matchState = MS_CORNER;
        st.period = 2;
        st.clock = c.clock;
        // Unlike the state, period and clock, this value must not survive: the share status is
        // still reset on resuming, and only selected fields are carried across.
        st.tackleHold = 5;
        teams->GetTeam(0).m_score = 2;
        resume.m_resuming = true;
        NewMatch(AI_NORMAL);
        EXPECT_EQ(st.matchState, MS_CORNER);
        EXPECT_EQ(st.period, 2);
        EXPECT_EQ(st.clock, c.clock);
        EXPECT_EQ(st.tackleHold, 0);
        EXPECT_EQ(st.owner, teams);
        EXPECT_EQ(teams->GetTeam(0).m_score, 2) << "a resumed match keeps its counters";
        EXPECT_EQ(teams->GetAttackDirection(0), c.home) << c.clock;
        EXPECT_EQ(teams->GetAttackDirection(1), c.away) << c.clock;
    }
}

// The increment is a share of a 33 ms tick. The rows from 31 ms up give a full 1.0, even at 100
// ms, while shorter frames scale: 30 ms gives 30 / 33, about 0.91, and 16 ms about 0.48.
TEST(DeviceTiming, TickIncrementAndFrameCap) {
    struct Case {
        int ms;
        float inc;
    } cases[] = {{33, 1.0f}, {31, 1.0f}, {35, 1.0f}, {100, 1.0f}, {30, 30.0f / 33.0f}, {16, 16.0f / 33.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(getTimeBasedInc(c.ms), c.inc) << c.ms;
    CResumeCore core;
    struct Cap {
        unsigned frame;
        int read;
    } caps[] = {{1, 1}, {33, 33}, {100, 100}, {101, 100}, {5000, 100}};
    // Frames pass unchanged up to 100 ms and are cut to 100 beyond that, so one long stall can't
    // push the match far ahead.
    for (const Cap& c : caps) {
        core.m_frameMs = c.frame;
        EXPECT_EQ(MatchFrameMs(&core), c.read) << c.frame;
    }
    // Without a core the frame time falls back to 33 ms, one full tick.
    EXPECT_EQ(MatchFrameMs(nullptr), 33);
}

// Each row damages one field and states its repaired value. Not every repair goes to the nearest
// limit: kinds 6 and 10 become 0, challenge 22 becomes 255, condition 5 becomes 2, and a bad
// roster index becomes the player's own slot, 40 in slot 7 turning into 7.
TEST(NewMatchInfoValidation, OutOfRangeFieldsAreClamped) {
    struct Case {
        const char* name;
        void (*damage)(NewMatchInfo&);
        bool (*check)(const NewMatchInfo&);
    } cases[] = {
        {"home id", [](NewMatchInfo& m) { m.teamId[0] = 999; }, [](const NewMatchInfo& m) { return m.teamId[0] == 405; }},
        {"away id", [](NewMatchInfo& m) { m.teamId[1] = -5; }, [](const NewMatchInfo& m) { return m.teamId[1] == 0; }},
        {"formation", [](NewMatchInfo& m) { m.formation[1] = 24; }, [](const NewMatchInfo& m) { return m.formation[1] == 23; }},
        {"kind 6", [](NewMatchInfo& m) { m.kind = 6; }, [](const NewMatchInfo& m) { return m.kind == 0; }},
        {"kind 10", [](NewMatchInfo& m) { m.kind = 10; }, [](const NewMatchInfo& m) { return m.kind == 0; }},
        {"time type", [](NewMatchInfo& m) { m.timeType = 9; }, [](const NewMatchInfo& m) { return m.timeType == 4; }},
        {"difficulty", [](NewMatchInfo& m) { m.difficulty = 8; }, [](const NewMatchInfo& m) { return m.difficulty == 5; }},
        {"challenge", [](NewMatchInfo& m) { m.challenge = 22; }, [](const NewMatchInfo& m) { return m.challenge == 255; }},
        {"condition", [](NewMatchInfo& m) { m.squad[0][3].condition = 5; },
         [](const NewMatchInfo& m) { return m.squad[0][3].condition == 2; }},
        {"roster index", [](NewMatchInfo& m) { m.squad[1][7].index = 40; },
         [](const NewMatchInfo& m) { return m.squad[1][7].index == 7; }},
        {"sent off", [](NewMatchInfo& m) { m.records[0][2].sentOff = 9; },
         [](const NewMatchInfo& m) { return m.records[0][2].sentOff == 1; }},
    };
    for (const Case& c : cases) {
        // A new description per row keeps the damage to a single field, which the expected result
        // of 1 depends on.
        NewMatchInfo m;
        c.damage(m);
        EXPECT_EQ(ValidateNewMatchInfo(m, "test"), 1) << c.name;
        EXPECT_TRUE(c.check(m)) << c.name;
        // A second pass must find nothing to repair, which proves that each replacement value is
        // itself valid.
        EXPECT_EQ(ValidateNewMatchInfo(m, "test"), 0) << c.name;
    }
    NewMatchInfo fine;
    fine.teamId[0] = -1; // the "choose for me" id stays
    fine.challenge = 21;
    // Condition isn't a plain range: 5 is repaired, but 6 is accepted, being the value that
    // sent-off players carry in the challenges.
    fine.squad[0][0].condition = 6;
    EXPECT_EQ(ValidateNewMatchInfo(fine, "test"), 0);
}

TEST_F(MatchTest, NewMatchValidatesItsDescription) {
    device->GetNewMatchInfo().teamId[1] = 4000;
    device->GetNewMatchInfo().formation[0] = -3;
    NewMatch(AI_NORMAL);
    EXPECT_EQ(teams->GetSideTeamId(1), 405);
    EXPECT_EQ(device->GetNewMatchInfo().formation[0], 0);
    // An unknown kind plays as kind 0.
    NewMatch(6);
    EXPECT_EQ(device->GetAIType(), AI_NORMAL);
}

// Sets up every challenge and compares the result with its byte record. The record is written from
// the user's point of view, so fields for the user and the opponent are mapped to home and away
// through kHumanHomeAway.
TEST_F(MatchTest, HistoryChallengesStartFromTheirRecord) {
    CResumeCore challenge;
    MatchServices services = ai.Services();
    services.core = &challenge;
    ai.SetServices(services);
    for (int c = 0; c < kChallengeCount; ++c) {
        const uint8_t* r = HistoryChallengeMatchInfos[c];
        const int user = kHumanHomeAway[c];
        challenge.m_challenge = c;
        // A challenge writes its teams, records and options into the description, so the defaults
        // are restored before the next one.
        device->InitializeNewMatchInfo(nullptr);
        NewMatch(AI_NORMAL);
        const NewMatchInfo& m = device->GetNewMatchInfo();
        EXPECT_EQ(m.teamId[user], c) << c;
        // The opponent's id lies 22 above the user's: challenge 3 pairs teams 3 and 25.
        EXPECT_EQ(m.teamId[1 - user], c + 22) << c;
        EXPECT_EQ(m.challenge, c);
        EXPECT_EQ(m.matchType, r[3] != 0 ? 1 : 0) << c;
        // The record counts difficulty from 1 and the description from 0.
        EXPECT_EQ(m.difficulty, r[10] - 1) << c;
        EXPECT_EQ(m.weather, r[13]) << c;
        // Indexed by time type, so a record of 15 minutes must have produced type 2. The array
        // ends at type 3, which means no challenge may use type 4.
        const int minutes[] = {5, 10, 15, 20};
        EXPECT_EQ(minutes[m.timeType], r[9]) << c;
        EXPECT_EQ(teams->Status().straightToPenalties, r[4] != 0) << c;
        EXPECT_EQ(teams->GetTeam(user).m_score, r[7]) << c;
        EXPECT_EQ(teams->GetTeam(1 - user).m_score, r[8]) << c;
        // The start minute decides the ends. Minutes 46 to 89 and 106 to 120 start with them
        // swapped, so minute 50 expects direction 0 for team 0, while 90 to 105 expects 1 again.
        const bool secondHalf = (r[5] >= 46 && r[5] <= 89) || (r[5] >= 106 && r[5] <= 120);
        EXPECT_EQ(teams->GetAttackDirection(0), secondHalf ? 0 : 1) << c;
        EXPECT_EQ(teams->GetPeriodStart(), c == 5 ? 36000u : 0u) << c;
        // The sent-off starters, and nobody else, are unavailable.
        int sentOff = 0;
        for (int side = 0; side < 2; ++side)
            for (int j = 0; j < NewMatchInfo::kSquadSize; ++j) {
                const bool off = m.records[side][j].sentOff != 0;
                sentOff += off;
                if (off) {
                    EXPECT_EQ(m.squad[side][j].condition, 6) << c;
                    // The record numbers the squad from 1 and uses 0 for nobody, so a 5 means slot
                    // 4.
                    EXPECT_EQ(j + 1, r[side == user ? 1 : 2]) << c;
                }
            }
        // The total catches a sending-off that was never applied, which the checks inside the loop
        // would pass over.
        EXPECT_EQ(sentOff, (r[1] != 0) + (r[2] != 0)) << c;
        // The challenge sets its own score and clock: no walk-out state is entered.
        EXPECT_EQ(teams->GetMatchState(), 0) << c;
    }
}

TEST_F(MatchTest, AChallengeIsLostWhenTheOtherSideReachesItsScore) {
    CResumeCore challenge;
    MatchServices services = ai.Services();
    services.core = &challenge;
    ai.SetServices(services);
    int checked = 0;
    for (int c = 0; c < kChallengeCount; ++c) {
        // The byte is read as signed, so 0xFF would become -1 and mean no limit. Read as unsigned
        // it would be a limit of 255 goals.
        const int limit = static_cast<int8_t>(HistoryChallengeMatchInfos[c][12]);
        const int other = 1 - kHumanHomeAway[c];
        challenge.m_challenge = c;
        NewMatch(AI_NORMAL);
        struct Case {
            // With a limit of 2, a score of 1 is not yet lost, while 2 and 3 are. A limit of 0 or
            // less can't be lost at any of the three scores.
            int score;
            bool lost;
        } cases[] = {{limit - 1, false}, {limit, limit > 0}, {limit + 1, limit > 0}};
        for (const Case& k : cases) {
            teams->GetTeam(other).m_score = k.score;
            EXPECT_EQ(teams->IsHistoryChallengeLose(), k.lost) << c << " score " << k.score;
            // A lost challenge ends the match at any period end, even the first.
            teams->Status().period = 1;
            EXPECT_EQ(teams->CanEndMatch(), k.lost) << c << " score " << k.score;
        }
        // The goal that loses it shows the challenge's result instead of the goal.
        if (limit > 0) {
            // The score must stand at the limit before the goal state is requested, because the
            // loss is judged from it. The request is then turned into one call that shows the
            // challenge, and the state stays at MS_PLAY.
            teams->GetTeam(other).m_score = limit;
            teams->Status().matchState = MS_PLAY;
            const int shown = challenge.m_challengeShown;
            teams->SetMatchState(MS_GOAL, &teams->GetTeam(other), 0, 0);
            EXPECT_EQ(challenge.m_challengeShown, shown + 1) << c;
            EXPECT_EQ(teams->GetMatchState(), MS_PLAY) << c;
            ++checked;
        }
    }
    // With no challenge active the score left by the last one no longer counts as a loss.
    challenge.m_challenge = -1;
    EXPECT_FALSE(teams->IsHistoryChallengeLose());
    // Guards against a table without any positive limit, where the goal check above would be
    // skipped throughout and the test would pass without having tried it.
    EXPECT_GT(checked, 0);
}
