// The placement of slot 18: one side's players through the walk-out steps (parked out of sight, the
// files in the tunnel, the walk out, the line-up, the spread to their places to warm up), and the
// factory of the scene placements.
#include "match/placements/ScenePlacements.h"

#include "match/AIManager.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/PlayerTakerStates.h"
#include "match/PVManager.h"
#include "match/officials/Coach.h"
#include "match/officials/RefereePools.h"

#include "data/TeamGroup.h"
#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

namespace {

// Positions are in units of 256 to a step, so 135168 is 528 steps and the walk's end at z 43008 is
// 168 steps.
constexpr int kEntranceKeeperX = 135168;
constexpr int kEntranceWalkToZ = 43008;
constexpr int kEntranceLineUpZ = -28672;
constexpr int kLineUpFirstX = 5632;
constexpr int kLineUpGap = 1920;
constexpr int kEntranceFacingAway = 0x8000;
constexpr int kEntranceWalkDelayMax = 10;
// The files in the tunnel and at its mouth: the files' x and the first row, in 256-unit steps.
constexpr int kTunnelFileX = 3584;
constexpr int kTunnelFirstRow = -516;
constexpr int kMouthFileX = 2304;
constexpr int kMouthFirstRow = -336;
constexpr int kRowGap = 30;
// One row gap of 30 steps is 7680 units, so slot 0 already stands a full row behind the first row
// that is passed in.
constexpr int kRowOffset = -7680;
constexpr int kWalkStraight = 14;
constexpr int kWalkLast = 17;
constexpr int kStandFirst = 18;
constexpr int kStandLast = 22;
constexpr int kStandNational = 19;
constexpr int kStartRounds = 16;
constexpr int kSfxTunnel = 72;
constexpr int kSfxSpread = 69;

// Both ends count as inside, which lets the ranges in OnInitializeAction sit next to each other
// without a gap or an overlap.
bool EntranceInRange(int step, int lo, int hi) { return step >= lo && step <= hi; }

// Drawn in whole steps; callers multiply by 256 before adding it to a position.
int Jitter() { return Math::Random(-2, 2); }

} // namespace

// Runs the player's command and state ahead within the same call until the emotion has reached its
// step 2, so he is already moving when first shown. The command is fetched again in each round
// because an update may finish or replace it, and its id is tested before the cast, which would be
// invalid for another command. The 16 rounds bound the loop if step 2 is never reached.
void ScenePlacements::StartAtOnce(CPlayer* p) {
    for (int i = 0; p && i < kStartRounds; ++i) {
        const CPlayerCommand* c = p->GetCurrentCommand();
        if (!c || c->IsComplete() || p->GetCommandId() != PC_EMOTION)
            return;
        if (static_cast<const CPlayerCmd_Emotion*>(c)->GetStep() >= 2)
            return;
        p->UpdateCommand();
        p->UpdateState();
    }
}

// Mirrors the two sides across x = 0: team 1 gets the positive side, team 0 (or no team) the
// negative one.
int CPlacementEntrance::SideSign() const { return m_pTeam && m_pTeam->GetTeamIndex() == 1 ? 1 : -1; }

// The keeper has no formation record here; he goes to the end his side does not attack, so a side
// attacking towards positive x has him at -135168. The other slots turn their two record values
// into x and z.
M3DXVector3 CPlacementEntrance::FormationSpot(int slot) const {
    const CTeam& t = *m_pTeam;
    if (slot == 0)
        return M3DXVector3(t.GetAttackDirection() ? -kEntranceKeeperX : kEntranceKeeperX, 0, 0);
    const STeamSlotFormation& f = t.SlotFormation(slot);
    return M3DXVector3(t.GetPlayerInitalPosX(f.record[0], f.record[1], false), 0, t.GridToPos(f.record[1]));
}

// The old command is cancelled before the new one is set, and the target goes both into the player
// and into the command's parameters, so the two must stay equal.
void CPlacementEntrance::Walk(CPlayer* p, int type, const M3DXVector3& to) {
    p->CancelCurrentCommand();
    p->m_vMoveTarget = to;
    _Cmd_Param_Emotion e{type, 0, to};
    Orders::SetCommand<PC_EMOTION>(*p, e);
}

// Puts the players on one common spot. Those with control off are skipped here as in the other
// loops, and callers that want them seen must place them again afterwards.
void CPlacementEntrance::Park() {
    const M3DXVector3 out{0, 0, kParkZ};
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        CPlayer* p = m_pTeam->GetPlayer(s);
        if (p->GetControl() == CPlayer::kControlOff)
            continue;
        p->SetPosition(&out);
        p->UpdatePosition();
    }
}

// The slot is the row, each one 30 steps further back in z. For side -1 at the mouth, slot 2 with
// a jitter of 1 gets x = -2304 + 256 = -2048 and z = (-336 - 60 - 1) * 256 - 7680 = -109312. With
// walk false the players are left standing there.
void CPlacementEntrance::PlaceInFiles(int firstRow, int fileX, bool walk) {
    const int s = SideSign();
    for (int i = 0; i < CTeam::kPlayers; ++i) {
        CPlayer* p = m_pTeam->GetPlayer(i);
        if (p->GetControl() == CPlayer::kControlOff)
            continue;
        ResetPlayer(p);
        const int d = Jitter();
        const M3DXVector3 at{s * fileX + 256 * d, 0, (firstRow - kRowGap * i - d) * 256 + kRowOffset};
        p->SetPosition(&at);
        p->SetRotation(kEntranceFacingAway);
        p->UpdatePosition();
        if (!walk)
            continue;
        // The target files are 14 steps from the middle against 9 at the mouth, so the two sides
        // drift apart as they come out. The jitter is drawn anew, so a player need not keep his
        // starting offset.
        Walk(p, kWalkStraight, M3DXVector3{s * kTunnelFileX + 256 * Jitter(), 0, kEntranceWalkToZ});
        ScenePlacements::StartAtOnce(p);
        // Written just for players who were placed; the rest keep the -1 from OnInitializeAction,
        // which Update takes as nothing pending.
        m_nWalkDelay[i] = Math::Random(kEntranceWalkDelayMax);
    }
}

// Slot 0 stands nearest the middle and the row grows outwards: slot 3 of side +1 is at x = 5632 +
// 3 * 1920 = 11392.
void CPlacementEntrance::LineUp() {
    const int s = SideSign();
    // Stand pose 19 is a national side's: a club side strikes the first stand in its place.
    const bool national = CTeamGroup::IsNationalTeam(m_pTeam->m_teamId);
    for (int i = 0; i < CTeam::kPlayers; ++i) {
        CPlayer* p = m_pTeam->GetPlayer(i);
        if (p->GetControl() == CPlayer::kControlOff)
            continue;
        ResetPlayer(p);
        const M3DXVector3 at{s * (kLineUpFirstX + kLineUpGap * i), 0, kEntranceLineUpZ};
        p->SetPosition(&at);
        p->SetRotation(0);
        p->UpdatePosition();
        int pose = Math::Random(kStandFirst, kStandLast);
        if (pose == kStandNational && !national)
            pose = kStandFirst;
        // The emotion's target is the spot he already stands on, so the pose gives him no distance
        // to cover.
        _Cmd_Param_Emotion e{pose, 0, at};
        p->m_vMoveTarget = at;
        Orders::SetCommand<PC_EMOTION>(*p, e);
    }
}

// The order matters: the players are parked, the kick-off placement then sets its line-up, the
// team info is updated, and the loop sends each player from where that left him to his formation
// spot.
void CPlacementEntrance::ToPositions() {
    Park();
    CTeamManager* tm = Manager();
    if (CAIPool* kickOff = m_pTeam->GetPool(POOL_KICK_OFF)) {
        // The kick-off placement lines the side up without taking its players.
        kickOff->InitializeAction();
    }
    if (tm)
        tm->UpdateInfo();
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        CPlayer* p = m_pTeam->GetPlayer(s);
        if (p->GetControl() == CPlayer::kControlOff)
            continue;
        p->m_nDir = p->m_nDirToBall;
        p->m_nFacing = static_cast<uint16_t>(p->m_nAngleToBall);
        // The running state is marked complete before the warm-up state is ordered; a player may
        // have no state, hence the test.
        if (CPlayerState* st = p->GetCurrentState())
            st->SetComplete(true);
        Orders::SetState<PS_WARM_UP>(*p);
        const M3DXVector3 spot = FormationSpot(s);
        p->m_vMoveTarget = spot;
        // Measured on the ground plane: up to and including kWalkOrRun he walks in one of the walk
        // types, beyond it he runs. Walk cancels the old command itself, while the run branch has
        // to do so on its own.
        if (CVectorHelper::Distance(spot.x - p->m_vPos.x, spot.z - p->m_vPos.z) <= kWalkOrRun) {
            Walk(p, Math::Random(kWalkStraight, kWalkLast), spot);
        } else {
            p->CancelCurrentCommand();
            _Cmd_Param_RunTo r{0, 0, 1, spot};
            Orders::SetCommand<PC_RUN_TO>(*p, r);
        }
    }
}

// Maps the walk-out step to one staging. Steps outside the listed ranges, such as 32, stage
// nothing but still clear the timer and the delays.
void CPlacementEntrance::OnInitializeAction() {
    CTeamManager* tm = Manager();
    if (!tm || !m_pTeam)
        return;
    m_fActionTimer = 0;
    const CRefereePool* pool = tm->GetRefereePool(RP_ENTRANCE);
    // Without the referees' entrance pool the step becomes 41, which matches no branch below, so
    // the side is left as it is.
    m_eEntranceStep = pool ? pool->GetEntranceStep() : 41;
    // Must come before PlaceInFiles, which fills in the delays of the walking players.
    for (int32_t& d : m_nWalkDelay)
        d = -1;
    const int step = m_eEntranceStep;
    IMatchSound* sound = tm->m_pAIManager ? tm->m_pAIManager->Services().sound : nullptr;
    // Both sides run this placement, so the sounds are tied to team 0 to be played once.
    const bool first = m_pTeam->GetTeamIndex() == 0;
    if (EntranceInRange(step, 6, 15) || step == 34 || step == 35) {
        Park();
    } else if (step == 16) {
        PlaceInFiles(kTunnelFirstRow, kTunnelFileX, false);
        if (sound && first)
            sound->PlaySFX(kSfxTunnel);
    } else if (EntranceInRange(step, 17, 27)) {
        PlaceInFiles(kMouthFirstRow, kMouthFileX, true);
    } else if (EntranceInRange(step, 28, 31)) {
        LineUp();
        // The coaches meet before their benches while the sides line up.
        m_pTeam->GetCoach()->SetCommand(20);
    } else if (step == 33 || EntranceInRange(step, 36, 40)) {
        ToPositions();
        if (step == 33) {
            // Back to the bench for the match.
            CCoach* coach = m_pTeam->GetCoach();
            coach->SetPosition(coach->GetOriginalPosition());
            coach->Reset();
        }
        if (step == 33 && sound && first)
            sound->PlaySFX(kSfxSpread + Math::Random(2));
    }
}

// Works with the step stored at initialization. Once the match has left the walk-out, it cleans
// the placement if it still has members.
void CPlacementEntrance::Update() {
    const TeamShareStatus* st = Status();
    if (!st || st->matchState != MS_WALKOUT) {
        if (m_count > 0)
            Clean();
        return;
    }
    if (!EntranceInRange(m_eEntranceStep, 17, 27))
        return;
    const int s = SideSign();
    for (int i = 0; i < CTeam::kPlayers; ++i) {
        // The first test keeps a -1 from being counted further down. A delay of 2 is passed over
        // at 2 and at 1, and the walk is renewed on the third update, when it reads 0.
        if (m_nWalkDelay[i] < 0 || m_nWalkDelay[i]-- > 0)
            continue;
        m_nWalkDelay[i] = -1;
        CPlayer* p = m_pTeam->GetPlayer(i);
        if (p->GetControl() == CPlayer::kControlOff)
            continue;
        // Swaps the straight walk given in PlaceInFiles for a drawn type, so the players fall out
        // of a common gait at different moments.
        Walk(p, Math::Random(kWalkStraight, kWalkLast),
             M3DXVector3{s * kTunnelFileX + 256 * Jitter(), 0, kEntranceWalkToZ});
    }
}

// The switch lives in three places: the referees' decision pool, both teams' emotion placements
// and the reposition scene. The casts rely on those pool slots holding exactly these classes;
// pools that are absent are passed over.
void ScenePlacements::SetCutScenes(CTeamManager& manager, bool on) {
    if (CRefereePool* decision = manager.GetRefereePool(RP_DECISION))
        static_cast<CRefereePoolDecision*>(decision)->SetCutScenes(on);
    for (int t = 0; t < 2; ++t)
        if (CAIPool* emotion = manager.GetTeam(t).GetPool(POOL_EMOTION))
            static_cast<CPlacementEmotion*>(emotion)->SetCutScenes(on);
    CPlacementReposition::PV().SetCutScenesOn(on);
}

// Must name the same slots as the cases of Create; a slot added to one needs adding to the other.
bool ScenePlacements::IsBuilt(int slot) {
    return slot == POOL_ENTRANCE || slot == POOL_REPOSITION || slot == POOL_SUBSTITUTION;
}

// The caller owns the result, which is null for a slot that has no scene placement.
std::unique_ptr<CAIPool> ScenePlacements::Create(int slot) {
    switch (slot) {
    case POOL_ENTRANCE: return std::make_unique<CPlacementEntrance>();
    case POOL_REPOSITION: return std::make_unique<CPlacementReposition>();
    case POOL_SUBSTITUTION: return std::make_unique<CPlacementSubstitution>();
    default: return nullptr;
    }
}
