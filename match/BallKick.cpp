// The kick entry point (SetBallOutTo), where a path leaves the pitch, and the queries that read the
// path. Used by players, pools, set pieces and the camera; every read is clamped to the path.
#include "match/Ball.h"

#include "match/BallTuning.h"
#include "match/Commentary.h"
#include "match/Device.h"
#include "match/TeamManager.h"

#include "engine/math/VectorHelper.h"
#include "engine/math/Wrap.h"

#include <climits>
#include <cmath>

// A missing player counts as a header. Codes 30 and 31 count only when the caller says the kick is
// a through pass.
bool CFootBall::IsHeaderBehavior(const CPlayer* p, bool throughPass) const {
    if (!p)
        return true;
    const int b = m_pFacts->Behavior(p);
    return (b >= 93 && b <= 99) || b == 125 || (throughPass && (b == 30 || b == 31));
}

void CFootBall::SetHeaderFromKicker(bool throughPass) {
    m_bHeader = IsHeaderBehavior(OwnerOrLastToucher(), throughPass);
}

// A negative m_iCurDestFrame means no sample has been found leaving the pitch. The last sample
// then stands in; a destination already found is kept, so repeated calls change nothing.
void CFootBall::DefaultDestination() {
    if (m_iCurDestFrame < 0 && m_iFrameCount > 0) {
        m_iCurDestFrame = m_iFrameCount - 1;
        m_vCurDest = m_vFrames[m_iCurDestFrame];
    }
}

// Call it once the samples are written: the destination fallback reads the last one. It also
// rewinds both play cursors to the start of the path.
void CFootBall::FinishPath(int count) {
    m_iFrameCount = count < 0 ? 0 : (count > kMaxFrames ? kMaxFrames : count);
    m_iCurFrame = m_iFrameTime = 0;
    m_iPrevFrame = m_iPrevFrameTime = 0;
    DefaultDestination();
}

// Gives the point at distance s from p towards (dx, dz), whose length is len. With dx 300, dz 400,
// len 500 and s 250 it adds 150 and 200. The product is taken in 64 bits and the sum saturates; a
// zero length stays at p.
M3DXVector3 CFootBall::Along(const M3DXVector3& p, long long s, int dx, int dz, int len, int y) {
    if (len <= 0)
        return {p.x, y, p.z};
    const auto clamp = [](long long v) {
        return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int>(v));
    };
    return {clamp(p.x + s * dx / len), y, clamp(p.z + s * dz / len)};
}

// Samples must be written in rising order, since the spin adds to sample i - 1 and CheckDestPoint
// looks back at it. Each landing call replaces the target, so a flight that wants its first bounce
// must flag only that one.
void CFootBall::PutFrame(int i, const M3DXVector3& at, int spinStep, int16_t side, bool landing) {
    m_sFrameRot[i][0] = i > 0 ? static_cast<int16_t>(m_sFrameRot[i - 1][0] + spinStep) : 0;
    m_sFrameRot[i][1] = side;
    m_vFrames[i] = at;
    if (landing) {
        m_iTargetFrame = i;
        m_vTarget = at;
    }
    CheckDestPoint(i);
}

// Takes the last sample as the target instead of a bounce, and puts the ball on the first sample.
void CFootBall::FinishPathAtEnd(int count, int dx, int dz) {
    FinishPath(count);
    m_vTarget = m_vFrames[count > 0 ? count - 1 : 0];
    m_iTargetFrame = count > 0 ? count - 1 : 0;
    m_vPos = m_vFrames[0];
    m_vRotation.y = CVectorHelper::DegreeFromCoordinate(dx, dz);
}

void CFootBall::SetBallOutTo(int s, int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8) {
    m_pExpectedToucher = nullptr;
    // A holder who is not the owner keeps the ball: it goes to rest with him, and the kick is
    // dropped before it is announced or counted.
    if (m_pHolder && m_pHolder != BallOwner()) {
        SetBallState(FBS_REST);
        SetCapture(m_pHolder);
        return;
    }
    if (s == FBS_REST || s == FBS_DRIBBLE || s == FBS_REFLECT_OVERHEAD || (s == FBS_REFLECT && BallOwner())) {
        m_bFlyTimeOn = false;
    } else {
        m_bFlyTimeOn = true;
        m_iFlyTime = 0;
    }
    m_pPresentation->BallEvent(100 + s);
    Commentary::BallOut(*this, s, p1, p2);
    if (m_pDevice && m_pTeamManager) {
        const CPlayer* kicker = OwnerOrLastToucher();
        m_pDevice->Training().OnKick(AIType(), MatchState(), s, kicker ? kicker->GetTeamID() : -1);
    }
    // Saved before the release and the state change below; the reflect case turns it into the
    // height change.
    const int prevY = m_vPrevPos.y;
    ReleaseCapture();
    m_iTargetFrame = 0;
    m_iOutParam[0] = p1;
    m_iOutParam[1] = p2;
    m_iOutParam[2] = p3;
    m_iOutParam[3] = p4;
    m_vTarget = m_vPos;
    // Must be cleared before a path is built, because CheckDestPoint keeps a destination that is
    // already set. The new state also has to come first: path code reads it through IsBallMoving
    // and m_eState.
    m_iCurDestFrame = -1;
    SetBallState(s);
    ++m_iKickCount;

    switch (s) {
    case FBS_DRIBBLE:
        SetBallOutTo_Dribble(p1, p2, p3, p4, p5);
        break;
    case FBS_SHOOT:
        SetBallOutTo_Shoot(p1, p2, p3, p4, p5, p6, false);
        break;
    case FBS_LOBSHOOT:
        SetBallOutTo_LobShoot(p1, p2, p3, p4, p5);
        break;
    case FBS_PASS:
        SetBallOutTo_Pass(p1, p2);
        break;
    case FBS_LONGPASS:
    case FBS_LONGTHROUGHPASS:
    case FBS_CROSS:
        m_bCornerLongPass = MatchState() == MS_CORNER;
        SetBallOutTo_LongPass(p1, p2, p3, p4, p5, p6 == 1);
        break;
    case FBS_THROUGHPASS:
        SetBallOutTo_ThroughPass(p1, p2, p3, p4);
        break;
    case FBS_REFLECT:
        // Passes on a quarter of the height change since the previous position: a rise of 40 gives
        // 10.
        SetBallOutTo_Reflect(p1, p2, p3, p4, p5, fx::Sub(m_vPos.y, prevY) >> 2, p7, p8);
        break;
    case FBS_REFLECT_OVERHEAD:
        SetBallOutTo_Reflect_OverHead(p1, p2, p3, p4, p5);
        break;
    default:
        FinishPath(0);
        break;
    }
    DefaultDestination();
    // Reads the finished samples together with m_iOutParam, so it has to follow the switch.
    CalculateReachOutToParamFrameIndex();

    if (m_pTeamManager) {
        const int ms = MatchState();
        const int ps = m_pTeamManager->Status().placementState;
        // Play resumes only after the path is built, because the kick kinds still need the old
        // match state: the corner flag, the throw-in test and the penalty elevation depend on it.
        if (ms != MS_PLAY && ms != MS_PERIODEND && ps > 2 && ps != 8 && ms != MS_INJURY && ms != MS_DECISION &&
            ms != MS_REPOSITION && ms != MS_SUBSTITUTION)
            m_pTeamManager->SetMatchState(MS_PLAY, nullptr, -1, -1);
    }
}

// A kick from beyond a line never marks its first samples as where the ball leaves the pitch.
bool CFootBall::CheckDestPoint(int i) {
    if (i < 0 || i >= kMaxFrames)
        return false;
    if (IsBallMoving() && Outside(m_vFrames[i > 0 ? i - 1 : 0]))
        return false;
    if (m_iCurDestFrame >= 0)
        return false;
    if (!Outside(m_vFrames[i]) || i == 0)
        return false;
    // The destination is the last sample still inside: with sample 11 in and sample 12 out, it is
    // 11.
    m_iCurDestFrame = i - 1;
    m_vCurDest = m_vFrames[i - 1];
    return true;
}

// Finds the first sample whose ground position is no longer between the start and the kick's first
// two parameters. Heights are zeroed, so a lofted ball is judged by its shadow. If no sample gets
// past, the last one serves.
void CFootBall::CalculateReachOutToParamFrameIndex() {
    if (!IsBallMoving() || m_iFrameCount <= 0) {
        m_iReachParamFrame = 0;
        return;
    }
    const M3DXVector3 a{m_vFrames[0].x, 0, m_vFrames[0].z};
    const M3DXVector3 b{m_iOutParam[0], 0, m_iOutParam[1]};
    for (int i = 1; i < m_iFrameCount; ++i) {
        const M3DXVector3 p{m_vFrames[i].x, 0, m_vFrames[i].z};
        if (!CVectorHelper::IsPointBetweenTwoPoints(&p, &a, &b)) {
            m_iReachParamFrame = i;
            return;
        }
    }
    m_iReachParamFrame = m_iFrameCount - 1;
}

// Looks n ticks ahead of the previous cursor. Whole ticks move one sample each, while the fraction
// is scaled by the tick offset and added to the frame time, which runs to 50 per sample.
int CFootBall::GetFutureFramePos(float n, M3DXVector3* out) const {
    if (!IsBallMoving() || m_iFrameCount <= 0) {
        if (out)
            *out = m_vPos;
        return 0;
    }
    int baseFrame = m_iPrevFrame;
    int baseTime = m_iPrevFrameTime;
    if (m_iCurFrame == 0) {
        baseFrame = 0;
        baseTime = m_iPrevFrameTime < m_iFrameTime ? m_iPrevFrameTime : m_iFrameTime;
    }
    const float whole = std::trunc(n);
    // With base time 20, n 2.5 and a tick offset of 50, t is 45: the index moves on by 2, and the
    // blend weighs the next sample 45 and this one 5.
    const int t = fx::Trunc(static_cast<float>(baseTime) + (n - whole) * static_cast<float>(GetTickTimeOffset()));
    const long long index = static_cast<long long>(baseFrame) + fx::Trunc(whole) + t / 50;
    const int last = m_iFrameCount - 1;
    // The last sample has no successor to blend with, so from there on the sample itself is
    // returned.
    if (index >= last || index < 0) {
        const int i = index < 0 ? 0 : last;
        if (out)
            *out = m_vFrames[i];
        return i;
    }
    const int i = static_cast<int>(index);
    const int r = ((t % 50) + 50) % 50;
    const M3DXVector3& a = m_vFrames[i];
    const M3DXVector3& b = m_vFrames[i + 1];
    if (out)
        *out = M3DXVector3{(r * b.x + (50 - r) * a.x) / 50, (r * b.y + (50 - r) * a.y) / 50,
                           (r * b.z + (50 - r) * a.z) / 50};
    return i;
}

// Measured on the ground: a point beside the path or under a lofted ball still finds the segment it
// lies beside. 0 when the point lies behind the path's start, the last sample when beyond its end,
// else the nearer end of the sample-to-sample segment the point projects onto.
int CFootBall::GetBallFrameByPositionShadow(int x, int z) const {
    if (m_iFrameCount < 2)
        return 0;
    const int last = m_iFrameCount - 1;
    const M3DXVector3 p{x, 0, z};
    const M3DXVector3 first{m_vFrames[0].x, 0, m_vFrames[0].z}, end{m_vFrames[last].x, 0, m_vFrames[last].z};
    // When start and end coincide on the ground there is no direction to test against, so the
    // segments alone decide.
    if (!(first == end)) {
        const int side = CVectorHelper::CalculateShadowPointSideInfo(first, end, p);
        if (side == -1)
            return 0;
        if (side != 0)
            return last;
    }
    for (int i = 1; i <= last; ++i) {
        const M3DXVector3& a = m_vFrames[i - 1];
        const M3DXVector3& b = m_vFrames[i];
        const int64_t dx = static_cast<int64_t>(b.x) - a.x, dz = static_cast<int64_t>(b.z) - a.z;
        const int64_t len2 = dx * dx + dz * dz;
        // A segment without ground length, such as a ball dropping straight down, has nothing to
        // project onto.
        if (len2 == 0)
            continue;
        // This dot product over len2 is the fraction of the segment covered. For a segment from
        // (0, 0) to (100, 0) and the point (60, 30) it is 6000 of 10000, past half, so the far end
        // i is returned.
        const int64_t along = (static_cast<int64_t>(x) - a.x) * dx + (static_cast<int64_t>(z) - a.z) * dz;
        if (along >= 0 && along <= len2)
            return 2 * along >= len2 ? i : i - 1;
    }
    // At a bend a point may project outside both neighbouring segments; the path's end answers
    // then.
    return last;
}

int CFootBall::GetBallFrameByPositionShadowInCross(int z) const {
    if (m_iFrameCount <= 0)
        return 0;
    const M3DXVector3 p{0, 0, z};
    const auto atX0 = [this](int i) { return M3DXVector3{0, 0, m_vFrames[i].z}; };
    const M3DXVector3 a = atX0(0), b = atX0(m_iFrameCount - 1);
    if (CVectorHelper::IsPointBetweenTwoPoints(&p, &a, &b))
        return 0;
    for (int i = 1; i < m_iFrameCount; ++i) {
        const M3DXVector3 s = atX0(i - 1), e = atX0(i);
        if (CVectorHelper::IsPointBetweenTwoPoints(&p, &s, &e))
            return i - 1;
    }
    return m_iFrameCount - 1;
}

// Long passes and crosses arrive at their target frame, other moving states at the reach frame. A
// ball that is not moving has arrived.
bool CFootBall::IsBallArriveTarget() const {
    if (!IsBallMoving())
        return true;
    if (m_eState == FBS_LONGPASS || m_eState == FBS_CROSS)
        return m_iCurFrame >= m_iTargetFrame;
    return m_iCurFrame >= m_iReachParamFrame;
}

void CFootBall::GetBallStartPosition(M3DXVector3* out) const { *out = IsBallMoving() ? m_vFrames[0] : m_vPos; }

// When the ball is not moving, frame keeps whatever the caller put there.
void CFootBall::GetBallTargetPosition(M3DXVector3* out, int* frame) const {
    if (!IsBallMoving()) {
        *out = m_vPos;
        return;
    }
    *out = m_vTarget;
    if (frame)
        *frame = m_iTargetFrame;
}

void CFootBall::GetBallCurrentDest(M3DXVector3* out, int* frame) const {
    if (m_iCurDestFrame < 0) {
        *out = m_vPos;
        if (frame)
            *frame = 0;
    } else if (m_iCurDestFrame < m_iCurFrame) {
        *out = m_vFrames[ClampFrame(m_iFrameCount - 1)];
        if (frame)
            *frame = m_iFrameCount;
    } else {
        *out = m_vCurDest;
        if (frame)
            *frame = m_iCurDestFrame;
    }
}

void CFootBall::GetBallMovingToward(M3DXVector3* out) const {
    *out = IsBallMoving() ? m_vTarget - m_vFrames[0] : M3DXVector3{0, 0, 0};
}

// Searches backwards for the last drop through height h before the target or the destination,
// whichever is earlier. For heights 0, 300, 500, 200, 0 and h 250 it returns frame 3, the first
// sample after the drop. The lower bound of 1 keeps k - 1 valid.
bool CFootBall::GetBallInfoByHeight(int h, M3DXVector3* out, int* frame) const {
    if (!IsBallMoving() || m_iFrameCount <= 0)
        return false;
    int from = m_iTargetFrame < m_iCurDestFrame ? m_iTargetFrame : m_iCurDestFrame;
    from = ClampFrame(from);
    const int to = m_iCurFrame > 1 ? m_iCurFrame : 1;
    for (int k = from; k >= to; --k) {
        if (m_vFrames[k - 1].y > h) {
            *out = m_vFrames[k];
            if (frame)
                *frame = k;
            return true;
        }
    }
    return false;
}

void CFootBall::GetBallPassPoint(const M3DXVector3& from, const M3DXVector3& to, M3DXVector3* out) {
    // Equal x would divide by zero below, so the start point is returned as it is.
    if (from.x == to.x) {
        *out = from;
        return;
    }
    const int X = from.x < 1 ? -kGoalLineX : kGoalLineX;
    const float t = std::fabs(static_cast<float>(X - from.x) / static_cast<float>(to.x - from.x));
    *out = M3DXVector3{X, fx::Trunc(from.y + (to.y - from.y) * t), fx::Trunc(from.z + (to.z - from.z) * t)};
}

// An index of -1 means no crossing was found, and pos is then left unwritten. A ball already
// beyond the limit at either end also gives -1.
void CFootBall::GetArriveEdgeInfo(bool towardNegativeX, int limit, FOOTBALL_FramePosInfo* info) const {
    info->index = -1;
    if (limit > kGoalLineX)
        limit = kGoalLineX;
    if (m_iFrameCount <= 0)
        return;
    const int cur = ClampFrame(m_iCurFrame);
    if (m_vFrames[cur].x > limit || m_vFrames[cur].x < -limit)
        return;
    for (int i = cur; i < m_iFrameCount; ++i) {
        if (towardNegativeX ? m_vFrames[i].x < -limit : m_vFrames[i].x > limit) {
            info->index = i;
            info->pos = m_vFrames[i];
            return;
        }
    }
}

// Fills x and z strictly between a and b, both of which must be set already; y is left alone. With
// x 0 at index 2 and 90 at index 5, indices 3 and 4 get 30 and 60.
void CFootBall::lineInterpolation(M3DXVector3* array, int a, int b) {
    if (b - a <= 1)
        return;
    for (int i = a + 1; i < b; ++i) {
        array[i].x = array[a].x + (array[b].x - array[a].x) * (i - a) / (b - a);
        array[i].z = array[a].z + (array[b].z - array[a].z) * (i - a) / (b - a);
    }
}

// Turns the shorter way round, with 65536 units to a turn and t out of 50. From 65000 to 500 the
// difference becomes 1036, so t 25 gives 65518. The result is not wrapped and can leave 0..65535.
int CFootBall::interpolateAngle(int a, int b, int t) {
    int d = b - a;
    while (d > 32768)
        d -= 65536;
    while (d < -32768)
        d += 65536;
    return a + t * d / 50;
}

int CFootBall::moduloAngle(int a) {
    while (a < 0)
        a += 65535;
    return a & 0xFFFF;
}
