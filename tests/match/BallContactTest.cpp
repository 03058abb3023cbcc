// The footballer's ball contact: the future contact test's success rule over reach, side and
// distance, the per-tick touch, the reach window, the turn classes and the get-ball gate, the
// choosers' order, and what taking, losing and deflecting the ball change in the share status.
#include "tests/support/BuildPaths.h"
#include "tests/match/PlayerFixture.h"
#include "tests/match/MatchStandIns.h"
#include "tests/behaviour/ScriptedKeys.h"

#include "match/AIData.h"
#include "match/Ball.h"
#include "match/BallContact.h"
#include "match/GetBallChoosers.h"
#include "match/GoalRating.h"
#include "match/KeyFrameInfo.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/ShareStatus.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/PlayerTackleStates.h"

#include "data/DataBaseRecords.h"
#include "data/MyAchievement.h"
#include "engine/math/VectorHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// A record that meets the ball in front of the body: key frame 2, reach `reach`, side `side`, the
// given move and height band, contact straight ahead.
_PlayerKeyFrameInfo Record(int b, int reach, int side, int move = 9000, int low = 0, int high = 400) {
    _PlayerKeyFrameInfo r{};
    r.keyFrame = 2;
    r.endFrame = 4;
    r.reach = static_cast<int16_t>(reach);
    r.side = static_cast<int16_t>(side);
    r.maxMove = static_cast<int16_t>(move);
    r.minHeight = static_cast<int16_t>(low);
    r.maxHeight = static_cast<int16_t>(high);
    r.behavior = b;
    return r;
}

class BallContactTest : public PlayerFixture {
protected:
    // Player (0, 6) standing at the origin facing +x (dir 4), the ball at rest far away, nobody owning it.
    CPlayer& Receiver() {
        CPlayer& p = Player(0, 6);
        p.m_vPos = p.m_vPrevPos = M3DXVector3(0, 0, 0);
        p.SetRotation(4 * 4096);
        p.m_vVelocity = M3DXVector3(0, 0, 0);
        p.m_fSpeed = 0;
        p.m_nRunSpeed = 500;
        p.m_nFastSpeed = 800;
        p.m_nFastBallSpeed = 700;
        p.SetState(PS_WAIT, nullptr);
        Ball().PutDownFootball(60000, 60000);
        Status().ballOwner = nullptr;
        return p;
    }
    CFootBall& Ball() { return *ai.GetBall(); }
    // The ball at rest at (x, y, z).
    void BallAt(int x, int y, int z) {
        Ball().PutDownFootball(x, z);
        Ball().SetPosition(M3DXVector3(x, y, z));
    }
    void SetRecord(const _PlayerKeyFrameInfo& r) { keyFrames->records[r.behavior] = r; }
    // (team, slot) takes the free ball in match state `state`.
    void Take(int team, int slot, int state) {
        TeamShareStatus& s = Status();
        s.matchState = state;
        s.placementState = 2;
        s.ballOwner = nullptr;
        Player(team, slot).TakeBall(true);
        s.ballOwner = nullptr;
    }
    // (team, slot) owns the ball and lets it go in state stateId with behaviour `behaviour`.
    void Lose(int team, int slot, int stateId, int behaviour) {
        CPlayer& p = Player(team, slot);
        Status().ballOwner = &p;
        p.m_nState = stateId;
        p.m_nBehavior = behaviour;
        p.LoseBall();
        p.m_nState = PS_WAIT;
        p.m_nBehavior = 0;
    }
};

} // namespace

// The success rule, with R the offset length minus 256, D the sector difference of the offset from
// the contact direction and S the record's side distance: R below 1200 always; within 6 sectors when
// R >= S or S <= 0; beyond 6 only for a negative S with R <= |S|. The maximum move and the height band
// bound every case.
TEST_F(BallContactTest, FutureContactSuccessRuleOverReachSideAndDistance) {
    struct Case {
        const char* name;
        int reach, side, distance, sector; // sector: dir16 of the offset relative to the facing
        int move, y, high;
        bool hit;
    } cases[] = {
        {"1100 away behind, any side", 1000, 3000, 1100, 8, 9000, 0, 400, true},
        {"1100 away across, positive side", 1000, 500, 1100, 5, 9000, 0, 400, true},
        {"ahead, R over S", 1000, 500, 2000, 0, 9000, 0, 400, true},
        {"ahead, R under S", 1000, 3000, 2000, 0, 9000, 0, 400, false},
        {"ahead, S not positive", 1000, -100, 2000, 0, 9000, 0, 400, true},
        {"six sectors off, R over S", 1000, 500, 2000, 6, 9000, 0, 400, true},
        {"behind, R within -S", 1000, -3000, 2000, 8, 9000, 0, 400, true},
        {"behind, R beyond -S", 1000, -1000, 2000, 8, 9000, 0, 400, false},
        {"behind, positive S", 1000, 500, 2000, 8, 9000, 0, 400, false},
        {"seven sectors off, R within -S", 1000, -1800, 2000, 7, 9000, 0, 400, true},
        {"move exactly the offset less 256", 1000, 0, 2000, 0, 1744, 0, 400, true},
        {"move one short", 1000, 0, 2000, 0, 1743, 0, 400, false},
        {"ball at the band's top (at least 512)", 1000, 0, 500, 0, 9000, 512, 400, true},
        {"ball above the band", 1000, 0, 500, 0, 9000, 513, 400, false},
        {"ball at the record's own top", 1000, 0, 500, 0, 9000, 1600, 1600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayer& p = Receiver();
        // The reach point lies c.reach ahead (+x); the ball c.distance from it in sector c.sector.
        const M3DXVector3 off = CVectorHelper::Vec3FromDirAndLen(c.distance, (4 + c.sector) & 15);
        BallAt(c.reach + off.x, c.y, off.z);
        _PlayerGetBallParam g{};
        g.keyFrame = Record(28, c.reach, c.side, c.move, 0, c.high);
        g.bFake = 1;
        EXPECT_EQ(p.CheckCanCollideBallInFuture(&g, 0), c.hit);
        EXPECT_EQ(g.bFake, 0) << "every test clears the fake flag";
        if (c.hit) {
            EXPECT_EQ(g.vContact.y, 0);
            EXPECT_NEAR(g.vContact.Length(), c.distance, 2);
            EXPECT_EQ(Ball().m_pExpectedToucher, &p) << "an immediate test names him the expected toucher";
        } else {
            EXPECT_EQ(g.vContact.Length(), 0);
            EXPECT_EQ(Ball().m_pExpectedToucher, nullptr);
        }
    }
}

// Who stops a get-ball candidate: a rival between the ball and him (the owner, the other side's receiver)
// or a rival trapping the ball; a team-mate in the same place, or anyone in LoseBallInertia, by the
// command alone.
TEST_F(BallContactTest, RivalsBetweenBallAndCandidateAndTheLoseBallCommand) {
    CPlayer& p = Receiver();
    BallAt(6000, 0, 0);
    SetRecord(Record(28, 1000, 0));
    const auto test = [&]() {
        _PlayerGetBallParam g{};
        g.keyFrame = Record(28, 6000, 0);
        return p.CheckCanCollideBallInFuture(&g, 0);
    };
    p.SetCommand(PC_GET_BALL, nullptr);
    EXPECT_TRUE(test()) << "free ball, nobody in the way";
    CPlayer& mate = Player(0, 7);
    mate.m_vPos = M3DXVector3(3000, 0, 500);
    EXPECT_TRUE(test()) << "a team-mate in between does not block";
    CPlayer& rival = Player(1, 7);
    rival.m_vPos = M3DXVector3(3000, 0, 500);
    Status().expectedReceiver[1] = &rival;
    EXPECT_FALSE(test()) << "the other side's receiver between the ball and him";
    rival.m_vPos = M3DXVector3(3000, 0, 5000);
    EXPECT_TRUE(test()) << "more than 4000 off the line";
    rival.m_vPos = M3DXVector3(9000, 0, 500);
    EXPECT_TRUE(test()) << "beyond the ball";
    rival.SetState(PS_TRAP, nullptr);
    EXPECT_FALSE(test()) << "the rival traps the ball";
    Status().expectedReceiver[1] = nullptr;
    p.CancelCurrentCommand();
    p.SetCommand(PC_LOSE_BALL_INERTIA, nullptr);
    EXPECT_FALSE(test());
}

// The per-tick touch: a ball held by someone else never; the radius 600, 800 for the owner, 1200 with a
// key frame, scaled by a tick over 33 ms; the height band widened by 512.
TEST_F(BallContactTest, TouchThisTickRadiusHolderAndHeights) {
    CPlayer& p = Receiver();
    // Contact centre 1000 ahead (+x); in open play the margin is 256.
    struct Case {
        const char* name;
        int ballX, ballY, keyFrame, time;
        bool owner, held, hit;
    } cases[] = {
        {"within 600 + 256", 1000 + 856, 0, -1, -1, false, false, true},
        {"beyond 600 + 256", 1000 + 857, 0, -1, -1, false, false, false},
        {"owner: 800 + 256", 1000 + 1056, 0, -1, -1, true, false, true},
        {"key frame given: 1200 + 256", 1000 + 1456, 0, 3, 400, false, false, true},
        {"key frame given, beyond", 1000 + 1457, 0, 3, 400, false, false, false},
        {"held by another, on the spot", 1000, 0, -1, -1, false, true, false},
        {"above the band + 512", 1000, 1000 + 513, -1, -1, false, false, false},
        {"at the band + 512", 1000, 1000 + 512, -1, -1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BallAt(c.ballX, c.ballY, 0);
        Status().ballOwner = c.owner ? &p : nullptr;
        if (c.held)
            Ball().SetCapture(&Player(1, 0));
        EXPECT_EQ(p.CheckCanCollideBall(1000, 4, 0, 1000, 0, c.keyFrame, c.time), c.hit);
        Ball().ReleaseCapture();
    }
}

// The reach window: the first sample he reaches sprinting and the last he needs running; a path all
// above 3800 answers from the ball's destination, each plus one.
TEST_F(BallContactTest, ReachWindowOnThePathAndAboveTheHeightLimit) {
    CPlayer& p = Receiver();
    p.m_nRunSpeed = 400;
    p.m_nFastSpeed = 800;
    CFootBall& b = Ball();
    b.PutDownFootball(0, 0);
    b.SetBallOutTo(FBS_PASS, 40000, 0, 0, 0, 0, 0, -1, -1);
    p.m_vPos = M3DXVector3(16000, 0, 0);
    int first = -1, last = -1;
    M3DXVector3 fp, lp;
    p.GetBallFrames(&first, &last, &fp, &lp);
    ASSERT_GE(first, 0);
    EXPECT_LE(first, last);
    // Check both answers against the rule on the samples themselves.
    const auto reaches = [&](int k, int speed) {
        const M3DXVector3& q = b.GetFrame(b.GetCurFrame() + k);
        return CVectorHelper::Distance(q.x - p.m_vPos.x, q.z - p.m_vPos.z) / speed <= k;
    };
    EXPECT_TRUE(reaches(first, 800));
    if (first > 0) {
        EXPECT_FALSE(reaches(first - 1, 800));
    }
    EXPECT_TRUE(reaches(last, 400));
    if (last > 0) {
        EXPECT_FALSE(reaches(last - 1, 400));
    }
    EXPECT_EQ(fp.y, 0);

    // Every sample above 3800: from the destination.
    for (int i = 0; i < b.GetFrameCount(); ++i)
        b.m_vFrames[i].y = 4000;
    M3DXVector3 dest;
    b.GetBallCurrentDest(&dest, nullptr);
    const int d = CVectorHelper::Distance(dest.x - p.m_vPos.x, dest.z - p.m_vPos.z);
    p.GetBallFrames(&first, &last, &fp, &lp);
    EXPECT_EQ(last, d / 400 + 1);
    EXPECT_EQ(first, d / 800 + 1);
    EXPECT_EQ(lp.x, dest.x);
    // A speed below one unit a sample counts as one.
    p.m_nRunSpeed = 0;
    p.m_nFastSpeed = 0;
    p.GetBallFrames(&first, &last, nullptr, nullptr);
    EXPECT_EQ(last, d + 1);
}

// The turn to the ball: straight at a ball at rest; toward where a moving ball will be only when that
// lies between his facing and the ball.
TEST_F(BallContactTest, BestTurnToTheBall) {
    CPlayer& p = Receiver();
    BallAt(0, 0, 10000);
    EXPECT_EQ(p.GetBestDirTurnToBall(), CVectorHelper::DirFromCoordinate(0, 10000));
    // A pass across his front from +z toward -z, far ahead of him (+x).
    Ball().PutDownFootball(30000, 20000);
    Ball().SetBallOutTo(FBS_PASS, 30000, -20000, 0, 0, 0, 0, -1, -1);
    const int toBall = CVectorHelper::DirFromCoordinate(30000, 20000);
    const int best = p.GetBestDirTurnToBall();
    EXPECT_TRUE(best == toBall || CVectorHelper::DirBetween(best, p.GetDir(), toBall, false)) << best;
}

// TURN_INFO: the turn class, the sectors left and the angle change of every difference -7..8.
TEST(GetBallTurnInfo, ClassesOfEveryDirectionDifference) {
    struct Case {
        int d, cls, rest, angle;
    } cases[] = {
        {-2, 0, -2, 0},     {0, 0, 0, 0},       {2, 0, 2, 0},       {-3, 1, 1, 16384},
        {-5, 1, -1, 16384}, {3, 2, -1, -16384}, {5, 2, 1, -16384},  {-6, 3, 0, 20480},
        {-7, 3, 1, 32768},  {6, 4, 0, -20480},  {7, 4, -1, -32768},
    };
    for (const Case& c : cases) {
        int rest = 99, angle = 0;
        EXPECT_EQ(BallContactRules::ClassifyTurn(c.d, 0, &rest, &angle), c.cls) << c.d;
        EXPECT_EQ(rest, c.rest) << c.d;
        EXPECT_EQ(angle, c.angle) << c.d;
    }
    // Right round: the side the ball lies on decides, and nothing is left to turn.
    for (int side : {-3, 0, 2}) {
        int rest = 9, angle = 12345;
        EXPECT_EQ(BallContactRules::ClassifyTurn(8, side, &rest, &angle), side <= 0 ? 3 : 4) << side;
        EXPECT_EQ(rest, 0);
        EXPECT_EQ(angle, 0);
    }
}

// The gate: reach 9600, or 50000 for the receiver or a high ball; the kick's first samples wait except a
// pass right after the kick-off; someone else owning a low ball; the play state.
TEST_F(BallContactTest, GateReachKickOffAndOwner) {
    CPlayer& p = Receiver();
    SetRecord(Record(28, 1000, 0));
    SetRecord(Record(29, 1000, 0));
    const auto choose = [&]() {
        _PlayerGetBallParam g{};
        return p.GetPlayerGetBallAction(0, 4, 0, &g);
    };
    // A ball at rest 1000 ahead meets 28's reach point.
    BallAt(1000, 0, 0);
    EXPECT_TRUE(choose());
    Status().ballOwner = &Player(1, 9);
    EXPECT_FALSE(choose()) << "an opponent owns the ball";
    Status().ballOwner = nullptr;
    Status().matchState = MS_THROWIN;
    Status().placementState = 2;
    EXPECT_FALSE(choose()) << "a set piece before step 3";
    Status().placementState = 3;
    EXPECT_TRUE(choose());
    Status().matchState = MS_PLAY;

    // Out of reach: 9700 away fails, unless he is the receiver.
    SetRecord(Record(28, 9700, 0));
    SetRecord(Record(29, 9700, 0));
    BallAt(9700, 0, 0);
    EXPECT_FALSE(choose());
    Status().expectedReceiver[0] = &p;
    EXPECT_TRUE(choose());
    Status().expectedReceiver[0] = nullptr;

    // A receiver who has left the pitch is forgotten, and nobody off it is named.
    CPlayer& gone = Player(0, 9);
    Status().expectedReceiver[0] = &gone;
    gone.SetAvailable(0);
    EXPECT_EQ(p.GetMyTeamReceiver(), nullptr);
    EXPECT_EQ(Status().expectedReceiver[0], nullptr);
    gone.SetBallReceiver();
    EXPECT_EQ(Status().expectedReceiver[0], nullptr);

    // A kick's first samples: nobody reacts, except to a pass right after the kick-off.
    CFootBall& b = Ball();
    b.PutDownFootball(0, 0);
    b.SetBallOutTo(FBS_PASS, 40000, 0, 0, 0, 0, 0, -1, -1);
    ASSERT_LE(b.GetCurFrame(), 3);
    EXPECT_FALSE(p.CanReactionByBallStateChange());
    Status().prevMatchState = MS_KICKOFF;
    Status().stepTimer = 29;
    EXPECT_TRUE(p.CanReactionByBallStateChange());
    Status().stepTimer = 30;
    EXPECT_FALSE(p.CanReactionByBallStateChange());
    b.SetBallOutTo(FBS_SHOOT, 40000, 0, 60, 0, 0, 0, -1, -1);
    Status().stepTimer = 0;
    EXPECT_FALSE(p.CanReactionByBallStateChange()) << "only a pass is let through";
    b.m_iCurFrame = 4;
    EXPECT_TRUE(p.CanReactionByBallStateChange());
}

// A sprinting owner asked to turn with the ball by 2-5 sectors turns exactly one sector this step.
TEST_F(BallContactTest, SprintingOwnerTurnsOneSector) {
    for (int d : {2, 3, 5, -4}) {
        SCOPED_TRACE(d);
        CPlayer& p = Receiver();
        p.m_fSpeed = 900;
        p.m_nFastBallSpeed = 700;
        // His ball a little ahead; no record meets it, so the choice fails with the turn it worked out.
        BallAt(600, 0, 0);
        Status().ballOwner = &p;
        _PlayerGetBallParam g{};
        p.GetPlayerGetBallAction(1, (4 + d) & 15, 0, &g);
        EXPECT_EQ(g.iAngleOffset, d > 0 ? 4096 : -4096);
        EXPECT_EQ(g.iTurnSteps, d > 0 ? 1 : -1);
        EXPECT_EQ(g.iDir, (4 + (d > 0 ? 1 : -1)) & 15);
    }
}

// During a goal kick the kick is measured from the ball, not from the kicker.
TEST_F(BallContactTest, GoalKickDirectionFromTheBall) {
    CPlayer& p = Receiver();
    BallAt(0, 0, 5000);
    const M3DXVector3 target(8000, 0, 13000);
    const int fromBall = CVectorHelper::DirFromCoordinate(8000, 8000);
    const int fromHim = CVectorHelper::DirFromCoordinate(8000, 13000);
    ASSERT_NE(fromBall, fromHim);
    Status().matchState = MS_GOALKICK;
    Status().placementState = 3;
    _PlayerGetBallParam g{};
    p.FindKickAction(1, 50, target, 0, &g);
    EXPECT_EQ(g.iDir, fromBall);
    Status().matchState = MS_PLAY;
    _PlayerGetBallParam h{};
    p.FindKickAction(1, 50, target, 0, &h);
    EXPECT_EQ(h.iDir, fromHim);
}

// The choosers' order: a shot of power 2 takes the pass-like record, 3 goes by direction; a long pass of
// power 22 takes the short lofted record unless it is a cross; the angled run is refused to a non-owner
// whose step toward the contact is under half his speed.
TEST_F(BallContactTest, ChoosersPickByPowerCrossAndRunningStep) {
    CPlayer& p = Receiver();
    BallAt(1000, 0, 0);
    // Every candidate meets the ball: reach 1000 straight ahead.
    for (int b : {82, 83, 120, 121, 122, 123, 103, 234, 104, 105, 108, 109, 106, 107})
        SetRecord(Record(b, 1000, 0));
    struct Case {
        const char* name;
        bool shot;
        int power;
        bool cross;
        int behaviour;
    } cases[] = {
        {"shot power 2: pass-like", true, 2, false, 82},
        {"shot power 3: by direction", true, 3, false, 120},
        {"shot power 70: the hard one", true, 70, false, 122},
        {"long pass power 22: short lofted", false, 22, false, 103},
        {"cross power 22: by direction", false, 22, true, 105},
        {"long pass power 23: by direction", false, 23, false, 105},
        {"long pass power 70: the strongest", false, 70, false, 108},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _PlayerGetBallParam g{};
        const bool hit = c.shot ? GetBallChoosers::ShootWithoutBigTurn(p, &g, 4, c.power, false)
                                : GetBallChoosers::LongPassWithoutBigTurn(p, &g, 4, c.power, c.cross);
        ASSERT_TRUE(hit);
        EXPECT_EQ(g.keyFrame.behavior, c.behaviour);
    }

    // The angled run (wanted direction two sectors left, either foot: 37): its contact lies where a
    // non-owner would have to stand almost still.
    _PlayerKeyFrameInfo run = Record(37, 1000, 0);
    run.extraFrame = 4;
    SetRecord(run);
    p.m_fSpeed = 900;
    p.m_vVelocity = M3DXVector3(600, 0, 0);
    _PlayerGetBallParam g{};
    EXPECT_FALSE(GetBallChoosers::RunWithoutBigTurn(p, &g, 2, 0, false)) << "a standing contact refused";
    Status().ballOwner = &p;
    _PlayerGetBallParam h{};
    EXPECT_TRUE(GetBallChoosers::RunWithoutBigTurn(p, &h, 2, 0, false)) << "the owner may take it";
    EXPECT_EQ(h.keyFrame.behavior, 37);
    EXPECT_EQ(h.iTurnSteps, 2) << "two sectors taken off the turn";
    EXPECT_EQ(h.iAngleOffset, 8192);
}

// A dribbling owner running at his run speed passes the ball he runs after: the built running passes may
// still cover his run over their lead-in, so the ball he pushed 0.7 m ahead is met; measured by the foot's
// own travel alone it was not, and a ball 3 m ahead running away stays out of reach.
TEST_F(BallContactTest, ADribblingOwnerPassesTheBallHeRunsAfter) {
    std::ifstream in(std::string(ELEVEN_MODELS_BUILT) + "/act/KeyFrameInfo.dat", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto built = std::make_unique<PlayerKeyFrameTable>();
    ASSERT_TRUE(KeyFrameFile::Load(bytes.data(), bytes.size(), *built));
    const int passes[] = {82, 83, 88, 221};
    struct Case {
        const char* what;
        int ahead;
        int move; // 0: the built record's
        bool kicks;
    } cases[] = {
        {"the ball 0.7 m ahead", 1700, 0, true},
        {"the same with the foot's own travel as the move", 1700, 1400, false},
        {"the ball 3 m ahead", 7700, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int b : passes) {
            _PlayerKeyFrameInfo r = built->records[b];
            ASSERT_GT(r.reach, 0);
            if (c.move)
                r.maxMove = static_cast<int16_t>(c.move);
            SetRecord(r);
        }
        CPlayer& p = Receiver();
        p.m_nRunSpeed = 620;
        p.m_nSpeed = 620;
        p.m_fSpeed = 620;
        p.m_vVelocity = M3DXVector3(620, 0, 0);
        Status().ballOwner = &p;
        BallAt(c.ahead, 0, 0);
        // The normal dribble touch of a run of 620: power 82 x (620 x 773 / 700) / 100, slowing 56.
        Ball().SetBallOutTo(FBS_DRIBBLE, c.ahead + 4096, 0, -1, 560, 56, 0, -1, -1);
        _PlayerGetBallParam g{};
        EXPECT_EQ(p.FindKickAction(2, 100, M3DXVector3(20000, 0, 0), 0, &g), c.kicks);
        if (c.kicks) {
            EXPECT_TRUE(g.keyFrame.behavior == 88 || g.keyFrame.behavior == 221) << g.keyFrame.behavior;
            EXPECT_GT(g.vContact.x, 2000) << "he meets it further on his run";
        }
    }
}

// Possession in the share status: a pass received, an interception, a deflection, a ball out of play.
// Only a side winning the ball in open play (a deflection takes it for a moment) marks a change of
// possession (switched), which starts the team AI's delays and draws of a new possession.
TEST_F(BallContactTest, PossessionOwnerToucherLoserAndReceivers) {
    struct Case {
        const char* name;
        int takerTeam;
        bool deflect;
        int matchState, placement;
        bool owned;
        bool switched;
    } cases[] = {
        {"pass received by a team-mate", 0, false, MS_PLAY, 0, true, false},
        {"interception by an opponent", 1, false, MS_PLAY, 0, true, true},
        {"deflection by an opponent", 1, true, MS_PLAY, 0, false, true},
        {"out of play before the restart is set", 1, false, MS_THROWIN, 1, false, false},
        {"taken by the other side at its restart", 1, false, MS_THROWIN, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayer& kicker = Player(0, 4);
        CPlayer& taker = Player(c.takerTeam, 8);
        kicker.m_vPos = M3DXVector3(-20000, 0, 0);
        taker.m_vPos = taker.m_vPrevPos = M3DXVector3(0, 0, 0);
        taker.SetRotation(12 * 4096);
        taker.SetState(PS_WAIT, nullptr);
        TeamShareStatus& s = Status();
        s = TeamShareStatus{s.owner, s.ball, s.scene, s.camera};
        s.matchState = MS_PLAY;
        Ball().PutDownFootball(-19500, 0);
        kicker.TakeBall(true);
        ASSERT_EQ(s.ballOwner, &kicker);
        Ball().SetBallOutTo(FBS_PASS, 20000, 0, 0, 0, 0, 0, -1, -1);
        kicker.LoseBall();
        EXPECT_EQ(s.lastBallLoser, &kicker);
        s.possessionSwitch = 0;
        s.possessionSwitchTicks = 7;
        s.expectedReceiver[0] = &Player(0, 8);
        s.expectedReceiver[1] = &Player(1, 8);
        s.matchState = c.matchState;
        s.placementState = c.placement;
        BallAt(-1000, 0, 0);
        Ball().m_vPrevPos = M3DXVector3(-2000, 0, 0);
        Ball().m_vSpeed = M3DXVector3(1000, 0, 0);
        Ball().m_eState = FBS_PASS;
        Ball().m_iCurFrame = 20;
        bool deflected = false;
        if (c.deflect)
            deflected = taker.CheckAndReflectBall(600, -1);
        else
            taker.TakeBall(true);
        EXPECT_EQ(deflected, c.deflect);
        EXPECT_EQ(s.ballOwner, c.owned ? &taker : nullptr);
        EXPECT_EQ(s.lastToucher, c.deflect ? &taker : nullptr);
        if (c.deflect) {
            EXPECT_EQ(s.lastBallLoser, &taker) << "he took it and let it go";
            EXPECT_EQ(s.previousBallLoser, &kicker);
            EXPECT_EQ(s.reflectCooldown, 30);
            EXPECT_EQ(Ball().GetBallState(), FBS_REFLECT);
            EXPECT_EQ(s.expectedReceiver[1], &taker) << "and runs after it";
            EXPECT_FALSE(taker.CheckAndReflectBall(600, -1)) << "not twice within 30 ticks";
        } else {
            EXPECT_EQ(s.lastBallLoser, &kicker);
            const bool cleared = c.owned;
            EXPECT_EQ(s.expectedReceiver[0] == nullptr, cleared);
            EXPECT_EQ(s.expectedReceiver[1] == nullptr, cleared);
        }
        if (c.owned) {
            EXPECT_EQ(taker.GetTeam()->m_possessionState, 1);
            EXPECT_EQ(taker.GetOpTeam()->m_possessionState, -1);
        }
        EXPECT_EQ(s.possessionSwitch, c.switched ? 1 : 0);
        EXPECT_EQ(s.possessionSwitchTicks, c.switched ? 0 : 7);
        s.ballOwner = nullptr;
        taker.CancelCurrentCommand();
    }
}

// The user's side is the home side here (no competition). Each row is one reception in order: who takes
// the ball in which match state, then the credits as they stand.
TEST_F(BallContactTest, TheUsersSetPieceCreditsFollowTheReceptions) {
    TeamShareStatus& s = Status();
    s = TeamShareStatus{s.owner, s.ball, s.scene, s.camera};
    BallAt(0, 0, 0);
    const auto take = [this](int team, int slot, int state) { Take(team, slot, state); };
    const auto lose = [this](int team, int slot, int stateId, int behaviour) { Lose(team, slot, stateId, behaviour); };
    CPlayer* const none = nullptr;
    CPlayer* h5 = &Player(0, 5);
    CPlayer* h6 = &Player(0, 6);
    CPlayer* h7 = &Player(0, 7);
    CPlayer* h9 = &Player(0, 9);
    // A free kick after a foul: its user's receiver keeps the credit until the computer's side takes it.
    take(0, 5, MS_FOULFREEKICK);
    EXPECT_EQ(s.freeKickReceiver, h5);
    take(0, 6, MS_PLAY);
    EXPECT_EQ(s.freeKickReceiver, h5);
    take(1, 0, MS_PLAY);
    EXPECT_EQ(s.freeKickReceiver, none);
    // A corner: its taker, then the first user's footballer to take the ball on.
    const struct {
        int team, slot, state;
        CPlayer* taker;
        CPlayer* first;
        const char* what;
    } corner[] = {
        {0, 9, MS_CORNER, h9, none, "the user's corner taker"},
        {0, 7, MS_PLAY, h9, h7, "the first receiver after it"},
        {1, 0, MS_PLAY, h9, h7, "the computer's keeper takes nothing away"},
        {0, 7, MS_PLAY, h9, h7, "the first receiver again"},
        {0, 6, MS_PLAY, none, none, "another of the user's footballers ends both"},
        {0, 9, MS_CORNER, h9, none, "the next corner"},
        {1, 4, MS_PLAY, none, none, "an outfield computer footballer ends both"},
    };
    for (const auto& r : corner) {
        take(r.team, r.slot, r.state);
        EXPECT_EQ(s.cornerTaker, r.taker) << r.what;
        EXPECT_EQ(s.firstCornerReceiver, r.first) << r.what;
    }
    // The user's keeper's long kick: its first receiver, until another takes it on.
    lose(1, 0, PS_LONG_PASS, 0);
    EXPECT_EQ(s.longKickFlag, 0) << "the computer's keeper opens no credit";
    lose(0, 0, PS_SHORT_PASS, 0);
    EXPECT_EQ(s.longKickFlag, 0) << "nor does a short one";
    lose(0, 0, PS_LONG_PASS, 0);
    EXPECT_EQ(s.longKickFlag, 1);
    take(0, 6, MS_PLAY);
    EXPECT_EQ(s.longKickReceiver, h6);
    take(0, 6, MS_PLAY);
    EXPECT_EQ(s.longKickReceiver, h6);
    take(1, 3, MS_PLAY);
    EXPECT_EQ(s.longKickReceiver, none);
    EXPECT_EQ(s.longKickFlag, 0);
    // Air kicks' losers, until somebody else takes the ball.
    lose(0, 5, PS_SHOOT, 95);
    lose(0, 6, PS_SHOOT, 124);
    EXPECT_EQ(s.airKickLoser[0], h5);
    EXPECT_EQ(s.airKickLoser[1], h6);
    take(0, 5, MS_PLAY);
    EXPECT_EQ(s.airKickLoser[0], h5);
    EXPECT_EQ(s.airKickLoser[1], none);
    lose(0, 6, PS_SHOOT, 40);
    EXPECT_EQ(s.airKickLoser[0], h5) << "an ordinary kick leaves the air kick's loser";
    take(1, 2, MS_PLAY);
    EXPECT_EQ(s.airKickLoser[0], none);
}

namespace {

// The achievement each goal kind wins.
enum GoalKindAchievement {
    kRated = 37, kOffThePost = 46, kHeader = 38, kFromACorner = 43, kAcrobatic = 39, kKeepersGoal = 40,
    kFromTheKeepersKick = 47, kFromAFreeKick = 44, kFreeKickCarriedFar = 41, kFreeKickCarried = 42,
    kOwnFreeKick = 1,
};

} // namespace

// Each row is a move of the user's side (home) from the kick-off on, its goal by `scorer` from `passer`
// with `before` goals already scored, and the goal kinds the achievements count: the way the move
// began (free kick, corner, the keeper's long kick) until the other side has the ball, the finish (a
// header, the acrobatic kick, the keeper), and the goal's rating. In the created footballer's career
// (hero: slot 9) only his goals count, and the moves he began from a set piece.
TEST_F(BallContactTest, AGoalOfTheUsersSideCountsTheKindsOfItsMove) {
    CGoalRatingManager::Create();
    CCompetitionCore gameCore;
    MatchServices services = ai.Services();
    services.core = &gameCore;
    ai.SetServices(services);
    constexpr int kCareer = 19;
    constexpr int F = MS_FOULFREEKICK, C = MS_CORNER;
    // A step: +slot takes the ball for the user (-slot - 1 for the computer's side) in a match state;
    // a kick: the user's slot lets the ball go in a player state with a behaviour.
    struct Step {
        bool take;
        int who, state, behaviour;
    };
    const auto T = [](int who, int state = MS_PLAY) { return Step{true, who, state, 0}; };
    const auto K = [](int slot, int state = PS_SHOOT, int behaviour = 40) { return Step{false, slot, state, behaviour}; };
    const int them = -5; // the computer's slot 4
    struct Rating {
        int postHits = 0;
        float carried = 0; // metres from winning the ball to the shot
        bool topCorner = false;
        unsigned dribbled = 0;
    };
    const struct Row {
        const char* what;
        std::vector<Step> move;
        int scorer, passer, before;
        Rating rating;
        std::vector<int> kinds;
        int competition = -1;
        bool reported = true;
    } rows[] = {
        {"an ordinary shot", {T(9), K(9)}, 9, 7, 0, {}, {}},
        {"a header", {T(9), K(9, PS_SHOOT, 95)}, 9, 7, 0, {}, {kHeader}},
        {"a diving header", {T(9), K(9, PS_SHOOT, 125)}, 9, 7, 0, {}, {kHeader}},
        {"the acrobatic kick", {T(9), K(9, PS_SHOOT, 124)}, 9, 7, 0, {}, {kAcrobatic}},
        {"the keeper's own goal", {T(0), K(0)}, 0, -1, 0, {}, {kKeepersGoal}},
        {"a team-mate finishes a free kick's move", {T(5, F), K(5, PS_SHORT_PASS, 0), T(9), K(9)}, 9, 5, 0, {},
         {kFromAFreeKick}},
        {"the free kick's taker scores the first goal", {T(5, F), K(5)}, 5, -1, 0, {}, {kOwnFreeKick}},
        {"the free kick's taker scores a later goal", {T(5, F), K(5)}, 5, -1, 1, {}, {}},
        {"a free kick's move carried 45 m", {T(5, F), K(5, PS_SHORT_PASS, 0), T(9), K(9)}, 9, 5, 1, {0, 45},
         {kFromAFreeKick, kFreeKickCarriedFar}},
        {"a free kick's move carried 35 m", {T(5, F), K(5, PS_SHORT_PASS, 0), T(9), K(9)}, 9, 5, 1, {0, 35},
         {kFromAFreeKick, kFreeKickCarried}},
        {"carried 35 m without a free kick", {T(9), K(9)}, 9, 7, 1, {0, 35}, {}},
        {"a corner's move", {T(8, C), K(8, PS_LONG_PASS, 0), T(7), K(7)}, 7, 8, 1, {}, {kFromACorner}},
        {"the keeper's long kick, first goal", {K(0, PS_LONG_PASS, 0), T(9), K(9)}, 9, 0, 0, {},
         {kFromTheKeepersKick}},
        {"the keeper's long kick, a later goal", {K(0, PS_LONG_PASS, 0), T(9), K(9)}, 9, 0, 2, {}, {}},
        {"in off the post, first goal", {T(9), K(9)}, 9, 7, 0, {1}, {kOffThePost}},
        {"in off the post, a later goal", {T(9), K(9)}, 9, 7, 1, {1}, {}},
        {"a goal rated above 9.5", {T(9), K(9)}, 9, 7, 1, {3, 110, true, 0xFF}, {kRated}},
        // The other side had the ball in between: the move's beginning is forgotten.
        {"a free kick lost and won back", {T(5, F), K(5, PS_SHORT_PASS, 0), T(them), T(9), K(9)}, 9, 5, 0, {}, {}},
        {"a corner cleared and won back", {T(8, C), K(8, PS_LONG_PASS, 0), T(them), T(7), K(7)}, 7, 8, 0, {}, {}},
        {"the keeper's kick lost and won back", {K(0, PS_LONG_PASS, 0), T(them), T(9), K(9)}, 9, 0, 0, {}, {}},
        {"a header saved and put in by another", {T(8), K(8, PS_SHOOT, 95), T(-1), T(9), K(9)}, 9, -1, 0, {}, {}},
        // The created footballer's career: his goals and the set pieces he began.
        {"the hero's header", {T(9), K(9, PS_SHOOT, 95)}, 9, 7, 0, {}, {kHeader}, kCareer},
        {"the hero's own goal as keeper counts no keeper's goal", {T(0), K(0)}, 0, -1, 0, {}, {}, kCareer},
        {"a team-mate's header from the hero's pass", {T(9), K(9, PS_SHORT_PASS, 0), T(8), K(8, PS_SHOOT, 95)}, 8,
         9, 0, {}, {}, kCareer, false},
        {"a team-mate's goal from the hero's corner", {T(9, C), K(9, PS_LONG_PASS, 0), T(7), K(7)}, 7, 9, 0, {},
         {kFromACorner}, kCareer},
        {"a team-mate's goal from a corner without the hero", {T(8, C), K(8, PS_LONG_PASS, 0), T(7), K(7)}, 7, 8, 0,
         {}, {}, kCareer, false},
    };
    TeamShareStatus& s = Status();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        s = TeamShareStatus{s.owner, s.ball, s.scene, s.camera};
        BallAt(0, 0, 0);
        CMyAchievement achievements;
        gameCore.m_achievements = &achievements;
        gameCore.m_type = r.competition;
        CTeam& home = teams->GetTeam(0);
        home.SquadRecord(home.GetSlotMember(9)).playerId = r.competition == kCareer ? 9999 : 109;
        home.SquadRecord(home.GetSlotMember(0)).playerId = r.competition == kCareer && r.scorer == 0 ? 9999 : 100;
        for (const Step& step : r.move) {
            if (!step.take)
                Lose(0, step.who, step.state, step.behaviour);
            else if (step.who >= 0)
                Take(0, step.who, step.state);
            else
                Take(1, -step.who - 1, step.state);
        }
        s.matchState = MS_PLAY;
        s.ballOwner = nullptr;
        s.lastBallLoser = &Player(0, r.scorer);
        s.lastPasser = r.passer < 0 ? nullptr : &Player(0, r.passer);
        CGoalRatingManager& rating = *CGoalRatingManager::GetInstance();
        rating.Reset();
        rating.SetShootPosition(M3DXVector3(0, 0, 0));
        rating.SetGetBallPosition(M3DXVector3(static_cast<int>(-r.rating.carried * 1228.8f), 0, 0));
        rating.SetShootPoint(M3DXVector3(0, r.rating.topCorner ? 6000 : 0, r.rating.topCorner ? 9000 : 0));
        for (int i = 0; i < r.rating.postHits; ++i)
            rating.AddPostHitCounter();
        rating.SetCPUDribbledCounter(r.rating.dribbled);
        if (r.rating.dribbled) {
            rating.SetOneTwoCondition();
            rating.SetSpecialDribbleCondition();
            rating.SetInstantShootCondition(1);
        }
        ai.GetBall()->ForfeitGoals(0, r.before);
        ai.GetBall()->SetPosition(M3DXVector3(137000, 0, 0));
        ai.GetBall()->Goal();
        uint64_t expected = 0;
        for (const int id : r.kinds)
            expected |= uint64_t{1} << id;
        const uint64_t marks = achievements.GetNewMarks(false);
        EXPECT_EQ(marks & ~uint64_t{1}, expected);
        EXPECT_EQ(achievements.GetGoals(false), r.reported ? 1 : 0);
        ai.GetBall()->ForfeitGoals(0, 0);
    }
    services.core = &core;
    ai.SetServices(services);
    CGoalRatingManager::Destory();
}

// In a career match with the hero on the pitch, a computer team-mate's kick spends the hero's pending
// request for the ball; nothing else does.
TEST_F(BallContactTest, AComputerKickServesTheCareerHerosRequestForTheBall) {
    CScriptedKeys keys;
    CInput* first = ai.GetInputManager()->GetInput(0);
    ASSERT_NE(first, nullptr);
    first->SetKeySource(&keys);
    const struct {
        int career, control, state, action;
        bool spent;
        const char* what;
    } rows[] = {
        {1, CPlayer::kControlCpu, PS_SHORT_PASS, 5, true, "a computer pass"},
        {1, CPlayer::kControlCpu, PS_LONG_PASS, 5, true, "a computer long ball"},
        {1, CPlayer::kControlCpu, PS_SHOOT, 5, true, "a computer shot"},
        {1, CPlayer::kControlCpu, PS_RUN_TO_WITH_BALL, 5, false, "a dribble lost"},
        {1, CPlayer::kControlHuman, PS_SHORT_PASS, 5, false, "the hero's own pass"},
        {0, CPlayer::kControlCpu, PS_SHORT_PASS, 5, false, "no career"},
        {2, CPlayer::kControlCpu, PS_SHORT_PASS, 5, false, "the hero off the pitch"},
        {1, CPlayer::kControlCpu, PS_SHORT_PASS, -1, false, "no request pending"},
    };
    for (const auto& r : rows) {
        device->GetNewMatchInfo().careerStatus = r.career;
        keys.action = r.action;
        keys.clears = 0;
        CPlayer& p = Player(0, 4);
        const int control = p.m_nControl;
        p.m_nControl = r.control;
        p.m_nState = r.state;
        Status().ballOwner = &p;
        p.LoseBall();
        p.m_nControl = control;
        p.m_nState = PS_WAIT;
        EXPECT_EQ(keys.clears, r.spent ? 1 : 0) << r.what;
        EXPECT_EQ(keys.action, r.spent ? -1 : r.action) << r.what;
    }
    device->GetNewMatchInfo().careerStatus = 0;
    first->SetKeySource(nullptr);
}

// An owner who loses the ball to a presser or a deflection loses his balance by his own momentum (no
// tackler, nothing judged); a presser who pokes it away and was not his side's receiver also makes him
// stop, slow or stagger by how he was moving.
TEST_F(BallContactTest, AnOwnerRobbedWithoutATackleReactsByHisOwnMomentum) {
    struct Case {
        const char* name;
        bool pressing, deflect, receiver;
        int ownerSpeed, ownerBehaviour;
        int command; // the owner's command afterwards
        int reaction; // of his Foul state
    } cases[] = {
        {"taken by a presser", true, false, false, 300, 2, PC_LOSE_BALL_INERTIA, 6},
        {"deflected by a player not pressing", false, true, false, 300, 2, PC_LOSE_BALL_INERTIA, 6},
        {"poked by a presser, owner standing", true, true, false, 0, 0, PC_FOUL, 8},
        {"poked by a presser, owner running", true, true, false, 300, 2, PC_FOUL, 6},
        {"poked by a presser, owner sprinting", true, true, false, 700, 3, PC_FOUL, 7},
        {"poked by a presser who was the receiver", true, true, true, 300, 2, PC_LOSE_BALL_INERTIA, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamShareStatus& s = Status();
        s = TeamShareStatus{s.owner, s.ball, s.scene, s.camera};
        s.matchState = MS_PLAY;
        CPlayer& owner = Player(1, 9);
        owner.CancelCurrentCommand();
        owner.m_vPos = owner.m_vPrevPos = M3DXVector3(0, 0, 0);
        owner.SetRotation(4 * 4096);
        owner.SetState(PS_RUN_ON, nullptr);
        Ball().PutDownFootball(400, 0);
        owner.TakeBall(true);
        ASSERT_EQ(s.ballOwner, &owner);
        owner.m_nWalkSpeed = 150;
        owner.m_nRunSpeed = 500;
        owner.m_nSpeed = c.ownerSpeed;
        owner.SetBehavior(c.ownerBehaviour, 1);
        CPlayer& taker = Player(0, 5);
        // Nearer the ball than its owner, as a presser must be to poke it away.
        taker.m_vPos = taker.m_vPrevPos = M3DXVector3(650, 0, 0);
        taker.SetRotation(12 * 4096);
        taker.SetState(PS_WAIT, nullptr);
        taker.m_nCommand = c.pressing ? PC_PRESS : 0;
        s.expectedReceiver[0] = c.receiver ? &taker : nullptr;
        if (c.deflect)
            ASSERT_TRUE(taker.CheckAndReflectBall(600, -1));
        else
            taker.TakeBall(true);
        EXPECT_EQ(owner.GetCommandId(), c.command);
        if (owner.GetStateId() == PS_FOUL) {
            const auto* foul = static_cast<const CPlayerState_Foul*>(owner.GetCurrentState());
            EXPECT_EQ(foul->GetReaction(), c.reaction);
            EXPECT_EQ(foul->GetOffender(), c.command == PC_FOUL ? &taker : &owner) << "nobody tackled him";
        } else {
            EXPECT_NE(c.command, PC_FOUL) << "a poked owner is in his Foul state at once";
        }
        taker.m_nCommand = 0;
        taker.CancelCurrentCommand();
        owner.CancelCurrentCommand();
        s.ballOwner = nullptr;
    }
}

// A shot or long ball in its first 15 samples is blocked by anyone but its kicker: it rebounds 12
// times its speed (at least 12000) and the blocker, unless he was running for it, takes the hit; an
// opponent's block is named in the commentary. Later, a pass, or the kicker's own touch is an ordinary
// deflection of 7000.
TEST_F(BallContactTest, AShotOrLongBallJustKickedIsBlockedByAnyoneButItsKicker) {
    class BlockSound final : public IMatchSound {
    public:
        void PlaySFX(int) override {}
        void PlayStream(int) override {}
        void PlayConcat(const int* clips, int count) override {
            if (count == 2 && clips[0] == 4756)
                named = clips[1];
        }
        int FindNameClip(const char*) const override { return 7; }
        void SetBusyNoiseFlag(bool) override {}
        void ResumeBankBGM() override {}
        int named = -1;
    } sound;
    MatchServices services = ai.Services();
    services.sound = &sound;
    ai.SetServices(services);
    struct Case {
        const char* name;
        int ballState, frame;
        int team, slot; // who the ball strikes; (0, 4) is the kicker
        bool receiver; // he was his side's receiver before
        bool block, hit, named;
    } cases[] = {
        {"an opponent in the shot's path", FBS_SHOOT, 5, 1, 8, false, true, true, true},
        {"a team-mate in the long ball's path", FBS_LONGPASS, 5, 0, 8, false, true, true, false},
        {"an opponent in a cross's path", FBS_CROSS, 14, 1, 8, false, true, true, true},
        {"the team-mate it was meant for", FBS_LONGPASS, 5, 0, 8, true, true, false, false},
        {"an opponent after 15 samples", FBS_SHOOT, 15, 1, 8, false, false, false, false},
        {"an opponent in a pass's path", FBS_PASS, 5, 1, 8, false, false, false, false},
        {"the kicker himself", FBS_SHOOT, 5, 0, 4, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamShareStatus& s = Status();
        s = TeamShareStatus{s.owner, s.ball, s.scene, s.camera};
        s.matchState = MS_PLAY;
        sound.named = -1;
        CPlayer& kicker = Player(0, 4);
        kicker.m_vPos = kicker.m_vPrevPos = M3DXVector3(-20000, 0, 0);
        Ball().PutDownFootball(-19500, 0);
        kicker.TakeBall(true);
        Ball().SetBallOutTo(FBS_PASS, 20000, 0, 0, 0, 0, 0, -1, -1);
        kicker.LoseBall();
        ASSERT_EQ(s.lastBallLoser, &kicker);
        CPlayer& hit = Player(c.team, c.slot);
        hit.CancelCurrentCommand();
        hit.m_vPos = hit.m_vPrevPos = M3DXVector3(0, 0, 0);
        hit.SetRotation(12 * 4096);
        hit.SetState(PS_WAIT, nullptr);
        hit.SetBehavior(0, 1);
        s.expectedReceiver[c.team] = c.receiver ? &hit : nullptr;
        BallAt(-1000, 0, 0);
        Ball().m_vPrevPos = M3DXVector3(-2500, 0, 0);
        Ball().m_vSpeed = M3DXVector3(1500, 0, 0);
        Ball().m_eState = c.ballState;
        Ball().m_iCurFrame = c.frame;
        ASSERT_TRUE(hit.CheckAndReflectBall(600, -1));
        EXPECT_EQ(Ball().GetBallState(), FBS_REFLECT);
        const int len = CVectorHelper::Distance(Ball().m_iOutParam[0], Ball().m_iOutParam[1]);
        EXPECT_NEAR(len, c.block ? 18000 : 7000, 64) << "the rebound's length from where he stands";
        EXPECT_EQ(hit.GetCommandId() == PC_FOUL, c.hit) << "a blocker not running for the ball takes the hit";
        EXPECT_EQ(sound.named, c.named ? 462 + 7 : -1) << "the blocked-shot line names him";
        EXPECT_EQ(s.lastToucher, &hit);
        hit.CancelCurrentCommand();
        s.ballOwner = nullptr;
    }
    services.sound = nullptr;
    ai.SetServices(services);
}

// Taking the ball twice keeps the one-two and can only raise the controlled mark; a keeper's held ball
// is never taken; a kick-off pass runs on through a player it strikes.
TEST_F(BallContactTest, RetakingKeepersHoldAndTheKickOffPass) {
    CPlayer& p = Receiver();
    CPlayer& mate = Player(0, 9);
    TeamShareStatus& s = Status();
    BallAt(500, 0, 0);
    p.TakeBall(true);
    EXPECT_EQ(p.m_bBallControlled, 1);
    s.oneTwoPasser[0] = &p;
    s.oneTwoWall[0] = &mate;
    p.TakeBall(false);
    EXPECT_EQ(p.m_bBallControlled, 1) << "never lowered by a second take";
    EXPECT_EQ(s.oneTwoPasser[0], &p) << "his one-two stands";
    p.LoseBall();
    p.TakeBall(false);
    EXPECT_EQ(p.m_bBallControlled, 0) << "a new owner takes the argument";
    EXPECT_EQ(s.oneTwoPasser[0], nullptr) << "a new possession ends the one-two";
    p.LoseBall();

    CPlayer& keeper = Player(1, 0);
    Ball().SetCapture(&keeper);
    s.ballOwner = &keeper;
    p.TakeBall(true);
    EXPECT_EQ(s.ballOwner, &keeper);
    EXPECT_FALSE(p.CheckAndReflectBall(600, -1));
    Ball().ReleaseCapture();
    s.ballOwner = nullptr;

    // The kick-off pass: he takes it, lets it go and is named receiver, and the ball runs on unchanged.
    Ball().PutDownFootball(-2000, 0);
    Ball().SetBallOutTo(FBS_PASS, 30000, 0, 0, 0, 0, 0, -1, -1);
    Ball().SetPosition(M3DXVector3(900, 0, 0));
    s.prevMatchState = MS_KICKOFF;
    s.stepTimer = 10;
    s.reflectCooldown = 0;
    const int kicks = Ball().m_iKickCount;
    EXPECT_TRUE(p.CheckAndReflectBall(600, -1));
    EXPECT_EQ(Ball().GetBallState(), FBS_PASS);
    EXPECT_EQ(Ball().m_iKickCount, kicks) << "no new kick";
    EXPECT_EQ(s.reflectCooldown, 30);
}

// The path search measures on the ground: a point beside the path, or under a lofted ball, finds the
// segment it lies beside; a point behind the start answers 0, one beyond the end the last sample.
TEST_F(BallContactTest, PathSampleOfAPointBesideOrUnderThePath) {
    CFootBall& b = Ball();
    b.PutDownFootball(-40000, 0);
    b.SetBallOutTo(FBS_LONGPASS, 40000, 0, 80, 0, 0, 0, -1, -1);
    const int last = b.GetFrameCount() - 1;
    ASSERT_GT(last, 10);
    // The highest sample of the flight: the point on the grass under it finds it, or its neighbour.
    int top = 0;
    for (int i = 0; i <= last; ++i)
        if (b.GetFrame(i).y > b.GetFrame(top).y)
            top = i;
    ASSERT_GT(b.GetFrame(top).y, 2000);
    const M3DXVector3 under = b.GetFrame(top);
    EXPECT_NEAR(b.GetBallFrameByPositionShadow(under.x, under.z), top, 1);
    // 3000 beside that point.
    EXPECT_NEAR(b.GetBallFrameByPositionShadow(under.x, under.z + 3000), top, 1);
    EXPECT_EQ(b.GetBallFrameByPositionShadow(-60000, 0), 0);
    EXPECT_EQ(b.GetBallFrameByPositionShadow(b.GetFrame(last).x + 5000, 0), last);
}

// The placement kicks: never in open play; at a corner by the ball's side; at a goal kick and by turn
// class and power otherwise, s by the ball's side of the player.
TEST_F(BallContactTest, PlacementKicksByStateSideClassAndPower) {
    CPlayer& p = Receiver();
    for (int b : {103, 104, 105, 108, 109, 110, 112, 120, 121, 122, 123, 84, 111, 87, 234})
        SetRecord(Record(b, 1000, 0));
    struct Case {
        const char* name;
        bool shot;
        int state, ballZ, turnClass, power, behaviour;
    } cases[] = {
        {"open play: none", false, MS_PLAY, 10, 0, 50, -1},
        {"corner, x and z of one sign", false, MS_CORNER, 10, 0, 50, 108},
        {"corner, opposite signs", false, MS_CORNER, -10, 0, 50, 109},
        {"goal kick, s = 1", false, MS_GOALKICK, 10, 0, 50, 109},
        {"free kick, soft, s = 0", false, MS_FREEKICK, -10, 0, 10, 234},
        {"free kick, soft, s = 1", false, MS_FREEKICK, 10, 0, 10, 103},
        {"free kick, middle, s = 1", false, MS_FREEKICK, 10, 0, 50, 105},
        {"free kick, strong, s = 0", false, MS_FREEKICK, -10, 0, 80, 108},
        {"free kick, turning", false, MS_FREEKICK, 10, 3, 50, 112},
        {"shot at a corner, one sign", true, MS_CORNER, 10, 0, 50, 122},
        {"shot, soft, s = 1", true, MS_FREEKICK, 10, 0, 50, 121},
        {"shot, hard, s = 0", true, MS_FREEKICK, -10, 0, 80, 122},
        {"shot, 90 degrees, weak", true, MS_FREEKICK, 10, 1, 20, 84},
        {"shot, 90 degrees the other way, strong", true, MS_FREEKICK, 10, 2, 50, 111},
        {"shot, turning round, soft", true, MS_FREEKICK, 10, 4, 30, 87},
    };
    // Home's attack-direction flag is set: s is 0 when the ball's z is below his (0).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BallAt(1000, 0, c.ballZ);
        Status().matchState = c.state;
        Status().placementState = 3;
        _PlayerGetBallParam g{};
        const bool hit = c.shot ? GetBallChoosers::ShootInPlacement(p, &g, 4, c.turnClass, c.power)
                                : GetBallChoosers::LongPassInPlacement(p, &g, 4, c.turnClass, c.power);
        EXPECT_EQ(hit, c.behaviour >= 0);
        if (c.behaviour >= 0) {
            EXPECT_EQ(g.keyFrame.behavior, c.behaviour);
        }
    }
    Status().matchState = MS_PLAY;
}

// A computer shot chips a keeper far off his line half the time, when the ball's last player has a
// chipping skill (record bytes 47, 48, 51 or 52); over a keeper in the middle it is aimed back over him,
// 10000 from the ball within 1000 of the line through him. Never without an owner or a previous loser.
TEST_F(BallContactTest, AComputerShotChipsAKeeperFarOffHisLine) {
    struct Case {
        const char* name;
        int keeperX, keeperZ, ballX, ballZ;
        bool owner, loser; // the shooter owns the ball, or lost it last
        int skillByte; // -1 none
        bool chips, aimed;
    } cases[] = {
        {"keeper off his line in the middle", 122000, 0, 110000, 3000, true, false, 48, true, true},
        {"the last loser's skill when nobody owns it", 122000, 0, 110000, 3000, false, true, 52, true, true},
        {"keeper off his line on the side: the aim stays", 122000, 10400, 110000, 20000, true, false, 47, true, false},
        {"no owner and no previous loser", 122000, 0, 110000, 3000, false, false, 48, false, false},
        {"no chipping skill", 122000, 0, 110000, 3000, true, false, -1, false, false},
        {"keeper on his line", 134000, 0, 110000, 3000, true, false, 48, false, false},
        {"keeper near the ball", 118000, 0, 110000, 3000, true, false, 51, false, false},
        {"keeper beside the goal mouth", 122000, 8000, 110000, 3000, true, false, 48, false, false},
        {"ball too far from goal", 122000, 0, 99000, 3000, true, false, 48, false, false},
    };
    CPlayer& p = Receiver();
    CPlayer& keeper = Player(1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _PlayerDataBase db{};
        if (c.skillByte >= 0)
            reinterpret_cast<unsigned char*>(&db)[c.skillByte] = 1;
        p.m_pDataBase = &db;
        keeper.m_vPos = M3DXVector3(c.keeperX, 0, c.keeperZ);
        BallAt(c.ballX, 0, c.ballZ);
        keeper.m_nAngleToBall = CVectorHelper::DegreeFromCoordinate(c.ballX - c.keeperX, c.ballZ - c.keeperZ);
        keeper.m_nDistToBall = CVectorHelper::Distance(c.ballX - c.keeperX, c.ballZ - c.keeperZ);
        Status().ballOwner = c.owner ? &p : nullptr;
        Status().lastBallLoser = c.loser ? &p : nullptr;
        std::srand(54);
        int chips = 0;
        const M3DXVector3 aim(135168, 200, 0);
        for (int i = 0; i < 200; ++i) {
            M3DXVector3 t = aim;
            if (!p.ChipOverKeeper(&t)) {
                EXPECT_TRUE(t == aim) << "no chip leaves the aim";
                continue;
            }
            ++chips;
            EXPECT_EQ(t.y, 0);
            if (c.aimed) {
                const M3DXVector3& b = Ball().GetPosition();
                EXPECT_NEAR(CVectorHelper::Distance(t.x - b.x, t.z - b.z), 10000, 10) << "the fixed-point turn rounds";
                // Back along the line from the keeper through the ball, within 1000 of its angle.
                const int toKeeper = CVectorHelper::DegreeFromCoordinate(keeper.m_vPos.x - b.x, keeper.m_vPos.z - b.z);
                const int got = CVectorHelper::DegreeFromCoordinate(t.x - b.x, t.z - b.z);
                EXPECT_LE(std::abs(CVectorHelper::DegreeDiff(got, toKeeper)), 1001);
            } else {
                EXPECT_EQ(t.x, aim.x);
                EXPECT_EQ(t.z, aim.z);
            }
        }
        if (c.chips) {
            EXPECT_GT(chips, 70);
            EXPECT_LT(chips, 130);
        } else {
            EXPECT_EQ(chips, 0);
        }
    }
    p.m_pDataBase = nullptr;
    Status().ballOwner = Status().lastBallLoser = nullptr;
}

// The owner's turning passes 89 and 90 (a pass played back behind him): a computer plays them only up to
// the AI data's distance (8 m here); a human at any length.
TEST_F(BallContactTest, AComputerPlaysTheTurningPassOnlyShort) {
    CPlayer& p = Receiver();
    BallAt(500, 0, 0);
    Status().ballOwner = &p;
    for (int b : {89, 90})
        SetRecord(Record(b, 500, 0));
    const int kept = device->AIData().Value(556);
    device->AIData().SetValue(556, 80);
    CInput* human = ai.GetInputManager()->GetInput(0);
    struct Case {
        const char* name;
        int backX;
        bool human, plays;
    } cases[] = {
        {"computer, 6 m back", -15000, false, true},
        {"computer, 12 m back", -30000, false, false},
        {"human, 12 m back", -30000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.SetInputRaw(c.human ? human : nullptr);
        _PlayerGetBallParam g{};
        EXPECT_EQ(p.FindKickAction(2, 100, M3DXVector3(c.backX, 0, 0), 0, &g), c.plays);
        if (c.plays)
            EXPECT_TRUE(g.keyFrame.behavior == 89 || g.keyFrame.behavior == 90) << g.keyFrame.behavior;
        else
            EXPECT_EQ(g.keyFrame.behavior, 0);
    }
    p.SetInputRaw(nullptr);
    device->AIData().SetValue(556, kept);
    Status().ballOwner = nullptr;
}
