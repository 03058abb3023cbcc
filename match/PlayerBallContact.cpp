// The footballer's ball-contact prediction: whether a receiving clip's key frame meets the ball on its
// path, the per-tick touch test, the reach window on the path, and the facing and approach tests.
#include "match/Player.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/BallContact.h"
#include "match/FootPoses.h"
#include "match/Input.h"
#include "match/KeyBits.h"
#include "match/KeyFrameInfo.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/TeamPools.h"
#include "match/behaviour/PlayerBallStates.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/PlayerStates.h"

#include "core/Assert.h"
#include "core/PlatformServices.h"
#include "engine/math/VectorHelper.h"
#include "tuning/BodyScale.h"
#include "tuning/VarsManager.h"

#include <cmath>

namespace {

// Answers where and when a footballer can meet the ball, working on the ground plane with heights
// tested separately. The prediction takes a clip's key frame, moves the ball forward to that
// moment and writes the remaining ground offset into the get-ball param; on the way it can record
// near candidates in the player, which the feint reception reads later. The touch test works on
// the current tick instead, and the path search scans the ball's precomputed frames for
// interception times. Directions count 16 to the circle and angles 65536, so one direction step is
// 4096. The leg tests at the end decide whether one clip may follow another.
M3DXVector3 Flat(const M3DXVector3& v) { return {v.x, 0, v.z}; }
int BallContactAbs(int v) { return v < 0 ? -v : v; }
int GroundLength(const M3DXVector3& v) { return CVectorHelper::Distance(v.x, v.z); }
int Max3(int a, int b, int c) { return a > b ? (a > c ? a : c) : (b > c ? b : c); }
int Min3(int a, int b, int c) { return a < b ? (a < c ? a : c) : (b < c ? b : c); }

// The player of `team` that team's pool of `type` holds (the first one); null when none does.
const CPlayer* PoolPlayer(const CTeam* team, int type) {
    if (!team)
        return nullptr;
    // Players whose control is off are skipped, and array order decides when several are in the
    // same pool.
    for (const CPlayer& q : team->m_players)
        if (q.m_nControl != CPlayer::kControlOff && q.GetPoolType() == type)
            return &q;
    return nullptr;
}

} // namespace

namespace BallContactRules {

// The result is a percentage that callers divide by 100 and then divide frame counts by. It must
// stay above zero, so an unknown action, uninitialised vars or a coefficient of zero or less all
// give the neutral 100.
int SpeedCoef(const CPlayer& p, int action) {
    if (action < 0 || action >= VarsManager::gNbPlayerAnims || !VarsManager::isInited())
        return 100;
    const int c = VarsManager::getAnimSpeedCoef(static_cast<unsigned>(action), const_cast<CPlayer*>(&p));
    return c > 0 ? c : 100;
}

// Takes 256 of slack off the offset, then lets anything under 1200 through whatever its direction.
// Beyond that a positive side is a minimum distance ahead, and a negative one is the farthest
// allowed behind. With side 2000, an offset of 2100 ahead leaves 1844 and is refused; with side
// -2000 the same offset behind is accepted.
bool SideRuleAllows(int offsetLength, int offsetDir, int contactDir, int side) {
    const int R = offsetLength - 256;
    if (R < 1200)
        return true;
    const int D = CVectorHelper::DirDiff(contactDir, offsetDir);
    // Six steps of sixteen either way count as ahead, so only the narrow sector at his back is
    // treated as behind.
    if (BallContactAbs(D) <= 6)
        return R >= side || side <= 0;
    return side < 0 && R <= -side;
}

} // namespace BallContactRules

// The TurnOn or TurnOnWithBall state's facing part-way through its turn; his facing otherwise.
static int CurrentTurnDegree(const CPlayer& p) {
    if (p.GetStateId() == PS_TURN_ON)
        if (const auto* t = dynamic_cast<const CPlayerState_TurnOn*>(p.GetCurrentState()))
            return t->GetCurrentDegree() & 0xFFFF;
    if (p.GetStateId() == PS_TURN_ON_WITH_BALL)
        if (const auto* t = dynamic_cast<const CPlayerState_TurnOnWithBall*>(p.GetCurrentState()))
            return t->GetCurrentDegree() & 0xFFFF;
    return p.m_nFacing;
}

// Tells whether the clip in g->keyFrame, started after delay frames, brings the player to the
// ball. On success vContact holds the ground offset from the clip's reach point to the ball, not
// from the player's position; on failure it is zero. Candidate records and the earliest time are
// updated even when the answer is false.
bool CPlayer::CheckCanCollideBallInFuture(_PlayerGetBallParam* g, int delay) {
    ELEVEN_ASSERT(g != nullptr, "a get-ball param to fill");
    g->vContact = M3DXVector3{0, 0, 0};
    g->bFake = 0;
    g->bSpare = 0;
    CFootBall* ball = GetBall();
    if (!ball || m_nCommand == PC_LOSE_BALL_INERTIA)
        return false;
    const _PlayerKeyFrameInfo& k = g->keyFrame;
    const TeamShareStatus* s = m_pShareStatus;
    const M3DXVector3 B = Flat(ball->GetPosition());
    const int bs = ball->GetBallState();
    // The rival tests apply only to a player sent for the ball, and not to long passes or crosses.
    // The rival is the ball's owner, else the opposing receiver, else the first opponent in the
    // go-for-ball pool.
    if (m_nCommand == PC_GET_BALL && bs != FBS_LONGPASS && bs != FBS_CROSS) {
        const CPlayer* rival = GetBallOwner();
        if (!rival)
            rival = GetOpTeamReceiver();
        if (!rival)
            rival = PoolPlayer(m_pOpTeam, POOL_GO_FOR_BALL);
        if (rival && rival != this) {
            if (rival->m_nState == PS_TRAP)
                return false;
            const M3DXVector3 me = Flat(m_vPos), him = Flat(rival->m_vPos);
            // The shadow point is taken on the line through ball and player, which has no
            // direction when both stand on the same spot, so that case skips the test.
            if (!(B == me)) {
                const M3DXVector3 shadow = CVectorHelper::CalculateShadowPoint(&B, &me, &him);
                if (GroundLength(him - shadow) < 4000 && CVectorHelper::CalculateShadowPointSideInfo(B, me, him) == 0)
                    return false;
            }
            // Also gives way when the rival is turning with the ball and the last player to lose
            // it was on the rival's own team.
            const CPlayer* loser = s ? s->lastBallLoser : nullptr;
            if (rival->m_nState == PS_TURN_ON_WITH_BALL && loser && loser->m_pTeam == rival->m_pTeam)
                return false;
        }
    }
    // The owner himself is refused when the first opponent in the press pool faces nearly the same
    // way as he does and the side test places that opponent at -1.
    if (GetBallOwner() == this) {
        if (const CPlayer* presser = PoolPlayer(m_pOpTeam, POOL_PRESS))
            if (CVectorHelper::DirDiffAbsIn(1, presser->m_nDir & 15, m_nDir & 15) &&
                CVectorHelper::CalculateShadowPointSideInfo(Flat(presser->m_vPos), B, Flat(m_vPos)) == -1)
                return false;
    }
    // The clip's direction is relative to the player's facing, and the mask wraps the sum.
    // Direction 2 at facing 61440 gives 8192 + 61440 = 69632, which wraps to 4096.
    const int angle = (k.direction * 4096 + CurrentTurnDegree(*this)) & 0xFFFF;
    const M3DXVector3 reachPoint = Flat(m_vPos) + CVectorHelper::Vec3FromDegreeAndLen(k.reach, angle);
    // The height window never starts below the ground and always extends to at least 512, so a
    // clip with a very low or zero maximum still accepts a ball near the grass.
    const int low = k.minHeight > 0 ? k.minHeight : 0;
    const int high = k.maxHeight > 512 ? k.maxHeight : 512;
    const float coef = static_cast<float>(BallContactRules::SpeedCoef(*this, k.action)) / 100.0f;
    int maxMove = k.maxMove;
    // A player moving faster than his run speed carries further during the clip, so the allowed
    // move grows in proportion: 1000 at speed 120 against a run speed of 100 becomes 1200.
    if (m_bScaleReachBySpeed && m_fSpeed > m_nRunSpeed && m_nRunSpeed > 0)
        maxMove = static_cast<int>(static_cast<float>(maxMove) * m_fSpeed / static_cast<float>(m_nRunSpeed));
    // Counts frames from the clip's start frame to its key frame plus the wait; a negative delay
    // counts as none. A faster clip gets there sooner: 12 frames at a coefficient of 1.2 leave the
    // ball 10 frames to travel.
    const int frames = k.keyFrame - k.startFrame + (delay > 0 ? delay : 0);
    const float t = static_cast<float>(frames) / coef;
    M3DXVector3 ballPoint{0, 0, 0};
    ball->GetFutureFramePos(t, &ballPoint);
    // Limits the move to the ground he can cover in the same time. It comes after the speed
    // scaling so that the enlarged move is capped too: 10 frames at speed 100 and coefficient 1
    // allow at most 1000.
    if (m_bCapReachByRunTime) {
        const int v = m_nRunSpeed < m_fSpeed ? m_nFastBallSpeed : m_nRunSpeed;
        const int cap = static_cast<int>(static_cast<float>(frames * v) / coef);
        maxMove = maxMove < cap ? maxMove : cap;
    }
    const M3DXVector3 offset = Flat(ballPoint - reachPoint);
    const int L = GroundLength(offset);
    // Recorded before the hit test, so clips that miss still count as candidates.
    // IsFakeActionAvailable later picks among these three behaviours. Clips whose window starts
    // below 2600 compete as low ones, the others as high ones, and on a tie the earlier clip
    // stays.
    if (m_bRecordContactCandidates) {
        if (low < 2600) {
            if (L < m_nNearestLowContactDist) {
                m_nNearestLowContactDist = L;
                m_nNearestLowContactBehavior = k.behavior;
            }
        } else if (L < m_nNearestHighContactDist) {
            m_nNearestHighContactDist = L;
            m_nNearestHighContactBehavior = k.behavior;
        }
        if (high > m_nHighestReach) {
            m_nHighestReach = high;
            m_nHighestReachBehavior = k.behavior;
        }
    }
    if ((m_bRecordContactCandidates || m_bTrackEarliestContact) && t < m_fEarliestContactTime)
        m_fEarliestContactTime = t;
    // Only a clip that would start now claims the ball for this player; a miss clears the claim
    // again below.
    if (delay == 0)
        ball->m_pExpectedToucher = this;
    // The ball must be inside the height window, ends included, and at most 256 beyond the allowed
    // move: a move of 1000 accepts an offset of 1256.
    bool hit = ballPoint.y >= low && ballPoint.y <= high && L - 256 <= maxMove;
    if (hit)
        hit = BallContactRules::SideRuleAllows(L, CVectorHelper::DirFromCoordinate(offset.x, offset.z),
                                               CVectorHelper::DirFromDegree(angle), k.side);
    if (!hit) {
        g->vContact = M3DXVector3{0, 0, 0};
        g->bFake = 0;
        g->bSpare = 0;
        ball->m_pExpectedToucher = nullptr;
        return false;
    }
    g->vContact = offset;
    return true;
}

// Tests for a touch in the current tick around a point reach ahead in direction dir. An installed
// m_pContact replaces the whole test. A keyFrame of -1 means a plain touch with no key frame; time
// is in milliseconds, with 50 to a clip frame.
bool CPlayer::CheckCanCollideBall(int reach, int dir, int low, int high, int halfWidth, int keyFrame, int time) {
    if (m_pContact)
        return m_pContact->CanCollideBall(*this, reach, dir, low, high, halfWidth, keyFrame, time);
    const CFootBall* ball = GetBall();
    if (!ball)
        return false;
    const M3DXVector3& now = ball->GetPosition();
    if (CVectorHelper::GroundDist2(m_vPos, now) > static_cast<int64_t>(19200) * 19200)
        return false;
    // While someone has captured the ball, nobody else can touch it.
    if (ball->GetCapture() && ball->GetCapture() != this)
        return false;
    const M3DXVector3 along = CVectorHelper::Vec3FromDirAndLen(4096, dir);
    M3DXVector3 M = Flat(m_vPos) + CVectorHelper::Vec3FromDirAndLen(reach, dir);
    M3DXVector3 P = now;
    const int tick = GetTickTimeOffset(false, false);
    if (keyFrame != -1 && time != -1) {
        // When the key frame falls within one tick of the present, the contact point and the ball
        // height are moved to that exact moment. Key frame 6 at time 280 gives T = 20, so the ball
        // is read 0.4 frames ahead; a negative T steps back along the ball's speed instead.
        const int T = keyFrame * 50 - time;
        if (BallContactAbs(T) < tick) {
            if (T > 0) {
                ball->GetFutureFramePos(static_cast<float>(T) / 50.0f, &P);
            } else {
                P = P + M3DXVector3{static_cast<int>(static_cast<int64_t>(ball->m_vSpeed.x) * T / tick),
                                    static_cast<int>(static_cast<int64_t>(ball->m_vSpeed.y) * T / tick),
                                    static_cast<int>(static_cast<int64_t>(ball->m_vSpeed.z) * T / tick)};
            }
            M = M + M3DXVector3{m_vVelocity.x * T / 50, 0, m_vVelocity.z * T / 50};
        }
    }
    const int prevY = ball->m_vPrevPos.y;
    // Fails only if the previous, current and key-frame heights all lie on the same side of the
    // window widened by 512. A ball dropping from 3000 to 400 in one tick therefore still counts
    // for a window of 1000 to 2000.
    if (Max3(now.y, prevY, P.y) < low - 512 || Min3(now.y, prevY, P.y) > high + 512)
        return false;
    // The owner gets a little more room than others, and a key-frame touch gets 1200 for everyone.
    // Longer ticks widen the radius in proportion, since the ball moves further between tests:
    // 1200 at a tick of 66 becomes 2400.
    int radius = GetBallOwner() == this ? 800 : 600;
    if (keyFrame != -1)
        radius = 1200;
    if (tick > 33)
        radius = radius * tick / 33;
    // The vector along has length 4096, so this rescales it to halfWidth. It points along dir,
    // which stretches the contact area forward and back.
    const M3DXVector3 W = halfWidth > 0
                              ? M3DXVector3{static_cast<int>(static_cast<int64_t>(along.x) * halfWidth / 4096), 0,
                                            static_cast<int>(static_cast<int64_t>(along.z) * halfWidth / 4096)}
                              : M3DXVector3{0, 0, 0};
    // Takes the nearest of the centre and the two ends, not the distance to the whole line between
    // them.
    const auto distanceTo = [&](const M3DXVector3& q) {
        const M3DXVector3 o = Flat(q - M);
        int d = GroundLength(o);
        if (halfWidth > 0) {
            const int a = GroundLength(o + W), b = GroundLength(o - W);
            d = d < a ? d : a;
            d = d < b ? d : b;
        }
        return d;
    };
    const int distance = distanceTo(now);
    const int bs = ball->GetBallState();
    const bool longBall = bs == FBS_LONGPASS || bs == FBS_CROSS;
    int segment = distance;
    // A long ball can jump past the player between two ticks, so its last movement is sampled
    // backwards about every 256. A movement of 1024 is tested at 1, 0.75, 0.5 and 0.25 of its
    // length; one shorter than 256 only at its current position.
    if (longBall) {
        const M3DXVector3 Q0 = ball->m_vPrevPos, Q1 = now;
        const M3DXVector3 d = Q1 - Q0;
        const int len = GroundLength(d);
        const float step = len < 256 ? 1.0f : 256.0f / static_cast<float>(len);
        int best = 0x7FFFFFFF;
        for (float u = 1.0f; u > 0.0f; u -= step) {
            const M3DXVector3 q{Q0.x + static_cast<int>(static_cast<float>(d.x) * u), 0,
                                Q0.z + static_cast<int>(static_cast<float>(d.z) * u)};
            const int dq = distanceTo(q);
            best = dq < best ? dq : best;
        }
        segment = best - 256;
    }
    // Outside open play the tolerance also grows with the contact width: a halfWidth of 512 gives
    // 256 + 384 = 640.
    const int margin = MatchState() == MS_PLAY ? 256 : 256 + (halfWidth + 256) / 2;
    return radius >= distance - margin || (longBall && radius >= segment);
}

// Uses the player's own facing for the reach point; the unnamed argument is ignored. The height
// window has the same 512 of slack as the ball test, but the radius is applied exactly.
bool CPlayer::CheckCanCollidePoint(const M3DXVector3& point, int radius, int reach, int, int low, int high) const {
    if (point.y < low - 512 || point.y > high + 512)
        return false;
    const M3DXVector3 M = Flat(m_vPos) + CVectorHelper::Vec3FromDirAndLen(reach, m_nDir & 15);
    return CVectorHelper::GroundDist2(point, M) <= static_cast<int64_t>(radius) * radius;
}

// Finds how many frames from now he can first meet the ball at sprint speed, and at run speed. If
// he stays 1000 from the path, speeds of 125 and 100 give 8 and 10. Output pointers may be null,
// and without a ball the results are zeros.
void CPlayer::GetBallFrames(int* first, int* last, M3DXVector3* firstPoint, M3DXVector3* lastPoint) const {
    const CFootBall* ball = GetBall();
    int f = -1, l = -1;
    M3DXVector3 fp{0, 0, 0}, lp{0, 0, 0};
    // A speed below one unit a sample counts as one.
    const int run = m_nRunSpeed > 1 ? m_nRunSpeed : 1;
    const int sprint = m_nFastSpeed > 1 ? m_nFastSpeed : 1;
    if (ball) {
        // Samples above this height are out of reach and skipped; slot 0, the goalkeeper, may take
        // the ball higher.
        const int limit = m_nSlot == 0 ? 5000 : 3800;
        const int cur = ball->GetCurFrame();
        // A resting ball has no path to scan, so a count of zero sends it straight to the
        // destination case below.
        const int count = ball->IsBallMoving() ? ball->GetFrameCount() : 0;
        for (int i = cur < 0 ? 0 : cur; i < count; ++i) {
            const M3DXVector3& q = ball->m_vFrames[i];
            if (q.y > limit)
                continue;
            const int k = i - cur;
            const int D = CVectorHelper::Distance(q.x - m_vPos.x, q.z - m_vPos.z);
            if (f < 0 && D / sprint <= k) {
                f = k;
                fp = Flat(q);
            }
            // The first sample reachable at run speed ends the search, because the sprint answer
            // was tested just before it.
            if (D / run <= k) {
                l = k;
                lp = Flat(q);
                break;
            }
        }
        // He cannot reach the path in time at run speed, so he goes to where the ball ends up. The
        // added one covers the rounded-down division: 1000 at speed 150 takes 7 frames. A sprint
        // meeting already found on the path is kept.
        if (l < 0) {
            M3DXVector3 dest{0, 0, 0};
            ball->GetBallCurrentDest(&dest, nullptr);
            const int D = CVectorHelper::Distance(dest.x - m_vPos.x, dest.z - m_vPos.z);
            l = D / run + 1;
            lp = dest;
            if (f < 0) {
                f = D / sprint + 1;
                fp = dest;
            }
        }
    }
    if (first)
        *first = f < 0 ? 0 : f;
    if (last)
        *last = l < 0 ? 0 : l;
    if (firstPoint)
        *firstPoint = fp;
    if (lastPoint)
        *lastPoint = lp;
}

// Always fills info, even without a ball, when the player's own position stands in for the ball's.
// The clip's speed coefficient shortens the time, so key frame 12 at 120 percent reads the ball 10
// frames ahead.
void CPlayer::GetBallPosAtKeyFrame(PLAYER_BEHAVIOR b, M3DXVector3* out, _PlayerKeyFrameInfo& info) const {
    info = GetKeyFrameInfoOf(b);
    const CFootBall* ball = GetBall();
    if (!ball) {
        *out = m_vPos;
        return;
    }
    const float coef = static_cast<float>(BallContactRules::SpeedCoef(*this, info.action)) / 100.0f;
    ball->GetFutureFramePos(static_cast<float>(info.keyFrame) / coef, out);
}

bool CPlayer::IsPlayerFaceBall() const {
    const CFootBall* ball = GetBall();
    if (!ball)
        return false;
    const M3DXVector3 d = ball->GetPosition() - m_vPos;
    return CVectorHelper::DirDiffAbsIn(3, m_nDir & 15, CVectorHelper::DirFromCoordinate(d.x, d.z));
}

// Compares his run with his velocity relative to the ball; neither position is looked at. Running
// at 100 behind a ball rolling the same way at 40 leaves 60 forward and passes, but a ball at 300
// leaves 200 backward and fails. Equal ground velocities pass.
bool CPlayer::IsPlayerRunToBall() const {
    const CFootBall* ball = GetBall();
    if (!ball)
        return false;
    const M3DXVector3 rel = Flat(m_vVelocity - ball->m_vSpeed);
    if (rel.x == 0 && rel.z == 0)
        return true;
    const bool still = m_vVelocity.x == 0 && m_vVelocity.z == 0;
    const int runDir = still ? m_nDir & 15 : CVectorHelper::DirFromCoordinate(m_vVelocity.x, m_vVelocity.z);
    return CVectorHelper::DirDiffAbsIn(3, CVectorHelper::DirFromCoordinate(rel.x, rel.z), runDir);
}

// True when the ball travels roughly against his facing, more than four direction steps away from
// it. Its position is not considered, and the speed threshold includes vertical movement.
bool CPlayer::IsBallFlyToPlayer() const {
    const CFootBall* ball = GetBall();
    if (!ball || !ball->IsBallMoving())
        return false;
    const M3DXVector3& v = ball->m_vSpeed;
    if (v.Length() <= 100)
        return false;
    return !CVectorHelper::DirDiffAbsIn(4, CVectorHelper::DirFromCoordinate(v.x, v.z), m_nDir & 15);
}

// Needs the ball within 3500 on the ground and its travel within a quarter turn, 16384, of the
// line towards him.
bool CPlayer::IsBallArrivingAtPlayer() const {
    const CFootBall* ball = GetBall();
    if (!ball)
        return false;
    const M3DXVector3& b = ball->GetPosition();
    if (CVectorHelper::GroundDist2(b, m_vPos) > static_cast<int64_t>(3500) * 3500)
        return false;
    const M3DXVector3& v = ball->m_vSpeed;
    const int travel = CVectorHelper::DegreeFromCoordinate(v.x, v.z);
    const int toPlayer = CVectorHelper::DegreeFromCoordinate(m_vPos.x - b.x, m_vPos.z - b.z);
    return CVectorHelper::DegreeDiffAbsIn(16384, travel, toPlayer);
}

// Letting the ball run on is a human choice, made by holding sprint. The ball's last movement must
// be within one direction step, 4096, of the given angle; a ball that did not move has no
// direction to compare.
bool CPlayer::IsCanTurnLetBallPass(int, int angle) const {
    const CFootBall* ball = GetBall();
    if (!ball || !m_pInput || !(m_nControl == kControlHuman || m_nControl == kControlHumanOther) ||
        !m_pInput->IsKeyHold(KEY_SPRINT))
        return false;
    const M3DXVector3 d = ball->GetPosition() - ball->m_vPrevPos;
    if (d.x == 0 && d.z == 0)
        return false;
    return CVectorHelper::DegreeDiffAbsIn(4096, CVectorHelper::DegreeFromCoordinate(d.x, d.z), angle & 0xFFFF);
}

// Allows two frames for each direction step he has to turn, so four steps look 8 frames ahead. The
// future direction is used only if it lies between his facing and the ball's present angle, where
// he meets it on the way round; otherwise he turns to the ball as it is now.
int CPlayer::GetBestDirTurnToBall() const {
    const CFootBall* ball = GetBall();
    if (!ball)
        return m_nDirToBall & 15;
    const M3DXVector3& b = ball->GetPosition();
    const int toBall = CVectorHelper::DirFromCoordinate(b.x - m_vPos.x, b.z - m_vPos.z);
    if (!ball->IsBallMoving() || ball->GetCapture())
        return toBall;
    const int n = BallContactAbs(CVectorHelper::DirDiff(m_nDir & 15, toBall));
    M3DXVector3 future{0, 0, 0};
    ball->GetFutureFramePos(2 * n, &future);
    const int futureAngle = CVectorHelper::DegreeFromCoordinate(future.x - m_vPos.x, future.z - m_vPos.z);
    const int ballAngle = CVectorHelper::DegreeFromCoordinate(b.x - m_vPos.x, b.z - m_vPos.z);
    if (CVectorHelper::DegreeBetween(futureAngle, m_nFacing, ballAngle, false))
        return CVectorHelper::DirFromDegree(futureAngle);
    return toBall;
}

// The same look-ahead for turning to another player, whose position is projected from his
// velocity. Only the three running states are projected; in any other state his present direction
// is returned. Without a ball his position serves as the angle limit.
int CPlayer::GetBestDirTurnToPlayer(const CPlayer* other) const {
    if (!other)
        return m_nDir & 15;
    const M3DXVector3& o = other->m_vPos;
    const int toHim = CVectorHelper::DirFromCoordinate(o.x - m_vPos.x, o.z - m_vPos.z);
    const int s = other->m_nState;
    if (s != PS_RUN_ON && s != PS_RUN_TO && s != PS_RUN_TO_WITH_BALL)
        return toHim;
    const int n = BallContactAbs(CVectorHelper::DirDiff(m_nDir & 15, toHim));
    const M3DXVector3 ahead = o + M3DXVector3{other->m_vVelocity.x * 2 * n, 0, other->m_vVelocity.z * 2 * n};
    const int aheadAngle = CVectorHelper::DegreeFromCoordinate(ahead.x - m_vPos.x, ahead.z - m_vPos.z);
    const CFootBall* ball = GetBall();
    const M3DXVector3 b = ball ? ball->GetPosition() : o;
    const int ballAngle = CVectorHelper::DegreeFromCoordinate(b.x - m_vPos.x, b.z - m_vPos.z);
    if (CVectorHelper::DegreeBetween(aheadAngle, m_nFacing, ballAngle, false))
        return CVectorHelper::DirFromDegree(aheadAngle);
    return toHim;
}

// ---- leg choice ----

namespace {

bool InList(int v, std::initializer_list<int> list) {
    for (int x : list)
        if (x == v)
            return true;
    return false;
}

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

} // namespace

// The table's poses are scaled to this player's height before use. When no table or pose is
// available the result is false and out is left untouched.
bool CPlayer::ShownFeet(FootPose& out) const {
    const CTeamManager* tm = Manager();
    const CFootPoseTable* poses = tm && tm->m_pAIManager ? tm->m_pAIManager->GetFootPoses() : nullptr;
    FootPose pose;
    if (!poses || !poses->PoseAt(m_nAction, 2 * m_nAnimTime, pose))
        return false;
    const float scale = GetPlayerScaleFromHeight(GetHeightCm());
    auto scaled = [scale](int v) { return static_cast<int>(static_cast<float>(v) * scale); };
    out = FootPose{scaled(pose.y0), scaled(pose.z0), scaled(pose.y1), scaled(pose.z1)};
    return true;
}

// Returns -1 or 1 for one particular leg and 0 for no restriction. At animation time 0 the new
// clip has not yet moved him, so the previous behaviour is the one judged.
int CPlayer::GetLegTypeToDoAction() const {
    const int ref = m_nAnimTime == 0 ? m_nPrevBehavior : m_nBehavior;
    const int a = GetPlayerActionFromBehavior(ref);
    const bool secondHalf = m_nAnimLength > 0 && 2 * m_nAnimTime >= m_nAnimLength;
    // These actions have a fixed answer once they are past halfway or just finished, so the pose
    // is not consulted.
    if ((secondHalf || m_nAnimTime == 0) &&
        (InRange(a, 13, 17) || a == 25 || a == 26 || InRange(a, 28, 41) || a == 124 || a == 125))
        return -1;
    FootPose body;
    if (!ShownFeet(body)) {
        // The static flag limits the message to once per run, as this would otherwise repeat for
        // each query.
        static bool logged = false;
        if (!logged) {
            logged = true;
            appDebugLog("MATCH", "leg choice: no foot poses for the clip shown, both feet free");
        }
        return 0;
    }
    const int leg = FootRule::LegOfPose(body);
    // A mirrored clip swaps the feet, so the sign turns round; 0 stays 0.
    return IsFlipBehavior(ref) ? -leg : leg;
}

// Sorts clips by the leg they begin with, using action numbers. An action in neither list gives 0,
// which CheckLegTypeToChangeBehavior accepts after any pose, so a new clip is unrestricted until
// it is listed.
int CPlayer::GetLegTypeInBehaviorBeginning(PLAYER_BEHAVIOR b) {
    const int a = GetPlayerActionFromBehavior(b);
    int leg = 0;
    if (a == 13 || InRange(a, 15, 17) || a == 33 || a == 34 || a == 48 || a == 61 || InRange(a, 64, 73))
        leg = -1;
    else if (InList(a, {14, 18, 19, 21, 62, 63, 116, 117, 124, 125, 127, 128}) || InRange(a, 24, 26) ||
             InRange(a, 28, 32) || InRange(a, 35, 41) || InRange(a, 44, 46) || InRange(a, 49, 55) || InRange(a, 82, 86))
        leg = 1;
    return IsFlipBehavior(b) ? -leg : leg;
}

// A clip may follow when either side is 0 or both name the same leg; -1 followed by 1 is refused.
bool CPlayer::CheckLegTypeToChangeBehavior(PLAYER_BEHAVIOR b) const {
    const int now = GetLegTypeToDoAction();
    const int next = GetLegTypeInBehaviorBeginning(b);
    return now == 0 || next == 0 || now == next;
}
