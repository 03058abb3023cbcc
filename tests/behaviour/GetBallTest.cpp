// The GetBall command: the receiving point on ground, through and lofted balls, the fall-back points,
// the per-kick descent search, the steps that end it and the human control takeover. The ball's path is
// filled by hand; the states it starts are recorded.
#include "BehaviourFixture.h"

#include "match/Input.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/behaviour/PlayerCmdGetBall.h"

#include "engine/math/VectorHelper.h"

#include <memory>
#include <vector>

namespace {

// A state that stays running until the test completes it.
template <int Id> class CRunningState final : public CPlayerState {
public:
    int GetState() const override { return Id; }
    void Update() override {}
};

// A RunTo that keeps each record it is started with and keeps running.
class CHeldRunTo final : public CPlayerState {
public:
    int GetState() const override { return PS_RUN_TO; }
    void Start(void* param) override {
        CPlayerState::Start(param);
        starts.push_back(param ? *static_cast<const _State_Param_RunTo*>(param) : _State_Param_RunTo{});
    }
    void Update() override {}
    std::vector<_State_Param_RunTo> starts;
};

class CFakeMultiplayer final : public IMatchMultiplayer {
public:
    bool Exists() const override { return true; }
    bool IsHost() const override { return true; }
    void EnterMPState(int, int, int, int) override {}
};

} // namespace

class GetBallTest : public BehaviourFixture {
protected:
    // The ball on its path: count samples from a to b (heights from `height`, a function of the sample),
    // the current and previous sample cur, the landing at `target` (the last sample when -1).
    template <class Height>
    void Path(const M3DXVector3& a, const M3DXVector3& b, int count, int cur, int state, Height height,
              int target = -1) {
        CFootBall& ball = Ball();
        for (int i = 0; i < count; ++i) {
            const int d = count > 1 ? count - 1 : 1;
            ball.m_vFrames[i] = M3DXVector3(a.x + (b.x - a.x) * i / d, height(i), a.z + (b.z - a.z) * i / d);
        }
        ball.m_iFrameCount = count;
        ball.m_iCurFrame = ball.m_iPrevFrame = cur;
        ball.m_iFrameTime = ball.m_iPrevFrameTime = 0;
        ball.m_eState = state;
        ball.SetPosition(count > 0 ? ball.m_vFrames[cur] : a);
        ball.m_iCurDestFrame = count - 1;
        ball.m_vCurDest = count > 0 ? ball.m_vFrames[count - 1] : a;
        ball.m_iTargetFrame = target >= 0 ? target : (count > 0 ? count - 1 : 0);
        ball.m_vTarget = count > 0 ? ball.m_vFrames[ball.m_iTargetFrame] : a;
        ball.m_vSpeed = count > cur + 1 ? ball.m_vFrames[cur + 1] - ball.m_vFrames[cur] : M3DXVector3(0, 0, 0);
        ball.m_pHolder = nullptr;
        ++ball.m_iKickCount;
    }
    void Ground(const M3DXVector3& a, const M3DXVector3& b, int count, int cur, int state = FBS_PASS,
                int target = -1) {
        Path(a, b, count, cur, state, [](int) { return 0; }, target);
    }

    // Slot 5 of team 0 at pos, facing the ball, with the given speeds, running GetBall.
    CPlayer& Receiver(const M3DXVector3& pos, int walk, int run, int fast) {
        CPlayer& p = Player(0, 5);
        p.m_vPos = pos;
        p.m_nWalkSpeed = static_cast<uint16_t>(walk);
        p.m_nRunSpeed = static_cast<uint16_t>(run);
        p.m_nFastSpeed = static_cast<uint16_t>(fast);
        const M3DXVector3& b = Ball().GetPosition();
        p.m_nDirToBall = static_cast<int16_t>(CVectorHelper::DirFromCoordinate(b.x - pos.x, b.z - pos.z));
        p.m_nAngleToBall = CVectorHelper::DegreeFromCoordinate(b.x - pos.x, b.z - pos.z);
        p.m_nDir = p.m_nDirToBall;
        p.m_nDistToBall = CVectorHelper::Distance(b.x - pos.x, b.z - pos.z);
        p.SetCommand(PC_GET_BALL, nullptr);
        return p;
    }
    CPlayerCmd_GetBall& Cmd(CPlayer& p) {
        return static_cast<CPlayerCmd_GetBall&>(*p.GetPlayerCommand(PC_GET_BALL));
    }
    // The track and the receiving point as the first run chooses them.
    void Analyse(CPlayer& p, int* style, int* n) {
        _BallTrack t;
        Cmd(p).GetBallTrack(&t);
        Cmd(p).SetTrack(t);
        if (t.m_iType == 0)
            Cmd(p).FindBallTrack0Dest(style, n);
        else
            Cmd(p).FindBallTrack1Dest(style, n);
    }
    static void ExpectAt(const M3DXVector3& v, int x, int z) {
        EXPECT_EQ(v.x, x);
        EXPECT_EQ(v.y, 0);
        EXPECT_EQ(v.z, z);
    }
};

// Along +x at 1000 a sample: the shadow point, his own spot at the end of a short pass, or the ball once
// it has passed him.
TEST_F(GetBallTest, GroundPassReceivingPoints) {
    struct Case {
        const char* name;
        int trackEnd, count, cur, px, pz;
        int wantX, wantZ, wantStyle;
    };
    const Case cases[] = {
        // Shadow (20000, 0) at sample 20; 3000 away: 15 samples at full speed.
        {"shadow point", 39000, 40, 0, 20000, 3000, 20000, 0, 3},
        // A short pass that stops at 300: standing 450 along from the ball he stays where he is.
        {"stands at the end of a short pass", 300, 4, 0, 450, 2000, 450, 2000, 1},
        {"runs to the shadow beyond the end", 300, 4, 0, 700, 400, 700, 0, 2},
        // Behind him: the ball itself, at once; out of reach, the first fall-back point,
        // P + (end - P) / 8 + 7 (ball - P) / 8, within 45 degrees of the track's line.
        {"the ball has passed him", 39000, 40, 25, 10000, 3000, 26750, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ground(M3DXVector3(0, 0, 0), M3DXVector3(c.trackEnd, 0, 0), c.count, c.cur);
        CPlayer& p = Receiver(M3DXVector3(c.px, 0, c.pz), 60, 150, 200);
        int style = -1, n = -1;
        Analyse(p, &style, &n);
        ExpectAt(Cmd(p).GetGoDest(), c.wantX, c.wantZ);
        EXPECT_EQ(style, c.wantStyle);
        EXPECT_EQ(Cmd(p).GetRunStyle(), style);
    }
}

// A fast ball (3000 a sample) he cannot reach at his shadow: the fall-back points toward the track's
// end, then the end itself.
TEST_F(GetBallTest, UnreachableShadowFallsBackTowardTheEnd) {
    Ground(M3DXVector3(0, 0, 0), M3DXVector3(99000, 0, 0), 34, 0);
    // 20000 off the track: p1 (38625, 0) lies over 60 degrees off the track's line and out of reach;
    // p2 = P + (end - P) / 4 + 3 (p1 - P) / 4 = (53718, 0) lies within 45 degrees: run there.
    CPlayer& p = Receiver(M3DXVector3(30000, 0, 20000), 30, 60, 80);
    int style = 0, n = 0;
    Analyse(p, &style, &n);
    ExpectAt(Cmd(p).GetGoDest(), 53718, 0);
    EXPECT_EQ(style, 2);
    EXPECT_EQ(n, 18);

    // 80000 off: both fall-back points lie over 60 degrees off and out of reach: the track's end, still
    // out of reach, with style 2 and the samples to the end.
    CPlayer& q = Receiver(M3DXVector3(30000, 0, 80000), 30, 60, 80);
    Analyse(q, &style, &n);
    ExpectAt(Cmd(q).GetGoDest(), 99000, 0);
    EXPECT_EQ(style, 2);
    EXPECT_EQ(n, 33);
}

TEST_F(GetBallTest, ThroughPassTarget) {
    // Just kicked (sample 1): the kick's target itself, walking.
    Ground(M3DXVector3(0, 0, 0), M3DXVector3(39000, 0, 0), 40, 1, FBS_THROUGHPASS, 30);
    CPlayer& p = Receiver(M3DXVector3(28000, 0, 5000), 60, 150, 200);
    int style = 0, n = 0;
    Analyse(p, &style, &n);
    ExpectAt(Cmd(p).GetGoDest(), 30000, 0);
    EXPECT_EQ(style, 1);
    EXPECT_EQ(n, 29);

    // Later and far away: where the ball will be after his run time (past the end: its last sample).
    Ground(M3DXVector3(0, 0, 0), M3DXVector3(39000, 0, 0), 40, 5, FBS_THROUGHPASS, 30);
    CPlayer& q = Receiver(M3DXVector3(30000, 0, 60000), 60, 80, 100);
    Analyse(q, &style, &n);
    ExpectAt(Cmd(q).GetGoDest(), 39000, 0);
    EXPECT_EQ(style, 3);

    // Near the target in good time: the target, walking or running by the budget.
    Ground(M3DXVector3(0, 0, 0), M3DXVector3(39000, 0, 0), 40, 5, FBS_THROUGHPASS, 30);
    CPlayer& w = Receiver(M3DXVector3(30000, 0, 1000), 60, 150, 200);
    Analyse(w, &style, &n);
    ExpectAt(Cmd(w).GetGoDest(), 30000, 0);
    EXPECT_EQ(style, 1);
}

// With no reachable sample it answers the samples from now to the path's last point (not the last
// sample's index), which shows on a path whose current sample is not 0.
TEST_F(GetBallTest, NoReachableLoftedPointAnswersSamplesFromNow) {
    Ground(M3DXVector3(0, 0, 0), M3DXVector3(57000, 0, 0), 20, 5, FBS_LONGPASS);
    CPlayer& p = Receiver(M3DXVector3(0, 0, 80000), 10, 10, 10);
    M3DXVector3 at = Ball().m_vFrames[6];
    EXPECT_EQ(Cmd(p).GetPerfectLongtPassDes(&at), 19 - 5);
    ExpectAt(at, 54000, 0);
    // Reachable: the first sample he gets to in time.
    CPlayer& q = Receiver(M3DXVector3(30000, 0, 500), 10, 10, 200);
    at = Ball().m_vFrames[6];
    const int k = Cmd(q).GetPerfectLongtPassDes(&at);
    EXPECT_LT((at - q.m_vPos).Length() / 200, k);
    EXPECT_GT(k, 0);
}

// Paths of 0 and 1 samples, spent budgets and zero speeds: answers stay inside the path.
TEST_F(GetBallTest, DegeneratePathsAndSpeeds) {
    for (int count : {0, 1, 2}) {
        SCOPED_TRACE(count);
        for (int state : {FBS_PASS, FBS_LONGPASS, FBS_THROUGHPASS, FBS_REFLECT}) {
            Ground(M3DXVector3(1000, 0, 1000), M3DXVector3(1000, 0, 1000), count, 0, state);
            CPlayer& p = Receiver(M3DXVector3(5000, 0, 5000), 0, 0, 0);
            int style = -1, n = 0;
            Analyse(p, &style, &n);
            EXPECT_GE(style, 0);
            EXPECT_LE(style, 3);
            M3DXVector3 at = Ball().GetPosition();
            Cmd(p).GetPerfectLongtPassDes(&at);
            Cmd(p).UpdateCommand();
        }
    }
}

// A parabola of 31 samples up to 6000: the descent search answers what the ball's own search answers at
// every current sample, and the track starts on the descent point nearest the receiver.
TEST_F(GetBallTest, LoftedDescentPointNearestTheReceiver) {
    const auto arc = [](int i) { return 4 * 6000 * i * (30 - i) / 900; };
    for (int cur : {0, 5, 20, 28}) {
        SCOPED_TRACE(cur);
        Path(M3DXVector3(0, 0, 0), M3DXVector3(60000, 0, 0), 31, cur, FBS_LONGPASS, arc);
        CPlayer& p = Receiver(M3DXVector3(47000, 0, 3000), 60, 150, 200);
        for (int h = 0; h <= 4480; h += 140) {
            M3DXVector3 mine{0, 0, 0}, theirs{0, 0, 0};
            const bool a = Cmd(p).GetDescentPoint(h, &mine);
            const bool b = Ball().GetBallInfoByHeight(h, &theirs, nullptr);
            ASSERT_EQ(a, b) << h;
            if (a) {
                EXPECT_EQ(mine.x, theirs.x) << h;
                EXPECT_EQ(mine.z, theirs.z) << h;
            }
        }
        _BallTrack t;
        Cmd(p).GetBallTrack(&t);
        EXPECT_EQ(t.m_iType, 1);
        int best = 1 << 30;
        for (int h = 0; h <= 4480; h += 140) {
            M3DXVector3 q;
            if (Ball().GetBallInfoByHeight(h, &q, nullptr))
                best = std::min(best, CVectorHelper::Distance(q.x - p.m_vPos.x, q.z - p.m_vPos.z));
        }
        if (best < (1 << 30)) {
            EXPECT_EQ(CVectorHelper::Distance(t.m_vStart.x - p.m_vPos.x, t.m_vStart.z - p.m_vPos.z), best);
        } else {
            ExpectAt(t.m_vStart, Ball().GetPosition().x, 0);
        }
    }
}

// A long ball whose flight passes over him on its way down, up to head height (4480): his track starts
// where it comes down through a searched height nearest him, under the flight, not further on where it
// is lower.
TEST_F(GetBallTest, UnderALongBallsDescentHisTrackStartsWhereHeStands) {
    // Up to 6000 over 60000, 2000 a sample: 4293 high at sample 23, 3840 at 24, 3333 at 25.
    const auto arc = [](int i) { return 4 * 6000 * i * (30 - i) / 900; };
    const struct {
        const char* name;
        M3DXVector3 at;
    } cases[] = {
        {"under the flight at 4293", M3DXVector3(46000, 0, 0)},
        {"under the flight at 3840", M3DXVector3(48000, 0, 0)},
        {"under the flight at 3333", M3DXVector3(50000, 0, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Path(M3DXVector3(0, 0, 0), M3DXVector3(60000, 0, 0), 31, 2, FBS_LONGPASS, arc);
        CPlayer& p = Receiver(c.at, 60, 150, 200);
        _BallTrack t;
        Cmd(p).GetBallTrack(&t);
        EXPECT_LT(CVectorHelper::Distance(t.m_vStart.x - c.at.x, t.m_vStart.z - c.at.z), 1000)
            << "starts at " << t.m_vStart.x << "," << t.m_vStart.z;
    }
}

TEST_F(GetBallTest, AnOpponentsLoftedBallIsAlwaysRunTo) {
    const auto arc = [](int i) { return 4 * 6000 * i * (30 - i) / 900; };
    Path(M3DXVector3(0, 0, 0), M3DXVector3(60000, 0, 0), 31, 2, FBS_LONGPASS, arc);
    CPlayer& p = Receiver(M3DXVector3(58000, 0, 1000), 60, 150, 200);
    int style = 0, n = 0;
    Analyse(p, &style, &n);
    EXPECT_EQ(style, 1) << "his side's ball: a walk in to the landing";
    Status().lastBallLoser = &Player(1, 4);
    Analyse(p, &style, &n);
    EXPECT_EQ(style, 2);
    Status().lastBallLoser = nullptr;
}

// A long ball whose receiving point (where it comes down to his controls, sample 26 here) comes sooner
// than his earliest contact (the contact tests kept, counted as 5 to 20 samples) allows a feint while it
// still flies to its target; one he is in time for leaves the permission as it was, and once past its
// target it takes the permission away.
TEST_F(GetBallTest, ALongBallComingDownBeforeHisEarliestContactAllowsAFeint) {
    const auto arc = [](int i) { return 4 * 6000 * i * (30 - i) / 900; };
    const struct {
        const char* name;
        int cur;        // the ball's sample now
        float earliest; // his earliest contact, samples
        int target;     // the kick's target sample
        int before, after;
    } cases[] = {
        {"it comes down 14 samples on, his contact 18", 12, 18.0f, 30, 0, 1},
        {"it comes down 24 samples on: he is in time", 2, 18.0f, 30, 0, 0},
        {"in time, with a feint allowed already", 2, 18.0f, 30, 1, 1},
        {"no contact kept yet counts as 5 samples", 12, 65535.0f, 30, 0, 0},
        {"the ball is past its target", 12, 18.0f, 10, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Path(M3DXVector3(0, 0, 0), M3DXVector3(60000, 0, 0), 31, c.cur, FBS_LONGPASS, arc, c.target);
        CPlayer& p = Receiver(M3DXVector3(40000, 0, 1000), 200, 200, 200);
        EXPECT_EQ(p.m_bTrackEarliestContact, 1) << "the command keeps his contact times from its start";
        EXPECT_EQ(p.m_bFakeAllowed, 0);
        p.m_fEarliestContactTime = c.earliest;
        p.m_bFakeAllowed = static_cast<int8_t>(c.before);
        int style = 0, n = 0;
        Analyse(p, &style, &n);
        EXPECT_EQ(p.m_bFakeAllowed, c.after);
    }
}

// A cross he would reach far too early: he stops running and waits; the passer himself does not.
TEST_F(GetBallTest, EarlyOnACrossHeStandsAndWaits) {
    const auto arc = [](int i) { return 4 * 6000 * i * (50 - i) / 2500; };
    for (bool passer : {false, true}) {
        SCOPED_TRACE(passer);
        Path(M3DXVector3(0, 0, 0), M3DXVector3(50000, 0, 0), 51, 2, FBS_CROSS, arc);
        CPlayer& p = Receiver(M3DXVector3(49000, 0, 500), 60, 150, 200);
        p.m_apState[PS_RUN_TO] = std::make_unique<CRunningState<PS_RUN_TO>>();
        p.m_apState[PS_RUN_TO]->Initialize(&p);
        p.SetState(PS_RUN_TO, nullptr);
        Status().lastPasser = passer ? &p : nullptr;
        Cmd(p).SetStep(CPlayerCmd_GetBall::kRunLofted);
        Cmd(p).UpdateCommand();
        EXPECT_EQ(p.GetStateId(), passer ? PS_RUN_TO : PS_WAIT);
    }
    Status().lastPasser = nullptr;
}

// A computer side's receiver far down a ground pass that the opposing receiver reaches first: standing,
// he runs at once to the first sample he can reach at full speed. Not with a human on his side, not when
// the opponent comes too late, not on a through pass, not without an opposing receiver.
TEST_F(GetBallTest, AComputerSideInterceptsEarlyWhenTheOpponentIsFirst) {
    struct Case {
        const char* name;
        int ballState, opX, opZ;
        bool opponent, human, runs;
    };
    const Case cases[] = {
        {"the opponent reaches it first", FBS_PASS, 12000, 500, true, false, true},
        {"a human on his side", FBS_PASS, 12000, 500, true, true, false},
        {"the opponent comes too late", FBS_PASS, 35000, 20000, true, false, false},
        {"a through pass", FBS_THROUGHPASS, 12000, 500, true, false, false},
        {"no opposing receiver", FBS_PASS, 12000, 500, false, false, false},
    };
    CInput* human = ai.GetInputManager()->GetInput(0);
    ASSERT_NE(human, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 1000 a sample along +x, the ball at sample 5.
        Ground(M3DXVector3(0, 0, 0), M3DXVector3(39000, 0, 0), 40, 5, c.ballState, 39);
        CPlayer& op = Player(1, 4);
        op.m_vPos = M3DXVector3(c.opX, 0, c.opZ);
        op.m_nRunSpeed = 150;
        op.m_nFastSpeed = 200;
        Status().expectedReceiver[1] = c.opponent ? &op : nullptr;
        Player(0, 2).SetInputHandle(c.human ? human : nullptr);
        CPlayer& p = Receiver(M3DXVector3(30000, 0, 3000), 60, 150, 200);
        p.GetTeam()->m_possessionState = 0;
        auto held = std::make_unique<CHeldRunTo>();
        CHeldRunTo& run = *held;
        held->Initialize(&p);
        p.m_apState[PS_RUN_TO] = std::move(held);
        p.SetState(PS_WAIT, nullptr);
        Cmd(p).SetStep(CPlayerCmd_GetBall::kRunGround);
        Cmd(p).UpdateCommand();
        if (!c.runs) {
            EXPECT_EQ(p.GetStateId(), PS_WAIT);
            EXPECT_TRUE(run.starts.empty());
            continue;
        }
        // His first sample at full speed: 22 from now, (27000, 0): 4243 away, 21 samples' sprint.
        ExpectAt(Cmd(p).GetGoDest(), 27000, 0);
        ASSERT_EQ(run.starts.size(), 1u);
        EXPECT_EQ(run.starts[0].iRunKind, 0);
        EXPECT_EQ(run.starts[0].iSpeed, 1);
        EXPECT_EQ(run.starts[0].bFaceRun, 1);
        ExpectAt(run.starts[0].vDest, 27000, 0);
    }
    Status().expectedReceiver[1] = nullptr;
    Player(0, 2).SetInputHandle(nullptr);
}

TEST_F(GetBallTest, EndsWhenTheBallIsTakenOrLeavesThePitchDuringTheRun) {
    struct Case {
        const char* name;
        bool captured;
        int ballX;
    };
    const Case cases[] = {{"captured", true, 10000}, {"out over the goal line", false, 135425 + 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ground(M3DXVector3(0, 0, 0), M3DXVector3(39000, 0, 0), 40, 10);
        CPlayer& p = Receiver(M3DXVector3(30000, 0, 3000), 60, 150, 200);
        p.m_apState[PS_RUN_TO] = std::make_unique<CRunningState<PS_RUN_TO>>();
        p.m_apState[PS_RUN_TO]->Initialize(&p);
        p.SetState(PS_RUN_TO, nullptr);
        Cmd(p).SetStep(CPlayerCmd_GetBall::kRunGround);
        Cmd(p).UpdateCommand();
        EXPECT_FALSE(Cmd(p).IsComplete()) << "the run goes on";
        if (c.captured)
            Ball().m_pHolder = &Player(1, 7);
        else
            Ball().SetPosition(M3DXVector3(c.ballX, 0, 0));
        Cmd(p).UpdateCommand();
        EXPECT_TRUE(Cmd(p).IsComplete());
        EXPECT_EQ(Cmd(p).GetStep(), CPlayerCmd_GetBall::kDone);
        EXPECT_TRUE(p.GetCurrentState()->IsComplete()) << "the run completed first";
        Ball().m_pHolder = nullptr;
    }
}

TEST_F(GetBallTest, StartAndCompletion) {
    Ground(M3DXVector3(0, 0, 0), M3DXVector3(39000, 0, 0), 40, 0);
    // A team-mate already holds the ball: nothing to receive.
    Ball().m_pHolder = &Player(0, 9);
    CPlayer& p = Receiver(M3DXVector3(20000, 0, 3000), 60, 150, 200);
    EXPECT_TRUE(Cmd(p).IsComplete());
    Ball().m_pHolder = nullptr;
    // Completion clears his side's receiver slot, not the other side's.
    CPlayer& q = Receiver(M3DXVector3(20000, 0, 3000), 60, 150, 200);
    EXPECT_FALSE(Cmd(q).IsComplete());
    Status().expectedReceiver[0] = &q;
    Status().expectedReceiver[1] = &Player(1, 3);
    Cmd(q).SetComplete(true);
    EXPECT_EQ(Status().expectedReceiver[0], nullptr);
    EXPECT_EQ(Status().expectedReceiver[1], &Player(1, 3));
    Status().expectedReceiver[1] = nullptr;
    // Called off, he drops the kick a coach preset had given him.
    q.SetCoachPresetAction(2, 100, &Player(0, 9), nullptr);
    ASSERT_TRUE(q.HasCoachPresetAction());
    Cmd(q).OnCancel();
    EXPECT_FALSE(q.HasCoachPresetAction());
}

// A defending side with a human: the intercepting player takes the controller, unless he is near the
// ball, his side has the ball, the match is a single-footballer career match or a multiplayer match.
TEST_F(GetBallTest, ControlTakeover) {
    CFakeMultiplayer mp;
    struct Case {
        const char* name;
        int possession, px, career;
        bool multiplayer, takes;
    };
    const Case cases[] = {
        {"takes over", -1, 20000, 0, false, true},       {"his side has the ball", 1, 20000, 0, false, false},
        {"near the ball", -1, 4000, 0, false, false},    {"career match", -1, 20000, 1, false, false},
        {"multiplayer match", -1, 20000, 0, true, false},
    };
    CInput* human = ai.GetInputManager()->GetInput(0);
    ASSERT_NE(human, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        human->m_iKeyHold = 0;
        MatchServices services = ai.Services();
        services.multiplayer = c.multiplayer ? &mp : nullptr;
        ai.SetServices(services);
        device->GetNewMatchInfo().careerStatus = c.career;
        Ground(M3DXVector3(0, 0, 0), M3DXVector3(39000, 0, 0), 40, 0);
        Player(0, 2).SetInputHandle(human);
        CPlayer& p = Receiver(M3DXVector3(c.px, 0, 0), 60, 150, 200);
        p.GetTeam()->m_possessionState = static_cast<int16_t>(c.possession);
        Cmd(p).UpdateCommand();
        EXPECT_EQ(p.GetInput() == human, c.takes);
        EXPECT_EQ(Player(0, 2).GetInput() == human, !c.takes);
        EXPECT_EQ(p.GetCommandId() == PC_INPUT_HANDLE, c.takes);
        for (int s = 0; s < CTeam::kPlayers; ++s)
            Player(0, s).SetInputHandle(nullptr);
    }
    MatchServices none = ai.Services();
    none.multiplayer = nullptr;
    ai.SetServices(none);
    device->GetNewMatchInfo().careerStatus = 0;
    // Steering the receiver himself: B held keeps the command; without it he is handed to the human
    // command.
    for (bool b : {true, false}) {
        SCOPED_TRACE(b ? "B held" : "B free");
        Ground(M3DXVector3(0, 0, 0), M3DXVector3(39000, 0, 0), 40, 0);
        CPlayer& p = Receiver(M3DXVector3(20000, 0, 0), 60, 150, 200);
        p.SetInputHandle(human);
        human->m_iKeyHold = b ? CInput::kKeyB : 0;
        p.GetTeam()->m_possessionState = -1;
        Cmd(p).UpdateCommand();
        EXPECT_EQ(p.GetCommandId(), b ? PC_GET_BALL : PC_INPUT_HANDLE);
        p.SetInputHandle(nullptr);
    }
    human->m_iKeyHold = 0;
}

// A kick charged on a person's gauge is marked while a long ball comes to him, never for another
// lofted ball, and leaves where his reception of the long ball starts as it was.
TEST_F(GetBallTest, AChargedGaugeIsMarkedForALongBallAndLeavesItsReceptionWhereItWas) {
    // Up to 6000 over 60000, 2000 a sample.
    const auto arc = [](int i) { return 4 * 6000 * i * (30 - i) / 900; };
    CInput* human = ai.GetInputManager()->GetInput(0);
    ASSERT_NE(human, nullptr);
    const struct {
        const char* what;
        int ballState;
        bool charged, marked;
    } cases[] = {
        {"long pass, uncharged", FBS_LONGPASS, false, false},
        {"long pass, charged", FBS_LONGPASS, true, true},
        {"lofted through ball, charged", FBS_LONGTHROUGHPASS, true, false},
    };
    int longPassStart = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Path(M3DXVector3(0, 0, 0), M3DXVector3(60000, 0, 0), 31, 2, c.ballState, arc);
        CPlayer& p = Receiver(M3DXVector3(49000, 0, 1000), 60, 150, 200);
        p.SetInputHandle(human);
        human->m_iKeyHold = CInput::kKeyB; // keeps the reception his own
        p.GetTeam()->m_possessionState = 1;
        human->GetPowerGuage().ClearPowerGuage();
        if (c.charged)
            human->GetPowerGuage().JustShoot(100);
        p.SetState(PS_WAIT, nullptr);
        Cmd(p).UpdateCommand();
        ASSERT_EQ(p.GetCommandId(), PC_GET_BALL);
        EXPECT_EQ(Cmd(p).IsGaugeKick(), c.marked);
        if (c.ballState == FBS_LONGPASS) {
            _BallTrack t;
            Cmd(p).GetBallTrack(&t);
            const int start = Cmd(p).SampleOf(t.m_vStart);
            if (longPassStart < 0)
                longPassStart = start;
            EXPECT_EQ(start, longPassStart);
        }
        human->GetPowerGuage().ClearPowerGuage();
        human->m_iKeyHold = 0;
        p.SetInputHandle(nullptr);
    }
}
