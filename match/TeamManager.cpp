// The team manager: construction, wiring, reset, the share status's links and the match records.
// The match state machine is in TeamManagerStates.cpp.
#include "match/TeamManager.h"

#include "match/AIManager.h"
#include "match/Input.h"
#include "match/LittleEndian.h"
#include "match/placements/ScenePlacements.h"

#include "data/HistoryChallenges.h"
#include "data/Tournament.h"

// Numbers the teams and binds every footballer to his team, opponent and slot. The ball, scene and
// camera are not wired yet; SetupStatusAndInfo does that and initializes the officials' pools
// again.
CTeamManager::CTeamManager() {
    m_status.forcedReplayCamera = -1;
    for (int t = 0; t < 2; ++t) {
        m_teams[t].m_index = t;
        for (int s = 0; s < CTeam::kPlayers; ++s)
            m_teams[t].m_players[s].Bind(&m_teams[t], &m_teams[1 - t], s);
    }
    for (int k = 0; k < RP_COUNT; ++k) {
        m_refereePools[k] = RefereePools::Create(k);
        m_refereePools[k]->InitializePool(this);
    }
}

// The scenes' shared record points at this match's players: it goes with them.
CTeamManager::~CTeamManager() {
    CPlacementReposition::NewMatch();
    CPlacementSubstitution::NewMatch();
}

bool CTeamManager::bInForbiddenZone(bool far, int x, int z) {
    // Both ranges are half-open: at +x the area includes 92160 but not 135168, at -x it includes
    // -135168 but not -92160. It is 43008 units deep.
    if (z < -50432 || z >= 50432)
        return false;
    return far ? (x >= -135168 && x < -92160) : (x >= 92160 && x < 135168);
}

// The share status gets its links before the teams and footballers receive its address, and the
// officials' pools are initialized after the referees.
void CTeamManager::SetupStatusAndInfo() {
    m_status.owner = this;
    m_status.ball = m_pBall;
    m_status.scene = m_pScene;
    m_status.camera = m_pCamera;
    for (int t = 0; t < 2; ++t) {
        m_teams[t].SetupStatusAndInfo(&m_status, t);
        for (CPlayer& p : m_teams[t].m_players)
            p.Initialize(&m_status, m_pScene);
    }
    m_status.stateTeam = &m_teams[0];
    InitializeReferee();
    for (std::unique_ptr<CRefereePool>& pool : m_refereePools)
        pool->InitializePool(this);
}

void CTeamManager::ClearAll(bool resuming) {
    // The new status below has lost its links as well as its values, so the three resumed fields
    // are taken from this copy and SetupStatusAndInfo must run before anything uses the status.
    const TeamShareStatus kept = m_status;
    m_status = TeamShareStatus();
    if (resuming) {
        m_status.matchState = kept.matchState;
        m_status.period = kept.period;
        m_status.clock = kept.clock;
    }
    SetupStatusAndInfo();
    m_status.stepTimer = 0;
    if (!resuming)
        m_periodStart = 0;
    m_halfEnd = HalfEndTrackers();
    m_halfEndForced = false;
    m_injuryCounter = 0;
    m_bTackleMarker = 0;
    CPlacementReposition::NewMatch();
    CPlacementSubstitution::NewMatch(m_pScene);
    ClearPotentialOffsidePlayerList();
    m_offsideReplayFrame = -1;
    m_potentialReceiver = nullptr;
    // A resumed match also keeps its period start, substitution counts, summary and last change,
    // although these live outside the share status.
    if (!resuming) {
        m_subCount[0] = m_subCount[1] = 0;
        m_subSummary = 0;
        m_lastSub[0] = m_lastSub[1] = m_lastSub[2] = -1;
    }
    // Comes last because the kick-off places depend on the current match-state team, which the
    // wiring above has set to team 0.
    PlaceStartersForKickOff();
}

// Squeezes the formation column towards the player's own goal line at -16, less for the
// match-state team. Column 0 becomes 16 * 4 / 5 - 16 = -4 for that team and 16 * 2 / 3 - 16 = -6
// for the other, with integer division. A null or unbound player gives 0.
int CTeamManager::GetPlayerInitalPosX(const CPlayer* player) const {
    const CTeam* team = player ? player->GetTeam() : nullptr;
    if (!team)
        return 0;
    const int8_t* record = team->SlotFormation(player->GetSlot()).record;
    const int c = record[0];
    int g = team == m_status.stateTeam ? ((c + 16) * 4) / 5 - 16 : ((c + 16) * 2) / 3 - 16;
    // Players who would stand at or near halfway are held back: rows -2 to 2 go to column -3,
    // leaving the middle clear, and the outer rows go no further than -1. Column 14 of the
    // match-state team gives 8 and is therefore cut to -3 or -1.
    if (g >= -2) {
        const int row = record[1];
        g = row >= -2 && row <= 2 ? -3 : (g < -1 ? g : -1);
    }
    return team->GridToPos(g);
}

void CTeamManager::PlaceStartersForKickOff() {
    for (CTeam& team : m_teams)
        for (int s = 0; s < CTeam::kPlayers; ++s) {
            CPlayer& p = team.m_players[s];
            // Only x is squeezed for the kick-off; z uses the formation row unchanged.
            const M3DXVector3 at{GetPlayerInitalPosX(&p), 0, team.GridToPos(team.SlotFormation(s).record[1])};
            p.SetPosition(&at);
        }
}

bool CTeamManager::IsHistoryChallengeLose() const {
    const IMatchGameCore* core = m_pAIManager ? m_pAIManager->Services().core : nullptr;
    const int c = core && core->IsHistoryChallenge() ? core->GetHistoryChallengeIndex() : -1;
    // The index is checked before it reaches the challenge tables; -1 stands for no core or no
    // challenge.
    if (c < 0 || c >= kChallengeCount)
        return false;
    const int limit = static_cast<int8_t>(HistoryChallengeMatchInfos[c][12]);
    const int score = m_teams[1 - (kHumanHomeAway[c] & 1)].m_score;
    // A limit of 0 or less switches the rule off, and the signed cast puts bytes above 127 in that
    // group. With a limit of 2, the opponent's second goal loses the challenge.
    return limit > 0 && score >= limit;
}

// Sets the same four links as SetupStatusAndInfo, but on the status passed in; a link added to one
// belongs in the other.
void CTeamManager::RestoreSingletons(TeamShareStatus& status) const {
    status.owner = const_cast<CTeamManager*>(this);
    status.ball = m_pBall;
    status.scene = m_pScene;
    status.camera = m_pCamera;
}

// Compares addresses, so null or a footballer from elsewhere gives false and leaves team and slot
// unchanged.
bool CTeamManager::FindPlayer(const CPlayer* player, int& team, int& slot) const {
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < CTeam::kPlayers; ++s)
            if (player == &m_teams[t].m_players[s]) {
                team = t;
                slot = s;
                return true;
            }
    return false;
}

// The reverse of FindPlayer: any index out of range gives null, so -1 can stand for no player.
CPlayer* CTeamManager::PlayerAt(int team, int slot) const {
    if (team < 0 || team > 1 || slot < 0 || slot >= CTeam::kPlayers)
        return nullptr;
    return const_cast<CPlayer*>(&m_teams[team].m_players[slot]);
}

int CTeamManager::InputIndex(const CInput* input) const { return m_pInputManager ? m_pInputManager->IndexOf(input) : -1; }

CInput* CTeamManager::InputAt(int index) const { return m_pInputManager ? m_pInputManager->GetInput(index) : nullptr; }

// Null or a foreign team gives -1, which TeamAt turns back into null, so a missing team survives
// the round trip.
int CTeamManager::TeamIndex(const CTeam* team) const {
    for (int t = 0; t < 2; ++t)
        if (team == &m_teams[t])
            return t;
    return -1;
}

CTeam* CTeamManager::TeamAt(int index) const {
    return index == 0 || index == 1 ? const_cast<CTeam*>(&m_teams[index]) : nullptr;
}

void CTeamManager::GetSideStatistics(int side, uint8_t out[kStatisticsSize]) const {
    // Ties the buffer size to the number of words, so adding a statistic without enlarging the
    // report fails to compile.
    static_assert(CTeam::kStatWords * 4 == kStatisticsSize);
    // Word i fills bytes 4i to 4i + 3, so word 5 lies in bytes 20-23.
    for (int i = 0; i < CTeam::kStatWords; ++i)
        LE::Put32(out + 4 * i, m_teams[side & 1].m_stats[i]);
}
