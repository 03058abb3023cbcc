// CTeam's AI cycle: which outfield player goes into which pool each tick, the pools' updates, the
// team's view of the difficulty values and the supporter ranking. Run by the device's tick.
#include "match/Team.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/FormationPool.h"
#include "match/Input.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"

#include "tuning/VarsManager.h"

#include <algorithm>

namespace {

constexpr int kPenaltyShootOutPeriod = 5;
// The timer is stopped only once it exceeds this value, so a total of exactly 4999 still counts as
// running.
constexpr int kFocusTimerLimit = 4999;
// Both teams run the focus-switch step of the cycle, so the timer advances twice in one tick; the
// human-focus switch was tuned with that pace.
constexpr int kFocusTimerRunsPerTick = 2;
static_assert(kFocusTimerRunsPerTick == 2);
constexpr int kFixedHumanLevel = 4;

// The support window of each play-camera style: min x, max x, min z, max z (cells from the owner).
constexpr int kSupportWindow[10][4] = {
    {-4, 3, -5, 3}, {-3, 2, -3, 2},  {-5, 4, -8, 4},  {-3, 2, -10, 3}, {-3, 2, -10, 3},
    {-4, 3, -10, 4}, {-5, 4, -10, 5}, {-3, 5, -2, 2}, {-3, 2, -4, 2},  {-2, 2, -4, 2},
};

} // namespace

CDevice* CTeam::GetDevice() const {
    const CTeamManager* tm = m_pStatus ? m_pStatus->owner : nullptr;
    return tm ? tm->m_pDevice : nullptr;
}

// Yields null when the status, its owner or the device is absent, so callers must test the result.
const CAIData* CTeam::GetAIData() const {
    const CDevice* d = GetDevice();
    return d ? &d->GetAIData() : nullptr;
}

int CTeam::GetMatchState() const { return m_pStatus ? m_pStatus->matchState : 0; }

CFormationPool* CTeam::GetFormationPool() const {
    return static_cast<CFormationPool*>(m_pools[POOL_FORMATION].get());
}

// The loop counts only players whose input reports a different team id. Inputs carrying this
// team's own id are left to the manager's count, so no player is added twice through that path.
int CTeam::GetMyTeamInputCount() const {
    int n = m_pInputManager ? m_pInputManager->CountInputsOfTeam(m_index) : 0;
    for (const CPlayer& p : m_players)
        if (p.GetInput() && p.GetInput()->GetTeamID() != m_index)
            ++n;
    return n;
}

void CTeam::CleanPools() {
    for (std::unique_ptr<CAIPool>& pool : m_pools)
        if (pool)
            pool->Clean();
}

void CTeam::ClearPositionGrid() {
    for (auto& column : m_posGrid)
        for (int8_t& cell : column)
            cell = 0;
}

// Marks a rectangle of cells around (gx, gz). With radius 2 and dir8 2, whose step is (1, 0), the
// plain form covers x 0 to 2 and z -2 to 2, the half facing the direction. With stretch it keeps
// the full square and reaches one cell further that way, x -2 to 3.
void CTeam::SetGridValue(int gx, int gz, int radius, int value, int dir8, bool stretch) {
    static constexpr int kDirStep[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    // The offsets [lo, hi] along one axis for a step d of the direction.
    const auto range = [&](int d, int& lo, int& hi) {
        lo = -radius;
        hi = radius;
        // Without a valid direction the area stays the full symmetric square, and stretch has no
        // effect.
        if (dir8 < 0 || dir8 > 7)
            return;
        if (stretch) {
            lo = std::min(lo, (radius + 1) * d);
            hi = std::max(hi, (radius + 1) * d);
        } else if (d > 0) {
            lo = 0;
        } else if (d < 0) {
            hi = 0;
        }
    };
    int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    range(dir8 >= 0 && dir8 <= 7 ? kDirStep[dir8][0] : 0, x0, x1);
    range(dir8 >= 0 && dir8 <= 7 ? kDirStep[dir8][1] : 0, z0, z1);
    // Clamping to x -16..16 and z -10..10 keeps every cell lookup inside the grid. An area wholly
    // outside gives empty loops and writes nothing.
    for (int x = std::max(gx + x0, -16); x <= std::min(gx + x1, 16); ++x)
        for (int z = std::max(gz + z0, -10); z <= std::min(gz + z1, 10); ++z) {
            // Non-zero values are merged as bits, so marking 2 over 1 leaves 3, while value 0
            // erases every mark in the area.
            int8_t* cell = PositionGridCell(x, z);
            *cell = value == 0 ? 0 : static_cast<int8_t>(*cell | value);
        }
}

void CTeam::UpdateTeamAI() {
    CTeamManager* tm = m_pStatus ? m_pStatus->owner : nullptr;
    const CDevice* device = GetDevice();
    const int state = GetMatchState();
    if (state != MS_WALKOUT && state != MS_PENALTY && device && device->GetCareerStatus() == 0)
        SetupPlayerInputHandle();
    // Assignment comes before the pool updates so that the pools run with the membership chosen in
    // this tick.
    AssignPlayerToPool();
    UpdateAIPools();
    // A negative timer means no focus switch is being timed. The timer belongs to the team
    // manager, so both teams advance the same one: at 50 ms a frame it gains 100 per tick and
    // passes the limit on the 50th tick.
    if (!tm || tm->m_focusSwitchTimer < 0)
        return;
    if (state == MS_PLAY) {
        const IMatchGameCore* core = tm->m_pAIManager ? tm->m_pAIManager->Services().core : nullptr;
        tm->m_focusSwitchTimer += MatchFrameMs(core);
        if (tm->m_focusSwitchTimer > kFocusTimerLimit)
            tm->m_focusSwitchTimer = -1;
    } else {
        // Leaving play ends the timing at once and drops the focus-switch flag with it.
        tm->m_focusSwitchTimer = -1;
        tm->m_bFocusSwitch = 0;
    }
}

void CTeam::UpdateAIPools() {
    for (std::unique_ptr<CAIPool>& pool : m_pools)
        if (pool)
            pool->Update();
}

// Sorts the outfield slots, 1 upwards, into pools. The specialised assignments run first, and the
// loop at the end then takes out players who must not be steered and gives formation duty to CPU
// players left without a pool.
void CTeam::AssignPlayerToPool() {
    ComputeOffsidePos();
    // Outside play only the cover partners are reset, in both places that hold them; pool
    // membership is left as it was.
    if (GetMatchState() != MS_PLAY) {
        for (int s = 1; s < kPlayers; ++s) {
            m_formation[s].coverPartner = -1;
            m_players[s].m_nCoverPartner = -1;
        }
        return;
    }
    const CTeamManager* tm = m_pStatus ? m_pStatus->owner : nullptr;
    const int training = tm && tm->m_pAIManager ? tm->m_pAIManager->Actors().TrainingState() : 0;
    if ((training >= 26 && training <= 41) || (m_pStatus && m_pStatus->period == kPenaltyShootOutPeriod))
        return;
    if (m_duelState == -1)
        AssignDefencPlayerEX();
    // Last tick's choice is dropped before the get-ball assignment runs. The index test keeps the
    // write within the entries for teams 0 and 1.
    if (m_pStatus && (m_index == 0 || m_index == 1))
        m_pStatus->getBallChoice[m_index] = nullptr;
    AssignGetBallPlayerEX();
    AssignSupportPlayerEX();
    // Any possession state other than -1 ends defensive work: players leave the mark and press
    // pools and lose their cover partners.
    if (m_possessionState != -1)
        for (int s = 1; s < kPlayers; ++s) {
            CAIPool* pool = m_players[s].m_pAIPool;
            if (pool && (pool->GetType() == POOL_MARK || pool->GetType() == POOL_PRESS))
                pool->Remove(s);
            m_formation[s].coverPartner = -1;
            m_players[s].m_nCoverPartner = -1;
        }
    const CFootBall* ball = m_pStatus ? m_pStatus->ball : nullptr;
    const CPlayer* capture = ball ? ball->GetCapture() : nullptr;
    const bool opponentHolds = capture && capture->m_pTeam != this;
    const CPlayer* owner = m_pStatus ? m_pStatus->ballOwner : nullptr;
    for (int s = 1; s < kPlayers; ++s) {
        CPlayer& p = m_players[s];
        const bool human = p.GetInput() && p.GetControl() != CPlayer::kControlCpu;
        // A human-controlled player may stay only in the go-for-ball pool, unless an opponent has
        // captured the ball. In that case he keeps whatever pool he has, since the additions below
        // accept only CPU control.
        if (human && !opponentHolds) {
            if (p.m_pAIPool && p.m_pAIPool->GetType() != POOL_GO_FOR_BALL)
                p.m_pAIPool->Remove(s);
            continue;
        }
        // A player in a one-two pass is kept out of all pools, so he must skip the formation
        // fallback below as well.
        if (p.IsOneTwoPassPlayer()) {
            if (p.m_pAIPool)
                p.m_pAIPool->Remove(s);
            continue;
        }
        if (owner == &p && p.GetControl() == CPlayer::kControlCpu)
            m_pools[POOL_DRIBBLE]->Add(s);
        // This fallback has to follow the other assignments, because it takes only players who
        // still have no pool. Those without a command or already on a get-ball command are left
        // alone.
        if (!p.m_pAIPool && p.GetControl() == CPlayer::kControlCpu && p.GetCurrentCommand() &&
            p.GetCommandId() != PC_GET_BALL)
            m_pools[POOL_FORMATION]->Add(s);
    }
}

// Picks the source of a tuning value by who controls the team. Level -1 is passed for teams
// without human input, the device's chosen difficulty is used only in career, and a human team
// outside career gets mostly fixed values.
int CTeam::getDifficultySetting(int var) const {
    const CDevice* device = GetDevice();
    if (!device)
        return VarsManager::currentValue(var);
    const CTeamManager* tm = m_pStatus ? m_pStatus->owner : nullptr;
    const IMatchMultiplayer* mp = tm && tm->m_pAIManager ? tm->m_pAIManager->Services().multiplayer : nullptr;
    bool multiplayerHuman = false;
    if (mp && mp->Exists()) {
        // In multiplayer, a team that neither player 0 nor player 1 belongs to is treated like one
        // without human input.
        if (mp->GetTeamOfPlayer(0) != m_index && mp->GetTeamOfPlayer(1) != m_index)
            return device->getDifficultySetting(var, -1);
        multiplayerHuman = true;
    }
    // In career the opponent's inputs decide, not this team's own: the chosen difficulty applies
    // only to a side facing at least one human input.
    if (device->GetCareerStatus() != 0) {
        if (!m_pOpponent || m_pOpponent->GetMyTeamInputCount() <= 0)
            return device->getDifficultySetting(var, -1);
        return device->getDifficultySetting(var, device->GetDifficulty());
    }
    if (!multiplayerHuman && GetMyTeamInputCount() < 1)
        return device->getDifficultySetting(var, -1);
    // Reached only for human teams outside career. The chosen difficulty is not consulted here,
    // and a variable missing from the cases reads as 0, so a new one that needs another value must
    // be listed.
    switch (var) {
    case 379: case 405: case 412: case 414: case 419: case 422: case 424:
        return 100;
    case 383: case 384: case 385: case 386: case 387: case 395: case 396: case 444: case 446:
        return device->getDifficultySetting(var, -1);
    case 372: case 388:
        return device->DifficultyTableValue(var, kFixedHumanLevel);
    case 426:
        return 1600;
    case 425:
        return 800;
    default:
        return 0;
    }
}

// Adds 4 when the owner's gx is greater than the supporter's and 2 when the supporter is outside
// the camera style's window, giving 0, 2, 4 or 6. In style 0, a supporter at dx -5 on the same gz
// scores 6, and at dx -2 he scores 4.
int CTeam::GetSupporterPriority(const CPlayer* supporter, const CPlayer* owner) const {
    if (!owner || !supporter)
        return 0;
    // The owner may belong to the other team, so his cell is read from his own team's table.
    const STeamSlotCell& o = owner->m_pTeam ? owner->m_pTeam->SlotCell(owner->m_nSlot) : m_cell[0];
    const STeamSlotCell& s = SlotCell(supporter->m_nSlot);
    int value = o.gx > s.gx ? 4 : 0;
    const CTeamManager* tm = m_pStatus ? m_pStatus->owner : nullptr;
    int style = tm && tm->m_pCamera ? tm->m_pCamera->GetCameraPlayMode() : 0;
    // The camera holds 10 until its first style is set; anything outside 0-9 reads the nearest row.
    style = style < 0 ? 0 : style > 9 ? 9 : style;
    // Mirrors z by attack direction so one window table serves both ways; x is not mirrored. With
    // the supporter at gz -3 and the owner at 1, direction 0 gives dz 4, beyond style 0's maximum
    // of 3, while any other direction gives -4, which is inside.
    const int flip = m_attackDirection == 0 ? -1 : 1;
    const int dx = s.gx - o.gx;
    const int dz = flip * s.gz - flip * o.gz;
    const int* w = kSupportWindow[style];
    if (!(dx >= w[0] && dx <= w[1] && dz >= w[2] && dz <= w[3]))
        value += 2;
    return value;
}
