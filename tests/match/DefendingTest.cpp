// Winning the ball back: the mark, press and go-for-ball pools, the defence and get-ball assignments,
// the duel states of a loose ball, the tackle reactions and decision, the judgement of a foul and the
// shoving, on small hand-placed scenes of a match in play.
#include "AIDataFixture.h"

#include "match/Ball.h"
#include "match/DefencePools.h"
#include "match/DribblePool.h"
#include "match/Input.h"
#include "match/PlayerShove.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/behaviour/PlayerHumanCommands.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/PlayerTackleStates.h"

#include "engine/math/VectorHelper.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace TackleRules {
M3DXVector3 TacklePoint(const CFootBall& ball, const TeamShareStatus* s, bool delayed, float t, bool alongside);
}

namespace {

constexpr int kOwnGoalX0 = -135168; // team 0 defends -x
constexpr int kVarTeamatesGetBall = 79;
constexpr int kVarUserDefense = 446;

class DefendingTest : public AIMatchFixture {
protected:
    void SetUp() override {
        AIMatchFixture::SetUp();
        ClearThePitch();
    }
    void TearDown() override {
        FoulReferee::Bind(nullptr);
        AIMatchFixture::TearDown();
    }

    CPlayer& On(int t, int s, int x, int z, int facing = 0x4000) {
        CPlayer& p = Player(t, s);
        p.SetAvailable(1);
        const M3DXVector3 at{x, 0, z};
        p.SetPosition(&at);
        p.m_vPrevPos = at;
        p.SetRotation(facing);
        return p;
    }
    void Ball(int x, int z) { ai.GetBall()->PutDownFootball(x, z); }
    // Owner (t, s) with the ball at his feet.
    void Own(CPlayer& p) {
        Ball(p.m_vPos.x + 300, p.m_vPos.z);
        Status().ballOwner = &p;
        p.m_pTeam->m_possessionState = 1;
        p.m_pOpTeam->m_possessionState = -1;
    }
    CMarkPool& Mark(int t = 0) { return *Team(t).GetMarkPool(); }
    CPressPool& Press(int t = 0) { return *Team(t).GetPressPool(); }
    CGoForBallPool& Chase(int t = 0) { return *Team(t).GetGoForBallPool(); }
    static void SetVar(int var, int value) { VarsManager::m_Vars[var].value = value; }
    // A booking goes through the referee's decision to the card scene, whose end restarts the match
    // (RestartAfterFoul); that end is taken here at once. Whether a card was pending.
    bool EndTheCardScene() {
        const PendingDecision d = teams->Decision();
        if (teams->GetMatchState() != MS_DECISION || d.state != MS_CARD)
            return false;
        teams->Decision() = PendingDecision();
        teams->RestartAfterFoul(d.team, d.a, d.b);
        return true;
    }
};

// ---- mark pool ----

TEST_F(DefendingTest, AComputerTeamMarksAnOpponentOutsideItsAreaOnlyWhileHeOwnsTheBall) {
    On(0, 2, -60000, 0);
    On(0, 3, -110000, 0);
    CPlayer& carrier = On(1, 9, -50000, 0);
    CPlayer& inArea = On(1, 10, -115000, 5000);
    CPlayer& outside = On(1, 8, -70000, 20000);
    Own(carrier);
    Refresh();
    // (marker, opponent, recorded)
    struct Case {
        int marker;
        const CPlayer* opp;
        int result;
    } cases[] = {{2, &carrier, 1}, {3, &inArea, 1}, {4, &outside, 0}};
    On(0, 4, -72000, 18000);
    for (const Case& c : cases)
        EXPECT_EQ(Mark().AddPair(c.marker, c.opp->GetSlot()), c.result) << c.marker;
    EXPECT_EQ(Mark().ChechEnemyInMark(carrier.GetSlot()), 2);
    EXPECT_EQ(Mark().GetPlayerMarkID(3), 10);
    // Unmarked opponents and non-members answer -1.
    EXPECT_EQ(Mark().ChechEnemyInMark(outside.GetSlot()), -1);
    EXPECT_EQ(Mark().GetPlayerMarkID(4), -1);
    EXPECT_EQ(Mark().GetPlayerMarkID(7), -1);
    // The carrier loses the ball: his pair goes on the next update, the one in the area stays.
    Status().ballOwner = nullptr;
    Mark().Update();
    EXPECT_EQ(Mark().ChechEnemyInMark(carrier.GetSlot()), -1);
    EXPECT_EQ(Mark().ChechEnemyInMark(inArea.GetSlot()), 3);
}

TEST_F(DefendingTest, APairThePoolCannotRecordIsReportedAsRefusedAndLeavesTheManUnmarked) {
    CPlayer& carrier = On(1, 9, -50000, 0);
    On(1, 10, -115000, 0);
    On(0, 2, -60000, 0);
    Own(carrier);
    Refresh();
    ASSERT_EQ(Mark().AddPair(2, 9), 1);
    // The same marker again, for another man: not recorded, so not reported.
    EXPECT_EQ(Mark().AddPair(2, 10), 0);
    EXPECT_EQ(Mark().GetPlayerMarkID(2), 9);
    EXPECT_EQ(Mark().ChechEnemyInMark(10), -1);
    // A marker or man off the pitch is refused.
    EXPECT_EQ(Mark().AddPair(5, 10), 0);
    Player(1, 10).SetAvailable(0);
    On(0, 5, -100000, 0);
    EXPECT_EQ(Mark().AddPair(5, 10), 0);
}

TEST_F(DefendingTest, UserDefenseLetsAHumanTeamMarkAnyoneAnywhere) {
    CPlayer& carrier = On(1, 9, -50000, 0);
    On(1, 8, 40000, 30000);
    On(0, 2, 30000, 30000);
    Own(carrier);
    CInput input;
    Player(0, 6).SetAvailable(1);
    Player(0, 6).SetInputRaw(&input);
    Refresh();
    for (int userDefense : {0, 1}) {
        SetVar(kVarUserDefense, userDefense);
        Mark().Remove(2);
        EXPECT_EQ(Mark().AddPair(2, 8), userDefense) << userDefense;
    }
    Player(0, 6).SetInputRaw(nullptr);
}

TEST_F(DefendingTest, AMarkerNearHisPointStandsAndAHumanMarkerGetsNoOrders) {
    CPlayer& carrier = On(1, 9, -40000, 0, 0xC000);
    Own(carrier);
    // The marking point lies on the line from the carrier to the own goal; the marker stands that far
    // from it: (distance, standing already, stands after the update).
    struct Case {
        int off;
        bool waiting;
        bool stands;
    } cases[] = {{500, false, true}, {999, false, true}, {1500, true, true}, {1500, false, false}, {2500, true, false}};
    for (const Case& c : cases) {
        CPlayer& m = On(0, 2, 0, 0);
        Mark().Clean();
        ASSERT_EQ(Mark().AddPair(2, 9), 1);
        Refresh();
        Mark().Update();
        const M3DXVector3 T = Mark().LastTarget(2);
        const M3DXVector3 at{T.x, 0, T.z + c.off};
        m.SetPosition(&at);
        m.SetRotation(CVectorHelper::DegreeFromCoordinate(carrier.m_vPos.x - at.x, carrier.m_vPos.z - at.z));
        m.SetCommand(PC_WAIT, nullptr);
        if (c.waiting)
            m.SetState(PS_WAIT, nullptr);
        else
            m.SetState(PS_RUN_TO, nullptr);
        Refresh();
        Mark().Update();
        // Standing: he waits; otherwise he is sent on (a run or a turn toward his man).
        const bool sentOn = m.GetCommandId() == PC_RUN_TO || m.GetCommandId() == PC_TURN_ON;
        EXPECT_EQ(m.GetStateId() == PS_WAIT && !sentOn, c.stands) << c.off << " " << c.waiting;
    }
    // A human-controlled member keeps his pair and is not moved.
    CPlayer& m = Player(0, 2);
    m.SetCommand(PC_INPUT_HANDLE, nullptr);
    const M3DXVector3 far{20000, 0, 20000};
    m.SetPosition(&far);
    m.SetState(PS_RUN_ON, nullptr);
    Refresh();
    Mark().Update();
    EXPECT_EQ(Mark().GetPlayerMarkID(2), 9);
    EXPECT_EQ(m.GetCommandId(), PC_INPUT_HANDLE);
    EXPECT_EQ(m.GetStateId(), PS_RUN_ON);
}

// ---- press pool ----

TEST_F(DefendingTest, PressPoolReportsOnlyAComputerMainPresserAndKeepsTypesInPlace) {
    CPlayer& carrier = On(1, 9, -40000, 0);
    On(0, 2, -45000, 0);
    On(0, 3, -50000, 3000);
    Own(carrier);
    Refresh();
    ASSERT_EQ(Press().AddPress(2, PRESS_MAIN), 1);
    ASSERT_EQ(Press().AddPress(3, PRESS_ASSIST), 1);
    EXPECT_EQ(Press().GetPressPlayerID(), 2);
    EXPECT_EQ(Press().GetAsistPlayerID(), 3);
    CInput input;
    Player(0, 2).SetInputRaw(&input);
    EXPECT_EQ(Press().GetPressPlayerID(), -1);
    Player(0, 2).SetInputRaw(nullptr);
    // Member 0 leaves: member 1 moves into place 0 with his type.
    Press().Remove(2);
    EXPECT_EQ(Press().GetMember(0), &Player(0, 3));
    EXPECT_EQ(Press().TypeAt(0), PRESS_ASSIST);
    EXPECT_EQ(Press().TypeAt(1), PRESS_NONE);
    // Both members leave the same tick the carrier loses the ball.
    ASSERT_EQ(Press().AddPress(2, PRESS_MAIN), 1);
    Press().Update();
    EXPECT_EQ(Player(0, 2).GetCommandId(), PC_PRESS);
    Status().ballOwner = nullptr;
    Press().Update();
    EXPECT_EQ(Press().GetCount(), 0);
}

TEST_F(DefendingTest, APressedCarriersSlotMateOnTheOtherSideTakingTheBallDoesNotEndThePress) {
    CPlayer& carrier = On(1, 5, -40000, 0);
    CPlayer& presser = On(0, 2, -46000, 0);
    On(0, 5, 20000, 0);
    Own(carrier);
    Refresh();
    ASSERT_EQ(Press().AddPress(2, PRESS_MAIN), 1);
    Press().Update();
    ASSERT_EQ(presser.GetCommandId(), PC_PRESS);
    auto* cmd = static_cast<CPlayerCmd_Press*>(presser.GetCurrentCommand());
    EXPECT_EQ(cmd->GetTargetIndex(), 5);
    presser.UpdateCommand();
    EXPECT_FALSE(cmd->IsComplete());
}

// ---- defence assignment ----

TEST_F(DefendingTest, PressCandidatesOfferOnlyTheFirstOfTwoCloseDefendersBehindTheCarrier) {
    // Team 1 attacks -x: the carrier at x -40000 heads for x -135168; two defenders chase close behind
    // him, near his line to goal, a third farther off whom he has not passed.
    CPlayer& carrier = On(1, 9, -40000, 0, 0xC000);
    On(0, 2, -38500, 300);
    On(0, 3, -38000, -500);
    On(0, 4, -60000, 10000);
    Own(carrier);
    Refresh();
    int out[10] = {};
    const int n = Team(0).FindBestPressPlayer(&carrier, 2, out);
    ASSERT_EQ(n, 2);
    EXPECT_TRUE(out[0] == 2 || out[0] == 3);
    EXPECT_EQ(out[1], 4);
}

TEST_F(DefendingTest, MarkersFollowTheTacticAndTheOffsideRule) {
    // Slot 10 marks nobody with tactic 18 at 0; an attacker beyond the offside line near the ball is
    // never marked.
    CPlayer& carrier = On(1, 9, -95000, 20000, 0xC000);
    CPlayer& runner = On(1, 8, -118000, -4000);
    On(0, 10, -117000, -3000);
    On(0, 3, -100000, -30000);
    Own(carrier);
    Refresh();
    struct Case {
        int tactic18;
        int offside;
        int expectMarker; // -1 unmarked, else any marker other than 10
    } cases[] = {{0, 0, 3}, {1, 0, 10}, {1, 1, -1}};
    for (const Case& c : cases) {
        Team(0).SetTeamTactic(18, c.tactic18);
        Mark().Clean();
        Team(1).m_offsideLine = c.offside ? -100000 : -130000;
        Team(0).AssignDefencPlayerEX();
        const int m = Mark().ChechEnemyInMark(runner.GetSlot());
        if (c.expectMarker < 0)
            EXPECT_EQ(m, -1) << c.tactic18 << c.offside;
        else
            EXPECT_EQ(m, c.expectMarker) << c.tactic18 << c.offside;
        EXPECT_NE(Mark().GetPlayerMarkID(10) >= 0 && c.tactic18 == 0, true);
    }
}

// A side with a human player (outside the career) leaves the pressing to him: none of its computer
// players presses the carrier until the carrier is inside the penalty area; a computer side presses
// him anywhere.
TEST_F(DefendingTest, AHumanSidesComputerPlayersPressOnlyInsideThePenaltyArea) {
    struct Case {
        const char* what;
        bool human;
        int carrierX; // team 1 attacks -x
        bool pressed;
    } cases[] = {
        {"computer side, midfield", false, -40000, true},
        {"human side, midfield", true, -40000, false},
        {"human side, carrier in the area", true, -110000, true},
    };
    CInput input;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearThePitch();
        Mark().Clean();
        Press().Clean();
        CPlayer& carrier = On(1, 9, c.carrierX, 0, 0xC000);
        On(0, 3, c.carrierX - 1200, 300);
        On(0, 4, c.carrierX - 9000, 12000);
        CPlayer& human = On(0, 7, 60000, 40000);
        human.SetInputRaw(c.human ? &input : nullptr);
        Own(carrier);
        Refresh();
        ASSERT_EQ(Team(0).GetMyTeamInputCount() > 0, c.human);
        Team(0).AssignDefencPlayerEX();
        EXPECT_EQ(Press().GetPressPlayerID() >= 0, c.pressed) << "presser " << Press().GetPressPlayerID();
        human.SetInputRaw(nullptr);
    }
}

// The defence must not depend on which end a side defends. One scene, given in the defending side's own
// frame, is set up with team 0 attacking +x and again mirrored (x and z negated) with team 0 attacking -x.
// Every player off the cell and rectangle edges, so rounding cannot tell the ends apart.
class DefendingEndsTest : public DefendingTest {
protected:
    struct SSpot {
        int x, z;
    };
    // Formation 0 has nobody in the last column band, so the wide midfielders' rectangles reach past it.
    static constexpr SSpot kDefenders[11] = {{-125100, 300},  {-70100, -30500}, {-72100, -10300}, {-71100, 9700},
                                             {-69100, 29900}, {-30100, -31100}, {-33100, -9800},  {-32100, 10200},
                                             {-29100, 31300}, {6100, -9900},    {5900, 10100}};
    // Team 0 attacks +x when plusX, else everything is mirrored; the carrier (team 1, slot 9) at the
    // team-0-frame point (x, z). Returns the carrier.
    CPlayer& Scene(bool plusX, int x, int z) {
        const int s = plusX ? 1 : -1;
        ClearThePitch();
        Team(0).SetAttackDirection(plusX ? 1 : 0);
        Team(1).SetAttackDirection(plusX ? 0 : 1);
        for (int k = 0; k < 11; ++k)
            On(0, k, s * kDefenders[k].x, s * kDefenders[k].z);
        CPlayer& carrier = On(1, 9, s * x, s * z, plusX ? 0xC000 : 0x4000);
        Ball(s * (x - 300), s * z);
        Status().ballOwner = &carrier;
        Refresh();
        teams->RequestDefendAreaRefresh();
        teams->ComputeDefendArea();
        return carrier;
    }
};

TEST_F(DefendingEndsTest, EveryDefendRectangleAtOneEndMirrorsTheOther) {
    int areas[2][11][4] = {};
    for (int d = 0; d < 2; ++d) {
        Scene(d == 1, -40100, 20100);
        for (int k = 1; k < 11; ++k)
            for (int i = 0; i < 4; ++i)
                areas[d][k][i] = Player(0, k).m_aDefendArea[i];
    }
    for (int k = 1; k < 11; ++k) {
        SCOPED_TRACE(k);
        const int* plus = areas[1][k];
        const int* minus = areas[0][k];
        EXPECT_LT(plus[0], plus[1]);
        EXPECT_LT(plus[2], plus[3]);
        EXPECT_EQ(minus[0], -plus[1]);
        EXPECT_EQ(minus[1], -plus[0]);
        EXPECT_EQ(minus[2], -plus[3]);
        EXPECT_EQ(minus[3], -plus[2]);
    }
}

// The carrier walked up the pitch along two lines (inside and wide); every candidate's press verdict is
// the same at both ends, and the walk meets both "press" and "hold and mark".
TEST_F(DefendingEndsTest, ThePressVerdictIsTheSameAtBothEnds) {
    int differ = 0, checked = 0, seen[5] = {};
    std::string first;
    for (const int z : {20111, 41333})
        for (int x = -110123; x <= 60000; x += 1999) {
            int verdict[2][11] = {};
            for (int d = 0; d < 2; ++d) {
                const CPlayer& carrier = Scene(d == 1, x, z);
                const int zone = Team(0).DefendZoneOf(carrier.m_vPos.x);
                for (int k = 1; k < 11; ++k)
                    verdict[d][k] = Team(0).CheckInPressArea(&Player(0, k), &carrier, zone);
            }
            for (int k = 1; k < 11; ++k) {
                ++checked;
                ++seen[verdict[1][k] + 1];
                if (verdict[0][k] == verdict[1][k])
                    continue;
                if (differ++ == 0)
                    first = "carrier (" + std::to_string(x) + ", " + std::to_string(z) + "), slot " +
                            std::to_string(k) + ": +x " + std::to_string(verdict[1][k]) + ", -x " +
                            std::to_string(verdict[0][k]);
            }
        }
    EXPECT_EQ(differ, 0) << "of " << checked << "; first: " << first;
    EXPECT_GT(seen[1 + 1], 0) << "press";
    EXPECT_GT(seen[2 + 1], 0) << "hold and mark";
}

// ---- go-for-ball pool and get-ball assignment ----

TEST_F(DefendingTest, GoForBallTakesOnlyPlayersOnThePitchAndTheTuningOfTeamZero) {
    Ball(0, 0);
    On(0, 5, -3000, 0);
    On(1, 5, 3000, 0);
    CInput input;
    struct Case {
        int team;
        int slot;
        int getBall;
        bool human;
        bool onPitch;
        int added;
    } cases[] = {
        {0, 5, 0, false, true, 0}, {1, 5, 0, false, true, 1}, {0, 5, 0, true, true, 1},
        {0, 5, 1, false, true, 1}, {0, 6, 1, false, false, 0},
    };
    for (const Case& c : cases) {
        SetVar(kVarTeamatesGetBall, c.getBall);
        Player(c.team, c.slot).SetInputRaw(c.human ? &input : nullptr);
        Player(c.team, c.slot).SetAvailable(c.onPitch ? 1 : 0);
        Chase(c.team).Clean();
        EXPECT_EQ(Chase(c.team).Add(c.slot), c.added) << c.team << " " << c.slot;
        Player(c.team, c.slot).SetInputRaw(nullptr);
    }
    SetVar(kVarTeamatesGetBall, 1);
}

TEST_F(DefendingTest, LeavingTheGoForBallPoolCancelsGetBallAndCompletesTheRun) {
    Ball(0, 0);
    CPlayer& p = On(0, 5, -9000, 0);
    Refresh();
    ASSERT_EQ(Chase().Add(5), 1);
    Chase().Update();
    ASSERT_EQ(p.GetCommandId(), PC_GET_BALL);
    p.UpdatePlayerAI();
    CPlayerState* run = p.GetCurrentState();
    Chase().Remove(5);
    EXPECT_TRUE(p.GetCommandId() != PC_GET_BALL || p.IsCommandFinished());
    if (run && p.GetStateId() == PS_RUN_TO) {
        EXPECT_TRUE(run->IsComplete());
    }
    EXPECT_EQ(Chase().GetPlayerID(), -1);
}

TEST_F(DefendingTest, AComputerChaserInAHumanTeamGetsNoFirstTimeDecision) {
    Ball(0, 0);
    On(0, 5, -9000, 0);
    CPlayer& human = On(0, 7, -60000, 0);
    CInput input;
    human.SetInputRaw(&input);
    Refresh();
    auto& dribble = static_cast<CDribblePool&>(*Team(0).GetPool(POOL_DRIBBLE));
    const int before = dribble.DecideCount();
    ASSERT_EQ(Chase().Add(5), 1);
    Chase().Update();
    EXPECT_EQ(Player(0, 5).GetCommandId(), PC_GET_BALL);
    EXPECT_EQ(dribble.DecideCount(), before);
    human.SetInputRaw(nullptr);
}

TEST_F(DefendingTest, TheGetBallChoiceGoesToTheNearestOfTheRightReference) {
    // (description, last toucher team:slot (-1 none), through pass, expected chaser)
    CFootBall& ball = *ai.GetBall();
    struct Case {
        const char* what;
        int lastTeam, lastSlot;
        bool through;
        int expect;
    } cases[] = {
        {"keeper nearest, nobody of his touched it", -1, -1, false, 5},
        {"keeper nearest, an opponent touched it", 1, 9, false, 5},
        {"keeper nearest, a team-mate touched it", 0, 6, false, 0},
        {"through pass: nearest to where it runs, not to the ball", 0, 6, true, 7},
    };
    for (const Case& c : cases) {
        for (CPlayer& p : Team(0).m_players)
            p.SetAvailable(0);
        On(0, 0, -120000, 0);
        On(0, 5, -100000, 15000);
        On(0, 6, -60000, 0);
        On(0, 7, -20000, 30000);
        On(1, 9, 60000, 0);
        Chase().Clean();
        Status().ballOwner = nullptr;
        Ball(-115000, 2000);
        Status().lastToucher = c.lastTeam >= 0 ? &Player(c.lastTeam, c.lastSlot) : nullptr;
        if (c.through) {
            ball.SetBallOutTo(FBS_THROUGHPASS, -60000, 28000, 0, 0, 0, 0, -1, -1);
            ASSERT_EQ(ball.GetBallState(), FBS_THROUGHPASS);
            ASSERT_FALSE(ball.IsBallArriveTarget());
            ball.m_bFlyTimeOn = false;
            const M3DXVector3 end{ball.m_vTarget.x + 1000, 0, ball.m_vTarget.z};
            Player(0, 7).SetPosition(&end);
        }
        Team(0).m_possessionState = 1;
        Refresh();
        Team(0).AssignGetBallPlayerEX();
        EXPECT_EQ(Chase().GetPlayerID(), c.expect) << c.what;
    }
}

TEST_F(DefendingTest, AComputerTeamWaitsItsReactionTimeAfterAPassUnlessInPossession) {
    CFootBall& ball = *ai.GetBall();
    On(0, 5, -10000, 0);
    On(1, 5, 20000, 0);
    Ball(0, 0);
    ball.SetBallOutTo(FBS_PASS, -20000, 0, 0, 0, 0, 0, -1, -1);
    const int d = Team(0).getDifficultySetting(389);
    ASSERT_GT(d, 0);
    struct Case {
        int flyMs;
        int possession;
        int chaser;
    } cases[] = {{0, -1, -1}, {33 * d - 1, -1, -1}, {33 * d, -1, 5}, {0, 1, 5}};
    for (const Case& c : cases) {
        Chase().Clean();
        Status().ballOwner = nullptr;
        ball.m_bFlyTimeOn = true;
        ball.m_iFlyTime = c.flyMs;
        Team(0).m_possessionState = static_cast<int16_t>(c.possession);
        Refresh();
        Team(0).AssignGetBallPlayerEX();
        EXPECT_EQ(Chase().GetPlayerID(), c.chaser) << c.flyMs << " " << c.possession;
    }
}

TEST_F(DefendingTest, AHumanFocusPlayerIsChosenWhenNearlyAsWellPlaced) {
    CInput input;
    On(0, 5, -10000, 0);
    CPlayer& focus = On(0, 7, 0, 0);
    focus.SetInputRaw(&input);
    Ball(-4000, 0);
    // Slot 5 is 6000 from the ball; the focus player stands at 6000 + extra.
    for (int extra : {0, 8191, 8192}) {
        const M3DXVector3 at{-4000 + 6000 + extra, 0, 0};
        focus.SetPosition(&at);
        Chase().Clean();
        Status().ballOwner = nullptr;
        Refresh();
        Team(0).AssignGetBallPlayerEX();
        EXPECT_EQ(Chase().GetPlayerID(), extra <= 8191 ? 7 : 5) << extra;
    }
    focus.SetInputRaw(nullptr);
}

TEST_F(DefendingTest, TheDuelStateOfALooseBallFollowsTheChasers) {
    CPlayer& a = On(0, 5, -3000, 0);
    CPlayer& b = On(1, 5, 30000, 0);
    Ball(0, 0);
    Status().ballOwner = nullptr;
    Team(0).m_possessionState = -1;
    Team(1).m_possessionState = 1;
    Refresh();
    ASSERT_EQ(Chase(0).Add(5), 1);
    ASSERT_EQ(Chase(1).Add(5), 1);
    // Team 0's chaser is much nearer: it contests the ball as the attacker though it defends.
    teams->SetTeamStateEx();
    EXPECT_EQ(Team(0).m_duelState, 1);
    EXPECT_EQ(Team(1).m_duelState, -1);
    // Without chasers the duel state is the possession state.
    (void)a;
    (void)b;
    Chase(0).Clean();
    teams->SetTeamStateEx();
    EXPECT_EQ(Team(0).m_duelState, -1);
    EXPECT_EQ(Team(1).m_duelState, 1);
}

// A ball a tackle knocked loose is contested by both sides (duel states 2 and 3) until somebody holds it;
// holding it clears the marker, so the next loose ball goes by the chasers again.
TEST_F(DefendingTest, ABallATackleKnockedLooseIsContestedUntilSomebodyHoldsIt) {
    CPlayer& a = On(0, 5, -3000, 0);
    On(1, 5, 30000, 0);
    Ball(0, 0);
    Status().ballOwner = nullptr;
    Status().possessionSwitch = 0;
    Team(0).m_possessionState = -1;
    Team(1).m_possessionState = 1;
    Refresh();
    ASSERT_FALSE(teams->TackleMarker());
    teams->SetTeamStateEx();
    EXPECT_EQ(Team(0).m_duelState, -1);
    EXPECT_EQ(Team(1).m_duelState, 1);
    teams->RaiseTackleMarker();
    for (int tick = 0; tick < 2; ++tick) {
        teams->SetTeamStateEx();
        EXPECT_EQ(Team(0).m_duelState, 2);
        EXPECT_EQ(Team(1).m_duelState, 3);
    }
    // With the chasers in the race the marker still decides.
    ASSERT_EQ(Chase(0).Add(5), 1);
    ASSERT_EQ(Chase(1).Add(5), 1);
    teams->SetTeamStateEx();
    EXPECT_EQ(Team(0).m_duelState, 2);
    EXPECT_EQ(Team(1).m_duelState, 3);
    Chase(0).Clean();
    Chase(1).Clean();
    // Somebody holds the ball: the possession states, and the marker is gone.
    Status().ballOwner = &a;
    teams->SetTeamStateEx();
    EXPECT_EQ(Team(0).m_duelState, -1);
    EXPECT_EQ(Team(1).m_duelState, 1);
    EXPECT_FALSE(teams->TackleMarker());
    Status().ballOwner = nullptr;
    teams->SetTeamStateEx();
    EXPECT_EQ(Team(0).m_duelState, -1);
    EXPECT_EQ(Team(1).m_duelState, 1);
}

// ---- tackles and fouls ----

TEST_F(DefendingTest, TackleReactionsAndTheKeepersHeldBall) {
    CPlayer& owner = On(1, 9, 0, 0);
    On(0, 5, -2000, 0);
    Own(owner);
    // A walking owner always stumbles (3).
    owner.m_nSpeed = owner.m_nRunSpeed;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(owner.GetTackleReaction(), 3);
    // A keeper holding the ball in his hands cannot be tackled, but slid at.
    CPlayer& keeper = On(1, 0, 120000, 0);
    Status().ballOwner = &keeper;
    ai.GetBall()->PutDownFootball(120000, 0);
    ai.GetBall()->SetCapture(&keeper);
    EXPECT_FALSE(Player(0, 5).CanTackle());
    EXPECT_TRUE(Player(0, 5).CanSlideTackle());
    ai.GetBall()->SetCapture(nullptr);
}

// Cutting out a pass in flight by taking the ball in front (behaviour 206): a ball crossing ahead of the
// cutter within his run, his reach growing to the key frame; refused beyond his ball distance (farther
// for the named receiver), for a ball behind him, when an opponent is more than 6000 nearer the ball,
// without the clip's record, and with play stopped.
TEST_F(DefendingTest, APassIsCutOutOnlyAheadOfTheCutterAndWithinHisRun) {
    struct Case {
        const char* what;
        int distToBall;     // the cutter's distance to the ball as the tick gave it
        bool receiver;      // the cutter is his side's named receiver
        int pathX;          // the x of the ball's path across the pitch (the cutter stands at 0 facing +x)
        int opponentLead;   // how much nearer the ball an opponent is
        int keyFrame;       // the record's key frame
        bool stopped;
        bool cuts;
    } cases[] = {
        {"crossing ahead within his run", 6000, false, 3000, 0, 8, false, true},
        {"beyond his ball distance", 9601, false, 3000, 0, 8, false, false},
        {"the named receiver reaches farther", 9601, true, 3000, 0, 8, false, true},
        {"crossing behind him", 6000, false, -3000, 0, 8, false, false},
        {"an opponent 6000 nearer the ball", 6000, false, 3000, 6000, 8, false, true},
        {"an opponent 6001 nearer the ball", 6000, false, 3000, 6001, 8, false, false},
        {"no clip: key frame below 2", 6000, false, 3000, 0, 1, false, false},
        {"play stopped", 6000, false, 3000, 0, 8, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        teams->SetMatchState(c.stopped ? MS_FOULFREEKICK : MS_PLAY, nullptr, CTeamManager::kNoPoint,
                             CTeamManager::kNoPoint);
        Status().placementState = 0;
        _PlayerKeyFrameInfo& rec = keyFrames->records[206];
        rec = _PlayerKeyFrameInfo{};
        rec.behavior = 206;
        rec.keyFrame = static_cast<int16_t>(c.keyFrame);
        rec.reach = 2500;
        CPlayer& cutter = On(0, 6, 0, 0, 0x4000);
        cutter.m_nWalkSpeed = 200;
        cutter.m_fSpeed = 500;
        cutter.m_nCommand = PC_RUN_TO;
        CPlayer& passer = On(1, 7, c.pathX, -30000);
        CPlayer& target = On(1, 9, c.pathX, 20000);
        Team(0).m_possessionState = -1;
        Team(1).m_possessionState = 1;
        Status().ballOwner = nullptr;
        Status().expectedReceiver[0] = c.receiver ? &cutter : nullptr;
        Status().expectedReceiver[1] = nullptr;
        // A ground pass across the pitch: 400 a sample towards +z, 6000 short of his line now.
        CFootBall& ball = *ai.GetBall();
        for (int i = 0; i < 40; ++i)
            ball.m_vFrames[i] = M3DXVector3(c.pathX, 100, -6000 + 400 * i);
        ball.m_iFrameCount = 40;
        ball.m_iCurFrame = 0;
        ball.m_vCurDest = ball.m_vFrames[39];
        ball.m_iCurDestFrame = 39;
        ball.SetPosition(ball.m_vFrames[0]);
        ball.SetBallState(FBS_PASS);
        cutter.m_nDistToBall = c.distToBall;
        passer.m_nDistToBall = 30000;
        target.m_nDistToBall = c.distToBall - c.opponentLead;
        _PlayerGetBallParam r{};
        EXPECT_EQ(cutter.CheckPlayerTackleTheShortPass(0, &r), c.cuts);
        if (c.cuts) {
            EXPECT_EQ(r.keyFrame.behavior, 206);
            EXPECT_EQ(r.vContact.y, 0);
            // The contact lies ahead of him, short of the ball's path by the reach he has grown.
            EXPECT_GT(r.vContact.x, 0);
            EXPECT_LT(r.vContact.x, 3000);
        }
    }
    keyFrames->records[206] = _PlayerKeyFrameInfo{};
    Status().expectedReceiver[0] = nullptr;
    teams->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
}

TEST_F(DefendingTest, TheOwnersAnswersToATackleFollowHisSkills) {
    CPlayer& owner = On(1, 9, 0, 0);
    owner.m_nDir = 0;
    // (slide, running, skills 1, 3 and 4, tackle direction, the answers that may come, the answers that
    //  must come over the draws)
    struct Case {
        const char* what;
        bool slide;
        bool running;
        int s1, s3, s4;
        int dir;
        std::vector<int> may;
        std::vector<int> must;
    } cases[] = {
        {"standing, running, clumsy", false, true, 0, 0, 0, 0, {1}, {1}},
        {"standing, running, agile", false, true, 0, 100, 100, 0, {1, 2}, {1, 2}},
        {"slide, walking, clumsy", true, false, 0, 0, 0, 0, {3}, {3}},
        {"slide, walking, agile, from the side", true, false, 0, 100, 100, 4, {3}, {3}},
        {"slide, walking, nimble, head on", true, false, 0, 80, 80, 0, {3, 5}, {3, 5}},
        {"slide, running, clumsy", true, true, 0, 0, 0, 0, {1}, {1}},
        {"slide, running, agile, from the side", true, true, 100, 100, 100, 4, {1, 2}, {1, 2}},
        {"slide, running, nimble, head on", true, true, 0, 80, 80, 0, {1, 2, 5}, {1, 5}},
    };
    uint8_t skills[CPlayer::kStatCount] = {};
    owner.m_pAbility = skills;
    srand(7);
    for (const Case& c : cases) {
        skills[1] = static_cast<uint8_t>(c.s1);
        skills[3] = static_cast<uint8_t>(c.s3);
        skills[4] = static_cast<uint8_t>(c.s4);
        owner.m_nSpeed = c.running ? owner.m_nRunSpeed + 100 : owner.m_nRunSpeed;
        std::vector<int> seen;
        for (int i = 0; i < 300; ++i) {
            const int r = c.slide ? owner.GetSlideTackleReaction(c.dir) : owner.GetTackleReaction();
            EXPECT_NE(std::find(c.may.begin(), c.may.end(), r), c.may.end()) << c.what << " answered " << r;
            seen.push_back(r);
        }
        for (int r : c.must)
            EXPECT_NE(std::find(seen.begin(), seen.end(), r), seen.end()) << c.what << " never answered " << r;
    }
    owner.m_pAbility = nullptr;
}

TEST_F(DefendingTest, TheRefereesLeniencyComesFromTheSetUpWithinItsDrawnRange) {
    // (the set-up's value, the leniency judged with): a set-up read from outside is held to 0-15.
    struct Case {
        int stored;
        int used;
    } cases[] = {{9, 9}, {5, 5}, {15, 15}, {16, 15}, {-3, 0}, {32767, 15}};
    const int16_t drawn = device->GetNewMatchInfo().refereeLeniency;
    for (const Case& c : cases) {
        device->GetNewMatchInfo().refereeLeniency = static_cast<int16_t>(c.stored);
        EXPECT_EQ(FoulJudge::SetUpLeniency(device), c.used) << c.stored;
    }
    EXPECT_EQ(FoulJudge::SetUpLeniency(nullptr), 0);
    device->GetNewMatchInfo().refereeLeniency = drawn;
}

TEST_F(DefendingTest, TheDelayedTrackNeverReadsBeyondItsTwentySamples) {
    TeamShareStatus& s = Status();
    for (int i = 0; i < 21; ++i)
        s.delayedTrack[i] = M3DXVector3{i * 100, 0, 0};
    const CFootBall& ball = *ai.GetBall();
    // (t, alongside, expected x): samples by trunc(t), the last one from 20 on; the velocity in slot 20.
    struct Case {
        float t;
        bool alongside;
        int x;
    } cases[] = {{0.5f, false, 0}, {19.5f, false, 1900}, {20.0f, false, 1900}, {25.0f, false, 1900},
                 {20.0f, true, 1900 + 2000 * 26}};
    for (const Case& c : cases)
        EXPECT_EQ(TackleRules::TacklePoint(ball, &s, true, c.t, c.alongside).x, c.x) << c.t;
}

class CCardHook final : public IFoulReferee {
public:
    void DoFoul(CPlayer*, int, CPlayer*) override {}
    void BookCard(CPlayer* offender, int kind) override { cards.push_back({offender, kind}); }
    struct Card {
        CPlayer* offender;
        int kind;
    };
    std::vector<Card> cards;
};

TEST_F(DefendingTest, AFoulsCardRestartAndCounter) {
    // (offender slot, offender x (team 0 defends -x), foul type, earlier yellows, his state,
    //  card kind, match state after, his yellow and red records after, whether he is sent off)
    struct Case {
        const char* what;
        int slot;
        int x;
        int type;
        int yellows;
        int state;
        int card;
        int matchState;
        int yellowAfter;
        int redAfter;
        bool sentOff;
    } cases[] = {
        {"plain foul in midfield", 5, -20000, 1, 0, PS_RUN_TO, 1, MS_FOULFREEKICK, 0, 0, false},
        {"first yellow", 5, -20000, 2, 0, PS_RUN_TO, 2, MS_FOULFREEKICK, 1, 0, false},
        {"second yellow from a standing tackle outside the area", 5, -20000, 2, 1, PS_TACKLE, 1, MS_FOULFREEKICK, 1, 0,
         false},
        {"second yellow from a slide", 5, -20000, 2, 1, PS_SLIDE_TACKLE, 3, MS_FOULFREEKICK, 1, 1, true},
        {"keeper's foul", 0, -20000, 2, 0, PS_RUN_TO, 1, MS_FOULFREEKICK, 0, 0, false},
        {"plain foul in his own area", 5, -125000, 1, 0, PS_RUN_TO, 2, MS_PENALTY, 1, 0, false},
        {"red in the area", 5, -125000, 3, 0, PS_RUN_TO, 3, MS_PENALTY, 0, 1, true},
        {"red in midfield", 7, -20000, 3, 0, PS_SLIDE_TACKLE, 3, MS_FOULFREEKICK, 0, 1, true},
    };
    for (const Case& c : cases) {
        CCardHook hook;
        FoulReferee::Bind(&hook);
        Team(0).ResetCardsAndRatings();
        for (CPlayer& p : Team(0).m_players)
            p.SetAvailable(1);
        teams->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
        CPlayer& off = On(0, c.slot, c.x, 0);
        CPlayer& victim = On(1, 9, c.x + 800, 0);
        Team(0).SetYellowCards(Team(0).GetSlotMember(c.slot), c.yellows);
        off.m_nState = c.state;
        victim.m_nState = PS_FOUL;
        const int fouls = Team(0).m_foulCount;
        teams->Decision() = PendingDecision();
        off.DoFoul(c.type, &victim);
        const bool booked = c.card == 2 || c.card == 3;
        // A card is shown before the restart: the decision waits with the card scene at the foul point.
        if (booked) {
            EXPECT_EQ(teams->GetMatchState(), MS_DECISION) << c.what;
            EXPECT_EQ(teams->Decision().state, MS_CARD) << c.what;
            EXPECT_EQ(teams->Decision().team, &Team(1)) << c.what;
            EXPECT_EQ(teams->Decision().a, victim.m_vPos.x) << c.what;
            EXPECT_EQ(off.GetControl() == CPlayer::kControlOff, false) << c.what << ": still on until the scene ends";
        }
        EXPECT_EQ(EndTheCardScene(), booked) << c.what;
        EXPECT_EQ(device->GetNewMatchInfo().lastFoulCard, c.card) << c.what;
        EXPECT_EQ(Team(0).m_foulCount, fouls + 1) << c.what;
        EXPECT_EQ(Status().fouler, &off) << c.what;
        // The booking reaches the team's records and counts.
        EXPECT_EQ(Team(0).GetYellowCard(c.slot), c.yellowAfter) << c.what;
        EXPECT_EQ(Team(0).GetRedCard(c.slot), c.redAfter) << c.what;
        EXPECT_EQ(Team(0).GetTeamYellowCount(), c.card == 2 ? 1 : 0) << c.what;
        EXPECT_EQ(Team(0).GetTeamRedCount(), c.card == 3 ? 1 : 0) << c.what;
        // A player sent off leaves the pitch before the restart and is no longer the carded player.
        EXPECT_EQ(off.GetControl() == CPlayer::kControlOff, c.sentOff) << c.what;
        EXPECT_EQ(Team(0).IsMemberSentOff(Team(0).GetSlotMember(c.slot)), c.sentOff) << c.what;
        EXPECT_EQ(Team(0).m_cardField, booked ? -1 : c.slot) << c.what << ": the scene's end spends the booking";
        ASSERT_EQ(hook.cards.size(), booked ? 1u : 0u) << c.what;
        if (booked) {
            EXPECT_EQ(hook.cards[0].kind, c.card) << c.what;
        }
        EXPECT_EQ(teams->GetMatchState(), c.matchState) << c.what;
        EXPECT_EQ(Status().stateTeam, &Team(1)) << c.what;
        FoulReferee::Bind(nullptr);
    }
    Team(0).ResetCardsAndRatings();
}

// The whole path of a foul from a placed duel: a slide from behind that meets the carrier's legs before
// the ball brings him down, the referee judges it (from behind it is always a foul, with or without a
// card), and the match restarts at the spot: a penalty in the slider's own area, counted once, else a
// free kick.
TEST_F(DefendingTest, ASlideFromBehindThatTakesTheManRestartsAtTheSpot) {
    const struct {
        const char* where;
        int x;
        int matchState;
        int penalties;
    } rows[] = {{"in his own area", -116000, MS_PENALTY, 1}, {"in midfield", -30000, MS_FOULFREEKICK, 0}};
    // The referee's judgement and the slide draw from the game's random source: the same draws in any
    // order of tests.
    std::srand(1);
    // The straight slide: contact at frame 3, sought until frame 7, reach 1500.
    _PlayerKeyFrameInfo& key = keyFrames->records[147];
    key.keyFrame = 3;
    key.endFrame = 7;
    key.reach = 1500;
    key.action = 81;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        Team(0).ResetCardsAndRatings();
        Team(0).ResetMatchCounters();
        Team(1).ResetMatchCounters();
        teams->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
        teams->Decision() = PendingDecision();
        // Team 0 defends -x: the carrier runs toward its goal, the slider comes from behind him.
        const int towardGoal = CVectorHelper::DegreeFromCoordinate(-1, 0);
        CPlayer& carrier = On(1, 9, row.x, 0, towardGoal);
        CPlayer& slider = On(0, 5, row.x + 2000, 0, towardGoal);
        // His side has its eleven, far from the duel: a booking's end counts who is left on the pitch.
        for (int s = 0; s < CTeam::kPlayers; ++s)
            if (s != 5)
                On(0, s, 120000, 8000 * s - 40000);
        Own(carrier);
        Ball(row.x - 2500, 0); // running ahead of him, out of the slide's reach
        carrier.SetState(PS_WAIT, nullptr);
        carrier.SetCommand(PC_WAIT, nullptr);
        carrier.m_nSpeed = 0;
        slider.m_nSpeed = slider.m_nRunSpeed;
        Refresh();
        const int fouls = Team(0).m_foulCount;
        Orders::SetState<PS_SLIDE_TACKLE>(slider);
        for (int t = 0; t < 40 && carrier.GetStateId() != PS_FOUL; ++t) {
            slider.UpdateState();
            slider.UpdatePosition();
        }
        auto& slide = static_cast<CPlayerState_SlideTackle&>(*slider.GetPlayerState(PS_SLIDE_TACKLE));
        EXPECT_FALSE(slide.IsBallWon());
        ASSERT_TRUE(slide.IsBodyHit());
        ASSERT_EQ(carrier.GetStateId(), PS_FOUL);
        EndTheCardScene();
        EXPECT_EQ(Team(0).m_foulCount, fouls + 1);
        EXPECT_EQ(Status().fouler, &slider);
        EXPECT_EQ(teams->GetMatchState(), row.matchState);
        EXPECT_EQ(Status().stateTeam, &Team(1));
        EXPECT_EQ(Team(1).m_stats[CTeam::kStatPenalties], row.penalties);
        // In his own area even a plain foul is booked.
        if (row.penalties) {
            EXPECT_EQ(Team(0).GetTeamYellowCount() + Team(0).GetTeamRedCount(), 1);
        }
        for (CPlayer& p : Team(0).m_players)
            p.SetAvailable(1);
        Status().ballOwner = nullptr;
    }
    Team(0).ResetCardsAndRatings();
    Team(0).ResetMatchCounters();
    Team(1).ResetMatchCounters();
}

TEST_F(DefendingTest, ARedCardThatLeavesSixOnThePitchForfeitsTheMatch) {
    // (players already off before the red card, match state after, score after)
    struct Case {
        int off;
        int matchState;
        int home, away;
    } cases[] = {{3, MS_FOULFREEKICK, 0, 0}, {4, MS_PERIODEND, 0, 3}};
    for (const Case& c : cases) {
        Team(0).ResetMatchCounters();
        Team(1).ResetMatchCounters();
        teams->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
        for (int s = 0; s < CTeam::kPlayers; ++s)
            Player(0, s).SetAvailable(s == 0 || s > c.off ? 1 : 0);
        CPlayer& off = On(0, 5, -20000, 0);
        CPlayer& victim = On(1, 9, -19200, 0);
        off.m_nState = PS_SLIDE_TACKLE;
        victim.m_nState = PS_FOUL;
        off.DoFoul(3, &victim);
        EXPECT_TRUE(EndTheCardScene()) << c.off;
        EXPECT_EQ(off.GetControl(), CPlayer::kControlOff) << c.off;
        EXPECT_EQ(teams->GetMatchState(), c.matchState) << c.off;
        EXPECT_EQ(Team(0).m_score, c.home) << c.off;
        EXPECT_EQ(Team(1).m_score, c.away) << c.off;
    }
    Team(0).ResetMatchCounters();
    Team(1).ResetMatchCounters();
}

TEST_F(DefendingTest, AnInjuredVictimIsRecordedByHisTeam) {
    teams->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
    CPlayer& off = On(0, 5, -20000, 0);
    CPlayer& victim = On(1, 9, -19200, 0);
    off.m_nState = PS_SLIDE_TACKLE;
    victim.m_nState = PS_FOUL;
    victim.m_bInjured = 1;
    off.DoFoul(1, &victim);
    EXPECT_EQ(Team(1).GetInjury(9), 1);
    EXPECT_EQ(Team(0).GetInjury(5), 0);
    victim.m_bInjured = 0;
    Team(1).ResetCardsAndRatings();
}

TEST_F(DefendingTest, APlainFoulOnAnInjuredOrUninjuredVictimInTheArea) {
    // (victim injured, match state after, pending decision)
    struct Case {
        bool injured;
        int matchState;
        int pending;
    } cases[] = {{true, MS_PENALTY, 0}, {false, MS_DECISION, MS_PENALTY}};
    for (const Case& c : cases) {
        teams->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
        teams->Decision() = PendingDecision();
        // A keeper's foul books no card, so a plain foul stays plain inside the area.
        CPlayer& off = On(0, 0, -125000, 0);
        CPlayer& victim = On(1, 9, -124000, 0);
        victim.m_bInjured = c.injured ? 1 : 0;
        victim.m_nState = PS_FOUL;
        off.DoFoul(1, &victim);
        EXPECT_EQ(teams->GetMatchState(), c.matchState) << c.injured;
        EXPECT_EQ(teams->Decision().state, c.pending) << c.injured;
        if (c.pending) {
            EXPECT_EQ(teams->Decision().a, -1);
            EXPECT_EQ(teams->Decision().team, &Team(1));
        }
        victim.m_bInjured = 0;
    }
}

// A goalkeeper's foul is never booked, even one that would be a yellow card for an outfield player, and
// its commentary is the keeper's own line; the crowd reacts by the fouler's side.
TEST_F(DefendingTest, AKeepersFoulIsNeverBookedAndHasItsOwnLine) {
    struct CSounds final : IMatchSound {
        void PlaySFX(int id) override { effects.push_back(id); }
        void PlayStream(int id) override { streams.push_back(id); }
        void SetBusyNoiseFlag(bool) override {}
        void ResumeBankBGM() override {}
        std::vector<int> effects, streams;
    } sounds;
    MatchServices services = ai.Services();
    const MatchServices before = services;
    services.sound = &sounds;
    ai.SetServices(services);
    Team(0).ResetCardsAndRatings();
    teams->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
    CPlayer& keeper = On(0, 0, -20000, 0);
    CPlayer& victim = On(1, 9, -19200, 0);
    keeper.m_nState = PS_RUN_TO;
    victim.m_nState = PS_FOUL;
    teams->Decision() = PendingDecision();
    keeper.DoFoul(2, &victim);
    EXPECT_EQ(device->GetNewMatchInfo().lastFoulCard, 1);
    EXPECT_EQ(Team(0).GetTeamYellowCount(), 0);
    EXPECT_EQ(teams->GetMatchState(), MS_FOULFREEKICK);
    ASSERT_FALSE(sounds.streams.empty());
    EXPECT_EQ(sounds.streams.back(), 4844);
    ASSERT_GE(sounds.effects.size(), 2u);
    EXPECT_EQ(sounds.effects.front(), 25) << "the whistle";
    EXPECT_TRUE(sounds.effects.back() == 76 || sounds.effects.back() == 77) << "the home crowd's reaction";
    ai.SetServices(before);
    Team(0).ResetCardsAndRatings();
}

TEST_F(DefendingTest, DoFoulDoesNothingInTrainingOrBeforeTheVictimFalls) {
    CPlayer& off = On(0, 5, -20000, 0);
    CPlayer& victim = On(1, 9, -19000, 0);
    struct Case {
        int aiType;
        int victimState;
    } cases[] = {{0, PS_RUN_ON}, {1, PS_FOUL}};
    for (const Case& c : cases) {
        device->GetNewMatchInfo().kind = c.aiType;
        victim.m_nState = c.victimState;
        off.DoFoul(1, &victim);
        EXPECT_EQ(Team(0).m_foulCount, 0) << c.aiType;
        EXPECT_EQ(teams->GetMatchState(), MS_PLAY) << c.aiType;
    }
    device->GetNewMatchInfo().kind = 0;
}

TEST_F(DefendingTest, TheStruggleKindDecidesTheBehaviour) {
    CPlayer& p = On(0, 5, 0, 0);
    struct Case {
        int kind;
        bool side;
        int behaviour; // -1 unchanged
    } cases[] = {{5, false, -1}, {2, false, 10}, {2, true, 9}, {4, false, 8}, {4, true, 7}};
    for (const Case& c : cases) {
        p.SetBehavior(2, 1);
        p.m_nState = PS_RUN_ON;
        p.m_fStruggleTime = 0;
        p.SetStruggle(c.kind, c.side);
        p.UpdateStrugglePullAndResist();
        EXPECT_GT(p.m_fStruggleTime, 0.0f) << c.kind;
        EXPECT_EQ(p.GetBehavior(), c.behaviour < 0 ? 2 : c.behaviour) << c.kind << c.side;
    }
}

// ---- shoving ----

class ShoveTest : public DefendingTest {
protected:
    CPlayerShove& Shove() { return *ai.GetShove(); }
    void Run() {
        Refresh();
        Shove().ShoveAll();
    }
    static int Gap(const CPlayer& a, const CPlayer& b) { return CVectorHelper::Distance(a.m_vPos.x - b.m_vPos.x, a.m_vPos.z - b.m_vPos.z); }
};

TEST_F(ShoveTest, PairsWithoutTheBallSplitBySomeStrengthAndKeepersHoldTheirArea) {
    // (a's strength, b's strength, a's share of the 1000 overlap)
    struct Case {
        int sA, sB, moveA;
    } cases[] = {{65, 65, 500}, {90, 10, 100}, {0, 0, 500}};
    for (const Case& c : cases) {
        CPlayer& a = On(0, 5, 0, 0);
        CPlayer& b = On(1, 5, 1000, 0);
        ability[0][5][13] = static_cast<uint8_t>(c.sA);
        ability[1][5][13] = static_cast<uint8_t>(c.sB);
        Status().ballOwner = nullptr;
        Run();
        EXPECT_EQ(a.m_vPos.x, -c.moveA) << c.sA << "/" << c.sB;
        EXPECT_GE(Gap(a, b), 1996);
    }
    // A keeper in his own area yields nothing: team 1's keeper (defending +x) finds the forward, who
    // takes the whole push.
    Player(0, 5).SetAvailable(0);
    Player(1, 5).SetAvailable(0);
    CPlayer& k = On(1, 0, 125000, 0);
    CPlayer& f = On(0, 9, 124000, 0);
    Run();
    EXPECT_EQ(k.m_vPos.x, 125000);
    EXPECT_EQ(f.m_vPos.x, 123000);
}

TEST_F(ShoveTest, ThePushOnTheOwner) {
    // The defender exactly at the reach limit: the owner slows, nobody moves (unless the owner waits).
    CPlayer& owner = On(1, 9, 0, 0, 0xC000);
    Own(owner);
    const int reach = Team(0).getDifficultySetting(383) * 100;
    CPlayer& d = On(0, 5, -reach, 0);
    owner.m_nSpeed = 400;
    owner.m_nState = PS_RUN_ON;
    Run();
    EXPECT_EQ(d.m_vPos.x, -reach);
    EXPECT_EQ(owner.m_vPos.x, 0);
    const int k = 100 - Team(0).getDifficultySetting(385);
    EXPECT_EQ(owner.m_nShoveSpeed, 400 * k / 100);
    // A team-mate nearer than 2000 steps back to 2000; the owner does not move.
    CPlayer& mate = On(1, 8, 1500, 0);
    d.SetAvailable(0);
    Run();
    EXPECT_EQ(owner.m_vPos.x, 0);
    EXPECT_EQ(mate.m_vPos.x, 2000);
    // An owner nobody pushes this tick has no struggle time.
    owner.m_fStruggleTime = 7;
    mate.SetAvailable(0);
    Run();
    EXPECT_EQ(owner.m_fStruggleTime, 0.0f);
}

// A shove role is a shoulder duel's kind (1-5): a plain contact between two players, or a defender in
// reach with his back to the owner, leaves both at 0 (a presser with role 0 may still slide in).
TEST_F(ShoveTest, OnlyAShoulderDuelGivesAShoveRole) {
    const int toPlusX = CVectorHelper::DegreeFromCoordinate(1000, 0);
    struct Case {
        const char* what;
        bool withOwner;
        int facing; // the defender's, 16-bit angle
        int defenderRole, otherRole;
    } cases[] = {
        {"two players without the ball 1000 apart", false, toPlusX, 0, 0},
        {"a defender facing the owner within reach", true, toPlusX, 4, 3},
        {"a defender in reach with his back to the owner", true, (toPlusX + 0x8000) & 0xFFFF, 0, 0},
    };
    for (const Case& c : cases) {
        CPlayer& d = On(0, 5, -1000, 0, c.facing);
        CPlayer& o = On(1, 9, 0, 0, 0xC000);
        d.m_nState = PS_RUN_TO;
        if (c.withOwner)
            Own(o);
        else
            Status().ballOwner = nullptr;
        Run();
        EXPECT_NE(d.m_pShovePartner, nullptr) << c.what;
        EXPECT_EQ(d.m_nShoveRole, c.defenderRole) << c.what;
        EXPECT_EQ(o.m_nShoveRole, c.otherRole) << c.what;
    }
}

TEST_F(ShoveTest, PlayersOffTheCellTableAndAThirdOfATeamInACellTakeNoShove) {
    // Beyond the goal line by more than half a cell.
    CPlayer& a = On(0, 5, 140000, 0);
    CPlayer& b = On(1, 5, 140500, 0);
    Run();
    EXPECT_EQ(a.m_vPos.x, 140000);
    EXPECT_EQ(b.m_vPos.x, 140500);
    a.SetAvailable(0);
    b.SetAvailable(0);
    // Three of team 0 in one cell: two places, the third entered takes the second's, so team 1's later
    // player never finds the second.
    CPlayer& second = On(0, 3, 3000, 3000);
    CPlayer& late = On(1, 5, 3500, 3000);
    Run();
    // With the cell to himself the second is found and shoved.
    EXPECT_GE(Gap(second, late), 1996);
    const M3DXVector3 s3{3000, 0, 3000}, l3{3500, 0, 3000};
    second.SetPosition(&s3);
    late.SetPosition(&l3);
    On(0, 2, -3000, -3000);
    On(0, 4, -2000, 2000);
    Run();
    EXPECT_EQ(Gap(second, late), 500);
}

TEST_F(ShoveTest, NoTwoPlayersWithoutTheBallStayInsideTheirSpaceAfterAShove) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(-120000, 120000), z(-80000, 80000), near(-1900, 1900);
    int separated = 0;
    for (int placement = 0; placement < 1000; ++placement) {
        // Isolated pairs and singles: a new player lands either far from everybody (6000) or within 2000 of
        // exactly one player who has no partner yet, so that one pass can separate every pair.
        std::vector<CPlayer*> placed;
        std::vector<int> partnered;
        for (int t = 0; t < 2; ++t)
            for (int s = 1; s < CTeam::kPlayers; ++s) {
                CPlayer& p = Player(t, s);
                M3DXVector3 at{};
                for (int tries = 0; tries < 200; ++tries) {
                    const bool pair = !placed.empty() && (rng() % 3 == 0);
                    size_t with = pair ? rng() % placed.size() : 0;
                    if (pair && partnered[with])
                        continue;
                    at = pair ? M3DXVector3{placed[with]->m_vPos.x + near(rng), 0, placed[with]->m_vPos.z + near(rng)}
                              : M3DXVector3{x(rng), 0, z(rng)};
                    int close = 0, tooClose = 0;
                    for (size_t i = 0; i < placed.size(); ++i) {
                        const int g = CVectorHelper::Distance(placed[i]->m_vPos.x - at.x, placed[i]->m_vPos.z - at.z);
                        tooClose += g < 6000 && !(pair && i == with) ? 1 : 0;
                        close += g < 6000 ? 1 : 0;
                    }
                    if (tooClose == 0 && close == (pair ? 1 : 0)) {
                        if (pair)
                            partnered[with] = 1;
                        p.SetAvailable(1);
                        p.SetPosition(&at);
                        placed.push_back(&p);
                        partnered.push_back(pair ? 1 : 0);
                        break;
                    }
                }
            }
        Status().ballOwner = nullptr;
        Run();
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j) {
                const int g = Gap(*placed[i], *placed[j]);
                EXPECT_GE(g, CPlayerShove::kSpace - 4) << placement << " " << i << " " << j;
                separated += partnered[j] && g < 2100 ? 1 : 0;
            }
        for (int t = 0; t < 2; ++t)
            for (int s = 1; s < CTeam::kPlayers; ++s)
                Player(t, s).SetAvailable(0);
    }
    // The placements did bring pairs together.
    EXPECT_GT(separated, 1000);
}

} // namespace
