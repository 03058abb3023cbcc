// The ball's states, capture and release, path playback and the per-tick update.
// Driven once per tick by the device (twice while held); read by players, pools and the camera.
#include "match/Ball.h"

#include "match/AIManager.h"
#include "match/BallTuning.h"
#include "match/Device.h"
#include "match/GoalRating.h"
#include "match/TeamManager.h"

#include "engine/math/Matrix.h"
#include "engine/math/VectorHelper.h"
#include "engine/math/Wrap.h"

#include <cstring>

namespace {
// Shared fallbacks for a ball with no neighbours: both pointers aim here instead of being null, so
// the calls through m_pFacts and m_pPresentation need no null test.
CPlayerBallFacts g_idleFacts;
CIdleBallPresentation g_idlePresentation;
} // namespace

CFootBall::CFootBall() : m_pFacts(&g_idleFacts), m_pPresentation(&g_idlePresentation) { ResetStatus(); }

void CFootBall::SetNeighbours(IBallPlayerFacts* facts, IBallPresentation* presentation) {
    m_pFacts = facts ? facts : &g_idleFacts;
    m_pPresentation = presentation ? presentation : &g_idlePresentation;
}

// The samples in m_vFrames are not wiped; the count of 0 makes ClampFrame turn every index into 0
// until a new path is written. Goal records, goal counts and the last shooter also survive;
// ResetForNewMatch clears those.
void CFootBall::ResetStatus() {
    m_iFrameCount = m_iCurFrame = m_iFrameTime = m_iPrevFrame = m_iPrevFrameTime = 0;
    m_iTargetFrame = 0;
    m_iCurDestFrame = -1;
    m_iReachParamFrame = 0;
    m_vPos = m_vPrevPos = m_vSpeed = m_vTarget = m_vCurDest = m_vEndStep = M3DXVector3{0, 0, 0};
    m_vRotation = m_vDrawPos = M3DXVector3{0, 0, 0};
    for (int& p : m_iOutParam)
        p = 0;
    m_bHeader = m_bFlyTimeOn = m_bCornerLongPass = false;
    m_iFlyTime = 0;
    m_iGoalFrameFlags = 0;
    m_bEnteredIllegally = false;
    // Written directly rather than through SetBallState, so a reset in mid-shot neither starts the
    // post-shot count nor changes the last shooter.
    m_eState = m_ePrevState = FBS_REST;
    m_pExpectedToucher = nullptr;
    ReleaseCapture();
}

void CFootBall::ResetForNewMatch() {
    ResetStatus();
    m_iAfterShotCount = 0;
    m_iShootOutKickScored = -1;
    m_iKickCount = 0;
    m_pLastShooter = m_pGoalPlayer = nullptr;
    m_bScored = 0;
    for (int t = 0; t < 2; ++t) {
        m_goalCount[t] = 0;
        m_firstShootoutGoal[t] = -1;
        for (GoalRecord& r : m_goalRecords[t])
            r = GoalRecord{};
    }
}

// Possession lives in the team manager's status and is separate from m_pHolder: ReleaseCapture
// empties the holder but leaves this owner as it was.
CPlayer* CFootBall::BallOwner() const { return m_pTeamManager ? m_pTeamManager->Status().ballOwner : nullptr; }
CPlayer* CFootBall::LastToucher() const { return m_pTeamManager ? m_pTeamManager->Status().lastToucher : nullptr; }
CPlayer* CFootBall::OwnerOrLastToucher() const {
    CPlayer* p = BallOwner();
    return p ? p : LastToucher();
}
int CFootBall::MatchState() const { return m_pTeamManager ? m_pTeamManager->GetMatchState() : 0; }
int CFootBall::AIType() const { return m_pDevice ? m_pDevice->GetAIType() : 0; }

// Weather outside 0-2 counts as fine.
int CFootBall::Weather() const {
    const int w = m_pDevice ? m_pDevice->GetNewMatchInfo().weather : 0;
    return w >= 0 && w <= 2 ? w : 0;
}

int CFootBall::PlayerIndex(const CPlayer* p) const {
    int team = 0, slot = -1;
    if (p && m_pTeamManager && m_pTeamManager->FindPlayer(p, team, slot))
        return slot;
    return -1;
}

int CFootBall::GetTickTimeOffset() const {
    return MatchFrameMs(m_pAIManager ? m_pAIManager->Services().core : nullptr);
}

// Both shot tests must run before m_eState is overwritten. Leaving a shot for another kind of
// state starts the post-shot count: SHOOT to REFLECT sets it to 40, while SHOOT to LOBSHOOT leaves
// it alone and only takes the shooter again.
void CFootBall::SetBallState(int s) {
    if (s == FBS_SHOOT || s == FBS_LOBSHOOT)
        m_pLastShooter = OwnerOrLastToucher();
    const bool wasShot = m_eState == FBS_SHOOT || m_eState == FBS_LOBSHOOT;
    if (wasShot && s != FBS_SHOOT && s != FBS_LOBSHOOT)
        m_iAfterShotCount = kAfterShotTicks;
    m_ePrevState = m_eState;
    m_eState = s;
}

void CFootBall::SetCapture(CPlayer* p) {
    m_pHolder = p;
    // Outside a career (no device counts as that), a capture by the player in slot 0 makes the
    // opponents' slots 1 to 10 release their input. Team ids are 0 and 1, so ^ 1 gives the other
    // side.
    if (p && m_pTeamManager && PlayerIndex(p) == 0 && !(m_pDevice && m_pDevice->GetCareerStatus() != 0)) {
        CTeam& opponents = m_pTeamManager->GetTeam(p->GetTeamID() ^ 1);
        for (int i = 1; i < CTeam::kPlayers; ++i)
            m_pFacts->ReleaseInput(&opponents.m_players[i]);
    }
    if (m_pTeamManager)
        m_pTeamManager->Status().ballOwner = p;
    SetBallState(FBS_REST);
    // Drops the rest of the path. With the state at rest, the next UpdateBallInfo takes the
    // waiting branch and FollowHolder places the ball.
    m_iFrameCount = m_iCurFrame = m_iFrameTime = 0;
    m_iCurDestFrame = -1;
    m_bCaptured = true;
    m_vSpeed = M3DXVector3{0, 0, 0};
}

// Stops the ball where it is and pulls target and destination onto that point, so neither keeps a
// place from the finished path. It runs on every update of a resting ball, so from the second one
// m_ePrevState is FBS_REST too.
void CFootBall::SetBallWait() {
    SetBallState(FBS_REST);
    m_iFrameCount = m_iCurFrame = m_iFrameTime = 0;
    m_vSpeed = M3DXVector3{0, 0, 0};
    m_iCurDestFrame = -1;
    m_vCurDest = m_vPos;
    m_iTargetFrame = 0;
    m_vTarget = m_vPos;
}

void CFootBall::PutDownFootball(int x, int z) {
    m_pExpectedToucher = nullptr;
    ReleaseCapture();
    m_iFrameCount = m_iCurFrame = m_iFrameTime = 0;
    m_iCurDestFrame = -1;
    m_vPos = M3DXVector3{x, 0, z};
    m_vSpeed = M3DXVector3{0, 0, 0};
    SetBallState(FBS_REST);
    // Each placement takes a new kick number, which is what lets a shoot-out kick be told from the
    // one that last scored.
    ++m_iKickCount;
    if (CGoalRatingManager* rating = CGoalRatingManager::GetInstance())
        rating->Reset();
}

// The curve passes through the two middle points: t = 0 gives p1 and t = 1 gives p2, while p0 and
// p3 only shape the bend. Evenly spaced values 0, 10, 20, 30 give 15 at t = 0.5.
M3DXVector3f CFootBall::catmullrom(float t, const M3DXVector3f& p0, const M3DXVector3f& p1, const M3DXVector3f& p2,
                                   const M3DXVector3f& p3) {
    const float t2 = t * t, t3 = t2 * t;
    const auto c = [&](float a, float b, float d, float e) {
        return 0.5f * (2 * b + t * (d - a) + t2 * (2 * a - 5 * b + 4 * d - e) + t3 * (3 * b - a - 3 * d + e));
    };
    return {c(p0.x, p1.x, p2.x, p3.x), c(p0.y, p1.y, p2.y, p3.y), c(p0.z, p1.z, p2.z, p3.z)};
}

// Playback never reads outside the path: the current sample and its neighbours are clamped to it.
void CFootBall::UpdateBallInfoInMiddleTrack() {
    if (m_iFrameCount <= 0)
        return;
    const int c = ClampFrame(m_iCurFrame);
    const int t = m_iFrameTime;
    // The spline needs one sample before c and two after it, so the ends of the path fall back to
    // straight lines. With 10 samples, c = 1 to 7 can use the spline, and c = 7 reads samples 6 to
    // 9.
    if (BallVar::V(BallVar::PHYSIC_USE_CATMULL) == 0 || c == 0 || c >= m_iFrameCount - 2) {
        const M3DXVector3& a = m_vFrames[c];
        // At the last sample the clamp makes b equal a, so the ball stays on it whatever the frame
        // time.
        const M3DXVector3& b = m_vFrames[ClampFrame(c + 1)];
        m_vPos = M3DXVector3{fx::Add(a.x, fx::Mul(t, fx::Sub(b.x, a.x)) / 50),
                             fx::Add(a.y, fx::Mul(t, fx::Sub(b.y, a.y)) / 50),
                             fx::Add(a.z, fx::Mul(t, fx::Sub(b.z, a.z)) / 50)};
        return;
    }
    const auto m = [](const M3DXVector3& v) { return M3DXVector3f{v.x / 2560.0f, v.y / 2560.0f, v.z / 2560.0f}; };
    const M3DXVector3f r =
        catmullrom(t / 50.0f, m(m_vFrames[c - 1]), m(m_vFrames[c]), m(m_vFrames[c + 1]), m(m_vFrames[c + 2]));
    m_vPos = M3DXVector3{fx::Trunc(r.x * 2560.0f), fx::Trunc(r.y * 2560.0f), fx::Trunc(r.z * 2560.0f)};
}

void CFootBall::FollowHolder() {
    CPlayer* h = m_pHolder;
    if (!h)
        return;
    M3DXVector3 offset{0, 0, 0};
    if (m_pFacts->GKHandOffset(h, offset)) {
        const int facing = m_pFacts->Facing(h);
        M3DXMatrix rot;
        // Facing is a 16-bit angle, 65536 to the full turn, and 10430.378 is 65536 / 2π.
        // Subtracting from 65535 reverses the turn: facing 16384 gives about 4.712 radians, or 270
        // degrees.
        rot.DefRotateY(static_cast<float>(65535 - facing) / 10430.3783491f);
        M3DXVector3 turned{0, 0, 0};
        rot.TransformVector(&offset, &turned);
        m_vPos = turned + m_pFacts->Position(h);
        // The ball sits 256 below the turned hand point but not under the ground: a height of 1000
        // becomes 744, and 100 becomes 0.
        m_vPos.y = m_vPos.y - 256 > 0 ? m_vPos.y - 256 : 0;
        // The lift comes after the ground clamp, so in this behaviour the ball is at least 384 up.
        // The spin added here lasts because a held ball has zero speed and
        // UpdateFootBallAnimationInfo then leaves the rotation alone.
        if (m_pFacts->Behavior(h) == 174) {
            m_vPos.y += 384;
            m_vRotation.x = (m_vRotation.x + 1000) & 0xFFFF;
            m_vRotation.y = (facing + 16384) & 0xFFFF;
        } else if (m_pFacts->Behavior(h) == 153) {
            m_vRotation.y = (m_vRotation.y + 400) & 0xFFFF;
            m_vRotation.x = (facing + 16384) & 0xFFFF;
        }
    } else {
        const M3DXVector3 target = m_pFacts->Position(h) + CVectorHelper::Vec3FromDirAndLen(6000, m_pFacts->BodyDir(h));
        SetBallOutTo(FBS_REFLECT, target.x, target.z, 0, 0, 0, 0, -1, -1);
        ReleaseCapture();
    }
}

// One step of the ball: rest or playback first, then the rating and training observers, the
// drawing data, and last the out-of-play and goal decisions, which therefore see the new position.
void CFootBall::UpdateBallInfo() {
    const int tick = GetTickTimeOffset();
    m_vPrevPos = m_vPos;
    if (CanSetBallWait()) {
        SetBallWait();
        m_vSpeed = M3DXVector3{0, 0, 0};
        m_iFrameTime = 0;
        if (!m_pHolder) {
            // A free ball that stopped in the air sinks 200 per update, for example 500, 300, 100,
            // 0. This applies up to the touch lines and up to 256 beyond the goal lines.
            if (m_vPos.x <= 135424 && m_vPos.x >= -135424 && m_vPos.z <= kTouchLineZ && m_vPos.z >= -kTouchLineZ &&
                m_vPos.y > 0)
                m_vPos.y = m_vPos.y - 200 > 0 ? m_vPos.y - 200 : 0;
        } else {
            FollowHolder();
        }
    } else {
        // The position is taken at the current path time and the clock moves on afterwards, so
        // m_iPrevFrame and m_iPrevFrameTime name the moment m_vPos was sampled at, unless a
        // rebound changed the path. The speed is the distance covered since the last update and is
        // set before the rebound check.
        UpdateBallInfoInMiddleTrack();
        m_vSpeed = m_vPos - m_vPrevPos;
        JudgeEnvironmentReflect();
        m_iPrevFrame = m_iCurFrame;
        m_iPrevFrameTime = m_iFrameTime;
        m_iFrameTime += tick;
        // Samples are 50 ms apart and the remainder carries over: 40 + 33 = 73 moves one sample on
        // and leaves 23. Once the last sample is reached, CanSetBallWait holds and the next update
        // puts the ball to rest.
        if (m_iFrameTime > 49) {
            m_iCurFrame += m_iFrameTime / 50;
            m_iFrameTime %= 50;
        }
        // A long tick must not run the playback off the path.
        if (m_iCurFrame > m_iFrameCount - 1)
            m_iCurFrame = m_iFrameCount > 0 ? m_iFrameCount - 1 : 0;
    }
    if (CGoalRatingManager* rating = CGoalRatingManager::GetInstance(); rating && m_pTeamManager)
        rating->UpdateFootBallPosition(m_vPos, *m_pTeamManager);
    if (m_pDevice) {
        const CPlayer* toucher = LastToucher();
        m_pDevice->Training().OnBallTick(AIType(), toucher ? toucher->GetTeamID() : -1, m_eState, m_iCurFrame);
    }
    UpdateFootBallAnimationInfo();
    if (MatchState() == MS_PLAY) {
        const M3DXVector3& s0 = m_vFrames[0];
        // A kick whose path starts on or beyond a line is not judged while it moves, or a ball
        // played in from the line could count as out at once. Dribbles and rebounds are judged
        // wherever they start, and so is a resting ball. The comparison includes the line itself,
        // unlike Outside.
        const bool fromOutside =
            s0.x >= kGoalLineX || s0.x <= -kGoalLineX || s0.z >= kTouchLineZ || s0.z <= -kTouchLineZ;
        const bool kinded = m_eState == FBS_DRIBBLE || m_eState == FBS_REFLECT || m_eState == FBS_REFLECT_OVERHEAD;
        if (!(IsBallMoving() && !kinded && fromOutside))
            UpdateMatchStateByBall();
    } else {
        m_pExpectedToucher = nullptr;
    }
    if (IsBallMoving()) {
        if (m_bFlyTimeOn)
            m_iFlyTime += tick;
    } else {
        // Rest stops the flight clock but keeps the time it reached in m_iFlyTime.
        m_bFlyTimeOn = false;
    }
}

void CFootBall::UpdateFootBallAnimationInfo() {
    UpdateGoalInfo();
    // Drawing uses a sixteenth of the match units: x = 135168 becomes 8448. The shift rounds
    // negative values down.
    m_vDrawPos = M3DXVector3{m_vPos.x >> 4, m_vPos.y >> 4, m_vPos.z >> 4};
    // A ball that did not move keeps its last rotation instead of taking a sample's.
    if (m_vSpeed.x == 0 && m_vSpeed.y == 0 && m_vSpeed.z == 0)
        return;
    const int c = ClampFrame(m_iCurFrame);
    const int t = m_iFrameTime;
    if (c < m_iFrameCount - 1) {
        const int a = m_sFrameRot[c][0], b = m_sFrameRot[c][1];
        const int a2 = m_sFrameRot[c + 1][0], b2 = m_sFrameRot[c + 1][1];
        m_vRotation.x = a + t * (a2 - a) / 50;
        m_vRotation.z = b + t * (b2 - b) / 50;
    } else {
        m_vRotation.x = m_sFrameRot[c][0];
        m_vRotation.z = m_sFrameRot[c][1];
    }
    // Brings each angle into 0 to 65535, so -100 becomes 65436.
    m_vRotation.x &= 0xFFFF;
    m_vRotation.y &= 0xFFFF;
    m_vRotation.z &= 0xFFFF;
}

CTeam* CFootBall::GetKickTeam() const {
    if (!m_pTeamManager)
        return nullptr;
    // The current owner is asked first, then the last player to lose the ball, then the last
    // toucher. If there is none of them, team 0 restarts.
    const CPlayer* p = BallOwner();
    if (!p)
        p = m_pTeamManager->Status().lastBallLoser;
    if (!p)
        p = LastToucher();
    if (!p)
        return &m_pTeamManager->GetTeam(0);
    return &m_pTeamManager->GetTeam(p->GetTeamID() ^ 1);
}

bool CFootBall::bInPenaltyArea(bool which) const {
    if (m_vPos.z > 8192 || m_vPos.z < -8192)
        return false;
    return which ? (m_vPos.x >= -8598 && m_vPos.x <= 7786) : (m_vPos.x >= -7786 && m_vPos.x <= 8598);
}

// ---- Capture tables: constant data nothing reads in a match, kept in their layout. ----
namespace {
// One representative row per table; the holding positions come from the goalkeeper's hands.
const FootBallCaptureFrame kHoldFrames[17] = {
    {0, 0, 1280, 512},  {1, 0, 1280, 512},  {2, 0, 1280, 512},  {3, 0, 1280, 512},  {4, 0, 1280, 512},
    {5, 0, 1280, 512},  {6, 0, 1280, 512},  {7, 0, 1280, 512},  {8, 0, 1280, 512},  {9, 0, 1280, 512},
    {10, 0, 1280, 512}, {11, 0, 1280, 512}, {12, 0, 1280, 512}, {13, 0, 1280, 512}, {14, 0, 1280, 512},
    {15, 0, 1280, 512}, {16, 0, 1280, 512},
};
} // namespace

const FOOTBALL_CaptureInfo k_starrCaptureInfo[36] = {
    {nullptr, 0},     {kHoldFrames, 0}, {kHoldFrames, 1}, {kHoldFrames, 0}, {kHoldFrames, 0}, {kHoldFrames, 0},
    {kHoldFrames, 1}, {kHoldFrames, 0}, {kHoldFrames, 1}, {kHoldFrames, 0}, {kHoldFrames, 1}, {kHoldFrames, 0},
    {kHoldFrames, 0}, {kHoldFrames, 0}, {kHoldFrames, 0}, {kHoldFrames, 0}, {kHoldFrames, 0}, {nullptr, 0},
    {nullptr, 0},     {kHoldFrames, 0}, {kHoldFrames, 1}, {kHoldFrames, 0}, {kHoldFrames, 1}, {kHoldFrames, 0},
    {kHoldFrames, 0}, {kHoldFrames, 0}, {kHoldFrames, 0}, {kHoldFrames, 1}, {nullptr, 0},     {nullptr, 1},
    {kHoldFrames, 0}, {kHoldFrames, 1}, {kHoldFrames, 0}, {kHoldFrames, 1}, {kHoldFrames, 0}, {kHoldFrames, 1},
};

// The caller owns the array, but its frames pointers still lead to the static rows above. The 36
// here must match the table's size, because the copy takes the whole table's bytes.
std::unique_ptr<FOOTBALL_CaptureInfo[]> CFootBall::InitFootBallCaptureInfo() {
    auto copy = std::make_unique<FOOTBALL_CaptureInfo[]>(36);
    std::memcpy(copy.get(), k_starrCaptureInfo, sizeof(k_starrCaptureInfo));
    return copy;
}
