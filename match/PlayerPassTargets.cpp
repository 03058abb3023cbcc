// Where a pass or shot goes: the receiver in widening cones around a direction, the square fallback, the
// through ball's lead, the long pass by power, the centre pass, the cross into its zone and the shot point.
#include "match/Player.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include "core/Assert.h"
#include "engine/math/FixedPoint.h"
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
constexpr int kPassTargetsVarShootActive = 147;
constexpr int kMaxShortLength = 92160;
// Stops 100 short of the goal line value 135168, so a clamped pass point stays in front of the
// line a shot aims at.
constexpr int kLimitX = 135068;
constexpr int kPassTargetsLimitZ = 85916;
constexpr int kPassTargetsGoalX = 135168;
constexpr int kShotSideZ = 4275;
constexpr int kThroughNear = 16384;
constexpr int kThroughMid = 24576;
constexpr int kPassTargetsThroughFar = 49152;
constexpr int kLongThroughReach = 27000;
constexpr int kForwardBonus = 15000;
constexpr int kCandidateCone = 5999;
constexpr int kVarCrossScaleY = 123;
constexpr int kVarCrossOffX = 124;
constexpr int kVarUnderDminPercent = 136;
constexpr int kVarUnderDminMin = 137;
// A computer's cross goes to a team-mate at least this far from the ball, deep between these limits.
constexpr int kCrossAwayFromBall = 59999;
constexpr int kCrossDeepMin = 108160;
constexpr int kCrossDeepNear = 120064;
constexpr int kCrossDeepFar = 132668;
constexpr int kCrossFarSideZ = 22783;

// The fallback counts only while the tuning manager is not initialised; afterwards the manager's
// value is used as it stands, even if it is zero.
int PassTargetsTuningVar(int id, int fallback) {
    return VarsManager::isInited() ? VarsManager::currentValue(id) : fallback;
}
int AbsI(int v) { return v < 0 ? -v : v; }
// Widened before subtracting and squaring: a difference above 46340 on one axis already overflows
// a 32-bit square, and the pitch is about 270000 long.
int64_t Dist3(const M3DXVector3& a, const M3DXVector3& b) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    const int64_t dz = static_cast<int64_t>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}
int PassTargetsLength(int64_t d2) { return static_cast<int>(std::sqrt(static_cast<double>(d2))); }
// Besides limiting x and z on both sides, this puts the point on the ground, so a height set
// earlier is lost.
M3DXVector3 ClampToPitch(M3DXVector3 p) {
    p.x = p.x > kLimitX ? kLimitX : (p.x < -kLimitX ? -kLimitX : p.x);
    p.z = p.z > kPassTargetsLimitZ ? kPassTargetsLimitZ : (p.z < -kPassTargetsLimitZ ? -kPassTargetsLimitZ : p.z);
    p.y = 0;
    return p;
}
} // namespace

int CPlayer::ForwardDir() const { return AttackDirection() ? 4 : 12; }

// The helpers write into the locals at and found, so here both out pointers may be null. An
// unhandled type returns false with his own position and no receiver.
bool CPlayer::SelectPassPoint(int dir, int type, int power, M3DXVector3* point, CPlayer** receiver) {
    CPlayer* found = nullptr;
    M3DXVector3 at = m_vPos;
    bool ok = false;
    const int ms = MatchState();
    // At a goal or kick-off the direction, type and power are ignored. It succeeds even when no
    // player is found, and the point is then his own position.
    if ((ms == MS_GOAL || ms == MS_KICKOFF) && m_pTeam) {
        found = m_pTeam->GetPlayerByOffset(AttackDirection() ? 10 : 9);
        if (found)
            at = found->m_vPos;
        ok = true;
    } else {
        // None given: his body direction (his facing for the kinds aimed by a 16-bit angle).
        if (dir < 0)
            dir = type == kPassCenter || type == kPassCorner ? m_nFacing : m_nDir & 15;
        switch (type) {
        case kPassShort:
        case kPassShortToo:
            ok = SelectPassPoint_ShortPass(dir, type, power, &at, &found, false, nullptr);
            break;
        case kPassThrough:
        case kPassLongThrough:
            // The short pass search picks the receiver, and only then is the point moved ahead of
            // him. If nobody is found, the search's own fallback point and its false result stand.
            ok = SelectPassPoint_ShortPass(dir, kPassShort, power, &at, &found, false, nullptr);
            if (ok && found) {
                GetThroughPassDestination(found, this, &at, false);
                if (type == kPassLongThrough) {
                    M3DXVector3 lead = at - found->m_vPos;
                    // A lead of 16384 grows to 20480, while 24000 would become 30000 and is cut to
                    // 27000. The longer lead can leave the depth and width limits already applied,
                    // hence the clamp afterwards.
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
        case kPassCenter:
        case kPassCorner:
            ok = SelectPassPoint_CenterPass(dir, power, &at, &found);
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

// A forced receiver skips both searches, and with them the distance and cone tests. Otherwise a
// wider search runs only when the narrower one found nobody.
bool CPlayer::SelectPassPoint_ShortPass(int dir, int, int, M3DXVector3* point, CPlayer** receiver, bool avoid,
                                        CPlayer* forced) {
    const int minLen = PassTargetsTuningVar(kVarMinDist, 10) * 256;
    // Sixteen directions spread over a 65536-step circle: direction 4 becomes 16384, a quarter
    // turn.
    const int dirAngle = (dir & 15) * 4096;
    CPlayer* best = forced;
    unsigned bestScore = 0;
    int bestAngle = 0;
    const bool keeper = m_nSlot == 0;
    // Half-widths of 45 and then 90 degrees. The goalkeeper, slot 0, goes straight to the wide
    // cone.
    for (const int cone : {8192, 16384}) {
        if (best || !m_pTeam)
            break;
        if (keeper && cone == 8192)
            continue;
        for (CPlayer& q : m_pTeam->m_players) {
            if (&q == this || q.m_nControl == kControlOff)
                continue;
            const int angle = CVectorHelper::DegreeFromCoordinate(q.m_vPos.x - m_vPos.x, q.m_vPos.z - m_vPos.z);
            const int a = AbsI(CVectorHelper::DegreeDiff(dirAngle, angle));
            if (a > cone)
                continue;
            const int len = PassTargetsLength(Dist3(q.m_vPos, m_vPos));
            if (len < minLen || len > kMaxShortLength)
                continue;
            // Lower is better, and distance trades against angle. With a minimum of 2560, a man at
            // 12800 and 4096 off the line scores 16 + 10 = 26; one at 5120 and 8192 off scores 4 +
            // 20 = 24 and wins.
            const unsigned score = static_cast<unsigned>(4 * (len - minLen) / (minLen > 0 ? minLen : 1) + 10 * a / 4096);
            bool take = !best || score < bestScore || (score == bestScore && a < bestAngle);
            // Equal in both score and angle: a draw decides, so the order of the team array does
            // not settle it alone.
            if (best && score == bestScore && a == bestAngle)
                take = Math::Random(10) >= 6;
            if (take) {
                best = &q;
                bestScore = score;
                bestAngle = a;
            }
        }
    }
    // Last resort for outfield players. Only the angle counts here and it has no limit, so even a
    // man behind him can be chosen. The square reaches 20480 each way by default.
    if (!best && !keeper && m_pTeam) {
        // The square around him: the team-mate nearest the direction's angle.
        const int half = PassTargetsTuningVar(kVarSquareSize, 80) * 256;
        int bestDiff = 0x7FFFFFFF;
        for (CPlayer& q : m_pTeam->m_players) {
            if (&q == this || q.m_nControl == kControlOff || AbsI(q.m_vPos.x - m_vPos.x) > half ||
                AbsI(q.m_vPos.z - m_vPos.z) > half || PassTargetsLength(Dist3(q.m_vPos, m_vPos)) < minLen)
                continue;
            const int angle = CVectorHelper::DegreeFromCoordinate(q.m_vPos.x - m_vPos.x, q.m_vPos.z - m_vPos.z);
            const int a = AbsI(CVectorHelper::DegreeDiff(dirAngle, angle));
            if (a < bestDiff) {
                bestDiff = a;
                best = &q;
            }
        }
    }
    if (receiver)
        *receiver = best;
    if (!best) {
        // With the default 87 the point lies 22272 away along the direction. It is filled in
        // although the result is false, so the caller still has somewhere to send the ball.
        const int len = PassTargetsTuningVar(kVarNoReceiverCoef, 87) * 25600 / 100;
        if (point)
            *point = ClampToPitch(m_vPos + CVectorHelper::Vec3FromDirAndLen(len, dir));
        return false;
    }
    M3DXVector3 at(best->m_vPos.x, 0, best->m_vPos.z);
    if (avoid && !keeper && m_pOpTeam) {
        // Around the first opponent standing in the lane.
        const float ux = static_cast<float>(at.x - m_vPos.x) / 2560.0f;
        const float uz = static_cast<float>(at.z - m_vPos.z) / 2560.0f;
        const float d = std::sqrt(ux * ux + uz * uz);
        const float side = static_cast<float>(PassTargetsTuningVar(kVarAvoidDist, 250)) / 100.0f;
        const float shift = static_cast<float>(PassTargetsTuningVar(kVarAvoidShift, 200)) / 100.0f;
        // Guards the divisions by d when passer and receiver stand on the same spot.
        if (d > 0) {
            for (const CPlayer& op : m_pOpTeam->m_players) {
                if (op.m_nControl == kControlOff)
                    continue;
                const float ox = static_cast<float>(op.m_vPos.x - m_vPos.x) / 2560.0f;
                const float oz = static_cast<float>(op.m_vPos.z - m_vPos.z) / 2560.0f;
                // Projects the opponent onto the pass line, in units of 2560: along is his
                // distance down the lane, across his signed distance from it.
                const float along = (ox * ux + oz * uz) / d;
                const float across = (ox * uz - oz * ux) / d;
                // Men within two units of the passer or one of the receiver are ignored, so a pass
                // of three units or less is never bent. The first match in array order ends the
                // loop, not the nearest man.
                if (along > 2.0f && along < d - 1.0f && std::fabs(across) <= side) {
                    // Away from him: opposite the side he stands on.
                    const float sign = across > 0 ? -1.0f : 1.0f;
                    // Moves the target at right angles to the lane. For a pass of 10 units along
                    // +x with an opponent at 5 along and 1 toward +z, across is -1, so the target
                    // moves 5120 toward -z.
                    at.x += static_cast<int>(sign * uz / d * shift * 2560.0f);
                    at.z -= static_cast<int>(sign * ux / d * shift * 2560.0f);
                    break;
                }
            }
        }
    }
    if (point)
        *point = ClampToPitch(at);
    return true;
}

namespace {

// The lead of a computer's through ball from P: the receiver R runs into the gap beside the nearest
// defenders in the box in front of him (mid and far the computer's lead distances; f +1 or -1 the
// attacked direction along x). Returns the lead from R, before its length is set.
M3DXVector3 ComputerThroughLead(const CTeam* op, const M3DXVector3& R, const M3DXVector3& P, int f, int mid,
                                int far) {
    // The box in front of the receiver where defenders count.
    int zlo, zhi;
    // The box reaches farther across the pitch on the passer's side of the receiver: 8192 that way
    // against 4096 the other when they are well apart in z.
    const int ahead = R.z - P.z;
    if (ahead < 1) {
        zlo = R.z - 4096;
        zhi = R.z + 8192;
    } else if (ahead <= 4096) {
        zlo = P.z - 4096;
        zhi = R.z + 4096;
    } else {
        zlo = R.z - 8192;
        zhi = R.z + 4096;
    }
    // Taken before the limits are applied, so cutting the box at a touchline does not shift the
    // line that splits low defenders from high ones.
    const int zmid = (zlo + zhi) / 2;
    const auto lim = [](int v, int l) { return v > l ? l : (v < -l ? -l : v); };
    zlo = lim(zlo, 84016);
    zhi = lim(zhi, 84016);
    int xlo = lim(R.x, 133120), xhi = lim(R.x + f * far, 133120);
    // Attacking toward -x makes the far edge the smaller one, so the edges are swapped to keep the
    // range test valid.
    if (xlo > xhi) {
        const int t = xlo;
        xlo = xhi;
        xhi = t;
    }
    const CPlayer* low = nullptr;
    const CPlayer* high = nullptr;
    // Starting from the square of far also drops defenders in the box's corners who are farther
    // than that from the receiver.
    int64_t lowD = static_cast<int64_t>(far) * far, highD = lowD;
    if (op)
        for (int j = 1; j < CTeam::kPlayers; ++j) {
            const CPlayer& o = op->m_players[j];
            if (o.GetControl() == CPlayer::kControlOff || o.m_vPos.x < xlo || o.m_vPos.x > xhi || o.m_vPos.z < zlo ||
                o.m_vPos.z > zhi)
                continue;
            const int64_t d = Dist3(o.m_vPos, R);
            if (o.m_vPos.z < zmid) {
                if (d < lowD) {
                    lowD = d;
                    low = &o;
                }
            } else if (d < highD) {
                highD = d;
                high = &o;
            }
        }
    const M3DXVector3 straight(f * mid, 0, 0);
    if (!low && !high)
        return straight;
    if (low && high) {
        // The point as far from both defenders as from the receiver: their circle's centre.
        const double ax = R.x, az = R.z, bx = low->m_vPos.x, bz = low->m_vPos.z, cx = high->m_vPos.x,
                     cz = high->m_vPos.z;
        // Near zero when the three men stand on one line, where no circle exists. With the
        // receiver at (0, 0) and defenders at (8000, -4000) and (8000, 4000), the centre is (5000,
        // 0), 5000 from each of them.
        const double d = 2.0 * (ax * (bz - cz) + bx * (cz - az) + cx * (az - bz));
        if (std::fabs(d) < 1.0)
            return straight;
        const double a2 = ax * ax + az * az, b2 = bx * bx + bz * bz, c2 = cx * cx + cz * cz;
        const double tx = (a2 * (bz - cz) + b2 * (cz - az) + c2 * (az - bz)) / d;
        const double tz = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
        M3DXVector3 v(static_cast<int>(tx - ax), 0, static_cast<int>(tz - az));
        // The centre can fall behind the receiver; a fixed straight run forward replaces it.
        if (v.x * f < 0)
            v = M3DXVector3(f * 18432, 0, 0);
        return v;
    }
    const CPlayer* D = low ? low : high;
    const double nx = D->m_vPos.x - R.x, nz = D->m_vPos.z - R.z;
    // With both at the same x, the equidistant line runs along x and crosses a given z at no
    // single point; the division below would also be by zero.
    if (nx == 0)
        return straight;
    // Aims at the passer's width when he is on the side away from the lone defender, otherwise
    // keeps the receiver's own, and in either case stays inside the box.
    int zs = (high && P.z <= R.z) || (low && P.z > R.z) ? P.z : R.z;
    zs = zs < zlo ? zlo : (zs > zhi ? zhi : zs);
    // On the line as far from the defender as from the receiver.
    const double tx = nz * ((R.z + D->m_vPos.z) / 2.0 - zs) / nx + (R.x + D->m_vPos.x) / 2.0;
    return M3DXVector3(static_cast<int>(tx) - R.x, 0, zs - R.z);
}

} // namespace

// The object itself supplies the attacked direction, the input and the opponents; receiver and
// passer give only their positions. Without an input the lead is fitted to the defenders, unless
// simpleLead asks for the straight one.
void CPlayer::GetThroughPassDestination(const CPlayer* receiver, const CPlayer* passer, M3DXVector3* out,
                                        bool simpleLead) const {
    ELEVEN_ASSERT(receiver && passer && out, "a through ball needs its receiver, passer and destination");
    const int f = AttackDirection() ? 1 : -1;
    const bool human = m_pInput != nullptr;
    const int near = human ? kThroughNear : 4096;
    const int mid = human ? kThroughMid : 16384;
    const int far = human ? kPassTargetsThroughFar : 32768;
    const M3DXVector3 R(receiver->m_vPos.x, 0, receiver->m_vPos.z);
    const M3DXVector3 P(passer->m_vPos.x, 0, passer->m_vPos.z);
    const int L = PassTargetsLength(CVectorHelper::GroundDist2(P, R));
    M3DXVector3 v;
    M3DXVector3 T;
    if (!human && !simpleLead) {
        v = ComputerThroughLead(m_pOpTeam, R, P, f, mid, far);
        // At most one across for two along.
        const int ax = AbsI(v.x);
        if (AbsI(v.z) > ax / 2)
            v.z = v.z < 0 ? -(ax / 2) : ax / 2;
        const bool behind = m_pTeam && m_pTeam->PosToGrid(R.x) < m_pTeam->PosToGrid(P.x);
        // A backward lead keeps only its sideways part. The cut on z comes first because it is
        // measured against x; done after this, it would wipe out z as well.
        if (v.x * f < 0)
            v.x = 0;
        int len = v.Length();
        // A zero vector has no direction to stretch to the wanted length, so a short straight lead
        // stands in.
        if (len == 0) {
            v = M3DXVector3(f * near, 0, 0);
            len = near;
        }
        // For a receiver behind the passer the lead is at most near; otherwise it is held between
        // near and mid. With 4096 and 16384, a lead of 5000 becomes 4096 in the first case and
        // stays 5000 in the second, where 20000 becomes 16384.
        const int want = behind ? (len < near ? len : near) : (len < near ? near : (len > mid ? mid : len));
        v = CVectorHelper::Vec3FromCoordinateAndLen(want, v.x, v.z);
        T = R + v;
    } else {
        // A long pass gets half as much lead again. For a human, a receiver 50000 away is led by
        // 36864 and one 40000 away by 24576.
        const int s = L >= mid * 3 / 2 && L > far ? mid * 3 / 2 : mid;
        v = M3DXVector3(f * s, 0, 0);
        T = R + v;
    }
    // A ball straight up the pitch is bent off the line to the side it already leans.
    M3DXVector3 Q(T.x - P.x, 0, T.z - P.z);
    const int vd = CVectorHelper::DirFromCoordinate(v.x, v.z);
    if (CVectorHelper::DirFromCoordinate(Q.x, Q.z) == ForwardDir() && (vd == 4 || vd == 12)) {
        // The bend grows as the two men get closer: 2400 apart gives 45 degrees. Beyond roughly
        // 13600 the floor of 1820, about 10 degrees, takes over.
        int k = FX_Atan2Idx(2400, L);
        k = k > 1820 ? k : 1820;
        const int turn = f > 0 ? (Q.z < 0 ? -k : k) : (Q.z < 1 ? k : -k);
        Q = CVectorHelper::Vec3FromVecAndDegree(&Q, turn);
        T = M3DXVector3(P.x + Q.x, 0, P.z + Q.z);
    }
    T.y = 0;
    // Not too deep: the lead stops short of the goal line.
    const int depth = 109568;
    // First the lead shrinks to near, then to a third of the room left. Attacking +x with near
    // 4096, a receiver at 106568 would reach 110664, still too deep, so he gets 106568 + 1000 =
    // 107568.
    if (f * T.x > depth) {
        T.x = R.x + f * near;
        if (f * T.x > depth)
            T.x = R.x + (f * depth - R.x) / 3;
        if (v.x == 0) {
            T = R;
        } else {
            // Scales z by the same share as x, along the lead v and not the bent ball line, so a
            // bend made above is dropped. The test before it keeps v.x from dividing by zero.
            T.z = R.z + static_cast<int>(static_cast<int64_t>(v.z) * (T.x - R.x) / v.x);
            // Refreshed so that the width step below works from the shortened lead.
            v = T - R;
        }
    }
    // Not too wide: back along the lead to the width limit.
    const int width = 81920;
    if (AbsI(T.z) > width && v.z != 0) {
        const int edge = T.z > 0 ? width : -width;
        // For a lead of (8000, 4000) from z 79920, only 2000 of z remains before the limit, so x
        // advances 4000. The product is 64-bit because it can pass the int range.
        T.x = R.x + static_cast<int>(static_cast<int64_t>(v.x) * (edge - R.z) / v.z);
        T.z = edge;
    }
    T.y = 0;
    *out = T;
}
// Power picks the receiver by rank of distance, not by a matching length. Unlike SelectPassPoint,
// this needs both out pointers.
bool CPlayer::SelectLongPassPoint(int dir, int power, M3DXVector3* point, CPlayer** receiver) {
    int p = power;
    int dmax = PassTargetsTuningVar(kVarLongMax, 75) * 2560;
    const int dmin = PassTargetsTuningVar(kVarLongMin, 14) * 2560;
    // Powers from 200 use a second, shorter scale. By default 260 becomes 30 with a maximum of
    // 64000, so the default length is 35840 + 8448 = 44288.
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
            // Insertion keeps candidates ordered from nearest to farthest, with candD moving in
            // step with cand. Equal distances stay in slot order.
            int i = n++;
            while (i > 0 && candD[i - 1] > d) {
                cand[i] = cand[i - 1];
                candD[i] = candD[i - 1];
                --i;
            }
            cand[i] = &q;
            candD[i] = d;
        }
    // Nobody within about 33 degrees of the direction: the ball goes to the length the power
    // gives, and the team-mate nearest that spot becomes the receiver. This still counts as
    // success.
    if (n == 0) {
        *point = ClampToPitch(fallback);
        *receiver = FindNearestTeamMate(fallback, this);
        return true;
    }
    // With three candidates each step is 25 of power: 60 gives index 2, the farthest man, and 80
    // gives 3, one past the end.
    int k = p / (100 / (n + 1));
    // Must be worked out before k is cut back to the last candidate, since only the uncut index
    // shows that the power went beyond him.
    const bool bonus = p >= 71 && k >= n && CVectorHelper::DirDiffAbsIn(2, ForwardDir(), dir);
    if (k >= n)
        k = n - 1;
    if (k < 0)
        k = 0;
    CPlayer* r = cand[k];
    const int angle = CVectorHelper::DegreeFromCoordinate(r->m_vPos.x - m_vPos.x, r->m_vPos.z - m_vPos.z);
    int len = PassTargetsLength(candD[k]);
    // A receiver nearer than the minimum gets a ball played past him: at 30000 the length becomes
    // 42000, and at 15000 it is raised from 21000 to the floor of 28160.
    if (len < dmin) {
        const int lo = PassTargetsTuningVar(kVarUnderDminMin, 11) * 2560;
        const int scaled =
            static_cast<int>(static_cast<int64_t>(len) * PassTargetsTuningVar(kVarUnderDminPercent, 140) / 100);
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
    ELEVEN_ASSERT(point && receiver, "a cross needs its point and receiver");
    if (m_pInput) {
        // The held direction picks one of the nine zones of the attacked end as the pad shows them
        // (world directions: 4 toward +x, 8 toward +z); none held, the middle one.
        static constexpr int kZoneOfDir[16] = {1, 1, 2, 2, 5, 5, 8, 8, 7, 7, 6, 6, 3, 3, 0, 0};
        const int held = m_pInput->GetHoldDirection();
        const int zone = held >= 0 ? kZoneOfDir[held & 15] : 4;
        const int end = AttackDirection() ? 0 : 1;
        // The team manager's zones are used when there is one, so the filled zones and the
        // highlight outlast this call. Without it a local set serves this choice only.
        CTeamManager* tm = m_pShareStatus ? m_pShareStatus->owner : nullptr;
        CCrossPassZones local;
        CCrossPassZones& zones = tm ? tm->CrossZones() : local;
        zones.Build(PassTargetsTuningVar(kVarCrossScaleY, 59), PassTargetsTuningVar(kVarCrossOffX, 555));
        zones.Fill(this, end);
        zones.m_iHighlighted = zone;
        CPlayer* r = zones.SelectReceiverAround(end, zone);
        *receiver = r;
        *point = r ? M3DXVector3(r->m_vPos.x, 0, r->m_vPos.z) : zones.GetZoneCenter(end, zone);
        return true;
    }
    const M3DXVector3 ball = BallPosition();
    *point = ComputerCrossPoint(Math::Random(0, 16), m_vPos.z, ball.z, AttackDirection() != 0);
    // The receiver: the team-mate nearest that point among those well away from the ball.
    CPlayer* r = nullptr;
    int64_t best = 0;
    if (m_pTeam)
        for (CPlayer& q : m_pTeam->m_players) {
            // Since m_nDistToBall is compared directly, men close to the ball drop out before
            // their distance to the cross point matters.
            if (&q == this || q.m_nControl == kControlOff || q.m_nDistToBall <= kCrossAwayFromBall)
                continue;
            const int64_t d = CVectorHelper::GroundDist2(q.m_vPos, *point);
            if (!r || d < best) {
                r = &q;
                best = d;
            }
        }
    *receiver = r;
    // With no team-mate far enough away, the computed point stands and the cross still succeeds.
    if (!r)
        return true;
    const int f = AttackDirection() ? 1 : -1;
    const int dist = r->m_nDistToBall;
    const int perMetre = PassTargetsTuningVar(kVarLongMax, 75) * 2560 / 100;
    // By default 1920 of distance gives one unit of height: 96000 gives 50, and anything under
    // 88320 ends at the floor of 45.
    const int height = perMetre > 0 ? dist / perMetre : 0;
    M3DXVector3 at(r->m_vPos.x, height > 45 ? height : 45, r->m_vPos.z);
    // The target lies ahead of the receiver, farther for a more distant ball: 96000 gives 20089 +
    // 4000 = 24089.
    at.x += f * ((dist / 256) * 36000 / 672 + 4000);
    // Deeper toward the goal line when the point lies well over on the far side from the crosser.
    const bool farPost = m_vPos.z >= 0 ? at.z < -kCrossFarSideZ : at.z > kCrossFarSideZ;
    const int limit = farPost ? kCrossDeepFar : kCrossDeepNear;
    // Measured toward the attacked goal, so one pair of limits serves both ends. From x 100000
    // that lead reaches 124089, which is cut to 120064 unless the far-side limit of 132668
    // applies.
    int ax = f * at.x;
    ax = ax < kCrossDeepMin ? kCrossDeepMin : (ax > limit ? limit : ax);
    at.x = f * ax;
    *point = at;
    return true;
}

M3DXVector3 CPlayer::ComputerCrossPoint(int r, int crosserZ, int ballZ, bool attackPositiveX) {
    // In units of 256: across the pitch by the drawn direction (16 none), and along it a little
    // nearer or farther than the penalty spot's line.
    const bool low = crosserZ <= 0;
    int z = 0;
    if (r >= 6 && r <= 10)
        z = low ? 131 : 69;
    else if (r <= 2 || r == 14 || r == 15)
        z = low ? -69 : -131;
    // The shift is in world directions: +36 means toward +x whichever goal is attacked, giving 480
    // at one end and -408 at the other.
    const int b = r >= 2 && r <= 6 ? 36 : (r >= 10 && r <= 14 ? -56 : 0);
    const int x = attackPositiveX ? 444 + b : -(444 - b);
    // Not at the crosser's own width: a near choice moves to the middle, the middle to the far post.
    const int cz = crosserZ / 256;
    // At most two moves, since 131 and -131 end the loop. For a crosser at z -25600 (-100 here), a
    // start of -69 is too close, so is 0, and 131 is kept.
    while (AbsI(z - cz) <= 132) {
        if (z == 69 || z == -69)
            z = 0;
        else if (z == 0)
            z = low ? 131 : -131;
        else
            break;
    }
    M3DXVector3 at(x * 256, 0, z * 256);
    // Overrides the width chosen above when it is still near the ball's. With the ball at z 40000
    // and the point at 0, the gap is 156, so z becomes 17216.
    if (AbsI(at.z - ballZ) / 256 <= 196)
        at.z = ballZ >= 0 ? ballZ - 22784 : ballZ + 22784;
    return at;
}

bool CPlayer::SelectPassPoint_CenterPass(int angle, int power, M3DXVector3* point, CPlayer** receiver) {
    const int dmin = PassTargetsTuningVar(kVarLongMin, 14) * 2560;
    const int dmax = PassTargetsTuningVar(kVarLongMax, 75) * 2560;
    // Power -1 means the middle length, 113920 by default. Otherwise each point of power adds
    // 1280, so 50 gives 99840 and below 14 the floor of 53760 holds.
    int len = power == -1 ? (dmax + dmin) / 2 : dmin + power * 2 * (dmax / 100) / 3;
    if (len > dmax)
        len = dmax;
    else if (len < dmin * 3 / 2)
        len = dmin * 3 / 2;
    // Measured from the ball, not from the player, and not clamped to the pitch.
    M3DXVector3 at = BallPosition() + CVectorHelper::Vec3FromDegreeAndLen(len, angle & 0xFFFF);
    at.y = 0;
    *point = at;
    *receiver = nullptr;
    return true;
}

namespace {

// The corner a computer penalty taker picks: a dir16 (-1 straight at the keeper).
int DrawPenaltyDirection() {
    const int a = Math::Random(13000);
    const int b = Math::Random(10000);
    // Columns are side, middle, side and rows are a separate draw: a 5000 and b 4500 give row 1,
    // band 1, which is -1.
    const int band = b < 4000 ? 0 : (b < 6000 ? 1 : 2);
    static constexpr int kDirs[3][3] = {{14, 0, 2}, {12, -1, 4}, {10, 8, 6}};
    return kDirs[a < 4700 ? 0 : (a < 8300 ? 1 : 2)][band];
}

// How far across the goal the penalty goes for aim direction d and the taker's heartbeat level.
int PenaltyOffset(int d, int heartbeat) {
    if (d < 0 || d == 0 || d == 8)
        return 0;
    // An odd direction stays within 500 of the centre. The computer's draw yields only even
    // directions or -1, so this serves a human's aim.
    if (d & 1)
        return Math::Random(1000) < 500 ? -Math::Random(500) : Math::Random(500);
    static constexpr int kLo[4] = {600000, 600000, 800000, 1200000};
    static constexpr int kHi[4] = {700000, 800000, 1200000, 1400000};
    const int h = heartbeat >= 1 && heartbeat <= 3 ? heartbeat : 0;
    // The offset grows with the level: about 6000 to 7000 at level 0 and 12000 to 14000 at level
    // 3. Levels outside 1 to 3 count as 0.
    const int e = Math::Random(kLo[h], kHi[h]) / 100;
    return d == 2 || d == 4 || d == 6 ? e : -e;
}

} // namespace

void CPlayer::SelectShootPoint(M3DXVector3* out) {
    const int sign = AttackDirection() ? 1 : -1;
    if (MatchState() == MS_PENALTY) {
        // The aim is read before the gauge is reset below; the other way round, the chosen
        // direction would be lost.
        const int d = m_pInput ? m_pInput->GetPowerGuage().GetAimDirection() : DrawPenaltyDirection();
        if (m_pShareStatus)
            m_pShareStatus->penaltyAim = d;
        const int e = PenaltyOffset(d, m_pShareStatus ? m_pShareStatus->heartbeatLevel : 0);
        if (m_pInput)
            m_pInput->GetPowerGuage().ResetAimDirection();
        *out = M3DXVector3(sign * kPassTargetsGoalX, 0, sign * e);
        return;
    }
    if (!m_pInput) {
        *out = M3DXVector3(sign * kPassTargetsGoalX, 0, 0);
        return;
    }
    const int forward = ForwardDir();
    const int cached = m_pInput->GetDirectionCache();
    // No cached direction counts as straight ahead, so the shot goes to the centre of the goal.
    const int d = cached >= 0 ? CVectorHelper::DirDiff(forward, cached & 15) : 0;
    const int side = d > 0 ? 1 : (d < 0 ? -1 : 0);
    m_iShootSide = side;
    m_pInput->GetPowerGuage().ResetAimDirection();
    // Side 1 is +z for a team attacking +x and -z for the other.
    const int z =
        PassTargetsTuningVar(kPassTargetsVarShootActive, 1) != 0 ? side * kShotSideZ * sign : side * 7680 * sign;
    *out = M3DXVector3(sign * kPassTargetsGoalX, 0, z);
}
