// CTeam's corridor and sector tests: how near an opponent blocks a pass, shot or dribble (HaveEnemyBlock),
// who stands in an angular sector, and the best free dribbling direction. Read by the dribble pool.
#include "match/Team.h"

#include "match/AIData.h"
#include "match/Ball.h"
#include "match/ShareStatus.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kRings = 5;
constexpr int kSectorMinDist = 2400;
constexpr int kWidenNear = 11999;
constexpr int kWidenClose = 6000;
constexpr int kQuarter = 0x4000;
constexpr int kKickOffStepTicks = 20;

int CorridorAbs(int v) { return v < 0 ? -v : v; }

int64_t Sq(int v) { return static_cast<int64_t>(v) * v; }

// Whether a point lies surely outside the cone of half-angle wMax (16-bit angle units) about the ground
// direction from -> to, or surely farther than hMax from `from`: decided in exact integers and doubles with
// a margin wider than the float rounding of the corridor's own angle and distance, so that a point this
// test leaves out is one the corridor's rings would never accept.
class CCorridorReach {
public:
    CCorridorReach(const M3DXVector3& from, const M3DXVector3& to, int wMax, int64_t hMax)
        : m_x(from.x), m_z(from.z), m_ax(static_cast<int64_t>(to.x) - from.x), m_az(static_cast<int64_t>(to.z) - from.z) {
        const double reach = static_cast<double>(std::max<int64_t>(hMax, 0));
        const double far = reach + kDistanceMargin + reach * 1e-5;
        m_far2 = far * far;
        const int64_t a2 = m_ax * m_ax + m_az * m_az;
        // Angles up to half a turn are meaningful; a wider cone (or a null direction) excludes nothing.
        if (a2 > 0 && wMax < 32768 - kAngleMargin) {
            const double theta = static_cast<double>(std::max(wMax, 0) + kAngleMargin) * (kTwoPi / 65536.0);
            m_cos = std::cos(theta);
            m_cos2a2 = m_cos * m_cos * static_cast<double>(a2);
            m_angle = true;
        }
    }
    bool Excludes(const M3DXVector3& p) const {
        const int64_t dx = static_cast<int64_t>(p.x) - m_x, dz = static_cast<int64_t>(p.z) - m_z;
        const int64_t d2 = dx * dx + dz * dz;
        if (static_cast<double>(d2) > m_far2)
            return true;
        if (!m_angle || d2 == 0)
            return false;
        // Outside the cone: dot < |p| |a| cos(theta), compared squared by the signs.
        const double dot = static_cast<double>(dx * m_ax + dz * m_az);
        const double bound2 = m_cos2a2 * static_cast<double>(d2);
        if (m_cos >= 0)
            return dot < 0 || dot * dot < bound2;
        return dot < 0 && dot * dot > bound2;
    }

private:
    static constexpr double kTwoPi = 6.283185307179586;
    static constexpr int kAngleMargin = 64;
    static constexpr double kDistanceMargin = 4;
    int64_t m_x, m_z, m_ax, m_az;
    double m_far2 = 0, m_cos = 1, m_cos2a2 = 0;
    bool m_angle = false;
};

} // namespace

int CTeam::HaveEnemyBlock(int t, const M3DXVector3& from, const M3DXVector3& to, int dir) const {
    const CAIData* ai = GetAIData();
    const auto V = [ai](int offset) { return ai ? ai->Value(offset) : 0; };
    const int L = CVectorHelper::Distance(to.x - from.x, to.z - from.z);
    const int g = CVectorHelper::DegreeFromCoordinate(to.x - from.x, to.z - from.z);
    const CPlayer* owner = m_pStatus ? m_pStatus->ballOwner : nullptr;

    if (t == 4) {
        bool any = false;
        if (m_pOpponent)
            for (const CPlayer& p : m_pOpponent->m_players) {
                if (p.GetControl() == CPlayer::kControlOff)
                    continue;
                any = true;
                const int h = CVectorHelper::Distance(p.m_vPos.x - from.x, p.m_vPos.z - from.z);
                const int o = CorridorAbs(CVectorHelper::DegreeDiff(
                    CVectorHelper::DegreeFromCoordinate(p.m_vPos.x - from.x, p.m_vPos.z - from.z), g));
                if (o <= V(242) && h <= V(246) * 256)
                    return 0;
            }
        return any ? 1 : 5;
    }

    // The rings of the "other" kinds (short, through and mid-range passes).
    int q = 500;
    const int span = (V(476) - V(464)) * 256;
    if (span != 0)
        q = static_cast<int>(static_cast<int64_t>(L - V(464) * 256) * 2000 / span + 500);
    const int64_t nFull = static_cast<int64_t>(q) * V(100);
    const int N0 = static_cast<int>(nFull < L ? nFull : L);
    const int S = q >> 1;
    // The widening of the dribble corridor by the change of direction.
    int wAdd = 0, dAdd = 0;
    if (t == 0) {
        const int v = CorridorAbs(CVectorHelper::DirDiff(ConvertDir(CVectorHelper::DirFromDegree(g)), dir));
        if (v >= 6) {
            wAdd = 3072;
            dAdd = 12288;
        } else if (v >= 1) {
            wAdd = v * 2048 / 6;
            dAdd = v * 8192 / 6;
        }
    }

    const auto ringOf = [&](const CPlayer& p, bool opponent) {
        const int h = CVectorHelper::Distance(p.m_vPos.x - from.x, p.m_vPos.z - from.z);
        const int o = CorridorAbs(CVectorHelper::DegreeDiff(
            CVectorHelper::DegreeFromCoordinate(p.m_vPos.x - from.x, p.m_vPos.z - from.z), g));
        const int64_t toTarget2 = CVectorHelper::GroundDist2(p.m_vPos, to);
        for (int k = 0; k < kRings; ++k) {
            switch (t) {
            case 3:
            case 6: {
                const int base = t == 3 ? 160 : 203;
                const int W = V(base) + k * V(base + 12);
                const int D = (V(base + 4) + k * V(base + 16)) * 256;
                const int T = (V(base + 8) + k * V(base + 20)) * 256;
                if ((o <= W && h <= D) || (opponent && toTarget2 <= Sq(T)))
                    return k;
                break;
            }
            case 0: {
                const int W = V(6) + wAdd + k * V(22);
                const int D = (V(14) + k * V(30)) * 256 + dAdd;
                if (h < D && o < W)
                    return k;
                break;
            }
            case 2: {
                if (k == 0 && o <= V(104) && h <= V(108) * 256)
                    return 0;
                if (!opponent)
                    break;
                const int T = k == 0 ? V(112) * 256 : (V(116) + (k - 1) * V(120)) * 256;
                if (toTarget2 <= Sq(T))
                    return k;
                break;
            }
            default: {
                int W, R, N = N0;
                if (k == 0) {
                    W = V(76);
                    R = V(80) * 256;
                } else {
                    W = V(84) + (k - 1) * V(92);
                    R = (V(88) + (k - 1) * V(96)) * 256;
                    N -= (k - 1) * S;
                }
                if (k == 0) {
                    if (h <= R + L && o <= W)
                        return 0;
                } else if ((h <= R + L && o <= W && N < h) || (N >= h && o <= (W >> 1))) {
                    return k;
                }
                break;
            }
            }
        }
        return kRings;
    };

    // The widest angle, the farthest distance and the largest target radius that any ring of this type
    // accepts. Every ring asks for both an angle and a distance (or, for an opponent, the target circle):
    // a player outside the cone or beyond the distance, and outside the circle, lies in no ring, so his
    // square root and arc tangent are skipped. The answer stays the same to the bit.
    int wMax = INT_MIN;
    int64_t hMax = INT64_MIN, tMax2 = -1;
    for (int k = 0; k < kRings; ++k) {
        switch (t) {
        case 3:
        case 6: {
            const int base = t == 3 ? 160 : 203;
            wMax = std::max(wMax, V(base) + k * V(base + 12));
            hMax = std::max<int64_t>(hMax, (V(base + 4) + k * V(base + 16)) * 256);
            tMax2 = std::max(tMax2, Sq((V(base + 8) + k * V(base + 20)) * 256));
            break;
        }
        case 0:
            wMax = std::max(wMax, V(6) + wAdd + k * V(22));
            hMax = std::max<int64_t>(hMax, (V(14) + k * V(30)) * 256 + dAdd);
            break;
        case 2:
            if (k == 0) {
                wMax = V(104);
                hMax = V(108) * 256;
            }
            tMax2 = std::max(tMax2, Sq(k == 0 ? V(112) * 256 : (V(116) + (k - 1) * V(120)) * 256));
            break;
        default: {
            const int W = k == 0 ? V(76) : V(84) + (k - 1) * V(92);
            const int R = k == 0 ? V(80) * 256 : (V(88) + (k - 1) * V(96)) * 256;
            const int N = k == 0 ? N0 : N0 - (k - 1) * S;
            wMax = std::max({wMax, W, W >> 1});
            hMax = std::max<int64_t>({hMax, static_cast<int64_t>(R + L), N});
            break;
        }
        }
    }
    const CCorridorReach outside(from, to, wMax, hMax);
    const auto mayBlock = [&](const CPlayer& p, bool opponent) {
        if (opponent && tMax2 >= 0 && CVectorHelper::GroundDist2(p.m_vPos, to) <= tMax2)
            return true;
        return !outside.Excludes(p.m_vPos);
    };

    // Ring 0 is the lowest answer: the scan stops there. Of the own side neither the passer nor the
    // team-mate the ball is played to (standing in the target's first circle) blocks the pass: the
    // receiver of a long ball or cross always stands inside his own corridor.
    int r = 5;
    if (t == 3 || t == 6) {
        const int64_t atTarget2 = Sq(V(t == 3 ? 168 : 211) * 256);
        for (const CPlayer& p : m_players)
            if (p.GetControl() != CPlayer::kControlOff && &p != owner &&
                CVectorHelper::GroundDist2(p.m_vPos, to) > atTarget2 && mayBlock(p, false)) {
                const int k = ringOf(p, false);
                r = k < r ? k : r;
                if (r == 0)
                    return 0;
            }
    }
    if (m_pOpponent)
        for (const CPlayer& p : m_pOpponent->m_players)
            if (p.GetControl() != CPlayer::kControlOff && mayBlock(p, true)) {
                const int k = ringOf(p, true);
                r = k < r ? k : r;
                if (r == 0)
                    return 0;
            }
    return r;
}

bool CTeam::IsPlayerInSector(int a, int half, int range, const CPlayer* p, int* angle, int* dist, signed char byBall,
                             const M3DXVector3* point) const {
    if (!p)
        return false;
    int ang, d;
    if (byBall) {
        ang = (p->m_nAngleToBall + 0x8000) & 0xFFFF;
        d = p->m_nDistToBall;
    } else {
        const M3DXVector3 at = point ? *point : p->m_vPos;
        const int dx = p->m_vPos.x - at.x, dz = p->m_vPos.z - at.z;
        ang = dx == 0 && dz == 0 ? (p->GetFacing() + 0x8000) & 0xFFFF : CVectorHelper::DegreeFromCoordinate(dx, dz);
        d = CVectorHelper::Distance(dx, dz);
    }
    if (angle)
        *angle = ang;
    if (dist)
        *dist = d;
    if (d > range)
        return false;
    const int lo = a - half, hi = a + half;
    if (lo < 0)
        return ang > (lo + 0x10000) || ang < hi;
    if (hi > 0xFFFF)
        return ang > lo || ang < (hi - 0x10000);
    return ang > lo && ang < hi;
}

int CTeam::GetBlockPlayerInSectorByDis(int a, int half, int range, int* count, signed char byBall,
                                       const M3DXVector3* point) const {
    if (count)
        *count = 0;
    if (!m_pOpponent)
        return -1;
    int best = -1, bestDist = 0;
    for (int j = 0; j < kPlayers; ++j) {
        int ang = 0, d = 0;
        if (!IsPlayerInSector(a, half, range, &m_pOpponent->m_players[j], &ang, &d, byBall, point))
            continue;
        if (count)
            ++*count;
        if (d > kSectorMinDist && (best < 0 || d < bestDist)) {
            best = j;
            bestDist = d;
        }
    }
    return best;
}

int CTeam::GetBlockPlayerInSector(int a, int half, int range, int maxDiff, signed char byBall,
                                  const M3DXVector3* point) const {
    if (!m_pOpponent)
        return -1;
    int best = -1, bestDiff = 0;
    for (int j = 0; j < kPlayers; ++j) {
        const CPlayer& o = m_pOpponent->m_players[j];
        int ang = 0, d = 0;
        bool in = IsPlayerInSector(a, half, range, &o, &ang, &d, byBall, point);
        if (!in && half < kQuarter && o.m_nDistToBall <= kWidenNear) {
            int wide = o.m_nDistToBall < kWidenClose ? kQuarter : 2 * half;
            wide = wide > kQuarter ? kQuarter : wide;
            in = IsPlayerInSector(a, wide, range, &o, &ang, &d, byBall, point);
        }
        if (!in)
            continue;
        const int diff = CorridorAbs(CVectorHelper::DegreeDiff(a, ang));
        if (diff <= maxDiff && (best < 0 || diff < bestDiff)) {
            best = j;
            bestDiff = diff;
        }
    }
    return best;
}

int CTeam::GetPlayerBestDirection(const CPlayer* p) const {
    const int attack = m_attackDirection ? 4 : 12;
    if (!p || p->GetCommandId() != PC_GET_BALL)
        return attack;
    bool blocked[16];
    p->CheckAvailDribbleDir(blocked);
    int b = attack;
    const TeamShareStatus* st = m_pStatus;
    if (p->m_nSlot == 9 && st && (st->prevMatchState == 2 || st->prevMatchState == 3) &&
        st->stepTimer < kKickOffStepTicks)
        b = p->GetDir();
    for (int k = 0; k <= 8; ++k) {
        const int left = (b - k) & 15;
        if (k >= 1 && k <= 7) {
            const int right = (b + k) & 15;
            if (!blocked[right])
                return blocked[left] || Math::Random(10) < 6 ? right : left;
        }
        if (!blocked[left])
            return left;
    }
    return -1;
}
