// Where a human's pass and shot go: the receiver in widening cones around the held direction, the
// square fallback, the through ball's lead, the long pass by the gauge's power, the cross and the shot point.
#include "match/Player.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

#include <cmath>

namespace {
constexpr int kVarNoReceiverCoef = 102;
constexpr int kVarSquareSize = 103;
constexpr int kVarMinDist = 104;
constexpr int kVarAvoidDist = 105;
constexpr int kVarAvoidShift = 106;
constexpr int kVarLongMin = 134;
constexpr int kVarLongMax = 135;
constexpr int kVarShootActive = 147;
constexpr int kMaxShortLength = 92160;
constexpr int kLimitX = 135068;
constexpr int kLimitZ = 85916;
constexpr int kGoalX = 135168;
constexpr int kShotSideZ = 4275;
constexpr int kThroughNear = 16384;
constexpr int kThroughMid = 24576;
constexpr int kThroughFar = 49152;
constexpr int kLongThroughReach = 27000;
constexpr int kForwardBonus = 15000;
constexpr int kCandidateCone = 5999;
constexpr int kCrossZoneX[3] = {98304, 113664, 126976};
constexpr int kCrossZoneZ[3] = {-20480, 0, 20480};

int TuningVar(int id, int fallback) { return VarsManager::isInited() ? VarsManager::currentValue(id) : fallback; }
int AbsI(int v) { return v < 0 ? -v : v; }
int64_t Dist3(const M3DXVector3& a, const M3DXVector3& b) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    const int64_t dz = static_cast<int64_t>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}
int Length(int64_t d2) { return static_cast<int>(std::sqrt(static_cast<double>(d2))); }
M3DXVector3 ClampToPitch(M3DXVector3 p) {
    p.x = p.x > kLimitX ? kLimitX : (p.x < -kLimitX ? -kLimitX : p.x);
    p.z = p.z > kLimitZ ? kLimitZ : (p.z < -kLimitZ ? -kLimitZ : p.z);
    p.y = 0;
    return p;
}
} // namespace

int CPlayer::ForwardDir() const { return AttackDirection() ? 4 : 12; }

bool CPlayer::SelectPassPoint(int dir, int type, int power, M3DXVector3* point, CPlayer** receiver) {
    CPlayer* found = nullptr;
    M3DXVector3 at = m_vPos;
    bool ok = false;
    const int ms = MatchState();
    if ((ms == MS_GOAL || ms == MS_KICKOFF) && m_pTeam) {
        found = m_pTeam->GetPlayerByOffset(AttackDirection() ? 10 : 9);
        if (found)
            at = found->m_vPos;
        ok = true;
    } else {
        if (dir < 0)
            dir = m_nDir & 15;
        switch (type) {
        case kPassShort:
        case kPassShortToo:
            ok = SelectShortPassReceiver(dir, &at, &found);
            break;
        case kPassThrough:
        case kPassLongThrough:
            ok = SelectShortPassReceiver(dir, &at, &found);
            if (ok && found) {
                GetThroughPassDestination(found, &at);
                if (type == kPassLongThrough) {
                    M3DXVector3 lead = at - found->m_vPos;
                    lead = M3DXVector3(lead.x * 5 / 4, 0, lead.z * 5 / 4);
                    const int len = lead.Length();
                    if (len > kLongThroughReach)
                        lead = CVectorHelper::Vec3FromCoordinateAndLen(kLongThroughReach, lead.x, lead.z);
                    at = ClampToPitch(found->m_vPos + lead);
                }
            }
            break;
        case kPassLong:
            ok = SelectLongPassPoint(dir, power, &at, &found);
            break;
        default:
            ok = false;
            break;
        }
    }
    if (point)
        *point = at;
    if (receiver)
        *receiver = found;
    return ok;
}

bool CPlayer::SelectShortPassReceiver(int dir, M3DXVector3* point, CPlayer** receiver) {
    const int minLen = TuningVar(kVarMinDist, 10) * 256;
    const int dirAngle = (dir & 15) * 4096;
    CPlayer* best = nullptr;
    unsigned bestScore = 0;
    int bestAngle = 0;
    const bool keeper = m_nSlot == 0;
    for (const int cone : {8192, 16384}) {
        if (keeper && cone == 8192)
            continue;
        if (!m_pTeam)
            break;
        for (CPlayer& q : m_pTeam->m_players) {
            if (&q == this || q.m_nControl == kControlOff)
                continue;
            const int angle = CVectorHelper::DegreeFromCoordinate(q.m_vPos.x - m_vPos.x, q.m_vPos.z - m_vPos.z);
            const int a = AbsI(CVectorHelper::DegreeDiff(dirAngle, angle));
            if (a > cone)
                continue;
            const int len = Length(Dist3(q.m_vPos, m_vPos));
            if (len < minLen || len > kMaxShortLength)
                continue;
            const unsigned score = static_cast<unsigned>(4 * (len - minLen) / (minLen > 0 ? minLen : 1) + 10 * a / 4096);
            bool take = !best || score < bestScore || (score == bestScore && a < bestAngle);
            if (best && score == bestScore && a == bestAngle)
                take = Math::Random(10) >= 6;
            if (take) {
                best = &q;
                bestScore = score;
                bestAngle = a;
            }
        }
        if (best)
            break;
    }
    if (!best && !keeper && m_pTeam) {
        // The square around him: the team-mate nearest the direction's angle.
        const int half = TuningVar(kVarSquareSize, 80) * 256;
        int bestDiff = 0x7FFFFFFF;
        for (CPlayer& q : m_pTeam->m_players) {
            if (&q == this || q.m_nControl == kControlOff || AbsI(q.m_vPos.x - m_vPos.x) > half ||
                AbsI(q.m_vPos.z - m_vPos.z) > half || Length(Dist3(q.m_vPos, m_vPos)) < minLen)
                continue;
            const int angle = CVectorHelper::DegreeFromCoordinate(q.m_vPos.x - m_vPos.x, q.m_vPos.z - m_vPos.z);
            const int a = AbsI(CVectorHelper::DegreeDiff(dirAngle, angle));
            if (a < bestDiff) {
                bestDiff = a;
                best = &q;
            }
        }
    }
    *receiver = best;
    if (!best) {
        const int len = TuningVar(kVarNoReceiverCoef, 87) * 25600 / 100;
        *point = ClampToPitch(m_vPos + CVectorHelper::Vec3FromDirAndLen(len, dir));
        return false;
    }
    M3DXVector3 at(best->m_vPos.x, 0, best->m_vPos.z);
    if (!keeper && m_pOpTeam) {
        // Around the first opponent standing in the lane.
        const float ux = static_cast<float>(at.x - m_vPos.x) / 2560.0f;
        const float uz = static_cast<float>(at.z - m_vPos.z) / 2560.0f;
        const float d = std::sqrt(ux * ux + uz * uz);
        const float side = static_cast<float>(TuningVar(kVarAvoidDist, 250)) / 100.0f;
        const float shift = static_cast<float>(TuningVar(kVarAvoidShift, 200)) / 100.0f;
        if (d > 0) {
            for (const CPlayer& op : m_pOpTeam->m_players) {
                if (op.m_nControl == kControlOff)
                    continue;
                const float ox = static_cast<float>(op.m_vPos.x - m_vPos.x) / 2560.0f;
                const float oz = static_cast<float>(op.m_vPos.z - m_vPos.z) / 2560.0f;
                const float along = (ox * ux + oz * uz) / d;
                const float across = (ox * uz - oz * ux) / d;
                if (along > 2.0f && along < d - 1.0f && std::fabs(across) <= side) {
                    // Away from him: opposite the side he stands on.
                    const float sign = across > 0 ? -1.0f : 1.0f;
                    at.x += static_cast<int>(sign * uz / d * shift * 2560.0f);
                    at.z -= static_cast<int>(sign * ux / d * shift * 2560.0f);
                    break;
                }
            }
        }
    }
    *point = ClampToPitch(at);
    return true;
}

void CPlayer::GetThroughPassDestination(const CPlayer* receiver, M3DXVector3* out) const {
    // A human's through ball leads the receiver straight toward the attacked goal.
    const int forward = AttackDirection() ? 1 : -1;
    const int64_t l = Length(CVectorHelper::GroundDist2(m_vPos, receiver->m_vPos));
    const int s = (l >= kThroughMid * 3 / 2 && l > kThroughFar) ? kThroughMid * 3 / 2 : kThroughMid;
    M3DXVector3 t(receiver->m_vPos.x + forward * s, 0, receiver->m_vPos.z);
    const int depth = 109568;
    if (forward * t.x > depth) {
        t.x = receiver->m_vPos.x + forward * kThroughNear;
        if (forward * t.x > depth)
            t.x = receiver->m_vPos.x + (forward * depth - receiver->m_vPos.x) / 3;
    }
    *out = ClampToPitch(t);
}

bool CPlayer::SelectLongPassPoint(int dir, int power, M3DXVector3* point, CPlayer** receiver) {
    int p = power;
    int dmax = TuningVar(kVarLongMax, 75) * 2560;
    const int dmin = TuningVar(kVarLongMin, 14) * 2560;
    if (p >= 200) {
        p = (p - 200) / 2;
        dmax /= 3;
    }
    const int defaultLen = dmin + p * (dmax - dmin) / 100;
    const M3DXVector3 fallback = m_vPos + CVectorHelper::Vec3FromDirAndLen(defaultLen, dir);
    const int dirAngle = (dir & 15) * 4096;
    CPlayer* cand[CTeam::kPlayers] = {};
    int64_t candD[CTeam::kPlayers] = {};
    int n = 0;
    if (m_pTeam)
        for (int s = 1; s < CTeam::kPlayers; ++s) {
            CPlayer& q = m_pTeam->m_players[s];
            if (&q == this || q.m_nControl == kControlOff)
                continue;
            const int angle = CVectorHelper::DegreeFromCoordinate(q.m_vPos.x - m_vPos.x, q.m_vPos.z - m_vPos.z);
            if (AbsI(CVectorHelper::DegreeDiff(dirAngle, angle)) > kCandidateCone)
                continue;
            const int64_t d = CVectorHelper::GroundDist2(q.m_vPos, m_vPos);
            int i = n++;
            while (i > 0 && candD[i - 1] > d) {
                cand[i] = cand[i - 1];
                candD[i] = candD[i - 1];
                --i;
            }
            cand[i] = &q;
            candD[i] = d;
        }
    if (n == 0) {
        *point = ClampToPitch(fallback);
        *receiver = FindNearestTeamMate(fallback, this);
        return true;
    }
    int k = p / (100 / (n + 1));
    const bool bonus = p >= 71 && k >= n && CVectorHelper::DirDiffAbsIn(2, ForwardDir(), dir);
    if (k >= n)
        k = n - 1;
    if (k < 0)
        k = 0;
    CPlayer* r = cand[k];
    const int angle = CVectorHelper::DegreeFromCoordinate(r->m_vPos.x - m_vPos.x, r->m_vPos.z - m_vPos.z);
    int len = Length(candD[k]);
    if (len < dmin) {
        const int lo = 11 * 2560;
        const int scaled = static_cast<int>(static_cast<int64_t>(len) * 140 / 100);
        len = lo > scaled ? lo : scaled;
    }
    M3DXVector3 at = m_vPos + CVectorHelper::Vec3FromDegreeAndLen(len, angle);
    if (bonus)
        at.x += AttackDirection() ? kForwardBonus : -kForwardBonus;
    *point = ClampToPitch(at);
    *receiver = r;
    return true;
}

bool CPlayer::SelectPassPoint_Cross(M3DXVector3* point, CPlayer** receiver) {
    // The held direction picks one of nine zones at the attacked end, a 3 x 3 grid as the pad shows it:
    // the row across the pitch (0 toward -z), the column along it (0 toward -x). The cross goes to the
    // zone's centre, the team-mate nearest it receiving.
    static constexpr int kZoneOfDir[16] = {1, 1, 2, 2, 5, 5, 8, 8, 7, 7, 6, 6, 3, 3, 0, 0};
    const int held = m_pInput ? m_pInput->GetHoldDirection() : -1;
    const int zone = held >= 0 ? kZoneOfDir[held & 15] : 4;
    const int col = zone % 3;
    const int row = zone / 3;
    const int x = AttackDirection() ? kCrossZoneX[col] : -kCrossZoneX[2 - col];
    *point = M3DXVector3(x, 0, kCrossZoneZ[row]);
    *receiver = FindNearestTeamMate(*point, this);
    return true;
}

void CPlayer::SelectShootPoint(M3DXVector3* out) {
    const int sign = AttackDirection() ? 1 : -1;
    const int forward = ForwardDir();
    int side = 0;
    if (m_pInput) {
        const int cached = m_pInput->GetDirectionCache();
        const int d = cached >= 0 ? CVectorHelper::DirDiff(forward, cached & 15) : 0;
        side = d > 0 ? 1 : (d < 0 ? -1 : 0);
        m_iShootSide = side;
        m_pInput->GetPowerGuage().ResetAimDirection();
    }
    // Side 1 is +z for a team attacking +x and -z for the other.
    const int z = TuningVar(kVarShootActive, 1) != 0 ? side * kShotSideZ * sign : side * 7680 * sign;
    *out = M3DXVector3(sign * kGoalX, 0, z);
}
