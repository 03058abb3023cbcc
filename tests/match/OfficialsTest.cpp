// The match officials: one official's behaviours, clips, commands and states on his own; the pools in
// a built match (open play, the decision after a stoppage, the restarts and the end of a half); the
// chief's zone geometry.
#include "tests/support/BuildPaths.h"
#include "MatchStandIns.h"
#include "PlayerFixture.h"

#include "match/Ball.h"
#include "match/TeamPools.h"
#include "match/officials/Coach.h"
#include "match/officials/CoachInteraction.h"
#include "match/officials/RefereePools.h"

#include "core/PlatformServices.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/math/VectorHelper.h"

#include <cstdlib>
#include <set>
#include <string>

namespace {

// One official bound to a status of no match (33-ms frames, match state 0).
struct LoneOfficial {
    explicit LoneOfficial(int frames = 11, int clip8 = 11) : scene(frames, clip8) {
        ref.Initialize(&status, &scene);
        ref.SetAvailable(true);
        ref.SetCommand(RA_WAIT);
        ref.SetState(RA_WAIT);
        ref.SetPosition(M3DXVector3{0, 0, 0});
    }
    void Tick() {
        ref.AdvanceFrame();
        ref.UpdateRefereeAI();
        ref.UpdatePosition();
    }
    TeamShareStatus status;
    CClipScene scene;
    CReferee ref;
};

} // namespace

TEST(OfficialPerson, EveryBehaviourPlaysItsClipAndOthersAreIgnored) {
    // behaviour, clip, mirrored: every row of the table, the mirrored twins included.
    const int rows[][3] = {
        {0, 0, 0},   {1, 1, 0},   {2, 2, 0},   {3, 3, 0},   {4, 4, 0},   {5, 5, 0},   {6, 6, 0},   {7, 7, 0},
        {8, 8, 0},   {9, 9, 1},   {10, 9, 0},  {11, 10, 0}, {12, 10, 1}, {13, 11, 0}, {14, 11, 1}, {15, 12, 0},
        {16, 12, 1}, {17, 13, 0}, {18, 14, 0}, {19, 15, 0}, {20, 13, 1}, {21, 14, 1}, {22, 15, 1}, {23, 16, 0},
        {24, 16, 1}, {25, 17, 0}, {26, 18, 0}, {27, 19, 0}, {28, 20, 0}, {29, 20, 1}, {30, 21, 0}, {31, 21, 1},
        {32, 22, 0}, {33, 23, 0}, {34, 24, 0}, {35, 25, 0}, {36, 26, 0}, {37, 27, 0}, {38, 28, 0}, {39, 29, 0},
        {40, 30, 0}, {41, 31, 0}, {42, 32, 0}, {43, 33, 1}, {44, 33, 0}, {45, 34, 0}, {46, 35, 0},
    };
    LoneOfficial o;
    std::set<int> clips;
    for (const auto& row : rows) {
        o.ref.SetBehavior(row[0]);
        int action = -1;
        int8_t mirror = -1;
        o.ref.GetCurrentAction(&action, &mirror);
        EXPECT_EQ(o.ref.GetBehavior(), row[0]);
        EXPECT_EQ(action, row[1]) << row[0];
        EXPECT_EQ(mirror, row[2]) << row[0];
        clips.insert(action);
    }
    EXPECT_EQ(clips.size(), 36u);
    for (int bad : {-1, 47, 1 << 30}) {
        o.ref.SetBehavior(bad);
        EXPECT_EQ(o.ref.GetBehavior(), 46) << bad;
    }
}

TEST(OfficialPerson, LoopsWrapRunsKeepTheirClipAndEndedClipsHold) {
    LoneOfficial o(11);
    // 512 clip units a 33-ms frame; an 11-frame clip lasts 5120 units.
    o.ref.SetBehavior(6);
    o.ref.AdvanceFrame();
    EXPECT_EQ(o.ref.m_nAnimTime, 512);
    o.ref.SetBehavior(6);
    EXPECT_EQ(o.ref.m_nAnimTime, 512) << "running again keeps the run clip going";
    for (int i = 0; i < 10; ++i)
        o.ref.AdvanceFrame();
    EXPECT_EQ(o.ref.m_nLoopCount, 1);
    EXPECT_EQ(o.ref.m_nAnimTime, 512);
    o.ref.SetBehavior(3);
    o.ref.AdvanceFrame();
    o.ref.SetBehavior(3);
    EXPECT_EQ(o.ref.m_nAnimTime, 0) << "a slow walk set again starts over";
    o.ref.SetBehavior(27);
    for (int i = 0; i < 30; ++i)
        o.ref.AdvanceFrame();
    EXPECT_EQ(o.ref.m_nLoopCount, 1);
    EXPECT_EQ(o.ref.m_nAnimTime, 5120) << "a card shown stays on its last pose";
}

TEST(OfficialPerson, ADisabledOfficialNeitherThinksNorMovesButHisClipRuns) {
    LoneOfficial o;
    RefereeRunToParam run;
    run.dest = M3DXVector3{40000, 0, 0};
    o.ref.SetCommand(RA_RUNTO, &run);
    o.ref.SetAvailable(false);
    o.ref.m_vVelocity = M3DXVector3{700, 0, 0};
    o.ref.SetBehavior(6);
    for (int i = 0; i < 20; ++i)
        o.Tick();
    EXPECT_EQ(o.ref.m_vPos.x, 0);
    EXPECT_EQ(o.ref.GetState(), RA_WAIT);
    EXPECT_GT(o.ref.m_nAnimTime + o.ref.m_nLoopCount, 0);
    o.ref.SetAvailable(true);
    for (int i = 0; i < 20; ++i)
        o.Tick();
    EXPECT_GT(o.ref.m_vPos.x, 0);
}

TEST(OfficialCommands, WaitRunToEmotionAndRefusedIds) {
    {
        // A wait of 2.0 frames: 2 -> 1 -> 0 -> -1, complete on the fourth update.
        LoneOfficial o;
        const float two = 2.0f;
        o.ref.SetCommand(RA_WAIT, &two);
        for (int update = 1; update <= 4; ++update) {
            EXPECT_FALSE(o.ref.IsCommandFinished()) << update;
            o.ref.UpdateCommand();
        }
        EXPECT_TRUE(o.ref.IsCommandFinished());
    }
    {
        // A run to a point under 500 away is done before it starts; 500 away is a run.
        LoneOfficial o;
        RefereeRunToParam p;
        p.dest = M3DXVector3{499, 0, 0};
        o.ref.SetCommand(RA_RUNTO, &p);
        EXPECT_TRUE(o.ref.IsCommandFinished());
        p.dest = M3DXVector3{0, 0, -20000};
        o.ref.SetCommand(RA_RUNTO, &p);
        EXPECT_FALSE(o.ref.IsCommandFinished());
        // Straight ahead (he faces -z) from a stand, the speed climbs by 12 a tick.
        o.Tick();
        o.Tick();
        EXPECT_EQ(o.ref.GetState(), RA_RUNTO);
        EXPECT_EQ(o.ref.m_nSpeed, 2 * (CReferee::kRun / 56));
    }
    {
        // Signal 4 with count 0 stands for ever; the next command replaces it.
        LoneOfficial o;
        RefereeEmotionParam e;
        e.signal = 4;
        e.count = 0;
        o.ref.SetCommand(RA_EMOTION, &e);
        for (int i = 0; i < 300; ++i)
            o.Tick();
        EXPECT_EQ(o.ref.GetCommand(), RA_EMOTION);
        EXPECT_FALSE(o.ref.IsCommandFinished());
        RefereeRunToParam p;
        p.dest = M3DXVector3{20000, 0, 0};
        o.ref.CancelCurrentCommand();
        o.ref.SetCommand(RA_RUNTO, &p);
        for (int i = 0; i < 200 && !o.ref.IsCommandFinished(); ++i)
            o.Tick();
        EXPECT_TRUE(o.ref.IsCommandFinished());
        EXPECT_LT(std::abs(o.ref.m_vPos.x - 20000), 1200);
    }
    {
        // Only ids 0-5 exist: others are refused and logged, the current ones stay.
        LoneOfficial o;
        for (int bad : {-1, 6, 1000}) {
            o.ref.SetCommand(bad);
            o.ref.SetState(bad);
            EXPECT_EQ(o.ref.GetCommand(), RA_WAIT) << bad;
            EXPECT_EQ(o.ref.GetState(), RA_WAIT) << bad;
        }
    }
}

// A run whose way his 16-way direction already points, while his heading lags half a turn behind, asks
// for a turn that has nothing to turn: he takes the heading and runs (the run and the turn used to call
// each other until the stack ran out).
TEST(OfficialCommands, ARunWhoseWayHeFacesButWhoseHeadingLagsRunsWithoutEndlessTurns) {
    for (int dist : {2000, 20000, 65535}) {
        LoneOfficial o;
        o.ref.m_nHeading = static_cast<uint16_t>(o.ref.m_nDir * 4096 + 32768);
        RefereeRunToParam p;
        p.dest = M3DXVector3{0, 0, -dist};
        o.ref.SetCommand(RA_RUNTO, &p);
        for (int i = 0; i < 400 && !o.ref.IsCommandFinished(); ++i)
            o.Tick();
        EXPECT_TRUE(o.ref.IsCommandFinished()) << dist;
        EXPECT_EQ(o.ref.m_nHeading, o.ref.m_nDir * 4096) << dist;
        EXPECT_LT(std::abs(o.ref.m_vPos.z + dist), 1200) << dist;
    }
}

TEST(OfficialCommands, TheSlowDownDividesByAtLeastOneFrame) {
    for (int clip8 : {0, 1, 2, 11}) {
        LoneOfficial o(11, clip8);
        EXPECT_EQ(o.ref.m_stEmotion.GetSlowDownFrames(), std::max(1, clip8 - 1)) << clip8;
    }
}

// ---- The chief's zone -------------------------------------------------------------------------

TEST(ChiefZone, MembershipAreasAndCrossings) {
    struct {
        int x, z;
        bool zone;
        bool area;
    } points[] = {
        {0, 0, true, false},          {20000, 20000, true, false},   {30000, -40000, true, false},
        {-30000, 40000, true, false}, {60000, -10000, false, false}, {60000, 30000, false, false},
        {-100000, 60000, true, false},
        {100000, 60000, false, false}, {100000, 0, false, true},     {-100000, -50432, false, true},
        {-100000, 50432, true, false},
    };
    for (const auto& p : points) {
        const M3DXVector3 v{p.x, 0, p.z};
        EXPECT_EQ(ChiefZone::Contains(v), p.zone) << p.x << "," << p.z;
        EXPECT_EQ(ChiefZone::InPenaltyArea(v), p.area) << p.x << "," << p.z;
    }
    M3DXVector3 a{0, 0, 0}, b{0, 0, 0};
    // The ball circle around the centre spot meets the diagonal twice, sorted by x.
    EXPECT_EQ(ChiefZone::CircleAndZone({0, 0, 0}, 30720, a, b), 2);
    EXPECT_LT(a.x, 0);
    EXPECT_GT(b.x, 0);
    EXPECT_NEAR(CVectorHelper::Distance(a.x, a.z), 30720, 2);
}

TEST(ChiefZone, RunsBeyondTheEdgesComeBackOntoThemAndParallelRunsKeepTheirPoint) {
    // A run whose line lies along an edge (in the line helper's units of 256) never meets it: that
    // coordinate stays instead of taking the helper's no-crossing answer.
    const struct {
        M3DXVector3 from, to, want;
        int tolerance;
    } cases[] = {
        {{0, 0, 0}, {50000, 0, 20000}, {50000, 0, 20000}, 0},         // inside: unchanged
        {{0, 0, 0}, {120000, 0, 10000}, {113664, 0, 9472}, 256},      // beyond the short edge: onto it
        {{0, 0, 70000}, {50000, 0, 70100}, {50000, 0, 68096}, 0},     // along the end edge, beyond it
        {{119808, 0, 0}, {119900, 0, 30000}, {119900, 0, 30000}, 0},  // along the short edge, beyond it
        {{0, 0, 0}, {-20000, 0, -80000}, {-17024, 0, -68096}, 256},   // beyond the end edge: onto it
    };
    for (const auto& c : cases) {
        const M3DXVector3 got = ChiefZone::OntoEdges(c.from, c.to);
        EXPECT_NEAR(got.x, c.want.x, c.tolerance) << c.to.x << "," << c.to.z;
        EXPECT_NEAR(got.z, c.want.z, c.tolerance) << c.to.x << "," << c.to.z;
    }
}

// ---- In a built match -------------------------------------------------------------------------

namespace {

class OfficialsMatch : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        NewMatch(0);
        for (int t = 0; t < 2; ++t)
            teams->GetTeam(t).EnableAllPlayersStatus(1);
        teams->GetTeam(0).SetAttackDirection(1);
        teams->GetTeam(1).SetAttackDirection(0);
    }
    // What the device does for the officials each tick of a normal match.
    void OfficialsTick() {
        for (int r = 0; r < CReferee::kCount; ++r)
            teams->GetReferee(r).AdvanceFrame();
        teams->UpdateRefereePool();
        for (int r = 0; r < CReferee::kCount; ++r) {
            teams->GetReferee(r).UpdateRefereeAI();
            teams->GetReferee(r).UpdatePosition();
        }
    }
    // Enters the decision to `next` and ticks until the match leaves it: the ticks taken.
    int Decide(int next, int a, int b, int limit = 400) {
        teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
        PendingDecision& d = teams->Decision();
        d.state = next;
        d.team = &teams->GetTeam(0);
        d.a = a;
        d.b = b;
        teams->SetMatchState(MS_DECISION, &teams->GetTeam(0), 0, 0);
        teams->SetPlacementState(3);
        int ticks = 0;
        while (teams->GetMatchState() == MS_DECISION && ticks < limit) {
            OfficialsTick();
            ++ticks;
        }
        return ticks;
    }
    CRefereePoolDecision& DecisionPool() { return static_cast<CRefereePoolDecision&>(*teams->GetRefereePool(RP_DECISION)); }
    CReferee& Ref(int r) { return teams->GetReferee(r); }
};

} // namespace

TEST_F(OfficialsMatch, OnePoolIsActiveAndPickingItAgainStartsItAfresh) {
    teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
    EXPECT_EQ(teams->GetRefereePoolType(), RP_NORMAL);
    teams->SetMatchState(MS_THROWIN, &teams->GetTeam(0), 40000, 86016);
    EXPECT_EQ(teams->GetRefereePoolType(), RP_NORMAL) << "a throw-in keeps the pool until its first step";
    teams->SetPlacementState(3);
    EXPECT_EQ(teams->GetRefereePoolType(), RP_THROWIN);
    const M3DXVector3 place = Ref(REFEREE_MAIN).m_vPos;
    EXPECT_EQ(place.x, 40000 - 24800);
    EXPECT_EQ(place.z, 86016 - 24800);
    // Sent off somewhere, then the step again: the pool is cleaned and places him afresh.
    RefereeRunToParam p;
    p.dest = M3DXVector3{-60000, 0, 0};
    Ref(REFEREE_MAIN).SetCommand(RA_RUNTO, &p);
    Ref(REFEREE_MAIN).SetPosition(M3DXVector3{-50000, 0, 0});
    teams->SetPlacementState(3);
    EXPECT_EQ(Ref(REFEREE_MAIN).m_vPos.x, place.x);
    EXPECT_EQ(Ref(REFEREE_MAIN).GetCommand(), RA_EMOTION);
}

TEST_F(OfficialsMatch, AssistantsFollowTheirOffsideLinesAlongTheTouchLineOnly) {
    teams->SetMatchState(MS_KICKOFF, &teams->GetTeam(0), 0, 0);
    teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
    // Side 0 attacks +x: assistant 1 follows side 1's line, assistant 2 side 0's.
    teams->GetTeam(1).m_offsideLine = -20000;
    teams->GetTeam(0).m_offsideLine = 30000;
    const int z1 = Ref(REFEREE_ASSISTANT_1).m_vPos.z, z2 = Ref(REFEREE_ASSISTANT_2).m_vPos.z;
    for (int i = 0; i < 300; ++i) {
        OfficialsTick();
        ASSERT_EQ(Ref(REFEREE_ASSISTANT_1).m_vPos.z, z1) << i;
        ASSERT_EQ(Ref(REFEREE_ASSISTANT_2).m_vPos.z, z2) << i;
    }
    EXPECT_LE(std::abs(Ref(REFEREE_ASSISTANT_1).m_vPos.x + 20000), CRefereePoolNormal::kStillRadius);
    EXPECT_LE(std::abs(Ref(REFEREE_ASSISTANT_2).m_vPos.x - 30000), CRefereePoolNormal::kStillRadius);
    // Within 4800 of his point he stays.
    Ref(REFEREE_ASSISTANT_2).SetPosition(M3DXVector3{30000 + 4700, 0, z2});
    for (int i = 0; i < 60; ++i)
        OfficialsTick();
    EXPECT_EQ(Ref(REFEREE_ASSISTANT_2).m_vPos.x, 34700);
}

// The chief's point is never inside a penalty area nor beyond his limits; his run goes straight to it,
// across the corner of an area when that is the way (no detour round the area).
TEST_F(OfficialsMatch, TheChiefKeepsOutOfThePenaltyAreasAndInsideHisLimits) {
    teams->SetMatchState(MS_KICKOFF, &teams->GetTeam(0), 0, 0);
    teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
    auto& pool = static_cast<CRefereePoolNormal&>(*teams->GetRefereePool(RP_NORMAL));
    CFootBall* ball = ai.GetBall();
    // Whether the straight run passes through an area: its points every 256 units.
    const auto crossesArea = [](const M3DXVector3& from, const M3DXVector3& to) {
        const int n = CVectorHelper::Distance(to.x - from.x, to.z - from.z) / 256;
        for (int i = 1; i < n; ++i) {
            const M3DXVector3 at{from.x + static_cast<int>(static_cast<int64_t>(to.x - from.x) * i / n), 0,
                                 from.z + static_cast<int>(static_cast<int64_t>(to.z - from.z) * i / n)};
            if (ChiefZone::InPenaltyArea(at))
                return true;
        }
        return false;
    };
    int checked = 0, straightAcross = 0;
    for (int bx = -130000; bx <= 130000; bx += 26000)
        for (int bz = -80000; bz <= 80000; bz += 32000)
            for (int rx = -110000; rx <= 110000; rx += 55000)
                for (int rz : {-60000, 0, 60000})
                    for (int possession : {1, -1}) {
                        ball->PutDownFootball(bx, bz);
                        teams->GetTeam(0).m_possessionState = static_cast<int16_t>(possession);
                        Ref(REFEREE_MAIN).SetPosition(M3DXVector3{rx, 0, rz});
                        const M3DXVector3 d = pool.GetChiefRefereeDestPos();
                        EXPECT_FALSE(ChiefZone::InPenaltyArea(d)) << bx << "," << bz << " from " << rx << "," << rz;
                        EXPECT_LE(std::abs(d.x), 113664) << bx << "," << bz << " from " << rx << "," << rz;
                        EXPECT_LE(std::abs(d.z), 68096) << bx << "," << bz << " from " << rx << "," << rz;
                        const M3DXVector3 r{rx, 0, rz};
                        straightAcross += !ChiefZone::InPenaltyArea(r) && crossesArea(r, d) ? 1 : 0;
                        ++checked;
                    }
    EXPECT_GT(checked, 500);
    EXPECT_GT(straightAcross, 0) << "every run was turned away from the areas";
    // A keeper holding the ball sends him to the centre spot.
    CPlayer* keeper = teams->GetTeam(1).GetPlayer(0);
    ball->PutDownFootball(120000, 0);
    ball->SetCapture(keeper);
    const M3DXVector3 d = pool.GetChiefRefereeDestPos();
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.z, 0);
    ball->ReleaseCapture();
}

TEST_F(OfficialsMatch, AFoulOrAThrowInDecisionOpensTheCoachsWindowACornerDoesNot) {
    DecisionPool().SetCutScenes(false);
    CCoachInteractionManager im;
    teams->SetCoachInteraction(&im, 1);
    Decide(MS_CORNER, 135168, 86016);
    EXPECT_FALSE(im.IsInteractionMode()) << "a corner offers nothing";
    Decide(MS_FOULFREEKICK, 40000, -20000); // for side 0, against the user's side 1
    EXPECT_EQ(im.GetInteractionMode(), INTERACTION_MODE_FOUL);
    im.Update(nullptr);
    EXPECT_TRUE(im.IsNeedShowPIP()) << "the window shows from the first drawn frame";
    Decide(MS_THROWIN, 40000, 86016);
    EXPECT_EQ(im.GetInteractionMode(), INTERACTION_MODE_CPU_THROWIN);
    // Without a user's side the decision offers nothing.
    CCoachInteractionManager nobody;
    teams->SetCoachInteraction(&nobody, -1);
    Decide(MS_FOULFREEKICK, 40000, -20000);
    EXPECT_FALSE(nobody.IsInteractionMode());
    teams->SetCoachInteraction(nullptr, -1);
    DecisionPool().SetCutScenes(true);
}

// A new touch on the coach's window opens the gesture screen (step 7), where the decision waits for the
// protest: the coach plays the chosen gesture's command and the decision then moves on, the coach
// standing (15). With no gesture it moves on when the screen's time runs out.
TEST_F(OfficialsMatch, ATouchOnTheWindowOpensTheGestureScreenAndTheDecisionWaitsForTheProtest) {
    DecisionPool().SetCutScenes(false);
    CCoachInteractionManager im;
    teams->SetCoachInteraction(&im, 1);
    CCoach* coach = teams->GetTeam(1).GetCoach();
    // The pad's point of a landscape point.
    auto touch = [&](int u, int v, bool isNew) {
        pads.m_down = true;
        pads.m_new = isNew;
        pads.m_x = g_screenAngle == 270 ? v : 320 - v;
        pads.m_y = g_screenAngle == 270 ? 480 - u : u;
    };
    auto tick = [&] {
        OfficialsTick();
        coach->AdvanceFrame();
        coach->Update();
    };
    const struct {
        const char* what;
        bool gesture;
    } cases[] = {{"a protest", true}, {"no protest: the screen times out", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        im = CCoachInteractionManager();
        teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
        PendingDecision& d = teams->Decision();
        d.state = MS_FOULFREEKICK;
        d.team = &teams->GetTeam(0);
        d.a = 40000;
        d.b = -20000;
        teams->SetMatchState(MS_DECISION, &teams->GetTeam(0), 0, 0);
        im.Update(coach);
        ASSERT_TRUE(im.IsNeedShowPIP());
        touch(100, 100, true); // outside the window
        teams->UpdatePlacement();
        touch(300, 200, false); // inside, but a finger held since before
        teams->UpdatePlacement();
        EXPECT_EQ(teams->Status().placementState, 0);
        touch(CCoachInteractionManager::kWindowX, CCoachInteractionManager::kWindowY + 127, true);
        teams->UpdatePlacement();
        pads.m_down = false;
        ASSERT_EQ(teams->Status().placementState, 7);
        EXPECT_TRUE(im.IsInteractionUIMode(INTERACTION_TYPE_OPERATION));
        EXPECT_EQ(im.GetCoachGesture(), -1);
        // Far past the foul decision's own four seconds, it waits for the gesture.
        for (int t = 0; t < 200; ++t)
            tick();
        ASSERT_EQ(teams->GetMatchState(), MS_DECISION);
        int ticks = 0;
        if (c.gesture) {
            im.SetCoachGesture(1); // the shout: command 2
            tick();
            EXPECT_TRUE(coach->GetCurCommand() == 2 || coach->GetPendingCommand() == 2);
            for (; teams->GetMatchState() == MS_DECISION && ticks < 600; ++ticks)
                tick();
        } else {
            for (int frame = 0; frame < CCoachInteractionManager::kOperationEnd - 1; ++frame)
                im.Update(coach);
            tick();
            EXPECT_EQ(teams->GetMatchState(), MS_DECISION) << "one drawn frame before the time-out";
            im.Update(coach);
            EXPECT_FALSE(im.IsInteractionMode()) << "the time-out closes the screen and the mode";
            tick();
        }
        EXPECT_LT(ticks, 600);
        // After a protest at a foul the referee reacts (state 17) before the restart.
        EXPECT_EQ(teams->GetMatchState(), c.gesture ? MS_COACHINTERACTION : MS_FOULFREEKICK);
        EXPECT_TRUE(coach->GetCurCommand() == 15 || coach->GetPendingCommand() == 15) << "the coach stands";
        EXPECT_TRUE(im.IsInteractionUIMode(INTERACTION_TYPE_NONE)) << "the screen closes with the decision";
        EXPECT_FALSE(im.IsInteractionMode());
    }
    teams->SetCoachInteraction(nullptr, -1);
    DecisionPool().SetCutScenes(true);
}

// The referee's reaction to a protest at a foul (state 17): he walks to the offender and points at him,
// shows the card when the foul still carries one, books the user's coach at the bench once a match when
// his patience is gone, then the decision's restart. A shout that won the lesser foul takes the card back.
TEST_F(OfficialsMatch, AProtestAtAFoulBringsTheRefereeToTheOffenderAndItsOutcomeActs) {
    DecisionPool().SetCutScenes(false);
    CCoachInteractionManager im;
    teams->SetCoachInteraction(&im, 1);
    CCoach* coach = teams->GetTeam(1).GetCoach();
    CTeam& offending = teams->GetTeam(1);
    constexpr int kOffender = 5;
    const int member = offending.GetSlotMember(kOffender);
    NewMatchInfo& info = device->GetNewMatchInfo();
    auto tick = [&] {
        teams->UpdatePlacement();
        for (int t = 0; t < 2; ++t)
            for (int pool : {POOL_EMOTION, POOL_INTERACTION})
                teams->GetTeam(t).GetPool(pool)->Update();
        OfficialsTick();
        coach->AdvanceFrame();
        coach->Update();
        im.Update(coach);
    };
    const struct {
        const char* what;
        int decision;
        int foulAfter; // the set-up's foul type once the protest is judged
        int outrage;
        bool card, bench;
        int yellow; // the offender's yellow cards at the restart
        int restart;
    } cases[] = {
        {"the card stands", MS_CARD, 2, 40, true, false, 1, MS_FOULFREEKICK},
        {"the shout wins the lesser foul: the card is taken back", MS_CARD, 1, 55, false, false, 0, MS_FOULFREEKICK},
        {"his patience is gone: the coach is booked", MS_CARD, 2, 99, true, true, 1, MS_FOULFREEKICK},
        {"a coach is booked once a match", MS_CARD, 1, 99, false, false, 0, MS_FOULFREEKICK},
        {"a penalty stays a penalty", MS_PENALTY, 1, 60, false, false, 0, MS_PENALTY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        im = CCoachInteractionManager();
        teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
        offending.SetYellowCards(member, 0);
        offending.m_cardField = kOffender;
        const int teamYellow = offending.GetTeamYellowCount();
        if (c.decision == MS_CARD)
            ASSERT_TRUE(offending.SetYellowCard(kOffender));
        else
            info.lastFoulCard = 1;
        const M3DXVector3 at{30000, 0, -15000};
        offending.GetPlayer(kOffender)->SetPosition(&at);
        Ref(REFEREE_MAIN).SetPosition(M3DXVector3{-25000, 0, 20000});
        PendingDecision& d = teams->Decision();
        d.state = c.decision;
        d.team = &teams->GetTeam(0);
        d.a = c.decision == MS_CARD ? 40000 : -1;
        d.b = c.decision == MS_CARD ? -20000 : -1;
        teams->SetMatchState(MS_DECISION, &teams->GetTeam(0), 0, 0);
        im.Update(coach);
        ASSERT_EQ(im.GetInteractionMode(), INTERACTION_MODE_FOUL) << "a card or a penalty offers the moment";
        pads.m_down = pads.m_new = true;
        pads.m_x = g_screenAngle == 270 ? 200 : 120;
        pads.m_y = g_screenAngle == 270 ? 480 - 300 : 300;
        teams->UpdatePlacement();
        pads.m_down = pads.m_new = false;
        ASSERT_EQ(teams->Status().placementState, 7);
        // The furious protest, judged as the match screen judges it.
        im.SetCoachGesture(2);
        info.lastFoulCard = c.foulAfter;
        info.coach[NewMatchInfo::kRefereeOutrageByte] = static_cast<int8_t>(c.outrage);
        for (int t = 0; t < 600 && teams->GetMatchState() == MS_DECISION; ++t)
            tick();
        ASSERT_EQ(teams->GetMatchState(), MS_COACHINTERACTION);
        EXPECT_EQ(offending.GetYellowCards(member), c.yellow) << "the card is judged before the scene";
        EXPECT_EQ(offending.GetTeamYellowCount() - teamYellow, c.yellow);
        std::set<int> steps;
        bool cardShown = false, argued = false, atBench = false, pointedNear = false;
        int prevStep = -1;
        for (int t = 0; t < 1500 && teams->GetMatchState() == MS_COACHINTERACTION; ++t) {
            const int step = teams->Status().placementState;
            if (step != prevStep && (prevStep == 0 || prevStep == 2)) {
                const int dist = (offending.GetPlayer(kOffender)->m_vPos - Ref(REFEREE_MAIN).m_vPos).Length();
                pointedNear = teams->Approach().pointedOut && dist <= RefereeApproach::kPointWithin;
            }
            prevStep = step;
            steps.insert(step);
            tick();
            if (teams->GetMatchState() != MS_COACHINTERACTION)
                break;
            if (step == 8 && teams->Status().placementState == 8)
                cardShown = cardShown || Ref(REFEREE_MAIN).GetBehavior() == 27;
            if (step == 9 && teams->Status().placementState == 9) {
                argued = argued || coach->GetCurCommand() == 2 || coach->GetPendingCommand() == 2;
                const M3DXVector3 bench{-500, 0, coach->GetOriginalPosition().z + 10000};
                atBench = atBench || (Ref(REFEREE_MAIN).m_vPos - bench).Length() <= 1000;
            }
        }
        EXPECT_TRUE(pointedNear) << "he walked up to the offender, pointing at him once on the way";
        EXPECT_EQ(steps.count(8) != 0, c.card);
        EXPECT_EQ(cardShown, c.card) << "the card is shown in step 8";
        EXPECT_EQ(steps.count(9) != 0, c.bench);
        EXPECT_EQ(argued, c.bench) << "at the bench the coach argues";
        EXPECT_EQ(atBench, c.bench) << "the referee stands before the coach";
        EXPECT_EQ(teams->GetMatchState(), c.restart);
        EXPECT_EQ(offending.GetYellowCards(member), c.yellow);
    }
    EXPECT_FALSE(teams->IsCoachBookable());
    teams->SetCoachInteraction(nullptr, -1);
    DecisionPool().SetCutScenes(true);
}

TEST_F(OfficialsMatch, EachDecisionSignalsForItsTimeThenRestarts) {
    // next state, ms: the decision ends on the first tick its time is below 0 (33-ms ticks); the
    // stoppage cut-scene is switched off, so that the restart follows at once.
    DecisionPool().SetCutScenes(false);
    const struct {
        int next;
        int a, b;
        int ms;
    } rows[] = {
        {MS_GOAL, 0, 0, 2000},           {MS_THROWIN, 40000, 86016, 2500}, {MS_GOALKICK, 120000, 20000, 500},
        {MS_CORNER, 135168, 86016, 500}, {MS_FREEKICK, 50000, 0, 4500},   {MS_FOULFREEKICK, 40000, -20000, 4000},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Decide(row.next, row.a, row.b), row.ms / 33 + 1) << row.next;
        EXPECT_EQ(teams->GetMatchState(), row.next);
    }
    // A penalty ends after a second even with the chief far from his pointing spot.
    Ref(REFEREE_MAIN).SetPosition(M3DXVector3{-120000, 0, 0});
    EXPECT_EQ(Decide(MS_PENALTY, 120000, 0), 1000 / 33 + 1);
    EXPECT_EQ(teams->GetMatchState(), MS_PENALTY);
    EXPECT_FALSE(Ref(REFEREE_MAIN).m_bSignalPending);
    DecisionPool().SetCutScenes(true);
}

TEST_F(OfficialsMatch, ADecidedPenaltyIsCountedOnceAndSpentWhenTheChiefRestarts) {
    // Straight on, and through the stoppage cut-scene to its end.
    for (bool cutScenes : {false, true}) {
        DecisionPool().SetCutScenes(cutScenes);
        teams->GetTeam(0).ResetMatchCounters();
        Ref(REFEREE_MAIN).SetPosition(M3DXVector3{-120000, 0, 0});
        Decide(MS_PENALTY, -1, -1);
        if (cutScenes) {
            ASSERT_EQ(teams->GetMatchState(), MS_REPOSITION);
            // The viewer has seen enough: the cut-scene's last step restarts.
            teams->SetPlacementState(5);
            teams->UpdatePlacement();
        }
        EXPECT_EQ(teams->GetMatchState(), MS_PENALTY) << cutScenes;
        EXPECT_EQ(teams->GetTeam(0).m_stats[CTeam::kStatPenalties], 1) << cutScenes;
        EXPECT_EQ(teams->Decision().state, 0) << cutScenes;
    }
    DecisionPool().SetCutScenes(true);
}

TEST_F(OfficialsMatch, TheOffsideShotPlaysOnceAfterASecond) {
    teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
    PendingDecision& d = teams->Decision();
    d = PendingDecision{MS_FREEKICK, &teams->GetTeam(1), 30000, 0, 0};
    teams->SetMatchState(MS_DECISION, &teams->GetTeam(1), 0, 0);
    log.calls.clear();
    int shotAt = -1, shots = 0;
    for (int t = 1; teams->GetMatchState() == MS_DECISION && t < 400; ++t) {
        const size_t before = log.calls.size();
        OfficialsTick();
        for (size_t i = before; i < log.calls.size(); ++i)
            if (log.calls[i] == "camera SetOffsideMode 1") {
                ++shots;
                shotAt = t;
            }
    }
    EXPECT_EQ(shots, 1);
    // 4500 ms left at the start; the shot at 3499 or less: after 1000 ms.
    EXPECT_EQ(shotAt, (4500 - 3499 + 32) / 33);
}

TEST_F(OfficialsMatch, CutScenesAndWaitingSubstitutionsDecideWhatFollows) {
    // With the setting on, a throw-in goes through the stoppage cut-scene; a card never.
    Decide(MS_THROWIN, 40000, 86016);
    EXPECT_EQ(teams->GetMatchState(), MS_REPOSITION);
    Decide(MS_CARD, 30000, 0);
    EXPECT_EQ(teams->GetMatchState(), MS_CARD);
    // With it off and a substitution waiting, every decision but a kick-off gives the substitution.
    DecisionPool().SetCutScenes(false);
    for (int next : {MS_THROWIN, MS_GOALKICK, MS_PENALTY, MS_CARD, MS_GOAL}) {
        teams->Status().substitutionWaiting = 1;
        Decide(next, 40000, 86016);
        EXPECT_EQ(teams->GetMatchState(), next == MS_GOAL ? MS_GOAL : MS_SUBSTITUTION) << next;
        teams->Status().substitutionWaiting = 0;
    }
    // A decision to a state of no row of its own is carried out as recorded.
    Decide(MS_COACHINTERACTION, 0, 0);
    EXPECT_EQ(teams->GetMatchState(), MS_COACHINTERACTION);
    DecisionPool().SetCutScenes(true);
}

TEST_F(OfficialsMatch, RestartPlacesByTheSpotAndTheSide) {
    struct Row {
        int state;
        int team;
        int a, b;
        int official;
        int x, z;
    };
    // Side 0 attacks +x, side 1 -x.
    const Row rows[] = {
        // A corner on the +x end, side flag set: assistant 2 at 127488 on his own (+z) side, 135168 else.
        {MS_CORNER, 0, 135168, 86016, REFEREE_ASSISTANT_2, 127488, 88064},
        {MS_CORNER, 0, 135168, -86016, REFEREE_ASSISTANT_2, 135168, 88064},
        {MS_CORNER, 0, 135168, -86016, REFEREE_MAIN, 95232, -52480},
        // A free kick at 80000 by the side attacking +x: near its goal; at 60000 half of its line.
        {MS_FREEKICK, 0, 80000, 0, REFEREE_MAIN, 127744, -50432},
        {MS_FREEKICK, 0, 60000, 0, REFEREE_MAIN, 20000, -50432},
        {MS_PENALTY, 1, -120000, 0, REFEREE_MAIN, -97280, 22784},
        {MS_PENALTY, 0, 120000, 0, REFEREE_MAIN, 97280, -22784},
        {MS_GOALKICK, 1, 120064, 22784, REFEREE_MAIN, 0, -29920},
    };
    for (const Row& r : rows) {
        teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
        teams->GetTeam(0).m_offsideLine = 40000;
        teams->GetTeam(1).m_offsideLine = -30000;
        teams->SetMatchState(r.state, &teams->GetTeam(r.team), r.a, r.b);
        teams->GetTeam(0).m_offsideLine = 40000;
        teams->GetTeam(1).m_offsideLine = -30000;
        teams->SetPlacementState(3);
        EXPECT_EQ(Ref(r.official).m_vPos.x, r.x) << r.state << " " << r.a << "," << r.b;
        EXPECT_EQ(Ref(r.official).m_vPos.z, r.z) << r.state << " " << r.a << "," << r.b;
    }
    // A throw-in level with an assistant moves him 4000 along his line, away from the thrower.
    teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
    teams->SetMatchState(MS_THROWIN, &teams->GetTeam(0), 40000, 86016);
    teams->GetTeam(0).m_offsideLine = 41000;
    teams->GetTeam(1).m_offsideLine = -30000;
    teams->SetPlacementState(3);
    EXPECT_EQ(Ref(REFEREE_ASSISTANT_2).m_vPos.x, 45000);
    // In a shoot-out the second layout whatever the side.
    teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
    teams->Status().period = 5;
    teams->SetMatchState(MS_PENALTY, &teams->GetTeam(1), -120000, 0);
    teams->SetPlacementState(3);
    EXPECT_EQ(Ref(REFEREE_MAIN).m_vPos.x, 97280);
    teams->Status().period = 1;
}

TEST_F(OfficialsMatch, TheKickOffWaitsForTheChiefsSignal) {
    teams->SetMatchState(MS_PLAY, nullptr, -1, -1);
    teams->SetMatchState(MS_KICKOFF, &teams->GetTeam(0), 0, 0);
    teams->SetPlacementState(3);
    const CPlayer* taker = teams->GetTeam(0).GetPlayer(10);
    EXPECT_TRUE(taker->IsRefereeSignalPending());
    int ticks = 0;
    while (taker->IsRefereeSignalPending() && ticks < 200) {
        OfficialsTick();
        ++ticks;
    }
    EXPECT_FALSE(taker->IsRefereeSignalPending());
    EXPECT_GT(ticks, 1);
    EXPECT_EQ(Ref(REFEREE_MAIN).GetBehavior(), 0);
}

// The end of a half sets the close-up fans off once, at its third step, by the home side's result: happy
// (the men 3, the women 9), mad (4, 10) or standing (6, 12).
TEST_F(OfficialsMatch, TheHalfsEndSetsTheCloseUpFansOffOnceByTheResult) {
    struct Case {
        int home, away;
        const char* call;
    };
    for (const Case c : {Case{2, 1, "scene CloseUpCrowdReact 3 9"}, Case{0, 1, "scene CloseUpCrowdReact 4 10"},
                         Case{1, 1, "scene CloseUpCrowdReact 6 12"}}) {
        CallLog log;
        CRecordingScene scene(log);
        teams->Status().scene = &scene;
        teams->GetTeam(0).m_score = c.home;
        teams->GetTeam(1).m_score = c.away;
        teams->SetMatchState(MS_PERIODEND, &teams->GetTeam(0), -1, -1);
        teams->SetPlacementState(3);
        for (int tick = 0; tick < 400 && teams->GetMatchState() == MS_PERIODEND; ++tick)
            OfficialsTick();
        int reactions = 0;
        for (const std::string& call : log.calls)
            if (call.rfind("scene CloseUpCrowdReact", 0) == 0) {
                ++reactions;
                EXPECT_EQ(call, c.call) << c.home << "-" << c.away;
            }
        EXPECT_EQ(reactions, 1) << c.home << "-" << c.away;
        teams->Status().scene = nullptr;
    }
}

TEST(OfficialsHalfEnd, TheSequenceRunsZeroOneTwoThenOneToFourShotsThenEight) {
    CRefereePoolHalfEnd pool;
    std::set<int> lengths;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        srand(seed);
        pool.InitialStepSeq(true);
        EXPECT_EQ(pool.GetNextStep(0), 1);
        EXPECT_EQ(pool.GetNextStep(1), 2);
        std::set<int> seen;
        int step = pool.GetNextStep(2);
        while (step != 8 && seen.size() < 6) {
            ASSERT_GE(step, 3) << seed;
            ASSERT_LE(step, 7) << seed;
            ASSERT_TRUE(seen.insert(step).second) << "step " << step << " twice, seed " << seed;
            step = pool.GetNextStep(step);
        }
        EXPECT_EQ(step, 8) << seed;
        EXPECT_GE(seen.size(), 1u);
        EXPECT_LE(seen.size(), 4u);
        lengths.insert(static_cast<int>(seen.size()));
    }
    EXPECT_GT(lengths.size(), 1u) << "the shuffle varies the sequence";
}

// Only a normal match runs the officials. The kinds without them (team 0's AI only, both teams' AI and
// the crowd) still select the kick-off's officials' pool, which marks the chief's signal as pending;
// the computer's kick-off there goes after its own wait instead of waiting for a signal nobody gives.
// In a normal match it waits for the chief's whistle to end.
TEST(OfficialsKinds, AComputerKickOffIsTakenInEveryKindThatHasTeamAI) {
    // The build's packs: the AI data, the clips and the officials' clips.
    CResFile res, db;
    const std::string assets = std::string(ELEVEN_AI_BUILT) + "/../../assets/";
    ASSERT_TRUE(res.OpenPath((assets + "res.pak").c_str()));
    ASSERT_TRUE(db.OpenPath((assets + "res_db.pak").c_str()));
    CResourceManager manager;
    manager.AddResFile(&res, 1);
    manager.AddResFile(&db, 2);
    CResourceManager::SetCurrent(&manager);
    for (int kind : {0, 2, 4}) {
        MatchSim::Options o;
        o.kind = kind;
        o.inPlay = true;
        MatchSim::CRun run(o);
        CTeamManager* tm = run.AI().GetTeamManager();
        tm->SetMatchState(MS_KICKOFF, &tm->GetTeam(0), 0, 0);
        tm->SetPlacementState(3);
        const CPlayer* taker = tm->GetTeam(0).GetPlayer(10);
        int ticks = 0, pendingTicks = 0;
        while (tm->GetMatchState() == MS_KICKOFF && ticks < 400) {
            run.Tick();
            ++ticks;
            pendingTicks += taker->IsRefereeSignalPending() ? 1 : 0;
        }
        EXPECT_NE(tm->GetMatchState(), MS_KICKOFF) << "kind " << kind << ": the kick-off still waits after " << ticks << " ticks";
        if (kind == 0)
            EXPECT_GT(pendingTicks, 10) << "a normal match's kick-off waits while the chief signals";
        else
            EXPECT_EQ(pendingTicks, 0) << "kind " << kind;
    }
    CResourceManager::SetCurrent(nullptr);
}

// A headless run reads the officials' clips from the packs as the game's scene does, so that their
// turns and signals last as long as on screen: the kick-off whistle, the run-to-stand slow-down and the
// card are their authored lengths, not a frame.
TEST(OfficialsKinds, AHeadlessRunKnowsTheLengthsOfTheOfficialsClips) {
    CResFile res;
    const std::string assets = std::string(ELEVEN_AI_BUILT) + "/../../assets/";
    ASSERT_TRUE(res.OpenPath((assets + "res.pak").c_str()));
    CResourceManager manager;
    manager.AddResFile(&res, 1);
    CResourceManager::SetCurrent(&manager);
    {
        MatchSim::Options o;
        MatchSim::CRun run(o);
        const CReferee& chief = run.AI().GetTeamManager()->GetReferee(REFEREE_MAIN);
        EXPECT_GE(chief.ActionFrameCount(16), 10) << "the kick-off whistle";
        EXPECT_GE(chief.ActionFrameCount(8), 2) << "run to stand";
        EXPECT_GE(chief.ActionFrameCount(19), 30) << "the card";
        EXPECT_EQ(chief.ActionFrameCount(99), chief.ActionFrameCount(0)) << "an action outside reads action 0's";
    }
    CResourceManager::SetCurrent(nullptr);
}

// The camera frames an official at his render position, except while he points out a direct free kick
// or walks pointing (actions 22 and 25): then at his body as the clip places it, the scene's offset
// turned by his heading and lifted to his middle. A scene without his body leaves the render position.
TEST(OfficialPerson, TheCameraFollowsThePointingBodyOnlyWhileHePoints) {
    LoneOfficial o;
    o.ref.SetPosition(M3DXVector3{16000, 0, -32000});
    o.Tick();
    const M3DXVector3 feet = o.ref.GetCommonPosition();
    EXPECT_EQ(feet.x, 1000);
    EXPECT_EQ(feet.z, -2000);
    o.scene.bodyKnown = true;
    o.scene.bodyOffset = M3DXVector3{30, 0, -10};
    const struct {
        int action, heading, x, y, z;
    } cases[] = {
        {0, 0, 1000, 0, -2000},           // standing: his feet
        {17, 0x4000, 1000, 0, -2000},     // another signal: his feet
        {22, 0, 1030, 252, -2010},        // direct free kick, heading 0: the offset as it is
        {25, 0x4000, 1010, 252, -1970},   // pointing walk, a quarter turn: (x, z) to (-z, x)
        {22, 0x8000, 970, 252, -1990},    // half a turn: both negated
    };
    for (const auto& c : cases) {
        o.ref.SetCurrentAction(c.action, false, 0);
        o.ref.SetRotation(c.heading);
        o.ref.UpdatePosition();
        const M3DXVector3 at = o.ref.GetCommonPosition();
        EXPECT_EQ(at.x, c.x) << c.action << " heading " << c.heading;
        EXPECT_EQ(at.y, c.y) << c.action << " heading " << c.heading;
        EXPECT_EQ(at.z, c.z) << c.action << " heading " << c.heading;
    }
    o.scene.bodyKnown = false;
    o.ref.SetCurrentAction(22, false, 0);
    EXPECT_EQ(o.ref.GetCommonPosition().y, 0) << "no body in the scene: his render position";
}
