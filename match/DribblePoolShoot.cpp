// The dribble pool's shot and dribble candidates: the widest open part of the goal between the opponents'
// shadows with its window score, the nine dribble directions rated by corridor and crowding, and
// whether the dribble may be run at speed.
#include "match/DribblePool.h"

#include "match/Ball.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

namespace {

constexpr int kDribblePoolShootGoalLine = 135168;
constexpr int kDribblePoolShootPost = 10240;
// This and the constants down to kPostAngle are indices handed to V(), not the values themselves;
// changing one selects another entry.
constexpr int kCrowdRadius = 18;
// Each is the start of seven entries, one per owner area 0 to 6: 38 to 44 and 45 to 51. The edge
// entries follow directly at 52.
constexpr int kMinDribble = 38, kMinDribbleSafe = 45;
constexpr int kDribblePoolShootEdgeX = 52, kDribblePoolShootEdgeZ = 56;
constexpr int kConeNear = 60, kConeWide = 64, kFreeNear = 68, kFreeWide = 72;
constexpr int kWindowPerPoint = 250, kKeeperShadow = 254, kFieldShadow = 255, kClearlyBetter = 256, kPostAngle = 260;
constexpr int kDribbleLead = 20480;
constexpr int kProbe = 2048;
constexpr int kAxisBand = 3840;
constexpr int kKeeperExtra = 15360;
constexpr int kWideDetailPositions[] = {2, 4, 16, 32, 128, 256, 1024, 2048};

int DribblePoolShootAbs(int v) { return v < 0 ? -v : v; }

// A span of unwrapped angles. A shadow reaching past an end leaves hi at or below lo, which simply
// reads as closed, so no clipping is needed.
struct SWindow {
    int lo = 0, hi = 0;
    int Width() const { return hi - lo; }
    bool Open() const { return hi > lo; }
};

// Whether a lies on the shorter arc from lo to hi, ends included.
bool OnArc(int a, int lo, int hi) { return CVectorHelper::DegreeBetween(a & 0xFFFF, lo & 0xFFFF, hi & 0xFFFF, false); }

bool Overlaps(int lo, int hi, const SWindow& w) { return OnArc(lo, w.lo, w.hi) || OnArc(hi, w.lo, w.hi); }

} // namespace

// Gives the places, 0 to 2, of the largest and smallest value. On ties the earlier one counts as
// the larger, so c wins only when strictly greater: 300, 100, 200 gives max 0 and min 1.
void CDribblePool::GetMaxIndex(int a, int b, int c, int* max, int* min) {
    *max = 0;
    *min = 0;
    if (b > a) {
        *max = 1;
        if (b < c)
            *max = 2;
        else if (a > c)
            *min = 2;
    } else {
        *min = 1;
        if (a < c)
            *max = 2;
        if (b > c)
            *min = 2;
    }
}

// Cuts the goal mouth by each opponent's shadow in slot order, keeping at most two open windows,
// and aims at the middle of one. The angle comes back within 0 to 65535 and the score within 1 to
// 5.
void CDribblePool::CheckBestShootAngle(const CPlayer* P, int* angle, int* score) const {
    const CTeam* own = P->GetTeam();
    const CTeam* op = P->GetOpTeam();
    const bool plus = own ? own->GetAttackDirection() != 0 : true;
    const int X = plus ? kDribblePoolShootGoalLine : -kDribblePoolShootGoalLine;
    const int px = P->m_vPos.x, pz = P->m_vPos.z;
    const int A =
        CVectorHelper::DegreeFromCoordinate(X - px, (plus ? -kDribblePoolShootPost : kDribblePoolShootPost) - pz);
    const int B =
        CVectorHelper::DegreeFromCoordinate(X - px, (plus ? kDribblePoolShootPost : -kDribblePoolShootPost) - pz);
    // Angles are kept unwrapped from A on, so that widths are differences.
    const auto unwrap = [A](int a) { return A + CVectorHelper::DegreeDiff(A, a); };
    const int Bu = unwrap(B);
    SWindow L, R, third;
    bool split = false, closed = false;
    for (int j = 0; op && j < CTeam::kPlayers && !closed; ++j) {
        const CPlayer& o = op->m_players[j];
        if (o.GetControl() == CPlayer::kControlOff)
            continue;
        const int r = (j == 0 ? V(kKeeperShadow) : V(kFieldShadow)) * 256;
        const int w = CVectorHelper::DegreeFromCoordinate(o.m_vPos.x - px, o.m_vPos.z - pz);
        // Half the shadow's width is the angle between the opponent and a point r beside him along
        // z, so the same r hides less of the goal the further away he stands.
        const int F = DribblePoolShootAbs(
            CVectorHelper::DegreeDiff(w, CVectorHelper::DegreeFromCoordinate(o.m_vPos.x - px, o.m_vPos.z + r - pz)));
        const int wu = unwrap(w);
        const int lo = wu - F, hi = wu + F;
        if (!split) {
            if (!Overlaps(lo, hi, SWindow{A, Bu}))
                continue;
            // The first shadow on the mouth splits it in two. From 15000 to 17000, a shadow of
            // 16100 to 16700 leaves a left window of 1100 and a right one of 300.
            split = true;
            L = SWindow{A, lo};
            R = SWindow{hi, Bu};
        } else if (L.Open() && Overlaps(lo, hi, L)) {
            // The far remainder must be taken before L.hi is moved to the near edge of the shadow,
            // or its end would be lost.
            const SWindow beyond{hi, L.hi};
            L.hi = lo;
            if (beyond.Width() > third.Width())
                third = beyond;
        } else if (R.Open() && Overlaps(lo, hi, R)) {
            const SWindow beyond{hi, R.hi};
            R.hi = lo;
            if (beyond.Width() > third.Width())
                third = beyond;
        } else {
            continue;
        }
        // The part beyond the shadow is carried as a third window: it replaces the narrower of the two
        // when it is the widest.
        if (third.Open()) {
            int mx = 0, mn = 0;
            // With windows of 200 and 300 and a third of 500, the third replaces L. With 400, 300
            // and 350 it is dropped, although it is wider than R.
            GetMaxIndex(L.Open() ? L.Width() : 0, R.Open() ? R.Width() : 0, third.Width(), &mx, &mn);
            if (mx == 2) {
                if (mn == 0)
                    L = third;
                else
                    R = third;
            }
            third = SWindow{};
        }
        if (!L.Open() && !R.Open())
            closed = true;
    }
    int a;
    bool open = true;
    int taken = 0;
    // No shadow touched the goal, so the aim is its middle; taken is not read, since the score is
    // then 5.
    if (!split) {
        a = (A + Bu) / 2;
        taken = -1;
    } else if (L.Open() && R.Open()) {
        const int diff = L.Width() - R.Width();
        const int better = V(kClearlyBetter);
        // Width decides only when the lead exceeds V(kClearlyBetter); closer windows are left to
        // the roll.
        const bool left = diff > better ? true : (-diff > better ? false : Math::Random(1) == 0);
        const SWindow& w = left ? L : R;
        a = (w.lo + w.hi) / 2;
        taken = w.Width();
    } else if (L.Open() || R.Open()) {
        const SWindow& w = L.Open() ? L : R;
        a = (w.lo + w.hi) / 2;
        taken = w.Width();
    } else {
        open = false;
        // With everything covered, the aim is set just inside one of the posts.
        a = Math::Random(1) == 0 ? A + V(kPostAngle) : Bu - V(kPostAngle);
    }
    int s;
    const CPlayer* keeper = op ? &op->m_players[0] : nullptr;
    // A keeper who is not blocking the goal gives full marks, however narrow the window the other
    // opponents leave.
    if (!split || !keeper || !keeper->IsBlockDoor(nullptr, nullptr)) {
        s = 5;
    } else if (!open) {
        s = 1;
    } else {
        const int per = V(kWindowPerPoint);
        // Were the entry 400, a window of 700 would score 700 / 400 + 2 = 3. A zero entry must not
        // reach the division.
        s = per != 0 ? taken / per + 2 : 1;
        s = s > 4 ? 4 : s;
    }
    // Unwrapped angles can leave the circle and the remainder keeps its sign, so -300 has to
    // become 65236.
    a = a % 65536;
    *angle = a < 0 ? a + 65536 : a;
    *score = s;
}

// Outside the two centre fields the shot candidate is left as it was. Elsewhere score is a fixed
// 100 and the quality of the shot, 0 to 5, goes into rating.
void CDribblePool::SelectShoot(CPlayer* owner) {
    if (m_ownerField != FIELD_AREA_ATTACK_CENTRE && m_ownerField != FIELD_AREA_MIDDLE_CENTRE)
        return;
    int angle = 0, score = 0;
    CheckBestShootAngle(owner, &angle, &score);
    M3DXVector3 aim = owner->CovertShootDirToDest(CVectorHelper::Vec3FromDegreeAndLen(4096, angle));
    // The lane is tested before a random height is given to the aim. A result of 0 drops the
    // rating to 0, but the candidate is still entered.
    if (m_pTeam->HaveEnemyBlock(4, BallPos(), aim, -1) == 0)
        score = 0;
    aim.y = m_ownerField == FIELD_AREA_MIDDLE_CENTRE ? Math::Random(50, 90) : Math::Random(10, 70);
    _CPUDecision& c = m_cand[CPU_DECIDE_SHOOT];
    c.score = 100;
    c.rating = score;
    c.point = aim;
}

// Asks that the owner already faces roughly forward, that the run nearly follows his facing, that
// he is not heading out near an edge, and that the cone ahead is free. One opponent in the cone is
// enough to refuse.
bool CDribblePool::bFastDribble(const CPlayer* owner, int angle) const {
    const CTeam& t = *m_pTeam;
    const int frame = t.ConvertDir(owner->GetDir());
    if (frame < 2 || frame > 6 || m_ownerFormation == 3)
        return false;
    const int c = t.ConvertDir(CVectorHelper::DirFromDegree(angle));
    if (!CVectorHelper::DirDiffAbsIn(1, frame, c) || c < 1 || c > 7)
        return false;
    const M3DXVector3 ball = BallPos();
    // Taking 32 off the entry moves the limits 8192 units further in than those of SelectDribble,
    // so speed is given up before the direction itself is barred.
    const int Lx = 256 * (V(kDribblePoolShootEdgeX) - 32), Lz = 256 * (V(kDribblePoolShootEdgeZ) - 32);
    const int v = owner->GetDir();
    // World direction 4 points to +x and 8 to +z, so each test pairs an edge with the headings
    // that lead over it.
    if ((ball.x > Lx && v >= 1 && v <= 7) || (ball.x < -Lx && v >= 9) || (ball.z > Lz && v >= 5 && v <= 11) ||
        (ball.z < -Lz && !(v >= 4 && v <= 12)))
        return false;
    const CTeam* op = t.GetOpponent();
    if (!op)
        return true;
    for (int j = 0; j < CTeam::kPlayers; ++j) {
        const CPlayer& o = op->m_players[j];
        if (o.GetControl() == CPlayer::kControlOff)
            continue;
        const int dx = o.m_vPos.x - owner->m_vPos.x, dz = o.m_vPos.z - owner->m_vPos.z;
        const int a =
            DribblePoolShootAbs(CVectorHelper::DegreeDiff(CVectorHelper::DegreeFromCoordinate(dx, dz), angle));
        const int d = CVectorHelper::Distance(dx, dz);
        const int R1 = 256 * V(kFreeNear) + (j == 0 ? kKeeperExtra : 0);
        const int R2 = 256 * V(kFreeWide) + (c != 4 ? kKeeperExtra : 0);
        // The inner cone uses R1, longer for the keeper; the band around it uses R2, longer
        // whenever the run is not straight ahead.
        if ((a < V(kConeNear) && d < R1) || (a >= V(kConeNear) && a < V(kConeWide) && d < R2))
            return false;
    }
    return true;
}

// Rates up to nine directions, then takes the first in order that passes its threshold. A chosen
// candidate gets score 100, while -1 marks one that is not to be used. If every direction is
// barred by the edges, the old candidate and m_fastDribble remain.
void CDribblePool::SelectDribble(CPlayer* owner) {
    CTeam& t = *m_pTeam;
    const CTeam* op = t.GetOpponent();
    _CPUDecision cand[9];
    int frameDirs[9];
    for (int& f : frameDirs)
        f = -1;
    // Wide preference.
    bool wide = false;
    for (int v : kWideDetailPositions)
        if (owner->m_nDetailPos == v) {
            if (m_ownerField >= 4)
                wide = true;
            else if (m_ownerField != FIELD_AREA_ATTACK_CENTRE)
                wide = owner->GetAbility(11) < owner->GetAbility(17);
        }
    // This overrides the preference found above, so it has to come after the loop.
    if (m_ownerGoalCone == 0)
        wide = false;
    int m = 0, m2 = 0, o = 0;
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        const CPlayer* p = t.GetPlayer(s);
        if (p != owner && (m_mateField[s] == 2 || m_mateField[s] == 3)) {
            ++m;
            if (m_mateField[s] == 2)
                ++m2;
        }
        if (op && op->InFieldArea(&op->m_players[s]) == 2)
            ++o;
    }
    const int gz = t.SlotCell(owner->m_nSlot).gz;
    const bool lowSide = gz <= 0;
    // The touchline side is tried first when field 2 is crowded, or when a wide player's side is
    // outnumbered there; it also needs a mate in field 2 or 3.
    const bool nearLine = m > 0 && (o + m2 > 7 || (m2 < o && wide));
    const int second = nearLine ? (lowSide ? 2 : 6) : (lowSide ? 6 : 2);
    const int fourth = nearLine ? (lowSide ? 0 : 8) : (lowSide ? 8 : 0);
    const int back = Math::Random(0, 1) == 0 ? 10 : 14;
    // Most direct first, in the team's frame. On the low side with nearLine and back 10 this is 4,
    // 2, 6, 0, 8, 12, 10, 14.
    const int order[8] = {4, second, 8 - second, fourth, 8 - fourth, 12, back, back == 10 ? 14 : 10};
    // Crowding.
    int crowd[16] = {};
    // The squared radius may exceed 32 bits, hence the wide type.
    const int64_t radius = static_cast<int64_t>(256) * V(kCrowdRadius);
    for (int j = 0; op && j < CTeam::kPlayers; ++j) {
        const CPlayer& q = op->m_players[j];
        if (q.GetControl() == CPlayer::kControlOff ||
            CVectorHelper::GroundDist2(q.m_vPos, owner->m_vPos) > radius * radius)
            continue;
        const int e = CVectorHelper::DirFromCoordinate(q.m_vPos.x - owner->m_vPos.x, q.m_vPos.z - owner->m_vPos.z);
        crowd[e] += 2;
        // One opponent weighs on nine directions: for e = 4, directions 2 to 6 gain 2 each, and 0,
        // 1, 7 and 8 gain 1. The mask wraps the ring, so 1 - 3 lands on 14.
        for (int k = 1; k <= 4; ++k) {
            const int add = k <= 2 ? 2 : 1;
            crowd[(e + k) & 15] += add;
            crowd[(e - k) & 15] += add;
        }
    }
    int worldDirs[9];
    for (int& w : worldDirs)
        w = -1;
    // Slot 0 is the heading to goal, rounded down to an even direction (7 becomes 6). It stays -1,
    // and is skipped, near the pitch's long axis or in later fields.
    if (m_ownerField <= 3 && DribblePoolShootAbs(owner->m_vPos.z) > kAxisBand)
        worldDirs[0] = CVectorHelper::DirFromDegree(t.DegreeToGoal(owner->m_vPos)) & 14;
    for (int i = 1; i < 9; ++i)
        worldDirs[i] = t.ConvertDir(order[i - 1]);
    const M3DXVector3 ball = BallPos();
    const int Lx = 256 * V(kDribblePoolShootEdgeX), Lz = 256 * V(kDribblePoolShootEdgeZ);
    const bool cap = (ball.x > Lx && t.GetAttackDirection()) || (ball.x < -Lx && !t.GetAttackDirection());
    int best = -1, fbest = -1;
    bool any = false;
    for (int i = 0; i < 9; ++i) {
        const int w = worldDirs[i];
        if (w < 0)
            continue;
        if ((ball.x > Lx && w >= 1 && w <= 7) || (ball.x < -Lx && w > 8) || (ball.z > Lz && w >= 5 && w <= 11) ||
            (ball.z < -Lz && !(w >= 4 && w <= 12)))
            continue;
        M3DXVector3 probe = owner->m_vPos + CVectorHelper::Vec3FromDirAndLen(kProbe, w);
        int r = t.HaveEnemyBlock(0, owner->m_vPos, probe, t.ConvertDir(owner->GetDir()));
        // Close to the end being attacked, a free corridor counts for no more than 3.
        if (r >= 4 && cap)
            r = 3;
        _CPUDecision& c = cand[i];
        // Crowding is taken off the corridor's rating but never below 0: 5 with a crowd of 2
        // leaves 3.
        c.rating = r - crowd[w] > 0 ? r - crowd[w] : 0;
        c.direction = w;
        c.frameDirection = t.ConvertDir(w);
        c.point = ball + CVectorHelper::Vec3FromDirAndLen(kDribbleLead, w);
        c.point.y = 0;
        frameDirs[i] = c.frameDirection;
        any = true;
        best = c.rating > best ? c.rating : best;
        // Kept apart from best, so that the forward choices compete only with each other.
        if (frameDirs[i] >= 1 && frameDirs[i] <= 7)
            fbest = c.rating > fbest ? c.rating : fbest;
    }
    if (!any)
        return;
    const int area = m_ownerArea < 0 ? 0 : (m_ownerArea > 6 ? 6 : m_ownerArea);
    const int minA = m_safeDribble ? V(kMinDribbleSafe + area) : V(kMinDribble + area);
    const int minB = V(kMinDribbleSafe + area);
    const bool fwd = fbest > 0;
    const int r0 = cand[0].rating;
    int taken = -1;
    for (int i = 0; i < 9 && taken < 0; ++i) {
        const _CPUDecision& c = cand[i];
        // Barred slots were never filled, so this relies on a new _CPUDecision starting with a
        // negative direction.
        if (c.direction < 0)
            continue;
        // In the attack centre the goal heading may win below its threshold if no forward
        // direction beats it by more than 1: a rating of 3 stands against 4, but against 5 it also
        // needs minA to be at most 3.
        if (i == 0 && !(fbest > r0 + 1 && minA > r0) && fwd && m_ownerField == FIELD_AREA_ATTACK_CENTRE)
            taken = 0;
        else if (i <= 3 && c.rating >= minA && c.rating >= fbest && fwd)
            taken = i;
        else if (i >= 4 && c.rating >= minB && c.rating >= best)
            taken = i;
    }
    m_fastDribble = 0;
    _CPUDecision& out = m_cand[CPU_DECIDE_DRIBBLE];
    if (taken < 0) {
        out.score = -1;
        return;
    }
    cand[taken].score = 100;
    // Just after a kick-off, or for the keeper, the direction is still filled in but its score of
    // -1 withholds it, and m_fastDribble stays 0.
    if (JustAfterKickOff(30) || owner->m_nSlot == 0) {
        out = cand[taken];
        out.score = -1;
        return;
    }
    cand[taken].cls = taken < 4 ? 2 : 0;
    m_fastDribble = bFastDribble(owner, CVectorHelper::DegreeFromDir(cand[taken].direction)) ? 1 : 0;
    out = cand[taken];
}
