// The dribble pool's cycle: membership, the per-tick decide-or-replay, holding the ball, the weighing of
// the candidates (points per area and ComputePriority), the roulette draws and the carrying out.
#include "match/DribblePool.h"

#include "match/AIData.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerMoveCommands.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/Random.h"
#include "engine/math/AngleTest.h"
#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

#include <cstdlib>

namespace {

constexpr int kVarIdleCpu = 78;
// These numbers index the tuning variables. 411 to 418 lie in the difficulty table, so what they
// return changes with the level.
constexpr int kSafeDribble = 411;
constexpr int kLongShootRate = 413;
constexpr int kDribbleDelay = 415;
constexpr int kControlDelay = 416;
constexpr int kPassDelay = 417;
constexpr int kPassSafeScoreAdd = 418;
constexpr float kKickRestTicks = 30.0f;
constexpr int kAfterKickOffTicks = 30;
// Distances are fixed point with 256 to a unit: 1280 is 5 units, 16384 is 64, 4096 is 16 and 6144
// is 24.
constexpr int kHighBall = 1280;
constexpr int kLongBallPressure = 16384;
constexpr int kFallbackLead = 4096;
constexpr int kFarFromBall = 6144;
// How far beyond the lines a kick into space may aim: the longest clearance (400 x 256).
constexpr int kIntoSpaceReach = 102400;

// ai.bin offsets of the weighing.
constexpr int kV264 = 264, kV268 = 268, kV272 = 272, kV276 = 276, kV280 = 280, kV284 = 284, kV288 = 288,
              kV292 = 292;
// Start of four weight tables with one entry per area, 4 apart. With areas 0 to 6 the first runs
// from 296 to 320, and the second begins at 324.
constexpr int kK1 = 296, kK2 = 324, kK3 = 380, kK4 = 408;
constexpr int kDribbleTactic = 615, kShotTactic = 616, kCrossTactic = 618;
constexpr int kFreedomRadius = 18;
constexpr int kDribblePoolEdgeX = 52, kDribblePoolEdgeZ = 56;
// The cones round the line to goal in which an opponent takes a footballer's freedom: the near and the
// narrow one, and the widest the owner and a team-mate count.
const SHalfAngle kNearCone(0x0AAB), kNarrowCone(0x1555), kOwnerCone(0x3000), kMateCone(0x4000);

int DribblePoolAbs(int v) { return v < 0 ? -v : v; }
// Takes q percent off. The division truncates, so 125 less 10 percent is 125 - 12 = 113.
void Lower(int32_t& x, int q) { x = x - q * x / 100; }
void Raise(int32_t& x, int q) { x = x + q * x / 100; }
// Tactic 0 weakens the score and 2 strengthens it; any other setting leaves it alone.
void ByTactic(int32_t& x, int tactic, int q) {
    if (tactic == 0)
        Lower(x, q);
    else if (tactic == 2)
        Raise(x, q);
}

} // namespace

// Rows are the owner's field area, columns the decision kinds 0 to 8. A 0 rules a kind out in that
// area even when a candidate was found: column 4, the shot, has points in rows 2 and 3 only.
const int32_t CDribblePool::kStandPoints[7][9] = {
    {100, 100, 100, 0, 0, 100, 600, 100, 0},   {250, 125, 125, 0, 0, 200, 400, 125, 0},
    {100, 200, 200, 0, 600, 200, 0, 0, 0},     {300, 125, 125, 0, 75, 250, 0, 0, 0},
    {300, 390, 390, 80, 0, 100, 0, 230, 0},    {75, 400, 400, 200, 0, 0, 0, 100, 0},
    {10, 400, 400, 150, 0, 0, 0, 100, 0},
};

// Without a team or its AI data every weight and threshold reads as 0, so callers need no check of
// their own.
int CDribblePool::V(int offset) const {
    const CAIData* ai = m_pTeam ? m_pTeam->GetAIData() : nullptr;
    return ai ? ai->Value(offset) : 0;
}

const TeamShareStatus* CDribblePool::Status() const { return m_pTeam ? m_pTeam->GetShareStatus() : nullptr; }

// Turns the frame time into ticks, so the timers below keep their pace when the frame rate
// changes.
float CDribblePool::TickInc() const {
    const TeamShareStatus* st = Status();
    const CTeamManager* tm = st ? st->owner : nullptr;
    const IMatchGameCore* core = tm && tm->m_pAIManager ? tm->m_pAIManager->Services().core : nullptr;
    return getTimeBasedInc(MatchFrameMs(core));
}

// True while fewer than the given number of steps have passed since play resumed from a goal or a
// kick-off.
bool CDribblePool::JustAfterKickOff(int below) const {
    const TeamShareStatus* st = Status();
    return st && (st->prevMatchState == MS_GOAL || st->prevMatchState == MS_KICKOFF) && st->stepTimer < below;
}

int CDribblePool::BallState() const {
    const TeamShareStatus* st = Status();
    return st && st->ball ? st->ball->GetBallState() : FBS_REST;
}

M3DXVector3 CDribblePool::BallPos() const {
    const TeamShareStatus* st = Status();
    return st && st->ball ? st->ball->GetPosition() : M3DXVector3{0, 0, 0};
}

void CDribblePool::InitializePool(CTeam* team) {
    CAIPool::InitializePool(team);
    // One place only, for the ball owner; the rest of the class relies on this and looks at
    // m_members[0] alone.
    m_capacity = 1;
    m_actionStart = 0;
    m_fActionTimer = 0.0f;
}

int CDribblePool::Add(int slot) {
    if (!m_pTeam || slot < 0 || slot > 10)
        return 0;
    CPlayer* p = m_pTeam->GetPlayer(slot);
    // A footballer steered by a user is refused. The present owner is refused too, so adding him
    // again does not restart his timers.
    if (p->GetInput() || (m_count > 0 && m_members[0] == p))
        return 0;
    // The old owner has to leave first, since the pool holds a single footballer.
    if (m_count > 0 && m_members[0])
        Remove(m_members[0]->m_nSlot);
    if (!CAIPool::Add(slot))
        return 0;
    m_dest = p->m_vPos;
    m_fastRun = m_actionStart = m_keepKind = 0;
    m_fActionTimer = 0.0f;
    m_controlTimer = 0.0f;
    // With no delay left, the first update may decide at once instead of replaying a decision
    // saved for the previous owner.
    m_decisionDelay = 0.0f;
    // Drawn once per stay in the pool, not per decision. At level 2 variable 411 is 40, so draws
    // up to 40 set the flag.
    m_safeDribble = Math::Random(1, 100) <= m_pTeam->getDifficultySetting(kSafeDribble) ? 1 : 0;
    return 1;
}

// Returns 0 when the slot was the member and -1 otherwise. The running kick is forgotten in both
// cases.
int CDribblePool::Remove(int slot) {
    m_actionStart = 0;
    if (m_count > 0 && m_members[0] && m_members[0]->m_nSlot == slot) {
        // Another pool may have taken the footballer already; its claim must not be wiped.
        if (m_members[0]->m_pAIPool == this)
            m_members[0]->m_pAIPool = nullptr;
        m_members[0] = nullptr;
        m_count = 0;
        return 0;
    }
    return -1;
}

void CDribblePool::Update() {
    CPlayer* owner = m_count > 0 ? m_members[0] : nullptr;
    if (!owner)
        return;
    const TeamShareStatus* st = Status();
    // Outside open play the set pieces' pools drive the ball owner.
    if (!st || st->ballOwner != owner || st->matchState != MS_PLAY) {
        Remove(owner->m_nSlot);
        return;
    }
    const float inc = TickInc();
    // After a started kick the pool rests. The timer is tested before it grows and the clearing
    // tick still returns, so at one tick per update the first new decision falls on the 33rd
    // update.
    if (m_actionStart) {
        if (m_fActionTimer > kKickRestTicks)
            m_actionStart = 0;
        m_fActionTimer += inc;
        return;
    }
    m_fActionTimer += inc;
    m_controlTimer += inc;
    // Must come before SelectControl, which reads it; a forced decision made earlier would
    // otherwise change the test.
    m_forced = 0;
    if (!SelectControl(owner)) {
        if (m_decisionDelay > 0.0f) {
            // DoDecide acts on m_current, whose kind SelectControl may have changed, so the saved
            // decision is put back on each tick of the delay.
            m_current = m_saved;
            m_decisionDelay -= inc;
            if (m_decisionDelay < 0.0f)
                m_decisionDelay = 0.0f;
        } else {
            Decide(owner, 0);
            // Set after Decide, because SelectControl inside it may zero the delay. At level 2
            // variable 415 is 5, so this decision is replayed for about five ticks before a fresh
            // one.
            m_decisionDelay = static_cast<float>(m_pTeam->getDifficultySetting(kDribbleDelay));
            m_saved = m_current;
        }
    }
    // With this variable set, team 1 in possession state 1 still decides and runs its timers but
    // does not act.
    if (VarsManager::isInited() && VarsManager::currentValue(kVarIdleCpu) != 0 && m_pTeam->GetTeamIndex() == 1 &&
        m_pTeam->m_possessionState == 1)
        return;
    DoDecide(owner);
}

int CDribblePool::SelectControl(CPlayer* owner) {
    if (JustAfterKickOff(kAfterKickOffTicks))
        return 0;
    const int delay = m_pTeam->getDifficultySetting(kControlDelay);
    // Unforced, the hold lasts for the first ticks of the stay; forced, it applies whenever the
    // delay is positive. Variable 416 is 20 at level 0 and 0 at the other levels, where the
    // unforced test fails as soon as the timer has moved.
    if (!((m_forced == 0 && m_controlTimer <= static_cast<float>(delay)) || (m_forced == 1 && delay > 0)))
        return 0;
    const int bs = BallState();
    // No holding in the forbidden zone or with a long pass or cross as the ball's state: there the
    // normal decision stands.
    if (owner->IsInForbiddenZone(1) || bs == FBS_LONGPASS || bs == FBS_CROSS)
        return 0;
    // Changes the kind alone and leaves target and point in place. The zeroed delay lets Update
    // decide anew as soon as the hold ends.
    m_current.kind = CPU_DECIDE_CONTROL;
    m_decisionDelay = 0.0f;
    return 1;
}

// The order matters: InitDecide clears the candidates and works out areas and freedom, and
// SelectDecide weighs what the selections left in m_cand. Returns the chosen kind, or -1 without
// an owner or team.
int CDribblePool::Decide(CPlayer* owner, signed char forced) {
    if (!owner || !m_pTeam)
        return -1;
    ++m_decideCount;
    m_forced = forced;
    InitDecide(owner);
    SelectDribble(owner);
    SelectPass(owner);
    SelectLongPass(owner);
    SelectShoot(owner);
    SelectCross(owner);
    SelectDecide(owner);
    return m_current.kind;
}

void CDribblePool::InitDecide(CPlayer* owner) {
    for (_CPUDecision& c : m_cand)
        c.Clear();
    CTeam& t = *m_pTeam;
    m_ownerField = t.InFieldArea(owner);
    m_ownerGoalCone = t.InFormationArea(owner, true);
    m_ownerFormation = t.InFormationArea(owner, false);
    m_ownerArea = CTeam::InArea(m_ownerField, m_ownerFormation);
    const CTeam* op = t.GetOpponent();
    const int64_t r = static_cast<int64_t>(V(kFreedomRadius)) * 256;
    for (int i = 0; i < CTeam::kPlayers; ++i) {
        const CPlayer* m = t.GetPlayer(i);
        const bool isOwner = m == owner;
        if (isOwner) {
            m_mateField[i] = m_ownerField;
            m_mateArea[i] = m_ownerArea;
            m_mateFormation[i] = m_ownerFormation;
        } else {
            m_mateField[i] = t.InFieldArea(m);
            m_mateFormation[i] = t.InFormationArea(m, false);
            m_mateArea[i] = CTeam::InArea(m_mateField[i], m_mateFormation[i]);
        }
        // Freedom runs from 10, unmarked, down to 0. Opponents are counted until nothing is left
        // to take; with no opposing team it stays at 10.
        int freedom = 10;
        const SAngleAxis goal(t.DegreeToGoal(m->m_vPos));
        for (int j = 0; op && j < CTeam::kPlayers && freedom > 0; ++j) {
            const CPlayer& o = op->m_players[j];
            const int dx = o.m_vPos.x - m->m_vPos.x, dz = o.m_vPos.z - m->m_vPos.z;
            const int64_t c = CVectorHelper::Distance(dx, dz);
            // How far off the line to goal the opponent stands.
            CAngleTest off(dx, dz, goal);
            int f = 0;
            if (off.Within(kNarrowCone)) {
                // The closer an opponent stands to the line to goal, the further away he counts:
                // the base distance is 32 units in the near cone, 16 in the narrow one and 8 in
                // the wide one.
                f = off.Within(kNearCone) ? 32 : 16;
            } else if (!off.Within(isOwner ? kOwnerCone : kMateCone)) {
                // Opponents outside the wide cone do not matter to a team-mate. From the owner
                // they take 1 within the freedom radius and 1 more within half of it.
                if (!isOwner)
                    continue;
                if (c <= r)
                    --freedom;
                if (c <= r / 2)
                    --freedom;
                continue;
            } else {
                f = 8;
            }
            // The three steps add up. In the narrow cone, f = 16, an opponent 40 units away takes
            // 1, at 20 units he takes 1 + 2 = 3, and at 10 units 1 + 2 + 4 = 7.
            if (c < 3 * f * 256)
                freedom -= 1;
            if (c < 2 * f * 256)
                freedom -= 2;
            if (c < f * 256)
                freedom -= 4;
        }
        m_freedom[i] = freedom < 0 ? 0 : freedom;
    }
}

void CDribblePool::SelectDecide(CPlayer* owner) {
    for (int k = 0; k < CPU_DECIDE_KINDS; ++k) {
        _CPUDecision& c = m_cand[k];
        // A selection's score counts here only as found or not found. The standing points of the
        // owner's field area replace it, and kinds from 9 up drop out.
        c.score = c.score > 0 && k < 9 ? kStandPoints[m_ownerField][k] : 0;
    }
    ComputePriority(owner);
    int chosen;
    // When the last kick could not be started, the same kind is tried again as long as it still
    // has points, instead of drawing a new one.
    if (m_keepKind && m_current.kind >= 1 && m_current.kind <= 9 && m_cand[m_current.kind].score > 0)
        chosen = m_current.kind;
    else
        chosen = ChooseRotarytable(m_cand, CPU_DECIDE_KINDS);
    if (chosen >= 0)
        m_current = m_cand[chosen];
    // The candidate's index is its kind. With nothing to draw this is -1, and DoDecide goes on to
    // the dribble.
    m_current.kind = chosen;
    // Last, so that holding the ball can override the kind just drawn.
    SelectControl(owner);
}

namespace {

// The roulette over lists of n entries each, walked in turn: the position in that walk, -1 for none.
int DrawOver(const _CPUDecision* const* lists, int count, int n) {
    if (n <= 0)
        return -1;
    int64_t total = 0;
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < n; ++i)
            if (lists[k][i].score > 0)
                total += lists[k][i].score;
    // An empty list and a total too large for the int draw both give -1.
    if (total <= 0 || total > 0x7FFFFFFF)
        return -1;
    // Each entry wins in proportion to its score. With scores 100, 0 and 300 the draw is 1 to 400:
    // up to 100 picks entry 0, the rest entry 2.
    const int r = Math::Random(1, static_cast<int>(total));
    int64_t sum = 0;
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < n; ++i) {
            if (lists[k][i].score <= 0)
                continue;
            sum += lists[k][i].score;
            // The position counts across the lists: entry 3 of the second list with n = 5 is 8, so
            // the caller gets the list by dividing by n and the entry by the remainder.
            if (sum >= r)
                return k * n + i;
        }
    return -1;
}

} // namespace

int CDribblePool::ChooseRotarytable(const _CPUDecision* list, int n) {
    const _CPUDecision* lists[1] = {list};
    return DrawOver(lists, 1, n);
}

int CDribblePool::ChooseRotarytable(const _CPUDecision* a, const _CPUDecision* b, const _CPUDecision* c, int n) {
    const _CPUDecision* lists[3] = {a, b, c};
    return DrawOver(lists, 3, n);
}

// Roulette over entries 1 and up that reach the minimum; entry 0 is never drawn. Returns -1 when
// nothing qualifies or the drawn entry fails its second draw.
int CDribblePool::SelectOneDecision(const _CPUDecision* list, int n, int minimum, signed char acceptAlways) {
    int64_t sum = 0;
    for (int i = 1; i < n; ++i)
        if (list[i].score >= minimum)
            sum += list[i].score;
    if (sum <= 0 || sum > 0x7FFFFFFF)
        return -1;
    int r = Math::Random(static_cast<int>(sum));
    for (int i = 1; i < n; ++i) {
        const _CPUDecision& d = list[i];
        if (d.score < minimum || d.kind == -1)
            continue;
        if (r >= d.score) {
            r -= d.score;
            continue;
        }
        // The second draw favours high scores: with a score of 100 and a minimum of 40 about six
        // in ten pass. The last entry and acceptAlways need no pass.
        if (Math::Random(d.score) > minimum || acceptAlways || i == n - 1)
            return i;
        return -1;
    }
    return -1;
}

// Turns standing points into final scores, in place, for the roulette in SelectDecide. It first
// strikes out kinds that lose to a better one, then adds rating, freedom and threat. Each early
// return leaves the remaining scores as they are at that point.
void CDribblePool::ComputePriority(CPlayer* owner) {
    CTeam& t = *m_pTeam;
    _CPUDecision* c = m_cand;
    auto S = [c](int k) -> int32_t& { return c[k].score; };
    const int bs = BallState();
    const int Fo = owner->m_nSlot >= 0 && owner->m_nSlot < CTeam::kPlayers ? m_freedom[owner->m_nSlot] : 0;
    const int To = owner->m_nThreat;
    const int Wd = c[0].rating, Dd = c[0].direction, Cd = c[0].cls;
    bool forced = m_forced != 0;

    // After a long ball.
    if (bs == FBS_LONGPASS || bs == FBS_CROSS) {
        // Deep in defence after a long ball, kind 3 pushes out the dribble and kinds 2, 7 and 8.
        if (m_ownerField == FIELD_AREA_DEFENCE_DEEP && S(3) > 0) {
            S(2) = S(0) = S(8) = S(7) = 0;
            return;
        }
        if (owner->bHaveNearOpPlayer(kLongBallPressure)) {
            // Pressure within 64 units lifts the forced rules in this method, though m_forced
            // itself stays set. The dribble goes as well if kind 1, 3 or the shot is open.
            forced = false;
            if (S(1) != 0 || S(3) != 0 || S(4) != 0)
                S(0) = 0;
        }
    }
    // Long shot.
    if (m_ownerField == FIELD_AREA_MIDDLE_CENTRE && S(4) > 0 &&
        Math::Random(1, 100) <= t.getDifficultySetting(kLongShootRate)) {
        // A successful draw leaves the long shot as the sole kind. A setting of 0 lets no draw
        // from 1 to 100 through.
        for (int k = 0; k < CPU_DECIDE_KINDS; ++k)
            if (k != 4)
                S(k) = 0;
    }
    int P = -1;
    // The first open pass in this order is the one weighed against the dribble and the shot. Other
    // open passes stay in the roulette with their standing points.
    for (int k : {1, 7, 5, 2})
        if (S(k) > 0) {
            P = k;
            break;
        }
    // Clearing P tells the later steps that no pass is left. The values copied from the pass below
    // are not reset, so those steps test P as well.
    const auto dropPass = [&] {
        if (P >= 0)
            S(P) = 0;
        P = -1;
    };
    const CPlayer* receiver = P >= 0 ? c[P].target : nullptr;
    const auto mateOf = [&](const CPlayer* r) { return r && r->m_nSlot >= 0 && r->m_nSlot < 11 ? r->m_nSlot : -1; };
    int rs = mateOf(receiver);
    int Fp = rs >= 0 ? m_freedom[rs] : 0;
    int Tp = receiver ? receiver->m_nThreat : 0;
    int Dp = P >= 0 ? c[P].direction : 0, Wp = P >= 0 ? c[P].rating : 0, Cp = P >= 0 ? c[P].cls : 0;

    bool compare = false;
    if (forced) {
        if (P >= 0) {
            // A forced decision keeps the pass only if it is of class 2, the dribble is of class 2
            // too or absent, the receiver is freer than the owner, and the kick-off is more than
            // 30 steps past.
            const bool keep = Cp == 2 && (Cd == 2 || S(0) <= 0) && Fp > Fo && !JustAfterKickOff(kAfterKickOffTicks + 1);
            if (!keep) {
                dropPass();
                if (!(c[3].rating == 5 && c[3].cls == 0))
                    S(3) = 0;
            }
        }
        if (BallPos().y > kHighBall) {
            // With the ball above 5 units, kind 1 is the one weighed pass that can stay; kinds 3
            // and 6 are cleared with the others.
            if (P >= 0 && P != 1)
                dropPass();
            S(6) = S(3) = 0;
            compare = P == 1 && S(0) > 0;
        } else {
            compare = P >= 0 && S(0) > 0;
        }
    } else {
        compare = P >= 0 && S(0) > 0;
    }

    // Struck out here means the loser leaves the roulette. When owner and receiver are both in
    // area 2, neither is struck out and the draw settles it.
    if (compare && !(m_ownerArea == 2 && rs >= 0 && m_mateArea[rs] == 2)) {
        const int V264 = V(kV264), V268 = V(kV268), V272 = V(kV272), V276 = V(kV276);
        if (m_fActionTimer < static_cast<float>(t.getDifficultySetting(kPassDelay) / 33)) {
            // Too early to pass while a dribble is open: 750 / 33 is 22 in whole numbers, so for
            // the first 22 ticks on the action timer the pass gives way.
            dropPass();
        } else if (Cd == 2 && m_ownerField != FIELD_AREA_DEFENCE_DEEP &&
                   ((Fp <= Fo && Tp < To + V264) ||
                    (Wd > 2 && Fp + V268 + t.getDifficultySetting(kPassSafeScoreAdd) <= Fo &&
                     DribblePoolAbs(CVectorHelper::DirDiff(Dd, Dp)) > 1) ||
                    (Wd > 4 && Fp < Fo))) {
            // A class 2 dribble beats a pass to someone less free. Variable 418 is negative, from
            // -8 at level 0 to -4 at levels 4 and 5, so the pass falls more easily at the low
            // levels.
            dropPass();
        } else {
            // The dribble yields when the receiver's freedom plus V276 exceeds the owner's, unless
            // a class 2 dribble faces a class 0 pass. Failing that, the receiver's threat can
            // still decide. If neither test holds, both stay in the draw.
            if (!(Cd == 2 && Cp == 0) && Fo < Fp + V276)
                S(0) = 0;
            else if (!(To >= Tp + V272 || Fo > Fp + V276) && (Cp == 2 || Cd != 2))
                S(0) = 0;
        }
    }

    // Set when a team-mate's shot is preferred. The dribble keeps its standing points but is
    // treated below as not standing, so it gains no weight.
    bool dribbleAbsent = false;
    if (S(4) > 0) {
        int ap = 0;
        int a = owner->GetShootDegree(owner->m_vPos, c[4].point, nullptr);
        if (a < 0)
            a = 0;
        if (P >= 0 && receiver && rs >= 0 && (m_mateField[rs] == 2 || m_mateField[rs] == 3)) {
            int angle = 0, score = 0;
            CheckBestShootAngle(receiver, &angle, &score);
            // Aims 16 units along the receiver's best angle, to compare his shooting chance with
            // the owner's on the same measure.
            const M3DXVector3 aim = receiver->CovertShootDirToDest(CVectorHelper::Vec3FromDegreeAndLen(4096, angle));
            ap = receiver->GetShootDegree(receiver->m_vPos, aim, nullptr);
            if (ap < 0)
                ap = 0;
        }
        // A shot rated this high removes the weighed pass and the dribble without any further
        // comparison.
        if (c[4].rating >= V(kV280)) {
            dropPass();
            S(0) = 0;
            return;
        }
        if (P >= 0) {
            if (ap > 0 && (a == 0 || ap - a > V(kV292)) && Wp > 1) {
                // The receiver has the clearly better chance and the pass is rated above 1, so the
                // shot gives way to it.
                S(4) = 0;
                dribbleAbsent = true;
            } else if (m_ownerField == FIELD_AREA_ATTACK_CENTRE && a > 0 && ap + V(kV288) < a) {
                dropPass();
            }
        }
        if (S(4) > 0) {
            const int goalDir = CVectorHelper::DirFromDegree(t.DegreeToGoal(owner->m_vPos));
            if (S(0) > 0 && Wd >= V(kV284) && CVectorHelper::DirDiffAbsIn(1, Dd, goalDir)) {
                // A well-rated dribble heading within one direction step of the goal is preferred
                // to shooting now.
                S(4) = 0;
            } else {
                // The clamp keeps both shift counts between 0 and 5. At rating 3 a score of 600 in
                // the attack centre becomes 600 << 3 = 4800, while elsewhere 75 becomes 75 >> 2 =
                // 18.
                const int w = c[4].rating < 0 ? 0 : (c[4].rating > 5 ? 5 : c[4].rating);
                if (m_ownerField == FIELD_AREA_ATTACK_CENTRE)
                    S(4) = S(4) << w;
                else
                    S(4) = S(4) >> (5 - w);
                ByTactic(S(4), owner->GetPlayerTactic(3), V(kShotTactic));
            }
        }
    }
    const bool dribbleStands = S(0) > 0 && !dribbleAbsent;
    if (S(3) > 0) {
        const int w = c[3].rating < 0 ? 0 : (c[3].rating > 5 ? 5 : c[3].rating);
        // Tests m_forced, not the local copy, so pressure after a long ball does not lift this
        // rule.
        if (m_forced && c[3].cls != 2 && S(0) > 0) {
            S(3) = 0;
        } else if (c[3].cls == 2) {
            const CPlayer* r3 = c[3].target;
            // For class 2 at rating 3, 200 points become 1600 for the footballer in slot 10 under
            // team tactic 18 = 0, 50 when a class 2 dribble or pass competes, and 500 otherwise.
            if (t.GetTeamTactic(18) == 0 && r3 && r3->m_nSlot == 10 && m_mateFormation[10] < 2)
                S(3) = S(3) << w;
            else if ((Cd == 2 && dribbleStands) || (Cp == 2 && P >= 0))
                S(3) = S(3) >> (5 - w);
            else
                S(3) = S(3) + 100 * w;
        } else {
            S(3) = S(3) >> (5 - w);
            // Outside class 2 this kind is a last resort: any weighed pass or a class 2 dribble
            // removes it.
            if ((Cd == 2 && dribbleStands) || P >= 0)
                S(3) = 0;
        }
    }
    if (m_ownerField == FIELD_AREA_ATTACK_WING && S(6) > 0) {
        // The same receiver can be reached by a pass rated 4 or more, so the cross is not needed.
        if (P >= 0 && c[P].target == c[6].target && Wp >= 4) {
            S(6) = 0;
        } else {
            const int w = c[6].rating < 0 ? 0 : (c[6].rating > 5 ? 5 : c[6].rating);
            S(6) = S(6) << w;
            ByTactic(S(6), owner->GetPlayerTactic(5), V(kCrossTactic));
            if (owner->GetPlayerTactic(6) == 2)
                Raise(S(6), V(kCrossTactic));
        }
    } else if (m_ownerField == FIELD_AREA_MIDDLE_WING && S(6) > 0 && P >= 0 && c[P].target == c[6].target) {
        S(6) = 0;
    }
    // Clamped so that the offsets stay inside the seven entries of each weight table.
    const int area = m_ownerArea < 0 ? 0 : (m_ownerArea > 6 ? 6 : m_ownerArea);
    // For example, 250 points with rating 3 at weight 20, freedom 7 at weight 10 and threat 50
    // give 250 + 60 + 70 + 50 = 430. Dribbles of other classes keep their standing points.
    if (dribbleStands && Cd == 2)
        S(0) = S(0) + Wd * V(kK1 + 4 * area) + Fo * V(kK2 + 4 * area) + To;
    // Without a pass the scores are final here, so the dribble tactic of slot 7 below applies only
    // when the two compete.
    if (P < 0)
        return;
    if (dribbleStands && owner->m_nSlot == 7)
        ByTactic(S(0), owner->GetPlayerTactic(2), V(kDribbleTactic));
    S(P) = S(P) + Wp * V(kK3 + 4 * area) + Fp * V(kK4 + 4 * area) + Tp;
}

// A kick to a footballer needs him under control and on the pitch, and the aimed point on the
// pitch too.
bool CDribblePool::KickTargetOnPitch(const _CPUDecision& d) {
    if (d.target && (d.target->GetControl() == CPlayer::kControlOff ||
                     !CTeam::IsInPlayfield(d.target->m_vPos.x, d.target->m_vPos.z)))
        return false;
    if (d.target)
        return CTeam::IsInPlayfield(d.point.x, d.point.z);
    // A kick into space (a clearance) may go over a line, by no more than the longest clearance.
    const auto far = [](int v, int line) {
        // Widened to 64 bits before the sign change and the addition, so that extreme coordinates
        // cannot overflow.
        return (v < 0 ? -int64_t{v} : int64_t{v}) > int64_t{line} + kIntoSpaceReach;
    };
    return !far(d.point.x, CTeam::kPlayfieldHalfLength) && !far(d.point.z, CTeam::kPlayfieldHalfWidth);
}

// Tries to start the chosen kick and returns 1 if it began. Any other kind, or a kick that is
// refused, ends in the dribble with 0, provided the footballer still owns the ball.
int CDribblePool::DoDecide(CPlayer* owner) {
    m_actionStart = 0;
    const int kind = m_current.kind;
    int started = 0;
    if (kind >= 1 && kind <= 7 && KickTargetOnPitch(m_current)) {
        CPlayer* target = m_current.target;
        // A copy, because the call gets a pointer to it and m_current may be replayed on later
        // ticks.
        M3DXVector3 point = m_current.point;
        switch (kind) {
        case CPU_DECIDE_SHORT_PASS:
        case CPU_DECIDE_MID_PASS:
            started = owner->TestActionAvailable(2, 100, target, &point, 0);
            break;
        case CPU_DECIDE_LOFTED_PASS:
        case CPU_DECIDE_LONG_PASS:
            started = owner->TestActionAvailable(1, 100, target, &point, 0);
            // A refused clearance tries the spare points in order until one can be started. A
            // point of all zeros marks an unused entry.
            if (!started && !target && m_current.cls == 0)
                for (M3DXVector3& cp : m_clear) {
                    if (cp.x == 0 && cp.y == 0 && cp.z == 0)
                        continue;
                    M3DXVector3 at = cp;
                    if ((started = owner->TestActionAvailable(1, 100, nullptr, &at, 0)) != 0)
                        break;
                }
            break;
        case CPU_DECIDE_SHOOT: {
            // The y of a shot's point is passed as the second argument, not as a height, so the
            // aim itself gets y = 0.
            M3DXVector3 at{point.x, 0, point.z};
            started = owner->TestActionAvailable(4, point.y, nullptr, &at, 0);
            break;
        }
        case CPU_DECIDE_THROUGH_PASS:
            started = owner->TestActionAvailable(0x8002, 100, target, &point, 0);
            break;
        case CPU_DECIDE_CROSS: {
            M3DXVector3 at{point.x, 0, point.z};
            started = owner->TestActionAvailable(0xC001, 100, target, &at, 0);
            break;
        }
        default:
            break;
        }
    }
    m_actionStart = started ? 1 : 0;
    // A refused kick is remembered: SelectDecide then sticks to this kind, and DoDribbleEX does
    // not run fast.
    m_keepKind = kind >= 1 && kind <= 7 && !started ? 1 : 0;
    if (started) {
        // Starts the rest period in Update; the pass delay in ComputePriority reads the same
        // timer.
        m_fActionTimer = 0.0f;
        return 1;
    }
    const TeamShareStatus* st = Status();
    if (st && st->ballOwner == owner)
        DoDribbleEX(owner);
    return 0;
}

void CDribblePool::DoDribbleEX(CPlayer* owner) {
    if (JustAfterKickOff(kAfterKickOffTicks))
        return;
    const M3DXVector3 ball = BallPos();
    if (m_cand[0].rating > 0) {
        m_dest = m_cand[0].point;
    } else {
        const int toBall = CVectorHelper::DirFromCoordinate(ball.x - owner->m_vPos.x, ball.z - owner->m_vPos.z);
        const int facing = owner->GetDir();
        // Keeps the facing if it is within two steps of the direction to the ball. The mask makes
        // the direction even, so 7 becomes 6 and 15 becomes 14.
        const int d = (CVectorHelper::DirDiffAbsIn(2, toBall, facing) ? facing : toBall) & 14;
        m_dest = ball + CVectorHelper::Vec3FromDirAndLen(kFallbackLead, d);
        m_dest.y = 0;
    }
    const int d = CVectorHelper::DirFromCoordinate(m_dest.x - owner->m_vPos.x, m_dest.z - owner->m_vPos.z);
    const int Lx = V(kDribblePoolEdgeX) * 256, Lz = V(kDribblePoolEdgeZ) * 256;
    // True when the ball is past an edge and the run leads further out. Past the positive x edge,
    // direction 4 counts as out and 12 does not.
    const bool out = (ball.x > Lx && d >= 1 && d <= 7) || (ball.x < -Lx && d > 8) || (ball.z > Lz && d >= 5 && d <= 11) ||
                     (ball.z < -Lz && !(d >= 4 && d <= 12));
    const int state = owner->GetStateId();
    if (m_current.kind == CPU_DECIDE_CONTROL || (out && state != PS_TURN_ON_WITH_BALL && state != PS_TURN_ON) ||
        (owner->IsInSmallForbiddenZone(1) && m_pTeam->ConvertDir(d) > 8)) {
        // The wait is not ordered again while it is already running. Heading out also forces the
        // waiting state at once instead of leaving it to the command.
        if (state != PS_WAIT && owner->GetCommandId() != PC_WAIT) {
            owner->SetCommand(PC_WAIT, nullptr);
            if (out)
                owner->SetState(PS_WAIT, nullptr);
        }
        return;
    }
    // Runs fast only for a dribble that was really chosen, not for one that fills in for a refused
    // kick.
    m_fastRun = m_cand[0].score > 0 && !m_keepKind && m_current.kind == CPU_DECIDE_DRIBBLE ? m_fastDribble : 0;
    const TeamShareStatus* st = Status();
    if (st && st->ballOwner == owner &&
        CVectorHelper::GroundDist2(owner->m_vPos, ball) > static_cast<int64_t>(kFarFromBall) * kFarFromBall)
        m_fastRun = m_fastDribble = 1;
    const int level = GetDifficult();
    if (level < 1)
        m_fastRun = m_fastDribble = 0;
    const int cmd = owner->GetCommandId();
    CPlayerCommand* current = owner->GetCurrentCommand();
    if (state == PS_WAIT || !current || cmd == PC_WAIT || owner->IsCommandFinished()) {
        // Nothing useful is running, so a fresh dribble order is given with the destination and
        // run type.
        owner->CancelCurrentCommand();
        _Cmd_Param_Dribble r;
        r.iRunType = m_fastRun;
        r.vDest = m_dest;
        Orders::SetCommand<PC_DRIBBLE>(*owner, r);
        owner->m_vMoveTarget = m_dest;
    } else if (cmd != PC_DRIBBLE) {
        // Another command is in the way: it is cancelled now and the dribble order is left to a
        // later call.
        owner->CancelCurrentCommand();
    } else {
        // The cast holds because this branch is reached only with PC_DRIBBLE as the current
        // command.
        auto* dribble = static_cast<CPlayerCmd_Dribble*>(current);
        const M3DXVector3& old = dribble->GetDestination();
        if (old.x != m_dest.x || old.z != m_dest.z) {
            // A running dribble is adjusted, not restarted, and only when its ground destination
            // has moved. At level 1 a fresh order may be fast, but an adjusted one drops to run
            // type 0.
            dribble->ModifyRunType(level < 2 ? 0 : m_fastRun);
            dribble->ModifyDestination(&m_dest);
        }
    }
}
