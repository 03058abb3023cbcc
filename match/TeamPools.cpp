// The pool base (membership, reset, cell reservation) and the factory of a team's 21 pools.
// Used by the teams, which make their pools here, and by the pools themselves.
#include "match/TeamPools.h"

#include "match/DefencePools.h"
#include "match/Device.h"
#include "match/DribblePool.h"
#include "match/FormationPool.h"
#include "match/IdlePools.h"
#include "match/Player.h"
#include "match/SupportPool.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/placements/Placements.h"
#include "match/placements/ScenePlacements.h"
#include "match/placements/StoppagePlacements.h"

#include "core/Assert.h"
#include "engine/math/Random.h"

namespace {

// Indexed by pool slot. A slot reports its own number except 17, which reports 8, and 18, which
// reports 15, so a type alone does not identify a slot. Levels stay separate: slot 17 has level 10
// although slot 8, with the same type, has 2.
constexpr int kTypes[POOL_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 8, 15, 19, 20};
constexpr int kLevels[POOL_COUNT] = {5, 0, 0, 0, 0, 0, 0, 0, 2, 10, 10, 10, 10, 8, 8, 11, 10, 10, 11, 8, 8};

} // namespace

namespace TeamPools {

// Holds each of the 21 slots once, but not in slot order: entry 2 is POOL_GO_FOR_BALL, which is
// slot 6. An index into this list must therefore not be used as a slot.
const AI_POOL_TYPE kCreationOrder[POOL_COUNT] = {
    POOL_FORMATION, POOL_DRIBBLE,  POOL_GO_FOR_BALL, POOL_MARK,    POOL_PRESS,       POOL_SUPPORT,   POOL_TACTIC,
    POOL_SPEECH_CONTROL, POOL_KICK_OFF, POOL_CORNER_KICK, POOL_EMOTION, POOL_GOAL_KICK, POOL_THROW_IN, POOL_CARD,
    POOL_INTERACTION, POOL_FREE_KICK, POOL_PENALTY, POOL_HALF_TIME, POOL_ENTRANCE, POOL_REPOSITION, POOL_SUBSTITUTION,
};

int TypeOfSlot(int slot) { return slot >= 0 && slot < POOL_COUNT ? kTypes[slot] : -1; }
int LevelOfSlot(int slot) { return slot >= 0 && slot < POOL_COUNT ? kLevels[slot] : 0; }

// The pools with a class of their own are tested first. The remaining slots go through three
// placement factories in turn, where a null result hands the slot on to the next one.
std::unique_ptr<CAIPool> Create(int slot) {
    if (slot < 0 || slot >= POOL_COUNT)
        return nullptr;
    if (slot == POOL_FORMATION)
        return std::make_unique<CFormationPool>();
    if (slot == POOL_DRIBBLE)
        return std::make_unique<CDribblePool>();
    if (slot == POOL_MARK)
        return std::make_unique<CMarkPool>();
    if (slot == POOL_PRESS)
        return std::make_unique<CPressPool>();
    if (slot == POOL_GO_FOR_BALL)
        return std::make_unique<CGoForBallPool>();
    if (slot == POOL_TACTIC)
        return std::make_unique<CTacticPool>();
    if (slot == POOL_SPEECH_CONTROL)
        return std::make_unique<CSpeechControlPool>();
    if (slot == POOL_SUPPORT)
        return std::make_unique<CSupportPool>();
    if (std::unique_ptr<CAIPool> placement = Placements::Create(slot))
        return placement;
    if (std::unique_ptr<CAIPool> placement = StoppagePlacements::Create(slot))
        return placement;
    // Last factory in the chain, so a null here means that no class covers a valid slot. A new
    // slot needs a branch above or an entry in one of the factories.
    std::unique_ptr<CAIPool> scene = ScenePlacements::Create(slot);
    ELEVEN_ASSERT(scene, "every pool slot has its pool");
    return scene;
}

} // namespace TeamPools

// --- the pool base ---

namespace {
// The ring walk's four turns: (+1, 0), (0, +1), (-1, 0), (0, -1), two directions apart in the
// eight-step table that starts at (0, -1).
constexpr int kRingSteps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
// Number of square rings searched around a player's cell: 8 rings span 17 by 17 cells, 16 rings
// span 33 by 33.
constexpr int kRingsInPlay = 8;
constexpr int kRingsOtherwise = 16;
} // namespace

// The team must be stored before Clean, which returns early without one. Clean also calls the pure
// virtual GetType, so this work cannot move into the base constructor, where the derived pool does
// not exist yet.
void CAIPool::InitializePool(CTeam* team) {
    m_capacity = kCapacity;
    m_pTeam = team;
    for (CPlayer*& m : m_members)
        m = nullptr;
    m_count = 0;
    Clean();
}

bool CAIPool::Contains(int slot) const {
    for (int i = 0; i < m_count; ++i)
        if (m_members[i] && m_members[i]->m_nSlot == slot)
            return true;
    return false;
}

int CAIPool::Add(int slot) {
    if (!m_pTeam || m_count >= m_capacity || slot < 0 || slot > 10 || Contains(slot))
        return 0;
    CPlayer* p = m_pTeam->GetPlayer(slot);
    // The player is entered here before he leaves his old pool. The pool field is read for the
    // previous-pool record first, because the old pool's Remove sets it to null, and it is pointed
    // at this pool last. A player without a pool keeps his earlier previous-pool record.
    m_members[m_count++] = p;
    if (p->m_pAIPool && p->m_pAIPool != this) {
        p->m_pPrevAIPool = p->m_pAIPool;
        p->m_pAIPool->Remove(slot);
    }
    p->m_pAIPool = this;
    return 1;
}

// Keeps the remaining members in order by closing the gap: with slots 3, 7, 9, removing 7 returns
// 1 and leaves 3, 9, null. Later members move down one place, so a loop that removes while walking
// must run backwards or keep taking member 0.
int CAIPool::Remove(int slot) {
    for (int i = 0; i < m_count; ++i) {
        CPlayer* p = m_members[i];
        if (!p || p->m_nSlot != slot)
            continue;
        // The field is cleared only while it still names this pool, so a player who already points
        // at another pool keeps that link.
        if (p->m_pAIPool == this)
            p->m_pAIPool = nullptr;
        for (int k = i + 1; k < m_count; ++k)
            m_members[k - 1] = m_members[k];
        --m_count;
        m_members[m_count] = nullptr;
        return i;
    }
    return -1;
}

// The own list is emptied first, then the team's players are searched by reported type instead of
// by pointer. Cleaning the pool of slot 8 thus also frees players held by slot 17, since both
// report type 8.
void CAIPool::Clean() {
    for (CPlayer*& m : m_members)
        m = nullptr;
    m_count = 0;
    if (!m_pTeam)
        return;
    const int type = GetType();
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        CPlayer* p = m_pTeam->GetPlayer(s);
        CAIPool* other = p->m_pAIPool;
        if (!other || other->GetType() != type)
            continue;
        // Half time and entrance report the types of the emotion and free-kick pools: a player of the
        // pool sharing this type is let go from that pool's list as well.
        if (other != this)
            other->Remove(s);
        p->m_pAIPool = nullptr;
    }
}

void CAIPool::InitializeAction() {
    // Reset before the hook runs, so an override starts from zero and a value it sets is kept.
    m_fActionTimer = 0.0f;
    OnInitializeAction();
}

int CAIPool::GetDifficult() const {
    const TeamShareStatus* st = m_pTeam ? m_pTeam->GetShareStatus() : nullptr;
    const CTeamManager* tm = st ? st->owner : nullptr;
    return tm && tm->m_pDevice ? tm->m_pDevice->GetDifficulty() : 0;
}

void CAIPool::SetPlacementState(int state) {
    const TeamShareStatus* st = m_pTeam ? m_pTeam->GetShareStatus() : nullptr;
    if (st && st->owner)
        st->owner->SetPlacementState(state);
}

void CAIPool::SetPlayerInputHandle(CPlayer*) {
    if (m_pTeam)
        m_pTeam->SetupPlayerInputHandle();
}

void CAIPool::ResetPlayer(CPlayer* p) {
    if (!p)
        return;
    p->SetBehavior(0, 1);
    p->CancelCurrentCommand();
    p->SetCommand(PC_WAIT, nullptr);
    if (CPlayerState* state = p->GetCurrentState())
        state->SetComplete(true);
    p->SetState(PS_WAIT, nullptr);
    p->SetVelocity(M3DXVector3{0, 0, 0});
    p->m_nSpeed = 0;
    p->m_nStruggleType = 0;
}

int CAIPool::MatchState() const {
    const TeamShareStatus* st = m_pTeam ? m_pTeam->GetShareStatus() : nullptr;
    return st ? st->matchState : 0;
}

// The decision flag matters only in MS_DECISION, where it gives 2 at once. Otherwise the radius is
// 1 when the possession state is -1 and 2 for other values, provided a placement runs or the match
// is in play; outside both it is 0.
int CAIPool::ReservationRadius(bool decision) const {
    const TeamShareStatus* st = m_pTeam ? m_pTeam->GetShareStatus() : nullptr;
    const int state = MatchState();
    if (decision && state == MS_DECISION)
        return 2;
    if ((st && st->placementState != 0) || state == MS_PLAY)
        return m_pTeam->m_possessionState == -1 ? 1 : 2;
    return 0;
}

void CAIPool::InitializePositionGrid() {
    if (!m_pTeam)
        return;
    m_pTeam->ClearPositionGrid();
    const int r = ReservationRadius(false);
    // Team index plus one keeps the mark of team 0 different from 0, the value SelectPosition
    // reads as a free cell.
    const int mark = m_pTeam->GetTeamIndex() + 1;
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        const CPlayer* p = m_pTeam->GetPlayer(s);
        // Players in a pool of this type are left out, so their present cells do not block the
        // places about to be chosen for this pool.
        if (p->GetControl() == CPlayer::kControlOff || !p->m_pAIPool || p->m_pAIPool->GetType() == GetType())
            continue;
        const STeamSlotCell& c = m_pTeam->SlotCell(s);
        m_pTeam->MarkPositionGrid(c.gx, c.gz, r, mark);
    }
}

// Each call marks the cell it settles on, so later calls on the same grid avoid it and the order
// of the players affects who gets which cell.
void CAIPool::SelectPosition(CPlayer* p, signed char place) {
    if (!p || !m_pTeam)
        return;
    CTeam& t = *m_pTeam;
    const int gx = t.PosToGrid(p->m_vPos.x);
    const int gz = t.PosToGrid(p->m_vPos.z);
    const int r = ReservationRadius(true);
    const int mark = t.GetTeamIndex() + 1;
    const int8_t* own = t.PositionGridCell(gx, gz);
    // When his own cell is free he is not moved, even with place set; the cell is only reserved.
    if (own && *own == 0) {
        t.MarkPositionGrid(gx, gz, r, mark);
        return;
    }
    const int rings = MatchState() == MS_PLAY ? kRingsInPlay : kRingsOtherwise;
    // Rings grow outwards and the first free cell in walking order wins. For k = 1 the legs are 1,
    // 2, 2, 2, 1, starting at (gx, gz - 1) and reaching the corner (gx + 1, gz - 1) before the
    // side cell (gx + 1, gz). Nearest therefore means nearest ring, not shortest straight
    // distance.
    for (int k = 1; k <= rings; ++k) {
        int x = gx, z = gz - k;
        // k steps right, then 2k down, 2k left, 2k up, and k right back to the start: 8k cells.
        const int counts[5] = {k, 2 * k, 2 * k, 2 * k, k};
        for (int leg = 0; leg < 5; ++leg) {
            // The fifth leg has index 4, and 4 & 3 is 0, so it goes right again and closes the
            // ring.
            const int* d = kRingSteps[leg & 3];
            for (int n = 0; n < counts[leg]; ++n) {
                const int8_t* cell = t.PositionGridCell(x, z);
                if (cell && *cell == 0 && CTeam::IsInPlayfield(t.GridToPos(x), t.GridToPos(z))) {
                    t.MarkPositionGrid(x, z, r, mark);
                    if (place) {
                        const M3DXVector3 to{t.GridToPosRandom(x), 0, t.GridToPosRandom(z)};
                        p->SetPosition(&to);
                    }
                    return;
                }
                x += d[0];
                z += d[1];
            }
        }
    }
    // Nothing free within the rings: he stays where he is, and his own cell is marked although it
    // was already taken or off the grid.
    t.MarkPositionGrid(gx, gz, r, mark);
}
