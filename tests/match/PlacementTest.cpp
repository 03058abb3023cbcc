// The placements in a running match: the kick-off's line-up and the computer's kick-off pass, the
// goal kick's layout and empty far area, the throw-in receiver and his lane and the decoy, the reaction at the start
// of a stoppage with the step that follows it, the goal celebration's stages, and the release of the
// members when a stoppage ends.
#include "tests/support/BuildPaths.h"
#include "match/Ball.h"
#include "match/BallContact.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerKickCommands.h"
#include "match/behaviour/PlayerParams.h"
#include "match/placements/Placements.h"
#include "match/behaviour/PlayerTakerStates.h"
#include "match/behaviour/PlayerStateEmotion.h"
#include "match/officials/RefereeActs.h"
#include "tools/matchsim/MatchSim.h"
#include "tests/match/AIDataFixture.h"
#include "tests/match/PlacementMatchFixture.h"

#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "engine/math/VectorHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Counts the kick actions asked for, and the first tick one was asked at; finds none.
class CAskedContact final : public IBallContact {
public:
    bool CanCollideBall(const CPlayer&, int, int, int, int, int, int, int) override { return false; }
    bool FindKickAction(const CPlayer& p, int type, const M3DXVector3&, _PlayerGetBallParam*) override {
        if (asked++ == 0) {
            firstType = type;
            firstTick = *tick;
            kicker = &p;
        }
        return false;
    }
    const int* tick = nullptr;
    int asked = 0, firstType = -1, firstTick = -1;
    const CPlayer* kicker = nullptr;
};

class PlacementTest : public PlacementMatchFixture {};

// The ball sits on the centre spot with the taker; the computer waits at least 45 frames and, while a
// substitution is pending or the chief referee still signals, for ever, before he asks for the short
// pass to his partner.
TEST_F(PlacementTest, TheComputerKicksOffAfterFortyFiveFramesButNotWhileSubstituting) {
    struct Case {
        const char* what;
        bool substituting, signalling;
    };
    for (const Case& c : {Case{"substituting", true, false}, Case{"the chief still signals", false, true},
                          Case{"free to kick off", false, false}}) {
        SCOPED_TRACE(c.what);
        const bool substituting = c.substituting;
        const bool held = c.substituting || c.signalling;
        CAskedContact asked;
        int tick = 0;
        asked.tick = &tick;
        for (int t = 0; t < 2; ++t)
            for (CPlayer& p : Team(t).m_players)
                p.SetBallContact(&asked);
        tm->SetMatchState(MS_KICKOFF, &Team(0), 0, 0);
        auto& kickOff = Pool<CPlacementKickOffPool>(0, POOL_KICK_OFF);
        ASSERT_TRUE(kickOff.IsKickingTeam());
        ASSERT_NE(kickOff.GetKicker(), nullptr);
        EXPECT_EQ(S().placementState, 3);
        EXPECT_EQ(run->AI().GetBall()->GetPosition().x, 0);
        EXPECT_EQ(run->AI().GetBall()->GetPosition().z, 0);
        EXPECT_EQ(S().ballOwner, kickOff.GetKicker());
        EXPECT_EQ(kickOff.GetKicker()->m_vPos.z, -1536);
        EXPECT_EQ(kickOff.GetAssistant()->m_vPos.z, 5120);
        EXPECT_FALSE(Pool<CPlacementKickOffPool>(1, POOL_KICK_OFF).IsKickingTeam());
        S().substitutionRequested = substituting ? 1 : 0;
        CReferee& chief = tm->GetReferee(REFEREE_MAIN);
        for (tick = 0; tick < 120; ++tick) {
            if (c.signalling) {
                // Still signalling: his signal is not over, so his pool does not lift it.
                chief.SetState(RA_WAIT);
                chief.m_bSignalPending = true;
            }
            run->Tick();
        }
        if (held) {
            EXPECT_EQ(asked.asked, 0) << "held while the substitution is pending or the chief signals";
            S().substitutionRequested = 0;
            chief.m_bSignalPending = false;
        } else {
            EXPECT_GT(asked.asked, 0);
            EXPECT_EQ(asked.kicker, kickOff.GetKicker());
            EXPECT_EQ(asked.firstType, 2) << "a short pass";
            EXPECT_GE(asked.firstTick, 45) << "45 frames of 33 ms at least";
            EXPECT_LE(asked.firstTick, 47);
        }
        // Play restarts another way: the members are released on the next update.
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
        run->Tick();
        EXPECT_EQ(kickOff.GetCount(), 0) << "released on the first update after the kick-off";
        for (const CPlayer& p : Team(0).m_players)
            EXPECT_NE(p.m_pAIPool, &kickOff);
    }
}

// The defending side lines up outside the centre circle in its own half; the kicking side in its own.
// A pose that never ends by itself is replaced there too (a period's kick-off has no reaction first).
TEST_F(PlacementTest, KickOffLineUpKeepsEachSideInItsHalfAndTheDefendersOutOfTheCircle) {
    CPlayer& posing = Team(0).m_players[5];
    _Cmd_Param_Emotion pose{9, 0, M3DXVector3(-1, 0, -1)};
    Orders::SetCommand<PC_EMOTION>(posing, pose);
    ASSERT_EQ(posing.GetCommandId(), PC_EMOTION);
    tm->SetMatchState(MS_KICKOFF, &Team(1), 0, 0);
    EXPECT_NE(posing.GetCommandId(), PC_EMOTION);
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < CTeam::kPlayers; ++s) {
            const CPlayer& p = Team(t).m_players[s];
            const int own = Team(t).ConvertPos(p.m_vPos.x);
            if (t == 0) {
                EXPECT_LT(own, 0) << s;
                EXPECT_GE(CVectorHelper::GroundDist2(p.m_vPos, M3DXVector3(0, 0, 0)), 23424LL * 23424) << s;
            } else {
                EXPECT_LE(own, 0) << s;
            }
        }
}

// Every goal kick is taken from beside the goal area on the ball's side, and no outfield player of
// either side stands in the area at the far end.
TEST_F(PlacementTest, AGoalKickIsTakenFromItsSpotWithNobodyInTheFarArea) {
    struct Case {
        int team, x, z;
    };
    for (const Case& c : {Case{0, -130000, 40000}, Case{0, -135168, -3000}, Case{1, 135168, 60000}}) {
        SCOPED_TRACE(testing::Message() << c.team << " " << c.z);
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
        run->Tick();
        tm->SetMatchState(MS_GOALKICK, &Team(c.team), c.x, c.z);
        ASSERT_GE(TickUntil([&] { return S().placementState == 3; }, 200), 0) << "the reaction ends";
        const CTeam& kicking = Team(c.team);
        const int sx = kicking.GetAttackDirection() ? -1 : 1;
        const int sz = c.z > 0 ? 1 : -1;
        EXPECT_EQ(run->AI().GetBall()->GetPosition().x, sx * CPlacementGoalKick::kSpotX);
        EXPECT_EQ(run->AI().GetBall()->GetPosition().z, sz * CPlacementGoalKick::kSpotZ);
        EXPECT_EQ(S().ballOwner, kicking.GetPlayer(0) == S().ballOwner ? S().ballOwner : nullptr);
        EXPECT_EQ(Pool<CPlacementGoalKick>(c.team, POOL_GOAL_KICK).GetKicker(), &Team(c.team).m_players[0]);
        // The far penalty area: x beyond 94208 toward the other goal, |z| within 6 cells and a half.
        for (int t = 0; t < 2; ++t)
            for (int s = 1; s < CTeam::kPlayers; ++s) {
                const M3DXVector3& at = Team(t).m_players[s].m_vPos;
                const bool farArea = -sx * at.x > 10 * 8192 - 4096 && at.z < 6 * 8192 + 4096 && at.z > -6 * 8192 - 4096;
                EXPECT_FALSE(farArea) << t << ":" << s << " at " << at.x << "," << at.z;
            }
    }
}

// At a goal kick the defenders mark the kicking side's players who stand in the AI data's band of 30 to
// 60 m from the ball, goal side of them; a player nearer or further stays unmarked.
TEST_F(PlacementTest, GoalKickMarkersTakeTheKickingSidesPlayersInTheBand) {
    struct Case {
        const char* what;
        int fromBall;
        bool marked;
    };
    // The band comes from the AI data, which this runner's match has not loaded.
    std::vector<uint8_t> ai = AIDataFiles::Bytes(AIData::kAIName);
    CMemoryStream in(ai.data(), static_cast<int>(ai.size()));
    ASSERT_TRUE(run->AI().GetDevice()->AIData().ReadAI(in, AIData::kAIName));
    for (const Case& c : {Case{"20 m", 51200, false}, Case{"40 m", 102400, true}, Case{"70 m", 179200, false}}) {
        SCOPED_TRACE(c.what);
        CTeam& K = Team(0);
        CTeam& D = Team(1);
        const int own = K.GetAttackDirection() ? -1 : 1; // the kicking side's goal line
        const M3DXVector3 spot(own * CPlacementGoalKick::kSpotX, 0, CPlacementGoalKick::kSpotZ);
        run->AI().GetBall()->PutDownFootball(spot.x, spot.z);
        for (int s = 1; s < CTeam::kPlayers; ++s) {
            K.m_players[s].m_vPos = M3DXVector3(own * 130000, 0, -80000 + 1000 * s);
            D.m_players[s].m_vPos = M3DXVector3(-own * 130000, 0, 80000 - 1000 * s);
        }
        CPlayer& receiver = K.m_players[9];
        receiver.m_vPos = M3DXVector3(spot.x - own * c.fromBall, 0, 0);
        CPlayer& marker = D.m_players[4];
        const M3DXVector3 before(receiver.m_vPos.x, 0, receiver.m_vPos.z + 20000);
        marker.m_vPos = before;
        Pool<CPlacementGoalKick>(1, POOL_GOAL_KICK).SetBetterPosition(&D);
        if (c.marked) {
            // 8192 from him, toward the middle of the defenders' goal line.
            EXPECT_EQ(marker.m_vPos.z, 0);
            EXPECT_NEAR(marker.m_vPos.x, receiver.m_vPos.x - own * 8192, 2);
        } else {
            EXPECT_EQ(marker.m_vPos.x, before.x);
            EXPECT_EQ(marker.m_vPos.z, before.z);
        }
    }
}

// The computer keeper takes his goal kick by his own distribution decision: to the one team-mate in front
// of him with a clear corridor within the AI data's long-pass band (22-32 m), long (beyond the long pass's
// least distance, 14 m and 14999 units: 50839), or within its short-pass band (up to 16 m), short; with
// nobody in front, or the one team-mate between the bands, short to the player nearest slot 2.
TEST_F(PlacementTest, TheComputerKeepersGoalKickFollowsHisDistributionDecision) {
    // The bands come from the AI data, which this runner's match has not loaded.
    std::vector<uint8_t> ai = AIDataFiles::Bytes(AIData::kAIName);
    CMemoryStream in(ai.data(), static_cast<int>(ai.size()));
    ASSERT_TRUE(run->AI().GetDevice()->AIData().ReadAI(in, AIData::kAIName));
    const struct {
        const char* name;
        int ahead; // the team-mate's distance from the ball straight up the pitch, 0: nobody in front
        int command;
        bool toHim; // the kick goes to the team-mate ahead, else to the player nearest slot 2
    } cases[] = {
        {"a team-mate 31 m ahead", 80000, PC_LONG_PASS, true},
        {"a team-mate 22.7 m ahead", 58000, PC_LONG_PASS, true},
        {"a team-mate 18.8 m ahead", 48000, PC_SHORT_PASS, false},
        {"a team-mate 12 m ahead", 30720, PC_SHORT_PASS, true},
        {"nobody in front", 0, PC_SHORT_PASS, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
        run->Tick();
        tm->SetMatchState(MS_GOALKICK, &Team(0), -130000, 40000);
        CPlayer& k = Team(0).m_players[0];
        // x toward the keeper's own goal line, and his facing toward the other goal.
        const int own = Team(0).GetAttackDirection() ? -1 : 1;
        int ticks = 0;
        for (; ticks < 600 && (k.GetCommandId() == PC_PLACEMENT || S().placementState < 5); ++ticks) {
            for (int s = 1; s < CTeam::kPlayers; ++s) {
                CPlayer& m = Team(0).m_players[s];
                m.m_vPos = M3DXVector3(own * 134000, 0, (s % 2 ? 1 : -1) * (30000 + s * 1500));
                if (c.ahead && s == 9)
                    m.m_vPos = M3DXVector3(own * (CPlacementGoalKick::kSpotX - c.ahead), 0, CPlacementGoalKick::kSpotZ);
                Team(1).m_players[s].m_vPos = M3DXVector3(-own * 100000, 0, (s % 2 ? 1 : -1) * 80000);
            }
            Team(1).m_players[0].m_vPos = M3DXVector3(-own * 130000, 0, 0);
            k.SetRotation((own < 0 ? 4 : 12) * 4096);
            run->Tick();
        }
        ASSERT_LT(ticks, 600) << "the keeper never kicked";
        const auto* kick = dynamic_cast<const CPlayerKickCommand*>(k.GetCurrentCommand());
        ASSERT_NE(kick, nullptr) << "command " << k.GetCommandId();
        EXPECT_EQ(k.GetCommandId(), c.command);
        EXPECT_EQ(kick->GetReceiver(), c.toHim ? &Team(0).m_players[9] : Team(0).GetPlayerNear(2));
    }
}

// The throw-in receiver starts 16384 from the ball; an opponent in his lane to the spot moves his
// target one cell along x, away from the opponent.
TEST_F(PlacementTest, TheThrowInReceiverStandsOutAndStepsAsideForAnOpponentInHisLane) {
    tm->SetMatchState(MS_THROWIN, &Team(0), 20000, -86016);
    // The thrower holds the ball while a substitution is pending.
    S().substitutionRequested = 1;
    ASSERT_GE(TickUntil([&] { return S().placementState == 3; }, 200), 0);
    auto& throwIn = Pool<CPlacementThrowIn>(0, POOL_THROW_IN);
    ASSERT_TRUE(throwIn.IsThrowingTeam());
    ASSERT_NE(throwIn.GetThrower(), nullptr);
    ASSERT_NE(throwIn.GetReceiver(), nullptr);
    EXPECT_EQ(throwIn.GetThrower()->GetCommandId(), PC_THROW_IN);
    const M3DXVector3 ball = run->AI().GetBall()->GetPosition();
    const int64_t d2 = CVectorHelper::GroundDist2(throwIn.GetReceiver()->m_vPos, ball);
    EXPECT_NEAR(static_cast<double>(d2), 16384.0 * 16384.0, 16384.0 * 64.0);
    EXPECT_EQ(Pool<CPlacementThrowIn>(1, POOL_THROW_IN).GetCount(), 1) << "the other side holds slot 1";

    // Clear the lane, then put an opponent in it, on each side of the target.
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        const M3DXVector3 away(-120000, 0, 80000);
        Team(1).m_players[s].SetPosition(&away);
    }
    const M3DXVector3 aim(20000, 0, -86016 + 17920);
    const M3DXVector3 free = throwIn.ReceiverTarget(aim);
    EXPECT_EQ(throwIn.ReceiverTarget(aim).x, free.x) << "nobody in the lane";
    // An opponent half-way along the lane to the spot moves the target one cell away from him.
    const M3DXVector3 blocker((free.x + 20000) / 2 + 1500, 0, (free.z - 86016) / 2);
    ASSERT_EQ(CVectorHelper::DirFromCoordinate(20000 - blocker.x, -86016 - blocker.z),
              CVectorHelper::DirFromCoordinate(20000 - free.x, -86016 - free.z));
    Team(1).m_players[4].SetPosition(&blocker);
    const M3DXVector3 shifted = throwIn.ReceiverTarget(aim);
    EXPECT_EQ(shifted.x, free.x + (blocker.x < free.x ? 8192 : -8192));
    EXPECT_EQ(shifted.z, free.z);
    S().substitutionRequested = 0;
}

// The thrower holds the ball in his hands over his head, and it leaves his hands from there: it starts
// its flight high and comes down on the pitch (thrown from his feet it would rise no higher than a
// pass along the ground).
TEST_F(PlacementTest, TheThrowerHoldsTheBallOverHisHeadAndThrowsItFromThere) {
    tm->SetMatchState(MS_THROWIN, &Team(0), 20000, -86016);
    CFootBall& ball = *run->AI().GetBall();
    auto& throwIn = Pool<CPlacementThrowIn>(0, POOL_THROW_IN);
    int held = 0, releasedAt = -1, peak = 0, landed = -1, landedZ = 0;
    M3DXVector3 releasedFrom;
    for (int t = 0; t < 600 && landed < 0; ++t) {
        const M3DXVector3 before = ball.GetPosition();
        const CPlayer* holder = ball.GetCapture();
        run->Tick();
        CPlayer* thrower = throwIn.GetThrower();
        const M3DXVector3 b = ball.GetPosition();
        if (thrower && ball.GetCapture() == thrower) {
            ++held;
            EXPECT_EQ(S().ballOwner, thrower);
            // The ball's lowest point over his head (the head's joint stands at 3120), within his reach
            // (the model's 1600, scaled by his height as his figure is drawn).
            EXPECT_GE(b.y, 3300) << "tick " << t << " behaviour " << thrower->GetBehavior();
            EXPECT_LE(CVectorHelper::GroundDist2(b, thrower->m_vPos), int64_t{2100} * 2100) << "tick " << t;
        } else if (releasedAt < 0 && holder && holder == thrower) {
            releasedAt = t;
            releasedFrom = before;
        }
        if (releasedAt >= 0) {
            peak = b.y > peak ? b.y : peak;
            if (b.y <= 300) {
                landed = t;
                landedZ = b.z;
            }
        }
    }
    EXPECT_GE(held, 1) << "held in his hands";
    ASSERT_GE(releasedAt, 0) << "never thrown";
    EXPECT_GE(releasedFrom.y, 3300) << "thrown from over his head";
    EXPECT_GE(peak, 3300) << "it flies from that height";
    EXPECT_GT(landed, releasedAt) << "it comes down";
    EXPECT_GT(landedZ, -86016 + 4000) << "on the pitch";
}

// One decoy run at a time for the throwing side: a team-mate free in front of the thrower, other than
// the receiver, runs 4000-6000 from where he stood (away from the ball when he stands near it, toward
// it when far); the other side has none; a throw-in staged while he is out sends him back to his
// formation place and forgets him.
TEST_F(PlacementTest, AThrowInsDecoyRunsOnceAndIsForgottenAtTheNextThrowIn) {
    // The clips from the game's pack: the thrower aims through his wind-up before he throws, which is
    // when the decoy runs.
    CResFile pack;
    ASSERT_TRUE(pack.OpenPath((std::string(ELEVEN_AI_BUILT) + "/../../assets/res.pak").c_str()));
    CResourceManager manager;
    manager.AddResFile(&pack, 1);
    CResourceManager::SetCurrent(&manager);
    struct Case {
        const char* what;
        int distance, sign; // sign: +1 ends farther from the ball, -1 nearer, 0 either
    };
    for (const Case& c : {Case{"near the ball", 6000, 1}, Case{"half-way", 18000, 0}, Case{"far", 36000, -1}}) {
        SCOPED_TRACE(c.what);
        // A match of its own: the last one goes first.
        run.reset();
        Start(true);
        tm->SetMatchState(MS_THROWIN, &Team(0), 20000, -86016);
        ASSERT_GE(TickUntil([&] { return S().placementState == 3; }, 200), 0);
        auto& throwIn = Pool<CPlacementThrowIn>(0, POOL_THROW_IN);
        CPlayer* thrower = throwIn.GetThrower();
        CPlayer* receiver = throwIn.GetReceiver();
        ASSERT_NE(thrower, nullptr);
        ASSERT_NE(receiver, nullptr);
        // The mate in front of the thrower, the receiver behind him, everyone else out of a short
        // pass's reach.
        CPlayer* mate = nullptr;
        for (int s = 1; s < CTeam::kPlayers && !mate; ++s)
            if (Team(0).GetPlayer(s) != thrower && Team(0).GetPlayer(s) != receiver)
                mate = Team(0).GetPlayer(s);
        const M3DXVector3 spot = thrower->m_vPos;
        const M3DXVector3 ahead = spot + CVectorHelper::Vec3FromDirAndLen(c.distance, thrower->GetDir());
        mate->SetPosition(&ahead);
        const M3DXVector3 behind = spot - CVectorHelper::Vec3FromDirAndLen(12000, thrower->GetDir());
        receiver->SetPosition(&behind);
        for (int s = 1; s < CTeam::kPlayers; ++s) {
            CPlayer* p = Team(0).GetPlayer(s);
            const M3DXVector3 away(-110000, 0, 70000 - 4000 * s);
            if (p != thrower && p != receiver && p != mate)
                p->SetPosition(&away);
        }
        int chosen = -1;
        for (int t = 0; t < 40 && S().placementState == 3 && chosen < 0; ++t) {
            run->Tick();
            if (throwIn.GetDecoy())
                chosen = t;
        }
        ASSERT_GE(chosen, 0) << "no decoy";
        EXPECT_EQ(throwIn.GetDecoy(), mate);
        EXPECT_EQ(Pool<CPlacementThrowIn>(1, POOL_THROW_IN).GetDecoy(), nullptr) << "the other side has none";
        const M3DXVector3 from = mate->m_vPos, to = throwIn.GetDecoyDestination();
        const int64_t run2 = CVectorHelper::GroundDist2(from, to);
        EXPECT_GE(run2, int64_t{3900} * 3900);
        EXPECT_LE(run2, int64_t{6100} * 6100);
        const M3DXVector3 ball = run->AI().GetBall()->GetPosition();
        const int64_t was = CVectorHelper::GroundDist2(from, ball), will = CVectorHelper::GroundDist2(to, ball);
        if (c.sign > 0) {
            EXPECT_GT(will, was) << "away from the ball";
        } else if (c.sign < 0) {
            EXPECT_LT(will, was) << "toward the ball";
        }
        // He is sent on his run.
        EXPECT_GE(TickUntil([&] { return mate->GetCommandId() == PC_RUN_TO; }, 30), 0);

        // The ball is thrown and play goes on with him still out; the next throw-in, at the other
        // touch line, forgets him: out of a short pass's reach of it, he is nobody's decoy there.
        ASSERT_GE(TickUntil([&] { return S().matchState == MS_PLAY; }, 600), 0);
        tm->SetMatchState(MS_THROWIN, &Team(0), 60000, 86016);
        const M3DXVector3 far(-110000, 0, -80000);
        mate->SetPosition(&far);
        int staged = 0;
        for (int t = 0; t < 300 && S().placementState != 5; ++t) {
            run->Tick();
            if (S().matchState == MS_THROWIN && S().placementState == 3) {
                ++staged;
                ASSERT_NE(Pool<CPlacementThrowIn>(0, POOL_THROW_IN).GetDecoy(), mate) << "tick " << t;
            }
        }
        EXPECT_GT(staged, 0) << "the second throw-in was staged";
    }
    run.reset();
    CResourceManager::SetCurrent(nullptr);
}

// A change asked for before a throw-in holds the thrower only until it is carried out, on the first
// tick of the set-up: he then throws after his wind-up, long before the 600 frames of a human's wait.
TEST_F(PlacementTest, APendingChangeHoldsTheThrowOnlyUntilItIsCarriedOut) {
    tm->SetMatchState(MS_THROWIN, &Team(0), 20000, -86016);
    S().substitutionRequested = 1;
    ASSERT_GE(TickUntil([&] { return S().placementState == 3; }, 200), 0);
    EXPECT_EQ(S().substitutionRequested, 1) << "still asked for when the set-up begins";
    CPlayer* thrower = Pool<CPlacementThrowIn>(0, POOL_THROW_IN).GetThrower();
    ASSERT_NE(thrower, nullptr);
    const int ticks = TickUntil([&] { return S().placementState == 5; }, 600);
    EXPECT_EQ(S().substitutionRequested, 0) << "carried out and cleared";
    ASSERT_GE(ticks, 0) << "the throw never came";
    EXPECT_LT(ticks, 120);
    EXPECT_EQ(thrower->GetStateId(), PS_THROW_IN);
}

// Both sides react to a new stoppage (emotion 14, the endless pose replaced), then the reaction decides
// how it goes on: each state's step.
TEST_F(PlacementTest, BothSidesReactThenTheStoppageGoesOnByItsState) {
    struct Case {
        int state, x, z, frames, step;
    };
    const Case cases[] = {{MS_THROWIN, 20000, 86016, 50, 3}, {MS_GOALKICK, -130000, 20000, 50, 3},
                          {MS_CORNER, 134656, 85504, 50, 3}, {MS_FREEKICK, 30000, 0, 50, 1},
                          {MS_CARD, 30000, 0, 10, 2}, {MS_PERIODEND, -1, -1, 90, 3}};
    // The takers hold the ball while a substitution is pending: the steps stay to be seen.
    S().substitutionRequested = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
        run->Tick();
        // A pose with neither duration nor end never ends by itself; the reaction replaces it.
        CPlayer& posing = Team(1).m_players[5];
        _Cmd_Param_Emotion pose{9, 0, M3DXVector3(-1, 0, -1)};
        Orders::SetCommand<PC_EMOTION>(posing, pose);
        tm->SetMatchState(c.state, &Team(0), c.x, c.z);
        for (int t = 0; t < 2; ++t) {
            auto& reaction = Pool<CPlacementEmotion>(t, POOL_EMOTION);
            EXPECT_EQ(reaction.GetCount(), CTeam::kPlayers) << t;
            for (const CPlayer& p : Team(t).m_players)
                EXPECT_EQ(p.GetCommandId(), PC_EMOTION) << t << ":" << p.GetSlot();
        }
        EXPECT_EQ(static_cast<CPlayerCmd_Emotion*>(posing.GetCurrentCommand())->GetMode(), 0) << "now standing";
        const int ticks = TickUntil([&] { return S().placementState != 0; }, 200);
        EXPECT_GE(ticks, c.frames - 1) << "the reaction's frames";
        EXPECT_LE(ticks, c.frames + 1) << "the reaction's frames";
        EXPECT_EQ(S().prevPlacementState, 0);
        EXPECT_EQ(S().placementState, c.step);
        EXPECT_EQ(Pool<CPlacementEmotion>(0, POOL_EMOTION).GetCount(), 0) << "released when the reaction ends";
    }
}

// With cut-scenes off a goal ends after its first stage and no run-off is staged; with them on, the
// scorer runs off and the celebration's camera steps follow.
TEST_F(PlacementTest, AGoalCelebratesOnlyWithCutScenesOn) {
    for (bool cutScenes : {false, true}) {
        SCOPED_TRACE(cutScenes ? "cut-scenes on" : "off");
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
        run->Tick();
        for (int t = 0; t < 2; ++t)
            Pool<CPlacementEmotion>(t, POOL_EMOTION).SetCutScenes(cutScenes);
        tm->SetMatchState(MS_GOAL, &Team(1), 0, 0);
        auto& scoring = Pool<CPlacementEmotion>(0, POOL_EMOTION);
        EXPECT_EQ(scoring.GetStageCount(), 3);
        std::vector<int> steps;
        int last = -1;
        const int ticks = TickUntil(
            [&] {
                if (scoring.GetCelebrationStep() != last) {
                    last = scoring.GetCelebrationStep();
                    steps.push_back(last);
                }
                return S().placementState == 3 || S().matchState != MS_GOAL;
            },
            600);
        ASSERT_GE(ticks, 0);
        if (!cutScenes) {
            EXPECT_LE(ticks, 3) << "straight to the kick-off";
            EXPECT_EQ(steps, (std::vector<int>{CPlacementEmotion::kNoCelebration}));
        } else {
            // Stage 1 runs off for 60 frames; without the scene's clips the celebration clip has ended
            // at once, so stage 2 ends on the same tick and the goal goes on (to the kick-off or the
            // stoppage's cut-scene).
            EXPECT_GE(ticks, 60);
            ASSERT_GE(steps.size(), 2u);
            EXPECT_EQ(steps[1], 0) << "the run-off";
            ASSERT_NE(scoring.GetGoalScorer(), nullptr);
            EXPECT_EQ(scoring.GetGoalScorer()->GetTeam(), &Team(0));
            EXPECT_EQ(scoring.GetCelebrationStep(), CPlacementEmotion::kNoCelebration);
        }
    }
}

// The commentator's line as the scorer starts to celebrate: the visitors' 1-0 lead, else for the home
// side "what a goal"; the draws run out of the listed values (a test that asks once too often fails).
TEST(GoalCommentary, TheVisitorsLeadOrWhatAGoalByTheScoreAndTwoDraws) {
    constexpr int kLead = CPlacementEmotion::kClipVisitorsLead, kGoal = CPlacementEmotion::kClipWhatAGoal;
    struct Case {
        const char* what;
        int team, home, away;
        std::vector<int> draws;
        int clip;
    };
    const Case cases[] = {
        {"visitors 1-0 up, draw 41", 1, 0, 1, {41}, kLead},
        {"visitors 1-0 up, draw 40", 1, 0, 1, {40}, 0},
        {"visitors 2-0 up say nothing", 1, 0, 2, {}, 0},
        {"visitors level at 1-1 say nothing", 1, 1, 1, {}, 0},
        {"home 1-0 up, draw 61", 0, 1, 0, {61}, kGoal},
        {"home 1-0 up, draw 60", 0, 1, 0, {60}, 0},
        {"home side at 0-1 (an own goal's record), first draw 41", 0, 0, 1, {41}, kLead},
        {"home side at 0-1, first draw 40, second 61", 0, 0, 1, {40, 61}, kGoal},
    };
    for (const Case& c : cases) {
        size_t used = 0;
        bool over = false;
        const int clip = CPlacementEmotion::GoalCommentaryClip(c.team, c.home, c.away, [&] {
            over = over || used >= c.draws.size();
            return used < c.draws.size() ? c.draws[used++] : 100;
        });
        EXPECT_EQ(clip, c.clip) << c.what;
        EXPECT_FALSE(over) << c.what << ": drew once too often";
        EXPECT_EQ(used, c.draws.size()) << c.what;
    }
}

// In a match the line is said once a goal, as the celebration's second stage starts, and only with
// cut-scenes on: the home side's goals say "what a goal" or nothing, the visitors' opener their line
// or nothing.
TEST_F(PlacementTest, TheGoalCommentaryIsSaidAsTheCelebrationStarts) {
    // Counts the commentary lines asked for.
    class CStreams final : public IMatchSound {
    public:
        void PlaySFX(int) override {}
        void PlayStream(int id) override { ids.push_back(id); }
        void SetBusyNoiseFlag(bool) override {}
        void ResumeBankBGM() override {}
        int Count(int id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
        std::vector<int> ids;
    } sound;
    MatchServices services = run->AI().Services();
    services.sound = &sound;
    run->AI().SetServices(services);
    for (bool cutScenes : {false, true}) {
        SCOPED_TRACE(cutScenes ? "cut-scenes on" : "off");
        int heard = 0, stray = 0;
        for (int goal = 0; goal < 8; ++goal) {
            tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
            run->Tick();
            for (int t = 0; t < 2; ++t)
                Pool<CPlacementEmotion>(t, POOL_EMOTION).SetCutScenes(cutScenes);
            sound.ids.clear();
            tm->SetMatchState(MS_GOAL, &Team(1), 0, 0); // the home side scores at 0-0
            // Stage 1, the run-off, lasts 60 frames: the line follows it.
            int ticks = 0, heardAt = -1;
            ASSERT_GE(TickUntil(
                          [&] {
                              if (heardAt < 0 && sound.Count(CPlacementEmotion::kClipWhatAGoal) > 0)
                                  heardAt = ticks;
                              ++ticks;
                              return S().placementState == 3 || S().matchState != MS_GOAL;
                          },
                          600),
                      0);
            if (heardAt >= 0) {
                EXPECT_GE(heardAt, 60);
            }
            EXPECT_LE(sound.Count(CPlacementEmotion::kClipWhatAGoal), 1);
            heard += sound.Count(CPlacementEmotion::kClipWhatAGoal);
            stray += sound.Count(CPlacementEmotion::kClipVisitorsLead);
        }
        EXPECT_EQ(stray, 0);
        if (cutScenes) {
            EXPECT_GT(heard, 0) << "eight home goals, each said with a draw above 60";
            EXPECT_LT(heard, 8);
        } else {
            EXPECT_EQ(heard, 0);
        }
    }
}

// A goal whose record names no footballer of the scoring side: the available player nearest slot 10
// stands in as the scorer, so a sent-off number 10 is passed over.
TEST_F(PlacementTest, AnUnknownScorerIsTheAvailablePlayerNearestSlotTen) {
    for (bool sentOff : {false, true}) {
        SCOPED_TRACE(sentOff ? "slot 10 sent off" : "slot 10 on the pitch");
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
        run->Tick();
        Team(0).m_players[10].SetControl(sentOff ? CPlayer::kControlOff : CPlayer::kControlCpu);
        tm->SetMatchState(MS_GOAL, &Team(1), 0, 0);
        ASSERT_EQ(run->AI().GetBall()->GetGoalRecord(0, 0).scorer, -1) << "no goal recorded";
        auto& scoring = Pool<CPlacementEmotion>(0, POOL_EMOTION);
        ASSERT_GE(TickUntil([&] { return scoring.GetStage() >= 1; }, 10), 0);
        EXPECT_EQ(scoring.GetGoalScorer(), &Team(0).m_players[sentOff ? 9 : 10]);
    }
}

// An own goal: the conceding side's own-goal scorer, not its keeper, gets the angry or pose reaction,
// and the scoring side stages no run-off.
TEST_F(PlacementTest, AfterAnOwnGoalTheOwnGoalScorerReacts) {
    CTeam& conceding = Team(0);
    CPlayer& scorer = conceding.m_players[10];
    CFootBall* ball = run->AI().GetBall();
    const int ownGoalLine = conceding.ConvertPos(-CFootBall::kGoalLineX - 500);
    ball->PutDownFootball(ownGoalLine, 0);
    S().ballOwner = &scorer;
    ball->Goal();
    tm->SetMatchState(MS_GOAL, &conceding, 0, 0);
    auto& reaction = Pool<CPlacementEmotion>(0, POOL_EMOTION);
    ASSERT_GE(TickUntil([&] { return reaction.GetStage() >= 1; }, 10), 0);
    ASSERT_EQ(reaction.GetGoalScorer(), &scorer);
    const auto emotionOf = [](const CPlayer& p) {
        return p.GetStateId() == PS_EMOTION
                   ? static_cast<const CPlayerState_Emotion*>(p.GetPlayerState(PS_EMOTION))->GetEmotion()
                   : -1;
    };
    // The reactions as they start (a fifth of the goals go on to the stoppage cut-scene afterwards,
    // where everybody walks or runs to his place: not a run-off).
    int e = -1, keeper = -1;
    for (int i = 0; i < 10 && S().matchState == MS_GOAL; ++i) {
        run->Tick();
        if (e < 0)
            e = emotionOf(scorer);
        if (keeper < 0)
            keeper = emotionOf(conceding.m_players[0]);
        if (S().matchState != MS_GOAL)
            continue;
        for (const CPlayer& p : Team(1).m_players) {
            EXPECT_NE(p.GetCommandId(), PC_RUN_TO) << "no run-off by " << p.GetSlot();
        }
    }
    EXPECT_TRUE(e == 12 || e == 9) << e;
    EXPECT_TRUE(keeper != 12 && keeper != 9) << keeper;
}

} // namespace
