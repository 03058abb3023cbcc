// The keeper's save state GK_Save: the save clip's movement and lift, the hands and body meeting the
// ball, the catch, the fumble and the parry, the collision with the attacker and what follows.
#include "match/behaviour/PlayerKeeperStates.h"

#include "match/Ball.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The kVar values are indexes into VarsManager::m_Vars and kVarTable, not amounts.
// KeeperSaveTuning or the team's difficulty setting turns them into numbers.
constexpr int kVarCatchBallSpeed = 425;
constexpr int kVarCatchRange = 426;
constexpr int kVarHandFaultMaxSpeed = 429;
constexpr int kVarWardReflectForce = 436;
constexpr int kVarInertia = 447;
constexpr int kStreamScoreByOne = 4906;
constexpr int kSfxTouch = 13;
constexpr int kSfxCrowdSave1 = 72;
constexpr int kSfxCrowdSave2 = 73;
// The commentary: a footballer's three name clips follow clip 462 at his offset.
constexpr int kNameClip = 462;
constexpr int kStreamGoalmouth = 4858;
constexpr int kStreamParried = 4859;
constexpr int kStreamDeniesHim = 4860;
constexpr int kStreamWhatASave = 4861;
constexpr int kStreamPushedAway = 4863;
constexpr int kStreamGreatSave = 4877;
constexpr int kStreamCatchPlain = 5003;
constexpr int kStreamCatchSafe = 5004;
constexpr int kStreamKeeps1 = 5007;
constexpr int kStreamKeeps2 = 5008;
constexpr int kStreamKeeps3 = 5009;
constexpr int kStreamCorner = 5043;
constexpr int kScoreSaves = 6;

// Before VarsManager has loaded, the table's built-in default stands in for the live value, so a
// save can run either way.
int KeeperSaveTuning(int i) { return VarsManager::isInited() ? VarsManager::m_Vars[i].value : kVarTable[i].def; }
// The range the keeper's side catches in (the human side's differs from the computer's).
int KeeperSaveCatchRange(const CPlayer& p) {
    // A player without a team falls back to the shared tuning value instead of his side's
    // difficulty setting.
    const CTeam* t = p.GetTeam();
    return t ? t->getDifficultySetting(kVarCatchRange) : KeeperSaveTuning(kVarCatchRange);
}

bool IsWard(int b) { return b == 167 || b == 168 || b == 178 || b == 179; }
bool IsMissingDive(int b) { return b >= 180 && b <= 185; }
bool IsBackHigh(int b) { return b == 176 || b == 177; }
bool IsOneOnOne(int b) { return b >= 186 && b <= 189; }
// Picks the side for both the slide after the key frame in Update and the quarter turn in
// EndOfClip, so the two must go on sharing this list. A dive not listed here turns the other way.
bool TurnsLeft(int b) {
    return b == 155 || b == 157 || b == 159 || b == 180 || b == 182 || b == 184 || b == 188;
}
// These override the speed test in IsOutOfHandNeeded, but CannotCatch is asked before them.
bool MustCatch(int b) { return b == 154 || b == 165 || b == 166; }
// 176, 177 and 182 to 185 refuse a catch whatever the catch type. 178 to 181 refuse it unless the
// type is kFumble, and then the speed test in IsOutOfHandNeeded decides.
bool CannotCatch(int b, int catchType) {
    if (b == 176 || b == 177 || (b >= 182 && b <= 185))
        return true;
    return b >= 178 && b <= 181 && catchType != KeeperRules::kFumble;
}
int KeeperSavePeriod(const CPlayer& p) { return p.m_pShareStatus ? p.m_pShareStatus->period : 0; }
// The sign of x at the keeper's own goal.
int KeeperSaveOwnEnd(const CPlayer& p) { return p.AttackDirection() ? -1 : 1; }
// Either record is enough: the ball's capture or the match's ball owner. Finish is stricter and
// looks at the capture alone.
bool HoldsBall(const CPlayer& p) {
    return p.GetBall()->GetCapture() == &p || (p.m_pShareStatus && p.m_pShareStatus->ballOwner == &p);
}
// A cube test on each axis, not a distance. With r = 256 an offset of 255 on all three axes
// passes, while 256 on a single axis fails; a range of zero or less matches nothing.
bool StrictlyWithin(const M3DXVector3& d, int r) {
    return d.x > -r && d.x < r && d.y > -r && d.y < r && d.z > -r && d.z < r;
}

} // namespace

// Judged by the state's own m_iBehavior, which EndOfClip replaces with the getting-up behaviour,
// so this turns false once he starts to rise. Of the one-on-one saves only 188 and 189 count as
// dives.
bool CPlayerState_GK_Save::IsDive() const {
    return (m_iBehavior >= 155 && m_iBehavior <= 160) || IsMissingDive(m_iBehavior) || m_iBehavior == 188 ||
           m_iBehavior == 189;
}

int CPlayerState_GK_Save::Speed() const { return m_pPlayer->GetBallMoveLastTick(); }

// Turns the order into a plan for the clip: when he leaves the ground, how far he moves and rises
// per frame, and which opponent he may run into. Update then plays that plan. Without a parameter
// the state completes at once and none of the save's fields are set.
void CPlayerState_GK_Save::Start(void* param) {
    CPlayerState::Start(param);
    CPlayer& p = *m_pPlayer;
    const auto* r = Orders::StateParam<PS_GK_SAVE>(param);
    if (!r) {
        SetComplete(true);
        return;
    }
    m_vMove = r->vMove;
    m_KeyFrameInfo = r->KeyFrameInfo;
    m_iFramesToBall = r->iFramesToBall;
    m_bMoveByAnimTime = r->bMoveByAnimTime;
    m_iCatchType = std::clamp(r->iCatchType, KeeperRules::kFumble, KeeperRules::kCatch);
    m_iBehavior = m_KeyFrameInfo.behavior;
    m_bBallTouched = m_bOwnerHit = 0;
    m_iLiftPerFrame = 0;
    m_iTurnPerFrame = 0;
    const int key = m_KeyFrameInfo.keyFrame;
    // Contact can't be planned later than the key frame, and a missing count becomes the key
    // frame. With key 8, a count of 11 or 0 gives 8, while 5 stays 5.
    if (key < m_iFramesToBall || m_iFramesToBall < 1)
        m_iFramesToBall = key;
    m_iLiftStartFrame = 0;
    if (IsWard(m_iBehavior)) {
        // A ward's move is already a per-frame step, so it isn't divided by the frames to the ball
        // as the other saves' moves are.
        m_vFrameMove = M3DXVector3(m_vMove.x, 0, m_vMove.z);
    } else {
        m_vMove.y = std::min(m_vMove.y, static_cast<int>(m_KeyFrameInfo.maxHeight));
        if (key == 0) {
            m_vFrameMove = M3DXVector3(m_vMove.x, 0, m_vMove.z);
            m_iLiftPerFrame = m_vMove.y;
        } else {
            // The feet stay planted for the first frames of these clips: 5, 4 or 2 frames pass
            // before the body travels. Update sets the speed and the lift when that frame comes.
            if (m_iBehavior == 184 || m_iBehavior == 185)
                m_iLiftStartFrame = 5;
            else if (m_iBehavior >= 180 && m_iBehavior <= 183)
                m_iLiftStartFrame = 4;
            else if ((m_iBehavior >= 155 && m_iBehavior <= 160) || p.GetBehavior() == 188 || p.GetBehavior() == 189)
                m_iLiftStartFrame = 2;
            if (m_bMoveByAnimTime)
                m_iLiftStartFrame = 0;
            // Contact before take-off would leave a negative flight, so the contact frame is moved
            // up to at least the take-off frame.
            m_iFramesToBall = std::max(m_iFramesToBall, m_iLiftStartFrame);
            const int from = m_bMoveByAnimTime ? m_KeyFrameInfo.startFrame : m_iLiftStartFrame;
            int frames = 1;
            if (from != key && from < m_iFramesToBall) {
                const PLAYER_ACTION a = GetPlayerActionFromBehavior(m_iBehavior);
                // The clip's frames are converted to real frames first, since the travel must be
                // spread over the time that really passes between take-off and contact. When there
                // is no such span, the count stays at 1 and the whole move falls in one frame.
                frames = std::max(1, static_cast<int>(p.GetAnimRealFrame(a, m_iFramesToBall) - p.GetAnimRealFrame(a, from)));
            }
            // The move is split evenly over the flight: 2500 across 4 frames gives 625 per frame,
            // with fractions cut towards zero.
            m_vFrameMove = M3DXVector3(m_vMove.x * 10 / (frames * 10), 0, m_vMove.z * 10 / (frames * 10));
            const int run = p.GetRunSpeed();
            // He can't fly faster than he runs. The step keeps its direction but is shortened to
            // the run speed, so a distant ball may stay out of reach. Moves timed by the clip are
            // exempt.
            if (!m_bMoveByAnimTime && CVectorHelper::Distance(m_vFrameMove.x, m_vFrameMove.z) > run && run > 0)
                m_vFrameMove = CVectorHelper::Vec3FromCoordinateAndLen(run, m_vFrameMove.x, m_vFrameMove.z);
        }
        const int b = m_iBehavior;
        // These saves stay on the ground. Both the rise and the later fall are worked out from
        // m_vMove.y, so zeroing it here removes both.
        if (b == 151 || b == 152 || b == 154 || b == 159 || b == 160 || (b >= 178 && b <= 181) || IsOneOnOne(b))
            m_vMove.y = 0;
        if (m_iLiftStartFrame == 0) {
            // The rise is shared over the frames before contact: a height of 1200 with contact at
            // frame 5 gives 1200 / 4 = 300 per frame. A key frame of 0 or 1 takes the full height
            // in one step.
            m_iLiftPerFrame = key < 2 ? m_vMove.y : m_vMove.y / std::max(1, m_iFramesToBall - 1);
            p.SetSpeed(CVectorHelper::Distance(m_vFrameMove.x, m_vFrameMove.z));
            p.SetVelocity(m_vFrameMove);
        } else {
            // He stands still until Update reaches the take-off frame; a speed set now would slide
            // him along the ground during the crouch.
            p.SetSpeed(0);
            p.SetVelocity(M3DXVector3(0, 0, 0));
        }
    }
    if (IsWard(m_iBehavior)) {
        p.SetSpeed(CVectorHelper::Distance(m_vFrameMove.x, m_vFrameMove.z));
        p.SetVelocity(m_vFrameMove);
    }
    p.SetBehavior(m_iBehavior, 0);
    // The ball's owner is the man to collide with. With a loose ball it is the first opponent
    // found within 1200 of it, in team order, or failing that the nearest one.
    // CheckCollideWithBallOwner uses this choice for the whole save.
    m_pOpponent = p.GetBallOwner();
    if (!m_pOpponent && p.GetOpTeam()) {
        CPlayer* nearest = nullptr;
        int64_t best = 0;
        const M3DXVector3& bp = p.GetBall()->GetPosition();
        for (CPlayer& o : p.GetOpTeam()->m_players) {
            const int64_t d = CVectorHelper::GroundDist2(o.m_vPos, bp);
            if (d < 1200LL * 1200) {
                nearest = &o;
                break;
            }
            if (!nearest || d < best) {
                nearest = &o;
                best = d;
            }
        }
        m_pOpponent = nearest;
    }
    m_iFrame = m_KeyFrameInfo.startFrame;
    int frames = 0;
    if (m_pAnimManager)
        frames = m_pAnimManager->GetActionFrameCount(GetPlayerActionFromBehavior(m_iBehavior));
    // The floor of 1 matters when there is no animation manager: the frame count is then 0, and
    // the save ends as soon as the clip reaches frame 1.
    m_iLastFrame = std::max(1, frames - 1 - m_KeyFrameInfo.startFrame - (m_iBehavior == 154 ? 2 : 0));
    // A clip frame lasts 50 ms. Update derives m_iFrame from this time, so both must start from
    // the same frame: start frame 4 means 200 ms.
    m_iElapsedMs = m_KeyFrameInfo.startFrame * 50;
}

// The result is cached in m_vHandPos, which the contact, body and collision checks all read. It
// must be refreshed each tick before them, or they test the hands of the tick before.
void CPlayerState_GK_Save::CalculateHandPosition() { m_vHandPos = m_pPlayer->GKHandPoint(m_iBehavior, m_pPlayer->m_nFacing); }

// Tries the hands against the ball's present place, then the middle of its last step, then the
// current frame of its planned path. One match is enough, which keeps a fast ball from slipping
// between two ticks.
bool CPlayerState_GK_Save::CanTouchBall() const {
    const CPlayer& p = *m_pPlayer;
    const CFootBall* ball = p.GetBall();
    // A ball that moved 1399 or less in the last tick is allowed 256 more reach on every axis.
    const int range = KeeperSaveCatchRange(p) + (Speed() <= 1399 ? 256 : 0);
    M3DXVector3 d = m_vHandPos - ball->GetPosition();
    // When the clip itself times the move, height is ignored, but only in this first test; the two
    // below still compare it.
    if (m_bMoveByAnimTime)
        d.y = 0;
    if (StrictlyWithin(d, range))
        return true;
    const M3DXVector3 mid((ball->GetPosition().x + ball->m_vPrevPos.x) / 2, (ball->GetPosition().y + ball->m_vPrevPos.y) / 2,
                          (ball->GetPosition().z + ball->m_vPrevPos.z) / 2);
    // The midpoint counts only for frames of 33 ms or less. For a ball going from x = 1000 to x =
    // 3000 the point tested is 2000.
    if (p.GetTimeFrameMs() <= 33 && StrictlyWithin(m_vHandPos - mid, range))
        return true;
    // The planned path may have run out, so the index is checked before the frame is read.
    const int cur = ball->GetCurFrame();
    return cur < ball->GetFrameCount() && StrictlyWithin(m_vHandPos - ball->GetFrame(cur), range);
}

// Treats the body as a line from a to b. The ball's present position is projected onto that line
// once, and points at one third, two thirds and the end of its last step are compared with that
// projection. A projection rejected by the side test rejects all three points.
bool CPlayerState_GK_Save::BodyCollides(const M3DXVector3& a, const M3DXVector3& b) const {
    const CFootBall* ball = m_pPlayer->GetBall();
    const M3DXVector3 cur = ball->GetPosition();
    const M3DXVector3 prev = ball->m_vPrevPos;
    const M3DXVector3 proj = CVectorHelper::CalculateShadowPoint(&a, &b, &cur);
    const int r = KeeperSaveCatchRange(*m_pPlayer);
    // The margin widens the reach for wards and narrows it for the rest. With a catch range of 600
    // the half-width is 750 for 178 and 179, 800 for 167 and 168, and 400 otherwise.
    const int m = (m_iBehavior == 178 || m_iBehavior == 179) ? 150 : (m_iBehavior == 167 || m_iBehavior == 168) ? 200 : -200;
    for (int i = 1; i <= 3; ++i) {
        const M3DXVector3 t(prev.x + (cur.x - prev.x) * i / 3, prev.y + (cur.y - prev.y) * i / 3,
                            prev.z + (cur.z - prev.z) * i / 3);
        if (CVectorHelper::CalculateShadowPointSideInfo(a, b, proj) != 0)
            continue;
        if (StrictlyWithin(t - proj, m + r))
            return true;
    }
    return false;
}

// Lets the body or the arm stop a ball the hands didn't deal with. Upright saves use a line from
// feet to head, dives a line that follows the clip's phase. The touched flag limits the save to
// one contact, shared with HandleContact.
void CPlayerState_GK_Save::CheckReflectBall() {
    if (m_bBallTouched)
        return;
    CPlayer& p = *m_pPlayer;
    const int b = m_iBehavior;
    if (!IsDive()) {
        M3DXVector3 foot = p.m_vPos;
        // In 173 the feet are taken 500 behind his position, against his direction.
        if (b == 173)
            foot = foot - CVectorHelper::Vec3FromDirAndLen(500, p.m_nDir & 15);
        int top = (b == 165 || b == 173) ? 5708 : 4608;
        if (b == 167 || b == 168)
            top -= 800;
        M3DXVector3 head(foot.x, std::max(0, foot.y + top), foot.z);
        // A ball slower than 300 isn't knocked away by these saves. The feet are pushed 500
        // forward after the head point was built, so the body line leans.
        if (b == 151 || b == 152 || b == 186 || b == 187) {
            if (Speed() < 300)
                return;
            foot = foot + CVectorHelper::Vec3FromDirAndLen(500, p.m_nDir & 15);
        }
        // From the contact frame on, the raised hands replace the fixed head height as the top of
        // the line.
        if ((b == 166 || IsBackHigh(b)) && m_iFrame >= m_iFramesToBall)
            head = m_vHandPos;
        if (!BodyCollides(foot, head))
            return;
        // In 165 a ball that reaches the body is gathered; in the other upright saves it bounces
        // off.
        if (b == 165) {
            Catch();
        } else {
            ProcessCollideBody(Speed());
        }
        m_bBallTouched = 1;
        return;
    }
    if (Speed() < 300)
        return;
    M3DXVector3 hand = m_vHandPos;
    hand.y = std::max(0, hand.y);
    bool hit = false;
    // From the key frame he is stretched out, so the line runs from body to hand. Before the
    // contact frame he still counts as upright, 4608 tall. Only the frames between the two need
    // the finer arm test.
    if (m_iFrame >= m_KeyFrameInfo.keyFrame)
        hit = BodyCollides(p.m_vPos, hand);
    else if (m_iFrame < m_iFramesToBall)
        hit = BodyCollides(p.m_vPos, M3DXVector3(p.m_vPos.x, p.m_vPos.y + 4608, p.m_vPos.z));
    else
        hit = ArmMeetsBall(hand);
    if (!hit)
        return;
    // The ball's step is read before the ball is put at the hand, so the rebound works from the
    // speed it arrived with.
    const int step = Speed();
    p.GetBall()->SetPosition(hand);
    ProcessCollideBody(step);
    m_bBallTouched = 1;
}

// Lowers the caller's hand point by up to 256, though not below the body's position, and
// CheckReflectBall then places the ball at that lowered point. The arm is tested in sections,
// those starting at the body only up to one frame after the clip's start.
bool CPlayerState_GK_Save::ArmMeetsBall(M3DXVector3& hand) const {
    const CPlayer& p = *m_pPlayer;
    const CFootBall* ball = p.GetBall();
    const M3DXVector3& P = p.m_vPos;
    hand.y = std::max(P.y, hand.y - 256);
    const M3DXVector3 arm = hand - P;
    // T lies a third of the way from body to hand and W three quarters: for an arm reaching from x
    // = 0 to x = 1200 they are at 400 and 900.
    const M3DXVector3 T(P.x + arm.x / 3, P.y + arm.y / 3, P.z + arm.z / 3);
    const M3DXVector3 W(hand.x - arm.x / 4, hand.y - arm.y / 4, hand.z - arm.z / 4);
    const bool early = m_iFrame <= m_KeyFrameInfo.startFrame + 1;
    if ((early && BodyCollides(P, T)) || BodyCollides(W, hand) || (early && BodyCollides(P, hand)) || BodyCollides(W, T))
        return true;
    // The ball already inside his reach and going no further along his arm.
    const M3DXVector3 b = ball->GetPosition();
    if (CVectorHelper::GroundDist2(P, b) >= 6000LL * 6000)
        return false;
    const M3DXVector3 R = m_iFrame > m_KeyFrameInfo.startFrame ? T : P;
    // With no further frame on its path the ball counts as staying where it is.
    M3DXVector3 N = b;
    if (ball->GetCurFrame() + 1 < ball->GetFrameCount())
        N = ball->GetFrame(ball->GetCurFrame() + 1);
    const auto dot = [](const M3DXVector3& u, const M3DXVector3& v) {
        // The products need 64 bits: coordinates on this pitch pass 130000, and the square of that
        // is far beyond a 32-bit integer.
        return (static_cast<int64_t>(u.x) * v.x + static_cast<int64_t>(u.y) * v.y + static_cast<int64_t>(u.z) * v.z) / 4096;
    };
    // The second product is at or below zero when the ball lies between R and W, inside the sphere
    // that has them as its ends. The first asks that the ball's next position, seen from the body,
    // doesn't lead further out past R. Less than 1 after the division leaves a small tolerance.
    return dot(b - R, N - P) < 1 && dot(b - R, b - W) < 1;
}

// Happens at most once per save, and not while the keeper owns the ball. The opponent loses the
// ball and gets a foul command, and the keeper may then play the loose ball at once, without
// waiting for the key frame.
void CPlayerState_GK_Save::CheckCollideWithBallOwner() {
    CPlayer& p = *m_pPlayer;
    if (!m_pOpponent || m_bOwnerHit || (p.m_pShareStatus && p.m_pShareStatus->ballOwner == &p))
        return;
    CPlayer& o = *m_pOpponent;
    const int b = m_iBehavior;
    bool hit;
    if (IsDive() || b == 151 || b == 152 || IsBackHigh(b) || IsOneOnOne(b)) {
        // Up to take-off the keeper is a circle of radius 2400. After it he is a line on the
        // ground from body to hand with 3599 to either side, and a projection beyond an end still
        // counts within 1200 of that end.
        if (m_iFrame <= m_iLiftStartFrame) {
            hit = CVectorHelper::GroundDist2(o.m_vPos, p.m_vPos) < 2400LL * 2400;
        } else {
            const M3DXVector3 hand(m_vHandPos.x, 0, m_vHandPos.z);
            const M3DXVector3 proj = CVectorHelper::CalculateShadowPoint(&hand, &p.m_vPos, &o.m_vPos);
            hit = CVectorHelper::GroundDist2(proj, o.m_vPos) < 3599LL * 3599 &&
                  (CVectorHelper::CalculateShadowPointSideInfo(hand, p.m_vPos, o.m_vPos) == 0 ||
                   CVectorHelper::GroundDist2(proj, hand) < 1200LL * 1200 ||
                   CVectorHelper::GroundDist2(proj, p.m_vPos) < 1200LL * 1200);
        }
    } else {
        hit = CVectorHelper::GroundDist2(o.m_vPos, p.m_vPos) < 2400LL * 2400;
    }
    if (!hit)
        return;
    m_bOwnerHit = 1;
    if (p.GetBallOwner() == &o)
        o.LoseBall();
    // A man already carrying out a foul command keeps it; a second one would restart it.
    if (o.GetCommandId() != PC_FOUL) {
        o.CancelCurrentCommand();
        _Cmd_Param_Foul f{};
        f.bSlideTackle = (b == 151 || b == 152 || b == 159 || b == 160 || (b >= 178 && b <= 181) || IsOneOnOne(b)) ? 1 : 0;
        f.pTackler = &p;
        // Tells whether the ball was met before the man. For wards Update tries the reflection
        // first, so a touch in this same tick counts; for other saves the collision comes first,
        // so only a touch from an earlier tick does.
        f.bBallWon = m_bBallTouched;
        f.nTackleDir = static_cast<int16_t>(CVectorHelper::DirFromCoordinate(p.m_vPos.x - o.m_vPos.x, p.m_vPos.z - o.m_vPos.z));
        Orders::SetCommand<PC_FOUL>(o, f);
    }
    if (!m_bBallTouched && CanTouchBall()) {
        HandleContact();
    }
}

// The order of the tests matters. A behaviour that can't catch parries at any speed; then a slow
// ball or a must-catch behaviour is held whatever the catch type; only a fast ball is left to the
// type, and anything but kCatch lets it go.
bool CPlayerState_GK_Save::IsOutOfHandNeeded(int speed) const {
    if (CannotCatch(m_iBehavior, m_iCatchType))
        return true;
    if (speed < KeeperSaveTuning(kVarCatchBallSpeed) || MustCatch(m_iBehavior))
        return false;
    return m_iCatchType != KeeperRules::kCatch;
}

// Commentary comes before the take because it reads the ball's state and the last loser, which
// should still describe the shot. The capture set here is what later makes Finish send him on with
// the ball.
void CPlayerState_GK_Save::Catch() {
    CPlayer& p = *m_pPlayer;
    if (IMatchSound* s = p.GetSound())
        CatchCommentary(*s);
    p.TakeBall(false);
    p.GetBall()->SetCapture(&p);
    CountSave();
}

// Starts at most one spoken line, tracked by said, while the crowd and touch sounds may play
// beside it. A negative name index means there is no clip for that name, and lines needing it are
// skipped.
void CPlayerState_GK_Save::CatchCommentary(IMatchSound& s) const {
    const CPlayer& p = *m_pPlayer;
    const int step = Speed();
    const int k = s.FindNameClip(p.GetSurname());
    const CPlayer* last = p.m_pShareStatus ? p.m_pShareStatus->lastBallLoser : nullptr;
    // The keeper can be the last loser himself; he is then left out, so that no line has him
    // denying himself.
    const int l = last && last != &p ? s.FindNameClip(last->GetSurname()) : -1;
    const int b = m_iBehavior;
    bool said = false;
    if ((b == 154 || b == 165 || b == 173) && k >= 0) {
        const int line[2] = {kStreamCatchPlain, kNameClip + k};
        s.PlayConcat(line, 2);
        said = true;
    } else if (step < 1401) {
        s.PlaySFX(kSfxTouch);
    }
    const int state = p.GetBall()->GetBallState();
    if (state == FBS_SHOOT || state == FBS_LOBSHOOT)
        s.PlaySFX(Math::Random(1) == 0 ? kSfxCrowdSave1 : kSfxCrowdSave2);
    if (step > 1400 && !said) {
        // One roll is split into bands. A roll of 12 gives the goalmouth line for a dive or a high
        // backward save, but falls through to the next line for any other. A roll of 55 needs both
        // names, and without them the general lines below get their turn.
        const int r = Math::Random(100);
        if (r < 20 && (IsDive() || IsBackHigh(b))) {
            s.PlayStream(kStreamGoalmouth);
            said = true;
        } else if (r < 30) {
            s.PlayStream(kStreamWhatASave);
            said = true;
        } else if (r < 40) {
            s.PlayStream(kStreamGreatSave);
            said = true;
        } else if (r <= 69 && k >= 0 && l >= 0) {
            const int line[3] = {kNameClip + k + 1, kStreamDeniesHim, kNameClip + l};
            s.PlayConcat(line, 3);
            said = true;
        }
    }
    if (said || k < 0)
        return;
    if (Math::Random(1) == 0) {
        const int line[2] = {kStreamCatchSafe, kNameClip + k};
        s.PlayConcat(line, 2);
    } else if (l >= 0) {
        const int line[5] = {kStreamKeeps1, kNameClip + k + 2, kStreamKeeps2, kNameClip + l + 1, kStreamKeeps3};
        s.PlayConcat(line, 5);
    }
}

// Unlike the catch, these lines don't exclude each other, so one parry can start several. The
// speed passed in is already held between 1000 and 4200, so the touch sound covers 1000 to 1400.
void CPlayerState_GK_Save::ParryCommentary(IMatchSound& s, int speed, const CPlayer* shooter) const {
    const CPlayer& p = *m_pPlayer;
    const int k = s.FindNameClip(p.GetSurname());
    if (Math::Random(100) < 40 && k >= 0) {
        if (Math::Random(100) < 40) {
            const int line[2] = {kNameClip + k + 1, kStreamParried};
            s.PlayConcat(line, 2);
        } else {
            const int line[2] = {kStreamPushedAway, kNameClip + k};
            s.PlayConcat(line, 2);
        }
    }
    if (speed < 1401)
        s.PlaySFX(kSfxTouch);
    s.PlaySFX(Math::Random(1) == 0 ? kSfxCrowdSave2 : kSfxCrowdSave1);
    const int b = m_iBehavior;
    // Wards and 173 skip the corner line and go straight to the speed test.
    if (!IsWard(b) && b != 173 && Math::Random(100) <= 19)
        s.PlayStream(kStreamCorner);
    else if (speed > 1400)
        s.PlayStream(Math::Random(100) < 51 ? kStreamGreatSave : kStreamWhatASave);
    // The shooting side leading by exactly one goal, as the ball's own commentary keys it.
    if (shooter && p.GetTeam() && shooter->GetTeam() && shooter->GetTeam() != p.GetTeam() &&
        shooter->GetTeam()->m_score == p.GetTeam()->m_score + 1)
        s.PlayStream(kStreamScoreByOne);
}

void CPlayerState_GK_Save::CountSave() {
    CPlayer& p = *m_pPlayer;
    if (CTeam* t = p.GetTeam())
        t->IncOnFieldPlyScoreInfo(p.GetSlot(), kScoreSaves);
    const int s = p.GetBall()->GetBallState();
    // Only a shot or a lobbed shot starts the replay, and a countdown already at zero or above is
    // left running rather than started again.
    if ((s == FBS_SHOOT || s == FBS_LOBSHOOT) && p.GetReplayCountdown() < 0)
        p.SetReplayCountdown(0);
}

// Both outcomes end the save's contact with the ball; without the flag the next tick could catch
// or parry the same ball again.
void CPlayerState_GK_Save::HandleContact() {
    const int speed = Speed();
    if (IsOutOfHandNeeded(speed))
        ProcessOutOfHand(speed);
    else
        Catch();
    m_bBallTouched = 1;
}

void CPlayerState_GK_Save::ProcessOutOfHand(int speed) {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = p.GetBall();
    M3DXVector3 at = m_vHandPos;
    // The ball starts 100 in front of the hands, away from his own goal, which lies at negative x
    // when AttackDirection is true.
    at.x += p.AttackDirection() ? 100 : -100;
    ball->SetPosition(at);
    ProcessReflectBall(speed, false);
}

void CPlayerState_GK_Save::ProcessCollideBody(int speed) {
    // The rebound comes first so that UpdateBallInfo works on the ball's new path.
    ProcessReflectBall(speed, true);
    const int b = m_iBehavior;
    if (b == 165 || b == 167 || b == 168 || b == 173 || b == 178 || b == 179)
        m_pPlayer->GetBall()->UpdateBallInfo();
}

// Shared by hand parries and body hits: it counts the save, takes and gives up the ball, then
// sends it off as a fumble, a ward's reflection, a lofted rebound or one along the ground.
void CPlayerState_GK_Save::ProcessReflectBall(int speed, bool bodyHit) {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = p.GetBall();
    // Read before the keeper takes and loses the ball, since that can put the keeper himself in
    // this place.
    const CPlayer* shooter = p.m_pShareStatus ? p.m_pShareStatus->lastBallLoser : nullptr;
    CountSave();
    p.TakeBall(false);
    p.LoseBall();
    // The rebound is worked out within these limits, so a ball arriving at 300 counts as 1000 and
    // one at 6000 as 4200.
    speed = std::clamp(speed, 1000, 4200);
    const int k = bodyHit ? 3 : 5;
    const int d = p.m_nDir & 15;
    if (IMatchSound* s = p.GetSound())
        ParryCommentary(*s, speed, shooter);
    const M3DXVector3 bp = ball->GetPosition();
    // Only the hands can fumble; a body hit goes on to the ordinary rebound whatever the catch
    // type.
    if (!bodyHit && m_iCatchType == KeeperRules::kFumble) {
        const KeeperRules::Rebound f = KeeperRules::Fumble(d, speed, KeeperSaveTuning(kVarHandFaultMaxSpeed));
        const M3DXVector3 t = bp + CVectorHelper::Vec3FromDirAndLen(f.dist, f.dir);
        ball->SetBallOutTo(FBS_REFLECT_OVERHEAD, t.x, t.z, 0, 0, f.peak, 0, -1, -1);
        return;
    }
    const int r = bodyHit ? 0 : Math::Random(-2, 2);
    KeeperRules::Rebound x;
    // Without a rebound for this behaviour the ball gets no new path here, though the save has
    // been counted and possession has already changed.
    if (!KeeperRules::ReboundOf(m_iBehavior, d, k, r, speed, &x))
        return;
    if (IsWard(m_iBehavior)) {
        M3DXVector3 from = bp;
        if (m_iBehavior == 178 || m_iBehavior == 179)
            from.y = 0;
        // For directions 0 and 8 the start point is kept within 133668 of the centre, 700 short of
        // the limit Update applies to the keeper.
        if (x.dir == 0 || x.dir == 8)
            from.x = std::clamp(from.x, -133668, 133668);
        // The tuning value works as a percentage. At 100, a ball at 3000 leaves with 1000 from 167
        // or 168, but with 300 from 178 or 179.
        const int force = KeeperSaveTuning(kVarWardReflectForce) * (m_iBehavior <= 168 ? speed / 3 : speed / 10) / 100;
        const M3DXVector3 v = CVectorHelper::Vec3FromDirAndLen(force, x.dir);
        ball->SetBallOutTo_Reflect_Hit(&from, &v);
        m_vFrameMove = M3DXVector3(0, 0, 0);
        return;
    }
    // For 173 the target is measured from the keeper, not from where the ball met him.
    const M3DXVector3 origin = m_iBehavior == 173 ? p.m_vPos : bp;
    const M3DXVector3 t = origin + CVectorHelper::Vec3FromDirAndLen(x.dist, x.dir);
    if (x.peak > 0) {
        ball->SetBallOutTo(FBS_REFLECT_OVERHEAD, t.x, t.z, 0, 0, x.peak, 0, -1, -1);
    } else {
        if (m_iBehavior == 173) {
            // A rebound with no peak starts no higher than 3500 in this save, so a ball met above
            // that is brought down first.
            M3DXVector3 capped = ball->GetPosition();
            capped.y = std::min(capped.y, 3500);
            ball->SetPosition(capped);
            m_vFrameMove = M3DXVector3(0, 0, 0);
        }
        ball->SetBallOutTo(FBS_REFLECT, t.x, t.z, 0, 0, 0, 0, -1, -1);
    }
}

// One tick of the save. Hands are placed first, then contacts are tested, then speed and height
// are set, and only then does the clip's time advance, so every test above uses the frame the tick
// began with. The same state also plays the getting-up clip, in which he merely turns.
void CPlayerState_GK_Save::Update() {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = p.GetBall();
    // The save runs on its clip's own time, as the clip is drawn and as the decision timed the hands
    // against the ball (the key frame in real frames); movement and the contact window's tolerance stay
    // in the tick's milliseconds.
    const int tick = p.GetTickTimeOffset(false);
    const int clip = p.GetTickTimeOffset(true);
    const int b = p.GetBehavior();
    const bool gettingUp = b == 138 || b == 164;
    // Taken once, before the collision can strip the opponent of the ball. An opposing holder
    // doesn't prevent a contact, but a team-mate, or the keeper himself, does.
    const CPlayer* holder = p.GetBallOwner();
    if (IsWard(m_iBehavior) && !gettingUp) {
        CalculateHandPosition();
        CheckReflectBall();
        CheckCollideWithBallOwner();
        if (!m_bBallTouched && CanTouchBall() && (!holder || holder->GetTeam() != p.GetTeam()))
            CheckReflectBall();
        // A ward stops moving on whichever comes first: the clip's extra frame, a touch, the
        // contact frame, or the ball passing its target point.
        if (m_iFrame >= m_KeyFrameInfo.extraFrame || m_bBallTouched || m_iFrame == m_iFramesToBall ||
            ball->GetCurFrame() > ball->GetTargetPointFrame()) {
            p.SetSpeed(0);
            p.SetVelocity(M3DXVector3(0, 0, 0));
        }
    } else if (!gettingUp) {
        CalculateHandPosition();
        CheckCollideWithBallOwner();
        const int key = m_KeyFrameInfo.keyFrame;
        // Hands may play the ball only around the key frame, with two ticks of tolerance: key
        // frame 8 is centred on 400 ms.
        if (p.IsCanEnterKeyFrame(m_iElapsedMs, key * 50, 2 * tick) && !m_bBallTouched && CanTouchBall() &&
            (!holder || holder->GetTeam() != p.GetTeam()))
            HandleContact();
        // The owner is asked for again because HandleContact may just have given him the ball. 154
        // takes no body rebound.
        if (!p.GetBallOwner() && !m_bBallTouched && m_iBehavior != 154)
            CheckReflectBall();
        if (!m_bMoveByAnimTime) {
            if (m_iFrame < key) {
                if (m_iLiftStartFrame > 0 && m_iFrame == m_iLiftStartFrame) {
                    // At take-off the height is shared over the frames left until contact, at most
                    // 800 each: 3000 over 3 frames would be 1000 and is cut to 800.
                    m_iLiftPerFrame = std::clamp(m_vMove.y / std::max(1, m_iFramesToBall - m_iFrame), 0, 800);
                    p.SetSpeed(CVectorHelper::Distance(m_vFrameMove.x, m_vFrameMove.z));
                    p.SetVelocity(m_vFrameMove);
                }
            } else if (m_iFrame == key) {
                // From the key frame he comes down, reaching the ground at the end frame: a height
                // of 2400 over 8 frames gives -300 per frame. The upper limit of 0 stops a
                // negative height from lifting him.
                m_iLiftPerFrame = std::min(0, -m_vMove.y / std::max(1, m_KeyFrameInfo.endFrame - key));
                if (IsDive()) {
                    const int sp =
                        CVectorHelper::Distance(m_vFrameMove.x, m_vFrameMove.z) * KeeperSaveTuning(kVarInertia) / 100;
                    // A dive keeps a percentage of its speed and slides sideways. Angles run to
                    // 65536 for a full circle, so 16384 is a quarter turn.
                    const int side = (p.m_nFacing + (TurnsLeft(m_iBehavior) ? -16384 : 16384)) & 0xFFFF;
                    const M3DXVector3 v = CVectorHelper::Vec3FromDegreeAndLen(sp, side);
                    p.SetSpeed(sp);
                    p.SetVelocity(v);
                } else {
                    p.SetSpeed(0);
                    p.SetVelocity(M3DXVector3(0, 0, 0));
                }
            }
        } else if (m_iElapsedMs >= key * 50 - 50) {
            p.SetSpeed(0);
            p.SetVelocity(M3DXVector3(0, 0, 0));
        }
        if (m_iFrame == m_iFramesToBall && (m_iBehavior == 165 || m_iBehavior == 166 || m_iBehavior == 173)) {
            p.SetSpeed(0);
            p.SetVelocity(M3DXVector3(0, 0, 0));
        }
        // Landing comes at the end frame, but at least one frame after the key frame, so the
        // key-frame step above has its turn first.
        if (m_iFrame >= key + std::max(1, m_KeyFrameInfo.endFrame - key)) {
            m_iLiftPerFrame = 0;
            p.m_vPos.y = 0;
            p.SetSpeed(0);
            p.SetVelocity(M3DXVector3(0, 0, 0));
        } else if (m_iFrame >= m_iLiftStartFrame) {
            const int before = p.m_vPos.y;
            // The lift is stated per 50 ms frame and scaled to the clip time of this tick: 300
            // over 25 ms raises him 150.
            int y = before + m_iLiftPerFrame * clip / 50;
            // He rises no further than brings his hands to the save's highest reach.
            M3DXVector3 body;
            if (p.GetGKHandPosByBehavior(&body, m_iBehavior))
                y = std::min(y, std::max(0, m_KeyFrameInfo.maxHeight - body.y));
            // A step that would cross ground level stops on it.
            if ((before > 0 && y < 0) || (before < 0 && y > 0))
                y = 0;
            p.m_vPos.y = std::max(0, y);
        }
    } else {
        // Only 138 is given a turn in EndOfClip. For 164 the value is still the 0 from Start, so
        // he rises facing the same way.
        p.SetRotation((p.m_nFacing + m_iTurnPerFrame * clip / 50) & 0xFFFF);
    }
    m_iElapsedMs += clip;
    m_iFrame = m_iElapsedMs / 50;
    // The new save has already taken over when this succeeds, so the rest of the tick must not run
    // on top of it. The limit of 185 rules out every missing dive as the follow-up.
    if (SecondSaveDue() && StartSecondSave(185))
        return;
    if (m_iFrame >= m_iLastFrame)
        EndOfClip();
    if (p.GetStateId() != PS_GK_SAVE || p.m_nState == PS_GK_SAVE) {
        const bool holds = p.m_pShareStatus && p.m_pShareStatus->ballOwner == &p;
        // The limit applies once he has left the save or holds the ball; a save still running
        // without the ball isn't held to it.
        if (p.GetStateId() != PS_GK_SAVE || holds)
            p.m_vPos.x = std::clamp(p.m_vPos.x, -134368, 134368);
    }
}

// Reached twice by a save that ends on the ground: first it swaps the clip for a getting-up one
// within the same state, then the end of that clip leads to Finish. Upright saves go to Finish
// straight away.
void CPlayerState_GK_Save::EndOfClip() {
    CPlayer& p = *m_pPlayer;
    const int b = p.GetBehavior();
    p.SetSpeed(0);
    p.SetVelocity(M3DXVector3(0, 0, 0));
    p.m_vPos.y = 0;
    const bool down = IsDive() || IsBackHigh(b) || b == 151 || b == 152 || b == 154 || IsOneOnOne(b);
    if (!down) {
        Finish();
        return;
    }
    // A dive ends a quarter turn round and a high backward save half a turn. This goes into the
    // facing before the next clip, because the run and the turn towards the ball below start from
    // it.
    if (IsDive())
        p.SetRotation((p.m_nFacing + (TurnsLeft(b) ? -16384 : 16384)) & 0xFFFF);
    else if (IsBackHigh(b))
        p.SetRotation((p.m_nFacing - 32768) & 0xFFFF);
    const bool holds = HoldsBall(p);
    int next;
    if (holds) {
        // The second save is tried last in its condition because it changes the state when it
        // succeeds. The limit of 183 still lets 184 and 185 through. If he has no ball and no new
        // save, he rises with 138, moving forward at half his low run speed.
        next = 164;
    } else if (KeeperRules::InBox(p.GetBall()->GetPosition(), KeeperSaveOwnEnd(p)) && !IsBackHigh(b) &&
               !IsMissingDive(b) && StartSecondSave(183)) {
        return;
    } else {
        next = 138;
        p.SetSpeed(p.GetRunLowSpeed() / 2);
        p.SetVelocity(CVectorHelper::Vec3FromDegreeAndLen(p.GetRunLowSpeed() / 2, p.m_nFacing));
    }
    p.SetBehavior(next, 0);
    // Replacing the behaviour ends the ward and dive tests for this state, and the time restarts
    // at 0 for the new clip.
    m_iBehavior = next;
    m_KeyFrameInfo = p.GetKeyFrameInfoOf(next);
    m_iFramesToBall = 0;
    m_vMove = M3DXVector3(0, 0, 0);
    int frames = 0;
    if (m_pAnimManager)
        frames = m_pAnimManager->GetActionFrameCount(GetPlayerActionFromBehavior(next));
    m_iLastFrame = std::max(1, frames - 1);
    m_iElapsedMs = 0;
    m_iFrame = 0;
    // The turn to the ball is spread over the clip: 16384 across 32 frames is 512 per frame.
    if (next == 138)
        m_iTurnPerFrame = CVectorHelper::DegreeDiff(p.m_nFacing, p.m_nAngleToBall & 0xFFFF) / m_iLastFrame;
}

// True when a low block, or a 173 without the ball, has run far enough and a ball is still
// dangerous near his goal. It can also move the keeper before returning true, so it belongs
// directly before StartSecondSave, as Update has it.
bool CPlayerState_GK_Save::SecondSaveDue() {
    CPlayer& p = *m_pPlayer;
    const int b = m_iBehavior;
    const bool lowBlock = b == 178 || b == 179;
    if (!(lowBlock || (b == 173 && !HoldsBall(p))) || KeeperSavePeriod(p) == 5 || m_iFrame <= (b == 173 ? 9 : 13))
        return false;
    const CFootBall* ball = p.GetBall();
    const CPlayer* holder = p.GetBallOwner();
    // An opponent in possession rules out a second save, as does a ball with fewer than two path
    // frames, which leaves nothing to predict.
    if ((holder && holder->GetTeam() != p.GetTeam()) || !KeeperRules::InBox(ball->GetPosition(), KeeperSaveOwnEnd(p)) ||
        ball->GetFrameCount() < 2)
        return false;
    M3DXVector3 ahead;
    // Looks 7 frames ahead: the ball must then still be more than 93360 from the centre in x and
    // within 51631 in z.
    ball->GetFutureFramePos(7, &ahead);
    if (std::abs(ahead.x) <= 93360 || std::abs(ahead.z) > 51631)
        return false;
    // On the goal line after a low block he steps back 800 against his direction before the new save.
    if (lowBlock && std::abs(p.m_vPos.x >> 8) > 526) {
        const M3DXVector3 back = CVectorHelper::Vec3FromDirAndLen(800, p.m_nDir & 15);
        p.m_vPos.x -= back.x;
        p.m_vPos.z -= back.z;
    }
    return true;
}

// False means that nothing has changed and the present save goes on; true means that a new save
// has been started. lastMissing is the top of the refused range from 180: 183 refuses 180 to 183,
// 185 refuses 180 to 185.
bool CPlayerState_GK_Save::StartSecondSave(int lastMissing) {
    CPlayer& p = *m_pPlayer;
    if (p.GetBall()->GetFrameCount() < 2)
        return false;
    _PlayerGetBallParam g{};
    if (!p.GetGKSaveBallAction(0, &g, 0, m_iCatchType))
        return false;
    const int found = g.keyFrame.behavior;
    if (found >= 180 && found <= lastMissing)
        return false;
    _State_Param_GK_Save r{};
    r.KeyFrameInfo = g.keyFrame;
    r.vMove = g.vContact;
    r.vMove.y = 0;
    // The follow-up save drops its height and uses the fumble type, so a slow ball can still be
    // held, while a fast one is spilled unless the behaviour must catch. With no frames to the
    // ball given, Start takes the key frame.
    r.iCatchType = KeeperRules::kFumble;
    // This save is closed before the new one is set; the other way round could mark the new save
    // complete.
    SetComplete(true);
    Orders::SetState<PS_GK_SAVE>(p, r);
    return true;
}

// Leaves the save. After 138 he may rush out at once, and that command then decides what he does
// next; otherwise he goes on with the ball if he has captured it, or back to guarding.
void CPlayerState_GK_Save::Finish() {
    CPlayer& p = *m_pPlayer;
    SetComplete(true);
    if (p.GetBehavior() == 138) {
        p.SetRotation(p.m_nFacing);
        const int r = p.IsGKNeedRushOut();
        if (r != 0) {
            _Cmd_Param_GK_RushOut rush{};
            rush.bTowardBall = r == 2 ? 1 : 0;
            Orders::SetCommand<PC_GK_RUSH_OUT>(p, rush);
            return;
        }
        // The guard position is stored before the state changes, so it is in place when the
        // guarding state starts.
        p.m_vRushTarget = p.GetGKNeedPosition();
    }
    const bool holds = p.GetBall()->GetCapture() == &p;
    if (holds)
        p.SetState(PS_GK_RUN_WITH_BALL, nullptr);
    else
        p.SetState(PS_GK_GUARD_MOVE, nullptr);
}
