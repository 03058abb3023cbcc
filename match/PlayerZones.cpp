// The footballer's positional tests: penalty areas, crossing zone, wings, defended rectangle, the
// special support areas, offside position, pressing distance, blocking and break-through.
#include "match/Player.h"

#include "match/AIData.h"

#include "match/PlayerVars.h"
#include "match/ShareStatus.h"
#include "match/Team.h"

#include "engine/math/VectorHelper.h"

namespace {

constexpr int kZonesGoalLine = 135168;
// The AI data's x and z limits of the playing area (units of 256), beyond which a player facing out is
// about to leave the pitch.
constexpr int kPlayAreaXOffset = 52, kPlayAreaZOffset = 56;
constexpr int kDifficultyMarkRadius = 388;

// The nine special support areas in decimetres of the team frame from the pitch corner {x0, z0, x1, z1}.
constexpr int kSpecialRect[9][4] = {
    {0, 0, 528, 139},     {0, 139, 220, 533},   {0, 533, 528, 672},   {220, 139, 426, 533}, {426, 139, 632, 533},
    {632, 139, 838, 533}, {528, 0, 838, 139},   {528, 533, 838, 672}, {838, 0, 1056, 672},
};
bool InRect(int n, int x, int z) {
    const int* r = kSpecialRect[n];
    return x >= r[0] && x <= r[2] && z >= r[1] && z <= r[3];
}

int GroundDistance(const M3DXVector3& a, const M3DXVector3& b) { return CVectorHelper::Distance(b.x - a.x, b.z - a.z); }

} // namespace

// The +x end is end 0 for a team attacking +x and end 1 for the other.
static bool PlusEnd(int attack, signed char end) { return (end == 0) == (attack == 1); }

bool CPlayer::IsInForbiddenZone(signed char end) const {
    if (m_vPos.z < -50432 || m_vPos.z >= 50432)
        return false;
    return PlusEnd(AttackDirection(), end) ? m_vPos.x >= 92160 && m_vPos.x < kZonesGoalLine
                                           : m_vPos.x >= -kZonesGoalLine && m_vPos.x < -92160;
}

bool CPlayer::IsInSmallForbiddenZone(signed char end) const {
    if (m_vPos.z < -22784 || m_vPos.z >= 22784)
        return false;
    return PlusEnd(AttackDirection(), end) ? m_vPos.x >= 120064 && m_vPos.x < kZonesGoalLine
                                           : m_vPos.x >= -kZonesGoalLine && m_vPos.x < -120064;
}

bool CPlayer::IsInLongPassZone(signed char end) const {
    if (m_vPos.z < -22784 || m_vPos.z >= 22784)
        return false;
    return PlusEnd(AttackDirection(), end) ? m_vPos.x >= 92160 && m_vPos.x < kZonesGoalLine
                                           : m_vPos.x >= -kZonesGoalLine && m_vPos.x < -92160;
}

bool CPlayer::IsNearForbiddenZone(signed char end) const {
    const int zs = m_vPos.z >> 8;
    if ((zs < 0 ? -zs : zs) >= 237)
        return false;
    return PlusEnd(AttackDirection(), end) ? m_vPos.x > 71935 : m_vPos.x < -71680;
}

bool CPlayer::IsMyPosInCrossingZone() const { return AttackDirection() == 1 ? m_vPos.x >= 74752 : m_vPos.x <= -74752; }

bool CPlayer::IsMyPosInSideWing(signed char* early) const {
    if (m_vPos.z >= -45312 && m_vPos.z <= 45312)
        return false;
    if (early)
        *early = (AttackDirection() == 1 ? m_vPos.x <= 109568 : m_vPos.x >= -109568) ? 1 : 0;
    return true;
}

bool CPlayer::bInOwnDefnedArea() const { return bInOwnDefnedArea(this); }

bool CPlayer::bInOwnDefnedArea(const CPlayer* p) const {
    const M3DXVector3& q = p->m_vPos;
    return q.x >= m_aDefendArea[0] && q.x <= m_aDefendArea[1] && q.z >= m_aDefendArea[2] && q.z <= m_aDefendArea[3];
}

bool CPlayer::bInOwnNearDefnedArea(const CPlayer* p) const {
    constexpr int kMargin = 0x6000;
    const M3DXVector3& q = p->m_vPos;
    const int x0 = m_aDefendArea[0], x1 = m_aDefendArea[1], z0 = m_aDefendArea[2], z1 = m_aDefendArea[3];
    if (q.x >= x0 && q.x <= x1)
        return q.z >= z0 - kMargin && q.z <= z1 + kMargin;
    const bool zIn = q.z >= z0 && q.z <= z1;
    if (AttackDirection() == 1)
        return zIn && q.x > x1 && q.x <= x1 + kMargin;
    return zIn && q.x < x0 && q.x >= x0 - kMargin;
}

bool CPlayer::bInBestShootArea(int depth, int width) const {
    const int s = AttackDirection() == 1 ? 1 : -1;
    const int line = (528 - depth) * 256 * s;
    const int w = (width >> 1) * 256;
    const bool deep = s == 1 ? m_vPos.x >= line : m_vPos.x <= line;
    return deep && m_vPos.z >= -w && m_vPos.z <= w;
}

bool CPlayer::bMayOutField() const {
    const CAIData* ai = m_pTeam ? m_pTeam->GetAIData() : nullptr;
    const int limitX = ai ? ai->Value(kPlayAreaXOffset) : 0, limitZ = ai ? ai->Value(kPlayAreaZOffset) : 0;
    // Without the AI data's limits (no file, or a refused one) nobody is taken for facing out.
    if (limitX <= 0 || limitZ <= 0)
        return false;
    const int X = limitX * 256, Z = limitZ * 256, d = m_nDir & 15;
    return (m_vPos.x > X && d >= 1 && d <= 7) || (m_vPos.x < -X && d >= 9 && d <= 15) ||
           (m_vPos.z > Z && d >= 5 && d <= 11) || (m_vPos.z < -Z && (d <= 3 || d >= 13));
}

bool CPlayer::IsFaceAttackDirection() const {
    return CVectorHelper::DirDiffAbsIn(3, m_nDir, AttackDirection() == 1 ? 4 : 12);
}

// Team frame: a team attacking -x sees the pitch turned half a turn.
int CPlayer::InSpecialSupportArea(int n) const {
    const int sign = AttackDirection() == 1 ? 1 : -1;
    const int x = ((m_vPos.x * sign) >> 8) + 528;
    const int z = ((m_vPos.z * sign) >> 8) + 336;
    if (n < 0) {
        for (int i = 0; i < 9; ++i)
            if (InRect(i, x, z))
                return i;
        return -1;
    }
    // For another area the device's table of position pairs would be searched; it is filled with the
    // empty pair when the AI data are read and never written, so nothing is found.
    return -1;
}

bool CPlayer::bMakeOffside(const CPlayer* p) const {
    if (!m_pTeam)
        return false;
    const bool plus = AttackDirection() == 1;
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        if (s == m_nSlot)
            continue;
        const int mx = m_pTeam->m_players[s].m_vPos.x;
        if (plus ? p->m_vPos.x >= mx : p->m_vPos.x <= mx)
            return false;
    }
    return true;
}

bool CPlayer::bInMinPressArea(const CPlayer* p) const {
    return GroundDistance(m_vPos, p->m_vPos) < PlayerVars::Get(kDifficultyMarkRadius) * 256;
}

bool CPlayer::bBlockAttacker(const CPlayer* p) const {
    const int a = CVectorHelper::DegreeFromCoordinate(p->m_vPos.x - m_vPos.x, p->m_vPos.z - m_vPos.z);
    return AttackDirection() == 1 ? a <= 32767 : a > 32767;
}

bool CPlayer::bBreakByAttacker(const CPlayer* p) const {
    const int b = GroundDistance(m_vPos, p->m_vPos);
    const bool owner = m_pShareStatus && m_pShareStatus->ballOwner == p;
    if (b <= 12288 && !(owner && b > 2048))
        return false;
    const M3DXVector3 goal(AttackDirection() == 1 ? -kZonesGoalLine : kZonesGoalLine, 0, 0);
    if (GroundDistance(p->m_vPos, goal) >= GroundDistance(m_vPos, goal))
        return false;
    if (!owner)
        return true;
    const int a = CVectorHelper::DegreeFromCoordinate(m_vPos.x - p->m_vPos.x, m_vPos.z - p->m_vPos.z);
    if (!CVectorHelper::DegreeDiffAbsIn(16384, a, p->m_nFacing))
        return true;
    return b >= 8192;
}
