// The ball against the goal frame, the goal nets and the boards, and the rebound paths that replace
// the rest of a path after a hit or a deflection off a player. Called from the ball's tick.
#include "match/Ball.h"

#include "match/AIManager.h"
#include "match/BallTuning.h"
#include "match/Device.h"
#include "match/GoalRating.h"
#include "match/TeamManager.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"
#include "engine/math/Wrap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Half-width between the posts, taken at their centres. The side-net planes stand at the same z,
// so post and net tests must change together.
constexpr int kPostZ = 10140;
constexpr int kBackNetX = 141568;
constexpr int kBarY = 6400;

int Iabs(int v) { return v < 0 ? -v : v; }

// Saturates a 64-bit value to int, so that the long products formed under the square roots below
// cannot wrap to a negative number.
int Clamp(long long v) { return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int>(v)); }

// (x, z) turned about the vertical axis by a 16-bit angle: x cos + z sin, z cos - x sin.
M3DXVector3 TurnY(const M3DXVector3& v, int angle) {
    // 65536 units are a full turn, so 16384 is a quarter turn and takes (x, z) to (z, -x). The
    // results are cut to whole units.
    const double t = angle * 6.283185307179586 / 65536.0;
    const double c = std::cos(t), s = std::sin(t);
    return {fx::Trunc(v.x * c + v.z * s), v.y, fx::Trunc(v.z * c - v.x * s)};
}

// (x, y) turned in the vertical x-y plane by a 16-bit angle.
M3DXVector3 TurnXY(const M3DXVector3& v, int angle) {
    const double t = angle * 6.283185307179586 / 65536.0;
    const double c = std::cos(t), s = std::sin(t);
    return {fx::Trunc(v.x * c - v.y * s), fx::Trunc(v.x * s + v.y * c), v.z};
}

} // namespace

// Tests one tick's step against the goal frame first, then the nets, then the boards. True means a
// post or bar hit; a net or board rebound also replaces the path but still returns false, so the
// result does not tell whether the path changed.
bool CFootBall::JudgeEnvironmentReflect() {
    const int ax = Iabs(m_vPos.x), apx = Iabs(m_vPrevPos.x);
    if (ax > kGoalLineX && apx < kGoalLineX) {
        M3DXVector3 P{0, 0, 0};
        GetBallPassPoint(m_vPrevPos, m_vPos, &P);
        const int apz = Iabs(P.z);
        bool hit = false;
        // The outer limits lie 255 beyond the bar (6400) and the posts (10140). From 9885, 255
        // inside a post, the post is chosen; otherwise heights 6145 to 6655 count as the bar. Near
        // a corner the post therefore wins.
        if (P.y <= 6655 && apz <= 10395) {
            if (apz >= 9885) {
                const int postZ = P.z > 0 ? kPostZ : -kPostZ;
                const int d = Iabs(P.z - postZ);
                // The turn depends on how far off centre the post was met. A dead-centre hit (d =
                // 0) gives -32768, half a turn, straight back; at the edge (d = 255) it is -26862,
                // about 148 degrees.
                int a = (d - 1415) * 32768 / 1415;
                // Offsets on the two sides of one post turn the ball opposite ways, and the other
                // post mirrors this.
                const bool inside = apz < kPostZ;
                if ((inside && P.z < 0) || (!inside && P.z > 0))
                    a = -a;
                // The part of the step beyond the contact point is turned about P, so the distance
                // already travelled this tick is kept on the new course.
                M3DXVector3 pos = P + TurnY(m_vPos - P, a);
                M3DXVector3 vel = TurnY(m_vSpeed, a);
                SetBallOutTo_Reflect_Hit(&pos, &vel);
                UpdateFootBallAnimationInfo();
                hit = true;
            } else if (P.y > 6144) {
                const int e = Iabs(P.y - kBarY);
                // A hit at bar height gives 64 * 566 = 36224, an offset of 54 gives exactly half a
                // turn (32768), and from 182 on the lower limit of 24576 (135 degrees) applies.
                int a = 64 * (566 - e);
                if (a < 24576)
                    a = 24576;
                M3DXVector3 pos = P + TurnXY(m_vPos - P, a);
                M3DXVector3 vel = TurnXY(m_vSpeed, a);
                vel.z = m_vSpeed.z;
                const int s = P.x > 0 ? 1 : -1;
                // Adds speed back toward the pitch, growing with the distance from a straight
                // return: none at 32768, 421 for a centred hit (36224), 1000 at the 24576 limit.
                vel.x = vel.x - s * 1000 * Iabs(a - 32768) / 8192;
                // Keeps three quarters of the speed: 100 becomes 50 + 25 = 75. The shifts round
                // downward, so small negative values grow slightly: -1 becomes -2.
                vel =
                    M3DXVector3{(vel.x >> 1) + (vel.x >> 2), (vel.y >> 1) + (vel.y >> 2), (vel.z >> 1) + (vel.z >> 2)};
                if (vel.x == 0 && vel.y == 0 && vel.z == 0)
                    vel = M3DXVector3{300, 30, 300};
                // Moves the start out of the band around 6400. ImpactDetect_GoalGate takes a
                // previous height of exactly 6400 as crossing the roof net, so a rebound beginning
                // there could be caught again.
                if (pos.y >= 6390 && pos.y <= 6399)
                    pos.y = 6390;
                else if (pos.y >= 6400 && pos.y <= 6409)
                    pos.y = 6410;
                SetBallOutTo_Reflect_Hit(&pos, &vel);
                hit = true;
            }
        }
        if (hit) {
            IMatchSound* sound = m_pAIManager ? m_pAIManager->Services().sound : nullptr;
            m_pPresentation->BallEvent(15);
            if (CGoalRatingManager* rating = CGoalRatingManager::GetInstance())
                rating->AddPostHitCounter();
            if (sound) {
                sound->PlaySFX(15);
                sound->PlayStream(Math::Random(0, 100) < 51 ? 5013 : 4871);
                const int flag = m_pTeamManager ? m_pTeamManager->GetTeam(0).m_attackDirection : 1;
                // A nonzero direction means team 0 attacks toward positive x; without a team
                // manager that is assumed. m_vPos is by now the start of the rebound path, still
                // used here just for its end of the pitch.
                const bool team0Attacks = (flag == 0 && m_vPos.x <= 0) || (flag != 0 && m_vPos.x >= 0);
                sound->PlaySFX(team0Attacks ? 77 : (Math::Random(0, 1) == 0 ? 72 : 73));
            }
            return true;
        }
    }
    // End 1 is the goal at negative x. ax still holds the distance from before any net rebound,
    // whereas the board test below reads m_vPos.z afresh, after the net may have moved the ball.
    if (ax > 135424)
        ImpactDetect_GoalGate(m_vPos.x < 0 ? 1 : 0);
    if (ax > kGoalLineX || Iabs(m_vPos.z) > kTouchLineZ)
        ImpactDetect_Adv();
    return false;
}

// Finds the net panel the step meets first, with x already mirrored to the positive end. Returns
// the panel's index, a two-digit code when two panels are met at the same distance, or -1 with out
// left untouched.
int CFootBall::BallCollideGoalNetFirstPlane(const M3DXVector3& prev, const M3DXVector3& cur, M3DXVector3* out) const {
    struct Plane {
        M3DXVector3 n, q;
    };
    // The order is part of the contract: 0 back, 1 side at negative z, 2 side at positive z, 3
    // roof. The codes below and the switch in ImpactDetect_GoalGate depend on it.
    static const Plane planes[4] = {
        {{4096, 0, 0}, {kBackNetX, 0, 0}},
        {{0, 0, -4096}, {0, 0, -kPostZ}},
        {{0, 0, 4096}, {0, 0, kPostZ}},
        {{0, 4096, 0}, {0, kBarY, 0}},
    };
    int best = -1, second = -1;
    float bestD = 0, secondD = 0;
    M3DXVector3 bestP{0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        M3DXVector3 hit{0, 0, 0};
        if (!CVectorHelper::GetIntersectionWithLimitedLine(prev, cur, planes[k].n, planes[k].q, hit))
            continue;
        // The planes are endless, so the hit must also lie within the panel. The sides and the
        // roof have no lower x limit here; the caller first checks that the ball has reached the
        // goal line.
        bool valid;
        if (k == 0)
            valid = Iabs(hit.z) <= kPostZ && hit.y >= 0 && hit.y <= kBarY;
        else if (k < 3)
            valid = hit.x <= kBackNetX && hit.y >= 0 && hit.y <= kBarY;
        else
            valid = hit.x <= kBackNetX && Iabs(hit.z) <= kPostZ;
        if (!valid)
            continue;
        const float d = std::sqrt((hit - prev).Length2f());
        // The comparison is strict, so on a tie the lower index stays best and the later one
        // becomes second. When a new best is found, the old one moves down to second.
        if (best < 0 || d < bestD) {
            second = best;
            secondD = bestD;
            best = k;
            bestD = d;
            bestP = hit;
        } else if (second < 0 || d < secondD) {
            second = k;
            secondD = d;
        }
    }
    if (best < 0)
        return -1;
    if (out)
        *out = bestP;
    // Equal distances mean the ball met the edge shared by two panels; the code joins their
    // indices, so roof and negative side give 13. At a corner of panels 0, 1 and 3 the first two
    // count, giving 10.
    if (second >= 0 && secondD == bestD) {
        const int lo = best < second ? best : second, hi = best < second ? second : best;
        if (lo == 0 && hi == 1)
            return 10;
        if (lo == 0 && hi == 2)
            return 20;
        if (lo == 0 && hi == 3)
            return 30;
        if (lo == 1 && hi == 3)
            return 13;
        if (lo == 2 && hi == 3)
            return 23;
    }
    return best;
}

// Turns the ball back off the nets of one goal. Positions are mirrored so that both ends share the
// same tests, but m_vSpeed, m_vPos and the new velocity stay in pitch coordinates; mixing the two
// sets breaks the negative end.
bool CFootBall::ImpactDetect_GoalGate(int end) {
    const int sign = end == 1 ? -1 : 1;
    const M3DXVector3 cur{m_vPos.x * sign, m_vPos.y, m_vPos.z};
    const M3DXVector3 prev{m_vPrevPos.x * sign, m_vPrevPos.y, m_vPrevPos.z};
    if (cur.x < kGoalLineX)
        return false;
    M3DXVector3 hit{0, 0, 0};
    const int plane = BallCollideGoalNetFirstPlane(prev, cur, &hit);
    const int px = prev.x, py = prev.y, pz = prev.z;
    int vx = m_vSpeed.x, vy = m_vSpeed.y, vz = m_vSpeed.z;
    M3DXVector3 vel{0, 0, 0};
    switch (plane) {
    case 0: {
        // Accepts just the step from inside out through the back. The rebound starts at m_vPos, at
        // or past the net, and its way back in is ignored because px is then no longer below
        // kBackNetX.
        if (!(px < kBackNetX && cur.x >= kBackNetX) || Iabs(pz) > 10139 || py >= kBarY)
            return false;
        m_pPresentation->SetNetHitPos(end, 1, py, pz, m_vPrevPos.x - m_vPos.x);
        if (Iabs(m_vPos.z) > 9471)
            vz = m_vPos.z > 0 ? -Iabs(vz) : Iabs(vz);
        // The limit comes before the division by 4, so the ball drops off the back net at 75 or
        // less along x: 1200 becomes 300, then -75.
        vx = vx < -300 ? -300 : (vx > 300 ? 300 : vx);
        // From 5401 up the ball is sent downward, so it does not climb into the roof; close to a
        // side net it is likewise sent toward the middle.
        const int yv = py < 5401 ? vy : -Iabs(vy);
        const int zv = pz >= 9497 ? -Iabs(vz) : (pz < -9496 ? Iabs(vz) : vz);
        vel = M3DXVector3{-vx, yv, zv} / 4;
        SetBallOutTo_Reflect_Net(nullptr, &vel, 0, 1);
        return true;
    }
    case 1:
    case 2: {
        const int planeZ = plane == 1 ? -kPostZ : kPostZ;
        const bool outward = plane == 1 ? (pz > planeZ && cur.z <= planeZ) : (pz < planeZ && cur.z >= planeZ);
        // A ball kicked from the pitch that goes wide of the post and bends in meets the net from outside,
        // behind the goal line: it is turned back from where it was, so that it stays outside. A ball that
        // a net sent back from behind the line starts just beyond the net and crosses it back in.
        M3DXVector3 start{0, 0, 0};
        GetBallStartPosition(&start);
        const bool inward = !outward && (plane == 1 ? (pz < planeZ && cur.z >= planeZ) : (pz > planeZ && cur.z <= planeZ)) &&
                            hit.x >= kGoalLineX && Iabs(start.x) < kGoalLineX;
        if ((!outward && !inward) || px > 141567 || py >= kBarY)
            return false;
        m_pPresentation->SetNetHitPos(end, plane + 1, px, py, m_vPos.z - m_vPrevPos.z);
        // Low on the net the x speed comes from the last step's actual movement instead of
        // m_vSpeed. Higher up the ball is also forced down. Both are halved below.
        vel = py < 5401 ? M3DXVector3{m_vPos.x - m_vPrevPos.x, vy, -vz} : M3DXVector3{vx, -Iabs(vy), -vz};
        vel = vel / 2;
        const M3DXVector3 from = m_vPrevPos;
        SetBallOutTo_Reflect_Net(inward ? &from : nullptr, &vel, 0, 1);
        return true;
    }
    case 3: {
        const bool crosses = (py < kBarY && cur.y >= kBarY) || (py > kBarY && cur.y <= kBarY) || py == kBarY;
        if (!crosses || Iabs(pz) > 10139 || px > 141567)
            return false;
        // Bit 0 is the newest inside-the-goal answer shifted in by UpdateGoalInfo. With it, a
        // rising ball hits the roof from within; without it, the ball is handled as lying on top,
        // except when it rises from exactly bar height.
        const bool fromBelow = ((m_iGoalFrameFlags & 1) && cur.y > py) || (py == kBarY && cur.y > py);
        if (fromBelow) {
            m_pPresentation->SetNetHitPos(end, 0, px, pz, m_vPos.y - py);
            // In the middle the vertical speed is halved here and again below, so 400 comes back
            // as -100. Near a side net it is halved once, giving -200, and the ball is turned
            // inward.
            vel = pz >= 9497 ? M3DXVector3{vx, -Iabs(vy), -Iabs(vz)}
                             : (pz < -9496 ? M3DXVector3{vx, -Iabs(vy), Iabs(vz)} : M3DXVector3{vx, -(vy / 2), vz});
            vel = vel / 2;
            // One unit under the roof plane, so that the new path begins on the inner side. The
            // landing on top uses 6401 for the same reason.
            const M3DXVector3 start{m_vPrevPos.x, 6399, m_vPrevPos.z};
            SetBallOutTo_Reflect_Net(&start, &vel, 0, 1);
            return true;
        }
        // A vertical step of 90 or less is not reported as a net hit, so a ball resting or
        // creeping on the roof does not keep shaking it.
        if (Iabs(m_vPos.y - py) > 90)
            m_pPresentation->SetNetHitPos(end, 0, px, pz, m_vPos.y - py);
        const int c = ClampFrame(m_iCurFrame);
        // Takes the heading from the stored path: the coming step, or the last one when the path
        // is at its end.
        M3DXVector3 dir = c + 1 < m_iFrameCount ? m_vFrames[c + 1] - m_vFrames[c]
                                                : (c > 0 ? m_vFrames[c] - m_vFrames[c - 1] : M3DXVector3{0, 0, 0});
        dir.y = 0;
        const int len = dir.Length();
        // Brings the horizontal speed into 300 to 1000 with the heading kept: (30, 40) has length
        // 50 and becomes (180, 240). A ball with no heading is pushed away from the pitch.
        if (len == 0)
            dir = M3DXVector3{sign * 300, 0, 0};
        else if (len < 300)
            dir = M3DXVector3{static_cast<int>(static_cast<long long>(dir.x) * 300 / len), 0,
                              static_cast<int>(static_cast<long long>(dir.z) * 300 / len)};
        else if (len > 1000)
            dir = M3DXVector3{static_cast<int>(static_cast<long long>(dir.x) * 1000 / len), 0,
                              static_cast<int>(static_cast<long long>(dir.z) * 1000 / len)};
        int w = dir.x;
        if (px >= 135169 && px <= 135423)
            w = 128;
        else if (px >= 135424 && px <= 135679)
            w = -128;
        vel = M3DXVector3{w, -(vy / 2) / 2, dir.z};
        const M3DXVector3 start{m_vPrevPos.x, 6401, m_vPrevPos.z};
        // The roof flag holds the stored heights at 6405 or more while the ball is over the goal,
        // and without the rolling flag no ground friction is applied.
        SetBallOutTo_Reflect_Net(&start, &vel, 1, 0);
        return true;
    }
    case 10:
    case 13:
    case 20:
    case 23:
    case 30: {
        // An edge hit counts when it is at most 256 from the previous position; otherwise nothing
        // happens this tick.
        if ((hit - prev).Length() > 256)
            return false;
        const M3DXVector3 centre{sign * 139136, 0, 0};
        // A ball inside is sent toward the goal's centre and one outside away from it, as no
        // single panel can give the direction. Normalized vectors have length 4096, so the result
        // has speed 200.
        M3DXVector3 d = (m_iGoalFrameFlags & 1) ? centre - m_vPrevPos : m_vPrevPos - centre;
        d.Normalize();
        vel = M3DXVector3{d.x * 200 / 4096, d.y * 200 / 4096, d.z * 200 / 4096};
        const M3DXVector3 start = m_vPrevPos;
        SetBallOutTo_Reflect_Net(&start, &vel, 0, 1);
        return true;
    }
    default:
        return false;
    }
}

// Rebounds off the training walls, below height 15872. The last step serves as the velocity: half
// of it is kept and the component into the wall is reversed.
bool CFootBall::ImpactDetect_WallInTraining() {
    const M3DXVector3 d = m_vPos - m_vPrevPos;
    const int ax = Iabs(m_vPos.x);
    if (m_vPos.y < 15872) {
        const bool negZ = m_vPos.z < -119808 && m_vPrevPos.z >= -119807 && ax > 58624;
        const bool posZ = m_vPos.z > 119808 && m_vPrevPos.z < 119808;
        if (negZ || posZ) {
            const M3DXVector3 vel{d.x >> 1, d.y >> 1, -(d.z >> 1)};
            SetBallOutTo_Reflect_Hit(nullptr, &vel);
            return true;
        }
        const bool ends =
            (m_vPos.x > 170752 && m_vPrevPos.x <= 170752) || (m_vPos.x < -170752 && m_vPrevPos.x >= -170752);
        if (ends) {
            const M3DXVector3 vel{-(d.x >> 1), d.y >> 1, d.z >> 1};
            SetBallOutTo_Reflect_Hit(nullptr, &vel);
            return true;
        }
    }
    return false;
}

// Rebounds off the boards, which a ball at height 3072 or more clears. In training state 16 the
// walls replace them.
bool CFootBall::ImpactDetect_Adv() {
    if (m_pAIManager && m_pAIManager->Actors().TrainingState() == 16)
        return ImpactDetect_WallInTraining();
    const M3DXVector3 d = m_vPos - m_vPrevPos;
    const int ax = Iabs(m_vPos.x), az = Iabs(m_vPos.z);
    const bool negSide = m_vPos.z < -96768 && m_vPrevPos.z >= -96767;
    const bool posSide = m_vPos.z > 96768 && m_vPrevPos.z < 96768;
    if (negSide || posSide) {
        // The boards at negative z run unbroken, while those at positive z leave a gap of 65792
        // either side of the middle.
        const bool span = negSide ? ax < 131072 : (ax > 65792 && ax < 131072);
        if (m_vPos.y >= 3072 || !span)
            return false;
        const M3DXVector3 vel{d.x >> 1, d.y >> 1, -(d.z >> 1)};
        SetBallOutTo_Reflect_Hit(nullptr, &vel);
        return true;
    }
    const bool endCross =
        (m_vPos.x > 145920 && m_vPrevPos.x <= 145920) || (m_vPos.x < -145920 && m_vPrevPos.x >= -145920);
    // The end boards leave out the stretch behind the goal, up to 16640 from its centre, and stop
    // before the corners.
    if (endCross && m_vPos.y < 3072 && az > 16640 && az < 81920) {
        const M3DXVector3 vel{-(d.x >> 1), d.y >> 1, d.z >> 1};
        SetBallOutTo_Reflect_Hit(nullptr, &vel);
        return true;
    }
    return false;
}

bool CFootBall::IsBallOnNet() const {
    const int ax = Iabs(m_vPos.x);
    return ax >= kGoalLineX && ax <= kBackNetX && Iabs(m_vPos.z) <= 10496 && Iabs(Iabs(m_vPos.y) - kBarY) <= 256;
}

// Starts a free rebound from start, or from m_vPos when null, with a null velocity meaning rest.
// CalFuturePhysicalInfo must run before m_vPos is read back from frame 0, and the frame counters
// are reset after it.
void CFootBall::SetBallOutTo_Reflect_Hit(const M3DXVector3* start, const M3DXVector3* velocity) {
    const M3DXVector3 P = start ? *start : m_vPos;
    const M3DXVector3 V = velocity ? *velocity : M3DXVector3{0, 0, 0};
    m_pExpectedToucher = nullptr;
    m_bHeader = true;
    SetBallState(FBS_REFLECT);
    m_iCurDestFrame = -1;
    m_iCurFrame = 0;
    m_iTargetFrame = kMaxFrames;
    m_sFrameRot[0][0] = 0;
    CalFuturePhysicalInfo(&P, &V, 0);
    m_iCurFrame = m_iFrameTime = m_iPrevFrame = m_iPrevFrameTime = 0;
    m_vPos = m_vFrames[0];
    m_vRotation.y = CVectorHelper::DegreeFromCoordinate(V.x, V.z);
    DefaultDestination();
}

// Builds the path after a net hit sample by sample, in fixed point with 32 fraction bits so that
// slow movement is not lost. Null arguments mean m_vPos and rest.
void CFootBall::SetBallOutTo_Reflect_Net(const M3DXVector3* start, const M3DXVector3* velocity, signed char roof,
                                         signed char rolling) {
    const M3DXVector3 P = start ? *start : m_vPos;
    const M3DXVector3 V = velocity ? *velocity : M3DXVector3{0, 0, 0};
    m_pExpectedToucher = nullptr;
    m_bHeader = true;
    // m_vFrames still holds the old path here, so this must come before the loop. The sound plays
    // when that path began in front of the goal line; a second rebound within the net stays
    // silent.
    if (m_iFrameCount > 0 && Iabs(m_vFrames[0].x) < kGoalLineX) {
        IMatchSound* sound = m_pAIManager ? m_pAIManager->Services().sound : nullptr;
        if (sound)
            sound->PlaySFX(16);
    }
    SetBallState(FBS_REFLECT);
    m_iCurDestFrame = -1;
    constexpr int64_t kOne = int64_t{1} << 32;
    int64_t x = P.x * kOne, y = P.y * kOne, z = P.z * kOne;
    int64_t vx = V.x * kOne, vy = V.y * kOne, vz = V.z * kOne;
    // Friction 2.25 per sample for speeds 10-799; a few units of 2^-32 below 10.
    const int64_t kFriction = kOne * 9 / 4;
    int64_t lastFrictionX = kFriction, lastFrictionZ = kFriction;
    bool touched = false, grounded = false;
    int count = 0;
    const auto ipart = [](int64_t v) { return static_cast<int>(v >> 32); };
    const auto friction = [&](int64_t& v, int64_t& last) {
        const int64_t a = v < 0 ? -v : v;
        int64_t f = last;
        if (a < 10 * kOne)
            f = 3;
        else if (a < 800 * kOne)
            f = kFriction;
        last = f;
        // Stops at zero, so friction cannot reverse the ball.
        if (a <= f)
            v = 0;
        else
            v += v > 0 ? -f : f;
    };
    for (int k = 0; k < kMaxFrames; ++k) {
        M3DXVector3 s{ipart(x), ipart(y), ipart(z)};
        if (roof && Iabs(s.x) >= kGoalLineX && Iabs(s.x) <= 143616 && Iabs(s.z) <= 11264 && s.y < 6405)
            s.y = 6405;
        m_vFrames[k] = s;
        m_sFrameRot[k][0] = k > 0 ? static_cast<int16_t>(m_sFrameRot[k - 1][0] + 44 * (ipart(vx) + ipart(vz))) : 0;
        m_sFrameRot[k][1] = 0;
        count = k + 1;
        bool stop = false;
        // The ball would go below the ground, so it bounces with three quarters of its vertical
        // speed: -400 becomes 300. Without sideways movement it does not bounce.
        if (y + vy < 0) {
            const bool moving = ipart(vx) != 0 || ipart(vz) != 0;
            vy = (Iabs(ipart(vy)) > 1 && moving) ? -(vy * 6 / 8) : 0;
            y = 0;
            grounded = true;
            if (rolling) {
                // Each ground contact leaves 15/16 of the rolling speed: 800 becomes 750, before
                // the friction below.
                vx = vx + vx / 8 + vx / 16 - vx / 4;
                vz = vz + vz / 8 + vz / 16 - vz / 4;
            }
            // The first ground contact becomes the landing target; later bounces leave it alone.
            if (!touched) {
                touched = true;
                m_iTargetFrame = k;
                m_vTarget = s;
            }
            if (Iabs(ipart(vy)) < 10 && Iabs(ipart(vx)) <= 10 && Iabs(ipart(vz)) <= 10)
                stop = true;
        } else {
            y += vy;
            grounded = y == 0 && vy == 0;
        }
        if (grounded && rolling) {
            friction(vx, lastFrictionX);
            friction(vz, lastFrictionZ);
        }
        vy -= (vy > 0 ? 135 : 90) * kOne;
        CheckDestPoint(k);
        if (stop)
            break;
        x += vx;
        z += vz;
    }
    FinishPath(count);
    m_vPos = m_vFrames[0];
    m_vRotation.y = CVectorHelper::DegreeFromCoordinate(V.x, V.z);
}

// Deceleration by the arguments given (a value counts as given when above 0); it never goes below 0:
// a start speed and sample count use the deceleration that makes the path cover L, 2 (c n - L) / n^2.
void CFootBall::SetBallOutTo_Reflect(int x, int z, int c, int end, int n, int vy, int f, int g) {
    m_pExpectedToucher = nullptr;
    CPlayer* who = BallOwner();
    if (!who && m_pTeamManager)
        who = m_pTeamManager->Status().lastBallLoser;
    if (!who) {
        m_bHeader = true;
    } else {
        const int b = m_pFacts->Behavior(who);
        bool keeperInArea = false;
        if (PlayerIndex(who) == 0 && m_pTeamManager) {
            const M3DXVector3 p = m_pFacts->Position(who);
            const bool ownAtNegative = m_pTeamManager->GetTeam(who->GetTeamID()).m_attackDirection != 0;
            keeperInArea = CTeamManager::bInForbiddenZone(ownAtNegative, p.x, p.z);
        }
        m_bHeader = keeperInArea || b == 30 || b == 31 || (b >= 93 && b <= 99) || b == 125;
    }
    const M3DXVector3 P = m_vPos;
    const int dx = x - P.x, dz = z - P.z;
    const int L = CVectorHelper::Distance(dx, dz);
    long long speed = 0, decel = 51;
    int waitUntil = 0;
    bool floorAtEnd = false;
    if (f >= 1 && end == 0 && n <= 0) {
        decel = f * 51 / 100;
        speed = L / 7;
    } else if (c > 0 && end > 0) {
        decel = L > 0 ? (static_cast<long long>(c) * c - static_cast<long long>(end) * end) / 2 / L : 51;
        speed = c;
        floorAtEnd = true;
    } else if (c > 0 && n > 0) {
        // Example: c = 200, n = 50 and L = 6000 give 2 * (10000 - 6000) / 2500 = 3 per sample.
        speed = c;
        decel = 2 * (static_cast<long long>(c) * n - L) / (static_cast<long long>(n) * n);
    } else if (c > 0) {
        speed = c;
    } else if (end == 0 && n > 0) {
        speed = L / n;
        waitUntil = n;
    } else if (n > 0) {
        // The mean of start and end speed must be L / n. With L = 6000, n = 50 and end = 40 the
        // start speed is 200 and the deceleration 3.
        decel = 2 * (L / n - end) / n;
        speed = 2 * L / n - end;
        floorAtEnd = true;
        waitUntil = n;
    } else {
        // The start speed that rolls L and arrives at end under the default deceleration, since
        // 102 is twice 51: L = 5000 and end = 0 give 714.
        speed = CVectorHelper::Sqrt(Clamp(static_cast<long long>(end) * end + 102LL * L));
    }
    if (decel < 0)
        decel = 0;
    if (speed < 0)
        speed = 0;
    SetBallState(FBS_REFLECT);
    m_iCurDestFrame = -1;
    // e counts downward, so a positive vy drives the ball down, the reverse of the net path's
    // sign.
    long long h = P.y, e = vy;
    bool settled = h <= 0 && e >= 0 && e <= 75;
    if (settled)
        h = e = 0;
    long long dist = speed * (GetTickTimeOffset() - 32) / 32;
    int count = 0;
    for (int i = 0; i < kMaxFrames; ++i) {
        if (!settled) {
            h -= e;
            e += 67;
            if (h <= 0) {
                // A landing faster than 75 bounces back with 7/12 of its speed, 120 giving 70
                // upward; a slower one settles the ball for good.
                if (e > 75) {
                    e = -7 * e / 12;
                    h = 0;
                } else {
                    settled = true;
                    e = h = 0;
                }
            }
        }
        const bool inAir = h > 0;
        PutFrame(i, Along(P, dist, dx, dz, L, static_cast<int>(h)),
                 inAir ? 0 : static_cast<int>(std::min(50 * speed, 9000LL)));
        count = i + 1;
        if (speed == 0 && settled)
            break;
        dist += speed;
        if (inAir) {
            if (g == -1)
                speed -= speed > 100 ? 45 : (speed >= 21 ? speed * 15 / 100 : 0);
            else if (speed > 250)
                speed -= static_cast<long long>(g) * speed / 1000;
        } else if (settled && i + 1 >= waitUntil) {
            // Once slower than the wanted end speed, the ball goes over to the default
            // deceleration and rolls to rest.
            if (floorAtEnd && speed < end)
                decel = 51;
            speed -= decel;
        }
        if (speed < 0)
            speed = 0;
    }
    FinishPathAtEnd(count, dx, dz);
}

void CFootBall::SetBallOutTo_Reflect_OverHead(int x, int z, int c, int end, int apex) {
    m_pExpectedToucher = nullptr;
    m_bHeader = true;
    const M3DXVector3 P = m_vPos;
    const int dx = x - P.x, dz = z - P.z;
    const int L = CVectorHelper::Distance(dx, dz);
    long long speed = c > 0 ? c : CVectorHelper::Sqrt(Clamp(static_cast<long long>(end) * end + 102LL * L));
    const int kind = Weather();
    const int k = kind == 1 ? 30 : (kind == 2 ? 15 : 19);
    SetBallState(FBS_REFLECT_OVERHEAD);
    m_iCurDestFrame = -1;
    long long h = P.y;
    // Here up is positive when rising, opposite to e in SetBallOutTo_Reflect. The absolute value
    // gives an upward start even for an apex below the ball; a difference of 4000 gives 732.
    long long up = CVectorHelper::Sqrt(Clamp(134LL * Iabs(apex - P.y)));
    bool settled = false;
    long long F = 51;
    long long dist = speed * GetTickTimeOffset() / 50;
    int count = 0;
    for (int i = 0; i < kMaxFrames; ++i) {
        if (!settled) {
            h += up;
            up -= 112;
            if (h <= 0) {
                const long long impact = -up;
                if (impact > 75) {
                    up = kind == 1 ? impact * 7 / 16 : impact / 2;
                    h = 0;
                } else {
                    settled = true;
                    h = up = 0;
                }
            }
        }
        const bool inAir = h > 0;
        PutFrame(i, Along(P, dist, dx, dz, L, static_cast<int>(h)),
                 inAir ? 0 : static_cast<int>(std::min(10 * speed, 9000LL)));
        count = i + 1;
        if (speed == 0 && settled)
            break;
        dist += speed;
        if (inAir) {
            speed -= speed > 100 ? 2 : (speed >= 21 ? speed / 30 : 0);
        } else {
            // Ground friction grows with speed and with the weather's k: at k = 19 and speed 405
            // it is 9 + 2 = 11. Outside 11 to 799 the last value stays in force, which is 51 at
            // the start.
            if (speed >= 11 && speed <= 799)
                F = (k * speed - 10 * k) / 790 + 2;
            speed -= F;
        }
        if (speed < 0)
            speed = 0;
    }
    FinishPathAtEnd(count, dx, dz);
}
