// The Foul state: the referee's judgement over seeded draws, the cards and the counters, the report,
// the reactions' frames and speeds, and the records it refuses.
#include "TackleFixture.h"

#include "engine/math/Random.h"

#include <cstdlib>

namespace {

class FoulStateTest : public TackleFixture {
protected:
    // The fouled player of team 0 at the origin facing +x (dir 4).
    CPlayer& Fouled() {
        CPlayer& p = Player(0, 4);
        SetSpeeds(p);
        StandAtOrigin(p);
        return p;
    }
    // Team 1's offender in line-up slot `slot`, in state `state`.
    CPlayer& Offender(int slot, int state) {
        CPlayer& o = Player(1, slot);
        o.m_nFoulJudgeCount = 0;
        o.m_nState = state;
        return o;
    }
    // Starts the Foul state on p with a reaction that judges nothing (to bind the offender).
    CPlayerState_Foul& Bound(CPlayer& p, CPlayer* offender) {
        _State_Param_Foul r{};
        r.iReaction = 5;
        r.pTackler = offender;
        Orders::SetState<PS_FOUL>(p, r);
        return FoulState(p);
    }
    // The first draw a seed gives.
    static int FirstDraw(unsigned seed) {
        srand(seed);
        return Math::Random(100);
    }
    CTeam& Team1() { return teams->GetTeam(1); }
};

// In the offender's own penalty area a standing tackle's contact is judged only after a first draw above
// 89; a contact from behind without the ball is then always a foul. The same holds for a keeper's contact
// anywhere.
TEST_F(FoulStateTest, AreaAndKeeperContactsNeedAFirstDrawAbove89) {
    struct Case {
        const char* name;
        int slot;
        int ballX;
    };
    for (const Case& c : {Case{"in the area", 5, 100000}, Case{"keeper", 0, 0}}) {
        SCOPED_TRACE(c.name);
        CPlayer& p = Fouled();
        CPlayer& o = Offender(c.slot, PS_TACKLE);
        Ball().PutDownFootball(c.ballX, 0);
        CPlayerState_Foul& f = Bound(p, &o);
        EXPECT_EQ(f.IsBallInMyForbiddenZone(), c.ballX != 0);
        int fouls = 0;
        for (unsigned seed = 1; seed <= 400; ++seed) {
            const int first = FirstDraw(seed);
            srand(seed);
            const int t = f.GetFoulType(12, 0, FoulJudge::kFastStagger, 0);
            EXPECT_EQ(t != FOUL_NONE, first > 89) << "seed " << seed;
            fouls += t != FOUL_NONE;
        }
        EXPECT_GT(fouls, 10);
        EXPECT_LT(fouls, 80);
    }
}

// A contact by a player no longer in a tackle state is never a foul and moves no counter.
TEST_F(FoulStateTest, AContactAfterTheTackleIsNeverAFoul) {
    CPlayer& p = Fouled();
    for (int state : {PS_WAIT, PS_RUN_TO, PS_FOUL}) {
        CPlayer& o = Offender(5, state);
        Team1().m_foulJudgeCount = 3;
        CPlayerState_Foul& f = Bound(p, &o);
        for (unsigned seed = 1; seed <= 50; ++seed) {
            srand(seed);
            EXPECT_EQ(f.GetFoulType(12, 1, FoulJudge::kFall, 0), FOUL_NONE);
        }
        EXPECT_EQ(o.m_nFoulJudgeCount, 0);
        EXPECT_EQ(Team1().m_foulJudgeCount, 3);
    }
}

// A slide from the front with a clean ball contact is never a foul, whatever the card pressure; the
// counters still move.
TEST_F(FoulStateTest, AFrontSlideWithTheBallIsNeverAFoul) {
    CPlayer& p = Fouled();
    CPlayer& o = Offender(5, PS_SLIDE_TACKLE);
    Team1().m_foulJudgeCount = 100;
    CPlayerState_Foul& f = Bound(p, &o);
    for (int dir : {2, 3, 4, 5, 6})
        for (int b : {FoulJudge::kFall, FoulJudge::kStagger, FoulJudge::kFastStagger})
            for (unsigned seed = 1; seed <= 30; ++seed) {
                srand(seed);
                EXPECT_EQ(f.GetFoulType(static_cast<unsigned short>(dir), 1, b, 1), FOUL_NONE);
            }
    EXPECT_EQ(o.m_nFoulJudgeCount, 5 * 3 * 30);
}

// A slide from behind without the ball that fells the player is a red card when the draw is at most
// 80 - c (chance (81 - c) / 101), else a yellow card.
TEST_F(FoulStateTest, AFellingSlideFromBehindIsRedWithChance81MinusC) {
    for (int c : {0, 10, 30}) {
        SCOPED_TRACE(c);
        referee.leniency = c;
        CPlayer& p = Fouled();
        CPlayer& o = Offender(5, PS_SLIDE_TACKLE);
        CPlayerState_Foul& f = Bound(p, &o);
        int reds = 0;
        for (unsigned seed = 1; seed <= 300; ++seed) {
            const int h = FirstDraw(seed);
            srand(seed);
            const int t = f.GetFoulType(12, 1, FoulJudge::kFall, 0);
            EXPECT_EQ(t, h <= 80 - c ? FOUL_RED : FOUL_YELLOW) << "seed " << seed;
            reds += t == FOUL_RED;
        }
        EXPECT_GT(reds, 0);
    }
}

// Outside the area a standing tackle's judgement makes a fresh draw for every test: from the side
// without the ball a stagger is let go on a first draw above 100 - c, then carded on a second draw of at
// most 20 - c, else a plain foul.
TEST_F(FoulStateTest, StandingJudgementDrawsAfreshForEachTest) {
    for (int c : {0, 15}) {
        SCOPED_TRACE(c);
        referee.leniency = c;
        CPlayer& p = Fouled();
        CPlayer& o = Offender(5, PS_TACKLE);
        Ball().PutDownFootball(0, 0);
        CPlayerState_Foul& f = Bound(p, &o);
        int yellows = 0;
        for (unsigned seed = 1; seed <= 300; ++seed) {
            srand(seed);
            const int first = Math::Random(100);
            const int second = Math::Random(100);
            srand(seed);
            const int t = f.GetFoulType(8, 0, FoulJudge::kStagger, 0); // from his side: g = 4
            const int expected = first > 100 - c ? FOUL_NONE : (second <= 20 - c ? FOUL_YELLOW : FOUL_PLAIN);
            EXPECT_EQ(t, expected) << "seed " << seed;
            yellows += t == FOUL_YELLOW;
        }
        EXPECT_GT(yellows, 0);
    }
}

TEST_F(FoulStateTest, CardPressureGrowsByTwoAndStopsAt70) {
    struct Case {
        int count;
        int pressure;
    };
    for (const Case& c : {Case{-3, 0}, Case{0, 0}, Case{1, 2}, Case{20, 40}, Case{35, 70}, Case{90, 70}})
        EXPECT_EQ(FoulJudge::CardPressure(c.count), c.pressure) << c.count;
    struct Yellow {
        int a, e, result;
    };
    for (const Yellow& y : {Yellow{30, 0, 30}, Yellow{30, 40, 70}, Yellow{30, 60, 70}, Yellow{80, 10, 80}})
        EXPECT_EQ(CPlayerState_Foul::GetYellowProbality(y.a, y.e), y.result);
}

// The fall's judgement reports through the bound referee; with no-foul set nothing is reported but the
// counters move; a forced foul is a red card reported before the judgement.
TEST_F(FoulStateTest, ReportsGoToTheRefereeUnlessNoFoul) {
    struct Case {
        const char* name;
        int8_t noFoul;
        int8_t forced;
        size_t minCalls;
    };
    for (const Case& c : {Case{"judged", 0, 0, 1}, Case{"no foul", 1, 0, 0}, Case{"forced", 0, 1, 1}}) {
        SCOPED_TRACE(c.name);
        referee.calls.clear();
        CPlayer& p = Fouled();
        p.m_bInjured = 1; // no injury draw in between
        CPlayer& o = Offender(5, PS_SLIDE_TACKLE);
        Ball().PutDownFootball(0, 0);
        _State_Param_Foul r{};
        r.iReaction = 1;
        r.pTackler = &o;
        r.bSlideTackle = 1;
        r.nTackleDir = 12;
        r.bNoFoul = c.noFoul;
        r.bForcedFoul = c.forced;
        srand(7);
        Orders::SetState<PS_FOUL>(p, r);
        EXPECT_EQ(p.GetBehavior(), FoulJudge::kFall);
        EXPECT_EQ(o.m_nFoulJudgeCount, 1);
        ASSERT_GE(referee.calls.size(), c.minCalls);
        if (c.noFoul) {
            EXPECT_TRUE(referee.calls.empty());
        }
        if (!referee.calls.empty()) {
            EXPECT_EQ(referee.calls[0].offender, &o);
            EXPECT_EQ(referee.calls[0].fouled, &p);
            if (c.forced) {
                EXPECT_EQ(referee.calls[0].type, FOUL_RED);
            }
        }
        p.m_bInjured = 0;
    }
}

// Reactions 8 and 9 last (100 - R) / 2 + 10 frames, R the "Reaction" stat; then he stands.
TEST_F(FoulStateTest, SlowReactionsLastLongerForALowReactionStat) {
    struct Case {
        int reaction;
        int stat;
        int frames;
    };
    const Case cases[] = {{8, 100, 10}, {8, 0, 60}, {8, 37, 41}, {9, 100, 10}, {9, 0, 60}, {9, 65, 27}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reaction " << c.reaction << " stat " << c.stat);
        CPlayer& p = Fouled();
        p.m_nSpeed = 400;
        ability[0][4][4] = static_cast<uint8_t>(c.stat);
        _State_Param_Foul r{};
        r.iReaction = c.reaction;
        r.pTackler = &p;
        Orders::SetState<PS_FOUL>(p, r);
        CPlayerState_Foul& f = FoulState(p);
        EXPECT_EQ(f.GetEndFrame(), c.frames);
        EXPECT_EQ(p.m_nSpeed, c.reaction == 8 ? 0 : p.m_nWalkSpeed);
        int before = 0;
        while (!f.IsStanding() && f.GetCurrentFrame() < 200) {
            before = f.GetCurrentFrame();
            p.UpdateState();
        }
        EXPECT_LT(before, c.frames) << "not standing before the end frame";
        EXPECT_GE(f.GetCurrentFrame(), c.frames);
    }
}

// A fall runs the stumble, then the get-up (or, injured, the injured clip) for its length, then stands
// "Fool Dely" x 50 ms and completes.
TEST_F(FoulStateTest, AFallGetsUpThenStandsThenCompletes) {
    for (int8_t injured : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(injured));
        CPlayer& p = Fouled();
        p.m_bInjured = injured;
        _State_Param_Foul r{};
        r.iReaction = 1;
        r.pTackler = &p;
        r.bNoFoul = 1;
        Orders::SetState<PS_FOUL>(p, r);
        CPlayerState_Foul& f = FoulState(p);
        int n = 0;
        while (p.GetBehavior() == FoulJudge::kFall && n < 100) {
            p.UpdateState();
            ++n;
        }
        EXPECT_EQ(p.GetBehavior(), injured ? CPlayerState_Foul::kInjured : CPlayerState_Foul::kGetUp);
        EXPECT_EQ(f.GetEndFrame(), 11 - 5);
        while (!f.IsStanding() && n < 200) {
            p.UpdateState();
            ++n;
        }
        EXPECT_EQ(p.GetBehavior(), 0);
        EXPECT_FALSE(p.IsStateFinished());
        RunState(p, 100);
        EXPECT_TRUE(p.IsStateFinished());
        p.m_bInjured = 0;
    }
}

// A null record plays nothing; reaction 4 pushes the player back at nTackleDir / 6, and the "none"
// direction -1 is no push; an unknown code acts as 5.
TEST_F(FoulStateTest, BadRecordsAreHandledSafely) {
    CPlayer& p = Fouled();
    p.SetBehavior(2, 1);
    p.SetState(PS_FOUL, nullptr);
    EXPECT_TRUE(p.IsStateFinished());
    EXPECT_EQ(p.GetBehavior(), 2);

    struct Case {
        int reaction;
        int16_t dir;
        int behavior;
        int speed;
    };
    for (const Case& c : {Case{4, -1, 211, 0}, Case{4, 600, 211, 100}, Case{99, 0, 136, 200}, Case{0, 0, 136, 200}}) {
        SCOPED_TRACE(testing::Message() << c.reaction << " " << c.dir);
        CPlayer& q = Fouled();
        q.m_nSpeed = 400;
        _State_Param_Foul r{};
        r.iReaction = c.reaction;
        r.nTackleDir = c.dir;
        r.pTackler = &q;
        Orders::SetState<PS_FOUL>(q, r);
        EXPECT_EQ(q.GetBehavior(), c.behavior);
        EXPECT_EQ(q.m_nSpeed, c.speed);
    }
}

// The wall stances 10 and 11 never complete by themselves.
TEST_F(FoulStateTest, WallStancesHoldUntilReplaced) {
    for (int reaction : {10, 11}) {
        CPlayer& p = Fouled();
        _State_Param_Foul r{};
        r.iReaction = reaction;
        Orders::SetState<PS_FOUL>(p, r);
        EXPECT_FALSE(FoulState(p).Falls());
        EXPECT_EQ(RunState(p, 300), 300);
        EXPECT_FALSE(p.IsStateFinished());
    }
}

// The short wall stances last 18 frames and then stand until the state ends: 12 stands still, 13 keeps a
// clamped speed, so a wall player standing still moves at his low running speed.
TEST_F(FoulStateTest, ShortWallStancesLastEighteenFrames) {
    struct Case {
        int reaction;
        int speed; // at the start, for a player standing still
    };
    for (const Case& c : {Case{12, 0}, Case{13, 300}}) {
        SCOPED_TRACE(c.reaction);
        CPlayer& p = Fouled();
        _State_Param_Foul r{};
        r.iReaction = c.reaction;
        Orders::SetState<PS_FOUL>(p, r);
        EXPECT_EQ(p.m_nSpeed, c.speed);
        EXPECT_EQ(FoulState(p).GetEndFrame(), 18);
        EXPECT_EQ(FoulState(p).GetStopFrame(), 18);
        int n = 0;
        while (!FoulState(p).IsStanding() && n < 100) {
            EXPECT_EQ(p.m_nSpeed, c.speed) << "frame " << FoulState(p).GetCurrentFrame();
            p.UpdateState();
            p.UpdatePosition();
            ++n;
        }
        ASSERT_TRUE(FoulState(p).IsStanding());
        EXPECT_EQ(FoulState(p).GetCurrentFrame(), 18) << "he stands on frame 18";
        EXPECT_EQ(p.m_nSpeed, 0);
        RunState(p, 400);
        EXPECT_TRUE(p.IsStateFinished());
    }
}

} // namespace
