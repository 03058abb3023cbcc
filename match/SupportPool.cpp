// The support pool: membership by support type, each member's run to his target and wait, and the target
// searches (a free neighbouring cell beside the owner, a free cell in the lanes ahead, a fixed point).
// Fed by CTeam::AssignSupportPlayerEX (TeamSupport.cpp); ticked by the team's AI cycle.
#include "match/SupportPool.h"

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
#include "match/behaviour/PlayerStates.h"

#include "engine/math/VectorHelper.h"

#include <cstdlib>

namespace {

// Targets are kept inside these lines: beyond the edge they are put back a little way inside it.
constexpr int kTargetEdgeX = 0x20E00;
// An x beyond 0x20E00 comes back 768 units inside that edge, so 0x20F00 becomes 0x20B00, while
// 0x20D00, which lies between the two values, is left as it is.
constexpr int kSupportPoolTargetLimitX = 0x20B00;
constexpr int kTargetEdgeZ = 0x14E00;
constexpr int kTargetLimitZ = 0x14B00;
// A forward runner this far from the ball along x keeps re-aiming his run.
constexpr int kForwardRunBallReach = 9999;
// A member whose target is within this many 256-unit steps in x and z is already there.
constexpr int kArrivedSteps = 8;
constexpr int kCloseSupportStep = 0x3000;
constexpr int kSeekFallbackAhead = 40960;
constexpr int kSeekOffsideMargin = 8191;
constexpr int kWideMaxAcross = 0xA800;
// GetSupportDir: an opponent within this angle of the line from the reference player stands in it,
// within the wider one to a side; either only when no farther than the supporter plus this reach.
constexpr int kInLineAngle = 910;
constexpr int kSideAngle = 4096;
constexpr int kBlockReach = 7680;
// ai.bin: supporters nearer than this (x256) to the reference player, or farther than the next, may
// not come nearer / go farther.
constexpr int kOffsetSupportNear = 548;
constexpr int kOffsetSupportFar = 552;
constexpr int kPressCommand = PC_PRESS;
// Higher than the largest occupancy either search accepts (0 for close support, up to 2 for space
// seeking), so a cell off the grid is always rejected. Keep it above those limits if they change.
constexpr int kOccupiedOutside = 3;

// One cell in each team-frame dir8 (0 = -z, 2 = +x, 4 = +z, 6 = -x).
constexpr int kDir8Step[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

// The temporary marks of the space search around a cell: (x offset, z offset).
constexpr int kSeekPattern[22][2] = {
    {-1, 0},  {1, 0},   {2, 0},   {3, 0},                                              // z offset 0
    {-2, -1}, {-1, -1}, {0, -1},  {1, -1}, {2, -1}, {-2, 1}, {-1, 1}, {0, 1}, {1, 1}, {2, 1}, // z +-1
    {-2, -2}, {-1, -2}, {0, -2},  {1, -2}, {-2, 2}, {-1, 2}, {0, 2},  {1, 2},           // z +-2
};

// The detailed positions that play wide (full-backs, wide midfielders, wingers).
bool IsWideDetailPos(int pos) {
    switch (pos) {
    case 2: case 4: case 16: case 32: case 128: case 256: case 1024: case 2048:
        return true;
    default:
        return false;
    }
}

// The remainder of a negative number is negative in C++, so -3 % 8 is -3; adding 8 and reducing
// again gives 5, a valid index into the eight directions.
int Mod8(int v) { return ((v % 8) + 8) % 8; }

} // namespace

void CSupportPool::InitializePool(CTeam* team) {
    CAIPool::InitializePool(team);
    for (SRecord& r : m_records)
        r = SRecord{};
}

// Returns the ball's holder whichever team he belongs to, and this team's expected receiver when
// nobody holds it. Null when there is neither; both target searches then drop the supporter.
const CPlayer* CSupportPool::ReferencePlayer() const {
    const TeamShareStatus* st = m_pTeam ? m_pTeam->GetShareStatus() : nullptr;
    if (!st)
        return nullptr;
    if (st->ballOwner)
        return st->ballOwner;
    return st->expectedReceiver[m_pTeam->GetTeamIndex() & 1];
}

// The amount a wait timer loses per update, taken from the frame's length so that waits do not
// depend on the frame rate.
float CSupportPool::TickIncrement() const {
    const TeamShareStatus* st = m_pTeam ? m_pTeam->GetShareStatus() : nullptr;
    const CTeamManager* tm = st ? st->owner : nullptr;
    const IMatchGameCore* core = tm && tm->m_pAIManager ? tm->m_pAIManager->Services().core : nullptr;
    return getTimeBasedInc(MatchFrameMs(core));
}

// Returns 1 when the player is in the pool afterwards with type t, or 0 when he is refused. Close
// and special-area entries keep whatever waitTimer the record already holds, and their first phase
// waits that out before choosing a target.
int CSupportPool::Add(int slot, _SupportType t) {
    if (!m_pTeam || slot < 0 || slot >= kCapacity)
        return 0;
    CTeam& team = *m_pTeam;
    CPlayer& p = *team.GetPlayer(slot);
    SRecord& r = m_records[slot];
    // Roles 5 and 2 are refused as space seekers. When no slot from 1 up has role 5, the highest
    // slot with role 8 stays back in its place: with role 8 in slots 6, 7 and 8, slot 8 is refused
    // and the other two may go.
    if (t == SUPPORT_SEEK_SPACE) {
        int lastMid = -1;
        bool holding = false;
        for (int s = 1; s < CTeam::kPlayers; ++s) {
            const int role = team.SlotFormation(s).role;
            if (role == 8)
                lastMid = s;
            if (role == 5)
                holding = true;
        }
        const int role = team.SlotFormation(slot).role;
        if (role == 5 || role == 2 || (!holding && slot == lastMid))
            return 0;
        r.waitTimer = 0;
    } else if (t == SUPPORT_FORWARD_RUN) {
        // Directions here run 0-15, with 4 along +x and 12 along -x. A man already past 0x16800 in
        // the attacking direction, or whose direction to the ball passes the one-step test against
        // the attack, seeks space instead of running forward.
        const int attack = team.GetAttackDirection() ? 4 : 12;
        if (team.ConvertPos(p.m_vPos.x) > 0x16800 || CVectorHelper::DirDiffAbsIn(1, p.m_nDirToBall, attack)) {
            t = SUPPORT_SEEK_SPACE;
            r.waitTimer = 0;
        }
    }
    // A player already in a support pool is given the new task from its first phase without
    // joining again. His lastType is left alone on this path.
    if (p.m_pAIPool && p.m_pAIPool->GetType() == POOL_SUPPORT) {
        r.phase = 0;
        r.type = t;
        return 1;
    }
    const int added = CAIPool::Add(slot);
    if (added) {
        r.phase = 0;
        r.type = t;
    } else {
        // When the base pool refuses him, the record keeps its old type, and it is that type, not
        // the requested one, that goes into lastType below.
        t = static_cast<_SupportType>(r.type);
    }
    if (t != SUPPORT_ARRIVED)
        r.lastType = t;
    return added;
}

// The value in last is written before the call, so it survives when a member is merely given a new
// task or when t is SUPPORT_ARRIVED. A fresh entry of another type overwrites it with its own
// type.
int CSupportPool::Add(int slot, _SupportType t, _SupportType last) {
    if (slot >= 0 && slot < kCapacity)
        m_records[slot].lastType = last;
    return Add(slot, t);
}

// The pair picks the entry of the AI data table that a special-area run aims at. It is read when
// the run's first phase works out the target, so it has to be set before then; a later change does
// not move a run already ordered.
void CSupportPool::SetSpecialArea(int slot, int a, int b) {
    if (slot < 0 || slot >= kCapacity)
        return;
    m_records[slot].specialSlot = b;
    m_records[slot].specialArea = a;
}

// A seeker whose run has finished no longer counts, because his type has by then become
// SUPPORT_ARRIVED.
bool CSupportPool::HavePlayerForSeekingSpace() const {
    for (int i = 0; i < m_count; ++i)
        if (m_members[i] && Record(m_members[i]->m_nSlot).type == SUPPORT_SEEK_SPACE)
            return true;
    return false;
}

void CSupportPool::Update() {
    if (!m_pTeam || m_count == 0)
        return;
    const TeamShareStatus* st = m_pTeam->GetShareStatus();
    const CFootBall* ball = st ? st->ball : nullptr;
    // Outside open play the set pieces place the players: nobody stays to support.
    if ((ball && ball->GetCapture()) || MatchState() != MS_PLAY) {
        // The loop takes the first member each time and relies on Remove to shrink m_count and
        // move another member to the front. A press command is cancelled on the way out; other
        // commands are left running.
        while (m_count > 0) {
            CPlayer* p = m_members[0];
            if (p->GetCommandId() == kPressCommand)
                p->CancelCurrentCommand();
            Remove(p->m_nSlot);
        }
        return;
    }
    // Members leave during their own steps: walk a copy so that each one present now steps once.
    int slots[kCapacity];
    const int n = m_count;
    for (int i = 0; i < n; ++i)
        slots[i] = m_members[i]->m_nSlot;
    for (int i = 0; i < n; ++i)
        if (Contains(slots[i]))
            UpdateOneSupporter(slots[i]);
}

// Gives a new run when the player has no command, a finished one or one of another kind,
// cancelling the last if it is still going. A run under way is merely pointed at the new target,
// so kind, speed and faceRun have no effect on it.
void CSupportPool::RunToTarget(CPlayer& p, const SRecord& r, int kind, int speed, int faceRun) {
    const int cmd = p.GetCommandId();
    if (cmd == 0 || p.IsCommandFinished() || cmd != PC_RUN_TO) {
        if (cmd != 0 && !p.IsCommandFinished())
            p.CancelCurrentCommand();
        _Cmd_Param_RunTo run;
        run.iRunKind = kind;
        run.iSpeed = speed;
        run.bFaceRun = faceRun;
        run.vDest = r.target;
        Orders::SetCommand<PC_RUN_TO>(p, run);
        return;
    }
    if (p.m_vMoveTarget.x == r.target.x && p.m_vMoveTarget.z == r.target.z)
        return;
    // The cast holds because the branch above has returned for every command other than an
    // unfinished PC_RUN_TO.
    if (CPlayerCommand* c = p.GetCurrentCommand())
        static_cast<CPlayerCmd_RunTo*>(c)->ModifyDestination(&r.target);
}

namespace {
void TurnToBall(CPlayer& p) {
    // A turn under way is left to finish: ordering it again each tick would restart it.
    if (p.GetCommandId() == PC_TURN_ON && !p.IsCommandFinished())
        return;
    _Cmd_Param_TurnOn turn;
    turn.iDir = p.GetBestDirTurnToBall();
    Orders::SetCommand<PC_TURN_ON>(p, turn);
}
} // namespace

// One step of a member's task. Phase 0 picks the target and orders the run, phase 1 waits for it
// to end, then SUPPORT_ARRIVED holds him for a while before he leaves. Forward runs skip that type
// and use a wait command instead. Both cmd and finished describe the command on entry, not one
// ordered during this step.
void CSupportPool::UpdateOneSupporter(int slot) {
    CPlayer& p = *m_pTeam->GetPlayer(slot);
    SRecord& r = m_records[slot];
    const int cmd = p.GetCommandId();
    const bool finished = cmd != 0 && p.IsCommandFinished();
    switch (r.type) {
    case SUPPORT_FORWARD_RUN: {
        if (r.phase == 0) {
            GetSupportPostion(slot);
            RunToTarget(p, r, 0, 1, 1);
            r.phase = 1;
            return;
        }
        const TeamShareStatus* st = m_pTeam->GetShareStatus();
        const CFootBall* ball = st ? st->ball : nullptr;
        // While the ball is within reach along x, ahead or behind, each update moves the target on
        // from his present position, so the run does not catch up with it. Once the ball is
        // farther away the target stays put and the run can end.
        if (ball && std::abs(ball->GetPosition().x - p.m_vPos.x) <= kForwardRunBallReach) {
            if (cmd == 0)
                return;
            if (cmd == PC_RUN_TO && !finished) {
                GetSupportPostion(slot);
                RunToTarget(p, r, 0, 1, 1);
            }
        }
        // Two finished commands end the task: the run is followed by a wait, and the finished wait
        // takes him out of the pool.
        if (finished) {
            if (cmd == PC_WAIT) {
                Remove(slot);
            } else {
                _Cmd_Param_Wait wait;
                wait.fWaitTime = kForwardRunWait;
                Orders::SetCommand<PC_WAIT>(p, wait);
            }
        }
        return;
    }
    case SUPPORT_CLOSE:
    case SUPPORT_SEEK_SPACE:
    case SUPPORT_SPECIAL_AREA:
        if (r.phase == 0) {
            // The update that brings the timer to zero still returns, and the run starts on the
            // next one. With a timer of 3 and a step of 2 it goes 3, 1, 0, and the third update
            // moves on.
            if (r.waitTimer > 0) {
                r.waitTimer -= TickIncrement();
                if (r.waitTimer < 0)
                    r.waitTimer = 0;
                return;
            }
            // A close supporter faces the ball before a target is chosen. He stays in phase 0
            // until the two directions match.
            if (r.type == SUPPORT_CLOSE && p.m_nDir != p.m_nDirToBall) {
                TurnToBall(p);
                return;
            }
            GetSupportPostion(slot);
            // The target searches remove the member when there is no reference player, so he must
            // not be given a run after that.
            if (!Contains(slot))
                return;
            // Positions are compared in whole 256-unit steps on both axes. From x 0x1000 (step 16)
            // to 0x18FF (step 24) is 8 steps, so he counts as there although 2303 units remain. He
            // leaves at once, without the arrival wait.
            if (std::abs((p.m_vPos.x >> 8) - (r.target.x >> 8)) <= kArrivedSteps &&
                std::abs((p.m_vPos.z >> 8) - (r.target.z >> 8)) <= kArrivedSteps) {
                Remove(slot);
                return;
            }
            if (r.type == SUPPORT_CLOSE) {
                // A close supporter already running is redirected through his run state at his
                // present speed, which avoids restarting the run; otherwise he gets a fresh order.
                if (cmd == PC_RUN_TO && !finished) {
                    if (p.GetStateId() == PS_RUN_TO && p.GetCurrentState())
                        static_cast<CPlayerState_RunTo*>(p.GetCurrentState())
                            ->ModifyDestination(&r.target, p.m_nRunSpeed, false, true);
                } else {
                    RunToTarget(p, r, 1, p.m_nRunSpeed, 0);
                }
            } else {
                RunToTarget(p, r, 0, 1, 1);
            }
            r.phase = 1;
            return;
        }
        // If he is not facing the ball a turn is ordered now, and the arrival wait below starts
        // counting once that turn has finished. If he is, the finished run stays his command and
        // the count starts on the next update.
        if (finished) {
            if (p.m_nDir != p.m_nDirToBall)
                TurnToBall(p);
            r.type = SUPPORT_ARRIVED;
            r.waitTimer = kArrivedWait;
        }
        return;
    case SUPPORT_ARRIVED:
        if (!finished)
            return;
        if (r.waitTimer > 0) {
            r.waitTimer -= TickIncrement();
            if (r.waitTimer < 0)
                r.waitTimer = 0;
            return;
        }
        Remove(slot);
        return;
    default:
        return;
    }
}

// Fills the record's target for its type, then applies the pitch limits and finally the offside
// line. The close and seek searches may remove the member, so callers using those types must check
// that he is still in the pool.
void CSupportPool::GetSupportPostion(int slot) {
    CTeam& team = *m_pTeam;
    const CPlayer& p = *team.GetPlayer(slot);
    SRecord& r = m_records[slot];
    switch (r.type) {
    case SUPPORT_FORWARD_RUN: {
        const M3DXVector3 ahead = CVectorHelper::Vec3FromDirAndLen(kForwardRunLength, team.GetAttackDirection() ? 4 : 12);
        r.target = M3DXVector3{p.m_vPos.x + ahead.x, 0, p.m_vPos.z + ahead.z};
        break;
    }
    case SUPPORT_CLOSE:
        GetBestScoopPositionEX(slot, &r.target);
        break;
    case SUPPORT_SEEK_SPACE:
        GetBestSeekPositionEX(slot, &r.target);
        break;
    // The table is in 256-unit steps in the team's own frame, and ConvertPos turns it to the side
    // being attacked. Without AI data the previous target stands.
    case SUPPORT_SPECIAL_AREA:
        if (const CAIData* data = team.GetAIData())
            r.target = M3DXVector3{team.ConvertPos(data->SupportX(r.specialArea, r.specialSlot) * 256), 0,
                                   team.ConvertPos(data->SupportZ(r.specialArea, r.specialSlot) * 256)};
        break;
    default:
        break;
    }
    if (r.target.x > kTargetEdgeX)
        r.target.x = kSupportPoolTargetLimitX;
    else if (r.target.x < -kTargetEdgeX)
        r.target.x = -kSupportPoolTargetLimitX;
    if (r.target.z > kTargetEdgeZ)
        r.target.z = kTargetLimitZ;
    else if (r.target.z < -kTargetEdgeZ)
        r.target.z = -kTargetLimitZ;
    // Both values are compared in the team's frame, so one test serves both attacking directions.
    // Attacking towards -x with the line at -50000, a target at -60000 compares as 60000 against
    // 50000 and is pulled back to -50000; z is kept.
    if (team.ConvertPos(r.target.x) > team.ConvertPos(team.m_offsideLine))
        r.target.x = team.m_offsideLine;
}

// Marks which of the eight team-frame directions the supporter may move in, judged from the
// reference player. All stay open when there is nobody to judge from. Returns false when none is
// left; the close search ignores that and goes by the array.
bool CSupportPool::GetSupportDir(int slot, bool open[8]) const {
    for (int i = 0; i < 8; ++i)
        open[i] = true;
    const CPlayer* o = ReferencePlayer();
    if (!o || !m_pTeam)
        return true;
    const CTeam& team = *m_pTeam;
    const CPlayer& p = *team.GetPlayer(slot);
    const int a = CVectorHelper::DegreeFromCoordinate(p.m_vPos.x - o->m_vPos.x, p.m_vPos.z - o->m_vPos.z);
    const int length = CVectorHelper::Distance(p.m_vPos.x - o->m_vPos.x, p.m_vPos.z - o->m_vPos.z);
    bool inLine = false, sideA = false, sideB = false;
    if (const CTeam* opp = team.GetOpponent())
        for (int s = 1; s < CTeam::kPlayers; ++s) {
            const CPlayer& q = *opp->GetPlayer(s);
            if (q.GetControl() == CPlayer::kControlOff)
                continue;
            const int dx = q.m_vPos.x - o->m_vPos.x, dz = q.m_vPos.z - o->m_vPos.z;
            const int d = CVectorHelper::Distance(dx, dz);
            if (d > length + kBlockReach)
                continue;
            const int b = CVectorHelper::DegreeFromCoordinate(dx, dz);
            const int delta = std::abs(CVectorHelper::DegreeDiff(b, a));
            if (delta <= kInLineAngle)
                inLine = true;
            else if (delta <= kSideAngle) {
                // With the supporter at angle 10000, an opponent at 10500 stands in line, one at
                // 8000 is on side A and one at 12000 on side B.
                if (b < a || b - a > kSideAngle)
                    sideA = true;
                else
                    sideB = true;
            }
        }
    const int g = team.ConvertDir(CVectorHelper::DirFromDegree(a));
    // Turns the closed sets below so that 2 points from the reference player out through the
    // supporter and 6 points back. A supporter straight ahead (g 4) gives 0 and leaves them
    // unturned; g 6 gives 1 and turns them by one eighth.
    const int k0 = Mod8(8 - ((4 - g) >> 1));
    const auto close = [&](int n) { open[Mod8(k0 + n)] = false; };
    // Moving straight out or straight back would keep him behind the same opponent, so both are
    // closed. Opponents on both sides close everything but 6, and one in line as well closes that
    // too.
    if (inLine) {
        close(2);
        close(6);
    }
    if (sideA)
        for (int n : {0, 1, 7, 2})
            close(n);
    if (sideB)
        for (int n : {2, 3, 4, 5})
            close(n);
    const CAIData* data = team.GetAIData();
    const int nearest = data ? data->Value(kOffsetSupportNear) * 256 : 0;
    const int farthest = data ? data->Value(kOffsetSupportFar) * 256 : 0;
    // Too near leaves 1, 2 and 3, the ways out; too far leaves 5, 6 and 7, the ways back. The test
    // on data matters because farthest is 0 without it and any length would count as too far.
    if (length < nearest) {
        for (int n : {0, 4, 5, 6, 7})
            close(n);
    } else if (data && length >= farthest) {
        for (int n : {0, 1, 2, 3, 4})
            close(n);
    }
    // The direction behind the reference player's back is closed too. It is already in the team's
    // frame, so it is not turned by k0: facing 4 gives 12, which is entry 6, or -x.
    open[((team.ConvertDir(o->m_nDir) + 8) & 15) / 2] = false;
    for (int i = 0; i < 8; ++i)
        if (open[i])
            return true;
    return false;
}

namespace {
// The wide flag of the two target searches: a wide player, more a runner than a passer, with room ahead.
bool PlaysWide(const CTeam& team, const CPlayer& p) {
    if (!IsWideDetailPos(p.m_nDetailPos))
        return false;
    const uint8_t* skill = team.GetWorkingAbility(team.GetSlotMember(p.m_nSlot));
    return skill[11] < skill[17] && team.InFormationArea(&p, true) != 0;
}
} // namespace

void CSupportPool::GetBestScoopPositionEX(int slot, M3DXVector3* out) {
    CTeam& team = *m_pTeam;
    const CPlayer& p = *team.GetPlayer(slot);
    if (!ReferencePlayer()) {
        Remove(slot);
        *out = p.m_vPos;
        return;
    }
    bool open[8];
    GetSupportDir(slot, open);
    // Slot cells are in the team's frame while the occupancy grid is fixed to the pitch, so u
    // mirrors them before the offsets are added. Cell (5, -2) with u -1 is column 11, row 12.
    const int u = team.GetAttackDirection() ? 1 : -1;
    const STeamSlotCell& cell = team.SlotCell(slot);
    team.DelMyPosGrid(u * cell.gx + 16, u * cell.gz + 10);
    const bool wide = PlaysWide(team, p);
    // Wide players look towards their own touchline first and others towards the middle: at
    // negative gz a wide player prefers -z and any other +z.
    bool minusSide = cell.gz < 0 ? wide : !wide;
    if (!open[1] && open[2])
        minusSide = false;
    const int area = team.InFieldArea(&p);
    const int goal = team.ConvertDir(CVectorHelper::DirFromDegree(team.DegreeToGoal(p.m_vPos)));
    int order[8];
    // In areas up to 3 with the goal lying diagonally, a wide player tries the goal's diagonal
    // before straight ahead, and others the reverse. The entries are 16-step directions, halved
    // below to index open and kDir8Step.
    if (area <= 3 && (goal == 2 || goal == 6)) {
        const int across = goal;
        const int other = goal == 2 ? 6 : 2;
        order[0] = wide ? across : 4;
        order[1] = wide ? 4 : across;
        order[2] = other;
    } else {
        order[0] = 4;
        order[1] = minusSide ? 2 : 6;
        order[2] = minusSide ? 6 : 2;
    }
    const int tail[2][4] = {{8, 0, 10, 14}, {0, 8, 14, 10}};
    for (int i = 0; i < 4; ++i)
        order[3 + i] = tail[minusSide ? 1 : 0][i];
    order[7] = 12;
    // If every direction is closed or taken he still moves straight ahead, so a target always
    // comes out.
    int chosen = 4;
    for (int d : order) {
        const int* step = kDir8Step[d / 2];
        const int c = u * (cell.gx + step[0]) + 16;
        const int r = u * (cell.gz + step[1]) + 10;
        const bool inside = c >= 0 && c < CTeam::kGridColumns && r >= 0 && r < CTeam::kGridRows;
        const int value = inside ? team.Occupancy(c, r) : kOccupiedOutside;
        if (value <= 0 && open[d / 2]) {
            chosen = d;
            break;
        }
    }
    // The step is measured from where he stands, not from a cell, and the mark set after it shows
    // members handled later where he is going.
    const M3DXVector3 step = CVectorHelper::Vec3FromDirAndLen(kCloseSupportStep, team.ConvertDir(chosen));
    *out = M3DXVector3{p.m_vPos.x + step.x, 0, p.m_vPos.z + step.z};
    team.SetMyPosGrid(u * team.PosToGrid(out->x) + 16, u * team.PosToGrid(out->z) + 10);
}

// Opens forward lanes 1 (-z), 2 (straight) and 3 (+z) by where the supporter stands relative to o.
// It does not clear the array, so the caller passes zeros. A man 20000 ahead and 20000 to the -z
// side gets lane 2 and lane 3, the one leading back across towards o.
bool CSupportPool::GetSeekDir(const CTeam& team, const CPlayer& p, const CPlayer& o, signed char lanes[8]) {
    const int dx = team.ConvertPos(p.m_vPos.x - o.m_vPos.x);
    const int dz = team.ConvertPos(p.m_vPos.z - o.m_vPos.z);
    const int across = std::abs(dz);
    const int towardO = dz < 0 ? 3 : 1;
    if (dx <= 0) {
        if (across >= 4096)
            lanes[2] = 1;
    } else if (dx <= 16384) {
        if (across >= 4096)
            lanes[2] = 1;
        if (across >= 16384)
            lanes[towardO] = 1;
    } else if (across < 4096) {
        lanes[1] = lanes[3] = 1;
    } else if (across < 16384) {
        lanes[1] = lanes[2] = lanes[3] = 1;
    } else {
        lanes[2] = 1;
        lanes[towardO] = 1;
    }
    for (int i = 0; i < 8; ++i)
        if (lanes[i])
            return true;
    return false;
}

// The centre cell is not part of the pattern. Setting and clearing must use the same centre, or
// marks would stay on the grid and mislead later searches.
void CSupportPool::MarkSeekPattern(int cx, int cz, bool set) {
    for (const int* d : kSeekPattern) {
        const int c = cx + d[0] + 16, r = cz + d[1] + 10;
        if (set)
            m_pTeam->SetMyPosGrid(c, r);
        else
            m_pTeam->DelMyPosGrid(c, r);
    }
}

int CSupportPool::GetBestSeekPositionEX(int slot, M3DXVector3* out) {
    CTeam& team = *m_pTeam;
    const CPlayer& p = *team.GetPlayer(slot);
    const CPlayer* o = ReferencePlayer();
    if (!o) {
        Remove(slot);
        *out = p.m_vPos;
        return 0;
    }
    signed char lanes[8] = {};
    GetSeekDir(team, p, *o, lanes);
    bool l1 = lanes[1] != 0, l2 = lanes[2] != 0, l3 = lanes[3] != 0;
    const int u = team.GetAttackDirection() ? 1 : -1;
    const STeamSlotCell& cell = team.SlotCell(slot);
    const int gx = cell.gx, gz = cell.gz;
    // The marks raise the occupancy around his present cell, which steers the search towards space
    // farther away.
    MarkSeekPattern(u * gx, u * gz, true);
    const bool wide = PlaysWide(team, p) && std::abs(p.m_vPos.z - o->m_vPos.z) <= kWideMaxAcross;
    bool minusSide = p.m_vPos.z < 0 ? wide : !wide;
    if (!l1 && l2)
        minusSide = false;
    const int area = team.InFieldArea(&p);
    // How far he is across from the row he should hold: the centre row in areas up to 3, otherwise
    // his cell's targetGz. With gz 5 and targetGz 2, v is 3 and the first order starts at row 3,
    // back towards the target.
    const int v = gz - (area > 3 ? cell.targetGz : 0);
    static constexpr int kOrders[6][5] = {
        {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {1, 2, 0, 3, 4}, {3, 2, 4, 1, 0}, {2, 3, 1, 4, 0}, {2, 1, 3, 0, 4},
    };
    const int* order = v >= 2 ? kOrders[0] : v <= -2 ? kOrders[1] : v == 1 ? kOrders[2] : v == -1 ? kOrders[3]
                       : minusSide ? kOrders[5] : kOrders[4];
    // The most occupancy a cell may have and still be chosen: 2 in area 2, 1 in area 3 and none
    // elsewhere.
    const int threshold = area == 2 ? 2 : area == 3 ? 1 : 0;
    if (!l1 && !l2 && !l3)
        l1 = l2 = l3 = true;
    int found = 0;
    // Columns run from 7 ahead of him to 2 behind, so the first cell accepted is the most advanced
    // one. Within a column the order decides, with lane 1 covering rows -2 and -1, lane 2 his own
    // row and lane 3 rows +1 and +2.
    for (int j = 0; j < 10 && !found; ++j) {
        const int x = gx + 7 - j;
        for (int i = 0; i < 5; ++i) {
            const int k = order[i];
            if (!(k < 2 ? l1 : k == 2 ? l2 : l3))
                continue;
            const int z = gz + k - 2;
            const int c = u * x + 16, r = u * z + 10;
            // Cells off the grid (its last column too) count as taken.
            const int value = c >= 0 && c <= 31 && r >= 0 && r <= 20 ? team.Occupancy(c, r) : kOccupiedOutside;
            if (value <= threshold) {
                *out = M3DXVector3{team.GridToPos(x), 0, team.GridToPos(z)};
                found = 1;
                break;
            }
        }
    }
    if (!found)
        *out = M3DXVector3{p.m_vPos.x + team.ConvertPos(kSeekFallbackAhead), 0, p.m_vPos.z};
    // A target must be at least 8192 short of the offside line or it is put on the line itself.
    // With the line at 100000, 91808 stays and 91809 becomes 100000.
    if (!(team.ConvertPos(out->x) + kSeekOffsideMargin < team.ConvertPos(team.m_offsideLine)))
        out->x = team.m_offsideLine;
    // The temporary marks go again, and the chosen cell is taken so that later members look elsewhere.
    MarkSeekPattern(u * gx, u * gz, false);
    team.SetMyPosGrid(u * team.PosToGrid(out->x) + 16, u * team.PosToGrid(out->z) + 10);
    return found;
}
