// The footballer's shot targets and dribble filter: the point on the attacked goal line along a direction,
// the free arc of the goal around a shot, and the free dribble sectors. Read by the dribble pool.
#include "match/Player.h"

#include "match/Team.h"

#include "engine/math/VectorHelper.h"

namespace {

constexpr int kShotTargetsGoalLine = 135168;
constexpr int kShotTargetsPost = 10240;
// The half-width an opponent covers in the free-arc test.
constexpr int kBodyHalfWidth = 2304;
constexpr int kLineNear = 110593;
constexpr int kMiddleX = 92160;
constexpr int kWideZ = 61440;
constexpr int kNearWideZ = 50432;

// The angle by which an object of half-width w at distance d widens the view (16-bit).
int HalfWidthAngle(int d, int w) {
    // A full circle is 65536, so this is a quarter turn, the widest half-angle. With d equal to w
    // the result is 8192.
    if (d <= 0)
        return 16384;
    return 16384 - CVectorHelper::DegreeFromCoordinate(d, -w);
}

// Marks 2k + 1 sectors centred on s; the mask wraps them, so s = 0 with k = 1 marks 15, 0 and 1.
void Block(bool* flags, int s, int k) {
    for (int i = -k; i <= k; ++i)
        flags[(s + i) & 15] = true;
}

} // namespace

// Extends the line from his position to the attacked goal line. From x 35168, z 0, direction (100,
// 10) and the plus goal, 100000 units remain, so z becomes 10000, just inside the post at 10240.
M3DXVector3 CPlayer::CovertShootDirToDest(const M3DXVector3& direction) const {
    const int X = AttackDirection() ? kShotTargetsGoalLine : -kShotTargetsGoalLine;
    // Such a direction runs parallel to the goal line: his own z is kept and the division below
    // avoided.
    if (direction.x == 0)
        return M3DXVector3{X, 0, m_vPos.z};
    // A long direction vector would overflow a 32-bit product; the clamp then brings a nearly
    // parallel line's z back into int range.
    const int64_t z = m_vPos.z + static_cast<int64_t>(direction.z) * (X - static_cast<int64_t>(m_vPos.x)) / direction.x;
    const int64_t limit = 4 * kShotTargetsGoalLine;
    return M3DXVector3{X, 0, static_cast<int>(z > limit ? limit : (z < -limit ? -limit : z))};
}

// Trims the goal's arc by each opponent standing in it and returns the free width around the shot:
// -1 if the shot misses the goal, 0 if an opponent covers it. Both leave middle unwritten.
int CPlayer::GetShootDegree(const M3DXVector3& from, const M3DXVector3& to, int* middle) const {
    const bool plus = AttackDirection() != 0;
    const int X = plus ? kShotTargetsGoalLine : -kShotTargetsGoalLine;
    const int near = CVectorHelper::DegreeFromCoordinate(X - from.x, -kShotTargetsPost - from.z);
    const int far = CVectorHelper::DegreeFromCoordinate(X - from.x, kShotTargetsPost - from.z);
    // The goal runs from d to e through increasing angles.
    int d = plus ? near : far;
    int e = plus ? far : near;
    // From beyond the goal line the posts swap sides, and between needs the lower end first.
    if (CVectorHelper::DegreeDiff(d, e) < 0) {
        const int t = d;
        d = e;
        e = t;
    }
    const int s = CVectorHelper::DegreeFromCoordinate(to.x - from.x, to.z - from.z);
    const auto between = [](int a, int lo, int hi) {
        const int span = CVectorHelper::DegreeDiff(lo, hi);
        const int off = CVectorHelper::DegreeDiff(lo, a);
        return span >= 0 && off >= 0 && off <= span;
    };
    if (!between(s, d, e))
        return -1;
    if (m_pOpTeam)
        for (const CPlayer& o : m_pOpTeam->m_players) {
            if (o.m_nControl == kControlOff)
                continue;
            const int dx = o.m_vPos.x - from.x, dz = o.m_vPos.z - from.z;
            const int f = CVectorHelper::DegreeFromCoordinate(dx, dz);
            if (!between(f, d, e))
                continue;
            const int g = HalfWidthAngle(CVectorHelper::Distance(dx, dz), kBodyHalfWidth);
            // The opponent's edge nearer the shot becomes the arc's new end. With arc 14000 to
            // 18000, shot 15000, opponent 17000 and g 500, e drops to 16500: width 2500, middle
            // 15250.
            if (between(s, d, f))
                e = (f - g) & 0xFFFF;
            else
                d = (f + g) & 0xFFFF;
            if (CVectorHelper::DegreeDiff(d, e) <= 0 || !between(s, d, e))
                return 0;
        }
    const int width = CVectorHelper::DegreeDiff(d, e);
    if (middle)
        *middle = (d + width / 2) & 0xFFFF;
    return width;
}

// True in flags means blocked, while a true result means some sector is free. flags needs 16
// entries, or null when only the answer matters.
bool CPlayer::CheckAvailDribbleDir(bool* flags) const {
    bool local[16];
    bool* f = flags ? flags : local;
    for (int i = 0; i < 16; ++i)
        f[i] = false;
    const int c = m_pTeam ? m_pTeam->ConvertPos(m_vPos.x) : m_vPos.x;
    const int z = m_vPos.z;
    if (c >= kLineNear) {
        // Sector 4 points to plus x and 12 to minus x; the seven sectors around the nearer one are
        // blocked.
        for (int s = m_vPos.x <= 0 ? 9 : 1, n = 0; n < 7; ++n, ++s)
            f[s & 15] = true;
    }
    const int wide = c <= kMiddleX ? kWideZ : kNearWideZ;
    if (z > wide)
        for (int s = 5; s <= 11; ++s)
            f[s] = true;
    if (z < -wide)
        for (int s = 13; s <= 19; ++s)
            f[s & 15] = true;
    const bool defending = m_pTeam && m_pTeam->IsPlayerInDefenceSide(this);
    const int nearR = defending ? 12800 : 10240;
    const int farR = defending ? 23040 : 12800;
    const bool nearBox = IsNearForbiddenZone(0) || IsNearForbiddenZone(1);
    const bool sprinting = m_nSpeed > m_nRunSpeed;
    if (m_pOpTeam)
        for (int j = 1; j < 11; ++j) {
            const CPlayer& o = m_pOpTeam->m_players[j];
            if (o.m_nControl == kControlOff)
                continue;
            const int dx = o.m_vPos.x - m_vPos.x, dz = o.m_vPos.z - m_vPos.z;
            const int dist = CVectorHelper::Distance(dx, dz);
            const int s = CVectorHelper::DirFromCoordinate(dx, dz);
            if (nearBox && dist < nearR) {
                Block(f, s, 1);
            } else if (dist < farR) {
                // Opponents on the ball's side block less: up to five sectors at a sprint,
                // otherwise seven, and only when near. Those elsewhere block seven, or eleven when
                // near.
                if (CVectorHelper::DirDiffAbsIn(4, s, m_nDirToBall)) {
                    if (sprinting)
                        Block(f, s, dist < nearR ? 2 : 1);
                    else if (dist < nearR)
                        Block(f, s, 3);
                } else {
                    Block(f, s, dist < nearR ? 5 : 3);
                }
            }
        }
    for (int i = 0; i < 16; ++i)
        if (!f[i])
            return true;
    return false;
}
