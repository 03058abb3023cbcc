// CTeam: construction, binding to the match, formation, who is on the pitch, the players' slots and
// the pitch geometry. Team data and abilities are in TeamLoading.cpp, the line-up in TeamLineUp.cpp.
#include "match/Team.h"

#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"
#include "match/officials/Coach.h"

#include "core/Assert.h"
#include "core/PlatformServices.h"
#include "data/Tournament.h"
#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

#include <string>

namespace {
// The strategy item is read as plain words: word 1 holds a formation index, and words 22 onward
// hold two offsets per slot. Slot s reads words 22 + 2s and 23 + 2s, so slot 10 ends at word 43.
constexpr int kStrategyFormationWord = 1;
constexpr int kStrategyOffsetWord = 22;
constexpr int kStrategyOffsetLimit = 33;
constexpr int kTrainingKeeperX = 134000;
constexpr int kTrainingStrikerX = 10000;
constexpr int kTrainingCornerX = 67584;
constexpr int kFacingPlusX = 0x4000;
constexpr int kFacingMinusX = 0xC000;
constexpr int kCommandGKWait = 3;
constexpr int kStateWait = 1;

// An offset out of range becomes 0 rather than the nearest limit: 33 stays 33, but 34 gives 0.
int ClampOffset(int v) { return v < -kStrategyOffsetLimit || v > kStrategyOffsetLimit ? 0 : v; }

bool TutorialStrikerState(int s) { return s == 31 || (s >= 34 && s <= 39) || s == 41; }
} // namespace

// The coach receives this while the members declared after m_pCoach are not yet initialised, so
// its constructor must not read them. The pools come later, in the body, when every member exists,
// but the team still has no share status or opponent when InitializePool runs.
CTeam::CTeam() : m_pCoach(std::make_unique<CCoach>(this)) {
    ResetLineUp();
    for (AI_POOL_TYPE slot : TeamPools::kCreationOrder) {
        m_pools[slot] = TeamPools::Create(slot);
        // A slot for which Create returns nothing stays null, so users of GetPool must allow for
        // that.
        if (m_pools[slot])
            m_pools[slot]->InitializePool(this);
    }
}

CTeam::~CTeam() {
    // Releasing the pools in the body lets them go while the players, formation and coach are
    // still alive.
    for (std::unique_ptr<CAIPool>& pool : m_pools)
        pool.reset();
}

int CTeam::Slot(int slot) {
    ELEVEN_ASSERT(slot >= 0 && slot < kPlayers, "line-up slot 0-10");
    // After the assertion an invalid slot falls back to 0, so callers can index the eleven-entry
    // arrays with the result directly.
    return slot >= 0 && slot < kPlayers ? slot : 0;
}

int CTeam::Member(int member) {
    ELEVEN_ASSERT(member >= 0 && member < kSquad, "squad member 0-29");
    return member >= 0 && member < kSquad ? member : 0;
}

// --- binding ---

void CTeam::SetupStatusAndInfo(TeamShareStatus* status, int index) {
    // Index 0 starts attacking +x (flag 1) and index 1 attacks -x (flag 0).
    m_attackDirection = static_cast<unsigned char>(index == 0 || index == 1 ? 1 - index : 0);
    m_index = index;
    m_pStatus = status;
    CTeamManager* owner = status ? status->owner : nullptr;
    m_pOpponent = nullptr;
    // The opponent is found by comparing addresses: if the owner's team 0 is this object, the
    // other is team 1. Without an owner it stays null, and so does each player's m_pOpTeam.
    if (owner)
        m_pOpponent = &owner->GetTeam(0) == this ? &owner->GetTeam(1) : &owner->GetTeam(0);
    for (int s = 0; s < kPlayers; ++s) {
        CPlayer& p = m_players[s];
        p.m_nSlot = static_cast<int16_t>(s);
        p.m_pTeam = this;
        p.m_pOpTeam = m_pOpponent;
        p.m_teamId = index;
        m_formation[s].coverPartner = -1;
    }
    m_pInputManager = owner ? owner->m_pInputManager : nullptr;
    m_pCoach->Initialize();
}

void CTeam::SetDataSource(ITeamDataSource* source) { m_pSource = source; }

// The flag is kept twice: in the team, and in the match set-up once a device is bound.
// IsAutoLineUp prefers the set-up's copy, so code that changes that copy directly overrides
// m_autoLineUp.
void CTeam::SetAutoLineUp(bool on) {
    m_autoLineUp = on;
    CTeamManager* owner = m_pStatus ? m_pStatus->owner : nullptr;
    if (owner && owner->m_pDevice && (m_index == 0 || m_index == 1))
        owner->m_pDevice->GetNewMatchInfo().kindZeroFlag[m_index] = on ? 1 : 0;
}

bool CTeam::IsAutoLineUp() const {
    const CTeamManager* owner = m_pStatus ? m_pStatus->owner : nullptr;
    if (owner && owner->m_pDevice && (m_index == 0 || m_index == 1))
        return owner->m_pDevice->GetNewMatchInfo().kindZeroFlag[m_index] != 0;
    return m_autoLineUp;
}

// --- formation ---

void CTeam::LoadFormationInfo(int formation) {
    // f stays null on each refusing path, so the single test below leaves the current formation
    // whole instead of half replaced.
    const _TeamFormation* f = nullptr;
    if (formation < 0 || formation >= CFormationTable::kCount)
        appDebugLog("MATCH", ("formation " + std::to_string(formation) + " does not exist; kept the current one").c_str());
    else if (!m_pFormations)
        return; // no formation table bound yet: the formations come with the AI data
    else if (!(f = m_pFormations->Get(formation)))
        appDebugLog("MATCH", ("formation " + std::to_string(formation) + " is not loaded; kept the current one").c_str());
    if (!f)
        return;
    m_formationId = formation;
    const int d = f->Defenders();
    const int m = f->Midfielders();

    // Only a tournament match rewrites the offsets here. They come from the strategy item when its
    // formation word is in range and this is the side CTRL_TEAM_GAMEPLAY names; otherwise they are
    // zeroed. Outside a tournament the earlier offsets remain and are merely range-checked below.
    CTournament* t = CTournament::GetTournament();
    if (t && t->IsInTournament()) {
        const int32_t* item = GetCurrentStrategyItem();
        const bool custom = item && item[kStrategyFormationWord] >= 0 &&
                            item[kStrategyFormationWord] < CFormationTable::kCount && CTRL_TEAM_GAMEPLAY() == m_index;
        for (int s = 0; s < kPlayers; ++s)
            for (int k = 0; k < 2; ++k)
                m_formation[s].strategyOffset[k] = custom ? item[kStrategyOffsetWord + 2 * s + k] : 0;
    }

    // The table has rows for the ten outfield slots only, so the keeper's base cell is set by
    // hand: gx -16, gz 0, the middle of the own end in the team frame. His zone extents and role
    // are left as they were.
    STeamSlotFormation& gk = m_formation[0];
    gk.record[0] = -16;
    gk.record[1] = 0;
    gk.line = 0;
    for (int32_t& o : gk.strategyOffset)
        o = ClampOffset(o);
    for (int s = 1; s < kPlayers; ++s) {
        STeamSlotFormation& slot = m_formation[s];
        for (int k = 0; k < 6; ++k)
            slot.record[k] = f->slot[s - 1][k];
        for (int32_t& o : slot.strategyOffset)
            o = ClampOffset(o);
        const int gx = slot.record[0];
        const int gz = slot.record[1];
        // Slots are filled from the back. With 4 defenders and 4 midfielders, slots 1-4 are
        // defence, 5-8 midfield and 9-10 attack.
        if (s <= d) {
            slot.line = 1;
            // The side comes from the base cell's gz: -6 gives role 1, 6 gives role 3, and -5 to 5
            // gives role 2.
            slot.role = gz < -5 ? 1 : gz > 5 ? 3 : 2;
        } else if (s > d + m) {
            slot.line = 3;
            // All attackers share role 9, so GetRolePlayer(9) finds just the lowest of their
            // slots.
            slot.role = 9;
        } else {
            slot.line = 2;
            // Width is tested before depth, so a wide midfielder gets 4 or 7 whatever his gx. A
            // central one gets 5 at gx -4, 6 at gx 4 and 8 at gx 0.
            slot.role = gz < -5 ? 4 : gz > 5 ? 7 : gx < -3 ? 5 : gx > 3 ? 6 : 8;
        }
    }
}

// --- who is on the pitch ---

void CTeam::EnableAllPlayersStatus(signed char on) {
    for (int s = 0; s < kPlayers; ++s) {
        CPlayer& p = m_players[s];
        // Sent-off marks belong to squad members, not slots, hence the lookup through the
        // line-up's current member.
        p.SetAvailable(m_sentOff[m_lineUp[s].current] ? 0 : on);
        // Commands are cleared here, so a caller that wants a special command must give it after
        // this call.
        p.SetCommand(0);
        p.SetState(kStateWait);
    }
}

void CTeam::SetPlayerDefaultState() {
    for (int s = 1; s < kPlayers; ++s)
        m_players[s].SetState(kStateWait);
}

// Takes world coordinates, not the team frame, and makes the player available without consulting
// the sent-off marks. A negative facing keeps the present one.
void CTeam::PlaceSlot(int slot, int x, int z, int facing) {
    CPlayer& p = m_players[Slot(slot)];
    p.SetAvailable(1);
    const M3DXVector3 pos{x, 0, z};
    p.SetPosition(&pos);
    if (facing >= 0)
        p.m_nFacing = static_cast<uint16_t>(facing);
}

int CTeam::TrainingState() const {
    const CTeamManager* owner = m_pStatus ? m_pStatus->owner : nullptr;
    return owner && owner->m_pAIManager ? owner->m_pAIManager->Actors().TrainingState() : 0;
}

// Hands controllers out from firstSlot downwards. A negative teamId accepts every controller;
// otherwise one from another team is skipped without using up a slot. For team 0, controllers of
// teams 0, 1 and 0 starting at slot 10 get slots 10 and 9 for the first and third.
void CTeam::BindInputs(int firstSlot, int teamId) {
    if (!m_pInputManager)
        return;
    int slot = firstSlot;
    for (int k = 0; k < m_pInputManager->GetInputCount() && slot >= 0; ++k) {
        CInput* input = m_pInputManager->GetInput(k);
        if (teamId >= 0 && input->GetUserTeam() != teamId)
            continue;
        input->ModifyTeamID(m_index);
        m_players[slot].SetInputHandle(input);
        --slot;
    }
}

void CTeam::SetupPlayersAvailableStatus(int type, signed char client) {
    // A client still sets up who is on the pitch but attaches no controllers.
    const bool bind = client == 0 && m_pInputManager;
    CInput* in0 = m_pInputManager ? m_pInputManager->GetInput(0) : nullptr;
    CInput* in1 = m_pInputManager ? m_pInputManager->GetInput(1) : nullptr;
    const bool home = m_index == 0;
    switch (type) {
    case AI_NORMAL: {
        EnableAllPlayersStatus(1);
        if (!bind)
            break;
        const CTeamManager* owner = m_pStatus ? m_pStatus->owner : nullptr;
        const CDevice* device = owner ? owner->m_pDevice : nullptr;
        const int career = device ? device->GetCareerStatus() : 0;
        // Career status 0 gives each of the side's controllers a player. Status 1 gives just the
        // first matching controller the hero's slot, and other values bind nobody.
        if (career == 0) {
            BindInputs(10, m_index);
        } else if (career == 1) {
            const int hero = device->GetNewMatchInfo().heroMatchIndex;
            if (hero >= 0 && hero < kPlayers)
                for (int k = 0; k < m_pInputManager->GetInputCount(); ++k)
                    if (m_pInputManager->GetInput(k)->GetUserTeam() == m_index) {
                        m_players[hero].m_nControl = 1;
                        m_players[hero].SetInputHandle(m_pInputManager->GetInput(k));
                        break;
                    }
        }
        break;
    }
    case AI_NO_TEAM_AI:
        EnableAllPlayersStatus(0);
        if (home) {
            PlaceSlot(10, 0, 0, -1);
            if (bind && in0)
                m_players[10].SetInputHandle(in0);
        } else {
            // The lone keeper stands at the +x end, so this side's striker in slot 10 stays off.
            PlaceSlot(0, kTrainingKeeperX, 0, kFacingPlusX);
        }
        break;
    case AI_HOME_ONLY:
        EnableAllPlayersStatus(0);
        if (home) {
            PlaceSlot(10, -kTrainingStrikerX, 0, -1);
            PlaceSlot(9, kTrainingStrikerX, 0, -1);
            if (bind && in0)
                m_players[10].SetInputHandle(in0);
            if (bind && in1)
                m_players[9].SetInputHandle(in1);
        }
        break;
    case AI_HOME_ONLY_B:
        EnableAllPlayersStatus(0);
        // The two sides mirror each other: each keeper and striker stand on the same half, -x for
        // index 0 and +x for the other. Index 0 takes the first controller, the other side the
        // second.
        PlaceSlot(0, home ? -kTrainingKeeperX : kTrainingKeeperX, 0, home ? kFacingMinusX : kFacingPlusX);
        PlaceSlot(10, home ? -kTrainingStrikerX : kTrainingStrikerX, 0, -1);
        if (bind && (home ? in0 : in1))
            m_players[10].SetInputHandle(home ? in0 : in1);
        break;
    case AI_BOTH_CROWD:
        EnableAllPlayersStatus(0);
        if (home)
            PlaceSlot(10, kTrainingCornerX, 0, -1);
        break;
    case AI_TRAINING:
    case AI_TRAINING_7:
    case AI_TRAINING_8:
        if (home) {
            EnableAllPlayersStatus(1);
            // With -1 every controller joins this side, even one whose user team is the other.
            if (bind)
                BindInputs(10, -1);
        } else {
            EnableAllPlayersStatus(0);
            m_players[0].SetAvailable(1);
            // This has to follow EnableAllPlayersStatus, which would reset the command to 0.
            m_players[0].SetCommand(kCommandGKWait);
        }
        break;
    case AI_TRAINING_9:
        EnableAllPlayersStatus(0);
        if (home) {
            // These players are only switched on; unlike PlaceSlot, this leaves their positions
            // alone.
            for (int s : {10, 9, 0})
                m_players[s].SetAvailable(1);
            if (bind)
                BindInputs(10, -1);
        } else {
            m_players[0].SetAvailable(1);
            m_players[0].SetCommand(kCommandGKWait);
            // The opposing striker joins the keeper only in training states 31, 34 to 39 and 41.
            if (TutorialStrikerState(TrainingState()))
                m_players[10].SetAvailable(1);
        }
        break;
    default:
        EnableAllPlayersStatus(1);
        break;
    }
    // Slot 0 is left out of this last reset, so the keeper's waiting command given above is not
    // followed by a new state.
    SetPlayerDefaultState();
}

// --- players ---

CPlayer* CTeam::GetPlayer(int slot) { return &m_players[Slot(slot)]; }
const CPlayer* CTeam::GetPlayer(int slot) const { return &m_players[Slot(slot)]; }

int CTeam::GetRolePlayer(int role) const {
    for (int s = 0; s < kPlayers; ++s)
        if (m_formation[s].role == role)
            return s;
    return -1;
}

// The search begins with the slot itself, so an available player is returned at once. The result
// is never null, but the final fallback may be a player who is unavailable.
CPlayer* CTeam::GetPlayerNear(int slot) {
    slot = Slot(slot);
    for (int s = slot; s >= 0; --s)
        if (m_players[s].m_nControl != 0)
            return &m_players[s];
    for (int s = slot; s < kPlayers; ++s)
        if (m_players[s].m_nControl != 0)
            return &m_players[s];
    return &m_players[slot];
}

CPlayer* CTeam::GetPlayerByOffset(int n) {
    // n = 10 asks for the first available player counting down from slot 10, and n = 1 for the
    // tenth. n of 11 or more gives null.
    const int wanted = kPlayers - n;
    if (wanted < 1)
        return nullptr;
    int seen = 0;
    for (int s = kPlayers - 1; s >= 0; --s)
        if (m_players[s].m_nControl != 0 && ++seen == wanted)
            return &m_players[s];
    return nullptr;
}

// --- geometry ---

// The offset stops one step short of +16/32: that edge is the next cell's first point.
int CTeam::GridToPosRandom(int g) const { return ConvertPos((g * 32 + Math::Random(-16, 15)) << 8); }

// The cells are a snapshot in the team frame, so this must run again after players move or the
// attack direction changes. IsReceiveCrossZone and InFieldArea for a player read the snapshot,
// while the tests using PosToGrid work from the live position. Attacking +x, x = 12000 gives 46
// after the shift, then (46 + 16) >> 5 = cell 1.
void CTeam::CalGridCoordinates() {
    for (int s = 0; s < kPlayers; ++s) {
        const M3DXVector3& p = m_players[s].m_vPos;
        m_cell[s].gx = static_cast<int8_t>(PosToGrid(p.x));
        m_cell[s].gz = static_cast<int8_t>(PosToGrid(p.z));
    }
}

int CTeam::DegreeToGoal(const M3DXVector3& p) const {
    const int g = m_attackDirection ? kGoalCentreX : -kGoalCentreX;
    return CVectorHelper::DegreeFromCoordinate(g - p.x, -p.z);
}

static const CTeam* SlotOwner(const CPlayer* p) { return p ? p->m_pTeam : nullptr; }

// The position is converted with this team's direction even if p plays for the other side.
// Attacking +x, column 10 begins at x = 77824, so this zone is deeper than the area given by
// kPenaltyAreaDepth.
bool CTeam::IsInOpForbidden(const CPlayer* p) const {
    if (!p)
        return false;
    const int gx = PosToGrid(p->m_vPos.x);
    const int gz = PosToGrid(p->m_vPos.z);
    return gx >= 10 && gz >= -6 && gz <= 6;
}

bool CTeam::IsInOpCorner(const CPlayer* p) const {
    if (!p)
        return false;
    const int gx = PosToGrid(p->m_vPos.x);
    const int gz = PosToGrid(p->m_vPos.z);
    // This overlaps IsInOpForbidden at the rows 6 and -6: a player at gx 13, gz 6 passes both
    // tests.
    return gx >= 13 && (gz < -5 || gz > 5);
}

bool CTeam::IsPlayerInAttackArea(const CPlayer* p) const { return p && PosToGrid(p->m_vPos.x) > 5; }

bool CTeam::IsPlayerInDefenceSide(const CPlayer* p) const {
    // The halfway line itself, x = 0, counts as the defence side only for the team attacking -x.
    return p && (m_attackDirection ? p->m_vPos.x < 0 : p->m_vPos.x >= 0);
}

bool CTeam::IsReceiveCrossZone(const CPlayer* p) const {
    // m_cell holds this team's players only. An opponent's slot number would pick a team-mate's
    // cell, so players of another team are refused.
    if (!p || SlotOwner(p) != this || p->m_nSlot < 0 || p->m_nSlot >= kPlayers)
        return false;
    const STeamSlotCell& c = m_cell[p->m_nSlot];
    return c.gx >= m_area.crossLo && c.gx <= m_area.crossHi && c.gz >= -m_area.crossWidth && c.gz <= m_area.crossWidth;
}

int CTeam::InFieldArea(int gx, int gz) const {
    // The tests run from the front, and each relies on the earlier ones having failed. With the
    // default limits, gx 9 and up is attack, 3 to 8 middle, -3 to 2 defence middle, -9 to -4
    // defence, and below -9 deep defence. Only the first two bands are split into centre and wing.
    if (gx >= m_area.t0)
        return gz >= -m_area.w0 && gz <= m_area.w0 ? FIELD_AREA_ATTACK_CENTRE : FIELD_AREA_ATTACK_WING;
    if (gx >= m_area.t1)
        return gz >= -m_area.w1 && gz <= m_area.w1 ? FIELD_AREA_MIDDLE_CENTRE : FIELD_AREA_MIDDLE_WING;
    if (gx < m_area.t2)
        return FIELD_AREA_DEFENCE_DEEP;
    if (gx < m_area.t3)
        return FIELD_AREA_DEFENCE;
    return FIELD_AREA_DEFENCE_MIDDLE;
}

int CTeam::InFieldArea(const CPlayer* p) const {
    // An unusable player yields the same value as a real position in the defence-middle band, so
    // callers cannot tell the two apart.
    if (!p || SlotOwner(p) != this || p->m_nSlot < 0 || p->m_nSlot >= kPlayers)
        return FIELD_AREA_DEFENCE_MIDDLE;
    return InFieldArea(m_cell[p->m_nSlot].gx, m_cell[p->m_nSlot].gz);
}

int CTeam::InArea(int area, int formationArea) {
    // Only the defence-middle band depends on formationArea: 0 or 1 moves it up to middle centre,
    // 3 moves it back to defence, and any other value keeps it.
    if (area != FIELD_AREA_DEFENCE_MIDDLE)
        return area;
    if (formationArea == 0 || formationArea == 1)
        return FIELD_AREA_MIDDLE_CENTRE;
    return formationArea == 3 ? FIELD_AREA_DEFENCE : FIELD_AREA_DEFENCE_MIDDLE;
}

// --- cell marks ---

static bool InGrid(int c, int r) { return c >= 0 && c < CTeam::kGridColumns && r >= 0 && r < CTeam::kGridRows; }

// Adds 3 to the cell and its neighbours, clipped at the edges: a mark at (0, 0) touches four cells
// instead of nine. Marks add up where blocks overlap.
void CTeam::SetMyPosGrid(int c, int r) {
    if (!InGrid(c, r))
        return;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (InGrid(c + dc, r + dr))
                m_occupancy[r + dr][c + dc] = static_cast<int8_t>(m_occupancy[r + dr][c + dc] + 3);
}

// The exact reverse of SetMyPosGrid. It must be called with the same cell as the earlier mark, or
// the counts go wrong and can fall below zero.
void CTeam::DelMyPosGrid(int c, int r) {
    if (!InGrid(c, r))
        return;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (InGrid(c + dc, r + dr))
                m_occupancy[r + dr][c + dc] = static_cast<int8_t>(m_occupancy[r + dr][c + dc] - 3);
}

void CTeam::SetOpPosGrid(int c, int r, signed char strong) {
    if (!InGrid(c, r))
        return;
    // An opponent weighs 3 along his own row, the x direction, and less in the rows beside it: 2
    // when strong, else 1. DelMyPosGrid takes 3 from every cell and so does not undo this mark;
    // ClearOccupancy does.
    const int side = strong ? 2 : 1;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (InGrid(c + dc, r + dr))
                m_occupancy[r + dr][c + dc] = static_cast<int8_t>(m_occupancy[r + dr][c + dc] + (dr == 0 ? 3 : side));
}

void CTeam::ClearOccupancy() {
    for (auto& row : m_occupancy)
        for (int8_t& v : row)
            v = 0;
}

// Outside the grid this reads 0, the same as an unmarked cell, so callers that care must check the
// range themselves.
int CTeam::Occupancy(int c, int r) const { return InGrid(c, r) ? m_occupancy[r][c] : 0; }

// --- threat of a point ---

int CTeam::GetThreatenFromPoint(bool attacksPositive, const M3DXVector3& p, int step) {
    // Works in 256-unit steps, where 528 is 135168 world units, a little beyond kGoalCentreX.
    const int goal = attacksPositive ? 528 : -528;
    const int d = CVectorHelper::Distance(goal - (p.x >> 8), -(p.z >> 8));
    // The division rounds the distance down to a multiple of step, so nearby points share a value.
    // With step 4, d = 530 becomes 528 and the threat is 360; with step 1 it would be 670. The
    // inner test keeps a zero or negative step from being used as the divisor.
    const int threat = step == 1 ? 1200 - d : 888 - step * (d / (step > 0 ? step : 1));
    return threat < 0 ? 0 : threat;
}

int CTeam::GetPlayerThreaten(int slot) const {
    return GetThreatenFromPoint(m_attackDirection != 0, GetPlayer(slot)->m_vPos, 4);
}
