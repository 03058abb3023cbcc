// behaviour-trace's tackle and emotion scenes: standing and slide tackles on a carrier running across,
// with the referee's verdicts, and every emotion in turn with its behaviour and length.
#include "tools/behaviourtrace/TackleScenes.h"
#include "tools/matchsim/MatchSim.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/PlayerStateEmotion.h"
#include "match/behaviour/PlayerStates.h"
#include "match/behaviour/PlayerTackleStates.h"

#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

#include <cstdio>

namespace {

// Keeps the worst foul reported since it was last cleared.
class CSceneReferee final : public IFoulReferee {
public:
    void DoFoul(CPlayer*, int type, CPlayer*) override {
        if (type > worst)
            worst = type;
    }
    int worst = FOUL_NONE;
};

// One tackle: standing or slide, where the tackler starts (the angle from the carrier's run, 0 ahead of
// him, and the distance from the ball), his "Defend", and what the table expects with seed 1: the ball
// won, the carrier's body hit, the foul called.
struct TackleCase {
    bool slide;
    int angle;
    int distance;
    int defend;
    int won;
    int body;
    int foul;
};
// A standing tackle steps to its contact and meets the ball from any side and, from 9000 away, still
// reaches it; a slide meets it head on, from his left or from straight behind. Each case draws from its
// own seed (CRun::SeedCase) and starts in open play, so a foul and its free kick in one case leave the
// next as it was.
constexpr TackleCase kTackleCases[] = {
    {false, 0, 2600, 60, 1, 0, 0},        // standing, head on
    {false, 16384, 2600, 60, 1, 0, 0},    // standing, from his right
    {false, -16384, 2600, 60, 1, 0, 0},   // standing, from his left
    {false, 24576, 2600, 60, 1, 0, 0},    // standing, from behind and to the side
    {false, 32768, 2600, 60, 1, 0, 0},    // standing, from straight behind
    {false, 8192, 9000, 60, 1, 0, 0},     // standing, from far away: the step to the contact covers it
    {true, 0, 6000, 60, 1, 1, 0},         // slide, head on: the ball and then the man
    {true, 16384, 5000, 60, 0, 0, 0},     // slide, from his right: he runs past its line
    {true, -16384, 5000, 0, 1, 1, 0},     // slide, from his left, a weak defender: the ball, then the man
    {true, 32768, 4000, 100, 1, 1, 0},    // slide, from behind: the ball, then the man
    {true, 24576, 5000, 100, 0, 0, 0},    // slide, from behind and to the side: too late
    {true, 16384, 30000, 60, 0, 0, 0},    // slide, far too far: it slides on its own line and misses
    // A slide from behind and to the side, a stride later, misses the ball and brings the man down: a
    // foul, booked or not as the referee's draw falls.
    {true, 24576, 3400, 0, 0, 1, 2},      // from behind his right, a weak defender: booked
    {true, 24576, 3400, 30, 0, 1, 1},     // the same, a better defender: a free kick, no card
    {true, 16384, 3400, 0, 0, 1, 2},      // from his right: booked
    {true, -16384, 3400, 0, 0, 1, 2},     // from his left: booked
    {true, -24576, 3400, 0, 0, 1, 1},     // from behind his left: a free kick
    {true, -24576, 3400, 30, 0, 1, 2},    // the same, a better defender: booked
};
constexpr int kCarrierSlot = 7;
constexpr int kTacklerSlot = 5;
constexpr int kBallAhead = 450;
// The tuning variable of the reach of a push on the ball owner.
constexpr int kPushReachVar = 383;

// The tackler's "Defend" stat, in his bound record or his team's working bytes.
void SetDefend(CPlayer& p, int defend) {
    uint8_t* bytes = p.m_pAbility;
    if (!bytes && p.GetTeam())
        bytes = p.GetTeam()->WorkingAbility(p.GetTeam()->GetSlotMember(p.GetSlot()));
    if (bytes)
        bytes[5] = static_cast<uint8_t>(defend);
}

// The carrier's run across the pitch, and his ball kept at his feet while he owns it.
void StartCarrier(CTeamManager& tm, CPlayer& c) {
    c.CancelCurrentCommand();
    c.SetState(PS_WAIT, nullptr);
    const M3DXVector3 at(0, 0, -30000);
    c.SetPosition(&at);
    c.m_vPrevPos = at;
    c.SetRotation(CVectorHelper::DegreeFromDir(8));
    // He owns the ball with his side in possession; the scene carries him along his run (his own
    // states would control the ball lying at his feet and stop).
    tm.Status().ballOwner = nullptr;
    c.TakeBall(true);
    c.m_nSpeed = c.GetRunSpeed();
    c.m_vVelocity = CVectorHelper::Vec3FromDirAndLen(c.GetRunSpeed(), c.GetDir() & 15);
}

void KeepBallAtFeet(CTeamManager& tm, CFootBall& ball, CPlayer& c) {
    if (tm.Status().ballOwner != &c)
        return;
    if (c.GetStateId() == PS_WAIT && c.GetCommandId() == PC_NONE) {
        const int step = c.GetRunSpeed() * c.GetTimeFrameMs() / 50;
        const M3DXVector3 ahead = c.m_vPos + CVectorHelper::Vec3FromDirAndLen(step, c.GetDir() & 15);
        c.m_vPrevPos = c.m_vPos;
        c.SetPosition(&ahead);
        c.m_nSpeed = c.GetRunSpeed();
        c.m_vVelocity = CVectorHelper::Vec3FromDirAndLen(c.GetRunSpeed(), c.GetDir() & 15);
    }
    const M3DXVector3 at = c.m_vPos + CVectorHelper::Vec3FromDirAndLen(kBallAhead, c.GetDir() & 15);
    ball.SetPosition(at);
}

void StartTackle(CPlayer& p, const CPlayer& c, const CFootBall& ball, const TackleCase& tc) {
    p.CancelCurrentCommand();
    p.SetState(PS_WAIT, nullptr);
    // Placed around where the ball will be after the standing tackle's contact time, facing it.
    const _PlayerKeyFrameInfo key = p.GetKeyFrameInfoOf(tc.slide ? CPlayerState_SlideTackle::kStraight : 146);
    const int frames = static_cast<int>(p.GetAnimRealFrame(key.action, key.keyFrame));
    const M3DXVector3 v = c.m_vVelocity;
    const M3DXVector3 meet = ball.GetPosition() + M3DXVector3(v.x * frames, 0, v.z * frames);
    const int runAngle = CVectorHelper::DegreeFromDir(c.GetDir() & 15);
    const M3DXVector3 at = meet + CVectorHelper::Vec3FromDegreeAndLen(tc.distance, (runAngle + tc.angle) & 0xFFFF);
    p.SetPosition(&at);
    p.m_vPrevPos = at;
    const int facing = CVectorHelper::DegreeFromCoordinate(meet.x - at.x, meet.z - at.z);
    p.SetRotation(facing);
    p.m_nSpeed = p.GetRunSpeed();
    p.m_vVelocity = CVectorHelper::Vec3FromDegreeAndLen(p.m_nSpeed, facing);
    if (tc.slide) {
        Orders::SetState<PS_SLIDE_TACKLE>(p);
        return;
    }
    _State_Param_Tackle t{};
    t.head.iBehavior = 146;
    t.head.iDir = p.GetDir();
    const M3DXVector3 foot = CVectorHelper::Vec3FromDirAndLen(key.reach, p.GetDir());
    t.head.vContact = M3DXVector3(meet.x - at.x - foot.x, 0, meet.z - at.z - foot.z);
    // The boot sweeps from the grass up to its height at the contact.
    t.head.iLowHeight = 0;
    t.head.iHighHeight = key.maxHeight > 0 ? key.maxHeight : 1000;
    Orders::SetState<PS_TACKLE>(p, t);
}

bool TackleScene(MatchSim::CRun& run, const std::function<void()>& tick, int limit, std::string& out,
                 std::string& pairs) {
    CTeamManager& tm = *run.AI().GetTeamManager();
    CFootBall& ball = *run.AI().GetBall();
    CPlayer& c = tm.GetTeam(1).m_players[kCarrierSlot];
    CPlayer& p = tm.GetTeam(0).m_players[kTacklerSlot];
    CSceneReferee referee;
    IFoulReferee* previous = FoulReferee::Bind(&referee);
    // The scenes watch the tackle alone: the tackler's push on the carrier (its reach) is switched off
    // for the run and put back after it.
    const int pushReach = VarsManager::m_Vars[kPushReachVar].value;
    VarsManager::m_Vars[kPushReachVar].value = 0;
    int matched = 0, won = 0, fouls = 0;
    const int all = static_cast<int>(sizeof(kTackleCases) / sizeof(kTackleCases[0]));
    for (int n = 0; n < all; ++n) {
        const TackleCase& tc = kTackleCases[n];
        run.SeedCase(n);
        tm.SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
        SetDefend(p, tc.defend);
        StartCarrier(tm, c);
        for (int i = 0; i < 4; ++i) {
            KeepBallAtFeet(tm, ball, c);
            tick();
        }
        referee.worst = FOUL_NONE;
        StartTackle(p, c, ball, tc);
        CPlayerState* state = p.GetCurrentState();
        const int id = tc.slide ? PS_SLIDE_TACKLE : PS_TACKLE;
        int ticks = 0;
        bool ended = state && p.GetStateId() == id;
        while (ended && !state->IsComplete()) {
            if (++ticks > limit) {
                ended = false;
                break;
            }
            KeepBallAtFeet(tm, ball, c);
            tick();
        }
        int caseWon = 0, body = 0;
        if (tc.slide) {
            const auto* s = static_cast<const CPlayerState_SlideTackle*>(p.GetPlayerState(PS_SLIDE_TACKLE));
            caseWon = s->IsBallWon();
            body = s->IsBodyHit();
        } else {
            const auto* s = static_cast<const CPlayerState_Tackle*>(p.GetPlayerState(PS_TACKLE));
            caseWon = s->IsBallWon();
            body = s->IsBodyHit();
        }
        const bool ok = ended && caseWon == tc.won && body == tc.body && referee.worst == tc.foul;
        matched += ok ? 1 : 0;
        won += caseWon;
        fouls += referee.worst != FOUL_NONE ? 1 : 0;
        char line[128];
        snprintf(line, sizeof(line), "case=%d beh=%d won=%d body=%d foul=%d\n", n,
                 tc.slide ? static_cast<const CPlayerState_SlideTackle*>(p.GetPlayerState(PS_SLIDE_TACKLE))->GetBehavior()
                          : 146,
                 caseWon, body, referee.worst);
        out += line;
        // The carrier's fall and the tackler's run after the ball play out before the next case.
        for (int i = 0; i < 40; ++i)
            tick();
    }
    FoulReferee::Bind(previous);
    VarsManager::m_Vars[kPushReachVar].value = pushReach;
    char text[96];
    snprintf(text, sizeof(text), " cases=%d won=%d fouls=%d matched=%d", all, won, fouls, matched);
    pairs = text;
    return matched == all;
}

bool EmotionScene(MatchSim::CRun& run, const std::function<void()>& tick, int limit, std::string& out,
                  std::string& pairs) {
    CTeamManager& tm = *run.AI().GetTeamManager();
    CPlayer& p = tm.GetTeam(0).m_players[kTacklerSlot];
    int endless = 0, ended = 0;
    for (int e = 0; e < CPlayerState_Emotion::kEmotionCount; ++e) {
        // The clock is held back so that no period ends, and no stoppage's reaction takes the player, during
        // the hundred-odd emotions.
        tm.Status().clock = 0;
        p.SetState(PS_WAIT, nullptr);
        p.SetBehavior(0, 1);
        p.m_nSpeed = 0;
        p.m_vVelocity = M3DXVector3(0, 0, 0);
        _State_Param_Emotion r{};
        r.iEmotion = e;
        r.iMode = 2;
        Orders::SetState<PS_EMOTION>(p, r);
        const CPlayerState* state = p.GetPlayerState(PS_EMOTION);
        const int behavior = p.GetBehavior();
        int ticks = 0;
        while (!state->IsComplete() && ticks <= limit) {
            tick();
            ++ticks;
        }
        char line[96];
        if (state->IsComplete()) {
            ++ended;
            snprintf(line, sizeof(line), "emotion=%d beh=%d ticks=%d\n", e, behavior, ticks);
        } else {
            // Only the held pose and lying injured outside a stoppage never end by themselves.
            endless += e == CPlayerState_Emotion::kHeldPose || e == CPlayerState_Emotion::kLyingInjured ? 1 : 0;
            snprintf(line, sizeof(line), "emotion=%d beh=%d endless\n", e, behavior);
        }
        out += line;
    }
    p.SetState(PS_WAIT, nullptr);
    char text[64];
    snprintf(text, sizeof(text), " types=%d endless=%d", CPlayerState_Emotion::kEmotionCount, endless);
    pairs = text;
    return ended + endless == CPlayerState_Emotion::kEmotionCount;
}

} // namespace

bool TackleScenes::IsTackleScene(const std::string& scene) { return scene == "tackle" || scene == "emotion"; }

bool TackleScenes::Play(const std::string& scene, MatchSim::CRun& run, const std::function<void()>& tick, int limit,
                        std::string& out, std::string& pairs) {
    return scene == "tackle" ? TackleScene(run, tick, limit, out, pairs) : EmotionScene(run, tick, limit, out, pairs);
}
