// The ball: playback and rest, capture, every kick kind's path, the solvers' launch angles and speeds,
// the integer models, the rebounds off the goal frame, nets and boards, out of play and goals.
#include "MatchStandIns.h"

#include "match/Ball.h"
#include "match/BallTuning.h"
#include "match/Player.h"
#include "data/DataBaseRecords.h"

#include "tuning/VarsManager.h"
#include "match/MatchGoals.h"
#include "match/ShotDanger.h"
#include "data/ResultGoals.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <memory>

namespace {

// Stands in for the presentation side and keeps what the ball reports about the nets. Each hit
// becomes one row in the order end, face, a, b, c, so the net tests read index 0 for the end and
// index 1 for the face. Sounds and achievements are swallowed, with a null achievements object.
class CRecordingPresentation final : public IBallPresentation {
public:
    void SetNetHitPos(int end, int face, int a, int b, int c) override { hits.push_back({end, face, a, b, c}); }
    CMyAchievement* Achievements() override { return nullptr; }
    void BallEvent(int) override {}
    std::vector<std::vector<int>> hits;
};

// Answers the ball's questions about footballers from maps and fixed values instead of from the
// players themselves. Abilities, behaviours and inputs are kept per player, but position, facing
// and the hand point are shared by everyone, so a test sets them just before the call that reads
// them.
class CTestFacts final : public IBallPlayerFacts {
public:
    // A player without stored abilities, or an index outside 0 to 22, reads as 0. The missing
    // entry is tested first, so the iterator is not followed when nothing was found.
    int Ability(const CPlayer* p, int k) const override {
        const auto it = abilities.find(p);
        return it == abilities.end() || k < 0 || k > 22 ? 0 : it->second[k];
    }
    int Behavior(const CPlayer* p) const override {
        const auto it = behaviors.find(p);
        return it == behaviors.end() ? 0 : it->second;
    }
    bool HasInput(const CPlayer* p) const override { return inputs.count(p) != 0; }
    void ReleaseInput(CPlayer* p) override { inputs.erase(p); }
    M3DXVector3 Position(const CPlayer*) const override { return pos; }
    int Facing(const CPlayer*) const override { return facing; }
    // The same direction for everybody; the dropped-ball test meets it as +x.
    int BodyDir(const CPlayer*) const override { return 4; }
    int FastSpeed(const CPlayer*) const override { return 300; }
    float Speed(const CPlayer*) const override { return 0; }
    int ShootSide(const CPlayer*) const override { return 0; }
    bool IsBallControlled(const CPlayer*) const override { return true; }
    // Builds a number that can be read back: 100 plus 20 per team plus the slot. Team 0 slot 9 is
    // 109 and team 1 slot 10 is 130, the values the goal tests expect; no player gives -1.
    int DatabaseId(const CPlayer* p) const override { return p ? 100 + p->GetTeamID() * 20 + slotOf(p) : -1; }
    int HeightCm(const CPlayer*) const override { return 180; }
    // The offset is written in either case; only the return value tells the ball whether there is
    // a hand point to use.
    bool GKHandOffset(const CPlayer*, M3DXVector3& o) const override {
        o = M3DXVector3{0, 1280, 0};
        return hands;
    }
    void AddMatchScore(CPlayer*, int) override {}

    // Gives slot 0 until the fixture's SetUp replaces it with a search through the teams, which
    // DatabaseId needs to tell players apart.
    std::function<int(const CPlayer*)> slotOf = [](const CPlayer*) { return 0; };
    // Resizing to 23 fills new entries with 0 and keeps those already set, so several abilities
    // can be given to one player in turn. It also guarantees the length that Ability's range check
    // relies on. The index must lie in 0 to 22, as it is not checked here.
    void SetAbility(const CPlayer* p, int k, int v) {
        abilities[p].resize(23);
        abilities[p][k] = v;
    }

    std::map<const CPlayer*, std::vector<int>> abilities;
    std::map<const CPlayer*, int> behaviors;
    std::set<const CPlayer*> inputs;
    M3DXVector3 pos{0, 0, 0};
    // A quarter turn, where a full turn is 65536. The orientation test treats this facing together
    // with heading 0 as a difference of 0 degrees.
    int facing = 0x4000;
    bool hands = true;
};

bool Finite(const M3DXVector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

class BallTest : public MatchTest {
protected:
    // The base class goes first, because the ball and the teams used below come from the match it
    // builds.
    void SetUp() override {
        MatchTest::SetUp();
        // Creates the registry only when none exists yet; m_vars then owns it for the length of
        // this test. Otherwise m_vars stays null and the existing registry is reset and reused.
        if (!VarsManager::isInited())
            m_vars = std::make_unique<VarsManager>();
        VarsManager::resetAllVars();
        ball = ai.GetBall();
        ball->SetNeighbours(&facts, &presentation);
        // The slot starts at -1 and is filled in by the search. The lambda holds this fixture's
        // pointer, which is sound because facts is a member and ends with it.
        facts.slotOf = [this](const CPlayer* p) {
            int t = 0, s = -1;
            teams->FindPlayer(p, t, s);
            return s;
        };
    }
    // SetVar writes into global values, so without this reset one test's tuning would reach the
    // next.
    void TearDown() override { VarsManager::resetAllVars(); }
    // Starts a fresh match of the given kind and, unless told otherwise, moves it straight into
    // open play with no team and no restart point. Tests call it once per case so that score,
    // decision and last touches do not carry over.
    void Kind(int kind, bool inPlay = true) {
        NewMatch(kind);
        if (inPlay)
            teams->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
    }
    // Changes the length of a tick by giving the match a new core. The services are copied,
    // altered and set back, so everything but the core stays as it was. The services hold a plain
    // pointer, hence the core is kept in cores, and earlier ones stay alive until the fixture
    // ends.
    void TickMs(int ms) {
        cores.push_back(std::make_unique<MatchSim::CSimCore>(ms));
        MatchServices s = ai.Services();
        s.core = cores.back().get();
        ai.SetServices(s);
    }
    CPlayer* P(int team, int slot) { return &teams->GetTeam(team).m_players[slot]; }
    // Kicks as the kicker (team, slot) standing at the ball, who lets it go.
    void KickAs(int team, int slot, int s, int x, int z, int p3 = 0, int p4 = 0, int p5 = 0, int p6 = 0) {
        CPlayer* k = P(team, slot);
        // The kicker has to be the ball's owner when the kick is made, and the shared position is
        // moved to the ball so that he stands at it.
        teams->Status().ballOwner = k;
        facts.pos = ball->GetPosition();
        ball->SetBallOutTo(s, x, z, p3, p4, p5, p6, -1, -1);
        // After the kick nobody owns the ball, and the kicker is both last toucher and last loser.
        // The out-of-play and goal rules read these fields to decide which side the restart or the
        // goal belongs to.
        teams->Status().ballOwner = nullptr;
        teams->Status().lastToucher = teams->Status().lastBallLoser = k;
    }
    void Place(int x, int y, int z) {
        // Putting the ball down takes only x and z, so the height has to be given by the second
        // call; in the other order it could be lost.
        ball->PutDownFootball(x, z);
        ball->SetPosition(M3DXVector3{x, y, z});
    }
    // Writes the value directly, by its index in the registry; TearDown undoes it.
    static void SetVar(int i, int v) { VarsManager::m_Vars[i].value = v; }

    std::unique_ptr<VarsManager> m_vars;
    std::vector<std::unique_ptr<MatchSim::CSimCore>> cores;
    CTestFacts facts;
    CRecordingPresentation presentation;
    CFootBall* ball = nullptr;
};

// ---- Playback and rest ----

TEST_F(BallTest, OneSamplePathRestsAtOnceTwoSamplesMoveUntilTheSecond) {
    // A one-sample path is already at its end, so the first update rests the ball. With two
    // samples the first update leaves it moving, the second brings it to sample 1 and the third
    // finds the path finished.
    Kind(1);
    for (int count : {1, 2}) {
        Place(0, 0, 0);
        ball->SetBallState(FBS_PASS);
        // Count and samples are written by hand, so the playback is tested without a solver
        // deciding the length.
        ball->m_iFrameCount = count;
        ball->m_vFrames[0] = M3DXVector3{0, 0, 0};
        ball->m_vFrames[1] = M3DXVector3{500, 0, 0};
        ball->UpdateBallInfo();
        if (count == 1) {
            EXPECT_EQ(ball->GetBallState(), FBS_REST);
        } else {
            EXPECT_EQ(ball->GetBallState(), FBS_PASS);
            ball->UpdateBallInfo();
            EXPECT_EQ(ball->GetCurFrame(), 1);
            ball->UpdateBallInfo();
            EXPECT_EQ(ball->GetBallState(), FBS_REST);
        }
    }
}

// Samples lie 50 ms apart: a tick adds its length to the time already spent in the current sample,
// each full 50 ms moves one sample on and the rest is carried over. With 100 ms on top of 40 the
// sum is 140, which gives two samples and a remainder of 40; the index is held at 1 in a path of
// two, but the remainder stays 40.
TEST_F(BallTest, ATickAdvancesTheSampleByItsMillisecondsAndNeverPastThePath) {
    Kind(1);
    struct Case {
        int tick, frameTime, count, cur, time;
    } cases[] = {
        {30, 40, 10, 1, 20}, // 40 + 30 = 70: one sample on, 20 ms left
        {33, 0, 10, 0, 33},
        {100, 40, 2, 1, 40}, // 140 ms would run two samples on: held at the last one
    };
    for (const Case& c : cases) {
        TickMs(c.tick);
        Place(0, 0, 0);
        ball->SetBallState(FBS_PASS);
        ball->m_iFrameCount = c.count;
        for (int i = 0; i < c.count; ++i)
            ball->m_vFrames[i] = M3DXVector3{i * 100, 0, 0};
        // The starting sample and its elapsed time are set after the ball has been placed, so that
        // each case begins from exactly the time given in its row.
        ball->m_iCurFrame = 0;
        ball->m_iFrameTime = c.frameTime;
        ball->UpdateBallInfo();
        EXPECT_EQ(ball->GetCurFrame(), c.cur) << c.tick;
        EXPECT_EQ(ball->m_iFrameTime, c.time) << c.tick;
    }
}

// The height falls by 200 a tick: 1000 reaches 200 after four updates and 0 after the fifth.
TEST_F(BallTest, ARestingBallInTheAirSinksOnThePitchOnly) {
    Kind(1);
    Place(0, 1000, 0);
    for (int t = 0; t < 4; ++t)
        ball->UpdateBallInfo();
    EXPECT_EQ(ball->GetPosition().y, 200);
    ball->UpdateBallInfo();
    EXPECT_EQ(ball->GetPosition().y, 0);
    // The second half puts the ball at x 135425, one unit past the 135424 that counts as over the
    // line for a low ball, with a decision pending. Five updates, enough to land it on the pitch,
    // must leave the height untouched.
    teams->SetMatchState(MS_DECISION, nullptr, 0, 0);
    Place(135425, 1000, 0);
    for (int t = 0; t < 5; ++t)
        ball->UpdateBallInfo();
    EXPECT_EQ(ball->GetPosition().y, 1000);
}

// Runs the same catch with career status 0 and 1. All eleven opponents have an input; with status
// 0 the ten outfield players lose theirs and the keeper keeps his, while with status 1 nobody
// loses anything. The rest of the catch, ownership and the count after the shot included, is the
// same in both.
TEST_F(BallTest, AKeepersCatchReleasesTheOpponentsControllersOutsideAHeroMatch) {
    for (int career : {0, 1}) {
        Kind(1);
        device->GetNewMatchInfo().careerStatus = career;
        // Inputs are refilled for each pass, as the first one removes ten of them.
        for (int i = 0; i < 11; ++i)
            facts.inputs.insert(P(1, i));
        Place(0, 0, 0);
        KickAs(1, 9, FBS_SHOOT, 135168, 0, 50);
        ASSERT_EQ(ball->GetBallState(), FBS_SHOOT);
        ball->SetCapture(P(0, 0));
        EXPECT_TRUE(facts.HasInput(P(1, 0))) << "the opposing keeper keeps his";
        for (int i = 1; i < 11; ++i)
            EXPECT_EQ(facts.HasInput(P(1, i)), career != 0) << career << " " << i;
        EXPECT_EQ(ball->m_iAfterShotCount, CFootBall::kAfterShotTicks);
        EXPECT_EQ(teams->Status().ballOwner, P(0, 0));
        EXPECT_EQ(ball->GetBallState(), FBS_REST);
        // Held, the ball follows the hands.
        facts.pos = M3DXVector3{1000, 0, 2000};
        ball->UpdateBallInfo();
        EXPECT_EQ(ball->GetPosition().x, 1000);
        // The ball sits 256 below the hand point: 1280 - 256 = 1024 above the holder's position.
        EXPECT_EQ(ball->GetPosition().y, 1280 - 256);
    }
}

// A holder whose clip gives no hand point cannot carry the ball: he drops it as a rebound 6000 ahead
// along his body direction and lets go, where the hands would have kept it on his body.
TEST_F(BallTest, AHolderWithoutAHandPointDropsTheBallAheadOfHim) {
    Kind(1);
    Place(0, 0, 0);
    ball->SetCapture(P(0, 0));
    facts.pos = M3DXVector3{1000, 0, 2000};
    facts.hands = false;
    // One update is enough for the drop: it ends the capture, switches to the rebound state and
    // writes the new path.
    ball->UpdateBallInfo();
    EXPECT_EQ(ball->GetCapture(), nullptr) << "he lets go";
    EXPECT_EQ(ball->GetBallState(), FBS_REFLECT);
    // More than one sample is needed, or the end read below would be the starting point itself.
    ASSERT_GT(ball->GetFrameCount(), 1);
    // The rebound's path runs on a little past its target (about 6 %).
    const M3DXVector3 end = ball->GetFrame(ball->GetFrameCount() - 1);
    // The target is x 7000; 6 % more of 6000 is 360, so the path may end near 7360, which the
    // margin of 700 allows.
    EXPECT_NEAR(end.x, 1000 + 6000, 700) << "6000 along his body direction (+x)";
    EXPECT_NEAR(end.z, 2000, 700);
}

// The holder and the recorded owner are set to different players on purpose. The refused kick
// leaves the ball at rest with its holder, and it also puts the ownership right: the owner is the
// keeper again, not slot 5.
TEST_F(BallTest, AKickOfABallHeldBySomeoneElseThanTheOwnerIsRefused) {
    Kind(1);
    Place(0, 0, 0);
    ball->SetCapture(P(0, 0));
    teams->Status().ballOwner = P(0, 5);
    ball->SetBallOutTo(FBS_PASS, 10000, 0, 0, 0, 0, 0, -1, -1);
    EXPECT_EQ(ball->GetBallState(), FBS_REST);
    EXPECT_EQ(ball->GetCapture(), P(0, 0));
    EXPECT_EQ(teams->Status().ballOwner, P(0, 0));
}

// ---- Every kind's path ----

TEST_F(BallTest, EveryKindWritesABoundedPathWithItsStateTargetDestinationAndReach) {
    // The four parameters p3 to p6 are handed to the kick as they are, and their meaning depends
    // on the kind of kick. What is checked afterwards is the same for each kind.
    struct Case {
        int state, x, z, p3, p4, p5, p6;
        bool integer; // with the ACTIVE variables at 0
    } cases[] = {
        {FBS_DRIBBLE, 3000, 0, 0, 100, 100, 0, false},
        {FBS_SHOOT, 135168, 0, 80, 0, 0, 0, false},
        {FBS_SHOOT, 135168, 0, 80, 20, 10, 30, true},
        {FBS_LOBSHOOT, 135168, 0, 60, 0, 0, 0, false},
        {FBS_PASS, 30000, 10000, 0, 0, 0, 0, false},
        {FBS_PASS, 30000, 10000, 0, 0, 0, 0, true},
        {FBS_LONGPASS, 90000, 40000, -1, 0, 0, 0, false},
        {FBS_LONGPASS, 90000, 40000, 50, 10, 10, 0, true},
        {FBS_THROUGHPASS, 50000, 0, 0, 9, 0, 0, false},
        {FBS_LONGTHROUGHPASS, 80000, -20000, 40, 0, 0, 0, false},
        {FBS_CROSS, 120000, 0, 70, 0, 0, 0, false},
        {FBS_REFLECT, 20000, 5000, 300, 0, 0, 0, false},
        {FBS_REFLECT_OVERHEAD, 20000, 5000, 0, 0, 3000, 0, false},
    };
    for (const Case& c : cases) {
        Kind(1);
        // The ACTIVE variables choose the model: 1 takes the physical solver, 0 the older integer
        // formulas. All three are set in each case, so that only the row decides.
        const int active = c.integer ? 0 : 1;
        SetVar(BallVar::SP_ACTIVE, active);
        SetVar(BallVar::LP_ACTIVE, active);
        SetVar(BallVar::SH_ACTIVE, active);
        Place(10000, 0, 0);
        KickAs(0, 9, c.state, c.x, c.z, c.p3, c.p4, c.p5, c.p6);
        const int n = ball->GetFrameCount();
        const std::string what = std::to_string(c.state) + (c.integer ? " integer" : "");
        EXPECT_EQ(ball->GetBallState(), c.state) << what;
        // A usable path has at least one sample and fits the fixed array. The destination and
        // reach indexes must point at real samples, while the target point's frame may equal the
        // count, one past the last sample.
        EXPECT_GE(n, 1) << what;
        EXPECT_LE(n, CFootBall::kMaxFrames) << what;
        EXPECT_GE(ball->m_iCurDestFrame, 0) << what;
        EXPECT_LT(ball->m_iCurDestFrame, n) << what;
        EXPECT_GE(ball->m_iReachParamFrame, 0) << what;
        EXPECT_LT(ball->m_iReachParamFrame, n) << what;
        EXPECT_LE(ball->GetTargetPointFrame(), n) << what;
        // The x asked for is kept unchanged beside the path, even where the flight itself ends
        // elsewhere.
        EXPECT_EQ(ball->m_iOutParam[0], c.x) << what;
        // A loose bound on each sample, well beyond the pitch, which catches an overflow or a
        // runaway step.
        for (int i = 0; i < n; ++i)
            ASSERT_LT(std::abs(ball->m_vFrames[i].x), 400000) << what << " sample " << i;
        // Played to its end, the ball comes to rest.
        for (int t = 0; t < 1000 && ball->IsBallMoving(); ++t)
            ball->UpdateBallInfo();
        // The loop above stops after 1000 updates, so a ball that never came to rest would fail
        // here instead of hanging the run.
        EXPECT_FALSE(ball->IsBallMoving()) << what;
    }
}

// The destination is the last sample before the ball leaves the pitch. The first kick starts
// outside at z 87000 and comes in to 60000; its early samples are outside but are not a departure,
// so the destination is the path's last sample. The second goes out from 80000, so its destination
// is still inside and the sample after it is beyond the touch line.
TEST_F(BallTest, AKickFromBeyondALineNeverMarksItsFirstSamplesAsLeavingThePitch) {
    Kind(1);
    Place(0, 0, 87000);
    KickAs(0, 4, FBS_PASS, 0, 60000);
    EXPECT_EQ(ball->m_iCurDestFrame, ball->GetFrameCount() - 1);
    Place(0, 0, 80000);
    KickAs(0, 4, FBS_PASS, 0, 120000);
    ASSERT_GT(ball->m_iCurDestFrame, 0);
    EXPECT_LE(ball->m_vCurDest.z, CFootBall::kTouchLineZ);
    EXPECT_GT(ball->m_vFrames[ball->m_iCurDestFrame + 1].z, CFootBall::kTouchLineZ);
}

// Sample i stands at x = 1000 * i, so the x read back shows which sample was used. The previous
// frame and its time are set apart from the current frame, because the look-ahead counts from
// where the tick began.
TEST_F(BallTest, FuturePositionsAreReadFromTheStartOfTheTickAndClampedToThePath) {
    Kind(1);
    TickMs(40);
    ball->SetBallState(FBS_PASS);
    ball->m_iFrameCount = 10;
    for (int i = 0; i < 10; ++i)
        ball->m_vFrames[i] = M3DXVector3{i * 1000, 0, 0};
    ball->m_iCurFrame = 1;
    ball->m_iPrevFrame = 0;
    ball->m_iPrevFrameTime = 30;
    M3DXVector3 out{0, 0, 0};
    EXPECT_EQ(ball->GetFutureFramePos(2.5f, &out), 3);
    EXPECT_EQ(out.x, 3000);
    // Looking too far ahead or behind gives the first or last sample, here 9 or 0, and never reads
    // outside the path. GetFrame holds its index in the same way.
    EXPECT_EQ(ball->GetFutureFramePos(50, &out), 9);
    EXPECT_EQ(out.x, 9000);
    EXPECT_EQ(ball->GetFutureFramePos(-50, &out), 0);
    EXPECT_EQ(ball->GetFrame(500).x, 9000);
    EXPECT_EQ(ball->GetFrame(-3).x, 0);
}

// ---- Solvers ----

TEST_F(BallTest, ShortPassLaunchAnglesAndSpeeds) {
    // The shortest passes are launched flat: 0 degrees at 3072 and 4864, then 1 degree at 5120.
    // The angles 7 and 12 handed to the solver equal the registry's own short-pass limits, yet
    // these short distances stay below them.
    Kind(1);
    struct Case {
        int distance;
        float degrees;
        float speed; // 0: whatever the search gives
    } cases[] = {{3072, 0, 6}, {4864, 0, 0}, {5120, 1, 0}};
    for (const Case& c : cases) {
        Place(0, 0, 0);
        teams->Status().ballOwner = P(0, 5);
        // The setup for the same target comes before the solver, here and wherever the tests call
        // a solver directly.
        ball->PhysicSetup(c.distance, 0, -1, -1, 65);
        M3DXVector3f v{};
        float w = 0;
        ball->ShortPassPhysicSetup(c.distance, 0, v, w, 7, 12, true);
        ASSERT_TRUE(Finite(v)) << c.distance;
        const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // The launch angle is recovered from the velocity as the arc sine of its vertical share of
        // the whole speed.
        EXPECT_NEAR(std::asin(v.y / len) * 180 / 3.14159265f, c.degrees, 0.01f) << c.distance;
        // A speed of 0 in the table means it is not checked, as the search is free to choose it.
        if (c.speed > 0) {
            EXPECT_FLOAT_EQ(len, c.speed) << c.distance;
        }
    }
}

// Ball and target share one spot, so the horizontal distance is 0 and any division by it would
// give a value that is not finite. The pass solvers must return a finite launch without any x or z
// part, and the whole passes must then stay on the spot at 5000, 5000.
TEST_F(BallTest, ATargetOnTheBallGivesFinitePathsWithNoHorizontalTravel) {
    Kind(1);
    for (int kind : {FBS_PASS, FBS_THROUGHPASS, FBS_LONGPASS, FBS_SHOOT}) {
        Place(5000, 0, 5000);
        teams->Status().ballOwner = P(0, 5);
        ball->PhysicSetup(5000, 5000, -1, -1, 65);
        M3DXVector3f v{};
        float w = 0;
        if (kind == FBS_PASS)
            ball->ShortPassPhysicSetup(5000, 5000, v, w, 7, 12, true);
        else if (kind == FBS_THROUGHPASS)
            ball->TroughPassPhysicSetup(5000, 5000, v, w, true);
        else if (kind == FBS_LONGPASS)
            ball->LongPassPhysicSetup(5000, 5000, v, w, true, -1);
        EXPECT_TRUE(Finite(v)) << kind;
        EXPECT_TRUE(std::isfinite(w)) << kind;
        EXPECT_EQ(v.x, 0) << kind;
        EXPECT_EQ(v.z, 0) << kind;
        // The shot gets a power of 50; the passes get -1 in the same place.
        KickAs(0, 5, kind, 5000, 5000, kind == FBS_SHOOT ? 50 : -1);
        // A shot scatters its aim sideways; the passes stay on the spot.
        if (kind == FBS_SHOOT)
            continue;
        for (int i = 0; i < ball->GetFrameCount(); ++i) {
            EXPECT_EQ(ball->m_vFrames[i].x, 5000) << kind << " " << i;
            EXPECT_EQ(ball->m_vFrames[i].z, 5000) << kind << " " << i;
        }
    }
}

// The height falls as passing rises, because the registry's MIN (65 cm) is larger than its MAX
// (0). Between 70 and 100 it is 0.65 * (100 - passing) / 30 metres: 85 gives 0.65 * 15 / 30 =
// 0.325 and 99 gives 0.65 / 30. Below 70 it is held at 0.65.
TEST_F(BallTest, LongPassTargetHeightFollowsTheReversedPairOfTheRegistry) {
    Kind(1);
    struct Case {
        int passing;
        float height;
    } cases[] = {{100, 0}, {99, 0.65f / 30}, {85, 0.325f}, {70, 0.65f}, {40, 0.65f}};
    for (const Case& c : cases) {
        // Index 9 is the passing ability, here and in the integer pass test.
        facts.SetAbility(P(0, 5), 9, c.passing);
        teams->Status().ballOwner = P(0, 5);
        ball->PhysicSetup(50000, 0, -1, -1, 65);
        EXPECT_NEAR(ball->LongPassTargetHeight(-1), c.height, 1e-5f) << c.passing;
    }
    // Pins the reversed order of the pair itself, so that swapping the two defaults fails here as
    // well as in the heights above.
    EXPECT_EQ(VarsManager::m_Vars[BallVar::LP_HEIGHT_TGT_CM_MIN].value, 65);
    EXPECT_EQ(VarsManager::m_Vars[BallVar::LP_HEIGHT_TGT_CM_MAX].value, 0);
}

// The footballers' own facts reach the kick: the side a person last aimed at with the shooter draws
// the shot's aim error toward that side of the goal as his side attacks, a first-time shot (the ball
// not taken under control) scatters wider from the same draw, and a cross to a marked receiver is
// aimed at his head's height from his record.
TEST_F(BallTest, TheFootballersAimSideFirstTouchAndHeightReachTheKick) {
    CPlayerBallFacts real;
    ball->SetNeighbours(&real, &presentation);
    Kind(1);
    CPlayer* shooter = P(0, 9);
    // Aims one shot and returns the z it was aimed at. The random stream is restarted with the
    // given seed right before the aim, so that two calls with one seed differ only by the side or
    // the control, not by the draw.
    const auto aimedZ = [&](int side, bool controlled, unsigned seed) {
        shooter->m_iShootSide = side;
        shooter->m_bBallControlled = controlled ? 1 : 0;
        shooter->m_vPos = M3DXVector3{100000, 0, 0};
        Place(100000, 0, 0);
        teams->Status().ballOwner = shooter;
        srand(seed);
        ball->PhysicsShoot(135168, 0, 60);
        return ball->m_vTargetM.z;
    };
    // The side is the footballer's own, so it turns over with the direction of attack: side 1 is
    // +z when attacking +x and -z when attacking the other way. Side 0 prefers neither.
    const struct {
        int attackDirection, side;
        int sign; // of the aimed z: 0 either way
    } rows[] = {{1, 1, 1}, {1, -1, -1}, {0, 1, -1}, {0, -1, 1}, {1, 0, 0}};
    for (const auto& r : rows) {
        teams->GetTeam(0).m_attackDirection = r.attackDirection;
        bool bothWays[2] = {false, false};
        // Twenty-four seeds, since a single draw could fall on the expected side by chance.
        for (unsigned seed = 1; seed <= 24; ++seed) {
            const float z = aimedZ(r.side, true, seed);
            if (r.sign != 0) {
                EXPECT_GE(z * static_cast<float>(r.sign), 0.0f)
                    << "attacking " << r.attackDirection << ", side " << r.side << ", seed " << seed;
            }
            // A z of exactly 0 picks the first entry but ors in false, so a shot down the middle
            // counts for neither side.
            bothWays[z > 0 ? 1 : 0] |= z != 0;
        }
        if (r.sign == 0) {
            EXPECT_TRUE(bothWays[0] && bothWays[1]) << "a shot aimed at no side scatters both ways";
        }
    }
    // The same draw lands farther off for a first-time shot.
    teams->GetTeam(0).m_attackDirection = 1;
    // Per seed the first-time shot may tie with the controlled one, so the comparison there allows
    // equality. The sum over all seeds must still grow, which rules out that control changes
    // nothing.
    float wider = 0;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        const float controlled = std::fabs(aimedZ(0, true, seed));
        const float firstTime = std::fabs(aimedZ(0, false, seed));
        EXPECT_GE(firstTime, controlled) << seed;
        wider += firstTime - controlled;
    }
    EXPECT_GT(wider, 0.5f);
    // A cross to a marked receiver: 98 % of his height in metres.
    CPlayer* passer = P(0, 5);
    CPlayer* receiver = P(0, 7);
    passer->m_vPos = M3DXVector3{0, 0, 0};
    // All opponents are sent to a far corner, then one is put 2000 from the passer, so the
    // opponents' places are fixed and do not depend on the line-up.
    for (int slot = 0; slot < CTeam::kPlayers; ++slot)
        P(1, slot)->m_vPos = M3DXVector3{-120000, 0, 60000};
    P(1, 4)->m_vPos = M3DXVector3{2000, 0, 0};
    _PlayerDataBase record{};
    // A record height of 0 counts as 180 cm. The expected heights are 0.98 * 1.80 = 1.764, 0.98 *
    // 1.65 = 1.617 and 0.98 * 1.94 = 1.9012 metres.
    for (const int height : {0, 165, 194}) {
        record.height = static_cast<uint8_t>(height);
        receiver->m_pDataBase = &record;
        Place(0, 0, 0);
        teams->Status().ballOwner = passer;
        // The receiver is named by team 0 and slot 7; the other calls pass -1, -1 and so have no
        // receiver whose height could count.
        ball->PhysicSetup(50000, 0, 0, 7, 65);
        EXPECT_NEAR(ball->LongPassTargetHeight(50), 0.98f * static_cast<float>(height ? height : 180) / 100.0f, 1e-4f)
            << height;
    }
    // The record lives in this function, so the player must not keep pointing at it once the test
    // is over.
    receiver->m_pDataBase = nullptr;
}

// The power from 0 to 100 runs between the registry's two heights, 0 and 300 cm, and comes out in
// metres: full power gives 3.
TEST_F(BallTest, ShotTargetHeightAndOrientationPairs) {
    EXPECT_FLOAT_EQ(
        ball->PhysicsShootSetupTargetHeight(0, BallVar::SH_PBAR_MIN_HEIGHT_CM, BallVar::SH_PBAR_MAX_HEIGHT_CM), 0);
    EXPECT_FLOAT_EQ(
        ball->PhysicsShootSetupTargetHeight(100, BallVar::SH_PBAR_MIN_HEIGHT_CM, BallVar::SH_PBAR_MAX_HEIGHT_CM), 3);
    // The pairs begin at 85, 135 and 175 degrees, and below 85 there is none (0). The rows lie a
    // little to either side of each limit.
    struct Case {
        int degrees, pair;
    } cases[] = {{0, 0}, {84, 0}, {86, 85}, {134, 85}, {136, 135}, {170, 135}, {176, 175}, {180, 175}};
    for (const Case& c : cases) {
        // Degrees become 65536ths of a turn by integer division, which rounds down: 85 degrees
        // would give 15473 units, slightly less than 85. That is why no row stands exactly on a
        // limit.
        ball->m_iKickerFacing = 0x4000 + c.degrees * 65536 / 360;
        ball->m_iHeading = 0;
        EXPECT_EQ(CFootBall::ShootOrientationPair(ball->PhysicGetOrientationDifference()), c.pair) << c.degrees;
    }
}

// The shot variables are copied over the general physics for the length of one shot. The copy is
// held within the range of the general variable, and the old general values must be back
// afterwards.
TEST_F(BallTest, AShotClampsTheShotPhysicsIntoTheRegistryAndPutsThemBack) {
    Kind(1);
    const auto path = [&](int shootAir) {
        SetVar(BallVar::SH_AIR_FRICTION, shootAir);
        Place(100000, 0, 0);
        // The same seed for each shot, so that the paths can differ only through the friction.
        // Only the heights are compared.
        srand(3);
        KickAs(0, 9, FBS_SHOOT, 135168, 0, 100);
        std::vector<int> out;
        for (int i = 0; i < ball->GetFrameCount(); ++i)
            out.push_back(ball->m_vFrames[i].y);
        return out;
    };
    // Values unlike both the general defaults and the shot's own, so that a missing restore would
    // show.
    SetVar(BallVar::PHYSIC_GRAVITY, 700);
    SetVar(BallVar::PHYSIC_AIR_FRICTION, 10);
    SetVar(BallVar::PHYSIC_GROUND_FRICTION, 900);
    // 5000 lies beyond PHYSIC AIR_FRICTION's greatest value (1000): the shot flies as with 1000.
    EXPECT_EQ(path(5000), path(1000));
    // Shows that the friction does shape the flight; without this, the equality above would hold
    // even if the variable were ignored.
    EXPECT_NE(path(500), path(1000));
    EXPECT_EQ(VarsManager::m_Vars[BallVar::PHYSIC_GRAVITY].value, 700);
    EXPECT_EQ(VarsManager::m_Vars[BallVar::PHYSIC_AIR_FRICTION].value, 10);
    EXPECT_EQ(VarsManager::m_Vars[BallVar::PHYSIC_GROUND_FRICTION].value, 900);
}

// Compares the registry's default values with lists written out by hand, group by group. A changed
// default fails here under its own name, apart from the path tests that depend on it.
TEST_F(BallTest, TheBallsTuningDefaultsAreTheRegistrys) {
    struct Group {
        int group;
        const char* list;
    } groups[] = {
        {VAR_GRP_PHYSIC, "GRAVITY 981, AIR_FRICTION 200, GROUND_FRICTION 800, GROUND_RESTITUTION_V 600, POW_TO_ANGULAR "
                         "1780, USE_CATMULL 0"},
        {VAR_GRP_SHORT_PASS,
         "ACTIVE 1, STAT_PASS_MIN 65, MIN_POWER_COEF 131, MAX_POWER_COEF 141, MIN_ANGLE 7, MAX_ANGLE 12, GPASS_DISTMAX "
         "6, "
         "GPASS_POWER_COEF 65, ANGLE_COEF_AT_85 120, ANGLE_COEF_AT_180 150, POW_COEF_AT_85 100, POW_COEF_AT_180 97, "
         "A_COEF_INSTANT 100, POW_COEF_INSTANT 100, NO_RECEIVER_COEF 87, CHOOSE_SQUARE_SIZE_DM 80, CHOOSE_MIN_DIST_DM "
         "10, "
         "AVOID_OPPONENT_DIST_CM 250, AVOID_DISPLACEMENT_CM 200"},
        {VAR_GRP_TROUGH_PASS,
         "SPEED_COEF 130, MIN_ANGLE 2, MAX_ANGLE 8, ORIENTATION_MALUS 0, ANGLE_COEF_AT_85 150, ANGLE_COEF_AT_180 200, "
         "POW_COEF_AT_85 100, POW_COEF_AT_180 90, A_COEF_INSTANT 100, POW_COEF_INSTANT 104"},
        {VAR_GRP_CROSS_PASS,
         "MIN_ANGLE 26, MAX_ANGLE 28, DEF_DIST_FOR_HEAD_M 1, HEIGHT_IF_NOT_HEAD_CM 0, TIME_SCALE 100"},
        {VAR_GRP_LONG_PASS,
         "ACTIVE 1, STAT_PASS_MIN 65, MIN_ANGLE 25, MAX_ANGLE 25, GROUND_RESTITUTION_H 700, SLOW_MOTION 100, "
         "STAT_MIN_FOR_HEIGHT 70, HEIGHT_TGT_CM_MIN 65, HEIGHT_TGT_CM_MAX 0, DMIN 14, DMAX 75, UNDER_DMIN_PERCENT 140, "
         "UNDER_DMIN_MIN 11, ERROR_MIN_CM 100, ERROR_MAX_CM 500, NO_ERROR_CHANCE 100, ERROR_COEF_AT_85 0, "
         "ERROR_COEF_AT_180 0, ERROR_COEF_INSTANT 0, ANGLE_COEF_AT_85 102, ANGLE_COEF_AT_180 105, ANGLE_COEF_INSTANT "
         "103"},
        {VAR_GRP_SHOOT,
         "ACTIVE 1, REF_POWER 2150, GRAVITY 981, AIR_FRICTION 200, GROUND_FRICTION 10, GROUND_SHOOT_LIMIT 0, "
         "PBAR_MIN_HEIGHT_CM 0, PBAR_MAX_HEIGHT_CM 300, DMIN_Meter 20, DMAX_Meter 50, ACCURACY_AT_DMIN_CM 20, "
         "ACCURACY_AT_DMAX_CM 400, POWER_MALUS_AT_85 98, ACCURACY_MALUS_AT_85 110, POWER_MALUS_AT_135 98, "
         "ACCURACY_MALUS_AT_135 130, POWER_MALUS_AT_175 90, ACCURACY_MALUS_AT_175 160, POWER_MALUS_INSTANT 102, "
         "ACCURACY_MALUS_INSTANT 100, STAT_ATTACK_MIN 65, POWER_COEF_MIN 96, POWER_COEF_MAX 104, STAT_FINISH_MIN 65, "
         "ACCURACY_MIN_CM 350, ACCURACY_MAX_CM 70, POW_COEF_AT_SPD_1000 132"},
        {VAR_GRP_HEAD,
         "STAT_MIN 65, ANGLE_AT_MIN 10, ANGLE_AT_MAX 0, POWER_AT_MIN 80, POWER_AT_MAX 100, ANGLE_COEF_AT_85 120, "
         "ANGLE_COEF_AT_180 150, POWER_COEF_AT_85 90, POWER_COEF_AT_180 80, ACCURACY_85_MIN_CM 0, ACCURACY_85_MAX_CM "
         "200, "
         "ACCURACY_180_MIN_CM 50, ACCURACY_180_MAX_CM 400"},
        {VAR_GRP_HEAD_SHOOT,
         "REF_POWER 2000, POWER_MALUS_AT_85 97, ACCURACY_MALUS_AT_85 120, POWER_MALUS_AT_135 92, ACCURACY_MALUS_AT_135 "
         "130, "
         "POWER_MALUS_AT_175 90, ACCURACY_MALUS_AT_175 200, STAT_HEAD_MIN 65, POWER_COEF_MIN 95, POWER_COEF_MAX 100, "
         "STAT_FINISH_MIN 65, ACCURACY_MIN_CM 200, ACCURACY_MAX_CM 30, POW_COEF_AT_SPD_1000 110"},
    };
    for (const Group& g : groups) {
        std::string list = g.list;
        size_t from = 0;
        // Cuts the list at each comma and space. From "GRAVITY 981, " the item ends at 11, its
        // last space is at 7, so the name is GRAVITY and the value 981, and the next item starts
        // at 13. At the last item the end is the list's length, and adding 2 ends the loop.
        while (from < list.size()) {
            size_t end = list.find(", ", from);
            if (end == std::string::npos)
                end = list.size();
            const std::string item = list.substr(from, end - from);
            const size_t space = item.rfind(' ');
            const std::string name = item.substr(0, space);
            const int def = std::stoi(item.substr(space + 1));
            int found = -1;
            // The group is compared as well as the name, because names such as ACTIVE and
            // MIN_ANGLE occur in several groups. The ball's variables are looked for at indexes 82
            // to 207.
            for (int i = 82; i <= 207; ++i)
                if (kVarTable[i].group == g.group && name == kVarTable[i].name)
                    found = i;
            ASSERT_GE(found, 0) << name;
            EXPECT_EQ(kVarTable[found].def, def) << name;
            from = end + 2;
        }
    }
}

// ---- Integer models ----

TEST_F(BallTest, IntegerPassSpeedByPassingAndTheKeepersThrow) {
    // The first sample's position is one step away from the ball at 0, so its x is the launch
    // speed and its y the first rise.
    TickMs(50);
    struct Case {
        int passing, behavior, slot;
        int expectBase; // the base speed plus what the passer adds
        bool halfHeight;
    } cases[] = {{73, 0, 5, 0, false}, {59, 0, 5, -104, false}, {80, 0, 5, 56, false}, {73, 171, 0, 0, true}};
    const int L = 30000;
    // For 30000 this is the root of 45000 * 102 = 4590000, cut to 2142. Passing 73 adds nothing,
    // 59 takes off 104 and 80 adds 56, which gives 2142, 2038 and 2198.
    const int base = static_cast<int>(std::sqrt(static_cast<double>(3 * L / 2 * 102)));
    for (const Case& c : cases) {
        Kind(1);
        SetVar(BallVar::SP_ACTIVE, 0);
        Place(0, 0, 0);
        CPlayer* k = P(0, c.slot);
        facts.SetAbility(k, 9, c.passing);
        facts.behaviors[k] = c.behavior;
        teams->Status().lastPasser = k;
        KickAs(0, c.slot, FBS_PASS, L, 0);
        // The keeper's throw (slot 0 with behaviour 171) is faster but lower: 2142 * 6 / 5 = 2570,
        // cut to a whole number.
        const int g = c.halfHeight ? base * 6 / 5 : base + c.expectBase;
        EXPECT_EQ(ball->m_vFrames[0].x, g) << c.passing << " " << c.behavior;
        // The rise is 45000 / 250 = 180, times 3 / 2 = 270; the throw takes half, 135. The order
        // of the integer operations is part of the expected result.
        const int m = (3 * L / 2 / 250) * 3 / 2;
        EXPECT_EQ(ball->m_vFrames[0].y, c.halfHeight ? m / 2 : m) << c.passing;
    }
}

// Each step is 45 shorter than the one before: 130, 85, 40. The next would be negative, so the
// path ends after three samples.
TEST_F(BallTest, DribbleTouchStepsAndStops) {
    TickMs(50);
    Kind(1);
    Place(0, 0, 0);
    KickAs(0, 5, FBS_DRIBBLE, 10000, 0, 0, 100, 100);
    ASSERT_EQ(ball->GetFrameCount(), 3);
    EXPECT_EQ(ball->m_vFrames[0].x, 130);
    EXPECT_EQ(ball->m_vFrames[1].x - ball->m_vFrames[0].x, 85);
    EXPECT_EQ(ball->m_vFrames[2].x - ball->m_vFrames[1].x, 40);
    Place(0, 0, 0);
    KickAs(0, 5, FBS_DRIBBLE, 10000, 0, 0, -10, 100);
    // A negative p4 writes no sample at all. An update on such an empty path must simply leave the
    // ball at rest.
    EXPECT_EQ(ball->GetFrameCount(), 0);
    ball->UpdateBallInfo();
    EXPECT_FALSE(ball->IsBallMoving());
}

// Only the sign of the aimed x counts: the line runs from the ball through the given z on the goal
// line at 135168 or -135168. For an aim at 5000, 3000 the slope is therefore 3000 / 135168, about
// 0.022, and not 0.6.
TEST_F(BallTest, ALobFliesTowardTheGoalLineOfTheHalfAimedAt) {
    Kind(1);
    for (int x : {5000, 130000, -5000, -90000}) {
        Place(0, 0, 0);
        KickAs(0, 9, FBS_LOBSHOOT, x, 3000, 60);
        const M3DXVector3& last = ball->m_vFrames[ball->GetFrameCount() - 1];
        // The slope below divides by this x.
        ASSERT_NE(last.x, 0);
        EXPECT_EQ(last.x > 0, x > 0) << x;
        EXPECT_NEAR(static_cast<double>(last.z) / last.x, 3000.0 / (x > 0 ? 135168 : -135168), 0.002) << x;
    }
}

// The first step keeps a share of the incoming 1000 that depends on the weather. In weather 0 it
// is 21/32, so 1000 becomes 656 after cutting; the unlisted weather 7 behaves like 0.
TEST_F(BallTest, AContinuedFlightLosesHorizontalStepByWeather) {
    struct Case {
        int weather, step;
    } cases[] = {{0, 656}, {1, 500}, {2, 593}, {7, 656}};
    for (const Case& c : cases) {
        Kind(1);
        device->GetNewMatchInfo().weather = c.weather;
        ball->m_iCurFrame = 0;
        const M3DXVector3 start{0, 0, 0}, step{1000, 0, 0};
        ball->CalFuturePhysicalInfo(&start, &step, 0);
        ASSERT_GE(ball->GetFrameCount(), 2);
        EXPECT_EQ(ball->m_vFrames[1].x - ball->m_vFrames[0].x, c.step) << c.weather;
    }
}

// ---- Rebounds ----

TEST_F(BallTest, PlayerReboundWithStartSpeedAndSampleCountCoversTheDistance) {
    // Here p3 is the starting speed c and p5 the number of samples n.
    TickMs(32);
    struct Case {
        int c, n;
    } cases[] = {{400, 40}, {600, 30}, {200, 50}};
    const int L = 12000;
    for (const Case& c : cases) {
        Kind(1);
        Place(0, 0, 0);
        ball->SetBallOutTo(FBS_REFLECT, L, 0, c.c, 0, c.n, 0, -1, -1);
        // The deceleration is the one that makes the first n samples cover L.
        const int covered = ball->GetFrame(c.n).x;
        // Even without slowing down, n samples cover at most c * n. 400 * 40 = 16000 and 600 * 30
        // = 18000 can reach 12000 and must land within two steps of it. 200 * 50 = 10000 cannot,
        // so there only overshooting is ruled out.
        if (c.c * c.n >= L) {
            EXPECT_NEAR(covered, L, 2 * c.c) << c.c << " " << c.n;
        } else {
            EXPECT_LT(covered, L + c.c) << c.c << " " << c.n;
        }
        EXPECT_LE(ball->GetFrameCount(), CFootBall::kMaxFrames);
    }
}

// Each row moves the ball 2000 across the goal line in one tick. The bar's rows are hit at height
// 6400 and missed at 6900; the post is hit at z 10140 and missed at 10500.
TEST_F(BallTest, TheGoalFrameBouncesOnlyWhatHitsIt) {
    struct Case {
        M3DXVector3 prev, pos;
        bool hit;
        float kept; // share of the speed kept
    } cases[] = {
        {{134168, 6900, 0}, {136168, 6900, 0}, false, 0},           // over the bar
        {{134168, 3000, 10500}, {136168, 3000, 10500}, false, 0},   // beside the post
        {{134168, 3000, 10140}, {136168, 3000, 10140}, true, 1.0f}, // post
        {{134168, 6400, 0}, {136168, 6400, 0}, true, 0.75f},        // bar
        {{-134168, 6400, 0}, {-136168, 6400, 0}, true, 0.75f},
    };
    for (const Case& c : cases) {
        Kind(1);
        ball->SetBallState(FBS_SHOOT);
        // The test looks at the stretch between the previous and the present position, so both are
        // set by hand together with the matching speed.
        ball->m_vPrevPos = c.prev;
        ball->m_vPos = c.pos;
        ball->m_vSpeed = c.pos - c.prev;
        EXPECT_EQ(ball->JudgeEnvironmentReflect(), c.hit) << c.pos.z << " " << c.pos.y;
        if (!c.hit)
            continue;
        EXPECT_EQ(ball->GetBallState(), FBS_REFLECT);
        const M3DXVector3 after = ball->m_vFrames[1] - ball->m_vFrames[0];
        // A rebound's path loses part of its step to the air from the first sample on, the same
        // 21/32 as in the weather test. The 2000 is therefore first reduced to 1312.5, so that the
        // ratio shows only what the frame takes away.
        const double before = 2000 * 21.0 / 32;
        const double horizontal =
            std::sqrt(static_cast<double>(after.x) * after.x + static_cast<double>(after.z) * after.z);
        EXPECT_NEAR(horizontal / before, c.kept, 0.15) << c.pos.z << " " << c.pos.y;
        // Moving away from the goal means negative x at the +x end and positive x at the other.
        EXPECT_EQ(after.x<0, c.pos.x> 0) << "the ball comes back";
    }
}

TEST_F(BallTest, NetsReboundAndTellTheirFace) {
    // The face numbers told to the presentation are 1 for the back net, 2 for the side net at -z
    // and 3 for the one at +z. End 0 is the goal at +x and end 1 the goal at -x.
    Kind(1);
    // A ground ball against the back net: back at a quarter, |vx| first held at 300.
    ball->SetBallState(FBS_SHOOT);
    ball->m_vPrevPos = M3DXVector3{141000, 0, 0};
    ball->m_vPos = M3DXVector3{142000, 0, 0};
    ball->m_vSpeed = M3DXVector3{1000, 0, 0};
    EXPECT_TRUE(ball->ImpactDetect_GoalGate(0));
    ASSERT_EQ(presentation.hits.size(), 1u);
    EXPECT_EQ(presentation.hits[0][1], 1);
    // The speed of 1000 is first held to 300, and a quarter of that comes back: 300 / 4 = 75, away
    // from the net.
    EXPECT_NEAR(ball->m_vFrames[1].x - ball->m_vFrames[0].x, -75, 3);
    // The same at the other end, mirrored.
    ball->SetBallState(FBS_SHOOT);
    ball->m_vPrevPos = M3DXVector3{-141000, 0, 0};
    ball->m_vPos = M3DXVector3{-142000, 0, 0};
    ball->m_vSpeed = M3DXVector3{-1000, 0, 0};
    EXPECT_TRUE(ball->ImpactDetect_GoalGate(1));
    EXPECT_EQ(presentation.hits.back()[0], 1);
    // A side net turns the ball back across itself, whichever side it meets it from: from inside the
    // goal, and from beside it (a shot from the pitch wide of the post that bends in), at either end and
    // either side. A ball a net has just sent back from behind the line (its path starts there) crosses
    // the net back in untouched.
    struct Side {
        M3DXVector3 start, prev, pos;
        int face; // 0: no hit
    } sides[] = {
        {{100000, 0, 0}, {137000, 3000, 9800}, {137800, 3000, 10600}, 3},         // from inside, out at +z
        {{100000, 0, 30000}, {135500, 3000, 11000}, {136300, 3000, 9800}, 3},     // from beside, in at +z
        {{100000, 0, -30000}, {135500, 3000, -11000}, {136300, 3000, -9800}, 2},  // from beside, in at -z
        {{-100000, 0, 30000}, {-135357, 4530, 11016}, {-136273, 4731, 9795}, 3},  // the other end, from beside
        {{137900, 3000, 10700}, {137500, 3000, 10400}, {137100, 3000, 10000}, 0}, // sent back, crossing in
    };
    for (const Side& c : sides) {
        ball->SetBallState(FBS_SHOOT);
        // The first sample is where the present path began. It is what tells a ball sent back from
        // behind the line (last row, starting at x 137900) from a shot that started on the pitch.
        ball->m_vFrames[0] = c.start;
        ball->m_vPrevPos = c.prev;
        ball->m_vPos = c.pos;
        ball->m_vSpeed = c.pos - c.prev;
        // The hits add up over the whole test, so each row compares with the number before it.
        const size_t before = presentation.hits.size();
        EXPECT_EQ(ball->ImpactDetect_GoalGate(c.pos.x < 0 ? 1 : 0), c.face != 0) << c.prev.z << " to " << c.pos.z;
        if (c.face == 0) {
            EXPECT_EQ(presentation.hits.size(), before) << c.prev.z << " to " << c.pos.z;
            continue;
        }
        ASSERT_EQ(presentation.hits.size(), before + 1) << c.prev.z << " to " << c.pos.z;
        EXPECT_EQ(presentation.hits.back()[1], c.face) << c.prev.z << " to " << c.pos.z;
        const int across = ball->m_vFrames[1].z - ball->m_vFrames[0].z;
        // The step across the net must be opposite to the arriving one: going from z 11000 to 9800
        // the ball moves toward -z, so it has to leave toward +z.
        EXPECT_TRUE((across > 0) == (c.pos.z < c.prev.z)) << c.prev.z << " to " << c.pos.z << ": " << across;
        // Met from beside the goal, it is turned back from where it was and stays outside.
        if (std::abs(c.prev.z) > 10140) {
            // 10140 is where the post stands. The new path has to start outside it, or the ball
            // would be inside the goal after bouncing off its outer side.
            EXPECT_GT(std::abs(ball->m_vFrames[0].z), 10140) << c.prev.z << " to " << c.pos.z;
        }
    }
    // Roof landings just behind the bar: +128 and -128 in world x at either end.
    struct Roof {
        int px, sign, vx;
    } roofs[] = {{135300, 1, 128}, {135500, 1, -128}, {135300, -1, 128}, {135500, -1, -128}};
    for (const Roof& r : roofs) {
        ball->SetBallState(FBS_LOBSHOOT);
        // Clears the path left by the side net rows before the landing is set up.
        ball->m_iFrameCount = 0;
        // The position is mirrored by the sign, but the expected step is not: at 135300 it is +128
        // at both ends and at 135500 it is -128 at both.
        ball->m_vPrevPos = M3DXVector3{r.sign * r.px, 6600, 0};
        ball->m_vPos = M3DXVector3{r.sign * (r.px + 50), 6300, 0};
        ball->m_vSpeed = ball->m_vPos - ball->m_vPrevPos;
        EXPECT_TRUE(ball->ImpactDetect_GoalGate(r.sign < 0 ? 1 : 0)) << r.px;
        EXPECT_EQ(ball->m_vFrames[1].x - ball->m_vFrames[0].x, r.vx) << r.px << " " << r.sign;
        // The new path starts above the bar's height of 6400, so the ball stays on top of the
        // roof.
        EXPECT_GE(ball->m_vFrames[0].y, 6401);
    }
}

TEST_F(BallTest, BoardsReboundExceptAtTheOpening) {
    struct Case {
        M3DXVector3 prev, pos;
        bool hit;
    } cases[] = {
        {{0, 0, 96000}, {0, 0, 97000}, false}, // the +z board's opening
        {{80000, 0, 96000}, {80000, 0, 97000}, true},   {{0, 0, -96000}, {0, 0, -97000}, true},
        {{0, 4000, -96000}, {0, 4000, -97000}, false},  // above it
        {{145000, 0, 30000}, {146500, 0, 30000}, true}, // an end board
        {{145000, 0, 5000}, {146500, 0, 5000}, false},  // behind the goal
    };
    // The rows change one thing at a time: the opening is at x 0 on the +z side only, so the same
    // crossing at x 80000 or on the -z side is a hit. Height 4000 clears the board, and at the
    // ends the stretch behind the goal has none.
    for (const Case& c : cases) {
        Kind(1);
        ball->SetBallState(FBS_PASS);
        ball->m_vPrevPos = c.prev;
        ball->m_vPos = c.pos;
        EXPECT_EQ(ball->ImpactDetect_Adv(), c.hit) << c.pos.x << " " << c.pos.z;
    }
}

// ---- Out of play and goals ----

TEST_F(BallTest, OutOfPlayByPlace) {
    // Lists where a ball counts as out and which restart follows. Throw-ins are brought back onto
    // the touch line at 86016 and keep their x. Corners go to 134656, 85504 with the ball's sign
    // on z, 512 inside both lines. Goal kicks keep the z at which the ball went out.
    struct Case {
        M3DXVector3 pos;
        int speed;
        int state; // the pending decision's state; 1 in play
        int x, z;
    } cases[] = {
        {{0, 0, 86600}, 0, MS_THROWIN, 0, 86016},
        {{50000, 0, -86600}, 0, MS_THROWIN, 50000, -86016},
        {{136000, 0, 87000}, 0, MS_CORNER, 134656, 85504}, // the corner region: the goal line first
        {{135500, 0, 20000}, 0, MS_CORNER, 134656, 85504}, // low beyond 135424
        {{136000, 3000, 20000}, 0, MS_PLAY, 0, 0},         // high: not yet
        {{136500, 3000, 20000}, 0, MS_CORNER, 134656, 85504},
        {{-135500, 0, 20000}, 0, MS_GOALKICK, -120064, 20000},
        {{136000, 6600, 1000}, 50, MS_CORNER, 134656, 85504},    // resting on the roof
        {{136000, 6600, 1000}, 200, MS_PLAY, 0, 0},              // rolling over it
        {{138000, 6600, -1000}, 200, MS_CORNER, 134656, -85504}, // further back
    };
    for (const Case& c : cases) {
        // Team 0 touched it last and attacks -x: over +x is a corner, over -x a goal kick.
        Kind(0);
        teams->GetTeam(0).m_attackDirection = 0;
        teams->GetTeam(1).m_attackDirection = 1;
        teams->Status().lastBallLoser = P(0, 9);
        ball->SetPosition(c.pos);
        // The speed matters only on the roof of the net: at 136000 a ball moving at 50 counts as
        // lying there and is out, while at 200 it is still rolling. At 138000 it is out even at
        // 200.
        ball->m_vSpeed = M3DXVector3{c.speed, 0, 0};
        ball->UpdateMatchStateByBall();
        const std::string what =
            std::to_string(c.pos.x) + "," + std::to_string(c.pos.y) + "," + std::to_string(c.pos.z);
        if (c.state == MS_PLAY) {
            EXPECT_EQ(teams->GetMatchState(), MS_PLAY) << what;
            continue;
        }
        EXPECT_EQ(teams->GetMatchState(), MS_DECISION) << what;
        EXPECT_EQ(teams->Decision().state, c.state) << what;
        // Team 0 lost the ball in each row, so the restart belongs to team 1 whichever line was
        // crossed.
        EXPECT_EQ(teams->Decision().team, &teams->GetTeam(1)) << what;
        EXPECT_EQ(teams->Decision().a, c.x) << what;
        EXPECT_EQ(teams->Decision().b, c.z) << what;
    }
}

// Over the goal line the side that touched the ball last gives the restart away: every touch that sends
// the ball on (kick, header, deflection, block, parry) makes its player the last loser, so he is read
// first; the outfield-only deflection record may be older (a defender's touch before the shot) and
// must not turn a wide shot into a corner.
TEST_F(BallTest, OverTheGoalLineTheLastSideToTouchTheBallGivesTheRestartAway) {
    // Players are written as team * 20 + slot: 9 is team 0's slot 9, 24 is team 1's slot 4 and 20
    // is team 1's keeper.
    struct Case {
        const char* what;
        int owner, loser, toucher; // team*20+slot, -1 none
        int state, team;
    } cases[] = {
        {"a wide shot after an earlier defender's touch", -1, 9, 24, MS_GOALKICK, 1},
        {"a defender's deflection over his own line", -1, 24, 24, MS_CORNER, 0},
        {"the keeper's parry over his own line", -1, 20, 9, MS_CORNER, 0},
        {"the keeper carries it over his own line", 20, 9, 9, MS_CORNER, 0},
    };
    const auto who = [this](int c) { return c < 0 ? nullptr : P(c / 20, c % 20); };
    for (const Case& c : cases) {
        // Team 1 defends the goal at +x.
        Kind(0);
        teams->GetTeam(0).m_attackDirection = 1;
        teams->GetTeam(1).m_attackDirection = 0;
        TeamShareStatus& s = teams->Status();
        // The present owner is read before the last loser, and the loser before the last toucher.
        // In the last row the keeper owns the ball, so it is a corner although 9 stands in both
        // other fields; in the first, loser 9 outweighs toucher 24 and it stays a goal kick.
        s.ballOwner = who(c.owner);
        s.lastBallLoser = who(c.loser);
        s.lastToucher = who(c.toucher);
        ball->SetPosition(M3DXVector3{136500, 0, 20000});
        ball->m_vSpeed = M3DXVector3{300, 0, 0};
        ball->UpdateMatchStateByBall();
        ASSERT_EQ(teams->GetMatchState(), MS_DECISION) << c.what;
        EXPECT_EQ(teams->Decision().state, c.state) << c.what;
        EXPECT_EQ(teams->Decision().team, &teams->GetTeam(c.team)) << c.what;
        EXPECT_EQ(teams->Decision().a, c.state == MS_CORNER ? 134656 : 120064) << c.what;
        EXPECT_EQ(teams->Decision().b, c.state == MS_CORNER ? 85504 : 20000) << c.what;
    }
}

// In this kind the match state itself changes, without a pending decision, so the point is read
// from the status and not from the decision. In the second row the x of the corner is positive
// although the ball went out at -x; only z follows the ball.
TEST_F(BallTest, OutsideANormalMatchTheRestartIsAtOnce) {
    struct Case {
        M3DXVector3 pos;
        int state, a, b;
    } cases[] = {
        {{0, 0, 86600}, MS_THROWIN, 0, 86016},
        {{-135500, 0, -20000}, MS_CORNER, 134656, -85504}, // a goal kick, taken as a corner
    };
    for (const Case& c : cases) {
        Kind(1);
        teams->GetTeam(0).m_attackDirection = 0;
        teams->GetTeam(1).m_attackDirection = 1;
        teams->Status().lastBallLoser = P(0, 9);
        ball->SetPosition(c.pos);
        ball->UpdateMatchStateByBall();
        EXPECT_EQ(teams->GetMatchState(), c.state) << c.pos.x;
        EXPECT_EQ(teams->Status().argA, c.a) << c.pos.x;
        EXPECT_EQ(teams->Status().argB, c.b) << c.pos.x;
    }
}

// Every kind of match: only a normal match has a clock; a goal is the side's whose end it went in at,
// scored by the home striker at +x or by the away striker at -x; a normal match restarts through the
// decision with the conceding side, every other kind at once with the home side.
TEST_F(BallTest, EachMatchKindsClockAndTheSideItsGoalsCountFor) {
    struct Case {
        int kind;
        bool clockRuns;
    } cases[] = {{AI_NORMAL, true},  {AI_NO_TEAM_AI, false}, {AI_HOME_ONLY, false},   {AI_HOME_ONLY_B, false},
                 {AI_BOTH_CROWD, false}, {AI_TRAINING, false},   {AI_TRAINING_7, false}, {AI_TRAINING_8, false}};
    for (const Case& c : cases) {
        for (int scorer = 0; scorer < 2; ++scorer) {
            Kind(c.kind);
            // The goals below are placed on the assumption that a new match has team 0 attacking
            // +x, so this is checked first.
            ASSERT_EQ(teams->GetTeam(0).m_attackDirection, 1) << c.kind;
            teams->Status().period = 1;
            // The clock starts from a known value, and one update has to move it on in the normal
            // kind and leave it alone in the others.
            teams->Status().clock = 12000;
            teams->UpdateMatchTime();
            EXPECT_EQ(teams->Status().clock > 12000u, c.clockRuns) << "kind " << c.kind;
            teams->Status().lastBallLoser = P(scorer, 9);
            ball->SetPosition(M3DXVector3{scorer == 0 ? 137000 : -137000, 0, 0});
            ball->Goal();
            EXPECT_EQ(teams->GetTeam(scorer).m_score, 1) << "kind " << c.kind << " scorer " << scorer;
            EXPECT_EQ(teams->GetTeam(1 - scorer).m_score, 0) << "kind " << c.kind << " scorer " << scorer;
            EXPECT_EQ(ball->GetGoalRecord(scorer, 0).scorerSide, scorer) << "kind " << c.kind << ": no own goal";
            if (c.kind == AI_NORMAL) {
                EXPECT_EQ(teams->GetMatchState(), MS_DECISION);
                EXPECT_EQ(teams->Decision().team, &teams->GetTeam(1 - scorer));
            } else {
                EXPECT_EQ(teams->GetMatchState(), MS_GOAL) << "kind " << c.kind;
                // Outside the normal kind the restart goes to team 0 even when team 0 itself
                // scored.
                EXPECT_EQ(teams->Status().stateTeam, &teams->GetTeam(0)) << "kind " << c.kind;
            }
        }
    }
}

// How the ball came in decides, not only where it is. The third row is inside the goal and under
// the bar at the end, yet came in over it; the last two end at the same point, but only the one
// that crosses the line in front of the post counts.
TEST_F(BallTest, AGoalAfterFourTicksInsideButNotOverTheBarOrThroughTheSideNet) {
    struct Case {
        M3DXVector3 from, in;
        bool goal;
    } cases[] = {
        {{134000, 1000, 0}, {136000, 1000, 0}, true},
        {{134000, 7000, 0}, {136500, 5000, 0}, true},         // under the bar before the line
        {{135423, 6700, 0}, {136700, 6200, 0}, false},        // dropped in over the bar
        {{134000, 1000, 12000}, {136500, 1000, 9000}, true},  // in front of the post
        {{135000, 1000, 12000}, {136500, 1000, 9000}, false}, // through the side net
    };
    for (const Case& c : cases) {
        Kind(0);
        teams->GetTeam(0).m_attackDirection = 1;
        teams->GetTeam(1).m_attackDirection = 0;
        teams->Status().lastBallLoser = P(0, 9);
        ball->SetPosition(c.from);
        // One update while the ball is still outside lets the goal check see the starting place
        // before the entry.
        ball->UpdateGoalInfo();
        ball->m_vPrevPos = c.from;
        ball->m_vPos = c.in;
        // Eight ticks are twice the four needed, with the ball standing still after the first. The
        // count must still be 1, so a ball left lying in the net is not counted again.
        for (int t = 0; t < 8; ++t) {
            ball->UpdateGoalInfo();
            ball->m_vPrevPos = ball->m_vPos;
        }
        EXPECT_EQ(ball->GetGoalCount(0), c.goal ? 1 : 0) << c.in.y << " " << c.in.z;
        if (!c.goal)
            continue;
        EXPECT_EQ(teams->GetMatchState(), MS_DECISION);
        EXPECT_EQ(teams->Decision().state, MS_GOAL);
        EXPECT_EQ(teams->Decision().team, &teams->GetTeam(1));
        const GoalRecord& r = ball->GetGoalRecord(0, 0);
        EXPECT_EQ(r.scorer, 109);
        EXPECT_EQ(r.scorerSide, 0);
        EXPECT_EQ(r.period, 1);
        EXPECT_EQ(ball->m_pGoalPlayer, P(0, 9));
    }
}

TEST_F(BallTest, TheScorerAndTheAssistant) {
    struct Case {
        int owner, loser, kicker, passer; // team*20+slot, -1 none
        int scorer, assistant;
    } cases[] = {
        {-1, 9, -1, 7, 109, 107},
        {20, -1, -1, -1, 120, -1}, // team 1's keeper carries it over his own line: own goal
        {-1, 20, 10, 7, 110, 107}, // an attacker deflects after the keeper lost it
        {-1, 20, 10, 20, 120, -1}, // the keeper was the last passer too
    };
    const auto who = [this](int c) { return c < 0 ? nullptr : P(c / 20, c % 20); };
    for (const Case& c : cases) {
        Kind(0);
        teams->GetTeam(0).m_attackDirection = 1;
        TeamShareStatus& s = teams->Status();
        // Row by row: the last loser scores and the passer assists; an owner comes before
        // everything else; when the keeper lost the ball, the attacker who touched it last scores;
        // but if that keeper was also the last passer, the goal is his own and has no assistant.
        s.ballOwner = who(c.owner);
        s.lastBallLoser = who(c.loser);
        s.lastToucher = who(c.kicker);
        s.lastPasser = who(c.passer);
        ball->SetPosition(M3DXVector3{137000, 0, 0});
        ball->Goal();
        EXPECT_EQ(ball->GetGoalRecord(0, 0).scorer, c.scorer) << c.owner << " " << c.loser;
        EXPECT_EQ(ball->GetGoalRecord(0, 0).assistant, c.assistant) << c.owner << " " << c.loser;
    }
}

// The count stops at 49, but records go on to index 49. Goal 49 (clock 48000) is at index 48;
// goals 50 to 60 all land at index 49, which ends with the last one's clock, 59 * 1000 = 59000.
TEST_F(BallTest, SixtyGoalsKeepTheCountAtFortyNineAndOverwriteTheLastRecord) {
    Kind(1);
    teams->Status().lastBallLoser = P(1, 9);
    for (int g = 0; g < 60; ++g) {
        teams->Status().clock = static_cast<uint32_t>(g * 1000);
        ball->SetPosition(M3DXVector3{-137000, 0, 0});
        ball->Goal();
    }
    EXPECT_EQ(ball->GetGoalCount(1), 49);
    EXPECT_EQ(teams->GetTeam(1).m_score, 49);
    EXPECT_EQ(ball->GetGoalRecord(1, 48).clock, 48000);
    EXPECT_EQ(ball->GetGoalRecord(1, 49).clock, 59000);
}

// A match drawn 1-1 whose shoot-out the home side wins 3-2: the score keeps all the goals (the shoot-out
// decides on it), but the scorers and the competition's result hold the match's goals and the shoot-out
// apart.
TEST_F(BallTest, AShootOutsGoalsStayApartFromTheMatchsGoals) {
    Kind(0);
    teams->GetTeam(0).m_attackDirection = 1;
    TeamShareStatus& s = teams->Status();
    // Scores one goal in the given period by making the scorer the owner, which the goal reads
    // first. The goal leaves a decision pending, so the match is put back into play before the
    // next one.
    const auto score = [&](int side, int period, CPlayer* scorer) {
        s.period = period;
        s.ballOwner = scorer;
        s.lastPasser = nullptr;
        ball->SetPosition(M3DXVector3{side == 0 ? 137000 : -137000, 0, 0});
        ball->Goal();
        teams->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
    };
    score(0, 1, P(0, 9));
    score(1, 2, P(1, 10));
    // Period 5 is the shoot-out. The order gives the home side three goals and the away side two,
    // so the scores become 1 + 3 = 4 and 1 + 2 = 3.
    for (const int side : {0, 1, 0, 1, 0})
        score(side, 5, P(side, side ? 8 : 7));
    EXPECT_EQ(teams->GetTeam(0).m_score, 4);
    EXPECT_EQ(teams->GetTeam(1).m_score, 3);
    EXPECT_EQ(MatchGoals::MatchGoalCount(*ball, 0), 1);
    EXPECT_EQ(MatchGoals::ShootOutGoalCount(*ball, 0), 3);
    EXPECT_EQ(MatchGoals::OfMatch(*teams, 1), 1);
    EXPECT_EQ(MatchGoals::OfShootOut(*teams, 1), 2);

    MatchStatisticsInfo scorers;
    teams->GetMatchStatisticsInfo(scorers);
    // Only the goals from periods 1 and 2 appear in the scorers' lists: 109 is team 0's slot 9 and
    // 130 is team 1's slot 10.
    ASSERT_EQ(scorers.goals[0].size(), 1u);
    ASSERT_EQ(scorers.goals[1].size(), 1u);
    EXPECT_EQ(scorers.goals[0][0].scorer, 109);
    EXPECT_EQ(scorers.goals[1][0].scorer, 130);

    MatchResult r;
    teams->GetMatchResult(r);
    EXPECT_EQ(ResultGoals::Goals(r, 0), 1);
    EXPECT_EQ(ResultGoals::Goals(r, 1), 1);
    EXPECT_TRUE(ResultGoals::HadShootOut(r));
    EXPECT_EQ(ResultGoals::ShootOutGoals(r, 0), 3);
    EXPECT_EQ(ResultGoals::ShootOutGoals(r, 1), 2);
    // The raw totals still contain the shoot-out, so anyone who wants the match's own score has to
    // go through ResultGoals.
    EXPECT_GT(r.homeGoals, r.awayGoals) << "the shoot-out's winner goes through";
}

// The danger of a shot at the goal a side attacks: on target inside the frame, a near miss just wide,
// nothing for the side that defends that goal, and nothing in a shoot-out.
TEST_F(BallTest, AShotsDangerFollowsWhereItCrossesTheGoalLine) {
    // The post is at z 10140, so 0 and -8000 are inside and 17000 is wide of it. Period 5 is the
    // shoot-out, where even a shot at the middle is harmless.
    struct Case {
        const char* what;
        int targetZ, period, want0, want1;
    } cases[] = {
        {"at the middle of the goal", 0, 1, ShotDanger::kOnTarget, ShotDanger::kHarmless},
        {"inside the post", -8000, 2, ShotDanger::kOnTarget, ShotDanger::kHarmless},
        {"just wide of the post", 17000, 1, ShotDanger::kNearMiss, ShotDanger::kHarmless},
        {"a shoot-out kick at the middle", 0, 5, ShotDanger::kHarmless, ShotDanger::kHarmless},
    };
    for (const Case& c : cases) {
        Kind(0);
        teams->GetTeam(0).m_attackDirection = 1;
        teams->GetTeam(1).m_attackDirection = 0;
        teams->Status().period = c.period;
        Place(110000, 0, 0);
        // A sure finisher's shot, its small error drawn from the game's random stream started at the
        // same point for each case, so that its path does not depend on what other tests drew before.
        facts.SetAbility(P(0, 9), 14, 99);
        std::srand(1);
        // The aim lies at x 140000, behind the goal line, so the path really crosses the line
        // where the danger is judged.
        KickAs(0, 9, FBS_SHOOT, 140000, c.targetZ, 70);
        ASSERT_EQ(ball->GetBallState(), FBS_SHOOT) << c.what;
        EXPECT_EQ(ShotDanger::Of(teams->GetTeam(0)), c.want0) << c.what;
        EXPECT_EQ(ShotDanger::Of(teams->GetTeam(1)), c.want1) << c.what;
    }
    // A ball at rest crosses nothing.
    Kind(0);
    Place(110000, 0, 0);
    EXPECT_EQ(ShotDanger::Of(teams->GetTeam(0)), ShotDanger::kHarmless);
}

// The number of kicks taken so far is the index of the present one: with 3 taken, the miss goes
// into entry 3 as -1. The ball is over the touch line, but no throw-in follows and the state stays
// in play.
TEST_F(BallTest, AShootOutMissRecordsMinusOne) {
    Kind(0);
    teams->Status().period = 5;
    teams->Status().shootoutKicks = 3;
    teams->Status().lastBallLoser = P(0, 9);
    ball->SetPosition(M3DXVector3{0, 0, 86600});
    ball->UpdateMatchStateByBall();
    EXPECT_EQ(teams->Status().shootoutResults[3], -1);
    EXPECT_EQ(teams->GetMatchState(), MS_PLAY);
}

TEST_F(BallTest, AThrowInAlwaysTakesTheIntegerPassAndAKickDuringASetPieceResumesPlay) {
    // Makes the same pass in the given state and placement step and returns the x of each sample,
    // so that two runs can be compared as whole paths.
    const auto pathOf = [&](bool active, int matchState, int placement) {
        Kind(1);
        SetVar(BallVar::SP_ACTIVE, active ? 1 : 0);
        teams->SetMatchState(matchState, &teams->GetTeam(0), 0, 86016);
        teams->Status().placementState = placement;
        Place(0, 0, 80000);
        KickAs(0, 4, FBS_PASS, 20000, 60000);
        std::vector<int> xs;
        for (int i = 0; i < ball->GetFrameCount(); ++i)
            xs.push_back(ball->m_vFrames[i].x);
        return xs;
    };
    EXPECT_EQ(pathOf(true, MS_THROWIN, 0), pathOf(false, MS_THROWIN, 0));
    EXPECT_EQ(teams->GetMatchState(), MS_THROWIN) << "the throw is not taken yet at step 0";
    // In open play the variable does change the path, which shows that the equality for the
    // throw-in comes from the state and not from two models that happen to agree.
    EXPECT_NE(pathOf(true, MS_PLAY, 0), pathOf(false, MS_PLAY, 0));
    struct Case {
        int placement, after;
    } cases[] = {{2, MS_CORNER}, {3, MS_PLAY}, {8, MS_CORNER}, {9, MS_PLAY}};
    // The placement step tells whether the kick is the restart itself: at 3 and 9 play resumes, at
    // 2 and 8 the match stays in the corner state. The corner flag on the ball is set in all four.
    for (const Case& c : cases) {
        Kind(1);
        teams->SetMatchState(MS_CORNER, &teams->GetTeam(0), 134656, 85504);
        teams->Status().placementState = c.placement;
        Place(134656, 0, 85504);
        KickAs(0, 7, FBS_CROSS, 120000, 0, 60);
        EXPECT_EQ(teams->GetMatchState(), c.after) << c.placement;
        EXPECT_TRUE(ball->m_bCornerLongPass) << c.placement;
    }
}

TEST_F(BallTest, AComputersCurvedIntegerShotIsRecomputedOnceAHumansNever) {
    // The last kick parameter is the curve, and the integer model is switched on for each shot.
    // Whether the kicker is human is decided only by his having an input, so the inputs are
    // cleared first.
    const auto shot = [&](bool human, int curve) {
        Kind(1);
        SetVar(BallVar::SH_ACTIVE, 0);
        facts.inputs.clear();
        if (human)
            facts.inputs.insert(P(0, 9));
        Place(110000, 0, 0);
        KickAs(0, 9, FBS_SHOOT, 135168, 0, 80, 10, 0, curve);
        std::vector<int> zs;
        for (int i = 0; i < ball->GetFrameCount(); ++i)
            zs.push_back(ball->m_vFrames[i].z);
        return zs;
    };
    EXPECT_NE(shot(false, 40), shot(true, 40));
    // Without a curve both paths are equal, so the difference above comes from the recomputing of
    // curved shots alone.
    EXPECT_EQ(shot(false, 0), shot(true, 0));
}

TEST_F(BallTest, ANewMatchClearsTheGoalsAndThePostShotCount) {
    Kind(1);
    teams->Status().lastBallLoser = P(1, 9);
    ball->SetPosition(M3DXVector3{-137000, 0, 0});
    ball->Goal();
    // Any value other than 0 would do; the new match has to clear it.
    ball->m_iAfterShotCount = 12;
    ASSERT_EQ(ball->GetGoalCount(1), 1);
    Kind(1);
    EXPECT_EQ(ball->GetGoalCount(1), 0);
    EXPECT_EQ(ball->m_iAfterShotCount, 0);
    // A scorer of -1 marks an empty record, so not only the count but the record itself has been
    // cleared.
    EXPECT_EQ(ball->GetGoalRecord(1, 0).scorer, -1);
}

// Gives each of the ten kinds targets and parameters of a million, of either sign and under both
// models: 40 kicks. The path must still fit its array, and the three updates afterwards play its
// start, where a bad index or value would be used.
TEST_F(BallTest, ExtremeKickArgumentsStillGiveABoundedPath) {
    const int states[] = {FBS_DRIBBLE,     FBS_SHOOT,           FBS_LOBSHOOT, FBS_PASS,    FBS_LONGPASS,
                          FBS_THROUGHPASS, FBS_LONGTHROUGHPASS, FBS_CROSS,    FBS_REFLECT, FBS_REFLECT_OVERHEAD};
    for (int active : {1, 0}) {
        for (int state : states) {
            for (int v : {1000000, -1000000}) {
                Kind(1);
                SetVar(BallVar::SP_ACTIVE, active);
                SetVar(BallVar::LP_ACTIVE, active);
                SetVar(BallVar::SH_ACTIVE, active);
                Place(0, 0, 0);
                KickAs(0, 9, state, v, -v, v, v, v, v);
                EXPECT_LE(ball->GetFrameCount(), CFootBall::kMaxFrames) << state << " " << v;
                for (int t = 0; t < 3; ++t)
                    ball->UpdateBallInfo();
            }
        }
    }
}
