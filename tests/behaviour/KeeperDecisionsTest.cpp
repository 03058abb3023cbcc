// The goalkeeper's decisions on his player object: the rush-out draw and its waiting, the rush-out
// question in play, the guard position, the one-on-one tests and the save behaviour of a save clip.
#include "BallStateFixture.h"

#include "match/DefencePools.h"
#include "match/Input.h"
#include "match/behaviour/PlayerKeeperStates.h"
#include "match/behaviour/PlayerParams.h"
#include "match/KeyBits.h"
#include "match/ShareStatus.h"
#include "match/Team.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class KeeperDecisions : public BallStateFixture {
protected:
    void SetUp() override {
        BallStateFixture::SetUp();
        srand(1);
        teams->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
        Team(0).m_gkRushOut = 1;
        ASSERT_EQ(Team(0).GetAttackDirection(), 1) << "team 0 defends the goal at -x";
    }
    void TearDown() override { srand(1); }
    CTeam& Team(int t) { return teams->GetTeam(t); }
    // Team 0's keeper at pos facing +x, guarding, with rush skill s.
    CPlayer& Keeper(const M3DXVector3& pos, int skill = 70) {
        CPlayer& k = Player(0, 0);
        k.m_vPos = k.m_vPrevPos = pos;
        k.SetRotation(4 * 4096);
        k.SetState(PS_GK_GUARD_MOVE, nullptr);
        Team(0).WorkingAbility(Team(0).GetSlotMember(0))[21] = static_cast<uint8_t>(skill);
        return k;
    }
    // The chest catch: hands 1000 ahead of him at 0-3000 high, met at frame 2.
    void ChestCatch() { SaveKey(165, 2, 100, {5, 1000, 0, 2000, 0, 3000}); }
    void Facts(CPlayer& k) {
        const M3DXVector3 b = Ball().GetPosition();
        k.m_nAngleToBall = CVectorHelper::DegreeFromCoordinate(b.x - k.m_vPos.x, b.z - k.m_vPos.z);
        k.m_nDirToBall = static_cast<int16_t>(CVectorHelper::DirFromDegree(k.m_nAngleToBall));
        k.m_nDistToBall = CVectorHelper::Distance(b.x - k.m_vPos.x, b.z - k.m_vPos.z);
    }
};

TEST_F(KeeperDecisions, TheRushDrawAgainstHisSkill) {
    const struct {
        int skill, chance;
    } chances[] = {{0, 50}, {59, 50}, {60, 50}, {80, 25}, {98, 2}, {99, 0}};
    for (const auto& c : chances)
        EXPECT_EQ(Keeper(M3DXVector3(-130000, 0, 0), c.skill).RushChance(), c.chance) << c.skill;

    // Each draw as the random source gives it: a rush beats the chance; a stay waits chance / 20.
    Status().ballOwner = nullptr;
    for (int skill : {50, 99}) {
        CPlayer& k = Keeper(M3DXVector3(-130000, 0, 0), skill);
        int rushes = 0;
        for (unsigned seed = 1; seed <= 40; ++seed) {
            k.m_nRushWait = -1;
            srand(seed);
            const int r = Math::Random(100);
            srand(seed);
            const bool rushed = k.checkRush();
            EXPECT_EQ(rushed, r > k.RushChance()) << "skill " << skill << " draw " << r;
            EXPECT_EQ(k.m_nRushWait, rushed ? -1 : k.RushChance() / 20);
            rushes += rushed;
        }
        EXPECT_GT(rushes, skill == 99 ? 38 : 10);
    }
    // With a holder, a waiting draw only counts its wait down.
    CPlayer& k = Keeper(M3DXVector3(-130000, 0, 0), 99);
    Status().ballOwner = &Player(1, 9);
    k.m_nRushWait = 1;
    EXPECT_FALSE(k.checkRush());
    EXPECT_FALSE(k.checkRush());
    EXPECT_EQ(k.m_nRushWait, -1);
    Status().ballOwner = nullptr;
}

TEST_F(KeeperDecisions, ARunningRushOutHoldsThenStops) {
    CPlayer& k = Keeper(M3DXVector3(-130000, 0, 0));
    _Cmd_Param_GK_RushOut rush{};
    Orders::SetCommand<PC_GK_RUSH_OUT>(k, rush);
    ASSERT_EQ(k.GetCommandId(), PC_GK_RUSH_OUT);
    k.m_nRushHold = 3;
    EXPECT_TRUE(k.noRush());
    EXPECT_TRUE(k.noRush());
    EXPECT_FALSE(k.noRush());
    EXPECT_EQ(k.m_nRushHold, 0);
    EXPECT_EQ(k.m_nRushWait, 20);
}

TEST_F(KeeperDecisions, RushOutAnswersInPlay) {
    struct Case {
        const char* what;
        bool sideMayRush;
        int ballState;
        M3DXVector3 ball;
        int answer;
    } cases[] = {
        {"a shot in his focus area: at once", true, FBS_SHOOT, {-100000, 500, 0}, 1},
        {"a shot while his side may not rush", false, FBS_SHOOT, {-100000, 500, 0}, 0},
        {"a shot still far out", true, FBS_SHOOT, {-60000, 500, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Team(0).m_gkRushOut = c.sideMayRush ? 1 : 0;
        CPlayer& k = Keeper(M3DXVector3(-130000, 0, 0));
        Status().ballOwner = nullptr;
        Ball().PutDownFootball(c.ball.x, c.ball.z);
        Ball().SetBallState(c.ballState);
        Facts(k);
        k.m_nRushHold = 0;
        EXPECT_EQ(k.IsGKNeedRushOut(), c.answer);
    }

    // A human of his side holding the rush key: 2 from the eleventh tick.
    Team(0).m_gkRushOut = 1;
    CPlayer& k = Keeper(M3DXVector3(-130000, 0, 0));
    Ball().PutDownFootball(-20000, 0);
    Facts(k);
    CInput input;
    input.m_iKeyHold = KEY_FREE_OPPONENT_BALL;
    Player(0, 6).SetInputRaw(&input);
    for (int t = 1; t <= 12; ++t)
        EXPECT_EQ(k.IsGKNeedRushOut(), t >= 11 ? 2 : 0) << "tick " << t;
    Player(0, 6).SetInputRaw(nullptr);
    EXPECT_NE(k.IsGKNeedRushOut(), 2);
    EXPECT_EQ(k.m_nRushKeyTicks, 0) << "the count starts again once the key is let go";
}

// The holder's test makes one pass over the keeper himself: his own view of the ball decides.
TEST_F(KeeperDecisions, AHolderRunningAtGoalIsMetOnlyWithTheBallBesideOrBehindHim) {
    struct Case {
        const char* what;
        M3DXVector3 keeper;
        M3DXVector3 holder;
        bool rushes;
    } cases[] = {
        {"the ball in front of him", {-130000, 0, 0}, {-110000, 0, 0}, false},
        {"the ball beside him, away", {-130000, 0, 0}, {-130000, 0, 12000}, true},
        {"the ball beside him, at his feet", {-130000, 0, 0}, {-130000, 0, 3000}, false},
        {"near him, the holder not deep", {-115000, 0, 0}, {-115000, 0, 7000}, false},
        {"near him, the holder deep in the box", {-125000, 0, 0}, {-125000, 0, 7000}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlayer& k = Keeper(c.keeper);
        CPlayer& h = Player(1, 9);
        h.m_vPos = c.holder;
        Ball().PutDownFootball(c.holder.x, c.holder.z);
        Facts(k);
        EXPECT_EQ(k.KeeperRushesAtHolder(h), c.rushes);
    }
}

TEST_F(KeeperDecisions, TheGuardPointAdvancesWithTheBallsDistance) {
    struct Case {
        const char* what;
        M3DXVector3 ball;
        int x;
    } cases[] = {
        {"ball at the centre spot: 7680 off the guard line", {0, 0, 0}, -(131584 - 7680)},
        {"ball 20000 from his goal line: not advanced", {-115168, 0, 0}, -131584},
        {"ball in the other half: 15104 at most", {60000, 0, 0}, -(131584 - 15104)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlayer& k = Keeper(M3DXVector3(-131584, 0, 0));
        Status().ballOwner = nullptr;
        Ball().PutDownFootball(c.ball.x, c.ball.z);
        Facts(k);
        const M3DXVector3 g = k.GetGKNeedPosition();
        // The cone from behind the goal towards the ball is taken in steps of 256.
        EXPECT_NEAR(g.x, c.x, 256);
        EXPECT_EQ(g.y, 0);
        EXPECT_NEAR(g.z, 0, 16);
    }
    // The ball out wide: he stays inside his posts' width on the guard line.
    CPlayer& k = Keeper(M3DXVector3(-131584, 0, 0));
    Ball().PutDownFootball(-125000, 60000);
    Facts(k);
    const M3DXVector3 g = k.GetGKNeedPosition();
    EXPECT_LE(std::abs(g.z), 10240);
    EXPECT_LE(g.x, -92160);
    EXPECT_GE(g.x, -135168);
}

// With the ball out on the opponents' attacking wing the keeper guards against the attacker in the
// middle with the widest view of his goal whom his side leaves unmarked; a marked one only while nobody
// in the middle is free.
TEST_F(KeeperDecisions, AgainstACrossHeGuardsTowardTheFreeAttackerWithTheWidestView) {
    CPlayer& k = Keeper(M3DXVector3(-131584, 0, 0));
    Status().ballOwner = nullptr;
    Ball().PutDownFootball(-110000, 70000);
    Facts(k);
    CPlayer& wide = Player(1, 9);    // the wider view of the goal, on the +z side
    CPlayer& narrow = Player(1, 10); // farther out, on the -z side
    wide.m_vPos = M3DXVector3(-112000, 0, 3000);
    narrow.m_vPos = M3DXVector3(-100000, 0, -3500);
    Team(1).CalGridCoordinates();
    const CFootBall& b = Ball();
    ASSERT_EQ(Team(1).InFieldArea(Team(1).PosToGrid(b.GetPosition().x), Team(1).PosToGrid(b.GetPosition().z)),
              FIELD_AREA_ATTACK_WING);
    ASSERT_EQ(Team(1).InFieldArea(&wide), FIELD_AREA_ATTACK_CENTRE);
    ASSERT_EQ(Team(1).InFieldArea(&narrow), FIELD_AREA_ATTACK_CENTRE);
    for (int s = 1; s < CTeam::kPlayers; ++s)
        if (s != 9 && s != 10)
            Player(1, s).m_vPos = M3DXVector3(60000, 0, -40000 + 8000 * s);
    Team(1).CalGridCoordinates();
    CMarkPool& marks = *Team(0).GetMarkPool();
    struct Case {
        const char* name;
        bool wideMarked, narrowMarked;
        int side; // the sign of the guard point's z: the attacker he guards against
    } const cases[] = {
        {"both free: the wider view", false, false, 1},
        {"the wider view marked: the free one", true, false, -1},
        {"both marked: the wider view", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        marks.Clean();
        if (c.wideMarked) {
            ASSERT_EQ(marks.AddPair(4, 9), 1);
        }
        if (c.narrowMarked) {
            ASSERT_EQ(marks.AddPair(5, 10), 1);
        }
        const M3DXVector3 g = k.GetGKNeedPosition();
        EXPECT_EQ(g.z > 0 ? 1 : g.z < 0 ? -1 : 0, c.side) << g.x << "," << g.z;
    }
    marks.Clean();
}

// A straight ball along x at height 1500, `step` a sample, starting at x0 (the keeper's end at -x).
void StraightBall(CFootBall& ball, int x0, int step) {
    const int n = 40;
    for (int i = 0; i < n; ++i)
        ball.m_vFrames[i] = M3DXVector3(x0 + i * step, 1500, 0);
    ball.m_iFrameCount = n;
    ball.m_iCurFrame = 0;
    ball.m_vCurDest = ball.m_vFrames[n - 1];
    ball.m_iCurDestFrame = n - 1;
    ball.SetPosition(ball.m_vFrames[0]);
    ball.SetBallState(FBS_SHOOT);
}

TEST_F(KeeperDecisions, TheSaveFinderKeepsHisHandsOnThePitch) {
    ChestCatch();
    struct Case {
        const char* what;
        int keeperX;
        int facingDir;
        int ballX;
        bool saved;
    } cases[] = {
        {"facing the ball in front of his line", -130000, 4, -127000, true},
        {"the hands would be behind the goal line", -134500, 12, -133000, false},
        {"the ball out of his reach", -130000, 4, -110000, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CPlayer& p = Keeper(M3DXVector3(k.keeperX, 0, 0));
        p.SetRotation(k.facingDir * 4096);
        Status().ballOwner = nullptr;
        StraightBall(Ball(), k.ballX, -500);
        Facts(p);
        _PlayerGetBallParam g{};
        EXPECT_EQ(p.GetGKSaveBallAction(0, &g, 0, 2), k.saved);
        if (k.saved) {
            EXPECT_EQ(g.keyFrame.behavior, 165);
            const M3DXVector3 hand = p.GKHandPoint(165, p.m_nFacing);
            EXPECT_LT(std::abs(hand.x + g.vContact.x), 135168);
        }
        g.keyFrame = p.GetKeyFrameInfoOf(165);
        g.keyFrame.behavior = 165;
        EXPECT_EQ(p.CheckGKHandCanCollideBallInFuture(&g, 0, 0), k.saved);
    }
}

// The second save: a mid catch that did not hold the ball, or a dive that ends without it, starts the
// save the finder chooses while the ball is still loose in his box (with catch type 0); not in the
// shoot-out, not once an opponent holds the ball, and never after a back-high save, which gets up.
TEST_F(KeeperDecisions, ASecondSaveFollowsAMidCatchOrADiveThatMissedTheBall) {
    // The finder chooses the chest catch; the first saves reach nowhere near the ball.
    ChestCatch();
    Key(173, 2, 0, 105).endFrame = 5;
    SaveKey(155, 3, 93, {6, 300, 300, 0, 300, 300});
    Key(176, 2, 0, 119).endFrame = 5;
    struct Case {
        const char* what;
        int first;
        int period;
        bool opponentHolds;
        bool second;
    } cases[] = {
        {"a mid catch that missed", 173, 1, false, true},
        {"a dive that missed", 155, 1, false, true},
        {"a mid catch in the shoot-out", 173, 5, false, false},
        {"a mid catch with an opponent on the ball", 173, 1, true, false},
        {"a back-high save gets up", 176, 1, false, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        CPlayer& k = Keeper(M3DXVector3(-130000, 0, 0));
        StraightBall(Ball(), -127000, -500);
        Facts(k);
        Status().period = t.period;
        Status().ballOwner = t.opponentHolds ? &Player(1, 9) : nullptr;
        _State_Param_GK_Save r{};
        r.KeyFrameInfo = k.GetKeyFrameInfoOf(t.first);
        r.iCatchType = KeeperRules::kCatch;
        Orders::SetState<PS_GK_SAVE>(k, r);
        const auto& save = static_cast<const CPlayerState_GK_Save&>(*k.GetPlayerState(PS_GK_SAVE));
        bool second = false;
        int gotUp = 0;
        for (int i = 0; i < 60 && k.GetStateId() == PS_GK_SAVE && !second; ++i) {
            k.UpdateState();
            gotUp = gotUp || k.GetBehavior() == 138 ? 1 : 0;
            second = k.GetStateId() == PS_GK_SAVE && save.GetCatchType() == KeeperRules::kFumble;
        }
        EXPECT_EQ(second, t.second);
        EXPECT_FALSE(save.BallTouched()) << "the first save never reached the ball";
        if (t.second) {
            EXPECT_EQ(k.GetBehavior(), 165) << "the finder's save";
            EXPECT_EQ(gotUp, 0);
        } else if (t.first == 176) {
            EXPECT_EQ(gotUp, 1);
        }
        Status().period = 1;
        Status().ballOwner = nullptr;
        Ball().ResetStatus();
    }
}

// One on one: never without an opponent on the ball; at once when nobody covers the ball; with the
// presser covering, only when a team-mate stands in the keeper's line to the ball, nearer than it. The
// warning line plays once while the holder is in the keeper's area.
TEST_F(KeeperDecisions, OneOnOneOnlyAgainstAnAttackerOnTheBall) {
    struct Case {
        const char* what;
        int holderTeam;             // -1 nobody
        M3DXVector3 presser;        // home slot 2 as the main presser (x 0: no presser)
        M3DXVector3 inLine;         // home slot 4 (x 0: far away)
        bool oneOnOne;
    } cases[] = {
        {"nobody on the ball", -1, {}, {}, false},
        {"a team-mate on the ball", 0, {}, {}, false},
        {"nobody covers the attacker", 1, {}, {}, true},
        {"the presser covers from off the keeper's line", 1, {-123485, 0, 8485}, {}, false},
        {"the presser covers and a defender stands in the line", 1, {-123485, 0, 8485}, {-122000, 0, 500}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int s = 1; s < CTeam::kPlayers; ++s) {
            Player(0, s).m_vPos = M3DXVector3(20000 * (s - 5), 0, 60000);
            Player(0, s).SetAvailable(1);
        }
        CPlayer& k = Keeper(M3DXVector3(-130000, 0, 0));
        k.m_bOneOnOneWarned = 0;
        if (c.presser.x != 0)
            Player(0, 2).m_vPos = c.presser;
        if (c.inLine.x != 0)
            Player(0, 4).m_vPos = c.inLine;
        Ball().PutDownFootball(-115000, 0);
        CPlayer& holder = Player(c.holderTeam == 0 ? 0 : 1, 9);
        holder.m_vPos = M3DXVector3(-114000, 0, 0);
        Status().ballOwner = c.holderTeam >= 0 ? &holder : nullptr;
        for (int s = 0; s < CTeam::kPlayers; ++s)
            Facts(Player(0, s));
        CPressPool* press = Team(0).GetPressPool();
        ASSERT_NE(press, nullptr);
        press->Remove(2);
        if (c.presser.x != 0) {
            ASSERT_EQ(press->AddPress(2, PRESS_MAIN), 1);
        }
        EXPECT_EQ(k.GetCareAboutPlayer() == &Player(0, 2), c.presser.x != 0 && c.holderTeam == 1);
        sound.streams.clear();
        EXPECT_EQ(k.IsGKDef1On1(), c.oneOnOne);
        EXPECT_EQ(k.IsGKDef1On1(), c.oneOnOne) << "the same answer again";
        const bool warnedOnce = sound.streams == std::vector<int>{4872};
        EXPECT_EQ(warnedOnce, c.oneOnOne && c.presser.x != 0) << "warned only once the presser covers";
        press->Remove(2);
    }
    Status().ballOwner = nullptr;
}

// The one-on-one against a receiver: nobody on the ball, a receiver of the other side named, and a
// team-mate in the keeper's line to the ball, nearer than it.
TEST_F(KeeperDecisions, OneOnOneAgainstAReceiverNeedsAMateInTheLineToTheBall) {
    struct Case {
        const char* what;
        bool holder, receiver, mateInLine;
        bool expected;
    } cases[] = {
        {"receiver named, mate in the line", false, true, true, true},
        {"no receiver", false, false, true, false},
        {"mate off the line", false, true, false, false},
        {"somebody on the ball", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int s = 1; s < CTeam::kPlayers; ++s)
            Player(0, s).m_vPos = M3DXVector3(20000 * (s - 5), 0, 60000);
        CPlayer& k = Keeper(M3DXVector3(-130000, 0, 0));
        if (c.mateInLine)
            Player(0, 4).m_vPos = M3DXVector3(-122000, 0, 500);
        Ball().PutDownFootball(-115000, 0);
        Facts(k);
        Status().ballOwner = c.holder ? &Player(1, 9) : nullptr;
        Status().expectedReceiver[1] = c.receiver ? &Player(1, 9) : nullptr;
        EXPECT_EQ(k.IsGKDefReceverOn1(), c.expected);
    }
    Status().ballOwner = nullptr;
    Status().expectedReceiver[1] = nullptr;
}

TEST_F(KeeperDecisions, SaveBehaviourOfEachSaveClip) {
    const struct {
        int action;
        bool mirrored;
        int behaviour;
    } cases[] = {
        {102, true, 167}, {102, false, 168}, {89, false, 150}, {90, true, 151}, {93, false, 156},
        {96, false, 161}, {96, true, 150},   {105, false, 173}, {110, false, 150}, {119, true, 176},
        {123, false, 185}, {124, false, 150}, {0, false, 150},
    };
    const CPlayer& k = Player(0, 0);
    for (const auto& c : cases)
        EXPECT_EQ(k.GetGKSaveBehaviorFromAction(c.action, c.mirrored), c.behaviour) << c.action << " " << c.mirrored;
    EXPECT_EQ(Player(0, 5).GetGKSaveBehaviorFromAction(102, 0), 150) << "an outfield player";
}

} // namespace

namespace {

// The catch type the guard decides for a shot coming at him, read from the save he starts or, if he
// starts none this tick, from his guard state.
int DecidedCatchType(CPlayer& k) {
    k.UpdateState();
    if (k.GetStateId() == PS_GK_SAVE)
        return static_cast<const CPlayerState_GK_Save&>(*k.GetPlayerState(PS_GK_SAVE)).GetCatchType();
    return static_cast<const CPlayerState_GK_GuardMove&>(*k.GetPlayerState(PS_GK_GUARD_MOVE)).GetCatchType();
}

// The save decision's catch type over a shot flying at the keeper's chest: the editor's forced type, the
// parry rate of the difficulty level (the keeper's Defend of 65 is below the table's "Defense Min"), and
// a ball that has flown for longer than 950 ms, which is always caught.
TEST_F(KeeperDecisions, TheCatchTypeOverAShotAtHim) {
    ChestCatch();
    constexpr int kForceCatch = 428;
    struct Case {
        const char* what;
        int level;
        int forced;
        int flownSamples; // 50 ms each
        int catches, parries, fumbles; // of 200 shots, each at its own seed; -1: any
    } cases[] = {
        {"forced 3: catches only", 0, 3, 0, 200, 0, 0},
        {"forced 1: fumbles only", 0, 1, 0, 0, 0, 200},
        {"forced 1, but 1000 ms in flight: caught", 0, 1, 20, 200, 0, 0},
        {"forced 1, 950 ms in flight: still a fumble", 0, 1, 19, 0, 0, 200},
        {"level 0: about 45 in 100 parried", 0, 0, 0, -1, 84, -1},
        {"level 5: about 25 in 100 parried", 5, 0, 0, -1, 47, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device->setAllDifficultySetting(c.level);
        VarsManager::m_Vars[kForceCatch].value = c.forced;
        int counts[3] = {};
        for (unsigned seed = 1; seed <= 200; ++seed) {
            srand(seed);
            CPlayer& k = Keeper(M3DXVector3(-130000, 0, 0));
            Status().ballOwner = nullptr;
            StraightBall(Ball(), -127000 + c.flownSamples * 500, -500);
            Ball().m_iCurFrame = c.flownSamples;
            Ball().SetPosition(Ball().m_vFrames[c.flownSamples]);
            Facts(k);
            const int type = DecidedCatchType(k);
            ASSERT_GE(type, KeeperRules::kFumble);
            ASSERT_LE(type, KeeperRules::kCatch);
            ++counts[type];
            Ball().ResetStatus();
        }
        if (c.catches >= 0) {
            EXPECT_EQ(counts[KeeperRules::kCatch], c.catches);
        }
        if (c.fumbles >= 0) {
            EXPECT_EQ(counts[KeeperRules::kFumble], c.fumbles);
        }
        // The parries of 200 draws, within 18 of the rate (the few fumbles come first).
        if (c.forced == 0) {
            EXPECT_NEAR(counts[KeeperRules::kParry], c.parries, 18);
        } else {
            EXPECT_EQ(counts[KeeperRules::kParry], c.parries);
        }
    }
    VarsManager::m_Vars[kForceCatch].value = 0;
    device->setAllDifficultySetting(0);
}

// A ball coming at him between head and crossbar height is met with the upward save, but only while
// the ball at the save's key frame is still more than 600 in front of his goal line (the fumble catch
// type keeps the save finder's own catches out, so the fallback save decides).
TEST_F(KeeperDecisions, TheUpwardSaveOnlyWithTheBallInFrontOfHisLine) {
    constexpr int kForceCatch = 428;
    SaveKey(166, 2, 100, {5, 1000, 0, 2000, 0, 6000});
    struct Case {
        const char* what;
        int keeperX;
        bool saves;
    } cases[] = {
        {"4 m off his line", -131000, true},
        {"the ball 768 in front of his line", -134400, true},
        {"the ball 368 in front of his line", -134800, false},
    };
    VarsManager::m_Vars[kForceCatch].value = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlayer& k = Keeper(M3DXVector3(c.keeperX, 0, 0));
        Status().ballOwner = nullptr;
        // 5000 high along x at 500 a sample, level with him at the next sample, which is also where
        // the save's key frame meets it.
        StraightBall(Ball(), c.keeperX + 500, -500);
        for (int i = 0; i < Ball().m_iFrameCount; ++i)
            Ball().m_vFrames[i].y = 5000;
        Ball().SetPosition(Ball().m_vFrames[0]);
        Ball().m_vPrevPos = Ball().m_vFrames[0] + M3DXVector3(500, 0, 0);
        Facts(k);
        k.UpdateState();
        // Near his line the ball may still be met by a short parrying step, never by the upward save.
        const bool upward = k.GetStateId() == PS_GK_SAVE && k.GetBehavior() == 166;
        EXPECT_EQ(upward, c.saves) << "behaviour " << k.GetBehavior();
        Ball().ResetStatus();
    }
    VarsManager::m_Vars[kForceCatch].value = 0;
}

// When the save finder has nothing, the keeper still dives at a loose ball passing him in his box, but
// only at one whose flight ends toward his goal and under the bar: a ball going on across his area or
// rising over the bar is left alone (the fumble catch type keeps the finder's own saves out).
TEST_F(KeeperDecisions, TheFallbackDivesOnlyAtABallHeadingForHisGoal) {
    constexpr int kForceCatch = 428;
    for (int b : {157, 158})
        SaveKey(b, 4, 94, {8, 2000, 2000, 3000, 0, 3000});
    struct Case {
        const char* what;
        M3DXVector3 nearest; // where the ball passes him, 4500 off, at 1500 high, two samples on
        M3DXVector3 step;    // a sample
        int rise;            // height gained a sample after it passes him
        bool dives;
    } cases[] = {
        {"along his line into the goal", {-130000, 1500, 4500}, {-1500, 0, 0}, 0, true},
        {"across his area, ending wide", {-125500, 1500, 0}, {0, 0, 1500}, 0, false},
        {"toward the goal, over the bar", {-130000, 1500, 4500}, {-1500, 0, 0}, 2500, false},
    };
    VarsManager::m_Vars[kForceCatch].value = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlayer& k = Keeper(M3DXVector3(-130000, 0, 0));
        Status().ballOwner = nullptr;
        Status().lastBallLoser = &Player(1, 9);
        CFootBall& ball = Ball();
        const int n = 30;
        for (int i = 0; i < n; ++i) {
            M3DXVector3 at = c.nearest + M3DXVector3(c.step.x * (i - 2), 0, c.step.z * (i - 2));
            at.y = 1500 + (i > 2 ? c.rise * (i - 2) : 0);
            ball.m_vFrames[i] = at;
        }
        ball.m_iFrameCount = n;
        ball.m_iCurFrame = 0;
        ball.m_vCurDest = ball.m_vFrames[n - 1];
        ball.m_iCurDestFrame = n - 1;
        ball.m_vTarget = ball.m_vFrames[n - 1];
        ball.m_iTargetFrame = n - 1;
        ball.SetPosition(ball.m_vFrames[0]);
        ball.m_vPrevPos = ball.m_vFrames[0] - c.step;
        ball.SetBallState(FBS_SHOOT);
        Facts(k);
        k.UpdateState();
        const bool dived = k.GetStateId() == PS_GK_SAVE && (k.GetBehavior() == 157 || k.GetBehavior() == 158);
        EXPECT_EQ(dived, c.dives) << "state " << k.GetStateId() << " behaviour " << k.GetBehavior();
        if (!c.dives) {
            EXPECT_NE(k.GetStateId(), PS_GK_SAVE) << "no other save either";
        }
        Ball().ResetStatus();
    }
    VarsManager::m_Vars[kForceCatch].value = 0;
}

} // namespace
