// The placement of slot 12: the thrower with the ball on the touch line, the receiver who follows
// the thrower's aim, one decoy run at a time, and everyone else at his formation place for the spot.
#include "match/placements/Placements.h"

#include "match/Ball.h"
#include "match/Device.h"
#include "match/FormationPool.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/PlayerTakerStates.h"
#include "match/behaviour/TakerRules.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

namespace {

// Sets up a throw-in for both sides and then keeps the throwing side moving until the throw.
// Initialization puts the players at their places, then moves the thrower to the spot and a
// receiver to a fixed distance from the ball. While the placement state is 3, updates send the
// receiver where the thrower faces, stepping aside from opponents in the lane, and run a decoy
// through choosing, running and returning. The updates rely on the thrower, receiver and decoy
// pointers that initialization sets or clears.
constexpr int kThrowInKeeperX = 135168;
constexpr int kFar = 0x0FFFFFFF;
constexpr int kWholeTurn = 0x8000;
// One less than half a grid cell: an opponent this little beyond the target still counts as
// standing in the lane.
constexpr int kLaneSlack = 4095;
constexpr int kCell = 8192;
constexpr int kDecoyNear = 8000;
constexpr int kDecoyFar = 30000;

} // namespace

void CPlacementThrowIn::OnInitializeAction() {
    TeamShareStatus* st = Status();
    if (!st)
        return;
    m_bThrowingTeam = IsRestartTeam() ? 1 : 0;
    m_pTeam->m_possessionState = m_bThrowingTeam ? 1 : -1;
    m_pThrower = m_bThrowingTeam ? GetMember(0) : nullptr;
    m_pReceiver = nullptr;
    // A decoy run belongs to one throw-in: a runner still out from the last one goes back first.
    if (m_pDecoy && m_pDecoy->GetControl() != CPlayer::kControlOff)
        if (CAIPool* formation = m_pTeam->GetPool(POOL_FORMATION))
            formation->Add(m_pDecoy->GetSlot());
    m_pDecoy = nullptr;
    m_bDecoyOrdered = 0;
    // Must precede the thrower's and receiver's own placing, because it moves both sides' players
    // to their general places and would undo it.
    SetPosition();
    if (!m_bThrowingTeam || !m_pThrower)
        return;
    const M3DXVector3 spot(st->argA, 0, st->argB);
    m_pThrower->TakeBall(false);
    const CDevice* device = m_pTeam->GetDevice();
    if (!device || device->GetCareerStatus() == 0)
        SetPlayerInputHandle(m_pThrower);
    if (CTeamManager* tm = Manager())
        tm->Roles().taker = m_pThrower;
    m_pThrower->SetPosition(&spot);
    const int found = m_pTeam->GetPlayerByDis(spot, POOL_THROW_IN, -1, kFar, kWholeTurn, kWholeTurn);
    // When the search finds nobody, slot 6 is tried as the receiver.
    const int r = found < 0 ? 6 : found;
    _State_Param_ThrowIn t{r, spot};
    Orders::SetCommand<PC_THROW_IN>(*m_pThrower, t);
    CPlayer* receiver = m_pTeam->GetPlayer(r);
    // The slot may turn out to be the thrower himself or a player off the pitch. Then there is no
    // receiver, and Update orders neither a receiver's run nor a decoy.
    if (receiver == m_pThrower || receiver->GetControl() == CPlayer::kControlOff)
        return;
    m_pReceiver = receiver;
    // He leaves his old pool before joining this one, so two pools don't hold him at once.
    if (receiver->m_pAIPool && receiver->m_pAIPool != this)
        receiver->m_pAIPool->Remove(r);
    Add(r);
    ResetPlayer(receiver);
    const CFootBall* ball = Ball();
    const M3DXVector3 b = ball ? ball->GetPosition() : spot;
    // The snapped bearing points from the receiver to the spot; taking that vector away from the
    // ball puts him kReceiverDistance off, on the side he came from.
    const int a = TakerRules::SnapReceiverAngle(
        CVectorHelper::DegreeFromCoordinate(spot.x - receiver->m_vPos.x, spot.z - receiver->m_vPos.z));
    const M3DXVector3 back = CVectorHelper::Vec3FromDirAndLen(kReceiverDistance, CVectorHelper::DirFromDegree(a));
    const M3DXVector3 at(b.x - back.x, 0, b.z - back.z);
    receiver->SetPosition(&at);
    const M3DXVector3 d = m_pThrower->m_vPos - at;
    const int dir = CVectorHelper::DirFromCoordinate(d.x, d.z);
    receiver->m_nDir = static_cast<int16_t>(dir);
    receiver->m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromDir(dir));
    // FollowAim compares this target with the aim, so it must match his new place and not an
    // earlier order.
    receiver->m_vMoveTarget = at;
    if (!st->lastPasser)
        st->lastPasser = m_pThrower;
}

// Places players at once, without a run. The status must exist; OnInitializeAction has checked it.
void CPlacementThrowIn::SetPosition() {
    CTeam& t = *m_pTeam;
    InitializePositionGrid();
    const TeamShareStatus* st = Status();
    const M3DXVector3 spot(st->argA, 0, st->argB);
    CFormationPool* formation = t.GetFormationPool();
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        CPlayer* p = t.GetPlayer(s);
        if (p->GetControl() == CPlayer::kControlOff)
            continue;
        ResetPlayer(p);
        M3DXVector3 at(t.GetAttackDirection() ? -kThrowInKeeperX : kThrowInKeeperX, 0, 0);
        if (s != 0 && formation) {
            int x = 0, z = 0, col = 0, row = 0;
            formation->GetMyPosition(p, &x, &z, spot, &col, &row);
            at = M3DXVector3(x, 0, z);
        }
        p->SetPosition(&at);
    }
}

// Snaps the aim to the grid, then shifts it along x for opponents standing between the spot and
// the target. Without an opposing side the snapped point is returned as it is.
M3DXVector3 CPlacementThrowIn::ReceiverTarget(const M3DXVector3& aimPoint) const {
    const CTeam& t = *m_pTeam;
    const TeamShareStatus* st = Status();
    const M3DXVector3 spot(st ? st->argA : 0, 0, st ? st->argB : 0);
    int gx = t.PosToGrid(aimPoint.x), gz = t.PosToGrid(aimPoint.z);
    // Keeps the cell within 16 columns and 9 rows either side of the centre: column 18 becomes 16.
    gx = gx < -16 ? -16 : (gx > 16 ? 16 : gx);
    gz = gz < -9 ? -9 : (gz > 9 ? 9 : gz);
    M3DXVector3 target(t.GridToPos(gx), 0, t.GridToPos(gz));
    const int d = CVectorHelper::Distance(spot.x - target.x, spot.z - target.z);
    const int g = CVectorHelper::DirFromCoordinate(spot.x - target.x, spot.z - target.z);
    const CTeam* op = t.GetOpponent();
    if (!op)
        return target;
    // Held in 64 bits because it is squared below: a distance of 45905 gives a lane of 50000,
    // whose square, 2500000000, is too big for a signed 32-bit int.
    const int64_t lane = static_cast<int64_t>(d) + kLaneSlack;
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        const CPlayer* o = op->GetPlayer(s);
        if (o->GetControl() == CPlayer::kControlOff)
            continue;
        if (CVectorHelper::GroundDist2(o->m_vPos, spot) > lane * lane)
            continue;
        // Only opponents in the same coarse direction from the spot as the unshifted target block
        // it; the direction isn't worked out again after a shift.
        if (CVectorHelper::DirFromCoordinate(spot.x - o->m_vPos.x, spot.z - o->m_vPos.z) != g)
            continue;
        // Steps one cell away from the blocker, and the steps add up: from x 40960, blockers at
        // 40000 and 45000 move the target to 49152 and then 57344.
        target.x += o->m_vPos.x < target.x ? kCell : -kCell;
    }
    return target;
}

void CPlacementThrowIn::Update() {
    if (m_count == 0)
        return;
    const TeamShareStatus* st = Status();
    if (!st || st->matchState != MS_THROWIN) {
        Clean();
        return;
    }
    // Runs only for the throwing side in placement state 3, and never sends a keeper as the
    // receiver.
    if (st->placementState != 3 || !m_bThrowingTeam || !m_pReceiver || !m_pThrower || m_pReceiver->GetSlot() == 0)
        return;
    FollowAim();
    DecoyRun();
}

void CPlacementThrowIn::FollowAim() {
    const CTeam& t = *m_pTeam;
    const TeamShareStatus* st = Status();
    const M3DXVector3 spot(st->argA, 0, st->argB);
    const M3DXVector3 aim = spot + CVectorHelper::Vec3FromDegreeAndLen(kAimReach, m_pThrower->GetFacing());
    int gx = t.PosToGrid(aim.x), gz = t.PosToGrid(aim.z);
    // The same limits as in ReceiverTarget, so an aim beyond the grid is compared by the cell it
    // would be snapped to.
    gx = gx < -16 ? -16 : (gx > 16 ? 16 : gx);
    gz = gz < -9 ? -9 : (gz > 9 ? 9 : gz);
    CPlayer& r = *m_pReceiver;
    // While his target lies in the aimed cell no new run is ordered, so small turns of the thrower
    // don't restart him. He is turned to the ball only when idle, not in the middle of a run.
    if (t.PosToGrid(r.m_vMoveTarget.x) == gx && t.PosToGrid(r.m_vMoveTarget.z) == gz) {
        const int cmd = r.GetCommandId();
        if ((cmd == PC_WAIT || cmd == PC_NONE || !r.GetCurrentCommand()) && r.m_nDir != r.m_nDirToBall) {
            r.m_nDir = r.m_nDirToBall;
            r.m_nFacing = static_cast<uint16_t>(r.m_nAngleToBall);
        }
        return;
    }
    r.m_vMoveTarget = ReceiverTarget(aim);
    _Cmd_Param_RunTo run{0, 0, 1, r.m_vMoveTarget};
    Orders::SetCommand<PC_RUN_TO>(r, run);
}

// Moves one step per call: choose a mate and destination, order the run once he waits, then return
// him to the formation once he waits again.
void CPlacementThrowIn::DecoyRun() {
    if (!m_pDecoy) {
        M3DXVector3 point;
        CPlayer* mate = nullptr;
        m_pThrower->SelectPassPoint(m_pThrower->GetDir(), CPlayer::kPassShort, 100, &point, &mate);
        // No suitable mate leaves the decoy empty, so the next update tries again.
        if (!mate || mate == m_pReceiver || mate->GetSlot() == 0)
            return;
        m_pDecoy = mate;
        m_bDecoyOrdered = 0;
        // Directions count 0-15, so adding 8 and masking gives the opposite one: 12 becomes 20,
        // then 4.
        int dir = Math::Random(4) <= 1 ? mate->m_nDirToBall : (mate->m_nDirToBall + 8) & 15;
        // Distance overrides the draw: a mate 5000 from the ball runs away from it, one at 35000
        // runs toward it.
        if (mate->m_nDistToBall < kDecoyNear)
            dir = (mate->m_nDirToBall + 8) & 15;
        else if (mate->m_nDistToBall > kDecoyFar)
            dir = mate->m_nDirToBall;
        m_vDecoyDest = mate->m_vPos + CVectorHelper::Vec3FromDirAndLen(Math::Random(4000, 6000), dir & 15);
        m_vDecoyDest.y = 0;
        return;
    }
    if (m_pDecoy->GetStateId() != PS_WAIT)
        return;
    if (!m_bDecoyOrdered) {
        // Taken out of his pool for the length of the run; the last step puts him into the
        // formation pool.
        if (m_pDecoy->m_pAIPool)
            m_pDecoy->m_pAIPool->Remove(m_pDecoy->GetSlot());
        const bool quick = GetDifficult() > 0 && m_pTeam->GetMyTeamInputCount() == 0;
        _Cmd_Param_RunTo run = quick ? _Cmd_Param_RunTo{0, 0, 0, m_vDecoyDest}
                                     : _Cmd_Param_RunTo{1, m_pDecoy->GetWalkSpeed(), 0, m_vDecoyDest};
        Orders::SetCommand<PC_RUN_TO>(*m_pDecoy, run);
        // Marked as ordered only if the run was really taken up; otherwise the next update orders
        // it again.
        if (m_pDecoy->GetCommandId() == PC_RUN_TO)
            m_bDecoyOrdered = 1;
        return;
    }
    m_pDecoy->SetCommandLock(6);
    if (CAIPool* formation = m_pTeam->GetPool(POOL_FORMATION))
        formation->Add(m_pDecoy->GetSlot());
    m_bDecoyOrdered = 0;
    // Clearing the pointer lets a later update choose a new decoy.
    m_pDecoy = nullptr;
}
