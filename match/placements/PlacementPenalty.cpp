// The placement of slot 16: the penalty in the match and each kick of the shoot-out: the taker, the
// spot, everybody else out of the area or lined up at the centre, the keeper of a human defending side
// given to its controller, and the computer taker's shot.
#include "match/placements/StoppagePlacements.h"

#include "match/Ball.h"
#include "match/Device.h"
#include "match/FormationPool.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

namespace {

constexpr int kPenaltyKeeperX = 135168;
constexpr int kShootOutLineX = 2560;

} // namespace

// Marks a block of 6 columns by 13 rows with the team's index plus one, so the mark is never zero
// for team 0. The kicking side blocks columns 10 to 15, the other side -15 to -10. The grid is
// initialised first, so this has to come before any cells are handed out.
void CPlacementPool::ReservePenaltyArea(bool kicking) {
    CTeam& t = *m_pTeam;
    InitializePositionGrid();
    const int from = kicking ? 10 : -15;
    const int mark = t.GetTeamIndex() + 1;
    for (int c = from; c <= from + 5; ++c)
        for (int r = -6; r <= 6; ++r)
            t.MarkPositionGrid(c, r, 0, mark);
}

// Both sides share one kick counter, so halving it gives a side's own turn: kicks 0 and 1 give 0,
// kicks 4 and 5 give 2. With 11 players, kick 22 gives 0 again and the order starts over. Raising
// n to at least 1 avoids a division by zero.
int CPlacementPenaltyPool::ShootOutOffset(int n, int k) {
    if (n < 1)
        n = 1;
    if (k < 0)
        k = 0;
    return (n + k / 2) % n;
}

// The shared list holds takers of both teams and is reused in a ring, so an entry counts only if
// its player belongs to this team. Otherwise the answer is -1.
int CPlacementPenaltyPool::ShootOutTaker(int k) const {
    const TeamShareStatus* st = Status();
    const CPlayer* taker = st && k >= 0 ? st->shootoutTakers[k % kShootOutKicksKept] : nullptr;
    return taker && taker->GetTeam() == m_pTeam ? taker->GetSlot() : -1;
}

void CPlacementPenaltyPool::OnInitializeAction() {
    TeamShareStatus* st = Status();
    CTeamManager* tm = Manager();
    if (!st || !tm)
        return;
    m_bKickingTeam = IsRestartTeam() ? 1 : 0;
    // Period 5 is the shoot-out; in any other period this is a penalty during play.
    m_bShootOut = st->period == 5 ? 1 : 0;
    if (st->matchState != MS_PENALTY)
        return;
    m_pTeam->m_possessionState = m_bKickingTeam ? 1 : -1;
    CTeam* kicking = st->stateTeam ? st->stateTeam : m_pTeam;
    if (!m_bKickingTeam) {
        m_pKicker = nullptr;
        if (m_bShootOut) {
            // In the shoot-out the kicking side always gets direction 1 and its opponent 0, so
            // every kick goes to the same goal. The other branch sets the same pair, so it does
            // not matter which team is initialised first.
            kicking->SetAttackDirection(1);
            m_pTeam->SetAttackDirection(0);
        }
        st->argA = kicking->GetAttackDirection() ? kPenaltySpotX : -kPenaltySpotX;
        st->argB = 0;
    } else {
        CPlayer* taker = nullptr;
        const int k = st->shootoutKicks;
        if (m_bShootOut) {
            // Counts the players still on the pitch, keeper included, so that the order wraps
            // after all of them have had a turn. The offset is taken from 10 downwards: with 11
            // players, kick 0 asks for 10 and kick 4 for 8.
            int n = 0;
            for (int s = 0; s < CTeam::kPlayers; ++s)
                n += m_pTeam->GetPlayer(s)->GetControl() != CPlayer::kControlOff ? 1 : 0;
            taker = m_pTeam->GetPlayerByOffset(10 - ShootOutOffset(n, k));
            m_pTeam->SetAttackDirection(1);
            if (CTeam* op = m_pTeam->GetOpponent())
                op->SetAttackDirection(0);
        } else if (tm->Roles().taker && tm->Roles().taker->GetTeam() == m_pTeam &&
                   tm->Roles().taker->GetControl() != CPlayer::kControlOff) {
            // A taker already chosen is kept only if he is on this team and still on the pitch;
            // the condition above checks both.
            taker = tm->Roles().taker;
        } else {
            taker = m_pTeam->GetPlayerByOffset(10);
        }
        if (!taker)
            taker = m_pTeam->GetPlayerNear(10);
        m_pKicker = taker;
        tm->Roles().taker = taker;
        // Records the taker under the kick's number, wrapped to the size of the list, for
        // ShootOutTaker to look up. A negative count is stored as kick 0.
        st->shootoutTakers[(k < 0 ? 0 : k) % kShootOutKicksKept] = taker;
        st->argA = m_pTeam->GetAttackDirection() ? kPenaltySpotX : -kPenaltySpotX;
        st->argB = 0;
        if (st->ballOwner && st->ballOwner != taker)
            st->ballOwner->LoseBall();
        if (CFootBall* ball = Ball())
            ball->PutDownFootball(st->argA, 0);
    }
    // Needs the spot in argA, so it follows both branches. It also resets every player on the
    // pitch, which is why the ball, the controller and the commands are handed out only
    // afterwards.
    SetPosition(m_bShootOut != 0);
    if (m_bKickingTeam) {
        m_pKicker->TakeBall(false);
        const CDevice* device = m_pTeam->GetDevice();
        if (!device || device->GetCareerStatus() == 0)
            SetPlayerInputHandle(m_pKicker);
        _State_Param_Placement r{M3DXVector3(st->argA, 0, 0), 2};
        Orders::SetCommand<PC_PLACEMENT>(*m_pKicker, r);
    } else {
        HandKeeperToHuman();
    }
    st->penaltyAim = 1;
}

// Moves a human controller from its current player to the keeper and remembers both, so that Clean
// can undo it. The pair stays null when nothing was moved.
void CPlacementPenaltyPool::HandKeeperToHuman() {
    CTeam& t = *m_pTeam;
    CPlayer* keeper = t.GetPlayer(0);
    m_pKeeperInput = nullptr;
    m_pInputOwnerBefore = nullptr;
    if (t.GetMyTeamInputCount() > 0 && keeper->GetControl() != CPlayer::kControlOff) {
        CPlayer* owner = nullptr;
        // Stops at the first player in slot order who has a controller. If that is the keeper
        // himself, no swap is needed.
        for (int s = 0; s < CTeam::kPlayers && !owner; ++s)
            if (t.GetPlayer(s)->GetInput())
                owner = t.GetPlayer(s);
        const CDevice* device = t.GetDevice();
        if (owner && owner != keeper && (!device || device->GetCareerStatus() == 0)) {
            CInput* input = owner->GetInput();
            owner->SetInputHandle(nullptr);
            keeper->SetInputHandle(input);
            m_pKeeperInput = input;
            m_pInputOwnerBefore = owner;
        }
        // The keeper gets this command whenever his team has a human controller, even if no swap
        // took place.
        Orders::SetCommand<PC_GK_WAIT>(*keeper);
    }
    // Angles run to 0x10000 for a full turn, so these are a quarter and three quarters: the keeper
    // looks up the pitch, away from his own goal.
    if (keeper->GetControl() != CPlayer::kControlOff)
        keeper->SetRotation(t.GetAttackDirection() ? 0x4000 : 0xC000);
}

void CPlacementPenaltyPool::SetPosition(bool shootOut) {
    CTeam& t = *m_pTeam;
    const TeamShareStatus* st = Status();
    ReservePenaltyArea(m_bKickingTeam != 0);
    const CTeam* kicking = st->stateTeam ? st->stateTeam : &t;
    const M3DXVector3 spot(st->argA, 0, 0);
    CFormationPool* formation = t.GetFormationPool();
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        CPlayer* p = t.GetPlayer(s);
        if (p->GetControl() == CPlayer::kControlOff)
            continue;
        ResetPlayer(p);
        M3DXVector3 at(t.GetAttackDirection() ? -kPenaltyKeeperX : kPenaltyKeeperX, 0, 0);
        if (s != 0 && shootOut) {
            // Each team forms a line on its own side of halfway, facing the other. Slots stand
            // 2560 apart along z: slot 1 at -10240, slot 5 at 0 and slot 10 at 12800. The taker is
            // lined up too and gets his placement command later.
            const bool first = t.GetTeamIndex() == 0;
            at = M3DXVector3(first ? -kShootOutLineX : kShootOutLineX, 0, (10 * s - 50) * 256);
            p->SetPosition(&at);
            p->SetRotation(first ? 0x4000 : 0xC000);
            continue;
        }
        if (s != 0 && formation) {
            int x = 0, z = 0, col = 0, row = 0;
            // The limit below is checked in the kicking side's direction for both teams, then
            // converted back. If that side attacks towards negative x, an x of -90000 becomes
            // -76800; z is left as it is.
            formation->GetMyPosition(p, &x, &z, spot, &col, &row);
            // Nobody inside the area: at most 76800 toward the goal the penalty is taken at.
            if (kicking->ConvertPos(x) > kAreaEdgeX)
                x = kicking->ConvertPos(kAreaEdgeX);
            at = M3DXVector3(x, 0, z);
        }
        p->SetPosition(&at);
    }
}

// Entering state 5 triggers the shot of a computer taker. Another taker is left to his controller
// unless Multiplayer holds for the team.
void CPlacementPenaltyPool::OnPlacementStateChange() {
    const TeamShareStatus* st = Status();
    if (!st || st->matchState != MS_PENALTY || st->placementState != 5 || !m_bKickingTeam || !m_pKicker)
        return;
    if (m_pKicker->GetControl() != CPlayer::kControlCpu && !StoppagePlacements::Multiplayer(*m_pTeam))
        return;
    // Drawn in hundredths and cut to a whole number by the division, so 5550 gives a power of 55.
    const int power = Math::Random(4000, 8000);
    M3DXVector3 aim(0, 0, 0);
    m_pKicker->SelectShootPoint(&aim);
    _Cmd_Param_Shoot c{nullptr, aim, power / 100};
    Orders::SetCommand<PC_SHOOT>(*m_pKicker, c);
}

void CPlacementPenaltyPool::Clean() {
    // The keeper's controller goes back to the player it was taken from.
    if (m_pTeam && m_pKeeperInput && m_pInputOwnerBefore && m_pTeam->GetPlayer(0)->GetInput() == m_pKeeperInput &&
        m_pInputOwnerBefore->GetControl() != CPlayer::kControlOff) {
        m_pTeam->GetPlayer(0)->SetInputHandle(nullptr);
        m_pInputOwnerBefore->SetInputHandle(m_pKeeperInput);
    }
    m_pKeeperInput = nullptr;
    m_pInputOwnerBefore = nullptr;
    CAIPool::Clean();
}

void CPlacementPenaltyPool::Update() {
    if (m_count == 0)
        return;
    const TeamShareStatus* st = Status();
    if (!st)
        return;
    // Both tests must fail before the placement ends, so in the shoot-out it stays in place
    // between kicks, when the match state is no longer the penalty.
    if (st->matchState != MS_PENALTY && st->period != 5) {
        Clean();
        return;
    }
    if (st->placementState != 3)
        return;
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        CPlayer* p = m_pTeam->GetPlayer(s);
        if (p->GetControl() != CPlayer::kControlCpu || p == m_pKicker)
            continue;
        // The facing is a 16-bit value, so the stored angle is masked before comparing; -0x4000
        // becomes 0xC000. The direction is set together with the facing to keep the two in step.
        if (p->GetFacing() != (p->m_nAngleToBall & 0xFFFF)) {
            p->m_nFacing = static_cast<uint16_t>(p->m_nAngleToBall);
            p->m_nDir = p->m_nDirToBall;
        }
    }
}

// The caller owns the new placement. Any slot not listed here yields null.
std::unique_ptr<CAIPool> StoppagePlacements::Create(int slot) {
    switch (slot) {
    case POOL_CORNER_KICK: return std::make_unique<CPlacementCornerKick>();
    case POOL_CARD: return std::make_unique<CPlacementCard>();
    case POOL_INTERACTION: return std::make_unique<CPlacementInteraction>();
    case POOL_FREE_KICK: return std::make_unique<CPlacementFreekick>();
    case POOL_PENALTY: return std::make_unique<CPlacementPenaltyPool>();
    case POOL_HALF_TIME: return std::make_unique<CPlacementHalfTime>();
    default: return nullptr;
    }
}

void StoppagePlacements::ClearStatics() {
    CPlacementFreekick::ClearStatics();
    CPlacementCornerKick::ClearStatics();
}
