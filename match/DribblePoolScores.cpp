// The dribble pool's scoring services for the set pieces and the keeper running with the ball: opponents
// around a player, the pass-time offside test, the short, long and through pass scores and the goal window.
#include "match/DribblePool.h"

#include "match/Ball.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include "data/DataBaseRecords.h"
#include "engine/math/FixedPoint.h"
#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

#include <cstddef>

namespace {

// Further past the line than this, IsPlayerOffside stops rolling dice and answers yes.
constexpr int kOffsideSure = 9216;
constexpr int kShortNear = 16384, kShortFar = 61440;
// Angles count 65536 to the full circle, so these half-widths are about 20 and 10 degrees.
constexpr int kLaneHalf = 0x0E38, kLaneLeft = 0x071C;
constexpr int kLaneMin = 24384, kLaneMax = 92160, kLaneExtra = 12800;
constexpr int kFarPass = 32768;
constexpr int kCornerX = 84160, kCornerZ = 22784;
constexpr int kLongNear = 28672, kLongFar = 107520;
constexpr int kGoalLine = 135168;
constexpr int kPost = 10240;
constexpr int kKeeperNear = 18432;
constexpr int kKeeperReach = 1200;
constexpr int kSkilled = 80;
// The squad record's byte 31: the passing skill the scores read.
constexpr int kSkillByte = 31;
// SkillByte turns the record offset back into an index of ability, so a change in the record's
// layout must stop the build here rather than shift the skill silently.
static_assert(offsetof(_PlayerDataBase, ability) + 6 == kSkillByte, "byte 31 is the seventh ability byte");
// Detailed positions the short pass avoids under pressure.
constexpr int kDetailKeeperSide = 8, kDetailSweeper = 0x4000, kDetailCentreBack = 0x40;

// The through-pass score: how far from the ball, how far behind the owner and how far across a receiver
// may stand; the run's room ahead of him; the short lead; the wing of his own half.
constexpr int kThroughFar = 43008, kThroughBehind = 8192, kThroughAcross = 58432;
constexpr int kThroughRoom = 12000, kThroughLaneHalf = 0x1C71, kThroughShort = 32768, kThroughNearBall = 24575;
constexpr int kThroughWing = 50432;
// ai.bin: the cell window of a through-pass receiver (farthest gx; gx up to which a lower gz is refused).
constexpr int kThroughCellFar = 352, kThroughCellLow = 356;
// The squad record's byte 51: the through-ball specialist's flag.
constexpr int kThroughSpecialByte = 51;
static_assert(offsetof(_PlayerDataBase, special) + 3 == kThroughSpecialByte, "byte 51 is the fourth special byte");

int DribblePoolScoresAbs(int v) { return v < 0 ? -v : v; }

} // namespace

// The skill is read from the pool's first member. With no member or no data record it is 0, which
// stays below kSkilled and so earns no bonus in the scores.
int CDribblePool::SkillByte() const {
    const CPlayer* m = m_count > 0 ? m_members[0] : nullptr;
    return m && m->m_pDataBase ? m->m_pDataBase->ability[kSkillByte - offsetof(_PlayerDataBase, ability)] : 0;
}

// Crowding is counted in square rings of grid cells: 2 points for each opponent within r cells on
// both axes, 1 point within twice that. With r = 2, an opponent 2 and 1 cells away adds 2, one 3
// and 4 cells away adds 1, and one 5 cells away adds nothing.
int CDribblePool::GetOpPlayerAroundMe(const CPlayer* p, int r) const {
    const CTeam* op = m_pTeam ? m_pTeam->GetOpponent() : nullptr;
    if (!p || !op)
        return 0;
    // A radius of 0 works as 1, so callers passing 0 get the tightest ring.
    const int rr = r > 1 ? r : 1;
    const int cx = op->PosToGrid(p->m_vPos.x), cz = op->PosToGrid(p->m_vPos.z);
    int sum = 0;
    for (int j = 0; j < CTeam::kPlayers; ++j) {
        const STeamSlotCell& c = op->SlotCell(j);
        const int dx = DribblePoolScoresAbs(c.gx - cx), dz = DribblePoolScoresAbs(c.gz - cz);
        if (dx <= rr && dz <= rr)
            sum += 2;
        else if (dx <= 2 * rr && dz <= 2 * rr)
            sum += 1;
    }
    return sum;
}

// Positions are converted to the team's direction first, so a larger x is further forward at
// either end. Up to 9216 past the line the answer is a roll, so two calls for the same player may
// differ. Both p and m_pTeam must be set.
bool CDribblePool::IsPlayerOffside(const CPlayer* p) const {
    const CTeam& t = *m_pTeam;
    const int x = t.ConvertPos(p->m_vPos.x), L = t.ConvertPos(t.m_offsideLine);
    if (x <= L)
        return false;
    if (x - L > kOffsideSure)
        return true;
    return Math::Random(100) > 15;
}

// Returns 0 for a refused receiver and at least 100 for an accepted one. A negative pressure means
// it is measured around the owner. The value used stays in m_pressure, which the earliest refusals
// leave unchanged.
int CDribblePool::GetShortPassScore(const CPlayer* p, int pressure) {
    const TeamShareStatus* st = Status();
    const CPlayer* owner = st ? st->ballOwner : nullptr;
    if (!owner || !p || p == owner || p->m_nDistToBall > kShortFar || p->m_nDistToBall < kShortNear || IsPlayerOffside(p))
        return 0;
    const CTeam& t = *m_pTeam;
    m_pressure = pressure >= 0 ? pressure : GetOpPlayerAroundMe(owner, 0);
    const int pp = GetOpPlayerAroundMe(p, 0);
    // In open play, a receiver on the defence side must not be more closely marked than the owner.
    if (st->matchState == MS_PLAY && m_pressure < pp && t.IsPlayerInDefenceSide(p))
        return 0;
    const int q = p->m_nDetailPos;
    if ((pp > 0 && (q == kDetailKeeperSide || q == kDetailSweeper)) || (pp > 4 && q == kDetailCentreBack))
        return 0;
    int b = 5;
    const bool inBox = p->IsInForbiddenZone(0);
    const int gx = t.PosToGrid(p->m_vPos.x), ogx = t.PosToGrid(owner->m_vPos.x);
    if (gx < ogx - 1 && !t.IsPlayerInAttackArea(p))
        return 0;
    // Half a turn reverses the angle to the ball into the angle from the ball to the receiver:
    // 0xC000 becomes 0x4000 after the mask.
    const int a = (p->m_nAngleToBall + 0x8000) & 0xFFFF;
    // The lane is carried past the receiver, so an opponent just behind him is found too.
    int R = p->m_nDistToBall + kLaneExtra;
    R = R < kLaneMin ? kLaneMin : (R > kLaneMax ? kLaneMax : R);
    const int blocker = t.GetBlockPlayerInSector(a, kLaneHalf, R, kLaneHalf, 1, nullptr);
    // Slot 0, the keeper, does not count as a blocker here.
    if (blocker > 0) {
        const CPlayer& o = t.GetOpponent()->m_players[blocker];
        const int e = DribblePoolScoresAbs(CVectorHelper::DegreeDiff(o.m_nAngleToBall, p->m_nAngleToBall));
        if (e < kLaneLeft)
            return 0;
        // The further the blocker stands off the line, the more points remain: an offset of 4000
        // gives 4000 / 1820 = 2. A receiver in the box keeps the full 5.
        if (!inBox)
            b = e / kLaneLeft;
    }
    const int o = owner->GetDir();
    // 4096 angle units make one of the sixteen directions.
    const int d = a / 4096;
    const int skill = SkillByte();
    if (!CVectorHelper::DirDiffAbsIn(5, o, d) && !(skill > kSkilled && CVectorHelper::DirDiffAbsIn(6, o, d)) && !inBox)
        return 0;
    if (p->m_nDistToBall > kFarPass)
        --b;
    // A pass to a lower gx and a more crowded man earns only the minimum, unless the owner already
    // faces it and it runs across the pitch, along directions 0 or 8. Then the points are halved,
    // 5 becoming 2.
    if (gx < ogx && pp > m_pressure && !inBox) {
        if (!CVectorHelper::DirDiffAbsIn(1, o, d) ||
            (!CVectorHelper::DirDiffAbsIn(1, 0, d) && !CVectorHelper::DirDiffAbsIn(1, 8, d)))
            return 100;
        b /= 2;
    }
    if (m_pressure > 1 || inBox)
        b += 2;
    if (!inBox && DribblePoolScoresAbs(owner->m_vPos.x) > kCornerX && DribblePoolScoresAbs(owner->m_vPos.z) > kCornerZ)
        b -= 2;
    // Negative points count as none. With b = 6 and skill 90 the score is 100 + 480 + 40 = 620.
    return 100 + 80 * (b > 0 ? b : 0) + (skill > kSkilled ? (skill - kSkilled) * 4 : 0);
}

int CDribblePool::GetLongPassScore(const CPlayer* p, int pressure) {
    const TeamShareStatus* st = Status();
    const CPlayer* owner = st ? st->ballOwner : nullptr;
    if (!owner || !p || p == owner || IsPlayerOffside(p) || p->m_nSlot == 0)
        return 0;
    const CTeam& t = *m_pTeam;
    // Here the pressure is taken around the receiver, not the owner, and with a wider ring outside
    // the attack area.
    m_pressure = pressure >= 0 ? pressure : GetOpPlayerAroundMe(p, t.IsPlayerInAttackArea(p) ? 0 : 2);
    // From here b is the pressure the receiver may be under and still earn window points.
    int b = p->IsInForbiddenZone(0) ? 4 : 2;
    const bool corner = t.IsInOpCorner(owner);
    const bool nearBox = p->IsNearForbiddenZone(0);
    if (!corner) {
        if (!nearBox && m_pressure > 0)
            return 0;
        const int n = GetOpPlayerAroundMe(p, 0);
        // A pressure measured above is never below n, since its ring is at least as wide; the
        // comparison matters when the caller supplied the pressure.
        if (st->matchState == MS_PLAY && (pressure >= 3 || n > m_pressure))
            return 0;
        if (t.IsPlayerInAttackArea(owner))
            return 0;
    } else if (!nearBox) {
        return 0;
    }
    const int skill = SkillByte();
    const int o = owner->GetDir();
    const int d = (p->m_nDirToBall + 8) & 15;
    if (!CVectorHelper::DirDiffAbsIn(skill > kSkilled ? 4 : 3, o, d) && !corner)
        return 0;
    const int gp = t.PosToGrid(p->m_vPos.x), go = t.PosToGrid(owner->m_vPos.x);
    if (!corner && gp < go - 1)
        return 0;
    // This raises the member itself, so m_pressure keeps the extra point after the call.
    if (!t.IsPlayerInDefenceSide(p))
        ++m_pressure;
    int step = 20, s = 0;
    if (corner) {
        step = p->m_nDistToBall >= kLongNear && p->m_nDistToBall <= kLongFar ? 20 : 10;
        if (gp - go < -2) {
            if (gp - go != -3)
                return 0;
            b += 4;
        } else {
            b += 6;
        }
        s = 5 * step;
    }
    if (skill > kSkilled)
        s = (skill - kSkilled) * 4;
    // Each point of pressure below the allowance is worth one step: b = 4 with pressure 1 and step
    // 20 adds 4 * 20 = 80.
    if (m_pressure <= b)
        s += (b - m_pressure + 1) * step;
    return s;
}

// Gives the angle range of the goal mouth seen from p, cut down to one side of a blocking keeper.
// The result is in lo and hi; the return value is 1 on both paths.
int CDribblePool::CheckShootAngle(const CPlayer* p, int* lo, int* hi) const {
    const CTeam* own = p->GetTeam();
    const bool plus = own ? own->GetAttackDirection() != 0 : true;
    const int X = plus ? kGoalLine : -kGoalLine;
    const int A = CVectorHelper::DegreeFromCoordinate(X - p->m_vPos.x, (plus ? -kPost : kPost) - p->m_vPos.z);
    const int B = CVectorHelper::DegreeFromCoordinate(X - p->m_vPos.x, (plus ? kPost : -kPost) - p->m_vPos.z);
    const int low = A < B ? A : B, high = A < B ? B : A;
    *lo = low;
    *hi = high;
    const CTeam* op = p->GetOpTeam();
    const CPlayer* keeper = op ? &op->m_players[0] : nullptr;
    if (!keeper || !keeper->IsBlockDoor(nullptr, nullptr))
        return 1;
    const int kd = keeper->m_nDistToBall;
    // The keeper's body hides a half-angle that grows as he nears the ball; beyond kKeeperNear he
    // is treated as a bare line.
    const int h = kd <= kKeeperNear ? FX_Atan2Idx(kKeeperReach, kd) : 0;
    const int k = (keeper->m_nAngleToBall + 0x8000) & 0xFFFF;
    const int far = high - (k + h), near = (k - h) - low;
    // A gap more than twice the other is taken outright; otherwise the roll favours the wider one.
    // Gaps of 3000 above and 1000 below give the upper side, while 2000 and 1500 are left to
    // chance.
    if (near <= 2 * far && (2 * near < far || Math::Random(far + near) > near)) {
        *lo = k + h;
    } else {
        *hi = k - h;
    }
    return 1;
}

// Target stays untouched by the refusals before GetThroughPassDestination and may be filled even
// when a later test returns 0, so use it only with a positive score.
int CDribblePool::GetThroughPassScore(const CPlayer* p, M3DXVector3* target) {
    const TeamShareStatus* st = Status();
    const CPlayer* owner = st ? st->ballOwner : nullptr;
    if (GetDifficult() == 0 || !owner || !p || !target || p == owner || p->m_nSlot == 0 ||
        p->GetStateId() == PS_TURN_ON || IsPlayerOffside(p))
        return 0;
    const CTeam& t = *m_pTeam;
    const STeamSlotCell& cell = t.SlotCell(p->m_nSlot);
    if (cell.gx > V(kThroughCellFar) || (cell.gx <= V(kThroughCellLow) && cell.gz < t.SlotCell(owner->m_nSlot).gz))
        return 0;
    m_pressure = GetOpPlayerAroundMe(owner, 0);
    const int pp = GetOpPlayerAroundMe(p, 0);
    const bool attack = t.IsPlayerInAttackArea(p);
    const bool nearBox = p->IsNearForbiddenZone(0);
    if (attack && !nearBox && pp >= 4)
        return 0;
    if (p->m_nDistToBall > kThroughFar || t.ConvertPos(p->m_vPos.x) < t.ConvertPos(owner->m_vPos.x) - kThroughBehind ||
        (!attack && DribblePoolScoresAbs(owner->m_vPos.z - p->m_vPos.z) > kThroughAcross))
        return 0;
    owner->GetThroughPassDestination(p, owner, target, false);
    const int vx = target->x - owner->m_vPos.x, vz = target->z - owner->m_vPos.z;
    const bool special =
        owner->m_pDataBase && owner->m_pDataBase->special[kThroughSpecialByte - offsetof(_PlayerDataBase, special)] != 0;
    // The ball must lie roughly on the side the pass leaves by; the specialist is exempt.
    if (!special && !CVectorHelper::DirDiffAbsIn(4, CVectorHelper::DirFromCoordinate(vx, vz), owner->m_nDirToBall))
        return 0;
    const int d = (p->m_nDirToBall + 8) & 15;
    const int o = owner->GetDir();
    if (!CVectorHelper::DirDiffAbsIn(5, d, o) && !(special && m_count > 0 && CVectorHelper::DirDiffAbsIn(6, d, o)))
        return 0;
    int b = CVectorHelper::Distance(vx, vz) <= kThroughShort ? 5 : 4;
    if (!special) {
        if (pp > 4)
            return 0;
        // This replaces the distance points, so it has to come before the bonuses below are added.
        if (pp > 1)
            b = 2;
    }
    if (!t.IsPlayerInDefenceSide(p)) {
        // Room for the run: nobody in the lane to a point 12000 beyond him.
        const M3DXVector3 q{p->m_vPos.x + t.ConvertPos(kThroughRoom), 0, p->m_vPos.z};
        const int ux = q.x - owner->m_vPos.x, uz = q.z - owner->m_vPos.z;
        if (t.GetBlockPlayerInSector(CVectorHelper::DegreeFromCoordinate(ux, uz), kThroughLaneHalf,
                                     CVectorHelper::Distance(ux, uz), kLaneHalf, 1, nullptr) < 1)
            b += nearBox && p->m_nDistToBall <= kThroughNearBall ? 5 : 2;
    } else {
        // On the defence side only a barely marked man out on the wing qualifies.
        if (DribblePoolScoresAbs(p->m_vPos.z) < kThroughWing || pp > 1)
            return 0;
        --b;
    }
    if (m_pressure > 1 && attack)
        b += 2;
    const int skill = SkillByte();
    // Points weigh 100 here against 80 in the short pass. With b = 5 + 2 + 2 = 9 and skill 85 the
    // score is 900 + 20 = 920.
    return 100 * b + (skill > kSkilled ? (skill - kSkilled) * 4 : 0);
}
