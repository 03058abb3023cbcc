// The dribble pool's pass candidates: short, mid-range, through and lofted passes to team-mates, the long
// pass or clearance, and the cross, each rated by its corridor and drawn by roulette per kind.
#include "match/DribblePool.h"

#include "match/Ball.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

namespace {

// Offside slack and leads are in position units, where 256 make one step of the pool's distance
// settings: 8192 is 32 steps, 12288 is 48 and 16384 is 64.
constexpr int kBeyondOffside = 8192;
// Angles use 65536 for a full turn: 0x5555 is about 120 degrees to either side, 0x3000 is 67.5 and
// 0x5000 is 112.5.
constexpr int kFrontHalf = 0x5555;
constexpr int kClassForward = 0x3000;
constexpr int kClassHalf = 0x5000;
constexpr int kThroughReach = 8192;
constexpr int kLoftedLead = 12288;
constexpr int kCrossLead = 16384;
// A cross point stays this far inside the goal line.
constexpr int kCrossPointLimitX = 120064;
// These three are read through getDifficultySetting; the indices below them go through V, except
// kFoolDelay, which also belongs to the difficulty settings.
constexpr int kThroughPassRate = 412;
constexpr int kSafePass = 410;
constexpr int kFoolDelay = 396;
// Each is the start of a run of seven values, one per area 0-6, so 124-130 and 131-137 must stay
// contiguous.
constexpr int kMinRating = 124, kMinRatingForward = 131;
constexpr int kV138 = 138, kV146 = 146, kV227 = 227, kV235 = 235;
constexpr int kLoftNear = 158, kLoftFar = 159;
constexpr int kShort0 = 464, kShort1 = 468, kMid0 = 472, kMid1 = 476, kThrough0 = 480, kThrough1 = 484;
constexpr int kLoft0 = 488, kLoft1 = 492, kLong0 = 496, kLong1 = 500, kCross0 = 504, kCross1 = 508;
constexpr int kReactLo = 559, kReactHi = 560;
constexpr int kPassLengthTactic = 614, kThroughTactic = 617, kDribblePoolPassCrossTactic = 618, kLaneTactic = 619;
constexpr int kReceiverTactic = 620, kSecondReceiverTactic = 621;
constexpr int kDribblePoolPassEdgeX = 52, kDribblePoolPassEdgeZ = 56;
// Lengths and directions pair up by index, in order of preference. Directions are in the team
// frame, where 4 is straight ahead; the two rows mirror each other about it.
constexpr int kClearLengths[4] = {102400, 89600, 51200, 38400};
constexpr int kClearDirsLow[4] = {4, 2, 0, 14};
constexpr int kClearDirsHigh[4] = {4, 6, 8, 10};

int DribblePoolPassAbs(int v) { return v < 0 ? -v : v; }
// The lower edge is excluded and the upper one included, so two bands that share an edge don't
// both claim the same distance. lo and hi are in steps of 256.
bool InBand(int d, int lo, int hi) { return d > lo * 256 && d <= hi * 256; }

bool Available(const CPlayer& p) {
    return p.GetControl() != CPlayer::kControlOff && CTeam::IsInPlayfield(p.m_vPos.x, p.m_vPos.z);
}

// Both positions are turned into the team frame first, so a larger value means further forward
// whichever way the team attacks. A lead of exactly 8192 still passes.
bool BeyondOffside(const CTeam& t, const CPlayer& r) {
    return t.ConvertPos(r.m_vPos.x) - t.ConvertPos(t.m_offsideLine) > kBeyondOffside;
}

} // namespace

// Grades a pass by how far its direction strays from goalAngle. A mate in area 2 counts as forward
// whatever the angle, so square balls to him compete in the forward class.
int CDribblePool::ClassOf(const CPlayer* owner, const CPlayer* r, int goalAngle) const {
    const int a = CVectorHelper::DegreeFromCoordinate(r->m_vPos.x - owner->m_vPos.x, r->m_vPos.z - owner->m_vPos.z);
    const int diff = DribblePoolPassAbs(CVectorHelper::DegreeDiff(a, goalAngle));
    if (diff <= kClassForward || m_mateArea[r->m_nSlot] == 2)
        return 2;
    return diff <= kClassHalf ? 1 : 0;
}

// Works in dir16 steps. One step off counts as no turn; from two steps on the cost is the steps
// plus 5, so a full reversal of 8 costs 13 ticks.
int CDribblePool::NeedTurnFrame(const CPlayer* p, int e) {
    const int diff = DribblePoolPassAbs(CVectorHelper::DirDiff(e, p->GetDir()));
    if (diff > 1)
        return diff + 5;
    const int s = p->GetStateId();
    if (s != PS_RUN_TO && s != PS_RUN_ON)
        return 5;
    // A negative cost is a head start. With run speed 100 and fast speed 140 the midpoint is 120:
    // a player at 130 gets -8, one at 110 gets -4, one at 100 gets 0.
    const float v = p->GetCurrentSpeed();
    if (v > (p->GetRunSpeed() + p->GetFastSpeed()) / 2.0f)
        return -8;
    if (v > static_cast<float>(p->GetRunSpeed()))
        return -4;
    return 0;
}

// Estimates for each opponent the travel time at fast speed, plus a reaction delay and the turn,
// and keeps the smallest. Without an opposing team it returns -1 and leaves time at its maximum.
int CDribblePool::FindNearOpPlayerInThroughPass(const CPlayer* owner, const M3DXVector3& point, int k, int* time) const {
    int best = 0x7FFFFFFF, bestSlot = -1;
    if (time)
        *time = best;
    const CTeam* op = m_pTeam ? m_pTeam->GetOpponent() : nullptr;
    if (!op)
        return -1;
    const int tactic = owner->GetPlayerTactic(4);
    const int lo = V(kReactLo), hi = V(kReactHi);
    for (int j = 0; j < CTeam::kPlayers; ++j) {
        const CPlayer& o = op->m_players[j];
        const int dx = point.x - o.m_vPos.x, dz = point.z - o.m_vPos.z;
        const int dist = CVectorHelper::Distance(dx, dz);
        // An opponent this close already covers the point, so the search ends at the first one
        // found in slot order, who need not be the nearest.
        if (dist <= kThroughReach) {
            if (time)
                *time = 0;
            return j;
        }
        // Keeps the division below valid for a player whose fast speed is zero.
        const int speed = o.GetFastSpeed() > 0 ? o.GetFastSpeed() : 1;
        int t = dist / speed;
        // The delay applies from slot 1 up and not under tactic 0. Weaker skill means slower
        // reaction: with lo 5 and hi 15 the step is 4, so skill 80 gives q 20 and 20 / 4 + 5 = 10
        // ticks; tactic 1 halves that to 5.
        if (j >= 1 && tactic != 0) {
            const int skill = o.GetAbility(4);
            const int q = skill > 60 ? 100 - skill : 40;
            const int step = hi - lo != 0 ? 40 / (hi - lo) : 0;
            const int x = (step != 0 ? q / step : 0) + lo;
            t += tactic == 1 ? x / 2 : x;
        }
        t += NeedTurnFrame(&o, CVectorHelper::DirFromCoordinate(dx, dz));
        if (t < best) {
            best = t;
            bestSlot = j;
        }
    }
    if (time)
        *time = best;
    // A tie goes to the pass: an opponent who needs exactly k ticks doesn't count. time still
    // receives the best estimate when the result is -1.
    return best < k ? bestSlot : -1;
}

// Grid columns -4 to 4, both included, form the middle lane.
int CDribblePool::GetPassPosition(const M3DXVector3& p) const {
    const int c = m_pTeam->PosToGrid(p.z);
    return c < -4 ? 0 : (c > 4 ? 2 : 1);
}

// Raises usable scores by percentages set by tactics, then carries the raised values into best.
// SelectPass runs it on its three lists with one shared best, because its later cut compares
// scores across them.
void CDribblePool::ComputePassTactic(_CPUDecision* list, int* best, const CPlayer* owner) const {
    const CTeam& t = *m_pTeam;
    const int lengthTactic = owner->GetPlayerTactic(1);
    const int lane = t.GetTeamTactic(15);
    const int first = t.GetTeamTactic(16), second = t.GetTeamTactic(17);
    for (int i = 0; i < CTeam::kPlayers; ++i) {
        _CPUDecision& c = list[i];
        if (c.score <= 0 || !c.target)
            continue;
        // Raises compound in integer steps: 250 raised by 20 and then by 10 percent becomes 300,
        // then 330.
        const auto raise = [&c](int q) { c.score = c.score + q * c.score / 100; };
        const int d = c.target->m_nDistToBall;
        if ((lengthTactic == 0 && InBand(d, V(kShort0), V(kShort1))) ||
            (lengthTactic == 2 && InBand(d, V(kMid0), V(kMid1))))
            raise(V(kPassLengthTactic));
        // Slot 0 stands for no chosen receiver, so the player in slot 0 can't be favoured here. If
        // both settings name the same slot, he gets both raises.
        if (first != 0 && first == c.target->m_nSlot)
            raise(V(kReceiverTactic));
        if (second != 0 && second == c.target->m_nSlot)
            raise(V(kSecondReceiverTactic));
        // The lane is judged by the target point, not the receiver's position; for a through pass
        // the two can differ. A lane setting outside 0-5 favours nobody.
        const int l = GetPassPosition(c.point);
        static const bool kFavoured[6][3] = {{false, false, true}, {true, false, false}, {false, true, false},
                                             {true, false, true},  {true, true, false},  {false, true, true}};
        if (lane >= 0 && lane <= 5 && kFavoured[lane][l])
            raise(V(kLaneTactic));
        if (c.cls >= 0 && c.cls <= 2 && c.score > best[c.cls])
            best[c.cls] = c.score;
    }
}

// The through pass to r (distance dist, dir16 d from the owner): its rating, or -1 for none; ruleOut
// gets 0 for the straight run and 1 for a diagonal one.
int CDribblePool::ThroughRating(const CPlayer* owner, const CPlayer* r, int dist, int d, int* ruleOut,
                                M3DXVector3* point) const {
    const CTeam& t = *m_pTeam;
    // An empty band would divide by zero below, so it yields no through pass.
    const int width = (V(kThrough1) - V(kThrough0)) * 256;
    if (width == 0)
        return -1;
    // The time budget in ticks grows with the distance, from 10 at the near edge of the band to 35
    // at the far edge; halfway it is 12 + 10 = 22.
    const int n = (dist - V(kThrough0) * 256) * 25 / width + 10;
    // The receiver's own line to goal, replaced by straight ahead when his field area is above 3.
    int gR = CVectorHelper::DirFromDegree(t.DegreeToGoal(r->m_vPos));
    if (m_mateField[r->m_nSlot] > 3)
        gR = t.ConvertDir(4);
    const int cR = t.ConvertDir(d);
    int first = -1, second = -1, third = -1, rule = 1;
    // The pass already points along the receiver's line to goal, so he just runs on; the third
    // direction is tried only if that fails.
    if (gR == d) {
        first = gR;
        third = gR - 2;
        rule = 0;
    } else if (m_mateField[r->m_nSlot] < 4 && t.ConvertDir(gR) != 4) {
        // The run that swings through straight ahead is tried first: with c at 3 the order is
        // frame directions 5 then 1, with c at 5 it is 3 then 7.
        const int c = t.ConvertDir(gR);
        const int a = t.ConvertDir((c + 2) & 15), b = t.ConvertDir((c - 2) & 15);
        first = c < 4 ? a : b;
        second = c < 4 ? b : a;
    } else if (cR == 4) {
        const bool low = t.SlotCell(r->m_nSlot).gz < 0;
        first = t.ConvertDir(low ? 6 : 2);
        second = t.ConvertDir(low ? 2 : 6);
    } else {
        // A pass angled to one side of straight ahead is met first by a diagonal run to the other
        // side.
        first = t.ConvertDir(cR < 4 ? 6 : 2);
        second = t.ConvertDir(cR < 4 ? 2 : 6);
    }
    const M3DXVector3 ball = BallPos();
    const auto attempt = [&](int e, bool halve, M3DXVector3* at) {
        if (e == -1)
            return false;
        // The turn comes out of the budget, so a slow turner gets a shorter run: from 22 ticks, a
        // turn of three steps costs 8 and leaves 14. Below 6 ticks the run isn't worth a pass.
        int k = n - NeedTurnFrame(r, e & 15);
        if (halve)
            k /= 2;
        if (k < 6)
            return false;
        *at = r->m_vPos + CVectorHelper::Vec3FromDirAndLen(r->GetFastSpeed() * k, e & 15);
        at->y = 0;
        // The run counts only if no opponent is estimated to reach its end before the receiver's k
        // ticks are up.
        return FindNearOpPlayerInThroughPass(owner, *at, k, nullptr) == -1;
    };
    M3DXVector3 p1{}, p2{}, p3{};
    const bool ok1 = attempt(first, false, &p1);
    const bool ok2 = attempt(second, second == first, &p2);
    M3DXVector3 chosen{};
    if (ok1 && ok2) {
        // The corridor from the ball decides between two open runs; on equal ratings the first
        // direction stays.
        chosen = t.HaveEnemyBlock(1, ball, p2, -1) > t.HaveEnemyBlock(1, ball, p1, -1) ? p2 : p1;
    } else if (ok1 || ok2) {
        chosen = ok1 ? p1 : p2;
    } else if (attempt(third, false, &p3)) {
        chosen = p3;
    } else {
        return -1;
    }
    *point = chosen;
    *ruleOut = rule;
    // Returns 0 rather than -1 for a point too near the edge: SelectPass then still records the
    // receiver, who gets no through score but can be looked at for a lofted pass.
    if (DribblePoolPassAbs(chosen.x) > V(kDribblePoolPassEdgeX) * 256 ||
        DribblePoolPassAbs(chosen.z) > V(kDribblePoolPassEdgeZ) * 256)
        return 0;
    return t.HaveEnemyBlock(1, ball, chosen, -1);
}

// Collects candidates per receiver in S (short, later lofted), M (mid-range) and T (through),
// scores them, keeps the best of each class and draws one. At most one entry of m_cand is written,
// and none when nothing is left to draw.
void CDribblePool::SelectPass(CPlayer* owner) {
    CTeam& t = *m_pTeam;
    // Drawn once per call, so through passes are considered for the whole team or for nobody.
    const bool through = Math::Random(1, 100) <= t.getDifficultySetting(kThroughPassRate);
    _CPUDecision S[CTeam::kPlayers], M[CTeam::kPlayers], T[CTeam::kPlayers];
    for (int i = 0; i < CTeam::kPlayers; ++i) {
        S[i].score = M[i].score = T[i].score = 0;
    }
    const M3DXVector3 ball = BallPos();
    const int bs = BallState();
    // While a long pass or cross is in the air, only short and lofted passes are built.
    const bool longBall = bs == FBS_LONGPASS || bs == FBS_CROSS;
    // From field areas above 3 the reference is straight ahead instead of the goal itself.
    const int goalAngle = m_ownerField <= 3 ? t.DegreeToGoal(owner->m_vPos) : (t.GetAttackDirection() ? 0x4000 : 0xC000);
    const bool ownerInBox = owner->IsInForbiddenZone(1);
    const int tactic4 = owner->GetPlayerTactic(4);
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        CPlayer* R = t.GetPlayer(s);
        if (R == owner || !Available(*R))
            continue;
        // A mate well beyond the line is usually passed over; the draw is made anew for each one.
        if (BeyondOffside(t, *R) && !(Math::Random(100) <= 10))
            continue;
        const int a = CVectorHelper::DegreeFromCoordinate(R->m_vPos.x - owner->m_vPos.x, R->m_vPos.z - owner->m_vPos.z);
        const int d = CVectorHelper::DirFromDegree(a);
        const bool front = DribblePoolPassAbs(CVectorHelper::DegreeDiff(a, owner->GetFacing())) <= kFrontHalf;
        // The player in slot 0 is an option only in front of the owner, and two players both
        // inside the tested zone don't pass to each other.
        if ((s == 0 && !front) || (ownerInBox && R->IsInForbiddenZone(1)))
            continue;
        // Distance is measured from the ball, not from the owner's position, while the direction
        // is taken from the owner.
        const int dist = R->m_nDistToBall;
        const int cls = ClassOf(owner, R, goalAngle);
        const auto fill = [&](_CPUDecision& c, int kind, int rating, const M3DXVector3& point) {
            c.kind = kind;
            c.score = 0;
            c.rating = rating;
            c.direction = d;
            c.threat = R->m_nThreat;
            c.frameDirection = t.ConvertDir(d);
            c.target = R;
            c.point = point;
            c.cls = cls;
        };
        if (InBand(dist, V(kShort0), V(kShort1)))
            fill(S[s], CPU_DECIDE_SHORT_PASS, t.HaveEnemyBlock(1, ball, R->m_vPos, -1), R->m_vPos);
        if (longBall)
            continue;
        if (front && InBand(dist, V(kMid0), V(kMid1)))
            fill(M[s], CPU_DECIDE_MID_PASS, t.HaveEnemyBlock(7, ball, R->m_vPos, -1), R->m_vPos);
        if (s >= 1 && through && InBand(dist, V(kThrough0), V(kThrough1)) && t.ConvertDir(d) != 12 &&
            (dist < V(kMid0) * 256 || (dist > V(kMid0) * 256 && front))) {
            int rule = 1;
            M3DXVector3 point{};
            const int tr = ThroughRating(owner, R, dist, d, &rule, &point);
            if (tr >= 0) {
                // The rating the through pass must compete with: the short pass if it is usable,
                // else the mid-range one, else 0.
                const int r = S[s].target && S[s].rating >= 1 ? S[s].rating : (M[s].target ? M[s].rating : 0);
                if (r < 1) {
                    if (S[s].target)
                        S[s].rating = 0;
                    if (M[s].target)
                        M[s].rating = 0;
                } else {
                    bool zero;
                    // Decides whether the through pass displaces the direct passes to the same
                    // man. A diagonal run or tactic 0 needs a better rating, tactic 1 also wins
                    // ties, and otherwise one point worse is enough: r 3 against tr 2 is dropped
                    // only in that last case.
                    if (rule == 1 || tactic4 == 0)
                        zero = r < tr;
                    else if (tactic4 == 1)
                        zero = r <= tr;
                    else
                        zero = tr >= 1 && r <= tr + 1;
                    if (zero) {
                        // Only the rating is cleared. The target stays, so scoring skips the entry
                        // but the lofted pass loop can still find the receiver.
                        if (S[s].target)
                            S[s].rating = 0;
                        if (M[s].target)
                            M[s].rating = 0;
                    }
                }
                fill(T[s], CPU_DECIDE_THROUGH_PASS, tr, point);
            }
        }
    }
    // Scores.
    const bool safe = Math::Random(1, 100) <= t.getDifficultySetting(kSafePass);
    const bool deep = m_ownerFormation < 3;
    int best[3] = {0, 0, 0};
    // The least rating a pass needs, looked up by the higher area of owner and receiver: with 1
    // and 4 it reads 128, or 135 for a forward pass from deep when the safe draw failed. The
    // candidate must have a target.
    const auto minimumFor = [&](const _CPUDecision& c) {
        int area = m_ownerArea;
        const int ra = m_mateArea[c.target->m_nSlot];
        area = ra > area ? ra : area;
        area = area < 0 ? 0 : (area > 6 ? 6 : area);
        return !safe && deep && c.cls == 2 ? V(kMinRatingForward + area) : V(kMinRating + area);
    };
    _CPUDecision* lists[3] = {S, M, T};
    for (int l = 0; l < 3; ++l)
        for (int i = 0; i < CTeam::kPlayers; ++i) {
            _CPUDecision& c = lists[l][i];
            if (!c.target || c.rating < 1)
                continue;
            if (c.rating < minimumFor(c)) {
                c.score = 0;
                continue;
            }
            // With a weight of 20, a base of 50, rating 4 and threat 30 this gives 80 + 50 + 33 =
            // 163.
            c.score = V(kV146) * c.rating + V(kV138) + c.threat * 110 / 100;
            if (l == 2) {
                if (tactic4 == 0)
                    c.score = c.score - V(kThroughTactic) * c.score / 100;
                else if (tactic4 == 2)
                    c.score = c.score + V(kThroughTactic) * c.score / 100;
            }
            if (c.cls >= 0 && c.cls <= 2 && c.score > best[c.cls])
                best[c.cls] = c.score;
        }
    // Lofted passes over a marker.
    const int goalDir = CVectorHelper::DirFromDegree(goalAngle);
    for (int i = 0; i < CTeam::kPlayers; ++i) {
        // Any receiver found above will do, even one whose ground pass was rated 0.
        CPlayer* R = S[i].target ? S[i].target : (M[i].target ? M[i].target : T[i].target);
        if (!R)
            continue;
        const int dist = R->m_nDistToBall;
        const int d = CVectorHelper::DirFromCoordinate(R->m_vPos.x - owner->m_vPos.x, R->m_vPos.z - owner->m_vPos.z);
        if (!(DribblePoolPassAbs(CVectorHelper::DirDiff(d, goalDir)) < 3 &&
              (dist >= V(kLoft0) * 256 || dist <= V(kLoft1) * 256)))
            continue;
        // A lofted pass is considered only when the ground corridor is blocked. The short pass in
        // S[i] is then useless as well, so overwriting that entry loses nothing.
        if (t.HaveEnemyBlock(1, ball, R->m_vPos, -1) != 0)
            continue;
        const int r1 = t.HaveEnemyBlock(2, ball, R->m_vPos, -1);
        if (r1 == 0)
            continue;
        // Two landing points are compared, at the receiver and ahead of him; the one ahead must be
        // strictly better.
        M3DXVector3 Q = R->m_vPos;
        Q.x += t.ConvertPos(kLoftedLead);
        const int r2 = t.HaveEnemyBlock(2, ball, Q, -1);
        _CPUDecision& c = S[i];
        c.kind = CPU_DECIDE_LOFTED_PASS;
        c.cls = 2;
        c.target = R;
        c.direction = d;
        c.frameDirection = t.ConvertDir(d);
        c.threat = R->m_nThreat;
        c.point = r2 > r1 ? Q : R->m_vPos;
        c.rating = r2 > r1 ? r2 : r1;
        c.score = 0;
        if (c.rating < minimumFor(c))
            continue;
        c.score = V(kV146) * c.rating + R->m_nThreat + V(kV138);
        const int nearEnd = V(kLoft0) * 256, farEnd = V(kShort1) * 256;
        if (dist >= nearEnd && dist <= farEnd) {
            const int span = farEnd - nearEnd;
            // The percentage taken off slides from the near to the far setting across the span:
            // with 10 and 30, halfway costs 20 percent and 200 becomes 160.
            const int p = span > 0 ? V(kLoftNear) + (V(kLoftFar) - V(kLoftNear)) * (dist - nearEnd) / span : V(kLoftNear);
            c.score = c.score - p * c.score / 100;
        }
        if (c.score > best[2])
            best[2] = c.score;
    }
    // Must follow all scoring, lofted passes included, and precede the cut below, which relies on
    // the raised values in best.
    ComputePassTactic(S, best, owner);
    ComputePassTactic(M, best, owner);
    ComputePassTactic(T, best, owner);
    const bool afterKickOff = JustAfterKickOff(31);
    for (_CPUDecision* list : lists)
        for (int i = 0; i < CTeam::kPlayers; ++i) {
            _CPUDecision& c = list[i];
            if (c.score <= 0 || c.cls < 0 || c.cls > 2)
                continue;
            // Normally only the top score of each class survives, ties included: 120 in one class
            // and 180 in another are drawn at 40 and 60 percent. Just after a kick-off the classes
            // 1 and 2 are dropped and every class 0 pass stays in.
            if (afterKickOff ? c.cls >= 1 : c.score < best[c.cls])
                c.score = 0;
        }
    const int drawn = ChooseRotarytable(S, M, T, CTeam::kPlayers);
    if (drawn < 0)
        return;
    // The index runs through the three lists in turn: with eleven players, 25 is list 2, slot 3, a
    // through pass to that man. Lofted passes sit in S and are told apart by their kind.
    const int l = drawn / CTeam::kPlayers, i = drawn % CTeam::kPlayers;
    const _CPUDecision& c = lists[l][i];
    const int kind = l == 0 ? (c.kind == CPU_DECIDE_LOFTED_PASS ? 2 : 1) : (l == 1 ? 7 : 5);
    m_cand[kind] = c;
}

// Prefers a team-mate in the long band and falls back on a clearance into space. If neither is
// found, the long pass candidate is left as it was.
void CDribblePool::SelectLongPass(CPlayer* owner) {
    CTeam& t = *m_pTeam;
    const TeamShareStatus* st = Status();
    const M3DXVector3 ball = BallPos();
    const int bs = BallState();
    // A kick into space keeps its full length: near a line it goes over it on purpose (into touch, or
    // behind the own goal line for a corner), as a defender under pressure clears the ball.
    const auto intoSpace = [&](const M3DXVector3& point) {
        _CPUDecision& c = m_cand[CPU_DECIDE_LONG_PASS];
        c.Clear();
        c.score = 100;
        c.rating = 5;
        c.cls = 0;
        c.target = nullptr;
        c.point = point;
        c.direction = CVectorHelper::DirFromCoordinate(point.x - owner->m_vPos.x, point.z - owner->m_vPos.z);
        c.frameDirection = t.ConvertDir(c.direction);
    };
    // A long ball or cross in flight is hit straight on, 160 to 192 steps of 256 within two
    // directions of straight ahead, without rating corridors or looking for a mate.
    if (bs == FBS_LONGPASS || bs == FBS_CROSS) {
        const int len = Math::Random(160, 192) * 256;
        const int dir = t.ConvertDir(Math::Random(2, 6));
        M3DXVector3 point = owner->m_vPos + CVectorHelper::Vec3FromDirAndLen(len, dir);
        point.y = 0;
        intoSpace(point);
        return;
    }
    _CPUDecision L[CTeam::kPlayers];
    int bestRating = 0;
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        L[s].score = 0;
        CPlayer* R = t.GetPlayer(s);
        if (R == owner || !Available(*R))
            continue;
        if (BeyondOffside(t, *R) && !(Math::Random(100) < 11))
            continue;
        const int d = CVectorHelper::DirFromCoordinate(R->m_vPos.x - owner->m_vPos.x, R->m_vPos.z - owner->m_vPos.z);
        const int f = t.ConvertDir(d);
        // Leaves out receivers behind the owner: 12 is straight back, and two directions to either
        // side of it go too.
        if (f >= 10 && f <= 14)
            continue;
        if (!InBand(R->m_nDistToBall, V(kLong0), V(kLong1)))
            continue;
        _CPUDecision& c = L[s];
        c.kind = CPU_DECIDE_LONG_PASS;
        c.rating = t.HaveEnemyBlock(3, ball, R->m_vPos, -1);
        c.point = R->m_vPos;
        c.direction = d;
        c.frameDirection = f;
        c.target = R;
        c.threat = R->m_nThreat;
        bestRating = c.rating > bestRating ? c.rating : bestRating;
    }
    // Only the best-rated receivers get a score, all the same, so the draw among them is even.
    // When every corridor is blocked nobody scores and the draw returns -1.
    if (bestRating > 0)
        for (_CPUDecision& c : L)
            c.score = c.target && c.rating == bestRating ? 100 : 0;
    int taken = ChooseRotarytable(L, CTeam::kPlayers);
    // Under this tactic slot 10 overrides the draw, but only if he is among the best-rated
    // receivers.
    if (t.GetTeamTactic(18) == 0 && m_mateFormation[10] < 2)
        for (int s = 1; s < CTeam::kPlayers; ++s)
            if (L[s].score > 0 && L[s].target && L[s].target->m_nSlot == 10) {
                taken = s;
                break;
            }
    if (taken >= 0) {
        m_cand[CPU_DECIDE_LONG_PASS] = L[taken];
        m_cand[CPU_DECIDE_LONG_PASS].cls = L[taken].frameDirection >= 3 && L[taken].frameDirection <= 5 ? 2 : 0;
        return;
    }
    // Clearing needs the long pass zone, or the deep defence area together with either the forced
    // flag or possession longer than the opponent's delay setting.
    const bool clear = owner->IsInLongPassZone(1) ||
                       (m_ownerField == FIELD_AREA_DEFENCE_DEEP &&
                        (m_forced || (st && t.GetOpponent() &&
                                      st->possessionTicks > static_cast<float>(
                                                                t.GetOpponent()->getDifficultySetting(kFoolDelay)))));
    if (!clear)
        return;
    // The zero vector marks an unusable clearance, so points left from an earlier call must be
    // wiped before the search.
    for (M3DXVector3& cp : m_clear)
        cp = M3DXVector3{0, 0, 0};
    const int gz = t.SlotCell(owner->m_nSlot).gz;
    const bool inGoalArea = owner->IsInSmallForbiddenZone(1);
    for (int i = 0; i < 4; ++i) {
        // The last direction points partly backward and is not tried from the small zone.
        if (i == 3 && inGoalArea)
            break;
        const int dir = t.ConvertDir(gz < 0 ? kClearDirsLow[i] : kClearDirsHigh[i]);
        // Only directions within four steps of where the owner is heading are considered.
        if (!CVectorHelper::DirDiffAbsIn(4, dir, owner->GetDir()))
            continue;
        M3DXVector3 point = owner->m_vPos + CVectorHelper::Vec3FromDirAndLen(kClearLengths[i], dir);
        point.y = 0;
        if (t.HaveEnemyBlock(3, ball, point, -1) > 0)
            m_clear[i] = point;
    }
    // The first open clearance wins, so the order of the tables decides and not the corridor
    // rating.
    for (const M3DXVector3& cp : m_clear)
        if (cp.x != 0 || cp.y != 0 || cp.z != 0) {
            intoSpace(cp);
            return;
        }
}

// Offers a cross only from the two wing areas; elsewhere facing stays false and no candidate is
// made. Slot 0 is left out throughout.
void CDribblePool::SelectCross(CPlayer* owner) {
    CTeam& t = *m_pTeam;
    const M3DXVector3 ball = BallPos();
    _CPUDecision C[CTeam::kPlayers];
    const int frame = t.ConvertDir(owner->GetDir());
    // The attacking wing accepts a wider range of headings than the middle wing.
    const bool facing = m_ownerField == FIELD_AREA_ATTACK_WING   ? frame >= 1 && frame <= 13
                        : m_ownerField == FIELD_AREA_MIDDLE_WING ? frame >= 1 && frame <= 9
                                                                 : false;
    int best = 0;
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        C[s].score = 0;
        CPlayer* R = t.GetPlayer(s);
        if (R == owner || R->GetControl() == CPlayer::kControlOff || !t.IsReceiveCrossZone(R) || !facing)
            continue;
        const int dist = R->m_nDistToBall;
        if (!(dist >= V(kCross0) * 256 || dist <= V(kCross1) * 256))
            continue;
        _CPUDecision& c = C[s];
        c.kind = CPU_DECIDE_CROSS;
        c.rating = t.HaveEnemyBlock(6, ball, R->m_vPos, -1);
        c.target = R;
        c.threat = R->m_nThreat;
        c.direction = CVectorHelper::DirFromCoordinate(R->m_vPos.x - owner->m_vPos.x, R->m_vPos.z - owner->m_vPos.z);
        c.frameDirection = t.ConvertDir(c.direction);
        int x = R->m_vPos.x + t.ConvertPos(kCrossLead);
        // Keeps the lead from carrying the ball over the goal line: attacking towards positive x,
        // a receiver at 110000 would give 126384, which is cut to 120064.
        x = x > kCrossPointLimitX ? kCrossPointLimitX : (x < -kCrossPointLimitX ? -kCrossPointLimitX : x);
        c.point = M3DXVector3{x, 0, R->m_vPos.z};
        best = c.rating > best ? c.rating : best;
    }
    const int tactic = owner->GetPlayerTactic(7);
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        _CPUDecision& c = C[s];
        if (!c.target)
            continue;
        // Filters first: only receivers with the best corridor keep the 100, which is a mark that
        // the real score replaces below.
        c.score = best > 0 && c.rating >= best ? 100 : 0;
        if (c.score != 100)
            continue;
        c.score = V(kV235) * c.rating + c.threat + V(kV227);
        // A player exactly on z 0 belongs to neither side, so such a pair counts as opposite
        // sides: tactic 0 favours it and tactic 2 does not.
        const bool sameSide = (owner->m_vPos.z < 0 && c.target->m_vPos.z < 0) || (owner->m_vPos.z > 0 && c.target->m_vPos.z > 0);
        if ((tactic == 0 && !sameSide) || (tactic == 2 && sameSide))
            c.score = c.score + V(kDribblePoolPassCrossTactic) * c.score / 100;
    }
    // The list is passed from slot 1 on, so the drawn index must be shifted back by one.
    const int drawn = ChooseRotarytable(C + 1, CTeam::kPlayers - 1);
    if (drawn >= 0)
        m_cand[CPU_DECIDE_CROSS] = C[drawn + 1];
}
