// The standing and slide tackle states: when the ball is sought, the slide's reach and aim, the ball won
// and the carrier's fall, and the slide nothing replaces.
#include "TackleFixture.h"

#include "engine/math/VectorHelper.h"

namespace {

class TackleStatesTest : public TackleFixture {
protected:
    void StandingTackle(CPlayer& p, int behavior = 146) {
        _State_Param_Tackle t{};
        t.head.iBehavior = behavior;
        t.head.iDir = p.m_nDir;
        t.head.vContact = M3DXVector3(800, 0, 0);
        t.head.iHighHeight = 2000;
        Orders::SetState<PS_TACKLE>(p, t);
    }
    CPlayerState_SlideTackle& Slide(CPlayer& p) {
        return static_cast<CPlayerState_SlideTackle&>(*p.GetPlayerState(PS_SLIDE_TACKLE));
    }
};

// The ball is sought only from an opponent who does not hold it in his hands.
TEST_F(TackleStatesTest, StandingTackleSeeksTheBallOnlyFromAnOutfieldOpponent) {
    struct Case {
        const char* name;
        int ownerTeam;
        int ownerSlot;
        bool captured;
        bool asked;
    };
    const Case cases[] = {
        {"team-mate", 0, 7, false, false},
        {"opposing keeper holding it", 1, 0, true, false},
        {"opposing outfielder", 1, 5, false, true},
        {"nobody", -1, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        contact = CFakeContact{};
        contact.collide = false;
        CPlayer& p = Tackler();
        Ball().PutDownFootball(900, 0);
        Ball().ReleaseCapture();
        Status().ballOwner = c.ownerTeam < 0 ? nullptr : &Player(c.ownerTeam, c.ownerSlot);
        if (c.captured)
            Ball().SetCapture(&Player(c.ownerTeam, c.ownerSlot));
        StandingTackle(p);
        RunState(p, 12);
        EXPECT_EQ(contact.collideAsked > 0, c.asked);
        auto& t = static_cast<CPlayerState_Tackle&>(*p.GetPlayerState(PS_TACKLE));
        EXPECT_FALSE(t.IsBallWon());
        Ball().ReleaseCapture();
        Status().ballOwner = nullptr;
    }
}

// A won ball is knocked on 7200 units by the standing tackle clips; the carrier loses his balance through
// LoseBallInertia, which starts the real Foul state with this tackler as offender.
TEST_F(TackleStatesTest, AWonBallIsKnockedOnAndTheCarrierFalls) {
    for (int b : {146, 220}) {
        SCOPED_TRACE(b);
        CPlayer& p = Tackler();
        CPlayer& h = Opponent(M3DXVector3(1200, 0, 0));
        contact = CFakeContact{};
        contact.collide = true;
        StandingTackle(p, b);
        RunState(p, 30);
        auto& t = static_cast<CPlayerState_Tackle&>(*p.GetPlayerState(PS_TACKLE));
        ASSERT_TRUE(t.IsBallWon());
        EXPECT_EQ(Status().ballOwner, nullptr);
        EXPECT_EQ(Status().lastBallLoser, &p) << "the tackler lets the ball run";
        EXPECT_TRUE(teams->TackleMarker()) << "both sides contest the loose ball";
        EXPECT_EQ(Ball().GetBallState(), FBS_REFLECT);
        const M3DXVector3 step = CVectorHelper::Vec3FromDirAndLen(7200, p.m_nDir & 15);
        EXPECT_EQ(Ball().m_iOutParam[0], 1200 + step.x);
        EXPECT_EQ(Ball().m_iOutParam[1], step.z);
        EXPECT_EQ(h.GetCommandId(), PC_LOSE_BALL_INERTIA);
        ASSERT_EQ(h.GetStateId(), PS_FOUL);
        EXPECT_EQ(FoulState(h).GetOffender(), &p);
        EXPECT_EQ(h.GetBehavior(), CPlayerState_Foul::BehaviorOfReaction(FoulState(h).GetReaction()));
        Status().ballOwner = nullptr;
    }
}

// Near halfway a won ball names the carrier who lost it ("<name> is robbed of the ball!"); without the
// carrier's name clip the rest of the line is said.
TEST_F(TackleStatesTest, AWonBallNamesTheRobbedCarrierWhenHeHasANameClip) {
    constexpr int kRobbed = 4763;
    const struct {
        const char* name;
        int nameOffset;
        std::vector<std::vector<int>> lines;
    } cases[] = {
        {"with the carrier's name clip", 5, {{462 + 5 + 2, kRobbed}}},
        {"without it", -1, {{kRobbed}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayer& p = Tackler();
        Opponent(M3DXVector3(1200, 0, 0));
        ASSERT_LT(p.m_vPos.x < 0 ? -p.m_vPos.x : p.m_vPos.x, 40960) << "near halfway";
        contact = CFakeContact{};
        contact.collide = true;
        sound.nameOffset = c.nameOffset;
        sound.lines.clear();
        StandingTackle(p);
        RunState(p, 30);
        ASSERT_TRUE(static_cast<CPlayerState_Tackle&>(*p.GetPlayerState(PS_TACKLE)).IsBallWon());
        EXPECT_EQ(sound.lines, c.lines);
        Status().ballOwner = nullptr;
    }
}

// A miss leaves the tackler standing for a recovery of 10 frames before the state ends.
TEST_F(TackleStatesTest, AMissEndsAfterTheRecovery) {
    CPlayer& p = Tackler();
    Opponent(M3DXVector3(5000, 0, 0));
    StandingTackle(p);
    auto& t = static_cast<CPlayerState_Tackle&>(*p.GetPlayerState(PS_TACKLE));
    int n = 0;
    while (!t.IsRecovering() && n < 40) {
        p.UpdateState();
        ++n;
    }
    ASSERT_TRUE(t.IsRecovering());
    EXPECT_EQ(t.GetEndFrame(), CPlayerState_Tackle::kRecoveryFrames);
    EXPECT_EQ(p.GetBehavior(), 0);
    EXPECT_FALSE(p.IsStateFinished());
    int before = 0;
    while (!p.IsStateFinished() && t.GetCurrentFrame() < 40) {
        before = t.GetCurrentFrame();
        p.UpdateState();
    }
    EXPECT_TRUE(p.IsStateFinished());
    EXPECT_LT(before, CPlayerState_Tackle::kRecoveryFrames) << "the recovery lasts its 10 frames";
    EXPECT_GE(t.GetCurrentFrame(), CPlayerState_Tackle::kRecoveryFrames);
    EXPECT_FALSE(teams->TackleMarker()) << "a miss leaves the ball to its owner";
    Status().ballOwner = nullptr;
}

// A standing tackle meets the carrier's legs only on its first tick, and only with a clip whose foot is
// at its contact frame there (contact frame 0): he staggers, and the referee judges the contact by the
// side it came from (leniency 0: from the front always a plain foul; from the side a foul unless the draw
// is 101; from behind a foul or a booking). A clip that reaches its contact frame later seeks the ball
// only, never the man; a carrier out of reach is not touched.
TEST_F(TackleStatesTest, AStandingTackleTakesTheManOnlyWithItsFirstTickAtTheContactFrame) {
    struct Case {
        const char* name;
        int contactFrame;
        int x;     // the carrier's distance in front of the tackler
        int faceX; // +1 the carrier runs away from the tackler, -1 toward him, 0 across
        bool ballWon;
        bool bodyHit;
        int leastType, mostType;
    };
    const Case cases[] = {
        {"from the front", 0, 2000, -1, false, true, FOUL_PLAIN, FOUL_PLAIN},
        {"from the side", 0, 2000, 0, false, true, FOUL_NONE, FOUL_YELLOW},
        {"from behind", 0, 2000, 1, false, true, FOUL_PLAIN, FOUL_YELLOW},
        {"out of reach", 0, 6000, 1, false, false, FOUL_NONE, FOUL_NONE},
        {"its foot reaches him later", 4, 2000, 1, false, false, FOUL_NONE, FOUL_NONE},
        {"the ball", 4, 2000, 1, true, false, FOUL_NONE, FOUL_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Key(146, c.contactFrame, 0, 80);
        referee.calls.clear();
        contact = CFakeContact{};
        contact.collide = c.ballWon;
        CPlayer& p = Tackler();
        const int dir = c.faceX == 0 ? CVectorHelper::DirFromCoordinate(0, 1) : CVectorHelper::DirFromCoordinate(c.faceX, 0);
        CPlayer& h = Opponent(M3DXVector3(c.x, 0, 0), dir);
        h.m_nSpeed = 0; // he stands: a stagger (reaction 3) is his answer
        StandingTackle(p);
        RunState(p, 12);
        auto& t = static_cast<CPlayerState_Tackle&>(*p.GetPlayerState(PS_TACKLE));
        EXPECT_EQ(t.IsBallWon(), c.ballWon);
        EXPECT_EQ(t.IsBodyHit(), c.bodyHit);
        if (c.bodyHit) {
            ASSERT_EQ(h.GetStateId(), PS_FOUL);
            EXPECT_EQ(FoulState(h).GetReaction(), 3);
            EXPECT_EQ(FoulState(h).GetOffender(), &p);
            EXPECT_NE(Status().ballOwner, &h) << "the carrier loses the ball";
        } else if (!c.ballWon) {
            EXPECT_NE(h.GetStateId(), PS_FOUL);
        }
        if (c.mostType == FOUL_NONE) {
            EXPECT_TRUE(referee.calls.empty());
        } else if (c.leastType != FOUL_NONE) {
            ASSERT_EQ(referee.calls.size(), 1u);
        }
        for (const CRecordingReferee::Call& call : referee.calls) {
            EXPECT_EQ(call.offender, &p);
            EXPECT_EQ(call.fouled, &h);
            EXPECT_GE(call.type, c.leastType);
            EXPECT_LE(call.type, c.mostType);
        }
        Status().ballOwner = nullptr;
    }
    Key(146, 4, 0, 80);
}

// The slide reaches the ball up to Defend x 4 + 2100 units from its contact point, from every side.
TEST_F(TackleStatesTest, SlideReachGrowsWithDefend) {
    struct Case {
        int defend;
        int reach;
    };
    for (const Case& c : {Case{100, 2500}, Case{0, 2100}, Case{50, 2300}})
        for (int dir : {0, 3, 4, 9, 13}) {
            SCOPED_TRACE(testing::Message() << "defend " << c.defend << " dir " << dir);
            CPlayer& p = Tackler();
            ability[0][4][5] = static_cast<uint8_t>(c.defend);
            const M3DXVector3 at = CVectorHelper::Vec3FromDirAndLen(3000, dir);
            const CPlayerState_SlideTackle& s = Slide(p);
            Ball().PutDownFootball(at.x + c.reach, at.z);
            EXPECT_TRUE(s.CheckCanCollideBall(3000, dir, 0, 2000));
            Ball().PutDownFootball(at.x + c.reach + 1, at.z);
            EXPECT_FALSE(s.CheckCanCollideBall(3000, dir, 0, 2000));
        }
}

TEST_F(TackleStatesTest, SlideMissesABallHeldOrOutOfItsHeights) {
    CPlayer& p = Tackler();
    const CPlayerState_SlideTackle& s = Slide(p);
    Ball().PutDownFootball(1000, 0);
    EXPECT_TRUE(s.CheckCanCollideBall(1000, 4, 0, 2000));
    Ball().SetPosition(M3DXVector3(1000, 2513, 0));
    EXPECT_FALSE(s.CheckCanCollideBall(1000, 4, 0, 2000)) << "above the high height + 512";
    Ball().SetPosition(M3DXVector3(1000, 2512, 0));
    EXPECT_TRUE(s.CheckCanCollideBall(1000, 4, 0, 2000));
    Ball().PutDownFootball(1000, 0);
    Ball().SetCapture(&Player(1, 0));
    EXPECT_FALSE(s.CheckCanCollideBall(1000, 4, 0, 2000));
    Ball().ReleaseCapture();
}

// A slide the state aims itself keeps its line at a carrier more than 18432 units away; a nearer one
// turns toward him, at most 8192.
TEST_F(TackleStatesTest, SlideAimTurnsOnlyTowardANearCarrier) {
    struct Case {
        int distance;
        int angle; // of the carrier, seen from the tackler
        int heading;
        int behavior;
    };
    // Far away the slide is chosen by the side of the ball: 148 to the left, 149 to the right.
    const Case cases[] = {
        {18440, 20480, 16384, 149},        {25000, 8192, 16384, 148},      {18000, 20480, 20480, 147},
        {10000, 12288, 12288, 147},        {10000, 32768, 16384 + 8192, 147}, {10000, 0, 16384 - 8192, 147},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " at " << c.angle);
        CPlayer& p = Tackler();
        const M3DXVector3 at = CVectorHelper::Vec3FromDegreeAndLen(c.distance, c.angle);
        CPlayer& h = Opponent(at);
        h.m_vVelocity = M3DXVector3(0, 0, 0);
        Orders::SetState<PS_SLIDE_TACKLE>(p);
        EXPECT_NEAR(p.GetFacing(), c.heading, 2);
        EXPECT_EQ(Slide(p).GetBehavior(), c.behavior);
        RunState(p, 40);
        Status().ballOwner = nullptr;
    }
}

// Until its clip ends nothing replaces a slide; then any state may.
TEST_F(TackleStatesTest, AnUnfinishedSlideCannotBeReplaced) {
    CPlayer& p = Tackler();
    Orders::SetState<PS_SLIDE_TACKLE>(p);
    p.UpdateState();
    p.SetState(PS_WAIT, nullptr);
    EXPECT_EQ(p.GetStateId(), PS_SLIDE_TACKLE);
    RunState(p, 40);
    ASSERT_TRUE(p.IsStateFinished());
    p.SetState(PS_WAIT, nullptr);
    EXPECT_EQ(p.GetStateId(), PS_WAIT);
}

// A slide that ends without ball or body near the ball (within 9999 units) has the commentator call the
// carrier untouchable, unless the slider is in the penalty area his side attacks; far from the ball
// nothing is said.
TEST_F(TackleStatesTest, AMissedSlideNearTheBallIsCalledUntouchable) {
    constexpr int kUntouchable = 5042;
    struct Case {
        const char* name;
        int ballBehind; // the ball's distance behind the slider, out of every reach
        bool inAttackedArea;
        bool said;
    };
    const Case cases[] = {
        {"near the ball", 9000, false, true},
        {"far from the ball", 10500, false, false},
        {"in the area he attacks", 9000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayer& p = Tackler();
        // The call comes on the tick the clip reaches exactly its end frame: on the 40-frame clip the
        // slide's 56-ms steps (its clip runs at 170 %) land on it.
        LongClips(p);
        if (c.inAttackedArea) {
            // Into the penalty area at whichever end his side attacks.
            for (int x : {124000, -124000}) {
                p.m_vPos = p.m_vPrevPos = M3DXVector3(x, 0, 0);
                if (p.IsInForbiddenZone(0))
                    break;
            }
            ASSERT_TRUE(p.IsInForbiddenZone(0));
        }
        Ball().PutDownFootball(p.m_vPos.x - c.ballBehind, 0);
        Ball().ReleaseCapture();
        Status().ballOwner = nullptr;
        sound.lines.clear();
        // A slide on the spot: the record's contact lies at his feet.
        _State_Param_Tackle t{};
        t.head.iBehavior = 147;
        t.head.iDir = p.m_nDir;
        t.head.iHighHeight = 2000;
        Orders::SetState<PS_SLIDE_TACKLE>(p, t);
        RunState(p, 60);
        ASSERT_TRUE(p.IsStateFinished());
        EXPECT_EQ(Slide(p).GetCurrentFrame(), Slide(p).GetEndFrame());
        EXPECT_FALSE(Slide(p).IsBallWon());
        bool said = false;
        for (const std::vector<int>& line : sound.lines)
            for (int clip : line)
                said = said || clip == kUntouchable;
        EXPECT_EQ(said, c.said);
    }
}

// A slide meeting the ball sends it 10800 units on and the carrier falls; a slide into the carrier's body
// brings him down with the direction from him to the tackler.
TEST_F(TackleStatesTest, SlideWinsTheBallOrHitsTheBody) {
    CPlayer& p = Tackler();
    CPlayer& h = Opponent(M3DXVector3(2000, 0, 0));
    Orders::SetState<PS_SLIDE_TACKLE>(p);
    ASSERT_FALSE(teams->TackleMarker());
    RunState(p, 40);
    EXPECT_TRUE(Slide(p).IsBallWon());
    EXPECT_TRUE(Slide(p).IsBodyHit());
    EXPECT_TRUE(teams->TackleMarker());
    EXPECT_EQ(Ball().GetBallState(), FBS_REFLECT);
    EXPECT_EQ(h.GetCommandId(), PC_LOSE_BALL_INERTIA);
    EXPECT_EQ(h.GetStateId(), PS_FOUL);
    EXPECT_EQ(FoulState(h).GetOffender(), &p);
    Status().ballOwner = nullptr;
}

// A slide into the body of a carrier who is already going down leaves his reaction alone, unless he is only
// standing or slowing (8 or 9): then he is brought down afresh, with the slider as the offender.
TEST_F(TackleStatesTest, ASlideIntoACarrierAlreadyDownGivesNoSecondReaction) {
    struct Case {
        const char* name;
        int reaction; // the Foul command's given reaction, 0 for none (the carrier just waits)
        bool reacts;
    };
    const Case cases[] = {
        {"waiting", 0, true},
        {"staggering", 3, false},
        {"falling", 1, false},
        {"standing after a block", 8, true},
        {"slowing after a block", 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        referee.calls.clear();
        CPlayer& p = Tackler();
        // The ball runs on well wide of him: only the man can be met.
        CPlayer& h = Carrier(1, 5, M3DXVector3(2000, 0, 0), 12, M3DXVector3(2000, 0, 9000));
        SetSpeeds(h);
        h.SetState(PS_WAIT, nullptr);
        h.SetCommand(PC_WAIT, nullptr);
        if (c.reaction) {
            _Cmd_Param_Foul f{};
            f.bReactionGiven = 1;
            f.iReaction = c.reaction;
            Orders::SetCommand<PC_FOUL>(h, f);
        }
        Orders::SetState<PS_SLIDE_TACKLE>(p);
        RunState(p, 40);
        EXPECT_FALSE(Slide(p).IsBallWon());
        EXPECT_TRUE(Slide(p).IsBodyHit());
        ASSERT_EQ(h.GetStateId(), PS_FOUL);
        if (c.reacts) {
            // Brought down by the slide (and, when the referee gave a foul, on to his emotion).
            EXPECT_NE(h.GetCommandId(), PC_FOUL);
            EXPECT_EQ(FoulState(h).GetOffender(), &p);
        } else {
            EXPECT_EQ(h.GetCommandId(), PC_FOUL);
            EXPECT_EQ(FoulState(h).GetReaction(), c.reaction);
            EXPECT_TRUE(referee.calls.empty());
        }
        Status().ballOwner = nullptr;
    }
}

// After a slide or a tackle from the deferred path the carrier's fall is the real Foul state: it plays its
// reaction, stands, completes, and the command completes after it.
TEST_F(TackleStatesTest, LoseBallInertiaDeferredFallRunsTheFoulState) {
    CPlayer& p = Tackler(6);
    Status().lastBallLoser = &Player(1, 2);
    _State_Param_TurnOnWithBall turn{};
    Orders::SetState<PS_TURN_ON_WITH_BALL>(p, turn);
    Orders::SetCommand<PC_LOSE_BALL_INERTIA>(p);
    p.GetCurrentState()->SetComplete(true);
    p.GetCurrentCommand()->UpdateCommand();
    ASSERT_EQ(p.GetStateId(), PS_FOUL);
    EXPECT_EQ(FoulState(p).GetReaction(), 3);
    EXPECT_EQ(p.GetBehavior(), 137);
    EXPECT_TRUE(referee.calls.empty()) << "a loss by momentum is no foul";
    int n = 0;
    while (!p.IsCommandFinished() && n < 60) {
        p.UpdateState();
        p.GetCurrentCommand()->UpdateCommand();
        ++n;
    }
    EXPECT_TRUE(p.IsCommandFinished());
    EXPECT_TRUE(FoulState(p).IsStanding());
    Status().lastBallLoser = nullptr;
}

} // namespace
