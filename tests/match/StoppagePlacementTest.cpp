// The last restarts and ceremonies in a running match: the free kick's wall and the computer's kick,
// the corner's arc, its undecided taker and its members during the cross, the penalty's places, the
// shoot-out's takers and the human keeper, the card scene and the walk-off.
#include "match/Ball.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/PVManager.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerKickCommands.h"
#include "match/behaviour/PlayerTackleStates.h"
#include "match/behaviour/PlayerTakerStates.h"
#include "match/officials/Referee.h"
#include "match/placements/ScenePlacements.h"
#include "match/placements/StoppagePlacements.h"
#include "tools/matchsim/MatchSim.h"
#include "tests/match/PlacementMatchFixture.h"

#include "engine/math/VectorHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kStoppagePlacementGoalX = 135168;

class StoppagePlacementTest : public PlacementMatchFixture {
protected:
    void SetUp() override {
        PlacementMatchFixture::SetUp();
        Team(0).SetAttackDirection(1);
        Team(1).SetAttackDirection(0);
    }
    void TearDown() override { CPlacementCornerKick::SetDecider(nullptr); }
    // The restart staged: the state, then its players placed (step 3).
    void Stage(int state, int team, int x, int z) {
        tm->SetMatchState(state, &Team(team), x, z);
        tm->SetPlacementState(3);
    }
};

// A wall only in the kicking side's attacking half and nearer than 369 steps (of 256) to the goal; it
// stands 24576 from the ball with 1300 between its players, everyone facing the ball in a wall stance.
// With fewer outfield players than its count, the wall is shorter.
TEST_F(StoppagePlacementTest, TheWallStandsOnlyNearTheGoalItsLengthByTheCountAndThePlayersLeft) {
    struct Case {
        const char* name;
        int x, z, playersOff, wall;
    };
    const Case cases[] = {
        {"own half", -30000, 0, 0, 0},
        {"attacking half, 370 steps out", kStoppagePlacementGoalX - 2560 - 370 * 256, 0, 0, 0},
        {"30 m out in front of goal", 56320, 0, 0, 5},
        {"33 m out at an angle: three", 50000, 20000, 0, 3},
        {"in front with two outfielders left: the lower one", 56320, 0, 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int s = 1; s <= 10; ++s)
            Team(1).GetPlayer(s)->SetAvailable(s > c.playersOff);
        Stage(MS_FOULFREEKICK, 0, c.x, c.z);
        const SetPieceRoles& roles = tm->Roles();
        ASSERT_EQ(roles.wallSize, c.wall);
        const M3DXVector3 ball = run->AI().GetBall()->GetPosition();
        EXPECT_EQ(ball.x, c.x);
        for (int i = 0; i < roles.wallSize; ++i) {
            const CPlayer* w = roles.wall[i];
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->GetCommandId(), PC_FOUL);
            const int stance = Pool<CPlacementFreekick>(1, POOL_FREE_KICK).GetWallStance(i);
            EXPECT_TRUE(stance == 10 || stance == 11) << stance;
            const int d = CVectorHelper::Distance(w->m_vPos.x - ball.x, w->m_vPos.z - ball.z);
            if (i == 0)
                EXPECT_NEAR(d, 24576, 256);
            else
                EXPECT_NEAR(CVectorHelper::Distance(w->m_vPos.x - roles.wall[i - 1]->m_vPos.x,
                                                    w->m_vPos.z - roles.wall[i - 1]->m_vPos.z),
                            1300, 2);
            // The whole wall faces the ball as its first player sees it.
            const CPlayer* first = roles.wall[0];
            const int toBall = CVectorHelper::DegreeFromCoordinate(ball.x - first->m_vPos.x, ball.z - first->m_vPos.z);
            EXPECT_LE(std::abs(static_cast<int16_t>(static_cast<uint16_t>(w->GetFacing() - toBall))), 0x100);
        }
        if (roles.wallSize == 5) {
            EXPECT_NEAR(CVectorHelper::Distance(roles.wall[4]->m_vPos.x - roles.wall[0]->m_vPos.x,
                                                roles.wall[4]->m_vPos.z - roles.wall[0]->m_vPos.z),
                        4 * 1300, 4);
        }
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
        run->Tick();
    }
}

// The computer's free kick: never a shot from his own half (nor nearer the halfway line than 176
// steps), sometimes one from 25 m in front of goal; with nobody to pass to, a short pass (score 100) to
// the nearest team-mate.
TEST_F(StoppagePlacementTest, TheComputerTakerShootsOnlyFromNearGoalAndFallsBackToTheNearestMate) {
    auto shots = [&](int x) {
        Stage(MS_FOULFREEKICK, 0, x, 0);
        auto& fk = Pool<CPlacementFreekick>(0, POOL_FREE_KICK);
        run->Tick();
        int n = 0;
        for (int i = 0; i < 40; ++i)
            n += fk.DoDecision().kind == CPU_DECIDE_SHOOT ? 1 : 0;
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
        run->Tick();
        return n;
    };
    EXPECT_EQ(shots(-40000), 0) << "own half";
    EXPECT_EQ(shots(30000), 0) << "under 176 steps past the halfway line";
    EXPECT_GT(shots(kStoppagePlacementGoalX - 64000), 0) << "25 m out in front of goal";

    // Everybody else off but one team-mate 8000 away: no pass scores, so the short pass to him.
    Stage(MS_FOULFREEKICK, 0, -40000, 0);
    auto& fk = Pool<CPlacementFreekick>(0, POOL_FREE_KICK);
    CPlayer* kicker = fk.GetKicker();
    ASSERT_NE(kicker, nullptr);
    CPlayer* mate = nullptr;
    for (int s = 1; s <= 10; ++s) {
        CPlayer* p = Team(0).GetPlayer(s);
        if (p == kicker)
            continue;
        if (!mate) {
            mate = p;
            const M3DXVector3 at(kicker->m_vPos.x - 8000, 0, kicker->m_vPos.z);
            p->SetPosition(&at);
        } else {
            p->SetAvailable(0);
        }
    }
    run->Tick();
    const _CPUDecision d = fk.DoDecision();
    EXPECT_EQ(d.kind, CPU_DECIDE_SHORT_PASS);
    EXPECT_EQ(d.score, 100);
    EXPECT_EQ(d.target, mate);
}

// The fallback pass goes to a team-mate the taker can reach from his run-up: the nearest one in front of
// him (within the passes' 120 degrees of his way to the ball), not a nearer one behind his back, whom no
// kick reaches and for whom the free kick was never taken. With nobody in front, the nearest anywhere.
TEST_F(StoppagePlacementTest, TheFallbackPassGoesToTheNearestMateInFrontOfTheTaker) {
    Stage(MS_FOULFREEKICK, 0, -40000, 0);
    auto& fk = Pool<CPlacementFreekick>(0, POOL_FREE_KICK);
    CPlayer* kicker = fk.GetKicker();
    ASSERT_NE(kicker, nullptr);
    run->Tick();
    const M3DXVector3 ball = run->AI().GetBall()->GetPosition();
    const M3DXVector3 from = kicker->m_vPos;
    const int toBall = CVectorHelper::DegreeFromCoordinate(ball.x - from.x, ball.z - from.z);
    ASSERT_GT(CVectorHelper::Distance(ball.x - from.x, ball.z - from.z), 1000) << "the taker stands off the ball";
    // Two team-mates left, both too near for a scored pass: one 3000 behind the taker, one 15000 in front of
    // the ball, farther from it.
    CPlayer* behind = nullptr;
    CPlayer* ahead = nullptr;
    for (int s = 1; s <= 10; ++s) {
        CPlayer* p = Team(0).GetPlayer(s);
        if (p == kicker)
            continue;
        if (!behind) {
            behind = p;
        } else if (!ahead) {
            ahead = p;
        } else {
            p->SetAvailable(0);
        }
    }
    const M3DXVector3 back = from + CVectorHelper::Vec3FromDegreeAndLen(3000, (toBall + 0x8000) & 0xFFFF);
    const M3DXVector3 front = ball + CVectorHelper::Vec3FromDegreeAndLen(15000, toBall);
    ASSERT_LT(CVectorHelper::Distance(back.x - ball.x, back.z - ball.z),
              CVectorHelper::Distance(front.x - ball.x, front.z - ball.z));
    behind->SetPosition(&back);
    ahead->SetPosition(&front);
    behind->m_nDistToBall = CVectorHelper::Distance(back.x - ball.x, back.z - ball.z);
    ahead->m_nDistToBall = CVectorHelper::Distance(front.x - ball.x, front.z - ball.z);
    _CPUDecision d = fk.DoDecision();
    EXPECT_EQ(d.kind, CPU_DECIDE_SHORT_PASS);
    EXPECT_EQ(d.score, 100);
    EXPECT_EQ(d.target, ahead);

    // Nobody in front: the nearest team-mate behind him after all.
    ahead->SetAvailable(0);
    d = fk.DoDecision();
    EXPECT_EQ(d.kind, CPU_DECIDE_SHORT_PASS);
    EXPECT_EQ(d.target, behind);
}

// Two takers: the taker stands 12288 behind the ball, beside it by the second taker's foot; the second
// taker starts on his formation point, the first switch brings him to the ball, the next 36864 behind it.
TEST_F(StoppagePlacementTest, TheSecondTakerSwitchesBetweenTheBallAndHisPlaceBehindIt) {
    tm->SetMatchState(MS_FOULFREEKICK, &Team(0), 56320, 0);
    SetPieceRoles& roles = tm->Roles();
    roles.taker = Team(0).GetPlayer(9);
    roles.freeKickMode = 1;
    roles.freeKickTaker[1] = 8;
    tm->SetPlacementState(3);
    auto& fk = Pool<CPlacementFreekick>(0, POOL_FREE_KICK);
    ASSERT_EQ(fk.GetKicker(), Team(0).GetPlayer(9));
    ASSERT_EQ(fk.GetSecondKicker(), Team(0).GetPlayer(8));
    EXPECT_FALSE(fk.SecondTakerAtBall());
    const CPlayer* second = fk.GetSecondKicker();
    EXPECT_GT(CVectorHelper::Distance(second->m_vPos.x - 56320, second->m_vPos.z), 12288) << "on his formation point";
    const CPlayer* first = fk.GetKicker();
    EXPECT_EQ(CVectorHelper::Distance(first->m_vPos.x - 56320, first->m_vPos.z), CVectorHelper::Distance(12288, 4096));
    fk.RequestTakerSwitch();
    fk.Update();
    EXPECT_TRUE(fk.SecondTakerAtBall());
    EXPECT_LT(CVectorHelper::Distance(second->m_vPos.x - 56320, second->m_vPos.z), 12288) << "at the ball";
    fk.RequestTakerSwitch();
    fk.Update();
    EXPECT_FALSE(fk.SecondTakerAtBall());
    EXPECT_EQ(second->m_vPos.x, 56320 - 36864);
    EXPECT_EQ(std::abs(second->m_vPos.z), 4096);
    roles.freeKickTaker[1] = -1;
}

// The match screen's switch button is offered only while a foul's free kick stands with two takers and
// its cut-scene is over; its face shows whether the second taker is at the ball, and its request reaches
// the free kick, which moves him. Anything else withdraws the offer and drops a request left over.
TEST_F(StoppagePlacementTest, TheSwitchButtonIsOfferedForTwoTakersAndItsRequestMovesTheSecondTaker) {
    SetPieceRoles& roles = tm->Roles();
    auto stage = [&](int state, int step, int mode) {
        tm->SetMatchState(state, &Team(0), 56320, 0);
        roles.taker = Team(0).GetPlayer(9);
        roles.freeKickMode = mode;
        roles.freeKickTaker[1] = mode == 1 ? 8 : -1;
        tm->SetPlacementState(3);
        tm->Status().placementState = step;
    };
    auto tick = [&] {
        tm->UpdatePlacement();
        Pool<CPlacementFreekick>(0, POOL_FREE_KICK).Update();
    };
    stage(MS_FOULFREEKICK, 3, 1);
    auto& fk = Pool<CPlacementFreekick>(0, POOL_FREE_KICK);
    tick();
    EXPECT_EQ(tm->m_nFreeKickSwitchState, 1);
    EXPECT_EQ(tm->Status().freeKickSwitch, 0) << "the second taker stands back";
    EXPECT_FALSE(fk.SecondTakerAtBall());
    tick();
    EXPECT_FALSE(fk.SecondTakerAtBall()) << "nothing moves without a touch";
    tm->m_nFreeKickSwitchRequest = 1;
    tick();
    EXPECT_EQ(tm->m_nFreeKickSwitchRequest, 0) << "handed over once";
    EXPECT_TRUE(fk.SecondTakerAtBall());
    tick();
    EXPECT_EQ(tm->Status().freeKickSwitch, 1);
    EXPECT_TRUE(fk.SecondTakerAtBall()) << "one touch, one switch";
    tm->m_nFreeKickSwitchRequest = 1;
    tick();
    tick();
    EXPECT_FALSE(fk.SecondTakerAtBall());
    EXPECT_EQ(tm->Status().freeKickSwitch, 0);

    struct Case {
        const char* name;
        int state, step, mode;
    };
    const Case notOffered[] = {
        {"one taker", MS_FOULFREEKICK, 3, 0},
        {"during the free kick's cut-scene", MS_FOULFREEKICK, 11, 1},
        {"an offside's free kick", MS_FREEKICK, 3, 1},
        {"play restarted", MS_PLAY, 0, 1},
    };
    for (const Case& c : notOffered) {
        SCOPED_TRACE(c.name);
        stage(MS_FOULFREEKICK, 3, 1);
        tick();
        ASSERT_EQ(tm->m_nFreeKickSwitchState, 1);
        const bool atBall = Pool<CPlacementFreekick>(0, POOL_FREE_KICK).SecondTakerAtBall();
        if (c.state == MS_FOULFREEKICK)
            stage(c.state, c.step, c.mode);
        else
            tm->Status().matchState = c.state;
        tm->m_nFreeKickSwitchRequest = 1;
        tm->UpdatePlacement();
        EXPECT_EQ(tm->m_nFreeKickSwitchState, 0);
        EXPECT_EQ(tm->m_nFreeKickSwitchRequest, 0);
        EXPECT_EQ(tm->Status().freeKickSwitch, 0);
        if (c.state == MS_PLAY) {
            EXPECT_EQ(Pool<CPlacementFreekick>(0, POOL_FREE_KICK).SecondTakerAtBall(), atBall) << "no switch";
        }
    }
    tm->Status().matchState = MS_PLAY;
    roles.freeKickTaker[1] = -1;
    roles.freeKickMode = 0;
}

// When the kick is struck the wall reacts by the human's choice against a computer kick: jump
// (stances 14/15), charge the ball, or keep the stance (12/13); the wall of a human kick draws per player.
TEST_F(StoppagePlacementTest, TheWallReactsToTheKickByTheChosenReaction) {
    struct Case {
        int reaction, command, low;
    };
    const Case cases[] = {{0, PC_FOUL, 14}, {1, PC_RUN_TO, 0}, {2, PC_FOUL, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reaction);
        Stage(MS_FOULFREEKICK, 0, 56320, 0);
        ASSERT_EQ(tm->Roles().wallSize, 5);
        auto& wall = Pool<CPlacementFreekick>(1, POOL_FREE_KICK);
        wall.SetWallReaction(c.reaction);
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
        for (int i = 0; i < 5; ++i) {
            const CPlayer* w = tm->Roles().wall[i];
            EXPECT_EQ(w->GetCommandId(), c.command);
            if (c.command == PC_FOUL) {
                ASSERT_EQ(w->GetStateId(), PS_FOUL);
                const auto* foul = static_cast<const CPlayerState_Foul*>(w->GetCurrentState());
                // The reaction keeps the side of the stance drawn: 10 gives 12 or 14, 11 gives 13 or 15.
                EXPECT_EQ(foul->GetReaction(), wall.GetWallStance(i) + (c.low - 10));
            }
        }
        run->Tick();
        EXPECT_EQ(wall.GetCount(), 0) << "released once play goes on";
        EXPECT_EQ(CPlacementFreekick::KickPlayer(), nullptr) << "the taker is forgotten with the placement";
    }
}

// The ball goes into the arc of the nearest corner; the taker is the computer's even on a human side.
TEST_F(StoppagePlacementTest, TheCornerBallLiesInItsArcAndTheComputerTakesIt) {
    struct Case {
        int x, z, bx, bz;
    };
    const Case cases[] = {{135168, 86016, 133542, 84390},
                          {135168, -86016, 133542, -84390},
                          {-135168, 86016, -133542, 84390},
                          {-135168, -86016, -133542, -84390}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.z));
        const M3DXVector3 arc = CPlacementCornerKick::ArcSpot(c.x, c.z);
        EXPECT_EQ(arc.x, c.bx);
        EXPECT_EQ(arc.z, c.bz);
    }
    CInput input;
    for (int s = 1; s <= 10; ++s)
        Team(0).GetPlayer(s)->SetInputHandle(&input);
    Stage(MS_CORNER, 0, 135168, 86016);
    auto& corner = Pool<CPlacementCornerKick>(0, POOL_CORNER_KICK);
    ASSERT_NE(corner.GetKicker(), nullptr);
    EXPECT_EQ(corner.GetKicker()->GetInput(), nullptr);
    EXPECT_EQ(corner.GetKicker()->GetControl(), CPlayer::kControlCpu);
    EXPECT_EQ(run->AI().GetBall()->GetPosition().x, 133542);
    EXPECT_EQ(run->AI().GetBall()->GetPosition().z, 84390);
    EXPECT_EQ(CPlacementCornerKick::KickPlayer(), corner.GetKicker());
}

// A decision the taker does not play (a through pass) is taken again each tick for as long as it comes
// out, with no order meanwhile; the first short pass that comes out is played.
TEST_F(StoppagePlacementTest, ATakerDecidesAgainUntilHeDrawsAPassHePlays) {
    static int s_throughPasses;
    s_throughPasses = 200;
    CPlacementCornerKick::SetDecider([](CPlacementCornerKick& c) {
        _CPUDecision d;
        d.kind = s_throughPasses-- > 0 ? CPU_DECIDE_THROUGH_PASS : CPU_DECIDE_SHORT_PASS;
        d.score = 500;
        d.target = c.GetTeam()->GetPlayer(7);
        d.point = d.target->m_vPos;
        return d;
    });
    Stage(MS_CORNER, 0, 135168, -86016);
    auto& corner = Pool<CPlacementCornerKick>(0, POOL_CORNER_KICK);
    CPlayer* taker = corner.GetKicker();
    ASSERT_NE(taker, nullptr);
    tm->SetPlacementState(5);
    for (int i = 0; i < 200; ++i) {
        run->Tick();
        ASSERT_EQ(tm->GetMatchState(), MS_CORNER);
        const int cmd = taker->GetCommandId();
        ASSERT_TRUE(cmd != PC_LONG_PASS && cmd != PC_SHORT_PASS) << "no order on tick " << i;
    }
    EXPECT_EQ(corner.DecisionCount(), 200);
    run->Tick();
    EXPECT_EQ(taker->GetCommandId(), PC_SHORT_PASS);
}

// After the corner is played the attackers keep their places while the cross is in the air; a
// defender's ball (or the cross landing) releases them.
TEST_F(StoppagePlacementTest, TheCornerKeepsItsPlayersWhileTheCrossIsInTheAir) {
    Stage(MS_CORNER, 0, 135168, 86016);
    auto& corner = Pool<CPlacementCornerKick>(0, POOL_CORNER_KICK);
    const int members = corner.GetCount();
    ASSERT_GT(members, 2);
    CFootBall* ball = run->AI().GetBall();
    S().ballOwner = nullptr;
    ball->SetBallOutTo(FBS_LONGPASS, 110000, 0, 0, 0, 0, 0, -1, -1);
    tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
    run->Tick();
    // Kept during the cross, but for the one player each side sends for the ball.
    EXPECT_GE(corner.GetCount(), members - 1) << "kept during the cross";
    S().ballOwner = Team(1).GetPlayer(3);
    run->Tick();
    EXPECT_EQ(corner.GetCount(), 0) << "the defenders won it";
}

// The shoot-out's takers: the highest available slot first for each pair of kicks, downward, wrapping
// after all have kicked (also with players sent off), and never past the list.
TEST_F(StoppagePlacementTest, ShootOutTakersGoDownTheSlotsAndWrapAround) {
    struct Case {
        int n, k, offset;
    };
    const Case cases[] = {{11, 0, 0}, {11, 1, 0}, {11, 2, 1},  {11, 21, 10}, {11, 22, 0},
                          {7, 14, 0}, {7, 13, 6}, {1, 9, 0},   {0, 3, 0},    {11, -4, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CPlacementPenaltyPool::ShootOutOffset(c.n, c.k), c.offset) << c.n << " players, kick " << c.k;

    S().period = 5;
    for (int s = 5; s <= 10; ++s)
        Team(1).GetPlayer(s)->SetAvailable(0);
    const int expected[6][2] = {{0, 10}, {1, 4}, {0, 9}, {1, 3}, {0, 8}, {1, 2}};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        S().shootoutKicks = k;
        tm->SetMatchState(MS_PENALTY, &Team(expected[k][0]), -1, -1);
        tm->SetPlacementState(3);
        auto& pk = Pool<CPlacementPenaltyPool>(expected[k][0], POOL_PENALTY);
        ASSERT_NE(pk.GetKicker(), nullptr);
        EXPECT_EQ(pk.GetKicker()->GetSlot(), expected[k][1]);
        EXPECT_EQ(pk.ShootOutTaker(k), expected[k][1]);
        EXPECT_EQ(run->AI().GetBall()->GetPosition().x, 103936) << "always toward +x";
        EXPECT_EQ(Team(expected[k][0]).GetAttackDirection(), 1);
        const CPlayer* keeper = Team(1 - expected[k][0]).GetPlayer(0);
        EXPECT_EQ(keeper->m_vPos.x, kStoppagePlacementGoalX);
        EXPECT_EQ(keeper->GetFacing(), 0xC000) << "facing the taker";
        for (int t = 0; t < 2; ++t)
            for (int s = 1; s <= 10; ++s)
                if (Team(t).GetPlayer(s) != pk.GetKicker() && Team(t).GetPlayer(s)->GetControl() != CPlayer::kControlOff) {
                    EXPECT_EQ(std::abs(Team(t).GetPlayer(s)->m_vPos.x), 2560) << "lined up at the centre";
                }
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
    }
}

// In the match nobody but the taker and the keepers stands in the area, whichever way the kick goes;
// a human defending side gets its keeper, and its controller back once play goes on.
TEST_F(StoppagePlacementTest, APenaltyKeepsTheAreaClearAndTheHumanDefenderControlsHisKeeper) {
    for (int kicking : {0, 1}) {
        SCOPED_TRACE(kicking);
        CInput input;
        CPlayer* chosen = Team(1 - kicking).GetPlayer(5);
        chosen->SetInputHandle(&input);
        Stage(MS_PENALTY, kicking, 0, 0);
        auto& pk = Pool<CPlacementPenaltyPool>(kicking, POOL_PENALTY);
        ASSERT_NE(pk.GetKicker(), nullptr);
        const int dir = Team(kicking).GetAttackDirection() ? 1 : -1;
        EXPECT_EQ(run->AI().GetBall()->GetPosition().x, dir * 103936);
        for (int t = 0; t < 2; ++t)
            for (int s = 1; s <= 10; ++s) {
                const CPlayer* p = Team(t).GetPlayer(s);
                if (p != pk.GetKicker()) {
                    EXPECT_LE(p->m_vPos.x * dir, 76800) << t << ":" << s;
                }
            }
        CPlayer* keeper = Team(1 - kicking).GetPlayer(0);
        EXPECT_EQ(keeper->GetInput(), &input);
        EXPECT_EQ(chosen->GetInput(), nullptr);
        EXPECT_EQ(keeper->GetCommandId(), PC_GK_WAIT);
        // He waits facing the taker: the spot lies straight out from the middle of his goal.
        for (int t = 0; t < 30; ++t)
            run->Tick();
        EXPECT_EQ(keeper->GetFacing(), Team(kicking).GetAttackDirection() ? 0xC000 : 0x4000);
        EXPECT_EQ(keeper->GetFacing(), keeper->m_nAngleToBall & 0xFFFF);
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
        run->Tick();
        EXPECT_EQ(chosen->GetInput(), &input) << "control given back after the penalty";
        EXPECT_EQ(keeper->GetInput(), nullptr);
        chosen->SetInputHandle(nullptr);
    }
}

// A computer's penalty goes where his shot point sends it: a drawn corner of the goal or its middle,
// the drawn direction kept in the status for the screen.
TEST_F(StoppagePlacementTest, AComputersPenaltyGoesWhereHisShotPointSendsItTheMiddleToo) {
    int middle = 0, wide = 0;
    for (int k = 0; k < 40; ++k) {
        Stage(MS_PENALTY, 0, 0, 0);
        CPlayer* taker = Pool<CPlacementPenaltyPool>(0, POOL_PENALTY).GetKicker();
        ASSERT_NE(taker, nullptr);
        S().penaltyAim = 99;
        tm->SetPlacementState(5);
        ASSERT_EQ(taker->GetCommandId(), PC_SHOOT);
        const M3DXVector3 aim = static_cast<const CPlayerKickCommand*>(taker->GetCurrentCommand())->GetTarget();
        EXPECT_NE(S().penaltyAim, 99) << "kick " << k;
        ++(std::abs(aim.z) < 2500 ? middle : wide);
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
    }
    EXPECT_GT(middle, 0);
    EXPECT_GT(wide, 0);
}

// The card scene: everybody turns to the referee but the human's player, the booked player and the
// fouled player; the booked player loses form (never below 0); the scene ends after 180 frames.
TEST_F(StoppagePlacementTest, TheCardSceneTurnsPlayersToTheRefereeAndEndsAfter180Frames) {
    for (int form : {2, 0}) {
        SCOPED_TRACE(form);
        CInput input;
        CPlayer* human = Team(0).GetPlayer(3);
        human->SetInputHandle(&input);
        CPlayer* booked = Team(1).GetPlayer(6);
        booked->m_pMatchStat->form = form;
        Team(1).m_cardField = 6;
        CPlayer* fouled = Team(0).GetPlayer(9);
        S().fouled = fouled;
        tm->GetReferee(0).SetPosition(M3DXVector3(0, 0, 60000));
        tm->SetMatchState(MS_CARD, &Team(0), 20000, 0);
        tm->SetPlacementState(2);
        EXPECT_EQ(booked->m_pMatchStat->form, form > 0 ? form - 1 : 0);
        int ticks = 0;
        while (S().placementState == 2 && tm->GetMatchState() == MS_CARD && ticks < 400) {
            tm->GetReferee(0).SetPosition(M3DXVector3(0, 0, 60000));
            Pool<CPlacementCard>(0, POOL_CARD).Update();
            Pool<CPlacementCard>(1, POOL_CARD).Update();
            if (ticks == 0)
                for (int t = 0; t < 2; ++t)
                    for (int s = 0; s <= 10; ++s) {
                        const CPlayer* p = Team(t).GetPlayer(s);
                        const bool turns = p != human && p != booked && p != fouled;
                        EXPECT_EQ(p->GetCommandId() == PC_TURN_ON || p->GetDir() == CVectorHelper::DirFromCoordinate(-p->m_vPos.x, 60000 - p->m_vPos.z),
                                  turns)
                            << t << ":" << s;
                    }
            ++ticks;
        }
        EXPECT_EQ(S().placementState, 1);
        EXPECT_NEAR(ticks, 181, 2) << "180 frames of 33 ms";
        human->SetInputHandle(nullptr);
        Team(1).m_cardField = -1;
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
    }
}

// At half time every slot walks off toward the tunnel: points within 4096 of x = 0 and z from -94208 to
// -86016 for either direction; slot 10 starts 4096 beside slot 9; after a shoot-out from the arc.
TEST_F(StoppagePlacementTest, EverySlotWalksOffToTheTunnelAndSlotTenBesideSlotNine) {
    for (int period : {1, 5}) {
        for (int dir : {0, 1}) {
            SCOPED_TRACE(std::to_string(period) + " " + std::to_string(dir));
            Team(0).SetAttackDirection(dir);
            Team(1).SetAttackDirection(1 - dir);
            for (int i = 0; i < 200; ++i) {
                const M3DXVector3 w = CPlacementHalfTime::WalkOffPoint(Team(0));
                ASSERT_LE(std::abs(w.x), 4096);
                ASSERT_GE(w.z, -94208);
                ASSERT_LE(w.z, -86016);
            }
            Team(0).GetPlayer(4)->SetAvailable(0);
            S().period = period;
            tm->SetMatchState(MS_PERIODEND, &Team(0), -1, -1);
            tm->SetPlacementState(3);
            for (int s = 0; s <= 10; ++s) {
                const CPlayer* p = Team(0).GetPlayer(s);
                if (p->GetControl() != CPlayer::kControlOff) {
                    EXPECT_EQ(p->GetCommandId(), PC_EMOTION) << s;
                }
                if (period == 5 && s < 10) {
                    const int r = CVectorHelper::Distance(p->m_vPos.x, p->m_vPos.z);
                    EXPECT_GE(r, 40960 - 8) << s;
                    EXPECT_LE(r, 122880 + 8) << s;
                }
            }
            const CPlayer* nine = Team(0).GetPlayer(9);
            const CPlayer* ten = Team(0).GetPlayer(10);
            EXPECT_NEAR(CVectorHelper::Distance(ten->m_vPos.x - nine->m_vPos.x, ten->m_vPos.z - nine->m_vPos.z), 4096, 16);
            Team(0).GetPlayer(4)->SetAvailable(1);
            S().period = 1;
            tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
        }
    }
}

// Both sides walk off with the plain walk (emotion 14), at half time and at the final whistle, the
// beaten side too, after a shoot-out as well.
TEST_F(StoppagePlacementTest, BothSidesWalkOffWithThePlainWalkWhateverTheScore) {
    struct Case {
        int period, home, away;
    };
    const Case cases[] = {{1, 0, 2}, {2, 0, 2}, {2, 3, 1}, {2, 1, 1}, {5, 4, 5}, {5, 6, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "period " << c.period << " " << c.home << "-" << c.away);
        S().period = c.period;
        Team(0).m_score = c.home;
        Team(1).m_score = c.away;
        tm->SetMatchState(MS_PERIODEND, &Team(0), -1, -1);
        tm->SetPlacementState(3);
        for (int t = 0; t < 2; ++t)
            for (int s = 0; s <= 10; ++s) {
                const CPlayer* p = Team(t).GetPlayer(s);
                ASSERT_EQ(p->GetCommandId(), PC_EMOTION) << t << ":" << s;
                const auto* cmd = static_cast<const CPlayerCmd_Emotion*>(p->GetCurrentCommand());
                EXPECT_EQ(cmd->GetEmotion(), 14) << t << ":" << s;
                EXPECT_EQ(cmd->GetMode(), 0) << "he walks to his point " << t << ":" << s;
            }
        Team(0).m_score = Team(1).m_score = 0;
        S().period = 1;
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
    }
}

// A new match forgets the last free kick's and corner's takers.
TEST_F(StoppagePlacementTest, ANewMatchForgetsTheLastTakers) {
    Stage(MS_CORNER, 0, 135168, 86016);
    ASSERT_NE(CPlacementCornerKick::KickPlayer(), nullptr);
    Stage(MS_FOULFREEKICK, 0, 56320, 0);
    ASSERT_NE(CPlacementFreekick::KickPlayer(), nullptr);
    run->AI().GetDevice()->NewMatch(0, false);
    EXPECT_EQ(CPlacementCornerKick::KickPlayer(), nullptr);
    EXPECT_EQ(CPlacementFreekick::KickPlayer(), nullptr);
}

// The close-ups a set piece's taker asks the camera for as he plays it.
class CTakerShotCamera final : public IMatchCamera {
public:
    void ResetStatus() override {}
    void ResetCameraModeStack(int) override {}
    void PopCameraMode() override {}
    void SetCameraPlayMode(int) override {}
    void SetOffsideMode(bool) override {}
    void SetReplayCameraMode(int) override {}
    void SetFeaturedPlayer(CPlayer* p) override { featured = p; }
    void PushCameraMode(int m) override {
        if (m == 31)
            shots.push_back(m);
    }
    void SetCornerMode() override { shots.push_back(18); }
    void SetFreeKickMode() override { shots.push_back(19); }
    void SetGoalKickMode() override { shots.push_back(20); }
    std::vector<int> shots;
    CPlayer* featured = nullptr;
};

// A free kick of the user's side (side 0, attacking +x) deep in the opponents' half opens with its
// taker's cut-scene: he comes up to the ball (type 1, a sixth of the way back) or halfway (type 2) in
// his cut-scene pose, out of the user's hands, and holds the kick for 102 updates; then he and the
// ball are back and the kick is staged. After a type-1 scene his kick has the taker's close-up. The
// computer side's free kick, one from midfield and any with cut-scenes off go straight to the kick.
TEST_F(StoppagePlacementTest, TheUsersAttackingFreeKickShowsItsTakerFirstThenStagesTheKick) {
    struct Case {
        const char* name;
        int team, x, type;
        bool cutScenes, scene;
    };
    const Case cases[] = {
        {"user's, deep, type 1", 0, 100000, 1, true, true},
        {"user's, deep, type 2", 0, 100000, 2, true, true},
        {"user's, from midfield", 0, 40000, 1, true, false},
        {"the computer's, deep", 1, -100000, 1, true, false},
        {"user's, deep, cut-scenes off", 0, 100000, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTakerShotCamera camera;
        S().camera = &camera;
        ScenePlacements::SetCutScenes(*tm, c.cutScenes);
        CPlacementFreekick::PresetPVType(c.type);
        tm->SetMatchState(MS_FOULFREEKICK, &Team(c.team), c.x, 5000);
        // The players' reaction first, then the cut-scene or the kick's set-up.
        ASSERT_GE(TickUntil([&] { return S().placementState == 11 || S().placementState == 3; }, 600), 0);
        ASSERT_EQ(S().placementState, c.scene ? 11 : 3);
        CPlayer* taker = CPlacementFreekick::KickPlayer();
        ASSERT_NE(taker, nullptr) << S().matchState << " " << S().prevPlacementState;
        if (c.scene) {
            ASSERT_EQ(CPlacementFreekick::PVPlayer(), taker);
            EXPECT_EQ(CPlacementFreekick::PVType(), c.type);
            EXPECT_EQ(taker->GetInput(), nullptr);
            EXPECT_EQ(taker->GetBehavior(),
                      c.type == 1 ? CPlacementFreekick::kPVBehaviorClose : CPlacementFreekick::kPVBehaviorBack);
            const M3DXVector3 ball = run->AI().GetBall()->GetPosition();
            const int near = CVectorHelper::Distance(taker->m_vPos.x - ball.x, taker->m_vPos.z - ball.z);
            EXPECT_LE(near, c.type == 1 ? 8192 / 6 + 2 : 8192 / 2 + 2);
            // 101 more updates hold the scene, the ball unplayed; the 102nd ends it.
            for (int i = 0; i < 101; ++i)
                run->Tick();
            EXPECT_EQ(S().placementState, 11);
            EXPECT_EQ(run->AI().GetBall()->GetPosition().x, ball.x);
            run->Tick();
            EXPECT_EQ(S().placementState, 3);
            EXPECT_EQ(CPlacementFreekick::PVPlayer(), nullptr);
            const int back = CVectorHelper::Distance(taker->m_vPos.x - ball.x, taker->m_vPos.z - ball.z);
            EXPECT_GT(back, near) << "the taker stands back for the kick";
        }
        // The computer takes it; a type-1 scene's taker has his close-up as he plays it.
        ASSERT_GE(TickUntil([&] { return S().placementState == 5 || S().matchState != MS_FOULFREEKICK; }, 400), 0);
        EXPECT_EQ(camera.shots, (c.scene && c.type == 1 ? std::vector<int>{19} : std::vector<int>{}));
        S().camera = nullptr;
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
        run->Tick();
    }
    ScenePlacements::SetCutScenes(*tm, true);
}

// The ball out of play finds its restart's cut-scene flags, and the taker asks for his close-up as he
// plays it: the user's corner (18), any goal kick (20), any throw-in (the thrower's close-up, 31).
// The computer side's corner, or anything with cut-scenes off, has none.
TEST_F(StoppagePlacementTest, ARestartsTakerHasHisCloseUpWhenTheStoppageFoundOne) {
    enum Out { kCorner, kGoalKick, kThrowIn };
    struct Case {
        const char* name;
        Out out;
        int team; // the side taking the restart
        bool cutScenes;
        int shot;
    };
    const Case cases[] = {
        {"the user's corner", kCorner, 0, true, 18},
        {"the computer's corner", kCorner, 1, true, 0},
        {"the user's corner, cut-scenes off", kCorner, 0, false, 0},
        {"a goal kick", kGoalKick, 1, true, 20},
        {"a throw-in", kThrowIn, 1, true, 31},
        {"a throw-in, cut-scenes off", kThrowIn, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTakerShotCamera camera;
        S().camera = &camera;
        ScenePlacements::SetCutScenes(*tm, c.cutScenes);
        // Out off the other side's player: over the goal line the taking side attacks (corner), the one
        // it defends (goal kick), or over a touch line (throw-in).
        CFootBall* ball = run->AI().GetBall();
        CPlayer* last = Team(1 - c.team).GetPlayer(4);
        const int attacked = Team(c.team).GetAttackDirection() ? 140000 : -140000;
        const M3DXVector3 out = c.out == kCorner     ? M3DXVector3(attacked, 0, 40000)
                                : c.out == kGoalKick ? M3DXVector3(-attacked, 0, 40000)
                                                     : M3DXVector3(20000, 0, 90000);
        last->SetPosition(&out);
        ball->PutDownFootball(out.x, out.z);
        ball->m_pKicker = last;
        S().lastToucher = last;
        S().lastBallLoser = last;
        ASSERT_GE(TickUntil([&] { return S().matchState == MS_DECISION; }, 5), 0);
        EXPECT_EQ(tm->Decision().state, c.out == kCorner ? MS_CORNER : c.out == kGoalKick ? MS_GOALKICK : MS_THROWIN);
        CPVManager& pv = CPlacementReposition::PV();
        static constexpr int kFlag[3] = {PV_FOUND_CORNER, PV_FOUND_GOALKICK, PV_FOUND_THROWIN};
        EXPECT_EQ(pv.IsPVFoundCondition(kFlag[c.out]), c.cutScenes);
        if (c.out == kCorner) {
            EXPECT_EQ(pv.IsPVFoundCondition(PV_FOUND_USER_CORNER), c.team == 0);
        }
        const int restart = tm->Decision().state;
        ASSERT_GE(TickUntil([&] { return S().matchState == restart && S().placementState == 5; }, 1500), 0);
        EXPECT_EQ(camera.shots, (c.shot ? std::vector<int>{c.shot} : std::vector<int>{}));
        if (c.shot == 31) {
            EXPECT_EQ(camera.featured, tm->Roles().taker);
        }
        // Play on from the centre: a thrower's ball left at the touch line would go out again.
        S().camera = nullptr;
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
        ball->PutDownFootball(0, 0);
        run->Tick();
        ASSERT_EQ(S().matchState, MS_PLAY);
    }
    ScenePlacements::SetCutScenes(*tm, true);
}

} // namespace

// The corner's taker stands by the ball from the corner's set-up to his kick, at each of the four
// corners, for either side and either way it attacks (the ball's goal line decides where he stands).
TEST_F(StoppagePlacementTest, TheCornersTakerStandsByTheBallFromSetUpToKick) {
    constexpr int kNear = 12000;
    for (int team : {0, 1})
        for (int attack : {1, 0})
            for (int x : {135168, -135168})
                for (int z : {86016, -86016}) {
                    SCOPED_TRACE("team " + std::to_string(team) + " attacks " + std::to_string(attack) + " corner " +
                                 std::to_string(x) + "," + std::to_string(z));
                    Start(true);
                    Team(team).SetAttackDirection(attack);
                    Team(1 - team).SetAttackDirection(1 - attack);
                    tm->SetMatchState(MS_CORNER, &Team(team), x, z);
                    auto& corner = Pool<CPlacementCornerKick>(team, POOL_CORNER_KICK);
                    ASSERT_GE(TickUntil([&] { return corner.GetKicker() != nullptr; }, 400), 0) << "set up";
                    CPlayer* taker = corner.GetKicker();
                    int far = 0, ticks = 0;
                    for (; ticks < 400 && tm->GetMatchState() == MS_CORNER && taker->GetCommandId() == PC_PLACEMENT;
                         ++ticks) {
                        const M3DXVector3 b = run->AI().GetBall()->GetPosition();
                        const int64_t dx = taker->m_vPos.x - b.x, dz = taker->m_vPos.z - b.z;
                        far += dx * dx + dz * dz > int64_t{kNear} * kNear;
                        run->Tick();
                    }
                    EXPECT_GT(ticks, 0);
                    EXPECT_EQ(far, 0) << "ticks the taker stood away from the ball";
                }
}
