// The commentary and effects of the ball and the footballers: what a kick, a receipt, a kick-off touch,
// a ball out of play and a goal play through a recording sound, and the marks a kick leaves.
#include "BehaviourFixture.h"

#include "match/Commentary.h"
#include "match/ShareStatus.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Records every request as "sfx ID", "stream ID" or "concat ID ID ...". Footballers with a surname have
// name clips at offset 10 x their slot; the minute and team clips are fixed.
class CCommentaryRecordingSound final : public IMatchSound {
public:
    void PlaySFX(int id) override { log.push_back("sfx " + std::to_string(id)); }
    void PlayStream(int id) override { log.push_back("stream " + std::to_string(id)); }
    void PlayConcat(const int* clips, int count) override {
        std::string line = "concat";
        for (int i = 0; i < count; ++i)
            line += " " + std::to_string(clips[i]);
        log.push_back(line);
    }
    int FindNameClip(const char* surname) const override {
        return names && surname && *surname ? 10 * (surname[0] - 'A') : -1;
    }
    int FindTeamClip(int, int variant) const override { return teams ? 100 + variant : -1; }
    int FindMinuteClip(int m) const override {
        askedMinute = m;
        return 90 + m;
    }
    void SetBusyNoiseFlag(bool) override {}
    void PushNoise(int id) override { log.push_back("noise " + std::to_string(id)); }
    void ResumeBankBGM() override {}
    void StopStream(int) override { log.push_back("stop"); }

    bool names = true;
    bool teams = true;
    mutable int askedMinute = -1;
    std::vector<std::string> log;
};

class CommentaryTest : public BehaviourFixture {
protected:
    void SetUp() override {
        BehaviourFixture::SetUp();
        MatchServices services = ai.Services();
        services.sound = &sound;
        ai.SetServices(services);
        // Player (t, s) is called by the letter 'A' + s: his name clips start at 462 + 10 s.
        for (int t = 0; t < 2; ++t)
            for (int s = 0; s < CTeam::kPlayers; ++s) {
                records[t][s].name[0] = static_cast<char>('A' + s);
                Player(t, s).m_pDataBase = &records[t][s];
            }
    }
    void TearDown() override {
        MatchServices services = ai.Services();
        services.sound = nullptr;
        ai.SetServices(services);
    }
    static int Name(int slot, int intonation) { return Commentary::kNameClipBase + 10 * slot + intonation; }
    bool Logged(const std::string& line) const {
        for (const std::string& l : sound.log)
            if (l == line)
                return true;
        return false;
    }
    int Marks() const {
        int n = 0;
        for (const auto& kind : teams->Status().commentaryMarks)
            n += kind[0] + kind[1];
        return n;
    }

    CCommentaryRecordingSound sound;
    _PlayerDataBase records[2][CTeam::kPlayers] = {};
};

// A kick with neither owner nor last loser clears every mark and plays only the boot on the ball: a
// near pass thuds (14), a far one is the low pass (18), a long ball the high kick (20); a ball an
// outfield player holds (a throw-in) makes no sound, one the keeper holds does.
TEST_F(CommentaryTest, AKickWithoutAKickerClearsTheMarksAndPlaysOnlyTheKick) {
    struct Case {
        const char* name;
        int state;
        int targetX;
        int holderSlot; // -1 nobody holds the ball
        const char* expected;
    } cases[] = {
        {"near pass", FBS_PASS, 30000, -1, "sfx 14"},
        {"far pass", FBS_PASS, 40000, -1, "sfx 18"},
        {"long ball", FBS_LONGPASS, 80000, -1, "sfx 20"},
        {"thrown by an outfield player", FBS_PASS, 30000, 4, nullptr},
        {"kicked from the keeper's hands", FBS_LONGPASS, 80000, 0, "sfx 20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sound.log.clear();
        Ball().PutDownFootball(0, 0);
        if (c.holderSlot >= 0)
            Ball().SetCapture(&Player(0, c.holderSlot));
        Status().ballOwner = nullptr;
        Status().lastBallLoser = nullptr;
        Status().commentaryMarks[0][1] = Status().commentaryMarks[2][0] = 1;
        Status().goalKickLineMark = 1;
        Commentary::BallOut(Ball(), c.state, c.targetX, 0);
        EXPECT_EQ(Marks(), 0);
        EXPECT_EQ(Status().goalKickLineMark, 0);
        if (c.expected) {
            ASSERT_EQ(sound.log.size(), 1u);
            EXPECT_EQ(sound.log[0], c.expected);
        } else {
            EXPECT_TRUE(sound.log.empty());
        }
        Ball().ReleaseCapture();
    }
}

// A long ball from the own half by a kicker who is not in the long-pass state only marks it, also when
// no name clip exists; its receiver then says "vfx_long_pass_opposing_end_02" (4897), which spends
// every mark, unless his first draw keeps him silent (60 in 101) or, with both names, the pass
// received line of his own side's long ball comes first (it leaves the mark).
TEST_F(CommentaryTest, ALongBallMarksItAndItsReceiverReadsTheMarkOut) {
    CPlayer& kicker = Player(0, 3);
    CPlayer& receiver = Player(0, 9);
    int spoke = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        srand(seed);
        sound.log.clear();
        sound.names = seed % 2 == 0;
        kicker.m_vPos = M3DXVector3(-40000, 0, 0);
        Ball().PutDownFootball(-39000, 0);
        Status().ballOwner = &kicker;
        Status().lastBallLoser = nullptr;
        Commentary::BallOut(Ball(), FBS_LONGPASS, 60000, 0);
        EXPECT_EQ(Status().commentaryMarks[0][0], 1) << "seed " << seed;
        EXPECT_EQ(Status().commentaryMarks[0][1], 0);
        for (const std::string& l : sound.log)
            EXPECT_EQ(l.rfind("concat", 0), std::string::npos) << "a marked long ball says nothing: " << l;

        Ball().SetBallState(FBS_LONGPASS);
        Status().ballOwner = nullptr;
        Status().lastBallLoser = &kicker;
        receiver.GetTeam()->m_possessionState = 1;
        sound.log.clear();
        const bool said = Commentary::ReceiptLine(receiver);
        if (said && sound.log.back() == "stream 4897") {
            ++spoke;
            EXPECT_EQ(Marks(), 0);
        } else if (said) {
            EXPECT_TRUE(sound.names);
            EXPECT_EQ(sound.log.back(),
                      "concat 4939 " + std::to_string(Name(3, 1)) + " 4940 " + std::to_string(Name(9, 0)));
            EXPECT_EQ(Status().commentaryMarks[0][0], 1);
        } else {
            EXPECT_TRUE(sound.log.empty());
            EXPECT_EQ(Status().commentaryMarks[0][0], 1);
        }
        Status().commentaryMarks[0][0] = 0;
    }
    EXPECT_GT(spoke, 4);
    EXPECT_LT(spoke, 30);
}

// The kick-off taker's first touch: in the second half a third of the draws cheer (69) and the others
// roar (79 or 80); in other periods it always roars. A goal kick's touch is its kick's sound.
TEST_F(CommentaryTest, KickOffTouchesCheerAndGoalKickTouchesKick) {
    CPlayer& taker = Player(0, 9);
    teams->Roles().taker = &taker;
    Ball().PutDownFootball(0, 0);
    for (int period : {1, 2}) {
        int cheers = 0, roars = 0;
        for (unsigned seed = 1; seed <= 300; ++seed) {
            srand(seed);
            sound.log.clear();
            Status().matchState = MS_KICKOFF;
            Status().period = period;
            taker.m_nState = PS_SHORT_PASS;
            Commentary::TouchEffect(taker);
            ASSERT_EQ(sound.log.size(), 1u);
            cheers += sound.log[0] == "sfx 69";
            roars += sound.log[0] == "sfx 79" || sound.log[0] == "sfx 80";
        }
        SCOPED_TRACE(period);
        EXPECT_EQ(cheers + roars, 300);
        if (period == 2) {
            EXPECT_GT(cheers, 70);
            EXPECT_LT(cheers, 130);
        } else {
            EXPECT_EQ(cheers, 0);
        }
    }
    struct Case {
        int state;
        const char* expected;
    } kicks[] = {{PS_SHORT_PASS, "sfx 18"}, {PS_LONG_PASS, "sfx 17"}};
    for (const Case& c : kicks) {
        sound.log.clear();
        Status().matchState = MS_GOALKICK;
        taker.m_nState = c.state;
        EXPECT_TRUE(Commentary::TouchEffect(taker));
        ASSERT_EQ(sound.log.size(), 1u);
        EXPECT_EQ(sound.log[0], c.expected);
    }
    Status().matchState = MS_PLAY;
}

// The restart's taker already owns the ball when his kick state takes it: no receipt line is said, but
// his touch is heard, the kick-off cheer or the goal kick's kick.
TEST_F(CommentaryTest, ATakerTakingHisOwnBallIsHeardWithoutALine) {
    CPlayer& taker = Player(0, 9);
    Ball().PutDownFootball(0, 0);
    struct Case {
        int matchState, state;
        std::vector<std::string> heard;
    } cases[] = {{MS_KICKOFF, PS_SHORT_PASS, {"sfx 69", "sfx 79", "sfx 80"}},
                 {MS_GOALKICK, PS_SHORT_PASS, {"sfx 18"}},
                 {MS_GOALKICK, PS_LONG_PASS, {"sfx 17"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.matchState << " " << c.state);
        Status().matchState = c.matchState;
        Status().placementState = 2;
        Status().period = 2;
        teams->Roles().taker = &taker;
        taker.TakeBall(false);
        ASSERT_EQ(Status().ballOwner, &taker);
        for (unsigned seed = 1; seed <= 20; ++seed) {
            srand(seed);
            sound.log.clear();
            taker.m_nState = c.state;
            taker.TakeBall(false);
            ASSERT_EQ(sound.log.size(), 1u) << "the touch alone";
            EXPECT_NE(std::find(c.heard.begin(), c.heard.end(), sound.log[0]), c.heard.end()) << sound.log[0];
        }
    }
    Status().matchState = MS_PLAY;
    Status().placementState = 0;
}

// The first goal of the match names its scorer and the minute; the minute index of extra-time stoppage
// is held to 119. Without his name clip it is a plain goal call.
TEST_F(CommentaryTest, TheFirstGoalNamesTheScorerAndTheMinute) {
    CPlayer& scorer = Player(0, 9);
    Ball().SetGoalCount(0, 1);
    Ball().SetGoalCount(1, 0);
    Status().clock = 125 * 12000;
    int lines = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        srand(seed);
        sound.log.clear();
        sound.names = seed != 7;
        Commentary::Goal(Ball(), &scorer, 0, false);
        ASSERT_EQ(sound.log.size(), 1u);
        const std::string& l = sound.log[0];
        if (l == "concat 4830 " + std::to_string(Name(9, 1)) + " 4831 209") {
            EXPECT_NE(seed, 7u);
            ++lines;
        } else {
            EXPECT_TRUE(l == "stream 4854" || l == "stream 4855" || l == "stream 4856" || l == "stream 4857") << l;
        }
    }
    EXPECT_EQ(sound.askedMinute, 119);
    EXPECT_GT(lines, 15);
}

// A goal that puts a side one ahead may name the leader and the score; a score count above 40 has no
// clip (the name clips follow), so the line falls back to the goal call.
TEST_F(CommentaryTest, TheScoreLineStopsAtFortyGoals) {
    EXPECT_EQ(Commentary::ScoreClip(0, true), 380);
    EXPECT_EQ(Commentary::ScoreClip(2, false), 385);
    EXPECT_EQ(Commentary::ScoreClip(40, false), 461);
    EXPECT_EQ(Commentary::ScoreClip(41, true), -1);
    struct Case {
        int home, away;
        bool scoreLine;
    } cases[] = {{2, 1, true}, {41, 40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home);
        Ball().SetGoalCount(0, c.home);
        Ball().SetGoalCount(1, c.away);
        int lines = 0;
        for (unsigned seed = 1; seed <= 20; ++seed) {
            srand(seed);
            sound.log.clear();
            Commentary::Goal(Ball(), &Player(0, 9), 0, false);
            ASSERT_FALSE(sound.log.empty());
            if (sound.log.back().rfind("concat", 0) == 0) {
                ++lines;
                EXPECT_EQ(sound.log.front(), "stop");
                EXPECT_NE(sound.log.back().find(" 3020 5022 " + std::to_string(380 + 2 * c.home) + " " +
                                                std::to_string(381 + 2 * c.away)),
                          std::string::npos)
                    << sound.log.back();
            }
        }
        if (c.scoreLine)
            EXPECT_GT(lines, 3);
        else
            EXPECT_EQ(lines, 0);
    }
    Ball().SetGoalCount(0, 0);
    Ball().SetGoalCount(1, 0);
}

// A shot that goes wide near the post while the side taking the goal kick leads by one is
// "vfx_nearly_tied"; an own goal boos.
TEST_F(CommentaryTest, MissesAndOwnGoals) {
    Ball().PutDownFootball(-136000, 5000);
    Ball().SetGoalCount(0, 1);
    Ball().SetGoalCount(1, 0);
    sound.log.clear();
    Commentary::OutOfPlay(Ball(), 1, teams->GetTeam(0), teams->GetTeam(1), FBS_SHOOT, false);
    ASSERT_EQ(sound.log.size(), 1u);
    EXPECT_EQ(sound.log[0], "stream 4906");
    sound.log.clear();
    Commentary::Goal(Ball(), &Player(1, 4), 0, true);
    EXPECT_TRUE(Logged("sfx 48"));
    Ball().SetGoalCount(0, 0);
}

// A goal with no scorer on the scoring side is still called: an own goal boos, stops whatever is being
// said and calls "a goal", then "an own goal"; a goal whose scorer is unknown gets the plain call. As
// the first goal or a later one, with any draw.
TEST_F(CommentaryTest, AGoalNobodyOnTheScoringSideScoredIsStillCalled) {
    const struct {
        const char* name;
        int home, away; // the counts after the goal
        bool ownGoal;
        std::vector<std::string> heard;
    } cases[] = {
        {"first goal, own goal", 1, 0, true, {"sfx 48", "stop", "concat 4855 4947"}},
        {"later goal, own goal", 2, 1, true, {"sfx 48", "stop", "concat 4855 4947"}},
        {"first goal, scorer unknown", 1, 0, false, {"stream 4854"}},
        {"later goal, scorer unknown", 3, 0, false, {"stream 4854"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ball().SetGoalCount(0, c.home);
        Ball().SetGoalCount(1, c.away);
        for (unsigned seed = 1; seed <= 10; ++seed) {
            srand(seed);
            sound.log.clear();
            Commentary::Goal(Ball(), c.ownGoal ? &Player(1, 4) : nullptr, 0, c.ownGoal);
            EXPECT_EQ(sound.log, c.heard) << "seed " << seed;
        }
    }
    Ball().SetGoalCount(0, 0);
    Ball().SetGoalCount(1, 0);
}

// The reception: after a free kick a wall player who takes the ball gets "vfx_free_kick_wall" and the
// wall is forgotten; out of play the wall is forgotten too, silently.
TEST_F(CommentaryTest, AWallPlayerWhoTakesTheFreeKickIsCalled) {
    SetPieceRoles& roles = teams->Roles();
    struct Case {
        const char* name;
        int prevState;
        int slot;
        bool called;
        bool kept;
    } cases[] = {
        {"wall player after the free kick", MS_FOULFREEKICK, 4, true, false},
        {"another player after the free kick", MS_FOULFREEKICK, 7, false, true},
        {"after another restart", MS_THROWIN, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        roles.wallSize = 2;
        roles.wall[0] = &Player(1, 4);
        roles.wall[1] = &Player(1, 5);
        Status().prevMatchState = c.prevState;
        Status().stepTimer = 10;
        sound.log.clear();
        Commentary::Reception(Player(1, c.slot));
        EXPECT_EQ(Logged("stream 4853"), c.called);
        EXPECT_EQ(roles.wallSize != 0, c.kept);
    }
    roles.wallSize = 0;
}

// The team manager's tick calls the name of a footballer who won the ball from the other side once he
// has kept it 20 ticks, and gives the call up at 81 ticks when he has not got it by then.
TEST_F(CommentaryTest, TheManWhoWonTheBallIsNamedOnceHeKeepsIt) {
    struct Case {
        const char* name;
        bool keeps;
        int calledAt; // -1 never
    } cases[] = {{"he keeps it", true, 20}, {"somebody else has it", false, -1}};
    for (const Case& c : cases) {
        sound.log.clear();
        TeamShareStatus& st = teams->Status();
        st.stepTimer = 0;
        st.nameCallPlayer = &Player(0, 5);
        st.nameCallTicks = 0;
        st.ballOwner = c.keeps ? &Player(0, 5) : &Player(0, 6);
        int calledAt = -1;
        for (int tick = 1; tick <= 90; ++tick) {
            const size_t before = sound.log.size();
            teams->UpdatePlaySounds();
            if (sound.log.size() > before && calledAt < 0) {
                calledAt = tick;
                EXPECT_EQ(sound.log.back(), "concat 5020 " + std::to_string(Name(5, Commentary::kFalling))) << c.name;
            }
        }
        EXPECT_EQ(calledAt, c.calledAt) << c.name;
        EXPECT_EQ(st.nameCallPlayer, nullptr) << c.name << ": the wait ends";
        EXPECT_EQ(sound.log.size(), c.calledAt < 0 ? 0u : 1u) << c.name;
    }
    teams->Status().ballOwner = nullptr;
}

// The crowd follows the man on the ball: the home side carried into its attacking third, any side's man
// stepping into the area his side attacks (a cheer four times in five), and a friendly's chant 200 ticks
// into a state and then every 800, more often than not.
TEST_F(CommentaryTest, TheCrowdRisesAsTheBallIsCarriedForward) {
    TeamShareStatus& st = teams->Status();
    st.stepTimer = 0;
    const auto count = [this](const char* line) { return std::count(sound.log.begin(), sound.log.end(), line); };
    const auto carry = [&](int team, int fromX, int toX) {
        CPlayer& p = Player(team, 9);
        st.ballOwner = &p;
        p.m_vPrevPos = M3DXVector3(fromX, 0, 0);
        p.m_vPos = M3DXVector3(toX, 0, 0);
        teams->UpdatePlaySounds();
    };
    // Team 0 attacks +x, team 1 -x; the attacking third begins 76800 into the other half.
    carry(0, 70000, 80000);
    EXPECT_EQ(sound.log, std::vector<std::string>{"sfx 71"}) << "the home side into its attacking third";
    sound.log.clear();
    carry(1, -70000, -80000);
    carry(0, 80000, 70000);
    carry(0, -70000, -80000);
    EXPECT_TRUE(sound.log.empty()) << "the away side, a step back and the wrong end are not cheered";
    int cheers = 0;
    for (int i = 0; i < 40; ++i) {
        sound.log.clear();
        carry(i % 2, i % 2 ? -90000 : 90000, i % 2 ? -95000 : 95000);
        cheers += count("sfx 69") + count("sfx 70");
        EXPECT_LE(sound.log.size(), 1u);
    }
    EXPECT_GE(cheers, 24) << "most entries into the area are cheered";
    EXPECT_LT(cheers, 40) << "one in five is not";
    // Each entry's draw is one of the match's own random numbers.
    srand(7);
    carry(0, 90000, 95000);
    const int afterEntry = rand();
    srand(7);
    rand();
    EXPECT_EQ(afterEntry, rand()) << "the entry drew from the match's random numbers";
    sound.log.clear();
    carry(0, 95000, 100000);
    EXPECT_TRUE(sound.log.empty()) << "already in the area";
    st.ballOwner = nullptr;
    int chants = 0, offBeat = 0;
    for (int k = 0; k < 40; ++k) {
        sound.log.clear();
        st.stepTimer = 200 + 800 * k;
        teams->UpdatePlaySounds();
        chants += count("sfx 84");
        sound.log.clear();
        st.stepTimer = 600 + 800 * k;
        teams->UpdatePlaySounds();
        offBeat += count("sfx 84");
    }
    EXPECT_EQ(offBeat, 0) << "only on the beat";
    EXPECT_GT(chants, 14);
    EXPECT_LT(chants, 36);
    sound.log.clear();
    core.SetGameMatchKind(1);
    for (int k = 0; k < 10; ++k) {
        st.stepTimer = 200 + 800 * k;
        teams->UpdatePlaySounds();
    }
    core.SetGameMatchKind(0);
    EXPECT_EQ(count("sfx 84"), 0) << "only a friendly's crowd chants";
    st.stepTimer = 0;
}

} // namespace
