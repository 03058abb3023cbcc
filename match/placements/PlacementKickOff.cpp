// The placement of slot 9: both teams lined up for a kick-off (the taker and his partner at the
// ball, the defending forwards on the centre circle), and the computer taker's kick-off pass.
#include "match/placements/Placements.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/VectorHelper.h"

namespace {

constexpr int kKickOffKeeperX = 135168;
constexpr int kTakerBack = 1536;
constexpr int kPartnerAside = 5120;
constexpr int kMidfieldBack = 16384;
constexpr int kRoleAttackingMidfielder = 6;
constexpr int kRoleForward = 9;
constexpr int kCutSceneStep = 11;
constexpr int kCutSceneUpdates = 100;

} // namespace

void CPlacementKickOffPool::OnInitializeAction() {
    TeamShareStatus* st = Status();
    if (!st)
        return;
    m_fActionTimer = 0;
    // A negative value means the defending forwards are not yet counted; PlacePlayer fills it in
    // when it meets the first of them.
    m_nForwardCount = -1;
    m_pKicker = m_pAssistant = nullptr;
    m_bKickingTeam = IsRestartTeam() ? 1 : 0;
    const int step = st->placementState;
    if (m_bKickingTeam) {
        CTeamManager* tm = Manager();
        if (st->period == 2 && tm && tm->m_pAIManager)
            if (IMatchSound* sound = tm->m_pAIManager->Services().sound)
                sound->StartBankBGM();
        CPlayer* highest = m_pTeam->GetPlayerByOffset(10);
        CPlayer* next = m_pTeam->GetPlayerByOffset(9);
        const bool positive = m_pTeam->GetAttackDirection() != 0;
        // The two candidates swap roles with the direction of attack. If the chosen one is null
        // the other takes the kick, and both pointers then name the same player, whom PlacePlayer
        // treats as the taker.
        m_pKicker = positive ? next : highest;
        m_pAssistant = positive ? highest : next;
        if (!m_pKicker)
            m_pKicker = m_pAssistant;
        // The old owner must let go before the ball is put on the centre and given to the taker.
        if (st->ballOwner)
            st->ballOwner->LoseBall();
        if (CFootBall* ball = Ball()) {
            ball->PutDownFootball(0, 0);
            ball->UpdateBallInfo();
        }
        if (m_pKicker)
            m_pKicker->TakeBall(false);
        const CDevice* device = m_pTeam->GetDevice();
        if (!device || device->GetCareerStatus() == 0)
            SetPlayerInputHandle(m_pKicker);
        m_nCutSceneCount = kCutSceneUpdates;
        if (tm)
            tm->Roles().taker = m_pKicker;
    }
    // Taker and partner must be known by now, because PlacePlayer compares each player with both
    // pointers. The slots run upwards, which the count of forwards relies on.
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        CPlayer* p = m_pTeam->GetPlayer(s);
        if (p->GetControl() == CPlayer::kControlOff)
            continue;
        ResetPlayer(p);
        PlacePlayer(p, step);
    }
}

// Works out one player's spot from his part in the kick-off: taker or partner, keeper, or
// formation place. The caller has already checked the status.
void CPlacementKickOffPool::PlacePlayer(CPlayer* p, int step) {
    const TeamShareStatus* st = Status();
    CTeam& t = *m_pTeam;
    const bool positive = t.GetAttackDirection() != 0;
    const int slot = p->GetSlot();
    M3DXVector3 at;
    if (p == m_pKicker || p == m_pAssistant) {
        const bool kicker = p == m_pKicker;
        // In the cut-scene step the pair stand at fixed points near the centre and play an
        // emotion. Otherwise they stand on either side of the restart point along z, 1536 before
        // it and 5120 beyond it.
        if (step == kCutSceneStep)
            at = kicker ? M3DXVector3(100, 0, -150) : M3DXVector3(768, 0, 4352);
        else
            at = M3DXVector3(st->argA, 0, st->argB + (kicker ? -kTakerBack : kPartnerAside));
        if (step == kCutSceneStep) {
            p->CancelCurrentCommand();
            _Cmd_Param_Emotion e{kicker ? 66 : 65, 0, p->m_vMoveTarget};
            Orders::SetCommand<PC_EMOTION>(*p, e);
        }
    } else if (slot == 0) {
        // The keeper leaves early, so the turn towards the centre and the saved ball direction
        // below are not applied to him.
        at = M3DXVector3(positive ? -kKickOffKeeperX : kKickOffKeeperX, 0, 0);
        p->SetPosition(&at);
        p->UpdatePosition();
        return;
    } else {
        const STeamSlotFormation& f = t.SlotFormation(slot);
        const int row = f.record[1];
        at = M3DXVector3(t.GetPlayerInitalPosX(f.record[0], row, false), 0, t.GridToPos(row));
        if (!m_bKickingTeam && f.role == kRoleAttackingMidfielder) {
            at.x -= t.ConvertPos(kMidfieldBack);
        } else if (!m_bKickingTeam && f.role == kRoleForward) {
            // Counts the slots from the first forward placed to the end of the team, whether or
            // not the later ones are on the pitch. With eleven slots, a first forward in slot 9
            // gives 2.
            if (m_nForwardCount < 0)
                m_nForwardCount = CTeam::kPlayers - slot;
            // Directions are sixteenths of a circle, and 12 and 4 lie opposite each other, one for
            // each half. For 12, two forwards get 10 when z is above 0 and 14 otherwise; with
            // three, the outer ones get 9 or 15 and one within 1000 of the middle keeps 12.
            const int b = positive ? 12 : 4;
            const int z = at.z;
            int d = -1;
            switch (m_nForwardCount) {
            case 1: d = b; break;
            case 2: d = positive == (z > 0) ? b - 2 : b + 2; break;
            case 3:
                d = z > -1000 && z < 1000 ? b : (positive == (z > 0) ? b - 3 : b + 3);
                break;
            default: break;
            }
            // With any other count d stays -1, and the forward goes to the circle along the line
            // from the centre to his formation place.
            at = d >= 0 ? CVectorHelper::Vec3FromDirAndLen(kForwardCircle, d & 15)
                        : CVectorHelper::Vec3FromCoordinateAndLen(kForwardCircle, at.x, at.z);
            at.y = 0;
        }
    }
    p->SetPosition(&at);
    // The vector from the player back to the origin turns him towards the centre spot, where the
    // ball lies.
    p->SetRotation(CVectorHelper::DegreeFromCoordinate(-at.x, -at.z));
    p->UpdatePosition();
    p->m_nDirToBall = p->m_nDir;
    p->m_nAngleToBall = p->GetFacing();
}

void CPlacementKickOffPool::Update() {
    if (m_count == 0)
        return;
    TeamShareStatus* st = Status();
    const int state = st ? st->matchState : 0;
    if (state != MS_GOAL && state != MS_KICKOFF) {
        Clean();
        return;
    }
    const int step = st->placementState;
    if (step == kCutSceneStep) {
        // Only the kicking side runs the countdown and moves the shared state on, so the two teams
        // do not both advance it.
        if (!m_bKickingTeam)
            return;
        if (m_pKicker)
            m_pKicker->ClearPowerGuage();
        if (m_pAssistant)
            m_pAssistant->ClearPowerGuage();
        // Starting from 100, the counter reaches -1 after 101 updates, and the next one sets state
        // 3.
        if (m_nCutSceneCount >= 0)
            --m_nCutSceneCount;
        else
            SetPlacementState(3);
        return;
    }
    if (step != 3 && step != 5)
        return;
    FaceBallWhileWaiting(false);
    if (!m_bKickingTeam || !m_pKicker)
        return;
    // The wait builds up in states 3 and 5, for human takers too, but only a computer taker in
    // state 3 gets past the checks below.
    m_fActionTimer += getTimeBasedInc(FrameMs());
    if (m_fActionTimer <= kComputerWait || st->substitutionRequested || m_pKicker->IsRefereeSignalPending())
        return;
    if (m_pKicker->GetControl() != CPlayer::kControlCpu || step != 3)
        return;
    M3DXVector3 target(0, 0, 0);
    // The match state is read again after the test, so the kick-off advances only if the state
    // seen at the start of this update still holds.
    if (m_pKicker->TestActionAvailable(2, 100, m_pAssistant, &target, 0) && Status()->matchState == state)
        SetPlacementState(5);
}
