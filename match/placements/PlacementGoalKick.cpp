// The placement of slot 10: the goal kick's fixed layout beside the goal area, the free cells of both
// sides (nobody in the far area), the marking of the likely receivers and the computer keeper's kick.
#include "match/placements/Placements.h"

#include "match/AIData.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/BallTuning.h"
#include "match/behaviour/PlayerKeeperStates.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/VectorHelper.h"

namespace {

constexpr int kGoalKickKeeperX = 135168;
constexpr int kSpotSideZ = 22784;
// ai.bin: the band of distances from the ball, in 256-unit steps, in which the kicking side's players
// count as the goal kick's likely receivers whom the other side marks.
constexpr int kReceiverBandNearOffset = 436;
constexpr int kReceiverBandFarOffset = 440;

} // namespace

void CPlacementGoalKick::OnInitializeAction() {
    TeamShareStatus* st = Status();
    if (!st)
        return;
    m_bKickingTeam = IsRestartTeam() ? 1 : 0;
    if (!m_bKickingTeam) {
        m_pKicker = nullptr;
        m_pTeam->m_possessionState = -1;
        SetPosition();
        return;
    }
    m_pTeam->m_possessionState = 1;
    st->argB = st->argB > 0 ? kSpotSideZ : -kSpotSideZ;
    m_pKicker = m_pTeam->GetPlayerNear(0);
    if (CTeamManager* tm = Manager())
        tm->Roles().taker = m_pKicker;
    if (st->ballOwner)
        st->ballOwner->LoseBall();
    CFootBall* ball = Ball();
    if (ball)
        ball->PutDownFootball(st->argA, st->argB);
    m_pKicker->TakeBall(false);
    const CDevice* device = m_pTeam->GetDevice();
    if (!device || device->GetCareerStatus() == 0)
        SetPlayerInputHandle(m_pKicker);
    _State_Param_Placement r{M3DXVector3(st->argA, 0, st->argB), 0};
    Orders::SetCommand<PC_PLACEMENT>(*m_pKicker, r);
    m_nCutSceneCount = 100;
    SetPosition();
    // The goal kick's one layout: beside the goal area on the side the ball went out.
    const bool positive = m_pTeam->GetAttackDirection() != 0;
    const int sx = positive ? -1 : 1;
    const int sz = st->argB <= 0 ? -1 : 1;
    const M3DXVector3 taker(sx * kTakerX, 0, sz * kTakerZ);
    m_pKicker->SetPosition(&taker);
    if (ball)
        ball->PutDownFootball(sx * kSpotX, sz * kSpotZ);
    // The camera holds its focus on the ball until the kick is handed over.
    if (st->camera)
        st->camera->SetFocusHold(true);
    const int a = CVectorHelper::DegreeFromCoordinate(sx * kSpotX - taker.x, sz * kSpotZ - taker.z);
    m_pKicker->SetRotation(a);
    m_pKicker->m_nAngleToBall = a;
    m_pKicker->m_nDirToBall = m_pKicker->m_nDir;
}

void CPlacementGoalKick::SetPosition() {
    CTeam& t = *m_pTeam;
    ReservePenaltyArea(m_bKickingTeam != 0);
    t.SetDefaultPosition(0, 0);
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        CPlayer* p = t.GetPlayer(s);
        if (p->GetControl() == CPlayer::kControlOff)
            continue;
        ResetPlayer(p);
        const STeamSlotCell& cell = t.SlotCell(s);
        const M3DXVector3 at(t.GridToPos(cell.targetGx - 1), 0, t.GridToPos(cell.targetGz));
        p->SetPosition(&at);
        SelectPosition(p, 1);
    }
    if (!m_bKickingTeam) {
        CPlayer* keeper = t.GetPlayer(0);
        if (keeper->GetControl() != CPlayer::kControlOff) {
            const M3DXVector3 at(t.GetAttackDirection() ? -kGoalKickKeeperX : kGoalKickKeeperX, 0, 0);
            keeper->SetPosition(&at);
            keeper->UpdatePosition();
        }
    }
    if (t.GetTeamIndex() == 1) {
        const TeamShareStatus* st = Status();
        CTeam* kicking = st ? st->stateTeam : nullptr;
        if (kicking)
            SetBetterPosition(kicking->GetOpponent());
    }
}

void CPlacementGoalKick::SetBetterPosition(CTeam* D) {
    CTeam* K = D ? D->GetOpponent() : nullptr;
    const CFootBall* ball = Ball();
    if (!K || !ball)
        return;
    const M3DXVector3 b = ball->GetPosition();
    const CAIData* data = K->GetAIData();
    const int64_t nearBand = static_cast<int64_t>(data ? data->Value(kReceiverBandNearOffset) : 0) * 256;
    const int64_t farBand = static_cast<int64_t>(data ? data->Value(kReceiverBandFarOffset) : 0) * 256;
    bool used[CTeam::kPlayers] = {};
    const M3DXVector3 goal(D->ConvertPos(-kGoalKickKeeperX), 0, 0);
    for (int k = 1; k < CTeam::kPlayers; ++k) {
        CPlayer* kp = K->GetPlayer(k);
        if (kp->GetControl() == CPlayer::kControlOff)
            continue;
        const int64_t d2 = CVectorHelper::GroundDist2(kp->m_vPos, b);
        if (d2 < nearBand * nearBand || d2 > farBand * farBand)
            continue;
        // The nearest unused marker within range (the nearest first, as the ordered list gives it).
        CPlayer* best = nullptr;
        int64_t bestD = static_cast<int64_t>(kMarkRange) * kMarkRange;
        for (int s = 1; s < CTeam::kPlayers; ++s) {
            CPlayer* dp = D->GetPlayer(s);
            if (used[s] || dp->GetControl() == CPlayer::kControlOff)
                continue;
            const int64_t dd = CVectorHelper::GroundDist2(dp->m_vPos, kp->m_vPos);
            if (dd <= bestD) {
                bestD = dd;
                best = dp;
            }
        }
        if (!best)
            continue;
        used[best->GetSlot()] = true;
        M3DXVector3 n = goal - kp->m_vPos;
        n.y = 0;
        n.Normalize();
        const M3DXVector3 off = CVectorHelper::Vec3FromCoordinateAndLen(8192, n.x, 2 * n.z);
        const M3DXVector3 at(kp->m_vPos.x + off.x, 0, kp->m_vPos.z + off.z);
        best->SetPosition(&at);
    }
}

void CPlacementGoalKick::Update() {
    if (m_count == 0)
        return;
    const TeamShareStatus* st = Status();
    if (!st || st->matchState != MS_GOALKICK) {
        Clean();
        return;
    }
    if (st->placementState == 3)
        FaceBallWhileWaiting(true);
    else if (st->placementState == 5 && m_bKickingTeam)
        ServeComputerKick();
}

// The keeper's own distribution decision chooses the goal kick: a short pass to the nearest available
// player to slot 2 when it scores below 1, else a pass to its candidate (a long one beyond the long pass's
// least distance, DMIN, for kind 3).
void CPlacementGoalKick::ServeComputerKick() {
    if (!m_pKicker || m_pKicker->GetControl() != CPlayer::kControlCpu || m_pKicker->GetCommandId() != PC_PLACEMENT)
        return;
    const KeeperDecision d = CPlayerState_GK_RunWithBall::DoDecisionEX(m_pKicker);
    if (d.iScore < 1 || !d.pCandidate) {
        CPlayer* receiver = m_pTeam->GetPlayerNear(2);
        _Cmd_Param_Kick k{receiver, receiver->m_vPos};
        Orders::SetCommand<PC_SHORT_PASS>(*m_pKicker, k);
        return;
    }
    _Cmd_Param_Kick k{d.pCandidate, d.vTarget};
    if (d.iKind == 1) {
        Orders::SetCommand<PC_SHORT_PASS>(*m_pKicker, k);
    } else if (d.iKind == 3) {
        const CFootBall* ball = Ball();
        const M3DXVector3 b = ball ? ball->GetPosition() : m_pKicker->m_vPos;
        const int64_t longFrom = static_cast<int64_t>(BallVar::V(BallVar::LP_DMIN)) * 2560 + 14999;
        if (CVectorHelper::GroundDist2(d.pCandidate->m_vPos, b) > longFrom * longFrom)
            Orders::SetCommand<PC_LONG_PASS>(*m_pKicker, k);
        else
            Orders::SetCommand<PC_SHORT_PASS>(*m_pKicker, k);
    }
}
