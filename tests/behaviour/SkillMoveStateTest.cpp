// The SpecialDribble state: each skill move touches the ball at its moments, the flip-flap's end turn and
// its run on only after a second touch, the skill-move counter, and which moves a human steers out of.
#include "BallStateFixture.h"
#include "ScriptedKeys.h"

#include "match/behaviour/PlayerSkillStates.h"


#include <cstdlib>
#include <vector>

class SkillMoveTest : public BallStateFixture {
protected:
    CPlayer& Dribbler() {
        for (int t = 0; t < 2; ++t)
            for (int s = 0; s < CTeam::kPlayers; ++s)
                Player(t, s).m_vPos = M3DXVector3(-120000 + 9000 * s, 0, t == 0 ? -80000 : 80000);
        CPlayer& p = Carrier(0, 9, M3DXVector3(0, 0, 0), 4, M3DXVector3(500, 0, 0));
        SetSpeeds(p);
        return p;
    }
    void StartMove(CPlayer& p, int behaviour) {
        _State_Param_SpecialDribble r{};
        r.iBehavior = behaviour;
        r.vContact = M3DXVector3(400, 0, 0);
        Orders::SetState<PS_SPECIAL_DRIBBLE>(p, r);
    }
    CPlayerState_SpecialDribble& Move(CPlayer& p) {
        return static_cast<CPlayerState_SpecialDribble&>(*p.GetPlayerState(PS_SPECIAL_DRIBBLE));
    }
    // Runs the move to its end; the clock (ms of clip time) of every touch of the ball.
    std::vector<int> Touches(CPlayer& p, int behaviour) {
        std::vector<int> at;
        int kicks = Ball().m_iKickCount;
        StartMove(p, behaviour);
        if (Ball().m_iKickCount != kicks)
            at.push_back(0);
        kicks = Ball().m_iKickCount;
        for (int n = 0; n < 100 && p.GetStateId() == PS_SPECIAL_DRIBBLE && !p.IsStateFinished(); ++n) {
            const int clock = Move(p).GetElapsed();
            p.UpdateState();
            if (Ball().m_iKickCount != kicks)
                at.push_back(clock);
            kicks = Ball().m_iKickCount;
        }
        return at;
    }
};

// The fixture's clips last 11 frames: the moves touch at their moments within that time.
TEST_F(SkillMoveTest, EachMoveTouchesAtItsMoments) {
    struct Case {
        int behaviour;
        std::vector<std::pair<int, int>> windows; // each touch's clock range
    };
    const Case cases[] = {
        {140, {{0, 0}, {250, 299}}},         // the push at the start and again at frame 5
        {141, {{134, 200}, {384, 449}}},     // the outside touch, then the inside one
        {142, {{134, 200}, {384, 449}}},
        {143, {{284, 350}}},                 // the sole's first roll (the fixture's clip ends at 500)
        {144, {{284, 350}}},
        {145, {{100, 149}, {400, 449}}},     // frames 2 and 8 of the drag-back
    };
    for (const Case& c : cases) {
        CPlayer& p = Dribbler();
        contact.collide = true;
        const int before = p.GetSpecialDribbleCount();
        const std::vector<int> at = Touches(p, c.behaviour);
        EXPECT_EQ(p.GetSpecialDribbleCount(), before + 1) << c.behaviour;
        ASSERT_GE(at.size(), c.windows.size()) << c.behaviour;
        for (size_t k = 0; k < c.windows.size(); ++k) {
            EXPECT_GE(at[k], c.windows[k].first) << c.behaviour << " touch " << k;
            EXPECT_LE(at[k], c.windows[k].second) << c.behaviour << " touch " << k;
        }
    }
}

// The flip-flap's second touch carries him on after the ball; without it he ends where he is, turned
// two steps toward his touches' side (141 to the left, 142 to the right).
TEST_F(SkillMoveTest, FlipFlapRunsOnOnlyAfterItsSecondTouch) {
    struct Case {
        int behaviour;
        bool second;
        int endState, endDir;
    };
    const Case cases[] = {{141, true, PS_RUN_TO_WITH_BALL, -1}, {142, true, PS_RUN_TO_WITH_BALL, -1},
                          {141, false, PS_SPECIAL_DRIBBLE, 2}, {142, false, PS_SPECIAL_DRIBBLE, 6}};
    for (const Case& c : cases) {
        CPlayer& p = Dribbler();
        contact.collide = true;
        const int kicks = Ball().m_iKickCount;
        StartMove(p, c.behaviour);
        int touches = 0;
        for (int n = 0; n < 100 && p.GetStateId() == PS_SPECIAL_DRIBBLE && !p.IsStateFinished(); ++n) {
            p.UpdateState();
            touches = Ball().m_iKickCount - kicks;
            if (touches == 1 && !c.second)
                contact.collide = false;
        }
        EXPECT_EQ(touches, c.second ? 2 : 1) << c.behaviour;
        EXPECT_EQ(p.GetStateId(), c.endState) << c.behaviour << " second " << c.second;
        if (c.endDir >= 0) {
            EXPECT_EQ(p.GetDir(), c.endDir) << c.behaviour;
        }
    }
}

// The crossing and the flip-flaps are praised now and then ("Superb dribbling!", stream 5019), but never
// a move that follows one of them straight away, and never the roulette or the drag-back.
TEST_F(SkillMoveTest, SuperbDribblingIsCalledOnlyForAFirstCrossingOrFlipFlap) {
    const struct {
        int behaviour, before;
        bool heard;
    } cases[] = {{140, 0, true},    {141, 2, true},    {142, 82, true},   {140, 140, false},
                 {141, 142, false}, {142, 141, false}, {143, 0, false},   {145, 0, false}};
    for (const auto& c : cases) {
        int heard = 0;
        for (unsigned seed = 1; seed <= 12; ++seed) {
            srand(seed);
            CPlayer& p = Dribbler();
            contact.collide = true;
            p.SetBehavior(c.before, 0);
            sound.streams.clear();
            Touches(p, c.behaviour);
            for (int id : sound.streams)
                heard += id == 5019 ? 1 : 0;
        }
        if (c.heard)
            EXPECT_GT(heard, 0) << c.behaviour << " after " << c.before;
        else
            EXPECT_EQ(heard, 0) << c.behaviour << " after " << c.before;
    }
}

// A human holding the pad away from his facing steers out of the crossing at once and out of the
// drag-back only after its frame 11, into a turn with the ball; the flip-flap and the roulette play on.
TEST_F(SkillMoveTest, OnlyTheCrossingAndTheLateDragBackAreSteeredOutOf) {
    scene = CClipScene(20);
    // Whatever carry on or turn the choice tries toward the pad meets the ball.
    for (int b = 0; b < kBehaviorCount; ++b) {
        _PlayerKeyFrameInfo& k = Key(b, 8, 0, 2);
        k.reach = 1500;
        k.maxMove = 6000;
        k.maxHeight = 2000;
    }
    CScriptedKeys keys;
    CInput* input = ai.GetInputManager()->GetInput(0);
    input->SetKeySource(&keys);
    struct Case {
        int behaviour;
        int firstFrame, lastFrame; // frames within which he turns out; -1: never
    };
    const Case cases[] = {{140, 0, 2}, {141, -1, -1}, {142, -1, -1}, {143, -1, -1}, {144, -1, -1}, {145, 12, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        CPlayer& p = Dribbler();
        auto& turn = Recording<PS_TURN_ON_WITH_BALL, _State_Param_TurnOnWithBall>(p);
        input->ModifyTeamID(0);
        p.SetInputHandle(input);
        // Two steps off his facing (dir 4): wanted by the crossing, within the drag-back's half.
        keys.held = KEY_RIGHT | KEY_DOWN;
        ASSERT_EQ(input->GetHoldDirection(), 6);
        contact.collide = true;
        StartMove(p, c.behaviour);
        int turnedAt = -1;
        for (int n = 0; n < 100 && p.GetStateId() == PS_SPECIAL_DRIBBLE && !Move(p).IsComplete(); ++n) {
            const int frame = Move(p).GetElapsed() / 50;
            p.UpdateState();
            if (!turn.starts.empty()) {
                turnedAt = frame;
                break;
            }
        }
        if (c.firstFrame < 0) {
            EXPECT_EQ(turnedAt, -1);
        } else {
            EXPECT_GE(turnedAt, c.firstFrame);
            EXPECT_LE(turnedAt, c.lastFrame);
            ASSERT_FALSE(turn.starts.empty());
            EXPECT_EQ(turn.starts.back().iResumeState, PS_RUN_TO_WITH_BALL);
        }
        p.SetInputHandle(nullptr);
    }
    input->SetKeySource(nullptr);
}
