// The Emotion state: every emotion in both modes, the walk after a sprint, the injured loop, the
// duration that never cuts a clip, the get-up after a fall, and the records it refuses.
#include "TackleFixture.h"

namespace {

class EmotionStateTest : public TackleFixture {
protected:
    CPlayer& Actor() {
        CPlayer& p = Player(0, 4);
        SetSpeeds(p);
        StandAtOrigin(p);
        p.m_vMoveTarget = M3DXVector3(4000, 0, 0);
        return p;
    }
    void Play(CPlayer& p, int emotion, int mode, int arg, int duration = 0) {
        _State_Param_Emotion r{};
        r.iEmotion = emotion;
        r.iMode = mode;
        r.iArg = arg;
        r.iDuration = duration;
        Orders::SetState<PS_EMOTION>(p, r);
    }
};

// The behaviour each emotion sets for a player at rest, by emotion id; kKeeps: the current one stays.
constexpr int kKeeps = -1;
constexpr int kEmotionBehaviour[CPlayerState_Emotion::kEmotionCount] = {
    kKeeps, 199,    kKeeps, 199, 199, kKeeps, kKeeps, 246, 245, 195, // 0-9
    195,    212,    196,    195, 1,   249,    250,    251, 197, 198, // 10-19: 14-17 the walks
    247,    248,    139,    254, 255, 256,    257,    258, 259, 260, // 20-29: 23-66 the cut-scene clips
    261,    262,    263,    264, 265, 266,    267,    268, 269, 270, // 30-39
    271,    272,    273,    274, 275, 276,    277,    278, 279, 280, // 40-49
    281,    282,    283,    284, 285, 286,    287,    288, 289, 290, // 50-59
    291,    292,    293,    294, 295, 296,    297,    306, 307, 308, // 60-69: 67-74 after a gap of 8
    309,    310,    311,    312, 313, 314,    315,    316, 317, 318, // 70-79: 75-103 the solo celebrations
    319,    320,    321,    322, 323, 324,    325,    326, 327, 328, // 80-89
    329,    330,    331,    332, 333, 334,    335,    336, 337, 338, // 90-99
    339,    340,    341,    342, 343, 344,    345,                   // 100-106: 104-106 the free ones
};

// Every emotion 0-106 ends in mode 0 (moving to a point ahead) and in place, except the held pose (9) and
// lying injured (11) in place; each sets the behaviour of its table.
TEST_F(EmotionStateTest, EveryEmotionEndsInBothModes) {
    LongClips(Actor());
    for (int e = 0; e < CPlayerState_Emotion::kEmotionCount; ++e)
        for (int mode : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "emotion " << e << " mode " << mode);
            CPlayer& p = Actor();
            p.SetBehavior(0, 1);
            Play(p, e, mode, mode == 0 ? 300 : 200);
            EXPECT_EQ(p.GetBehavior(), kEmotionBehaviour[e] == kKeeps ? 0 : kEmotionBehaviour[e]);
            const int ticks = RunState(p, 400);
            const bool endless = mode != 0 && (e == CPlayerState_Emotion::kHeldPose || e == CPlayerState_Emotion::kLyingInjured);
            EXPECT_EQ(p.IsStateFinished(), !endless) << "after " << ticks << " ticks";
            if (mode != 0 && !endless) {
                EXPECT_EQ(p.m_nSpeed, 0) << "in place he comes to rest";
            }
        }
}

TEST_F(EmotionStateTest, BehaviourTableCoversTheRanges) {
    struct Case {
        int emotion, speed, behavior;
    };
    const Case cases[] = {{1, 0, 199},   {11, 0, 212},   {14, 0, 1},     {14, 600, 17},  {16, 0, 250},
                          {16, 600, 17}, {23, 0, 254},   {66, 0, 297},   {67, 0, 306},   {74, 0, 313},
                          {75, 0, 314},  {103, 0, 342},  {104, 0, 343},  {106, 0, 345},  {2, 0, -1},
                          {58, 0, 289},  {58, 600, 289}, {57, 600, 288},
                          {107, 0, -1},  {-1, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CPlayerState_Emotion::BehaviorOf(c.emotion, c.speed, 500, 0), c.behavior) << c.emotion;
    EXPECT_EQ(CPlayerState_Emotion::BehaviorOf(11, 0, 500, 213), -1) << "already lying injured";
}

// Emotion 14 given to a sprinter first plays the slow-down clip while his speed falls toward the walk,
// then walks at the given speed; a walking player walks at once.
TEST_F(EmotionStateTest, Emotion14SlowsASprinterFirst) {
    CPlayer& p = Actor();
    p.m_vMoveTarget = M3DXVector3(40000, 0, 0);
    p.m_nSpeed = 800;
    p.m_vVelocity = M3DXVector3(800, 0, 0);
    Play(p, 14, 0, 206);
    EXPECT_EQ(p.GetBehavior(), CPlayerState_Emotion::kSlowDown);
    int last = p.m_nSpeed;
    int n = 0;
    while (p.GetBehavior() == CPlayerState_Emotion::kSlowDown && n < 100) {
        p.UpdateState();
        p.UpdatePosition();
        if (p.GetBehavior() == CPlayerState_Emotion::kSlowDown) {
            EXPECT_LE(p.m_nSpeed, last);
        }
        last = p.m_nSpeed;
        ++n;
    }
    EXPECT_EQ(p.GetBehavior(), CPlayerState_Emotion::kWalk);
    EXPECT_EQ(p.m_nSpeed, 206);
    EXPECT_GT(n, 5);

    CPlayer& q = Actor();
    q.m_nSpeed = 100;
    Play(q, 14, 0, 206);
    EXPECT_EQ(q.GetBehavior(), CPlayerState_Emotion::kWalk);
    EXPECT_EQ(q.m_nSpeed, 206);
}

// A walk toward a point off the pitch (beyond the goal line) ends at once during a goal's restart, a
// throw-in or a corner, but not in open play, nor while a sprinter is still slowing down.
TEST_F(EmotionStateTest, AWalkOffThePitchEndsAtOnceAtARestart) {
    struct Case {
        int matchState;
        int speed; // his speed when the emotion comes: a sprinter slows down first
        bool ends;
    };
    const Case cases[] = {{MS_GOAL, 100, true},   {MS_THROWIN, 100, true}, {MS_CORNER, 100, true},
                          {MS_PLAY, 100, false},  {MS_THROWIN, 800, false}};
    const int before = Status().matchState;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.matchState << " speed " << c.speed);
        CPlayer& p = Actor();
        p.m_vMoveTarget = M3DXVector3(140000, 0, 0);
        p.m_nSpeed = c.speed;
        p.m_vVelocity = M3DXVector3(c.speed, 0, 0);
        Status().matchState = c.matchState;
        Play(p, 14, 0, 206);
        p.UpdateState();
        EXPECT_EQ(p.IsStateFinished(), c.ends);
    }
    Status().matchState = before;
}

// Emotion 11 lies injured, gets to the getting-up loop at frame 15 and stays until a foul free kick, a
// penalty or the end of a period.
TEST_F(EmotionStateTest, Emotion11LoopsUntilAFoulFreeKickPenaltyOrPeriodEnd) {
    struct Case {
        int matchState;
        bool ends;
    };
    for (const Case& c : {Case{MS_FOULFREEKICK, true}, Case{MS_PENALTY, true}, Case{MS_PERIODEND, true},
                          Case{MS_PLAY, false}, Case{MS_FREEKICK, false}, Case{MS_CORNER, false}}) {
        SCOPED_TRACE(c.matchState);
        CPlayer& p = Actor();
        LongClips(p);
        Play(p, 11, 2, 0);
        EXPECT_EQ(p.GetBehavior(), CPlayerState_Emotion::kInjured);
        for (int i = 0; i < 5; ++i)
            p.UpdateState();
        EXPECT_EQ(p.GetBehavior(), CPlayerState_Emotion::kInjured) << "until frame 15";
        EXPECT_EQ(RunState(p, 200), 200);
        EXPECT_EQ(p.GetBehavior(), CPlayerState_Emotion::kInjuredUp);
        teams->Status().matchState = c.matchState;
        p.UpdateState();
        EXPECT_EQ(p.IsStateFinished(), c.ends);
        teams->Status().matchState = MS_PLAY;
    }
}

// A duration never ends an emotion before its clip; once the clip has run out a duration the frame count
// has passed ends it, and emotion 6 then does not get up.
TEST_F(EmotionStateTest, DurationNeverCutsAClipShort) {
    for (int duration : {1, 3, 9}) {
        SCOPED_TRACE(duration);
        CPlayer& p = Actor();
        Play(p, 1, 2, 0, duration);
        const int end = EmotionState(p).GetEndFrame();
        while (!p.IsStateFinished() && EmotionState(p).GetFrameCount() < 100)
            p.UpdateState();
        EXPECT_GE(EmotionState(p).GetFrameCount(), end);
    }
    CPlayer& p = Actor();
    Play(p, 6, 2, 0, 2);
    RunState(p, 100);
    EXPECT_TRUE(p.IsStateFinished());
    EXPECT_FALSE(EmotionState(p).IsSecondPhase());
    EXPECT_NE(p.GetBehavior(), CPlayerState_Emotion::kGetUp);
}

// Emotion 6 waits 15 frames after its clip, then gets up and ends 5 frames before the get-up clip's end.
TEST_F(EmotionStateTest, Emotion6GetsUpAfterFifteenFrames) {
    CPlayer& p = Actor();
    p.SetBehavior(134, 1);
    Play(p, 6, 2, 300);
    EXPECT_EQ(p.GetBehavior(), 134) << "the current clip plays on";
    const int end = EmotionState(p).GetEndFrame();
    int lastFirstPhaseFrame = 0;
    int n = 0;
    while (!EmotionState(p).IsSecondPhase() && n < 200) {
        lastFirstPhaseFrame = EmotionState(p).GetFrameCount();
        p.UpdateState();
        ++n;
    }
    EXPECT_EQ(lastFirstPhaseFrame, end + CPlayerState_Emotion::kGetUpDelay);
    EXPECT_EQ(p.GetBehavior(), CPlayerState_Emotion::kGetUp);
    EXPECT_EQ(EmotionState(p).GetEndFrame(), 11 - 5);
    RunState(p, 100);
    EXPECT_TRUE(p.IsStateFinished());
}

// Emotion 7 stands from frame 36 on wherever he is and ends with the clip; emotion 8 ends on passing the
// target.
TEST_F(EmotionStateTest, CelebrationRunsEndByTheirOwnRules) {
    CPlayer& p = Actor();
    p.m_vMoveTarget = M3DXVector3(300, 0, 0);
    Play(p, 8, 0, 200);
    const int n8 = RunState(p, 100);
    EXPECT_TRUE(p.IsStateFinished());
    EXPECT_LT(n8, 5) << "ends on passing the target";

    CPlayer& q = Actor();
    LongClips(q);
    q.m_vMoveTarget = M3DXVector3(30000, 0, 0);
    Play(q, 7, 0, 200);
    while (EmotionState(q).GetFrameCount() < CPlayerState_Emotion::kCelebrationStandFrame) {
        EXPECT_GT(q.m_nSpeed, 0);
        q.UpdateState();
        q.UpdatePosition();
    }
    EXPECT_EQ(q.m_nSpeed, 0) << "stands from frame 36";
    EXPECT_FALSE(q.IsStateFinished());
    RunState(q, 100);
    EXPECT_TRUE(q.IsStateFinished());
    EXPECT_EQ(EmotionState(q).GetFrameCount(), EmotionState(q).GetEndFrame());

    CPlayer& r = Actor();
    r.m_vMoveTarget = M3DXVector3(300, 0, 0);
    Play(r, 7, 0, 200);
    RunState(r, 100);
    EXPECT_TRUE(r.IsStateFinished());
    EXPECT_GE(EmotionState(r).GetFrameCount(), EmotionState(r).GetEndFrame()) << "passing the target does not end it";
}

// An emotion outside 0-106 plays nothing and completes at once; a null record too. A clip-12 length of 0
// or 1 frame slows a walker down in one frame instead of dividing by zero.
TEST_F(EmotionStateTest, BadEmotionsAndShortClipsAreSafe) {
    for (int e : {-1, 107, 1 << 30}) {
        CPlayer& p = Actor();
        p.SetBehavior(2, 1);
        Play(p, e, 2, 0);
        EXPECT_TRUE(p.IsStateFinished()) << e;
        EXPECT_EQ(p.GetBehavior(), 2);
    }
    CPlayer& p = Actor();
    p.SetState(PS_EMOTION, nullptr);
    EXPECT_TRUE(p.IsStateFinished());

    CClipScene oneFrame{1};
    CPlayer& q = Actor();
    IMatchScene* saved = q.m_pAnimManager;
    q.m_pAnimManager = &oneFrame;
    CPlayerState_Emotion state;
    state.Initialize(&q);
    q.m_pAnimManager = saved;
    q.m_nSpeed = 800;
    q.m_vMoveTarget = M3DXVector3(40000, 0, 0);
    _State_Param_Emotion r{};
    r.iEmotion = 15;
    r.iArg = 206;
    state.Start(&r);
    EXPECT_EQ(state.GetSlowDown().x, 800 - 206);
    EXPECT_EQ(state.GetEndFrame(), 1);
}

} // namespace
