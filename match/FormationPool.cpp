// The formation pool: formation positions for a reference point, the staggered per-member update that
// runs each member to his target, and the idle turning and drifting of settled members.
// Used by the team's AI cycle and default positions.
#include "match/FormationPool.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/IdlePools.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerMoveCommands.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

#include <algorithm>
#include <cstdlib>

namespace {

// World units; WorldCell below gives a cell of 8192 units, so the edges lie 16.5 cells from the
// middle along x and 10.5 cells along z (135168 / 8192 and 86016 / 8192).
constexpr int kPitchEdgeX = 135168;
constexpr int kWingSwitchTactic = 2;
constexpr int kRoleWideMidNegative = 4;
constexpr int kRoleWideMidPositive = 7;
constexpr int kPitchEdgeZ = 86016;
// 5000 units inside the pitch edge. ShiftedX clamps to it on both sides, so a target between
// 130168 and 135168 that PlaceUnshifted lets through still ends here.
constexpr int kTargetLimitX = 130168;
constexpr int kOffsideMargin = 1000;
constexpr int kBoxLimitX = 0x1C100;
constexpr int kBoxHalfWidth = 50432;
constexpr int kLimitZ = 76016;
// One unit short of nine cells: a ball nine whole cells (73728) or more into the team's own half
// counts as deep.
constexpr int kDeepBallX = -73727;
constexpr int kSweeperLine = 65536;
constexpr int kSweeperOutOfPlay = -8192;
constexpr int kArriveInPlay = 2000;
constexpr int kArriveOnZonePoint = 1000;
constexpr int kArriveOtherwise = 10000;
constexpr int kNearAttack = 12288;
constexpr int kFarRun = 8192;
constexpr int kTurnNear = 999;
// Within includes its limit, so a run ends in settling up to 1499 units from its goal, while a
// finished state starts a new run only beyond 1500; the two limits must not overlap.
constexpr int kSettleNear = 1499;
constexpr int kRerunBeyond = 1500;
constexpr int kDriftLength = 8192;
constexpr int kDriftNearTarget = 2048;
constexpr int kDriftArrived = 1024;
constexpr int kIdleTicks = 20;
constexpr int kMaxReplacementColumns = 12;
constexpr int kCrowded = 2;
constexpr int kColumnShiftByMentality = 583;
constexpr int kColumnShiftByTactic = 598;
constexpr int kWidthByTactic = 611;
constexpr int kVarMaxMidfieldX = 81;
constexpr int kVarSupporterDelay = 408;
constexpr int kVarSupporterDelayGrade = 409;
constexpr int kVarDistanceGrid = 406;
constexpr int kVarWidth = 405;
constexpr int kBallStateRestart = 8;

// Compares squares in 64 bits because a distance across the pitch squared, such as 135168 *
// 135168, does not fit in 32. A distance of exactly d counts as within.
bool Within(const M3DXVector3& a, const M3DXVector3& b, int d) {
    return CVectorHelper::GroundDist2(a, b) <= static_cast<int64_t>(d) * d;
}

// The world cell of a world coordinate (no team frame).
int WorldCell(int v) { return ((v >> 8) + 16) >> 5; }

int FormationPoolClamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

} // namespace

// The record's place and the halved offsets are in cells and the player's position is in world
// units. The halves drop the fraction towards zero, so an offset of -3 moves the zone by -1.
int IsPlayerInNextActiveZone(const CTeam& team, int slot, const _TeamFormation_PlayerInfo& info) {
    const CPlayer* p = team.GetPlayer(slot);
    if (!p)
        return 0;
    const STeamSlotFormation& f = team.SlotFormation(slot);
    const int m = info.gx + f.strategyOffset[0] / 2;
    const int r = info.gz + f.strategyOffset[1] / 2;
    // The zone's edges lie half a cell beyond its outer cells.
    const auto edge = [&team](int halfCells) { return team.GridToPos(halfCells) >> 1; };
    // Edges are computed in half cells and halved after conversion, because a grid place is a
    // whole number. With m = 3 and back = 1 the near edge is 2 * 2 - 1 = 3 half cells, or 1.5
    // cells.
    const int x0 = edge(2 * (m - info.back) - 1), x1 = edge(2 * (m + info.forward) + 1);
    const int z0 = edge(2 * (r - info.left) - 1), z1 = edge(2 * (r + info.right) + 1);
    const int x = p->m_vPos.x, z = p->m_vPos.z;
    // Converted edges can come out in either order, so each pair is sorted before the test.
    if (x >= std::min(x0, x1) && x <= std::max(x0, x1) && z >= std::min(z0, z1) && z <= std::max(z0, z1))
        return -1;
    return CVectorHelper::Distance(x - 256 * m, z - 256 * r);
}

// The member's own initialiser leaves zeros, and zero would pass the >= 0 test as a marked cell;
// -1 has to be in place before the first Remove, Clean or MoveOutOfCrowd.
CFormationPool::CFormationPool() {
    for (auto& m : m_marked)
        m[0] = m[1] = -1;
}

// Goes over all slots rather than the member list, so a mark is released whoever holds it. The
// marks are given back while the pool's own state still stands, and reset to -1 so that none is
// taken off the grid twice.
void CFormationPool::Clean() {
    for (int slot = 0; slot < kCapacity; ++slot)
        if (m_marked[slot][0] >= 0) {
            if (m_pTeam)
                m_pTeam->DelMyPosGrid(m_marked[slot][0], m_marked[slot][1]);
            m_marked[slot][0] = m_marked[slot][1] = -1;
        }
    CAIPool::Clean();
}

void CFormationPool::InitializePool(CTeam* team) {
    CAIPool::InitializePool(team);
    // The update timer is indexed by slot, but the idle timer and arrival state are indexed by
    // place in the member list. Mixing the two indices would read another footballer's state.
    for (int i = 0; i < kCapacity; ++i) {
        m_fUpdateTimer[i] = 0;
        m_fIdleTimer[i] = 0;
        m_arrival[i] = kRunning;
    }
    m_nFormationShift = 0;
}

int CFormationPool::Remove(int slot) {
    if (m_pTeam && slot >= 0 && slot < kCapacity && m_marked[slot][0] >= 0) {
        m_pTeam->DelMyPosGrid(m_marked[slot][0], m_marked[slot][1]);
        m_marked[slot][0] = m_marked[slot][1] = -1;
    }
    return CAIPool::Remove(slot);
}

// A new member starts his wait from zero, so his first update comes after his full staggered
// delay, or at the next tick if the possession state is 1.
int CFormationPool::Add(int slot) {
    const int added = CAIPool::Add(slot);
    if (added)
        m_fUpdateTimer[slot] = 0;
    return added;
}

int CFormationPool::GetFormationType(int slot) const {
    for (int i = 0; i < m_count; ++i)
        if (m_members[i] && m_members[i]->m_nSlot == slot)
            return m_arrival[i];
    return kNotMember;
}

// Slot 0 is skipped by the loop, which leaves 0 free to mean that no such role was found.
void CFormationPool::SetupMidAndDefCenterInformation(int& mid, int& hold) const {
    mid = hold = 0;
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        if (m_pTeam->SlotFormation(s).role == 8)
            mid = s;
        if (m_pTeam->SlotFormation(s).role == 5)
            hold = s;
    }
}

// Each player of role 5 qualifies. Only when the team has none does the role 8 player found by
// SetupMidAndDefCenterInformation take that duty.
bool CFormationPool::IsThePlayerThatNeedMoveBack(int mid, int hold, const CPlayer* p) const {
    if (!p)
        return false;
    return m_pTeam->SlotFormation(p->m_nSlot).role == 5 || (hold == 0 && p->m_nSlot == mid);
}

// The first match wins, so a cover partner overrides a swap, and a swap overrides the wing switch.
// Slot 0 is never an answer, which lets callers test for a value above 0.
int CFormationPool::StandInSlot(const CPlayer* p) const {
    const int partner = p->m_nCoverPartner;
    if (partner >= 1 && partner < CTeam::kPlayers)
        return partner;
    const int swap = m_pTeam->SlotFormation(p->m_nSlot).swapSlot;
    if (swap > 0 && swap < CTeam::kPlayers)
        return swap;
    // The tactic of type 2 switches the wings: each wide midfielder takes the other's record.
    const auto* tactic = static_cast<const CTacticPool*>(m_pTeam->GetPool(POOL_TACTIC));
    if (!tactic || tactic->GetTacticPoolType() != kWingSwitchTactic)
        return -1;
    const int role = m_pTeam->SlotFormation(p->m_nSlot).role;
    if (role != kRoleWideMidNegative && role != kRoleWideMidPositive)
        return -1;
    const int otherRole = role == kRoleWideMidNegative ? kRoleWideMidPositive : kRoleWideMidNegative;
    for (int s = 1; s < CTeam::kPlayers; ++s)
        if (m_pTeam->SlotFormation(s).role == otherRole)
            return s;
    return -1;
}

const _TeamFormation_PlayerInfo& CFormationPool::GetPlayerInfo(const CPlayer* p, int col, int row, int situation) const {
    static const _TeamFormation_PlayerInfo kNone{};
    const CAIData* data = m_pTeam ? m_pTeam->GetAIData() : nullptr;
    if (!data || !p)
        return kNone;
    const int other = StandInSlot(p);
    const int slot = other > 0 ? other : p->m_nSlot;
    return data->Situation(m_pTeam->GetFormationId(), col + 5 * row + 25 * situation, slot);
}

CFormationPool::SReference CFormationPool::ReferenceFor(const M3DXVector3& ref) const {
    const CTeam& t = *m_pTeam;
    const CAIData* data = t.GetAIData();
    const TeamShareStatus* st = t.GetShareStatus();
    SReference r;
    r.ref = ref;
    // Without AI data the bands and percentages keep their defaults, band 4 at 100 percent, and
    // the rest of the reference is still worked out.
    if (data) {
        const int rx = t.ConvertPos(ref.x);
        int a = -kPitchEdgeX;
        // Four grid lines and the two pitch edges bound five bands; a is the near edge of the band
        // under test and c its far edge. Between edges 0 and 51200, a place of 12800 gives 25
        // percent. A reference past the far pitch edge matches no band and keeps 4 and 100, while
        // one before the near edge falls in band 0 with a negative percentage.
        for (int i = 0; i < 5; ++i) {
            const int c = i < 4 ? data->GetColumnGridLine(i) * 256 : kPitchEdgeX;
            if (rx < c) {
                r.colBand = i;
                r.colPct = c != a ? static_cast<int>((static_cast<int64_t>(rx) - a) * 100 / (c - a)) : 0;
                break;
            }
            a = c;
        }
        const int rz = t.ConvertPos(ref.z);
        a = -kPitchEdgeZ;
        for (int i = 0; i < 5; ++i) {
            const int c = i < 4 ? data->GetRowGridLine(i) * 256 : kPitchEdgeZ;
            if (rz < c) {
                r.rowBand = i;
                r.rowPct = c != a ? static_cast<int>((static_cast<int64_t>(rz) - a) * 100 / (c - a)) : 0;
                break;
            }
            a = c;
        }
    }
    if (t.m_duelState == -1) {
        r.situation = 1;
    } else if (t.m_duelState == 1 && st) {
        // In an attack the column percentage is forced to its full value in two cases: the ball
        // owner runs forward at his run speed or more with the reference in the last band, or the
        // ball is in its restart state. The formation then stands as far up as the band allows.
        const CPlayer* owner = st->ballOwner;
        const bool breaking =
            r.colBand == 4 && owner && t.ConvertPos(owner->GetVelocity().x) >= static_cast<int>(owner->m_nRunSpeed);
        if (breaking || (st->ball && st->ball->GetBallState() == kBallStateRestart))
            r.colPct = 100;
    }
    // This needs the bands and situation found above, because it compares records of that very
    // block. Only the first qualifying back is examined: if a role 6 player's record lies in a
    // column behind his, that player becomes the one to drop.
    if (t.m_possessionState == 1) {
        int mid = 0, hold = 0;
        SetupMidAndDefCenterInformation(mid, hold);
        for (int s = 1; s < CTeam::kPlayers; ++s) {
            const CPlayer* back = t.GetPlayer(s);
            if (!IsThePlayerThatNeedMoveBack(mid, hold, back))
                continue;
            const int backGx = GetPlayerInfo(back, r.colBand, r.rowBand, r.situation).gx;
            for (int k = 1; k < CTeam::kPlayers; ++k)
                if (t.SlotFormation(k).role == 6 &&
                    GetPlayerInfo(t.GetPlayer(k), r.colBand, r.rowBand, r.situation).gx < backGx) {
                    r.moveBack = true;
                    r.attMid = t.GetPlayer(k);
                    break;
                }
            break;
        }
    }
    return r;
}

const _TeamFormation_PlayerInfo& CFormationPool::RecordFor(CPlayer* p, const SReference& r, CPlayer** who) const {
    const int other = StandInSlot(p);
    *who = other > 0 ? m_pTeam->GetPlayer(other) : p;
    return GetPlayerInfo(p, r.colBand, r.rowBand, r.situation);
}

const _TeamFormation_PlayerInfo& CFormationPool::GetMyPosition(CPlayer* p, int* x, int* z, const M3DXVector3& ref,
                                                               int* col, int* row) {
    const SReference r = ReferenceFor(ref);
    if (col)
        *col = r.colBand;
    if (row)
        *row = r.rowBand;
    return GetMyPosition(p, x, z, r);
}

const _TeamFormation_PlayerInfo& CFormationPool::GetMyPosition(CPlayer* p, int* x, int* z, const SReference& r) {
    CPlayer* who = p;
    const _TeamFormation_PlayerInfo& info = RecordFor(p, r, &who);
    *x = ShiftedX(who, PlaceUnshifted(who, z, info, r));
    return info;
}

int CFormationPool::PlaceUnshifted(const CPlayer* p, int* z, const _TeamFormation_PlayerInfo& info,
                                   const SReference& r) {
    CTeam& t = *m_pTeam;
    const CAIData* data = t.GetAIData();
    const TeamShareStatus* st = t.GetShareStatus();
    const int state = t.GetMatchState();
    const bool attacking = t.m_duelState == 1;
    int colPct = r.colPct;
    // In open play the row percentage is fixed at the middle, so a sideways move of the reference
    // changes the place only through the record chosen by its row band.
    int rowPct = state == MS_PLAY ? 50 : r.rowPct;
    const int refRow = t.ConvertPos(t.PosToGrid(r.ref.z));
    const STeamSlotFormation& f = t.SlotFormation(p->m_nSlot);
    const int mentality = t.GetTeamTactic(0);

    int h = info.gx;
    if (f.line != 0 && state == MS_PLAY && data) {
        const int m = attacking ? data->Value(kColumnShiftByMentality + 3 * mentality + f.line) : 0;
        int u = data->Value(kColumnShiftByTactic + 3 * t.GetTeamTactic(11) + f.line);
        if (const int grid = t.getDifficultySetting(kVarDistanceGrid); grid != 0)
            u = f.line == 1 ? 0 : grid;
        h = m + info.gx + u;
        // Applies to a footballer already in the opponents' half while his team has the ball and
        // the mentality is 2 or lower. Either the chosen attacking midfielder drops six columns,
        // or, when nobody was chosen, the back goes to column 0, so one of them covers the middle.
        if (t.ConvertPos(p->m_vPos.x) > 0 && t.m_possessionState == 1 && mentality <= 2) {
            int mid = 0, hold = 0;
            SetupMidAndDefCenterInformation(mid, hold);
            if (r.moveBack && p == r.attMid)
                h = std::min(info.gx + m + u - 6, VarsManager::currentValue(kVarMaxMidfieldX));
            else if (IsThePlayerThatNeedMoveBack(mid, hold, p) && !r.moveBack)
                h = 0;
        }
    }
    h = FormationPoolClamp(h, -13, 13);
    const int o = info.gz + f.strategyOffset[1] / 2;
    const int side = refRow < o - 1 ? 1 : o >= -2 ? -1 : 0;
    // The base point lies two columns and one row short of the place, and the percentages below
    // add up to four columns and three rows. At 75 percent the column is h - 2 + 3 = h + 1.
    int X = t.GridToPos(f.strategyOffset[0] / 2 + h - 2);
    int Z = t.GridToPos(o - 1);
    // Out of play the row percentage is squeezed into one half of its range. In an attack 60
    // becomes 30 for a place with o below 0 and 80 for the others. Defenders also use half the
    // column percentage, which holds them further back.
    if (state != MS_PLAY) {
        const int v = rowPct >> 1;
        if (attacking) {
            if (colPct < 25)
                colPct = 25;
            rowPct = o < 0 ? v : v + 50;
        } else {
            colPct /= 2;
            rowPct = side == 1 ? v : side == 0 ? v + 50 : rowPct;
        }
    }
    const CFootBall* ball = st ? st->ball : nullptr;
    const M3DXVector3 ballPos = ball ? ball->GetPosition() : M3DXVector3{0, 0, 0};
    // Corner places are drawn at random within the block, so two calls for the same footballer can
    // give different targets.
    if (state == MS_CORNER) {
        X += t.GridToPos(5) * (attacking ? Math::Random(50) + 50 : Math::Random(40) + 30) / 100;
        Z += t.GridToPos(3) * (attacking ? Math::Random(70) + 25 : Math::Random(40) + 25) / 100;
    } else {
        X += colPct * t.GridToPos(t.ConvertPos(ballPos.x) < kDeepBallX ? 1 : 4) / 100;
        Z += rowPct * t.GridToPos(3) / 100;
    }
    if (state == MS_PLAY) {
        // A setting of 100 means no override, and the tactic's own width takes its place. Scaling
        // is about the pitch's long middle line: a Z of 40000 at width 80 becomes 32000.
        int w = t.getDifficultySetting(kVarWidth);
        if (w == 100 && data)
            w = data->Value(kWidthByTactic + t.GetTeamTactic(13));
        Z = static_cast<int>(static_cast<int64_t>(Z) * w / 100);
    }
    // The limits below compare in the team's frame, where larger x is always nearer the opponents'
    // goal. They run in order: pitch edge, offside line, then box, each working on the result of
    // the one before.
    int fx = t.ConvertPos(X);
    if (fx > kPitchEdgeX)
        fx = kTargetLimitX;
    const int offside = t.ConvertPos(t.m_offsideLine);
    if (fx > offside && state != MS_PENALTY)
        fx = offside - kOffsideMargin;
    // While the ball is out wide, an attacker whose place is central is held at the edge of the
    // box instead of running in deep.
    if (t.m_duelState == 1 && fx > kBoxLimitX && std::abs(Z) < kBoxHalfWidth && std::abs(ballPos.z) > kBoxHalfWidth)
        fx = kBoxLimitX;
    *z = FormationPoolClamp(Z, -kLimitZ, kLimitZ);
    return fx;
}

// The shift is added after the change to world coordinates, so its sign has to suit the direction
// the team attacks. The clamp comes after the addition, which keeps even a large shift on the
// pitch.
int CFormationPool::ShiftedX(const CPlayer* p, int fx) const {
    const CTeam& t = *m_pTeam;
    const int state = t.GetMatchState();
    // The formation shift moves the whole formation up after the limits (so a shifted target may stand
    // beyond the offside line), though never off the pitch.
    int X = FormationPoolClamp(t.ConvertPos(fx) + m_nFormationShift, -kTargetLimitX, kTargetLimitX);
    // Slot 10 alone gets this line when his team defends under setting 0 of tactic 18. In play he
    // stands on the offside line if it is less than eight cells up; otherwise he is kept from
    // dropping more than one cell into his own half.
    if (t.GetTeamTactic(18) == 0 && t.m_duelState == -1 && p->m_nSlot == 10) {
        if (state == MS_PLAY) {
            if (t.ConvertPos(t.m_offsideLine) < kSweeperLine)
                X = t.m_offsideLine;
        } else if (t.ConvertPos(X) < kSweeperOutOfPlay) {
            X = t.ConvertPos(kSweeperOutOfPlay);
        }
    }
    return X;
}

void CFormationPool::Update() {
    if (!m_pTeam)
        return;
    CTeam& t = *m_pTeam;
    const TeamShareStatus* st = t.GetShareStatus();
    const CPlayer* capture = st && st->ball ? st->ball->GetCapture() : nullptr;
    const bool keeperHolds = capture && capture->m_nSlot == 0;
    const CTeamManager* tm = st ? st->owner : nullptr;
    const IMatchGameCore* core = tm && tm->m_pAIManager ? tm->m_pAIManager->Services().core : nullptr;
    const float inc = getTimeBasedInc(MatchFrameMs(core));
    const int delay = t.getDifficultySetting(kVarSupporterDelay);
    const int grade = t.getDifficultySetting(kVarSupporterDelayGrade);
    // The index advances only for a member who stays. After Remove another member may stand at the
    // same index, and stepping on would pass him over.
    for (int i = 0; i < m_count;) {
        CPlayer* p = m_members[i];
        if (p->m_nSlot == 0 || p->GetCommandId() == PC_GET_BALL) {
            Remove(p->m_nSlot);
            continue;
        }
        // A footballer under direct input keeps his own orders, except while a goalkeeper holds
        // the ball, when he is placed like the others.
        if (p->GetCommandId() == PC_INPUT_HANDLE && !keeperHolds) {
            ++i;
            continue;
        }
        const CPlayerCommand* cmd = p->GetCurrentCommand();
        // Turning a footballer whose command is complete takes precedence over a new position, and
        // his update timer does not advance in that tick.
        if (cmd && cmd->IsComplete() && p->m_nDir != p->m_nDirToBall) {
            TurnToBall(p, false);
            ++i;
            continue;
        }
        const int slot = p->m_nSlot;
        m_fUpdateTimer[slot] += inc;
        // Slots 1, 5 and 9 wait for the delay alone, 2, 6 and 10 for one grade more, 3 and 7 for
        // two, 4 and 8 for three, so the team does not start moving in one tick. Possession state
        // 1 drops the wait and updates each tick.
        if (static_cast<int>(m_fUpdateTimer[slot]) >= delay + ((slot - 1) % 4) * grade || t.m_possessionState == 1) {
            // The timer restarts even if the inertia command below blocks the update, so that
            // footballer waits a whole turn again.
            m_fUpdateTimer[slot] = 0;
            if (p->GetCommandId() != PC_LOSE_BALL_INERTIA)
                UpdateOnePlayer(p, i, m_vReference);
        }
        ++i;
    }
}

void CFormationPool::IssueRunTo(CPlayer* p, int kind, int speed, int faceRun, const M3DXVector3& dest) {
    _Cmd_Param_RunTo run;
    run.iRunKind = kind;
    run.iSpeed = speed;
    run.bFaceRun = faceRun;
    run.vDest = dest;
    Orders::SetCommand<PC_RUN_TO>(*p, run);
}

void CFormationPool::TurnToBall(CPlayer* p, bool best) {
    _Cmd_Param_TurnOn turn;
    turn.iDir = best ? p->GetBestDirTurnToBall() : p->m_nDirToBall;
    Orders::SetCommand<PC_TURN_ON>(*p, turn);
}

void CFormationPool::UpdateOnePlayer(CPlayer* p, int member, const M3DXVector3&) {
    CTeam& t = *m_pTeam;
    const int state = t.GetMatchState();
    // Command locks last only through a throw-in. They are released before the substitution test,
    // so the lock goes even when no new order follows.
    if (p->m_nCommandLock != -1 && state != MS_THROWIN)
        p->m_nCommandLock = -1;
    if (state == MS_SUBSTITUTION)
        return;
    const int cmd = p->GetCommandId();
    // Runs, turns and passes may finish; any other unfinished command is cancelled, since it would
    // compete with the run order given further down.
    if (!p->IsCommandFinished() && cmd != PC_RUN_TO && cmd != PC_TURN_ON && cmd != PC_SHORT_PASS && cmd != PC_LONG_PASS)
        p->CancelCurrentCommand();

    const int slot = p->m_nSlot;
    int tx = 0, tz = 0;
    const _TeamFormation_PlayerInfo* record = nullptr;
    if (state == MS_PLAY) {
        // In play the target is the tick's default position, which the team placed from this reference;
        // the reference still gives the formation record the arrival test reads.
        CPlayer* who = p;
        record = &RecordFor(p, ReferenceFor(m_vReference), &who);
        const STeamSlotCell& cell = t.SlotCell(slot);
        tx = cell.targetX;
        tz = cell.targetZ;
        MoveOutOfCrowd(p, tx, tz);
    } else {
        record = &GetMyPosition(p, &tx, &tz, m_vReference, nullptr, nullptr);
    }
    const M3DXVector3 target{tx, 0, tz};

    const int partner = p->m_nCoverPartner;
    const int swap = t.SlotFormation(slot).swapSlot;
    const int zoneOf = partner >= 1 && partner < CTeam::kPlayers ? partner
                       : swap > 0 && swap < CTeam::kPlayers    ? swap
                                                                : slot;
    // -1 inside the zone of the record, else the distance from its point: the narrow radius only on
    // the point itself, and an arrival kept only one unit from it.
    const int w = IsPlayerInNextActiveZone(t, zoneOf, *record);
    const int radius = state == MS_PLAY ? (w == 0 ? kArriveOnZonePoint : kArriveInPlay) : kArriveOtherwise;
    bool arrived = Within(p->m_vPos, target, radius);

    const int pc = WorldCell(p->m_vPos.x);
    const int tc = WorldCell(target.x);
    const int rc = WorldCell(p->m_vMoveTarget.x);
    // A negative product means that the target and the goal of the present run lie on opposite
    // sides of him along x. From cell 3 with target 5 and run goal 1 it is 2 * -2 = -4, so the run
    // is stopped and a new one can start. A target or goal in his own cell gives 0 and leaves the
    // run alone.
    if ((tc - pc) * (rc - pc) < 0) {
        if (p->GetCommandId() == PC_RUN_TO && !p->IsCommandFinished())
            p->CancelCurrentCommand();
        if (p->GetStateId() == PS_RUN_TO && p->GetCurrentState())
            p->GetCurrentState()->SetComplete(true);
        arrived = false;
        m_arrival[member] = kRunning;
    } else if (!(arrived && p->GetCommandId() != PC_PRESS && w == 1)) {
        m_arrival[member] = kRunning;
    }

    const TeamShareStatus* st = t.GetShareStatus();
    // An attacker within a cell and a half of his place gets no new order while someone has the
    // ball. A run already under way is not cancelled here.
    if (Within(p->m_vPos, target, kNearAttack) && t.m_duelState == 1 && st && st->ballOwner) {
        m_arrival[member] = kSettled;
        return;
    }
    const bool eager = GetDifficult() != 0 || t.GetMyTeamInputCount() > 0;
    switch (m_arrival[member]) {
    case kAboutToTurn:
        if (Within(p->m_vPos, p->m_vMoveTarget, kTurnNear)) {
            TurnToBall(p, true);
            m_arrival[member] = kSettled;
        }
        return;
    case kRunning: {
        // Both distances count: near the target, and near the goal of his last run. Otherwise he
        // would be stopped halfway through a run that merely passes the target.
        if (arrived && Within(p->m_vPos, p->m_vMoveTarget, kSettleNear)) {
            if (p->m_nDir == p->m_nDirToBall)
                Orders::SetCommand<PC_WAIT>(*p);
            else
                TurnToBall(p, true);
            m_arrival[member] = kSettled;
            return;
        }
        if (!arrived) {
            // During a throw-in an existing run does not count, so each update gives a fresh order
            // instead of adjusting the old one.
            const bool running = p->GetCommandId() == PC_RUN_TO && !p->IsCommandFinished() && state != MS_THROWIN;
            if (!running) {
                // With the inclusive limit of 8191, a distance of one full cell, 8192, already
                // counts as far.
                const bool far = !Within(p->m_vPos, target, kFarRun - 1);
                int kind = 0, speed = far && eager ? 1 : 0, face = far ? 1 : 0;
                // An attacker whose place lies behind him, seen in the team's frame, goes back
                // with run kind 1 at his walk speed. The test for play afterwards overrides the
                // speed, so out of play it is 0 in this case too.
                if (t.m_duelState == 1 && t.ConvertPos(target.x) < t.ConvertPos(p->m_vPos.x)) {
                    kind = 1;
                    face = 1;
                    speed = p->m_nWalkSpeed;
                }
                if (state != MS_PLAY)
                    speed = 0;
                IssueRunTo(p, kind, speed, face, target);
            } else {
                ModifyDestination(p, target);
            }
            // Covers a running state that ended before reaching its goal: without a new order he
            // would stay there although the target is still away.
            if (p->IsStateFinished() && !Within(p->m_vPos, p->m_vMoveTarget, kRerunBeyond)) {
                const bool far = !Within(p->m_vPos, p->m_vMoveTarget, kFarRun - 1);
                IssueRunTo(p, 0, far && eager ? 1 : 0, far && state != MS_THROWIN ? 1 : 0, target);
            }
        }
        return;
    }
    case kSettled:
        Idle(p, member, target);
        return;
    default:
        return;
    }
}

// Replaces a crowded target cell (more than kCrowded on the occupancy grid) by one a column nearer the
// own goal; the target becomes that cell's centre. The player's own marks move with his target.
void CFormationPool::MoveOutOfCrowd(CPlayer* p, int& tx, int& tz) {
    CTeam& t = *m_pTeam;
    const int slot = p->m_nSlot;
    // His old mark is taken off before counting, otherwise he would count towards the crowd in his
    // own cell and could be pushed out of it.
    if (m_marked[slot][0] >= 0)
        t.DelMyPosGrid(m_marked[slot][0], m_marked[slot][1]);
    // The grid has its middle at column 16, row 10. An x of 20000 lies in world cell 2 and so in
    // column 18; the way back subtracts the same 16 and 10.
    int c = WorldCell(tx) + 16;
    int r = WorldCell(tz) + 10;
    if (t.Occupancy(c, r) > kCrowded) {
        const int k = t.GetAttackDirection() ? 1 : -1;
        const int sigma = t.PosToGrid(tz) < 0 ? -1 : 1;
        const bool nearSide = r - sigma >= 1 && r - sigma <= 20;
        const bool farSide = r + sigma >= 1 && r + sigma <= 20;
        // Steps one column at a time towards the own goal, skipping columns outside 1 to 32. Where
        // a neighbouring row exists, the first valid column ends the search: the row is kept if
        // there is room, else it moves one step, by preference towards the middle. From column 18,
        // row 13, attacking towards positive x, that is (17, 13) or (17, 12).
        for (int n = 1, cc = c - k; n <= kMaxReplacementColumns; ++n, cc -= k) {
            if (cc < 1 || cc > 32)
                continue;
            const bool free = t.Occupancy(cc, r) < kCrowded + 1;
            if (nearSide || farSide) {
                r = free ? r : nearSide ? r - sigma : r + sigma;
                c = cc;
                break;
            }
            if (free) {
                c = cc;
                break;
            }
        }
        tx = (c - 16) * CTeam::kCell;
        tz = (r - 10) * CTeam::kCell;
        // The moved target is written back to the slot's cell, so that other readers of the team's
        // table see the place he really heads for.
        STeamSlotCell& cell = t.SlotCell(slot);
        cell.targetX = tx;
        cell.targetZ = tz;
        cell.targetGx = static_cast<int8_t>(t.PosToGrid(tx));
        cell.targetGz = static_cast<int8_t>(t.PosToGrid(tz));
    }
    // The remembered cell must be the one just marked, because Remove, Clean and the next call use
    // it to take the mark off again.
    t.SetMyPosGrid(c, r);
    m_marked[slot][0] = c;
    m_marked[slot][1] = r;
}

// A run already going to dest is left alone: re-aiming it restarts its running step.
void CFormationPool::ModifyDestination(CPlayer* p, const M3DXVector3& dest) {
    if (p->m_vMoveTarget.x == dest.x && p->m_vMoveTarget.z == dest.z)
        return;
    if (p->GetCommandId() == PC_RUN_TO && p->GetCurrentCommand())
        static_cast<CPlayerCmd_RunTo*>(p->GetCurrentCommand())->ModifyDestination(&dest);
}

void CFormationPool::Idle(CPlayer* p, int member, const M3DXVector3& target) {
    const TeamShareStatus* st = m_pTeam->GetShareStatus();
    const CTeamManager* tm = st ? st->owner : nullptr;
    const IMatchGameCore* core = tm && tm->m_pAIManager ? tm->m_pAIManager->Services().core : nullptr;
    // One frame's increment is added per call, so the limit of 20 measures passes through here and
    // not the time between them.
    m_fIdleTimer[member] += getTimeBasedInc(MatchFrameMs(core));
    // No drift starts while he faces away from the ball; Update turns him once his present command
    // is complete.
    if (p->m_nDir != p->m_nDirToBall)
        return;
    if (p->GetStateId() == PS_WAIT && static_cast<int>(m_fIdleTimer[member]) > kIdleTicks) {
        const int away = Within(p->m_vPos, target, kDriftNearTarget)
                             ? -1
                             : CVectorHelper::DirFromCoordinate(p->m_vPos.x - target.x, p->m_vPos.z - target.z);
        int dir = Math::Random(0, 15);
        // At most 13 of the 16 directions are excluded, so a few draws find one; the bound keeps the
        // loop finite whatever the random source does.
        for (int tries = 0; tries < 64 && CVectorHelper::DirDiffAbsIn(2, dir, away); ++tries)
            dir = Math::Random(0, 15);
        // The drift point lies one cell from the target, not from where he stands, so repeated
        // drifts stay around his place instead of adding up.
        const M3DXVector3 step = CVectorHelper::Vec3FromDirAndLen(kDriftLength, dir);
        m_vDrift[member] = M3DXVector3{target.x + step.x, 0, target.z + step.z};
        IssueRunTo(p, 0, 2, 0, m_vDrift[member]);
    } else if (Within(p->m_vPos, m_vDrift[member], kDriftArrived) && p->GetStateId() == PS_RUN_TO) {
        m_fIdleTimer[member] = 0;
        Orders::SetState<PS_WAIT>(*p);
    }
}
