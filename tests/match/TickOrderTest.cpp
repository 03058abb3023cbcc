// One tick calls the simulated objects in a fixed order: the host's for each match kind, with the
// substitute and a held ball, and the joining device's reduced tick.
#include "MatchStandIns.h"

namespace {

// The expected host tick, built from the same rules written out step by step.
std::vector<std::string> HostTick(int kind, bool substitution, bool held, bool coachHelp, int training) {
    // Both teams' players, the referees and the coaches advance their frames before anything that
    // reads positions or decides moves is expected.
    std::vector<std::string> v;
    for (int t = 0; t < 2; ++t)
        for (int p = 0; p < 11; ++p)
            v.push_back(CallLog::N("PlayerAdvanceFrame", t, p));
    for (int r = 0; r < 4; ++r)
        v.push_back(CallLog::N("RefereeAdvanceFrame", r));
    v.push_back("CoachAdvanceFrame 0");
    v.push_back("CoachAdvanceFrame 1");
    if (substitution)
        v.push_back("SubstituteAdvanceFrame");
    v.push_back("CalGridCoordinates 0");
    v.push_back("CalGridCoordinates 1");
    v.push_back("UpdateInfo");
    v.push_back("UpdateBallInfo");
    v.push_back("UpdatePlacement");
    // Only kind 0 runs the officials. Each referee decides and then moves before the next one
    // decides, so the two calls alternate instead of forming two loops.
    if (kind == 0) {
        v.push_back("UpdateRefereePool");
        for (int r = 0; r < 4; ++r) {
            v.push_back(CallLog::N("UpdateRefereeAI", r));
            v.push_back(CallLog::N("RefereeUpdatePosition", r));
        }
    }
    // Coach help drops only these updates; the coaches' frame advances above are still expected.
    if (!coachHelp) {
        v.push_back("CoachUpdate 0");
        v.push_back("CoachUpdate 1");
    }
    // Kind 1 has no team AI, kinds 2 and 5 run team 0 alone, and kinds 0 and 4 run both teams and
    // then the audience.
    if (kind != 1) {
        v.push_back("UpdateTeamAI 0");
        if (kind == 0 || kind == 4) {
            v.push_back("UpdateTeamAI 1");
            v.push_back("AudiencesUpdate");
        }
    }
    // AI, fatigue and position run back to back for one player before the next slot starts.
    for (int t = 0; t < 2; ++t)
        for (int p = 0; p < 11; ++p) {
            v.push_back(CallLog::N("UpdatePlayerAI", t, p));
            v.push_back(CallLog::N("UpdateFatigue", t, p));
            v.push_back(CallLog::N("UpdatePosition", t, p));
        }
    if (substitution) {
        v.push_back("SubstituteUpdatePlayerAI");
        v.push_back("SubstituteUpdatePosition");
    }
    // A held ball gets a second UpdateBallInfo once the players have moved, so such a tick logs
    // that call twice.
    if (held)
        v.push_back("UpdateBallInfo");
    v.push_back("ShoveAll");
    // Both bounds are inclusive: the cases with 26 and 41 expect the call, the one with 42 does
    // not.
    if (training >= 26 && training <= 41)
        v.push_back("UpdateTPTraining");
    return v;
}

} // namespace

TEST_F(MatchTest, HostTickOrder) {
    struct Case {
        int kind;
        bool substitution, held, coachHelp;
        int training;
    } cases[] = {
        {0, false, false, false, 0}, {0, true, true, false, 0}, {1, false, true, false, 0}, {1, true, false, false, 0},
        {2, false, false, false, 0}, {4, false, true, false, 0}, {4, true, true, true, 0}, {5, false, false, false, 26},
        {5, false, false, false, 41}, {5, false, false, false, 42},
    };
    for (const Case& c : cases) {
        // The substitution state is set only when a case asks for it, so a case following a
        // substitution one relies on the new match to leave that state.
        NewMatch(c.kind);
        if (c.substitution)
            teams->Status().matchState = MS_SUBSTITUTION;
        actors.m_ballHeld = c.held;
        actors.m_coachHelp = c.coachHelp;
        actors.m_training = c.training;
        // Drops whatever the set-up logged, leaving the calls of a single tick.
        log.calls.clear();
        ai.Update();
        // Whole lists are compared, so a missing, extra or reordered call fails.
        EXPECT_EQ(log.calls, HostTick(c.kind, c.substitution, c.held, c.coachHelp, c.training))
            << "kind " << c.kind << " substitution " << c.substitution << " held " << c.held;
    }
}

TEST_F(MatchTest, JoiningDeviceRunsOnlyOfficialsFatigueAndInANormalMatchTheCloseUpFans) {
    for (const int kind : {static_cast<int>(AI_NORMAL), 4}) {
        device->NewMatch(kind, true);
        // The ball is held, yet no UpdateBallInfo is expected below: the joining device skips that
        // step too.
        actors.m_ballHeld = true;
        log.calls.clear();
        ai.Update();
        std::vector<std::string> expected;
        for (int r = 0; r < 4; ++r)
            expected.push_back(CallLog::N("RefereeAdvanceFrame", r));
        // Unlike the host's tick, no RefereeUpdatePosition follows, and kind 4 runs the referees'
        // AI as well.
        for (int r = 0; r < 4; ++r)
            expected.push_back(CallLog::N("UpdateRefereeAI", r));
        for (int t = 0; t < 2; ++t)
            for (int p = 0; p < 11; ++p)
                expected.push_back(CallLog::N("UpdateFatigue", t, p));
        if (kind == AI_NORMAL)
            expected.push_back("AudiencesUpdate");
        EXPECT_EQ(log.calls, expected) << "kind " << kind;
    }
}
